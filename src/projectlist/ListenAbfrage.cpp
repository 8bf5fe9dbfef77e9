#include "ListenAbfrage.h"

#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/Projekt.h"
#include "util/Clock.h"

#include <QHash>
#include <QSqlQuery>
#include <QVector>

#include <limits>
#include <vector>

namespace ListenAbfrage {

namespace {

// Spellings of one category number that the IN list may hold; beyond that
// the level is left to the program.
constexpr int kSchreibweisenHoechstens = 256;

// On a local file: as long as the chosen categories hold at most this many
// items, reading them through the category index and sorting them by ID is
// cheap. Beyond it, walking the items in ID order finds the first 1,001 that
// pass sooner, so the category terms are kept away from the index.
constexpr int kIndexGrenze = 20000;
int g_indexGrenze = kIndexGrenze;

const char *const kStufenSpalten[3] = {"Implementiert", "Dokumentiert", "Getestet"};

// The case-folded form of every character of the basic plane.
const std::vector<char16_t> &Faltung()
{
    static const std::vector<char16_t> tabelle = [] {
        std::vector<char16_t> t(0x10000);
        for (char32_t u = 0; u <= 0xFFFF; ++u)
            t[u] = QChar(char16_t(u)).toCaseFolded().unicode();
        return t;
    }();
    return tabelle;
}

// The characters of the basic plane that fold alike, by their folded form,
// each list ascending; only forms that more than one character folds to.
const QHash<char16_t, QVector<char16_t>> &Gleichgefaltete()
{
    static const QHash<char16_t, QVector<char16_t>> klassen = [] {
        const std::vector<char16_t> &faltung = Faltung();
        QHash<char16_t, QVector<char16_t>> alle;
        for (std::size_t u = 0; u < faltung.size(); ++u)
            alle[faltung[u]].append(char16_t(u));
        QHash<char16_t, QVector<char16_t>> mehrere;
        for (auto it = alle.cbegin(); it != alle.cend(); ++it) {
            if (it.value().size() > 1)
                mehrere.insert(it.key(), it.value());
        }
        return mehrere;
    }();
    return klassen;
}

// A whole-number column compared with n as the program reads it: an integer
// as stored, any other value by its leading digits. The stored integer n
// matches through the equality (which an index could answer); texts, reals
// and blobs, and integers beyond the program's int, are left to the program
// on a local file. The server's integer columns hold integers only.
QString ganzzahlBedingung(const Database &db, const QString &spalte, int n, QVariantList &werte)
{
    werte << n;
    if (db.isServer())
        return QStringLiteral("%1 = ?").arg(spalte);
    werte << QStringLiteral("text") << QStringLiteral("real") << QStringLiteral("blob")
          << std::numeric_limits<int>::min() << std::numeric_limits<int>::max();
    return QStringLiteral("(%1 = ? or typeof(%1) in (?, ?, ?) or %1 < ? or %1 > ?)").arg(spalte);
}

// Whether the creator column holds, beside integers, a value the program
// could read as creator value n: a text, a blob, a number beyond int, a real
// between n and n + 1 or between 0 and 1 (the printed form of a tiny real
// begins with a digit). The creator index answers this at once.
bool ungewoehnlicheErsteller(Database &db, int n)
{
    QSqlQuery q = db.select(QStringLiteral("select 1 from Projekte where Ersteller > ? or Ersteller < ? "
                                           "or (Ersteller > ? and Ersteller < ?) "
                                           "or (Ersteller > ? and Ersteller < ?) limit 1"),
                            {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), n, n + 1, 0, 1});
    return !q.isActive() || q.next();
}

QString platzhalter(int anzahl)
{
    QStringList p;
    for (int i = 0; i < anzahl; ++i)
        p << QStringLiteral("?");
    return p.join(QLatin1Char(','));
}

// Whether more than g_indexGrenze items stand in the chosen categories.
bool vieleInKategorien(Database &db, const QStringList &bedingungen, const QVariantList &werte)
{
    QVariantList w = werte;
    w << g_indexGrenze + 1;
    QSqlQuery q = db.select(QStringLiteral("select count(*) from (select 1 from Projekte where %1 limit ?) as k")
                                .arg(bedingungen.join(QStringLiteral(" and "))),
                            w);
    return q.next() && q.value(0).toLongLong() > g_indexGrenze;
}

} // namespace

void SetzeIndexGrenze(int anzahl)
{
    g_indexGrenze = anzahl < 0 ? kIndexGrenze : anzahl;
}

QStringList Schreibweisen(const QString &text, int hoechstens)
{
    const std::vector<char16_t> &faltung = Faltung();
    const QHash<char16_t, QVector<char16_t>> &klassen = Gleichgefaltete();
    QList<QVector<char16_t>> jeZeichen;
    qint64 anzahl = 1;
    for (const QChar c : text) {
        if (c.isSurrogate())
            return {};
        // The character itself first, then the others that fold alike.
        QVector<char16_t> formen{c.unicode()};
        const auto klasse = klassen.constFind(faltung[c.unicode()]);
        if (klasse != klassen.cend()) {
            for (char16_t u : *klasse) {
                if (u != c.unicode())
                    formen.append(u);
            }
        }
        anzahl *= formen.size();
        if (anzahl > hoechstens)
            return {};
        jeZeichen.append(formen);
    }
    QStringList ergebnis{QString()};
    for (const QVector<char16_t> &formen : jeZeichen) {
        QStringList weiter;
        weiter.reserve(ergebnis.size() * formen.size());
        for (const QString &anfang : ergebnis) {
            for (char16_t f : formen)
                weiter << anfang + QChar(f);
        }
        ergebnis = weiter;
    }
    return ergebnis;
}

Abfrage Kandidaten(Database &db, const ListenFilter &filter, const Form &form)
{
    Abfrage a;
    a.genau = db.isServer() && form.bedingung.isEmpty();
    // With the whole rows, the item's columns come first (ID among them as
    // the first column), and a filtered column that is one of them is read
    // there.
    const bool ganze = form.ganzeZeilen && form.nachId;
    QStringList spalten = ganze ? GanzeSpalten(db) : QStringList{form.spalte};
    if (ganze)
        a.ganzeZeile = 0;
    QVariantList spaltenWerte = ganze ? QVariantList() : form.spaltenWerte;
    auto spalte = [&spalten, ganze](const QString &ausdruck) {
        const int i = ganze ? int(spalten.indexOf(ausdruck)) : -1;
        if (i >= 0)
            return i;
        spalten << ausdruck;
        return int(spalten.size() - 1);
    };

    // Cheap conditions first: SQLite tests them in the order written.
    QStringList kategorien;
    QVariantList kategorieWerte;
    for (int i = 0; i < 5; ++i) {
        const QString &nummer = filter.kategorie[std::size_t(i)];
        if (nummer.isEmpty())
            continue;
        const QString name = QStringLiteral("Kategorie%1").arg(i + 1);
        a.kategorie[std::size_t(i)] = spalte(name);
        const QStringList formen = Schreibweisen(nummer, kSchreibweisenHoechstens);
        if (formen.isEmpty()) {
            a.genau = false;
            continue;
        }
        kategorien << QStringLiteral("%1 in (%2)").arg(name, platzhalter(int(formen.size())));
        for (const QString &f : formen)
            kategorieWerte << f;
    }
    // On a local file the program chooses the index: the category index
    // while the chosen categories hold few items, else the creator index
    // or the ID order. The server's planner chooses by its statistics.
    const bool lokal = !db.isServer();
    bool kategorieIndex = !kategorien.isEmpty();
    if (lokal && kategorieIndex)
        kategorieIndex = !vieleInKategorien(db, kategorien, kategorieWerte);
    QStringList bedingungen;
    QVariantList werte;
    for (const QString &k : kategorien)
        bedingungen << (lokal && !kategorieIndex ? QStringLiteral("+") + k : k);
    werte << kategorieWerte;
    if (filter.art > 0) {
        a.art = spalte(QStringLiteral("Art"));
        bedingungen << ganzzahlBedingung(db, QStringLiteral("Art"), filter.art, werte);
    }
    if (filter.ersteller > 0) {
        a.ersteller = spalte(QStringLiteral("Ersteller"));
        const int n = filter.ersteller + 1;
        if (lokal && DBSchema::IndexVorhanden(db, QStringLiteral("ProjekteEI")) && !ungewoehnlicheErsteller(db, n)) {
            bedingungen << (kategorieIndex ? QStringLiteral("+Ersteller = ?") : QStringLiteral("Ersteller = ?"));
            werte << n;
        } else {
            bedingungen << ganzzahlBedingung(db, QStringLiteral("Ersteller"), n, werte);
        }
    }
    if (!form.bedingung.isEmpty()) {
        bedingungen << form.bedingung;
        werte << form.bedingungsWerte;
    }
    for (int i = 0; i < 3; ++i) {
        const ListenFilter::Stufe s = filter.stufe[std::size_t(i)];
        if (s == ListenFilter::Stufe::Alle)
            continue;
        const QString name = QLatin1String(kStufenSpalten[i]);
        a.stufe[std::size_t(i)] = spalte(db.emptyDateTest(name, spaltenWerte));
        bedingungen << (s == ListenFilter::Stufe::Erledigt ? db.dateMayBeSet(name, werte)
                                                            : db.dateMayBeEmpty(name, werte));
    }

    QStringList gruppen;
    if (form.gezaehlt && !form.nachId) {
        for (int i = 1; i <= spalten.size(); ++i)
            gruppen << QString::number(i);
        a.anzahl = spalte(QStringLiteral("count(*)"));
    }
    const QString auswahl = spalten.join(QStringLiteral(", "));
    a.sql = form.funktion.isEmpty() || form.nachId || form.gezaehlt
                ? QStringLiteral("select %1 from Projekte").arg(auswahl)
                : QStringLiteral("select %1(%2) from Projekte").arg(form.funktion, auswahl);
    if (!bedingungen.isEmpty())
        a.sql += QStringLiteral(" where ") + bedingungen.join(QStringLiteral(" and "));
    if (!gruppen.isEmpty())
        a.sql += QStringLiteral(" group by ") + gruppen.join(QStringLiteral(", "));
    if (form.nachId) {
        a.sql += QStringLiteral(" order by ID");
        // Without a filter every row is one the list shows, and so is every
        // row of conditions that keep exactly what the filter keeps: the
        // first rows are enough (the server then walks its ID index instead
        // of sorting the whole table).
        if ((filter.istLeer() || a.genau) && form.bedingung.isEmpty() && form.hoechstens > 0) {
            a.sql += QStringLiteral(" limit ?");
            werte << form.hoechstens;
        }
    }
    a.werte = spaltenWerte + werte;
    return a;
}

QStringList GanzeSpalten(const Database &db)
{
    QStringList spalten = DBSchema::ProjekteSpalten();
    if (!db.isServer())
        return spalten;
    for (QString &s : spalten) {
        if (s == QLatin1String("Erstellt") || s == QLatin1String("Implementiert") || s == QLatin1String("Dokumentiert")
            || s == QLatin1String("Getestet"))
            s = QStringLiteral("(case when %1 < '10000-01-01' then to_char(%1, 'YYYY-MM-DD HH24:MI:SS') end) as %1").arg(s);
    }
    return spalten;
}

Abfrage Kandidaten(Database &db, const ListenFilter &filter, int hoechstens)
{
    Form form;
    form.hoechstens = hoechstens;
    return Kandidaten(db, filter, form);
}

namespace {

template<typename Wert>
void leseGefilterte(const Database &db, const Wert &wert, const Abfrage &a, Projekt &p)
{
    // A date stands for a reached stage; which one does not matter to a
    // filter.
    static const QDateTime erreicht = Clock::naive(QDate(2000, 1, 1));
    if (a.art >= 0)
        p.Art = DBWerte::readInteger(wert(a.art));
    if (a.ersteller >= 0)
        p.Ersteller = DBWerte::readInteger(wert(a.ersteller));
    QDateTime *stufen[3] = {&p.Implementiert, &p.Dokumentiert, &p.Getestet};
    for (int k = 0; k < 3; ++k) {
        const int i = a.stufe[std::size_t(k)];
        if (i >= 0)
            *stufen[k] = db.isEmptyDateAnswer(wert(i)) ? QDateTime() : erreicht;
    }
    for (int k = 0; k < 5; ++k) {
        const int i = a.kategorie[std::size_t(k)];
        if (i >= 0)
            p.Kategorie[std::size_t(k)] = wert(i).toString();
    }
}

} // namespace

void LeseGefilterte(const Database &db, const QSqlQuery &q, const Abfrage &a, Projekt &p)
{
    leseGefilterte(db, [&q](int i) { return q.value(i); }, a, p);
}

void LeseGefilterte(const Database &db, const QVariant *werte, const Abfrage &a, Projekt &p)
{
    leseGefilterte(db, [werte](int i) -> const QVariant & { return werte[i]; }, a, p);
}

} // namespace ListenAbfrage
