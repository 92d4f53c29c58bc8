#include "app/diaglog.h"

#include "app/qkapp.h"
#include "core/textfile.h"
#include "core/utfile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTime>

#include <deque>

namespace {

struct Entry
{
    QString text;
    QString name;
    bool newFile = false;
};

QMutex g_lock;
std::deque<Entry> g_queue;          // guarded by g_lock
QPointer<QObject> g_window;         // guarded by g_lock
bool g_initialised = false;         // guarded by g_lock

void writeEntry(const Entry &entry)
{
    CQkApp *app = QkApp();
    if (entry.text.isEmpty() || !app || !app->IsProjectOpen())
        return;
    QString folder;
    app->GetProjectFolder(ProjectFolder::LogFiles, folder, false);
    if (folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir() && !UtCreateFolderPath(folder))
        return;
    const QString path = DiagLogFilePath(folder, entry.name, entry.newFile);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write((entry.text + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

QString DiagLogFilePath(const QString &folder, const QString &name, bool newFile)
{
    const QDate today = QDate::currentDate();
    const QString date = today.isValid()
                             ? QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0'))
                                   .arg(today.day(), 2, 10, QLatin1Char('0'))
                             : QStringLiteral("-1--1--1");
    const QString base = folder + QLatin1Char('/') + date +
                         (name.isEmpty() ? QStringLiteral(" qk log") : QLatin1Char(' ') + name);
    QString path = base + QStringLiteral(".txt");
    if (newFile && QFileInfo::exists(path)) {
        int n = 2;
        for (; n <= 99; ++n)
            if (!QFileInfo::exists(QStringLiteral("%1-%2.txt").arg(base).arg(n)))
                break;
        path = QStringLiteral("%1-%2.txt").arg(base).arg(n);
    }
    return path;
}

void DiagLogInit(QObject *window)
{
    QMutexLocker lock(&g_lock);
    g_window = window;
    g_initialised = window != nullptr;
}

void DiagLogShutdown()
{
    QMutexLocker lock(&g_lock);
    g_window = nullptr;
    g_initialised = false;
    g_queue.clear();
}

void DiagLogQueueLine(const QString &text, const QString &name, bool newFile)
{
    try {
        Entry entry{text, name, newFile};
        QPointer<QObject> window;
        {
            QMutexLocker lock(&g_lock);
            if (!g_initialised)
                return;
            g_queue.push_back(std::move(entry));
            window = g_window;
        }
        if (window)
            QMetaObject::invokeMethod(window.data(), [] { DiagLogFlushQueue(); }, Qt::QueuedConnection);
    } catch (...) {
        // The line is lost.
    }
}

void DiagLogTimestamped(const QString &text, const QString &name, bool newFile)
{
    const QTime now = QTime::currentTime();
    const QString stamp = now.isValid() ? now.toString(QStringLiteral("HH:mm:ss ")) : QStringLiteral("-1:-1:-1 ");
    DiagLogQueueLine(stamp + text, name, newFile);
}

void DiagLogFlushQueue()
{
    for (;;) {
        Entry entry;
        {
            QMutexLocker lock(&g_lock);
            if (g_queue.empty())
                return;
            entry = std::move(g_queue.front());
            g_queue.pop_front();
        }
        writeEntry(entry);
    }
}
