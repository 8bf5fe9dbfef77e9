// One export of the program's windows under a file-size limit, for
// tst_dateigrenze:
//
//   exportgrenze <kind> <target file> <limit in bytes>
//
// kind: text, xml, html, workbook, pdf (the main window's list), chart,
// chartpdf (the "Created" chart window). The program's own application
// object is made first, as mac-vosket's main makes it; nothing here touches
// the signal the system sends for a write beyond the limit. The limit holds
// from the export command on. Every message the program showed goes to
// standard output, each followed by a line "--", and then the line "alive";
// the exit status is 0. A program ended by the signal prints neither.
#include "projectlist/ui/FensterTest.h"

#include "core/ui/Anbindung.h"
#include "core/ui/Menue.h"
#include "graphs/ui/ErstelltGraph.h"

#include <QComboBox>
#include <QDialog>
#include <QPushButton>

#include <sys/resource.h>

#include <cstdio>

using namespace FensterTest;

namespace {

void schreibe(const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

std::function<bool(QDialog &)> pdfEinstellungen()
{
    return [](QDialog &d) {
        d.findChild<QComboBox *>(QStringLiteral("Papierformat"))->setCurrentIndex(1);
        d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
        return true;
    };
}

} // namespace

int main(int argc, char **argv)
{
    app programm(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        schreibe(QStringLiteral("usage: exportgrenze <kind> <target file> <limit in bytes>"));
        return 2;
    }
    const QString art = args.at(1);
    const QString ziel = args.at(2);
    const rlim_t grenze = rlim_t(args.at(3).toLongLong());

    Umgebung u;
    if (!u.Beginne())
        return 2;
    Anbindung::Dienste().OeffneUrl = [](const QUrl &) { return true; };
    Clock::setNow(Clock::naive(QDate(2009, 3, 15), QTime(12, 0)));
    ProjektDaten::Eintrag e;
    for (int i = 0; i < 40; ++i) {
        e.id = QString::number(6001 + i);
        e.erstellt = ProjektDaten::Tag(2009, 1 + i % 3, 20);
        e.titel = QStringLiteral("Item %1 with a title long enough to fill a line").arg(i);
        if (!ProjektDaten::Fuege(e))
            return 2;
    }
    GlobaleDaten::Datenbank->commit();

    QWidget *fenster = nullptr;
    Befehl befehl = Befehl::ExportierenDatei;
    if (art.startsWith(QLatin1String("chart"))) {
        StufenGraph *g = ErstelltGraph::Instanz();
        g->Aktualisiere();
        fenster = g;
        befehl = art == QLatin1String("chart") ? Befehl::ExportierenDatei : Befehl::ExportierenPDF;
    } else {
        Projekte *p = Projekte::Instanz();
        Aktiviere(p);
        fenster = p;
        const QHash<QString, Befehl> befehle{{QStringLiteral("text"), Befehl::ExportierenDatei},
                                             {QStringLiteral("xml"), Befehl::ExportierenXML},
                                             {QStringLiteral("html"), Befehl::ExportierenHTML},
                                             {QStringLiteral("workbook"), Befehl::ExportierenExcel},
                                             {QStringLiteral("pdf"), Befehl::ExportierenPDF}};
        if (!befehle.contains(art))
            return 2;
        befehl = befehle.value(art);
    }
    if (befehl == Befehl::ExportierenPDF)
        u.prompts->answerDialog(QStringLiteral("DruckPDF"), pdfEinstellungen());
    u.prompts->answerSaveFile(ziel);

    struct rlimit r;
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = grenze;
    if (setrlimit(RLIMIT_FSIZE, &r) != 0)
        return 2;
    Menue::Ausfuehren(befehl, fenster);

    for (const QString &m : u.prompts->messages())
        schreibe(m + QStringLiteral("\n--"));
    for (const QString &m : u.prompts->unexpected())
        schreibe(QStringLiteral("unexpected: ") + m + QStringLiteral("\n--"));
    schreibe(QStringLiteral("alive"));
    u.Ende();
    return 0;
}
