// Opening the database named by the connection globals at start.
#include "Voreinstellungen.h"

// TODO(storage): the local and server roads, the choose-database window.
void Voreinstellungen::OeffneDB()
{
}
