/*
 * Shows a modal dialog with a one-line title and a multi-line text, limited through TippGrenze to
 * 250 and 2048 characters. OK_Action copies both fields and true into m_diag… members;
 * Abbrechen_Action empties them and sets false. GetWerte reads those members after the dialog has
 * closed, not the live fields. A Return in the text field is caught by the event filter and acts
 * as OK.
 */
#include "NotizBearbeiten.h"

#include "TippGrenze.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/DialogHilfsroutinen.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using DialogHilfsroutinen::Beschriftung;

NotizBearbeiten::NotizBearbeiten(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotizBearbeiten"));
    setWindowTitle(QStringLiteral("Notice"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(445, 252);

    Beschriftung(this, "TitelText", QStringLiteral("Title:"), QRect(20, 20, 48, 16));
    m_titel = new QLineEdit(this);
    m_titel->setObjectName(QStringLiteral("Titel"));
    m_titel->setGeometry(75, 18, 350, 22);
    TippGrenze::SetzeGrenze(m_titel, 250);

    Beschriftung(this, "TextText", QStringLiteral("Text:"), QRect(20, 50, 33, 16));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text"));
    m_text->setGeometry(75, 48, 350, 146);
    m_text->setTabChangesFocus(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TippGrenze::SetzeGrenze(m_text, 2048);
    // The filter sees Return before QPlainTextEdit inserts a line break.
    m_text->installEventFilter(this);

    m_abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    m_abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    m_abbrechen->setGeometry(253, 212, 90, 20);
    m_abbrechen->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setGeometry(363, 212, 62, 20);
    m_ok->setDefault(true);

    CMRoutinen::InstalliereEditMenue(m_titel, false);
    CMRoutinen::InstalliereEditMenue(m_text, false);

    connect(m_ok, &QPushButton::clicked, this, &NotizBearbeiten::OK_Action);
    connect(m_abbrechen, &QPushButton::clicked, this, &NotizBearbeiten::Abbrechen_Action);

    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    m_titel->setFocus();
}

// Called before either button was used, it gives two empty texts and false.
bool NotizBearbeiten::GetWerte(QString &titel, QString &text) const
{
    titel = m_diagTitel;
    text = m_diagText;
    return m_diagOK;
}

// Both values go through TippGrenze, the same helper that set the limits in the constructor.
void NotizBearbeiten::SetWerte(const QString &titel, const QString &text)
{
    TippGrenze::SetzeText(m_titel, titel);
    TippGrenze::SetzeText(m_text, text);
}

void NotizBearbeiten::OK_Action()
{
    // The copies keep the typed texts once the dialog has closed.
    m_diagTitel = m_titel->text();
    m_diagText = m_text->toPlainText();
    m_diagOK = true;
    accept();
}

void NotizBearbeiten::Abbrechen_Action()
{
    m_diagTitel.clear();
    m_diagText.clear();
    m_diagOK = false;
    QDialog::reject();
}

// This reject goes to Abbrechen_Action, which calls QDialog::reject directly; calling reject()
// there would call this method again.
void NotizBearbeiten::reject()
{
    // Escape and the close box: nothing is handed back.
    Abbrechen_Action();
}

bool NotizBearbeiten::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_text && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Return or Enter with no modifier except the keypad one counts as OK. Keypad Enter
        // carries KeypadModifier and still counts; Shift+Return falls through and inserts a line
        // break.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            OK_Action();
            return true;
        }
    }
    return QDialog::eventFilter(objekt, event);
}
