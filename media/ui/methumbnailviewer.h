#pragma once

// CMeThumbnailViewer: the scrolling grid of picture thumbnails with captions
// that every media list shows. The viewer owns no data: its owner implements
// CMeThumbnailViewerSink and hands over, on demand, the number of items and
// the items of the visible rows. Pictures come from the background thumbnail
// loader; the viewer listens to it while any visible picture is awaited and
// repaints the cells as pictures arrive. Selection is kept by the viewer
// (single selection) or by the owner (multi-select mode).
//
// The same grid can show plain picture files: items that carry a file path
// instead of a media object, drawn from
// the file when painted, in square cells (SetSquareCells) captioned with the
// file's title.
//
// Only the cells of visible rows are fetched, referenced and drawn. The item
// arrays and the loader's entries are shared with the loader's worker: the
// viewer takes the loader lock around fetching, painting and releasing.
//
// Parent-owned widget; user-interface thread only.

#include "core/geometry.h"
#include "media/thumbloader.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <vector>

class CDataNode;
class CMediaObject;
class CMeThumbnailViewer;

// One cell that can be visible at once.
struct CMeThumbItem
{
    CThumbEntry *entry = nullptr;    // a loader reference, dropped when the item is cleared
    CMediaObject *media = nullptr;   // not owned; null for an empty cell
    CDataNode *link = nullptr;       // frames mode: the link or annotation
    Rect frame;                      // the part of the picture shown (empty: whole)
    QString file;                    // a picture file shown by itself (media is null)
    bool pending = false;            // the picture is still awaited

    // Sets the item for a media object and a frame: pictures get their
    // loader entry (one more reference); pending when not made yet.
    void Set(CMediaObject *mediaObject, const Rect &frameRect, CDataNode *linkNode, bool *needLoad);
    // Sets the item for a picture file without a media object.
    void SetFile(const QString &path);
    // Drops the entry reference and empties the item.
    void Clear();
};

class CMeThumbnailViewerSink
{
public:
    virtual ~CMeThumbnailViewerSink() = default;
    virtual int GetItemCount(CMeThumbnailViewer *viewer) = 0;
    // Fills every element with the items from first on (elements past the
    // last item cleared); needLoad set when a picture is awaited. Returns the
    // number of elements processed.
    virtual int GetItems(CMeThumbnailViewer *viewer, std::vector<CMeThumbItem> &items, int first, bool *needLoad) = 0;
    virtual void OnCurrentChanged(CMeThumbnailViewer *viewer, int index) = 0;
    virtual void OnItemActivated(CMeThumbnailViewer *viewer) = 0;
    virtual void OnMouseDown(CMeThumbnailViewer *viewer) = 0;
    // False when the key was handled (the viewer then ignores it).
    virtual bool OnKeyDown(CMeThumbnailViewer *viewer, int key, int repeat, int flags) { return true; }
    virtual void OnContextMenu(CMeThumbnailViewer *viewer, int flags, int x, int y) {}
    virtual void OnViewerFocus(CMeThumbnailViewer *viewer, QWidget *previous) {}
    virtual void SetItemSelected(CMeThumbnailViewer *viewer, int index, bool select, bool exclusive) {}
    virtual void SelectRange(CMeThumbnailViewer *viewer, int from, int to, bool replace) {}
    virtual bool IsItemSelected(CMeThumbnailViewer *viewer, int index) { return false; }
    virtual int GetCurrentItem(CMeThumbnailViewer *viewer, bool evenIfUnselected, bool *several)
    {
        if (several)
            *several = false;
        return -1;
    }
    virtual void OnBeforeRefresh(CMeThumbnailViewer *viewer) {}
};

class CMeThumbnailViewer : public QAbstractScrollArea, public CThumbCacheSink
{
    Q_OBJECT
public:
    explicit CMeThumbnailViewer(QWidget *parent = nullptr);
    ~CMeThumbnailViewer() override;

    void SetSink(CMeThumbnailViewerSink *sink) { m_sink = sink; }   // not owned
    CMeThumbnailViewerSink *Sink() const { return m_sink; }

    // ---- owner-set properties ----
    CDataNode *captionRecord = nullptr;   // not owned: dated captions for this record
    bool framesMode = false;              // items are linked frames: cell frames, dated captions
    QString emptyText1, emptyText2;
    bool centreEmptyText = false;
    bool multiSelect = false;
    bool selectionBehind = true;

    // Steps 10, 20, 30, 40 give boxes of 75 x 55 up to 150 x 110; with square
    // cells 35, 50, 80 and 110 pixels a side.
    void SetThumbSize(int step, bool relayout);
    void SetSquareCells(bool square);
    bool SquareCells() const { return m_squareCells; }
    int ThumbStep() const { return m_step; }
    Size BoxSize() const { return Size(m_boxWidth, m_boxHeight); }
    void Refresh(bool reset);
    int GetCurSel() const;
    void SetCurSel(int index, bool notify);
    void SelectItem(int index, bool redrawAll);
    void EnsureVisible(int index, bool noScrollDown);
    void RecheckThumbnails();
    void ReleaseItems();

    // ---- geometry (tests and owners) ----
    int ItemCount() const { return m_count; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int RowHeight() const;
    int LeftMargin() const { return m_leftMargin; }
    int HorizontalGap() const { return m_hGap; }
    int ScrollPosition() const { return m_scroll; }
    int FirstVisible() const { return m_firstVisible; }
    // The index at a viewport point; -1 for none.
    int HitTest(int x, int y) const;
    // The cell of an item in viewport coordinates.
    Rect CellRect(int index) const;
    const std::vector<CMeThumbItem> &Items() const { return m_items; }
    bool IsListening() const { return m_registered; }

    // CThumbCacheSink
    void ThumbnailsReady() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void Layout(bool resetScroll);
    void SizeItemArrays();
    void UpdateScrollBar(bool reset);
    void UpdateFirstVisible();
    void FetchItems();
    void Listen(bool on);
    void ScrollTo(int position);
    void PageScroll(bool down);
    int Page() const;
    int MaxPosition() const;
    void InvalidateItem(int index);
    void DrawContents(QPainter &painter, const QRect &clip);
    void DrawItem(QPainter &painter, const CMeThumbItem &item, int index, const Rect &cell);
    void DrawFileItem(QPainter &painter, const QString &path, const Rect &cell);

public:
    // The caption under an item: its title, or in frames mode with a caption
    // record the dated caption with the link's note.
    QString CaptionText(const CMeThumbItem &item) const;
    // A caption, word-wrapped and centred into the rectangle in the painter's
    // font and pen colour; the lines that fit are drawn (and, when asked,
    // kept as their pieces' texts).
    static void DrawCaption(QPainter &painter, const Rect &rect, const QString &text,
                            std::vector<QStringList> *lines = nullptr);

private:
    void ApplyStep();
    bool IsSelected(int index) const;
    int ReferenceIndex() const;

    CMeThumbnailViewerSink *m_sink = nullptr;   // not owned
    int m_count = 0;
    int m_current = -1;
    int m_columns = 1;
    int m_rows = 0;
    int m_step = 40;
    bool m_squareCells = false;
    int m_boxWidth = 150;
    int m_boxHeight = 110;
    int m_captionHeight = 30;
    int m_leftMargin = 10;
    int m_hGap = 13;
    int m_scroll = 0;
    int m_firstVisible = -1;
    std::vector<CMeThumbItem> m_items;
    std::vector<CMeThumbItem> m_spare;
    bool m_registered = false;
    bool m_hasFocus = false;
    bool m_lastRedrawAll = false;
    bool m_updatingScroll = false;
    int m_wheelRemainder = 0;
    QFont m_captionFont;
};
