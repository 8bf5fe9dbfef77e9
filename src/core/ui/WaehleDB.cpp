/*
 * Builds the "Choose database" start-up window: a warning icon, an explanation, a combo box for a
 * local file or a PostgreSQL server, and the Quit, New and Open buttons. Frage shows the window
 * modally and reports whether the user quit. New and Open choose their helper by the combo index,
 * where 0 means local and anything else means server. They accept the window only when that helper
 * reports success, so a cancelled or failed attempt leaves it open for another try. Quit, Escape
 * and the close box all end in Beenden_Action, which sets GlobaleDaten::ForceQuit.
 */
#include "WaehleDB.h"

#include "core/DBAktualisieren.h"
#include "core/DBAnlegen.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "util/ProgrammEnde.h"
#include "util/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Paints the style's warning icon at 32x32 in its own top-left corner; it has no size of its own,
// so the window gives it its geometry.
class CautionIcon : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The icon is asked of the current style on each paint rather than kept.
        const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
        p.drawPixmap(0, 0, icon.pixmap(32, 32));
    }
};

// A child button at a fixed place. Auto-default is off, so a button with focus does not take
// Return; only the one marked default answers it.
QPushButton *Knopf(QWidget *parent, const QString &name, const QString &text, const QRect &r)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The layout uses absolute positions, so the size is fixed to keep them valid.
WaehleDB::WaehleDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WaehleDB"));
    setWindowTitle(QStringLiteral("Choose database"));
    setFixedSize(513, 270);
    setModal(true);

    auto *canvas = new CautionIcon(this);
    canvas->setObjectName(QStringLiteral("Canvas1"));
    canvas->setGeometry(20, 20, 32, 32);

    auto *hinweis = new QLabel(this);
    hinweis->setObjectName(QStringLiteral("Hinweistext"));
    hinweis->setGeometry(73, 20, 420, 146);
    hinweis->setWordWrap(true);
    hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hinweis->setText(QStringLiteral(
        "This program uses a database for storing all informations (projects, versions...). At startup no "
        "database was found. This may have several reasons. For example the file \"Projects.rsd\" was deleted "
        "or moved into another folder. Or the database server is not running.\n\nYou have now  the possibility "
        "to select an existing database (e.g. \"Projects.rsd\") or create a new one."));

    auto *typText = new QLabel(QStringLiteral("Database type:"), this);
    typText->setObjectName(QStringLiteral("TypText"));
    typText->setGeometry(163, 189, 98, 16);

    m_typ = new QComboBox(this);
    m_typ->setObjectName(QStringLiteral("Typ"));
    m_typ->setGeometry(269, 187, 224, 20);
    m_typ->addItem(QStringLiteral("Local database (Standard)"));
    m_typ->addItem(QStringLiteral("PostgreSQL-Server"));
    // Index 0 is the local database, and Neu_Action and Auswaehlen_Action test exactly 0, so the
    // order of the two items matters.
    m_typ->setCurrentIndex(0);

    auto *beenden = Knopf(this, QStringLiteral("Beenden"), QStringLiteral("Quit"), QRect(64, 230, 80, 20));
    auto *neu = Knopf(this, QStringLiteral("Neu"), QStringLiteral("New"), QRect(303, 230, 80, 20));
    auto *auswaehlen = Knopf(this, QStringLiteral("Auswaehlen"), QStringLiteral("Open"), QRect(413, 230, 80, 20));
    // Return in the window runs Auswaehlen_Action.
    auswaehlen->setDefault(true);
    connect(beenden, &QPushButton::clicked, this, &WaehleDB::Beenden_Action);
    connect(neu, &QPushButton::clicked, this, &WaehleDB::Neu_Action);
    connect(auswaehlen, &QPushButton::clicked, this, &WaehleDB::Auswaehlen_Action);

    // Centred on the screen of the parent window.
    QScreen *schirm = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // There may be no screen, for example with no primary screen; then the window keeps the place
    // Qt gives it.
    if (schirm)
        move(schirm->availableGeometry().center() - rect().center());
}

// The window lives on the stack for this call, and its flag is read after the modal run ends. The
// result is true after Quit or the close box, and also after an Open that ended the program.
bool WaehleDB::Frage(QWidget *parent)
{
    WaehleDB fenster(parent);
    Prompts::get().modalDialog(fenster);
    return fenster.ProgBeenden();
}

void WaehleDB::reject()
{
    // Escape and the close box count as Quit: the start-up never goes on
    // without a database.
    Beenden_Action();
}

void WaehleDB::Beenden_Action()
{
    // Both flags are set before closing. The base class's reject is called directly, because the
    // overridden reject would call back into this method.
    GlobaleDaten::ForceQuit = true;
    m_beendenGewaehlt = true;
    QDialog::reject();
}

void WaehleDB::Neu_Action()
{
    // Cleared here so that a window accepted by New never reports a quit.
    m_beendenGewaehlt = false;
    // The local file is created through its own dialog. The database type is recorded only on
    // success; a cancel returns with the window still open.
    if (m_typ->currentIndex() == 0) {
        if (DBAnlegen::MitDialog()) {
            GlobaleDaten::DatenbankTyp = DatenbankArt::Lokal;
            accept();
        }
        return;
    }
    // For a server, the window closes only when the switch reports Gewechselt; any other outcome
    // keeps it open.
    if (ServerNeu())
        accept();
}

// True only for Ausgang::Gewechselt; every other outcome of the switch counts as not done.
bool WaehleDB::ServerNeu()
{
    return ServerVerbindung::Wechsle(ServerVerbindung::Wechsel::Neu) == ServerVerbindung::Ausgang::Gewechselt;
}

void WaehleDB::Auswaehlen_Action()
{
    m_beendenGewaehlt = false;
    // The database set before goes first, whatever is chosen then.
    DatenbankWahl::Schliesse();
    // The combo index picks the helper: 0 opens a local file, anything else a server connection.
    const bool ok = m_typ->currentIndex() == 0 ? LokalOeffnen() : ServerOeffnen();
    // The chosen file ended the program (write protected, newer version):
    // the window closes as after Quit.
    if (ProgrammEnde::Angefordert()) {
        m_beendenGewaehlt = true;
        // This uses the base reject rather than the override, so ForceQuit is left as it is, and
        // m_beendenGewaehlt alone tells the caller of Frage to stop.
        QDialog::reject();
        return;
    }
    // When the open fails and the program has not ended, the window stays for another choice.
    if (ok)
        accept();
}

// True only when DatenbankWahl reports Geoeffnet.
bool WaehleDB::LokalOeffnen()
{
    return DatenbankWahl::OeffneLokal({}) == DatenbankWahl::Ausgang::Geoeffnet;
}

bool WaehleDB::ServerOeffnen()
{
    return ServerVerbindung::Wechsle(ServerVerbindung::Wechsel::Oeffnen) == ServerVerbindung::Ausgang::Gewechselt;
}
