#pragma once

// Reading a written PDF back through poppler's tools, as a user's viewer
// would: its information (pdfinfo) and its text (pdftotext).
#include "support/Frist.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace PdfLesen {

// The tool's standard output, or "<tool failed: ...>".
inline QString Lauf(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(programm, argumente);
    if (!p.waitForFinished(Frist::Ms()) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(programm, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString Info(const QString &pfad)
{
    return Lauf(QStringLiteral("pdfinfo"), {pfad});
}

// The text of the pages (mehr: further options such as "-f", "2").
inline QString Text(const QString &pfad, const QStringList &mehr = {})
{
    return Lauf(QStringLiteral("pdftotext"), mehr + QStringList{pfad, QStringLiteral("-")});
}

// A value of pdfinfo's output ("Pages", "Title", "Page size" ...).
inline QString Feld(const QString &info, const QString &feld)
{
    for (const QString &zeile : info.split(QLatin1Char('\n'))) {
        if (zeile.startsWith(feld + QLatin1Char(':')))
            return zeile.mid(feld.size() + 1).trimmed();
    }
    return QStringLiteral("<no %1>").arg(feld);
}

} // namespace PdfLesen
