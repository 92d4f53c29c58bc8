#pragma once

// CColBox: the program's multi-column list. A thin composite: the rows are an
// embedded CTreeBox in its flat multi-column mode (child id 4012), the
// headings an embedded CColumnHeader (id 4013) and an optional CDlgToolBar
// sits along the bottom edge. The box lays the three out, forwards every
// event of its children to one CColBoxSink with itself as first argument,
// scrolls the header with the rows, sorts on heading clicks and paints its
// border and tool-bar band. Owners reach the rows directly through Tree().
//
// A row's text holds its cells separated by TAB; cell n is the part after the
// n-th TAB. The box is a member of its owner; the sink must outlive it.

#include "ui/columnheader.h"
#include "ui/sinklife.h"
#include "ui/treebox.h"

#include <QWidget>

#include <memory>

class CColBox;
class CDlgCmdTarget;
class CDlgToolBar;
class CPrefsWndLayout;
class QTimer;

// What a column box tells its owner. Defaults as noted; the box is always the
// first argument.
class CColBoxSink
{
public:
    virtual ~CColBoxSink() = default;
    // false stops the tree box's own handling.
    virtual bool LButtonDown(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) { return true; }
    virtual bool LButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) { return true; }
    virtual bool RButtonDown(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) { return true; }
    virtual bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) { return true; }
    virtual bool LButtonDblClk(CColBox *box, CTreeBoxItem *row, int part) { return true; }
    virtual void TextClicked(CColBox *box) {}
    // false: the key was handled; the rows ignore it.
    virtual bool KeyDown(CColBox *box, int key, int repeat, int keyFlags) { return true; }
    virtual void SelChanging(CColBox *box) {}
    virtual void SelChanged(CColBox *box) {}
    // Owner-data mode: a cell's text (column -1 = whole row).
    virtual QString GetCellText(CColBox *box, CTreeBoxItem *row, QString &out, quintptr userValue,
                                int column, int second, QPainter *painter, Size *size) { return QString(); }
    virtual int VScroll(CColBox *box, int topRow, int rowsScrolled, const Rect &scrolled, bool final) { return 0; }
    virtual void SetFocus(CColBox *box) {}
    virtual void KillFocus(CColBox *box) {}
    // Owner-drawn cells.
    virtual void DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter,
                          int textLeft, const Rect &cell, const QString &text) {}
    // true asks for the default sort.
    virtual bool HeaderClick(CColBox *box, int column) { return true; }
    virtual void HeaderRightClick(CColBox *box, CColumnHeader *header, int column) {}
    virtual void ColumnResizing(CColBox *box, CColumnHeader *header, int column) {}
    virtual void ColumnResized(CColBox *box, CColumnHeader *header, int column) {}
    // Positive: A after B.
    virtual int CompareItems(CColBox *box, quintptr userA, quint32 secondA, quintptr userB, quint32 secondB) { return 0; }
    virtual int CompareRows(CColBox *box, CTreeBoxItem *rowA, CTreeBoxItem *rowB) { return 0; }
    virtual void ItemDeleting(CColBox *box, CTreeBoxItem *row) {}
    virtual void DelayedNotify(CColBox *box) {}
    virtual void EraseBackground(CColBox *box, QPainter *painter) {}
    // false: the owner has set the cursor.
    virtual bool SetCursor(CColBox *box, QWidget *window, int hitTest, int message) { return true; }

    // Tells the controls reporting here when this sink is gone (ui/sinklife.h).
    const CSinkLife &Life() const { return m_life; }

private:
    CSinkLife m_life;
};

class CColBox : public QWidget
{
    Q_OBJECT
public:
    enum : int { kTreeId = 4012, kHeaderId = 4013, kDelayedTimerId = 115, kDelayedMs = 250 };

    explicit CColBox(QWidget *parent = nullptr);
    ~CColBox() override;
    Q_DISABLE_COPY_MOVE(CColBox)

    // clientEdge: the box has a sunken client edge of its own (else a 1-pixel
    // shadow frame). indent1/indent2: the rows' image width and height.
    bool Create(quint32 treeFlags, bool clientEdge, const Rect &rect, QWidget *parent, int id,
                CColBoxSink *sink, int indent1 = 0, int indent2 = 0,
                const QCursor *resizeCursor = nullptr, bool tabStop = true);

    CTreeBox *Tree() const { return m_tree; }
    CColumnHeader *Header() const { return m_header; }
    CDlgToolBar *ToolBar() const { return m_toolBar; }
    // Null once the sink is destroyed (its owner is being taken apart).
    CColBoxSink *Sink() const { return m_sinkWatch.Alive() ? m_sink : nullptr; }

    // Headings separated by TAB; mode 0: values are right edges in pixels
    // (last may be -1), mode 1: in quarter characters. Empty text clears.
    bool SetColumns(const QString &headings, int mode, int count, const int values[]);
    bool SetFont(const QFont &font, bool repaint = true);
    bool SetPointFont(const LogFont &font);
    void SetRowIndent(int value);
    void SpreadColumnsEvenly();
    void CapFirstColumnWidth();
    bool RestoreColumnWidths(CPrefsWndLayout *layout, int group);
    void SaveColumnWidths(CPrefsWndLayout *layout, int group) const;
    QString GetCellText(CTreeBoxItem *row, int column) const;
    int ColumnFromX(int x, int *textLeft, int *right) const;
    void InvalidateColumn(int column);
    void MoveRowDown(int displayIndex);
    void MoveRowUp(int displayIndex);
    void StartDelayedNotify();
    bool DelayedNotifyRunning() const;

    // Tool bar. Image strips are resource paths or files; image lists of
    // imageWidth x imageHeight cells. Does nothing when a bar exists.
    void CreateToolBar(int count, const int ids[], const QString &strip, const QString &hotStrip,
                       CDlgCmdTarget *owner, const QString &leftCaption, const QString &rightCaption,
                       int imageWidth = 16, int imageHeight = 16);
    void UpdateToolBarUI();
    int CaptionMode() const { return m_captionMode; }
    int LeftThreshold() const { return m_leftThreshold; }
    int RightThreshold() const { return m_rightThreshold; }
    void FitToolBar();

    // The column-resize handler behind the header's Resizing (public for the
    // forwarder): phase 0 start, 1 move, 2 end.
    void OnHeaderResizing(CColumnHeader *header, CColHdgArray &headings, int column, int x,
                          int scroll, int minimum, int phase);
    void OnHeaderClick(int column);
    bool OnHScroll(int position, int delta, bool queryOnly);
    void Relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    class CTbSink;
    class CHdrSink;
    void UpdateCaptionMode();

    CTreeBox *m_tree = nullptr;             // child, owned by Qt parenting
    CColumnHeader *m_header = nullptr;      // child
    CDlgToolBar *m_toolBar = nullptr;       // child or null
    int m_captionMode = 0;
    int m_captionCount = 0;
    int m_rightThreshold = 0;
    int m_leftThreshold = 0;
    int m_plainThreshold = 0;
    QString m_leftCaption;
    QString m_rightCaption;
    QTimer *m_delayTimer = nullptr;         // child
    CColBoxSink *m_sink = nullptr;          // not owned
    CSinkLife::CWatch m_sinkWatch;          // of m_sink
    std::unique_ptr<CTbSink> m_tbSink;
    std::unique_ptr<CHdrSink> m_hdrSink;
    bool m_ownBorder = false;
};
