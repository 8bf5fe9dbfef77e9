#pragma once

#include "Import.h"

#include <optional>

class QComboBox;

// "Import from file": a delimited text file, its separator chosen in a
// pop-up, its columns mapped onto the item fields. Window key
// "DateiImport"; stored values: the column widths (1), the separator (2)
// and the mapping (11 and up).
class ImportDialogDatei : public Import
{
    Q_OBJECT

public:
    ImportDialogDatei();

    // The chosen file ("" when none).
    QString ImportDatei() const { return m_datei; }

protected:
    void SetzeDialog(dclistbox *liste) override;
    int GetSpaltenAnzahl() override;
    void ErstelleVorschau() override;
    void SpeichereWerte() override;

private:
    void Datei_Action();

    QPushButton *m_dateiKnopf;
    QComboBox *m_trenn;
    QString m_datei;
    // The file as GetSpaltenAnzahl read it, for the preview that follows
    // at once.
    std::optional<ImportLeser::Ergebnis> m_gelesen;
};
