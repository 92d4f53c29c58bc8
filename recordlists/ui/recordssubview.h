#pragma once

// The Records Window inside a view: the record lists and the named-lists pane
// of recordlists/ui hosted as the view's sub-view, passing the application's
// broadcast, open requests and the Lists menu's commands on.

#include "workspace/subview.h"
#include "recordlists/ui/reclistswnd.h"

class CCommandRegistry;
class CNamedList;
class CRecordsWnd;
class CTagGrid;

class CRecordsSubView : public CSubView, public CRecListsWndSink
{
    Q_OBJECT
public:
    explicit CRecordsSubView(CQkView *parentView);

    CRecordsWnd *Window() const { return m_window; }

    int GetViewKind() const override { return SubViewKind::Records; }
    bool PrintsItself() const override { return false; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    // The records of the selected rows of the grid shown.
    QList<CRecordNode *> GetSelectedRecords() override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;
    bool QueryClose(bool closingFile) override;

    // Shows the record in its list (after committing pending edits).
    void GoToRecord(CRecordNode *record);
    // Shows the named-lists pane with the list selected.
    void SelectNamedList(CNamedList *list);
    void SelectTab(int kind, bool focus);
    bool SelectGrid(CTagGrid *grid);
    void StoreColumnWidths();

    // The record lists' selection drives the Property Box.
    void OnRecordSelected(CRecordNode *record) override;
    void OnOpenProperties(CRecordNode *record) override;
    bool CanRunAppCommand(int command) override;
    bool RunAppCommand(int command) override;
    void RefreshAllWindows() override;

    // Registers the window kind and its window commands (the Records
    // Window's part of RegisterRecordListsUi).
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CRecordsWnd *m_window = nullptr;   // child
};
