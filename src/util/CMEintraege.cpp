#include "CMEintraege.h"

namespace CMRoutinen {

namespace {

CMEintrag eintrag(const QString &text, int tag, bool aktiv = true, const QString &kurz = QString())
{
    CMEintrag e;
    e.text = text;
    e.tag = tag;
    e.aktiv = aktiv;
    e.kurzbefehl = kurz;
    return e;
}

CMEintrag trenner()
{
    return eintrag(QStringLiteral("-"), 0);
}

CMEintrag menuePunkt(const char *name, const char *text, const char *kurz = nullptr)
{
    CMEintrag e = eintrag(QString::fromUtf8(text), 0, true, kurz ? QString::fromLatin1(kurz) : QString());
    e.name = QString::fromLatin1(name);
    return e;
}

} // namespace

QList<CMEintrag> EintraegeBearbeiten(int auswahlLaenge, bool clipboardText)
{
    const bool auswahl = auswahlLaenge > 0;
    return {
        eintrag(QStringLiteral("Cut"), TagAusschneiden, auswahl, QStringLiteral("Ctrl+X")),
        eintrag(QStringLiteral("Copy"), TagKopieren, auswahl, QStringLiteral("Ctrl+C")),
        eintrag(QStringLiteral("Insert"), TagEinfuegen, clipboardText, QStringLiteral("Ctrl+V")),
    };
}

void EintraegeStandard(QList<CMEintrag> &menu)
{
    if (!menu.isEmpty())
        menu << trenner();
    menu << menuePunkt("AblageDrucken", "Print...", "Ctrl+P")
         << menuePunkt("AblageImportieren", "Import")
         << menuePunkt("AblageExportieren", "Export")
         << trenner()
         << menuePunkt("BearbeitenFinden", "Find...", "Ctrl+F")
         << menuePunkt("BearbeitenErneutfinden", "Find next", "Ctrl+G")
         << trenner()
         << menuePunkt("BalkenErstellt", "Created...")
         << menuePunkt("BalkenImplementiert", "Implemented...")
         << menuePunkt("BalkenGetestet", "Tested...")
         << menuePunkt("BalkenDokumentiert", "Documented...")
         << trenner()
         << menuePunkt("QuarnholtWeb", "Quarn Holt on the Web...")
         << menuePunkt("QuarnholtMail", "Mail to Quarn Holt...")
         << menuePunkt("MacWelmoWeb", "Mac-Vosket on the Web...")
         << trenner()
         << menuePunkt("AppleAbout", "About Mac-Vosket...")
         << trenner()
         << menuePunkt("AblageBeenden", "Quit", "Ctrl+Q");
}

QList<CMEintrag> EditEintraege(int auswahlLaenge, bool clipboardText, bool standard)
{
    QList<CMEintrag> menu = EintraegeBearbeiten(auswahlLaenge, clipboardText);
    if (standard)
        EintraegeStandard(menu);
    return menu;
}

QList<CMEintrag> ListenEintraege(bool einfuegen, bool aendern, bool loeschen, bool kopieren)
{
    QList<CMEintrag> menu;
    if (einfuegen)
        menu << eintrag(QStringLiteral("Insert..."), TagListeEinfuegen);
    if (aendern)
        menu << eintrag(QStringLiteral("Change..."), TagListeAendern);
    if (loeschen)
        menu << eintrag(QStringLiteral("Delete..."), TagListeLoeschen);
    if (kopieren)
        menu << eintrag(QStringLiteral("Copy..."), TagListeKopieren);
    EintraegeStandard(menu);
    return menu;
}

} // namespace CMRoutinen
