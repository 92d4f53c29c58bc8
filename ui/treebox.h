#pragma once

// CTreeBox: the program's owner-drawn outline list. It holds its rows itself
// (a forest of CTreeBoxItem records it owns), lays them out, paints them on
// its viewport, hit-tests, selects, sorts and scrolls, and reports to one
// CTreeBoxAdviseSink. Three modes, fixed by Create: 1 tree, 2 tree with
// columns (rows painted by the sink), 3 flat list whose row texts are split
// into the columns of an attached CColumnHeader at TAB characters.
//
// Tree modes draw dotted connecting lines and expand buttons; a box may carry
// a check-box column of built-in state images (data/ui/treebox-states.svg)
// and up to three owner image lists addressed by a row's image value.
//
// Display order is pre-order over the forest, descending only into expanded
// rows and skipping hidden top-level rows. The box caches the shown rows in
// display order (rebuilt when what is shown changes), so a display index maps
// to its row in constant time. User-interface thread only.

#include "core/geometry.h"
#include "ui/sinklife.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>

#include <mutex>
#include <vector>

class CColumnHeader;
class CTreeBox;
class QPainter;

// One row, owned by its box.
struct CTreeBoxItem
{
    qint16 level = 0;
    int displayIndex = -1;      // valid while the row is shown
    int expandState = 0;        // 0 none, 1 expanded, 2 collapsed
    QString text;               // cells separated by TAB in the column modes
    quintptr data = 0;          // owner's value; freed with free() under style 0x4
    quint32 key = 0;            // owner's second value
    CTreeBoxItem *parent = nullptr;
    CTreeBoxItem *firstChild = nullptr;
    CTreeBoxItem *nextSibling = nullptr;
    quint32 image = 0;
    quint32 selectedImage = 0;
    quint8 paintMark = 0;
    quint8 selected = 0;
    quint8 hidden = 0;          // top-level rows only
    quint16 checkValue = 0;
    quint32 lassoBits = 0;
};

// The twelve colours of a box (see CTreeBox::GetColors); -1 = default.
struct CTreeBoxColors
{
    ColorRef c[12];
};

// What a box tells its owner and asks of it. Every operation has a default;
// a box without a sink skips the calls. "Continue" results: true lets the box
// go on with its own handling.
class CTreeBoxAdviseSink
{
public:
    virtual ~CTreeBoxAdviseSink() = default;
    virtual bool OnLButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) { return true; }
    virtual bool OnLButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) { return true; }
    virtual bool OnRButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) { return true; }
    virtual bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) { return true; }
    virtual void OnMouseMove(CTreeBox *box, int keyFlags, int x, int y) {}
    // true: the box leaves the cursor alone; false: the owner has set it.
    virtual bool OnSetCursor(QWidget *window, int hitTest, int message) { return true; }
    virtual bool OnItemExpanding(CTreeBox *box, CTreeBoxItem *row, bool expand) { return true; }
    virtual void OnItemExpanded(CTreeBox *box, CTreeBoxItem *row, bool expand) {}
    virtual void OnItemDeleting(CTreeBox *box, CTreeBoxItem *row) {}
    virtual bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) { return true; }
    virtual bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) { return true; }
    // false: the box computes the selection rectangle itself.
    virtual bool GetSelectionRect(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int textLeft,
                                  int textTop, Rect *out) { return false; }
    virtual void OnSelChanging(CTreeBox *box) {}
    virtual void OnSelChanged(CTreeBox *box) {}
    // true: the sink scrolled the view itself.
    virtual bool OnVScroll(CTreeBox *box, int top, int rows, const Rect &client, bool final) { return false; }
    virtual bool OnHScroll(CTreeBox *box, int position, int delta, const Rect &client, bool final) { return false; }
    virtual bool OnMouseWheel(CTreeBox *box, int keyFlags, int delta, int x, int y) { return true; }
    virtual int CompareItems(CTreeBox *box, quintptr data1, quint32 key1, quintptr data2, quint32 key2) { return 0; }
    virtual int CompareRows(CTreeBox *box, CTreeBoxItem *row1, CTreeBoxItem *row2) { return 0; }
    virtual void OnTextPressed(CTreeBox *box) {}
    // Only with style 0x40: the text of a cell (column -1: the whole row).
    // With a painter and a size the sink also measures the text.
    virtual QString GetItemText(CTreeBox *box, CTreeBoxItem *row, QString &out, quintptr data,
                                int column, int second, QPainter *painter, Size *size) { return QString(); }
    // Only with style 0x80: the sink draws a cell's text and reports its right edge.
    virtual void DrawItemText(CTreeBox *box, CTreeBoxItem *row, int column, bool selected,
                              QPainter *painter, int x, int y, const Rect *cell, const QString &text,
                              int *rightOut) {}
    virtual void DrawItemImage(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int x, int y) {}
    // Mode 2 only: draws one whole row; false stops the drawing of further rows.
    virtual bool DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous,
                         int lastIndex, const CTreeBoxColors &colours, const Rect &clip,
                         int firstColumnRight, int *rightOut, bool hasFocus) { return true; }
    virtual void OnSetFocus(CTreeBox *box) {}
    virtual void OnKillFocus(CTreeBox *box) {}
    virtual bool WantSelectionBox(CTreeBox *box, CTreeBoxItem *row) { return true; }
    virtual void OnEraseBackground(CTreeBox *box, QPainter *painter) {}

    // Tells the controls reporting here when this sink is gone (ui/sinklife.h).
    const CSinkLife &Life() const { return m_life; }

private:
    CSinkLife m_life;
};

class CTreeBox : public QAbstractScrollArea
{
    Q_OBJECT
public:
    // Style flags of Create.
    enum : quint32 {
        kStyleTree = 0x1,
        kStyleDiscardOnCollapse = 0x2,
        kStyleFreeData = 0x4,
        kStyleFullRowSelect = 0x8,
        kStyleMultiSelect = 0x10,
        kStyleSinkText = 0x40,
        kStyleSinkDrawsText = 0x80,
        kStyleTreeColumns = 0x100,
        kStyleCaptureOnClick = 0x200,
        kStyleExpandChildless = 0x400,
        kStyleTopLevelOnly = 0x800,
        kStyleTextSortOnly = 0x1000,
        kStyleSiblingsOnly = 0x4000,
        kStyleQuickSort = 0x8000,
        kStyleSelectionColumn = 0x10000,
        kStyleNoRootLines = 0x20000,
        kStyleSinkImages = 0x40000,
        kStyleLeftBorder = 0x80000,
        kStyleNoHScroll = 0x100000,
        kStyleCheckBoxes = 0x400000,
        kStyleBuiltInImages = 0x800000,
    };
    // Built-in state images (check values).
    enum : int { kBuiltInImageCount = 19 };
    // Hit parts.
    enum : int { kPartButton = 0, kPartCheck = 1, kPartImage = 2, kPartGap = 3, kPartText = 4,
                 kPartElsewhere = 5, kPartFirstColumn = 6, kPartRightColumns = 7 };
    // State bits.
    enum : int { kStateExpanding = 1, kStateResizing = 2, kStateSelLocked = 4 };
    // Key flags passed to the sink (the Windows MK_ values).
    enum : int { kKeyShift = 0x4, kKeyControl = 0x8 };

    explicit CTreeBox(QWidget *parent = nullptr);
    ~CTreeBox() override;
    Q_DISABLE_COPY_MOVE(CTreeBox)

    // parent null fails. header is kept in modes 2 and 3 only (not owned).
    bool Create(quint32 styleFlags, const Rect &rect, QWidget *parent, int id,
                CTreeBoxAdviseSink *sink, int imageWidth, int imageHeight,
                CColumnHeader *header = nullptr, bool tabStop = true);

    int Mode() const { return m_mode; }
    quint32 StyleFlags() const { return m_style; }
    CColumnHeader *Header() const { return m_header; }
    // Null once the sink is destroyed (its owner is being taken apart).
    CTreeBoxAdviseSink *Sink() const { return m_sinkWatch.Alive() ? m_sink : nullptr; }

    // ---- settings ----
    // 19 spacing overrides (-1 keeps the computed value).
    void SetSpacing(const int values[19]);
    void GetSpacing(int values[19]) const;
    void ResetSpacing();
    bool SetFont(const QFont &font, bool repaint = true);
    bool SetPointFont(const LogFont &font);
    void SetColors(const CTreeBoxColors &colours, bool repaint);
    virtual void GetColors(CTreeBoxColors *out) const;
    void SetDisabledLook(bool on);
    // column 1 or more: the selection highlight holds that 1-based column.
    void SetSelectionColumn(int column, bool spansText, bool shade);
    void ShowInactiveSelectionAsActive();
    void HideInactiveSelection();
    void LockSelChange(bool release);
    int SelLockCount() const { return m_selLock; }
    int StateBits() const { return m_stateBits; }
    void SetStateBit(int bit, bool on);

    // ---- rows ----
    // position 0 first, 1 last, anything else sorted.
    CTreeBoxItem *InsertItem(CTreeBoxItem *parent, int position, int expandState, bool show,
                             const QString &text, quint32 image = 0, quint32 selectedImage = 0,
                             quintptr data = 0, quint32 key = 0, bool noRedraw = false);
    CTreeBoxItem *InsertItemAfter(CTreeBoxItem *parent, CTreeBoxItem *after, int expandState, bool show,
                                  const QString &text, quint32 image = 0, quint32 selectedImage = 0,
                                  quintptr data = 0, quint32 key = 0, bool noRedraw = false);
    bool SetItem(CTreeBoxItem *row, const QString *text, bool setState, int expandState, bool setData,
                 quintptr data, bool setKey, quint32 key, bool setImages, quint32 image,
                 quint32 selectedImage);
    void DeleteItem(CTreeBoxItem *row, bool clearParentState = true, bool childrenOnly = false);
    void DeleteAllItems(bool resetHorizontal = true);
    bool MoveItem(CTreeBoxItem *row, CTreeBoxItem *newParent, CTreeBoxItem *after, bool show = false,
                  bool clearOldParentState = false);
    void ExpandItem(CTreeBoxItem *row, bool expand, int levels = 1);
    void ShowItem(CTreeBoxItem *row);
    void SetItemCheck(CTreeBoxItem *row, int checkValue);
    CTreeBoxItem *CopySubtree(const CTreeBoxItem *source, CTreeBoxItem *parent, CTreeBoxItem *after);
    // Mode 3 without hidden rows: moves count rows from display index from to
    // before index to (0 first, -1 last).
    void MoveRowBlock(int from, int count, int to);
    void SetItemHidden(CTreeBoxItem *row, bool hidden);
    // After SetItemHidden: the caret and anchor leave hidden rows and the
    // box shows the rows anew.
    void ApplyHiddenRows();
    // Whether a top-level row is hidden (the box counts them as they are
    // hidden, shown, moved and deleted).
    bool HasHiddenRows() const { return m_hiddenCount > 0; }
    void Refresh();

    unsigned RowCount() const { return m_count; }
    int ShownRowCount() const { return int(Shown().size()); }
    CTreeBoxItem *HeadItem() const { return m_head; }
    // Every top-level row in order, hidden ones too: an array the box keeps
    // beside the links (made again by a walk after the top-level rows were
    // added, moved or deleted other than at the end). A list of a million
    // rows, put in order by a sort, lies all over memory: a walk over the
    // links waits for memory at each row; the array does not. Valid until
    // the rows change.
    const std::vector<CTreeBoxItem *> &TopRows() const;
    // The shown top-level rows in display order (hidden ones left out), taken
    // from the display-order array in the same way.
    std::vector<CTreeBoxItem *> ShownTopLevelRows() const;
    CTreeBoxItem *FirstShownItem() const { return Shown().empty() ? nullptr : Shown().front(); }
    CTreeBoxItem *GetItemAtRow(int index) const;
    CTreeBoxItem *GetTopRow() const { return GetItemAtRow(m_vpos); }
    int TopIndex() const { return m_vpos; }
    CTreeBoxItem *Caret() const { return m_caret; }
    CTreeBoxItem *Anchor() const { return m_anchor; }
    CTreeBoxItem *GetTopLevelItemAt(int n) const;
    CTreeBoxItem *GetLastTopLevelItem() const;
    CTreeBoxItem *GetNextAfterSubtree(CTreeBoxItem *row) const;
    int GetCaretTopLevelIndex() const;
    bool IsItemShown(const CTreeBoxItem *row) const;
    CTreeBoxItem *FindItemByData(quintptr data, bool all = true) const;
    CTreeBoxItem *FindItemByDataAndKey(quintptr data, quint32 key) const;
    CTreeBoxItem *FindChildByData(CTreeBoxItem *row, quintptr data) const;
    CTreeBoxItem *FindChildByText(CTreeBoxItem *row, const QString &text) const;
    CTreeBoxItem *FindTopLevelByText(const QString &text) const;
    // how 0 full pre-order, 1 previous sibling (shown top level), 2 previous in
    // display order, 3 previous sibling including hidden rows.
    CTreeBoxItem *GetPrevItem(CTreeBoxItem *row, int how) const;
    CTreeBoxItem *GetTopLevelAncestor(CTreeBoxItem *row) const;
    CTreeBoxItem *GetLastShownRow(CTreeBoxItem *row = nullptr) const;
    CTreeBoxItem *GetLastShownDescendant(CTreeBoxItem *row) const;
    CTreeBoxItem *GetLastChild(CTreeBoxItem *row) const;
    CTreeBoxItem *GetLastDescendant(CTreeBoxItem *row) const;
    int GetTopLevelIndex(const CTreeBoxItem *row) const;
    int CountShownTopLevel() const;
    int CountShownRows() const { return ShownRowCount(); }
    bool IsTopLevelAncestorHidden(const CTreeBoxItem *row) const;
    bool AreSelectedSiblings() const;

    // Cell text: column -1 or mode 1 gives the whole row text.
    QString GetItemText(CTreeBoxItem *row, int column) const;
    static QString ColumnOfText(const QString &text, int column);

    // ---- selection ----
    int SelectItem(CTreeBoxItem *row, bool select, bool clearOthers);
    void SetItemSelected(CTreeBoxItem *row, bool select, bool clearOthers);
    void SetCaretItem(CTreeBoxItem *row, bool select);
    void ExtendSelectionTo(CTreeBoxItem *row, bool clearOutside);
    bool DeselectAll(CTreeBoxItem *keep, bool resetAnchor, bool notify);
    CTreeBoxItem *GetNextSelectedItem(CTreeBoxItem *after = nullptr) const;
    bool IsMultiSelect() const { return m_multi; }

    // ---- sorting ----
    void SortItems();
    void SortByColumn(CTreeBoxItem *parent, int column, bool descending);
    // Replaces the order of the top-level list (every top-level row, hidden
    // ones included, exactly once); the view returns to the top.
    void SetTopLevelOrder(std::vector<CTreeBoxItem *> &rows) { ApplySortedTopLevel(rows); }
    bool sortTopRowsByRowComparison = false; // public setting

    // ---- moving the selection (treeboxmove.cpp) ----
    // Single selection: the selected caret row one place among its siblings.
    // Multiple selection under a restriction (top-level or siblings only) with
    // a top-level first selected row: the selected top-level rows as one
    // block. Nothing otherwise; no selection notification.
    void MoveSelectionDown();
    void MoveSelectionUp();
    bool CanMoveSelectionDown() const;
    bool CanMoveSelectionUp() const;

    // ---- scrolling and geometry ----
    bool EnsureVisible(CTreeBoxItem *row, int rows = 1, bool backwards = false);
    void EnsureFirstVisible();
    void EnsureLastVisible();
    // Scrolls so that the row stands offset rows below the top.
    void ScrollItemToOffset(CTreeBoxItem *row, int offset);
    // Repaints the selection boxes of the selected rows in view (and the caret's).
    void RedrawSelection();
    // data -> row of every shown top-level row.
    void BuildDataMap(QHash<quintptr, CTreeBoxItem *> &map) const;
    void SetTopRow(int index);
    void PageUpDown(bool down);
    void UpdateScrollBars();
    void RecalcTextWidth();
    int RowHeight() const { return m_H; }
    int LeftMargin() const { return m_M; }
    int ImageWidth() const { return m_imageW; }
    int RowsInView() const;
    int LastRowIndexInView() const;
    int HorizontalPosition() const;
    CTreeBoxItem *HitTest(int x, int y, int *part) const;
    // Rectangle kinds: 0 image and text, 1 text, 2 as 0 one pixel wider,
    // 3 selection box, 4 and 5 (mode 2) first column and the columns right of it.
    bool GetItemRect(CTreeBoxItem *row, Rect *out, int kind, bool client = true) const;
    Rect GetSelectionRect(CTreeBoxItem *row) const { return SelectionRect(row); }
    void InvalidateItemPart(CTreeBoxItem *row, int part);
    // Positions of a row in content coordinates (see the drawing notes).
    int ButtonX(const CTreeBoxItem *row) const;
    int ImageCentreX(const CTreeBoxItem *row) const;
    int RowTop(const CTreeBoxItem *row) const;
    // Built-in image 0..18 at the built-in size; false for a larger index or
    // a box without built-in images.
    bool DrawImage(QPainter *painter, int index, int x, int y) const;
    // Main image and overlay of an image value from the image lists.
    void DrawRowImage(QPainter *painter, quint32 value, int x, int y) const;
    // The dotted connecting lines and the expand button of a row in a tree
    // mode (the row painters of mode 2 call it too).
    void DrawTreeLines(QPainter *painter, CTreeBoxItem *row, const CTreeBoxColors &colours) const;
    // The built-in images' size code (0-3) and their side in pixels.
    int BuiltInSize() const { return m_builtInSize; }
    int BuiltInPixels() const { return m_builtInPx; }
    int CheckColumnWidth() const { return m_K; }
    int IndentStep() const { return m_I; }
    int ButtonHalfWidth() const { return m_Bw; }
    int TextOffset() const { return m_O; }
    int TextGap() const { return m_G; }
    // Content x of the text start of a row.
    int TextStart(const CTreeBoxItem *row) const;
    void RedrawItem(CTreeBoxItem *row);
    bool HasFocus() const { return m_hasFocus; }

    QString emptyText;              // public: drawn when no row is shown
    bool centreEmptyText = false;
    bool altCancelsCtrl = false;
    bool alwaysReserveImageSpace = true;
    // Images 1-100, 101-200 and 201-300 of row image values (not owned).
    const QList<QPixmap> *imageLists[3] = {nullptr, nullptr, nullptr};

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void CalcMetrics();
    void ClickSelect(CTreeBoxItem *row, Qt::KeyboardModifiers mods);
    void LoadBuiltInImages();
    static bool CheckClickable(int value);
    void Renumber() const;
    const std::vector<CTreeBoxItem *> &Shown() const;
    void MarkShown() { m_shownDirty = true; m_needsLayout = true; }
    void DropHiddenFromShown() const;
    void NoteSelected(quint8 selected) { m_maybeSelected = m_maybeSelected || selected; }
    void FreeRow(CTreeBoxItem *row);
    void RemoveSubtree(CTreeBoxItem *row);
    void Unlink(CTreeBoxItem *row);
    CTreeBoxItem *PrevSibling(CTreeBoxItem *row) const;
    CTreeBoxItem *NextShownTopLevel(CTreeBoxItem *row) const;
    void ExpandOne(CTreeBoxItem *row, bool expand, int levels);
    void DeselectSubtree(CTreeBoxItem *row);
    int KeyFlags(Qt::KeyboardModifiers mods) const;
    bool ColumnTextGreater(CTreeBoxItem *a, CTreeBoxItem *b, int column) const;
    void ApplySortedTopLevel(std::vector<CTreeBoxItem *> &rows);
    void DrawRowMode13(QPainter &p, CTreeBoxItem *row, const CTreeBoxColors &c, int y);
    int Column0TextEnd(const CTreeBoxItem *row) const;
    Rect SelectionRect(CTreeBoxItem *row) const;
    int ItemMeasure(const QString &text) const;
    void NotifyScroll(bool vertical, int newPos, int delta, bool final);
    void MoveCaretRow(bool down);
    void MoveSelectedBlock(bool down);
    // The rubber band of a multiple selection: a drag that starts on no row
    // selects the rows it touches (with Ctrl it toggles them); Esc ends it
    // with nothing selected.
    void StartLasso(const QPoint &start, bool ctrl, bool clear);
    void UpdateLasso(bool firstTime);
    void EndLasso(bool cancelled);
    bool LassoTouches(CTreeBoxItem *row, int left, int right) const;
    struct LassoState
    {
        bool active = false;
        bool clear = false;
        bool changed = false;
        QPoint start;
        QPoint end;
        int first = 0;            // display indexes of the rows last in the band
        int last = -1;
        std::vector<char> saved;  // each shown row's selected flag as the band started
    } m_lasso;

    int m_mode = 0;
    quint32 m_style = 0;
    CTreeBoxAdviseSink *m_sink = nullptr;  // not owned
    CSinkLife::CWatch m_sinkWatch;         // of m_sink
    CColumnHeader *m_header = nullptr;     // not owned
    CTreeBoxItem *m_head = nullptr;        // owned forest
    mutable std::vector<CTreeBoxItem *> m_shown; // display order cache, not owning
    mutable std::vector<CTreeBoxItem *> m_top;   // every top-level row in order (TopRows), not owning
    mutable bool m_topDirty = false;             // m_top is to be made again from the links
    CTreeBoxItem *m_lastTop = nullptr;     // cache of the last top-level row, or null
    CTreeBoxItem *m_caret = nullptr;       // not owned (a row of this box)
    CTreeBoxItem *m_anchor = nullptr;
    unsigned m_count = 0;
    bool m_multi = false;
    bool m_topLevelOnly = false;
    bool m_siblingsOnly = false;
    bool m_severalSelected = false;
    bool m_hasFocus = false;
    bool m_disabledLook = false;
    bool m_needsLayout = true;
    mutable bool m_shownDirty = true;
    mutable bool m_shownFlat = false;   // m_shown holds every top-level row and nothing else
    unsigned m_hiddenCount = 0; // hidden top-level rows
    // False only when no row is selected: set whenever a row is, cleared by
    // a walk that finds none (GetNextSelectedItem).
    mutable bool m_maybeSelected = false;
    // No hidden row shown again since the display order was made: hiding
    // rows only takes them out of it (ApplyHiddenRows).
    mutable bool m_onlyHiddenSinceShown = false;
    int m_selLock = 0;
    int m_stateBits = 0;
    int m_vpos = 0;
    int m_widest = 0;
    bool m_captureHeld = false;
    bool m_captureSelects = false;
    bool m_inScrollNotify = false;
    int m_wheelRemainder = 0;
    QString m_typeAhead;
    qint64 m_typeAheadTime = 0;
    int m_imageW = 0;
    int m_imageH = 0;
    int m_spacing[19];
    CTreeBoxColors m_colours;
    // Metrics.
    int m_H = 16, m_M = 14, m_G = 8, m_textH = 14, m_O = 7, m_indentChars = 4, m_I = 28;
    int m_Bw = 4, m_Bh = 4, m_Am = 2, m_Ap = 2, m_Hi = 0, m_P = 3;
    // Check-box column: width K, gap C, built-in image size (0..3) and pixels.
    int m_K = 0, m_C = 0, m_builtInSize = 0, m_builtInPx = 13;
    bool m_builtIn = false;
    QList<QPixmap> m_builtInImages;
    int m_selColumn = 0;
    bool m_selSpansText = false;
    bool m_shadeSelColumn = false;
    int m_sampleWidths[3] = {-1, -1, -1};   // "999", "9999", "99999", measured once
    QWidget *m_leftBorder = nullptr;        // the one-pixel left border line (style 0x80000)
};

// Sorting of every box (and the comparisons it calls in the sinks) runs under
// this one lock, so two sorts never overlap. Re-entrant: a sink may sort
// another box from inside a comparison on the same thread.
std::recursive_mutex &TreeBoxSortLock();

// Next row in display order (hidden top-level rows skipped); null at the end.
CTreeBoxItem *TreeBoxNextRow(const CTreeBoxItem *row);
// Next sibling; for a top-level row the next non-hidden one.
CTreeBoxItem *TreeBoxNextSibling(const CTreeBoxItem *row);
