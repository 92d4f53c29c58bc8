#include "app/crashrecovery.h"

#include "app/qkapp.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>

namespace CrashRecovery {
namespace {

constexpr char kMarkerSuffix[] = ".session";
constexpr char kLockSuffix[] = ".lock";
constexpr int kMarkerVersion = 1;

// This run's marker.
struct RunningSession
{
    bool active = false;
    int lockFd = -1;
    QString marker;
    QString lock;
    QDateTime startedAt;
    UncleanSession says;   // what the marker says now
};

RunningSession &running()
{
    static RunningSession session;
    return session;
}

const char *stateName(SafeState state)
{
    switch (state) {
    case SafeState::Saved: return "saved";
    case SafeState::AutoSaved: return "autosaved";
    case SafeState::Opened: break;
    }
    return "opened";
}

SafeState stateFromName(const QString &name)
{
    if (name == QLatin1String("saved"))
        return SafeState::Saved;
    if (name == QLatin1String("autosaved"))
        return SafeState::AutoSaved;
    return SafeState::Opened;
}

QString isoTime(const QDateTime &time)
{
    return time.isValid() ? time.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QDateTime fromIsoTime(const QString &text)
{
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime() : QDateTime();
}

// Opens a lock file (made when asked) without handing it to child processes:
// a program started from here must not keep the lock alive after this one dies.
int openLockFile(const QString &path, bool create)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool tryLock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Writes the marker whole beside it and renames it over the old one, forced to the disk.
bool writeMarker(const QString &path, const UncleanSession &says)
{
    QJsonObject object;
    object.insert(QStringLiteral("version"), kMarkerVersion);
    object.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
    object.insert(QStringLiteral("started"), isoTime(says.startedAt));
    object.insert(QStringLiteral("file"), says.file);
    object.insert(QStringLiteral("project"), says.project);
    object.insert(QStringLiteral("safeAt"), isoTime(says.safeAt));
    object.insert(QStringLiteral("state"), QString::fromLatin1(stateName(says.state)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (!file.commit())
        return false;
    UtSyncFolder(QFileInfo(path).absolutePath());
    return true;
}

bool readMarker(const QString &path, UncleanSession *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1 << 20), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("version")).toInt() != kMarkerVersion)
        return false;
    out->file = object.value(QStringLiteral("file")).toString();
    out->project = object.value(QStringLiteral("project")).toString();
    out->safeAt = fromIsoTime(object.value(QStringLiteral("safeAt")).toString());
    out->state = stateFromName(object.value(QStringLiteral("state")).toString());
    out->startedAt = fromIsoTime(object.value(QStringLiteral("started")).toString());
    return true;
}

QString lockPathOf(const QString &marker)
{
    return marker.left(marker.size() - int(sizeof(kMarkerSuffix) - 1)) + QLatin1String(kLockSuffix);
}

QString timeText(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("HH:mm:ss 'on' d MMMM yyyy"));
}

QString documentKey(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    QString gedcom = path.trimmed();
    QString fromProject;
    if (CQkApp::GetProjectGedcomPath(gedcom, fromProject))
        gedcom = fromProject;
    return QDir::cleanPath(QFileInfo(gedcom).absoluteFilePath());
}

} // namespace

QString SessionsFolder()
{
    // A separate LINDOREL_HOME (a second set-up, a test) keeps its own
    // sessions, as it keeps its own instance channel.
    const QString home = qEnvironmentVariable("LINDOREL_HOME");
    if (!home.isEmpty())
        return home + QStringLiteral("/run/Sessions");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/Lindorel/Sessions");
}

bool BeginSession()
{
    RunningSession &session = running();
    if (session.active)
        return true;
    const QString folder = SessionsFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    static int started = 0;
    const QString stem = folder + QStringLiteral("/run-%1-%2-%3")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(QDateTime::currentMSecsSinceEpoch())
                                      .arg(++started);
    // The lock is taken under a passing name and renamed into place, so that
    // no start-up cleaning up lock files ever sees this one unlocked.
    const QString passing = stem + QStringLiteral(".locking");
    const int fd = openLockFile(passing, true);
    if (fd < 0)
        return false;
    if (!tryLock(fd) || !QFile::rename(passing, stem + QLatin1String(kLockSuffix))) {
        ::close(fd);
        QFile::remove(passing);
        return false;
    }
    session.lockFd = fd;
    session.lock = stem + QLatin1String(kLockSuffix);
    session.marker = stem + QLatin1String(kMarkerSuffix);
    session.startedAt = QDateTime::currentDateTime();
    session.says = UncleanSession();
    session.says.startedAt = session.startedAt;
    if (!writeMarker(session.marker, session.says)) {
        QFile::remove(session.marker);
        QFile::remove(session.lock);
        ::close(fd);
        session = RunningSession();
        return false;
    }
    session.active = true;
    return true;
}

void NoteSessionFile(const QString &gedcomPath, const QString &projectFile, const QDateTime &safeAt,
                     SafeState state)
{
    RunningSession &session = running();
    if (!session.active)
        return;
    UncleanSession says = session.says;
    says.file = gedcomPath;
    says.project = gedcomPath.isEmpty() ? QString() : projectFile;
    says.safeAt = gedcomPath.isEmpty() ? QDateTime() : safeAt;
    says.state = gedcomPath.isEmpty() ? SafeState::Opened : state;
    if (says.file == session.says.file && says.project == session.says.project &&
        isoTime(says.safeAt) == isoTime(session.says.safeAt) && says.state == session.says.state)
        return;
    if (writeMarker(session.marker, says))
        session.says = says;
}

void EndSession()
{
    RunningSession &session = running();
    if (!session.active)
        return;
    // The marker first: a lock file without a marker is only debris.
    QFile::remove(session.marker);
    QFile::remove(session.lock);
    ::close(session.lockFd);
    session = RunningSession();
}

QString SessionMarkerPath()
{
    return running().active ? running().marker : QString();
}

std::vector<UncleanSession> TakeUncleanSessions()
{
    std::vector<UncleanSession> found;
    const QString folder = SessionsFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return found;
    const QDir dir(folder);
    const QString own = running().marker;
    const QStringList markers =
        dir.entryList({QStringLiteral("*") + QLatin1String(kMarkerSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString &name : markers) {
        const QString marker = dir.filePath(name);
        if (marker == own)
            continue;
        const QString lock = lockPathOf(marker);
        const int fd = openLockFile(lock, false);
        // Locked: that program is running.
        if (fd >= 0 && !tryLock(fd)) {
            ::close(fd);
            continue;
        }
        // Its program is gone; read what it says, now that this run holds its
        // lock (another start taking it at the same time finds it gone).
        UncleanSession session;
        const bool there = QFileInfo::exists(marker);
        if (there && readMarker(marker, &session))
            found.push_back(session);
        if (there)
            QFile::remove(marker);
        if (fd >= 0) {
            QFile::remove(lock);
            ::close(fd);
        }
    }
    // Lock files whose marker went (a run that died while closing).
    const QStringList locks =
        dir.entryList({QStringLiteral("*") + QLatin1String(kLockSuffix)}, QDir::Files | QDir::Hidden);
    for (const QString &name : locks) {
        const QString lock = dir.filePath(name);
        if (lock == running().lock)
            continue;
        const QString marker = lock.left(lock.size() - int(sizeof(kLockSuffix) - 1)) + QLatin1String(kMarkerSuffix);
        if (QFileInfo::exists(marker))
            continue;
        const int fd = openLockFile(lock, false);
        if (fd < 0)
            continue;
        if (tryLock(fd))
            QFile::remove(lock);
        ::close(fd);
    }
    std::stable_sort(found.begin(), found.end(), [](const UncleanSession &a, const UncleanSession &b) {
        return a.startedAt > b.startedAt;
    });
    return found;
}

QString RecoveryQuestion(const UncleanSession &session)
{
    const QString what = !session.project.isEmpty()
                             ? QStringLiteral("the project \"%1\" (%2)")
                                   .arg(QFileInfo(session.project).completeBaseName(), session.project)
                             : QStringLiteral("the file \"%1\"").arg(session.file);
    QString state;
    if (!session.safeAt.isValid())
        state = QStringLiteral("The time of its last save is not known.");
    else if (session.state == SafeState::AutoSaved)
        state = QStringLiteral("Its last safe state is the auto-save of %1.").arg(timeText(session.safeAt));
    else if (session.state == SafeState::Saved)
        state = QStringLiteral("Its last safe state is the save of %1.").arg(timeText(session.safeAt));
    else
        state = QStringLiteral("It was not saved in that session; its last safe state is from %1.")
                    .arg(timeText(session.safeAt));
    return QStringLiteral("Lindorel did not close normally the last time it ran, while %1 was open.\n\n"
                          "%2  Changes made after that were not saved.\n\n"
                          "Do you want to open it now?  (No leaves it as it is, without opening it.)")
        .arg(what, state);
}

RecoveryAnswer OfferRecoveryAtStartup()
{
    RecoveryAnswer answer;
    for (const UncleanSession &session : TakeUncleanSessions()) {
        if (session.file.isEmpty() || !QFileInfo(session.file).isFile())
            continue;
        answer.asked = true;
        answer.file = !session.project.isEmpty() && QFileInfo(session.project).isFile() ? session.project
                                                                                          : session.file;
        answer.accepted = UtMessageBox(nullptr, RecoveryQuestion(session), QString(),
                                       kMbYesNo | kMbIconQuestion) == kIdYes;
        break;
    }
    return answer;
}

bool SameDocument(const QString &a, const QString &b)
{
    const QString left = documentKey(a);
    return !left.isEmpty() && left == documentKey(b);
}

} // namespace CrashRecovery

namespace {

int g_termSockets[2] = {-1, -1};

class CExitOnTermination final : public CTerminationQuitSink
{
public:
    void QuitAfterTermination() override { QCoreApplication::exit(0); }
};

CExitOnTermination g_exitOnTermination;
CTerminationQuitSink *g_terminationQuit = &g_exitOnTermination;   // not owned

// Async-signal-safe: one byte into the socket the event loop watches.
void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_termSockets[1], &byte, 1);
}

} // namespace

void SetTerminationQuitSink(CTerminationQuitSink *sink)
{
    g_terminationQuit = sink ? sink : &g_exitOnTermination;
}

CTerminationQuitSink &GetTerminationQuitSink()
{
    return *g_terminationQuit;
}

void InstallTerminationHandler()
{
    if (g_termSockets[0] >= 0 || !QCoreApplication::instance())
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_termSockets) != 0) {
        g_termSockets[0] = g_termSockets[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_termSockets[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(g_termSockets[0], &byte, 1);
        if (CQkApp *app = QkApp())
            app->SaveForTermination();
        GetTerminationQuitSink().QuitAfterTermination();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}
