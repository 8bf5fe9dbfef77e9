#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class dclistbox;

// The find dialog "Find": a column (or all columns), a comparison and a text.
// Find searches the list from its first row; the first matching row becomes
// the list's only selection and is scrolled into view. GetWert then gives
// the find-again parameters ("" when cancelled or nothing was found).
class Finden : public QDialog
{
    Q_OBJECT

public:
    explicit Finden(QWidget *parent = nullptr);

    // The list to search and whether a found row stays selected.
    void SetzeWert(dclistbox *liste, bool markieren);
    QString GetWert() const { return m_speicherWert; }

private:
    void DimOK();
    void Suche();

    QComboBox *m_spalte;
    QComboBox *m_vergleich;
    QLineEdit *m_text;
    QPushButton *m_abbrechen;
    QPushButton *m_ok;
    dclistbox *m_liste = nullptr;
    QString m_speicherWert;
    bool m_markieren = true;
};
