#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A small filesystem that really fills: a tmpfs of the given size mounted
// on a temporary folder for the life of the object. Mounting needs root (as
// in CI); elsewhere ok() is false with the reason, and the test skips.
//
//   KleinesDateisystem platte(2 * 1024 * 1024);
//   if (!platte.ok())
//       QSKIP(qPrintable(platte.fehler()));
//   QVERIFY(platte.LasseFrei(8192)); // 8 KiB free from now on
//   platte.GibFrei();                 // all of it free again
//
// Space is counted in whole pages of 4 KiB: a file takes as many pages as
// it has begun.
class KleinesDateisystem
{
public:
    static constexpr qint64 kSeite = 4096;

    explicit KleinesDateisystem(qint64 groesse)
    {
        if (!m_ordner.isValid()) {
            m_fehler = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray optionen = "size=" + QByteArray::number(groesse);
        if (::mount("tmpfs", QFile::encodeName(m_ordner.path()).constData(), "tmpfs", 0, optionen.constData()) != 0) {
            m_fehler = QStringLiteral("a small filesystem cannot be mounted here (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_eingehaengt = true;
    }

    ~KleinesDateisystem()
    {
        if (m_eingehaengt)
            ::umount2(QFile::encodeName(m_ordner.path()).constData(), MNT_DETACH);
    }

    KleinesDateisystem(const KleinesDateisystem &) = delete;
    KleinesDateisystem &operator=(const KleinesDateisystem &) = delete;

    bool ok() const { return m_eingehaengt; }
    QString fehler() const { return m_fehler; }
    QString pfad() const { return m_ordner.path(); }
    QString datei(const QString &name) const { return QDir(m_ordner.path()).filePath(name); }

    // Bytes free now.
    qint64 Frei() const
    {
        struct statvfs s;
        if (::statvfs(QFile::encodeName(m_ordner.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Fills the filesystem with a filler file of its own up to the last
    // page, then gives back what leaves frei bytes (whole pages) free.
    bool LasseFrei(qint64 frei)
    {
        const QByteArray name = QFile::encodeName(datei(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        static const QByteArray nullen(64 * 1024, '\0');
        qint64 groesse = 0;
        for (;;) {
            const ssize_t n = ::write(fd, nullen.constData(), size_t(nullen.size()));
            if (n <= 0)
                break;
            groesse += n;
        }
        const qint64 seiten = (frei + kSeite - 1) / kSeite;
        const qint64 rest = qMax<qint64>(0, (groesse / kSeite - seiten) * kSeite);
        const bool ok = ::ftruncate(fd, off_t(rest)) == 0;
        ::close(fd);
        return ok && Frei() == seiten * kSeite;
    }

    // Removes the filler of LasseFrei: the space is free again.
    void GibFrei() { QFile::remove(datei(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_ordner;
    bool m_eingehaengt = false;
    QString m_fehler;
};
