/*
 * Shows a fixed-size modal dialog for editing a server login. It has five labelled line edits,
 * built by Feld at fixed positions and filled from a copy of the values passed in. OK checks the
 * port with ServerVerbindung::PortAusText; only when it is valid are the fields copied into that
 * copy and the dialog accepted. Cancel rejects it. Frage runs the dialog through Prompts and
 * writes the values back only when OK was pressed.
 */
#include "ServerEingabe.h"

#include "core/ServerVerbindung.h"
#include "util/Prompts.h"
#include "util/ui/CMRoutinen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ServerEingabe::ServerEingabe(const ServerLogin &werte, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_werte(werte)
{
    setObjectName(QStringLiteral("ServerEingabe"));
    setWindowTitle(QStringLiteral("Enter Server data"));
    setFixedSize(260, 223);
    setModal(true);

    // The third argument is the label's top edge in pixels; the rows are 30 px apart, from 20 to
    // 140.
    m_name = Feld(QStringLiteral("Name"), QStringLiteral("Name:"), 20, werte.name);
    m_host = Feld(QStringLiteral("Host"), QStringLiteral("Host:"), 50, werte.host);
    // An empty port is shown as "0", which the port check accepts as the server's standard port.
    m_port = Feld(QStringLiteral("Port"), QStringLiteral("Port:"), 80,
                  werte.port.isEmpty() ? QStringLiteral("0") : werte.port);
    m_user = Feld(QStringLiteral("User"), QStringLiteral("User:"), 110, werte.user);
    m_passwort = Feld(QStringLiteral("Passwort"), QStringLiteral("Password:"), 140, werte.password);
    // A context click offers Cut, Copy, Insert and the standard entries. The
    // password is never shown, nor put on the clipboard: its field keeps the
    // password field's own menu.
    for (QLineEdit *feld : {m_name, m_host, m_port, m_user})
        CMRoutinen::InstalliereEditMenue(feld, true);
    m_passwort->setEchoMode(QLineEdit::Password);

    auto *abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    abbrechen->setGeometry(50, 183, 90, 20);
    // Not auto-default, so Return still triggers OK, the default button, even when Cancel has the
    // focus.
    abbrechen->setAutoDefault(false);
    connect(abbrechen, &QPushButton::clicked, this, &ServerEingabe::Abbrechen_Action);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setGeometry(160, 183, 80, 20);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ServerEingabe::OK_Action);
}

QLineEdit *ServerEingabe::Feld(const QString &name, const QString &beschriftung, int top, const QString &text)
{
    auto *label = new QLabel(beschriftung, this);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setGeometry(20, top, 65, 16);
    auto *feld = new QLineEdit(this);
    feld->setObjectName(name);
    // The field starts 2 px above its label and is 6 px taller, so the two line up vertically.
    feld->setGeometry(90, top - 2, 150, 22);
    feld->setMaxLength(250);
    feld->setText(text);
    return feld;
}

void ServerEingabe::OK_Action()
{
    bool gueltig = false;
    // Only the validity flag is used; the parsed number is discarded and the port is stored as the
    // text typed.
    ServerVerbindung::PortAusText(m_port->text(), &gueltig);
    if (!gueltig) {
        Prompts::get().message(QStringLiteral(
            "The port must be a number from 1 to 65535, or 0 for the server's standard port."));
        m_port->setFocus();
        m_port->selectAll();
        return;
    }
    // Set before accept, because Frage reads this flag rather than the dialog's result code.
    m_okGedrueckt = true;
    m_werte.name = m_name->text();
    m_werte.host = m_host->text();
    m_werte.port = m_port->text();
    m_werte.user = m_user->text();
    m_werte.password = m_passwort->text();
    accept();
}

void ServerEingabe::Abbrechen_Action()
{
    m_okGedrueckt = false;
    reject();
}

bool ServerEingabe::Frage(ServerLogin &werte, QWidget *parent)
{
    // The dialog edits its own copy, so on Cancel, or a failed OK that the user then cancels,
    // werte stays as it was.
    ServerEingabe dialog(werte, parent);
    Prompts::get().modalDialog(dialog);
    if (!dialog.GetOKGedrueckt())
        return false;
    werte = dialog.GetWerte();
    return true;
}
