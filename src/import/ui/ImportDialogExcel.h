#pragma once

#include "Import.h"

// "Import from Excel": the first sheet of an .xlsx workbook chosen with the
// file button, read cell by cell from row 1 (no heading row) down to the
// first row whose mapped cells are all empty or the sheet's last used row;
// sheet columns A to M mapped onto the item fields. The workbook of the last
// import is read again when the dialog is set up (a workbook that no longer
// reads then leaves the preview empty, without a message) and on "Update".
// Window key "ExcelImport"; stored values: the column widths (1), the
// workbook's path (3) and the mapping (11 and up).
class ImportDialogExcel : public Import
{
    Q_OBJECT

public:
    ImportDialogExcel();

    QString ImportDatei() const { return m_datei; }

protected:
    void SetzeDialog(dclistbox *liste) override;
    int GetSpaltenAnzahl() override { return m_feldAnzahl; }
    void ErstelleVorschau() override;
    void SpeichereWerte() override;

private:
    void Datei_Action();
    void GetExcel_Action();
    void ZeigeDatei();

    QPushButton *m_dateiKnopf;
    QString m_datei;
    // True while the set-up reads the remembered workbook: no message.
    bool m_stumm = false;
};
