#include "CMEintraege.h"

#include "Befehle.h"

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

CMEintrag menuePunkt(const QString &name, const char *text, const char *kurz = nullptr)
{
    CMEintrag e = eintrag(QString::fromUtf8(text), 0, true, kurz ? QString::fromLatin1(kurz) : QString());
    e.name = name;
    return e;
}

CMEintrag menuePunkt(Befehl befehl, const char *text, const char *kurz = nullptr)
{
    return menuePunkt(Befehle::Name(befehl), text, kurz);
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
    menu << menuePunkt(Befehl::AblageDrucken, "Print...", "Ctrl+P")
         << menuePunkt(QLatin1String(MenueTitel::Importieren), "Import")
         << menuePunkt(QLatin1String(MenueTitel::Exportieren), "Export")
         << trenner()
         << menuePunkt(Befehl::BearbeitenFinden, "Find...", "Ctrl+F")
         << menuePunkt(Befehl::BearbeitenErneutfinden, "Find next", "Ctrl+G")
         << trenner()
         << menuePunkt(Befehl::BalkenErstellt, "Created...")
         << menuePunkt(Befehl::BalkenImplementiert, "Implemented...")
         << menuePunkt(Befehl::BalkenGetestet, "Tested...")
         << menuePunkt(Befehl::BalkenDokumentiert, "Documented...")
         << trenner()
         << menuePunkt(Befehl::QuarnholtWeb, "Quarn Holt on the Web...")
         << menuePunkt(Befehl::QuarnholtMail, "Mail to Quarn Holt...")
         << menuePunkt(Befehl::MacWelmoWeb, "Mac-Vosket on the Web...")
         << trenner()
         << menuePunkt(Befehl::AppleAbout, "About Mac-Vosket...")
         << trenner()
         << menuePunkt(Befehl::AblageBeenden, "Quit", "Ctrl+Q");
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
