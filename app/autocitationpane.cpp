// The main frame's Automatic Source Citations pane: made above the MDI client,
// shown and hidden by Tools > Automatic Source Citations (and its tool bar
// button), fed the application's update hints, and given the program's
// services (help, menus, committing the open edits).

#include "app/broadcastsink.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "model/tree/datanode.h"
#include "propbox/citationwindow.h"
#include "sources/ui/autocitationbar.h"

#include <QVBoxLayout>

namespace {

// Passes the update hints to the pane and keeps the status bar's pane in step
// with the switch.
class CAutoCitationPaneSink final : public CQkBroadcastSink
{
public:
    CAutoCitationPaneSink(CMainFrame *frame, CAutoCitationDlgBar *pane) : m_frame(frame), m_pane(pane) {}
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *object) override
    {
        if (hint == BroadcastHint::ClearContents && m_frame->IsAutoCitationOn())
            m_frame->SetAutoCitationOn(false);   // the project closes: the mode ends
        m_pane->OnBroadcast(hint, object);
        if (hint == BroadcastHint::AutoCitationSwitched) {
            m_pane->OnBroadcast(BroadcastHint::DataChanged, nullptr);
            m_frame->UpdateStatusPanes();
        }
    }

private:
    CMainFrame *m_frame;            // not owned
    CAutoCitationDlgBar *m_pane;    // not owned
};

} // namespace

void CMainFrame::CreateAutoCitationPane(QWidget *central, QVBoxLayout *column)
{
    m_autoCitationPane = new CAutoCitationDlgBar(central);
    m_autoCitationPane->hide();
    column->insertWidget(0, m_autoCitationPane);
    AutoCitationPaneHost host;
    host.close = [this] {
        SetAutoCitationOn(false);
        UpdateCommands();
    };
    host.help = [this](const QString &topic) {
        if (m_app)
            m_app->ShowHelpTopic(topic);
    };
    host.commitAllEdits = [this] {
        if (m_app)
            m_app->CommitAllEdits(true);
    };
    host.runMenu = [this](QMenu *menu, const QPoint &at) { return TrackPopupMenuWithData(menu, at); };
    // View and the count links open the prepared citation at a page.
    host.openCitationWindow = [](int page) {
        if (CDataNode *prepared = CDataNode::GetAutoCitation())
            OpenCitationWindow(prepared, true, false, true, page > 0 ? page : 0);
    };
    m_autoCitationPane->SetHost(host);
    m_autoCitationSink = std::make_unique<CAutoCitationPaneSink>(this, m_autoCitationPane);
}

void CMainFrame::SetAutoCitationOn(bool on)
{
    if (!on)
        CDataNode::SetAutoCitationOn(false);
    m_autoCitation = on;
    ShowAutoCitationPane(on);
    UpdateStatusPanes();
}

void CMainFrame::ShowAutoCitationPane(bool show)
{
    if (!m_autoCitationPane)
        return;
    if (show == m_autoCitationPane->IsActive() && show == m_autoCitationPane->isVisible())
        return;
    m_autoCitationPane->Activate(show);
    m_autoCitationPane->setVisible(show);
    if (show)
        m_autoCitationPane->FitToFrame(centralWidget() ? centralWidget()->width() : width());
}
