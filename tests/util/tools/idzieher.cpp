// Draws unique IDs as one running program would, for the test that runs
// several of them at once against one server database.
//
//   idzieher <count> <in a unit of work: 0 or 1>
//
// Connects to the server database the test passes on through the
// environment (TestDb::serverParams), prints "ready", waits for a line "go",
// then draws <count> IDs and prints one per line. With 1 each ID is drawn
// inside a unit of work that has already written table Voreinstellung, as a
// window that stores several rows does; for the first one it prints
// "waiting" once its unit of work has written and waits for a line "go"
// again, so that all programs are at that point together.
// Exit status 0, or 1 when it could not connect.
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "support/TestDb.h"
#include "util/Hilfsroutinen.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication anwendung(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 3)
        return 2;

    bool ok = false;
    QString fehler;
    const ServerParams p = TestDb::serverParams(&ok, &fehler);
    if (ok)
        GlobaleDaten::Datenbank = Database::connectServer(p, &fehler);
    if (!GlobaleDaten::Datenbank) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    GlobaleDaten::DatenbankTyp = DatenbankArt::Server;
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    Hilfsroutinen::LadeUniqueID();

    std::printf("ready\n");
    std::fflush(stdout);
    std::string zeile;
    std::getline(std::cin, zeile);

    const int anzahl = a.at(1).toInt();
    const bool inArbeit = a.at(2) == QLatin1String("1");
    Database &db = *GlobaleDaten::Datenbank;
    for (int i = 0; i < anzahl; ++i) {
        if (!inArbeit) {
            std::printf("%s\n", qPrintable(Hilfsroutinen::GetUniqueID()));
            continue;
        }
        Database::Work arbeit(db);
        db.exec(QStringLiteral("update Voreinstellung set Wert = Wert where Feld = ?"), {QStringLiteral("Probe")});
        if (i == 0) {
            std::printf("waiting\n");
            std::fflush(stdout);
            std::getline(std::cin, zeile);
        }
        const QString id = Hilfsroutinen::GetUniqueID();
        if (!arbeit.commit())
            std::fprintf(stderr, "%s\n", qPrintable(db.errorText()));
        std::printf("%s\n", qPrintable(id));
    }
    std::fflush(stdout);
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    return 0;
}
