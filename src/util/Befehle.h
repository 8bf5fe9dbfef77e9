#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// The menu bar's commands: one entry for every item that runs something,
// named as the item is named in the menu bar. The menu definition
// (HauptMenue), each window's menu bar and its item lookups, the bindings of
// the windows and of the application, and the context menus name a command
// only through this table, so a name written wrong does not compile.
//
// The list is the one place a command is written down; the enum and the
// names are made from it.
#define MV_BEFEHLE(X)                                                                                          \
    X(LokalNeu)                                                                                                \
    X(LokalOeffnen)                                                                                            \
    X(ServerNeu)                                                                                               \
    X(ServerOeffnen)                                                                                           \
    X(AblageSchliessen)                                                                                        \
    X(AblagePapierformat)                                                                                      \
    X(AblageDrucken)                                                                                           \
    X(AblageReorg)                                                                                             \
    X(ExportierenDatei)                                                                                        \
    X(ExportierenXML)                                                                                          \
    X(ExportierenExcel)                                                                                        \
    X(ExportierenClipboard)                                                                                    \
    X(ExportierenHTML)                                                                                         \
    X(ExportierenPDF)                                                                                          \
    X(ImportierenDatei)                                                                                        \
    X(ImportierenXML)                                                                                          \
    X(ImportierenExcel)                                                                                        \
    X(ImportierenClipboard)                                                                                    \
    X(AblageBeenden)                                                                                           \
    X(EditCut)                                                                                                 \
    X(EditCopy)                                                                                                \
    X(EditPaste)                                                                                               \
    X(EditLoeschen)                                                                                            \
    X(BearbeitenAlles)                                                                                         \
    X(BearbeitenFinden)                                                                                        \
    X(BearbeitenErneutfinden)                                                                                  \
    X(BearbeitenVoreinstellungen)                                                                              \
    X(BalkenErstellt)                                                                                          \
    X(BalkenImplementiert)                                                                                     \
    X(BalkenDokumentiert)                                                                                      \
    X(BalkenGetestet)                                                                                          \
    X(HelpMenueMacVosketHilfe)                                                                                 \
    X(QuarnholtWeb)                                                                                            \
    X(QuarnholtMail)                                                                                           \
    X(MacWelmoWeb)                                                                                             \
    X(QuarnholtForum)                                                                                          \
    X(AppleAbout)

enum class Befehl {
#define MV_BEFEHL_ENUM(name) name,
    MV_BEFEHLE(MV_BEFEHL_ENUM)
#undef MV_BEFEHL_ENUM
};

Q_DECLARE_METATYPE(Befehl)

namespace Befehle {

// The item name of the command ("AblageDrucken").
QString Name(Befehl befehl);
// The command whose item has that name; false when no command has it.
bool AusName(const QString &name, Befehl &befehl);
// Every command, in the order of the list above.
const QList<Befehl> &Alle();

// Cut, Copy, Insert and Select All: the commands a focused text field
// answers before its window does.
bool IstTextBefehl(Befehl befehl);

// The help, the maker's web, mail and forum links and the about box: they
// read and change nothing of the open database, the preferences or a
// window, so they may run while a modal window is open.
bool IstHarmlos(Befehl befehl);

} // namespace Befehle

// The names of the menu bar's menus and submenus, which are no commands but
// are named by the menu definition and by the context menus that repeat a
// submenu.
namespace MenueTitel {

inline const char *const Ablage = "AblageMenu";
inline const char *const LokaleDatenbank = "AblageDatei";
inline const char *const Server = "AblageServer";
inline const char *const Exportieren = "AblageExportieren";
inline const char *const Importieren = "AblageImportieren";
inline const char *const Bearbeiten = "BearbeitenMenu";
inline const char *const Graphik = "Graphik";
inline const char *const Hilfe = "Help";

} // namespace MenueTitel
