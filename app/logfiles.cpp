#include "app/logfiles.h"
#include "core/appids.h"

#include "app/qkapp.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/uttextviewer.h"
#include "core/utfile.h"
#include "model/gedcom/gedcomvalidate.h"
#include "projects/snapshots.h"
#include "core/uttrace.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/filelistdlgs.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <thread>
#include "core/textfile.h"
#include <QDate>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <deque>

namespace {

constexpr const char kLoadNoticeKey[] = "\\Load Notices";

QString logFileStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QString::asprintf("%d-%02d-%02d %02d.%02d ", now.date().year(), now.date().month(), now.date().day(),
                             now.time().hour(), now.time().minute());
}

// The value name of a file in the notice key, and the digest of its contents.
QString noticeName(const QString &path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex());
}

// stop: asked between blocks; a stopped digest is empty.
QString contentDigest(const QString &path, const std::atomic<bool> *stop = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // BLAKE2b: as strong, and six times as fast as Qt's SHA-256 on a large
    // file (the digest is taken on every open that shows a notice).
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed))
            return QString();
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            return QString();
        if (n == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

struct CContentDigestAhead::State
{
    std::atomic<bool> stop{false};
    QString digest;
    std::thread worker;
};

CContentDigestAhead::CContentDigestAhead(const QString &path) : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    try {
        state->worker = std::thread([state, path] { state->digest = contentDigest(path, &state->stop); });
    } catch (const std::system_error &) {
        state->digest = contentDigest(path);
    }
}

CContentDigestAhead::~CContentDigestAhead()
{
    m_state->stop.store(true);
    if (m_state->worker.joinable())
        m_state->worker.join();
}

QString CContentDigestAhead::Take()
{
    if (m_state->worker.joinable())
        m_state->worker.join();
    return m_state->digest;
}

QString LogFilesFolder(const CQkApp *app)
{
    if (!app)
        return QString();
    if (app->IsProjectMode() && app->IsProjectOpen()) {
        const QString project = app->ProjectFolderPath(10);
        if (!project.isEmpty())
            return project;
    }
    return app->AppFolder(AppFolder::LogFiles);
}

QString KeepReportInLogFiles(const QString &report, const QString &folder, const QString &title)
{
    if (report.isEmpty() || folder.isEmpty() || !QFileInfo(report).isFile())
        return report;
    if (QDir::cleanPath(QFileInfo(report).absolutePath()) == QDir::cleanPath(folder))
        return report;
    if (!UtCreateFolderPath(folder))
        return report;
    QString target = folder + QLatin1Char('/') + logFileStamp() + title;
    if (QFileInfo::exists(target) && !UtMakeUniqueFileName(&target, false))
        return report;
    if (!UtCopyFile(report, target, false))
        return report;
    UtDeleteFile(report);
    return target;
}

QDialog *ShowTextFileViewer(QWidget *parent, const QString &path)
{
    return UtShowTextFileViewer(parent, path);
}

void RunLogFilesDialog(CQkApp *app, QWidget *parent)
{
    CLogFilesDlg dialog(parent);
    if (app) {
        if (app->IsProjectMode() && app->IsProjectOpen())
            dialog.m_strProjectLogFolder = app->ProjectFolderPath(10);
        app->GetTraceFolder(dialog.m_strTraceFolder, false);
        if (!app->TraceFileName().isEmpty())
            dialog.m_strCurrentTraceLog = app->TraceFileName() + QStringLiteral(".txt");
    }
    dialog.m_nTraceLevel = UtTraceLevel();
    RunRecordDialog(&dialog);
}

namespace {
// The digest a notice was shown for, or empty.
QString storedNotice(const QString &path)
{
    CRegKey key;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QString::fromLatin1(kLoadNoticeKey),
                  RegAccess::Read))
        return QString();
    QString stored;
    return key.QueryStringValue(noticeName(path), &stored) ? stored : QString();
}
} // namespace

bool LoadNoticeOnRecord(const QString &path)
{
    return !storedNotice(path).isEmpty();
}

bool LoadNoticeShownFor(const QString &path, CContentDigestAhead *ahead)
{
    const QString stored = storedNotice(path);
    if (stored.isEmpty())
        return false;
    return stored == (ahead ? ahead->Take() : contentDigest(path));
}

void RememberLoadNotice(const QString &path, CContentDigestAhead *ahead)
{
    const QString digest = ahead ? ahead->Take() : contentDigest(path);
    if (digest.isEmpty())
        return;
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey) + QString::fromLatin1(kLoadNoticeKey)))
        key.SetStringValue(noticeName(path), digest);
}

void CarryLoadNotice(const QString &path)
{
    if (LoadNoticeOnRecord(path))
        RememberLoadNotice(path);
}

int RunValidationAndShow(CQkApp *app, QWidget *parent, int flags)
{
    // Corrections change the file: the project keeps it as it was first.
    if ((flags & 3) && app && app->IsProjectOpen())
        TakeProjectSnapshot(app->GetDocPathName(), SnapshotReason::PreValidate);
    QString report;
    const int problems = ValidateData(0, flags, false, &report, LogFilesFolder(app));
    if (problems > 0 && !report.isEmpty())
        ShowTextFileViewer(parent, report);
    else if (problems > 0)
        UtMessageBox(parent, QStringLiteral("%1 problem(s) were found, but the report could not be written.")
                                 .arg(problems));
    else
        UtMessageBox(parent, QStringLiteral("Validation found no errors."));
    return problems;
}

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
