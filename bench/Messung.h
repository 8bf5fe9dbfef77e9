#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include <sys/resource.h>
#include <sys/types.h>

#include <ctime>

#include <algorithm>

// Measuring a case in a fresh process of the benchmark itself, so that its
// peak memory is its own: the child prints one line "<wall ms> <cpu ms>
// <peak KiB> <outcome>", the parent runs it three times and prints the
// median and the spread.
namespace Messung {

// The calling thread's processor time in milliseconds: what a pair of work
// and anchor is judged by, as other programs on shared processors do not
// stretch it the way they stretch the time on the clock.
inline double ProzessorMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The processor time in milliseconds of another process of this machine
// (the server process that serves a database connection), up to this
// moment even while it runs; -1 when it cannot be read.
inline double ProzessMs(qint64 pid)
{
    clockid_t uhr{};
    timespec t{};
    if (pid <= 0 || clock_getcpuclockid(pid_t(pid), &uhr) != 0 || clock_gettime(uhr, &t) != 0)
        return -1;
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The median of figures; -1 for none.
inline double Median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

// "median (lowest-highest)" of figures.
inline QString Spanne(QVector<double> v, int stellen)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("%1 (%2-%3)")
        .arg(v.at(v.size() / 2), 0, 'f', stellen)
        .arg(v.first(), 0, 'f', stellen)
        .arg(v.last(), 0, 'f', stellen);
}

// A work and its anchor measured in pairs, one right after the other, so
// that both meet the same load of the machine; the verdict is the median of
// the pairs' ratios, shown with the lowest and the highest.
struct Paare
{
    QVector<double> werk;
    QVector<double> anker;
    QVector<double> ratios;

    void Neu(double w, double a)
    {
        werk << w;
        anker << a;
        ratios << (a > 0 ? w / a : -1);
    }
    double Ratio() const { return Median(ratios); }
    bool Haelt(double hoechstens) const
    {
        const double r = Ratio();
        return !ratios.isEmpty() && r >= 0 && r <= hoechstens;
    }
    // "median (lowest-highest)" of the ratios.
    QString Text(int stellen = 2) const { return Spanne(ratios, stellen); }
};

// The process's CPU time in milliseconds.
inline double CpuMs()
{
    rusage u = {};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The process's peak resident memory in KiB (VmHWM); -1 when unknown.
// Unlike getrusage's maximum it does not carry over the parent's memory
// through fork and exec.
inline qint64 SpitzeKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &zeile : f.readAll().split('\n')) {
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The child's line.
inline QString Zeile(double ms, double cpu, const QString &ergebnis)
{
    return QStringLiteral("%1 %2 %3 %4").arg(ms).arg(cpu).arg(SpitzeKiB()).arg(ergebnis);
}

struct Lauf
{
    double ms = 0;
    double cpu = 0;
    double kib = 0;
    QString ergebnis;
};

// Runs this program with the arguments in a process of its own, waiting up
// to ten minutes. True when it ended normally with status 0; ausgabe is then
// its standard output, else its standard output and error.
inline bool Allein(const QStringList &argumente, QString &ausgabe)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), argumente);
    const bool ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    ausgabe = QString::fromUtf8(ok ? p.readAllStandardOutput() : p.readAllStandardOutput() + p.readAllStandardError());
    if (!ok)
        ausgabe += QStringLiteral("(%1, exit code %2)")
                       .arg(p.exitStatus() == QProcess::NormalExit ? QStringLiteral("ended") : QStringLiteral("crashed"))
                       .arg(p.exitCode());
    return ok;
}

// Runs this program with the arguments once; false when the run failed or
// printed no line.
inline bool Einmal(const QStringList &argumente, Lauf &lauf)
{
    QString ausgabe;
    if (!Allein(argumente, ausgabe)) {
        QTextStream(stderr) << "a run of " << argumente.join(QLatin1Char(' ')) << " failed:\n" << ausgabe << "\n";
        return false;
    }
    const QStringList zeilen = ausgabe.trimmed().split(QLatin1Char('\n'));
    const QStringList teile = zeilen.last().split(QLatin1Char(' '));
    if (teile.size() < 4)
        return false;
    lauf = {teile.at(0).toDouble(), teile.at(1).toDouble(), teile.at(2).toDouble(),
            teile.mid(3).join(QLatin1Char(' '))};
    return true;
}

// Runs this program with the arguments three times; false when a run
// failed or printed no line.
inline bool Laeufe(const QStringList &argumente, QList<Lauf> &out)
{
    for (int i = 0; i < 3; ++i) {
        Lauf lauf;
        if (!Einmal(argumente, lauf))
            return false;
        out.append(lauf);
    }
    return true;
}

inline double Median(QList<Lauf> l, double Lauf::*f)
{
    std::sort(l.begin(), l.end(), [f](const Lauf &a, const Lauf &b) { return a.*f < b.*f; });
    return l.at(l.size() / 2).*f;
}

// "median (lowest-highest)" of one figure.
inline QString Figur(QList<Lauf> l, double Lauf::*f, int stellen)
{
    std::sort(l.begin(), l.end(), [f](const Lauf &a, const Lauf &b) { return a.*f < b.*f; });
    return QStringLiteral("%1 (%2-%3)")
        .arg(l.at(l.size() / 2).*f, 0, 'f', stellen)
        .arg(l.first().*f, 0, 'f', stellen)
        .arg(l.last().*f, 0, 'f', stellen);
}

} // namespace Messung
