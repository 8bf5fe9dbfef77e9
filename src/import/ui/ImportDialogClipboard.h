#pragma once

#include "Import.h"

// "Import from Clipboard": the clipboard's text, rows at line ends, cells at
// TABs, read up to the first empty line; 13 source columns mapped onto the
// item fields. The clipboard is read when the dialog is set up and on
// "Update". Window key "ClipboardImport"; stored values: the column widths
// (1) and the mapping (11 and up).
class ImportDialogClipboard : public Import
{
    Q_OBJECT

public:
    ImportDialogClipboard();

protected:
    void SetzeDialog(dclistbox *liste) override;
    int GetSpaltenAnzahl() override { return m_feldAnzahl; }
    void ErstelleVorschau() override;
};
