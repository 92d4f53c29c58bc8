#pragma once

// The Query Window inside a view: the query window of query/ui hosted as the
// view's sub-view of kind 4. It loads the query an opener names, runs it when
// asked, passes its status texts to the main frame's message bar and lets the
// record selected in the result list drive the Property Box.

#include "app/subview.h"
#include "query/ui/querywnd.h"

class CQuerySubView : public CSubView, public CQueryWndSink
{
    Q_OBJECT
public:
    explicit CQuerySubView(CQkView *parentView);

    CQueryWnd *Window() const { return m_window; }

    int GetViewKind() const override;
    void GetShortTitle(QString &out) const override;
    void GetLongTitle(QString &out) const override;
    bool CanLock() const override { return true; }
    int GetPlacementIndex() const override;
    void *GetCurrentObject(const char *className, bool *askFocused) override;
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object) override;
    bool OpenRequest(const CSubViewOpenRequest &request) override;

    // CQueryWndSink
    void SetStatusText(const QString &text) override;
    void OnRecordSelected(CRecordNode *record) override;

    // Registers the factory that makes Query Windows (start-up), unless one is there.
    static void Register();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CQueryWnd *m_window = nullptr;   // child
};
