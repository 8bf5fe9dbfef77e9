// Writes the files of the driven check of the import dialogs into a folder:
//   Bomb.xlsx      a workbook of 1 MB whose cell A1 unpacks to 1.1 GB
//   Cells.xlsx     65,536 rows of 128 shared-string cells (180 MB unpacked)
//   Long.xlsx      a workbook whose text cell M1 holds 100,000 characters
//   Long.txt       one row as the text export writes it, its text 10 MB
//   UTF16.txt      three such rows in UTF-16 with its byte-order mark
//   Rows.txt       50,001 such rows, one more than the import reads
//   Tag.xml        an XML export whose row tag has 100,000 attributes,
//                  behind a processing instruction holding a quote
//   Quote.xlsx     a workbook whose sheet's root tag has 134,000
//                  attributes, behind such an instruction
//   Pipe.txt       a named pipe (FIFO), which no program writes to
//
//   grenzdateien <folder>
#include "support/FeindlicheMappen.h"
#include "support/TestFiles.h"
#include "support/TestMappen.h"

#include <QDir>
#include <QStringList>

#include <sys/stat.h>

#include <cstdio>

namespace {

// A row of the text export: the 13 cells joined by TAB.
QString zeile(const QString &titel, const QString &text)
{
    QStringList z;
    for (int i = 0; i < 11; ++i)
        z << (i == 5 ? QStringLiteral("Error") : QString());
    z << titel << text;
    return z.join(QLatin1Char('\t'));
}

// An XML file as the export writes it whose one row tag holds 100,000
// attributes, behind a processing instruction holding a quote (which is
// text to an XML parser).
QByteArray tagXml()
{
    QByteArray tag = "<Zeile";
    for (int i = 0; i < 100000; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste><?x \"?>" + tag
           + "><Title>A title</Title></Zeile></Liste></Mac-Vosket>";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: grenzdateien <folder>\n");
        return 2;
    }
    const QDir ordner(QString::fromLocal8Bit(argv[1]));
    QByteArray utf16("\xFF\xFE");
    for (int i = 1; i <= 3; ++i) {
        const QString z = zeile(QStringLiteral("Title %1").arg(i), QStringLiteral("Text %1 \u00E4\u20AC").arg(i))
                          + QStringLiteral("\r\n");
        utf16.append(reinterpret_cast<const char *>(z.utf16()), z.size() * 2);
    }
    const bool ok =
        TestMappen::SchreibeLangeZelle(ordner.filePath(QStringLiteral("Bomb.xlsx")), qint64(1100) << 20)
        && TestMappen::SchreibeVieleZellen(ordner.filePath(QStringLiteral("Cells.xlsx")), 65536, 128)
        && FeindlicheMappen::SchreibeVieleAttribute(ordner.filePath(QStringLiteral("Quote.xlsx")),
                                                    QStringLiteral("xl/worksheets/sheet1.xml"), 134000, "<?x \"?>")
        && TestMappen::SchreibeBlatt(ordner.filePath(QStringLiteral("Long.xlsx")),
                                     R"(<row r="1"><c r="F1" t="inlineStr"><is><t>Error</t></is></c>)"
                                     R"(<c r="L1" t="inlineStr"><is><t>A title</t></is></c>)"
                                     R"(<c r="M1" t="inlineStr"><is><t>)"
                                         + QByteArray(100000, 'x') + "</t></is></c></row>")
        && TestFiles::write(ordner.filePath(QStringLiteral("Long.txt")),
                            zeile(QStringLiteral("A title"), QString(10000000, u'x')).toUtf8() + '\n')
        && TestFiles::write(ordner.filePath(QStringLiteral("UTF16.txt")), utf16)
        && TestFiles::write(ordner.filePath(QStringLiteral("Rows.txt")),
                            (zeile(QStringLiteral("A title"), QStringLiteral("A text")) + QLatin1Char('\n'))
                                .toUtf8()
                                .repeated(50001))
        && TestFiles::write(ordner.filePath(QStringLiteral("Tag.xml")), tagXml())
        && ::mkfifo(QFile::encodeName(ordner.filePath(QStringLiteral("Pipe.txt"))).constData(), 0600) == 0;
    if (!ok) {
        std::fprintf(stderr, "the files could not be written\n");
        return 1;
    }
    return 0;
}
