#include "familysearch/fsrequest.h"

#include "core/utnetwait.h"
#include "familysearch/fsgedcomx.h"
#include "prefs/prefvalues.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace {

// Waits in the window's event loop, with the wait window's Cancel.
class FsSleepingWait : public CFsWaitSink
{
public:
    bool SleepSeconds(int seconds) override
    {
        if (seconds <= 0)
            return true;
        return UtWaitMilliseconds(seconds * 1000,
                                  QStringLiteral("FamilySearch asked to wait %1 seconds before the next request.")
                                      .arg(seconds));
    }
};

FsSleepingWait g_fsDefaultWait;
CFsWaitSink *g_fsWait = nullptr;   // not owned
int g_fsTimeoutMs = 60000;

// Replies are read in pieces of this size; each piece counts up to its first
// NUL byte.
constexpr int kFsReadPiece = 2000;
// The largest reply taken: a person with all relatives is a few hundred
// kilobytes.
constexpr qint64 kFsMaxReplyBytes = 16 * 1024 * 1024;

bool FsIsLoopbackHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

// The address may be used: https anywhere, plain http only on this machine;
// only this machine while the tests' loopback switch is set.
bool FsAddressAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const bool loopback = FsIsLoopbackHost(url.host());
    if (!qEnvironmentVariableIsEmpty("LINDOREL_LOOPBACK_ONLY") && !loopback)
        return false;
    return url.scheme() == QLatin1String("https") || (url.scheme() == QLatin1String("http") && loopback);
}

// The leading decimal number of a Retry-After value; -1 when there is none.
int FsLeadingSeconds(const QByteArray &text)
{
    const QByteArray t = text.trimmed();
    int i = 0;
    qint64 value = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && value < 100000)
        value = value * 10 + (t[i++] - '0');
    return i == 0 ? -1 : int(value);
}

// The body as the service sent it, each piece cut at its first NUL byte.
QByteArray FsJoinPieces(const QByteArray &raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size(); at += kFsReadPiece) {
        const QByteArray piece = raw.mid(at, kFsReadPiece);
        const qsizetype nul = piece.indexOf('\0');
        out += nul < 0 ? piece : piece.left(nul);
    }
    return out;
}

} // namespace

void SetFsWaitSink(CFsWaitSink *sink)
{
    g_fsWait = sink;
}

CFsWaitSink &GetFsWaitSink()
{
    return g_fsWait ? *g_fsWait : g_fsDefaultWait;
}

void FsSetRequestTimeout(int milliseconds)
{
    g_fsTimeoutMs = milliseconds > 0 ? milliseconds : 60000;
}

QString FsGetIdentityHost()
{
    return QUrl(Prefs::wdFsTokenAddress.trimmed()).host();
}

QString FsGetApiHost()
{
    return QUrl(Prefs::wdFsApiAddress.trimmed()).host();
}

QString FsPathSegment(const QString &id)
{
    const QString trimmed = id.trimmed();
    // "." and ".." would move up the path whatever their encoding.
    if (trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return QString();
    return QString::fromLatin1(QUrl::toPercentEncoding(trimmed));
}

CFsRequest::CFsRequest(int kind) : m_kind(kind) {}

CFsRequest::~CFsRequest()
{
    WipeBody();
}

void CFsRequest::WipeBody()
{
    // The body of a token request holds the password: overwrite it before
    // the memory goes back.
    m_body.fill(QLatin1Char(' '));
    m_body.clear();
}

bool CFsRequest::Succeeded() const
{
    return m_completed && m_status >= 200 && m_status <= 299;
}

int CFsRequest::Attempt(bool *sent)
{
    *sent = false;
    m_completed = false;
    m_status = 0;

    QUrl url;
    bool post = false;
    switch (m_kind) {
    case GetAccessToken:
        url = QUrl(Prefs::wdFsTokenAddress.trimmed());
        post = true;
        break;
    case PersonRead:
    case GetCurrentUser: {
        QString base = Prefs::wdFsApiAddress.trimmed();
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        const QString target = m_kind == PersonRead ? QStringLiteral("platform/tree/persons")
                                                    : QStringLiteral("platform/users/current");
        // The suffix holds encoded segments and a query (FsNewPersonRead):
        // nothing in it is decoded again.
        url = QUrl(base + QLatin1Char('/') + target + m_pathSuffix, QUrl::StrictMode);
        break;
    }
    default:
        return 0;
    }
    if (!FsAddressAllowed(url))
        return 0;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The token (and a password in a token request's body) goes only to the
    // host it was meant for: a redirect elsewhere is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    QByteArray body;
    if (post) {
        if (!m_body.isEmpty()) {
            body = m_body.toUtf8();
            if (body.isEmpty())
                return 0;
        }
    } else {
        request.setRawHeader("Accept", "application/x-fs-v1+json");
        request.setRawHeader("Authorization", "Bearer " + m_accessToken.toUtf8());
    }

    QNetworkAccessManager manager;
    QNetworkReply *reply = post ? manager.post(request, body) : manager.get(request);
    body.fill(' ');
    QByteArray raw;
    const UtNetWait waited = UtWaitForReply(reply, {g_fsTimeoutMs, kFsMaxReplyBytes}, &raw,
                                            QStringLiteral("Waiting for FamilySearch..."));
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (waited != UtNetWait::Finished || !statusValue.isValid()) {
        // No answer: no connection, name or TLS failure, the time ran out,
        // the reply passed the size limit or the user cancelled.
        delete reply;
        return 0;
    }
    *sent = true;
    m_completed = true;
    m_status = quint32(statusValue.toInt());

    int wait = 0;
    if (m_status == 429) {
        ++m_tooManyRequests;
        if (m_tooManyRequests < 3) {
            const int seconds = FsLeadingSeconds(reply->rawHeader("Retry-After"));
            if (seconds >= 1 && seconds <= 300)
                wait = seconds;
        }
    }
    if (wait > 0) {
        delete reply;
        return wait;
    }

    const QByteArray text = FsJoinPieces(raw);
    delete reply;
    m_reply.Clear();
    if (!text.isEmpty()) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString json = decoder.decode(text);
        if (decoder.hasError()) {
            m_completed = false;
        } else {
            const QChar *cursor = json.constData();
            if (!m_reply.ParseObject(&cursor, json.constData() + json.size()))
                m_completed = false;
        }
    }
    return 0;
}

bool CFsRequest::Execute(int *retryAfterSeconds)
{
    for (;;) {
        if (retryAfterSeconds)
            *retryAfterSeconds = 0;
        bool sent = false;
        const int wait = Attempt(&sent);
        if (wait > 0) {
            if (retryAfterSeconds) {
                *retryAfterSeconds = wait;
                return false;
            }
            if (!GetFsWaitSink().SleepSeconds(wait))
                return false;   // cancelled: the 429 answer stands
            continue;
        }
        if (m_kind == GetAccessToken && sent)
            WipeBody();
        if (!m_completed || m_status < 200 || m_status > 299)
            return false;
        if (m_kind == PersonRead)
            FsAddPersonSummary(&m_reply);
        return true;
    }
}
