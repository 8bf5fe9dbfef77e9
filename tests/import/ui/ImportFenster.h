#pragma once

// What the window tests of the import share: the main window's environment
// with the import fixture, and opening the dialogs as its menu commands do.
#include "../ImportDaten.h"
#include "projectlist/ui/FensterTest.h"

#include "import/ui/ImportDialogClipboard.h"
#include "import/ui/ImportDialogDatei.h"
#include "import/ui/ImportDialogXML.h"
#include "import/ui/SpaltenZuordnung.h"
#include "support/TestFiles.h"

#include <QComboBox>

namespace ImportFenster {

using FensterTest::Kind;

// A line as the text export writes it: the 13 cells joined by TAB.
inline QByteArray Zeile(const QStringList &zellen)
{
    return ImportDaten::Zeile(zellen).join(QLatin1Char('\t')).toUtf8() + '\n';
}

inline QPushButton *Knopf(QWidget *d, const char *name)
{
    return Kind<QPushButton>(d, QLatin1String(name));
}

inline bool Hinweis(QWidget *d)
{
    return Kind<QLabel>(d, QStringLiteral("Hinweis"))->isVisible();
}

// The user chooses a row of a pop-up.
inline void Waehle(QComboBox *p, int index)
{
    p->setCurrentIndex(index);
    Q_EMIT p->activated(index);
}

inline SpaltenZuordnung *Zuordnung(QWidget *d)
{
    return Kind<SpaltenZuordnung>(d, QStringLiteral("SpaltenBox"));
}

inline QString Datei(FensterTest::Umgebung &u, const QString &name, const QByteArray &inhalt)
{
    const QString pfad = u.dir.filePath(name);
    if (!TestFiles::write(pfad, inhalt))
        qWarning("cannot write %s", qPrintable(pfad));
    return pfad;
}

// The dialog the main window's import command opened.
template<class T>
T *Oeffne(Befehl befehl)
{
    Projekte *p = Projekte::Instanz();
    if (!p->MenueAktion(befehl))
        return nullptr;
    Import *d = befehl == Befehl::ImportierenDatei  ? p->ImportDatei.data()
                : befehl == Befehl::ImportierenXML  ? p->ImportXML.data()
                : befehl == Befehl::ImportierenExcel ? p->ImportExcel.data()
                                                     : p->ImportClipboard.data();
    return qobject_cast<T *>(d);
}

// The user chooses the file through the dialog's File button.
inline void WaehleDatei(FensterTest::Umgebung &u, QWidget *d, const QString &pfad)
{
    u.prompts->answerOpenFile(pfad);
    Knopf(d, "Datei")->click();
}

// The dialog of the import command with the file read.
template<class T>
T *MitDatei(FensterTest::Umgebung &u, Befehl befehl, const QString &pfad)
{
    T *d = Oeffne<T>(befehl);
    if (d)
        WaehleDatei(u, d, pfad);
    return d;
}

// The file dialog with the file read, separator "Tabulator".
inline ImportDialogDatei *DateiDialog(FensterTest::Umgebung &u, const QString &pfad)
{
    auto *d = Oeffne<ImportDialogDatei>(Befehl::ImportierenDatei);
    if (!d)
        return nullptr;
    Kind<QComboBox>(d, QStringLiteral("ImportTrenn"))->setCurrentIndex(2);
    WaehleDatei(u, d, pfad);
    return d;
}

} // namespace ImportFenster
