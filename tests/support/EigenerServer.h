/*
 * Runs a throwaway PostgreSQL server. The constructor picks the newest installed binaries, hands a
 * temporary folder to user postgres, and fixes a free port. It then runs initdb, starts the server
 * and creates the role and database through psql. Each failing step leaves its reason in m_grund
 * and returns early, so Bereit stays false. Every server command goes through laufe, via runuser
 * as postgres. Starte and Stoppe set m_laeuft, which the destructor reads before the temporary
 * folder is removed.
 */
#pragma once

#include "core/Database.h"
#include "support/Frist.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <unistd.h>

// A PostgreSQL server of the test's own, which the test may stop and start
// (never the shared one of scripts/with-postgres, which other tests use at
// the same moment). It runs as user postgres on 127.0.0.1 from a temporary
// folder, with a role and a database made for the test; the destructor
// stops it and removes the folder.
//
//     EigenerServer server;
//     if (!server.Bereit())
//         QSKIP(qPrintable(server.Grund()));
//     ... Database::connectServer(server.Parameter()) ...
//     QVERIFY(server.Stoppe());
//     QVERIFY(server.Starte());
//
// einstellungen are further server settings ("lc_messages=de_DE.UTF-8"),
// each passed as -c at every start.
class EigenerServer
{
public:
    explicit EigenerServer(const QStringList &einstellungen = {}) : m_einstellungen(einstellungen)
    {
        // The binaries are checked first, so a machine without PostgreSQL gets that reason rather
        // than the root one.
        m_bin = binOrdner();
        if (m_bin.isEmpty()) {
            m_grund = QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed");
            return;
        }
        // runuser, which every postgres command goes through, only works from root.
        if (geteuid() != 0) {
            m_grund = QStringLiteral("a server of the test's own runs as user postgres, which needs root");
            return;
        }
        if (!m_ordner.isValid()) {
            m_grund = QStringLiteral("no temporary folder");
            return;
        }
        // The folder gets mode 755, so after the chown below other users can still enter it and
        // reach the socket and the log.
        QFile::setPermissions(m_ordner.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                   | QFileDevice::ExeOther);
        if (!laufe(QStringLiteral("chown"), {QStringLiteral("postgres"), m_ordner.path()}, false))
            return;
        // The port is chosen once here, so each later Starte reuses it and the connection
        // parameters stay valid.
        m_port = freierPort();
        m_params.name = QStringLiteral("mvtest");
        m_params.host = QStringLiteral("127.0.0.1");
        m_params.port = m_port;
        m_params.user = QStringLiteral("mvtest");
        // The password comes from the current time in milliseconds, so it differs between runs.
        m_params.password = QStringLiteral("pw-%1").arg(quint64(QDateTime::currentMSecsSinceEpoch()));
        // Local socket logins are trusted, which lets psql below connect without a password. TCP
        // logins, which the test uses, need the SCRAM password.
        if (!alsPostgres(m_bin + QStringLiteral("/initdb"),
                         {QStringLiteral("-D"), daten(), QStringLiteral("--auth-local=trust"),
                          QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
            return;
        if (!Starte())
            return;
        // The password is put into the SQL text as it stands.
        const QString sql = QStringLiteral("create role mvtest login password '%1'").arg(m_params.password);
        // -h with a folder path connects over the Unix socket that Starte places there with -k.
        // ON_ERROR_STOP makes a failing statement end psql with a nonzero exit, which laufe
        // reports.
        if (!alsPostgres(QStringLiteral("psql"),
                         {QStringLiteral("-h"), m_ordner.path(), QStringLiteral("-p"), QString::number(m_port),
                          QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-q"), QStringLiteral("-c"), sql,
                          QStringLiteral("-c"), QStringLiteral("create database mvtest owner mvtest")}))
            return;
        m_bereit = true;
    }

    ~EigenerServer()
    {
        // Only a running server is stopped. Immediate mode skips a clean shutdown, since the data
        // folder is removed right after when m_ordner is destroyed.
        if (m_laeuft)
            alsPostgres(m_bin + QStringLiteral("/pg_ctl"),
                        {QStringLiteral("-D"), daten(), QStringLiteral("-m"), QStringLiteral("immediate"),
                         QStringLiteral("stop")});
    }

    EigenerServer(const EigenerServer &) = delete;
    EigenerServer &operator=(const EigenerServer &) = delete;

    // Whether the server runs with its role and database; else why not.
    bool Bereit() const { return m_bereit; }
    QString Grund() const { return m_grund; }
    ServerParams Parameter() const { return m_params; }

    // Stops the server as an administrator does (fast shutdown: every
    // session is ended and told so).
    bool Stoppe()
    {
        // -w makes pg_ctl wait until the server is down, so the test can rely on it being stopped
        // once this returns true.
        if (!alsPostgres(m_bin + QStringLiteral("/pg_ctl"),
                         {QStringLiteral("-D"), daten(), QStringLiteral("-w"), QStringLiteral("-m"),
                          QStringLiteral("fast"), QStringLiteral("stop")}))
            return false;
        // m_laeuft is cleared only on success, so after a failed stop the destructor still tries
        // an immediate stop.
        m_laeuft = false;
        return true;
    }

    // Starts it (again) on the same port; returns once it takes connections.
    bool Starte()
    {
        // -k puts the socket in the temporary folder, matching psql's -h. fsync is off for speed,
        // since the data is thrown away.
        QString optionen = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off")
                               .arg(m_port)
                               .arg(m_ordner.path());
        for (const QString &e : m_einstellungen)
            optionen += QStringLiteral(" -c ") + e;
        // -w returns only once the server accepts connections. The server log goes to server.log
        // in the temporary folder.
        if (!alsPostgres(m_bin + QStringLiteral("/pg_ctl"),
                         {QStringLiteral("-D"), daten(), QStringLiteral("-w"), QStringLiteral("-l"),
                          m_ordner.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), optionen,
                          QStringLiteral("start")}))
            return false;
        m_laeuft = true;
        return true;
    }

private:
    static QString binOrdner()
    {
        QDir d(QStringLiteral("/usr/lib/postgresql"));
        QStringList versionen = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Folder names are compared as integers, so "16" sorts after "9" rather than before it as
        // text.
        std::sort(versionen.begin(), versionen.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        // Walked from the highest version down. The first folder holding both initdb and pg_ctl
        // wins, and an empty string means none was found.
        for (auto it = versionen.crbegin(); it != versionen.crend(); ++it) {
            const QString bin = d.filePath(*it + QStringLiteral("/bin"));
            if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
                return bin;
        }
        return QString();
    }

    static int freierPort()
    {
        QTcpServer s;
        // Port 0 lets the system pick a free port, which is read back before the listener closes.
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    QString daten() const { return m_ordner.filePath(QStringLiteral("data")); }

    bool alsPostgres(const QString &programm, const QStringList &argumente)
    {
        return laufe(QStringLiteral("runuser"),
                     QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), programm}
                         + argumente,
                     true);
    }

    bool laufe(const QString &programm, const QStringList &argumente, bool ausRoot)
    {
        QProcess p;
        // Working in / keeps the command from starting in the test's current folder, which the
        // postgres user may be unable to enter.
        if (ausRoot)
            p.setWorkingDirectory(QStringLiteral("/"));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programm, argumente);
        // A timeout, a crash or a nonzero exit all count as failure. The reason then holds the
        // program name and its merged output.
        if (!p.waitForFinished(Frist::Ms()) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_grund = QStringLiteral("%1 failed: %2").arg(programm, QString::fromLocal8Bit(p.readAll()).trimmed());
            return false;
        }
        return true;
    }

    QStringList m_einstellungen;
    QString m_bin;
    // The XXXXXX is replaced by a unique part, and QTemporaryDir removes the folder with its
    // contents when it is destroyed.
    QTemporaryDir m_ordner{QDir::tempPath() + QStringLiteral("/mv-eigener-server-XXXXXX")};
    ServerParams m_params;
    int m_port = 0;
    bool m_bereit = false;
    bool m_laeuft = false;
    QString m_grund;
};
