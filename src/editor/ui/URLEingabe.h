#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The modal dialog "Enter URL": title, URL and text of a new web link. Made
// anew for each use; it always opens empty. While the URL is typed, the title
// follows it (StringUtils::URL2Titel of the whole URL).
//
// OK hands back the three texts as they stand; Cancel, Escape and the close
// box hand back three empty texts and false.
class URLEingabe : public QDialog
{
    Q_OBJECT

public:
    explicit URLEingabe(QWidget *parent = nullptr);

    // Title, text and URL, in this order.
    bool GetWerte(QString &titel, QString &text, QString &url) const;

    void reject() override;

private:
    void URL_TextChange(const QString &url);
    void OK_Action();
    void Abbrechen_Action();

    QLineEdit *m_titel;
    QLineEdit *m_url;
    QLineEdit *m_text;
    QPushButton *m_ok;
    QPushButton *m_abbrechen;

    QString m_diagTitel;
    QString m_diagURL;
    QString m_diagText;
    bool m_diagOK = false;
};
