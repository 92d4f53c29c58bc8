// Journeys through Tools > Plugins...: a plugin that walks the individuals,
// asks a question and outputs columns opens the Query Window with them; a
// plugin that adds a note to every individual is undone by one Edit > Undo.

#include "appfixture.h"

#include "app/mainframe.h"
#include "core/startup.h"
#include "model/tree/datanode.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "query/qkresultset.h"
#include "query/ui/resultswin.h"
#include "testing/smallfamily.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kNoteType = 3085;

const char kListPlugin[] = "--[[\n@title: Birth list\n@type: standard\n]]\n"
                           "qkInitialise(7)\n"
                           "if qkMessageBox('List the births?', 'MB_YESNO') ~= 'Yes' then return end\n"
                           "local names, years, people = {}, {}, {}\n"
                           "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                           "while p:IsNotNull() do\n"
                           "  people[#people + 1] = p:Clone()\n"
                           "  names[#names + 1] = qkGetItemText(p, '%INDI.NAME%')\n"
                           "  local d = qkGetValueAsDate(qkGetItemPtr(p, '~BIRT.DATE'))\n"
                           "  years[#years + 1] = d:IsNull() and '' or d:GetDatePt1():GetYear()\n"
                           "  p:MoveNext()\n"
                           "end\n"
                           "qkOutputResultSetColumn('Name', 'text', names, #names, 120)\n"
                           "qkOutputResultSetColumn('Person', 'item', people, #people, 0, 'align_left', 0, true, "
                           "'default', 'buddy')\n"
                           "qkOutputResultSetColumn('Born', 'text', years, #years, 40, 'align_right')\n"
                           "qkOutputResultSetTitles('Births')\n";

const char kNotePlugin[] = "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                           "while p:IsNotNull() do\n"
                           "  qkSetValueAsText(qkCreateItem('NOTE2', p), 'Seen by the plugin')\n"
                           "  p:MoveNext()\n"
                           "end\n";

// A note in rich text: a bold word and a link to the second individual.
const char kRichNotePlugin[] = "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
                               "local w = p:Clone(); w:MoveNext()\n"
                               "local t = qkNewRichText('A <b>bold</b> word for ')\n"
                               "t:AddRecordLink(w, 'his wife')\n"
                               "qkSetValueAsRichText(qkCreateItem('NOTE2', p), t)\n";

QList<int> NoteCounts()
{
    QList<int> counts;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *ind = root ? root->GetFirstChild() : nullptr; ind; ind = ind->GetNextSibling())
        counts.append(ind->CountChildren(kNoteType));
    return counts;
}

// The shown columns' headings of the result set the Query Window's grid shows.
QStringList Headings(QWidget *root)
{
    QStringList headings;
    for (CResultsWin *grid : root->findChildren<CResultsWin *>()) {
        CQkResultSet *set = grid->ResultSet();
        for (int c = 0; set && c < set->ColumnCount(); ++c)
            if (!set->GetColumn(c)->hidden)
                headings << set->GetColumn(c)->heading;
    }
    return headings;
}

} // namespace

class PluginsJourney : public AppTest
{
protected:
    void Open()
    {
        m_path = Home() + QStringLiteral("/family.ged");
        AppTestWriteFile(m_path, AppTestReadFile(LindorelTest::SmallFamilyPath()));
        StartAndOpenFile(m_path, &m_frame);
        ASSERT_NE(m_frame, nullptr);
        const QString plugins = m_app->AppFolder(35, false);
        ASSERT_FALSE(plugins.isEmpty());
        AppTestWriteFile(plugins + QStringLiteral("/Birth list.qk_lua"), kListPlugin);
        AppTestWriteFile(plugins + QStringLiteral("/Add notes.qk_lua"), kNotePlugin);
        AppTestWriteFile(plugins + QStringLiteral("/Rich note.qk_lua"), kRichNotePlugin);
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ToolsPlugins));
        Settle();
        m_window = CPlugInDlg::Instance();
        ASSERT_NE(m_window, nullptr);
        ASSERT_TRUE(m_window->isVisible());
    }
    void RunPlugin(const QString &name)
    {
        auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("1021"));
        ASSERT_NE(list, nullptr);
        const QList<QTreeWidgetItem *> rows = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.first());
        auto *run = m_window->findChild<QPushButton *>(QStringLiteral("2548"));
        ASSERT_TRUE(run->isEnabled());
        run->click();
        Settle();
    }

    QString m_path;
    CMainFrame *m_frame = nullptr;
    CPlugInDlg *m_window = nullptr;
};

TEST_F(PluginsJourney, ListPluginOpensTheQueryWindowWithItsColumns)
{
    Open();
    const int before = Script().Count();
    Script().Push(kIdYes);
    RunPlugin(QStringLiteral("Birth list"));
    ASSERT_GT(Script().Count(), before);
    EXPECT_EQ(Script().Texts().at(before), QStringLiteral("List the births?"));
    CSubView *sub = m_app->GetActiveSubView();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Query));
    const QStringList headings = Headings(sub);
    EXPECT_TRUE(headings.contains(QStringLiteral("Name"))) << headings.join(u',').toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("Born"))) << headings.join(u',').toStdString();
    EXPECT_FALSE(headings.contains(QStringLiteral("Person"))) << "a buddy column is hidden";
    // The main windows are enabled again after the run.
    EXPECT_TRUE(m_frame->isEnabled());
}

TEST_F(PluginsJourney, NotesAddedByAPluginAreUndoneInOneStep)
{
    Open();
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
    RunPlugin(QStringLiteral("Add notes"));
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    Settle();
    EXPECT_EQ(NoteCounts(), QList<int>({0, 0, 0, 0, 0}));
}

// A run disables the main window; afterwards the widget that had the focus in
// the current window has it again, so activating the main window does not
// move to another window.
TEST_F(PluginsJourney, ARunLeavesTheFocusInTheCurrentWindow)
{
    Open();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewRecordsWindow));
    Settle();
    CSubView *view = m_app->GetActiveSubView();
    ASSERT_NE(view, nullptr);
    QApplication::setActiveWindow(m_frame);
    view->setFocus();
    Settle();
    QWidget *before = m_frame->focusWidget();
    ASSERT_NE(before, nullptr);
    RunPlugin(QStringLiteral("Add notes"));
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(m_frame->focusWidget(), before);
    EXPECT_EQ(m_app->GetActiveSubView(), view);
}

// A plugin's rich-text note keeps its bold word and its link: the saved
// GEDCOM holds the markup, its marker and the link to the person.
TEST_F(PluginsJourney, RichTextNoteOfAPluginKeepsItsLinkInTheSavedFile)
{
    Open();
    RunPlugin(QStringLiteral("Rich note"));
    EXPECT_EQ(NoteCounts(), QList<int>({1, 0, 0, 0, 0}));
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FileSave));
    Settle();
    const QString saved = QString::fromUtf8(AppTestReadFile(m_path)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString note = saved.section(QStringLiteral("\n1 NOTE "), 1, 1).section(QStringLiteral("\n1 "), 0, 0);
    EXPECT_TRUE(note.startsWith(QStringLiteral("A <b>bold</b> word for <rec=1,\"his wife\",text>\n"))) << saved.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("\n2 _FMT 1"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("\n2 _LINK_I @I2@\n3 _LKID 1"))) << note.toStdString();
}
