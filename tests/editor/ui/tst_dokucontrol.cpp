#include "../EditorTestDb.h"
#include "core/ui/Anbindung.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/NotizBearbeiten.h"
#include "support/ScriptedPrompts.h"
#include "util/ui/dclistbox.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditorTestDb;

// The documents list of the edit window, on a local file and (as
// tst_dokucontrol_server) on the server.
class TestDokuControl : public QObject
{
    Q_OBJECT

private:
    // Holds the database started in init and the files that the file tests create.
    QTemporaryDir m_dir;
    // Answers queued before an action are consumed in order; cleanup checks the list of prompts
    // that found no answer.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // The control under test; spaltenbreiten replaces it to check what a new control reads back.
    std::unique_ptr<DokuControl> m_doku;
    // Every URL handed to the recording OeffneUrl, in call order; a test compares it to see
    // whether and what was opened.
    QList<QUrl> m_geoeffnet;

    dclistbox *liste() const { return m_doku->HauptListe(); }
    // findChild returns null for an unknown name, so a misspelt button name fails at the call, not
    // at a check.
    QPushButton *knopf(const char *name) const { return m_doku->findChild<QPushButton *>(QLatin1String(name)); }

    // Two stored documents of item "9": a URL ("100") and a notice ("101").
    void zweiGespeicherte()
    {
        const DokuZeilen zeilen{
            DokuZeile::NeueURL(QStringLiteral("Web"), QStringLiteral("Seite"), QStringLiteral("http://x.org"),
                               QStringLiteral("100"), QStringLiteral("9")),
            DokuZeile::NeueNotiz(QStringLiteral("Notiz"), QStringLiteral("Text"), QStringLiteral("101"),
                                 QStringLiteral("9")),
        };
        // Written straight through DokuSpeicher and committed, so the rows are stored before the
        // control reads them.
        QVERIFY(DokuSpeicher::Schreibe(Db(), zeilen, {}));
        QVERIFY(Db().commit());
    }

    // A snapshot of the whole Dokumente table, one "ID|MotherID|Art|Titel|Textfeld" string per row
    // in ID order; two snapshots are equal only if no row in these columns was added, removed or
    // changed.
    QStringList tabelle()
    {
        QSqlQuery q = Db().select(QStringLiteral("select ID, MotherID, Art, Titel, Textfeld from Dokumente order by ID"));
        QStringList out;
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // Starte returns an empty string on success and an error text otherwise.
        const QString fehler = Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        m_prompts = std::make_unique<ScriptedPrompts>();
        m_doku = std::make_unique<DokuControl>();
        m_doku->resize(660, 247);
        m_doku->show();
        m_geoeffnet.clear();
        // Replaces the opening service with one that records the URL and reports success; cleanup
        // puts Standard back.
        Anbindung::Dienste().OeffneUrl = [this](const QUrl &u) {
            m_geoeffnet << u;
            return true;
        };
    }

    void cleanup()
    {
        // The control is destroyed before the prompt check, so a question raised while it closes
        // also counts as unexpected.
        m_doku.reset();
        QVERIFY2(m_prompts->unexpected().isEmpty(), qPrintable(m_prompts->unexpected().join(QLatin1Char(','))));
        m_prompts.reset();
        Anbindung::Dienste() = Anbindung::Standard();
        GlobaleDaten::Zuruecksetzen();
    }

    void listeEinesItems()
    {
        zweiGespeicherte();
        m_doku->ErstelleListe(QStringLiteral("9"));
        QCOMPARE(liste()->ListCount(), 2);
        // Column 0 shows the kind of the row, "URL" or "Notice" here; ZGeaendert stays empty for
        // rows loaded unchanged.
        QCOMPARE(liste()->Cell(0, 0), QStringLiteral("URL"));
        QCOMPARE(liste()->Cell(1, 0), QStringLiteral("Notice"));
        QCOMPARE(liste()->Cell(1, DokuZeile::ZGeaendert), QString());
        // With no row selected, neither delete nor open is enabled.
        QVERIFY(!knopf("Loeschen")->isEnabled());
        QVERIFY(!knopf("Oeffnen")->isEnabled());

        // An ID with no stored rows gives an empty list.
        m_doku->ErstelleListe(QStringLiteral("neu"));
        QCOMPARE(liste()->ListCount(), 0);
        m_doku->EinfuegeNotiz(QStringLiteral("a"), QStringLiteral("b"));
        // A new notice takes the MotherID of the current list and gets its ID at once, before it
        // is written.
        QCOMPARE(liste()->Cell(0, DokuZeile::ZMotherID), QStringLiteral("neu"));
        QVERIFY(!liste()->Cell(0, DokuZeile::ZID).isEmpty());
        QVERIFY(m_doku->SchreibeListe());
        QCOMPARE(Anzahl(QStringLiteral("Dokumente"), QStringLiteral("MotherID = ?"), {QStringLiteral("neu")}), 1);
    }

    // Edits made in the control, an insert and a delete, never touch the table until
    // SchreibeListe.
    void ohneSchreibenBleibtDieTabelle()
    {
        zweiGespeicherte();
        const QStringList vorher = tabelle();
        m_doku->ErstelleListe(QStringLiteral("9"));
        m_doku->EinfuegeURL(QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("http://y.org"));
        liste()->SetListIndex(0);
        m_prompts->answerDelete(true);
        m_doku->Loesche();
        // Deleting row 0 removes stored document "100", so its ID is noted for the next write.
        QCOMPARE(m_doku->LoeschListe(), QStringList{QStringLiteral("100")});
        // Building the list again drops every change.
        m_doku->ErstelleListe(QStringLiteral("9"));
        QVERIFY(m_doku->LoeschListe().isEmpty());
        QCOMPARE(liste()->ListCount(), 2);
        QCOMPARE(tabelle(), vorher);
    }

    // Four new notices a to d fill rows 0 to 3 in insert order; rows 0, 1 and 3 are deleted, so
    // "c" remains.
    void loeschenNachFrage()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        for (const char *t : {"a", "b", "c", "d"})
            m_doku->EinfuegeNotiz(QLatin1String(t), QString());
        const QStringList ids{liste()->Cell(0, DokuZeile::ZID), liste()->Cell(1, DokuZeile::ZID),
                              liste()->Cell(3, DokuZeile::ZID)};
        // With several rows selected, delete is enabled but open is not.
        liste()->SetSelectedRows({0, 1, 3});
        QVERIFY(knopf("Loeschen")->isEnabled());
        QVERIFY(!knopf("Oeffnen")->isEnabled());

        // A declined delete question leaves all four rows.
        m_prompts->answerDelete(false);
        knopf("Loeschen")->click();
        QCOMPARE(liste()->ListCount(), 4);

        m_prompts->answerDelete(true);
        knopf("Loeschen")->click();
        QCOMPARE(liste()->ListCount(), 1);
        QCOMPARE(liste()->Cell(0, DokuZeile::ZTitel), QStringLiteral("c"));
        // The IDs come in reverse row order, rows 3, 1, 0, so the rows are removed from the bottom
        // up.
        QCOMPARE(m_doku->LoeschListe(), (QStringList{ids.at(2), ids.at(1), ids.at(0)}));
        QVERIFY(!knopf("Loeschen")->isEnabled());
        // Deleted before they were ever written: nothing reaches the table.
        QVERIFY(m_doku->SchreibeListe());
        // Only "c" is written; the deleted rows were never stored, so they add no row.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 1);
    }

    // An editor still open on a cell is committed by SchreibeListe, which also closes it.
    void offeneBearbeitungWirdGeschrieben()
    {
        zweiGespeicherte();
        m_doku->ErstelleListe(QStringLiteral("9"));
        const QModelIndex zelle = liste()->model()->index(0, DokuZeile::ZTitel);
        liste()->setCurrentIndex(zelle);
        liste()->edit(zelle);
        auto *editor = qobject_cast<QLineEdit *>(liste()->indexWidget(zelle));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Umbenannt"));
        QVERIFY(m_doku->SchreibeListe());
        QVERIFY(!liste()->indexWidget(zelle));
        QCOMPARE(liste()->Cell(0, DokuZeile::ZTitel), QStringLiteral("Umbenannt"));
        // The edit marks the row as changed with "1", and only the title is written; the URL of
        // "100" stays.
        QCOMPARE(liste()->Cell(0, DokuZeile::ZGeaendert), QStringLiteral("1"));
        QCOMPARE(Wert(QStringLiteral("select Titel from Dokumente where ID = ?"), {QStringLiteral("100")}).toString(),
                 QStringLiteral("Umbenannt"));
        QCOMPARE(Wert(QStringLiteral("select URL from Dokumente where ID = ?"), {QStringLiteral("100")}).toString(),
                 QStringLiteral("http://x.org"));
        // Writing twice adds nothing.
        QVERIFY(m_doku->SchreibeListe());
        // A second write updates instead of inserting, so the count stays at the two stored rows.
        QCOMPARE(Anzahl(QStringLiteral("Dokumente")), 2);
    }

    // Up and Down in the list keep the selection on row 0.
    void pfeiltastenBewegenNichts()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        m_doku->EinfuegeURL(QStringLiteral("u"), QString(), QString());
        m_doku->EinfuegeNotiz(QStringLiteral("n"), QString());
        liste()->SetListIndex(0);
        QTest::keyClick(liste(), Qt::Key_Down);
        QCOMPARE(liste()->SelectedRows(), QList<int>{0});
        QTest::keyClick(liste(), Qt::Key_Up);
        QCOMPARE(liste()->SelectedRows(), QList<int>{0});
    }

    void knoepfeUndDialoge()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        // Dialogs are answered by their object name; each script fills fields and presses a
        // button, and its return value is the dialog's result.
        m_prompts->answerDialog(QStringLiteral("URLEingabe"), [](QDialog &d) {
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("URL")), QStringLiteral("https://www.example.org/x"));
            QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("Text")), QStringLiteral("Beispiel"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        knopf("UrlEinfuegen")->click();
        m_prompts->answerDialog(QStringLiteral("NotizBearbeiten"), [](QDialog &d) {
            static_cast<NotizBearbeiten &>(d).SetWerte(QStringLiteral("Zwei\nZeilen"), QStringLiteral("eins\r\nzwei"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        knopf("NotizEinfuegen")->click();
        m_prompts->answerDialog(QStringLiteral("NotizBearbeiten"), [](QDialog &d) {
            // A cancelled notice dialog adds no row, and an empty file name adds none either, so
            // five clicks give three rows.
            d.findChild<QPushButton *>(QStringLiteral("Abbrechen"))->click();
            return false;
        });
        knopf("NotizEinfuegen")->click();
        const QString datei = m_dir.filePath(QStringLiteral("Bericht.txt"));
        m_prompts->answerOpenFile(datei);
        knopf("DateiEinfuegen")->click();
        m_prompts->answerOpenFile(QString());
        knopf("DateiEinfuegen")->click();

        QCOMPARE(liste()->ListCount(), 3);
        const DokuZeilen z = m_doku->Zeilen();
        QCOMPARE(z.at(0).titel, QStringLiteral("www.example.org"));
        QCOMPARE(z.at(0).url, QStringLiteral("https://www.example.org/x"));
        QCOMPARE(z.at(0).text, QStringLiteral("Beispiel"));
        // Line breaks are dropped from an inserted notice: "Zwei\nZeilen" becomes "ZweiZeilen" and
        // "eins\r\nzwei" becomes "einszwei".
        QCOMPARE(z.at(1).titel, QStringLiteral("ZweiZeilen"));
        QCOMPARE(z.at(1).text, QStringLiteral("einszwei"));
        QCOMPARE(z.at(2).titel, QStringLiteral("Bericht.txt"));
        QCOMPARE(z.at(2).pfadAbs, datei);
        for (const DokuZeile &d : z) {
            QVERIFY(d.geaendert);
            QCOMPARE(d.motherId, QStringLiteral("9"));
        }
        // IDs are numbers that grow in insert order.
        QVERIFY(z.at(0).id.toLongLong() < z.at(1).id.toLongLong());
        QVERIFY(z.at(1).id.toLongLong() < z.at(2).id.toLongLong());
    }

    void sortierungBleibt()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        m_doku->EinfuegeNotiz(QStringLiteral("b"), QString());
        m_doku->EinfuegeNotiz(QStringLiteral("c"), QString());
        // A sort chosen after two inserts stays in force for later inserts: the four titles end up
        // as d, c, b, a.
        liste()->SetSortedColumn(DokuZeile::ZTitel, Qt::DescendingOrder);
        m_doku->EinfuegeNotiz(QStringLiteral("a"), QString());
        m_doku->EinfuegeNotiz(QStringLiteral("d"), QString());
        QCOMPARE(liste()->SortedColumn(), int(DokuZeile::ZTitel));
        QCOMPARE(liste()->SortDirection(), Qt::DescendingOrder);
        QStringList titel;
        for (int z = 0; z < liste()->ListCount(); ++z)
            titel << liste()->Cell(z, DokuZeile::ZTitel);
        QCOMPARE(titel, (QStringList{"d", "c", "b", "a"}));
    }

    void ablegen()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        QMimeData daten;
        // Two file URLs plus a text naming one of them; the expected count of two shows the text
        // adds no row.
        daten.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b c.pdf"))});
        daten.setText(QStringLiteral("/tmp/a.txt"));
        const QPoint p = liste()->viewport()->rect().center();
        QDragEnterEvent hinein(p, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(liste()->viewport(), &hinein);
        // Entering is accepted but adds nothing; only the drop adds rows.
        QVERIFY(hinein.isAccepted());
        QCOMPARE(liste()->ListCount(), 0);
        QDropEvent ablage(QPointF(p), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(liste()->viewport(), &ablage);
        QCOMPARE(liste()->ListCount(), 2);
        QCOMPARE(liste()->Cell(0, 0), QStringLiteral("File"));
        QCOMPARE(liste()->Cell(1, DokuZeile::ZTitel), QStringLiteral("b c.pdf"));
        // ZPfadShell holds the path in shell form, which PfadAusShell turns back into the path
        // with its space.
        QCOMPARE(PfadAusShell(liste()->Cell(1, DokuZeile::ZPfadShell)), QStringLiteral("/tmp/b c.pdf"));
        QVERIFY(liste()->Cell(0, DokuZeile::ZID) != liste()->Cell(1, DokuZeile::ZID));
    }

    void oeffnen()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        const QString vorhanden = m_dir.filePath(QStringLiteral("da.txt"));
        QFile f(vorhanden);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString programm = m_dir.filePath(QStringLiteral("start.desktop"));
        QFile p(programm);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.close();
        m_doku->EinfuegeURL(QStringLiteral("w"), QString(), QStringLiteral("http://example.org"));
        // Rows 0 to 4 are an http link, an smb link, an existing file, a missing file and a
        // desktop entry.
        m_doku->EinfuegeURL(QStringLiteral("s"), QString(), QStringLiteral("smb://server/share"));
        m_doku->EinfuegeDatei(vorhanden);
        m_doku->EinfuegeDatei(m_dir.filePath(QStringLiteral("weg.txt")));
        m_doku->EinfuegeDatei(programm);

        auto oeffne = [this](int zeile) {
            liste()->SetListIndex(zeile);
            QVERIFY(knopf("Oeffnen")->isEnabled());
            knopf("Oeffnen")->click();
        };
        // An http link opens without a question.
        oeffne(0);
        QCOMPARE(m_geoeffnet, QList<QUrl>{QUrl(QStringLiteral("http://example.org"))});
        // Another scheme asks first.
        m_prompts->answerCaution(false);
        oeffne(1);
        QCOMPARE(m_geoeffnet.size(), 1);
        m_prompts->answerCaution(true);
        oeffne(1);
        QCOMPARE(m_geoeffnet.last(), QUrl(QStringLiteral("smb://server/share")));
        oeffne(2);
        QCOMPARE(m_geoeffnet.last(), QUrl::fromLocalFile(vorhanden));
        // A missing file is reported.
        const int vorher = int(m_geoeffnet.size());
        // A missing file opens nothing and is reported by a message naming the file.
        oeffne(3);
        QCOMPARE(m_geoeffnet.size(), vorher);
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().contains(QLatin1String("weg.txt")));
        // A desktop entry is launched only when the user agrees.
        m_prompts->answerCaution(false);
        oeffne(4);
        QCOMPARE(m_geoeffnet.size(), vorher);
        // No answers are left, so the declined caution was asked for the desktop entry and nothing
        // was opened.
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        // With no row selected nothing happens.
        liste()->SetListIndex(-1);
        // Oeffne is called directly here, since the button is disabled without a selection.
        m_doku->Oeffne();
        QCOMPARE(m_geoeffnet.size(), vorher);
    }

    void notizOeffnen()
    {
        zweiGespeicherte();
        m_doku->ErstelleListe(QStringLiteral("9"));
        liste()->SetListIndex(1);
        QString gezeigt;
        m_prompts->answerDialog(QStringLiteral("NotizBearbeiten"), [&gezeigt](QDialog &d) {
            gezeigt = d.findChild<QLineEdit *>(QStringLiteral("Titel"))->text();
            static_cast<NotizBearbeiten &>(d).SetWerte(QStringLiteral("Notiz"), QStringLiteral("mit\nUmbruch"));
            d.findChild<QPushButton *>(QStringLiteral("OK"))->click();
            return true;
        });
        // A double click on a notice opens its edit dialog, filled with the notice's title.
        Q_EMIT liste()->DoubleClick();
        QCOMPARE(gezeigt, QStringLiteral("Notiz"));
        // The edited text keeps its "\n" in the list and, after writing, in the table.
        QCOMPARE(liste()->Cell(1, DokuZeile::ZText), QStringLiteral("mit\nUmbruch"));
        QCOMPARE(liste()->Cell(1, DokuZeile::ZGeaendert), QStringLiteral("1"));
        QVERIFY(m_doku->SchreibeListe());
        QCOMPARE(Wert(QStringLiteral("select Textfeld from Dokumente where ID = ?"), {QStringLiteral("101")}).toString(),
                 QStringLiteral("mit\nUmbruch"));
    }

    void spaltenbreiten()
    {
        m_doku->ErstelleListe(QStringLiteral("9"));
        liste()->SetColumnWidths({50, 60, 70});
        // SpeichereSpalten stores the widths; a new control built the same way reads them back,
        // and replacing m_doku destroys the first one.
        m_doku->SpeichereSpalten();
        m_doku = std::make_unique<DokuControl>();
        m_doku->resize(660, 247);
        m_doku->show();
        QCOMPARE(liste()->ColumnWidths(), (QList<int>{50, 60, 70}));
    }
};

QTEST_MAIN(TestDokuControl)
#include "tst_dokucontrol.moc"
