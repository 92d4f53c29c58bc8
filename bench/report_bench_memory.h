#pragma once

// Peak memory of one benchmark run on Linux: the process's peak resident set
// (VmHWM) is reset before the run through /proc/self/clear_refs, so the
// figure after it is the run's own peak. Where the reset is refused the peak
// is the process's since its start.

#include <QByteArray>
#include <QFile>

namespace ReportBenchMemory {

// A "VmXXX:" line of /proc/self/status in MiB; 0 when unreadable.
inline double StatusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray wanted(key);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.startsWith(wanted))
            continue;
        const QByteArray digits = line.mid(wanted.size()).trimmed().split(' ').value(0);
        return digits.toDouble() / 1024.0;
    }
    return 0;
}

// The resident size now, after resetting the peak to it.
inline double ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return StatusMiB("VmRSS:");
}

inline double PeakMiB() { return StatusMiB("VmHWM:"); }

} // namespace ReportBenchMemory
