// The Records kind's service: the Records Window brought forward (there is
// one), on a list, on a record, or the file's only record of a kind in the
// Property Box.

#include "recordlists/ui/recordlistsui.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"

namespace {

// The Records Window, opened or brought forward (maximised when asked), on
// the list of record kind page (-1: as it is).
CSubView *openRecordsWindow(CWorkspaceHost &host, int page, bool maximise)
{
    CSubView *window = host.NextWindow(SubViewKind::Records, nullptr);
    if (window)
        host.ShowWindowFrame(window, maximise);
    else
        window = host.OpenWindow(SubViewKind::Records, false, maximise);
    if (window && page >= 0) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::ShowList;
        request.page = page;
        window->OpenRequest(request);
    }
    return window;
}

// The file's only record of a kind (made when the user agrees) in the
// Property Box.
void showSingleRecord(CCommandRegistry &registry, CWorkspaceHost &host, int recordKind)
{
    CDataNode *root = CDataNode::GetRecordRoot(recordKind);
    if (!root)
        return;
    auto *record = static_cast<CRecordNode *>(root->GetFirstChild());
    if (!record) {
        if (UtMessageBox(host.MainWindow(), QStringLiteral("Record does not exist.  Do you wish to create it?"),
                         QString(), kMbOkCancel) != kIdOk)
            return;
        const bool ownStep = CUndoLog::IsRecording() && !CUndoLog::IsStepOpen();
        if (ownStep)
            CUndoLog::BeginStep(539);
        record = static_cast<CRecordNode *>(root->AddChild());
        CDataNode::BroadcastAndCommit();
        if (ownStep)
            CUndoLog::EndStep();
        if (!record)
            return;
    }
    registry.OpenWindow(WindowKind::PropertyBox, WindowVerb::ShowRecord, record);
}

} // namespace

void RegisterRecordsWindowService(CCommandRegistry &registry)
{
    registry.AddWindowService(SubViewKind::Records, [&registry](const CWindowRequest &request) {
        CWorkspaceHost *host = WorkspaceHost();
        if (!host)
            return;
        switch (request.verb) {
        case WindowVerb::Open: request.window = openRecordsWindow(*host, -1, request.maximise); break;
        case WindowVerb::ShowList:
            if (registry.IsDataOpen())
                request.window = openRecordsWindow(*host, request.number, request.maximise);
            break;
        case WindowVerb::ShowSingleRecord:
            if (registry.IsDataOpen())
                showSingleRecord(registry, *host, request.number);
            break;
        case WindowVerb::ShowRecord:
            request.window = openRecordsWindow(*host, -1, false);
            if (CRecordNode *record = request.record.Get(); request.window && record) {
                CSubViewOpenRequest open;
                open.action = CSubViewOpenRequest::ShowRecord;
                open.record = record;
                request.window->OpenRequest(open);
            }
            break;
        default: break;
        }
    });

    // The Lists menu and tool bar while a Records Window is active.
    CWindowMode mode;
    mode.menuId = 250;
    mode.menuTitle = QStringLiteral("&Lists");
    mode.toolBar = 291;
    mode.picture = WindowKindsPicture::Records;
    mode.windowName = QStringLiteral("the Records Window");
    namespace C = CommandId;
    mode.Add({C::ListsNamedListsPane, C::ListsConfigureColumns, 0, C::ListsKeepCurrentOrder, C::ListsAddToNamedList,
              0, C::ListsNewNamedList, C::ListsDeleteNamedList, C::ListsEmptyNamedList, 0,
              C::ListsDeleteListedRecords, 0, C::ListsNamedListProperties, 0, C::ViewListsToolbar});
    registry.AddWindowMode(SubViewKind::Records, mode);
}
