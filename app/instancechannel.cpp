#include "app/instancechannel.h"

#include "app/qkapp.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>

namespace {
constexpr char kEntryPrefix[] = "bcast-";

// Whether a process of that id still runs (signal 0 only asks).
bool processAlive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// Entries and socket files that instances which ended without closing (a
// crash) left in the folder.
void removeDeadEntries(const QString &folder, qint64 self)
{
    const QStringList entries =
        QDir(folder).entryList({QLatin1String(kEntryPrefix) + QLatin1Char('*')}, QDir::Files);
    for (const QString &entryName : entries) {
        bool ok = false;
        const qint64 pid = entryName.mid(int(qstrlen(kEntryPrefix))).toLongLong(&ok);
        if (!ok || pid == self || processAlive(pid))
            continue;
        const QString entryPath = folder + QLatin1Char('/') + entryName;
        QFile entry(entryPath);
        if (entry.open(QIODevice::ReadOnly)) {
            const QString serverName = QString::fromUtf8(entry.read(4096)).trimmed();
            entry.close();
            if (!serverName.isEmpty())
                QLocalServer::removeServer(serverName);
        }
        QFile::remove(entryPath);
    }
}

QString serverNameFor(const QString &folder, qint64 pid)
{
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("Lindorel-Broadcast-%1-%2").arg(QString::fromLatin1(hash)).arg(pid);
}
} // namespace

CInstanceChannel::CInstanceChannel(QObject *parent) : QObject(parent) {}

CInstanceChannel::~CInstanceChannel()
{
    if (!m_entryFile.isEmpty())
        QFile::remove(m_entryFile);
    if (m_server)
        m_server->close();
    delete m_mutex;
}

QString CInstanceChannel::RuntimeFolder()
{
    QString base = qEnvironmentVariable("LINDOREL_HOME");
    if (!base.isEmpty()) {
        base += QStringLiteral("/run");
    } else {
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty())
            base = QDir::tempPath();
        base += QStringLiteral("/Lindorel");
    }
    QDir().mkpath(base);
    return base;
}

bool CInstanceChannel::CreateInstanceMutex()
{
    if (m_mutex)
        return m_firstInstance;
    m_mutex = new QLockFile(RuntimeFolder() + QLatin1Char('/') +
                            QString::fromLatin1(kInstanceMutexName) + QStringLiteral(".lock"));
    m_firstInstance = m_mutex->tryLock(0);
    return m_firstInstance;
}

bool CInstanceChannel::Register()
{
    if (m_server)
        return true;
    const QString folder = RuntimeFolder();
    const qint64 pid = QCoreApplication::applicationPid();
    removeDeadEntries(folder, pid);
    const QString name = serverNameFor(folder, pid);
    QLocalServer::removeServer(name);
    auto *server = new QLocalServer(this);
    // Only the user's own processes may send notices.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    m_entryFile = folder + QLatin1Char('/') + QLatin1String(kEntryPrefix) + QString::number(pid);
    QFile entry(m_entryFile);
    if (entry.open(QIODevice::WriteOnly | QIODevice::Truncate))
        entry.write(m_server->fullServerName().toUtf8());
    return true;
}

bool CInstanceChannel::Post(int code, qint64 senderThreadId)
{
    if (!m_server)
        return false;
    const QByteArray message = QByteArray::number(code) + ' ' + QByteArray::number(senderThreadId) + '\n';
    const QString folder = RuntimeFolder();
    const QStringList entries = QDir(folder).entryList({QLatin1String(kEntryPrefix) + QLatin1Char('*')},
                                                       QDir::Files);
    for (const QString &entryName : entries) {
        const QString entryPath = folder + QLatin1Char('/') + entryName;
        if (entryPath == m_entryFile) {
            // This instance gets its own notice too, posted like the others.
            QPointer<CInstanceChannel> self(this);
            QTimer::singleShot(0, this, [self, code, senderThreadId] {
                if (self && self->m_receiver)
                    self->m_receiver(code, senderThreadId);
            });
            continue;
        }
        QFile entry(entryPath);
        if (!entry.open(QIODevice::ReadOnly))
            continue;
        const QString serverName = QString::fromUtf8(entry.readAll()).trimmed();
        entry.close();
        QLocalSocket socket;
        socket.connectToServer(serverName);
        if (!socket.waitForConnected(300)) {
            // The instance is gone without removing its entry.
            QFile::remove(entryPath);
            continue;
        }
        socket.write(message);
        socket.waitForBytesWritten(300);
        socket.disconnectFromServer();
    }
    return true;
}

void CInstanceChannel::OnNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QList<QByteArray> parts = socket->readLine().trimmed().split(' ');
                if (parts.size() != 2)
                    continue;
                bool ok1 = false, ok2 = false;
                const int code = parts[0].toInt(&ok1);
                const qint64 thread = parts[1].toLongLong(&ok2);
                if (ok1 && ok2 && m_receiver)
                    m_receiver(code, thread);
            }
        });
    }
}
