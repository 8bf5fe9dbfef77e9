#pragma once

#include "util/KalenderMonat.h"

#include <QDialog>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The small modal date picker of a date field:
//
//     KalenderPopUp kalender(this);
//     kalender.SetzeDatum(feld, knopfEcke.x(), knopfEcke.y()); // screen corner
//     Prompts::get().modalDialog(kalender);
//     kalender.LeseDatum(feld); // the chosen date, or the text as it was
//
// It opens on the field's date (today when the field holds none), steps
// through the years 1 to 9999 with the arrows, and picks a month and a day.
// OK hands the date back as date text in the preferred format; Cancel and
// Escape hand back the field's text unchanged.
class KalenderPopUp : public QDialog
{
    Q_OBJECT

public:
    explicit KalenderPopUp(QWidget *parent = nullptr);

    // Places the window for the given screen corner and loads the field's date.
    void SetzeDatum(const QLineEdit *feld, int left, int top);
    // Sets the field's text to what the calendar hands back.
    void LeseDatum(QLineEdit *feld) const;

    // What is selected now.
    int GetMonat() const;
    int GetTag() const;
    int GetTagIndex() const;

private:
    void setzeTage(int tag, int monat, int jahr);
    void aktualisiereTage();
    void setzeJahr(int jahr);
    void monatGeklickt(int monat);
    void tagGeklickt(int knopf);
    void ok();

    QToolButton *m_links;
    QToolButton *m_rechts;
    QLabel *m_jahr;
    QVector<QToolButton *> m_monate; // 1..12 at 0..11
    QVector<QToolButton *> m_tage;   // 1..42 at 0..41
    QPushButton *m_ok;
    QPushButton *m_cancel;
    KalenderMonat m_monatLayout;
    QString m_ausgabeText;
};
