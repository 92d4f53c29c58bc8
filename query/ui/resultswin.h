#pragma once

// CResultsWin: the Result Set page of the Query Window, a CGridBox that shows
// either the result of the window's query (one row per record or fact found,
// one column per shown query column) or a result set handed over by a command
// or a plugin. It keeps no cell texts: each cell is evaluated when drawn,
// copied, printed or saved.
//
// A heading click sorts the rows by that column (Alt held: descending); Delete
// deletes the data behind the selected cells of one data-linked column as one
// undo step; SaveToFile writes the grid as CSV or text (UTF-8 with byte-order
// mark, or the ANSI code page). UI thread only.

#include "core/broadcasthint.h"
#include "ui/gridbox.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CQkQuery;
class CQkQueryCol;
class CQkResultSet;
class QPainter;

// What the grid asks of its window. Every operation has a default.
class CResultsWinOwner
{
public:
    virtual ~CResultsWinOwner() = default;
    // The query whose result the grid shows (may be null).
    virtual CQkQuery *ResultsQuery() const { return nullptr; }
    // The selection moved: the tool windows that follow the current record refresh.
    virtual void OnResultsSelChanged() {}
    // A double click on a record, or on a field (record false).
    virtual void OnResultsOpenItem(CDataNode *item, bool record) {}
    // The context menu's Properties (a record) and Locate in Property Box or
    // in its All tab (a field, focused there).
    virtual void OnResultsProperties(CDataNode *record) {}
    virtual void OnResultsLocateItem(CDataNode *item, bool allTab) {}
    // The folder the save-file chooser starts in, and the one chosen.
    virtual QString ResultsDialogFolder() const { return QString(); }
    virtual void SetResultsDialogFolder(const QString &folder) {}
};

class CResultsWin : public CGridBox, public CGridBoxSink
{
    Q_OBJECT
public:
    static constexpr int kGridId = 170;
    // SaveToFile kinds.
    enum SaveKind : int { SavePdf = 0, SaveCsv = 1, SaveText = 2, SaveCsvAnsi = 3, SaveTextAnsi = 4 };

    // The grid is made as a child of parent (which it needs).
    explicit CResultsWin(QWidget *parent, CResultsWinOwner *owner = nullptr);
    ~CResultsWin() override;

    // Empties the grid and loads the query's shown columns and its result rows
    // (the sorted rows when there are, else the result set's order). ran:
    // the query holds the result of a run (else the grid is not loaded).
    void LoadFromQuery(CQkQuery *query, bool ran = true);
    // Empties the grid; loads the owner's query when it holds a result.
    void ReloadFromQuery();
    // Takes the result set (owned from here on) and shows it, sorted by its own sort columns.
    void LoadResultSet(CQkResultSet *resultSet);
    // Deletes the rows (and the columns when asked or when a result set is shown).
    void Clear(bool withColumns);

    bool IsLoaded() const { return m_loaded; }
    bool IsResorted() const { return m_resorted; }
    CQkResultSet *ResultSet() const { return m_resultSet.get(); }
    // The row nodes of a query's result in the grid's order (empty for a result set).
    std::vector<CDataNode *> RowNodes() const;

    // A cell's text (no icons): what is drawn, copied, printed and saved.
    QString CellText(int row, int column) const;
    // The field or record a data-linked cell shows; null for a computed cell.
    CDataNode *GetCellItem(int row, int column) const;
    bool IsColumnDataLinked(int column) const;
    // The anchor cell's item when it is a record (recordsOnly) or any item;
    // more tells whether the selection is larger than that one cell.
    CDataNode *GetCurrentItem(bool recordsOnly, bool *more = nullptr) const;
    // The next item among the selected cells, row by row, from the cursor the
    // caller keeps (start at 0); null at the end (the cursor back to 0).
    CDataNode *NextSelectedItem(int &cursor, bool recordsOnly) const;
    // The distinct records of the selected cells, in selection order.
    std::vector<CDataNode *> SelectedRecords() const;

    // Sorts by a column: ascending, or descending.
    void SortByColumn(int column, bool descending);
    // A result set's own order (its sort columns).
    void SortByResultSetDefault();

    // Deletes the data behind the selected cells after asking; true when deleted.
    bool DeleteCells();
    // Before a print or print preview: refuses (with its message) a query
    // without shown columns or an empty window, runs a query whose result
    // the grid does not hold, and asks whether a re-sorted grid should be
    // run again first. False: nothing is printed.
    bool ReadyToPrint();
    // Asks what and where, then writes (PDF goes to the pdfWriter).
    bool SaveToFile(int kind);
    // Writes every row in the grid's order; false (after a message) on failure.
    bool WriteCsv(const QString &path, bool headings, bool ansi);
    bool WriteText(const QString &path, bool headings, bool comma, bool ansi);
    // The CSV form of one field: unchanged when plain printable ASCII without
    // a comma or double quote, else quoted with inner quotes doubled.
    static QString CsvField(const QString &text);
    static QString QuotedField(const QString &text);

    // Writes a PDF file of the grid (the Query Window's print layout).
    void SetPdfWriter(std::function<bool(const QString &path)> writer) { m_pdfWriter = std::move(writer); }
    // The commit broadcast: deleted rows go, hint ClearContents empties.
    void OnUpdateHint(BroadcastHint hint);

    // CGridBoxSink
    void OnColumnDeleting(CGridColumn *column) override;
    void OnHeaderClick(CGridBox *grid, CGridColumn *column, int index) override;
    void OnColumnResized(CGridBox *grid, int column) override;
    void OnSelChanged(CGridBox *grid) override;
    bool OnKeyDown(CGridBox *grid, int key) override;
    void OnLButtonDblClk(CGridBox *grid) override;
    // The cell's menu: "Properties" on a record; "Locate in Property Box" and
    // "Locate in All Tab" on a field, greyed on a computed cell.
    void OnRButtonDown(CGridBox *grid, CGridPane *pane, int x, int y) override;
    // The menu's commands (the query bar's numbers).
    static constexpr int kMenuProperties = 32802;
    static constexpr int kMenuLocate = 33636;
    static constexpr int kMenuLocateAllTab = 33638;
    QString GetCellText(CGridBox *grid, QPixmap *bitmap, int *imageIndex, int *imageKind, int row, int column,
                        void *rowData, int columnValue, CGridPane *pane, QPainter *painter) override;
    bool GetTextColour(CGridBox *grid, int row, int column, ColorRef *colour) override;

private:
    struct ColData;
    ColData *Column(int column) const;
    CDataNode *RowNode(int row) const;
    int RowIndex(int row) const;
    int ColumnPixels(const ColData &data) const;
    // Whether the column shows records (they get their kind's icon, and the
    // column the icon's room), and the record a cell shows (its own
    // expression's; null for fields, computed texts and empty cells).
    bool ShowsRecords(const ColData &data) const;
    CDataNode *CellRecord(int row, int column) const;
    int IconAllowance() const;
    // Widens the columns narrower than their heading or the text of the
    // first rows (up to a limit); the widths the query stores stay.
    void FitColumnsToContents();
    bool ReadyToSave();
    bool WriteRows(const QString &path, bool headings, bool ansi,
                   const std::function<QString(const QString &)> &field, const QString &separator);
    void AskToViewFile(const QString &path);

    CResultsWinOwner *m_owner;                       // not owned; may be null
    std::vector<std::unique_ptr<ColData>> m_columns; // by grid column index
    std::unique_ptr<CQkResultSet> m_resultSet;
    std::function<bool(const QString &)> m_pdfWriter;
    bool m_loaded = false;
    bool m_resorted = false;
};
