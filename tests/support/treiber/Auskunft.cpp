// A plugin that the driven checks (tests/support/treiber.sh) load into the
// real program: it tells them what the program shows, so that a check waits
// for a state and finds a control by what it shows instead of sleeping and
// clicking at fixed offsets. Nothing of the program changes; the plugin only
// reads its widgets.
//
// Qt loads it at start when the environment names it
// (QT_QPA_GENERIC_PLUGINS=mvauskunft, with its folder's parent in
// QT_PLUGIN_PATH). MV_TREIBER_AUSKUNFT names a folder; every 50 ms, while
// the program's event loop runs, the plugin writes the visible windows and
// their controls to <folder>/<process id>.txt when they changed (to a
// temporary name first, then renamed). A check that writes a token into
// <folder>/<process id>.frage gets a new file whose first line carries that
// token (and so do the later ones, until the next question): proof that the
// event loop ran after the question.
//
// The file, one line each, fields separated by TAB (TAB, line break and
// backslash within a text written as \t, \n and \\):
//   stand    <count> <token>
//   fenster  <X window> <class> <objectName> <x> <y> <w> <h> <flags> <title>
//   element  <X window> <class> <objectName> <x> <y> <w> <h> <flags> <text>
//   eintrag  <X window> <class> <objectName> <x> <y> <w> <h> <flags> <text>
//   zeile    <X window> <class> <objectName> <x> <y> <w> <h> <flags> <texts>
// fenster: a visible top-level window (menus too); element: a visible
// control of the window named by its X window; eintrag: an item of a visible
// menu or menu bar (class QMenu or QMenuBar, objectName the action's);
// zeile: a row of a list that shows (at most 100 from the top of the list's
// view), class and objectName the list's, the row's place across the view,
// its texts those of its columns that show, separated by TAB. The
// class of a window or control derived from the framework's file dialog,
// message box, menu or menu bar is that framework class. x, y
// are screen coordinates of the top-left corner. Flags: e enabled, f has the
// focus, a the active window, m the modal window in front, c checked,
// s opens a submenu, h the marked item of a menu or a selected row. The text of a control: a button's or label's text, a
// field's text, a pop-up's current item, a group's title, "zeilen=<n>" for a
// list; menu texts without their "&" marks.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGenericPlugin>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString sauber(QString t)
{
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    t.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    t.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    t.replace(QChar(0x2029), QLatin1String("\\n"));
    return t.left(400);
}

// A menu text as it shows: "&&" is "&", a single "&" marks the key.
QString menueText(const QString &t)
{
    QString out;
    for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) == QLatin1Char('&')) {
            if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('&'))
                out += t.at(++i);
            continue;
        }
        out += t.at(i);
    }
    return out;
}

QString text(QWidget *w)
{
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->toPlainText().left(400);
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText().left(400);
    if (auto *v = qobject_cast<QAbstractItemView *>(w))
        return QStringLiteral("zeilen=%1").arg(v->model() ? v->model()->rowCount(v->rootIndex()) : 0);
    return QString();
}

// The class a check asks for: the framework's dialog, message box, menu or
// menu bar that a window of the program derives from, else its own class.
QString klasse(const QObject *o)
{
    for (const char *basis : {"QFileDialog", "QMessageBox", "QMenu", "QMenuBar"}) {
        if (o->inherits(basis))
            return QLatin1String(basis);
    }
    return QString::fromLatin1(o->metaObject()->className());
}

QString zeile(const char *art, WId fenster, const QString &klasse, const QString &name, const QRect &r,
              const QString &marken, const QString &text)
{
    return QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t")
               .arg(QLatin1String(art))
               .arg(fenster)
               .arg(klasse, sauber(name))
               .arg(r.x())
               .arg(r.y())
               .arg(r.width())
               .arg(r.height())
               .arg(marken)
        + sauber(text) + QLatin1Char('\n');
}

void eintraege(QString &out, WId fenster, QWidget *w, const QList<QAction *> &actions,
               const std::function<QRect(QAction *)> &rect, const QAction *markiert)
{
    for (QAction *a : actions) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QRect r = rect(a);
        if (r.isEmpty())
            continue;
        QString marken;
        if (a->isEnabled())
            marken += QLatin1Char('e');
        if (a->isChecked())
            marken += QLatin1Char('c');
        if (a->menu())
            marken += QLatin1Char('s');
        if (a == markiert)
            marken += QLatin1Char('h');
        out += zeile("eintrag", fenster, klasse(w), a->objectName(),
                     QRect(w->mapToGlobal(r.topLeft()), r.size()), marken, menueText(a->text()));
    }
}

void zeilen(QString &out, WId fenster, const QAbstractItemView *v)
{
    const QAbstractItemModel *m = v->model();
    if (!m)
        return;
    const QRect sicht = v->viewport()->rect();
    // Only the rows from the top of the view: a list of 100,000 rows costs
    // no more than one of a screenful.
    const QModelIndex erste = v->indexAt(QPoint(sicht.left() + 1, sicht.top() + 1));
    if (!erste.isValid())
        return;
    const int spalten = m->columnCount(v->rootIndex());
    for (int z = erste.row(), n = 0; z < m->rowCount(v->rootIndex()) && n < 100; ++z, ++n) {
        QRect r;
        QStringList texte;
        for (int s = 0; s < spalten; ++s) {
            const QModelIndex i = m->index(z, s, v->rootIndex());
            const QRect ri = v->visualRect(i);
            if (ri.isEmpty())
                continue;
            r = r.isNull() ? ri : r.united(ri);
            texte << i.data().toString();
        }
        r = r.intersected(sicht);
        if (r.isEmpty())
            break;
        QString marken;
        if (v->isEnabled())
            marken += QLatin1Char('e');
        if (v->selectionModel() && v->selectionModel()->isRowSelected(z, v->rootIndex()))
            marken += QLatin1Char('h');
        out += zeile("zeile", fenster, klasse(v), v->objectName(),
                     QRect(v->viewport()->mapToGlobal(r.topLeft()), r.size()), marken,
                     texte.join(QLatin1Char('\t')));
    }
}

class Auskunft : public QObject
{
public:
    explicit Auskunft(const QString &ordner) : m_ordner(ordner)
    {
        const QString pid = QString::number(QCoreApplication::applicationPid());
        m_datei = QDir(m_ordner).filePath(pid + QStringLiteral(".txt"));
        m_frage = QDir(m_ordner).filePath(pid + QStringLiteral(".frage"));
        m_uhr.setInterval(50);
        connect(&m_uhr, &QTimer::timeout, this, [this] { Schaue(); });
        m_uhr.start();
    }

private:
    void Schaue()
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        QString frage;
        if (QFile::exists(m_frage)) {
            QFile f(m_frage);
            if (f.open(QIODevice::ReadOnly))
                frage = QString::fromUtf8(f.readAll()).trimmed();
            f.close();
            QFile::remove(m_frage);
            if (frage.isEmpty())
                frage = QStringLiteral("-");
        }
        const QString bild = Bild();
        if (frage.isEmpty() && bild == m_letztes)
            return;
        m_letztes = bild;
        // Every later picture keeps the last answer: a check that looks
        // after the next change still finds it.
        if (!frage.isEmpty())
            m_antwort = frage;
        ++m_zaehler;
        const QString temp = m_datei + QStringLiteral(".neu");
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(QStringLiteral("stand\t%1\t%2\n").arg(m_zaehler).arg(m_antwort).toUtf8());
        f.write(bild.toUtf8());
        f.close();
        ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_datei).constData());
    }

    static QString Bild()
    {
        QString out;
        QWidget *aktiv = QApplication::activeWindow();
        QWidget *modal = QApplication::activeModalWidget();
        QWidget *fokus = QApplication::focusWidget();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->testAttribute(Qt::WA_WState_Created))
                continue;
            const WId id = w->internalWinId();
            QString marken;
            if (w == aktiv)
                marken += QLatin1Char('a');
            if (w == modal)
                marken += QLatin1Char('m');
            if (w->isEnabled())
                marken += QLatin1Char('e');
            out += zeile("fenster", id, klasse(w), w->objectName(),
                         w->geometry(), marken, w->windowTitle());
            if (auto *m = qobject_cast<QMenu *>(w)) {
                eintraege(out, id, m, m->actions(), [m](QAction *a) { return m->actionGeometry(a); },
                          m->activeAction());
                continue;
            }
            for (QWidget *k : w->findChildren<QWidget *>()) {
                if (k->window() != w || !k->isVisibleTo(w))
                    continue;
                QString km;
                if (k->isEnabled())
                    km += QLatin1Char('e');
                if (k == fokus)
                    km += QLatin1Char('f');
                if (auto *b = qobject_cast<QAbstractButton *>(k); b && b->isChecked())
                    km += QLatin1Char('c');
                out += zeile("element", id, klasse(k), k->objectName(),
                             QRect(k->mapToGlobal(QPoint(0, 0)), k->size()), km, text(k));
                if (auto *bar = qobject_cast<QMenuBar *>(k))
                    eintraege(out, id, bar, bar->actions(), [bar](QAction *a) { return bar->actionGeometry(a); },
                              bar->activeAction());
                if (auto *liste = qobject_cast<QAbstractItemView *>(k))
                    zeilen(out, id, liste);
            }
        }
        return out;
    }

    QString m_ordner;
    QString m_datei;
    QString m_frage;
    QString m_letztes;
    QString m_antwort = QStringLiteral("-");
    qint64 m_zaehler = 0;
    QTimer m_uhr;
};

} // namespace

class AuskunftPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "Auskunft.json")

public:
    QObject *create(const QString &name, const QString &spec) override
    {
        Q_UNUSED(spec);
        if (name != QLatin1String("mvauskunft"))
            return nullptr;
        const QString ordner = qEnvironmentVariable("MV_TREIBER_AUSKUNFT");
        if (!ordner.isEmpty())
            QDir().mkpath(ordner);
        return ordner.isEmpty() ? new QObject : new Auskunft(ordner);
    }
};

#include "Auskunft.moc"
