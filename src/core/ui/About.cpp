/*
 * Builds the frameless window that serves as both the start-up splash and the about box, and keeps
 * at most one live instance in g_about. Instanz reuses that instance while Vorhanden reports it
 * open, and makes a new one otherwise. closeEvent and done set m_geschlossen, after which
 * Vorhanden no longer returns the old window. WA_DeleteOnClose deletes a closed window later, and
 * the QPointer then clears itself.
 */
#include "About.h"

#include "Menue.h"
#include "util/Version.h"
#include "util/ui/Bilder.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// A QPointer turns null once the dialog is deleted, so Vorhanden never hands out a deleted window.
QPointer<About> g_about;

// Non-release number shown with a modifier key held.
const int kNichtRelease = 1;

// Each lettering is a label fixed at its own rectangle, with the picture drawn from its top-left
// corner.
QLabel *Canvas(QWidget *parent, const QString &name, const QRect &r, const QPixmap &bild)
{
    auto *c = new QLabel(parent);
    c->setObjectName(name);
    c->setGeometry(r);
    c->setPixmap(bild);
    c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return c;
}

} // namespace

int About::NichtReleaseNummer()
{
    return kNichtRelease;
}

QString About::LangeVersion()
{
    // __DATE__ ends with the year of the build.
    return QStringLiteral("Mac-Vosket ") + Version::text() + QStringLiteral(", ")
           + QString::fromLatin1(__DATE__).simplified();
}

QString About::VersionText(Qt::KeyboardModifiers gehalten)
{
    QString t = QStringLiteral("Version ^0");
    QString v = Version::text();
    // Any one of the three modifiers is enough: with version text "2.0" and Control held, the
    // label reads "Version 2.0-1".
    if (gehalten & (Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier))
        v += QLatin1Char('-') + QString::number(NichtReleaseNummer());
    return t.replace(QLatin1String("^0"), v);
}

QString About::CopyrightText()
{
    QString t = QStringLiteral("\u00A9 2002-^0 Quarn Holt");
    // __DATE__ pads a one-digit day with an extra space, which simplified collapses; the year is
    // therefore always the last four characters.
    return t.replace(QLatin1String("^0"), LangeVersion().right(4));
}

About *About::Instanz()
{
    // A window that was closed but not yet deleted counts as absent, so a fresh one replaces it in
    // g_about.
    if (!Vorhanden())
        g_about = new About;
    return g_about;
}

About *About::Vorhanden()
{
    return g_about && !g_about->m_geschlossen ? g_about.data() : nullptr;
}

About::About(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("About"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("\u00DCber..."));
    setFixedSize(272, 177);

    QFont fett = font();
    fett.setBold(true);
    // The modifiers are read once, when the window is built, so only keys held at that moment add
    // the suffix.
    m_version = new QLabel(VersionText(QGuiApplication::queryKeyboardModifiers()), this);
    m_version->setObjectName(QStringLiteral("Version"));
    m_version->setGeometry(20, 85, 231, 16);
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setFont(fett);

    m_copyright = new QLabel(CopyrightText(), this);
    m_copyright->setObjectName(QStringLiteral("Copyright"));
    m_copyright->setGeometry(20, 107, 231, 16);
    m_copyright->setAlignment(Qt::AlignCenter);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(193, 136, 58, 20);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &About::OK_Action);

    m_startText = new QLabel(QStringLiteral("Starting..."), this);
    m_startText->setObjectName(QStringLiteral("StartText"));
    m_startText->setGeometry(20, 135, 143, 22);
    m_startText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = m_startText->palette();
    p.setColor(QPalette::WindowText, QColor(14, 34, 130));
    m_startText->setPalette(p);
    m_startText->hide();

    m_schriftLin = Canvas(this, QStringLiteral("SchriftLin"), QRect(18, 18, 236, 60), Bilder::SchriftzugLin());
    m_schriftWin = Canvas(this, QStringLiteral("SchriftWin"), QRect(15, 21, 242, 65), Bilder::SchriftzugWin());
    // All three letterings are built, but only the Mac one is shown.
    m_schriftMac = Canvas(this, QStringLiteral("SchriftMac"), QRect(18, 19, 236, 60), Bilder::SchriftzugMac());
    m_schriftMac->show();
    m_schriftWin->hide();
    m_schriftLin->hide();

    // Centred on the screen of the frontmost window.
    QScreen *schirm = nullptr;
    // No window may be active at start-up, so the primary screen is the fallback.
    if (QWidget *vorne = QApplication::activeWindow())
        schirm = vorne->screen();
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    if (schirm)
        move(schirm->availableGeometry().center() - rect().center());
}

void About::SetzeStart()
{
    m_ok->hide();
    m_startText->show();
    update();
    m_schriftMac->update();
    m_schriftWin->update();
}

void About::closeEvent(QCloseEvent *event)
{
    // Only an accepted close marks the window as gone; an ignored close leaves it reusable by
    // Instanz.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        m_geschlossen = true;
}

void About::done(int result)
{
    // The flag is set before the base call, so Vorhanden already returns nullptr while the dialog
    // finishes.
    m_geschlossen = true;
    QDialog::done(result);
}

void About::OK_Action()
{
    hide();
    Menue::Aktualisiere();
    close();
}

void About::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // A plain box: a thin frame, no title bar.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Mid));
    // The rectangle is shrunk by one pixel on the right and bottom so that those edges of the
    // frame fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
