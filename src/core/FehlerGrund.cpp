#include "FehlerGrund.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace FehlerGrund {

namespace {

// SQLite's result codes (the low byte of an extended code).
enum : int {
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

// Whether this user may make files in the folder of the local file.
bool OrdnerBeschreibbar(const QString &path)
{
    if (path.isEmpty())
        return true;
    const QString ordner = QFileInfo(path).absolutePath();
    // As the effective user, who makes the files.
    return ::faccessat(AT_FDCWD, QFile::encodeName(ordner).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The engine's text without what Qt's driver adds ("... Unable to fetch
// row"), as a sentence.
QString EigenerText(const QString &text)
{
    static const QRegularExpression qtZusatz(
        QStringLiteral("\\s*(Unable to (fetch row|execute statement|execute multiple statements|begin "
                       "transaction|commit transaction|rollback transaction|bind value|prepare statement))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = text.simplified();
    t.remove(qtZusatz);
    if (t.isEmpty())
        return QString();
    t[0] = t.at(0).toUpper();
    if (!t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    return t;
}

QString Lokal(int code, const QString &text, const QString &path)
{
    if (code == kReadonlyDirectory || ((code & 0xff) == kReadonly && !OrdnerBeschreibbar(path)))
        return QStringLiteral("The folder that holds the database cannot be written: the database needs to "
                              "create its journal file beside the database file.");
    switch (code & 0xff) {
    case kFull:
        return QStringLiteral("The disk that holds the database is full.");
    case kReadonly:
        return QStringLiteral("The database file is read-only.");
    case kBusy:
    case kLocked:
        return QStringLiteral("Another program is using the database file.");
    case kIoErr:
        return QStringLiteral("The database file could not be read or written (disk I/O error).");
    case kCorrupt:
    case kNotADb:
        return QStringLiteral("The database file is damaged.");
    case kCantOpen:
        return OrdnerBeschreibbar(path)
                   ? QStringLiteral("The database file could not be opened.")
                   : QStringLiteral("The folder that holds the database cannot be written: the database "
                                    "needs to create its journal file beside the database file.");
    default:
        return EigenerText(text);
    }
}

bool VerbindungVerloren(const QString &code, const QString &text)
{
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") || code == QLatin1String("57P02")
        || code == QLatin1String("57P03"))
        return true;
    if (!code.isEmpty())
        return false;
    for (const char *zeichen : {"server closed the connection", "no connection to the server",
                                "terminating connection", "could not receive data", "could not send data",
                                "connection to server", "The database is not open."}) {
        if (text.contains(QLatin1String(zeichen), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString Server(const QString &code, const QString &text)
{
    if (VerbindungVerloren(code, text))
        return QStringLiteral("The connection to the database server was lost.");
    if (code == QLatin1String("53100"))
        return QStringLiteral("The disk of the database server is full.");
    if (code.startsWith(QLatin1String("53")))
        return QStringLiteral("The database server has run out of resources.");
    if (code == QLatin1String("25006"))
        return QStringLiteral("The database server accepts no changes (read-only).");
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001")
        || code == QLatin1String("55006"))
        return QStringLiteral("Another user is working on the same data.");
    if (code == QLatin1String("57014"))
        return QStringLiteral("The database server did not answer in time.");
    if (code == QLatin1String("42501"))
        return QStringLiteral("You may not change this database on the server.");
    return EigenerText(text);
}

} // namespace

QString Text(Database::Engine engine, const QString &code, const QString &text, const QString &path)
{
    if (engine == Database::Engine::PostgreSQL)
        return Server(code, text);
    bool zahl = false;
    const int n = code.toInt(&zahl);
    if (!zahl)
        return text == QLatin1String("The database is not open.")
                   ? QStringLiteral("The database is not open.")
                   : EigenerText(text);
    return Lokal(n, text, path);
}

QString Text(const Database &db)
{
    if (!db.error())
        return QString();
    return Text(db.engine(), db.errorCode(), db.errorText(), db.path());
}

QString VerlustText(const Database &db)
{
    return Text(db.engine(), db.lossErrorCode(), db.lossErrorText(), db.path());
}

QString Meldung(const QString &ersteZeile, const Database &db)
{
    const QString grund = Text(db);
    return grund.isEmpty() ? ersteZeile : ersteZeile + QStringLiteral("\n\n") + grund;
}

QString Name(Database::Change aenderung)
{
    switch (aenderung) {
    case Database::Change::Categories:
        return QStringLiteral("category names");
    case Database::Change::Creators:
        return QStringLiteral("creator names");
    case Database::Change::Settings:
        return QStringLiteral("settings");
    case Database::Change::Documents:
        return QStringLiteral("documents");
    case Database::Change::Items:
        return QStringLiteral("items");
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
        if (!namen.contains(n))
            namen << n;
    }
    if (namen.size() <= 1)
        return namen.value(0);
    const QString letzter = namen.takeLast();
    return namen.join(QStringLiteral(", ")) + QStringLiteral(" and ") + letzter;
}

} // namespace FehlerGrund
