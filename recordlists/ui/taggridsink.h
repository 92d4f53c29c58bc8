#pragma once

// CTagGridSink: what a record grid tells its owner (selection, sorting,
// deletion, menus, drops) and asks of it (colours, texts, permissions). Every
// operation has a default; a grid without a sink skips the calls.

#include "core/geometry.h"
#include "ui/sinklife.h"

#include <QString>

class CDataNode;
class CTagGrid;
class CTreeBox;
class QMimeData;
class QPainter;
class QWidget;
struct CTreeBoxItem;

class CTagGridSink
{
public:
    virtual ~CTagGridSink() = default;
    virtual void OnSelChanging(CTagGrid *grid) {}
    virtual void OnSelChanged(CTagGrid *grid) {}
    // false stops the grid's own handling.
    virtual bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) { return true; }
    virtual void OnSetFocus(CTagGrid *grid) {}
    virtual void OnKillFocus(CTagGrid *grid) {}
    virtual int CanDelete(CTagGrid *grid) { return 1; }
    // direction 0 down, 1 up.
    virtual int CanMoveField(CTagGrid *grid, int direction) { return 1; }
    // true: the sink decided, *enable holds the state.
    virtual bool QueryMoveField(CTagGrid *grid, int direction, bool *enable) { return false; }
    virtual void OnSorted(CTagGrid *grid, int column, bool reverse) {}
    virtual bool OnBackgroundMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) { return true; }
    virtual bool OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) { return true; }
    virtual void OnProperties(CTagGrid *grid) {}
    virtual bool CanShowProperties(CTagGrid *grid) { return true; }
    virtual void OnColumnResized(CTagGrid *grid, int column) {}
    // A column without a record column; true when drawn.
    virtual bool DrawCell(CTagGrid *grid, QPainter *painter, int column, CTreeBoxItem *row, CDataNode *object,
                          bool lastColumn, const Rect &cell, int margin, int textY, int *rightOut) { return false; }
    // Level-0 rows: true lets the label run into the value area.
    virtual bool GetLabelWidthRule(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object) { return false; }
    virtual bool OnMouseWheel(CTagGrid *grid, int keyFlags, int delta, int x, int y) { return true; }
    virtual bool CanPaste() { return true; }
    virtual bool CanCopy() { return true; }
    virtual bool CanConfigureColumns(CTagGrid *grid) { return true; }
    // Non-null: the sink placed the focus.
    virtual QWidget *FocusGrid(CTagGrid *grid) { return nullptr; }
    virtual bool OnTab(CTagGrid *grid) { return false; }
    virtual void OnItemDeleting(CTagGrid *grid, CTreeBoxItem *row) {}
    virtual bool GetBackgroundColour(CTagGrid *grid, ColorRef *out) { return false; }
    // 0 stops the grid's handling.
    virtual int OnLButtonDown(CTagGrid *grid, CTreeBox *box, CTreeBoxItem *row, int flags, int x, int y, int *part)
    { return 1; }
    virtual int OnLButtonDownDone(CTagGrid *grid, CTreeBox *box, CTreeBoxItem *row, int flags, int x, int y,
                                  int *part) { return 1; }
    virtual int OnLButtonUp(CTagGrid *grid, CTreeBox *box, CTreeBoxItem *row, int flags, int x, int y, int part)
    { return 1; }
    virtual bool OnSetCursor(CTagGrid *grid, QWidget *window, int hitTest, int message) { return true; }
    // 0 handled, 1 refused, 2 the grid adds the rows.
    virtual int OnDrop(CTagGrid *grid, int effect, const QMimeData *data, int x, int y, int keys) { return 2; }
    // Level-0 individual rows with row images: index in the 24 x 16 strip.
    virtual int GetRowImage(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object) { return 0; }
    virtual bool ForceRedrawAfterFilter() { return false; }
    virtual bool GetFieldLabel(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, QString &out) { return false; }
    virtual bool GetValueText(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, QString &out) { return false; }
    // The application's commands that the grid's menus offer (Properties,
    // Options, Configure Columns, the research-note templates, the Note
    // Window): whether the owner can run one now, and running it (true when
    // it ran). Without an owner that can, the items are disabled.
    virtual bool CanRunAppCommand(CTagGrid *grid, int command) { return false; }
    virtual bool RunAppCommand(CTagGrid *grid, int command) { return false; }

    // Tells the controls reporting here when this sink is gone (ui/sinklife.h).
    const CSinkLife &Life() const { return m_life; }

private:
    CSinkLife m_life;
};
