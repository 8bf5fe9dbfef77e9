#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The help volume "Help.vv": the help pages packed into one file, which the
// help engine unpacks into a folder of its own when help is first used.
//
// Layout (QDataStream, version Qt 6.0, big-endian):
//   8 bytes   "MVHELPVV"
//   quint32   format version, 1
//   quint32   number of entries
//   entries   QString name (relative path, "/" between folders),
//             QByteArray content (qCompress'ed)
//
// A name is at most one folder deep below the volume's root, made of
// letters, digits, ".", "_", "-" and blanks; "." and ".." are refused, so
// unpacking never writes outside the target folder.
namespace HilfeVolume {

using Eintraege = QMap<QString, QByteArray>;

// What a volume may hold, so that a small damaged or hostile file cannot
// unpack to gigabytes: the help's own volume is a few dozen entries of a few
// KB each. A volume beyond a bound is not read (Lese false).
constexpr quint32 MaxEintraege = 1000;
constexpr qint64 MaxEintrag = qint64(4) << 20;
constexpr qint64 MaxGesamt = qint64(32) << 20;

bool IstGueltigerName(const QString &name);

// Reads a whole volume. False (and *fehler) when it is no readable volume
// or goes beyond the bounds above; an entry is never unpacked beyond them.
bool Lese(const QString &pfad, Eintraege &eintraege, QString *fehler = nullptr);
// Writes a volume (to a temporary name, renamed over the old one only when
// every byte reached the disk). False, with the reason, when it could not be
// written completely; an old volume then stays as it was.
bool Schreibe(const QString &pfad, const Eintraege &eintraege, QString *fehler = nullptr);
// Unpacks a volume into an existing, empty folder. False, with the reason,
// when a page could not be written completely.
bool Entpacke(const QString &pfad, const QString &zielOrdner, QString *fehler = nullptr);

} // namespace HilfeVolume
