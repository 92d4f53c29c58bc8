#pragma once

// CFsRequest: one HTTPS exchange with the FamilySearch services, run on the
// calling (user-interface) thread. It carries the access token, the kind of
// request, a path suffix and a body; Execute sends it, waits out an HTTP 429
// answer that names a wait (or reports the wait to the caller), reads the
// JSON reply into a document and runs the kind's reply step.
//
// The access token travels only in the Authorization header, never in the
// address, and only to the address's own origin: redirects to another
// scheme, host or port are not followed. The wait for an answer keeps the
// window answering (core/utnetwait.h) and ends at the request's deadline, at
// the reply size limit (16 MB) or at the wait window's Cancel.
//
// The two services' addresses are settings: "WD-FS Token Address" (the
// identity service's token address) and "WD-FS API Address" (scheme, host and
// port of the API service). Plain http is used only for a host on this
// machine; every other address must be https, whose certificates are checked.
// While LINDOREL_LOOPBACK_ONLY is set (the test programs set it) only hosts on
// this machine are reached.
//
// Ownership: whoever makes a request owns it and deletes it. Not thread-safe.

#include "core/json.h"

#include <QString>

class CFsRequest
{
public:
    // Request kinds (kept in the request; the numbers are the service's).
    enum Kind : int { GetAccessToken = 1, PersonRead = 2, GetCurrentUser = 35 };

    explicit CFsRequest(int kind);
    virtual ~CFsRequest();
    CFsRequest(const CFsRequest &) = delete;
    CFsRequest &operator=(const CFsRequest &) = delete;

    void SetAccessToken(const QString &token) { m_accessToken = token; }
    // Path segments (already percent-encoded, see FsPathSegment) and a query
    // below the kind's target.
    void SetPathSuffix(const QString &suffix) { m_pathSuffix = suffix; }
    // The form text of a token request (it may hold a password: it is wiped
    // once sent and never written anywhere).
    void SetBody(const QString &body) { m_body = body; }

    // One exchange (with up to two waits after HTTP 429 answers). With
    // retryAfterSeconds given, a wait is not slept but stored there and false
    // returned: the caller waits and calls Execute again. True when the
    // exchange completed with a status of 200-299 (after the kind's reply step).
    virtual bool Execute(int *retryAfterSeconds = nullptr);
    // Completed and 200 <= status <= 299.
    bool Succeeded() const;

    int GetKind() const { return m_kind; }
    bool IsCompleted() const { return m_completed; }
    quint32 GetStatus() const { return m_status; }
    int GetTooManyRequestsCount() const { return m_tooManyRequests; }
    const QString &GetPathSuffix() const { return m_pathSuffix; }
    CJsonObject &Reply() { return m_reply; }
    const CJsonObject &Reply() const { return m_reply; }

private:
    // One attempt; sets m_completed / m_status / m_reply. Returns the seconds
    // to wait before another attempt (a 429 answer with a usable Retry-After),
    // else 0. *sent is false when nothing could be sent.
    int Attempt(bool *sent);
    void WipeBody();

    QString m_accessToken;
    QString m_pathSuffix;
    QString m_body;
    bool m_completed = true;
    quint32 m_status = 0;
    int m_tooManyRequests = 0;
    CJsonObject m_reply;
    int m_kind = 0;
};

// Host names of the identity (sign-in) service and of the API service, from
// the settings.
QString FsGetIdentityHost();
QString FsGetApiHost();

// An id made one percent-encoded path segment: every character but letters,
// digits and "-._~" encoded, so that no id reaches another path or the query.
// Empty for an empty id and for "." and "..".
QString FsPathSegment(const QString &id);

// How a request waits out an HTTP 429 answer when the caller does not take the
// wait itself. The default waits in the window's event loop with the wait
// window's Cancel (core/utnetwait.h); tests register one that only records
// the wait.
class CFsWaitSink
{
public:
    virtual ~CFsWaitSink() = default;
    // False when the wait was cancelled: the request then fails.
    virtual bool SleepSeconds(int seconds) = 0;
};
// Not owned; null resets to the default.
void SetFsWaitSink(CFsWaitSink *sink);
// Never null.
CFsWaitSink &GetFsWaitSink();

// How long one exchange may take before it counts as failed (milliseconds;
// default 60000).
void FsSetRequestTimeout(int milliseconds);
