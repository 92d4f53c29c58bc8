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

#include "core/broadcasthint.h"
#include "query/ui/qrylists.h"
#include "query/ui/resultswin.h"
#include "ui/commands/commandids.h"

#include <functional>
#include <QWidget>

#include <memory>
#include <vector>

class QTimer;
class CDataNode;
class CQkQuery;
class CRecordNode;
class CResultsWin;
class CQryPageGen;
class CQryPageRow;
class CQryPageCol;
class CTypeNode;
class QTabWidget;
class CQueryWnd;
class QAction;
class QMenu;
class QPagedPaintDevice;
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
    // A double click on a record (record true: its properties) or a field of
    // the Result Set (the Property Box shows it on the tab that holds it).
    virtual void OnOpenItem(CDataNode *item, bool record) {}
    // The folder of the save-file chooser (results and PDF files), and the one chosen.
    virtual QString DialogFolder() const { return QString(); }
    virtual void SetDialogFolder(const QString &folder) {}
    // Print or Print Preview of the Result Set (through the window's view).
    virtual void PrintResults(bool preview) {}
    // Writes the Result Set as a PDF file; false when it was not written.
    virtual bool WriteResultsPdf(const QString &path) { return false; }
    // Locate in Property Box (allTab: on its All tab): the field's record with
    // the focus on the field itself.
    virtual void LocateItem(CDataNode *item, bool allTab) {}
    // Query Menu > Options: the preferences' Query Window page.
    virtual void ShowQueryOptions() {}
    virtual bool CanShowQueryOptions() const { return false; }
    // A definition page changed the query and it was stored: other windows
    // showing the same query file load it again (the application's broadcast).
    virtual void OnQueryStored(const QString &filePath) {}
    // The window deleted its custom query file: other lists of queries update.
    virtual void OnQueryListChanged() {}
    // The window shows another query (its title changes).
    virtual void OnTitleChanged() {}
};

// The commands of the query bar, its tool bar and its two menus.
enum QryCmd : int {
    kQryCmdRun = CommandId::QueryRun,
    kQryCmdCancel = CommandId::QueryCancel,
    kQryCmdRunInverted = 32899,
    kQryCmdQueryMenu = 32887,
    kQryCmdSaveMenu = 32977,
    kQryCmdPrint = CommandId::FilePrint,
    kQryCmdPrintPreview = CommandId::FilePrintPreview,
    kQryCmdCopy = CommandId::EditCopy,
    kQryCmdLocate = CommandId::LocateInPropertyBox,
    kQryCmdLocateAllTab = 33638,
    kQryCmdNewCustom = 32890,
    kQryCmdSaveAsCustom = 32892,
    kQryCmdDeleteCustom = 32893,
    kQryCmdAddRowsToList = 33086,
    kQryCmdRemoveRowsFromList = 33089,
    kQryCmdSetFlagOnRows = 33224,
    kQryCmdClearFlagOnRows = 33225,
    kQryCmdAddCellsToList = 33661,
    kQryCmdSavePdf = 33347,
    kQryCmdSaveCsv = 33348,
    kQryCmdSaveCsvAnsi = 33705,
    kQryCmdSaveText = 33349,
    kQryCmdSaveTextAnsi = 33704,
    kQryCmdOptions = 33112,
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

    CQryCombo *Combo() const { return m_combo; }
    QToolBar *ToolBar() const { return m_toolBar; }
    QAction *RunAction() const { return m_run; }
    QAction *CancelAction() const { return m_cancel; }
    // The query of a run in progress; null otherwise.
    CQkQuery *RunningQuery() const { return m_running; }
    // Whether any Query Window is running a query (the application's own
    // idle work waits until it has ended).
    static bool AnyRunInProgress();

    // Runs the owner's query on a worker thread and waits for it. prompt:
    // ask for the parameters first (false: the caller prepared the query).
    void RunQuery(bool prompt, bool invert);
    // Sets the running query's cancel flag.
    void CancelQuery();
    // Closing what holds the window while a query runs: the run is cancelled
    // (without its "Query cancelled" box) and, once it has ended and
    // RunQuery has returned, `then` runs from the event loop. False when no
    // run is in progress (nothing is done then).
    bool CancelRunThen(std::function<void()> then);
    // Fills the query box with every standard and custom query (a custom one
    // as "<name> (custom)"), sorted; the window's query stays selected.
    void FillQueryList();
    // Makes the query box show the window's query.
    void SyncQueryList();
    // Loads the query chosen in the box into the window.
    void LoadSelectedQuery();
    // Enables the tool bar's commands for the present state.
    void UpdateCommands();

    // The action of a bar or menu command (null for an unknown id).
    QAction *Action(int command) const;
    QMenu *QueryMenu() const { return m_queryMenu; }
    QMenu *SaveMenu() const { return m_saveMenu; }
    QMenu *SaveSubMenu() const { return m_saveSubMenu; }
    // Whether the command may run now (each handler checks again).
    bool IsCommandEnabled(int command) const;
    // Runs a command of the bar or its menus; false when it is not the bar's or not enabled.
    bool OnCommand(int command);
    // Opens the tool bar's drop-down menus under their buttons.
    void ShowQueryMenu();
    void ShowSaveMenu();
    // The records of the Result Set's rows (or of the selected cells) into a
    // named list chosen by the user, or out of one; false when cancelled.
    bool AddRowsToNamedList(bool remove);
    bool AddCellRecordsToNamedList();
    // A record flag set on (or cleared from) every individual of the rows.
    bool SetFlagOnRows(bool clear);
    // Deletes the window's custom query file after asking.
    bool DeleteCustomQuery();
    // New Custom Query: the window takes the new query; false when cancelled.
    bool NewCustomQuery();
    // Save As Custom Query: the window's query saved under a name the user
    // gives; the query box then shows it. False when cancelled or not saved.
    bool SaveAsCustomQuery();
    // Refills the query box from the folders and loads the chosen query
    // afresh (the custom queries changed elsewhere).
    void RefreshQueryList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WaitForQueryThread(class QThread *thread);
    bool IsInToolBar(QObject *object) const;
    void MakeCommands();
    QAction *AddCommand(QMenu *menu, int command, const QString &text);
    void ShowMenu(QMenu *menu, int button, bool &open);

    CQueryWnd *m_owner;              // not owned; the parent
    QLabel *m_label = nullptr;       // children
    CQryCombo *m_combo = nullptr;
    QToolBar *m_toolBar = nullptr;
    QAction *m_run = nullptr;
    QAction *m_cancel = nullptr;
    CQkQuery *m_running = nullptr;   // not owned
    bool m_cancelRequested = false;  // Cancel Query clicked during this run
    std::function<void()> m_afterRun;  // what waits for the cancelled run to end
    QTimer *m_keepCancel = nullptr;    // child; sets the cancel flag again after a Cancel
    bool m_syncing = false;          // the box is being filled or synced
    QMenu *m_queryMenu = nullptr;    // children
    QMenu *m_saveMenu = nullptr;
    QMenu *m_saveSubMenu = nullptr;   // the Query Menu's "Save Result Set As..."
    QList<QAction *> m_actions;      // every command's action (owned by the bar, the tool bar or a menu)
    bool m_queryMenuOpen = false;    // opened less than 500 ms ago, or open
    bool m_saveMenuOpen = false;
};

class CQueryWnd : public QWidget, private CResultsWinOwner
{
    Q_OBJECT
public:
    static constexpr int kResultGridId = CResultsWin::kGridId;
    static constexpr int kTabsId = 70;
    static constexpr int kKindLabelId = 1516;

    explicit CQueryWnd(QWidget *parent = nullptr, CQueryWndSink *sink = nullptr);
    ~CQueryWnd() override;

    // Takes the query (owned from here on); null leaves the window empty.
    // Loads the result list from the query's present result.
    void SetQuery(CQkQuery *query);
    CQkQuery *GetQuery() const { return m_query.get(); }
    // Shows a handed-over result set (owned from here on) in place of a query.
    void ShowResultSet(class CQkResultSet *resultSet);
    CQryBarWnd *QueryBar() const { return m_bar; }
    CResultsWin *ResultGrid() const { return m_grid; }
    QTabWidget *Tabs() const { return m_tabs; }
    CQryPageGen *GeneralPage() const { return m_general; }
    CQryPageRow *RowsPage() const { return m_rows; }
    CQryPageCol *ColumnsPage() const { return m_columns; }
    QLabel *KindLabel() const { return m_kindLabel; }
    // The query-kind label: blue for a standard query, red for a read-only
    // custom one, green for a writable custom one.
    void SetKindLabel(const QString &text);
    // Shows a page (General, Columns, Rows or Result Set) once the page shown agrees to be left.
    void SelectPage(QWidget *page);
    // Asks the current page to settle its pending edits; false keeps the user there.
    bool CommitPageEdits();
    // After a definition page changed the query: saved (a saved query) or
    // marked modified (a new one), and other windows told.
    void StoreQueryChanges();
    // The General page chose another record type: the query loses its columns
    // and filters, keeping its general settings.
    void ChangeRecordType(const CTypeNode *type);
    // The print title (subtitle: the subtitle) of the query, or of the shown
    // result set without a query.
    void SetTitleText(const QString &text, bool subtitle);
    // The definition pages read the query again (the grid keeps its rows).
    void RefreshPages();
    // The Results Font of the Query Window fonts goes to the grid (made, and after FontsChanged).
    void ApplyFonts();
    // Another window stored the query file this window shows: it is loaded again.
    void OnQueryFileStored(const QString &filePath);
    CQueryWndSink *Sink() const { return m_sink; }
    // Runs the window's query (prepared by the caller: the application's
    // Open Query Window).
    void RunQuery() { m_bar->RunQuery(false, false); }
    // "<query name> - Query Window".
    QString LongTitle() const;
    // The records the result list shows, in its present order.
    std::vector<CDataNode *> ResultRecords() const { return m_grid->RowNodes(); }
    // A commit (DataChanged, during its broadcast): rows of records it deleted go.
    // The query lets go of deleted records too (its filters' records, the
    // answers to its prompts), and the Rows page words those filters again.
    void DropDeletedRows();
    // The record tree was emptied or replaced: the result list empties.
    void ClearResults();
    // The main menu's commands that the window takes while it is active:
    // The window's part of Edit > Copy (the bar's copy of the Result Set's
    // cells), Edit > Delete, Move Up and Move Down (CommandId::, on the
    // Columns or Rows page shown, or Delete on the Result Set's selected
    // cells) and Ctrl+A (every Result Set cell, while the Result Set is
    // shown and no run goes on). Can...: whether it applies now (the
    // registry asks before it runs one).
    bool CanCopy() const;
    void Copy();
    bool CanRunPageCommand(int command) const;
    void RunPageCommand(int command);
    void SelectAllResults();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The query hears of the commit (DataChanged) or of the tree's end (ClearContents).
    void TellQuery(BroadcastHint hint);
    // CResultsWinOwner
    CQkQuery *ResultsQuery() const override { return m_query.get(); }
    void OnResultsSelChanged() override;
    void OnResultsOpenItem(CDataNode *item, bool record) override;
    void OnResultsProperties(CDataNode *record) override;
    void OnResultsLocateItem(CDataNode *item, bool allTab) override;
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
    CQryPageGen *m_general = nullptr;     // child of the tabs
    CQryPageRow *m_rows = nullptr;        // child of the tabs
    CQryPageCol *m_columns = nullptr;     // child of the tabs
    QLabel *m_kindLabel = nullptr;        // child
};
