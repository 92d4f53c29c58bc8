#pragma once

// One column of a list's column set, and the column set's stored form.
//
// A column set is a list of CPrefsColData; its first element is the list's
// fixed first column (its expression may be empty), every later column needs an
// expression. Each column is stored as the text
//   "heading","expression",L|R|C,U|D,width,C|N
// (double quotes inside the texts doubled) plus its pixel width.

#include <QList>
#include <QString>

class CRegKey;

struct CPrefsColData
{
    enum Alignment : int { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

    QString heading;         // shown to the user
    QString expression;      // a data reference or an "=" expression
    int alignment = AlignLeft;
    bool ascending = true;   // the column's default sort direction
    int pixelWidth = -1;     // last width in a list control; -1 not known
    int width = 10;          // width in characters, used without a pixel width
    bool checkColumn = false; // shows membership of a named list

    CPrefsColData() = default;
    CPrefsColData(const QString &heading_, const QString &expression_, int width_, bool ascending_)
        : heading(heading_), expression(expression_), ascending(ascending_), width(width_) {}

    // The stored "Col%d" text.
    QString ToText() const;
    // Reads a stored "Col%d" text; false (this column untouched) when malformed.
    bool FromText(const QString &text);

    friend bool operator==(const CPrefsColData &, const CPrefsColData &) = default;
};

using CPrefsColumnSet = QList<CPrefsColData>;

// One sort key of a record-kind column set: a column index (-1 none) and whether
// it sorts against the column's default direction. Stored "%d" or "%d,Alt".
struct CPrefsSortKey
{
    int column = -1;
    bool reverse = false;

    QString ToText() const;
    static CPrefsSortKey FromText(const QString &text);
    friend bool operator==(const CPrefsSortKey &, const CPrefsSortKey &) = default;
};

// Reads a column set from an open key ("Column count", "Col%d", "ColWidth%d").
// Malformed columns, and later columns without an expression, are dropped and the
// rest close up.
void PrefsReadColumnSet(const CRegKey &key, CPrefsColumnSet &set);
// Writes a column set; with widthsOnly the "Col%d" texts are left as they are.
void PrefsWriteColumnSet(CRegKey &key, const CPrefsColumnSet &set, bool widthsOnly);

// The same two operations under the names the list code uses.
inline void ReadColumnSetValues(const CRegKey &key, CPrefsColumnSet &set) { PrefsReadColumnSet(key, set); }
inline void WriteColumnSetValues(CRegKey &key, const CPrefsColumnSet &set, bool widthsOnly)
{
    PrefsWriteColumnSet(key, set, widthsOnly);
}

// The Records Window's default columns of a record kind (0-10); kinds outside
// that range get only the fixed first column.
CPrefsColumnSet PrefsDefaultColumnSet(int kind);
// The FamilySearch individual list's default columns.
CPrefsColumnSet PrefsDefaultFamilySearchColumns();

// The sink through which list controls give and take column widths (a column
// box implements it; the store never sees the widget).
class CPrefsColumnBox
{
public:
    virtual ~CPrefsColumnBox() = default;
    virtual int ColumnCount() const = 0;
    virtual int ColumnWidth(int column) const = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    // Called after widths were applied: refresh and repaint.
    virtual void ColumnWidthsChanged() = 0;
};
