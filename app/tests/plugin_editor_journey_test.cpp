// A plugin written, saved and debugged in the plugin editor through the
// running program: Tools > Plugins... > More >> > New... opens the editor;
// Insert Script Header, a loop that adds a note to every individual, File >
// Save under a name; F9 on a line inside the loop, F5 stops there with the
// call stack and the locals; F10 steps; Debug > Stop Debugging after the
// data changed offers the rollback, and Yes takes the notes away again.

#include "appfixture.h"
#include "urlcatcher.h"

#include "app/mainframe.h"
#include "core/startup.h"
#include "core/ui/utshell.h"
#include "model/tree/datanode.h"
#include "plugins/ui/plugineditorwnd.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "testing/smallfamily.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace {

constexpr int kEditorNoteType = 3085;

const char kNoteLoop[] = "local p = qkNewItemPtr(); p:MoveToFirstRecord('INDI')\n"   // 11
                         "local count = 0\n"                                         // 12
                         "while p:IsNotNull() do\n"                                  // 13
                         "  qkSetValueAsText(qkCreateItem('NOTE2', p), 'Seen')\n"    // 14
                         "  count = count + 1\n"                                     // 15
                         "  p:MoveNext()\n"                                          // 16
                         "end\n";                                                     // 17

QList<int> EditorNoteCounts()
{
    QList<int> counts;
    CDataNode *root = CDataNode::GetRecordRoot(0);
    for (CDataNode *ind = root ? root->GetFirstChild() : nullptr; ind; ind = ind->GetNextSibling())
        counts.append(ind->CountChildren(kEditorNoteType));
    return counts;
}

} // namespace

class PluginEditorJourney : public AppTest
{
protected:
    void TearDown() override
    {
        for (CPluginEditorWnd *editor : PluginEditors())
            delete editor;
        AppTest::TearDown();
    }
};

TEST_F(PluginEditorJourney, WriteSaveBreakStepAndStopWithRollback)
{
    const QString file = Home() + QStringLiteral("/family.ged");
    AppTestWriteFile(file, AppTestReadFile(LindorelTest::SmallFamilyPath()));
    CMainFrame *frame = nullptr;
    StartAndOpenFile(file, &frame);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::ToolsPlugins));
    Settle();
    CPlugInDlg *plugins = CPlugInDlg::Instance();
    ASSERT_NE(plugins, nullptr);
    plugins->SetExpanded(true);
    auto *newButton = plugins->findChild<QPushButton *>(QStringLiteral("1702"));
    ASSERT_NE(newButton, nullptr);
    ASSERT_TRUE(newButton->isEnabled());
    newButton->click();
    Settle();
    ASSERT_EQ(PluginEditors().size(), 1);
    CPluginEditorWnd *editor = PluginEditors().first();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New plugin - Lindorel Plugin"));

    // The header and the loop.
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::InsertHeader));
    editor->CodeEdit()->insertPlainText(QStringLiteral("Notes"));
    editor->CodeEdit()->moveCursor(QTextCursor::End);
    editor->CodeEdit()->insertPlainText(QString::fromLatin1(kNoteLoop));

    // File > Save asks the name; the Plugins window lists the new plugin.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<CPlugInNameDlg *>(QApplication::activeModalWidget())) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Notes"));
            dialog->accept();
        }
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Save));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Notes - Lindorel Plugin"));
    const QString saved = m_app->AppFolder(35, false) + QStringLiteral("/Notes.qk_lua");
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(plugins->SelectedPath(), saved);

    // F9 on "count = count + 1" (the 16th line).
    const int breakLine = 15;
    editor->CodeEdit()->setTextCursor(QTextCursor(editor->CodeEdit()->document()->findBlockByNumber(breakLine)));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::ToggleBreakpoint));

    std::deque<std::function<void()>> steps;
    QList<int> lines;
    QStringList stack;
    QStringList locals;
    bool mainDisabled = false;
    steps.push_back([&] {
        lines << editor->CodeBar()->CurrentLine();
        QComboBox *box = editor->VarPane()->CallStack();
        for (int i = 0; i < box->count(); ++i)
            stack << box->itemText(i);
        QTreeWidget *list = editor->VarPane()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) == QStringLiteral("local"))
                locals << list->topLevelItem(i)->text(0) + u'=' + list->topLevelItem(i)->text(3);
        mainDisabled = !frame->isEnabled();
        editor->ExecuteCommand(PluginEditorCmd::StepOver);
    });
    steps.push_back([&] {
        lines << editor->CodeBar()->CurrentLine();
        editor->ExecuteCommand(PluginEditorCmd::StopDebugging);
    });
    QTimer driver;
    driver.setInterval(5);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (editor->IsPaused() && !steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
        }
    });
    driver.start();
    const int before = Script().Count();
    Script().Push(kIdYes);   // the rollback
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    driver.stop();

    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(lines, QList<int>({breakLine, breakLine + 1}));
    EXPECT_EQ(stack, QStringList({QStringLiteral("main")}));
    EXPECT_TRUE(locals.contains(QStringLiteral("count=0"))) << locals.join(u',').toStdString();
    EXPECT_EQ(locals.filter(QRegularExpression(QStringLiteral("^p=Individual: "))).size(), 1)
        << locals.join(u',').toStdString();
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(frame->isEnabled());
    ASSERT_GT(Script().Count(), before);
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("Do you wish to rollback")))
        << Script().Texts().last().toStdString();
    EXPECT_TRUE(editor->OutputEdit()->toPlainText().startsWith(QStringLiteral("Plugin failed to complete (cancelled)\n")));
    EXPECT_EQ(EditorNoteCounts(), QList<int>({0, 0, 0, 0, 0}));

    // F1 on qkGetItemText opens its page of the plugins help in the browser.
    {
        ScopedUrlCatcher files(QStringLiteral("file"));
        const QString before = editor->CodeEdit()->toPlainText();
        editor->CodeEdit()->moveCursor(QTextCursor::End);
        editor->CodeEdit()->insertPlainText(QStringLiteral("local s = qkGetItemText(p, '~NAME')\n"));
        editor->CodeEdit()->moveCursor(QTextCursor::Up);
        editor->CodeEdit()->moveCursor(QTextCursor::StartOfBlock);
        for (int i = 0; i < 14; ++i)
            editor->CodeEdit()->moveCursor(QTextCursor::Right);
        ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::FunctionHelp));
        ASSERT_EQ(files.urls.size(), 1);
        EXPECT_TRUE(files.urls.first().endsWith(QStringLiteral("Help/plugins/api/Functions/qkGetItemText.htm")))
            << files.urls.first().toStdString();
        // No browser starts: F1 and Help > Lindorel API say why and where
        // the page is, instead of doing nothing.
        UtSetDesktopOpener([](const QUrl &, QString *reason) {
            *reason = QStringLiteral("no browser here");
            return false;
        });
        const struct
        {
            int command;
            const char *page;
        } failing[] = {{PluginEditorCmd::FunctionHelp, "qkGetItemText.htm"}, {PluginEditorCmd::ApiHelp, ".htm"}};
        for (const auto &c : failing) {
            SCOPED_TRACE(c.command);
            const int told = Script().Count();
            ASSERT_TRUE(editor->ExecuteCommand(c.command));
            ASSERT_EQ(Script().Count(), told + 1);
            const QString text = Script().Texts().last();
            EXPECT_TRUE(text.startsWith(QStringLiteral("No web browser opened the help page (no browser here)")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Help/plugins/")) && text.contains(QLatin1String(c.page)))
                << text.toStdString();
        }
        UtSetDesktopOpener({});
        editor->CodeEdit()->setPlainText(before);
        ASSERT_TRUE(editor->SaveFile(false, false));
    }

    // The saved plugin runs from the editor's Run (F6) and adds the notes.
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Run));
    Settle();
    EXPECT_EQ(EditorNoteCounts(), QList<int>({1, 1, 1, 1, 1}));
}
