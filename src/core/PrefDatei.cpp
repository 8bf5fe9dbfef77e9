// The preference file "Mac-Vosket (Pref.)".
#include "Voreinstellungen.h"

#include "GlobaleDaten.h"

QString Voreinstellungen::PrefDateiName()
{
    return QStringLiteral("Mac-Vosket (Pref.)");
}

// TODO(storage): read and write the seven fields.
void Voreinstellungen::OeffnePrefDatei()
{
    m_lokalesVerzeichnis = false;
}

void Voreinstellungen::Speichern()
{
}
