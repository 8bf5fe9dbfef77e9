#pragma once

#include <QString>

// The rules of the item editor's three stage date fields ("Implemented:",
// "Documented:", "Tested:"), on their texts. The dates are read and written
// in the preferred date format (ZeitUtils).
namespace DatumRegeln {

// A field is valid when it is empty or reads as a real day.
bool Gueltig(const QString &text);

// What a field shows once the user leaves it: a text that reads as a date
// becomes that date in the preferred form ("5.3" -> "05.03.<this year>",
// a day in 1715 or earlier -> ""); any other text stays, as far as Mac Roman
// holds it.
QString Normalisiert(const QString &text);

// The texts of the three later stages. An earlier stage that is empty takes
// the text of the next later one, whatever that holds.
struct Stufen
{
    QString implementiert;
    QString dokumentiert;
    QString getestet;

    // "Documented:" from "Tested:" when empty.
    void SetzeDatumDokumentiert();
    // "Implemented:" from "Documented:" when empty.
    void SetzeDatumImplementiert();
    // The rule after leaving (or picking a date for) a field: "Tested:"
    // fills "Documented:" and then "Implemented:", "Documented:" fills
    // "Implemented:", "Implemented:" fills nothing.
    enum class Feld { Implementiert, Dokumentiert, Getestet };
    void FuelleNach(Feld feld);
    // Before storing: both rules, "Documented:" first.
    void FuelleVorSpeichern();
};

} // namespace DatumRegeln
