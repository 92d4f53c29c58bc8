#pragma once

// CGridPane: the scrolling cell area of a CGridBox. It owns no data: columns,
// rows, metrics, selection and options are the grid's, and so are its two
// scroll positions (first visible row and column), which it reads through
// pointers. It paints the visible cells, background, selection and grid
// lines (asking the grid's sink for texts, images, colours and special
// drawing), hit-tests the mouse, turns mouse and keys into caret moves of the
// grid and forwards mouse events to the sink.
//
// Pane geometry: the first visible column starts at x = 1 and every column
// takes its width plus one separator pixel; row r starts at
// y = (r - topRow) x rowHeight. User-interface thread only.

#include "core/geometry.h"

#include <QWidget>

class CGridBox;
class QPainter;

class CGridPane : public QWidget
{
    Q_OBJECT
public:
    explicit CGridPane(QWidget *parent = nullptr);
    ~CGridPane() override;
    Q_DISABLE_COPY_MOVE(CGridPane)

    // False without a parent grid.
    bool Create(const QRect &rect, CGridBox *grid, int id, int *topRow, int *firstColumn);

    // Client coordinates; both -1 unless the point is inside a cell.
    void HitTest(Point point, int *row, int *column) const;
    bool GetRangeRect(Rect *out, int firstColumn, int firstRow, int lastColumn, int lastRow,
                      bool frameMode) const;
    bool GetCellRect(Rect *out, int row, int column, bool frameMode) const;
    bool IsCellVisible(int row, int column) const;
    void ScrollCellIntoView(int row, int column);
    int GetVisibleRowCount() const;
    int GetVisibleColumnCount() const;
    int GetLastVisibleRow() const;

    void InvalidateCell(int row, int column, bool inflate, bool updateNow);
    void InvalidateRange(int firstRow, int firstColumn, int lastRow, int lastColumn, bool inflate,
                         bool updateNow);
    void InvalidateColumn(int column, bool inflate, bool updateNow);
    void InvalidateRowsFrom(int row, bool inflate, bool updateNow);

    void DrawContents(QPainter *painter, const Rect &clip, bool withBackground);
    bool EraseBackground(QPainter *painter);
    virtual void DrawEmptyText(QPainter *painter);

    void PageUp();
    void PageDown();

    void SetDeferredErase(bool on) { m_deferredErase = on; }
    bool DeferredErase() const { return m_deferredErase; }
    bool HasFocus() const { return m_hasFocus; }
    int WheelRemainder() const { return m_wheelRemainder; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool ClickCell(const Point &p, bool extend, int *row, int *column);
    int TopRow() const { return m_topRowRef ? *m_topRowRef : 0; }
    int FirstCol() const { return m_firstColumnRef ? *m_firstColumnRef : 0; }
    // Width (with separators) of the visible columns before column.
    int ColumnX(int column) const;
    bool PreKey(int key, Qt::KeyboardModifiers modifiers);
    void SelectionFocusChanged();

    int *m_topRowRef = nullptr;        // the grid's, not owned
    int *m_firstColumnRef = nullptr;   // the grid's, not owned
    CGridBox *m_grid = nullptr;        // the parent
    short m_wheelRemainder = 0;
    bool m_hasFocus = false;
    bool m_mouseTracked = false;
    bool m_deferredErase = false;
    bool m_dragging = false;           // left button held after a press on a cell
    int m_dragRow = -1;
    int m_dragColumn = -1;
};
