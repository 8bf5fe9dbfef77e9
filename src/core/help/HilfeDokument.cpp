/*
 * A QTextDocument for help pages that loads every resource itself, and only from regular files
 * whose resolved path lies inside the folder that m_ordner returns. Loading a page starts a new
 * page count and empties the per-page state: m_quellen, the image cache and the list of refused
 * style sheets. Style sheets and images pass through m_quellen. When m_quellen reports a refusal,
 * the page is replaced by a substitute page once, after the current load has finished. Images are
 * cached per page, and one that cannot be used is shown as a small frame.
 */
#include "HilfeDokument.h"

#include "HilfeVolume.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

HilfeDokument::HilfeDokument(Ordner ordner, QObject *parent)
    : QTextDocument(parent), m_ordner(std::move(ordner))
{
    // A page is read, never edited.
    setUndoRedoEnabled(false);
}

QVariant HilfeDokument::loadResource(int typ, const QUrl &name)
{
    // Every resource the engine asks for goes through Lade. Resource types other than page, style
    // sheet and image get an empty byte array.
    return Lade(typ, name);
}

QVariant HilfeDokument::Lade(int typ, const QUrl &name)
{
    switch (typ) {
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        return Seite(name);
    case QTextDocument::StyleSheetResource:
        return Stil(name);
    case QTextDocument::ImageResource:
        return Bild(name);
    default:
        return QByteArray();
    }
}

// Both paths are made canonical, which resolves links and "..". The added '/' keeps a sibling such
// as "/x/help2/a" from passing for the folder "/x/help". A folder that does not exist has an empty
// canonical path, so every name is then refused.
QString HilfeDokument::Pfad(const QUrl &name) const
{
    if (!name.isLocalFile())
        return QString();
    const QString ordner = QFileInfo(m_ordner()).canonicalFilePath();
    const QFileInfo datei(name.toLocalFile());
    const QString pfad = datei.canonicalFilePath();
    if (ordner.isEmpty() || pfad.isEmpty() || !datei.isFile() || !pfad.startsWith(ordner + QLatin1Char('/')))
        return QString();
    return pfad;
}

QVariant HilfeDokument::Seite(const QUrl &name)
{
    // A new page: what it loads is counted anew.
    ++m_seite;
    // The count raised just above is what lets queued replacements from the previous page see that
    // they are stale.
    m_quellen.Neu();
    m_bilder.clear();
    m_ohneStil.clear();
    const QString pfad = Pfad(name);
    if (pfad.isEmpty())
        return HilfeSeite::Fremd();
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return QVariant();
    // The page's size is what is read of it, not what the file says.
    const QByteArray bytes = f.read(HilfeSeite::MaxSeite + 1);
    if (bytes.size() > HilfeSeite::MaxSeite)
        return HilfeSeite::Ersatz(QStringLiteral("The page is larger than %1 KiB.").arg(HilfeSeite::MaxSeite >> 10));
    const QString text = HilfeSeite::Text(bytes);
    QString grund;
    if (!HilfeSeite::Pruefe(text, &grund))
        return HilfeSeite::Ersatz(grund);
    return text;
}

QVariant HilfeDokument::Stil(const QUrl &name)
{
    // A sheet already refused on this page is answered empty at once, without reading or checking
    // it again.
    if (m_ohneStil.contains(name))
        return QByteArray();
    const QString pfad = Pfad(name);
    QFile f(pfad);
    if (pfad.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_ohneStil.insert(name);
        return QByteArray();
    }
    const QByteArray css = f.read(HilfeSeite::MaxStil + 1);
    if (!m_quellen.Stil(css)) {
        m_ohneStil.insert(name);
        // A refused style sheet may replace the whole page.
        PruefeAbgelehnt();
        return QByteArray();
    }
    return css;
}

QVariant HilfeDokument::Bild(const QUrl &name)
{
    // The cache also holds frames for images that failed, so a failed image is not read again on
    // this page.
    const auto gefunden = m_bilder.constFind(name);
    if (gefunden != m_bilder.constEnd())
        return *gefunden;
    // The frame stays when the file is outside the folder, cannot be opened, or does not decode.
    QPixmap bild = Rahmen();
    const QString pfad = Pfad(name);
    QFile f(pfad);
    if (!pfad.isEmpty() && f.open(QIODevice::ReadOnly)) {
        QImage gelesen = m_quellen.Bild(f.read(HilfeVolume::MaxEintrag));
        // Moved, the image is converted in place: no second copy.
        if (!gelesen.isNull())
            bild = QPixmap::fromImage(std::move(gelesen));
        PruefeAbgelehnt();
    }
    m_bilder.insert(name, bild);
    return bild;
}

void HilfeDokument::PruefeAbgelehnt()
{
    const QString grund = m_quellen.Abgelehnt();
    // The page is replaced only once per page, however many resources are refused.
    if (grund.isEmpty() || m_ersetzt == m_seite)
        return;
    // Resources load while the engine reads or lays out the page: the page
    // is replaced once that is done.
    m_ersetzt = m_seite;
    const int seite = m_seite;
    QMetaObject::invokeMethod(
        this,
        [this, seite, grund] {
            // If another page was loaded before this ran, the replacement belongs to an old page
            // and is dropped.
            if (seite != m_seite)
                return;
            // setHtml does not pass through Seite, so the old page's images are cleared here.
            m_bilder.clear();
            setHtml(HilfeSeite::Ersatz(grund));
        },
        Qt::QueuedConnection);
}

QPixmap HilfeDokument::Rahmen()
{
    // The frame is drawn once and reused. In a 16x16 image, the rectangle from 0 to 15 covers the
    // outermost pixels.
    if (m_rahmen.isNull()) {
        // Where a picture is left out: a small grey frame.
        QImage rahmen(16, 16, QImage::Format_ARGB32_Premultiplied);
        rahmen.fill(Qt::transparent);
        QPainter p(&rahmen);
        p.setPen(QColor(160, 160, 160));
        p.drawRect(0, 0, 15, 15);
        p.end();
        m_rahmen = QPixmap::fromImage(rahmen);
    }
    return m_rahmen;
}
