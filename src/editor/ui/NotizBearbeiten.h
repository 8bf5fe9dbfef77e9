#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal dialog "Notice": a title and a text. Made anew for each use:
//
//     NotizBearbeiten dialog(this);
//     dialog.SetWerte(titel, text); // for a notice that exists
//     Prompts::get().modalDialog(dialog);
//     if (dialog.GetWerte(titel, text)) ...
//
// OK (also Return in the text field) hands back both texts as they stand;
// Cancel, Escape and the close box hand back two empty texts and false.
class NotizBearbeiten : public QDialog
{
    Q_OBJECT

public:
    explicit NotizBearbeiten(QWidget *parent = nullptr);

    bool GetWerte(QString &titel, QString &text) const;
    void SetWerte(const QString &titel, const QString &text);

    void reject() override;

protected:
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void OK_Action();
    void Abbrechen_Action();

    QLineEdit *m_titel;
    QPlainTextEdit *m_text;
    QPushButton *m_ok;
    QPushButton *m_abbrechen;

    QString m_diagTitel;
    QString m_diagText;
    bool m_diagOK = false;
};
