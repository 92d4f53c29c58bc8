#pragma once

// The Web Search window inside a view (sub-view kind 7): the web-search
// window hosted as the view's sub-view. It remembers the record it was
// opened for. Register() registers the window kind and wires the web-search
// windows to the shell (folders, the Web Search window, the Search the
// Internet dialog as a tool window, the Preferences) through the workspace
// host, and has the open dialog follow the current individual.

#include "workspace/subview.h"

class CCommandRegistry;
class CRecordNode;
class CWebSearchDlg;

class CSubViewWebSearch : public CSubView
{
    Q_OBJECT
public:
    explicit CSubViewWebSearch(CQkView *parentView);
    ~CSubViewWebSearch() override;

    CWebSearchDlg *Window() const { return m_window; }
    CRecordNode *RememberedRecord() const { return m_record; }

    // Opens the address (when given) and remembers the record.
    void Navigate(const QString &address, CRecordNode *record);

    int GetViewKind() const override { return SubViewKind::WebSearch; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    void GetTypeCaption(QString &out) const override { GetLongTitle(out); }
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    bool CanLock() const override { return true; }
    bool PrintsItself() const override { return false; }
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    void OnActivate(bool activate, CQkView *activated, CQkView *deactivated) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;

    // From RegisterWebSearchUi: the window kind, the tool window and the sink.
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CWebSearchDlg *m_window = nullptr;   // child
    CRecordNode *m_record = nullptr;     // not owned; dropped when deleted
};
