#pragma once

#include "util/FensterPlatz.h"

#include <QList>
#include <QRect>
#include <QString>

class KategorieKaskade;
class QComboBox;
class QLineEdit;
class QWidget;
class dclistbox;

// Window places, open flags and column widths kept in the preferences from one
// run to the next. The rules as plain values are in util/FensterPlatz.h.
//
// A window restores its place when it opens (before it is shown) and stores
// it when it closes:
//
//     FensterRoutinen::LadeFensterInfo(this, QStringLiteral("Projekte"));   // open
//     FensterRoutinen::SpeichereFensterInfo(this, QStringLiteral("Projekte")); // close
namespace FensterRoutinen {

// The screens' full rectangles, the primary screen first.
QList<QRect> Bildschirme();

// Stores the window's place and size under "Win" + key; while window-state
// saving is on (GlobaleDaten::FensterStatusSpeichern), also marks the window
// closed and hides it.
void SpeichereFensterInfo(QWidget *fenster, const QString &key);
// Restores the stored place (brought back onto a screen) and size (not below
// the window's minimum), then marks the window open.
void LadeFensterInfo(QWidget *fenster, const QString &key);
// As LadeFensterInfo, but the window keeps its own size.
void LadeDialogInfo(QWidget *fenster, const QString &key);

// The help viewer's place (UniHelpGlobals), loaded against the screens of
// this run; the start-up calls it. SpeichereHilfeFensterPos (FensterPlatz.h)
// stores it at quit.
void LadeHilfeFensterPos();

// Gives the list its stored column widths ("Wert" + key, nummer), or equal
// widths when the stored text does not fit its columns.
void SetzeSpaltenWerte(const QString &key, int nummer, dclistbox *liste);
// Stores the list's actual column widths ("100,80,120").
void SetListenSpalten(const QString &key, int nummer, const dclistbox *liste);

// The stored value ("Wert" + key, nummer) into an edit field; the field stays
// as it is when nothing is stored.
void GetFensterWert(const QString &key, int nummer, QLineEdit *feld);
// The stored position into a pop-up, or vorgabe when nothing is stored.
void GetFensterWert(const QString &key, int nummer, QComboBox *popup, int vorgabe);
// The stored positions of the five category levels (numbers ersteNummer to
// ersteNummer + 4), level by level, each within the list below the restored
// choice above it; a level with nothing stored stays as it is.
void GetKaskadenWerte(const QString &key, int ersteNummer, KategorieKaskade *kaskade);
// Stores the positions of the five category levels.
void SetKaskadenWerte(const QString &key, int ersteNummer, const KategorieKaskade *kaskade);

// White background for a valid field, light red for an invalid one; the
// colour is set only when it changes.
void SetzeTextFehler(QWidget *feld, bool gueltig);

} // namespace FensterRoutinen
