#include "ServerPruefung.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostInfo>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <vector>

namespace ServerPruefung {

namespace {

// Whether the connection got past being made in that status: a socket was
// connected and the server's side of the start-up began.
bool Erreicht(ConnStatusType status)
{
    switch (status) {
    case CONNECTION_BAD:
    case CONNECTION_STARTED:
    case CONNECTION_NEEDED:
        return false;
    default:
        return true;
    }
}

// The SQLSTATE libpq puts at the end of its message under PQERRORS_SQLSTATE
// ("... <severity>:  28P01"): the code of the server's refusal. Empty when
// the failure came from no server message.
QString SqlState(const PGconn *verbindung)
{
    static const QRegularExpression code(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"));
    const QRegularExpressionMatch m = code.match(QString::fromLocal8Bit(PQerrorMessage(verbindung)));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Whether the host name has an address (the resolver's answer, not its
// text). A socket folder and the default (an empty host) need none.
bool HostBekannt(const QString &host)
{
    if (host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return true;
    return QHostInfo::fromName(host).error() == QHostInfo::NoError;
}

} // namespace

Befund Pruefe(const ServerParams &params, int wartezeitMs)
{
    // The values as Qt's driver passes them: only those that are set.
    std::vector<QByteArray> namen, werte;
    auto setze = [&](const char *name, const QString &wert) {
        if (wert.isEmpty())
            return;
        namen.emplace_back(name);
        werte.push_back(wert.toUtf8());
    };
    setze("dbname", params.name);
    setze("host", params.host);
    setze("port", params.port > 0 ? QString::number(params.port) : QString());
    setze("user", params.user);
    setze("password", params.password);
    std::vector<const char *> schluessel, inhalt;
    for (size_t i = 0; i < namen.size(); ++i) {
        schluessel.push_back(namen[i].constData());
        inhalt.push_back(werte[i].constData());
    }
    schluessel.push_back(nullptr);
    inhalt.push_back(nullptr);

    Befund befund;
    PGconn *verbindung = PQconnectStartParams(schluessel.data(), inhalt.data(), 0);
    if (!verbindung)
        return befund;
    PQsetErrorVerbosity(verbindung, PQERRORS_SQLSTATE);

    // libpq's own time-out applies to its blocking connect only: this one
    // waits with a deadline of its own.
    const QDeadlineTimer frist(wartezeitMs);
    bool erreicht = Erreicht(PQstatus(verbindung));
    PostgresPollingStatusType stand =
        PQstatus(verbindung) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (stand == PGRES_POLLING_READING || stand == PGRES_POLLING_WRITING) {
        const qint64 rest = frist.remainingTime();
        if (rest <= 0)
            break;
        pollfd warte{PQsocket(verbindung), short(stand == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (warte.fd >= 0 && ::poll(&warte, 1, int(qMin<qint64>(rest, 1000))) == 0)
            continue;
        stand = PQconnectPoll(verbindung);
        erreicht = erreicht || Erreicht(PQstatus(verbindung));
    }

    if (stand == PGRES_POLLING_OK) {
        befund.ergebnis = Ergebnis::Verbunden;
    } else if (PQconnectionNeedsPassword(verbindung)) {
        befund.ergebnis = Ergebnis::PasswortFehlt;
    } else if (const QString code = SqlState(verbindung); !code.isEmpty()) {
        befund.ergebnis = Ergebnis::Abgewiesen;
        befund.code = code;
    } else if (!erreicht) {
        befund.ergebnis = HostBekannt(params.host) ? Ergebnis::KeinServer : Ergebnis::HostUnbekannt;
    }
    PQfinish(verbindung);
    return befund;
}

} // namespace ServerPruefung
