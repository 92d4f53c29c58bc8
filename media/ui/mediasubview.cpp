#include "media/ui/mediasubview.h"

#include "media/ui/mediawnd.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "model/tree/recordnode.h"

#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"

#include <QComboBox>
#include <QResizeEvent>

namespace {

// Which of the two saved placements are taken by open Media Windows.
bool g_mediaSlotTaken[2] = {false, false};

} // namespace

CSubViewMedia::CSubViewMedia(CQkView *parentView) : CSubView(parentView)
{
    SetFrameHelpId(271);
    for (int i = 0; i < 2; ++i) {
        if (!g_mediaSlotTaken[i]) {
            g_mediaSlotTaken[i] = true;
            m_slot = i + 1;
            break;
        }
    }
    m_window = new CMediaWnd(this);
    m_window->setGeometry(rect());
    connect(m_window, &CMediaWnd::TitleChanged, this, [this] { UpdateFrameTitle(); });
    connect(m_window, &CMediaWnd::ZoomChanged, this, [this](const QString &text) { ShowZoom(text); });
    connect(m_window, &CMediaWnd::PropertiesRequested, this, [](CDataNode *node) {
        CWorkspaceHost *host = WorkspaceHost();
        if (node && node->IsRecord() && host) {
            CWindowRequest request;
            request.kind = WindowKind::PropertyBox;
            request.verb = WindowVerb::ShowField;
            request.field = node;
            host->RequestWindow(request);
        }
    });
    connect(m_window, &CMediaWnd::RecordSelected, this, [](CRecordNode *record) {
        // The box follows at idle time, once the selection has settled.
        if (CWorkspaceHost *host = WorkspaceHost(); host && record)
            host->FollowInPropertyBox(record);
    });
    m_window->ShowMediaOfKind(-1, false);
}

CSubViewMedia::~CSubViewMedia()
{
    disconnect(m_zoomEdit);
    if (m_slot > 0)
        g_mediaSlotTaken[m_slot - 1] = false;
}

namespace {

// Why a command of the Media Window's is disabled, when the window says.
QString MediaUnavailableReason(int commandId)
{
    switch (commandId) {
    case MediaCmd::SelectPrevious: return QStringLiteral("The first item of the list is selected: nothing before it.");
    case MediaCmd::SelectNext: return QStringLiteral("The last item of the list is selected: nothing after it.");
    default: return QString();
    }
}

CMediaWnd &MediaWindowOf(CSubView &window)
{
    return *static_cast<CSubViewMedia &>(window).Window();
}

} // namespace

void CSubViewMedia::Register(CCommandRegistry &registry)
{
    registry.AddWindowKind(SubViewKind::Media,
                           [](CQkView *view, int, void *) -> CSubView * { return new CSubViewMedia(view); });

    // The commands the window runs and whose state it gives: the Media menu,
    // the media bar and the zoom commands.
    for (int id : {int(MediaCmd::PaneLayout), int(MediaCmd::ListPaneOnly), int(MediaCmd::ListAndDisplayPanes),
                   int(MediaCmd::DisplayPaneOnly), int(MediaCmd::TogglePictureView), int(MediaCmd::SelectPrevious),
                   int(MediaCmd::SelectNext), int(MediaCmd::ZoomIn), int(MediaCmd::ZoomOut), int(MediaCmd::Autosize),
                   int(MediaCmd::FullSize), int(MediaCmd::Grabber), int(MediaCmd::ShowTitlePane),
                   int(MediaCmd::AddFrameLink), int(MediaCmd::SelectFrame), int(MediaCmd::AddSimpleLink),
                   int(MediaCmd::OpenInEditor), int(MediaCmd::LocateOnDisk), int(MediaCmd::EnableLinkTool),
                   int(MediaCmd::Keywords)})
        registry.AddWindowCommand<CSubViewMedia>(
            SubViewKind::Media, id, [id](CSubView &window) { MediaWindowOf(window).OnCommand(id); },
            [id](CSubView &window, CCmdUI &ui) {
                bool enabled = true, checked = false;
                MediaWindowOf(window).OnUpdateCommand(id, &enabled, &checked);
                ui.enabled = enabled;
                ui.checked = checked;
                if (!enabled)
                    ui.reason = MediaUnavailableReason(id);
            });
    // The window gives their state but has nothing to run for them: the
    // command goes on as if the window did not know it.
    for (int id : {int(MediaCmd::AddFrameOnly)})
        registry.AddWindowCommand<CSubViewMedia>(SubViewKind::Media, id, {}, [id](CSubView &window, CCmdUI &ui) {
            bool enabled = true, checked = false;
            MediaWindowOf(window).OnUpdateCommand(id, &enabled, &checked);
            ui.enabled = enabled;
            ui.checked = checked;
        });
    // The window runs them, always enabled while it is active.
    for (int id : {int(MediaCmd::GenerateKeywords), int(MediaCmd::RefreshThumbnail), int(MediaCmd::RunMediaQuery),
                   int(MediaCmd::Options)})
        registry.AddWindowCommand<CSubViewMedia>(SubViewKind::Media, id,
                                  [id](CSubView &window) { MediaWindowOf(window).OnCommand(id); });
    // View > Properties shows the selected media record; enabled as the
    // Property Box's own command is.
    registry.AddWindowCommand<CSubViewMedia>(
        SubViewKind::Media, MediaCmd::Properties,
        [](CSubView &window) { MediaWindowOf(window).OnCommand(MediaCmd::Properties); },
        [&registry](CSubView &, CCmdUI &ui) {
            ui.enabled = registry.HasToolWindow(ToolWindow::PropertyBox) && registry.IsDataOpen();
        });
}

void CSubViewMedia::GetShortTitle(QString &out) const
{
    out = QStringLiteral("Media Window");
}

void CSubViewMedia::GetLongTitle(QString &out) const
{
    out = m_window->LongTitle();
}

int CSubViewMedia::GetPlacementIndex() const
{
    return m_slot == 1 ? 6 : m_slot == 2 ? 7 : -1;
}

void CSubViewMedia::CommitEdits()
{
    m_window->CommitEdits();
}

void CSubViewMedia::ClearContents()
{
    m_window->ClearContents();
    UpdateFrameTitle();
}

void *CSubViewMedia::GetCurrentObject(const char *className, bool *askFocused)
{
    if (askFocused)
        *askFocused = false;
    CDataNode *node = m_window->ListPane()->GetSelectedMediaNode();
    return SubViewObjectIsClass(node, className) ? node : nullptr;
}

void CSubViewMedia::OnUpdate(CQkView *, BroadcastHint hint, void *object)
{
    m_window->OnUpdate(hint, object);
}

bool CSubViewMedia::OpenRequest(const CSubViewOpenRequest &request)
{
    CSubView::OpenRequest(request);
    switch (request.action) {
    case CSubViewOpenRequest::ShowRecord:
        m_window->ShowResultSet(request.record, nullptr);
        return true;
    case CSubViewOpenRequest::ShowList:
        m_window->ShowMediaOfKind(request.page, false);
        return true;
    case CSubViewOpenRequest::MediaList:
        m_window->BeginList(request.kind);
        for (CRecordNode *r : request.records)
            m_window->AddListItem(r);
        m_window->EndList(false, request.record, false);
        return true;
    default:
        return false;
    }
}

bool CSubViewMedia::FillDropDownMenu(QMenu *menu, int buttonId)
{
    return m_window->FillDropDownMenu(menu, buttonId);
}

namespace {

// The main frame's zoom box (on its media bar), or null.
QComboBox *MediaZoomBox()
{
    CWorkspaceHost *host = WorkspaceHost();
    QWidget *frame = host ? host->MainWindow() : nullptr;
    return frame ? frame->findChild<QComboBox *>(QString::number(CommandId::MediaZoomBox)) : nullptr;
}

} // namespace

void CSubViewMedia::ShowZoom(const QString &text)
{
    QComboBox *box = MediaZoomBox();
    if (box && box->currentText() != text)
        box->setEditText(text);
}

void CSubViewMedia::OnIdle()
{
    CMeDisplayPane *pane = m_window ? m_window->DisplayPane() : nullptr;
    if (CMeForm *form = pane ? pane->Form() : nullptr; form && form->Page2())
        form->Page2()->UpdateToolBar();
}

void CSubViewMedia::OnActivate(bool activate, CQkView *activated, CQkView *deactivated)
{
    CSubView::OnActivate(activate, activated, deactivated);
    QComboBox *box = MediaZoomBox();
    disconnect(m_zoomEdit);
    if (!box)
        return;
    // Another window taking the box sets its own state; this one only lets go.
    if (!activate)
        return;
    box->setEnabled(true);
    ShowZoom(m_window->ZoomText());
    m_zoomEdit = connect(box, &QComboBox::textActivated, this,
                         [this](const QString &text) { m_window->OnZoomBoxEdited(text); });
}

void CSubViewMedia::resizeEvent(QResizeEvent *event)
{
    CSubView::resizeEvent(event);
    m_window->setGeometry(rect());
}

void CSubViewMedia::focusInEvent(QFocusEvent *event)
{
    CSubView::focusInEvent(event);
    switch (m_window->FocusedPane()) {
    case 5: m_window->Thumbnails()->setFocus(); break;
    case 3: m_window->DisplayPane()->Form()->setFocus(); break;
    default: m_window->ListPane()->FocusList(); break;
    }
}
