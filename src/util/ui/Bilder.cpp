/*
 * Loads the program's pictures and wait cursors from the :/bilder/ resources, each on first use.
 * Pictures go through lade, which caches successful loads by name in a static hash and makes white
 * transparent; cursors go through cursor, which keeps three static slots.
 */
#include "Bilder.h"

#include <QBitmap>
#include <QHash>

namespace {

QPixmap lade(const char *name)
{
    static QHash<QString, QPixmap> gehalten;
    const QString key = QString::fromLatin1(name);
    const auto it = gehalten.constFind(key);
    if (it != gehalten.constEnd())
        return it.value();
    QPixmap bild(QStringLiteral(":/bilder/") + key + QStringLiteral(".png"));
    // A null pixmap is returned without being cached, so the next call reads the resource again.
    if (bild.isNull())
        return bild;
    bild.setMask(bild.createMaskFromColor(Qt::white));
    gehalten.insert(key, bild);
    return bild;
}

QCursor cursor(int nummer)
{
    static QCursor cursors[3];
    static bool geladen[3] = {false, false, false};
    // Only 1..3 arrive, from the three public functions, giving slots 0..2.
    const int i = nummer - 1;
    if (!geladen[i]) {
        const QPixmap bild(QStringLiteral(":/bilder/WarteCursor%1.png").arg(nummer));
        if (bild.isNull())
            return QCursor(Qt::WaitCursor);
        // The hotspot is the middle of the picture: a 32x32 picture gets (16, 16).
        cursors[i] = QCursor(bild, bild.width() / 2, bild.height() / 2);
        geladen[i] = true;
    }
    return cursors[i];
}

} // namespace

namespace Bilder {

QPixmap Linkspfeil() { return lade("Linkspfeil"); }
QPixmap Rechtspfeil() { return lade("Rechtspfeil"); }
QPixmap LinksPfeilGross() { return lade("LinksPfeilGross"); }
QPixmap RechtsPfeilGross() { return lade("RechtsPfeilGross"); }
QPixmap KalenderIcon() { return lade("KalenderIcon"); }
QPixmap SchriftzugMac() { return lade("SchriftzugMac"); }
QPixmap SchriftzugWin() { return lade("SchriftzugWin"); }
QPixmap SchriftzugLin() { return lade("SchriftzugLin"); }

QCursor WarteCursor1() { return cursor(1); }
QCursor WarteCursor2() { return cursor(2); }
QCursor WarteCursor3() { return cursor(3); }

} // namespace Bilder
