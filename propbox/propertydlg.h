#pragma once

#include "ui/commandids.h"

// The Property Box: the record editor window.
//
// Shows one record at a time on tabs of pages whose data-entry controls edit
// its fields in place. The window is docked into a host widget of the main
// frame (SetDockHost) or floats as a tool window; switching keeps the shown
// record and any edit in progress. Every edit made on a page reaches the
// record tree through ApplyFieldEdit inside an undo step that the page opens,
// and is followed by the tree's commit and broadcast; the broadcast comes back
// through OnUpdate and reloads the pages. The same class in citation mode is
// the Citation Window (title and toolbar only, for now).
//
// Ownership: the application owns the window; the window owns its toolbar,
// tabs and pages (child widgets). Records and editors are not owned.
//
// Threads: user-interface thread only.

#include "core/broadcasthint.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CDataCtl;
class CDataNode;
class CFamRec;
class CQkPropEditSink;
class CQkPropPage;
class CRecordNode;
class QAction;
class QLabel;
class QTabWidget;
class QToolBar;

// Options of a show request.
struct CPropShowOptions
{
    bool firstField = false;       // select the first tab and focus its first field
    CFamRec *family = nullptr;     // not owned
};

class CPropertyDlg : public QWidget
{
    Q_OBJECT
public:
    // Toolbar command ids.
    enum Command : int {
        CmdBack = CommandId::PropBack,
        CmdForward = CommandId::PropForward,
        CmdGoToRecord = CommandId::PropGoToRecord,
        CmdSync = CommandId::PropSync,
        CmdFloat = CommandId::PropFloat,
        CmdClose = CommandId::PropClose,
    };

    explicit CPropertyDlg(bool citationMode = false);
    ~CPropertyDlg() override;
    Q_DISABLE_COPY_MOVE(CPropertyDlg)

    // Makes the window's parts; false when it cannot.
    bool Create();
    bool IsCitationWindow() const { return m_citationMode; }

    // Docking: the host the box docks into (a widget of the main frame with
    // or without a layout; not owned). SetDocked switches between docked and
    // floating; nothing in the Citation Window, which always floats.
    void SetDockHost(QWidget *host) { m_dockHost = host; }
    void SetDocked(bool docked, bool keepHidden = false);
    bool IsDocked() const { return m_docked; }
    void ShowWindowEx(bool show);

    // Showing records (null empties the box). Pending edits are committed
    // first; a show request during a show is ignored. Returns 1 when shown.
    int ShowRecord(CDataNode *record, bool setFocus = false, const CPropShowOptions *options = nullptr,
                   bool highlight = false, CDataNode *citation = nullptr);
    // Shows the record that holds node and puts the focus on its control.
    void ShowField(CDataNode *node);
    void ShowNoRecord(bool multiple);
    void RefreshAll();
    void UpdateTitle();
    void ClearRecord();
    // Lets go of the record and every control at once, writing nothing: the
    // tree the record belongs to is going away.
    void DropRecord();
    CDataNode *GetRecord() const { return m_record; }
    CDataNode *GetCitation() const { return m_citation; }
    bool IsSyncPending() const { return m_syncPending; }
    void SetSyncPending(bool pending) { m_syncPending = pending; }
    bool IsSync() const { return m_sync; }

    // Ends every pending in-place edit of the window.
    void CommitEdits(bool withCitationContext);
    // Writes a control's value into the record and commits (pages call it
    // inside their undo step).
    void ApplyFieldEdit(CDataNode *record, CDataCtl *ctl, bool nodeChanged);

    // The editor registry.
    void SetActiveEditor(CQkPropEditSink *editor, bool citationContext, bool mediaContext, bool focusEditor);
    void RemoveEditor(CQkPropEditSink *editor);
    CQkPropEditSink *GetCommitEditor() const { return m_commitEditor; }

    // Focus.
    bool FindFocus(CDataCtl **ctl) const;
    void RestoreFocus();
    void RememberFocusPath();
    const int *FocusPath() const { return m_focusPath; }

    // Broadcast receiver: the application passes every update hint on.
    virtual void OnUpdate(void *sender, BroadcastHint hint, void *object);

    CQkPropPage *GetCurrentPage() const;
    int GetCurrentTab() const;
    QTabWidget *Tabs() const { return m_tabs; }
    QToolBar *ToolBar() const { return m_toolBar; }
    // The folder whose layout files give the tabs (tests give a fixture;
    // empty: the user's layout files).
    void SetLayoutFolder(const QString &folder) { m_layoutFolder = folder; }
    QString LayoutFile(int recordKind) const;
    // The tabs a record kind shows, in order: the main tab (id 1) and the
    // enabled custom tabs by position. Tabs without any item are left out.
    struct TabEntry
    {
        QString name;
        int id = 0;
    };
    std::vector<TabEntry> GetTabLayout(int recordKind) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowRecordCore(CDataNode *record, bool setFocus, const CPropShowOptions *options);
    void BuildTabs();
    void DestroyPages();
    void UpdateToolBar();
    QString TitleForRecord() const;

    bool m_citationMode = false;
    bool m_docked = false;
    bool m_sync = true;
    bool m_syncPending = true;
    bool m_showing = false;
    bool m_applying = false;
    bool m_committing = false;
    bool m_multiple = false;
    int m_pagesKind = -1;                        // record kind the pages were built for
    QString m_layoutFolder;
    CDataNode *m_record = nullptr;               // not owned
    CDataNode *m_citation = nullptr;             // not owned
    QPointer<QWidget> m_dockHost;                // not owned
    QRect m_floatRect;
    QToolBar *m_toolBar = nullptr;               // child widget
    QLabel *m_caption = nullptr;                 // child widget: caption band while docked
    QTabWidget *m_tabs = nullptr;                // child widget
    QAction *m_floatAction = nullptr;            // owned by the toolbar
    QAction *m_closeAction = nullptr;
    QAction *m_syncAction = nullptr;
    CQkPropEditSink *m_commitEditor = nullptr;   // not owned (the editors remove themselves)
    CQkPropEditSink *m_citationEditor = nullptr;
    CQkPropEditSink *m_mediaEditor = nullptr;
    CQkPropEditSink *m_focusEditor = nullptr;
    bool m_citationContext = false;
    bool m_mediaContext = false;
    int m_focusPath[4] = {0, 0, 0, 0};
};
