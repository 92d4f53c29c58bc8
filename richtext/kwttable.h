#pragma once

// CKwtTable: the editable model of one markup table ("<table=...>" with its
// rows): the column widths as written and a grid of cell texts, each cell
// keeping its markup (tags, escapes, links' tags) unparsed, with the value's
// link table carried along unchanged. Load, apply row and column operations,
// Write back.
//
// Only plain tables load: a table command with anything but the widths
// (style, flags), rows with fewer or more cells than widths, rows without
// "</row>" or unknown text between rows are refused. Loading makes every cell
// self-contained for the eight character formats (bold, italic, underline,
// strike, size, font, colour, highlight): a format opened in one cell and
// closed in a later one is closed at the end of each cell and opened again
// at the start of the next, so moving cells moves their formats with them.
// Only the format tags themselves count ("<b>", "<fs=", ...): bullets,
// indents, index entries and styles, whose tags begin with the same letters,
// stay where they are.
//
// A plain value object, used on the caller's stack. UI thread only.

#include "richtext/richtext.h"

#include <QList>
#include <QString>
#include <QStringList>

class CKwtTable
{
public:
    // Fills the model from a value whose text is one table; false (the model
    // then empty) when it is not a table the model can hold.
    bool Load(const CRichText &table, bool keepFormatting = false);
    // The table's markup with a copy of the links; an empty model gives an
    // empty text and no links. Always true.
    bool Write(CRichText &out) const;

    int RowCount() const { return int(m_rows.size()); }
    int ColumnCount() const { return int(m_widths.size()); }
    QString Cell(int row, int column) const;
    const QStringList &Widths() const { return m_widths; }

    // count rows of empty cells before or after the row; false for a bad
    // index, a count below 1, or no columns.
    bool InsertRows(int row, bool before, int count);
    // count columns of width "800" before or after the column, an empty cell
    // in every row; false for a bad index or a count below 1.
    bool InsertColumns(int column, bool before, int count);
    // The last row or column deleted empties the whole model.
    bool DeleteRow(int row);
    bool DeleteColumn(int column);
    // Swaps with the neighbour; false at the edge or for a bad index.
    bool MoveRow(int row, bool up);
    bool MoveColumn(int column, bool left);
    void Clear();

    static constexpr const char *kNewColumnWidth = "800";

private:
    bool ReadRow(const QString &text, int &pos);
    void MakeCellsSelfContained();

    CRichText m_value;
    QStringList m_widths;
    QList<QStringList> m_rows;
};
