/*
 * Builds a fixed-size modal confirmation dialog from a Layout that subclasses supply: a warning
 * icon, a wrapping plain-text message and Cancel and OK buttons at the given coordinates. The
 * buttons close it through the overridden accept and reject, which record the outcome in
 * m_okGedrueckt before the base class ends exec.
 */
#include "BestaetigungsDialog.h"

#include "DialogHilfsroutinen.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {

// Buttons and labels keep their designed place and width; where the style
// needs more height, they grow evenly around their designed middle.
void platziere(QWidget *w, const QRect &r)
{
    const int h = qMax(r.height(), w->sizeHint().height());
    // Keeps the vertical centre: a 20-pixel slot with a 26-pixel size hint starts 3 pixels higher.
    w->setGeometry(r.x(), r.y() - (h - r.height()) / 2, r.width(), h);
}

} // namespace

BestaetigungsDialog::BestaetigungsDialog(const Layout &layout, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setWindowTitle(layout.titel);
    setFixedSize(layout.groesse);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Icon"));
    icon->setGeometry(20, 20, 32, 32);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(32, 32));

    m_meldung = new QLabel(layout.meldung, this);
    m_meldung->setObjectName(QStringLiteral("Meldungstext"));
    m_meldung->setWordWrap(true);
    m_meldung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_meldung->setTextFormat(Qt::PlainText);
    const QRect t = layout.text;
    // The label is at least one line of its font tall, even when the layout gives less.
    m_meldung->setGeometry(t.x(), t.y(), t.width(),
                           qMax(t.height(), m_meldung->fontMetrics().height()));

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    // Without this, Cancel would become the Return target while it has the focus; OK stays the
    // only default.
    m_abbrechen->setAutoDefault(false);
    platziere(m_abbrechen, QRect(layout.abbrechenLinks, layout.knopfOben, 90, 20));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    platziere(m_ok, QRect(layout.okLinks, layout.knopfOben, 90, 20));

    setTabOrder(m_abbrechen, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &BestaetigungsDialog::accept);
    connect(m_abbrechen, &QPushButton::clicked, this, &BestaetigungsDialog::reject);
    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
}

void BestaetigungsDialog::accept()
{
    // Set before the base call so the flag is ready when exec returns; Escape goes through reject.
    m_okGedrueckt = true;
    QDialog::accept();
}

void BestaetigungsDialog::reject()
{
    m_okGedrueckt = false;
    QDialog::reject();
}
