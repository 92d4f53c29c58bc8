// The application's window finders and openers, the current record, adding
// records, result sets, file reload, diagram openers, tool windows and help.

#include "app/childframe.h"
#include "diagram/ui/diagramsubview.h"
#include "focus/ui/focussubview.h"
#include "focus/ui/focuswnd.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reusewindowdlg.h"
#include "app/mainframe.h"
#include "query/ui/querysubview.h"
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
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"
#include "recordlists/ui/selectfamdlg.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <optional>

#include <functional>
#include "recordlists/ui/nodeimages.h"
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

// Every node of the subtree, depth first.
void walkTree(CDataNode *node, const std::function<void(CDataNode *)> &visit)
{
    for (CDataNode *child = node ? node->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
        visit(child);
        walkTree(child, visit);
    }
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

CSubView *CQkApp::OpenFocusWindow()
{
    CQkView *view = FindReusableView(SubViewKind::Focus);
    if (view) {
        if (!view->GetSubView())
            view->CreateSubView(SubViewRequest{SubViewKind::Focus, nullptr, true});
    } else {
        view = OpenView(SubViewKind::Focus);
    }
    return view ? view->GetSubView() : nullptr;
}

CSubView *CQkApp::FindFocusWindow(CQkView **out, bool create)
{
    CQkView *view = FindOrOpenSubView(SubViewKind::Focus, create);
    if (out)
        *out = view;
    return view ? view->GetSubView() : nullptr;
}

CSubView *CQkApp::FindRecordsWindow(CQkView **out, bool create)
{
    CQkView *view = FindOrOpenSubView(SubViewKind::Records, create);
    if (out)
        *out = view;
    return view ? view->GetSubView() : nullptr;
}

CQkView *CQkApp::OpenRecordsWindow(int page, bool maximise)
{
    CQkView *view = GetNextViewOfKind(nullptr, SubViewKind::Records);
    if (view) {
        if (CChildFrame *frame = view->GetFrame()) {
            if (maximise)
                frame->showMaximized();
            else if (frame->isMinimized())
                frame->showNormal();
        }
        ActivateSubViewFrame(view);
    } else {
        view = OpenView(SubViewKind::Records, nullptr, false, maximise);
    }
    if (view && view->GetSubView() && page >= 0) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::ShowList;
        request.page = page;
        view->GetSubView()->OpenRequest(request);
    }
    return view;
}

CSubView *CQkApp::OpenMediaWindow(bool reuse)
{
    CQkView *view = OpenView(SubViewKind::Media, nullptr, reuse);
    return view ? view->GetSubView() : nullptr;
}

CSubView *CQkApp::OpenQueryWindow(const QString &name, bool run, bool custom)
{
    CQkView *view = OpenView(SubViewKind::Query, nullptr, reuseFor(SubViewKind::Query));
    if (!view || !view->GetSubView())
        return nullptr;
    if (!name.isEmpty()) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::Query;
        request.name = name;
        request.page = custom ? 1 : 0;
        request.run = run;
        view->GetSubView()->OpenRequest(request);
    }
    return view->GetSubView();
}

bool CQkApp::CancelRunningQueryThen(std::function<void()> then)
{
    for (CQkView *view = FindNextView(nullptr, SubViewKind::Query); view; view = FindNextView(view, SubViewKind::Query))
        if (auto *sub = dynamic_cast<CQuerySubView *>(view->GetSubView()))
            if (sub->Window()->QueryBar()->CancelRunThen(then))
                return true;
    return false;
}

CSubView *CQkApp::OpenReportWindow(const QString &reportName, int source)
{
    Trace(0, QStringLiteral("CQkApp::OpenReportWindow - (1)"));
    CQkView *view = OpenView(SubViewKind::Report, nullptr, reuseFor(SubViewKind::Report));
    if (!view || !view->GetSubView())
        return nullptr;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::Report;
    request.name = reportName;
    request.page = source;
    view->GetSubView()->OpenRequest(request);
    return view->GetSubView();
}

CSubView *CQkApp::OpenMapWindow(int mode, CRecordNode *record)
{
    CQkView *view = OpenView(SubViewKind::Map, nullptr, reuseFor(SubViewKind::Map));
    if (!view || !view->GetSubView())
        return nullptr;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::MapMarkers;
    request.kind = mode;
    request.record = record;
    switch (mode) {
    case 0: request.name = QStringLiteral("All Places"); break;
    case 2: request.name = QStringLiteral("All Individuals"); break;
    default: break;
    }
    view->GetSubView()->OpenRequest(request);
    ActivateSubViewFrame(view);
    return view->GetSubView();
}

CSubView *CQkApp::OpenWebSearchWindow(const QString &text, CRecordNode *record)
{
    CQkView *view = nullptr;
    if ((!text.isEmpty() || record) && reuseFor(SubViewKind::WebSearch)) {
        CQkView *active = GetActiveView();
        view = (active && active->GetViewKind() == SubViewKind::WebSearch && active->IsReusable())
                   ? active
                   : FindReusableView(SubViewKind::WebSearch);
        if (view)
            ActivateSubViewFrame(view);
    }
    if (!view)
        view = OpenView(SubViewKind::WebSearch);
    if (!view || !view->GetSubView())
        return nullptr;
    if (!text.isEmpty() || record) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::WebSearch;
        request.name = text;
        request.record = record;
        view->GetSubView()->OpenRequest(request);
    }
    return view->GetSubView();
}

void CQkApp::ShowInRecordsWindow(CRecordNode *record)
{
    CQkView *view = OpenRecordsWindow(-1, false);
    if (!view || !view->GetSubView() || !record)
        return;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = record;
    view->GetSubView()->OpenRequest(request);
}

void CQkApp::ShowInFocusWindow(CRecordNode *record, int page, CRecordNode *family)
{
    CSubView *sub = OpenFocusWindow();
    if (!sub)
        return;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = record;
    request.family = family;
    request.page = page;
    sub->OpenRequest(request);
    ActivateSubViewFrame(sub->GetParentView());
    sub->setFocus(Qt::OtherFocusReason);
}

bool CQkApp::ShowRootInFocusWindow(bool maximise)
{
    if (!d->document)
        return false;
    CQkView *view = nullptr;
    CSubView *sub = FindFocusWindow(&view, true);
    if (!sub || !view)
        return false;
    if (CChildFrame *frame = view->GetFrame()) {
        if (maximise)
            frame->showMaximized();
        else if (frame->isMinimized())
            frame->showNormal();
    }
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::ShowRecord;
    request.record = CDataNode::GetRootIndividual();
    sub->OpenRequest(request);
    ActivateSubViewFrame(view);
    return true;
}

void CQkApp::ShowInMediaWindow(CRecordNode *record)
{
    CSubView *sub = OpenMediaWindow(reuseFor(SubViewKind::Media));
    if (!sub)
        return;
    if (record) {
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::ShowRecord;
        request.record = record;
        sub->OpenRequest(request);
    }
    ActivateSubViewFrame(sub->GetParentView());
}

void CQkApp::ShowRecordsList(int recordKind)
{
    if (IsProjectModeWithoutProject())
        return;
    OpenRecordsWindow(recordKind, false);
}

void CQkApp::ShowSingleRecord(int recordKind)
{
    if (IsProjectModeWithoutProject())
        return;
    CDataNode *root = CDataNode::GetRecordRoot(recordKind);
    if (!root)
        return;
    auto *record = static_cast<CRecordNode *>(root->GetFirstChild());
    if (!record) {
        if (UtMessageBox(d->frame.get(), QStringLiteral("Record does not exist.  Do you wish to create it?"),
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
    ShowRecordInPropertyBoxEx(record, 0);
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

CRecordNode *CQkApp::GetCurrentRecord() const
{
    auto *node = static_cast<CDataNode *>(GetCurrentObject(nullptr));
    return recordOf(node);
}

CRecordNode *CQkApp::GetRecordToStartOn() const
{
    if (CRecordNode *record = GetCurrentRecord())
        return record;
    if (auto *focus = dynamic_cast<CSubViewRelship *>(GetActiveSubView()))
        if (CFocusWnd *window = focus->Window())
            return window->FocusPerson();
    return nullptr;
}

QList<CRecordNode *> CQkApp::GetSelectedRecords() const
{
    CSubView *sub = GetActiveSubView();
    return sub ? sub->GetSelectedRecords() : QList<CRecordNode *>();
}

CIndRec *CQkApp::GetCurrentIndividual() const
{
    return dynamic_cast<CIndRec *>(GetCurrentRecord());
}

void CQkApp::GetCurrentIndividualOrFamily(CIndRec **individual, CFamRec **family) const
{
    CRecordNode *record = GetCurrentRecord();
    if (individual)
        *individual = dynamic_cast<CIndRec *>(record);
    if (family)
        *family = (individual && *individual) ? nullptr : dynamic_cast<CFamRec *>(record);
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
            if (record->GetTypeId() == 3069)
                ShowInFocusWindow(record, 0, nullptr);
            else
                ShowInRecordsWindow(record);
            ShowRecordInPropertyBoxEx(record, 0);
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
        CSubView *sub = OpenQueryWindow(QString(), false, false);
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
        CSubView *sub = OpenMediaWindow(reuseFor(SubViewKind::Media));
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

void CQkApp::ShowSourceCitations(CRecordNode *source)
{
    if (!source)
        return;
    QList<CDataNode *> citations;
    for (int kind = 0; kind < 12; ++kind)
        walkTree(CDataNode::GetRecordRoot(kind), [&](CDataNode *node) {
            if (node->GetTypeId() == 3115 && node->GetLinkedRecord() == source)
                citations.append(node);
        });
    if (citations.isEmpty()) {
        UtMessageBox(d->frame.get(), QStringLiteral("No citations found for this Source record"));
        return;
    }
    auto set = std::make_unique<CQkResultSet>();
    auto addColumn = [&set](const char *heading, int type, int width) {
        auto *column = new CQkResultSetColumn;
        column->heading = QString::fromLatin1(heading);
        column->SetType(type);
        column->width = width;
        set->AddColumn(column);
        return column;
    };
    CQkResultSetColumn *item = addColumn("Item", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *type = addColumn("Type", CQkResultSetColumn::Texts, 75);
    CQkResultSetColumn *record = addColumn("Record", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *recordType = addColumn("Record Type", CQkResultSetColumn::Texts, 60);
    CQkResultSetColumn *recordId = addColumn("Record Id", CQkResultSetColumn::Integers, 40);
    CQkResultSetColumn *citation = addColumn("Citation (Link to Source Record)", CQkResultSetColumn::Items, 180);
    CQkResultSetColumn *footnote = addColumn("Citation (Footnote Text)", CQkResultSetColumn::Texts, 460);
    for (CDataNode *node : citations) {
        CDataNode *holder = node->GetParent();
        CRecordNode *owner = recordOf(node);
        item->AddItem(holder);
        type->AddText(holder ? holder->GetTypeTagText() : QString());
        record->AddItem(owner);
        recordType->AddText(owner ? owner->GetTypeTagText() : QString());
        recordId->AddInteger(owner ? owner->GetRecordId() : 0, owner == nullptr);
        citation->AddItem(node);
        QString text;
        node->GetDisplayText(text, 0);
        footnote->AddText(text);
    }
    for (int i = 0; i < set->ColumnCount(); ++i)
        if (set->GetColumn(i)->ValueCount() != citations.size())
            return;
    QString title;
    source->GetDisplayText(title, 0);
    if (title.isEmpty())
        title = QStringLiteral("[untitled]");
    title += QStringLiteral(" [%1]").arg(source->GetRecordId());
    set->title = QStringLiteral("Citation List for Source \"%1\"").arg(title);
    set->destination = 0;
    OpenResultSet(set.release());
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
    if (CSubView *focus = FindFocusWindow(nullptr, false)) {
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
                ShowInFocusWindow(static_cast<CRecordNode *>(node), 0, nullptr);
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
// Diagrams and charts

void CQkApp::SetLastDiagramView(CQkView *view)
{
    d->lastDiagramView = view;
}

CQkView *CQkApp::GetLastDiagramView() const
{
    return qobject_cast<CQkView *>(d->lastDiagramView.data());
}

CSubView *CQkApp::OpenDiagram(int kind, int diagramKind, CRecordNode *individual, CRecordNode *family,
                              bool forceNewWindow, const QString &name)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorGuard { ~CursorGuard() { QGuiApplication::restoreOverrideCursor(); } } guard;
    // Root: the current individual, else the current family.
    if (!individual && !family && kind == 0) {
        CIndRec *person = nullptr;
        CFamRec *couple = nullptr;
        GetCurrentIndividualOrFamily(&person, &couple);
        individual = person;
        family = couple;
        if (!individual && !family)
            return nullptr;
    }
    // A person with several parent families: which parents to draw.
    if (auto *person = dynamic_cast<CIndRec *>(individual);
        person && !family && kind == 0 && diagramKind != 1 && person->GetParentFamilies().size() > 1) {
        if (Prefs::dgmOneClickDisplay) {
            family = person->GetNextParentFamily();
        } else {
            bool cancelled = false;
            family = ChooseParentFamily(d->frame.get(), person, &cancelled);
            if (cancelled)
                return nullptr;
        }
    }
    if (auto *couple = dynamic_cast<CFamRec *>(family); couple && !individual) {
        if (!couple->GetPartner1() && !couple->GetPartner2()) {
            UtMessageBox(d->frame.get(),
                         QStringLiteral("To display a family record in a diagram, it must have at least one parent."));
            return nullptr;
        }
    }
    CQkView *view = nullptr;
    if (reuseFor(SubViewKind::Diagram) && !forceNewWindow) {
        CQkView *active = GetActiveView();
        if (active && active->GetViewKind() == SubViewKind::Diagram && active->IsReusable())
            view = active;
        else if (auto *last = qobject_cast<CQkView *>(d->lastDiagramView.data());
                 last && last->IsReusable() && last->GetViewKind() == SubViewKind::Diagram)
            view = last;
        // A diagram the user changed is replaced only when the user agrees.
        if (auto *diagram = view ? dynamic_cast<CSubViewRelTree *>(view->GetSubView()) : nullptr) {
            const int choice = diagram->CheckReuse();
            if (choice == CResuseWindowDlg::kCancel)
                return nullptr;
            if (choice == CResuseWindowDlg::kNewWindow)
                view = nullptr;
        }
        if (view)
            ActivateSubViewFrame(view);
    }
    if (!view)
        view = OpenView(SubViewKind::Diagram);
    if (!view || !view->GetSubView())
        return nullptr;
    CSubViewOpenRequest request;
    request.action = CSubViewOpenRequest::Diagram;
    request.kind = kind;
    request.diagramKind = diagramKind;
    request.record = individual;
    request.family = family;
    request.name = name;
    view->GetSubView()->OpenRequest(request);
    d->lastDiagramView = view;
    return view->GetSubView();
}

CSubView *CQkApp::OpenStandardDiagram(int diagramKind)
{
    return OpenDiagram(0, diagramKind, nullptr, nullptr, false);
}

bool CQkApp::OpenDiagramType(const QString &typeName, bool custom)
{
    QString folder;
    if (custom && !GetAppFolder(17, folder, true))
        return false;
    if (!custom)
        folder = StandardDiagramFolder() + QLatin1Char('/');
    const QString path = folder + typeName + QStringLiteral(".qkdx");
    if (!QFileInfo::exists(path))
        return false;
    CIndRec *person = nullptr;
    CFamRec *couple = nullptr;
    GetCurrentIndividualOrFamily(&person, &couple);
    // The root (and the generations of a tree type) from the root dialog.
    CDiagramTypeRoot root;
    if (!ChooseDiagramTypeRoot(GetMainFrame(), path, person, couple, &root))
        return true;   // cancelled, or the user was told why not
    const CTreeOpts::DiagramTypeChoice choice{root.diagramKind, root.generationsUp, root.generationsDown,
                                              root.countDownFromEach};
    std::optional<CRelTreeView::TypeChoiceScope> generations;
    if (root.hasGenerations)
        generations.emplace(choice);
    return OpenDiagram(custom ? 4 : 1, 3, root.person, root.family, false, typeName) != nullptr;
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
    for (int window : kOrder)
        CloseToolWindow(window);
}

bool CQkApp::AnyToolWindowOpen() const
{
    for (int window = ToolWindow::CitationWindow; window < ToolWindow::Count; ++window)
        if (d->toolWindows[window])
            return true;
    return false;
}

bool CQkApp::IsPropertyBoxOpen() const
{
    return d->toolWindows[ToolWindow::PropertyBox] != nullptr;
}

void CQkApp::ShowPropertyBox()
{
    if (!HasToolWindowFactory(ToolWindow::PropertyBox))
        return;
    auto *box = qobject_cast<CPropertyDlg *>(OpenToolWindow(ToolWindow::PropertyBox, true));
    // The box shows what the active window has selected (a box already open
    // on another record moves to it); with nothing selected it keeps its own.
    if (box) {
        CQkView *view = GetActiveView();
        CSubView *sub = view ? view->GetSubView() : nullptr;
        if (sub)
            if (auto *record = static_cast<CRecordNode *>(sub->GetCurrentObject("CRecordNode", nullptr));
                record && record != box->GetRecord())
                box->ShowRecord(record);
    }
}

void CQkApp::ShowRecordInPropertyBoxEx(CRecordNode *record, int mode)
{
    Q_UNUSED(mode);
    if (!record)
        return;
    if (HasToolWindowFactory(ToolWindow::PropertyBox)) {
        QWidget *window = OpenToolWindow(ToolWindow::PropertyBox, false);
        if (auto *box = qobject_cast<CPropertyDlg *>(window)) {
            // Asked for what it already shows, the docked box flashes to
            // show where it is.
            if (box->GetRecord() == record)
                box->Flash();
            box->ShowRecord(record, mode != 0);
        }
        else if (window)   // a stand-in window registered by a test
            window->setProperty("record", QVariant::fromValue(static_cast<void *>(record)));
        return;
    }
    // Without a Property Box the record is shown where it can be seen.
    if (record->GetTypeId() == 3069)
        ShowInFocusWindow(record, 0, nullptr);
    else
        ShowInRecordsWindow(record);
}

void CQkApp::ShowNotifications(int kind, const QString &id, int subCode)
{
    QWidget *window = d->toolWindows[ToolWindow::Notifications];
    if (!window) {
        window = OpenToolWindow(ToolWindow::Notifications, false);
        if (!window)
            return;
        window->hide();
    }
    if (kind != 0 || !id.isEmpty()) {
        SetNotification(window, kind, id, subCode);
        window->show();
        window->raise();
    }
}

void CQkApp::ShowTrackingTip(QWidget *control, const QString &text)
{
    if (!d->frame || !control)
        return;
    if (d->trackingTipControl && (!d->trackingTipControl->isVisible())) {
        HideTrackingTip(nullptr);
        return;
    }
    if (!d->trackingTip) {
        auto *tip = new QLabel(d->frame.get(), Qt::ToolTip);
        tip->setObjectName(QStringLiteral("trackingTip"));
        tip->setWordWrap(true);
        tip->setMargin(6);
        d->trackingTip = tip;
    }
    auto *tip = static_cast<QLabel *>(d->trackingTip.data());
    tip->setText(QStringLiteral("<b>Possible Error</b><br>") + text.toHtmlEscaped());
    tip->adjustSize();
    // Anchored at the control's bottom edge.
    const QPoint anchor = control->mapToGlobal(QPoint(qMin(control->height(), control->width()), control->height()));
    tip->move(anchor);
    tip->show();
    d->trackingTipControl = control;
}

void CQkApp::HideTrackingTip(QWidget *control)
{
    if (!d->trackingTip)
        return;
    if (control && control != d->trackingTipControl)
        return;
    d->trackingTip->hide();
    d->trackingTipControl = nullptr;
}

QWidget *CQkApp::TrackingTipControl() const
{
    return d->trackingTipControl;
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
