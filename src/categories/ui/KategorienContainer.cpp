/*
 * Builds the five-level category editor and keeps its lists in step with the tree stored through
 * KategorienBaum. ErstelleKategorienListe fills a level from the row selected one level up,
 * selects the level's first row and then recurses downwards, so a change at any level rebuilds
 * every level below it. Insert, delete and rename are written through KategorienBaum at once, and
 * failures are reported with Prompts. The m_intern flag, set with the Intern guard while this code
 * changes the lists itself, keeps the lists' Change signals from starting a second rebuild.
 */
#include "KategorienContainer.h"

#include "KategorieListe.h"
#include "categories/KategorienBaum.h"
#include "core/Database.h"
#include "core/FehlerGrund.h"
#include "core/GlobaleDaten.h"
#include "core/Voreinstellungen.h"
#include "util/Debug.h"
#include "util/Prompts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

// The message for a change of the tree that failed: why, where another
// user's lock or the server connection stopped it; else the first line
// with the database's reason.
QString Fehlschlag(const QString &ersteZeile, const QString &was)
{
    // Without an open database there is no error to explain, so only the first line is shown.
    Database *db = GlobaleDaten::Datenbank.get();
    return db ? FehlerGrund::Meldung(*db, ersteZeile, was) : ersteZeile;
}

// Left x positions of the five columns, 110 pixels apart; PlusLinks and MinusLinks place each
// level's + and - buttons below its column.
constexpr int Spalte[5] = {1, 111, 221, 331, 441};
constexpr int PlusLinks[5] = {16, 127, 236, 346, 456};
constexpr int MinusLinks[5] = {50, 160, 270, 380, 490};

// Sets a flag for the lifetime of the scope and puts back what it was.
class Intern
{
public:
    // Keeping the old value lets guards nest: an inner Intern restores true, not false, when it
    // ends.
    explicit Intern(bool &flag) : m_flag(flag), m_vorher(flag) { m_flag = true; }
    ~Intern() { m_flag = m_vorher; }

private:
    bool &m_flag;
    bool m_vorher;
};

QPushButton *knopf(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // With NoFocus a click on + or - leaves focus where it was, and with autoDefault off, Return
    // never presses them.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

KategorienContainer::KategorienContainer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KatContainer"));
    setFixedSize(542, 406);
    setFocusPolicy(Qt::NoFocus);

    for (int i = 0; i < 5; ++i) {
        const int ebene = i + 1;
        auto *name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("KategorienName%1").arg(ebene));
        name->setGeometry(Spalte[i], 1, 100, 22);
        m_namen[i] = name;

        auto *liste = new KategorieListe(ebene, this);
        liste->setGeometry(Spalte[i], 30, 100, 341);
        m_listen[i] = liste;

        m_einfuegen[i] = knopf(QStringLiteral("KategorienEinfuegen%1").arg(ebene), QStringLiteral("+"), this);
        m_einfuegen[i]->setGeometry(PlusLinks[i], 383, 22, 22);
        m_loeschen[i] = knopf(QStringLiteral("KategorienLoeschen%1").arg(ebene), QStringLiteral("-"), this);
        m_loeschen[i]->setGeometry(MinusLinks[i], 383, 22, 22);

        // The level is captured per list, so one set of handlers serves all five levels.
        connect(liste, &dclistbox::Change, this, [this, ebene] {
            // Selections made by the editor itself already rebuild the levels below, so only the
            // user's own selections are handled here.
            if (!m_intern)
                Kategorie_Change(ebene);
        });
        connect(liste, &KategorieListe::CellKeyDown, this,
                [this, ebene](int zeile, int spalte, const QString &taste, bool *ignorieren) {
                    *ignorieren = Kategorie_CellKeyDown(ebene, zeile, spalte, taste);
                });
        connect(liste, &dclistbox::KeyDown, this, [this, ebene](QKeyEvent *e, bool *behandelt) {
            if (Kategorie_KeyDown(ebene, e->text()))
                *behandelt = true;
        });
        connect(liste, &dclistbox::CellTextChange, this,
                [this, ebene](int zeile, int spalte) { Kategorie_CellTextChange(ebene, zeile, spalte); });
        connect(m_einfuegen[i], &QPushButton::clicked, this, [this, ebene] { KategorienEinfuegen_Action(ebene); });
        connect(m_loeschen[i], &QPushButton::clicked, this, [this, ebene] { KategorienLoeschen_Action(ebene); });
    }
    setTabOrder(m_namen[4], m_listen[0]);
    for (int i = 0; i < 4; ++i) {
        setTabOrder(m_namen[i], m_namen[i + 1]);
        setTabOrder(m_listen[i], m_listen[i + 1]);
    }

    for (int ebene = 1; ebene <= 5; ++ebene)
        KategorienName_Open(ebene);
    // Building level 1 builds the levels below it, each on the first row
    // of the level above.
    Kategorie_Open(1);
}

QLineEdit *KategorienContainer::KategorienName(int ebene) const
{
    return m_namen.at(std::size_t(ebene - 1));
}

KategorieListe *KategorienContainer::Kategorie(int ebene) const
{
    return m_listen.at(std::size_t(ebene - 1));
}

QPushButton *KategorienContainer::KategorienEinfuegen(int ebene) const
{
    return m_einfuegen.at(std::size_t(ebene - 1));
}

QPushButton *KategorienContainer::KategorienLoeschen(int ebene) const
{
    return m_loeschen.at(std::size_t(ebene - 1));
}

// --- handlers ----------------------------------------------------------------------

void KategorienContainer::KategorienName_Open(int ebene)
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // Without loaded preferences each field shows a default, for example Categorie 2 on level 2.
    KategorienName(ebene)->setText(vorEin ? vorEin->GetKategorienName(ebene)
                                          : QStringLiteral("Categorie %1").arg(ebene));
}

void KategorienContainer::Kategorie_Open(int ebene)
{
    ErstelleKategorienListe(ebene);
}

void KategorienContainer::Kategorie_Change(int ebene)
{
    // A new selection on level L rebuilds levels L+1 to 5, then updates the + and - buttons of L.
    ErstelleKategorienListe(ebene + 1);
    DimKategorien(ebene);
}

bool KategorienContainer::Kategorie_CellKeyDown(int, int, int, const QString &taste)
{
    // The apostrophe is refused both inside the cell editor and as a key on the list itself.
    return taste == QLatin1String("'");
}

bool KategorienContainer::Kategorie_KeyDown(int, const QString &taste)
{
    return taste == QLatin1String("'");
}

void KategorienContainer::Kategorie_CellTextChange(int ebene, int zeile, int spalte)
{
    // Only column 0 holds the name; column 1 is the hidden Nummer.
    if (spalte != 0)
        return;
    const KategorieListe *liste = Kategorie(ebene);
    const QString nummer = liste->Nummer(zeile);
    if (nummer.isEmpty())
        return;
    // The row keeps its place until its level is built again.
    if (KategorienBaum::BenenneUm(nummer, liste->Cell(zeile, 0)))
        return;
    // Nothing was stored, so the row shows its name as before; where the
    // database failed for no reason of its own, the category is gone
    // (another user deleted it), and the level shows what is left. This
    // runs while the list ends its editing: the user is told, and the list
    // put right, once that has ended, also within the host's modal loop.
    Database *db = GlobaleDaten::Datenbank.get();
    const bool weg = db && !db->error();
    const QString text =
        weg ? QStringLiteral("The category could not be renamed: it no longer exists. Another user has deleted it "
                             "meanwhile.")
            : Fehlschlag(QStringLiteral("The category could not be renamed."), QStringLiteral("the rename"));
    // Read now, since a later edit would replace the list's remembered name before the deferred
    // step runs.
    const QString vorher = liste->NameVorBearbeitung();
    // Lets the deferred step notice that the container has been destroyed meanwhile; the message
    // is still shown then.
    const QPointer<KategorienContainer> selbst(this);
    // A zero timer on the application object runs only after the list has finished ending its
    // edit, so the rebuild or reset does not change rows the list is still handling.
    QTimer::singleShot(0, QCoreApplication::instance(), [selbst, ebene, nummer, vorher, text, weg] {
        Prompts::get().message(text);
        if (!selbst)
            return;
        if (weg) {
            selbst->ErstelleKategorienListe(ebene);
            return;
        }
        KategorieListe *l = selbst->Kategorie(ebene);
        // Matched by Nummer rather than by the old row index, which may point to another category
        // once the level has been rebuilt.
        for (int z = 0; z < l->ListCount(); ++z) {
            if (l->Nummer(z) == nummer)
                l->SetCell(z, 0, vorher);
        }
    });
}

void KategorienContainer::KategorienEinfuegen_Action(int ebene)
{
    EinfuegeKategorie(ebene);
}

void KategorienContainer::KategorienLoeschen_Action(int ebene)
{
    LoescheKategorie(ebene);
}

bool KategorienContainer::SpeichereNamen()
{
    Voreinstellungen *vorEin = GlobaleDaten::VorEin.get();
    // With no preferences object there is nothing to store, and that counts as success.
    if (!vorEin)
        return true;
    return vorEin->SpeichereZusammen([this, vorEin] {
        for (int ebene = 1; ebene <= 5; ++ebene)
            vorEin->SetKategorienName(ebene, KategorienName(ebene)->text());
    });
}

void KategorienContainer::BeendeBearbeitung()
{
    // Each list commits its own open editor; a list that is not being edited returns at once.
    for (KategorieListe *liste : m_listen)
        liste->BeendeBearbeitung();
}

// --- the tree ------------------------------------------------------------------------

void KategorienContainer::ErstelleKategorienListe(int ebene)
{
    // Level 6, reached from level 5, ends the recursion here.
    if (ebene < 1 || ebene > 5)
        return;
    KategorieListe *liste = Kategorie(ebene);
    QString mother = KategorienBaum::Wurzel();
    if (ebene > 1) {
        const QString oben = Kategorie(ebene - 1)->AusgewaehlteNummer();
        // With nothing selected on the level above, KategorienBaum is asked for the level under
        // the root instead.
        if (!oben.isEmpty())
            mother = oben;
    }
    {
        // Deleting and refilling rows fires the list's Change signals; the guard stops each of
        // them from rebuilding the levels below, which the recursion at the end does once.
        Intern intern(m_intern);
        liste->DeleteAllRows();
        liste->SetColumnEditable(0, true);
        const auto kategorien = KategorienBaum::Ebene(ebene, mother);
        // An empty optional means the read failed: the level stays empty and Debug::DBErrorDebug
        // is called.
        if (kategorien) {
            QVector<dclistbox::Zeile> zeilen;
            zeilen.reserve(kategorien->size());
            for (const DBInterface::Kategorie &k : *kategorien) {
                dclistbox::Zeile z;
                // Column 0 is the name shown, column 1 the Nummer that KategorieListe::Nummer
                // reads.
                z.zellen = QStringList{k.Wert, k.Nummer};
                zeilen << z;
            }
            liste->SetzeZeilen(std::move(zeilen));
            // Selecting the first row makes the next level show that row's children; -1 when the
            // level is empty.
            liste->SetListIndex(liste->ListCount() > 0 ? 0 : -1);
            liste->SetScrollPosition(0);
        } else {
            Debug::DBErrorDebug();
        }
    }
    DimKategorien(ebene);
    ErstelleKategorienListe(ebene + 1);
}

void KategorienContainer::DimKategorien(int ebene)
{
    if (ebene < 1 || ebene > 5)
        return;
    // - needs a selected row on this level, + a selected parent on the level above; level 1's + is
    // never dimmed here, because its parent is the root.
    KategorienLoeschen(ebene)->setEnabled(Kategorie(ebene)->ListIndex() >= 0);
    if (ebene > 1)
        KategorienEinfuegen(ebene)->setEnabled(Kategorie(ebene - 1)->ListIndex() >= 0);
}

void KategorienContainer::EinfuegeKategorie(int ebene)
{
    // Any open edit is committed first, because the rebuild below would drop the editor.
    BeendeBearbeitung();
    QString mother = KategorienBaum::Wurzel();
    if (ebene > 1) {
        // Unlike the rebuild, an insert does not fall back to the root: with no parent selected,
        // nothing is added.
        mother = Kategorie(ebene - 1)->AusgewaehlteNummer();
        if (mother.isEmpty())
            return;
    }
    const QString vorlage = Kategorie(ebene)->AusgewaehlteNummer();
    const std::optional<QString> nummer = KategorienBaum::EinfuegeKategorie(ebene, mother, vorlage);
    if (!nummer) {
        // Nothing of it was written.
        Prompts::get().message(Fehlschlag(QStringLiteral("The category could not be added."),
                                          QStringLiteral("adding the category")));
        return;
    }
    ErstelleKategorienListe(ebene);
    // The rebuild selected the first row; this moves the selection to the new category and builds
    // the levels below for it.
    MarkiereNeuKategorie(ebene, *nummer);
}

void KategorienContainer::MarkiereNeuKategorie(int ebene, const QString &nummer)
{
    {
        // The guard stops WaehleNummer's Change signal from rebuilding; the rebuild runs once,
        // explicitly, below.
        Intern intern(m_intern);
        Kategorie(ebene)->WaehleNummer(nummer);
    }
    DimKategorien(ebene);
    ErstelleKategorienListe(ebene + 1);
}

void KategorienContainer::LoescheKategorie(int ebene)
{
    BeendeBearbeitung();
    const QString nummer = Kategorie(ebene)->AusgewaehlteNummer();
    if (nummer.isEmpty())
        return;
    // On Benutzt and UnterBenutzt only the message is shown and the lists stay as they were.
    switch (KategorienBaum::LoescheKategorie(nummer, ebene)) {
    case KategorienBaum::LoeschErgebnis::Benutzt:
        Prompts::get().message(KategorienBaum::BenutztMeldung());
        break;
    case KategorienBaum::LoeschErgebnis::UnterBenutzt:
        Prompts::get().message(KategorienBaum::UnterBenutztMeldung());
        break;
    case KategorienBaum::LoeschErgebnis::Geloescht:
        ErstelleKategorienListe(ebene);
        break;
    case KategorienBaum::LoeschErgebnis::Fehler:
        // Logged, and nothing of it was written; the user is told why.
        Prompts::get().message(
            Fehlschlag(QStringLiteral("The category could not be deleted."), QStringLiteral("the delete")));
        break;
    }
}
