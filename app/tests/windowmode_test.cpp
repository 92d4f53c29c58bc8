// The frame's menu, mode tool bar and navigation picture for the active
// window come from what its kind registered (CCommandRegistry::AddWindowMode):
// the kind's menu goes right before Internet with its submenus where the
// feature placed them, only its mode bar shows, a sub-kind's own mode wins
// over the kind's, and a command only the kind's window answers is disabled
// elsewhere with a tip saying where it works.

#include "app/tests/appfixture.h"

#include "app/appcommandregistry.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkview.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "ui/picturestrips.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

class WindowModes : public AppTest
{
protected:
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
    }
    bool Run(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        if (!action || !action->isEnabled())
            return false;
        const bool ran = m_frame->ExecuteCommand(id);
        SpinIdle(10);
        return ran;
    }
    QStringList MenuTitles() const
    {
        QStringList titles;
        for (QAction *action : m_frame->menuBar()->actions())
            titles << action->text();
        return titles;
    }
    QMenu *MenuTitled(const QString &title) const
    {
        for (QAction *action : m_frame->menuBar()->actions())
            if (action->text() == title)
                return action->menu();
        return nullptr;
    }
    CAppCommandRegistry *Registry() const { return CAppCommandRegistry::Of(m_frame->Commands()); }

    CMainFrame *m_frame = nullptr;
};

// Every command of a menu and its submenus.
void collectActions(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collectActions(action->menu(), out);
        else if (!action->isSeparator())
            out << action;
    }
}

} // namespace

// Catches a kind whose menu goes missing, lands elsewhere than before
// Internet, stays behind when another kind's window becomes active, or whose
// mode bar does not follow it.
TEST_F(WindowModes, MenuAndBarFollowTheActiveKind)
{
    StartSample();
    const QStringList modeTitles = {QStringLiteral("&Lists"), QStringLiteral("&Diagram"), QStringLiteral("&Media"),
                                    QStringLiteral("&Map"), QStringLiteral("&Report"), QStringLiteral("&Book")};
    const struct
    {
        int command, kind;
        const char *menu;   // null: no menu of its own
        int bar;            // 0: no mode bar
    } cases[] = {
        {CommandId::ViewRecordsWindow, SubViewKind::Records, "&Lists", 291},
        {CommandId::ViewDiagramWindow, SubViewKind::Diagram, "&Diagram", 157},
        {CommandId::ViewMediaWindow, SubViewKind::Media, "&Media", 229},
        {CommandId::ViewQueryWindow, SubViewKind::Query, nullptr, 0},
        {CommandId::ViewMapWindow, SubViewKind::Map, "&Map", 725},
        {CommandId::ReportIndividualSummary, SubViewKind::Report, "&Report", 0},
        {CommandId::ViewRecordsWindow, SubViewKind::Records, "&Lists", 291},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(Run(c.command));
        ASSERT_NE(m_app->GetActiveView(), nullptr);
        ASSERT_EQ(m_app->GetActiveView()->GetViewKind(), c.kind);
        EXPECT_EQ(m_frame->GetMenuKind(), c.kind);
        const QStringList titles = MenuTitles();
        for (const QString &title : modeTitles)
            EXPECT_EQ(titles.count(title), c.menu && title == QLatin1String(c.menu) ? 1 : 0) << title.toStdString();
        if (c.menu) {
            const int at = titles.indexOf(QLatin1String(c.menu));
            ASSERT_GT(at, 0);
            ASSERT_LT(at + 1, titles.size());
            EXPECT_EQ(titles[at + 1], QStringLiteral("&Internet"));
        }
        for (int bar : {291, 157, 229, 725})
            EXPECT_EQ(m_frame->GetToolBar(bar)->isVisibleTo(m_frame), bar == c.bar) << bar;
    }
}

// Catches the Diagram menu losing its layout in the move to the feature:
// its submenus where they were, the box states with check marks.
TEST_F(WindowModes, DiagramMenuKeepsItsSubmenusInPlace)
{
    StartSample();
    ASSERT_TRUE(Run(CommandId::ViewDiagramWindow));
    QMenu *menu = MenuTitled(QStringLiteral("&Diagram"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    ASSERT_GT(items.size(), 6);
    CCommandTable *table = m_frame->Commands();
    EXPECT_EQ(items[0], table->Action(CommandId::DiagramSave));
    ASSERT_NE(items[1]->menu(), nullptr);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Save Diagram &As..."));
    EXPECT_EQ(items[2], table->Action(CommandId::DiagramCopyDiagram));
    EXPECT_TRUE(items[3]->isSeparator());
    ASSERT_NE(items[4]->menu(), nullptr);
    EXPECT_EQ(items[4]->text(), QStringLiteral("&Insert into Diagram"));
    EXPECT_TRUE(items[5]->isSeparator());
    // Save As ends with PDF after a separator; Box States holds the states.
    const QList<QAction *> saveAs = items[1]->menu()->actions();
    ASSERT_GE(saveAs.size(), 2);
    EXPECT_EQ(saveAs.last(), table->Action(CommandId::DiagramSaveAsPdf));
    EXPECT_TRUE(saveAs[saveAs.size() - 2]->isSeparator());
    QMenu *states = nullptr;
    for (QAction *item : items)
        if (item->menu() && item->text() == QStringLiteral("Bo&x States"))
            states = item->menu();
    ASSERT_NE(states, nullptr);
    EXPECT_TRUE(states->actions().contains(table->Action(CommandId::DiagramBoxHidden)));
    for (int id : {CommandId::DiagramShowHidden, CommandId::DiagramBoxHidden, CommandId::DiagramMoving})
        EXPECT_TRUE(table->Action(id)->isCheckable()) << id;
    EXPECT_EQ(items.last(), table->Action(CommandId::DiagramStatistics));
}

// Catches a Map command that only the Map Window answers looking enabled, or
// disabled without a tip, once another window is active.
TEST_F(WindowModes, MapOnlyCommandsSayWhereTheyWork)
{
    StartSample();
    ASSERT_TRUE(Run(CommandId::ViewMapWindow));
    QMenu *menu = MenuTitled(QStringLiteral("&Map"));
    ASSERT_NE(menu, nullptr);
    QList<QAction *> actions;
    collectActions(menu, actions);
    ASSERT_FALSE(actions.isEmpty());
    QList<int> ids;
    for (QAction *action : actions)
        ids << action->objectName().toInt();
    ASSERT_TRUE(Run(CommandId::ViewRecordsWindow));
    CCommandTable *table = m_frame->Commands();
    int elsewhere = 0;
    for (int id : ids) {
        SCOPED_TRACE(id);
        table->Update(id);
        QAction *action = table->Action(id);
        ASSERT_NE(action, nullptr);
        if (action->isEnabled())
            continue;
        const QString reason = table->DisabledReason(id);
        EXPECT_FALSE(reason.isEmpty());
        if (reason == QStringLiteral("Works in the Map Window: open one, or click in it, first."))
            ++elsewhere;
    }
    EXPECT_GT(elsewhere, 0);
}

// Catches a sub-kind's mode not winning over its kind's (the Report Window
// showing a book has the Book menu), a kind without a mode of its own
// answering one, and the navigation pictures not following their kinds.
TEST_F(WindowModes, RegistryAnswersSubKindFirst)
{
    StartSample();
    CAppCommandRegistry *registry = Registry();
    ASSERT_NE(registry, nullptr);
    const struct
    {
        int kind, subKind, menuId, picture;
    } cases[] = {
        {SubViewKind::Report, 1, 742, WindowKindsPicture::Report},
        {SubViewKind::Report, 2, 743, WindowKindsPicture::Report},
        {SubViewKind::Diagram, 0, 242, WindowKindsPicture::Diagram},
        {SubViewKind::Focus, 0, 0, WindowKindsPicture::Focus},
        {SubViewKind::WebSearch, 0, 0, WindowKindsPicture::WebSearch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.subKind);
        const CWindowMode *mode = registry->WindowMode(c.kind, c.subKind);
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->menuId, c.menuId);
        EXPECT_EQ(mode->picture, c.picture);
    }
    EXPECT_EQ(registry->WindowMode(SubViewKind::Count + 5, 0), nullptr);
    EXPECT_EQ(registry->KindOfToolBar(694), SubViewKind::Diagram);
    EXPECT_EQ(registry->KindOfToolBar(725), SubViewKind::Map);
    EXPECT_EQ(registry->KindOfToolBar(518), -1);
    // Registering a kind's mode again replaces it rather than adding one.
    const int before = registry->WindowModes().size();
    CWindowMode mode = *registry->WindowMode(SubViewKind::Media, 0);
    registry->AddWindowMode(SubViewKind::Media, mode);
    EXPECT_EQ(registry->WindowModes().size(), before);
}
