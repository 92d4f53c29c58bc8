#include "core/uttrace.h"

#include "core/startup.h"
#include "core/utpath.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

QMutex &traceMutex()
{
    static QMutex m;
    return m;
}

std::atomic<int> g_traceLevel{0};

struct Session
{
    QString folder;
    QDateTime start; // invalid until the first line of a session
};

Session &session()
{
    static Session s;
    return s;
}

bool appendLine(const QString &path, const QString &text, bool newline)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    QByteArray bytes = text.toUtf8();
    if (newline && !bytes.endsWith('\n'))
        bytes.append('\n');
    return f.write(bytes) == bytes.size();
}

} // namespace

void UtTraceToFile(const QString &text, bool newline, const QString &folder,
                   const QString &fileName)
{
    QString dir = folder;
    if (dir.isEmpty()) {
        dir = qEnvironmentVariable("LINDOREL_HOME");
        if (dir.isEmpty())
            dir = UtGetProgramFolder();
    }
    const QString name = fileName.isEmpty() ? QStringLiteral("UtTraceLog.txt") : fileName;
    QMutexLocker lock(&traceMutex());
    appendLine(UtJoinPath(dir, name), text, newline);
}

QString UtTraceLogFileName(const QDateTime &start)
{
    return QStringLiteral("QK trace log - ") + start.toString(QStringLiteral("yyyy-MM-dd HHmm"))
           + QStringLiteral(".txt");
}

int UtTraceLevel()
{
    return g_traceLevel.load();
}

void UtSetTraceLevel(int level)
{
    g_traceLevel.store(level);
}

void UtSetTraceFolder(const QString &folder)
{
    QMutexLocker lock(&traceMutex());
    session().folder = folder;
}

QString UtTraceFolder()
{
    QMutexLocker lock(&traceMutex());
    return session().folder;
}

QString UtTraceLogPath()
{
    QMutexLocker lock(&traceMutex());
    Session &s = session();
    if (s.folder.isEmpty())
        return QString();
    if (!s.start.isValid())
        s.start = UtSessionStartTime();
    return UtJoinPath(s.folder, UtTraceLogFileName(s.start));
}

bool UtWriteTrace(int level, const QString &line)
{
    const int current = g_traceLevel.load();
    if (current <= 0 || level > current)
        return false;
    QMutexLocker lock(&traceMutex());
    Session &s = session();
    if (s.folder.isEmpty())
        return false;
    if (!s.start.isValid())
        s.start = UtSessionStartTime();
    return appendLine(UtJoinPath(s.folder, UtTraceLogFileName(s.start)), line, true);
}

void UtTraceEndSession()
{
    QMutexLocker lock(&traceMutex());
    session().start = QDateTime();
}
