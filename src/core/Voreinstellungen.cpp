/*
 * Keeps settings as rows (Feld, Nummer, Wert) of the table Voreinstellung in the current database,
 * with a buffer in memory keyed by the number in three digits followed by the field. A read
 * (LadeFeld) tries the buffer, then a set of keys known to have no row for the current connection,
 * then a select. A write (SpeichereFeld) counts the key's rows and updates them all or inserts
 * one; the program's own rows are buffered whether or not the write succeeds, a user's setting
 * only after it does. SpeichereZusammen runs several writes in one Database::Work unit through a
 * chain of Zusammen records, and takes their buffered keys back out when the unit fails. The typed
 * getters and setters build on these calls.
 */
#include "Voreinstellungen.h"

#include "Database.h"
#include "DBWerte.h"
#include "GlobaleDaten.h"
#include "util/Clock.h"
#include "util/Debug.h"
#include "util/Hilfsroutinen.h"

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>

#include <optional>

namespace {

// The rows the program keeps for itself: window places, open flags,
// per-window values (filter choices, column widths, the dialogs' last
// choices), the help viewer's place and the ID counter. Every other row is a
// setting of the user's (creator names, level names, page setup, fonts ...).
bool IstVerwaltungsFeld(const QString &feld)
{
    // Matched by prefix, so "WinHaupt", "OffenListe" and "WertFilter" all count as the program's
    // own rows.
    for (const char *anfang : {"Win", "Offen", "Wert"}) {
        if (feld.startsWith(QLatin1String(anfang)))
            return true;
    }
    // These two match only as whole names; every number of UHelpFenster counts.
    return feld == QLatin1String("LastUniqueID") || feld == QLatin1String("UHelpFenster");
}

// The number in at least three digits, then the field. Made at every read
// of a value, so the usual numbers 0..999 are written by hand.
QString pufferKey(const QString &feld, int nummer)
{
    // Outside 0..999 Qt pads to at least three characters, so 1234 gives "1234" followed by the
    // field.
    if (nummer < 0 || nummer > 999)
        return QStringLiteral("%1").arg(nummer, 3, 10, QLatin1Char('0')) + feld;
    QString key;
    key.reserve(3 + feld.size());
    // Builds the three digits without arg(): 7 gives "007" and 42 gives "042", the same as the
    // padded form above.
    key.append(QChar(u'0' + nummer / 100)).append(QChar(u'0' + nummer / 10 % 10)).append(QChar(u'0' + nummer % 10));
    return key.append(feld);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Only with oeffnen do OeffnePrefDatei and then OeffneDB run, in that order.
Voreinstellungen::Voreinstellungen(bool oeffnen)
{
    if (oeffnen) {
        OeffnePrefDatei();
        OeffneDB();
    }
}

// m_fehltIn is kept, so the next read on the same connection starts with an empty set of missing
// keys and queries again.
void Voreinstellungen::ResetPuffer()
{
    m_puffer.clear();
    m_fehlt.clear();
}

// --- buffer ------------------------------------------------------------------

bool Voreinstellungen::PufferLese(const QString &feld, int nummer, QString &wert) const
{
    // Keys of numbers above 999 are never inserted (see PufferSchreibe), so for them this lookup
    // always fails and the read goes to the database.
    const auto it = m_puffer.constFind(pufferKey(feld, nummer));
    if (it == m_puffer.constEnd())
        return false;
    wert = it.value();
    return true;
}

void Voreinstellungen::PufferSchreibe(const QString &feld, int nummer, const QString &wert)
{
    // Numbers above 999 are not buffered and reach the database on every read; negative numbers
    // are buffered.
    if (nummer > 999)
        return;
    const QString key = pufferKey(feld, nummer);
    // A key just written must no longer count as having no row, or LadeFeld would keep reporting
    // it missing.
    m_fehlt.remove(key);
    m_puffer.insert(key, wert);
}

// --- row store -----------------------------------------------------------------

bool Voreinstellungen::LadeFeld(const QString &feld, int nummer, QString &wert)
{
    // A buffered value is returned without touching the database; without a database nothing
    // beyond the buffer can be found.
    if (PufferLese(feld, nummer, wert))
        return true;
    Database *db = GlobaleDaten::Datenbank.get();
    if (!db)
        return false;
    // A key known to have no row is not looked up again (the list colour is
    // read at every paint); that knowledge belongs to one database.
    if (m_fehltIn != db->connectionName()) {
        // Switching to another connection throws away the missing keys learned on the previous
        // one.
        m_fehlt.clear();
        m_fehltIn = db->connectionName();
    }
    const QString key = pufferKey(feld, nummer);
    // A key already found missing returns false with no select; it counts as missing until it is
    // written, ResetPuffer runs or the connection changes.
    if (m_fehlt.contains(key))
        return false;
    QSqlQuery q = db->select(
        QStringLiteral("select Wert from Voreinstellung where (Feld = ?) and (Nummer = ?)"),
        {feld, nummer});
    // A failed select is not remembered as missing, so the next read tries again.
    if (!q.isActive())
        return false;
    // Rows that disagree make the value unknown; rows that agree are one value.
    bool found = false;
    // Rows "5" and "5" give the value "5"; rows "5" and "6" stop the loop with einig false and the
    // read fails.
    bool einig = true;
    QString value;
    while (q.next()) {
        const QString v = q.value(0).toString();
        if (found && v != value) {
            einig = false;
            break;
        }
        value = v;
        found = true;
    }
    if (!found || !einig) {
        // No row or disagreeing rows are both remembered as missing; the limit of 999 matches the
        // buffer's.
        if (nummer <= 999)
            m_fehlt.insert(key);
        return false;
    }
    wert = value;
    // The value is buffered, so later reads of this key skip the database.
    PufferSchreibe(feld, nummer, value);
    return true;
}

bool Voreinstellungen::LadeFeld(const QString &feld, QString &wert)
{
    // wert gets gelesen even on failure, so this overload leaves wert empty when nothing is found,
    // unlike the numbered one, which leaves it untouched.
    QString gelesen;
    const bool ok = LadeFeld(feld, 1, gelesen);
    wert = gelesen;
    return ok;
}

bool Voreinstellungen::SpeichereFeld(const QString &feld, int nummer, const QString &wert)
{
    // Within a change that has failed nothing more is written.
    if (m_zusammen && m_zusammen->fehler)
        return false;
    Database *db = GlobaleDaten::Datenbank.get();
    // The program's own rows (window places, open flags, the ID counter)
    // tell the state of this run and are taken into the buffer whether or
    // not they reach the table. A setting of the user's is taken only once
    // its row is written: the buffer holds what the database holds.
    const bool eigenesFeld = IstVerwaltungsFeld(feld);
    // Each buffered key is also noted in the current group, so SpeichereZusammen can remove it
    // when the group's unit is taken back.
    auto puffere = [&] {
        PufferSchreibe(feld, nummer, wert);
        if (m_zusammen)
            m_zusammen->keys << pufferKey(feld, nummer);
    };
    // Without a database the value lives only in the buffer and the call reports success.
    if (eigenesFeld || !db)
        puffere();
    if (!db)
        return true;
    std::optional<Database::Bookkeeping> verwaltung;
    // The Bookkeeping object lives until the function returns, so it covers both the select and
    // the write below for the program's own rows.
    if (eigenesFeld)
        verwaltung.emplace(*db);
    // What a failure that loses the row is called for the user.
    std::optional<Database::Kind> art;
    // Only these two fields get a Kind here, naming the change as Creators or Categories while the
    // write runs.
    if (feld == QLatin1String("ErstellerText"))
        art.emplace(*db, Database::Change::Creators);
    else if (feld == QLatin1String("KategorienName"))
        art.emplace(*db, Database::Change::Categories);
    bool ok = false;
    QSqlQuery q = db->select(
        QStringLiteral("select count(*) from Voreinstellung where (Feld = ?) and (Nummer = ?)"),
        {feld, nummer});
    // When the count cannot be read, ok stays false and nothing is written.
    if (q.isActive() && q.next()) {
        const qint64 rows = q.value(0).toLongLong();
        // The select is dropped before the update or insert runs.
        q = QSqlQuery();
        // With one row or more every row of the key is updated; with none one row is inserted.
        if (rows > 0) {
            Debug::SchreibeDebug(QStringLiteral("Schreibe SpeichereFeld(") + feld + QLatin1Char(')'));
            // Every row of the key gets the value, so duplicates converge.
            ok = db->exec(QStringLiteral("update Voreinstellung set Wert = ? where (Feld = ?) and (Nummer = ?)"),
                          {wert, feld, nummer});
        } else {
            Debug::SchreibeDebug(QStringLiteral("Insert SpeichereFeld(") + feld + QLatin1Char(')'));
            ok = db->insert(QStringLiteral("Voreinstellung"),
                            {QStringLiteral("Feld"), QStringLiteral("Nummer"), QStringLiteral("Wert")},
                            {feld, nummer, wert});
        }
    }
    Debug::DBErrorDebug(*db);
    // A user's setting enters the buffer only once its row is written; the program's own rows were
    // buffered above.
    if (ok && !eigenesFeld)
        puffere();
    // Marks the enclosing group as failed; every later SpeichereFeld or SpeichereZusammen in it
    // returns false at once.
    if (!ok && m_zusammen)
        m_zusammen->fehler = true;
    return ok;
}

bool Voreinstellungen::SpeichereFeld(const QString &feld, const QString &wert)
{
    return SpeichereFeld(feld, 1, wert);
}

bool Voreinstellungen::SpeichereZusammen(const std::function<void()> &schreibe, Festschreiben festschreiben)
{
    if (m_zusammen && m_zusammen->fehler)
        return false;
    Database *db = GlobaleDaten::Datenbank.get();
    // Without a database the writes run directly and only fill the buffer; the result is true.
    if (!db) {
        schreibe();
        return true;
    }
    // The groups form a chain on the stack: m_zusammen points to the innermost and is set back to
    // aussen when this one ends.
    Zusammen zusammen;
    Zusammen *aussen = m_zusammen;
    m_zusammen = &zusammen;
    bool ok = false;
    {
        // When the unit does not become active, schreibe never runs and ok stays false.
        Database::Work arbeit(*db);
        if (arbeit.isActive()) {
            schreibe();
            // Success needs every write in the group to have succeeded and then the unit's end:
            // commitAll for Festschreiben::Jetzt, otherwise commit.
            ok = !zusammen.fehler
                 && (festschreiben == Festschreiben::Jetzt ? arbeit.commitAll() : arbeit.commit());
        }
        // Any failure takes the unit back explicitly before it is destroyed.
        if (!ok)
            arbeit.rollback();
    }
    m_zusammen = aussen;
    // Every key buffered in the group is removed, the program's own rows included; none is marked
    // missing, so the next read queries the database again.
    if (!ok) {
        // Taken back: what the buffer took from the unit is not what the
        // database holds.
        for (const QString &key : std::as_const(zusammen.keys))
            m_puffer.remove(key);
    }
    // The outer group takes over the inner keys, so its own failure also removes them, and it
    // fails whenever this one did.
    if (aussen) {
        aussen->keys << zusammen.keys;
        aussen->fehler = aussen->fehler || !ok;
    }
    return ok;
}

// Only the buffer gets the value: it is not written, not noted in a group and not removed when a
// group fails.
void Voreinstellungen::MerkeFeld(const QString &feld, int nummer, const QString &wert)
{
    PufferSchreibe(feld, nummer, wert);
}

QString Voreinstellungen::LeseText(const QString &feld, const QString &vorgabe, int nummer)
{
    QString wert;
    return LadeFeld(feld, nummer, wert) ? wert : vorgabe;
}

int Voreinstellungen::LeseZahl(const QString &feld, int vorgabe, int nummer)
{
    QString wert;
    // The value is read by DBWerte::leadingInt; a missing or unreadable row gives vorgabe.
    return LadeFeld(feld, nummer, wert) ? DBWerte::leadingInt(wert) : vorgabe;
}

bool Voreinstellungen::LeseFlag(const QString &feld, bool vorgabe)
{
    QString wert;
    // Only the text "1" is true; "2" or "yes" read as false.
    return LadeFeld(feld, 1, wert) ? (wert == QLatin1String("1")) : vorgabe;
}

void Voreinstellungen::SchreibeFlag(const QString &feld, bool on)
{
    SpeichereFeld(feld, 1, flagText(on));
}

// --- windows -------------------------------------------------------------------

void Voreinstellungen::SetFensterInfo(const QString &fenster, int left, int top, int width, int height)
{
    // Stored as one row, e.g. "10,20,300,200" for left, top, width and height.
    SpeichereFeld(QStringLiteral("Win") + fenster, 1,
                  QStringLiteral("%1,%2,%3,%4").arg(left).arg(top).arg(width).arg(height));
}

bool Voreinstellungen::GetFensterInfo(const QString &fenster, int &left, int &top, int &width, int &height)
{
    QString wert;
    if (!LadeFeld(QStringLiteral("Win") + fenster, 1, wert))
        return false;
    const QStringList f = wert.split(QLatin1Char(','));
    // Missing parts read as 0: "10,20" gives a width and height of 0.
    auto feldZahl = [&](int i) { return i < f.size() ? DBWerte::leadingInt(f.at(i)) : 0; };
    left = feldZahl(0);
    top = feldZahl(1);
    width = feldZahl(2);
    height = feldZahl(3);
    return true;
}

// Open flags are stored as "1" and "0", the form LeseFlag reads back.
void Voreinstellungen::SetOffen(const QString &fenster)
{
    SpeichereFeld(QStringLiteral("Offen") + fenster, 1, QStringLiteral("1"));
}

void Voreinstellungen::ResetOffen(const QString &fenster)
{
    SpeichereFeld(QStringLiteral("Offen") + fenster, 1, QStringLiteral("0"));
}

bool Voreinstellungen::IstOffen(const QString &fenster)
{
    return LeseFlag(QStringLiteral("Offen") + fenster, false);
}

bool Voreinstellungen::GetFensterWert(const QString &wertKey, int nummer, QString &wert)
{
    QString gelesen;
    if (LadeFeld(QStringLiteral("Wert") + wertKey, nummer, gelesen)) {
        wert = gelesen;
        return true;
    }
    wert.clear();
    return false;
}

void Voreinstellungen::SetFensterWert(const QString &wertKey, int nummer, const QString &wert)
{
    SpeichereFeld(QStringLiteral("Wert") + wertKey, nummer, wert);
}

// Widths 80, 120 and 60 are stored as "80,120,60" under the field "Wert" plus wertKey.
void Voreinstellungen::SetListenSpalten(const QString &wertKey, int nummer, const QList<int> &breiten)
{
    QStringList teile;
    for (int b : breiten)
        teile << QString::number(b);
    SetFensterWert(wertKey, nummer, teile.join(QLatin1Char(',')));
}

// --- unique IDs ----------------------------------------------------------------

qint64 Voreinstellungen::GetLastUniqueID()
{
    // Without a readable row the counter starts from 0.
    QString wert;
    if (!LadeFeld(QStringLiteral("LastUniqueID"), 1, wert))
        return 0;
    return DBWerte::leadingInteger(wert);
}

void Voreinstellungen::SetLastUniqueID(qint64 id)
{
    SpeichereFeld(QStringLiteral("LastUniqueID"), 1, QString::number(id));
}

// --- help viewer -------------------------------------------------------------------

void Voreinstellungen::GetHilfePositionen(int &width, int &height, int &top, int &left)
{
    // One field with four numbers: 1 width, 2 height, 3 top, 4 left, defaulting to 600, 350, 80
    // and 50.
    const QString key = QStringLiteral("UHelpFenster");
    width = LeseZahl(key, 600, 1);
    height = LeseZahl(key, 350, 2);
    top = LeseZahl(key, 80, 3);
    left = LeseZahl(key, 50, 4);
}

void Voreinstellungen::SetHilfePositionen(int width, int height, int top, int left)
{
    const QString key = QStringLiteral("UHelpFenster");
    // Four separate writes outside a group: some may reach the table while others fail.
    SpeichereFeld(key, 1, QString::number(width));
    SpeichereFeld(key, 2, QString::number(height));
    SpeichereFeld(key, 3, QString::number(top));
    SpeichereFeld(key, 4, QString::number(left));
}

// --- page setup ------------------------------------------------------------------

bool Voreinstellungen::SetPapierformat(const QString &text)
{
    // The text, its length as a check and the OS are written in one unit, so either all three
    // reach the table or the group fails.
    return SpeichereZusammen([&] {
        SpeichereFeld(QStringLiteral("Papierformat"), 1, text);
        SpeichereFeld(QStringLiteral("PapierformatPruef"), 1, QString::number(text.size()));
        SetDruckerOS(Hilfsroutinen::GetTargetOS());
    });
}

bool Voreinstellungen::IsPapierformatOK(const QString &text)
{
    QString pruef;
    // Without a check row any text is accepted.
    if (!LadeFeld(QStringLiteral("PapierformatPruef"), 1, pruef))
        return true;
    return DBWerte::leadingInt(pruef) == text.size();
}

QString Voreinstellungen::GetPapierformat()
{
    // An empty result means the stored format was saved under another OS, is missing, or its
    // length disagrees with the check row.
    if (GetDruckerOS() != Hilfsroutinen::GetTargetOS())
        return QString();
    QString text;
    if (!LadeFeld(QStringLiteral("Papierformat"), 1, text))
        return QString();
    if (!IsPapierformatOK(text))
        return QString();
    return text;
}

int Voreinstellungen::GetDruckerOS() { return LeseZahl(QStringLiteral("DruckerOS"), 0); }
void Voreinstellungen::SetDruckerOS(int os) { SpeichereFeld(QStringLiteral("DruckerOS"), 1, QString::number(os)); }

// --- fonts and lists -------------------------------------------------------------

QString Voreinstellungen::GetSchriftArtBildschirm() { return LeseText(QStringLiteral("ListSchriftArtBildschirm"), QStringLiteral("System")); }
void Voreinstellungen::SetSchriftArtBildschirm(const QString &font) { SpeichereFeld(QStringLiteral("ListSchriftArtBildschirm"), 1, font); }
int Voreinstellungen::GetSchriftGroesseBildschirm() { return LeseZahl(QStringLiteral("ListSchriftGroesseBildschirm"), 0); }
void Voreinstellungen::SetSchriftGroesseBildschirm(int size) { SpeichereFeld(QStringLiteral("ListSchriftGroesseBildschirm"), 1, QString::number(size)); }
QString Voreinstellungen::GetSchriftArtDrucker() { return LeseText(QStringLiteral("ListSchriftArtDrucker"), QStringLiteral("System")); }
void Voreinstellungen::SetSchriftArtDrucker(const QString &font) { SpeichereFeld(QStringLiteral("ListSchriftArtDrucker"), 1, font); }
int Voreinstellungen::GetSchriftGroesseDrucker() { return LeseZahl(QStringLiteral("ListSchriftGroesseDrucker"), 0); }
void Voreinstellungen::SetSchriftGroesseDrucker(int size) { SpeichereFeld(QStringLiteral("ListSchriftGroesseDrucker"), 1, QString::number(size)); }
QString Voreinstellungen::GetSchriftArtDialoge() { return LeseText(QStringLiteral("ListSchriftArtDialoge"), QStringLiteral("System")); }
void Voreinstellungen::SetSchriftArtDialoge(const QString &font) { SpeichereFeld(QStringLiteral("ListSchriftArtDialoge"), 1, font); }
int Voreinstellungen::GetSchriftGroesseDialoge() { return LeseZahl(QStringLiteral("ListSchriftGroesseDialoge"), 0); }
void Voreinstellungen::SetSchriftGroesseDialoge(int size) { SpeichereFeld(QStringLiteral("ListSchriftGroesseDialoge"), 1, QString::number(size)); }
int Voreinstellungen::GetFeldHoeheDialoge() { return LeseZahl(QStringLiteral("FeldHoeheDialoge"), 10); }
void Voreinstellungen::SetFeldHoeheDialoge(int position) { SpeichereFeld(QStringLiteral("FeldHoeheDialoge"), 1, QString::number(position)); }
int Voreinstellungen::GetControlHoeheDialoge() { return LeseZahl(QStringLiteral("ControlHoeheDialoge"), 10); }
void Voreinstellungen::SetControlHoeheDialoge(int position) { SpeichereFeld(QStringLiteral("ControlHoeheDialoge"), 1, QString::number(position)); }
bool Voreinstellungen::GetListHintergrund() { return LeseFlag(QStringLiteral("ListHintergrund"), true); }
void Voreinstellungen::SetListHintergrund(bool on) { SchreibeFlag(QStringLiteral("ListHintergrund"), on); }
bool Voreinstellungen::GetListMarkierung() { return LeseFlag(QStringLiteral("ListMarkierung"), false); }
void Voreinstellungen::SetListMarkierung(bool on) { SchreibeFlag(QStringLiteral("ListMarkierung"), on); }

// Each part is bounded to 0..255: "300,-4" gives the colour (255, 0, 0).
QColor Voreinstellungen::GetListFarbe()
{
    QString wert;
    if (!LadeFeld(QStringLiteral("ListFarbe"), 1, wert))
        return QColor(237, 243, 254);
    const QStringList f = wert.split(QLatin1Char(','));
    auto teil = [&](int i) { return qBound(0, i < f.size() ? DBWerte::leadingInt(f.at(i)) : 0, 255); };
    return QColor(teil(0), teil(1), teil(2));
}

void Voreinstellungen::SetListFarbe(const QColor &colour)
{
    SpeichereFeld(QStringLiteral("ListFarbe"), 1,
                  QStringLiteral("%1,%2,%3").arg(colour.red()).arg(colour.green()).arg(colour.blue()));
}

// True when the screen font has no usable row: none, rows that disagree, or a failed read.
bool Voreinstellungen::LinuxDialogeEingestellt()
{
    QString wert;
    return !LadeFeld(QStringLiteral("ListSchriftArtBildschirm"), 1, wert);
}

// --- editing, creators, categories ---------------------------------------------

bool Voreinstellungen::GetAutoSpeichern() { return LeseFlag(QStringLiteral("AutoSpeichern"), false); }
void Voreinstellungen::SetAutoSpeichern(bool on) { SchreibeFlag(QStringLiteral("AutoSpeichern"), on); }
QString Voreinstellungen::GetErstellerText(int nummer) { return LeseText(QStringLiteral("ErstellerText"), QString(), nummer); }
void Voreinstellungen::SetErstellerText(int nummer, const QString &text) { SpeichereFeld(QStringLiteral("ErstellerText"), nummer, text); }

// Each level has its own row under its number; without one the name is "Categorie" followed by the
// level.
QString Voreinstellungen::GetKategorienName(int ebene)
{
    return LeseText(QStringLiteral("KategorienName"), QStringLiteral("Categorie %1").arg(ebene), ebene);
}

void Voreinstellungen::SetKategorienName(int ebene, const QString &text)
{
    SpeichereFeld(QStringLiteral("KategorienName"), ebene, text);
}

// --- printing --------------------------------------------------------------------

bool Voreinstellungen::GetDruckenPDF() { return LeseFlag(QStringLiteral("DruckenPDF"), false); }
void Voreinstellungen::SetDruckenPDF(bool on) { SchreibeFlag(QStringLiteral("DruckenPDF"), on); }
bool Voreinstellungen::GetDruckenCUPS() { return LeseFlag(QStringLiteral("DruckenCUPS"), false); }
void Voreinstellungen::SetDruckenCUPS(bool on) { SchreibeFlag(QStringLiteral("DruckenCUPS"), on); }
QString Voreinstellungen::GetCUPSDrucken() { return LeseText(QStringLiteral("CUPSDrucken"), QStringLiteral("lpr -o media=^1 ^2")); }
void Voreinstellungen::SetCUPSDrucken(const QString &templ) { SpeichereFeld(QStringLiteral("CUPSDrucken"), 1, templ); }
QString Voreinstellungen::GetCUPSLoeschen() { return LeseText(QStringLiteral("CUPSLoeschen"), QStringLiteral("rm ^1")); }
void Voreinstellungen::SetCUPSLoeschen(const QString &templ) { SpeichereFeld(QStringLiteral("CUPSLoeschen"), 1, templ); }

// --- dates -----------------------------------------------------------------------

int Voreinstellungen::GetDatumFormat()
{
    // A stored value is used as long as it lies in 0..2; "7" gives 0.
    QString wert;
    if (LadeFeld(QStringLiteral("DatumFormat"), 1, wert)) {
        const int f = DBWerte::leadingInt(wert);
        // Only 0, 1 and 2 are formats; anything else written by hand counts as 0.
        return (f >= 0 && f <= 2) ? f : 0;
    }
    // Formats 10 November 2009 in the locale's short form: "10.11.09" gives 0, "10/11/2009" gives
    // 1, and anything not starting with the day, such as "11/10/09", gives 2.
    const QString kurz = QLocale::system().toString(QDate(2009, 11, 10), QLocale::ShortFormat);
    int format = 2;
    if (kurz.startsWith(QLatin1String("10")) && kurz.size() > 2) {
        if (kurz.at(2) == QLatin1Char('.'))
            format = 0;
        else if (kurz.at(2) == QLatin1Char('/'))
            format = 1;
    }
    // Worked out by the program, not chosen by the user: the next read works
    // it out again should the row be lost.
    std::optional<Database::Bookkeeping> verwaltung;
    // DatumFormat is not one of the program's own rows, so it is buffered only when written; when
    // the write fails, MerkeFeld buffers the worked-out value anyway.
    if (GlobaleDaten::Datenbank)
        verwaltung.emplace(*GlobaleDaten::Datenbank);
    // Not stored: the buffer keeps what would be worked out again, so that
    // every date shown does not try the write once more.
    if (!SpeichereFeld(QStringLiteral("DatumFormat"), 1, QString::number(format)))
        MerkeFeld(QStringLiteral("DatumFormat"), 1, QString::number(format));
    return format;
}

void Voreinstellungen::SetDatumFormat(int format)
{
    // Any number is stored as given; reads map values outside 0..2 to 0.
    SpeichereFeld(QStringLiteral("DatumFormat"), 1, QString::number(format));
}

QString Voreinstellungen::GetDatumTrenn()
{
    // A stored value outside 0..2 counts as format 0 (GetDatumFormat), so
    // the separator is never empty.
    return GetDatumFormat() == 0 ? QStringLiteral(".") : QStringLiteral("/");
}
