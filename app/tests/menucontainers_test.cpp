// The tool-bar drop-downs and the submenus built as they open (report
// categories, diagram types, queries, named lists, research notes, Tools
// plugins): each feature fills its own, and the main window shows them
// exactly as it always has. Reached through the window's own buttons and
// menus: the items, their order, rules, submenus and which are disabled.

#include "appfixture.h"

#include "app/appcommandregistry.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/appids.h"
#include "diagram/ui/diagramopen.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "report/engine/reportfactory.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// A menu as lines: an item's text (" (off)" after a disabled one), "---" for
// a rule, a submenu's title in brackets with its own lines after it,
// indented (each submenu opened in turn). Hidden items are left out, as the user does not see them.
void dumpMenu(QMenu *menu, const QString &indent, QStringList &out)
{
    for (QAction *action : menu->actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            out << indent + QStringLiteral("---");
        } else if (QMenu *sub = action->menu()) {
            out << indent + QLatin1Char('[') + sub->title() + QLatin1Char(']');
            emit sub->aboutToShow();   // opened in turn
            dumpMenu(sub, indent + QStringLiteral("  "), out);
        } else {
            out << indent + action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
    }
}

QStringList dump(QMenu *menu)
{
    QStringList lines;
    if (menu)
        dumpMenu(menu, QString(), lines);
    return lines;
}

class MenuContainersApp : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        SpinIdle();
        ASSERT_TRUE(m_app->IsDataOpen());
    }

    // The drop-down of a tool-bar button, as clicking its arrow opens it.
    QStringList DropDown(int buttonId)
    {
        QToolButton *button = nullptr;
        QAction *command = m_frame->Commands()->Action(buttonId);
        for (QToolBar *bar : m_frame->findChildren<QToolBar *>())
            if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(command)); b && b->menu())
                button = b;
        if (!button)
            return {QStringLiteral("(no button)")};
        emit button->menu()->aboutToShow();
        return dump(button->menu());
    }

    // A submenu of the menu bar, as opening it builds it.
    QStringList Submenu(const QString &path)
    {
        QMenu *menu = m_frame->FindMenuPath(path);
        if (!menu)
            return {QStringLiteral("(no menu)")};
        emit menu->aboutToShow();
        return dump(menu);
    }

    // The active window's selection: the person (or place) shown in the
    // Records Window.
    void Select(CRecordNode *record, int kind = SubViewKind::Records)
    {
        ASSERT_NE(record, nullptr);
        CAppCommandRegistry *registry = CAppCommandRegistry::Of(m_frame->Commands());
        ASSERT_NE(registry, nullptr);
        registry->OpenWindow(kind, WindowVerb::ShowRecord, record);
        SpinIdle();
    }

    CMainFrame *m_frame = nullptr;
};

CRecordNode *firstRecordOf(int kind)
{
    CDataNode *root = CDataNode::GetRecordRoot(kind);
    return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
}

QString lines(const QStringList &list)
{
    return list.join(QLatin1Char('\n'));
}

} // namespace

// Fixed drop-downs: the items their features give, in order, with the rules
// between them; a command's item is disabled while the command is (no
// prepared citation yet). With the standard diagrams on the main tool bar
// the Charts drop-down leaves them out.
TEST_F(MenuContainersApp, DropDownsShowTheirItemsInOrder)
{
    const QStringList dna = {QStringLiteral("[DNA Diagrams]"), QStringLiteral("  Shared &Y Chromosome..."),
                             QStringLiteral("  Shared &Mitochondrial DNA..."),
                             QStringLiteral("  Overlapping &X Chromosome..."),
                             QStringLiteral("  Shared &Autosomal DNA (Blood Relatives)...")};
    QStringList chartsTail = {QStringLiteral("All Relatives + Indirect Relatives Diagram..."),
                              QStringLiteral("Everyone Diagram..."),
                              QStringLiteral("---"),
                              QStringLiteral("Pedigree Chart..."),
                              QStringLiteral("Fan Chart..."),
                              QStringLiteral("Waterfall..."),
                              QStringLiteral("How Related..."),
                              QStringLiteral("---")};
    chartsTail << dna;
    chartsTail << QStringList{QStringLiteral("---"),
                              QStringLiteral("Blank Diagram"),
                              QStringLiteral("---"),
                              QStringLiteral("[More Diagrams]"),
                              QStringLiteral("  ---"),
                              QStringLiteral("  Ancestors Four Generations"),
                              QStringLiteral("  Ancestors Left to Right"),
                              QStringLiteral("  ---"),
                              QStringLiteral("  Descendants Three Generations"),
                              QStringLiteral("  ---"),
                              QStringLiteral("  Family Two Generations Each Way"),
                              QStringLiteral("[Custom Diagrams]"),
                              QStringLiteral("  <Empty> (off)"),
                              QStringLiteral("  ---"),
                              QStringLiteral("  Delete Custom Diagram..."),
                              QStringLiteral("---"),
                              QStringLiteral("Saved Charts...")};
    const QStringList keyDiagrams = {QStringLiteral("Ancestors..."), QStringLiteral("Descendants..."),
                                     QStringLiteral("Ancestors && Descendants..."),
                                     QStringLiteral("All Relatives..."), QStringLiteral("---")};
    const struct
    {
        const char *name;
        int button;
        bool keyDiagramsOnBar;
        QStringList expected;
    } cases[] = {
        {"Source",
         CommandId::SourceDropDown,
         false,
         {QStringLiteral("Create Source from Template / Prepare Citation..."),
          QStringLiteral("Create Generic Source Record / Prepare Citation"), QStringLiteral("---"),
          QStringLiteral("Prepare Citation to Existing Source..."), QStringLiteral("View Prepared Citation... (off)"),
          QStringLiteral("---"), QStringLiteral("Learn about Source-Driven Data Entry...")}},
        {"Charts", CommandId::ChartsDropDown, false, keyDiagrams + chartsTail},
        {"Charts, standard diagrams on the bar", CommandId::ChartsDropDown, true, chartsTail},
        {"Web Search",
         CommandId::ViewWebSearchWindow,
         false,
         {QStringLiteral("Web Search Window"), QStringLiteral("---"), QStringLiteral("Search the Internet")}},
        {"Map",
         CommandId::ViewMapWindow,
         false,
         {QStringLiteral("Map All Places"), QStringLiteral("Map Places for John SMITH"),
          QStringLiteral("Map Places for All Individuals"), QStringLiteral("---"), QStringLiteral("View Map Window")}},
        {"Media",
         CommandId::MediaDropDown,
         false,
         {QStringLiteral("View All Media"), QStringLiteral("View Pictures (etc) of John SMITH"),
          QStringLiteral("View Media Linked to John SMITH...")}},
    };
    const bool keptKeyDiagrams = Prefs::toolbarIncKeyDgms;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::toolbarIncKeyDgms = c.keyDiagramsOnBar;
        EXPECT_EQ(lines(DropDown(c.button)), lines(c.expected));
    }
    Prefs::toolbarIncKeyDgms = keptKeyDiagrams;
}

// The drop-downs that copy a menu of the menu bar show what it shows: Publish
// is View > Publish with every report category filled as it opens, the Query
// button's is View > Query (the Query Window, the queries under their groups,
// the custom-query commands last).
TEST_F(MenuContainersApp, CopiesOfMenuBarMenusMatchTheirMenus)
{
    const QStringList publish = Submenu(QStringLiteral("View|Publish"));
    EXPECT_EQ(lines(DropDown(CommandId::PublishDropDown)), lines(publish));
    const QStringList expected = {QStringLiteral("Publishing &Tools Finder..."),
                                  QStringLiteral("---"),
                                  QStringLiteral("&Individual Summary Report"),
                                  QStringLiteral("&Family Group Sheet"),
                                  QStringLiteral("&Media Report"),
                                  QStringLiteral("---"),
                                  QStringLiteral("[&Narrative Reports]"),
                                  QStringLiteral("  Ancestors By Generation"),
                                  QStringLiteral("  Descendants By Generation"),
                                  QStringLiteral("  Individual Narrative"),
                                  QStringLiteral("[&Outline Reports]"),
                                  QStringLiteral("  Ancestor Outline"),
                                  QStringLiteral("  Descendant Outline"),
                                  QStringLiteral("[Record &Detail Reports]"),
                                  QStringLiteral("  Family Details"),
                                  QStringLiteral("  Individual Details"),
                                  QStringLiteral("  Media Details"),
                                  QStringLiteral("  Note Details"),
                                  QStringLiteral("  Place Details"),
                                  QStringLiteral("  Repository Details"),
                                  QStringLiteral("  Research Note Details"),
                                  QStringLiteral("  Source Details"),
                                  QStringLiteral("  Source Summary"),
                                  QStringLiteral("  Source Template Details"),
                                  QStringLiteral("  Submission Details"),
                                  QStringLiteral("  Submitter Details"),
                                  QStringLiteral("[&Special Data Reports]"),
                                  QStringLiteral("  Address List"),
                                  QStringLiteral("  Caste List"),
                                  QStringLiteral("  Occupation List"),
                                  QStringLiteral("  Origin List"),
                                  QStringLiteral("  Place List"),
                                  QStringLiteral("  Religion List"),
                                  QStringLiteral("  Source Type List"),
                                  QStringLiteral("[Misc&ellaneous Reports]"),
                                  QStringLiteral("  How Related"),
                                  QStringLiteral("  List Report"),
                                  QStringLiteral("[&Custom Reports]"),
                                  QStringLiteral("  <Empty> (off)"),
                                  QStringLiteral("  ---"),
                                  QStringLiteral("  Delete Custom Report..."),
                                  QStringLiteral("---"),
                                  QStringLiteral("&Book Window"),
                                  QStringLiteral("&Websites && Family Tree CD/DVDs...")};
    EXPECT_EQ(lines(publish), lines(expected));

    const QStringList query = Submenu(QStringLiteral("View|Query"));
    EXPECT_EQ(lines(DropDown(CommandId::ViewQueryWindow)), lines(query));
    ASSERT_GT(query.size(), 6);
    EXPECT_EQ(lines(query.mid(0, 4)), lines({QStringLiteral("&Query Window"), QStringLiteral("---"),
                                             QStringLiteral("[Data checks]"),
                                             QStringLiteral("  Families Without a Marriage Date")}));
    EXPECT_EQ(lines(query.mid(query.size() - 3)),
              lines({QStringLiteral("---"), QStringLiteral("All Custom Queries..."),
                     QStringLiteral("New Custom Query...")}));
    // The custom-query commands come once, after the queries.
    EXPECT_EQ(query.count(QStringLiteral("All Custom Queries...")), 1);
}

// The Media and Map drop-downs name what the active window has selected: a
// person by name, a family as the selected record (no places to map).
TEST_F(MenuContainersApp, DropDownsFollowTheSelection)
{
    CRecordNode *mary = static_cast<CRecordNode *>(firstRecordOf(0)->GetNextSibling());
    Select(mary, SubViewKind::Focus);
    EXPECT_EQ(lines(DropDown(CommandId::MediaDropDown)),
              lines({QStringLiteral("View All Media"), QStringLiteral("View Pictures (etc) of Mary JONES"),
                     QStringLiteral("View Media Linked to Mary JONES...")}));
    EXPECT_EQ(lines(DropDown(CommandId::ViewMapWindow)),
              lines({QStringLiteral("Map All Places"), QStringLiteral("Map Places for Mary JONES"),
                     QStringLiteral("Map Places for All Individuals"), QStringLiteral("---"),
                     QStringLiteral("View Map Window")}));
    Select(firstRecordOf(1));
    EXPECT_EQ(lines(DropDown(CommandId::MediaDropDown)),
              lines({QStringLiteral("View All Media"), QStringLiteral("View Media for Selected Record"),
                     QStringLiteral("View Media Linked to Selected Record...")}));
    EXPECT_EQ(lines(DropDown(CommandId::ViewMapWindow)),
              lines({QStringLiteral("Map All Places"), QStringLiteral("Map Places for Selected Individuals (off)"),
                     QStringLiteral("Map Places for All Individuals"), QStringLiteral("---"),
                     QStringLiteral("View Map Window")}));
}

// The lists built from files show a new file at the next opening, an "&" in
// its name shown as it is; choosing one from a drop-down's submenu runs it
// (the custom diagram type opens in a Diagram Window).
TEST_F(MenuContainersApp, ListsFromFilesShowNewFilesAndRunTheirItems)
{
    const QString diagrams = m_app->AppFolder(AppFolder::DiagramsCustom);
    const QString reports = m_app->AppFolder(AppFolder::ReportsCustom);
    ASSERT_TRUE(QDir().mkpath(diagrams));
    ASSERT_TRUE(QDir().mkpath(reports));
    ASSERT_TRUE(QFile::copy(StandardDiagramFolder() + QStringLiteral("/Ancestors Left to Right.qkdx"),
                            diagrams + QStringLiteral("/Mine & Yours.qkdx")));
    QStringList shipped;
    ListReportFiles(shipped, kRptStandard);   // copies the shipped definitions into their folder
    ASSERT_TRUE(QFile::copy(m_app->AppFolder(AppFolder::ReportsStandard) + QStringLiteral("/Place List.qkr"),
                            reports + QStringLiteral("/Places & People.qkr")));

    const QStringList custom = {QStringLiteral("  Mine && Yours"), QStringLiteral("  ---"),
                                QStringLiteral("  Delete Custom Diagram...")};
    const QStringList charts = Submenu(QStringLiteral("View|Charts"));
    const int at = int(charts.indexOf(QStringLiteral("[&Custom Diagrams]")));
    ASSERT_GE(at, 0);
    EXPECT_EQ(lines(charts.mid(at + 1, 3)), lines(custom));
    const QStringList publish = Submenu(QStringLiteral("View|Publish"));
    const int reportsAt = int(publish.indexOf(QStringLiteral("[&Custom Reports]")));
    ASSERT_GE(reportsAt, 0);
    EXPECT_EQ(lines(publish.mid(reportsAt + 1, 3)),
              lines({QStringLiteral("  Places && People"), QStringLiteral("  ---"),
                     QStringLiteral("  Delete Custom Report...")}));
    EXPECT_EQ(lines(Submenu(QStringLiteral("Add|Research Note"))),
              lines({QStringLiteral("Census Search"), QStringLiteral("Correspondence"), QStringLiteral("Research Log"),
                     QStringLiteral("To Do"), QStringLiteral("---"), QStringLiteral("<Empty Research Note>")}));
    EXPECT_EQ(lines(Submenu(QStringLiteral("View|Named Lists"))), QStringLiteral("<Empty> (off)"));

    // Through the Charts button: Custom Diagrams > Mine & Yours.
    QToolButton *button = nullptr;
    for (QToolBar *bar : m_frame->findChildren<QToolBar *>())
        if (auto *b = qobject_cast<QToolButton *>(
                bar->widgetForAction(m_frame->Commands()->Action(CommandId::ChartsDropDown)));
            b && b->menu())
            button = b;
    ASSERT_NE(button, nullptr);
    QMenu *menu = button->menu();
    emit menu->aboutToShow();
    QAction *item = nullptr;
    for (QAction *action : menu->actions())
        if (QMenu *sub = action->menu(); sub && sub->title() == QLatin1String("Custom Diagrams"))
            for (QAction *entry : sub->actions())
                if (entry->text() == QLatin1String("Mine && Yours"))
                    item = entry;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data().toInt(), int(CommandId::CustomDiagramsFirst));
    QApplication::setActiveWindow(m_frame);
    emit menu->triggered(item);
    SpinIdle(5);
    CSubView *active = m_app->GetActiveSubView();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetViewKind(), SubViewKind::Diagram);
}
