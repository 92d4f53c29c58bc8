// Journeys through Tools > Plugins...: a plugin that walks the individuals,
// asks a question and outputs columns opens the Query Window with them; a
// plugin that adds a note to every individual is undone by one Edit > Undo;
// a rich-text note written in the plugin editor is the same run from the
// editor as from the menu, in the Property Box, a report and the file.

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "core/startup.h"
#include "model/tree/datanode.h"
#include "plugins/ui/plugineditorwnd.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "propbox/datactlrich.h"
#include "propbox/pages/proppagenotes.h"
#include "propbox/propertydlg.h"
#include "report/engine/newreport.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/richtext.h"
#include "query/qkresultset.h"
#include "query/ui/resultswin.h"
#include "testing/smallfamily.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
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

// The same note written in the plugin editor: it also tells, in a note of
// the second individual, the plugin's name and data file as the run sees them.
const char kEditorRichNotePlugin[] =
    "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"
    "local w = p:Clone(); w:MoveNext()\n"
    "local t = qkNewRichText('A <b>bold</b> word for ')\n"
    "t:AddRecordLink(w, 'his wife')\n"
    "qkSetValueAsRichText(qkCreateItem('NOTE2', p), t)\n"
    "qkSetValueAsText(qkCreateItem('NOTE2', w), qkGetContextInfo('CI_PLUGIN_NAME') .. '|' .. "
    "qkGetPluginDataFileName('CURRENT_USER'))\n";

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

// Acceptance of rich text from plugins: a plugin written in the plugin
// editor and run from the editor's Run, then from Tools > Plugins..., gives
// the same rich note each time; the Property Box's Notes tab shows the bold
// word and the link, the Individual Summary report's HTML holds both, the
// saved GEDCOM the link; both runs see the plugin's own name and data file.
TEST_F(PluginsJourney, RichNoteFromTheEditorAndFromTheMenuShowsAlikeEverywhere)
{
    Open();
    m_window->SetExpanded(true);
    auto *newButton = m_window->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_TRUE(newButton && newButton->isEnabled());
    newButton->click();
    Settle();
    ASSERT_EQ(PluginEditors().size(), 1);
    CPluginEditorWnd *editor = PluginEditors().first();
    editor->CodeEdit()->setPlainText(QString::fromLatin1(kEditorRichNotePlugin));
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<CPlugInNameDlg *>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Wife note"));
            dialog->accept();
        }
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Save));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Run));
    Settle();
    EXPECT_EQ(NoteCounts(), QList<int>({1, 1, 0, 0, 0}));
    RunPlugin(QStringLiteral("Wife note"));
    EXPECT_EQ(NoteCounts(), QList<int>({2, 2, 0, 0, 0}));
    delete editor;

    CDataNode *root = CDataNode::GetRecordRoot(0);
    ASSERT_NE(root, nullptr);
    auto *husband = dynamic_cast<CRecordNode *>(root->GetFirstChild());
    ASSERT_NE(husband, nullptr);
    CDataNode *wife = husband->GetNextSibling();
    ASSERT_NE(wife, nullptr);

    // The same plugin name and data file from the editor as from the menu.
    QStringList seen;
    for (CDataNode *n = wife->FindChild(kNoteType); n; n = wife->FindChild(kNoteType, n)) {
        QString text;
        n->GetDisplayText(text);
        seen << text.trimmed();
    }
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(seen[0].startsWith(QStringLiteral("Wife note|"))) << seen[0].toStdString();
    EXPECT_TRUE(seen[0].endsWith(QStringLiteral("/Wife note.dat"))) << seen[0].toStdString();

    // The Property Box's Notes tab: the bold word drawn bold, the link kept
    // with the note's text.
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = husband});
    Settle();
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    if (!box || !IsPropertyBoxShown(box))
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewProperties));
    Settle();
    box = FindPropertyBox(m_app.get());
    ASSERT_TRUE(box && box->GetRecord() == husband);
    const int tab = box->FindTabByPageKind(kPropPageNotes);
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    auto *page = dynamic_cast<CQkPropPageNotes *>(box->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->RowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        page->SelectRow(row);
        Settle();
        CQkRichEditCtrl *edit = page->Editor()->RichEdit();
        ASSERT_NE(edit, nullptr);
        const QString shown = edit->toPlainText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("A bold word for his wife"))) << shown.toStdString();
        bool boldSeen = false, plainSeen = false;
        for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.text().contains(QStringLiteral("bold")))
                    boldSeen = f.charFormat().fontWeight() >= QFont::Bold;
                if (f.text().contains(QStringLiteral("word")))
                    plainSeen = f.charFormat().fontWeight() < QFont::Bold;
            }
        EXPECT_TRUE(boldSeen);
        EXPECT_TRUE(plainSeen);
        CRichText value;
        ASSERT_TRUE(edit->GetRichTextValue(value, true));
        EXPECT_TRUE(value.text.contains(QStringLiteral("<b>bold</b>"))) << value.text.toStdString();
        EXPECT_TRUE(value.text.contains(QStringLiteral("<rec=1,\"his wife\",text>"))) << value.text.toStdString();
    }

    // A report: the Individual Summary of the husband, exported as RTF.
    auto *sub = dynamic_cast<CReportSubView *>(m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}));
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr);
    sub->Window()->Report()->options.flags[RptFlag::SectionIndNotes] = true;
    ASSERT_TRUE(sub->Window()->RebuildReport());
    const QString rtf = Home() + QStringLiteral("/out/summary.rtf");
    QDir().mkpath(Home() + QStringLiteral("/out"));
    Script().SetResponder([](const QString &, const QString &, int) { return int(kIdNo); });
    {
        CUtDialogScript files{rtf};
        ASSERT_TRUE(sub->OnExportReport(RptExportKind::Rtf));
    }
    const QString written = QString::fromLatin1(AppTestReadFile(rtf));
    const qsizetype at = written.indexOf(QStringLiteral("bold"));
    ASSERT_GE(at, 0) << written.toStdString();
    // Bold is switched on ("\\b ") before the word and off ("\\b0") before
    // the plain text after it.
    const QString around = written.mid(qMax<qsizetype>(0, at - 200), 400);
    EXPECT_GT(written.lastIndexOf(QStringLiteral("\\b "), at), written.lastIndexOf(QStringLiteral("\\b0"), at))
        << around.toStdString();
    const qsizetype word = written.indexOf(QStringLiteral("word"), at);
    const qsizetype off = written.indexOf(QStringLiteral("\\b0"), at);
    EXPECT_TRUE(off > at && off < word) << around.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("his wife"))) << written.toStdString();

    // The saved file: each note its link to the wife.
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::FileSave));
    Settle();
    const QString saved = QString::fromUtf8(AppTestReadFile(m_path));
    EXPECT_EQ(saved.count(QStringLiteral("_LINK_I @I2@")), 2) << saved.toStdString();
}
