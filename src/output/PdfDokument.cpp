/*
 * Lays a PDF out in memory. Daten ties a QPdfWriter to a QBuffer, the first AddPage begins a
 * QPainter on that writer, and each later AddPage starts a new page. Output ends the painter once,
 * passes the buffered bytes through PdfTextKarte::Ergaenze and writes the result with
 * SichereDatei::Schreibe. The finished bytes are kept, so a repeated Output writes the same
 * content again. Each Set call stores its field and then sets title, creator and the XMP metadata
 * anew from all four fields.
 */
#include "PdfDokument.h"

#include "Drucken.h"
#include "PdfTextKarte.h"

#include "util/SichereDatei.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The paper of a code; A4 for an unknown one.
QPageSize::PageSizeId papierId(const QString &papier)
{
    const QString p = papier.trimmed().toLower();
    if (p == QLatin1String("a3"))
        return QPageSize::A3;
    if (p == QLatin1String("a5"))
        return QPageSize::A5;
    if (p == QLatin1String("letter"))
        return QPageSize::Letter;
    if (p == QLatin1String("legal"))
        return QPageSize::Legal;
    return QPageSize::A4;
}

QString xml(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

struct PdfDokument::Daten
{
    QBuffer puffer;
    QPdfWriter writer{&puffer};
    QPainter painter;
    // The default font until SetFont is called; it is applied to the painter when the first page
    // begins.
    QFont schrift = Drucken::Schrift(QString(), 0);
    int seiten = 0;
    // Set by Output once the painter has ended; from then on AddPage does nothing.
    bool fertig = false;
    QByteArray inhalt; // the finished file
    QString autor, ersteller, stichworte, titel;

    // Author and keywords have no place of their own in QPdfWriter: they go
    // into the document's XMP metadata, with title and creator.
    void setzeMetadaten()
    {
        writer.setTitle(titel);
        writer.setCreator(ersteller);
        // Without author and keywords only title and creator are set, and no XMP block is written
        // by this call.
        if (autor.isEmpty() && stichworte.isEmpty())
            return;
        // Every field is HTML-escaped before it is put in, so that <, > or & in a title or name
        // cannot break the XML.
        const QString xmp = QStringLiteral(
            "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
            "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
            "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
            " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n"
            "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n"
            "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
            "<pdf:Keywords>%3</pdf:Keywords>\n"
            "<xmp:CreatorTool>%4</xmp:CreatorTool>\n"
            "</rdf:Description>\n"
            "</rdf:RDF>\n"
            "</x:xmpmeta>\n"
            "<?xpacket end='w'?>")
                                .arg(xml(titel), xml(autor), xml(stichworte), xml(ersteller));
        writer.setDocumentXmpMetadata(xmp.toUtf8());
    }
};

PdfDokument::PdfDokument(const QString &ausrichtung, const QString &papier) : d(std::make_unique<Daten>())
{
    d->puffer.open(QIODevice::WriteOnly);
    // 72 dots per inch: one painter unit is one point.
    d->writer.setResolution(72);
    // Only "l" (after trimming, in either case) gives landscape; "p" and every other code give
    // portrait.
    const QPageLayout::Orientation o = ausrichtung.trimmed().compare(QLatin1String("l"), Qt::CaseInsensitive) == 0
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    // Zero margins: painter coordinates start at the paper's top-left corner, and width and height
    // cover the whole sheet.
    d->writer.setPageLayout(QPageLayout(QPageSize(papierId(papier)), o, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

PdfDokument::~PdfDokument()
{
    if (d->painter.isActive())
        d->painter.end();
}

void PdfDokument::SetAuthor(const QString &text)
{
    d->autor = text;
    d->setzeMetadaten();
}

void PdfDokument::SetCreator(const QString &text)
{
    d->ersteller = text;
    d->setzeMetadaten();
}

void PdfDokument::SetKeywords(const QString &text)
{
    d->stichworte = text;
    d->setzeMetadaten();
}

void PdfDokument::SetTitle(const QString &text)
{
    d->titel = text;
    d->setzeMetadaten();
}

void PdfDokument::SetFont(const QString &familie, const QString &stil, int groesse)
{
    d->schrift = Drucken::Schrift(familie, groesse);
    // Any "B" or "b" in the style makes the font bold, so "BI" is bold as well.
    d->schrift.setBold(stil.contains(QLatin1Char('B'), Qt::CaseInsensitive));
    if (d->painter.isActive())
        d->painter.setFont(d->schrift);
}

void PdfDokument::AddPage()
{
    if (d->fertig)
        return;
    // The painter is begun on the first page only, because beginning it on the writer already
    // opens page one; newPage serves only the pages after it.
    if (d->seiten == 0) {
        d->painter.begin(&d->writer);
        d->painter.setFont(d->schrift);
    } else {
        d->writer.newPage();
    }
    ++d->seiten;
}

int PdfDokument::Seiten() const
{
    return d->seiten;
}

int PdfDokument::GetWidth() const
{
    return d->writer.width();
}

int PdfDokument::GetHeight() const
{
    return d->writer.height();
}

QPainter &PdfDokument::Painter()
{
    return d->painter;
}

bool PdfDokument::Output(const QString &pfad, QString *fehler)
{
    if (!d->fertig) {
        // A document without pages still gets one empty page, so that the painter has begun and
        // can be ended.
        if (d->seiten == 0)
            AddPage();
        d->painter.end();
        d->fertig = true;
    }
    // The maps are mended only once; a second Output reuses the stored bytes.
    if (d->inhalt.isEmpty())
        d->inhalt = PdfTextKarte::Ergaenze(d->puffer.data());
    return SichereDatei::Schreibe(pfad, d->inhalt, fehler);
}
