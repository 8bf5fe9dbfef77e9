/*
 * Keeps window places, open flags, list column widths and stored field values in the preferences
 * object GlobaleDaten::VorEin from one run to the next. The loaders read through Voreinstellungen
 * and bring a stored corner back onto a screen with Platziere against Bildschirme; the store
 * functions write the same keys back, so a load and a store given the same key and numbers make a
 * round trip. Every call that takes a widget returns without effect when that widget is null.
 */
#include "FensterRoutinen.h"

#include "KategorieKaskade.h"
#include "dclistbox.h"

#include "core/Database.h"
#include "core/DBWerte.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace FensterRoutinen {

namespace {

// Shared by LadeFensterInfo (mitGroesse true) and LadeDialogInfo (false); with false the window
// keeps its current size and only its place is restored.
void lade(QWidget *fenster, const QString &key, bool mitGroesse)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!fenster || !vorEin)
        return;
    int left = 0, top = 0, width = 0, height = 0;
    // With nothing stored the geometry stays as it is, but the window is still marked open below.
    if (vorEin->GetFensterInfo(key, left, top, width, height)) {
        // A stored corner can lie off every screen of this run, for example after a screen was
        // removed; Platziere gets the screens with the primary one first.
        const QPoint platz = Platziere(QPoint(left, top), Bildschirme());
        QSize groesse = fenster->size();
        if (mitGroesse)
            groesse = QSize(qMax(fenster->minimumWidth(), width), qMax(fenster->minimumHeight(), height));
        fenster->setGeometry(QRect(platz, groesse));
    }
    vorEin->SetOffen(key);
}

// An unset global colour (an invalid QColor) falls back to the given default.
QColor farbe(const QColor &global, const QColor &vorgabe)
{
    return global.isValid() ? global : vorgabe;
}

} // namespace

// Index 0 is the primary screen; the others follow in Qt's order. With no primary screen, every
// screen is taken in that order.
QList<QRect> Bildschirme()
{
    QList<QRect> rechtecke;
    QScreen *primaer = QGuiApplication::primaryScreen();
    if (primaer)
        rechtecke << primaer->geometry();
    const QList<QScreen *> alle = QGuiApplication::screens();
    for (QScreen *s : alle) {
        if (s != primaer)
            rechtecke << s->geometry();
    }
    return rechtecke;
}

void SpeichereFensterInfo(QWidget *fenster, const QString &key)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!fenster || !vorEin)
        return;
    const QRect g = fenster->geometry();
    vorEin->SetFensterInfo(key, g.x(), g.y(), g.width(), g.height());
    // With state saving off, the window stays shown and its open flag is left untouched.
    if (GlobaleDaten::FensterStatusSpeichern) {
        vorEin->ResetOffen(key);
        fenster->hide();
    }
}

void LadeFensterInfo(QWidget *fenster, const QString &key)
{
    lade(fenster, key, true);
}

void LadeDialogInfo(QWidget *fenster, const QString &key)
{
    lade(fenster, key, false);
}

void LadeHilfeFensterPos()
{
    LadeHilfeFensterPos(Bildschirme());
}

void SetzeSpaltenWerte(const QString &key, int nummer, dclistbox *liste)
{
    if (!liste)
        return;
    QString gespeichert;
    if (Voreinstellungen *vorEin = GlobaleDaten::VorEin.get())
        vorEin->GetFensterWert(key, nummer, gespeichert);
    // With no preferences object the text stays empty, and SpaltenBreiten works from the column
    // count and the list's width alone.
    liste->SetColumnWidths(SpaltenBreiten(gespeichert, liste->ColumnCount(), liste->width()));
}

void SetListenSpalten(const QString &key, int nummer, const dclistbox *liste)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (liste && vorEin)
        vorEin->SetListenSpalten(key, nummer, liste->ColumnWidths());
}

void GetFensterWert(const QString &key, int nummer, QLineEdit *feld)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    QString wert;
    if (feld && vorEin && vorEin->GetFensterWert(key, nummer, wert))
        feld->setText(wert);
}

void GetFensterWert(const QString &key, int nummer, QComboBox *popup, int vorgabe)
{
    if (!popup)
        return;
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    QString wert;
    int position = vorgabe;
    if (vorEin && vorEin->GetFensterWert(key, nummer, wert)) {
        // A stored position the pop-up does not have counts as none stored.
        const qint64 gelesen = DBWerte::leadingInteger(wert);
        if (gelesen >= 0 && gelesen < popup->count())
            position = int(gelesen);
    }
    popup->setCurrentIndex(position);
}

void GetKaskadenWerte(const QString &key, int ersteNummer, KategorieKaskade *kaskade)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!kaskade || !vorEin)
        return;
    // Level n reads number ersteNummer + n - 1 (ersteNummer 10: level 3 reads 12). Levels go
    // top-down, so each level is set after the one above it.
    for (int ebene = 1; ebene <= 5; ++ebene) {
        QString wert;
        if (vorEin->GetFensterWert(key, ersteNummer + ebene - 1, wert))
            kaskade->SetzePosition(ebene, int(qBound(qint64(-1), DBWerte::leadingInteger(wert), qint64(1000000))));
    }
}

void SetKaskadenWerte(const QString &key, int ersteNummer, const KategorieKaskade *kaskade)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    if (!kaskade || !vorEin)
        return;
    // Uses the same numbering as GetKaskadenWerte.
    for (int ebene = 1; ebene <= 5; ++ebene)
        vorEin->SetFensterWert(key, ersteNummer + ebene - 1, QString::number(kaskade->Position(ebene)));
}

void SetzeTextFehler(QWidget *feld, bool gueltig)
{
    if (!feld)
        return;
    // The built-in colours apply only while the global ones are unset.
    const QColor soll = gueltig ? farbe(GlobaleDaten::Weiss, QColor(255, 255, 255))
                                : farbe(GlobaleDaten::HellRot, QColor(255, 220, 200));
    QPalette p = feld->palette();
    if (p.color(QPalette::Base) == soll)
        return;
    p.setColor(QPalette::Base, soll);
    feld->setPalette(p);
}

} // namespace FensterRoutinen
