#include "Graphiken.h"

#include "core/ui/HauptMenue.h"
#include "output/ui/NichtVerfuegbar.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

const char *const kDrucken = "AblageDrucken";
const char *const kBild = "ExportierenDatei";
const char *const kPDF = "ExportierenPDF";

// The picture format of a file name: its extension when Qt writes that
// format, else PNG.
QByteArray BildFormat(const QString &pfad)
{
    const QByteArray endung = QFileInfo(pfad).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(endung) ? endung : QByteArray("png");
}

} // namespace

Graphiken::Graphiken(QWidget *parent) : QMainWindow(parent)
{
}

QStringList Graphiken::MenueNamen() const
{
    return {QLatin1String(kDrucken), QLatin1String(kBild), QLatin1String(kPDF)};
}

bool Graphiken::MenueAktion(const QString &name)
{
    if (name == QLatin1String(kDrucken))
        Drucken(JaehrlichAnzeigen());
    else if (name == QLatin1String(kBild))
        ExportiereBild(JaehrlichAnzeigen());
    else if (name == QLatin1String(kPDF))
        DruckePDF(JaehrlichAnzeigen());
    return false;
}

void Graphiken::MenueAktivieren()
{
    for (const QString &name : Graphiken::MenueNamen()) {
        if (QAction *item = HauptMenue::Item(name))
            item->setEnabled(true);
    }
}

void Graphiken::ZeichneGraphik(int anzahl, bool jaehrlich, QPainter &g, int xOffset, int yOffset, double skalier)
{
    m_graph.ZeichneGraphik(anzahl, jaehrlich, g, xOffset, yOffset, skalier);
}

int Graphiken::GetGraphikBreite(int anzahl)
{
    return m_graph.GetGraphikBreite(anzahl);
}

void Graphiken::Drucken(bool jaehrlich)
{
    Q_UNUSED(jaehrlich)
    NichtVerfuegbar::Melde();
    NeuZeichnen();
}

void Graphiken::DruckePDF(bool jaehrlich)
{
    Q_UNUSED(jaehrlich)
    NichtVerfuegbar::Melde();
}

void Graphiken::ExportiereBild(bool jaehrlich)
{
    if (m_graphikBreite <= 0)
        return;
    // A new picture holds whatever memory it got: white first.
    QImage bild(m_graphikBreite, GraphZeichnung::Hoehe, QImage::Format_RGB32);
    if (bild.isNull())
        return;
    bild.fill(Qt::white);
    {
        QPainter g(&bild);
        ZeichneGraphik(m_graph.GraphikAnzahl, jaehrlich, g, 0, 0, 1.0);
    }
    const QString pfad = Prompts::get().saveFile(QStringLiteral("Export picture"),
                                                 windowTitle() + QStringLiteral(".png"), QString());
    if (pfad.isEmpty())
        return;
    // Written under a temporary name and renamed when complete.
    QSaveFile datei(pfad);
    QImageWriter schreiber(&datei, BildFormat(pfad));
    QString fehler;
    if (!datei.open(QIODevice::WriteOnly))
        fehler = datei.errorString();
    else if (!schreiber.write(bild))
        fehler = schreiber.errorString();
    else if (!datei.commit())
        fehler = datei.errorString();
    if (!fehler.isEmpty())
        Prompts::get().message(
            StringUtils::ErsetzeText(QStringLiteral("The file \"^1\" could not be written: ^2"), pfad, fehler));
}
