/*
 * Collects helpers shared by many windows: messages through Prompts, a three-step wait-cursor
 * cycle, type-ahead in lists, date stepping in fields, first-field focus and the creation of
 * labels and fields. The wait-cursor functions share g_aktWarteCursor: WarteCursorSet starts it at
 * 1 and starts the caller's timer, each WarteCursorNext advances it, and WarteCursorReset stops
 * the timer. FokusInsErsteFeld and ErstesFeld work together through an event filter owned by the
 * window.
 */
#include "DialogHilfsroutinen.h"

#include "Bilder.h"
#include "CMRoutinen.h"
#include "dclistbox.h"
#include "util/Clock.h"
#include "util/Prompts.h"
#include "util/StringUtils.h"
#include "util/ZeitUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace DialogHilfsroutinen {

namespace {
// WarteCursorReset does not clear it, so AktWarteCursor keeps returning the last cursor shown
// after the animation stops.
int g_aktWarteCursor = 0;
}

void MsgDlg(const QString &text)
{
    Prompts::get().message(text);
}

void MeldeNichtGeschrieben(const QString &pfad, const QString &fehler)
{
    MsgDlg(StringUtils::ErsetzeText(QStringLiteral("The file \"^1\" could not be written: ^2"), pfad, fehler));
}

int AktWarteCursor()
{
    return g_aktWarteCursor;
}

QCursor WarteCursorSet(QTimer *timer)
{
    g_aktWarteCursor = 1;
    if (timer) {
        timer->setSingleShot(false);
        timer->start();
    }
    return Bilder::WarteCursor1();
}

QCursor WarteCursorNext()
{
    switch (g_aktWarteCursor) {
    case 1:
        g_aktWarteCursor = 2;
        return Bilder::WarteCursor2();
    case 2:
        g_aktWarteCursor = 3;
        return Bilder::WarteCursor3();
    // Covers 0 (never started) and 3, so the cycle wraps to 1.
    default:
        g_aktWarteCursor = 1;
        return Bilder::WarteCursor1();
    }
}

std::optional<QCursor> WarteCursorReset(QTimer *timer)
{
    if (timer)
        timer->stop();
    return std::nullopt;
}

void ZeigeCursor(QWidget *widget, const std::optional<QCursor> &cursor)
{
    if (!widget)
        return;
    if (cursor)
        widget->setCursor(*cursor);
    else
        widget->unsetCursor();
}

void ZeigeAppCursor(const std::optional<QCursor> &cursor)
{
    if (cursor) {
        // Replaces the top override instead of pushing a new one, so repeated calls leave a single
        // entry.
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(*cursor);
        else
            QApplication::setOverrideCursor(*cursor);
        return;
    }
    // Pops every override, including any pushed elsewhere in the program.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool ListSprung(const QString &text, dclistbox *liste)
{
    if (!liste || text.size() != 1)
        return false;
    const int n = liste->ListCount();
    for (int z = 0; z < n; ++z) {
        const QString zelle = liste->Cell(z, 0);
        // Compares the first character only: "b" matches "Brot", and an empty cell never matches.
        if (zelle.left(1).compare(text, Qt::CaseInsensitive) == 0) {
            liste->SetScrollPosition(z);
            liste->viewport()->update();
            return true;
        }
    }
    return false;
}

void AddPunktzeile(dclistbox *liste)
{
    if (liste)
        liste->AddPunktzeile();
}

bool AendereDatum(const QKeyEvent *event, QLineEdit *feld)
{
    // Only Ctrl with Up or Down is taken; other keys return false so that the caller handles them.
    if (!event || !feld || !(event->modifiers() & Qt::ControlModifier))
        return false;
    int tage = 0;
    if (event->key() == Qt::Key_Up)
        tage = 1;
    else if (event->key() == Qt::Key_Down)
        tage = -1;
    else
        return false;

    const QString text = feld->text();
    if (text.isEmpty()) {
        feld->setText(StringUtils::Date2Text(Clock::now()));
        return true;
    }
    // A text that is no date steps from the origin of the seconds count.
    QDateTime datum;
    if (!ZeitUtils::ParseDatum(text, datum))
        datum = Clock::fromSeconds1904(0);
    // Calendar days, whatever the length of the day.
    feld->setText(StringUtils::Date2Text(datum.addDays(tage)));
    return true;
}

void AllesSelektieren(QLineEdit *feld)
{
    if (!feld)
        return;
    feld->setFocus();
    feld->selectAll();
}

namespace {

// Gives the first edit field the focus when the window it watches shows.
class FokusBeimZeigen : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (ereignis->type() == QEvent::Show && objekt == parent()) {
            if (QWidget *feld = ErstesFeld(static_cast<QWidget *>(objekt)))
                feld->setFocus(Qt::OtherFocusReason);
        }
        // Returns false so that the Show event still reaches the window.
        return false;
    }
};

} // namespace

QWidget *ErstesFeld(QWidget *fenster)
{
    if (!fenster)
        return nullptr;
    // Walks the focus chain once round from the window and stops when it wraps back, so a chain
    // without a suitable field ends with nullptr.
    for (QWidget *w = fenster->nextInFocusChain(); w && w != fenster; w = w->nextInFocusChain()) {
        const bool feld = qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
        // isVisibleTo lets this work during the Show event, before the window is on screen; the
        // window test skips fields that belong to child windows.
        if (feld && w->window() == fenster && w->isEnabled() && w->isVisibleTo(fenster)
            && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

void FokusInsErsteFeld(QWidget *fenster)
{
    if (fenster)
        fenster->installEventFilter(new FokusBeimZeigen(fenster));
}

QLabel *Beschriftung(QWidget *eltern, const QString &name, const QString &text, const QRect &platz)
{
    auto *l = new QLabel(text, eltern);
    l->setObjectName(name);
    l->setGeometry(platz);
    return l;
}

QLineEdit *Textfeld(QWidget *eltern, const char *name, const QRect &platz)
{
    auto *f = new QLineEdit(eltern);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(platz);
    f->setMaxLength(250);
    // false: fields made here get the edit menu without the menu-bar entries.
    CMRoutinen::InstalliereEditMenue(f, false);
    return f;
}

} // namespace DialogHilfsroutinen
