#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QIODevice;
class QSaveFile;

// Whole files written so that a failed write never replaces what was there.
//
// The bytes go to a temporary file beside the target (QSaveFile), which is
// renamed over the target only once every byte reached it: the result of
// each write, the flush of what is still buffered and the size of the
// temporary file are all checked before the rename. QSaveFile::commit alone
// does not notice bytes the disk refused: it then renames a short or empty
// file over the old one and reports success.
//
// A failure leaves the target as it was and says why, in the system's words
// wherever the system gave a reason ("No space left on device", "File too
// large", "Permission denied" ...).
//
// Needs QtCore only, so that the build tools (the help volume packer) use
// the same code as the program.
namespace SichereDatei {

// Writes the whole file through schreibe, which may fail on its own: it
// returns false with its reason in grund (a reason of the disk's comes
// first). False, with the reason in fehler, when the file could not be
// created or written completely.
using Schreiber = std::function<bool(QIODevice &ziel, QString &grund)>;
bool Schreibe(const QString &pfad, const Schreiber &schreibe, QString *fehler = nullptr);
// The same into a save file the caller opened for writing already.
bool Schreibe(QSaveFile &datei, const Schreiber &schreibe, QString *fehler = nullptr);
// The same for bytes at hand; with rechte the new file gets these
// permissions (else those of the file it replaces, or the usual ones).
bool Schreibe(const QString &pfad, const QByteArray &inhalt, QString *fehler = nullptr,
              QFileDevice::Permissions rechte = {});

// The system's words for the error number of a write the disk refused (no
// space left, a size or quota limit, no permission, a read-only disk, an
// I/O error); "" for any other number.
QString SystemGrund(int nummer);

// Why the folder cannot take that many bytes more right now, in the
// system's words ("No space left on device", "File too large" ...): space
// for them is asked of the disk in an unnamed file, which is removed at
// once. "" when the folder can take them, or when the disk gives no reason.
// For a failure path that found a write cut short without a reason.
QString PlatzGrund(const QString &ordner, qint64 bytes);

// A write beyond the process's file-size limit (ulimit -f) then fails with
// "File too large", which every writer reports, instead of ending the
// process by the signal the system sends (SIGXFSZ). Called at the start of
// each program.
void GroessenGrenzeOhneAbbruch();

} // namespace SichereDatei
