/*
 * Holds the document row type and the storage of a project item's documents in the Dokumente
 * table. DokuZeile converts between its fields, the cells of the documents list and the three
 * kinds URL, File and Notice, and it compares or copies single column groups. DokuSpeicher reads
 * and writes the rows of one item. Its Eigene works out which documents and columns the user
 * changed against a base, and its Nimm merges the stored rows with those claims when the window
 * takes its item in again. ShellPfad and PfadAusShell escape and unescape paths with backslashes.
 */
#include "DokuZeile.h"

#include "core/Database.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// The display name of an Art number; any other number gives an empty string.
QString DokuZeile::TypName(int art)
{
    switch (art) {
    case URL:
        return QStringLiteral("URL");
    case Datei:
        return QStringLiteral("File");
    case Notiz:
        return QStringLiteral("Notice");
    default:
        return QString();
    }
}

// Compares every stored value but not the geaendert flag, so a row marked changed can still equal
// its stored copy.
bool DokuZeile::gleicheWerte(const DokuZeile &b) const
{
    return id == b.id && motherId == b.motherId && art == b.art && titel == b.titel && text == b.text
           && url == b.url && pfadAbs == b.pfadAbs && pfadShell == b.pfadShell;
}

// The two paths count as one group, Pfad. ID, MotherID and Art are not compared, since only the
// four groups can be claimed.
DokuSpalten DokuZeile::andereSpalten(const DokuZeile &b) const
{
    DokuSpalten s;
    if (titel != b.titel)
        s |= DokuSpalte::Titel;
    if (text != b.text)
        s |= DokuSpalte::Text;
    if (url != b.url)
        s |= DokuSpalte::URL;
    if (pfadAbs != b.pfadAbs || pfadShell != b.pfadShell)
        s |= DokuSpalte::Pfad;
    return s;
}

// Copies only the named groups; Pfad always brings both paths together.
void DokuZeile::uebernimm(const DokuZeile &quelle, DokuSpalten spalten)
{
    if (spalten & DokuSpalte::Titel)
        titel = quelle.titel;
    if (spalten & DokuSpalte::Text)
        text = quelle.text;
    if (spalten & DokuSpalte::URL)
        url = quelle.url;
    if (spalten & DokuSpalte::Pfad) {
        pfadAbs = quelle.pfadAbs;
        pfadShell = quelle.pfadShell;
    }
}

// The order of these cells has to agree with the Z indices that ausZellen reads. The first cell is
// the type's display name, which ausZellen never reads back, and the last is "1" for a changed row
// and empty otherwise.
QStringList DokuZeile::zellen() const
{
    QStringList z;
    z.reserve(ZAnzahl);
    z << TypName(artNummer()) << titel << text << id << motherId << art << pfadAbs << pfadShell << url
      << (geaendert ? QStringLiteral("1") : QString());
    return z;
}

// A missing cell reads as empty, so a short list gives empty fields and geaendert false.
DokuZeile DokuZeile::ausZellen(const QStringList &z)
{
    DokuZeile d;
    d.titel = z.value(ZTitel);
    d.text = z.value(ZText);
    d.id = z.value(ZID);
    d.motherId = z.value(ZMotherID);
    d.art = z.value(ZArt);
    d.pfadAbs = z.value(ZPfadAbs);
    d.pfadShell = z.value(ZPfadShell);
    d.url = z.value(ZURL);
    d.geaendert = !z.value(ZGeaendert).isEmpty();
    return d;
}

// New rows are marked geaendert, so Schreibe writes them. A drop passes an empty ID and MotherID.
DokuZeile DokuZeile::NeueURL(const QString &titel, const QString &text, const QString &adresse,
                             const QString &id, const QString &motherId)
{
    DokuZeile d;
    d.titel = titel;
    d.text = text;
    d.id = id;
    d.motherId = motherId;
    d.art = QString::number(URL);
    d.url = adresse;
    d.geaendert = true;
    return d;
}

DokuZeile DokuZeile::NeueNotiz(const QString &titel, const QString &text, const QString &id,
                               const QString &motherId)
{
    DokuZeile d;
    // A notice keeps no line breaks, in its title or its text.
    d.titel = StringUtils::EntferneZeilenumbruch(titel);
    d.text = StringUtils::EntferneZeilenumbruch(text);
    d.id = id;
    d.motherId = motherId;
    d.art = QString::number(Notiz);
    d.geaendert = true;
    return d;
}

DokuZeile DokuZeile::NeueDatei(const QString &pfad, const QString &id, const QString &motherId)
{
    const QFileInfo info(pfad);
    const QString absolut = QDir::toNativeSeparators(info.absoluteFilePath());
    DokuZeile d;
    d.titel = info.fileName();
    d.text = absolut;
    d.id = id;
    d.motherId = motherId;
    d.art = QString::number(Datei);
    d.pfadAbs = absolut;
    d.pfadShell = ShellPfad(info.absoluteFilePath());
    d.geaendert = true;
    return d;
}

namespace DokuSpeicher {

std::optional<DokuZeilen> Lese(Database &db, const QString &motherId)
{
    // Rows come in ID order. A query that did not run gives nullopt, which differs from an item
    // without documents, an empty list.
    QSqlQuery q = db.select(QStringLiteral("select * from Dokumente where (MotherID = ?) order by ID"), {motherId});
    if (!q.isActive())
        return std::nullopt;
    const QSqlRecord r = q.record();
    // Column positions are looked up by name once for all rows. Art is read as a number and
    // written back as its decimal text.
    const int iID = r.indexOf(QStringLiteral("ID"));
    const int iArt = r.indexOf(QStringLiteral("Art"));
    const int iMother = r.indexOf(QStringLiteral("MotherID"));
    const int iTitel = r.indexOf(QStringLiteral("Titel"));
    const int iURL = r.indexOf(QStringLiteral("URL"));
    const int iAbs = r.indexOf(QStringLiteral("DateiPfadAbs"));
    const int iShell = r.indexOf(QStringLiteral("DateiPfadShell"));
    const int iText = r.indexOf(QStringLiteral("Textfeld"));
    DokuZeilen zeilen;
    while (q.next()) {
        DokuZeile d;
        d.id = q.value(iID).toString();
        d.art = QString::number(q.value(iArt).toInt());
        d.motherId = q.value(iMother).toString();
        d.titel = q.value(iTitel).toString();
        d.url = q.value(iURL).toString();
        d.pfadAbs = q.value(iAbs).toString();
        d.pfadShell = q.value(iShell).toString();
        d.text = q.value(iText).toString();
        zeilen << d;
    }
    return zeilen;
}

bool Schreibe(Database &db, const DokuZeilen &zeilen, const QStringList &loeschListe,
              const DokuSpaltenJeID &spalten)
{
    // Only rows marked geaendert are written. An ID already in the table is updated in its claimed
    // columns only, and any other ID is inserted whole. Deletions come last, and the first failing
    // statement ends the call with false.
    for (const DokuZeile &d : zeilen) {
        if (!d.geaendert)
            continue;
        // A document without an ID (the server could not hand one out).
        if (d.id.isEmpty())
            return false;
        // Whether the ID exists decides between update and insert.
        QSqlQuery q = db.select(QStringLiteral("select ID from Dokumente where (ID = ?)"), {d.id});
        if (!q.isActive())
            return false;
        if (q.next()) {
            // A row with no entry in spalten updates title and text only.
            const DokuSpalten s = spalten.value(d.id, DokuSpalten{DokuSpalte::Titel, DokuSpalte::Text});
            QStringList setze;
            QVariantList werte;
            if (s & DokuSpalte::Titel) {
                setze << QStringLiteral("Titel = ?");
                werte << d.titel;
            }
            if (s & DokuSpalte::Text) {
                setze << QStringLiteral("Textfeld = ?");
                werte << d.text;
            }
            if (s & DokuSpalte::URL) {
                setze << QStringLiteral("URL = ?");
                werte << d.url;
            }
            if (s & DokuSpalte::Pfad) {
                setze << QStringLiteral("DateiPfadAbs = ?") << QStringLiteral("DateiPfadShell = ?");
                werte << d.pfadAbs << d.pfadShell;
            }
            // With no column to set, the row is skipped and not inserted either.
            if (setze.isEmpty())
                continue;
            werte << d.id;
            if (!db.exec(QStringLiteral("update Dokumente set %1 where (ID = ?)").arg(setze.join(QStringLiteral(", "))),
                         werte))
                return false;
            continue;
        }
        if (!db.insert(QStringLiteral("Dokumente"),
                       {QStringLiteral("ID"), QStringLiteral("MotherID"), QStringLiteral("Art"),
                        QStringLiteral("Titel"), QStringLiteral("DateiPfadAbs"), QStringLiteral("DateiPfadShell"),
                        QStringLiteral("Textfeld"), QStringLiteral("URL")},
                       {d.id, d.motherId, d.artNummer(), d.titel, d.pfadAbs, d.pfadShell, d.text, d.url}))
            return false;
    }
    for (const QString &id : loeschListe) {
        if (!db.exec(QStringLiteral("Delete From Dokumente where (ID = ?)"), {id}))
            return false;
    }
    return true;
}

namespace {

// The first row with that ID, or nullptr when there is none.
const DokuZeile *finde(const DokuZeilen &zeilen, const QString &id)
{
    for (const DokuZeile &d : zeilen) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

} // namespace

// A row without a base is a new one of the user's and counts only when marked changed. For a row
// with a base, the claimed groups are its earlier claims plus, when changed, the groups that
// differ from the base: with Titel claimed before and the text now edited, that gives Titel and
// Text. A deletion counts only for an ID in the base, and each ID is listed once.
Aenderungen Eigene(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                   const DokuSpaltenJeID &ansprueche)
{
    Aenderungen a;
    for (const DokuZeile &d : liste) {
        const DokuZeile *b = finde(basis, d.id);
        if (!b) {
            if (d.geaendert)
                a.zeilen << d;
            continue;
        }
        // An ID without a claim gives no groups.
        DokuSpalten spalten = ansprueche.value(d.id);
        if (d.geaendert)
            spalten |= d.andereSpalten(*b);
        if (!spalten)
            continue;
        DokuZeile z = d;
        z.geaendert = true;
        a.zeilen << z;
        a.spalten.insert(d.id, spalten);
    }
    for (const QString &id : loeschListe) {
        if (finde(basis, id) && !a.loeschListe.contains(id))
            a.loeschListe << id;
    }
    return a;
}

Aufnahme Nimm(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
              const DokuSpaltenJeID &ansprueche, const DokuZeilen &gespeichert, bool ueberEigene)
{
    const Aenderungen eigene = Eigene(liste, loeschListe, basis, ansprueche);
    Aufnahme a;
    // The shown list follows the stored order. Stored rows the user deleted are dropped, unclaimed
    // rows show as stored, and claimed rows show the user's groups over the stored values. The
    // user's rows that are not stored yet follow at the end.
    for (const DokuZeile &g : gespeichert) {
        if (loeschListe.contains(g.id))
            continue;
        const DokuZeile *d = finde(eigene.zeilen, g.id);
        if (!d) {
            a.liste << g;
        } else if (eigene.spalten.contains(g.id)) {
            // The user's columns over the document as stored now.
            DokuZeile z = g;
            z.uebernimm(*d, eigene.spalten.value(g.id));
            z.geaendert = true;
            a.liste << z;
        } else {
            // A stored row the user has without claimed groups is one of the user's new rows; it
            // shows as the user has it.
            a.liste << *d;
        }
    }
    for (const DokuZeile &d : eigene.zeilen) {
        if (!finde(gespeichert, d.id))
            a.liste << d;
    }

    // The IDs of the base and of the stored rows, each once and sorted, so the new base is in ID
    // order. A user row found in neither gets no base.
    QStringList ids;
    for (const DokuZeilen *z : {&basis, &gespeichert}) {
        for (const DokuZeile &d : *z) {
            if (!ids.contains(d.id))
                ids << d.id;
        }
    }
    std::sort(ids.begin(), ids.end());
    for (const QString &id : std::as_const(ids)) {
        const DokuZeile *jetzt = finde(gespeichert, id);
        const DokuZeile *vorher = finde(basis, id);
        const DokuZeile *d = finde(eigene.zeilen, id);
        const DokuZeile *neu = jetzt;
        if (eigene.loeschListe.contains(id)) {
            // Deleted by the user: asked about only while someone else's
            // version of it is stored.
            if (jetzt && !ueberEigene)
                neu = vorher;
        } else if (d && eigene.spalten.contains(id)) {
            if (!jetzt) {
                // Someone else deleted a document the user changed: asked
                // about, or the user's whole once they keep it.
                if (!ueberEigene) {
                    neu = vorher;
                    a.ansprueche.insert(id, eigene.spalten.value(id));
                }
            } else {
                // For example, the user claims Titel and the stored title now differs from the
                // user's. On a refresh the base keeps the old title, so the difference is asked
                // about again; with ueberEigene the base takes the stored title.
                DokuZeile b = *jetzt;
                const DokuSpalten spalten = eigene.spalten.value(id);
                // A column stored otherwise than the user has it keeps its
                // base, unless the user keeps their version over it.
                if (!ueberEigene)
                    b.uebernimm(*vorher, spalten & jetzt->andereSpalten(*d));
                a.basis << b;
                a.ansprueche.insert(id, spalten);
                // The base row was added here already, so the common step below is skipped.
                continue;
            }
        } else if (d) {
            // A row of the user's own that is stored now (as an earlier
            // store of the window's left it): its base only where it is
            // stored as the user has it.
            if (!ueberEigene && !jetzt->gleicheWerte(*d))
                neu = vorher;
            else
                a.ansprueche.insert(id, AlleDokuSpalten);
        }
        // With neu empty, for example after someone else deleted an unclaimed document, the ID
        // gets no base row.
        if (neu)
            a.basis << *neu;
    }
    return a;
}

} // namespace DokuSpeicher

namespace {
// ASCII letters and digits and the listed punctuation pass as they are. Anything else, including
// non-ASCII letters, a space and the backslash, gets a backslash.
bool ohneEscape(QChar c)
{
    if (c.unicode() < 128 && c.isLetterOrNumber())
        return true;
    return QStringLiteral("/._-+,:@%").contains(c);
}
} // namespace

QString ShellPfad(const QString &pfad)
{
    QString out;
    out.reserve(pfad.size() + 8);
    for (const QChar c : pfad) {
        if (!ohneEscape(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Drops each backslash and keeps the character after it, and a lone backslash at the end stays.
// Since ShellPfad also escapes a backslash, PfadAusShell(ShellPfad(p)) gives p back.
QString PfadAusShell(const QString &shellPfad)
{
    QString out;
    out.reserve(shellPfad.size());
    for (int i = 0; i < shellPfad.size(); ++i) {
        if (shellPfad.at(i) == QLatin1Char('\\') && i + 1 < shellPfad.size())
            ++i;
        out += shellPfad.at(i);
    }
    return out;
}
