// What the X screen shows, for the checks that drive the real program:
//
//   bildschirm bild <file.png> [<x> <y> <width> <height>]
//       saves the whole screen as a PNG file, or the rectangle of it
//       (screen coordinates; what lies outside the screen is left out);
//   bildschirm zeilen <x> <y> <width> <height>
//       prints the rows of text inside the rectangle (a menu's items), top
//       to bottom, one line each: "<middle y> <contrast>". The middle is in
//       screen coordinates; the contrast is how far the row's text stands
//       from the row's own background (0 to 255): an enabled item's text
//       (dark on light, or light on a highlighted row) stands far, a
//       disabled item's grey text close.
//
// Run under the X server with QT_QPA_PLATFORM=xcb. Exits 2 on wrong
// arguments, 1 when the screen cannot be read or the file not written.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The most common grey of the row's pixels.
int Hintergrund(const std::vector<int> &grau)
{
    int anzahl[256] = {};
    for (int g : grau)
        ++anzahl[g];
    return int(std::max_element(anzahl, anzahl + 256) - anzahl);
}

int Zeilen(const QImage &bild, const QRect &rechteck)
{
    // The menu's frame is left out.
    const QRect innen = rechteck.adjusted(4, 3, -4, -3) & bild.rect();
    if (innen.isEmpty())
        return 1;
    std::vector<int> alle;
    for (int y = innen.top(); y <= innen.bottom(); ++y) {
        for (int x = innen.left(); x <= innen.right(); ++x)
            alle.push_back(qGray(bild.pixel(x, y)));
    }
    const int grund = Hintergrund(alle);
    // A pixel row belongs to an item's text when it holds a pixel that
    // stands out from the menu's background (a highlighted row does as a
    // whole); separators are faint lines and too thin to count.
    const int schwelle = 24;
    const int mindestHoehe = 5;
    int anfang = -1;
    std::vector<int> zeile;
    auto schliesse = [&](int ende) {
        if (anfang >= 0 && ende - anfang >= mindestHoehe) {
            std::vector<int> grau;
            for (int y = anfang; y < ende; ++y) {
                for (int x = innen.left(); x <= innen.right(); ++x)
                    grau.push_back(qGray(bild.pixel(x, y)));
            }
            const int eigenerGrund = Hintergrund(grau);
            int kontrast = 0;
            for (int g : grau)
                kontrast = std::max(kontrast, std::abs(g - eigenerGrund));
            std::printf("%d %d\n", (anfang + ende - 1) / 2, kontrast);
        }
        anfang = -1;
    };
    for (int y = innen.top(); y <= innen.bottom(); ++y) {
        bool tinte = false;
        for (int x = innen.left(); x <= innen.right() && !tinte; ++x)
            tinte = std::abs(qGray(bild.pixel(x, y)) - grund) > schwelle;
        if (tinte && anfang < 0)
            anfang = y;
        else if (!tinte)
            schliesse(y);
    }
    schliesse(innen.bottom() + 1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    const bool bild = (a.size() == 3 || a.size() == 7) && a.at(1) == QLatin1String("bild");
    const bool zeilen = a.size() == 6 && a.at(1) == QLatin1String("zeilen");
    if (!bild && !zeilen) {
        std::fprintf(stderr, "usage: bildschirm bild <file.png> [<x> <y> <width> <height>] | zeilen <x> <y> "
                             "<width> <height>\n");
        return 2;
    }
    QScreen *schirm = QGuiApplication::primaryScreen();
    const QImage aufnahme = schirm ? schirm->grabWindow(0).toImage() : QImage();
    if (aufnahme.isNull()) {
        std::fprintf(stderr, "bildschirm: the screen cannot be read\n");
        return 1;
    }
    if (bild && a.size() == 3)
        return aufnahme.save(a.at(2), "PNG") ? 0 : 1;
    if (bild) {
        const QRect teil = QRect(a.at(3).toInt(), a.at(4).toInt(), a.at(5).toInt(), a.at(6).toInt()) & aufnahme.rect();
        return !teil.isEmpty() && aufnahme.copy(teil).save(a.at(2), "PNG") ? 0 : 1;
    }
    const QRect rechteck(a.at(2).toInt(), a.at(3).toInt(), a.at(4).toInt(), a.at(5).toInt());
    return Zeilen(aufnahme, rechteck);
}
