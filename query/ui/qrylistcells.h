#pragma once

// What the Columns and the Rows pages of the query window share in their
// lists, whose rows are things the user may switch off (a column, a filter):
// the list with its tool bar (Delete, Move Up, Move Down), the Add and Update
// buttons under the editor, reading and moving the rows, the cell drawn in
// the box's colours and greyed for a switched-off row, and the row's context
// menu with its one Enable/Disable command.
//
// Threads: user-interface thread only.

#include <QString>

#include <functional>

class CColBox;
class CColBoxSink;
class CDlgCmdTarget;
class CTreeBox;
class QHBoxLayout;
class QPainter;
class QPushButton;
class QWidget;
struct CTreeBoxItem;
struct Rect;

// The commands of the lists' tool bars.
enum QryListCommand : int { kQryCmdDelete = 32801, kQryCmdMoveUp = 32833, kQryCmdMoveDown = 32834 };

// The page's list (a child of page, named by its id): full-row selection, the
// sink drawing the texts, and a tool bar of Delete, Move Up and Move Down
// (the kit's pictures and tips) whose commands go to target.
CColBox *QryCreateSwitchList(QWidget *page, CColBoxSink *sink, CDlgCmdTarget *target, int id, const Rect &rect);

// "&Add" and "&Update" (children of page, named by their ids) at the right
// of a new row.
QHBoxLayout *QryAddUpdateButtons(QWidget *page, int addId, int updateId, QPushButton **add, QPushButton **update);

// The list's rows: how many, a row's text ("" for none), the first selected
// row (-1 for none).
int QryListRowCount(const CColBox *list);
QString QryListRowText(const CColBox *list, int row);
int QryListSelectedRow(const CColBox *list);

// Puts a new text into a row and draws it again.
void QrySetRowText(CTreeBox *tree, CTreeBoxItem *row, const QString &text);

// Swaps the texts and data of the rows at and to and selects the row at to
// (quiet is set while the selection moves, so that the page does not show it
// as the user's choice); the row at to is brought into view. Returns the data
// that stood at at.
quintptr QrySwapRows(CTreeBox *tree, int at, int to, bool &quiet);

// The tool bar's state of Delete, Move Up and Move Down from isEnabled;
// false for any other command.
bool QryUpdateListCmdUI(int commandId, const std::function<bool(int)> &isEnabled, bool *enabled, bool *checked);

// Draws a cell's text, elided, in the box's text colour for the row's state
// (rowState non-zero: selected), or greyed when the row is switched off.
void QryDrawSwitchableCell(const CTreeBox *tree, const QWidget *page, bool switchedOff, int rowState,
                           QPainter *painter, int textLeft, const Rect &cell, const QString &text);

// Shows the Enable/Disable menu of a row below it at x; true when the user
// chose the command.
bool QryRunSwitchMenu(QWidget *page, CTreeBox *tree, CTreeBoxItem *row, int x, bool enabled, bool editable);
