#pragma once

// CInstanceChannel: the named objects that running instances of the program
// share. The instance name ("BrindlemothLimited-Lindorel") is held for the
// process's life, so an installer or a second instance can tell that one is
// running; start-up does not refuse a second instance. The broadcast channel
// ("Brindlemoth - Lindorel Broadcast") carries small notices (a code and the
// sender's thread id) to every running instance, this one included: each
// instance listens on a local socket of its own and lists it in a folder that
// all instances of the user share.
//
// Names are scoped to the user's state folder (LINDOREL_HOME when set), so
// tests never reach a real session's instances.

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLockFile;

class CInstanceChannel : public QObject
{
    Q_OBJECT
public:
    explicit CInstanceChannel(QObject *parent = nullptr);
    ~CInstanceChannel() override;

    // Takes the instance name; true when this is the first running instance.
    bool CreateInstanceMutex();
    bool IsFirstInstance() const { return m_firstInstance; }
    // Starts listening; false when the channel cannot be registered.
    bool Register();
    bool IsRegistered() const { return m_server != nullptr; }
    // Sends (code, thread id) to every registered instance, this one
    // included; false when not registered.
    bool Post(int code, qint64 senderThreadId);
    // Receives the notices of every instance.
    void SetReceiver(std::function<void(int code, qint64 senderThreadId)> receiver)
    {
        m_receiver = std::move(receiver);
    }
    // The folder in which the instances list their sockets.
    static QString RuntimeFolder();

private:
    void OnNewConnection();

    QLocalServer *m_server = nullptr;   // child
    QLockFile *m_mutex = nullptr;       // owned
    QString m_entryFile;
    bool m_firstInstance = false;
    std::function<void(int, qint64)> m_receiver;
};
