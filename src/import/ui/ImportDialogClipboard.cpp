/*
 * Builds the clipboard import dialog: the constructor places the column mapping box at fixed
 * positions and connects both its changes and the update button. ErstelleVorschau reads the
 * clipboard's text through ImportLeser::LeseClipboardText and then either fills the preview or
 * empties it and tells the user why. SetzeDialog hands the list's headings to SetzeSpalten before
 * it renews the preview. Unlike the file dialog, the column count is m_feldAnzahl and no read is
 * needed to find it.
 */
#include "ImportDialogClipboard.h"

#include "SpaltenZuordnung.h"

#include "util/Debug.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"
#include "util/ui/dclistbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace {

// Gives the positions of the 15 label and pop-up pairs, in three columns of five rows, in the
// dialog's coordinates. Fields 1 to 10 take their column's pop-up x and fields 11 to 15 keep 675.
// For example, i = 7 is column 1, row 2: its label stands at (290, 107) and, as field 8, its
// pop-up at (417, 105).
SpaltenZuordnung::Platz platz()
{
    SpaltenZuordnung::Platz p;
    const int labelLinks[3] = {35, 290, 547};
    const int popTops[5] = {45, 75, 105, 135, 165};
    for (int i = 0; i < SpaltenZuordnung::MaxFelder; ++i) {
        const int element = i + 1;
        const int c = i / 5;
        const int r = i % 5;
        p.label[i] = QPoint(labelLinks[c], 47 + 30 * r);
        int links = 675;
        if (element <= 4)
            links = 159;
        else if (element == 5)
            links = 162;
        else if (element <= 8)
            links = 417;
        else if (element <= 10)
            links = 418;
        p.popup[i] = QPoint(links, popTops[r]);
    }
    return p;
}

} // namespace

ImportDialogClipboard::ImportDialogClipboard()
    : Import(QStringLiteral("ClipboardImport"), QStringLiteral("Import from Clipboard"), QSize(818, 430))
{
    setObjectName(QStringLiteral("ImportDialogClipboard"));
    m_zuordnung = new SpaltenZuordnung(QRect(20, 20, 778, 175), platz(), m_inhalt);
    connect(m_zuordnung, &SpaltenZuordnung::Geaendert, this, &ImportDialogClipboard::QuelleGeaendert);
    ErstelleRahmen({QRect(20, 215, 778, 155), QRect(628, 390, 90, 20), QRect(738, 390, 60, 20),
                    QRect(145, 390, 80, 20), QRect(20, 390, 105, 20), QStringLiteral("GetClipboard"),
                    QRect(19, 235, 780, 135)});
    connect(m_update, &QPushButton::clicked, this, [this] { ErneuereVorschau(QString()); });
    // The minimum and maximum heights add the amount by which the window's height exceeds the
    // nominal 430. The width is fixed at 818.
    setMinimumSize(818, 300 + (height() - 430));
    setMaximumSize(818, 32000);
}

void ImportDialogClipboard::SetzeDialog(dclistbox *liste)
{
    SetzeSpalten(ListenUeberschriften(liste));
    ErneuereVorschau(QString());
}

void ImportDialogClipboard::ErstelleVorschau()
{
    Fortschritt::Scope fortschritt(QStringLiteral("Create preview..."), 0);
    const ImportLeser::Ergebnis e = ImportLeser::LeseClipboardText(QGuiApplication::clipboard()->text());
    if (!e.ok) {
        // Text beyond a bound is not taken, and the user is told which.
        LeereVorschau();
        // The progress scope is closed before the debug line and the message are written.
        fortschritt.Schliesse();
        Debug::SchreibeDebug(QStringLiteral("Clipboard import: ") + e.fehler);
        Prompts::get().message(QStringLiteral("It is not possible to read the clipboard.\n") + e.fehler);
        return;
    }
    FuelleVorschau(e.zeilen);
}
