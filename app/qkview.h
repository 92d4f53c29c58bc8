#pragma once

// CQkView: the view inside each MDI child frame. It creates its one sub-view
// from the request that the application leaves for it, forwards commands,
// updates and activation to it, and carries the lock that keeps the window
// from being reused. Views register with the document while they live.

#include "core/broadcasthint.h"

#include <QWidget>

#include <functional>

class CChildFrame;
class CQkDoc;
class CSubView;
struct SubViewRequest;

class CQkView : public QWidget
{
    Q_OBJECT
public:
    explicit CQkView(CQkDoc *document, QWidget *parent = nullptr);
    ~CQkView() override;

    CQkDoc *GetDocument() const { return m_document; }
    CSubView *GetSubView() const { return m_subView; }
    CChildFrame *GetFrame() const;
    // The sub-view's kind, -1 without one.
    int GetViewKind() const;

    // The first update: creates the sub-view from the request and restores
    // the window's saved placement.
    void OnInitialUpdate(const SubViewRequest &request);
    // Creates the sub-view for the request (an unknown kind shows
    // "Memory error" and gives false).
    bool CreateSubView(const SubViewRequest &request);
    // The application's broadcast: passed to the sub-view.
    void OnUpdate(CQkView *sender, BroadcastHint hint, void *object);
    void OnActivateView(bool activate, CQkView *activated, CQkView *deactivated);

    // The frame is closing: the view leaves the document's list at once (its
    // widget is deleted later by the event loop).
    void DetachFromDocument();

    bool IsReusable() const { return m_reuse; }
    void SetReusable(bool reuse) { m_reuse = reuse; }
    // Window > Lock Window (CommandId::ViewLockWindow): the window kept from reuse, or not.
    void OnLockWindow();

    // Sub-view classes by kind: the window libraries register theirs; kinds
    // without one get a CEmptySubView.
    using SubViewFactory = std::function<CSubView *(CQkView *view, int subKind, void *argument)>;
    static void RegisterSubViewFactory(int kind, SubViewFactory factory);
    static bool HasSubViewFactory(int kind);
    static void UnregisterSubViewFactory(int kind);
    // Registers SubView (constructed from the view) for the kind unless a
    // factory is registered already: a test's recording window is kept.
    template <class SubView>
    static void RegisterSubViewClass(int kind)
    {
        if (!HasSubViewFactory(kind))
            RegisterSubViewFactory(kind, [](CQkView *view, int, void *) -> CSubView * { return new SubView(view); });
    }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    CQkDoc *m_document = nullptr;   // not owned
    CSubView *m_subView = nullptr;  // owned (child widget)
    bool m_reuse = true;
};

// The view's window; null for no view, or a view without one.
inline CSubView *SubViewOf(const CQkView *view)
{
    return view ? view->GetSubView() : nullptr;
}

// Walks the document's views after `after` (from the first for null) for the
// first whose sub-view has the kind (any for -1).
CQkView *FindNextView(CQkDoc *document, CQkView *after, int kind);
CQkView *FindReusableView(CQkDoc *document, int kind);
void ActivateViewFrame(CQkView *view);
void CloseViewFrame(CQkView *view);
void UpdateViewFrameTitle(CQkView *view);
