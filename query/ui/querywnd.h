#pragma once

// The Query Window: a query bar across the top (the label "Query:", the query
// box and a tool bar with Run Query and Cancel Query) over the list of the
// records the last run found.
//
// A run evaluates the window's query on a worker thread. Meanwhile the
// user-interface thread waits in an event loop of its own: painting, timers
// and queued calls keep flowing, keyboard input is thrown away and only the
// tool bar receives the mouse, so Cancel Query is the one control that still
// works. The worker reads the query, the record tree and the named lists
// without locks; the only value written across the threads is the query's
// cancel flag.
//
// The application hosts CQueryWnd in its sub-view of kind 4. User-interface
// thread only (apart from the worker's Execute).

#include "query/ui/resultswin.h"
#include "ui/commandids.h"

#include <QWidget>

#include <memory>
#include <vector>

class CDataNode;
class CQkQuery;
class CRecordNode;
class CResultsWin;
class QTabWidget;
class CQueryWnd;
class QAction;
class QComboBox;
class QLabel;
class QToolBar;

// What the window tells its owner: a status text for the main frame's
// message bar (pane 0) and the record selected in the result list (the
// application shows it in the Property Box). Every operation has a default.
class CQueryWndSink
{
public:
    virtual ~CQueryWndSink() = default;
    virtual void SetStatusText(const QString &text) {}
    virtual void OnRecordSelected(CRecordNode *record) {}
    // A double click on a record (record true) or a field of the Result Set.
    virtual void OnOpenItem(CDataNode *item, bool record) {}
    // The folder of the save-file chooser (results and PDF files), and the one chosen.
    virtual QString DialogFolder() const { return QString(); }
    virtual void SetDialogFolder(const QString &folder) {}
};

class CQryBarWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLabelId = 1160;
    static constexpr int kComboId = 1161;
    static constexpr int kToolBarId = 1139;
    static constexpr int kRunQueryCmd = CommandId::QueryRun;
    static constexpr int kCancelQueryCmd = CommandId::QueryCancel;

    explicit CQryBarWnd(CQueryWnd *owner);
    ~CQryBarWnd() override;

    QComboBox *Combo() const { return m_combo; }
    QToolBar *ToolBar() const { return m_toolBar; }
    QAction *RunAction() const { return m_run; }
    QAction *CancelAction() const { return m_cancel; }
    // The query of a run in progress; null otherwise.
    CQkQuery *RunningQuery() const { return m_running; }

    // Runs the owner's query on a worker thread and waits for it. prompt:
    // ask for the parameters first (false: the caller prepared the query).
    void RunQuery(bool prompt, bool invert);
    // Sets the running query's cancel flag.
    void CancelQuery();
    // Fills the query box with every standard and custom query (a custom one
    // as "<name> (custom)"), sorted; the window's query stays selected.
    void FillQueryList();
    // Makes the query box show the window's query.
    void SyncQueryList();
    // Loads the query chosen in the box into the window.
    void LoadSelectedQuery();
    // Enables the tool bar's commands for the present state.
    void UpdateCommands();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WaitForQueryThread(class QThread *thread);
    bool IsInToolBar(QObject *object) const;

    CQueryWnd *m_owner;              // not owned; the parent
    QLabel *m_label = nullptr;       // children
    QComboBox *m_combo = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_run = nullptr;
    QAction *m_cancel = nullptr;
    CQkQuery *m_running = nullptr;   // not owned
    bool m_cancelRequested = false;  // Cancel Query clicked during this run
    bool m_syncing = false;          // the box is being filled or synced
};

class CQueryWnd : public QWidget, private CResultsWinOwner
{
    Q_OBJECT
public:
    static constexpr int kResultGridId = CResultsWin::kGridId;
    static constexpr int kTabsId = 70;

    explicit CQueryWnd(QWidget *parent = nullptr, CQueryWndSink *sink = nullptr);
    ~CQueryWnd() override;

    // Takes the query (owned from here on); null leaves the window empty.
    // Loads the result list from the query's present result.
    void SetQuery(CQkQuery *query);
    CQkQuery *GetQuery() const { return m_query.get(); }
    CQryBarWnd *QueryBar() const { return m_bar; }
    CResultsWin *ResultGrid() const { return m_grid; }
    QTabWidget *Tabs() const { return m_tabs; }
    CQueryWndSink *Sink() const { return m_sink; }
    // Runs the window's query (prepared by the caller: the application's
    // Open Query Window).
    void RunQuery() { m_bar->RunQuery(false, false); }
    // "<query name> - Query Window".
    QString LongTitle() const;
    // The records the result list shows, in its present order.
    std::vector<CDataNode *> ResultRecords() const { return m_grid->RowNodes(); }
    // A commit (DataChanged, during its broadcast): rows of records it deleted go.
    void DropDeletedRows();
    // The record tree was emptied or replaced: the result list empties.
    void ClearResults();

private:
    // CResultsWinOwner
    CQkQuery *ResultsQuery() const override { return m_query.get(); }
    void OnResultsSelChanged() override;
    void OnResultsOpenItem(CDataNode *item, bool record) override;
    QString ResultsDialogFolder() const override { return m_sink ? m_sink->DialogFolder() : QString(); }
    void SetResultsDialogFolder(const QString &folder) override
    {
        if (m_sink)
            m_sink->SetDialogFolder(folder);
    }

    CQueryWndSink *m_sink;                // not owned; may be null
    std::unique_ptr<CQkQuery> m_query;
    CQryBarWnd *m_bar = nullptr;          // child
    QTabWidget *m_tabs = nullptr;         // child
    CResultsWin *m_grid = nullptr;        // child of the tabs
};
