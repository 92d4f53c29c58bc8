#pragma once

// CRecListsWnd: the record pane of the Records Window. A tab bar with one tab
// per record kind that the display options show, each a record grid listing
// every record of its kind with the kind's own columns, sort keys and filter
// bar. CRecordsWnd: the Records Window's client, a splitter with the record
// pane and, when shown, the named-lists pane on its right, which keeps its
// width when the window is resized.
//
// The application hosts CRecordsWnd in its sub-view of kind 1, passes the
// change broadcast to OnUpdate and learns of selection changes through
// CRecListsWndSink. User-interface thread only.

#include "core/broadcasthint.h"
#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/taggridsink.h"
#include "ui/splitterwnd.h"

#include <QWidget>

#include <array>

class CDataNode;
class CRecordNode;
class CTagGrid;
class CNamedList;
struct CCmdUI;
class QTabBar;

// What the record pane tells its owner; every operation has a default.
class CRecListsWndSink
{
public:
    virtual ~CRecListsWndSink() = default;
    // The selection changed and the caret row is this selected record: the
    // application refreshes the Property Box at idle time.
    virtual void OnRecordSelected(CRecordNode *record) {}
    // "Double-click opens Property Box" decided for the record: open it.
    virtual void OnOpenProperties(CRecordNode *record) {}
    // The focus entered a record grid (the record pane became active).
    virtual void OnPaneActivated() {}
    // The application's commands offered by the grids' menus (Properties,
    // the research-note templates...): whether one can run now, and running it.
    virtual bool CanRunAppCommand(int command) { return false; }
    virtual bool RunAppCommand(int command) { return false; }
    // Window > Refresh, after the Records Window refreshed its own lists:
    // the application refreshes every window.
    virtual void RefreshAllWindows() {}
};

class CRecListsWnd : public QWidget, public CTagGridSink
{
    Q_OBJECT
public:
    static constexpr int kTabControlId = 70;
    static constexpr int kFirstGridId = 71;
    static constexpr int kKindCount = 12;

    explicit CRecListsWnd(QWidget *parent = nullptr, CRecListsWndSink *sink = nullptr);
    ~CRecListsWnd() override;

    void SetSink(CRecListsWndSink *sink) { m_sink = sink; }
    CTagGrid *Grid(int kind) const;
    CTagGrid *CurrentGrid() const { return m_current; }
    QTabBar *TabBar() const { return m_tabs; }
    // The kind of each tab, in tab order.
    QList<int> TabKinds() const;
    // Shows the kind's tab (its grid current); false when it has none.
    bool SelectKindTab(int kind);

    void RebuildTabs();
    // The application's change broadcast (hints as the application numbers them).
    void OnUpdate(void *sender, BroadcastHint hint, void *object);
    // Selects and shows the record in its kind's tab (adding the tab when the
    // kind was hidden, clearing the filter bar when it hides the record).
    void ShowRecord(CDataNode *object);
    // Re-reads every grid's records.
    void RefreshAll();
    // The first selected record of the current grid (null when none).
    CRecordNode *SelectedRecord() const;
    // Deletes the current grid's selected record (refuses several).
    bool DeleteSelected();
    // The grid's delete road (CanDelete, then the question of what is deleted).
    bool DeleteGridSelection(CTagGrid *grid);
    void FocusFilterBar();
    void SortByFirstColumnAndFilter();
    // "Individual Records" and the like.
    QString LongTitle() const;

    // ---- record grid sink ----
    void OnSelChanged(CTagGrid *grid) override;
    bool OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part) override;
    void OnSetFocus(CTagGrid *grid) override;
    int CanDelete(CTagGrid *grid) override;
    void OnSorted(CTagGrid *grid, int column, bool reverse) override;
    bool CanRunAppCommand(CTagGrid *grid, int command) override;
    bool RunAppCommand(CTagGrid *grid, int command) override;
    // Individuals show their row picture by sex.
    int GetRowImage(CTagGrid *grid, CTreeBoxItem *row, CDataNode *object) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void MakeCurrent(CTagGrid *grid);
    void LayoutGrids();
    void FillGrid(int kind);
    int KindOfGrid(const CTagGrid *grid) const;
    void OnTabChanged(int index);
    void RefillKeepingSelection(int kind);

    CRecListsWndSink *m_sink = nullptr;   // not owned
    QTabBar *m_tabs = nullptr;            // child
    std::array<CTagGrid *, kKindCount> m_grids{};   // children
    CTagGrid *m_current = nullptr;
    bool m_rebuilding = false;
    bool m_refilling = false;   // a refill restores the selection: not a user's choice
};

class CRecordsWnd : public QWidget, public CRecListsWndSink, public CNameListsWndSink, public CUSplitterWndSink
{
    Q_OBJECT
public:
    // The Records Window's entries in the preferences' table of pane sizes.
    enum : int { kFirstPaneEntry = 0 };

    explicit CRecordsWnd(QWidget *parent = nullptr, CRecListsWndSink *sink = nullptr);
    ~CRecordsWnd() override;

    CRecListsWnd *RecordPane() const { return m_records; }
    CNamedListsWnd *NamedListsPane() const { return m_lists; }
    CUSplitterWnd *Splitter() const { return m_splitter; }
    void OnUpdate(void *sender, BroadcastHint hint, void *object);
    // "<Kind> Records - Records Window".
    QString LongTitle() const;

    // The named-lists pane: shown beside the record lists or hidden ("RecWin Pane").
    bool IsListsPaneVisible() const;
    void ShowListsPane(bool show, bool remember);
    // Shows the pane (without changing "RecWin Pane") with the list selected.
    void SelectNamedList(CNamedList *list);
    // Whether the focus was last in the record lists (true) or in the pane.
    bool IsRecordPaneActive() const { return m_recordPaneActive; }
    // The grid of the active pane (the current record grid or the items grid).
    CTagGrid *ActiveGrid() const;
    // F6 / Shift+F6: record grid, box of lists, items grid, note editor, filter bar.
    void CyclePane(bool forward);
    // The Lists menu and the commands the two panes share (CommandId::);
    // false when the window does not handle the command.
    bool RunCommand(int command);
    bool UpdateCommand(int command, CCmdUI &ui);
    // Runs one of them that UpdateCommand found enabled (the registry asks
    // it before it runs the command).
    void RunEnabledCommand(int command);
    // The commands RunCommand and UpdateCommand handle.
    static QList<int> WindowCommands();
    // Writes the record grids' header widths into their kinds' column sets.
    void StoreColumnWidths();

    // ---- named-lists pane ----
    void OnNamedListsFocus(CNamedListsWnd *pane) override;
    void OnNamedListsSelChanged(CNamedListsWnd *pane) override;
    void OnNamedListsGoToRecord(CRecordNode *record) override;
    void OnNamedListsOpenProperties(CRecordNode *record) override;
    void SizesChanged(CUSplitterWnd *splitter) override;

    // ---- record pane (passed on to the window's owner) ----
    void OnRecordSelected(CRecordNode *record) override;
    void OnOpenProperties(CRecordNode *record) override;
    void OnPaneActivated() override;
    bool CanRunAppCommand(int command) override;
    bool RunAppCommand(int command) override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Gives the lists pane its width: wanted when given, else the width it
    // had (keepCurrent) when that is usable, else the stored one, else a third
    // of the window.
    void PlaceListsPane(bool keepCurrent, int wanted = 0);

    CUSplitterWnd *m_splitter = nullptr;   // child
    CRecListsWnd *m_records = nullptr;     // child of the splitter
    CNamedListsWnd *m_lists = nullptr;     // child of the splitter
    CRecListsWndSink *m_sink = nullptr;    // not owned
    bool m_recordPaneActive = true;
    // The pane was shown before the window had its size (the window made
    // with the pane on): its width is decided when the window shows.
    bool m_listsPanePending = false;
    // The width the pane was given, while a narrow window holds it smaller;
    // 0 once the user has dragged the bar.
    int m_listsPaneWanted = 0;
};
