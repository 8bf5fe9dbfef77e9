// The main window's five export commands, from its menu: the save dialog
// and its proposed name, the progress, the file or clipboard written from
// the list as shown, cancelling, and a file that cannot be written.
#include "projectlist/ui/FensterTest.h"

#include "core/ui/Anbindung.h"
#include "core/ui/HauptMenue.h"
#include "core/ui/Menue.h"
#include "output/ExcelTabelle.h"
#include "output/TextExport.h"
#include "output/TextLesen.h"
#include "support/TestFiles.h"
#include "util/Fortschritt.h"
#include "util/ui/FortschrittFenster.h"

#include <QAction>
#include <QClipboard>
#include <QDir>

using namespace FensterTest;
using ProjektDaten::Eintrag;

namespace {

// Records what the exports ask of the progress display.
class FortschrittProtokoll : public Fortschritt::Anzeige
{
public:
    void Zeige() override { ++offen; }
    void SetzeStart(const QString &text, int maximum) override { starts << QStringLiteral("%1/%2").arg(text).arg(maximum); }
    void SetzeRefreshRate(int count) override { raten << count; }
    void Bewege() override { ++schritte; }
    void Schliesse() override { --offen; }

    int offen = 0;
    QStringList starts;
    QList<int> raten;
    int schritte = 0;
};

} // namespace

class TestExportieren : public QObject
{
    Q_OBJECT

private:
    Umgebung m_u;
    FortschrittProtokoll m_fortschritt;
    QList<QUrl> m_geoeffnet;
    bool m_oeffnenGelingt = true;

    // Three items, one with a multi-line text, a TAB and an emoji.
    static void Beispiel()
    {
        const char *titel[] = {"Alpha", "A & B", "Gamma"};
        for (int i = 0; i < 3; ++i) {
            Eintrag e;
            e.id = QString::number(7001 + i);
            e.art = 1 + i % 2;
            e.titel = QLatin1String(titel[i]);
            e.stufen[0] = ProjektDaten::Tag(2021, 3, 4 + i);
            if (i == 1)
                e.text = QString::fromUtf8("line 1\nline 2\twith tab 😀");
            QVERIFY(ProjektDaten::Fuege(e));
        }
        QVERIFY(GlobaleDaten::Datenbank->commit());
    }

    Projekte *Fenster()
    {
        Beispiel();
        Projekte *p = Projekte::Instanz();
        Aktiviere(p);
        return p;
    }

    // Chooses the item of that name in the main window's menu bar.
    void Waehle(const char *name)
    {
        // As when the menu opens: its enabling is brought up to date.
        Projekte *p = Projekte::Vorhanden();
        QVERIFY(p);
        Menue::Aktualisiere(p);
        QAction *a = HauptMenue::LeisteVon(p)->Item(QLatin1String(name));
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        // The command runs once the event that chose it has been handled.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_u.Beginne());
        m_fortschritt = FortschrittProtokoll();
        Fortschritt::Installiere(&m_fortschritt);
        m_geoeffnet.clear();
        m_oeffnenGelingt = true;
        Anbindung::Dienste().OeffneUrl = [this](const QUrl &u) {
            m_geoeffnet << u;
            return m_oeffnenGelingt;
        };
    }

    void cleanup()
    {
        Anbindung::Dienste().OeffneUrl = Anbindung::Standard().OeffneUrl;
        FortschrittFenster::Installiere();
        m_u.Ende();
    }

    void dateiBefehle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("vorschlag");
        QTest::addColumn<int>("rate");
        QTest::newRow("file") << "ExportierenDatei" << "Exportfile.txt" << 50;
        QTest::newRow("XML") << "ExportierenXML" << "Exportfile.xml" << 50;
        QTest::newRow("HTML") << "ExportierenHTML" << "Projects.html" << 1;
        QTest::newRow("Excel") << "ExportierenExcel" << "Exportfile.xlsx" << 50;
    }

    // The command asks for the file with its proposed name and writes the
    // list as shown, without the item IDs, under the progress window.
    void dateiBefehle()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorschlag);
        QFETCH(int, rate);
        Projekte *p = Fenster();
        dclistbox *l = p->Hauptliste();
        QCOMPARE(l->ListCount(), 3);
        const QString datei = m_u.dir.filePath(QStringLiteral("out-") + vorschlag);
        m_u.prompts->answerSaveFile(datei);
        Waehle(qPrintable(name));

        QCOMPARE(m_u.prompts->asked().size(), 1);
        QCOMPARE(m_u.prompts->asked().at(0).kind, QStringLiteral("saveFile"));
        QCOMPARE(m_u.prompts->asked().at(0).text, vorschlag);
        QCOMPARE(m_u.prompts->messages(), QStringList());
        QCOMPARE(m_fortschritt.starts, QStringList{"Export file.../0"});
        QCOMPARE(m_fortschritt.raten, QList<int>{rate});
        QCOMPARE(m_fortschritt.schritte, 3);
        QCOMPARE(m_fortschritt.offen, 0);

        const QByteArray bytes = TestFiles::read(datei);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(!bytes.contains("7002"));
        if (name == QLatin1String("ExportierenExcel")) {
            QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl::fromLocalFile(datei)});
            ExcelLeser leser;
            QVERIFY(leser.Oeffne(datei));
            QCOMPARE(leser.LetzteZeile(), 3);
            QCOMPARE(leser.LetzteSpalte(), 13);
            for (int z = 0; z < 3; ++z) {
                for (int s = 0; s < 13; ++s)
                    QCOMPARE(leser.Wert(z, s), l->Cell(z, s));
            }
            return;
        }
        QVERIFY(m_geoeffnet.isEmpty());
        if (name == QLatin1String("ExportierenDatei")) {
            const QList<QStringList> zeilen = TextLesen::Zeilen(ImportLeser::Dekodiere(bytes));
            QCOMPARE(zeilen.size(), 3);
            for (int z = 0; z < 3; ++z) {
                QCOMPARE(zeilen.at(z).size(), 13);
                for (int s = 0; s < 13; ++s)
                    QCOMPARE(zeilen.at(z).at(s), l->Cell(z, s));
            }
        } else if (name == QLatin1String("ExportierenXML")) {
            QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Mac-Vosket><Liste><Zeile>"));
            QCOMPARE(bytes.count("<Zeile>"), 3);
            QVERIFY(bytes.contains("<Title>A &#38; B</Title>"));
        } else {
            QVERIFY(bytes.contains("<h1><DIV align=center>Projects</DIV></h1>"));
            QCOMPARE(bytes.count("<TR bgColor=#eeeeee >\n"), 2);
            QVERIFY(bytes.contains("line 1<br>line 2&#9;with tab &#128512;"));
        }
    }

    // Cancelling the save dialog writes nothing and shows no progress.
    void abgebrochen_data() { dateiBefehle_data(); }

    void abgebrochen()
    {
        QFETCH(QString, name);
        Fenster();
        const QStringList vorher = QDir(m_u.dir.path()).entryList(QDir::Files | QDir::Hidden);
        m_u.prompts->answerSaveFile(QString());
        Waehle(qPrintable(name));
        QCOMPARE(m_u.prompts->asked().size(), 1);
        QCOMPARE(m_u.prompts->messages(), QStringList());
        QVERIFY(m_fortschritt.starts.isEmpty());
        QCOMPARE(m_fortschritt.offen, 0);
        QVERIFY(m_geoeffnet.isEmpty());
        QCOMPARE(QDir(m_u.dir.path()).entryList(QDir::Files | QDir::Hidden), vorher);
    }

    // A file that cannot be written: a message naming it, no file, the
    // progress window closed, and no program started for a workbook.
    void nichtSchreibbar_data() { dateiBefehle_data(); }

    void nichtSchreibbar()
    {
        QFETCH(QString, name);
        QFETCH(QString, vorschlag);
        Fenster();
        const QString ordner = m_u.dir.filePath(QStringLiteral("a-file"));
        QVERIFY(TestFiles::write(ordner, "x"));
        const QString datei = ordner + QLatin1Char('/') + vorschlag;
        m_u.prompts->answerSaveFile(datei);
        Waehle(qPrintable(name));
        QCOMPARE(m_u.prompts->messages().size(), 1);
        QVERIFY2(m_u.prompts->messages().at(0).startsWith(QStringLiteral("The file \"%1\" could not be written: ").arg(datei)),
                 qPrintable(m_u.prompts->messages().at(0)));
        QCOMPARE(m_fortschritt.offen, 0);
        QVERIFY(m_geoeffnet.isEmpty());
        QVERIFY(!QFile::exists(datei));
    }

    // The workbook is written even when no program can show it; the user
    // is told so.
    void excelOhneProgramm()
    {
        Fenster();
        m_oeffnenGelingt = false;
        const QString datei = m_u.dir.filePath(QStringLiteral("Exportfile.xlsx"));
        m_u.prompts->answerSaveFile(datei);
        Waehle("ExportierenExcel");
        QVERIFY(QFile::exists(datei));
        QCOMPARE(m_u.prompts->messages(),
                 QStringList{QStringLiteral("The file \"%1\" was written, but no program could be started to show it.")
                                 .arg(datei)});
    }

    // The clipboard gets the list's text at once: no dialog, no progress.
    void clipboard()
    {
        Projekte *p = Fenster();
        dclistbox *l = p->Hauptliste();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Waehle("ExportierenClipboard");
        QVERIFY(m_u.prompts->asked().isEmpty());
        QVERIFY(m_fortschritt.starts.isEmpty());
        const QString text = QGuiApplication::clipboard()->text();
        QVERIFY(!text.contains(QLatin1String("7001")));
        const QList<QStringList> zeilen = TextLesen::Zeilen(text);
        QCOMPARE(zeilen.size(), 3);
        for (int z = 0; z < 3; ++z) {
            for (int s = 0; s < 13; ++s)
                QCOMPARE(zeilen.at(z).value(s), l->Cell(z, s));
        }
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestExportieren test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exportieren.moc"
