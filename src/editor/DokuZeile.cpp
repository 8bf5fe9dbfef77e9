#include "DokuZeile.h"

#include "core/Database.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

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

bool DokuZeile::gleicheWerte(const DokuZeile &b) const
{
    return id == b.id && motherId == b.motherId && art == b.art && titel == b.titel && text == b.text
           && url == b.url && pfadAbs == b.pfadAbs && pfadShell == b.pfadShell;
}

QStringList DokuZeile::zellen() const
{
    QStringList z;
    z.reserve(ZAnzahl);
    z << TypName(artNummer()) << titel << text << id << motherId << art << pfadAbs << pfadShell << url
      << (geaendert ? QStringLiteral("1") : QString());
    return z;
}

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
    QSqlQuery q = db.select(QStringLiteral("select * from Dokumente where (MotherID = ?) order by ID"), {motherId});
    if (!q.isActive())
        return std::nullopt;
    const QSqlRecord r = q.record();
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

bool Schreibe(Database &db, const DokuZeilen &zeilen, const QStringList &loeschListe)
{
    for (const DokuZeile &d : zeilen) {
        if (!d.geaendert)
            continue;
        // A document without an ID (the server could not hand one out).
        if (d.id.isEmpty())
            return false;
        QSqlQuery q = db.select(QStringLiteral("select ID from Dokumente where (ID = ?)"), {d.id});
        if (!q.isActive())
            return false;
        if (q.next()) {
            if (!db.exec(QStringLiteral("update Dokumente set Titel = ?, Textfeld = ? where (ID = ?)"),
                         {d.titel, d.text, d.id}))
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

const DokuZeile *finde(const DokuZeilen &zeilen, const QString &id)
{
    for (const DokuZeile &d : zeilen) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

// Whether the list's row d is the user's: added or changed, and not as the
// window last showed it.
bool eigene(const DokuZeile &d, const DokuZeilen &basis)
{
    if (!d.geaendert)
        return false;
    const DokuZeile *b = finde(basis, d.id);
    return !b || !b->gleicheWerte(d);
}

} // namespace

Aenderungen Eigene(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis)
{
    Aenderungen a;
    for (const DokuZeile &d : liste) {
        if (eigene(d, basis))
            a.zeilen << d;
    }
    for (const QString &id : loeschListe) {
        if (finde(basis, id) && !a.loeschListe.contains(id))
            a.loeschListe << id;
    }
    return a;
}

DokuZeilen Uebernommen(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                       const DokuZeilen &gespeichert)
{
    DokuZeilen out;
    for (const DokuZeile &g : gespeichert) {
        if (loeschListe.contains(g.id))
            continue;
        const DokuZeile *d = finde(liste, g.id);
        out << (d && eigene(*d, basis) ? *d : g);
    }
    for (const DokuZeile &d : liste) {
        if (eigene(d, basis) && !finde(gespeichert, d.id))
            out << d;
    }
    return out;
}

DokuZeilen Basen(const DokuZeilen &liste, const QStringList &loeschListe, const DokuZeilen &basis,
                 const DokuZeilen &gespeichert, bool ueberEigene)
{
    QStringList ids;
    for (const DokuZeilen *z : {&basis, &gespeichert}) {
        for (const DokuZeile &d : *z) {
            if (!ids.contains(d.id))
                ids << d.id;
        }
    }
    std::sort(ids.begin(), ids.end());
    DokuZeilen out;
    for (const QString &id : std::as_const(ids)) {
        const DokuZeile *jetzt = finde(gespeichert, id);
        const DokuZeile *vorher = finde(basis, id);
        const DokuZeile *d = finde(liste, id);
        const bool geloescht = loeschListe.contains(id) && vorher;
        const bool geaendert = d && eigene(*d, basis);
        // Stored now as the user has it: nothing of theirs is left to write.
        const bool wieEigenes = geloescht ? !jetzt : geaendert && jetzt && jetzt->gleicheWerte(*d);
        const DokuZeile *neu = (!geloescht && !geaendert) || wieEigenes || ueberEigene ? jetzt : vorher;
        if (neu)
            out << *neu;
    }
    return out;
}

} // namespace DokuSpeicher

namespace {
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
