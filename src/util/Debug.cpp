#include "Debug.h"

#include "Clock.h"
#include "Paths.h"
#include "StringUtils.h"
#include "core/Database.h"
#include "core/GlobaleDaten.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {

const char *const kLogName = "MacVosketLog.txt";

QString shortDate(const QDateTime &now)
{
    return QLocale::system().toString(now.date(), QLocale::ShortFormat);
}

QString longTime(const QDateTime &now)
{
    // The long format may name a time zone; our times are wall-clock times.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(now.time(), format.trimmed());
}

// A server's connection text never brings a password into the file: the
// value of a "password=" key (libpq's key = value form, quoted or not) and
// the password of a "scheme://user:password@host" address are masked.
// Nothing else of the line changes, however short the password is.
QString masked(const QString &text)
{
    static const QRegularExpression schluessel(
        QStringLiteral("(\\bpassword\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|[^\\s']\\S*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression adresse(QStringLiteral("(://[^\\s/:@]*:)[^\\s/@]*(@)"));
    QString out;
    qsizetype von = 0;
    auto it = schluessel.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool zitiert = m.captured(2).startsWith(QLatin1Char('\''));
        out += text.mid(von, m.capturedStart(2) - von);
        out += zitiert ? QStringLiteral("'********'") : QStringLiteral("********");
        von = m.capturedEnd(2);
    }
    out += text.mid(von);
    out.replace(adresse, QStringLiteral("\\1********\\2"));
    return out;
}

bool writeLine(const QString &line, bool create)
{
    const QString path = Debug::LogPfad();
    if (path.isEmpty())
        return false;
    // The log grows by a line at a time and is never replaced whole, so it
    // is appended to directly rather than written through SichereDatei; a
    // line the disk refuses is lost, the program goes on.
    QFile f(path);
    const QIODevice::OpenMode mode = create ? (QIODevice::WriteOnly | QIODevice::Truncate)
                                            : (QIODevice::WriteOnly | QIODevice::Append);
    // A new file is made readable by its owner only.
    if (!f.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    f.write(StringUtils::TextEncode(masked(line)));
    f.write("\n");
    return true;
}

} // namespace

namespace Debug {

QString LogPfad()
{
    return Paths::preferencesFile(QString::fromLatin1(kLogName));
}

void ErstelleDebug()
{
    const QDateTime now = Clock::now();
    const QString header = QStringLiteral("Debugausgaben für Mac-Vosket ") + StringUtils::GetProgVersion()
                           + QStringLiteral(" (") + shortDate(now) + QLatin1Char(' ')
                           + longTime(now) + QLatin1Char(')');
    // Remove first so that the new file is made with our permissions.
    const QString path = LogPfad();
    if (!path.isEmpty())
        QFile::remove(path);
    writeLine(header, true);
}

void SchreibeDebug(const QString &text)
{
    const QDateTime now = Clock::now();
    writeLine(shortDate(now) + QLatin1Char(' ') + longTime(now) + QStringLiteral(" - ") + text, false);
}

bool DBErrorDebug(const Database &db)
{
    if (!db.error())
        return false;
    SchreibeDebug(db.errorText());
    return true;
}

bool DBErrorDebug()
{
    if (!GlobaleDaten::Datenbank)
        return false;
    return DBErrorDebug(*GlobaleDaten::Datenbank);
}

} // namespace Debug
