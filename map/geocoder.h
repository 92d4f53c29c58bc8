#pragma once

// Background geocoding of Place records through the maker's geocoding service.
//
// The service's address is a setting (registry value "Map-Geocoding Server"
// under "Preferences\Sundry", e.g. "https://geo.example.org"), and so is the
// key that signs each request ("Map-Geocoding Key"); without an address the
// feature is off and says so (GeoIsConfigured, GeoNotConfiguredText). See
// docs/maps.md.
//
// Places are queued by the map window's side lists (GeoQueuePlace). Requests
// go out one at a time, at most one every 500 ms from the first on (1000 ms
// from the 1000th of a run, 1500 ms from the 2000th), each cut off after 60 s
// or 1 MB, asynchronously on the UI thread's event loop (Qt's
// network access manager never blocks it), after the once-per-run settings
// request; each answer is put on the finished list and GeoOnResults applies
// the finished list to the Place records inside one undo step per batch.
// GeoClearQueue cancels: the request in flight is aborted, both lists are
// dropped, and no answer of the cancelled work ever reaches a record.
//
// UI thread only.

#include <QChar>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class CPlaRec;
class QNetworkAccessManager;
class QNetworkReply;

struct GeoRequest
{
    int recordId = 0;
    QString text;
    bool standardized = false;
    int status = 6;            // 1 found, 2 not found, 3 limit, 4 busy/stop, 5 other, 6 failed, 7 refused
    double latitude = 0;
    double longitude = 0;
    bool tentative = false;
    QChar creditCode;
    QString noticeLink;
    QJsonObject reply;
};

// Parses one answer of the service into the request (status, coordinates,
// tentative flag, credit code, notice link). httpStatus is the HTTP status
// code; body the reply's bytes. Sets the client's limit flag on "limit_reached".
// With lookup (the location search's "lookup" action) an "ok" answer counts
// as found whatever its places hold: its matches are in request->reply.
void GeoParseAnswer(GeoRequest *request, int httpStatus, const QByteArray &body, bool lookup = false);

// The path and query of a geocoding request (signature included).
QString GeoRequestPath(const QString &normalisedText, const QString &country, bool lookup, int usageCount,
                       const QString &token, const QString &key, bool debug);

class CGeoClient : public QObject
{
    Q_OBJECT
public:
    static CGeoClient &Instance();

    bool IsConfigured() const;
    QString ServerAddress() const;
    // Overrides the stored settings for this run (tests).
    void SetServerAddress(const QString &address) { m_server = address; m_serverSet = true; }
    void SetSignatureKey(const QString &key) { m_key = key; m_keySet = true; }

    bool IsStopped() const { return m_stopped; }
    bool IsBusy() const { return m_reply != nullptr || m_running; }
    int PendingCount() const { return int(m_pending.size()); }
    int FinishedCount() const { return int(m_finished.size()); }
    int UsageCount() const { return m_usage; }
    bool SettingsFetched() const { return m_settingsFetched; }
    // The settings request's path and query (the debug path when switched on).
    QString SettingsPath() const;
    // Forgets everything of this run (tests): flags, counts and settings.
    void ResetRun();

signals:
    // Geocoding stopped (kind 2, with the service's notice link) or automatic
    // geocoding was switched off after too many places were not found (kind 1).
    void notice(int kind, const QString &link);
    // A batch of answers was applied.
    void resultsApplied(int count);
    // A credit code took a slot of the status bar's pictures (GeoNoteCreditCode).
    void creditNoted(int slot, QChar code);

private:
    friend bool GeoQueuePlace(CPlaRec *place, bool urgent);
    friend void GeoClearQueue();
    friend void GeoOnResults();
    friend void GeoInit();
    friend void GeoParseAnswer(GeoRequest *, int, const QByteArray &, bool);
    friend int GeoNoteCreditCode(QChar);
    friend QChar GeoCreditCode(int);
    friend void GeoSearch(const QString &, bool, QObject *, std::function<void(const GeoRequest &)>);

    CGeoClient();
    void StartWorker();
    void FetchSettings();
    void OnSettingsReply(QNetworkReply *reply);
    void ApplySettings(int status, const QByteArray &body);
    void SendNext();
    void OnAnswer(QNetworkReply *reply);
    void Stop();
    QNetworkReply *Post(const QString &path);
    QString SignatureKey() const;

    QNetworkAccessManager *m_network = nullptr;
    QList<GeoRequest *> m_pending;    // owned
    QList<GeoRequest *> m_finished;   // owned, newest first
    GeoRequest *m_current = nullptr;  // owned while in flight
    QNetworkReply *m_reply = nullptr;
    bool m_running = false;
    int m_sentThisRun = 0;            // requests of the current worker run
    QElapsedTimer m_lastSend;         // since the last request went out (any run)
    quint64 m_generation = 0;         // bumped by GeoClearQueue

    QString m_server, m_key;
    bool m_serverSet = false, m_keySet = false;
    QString m_country;
    int m_usage = 0;
    qint64 m_settingsTime = 0;
    bool m_settingsFetched = false;
    int m_dailyReduction = 0;
    int m_notFoundWeight = 1;
    int m_notFoundLimit = 0;
    QString m_token;
    bool m_limit = false;
    bool m_stopped = false;
    QChar m_credit[3];
    int m_notFoundCount = 0;
    int m_resultCount = 0;
};

void GeoInit();
void GeoShutdown();
// The service's debug paths: "/srv/gcp-debug.php" for the geocoding
// requests, "/srv/gc_stat-debug.php" for the settings request (start-up: the
// values "Geocoding-gcp-debug" and "Geocoding-gc_stat-debug" of the start-up
// file's "Startup" section).
void GeoSetDebugPaths(bool geocodeDebug, bool statsDebug);
// Whether the geocoding requests take the debug path.
bool GeoDebugPath();
bool GeoIsConfigured();
// "Automatic geocoding is not available: no geocoding service is configured."
// followed by where the user sets one (GeoHowToConfigureText).
QString GeoNotConfiguredText();
// Where a geocoding service (and the tile servers) are set: the Preferences'
// "Online Services" page.
QString GeoHowToConfigureText();

// The Preferences' "Test" button: asks the service at address for its
// settings (the once-per-run request), waiting at most 20 s with the wait
// window's Cancel, and says what came back. True when the service answered
// with its settings; *message is the text shown to the user either way.
bool GeoTestService(const QString &address, QString *message);
// Queues a place that wants geocoding; false when it does not want it, when
// automatic geocoding is off or stopped, when no service is configured, or
// when the place has no text.
bool GeoQueuePlace(CPlaRec *place, bool urgent);
// Applies the finished answers to the Place records (one undo step).
void GeoOnResults();
// Cancels: drops both lists and aborts the request in flight.
void GeoClearQueue();
// The map window's location search: one request for the text with the
// service's "lookup" action (or "geocode" for the coordinates of one chosen
// match), preceded by the once-per-run settings request when that was not
// made yet. Asynchronous on the UI thread's event loop, at the service's
// pace, cut off as every request is (60 s, 1 MB); done runs once with the
// answer unless context is destroyed first. Without a service the answer is
// status 6 at once (from the event loop).
void GeoSearch(const QString &text, bool lookup, QObject *context, std::function<void(const GeoRequest &)> done);
// Remembers a credit code of an answer for the map status bar's pictures:
// 0, "C" and a code already kept are ignored; otherwise the code takes the
// last empty slot of three (2, then 1, then 0), or slot 0 when all are taken.
// Returns the slot, -1 when ignored.
int GeoNoteCreditCode(QChar code);
QChar GeoCreditCode(int slot);
