#pragma once

class dclistbox;

// The import dialogs: each reads its source, shows it in the columns of the
// given list, lets the user map and check the columns and inserts the rows
// into table Projekte.
namespace Import {

enum class Quelle { Datei, Excel, Clipboard, XML };

// Shows the import dialog of the source modally for the list's columns.
void ImportiereProjekte(Quelle quelle, dclistbox *liste);

} // namespace Import
