/*
 * Builds benchmark databases: it recreates a local file with the program's schema, replaces its
 * categories with a generated tree, inserts anzahl items drawn from one seeded random generator,
 * and installs the result as the global open database with new preferences. Every public entry
 * ends in ErzeugeMit, which resets the global database, preferences and category cache before
 * FuelleMit fills the file in one transaction; OeffneOderErzeuge first tries to reuse an existing
 * file. The seed is constant and the draws come in a fixed order, so equal counts and level
 * numbers give equal rows.
 */
#include "ProjektGenerator.h"

#include "core/DBAnlegen.h"
#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Clock.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace ProjektGenerator {

namespace {

// One list per category level; three levels make 4 + 24 + 120 = 148 categories, and five levels
// add 360 platforms and 720 versions, 1,228 in all.
const QStringList kProdukte{"Mac-Vosket", "Umtrax X", "Website", "Manual"};
const QStringList kTeile{"Main list", "Editor", "Graphs", "Printing", "Import", "Export"};
const QStringList kBereiche{"Layout", "Keyboard", "Menus", "Data", "Speed"};
const QStringList kPlattformen{"macOS", "Linux", "Windows"};
const QStringList kVersionen{"Version 1", "Version 2"};

// A title joins a kFehler phrase for type 1 or a kFunktionen phrase for type 2 with one phrase of
// kDinge.
const QStringList kFehler{"Crash when", "Wrong result after", "Slow response while", "Text cut off when",
                          "Lost changes after", "Wrong date shown after", "Dialog hangs while",
                          "Beep without reason when"};
const QStringList kFunktionen{"Allow", "Remember", "Offer shortcut for", "Show progress while", "Speed up",
                              "Add option for", "Explain in help", "Simplify"};
const QStringList kDinge{"saving a category with an apostrophe", "sorting by the tested date",
                         "printing more than one page", "importing an Excel sheet", "copying an item",
                         "deleting several items", "switching to the server database",
                         "changing the date format", "exporting to HTML", "resizing the main window",
                         "opening a converted database", "finding text with umlauts"};
const QStringList kSaetze{
    "Steps to reproduce are attached below.",
    "The problem appears only with large databases of several thousand items.",
    "A customer reported this by mail; the log file shows no error.",
    "Expected: the list keeps its order and the selection stays where it was.",
    "Happens on both the local file and the server database.",
    "Workaround: close the window and open it again from the menu.",
    "See also the discussion in the forum thread from last spring.",
    "The preferences window should offer a switch for it.",
    "Checked with the current build; still reproducible.",
    "Needs a short entry in the help pages once it is done."};

// Draws with repetition, so a sentence may appear twice in one text; FuelleMit asks for 2 to 5
// sentences.
QString Satzfolge(QRandomGenerator &z, int anzahl)
{
    QStringList s;
    for (int i = 0; i < anzahl; ++i)
        s << kSaetze.at(int(z.bounded(int(kSaetze.size()))));
    return s.join(QLatin1Char(' '));
}

// Uniform pick that returns a reference into liste; every caller passes a non-empty list (the
// five-level walk checks kinder first).
template<typename T>
const T &Eines(QRandomGenerator &z, const QList<T> &liste)
{
    return liste.at(int(z.bounded(int(liste.size()))));
}

// In-memory copy of the inserted tree, so items only name categories that exist in Kategorien.
struct Kategorie
{
    QString nummer;
    QList<Kategorie> kinder;
};

// Always returns false, so callers can write "return Fehler(...)"; a null fehler just drops the
// text.
bool Fehler(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

} // namespace

static bool FuelleMit(Database &db, int anzahl, int ebenen, QString *fehler)
{
    // A fixed seed makes every run generate identical data.
    QRandomGenerator z(20240601);
    // All inserts run inside this Work and are committed only at the end of FuelleMit.
    Database::Work work(db);
    QSqlQuery k(db.connection());
    k.prepare(QStringLiteral("insert into Kategorien (ID, Nummer, MotherNummer, Ebene, Wert) values (?, ?, ?, ?, ?)"));
    int kid = 0;
    auto kategorie = [&](const QString &nummer, const QString &mutter, int ebene, const QString &wert) {
        // IDs are "2" plus a nine-digit zero-padded counter: the first category gets "2000000001".
        k.addBindValue(QStringLiteral("2%1").arg(++kid, 9, 10, QLatin1Char('0')));
        k.addBindValue(nummer);
        k.addBindValue(mutter);
        k.addBindValue(ebene);
        k.addBindValue(wert);
        return k.exec();
    };
    QList<Kategorie> baum;
    for (int a = 0; a < kProdukte.size(); ++a) {
        // Numbers are dotted paths whose parent is the prefix: area 3 of part 2 of product 1 is
        // "G1.2.3"; level 1 hangs under "Top".
        Kategorie eins{QStringLiteral("G%1").arg(a + 1), {}};
        if (!kategorie(eins.nummer, QStringLiteral("Top"), 1, kProdukte.at(a)))
            return Fehler(fehler, k.lastError().text());
        for (int b = 0; b < kTeile.size(); ++b) {
            Kategorie zwei{QStringLiteral("%1.%2").arg(eins.nummer).arg(b + 1), {}};
            if (!kategorie(zwei.nummer, eins.nummer, 2, kTeile.at(b)))
                return Fehler(fehler, k.lastError().text());
            for (int c = 0; c < kBereiche.size(); ++c) {
                Kategorie drei{QStringLiteral("%1.%2").arg(zwei.nummer).arg(c + 1), {}};
                if (!kategorie(drei.nummer, zwei.nummer, 3, kBereiche.at(c)))
                    return Fehler(fehler, k.lastError().text());
                // With three levels the condition stops this loop at once, so levels 4 and 5 are
                // neither inserted nor kept in baum.
                for (int d = 0; ebenen > 3 && d < kPlattformen.size(); ++d) {
                    Kategorie vier{QStringLiteral("%1.%2").arg(drei.nummer).arg(d + 1), {}};
                    if (!kategorie(vier.nummer, drei.nummer, 4, kPlattformen.at(d)))
                        return Fehler(fehler, k.lastError().text());
                    for (int e = 0; e < kVersionen.size(); ++e) {
                        Kategorie fuenf{QStringLiteral("%1.%2").arg(vier.nummer).arg(e + 1), {}};
                        if (!kategorie(fuenf.nummer, vier.nummer, 5, kVersionen.at(e)))
                            return Fehler(fehler, k.lastError().text());
                        // A child is appended only after its own subtree is complete, so the copy
                        // in kinder carries it.
                        vier.kinder << fuenf;
                    }
                    drei.kinder << vier;
                }
                zwei.kinder << drei;
            }
            eins.kinder << zwei;
        }
        baum << eins;
    }

    QSqlQuery q(db.connection());
    // The values below are bound in this order.
    const QStringList spalten = DBSchema::ProjekteSpalten();
    // The binds below supply 14 values (ID, type, creator, four dates, five categories, text,
    // title), so ProjekteSpalten must name 14 columns.
    q.prepare(QStringLiteral("insert into Projekte (%1) values (%2)")
                  .arg(spalten.join(QStringLiteral(", ")),
                       QStringList(spalten.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    const QDateTime beginn = Clock::naive(QDate(2015, 1, 1), QTime(8, 0));
    for (int i = 0; i < anzahl; ++i) {
        const bool fehlerArt = z.bounded(100) < 55;
        // Creation times spread over 3,600 days and up to nine hours after 08:00 on the base day.
        const QDateTime erstellt = beginn.addDays(z.bounded(3600)).addSecs(z.bounded(9 * 3600));
        // With probability prozent, a date 1 to 90 days after d; otherwise the empty date.
        auto spaeter = [&](const QDateTime &d, int prozent) {
            return int(z.bounded(100)) < prozent ? d.addDays(1 + z.bounded(90)) : DBWerte::emptyDate();
        };
        const QDateTime impl = spaeter(erstellt, 70);
        // Documented and Tested are drawn only when Implemented is set, so about 49 % and 42 % of
        // all items have them.
        const QDateTime doku = DBWerte::isEmptyDate(impl) ? DBWerte::emptyDate() : spaeter(impl, 70);
        const QDateTime test = DBWerte::isEmptyDate(impl) ? DBWerte::emptyDate() : spaeter(impl, 60);
        std::array<QString, 5> kat;
        if (ebenen > 3) {
            // A category on every level.
            const Kategorie *k = &Eines(z, baum);
            // Walks from a product down to a leaf, one random child per level; every level 1 to 4
            // has children, so all five slots get filled.
            for (QString &nummer : kat) {
                nummer = k->nummer;
                if (!k->kinder.isEmpty())
                    k = &Eines(z, k->kinder);
            }
        } else if (z.bounded(100) < 95) {
            const Kategorie &eins = Eines(z, baum);
            kat[0] = eins.nummer;
            if (z.bounded(100) < 85) {
                const Kategorie &zwei = Eines(z, eins.kinder);
                kat[1] = zwei.nummer;
                if (z.bounded(100) < 70)
                    kat[2] = Eines(z, zwei.kinder).nummer;
            }
        }
        const QString titel = (fehlerArt ? Eines(z, kFehler) : Eines(z, kFunktionen)) + QLatin1Char(' ')
                            + Eines(z, kDinge);
        // Ten-digit IDs rising by 7 (item 2 is "3000000014"), so text order matches insertion
        // order and never collides with category IDs.
        q.addBindValue(QString::number(3000000000LL + qint64(i) * 7));
        q.addBindValue(fehlerArt ? 1 : 2);
        // Creator 0 in one draw of ten, otherwise 2 to 6.
        q.addBindValue(z.bounded(10) == 0 ? 0 : 2 + int(z.bounded(5)));
        q.addBindValue(db.dateValue(erstellt));
        q.addBindValue(db.dateValue(impl));
        q.addBindValue(db.dateValue(doku));
        q.addBindValue(db.dateValue(test));
        // Unset levels are bound as empty texts, not as NULL.
        for (const QString &s : kat)
            q.addBindValue(s.isNull() ? QStringLiteral("") : s);
        q.addBindValue(Satzfolge(z, 2 + int(z.bounded(4))));
        q.addBindValue(titel);
        if (!q.exec())
            return Fehler(fehler, q.lastError().text());
    }
    // The names are set before the commit, and levels 4 and 5 are named only for the five-level
    // tree.
    SetzeNamen();
    if (ebenen > 3 && GlobaleDaten::VorEin) {
        GlobaleDaten::VorEin->SetKategorienName(4, QStringLiteral("Platform"));
        GlobaleDaten::VorEin->SetKategorienName(5, QStringLiteral("Version"));
    }
    // Both the Work and the connection must commit for success.
    if (!work.commit() || !db.commit())
        return Fehler(fehler, db.errorText());
    return true;
}

void SetzeNamen()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    // Without a preferences object there is nowhere to store the names.
    if (!v)
        return;
    const QStringList namen{"Anna", "Ben", "Chris", "Dana", "Eli"};
    for (int n = 0; n < namen.size(); ++n)
        v->SetErstellerText(n + 1, namen.at(n));
    v->SetErstellerText(9, QStringLiteral("Nobody"));
    v->SetKategorienName(1, QStringLiteral("Product"));
    v->SetKategorienName(2, QStringLiteral("Part"));
    v->SetKategorienName(3, QStringLiteral("Area"));
}

static bool ErzeugeMit(const QString &pfad, int anzahl, int ebenen, QString *fehler);

bool OeffneOderErzeuge(const QString &pfad, int anzahl, QString *fehler, int ebenen)
{
    // The previous database is closed before the file is opened again.
    GlobaleDaten::Datenbank.reset();
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::KategorienPuffer.clear();
    if (QFile::exists(pfad)) {
        std::unique_ptr<Database> db = Database::openLocal(pfad);
        if (db) {
            QSqlQuery q = db->select(QStringLiteral("select count(*) from Projekte"));
            // Only the item count is compared, so a three-level file with the right count is
            // reused even when five levels are asked for.
            const bool passt = q.next() && q.value(0).toLongLong() == anzahl;
            // Releases the statement before db is either moved into the global or destroyed at the
            // end of the block.
            q = QSqlQuery();
            if (passt) {
                GlobaleDaten::Datenbank = std::move(db);
                GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
                return true;
            }
        }
    }
    // Any ebenen above 3 becomes 5; anything else becomes 3.
    return ErzeugeMit(pfad, anzahl, ebenen > 3 ? 5 : 3, fehler);
}

static bool ErzeugeMit(const QString &pfad, int anzahl, int ebenen, QString *fehler)
{
    GlobaleDaten::Datenbank.reset();
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::KategorienPuffer.clear();
    // Removing the old file lets createLocal start empty; a file that does not exist is not an
    // error here.
    QFile::remove(pfad);
    GlobaleDaten::Datenbank = Database::createLocal(pfad, fehler);
    if (!GlobaleDaten::Datenbank)
        return false;
    Database &db = *GlobaleDaten::Datenbank;
    // The schema step may insert categories of its own, which the following delete removes.
    if (!DBAnlegen::MitDatenbank(db))
        return Fehler(fehler, QStringLiteral("the database could not be created"));
    // Only the generated tree.
    if (!db.exec(QStringLiteral("delete from Kategorien")))
        return Fehler(fehler, db.errorText());
    // The preferences exist before FuelleMit so SetzeNamen can write the creator and level names.
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    return FuelleMit(db, anzahl, ebenen, fehler);
}

bool ErzeugeUndOeffne(const QString &pfad, int anzahl, QString *fehler)
{
    return ErzeugeMit(pfad, anzahl, 3, fehler);
}

bool ErzeugeUndOeffneFuenfEbenen(const QString &pfad, int anzahl, QString *fehler)
{
    return ErzeugeMit(pfad, anzahl, 5, fehler);
}

} // namespace ProjektGenerator
