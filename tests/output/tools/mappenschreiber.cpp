// Writes a workbook as one running export would, for the test of exports
// that another program ends half-way or that run beside each other.
//
//   mappenschreiber <target> <rows>
//
// Starts the workbook (ExcelTabelle) for the target in the temporary folder
// the environment names, sets <rows> rows of three cells, prints "ready" and
// waits for a line "go"; then finishes the workbook and prints "written",
// or "failed: " and the reason. Exit status 0 when it was written.
#include "output/ExcelTabelle.h"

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
    ExcelTabelle t;
    bool ok = t.ErstelleExcelTabelle(a.at(1));
    for (int z = 0; ok && z < a.at(2).toInt(); ++z) {
        for (int s = 0; ok && s < 3; ++s)
            ok = t.SetzeExcelWert(z, s, QStringLiteral("row %1 cell %2").arg(z).arg(s));
    }
    if (!ok) {
        std::printf("failed: %s\n", qPrintable(t.Fehler()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string zeile;
    if (!std::getline(std::cin, zeile) || zeile != "go")
        return 2;
    if (!t.Schliesse()) {
        std::printf("failed: %s\n", qPrintable(t.Fehler()));
        return 1;
    }
    std::printf("written\n");
    return 0;
}
