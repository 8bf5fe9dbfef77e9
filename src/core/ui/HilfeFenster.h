#pragma once

#include "Menue.h"

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListView;
class QModelIndex;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class QTreeView;
class UniHelpEngine;

// The help viewer: contents, index and full-text search on the left, the
// page on the right, with back, forward and home, under the application's
// menu bar (File > Close closes it). At most one is open; its place is kept
// in UniHelpGlobals (and the preferences) when it closes or loses the focus.
class HilfeFenster : public QWidget, public MenueZiel
{
    Q_OBJECT

public:
    explicit HilfeFenster(UniHelpEngine &engine, QWidget *parent = nullptr);
    ~HilfeFenster() override;

    // The open viewer, or none.
    static HilfeFenster *Offen();

    // Shows a page: an absolute path in the help folder, "#anchor" allowed.
    // The words are highlighted on it when the engine's settings want it.
    void ZeigeSeite(const QString &seitenDatei, const QStringList &hervorheben = {});

    QTextBrowser *Seite() const { return m_seite; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BaueInhalt();
    void BaueIndex();
    void Suche();
    void OeffneVerweis(const QModelIndex &index);
    void Hervorheben();
    void MerkePosition();

    UniHelpEngine &m_engine;
    QTextBrowser *m_seite = nullptr;
    QToolButton *m_zurueck = nullptr;
    QToolButton *m_vorwaerts = nullptr;
    QToolButton *m_startseite = nullptr;
    QTabWidget *m_reiter = nullptr;
    QTreeView *m_inhalt = nullptr;
    QStandardItemModel *m_inhaltModell = nullptr;
    QLineEdit *m_indexFeld = nullptr;
    QListView *m_indexListe = nullptr;
    QStandardItemModel *m_indexModell = nullptr;
    QSortFilterProxyModel *m_indexFilter = nullptr;
    QLineEdit *m_suchFeld = nullptr;
    QPushButton *m_suchen = nullptr;
    QListView *m_ergebnisse = nullptr;
    QStandardItemModel *m_ergebnisModell = nullptr;
    QStringList m_hervorheben;
    QStringList m_letzteSuche;
    bool m_eigeneNavigation = false;
};

// The help command and the opening of a page.
namespace Hilfe {

// The Help menu's command: on its first use in a run it makes the help
// engine (unpacking "Help.vv" while the progress window shows "Initilize
// Help..."), then it opens the start page "001-Einleitung.html". Does
// nothing when help is not available (GlobaleDaten::HelpAvailable).
void Befehl();

// Opens a page of the help folder in the viewer; the engine must exist.
// Tells the user when the help cannot be opened.
void Starten(const QString &seite);

} // namespace Hilfe
