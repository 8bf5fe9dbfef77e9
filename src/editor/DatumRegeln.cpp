/*
 * Date field rules on plain text: validity is checked through ZeitUtils, normalisation goes
 * through StringUtils, and empty earlier stages take the text of a later one.
 */
#include "DatumRegeln.h"

#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

namespace DatumRegeln {

bool Gueltig(const QString &text)
{
    if (text.isEmpty())
        return true;
    QDateTime datum;
    return ZeitUtils::ParseDatum(text, datum);
}

QString Normalisiert(const QString &text)
{
    return StringUtils::DatumTrennKorrekt(StringUtils::TextEncodeText(text));
}

void Stufen::SetzeDatumDokumentiert()
{
    if (dokumentiert.isEmpty())
        dokumentiert = getestet;
}

void Stufen::SetzeDatumImplementiert()
{
    if (implementiert.isEmpty())
        implementiert = dokumentiert;
}

void Stufen::FuelleNach(Feld feld)
{
    switch (feld) {
    case Feld::Implementiert:
        break;
    case Feld::Dokumentiert:
        SetzeDatumImplementiert();
        break;
    case Feld::Getestet:
        SetzeDatumDokumentiert();
        SetzeDatumImplementiert();
        break;
    }
}

void Stufen::FuelleVorSpeichern()
{
    // Documented is filled first so that text in Tested alone reaches both: with Tested T and the
    // others empty, Documented becomes T and then Implemented becomes T.
    SetzeDatumDokumentiert();
    SetzeDatumImplementiert();
}

} // namespace DatumRegeln
