// The application's side of the Property Box's commands: the main frame's
// pop-up menus, going to a record in the Records Window, and the Preferences
// dialog opened once the present event is over.

#include "app/mainframe.h"
#include "app/prefswiring.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "propbox/propertydlg.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

std::function<int(QMenu *)> &MainFramePopupPicker()
{
    static std::function<int(QMenu *)> picker;
    return picker;
}

} // namespace

int CMainFrame::TrackPopupMenuWithData(QMenu *menu, const QPoint &globalPos)
{
    if (!menu)
        return 0;
    if (MainFramePopupPicker())
        return MainFramePopupPicker()(menu);
    QAction *chosen = menu->exec(globalPos);
    return chosen ? chosen->data().toInt() : 0;
}

void CMainFrame::SetPopupMenuPicker(std::function<int(QMenu *)> picker)
{
    MainFramePopupPicker() = std::move(picker);
}

void CQkApp::GoToRecord(CRecordNode *record)
{
    if (!record)
        return;
    CQkView *view = OpenRecordsWindow(-1, false);
    if (!view || !view->GetSubView())
        return;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = record;
    view->GetSubView()->OpenRequest(request);
}

void CQkApp::PostFrameMessage(int page)
{
    QPointer<CMainFrame> frame = GetMainFrame();
    QTimer::singleShot(0, frame, [this, frame, page] {
        if (!frame)
            return;
        // The focus goes back to the Property Box when it was there.
        CPropBoxFocusKeeper keeper;
        RunPreferencesDialog(this, frame, page);
    });
}
