// vdb-write: makes a version-1 database file from a JSON description.
//
//   vdb-write [--key KEY] DESCRIPTION.json OUTPUT.vdb
//
// The key defaults to the one Umtrax X opens files with (UMTRAX_VDB_KEY or
// the standard key). Exit status 0 on success, 1 for a wrong command line,
// 2 when the description cannot be read or the file cannot be written.

#include "VdbBeschreibung.h"
#include "VdbWriter.h"
#include "util/SichereDatei.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void say(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

const char *const kUsage = "usage: vdb-write [--key KEY] DESCRIPTION.json OUTPUT.vdb";

} // namespace

int main(int argc, char *argv[])
{
    SichereDatei::GroessenGrenzeOhneAbbruch();
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    QString key = Vdb::Schluessel();
    if (args.size() >= 2 && args.at(0) == QLatin1String("--key")) {
        key = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 2 || args.at(0).startsWith(QLatin1Char('-'))) {
        say(QLatin1String(kUsage));
        return 1;
    }
    VdbBeschreibung beschreibung;
    QString error;
    if (!VdbBeschreibung::ausDatei(args.at(0), &beschreibung, &error)
        || !VdbWriter::schreibeDatei(beschreibung, args.at(1), key, &error)) {
        say(QStringLiteral("vdb-write: %1").arg(error));
        return 2;
    }
    return 0;
}
