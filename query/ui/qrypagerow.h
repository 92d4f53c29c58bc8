#pragma once

// The Rows page of the Query Window: the query's row filters in a list (in
// the order they are applied), and under it a strip of filter tabs (General,
// Relations, List) over the editor of the selected tab (query/ui/
// filterwnd.h), with Add and Update. Selecting a filter shows it in the
// editor of its kind; Add appends a filter built from the shown editor;
// Update rewrites the selected filter from it (replacing it, at the same
// place, when the editor is of another kind). Delete, Move Up and Move Down
// on the list's tool bar; the context menu enables or disables a filter.
//
// Changes go only into an editable query (a custom query whose read-only
// flag is clear) and are recorded through CQueryWnd::StoreQueryChanges.
// UI thread only.

#include "query/ui/filterwnd.h"
#include "query/ui/qrylistcells.h"
#include "ui/colbox.h"
#include "ui/dlgtoolbar.h"
#include "ui/utabctl.h"

#include <QWidget>

#include <vector>

class CQkFilter;
class CQkQuery;
class CQueryWnd;
class QPushButton;

class CQryPageRow : public QWidget,
                    public CFilterWndOwner,
                    private CColBoxSink,
                    private CUTabCtlSink,
                    private CDlgCmdTarget
{
    Q_OBJECT
public:
    enum : int { kPageId = 173, kListId = 1158, kTabsId = 1138, kAddId = 1146, kUpdateId = 1145,
                 kCmdDelete = kQryCmdDelete, kCmdMoveUp = kQryCmdMoveUp, kCmdMoveDown = kQryCmdMoveDown };
    enum Tab : int { kTabGeneral, kTabRelations, kTabList, kTabCount };

    explicit CQryPageRow(CQueryWnd *owner);
    ~CQryPageRow() override;

    // The window's query was put in, or its type changed.
    void Refresh();
    // The Rows tab was shown.
    void OnShow();
    // Settles an edit not yet added or updated; false keeps the user on the page.
    bool CheckUnsavedChanges();
    // After a commit of the record tree (wholeTree: the tree was emptied or
    // replaced, and no record of it may stay in the editors).
    void ForwardDocumentUpdate(bool wholeTree = false);
    // The filters whose record changed or was deleted (the query has let go
    // of the deleted ones): their rows are worded again, and the editor shows
    // the selected one again unless it holds an edit.
    void ShowChangedFilters(const std::vector<const CQkFilter *> &filters);

    bool AddFilter();
    bool UpdateFilter();
    bool DeleteFilter();
    bool MoveFilter(bool up);
    // Context menu "Enable"/"Disable" of the selected row.
    bool ToggleFilterEnabled();
    // Selects a list row (-1 none) as a click would, without the unsaved-changes check.
    void SelectRow(int row);
    // Shows the tab (kTabGeneral...) as a click on it would; false when the query has no such tab.
    bool SelectTab(int tab);
    void UpdateButtons() override;

    // CFilterWndOwner
    CQkQuery *FilterQuery() const override;
    CQkFilter *CurrentFilter() const override { return m_current; }

    CColBox *List() const { return m_list; }
    CUTabCtl *TabStrip() const { return m_tabs; }
    CFilterWnd *Window(int tab) const { return tab >= 0 && tab < kTabCount ? m_windows[tab] : nullptr; }
    CFilterWndGen *GeneralWindow() const;
    CFilterWndRels *RelationsWindow() const;
    CFilterWndList *ListWindow() const;
    // The editor of the selected tab; null when none.
    CFilterWnd *CurrentWindow() const;
    int CurrentTab() const;
    // The tabs the query offers, in order.
    QStringList TabTexts() const;
    QPushButton *AddButton() const { return m_add; }
    QPushButton *UpdateButton() const { return m_update; }
    int RowCount() const;
    QString RowText(int row) const;
    int SelectedRow() const;
    bool IsCommandEnabled(int command) const;
    // Runs Delete, Move Up or Move Down from the main menu (Edit > Move Up,
    // F7 ...) when enabled; false when the page does not take it.
    bool RunListCommand(int command) { return IsCommandEnabled(command) && OnCmdMsg(command); }

    // "<description>\t<Yes for a parameter>\t<label>".
    static QString FormatFilterRow(CQkFilter *filter);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // CColBoxSink
    bool LButtonDown(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool RButtonUp(CColBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part) override;
    bool KeyDown(CColBox *box, int key, int repeat, int keyFlags) override;
    void SelChanged(CColBox *box) override;
    bool HeaderClick(CColBox *, int) override { return false; }
    void DrawCell(CColBox *box, CTreeBoxItem *row, int column, int rowState, QPainter *painter, int textLeft,
                  const Rect &cell, const QString &text) override;
    // CUTabCtlSink
    void TabSelected(CUTabCtl *strip, int index, int value) override;
    void TabLeaving(CUTabCtl *strip, int index) override;
    // CDlgCmdTarget
    bool OnCmdMsg(int commandId) override;
    bool OnUpdateCmdUI(int commandId, bool *enabled, bool *checked) override;

    void ShowSelectedFilter();
    void ClearSelection();
    void ClearModified();
    void PlaceWindows();
    void FitListColumns();
    void AddRow(CQkFilter *filter);
    CTreeBoxItem *RowOf(const CQkFilter *filter) const;
    int TabOfKind(int filterKind) const;
    void RecordChange();

    CQueryWnd *m_owner;                         // not owned; an ancestor
    CColBox *m_list = nullptr;                  // children
    CUTabCtl *m_tabs = nullptr;
    CFilterWnd *m_windows[kTabCount] = {};
    QPushButton *m_add = nullptr;
    QPushButton *m_update = nullptr;
    CQkFilter *m_current = nullptr;             // not owned; the query's
    int m_tabIndex[kTabCount] = {0, -1, -1};    // strip index of each window's tab
    int m_currentTab = -1;                      // the window shown (kTabGeneral...)
    bool m_refreshing = false;
    bool m_checking = false;
};
