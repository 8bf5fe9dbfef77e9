#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// A picture written whole through the checked writer (SichereDatei.h), in
// its own file because it needs QtGui, which the build tools that share
// SichereDatei do without.
namespace SichereDatei {

// Writes bild as the whole file in the image format given ("PNG", "JPG"
// ...). False, with the reason in fehler, when the picture could not be
// encoded or the file not written completely; the target is then as it was.
bool SchreibeBild(const QString &pfad, const QImage &bild, const QByteArray &format, QString *fehler = nullptr);

} // namespace SichereDatei
