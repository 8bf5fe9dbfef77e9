#pragma once

#include "HilfeSeite.h"

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QTextDocument>
#include <QUrl>

#include <functional>

// The document of the help viewer's page. Every resource the page asks for
// passes through its loader, however the page spells the request: the page
// itself (handed on by the viewer, Lade), each style sheet (a <link>, an
// "@import" of the page or of a sheet it loads) and each picture (an img,
// a background). It loads only files of the help folder, and counts what
// the page loads against the page's bounds (HilfeSeite::Quellen): a
// resource past a bound of its own is left out, and a page past a bound of
// all it loads is replaced, once the engine is done with it, by a short page
// that tells why.
//
// Nothing is left to Qt's own loading, which reads files unchecked:
//   - the loader always hands back a value: for none the document reads the
//     file itself;
//   - a refused picture is a small empty frame, never an empty value: for a
//     picture that decodes to nothing Qt's image handler loads the file by
//     the name the page gives ("/tmp/b.png");
//   - the document keeps no cache of style sheets: from its cache Qt applies
//     a sheet again under every other name of it ("./s.css", "x/../s.css")
//     without asking the loader. A picture is decoded once for a page and
//     kept for it here, as the engine asks for it again at every layout.
class HilfeDokument : public QTextDocument
{
public:
    // The help folder, asked for at every load (it may change).
    using Ordner = std::function<QString()>;

    explicit HilfeDokument(Ordner ordner, QObject *parent = nullptr);

    // The resource of the type (QTextDocument::ResourceType) at the absolute
    // URL. A page (HtmlResource or MarkdownResource) starts the count anew
    // and gives its text, checked (HilfeSeite::Pruefe), or the page shown in
    // its place; a style sheet its bytes, empty when refused; a picture a
    // QPixmap, the empty frame when refused.
    QVariant Lade(int typ, const QUrl &name);

protected:
    QVariant loadResource(int typ, const QUrl &name) override;

private:
    QVariant Seite(const QUrl &name);
    QVariant Stil(const QUrl &name);
    QVariant Bild(const QUrl &name);
    // The file's path when it lies in the help folder; empty otherwise.
    QString Pfad(const QUrl &name) const;
    // Replaces the page, once the engine is done with it, when what it
    // loads has passed a bound.
    void PruefeAbgelehnt();
    QPixmap Rahmen();

    Ordner m_ordner;
    HilfeSeite::Quellen m_quellen;
    // The pictures of the page, decoded (or the frame), by URL.
    QHash<QUrl, QPixmap> m_bilder;
    // Style sheets of the page that were refused: asked again, they are
    // refused again without a count.
    QSet<QUrl> m_ohneStil;
    QPixmap m_rahmen;
    int m_seite = 0;
    int m_ersetzt = 0;
};
