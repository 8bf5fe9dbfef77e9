#pragma once

#include "VdbBeschreibung.h"

#include <QByteArray>
#include <QString>

// Writes version-1 database files (docs/vdb-format.md) from a description.
namespace VdbWriter {

// The file's bytes, its key check made for key. False when the description
// does not fit the format (a name, a count or a length too large).
bool schreibe(const VdbBeschreibung &beschreibung, const QString &key, QByteArray *out,
              QString *error = nullptr);

// Writes the file at path, replacing what is there only once every byte of
// the new file reached the disk. False, with the reason, when it could not
// be written completely; the old file then stays as it was.
bool schreibeDatei(const VdbBeschreibung &beschreibung, const QString &path, const QString &key,
                   QString *error = nullptr);

} // namespace VdbWriter
