/*
 * Builds the shared window of the import dialogs and runs their steps. Controls are placed at
 * design coordinates, and Verankere records each one with its edges; whenever the content widget
 * is resized, Anordnen shifts or stretches every control by how far that widget differs from the
 * design size. SetzeProjekte fixes the table and hands set-up to the subclass's SetzeDialog.
 * ErneuereVorschau runs ErstellePopUp, ErstelleVorschau, DimOK and DimLoeschen while
 * m_buttonAenderung is set, so QuelleGeaendert ignores the dialog's own control changes. OK passes
 * the preview rows to ImportSchreiber, then closes the window, refreshes the app and shows the
 * result message.
 */
#include "Import.h"

#include "SpaltenZuordnung.h"

#include "core/GlobaleDaten.h"
#include "core/ui/App.h"
#include "core/ui/HauptMenue.h"
#include "import/ImportPruefung.h"
#include "import/ImportSchreiber.h"
#include "util/Fortschritt.h"
#include "util/Prompts.h"
#include "util/ui/DialogHilfsroutinen.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/dclistbox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <optional>
#include <QScreen>

Import::Import(const QString &fensterKey, const QString &titel, const QSize &groesse)
    : m_inhalt(new QWidget(this))
    , m_entwurf(groesse)
    , m_fensterKey(fensterKey)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titel);
    // CustomizeWindowHint with only the title and minimize hints asks for no close or maximize
    // button, so the window is closed through Cancel, Escape or the Close command.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    HauptMenue::Get().Installiere(this);
    // Copy acts only while the preview list has focus. Close goes through close(), so closeEvent
    // still stores the window's values.
    BindeMenue({
        {Befehl::AblageSchliessen, [this] { close(); return true; }},
        {Befehl::EditCopy, [this] { return focusWidget() == m_liste && m_liste->EditCopy(); }},
    });
    m_inhalt->setObjectName(QStringLiteral("Inhalt"));
    // Lets eventFilter see the content widget's resizes, which drive Anordnen.
    m_inhalt->installEventFilter(this);
    setCentralWidget(m_inhalt);
    // groesse is the content area, so the menu bar's height is added. For example, 800x500 with a
    // 22-pixel menu bar gives an 800x522 window, and Anordnen then starts with dx and dy at 0.
    const int menue = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(groesse.width(), groesse.height() + menue);
    // Without a stored place the dialog stands in the middle of the screen.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

Import *Import::Oeffne(Import *dialog, dclistbox *liste)
{
    // Set-up runs before show, so the stored place that LadeDialogInfo loads replaces the centred
    // one before the window appears.
    dialog->SetzeProjekte(liste);
    // The window blocks the rest of the application, but show() returns at once; the import itself
    // runs later from OK.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void Import::ErstelleRahmen(const Rahmen &r)
{
    m_liste = new dclistbox(m_inhalt);
    m_liste->setObjectName(QStringLiteral("Hauptliste"));
    m_liste->setGeometry(r.liste);
    m_liste->SetSortierbar(false);
    // Anchored on all four edges, the list grows and shrinks with the window.
    Verankere(m_liste, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    connect(m_liste, &dclistbox::Change, this, &Import::DimLoeschen);
    connect(m_liste, &dclistbox::KeyDown, this, &Import::Hauptliste_KeyDown);

    auto knopf = [this](const QString &name, const QString &text, const QRect &platz, Qt::Edges kanten) {
        auto *b = new QPushButton(text, m_inhalt);
        b->setObjectName(name);
        b->setGeometry(platz);
        // Only OK is the default button; Return is routed in keyPressEvent.
        b->setAutoDefault(false);
        Verankere(b, kanten);
        return b;
    };
    m_abbrechen = knopf(QStringLiteral("Abbrechen"), QStringLiteral("Cancel"), r.abbrechen,
                        Qt::RightEdge | Qt::BottomEdge);
    m_ok = knopf(QStringLiteral("OK"), QStringLiteral("OK"), r.ok, Qt::RightEdge | Qt::BottomEdge);
    m_ok->setDefault(true);
    // OK stays disabled until DimOK finds a preview with rows and no marked cell.
    m_ok->setEnabled(false);
    m_loeschen = knopf(QStringLiteral("Loeschen"), QStringLiteral("Delete"), r.loeschen, Qt::LeftEdge | Qt::BottomEdge);
    m_loeschen->setEnabled(false);
    m_update = knopf(r.updateName, QStringLiteral("Update"), r.update, Qt::LeftEdge | Qt::BottomEdge);
    connect(m_abbrechen, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, [this] { Importiere(m_liste); });
    connect(m_loeschen, &QPushButton::clicked, this, &Import::Loeschen_Action);

    m_hinweis = new QLabel(QStringLiteral("Please update"), m_inhalt);
    m_hinweis->setObjectName(QStringLiteral("Hinweis"));
    m_hinweis->setGeometry(r.hinweis);
    m_hinweis->setAlignment(Qt::AlignCenter);
    QFont f = m_hinweis->font();
    f.setPointSize(30);
    m_hinweis->setFont(f);
    QPalette p = m_hinweis->palette();
    p.setColor(QPalette::WindowText, QColor(175, 0, 49));
    m_hinweis->setPalette(p);
    // Lies over the rows; clicks go through to the list.
    m_hinweis->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hinweis->raise();
    Verankere(m_hinweis, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
}

QPushButton *Import::ErstelleDateiZeile()
{
    DialogHilfsroutinen::Beschriftung(m_inhalt, "DateiText", QStringLiteral("File:"), QRect(20, 20, 52, 16));
    auto *knopf = new QPushButton(QStringLiteral("..."), m_inhalt);
    knopf->setObjectName(QStringLiteral("Datei"));
    knopf->setGeometry(74, 17, 724, 20);
    knopf->setAutoDefault(false);
    return knopf;
}

void Import::Verankere(QWidget *control, Qt::Edges kanten)
{
    // The geometry is taken as it stands now, so a control must be at its design place when
    // anchored. Anordnen always starts again from this stored place, never from the current one.
    m_anker.append({control, control->geometry(), kanten});
}

bool Import::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == m_inhalt && event->type() == QEvent::Resize)
        Anordnen();
    return QMainWindow::eventFilter(objekt, event);
}

void Import::Anordnen()
{
    // For example, a design width of 800 and a content width of 900 give dx = 100. A button
    // anchored right moves 100 pixels right, and the list anchored left and right grows 100 pixels
    // wider. qMax keeps a size from going negative when the window is smaller than the design.
    const int dx = m_inhalt->width() - m_entwurf.width();
    const int dy = m_inhalt->height() - m_entwurf.height();
    for (const Anker &a : m_anker) {
        QRect g = a.platz;
        if (a.kanten & Qt::RightEdge) {
            if (a.kanten & Qt::LeftEdge)
                g.setWidth(qMax(0, g.width() + dx));
            else
                g.moveLeft(g.left() + dx);
        }
        if (a.kanten & Qt::BottomEdge) {
            if (a.kanten & Qt::TopEdge)
                g.setHeight(qMax(0, g.height() + dy));
            else
                g.moveTop(g.top() + dy);
        }
        a.control->setGeometry(g);
    }
}

// --- the steps ---------------------------------------------------------------

void Import::SetzeProjekte(dclistbox *liste)
{
    // Controls changed during set-up must not raise the "Please update" hint.
    m_buttonAenderung = true;
    DialogHilfsroutinen::DialogPrepare(this, m_ok, m_abbrechen);
    FensterRoutinen::LadeDialogInfo(this, m_fensterKey);
    // The table must be set before SetzeDialog, because WertKey, Teste and Importiere all depend
    // on it.
    m_tabelle = QStringLiteral("Projekte");
    SetzeDialog(liste);
}

void Import::SetzeSpalten(const QStringList &ueberschriften)
{
    m_feldAnzahl = int(ueberschriften.size());
    m_liste->SetzeSpalten(ueberschriften);
    // Loads the stored column widths, value 1 under WertKey.
    FensterRoutinen::SetzeSpaltenWerte(WertKey(), 1, m_liste);
    if (m_zuordnung)
        m_zuordnung->SetzeFelder(ueberschriften);
}

QStringList Import::ListenUeberschriften(const dclistbox *liste)
{
    QStringList ueberschriften;
    for (int c = 0; c < liste->ColumnCount(); ++c)
        ueberschriften << liste->Heading(c);
    return ueberschriften;
}

QVector<QStringList> Import::ListenZeilen(const dclistbox *liste)
{
    QVector<QStringList> zeilen;
    zeilen.reserve(liste->ListCount());
    for (int r = 0; r < liste->ListCount(); ++r) {
        QStringList z;
        for (int c = 0; c < liste->ColumnCount(); ++c)
            z << liste->Cell(r, c);
        zeilen << z;
    }
    return zeilen;
}

bool Import::Teste(dclistbox *liste)
{
    const QVector<QStringList> zeilen = ListenZeilen(liste);
    ImportPruefung::Ergebnis e;
    if (m_tabelle == QLatin1String("Projekte")) {
        e = ImportPruefung::Teste(zeilen, ProjektListe::LeseErstellerNamen());
    } else {
        // Any other table fails the check with no cell marked, so OK stays disabled.
        e.ok = false;
        e.marken.fill(0, zeilen.size());
    }
    // Only the cells whose mark changes are touched.
    for (int r = 0; r < liste->ListCount(); ++r) {
        for (int c = 0; c < liste->ColumnCount(); ++c) {
            // Each row's mark holds one bit per column. For example, a mark of 5 (binary 101)
            // flags columns 0 and 2.
            const bool schlecht = e.marken.value(r) & (quint32(1) << c);
            // Cells whose state already matches are skipped, so a recheck restyles only what
            // changed.
            if (liste->CellBold(r, c) == schlecht)
                continue;
            liste->SetCellBold(r, c, schlecht);
            liste->SetCellHintergrund(r, c, schlecht ? GlobaleDaten::HellRot : QColor());
        }
    }
    // Scrolls to the first row that has an error.
    if (liste->ListCount() > 0)
        liste->SetScrollPosition(e.ersteFehlerzeile);
    return e.ok;
}

void Import::Importiere(dclistbox *liste)
{
    // Without a database nothing happens, and the dialog stays open.
    if (m_tabelle != QLatin1String("Projekte") || !GlobaleDaten::Datenbank)
        return;
    const ImportSchreiber::Ergebnis e =
        ImportSchreiber::Importiere(*GlobaleDaten::Datenbank, ListenZeilen(liste), ProjektListe::LeseErstellerNamen());
    // The window closes first, so its closeEvent saves the settings and the modal window is gone
    // before the refresh and the message.
    close();
    if (app *a = App())
        a->Aktualisieren();
    const QString meldung = ImportSchreiber::Meldung(e);
    if (!meldung.isEmpty())
        Prompts::get().message(meldung);
}

QString Import::GetTrennzeichen(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral(";");
    case 1:
        return QStringLiteral(",");
    case 2:
        return QStringLiteral("\t");
    case 3:
        return QStringLiteral(" ");
    // An unknown index gives a null separator.
    default:
        return QString();
    }
}

void Import::Aktualisiere()
{
    ErneuereVorschau(QStringLiteral("Create Preview..."));
}

void Import::ErneuereVorschau(const QString &fortschrittTitel)
{
    m_buttonAenderung = true;
    {
        // The progress window lives only inside this block and ends before m_buttonAenderung is
        // cleared.
        std::optional<Fortschritt::Scope> fortschritt;
        if (!fortschrittTitel.isEmpty())
            fortschritt.emplace(fortschrittTitel, 0);
        ErstellePopUp(GetSpaltenAnzahl());
        ErstelleVorschau();
        DimOK();
        DimLoeschen();
    }
    // From now on the user's changes to mappings or separators show the hint.
    m_buttonAenderung = false;
}

void Import::ErstellePopUp(int n)
{
    if (m_zuordnung)
        m_zuordnung->ErstellePopUp(n, WertKey());
}

void Import::DimOK()
{
    const bool gut = Teste(m_liste);
    m_ok->setEnabled(gut && m_liste->ListCount() > 0);
}

void Import::DimLoeschen()
{
    m_loeschen->setEnabled(m_liste->ListIndex() >= 0);
}

void Import::SpeichereWerte()
{
    if (m_zuordnung)
        m_zuordnung->SpeichereWerte(WertKey());
}

// --- the preview ---------------------------------------------------------------

void Import::FuelleVorschau(const ImportLeser::Zeilen &quelle)
{
    QVector<dclistbox::Zeile> zeilen;
    zeilen.reserve(quelle.size());
    QVector<int> spalte(m_feldAnzahl, -1);
    for (int i = 0; i < m_feldAnzahl; ++i)
        spalte[i] = m_zuordnung ? m_zuordnung->Auswahl(i + 1) - 1 : i;
    for (const ImportLeser::Zeile &q : quelle) {
        dclistbox::Zeile z;
        for (int i = 0; i < m_feldAnzahl; ++i)
            z.zellen << (spalte.at(i) >= 0 ? q.zellen.value(spalte.at(i)) : QString());
        zeilen << z;
    }
    m_liste->SetzeZeilen(std::move(zeilen));
    // A freshly built preview is current, so the hint is hidden.
    ZeigeHinweis(false);
}

void Import::LeereVorschau()
{
    m_liste->DeleteAllRows();
    ZeigeHinweis(false);
}

void Import::ZeigeHinweis(bool an)
{
    m_hinweis->setVisible(an);
}

void Import::QuelleGeaendert()
{
    // Changes the dialog makes to its own controls are ignored.
    if (m_buttonAenderung)
        return;
    ZeigeHinweis(true);
    // The preview no longer matches the source, so importing waits for an update.
    m_ok->setEnabled(false);
}

// --- events ----------------------------------------------------------------------

void Import::Hauptliste_KeyDown(QKeyEvent *event, bool *behandelt)
{
    // Copy and Select All stay the list's own, Return and Escape the
    // window's; any other key only jumps.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return;
    const int taste = event->key();
    if (taste == Qt::Key_Return || taste == Qt::Key_Enter || taste == Qt::Key_Escape)
        return;
    // A printable key jumps to a matching row. Marking every remaining key as handled keeps the
    // list from acting on it, while Return and Escape return earlier, unmarked, so the window's
    // keyPressEvent gets them.
    if (!event->text().isEmpty() && event->text().at(0).isPrint())
        DialogHilfsroutinen::ListSprung(event->text(), m_liste);
    *behandelt = true;
}

void Import::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button, Cancel the cancel button.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The event is accepted even while OK is disabled, so Return goes no further.
        if (m_ok->isEnabled())
            m_ok->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        m_abbrechen->click();
        event->accept();
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void Import::Loeschen_Action()
{
    m_liste->RemoveAllSelected();
    // The removed rows may have held every marked cell or been the last rows, so the check and the
    // buttons are worked out again.
    DimOK();
    DimLoeschen();
}

void Import::closeEvent(QCloseEvent *event)
{
    m_buttonAenderung = false;
    FensterRoutinen::SpeichereFensterInfo(this, m_fensterKey);
    // With no table set, set-up never ran, so only the window's place is stored.
    if (!m_tabelle.isEmpty()) {
        FensterRoutinen::SetListenSpalten(WertKey(), 1, m_liste);
        SpeichereWerte();
    }
    event->accept();
}

void Import::MenueAktivieren(MenueLeiste &leiste)
{
    // Copy is offered only while the focused list has a selection.
    leiste.Aktiviere(Befehl::EditCopy, focusWidget() == m_liste && m_liste->SelCount() > 0);
}
