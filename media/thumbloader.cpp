#include "media/thumbloader.h"
#include "media/pictureloader.h"

#include "media/isimage.h"
#include "media/thumbcachefile.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "prefs/prefvalues.h"

#include <QCoreApplication>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSet>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// One running worker's context: owned by the worker, which deletes it when it ends.
struct ThumbWorkerContext
{
    std::atomic<bool> running{true};
    QString cachePath;   // the cache file while this worker runs; empty: none
};

class ThumbLoaderDisplaySink;

struct ThumbLoaderState
{
    QRecursiveMutex mutex;
    std::atomic<int> lockCount{0};
    QPointer<QObject> notifyTarget;
    QObject *ownTarget = nullptr;            // owned when Init made it
    CThumbEntry *head = nullptr;             // the queue (through nextQueued)
    CThumbEntry *tail = nullptr;
    QSet<CThumbEntry *> queued;              // members of the queue
    QSet<CThumbEntry *> live;                // entries handed out and not yet released with their item
    CThumbEntry *inProgress = nullptr;
    ThumbWorkerContext *context = nullptr;   // the running worker's, not owned
    QThread *worker = nullptr;               // owned
    QList<CThumbCacheSink *> sinks;          // not owned
    std::atomic<int> posted{0};
    std::atomic<int> cacheHits{0};
    QString (*cacheLocator)() = nullptr;
    void (*afterDecodeHook)() = nullptr;
    bool initialised = false;
};

ThumbLoaderState &Thumbs()
{
    static ThumbLoaderState state;
    return state;
}

void ThumbUnlink(CThumbEntry *entry)
{
    ThumbLoaderState &g = Thumbs();
    if (!g.queued.remove(entry))
        return;
    CThumbEntry *prev = nullptr;
    for (CThumbEntry *e = g.head; e; prev = e, e = e->nextQueued) {
        if (e != entry)
            continue;
        (prev ? prev->nextQueued : g.head) = e->nextQueued;
        if (g.tail == e)
            g.tail = prev;
        e->nextQueued = nullptr;
        return;
    }
}

void ThumbAppend(CThumbEntry *entry)
{
    ThumbLoaderState &g = Thumbs();
    if (g.queued.contains(entry))
        return;
    entry->nextQueued = nullptr;
    if (g.tail)
        g.tail->nextQueued = entry;
    else
        g.head = entry;
    g.tail = entry;
    g.queued.insert(entry);
}

void ThumbPushFront(CThumbEntry *entry)
{
    ThumbLoaderState &g = Thumbs();
    ThumbUnlink(entry);
    entry->nextQueued = g.head;
    g.head = entry;
    if (!g.tail)
        g.tail = entry;
    g.queued.insert(entry);
}

// The media items' display side as the loader serves it.
class ThumbLoaderDisplaySink final : public CMediaDisplaySink
{
public:
    void LockThumbnails() override { CThumbLoader::Lock(); }
    void UnlockThumbnails() override { CThumbLoader::Unlock(); }
    void ReleaseThumbnail(CMediaFrame *frame) override
    {
        CThumbLoader::Lock();
        frame->thumbnail.reset();
        frame->loaderState = CThumbLoader::kWanted;
        if (frame != Thumbs().inProgress)
            ThumbAppend(frame);
        CThumbLoader::Unlock();
    }
    quint32 PictureFrameColour() override { return 0; }
    void ReleaseMedia(CMediaObject *item) override { CThumbLoader::ReleaseMedia(item); }
    int PictureTurn(const QString &path) override
    {
        if (!Prefs::autoRotateImages)
            return 0;
        // The same reading and the same turns as CISImageEx::ApplyExifOrientation.
        switch (ReadImageMetadata(path).orientation) {
        case 3: return 180;
        case 6: return 90;
        case 8: return 270;
        default: return 0;
        }
    }
    bool DecodePicture(const QString &path, int turn, QImage *out, QString *error) override
    {
        return DecodePictureFile(path, turn, out, error);
    }
};

ThumbLoaderDisplaySink g_thumbDisplaySink;

// Stores a made thumbnail in the entry in progress; asks for the next queued
// entry of the same item when wantNext. False when the worker was stopped.
bool ThumbStoreResult(ThumbWorkerContext *ctx, const QImage &thumb, bool wantNext, Rect *nextRect, bool *more)
{
    ThumbLoaderState &g = Thumbs();
    CThumbLoader::Lock();
    *more = false;
    if (!ctx->running.load()) {
        CThumbLoader::Unlock();
        return false;
    }
    if (CThumbEntry *e = g.inProgress) {
        e->thumbnail = thumb.isNull() ? nullptr : std::make_unique<QImage>(thumb);
        e->loaderState = thumb.isNull() ? CThumbLoader::kFailed : CThumbLoader::kReady;
        e->thumbnailMade = true;
        e->loaderFlag = false;
        ThumbUnlink(e);
        g.inProgress = nullptr;
        if (wantNext) {
            for (CThumbEntry *q = g.head; q; q = q->nextQueued) {
                if (q->owner == e->owner) {
                    g.inProgress = q;
                    *nextRect = q->rect;
                    *more = true;
                    break;
                }
            }
        }
    }
    CThumbLoader::Unlock();
    return true;
}

void ThumbWorkerProc(ThumbWorkerContext *ctx)
{
    ThumbLoaderState &g = Thumbs();
    CISImageEx buffer;
    std::unique_ptr<CThumbCacheFile> cache;
    if (!ctx->cachePath.isEmpty()) {
        try {
            cache = std::make_unique<CThumbCacheFile>(ctx->cachePath, CThumbLoader::kThumbHeight);
        } catch (...) {
            cache.reset();
        }
    }
    for (;;) {
        CThumbLoader::Lock();
        if (!ctx->running.load()) {
            CThumbLoader::Unlock();
            break;
        }
        g.inProgress = nullptr;
        if (!g.head) {
            if (g.context == ctx)
                g.context = nullptr;
            CThumbLoader::Unlock();
            break;
        }
        CThumbEntry *entry = nullptr;
        for (CThumbEntry *e = g.head; e && !entry; e = e->nextQueued)
            if (e->refCount > 0 || e->loaderFlag)
                entry = e;
        if (!entry)
            entry = g.head;
        CMediaObject *media = entry->owner;
        if (!media) {
            ThumbUnlink(entry);
            CThumbLoader::Unlock();
            continue;
        }
        int key = 0;
        const QString path = media->GetThumbnailSource(&key);
        Rect rect = entry->rect;
        // Only the whole picture wanted of this item: the codec may decode small.
        bool wholeOnly = rect.IsEmpty();
        for (CThumbEntry *e = g.head; e && wholeOnly; e = e->nextQueued)
            if (e != entry && e->owner == media)
                wholeOnly = false;
        const bool rebuild = entry->loaderFlag;
        g.inProgress = entry;
        CThumbLoader::Unlock();

        // Whole-picture thumbnails of records with an id go through the cache file.
        const bool cacheable = cache && cache->IsOpen() && key > 0 && !path.isEmpty();
        QImage cached;
        bool fromCache = false;
        try {
            fromCache = cacheable && wholeOnly && !rebuild && cache->Lookup(path, key, &cached);
        } catch (...) {
            fromCache = false;
        }
        if (fromCache)
            g.cacheHits.fetch_add(1);

        bool decoded = false;
        try {
            if (!path.isEmpty() && !fromCache) {
                unsigned kind = CISImageEx::KindFromContents(path);
                if (kind == CISImageEx::kNone)
                    kind = CISImageEx::KindFromExtension(path);
                buffer.Free();
                if (kind != CISImageEx::kNone) {
                    const int r = wholeOnly ? buffer.LoadFileForThumbnail(path, kind, CThumbLoader::kThumbHeight)
                                            : buffer.LoadFile(path, kind);
                    decoded = r == CISImageEx::kOk;
                }
            }
        } catch (...) {
            decoded = false;
        }
        if (g.afterDecodeHook)
            g.afterDecodeHook();

        bool stillRunning = true;
        for (;;) {
            const QImage thumb = fromCache ? cached
                : decoded ? CThumbLoader::ScaleImage(rect, buffer.Image(), CThumbLoader::kThumbHeight)
                          : QImage();
            if (!fromCache && cacheable && rect.IsEmpty() && !thumb.isNull()) {
                try {
                    cache->Store(path, key, thumb);
                } catch (...) {
                }
            }
            bool more = false;
            Rect next;
            stillRunning = ThumbStoreResult(ctx, thumb, !wholeOnly, &next, &more);
            if (!stillRunning || !more)
                break;
            rect = next;
        }
        buffer.Free();
        if (!stillRunning)
            break;
        CThumbLoader::Lock();
        QObject *target = g.notifyTarget.data();
        CThumbLoader::Unlock();
        if (target) {
            g.posted.fetch_add(1);
            QMetaObject::invokeMethod(target, [] { CThumbLoader::NotifySinks(); }, Qt::QueuedConnection);
        }
    }
    delete ctx;
}

} // namespace

void CThumbLoader::Init(QObject *notifyTarget)
{
    ThumbLoaderState &g = Thumbs();
    if (!notifyTarget) {
        if (!g.ownTarget)
            g.ownTarget = new QObject;
        notifyTarget = g.ownTarget;
    }
    g.notifyTarget = notifyTarget;
    g.initialised = true;
    SetMediaDisplaySink(&g_thumbDisplaySink);
}

void CThumbLoader::Shutdown()
{
    ThumbLoaderState &g = Thumbs();
    Stop();
    ClearQueue();
    if (&GetMediaDisplaySink() == &g_thumbDisplaySink)
        SetMediaDisplaySink(nullptr);
    delete g.ownTarget;
    g.ownTarget = nullptr;
    g.notifyTarget = nullptr;
    g.initialised = false;
}

void CThumbLoader::Lock()
{
    Thumbs().mutex.lock();
    Thumbs().lockCount.fetch_add(1);
}

void CThumbLoader::Unlock()
{
    Thumbs().lockCount.fetch_sub(1);
    Thumbs().mutex.unlock();
}

int CThumbLoader::GetLockCount()
{
    return Thumbs().lockCount.load();
}

void CThumbLoader::AddSink(CThumbCacheSink *sink)
{
    Lock();
    if (!Thumbs().sinks.contains(sink))
        Thumbs().sinks.append(sink);
    Unlock();
}

void CThumbLoader::RemoveSink(CThumbCacheSink *sink)
{
    Lock();
    Thumbs().sinks.removeAll(sink);
    Unlock();
}

CThumbEntry *CThumbLoader::GetEntry(CMediaObject *media, const Rect *rect, bool wholeOnly)
{
    if (!media)
        return nullptr;
    ThumbLoaderState &g = Thumbs();
    Lock();
    const bool whole = !rect || rect->IsEmpty();
    CThumbEntry *entry = media->FindFrame(whole ? nullptr : rect);
    if (!entry) {
        CMediaFrame *made = media->GetFrameList(whole && wholeOnly);
        AppendToQueue(made);
        entry = media->FindFrame(whole ? nullptr : rect);
    } else if (entry->loaderState == kWanted && entry != g.inProgress && !g.queued.contains(entry)) {
        ThumbAppend(entry);
    }
    if (entry) {
        ++entry->refCount;
        for (CMediaFrame *f = media->GetFirstFrame(); f; f = f->next)
            g.live.insert(f);
    }
    Unlock();
    return entry;
}

void CThumbLoader::ReleaseEntry(CMediaObject *, CThumbEntry *entry)
{
    if (!entry)
        return;
    Lock();
    // An entry whose item was destroyed meanwhile is gone: nothing to drop.
    if (Thumbs().live.contains(entry) && entry->refCount > 0)
        --entry->refCount;
    Unlock();
}

void CThumbLoader::ReleaseMedia(CMediaObject *media)
{
    ThumbLoaderState &g = Thumbs();
    Lock();
    for (CThumbEntry *e = g.head; e;) {
        CThumbEntry *next = e->nextQueued;
        if (e->owner == media)
            ThumbUnlink(e);
        e = next;
    }
    if (g.inProgress && g.inProgress->owner == media)
        g.inProgress = nullptr;
    for (CMediaFrame *f = media->GetFirstFrame(); f; f = f->next)
        g.live.remove(f);
    Unlock();
}

void CThumbLoader::AppendToQueue(CThumbEntry *chain)
{
    Lock();
    while (chain) {
        CThumbEntry *next = chain->nextQueued;
        chain->loaderState = kWanted;
        ThumbAppend(chain);
        chain = next;
    }
    Unlock();
}

void CThumbLoader::ClearQueue()
{
    ThumbLoaderState &g = Thumbs();
    Lock();
    for (CThumbEntry *e = g.head; e;) {
        CThumbEntry *next = e->nextQueued;
        e->nextQueued = nullptr;
        e = next;
    }
    g.head = g.tail = nullptr;
    g.queued.clear();
    g.inProgress = nullptr;
    Unlock();
}

void CThumbLoader::SetCacheLocator(QString (*locator)())
{
    Lock();
    Thumbs().cacheLocator = locator;
    Unlock();
}

int CThumbLoader::CacheHitCount()
{
    return Thumbs().cacheHits.load();
}

int CThumbLoader::QueueLength()
{
    Lock();
    const int n = int(Thumbs().queued.size());
    Unlock();
    return n;
}

bool CThumbLoader::Start()
{
    ThumbLoaderState &g = Thumbs();
    if (!g.notifyTarget)
        Init(nullptr);
    Lock();
    if (g.context || !g.head) {
        Unlock();
        return false;
    }
    QThread *finished = g.worker;
    g.worker = nullptr;
    Unlock();
    if (finished) {
        if (finished->wait(10000))
            delete finished;
    }
    Lock();
    if (g.context) {
        Unlock();
        return false;
    }
    auto *ctx = new ThumbWorkerContext;
    if (g.cacheLocator)
        ctx->cachePath = g.cacheLocator();
    g.context = ctx;
    QThread *thread = QThread::create([ctx] { ThumbWorkerProc(ctx); });
    if (!thread) {
        g.context = nullptr;
        delete ctx;
        Unlock();
        return false;
    }
    g.worker = thread;
    thread->start(QThread::LowPriority);
    Unlock();
    return true;
}

void CThumbLoader::Stop()
{
    ThumbLoaderState &g = Thumbs();
    Lock();
    if (g.context) {
        g.context->running.store(false);
        g.context = nullptr;
    }
    g.inProgress = nullptr;
    QThread *thread = g.worker;
    g.worker = nullptr;
    Unlock();
    if (thread) {
        // A worker that does not end in time is no longer waited for (and leaked).
        if (thread->wait(10000))
            delete thread;
    }
}

bool CThumbLoader::IsRunning()
{
    Lock();
    const bool running = Thumbs().context != nullptr;
    Unlock();
    return running;
}

void CThumbLoader::QueueAllMedia()
{
    Lock();
    if (CDataNode *root = CDataNode::GetRecordRoot(7)) {
        for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *media = dynamic_cast<CObjRec *>(n);
            if (!media || media->GetKind() != CMediaObject::KindPicture)
                continue;
            if (CMediaFrame *whole = media->GetFirstFrame()) {
                if (whole->loaderState == kWanted && whole != Thumbs().inProgress)
                    ThumbAppend(whole);
                continue;
            }
            AppendToQueue(media->GetFrameList(true));
            for (CMediaFrame *f = media->GetFirstFrame(); f; f = f->next)
                Thumbs().live.insert(f);
        }
    }
    Unlock();
    Start();
}

void CThumbLoader::RequestReload(CMediaObject *media)
{
    if (!media || media->GetKind() != CMediaObject::KindPicture)
        return;
    Lock();
    CThumbEntry *whole = media->GetFirstFrame();
    if (!whole) {
        media->GetFrameList(true);
        whole = media->GetFirstFrame();
    }
    if (whole) {
        Thumbs().live.insert(whole);
        whole->thumbnail.reset();
        whole->thumbnailMade = false;
        whole->loaderState = kWanted;
        whole->loaderFlag = true;
        if (whole != Thumbs().inProgress)
            ThumbPushFront(whole);
    }
    Unlock();
    Start();
}

void CThumbLoader::NotifySinks()
{
    Lock();
    const QList<CThumbCacheSink *> sinks = Thumbs().sinks;
    for (CThumbCacheSink *sink : sinks) {
        if (Thumbs().sinks.contains(sink))
            sink->ThumbnailsReady();
    }
    Unlock();
}

int CThumbLoader::PostedCount()
{
    return Thumbs().posted.load();
}

void CThumbLoader::SetAfterDecodeHook(void (*hook)())
{
    Thumbs().afterDecodeHook = hook;
}

QImage CThumbLoader::ScaleImage(const Rect &rect, const QImage &picture, int height)
{
    if (picture.isNull() || height <= 0)
        return QImage();
    QImage src = picture;
    if (!rect.IsEmpty()) {
        int l = std::max(0, rect.left), t = std::max(0, rect.top);
        const int r = std::min(rect.right, picture.width() - 1), b = std::min(rect.bottom, picture.height() - 1);
        l = std::min(l, r);
        t = std::min(t, b);
        if (r - l <= 0 || b - t <= 0)
            return QImage();
        src = picture.copy(l, t, r - l, b - t);
        if (src.isNull())
            return QImage();
    }
    QImage out;
    if (src.height() > height) {
        const int w = std::max(1, int((qint64(src.width()) * height + src.height() / 2) / src.height()));
        out = src.scaled(w, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        out = src.copy();
    }
    if (out.isNull())
        return QImage();
    return out.convertToFormat(out.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
