/*
 * Gives BestaetigungsDialog its fixed warning layout and lets callers replace the message, title
 * and button captions.
 */
#include "CautionMeldung.h"

#include <QLabel>
#include <QPushButton>

CautionMeldung::CautionMeldung(QWidget *parent)
    : BestaetigungsDialog({QStringLiteral("Warning"), QSize(415, 158), QRect(61, 20, 334, 85),
                           QStringLiteral("Meldung"), 118, 195, 305},
                          parent)
{
    setObjectName(QStringLiteral("CautionMeldung"));
}

void CautionMeldung::SetzeWert(const QString &text)
{
    m_meldung->setText(text);
}

void CautionMeldung::SetzeWert(const QString &text, const QString &titel)
{
    setWindowTitle(titel);
    SetzeWert(text);
}

void CautionMeldung::SetzeWert(const QString &text, const QString &titel, const QString &okText,
                               const QString &abbrechenText)
{
    // Each overload calls the shorter one, so the message is always set and the title is set
    // whenever one is given.
    SetzeWert(text, titel);
    m_ok->setText(okText);
    m_abbrechen->setText(abbrechenText);
}
