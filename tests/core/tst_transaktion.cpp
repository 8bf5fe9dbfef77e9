// The transaction of a connection alone, on a connection of the test's own
// that records the statements it is asked to run and answers as the test
// says: units of work and their savepoints, a unit that cannot begin, the
// engine's drop of the transaction, the writes made again and when that is
// refused.
#include "core/Transaktion.h"

#include <QScopeGuard>
#include <QtTest>

#include <optional>

using Change = Transaktion::Change;
using Fehler = Transaktion::Fehler;

namespace {

const Fehler kVoll{true, QStringLiteral("database or disk is full"), QStringLiteral("13")};
const Fehler kBelegt{true, QStringLiteral("database is locked"), QStringLiteral("5")};

class Verbindung : public Transaktion::Verbindung
{
public:
    QStringList lauf;            // statements run, in order
    bool transaktion = false;    // the engine's transaction
    qint64 zeilen = 0;           // the engine's count of changed rows
    qint64 stand = 7;            // the file's version; -1: cannot be read
    QHash<QString, Fehler> scheitert; // statements that fail, and how
    QStringList abbrechend;      // failing statements after which the engine has dropped the transaction
    QList<bool> ausserhalb;      // for each write: run outside a transaction of ours
    Fehler letzter;
    int verluste = 0;

    bool offen() const override { return true; }
    bool anweisung(const QString &sql) override
    {
        lauf << sql;
        if (scheitere(sql))
            return false;
        if (sql.startsWith(QLatin1String("BEGIN")))
            transaktion = true;
        else if (sql == QLatin1String("ROLLBACK") || sql == QLatin1String("COMMIT"))
            transaktion = false;
        return true;
    }
    bool schreibe(const QString &sql, const QVariantList &, bool draussen, int &rows) override
    {
        lauf << sql;
        ausserhalb << draussen;
        if (scheitere(sql))
            return false;
        rows = 1;
        ++zeilen;
        return true;
    }
    bool inTransaktion() const override { return transaktion; }
    qint64 geaenderteZeilen() const override { return zeilen; }
    qint64 dateiStand() override { return stand; }
    Fehler fehler() const override { return letzter; }
    void setzeFehler(const Fehler &f) override { letzter = f; }
    void verloren() override { ++verluste; }

private:
    bool scheitere(const QString &sql)
    {
        letzter = {};
        if (!scheitert.contains(sql))
            return false;
        letzter = scheitert.value(sql);
        if (abbrechend.contains(sql))
            transaktion = false;
        return true;
    }
};

const QString kUmbenennen = QStringLiteral("update Kategorien set Wert = 'Neu'");
const QString kProjekt = QStringLiteral("insert into Projekte (ID) values ('1')");
const QString kDokument = QStringLiteral("insert into Dokumente (ID) values ('2')");

bool schreibe(Transaktion &t, const QString &sql)
{
    int rows = -1;
    return t.schreibe(sql, {}, rows);
}

enum class Ende { Commit, Rollback, CommitAll };

} // namespace

Q_DECLARE_METATYPE(Ende)
Q_DECLARE_METATYPE(Transaktion::Art)

class TestTransaktion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The statements of a unit: on a local file the outermost opens the
    // pending transaction with the write lock or joins the one pending in
    // a savepoint, and is released into it; on the server the outermost is
    // the transaction. Nested units are savepoints.
    void einheiten_data()
    {
        QTest::addColumn<Transaktion::Art>("art");
        QTest::addColumn<bool>("vorher");
        QTest::addColumn<bool>("verschachtelt");
        QTest::addColumn<Ende>("ende");
        QTest::addColumn<QStringList>("lauf");
        QTest::addColumn<bool>("ausstehend");
        const auto L = Transaktion::Art::Lokal, S = Transaktion::Art::Server;
        const QString bi = QStringLiteral("BEGIN IMMEDIATE"), sp1 = QStringLiteral("SAVEPOINT mv_sp_1"),
                      rel1 = QStringLiteral("RELEASE SAVEPOINT mv_sp_1"),
                      rb1 = QStringLiteral("ROLLBACK TO SAVEPOINT mv_sp_1");
        QTest::newRow("local, opens the transaction, stays pending")
            << L << false << false << Ende::Commit << QStringList{bi, kProjekt} << true;
        QTest::newRow("local, opens the transaction, taken back")
            << L << false << false << Ende::Rollback << QStringList{bi, kProjekt, QStringLiteral("ROLLBACK")}
            << false;
        QTest::newRow("local, opens the transaction, commits all")
            << L << false << false << Ende::CommitAll << QStringList{bi, kProjekt, QStringLiteral("COMMIT")}
            << false;
        QTest::newRow("local, joins a pending one")
            << L << true << false << Ende::Commit << QStringList{bi, kUmbenennen, sp1, kProjekt, rel1} << true;
        QTest::newRow("local, joins a pending one, taken back")
            << L << true << false << Ende::Rollback
            << QStringList{bi, kUmbenennen, sp1, kProjekt, rb1, rel1} << true;
        QTest::newRow("local, joins a pending one, commits all")
            << L << true << false << Ende::CommitAll
            << QStringList{bi, kUmbenennen, sp1, kProjekt, QStringLiteral("COMMIT")} << false;
        QTest::newRow("local, nested, commits all: released into the outer unit")
            << L << false << true << Ende::CommitAll
            << QStringList{bi, kProjekt, QStringLiteral("SAVEPOINT mv_sp_1"), kDokument,
                           QStringLiteral("RELEASE SAVEPOINT mv_sp_1"), QStringLiteral("COMMIT")}
            << false;
        QTest::newRow("local, nested, taken back")
            << L << false << true << Ende::Rollback
            << QStringList{bi, kProjekt, QStringLiteral("SAVEPOINT mv_sp_1"), kDokument,
                           QStringLiteral("ROLLBACK TO SAVEPOINT mv_sp_1"), QStringLiteral("RELEASE SAVEPOINT mv_sp_1"),
                           QStringLiteral("ROLLBACK")}
            << false;
        QTest::newRow("server, commits")
            << S << false << false << Ende::Commit
            << QStringList{QStringLiteral("BEGIN"), kProjekt, QStringLiteral("COMMIT")} << false;
        QTest::newRow("server, taken back")
            << S << false << false << Ende::Rollback
            << QStringList{QStringLiteral("BEGIN"), kProjekt, QStringLiteral("ROLLBACK")} << false;
        QTest::newRow("server, nested, commits")
            << S << false << true << Ende::Commit
            << QStringList{QStringLiteral("BEGIN"), kProjekt, QStringLiteral("SAVEPOINT mv_sp_1"), kDokument,
                           QStringLiteral("RELEASE SAVEPOINT mv_sp_1"), QStringLiteral("COMMIT")}
            << false;
    }

    void einheiten()
    {
        QFETCH(Transaktion::Art, art);
        QFETCH(bool, vorher);
        QFETCH(bool, verschachtelt);
        QFETCH(Ende, ende);
        QFETCH(QStringList, lauf);
        QFETCH(bool, ausstehend);
        Verbindung v;
        Transaktion t(v, art);
        if (vorher)
            QVERIFY(schreibe(t, kUmbenennen));
        {
            Transaktion::Einheit einheit(t);
            QVERIFY(einheit.isActive());
            QVERIFY(!t.ausserhalb());
            QVERIFY(schreibe(t, kProjekt));
            if (verschachtelt) {
                Transaktion::Einheit innen(t);
                QVERIFY(innen.isActive());
                QVERIFY(schreibe(t, kDokument));
                // Not ended while another unit is open.
                QVERIFY(!t.commit());
                QCOMPARE(v.letzter.text, QStringLiteral("A unit of work is still open."));
                if (ende == Ende::CommitAll)
                    QVERIFY(innen.commitAll());
                else if (ende != Ende::Rollback)
                    QVERIFY(innen.commit());
            }
            switch (ende) {
            case Ende::Commit:
                QVERIFY(einheit.commit());
                break;
            case Ende::Rollback:
                einheit.rollback();
                break;
            case Ende::CommitAll:
                QVERIFY(einheit.commitAll());
                break;
            }
            QVERIFY(!einheit.isActive());
        }
        QCOMPARE(v.lauf, lauf);
        QCOMPARE(t.hasPendingWrites(), ausstehend);
        QCOMPARE(v.transaktion, ausstehend);
        QVERIFY(t.ausserhalb() == !ausstehend);
        // The writes inside a unit run inside the transaction.
        QVERIFY(!v.ausserhalb.contains(true));
    }

    // On the server a write outside a unit commits at once (no transaction
    // of ours); on a local file it opens the pending transaction.
    void schreibenAusserhalb()
    {
        Verbindung server;
        Transaktion s(server, Transaktion::Art::Server);
        QVERIFY(schreibe(s, kProjekt));
        QCOMPARE(server.lauf, QStringList{kProjekt});
        QCOMPARE(server.ausserhalb, QList<bool>{true});
        QVERIFY(!s.hasPendingWrites());

        Verbindung lokal;
        Transaktion l(lokal, Transaktion::Art::Lokal);
        QVERIFY(schreibe(l, kProjekt));
        QCOMPARE(lokal.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kProjekt}));
        QCOMPARE(lokal.ausserhalb, QList<bool>{false});
        QCOMPARE(l.pendingChanges(), QList<Change>{Change::Items});
        QVERIFY(l.commit());
        QVERIFY(!l.hasPendingWrites());
    }

    // A write that opened the transaction and failed leaves none open: its
    // lock would keep other programs from committing.
    void gescheiterteErsteSchreibung()
    {
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        v.scheitert.insert(kProjekt, kBelegt);
        QVERIFY(!schreibe(t, kProjekt));
        QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kProjekt, QStringLiteral("ROLLBACK")}));
        QCOMPARE(v.letzter.text, kBelegt.text);
        QVERIFY(!t.hasPendingWrites());
        QVERIFY(!v.transaktion);
    }

    // A unit that cannot begin (the write lock held by another program
    // until the wait ran out, or a broken server connection) writes
    // nothing while it lives: each write is refused with the reason it
    // could not begin, without a statement, and so is every unit begun
    // within it; once it has ended, writes go on.
    void einheitNichtBegonnen_data()
    {
        QTest::addColumn<Transaktion::Art>("art");
        QTest::addColumn<QString>("beginn");
        QTest::newRow("local file") << Transaktion::Art::Lokal << QStringLiteral("BEGIN IMMEDIATE");
        QTest::newRow("server") << Transaktion::Art::Server << QStringLiteral("BEGIN");
    }

    void einheitNichtBegonnen()
    {
        QFETCH(Transaktion::Art, art);
        QFETCH(QString, beginn);
        Verbindung v;
        Transaktion t(v, art);
        v.scheitert.insert(beginn, kBelegt);
        {
            Transaktion::Einheit einheit(t);
            QVERIFY(!einheit.isActive());
            v.scheitert.clear(); // the other program lets go
            v.lauf.clear();
            QVERIFY(!schreibe(t, kProjekt));
            QCOMPARE(v.letzter.text, kBelegt.text);
            Transaktion::Einheit innen(t);
            QVERIFY(!innen.isActive());
            QVERIFY(!innen.commit());
            QVERIFY(!einheit.commit());
            QVERIFY(!einheit.commitAll());
            QVERIFY(!schreibe(t, kProjekt));
            QCOMPARE(v.lauf, QStringList());
            QVERIFY(!t.hasPendingWrites());
        }
        QVERIFY(schreibe(t, kProjekt));
        QCOMPARE(v.lauf.last(), kProjekt);
    }

    // The engine drops the transaction within a unit (a full disk): the
    // unit is void, writes nothing more and reports failure when it ends;
    // what was pending before it is written again at once; what it still
    // runs past the transaction goes into a savepoint (or a transaction)
    // of its own that is taken back when it ends.
    void abbruchInEinerEinheit_data()
    {
        QTest::addColumn<bool>("vorher");
        QTest::addColumn<QStringList>("nachAbbruch");
        QTest::addColumn<QStringList>("amEnde");
        QTest::newRow("a pending rename before the unit")
            << true
            << QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen, QStringLiteral("SAVEPOINT mv_nichtig")}
            << QStringList{QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"),
                           QStringLiteral("RELEASE SAVEPOINT mv_nichtig")};
        QTest::newRow("nothing before the unit")
            << false << QStringList{QStringLiteral("BEGIN")} << QStringList{QStringLiteral("ROLLBACK")};
    }

    void abbruchInEinerEinheit()
    {
        QFETCH(bool, vorher);
        QFETCH(QStringList, nachAbbruch);
        QFETCH(QStringList, amEnde);
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        t.idCheckDone();
        if (vorher)
            QVERIFY(schreibe(t, kUmbenennen));
        Transaktion::Einheit einheit(t);
        QVERIFY(einheit.isActive());
        QVERIFY(schreibe(t, kProjekt));
        v.scheitert.insert(kDokument, kVoll);
        v.abbrechend << kDokument;
        v.lauf.clear();
        QVERIFY(!schreibe(t, kDokument));
        QCOMPARE(v.letzter.text, kVoll.text);
        QVERIFY(t.hasVoidUnits());
        QCOMPARE(v.lauf, QStringList{kDokument} + nachAbbruch);
        QVERIFY(!t.hasLostWrites());
        QCOMPARE(v.verluste, 0);
        QVERIFY(t.needsIdCheck());

        // Nothing more is written within it, nor does a unit begin.
        v.lauf.clear();
        QVERIFY(!schreibe(t, kProjekt));
        QCOMPARE(v.letzter.text, kVoll.text);
        {
            Transaktion::Einheit innen(t);
            QVERIFY(!innen.isActive());
        }
        QCOMPARE(v.lauf, QStringList());
        QVERIFY(!einheit.commit());
        QCOMPARE(v.letzter.text, kVoll.text);
        QCOMPARE(v.lauf, amEnde);
        QVERIFY(!t.hasVoidUnits());
        QCOMPARE(t.pendingChanges(), vorher ? QList<Change>{Change::Categories} : QList<Change>());
        QCOMPARE(v.transaktion, vorher);
        QVERIFY(schreibe(t, kProjekt));
        QVERIFY(t.commit());
        QVERIFY(!v.transaktion);
    }

    // A failed COMMIT that ends the transaction (as SQLite's may): the
    // unit that wanted to commit all is void and reports the failure; what
    // was pending before it is written again at once.
    void commitAllDasAbbricht()
    {
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        QVERIFY(schreibe(t, kUmbenennen));
        {
            Transaktion::Einheit einheit(t);
            QVERIFY(schreibe(t, kProjekt));
            v.scheitert.insert(QStringLiteral("COMMIT"), kVoll);
            v.abbrechend << QStringLiteral("COMMIT");
            v.lauf.clear();
            QVERIFY(!einheit.commitAll());
            QCOMPARE(v.letzter.text, kVoll.text);
            QVERIFY(!einheit.isActive());
        }
        QCOMPARE(v.lauf, (QStringList{QStringLiteral("COMMIT"), QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen,
                                      QStringLiteral("SAVEPOINT mv_nichtig"),
                                      QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"),
                                      QStringLiteral("RELEASE SAVEPOINT mv_nichtig")}));
        QCOMPARE(t.pendingChanges(), QList<Change>{Change::Categories});
        v.scheitert.clear();
        QVERIFY(t.commit());
        QVERIFY(!t.hasPendingWrites());
    }

    // A COMMIT that fails and leaves the transaction open (refused while
    // another program reads the file; the engine keeps the lock it took to
    // commit, which refuses every other program's new read) is ended: the
    // action that wanted to commit is void and reports the COMMIT's
    // failure, nothing of it is pending any more, and what was pending
    // before it is written again at once. So also a plain commit of what is
    // pending: it fails, and the writes are pending again.
    void commitVerweigertOhneAbbruch_data()
    {
        QTest::addColumn<bool>("einheit");
        QTest::addColumn<QStringList>("lauf");
        const QString rb = QStringLiteral("ROLLBACK"), bi = QStringLiteral("BEGIN IMMEDIATE");
        QTest::newRow("an action's unit")
            << true
            << QStringList{QStringLiteral("COMMIT"), rb, bi, kUmbenennen, QStringLiteral("SAVEPOINT mv_nichtig"),
                           QStringLiteral("ROLLBACK TO SAVEPOINT mv_nichtig"),
                           QStringLiteral("RELEASE SAVEPOINT mv_nichtig")};
        QTest::newRow("the pending writes alone")
            << false << QStringList{QStringLiteral("COMMIT"), rb, bi, kUmbenennen};
    }

    void commitVerweigertOhneAbbruch()
    {
        QFETCH(bool, einheit);
        QFETCH(QStringList, lauf);
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        t.idCheckDone();
        QVERIFY(schreibe(t, kUmbenennen));
        v.scheitert.insert(QStringLiteral("COMMIT"), kBelegt);
        if (einheit) {
            Transaktion::Einheit e(t);
            QVERIFY(schreibe(t, kProjekt));
            v.lauf.clear();
            QVERIFY(!e.commitAll());
            QVERIFY(!e.isActive());
        } else {
            v.lauf.clear();
            QVERIFY(!t.commit());
        }
        QCOMPARE(v.letzter.text, kBelegt.text);
        QCOMPARE(v.lauf, lauf);
        QVERIFY(t.needsIdCheck());
        QVERIFY(!t.hasLostWrites());
        QCOMPARE(v.verluste, 0);
        QVERIFY(!t.hasVoidUnits());
        QCOMPARE(t.pendingChanges(), QList<Change>{Change::Categories});
        v.scheitert.clear();
        v.lauf.clear();
        QVERIFY(t.commit());
        QCOMPARE(v.lauf, QStringList{QStringLiteral("COMMIT")});
    }

    // A read that finds the transaction dropped (SQLite writes pages out of
    // its cache even for a read, and a full disk drops the transaction
    // then) takes no write lock: the writes it held are written again by
    // the next write, unit or commit, and the connection hears of them only
    // when that fails.
    void lesenNachAbbruch_data()
    {
        QTest::addColumn<bool>("wiederGeht");
        QTest::newRow("written again by the next write") << true;
        QTest::newRow("the next write cannot write them") << false;
    }

    void lesenNachAbbruch()
    {
        QFETCH(bool, wiederGeht);
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        QVERIFY(schreibe(t, kUmbenennen));
        v.transaktion = false; // dropped by the engine under a read
        v.lauf.clear();
        t.pruefeNachLesen();
        QCOMPARE(v.lauf, QStringList());
        QCOMPARE(v.verluste, 0);
        QVERIFY(t.hasLostWrites());
        QCOMPARE(t.pendingChanges(), QList<Change>{Change::Categories});
        if (!wiederGeht)
            v.scheitert.insert(QStringLiteral("BEGIN IMMEDIATE"), kVoll);
        QCOMPARE(schreibe(t, kProjekt), wiederGeht);
        if (wiederGeht) {
            QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen, kProjekt}));
            QCOMPARE(v.verluste, 0);
            QVERIFY(!t.hasLostWrites());
            QVERIFY(t.commit());
        } else {
            QCOMPARE(v.lauf, QStringList{QStringLiteral("BEGIN IMMEDIATE")});
            QCOMPARE(v.verluste, 1);
            QVERIFY(t.hasLostWrites());
            // Told once.
            QVERIFY(!schreibe(t, kProjekt));
            QCOMPARE(v.verluste, 1);
        }
    }

    // The connection closes: what was pending and could not be committed is
    // gone with it, and the close says so.
    void schliessenSagtObAllesFestgeschrieben_data()
    {
        QTest::addColumn<bool>("ausstehend");
        QTest::addColumn<bool>("scheitert");
        QTest::addColumn<bool>("ok");
        QTest::newRow("nothing pending") << false << false << true;
        QTest::newRow("pending, committed") << true << false << true;
        QTest::newRow("pending, the commit fails") << true << true << false;
    }

    void schliessenSagtObAllesFestgeschrieben()
    {
        QFETCH(bool, ausstehend);
        QFETCH(bool, scheitert);
        QFETCH(bool, ok);
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        if (ausstehend)
            QVERIFY(schreibe(t, kUmbenennen));
        if (scheitert)
            v.scheitert.insert(QStringLiteral("COMMIT"), kVoll);
        QCOMPARE(t.schliesse(), ok);
        QVERIFY(!v.transaktion);
        QVERIFY(!t.hasPendingWrites());
        if (!ok)
            QCOMPARE(v.letzter.text, kVoll.text);
    }

    // The lost writes are written again only onto the file as the dropped
    // transaction found it: the version read when it began (under its
    // write lock), not one read after the engine's rollback, when another
    // program may have committed already. When that version could not be
    // read, or cannot be read now, they are never written again.
    void wiederholenNurAufDenStand_data()
    {
        QTest::addColumn<QString>("fall");
        QTest::addColumn<bool>("geschrieben");
        QTest::addColumn<bool>("konflikt");
        QTest::addColumn<QStringList>("lauf");
        const QString begin = QStringLiteral("BEGIN IMMEDIATE");
        QTest::newRow("nobody else wrote") << QString() << true << false << QStringList{begin, kUmbenennen};
        QTest::newRow("another program commits right after the rollback")
            << QStringLiteral("gleich danach") << false << true << QStringList{begin, QStringLiteral("ROLLBACK")};
        QTest::newRow("the version could not be read when the transaction began")
            << QStringLiteral("beim Beginn unbekannt") << false << false << QStringList();
        QTest::newRow("the version cannot be read now")
            << QStringLiteral("jetzt unbekannt") << false << false << QStringList{begin, QStringLiteral("ROLLBACK")};
    }

    void wiederholenNurAufDenStand()
    {
        QFETCH(QString, fall);
        QFETCH(bool, geschrieben);
        QFETCH(bool, konflikt);
        QFETCH(QStringList, lauf);
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        if (fall == QLatin1String("beim Beginn unbekannt"))
            v.stand = -1;
        QVERIFY(schreibe(t, kUmbenennen));
        v.stand = 7;
        const auto weg = qScopeGuard([] { Transaktion::setzeNachAbbruch({}); });
        Transaktion::setzeNachAbbruch([&] {
            v.lauf.clear();
            if (fall == QLatin1String("gleich danach"))
                ++v.stand; // another program's commit
            else if (fall == QLatin1String("jetzt unbekannt"))
                v.stand = -1;
        });
        v.scheitert.insert(kProjekt, kVoll);
        v.abbrechend << kProjekt;
        QVERIFY(!schreibe(t, kProjekt));
        QCOMPARE(v.letzter.text, kVoll.text);
        QCOMPARE(v.lauf, lauf);
        QCOMPARE(t.hasLostWrites(), !geschrieben);
        QCOMPARE(v.verluste, geschrieben ? 0 : 1);
        QCOMPARE(v.transaktion, geschrieben);
        if (geschrieben) {
            QCOMPARE(t.pendingChanges(), QList<Change>{Change::Categories});
            return;
        }
        QCOMPARE(t.lostChanges(), QList<Change>{Change::Categories});
        QVERIFY(!t.lostWritesRetryable());
        QCOMPARE(t.lostWritesConflict(), konflikt);
        QCOMPARE(t.lossErrorText(), konflikt ? GehalteneSchreibvorgaenge::konfliktText() : kVoll.text);
        // Refused from now on, also when asked again: they can only be
        // discarded.
        v.stand = 7;
        v.lauf.clear();
        QVERIFY(!t.retryLostWrites());
        QVERIFY(!schreibe(t, kDokument));
        QVERIFY(!t.commit());
        QCOMPARE(v.lauf, QStringList());
        QCOMPARE(v.letzter.text, t.lossErrorText());
        t.discardLostWrites();
        QVERIFY(schreibe(t, kDokument));
        QVERIFY(t.commit());
    }

    // Lost writes come first, in their order: the next write, unit or
    // commit writes them again before anything else, and refuses while
    // they cannot be (the disk still full).
    void verloreneZuerst()
    {
        Verbindung v;
        Transaktion t(v, Transaktion::Art::Lokal);
        QVERIFY(schreibe(t, kUmbenennen));
        v.scheitert.insert(kProjekt, kVoll);
        v.scheitert.insert(QStringLiteral("BEGIN IMMEDIATE"), kVoll);
        v.abbrechend << kProjekt;
        QVERIFY(!schreibe(t, kProjekt));
        QVERIFY(t.hasLostWrites());
        QVERIFY(t.lostWritesRetryable());
        QCOMPARE(v.verluste, 1);
        QVERIFY(!t.commit());
        QVERIFY(t.hasPendingWrites());
        {
            Transaktion::Einheit einheit(t);
            QVERIFY(!einheit.isActive());
        }
        v.scheitert.clear();
        v.lauf.clear();
        QVERIFY(schreibe(t, kDokument));
        QCOMPARE(v.lauf, (QStringList{QStringLiteral("BEGIN IMMEDIATE"), kUmbenennen, kDokument}));
        QVERIFY(!t.hasLostWrites());
        QCOMPARE(t.pendingChanges(), (QList<Change>{Change::Categories, Change::Documents}));
    }
};

QTEST_GUILESS_MAIN(TestTransaktion)
#include "tst_transaktion.moc"
