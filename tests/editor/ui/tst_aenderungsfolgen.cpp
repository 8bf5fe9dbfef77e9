// The edit window's store against writes it did not make: sequences of
// changes, generated from a seed and repeatable, on a local file and (as
// tst_aenderungsfolgen_server) on the server.
//
// Item 600 (Implemented 01.03.2009, Documented and Tested empty, documents
// 700 and 701) is open in the edit window; item 601 stands beside it in the
// main list. The user types in some fields; then one to four writes run, by
// this program's own commands (Set on item 600, Delete of item 601: each
// refreshes the open windows) or by another user (a connection of its own),
// each followed by a refresh or not; then Change, answered Keep Mine or Take
// Stored where it asks. The test keeps its own account of what the window
// showed of each field and document column, and checks after every step:
//  - a refresh shows what is stored wherever the user typed nothing;
//  - what the user typed stays the user's until it is stored, also where
//    someone else stored the same value meanwhile (the base moves then);
//  - the question comes exactly when the stored item differs from what the
//    window last showed of it;
//  - afterwards every field and document column the user did not type
//    holds what was stored before Change (the date-order rule aside: where
//    the store writes a date, an empty earlier stage takes the date of the
//    next later one), and every one the user typed holds the typed value
//    (Keep Mine, or no question) or the stored one (Take Stored).
// Besides sequences of every kind, the generator makes coinciding ones:
// another user stores the very value the user typed, a refresh follows,
// then another value is stored there.
//
// A sequence is a line of text (see lies()); a failure names it, so that it
// can be run again as a row of its own. MV_FOLGEN sets the number of
// generated sequences of each kind, MV_FOLGEN_SAAT the first seed.
#include "ProjektTestDaten.h"
#include "core/ui/App.h"
#include "editor/ui/DokuControl.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "projectlist/ui/Projekte.h"
#include "support/ScriptedPrompts.h"
#include "support/ZweiterNutzer.h"
#include "util/Clock.h"
#include "util/ui/TagPopup.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace EditorTestDb;
using ProjektTestDaten::Element;

namespace {

const QString kID = QStringLiteral("600");

// Item 600 as one map: every field by its name, every document as
// "Dokument <ID> Titel" and "Dokument <ID> Text" (a document that is not
// there has no entries; a field is always there, an empty date as "").
using Zustand = QMap<QString, QString>;

bool istDokument(const QString &schluessel)
{
    return schluessel.startsWith(QLatin1String("Dokument "));
}

// Sets a value; the empty value of a document takes it away.
void setze(Zustand &z, const QString &schluessel, const QString &wert)
{
    if (istDokument(schluessel) && wert.isEmpty())
        z.remove(schluessel);
    else
        z.insert(schluessel, wert);
}

Zustand zustand(const ProjektFelder &f, const DokuZeilen &dokumente)
{
    Zustand z;
    z.insert(QStringLiteral("Kategorien"), QStringList(f.kategorie.begin(), f.kategorie.end()).join(QLatin1Char('/')));
    z.insert(QStringLiteral("Art"), QString::number(f.art));
    z.insert(QStringLiteral("Ersteller"), QString::number(f.ersteller));
    z.insert(QStringLiteral("Implementiert"), f.implementiert);
    z.insert(QStringLiteral("Dokumentiert"), f.dokumentiert);
    z.insert(QStringLiteral("Getestet"), f.getestet);
    z.insert(QStringLiteral("Titel"), f.titel);
    z.insert(QStringLiteral("Text"), f.text);
    for (const DokuZeile &d : dokumente) {
        z.insert(QStringLiteral("Dokument %1 Titel").arg(d.id), d.titel);
        z.insert(QStringLiteral("Dokument %1 Text").arg(d.id), d.text);
    }
    return z;
}

// The item as stored now (committed or not, as this program reads it).
Zustand gespeichert()
{
    const ProjektSpeicher::Geladen g = ProjektSpeicher::Lade(Db(), kID);
    const std::optional<DokuZeilen> d = DokuSpeicher::Lese(Db(), kID);
    if (g.status != ProjektSpeicher::Status::Gefunden || !d)
        return {{QStringLiteral("Fehler"), QStringLiteral("the item could not be read")}};
    return zustand(ProjektFelder::aus(g.projekt), *d);
}

// The item as the edit window shows it.
Zustand angezeigt()
{
    ProjektBearbeiten *f = ProjektBearbeiten::Vorhanden();
    return zustand(f->Felder(), f->Dokumente()->Zeilen());
}

// Where two states differ, one "key: a | b" each.
QString unterschiede(const Zustand &a, const Zustand &b)
{
    QStringList out;
    QStringList schluessel = a.keys() + b.keys();
    schluessel.removeDuplicates();
    for (const QString &s : std::as_const(schluessel)) {
        if (a.value(s) != b.value(s) || a.contains(s) != b.contains(s))
            out << s + QStringLiteral(": ") + (a.contains(s) ? a.value(s) : QStringLiteral("<none>"))
                       + QStringLiteral(" | ") + (b.contains(s) ? b.value(s) : QStringLiteral("<none>"));
    }
    return out.join(QStringLiteral("; "));
}

bool gleich(const Zustand &a, const Zustand &b)
{
    return unterschiede(a, b).isEmpty();
}

// One step of a sequence.
struct Schritt
{
    enum Art { Tippe, Eigen, Anderer } art = Tippe;
    QString was;
    bool verlassen = false;     // Tippe, a date: the user leaves the field (its fill rule runs)
    bool aktualisieren = true;  // Anderer: this program refreshes its windows afterwards
};

struct Folge
{
    QList<Schritt> schritte;
    bool behalten = true; // the answer where the store asks: Keep Mine, else Take Stored
};

// What the user can type, this program's own commands, and the other
// user's writes (see anderer()).
const QStringList kTippen{"Titel",    "Text", "Implementiert", "Dokumentiert", "Getestet",     "Art",
                          "Kategorien", "Ersteller", "Dokument700", "Dokument701weg", "Notiz"};
const QStringList kEigene{"Implemented", "Documented", "Tested"};
const QStringList kAndere{"DokGetHeute", "DokGetLeer", "TitelText",  "TitelTextZurueck", "Doku700Get",
                          "Doku700GetZurueck", "Notiz800", "Notiz800Weg", "GetNotiz800", "GetNotiz800Zurueck",
                          "ImplLeer",    "ImplZurueck", "Kategorien", "KategorienZurueck"};

// For coinciding sequences: what the user types, the other user's write of
// the very value typed, and its writes of other values there.
struct Gleich
{
    QString tippe;
    QString gleich;
    QStringList andere;
};
const QList<Gleich> kGleich{
    {"Titel", "TitelMein", {"TitelText", "TitelTextZurueck"}},
    {"Text", "TextMein", {"TitelText", "TitelTextZurueck"}},
    {"Dokument700", "Doku700Mein", {"Doku700Get", "Doku700GetZurueck"}},
    {"Dokument700Text", "Doku700TextMein", {"Doku700Text", "Doku700TextZurueck"}},
    {"Implementiert", "ImplMein", {"ImplLeer", "ImplZurueck"}},
    {"Dokumentiert", "DokMein", {"DokGetHeute", "DokGetLeer"}},
    {"Getestet", "GetMein", {"DokGetHeute", "DokGetLeer", "Doku700Get"}},
};

// A sequence from its line: steps separated by "; ", each "tippe <what>
// [verlassen]", "eigen <stage>|Loeschen", "anderer <write> [ohne]" (ohne:
// no refresh follows) or "antwort behalten|gespeichert".
Folge lies(const QString &zeile)
{
    Folge f;
    for (const QString &teil : zeile.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        const QStringList w = teil.split(QLatin1Char(' '));
        Schritt s;
        s.was = w.value(1);
        if (w.value(0) == QLatin1String("antwort")) {
            f.behalten = s.was == QLatin1String("behalten");
            continue;
        }
        if (w.value(0) == QLatin1String("tippe")) {
            s.art = Schritt::Tippe;
            s.verlassen = w.value(2) == QLatin1String("verlassen");
        } else if (w.value(0) == QLatin1String("eigen")) {
            s.art = Schritt::Eigen;
        } else {
            s.art = Schritt::Anderer;
            s.aktualisieren = w.value(2) != QLatin1String("ohne");
        }
        f.schritte << s;
    }
    return f;
}

bool istDatum(const QString &was)
{
    return was == QLatin1String("Implementiert") || was == QLatin1String("Dokumentiert")
           || was == QLatin1String("Getestet");
}

// A sequence drawn from a seed: one to three fields typed, one to four
// writes (a quarter of them the program's own), a refresh after each of the
// other user's writes or not, and the answer.
QString erzeuge(quint32 saat)
{
    QRandomGenerator z(saat);
    QStringList teile;
    QStringList tippen = kTippen;
    const int n = 1 + int(z.bounded(3));
    for (int i = 0; i < n; ++i) {
        const QString was = tippen.takeAt(int(z.bounded(tippen.size())));
        teile << QStringLiteral("tippe ") + was
                     + (istDatum(was) && z.bounded(2) ? QStringLiteral(" verlassen") : QString());
    }
    const int schreiben = 1 + int(z.bounded(4));
    for (int i = 0; i < schreiben; ++i) {
        if (z.bounded(4) == 0)
            teile << QStringLiteral("eigen ") + kEigene.at(int(z.bounded(kEigene.size())));
        else
            teile << QStringLiteral("anderer ") + kAndere.at(int(z.bounded(kAndere.size())))
                         + (z.bounded(2) ? QStringLiteral(" ohne") : QString());
    }
    teile << (z.bounded(2) ? QStringLiteral("antwort behalten") : QStringLiteral("antwort gespeichert"));
    return teile.join(QStringLiteral("; "));
}

// A coinciding sequence drawn from a seed: one to three fields or document
// columns typed; for each of them, in turn, the other user stores the
// typed value, a refresh follows (this program's own, after the write or
// from its Delete of item 601 or its Set), and then the other user stores
// another value there, followed by a refresh or not; now and then a write
// of every kind in between; and the answer.
QString erzeugeGleich(quint32 saat)
{
    QRandomGenerator z(saat);
    QStringList teile;
    QList<Gleich> gleich = kGleich;
    QList<Gleich> getippt;
    const int n = 1 + int(z.bounded(3));
    for (int i = 0; i < n; ++i) {
        const Gleich g = gleich.takeAt(int(z.bounded(gleich.size())));
        getippt << g;
        teile << QStringLiteral("tippe ") + g.tippe
                     + (istDatum(g.tippe) && z.bounded(2) ? QStringLiteral(" verlassen") : QString());
    }
    for (const Gleich &g : std::as_const(getippt)) {
        switch (z.bounded(4)) {
        case 0:
            teile << QStringLiteral("anderer ") + g.gleich + QStringLiteral(" ohne")
                  << QStringLiteral("eigen Loeschen");
            break;
        case 1:
            teile << QStringLiteral("anderer ") + g.gleich + QStringLiteral(" ohne")
                  << QStringLiteral("eigen ") + kEigene.at(int(z.bounded(kEigene.size())));
            break;
        default:
            teile << QStringLiteral("anderer ") + g.gleich;
        }
        if (z.bounded(4) == 0)
            teile << QStringLiteral("anderer ") + kAndere.at(int(z.bounded(kAndere.size())))
                         + (z.bounded(2) ? QStringLiteral(" ohne") : QString());
        teile << QStringLiteral("anderer ") + g.andere.at(int(z.bounded(g.andere.size())))
                     + (z.bounded(2) ? QStringLiteral(" ohne") : QString());
    }
    teile << (z.bounded(3) ? QStringLiteral("antwort behalten") : QStringLiteral("antwort gespeichert"));
    return teile.join(QStringLiteral("; "));
}

int anzahlFolgen()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MV_FOLGEN", &ok);
    return ok && n >= 0 ? n : 150;
}

quint32 ersteSaat()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("MV_FOLGEN_SAAT", &ok);
    return ok ? quint32(n) : 4201;
}

} // namespace

class TestAenderungsfolgen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompts> m_prompts;
    // The other user: a connection of its own.
    std::unique_ptr<Database> m_anderer;
    qint64 m_ms = 0;
    int m_folgen = 0;
    int m_fragen = 0;       // sequences whose Change asked
    int m_behalten = 0;     // of them answered Keep Mine

    static QDateTime jetzt() { return Clock::naive(QDate(2026, 12, 12), QTime(10, 11, 12)); }

    static void waehle(QComboBox *p, int index)
    {
        p->setCurrentIndex(index);
        Q_EMIT p->activated(index);
    }

    static int zeileVon(const QString &id)
    {
        dclistbox *liste = ProjektBearbeiten::Vorhanden()->Dokumente()->HauptListe();
        for (int z = 0; z < liste->ListCount(); ++z) {
            if (liste->Cell(z, DokuZeile::ZID) == id)
                return z;
        }
        return -1;
    }

    // A command of the main window: its Set menu on item 600, or its Delete
    // of the first other item it lists.
    void eigen(const QString &was)
    {
        Projekte *p = Projekte::Vorhanden();
        if (was == QLatin1String("Loeschen")) {
            for (int zeile = 0; zeile < p->GetListAnzahl(); ++zeile) {
                if (!p->GetID(zeile).isEmpty() && p->GetID(zeile) != kID) {
                    p->Hauptliste()->SetListIndex(zeile);
                    break;
                }
            }
            m_prompts->answerDelete(true);
            p->findChild<QPushButton *>(QStringLiteral("Loeschen"))->click();
            return;
        }
        for (int zeile = 0; zeile < p->GetListAnzahl(); ++zeile) {
            if (p->GetID(zeile) == kID)
                p->Hauptliste()->SetListIndex(zeile);
        }
        QMenu *menue = p->findChild<QToolButton *>(QStringLiteral("DatumSetzen"))->menu();
        menue->actions().at(1 + kEigene.indexOf(was))->trigger();
    }

    // The other user's write, committed.
    bool anderer(const QString &was)
    {
        Database &db = *m_anderer;
        const QVariant heute = db.dateValue(jetzt());
        const QVariant leer = db.dateValue(QDateTime());
        const auto projekt = [&db](const QString &setze, const QVariantList &werte) {
            return db.exec(QStringLiteral("update Projekte set %1 where ID = '600'").arg(setze), werte);
        };
        const auto notiz800 = [&db](bool da) {
            if (!db.exec(QStringLiteral("delete from Dokumente where ID = '800'")))
                return false;
            return !da
                   || db.exec(QStringLiteral("insert into Dokumente (ID, MotherID, Art, Titel, Textfeld) "
                                             "values ('800', '600', 3, 'Seine Notiz', 'von ihm')"));
        };
        const auto doku700 = [&db](const QString &titel) {
            return db.exec(QStringLiteral("update Dokumente set Titel = ? where ID = '700'"), {titel});
        };
        const auto doku700Text = [&db](const QString &text) {
            return db.exec(QStringLiteral("update Dokumente set Textfeld = ? where ID = '700'"), {text});
        };
        const auto datum = [&db](int monat, int tag) {
            return db.dateValue(Clock::naive(QDate(2026, monat, tag), QTime(7, 6, 5)));
        };
        bool ok = false;
        if (was == QLatin1String("DokGetHeute"))
            ok = projekt(QStringLiteral("Dokumentiert = ?, Getestet = ?"), {heute, heute});
        else if (was == QLatin1String("DokGetLeer"))
            ok = projekt(QStringLiteral("Dokumentiert = ?, Getestet = ?"), {leer, leer});
        else if (was == QLatin1String("TitelText"))
            ok = projekt(QStringLiteral("Titel = 'Sein Titel', Textfeld = 'Sein Text'"), {});
        else if (was == QLatin1String("TitelTextZurueck"))
            ok = projekt(QStringLiteral("Titel = 'Titel', Textfeld = 'Text von Titel'"), {});
        else if (was == QLatin1String("Doku700Get"))
            ok = doku700(QStringLiteral("Seine 700")) && projekt(QStringLiteral("Getestet = ?"), {heute});
        else if (was == QLatin1String("Doku700GetZurueck"))
            ok = doku700(QStringLiteral("Doku 700")) && projekt(QStringLiteral("Getestet = ?"), {leer});
        else if (was == QLatin1String("Notiz800"))
            ok = notiz800(true);
        else if (was == QLatin1String("Notiz800Weg"))
            ok = notiz800(false);
        else if (was == QLatin1String("GetNotiz800"))
            ok = notiz800(true) && projekt(QStringLiteral("Getestet = ?"), {heute});
        else if (was == QLatin1String("GetNotiz800Zurueck"))
            ok = notiz800(false) && projekt(QStringLiteral("Getestet = ?"), {leer});
        else if (was == QLatin1String("ImplLeer"))
            ok = projekt(QStringLiteral("Implementiert = ?"), {leer});
        else if (was == QLatin1String("ImplZurueck"))
            ok = projekt(QStringLiteral("Implementiert = ?"), {db.dateValue(Clock::naive(QDate(2009, 3, 1), QTime(8, 0)))});
        else if (was == QLatin1String("Kategorien"))
            ok = projekt(QStringLiteral("Kategorie1 = 'n1', Kategorie2 = 'n11', Kategorie3 = 'n111', Ersteller = 1"), {});
        else if (was == QLatin1String("KategorienZurueck"))
            ok = projekt(QStringLiteral("Kategorie1 = 'n2', Kategorie2 = 'n21', Kategorie3 = 'n212', Ersteller = 4"), {});
        // The values the user types (see tippe()).
        else if (was == QLatin1String("TitelMein"))
            ok = projekt(QStringLiteral("Titel = 'Mein Titel'"), {});
        else if (was == QLatin1String("TextMein"))
            ok = projekt(QStringLiteral("Textfeld = 'Mein Text'"), {});
        else if (was == QLatin1String("Doku700Mein"))
            ok = doku700(QStringLiteral("Meine 700"));
        else if (was == QLatin1String("Doku700TextMein"))
            ok = doku700Text(QStringLiteral("Mein Text 700"));
        else if (was == QLatin1String("ImplMein"))
            ok = projekt(QStringLiteral("Implementiert = ?"), {datum(2, 3)});
        else if (was == QLatin1String("DokMein"))
            ok = projekt(QStringLiteral("Dokumentiert = ?"), {datum(2, 1)});
        else if (was == QLatin1String("GetMein"))
            ok = projekt(QStringLiteral("Getestet = ?"), {datum(2, 2)});
        else if (was == QLatin1String("Doku700Text"))
            ok = doku700Text(QStringLiteral("Sein Text 700"));
        else if (was == QLatin1String("Doku700TextZurueck"))
            ok = doku700Text(QStringLiteral("Text 700"));
        else
            qFatal("no such write: %s", qPrintable(was));
        if (!ok || !db.commit()) {
            qWarning("the other user's write %s failed: %s", qPrintable(was), qPrintable(db.errorText()));
            db.rollback();
            return false;
        }
        return true;
    }

    // What the user types; the typed values are never the value of another
    // write. The window's values of what was typed go into getippt (a
    // document deleted: the empty value).
    void tippe(const Schritt &s, Zustand &getippt)
    {
        ProjektBearbeiten *f = ProjektBearbeiten::Vorhanden();
        const Zustand vorher = angezeigt();
        const QString &was = s.was;
        if (was == QLatin1String("Titel")) {
            Element<QLineEdit>("Titel")->setText(QStringLiteral("Mein Titel"));
        } else if (was == QLatin1String("Text")) {
            Element<QPlainTextEdit>("Text")->setPlainText(QStringLiteral("Mein Text"));
        } else if (was == QLatin1String("TextAlt")) {
            // The text as loaded, typed over another user's.
            Element<QPlainTextEdit>("Text")->setPlainText(QStringLiteral("Text von Titel"));
        } else if (was == QLatin1String("ImplementiertLeer")) {
            Element<QLineEdit>("Implementiert")->clear();
        } else if (istDatum(was)) {
            QLineEdit *feld = Element<QLineEdit>(was.toLatin1().constData());
            feld->setText(was == QLatin1String("Implementiert")  ? QStringLiteral("03.02.2026")
                          : was == QLatin1String("Dokumentiert") ? QStringLiteral("01.02.2026")
                                                                 : QStringLiteral("02.02.2026"));
            if (s.verlassen) {
                QFocusEvent aus(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(feld, &aus);
            }
        } else if (was == QLatin1String("Art")) {
            waehle(Element<QComboBox>("Art"), 0);
        } else if (was == QLatin1String("Kategorien")) {
            TagPopup *k3 = Element<TagPopup>("Kategorie3");
            waehle(k3, k3->findText(QStringLiteral("B1x")));
        } else if (was == QLatin1String("Ersteller")) {
            waehle(Element<TagPopup>("Ersteller"), 1);
        } else if (was == QLatin1String("Dokument700")) {
            dclistbox *liste = f->Dokumente()->HauptListe();
            liste->SetCell(zeileVon(QStringLiteral("700")), DokuZeile::ZTitel, QStringLiteral("Meine 700"));
            liste->SetCell(zeileVon(QStringLiteral("700")), DokuZeile::ZGeaendert, QStringLiteral("1"));
        } else if (was == QLatin1String("Dokument700Text")) {
            dclistbox *liste = f->Dokumente()->HauptListe();
            liste->SetCell(zeileVon(QStringLiteral("700")), DokuZeile::ZText, QStringLiteral("Mein Text 700"));
            liste->SetCell(zeileVon(QStringLiteral("700")), DokuZeile::ZGeaendert, QStringLiteral("1"));
        } else if (was == QLatin1String("Dokument701weg")) {
            f->Dokumente()->HauptListe()->SetListIndex(zeileVon(QStringLiteral("701")));
            m_prompts->answerDelete(true);
            f->Dokumente()->Loesche();
        } else if (was == QLatin1String("Notiz")) {
            f->Dokumente()->EinfuegeNotiz(QStringLiteral("Meine Notiz"), QStringLiteral("von mir"));
        } else {
            qFatal("nothing to type: %s", qPrintable(was));
        }
        // Whatever changed in the window is the user's, the fill rule's
        // dates included.
        const Zustand nachher = angezeigt();
        QStringList schluessel = vorher.keys() + nachher.keys();
        schluessel.removeDuplicates();
        for (const QString &k : std::as_const(schluessel)) {
            if (vorher.value(k) != nachher.value(k) || vorher.contains(k) != nachher.contains(k))
                getippt.insert(k, nachher.value(k));
        }
    }

    static void gleicheFolgenDaten(int erste)
    {
        QTest::addColumn<QString>("folge");
        const quint32 saat = ersteSaat() + quint32(erste);
        for (int i = 0; i < anzahlFolgen(); ++i)
            QTest::addRow("seed %u", saat + quint32(i)) << erzeugeGleich(saat + quint32(i));
    }

    void pruefe(const QString &folge)
    {
        QElapsedTimer uhr;
        uhr.start();
        QString fehler;
        spiele(folge, fehler);
        m_ms += uhr.elapsed();
        ++m_folgen;
        QVERIFY2(fehler.isEmpty(), qPrintable(folge + QStringLiteral("\n   ") + fehler));
    }

    // Runs the sequence and checks it; fehler gets what went wrong.
    void spiele(const QString &zeile, QString &fehler)
    {
        const Folge folge = lies(zeile);
        // The item as loaded.
        QVERIFY(Db().exec(QStringLiteral("delete from Dokumente where MotherID = ?"), {kID}));
        QVERIFY(Db().exec(QStringLiteral("delete from Projekte where ID = ?"), {kID}));
        QVERIFY(ProjektTestDaten::Item(kID, QStringLiteral("Titel"), jetzt().addDays(-3)));
        // The items the main window's Delete takes.
        for (const char *id : {"601", "602", "603"}) {
            QVERIFY(Db().exec(QStringLiteral("delete from Projekte where ID = ?"), {QLatin1String(id)}));
            QVERIFY(ProjektTestDaten::Item(QLatin1String(id), QStringLiteral("Anderes"), jetzt().addDays(-3)));
        }
        QVERIFY(DokuSpeicher::Schreibe(
            Db(),
            {DokuZeile::NeueNotiz(QStringLiteral("Doku 700"), QStringLiteral("Text 700"), QStringLiteral("700"), kID),
             DokuZeile::NeueNotiz(QStringLiteral("Doku 701"), QStringLiteral("Text 701"), QStringLiteral("701"), kID)},
            {}));
        QVERIFY(Db().commit());
        App()->Aktualisieren();
        m_prompts = std::make_unique<ScriptedPrompts>();

        ProjektBearbeiten *f = ProjektBearbeiten::Instanz();
        f->SetzeAendern(kID, 0);
        f->show();
        // What the window last showed of each field and document (taken
        // from the table), what it shows, and what the user typed.
        Zustand basis = gespeichert();
        Zustand fenster = angezeigt();
        Zustand getippt;
        if (!gleich(fenster, basis)) {
            fehler = QStringLiteral("loaded: ") + unterschiede(fenster, basis);
            return;
        }

        for (const Schritt &s : folge.schritte) {
            if (s.art == Schritt::Tippe) {
                tippe(s, getippt);
                fenster = angezeigt();
                continue;
            }
            // Nothing of this program is pending when another program
            // writes (a local file would be held).
            QVERIFY(Db().commit());
            if (s.art == Schritt::Eigen)
                eigen(s.was);
            else
                QVERIFY2(anderer(s.was), qPrintable(s.was));
            const bool aktualisiert = s.art == Schritt::Eigen || s.aktualisieren;
            if (s.art == Schritt::Anderer && s.aktualisieren)
                App()->Aktualisieren();
            if (!aktualisiert)
                continue;
            // The refresh shows what is stored wherever the user typed
            // nothing. What the user typed stays theirs; where it is stored
            // as typed, that is its base now.
            const Zustand jetzt = gespeichert();
            QStringList schluessel = jetzt.keys() + fenster.keys() + basis.keys();
            schluessel.removeDuplicates();
            for (const QString &k : std::as_const(schluessel)) {
                if (getippt.contains(k)) {
                    if (jetzt.value(k) == getippt.value(k))
                        setze(basis, k, jetzt.value(k));
                    continue;
                }
                setze(fenster, k, jetzt.value(k));
                setze(basis, k, jetzt.value(k));
            }
            const Zustand gezeigt = angezeigt();
            if (!gleich(gezeigt, fenster)) {
                fehler = QStringLiteral("after the refresh following \"") + s.was
                         + QStringLiteral("\", window | expected: ") + unterschiede(gezeigt, fenster);
                return;
            }
        }

        // Change.
        const Zustand vorOK = gespeichert();
        const bool frage = !gleich(vorOK, basis);
        m_fragen += frage;
        m_behalten += frage && folge.behalten;
        m_prompts->answerCaution(folge.behalten);
        Element<QPushButton>("OK")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int fragen = 0;
        for (const ScriptedPrompts::Question &q : m_prompts->asked()) {
            if (q.kind == QLatin1String("caution"))
                ++fragen;
            else if (q.kind != QLatin1String("delete"))
                fehler += QStringLiteral("unexpected %1: %2. ").arg(q.kind, q.text);
        }
        if (fragen != (frage ? 1 : 0)) {
            fehler += QStringLiteral("%1 question(s), expected %2 (stored | last shown: %3). ")
                          .arg(fragen)
                          .arg(frage ? 1 : 0)
                          .arg(unterschiede(vorOK, basis));
        }

        // What should be stored now.
        Zustand erwartet = vorOK;
        const bool geschrieben = !frage || folge.behalten;
        if (geschrieben) {
            for (auto it = getippt.cbegin(); it != getippt.cend(); ++it)
                setze(erwartet, it.key(), it.value());
            // Where the store writes a date: the date-order rule on the row
            // stored before Change with the user's values.
            if (getippt.contains(QStringLiteral("Implementiert")) || getippt.contains(QStringLiteral("Dokumentiert"))
                || getippt.contains(QStringLiteral("Getestet"))) {
                if (erwartet.value(QStringLiteral("Dokumentiert")).isEmpty())
                    erwartet[QStringLiteral("Dokumentiert")] = erwartet.value(QStringLiteral("Getestet"));
                if (erwartet.value(QStringLiteral("Implementiert")).isEmpty())
                    erwartet[QStringLiteral("Implementiert")] = erwartet.value(QStringLiteral("Dokumentiert"));
            }
        }
        const Zustand nachher = gespeichert();
        if (!gleich(nachher, erwartet))
            fehler += QStringLiteral("stored | expected: ") + unterschiede(nachher, erwartet) + QStringLiteral(". ");
        ProjektBearbeiten *offen = ProjektBearbeiten::Vorhanden();
        if (geschrieben == bool(offen))
            fehler += geschrieben ? QStringLiteral("the window stayed open. ") : QStringLiteral("the window closed. ");
        else if (offen && !gleich(angezeigt(), vorOK))
            fehler += QStringLiteral("Take Stored shows | stored: ") + unterschiede(angezeigt(), vorOK)
                      + QStringLiteral(". ");
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString fehler = ProjektTestDaten::Starte(m_dir.path());
        QVERIFY2(fehler.isEmpty(), qPrintable(fehler));
        GlobaleDaten::AutoBeenden = false;
        App()->ZustandZuruecksetzen();
        QVERIFY(Db().commit());
        Clock::setNow(jetzt());
        m_anderer = ZweiterNutzer::Wie(Db())();
        QVERIFY(m_anderer);
        Projekte::Instanz();
    }

    void cleanupTestCase()
    {
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_anderer.reset();
        Clock::setNow(QDateTime());
        GlobaleDaten::Zuruecksetzen();
        qInfo("%d sequences in %lld ms; %d asked, %d of them answered Keep Mine", m_folgen, m_ms, m_fragen,
              m_behalten);
    }

    void cleanup()
    {
        if (ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_prompts) {
            const QStringList unerwartet = m_prompts->unexpected();
            m_prompts.reset();
            QVERIFY2(unerwartet.isEmpty(), qPrintable(unerwartet.join(QLatin1Char(','))));
        }
        QVERIFY(Db().commit());
    }

    void folgen_data()
    {
        QTest::addColumn<QString>("folge");
        // Seen: a write taken in by a refresh, then taken back without
        // one; Change wrote what the window had taken in, and the date-order
        // rule filled from it.
        QTest::newRow("documented typed; other sets both, empties both")
            << "tippe Dokumentiert; anderer DokGetHeute; anderer DokGetLeer ohne; antwort behalten";
        QTest::newRow("documented typed; own Set Tested; other empties both")
            << "tippe Dokumentiert; eigen Tested; anderer DokGetLeer ohne; antwort behalten";
        QTest::newRow("documented typed; own, own, own; other empties both")
            << "tippe Dokumentiert; eigen Tested; eigen Implemented; eigen Tested; anderer DokGetLeer ohne; "
               "antwort behalten";
        QTest::newRow("title typed; other sets title and text, restores both")
            << "tippe Titel; anderer TitelText; anderer TitelTextZurueck ohne; antwort behalten";
        QTest::newRow("document 700 typed; other sets it and Tested, restores both")
            << "tippe Dokument700; anderer Doku700Get; anderer Doku700GetZurueck ohne; antwort behalten";
        QTest::newRow("notice added; other sets Tested and adds a notice, takes both back")
            << "tippe Notiz; anderer GetNotiz800; anderer GetNotiz800Zurueck ohne; antwort behalten";
        QTest::newRow("notice added; the same, take stored")
            << "tippe Notiz; anderer GetNotiz800; anderer GetNotiz800Zurueck ohne; antwort gespeichert";
        // The date-order rule at the store: from the dates the user typed,
        // against the row stored then.
        QTest::newRow("tested typed; other empties Implemented")
            << "tippe Getestet; anderer ImplLeer; antwort behalten";
        QTest::newRow("tested typed; other sets Documented")
            << "tippe Getestet; anderer DokGetHeute; antwort behalten";
        QTest::newRow("nothing of the user's stored over a refresh")
            << "tippe Text; anderer Kategorien; anderer TitelText ohne; antwort behalten";
        QTest::newRow("implemented emptied while tested is set")
            << "anderer Doku700Get; tippe ImplementiertLeer; antwort behalten";
        // Seen: the other user stored what the user typed, a refresh took
        // it in, then the other user stored another value; Keep Mine stored
        // the other value.
        QTest::newRow("title typed; other stores it, refresh, then another title")
            << "tippe Titel; anderer TitelMein; anderer TitelText ohne; antwort behalten";
        QTest::newRow("title typed; other stores it, own Delete refreshes, then another title")
            << "tippe Titel; anderer TitelMein ohne; eigen Loeschen; anderer TitelText ohne; antwort behalten";
        QTest::newRow("document title typed; other stores it, refresh, then another title")
            << "tippe Dokument700; anderer Doku700Mein; anderer Doku700Get ohne; antwort behalten";
        QTest::newRow("text typed back; other restores it, refresh, then another text")
            << "anderer TitelText; tippe TextAlt; anderer TitelTextZurueck; anderer TitelText ohne; antwort behalten";
        // Keep Mine writes a document column by column.
        QTest::newRow("notice title typed; other changes its text")
            << "tippe Dokument700; anderer Doku700Text ohne; antwort behalten";
        const quint32 saat = ersteSaat();
        for (int i = 0; i < anzahlFolgen(); ++i)
            QTest::addRow("seed %u", saat + quint32(i)) << erzeuge(saat + quint32(i));
    }

    void folgen()
    {
        QFETCH(QString, folge);
        pruefe(folge);
    }

    // Coinciding writes (erzeugeGleich), twice as many as the others, in
    // two halves (each run as a test of its own).
    void gleicheFolgen_data() { gleicheFolgenDaten(0); }
    void gleicheFolgen()
    {
        QFETCH(QString, folge);
        pruefe(folge);
    }
    void weitereGleicheFolgen_data() { gleicheFolgenDaten(anzahlFolgen()); }
    void weitereGleicheFolgen()
    {
        QFETCH(QString, folge);
        pruefe(folge);
    }
};

int main(int argc, char **argv)
{
    app programm(argc, argv);
    TestAenderungsfolgen test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aenderungsfolgen.moc"
