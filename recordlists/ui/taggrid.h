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
// Editing in place, the commands, the keys and the change broadcast are in
// taggridedit.cpp; the mouse and the context menus in taggridmenus.cpp; the
// clipboard and drag and drop in taggridclip.cpp; the row drawing in
// taggriddraw.cpp. User-interface thread only.

#include "core/broadcasthint.h"
#include "model/tree/datactlsink.h"
#include "model/tree/datarefpath.h"
#include "prefs/prefscoldata.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/droptarget.h"
#include "ui/splitmgr.h"
#include "ui/treegrid.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDataCtl;
class CDataNode;
class CMenuDesc;
class CPrefsWndLayout;
class QMenu;
class CUButton;
struct CCmdUI;
class QDataStream;
class CQkDataExpr;
class CRowSortKeys;
class CTypeNode;

// Commands of the record grid's menus. Field types add their own: type id +
// LinkToNewOffset links to a new record, type id + AddFieldOffset adds a field
// (or, for a link type, links to an existing record).
namespace TagGridCmd {
enum : int {
    Empty = 25001,             // "<Empty>", disabled
    DeleteField = 25002,
    NewRecord = 25003,         // "New " + the list's kind
    DeleteLinkedRecord = 25004,
    ClearLink = 25006,
    FirstLinkToNew = 25007,
    LastLinkToNew = 25214,
    FirstAddField = 25215,
    LinkToNewOffset = 22006,
    AddFieldOffset = 22214,
    Options = 32782,           // the Preferences' Records Window page
    Properties = 32802,        // the Property Box
    MoveUp = 32833,
    MoveDown = 32834,
    PasteAutoCitation = 33119,
    ConfigureColumns = 33121,
    OwnProperties = 33122,     // the sink's Properties
    ViewInNoteWindow = 34087,
    Copy = 57634,
    Paste = 57637,
    // The header's menu.
    SortAscending = 2001,
    SortDescending = 2002,
    ConfigureColumnsHeader = 2003,
};
} // namespace TagGridCmd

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

class CCloseRelsDlg;

class CTagGrid : public CTreeGrid, public CUDropTargetSink, public CDataCtlSink, public CUSplitMgrSink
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
    // A row's expand state as the grid gives it (2 when the object has
    // anything to show under it); it reads only the object, so many may be
    // asked on the kept threads.
    static int RowStateOf(const CDataNode *object);
    // The leanest bulk form: a row of the state given (RowStateOf), after
    // *last (updated), no duplicate check; the grid becomes a list of its own.
    CTreeBoxItem *AppendRecordRow(CDataNode *object, CTreeBoxItem **last, int state);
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
    // The last column stretches and keeps what it needs too. Lists whose
    // rows are added one by one (mode 3) measure again with RefitColumns.
    bool fitColumns = false;
    // With wholeWhenScrolling too, a list whose columns run past its room
    // anyway (a narrow dialog at a large scale), and so scrolls sideways,
    // gives each column what its heading and texts want (never more than
    // the room): cut, a column saves no room there, and scrolled to, it
    // shows whole. Widths the user set or a layout brought back stay.
    bool wholeWhenScrolling = false;
    void FitColumnsToContent();
    void FitToOpenedRows(CTreeBoxItem *row);
    void RefitColumns()
    {
        m_fitWanted.clear();
        FitColumnsToContent();
    }
    // How much wider the list's rows would have to be to show every column
    // whole: each column keeps at least its width (the fitting never
    // narrows one) but the last, which counts what its heading and texts
    // want. Measures the columns first; 0 or less when nothing is cut.
    int ColumnsShortBy();
    // The width the rows need to show every column so (no chrome).
    int ColumnsWantedWidth();
    // A dialog's list made wide enough to show its columns whole, as far as
    // share (a fraction) of the screen's width allows: its least width.
    void WidenToColumns(double share);
    // The width a column's heading and texts want, as last measured by
    // FitColumnsToContent; 0 before the list is measured.
    int FitWantedWidth(int column) const
    {
        return column >= 0 && column < int(m_fitWanted.size()) ? m_fitWanted[size_t(column)] : 0;
    }

    // ---- objects and rows ----
    CDataNode *RowObject(const CTreeBoxItem *row) const;
    CDataNode *GetCaretObject(bool noFollow = false, int *level = nullptr, CTreeBoxItem **rowOut = nullptr,
                              bool *viaLink = nullptr, bool singleOnly = false) const;
    CDataNode *GetSelectedObject(bool *several = nullptr, bool singleOnly = false) const;
    CDataNode *GetNextSelectedObject(CTreeBoxItem **row) const;
    CTreeBoxItem *FindRecordRow(const CDataNode *object) const;
    // The same, hidden rows too (the first row of the object).
    CTreeBoxItem *FindRecordRowEvenHidden(const CDataNode *object) const;
    // Visible top rows in order: start with null.
    CDataNode *NextRowObject(CTreeBoxItem **row) const;
    // The objects of the shown top-level rows in order, as NextRowObject
    // gives them (up to the first row without one), read through the box's
    // display-order array: cheaper than the walk over a long sorted list.
    std::vector<CDataNode *> ShownRowObjects() const;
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
    // The record pickers' names for the bar's first two fields and for the
    // marked records of a list root (FillFlaggedRows).
    void SetFilterTexts(const QString &text1, const QString &text2) { SetFilterBarTexts(text1, text2); }
    void ListMarkedRecords() { FillFlaggedRows(); }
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

    // ---- editing in place (taggridedit.cpp) ----
    // Opens the in-place editor on a field row (a link row selects its link
    // part instead); false when nothing opened.
    virtual bool OpenEditor(CTreeBoxItem *row);
    // Closes the editor, writing its value back and committing with commit.
    virtual void CloseEditor(bool commit);
    // The next (Shift: previous) editable field of the caret's record gets the
    // editor; advance skips the caret row itself. Beeps when there is none.
    bool EditNextField(bool advance);
    void EndEdit() { CloseEditor(true); }
    // Ends an open in-place edit, storing its value (one undo step, as any
    // commit of the editor), with the grid's drawing held meanwhile.
    void CommitInPlaceEdit()
    {
        if (!m_editor)
            return;
        const bool updates = updatesEnabled();
        setUpdatesEnabled(false);
        CloseEditor(true);
        setUpdatesEnabled(updates);
    }
    void EndEditLocked();
    CDataCtl *ActiveEditor() const { return m_editor; }
    QWidget *ActiveEditorWindow() const;
    // The delete road: a link, a field or a record, each after its question.
    virtual bool DeleteSelected();
    bool MoveFieldUp();
    bool MoveFieldDown();
    // Whether the move is possible for the caret's field (the sink may decide).
    bool UpdateMoveUpUI(CCmdUI *ui = nullptr);
    bool UpdateMoveDownUI(CCmdUI *ui = nullptr);
    void UpdateMoveButtons();
    void OnButtonClicked(CUButton *button) override;
    // Command kinds: the command applies to the node itself, to its linked
    // record, or changes the link field's link.
    enum : int { kApplyNode = 1, kApplyLinkedRecord = 2, kApplyLink = 3 };
    // The context menus' commands (TagGridCmd:: and the field types' add and
    // link commands); false when the command changed nothing.
    bool ExecuteCommand(int command, CDataNode *node, int kind);
    bool ExecuteAddCommand(int command, CDataNode *node, int kind);
    void OnConfigureColumns();
    void ConfigureColumns();
    // The application's change broadcast, forwarded by the owner.
    void DoCommand(void *sender, BroadcastHint hint, void *object);
    // Type-ahead: letters, digits and blanks select the first top row whose
    // label begins with what was typed (a pause of more than 750 ms starts
    // again). nowMs: the clock of the key (milliseconds, monotonic).
    bool OnTypeAhead(QChar c);
    bool OnTypeAhead(QChar c, qint64 nowMs);
    static bool IsTypeAheadKey(int virtualKey, int keyFlags);
    QString TypeAheadText() const { return m_typeAhead; }
    // The tracking tip of the editor (text and whether it is shown).
    QString TipText() const { return m_tipText; }
    void HideTip();
    void OnShowTip(QPoint globalPos);

    // ---- mouse and menus (taggridmenus.cpp) ----
    virtual void ShowRowMenu(CTreeBoxItem *row, int x, int y);
    virtual void ShowBackgroundMenu(int x, int y);
    virtual void ShowHeaderMenu(int column, int x, int y);
    // linked null: the menu of an empty link.
    virtual void ShowLinkMenu(CTreeBoxItem *row, CDataNode *linked, int x, int y);
    void RightClick(CColumnHeader *header, int column) override;
    bool OnRButtonDown(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int *part) override;
    // A field the grid edits in place (an editor class, not a link-only kind).
    bool IsEditableField(const CDataNode *node) const;
    static bool IsLinkField(const CDataNode *node);
    // The value area of a row, in the box's viewport coordinates.
    Rect ValueRect(CTreeBoxItem *row) const;

    // ---- clipboard (taggridclip.cpp) ----
    // Copy.
    virtual bool CopySelected();
    // Pastes the node clipboard into the caret object ("Cannot paste.  "
    // and the reason when it cannot).
    virtual bool Paste();
    // Whether the menus' Copy and Paste items can run now.
    virtual bool CanCopySelected();
    virtual bool CanPasteSelected();
    bool editable = true;
    bool mayDelete = true;
    bool allowEmptyRows = false;
    bool restoreSortOnReload = true;
    // The row and link menus still open on record rows of a read-only grid.
    bool recordCommandsWhenReadOnly = true;
    // "Properties" asks the sink (OnProperties) instead of the application.
    bool ownPropertiesCommand = false;
    // The background menu offers "Columns..." and "Options...".
    bool columnsItem = false;
    bool optionsItem = false;
    // Named-list changes do not repaint this grid's list columns.
    bool namedListRefreshOff = false;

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

    // ---- clipboard and drag and drop (taggridclip.cpp) ----
    static constexpr int kUndoKindPaste = 494;
    // The selected objects (link parts followed; all of one parent) onto the
    // node clipboard, their text form onto the system clipboard.
    bool Copy();
    bool PasteToCaret(QString *reason);
    bool CanPasteToCaret(QString *reason) const;
    void SelectPastedNodes(CTreeBoxItem *row, bool viaLink, const QList<CDataNode *> &pasted);
    // Appends Copy and Paste to a context menu; the position for further items.
    int BuildCopyPasteItems(CDataNode *object, QMenu *menu);
    void UpdateCopyUI(CCmdUI &ui) const;
    void UpdatePasteUI(CCmdUI &ui) const;
    // Ctrl+C and Ctrl+V (without Shift and Alt) from the box; true when taken.
    bool OnClipboardKey(int key, int keyFlags);
    // Drags the selected records out (a modal drag); true when dropped.
    bool StartDrag();
    // The drag data of the selected records (ui/clipformats.h kind 1; record
    // codes, model/tree/recordrefs.h); empty when no record is selected.
    QByteArray SelectedRecordRefs() const;
    // Accepting drops: an empty grid becomes a mode-3 list; registered once.
    bool RegisterDropTarget();
    // Adds the records of drag data as rows (the mode's record type filters
    // them); the number of rows added.
    int AddDroppedRecords(const QMimeData *data);
    bool acceptsDrops = false;
    int DropEffect() const { return m_dropEffect; }
    int OnDragEnter(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    int OnDragOver(QWidget *window, const QMimeData *data, int keyState, const QPoint &point) override;
    void OnDragLeave(QWidget *window) override;
    bool OnDrop(QWidget *window, const QMimeData *data, int dropEffect, const QPoint &point) override;
    void OnMouseMove(CTreeBox *box, int keyFlags, int x, int y) override;

    // ---- drawing (taggriddraw.cpp) ----
    // The 24 x 16 row images of level-0 individuals (data/ui/row-images.svg).
    // The 24 x 16 row pictures of the individuals' rows: the sex strip by
    // default, or another strip of the program's pictures with its cell count.
    void LoadImages(const QString &strip = QStringLiteral("row-images.svg"), int cells = 3);
    bool RowImagesLoaded() const { return !m_rowImages.isEmpty(); }
    static constexpr int kRowImageIndent = 8;
    // One row; whether the box goes on drawing.
    bool DrawItem(CTreeBox *box, QPainter *painter, CTreeBoxItem *row, CTreeBoxItem *previous, int lastIndex,
                  const CTreeBoxColors &colours, const Rect &clip, int firstColumnRight, int *rightOut,
                  bool hasFocus);
    // The label's (or with link, the link value's) rectangle of a row in
    // content coordinates; 0 when it could not be measured.
    virtual int GetLabelRect(QPainter *painter, CTreeBoxItem *row, CDataNode *object, Rect *out, bool link,
                             CDataNode *linked);
    // Column 0's right edge, the end of the expand area and the end of the
    // label image area.
    void GetLabelArea(int *column1Left, int *expandEnd, int *imageEnd) const;
    // The value area of an empty link row (content coordinates).
    void GetEmptyLinkRect(CTreeBoxItem *row, Rect *out) const;
    // The prompt an empty link row shows.
    QString EmptyLinkText() const;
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

    // Option kOptionClosePane: the close relatives of the selected individual
    // in a pane below the rows, behind a bar the user drags (70 per cent of
    // the height for the rows at first; the position is kept in the
    // preferences' split slot 2). Null without the option.
    CCloseRelsDlg *ClosePane() const { return m_closePane; }
    CUSplitMgr *PaneSplitter() const { return m_paneSplit.get(); }
    // CUSplitMgrSink
    void OnSplitMoved(int width, int height) override;

protected:
    int LayoutHeight() const override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

public:
    // Label geometry of a row (content coordinates): where its label text starts.
    int GetLabelLeft(const CTreeBoxItem *row) const;

    // ---- the editor's host (CDataCtlSink) ----
    void OnCtlDestroyed(CDataCtl *ctl) override;
    bool OnCtlKey(CDataCtl *ctl, int key) override;
    bool OnCtlTab(CDataCtl *ctl) override;
    void OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged) override;
    bool OnCtlValidate(CDataCtl *ctl) override;
    void GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType) override;
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override;
    bool ShowCtlTip(CDataCtl *ctl, const QString &text) override;

private:
    // Notes what a command made (pendingSelection), starting from the caret.
    void StartPending(CDataNode *node, int kind);
    // Brings the rows under parent (the top rows for null) in line with the
    // tree after a commit; depth 0 applies the pending selection.
    void RefreshRowTree(CTreeBoxItem *parent, int depth);
    void RefreshListRows();
    void RefreshAddedRows();
    bool RowObjectGone(const CTreeBoxItem *row) const;
    // The children a row shows: the object's own, then a followed link's record's.
    std::vector<std::pair<CDataNode *, bool>> ChildrenToShow(CTreeBoxItem *row) const;
    bool OpenEditorAt(CTreeBoxItem *row);
    void DeleteEndedEditors();
    bool DeleteLinkOf(CTreeBoxItem *row, CDataNode *link);
    bool DeleteRecordAsked(CDataNode *record);
    bool MoveField(bool up);
    bool CanMoveCaretField(bool up) const;
    // Adds the node's add commands (its record's menu, or its type's children).
    void BuildAddMenu(CDataNode *node, CMenuDesc &menu, bool withProperties) const;
    int RunMenu(QMenu *menu, int x, int y, CTreeBoxItem *row);
    CDataNode *PickExistingRecord(const CTypeNode *target, CDataNode *owner, int linkTypeId, bool *cancelled);
    bool LinkToNewRecord(CDataNode *link, int undoKind);
    CTreeBoxItem *AddRowFor(CTreeBoxItem *parent, CTreeBoxItem *after, CDataNode *object, quint32 flags);
    void FillListRows();
    void ShowNode(CDataNode *node);
    void ExpandLinkRow(CTreeBoxItem *row, bool follow);
    void ResolveSortKeys();
    int CompareByKeys(CDataNode *a, CDataNode *b) const;
    // The order of Sort's comparison (rows without a record first, then the
    // keys in turn, ties kept in place) when every resolved key's row keys
    // give each row one number; false (order untouched) otherwise.
    bool SortByNumbers(const std::array<CRowSortKeys, 3> &rowKeys, size_t count,
                       const std::function<bool(size_t)> &noRecord, std::vector<quint32> &order) const;
    // Walks the top-level rows (only the shown ones when values.narrowing)
    // and hides those whose record fails passes; true when a row changed.
    // threadSafe: passes only reads the records, and may be called on several
    // threads at once (a long list is then tested in runs on the kept threads).
    bool FilterRows(const FilterValues &values, const std::function<bool(CDataNode *)> &passes,
                    bool threadSafe = false);
    ColorRef TextColour(CDataNode *object, int which) const;
    // The link row's value box and followed mark (taggriddraw.cpp).
    void DrawLinkBox(QPainter *painter, CTreeBox *box, CTreeBoxItem *row, int left, int middle,
                     const CTreeBoxColors &colours) const;
    bool IsOnLinkPath(const CTreeBoxItem *row) const;
    // Extra label indent of level-0 individuals when row images are loaded.
    int RowImageIndent(const CTreeBoxItem *row) const;
    // Where a link row's value starts: link box, record image, then text.
    int LinkBoxLeft() const;
    int LinkTextLeft() const;

    CDataNode *m_node = nullptr;     // not owned
    int m_mode = 1;
    int m_labelGap = 1;
    int m_labelTextGap = 4;
    int m_labelMargin = 3;
    bool m_widthsRestored = false;   // widths brought back from where the user left them
    std::vector<int> m_fitWanted;    // widths the columns' texts want (FitColumnsToContent)
    std::vector<int> m_scrollGrown;  // what wholeWhenScrolling last added to each column
    std::vector<bool> m_fitHasText;  // whether a measured row has text in the column
    int m_fitNamesGrown = 0;         // what the fitting added to the names column from spare room
    int m_fitNamesWidth = -1;        // the names column's width as the fitting left it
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
    // Drag and drop.
    std::unique_ptr<CUDropTarget> m_dropTarget;
    // The close-relatives pane (option 8) and its bar.
    CCloseRelsDlg *m_closePane = nullptr;          // child
    std::unique_ptr<CUSplitMgr> m_paneSplit;
    void LayoutClosePane();
    void ShowSelectionInPane();
    int m_dropEffect = 0;
    bool m_dragging = false;
    QPoint m_dragOrigin;             // where the left button went down (first move); x < 0 none
    bool m_dragArmed = false;
    // Drawing.
    QList<QPixmap> m_rowImages;      // 24 x 16 cells (LoadImages)
    CDataCtl *m_editor = nullptr;       // the in-place editor (deletes itself)
    QList<QPointer<QWidget>> m_endedEditors;
    CDataNode *m_editorNode = nullptr;
    QString m_typeAhead;
    qint64 m_typeAheadTime = 0;
    QString m_tipText;
    bool m_tipShown = false;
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
