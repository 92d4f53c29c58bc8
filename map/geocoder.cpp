#include "map/geocoder.h"

#include "map/tileprovider.h"
#include "core/utmd5.h"
#include "core/utnetwait.h"
#include "core/utstring.h"
#include "model/records/plarec.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The service's debug paths (the start-up file's "Startup" section).
bool g_geoDebug = false;
bool g_geoStatsDebug = false;

// Program version sent to the service.
constexpr int kGeoVer1 = 7, kGeoVer2 = 0, kGeoVer3 = 7;
// The service's pace: the least time between the starts of two requests.
constexpr int kGeoIntervalMs = 500;
constexpr int kGeoDeadlineMs = 60000;
constexpr qint64 kGeoMaxReplyBytes = 1024 * 1024;

QJsonValue GeoMember(const QJsonObject &object, const QString &name)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QJsonValue();
}

QString GeoEncoded(QString text)
{
    UtUrlEncode(text, false);
    return text;
}

QString GeoNormalised(const QString &text)
{
    QString out;
    UtNormalisePlaceText(text, out, false);
    return out.trimmed();
}

int GeoDataResetHookId = -1;

} // namespace

// ---------------------------------------------------------------------------

void GeoParseAnswer(GeoRequest *request, int httpStatus, const QByteArray &body, bool lookup)
{
    int status = httpStatus == 200 ? 1 : httpStatus == 401 ? 7 : 6;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (status == 1 && (error.error != QJsonParseError::NoError || !doc.isObject()))
        status = 6;
    request->reply = doc.isObject() ? doc.object() : QJsonObject();
    if (status != 1) {
        request->status = status;
        return;
    }
    const QString result = GeoMember(request->reply, QStringLiteral("result")).toString();
    if (result == QLatin1String("ok")) {
        status = 1;
    } else if (result == QLatin1String("not_found")) {
        status = 2;
    } else if (result == QLatin1String("limit_reached")) {
        status = 3;
        CGeoClient::Instance().m_limit = true;
    } else if (result == QLatin1String("busy")) {
        status = 4;
    } else if (result == QLatin1String("stop_notify")) {
        status = 4;
        request->noticeLink = GeoMember(request->reply, QStringLiteral("stop_notify_link")).toString();
    } else {
        status = 5;
    }
    if (status == 1) {
        const QString cflag = GeoMember(request->reply, QStringLiteral("cflag")).toString();
        if (!cflag.isEmpty())
            request->creditCode = cflag.at(0);
        status = 6;
        const QJsonValue place = GeoMember(request->reply, QStringLiteral("place"));
        if (place.isArray() && !place.toArray().isEmpty() && place.toArray().at(0).isObject()) {
            const QJsonObject first = place.toArray().at(0).toObject();
            const QJsonValue tentative = GeoMember(first, QStringLiteral("tentative"));
            const QJsonValue lat = GeoMember(first, QStringLiteral("lat"));
            const QJsonValue lon = GeoMember(first, QStringLiteral("long"));
            if (tentative.isDouble() && lat.isDouble() && lon.isDouble()) {
                const double la = lat.toDouble(), lo = lon.toDouble();
                if (la >= -90 && la <= 90 && lo >= -180 && lo <= 180) {
                    request->latitude = la;
                    request->longitude = lo;
                    request->tentative = tentative.toDouble() == 1;
                    status = 1;
                }
            }
        }
        if (lookup)
            status = 1;
    }
    request->status = status;
}

QString GeoRequestPath(const QString &normalisedText, const QString &country, bool lookup, int usageCount,
                       const QString &token, const QString &key, bool debug)
{
    QString path = debug ? QStringLiteral("/srv/gcp-debug.php") : QStringLiteral("/srv/gcp.php");
    path += QStringLiteral("?ver=%1.%2.%3&text=%4").arg(kGeoVer1).arg(kGeoVer2).arg(kGeoVer3).arg(GeoEncoded(normalisedText));
    if (!country.isEmpty())
        path += QStringLiteral("&default_country=") + GeoEncoded(country);
    path += lookup ? QStringLiteral("&action=lookup") : QStringLiteral("&action=geocode");
    QString signature;
    UtMd5HexOfText(normalisedText + key + token, &signature, true);
    path += QStringLiteral("&f=%1&res=%2").arg(usageCount).arg(signature);
    return path;
}

// ---------------------------------------------------------------------------

CGeoClient &CGeoClient::Instance()
{
    static CGeoClient *client = new CGeoClient;   // lives until exit
    return *client;
}

CGeoClient::CGeoClient()
{
    m_network = new QNetworkAccessManager(this);
}

QString CGeoClient::ServerAddress() const
{
    const QString address = m_serverSet ? m_server : MapReadSetting(QStringLiteral("Map-Geocoding Server"));
    QString trimmed = address.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed;
}

QString CGeoClient::SignatureKey() const
{
    return m_keySet ? m_key : MapReadSetting(QStringLiteral("Map-Geocoding Key"));
}

bool CGeoClient::IsConfigured() const
{
    const QUrl url(ServerAddress());
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

void CGeoClient::ResetRun()
{
    GeoClearQueue();
    m_settingsFetched = false;
    m_dailyReduction = 0;
    m_notFoundWeight = 1;
    m_notFoundLimit = 0;
    m_token.clear();
    m_limit = false;
    m_stopped = false;
    m_credit[0] = m_credit[1] = m_credit[2] = QChar();
    m_notFoundCount = 0;
    m_resultCount = 0;
}

QNetworkReply *CGeoClient::Post(const QString &path)
{
    QUrl url(ServerAddress() + path);
    if (!MapHostAllowed(url))
        url = QUrl();   // fails at once, as an unreachable service does
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(30000);
    // Requests keep the service's pace from the first one on (the settings
    // request included): one start per interval at most.
    m_lastSend.start();
    QNetworkReply *reply = m_network->post(request, QByteArray());
    // An answer is a small JSON object: a server that holds the request or
    // sends without end is cut off.
    UtLimitReply(reply, {kGeoDeadlineMs, kGeoMaxReplyBytes});
    return reply;
}

void CGeoClient::StartWorker()
{
    if (m_running)
        return;
    m_running = true;
    m_sentThisRun = 0;
    if (!m_settingsFetched)
        FetchSettings();
    else
        QTimer::singleShot(0, this, [this, gen = m_generation]() {
            if (gen == m_generation)
                SendNext();
        });
}

QString CGeoClient::SettingsPath() const
{
    QString path = (g_geoStatsDebug ? QStringLiteral("/srv/gc_stat-debug.php?ver1=%1&ver2=%2&ver3=%3")
                                    : QStringLiteral("/srv/gc_stat.php?ver1=%1&ver2=%2&ver3=%3"))
                       .arg(kGeoVer1)
                       .arg(kGeoVer2)
                       .arg(kGeoVer3);
    if (!m_country.isEmpty() && m_country.size() <= 2)
        path += QStringLiteral("&cc=") + GeoEncoded(m_country);
    return path;
}

void CGeoClient::FetchSettings()
{
    m_reply = Post(SettingsPath());
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnSettingsReply(reply); });
}

void CGeoClient::OnSettingsReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;   // cancelled
    m_reply = nullptr;
    ApplySettings(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll());
    SendNext();
}

void CGeoClient::ApplySettings(int status, const QByteArray &body)
{
    // Only a status other than 200 makes the request fail; an unreachable
    // service leaves the values of the start.
    bool ok = !(status != 0 && status != 200);
    int daily = 0, weight = 1, limit = -1;
    QString token;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject() && status == 200) {
        const QJsonObject o = doc.object();
        daily = GeoMember(o, QStringLiteral("DRR")).toInt();
        weight = GeoMember(o, QStringLiteral("NF-MULTI")).toInt();
        limit = GeoMember(o, QStringLiteral("NF-MAX")).toInt();
        const QString res = GeoMember(o, QStringLiteral("RES")).toString();
        if (res.size() < 7)
            token = res;
    }
    if (ok) {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const qint64 days = (now - m_settingsTime) / 86400;
        if (days > 0) {
            m_settingsTime = now;
            m_usage = int(qMax<qint64>(0, m_usage - days * daily));
        } else if (days < 0) {
            m_settingsTime = now;
        }
        m_token = token;
        m_notFoundWeight = weight;
        m_notFoundLimit = limit;
        m_dailyReduction = daily;
    }
    m_settingsFetched = true;
}

void CGeoClient::SendNext()
{
    if (m_pending.isEmpty()) {
        m_running = false;
        return;
    }
    GeoRequest *request = m_pending.takeFirst();
    const int k = ++m_sentThisRun;
    // The service's pace, kept from the first request (the interval counts
    // from the start of the one before); long runs go easier still.
    const int interval = k < 1000 ? kGeoIntervalMs : k < 2000 ? 2 * kGeoIntervalMs : 3 * kGeoIntervalMs;
    const int delay = m_lastSend.isValid() ? int(qBound(qint64(0), interval - m_lastSend.elapsed(), qint64(interval))) : 0;
    m_current = request;
    QTimer::singleShot(delay, this, [this, request, gen = m_generation]() {
        if (gen != m_generation || m_current != request)
            return;
        const auto finish = [this, request]() {
            m_current = nullptr;
            m_finished.prepend(request);
            QTimer::singleShot(0, this, []() { GeoOnResults(); });
            SendNext();
        };
        if (m_limit) {
            request->status = 3;
            finish();
            return;
        }
        const QString text = GeoNormalised(request->text);
        if (text.isEmpty()) {
            request->status = 6;
            finish();
            return;
        }
        m_reply = Post(GeoRequestPath(text, m_country, false, m_usage, m_token, SignatureKey(), g_geoDebug));
        QNetworkReply *reply = m_reply;
        connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnAnswer(reply); });
    });
}

void CGeoClient::OnAnswer(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply || !m_current)
        return;   // cancelled
    m_reply = nullptr;
    GeoRequest *request = m_current;
    m_current = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0)
        request->status = 6;
    else
        GeoParseAnswer(request, status, reply->readAll());
    m_finished.prepend(request);
    QTimer::singleShot(0, this, []() { GeoOnResults(); });
    SendNext();
}

void CGeoClient::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    qDeleteAll(m_pending);
    m_pending.clear();
    if (CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place))) {
        for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
            if (auto *place = dynamic_cast<CPlaRec *>(n); place && place->IsQueued())
                place->SetQueued(false);
    }
    GetDataTreeSink().OnDataNodeUpdate(nullptr, BroadcastHint::GeocodingFreed, nullptr, true);
}

// ---------------------------------------------------------------------------

void GeoSetDebugPaths(bool geocodeDebug, bool statsDebug)
{
    g_geoDebug = geocodeDebug;
    g_geoStatsDebug = statsDebug;
}

bool GeoDebugPath() { return g_geoDebug; }

void GeoInit()
{
    CGeoClient &c = CGeoClient::Instance();
    c.m_credit[0] = c.m_credit[1] = c.m_credit[2] = QChar();
    c.m_country.clear();
    const QString country = GetCountryCode();
    if (country.size() < 3)
        c.m_country = country;
    c.m_usage = Prefs::mapGul;
    c.m_settingsTime = Prefs::mapGdt.isValid() ? Prefs::mapGdt.toSecsSinceEpoch() : 0;
    if (GeoDataResetHookId < 0)
        GeoDataResetHookId = AddDataResetHook([]() { GeoClearQueue(); });
}

void GeoShutdown()
{
    GeoClearQueue();
}

bool GeoIsConfigured()
{
    return CGeoClient::Instance().IsConfigured();
}

QString GeoNotConfiguredText()
{
    return QStringLiteral("Automatic geocoding is not available: no geocoding service is configured. ")
           + GeoHowToConfigureText();
}

QString GeoHowToConfigureText()
{
    return QStringLiteral("To turn it on, enter the address of a geocoding service under Tools > Preferences, "
                          "page \"Online Services\".");
}

bool GeoTestService(const QString &address, QString *message)
{
    QString base = address.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/srv/gc_stat.php?ver1=%1&ver2=%2&ver3=%3").arg(kGeoVer1).arg(kGeoVer2).arg(kGeoVer3));
    const QString scheme = url.scheme();
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *message = QStringLiteral("\"%1\" is not the address of a web service (http or https, with a host name).").arg(address.trimmed());
        return false;
    }
    if (!MapHostAllowed(url)) {
        *message = QStringLiteral("This program may only reach services on this computer.");
        return false;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::UserAgentHeader, MapUserAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    QByteArray body;
    const UtNetWait end = UtWaitForReply(reply.get(), {20000, kGeoMaxReplyBytes}, &body,
                                         QStringLiteral("Asking the geocoding service..."));
    const QString host = url.host();
    switch (end) {
    case UtNetWait::Cancelled: *message = QStringLiteral("The test was cancelled."); return false;
    case UtNetWait::TimedOut: *message = QStringLiteral("%1 did not answer within 20 seconds.").arg(host); return false;
    case UtNetWait::TooLarge: *message = QStringLiteral("%1 answered with more than a geocoding service sends.").arg(host); return false;
    case UtNetWait::Finished: break;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        *message = QStringLiteral("%1 could not be reached: %2").arg(host, reply->errorString());
        return false;
    }
    if (status != 200) {
        *message = QStringLiteral("%1 answered with HTTP status %2: it is not a geocoding service at this address.").arg(host).arg(status);
        return false;
    }
    if (!QJsonDocument::fromJson(body).isObject()) {
        *message = QStringLiteral("%1 answered, but not as a geocoding service does.").arg(host);
        return false;
    }
    *message = QStringLiteral("The geocoding service at %1 answered.").arg(host);
    return true;
}

bool GeoQueuePlace(CPlaRec *place, bool urgent)
{
    CGeoClient &c = CGeoClient::Instance();
    if (!place || !place->IsGeocodingWanted() || !Prefs::mapAutoGeocoding || c.m_stopped || !c.IsConfigured())
        return false;
    place->SetGeocodingWanted(false);
    QString text = place->GetStandardizedText();
    bool standardized = true;
    if (text.isEmpty()) {
        text = place->GetPlaceName();
        standardized = false;
    }
    if (text.isEmpty())
        return false;
    auto *request = new GeoRequest;
    request->recordId = place->GetRecordId();
    request->text = text;
    request->standardized = standardized;
    if (urgent)
        c.m_pending.prepend(request);
    else
        c.m_pending.append(request);
    c.StartWorker();
    place->SetQueued(true);
    return true;
}

void GeoClearQueue()
{
    CGeoClient &c = CGeoClient::Instance();
    ++c.m_generation;
    if (c.m_reply) {
        QNetworkReply *reply = c.m_reply;
        c.m_reply = nullptr;
        reply->disconnect(&c);
        reply->abort();
        reply->deleteLater();
    }
    // Places still in memory are no longer waiting.
    QList<GeoRequest *> dropped = c.m_pending + c.m_finished;
    if (c.m_current)
        dropped.append(c.m_current);
    c.m_current = nullptr;
    for (GeoRequest *r : dropped) {
        if (CDataNode::GetRecordRoot(int(RecordKind::Place)))
            if (auto *place = dynamic_cast<CPlaRec *>(FindRecordById(int(RecordKind::Place), r->recordId)))
                place->SetQueued(false);
    }
    qDeleteAll(dropped);
    c.m_pending.clear();
    c.m_finished.clear();
    c.m_running = false;
}

void GeoOnResults()
{
    CGeoClient &c = CGeoClient::Instance();
    QList<GeoRequest *> batch = c.m_finished;
    c.m_finished.clear();
    if (batch.isEmpty())
        return;
    const bool fetched = c.m_settingsFetched;
    const int defaultState = Prefs::mapAutoFlagAllTentative ? 2 : 0;
    const bool undo = CUndoLog::IsRecording();
    if (undo)
        CUndoLog::BeginStep(188);
    bool changed = false, stoppedNow = false, disabledNow = false;
    QString link;
    int applied = 0;
    for (GeoRequest *r : batch) {
        switch (r->status) {
        case 1: {
            ++c.m_usage;
            const QChar code = r->creditCode;
            GeoNoteCreditCode(code);
            break;
        }
        case 2: {
            ++c.m_notFoundCount;
            const int w = qMax(1, c.m_notFoundWeight);
            c.m_notFoundWeight = w;
            c.m_usage += w;
            break;
        }
        case 3:
        case 4:
        case 7:
            if (!c.m_stopped) {
                c.Stop();
                stoppedNow = true;
                if (r->status == 4)
                    link = r->noticeLink;
            }
            break;
        default:
            break;
        }
        if (fetched) {
            Prefs::mapGul = c.m_usage;
            Prefs::mapGdt = QDateTime::fromSecsSinceEpoch(c.m_settingsTime);
            if (c.m_resultCount % 200 == 0)
                CPrefs::Save();
            ++c.m_resultCount;
        }
        if (!c.m_stopped && c.m_notFoundCount > c.m_notFoundLimit && Prefs::mapAutoGeocoding) {
            Prefs::mapAutoGeocoding = false;
            CPrefs::Save();
            c.m_notFoundCount = 0;
            disabledNow = true;
        }
        auto *place = dynamic_cast<CPlaRec *>(FindRecordById(int(RecordKind::Place), r->recordId));
        if (place && !place->IsDeleted() && place->GetGeocodingState() == -2 && !c.m_stopped) {
            const QString now = r->standardized ? place->GetStandardizedText() : place->GetPlaceName();
            bool handled = false;
            if (!now.isEmpty() && now.compare(r->text, Qt::CaseInsensitive) != 0) {
                // The text changed on the way: the answer is for the old text.
                place->SetQueued(false);
                place->SetGeocodingWanted(true);
                if (GeoQueuePlace(place, false))
                    handled = true;
                else
                    place->SetQueued(true);
            } else if (r->status == 1) {
                place->SetQueued(false);
                place->SetLatLong(r->latitude, r->longitude, false);
                place->SetGeocodingState(r->tentative ? 2 : defaultState, false);
                changed = true;
                handled = true;
                ++applied;
            }
            if (!handled && (r->status == 1 || r->status == 2)) {
                place->SetQueued(false);
                if (!place->HasLatLong())
                    place->SetGeocodingState(1, false);
                changed = true;
                ++applied;
            }
        }
        delete r;
    }
    if (changed)
        CDataNode::BroadcastAndCommit();
    if (undo)
        CUndoLog::EndStep();
    emit c.resultsApplied(applied);
    if (stoppedNow)
        emit c.notice(2, link);
    else if (disabledNow)
        emit c.notice(1, QString());
}

int GeoNoteCreditCode(QChar code)
{
    CGeoClient &c = CGeoClient::Instance();
    if (code.isNull() || code == QLatin1Char('0') || code == QLatin1Char('C') || code == c.m_credit[0]
        || code == c.m_credit[1] || code == c.m_credit[2])
        return -1;
    int slot = 0;
    for (int s = 2; s >= 0; --s)
        if (c.m_credit[s].isNull()) {
            slot = s;
            break;
        }
    c.m_credit[slot] = code;
    emit c.creditNoted(slot, code);
    return slot;
}

QChar GeoCreditCode(int slot)
{
    return slot >= 0 && slot < 3 ? CGeoClient::Instance().m_credit[slot] : QChar();
}

void GeoSearch(const QString &text, bool lookup, QObject *context, std::function<void(const GeoRequest &)> done)
{
    CGeoClient &c = CGeoClient::Instance();
    auto request = std::make_shared<GeoRequest>();
    request->text = text;
    const QPointer<QObject> guard(context);
    auto finish = [request, guard, done]() {
        if (guard)
            done(*request);
    };
    const QString normalised = GeoNormalised(text);
    if (!c.IsConfigured() || normalised.isEmpty()) {
        QTimer::singleShot(0, &c, finish);
        return;
    }
    auto send = [&c, request, normalised, lookup, finish]() {
        // The service's pace holds for the search too.
        const int delay = c.m_lastSend.isValid()
                              ? int(qBound(qint64(0), kGeoIntervalMs - c.m_lastSend.elapsed(), qint64(kGeoIntervalMs)))
                              : 0;
        QTimer::singleShot(delay, &c, [&c, request, normalised, lookup, finish]() {
            QNetworkReply *reply =
                c.Post(GeoRequestPath(normalised, c.m_country, lookup, c.m_usage, c.m_token, c.SignatureKey(), g_geoDebug));
            QObject::connect(reply, &QNetworkReply::finished, &c, [reply, request, lookup, finish]() {
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (reply->error() != QNetworkReply::NoError && status == 0)
                    request->status = 6;
                else
                    GeoParseAnswer(request.get(), status, reply->readAll(), lookup);
                finish();
            });
        });
    };
    if (c.m_settingsFetched) {
        send();
        return;
    }
    QNetworkReply *settings = c.Post(c.SettingsPath());
    QObject::connect(settings, &QNetworkReply::finished, &c, [&c, settings, send]() {
        settings->deleteLater();
        if (!c.m_settingsFetched)
            c.ApplySettings(settings->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), settings->readAll());
        send();
    });
}
