#pragma once

// CNamedListsWnd: the named-lists pane. Three panes stacked in a splitter:
// the box of lists (control id 5000; name, item count, editable flag), the
// items grid (5001; the records of the current list with the list's own
// columns) and the note editor (5002; the note of the selected item). It is
// the right-hand pane of the Records Window, editable and accepting dropped
// records; other owners embed it read-only to let the user pick lists.
//
// The pane announces its own changes (NamedListsChanged, hint 9) and ignores
// that hint while it announces. User-interface thread only.

#include "core/broadcasthint.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/colbox.h"
#include "ui/editmulti.h"
#include "ui/splitterwnd.h"

#include <QWidget>

class CNamedList;
class CNamedListsWnd;
class CRecordNode;
class CTagGrid;
struct CCmdUI;

// Fills the grid with one row per item of the list, in list order (a record
// listed twice has one row), and refreshes it.
void ShowNamedListInGrid(const CNamedList &list, CTagGrid *grid);

// What the pane tells its owner; every operation has a default.
class CNameListsWndSink
{
public:
    virtual ~CNameListsWndSink() = default;
    // The box of lists or the items grid got the focus.
    virtual void OnNamedListsFocus(CNamedListsWnd *pane) {}
    // The selection of the items grid changed (after the note editor followed).
    virtual void OnNamedListsSelChanged(CNamedListsWnd *pane) {}
    // A double-click on a listed record: show it in the Records Window
    // ("Dblclk in Named List eq Goto") or open the Property Box on it.
    virtual void OnNamedListsGoToRecord(CRecordNode *record) {}
    virtual void OnNamedListsOpenProperties(CRecordNode *record) {}
};

class CNamedListsWnd : public QWidget,
                       public CTagGridSink,
                       public CColBoxSink,
                       public CQkEditFocusSink,
                       public CUSplitterWndSink
{
    Q_OBJECT
public:
    enum : int { kBoxId = 5000, kGridId = 5001, kNoteId = 5002 };
    // Sort modes of the box.
    enum : int { kSortByName = 0, kSortByCount = 1, kSortByEditable = 2 };
    // The pane's entries in the preferences' table of window pane sizes.
    enum : int { kFirstPaneEntry = 2 };

    explicit CNamedListsWnd(QWidget *parent = nullptr);
    ~CNamedListsWnd() override;

    // Set before Create.
    bool acceptsDrops = false;
    bool bordered = true;
    bool Create(CNameListsWndSink *sink);

    CColBox *Box() const { return m_box; }
    CTagGrid *Grid() const { return m_grid; }
    CQkEditMulti *NoteEditor() const { return m_note; }
    CUSplitterWnd *Splitter() const { return m_splitter; }
    bool BoxHasFocus() const { return m_boxHasFocus; }
    bool IsReadOnly() const { return m_readOnly; }
    int SortMode() const { return m_sortMode; }

    // The list whose items the grid shows; null when none.
    CNamedList *GetCurrentList() const;
    void FillListsBox();
    // Fills the box again from the chain of lists (new lists, counts, names)
    // keeping the list of the selected row selected when it still exists;
    // with no row selected the box is left with none.
    void RefillListsBox();
    void ClearListsBox();
    // Selects the list's row, shows its items and focuses the box.
    void SelectList(CNamedList *list);
    void SetReadOnly(bool on);
    void SetSortMode(int mode);

    // ---- the operations of the Lists menu ----
    void NewList();
    void DeleteList(CNamedList *list);
    void EmptyList(CNamedList *list);
    // Asks, over parent, whether to remove every record from the list (the
    // records stay) and empties it on yes.
    void ConfirmEmptyList(CNamedList *list, QWidget *parent);
    void DeleteListedRecords(CNamedList *list);
    void EditListProperties(CNamedList *list);
    void KeepCurrentListOrder(CNamedList *list);
    // Configure Columns of the current list (the lists' and the items'
    // context menus, and the Records Window's command while the pane is
    // active): the column widths are stored, the dialog runs for the list's
    // common record kind, and on OK the items grid takes the new columns.
    // False without a list, without the dialog or when cancelled.
    bool ConfigureColumns();
    // The record kind all of a list's records share; -1 when mixed or empty.
    static int CommonRecordKind(const CNamedList &list);
    // Adds the records selected in a record grid to the current list.
    void AddSelectedRecords(CTagGrid *recordGrid);
    // Del: the current list (box focused) or the selected items.
    void DeleteSelection();
    bool Copy();
    bool Paste();
    void OnUpdateDelete(CCmdUI &ui) const;
    void OnUpdateCopy(CCmdUI &ui) const;
    void OnUpdatePaste(CCmdUI &ui) const;
    // Writes an edited item note back (editing ended).
    void CommitNote();
    // The record whose note the editor shows; null when none.
    CRecordNode *ShownRecord() const { return m_shownRecord; }

    void OnUpdate(void *sender, BroadcastHint hint, void *object);

    // ---- items grid ----
    void OnSelChanging(CTagGrid *grid) override;
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    int CanDelete(CTagGrid *grid) override;
    bool QueryMoveField(CTagGrid *grid, int direction, bool *enable) override;
    void OnColumnResized(CTagGrid *grid, int column) override;
    bool OnBackgroundMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) override;
    bool OnRowMenu(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object, int x, int y) override;
    int OnDrop(CTagGrid *grid, int effect, const QMimeData *data, int x, int y, int keys) override;
    bool CanPaste() override { return !m_readOnly; }
    bool CanConfigureColumns(CTagGrid *grid) override { return false; }

    // ---- box of lists ----
    bool HeaderClick(CColBox *box, int column) override;
    void SelChanging(CColBox *box) override;
    void SelChanged(CColBox *box) override;
    void SetFocus(CColBox *box) override;
    bool KeyDown(CColBox *box, int key, int repeat, int keyFlags) override;
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;

    // ---- note editor and splitter ----
    void OnEditFocusGained(CQkEditMulti *edit) override;
    void OnEditFocusLost(CQkEditMulti *edit) override;
    void SizesChanged(CUSplitterWnd *splitter) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The selection-change handling of the box: reloads the grid when the
    // selected row is not the current one (forceReload: always).
    void OnListSelChanged(bool forceReload = false);
    void ItemsSelChanged();
    void AnnounceChange();
    void SizeBoxColumns();
    // Rewrites every row's texts (the item counts change) and repaints.
    void RepaintBox();
    static QString BoxRowText(const CNamedList *list);
    CTreeBoxItem *RowOfList(const CNamedList *list) const;
    CNamedList *ListOfRow(const CTreeBoxItem *row) const;
    int SelectedBoxIndex() const;
    void RunBoxMenu(const QPoint &global);
    void SetGridEditing();
    void SelectFirstRowOnTop(CTreeBoxItem *row);

    CUSplitterWnd *m_splitter = nullptr;   // child
    CColBox *m_box = nullptr;              // child of the splitter
    CTagGrid *m_grid = nullptr;            // child of the splitter
    CQkEditMulti *m_note = nullptr;        // child of the splitter
    CNameListsWndSink *m_sink = nullptr;   // not owned
    CRecordNode *m_shownRecord = nullptr;  // not owned
    int m_currentIndex = -1;               // -2 forces the next reload
    int m_sortMode = kSortByName;
    bool m_boxHasFocus = true;
    bool m_readOnly = false;
    bool m_announcing = false;
    bool m_inSelChange = false;
    bool m_gridChanging = false;
};
