/*
 * Converts one version-1 database into a new schema-2 file. Run wraps konvertiere, which checks
 * the argument, starts the engine, opens the old file with the key, creates the new file under a
 * temporary name, copies the Voreinstellung, Kategorien and Projekte tables and renames the file
 * to the target. Every failure goes through ende, which sets the one-line answer and returns the
 * status; Run then calls aufraeumen to roll back and delete the temporary file. WandleTabelle does
 * the copying for all three tables. Each table gives it a lambda that looks its fields up once
 * through Felder and returns a reader for the current record.
 */
#include "App.h"

#include "converter/VDataBase.h"
#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/FehlerGrund.h"
#include "util/Clock.h"
#include "util/TempDateien.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>
#include <exception>
#include <stdexcept>

// Printed as the start of the answer; ende may append a reason after a space.
const char *const App::kFehlerText = "Error: It was not possible to convert the database to Realdatabase.";
const char *const App::kExistiertText = "Error: A file with the actual format exists.";

namespace {

// Passed to VEngine::Init, which fails only for a size of zero or less.
const qint64 kCacheBytes = 0xA00000;

// The schema-2 tables and indexes, created in this order.
const char *const kSchema[] = {
    "Create Table Kategorien (ID VarChar, Nummer VarChar, MotherNummer VarChar, Ebene SmallInt, Wert VarChar)",
    "Create Index KategorienEMW on Kategorien (Ebene, MotherNummer, Wert)",
    "Create Index KategorienEW on Kategorien (Ebene, Wert)",
    "Create Index KategorienNI on Kategorien (Nummer, ID)",
    "Create Index KategorienM on Kategorien (MotherNummer)",
    "Create Index KategorienMW on Kategorien (MotherNummer, Wert)",
    "Create Table Projekte (ID VarChar, Art SmallInt, Erstellt Date, Implementiert Date, Dokumentiert Date, "
    "Getestet Date, Kategorie1 VarChar, Kategorie2 VarChar, Kategorie3 VarChar, Kategorie4 VarChar, "
    "Kategorie5 VarChar, Textfeld VarChar, Titel VarChar)",
    "Create Index ProjekteI on Projekte (ID)",
    "Create Index ProjekteKKKKK on Projekte (Kategorie1, Kategorie2, Kategorie3, Kategorie4, Kategorie5)",
    "Create Table Voreinstellung (Feld VarChar, Nummer Integer, Wert VarChar)",
    "Create Index VoreinstellungFN on Voreinstellung (Feld, Nummer)",
};

// Removes the database file and its "-journal" companion; QFile::remove only returns false for a
// file that is not there, so this can run after any failure.
void removeDatabaseFile(const QString &path)
{
    // An empty path would turn the journal name into "-journal" in the working folder, so nothing
    // is removed.
    if (path.isEmpty())
        return;
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Also true for a dangling symbolic link, which QFileInfo::exists reports as missing; such a link
// still takes the name, so it counts as existing.
bool pathExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The converter's temporary files: ".<target name>.<8 hex digits>.tmp".
const int kTempZiffern = 8;

} // namespace

// The fields one table copy reads, looked up by name and kind. A field that
// is missing or of another kind is noted, never dereferenced.
class App::Felder
{
public:
    // Holds the cursor by reference, so a Felder must not outlive it; the field pointers it hands
    // out belong to the cursor as well.
    explicit Felder(const VCursor &cursor) : m_cursor(cursor) {}

    // Each lookup returns the cursor's field or null; a null is added to the missing list with its
    // kind and name.
    const VStringField *text(const char *name) { return note(m_cursor.StringField(QLatin1String(name)), name, "string"); }
    const VShortField *kurz(const char *name) { return note(m_cursor.ShortField(QLatin1String(name)), name, "short"); }
    const VLongField *lang(const char *name) { return note(m_cursor.LongField(QLatin1String(name)), name, "long"); }
    const VDateField *datum(const char *name) { return note(m_cursor.DateField(QLatin1String(name)), name, "date"); }

    bool ok() const { return m_fehlt.isEmpty(); }
    QString grund() const
    {
        // Lists every missing field, e.g. "The table Projekte of the old database has no string
        // field Text, date field Getestet."
        return QStringLiteral("The table %1 of the old database has no %2.")
            .arg(m_cursor.TableName(), m_fehlt.join(QStringLiteral(", ")));
    }

private:
    template<typename T>
    const T *note(const T *field, const char *name, const char *kind)
    {
        if (!field)
            m_fehlt << QStringLiteral("%1 field %2").arg(QLatin1String(kind), QLatin1String(name));
        return field;
    }

    const VCursor &m_cursor;
    QStringList m_fehlt;
};

App::App() = default;

App::~App()
{
    aufraeumen();
}

// Clears the previous answer, so one App can run several conversions. Any exception, such as the
// one DecodeVDB throws when Mac Roman is unavailable, becomes UnerwarteterFehler with its message.
int App::Run(const QStringList &arguments)
{
    m_ausgabe.clear();
    int status = UnerwarteterFehler;
    try {
        status = konvertiere(arguments);
    } catch (const std::exception &e) {
        status = ende(UnerwarteterFehler, QLatin1String(kFehlerText),
                      QStringLiteral("Unexpected error: %1.").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        status = ende(UnerwarteterFehler, QLatin1String(kFehlerText), QStringLiteral("Unexpected error."));
    }
    // On success the temporary file has been renamed and m_tempPfad cleared, so only failures
    // reach aufraeumen here.
    if (status != Erfolg)
        aufraeumen();
    return status;
}

int App::ende(int status, const QString &text, const QString &grund)
{
    // Example: a text "Error: ..." with the reason "Disk full." gives "Error: ... Disk full."; an
    // empty text and reason, as for NichtLesbar, leave nothing to print.
    m_ausgabe = grund.isEmpty() ? text : text + QLatin1Char(' ') + grund;
    // The answer is one line.
    m_ausgabe.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return status;
}

// Rolls back and closes an open target connection before deleting its file, so no handle still
// holds it. Called after a failed Run and from the destructor, and does nothing once a run has
// succeeded.
void App::aufraeumen()
{
    if (m_db) {
        m_db->rollback();
        m_db->close();
        m_db.reset();
    }
    removeDatabaseFile(m_tempPfad);
    m_tempPfad.clear();
}

void App::zwischenSchritt()
{
    // The hook is optional; calling an empty std::function would throw bad_function_call.
    if (m_zwischenSchritt)
        m_zwischenSchritt();
}

int App::konvertiere(const QStringList &arguments)
{
    // Taken before any temporary file is made, so RaeumeAuf can tell what earlier runs left from
    // this run's own file.
    const QDateTime laufStart = QDateTime::currentDateTime();

    // 1. The version-1 file.
    const QString keineDatei = QStringLiteral("Datei kann nicht geöffnet werden.");
    // A missing or empty path and a path whose folder does not exist both give KeineDatei. A
    // missing file inside an existing folder is found later by Open and gives NichtLesbar.
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return ende(KeineDatei, keineDatei);

    const QFileInfo quelle(arguments.at(1));
    if (!quelle.absoluteDir().exists())
        return ende(KeineDatei, keineDatei);
    const QString quellPfad = quelle.absoluteFilePath();
    // The answer is one line: a path holding a line break could not be told
    // back, so no file is made for it.
    if (quellPfad.contains(QLatin1Char('\n')) || quellPfad.contains(QLatin1Char('\r')))
        return ende(AnlegenFehler, QLatin1String(kFehlerText), QStringLiteral("The path holds a line break."));

    // 2. The engine.
    if (VEngine::Init(kCacheBytes) != 0)
        return ende(EngineFehler, QLatin1String(kFehlerText));

    // 3. Open it with the key; a file that does not open prints nothing.
    VDataBase vdb;
    vdb.SetEncryption(Vdb::Schluessel());
    // Open compares this key against the file's key check, so a file written with another key
    // gives NichtLesbar.
    if (!vdb.Open(quellPfad))
        return ende(NichtLesbar);

    // 4., 5. The target, which must not exist.
    const QString ziel = GetRealDBItem(quellPfad);
    // ErsetzeText fills the program name in for "^P" in the message.
    if (pathExists(ziel))
        return ende(ZielExistiert, ErsetzeText(QLatin1String(kExistiertText)));

    // 6. The new database, under a temporary name beside the target; what a
    // run killed half-way left there goes first.
    TempDateien::RaeumeAuf(ziel, kTempZiffern, laufStart);
    m_tempPfad = TempDateien::NeuerName(ziel, kTempZiffern);
    QString grund;
    // An empty name means no temporary name was obtained. DBAnlegen also refuses any path that
    // exists, so no existing file is overwritten.
    if (m_tempPfad.isEmpty() || !DBAnlegen(m_tempPfad, &grund))
        return ende(AnlegenFehler, QLatin1String(kFehlerText), grund);

    // 7. Connect it.
    m_db = Database::openLocal(m_tempPfad);
    // DBAnlegen closed the file after its commit, so it is reopened here for the copy; m_db is
    // what aufraeumen rolls back on failure.
    if (!m_db)
        return ende(VerbindenFehler, QLatin1String(kFehlerText));

    // 8. The three tables.
    const int status = wandleTabellen(*m_db, vdb);
    if (status != Erfolg)
        return status;

    // 9. Close both; every row must be in the file.
    vdb.Close();
    // The copied rows are in the file only after this commit; a failure leaves the temporary file
    // for Run to delete.
    if (!m_db->commit())
        return ende(SchreibenFehler, QLatin1String(kFehlerText), FehlerGrund::Text(*m_db));
    m_db->close();
    m_db.reset();

    // 10. Give the file its name. rename never replaces an existing file.
    if (!QFile::rename(m_tempPfad, ziel)) {
        // The target may have appeared since the check in steps 4 and 5; that case is reported as
        // ZielExistiert rather than as a failed rename.
        if (pathExists(ziel))
            return ende(ZielExistiert, ErsetzeText(QLatin1String(kExistiertText)));
        return ende(AbschlussFehler, QLatin1String(kFehlerText),
                    QStringLiteral("The new file cannot be given its name."));
    }
    // Cleared so that neither Run nor the destructor removes anything at the old temporary path.
    m_tempPfad.clear();
    return ende(Erfolg, ziel);
}

int App::wandleTabellen(Database &db, VDataBase &vdb)
{
    // Voreinstellung, then Kategorien, then Projekte. The first failing table stops the rest, and
    // its status and answer are already set through ende.
    int status = WandleTabelleVoreinstellung(db, vdb);
    if (status == Erfolg)
        status = WandleTabelleKategorien(db, vdb);
    if (status == Erfolg)
        status = WandleTabelleProjekte(db, vdb);
    return status;
}

namespace {

// Selects a whole version-1 table. A table the file does not hold is skipped
// (no cursor, no failure); a damaged one is a failure.
std::unique_ptr<VCursor> waehle(VDataBase &vdb, const char *tabelle, QString *fehler)
{
    // The only query shape SqlSelect accepts: select * from a single table name.
    const QString query = QStringLiteral("select * from %1").arg(QLatin1String(tabelle));
    // VDataBase::SqlSelect ignores the three cursor settings.
    std::unique_ptr<VCursor> cursor = vdb.SqlSelect(query, 2, 3, 2);
    // Only KeineTabelle counts as a skipped table; any other error leaves the cursor null and
    // fills fehler.
    if (!cursor && vdb.LetzterFehler() != VDataBase::Fehler::KeineTabelle)
        *fehler = vdb.ErrorText();
    return cursor;
}

} // namespace

int App::WandleTabelle(Database &db, VDataBase &vdb, const char *tabelle, const QStringList &spalten,
                       const std::function<ZeilenWerte(Felder &)> &felder)
{
    QString fehler;
    const auto cursor = waehle(vdb, tabelle, &fehler);
    if (!fehler.isEmpty())
        return ende(LesenFehler, QLatin1String(kFehlerText), fehler);
    // An empty table copies nothing and its fields are never looked up, so a table with no records
    // passes even without the expected fields.
    if (!cursor || cursor->RecordCount() <= 0)
        return Erfolg;

    Felder f(*cursor);
    // The readers capture field pointers that may be null, so werte must not be called before
    // f.ok() confirms every field was found.
    const ZeilenWerte werte = felder(f);
    if (!f.ok())
        return ende(LesenFehler, QLatin1String(kFehlerText), f.grund());

    const QString ziel = QLatin1String(tabelle);
    // A do loop: the cursor's current record is read before the first NextRecord, and the
    // RecordCount check above ensures there is at least one record.
    do {
        if (!db.insert(ziel, spalten, werte()))
            return ende(SchreibenFehler, QLatin1String(kFehlerText), FehlerGrund::Text(db));
        // Runs after every inserted row, including the last.
        zwischenSchritt();
    } while (cursor->NextRecord());
    return Erfolg;
}

int App::WandleTabelleVoreinstellung(Database &db, VDataBase &vdb)
{
    const QStringList spalten{QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")};
    return WandleTabelle(db, vdb, "Voreinstellung", spalten, [](Felder &f) -> ZeilenWerte {
        const auto feld = f.text("Feld");
        // The old table's Index, a long, becomes the Nummer column.
        const auto index = f.lang("Index");
        const auto wert = f.text("Wert");
        return [=] {
            return QVariantList{DecodeVDB(feld->Value()), int(index->Value()), DecodeVDB(wert->Value())};
        };
    });
}

int App::WandleTabelleKategorien(Database &db, VDataBase &vdb)
{
    const QStringList spalten{QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"),
                              QStringLiteral("Ebene"), QStringLiteral("Wert")};
    return WandleTabelle(db, vdb, "Kategorien", spalten, [](Felder &f) -> ZeilenWerte {
        const auto id = f.text("ID");
        // The old Index and MotherIndex texts fill Nummer and MotherNummer, and Level becomes
        // Ebene.
        const auto index = f.text("Index");
        const auto mother = f.text("MotherIndex");
        const auto level = f.kurz("Level");
        const auto wert = f.text("Wert");
        return [=] {
            return QVariantList{DecodeVDB(id->Value()), DecodeVDB(index->Value()), DecodeVDB(mother->Value()),
                                int(level->Value()), DecodeVDB(wert->Value())};
        };
    });
}

int App::WandleTabelleProjekte(Database &db, VDataBase &vdb)
{
    const QStringList spalten{
        QStringLiteral("ID"),         QStringLiteral("Art"),        QStringLiteral("Erstellt"),
        QStringLiteral("Dokumentiert"), QStringLiteral("Getestet"),  QStringLiteral("Implementiert"),
        QStringLiteral("Kategorie1"), QStringLiteral("Kategorie2"), QStringLiteral("Kategorie3"),
        QStringLiteral("Kategorie4"), QStringLiteral("Kategorie5"), QStringLiteral("Textfeld"),
        QStringLiteral("Titel")};
    return WandleTabelle(db, vdb, "Projekte", spalten, [&db](Felder &f) -> ZeilenWerte {
        const auto id = f.text("ID");
        const auto art = f.kurz("Art");
        const auto dokumentiert = f.datum("Dokumentiert");
        const auto getestet = f.datum("Getestet");
        const auto implementiert = f.datum("Implementiert");
        std::array<const VStringField *, 5> kategorie;
        for (int i = 0; i < 5; ++i)
            kategorie[std::size_t(i)] = f.text(QByteArrayLiteral("Kategorie").append(char('1' + i)).constData());
        // The old Text field fills the Textfeld column.
        const auto text = f.text("Text");
        const auto titel = f.text("Titel");

        // The stage dates take the time of day of the conversion.
        const QTime jetzt = Clock::now().time();
        // db is captured by reference; the reader runs only inside WandleTabelle, while db is
        // alive.
        return [=, &db] {
            auto stufe = [&](const VDateField *d) {
                return db.dateValue(KorrigiereDatum(d->Year(), d->Month(), d->Day(), jetzt));
            };
            const QString itemId = DecodeVDB(id->Value());
            // Erstellt has no old field; it is the ID read as seconds since 1904, or the empty
            // date when the ID is no number. The values follow the order of spalten: ID, Art,
            // Erstellt, Dokumentiert, Getestet, Implementiert, the five categories, Textfeld and
            // Titel.
            QVariantList werte{itemId, int(art->Value()), db.dateValue(ID2Date(itemId)),
                               stufe(dokumentiert), stufe(getestet), stufe(implementiert)};
            for (const VStringField *k : kategorie)
                werte << DecodeVDB(k->Value());
            werte << DecodeVDB(text->Value()) << DecodeVDB(titel->Value());
            return werte;
        };
    });
}

// --- the schema-2 file -----------------------------------------------------

bool App::DBAnlegen(const QString &path, QString *error)
{
    // Only ever a new file: nothing that exists is deleted or changed.
    if (path.isEmpty() || pathExists(path)) {
        if (error)
            *error = QStringLiteral("A file exists at %1.").arg(path);
        return false;
    }
    QString text, code;
    // The reason text and code from createLocal become the error together with the path.
    std::unique_ptr<Database> db = Database::createLocal(path, &text, &code);
    if (!db) {
        if (error)
            *error = FehlerGrund::Text(Database::Engine::SQLite, code, text, path);
        return false;
    }
    // Rolls back and closes before removing the file, so the half-made file and its journal both
    // go and nothing is left at path.
    auto fail = [&]() {
        if (error)
            *error = FehlerGrund::Text(*db);
        db->rollback();
        db->close();
        db.reset();
        removeDatabaseFile(path);
        return false;
    };
    // The statements run in the order of kSchema, each index after its table.
    for (const char *statement : kSchema) {
        if (!db->exec(QLatin1String(statement)))
            return fail();
    }
    // The version rows are written in the same transaction as the schema, so a failed commit
    // leaves no file behind.
    if (!SetDBSchema(*db) || !SetDBVersion(*db) || !db->commit())
        return fail();
    // The file is closed here; konvertiere reopens it with openLocal.
    db->close();
    return true;
}

bool App::SetDBSchema(Database &db)
{
    // Deleting first keeps a single Schema row with Nummer 1 on a database that already has one;
    // the value is stored as the text "2".
    return db.exec(QStringLiteral("Delete from Voreinstellung where Feld = 'Schema' and Nummer = 1"))
        && db.insert(QStringLiteral("Voreinstellung"),
                     {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                     {QStringLiteral("Schema"), 1, QString::number(2)});
}

bool App::SetDBVersion(Database &db)
{
    // Same pattern as SetDBSchema, storing "1.2" as the Version row.
    return db.exec(QStringLiteral("Delete from Voreinstellung where Feld = 'Version' and Nummer = 1"))
        && db.insert(QStringLiteral("Voreinstellung"),
                     {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                     {QStringLiteral("Version"), 1, QStringLiteral("1.2")});
}

// --- values ----------------------------------------------------------------

QString App::GetRealDBItem(const QString &path)
{
    // Example: "/a/Data.VDB" gives "/a/Data.rsd", while "/a/Data.db" gives "/a/Data.db.rsd".
    if (path.right(4).compare(QLatin1String(".vdb"), Qt::CaseInsensitive) == 0)
        return path.left(path.size() - 4) + QStringLiteral(".rsd");
    return path + QStringLiteral(".rsd");
}

QByteArray App::TextEncode(const QString &text)
{
    return text.toUtf8();
}

QString App::ErsetzeText(const QString &text)
{
    QString result = text;
    // Replaces every occurrence, not only the first.
    return result.replace(QLatin1String("^P"), QLatin1String("Mac-Vosket"));
}

QString App::DecodeVDB(const QByteArray &bytes)
{
    // An empty text is stored as an empty text, never as NULL.
    if (bytes.isEmpty())
        return QString(QLatin1String(""));
    // A single-byte encoding: one stateless decoder serves every call.
    static QStringDecoder decoder("macintosh", QStringConverter::Flag::Stateless);
    // Checked on every call, because the static decoder is built once and is invalid where Qt
    // lacks the codec; the throw reaches Run's catch.
    if (!decoder.isValid())
        throw std::runtime_error("the Mac Roman text converter is not available");
    return decoder.decode(bytes);
}

QDateTime App::ID2Date(const QString &id)
{
    bool ok = false;
    // Surrounding spaces are allowed. An empty text, any other character, or a value beyond qint64
    // fails the parse.
    const qint64 seconds = id.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return DBWerte::emptyDate();
    const QDateTime date = Clock::fromSeconds1904(seconds);
    // An invalid result from the clock also becomes the empty date.
    return date.isValid() ? date : DBWerte::emptyDate();
}

QDateTime App::KorrigiereDatum(int year, int month, int day)
{
    // Uses the current time of day on each call, unlike the four-argument form, which lets callers
    // share one time.
    return KorrigiereDatum(year, month, day, Clock::now().time());
}

QDateTime App::KorrigiereDatum(int year, int month, int day, const QTime &jetzt)
{
    // Every year up to 1715 gives 1 January 1715 at the time of day; this includes the 0 a date
    // field reads when its record holds no value.
    if (year <= 1715)
        return Clock::naive(QDate(1715, 1, 1), jetzt);
    // Month and day roll over into the neighbouring months and years.
    const QDate date = QDate(year, 1, 1).addMonths(month - 1).addDays(qint64(day) - 1);
    // Example: 2001, 13, 32 gives 2001-01-01 plus 12 months, which is 2002-01-01, plus 31 days,
    // which is 2002-02-01. Month 0 with day 0 gives 2000-11-30.
    return Clock::naive(date, jetzt);
}
