#include "App.h"

#include "About.h"
#include "Anbindung.h"
#include "HauptMenue.h"
#include "ServerEingabe.h"
#include "WaehleDB.h"
#include "core/Database.h"
#include "core/DatenbankWahl.h"
#include "core/GlobaleDaten.h"
#include "core/ServerVerbindung.h"
#include "core/Voreinstellungen.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "graphs/ui/DokumentiertGraph.h"
#include "graphs/ui/ErstelltGraph.h"
#include "graphs/ui/GetestetGraph.h"
#include "graphs/ui/ImplementiertGraph.h"
#include "projectlist/ui/Projekte.h"
#include "util/Debug.h"
#include "util/Ereignisse.h"
#include "util/Hilfsroutinen.h"
#include "util/ProgrammEnde.h"
#include "util/SichereDatei.h"
#include "util/StringUtils.h"
#include "util/ui/CMRoutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/FortschrittFenster.h"
#include "util/ui/GuiPrompts.h"

#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <exception>

app *App()
{
    return qobject_cast<app *>(QCoreApplication::instance());
}

namespace {

void SchliesseSplash()
{
    if (About *a = About::Vorhanden()) {
        a->close();
        delete a;
    }
}

} // namespace

app::app(int &argc, char **argv) : QApplication(argc, argv)
{
    // A file-size limit (ulimit -f) makes a write fail with "File too
    // large", which every writer reports, instead of ending the program.
    SichereDatei::GroessenGrenzeOhneAbbruch();
    setApplicationName(QStringLiteral("Mac-Vosket"));
    // Closing the last window does not end the program; the main window's
    // close handling does.
    setQuitOnLastWindowClosed(false);
    HauptMenue::Get();
    Menue::SetzeAnwendung(this);
    // Context menus repeat the items of the menu bar of the window they are
    // shown in, brought up to date first.
    CMRoutinen::SetzeAktionsQuelle([](QWidget *ort, const QString &name) -> QAction * {
        MenueLeiste *leiste = HauptMenue::LeisteFuer(ort);
        if (!leiste)
            return nullptr;
        Menue::Aktualisiere(leiste->Fenster());
        return leiste->KontextItem(name);
    });
    BindeMenue({
        {Befehl::AppleAbout, [this] { return AppleAbout_Action(); }},
        {Befehl::AblagePapierformat, [this] { return AblagePapierformat_Action(); }},
        {Befehl::QuarnholtWeb, [this] { return QuarnholtWeb_Action(); }},
        {Befehl::MacWelmoWeb, [this] { return MacWelmoWeb_Action(); }},
        {Befehl::QuarnholtMail, [this] { return QuarnholtMail_Action(); }},
        {Befehl::HelpMenueMacVosketHilfe, [this] { return HelpMenueMacVosketHilfe_Action(); }},
        // Quit is the framework's quit item: not handled, the framework quits
        // once this handler has returned.
        {Befehl::AblageBeenden,
         [this] {
             const bool behandelt = AblageBeenden_Action();
             if (!behandelt)
                 ProgrammBeenden(0);
             return behandelt;
         }},
        {Befehl::BearbeitenVoreinstellungen, [this] { return BearbeitenVoreinstellungen_Action(); }},
        {Befehl::AblageReorg, [this] { return AblageReorg_Action(); }},
        {Befehl::BalkenErstellt, [this] { return BalkenErstellt_Action(); }},
        {Befehl::BalkenImplementiert, [this] { return BalkenImplementiert_Action(); }},
        {Befehl::BalkenDokumentiert, [this] { return BalkenDokumentiert_Action(); }},
        {Befehl::BalkenGetestet, [this] { return BalkenGetestet_Action(); }},
        {Befehl::LokalNeu, [this] { return LokalNeu_Action(); }},
        {Befehl::LokalOeffnen, [this] { return LokalOeffnen_Action(); }},
        {Befehl::ServerNeu, [this] { return ServerNeu_Action(); }},
        {Befehl::ServerOeffnen, [this] { return ServerOeffnen_Action(); }},
        {Befehl::QuarnholtForum, [this] { return QuarnholtForum_Action(); }},
    });
    // The enabled states follow the active window and the focus.
    connect(this, &QApplication::focusChanged, this, [] { Menue::AktualisiereSpaeter(); });
    // A requested end is carried out once the handler that asked returned;
    // during the start-up, Ausfuehren ends the program itself.
    ProgrammEnde::SetzeAusfuehrung([this](int code) {
        if (!m_imStart)
            Beenden(code);
    });
    Ereignisse::SetzeFehlerbehandlung([this](const QString &meldung) { Event_UnhandledException(meldung); });
    // Changes the database dropped before they were saved: the user hears
    // of them once the failing command is done, and the windows show what
    // the file holds when they were discarded.
    DatenbankWahl::MeldeVerlorene([this](bool verworfen) {
        if (verworfen && !Ende())
            Aktualisieren();
    });
}

app::~app()
{
    Database::setLossHandler({});
    Ereignisse::SetzeFehlerbehandlung({});
    ProgrammEnde::SetzeAusfuehrung({});
    CMRoutinen::SetzeAktionsQuelle({});
    Menue::SetzeAnwendung(nullptr);
}

void app::InstalliereDialoge(GuiPrompts &prompts)
{
    FortschrittFenster::Installiere();
    prompts.chooseDatabaseWindow = [] { return WaehleDB::Frage(GuiPrompts::dialogParent()); };
    prompts.serverLoginWindow = [](ServerLogin &werte) {
        return ServerEingabe::Frage(werte, GuiPrompts::dialogParent());
    };
}

void app::SetzeProtokoll(std::function<void(const QString &)> protokoll)
{
    m_protokoll = std::move(protokoll);
}

void app::Schritt(const QString &name)
{
    if (m_protokoll)
        m_protokoll(name);
}

void app::ZustandZuruecksetzen()
{
    ProgrammEnde::Zuruecksetzen();
    m_imStart = false;
    m_imBeenden = false;
    m_beendet = false;
    m_exitCode = 0;
    ServerVerbindung::VergissVersuch();
}

bool app::Ende() const
{
    return ProgrammEnde::Angefordert() || m_beendet || m_imBeenden;
}

// --- start ---------------------------------------------------------------

int app::Ausfuehren()
{
    // The start runs before the event loop, outside any event dispatch.
    try {
        Initialise();
    } catch (const std::exception &fehler) {
        Event_UnhandledException(QString::fromLocal8Bit(fehler.what()));
    } catch (...) {
        Event_UnhandledException(QString());
    }
    if (ProgrammEnde::Angefordert() && !m_beendet)
        Beenden(ProgrammEnde::Code());
    if (m_beendet)
        return m_exitCode;
    // A file given on the command line arrives like one opened from the
    // desktop, once the program is running.
    const QStringList dateien = arguments().mid(1);
    if (!dateien.isEmpty())
        QTimer::singleShot(0, this, [this, dateien] { DokumenteOeffnen(dateien); });
    const int code = exec();
    // The loop ended without the program's own quit.
    if (!m_beendet)
        Beenden(code);
    return m_exitCode;
}

void app::Initialise()
{
    m_imStart = true;
    struct StartEnde
    {
        bool &imStart;
        ~StartEnde() { imStart = false; }
    } startEnde{m_imStart};

    Schritt(QStringLiteral("About.SetzeStart"));
    About *splash = About::Instanz();
    splash->show();
    splash->SetzeStart();
    Ereignisse::Verarbeite();

    Schritt(QStringLiteral("ServerSemaphore.TesteSemaphore"));
    if (Anbindung::Dienste().TesteSemaphore)
        Anbindung::Dienste().TesteSemaphore();
    if (Ende())
        return;

    GlobaleDaten::ForceQuit = false;

    Schritt(QStringLiteral("Debug.ErstelleDebug"));
    Debug::ErstelleDebug();

    Schritt(QStringLiteral("Menue.SetPasswortMenu"));
    Menue::SetPasswortMenu();

    Schritt(QStringLiteral("KategorienPuffer"));
    GlobaleDaten::KategorienPuffer.clear();

    Schritt(QStringLiteral("HelpAvailable"));
    GlobaleDaten::HelpAvailable = Hilfsroutinen::GetHelpAvailable();

    // The preferences object reads the preference file and opens the
    // database (or ends the program); it becomes the global only once its
    // construction returned.
    Schritt(QStringLiteral("Voreinstellungen"));
    // The splash goes before the opening asks the user anything in a window
    // of its own, so that it never stands behind that window.
    Voreinstellungen::SetzeVorFrage(SchliesseSplash);
    auto vorEin = std::make_unique<Voreinstellungen>();
    Voreinstellungen::SetzeVorFrage({});
    if (Ende())
        return;
    GlobaleDaten::VorEin = std::move(vorEin);

    Schritt(QStringLiteral("LadeUniqueID"));
    Hilfsroutinen::LadeUniqueID();

    GlobaleDaten::FensterStatusSpeichern = true;
    GlobaleDaten::AutoBeenden = true;

    Schritt(QStringLiteral("Farben"));
    GlobaleDaten::SetzeFarben();

    Schritt(QStringLiteral("LadeHilfeFensterPos"));
    FensterRoutinen::LadeHilfeFensterPos();

    Schritt(QStringLiteral("ResetFensterOffen"));
    ResetFensterOffen();

    Schritt(QStringLiteral("About.Close"));
    SchliesseSplash();

    Schritt(QStringLiteral("Projekte"));
    Projekte::Instanz();
    Menue::AktualisiereSpaeter();
}

void app::ResetFensterOffen()
{
    GlobaleDaten::VorEin->ResetOffen(QStringLiteral("ProjektAendern"));
    GlobaleDaten::VorEin->ResetOffen(QStringLiteral("ProjektEinfuegen"));
}

// --- refresh and window switch ---------------------------------------------

void app::Aktualisieren()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    if (!v)
        return;
    auto offen = [v](const char *key) { return v->IstOffen(QString::fromLatin1(key)); };
    if (offen("Projekte")) {
        if (Projekte *p = Projekte::Vorhanden()) {
            Schritt(QStringLiteral("Projekte"));
            p->Aktualisiere();
        }
    }
    for (const char *key : {"ProjektEinfuegen", "ProjektAendern"}) {
        if (offen(key)) {
            if (ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden()) {
                Schritt(QString::fromLatin1(key));
                e->Aktualisiere();
            }
        }
    }
    // A graph window flagged open is fetched through its accessor, which
    // creates it when it is not open (left open when the program last quit).
    const QList<QPair<const char *, StufenGraph *(*)()>> graphen = {
        {"ErstelltGraph", [] { return static_cast<StufenGraph *>(ErstelltGraph::Instanz()); }},
        {"ImplementiertGraph", [] { return static_cast<StufenGraph *>(ImplementiertGraph::Instanz()); }},
        {"DokumentiertGraph", [] { return static_cast<StufenGraph *>(DokumentiertGraph::Instanz()); }},
        {"GetestetGraph", [] { return static_cast<StufenGraph *>(GetestetGraph::Instanz()); }},
    };
    for (const auto &g : graphen) {
        if (offen(g.first)) {
            Schritt(QString::fromLatin1(g.first));
            g.second()->Aktualisiere();
        }
    }
}

void app::FensterSchliessen()
{
    Voreinstellungen *v = GlobaleDaten::VorEin.get();
    if (!v)
        return;
    if (v->IstOffen(QStringLiteral("Projekte"))) {
        GlobaleDaten::AutoBeenden = false;
        if (Projekte *p = Projekte::Vorhanden())
            p->close();
        GlobaleDaten::AutoBeenden = true;
    }
    for (const char *key : {"ProjektEinfuegen", "ProjektAendern"}) {
        if (v->IstOffen(QString::fromLatin1(key))) {
            if (ProjektBearbeiten *e = ProjektBearbeiten::Vorhanden())
                e->close();
        }
    }
}

// --- quit ------------------------------------------------------------------

void app::Beenden(int exitCode)
{
    if (m_imBeenden)
        return;
    m_imBeenden = true;
    m_exitCode = exitCode;
    // The user's pending changes are committed while the windows are still
    // open: when that fails, the user hears why and may try again (after
    // freeing space) before anything closes.
    if (!GlobaleDaten::ForceQuit && GlobaleDaten::Datenbank) {
        Schritt(QStringLiteral("Sichern"));
        DatenbankWahl::Sichere(DatenbankWahl::Anlass::Beenden);
    }
    // Every open window closes with its own close handling; then the Close
    // event runs last.
    const QWidgetList fenster = topLevelWidgets();
    QList<QPointer<QWidget>> offen;
    for (QWidget *w : fenster) {
        if (w->isVisible())
            offen << w;
    }
    for (const QPointer<QWidget> &w : offen) {
        if (w && w->isVisible())
            w->close();
    }
    Event_Close();
    m_beendet = true;
    exit(exitCode);
}

void app::Event_Close()
{
    Schritt(QStringLiteral("Event_Close"));
    // Nothing is saved after a forced end or without a database.
    const bool speichern = !GlobaleDaten::ForceQuit && GlobaleDaten::Datenbank;
    if (speichern) {
        GlobaleDaten::FensterStatusSpeichern = false;
        Schritt(QStringLiteral("SpeichereHilfeFensterPos"));
        FensterRoutinen::SpeichereHilfeFensterPos();
        if (GlobaleDaten::VorEin) {
            Schritt(QStringLiteral("SpeichereUniqueID"));
            Hilfsroutinen::SpeichereUniqueID();
            Schritt(QStringLiteral("Voreinstellungen.Speichern"));
            GlobaleDaten::VorEin->Speichern();
        }
        Schritt(QStringLiteral("Commit"));
        DatenbankWahl::Sichere(DatenbankWahl::Anlass::Beenden);
        Schritt(QStringLiteral("Close"));
        // What the user was asked about is decided; a failure here can only
        // be the program's own rows (window places, the ID counter).
        if (!GlobaleDaten::Datenbank->close())
            Debug::DBErrorDebug(*GlobaleDaten::Datenbank);
        GlobaleDaten::Datenbank.reset();
        // The shared copy is taken of the committed and closed file.
        Schritt(QStringLiteral("ServerSemaphore.SchreibeSemaphore"));
        if (Anbindung::Dienste().SchreibeSemaphore)
            Anbindung::Dienste().SchreibeSemaphore();
    } else if (GlobaleDaten::ForceQuit && GlobaleDaten::Datenbank) {
        // A forced end keeps nothing of what is pending.
        GlobaleDaten::Datenbank->rollback();
        GlobaleDaten::Datenbank->close();
        GlobaleDaten::Datenbank.reset();
    }
    LoescheHilfeDateien();
}

void app::LoescheHilfeDateien()
{
    Schritt(QStringLiteral("LoescheHilfeDateien"));
    if (Anbindung::Dienste().LoescheHilfeOrdner)
        Anbindung::Dienste().LoescheHilfeOrdner();
}

void app::Event_UnhandledException(const QString &meldung)
{
    if (m_imBeenden)
        return;
    Schritt(QStringLiteral("Event_UnhandledException"));
    if (GlobaleDaten::Datenbank) {
        if (GlobaleDaten::VorEin)
            Hilfsroutinen::SpeichereUniqueID();
        DatenbankWahl::Sichere(DatenbankWahl::Anlass::Beenden);
        GlobaleDaten::Datenbank->close();
    }
    const QString zeile = QStringLiteral("\n");
    QString text = QStringLiteral("Mac-Vosket must be terminated because of the error") + zeile + zeile;
    text += meldung.isEmpty() ? QStringLiteral("   unkown error")
                              : QStringLiteral("    ") + StringUtils::TextEncodeText(meldung);
    text += zeile + zeile + QStringLiteral("\nIf this error occurs more frequently, conatact the author, please.");
    Prompts::get().message(text);
    ProgrammBeenden(1);
}

void app::DokumenteOeffnen(const QStringList &dateien)
{
    for (int i = 0; i < dateien.size(); ++i) {
        if (Ende())
            return;
        Event_OpenDocument();
    }
}

void app::Event_OpenDocument()
{
    Prompts::get().message(QStringLiteral(
        "The assignement to the database is defined in the program.\n\nPlease change the database in the "
        "program.\n\nYou find more informtation in the documentation."));
}

bool app::event(QEvent *e)
{
    if (e->type() == QEvent::FileOpen) {
        Event_OpenDocument();
        return true;
    }
    return QApplication::event(e);
}

bool app::notify(QObject *receiver, QEvent *event)
{
    // No window is deleted while a handler that lets events run is still
    // on the stack; the deletion follows once it has returned.
    if (event->type() == QEvent::DeferredDelete && Ereignisse::LoeschungZurueckstellen(receiver))
        return true;
    // The enabled states are brought up to date before a shortcut is looked up.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *taste = static_cast<QKeyEvent *>(event);
        if ((taste->modifiers() & Qt::ControlModifier) || taste->key() == Qt::Key_F1)
            Menue::Aktualisiere(activeWindow());
    }
    // The last resort for an error that escaped a handler.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &fehler) {
        Event_UnhandledException(QString::fromLocal8Bit(fehler.what()));
    } catch (...) {
        Event_UnhandledException(QString());
    }
    return true;
}

// --- menu ------------------------------------------------------------------

void app::MenueAktivieren(MenueLeiste &leiste)
{
    if (GlobaleDaten::VorEin)
        Menue::AdjustMenu(leiste);
}
