#include "map/tiledownloader.h"

#include "map/tileprovider.h"
#include "core/utnetwait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

CTileDownloader::CTileDownloader(QObject *parent) : QObject(parent)
{
    m_network = new QNetworkAccessManager(this);
    m_userAgent = MapUserAgent();
}

CTileDownloader::~CTileDownloader()
{
    // Replies are children of the manager; their files close with the transfers.
    for (auto &t : m_active) {
        if (t->reply) {
            t->reply->disconnect(this);
            t->reply->abort();
        }
        if (t->file) {
            t->file->close();
            QFile::remove(t->file->fileName());
        }
        const QString backup = BackupPath(t->item.path);
        if (!backup.isEmpty() && QFileInfo::exists(backup) && !QFileInfo::exists(t->item.path))
            QFile::rename(backup, t->item.path);
    }
    m_active.clear();
}

QString CTileDownloader::BackupPath(const QString &tilePath)
{
    if (tilePath.size() <= 4)
        return QString();
    return tilePath.left(tilePath.size() - 4) + QStringLiteral(".bak");
}

void CTileDownloader::BackUpTiles(const QList<COSMCtrlDownloadTileItem> &tiles)
{
    for (const COSMCtrlDownloadTileItem &t : tiles) {
        const QString backup = BackupPath(t.path);
        if (backup.isEmpty() || !QFileInfo::exists(t.path))
            continue;
        QFile::remove(backup);
        QFile::rename(t.path, backup);
    }
}

void CTileDownloader::SetQueue(const QList<COSMCtrlDownloadTileItem> &items, bool refresh)
{
    m_queue.clear();
    m_queueRefresh = refresh;
    for (const COSMCtrlDownloadTileItem &item : items) {
        bool inFlight = false;
        for (const auto &t : m_active)
            inFlight = inFlight || t->item.path == item.path;
        if (!inFlight)
            m_queue.append(item);
    }
    StartMore();
}

void CTileDownloader::Stop()
{
    m_queue.clear();
    m_peak = 0;
    // Aborting finishes each reply at once (OnFinished runs for it).
    std::vector<QNetworkReply *> replies;
    for (const auto &t : m_active)
        if (t->reply)
            replies.push_back(t->reply);
    for (QNetworkReply *reply : replies)
        reply->abort();
}

void CTileDownloader::StartMore()
{
    while (int(m_active.size()) < m_maxParallel && !m_queue.isEmpty()) {
        const COSMCtrlDownloadTileItem item = m_queue.takeFirst();
        if (!StartOne(item, m_queueRefresh)) {
            // No server or no file: the tile cannot be fetched now; it is
            // listed again with the next change of the view.
            emit tileFinished(item.level, item.x, item.y, QFileInfo::exists(item.path), item.rect);
        }
    }
    if (m_active.empty() && m_queue.isEmpty())
        emit idle();
}

bool CTileDownloader::StartOne(const COSMCtrlDownloadTileItem &item, bool refresh)
{
    if (!m_provider)
        return false;
    const QUrl url = m_provider->GetTileUrl(item.level, item.x, item.y);
    if (!url.isValid() || !MapHostAllowed(url))
        return false;
    QDir().mkpath(QFileInfo(item.path).absolutePath());
    auto transfer = std::make_unique<Transfer>();
    transfer->item = item;
    transfer->refresh = refresh;
    transfer->file = std::make_unique<QFile>(item.path + QStringLiteral(".part"));
    if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    request.setRawHeader("Accept", "*/*");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    const QString backup = BackupPath(item.path);
    if (refresh && !backup.isEmpty() && QFileInfo::exists(backup)) {
        // The server may answer 304: the kept tile is still good.
        const QDateTime modified = QFileInfo(backup).lastModified().toUTC();
        request.setRawHeader("If-Modified-Since",
                             QLocale::c().toString(modified, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")).toLatin1());
    }
    QNetworkReply *reply = m_network->get(request);
    // The transfer timeout ends a silent server; this ends one that trickles.
    UtLimitReply(reply, {4 * m_timeoutMs, m_maxTileBytes});
    transfer->reply = reply;
    connect(reply, &QNetworkReply::readyRead, this, [this, reply]() { OnReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnFinished(reply); });
    m_active.push_back(std::move(transfer));
    m_peak = qMax(m_peak, int(m_active.size()));
    return true;
}

CTileDownloader::Transfer *CTileDownloader::FindTransfer(QNetworkReply *reply)
{
    for (auto &t : m_active)
        if (t->reply == reply)
            return t.get();
    return nullptr;
}

void CTileDownloader::OnReadyRead(QNetworkReply *reply)
{
    Transfer *t = FindTransfer(reply);
    if (!t || !t->file)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200 && status != 206) {
        reply->readAll();   // an error page is not a tile
        return;
    }
    // Streamed to the file as it arrives; never held whole in memory.
    while (reply->bytesAvailable() > 0) {
        const QByteArray chunk = reply->read(8096);
        t->written += chunk.size();
        if (chunk.isEmpty() || t->written > m_maxTileBytes || t->file->write(chunk) != chunk.size()) {
            reply->abort();
            return;
        }
    }
}

void CTileDownloader::OnFinished(QNetworkReply *reply)
{
    auto it = std::find_if(m_active.begin(), m_active.end(),
                           [reply](const std::unique_ptr<Transfer> &t) { return t->reply == reply; });
    if (it == m_active.end()) {
        reply->deleteLater();
        return;
    }
    std::unique_ptr<Transfer> t = std::move(*it);
    m_active.erase(it);
    OnReadyRead(reply);   // whatever arrived with the end
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool transferOk = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();

    const QString partPath = t->file->fileName();
    const qint64 size = t->file->size();
    t->file->close();
    const QString path = t->item.path;
    const QString backup = BackupPath(path);
    bool ok = false;
    if (transferOk && (status == 200 || status == 206) && size > 0) {
        QFile::remove(path);
        ok = QFile::rename(partPath, path);
        if (ok && !backup.isEmpty())
            QFile::remove(backup);
    }
    if (!ok) {
        QFile::remove(partPath);
        // A kept tile comes back (also for 304 Not Modified) and counts as done.
        if (!backup.isEmpty() && QFileInfo::exists(backup)) {
            QFile::remove(path);
            QFile::rename(backup, path);
        }
        ok = QFileInfo::exists(path);
    }
    emit tileFinished(t->item.level, t->item.x, t->item.y, ok, t->item.rect);
    StartMore();
}
