#include "ExportDatei.h"

#include "ExcelTabelle.h"
#include "HTMLExport.h"
#include "TextExport.h"
#include "XMLExport.h"

#include <QAbstractItemModel>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

bool misslungen(QString *fehler, const QString &text)
{
    if (fehler)
        *fehler = text;
    return false;
}

// Hands every write on to the file and keeps count of the bytes asked for,
// so that bytes the disk did not take (a full disk, a size limit) show
// before the file replaces its target. A write the disk took only in part
// is no error to the file; the system's reason is kept here.
class ZaehlendesZiel : public QIODevice
{
public:
    explicit ZaehlendesZiel(QSaveFile &datei) : m_datei(datei) { open(QIODevice::WriteOnly); }
    qint64 Verlangt() const { return m_verlangt; }
    QString Grund() const { return m_grund; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *daten, qint64 laenge) override
    {
        m_verlangt += laenge;
        errno = 0;
        const qint64 geschrieben = m_datei.write(daten, laenge);
        if (geschrieben != laenge && m_grund.isEmpty())
            m_grund = Exportieren::SystemGrund(errno);
        return geschrieben;
    }

private:
    QSaveFile &m_datei;
    qint64 m_verlangt = 0;
    QString m_grund;
};

} // namespace

namespace Exportieren {

QString Zelle(const QAbstractItemModel &liste, int zeile, int spalte)
{
    return liste.data(liste.index(zeile, spalte), Qt::DisplayRole).toString();
}

QString Ueberschrift(const QAbstractItemModel &liste, int spalte)
{
    return liste.headerData(spalte, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString SystemGrund(int nummer)
{
    switch (nummer) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case EROFS:
        return QString::fromLocal8Bit(std::strerror(nummer));
    default:
        return QString();
    }
}

bool SchreibeDatei(const QString &pfad, const std::function<void(QIODevice &)> &schreibe, QString *fehler)
{
    return SchreibeDatei(
        pfad,
        [&schreibe](QIODevice &ziel, QString &) {
            schreibe(ziel);
            return true;
        },
        fehler);
}

bool SchreibeDatei(const QString &pfad, const std::function<bool(QIODevice &, QString &grund)> &schreibe,
                   QString *fehler)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return misslungen(fehler, datei.errorString());
    return SchreibeDatei(datei, schreibe, fehler);
}

bool SchreibeDatei(QSaveFile &datei, const std::function<bool(QIODevice &, QString &grund)> &schreibe,
                   QString *fehler)
{
    ZaehlendesZiel ziel(datei);
    QString grund;
    const bool geschrieben = schreibe(ziel, grund);
    // Every byte must be in the temporary file before it replaces the
    // target; otherwise the target stays as it was.
    errno = 0;
    const bool geleert = datei.flush();
    const int nachLeeren = errno;
    if (!geleert || datei.size() != ziel.Verlangt()) {
        // A write the disk took in part leaves the file without a reason of
        // its own ("Unknown error"): the system's comes first.
        grund = ziel.Grund();
        if (grund.isEmpty())
            grund = SystemGrund(nachLeeren);
        if (grund.isEmpty() && datei.error() != QFileDevice::NoError)
            grund = datei.errorString();
        if (grund.isEmpty())
            grund = QStringLiteral("Not every byte could be written.");
        datei.cancelWriting();
        return misslungen(fehler, grund);
    }
    if (!geschrieben) {
        datei.cancelWriting();
        return misslungen(fehler, grund);
    }
    if (!datei.commit())
        return misslungen(fehler, datei.errorString());
    return true;
}

bool SchreibeTextDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                       QString *fehler)
{
    return SchreibeDatei(pfad, [&](QIODevice &d) { SchreibeText(d, liste, jeZeile); }, fehler);
}

bool SchreibeXMLDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                      QString *fehler)
{
    return SchreibeDatei(pfad, [&](QIODevice &d) { SchreibeXML(d, liste, jeZeile); }, fehler);
}

bool SchreibeHTMLDatei(const QString &pfad, const QAbstractItemModel &liste, const QString &titel,
                       const JeZeile &jeZeile, QString *fehler)
{
    return SchreibeDatei(pfad, [&](QIODevice &d) { SchreibeHTML(d, liste, titel, jeZeile); }, fehler);
}

bool SchreibeExcelDatei(const QString &pfad, const QAbstractItemModel &liste, const JeZeile &jeZeile,
                        QString *fehler)
{
    ExcelTabelle tabelle;
    if (!tabelle.ErstelleExcelTabelle(pfad))
        return misslungen(fehler, tabelle.Fehler());
    const int spalten = liste.columnCount();
    for (int z = 0; z < liste.rowCount(); ++z) {
        for (int s = 0; s < spalten; ++s) {
            if (!tabelle.SetzeExcelWert(z, s, Zelle(liste, z, s)))
                return misslungen(fehler, tabelle.Fehler());
        }
        if (jeZeile)
            jeZeile();
    }
    if (!tabelle.Schliesse())
        return misslungen(fehler, tabelle.Fehler());
    return true;
}

} // namespace Exportieren
