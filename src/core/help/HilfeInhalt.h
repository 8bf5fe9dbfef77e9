#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The contents ("uhtoc.xml") and the index ("uhindex.xml") of the help.
//
//   <toc>
//     <page title="Introduction" file="001-Einleitung.html"/>
//     <chapter title="The list" file="010-Liste.html">   (file is optional)
//       <page title="Filters" file="011-Filter.html"/>
//     </chapter>
//   </toc>
//
//   <index>
//     <entry term="Filter" file="011-Filter.html"/>
//     <entry term="Filter, category" file="011-Filter.html#kategorien"/>
//   </index>
//
// A file may end in "#anchor". Chapters nest, at most 16 deep; the
// contents and the index hold at most 10,000 entries each, neither may
// declare a document type (its entities would expand without bound), and
// both are read within the bounds of XmlStrom's reader (a tag of at most
// 256 attributes and 64 KB, elements nested at most 64 deep, a text or
// comment of at most 1 MiB).
namespace HilfeInhalt {

struct Eintrag
{
    QString titel;
    QString datei; // may be empty for a chapter without a page
    bool kapitel = false;
    QList<Eintrag> kinder;
};

struct IndexEintrag
{
    QString begriff;
    QString datei;
};

bool LeseInhalt(const QByteArray &xml, QList<Eintrag> &inhalt, QString *fehler = nullptr);
// The index, sorted by term (letter case ignored).
bool LeseIndex(const QByteArray &xml, QList<IndexEintrag> &index, QString *fehler = nullptr);

// Every page a list of entries refers to (anchors cut off), in order.
QStringList Dateien(const QList<Eintrag> &inhalt);
// The title under which the contents list a page (first match), else empty.
QString Titel(const QList<Eintrag> &inhalt, const QString &datei);

// The file part of a reference ("a.html#x" -> "a.html").
QString OhneAnker(const QString &verweis);

} // namespace HilfeInhalt
