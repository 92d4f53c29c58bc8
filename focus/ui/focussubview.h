#pragma once

// The Focus Window inside a view (kind 0): the focus window of focus/ui
// hosted as the view's sub-view. It shows the record an opener asks for,
// starts on the file's root individual, and passes the broadcast and the
// window's commands on.

#include "workspace/subview.h"

class CCommandRegistry;
class CFocusWnd;

class CSubViewRelship : public CSubView
{
    Q_OBJECT
public:
    explicit CSubViewRelship(CQkView *parentView);

    CFocusWnd *Window() const { return m_window; }

    int GetViewKind() const override { return SubViewKind::Focus; }
    bool PrintsItself() const override { return false; }
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    int GetPlacementIndex() const override { return 9; }
    bool OpenRequest(const CSubViewOpenRequest &request) override;

    // Record-hint entries' counts changed: every page repaints its person boxes.
    void OnRecordHintsUpdated();
    // One record-hint entry of the current page acquired; false when none waits.
    bool DoRecordHintWork();

    // Registers the window kind (unless a maker is there), its pages and its
    // window commands (the Focus Window's part of RegisterFocusUi).
    static void Register(CCommandRegistry &registry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Without a focus person, the file's root individual becomes it.
    void ShowRootWhenEmpty();

    CFocusWnd *m_window = nullptr;   // child
};
