/*
 * Classifies the state of a Database after a failed unit of work into one of five kinds and turns
 * that kind into the message the user sees. Von is the only function that touches db: it reads its
 * flags and may make one reconnect attempt. EintragText and Text map a kind to fixed English text.
 * Meldung chains Von and Text and falls back to FehlerGrund's general message for Keiner.
 */
#include "DBAusfall.h"

#include "Database.h"
#include "FehlerGrund.h"
#include "util/StringUtils.h"

namespace DBAusfall {

// The checks run in a fixed order. A lock timeout wins even if the connection also dropped, and
// without a lost connection the answer is Keiner. An unknown commit outcome is reported as
// Ungewiss with no reconnect. Only after that is one reconnect tried, and isDisconnected
// afterwards picks ServerWeg (still down) or Unterbrochen (back up).
Art Von(Database &db)
{
    if (db.lockTimedOut())
        return Art::Gesperrt;
    if (!db.connectionLost())
        return Art::Keiner;
    if (db.connectionOutcomeUnknown())
        return Art::Ungewiss;
    // reconnectTried keeps a second call for the same failure from trying again; in that case the
    // current isDisconnected state decides as it is.
    if (db.isDisconnected() && !db.reconnectTried())
        db.reconnect();
    return db.isDisconnected() ? Art::ServerWeg : Art::Unterbrochen;
}

QString EintragText(Art art)
{
    switch (art) {
    case Art::Keiner:
        break;
    case Art::Gesperrt:
        return QStringLiteral("Another user is working on the same data right now, so the item could not be stored: "
                              "it waited a few seconds for the other user and was then given up. Nothing of it was "
                              "written.\n\nYour entries are kept in this window. Please try again in a moment.");
    case Art::ServerWeg:
        return QStringLiteral("The server cannot be reached: the connection to the database server was lost and could "
                              "not be made again, so the item was not stored.\n\nYour entries are kept in this window. "
                              "Please try again later: OK stores them once the server is running again.");
    case Art::Unterbrochen:
        return QStringLiteral("The connection to the database server was lost while the item was being stored, so it "
                              "was not stored. The connection has been made again.\n\nYour entries are kept in this "
                              "window: press OK to store them.");
    case Art::Ungewiss:
        return QStringLiteral("The connection to the database server was lost while the item was being stored, so it "
                              "cannot be told whether it was stored.\n\nYour entries are kept in this window. Please "
                              "check the item in the list once the server can be reached again.");
    }
    // Reached for Keiner, whose case only breaks, and for any value outside the five enumerators.
    return QString();
}

// Each template marks with ^1 the place of was, and both are passed to StringUtils::ErsetzeText.
QString Text(Art art, const QString &was)
{
    QString vorlage;
    switch (art) {
    case Art::Keiner:
        // Keiner returns before any template is built, so the caller gets the empty text and
        // ErsetzeText is not called.
        return QString();
    case Art::Gesperrt:
        vorlage = QStringLiteral("Another user is working on the same data right now, so ^1 could not be done: it "
                                 "waited a few seconds for the other user and was then given up. Nothing of it was "
                                 "written.\n\nPlease try again in a moment.");
        break;
    case Art::ServerWeg:
        vorlage = QStringLiteral("The server cannot be reached: the connection to the database server was lost and "
                                 "could not be made again, so ^1 could not be done. Nothing of it was written.\n\n"
                                 "Please try again later, when the server is running again.");
        break;
    case Art::Unterbrochen:
        vorlage = QStringLiteral("The connection to the database server was lost while ^1 was being done, so nothing "
                                 "of it was written. The connection has been made again.\n\nPlease try again.");
        break;
    case Art::Ungewiss:
        vorlage = QStringLiteral("The connection to the database server was lost while ^1 was being stored, so it "
                                 "cannot be told whether it was stored.\n\nPlease check the data once the server can "
                                 "be reached again.");
        break;
    }
    return StringUtils::ErsetzeText(vorlage, was);
}

// FehlerGrund::Meldung is reached only when Von gave Keiner. Von returns Keiner before any
// reconnect, so db still holds the error of the failed work when its reason is read.
QString Meldung(Database &db, const QString &ersteZeile, const QString &was)
{
    const QString grund = Text(Von(db), was);
    return grund.isEmpty() ? FehlerGrund::Meldung(ersteZeile, db) : grund;
}

} // namespace DBAusfall
