// Prints how long importing a 10,000-row text file takes (read, check and
// write into a local database file) beside a bare prepared insert of the
// same rows in one transaction, and their ratio.
//
//   bench_import [rows]
#include "core/DBSchema.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "import/ImportLeser.h"
#include "import/ImportPruefung.h"
#include "import/ImportSchreiber.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>

namespace {

QTextStream &aus()
{
    static QTextStream s(stdout);
    return s;
}

bool leere(Database &db)
{
    return db.exec(QStringLiteral("delete from Projekte")) && db.commit();
}

// Best of three runs, in milliseconds; the table is emptied before each.
double miss(Database &db, const std::function<bool()> &f)
{
    double beste = 1e12;
    for (int i = 0; i < 3; ++i) {
        if (!leere(db))
            return -1;
        QElapsedTimer t;
        t.start();
        if (!f())
            return -1;
        beste = std::min(beste, t.nsecsElapsed() / 1e6);
    }
    return beste;
}

// A file as the text export writes it: 13 cells joined by TAB, one row a
// line, a multi-line text quoted.
QByteArray datei(int zeilen)
{
    QByteArray b;
    for (int i = 0; i < zeilen; ++i) {
        const QStringList z = {QStringLiteral("A"), QStringLiteral("B"), QString(), QString(), QString(),
                               i % 2 ? QStringLiteral("Function") : QStringLiteral("Error"),
                               i % 3 ? QStringLiteral("Alice") : QString(),
                               QDate(2000, 1, 1).addDays(i / 5).toString(QStringLiteral("dd.MM.yyyy")),
                               i % 4 ? QString() : QDate(2000, 3, 1).addDays(i / 4).toString(QStringLiteral("dd.MM.yyyy")),
                               QString(), QString(),
                               QStringLiteral("Item number %1").arg(i),
                               i % 5 ? QStringLiteral("Some text of item %1").arg(i)
                                     : QStringLiteral("\"Line one of %1\nline two\"").arg(i)};
        b += z.join(QLatin1Char('\t')).toUtf8() + '\n';
    }
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication a(argc, argv);
    const int anzahl = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    QString fehler;
    GlobaleDaten::Datenbank = Database::createLocal(dir.filePath(QStringLiteral("Bench.rsd")), &fehler);
    if (!GlobaleDaten::Datenbank) {
        aus() << "cannot create the database: " << fehler << "\n";
        return 1;
    }
    Database &db = *GlobaleDaten::Datenbank;
    for (const QString &s : DBSchema::Anweisungen(db.engine()))
        db.exec(s);
    GlobaleDaten::VorEin = std::make_unique<Voreinstellungen>(false);
    GlobaleDaten::VorEin->SetDatumFormat(0);
    GlobaleDaten::VorEin->SetErstellerText(3, QStringLiteral("Alice"));
    db.insert(QStringLiteral("Kategorien"),
              {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"), QStringLiteral("Ebene"),
               QStringLiteral("Wert")},
              {QStringLiteral("1"), QStringLiteral("n-a"), QStringLiteral("Top"), 1, QStringLiteral("A")});
    db.insert(QStringLiteral("Kategorien"),
              {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("MotherNummer"), QStringLiteral("Ebene"),
               QStringLiteral("Wert")},
              {QStringLiteral("2"), QStringLiteral("n-b"), QStringLiteral("n-a"), 2, QStringLiteral("B")});
    if (!db.commit())
        return 1;

    const QString pfad = dir.filePath(QStringLiteral("Import.txt"));
    {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(datei(anzahl)) < 0)
            return 1;
    }

    // The whole import: read the file, map the 13 columns, check, write.
    QVector<QStringList> zeilen;
    const double import = miss(db, [&] {
        const ImportLeser::Ergebnis e = ImportLeser::LeseDatei(pfad, QStringLiteral("\t"));
        zeilen.clear();
        zeilen.reserve(e.zeilen.size());
        for (const ImportLeser::Zeile &z : e.zeilen)
            zeilen << z.zellen.mid(0, 13);
        const ProjektListe::ErstellerNamen ersteller = ProjektListe::LeseErstellerNamen();
        if (!e.ok || !ImportPruefung::Teste(zeilen, ersteller).ok)
            return false;
        return ImportSchreiber::Importiere(db, zeilen, ersteller).fehlgeschlagen == 0;
    });

    // The same rows' values, computed beforehand, through one prepared insert.
    QVector<QVariantList> werte;
    {
        ImportSchreiber::Kontext kontext;
        kontext.ersteller = ProjektListe::LeseErstellerNamen();
        kontext.jetzt = QDateTime::currentDateTime();
        for (int i = 0; i < zeilen.size(); ++i)
            werte << ImportSchreiber::Werte(db, QString::number(1000000000 + i), zeilen.at(i), kontext);
    }
    // Werte() gives the values in the order of DBSchema::ProjekteSpalten().
    const QStringList spalten = DBSchema::ProjekteSpalten();
    QStringList marken;
    for (int i = 0; i < spalten.size(); ++i)
        marken << QStringLiteral("?");
    const QString einfuegen = QStringLiteral("insert into Projekte (%1) values (%2)")
                                  .arg(spalten.join(QLatin1Char(',')), marken.join(QLatin1Char(',')));
    const double bar = miss(db, [&] {
        QSqlQuery q(db.connection());
        if (!q.exec(QStringLiteral("BEGIN")) || !q.prepare(einfuegen))
            return false;
        for (const QVariantList &w : werte) {
            for (int i = 0; i < w.size(); ++i)
                q.bindValue(i, w.at(i));
            if (!q.exec())
                return false;
        }
        return q.exec(QStringLiteral("COMMIT"));
    });
    if (import < 0 || bar < 0) {
        aus() << "a run failed\n";
        return 1;
    }
    aus() << "rows: " << anzahl << "\n";
    aus() << "import (read, check, write): " << QString::number(import, 'f', 1) << " ms\n";
    aus() << "bare prepared insert, one transaction: " << QString::number(bar, 'f', 1) << " ms\n";
    aus() << "ratio: " << QString::number(import / bar, 'f', 2) << "\n";
    GlobaleDaten::VorEin.reset();
    GlobaleDaten::Datenbank.reset();
    return 0;
}
