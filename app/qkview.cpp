#include "app/qkview.h"

#include "app/apptexts.h"
#include "app/childframe.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "workspace/subview.h"
#include "core/ui/messageservice.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"

#include <QHash>
#include <QMdiArea>

namespace {
QHash<int, CQkView::SubViewFactory> &factories()
{
    static QHash<int, CQkView::SubViewFactory> table;
    return table;
}
} // namespace

void CQkView::RegisterSubViewFactory(int kind, SubViewFactory factory)
{
    factories().insert(kind, std::move(factory));
}

bool CQkView::HasSubViewFactory(int kind)
{
    return factories().contains(kind);
}

void CQkView::UnregisterSubViewFactory(int kind)
{
    factories().remove(kind);
}

CQkView::CQkView(CQkDoc *document, QWidget *parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("Lindorel View"));
    setFocusPolicy(Qt::StrongFocus);
    if (m_document)
        m_document->AddView(this);
}

CQkView::~CQkView()
{
    if (m_document)
        m_document->RemoveView(this);
    delete m_subView;
    m_subView = nullptr;
}

void CQkView::DetachFromDocument()
{
    // A closed window lives on until the event loop deletes it, and hears no
    // more of the document: it lets go of every record now, before the tree
    // it points into can go (its timers and worker notices may still come).
    if (m_document && m_subView) {
        m_subView->ForgetGoneRecords(BroadcastHint::ClearContents);
        m_subView->OnUpdate(this, BroadcastHint::ClearContents, nullptr);
        // Its button leaves the navigation bar with it, not when it is deleted.
        if (CQkApp *app = QkApp())
            if (CMainFrame *frame = app->GetMainFrame())
                frame->UnregisterSubView(m_subView);
    }
    if (m_document)
        m_document->RemoveView(this);
    m_document = nullptr;
}

CChildFrame *CQkView::GetFrame() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *frame = qobject_cast<CChildFrame *>(w))
            return frame;
    return nullptr;
}

int CQkView::GetViewKind() const
{
    return m_subView ? m_subView->GetViewKind() : -1;
}

void CQkView::OnInitialUpdate(const SubViewRequest &request)
{
    m_reuse = request.kind != SubViewKind::Records;
    if (!CreateSubView(request))
        return;
    const int index = m_subView->GetPlacementIndex();
    CChildFrame *frame = GetFrame();
    if (index >= 0 && index < Prefs::kWindowRectCount && frame) {
        Rect r = Prefs::windowRect[index];
        if (r.left > r.right)
            std::swap(r.left, r.right);
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        // A saved placement of 16 pixels or less either way is ignored.
        if (!r.IsEmpty() && r.Width() > 16 && r.Height() > 16) {
            frame->setGeometry(r.left, r.top, r.Width(), r.Height());
            m_subView->OnPlacementRestored();
        }
    }
    if (CQkApp *app = QkApp())
        if (CMainFrame *mainFrame = app->GetMainFrame())
            mainFrame->OnSubViewInitialUpdate(this, m_subView);
}

bool CQkView::CreateSubView(const SubViewRequest &request)
{
    if (m_subView)
        return true;
    CSubView *subView = nullptr;
    if (request.kind >= 0 && request.kind < SubViewKind::Count) {
        const int subKind = request.kind == SubViewKind::Report ? (request.argument ? 2 : 1) : 0;
        auto it = factories().find(request.kind);
        if (it != factories().end() && *it)
            subView = (*it)(this, subKind, request.argument);
        else
            subView = new CEmptySubView(this, request.kind, subKind);
    }
    if (!subView) {
        UtMessageBox(nullptr, QString::fromLatin1(AppText::kMemoryError));
        return false;
    }
    m_subView = subView;
    if (!m_subView->Create(this, 99, request.argument)) {
        // A sub-view whose window cannot be made stays without one.
        m_subView->hide();
    }
    m_subView->setGeometry(rect());
    m_subView->Refresh();
    if (request.show)
        m_subView->show();
    UpdateViewFrameTitle(this);
    // A frame the MDI area activated as it was added (the main window was
    // already active) got its activation before it had a window: the window
    // takes it now, with its menus and the Property Box's place.
    if (CChildFrame *frame = GetFrame(); frame && frame->mdiArea() && frame->mdiArea()->activeSubWindow() == frame)
        m_subView->OnActivate(true, this, nullptr);
    return true;
}

void CQkView::OnUpdate(CQkView *sender, BroadcastHint hint, void *object)
{
    if (m_subView) {
        m_subView->ForgetGoneRecords(hint);
        m_subView->OnUpdate(sender, hint, object);
    }
}

void CQkView::OnActivateView(bool activate, CQkView *activated, CQkView *deactivated)
{
    if (m_subView) {
        m_subView->OnActivate(activate, activated, deactivated);
    } else if (activate) {
        if (CQkApp *app = QkApp())
            app->SwitchStatusBar(StatusBarId::Default);
    }
}

void CQkView::OnLockWindow()
{
    if (!m_subView || !m_subView->CanLock())
        return;
    m_reuse = !m_reuse;
    UpdateViewFrameTitle(this);
}

void CQkView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_subView)
        m_subView->setGeometry(rect());
}

void CQkView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (m_subView)
        m_subView->setFocus();
}

// ---------------------------------------------------------------------------

CQkView *FindNextView(CQkDoc *document, CQkView *after, int kind)
{
    if (!document)
        return nullptr;
    const QList<CQkView *> &views = document->GetViews();
    qsizetype i = 0;
    if (after) {
        i = views.indexOf(after);
        if (i < 0)
            return nullptr;
        ++i;
    }
    for (; i < views.size(); ++i) {
        CQkView *view = views[i];
        if (kind == -1 || (view->GetSubView() && view->GetViewKind() == kind))
            return view;
    }
    return nullptr;
}

CQkView *FindReusableView(CQkDoc *document, int kind)
{
    for (CQkView *v = FindNextView(document, nullptr, kind); v; v = FindNextView(document, v, kind)) {
        // A Book Window shows its book only: a report never takes its place.
        if (kind == SubViewKind::Report && v->GetSubView() && v->GetSubView()->GetSubKind() == 2)
            continue;
        if (v->IsReusable())
            return v;
    }
    return nullptr;
}

void ActivateViewFrame(CQkView *view)
{
    if (!view)
        return;
    CChildFrame *frame = view->GetFrame();
    if (!frame)
        return;
    frame->show();
    if (frame->isMinimized())
        frame->showNormal();
    if (frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
}

void CloseViewFrame(CQkView *view)
{
    if (view && view->GetFrame())
        view->GetFrame()->ForceClose();
}

void UpdateViewFrameTitle(CQkView *view)
{
    if (view && view->GetFrame())
        view->GetFrame()->OnUpdateFrameTitle();
}
