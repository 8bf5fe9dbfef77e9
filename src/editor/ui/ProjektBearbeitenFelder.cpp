// The field rules of the edit window: categories, creator, date fields and
// the enabling of OK and the step buttons.
#include "ProjektBearbeiten.h"

#include "categories/ui/KategorienBearbeiten.h"
#include "editor/Blaettern.h"
#include "projectlist/ui/ErstellerListe.h"
#include "util/Hilfsroutinen.h"
#include "util/Prompts.h"
#include "util/ui/FensterRoutinen.h"
#include "util/ui/HilfsroutinenPopups.h"
#include "util/ui/KalenderPopUp.h"
#include "util/ui/KategorieKaskade.h"
#include "util/ui/TagPopup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

ProjektFelder ProjektBearbeiten::Felder() const
{
    ProjektFelder f;
    for (int ebene = 1; ebene <= 5; ++ebene)
        f.kategorie[std::size_t(ebene - 1)] = m_kaskade->Nummer(ebene);
    f.art = m_art->currentIndex() + 1;
    // The creator number of the chosen row, stored as number + 1; the empty
    // row carries 0.
    const QVariant tag = m_ersteller->currentTag();
    const int nummer = tag.isValid() ? tag.toInt() : -1;
    f.ersteller = nummer >= 0 ? nummer + 1 : 0;
    f.implementiert = m_implementiert->text();
    f.dokumentiert = m_dokumentiert->text();
    f.getestet = m_getestet->text();
    f.titel = m_titel->text();
    f.text = m_text->toPlainText();
    return f;
}

// --- categories --------------------------------------------------------------------

void ProjektBearbeiten::SetzeKategorie(const std::array<QString, 5> &nummern)
{
    for (int ebene = 1; ebene <= 5; ++ebene) {
        m_kaskade->ErstelleKategorienListe(ebene);
        SetzeKategorienListe(ebene, nummern[std::size_t(ebene - 1)]);
    }
}

void ProjektBearbeiten::SetzeKategorienListe(int ebene, const QString &nummer)
{
    // The first row whose tag reads as the number. A row without a tag (the
    // separator, "Change") reads as the empty text, so an item stored
    // without a category on a level that has some now keeps none.
    TagPopup *p = m_kaskade->Popup(ebene);
    for (int i = 0; i < p->count(); ++i) {
        if (p->tagAt(i).toString() == nummer) {
            m_kaskade->SetzePosition(ebene, i);
            return;
        }
    }
}

void ProjektBearbeiten::Kategorie_AendernGewaehlt(int)
{
    if (KategorienBearbeiten *k = KategorienBearbeiten::Instanz())
        Prompts::get().modalDialog(*k);
}

// --- creator --------------------------------------------------------------------------

void ProjektBearbeiten::SetzeErsteller(int ersteller)
{
    // 0: no row; 1: the empty row (tag 0); n + 1: the row of creator n.
    m_ersteller->setCurrentIndexSilently(ersteller > 0 ? m_ersteller->findTag(ersteller - 1) : -1);
}

void ProjektBearbeiten::Ersteller_Change(int index)
{
    if (index < 0 || m_ersteller->tagAt(index) != QVariant(Hilfsroutinen::ErstellerAendernTag))
        return;
    if (ErstellerListe *e = ErstellerListe::Instanz())
        Prompts::get().modalDialog(*e);
    Hilfsroutinen::ErstellePopErstellerTexte(*m_ersteller, true);
}

// --- dates -------------------------------------------------------------------------------

QLineEdit *ProjektBearbeiten::DatumFeld(Feld feld) const
{
    switch (feld) {
    case Feld::Implementiert:
        return m_implementiert;
    case Feld::Dokumentiert:
        return m_dokumentiert;
    case Feld::Getestet:
        break;
    }
    return m_getestet;
}

DatumRegeln::Stufen ProjektBearbeiten::LeseStufen() const
{
    return {m_implementiert->text(), m_dokumentiert->text(), m_getestet->text()};
}

void ProjektBearbeiten::SchreibeStufen(const DatumRegeln::Stufen &s)
{
    // Only what changed, so a field's cursor is not moved for nothing.
    if (m_implementiert->text() != s.implementiert)
        m_implementiert->setText(s.implementiert);
    if (m_dokumentiert->text() != s.dokumentiert)
        m_dokumentiert->setText(s.dokumentiert);
    if (m_getestet->text() != s.getestet)
        m_getestet->setText(s.getestet);
}

void ProjektBearbeiten::FuelleNach(Feld feld)
{
    DatumRegeln::Stufen s = LeseStufen();
    s.FuelleNach(feld);
    SchreibeStufen(s);
}

void ProjektBearbeiten::DatumTesten()
{
    m_implementiertOK = DatumRegeln::Gueltig(m_implementiert->text());
    m_dokumentiertOK = DatumRegeln::Gueltig(m_dokumentiert->text());
    m_getestetOK = DatumRegeln::Gueltig(m_getestet->text());
}

void ProjektBearbeiten::DimOK()
{
    m_ok->setEnabled(m_implementiertOK && m_dokumentiertOK && m_getestetOK);
    FensterRoutinen::SetzeTextFehler(m_implementiert, m_implementiertOK);
    FensterRoutinen::SetzeTextFehler(m_dokumentiert, m_dokumentiertOK);
    FensterRoutinen::SetzeTextFehler(m_getestet, m_getestetOK);
    DimVorZurueck();
}

void ProjektBearbeiten::DimVorZurueck()
{
    if (!m_ok->isEnabled()) {
        m_rueck->setEnabled(false);
        m_vor->setEnabled(false);
        return;
    }
    // Only rows that hold an item: never the closing "..." row.
    m_rueck->setEnabled(Liste().KannZurueck(m_listIndex));
    m_vor->setEnabled(Liste().KannVor(m_listIndex));
}

void ProjektBearbeiten::DatumVerlassen(Feld feld)
{
    QLineEdit *f = DatumFeld(feld);
    const QString normal = DatumRegeln::Normalisiert(f->text());
    if (normal != f->text())
        f->setText(normal);
    FuelleNach(feld);
}

void ProjektBearbeiten::Kalender_Action(Feld feld)
{
    QLineEdit *f = DatumFeld(feld);
    const QToolButton *knopf = feld == Feld::Implementiert  ? m_implementiertKalender
                               : feld == Feld::Dokumentiert ? m_dokumentiertKalender
                                                            : m_getestetKalender;
    const QPoint ecke = knopf->mapToGlobal(QPoint(0, 0));
    KalenderPopUp kalender(this);
    kalender.SetzeDatum(f, ecke.x(), ecke.y());
    Prompts::get().modalDialog(kalender);
    kalender.LeseDatum(f);
    FuelleNach(feld);
}

// --- keys ----------------------------------------------------------------------------------

bool ProjektBearbeiten::DialogBlaettern(int taste)
{
    if (taste == Qt::Key_PageUp) {
        WechselZurueck();
        return true;
    }
    if (taste == Qt::Key_PageDown) {
        WechselVor();
        return true;
    }
    return false;
}
