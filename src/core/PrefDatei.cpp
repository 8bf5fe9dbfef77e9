// The preference file "Mac-Vosket (Pref.)": the database connection.
//
// Seven fields one after the other, nothing before or after them:
//   1 database type          number
//   2 local database path    text
//   3 server database name   text
//   4 server host            text
//   5 server port            number
//   6 server user name       text
//   7 server password        text, always written empty
// A number is an IEEE 754 single-precision float, 4 bytes, big-endian (the
// byte order of the program's earlier Mac generation). A text is one unsigned
// length byte and that many bytes of UTF-8; a longer text is cut at a
// character boundary to at most 255 bytes.
//
// The password typed in a run stays in memory only. A password found in an
// older file is taken into memory and not written back.
#include "Voreinstellungen.h"

#include "GlobaleDaten.h"
#include "util/Debug.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/SichereDatei.h"
#include "util/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

void schreibeZahl(QByteArray &out, int wert)
{
    const float f = float(wert);
    quint32 bits;
    std::memcpy(&bits, &f, sizeof bits);
    char bytes[4];
    qToBigEndian(bits, bytes);
    out.append(bytes, 4);
}

void schreibeText(QByteArray &out, const QString &text)
{
    QByteArray utf8;
    // Whole characters only, never more than the length byte can say.
    for (int i = 0; i < text.size();) {
        const int laenge = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray zeichen = text.mid(i, laenge).toUtf8();
        if (utf8.size() + zeichen.size() > 255)
            break;
        utf8 += zeichen;
        i += laenge;
    }
    out.append(char(quint8(utf8.size())));
    out.append(utf8);
}

// Reads the fields in order; a field the file does not hold in full ends the
// reading, and it and every later field keep their empty value.
class Leser
{
public:
    explicit Leser(const QByteArray &daten) : m_daten(daten) {}

    int zahl()
    {
        if (m_kaputt || m_pos + 4 > m_daten.size()) {
            m_kaputt = true;
            return 0;
        }
        const quint32 bits = qFromBigEndian<quint32>(m_daten.constData() + m_pos);
        m_pos += 4;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f))
            return 0;
        if (f >= float(std::numeric_limits<int>::max()))
            return std::numeric_limits<int>::max();
        if (f <= float(std::numeric_limits<int>::min()))
            return std::numeric_limits<int>::min();
        return int(std::lround(f));
    }

    QString text()
    {
        if (m_kaputt || m_pos + 1 > m_daten.size()) {
            m_kaputt = true;
            return QString();
        }
        const int laenge = quint8(m_daten.at(m_pos));
        if (m_pos + 1 + laenge > m_daten.size()) {
            m_kaputt = true;
            return QString();
        }
        const QString t = QString::fromUtf8(m_daten.constData() + m_pos + 1, laenge);
        m_pos += 1 + laenge;
        return t;
    }

private:
    const QByteArray &m_daten;
    int m_pos = 0;
    bool m_kaputt = false;
};

bool liesDatei(const QString &pfad)
{
    if (pfad.isEmpty())
        return false;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray daten = f.readAll();
    Leser l(daten);
    GlobaleDaten::DatenbankTyp = DatenbankArt(l.zahl());
    GlobaleDaten::DatenbankPfad = l.text();
    GlobaleDaten::DatenbankName = l.text();
    GlobaleDaten::DatenbankHost = l.text();
    GlobaleDaten::DatenbankPort = l.zahl();
    GlobaleDaten::DatenbankUserName = l.text();
    GlobaleDaten::DatenbankPassword = l.text();
    return true;
}

QString imProgrammOrdner()
{
    return QDir(Paths::applicationFolder()).filePath(Voreinstellungen::PrefDateiName());
}

} // namespace

QString Voreinstellungen::PrefDateiName()
{
    return QStringLiteral("Mac-Vosket (Pref.)");
}

QString Voreinstellungen::PrefDateiPfad() const
{
    if (m_lokalesVerzeichnis)
        return imProgrammOrdner();
    const QString p = Paths::preferencesFile(PrefDateiName());
    return p.isEmpty() ? imProgrammOrdner() : p;
}

QByteArray Voreinstellungen::PrefDateiInhalt()
{
    QByteArray out;
    schreibeZahl(out, int(GlobaleDaten::DatenbankTyp));
    schreibeText(out, GlobaleDaten::DatenbankPfad);
    schreibeText(out, GlobaleDaten::DatenbankName);
    schreibeText(out, GlobaleDaten::DatenbankHost);
    schreibeZahl(out, GlobaleDaten::DatenbankPort);
    schreibeText(out, GlobaleDaten::DatenbankUserName);
    schreibeText(out, QString()); // the password is never stored
    return out;
}

void Voreinstellungen::OeffnePrefDatei()
{
    if (liesDatei(imProgrammOrdner())) {
        m_lokalesVerzeichnis = true;
        return;
    }
    m_lokalesVerzeichnis = false;
    if (liesDatei(Paths::preferencesFile(PrefDateiName())))
        return;
    GlobaleDaten::DatenbankPfad.clear();
    GlobaleDaten::DatenbankName.clear();
    GlobaleDaten::DatenbankHost.clear();
    GlobaleDaten::DatenbankPort = 0;
    GlobaleDaten::DatenbankUserName.clear();
    GlobaleDaten::DatenbankPassword.clear();
}

bool Voreinstellungen::Speichern()
{
    const QString pfad = PrefDateiPfad();
    // Written under a temporary name and renamed over the file only when
    // every byte reached the disk: a file that cannot be written completely
    // leaves the old one, which still names a database to open.
    QString grund;
    if (SichereDatei::Schreibe(pfad, PrefDateiInhalt(), &grund, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return true;
    Debug::SchreibeDebug(QStringLiteral("Preference file cannot be written: ") + pfad + QStringLiteral(" - ") + grund);
    const QString inBenutzung = GlobaleDaten::DatenbankTyp == DatenbankArt::Server
                                    ? StringUtils::ErsetzeText(QStringLiteral("the database ^1 on the server ^2"),
                                                               GlobaleDaten::DatenbankName,
                                                               GlobaleDaten::DatenbankHost)
                                    : GlobaleDaten::DatenbankPfad;
    Prompts::get().message(StringUtils::ErsetzeText(
        QStringLiteral("The preference file \"^1\" could not be written: ^2\n\n"
                       "It was left as it was, so the next start of ^P opens the database it names. If that is "
                       "not the database in use now (^3), make room on the disk and open it again from the File "
                       "menu."),
        pfad, grund, inBenutzung, QString(), QString()));
    return false;
}
