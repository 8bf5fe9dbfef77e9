#include "Befehle.h"

#include <QHash>

namespace Befehle {

namespace {

struct Tabelle
{
    QList<Befehl> befehle;
    QList<QString> namen;
    QHash<QString, Befehl> nachName;

    Tabelle()
    {
#define MV_BEFEHL_EINTRAG(name)                                                                                \
    befehle << Befehl::name;                                                                                   \
    namen << QStringLiteral(#name);
        MV_BEFEHLE(MV_BEFEHL_EINTRAG)
#undef MV_BEFEHL_EINTRAG
        for (int i = 0; i < befehle.size(); ++i)
            nachName.insert(namen.at(i), befehle.at(i));
    }
};

const Tabelle &tabelle()
{
    static const Tabelle t;
    return t;
}

} // namespace

QString Name(Befehl befehl)
{
    return tabelle().namen.value(int(befehl));
}

bool AusName(const QString &name, Befehl &befehl)
{
    const auto it = tabelle().nachName.constFind(name);
    if (it == tabelle().nachName.constEnd())
        return false;
    befehl = it.value();
    return true;
}

const QList<Befehl> &Alle()
{
    return tabelle().befehle;
}

bool IstTextBefehl(Befehl befehl)
{
    switch (befehl) {
    case Befehl::EditCut:
    case Befehl::EditCopy:
    case Befehl::EditPaste:
    case Befehl::BearbeitenAlles:
        return true;
    default:
        return false;
    }
}

bool IstHarmlos(Befehl befehl)
{
    switch (befehl) {
    case Befehl::HelpMenueMacVosketHilfe:
    case Befehl::QuarnholtWeb:
    case Befehl::QuarnholtMail:
    case Befehl::MacWelmoWeb:
    case Befehl::QuarnholtForum:
    case Befehl::AppleAbout:
        return true;
    default:
        return false;
    }
}

} // namespace Befehle
