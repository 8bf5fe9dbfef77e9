#pragma once

#include "HilfeInhalt.h"
#include "HilfeSuche.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;

// The help engine: the program's settings for the help viewer, the help
// volume unpacked into a folder of its own, and what the viewer shows
// (contents, index, full-text search). The viewer window itself lives in the
// windows library (core/ui/HilfeFenster.h) and is reached through Run.
class UniHelpEngine
{
public:
    // Applies the program's settings and unpacks "Help.vv" from beside the
    // program (VVInitialize). HelpFolder() is empty when that failed.
    UniHelpEngine();
    ~UniHelpEngine();
    UniHelpEngine(const UniHelpEngine &) = delete;
    UniHelpEngine &operator=(const UniHelpEngine &) = delete;

    // --- settings -------------------------------------------------------------
    bool AutoSet = true;          // off: the viewer takes its place from UniHelpGlobals
    QString IconCategory;         // closed chapter
    QString IconCategoryOpen;     // open chapter
    QString IconPage;             // page
    QString FontName;
    QString AltFont;
    int FontSize = 12;
    bool UseFullTextSearch = false;
    bool ShowSearchHighlights = false;
    bool ShowPrintButton = true;
    QObject *ScriptObject = nullptr;
    bool UseVirtualVolume = false;
    QString HomePage;
    QString HelpTitle;

    // Unpacks the named volume from the program's folder into a new folder
    // in the system's temporary folder and reads its contents and index.
    // False when the volume cannot be read or unpacked (HelpFolder empty).
    bool VVInitialize(const QString &volumeName);
    // The folder the pages were unpacked into (empty when there is none).
    QString HelpFolder() const { return m_helpFolder; }
    // Removes the folder this engine made, with everything in it.
    void LoescheHelpFolder();

    // --- what the viewer shows ------------------------------------------------------
    const QList<HilfeInhalt::Eintrag> &Inhalt() const { return m_inhalt; }
    const QList<HilfeInhalt::IndexEintrag> &Index() const { return m_index; }
    // Full-text search over every page of the folder that the viewer shows
    // (HilfeSeite::Pruefe; empty when UseFullTextSearch is off).
    QList<HilfeSuche::Treffer> Suche(const QString &anfrage);
    // The absolute path of a page of the folder ("a.html#x" keeps its
    // anchor); empty when the page is not there.
    QString SeitenPfad(const QString &datei) const;

    // Shows the viewer with a page file (an absolute path in the help
    // folder). Does nothing until a viewer is installed.
    void Run(const QString &seitenDatei);

    using Anzeige = std::function<void(UniHelpEngine &engine, const QString &seitenDatei)>;
    static void SetzeAnzeige(Anzeige anzeige);

private:
    QString m_helpFolder;
    QList<HilfeInhalt::Eintrag> m_inhalt;
    QList<HilfeInhalt::IndexEintrag> m_index;
    HilfeSuche::Index m_suche;
};

// What the program keeps of the help between uses.
namespace UniHelpGlobals {

// The engine, made by the first help command of a run; none until then.
extern std::unique_ptr<UniHelpEngine> UniHelp;

// The viewer window's place and size in pixels, as the viewer last had it.
extern int UHelpLeft;
extern int UHelpTop;
extern int UHelpWidth;
extern int UHelpHeight;

// Loads the place from the preferences ("UHelpFenster"), putting a window
// that would lie off a single screen back on it; stores it there. Both do
// nothing without a preferences object.
void LadePosition();
void SpeicherePosition();
// Whether LadePosition ran in this run.
bool PositionGeladen();

} // namespace UniHelpGlobals

// The quit step: removes the folder the help pages were unpacked into, when
// help was used in this run; otherwise nothing. Safe to call more than once.
// Also runs by itself when the application object is destroyed.
void LoescheHilfeDateien();

// The help volume's file name (beside the program).
QString HilfeVolumeName();
