#pragma once

// CTileDownloader: fetches missing tiles of the current provider into the tile
// cache, nearest to the view's centre first, a few at a time (two by default,
// as OpenStreetMap's tile usage policy allows), without ever blocking the
// caller: requests run on Qt's network access manager and report back through
// the tileFinished signal on the UI thread.
//
// Each download streams into "<tile>.part" and is renamed to the tile's file
// only when the server answered 200 with a body, so a cut-off transfer never
// leaves a broken tile. A refresh renames the tile to "<tile minus 4
// characters>.bak" first and asks the server with If-Modified-Since of that
// file; a 304 or any failure puts the backup back (the tile then counts as
// downloaded), a fresh tile deletes it.
//
// Queue: SetQueue replaces the waiting tiles (the view changed); tiles in
// flight finish. A failed tile leaves the queue and is asked for again only
// when a later queue lists it (the next change of the view). Stop aborts every
// transfer and empties the queue.
//
// UI thread only.

#include "map/tilecache.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class IOSMCtrlTileProvider;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class CTileDownloader : public QObject
{
    Q_OBJECT
public:
    explicit CTileDownloader(QObject *parent = nullptr);
    ~CTileDownloader() override;

    void SetProvider(const IOSMCtrlTileProvider *provider) { m_provider = provider; }   // not owned
    const IOSMCtrlTileProvider *Provider() const { return m_provider; }
    void SetUserAgent(const QString &agent) { m_userAgent = agent; }
    QString UserAgent() const { return m_userAgent; }
    void SetMaxParallel(int count) { m_maxParallel = qMax(1, count); }
    int MaxParallel() const { return m_maxParallel; }
    // Time-out of one transfer without progress, in milliseconds.
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    // The largest tile taken (bytes); a larger body fails the tile.
    void SetMaxTileBytes(qint64 bytes) { m_maxTileBytes = bytes; }

    // Replaces the waiting tiles; tiles in flight are left out of the new
    // queue and finish. refresh marks the tiles as refreshes (see above).
    void SetQueue(const QList<COSMCtrlDownloadTileItem> &items, bool refresh = false);
    // Aborts the transfers in flight and empties the queue.
    void Stop();

    bool IsBusy() const { return !m_active.empty(); }
    int InFlightCount() const { return int(m_active.size()); }
    int PendingCount() const { return int(m_queue.size()); }
    // The most transfers that were in flight at once since the last Stop (tests).
    int PeakParallel() const { return m_peak; }

    // The backup name of a tile file: the path less its last 4 characters plus
    // ".bak"; empty for paths of 4 characters or fewer.
    static QString BackupPath(const QString &tilePath);
    // Renames every visible tile file to its backup (the start of a refresh).
    static void BackUpTiles(const QList<COSMCtrlDownloadTileItem> &tiles);

signals:
    // One tile is done: ok when its file is now in the cache.
    void tileFinished(int level, int x, int y, bool ok, QRectF rect);
    // The queue ran empty and nothing is in flight.
    void idle();

private:
    struct Transfer
    {
        COSMCtrlDownloadTileItem item;
        bool refresh = false;
        QNetworkReply *reply = nullptr;
        std::unique_ptr<QFile> file;
        qint64 written = 0;
    };

    void StartMore();
    bool StartOne(const COSMCtrlDownloadTileItem &item, bool refresh);
    void OnReadyRead(QNetworkReply *reply);
    void OnFinished(QNetworkReply *reply);
    Transfer *FindTransfer(QNetworkReply *reply);

    QNetworkAccessManager *m_network = nullptr;   // child
    const IOSMCtrlTileProvider *m_provider = nullptr;
    QString m_userAgent;
    int m_maxParallel = 2;
    int m_timeoutMs = 30000;
    qint64 m_maxTileBytes = 4 * 1024 * 1024;
    int m_peak = 0;
    bool m_queueRefresh = false;
    QList<COSMCtrlDownloadTileItem> m_queue;
    std::vector<std::unique_ptr<Transfer>> m_active;
};
