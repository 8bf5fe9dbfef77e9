#include "SichereDatei.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>

namespace SichereDatei {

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
            m_grund = SystemGrund(errno);
        return geschrieben;
    }

private:
    QSaveFile &m_datei;
    qint64 m_verlangt = 0;
    QString m_grund;
};

} // namespace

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

bool Schreibe(const QString &pfad, const Schreiber &schreibe, QString *fehler)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return misslungen(fehler, datei.errorString());
    return Schreibe(datei, schreibe, fehler);
}

bool Schreibe(QSaveFile &datei, const Schreiber &schreibe, QString *fehler)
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

bool Schreibe(const QString &pfad, const QByteArray &inhalt, QString *fehler, QFileDevice::Permissions rechte)
{
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return misslungen(fehler, datei.errorString());
    if (rechte)
        datei.setPermissions(rechte);
    return Schreibe(
        datei,
        [&inhalt](QIODevice &ziel, QString &) {
            ziel.write(inhalt);
            return true;
        },
        fehler);
}

QString PlatzGrund(const QString &ordner, qint64 bytes)
{
    if (bytes <= 0)
        return QString();
    QTemporaryFile probe(QDir(ordner).filePath(QStringLiteral(".mac-vosket-space.XXXXXX")));
    if (!probe.open())
        return SystemGrund(errno);
    // posix_fallocate gives its error number back instead of setting errno.
    const int nummer = ::posix_fallocate(probe.handle(), 0, off_t(bytes));
    return SystemGrund(nummer);
}

void GroessenGrenzeOhneAbbruch()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace SichereDatei
