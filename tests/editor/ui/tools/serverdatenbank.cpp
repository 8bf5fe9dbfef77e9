// Makes a database on a PostgreSQL server ready for a driven check, as
// File > Server database > New... does (tables, default categories, ID
// counter, schema row), and writes the preference file that makes the
// program open it at its start (the password is not kept there: the check
// gives it in libpq's password file).
//
//   serverdatenbank <preference file> <host> <port> <database> <user> <password>
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/SichereDatei.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication programm(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: serverdatenbank <preference file> <host> <port> <database> <user> <password>\n");
        return 2;
    }
    const auto arg = [argv](int i) { return QString::fromLocal8Bit(argv[i]); };
    ServerParams p;
    p.host = arg(2);
    p.port = arg(3).toInt();
    p.name = arg(4);
    p.user = arg(5);
    p.password = arg(6);
    QString fehler;
    std::unique_ptr<Database> db = Database::connectServer(p, &fehler);
    if (!db) {
        std::fprintf(stderr, "serverdatenbank: no connection: %s\n", qPrintable(fehler));
        return 1;
    }
    if (!DBAnlegen::MitDatenbank(*db)) {
        std::fprintf(stderr, "serverdatenbank: the database could not be made: %s\n", qPrintable(db->errorText()));
        return 1;
    }
    db->close();

    GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
    GlobaleDaten::DatenbankName = p.name;
    GlobaleDaten::DatenbankHost = p.host;
    GlobaleDaten::DatenbankPort = p.port;
    GlobaleDaten::DatenbankUserName = p.user;
    if (!SichereDatei::Schreibe(arg(1), Voreinstellungen::PrefDateiInhalt(), &fehler)) {
        std::fprintf(stderr, "serverdatenbank: the preference file could not be written: %s\n", qPrintable(fehler));
        return 1;
    }
    return 0;
}
