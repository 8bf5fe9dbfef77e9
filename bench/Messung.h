#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <sys/resource.h>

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
