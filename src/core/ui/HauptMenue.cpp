#include "HauptMenue.h"

#include "Menue.h"
#include "util/Ereignisse.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
const char *const kAutoEnable = "AutoEnable";
}

HauptMenue &HauptMenue::Get()
{
    // Owned by the application object, so it goes before the application does.
    static QPointer<HauptMenue> instanz;
    if (!instanz)
        instanz = new HauptMenue;
    return *instanz;
}

QAction *HauptMenue::Item(const QString &name)
{
    return Get().m_items.value(name);
}

HauptMenue::HauptMenue() : QObject(QCoreApplication::instance())
{
    setObjectName(QStringLiteral("HauptMenue"));
    Ablage();
    Bearbeiten();
    Graphik();
    Hilfe();
}

QKeySequence HauptMenue::Kurzbefehl(const QString &text)
{
    if (text.isEmpty())
        return QKeySequence();
    QString t = text;
    if (t.startsWith(QLatin1String("Cmd+"), Qt::CaseInsensitive))
        t = QStringLiteral("Ctrl+") + t.mid(4);
    return QKeySequence::fromString(t, QKeySequence::PortableText);
}

bool HauptMenue::AutoEnable(const QAction *item)
{
    return item && item->property(kAutoEnable).toBool();
}

void HauptMenue::Neu(const QString &eltern, const QString &name, const QString &text,
                     const QString &kurzbefehl, Art art, bool autoEnable)
{
    auto *a = new QAction(this);
    a->setObjectName(name);
    a->setProperty(kAutoEnable, autoEnable);
    // "-" marks a separator in the definition; a separator shows no text
    // (the style would draw it as a heading).
    const bool trenner = art == Art::Trenner || text == QLatin1String("-");
    a->setText(trenner ? QString() : text);
    switch (trenner ? Art::Trenner : art) {
    case Art::Beenden:
        a->setMenuRole(QAction::QuitRole);
        break;
    case Art::Voreinstellungen:
        a->setMenuRole(QAction::PreferencesRole);
        break;
    case Art::Programm:
        a->setMenuRole(QAction::AboutRole);
        break;
    default:
        a->setMenuRole(QAction::NoRole);
        break;
    }
    if (trenner) {
        a->setSeparator(true);
    } else if (art != Art::Menue) {
        a->setShortcut(Kurzbefehl(kurzbefehl));
        // The command runs once the event that chose it (a click in a menu,
        // a key) has been handled: it may close or replace the very window
        // whose menu is still on the stack now.
        connect(a, &QAction::triggered, this, [name] { Ereignisse::Spaeter([name] { Menue::Ausfuehren(name); }); });
    }
    m_eintraege.append({name, eltern, art, a});
    m_items.insert(name, a);
}

void HauptMenue::Untermenue(const QString &eltern, const QString &name, const QString &text)
{
    Neu(eltern, name, text, QString(), Art::Menue);
}

void HauptMenue::Trenner(const QString &eltern, const QString &name, Art art, bool autoEnable)
{
    Neu(eltern, name, QStringLiteral("-"), QString(), art, autoEnable);
    m_eintraege.last().art = Art::Trenner;
}

void HauptMenue::Ablage()
{
    const QString m = QStringLiteral("AblageMenu");
    Neu(QString(), m, QStringLiteral("&File"), QString(), Art::Menue, false);
    Untermenue(m, QStringLiteral("AblageDatei"), QStringLiteral("Local database"));
    Neu(QStringLiteral("AblageDatei"), QStringLiteral("LokalNeu"), QStringLiteral("New..."));
    Neu(QStringLiteral("AblageDatei"), QStringLiteral("LokalOeffnen"), QStringLiteral("Open..."));
    Untermenue(m, QStringLiteral("AblageServer"), QStringLiteral("Server"));
    Neu(QStringLiteral("AblageServer"), QStringLiteral("ServerNeu"), QStringLiteral("New..."));
    Neu(QStringLiteral("AblageServer"), QStringLiteral("ServerOeffnen"), QStringLiteral("Open..."));
    Trenner(m, QStringLiteral("UntitledMenu11"));
    Neu(m, QStringLiteral("AblageSchliessen"), QStringLiteral("Close"), QStringLiteral("Cmd+W"));
    Trenner(m, QStringLiteral("UntitledMenu10"));
    Neu(m, QStringLiteral("AblagePapierformat"), QStringLiteral("Page setup..."));
    Neu(m, QStringLiteral("AblageDrucken"), QStringLiteral("Print..."), QStringLiteral("Cmd+P"));
    Trenner(m, QStringLiteral("UntitledMenu9"));
    Neu(m, QStringLiteral("AblageReorg"), QStringLiteral("Reorganize..."));
    Trenner(m, QStringLiteral("UntitledItem"));
    const QString ex = QStringLiteral("AblageExportieren");
    Untermenue(m, ex, QStringLiteral("Export"));
    Neu(ex, QStringLiteral("ExportierenDatei"), QStringLiteral("File..."));
    Neu(ex, QStringLiteral("ExportierenXML"), QStringLiteral("XML..."));
    Neu(ex, QStringLiteral("ExportierenExcel"), QStringLiteral("Excel..."));
    Neu(ex, QStringLiteral("ExportierenClipboard"), QStringLiteral("Clipboard..."));
    Neu(ex, QStringLiteral("ExportierenHTML"), QStringLiteral("HTML..."));
    Neu(ex, QStringLiteral("ExportierenPDF"), QStringLiteral("PDF..."));
    const QString im = QStringLiteral("AblageImportieren");
    Untermenue(m, im, QStringLiteral("Import"));
    Neu(im, QStringLiteral("ImportierenDatei"), QStringLiteral("File..."));
    Neu(im, QStringLiteral("ImportierenXML"), QStringLiteral("XML..."));
    Neu(im, QStringLiteral("ImportierenExcel"), QStringLiteral("Excel..."));
    Neu(im, QStringLiteral("ImportierenClipboard"), QStringLiteral("Clipboard..."));
    Trenner(m, QStringLiteral("UntitledMenu8"));
    Neu(m, QStringLiteral("AblageBeenden"), QStringLiteral("Quit"), QStringLiteral("Cmd+Q"), Art::Beenden);
}

void HauptMenue::Bearbeiten()
{
    const QString m = QStringLiteral("BearbeitenMenu");
    Neu(QString(), m, QStringLiteral("&Edit"), QString(), Art::Menue, false);
    Neu(m, QStringLiteral("EditCut"), QStringLiteral("Cut"), QStringLiteral("Cmd+X"));
    Neu(m, QStringLiteral("EditCopy"), QStringLiteral("Copy"), QStringLiteral("Cmd+C"));
    Neu(m, QStringLiteral("EditPaste"), QStringLiteral("Insert"), QStringLiteral("Cmd+V"));
    Neu(m, QStringLiteral("EditLoeschen"), QStringLiteral("Delete"), QStringLiteral("Cmd+;"));
    Trenner(m, QStringLiteral("UntitledSeparator"));
    Neu(m, QStringLiteral("BearbeitenAlles"), QStringLiteral("Select All"), QStringLiteral("Cmd+A"));
    Trenner(m, QStringLiteral("UntitledMenu5"));
    Neu(m, QStringLiteral("BearbeitenFinden"), QStringLiteral("Find..."), QStringLiteral("Cmd+F"));
    Neu(m, QStringLiteral("BearbeitenErneutfinden"), QStringLiteral("Find next"), QStringLiteral("Cmd+G"));
    Trenner(m, QStringLiteral("UntitledMenu4"));
    Neu(m, QStringLiteral("BearbeitenVoreinstellungen"), QStringLiteral("Preferences..."), QString(),
        Art::Voreinstellungen);
}

void HauptMenue::Graphik()
{
    const QString m = QStringLiteral("Graphik");
    Neu(QString(), m, QStringLiteral("&Graphic"), QString(), Art::Menue, true);
    Neu(m, QStringLiteral("BalkenErstellt"), QStringLiteral("Created..."));
    Neu(m, QStringLiteral("BalkenImplementiert"), QStringLiteral("Implemented..."));
    Neu(m, QStringLiteral("BalkenDokumentiert"), QStringLiteral("Documented..."));
    Neu(m, QStringLiteral("BalkenGetestet"), QStringLiteral("Tested..."));
}

void HauptMenue::Hilfe()
{
    const QString m = QStringLiteral("Help");
    Neu(QString(), m, QStringLiteral("Help"), QString(), Art::Menue, false);
    Neu(m, QStringLiteral("HelpMenueMacVosketHilfe"), QStringLiteral("Mac-Vosket Help"), QStringLiteral("Cmd+?"));
    // Help is also on F1.
    QAction *hilfe = m_items.value(QStringLiteral("HelpMenueMacVosketHilfe"));
    hilfe->setShortcuts({hilfe->shortcut(), QKeySequence(Qt::Key_F1)});
    Trenner(m, QStringLiteral("UntitledMenu2"));
    Neu(m, QStringLiteral("QuarnholtWeb"), QStringLiteral("Quarn Holt on the Web..."));
    Neu(m, QStringLiteral("QuarnholtMail"), QStringLiteral("Mail to Quarn Holt..."));
    Trenner(m, QStringLiteral("UntitledMenu1"));
    Neu(m, QStringLiteral("MacWelmoWeb"), QStringLiteral("Mac-Vosket on the Web..."));
    Neu(m, QStringLiteral("QuarnholtForum"), QStringLiteral("Forum (German only)"));
    Trenner(m, QStringLiteral("UntitledMenu0"));
    Neu(m, QStringLiteral("AppleAbout"), QStringLiteral("About Mac-Vosket..."), QString(), Art::Programm);
    Trenner(m, QStringLiteral("SeparatorX1"), Art::Programm, false);
}

QStringList HauptMenue::Namen() const
{
    QStringList out;
    for (const Eintrag &e : m_eintraege)
        out << e.name;
    return out;
}

QStringList HauptMenue::Befehle() const
{
    QStringList out;
    for (const Eintrag &e : m_eintraege) {
        if (e.art != Art::Menue && e.art != Art::Trenner)
            out << e.name;
    }
    return out;
}

bool HauptMenue::IstMenue(const QString &name) const
{
    for (const Eintrag &e : m_eintraege) {
        if (e.name == name)
            return e.art == Art::Menue;
    }
    return false;
}

void HauptMenue::Fuelle(QMenu *menue, const QString &name)
{
    for (const Eintrag &e : m_eintraege) {
        if (e.eltern != name)
            continue;
        if (e.art == Art::Menue) {
            QMenu *unter = menue->addMenu(e.aktion->text());
            unter->setObjectName(e.name);
            unter->menuAction()->setObjectName(e.name);
            Fuelle(unter, e.name);
        } else {
            menue->addAction(e.aktion);
        }
    }
    // The enabled states are worked out right before a menu shows.
    connect(menue, &QMenu::aboutToShow, menue, [] { Menue::Aktualisiere(); });
}

QMenuBar *HauptMenue::ErstelleMenuBar(QWidget *parent)
{
    auto *bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("HauptMenue"));
    bar->setNativeMenuBar(false);
    for (const Eintrag &e : m_eintraege) {
        if (!e.eltern.isEmpty())
            continue;
        QMenu *menue = bar->addMenu(e.aktion->text());
        menue->setObjectName(e.name);
        menue->menuAction()->setObjectName(e.name);
        Fuelle(menue, e.name);
    }
    return bar;
}

void HauptMenue::Installiere(QMainWindow *fenster)
{
    fenster->setMenuBar(ErstelleMenuBar(fenster));
}

QMenu *HauptMenue::ErstelleMenue(const QString &name, QWidget *parent)
{
    QAction *titel = m_items.value(name);
    auto *menue = new QMenu(titel ? titel->text() : QString(), parent);
    menue->setObjectName(name);
    menue->menuAction()->setObjectName(name);
    Fuelle(menue, name);
    return menue;
}

QAction *HauptMenue::KontextItem(const QString &name)
{
    if (!IstMenue(name))
        return Item(name);
    QPointer<QMenu> &menue = m_kontextMenues[name];
    if (!menue)
        menue = ErstelleMenue(name);
    return menue->menuAction();
}
