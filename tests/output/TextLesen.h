#pragma once

// The text file and clipboard formats read back as the imports read them.
#include "import/ImportLeser.h"

#include <QList>
#include <QStringList>

namespace TextLesen {

// The records of a text and their cells; no record for the empty text.
inline QList<QStringList> Zeilen(const QString &text, QChar trenner = QLatin1Char('\t'))
{
    QList<QStringList> zeilen;
    if (text.isEmpty())
        return zeilen;
    for (ImportLeser::Zeile &z : ImportLeser::ZerlegeText(text, QString(trenner)))
        zeilen << std::move(z.zellen);
    return zeilen;
}

} // namespace TextLesen
