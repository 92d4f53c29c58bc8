#pragma once

// CTreeGrid: the program's multi-column grid. An outline list (CTreeBox,
// normally in its tree-with-columns mode) under a column header, with an
// optional filter bar (CTreeGridHeadDlg) above, two optional small header
// buttons and an optional tool bar along the bottom. The grid is the sink of
// its box, its header and its header buttons; it keeps the header scrolled
// with the box, resizes columns live and passes the filter bar's changes to
// the virtual operations that a record grid overrides. It knows nothing of
// records. User-interface thread only.
//
// Window tree: the grid ("TreeGrid") holds the filter bar on top and the
// inner frame ("GridWnd") below; the frame holds header (3245), buttons
// (3247, 3246), box (3244) and tool bar.

#include "ui/columnheader.h"
#include "ui/treebox.h"
#include "ui/ubutton.h"

#include <QWidget>

class CDlgCmdTarget;
class CDlgToolBar;
class CTreeGridHeadDlg;

// CGridWnd: the inner frame of a tree grid ("GridWnd"), which carries the
// column header, the outline and the optional tool bar. It paints the band
// behind the tool bar (two lines in colour-scheme entries 55 and 56 along its
// top, then a gradient from entry 53 to entry 54), the optional one-pixel
// frame, passes commands it does not handle to the tool bar's owner, and
// gives the tool bar its tooltips from the buttons' command strings.
class CGridWnd : public QWidget
{
    Q_OBJECT
public:
    CGridWnd(QWidget *parent, bool framed);

    // The tool bar it carries (not owned; null for none).
    void SetToolBar(CDlgToolBar *bar);
    CDlgToolBar *ToolBar() const { return m_toolBar; }
    bool IsFramed() const { return m_framed; }

    // A command of the tool bar: to the tool bar's owner. False when there
    // is no tool bar or owner, or the owner has no handler for it.
    bool RouteCommand(int commandId);

    // The tooltip of a command string: the text after the first line break
    // (all of it without one), at most 79 characters.
    static QString ToolTipFromCommandString(const QString &text);
    // The tooltip a button of the tool bar shows: from the command string
    // its owner gave the button (id 0 or an unknown id: none).
    QString ToolTipFor(int commandId) const;

    // The tool bar's band in this window's coordinates (empty without one).
    QRect BandRect() const;
    // Paints the band and the frame (what a paint does).
    void PaintBackground(QPainter &painter) const;

    // The strips that draw the frame line over the children (none unframed).
    QWidget *FrameEdge(int side) const { return m_edges[side]; }
    // Puts the frame's edge strips back on top of the children.
    void RaiseEdges();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PlaceEdges();

    CDlgToolBar *m_toolBar = nullptr;   // not owned (a child)
    bool m_framed = false;
    QWidget *m_edges[4] = {};   // top, bottom, left, right (children)
    bool m_raisingEdges = false;
};

class CTreeGrid : public QWidget, public CTreeBoxAdviseSink, public CColumnHeaderAdviseSink, public CUButtonSink
{
    Q_OBJECT
public:
    // Grid flags of Create.
    enum : quint32 { kGridHeaderButtons = 0x1, kGridPlainHeader = 0x2, kGridFramed = 0x4, kGridNoHeader = 0x10 };
    enum : int { kBoxId = 3244, kHeaderId = 3245, kButtonBId = 3246, kButtonAId = 3247 };

    explicit CTreeGrid(QWidget *parent = nullptr);
    ~CTreeGrid() override;
    Q_DISABLE_COPY_MOVE(CTreeGrid)

    // Scroll bars of the box: vScroll / hScroll. filterTemplate 0: no filter bar.
    bool Create(quint32 gridFlags, quint32 boxFlags, const Rect &rect, QWidget *parent, int id,
                int imageWidth, int imageHeight, const QCursor *resizeCursor = nullptr,
                unsigned filterTemplate = 0, bool themedFilterBar = false, bool vScroll = true,
                bool hScroll = true);

    CTreeBox *Box() const { return m_box; }
    CColumnHeader *Header() const { return m_header; }
    CTreeGridHeadDlg *FilterBar() const { return m_filterBar; }
    CGridWnd *InnerFrame() const { return m_frame; }
    CDlgToolBar *ToolBar() const { return m_toolBar; }
    bool HeaderShown() const { return m_headerShown; }
    int ResizingColumn() const { return m_resizingColumn; }
    int LabelMode() const { return m_labelMode; }

    // headings: count texts separated by TAB (null removes every column);
    // unitFlag 1: widths in quarter average characters, else pixels.
    bool SetColumns(const QString &headings, int unitFlag, int count, const int widths[]);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    bool HitTestColumn(int x, CColHdg **heading, int *index, int *left) const;
    bool GetColumnExtent(int column, int *left, int *right, bool content = false) const;
    bool SetGridFont(const QFont &font, bool redraw = true);
    void SetGridPointFont(const LogFont &font);
    QFont GetListFont(bool fromFilterBar) const;

    // count ids (0 a separator); strip: an SVG strip of the button images
    // (cells of imageWidth x imageHeight, in button order); labels of buttons
    // 0 and 2 may be empty. A second call changes nothing.
    void CreateToolBar(int count, const int ids[], const QString &strip, CDlgCmdTarget *owner,
                       const QString &label0, const QString &label2, int imageWidth, int imageHeight);
    void UpdateToolBarButtons();

    // ---- virtual operations a record grid overrides ----
    virtual void FocusGrid();
    virtual void ResetView() {}
    virtual void FocusFilterBar(bool reset);
    virtual void OnFilterChanged(unsigned templateId, unsigned controlId) {}
    virtual void OnGoToChanged(unsigned templateId, unsigned controlId) {}
    virtual bool GetBackgroundColour(ColorRef *out) { return false; }

    void Relayout();
    // The width the columns are seen whole in: the box's client width, less
    // what the header's scroll buttons take from the header beside it (a
    // column fitted to the box alone would run under the buttons with its
    // heading cut).
    int ColumnRoom() const;

    // ---- sinks ----
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;
    bool OnHScroll(CTreeBox *box, int position, int delta, const Rect &client, bool final) override;
    void Resizing(CColumnHeader *header, CColHdgArray &headings, int column, int x, int scroll,
                  int minimum, int phase) override;

protected:
    // The height the grid's parts are laid out in (from the top); a grid
    // that keeps a pane of its own below them answers less.
    virtual int LayoutHeight() const { return height(); }
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void UpdateLabelMode(int width);
    void FitToolBar();

    CColumnHeader *m_header = nullptr;      // child of the frame
    CTreeBox *m_box = nullptr;              // child of the frame
    CGridWnd *m_frame = nullptr;            // child of the grid
    CUButton *m_buttonA = nullptr;
    CUButton *m_buttonB = nullptr;
    QWidget *m_buttonLine = nullptr;        // the header's bottom line under the buttons
    CDlgToolBar *m_toolBar = nullptr;       // child of the frame
    CTreeGridHeadDlg *m_filterBar = nullptr; // child of the grid
    bool m_headerShown = true;
    int m_labelledButtons = 0;
    int m_labelMode = 0;
    int m_widthBoth = 0;
    int m_widthFirst = 0;
    int m_widthNone = 0;
    int m_resizingColumn = -1;
    int m_filterBarHeight = 0;
};
