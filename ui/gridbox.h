#pragma once

// CGridBox: the general owner-drawn grid. A column header on top, one cell
// pane (CGridPane) below it, a vertical and a horizontal scroll bar and, on
// request, two small buttons at the header's right end. The grid keeps its
// columns (heading, alignment, width, the owner's value), one opaque owner
// pointer per row, a rectangular cell selection with an anchor and its
// layout options. It stores no cell contents: texts, images, colours and
// editing decisions are asked of one CGridBoxSink, which the owner (usually a
// class derived from the grid) implements.
//
// Vertical scrolling moves by rows, horizontal scrolling by whole columns.
// Scroll positions are kept in Windows terms (minimum, maximum, page,
// position) and mapped onto the Qt scroll bars. User-interface thread only.

#include "core/geometry.h"
#include "ui/columnheader.h"
#include "ui/sinklife.h"
#include "ui/ubutton.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class CGridBox;
class CGridPane;
class QPainter;
class QScrollBar;

// A rectangular range of cells; every field -1 while unset.
struct GridRange
{
    int firstRow = -1;
    int firstColumn = -1;
    int lastRow = -1;
    int lastColumn = -1;

    // A cell inside the range; asked with (-1, -1) it tells whether the range is unset.
    bool Contains(int row, int column) const;
    bool IsOrdered() const { return firstRow <= lastRow && firstColumn <= lastColumn; }
    // Swaps the ends so that first <= last in both directions.
    void Normalize();
    bool IsSet() const { return firstRow >= 0 && firstColumn >= 0; }
    friend bool operator==(const GridRange &, const GridRange &) = default;
};

// One column, owned by its grid.
struct CGridColumn
{
    int value = 0;      // the owner's identity of the column, handed to the sink
    QString heading;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    int width = 0;      // pixels, without the one-pixel separator
};

// Scroll codes of CGridBox::OnVScroll / OnHScroll (the Windows SB_ values).
enum GridScrollCode : int {
    kGridLineUp = 0, kGridLineDown = 1, kGridPageUp = 2, kGridPageDown = 3,
    kGridThumbPosition = 4, kGridThumbTrack = 5, kGridTop = 6, kGridBottom = 7, kGridEndScroll = 8,
};

// What a grid asks of its owner and tells it. Every operation has a default;
// a grid without a sink (or whose sink is gone) takes the defaults.
class CGridBoxSink
{
public:
    virtual ~CGridBoxSink() = default;

    virtual void OnColumnDeleting(CGridColumn *column) {}
    virtual void OnHeaderClick(CGridBox *grid, CGridColumn *column, int index) {}
    virtual void OnBeginColumnResize(CGridBox *grid) {}
    virtual void OnColumnResizing(CGridBox *grid, int column, int change) {}
    virtual void OnColumnResized(CGridBox *grid, int column) {}
    virtual void OnVScroll(CGridBox *grid) {}
    virtual void OnVScrollEnd(CGridBox *grid) {}
    virtual void OnHScroll(CGridBox *grid) {}
    virtual void OnHScrollEnd(CGridBox *grid) {}
    virtual void OnSelChanged(CGridBox *grid) {}
    // key: a virtual-key number (ui/virtualkey.h). True eats the key.
    virtual bool OnKeyDown(CGridBox *grid, int key) { return false; }
    // Pane client coordinates. True: handled, the pane does nothing more.
    virtual bool OnLButtonDown(CGridBox *grid, CGridPane *pane, int x, int y) { return false; }
    virtual void OnLButtonDblClk(CGridBox *grid) {}
    virtual void OnRButtonDown(CGridBox *grid, CGridPane *pane, int x, int y) {}
    virtual bool OnSetFocus(CGridBox *grid, QWidget *losing) { return false; }
    // Editing mode (option 0x2). QueryEndEdit true closes the open editor.
    virtual bool QueryEndEdit(CGridBox *grid, int row, int column, void *rowData, int columnValue,
                              const Rect &cell) { return false; }
    // Non-zero: an editor was opened on the cell.
    virtual int BeginEdit(CGridBox *grid, CGridPane *pane, int row, int column, void *rowData,
                          int columnValue, const Rect &cell) { return 0; }
    virtual void OnEditStarted(CGridBox *grid, CGridPane *pane) {}
    virtual int EndEdit(CGridBox *grid, int row, int column, bool save) { return 0; }
    virtual void OnEditClick(CGridBox *grid, int screenX, int screenY) {}
    // A cell's text; a null string means none. When painting, bitmap, image
    // index and image kind may be set (a bitmap holds two cells of imageWidth
    // side by side: the picture and its mask); otherwise they, the pane and
    // the painter are null.
    virtual QString GetCellText(CGridBox *grid, QPixmap *bitmap, int *imageIndex, int *imageKind,
                                int row, int column, void *rowData, int columnValue, CGridPane *pane,
                                QPainter *painter) { return QStringLiteral(""); }
    // Non-zero: the sink has set the cursor.
    virtual int OnSetCursor(CGridBox *grid, CGridPane *pane, QWidget *window, int hitTest,
                            int message) { return 0; }
    virtual void OnResized(CGridBox *grid, CGridPane *pane) {}
    virtual bool GetColour(CGridBox *grid, int kind, ColorRef *colour) { return false; }
    virtual bool GetTextColour(CGridBox *grid, int row, int column, ColorRef *colour) { return false; }
    // Option 0x800: true when the sink drew the text of a left-aligned cell.
    virtual bool DrawCellText(CGridBox *grid, CGridPane *pane, QPainter *painter, int row, int column,
                              const Rect &textRect, const QString &text) { return false; }
    virtual void DrawBelowRows(CGridBox *grid, CGridPane *pane, QPainter *painter, int y) {}
    virtual void OnAfterErase(CGridBox *grid, CGridPane *pane, QPainter *painter) {}
    // keyFlags: MK_ bits (1 left button, 4 Shift, 8 Ctrl). True: handled.
    virtual bool OnMouseMove(CGridBox *grid, CGridPane *pane, int keyFlags, int x, int y) { return false; }
    virtual void OnMouseLeave(CGridBox *grid, CGridPane *pane) {}
    // Option 0x40: index arrives as -1.
    virtual void GetStateImage(CGridBox *grid, int row, int column, int *index) { *index = -1; }
    // Spanning mode (0x200).
    virtual bool NextLineSegment(CGridBox *grid, int column, int *fromRow, int *toRow) { return false; }
    virtual int GetSpanEnd(CGridBox *grid, int column, int row) { return column; }
    virtual bool HasNoRowLine(CGridBox *grid, int row) { return false; }

    // Tells the grid when this sink is gone (ui/sinklife.h).
    const CSinkLife &Life() const { return m_life; }

private:
    CSinkLife m_life;
};

class CGridBox : public QWidget, public CColumnHeaderAdviseSink, public CUButtonSink
{
    Q_OBJECT
public:
    // Options of Create.
    enum : int {
        kAutoHideVertBar = 0x1, kEditMode = 0x2, kHeaderStyle1 = 0x4, kHeaderButtons = 0x8,
        kLeftBorderLine = 0x10, kHeaderStyle2 = 0x20, kStateImages = 0x40, kAutoVertBar = 0x80,
        kAutoHorzBar = 0x100, kSpanning = 0x200, kStretchLast = 0x400, kSinkDrawsText = 0x800,
        kAlwaysDrawBelow = 0x1000,
    };
    // Child ids (object names).
    enum : int {
        kIdPane = 101, kIdVertBar = 105, kIdHorzBar = 107, kIdHeader = 109, kIdButton1 = 3247,
        kIdButton2 = 3246,
    };
    // Colour kinds of GetColour.
    enum : int {
        kColourCell = 0, kColourOutside = 1, kColourGridLine = 2, kColourVertLine = 3, kColourText = 4,
        kColourSelFocused = 5, kColourSelUnfocused = 6, kColourSelFrame = 7,
    };
    static constexpr int kStateImageCount = 19;

    explicit CGridBox(QWidget *parent = nullptr);
    ~CGridBox() override;
    Q_DISABLE_COPY_MOVE(CGridBox)

    // False without a parent or when a part cannot be made.
    bool Create(const QRect &rect, QWidget *parent, int id, CGridBoxSink *sink, int imageWidth,
                int imageHeight, int options);
    void SetSink(CGridBoxSink *sink);
    CGridBoxSink *Sink() const { return m_sinkWatch.Alive() ? m_sink : nullptr; }
    int Options() const { return m_options; }

    // Columns.
    int InsertColumn(const QString &heading, int width, int alignment, int value, int index = -1);
    void DeleteColumn(int index, bool updateBars = true);
    bool SetColumn(int index, const QString &heading, int alignment, int value, bool clickable = true);
    bool SetColumnWidth(int index, int width);
    bool GetColumn(int index, QString *heading, int *value) const;
    int GetColumnWidth(int index) const;
    int GetColumnAlign(int index) const;
    CGridColumn *GetColumnRecord(int index) const;
    int GetColumnCount() const { return int(m_columns.size()); }
    int GetHeadingWidth(int index) const;
    int MeasureColumnText(int column);
    int MeasureText(const QString &text, bool withMargins) const;
    void MeasureLastColumn(int row);
    void DisableHeaderClicks();
    int GetHeaderHeight() const;
    static int GetNarrowColumnWidth() { return 26; }
    int GetTotalWidth() const;

    // Rows.
    int AddRow(void *rowData, int position = 1);
    int InsertRow(int index, void *rowData);
    bool DeleteRow(int index, bool updateBars = true);
    void DeleteAll(bool withColumns);
    void *GetRowData(int index) const;
    int FindRow(const void *rowData) const;
    int GetRowCount() const { return int(m_rows.size()); }
    // Replaces every row at once (a load or a new order): the selection goes
    // back to the first row, the view to the top.
    void SetRows(std::vector<void *> rows);
    const std::vector<void *> &Rows() const { return m_rows; }

    // Selection and caret.
    void SetCaret(int row, int column, bool extend = false, bool updateNow = true);
    Point GetCaret() const;
    Point GetAnchor() const { return Point(m_anchorColumn, m_anchorRow); }
    const GridRange &GetSelection() const { return m_selection; }
    void SelectAll();
    void MoveToFirstRow(bool extend);
    void MoveToLastRow(bool extend);
    void MoveToFirstColumn(bool extend);
    void MoveToLastColumn(bool extend);
    void ShowSelection(bool show);
    bool IsSelectionHidden() const { return m_selectionHidden; }
    void SetActivePane(CGridPane *pane, bool updateNow);
    CGridPane *ActivePane() const { return m_activePane; }
    CGridPane *Pane() const { return m_pane; }
    CColumnHeader *Header() const { return m_header; }
    QScrollBar *VertBar() const { return m_vertBar; }
    QScrollBar *HorzBar() const { return m_horzBar; }
    bool IsEditing() const { return m_editRow >= 0; }

    // Scrolling and layout.
    int GetTopRow(int which = 0) const;
    int GetBottomRow(int which = 0) const;
    int TopRow() const { return m_topRow; }
    int FirstColumn() const { return m_firstColumn; }
    void SetTopRow(int row);
    void EnsureRowVisible(int row);
    void ScrollToColumn(int column);
    void SetFirstColumn(int column, bool redraw);
    void UpdateScrollBars(bool horizontal, bool vertical);
    void Relayout();
    void NeedScrollBars(bool *vertical, bool *horizontal) const;
    int GetVisibleColumnCount() const;
    int GetFittingColumnsFromRight() const;
    int CalcWindowHeight(int rows = -1) const;
    // code: GridScrollCode; fromCode: position is taken from the argument, not the bar.
    void OnVScroll(int code, int position, bool fromCode);
    void OnHScroll(int code, int position, bool fromCode);
    bool IsBarJustHidden() const { return m_barJustHidden; }
    void ClearBarJustHidden() { m_barJustHidden = false; }

    // Geometry in screen coordinates; false when not visible.
    bool GetRowRect(int row, Rect *out) const;
    bool GetCellRect(int row, int column, Rect *out) const;
    bool GetCellImageRect(int row, int column, Rect *out) const;
    bool GetRowImageRect(int row, Rect *out) const;

    // Painting.
    void InvalidateCell(int row, int column, bool inflate, bool updateNow);
    void InvalidateColumn(int column, bool inflate, bool updateNow);
    void InvalidateRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool inflate,
                         bool updateNow);
    void InvalidateRowsFrom(int row, bool inflate, bool updateNow);
    void RedrawAll();
    void UpdatePanes(bool withHeader);
    void SetDeferredErase(bool on, bool alsoHeader = false);
    void DrawStateImage(QPainter *painter, int index, Point at, int width, int height) const;
    ColorRef GetColour(int kind);

    // Fonts and metrics.
    void SetFont(const QFont &font, bool owned = true);
    void SetPointFont(const LogFont &font);
    const QFont &Font() const { return m_font; }
    void SetRowHeight(int height, bool centreText);
    int RowHeight() const { return m_rowHeight; }
    int TextTop() const { return m_textTop; }
    int DefaultColumnWidth() const { return m_defaultColumnWidth; }
    int StateImageSize() const { return m_stateImageSize; }
    void SetupStateImages();
    // The state-image size (0-3: 13, 16, 20, 26 px) for a font's text height.
    static int StateImageSizeForHeight(int textHeight);

    // Tab-separated, quoted text of the selected cells on the clipboard.
    void CopyToClipboard();
    // The text CopyToClipboard puts on the clipboard (empty: nothing to copy).
    QString SelectionText();

    // Public settings a derived grid reads and sets.
    int extraRows = 0;
    QString emptyText;
    QList<QPixmap> cellImageLists[3];    // image kinds 1, 2, 3; empty = no list
    ColorRef gridLineColour;
    bool darkVerticalLines = false;
    ColorRef verticalLineColour;
    bool deferredEraseOnResize = false;
    int imageWidth = 0;
    int imageHeight = 0;
    int imageGap = 6;
    int lastColumnTextWidth = 0;
    int stateImageWidth = 0, stateImageHeight = 0, stateImageMargin = 0, stateImageSpare = 0,
        stateImageColumnWidth = 0;
    QList<int> markedRows;

    // CColumnHeaderAdviseSink.
    void BeginResize(CColumnHeader *header) override;
    void EndResize(CColumnHeader *header, int column) override;
    void Resizing(CColumnHeader *header, CColHdgArray &headings, int column, int x, int scroll,
                  int minimum, int phase) override;
    void Click(CColumnHeader *header, int column) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    friend class CGridPane;
    void ComputeMetrics();
    void SetVScrollInfo(int position, int page);
    void SetHScrollInfo(int position, int page);
    void FitPaneToScrollBars(int cx, int cy, int headerHeight, int barWidth, int barHeight);
    void PlaceChildren(int cx, int cy, bool vertShown, bool horzShown);
    void OnBarAction(QScrollBar *bar, int action);
    int WidthBefore(int column) const;
    void RepaintRangeDiff(const GridRange &before, const GridRange &after);
    void EndOpenEdit(bool save);

    int m_options = 0;
    std::vector<void *> m_rows;                       // not owned
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
    int m_anchorRow = -1;
    int m_anchorColumn = -1;
    GridRange m_selection;
    QFont m_font;
    int m_rowHeight = 16;
    int m_textHeight = 15;
    int m_textTop = 0;
    int m_defaultColumnWidth = 100;
    CColumnHeader *m_header = nullptr;     // child
    CGridPane *m_pane = nullptr;           // child
    CGridPane *m_activePane = nullptr;     // not owned
    QScrollBar *m_vertBar = nullptr;       // child
    QScrollBar *m_horzBar = nullptr;       // child; none with option 0x1
    CUButton *m_button1 = nullptr;         // child (option 0x8)
    CUButton *m_button2 = nullptr;         // child (option 0x8)
    int m_topRow = 0;
    int m_firstColumn = 0;
    bool m_selectionHidden = false;
    bool m_hiddenForResize = false;
    bool m_barJustHidden = false;
    bool m_inLayout = false;
    bool m_inBarUpdate = false;
    bool m_created = false;
    CGridPane *m_editPane = nullptr;       // not owned
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_stateImageSize = 0;
    QList<QPixmap> m_stateImages;
    // The two bars' scroll information: the last position, page and maximum.
    struct ScrollInfo
    {
        int maximum = 0;
        int page = 0;
        int position = 0;
    } m_vInfo, m_hInfo;
    static bool ApplyScrollInfo(QScrollBar *bar, ScrollInfo &info, int maximum, int position, int page,
                                bool idleEnabled);
    CGridBoxSink *m_sink = nullptr;        // not owned
    CSinkLife::CWatch m_sinkWatch;
};
