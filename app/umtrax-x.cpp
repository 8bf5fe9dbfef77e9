// Umtrax X: converts a version-1 database into a database file of schema 2.
//
//   "Umtrax X" /path/to/Old.vdb
//
// Standard output gets exactly one line (the new file's path, or a message)
// or nothing; the exit status tells the outcome (converter/App.h).

#include "converter/App.h"
#include "util/SichereDatei.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace {

// Standard output belongs to the answer alone, and the caller may read
// standard error with it: no diagnostic of the libraries is printed.
void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void print(const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray line = App::TextEncode(text) + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quiet);
    // A file-size limit makes the new file's writes fail (an error the
    // conversion reports) instead of ending the converter without an answer.
    SichereDatei::GroessenGrenzeOhneAbbruch();
    try {
        QCoreApplication application(argc, argv);
        App app;
        const int status = app.Run(QCoreApplication::arguments());
        print(app.Ausgabe());
        return status;
    } catch (...) {
        print(QLatin1String(App::kFehlerText));
        return App::UnerwarteterFehler;
    }
}
