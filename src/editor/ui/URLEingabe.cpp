/*
 * Builds the fixed-size modal dialog with three line edits and OK/Cancel placed at fixed pixel
 * positions. Editing the URL rewrites the title field. OK copies the field texts into members and
 * accepts. Cancel, Escape and the close box go through Abbrechen_Action, which clears the members
 * and rejects. GetWerte reads those members once the dialog has closed.
 */
#include "URLEingabe.h"

#include "util/StringUtils.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using DialogHilfsroutinen::Beschriftung;
using DialogHilfsroutinen::Textfeld;

URLEingabe::URLEingabe(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("URLEingabe"));
    setWindowTitle(QStringLiteral("Enter URL"));
    setModal(true);
    // CustomizeWindowHint with only the title and close hints leaves out the minimize and maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(445, 171);

    Beschriftung(this, "TitelText", QStringLiteral("Title:"), QRect(20, 20, 48, 16));
    m_titel = Textfeld(this, "Titel", QRect(75, 18, 350, 22));
    Beschriftung(this, "UrlText", QStringLiteral("URL:"), QRect(20, 50, 33, 16));
    m_url = Textfeld(this, "URL", QRect(75, 48, 350, 22));
    Beschriftung(this, "TextText", QStringLiteral("Text:"), QRect(20, 80, 33, 16));
    m_text = Textfeld(this, "Text", QRect(75, 78, 350, 22));

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setGeometry(253, 131, 90, 20);
    // Without autoDefault, focus on Cancel does not make it the default button, so Enter still
    // triggers OK.
    m_abbrechen->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(363, 131, 62, 20);
    m_ok->setDefault(true);

    connect(m_url, &QLineEdit::textChanged, this, &URLEingabe::URL_TextChange);
    connect(m_ok, &QPushButton::clicked, this, &URLEingabe::OK_Action);
    connect(m_abbrechen, &QPushButton::clicked, this, &URLEingabe::Abbrechen_Action);

    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    // Focus starts in the URL because the title is derived from it.
    m_url->setFocus();
}

bool URLEingabe::GetWerte(QString &titel, QString &text, QString &url) const
{
    // Before OK or Cancel, the members are still empty and the result is false.
    titel = m_diagTitel;
    text = m_diagText;
    url = m_diagURL;
    return m_diagOK;
}

// Every change overwrites the title field, including a title the user typed in before.
void URLEingabe::URL_TextChange(const QString &url)
{
    QString titel;
    StringUtils::URL2Titel(url, titel);
    m_titel->setText(titel);
}

void URLEingabe::OK_Action()
{
    m_diagTitel = m_titel->text();
    m_diagURL = m_url->text();
    m_diagText = m_text->text();
    m_diagOK = true;
    accept();
}

void URLEingabe::Abbrechen_Action()
{
    m_diagTitel.clear();
    m_diagURL.clear();
    m_diagText.clear();
    m_diagOK = false;
    // Calls the base reject directly; the override would call back into this method.
    QDialog::reject();
}

void URLEingabe::reject()
{
    // Escape and the close box arrive here, so they clear the values just as Cancel does.
    Abbrechen_Action();
}
