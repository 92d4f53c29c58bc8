// Shots: every resizable main window kind at a narrow and a wide size: the
// workspace windows of the main window (each maximised in it), the Note
// Window, the Books list, the Project Window and the Property Box floating
// and docked. Pictures are named size-<window>-narrow / size-<window>-wide.

#include "devtools/shots/shots.h"

#include "books/ui/booklistdlg.h"
#include "books/ui/booksui.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/bookwindow.h"
#include "report/ui/newbookdlg.h"
#include "app/appservices.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// The narrow size asked for; a window with a larger minimum comes out at its
// minimum (what a user can drag it down to).
const QSize kNarrow(480, 400);
const QSize kWide(1600, 1000);

// A top-level window at both sizes.
void ShootBothSizes(QWidget *window, const QString &name)
{
    for (const bool wide : {false, true}) {
        window->resize(wide ? kWide : kNarrow);
        Spin();
        Save(window, QStringLiteral("size-%1-%2").arg(name, wide ? QStringLiteral("wide") : QStringLiteral("narrow")),
             400);
    }
}

// The workspace window last opened, maximised in the main window.
void MaximiseLastView(CQkApp *app, int kind)
{
    CQkView *view = app->FindNextView(nullptr, kind);
    if (view && view->GetFrame())
        view->GetFrame()->showMaximized();
    Spin();
}

// A book with a title page, contents and an index, opened in the main window
// through the Books list; null when it did not open.
CBookWindow *OpenSampleBook(CMainFrame *frame, CQkApp *app)
{
    CBookDialogDriver driver([](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Sizes Book"));
            name->accept();
        } else if (qobject_cast<CBookBuildDlg *>(&dialog)) {
            dialog.accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    if (!frame->ExecuteCommand(CommandId::ViewBookWindow))
        return nullptr;
    Spin();
    auto *list = qobject_cast<CBookListDlg *>(app->GetToolWindow(ToolWindow::BookList));
    if (!list)
        return nullptr;
    ShootBothSizes(list, QStringLiteral("books-list"));
    list->Button(QStringLiteral("new"))->click();
    Spin();
    CEditBookDlg *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<CEditBookDlg *>(w); e && e->isVisible())
            editor = e;
    if (!editor)
        return nullptr;
    for (int row : {CEditBookDlg::kTitle, CEditBookDlg::kContents, CEditBookDlg::kIndex}) {
        editor->Available()->setCurrentRow(row);
        editor->Button(QStringLiteral("add"))->click();
        Spin();
    }
    editor->Button(QStringLiteral("viewbook"))->click();
    Spin();
    CBookWindow *book = FindBookWindow(editor->Book());
    editor->close();
    list->close();
    Spin();
    return book;
}

} // namespace

bool WindowSizesScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShown();
    if (!frame)
        return false;
    CQkApp *app = s.App();
    Spin();
    bool ok = true;
    // Each window opened as a user opens it: the diagram of the root's
    // descendants and the Individual Summary report stand for their kinds.
    const struct
    {
        int command;   // 0: opened by `open`
        int kind;
        const char *name;
    } windows[] = {{CommandId::ViewRecordsWindow, SubViewKind::Records, "records"},
                   {CommandId::ViewInFocusWindow, SubViewKind::Focus, "focus"},
                   {0, SubViewKind::Diagram, "diagram"},
                   {CommandId::ViewQueryWindow, SubViewKind::Query, "query"},
                   {0, SubViewKind::Report, "report"},
                   {CommandId::ViewMapWindow, SubViewKind::Map, "map"},
                   {CommandId::ViewMediaWindow, SubViewKind::Media, "media"},
                   {CommandId::ViewWebSearchWindow, SubViewKind::WebSearch, "web-search"}};
    {
        CUtDialogScript cancelAll;
        for (const auto &w : windows) {
            bool opened = false;
            if (w.command)
                opened = frame->ExecuteCommand(w.command);
            else if (w.kind == SubViewKind::Diagram)
                opened = app->OpenWindow({.kind = SubViewKind::Diagram, .verb = WindowVerb::Diagram, .record = CDataNode::GetRootIndividual(), .diagramKind = 1, .newWindow = true}) != nullptr;
            else
                opened = app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}) != nullptr;
            if (!opened) {
                std::fprintf(stderr, "shots: the %s window did not open\n", w.name);
                ok = false;
                continue;
            }
            CloseModalsLeft();
            MaximiseLastView(app, w.kind);
            Wait(300);
            ShootBothSizes(frame, QString::fromLatin1(w.name));
        }
    }
    if (OpenSampleBook(frame, app)) {
        Wait(300);
        ShootBothSizes(frame, QStringLiteral("book"));
    } else {
        std::fprintf(stderr, "shots: the book window did not open\n");
        ok = false;
    }
    frame->resize(ShotsFrameSize());
    Spin();

    // The Property Box docked (the main window at both sizes) and floating.
    if (frame->ExecuteCommand(CommandId::ViewProperties)) {
        Spin();
        if (CPropertyDlg *box = FindPropertyBox(app)) {
            if (CDataNode *root = CDataNode::GetRecordRoot(0); root && root->GetFirstChild())
                box->ShowRecord(root->GetFirstChild());
            box->SetDocked(true);
            box->ShowWindowEx(true);
            ShootBothSizes(frame, QStringLiteral("property-box-docked"));
            box->SetDocked(false);
            box->ShowWindowEx(true);
            ShootBothSizes(box, QStringLiteral("property-box-floating"));
            box->SetDocked(true);
        }
    } else {
        ok = false;
    }
    frame->resize(ShotsFrameSize());
    Spin();

    // The Note Window on a new research note.
    if (frame->ExecuteCommand(CommandId::ResearchNotesEmpty)) {
        Spin();
        if (CQkRichEditDlg *note = GetRichEditDlg()) {
            note->RichEdit()->insertPlainText(QStringLiteral("Search the parish registers of Halifax for the 1842 baptism."));
            ShootBothSizes(note, QStringLiteral("note"));
            note->OnCloseButton();
            Spin();
        }
    } else {
        ok = false;
    }

    // The Project Window.
    {
        CProjectDlg window(app, nullptr);
        ShootBothSizes(&window, QStringLiteral("project"));
    }
    return ok;
}

// The docked Property Box with its citations panel: set beside the pages, at
// the default docked width, a middle one and a wide one (the panel goes below
// the pages while the box is too narrow for both), and set below them; then
// every tab of an individual, a family, a source and a media record at the
// default docked width. Pictures: propbox-docked-*.
bool DockedPropertyBoxScene()
{
    Session s(true);
    CMainFrame *frame = s.StartShownAndRun(CommandId::ViewProperties);
    if (!frame)
        return false;
    frame->resize(1600, 1000);
    Spin();
    CPropertyDlg *box = FindPropertyBox(s.App());
    if (!box)
        return false;
    box->SetDocked(true);
    box->ShowWindowEx(true);
    CDataNode *person = CDataNode::GetRootIndividual();
    if (!person)
        return false;
    const int docked = Prefs::pdCitDockedPos2;
    const struct
    {
        int place;
        int width;
        const char *name;
    } layouts[] = {{0, 375, "beside-375"}, {0, 640, "beside-640"}, {0, 900, "beside-900"}, {1, 375, "below-375"}};
    for (const auto &layout : layouts) {
        Prefs::pdCitDockedPos2 = layout.place;
        if (box->SidePanel())
            box->ToggleSidePanel();
        box->ShowRecord(person, false);
        box->SelectTab(0);
        box->ToggleSidePanel();
        FitPropertyBox(box, layout.width, 800);
        Spin();
        Wait(200);
        Spin();
        Save(frame, QStringLiteral("propbox-docked-citations-%1").arg(QLatin1String(layout.name)));
    }
    if (box->SidePanel())
        box->ToggleSidePanel();
    Prefs::pdCitDockedPos2 = docked;
    FitPropertyBox(box, 375, 800);
    const struct
    {
        int kind;
        const char *name;
    } kinds[] = {{0, "individual"}, {1, "family"}, {3, "source"}, {7, "media"}};
    for (const auto &kind : kinds) {
        CDataNode *root = CDataNode::GetRecordRoot(kind.kind);
        CDataNode *record = kind.kind == 0 ? person : root ? root->GetFirstChild() : nullptr;
        if (!record)
            continue;
        box->ShowRecord(record, false);
        Spin();
        for (int tab = 0; tab < box->TabCount(); ++tab) {
            box->SelectTab(tab);
            Spin();
            Wait(150);
            QString tabName = box->TabText(tab).toLower();
            tabName.remove(u'&');
            tabName.replace(u' ', u'-');
            Save(frame, QStringLiteral("propbox-docked-%1-%2-%3").arg(QLatin1String(kind.name)).arg(tab).arg(tabName), 100);
        }
    }
    // The main window narrowed and widened again with the person's Main tab
    // docked: the dock gives way to the Focus Window. Pictures:
    // propbox-docked-window-<width>.
    box->ShowRecord(person, false);
    box->SelectTab(0);
    for (int width : {1040, 800, 640, 1040}) {
        frame->resize(width, 700);
        Spin();
        Wait(150);
        Spin();
        Save(frame, QStringLiteral("propbox-docked-window-%1").arg(width));
    }
    return true;
}
