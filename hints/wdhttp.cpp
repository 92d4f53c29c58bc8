#include "hints/wdhttp.h"

#include "core/registry.h"
#include "hints/wdclient.h"
#include "hints/wdrequest.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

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

// How often a waiting exchange looks whether the client is stopping.
constexpr int kWdStopPollMs = 20;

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

QString WdServiceAddress(int service)
{
    const QString name = WdAddressValueName(service);
    if (name.isEmpty())
        return QString();
    CRegKey key;
    if (!key.Open(RegHive::CurrentUser, QString::fromLatin1(kWdSettingsKey), RegAccess::Read))
        return QString();
    QString value;
    if (!key.QueryStringValue(name, &value))
        return QString();
    return value.trimmed();
}

bool WdSetServiceAddress(int service, const QString &address)
{
    const QString name = WdAddressValueName(service);
    if (name.isEmpty())
        return false;
    CRegKey key;
    if (!key.Create(RegHive::CurrentUser, QString::fromLatin1(kWdSettingsKey)))
        return false;
    return key.SetStringValue(name, address);
}

WdHttpOutcome WdHttpPost(const WdWorkerContext &context, const QUrl &url, const WdHttpHeaders &headers,
                         const QByteArray &body, WdHttpReply *reply, int timeoutMs)
{
    WdHttpReply ignored;
    WdHttpReply &out = reply ? *reply : ignored;
    out = WdHttpReply();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || !WdHostAllowed(url))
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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (timeoutMs > 0)
        request.setTransferTimeout(timeoutMs);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    QNetworkReply *r = network->post(request, body);

    bool stopped = false;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stopping() && !r->isFinished()) {
            stopped = true;
            r->abort();
        }
    });
    QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    poll.start(kWdStopPollMs);
    if (!r->isFinished())
        loop.exec();
    poll.stop();

    WdHttpOutcome outcome = WdHttpOutcome::Completed;
    const QNetworkReply::NetworkError error = r->error();
    out.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (stopped) {
        outcome = WdHttpOutcome::Stopped;
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // A transfer time-out aborts the reply as cancelled.
        outcome = WdHttpOutcome::TimedOut;
    } else if (out.status == 0 || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)) {
        // No answer, or the connection broke while the answer came: an
        // answer cut short is no answer.
        outcome = WdHttpOutcome::NoConnection;
    } else {
        // Any status with its body (a 500 page too) is the server's answer.
        out.body = r->readAll();
        for (const auto &h : r->rawHeaderPairs())
            out.headers.append(h);
    }
    if (outcome != WdHttpOutcome::Completed)
        out.status = 0;
    delete r;
    return outcome;
}
