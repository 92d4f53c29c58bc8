#pragma once

// One HTTP exchange of a record-hint request, run on the worker thread that
// executes the request. It blocks that thread only: the reply is awaited with
// the network wait of core/utnetwait.h (a deadline for the whole answer, a
// size limit) in a local event loop of the worker, which also watches the
// client's stop, so WdStopWorker interrupts an exchange in flight at once. Caches are bypassed
// both ways (every answer comes from the server and none is kept).
//
// The services' addresses are settings: the string values "WD-FMP Server
// Address" and "WD-MH Server Address" of the user's "Preferences\Sundry" key
// (for example "https://hints.example.org/"). An empty value leaves the
// service without a server: no request is made for it. The key each service
// knows the program by is a setting too ("WD-FMP API Key", "WD-MH Client
// Key" of the same key): no key is built into the program, and a service
// without its key is not asked either. Keys are sent to their service only,
// never written to a log. While the environment variable
// LINDOREL_LOOPBACK_ONLY is set (the test programs set it), only hosts on this
// machine are reached.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QUrl;
struct WdWorkerContext;

enum class WdHttpOutcome : int {
    Completed = 0,      // the server answered (any status; see status)
    NoConnection = 1,   // connection refused, host not found, TLS failure, transfer broken
    TimedOut = 2,       // the answer was not complete by the deadline
    Stopped = 3,        // the client is stopping (or the worker was told to stop)
    NotAllowed = 4,     // invalid address, or a host the environment forbids
    TooLarge = 5,       // the answer's body grew past the size limit
};

struct WdHttpReply
{
    int status = 0;                 // HTTP status code; 0 without an answer
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The value of the first header of that name (compared without regard to case).
    QByteArray Header(const QByteArray &name) const;
};

using WdHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

inline constexpr int kWdHttpTimeoutMs = 60000;
// A hint answer is a few counts and a link; far more is not an answer.
inline constexpr qint64 kWdHttpMaxReplyBytes = 1024 * 1024;

// POSTs the body to the address with the headers and waits for the answer:
// the whole answer must arrive within timeoutMs of the request and its body
// stay within maxBytes, otherwise the exchange is cut off (TimedOut,
// TooLarge) and no status or body is handed back.
WdHttpOutcome WdHttpPost(const WdWorkerContext &context, const QUrl &url, const WdHttpHeaders &headers,
                         const QByteArray &body, WdHttpReply *reply, int timeoutMs = kWdHttpTimeoutMs,
                         qint64 maxBytes = kWdHttpMaxReplyBytes);

// False for a host not on this machine while LINDOREL_LOOPBACK_ONLY is set.
bool WdHostAllowed(const QUrl &url);
// The address may be asked: https with a host, plain http only on this
// machine, and WdHostAllowed. Redirects are followed only to the same host
// and scheme.
bool WdAddressAllowed(const QUrl &url);

// The server address setting of a service (0, 1); empty when not set.
QString WdServiceAddress(int service);
bool WdSetServiceAddress(int service, const QString &address);

// The key setting of a service (0, 1), trimmed; empty when not set or when
// it is no usable key (WdIsUsableServiceKey), so that nothing else reaches a
// request header or body.
QString WdServiceKey(int service);
bool WdSetServiceKey(int service, const QString &key);
// A key is 1 to 200 letters, digits, '-', '_' or '.'.
bool WdIsUsableServiceKey(const QString &key);
// Why a service is not asked: "no service address is set", "no API key is
// set" (Findmypast), "no client key is set" (MyHeritage); empty when it can be.
QString WdServiceOffReason(int service);
