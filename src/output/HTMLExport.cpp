/*
 * Builds the HTML page of a table model piece by piece. SchreibeHTML writes the head, then the
 * centred title and the table opening, then the bold heading row, one block per model row, and
 * finally the footer. Each piece is assembled as a QString and written at once as Latin-1. Every
 * model text passes through KodierXML with its second argument true, which keeps the page in
 * ASCII, so the Latin-1 conversion loses nothing.
 */
#include "HTMLExport.h"

#include "XMLExport.h"

#include "util/Clock.h"
#include "util/StringUtils.h"

#include <QAbstractItemModel>
#include <QIODevice>

namespace {

void schreibe(QIODevice &ziel, const QString &text)
{
    ziel.write(text.toLatin1());
}

QString kodiert(const QString &text)
{
    return Exportieren::KodierXML(text, true);
}

QString zellStueck(const QAbstractItemModel &liste, int zeile, int spalte)
{
    const QVariant a = liste.index(zeile, spalte).data(Qt::TextAlignmentRole);
    // Only the horizontal bits count, and a missing alignment gives 0 and so left. Centre is
    // tested first, so AlignHCenter wins over a right flag set with it. AlignLeft, AlignJustify
    // and AlignLeading all fall through to left.
    const int horizontal = a.isValid() ? a.toInt() & Qt::AlignHorizontal_Mask : 0;
    QString richtung = QStringLiteral("left");
    if (horizontal & Qt::AlignHCenter)
        richtung = QStringLiteral("center");
    else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        richtung = QStringLiteral("right");
    return QLatin1String("<DIV align=") + richtung + QLatin1Char('>')
           + kodiert(Exportieren::Zelle(liste, zeile, spalte)) + QLatin1String("</DIV>");
}

} // namespace

namespace Exportieren {

void HTMLKopfZeile(QIODevice &ziel)
{
    const QString name = kodiert(StringUtils::ProgrammName());
    schreibe(ziel, QLatin1String("<HTML>\n<HEAD>\n<META NAME=\"generator\" CONTENT=\"Created by ") + name
                       + QLatin1String("\">\n<TITLE>") + name + QLatin1String("</TITLE>\n</HEAD>\n"));
}

void HTMLTitelZeile(const QAbstractItemModel &liste, QIODevice &ziel)
{
    QString out = QStringLiteral("<TR>");
    for (int s = 0; s < liste.columnCount(); ++s)
        out += QLatin1String("<TD><B>") + kodiert(Ueberschrift(liste, s)) + QLatin1String("</B></TD>");
    out += QLatin1String("</TR>");
    schreibe(ziel, out);
}

void HTMLInhaltZeile(QIODevice &ziel, const QAbstractItemModel &liste, int zeile)
{
    // Even rows (0, 2, 4 …) get the grey background; odd rows get a plain <TR>.
    QString out = zeile % 2 == 0 ? QStringLiteral("<TR bgColor=#eeeeee >\n") : QStringLiteral("<TR>\n");
    for (int s = 0; s < liste.columnCount(); ++s)
        out += QLatin1String("<TD>") + zellStueck(liste, zeile, s) + QLatin1String("</TD>\n");
    out += QLatin1String("</TR>");
    schreibe(ziel, out);
}

void HTMLFussZeile(QIODevice &ziel)
{
    // ^1 takes the day of the export, from Clock::now, in the preferred date format. The whole
    // sentence is then encoded like any other text.
    const QString fuss = StringUtils::ErsetzeText(QStringLiteral("Diese Liste wurde am ^1 mit ^P erstellt."),
                                                  StringUtils::Date2Text(Clock::now()));
    schreibe(ziel, QLatin1String("<br>\n<b>") + kodiert(fuss) + QLatin1String("</b>\n</HTML>\n"));
}

void SchreibeHTML(QIODevice &ziel, const QAbstractItemModel &liste, const QString &titel, const JeZeile &jeZeile)
{
    HTMLKopfZeile(ziel);
    schreibe(ziel, QLatin1String("<h1><DIV align=center>") + kodiert(titel)
                       + QLatin1String("</DIV></h1>\n<TABLE border=0>\n"));
    HTMLTitelZeile(liste, ziel);
    // The row count is read again after every row: the event loop may run
    // between rows.
    for (int z = 0; z < liste.rowCount(); ++z) {
        HTMLInhaltZeile(ziel, liste, z);
        if (jeZeile)
            jeZeile();
    }
    schreibe(ziel, QStringLiteral("</TABLE>\n"));
    HTMLFussZeile(ziel);
}

} // namespace Exportieren
