/*
 * Turns a database failure into words for the user. Klasse reads the engine's code: a PostgreSQL
 * SQLSTATE goes through Server, and a SQLite code that parses as an integer goes through Lokal,
 * which also checks whether the local file's folder can be written. Satz turns the resulting Art
 * into one sentence, and Text, VerlustText and Meldung build on it. AusfallVon narrows the kinds
 * the user can act on to an Ausfall, reconnecting once where needed, and EintragText or
 * AusfallText take that Ausfall's message from kAusfallTexte and fill in ^1. VerbindungsText and
 * DateiText cover a refused server login and a failed system file call.
 */
#include "FehlerGrund.h"

#include "DBAktualisieren.h"
#include "util/StringUtils.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace FehlerGrund {

namespace {

// SQLite's result codes (the low byte of an extended code).
enum : int {
    // Lokal compares these with the low byte of a code (code & 0xff). kReadonlyDirectory is the
    // only full extended code compared whole: 8 | (6 << 8) = 1544.
    kBusy = 5,
    kLocked = 6,
    kReadonly = 8,
    kIoErr = 10,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kNotADb = 26,
    kReadonlyDirectory = kReadonly | (6 << 8),
};

// The SQLSTATEs Database gives a broken server connection (see
// Database::connectionLost).
const QLatin1String kVerbindungWeg("08006");
// Server compares both before VerbindungVerloren, whose class-08 prefix test would match them too,
// so each keeps its own Art.
const QLatin1String kVerbindungUngewiss("08007");

// Whether this user may make files in the folder of the local file.
bool OrdnerBeschreibbar(const QString &path)
{
    // An empty path (a server database, or no path known) counts as writable, so it never leads to
    // OrdnerNurLesen.
    return path.isEmpty() || !DBAktualisieren::OrdnerSchreibgeschuetzt(path);
}

// The engine's text without what Qt's driver adds ("... Unable to fetch
// row"), as a sentence.
QString EigenerText(const QString &text)
{
    // Static, so the pattern is compiled once. It removes one of these phrases only at the very
    // end of the text, together with any whitespace before it.
    static const QRegularExpression qtZusatz(
        QStringLiteral("\\s*(Unable to (fetch row|execute statement|execute multiple statements|begin "
                       "transaction|commit transaction|rollback transaction|bind value|prepare statement))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Example: "database is locked   Unable to fetch row" becomes "database is locked", then
    // "Database is locked.". A text that was only the phrase comes back empty, and Meldung then
    // shows the first line alone.
    QString t = text.simplified();
    t.remove(qtZusatz);
    if (t.isEmpty())
        return QString();
    t[0] = t.at(0).toUpper();
    if (!t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    return t;
}

Art Lokal(int code, const QString &path)
{
    // The folder test comes before the switch. A read-only code (low byte 8) blames the folder
    // when the full code is 1544 or the folder cannot be written; only otherwise is the file
    // itself read-only.
    if (code == kReadonlyDirectory || ((code & 0xff) == kReadonly && !OrdnerBeschreibbar(path)))
        return Art::OrdnerNurLesen;
    // Extended codes fall to their primary code here: 5 | (2 << 8) = 517 has low byte 5 and counts
    // as Gesperrt.
    switch (code & 0xff) {
    case kFull:
        return Art::PlatteVoll;
    case kReadonly:
        return Art::NurLesen;
    case kBusy:
    case kLocked:
        return Art::Gesperrt;
    case kIoErr:
        return Art::IoFehler;
    case kCorrupt:
    case kNotADb:
        return Art::Beschaedigt;
    case kCantOpen:
        // A file that cannot be opened in a folder this user cannot write is reported as the
        // folder's fault.
        return OrdnerBeschreibbar(path) ? Art::NichtGeoeffnet : Art::OrdnerNurLesen;
    default:
        return Art::Sonstiger;
    }
}

// The SQLSTATEs of a broken connection: a connection exception (class 08)
// or the server ending the session (admin_shutdown, crash_shutdown,
// cannot_connect_now).
bool VerbindungVerloren(const QString &code)
{
    // Any class-08 code counts, plus these three codes of class 57.
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
           || code == QLatin1String("57P03");
}

Art Server(const QString &code)
{
    // Order matters: exact codes are tested before the prefixes that would also match them (08
    // here, 53 below).
    if (code == kVerbindungWeg)
        return Art::VerbindungWeg;
    if (code == kVerbindungUngewiss)
        return Art::VerbindungUngewiss;
    if (VerbindungVerloren(code))
        return Art::VerbindungVerloren;
    if (code == QLatin1String("53100"))
        return Art::ServerPlatteVoll;
    if (code.startsWith(QLatin1String("53")))
        return Art::ServerRessourcen;
    if (code == QLatin1String("25006"))
        return Art::ServerNurLesen;
    // lock_not_available (the lock time-out), deadlock_detected.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01"))
        return Art::Gesperrt;
    // Both map to Belegt. On the server its sentence equals Gesperrt's, but AusfallVon does not
    // turn Belegt into an Ausfall.
    if (code == QLatin1String("40001") || code == QLatin1String("55006"))
        return Art::Belegt;
    if (code == QLatin1String("57014"))
        return Art::Zeitueberschreitung;
    if (code == QLatin1String("42501"))
        return Art::KeinRecht;
    return Art::Sonstiger;
}

// The sentence for a failure of that kind; text: the engine's own.
QString Satz(Art art, Database::Engine engine, const QString &text)
{
    // Every kind with its own sentence returns it at once; only Sonstiger breaks out to the
    // engine's text. Gesperrt blames another program for a local file and another user on a
    // server.
    switch (art) {
    case Art::Keiner:
        return QString();
    case Art::Gesperrt:
        if (engine == Database::Engine::SQLite)
            return QStringLiteral("Another program is using the database file.");
        return QStringLiteral("Another user is working on the same data.");
    case Art::Belegt:
        return QStringLiteral("Another user is working on the same data.");
    case Art::VerbindungWeg:
    case Art::VerbindungUngewiss:
    case Art::VerbindungVerloren:
        return QStringLiteral("The connection to the database server was lost.");
    case Art::PlatteVoll:
        return QStringLiteral("The disk that holds the database is full.");
    case Art::OrdnerNurLesen:
        return QStringLiteral("The folder that holds the database cannot be written: the database needs to "
                              "create its journal file beside the database file.");
    case Art::NurLesen:
        return QStringLiteral("The database file is read-only.");
    case Art::IoFehler:
        return QStringLiteral("The database file could not be read or written (disk I/O error).");
    case Art::Beschaedigt:
        return QStringLiteral("The database file is damaged.");
    case Art::NichtGeoeffnet:
        return QStringLiteral("The database file could not be opened.");
    case Art::ServerPlatteVoll:
        return QStringLiteral("The disk of the database server is full.");
    case Art::ServerRessourcen:
        return QStringLiteral("The database server has run out of resources.");
    case Art::ServerNurLesen:
        return QStringLiteral("The database server accepts no changes (read-only).");
    case Art::Zeitueberschreitung:
        return QStringLiteral("The database server did not answer in time.");
    case Art::KeinRecht:
        return QStringLiteral("You may not change this database on the server.");
    case Art::Sonstiger:
        break;
    }
    // Reached only for Sonstiger. An empty engine text, or one holding only the driver's phrase,
    // gives an empty reason.
    return EigenerText(text);
}

// The messages of each failure the user can act on: for the edit window's
// item (^1 names the window's button that stores it), and for any other
// change (^1 names it).
struct AusfallTexte
{
    Ausfall ausfall;
    const char *eintrag;
    const char *aenderung;
};

// One entry per Ausfall except Keiner, so TexteVon returns null and no message comes for Keiner.
// The texts are read with QString::fromLatin1, so they must stay within Latin-1; ^1 receives the
// caller's button or change name.
const AusfallTexte kAusfallTexte[] = {
    {Ausfall::Gesperrt,
     "Another user is working on the same data right now, so the item could not be stored: it waited a few "
     "seconds for the other user and was then given up. Nothing of it was written.\n\nYour entries are kept in "
     "this window. Please try again in a moment.",
     "Another user is working on the same data right now, so ^1 could not be done: it waited a few seconds for "
     "the other user and was then given up. Nothing of it was written.\n\nPlease try again in a moment."},
    {Ausfall::ServerWeg,
     "The server cannot be reached: the connection to the database server was lost and could not be made again, "
     "so the item was not stored.\n\nYour entries are kept in this window. Please try again later: ^1 stores "
     "them once the server is running again.",
     "The server cannot be reached: the connection to the database server was lost and could not be made again, "
     "so ^1 could not be done. Nothing of it was written.\n\nPlease try again later, when the server is running "
     "again."},
    {Ausfall::Unterbrochen,
     "The connection to the database server was lost while the item was being stored, so it was not stored. The "
     "connection has been made again.\n\nYour entries are kept in this window: press ^1 to store them.",
     "The connection to the database server was lost while ^1 was being done, so nothing of it was written. The "
     "connection has been made again.\n\nPlease try again."},
    {Ausfall::Ungewiss,
     "The connection to the database server was lost while the item was being stored, so it cannot be told "
     "whether it was stored.\n\nYour entries are kept in this window. Please check the item in the list once "
     "the server can be reached again.",
     "The connection to the database server was lost while ^1 was being stored, so it cannot be told whether it "
     "was stored.\n\nPlease check the data once the server can be reached again."},
};

const AusfallTexte *TexteVon(Ausfall ausfall)
{
    // Linear search over the static table; the returned pointer points into the table itself.
    for (const AusfallTexte &t : kAusfallTexte) {
        if (t.ausfall == ausfall)
            return &t;
    }
    return nullptr;
}

} // namespace

Art Klasse(Database::Engine engine, const QString &code, const QString &text, const QString &path)
{
    Q_UNUSED(text) // the engines translate their texts: only the code counts
    if (engine == Database::Engine::PostgreSQL)
        return Server(code);
    // For any other engine the code is SQLite's number as text. An empty or non-numeric code gives
    // Sonstiger, so the engine's own text is shown.
    bool zahl = false;
    const int n = code.toInt(&zahl);
    return zahl ? Lokal(n, path) : Art::Sonstiger;
}

Art Klasse(const Database &db)
{
    // No error reported gives Keiner, which Satz turns into an empty text.
    if (!db.error())
        return Art::Keiner;
    // Qt's driver gives no SQLSTATE where libpq got no answer from the
    // server: the connection's state tells whether it broke.
    if (db.isServer() && db.errorCode().isEmpty() && db.isDisconnected())
        return Art::VerbindungVerloren;
    // db.path() lets Lokal test the file's folder; Server ignores the path.
    return Klasse(db.engine(), db.errorCode(), db.errorText(), db.path());
}

QString Text(Database::Engine engine, const QString &code, const QString &text, const QString &path)
{
    // Classifies first, then words it. The engine's text is used only when the kind is Sonstiger.
    return Satz(Klasse(engine, code, text, path), engine, text);
}

QString Text(const Database &db)
{
    return Satz(Klasse(db), db.engine(), db.errorText());
}

QString VerlustText(const Database &db)
{
    // Reads the code and text db kept apart for the lost writes, not its last error.
    return Text(db.engine(), db.lossErrorCode(), db.lossErrorText(), db.path());
}

QString Meldung(const QString &ersteZeile, const Database &db)
{
    return Meldung(ersteZeile, Text(db));
}

QString Meldung(const QString &ersteZeile, const QString &grund)
{
    // Example: ersteZeile "Could not save." and a non-empty reason give "Could not save.", a blank
    // line, then the reason.
    return grund.isEmpty() ? ersteZeile : ersteZeile + QStringLiteral("\n\n") + grund;
}

QString VerbindungsText(const ServerPruefung::Befund &befund, const QString &text)
{
    using ServerPruefung::Ergebnis;
    // Known findings give fixed sentences. Verbunden, Sonstiges and an Abgewiesen code without a
    // sentence of its own fall through to the driver's text below.
    switch (befund.ergebnis) {
    case Ergebnis::PasswortFehlt:
        return QStringLiteral("The server needs a password.");
    case Ergebnis::HostUnbekannt:
        return QStringLiteral("The host name cannot be found.");
    case Ergebnis::KeinServer:
        return QStringLiteral("No database server answers at that host and port.");
    case Ergebnis::Abgewiesen: {
        // invalid_password, invalid_authorization_specification (also a
        // user the server does not know, or one its access rules refuse).
        const QString &code = befund.code;
        if (code == QLatin1String("28P01") || code == QLatin1String("28000"))
            return QStringLiteral("The server refused the user name or the password.");
        if (code == QLatin1String("3D000"))
            return QStringLiteral("The server has no database of that name.");
        // Tested before Server, which would count 57P03 as a lost connection; at login it gets a
        // sentence of its own.
        if (code == QLatin1String("57P03"))
            return QStringLiteral("The database server does not take connections at the moment (it is starting "
                                  "or stopping).");
        // Tested before Server, whose KeinRecht sentence speaks of changing the database; here the
        // user may not use it at all.
        if (code == QLatin1String("42501"))
            return QStringLiteral("The server does not let this user use the database.");
        const Art art = Server(code);
        // A lost connection or an unknown code adds nothing at login, so both fall through to the
        // driver's text.
        if (art != Art::Sonstiger && art != Art::VerbindungVerloren)
            return Satz(art, Database::Engine::PostgreSQL, text);
        break;
    }
    case Ergebnis::Verbunden:
    case Ergebnis::Sonstiges:
        break;
    }
    // The driver's words, without what Qt's driver puts before them.
    QString t = text.simplified();
    // Only this prefix is removed. The rest is simplified again so that no leading space stays,
    // and an empty result gives an empty text.
    t.remove(QStringLiteral("QPSQL: Unable to connect"));
    t = t.simplified();
    if (t.isEmpty())
        return QString();
    if (!t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    return QStringLiteral("The server answered: ") + t;
}

QString DateiText(int fehlerNummer)
{
    switch (fehlerNummer) {
    // A used-up quota is worded like a full disk.
    case ENOSPC:
    case EDQUOT:
        return Satz(Art::PlatteVoll, Database::Engine::SQLite, QString());
    case EACCES:
    case EPERM:
    case EROFS:
        // Deliberately not Satz's OrdnerNurLesen sentence, which speaks of the journal file.
        return QStringLiteral("The folder that holds the database cannot be written.");
    default:
        break;
    }
    // Any other number gives the system's message from strerror, decoded from the local 8-bit
    // encoding, then capitalised and ended with a full stop by EigenerText.
    return EigenerText(QString::fromLocal8Bit(std::strerror(fehlerNummer)));
}

QString Name(Database::Change aenderung)
{
    switch (aenderung) {
    case Database::Change::Categories:
        return QStringLiteral("category names");
    case Database::Change::DeletedCategories:
        return QStringLiteral("deleted categories");
    case Database::Change::Creators:
        return QStringLiteral("creator names");
    case Database::Change::Settings:
        return QStringLiteral("settings");
    case Database::Change::Documents:
        return QStringLiteral("documents");
    case Database::Change::DeletedDocuments:
        return QStringLiteral("deleted documents");
    case Database::Change::Items:
        return QStringLiteral("items");
    case Database::Change::DeletedItems:
        return QStringLiteral("deleted items");
    // Bookkeeping and Other share the fallback name.
    case Database::Change::Bookkeeping:
    case Database::Change::Other:
        break;
    }
    return QStringLiteral("other changes");
}

QString Namen(const QList<Database::Change> &aenderungen)
{
    QStringList namen;
    for (Database::Change a : aenderungen) {
        const QString n = Name(a);
        // Duplicates are dropped and first order is kept: [Categories, Other, Bookkeeping,
        // Settings] gives "category names, other changes and settings".
        if (!namen.contains(n))
            namen << n;
    }
    // An empty list gives an empty string through value(0), and a single name is returned alone.
    if (namen.size() <= 1)
        return namen.value(0);
    const QString letzter = namen.takeLast();
    return namen.join(QStringLiteral(", ")) + QStringLiteral(" and ") + letzter;
}

Ausfall AusfallVon(Database &db)
{
    // Only Gesperrt, VerbindungUngewiss and VerbindungWeg become an Ausfall. Belegt,
    // VerbindungVerloren and every other kind give Keiner, which leaves the caller's own message.
    switch (Klasse(db)) {
    case Art::Gesperrt:
        return Ausfall::Gesperrt;
    case Art::VerbindungUngewiss:
        return Ausfall::Ungewiss;
    case Art::VerbindungWeg:
        // At most one reconnect per broken connection, since reconnectTried stops a second
        // attempt; this call is why db is non-const. The state afterwards decides: still
        // disconnected is ServerWeg, connected again is Unterbrochen.
        if (db.isDisconnected() && !db.reconnectTried())
            db.reconnect();
        return db.isDisconnected() ? Ausfall::ServerWeg : Ausfall::Unterbrochen;
    default:
        return Ausfall::Keiner;
    }
}

QString EintragText(Ausfall ausfall, const QString &knopf)
{
    const AusfallTexte *t = TexteVon(ausfall);
    // Keiner has no table entry and so gives an empty text; otherwise ^1 is filled with knopf.
    return t ? StringUtils::ErsetzeText(QString::fromLatin1(t->eintrag), knopf) : QString();
}

QString AusfallText(Ausfall ausfall, const QString &was)
{
    const AusfallTexte *t = TexteVon(ausfall);
    return t ? StringUtils::ErsetzeText(QString::fromLatin1(t->aenderung), was) : QString();
}

QString Meldung(Database &db, const QString &ersteZeile, const QString &was)
{
    const QString ausfall = AusfallText(AusfallVon(db), was);
    // An Ausfall message replaces ersteZeile entirely; otherwise the first line and db's reason
    // are shown. Example: Gesperrt with was "the delete" gives the table's text with "the delete"
    // in place of ^1.
    return ausfall.isEmpty() ? Meldung(ersteZeile, db) : ausfall;
}

} // namespace FehlerGrund
