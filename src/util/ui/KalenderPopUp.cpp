/*
 * Runs a frameless, modal date picker laid out at fixed pixel positions: year arrows, twelve
 * checkable month buttons, a weekday header and 42 day buttons in six rows of seven.
 * m_monatLayout, built by Kalender::LegeMonatAn, holds the year and which day each of the 42 cells
 * shows, and setzeTage is the one place that redraws the buttons from it. The current month and
 * day are read back from the buttons' check states and texts. m_ausgabeText holds the field's text
 * and is replaced only by ok(), so Cancel hands the original text back.
 */
#include "KalenderPopUp.h"

#include "Bilder.h"
#include "FensterRoutinen.h"

#include "util/Clock.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The designed sizes are in pixels; so are the fonts.
QFont schrift(const QWidget *w, int pixel, bool fett = false)
{
    // A copy of the widget's font, sized in pixels to match the pixel geometry.
    QFont f = w->font();
    f.setPixelSize(pixel);
    f.setBold(fett);
    return f;
}

QToolButton *knopf(QWidget *eltern, const QString &name, const QRect &r)
{
    auto *b = new QToolButton(eltern);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(schrift(b, 10));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QString jahrText(int jahr)
{
    // Zero-padded to four digits: 5 becomes "0005".
    return QStringLiteral("%1").arg(jahr, 4, 10, QLatin1Char('0'));
}

} // namespace

KalenderPopUp::KalenderPopUp(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("KalenderPopUp"));
    setModal(true);
    setWindowTitle(QString());
    setFixedSize(171, 239);

    auto *rahmen = new QFrame(this);
    rahmen->setFrameStyle(QFrame::Box | QFrame::Plain);
    rahmen->setGeometry(rect());

    m_links = knopf(this, QStringLiteral("Links"), QRect(40, 5, 18, 18));
    m_links->setIcon(Bilder::Linkspfeil());
    m_links->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // setzeJahr ignores a year outside the allowed range.
    connect(m_links, &QToolButton::clicked, this, [this] { setzeJahr(m_monatLayout.jahr - 1); });

    m_jahr = new QLabel(QStringLiteral("2003"), this);
    m_jahr->setObjectName(QStringLiteral("Jahr"));
    m_jahr->setGeometry(59, 5, 53, 18);
    m_jahr->setAlignment(Qt::AlignCenter);
    m_jahr->setFont(schrift(m_jahr, 12, true));

    m_rechts = knopf(this, QStringLiteral("Rechts"), QRect(113, 5, 18, 18));
    m_rechts->setIcon(Bilder::Rechtspfeil());
    m_rechts->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_rechts, &QToolButton::clicked, this, [this] { setzeJahr(m_monatLayout.jahr + 1); });

    static const char *const monate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        // Two rows of six; month 8 (i = 7) sits at x = 5 + 27 * 1 = 32, y = 51.
        const QRect r(5 + 27 * (i % 6), i < 6 ? 30 : 51, 26, 18);
        QToolButton *b = knopf(this, QStringLiteral("Monat%1").arg(i + 1), r);
        b->setText(QString::fromLatin1(monate[i]));
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, i] { monatGeklickt(i + 1); });
        m_monate << b;
    }

    static const char *const wochentage[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    for (int i = 0; i < 7; ++i) {
        auto *l = new QLabel(QString::fromLatin1(wochentage[i]), this);
        l->setObjectName(QStringLiteral("Wochentag%1").arg(i));
        l->setGeometry(5 + 23 * i, 75, 22, 13);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(schrift(l, 11, true));
        // Columns 5 and 6, Saturday and Sunday, are drawn in red.
        if (i >= 5) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor(255, 0, 0));
            l->setPalette(p);
        }
    }

    for (int k = 1; k <= 42; ++k) {
        // Cell k = 9 is column 1 and row 1, at x = 28, y = 111.
        const QRect r(5 + 23 * ((k - 1) % 7), 92 + 19 * ((k - 1) / 7), 22, 18);
        QToolButton *b = knopf(this, QStringLiteral("Tag%1").arg(k), r);
        b->setText(QStringLiteral("31"));
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, k] { tagGeklickt(k); });
        m_tage << b;
    }

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_cancel->setGeometry(32, 211, 80, 20);
    m_cancel->setFont(schrift(m_cancel, 10));
    m_cancel->setAutoDefault(false);
    // Reject leaves m_ausgabeText as it was loaded.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(118, 211, 47, 20);
    m_ok->setFont(schrift(m_ok, 10));
    // The default button, so Return goes to ok().
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &KalenderPopUp::ok);
}

void KalenderPopUp::SetzeDatum(const QLineEdit *feld, int left, int top)
{
    // Kalender::Platz places the window for the given corner against this run's screens.
    move(Kalender::Platz(QPoint(left, top), size(), FensterRoutinen::Bildschirme()));

    m_ausgabeText = feld ? feld->text() : QString();
    QDateTime datum;
    // An empty or unreadable field opens on today; m_ausgabeText still keeps the field's own text.
    if (!ZeitUtils::ParseDatum(m_ausgabeText, datum))
        datum = Clock::now();
    const QDate d = datum.date();
    setzeTage(d.day(), d.month(), d.year());
}

void KalenderPopUp::LeseDatum(QLineEdit *feld) const
{
    if (feld)
        feld->setText(m_ausgabeText);
}

int KalenderPopUp::GetMonat() const
{
    for (int i = 0; i < 12; ++i) {
        if (m_monate.at(i)->isChecked())
            return i + 1;
    }
    // Falls back to January when no month is checked.
    return 1;
}

int KalenderPopUp::GetTagIndex() const
{
    for (int k = 1; k <= 42; ++k) {
        QToolButton *b = m_tage.at(k - 1);
        // Hidden cells fall outside the month, so any check state they kept from an earlier month
        // is ignored.
        if (b->isChecked() && !b->isHidden())
            return k;
    }
    return 1;
}

int KalenderPopUp::GetTag() const
{
    return m_tage.at(GetTagIndex() - 1)->text().toInt();
}

void KalenderPopUp::setzeTage(int tag, int monat, int jahr)
{
    m_monatLayout = Kalender::LegeMonatAn(tag, monat, jahr);
    m_jahr->setText(jahrText(m_monatLayout.jahr));
    // The arrows are disabled at the first and last allowed year.
    m_links->setEnabled(m_monatLayout.jahr > Kalender::ErstesJahr);
    m_rechts->setEnabled(m_monatLayout.jahr < Kalender::LetztesJahr);
    for (int i = 0; i < 12; ++i)
        m_monate.at(i)->setChecked(i + 1 == m_monatLayout.monat);
    for (int k = 1; k <= 42; ++k) {
        QToolButton *b = m_tage.at(k - 1);
        const int t = m_monatLayout.TagAuf(k);
        // A cell with no day of this month is hidden and its text is left as it was.
        if (t == 0) {
            b->setHidden(true);
            continue;
        }
        b->setText(QString::number(t));
        b->setChecked(k == m_monatLayout.GewaehlterKnopf());
        b->setHidden(false);
    }
}

void KalenderPopUp::aktualisiereTage()
{
    setzeTage(GetTag(), GetMonat(), m_monatLayout.jahr);
}

void KalenderPopUp::setzeJahr(int jahr)
{
    if (jahr < Kalender::ErstesJahr || jahr > Kalender::LetztesJahr)
        return;
    setzeTage(GetTag(), GetMonat(), jahr);
}

void KalenderPopUp::monatGeklickt(int monat)
{
    for (int i = 0; i < 12; ++i)
        m_monate.at(i)->setChecked(i + 1 == monat);
    aktualisiereTage();
}

void KalenderPopUp::tagGeklickt(int knopf)
{
    for (int k = 1; k <= 42; ++k)
        m_tage.at(k - 1)->setChecked(k == knopf);
    // Keeps the layout's day in step with the clicked cell.
    m_monatLayout.tag = m_monatLayout.TagAuf(knopf);
}

void KalenderPopUp::ok()
{
    // The year comes from the layout; the month and day come from the checked buttons.
    const QDate d(m_monatLayout.jahr, GetMonat(), GetTag());
    m_ausgabeText = StringUtils::Date2Text(Clock::naive(d));
    accept();
}
