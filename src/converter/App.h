#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class Database;
class VDataBase;

// Umtrax X: converts one version-1 database (".vdb") into a new database file
// of schema 2 beside it, which Mac-Vosket opens and brings up to date.
//
// One Run is one conversion. Its answer is an exit status and at most one
// line of text (Ausgabe): the new file's absolute path on success, else a
// message. The work goes into a temporary file in the target's folder that
// is renamed to the target only when every step succeeded; any failure
// removes it, and a file that already has the target's name is never
// touched. Temporary files that a run killed half-way left beside the
// target are removed by the next run (when older than it and no process
// holds them). A path holding a line break is refused (AnlegenFehler)
// before anything is written, as the answer could not tell it back.
class App
{
public:
    // The exit statuses. The process reports the low eight bits, so
    // ZielExistiert reaches the caller as 252.
    enum Status {
        Erfolg = 0,
        KeineDatei = 1,           // the argument names no file
        EngineFehler = 2,         // the version-1 engine does not start
        NichtLesbar = 3,          // the version-1 file does not open (prints nothing)
        ZielExistiert = -4,       // a file with the target's name exists
        AnlegenFehler = 5,        // the new database cannot be created
        VerbindenFehler = 6,      // the new database does not connect
        LesenFehler = 7,          // a version-1 table is damaged or lacks a field
        SchreibenFehler = 8,      // a row or the final commit cannot be written
        AbschlussFehler = 9,      // the finished file cannot take the target's name
        UnerwarteterFehler = 10,  // anything else that went wrong
    };

    App();
    ~App();
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    // One conversion. arguments[0] is the program, arguments[1] the
    // version-1 file's path; further arguments are ignored. Never throws.
    int Run(const QStringList &arguments);
    // The text to print after Run, without its line end; empty when nothing
    // is to be printed.
    QString Ausgabe() const { return m_ausgabe; }

    // Called between two copied rows (for a progress display, or by a test).
    void SetZwischenSchritt(std::function<void()> schritt) { m_zwischenSchritt = std::move(schritt); }

    // The target path: a final ".vdb" (any letter case) becomes ".rsd",
    // any other name gets ".rsd" appended.
    static QString GetRealDBItem(const QString &path);
    // The bytes of a text as printed: UTF-8.
    static QByteArray TextEncode(const QString &text);
    // Fills the program name in for "^P".
    static QString ErsetzeText(const QString &text);
    // Mac Roman bytes as text.
    static QString DecodeVDB(const QByteArray &bytes);
    // The date and time of a count of 1904-scale seconds given as decimal
    // text; the empty date when the text is no such number.
    static QDateTime ID2Date(const QString &id);
    // A stage date: year 1715 or earlier is the empty date, any other date
    // is taken with month and day rolled into range; the time of day is now
    // (or the time given).
    static QDateTime KorrigiereDatum(int year, int month, int day);
    static QDateTime KorrigiereDatum(int year, int month, int day, const QTime &jetzt);

    // Creates the schema-2 database file (tables, indexes, version rows) at
    // a path where nothing exists yet. False, with nothing left behind and
    // the reason in *error (FehlerGrund), when the file cannot be created or
    // a statement fails.
    static bool DBAnlegen(const QString &path, QString *error = nullptr);
    static bool SetDBSchema(Database &db);
    static bool SetDBVersion(Database &db);

    static const char *const kFehlerText;   // the conversion failed
    static const char *const kExistiertText; // the target exists

private:
    int konvertiere(const QStringList &arguments);
    int wandleTabellen(Database &db, VDataBase &vdb);
    int WandleTabelleVoreinstellung(Database &db, VDataBase &vdb);
    int WandleTabelleKategorien(Database &db, VDataBase &vdb);
    int WandleTabelleProjekte(Database &db, VDataBase &vdb);
    class Felder;
    using ZeilenWerte = std::function<QVariantList()>;
    // Copies every record of a version-1 table into the table of the same
    // name. felder looks the fields up once and gives what reads the
    // current record's values, in the order of spalten.
    int WandleTabelle(Database &db, VDataBase &vdb, const char *tabelle, const QStringList &spalten,
                      const std::function<ZeilenWerte(Felder &)> &felder);
    int ende(int status, const QString &text = QString(), const QString &grund = QString());
    void aufraeumen();
    void zwischenSchritt();

    QString m_ausgabe;
    QString m_tempPfad; // the temporary file while it exists
    std::unique_ptr<Database> m_db;
    std::function<void()> m_zwischenSchritt;
};
