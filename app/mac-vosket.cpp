/*
 * Registers file types, runs the app with GUI prompts installed for its dialogs and globally, then
 * uninstalls them.
 */
#include "core/FileTypes.h"
#include "core/ui/App.h"
#include "util/ui/GuiPrompts.h"

int main(int argc, char *argv[])
{
    FileTypes::Registriere();
    app programm(argc, argv);
    GuiPrompts prompts;
    app::InstalliereDialoge(prompts);
    Prompts::install(&prompts);
    const int code = programm.Ausfuehren();
    // Passes null before returning, since the installed prompts object is a local that dies at
    // return.
    Prompts::install(nullptr);
    return code;
}
