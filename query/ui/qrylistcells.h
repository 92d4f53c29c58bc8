#pragma once

// What the Columns and the Rows pages of the query window share in their
// lists, whose rows are things the user may switch off (a column, a filter):
// the cell drawn in the box's colours and greyed for a switched-off row, and
// the row's context menu with its one Enable/Disable command.
//
// Threads: user-interface thread only.

#include <QString>

class CTreeBox;
class QPainter;
class QWidget;
struct CTreeBoxItem;
struct Rect;

// Draws a cell's text, elided, in the box's text colour for the row's state
// (rowState non-zero: selected), or greyed when the row is switched off.
void QryDrawSwitchableCell(const CTreeBox *tree, const QWidget *page, bool switchedOff, int rowState,
                           QPainter *painter, int textLeft, const Rect &cell, const QString &text);

// Shows the Enable/Disable menu of a row below it at x; true when the user
// chose the command.
bool QryRunSwitchMenu(QWidget *page, CTreeBox *tree, CTreeBoxItem *row, int x, bool enabled, bool editable);
