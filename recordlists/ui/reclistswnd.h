#pragma once

// CRecListsWnd: the record pane of the Records Window. A tab bar with one tab
// per record kind that the display options show, each a record grid listing
// every record of its kind with the kind's own columns, sort keys and filter
// bar. CRecordsWnd: the Records Window's client, a splitter that holds the
// record pane (the named-lists pane joins it as the second pane).
//
// The application hosts CRecordsWnd in its sub-view of kind 1, passes the
// change broadcast to OnUpdate and learns of selection changes through
// CRecListsWndSink. User-interface thread only.

#include "core/broadcasthint.h"
#include "recordlists/ui/taggridsink.h"

#include <QWidget>

#include <array>

class CDataNode;
class CRecordNode;
class CTagGrid;
class QSplitter;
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

class CRecordsWnd : public QWidget
{
    Q_OBJECT
public:
    explicit CRecordsWnd(QWidget *parent = nullptr, CRecListsWndSink *sink = nullptr);

    CRecListsWnd *RecordPane() const { return m_records; }
    QSplitter *Splitter() const { return m_splitter; }
    void OnUpdate(void *sender, BroadcastHint hint, void *object) { m_records->OnUpdate(sender, hint, object); }
    // "<Kind> Records - Records Window".
    QString LongTitle() const;

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QSplitter *m_splitter = nullptr;   // child
    CRecListsWnd *m_records = nullptr; // child of the splitter
};
