#pragma once

// CThumbLoader: makes the thumbnails of media items in the background.
//
// Windows that show pictures of media items ask for a thumbnail entry of an
// item, for the whole picture or for one frame (a rectangle of the picture).
// The entry is queued; one worker thread takes queued entries, decodes the
// picture, scales it to the thumbnail height and stores it in the entry, then
// posts a notification to the user-interface thread, where NotifySinks tells
// every registered CThumbCacheSink that thumbnails are ready. All frames of
// one picture that are queued are made from one decode.
//
// A thumbnail entry is a frame of the media item (CMediaFrame, owned by the
// item's frame list): state 0 wanted, 1 ready, 2 failed; refCount counts its
// holders; loaderFlag asks for it before anything else (a reload).
//
// One loader per process; all operations are static. Shared state changes
// only under the loader lock (re-entrant, counted); the worker holds it only
// while choosing an entry and while storing a result, never while decoding.
// The record tree's commit takes the same lock while media records change
// (the loader registers itself as the media items' display sink).

#include "model/records/mediaobject.h"

class QImage;
class QObject;
struct Rect;

using CThumbEntry = CMediaFrame;

// Told on the user-interface thread, with the loader lock held, that
// thumbnails are ready.
class CThumbCacheSink
{
public:
    virtual ~CThumbCacheSink() = default;
    virtual void ThumbnailsReady() = 0;
};

class CThumbLoader
{
public:
    enum State : int { kWanted = 0, kReady = 1, kFailed = 2 };
    // Thumbnail height in pixels.
    static constexpr int kThumbHeight = 110;

    // Start-up: remembers the object whose thread hears the notifications
    // (null: the calling thread) and registers the loader as the media items'
    // display sink. Shutdown stops the worker and takes the registration down.
    static void Init(QObject *notifyTarget = nullptr);
    static void Shutdown();

    static void Lock();
    static void Unlock();
    static int GetLockCount();

    static void AddSink(CThumbCacheSink *sink);      // not owned
    static void RemoveSink(CThumbCacheSink *sink);

    // The item's entry for the rectangle (null or empty: the whole picture),
    // with one more reference; missing entries are created and queued (the
    // whole picture only when wholeOnly and no rectangle). Start is not called.
    static CThumbEntry *GetEntry(CMediaObject *media, const Rect *rect, bool wholeOnly);
    // Drops one reference; an entry without holders and not in progress keeps
    // its place in the item's list (the item frees it) but leaves the queue.
    static void ReleaseEntry(CMediaObject *media, CThumbEntry *entry);
    // The item is going away: its entries leave the queue and the in-progress slot.
    static void ReleaseMedia(CMediaObject *media);
    // Appends a chain of entries (through nextQueued) at the queue's tail.
    static void AppendToQueue(CThumbEntry *chain);
    static void ClearQueue();
    static int QueueLength();

    // Starts the worker when none runs; true when one was started.
    static bool Start();
    // Stops the worker (waits up to 10000 ms); nothing it makes meanwhile is stored.
    static void Stop();
    static bool IsRunning();
    // The whole-picture entries of every picture media record, queued; then Start.
    static void QueueAllMedia();
    // Makes the item's whole-picture thumbnail again, before anything else.
    static void RequestReload(CMediaObject *media);
    // Tells every sink that thumbnails are ready (user-interface thread).
    static void NotifySinks();
    // Number of notifications posted by the worker (tests and benchmarks).
    static int PostedCount();

    // A thumbnail of the picture: the rectangle (clipped to the picture) cut
    // out, then scaled to the height when taller (aspect kept). Null image
    // when nothing can be made.
    static QImage ScaleImage(const Rect &rect, const QImage &picture, int height);
    // An entry draws its own thumbnail: CThumbEntry::DrawFitted (the media
    // windows' cells), DrawAligned (a row of pictures of one height) and
    // FreePicture (model/records/mediaobject.h).

    // The disk cache of whole-picture thumbnails (media/thumbcachefile.h):
    // the locator gives the cache file of the open project (empty: none); it
    // is asked on the user-interface thread each time the worker starts, and
    // the worker holds the file while it runs. Null: no cache.
    static void SetCacheLocator(QString (*locator)());
    // Thumbnails the worker took from the cache file (tests and benchmarks).
    static int CacheHitCount();

    // Tests: a hook run by the worker after decoding, before storing (to stop
    // the loader while a picture is being decoded). Not owned; null: none.
    static void SetAfterDecodeHook(void (*hook)());
};
