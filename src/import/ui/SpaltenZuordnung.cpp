/*
 * Implements the mapping box. The constructor creates 15 label and pop-up pairs and records each
 * user choice in m_wahl. SetzeFelder shows one pair per heading. ErstellePopUp fills those
 * pop-ups, first taking a stored or default choice where none is remembered, and SpeichereWerte
 * writes back the remembered choices. SetzeFelder has to run first, because the other two cover
 * only m_feldAnzahl fields.
 */
#include "SpaltenZuordnung.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/StringUtils.h"
#include "util/ui/TagPopup.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {
// Marks a field that has no remembered choice yet; stored values are bounded to -1 and up, so they
// never equal it.
constexpr int kKeineWahl = -2;
}

SpaltenZuordnung::SpaltenZuordnung(const QRect &rahmen, const Platz &platz, QWidget *parent)
    : QGroupBox(QStringLiteral("Column allocation"), parent)
    , m_wahl(MaxFelder, kKeineWahl)
{
    setObjectName(QStringLiteral("SpaltenBox"));
    setGeometry(rahmen);
    const QPoint ursprung = rahmen.topLeft();
    for (int i = 0; i < MaxFelder; ++i) {
        auto *label = new QLabel(QStringLiteral("Column xx:"), this);
        label->setObjectName(QStringLiteral("SpalteText%1").arg(i + 1));
        // Platz is given in the parent's coordinates, and subtracting the box's top left gives
        // child coordinates. For example, (35, 107) in a box at (20, 80) becomes (15, 27).
        label->setGeometry(QRect(platz.label[i] - ursprung, QSize(120, 16)));
        m_labels << label;

        auto *popup = new TagPopup(this);
        popup->setObjectName(QStringLiteral("SpaltePop%1").arg(i + 1));
        popup->setGeometry(QRect(platz.popup[i] - ursprung, QSize(110, 20)));
        m_popups << popup;
        // Only the user's choices: the rebuilds are silent.
        connect(popup, qOverload<int>(&QComboBox::activated), this, [this, i](int index) {
            m_wahl[i] = index;
            Q_EMIT Geaendert();
        });
    }
}

void SpaltenZuordnung::SetzeFelder(const QStringList &ueberschriften)
{
    m_feldAnzahl = int(qMin<qsizetype>(ueberschriften.size(), MaxFelder));
    const QFontMetricsF metrik(m_labels.first()->font());
    // This is the text width allowed: 90 % of the label's width without the colon. For example, a
    // 120 pixel label and a 4 pixel colon allow 104.
    const int grenze = int((m_labels.first()->width() - metrik.horizontalAdvance(QStringLiteral(":"))) * 0.9);
    for (int i = 0; i < MaxFelder; ++i) {
        const bool sichtbar = i < m_feldAnzahl;
        m_labels.at(i)->setVisible(sichtbar);
        m_popups.at(i)->setVisible(sichtbar);
        if (sichtbar)
            m_labels.at(i)->setText(StringUtils::TextKuerzen(metrik, ueberschriften.at(i), grenze)
                                    + QLatin1Char(':'));
    }
}

void SpaltenZuordnung::ErstellePopUp(int n, const QString &wertKey)
{
    PopupZeilen zeilen;
    if (n > 0) {
        zeilen.append({QString(), 0});
        for (int k = 1; k <= n; ++k)
            zeilen.append({QStringLiteral("Column %1").arg(k), k});
    }
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    for (int i = 0; i < m_feldAnzahl; ++i) {
        int &wahl = m_wahl[i];
        // A choice is fixed only when there are rows, so a rebuild without a source remembers
        // nothing and SpeichereWerte leaves that field's stored value alone.
        if (wahl == kKeineWahl && n > 0) {
            QString gespeichert;
            // A stored value is cut to the range -1 to 1000. A missing one defaults to the field's
            // own number, so field 3 (i = 2) reads source column 3.
            if (vorEin && vorEin->GetFensterWert(wertKey, 11 + i, gespeichert))
                wahl = int(qBound(qint64(-1), DBWerte::leadingInteger(gespeichert), qint64(1000)));
            else
                wahl = i + 1;
        }
        m_popups.at(i)->rebuild(zeilen, wahl);
    }
}

int SpaltenZuordnung::Auswahl(int feld) const
{
    const TagPopup *p = Popup(feld);
    // Fields outside 1 to 15 have no pop-up and give -1.
    return p ? p->currentIndex() : -1;
}

void SpaltenZuordnung::SpeichereWerte(const QString &wertKey) const
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!vorEin)
        return;
    for (int i = 0; i < m_feldAnzahl; ++i) {
        if (m_wahl.at(i) != kKeineWahl)
            vorEin->SetFensterWert(wertKey, 11 + i, QString::number(m_wahl.at(i)));
    }
}
