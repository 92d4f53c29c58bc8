#pragma once

// CTagGrid: the record grid. A tree grid whose rows are records and the
// fields inside them, and whose columns after the first show values computed
// from each row's record by a data reference or an expression. Row data is
// the object shown (a record or a field, CDataNode, not owned); the row key
// holds the row flags below. Column 0 is the label column (the tree).
//
// Modes: 1 one node with its fields (SetRecordList), 2 every record under a
// list root (SetRecord), 3 rows added one by one (AddRecord...), 0 reset.
//
// Editing in place, the clipboard, drag and drop and the menus come later:
// their entry points are the hooks marked below. User-interface thread only.

#include "model/tree/datarefpath.h"
#include "prefs/prefscoldata.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/treegrid.h"

#include <QColor>
#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CPrefsWndLayout;
class QDataStream;
class CQkDataExpr;
class CTypeNode;

// The record column of a header column: owned by the grid, reached from the
// header column's owner pointer.
struct CTagGridColumn
{
    CTagGridColumn();
    ~CTagGridColumn();
    std::unique_ptr<CQkDataExpr> expr;
    QString namedList;          // "=IsInList(,\"name\"...)" columns
    bool sortSense = true;
};

class CTagGrid : public CTreeGrid
{
    Q_OBJECT
public:
    // Row flags (row key).
    enum : quint32 { kRowLinkFollowed = 1, kRowLinkPart = 2, kRowBackLink = 4, kRowHighlight = 8 };
    // Option bits of Create.
    enum : quint32 { kOptionClosePane = 0x8, kOptionFlatBox = 0x20 };
    // Sort key kinds.
    enum : int { kKeyNone = 0, kKeyLabel = 1, kKeyLabelReverse = 2, kKeyValue = 3, kKeyValueReverse = 4 };

    explicit CTagGrid(QWidget *parent = nullptr);
    ~CTagGrid() override;

    bool Create(bool border, quint32 boxFlags, const Rect &rect, QWidget *parent, int id, bool capture,
                int indent1, int indent2, CTagGridSink *sink, bool multiSelect, bool moveButtons,
                unsigned filterTemplate, bool themedFilterBar, quint32 options);

    int Mode() const { return m_mode; }
    CDataNode *CurrentNode() const { return m_node; }
    // Null once the sink is destroyed (its owner is being taken apart).
    CTagGridSink *Sink() const { return m_sinkWatch.Alive() ? m_sink : nullptr; }

    // ---- content ----
    void SetRecordList(CDataNode *node);
    bool SetRecord(CDataNode *listRoot, bool fill = true, bool resetView = false, bool restoreSort = true);
    CTreeBoxItem *AddRecord(CDataNode *object, bool append = true, bool noDuplicateCheck = false,
                            bool select = false, bool forceMode3 = false, bool notify = false);
    CTreeBoxItem *InsertRowAfter(CTreeBoxItem *parent, CTreeBoxItem *after, CDataNode *object,
                                 bool noDuplicateCheck = false, bool select = false, bool forceMode3 = false);
    // The bulk form: after *last (updated), or sorted by column 0; the map
    // (object -> row) replaces the duplicate scan when given.
    CTreeBoxItem *AddRecordRow(CDataNode *object, CTreeBoxItem **last, bool noDuplicateCheck = false,
                               bool select = false, bool forceMode3 = true, bool sortedInsert = false,
                               QHash<quintptr, CTreeBoxItem *> *map = nullptr);
    // One row per record id of the kind (unknown ids skipped; with skipPrivate
    // records flagged "Private" too).
    void LoadRowsFromList(const QList<int> &ids, int recordKind, bool skipPrivate = false);
    void CopyRowsFrom(CTagGrid *other);
    // Mode 2: only the records that carry node flag 0x80.
    void FillFlaggedRows();
    int DeleteAllRows(bool forceModeReset = false);
    void Reset();
    void Rebuild();
    bool SelectNode(CDataNode *node);

    // ---- columns ----
    // columnSet null: the record kind's configured set (CPrefs::GetColumnSet).
    bool SetRecordType(const CTypeNode *recordType, const CPrefsColumnSet *columnSet = nullptr);
    bool ApplyColumnSet(const CTypeNode *recordType, const CPrefsColumnSet *columnSet);
    bool AddColumnFromColData(const CPrefsColData &definition, int averageCharWidth);
    bool AddColumn(const QString &expression, const QString &sample, const QString &heading, int columnId,
                   bool sortSense);
    void ResetColumns();
    void CapFirstColumn();
    // Column widths kept in a window layout's width group.
    bool ApplyColumnWidths(CPrefsWndLayout *layout, int group);
    void GetColumnWidths(CPrefsWndLayout *layout, int group) const;
    // Header widths into a column set (grown to the column count with grow).
    void StoreColumnWidths(CPrefsColumnSet &set, bool grow) const;
    void SetColumnWidthsFromColData(const CPrefsColumnSet &set);
    CTagGridColumn *RecordColumn(int column) const;
    int ColumnId(int column) const;
    bool keepColumns = false;
    const CTypeNode *columnRecordType = nullptr;   // not owned
    // With fitColumns, the columns of a record list grow into the room the
    // grid has, as far as their headings and texts need (measured on the
    // first rows when the list is filled), until the user sizes a column.
    // The last column stretches and keeps what it needs too.
    bool fitColumns = false;
    void FitColumnsToContent();

    // ---- objects and rows ----
    CDataNode *RowObject(const CTreeBoxItem *row) const;
    CDataNode *GetCaretObject(bool noFollow = false, int *level = nullptr, CTreeBoxItem **rowOut = nullptr,
                              bool *viaLink = nullptr, bool singleOnly = false) const;
    CDataNode *GetSelectedObject(bool *several = nullptr, bool singleOnly = false) const;
    CDataNode *GetNextSelectedObject(CTreeBoxItem **row) const;
    CTreeBoxItem *FindRecordRow(const CDataNode *object) const;
    // Visible top rows in order: start with null.
    CDataNode *NextRowObject(CTreeBoxItem **row) const;
    // The caret row's object (its linked record when the link part is
    // selected) when its class is className (any class for null).
    CDataNode *GetCaretRecord(bool *selected = nullptr, const char *className = nullptr) const;
    bool SelectObjectRow(CDataNode *object);
    QList<int> CollectRowIds(int recordKind) const;

    // ---- selection ----
    bool SelectRow(CTreeBoxItem *row, bool linkPart, bool select, bool exclusive);
    void ClearMarks();
    bool notifyEverySelection = false;

    // ---- links ----
    virtual bool ToggleLink(CTreeBoxItem *row);
    // The link filter: false hides the child; *backLink when it points back.
    bool PassLinkFilter(CDataNode *child, CDataNode *parentObject, bool *backLink) const;

    // ---- texts ----
    virtual int GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out);
    virtual int GetValueText(CTreeBoxItem *row, CDataNode *object, QString &out);
    // The label and the text of a column as drawn.
    QString LabelText(CTreeBoxItem *row);
    QString CellText(CTreeBoxItem *row, int column);

    // ---- sorting ----
    void Sort(int column, bool reverse, int request = 0, bool doSort = true);
    void ResetView() override;
    void RestoreSort();
    void SaveSortState();
    // The keys as a width group of up to three integers: column + 1, negative
    // for reversed order.
    void SaveSortKeys(CPrefsWndLayout *layout, int group) const;
    void LoadSortKeys(const CPrefsWndLayout *layout, int group);
    using SortKey = CPrefsSortKey;
    const std::array<SortKey, 3> &SortKeys() const { return m_sortKeys; }

    // ---- filter bar (taggridfilter.cpp) ----
    void OnFilterChanged(unsigned templateId, unsigned controlId) override;
    void OnGoToChanged(unsigned templateId, unsigned controlId) override;
    // Sets the bar's first two fields and re-filters.
    void SetFilterBarTexts(const QString &text1, const QString &text2);
    void ClearFilterBar();
    // Forgets the bar's previous texts and filters the whole list again.
    void RefreshFilter();

    // What the bar asks for: its four texts (trimmed; name fields with their
    // inner blanks collapsed) and, for the templates with years, the years
    // (0: none). After GetFilterValues, active says whether any row is to be
    // tested; narrowing that only the rows still shown need testing, against
    // the texts that changed (the unchanged ones are emptied).
    struct FilterValues
    {
        bool active = false;
        bool narrowing = false;
        QString texts[4];
        int fromYear = 0;
        int toYear = 0;
    };
    // False when there is nothing to do.
    bool GetFilterValues(unsigned templateId, FilterValues &values) const;
    // Compares each text with the bar's previous one; true when every field
    // narrows the filter (the set of rows that pass can only shrink).
    bool IsNarrowingFilter(unsigned templateId, const QString texts[4], bool unchanged[4]) const;
    // Each returns whether a row changed its hidden state.
    bool FilterIndividuals(unsigned templateId);
    bool FilterFamilies(unsigned templateId);
    bool FilterNotes(unsigned templateId);
    bool FilterSources(unsigned templateId);
    bool FilterPlaces(unsigned templateId);
    bool FilterMedia(unsigned templateId);
    bool FilterRepositories(unsigned templateId);
    bool FilterResearchNotes(unsigned templateId);
    bool FilterSourceTemplates(unsigned templateId);
    // A note's text field; null when it has none.
    static CDataNode *FindSourceTextNode(CDataNode *record);

    void FocusGrid() override;
    bool GetBackgroundColour(ColorRef *out) override;

    // ---- hooks of the editing, clipboard, drag and menu work to come ----
    virtual bool OpenEditor(CTreeBoxItem *row) { return false; }
    virtual void CloseEditor(bool commit) {}
    virtual bool DeleteSelected() { return false; }
    virtual bool CopySelected() { return false; }
    virtual bool Paste() { return false; }
    virtual void ShowRowMenu(CTreeBoxItem *row, int x, int y) {}
    virtual void ShowBackgroundMenu(int x, int y) {}
    virtual void ShowHeaderMenu(int column, int x, int y) {}
    bool editable = true;
    bool mayDelete = true;
    bool allowEmptyRows = false;
    bool restoreSortOnReload = true;

    // ---- tree box sink ----
    bool OnItemExpanding(CTreeBox *box, CTreeBoxItem *row, bool expand) override;
    void OnItemDeleting(CTreeBox *box, CTreeBoxItem *row) override;
    void OnSelChanging(CTreeBox *box) override;
    void OnSelChanged(CTreeBox *box) override;
    bool OnLButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    bool OnLButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool OnRButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    bool OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part) override;
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;
    bool OnMouseWheel(CTreeBox *box, int keyFlags, int delta, int x, int y) override;
    bool OnSetCursor(QWidget *window, int hitTest, int message) override;
    int CompareItems(CTreeBox *box, quintptr data1, quint32 key1, quintptr data2, quint32 key2) override;
    bool GetSelectionRect(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, int textLeft, int textTop,
                          Rect *out) override;
    bool DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous, int lastIndex,
                 const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                 bool hasFocus) override;
    void OnSetFocus(CTreeBox *box) override;
    void OnKillFocus(CTreeBox *box) override;
    // ---- header sink ----
    void Click(CColumnHeader *header, int column) override;
    void EndResize(CColumnHeader *header, int column) override;
    void ColumnRemoved(CColumnHeader *header, CColHdg *heading) override;

    // ---- selection after edits, row walks, id streams, columns (taggridsel.cpp) ----
    // What the last edit command made, to be selected once the broadcast has
    // rebuilt the rows. The row the command started from is kept by its
    // object: the rebuild replaces the rows themselves.
    struct PendingSelection
    {
        enum Kind : int { None = 0, NewRecord = 1, LinkToNew = 2, LinkToExisting = 3, NewField = 4 };
        CDataNode *rowObject = nullptr;   // the caret row's object when the command started
        bool viaLink = false;             // the command acted on that row's linked record
        CDataRefPath path;                // from that row to the new field
        int kind = None;
        CDataNode *node = nullptr;        // the record or field made or changed
    };
    PendingSelection pendingSelection;
    void ResetPendingSelection();
    // Selects (and opens for editing where it can) what pendingSelection
    // names, then forgets it.
    void ApplyPendingSelection();
    // From row along the path's field steps (the first step is the row's own
    // type and is skipped), expanding rows on the way; with follow the row's
    // link is followed first. Null when a step finds no row.
    CTreeBoxItem *FindRowByPath(CTreeBoxItem *row, bool follow, const CDataRefPath &path);
    // Expands row down to its first field that can be edited in place and
    // opens the editor there; false when there is none.
    bool ExpandToNode(CTreeBoxItem *row);
    // The first shown top-level row whose row flags are key.
    CTreeBoxItem *FindTopRowByKey(quint32 key) const;
    // Writes 1, the tag (a record tag: "INDI", "FAM"...), the number of shown
    // top rows of that kind and their record ids; false (nothing written) when
    // the tag names no record kind.
    bool WriteRowIds(QDataStream &out, const QString &tag) const;
    // Reads what WriteRowIds wrote: one row per record found (mode 3). The
    // count is only believed as far as the stream holds ids. False for a bad
    // header or a short stream; the rows read until then stay.
    bool LoadRowsFromIdStream(QDataStream &in, bool skipPrivate = false);
    // Columns again for the column record type or the current node's type.
    void RefreshColumns(const CPrefsColumnSet *columnSet = nullptr);
    // The box's row comparison: a row without object first (but after a
    // record flag field), then the sort keys.
    int CompareRows(CTreeBox *box, CTreeBoxItem *row1, CTreeBoxItem *row2) override;
    int CompareRowObjects(CDataNode *a, CDataNode *b) const;
    // The Preferences on the record lists' page.
    void OnOptions();
    // The grid's new size: the editor closes, the columns fit again.
    void OnSize(int type, int width, int height);

protected:
    void resizeEvent(QResizeEvent *event) override;

public:
    // Label geometry of a row (content coordinates): where its label text starts.
    int GetLabelLeft(const CTreeBoxItem *row) const;

private:
    CTreeBoxItem *AddRowFor(CTreeBoxItem *parent, CTreeBoxItem *after, CDataNode *object, quint32 flags);
    void FillListRows();
    void ShowNode(CDataNode *node);
    void ExpandLinkRow(CTreeBoxItem *row, bool follow);
    void ResolveSortKeys();
    int CompareByKeys(CDataNode *a, CDataNode *b) const;
    // Walks the top-level rows (only the shown ones when values.narrowing)
    // and hides those whose record fails passes; true when a row changed.
    bool FilterRows(const FilterValues &values, const std::function<bool(CDataNode *)> &passes);
    ColorRef TextColour(CDataNode *object, int which) const;

    CDataNode *m_node = nullptr;     // not owned
    int m_mode = 1;
    int m_labelGap = 1;
    int m_labelTextGap = 4;
    int m_labelMargin = 3;
    std::vector<int> m_fitWanted;    // widths the columns' texts want (FitColumnsToContent)
    bool m_columnsSizedByUser = false;
    CTagGridSink *m_sink = nullptr;  // not owned
    CSinkLife::CWatch m_sinkWatch;   // of m_sink
    int m_selecting = 0;
    bool m_rowsCleared = false;
    bool m_framed = false;
    std::array<SortKey, 3> m_sortKeys{};
    struct ResolvedKey
    {
        int kind = kKeyNone;
        const CQkDataExpr *expr = nullptr;
    };
    std::array<ResolvedKey, 3> m_resolved{};
};

// CTagGridFlat: records as flat rows under heading rows (a row without a
// record, showing its own text), as the close-relatives pane lists parents,
// siblings, spouses and children. Individuals show their names with life
// dates. The arrow keys, Home and End step over the headings; Space selects
// the caret row; Enter, Left and Right do nothing.
class CTagGridFlat : public CTagGrid
{
    Q_OBJECT
public:
    explicit CTagGridFlat(QWidget *parent = nullptr);
    // A heading row at the end.
    CTreeBoxItem *AddHeading(const QString &text);
    // A record row at the end (the same record may stand under two headings).
    CTreeBoxItem *AddRecordItem(CDataNode *record);
    static bool IsHeading(const CTreeBoxItem *row) { return row && !row->data; }

    int GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out) override;
    bool OnKeyDown(CTreeBox *box, int key, int repeat, int keyFlags) override;
    bool DrawRow(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous, int lastIndex,
                 const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                 bool hasFocus) override;
    QColor headingColour;

private:
    void SelectRecordRow(CTreeBoxItem *row);
};
