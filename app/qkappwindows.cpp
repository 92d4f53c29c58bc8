// The application's window finders and openers, the current record, adding
// records, result sets, file reload, diagram openers, tool windows and help.

#include "app/appcommandregistry.h"
#include "model/schema/schematypeids.h"
#include "app/childframe.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/notificationsdlg.h"
#include "app/qkapp.h"
#include "core/ui/utdialog.h"
#include "richtext/richtext.h"
#include "app/qkapp_p.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "core/startup.h"
#include "propbox/propertydlg.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/textfile.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "model/records/famrec.h"
#include "model/relations/relcache.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/undolog.h"
#include "model/tree/recordnode.h"
#include "app/propertyboxhost.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>


#include <functional>
#include "recordlists/ui/nodeimages.h"
#include "ui/cloudiconwnd.h"
#include "ui/coolmenu.h"
#include "ui/uiimages.h"
#include <QGuiApplication>

namespace {

QHash<int, CQkApp::ToolWindowFactory> &toolWindowFactories()
{
    static QHash<int, CQkApp::ToolWindowFactory> factories;
    return factories;
}

bool reuseFor(int kind)
{
    return kind >= 0 && kind < Prefs::kWorkspaceCount && Prefs::workspaceReuse[kind];
}

// The record where it is seen best: a person in the Focus Window, any other
// record in the Records Window.
void showWhereSeen(CQkApp *app, CRecordNode *record)
{
    const int kind = record->GetTypeId() == TypeId::INDI ? SubViewKind::Focus : SubViewKind::Records;
    app->OpenWindow({.kind = kind, .verb = WindowVerb::ShowRecord, .record = record});
}

CRecordNode *recordOf(CDataNode *node)
{
    while (node && !node->IsRecord())
        node = node->GetParent();
    return static_cast<CRecordNode *>(node);
}

} // namespace

// ---------------------------------------------------------------------------
// Finders and openers

CSubView *CQkApp::OpenWindow(const CWindowRequest &request)
{
    CMainFrame *frame = GetMainFrame();
    CAppCommandRegistry *registry = frame ? CAppCommandRegistry::Of(frame->Commands()) : nullptr;
    return registry && registry->OpenWindow(request) ? request.window : nullptr;
}

CSubView *CQkApp::GetActiveSubView() const
{
    CQkView *view = GetActiveView();
    return view ? view->GetSubView() : nullptr;
}

CQkView *CQkApp::GetNextViewOfKind(CQkView *after, int kind) const
{
    return ::FindNextView(d->document.get(), after, kind);
}

CQkView *CQkApp::FindOrOpenSubView(int kind, bool create)
{
    if (CQkView *view = GetNextViewOfKind(nullptr, kind)) {
        if (!view->GetSubView())
            view->CreateSubView(SubViewRequest{kind, nullptr, true});
        return view;
    }
    return create ? OpenView(kind) : nullptr;
}

bool ShowStartPerson(CQkApp &app, bool maximise, CRecordNode *person)
{
    if (!app.GetDocument())
        return false;
    CQkView *view = app.FindOrOpenSubView(SubViewKind::Focus, true);
    CSubView *sub = view ? view->GetSubView() : nullptr;
    if (!sub)
        return false;
    if (CChildFrame *frame = view->GetFrame()) {
        if (maximise)
            frame->showMaximized();
        else if (frame->isMinimized())
            frame->showNormal();
    }
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = person ? person : CDataNode::GetRootIndividual();
    sub->OpenRequest(request);
    app.ActivateSubViewFrame(view);
    return true;
}

void CQkApp::ActivateSubViewFrame(CQkView *view)
{
    if (!view || !d->frame)
        return;
    d->frame->setUpdatesEnabled(false);
    ActivateViewFrame(view);
    d->frame->setUpdatesEnabled(true);
}

bool CQkApp::CloseViewFrame(CQkView *view, bool ask)
{
    if (!view)
        return false;
    if (view->GetSubView() && !view->GetSubView()->QueryClose(ask))
        return false;
    ::CloseViewFrame(view);
    return true;
}

int CQkApp::GetSubViewIconIndex(int kind, int subKind)
{
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return subKind == 2 ? 7 : 6;
    case 6: return 9;
    case 7: return 8;
    default: return -1;
    }
}

// ---------------------------------------------------------------------------
// The open file and the current record

QString CQkApp::GetDocPathName() const
{
    return d->document ? d->document->GetPathName() : QString();
}

QString CQkApp::GetDocTitle() const
{
    return d->document ? d->document->GetTitle() : QStringLiteral("Lindorel");
}

QString CQkApp::GetDocFolder(bool trailingSeparator) const
{
    const QString path = GetDocPathName();
    return path.isEmpty() ? QString() : UtGetFolderOfPath(path, trailingSeparator);
}

QString CQkApp::GetDocFileName() const
{
    const QString path = GetDocPathName();
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

bool CQkApp::IsProjectOpen() const
{
    return IsProjectMode() && !GetDocPathName().isEmpty();
}

bool CQkApp::IsProjectModeWithoutProject() const
{
    return IsProjectMode() && GetDocPathName().isEmpty();
}

void *CQkApp::GetCurrentObject(const char *className, int *count) const
{
    if (count)
        *count = 0;
    CSubView *sub = GetActiveSubView();
    if (!sub)
        return nullptr;
    void *object = sub->GetCurrentObject(className, nullptr);
    if (!SubViewObjectIsClass(object, className))
        return nullptr;
    if (count && object)
        *count = 1;
    return object;
}

// ---------------------------------------------------------------------------
// Records

CRecordNode *CQkApp::AddRecord(int recordKind)
{
    if (IsProjectModeWithoutProject())
        return nullptr;
    CDataNode *root = CDataNode::GetRecordRoot(recordKind);
    if (!root)
        return nullptr;
    CRecordNode *record = nullptr;
    CUndoLog::BeginStep(488, 2);
    try {
        record = static_cast<CRecordNode *>(root->AddChild());
        CDataNode::BroadcastAndCommit();
        if (record) {
            showWhereSeen(this, record);
            // The box opens on its first tab with the focus on the new
            // record's first field, so that what the user types next goes
            // there (whichever tab the box showed before); a new
            // individual's name field is framed as well in a docked box.
            ShowRecordInPropertyBoxEx(this, record, 1, record->GetTypeId() == TypeId::INDI, true);
        }
    } catch (...) {
        record = nullptr;
    }
    CUndoLog::EndStep();
    return record;
}

CRecordNode *CQkApp::AddResearchNote(const QString &templatePath)
{
    if (IsProjectModeWithoutProject())
        return nullptr;
    CDataNode *root = CDataNode::GetRecordRoot(9);
    if (!root)
        return nullptr;
    // The template is an autotext file: markup in UTF-8 (a byte-order mark
    // wins), stored in the field with its marker so that it stays markup.
    CRichText value;
    if (!templatePath.isEmpty())
        value.LoadKwtFile(templatePath);
    const QString &text = value.text;
    const bool ownStep = CUndoLog::IsRecording() && !CUndoLog::IsStepOpen();
    if (ownStep)
        CUndoLog::BeginStep(539);
    auto *record = static_cast<CRecordNode *>(root->AddChild());
    if (record && !text.isEmpty()) {
        CDataNode *field = record->FindChild(3125);
        if (!field)
            field = record->AddChildOfType(3125);
        if (field) {
            field->SetTextValue(text);
            value.links.WriteToNode(field);
        }
    }
    CDataNode::BroadcastAndCommit();
    if (ownStep)
        CUndoLog::EndStep();
    return record;
}

// ---------------------------------------------------------------------------
// Result sets

void CQkApp::OpenResultSet(CQkResultSet *resultSet)
{
    if (!resultSet)
        return;
    std::unique_ptr<CQkResultSet> owned(resultSet);
    if (resultSet->destination == 0) {
        CSubView *sub = OpenWindow({.kind = SubViewKind::Query});
        if (sub && sub->GetViewKind() == SubViewKind::Query) {
            CSubViewOpenRequest request;
            request.action = CSubViewOpenRequest::ResultSet;
            request.resultSet = owned.release();
            request.name = resultSet->title;
            sub->OpenRequest(request);
        }
        return;
    }
    if (resultSet->destination == 1) {
        CQkResultSetColumn *column = resultSet->GetColumn(0);
        if (resultSet->ColumnCount() != 1 || !column || column->Type() != CQkResultSetColumn::Items) {
            UtMessageBox(d->frame.get(),
                         QStringLiteral("For display in the Multimedia Window, a result set must contain one column "
                                        "only, and it must an 'item pointer' type column. The current result set "
                                        "does not satisfy these requirements."));
            return;
        }
        CQkView *view = OpenView(SubViewKind::Media, nullptr, reuseFor(SubViewKind::Media));
        CSubView *sub = view ? view->GetSubView() : nullptr;
        if (!sub)
            return;
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::MediaList;
        request.kind = 19;
        for (int row = 0; row < column->ValueCount(); ++row)
            if (CRecordNode *record = recordOf(column->GetItem(row)))
                request.records.append(record);
        sub->OpenRequest(request);
        ActivateSubViewFrame(sub->GetParentView());
    }
}

// ---------------------------------------------------------------------------
// File reload

void CQkApp::CheckReloadOnActivate()
{
    if (!d->document || d->loading)
        return;
    const QString path = d->document->GetPathName();
    if (path.isEmpty() || !HasFileChangedOnDisk())
        return;
    // The new time is kept whatever the answer, so the question comes once.
    RecordFileTime(path);
    CommitAllEdits(true);
    const QString question = path + QStringLiteral("\r\n\r\nThis file has been modified by another application.  "
                                                   "Do you want to reload it") +
                             (d->document->IsModified() ? QStringLiteral(" and lose changes made in this application?")
                                                        : QStringLiteral("?"));
    // No is the default: a key pressed by habit keeps the user's work.
    if (UtMessageBox(d->frame.get(), question, QString(), kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes)
        return;
    if (d->frame && !d->frame->isEnabled()) {
        UtMessageBox(d->frame.get(),
                     QStringLiteral("Cannot reload the current file at present as one or more dialog boxes are open.  "
                                    "Please close all open dialog boxes and reload the file yourself."));
        return;
    }
    // The Focus Window's person is shown again after the reload.
    int personId = -1;
    CQkView *focusView = FindOrOpenSubView(SubViewKind::Focus, false);
    if (CSubView *focus = focusView ? focusView->GetSubView() : nullptr) {
        auto *node = static_cast<CDataNode *>(focus->GetCurrentObject("CIndRec", nullptr));
        if (auto *person = dynamic_cast<CIndRec *>(node))
            personId = person->GetRecordId();
    }
    const bool projectMode = d->projectMode;
    const bool ok = OpenGedcomFile(path, false, 0, false, projectMode);
    if (!ok) {
        UtMessageBox(d->frame.get(), QStringLiteral("An error has occurred. Cannot reload file.  Application closing down."));
        if (d->frame)
            d->frame->close();
        return;
    }
    d->document->SetModifiedFlag(false);
    AfterLoadRefresh();
    if (personId >= 0) {
        for (CDataNode *node = CDataNode::GetRecordRoot(0) ? CDataNode::GetRecordRoot(0)->GetFirstChild() : nullptr;
             node; node = node->GetNextSibling()) {
            if (static_cast<CRecordNode *>(node)->GetRecordId() == personId) {
                OpenWindow({.kind = SubViewKind::Focus, .verb = WindowVerb::ShowRecord,
                            .record = static_cast<CRecordNode *>(node)});
                break;
            }
        }
    }
}

void CQkApp::ClearFileStrings()
{
    d->pendingPropertyBoxRecord = nullptr;
}

void CQkApp::OnWindowRefresh()
{
    RefreshRelCaches(nullptr, true);
    RedrawAllWindows(false);
    Broadcast(nullptr, BroadcastHint::RecordDisplayChanged, nullptr, false);
}

// ---------------------------------------------------------------------------
// Tool windows

void CQkApp::RegisterToolWindowFactory(int window, ToolWindowFactory factory)
{
    if (factory)
        toolWindowFactories().insert(window, std::move(factory));
    else
        toolWindowFactories().remove(window);
}

bool CQkApp::HasToolWindowFactory(int window)
{
    return toolWindowFactories().contains(window) ||
           window == ToolWindow::Notifications;   // built in
}

QWidget *CQkApp::GetToolWindow(int window) const
{
    return window >= 0 && window < ToolWindow::Count ? d->toolWindows[window].data() : nullptr;
}

QWidget *CQkApp::OpenToolWindow(int window, bool focus)
{
    if (window < 0 || window >= ToolWindow::Count || !d->frame)
        return nullptr;
    QWidget *widget = d->toolWindows[window];
    const bool shownAlready = widget && widget->isVisible();
    if (!widget) {
        auto it = toolWindowFactories().constFind(window);
        if (it != toolWindowFactories().cend())
            widget = (*it)(d->frame.get());
        else if (window == ToolWindow::Notifications)
            widget = CreateNotificationsWindow(d->frame.get());
        if (!widget)
            return nullptr;
        widget->setAttribute(Qt::WA_DeleteOnClose, false);
        d->toolWindows[window] = widget;
        // The window's last place is restored when it opens again.
        const QByteArray placement = d->frame->ToolWindowPlacement(window);
        if (!placement.isEmpty())
            UtRestoreWindowGeometry(widget, placement);
    }
    widget->show();
    widget->raise();
    if (focus)
        widget->activateWindow();
    // A window that acts on the current selection when its command is given
    // again while it is open says so with OnCommandAgain().
    if (shownAlready && widget->metaObject()->indexOfMethod("OnCommandAgain()") >= 0)
        QMetaObject::invokeMethod(widget, "OnCommandAgain", Qt::DirectConnection);
    return widget;
}

void CQkApp::CloseToolWindow(int window)
{
    QWidget *widget = GetToolWindow(window);
    if (!widget)
        return;
    if (d->frame)
        d->frame->SetToolWindowPlacement(window, widget->saveGeometry());
    d->toolWindows[window] = nullptr;
    widget->hide();
    widget->deleteLater();
}

void CQkApp::CloseToolWindows()
{
    // In the order the windows are closed when a project closes.
    static const int kOrder[] = {ToolWindow::NoteWindow,     ToolWindow::Find,         ToolWindow::HowRelated,
                                 ToolWindow::Notifications,  ToolWindow::PluginManager, ToolWindow::MediaViewer,
                                 ToolWindow::CitationWindow, ToolWindow::BookList,     ToolWindow::WebsiteList,
                                 ToolWindow::BookEditor,     ToolWindow::LanguagePacks, ToolWindow::RecordHintLookup,
                                 ToolWindow::MapBalloon,     ToolWindow::InternetSearch};
    for (int window : kOrder) {
        // What the user typed in the Citation Window is kept.
        if (window == ToolWindow::CitationWindow)
            if (auto *citations = qobject_cast<CPropertyDlg *>(GetToolWindow(window)))
                citations->CommitEdits(true);
        CloseToolWindow(window);
    }
}

bool CQkApp::AnyToolWindowOpen() const
{
    for (int window = ToolWindow::CitationWindow; window < ToolWindow::Count; ++window)
        if (d->toolWindows[window])
            return true;
    return false;
}

void CQkApp::ShowTrackingTip(QWidget *control, const QString &text)
{
    if (!d->frame || !control)
        return;
    UiShowTrackingTip(control, text);
}

void CQkApp::HideTrackingTip(QWidget *control)
{
    UiHideTrackingTip(control);
}

QWidget *CQkApp::TrackingTipControl() const
{
    return UiTrackingTipControl();
}

// Help: CQkApp::ShowHelpTopic and CQkApp::ShowHelpContext are in helpservice.cpp.

// The application's shared pictures: the record and field lists drawn once at
// start-up, the window icon, and menu commands' pictures as dialog icons.
void CQkApp::CreateImageLists()
{
    // Every window without an icon of its own shows the application's.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        const QIcon icon = UiAppIcon();
        if (!icon.isNull())
            QGuiApplication::setWindowIcon(icon);
    }
    // The lists keep their pixmaps: drawing them here spares the first
    // record list the work.
    RecordImageList();
    FieldImageList();
}

QIcon CQkApp::GetCommandIcon(int commandId) const
{
    // The strips' picture at 16 and 32 pixels (a window icon is drawn at
    // either); the menu manager's, made at 16, for what only it knows.
    CMainFrame *frame = GetMainFrame();
    const QIcon icon = UiCommandIcon(commandId, frame ? frame->devicePixelRatioF() : 1.0);
    if (!icon.isNull())
        return icon;
    CCoolMenuManager *menus = frame ? frame->MenuManager() : nullptr;
    return menus ? menus->GetCommandIcon(commandId) : QIcon();
}
