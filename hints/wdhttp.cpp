#include "hints/wdhttp.h"

#include "core/registry.h"
#include "hints/wdclient.h"
#include "hints/wdrequest.h"

#include "core/utnetwait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

const char kWdSettingsKey[] = "Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry";

QString WdAddressValueName(int service)
{
    switch (service) {
    case 0: return QStringLiteral("WD-FMP Server Address");
    case 1: return QStringLiteral("WD-MH Server Address");
    default: return QString();
    }
}

QString WdKeyValueName(int service)
{
    switch (service) {
    case 0: return QStringLiteral("WD-FMP API Key");
    case 1: return QStringLiteral("WD-MH Client Key");
    default: return QString();
    }
}

QString WdReadSetting(const QString &name)
{
    CRegKey key;
    QString value;
    if (name.isEmpty() || !key.Open(RegHive::CurrentUser, QString::fromLatin1(kWdSettingsKey), RegAccess::Read)
        || !key.QueryStringValue(name, &value))
        return QString();
    return value.trimmed();
}

bool WdWriteSetting(const QString &name, const QString &value)
{
    CRegKey key;
    return !name.isEmpty() && key.Create(RegHive::CurrentUser, QString::fromLatin1(kWdSettingsKey))
           && key.SetStringValue(name, value);
}

} // namespace

QByteArray WdHttpReply::Header(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

bool WdHostAllowed(const QUrl &url)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_LOOPBACK_ONLY"))
        return true;
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

bool WdAddressAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !WdHostAllowed(url))
        return false;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    const bool loopback =
        host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback);
}

QString WdServiceAddress(int service)
{
    return WdReadSetting(WdAddressValueName(service));
}

bool WdSetServiceAddress(int service, const QString &address)
{
    return WdWriteSetting(WdAddressValueName(service), address);
}

bool WdIsUsableServiceKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 200)
        return false;
    return std::all_of(key.begin(), key.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
               || c == u'_' || c == u'.';
    });
}

QString WdServiceKey(int service)
{
    const QString key = WdReadSetting(WdKeyValueName(service));
    return WdIsUsableServiceKey(key) ? key : QString();
}

bool WdSetServiceKey(int service, const QString &key)
{
    return WdWriteSetting(WdKeyValueName(service), key);
}

QString WdServiceOffReason(int service)
{
    if (WdServiceAddress(service).isEmpty())
        return QStringLiteral("no service address is set");
    if (WdServiceKey(service).isEmpty())
        return service == 0 ? QStringLiteral("no API key is set") : QStringLiteral("no client key is set");
    return QString();
}

WdHttpOutcome WdHttpPost(const WdWorkerContext &context, const QUrl &url, const WdHttpHeaders &headers,
                         const QByteArray &body, WdHttpReply *reply, int timeoutMs, qint64 maxBytes)
{
    WdHttpReply ignored;
    WdHttpReply &out = reply ? *reply : ignored;
    out = WdHttpReply();
    if (!WdAddressAllowed(url))
        return WdHttpOutcome::NotAllowed;
    auto stopping = [&context] { return !context.running.load() || WdIsStopSignalled(); };
    if (stopping())
        return WdHttpOutcome::Stopped;

    // The worker's manager when it has one (connections are kept between
    // requests); otherwise one for this exchange.
    std::unique_ptr<QNetworkAccessManager> own;
    QNetworkAccessManager *network = context.network;
    if (!network) {
        own = std::make_unique<QNetworkAccessManager>();
        network = own.get();
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The answer must come from the host the request was meant for: a
    // redirect elsewhere (or to plain http) is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    const std::unique_ptr<QNetworkReply> r(network->post(request, body));

    QByteArray answer;
    const UtNetLimits limits{timeoutMs > 0 ? timeoutMs : kWdHttpTimeoutMs, maxBytes > 0 ? maxBytes : kWdHttpMaxReplyBytes};
    const UtNetWait waited = UtWaitForReplyOrStop(r.get(), limits, &answer, stopping);

    WdHttpOutcome outcome = WdHttpOutcome::Completed;
    const QNetworkReply::NetworkError error = r->error();
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (waited == UtNetWait::Cancelled) {
        outcome = WdHttpOutcome::Stopped;
    } else if (waited == UtNetWait::TimedOut) {
        outcome = WdHttpOutcome::TimedOut;
    } else if (waited == UtNetWait::TooLarge) {
        outcome = WdHttpOutcome::TooLarge;
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        outcome = WdHttpOutcome::TimedOut;
    } else if (out.status == 0 || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
        // No answer, or the connection broke while the answer came: an
        // answer cut short is no answer.
        outcome = WdHttpOutcome::NoConnection;
    } else {
        // Any status with its body (a 500 page too) is the server's answer.
        out.body = answer;
        for (const auto &h : r->rawHeaderPairs())
            out.headers.append(h);
    }
    if (outcome != WdHttpOutcome::Completed)
        out.status = 0;
    return outcome;
}
