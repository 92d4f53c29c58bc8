#pragma once

// Receiving drops: CUDropTarget forwards a window's four drag events to the
// CUDropTargetSink that registered it; free functions do the common work
// (is there text or a file list, read them, may a file or address be
// dropped, draw the drop highlight, download a dropped picture address and
// hand dropped files and pictures to the media insertion).
//
// For dragging out, CUDataSource is a QMimeData whose data is rendered on
// request by its owner through CUDataSourceSink.
//
// Drop effects are the Windows numbers, which Qt's drop actions share:
// 0 none, 1 copy, 2 move, 4 link. User-interface thread only.

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

class QRect;
class QWidget;

enum : int { kDropEffectNone = 0, kDropEffectCopy = 1, kDropEffectMove = 2, kDropEffectLink = 4 };

// Implemented by the window that registers a drop target. Defaults: no drop.
class CUDropTargetSink
{
public:
    virtual ~CUDropTargetSink() = default;
    // keyState: the MK_ bits (1 left, 2 right, 4 Shift, 8 Ctrl, 16 middle, 32 Alt).
    virtual int OnDragEnter(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) { return 0; }
    virtual int OnDragOver(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) { return 0; }
    virtual void OnDragLeave(QWidget *window) {}
    virtual bool OnDrop(QWidget *window, const QMimeData *data, int dropEffect, const QPoint &point) { return false; }
};

// A window's drop target: a member of the window's owner, registered once.
class CUDropTarget : public QObject
{
    Q_OBJECT
public:
    CUDropTarget() = default;
    ~CUDropTarget() override;
    Q_DISABLE_COPY_MOVE(CUDropTarget)

    // Stores the sink and makes the window accept drops; false for a null window.
    bool Register(QWidget *window, CUDropTargetSink *sink);
    void Revoke();
    CUDropTargetSink *Sink() const { return m_sink; }
    QWidget *Window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;           // not owned; may die first
    CUDropTargetSink *m_sink = nullptr;   // not owned
};

// ---- dragging out ----

class CUDataSourceSink
{
public:
    virtual ~CUDataSourceSink() = default;
    // Renders one offered format; false: nothing to give.
    virtual bool RenderGlobalData(const QString &format, QByteArray *out) = 0;
};

// A data object whose offered formats are rendered late by its owner.
class CUDataSource : public QMimeData
{
    Q_OBJECT
public:
    explicit CUDataSource(CUDataSourceSink *sink) : m_sink(sink) {}
    // Offers a format rendered on request.
    void DelayRenderData(const QString &format) { m_delayed.append(format); }
    QStringList formats() const override;
    bool hasFormat(const QString &format) const override;

protected:
    QVariant retrieveData(const QString &format, QMetaType type) const override;

private:
    CUDataSourceSink *m_sink = nullptr; // not owned; must outlive the drag
    QStringList m_delayed;
};

// ---- media insertion (provided by the application) ----

// The arguments of the application's media insertion.
struct UtMediaInsertRequest
{
    QStringList files;
    int mode = 0;                     // the drop mode of the caller (the main frame passes 1)
    QWidget *window = nullptr;        // the window the drop came from
    void *context1 = nullptr;         // passed on unchanged (the record the media are for)
    void *context2 = nullptr;         // passed on unchanged
    std::vector<void *> *results = nullptr; // receives the new media records, may be null
    bool fromTemporary = false;       // the files come from a download or the clipboard
    QString suggestedName;            // title for a downloaded picture
};

// What the drop helpers ask of the application. Registered at start-up.
class CUMediaInsertSink
{
public:
    virtual ~CUMediaInsertSink() = default;
    // Dropped files (a shell file list): true when taken.
    virtual bool OnDropFiles(const UtMediaInsertRequest &request) = 0;
    // Number of media records created.
    virtual int InsertMediaFiles(const UtMediaInsertRequest &request) = 0;
};
// Not owned; null resets to the default, which inserts nothing.
void SetMediaInsertSink(CUMediaInsertSink *sink);
CUMediaInsertSink &GetMediaInsertSink();

// ---- free functions ----

bool HasDropText(const QMimeData *data);
// The Unicode text, else empty.
void GetDropText(const QMimeData *data, QString &out);
// Empties the list; false without a file list; else appends every local path.
bool GetDroppedFileList(const QMimeData *data, QStringList &out);
// A file list, a file name, an address, or text that is an http address or
// names a jpg, png or gif picture on one line.
bool CanDropFileOrUrl(const QMimeData *data);
// Performs a drop on a media-accepting window. A web address (also one of a
// URL list, as browsers drag pictures) is downloaded; one that gives no
// picture, or an address of another kind, is refused with a message.
bool ProcessDroppedData(const QMimeData *data, int mode, QWidget *window, void *context1,
                        void *context2, std::vector<void *> *results);
// Downloads a picture by its address into a temporary file (png, jpg or gif
// by the reply's content type). Fails silently on a connection error or an
// HTTP status of 400 or more; a reply that is no picture shows
// "Unrecognised image type" (and sets *reported when given).
bool DownloadImageUrl(const QString &address, QString &tempPathOut, int timeoutMs = 30000, bool *reported = nullptr);
// Draws a blue frame over the window (around the client area, or around the
// rectangle); EraseDropHighlight removes it.
void DrawDropHighlight(QWidget *window, const QRect *rect, int penWidth);
void EraseDropHighlight(QWidget *window);
