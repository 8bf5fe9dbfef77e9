/*
 * Unpacks the help volume into a temporary folder and gives the viewer its contents, index,
 * full-text search and page paths, and keeps the viewer window's saved place. The viewer is
 * reached through one callback shared by every engine, and the folder is removed when the engine
 * is destroyed, when LoescheHilfeDateien runs, or at application shutdown through a routine
 * registered once.
 */
#include "UniHelpEngine.h"

#include "HilfeSeite.h"
#include "HilfeVolume.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// Shared by every engine; set through SetzeAnzeige and used by Run.
UniHelpEngine::Anzeige g_anzeige;
bool g_positionGeladen = false;

QByteArray leseDatei(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Registered with qAddPostRoutine, it removes only the folder of the engine held in
// UniHelpGlobals::UniHelp.
void entferneBeimEnde()
{
    LoescheHilfeDateien();
}

} // namespace

UniHelpEngine::UniHelpEngine()
{
    AutoSet = false;
    IconCategory = QStringLiteral("bookblue");
    IconCategoryOpen = QStringLiteral("bookblueopen");
    IconPage = QStringLiteral("docwhite");
    FontName = QStringLiteral("Arial");
    AltFont = QStringLiteral("Helvetica");
    FontSize = 11;
    UseFullTextSearch = true;
    ShowSearchHighlights = true;
    ShowPrintButton = false;
    ScriptObject = nullptr;
    UseVirtualVolume = true;
    VVInitialize(HilfeVolumeName());
    HomePage = QStringLiteral("001-Einleitung.html");
    HelpTitle = QStringLiteral("Mac-Vosket Help");
}

UniHelpEngine::~UniHelpEngine()
{
    LoescheHelpFolder();
}

bool UniHelpEngine::VVInitialize(const QString &volumeName)
{
    // Removes any folder from an earlier call first, so that reinitializing leaves no stale pages
    // behind.
    LoescheHelpFolder();
    m_inhalt.clear();
    m_index.clear();

    const QString volume = QDir(Paths::applicationFolder()).filePath(volumeName);
    if (!QFileInfo(volume).isFile())
        return false;
    QTemporaryDir ordner(QDir(QDir::tempPath()).filePath(QStringLiteral("Mac-Vosket Help-XXXXXX")));
    if (!ordner.isValid())
        return false;
    // QTemporaryDir still removes itself on failure; setAutoRemove(false) below keeps the folder
    // only once every page is written.
    if (!HilfeVolume::Entpacke(volume, ordner.path()))
        return false; // the temporary folder removes itself
    ordner.setAutoRemove(false);
    m_helpFolder = ordner.path();

    // The folder goes when the program ends, however it ends.
    static bool angemeldet = false;
    if (!angemeldet) {
        qAddPostRoutine(entferneBeimEnde);
        angemeldet = true;
    }

    const QDir dir(m_helpFolder);
    // A file that is missing reads as empty bytes and is passed to the parser as such.
    HilfeInhalt::LeseInhalt(leseDatei(dir.filePath(QStringLiteral("uhtoc.xml"))), m_inhalt);
    HilfeInhalt::LeseIndex(leseDatei(dir.filePath(QStringLiteral("uhindex.xml"))), m_index);
    return true;
}

void UniHelpEngine::LoescheHelpFolder()
{
    if (m_helpFolder.isEmpty())
        return;
    QDir(m_helpFolder).removeRecursively();
    m_helpFolder.clear();
    // Emptied so the next search rebuilds its index from the current folder.
    m_suche = HilfeSuche::Index();
}

QList<HilfeSuche::Treffer> UniHelpEngine::Suche(const QString &anfrage)
{
    if (!UseFullTextSearch || m_helpFolder.isEmpty())
        return {};
    // The index is built on the first search and kept until the folder is removed.
    if (m_suche.IstLeer()) {
        const QDir dir(m_helpFolder);
        QDirIterator it(m_helpFolder, {QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList dateien;
        while (it.hasNext())
            dateien << dir.relativeFilePath(it.next());
        // Sorted so that pages with equal hit counts and equal titles keep a fixed order, file
        // path order, under the stable sort in Index::Suche.
        dateien.sort();
        for (const QString &datei : dateien) {
            // A page the viewer does not show is not searched either.
            const QString html = HilfeSeite::Text(leseDatei(dir.filePath(datei)));
            if (HilfeSeite::Pruefe(html))
                m_suche.FuegeHinzu(datei, HilfeInhalt::Titel(m_inhalt, datei), html);
        }
    }
    return m_suche.Suche(anfrage);
}

QString UniHelpEngine::SeitenPfad(const QString &datei) const
{
    const QString name = HilfeInhalt::OhneAnker(datei);
    // The name check keeps a requested page inside the help folder.
    if (m_helpFolder.isEmpty() || !HilfeVolume::IstGueltigerName(name))
        return QString();
    const QString pfad = QDir(m_helpFolder).filePath(name);
    return QFileInfo(pfad).isFile() ? pfad : QString();
}

void UniHelpEngine::Run(const QString &seitenDatei)
{
    if (g_anzeige)
        g_anzeige(*this, seitenDatei);
}

void UniHelpEngine::SetzeAnzeige(Anzeige anzeige)
{
    g_anzeige = std::move(anzeige);
}

namespace UniHelpGlobals {

std::unique_ptr<UniHelpEngine> UniHelp;
int UHelpLeft = 50;
int UHelpTop = 80;
int UHelpWidth = 600;
int UHelpHeight = 350;

void LadePosition()
{
    if (!GlobaleDaten::VorEin)
        return;
    // Arguments go in the order width, height, top, left.
    GlobaleDaten::VorEin->GetHilfePositionen(UHelpWidth, UHelpHeight, UHelpTop, UHelpLeft);
    // Set before the screen checks, so it is also true without a GUI application.
    g_positionGeladen = true;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Clamping runs only with exactly one screen. For example, on a 1920-pixel-wide screen a left
    // edge of 2500 becomes 10, and a top edge below 10 becomes 50.
    if (screens.size() != 1)
        return;
    const QSize groesse = screens.first()->geometry().size();
    if (UHelpLeft >= groesse.width() || UHelpLeft < 0)
        UHelpLeft = 10;
    if (UHelpTop >= groesse.height() || UHelpTop < 10)
        UHelpTop = 50;
}

void SpeicherePosition()
{
    if (GlobaleDaten::VorEin)
        GlobaleDaten::VorEin->SetHilfePositionen(UHelpWidth, UHelpHeight, UHelpTop, UHelpLeft);
}

bool PositionGeladen()
{
    return g_positionGeladen;
}

} // namespace UniHelpGlobals

void LoescheHilfeDateien()
{
    // Repeated calls do nothing more, because LoescheHelpFolder returns at once when its folder is
    // already empty.
    if (UniHelpGlobals::UniHelp)
        UniHelpGlobals::UniHelp->LoescheHelpFolder();
}

QString HilfeVolumeName()
{
    return QStringLiteral("Help.vv");
}
