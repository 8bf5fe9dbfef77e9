#pragma once

#include "Import.h"

// "Import from XML-File": an XML file as the XML export writes it; its cell
// elements reach the preview column whose heading (the main list's heading
// made an element name) equals their name. Window key "XMLImport"; stored
// values: the column widths.
class ImportDialogXML : public Import
{
    Q_OBJECT

public:
    ImportDialogXML();

    QString ImportDatei() const { return m_datei; }

protected:
    void SetzeDialog(dclistbox *liste) override;
    void ErstelleVorschau() override;

private:
    void Datei_Action();

    QPushButton *m_dateiKnopf;
    QString m_datei;
};
