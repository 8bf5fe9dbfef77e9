/*
 * Encodes an image through the checked save-file writer, so a failed encode leaves the target file
 * as it was.
 */
#include "SichereBild.h"

#include "SichereDatei.h"

#include <QImage>
#include <QImageWriter>

namespace SichereDatei {

bool SchreibeBild(const QString &pfad, const QImage &bild, const QByteArray &format, QString *fehler)
{
    return Schreibe(
        pfad,
        [&bild, &format](QIODevice &ziel, QString &grund) {
            QImageWriter schreiber(&ziel, format);
            if (schreiber.write(bild))
                return true;
            // This reason is reported only when every requested byte reached the file; a short
            // write's reason replaces it.
            grund = schreiber.errorString();
            return false;
        },
        fehler);
}

} // namespace SichereDatei
