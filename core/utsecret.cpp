#include "core/utsecret.h"

#include "core/registry.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

const QString &secretService()
{
    static const QString service = QStringLiteral("Lindorel");
    return service;
}

// Runs a keyring job in a local event loop (the keyring may ask the user to
// unlock it in a window of its own); false when it did not finish in time.
bool secretRunJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&]() {
        finished = true;
        loop.quit();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(120000);
    job.start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

class UtKeychainBackend : public CUtSecretBackend
{
public:
    bool IsAvailable() override
    {
        // A program rooted in one folder keeps all its state there; without a
        // session bus there is no keyring to talk to (and none is started).
        if (!qEnvironmentVariableIsEmpty("LINDOREL_HOME") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        if (!m_checked) {
            m_checked = true;
            QKeychain::ReadPasswordJob job(secretService());
            job.setKey(QStringLiteral("~probe"));
            m_available = secretRunJob(job) &&
                          (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
        }
        return m_available;
    }
    bool Read(const QString &name, QString *out) override
    {
        QKeychain::ReadPasswordJob job(secretService());
        job.setKey(name);
        if (!secretRunJob(job) || job.error() != QKeychain::NoError)
            return false;
        *out = job.textData();
        return true;
    }
    bool Write(const QString &name, const QString &secret) override
    {
        QKeychain::WritePasswordJob job(secretService());
        job.setKey(name);
        job.setTextData(secret);
        return secretRunJob(job) && job.error() == QKeychain::NoError;
    }
    bool Remove(const QString &name) override
    {
        QKeychain::DeletePasswordJob job(secretService());
        job.setKey(name);
        return secretRunJob(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }

private:
    bool m_checked = false;
    bool m_available = false;
};

UtKeychainBackend g_utKeychain;
CUtSecretBackend *g_utSecretBackend = nullptr;   // not owned; null: the keychain
QMutex g_utSecretFileMutex;

CUtSecretBackend &secretBackend()
{
    return g_utSecretBackend ? *g_utSecretBackend : g_utKeychain;
}

QJsonObject secretReadFile()
{
    QFile file(UtSecretFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Writes the whole file (removes it when empty): a temporary file beside it,
// readable by the user only before anything is written, synced and renamed.
bool secretWriteFile(const QJsonObject &secrets)
{
    const QString path = UtSecretFilePath();
    if (secrets.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    const QByteArray bytes = QJsonDocument(secrets).toJson(QJsonDocument::Compact);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

} // namespace

void UtSetSecretBackend(CUtSecretBackend *backend)
{
    g_utSecretBackend = backend;
}

QString UtSecretFilePath()
{
    return QFileInfo(UtRegStoreFile(RegHive::CurrentUser)).absolutePath() + QStringLiteral("/secrets.json");
}

bool UtSecretKeyringAvailable()
{
    return secretBackend().IsAvailable();
}

QString UtReadSecret(const QString &name)
{
    QString secret;
    if (secretBackend().IsAvailable() && secretBackend().Read(name, &secret))
        return secret;
    QMutexLocker lock(&g_utSecretFileMutex);
    return secretReadFile().value(name).toString();
}

UtSecretPlace UtStoreSecret(const QString &name, const QString &secret, bool privateFileAllowed)
{
    if (secret.isEmpty()) {
        UtForgetSecret(name);
        return UtSecretPlace::NotStored;
    }
    UtSecretPlace place = UtSecretPlace::NotStored;
    if (secretBackend().IsAvailable() && secretBackend().Write(name, secret))
        place = UtSecretPlace::Keyring;
    QMutexLocker lock(&g_utSecretFileMutex);
    QJsonObject secrets = secretReadFile();
    if (place == UtSecretPlace::NotStored && privateFileAllowed) {
        secrets.insert(name, secret);
        if (secretWriteFile(secrets))
            place = UtSecretPlace::PrivateFile;
    } else if (secrets.contains(name)) {
        secrets.remove(name);
        secretWriteFile(secrets);
    }
    return place;
}

void UtForgetSecret(const QString &name)
{
    if (secretBackend().IsAvailable())
        secretBackend().Remove(name);
    QMutexLocker lock(&g_utSecretFileMutex);
    QJsonObject secrets = secretReadFile();
    if (secrets.contains(name)) {
        secrets.remove(name);
        secretWriteFile(secrets);
    }
}
