#pragma once

// CColumnHeader: the heading strip above multi-column lists (the column box,
// the tree grid, the grid box). It keeps the columns' right edges, draws the
// headings raised or flat, measures their texts, recognises clicks on
// clickable headings and drags of column edges, and reports both to one
// CColumnHeaderAdviseSink. While the mouse drags an edge the header only
// reports; its sink moves the edges. Programmatic width changes are made by
// the header itself.
//
// Right edges are cumulative from the left in header coordinates before
// scrolling; -1 on the last column means "up to the end of the header".
// User-interface thread only.

#include "core/geometry.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CColumnHeader;
class QCursor;

// One heading. A record built by a caller has no header; the header's own
// copies point back at it.
struct CColHdg
{
    int right = 0;          // right edge in pixels (cumulative); -1 allowed for the last
    int units = -1;         // right edge in quarter average-character widths; -1 none
    int alignment = 0;      // 0 left, 2-5 centred, anything else right
    QString text;
    int pressed = 0;
    bool dirty = false;
    CColumnHeader *header = nullptr; // not owned
    bool clickable = true;
    bool stretch = false;   // last column while stretch-last is on
    int textWidth = 40;     // measured width of the heading text
    // A stretching column's least width as its owner measured its texts;
    // 0 for its heading's width alone.
    int leastWidth = 0;
    void *owner = nullptr;  // caller's value, not owned
};

// The headings in display order; the array owns its records.
using CColHdgArray = std::vector<std::unique_ptr<CColHdg>>;

// What a header reports. Every operation defaults to doing nothing.
class CColumnHeaderAdviseSink
{
public:
    virtual ~CColumnHeaderAdviseSink() = default;
    virtual void BeginResize(CColumnHeader *header) {}
    virtual void EndResize(CColumnHeader *header, int column) {}
    // phase 0 start, 1 move, 2 end; the sink moves the edges.
    virtual void Resizing(CColumnHeader *header, CColHdgArray &headings, int column, int x,
                          int scroll, int minimum, int phase) {}
    virtual void Click(CColumnHeader *header, int column) {}
    virtual void RightClick(CColumnHeader *header, int column) {}
    virtual void ColumnRemoved(CColumnHeader *header, CColHdg *heading) {}
};

class CColumnHeader : public QWidget
{
    Q_OBJECT
public:
    // Look flags of Create.
    enum : int { kLookNoOuterLines = 1, kLookScheme = 2 };
    // Interaction states.
    enum : int { kIdle = 0, kHeld = 1, kDragging = 2 };

    explicit CColumnHeader(QWidget *parent = nullptr);
    ~CColumnHeader() override;
    Q_DISABLE_COPY_MOVE(CColumnHeader)

    // parent null fails. font null: the header's own 9-point Tahoma (or the
    // application font). resizeCursor null: no cursor change over edges.
    bool Create(const Rect &rect, QWidget *parent, int id, const QCursor *resizeCursor,
                const QFont *font, CColumnHeaderAdviseSink *sink, int lookFlags);

    // mode 0: right edges in pixels (stored through quarter characters, so they
    // come back rounded down); mode 1: right edges in quarter characters.
    bool SetColumns(const CColHdgArray *columns, int mode);
    bool InsertColumn(int index, const QString &text, int alignment, int width, void *owner = nullptr);
    void DeleteColumn(int index);
    void DeleteAllColumns();
    bool SetColumn(int index, const QString &text, int alignment, bool clickable);
    void SetAllClickable(bool clickable);
    void SetStretchLast(bool stretch);
    bool SetColumnWidth(int index, int width, bool notify);
    int GetColumnWidth(int index, bool measured) const;
    int GetTextWidth(int index) const;
    CColHdg *GetColumn(int index) const;
    int GetColumnCount() const { return int(m_headings.size()); }
    CColHdgArray &Headings() { return m_headings; }
    // Header coordinates (left = previous edge + 1, right = the edge, bottom = height - 1).
    Rect GetColumnRect(int index) const;
    Rect GetColumnScreenRect(int index) const;
    // The effective right edge (stretching column: scroll + client width + 5).
    int EffectiveRight(int index) const;
    int LeftEdge(int index) const { return index <= 0 ? 0 : EffectiveRight(index - 1); }
    // The least width that shows a column's heading (and, for a stretching
    // column, the texts its owner measured) whole.
    int LeastWidth(int index) const;

    bool SetFont(const QFont &font, bool repaint = true);
    // LOGFONT whose height holds tenths of a point.
    bool SetPointFont(const LogFont &font);
    void MeasureColumns();
    void RecalcMetrics(int height = -1);
    void ResetScroll();
    void SetScrollOffset(int offset) { m_scroll = offset; }
    int ScrollOffset() const { return m_scroll; }

    // Hit test in client coordinates: true with the column and whether the
    // point lies on its right edge (within three pixels).
    bool HitTest(int x, int y, int *column, bool *onEdge) const;

    int HeaderHeight() const { return m_height; }
    int AverageCharWidth() const { return m_avgChar; }
    int HalfCharWidth() const { return m_halfChar; }
    int WWidth() const { return m_wWidth; }
    int State() const { return m_state; }
    int ActiveColumn() const { return m_active; }
    bool UnitsMode() const { return m_unitsMode; }
    bool StretchLast() const { return m_stretchLast; }
    CColumnHeaderAdviseSink *Sink() const { return m_sink; }
    // Keyboard modifiers of the last button release (the sort direction of a click).
    Qt::KeyboardModifiers LastReleaseModifiers() const { return m_releaseMods; }
    // True while the sink hears of a width the user dragged (not one set in code).
    bool IsUserResizing() const { return m_userResizing; }

    // The conversions between pixel edges and quarter characters.
    static int PixelsToUnits(int pixels, int averageCharWidth);
    static int UnitsToPixels(int units, int averageCharWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void TrackPress(int column, int x, int y);
    void DestroyHeading(CColHdg *heading);
    void RecalcPixelEdges();
    void UpdateCursor(int x, int y);

    CColHdgArray m_headings;
    int m_state = kIdle;
    int m_active = -1;
    int m_height = 20;
    bool m_autoHeight = true;
    int m_textTop = 1;
    int m_avgChar = 7;
    int m_halfChar = 3;
    int m_wWidth = 30;
    std::unique_ptr<QCursor> m_resizeCursor;
    int m_scroll = 0;
    int m_clientWidth = 0;
    CColumnHeaderAdviseSink *m_sink = nullptr; // not owned
    bool m_unitsMode = false;
    bool m_stretchLast = false;
    bool m_noOuterLines = false;
    bool m_schemeLook = false;
    bool m_created = false;
    Qt::KeyboardModifiers m_releaseMods;
    bool m_userResizing = false;
};
