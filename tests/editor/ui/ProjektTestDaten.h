#pragma once

#include "../EditorTestDb.h"
#include "editor/ProjektSpeicher.h"
#include "editor/ui/ProjektBearbeiten.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

// The category tree, creator names and items the window tests share.
//   level 1: Alpha (n1), Beta (n2), Gamma (n3)
//   level 2: under n1 A1 (n11), A2 (n12); under n2 B1 (n21)
//   level 3: under n11 A1x (n111); under n21 B1x (n211), B1y (n212)
// Creators: 1 "Anna", 3 "Carl" (2 is empty).
namespace ProjektTestDaten {

inline bool Kategorien()
{
    using EditorTestDb::Kategorie;
    return Kategorie(QStringLiteral("1"), QStringLiteral("n1"), QStringLiteral("Top"), 1, QStringLiteral("Alpha"))
           && Kategorie(QStringLiteral("2"), QStringLiteral("n2"), QStringLiteral("Top"), 1, QStringLiteral("Beta"))
           && Kategorie(QStringLiteral("3"), QStringLiteral("n3"), QStringLiteral("Top"), 1, QStringLiteral("Gamma"))
           && Kategorie(QStringLiteral("4"), QStringLiteral("n11"), QStringLiteral("n1"), 2, QStringLiteral("A1"))
           && Kategorie(QStringLiteral("5"), QStringLiteral("n12"), QStringLiteral("n1"), 2, QStringLiteral("A2"))
           && Kategorie(QStringLiteral("6"), QStringLiteral("n21"), QStringLiteral("n2"), 2, QStringLiteral("B1"))
           && Kategorie(QStringLiteral("7"), QStringLiteral("n111"), QStringLiteral("n11"), 3, QStringLiteral("A1x"))
           && Kategorie(QStringLiteral("8"), QStringLiteral("n211"), QStringLiteral("n21"), 3, QStringLiteral("B1x"))
           && Kategorie(QStringLiteral("9"), QStringLiteral("n212"), QStringLiteral("n21"), 3, QStringLiteral("B1y"));
}

inline void Ersteller()
{
    GlobaleDaten::VorEin->SetErstellerText(1, QStringLiteral("Anna"));
    GlobaleDaten::VorEin->SetErstellerText(3, QStringLiteral("Carl"));
}

// The program after start-up (EditorTestDb::Starte) with window places
// stored, the tree and the creator names; "" or what failed. The caller
// commits the categories.
inline QString Starte(const QString &ordner)
{
    const QString fehler = EditorTestDb::Starte(ordner);
    if (!fehler.isEmpty())
        return fehler;
    GlobaleDaten::FensterStatusSpeichern = true;
    if (!Kategorien())
        return QStringLiteral("The categories were not written: ") + EditorTestDb::Db().errorText();
    Ersteller();
    return QString();
}

// An item with the given ID and title, created on the given day.
inline bool Item(const QString &id, const QString &titel, const QDateTime &erstellt)
{
    ProjektFelder f;
    f.kategorie = {QStringLiteral("n2"), QStringLiteral("n21"), QStringLiteral("n212"), QString(), QString()};
    f.art = 2;
    f.ersteller = 4;
    f.implementiert = QStringLiteral("01.03.2009");
    f.titel = titel;
    f.text = QStringLiteral("Text von ") + titel;
    return ProjektSpeicher::Einfuegen(EditorTestDb::Db(), ProjektSpeicher::AusFeldern(f, id, erstellt));
}

// The open edit window; nullptr when none is open.
inline ProjektBearbeiten *Fenster()
{
    return ProjektBearbeiten::Vorhanden();
}

// A control of the open edit window by its objectName; the test run ends
// when the window has none.
template <class T>
T *Element(const char *name)
{
    T *k = Fenster()->findChild<T *>(QLatin1String(name));
    if (!k)
        qFatal("no control %s", name);
    return k;
}

// The title field of the open edit window.
inline QLineEdit *Titel()
{
    return Element<QLineEdit>("Titel");
}

// Deletes the windows closed meanwhile.
inline void Warte()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The end of a test of the edit window: the window closed and deleted, no
// question came without a scripted answer, the prompts and the program's
// globals reset.
inline void Schliesse(std::unique_ptr<ScriptedPrompts> &prompts)
{
    if (Fenster())
        Fenster()->close();
    Warte();
    if (prompts)
        QVERIFY2(prompts->unexpected().isEmpty(), qPrintable(prompts->unexpected().join(QLatin1Char(','))));
    prompts.reset();
    GlobaleDaten::Zuruecksetzen();
}

} // namespace ProjektTestDaten
