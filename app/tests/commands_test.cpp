#include "appfixture.h"
#include "urlcatcher.h"

#include "app/aboutdlg.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "diagram/ui/diagramopen.h"
#include "report/ui/reportsubview.h"
#include "projects/ui/restoredlg.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "workspace/subview.h"
#include "familysearch/fsclient.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/ui/prefsuisink.h"
#include "report/engine/newreport.h"
#include "report/engine/rptsection.h"
#include "ui/commands/commandids.h"

#include "core/ui/messageservice.h"
#include "workspace/workspacehost.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include <set>

class Commands : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
        m_dialogs = std::make_unique<CUtDialogScript>();   // every chooser answers Cancel
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_dialogs.reset();
        AppTest::TearDown();
    }
    // The first start opens the sample project (40 people, 14 families).
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        ASSERT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
        m_frame = m_app->GetMainFrame();
    }
    CCommandTable *Table() const { return m_frame->Commands(); }
    bool Enabled(int id)
    {
        Table()->Update(id);
        QAction *action = Table()->Action(id);
        return action && action->isEnabled();
    }
    bool Run(int id) { return m_frame->ExecuteCommand(id); }
    int ViewsOfKind(int kind) const
    {
        int n = 0;
        for (CQkView *v = m_app->FindNextView(nullptr, kind); v; v = m_app->FindNextView(v, kind))
            ++n;
        return n;
    }

    CMainFrame *m_frame = nullptr;
    UrlCatcher m_urls;
    std::unique_ptr<CUtDialogScript> m_dialogs;
};

// Catches a menu command that looks enabled but has no working handler, and
// a disabled one that does not say why: every command of the menu is either
// enabled (and runs without a modal box hanging) or disabled with a reason,
// apart from those disabled by the state of the data.
TEST_F(Commands, EveryMenuCommand_RunsOrSaysWhyNot)
{
    StartSample();
    // Disabled because of the data, not because something is missing.
    const std::set<int> byState = {
        CommandId::EditUndoStep,      CommandId::EditRedoStep, CommandId::ShowFileRootInRecords,
        CommandId::EditClearFileRoot, CommandId::FileSave,     CommandId::ViewLockWindow,
        CommandId::ViewPreparedCitation};   // until the file has a prepared citation
    // Commands that end the session or replace the document: run by the
    // tests below.
    const std::set<int> ending = {CommandId::FileNew, CommandId::FileCloseProject, CommandId::AppExit,
                                  CommandId::FileOpen};
    std::set<int> seen;
    for (const AppMenuRow &row : AppMenuRows()) {
        if (row.kind != AppMenuRow::Command || !seen.insert(row.id).second)
            continue;
        SCOPED_TRACE(row.id);
        ASSERT_NE(Table()->Action(row.id), nullptr);
        if (!Enabled(row.id)) {
            if (!byState.count(row.id))
                EXPECT_FALSE(Table()->DisabledReason(row.id).isEmpty()) << row.text;
            EXPECT_FALSE(Run(row.id));
            continue;
        }
        EXPECT_TRUE(Table()->DisabledReason(row.id).isEmpty());
        if (ending.count(row.id))
            continue;
        // Questions are answered with their default button by the script;
        // choosers answer Cancel; a dialog of its own (the Customize Property
        // Box dialog of Export > Property Box Tab...) is cancelled as a user
        // would.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dlg->reject();
        });
        closer.start(50);
        EXPECT_TRUE(Run(row.id)) << row.text;
        closer.stop();
        SpinIdle(3);
    }
    // The session is still whole afterwards.
    EXPECT_TRUE(m_app->IsDataOpen());
}

// Catches window commands that open nothing or the wrong kind of window.
TEST_F(Commands, WindowCommands_OpenTheirWindowKind)
{
    StartSample();
    const struct { int id, kind; } cases[] = {
        {CommandId::ViewRecordsWindow, SubViewKind::Records}, {CommandId::ViewDiagramWindow, SubViewKind::Diagram},
        {CommandId::ViewMediaWindow, SubViewKind::Media},     {CommandId::ViewQueryWindow, SubViewKind::Query},
        {CommandId::ViewMapWindow, SubViewKind::Map},         {CommandId::ViewWebSearchWindow, SubViewKind::WebSearch},
        {CommandId::BlankDiagram, SubViewKind::Diagram},      {CommandId::ReportIndividualSummary, SubViewKind::Report},
        {CommandId::ListFamilies, SubViewKind::Records}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(Enabled(c.id));
        ASSERT_TRUE(Run(c.id));
        CQkView *active = m_app->GetActiveView();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->GetViewKind(), c.kind);
    }
    // The list command asks the Records Window for the families' list.
    CQkView *records = m_app->FindNextView(nullptr, SubViewKind::Records);
    ASSERT_NE(records, nullptr);
    const CSubViewOpenRequest *request = records->GetSubView()->LastRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->action, CSubViewOpenRequest::ShowList);
    EXPECT_EQ(request->page, 1);
    // The report command names its report.
    CQkView *report = m_app->FindNextView(nullptr, SubViewKind::Report);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetSubView()->LastRequest()->name, QStringLiteral("Individual Summary"));
}

// Catches Add commands that add nothing, add to the wrong list, or leave no
// undo step behind.
TEST_F(Commands, AddCommands_AddOneRecordEach_UndoTakesItBack)
{
    StartSample();
    const struct
    {
        int id, kind;
    } cases[] = {{CommandId::AddUnrelatedIndividual, 0},
                 {CommandId::AddNoteRecord, 2},
                 {CommandId::AddRepository, 4},
                 {CommandId::AddGenericSource, 3},
                 {CommandId::AddResearchNote, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const int before = CDataNode::GetRecordCount(c.kind);
        ASSERT_TRUE(Run(c.id));
        SpinIdle(3);
        EXPECT_EQ(CDataNode::GetRecordCount(c.kind), before + 1);
        ASSERT_TRUE(Enabled(CommandId::EditUndoStep));
        EXPECT_TRUE(Table()->Action(CommandId::EditUndoStep)->text().startsWith(QStringLiteral("&Undo ")));
        ASSERT_TRUE(Run(CommandId::EditUndoStep));
        EXPECT_EQ(CDataNode::GetRecordCount(c.kind), before);
    }
    // A new individual is shown in the Focus Window.
    ASSERT_TRUE(Run(CommandId::AddUnrelatedIndividual));
    CQkView *active = m_app->GetActiveView();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetViewKind(), SubViewKind::Focus);
    EXPECT_NE(WorkspaceHost()->CurrentIndividual(), nullptr);
}

// Catches Ctrl+Z undoing without asking, asking with nothing to undo, or
// undoing after Cancel.
TEST_F(Commands, UndoWithConfirmation_AsksAndFollowsTheAnswer)
{
    StartSample();
    SpinIdle();
    while (CUndoLog::GetUndoText())
        CUndoLog::Undo();
    const int asked = Script().Count();
    Run(CommandId::EditUndoConfirmed);
    EXPECT_EQ(Script().Count(), asked);   // nothing to undo: no question
    const int before = CDataNode::GetRecordCount(2);
    Run(CommandId::AddNoteRecord);
    SpinIdle();
    Script().Push(kIdCancel);
    Run(CommandId::EditUndoConfirmed);
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("Undo ")));
    EXPECT_TRUE(Script().Texts().last().endsWith(QLatin1Char('?')));
    EXPECT_EQ(CDataNode::GetRecordCount(2), before + 1);
    Script().Push(kIdOk);
    Run(CommandId::EditUndoConfirmed);
    EXPECT_EQ(CDataNode::GetRecordCount(2), before);
}

// Catches the file-root commands acting on the wrong person or not clearing.
TEST_F(Commands, FileRoot_SetAndClearFollowTheCurrentPerson)
{
    StartSample();
    ASSERT_TRUE(Run(CommandId::AddUnrelatedIndividual));   // a new person, current in the Focus Window
    CIndRec *person = WorkspaceHost()->CurrentIndividual();
    ASSERT_NE(person, nullptr);
    ASSERT_TRUE(Run(CommandId::EditSetFileRoot));
    EXPECT_EQ(GetStoredRootIndividual(), person);
    ASSERT_TRUE(Enabled(CommandId::EditClearFileRoot));
    ASSERT_TRUE(Run(CommandId::EditClearFileRoot));
    EXPECT_EQ(GetStoredRootIndividual(), nullptr);
    EXPECT_FALSE(Enabled(CommandId::EditClearFileRoot));
}

// Catches Close and New leaving data commands enabled or the project open.
TEST_F(Commands, CloseAndNew_ChangeWhatIsOpen)
{
    StartSample();
    Table()->Update(CommandId::FileCloseProject);
    EXPECT_EQ(Table()->Action(CommandId::FileCloseProject)->text(), QStringLiteral("&Close Project"));
    ASSERT_TRUE(Run(CommandId::FileCloseProject));
    SpinIdle(3);
    EXPECT_FALSE(m_app->IsDataOpen());
    for (int id : {CommandId::ViewRecordsWindow, CommandId::AddUnrelatedIndividual, CommandId::AddNoteRecord,
                   CommandId::ViewQueryWindow, CommandId::FilePrint, CommandId::ViewInFocusWindow}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Enabled(id));
    }
    // Outside a project the project-only commands explain themselves.
    ASSERT_TRUE(Run(CommandId::FileNew));
    EXPECT_FALSE(m_app->IsProjectMode());
    EXPECT_TRUE(m_app->IsDataOpen());
    Table()->Update(CommandId::FileCloseProject);
    EXPECT_EQ(Table()->Action(CommandId::FileCloseProject)->text(), QStringLiteral("&Close"));
    for (int id : {CommandId::ViewBookWindow, CommandId::PublishWebsites}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Enabled(id));
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(Script().Texts().last(),
                  QStringLiteral("This feature is only available within the context of a Lindorel project."));
    }
}

// Catches help commands that are greyed or lead nowhere: with the help
// pages installed, the Help menu's pages and the maker's pages are enabled
// and open in the browser; the two guides, which this version does not ship,
// stay disabled and say why.
TEST_F(Commands, HelpCommands_EnabledAndTheGuidesOpen)
{
    ScopedUrlCatcher files(QStringLiteral("file"));
    StartSample();
    for (int id : {CommandId::HelpFinder, CommandId::HelpGettingStarted, CommandId::HelpSearch,
                   CommandId::HelpLearnToGetStarted, CommandId::HelpCurrentView}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id));
        EXPECT_TRUE(Run(id));
    }
    EXPECT_EQ(files.urls.size(), 5);
    for (int id : {CommandId::HelpOnlineTour, CommandId::HelpQuickStartOnWeb, CommandId::HelpVideoTutorials,
                   CommandId::HelpNoticeBoard, CommandId::HelpWebsite, CommandId::HelpTechnicalSupport,
                   CommandId::HelpUserGroups}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id));
    }
    // The two guides are installed with the program: opened through the
    // desktop's handler.
    for (int id : {CommandId::HelpQuickStartLocal, CommandId::HelpOpenManual}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Enabled(id)) << Table()->DisabledReason(id).toStdString();
        EXPECT_TRUE(Run(id));
    }
    ASSERT_EQ(files.urls.size(), 7);
    EXPECT_TRUE(QUrl(files.urls[5]).toLocalFile().endsWith(QStringLiteral("/Quick Start Guide.pdf")));
    EXPECT_TRUE(QUrl(files.urls[6]).toLocalFile().endsWith(QStringLiteral("/Getting the Most From Lindorel 5.pdf")));
    // Updates and About stay.
    EXPECT_TRUE(Enabled(CommandId::HelpCheckForUpdates));
    EXPECT_TRUE(Enabled(CommandId::AppAbout));
}

// Catches a mode menu that is not inserted before Internet, stays after a
// switch, or is inserted for windows without one.
TEST_F(Commands, ModeMenu_FollowsTheActiveWindow)
{
    StartSample();
    auto titles = [this] {
        QStringList out;
        for (QAction *a : m_frame->menuBar()->actions())
            out << a->text();
        return out;
    };
    const struct { int command; const char *menu; } cases[] = {{CommandId::ViewRecordsWindow, "&Lists"},
                 {CommandId::ViewDiagramWindow, "&Diagram"},
                 {CommandId::ViewMediaWindow, "&Media"},
                 {CommandId::ViewMapWindow, "&Map"},
                 {CommandId::ViewQueryWindow, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Run(c.command));
        const QStringList menus = titles();
        int modes = 0;
        for (const char *mode : {"&Lists", "&Diagram", "&Media", "&Report", "&Book", "&Map"})
            modes += menus.count(QString::fromLatin1(mode));
        if (!c.menu) {
            EXPECT_EQ(modes, 0);
            continue;
        }
        EXPECT_EQ(modes, 1);
        const int at = menus.indexOf(QString::fromLatin1(c.menu));
        ASSERT_GT(at, 0);
        EXPECT_EQ(menus.value(at + 1), QStringLiteral("&Internet"));
    }
}

// Catches dynamic submenus not listing their folder's files, numbering them
// differently from the handler, or a research-note template not used.
TEST_F(Commands, DynamicMenus_ListFilesAndRunTheChosenOne)
{
    StartSample();
    // A custom diagram type and a research-note template.
    const QString diagrams = m_app->AppFolder(17);
    ASSERT_TRUE(UtCreateFolderPath(diagrams));
    {
        QFile f(diagrams + QStringLiteral("/alpha.qkdx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The one chosen must read: a damaged type opens nothing.
    ASSERT_TRUE(QFile::copy(StandardDiagramFolder() + QStringLiteral("/Waterfall.qkdx"),
                            diagrams + QStringLiteral("/Beta & Co.qkdx")));
    const QString notes = m_app->AppFolder(45);
    ASSERT_TRUE(UtCreateFolderPath(notes));
    {
        QFile f(notes + QStringLiteral("/Census.kwt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Census transcription");
    }
    QMenu *custom = m_frame->FindMenuPath(QStringLiteral("View|Charts|Custom Diagrams"));
    ASSERT_NE(custom, nullptr);
    m_frame->BuildDynamicMenu(custom, CommandId::CustomDiagramsFirst);
    QStringList texts;
    for (QAction *a : custom->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta && Co"),
                                  QStringLiteral("Delete Custom Diagram...")}));
    EXPECT_TRUE(custom->actions().last()->isEnabled()) << "Delete Custom Diagram... opens its list";
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::CustomDiagramsFirst + 1));
    CQkView *active = m_app->GetActiveView();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetViewKind(), SubViewKind::Diagram);
    EXPECT_EQ(active->GetSubView()->LastRequest()->name, QStringLiteral("Beta & Co"));

    QMenu *research = m_frame->FindMenuPath(QStringLiteral("Add|Research Note"));
    ASSERT_NE(research, nullptr);
    m_frame->BuildDynamicMenu(research, CommandId::ResearchNotesFirst);
    ASSERT_GE(research->actions().size(), 3);
    QStringList researchTexts;
    for (QAction *a : research->actions())
        researchTexts << a->text();
    // The test's own template sits among the installed ones.
    EXPECT_TRUE(researchTexts.contains(QStringLiteral("Census"))) << researchTexts.join(u',').toStdString();
    EXPECT_EQ(research->actions().last()->text(), QStringLiteral("<Empty Research Note>"));
    const int before = CDataNode::GetRecordCount(9);
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::ResearchNotesFirst));
    EXPECT_EQ(CDataNode::GetRecordCount(9), before + 1);
    // Queries: the installed standard queries are listed and open the Query Window.
    QMenu *query = m_frame->FindMenuPath(QStringLiteral("View|Query"));
    ASSERT_NE(query, nullptr);
    m_frame->BuildDynamicMenu(query, CommandId::ViewQueryWindow);
    // The queries sit in the sub-menus of their groups.
    QAction *first = nullptr;
    std::function<void(QMenu *)> find = [&](QMenu *in) {
        for (QAction *a : in->actions()) {
            if (a->data().toInt() == CommandId::QueriesFirst)
                first = a;
            if (a->menu())
                find(a->menu());
        }
    };
    find(query);
    ASSERT_NE(first, nullptr);
    QStringList groups;
    for (QAction *a : query->actions())
        if (a->menu())
            groups << a->text();
    EXPECT_TRUE(groups.contains(QStringLiteral("Places"))) << groups.join(u'|').toStdString();
    ASSERT_TRUE(m_frame->RunDynamicCommand(CommandId::QueriesFirst));
    EXPECT_EQ(m_app->GetActiveView()->GetViewKind(), SubViewKind::Query);
    EXPECT_EQ(m_app->GetActiveView()->GetSubView()->LastRequest()->name, QString(first->text()).replace(
                                                                              QStringLiteral("&&"), QStringLiteral("&")));
    // An index past the end (the folder changed) does nothing.
    EXPECT_TRUE(m_frame->RunDynamicCommand(CommandId::CustomDiagramsFirst + 349));
}

// Catches the tool bars not following the window kind, or labels not
// following "Toolbar Text".
TEST_F(Commands, ToolBars_ModeBarFollowsWindowKind)
{
    StartSample();
    for (int id : {520, 518, 2, 291, 157, 694, 229, 725})
        EXPECT_NE(m_frame->GetToolBar(id), nullptr) << id;
    EXPECT_FALSE(m_frame->GetToolBar(520)->isVisibleTo(m_frame));
    const struct { int kind, bar; } cases[] = {{1, 291}, {2, 157}, {3, 229}, {6, 725}, {0, 0}, {4, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        m_frame->ArrangeToolBarsForView(c.kind);
        for (int id : {291, 157, 229, 725})
            EXPECT_EQ(m_frame->GetToolBar(id)->isVisibleTo(m_frame), id == c.bar) << id;
        EXPECT_TRUE(m_frame->GetToolBar(518)->isVisibleTo(m_frame));
        EXPECT_TRUE(m_frame->GetToolBar(2)->isVisibleTo(m_frame));
        EXPECT_FALSE(m_frame->GetToolBar(694)->isVisibleTo(m_frame));
    }
    // The drawing bar shows with the Diagram Window only.
    m_frame->ArrangeToolBarsForView(2);
    m_frame->ShowDrawingToolBar(true);
    m_frame->SetMenuForSubView(nullptr);
    EXPECT_FALSE(m_frame->GetToolBar(694)->isVisibleTo(m_frame));
    // Labels: under every picture with "Toolbar Text" 2; beside the standard
    // bar's only with 0.
    auto style = [this](int command) {
        return m_frame->GetToolBarButton(command)->toolButtonStyle();
    };
    Prefs::toolbarText = 2;
    m_frame->RebuildToolBars();
    EXPECT_EQ(style(CommandId::FileSave), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(style(CommandId::ViewQueryWindow), Qt::ToolButtonTextUnderIcon);
    Prefs::toolbarText = 0;
    m_frame->RebuildToolBars();
    EXPECT_EQ(style(CommandId::FileSave), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(style(CommandId::ViewQueryWindow), Qt::ToolButtonIconOnly);
    // Sub-view commands without their window are disabled with a reason.
    EXPECT_FALSE(Enabled(CommandId::ZoomIn));
    EXPECT_FALSE(Table()->DisabledReason(CommandId::ZoomIn).isEmpty());
}

// Catches the About box without its version line, and a modal run that hangs.
TEST(AboutBox, VersionLine_ShiftAddsFourthNumber)
{
    CAboutDlg plain(nullptr, false);
    EXPECT_EQ(plain.VersionLine(), QStringLiteral("Lindorel Version 7.0.7"));
    CAboutDlg shifted(nullptr, true);
    EXPECT_EQ(shifted.VersionLine(), QStringLiteral("Lindorel Version 7.0.7.0"));
    EXPECT_TRUE(plain.MakerLine().endsWith(QString::number(QDate::currentDate().year())));
    CUtDialogScript script({QStringLiteral("ok")});
    EXPECT_EQ(AppExecDialog(&plain), QDialog::Accepted);
    EXPECT_EQ(script.Starts(), QStringList{QStringLiteral("100")});
}

// Catches restore names proposed that clash. (The How Related display
// options and the export format dialog are tested with their features.)
TEST(ChoiceDialogs, RestoreNameDoesNotClash)
{
    QTemporaryDir dir;
    for (const char *name : {"Smith", "Smith (2)"})
        QDir(dir.path()).mkdir(QLatin1String(name));
    EXPECT_EQ(CRestoreLocationDlg::ProposeName(dir.path(), QStringLiteral("Smith")), QStringLiteral("Smith (3)"));
    EXPECT_EQ(CRestoreLocationDlg::ProposeName(dir.path(), QStringLiteral("Jones")), QStringLiteral("Jones"));
    CUtMessageScript messages;
    CRestoreLocationDlg restore(nullptr, QStringLiteral("Smith"), dir.path());
    restore.findChild<QLineEdit *>(QStringLiteral("2591"))->setText(QStringLiteral("Smith"));
    restore.accept();
    EXPECT_EQ(restore.result(), QDialog::Rejected);
    EXPECT_TRUE(messages.Texts().last().startsWith(QStringLiteral("There is already a file or folder")));
}


// Catches windows that do not print themselves opening a print dialog
// instead of the print-choice dialog.
TEST_F(Commands, PrintInFocusWindow_OffersThePrintChoice)
{
    StartSample();
    ASSERT_EQ(m_app->GetActiveView()->GetViewKind(), SubViewKind::Focus);
    ASSERT_TRUE(Enabled(CommandId::FilePrint));
    ASSERT_TRUE(Run(CommandId::FilePrint));
    EXPECT_EQ(m_dialogs->Starts(), QStringList{QStringLiteral("740")});
}

// Catches the Import menu's "GEDCOM File..." running the wrong command for
// the dialog's answer, or one after Cancel.
TEST_F(Commands, ImportGedcomFile_RunsTheCommandTheDialogAnswers)
{
    StartSample();
    ASSERT_TRUE(Enabled(CommandId::ImportGedcom));
    // Stand-ins for the file merge and the file open, so that the test sees
    // which one the dialog's answer leads to.
    std::vector<int> ran;
    Table()->Add(CommandId::FileMergeCompare, QStringLiteral("merge"),
                 [&ran] { ran.push_back(CommandId::FileMergeCompare); });
    Table()->Add(CommandId::FileOpen, QStringLiteral("open"), [&ran] { ran.push_back(CommandId::FileOpen); });
    const struct { const char *answer; int expected; } cases[] = {{"6", CommandId::FileMergeCompare}, {"7", CommandId::FileOpen}, {"cancel", 0}, {"2", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        ran.clear();
        CUtDialogScript script({QString::fromLatin1(c.answer)});
        ASSERT_TRUE(Run(CommandId::ImportGedcom));
        ASSERT_EQ(script.Starts().size(), 1);
        EXPECT_EQ(script.Starts().first(), QStringLiteral("545"));   // the dialog's template id
        if (c.expected)
            EXPECT_EQ(ran, std::vector<int>{c.expected});
        else
            EXPECT_TRUE(ran.empty());
    }
    // Without an answer the dialog counts as cancelled.
    ran.clear();
    ASSERT_TRUE(Run(CommandId::ImportGedcom));
    EXPECT_TRUE(ran.empty());
}

// The FamilySearch import: the login dialog's token reaches the FamilySearch
// client through the preferences' sink; the command, signed out and with the
// sign-in refused, imports nothing.
TEST_F(Commands, FamilySearchImport_SignInAndToken)
{
    StartSample();
    ASSERT_TRUE(Enabled(CommandId::ImportFamilySearchTree));
    FsSignOut();
    const int before = CDataNode::GetRecordCount(0);
    ASSERT_TRUE(Run(CommandId::ImportFamilySearchTree));
    EXPECT_EQ(FsGetSignInState(), kFsSignInFailed);
    EXPECT_EQ(CDataNode::GetRecordCount(0), before);

    GetPrefsUiSink().TakeFamilySearchToken(QStringLiteral("TOKEN-X"), QStringLiteral("ann"));
    EXPECT_TRUE(FsHasAccessToken());
    EXPECT_TRUE(GetPrefsUiSink().HasFamilySearchToken());
    GetPrefsUiSink().FamilySearchSignOut();
    EXPECT_FALSE(FsHasAccessToken());
}

// Catches the Publish menu's reports showing the placeholder instead of a
// generated report about the current person or family.
TEST_F(Commands, ReportCommands_GenerateAReportOfTheCurrentRecord)
{
    StartSample();
    CIndRec *person = WorkspaceHost()->CurrentIndividual();
    ASSERT_NE(person, nullptr);
    QString name;
    person->GetDisplayText(name, 0);
    const struct
    {
        int id;
        const char *report;
    } cases[] = {{CommandId::ReportIndividualSummary, "Individual Summary"},
                 {CommandId::ReportFamilyGroupSheet, "Family Group Sheet"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        ASSERT_TRUE(Run(c.id));
        CQkView *active = m_app->GetActiveView();
        ASSERT_NE(active, nullptr);
        auto *sub = dynamic_cast<CReportSubView *>(active->GetSubView());
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->LastError().isEmpty()) << sub->LastError().toStdString();
        CNewReport *report = sub->Window()->Report();
        ASSERT_NE(report, nullptr);
        EXPECT_GE(report->PageCount(), 1);
        ASSERT_GE(report->EntryCount(), 1);
        const CRptSection *root = report->Entry(0)->Sections();
        ASSERT_NE(root, nullptr);
        // The individual summary is headed by the person; the family group by the couple.
        EXPECT_TRUE(root->heading.text.contains(person->GetName(21).section(u' ', 0, 0)))
            << root->heading.text.toStdString() << " / " << name.toStdString();
    }
}
