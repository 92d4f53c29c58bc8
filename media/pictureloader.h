#pragma once

// CPictureLoader: reads whole pictures (or a frame of one) in the background,
// for windows that show pictures at their own size (the diagram's person
// boxes; the media windows' full views). The thumbnail loader makes the small
// copies; this one makes the large ones. One loader per process, one worker
// thread; all operations are static and belong to the user-interface thread.
//
// A client asks for a picture by its file path, the frame it cuts out (empty:
// all of it) and the height it is shown at (the copy is shrunk to it, never
// enlarged; 0 keeps the decoded size). Requests for the same picture, frame
// and height wait together and are decoded once. The worker posts each result
// to the user-interface thread, where every client that asked for it hears of
// it (CPictureClient::PictureLoaded). A client that goes away removes itself:
// its requests leave the queue and nothing reaches it later.

#include "core/geometry.h"

#include <QImage>
#include <QSize>
#include <QString>

// Reads a whole picture file of any kind the program reads (CISImageEx),
// turned clockwise by turn (0, 90, 180 or 270; the file's EXIF orientation
// is the caller's to pass), with its resolution as the picture's dots per
// metre. False with the reason in *error.
bool DecodePictureFile(const QString &path, int turn, QImage *out, QString *error);

struct CPictureRequest
{
    QString path;
    Rect frame;           // pixels of the picture; empty for all of it
    int maxHeight = 0;    // shrink the copy to this height; 0 keeps it
    int turn = 0;         // 0, 90, 180 or 270: turn the decoded picture first

    bool SameAs(const CPictureRequest &o) const
    {
        return path == o.path && frame == o.frame && maxHeight == o.maxHeight && turn == o.turn;
    }
};

struct CPictureResult
{
    CPictureRequest request;
    bool ok = false;
    QSize pixels;        // the whole picture's size after turning
    QSize resolution;    // pixels per inch (300 x 300 when the file has none)
    QImage image;        // the frame's copy at most maxHeight high
    QString error;       // why nothing could be read
};

class CPictureClient
{
public:
    virtual ~CPictureClient();
    // On the user-interface thread.
    virtual void PictureLoaded(const CPictureResult &result) = 0;
};

class CPictureLoader
{
public:
    // Queues the request for the client (not owned) unless the client waits
    // for it already; starts the worker. True when it was queued.
    static bool Request(const CPictureRequest &request, CPictureClient *client);
    // The client's requests leave the queue and undelivered results are
    // dropped for it (its destructor calls this).
    static void RemoveClient(CPictureClient *client);
    // Requests waiting or being decoded.
    static int Pending();
    // Waits (running the event loop of the calling thread) until nothing is
    // pending or the time is up; true when nothing is pending (tests,
    // printing, benchmarks).
    static bool WaitIdle(int milliseconds);
    // Reads one picture at once, on the calling thread (the worker's own step).
    static CPictureResult Decode(const CPictureRequest &request);
    // Tests: run by the worker before each decode (to stand in for a slow
    // file). Not owned; null: none.
    static void SetBeforeDecodeHook(void (*hook)());
};
