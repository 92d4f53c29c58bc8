#pragma once

// CMeViewer: the window that shows one media item at a time: a picture
// (zoomed, fitted or at actual size, scrollable, with its frames), or another
// file shown by its icon. Its owner implements CMeViewerSink and decides what
// clicks, new frames and menu commands mean.
//
// Frames are rectangles of the picture to which records are linked (a face in
// a group photograph). The viewer keeps only rectangles, in picture
// coordinates (pixels of the natural picture, as media links store them) and
// in content coordinates (the displayed picture plus the scroll positions);
// which record a frame belongs to is the owner's business. Display modes:
// 0 normal, 1 draw a new frame, 2 draw a new frame for a given record, 3 draw
// a replacement rectangle for the current frame, 4 select and edit the
// current frame.
//
// Holds one load reference on the media item it shows. Parent-owned widget;
// user-interface thread only.

#include "core/broadcasthint.h"
#include "core/geometry.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <functional>
#include <QImage>
#include <QList>

class CDataNode;
class CMediaObject;
class CMeViewer;
class QAction;
class QMenu;
class QTimer;

class CMeViewerSink
{
public:
    virtual ~CMeViewerSink() = default;
    virtual void OnMouseDown(CMeViewer *viewer) {}
    // A new frame was drawn in mode 1 or 2; true when the owner made it the
    // current frame and wants it adjusted (the viewer goes to mode 4).
    virtual bool OnNewFrame(CMeViewer *viewer, CMediaObject *media, const Rect &pictureRect, CDataNode *record)
    {
        return false;
    }
    virtual void OnFrameRectChanged(CMeViewer *viewer, const Rect &pictureRect) {}
    // The owner's frame at a picture point (-1 for none) and its rectangle.
    virtual int HitTestFrame(CMeViewer *viewer, Point picturePoint, Rect *pictureRect) { return -1; }
    virtual void OnFrameClicked(CMeViewer *viewer, int index, bool add) {}
    virtual CDataNode *GetCurrentFrameLink(CMeViewer *viewer) { return nullptr; }
    virtual void OnViewMediaRecord(CMeViewer *viewer) {}
    virtual bool OnDoubleClick(CMeViewer *viewer) { return false; }
    virtual void OnViewChanged(CMeViewer *viewer) {}
    virtual void OnDeleteKey(CMeViewer *viewer) {}
    // True when the owner showed its own menu.
    virtual bool OnContextMenu(CMeViewer *viewer, int flags, int x, int y) { return false; }
    virtual void OnFrameDisplayChanged(CMeViewer *viewer, int mode) {}
    // A record dropped on the viewer, with the menu's choice: a frame link
    // (the owner lets the user draw it) or a simple link. Result of the
    // owner's choosing (1 when it linked or started the frame). Default 0.
    virtual int OnDropRecord(CMeViewer *viewer, CMediaObject *media, CDataNode *record, bool frameLink) { return 0; }
    // A field (not a record) dropped on the viewer and confirmed. Default 0.
    virtual int OnDropItem(CMeViewer *viewer, CMediaObject *media, CDataNode *item) { return 0; }
};

// One listed frame.
struct CMeHotArea
{
    Rect picture;
    Rect content;
    bool marked = false;
};

class CMeViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum FrameMode : int { kModeNormal = 0, kModeNewFrame = 1, kModeRecordFrame = 2, kModeReplace = 3, kModeEdit = 4 };

    explicit CMeViewer(QWidget *parent = nullptr);
    ~CMeViewer() override;

    void SetSink(CMeViewerSink *sink) { m_sink = sink; }   // not owned

    // ---- owner-set properties ----
    int marginX = 0, marginY = 0;
    bool centre = false;
    bool showAllFrames = false;
    bool offerViewMediaRecord = true;
    QColor emptyBackground;

    // ---- the media shown and the view ----
    void SetMediaObject(CMediaObject *media);
    CMediaObject *GetMediaObject() const { return m_media; }
    void SetFitToWindow(bool on);
    void ToggleFitToWindow();
    void ToggleActualSize();
    void SetZoom(int percent);
    void Zoom(int steps);
    void ZoomIn() { Zoom(1); }
    void ZoomOut() { Zoom(-1); }
    int GetZoom() const { return m_zoom; }
    bool IsFitToWindow() const { return m_fit; }
    bool IsActualSize() const { return m_actualSize; }
    void SetPanMode(bool on);
    bool IsPanMode() const { return m_panMode; }
    void SetShowFramedAreaOnly(bool on);
    // Records dragged from the program's record lists may be dropped on the
    // viewer (default off; the Media Window turns it on).
    void SetAcceptRecordDrops(bool on);
    bool AcceptsRecordDrops() const { return m_acceptRecordDrops; }
    // What a drop of these nodes at the viewport point does: more than one
    // is refused with a message; a record of a kind that takes media links
    // gets the menu "Add Frame Link to"/"Add Simple Link to" its name; a
    // field that takes media links is asked about ("Add simple link?"); any
    // other node is refused with a message. The sink's result, 0 when
    // nothing was done.
    int DropNodes(const QList<CDataNode *> &nodes, QPoint at);
    void OnWheel(int delta, bool ctrl);
    void OnMediaUpdate(BroadcastHint hint, void *object);
    Size NaturalSize() const { return m_natural; }
    Size DisplayedSize() const { return m_displayed; }
    Point Origin() const { return m_origin; }
    void ComputeView(bool redraw);

    // ---- coordinates ----
    Rect PictureToContent(const Rect &r) const;
    Rect ContentToPicture(const Rect &r) const;
    Point ContentToPicture(Point p) const;
    Point ClientToContent(Point p) const;

    // ---- frames ----
    void SetFrameDisplay(int mode, CDataNode *record = nullptr);
    int GetFrameDisplay() const { return m_mode; }
    CDataNode *GetFrameDisplayRecord() const { return m_modeRecord; }
    void SetCurrentFrame(const Rect *pictureRect, bool animate = false, bool noUpdate = false);
    Rect GetCurrentFrame() const { return m_current.picture; }
    Rect GetCurrentFrameContent() const { return m_current.content; }
    void BeginFrameMarking();
    void MarkFrame(const Rect &pictureRect);
    void EndFrameMarking();
    void ClearHotAreas(bool invalidate, bool noUpdate);
    const QList<CMeHotArea> &HotAreas() const { return m_hotAreas; }
    Rect HoverRect() const { return m_hover; }
    // Handle side in pixels (6 at 96 dpi).
    int HandleSize() const;
    // The handle under a content point: 0 top middle clockwise to 7 top left;
    // -1 none.
    int HitTestHandles(Point content) const;
    void ScrollFrameIntoView(const Rect &content, bool animate);
    bool IsAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum Track : int { kTrackNone, kTrackBand, kTrackResize, kTrackMove, kTrackPan };
    void UpdateScrollBars(bool reset, bool clamp);
    Size FullClientSize() const;
    QPoint ScrollPos() const;
    void GetCentrePercent(int *px, int *py) const;
    void ScrollToCentrePercent(int px, int py);
    void ClearHover();
    void InvalidateFrame(const Rect &content, bool withHandles);
    void FinishBand(bool cancelled);
    void FinishFrameEdit();
    void UpdateCursor(Point content);
    void ShowContextMenu(QPoint at);
    void StopAnimation();
    void AnimationTick();
    void DrawFrames(QPainter &painter, const QPoint &scroll);

    CMeViewerSink *m_sink = nullptr;   // not owned
    CMediaObject *m_media = nullptr;   // not owned; one load reference held
    Size m_natural;
    Size m_displayed;
    Point m_origin;
    QImage m_display;                  // the picture at the displayed size
    int m_zoom = 100;
    bool m_fit = true;
    bool m_actualSize = false;
    bool m_panMode = false;
    bool m_framedOnly = false;
    bool m_leftDownHere = false;
    int m_mode = kModeNormal;
    CDataNode *m_modeRecord = nullptr;   // not owned
    CMeHotArea m_current;
    QList<CMeHotArea> m_hotAreas;
    Rect m_hover;
    Track m_track = kTrackNone;
    Point m_trackStart;                  // content coordinates
    Rect m_trackRect;                    // content coordinates
    Rect m_trackOriginal;
    int m_trackHandle = -1;
    bool m_trackMoved = false;
    QPoint m_panLast;
    QTimer *m_animation = nullptr;       // child
    QElapsedTimer m_animationClock;
    QPoint m_animationFrom, m_animationTo;
    bool m_animationStepping = false;    // an animation step is scrolling
    bool m_updatingBars = false;
    bool m_acceptRecordDrops = false;
    bool m_dropOffered = false;
};
