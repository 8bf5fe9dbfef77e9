#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The preferences: the preference file "Mac-Vosket (Pref.)" (database type,
// path and server values, in the connection globals of GlobaleDaten) and
// every other setting as rows (Feld, Nummer, Wert) of table Voreinstellung in
// the open database.
//
// Rows numbered up to 999 are buffered: every value read or stored in this
// run is answered from memory afterwards, and so is a key found without a
// row, until the key is written. The buffer is emptied only when the user
// switches to another database (ResetPuffer), and forgets the values of a
// change that could not be written (SpeichereZusammen); what it knows to be
// absent counts only for the database it was looked up in.
//
// Setters write through SpeichereFeld and commit nothing; getters read
// through LadeFeld and give the setting's default when no row is stored.
class Voreinstellungen
{
public:
    // Creates the buffer; with oeffnen, also reads the preference file and
    // opens the database (the start-up). Tests pass false and set
    // GlobaleDaten::Datenbank themselves.
    explicit Voreinstellungen(bool oeffnen = true);

    // Writes the preference file from the connection globals (to a
    // temporary name, renamed over the file only when every byte reached
    // the disk; mode 0600; the password field empty). False when it could
    // not be written completely: the old file stays, and the failure is
    // logged and told to the user with its reason.
    bool Speichern();
    void ResetPuffer();

    // --- the row store ---
    bool LadeFeld(const QString &feld, int nummer, QString &wert);
    // Number 1; wert becomes the stored value or the empty text.
    bool LadeFeld(const QString &feld, QString &wert);
    // Writes the value's row (an update, or an insert when the key has none)
    // and buffers it. True when the row was written (or no database is
    // open); a failure is logged, and the buffer keeps what the database
    // holds: a setting's new value is buffered only once written. The
    // program's own rows (window places, open flags, window values, the ID
    // counter, the help viewer's place) are buffered always. Where the user
    // set the value, the caller tells why it was not stored
    // (FehlerGrund::Meldung).
    bool SpeichereFeld(const QString &feld, int nummer, const QString &wert);
    bool SpeichereFeld(const QString &feld, const QString &wert);
    // Writes the values that schreibe sets (through the setters) as one
    // change of the user's: all of them reach the database, or none does.
    // After the first write that fails the others are not tried, the unit of
    // work is taken back and the buffer forgets every value written in it,
    // so that the program goes on with what the database holds. The
    // database's failure is then its last error (for the message:
    // FehlerGrund::Meldung). True when everything was written (always without
    // a database). Calls may nest: a failure inside fails the whole.
    // Festschreiben::Jetzt ends the change with the COMMIT of everything
    // pending (the preferences window's OK), and the result is that
    // COMMIT's; otherwise the values stay pending, as every setter's, until
    // the next commit made elsewhere. Within another change it is that
    // one's end that decides.
    enum class Festschreiben { MitNaechstem, Jetzt };
    bool SpeichereZusammen(const std::function<void()> &schreibe,
                           Festschreiben festschreiben = Festschreiben::MitNaechstem);
    // Puts a value that was written to the table by other means into the
    // buffer, without writing it (the server's unique-ID counter).
    void MerkeFeld(const QString &feld, int nummer, const QString &wert);

    // --- windows ---
    void SetFensterInfo(const QString &fenster, int left, int top, int width, int height);
    bool GetFensterInfo(const QString &fenster, int &left, int &top, int &width, int &height);
    void SetOffen(const QString &fenster);
    void ResetOffen(const QString &fenster);
    bool IstOffen(const QString &fenster);
    bool GetFensterWert(const QString &wertKey, int nummer, QString &wert);
    void SetFensterWert(const QString &wertKey, int nummer, const QString &wert);
    // The widths as SetListenSpalten stores them ("100,80,120").
    void SetListenSpalten(const QString &wertKey, int nummer, const QList<int> &breiten);

    // --- unique IDs ---
    qint64 GetLastUniqueID();
    void SetLastUniqueID(qint64 id);

    // --- help viewer place ---
    void GetHilfePositionen(int &width, int &height, int &top, int &left);
    void SetHilfePositionen(int width, int height, int top, int left);

    // --- page setup ---
    QString GetPapierformat();
    // The page setup text with its check and the system, as one change
    // (SpeichereZusammen): false when none was stored.
    bool SetPapierformat(const QString &text);
    int GetDruckerOS();
    void SetDruckerOS(int os);

    // --- fonts and lists ---
    QString GetSchriftArtBildschirm();
    void SetSchriftArtBildschirm(const QString &font);
    int GetSchriftGroesseBildschirm();
    void SetSchriftGroesseBildschirm(int size);
    QString GetSchriftArtDrucker();
    void SetSchriftArtDrucker(const QString &font);
    int GetSchriftGroesseDrucker();
    void SetSchriftGroesseDrucker(int size);
    QString GetSchriftArtDialoge();
    void SetSchriftArtDialoge(const QString &font);
    int GetSchriftGroesseDialoge();
    void SetSchriftGroesseDialoge(int size);
    int GetFeldHoeheDialoge();
    void SetFeldHoeheDialoge(int position);
    int GetControlHoeheDialoge();
    void SetControlHoeheDialoge(int position);
    bool GetListHintergrund();
    void SetListHintergrund(bool on);
    bool GetListMarkierung();
    void SetListMarkierung(bool on);
    QColor GetListFarbe();
    void SetListFarbe(const QColor &colour);
    bool LinuxDialogeEingestellt();

    // --- editing, creators, categories ---
    bool GetAutoSpeichern();
    void SetAutoSpeichern(bool on);
    QString GetErstellerText(int nummer);
    void SetErstellerText(int nummer, const QString &text);
    QString GetKategorienName(int ebene);
    void SetKategorienName(int ebene, const QString &text);

    // --- printing ---
    bool GetDruckenPDF();
    void SetDruckenPDF(bool on);
    bool GetDruckenCUPS();
    void SetDruckenCUPS(bool on);
    QString GetCUPSDrucken();
    void SetCUPSDrucken(const QString &templ);
    QString GetCUPSLoeschen();
    void SetCUPSLoeschen(const QString &templ);

    // --- dates ---
    // 0 "dd.mm.yyyy", 1 "dd/mm/yyyy", 2 "mm/dd/yyyy". The first call on a
    // database without the row works the format out from the system's short
    // date and stores it.
    int GetDatumFormat();
    void SetDatumFormat(int format);
    // "." for format 0, "/" for 1 and 2.
    QString GetDatumTrenn();

    // The preference file's name, the place Speichern writes it to, and
    // whether it was found beside the program.
    static QString PrefDateiName();
    QString PrefDateiPfad() const;
    bool IstLokalesVerzeichnis() const { return m_lokalesVerzeichnis; }
    // The file's bytes as Speichern writes them from the connection globals.
    static QByteArray PrefDateiInhalt();

    // The opening steps of the start-up (preference file, then database).
    // Reads the preference file beside the program, else the one in the
    // preferences folder, into the connection globals.
    void OeffnePrefDatei();
    // Opens the database the connection globals name (OeffneDBLokal below
    // type 4, else OeffneDBServer). When it cannot be opened, the
    // choose-database window is shown until a database is open; Quit there
    // ends the program (ProgrammBeenden with GlobaleDaten::ForceQuit set).
    // Returns with an open GlobaleDaten::Datenbank, or with the end of the
    // program asked for (ProgrammEnde::Angefordert).
    void OeffneDB();
    // True when the local file GlobaleDaten::DatenbankPfad was checked,
    // upgraded and opened; it is then GlobaleDaten::Datenbank and the
    // preference file is written. May end the program (write protection,
    // newer version).
    bool OeffneDBLokal();
    // True when the server of the connection globals connected and holds the
    // program's tables (upgraded); it is then GlobaleDaten::Datenbank. When
    // the server wants a password that was not given (the preference file
    // keeps none), the server login comes first, filled with the stored
    // values; its values go into the connection globals. A failed connection
    // shows the connection-error message; a cancelled login shows nothing.
    bool OeffneDBServer();
    // Called right before the opening asks the user in a window of its own
    // (the choose-database window, the server login); the start-up closes
    // its splash there. Empty: nothing.
    static void SetzeVorFrage(std::function<void()> vorFrage);

private:
    bool PufferLese(const QString &feld, int nummer, QString &wert) const;
    void PufferSchreibe(const QString &feld, int nummer, const QString &wert);
    bool IsPapierformatOK(const QString &text);
    QString LeseText(const QString &feld, const QString &vorgabe, int nummer = 1);
    int LeseZahl(const QString &feld, int vorgabe, int nummer = 1);
    bool LeseFlag(const QString &feld, bool vorgabe);
    void SchreibeFlag(const QString &feld, bool on);

    // The values written by the SpeichereZusammen that runs.
    struct Zusammen
    {
        QStringList keys;
        bool fehler = false;
    };

    bool m_lokalesVerzeichnis = false;
    Zusammen *m_zusammen = nullptr;
    QHash<QString, QString> m_puffer;
    // Buffer keys without a row in the database of connection m_fehltIn.
    QSet<QString> m_fehlt;
    QString m_fehltIn;
};
