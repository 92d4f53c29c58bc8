#include "appfixture.h"

#include "app/appcommandregistry.h"
#include "app/appcommands.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "workspace/subview.h"
#include "ui/commands/commandids.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidgetAction>

#include <set>

namespace {

// Every command id that the menu rows and the tool bars show.
std::set<int> shownCommandIds(CMainFrame *frame)
{
    std::set<int> ids;
    for (const AppMenuRow &row : AppMenuRows())
        if (row.kind == AppMenuRow::Command)
            ids.insert(row.id);
    for (QToolBar *bar : frame->findChildren<QToolBar *>())
        for (QAction *action : bar->actions())
            if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action) && action->data().toInt() != 0)
                ids.insert(action->data().toInt());
    return ids;
}

} // namespace

class CommandRegistry : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_registry = CAppCommandRegistry::Of(m_frame->Commands());
        ASSERT_NE(m_registry, nullptr);
    }

    CMainFrame *m_frame = nullptr;
    CAppCommandRegistry *m_registry = nullptr;   // owned by the frame's command table
};

// Catches a command that two places register (the later silently replaces
// the earlier's handler), and a command of the menus or tool bars that
// nobody registered and that does not say why it is disabled.
TEST_F(CommandRegistry, EveryShownCommand_RegisteredAtMostOnceElseSaysWhy)
{
    // With no window open, no window answers for the commands it routes, so
    // each command shows what its registration (or the lack of one) says.
    m_app->CloseAllViews();
    SpinIdle(3);
    ASSERT_EQ(m_app->GetActiveSubView(), nullptr);
    CCommandTable *table = m_frame->Commands();
    table->UpdateAll();
    for (int id : shownCommandIds(m_frame)) {
        SCOPED_TRACE(id);
        const QStringList owners = m_registry->OwnersOf(id);
        EXPECT_LE(owners.size(), 1) << owners.join(QStringLiteral(", ")).toStdString();
        QAction *action = table->Action(id);
        ASSERT_NE(action, nullptr);
        if (owners.isEmpty()) {
            // Only the row or the bar knows it: a command whose window or
            // dialog is not built yet.
            EXPECT_FALSE(action->isEnabled());
            EXPECT_FALSE(table->DisabledReason(id).isEmpty());
            EXPECT_EQ(action->toolTip(), table->DisabledReason(id));
        }
    }
    // No registration outside what the menus and bars show, apart from the
    // frame's recent files, its list of open windows and the placeholder.
    const std::set<int> shown = shownCommandIds(m_frame);
    for (int id : m_registry->RegisteredIds()) {
        if ((id >= CommandId::FileMru1 && id < CommandId::FileMru1 + 9) ||
            (id >= CommandId::WindowChild1 && id < CommandId::WindowChild1 + 9))
            continue;
        if (id == CommandId::Placeholder || id == CommandId::ViewDiagramToolbar || id == CommandId::ViewMediaToolbar ||
            id == CommandId::ViewListsToolbar || id == CommandId::ViewResetToolbars)
            continue;   // the View > Toolbars submenu, built by the frame
        EXPECT_TRUE(shown.count(id)) << id << " registered by " << m_registry->OwnersOf(id).join(',').toStdString();
    }
}

// Catches a feature whose Register<Feature>Ui is missing from the feature
// list (its commands would stay on the row's "not available" placeholder)
// and a shell menu that took over a feature's command.
TEST_F(CommandRegistry, FeatureCommands_AreRegisteredByTheirFeature)
{
    const struct
    {
        int id;
        const char *owner;
    } cases[] = {
        {CommandId::ImportGedcom, "import"},
        {CommandId::ImportOtherFamilyTreeFile, "import"},
        {CommandId::ImportFamilySearchTree, "familysearch"},
        {CommandId::ToolsFactTypes, "model"},
        {CommandId::ViewDiagramWindow, "diagram"},
        {CommandId::BlankDiagram, "diagram"},
        {CommandId::DiagramAncestors, "diagram"},
        {CommandId::ChartAllRelatives, "diagram"},
        {CommandId::DiagramSaveAsPdf, "diagram"},
        {CommandId::ViewMediaWindow, "media"},
        {CommandId::ViewQueryWindow, "query"},
        {CommandId::ToolsSourceTemplateDefinitions, "sources"},
        {CommandId::AddSourceFromTemplate, "sources"},
        {CommandId::ReportSaveAsPdf, "report"},
        {CommandId::ReportRefresh, "report"},
        {CommandId::ReportCopyPage, "report"},
        {CommandId::ReportZoomIn, "report"},
        {CommandId::ReportOptions, "report"},
        {CommandId::ReportCustomType, "report"},
        {CommandId::ViewMapWindow, "map"},
        {CommandId::ViewWebSearchWindow, "websearch"},
        {CommandId::InternetOpenWebSearch, "websearch"},
        {CommandId::FileProjectWindow, "projects"},
        {CommandId::BackupFull, "projects"},
        {CommandId::ToolsFileLinks, "projects"},
        {CommandId::FileStatistics, "projects"},
        {CommandId::ImportPlugin, "projects"},
        {CommandId::RevertToSnapshot, "projects"},
        {CommandId::HelpCheckForUpdates, "updates"},
        {CommandId::ViewRecordsWindow, "recordlists"},
        {CommandId::ListSourceTemplates, "recordlists"},
        {CommandId::RecordHeader, "recordlists"},
        {CommandId::EditGoToRecord, "recordlists"},
        {CommandId::ShowFileRootInRecords, "recordlists"},
        {CommandId::EditFind, "recordlists"},
        {CommandId::EditFindAndReplace, "records"},
        {CommandId::ToolsReorderData, "records"},
        {CommandId::ToolsRecordIdentifiers, "records"},
        {CommandId::ToolsValidate, "records"},
        {CommandId::ViewInFocusWindow, "focus"},
        {CommandId::GoToFileRoot, "focus"},
        {CommandId::ReportIndividualSummary, "report"},
        {CommandId::ReportMedia, "report"},
        {CommandId::ViewCitationsToSource, "query"},
        {CommandId::AddIndividualIntoDiagram, "diagram"},
        {CommandId::AddCoupleIntoDiagramButton, "diagram"},
        {CommandId::ToolsPreferences, "prefs"},
        {CommandId::RecordWindowOptions, "prefs"},
        {CommandId::InternetDataMatches, "prefs"},
        {CommandId::ViewProperties, "propbox"},
        {CommandId::InternetSearch, "websearch"},
        {CommandId::ToolsHowRelated, "model"},
        {CommandId::ToolsPlugins, "plugins"},
        {CommandId::ExportLanguagePack, "language"},
        // The shell's own commands stay with the shell.
        {CommandId::FileSave, "File"},
        {CommandId::EditUndoStep, "Edit"},
        {CommandId::WindowCascade, "Frame"},
        {CommandId::AddUnrelatedIndividual, "Add"},
        {CommandId::EditSetFileRoot, "Edit"},
        {CommandId::PublishWebsites, "View"},
        {CommandId::ToolsAutoCitations, "Tools"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m_registry->OwnersOf(c.id), QStringList{QString::fromLatin1(c.owner)});
    }
}

// Catches the registry's opener sending a feature's window command to the
// wrong kind of window.
TEST_F(CommandRegistry, WorkspaceWindowCommands_OpenTheirKind)
{
    const struct
    {
        int id, kind;
    } cases[] = {// The first ones need the person the file root makes current.
                 {CommandId::GoToFileRoot, SubViewKind::Focus},
                 {CommandId::ViewInFocusWindow, SubViewKind::Focus},
                 {CommandId::ReportIndividualSummary, SubViewKind::Report},
                 {CommandId::ViewRecordsWindow, SubViewKind::Records},
                 {CommandId::ListSources, SubViewKind::Records},
                 {CommandId::ViewMapWindow, SubViewKind::Map},
                 {CommandId::ViewQueryWindow, SubViewKind::Query},
                 {CommandId::ViewMediaWindow, SubViewKind::Media},
                 {CommandId::ViewWebSearchWindow, SubViewKind::WebSearch},
                 {CommandId::BlankDiagram, SubViewKind::Diagram}};
    ASSERT_TRUE(m_registry->IsDataOpen());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(m_registry->ExecuteCommand(c.id));
        SpinIdle(3);
        ASSERT_NE(m_app->GetActiveSubView(), nullptr);
        EXPECT_EQ(m_app->GetActiveSubView()->GetViewKind(), c.kind);
    }
}

// Catches a tool-window command that lost its menu row's reason when it moved
// to its feature: without the window it must stay disabled and say which
// window is missing.
TEST_F(CommandRegistry, ToolWindowCommands_WithoutTheirWindow_SayWhichIsMissing)
{
    const struct
    {
        int id;
        const char *missing;
    } cases[] = {{CommandId::ImportLanguagePack, "the language packs window"},
                 {CommandId::ExportLanguagePack, "the language packs window"}};
    CCommandTable *table = m_frame->Commands();
    // The language packs window exists now: the two commands are tied to a
    // window that has no maker to see the rule.
    int missingWindow = -1;
    for (int window : {int(ToolWindow::BookEditor), int(ToolWindow::RecordHintLookup), int(ToolWindow::MapBalloon)}) {
        if (!m_registry->HasToolWindow(window)) {
            missingWindow = window;
            break;
        }
    }
    ASSERT_GE(missingWindow, 0);
    for (const auto &c : cases)
        m_registry->AddToolWindowCommand(c.id, missingWindow, false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        table->Update(c.id);
        EXPECT_FALSE(table->Action(c.id)->isEnabled());
        EXPECT_EQ(table->DisabledReason(c.id), QStringLiteral("Not available yet: this needs ") +
                                                   QString::fromLatin1(c.missing) +
                                                   QStringLiteral(", which is not part of this version."));
    }
    // The windows that exist open from their commands.
    for (int id : {int(CommandId::ViewProperties), int(CommandId::InternetSearch), int(CommandId::ToolsHowRelated),
                   int(CommandId::ToolsPlugins), int(CommandId::LanguageVariant)}) {
        SCOPED_TRACE(id);
        table->Update(id);
        EXPECT_TRUE(table->Action(id)->isEnabled());
    }
}

// Catches a feature's tool bar or lockable window lost on its way through
// the registry: View > Toolbars shows the features' bars under their own
// captions, each toggle follows its own bar, and Lock Window's tip names the
// kinds whose windows can be locked.
TEST_F(CommandRegistry, ShellMenus_ShowWhatTheFeaturesRegistered)
{
    m_app->CloseAllViews();
    SpinIdle(3);
    QMenu *bars = m_frame->FindMenuPath(QStringLiteral("&View|&Toolbars"));
    ASSERT_NE(bars, nullptr);
    QStringList texts;
    for (QAction *action : bars->actions())
        texts.append(action->text());
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("Diagram &Toolbar"), QStringLiteral("Media &Toolbar"),
                                            QStringLiteral("Lists &Toolbar")}));

    const struct
    {
        int id, bar;
    } toggles[] = {{CommandId::ViewDiagramToolbar, 157}, {CommandId::ViewMediaToolbar, 229},
                   {CommandId::ViewListsToolbar, 291}};
    for (const auto &toggle : toggles) {
        QToolBar *bar = m_frame->GetToolBar(toggle.bar);
        ASSERT_NE(bar, nullptr) << toggle.bar;
        QAction *action = m_frame->Commands()->Action(toggle.id);
        ASSERT_NE(action, nullptr);
        for (bool shown : {true, false}) {
            bar->setVisible(shown);
            m_frame->Commands()->Update(toggle.id);
            EXPECT_TRUE(action->isCheckable());
            EXPECT_EQ(action->isChecked(), bar->isVisible()) << toggle.bar;
        }
    }

    m_frame->Commands()->Update(CommandId::ViewLockWindow);
    QAction *lock = m_frame->Commands()->Action(CommandId::ViewLockWindow);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_FALSE(lock->isChecked());
    EXPECT_EQ(m_frame->Commands()->DisabledReason(CommandId::ViewLockWindow),
              QStringLiteral("Works on a Diagram, Media, Query, Report or Web Search Window: "
                             "a locked window is not reused for the next one opened."));
}
