#pragma once

#include <QtGlobal>

#include <csignal>

#include <sys/resource.h>

// A disk that takes only part of a file, for the rest of a scope: a
// file-size limit (ulimit -f) on this process, with the signal the system
// sends for a write beyond it (SIGXFSZ) ignored, so that such a write fails
// with "File too large" (EFBIG) as the program's own start sets it up. The
// limit and the signal's action are restored at the end of the scope.
//
//   {
//       DateiGrenze grenze(256);
//       QVERIFY(grenze.ok());
//       ... the write under test ...
//   }
class DateiGrenze
{
public:
    explicit DateiGrenze(qint64 bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_vorher) != 0)
            return;
        m_signalVorher = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit grenze = m_vorher;
        grenze.rlim_cur = rlim_t(bytes);
        m_gesetzt = true;
        m_ok = setrlimit(RLIMIT_FSIZE, &grenze) == 0;
    }

    ~DateiGrenze()
    {
        if (!m_gesetzt)
            return;
        setrlimit(RLIMIT_FSIZE, &m_vorher);
        std::signal(SIGXFSZ, m_signalVorher);
    }

    DateiGrenze(const DateiGrenze &) = delete;
    DateiGrenze &operator=(const DateiGrenze &) = delete;

    // Whether the limit holds.
    bool ok() const { return m_ok; }

private:
    struct rlimit m_vorher = {};
    void (*m_signalVorher)(int) = SIG_DFL;
    bool m_gesetzt = false;
    bool m_ok = false;
};
