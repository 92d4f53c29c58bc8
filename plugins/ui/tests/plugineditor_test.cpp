// The plugin editor driven offscreen: title, saving and reading in both
// encodings, the outside-change check, the run under the debugger with its
// commands fed from a timer into the paused script's event loop (stops,
// call stack, variables, output, errors at their line, the changed-script
// question), find/replace, Go To Line and the API help lookup; and the
// Plugins window's New... and Edit....

#include "plugins/ui/plugineditordlgs.h"
#include "plugins/ui/plugineditorwnd.h"
#include "plugins/ui/pluginmanagerdlg.h"

#include "plugins/host/pluginfiles.h"
#include "plugins/tests/plugins_fixture.h"

#include "core/startup.h"
#include "plugins/api/scriptapi.h"
#include "query/qkresultset.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTextCursor>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>

using namespace PluginTest;

// The fixture's sink (its other users define this in the engine's tests).
void RecordingHostSink::OpenResultSet(CQkResultSet *set)
{
    ++resultSets;
    delete set;
}

namespace {

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs actions each time the editor's script is paused: the actions are
// taken in order, one per pause, from a timer firing inside the paused
// script's event loop.
class PauseDriver
{
public:
    explicit PauseDriver(CPluginEditorWnd *editor) : m_editor(editor)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_editor->IsPaused() || m_actions.empty() || m_busy)
                return;
            m_busy = true;
            auto action = std::move(m_actions.front());
            m_actions.pop_front();
            action();
            m_busy = false;
        });
        m_timer.start();
    }
    void Then(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    bool Done() const { return m_actions.empty(); }

private:
    CPluginEditorWnd *m_editor;
    QTimer m_timer;
    std::deque<std::function<void()>> m_actions;
    bool m_busy = false;
};

class PluginEditorTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        CPluginEditorHost host;
        host.showPluginHelp = [this](const QString &topic) { m_topics << topic; };
        SetPluginEditorHost(host);
    }
    void TearDown() override
    {
        for (CPluginEditorWnd *editor : PluginEditors())
            delete editor;
        SetPluginEditorHost({});
        PluginFixture::TearDown();
    }
    CPluginEditorWnd *Open(const QString &path = QString())
    {
        CPluginEditorWnd *editor = OpenPluginEditor(path);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static void SetText(CPluginEditorWnd *editor, const QString &text)
    {
        editor->CodeEdit()->setPlainText(text);
        editor->CodeEdit()->document()->setModified(true);
    }
    static QStringList StackEntries(CPluginEditorWnd *editor)
    {
        QStringList entries;
        QComboBox *stack = editor->VarPane()->CallStack();
        for (int i = 0; i < stack->count(); ++i)
            entries << stack->itemText(i);
        return entries;
    }
    static QStringList VariableRows(CPluginEditorWnd *editor)
    {
        QStringList rows;
        QTreeWidget *list = editor->VarPane()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = list->topLevelItem(i);
            rows << row->text(0) + u'|' + row->text(1) + u'|' + row->text(2) + u'|' + row->text(3);
        }
        return rows;
    }
    QStringList m_topics;
};

const char kLoop[] = "local total = 0\n"               // 0
                     "local t = {10, 20, 30}\n"        // 1
                     "for i = 1, 3 do\n"               // 2
                     "  total = total + t[i]\n"        // 3
                     "end\n"                           // 4
                     "print('total', total)\n";        // 5

} // namespace

// The first editor of a run opens within the screen's free area: at a large
// desktop scale its usual 900 x 680 is taller than the screen (the offscreen
// screen here is smaller still).
TEST_F(PluginEditorTest, FirstEditorFitsTheScreen)
{
    CPluginEditorWnd *editor = Open();
    ASSERT_NE(editor, nullptr);
    const QScreen *screen = editor->screen();
    ASSERT_NE(screen, nullptr);
    const QSize room = screen->availableGeometry().size();
    EXPECT_LE(editor->height(), room.height() - 40);
    EXPECT_LE(editor->width(), room.width());
    // Where the screen has room, the usual size.
    if (room.width() >= 916 && room.height() >= 728)
        EXPECT_EQ(editor->size(), QSize(900, 680));
}

TEST_F(PluginEditorTest, NewPluginIsTypedSavedUnderItsNameAndReopened)
{
    // The Plugins window is open meanwhile: it lists the saved plugin with
    // the details of its header as written.
    CPlugInDlg plugins(nullptr);
    plugins.show();
    auto *title = plugins.findChild<QLabel *>(QStringLiteral("2600"));
    ASSERT_NE(title, nullptr);
    CPluginEditorWnd *editor = Open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New plugin - Lindorel Plugin"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->StatusEncodingText(), QStringLiteral("UTF-8"));
    EXPECT_EQ(editor->StatusDebugText(), QStringLiteral("Debug Mode"));

    // Insert Script Header puts the caret after "@Title: ".
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::InsertHeader));
    QTest::keyClicks(editor->CodeEdit(), QStringLiteral("Loop"));
    EXPECT_EQ(editor->CodeEdit()->document()->findBlockByNumber(1).text(), QStringLiteral("@Title: Loop"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("New plugin - Lindorel Plugin*"));
    EXPECT_EQ(editor->StatusLineText(), QStringLiteral("Line: 2"));

    // Save asks the name.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<CPlugInNameDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("Loop"));
        dialog->accept();
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Save));
    const QString path = m_host.folders.value(35) + QStringLiteral("/Loop.qk_lua");
    EXPECT_EQ(editor->Path(), path);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Loop - Lindorel Plugin"));
    const QByteArray bytes = ReadBytes(path);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF--[[\r\n@Title: Loop\r\n@Type: Standard\r\n")) << bytes.left(60).toStdString();
    PluginHeaderInfo header;
    ASSERT_TRUE(ReadPluginHeader(path, header));
    EXPECT_EQ(header.title, QStringLiteral("Loop"));
    EXPECT_EQ(plugins.SelectedPath(), path);
    EXPECT_EQ(title->text(), QStringLiteral("Loop"));
    // Saved again with another title: the details follow.
    QTextCursor cursor(editor->CodeEdit()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(QStringLiteral("s"));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Save));
    EXPECT_EQ(title->text(), QStringLiteral("Loops"));

    // Opening the same file again brings the open editor forward.
    EXPECT_EQ(OpenPluginEditor(path.toUpper()), editor);
    EXPECT_EQ(PluginEditors().size(), 1);
}

TEST_F(PluginEditorTest, EncodingsAndLineEndsOfReadAndSavedFiles)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        int chooseEncoding;   // 0 keep
        QString shown;
        QString status;
        QByteArray saved;
    };
    const Case cases[] = {
        {"LF only, ANSI", "a = '\xE9'\nb = 2\n", 0, QStringLiteral("a = '\u00E9'\nb = 2\n"), QStringLiteral("ANSI"),
         "a = '\xE9'\r\nb = 2\r\n"},
        {"CR LF, UTF-8", "\xEF\xBB\xBF" "a = '\xC3\xA9'\r\nb = 2\r\n", 0, QStringLiteral("a = '\u00E9'\nb = 2\n"),
         QStringLiteral("UTF-8"), "\xEF\xBB\xBF" "a = '\xC3\xA9'\r\nb = 2\r\n"},
        {"ANSI made UTF-8", "x = 1\n", PluginEditorCmd::EncodingUtf8, QStringLiteral("x = 1\n"), QStringLiteral("ANSI"),
         "\xEF\xBB\xBFx = 1\r\n"},
    };
    for (const Case &c : cases) {
        const QString path = WritePlugin(QStringLiteral("enc"), c.file);
        CPluginEditorWnd *editor = Open(path);
        EXPECT_EQ(editor->CodeEdit()->toPlainText(), c.shown) << c.what;
        EXPECT_EQ(editor->StatusEncodingText(), c.status) << c.what;
        EXPECT_FALSE(editor->IsModified()) << c.what;
        if (c.chooseEncoding) {
            ASSERT_TRUE(editor->ExecuteCommand(c.chooseEncoding));
            EXPECT_TRUE(editor->IsModified()) << c.what;
        }
        ASSERT_TRUE(editor->SaveFile(false, false)) << c.what;
        EXPECT_EQ(ReadBytes(path), c.saved) << c.what;
        delete editor;
    }
}

TEST_F(PluginEditorTest, OutsideChangeIsSeenOnceAndClosingAsksToSave)
{
    const QString path = WritePlugin(QStringLiteral("outside"), "x = 1\n");
    CPluginEditorWnd *editor = Open(path);
    EXPECT_FALSE(editor->FileChangedOutside());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("y = 2\n");
        // Written out first: a later flush would set the time back to now,
        // which a coarse file-system clock can make equal to the time read
        // when the editor opened.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(editor->FileChangedOutside());
    EXPECT_FALSE(editor->FileChangedOutside());

    // An unchanged saved file closes without a question; a new editor asks
    // even when nothing was typed.
    {
        CUtMessageScript messages;
        EXPECT_TRUE(editor->CanClose());
        EXPECT_EQ(messages.Count(), 0);
    }
    CPluginEditorWnd *fresh = Open();
    CUtMessageScript messages({kIdNo, kIdCancel});
    EXPECT_TRUE(fresh->CanClose());
    EXPECT_FALSE(fresh->CanClose());
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("Save changes?"), QStringLiteral("Save changes?")}));
}

TEST_F(PluginEditorTest, StepIntoFromIdleStopsAtTheFirstLineWithTheStack)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QString::fromLatin1(kLoop));
    PauseDriver driver(editor);
    int line = -2;
    QStringList stack;
    QString title;
    bool stepOutEnabled = true;
    driver.Then([&] {
        line = editor->CodeBar()->CurrentLine();
        stack = StackEntries(editor);
        title = editor->windowTitle();
        editor->UpdateCommands();
        stepOutEnabled = editor->Action(PluginEditorCmd::StepOut)->isEnabled();
        editor->ExecuteCommand(PluginEditorCmd::Go);
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::StepInto));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(line, 0);
    EXPECT_EQ(stack, QStringList({QStringLiteral("main")}));
    EXPECT_EQ(title, QStringLiteral("New plugin - Lindorel Plugin* (running)"));
    EXPECT_FALSE(stepOutEnabled);
    EXPECT_FALSE(editor->IsRunning());
    EXPECT_EQ(editor->CodeBar()->CurrentLine(), -1);
    // Printed text comes before the outcome.
    EXPECT_EQ(editor->OutputEdit()->toPlainText(), QStringLiteral("total\t60\nPlugin has completed\n"));
}

TEST_F(PluginEditorTest, BreakpointShowsVariablesAndStepsGoOn)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QString::fromLatin1(kLoop));
    editor->CodeEdit()->setTextCursor(QTextCursor(editor->CodeEdit()->document()->findBlockByNumber(3)));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::ToggleBreakpoint));
    EXPECT_EQ(editor->breakpoints, QList<int>({3}));
    PauseDriver driver(editor);
    QList<int> lines;
    QStringList firstRows;
    QString inspected;
    QString outputAtPause;
    QString emptyTextAtPause = QStringLiteral("unset");
    driver.Then([&] {
        lines << editor->CodeBar()->CurrentLine();
        firstRows = VariableRows(editor);
        emptyTextAtPause = editor->VarPane()->List()->EmptyText();
        outputAtPause = editor->OutputEdit()->toPlainText();
        // Inspect the table t.
        QTreeWidget *list = editor->VarPane()->List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == QStringLiteral("t"))
                list->setCurrentItem(list->topLevelItem(i));
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<CPluginVarDlg *>(QApplication::activeModalWidget());
            if (dialog) {
                inspected = dialog->Label() + u'\n' + dialog->Text();
                dialog->reject();
            }
        });
        editor->ExecuteCommand(PluginEditorCmd::InspectVariable);
        editor->ExecuteCommand(PluginEditorCmd::StepOver);
    });
    driver.Then([&] {
        lines << editor->CodeBar()->CurrentLine();
        // The breakpoint goes; the loop runs to its end.
        editor->ExecuteCommand(PluginEditorCmd::ClearBreakpoints);
        editor->ExecuteCommand(PluginEditorCmd::Go);
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(lines, QList<int>({3, 2}));
    EXPECT_TRUE(firstRows.contains(QStringLiteral("total||local|0"))) << firstRows.join(u';').toStdString();
    EXPECT_TRUE(firstRows.contains(QStringLiteral("t||local|(table #3)"))) << firstRows.join(u';').toStdString();
    EXPECT_TRUE(firstRows.contains(QStringLiteral("i||local|1"))) << firstRows.join(u';').toStdString();
    EXPECT_EQ(inspected, QStringLiteral("t (local):\nt => (table #3)\n\t[1] => 10\n\t[2] => 20\n\t[3] => 30\n"));
    EXPECT_TRUE(outputAtPause.isEmpty());
    EXPECT_TRUE(editor->OutputEdit()->toPlainText().endsWith(QStringLiteral("Plugin has completed\n")));
    // The list says so while it lists nothing.
    EXPECT_TRUE(emptyTextAtPause.isEmpty());
    EXPECT_EQ(editor->VarPane()->List()->EmptyText(), QStringLiteral("No Variables Found"));
}

TEST_F(PluginEditorTest, EditingWhilePausedAsksWhetherToStop)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QString::fromLatin1(kLoop));
    PauseDriver driver(editor);
    CUtMessageScript messages({kIdYes});
    driver.Then([&] {
        editor->CodeEdit()->moveCursor(QTextCursor::End);
        editor->CodeEdit()->insertPlainText(QStringLiteral("-- more\n"));
        editor->ExecuteCommand(PluginEditorCmd::Go);
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::StepInto));
    EXPECT_EQ(messages.Texts(), QStringList({QStringLiteral("Script has changed.  Do you want to stop debugging?")}));
    EXPECT_EQ(editor->OutputEdit()->toPlainText(),
              QStringLiteral("Plugin failed to complete (cancelled)\nNo changes have been made to data records.\n"));
}

TEST_F(PluginEditorTest, RunningScriptIsStoppedAndTheWindowStaysResponsive)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QStringLiteral("local n = 0\nwhile true do\n  n = n + 1\nend\n"));
    bool sawRunning = false;
    QTimer::singleShot(150, editor, [&] {
        sawRunning = editor->IsRunning() && !editor->IsPaused();
        editor->ExecuteCommand(PluginEditorCmd::StopDebugging);
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(editor->IsRunning());
    EXPECT_TRUE(editor->OutputEdit()->toPlainText().startsWith(QStringLiteral("Plugin failed to complete (cancelled)\n")));
}

// A warning of a debug run stands in the output pane in its place among the
// printed lines; without debug mode nothing is checked or shown.
TEST_F(PluginEditorTest, DebugWarningsGoToTheOutputPane)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QStringLiteral("print('before')\n"
                                   "qkNewSection():SetHeading(qkNewRichText('<font=\"unterminated>x'))\n"
                                   "print('after')\n"));
    ASSERT_TRUE(editor->IsDebugMode());
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_EQ(editor->OutputEdit()->toPlainText(),
              QStringLiteral("before\nWarning: section:SetHeading - One or more syntax errors in rich text - "
                             "Missing terminator for kwt style: font (</font>)\nafter\nPlugin has completed\n"));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::DebugMode));
    ASSERT_FALSE(editor->IsDebugMode());
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_EQ(editor->OutputEdit()->toPlainText(), QStringLiteral("before\nafter\nPlugin has completed\n"));
}

TEST_F(PluginEditorTest, ScriptErrorIsShownAtItsLine)
{
    CPluginEditorWnd *editor = Open();
    SetText(editor, QStringLiteral("local a = 1\nlocal b = 2\nerror('boom')\n"));
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_EQ(editor->OutputEdit()->toPlainText(),
              QStringLiteral("An error has occurred - plugin failed to complete\nLine 3: boom\n"
                             "No changes have been made to data records.\n"));
    const QTextCursor selection = editor->CodeEdit()->textCursor();
    EXPECT_EQ(selection.block().blockNumber(), 2);
    EXPECT_EQ(selection.selectedText(), QStringLiteral("error('boom')"));
}

// The script's message box belongs to the editor, whether the plugin runs
// with Run or under the debugger (Go): a box owned by the main window would
// bring the main window over the editor.
TEST_F(PluginEditorTest, ScriptMessageBoxesBelongToTheEditor)
{
    struct OwnerSink final : CUtMessageSink
    {
        QList<void *> owners;
        QStringList texts;
        int ShowMessage(void *owner, const QString &text, const QString &, int) override
        {
            owners << owner;
            texts << text;
            return kIdOk;
        }
    } sink;
    const QString path = m_host.folders.value(35) + QStringLiteral("/Hello.qk_lua");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("qkMessageBox('Hello')\r\n");
    }
    CPluginEditorWnd *editor = Open(path);
    ASSERT_NE(editor, nullptr);
    CUtMessageSink &previous = UtGetMessageSink();
    UtSetMessageSink(&sink);
    for (int command : {int(PluginEditorCmd::Run), int(PluginEditorCmd::Go)}) {
        SCOPED_TRACE(command);
        sink.owners.clear();
        sink.texts.clear();
        editor->ExecuteCommand(command);
        ASSERT_EQ(sink.texts, QStringList{QStringLiteral("Hello")});
        EXPECT_EQ(sink.owners.value(0), static_cast<void *>(editor));
    }
    UtSetMessageSink(&previous);
}

TEST_F(PluginEditorTest, FindAndReplace)
{
    CPluginEditorWnd *editor = Open();
    struct FindCase
    {
        const char *text;
        const char *what;
        bool wholeWord;
        bool matchCase;
        bool down;
        int start;   // -1 not found
    };
    const FindCase finds[] = {
        {"endif end", "end", true, false, true, 6},
        {"end_x", "end", true, false, true, -1},
        {"abc", "ABC", false, false, true, 0},
        {"abc", "ABC", false, true, true, -1},
        // Upper case of another length before the match ("ß" is "SS").
        {"Straße = 'gasse'", "GASSE", false, false, true, 10},
        {"Straße = 'gasse'", "GASSE", true, false, false, 10},
        {"-- Maß\nmass = 1", "MAß", true, false, true, 3},
        {"one two one", "one", false, false, false, 8},
    };
    for (const FindCase &c : finds) {
        const QString text = QString::fromUtf8(c.text);
        const QString what = QString::fromUtf8(c.what);
        editor->CodeEdit()->setPlainText(text);
        QTextCursor cursor = editor->CodeEdit()->textCursor();
        cursor.setPosition(c.down ? 0 : int(text.size()));
        editor->CodeEdit()->setTextCursor(cursor);
        const bool found = editor->FindText(what, c.wholeWord, c.matchCase, c.down, false, false);
        EXPECT_EQ(found, c.start >= 0) << c.text;
        if (found) {
            EXPECT_EQ(editor->CodeEdit()->textCursor().selectionStart(), c.start) << c.text;
            EXPECT_EQ(editor->CodeEdit()->textCursor().selectedText().compare(what, Qt::CaseInsensitive), 0) << c.text;
        }
    }
    EXPECT_EQ(PluginSearch().lastSearchText, QStringLiteral("one"));

    // Find Next moves on from a selection that already is the match.
    editor->CodeEdit()->setPlainText(QStringLiteral("x x x"));
    ASSERT_TRUE(editor->FindText(QStringLiteral("x"), false, false, true, false, true));
    EXPECT_EQ(editor->CodeEdit()->textCursor().selectionStart(), 0);
    ASSERT_TRUE(editor->FindText(QStringLiteral("x"), false, false, true, false, false));
    EXPECT_EQ(editor->CodeEdit()->textCursor().selectionStart(), 2);

    editor->CodeEdit()->setPlainText(QStringLiteral("aaa"));
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("a"), QStringLiteral("aa"), false, false), 3);
    EXPECT_EQ(editor->CodeEdit()->toPlainText(), QStringLiteral("aaaaaa"));
    EXPECT_EQ(ReplaceAllReport(3), QStringLiteral("3 instances found and replaced"));
    EXPECT_EQ(ReplaceAllReport(1), QStringLiteral("1 instance found and replaced"));
    EXPECT_EQ(ReplaceAllReport(0), QStringLiteral("0 instances found and replaced"));
    QTextCursor keep = editor->CodeEdit()->textCursor();
    keep.setPosition(1);
    keep.setPosition(3, QTextCursor::KeepAnchor);
    editor->CodeEdit()->setTextCursor(keep);
    EXPECT_EQ(editor->ReplaceAll(QStringLiteral("zz"), QStringLiteral("y"), false, false), 0);
    EXPECT_EQ(editor->CodeEdit()->textCursor().selectionStart(), 1);
    EXPECT_EQ(editor->CodeEdit()->textCursor().selectionEnd(), 3);

    // The Find dialog opens with the selected text; opening Replace closes it.
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Find));
    ASSERT_NE(editor->FindDialog(), nullptr);
    EXPECT_EQ(editor->FindDialog()->What()->text(), QStringLiteral("aa"));
    CPluginEditorWnd *other = Open();
    ASSERT_TRUE(other->ExecuteCommand(PluginEditorCmd::Replace));
    EXPECT_EQ(editor->FindDialog(), nullptr);
    EXPECT_NE(other->ReplaceDialog(), nullptr);
}

TEST_F(PluginEditorTest, GoToLineRefusesLinesOutsideTheText)
{
    struct Case
    {
        const char *typed;
        bool accepted;
    };
    const Case cases[] = {{"0", false}, {"4", false}, {"", false}, {"3", true}, {"1", true}};
    for (const Case &c : cases) {
        CGotoLineDlg dialog(nullptr, 3, 1);
        dialog.Edit()->setText(QLatin1String(c.typed));
        CUtMessageScript messages;
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        EXPECT_EQ(messages.Count(), c.accepted ? 0 : 1) << c.typed;
        if (!c.accepted)
            EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Invalid or missing line number"));
    }
    CPluginEditorWnd *editor = Open();
    editor->CodeEdit()->setPlainText(QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(editor->GotoLineNumber(3));
    EXPECT_EQ(editor->CodeEdit()->textCursor().blockNumber(), 2);
    EXPECT_FALSE(editor->GotoLineNumber(0));
    EXPECT_FALSE(editor->GotoLineNumber(4));
}

// The main window's keys reach every window (application short-cuts); the
// editor's own keys must still work in it and must not reach the main window.
TEST_F(PluginEditorTest, EditorKeysWinOverTheMainWindowsKeys)
{
    QWidget mainWindow;
    int mainFired = 0;
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_G),
                                    QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_Z)}) {
        auto *action = new QAction(&mainWindow);
        action->setShortcut(key);
        action->setShortcutContext(Qt::ApplicationShortcut);
        QObject::connect(action, &QAction::triggered, [&mainFired] { ++mainFired; });
        mainWindow.addAction(action);
    }
    mainWindow.show();

    CPluginEditorWnd *editor = Open();
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    SetText(editor, QString::fromLatin1(kLoop));
    QPlainTextEdit *code = editor->CodeEdit();
    code->setFocus();
    ASSERT_TRUE(code->hasFocus());
    code->setTextCursor(QTextCursor(code->document()->findBlockByNumber(2)));

    QTest::keyClick(code, Qt::Key_F9);
    EXPECT_EQ(editor->breakpoints, QList<int>({2}));
    QTest::keyClick(code, Qt::Key_F9);
    EXPECT_TRUE(editor->breakpoints.isEmpty());

    // Undo is the code edit's: the typed letter goes, nothing else is undone.
    QTest::keyClick(code, Qt::Key_X);
    EXPECT_TRUE(code->toPlainText().contains(u'x'));
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(code->toPlainText(), QString::fromLatin1(kLoop));

    // Go To Line opens its dialog; closing it from a timer lets the key return.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&dialogSeen] {
        if (auto *dialog = qobject_cast<CGotoLineDlg *>(QApplication::activeModalWidget())) {
            dialogSeen = true;
            dialog->reject();
        }
    });
    QTest::keyClick(code, Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogSeen);

    EXPECT_EQ(mainFired, 0);
}

TEST_F(PluginEditorTest, HelpForTheNameAtTheCaret)
{
    QString name = QStringLiteral("qkgetitemtext");
    EXPECT_EQ(LookUpApiHelp(name), QStringLiteral("F"));
    EXPECT_EQ(name, QStringLiteral("qkGetItemText"));
    QString shared = QStringLiteral("GetDisplayText");
    EXPECT_EQ(LookUpApiHelp(shared).size(), 2);
    QString unknown = QStringLiteral("frobnicate");
    EXPECT_TRUE(LookUpApiHelp(unknown).isEmpty());

    CPluginEditorWnd *editor = Open();
    editor->CodeEdit()->setPlainText(QStringLiteral("local s = qkGetItemText(p, '~NAME')\nfrobnicate()\n"));
    QTextCursor cursor = editor->CodeEdit()->textCursor();
    cursor.setPosition(14);
    editor->CodeEdit()->setTextCursor(cursor);
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::FunctionHelp));
    cursor.setPosition(editor->CodeEdit()->document()->findBlockByNumber(1).position() + 3);
    editor->CodeEdit()->setTextCursor(cursor);
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::FunctionHelp));
    EXPECT_EQ(m_topics, QStringList({QStringLiteral("api/Functions/qkGetItemText.htm"), QStringLiteral("introduction.htm")}));

    // A name of two tables offers both in the chooser.
    CChooseHelpPageDlg chooser(nullptr, shared, LookUpApiHelp(shared));
    EXPECT_EQ(chooser.List()->topLevelItemCount(), 2);
    chooser.List()->setCurrentItem(chooser.List()->topLevelItem(1));
    EXPECT_FALSE(chooser.Chosen().isNull());
}

TEST_F(PluginEditorTest, PluginsWindowNewAndEditOpenTheEditor)
{
    const QString path = WritePlugin(QStringLiteral("Birthdays"), "--[[\n@title: Birthdays\n]]\nx = 1\n");
    CPlugInDlg dialog(nullptr);
    dialog.show();
    dialog.SetExpanded(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("1702")), Qt::LeftButton);
    ASSERT_EQ(PluginEditors().size(), 1);
    EXPECT_EQ(PluginEditors().first()->windowTitle(), QStringLiteral("New plugin - Lindorel Plugin"));
    dialog.AddOrSelectRow(QStringLiteral("Birthdays"));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("1713")), Qt::LeftButton);
    ASSERT_EQ(PluginEditors().size(), 2);
    EXPECT_EQ(PluginEditors().first()->Path(), path);
    EXPECT_EQ(PluginEditors().first()->windowTitle(), QStringLiteral("Birthdays - Lindorel Plugin"));
    dialog.SetExpanded(false);   // the width is remembered for the process
}

// A picture of an editor paused at a breakpoint with the Find dialog open,
// for looking at by eye: only with LINDOREL_EDITOR_SHOT set to a file name
// (run on a real display to see the window frame and the dialog's place).
TEST_F(PluginEditorTest, PictureOfAPausedEditor)
{
    const QString shot = qEnvironmentVariable("LINDOREL_EDITOR_SHOT");
    if (shot.isEmpty())
        GTEST_SKIP() << "set LINDOREL_EDITOR_SHOT to take the picture";
    CPluginEditorWnd *editor = Open();
    editor->resize(1000, 700);
    editor->move(40, 40);
    QString text = QString::fromLatin1(kLoop);
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("local v%1 = %1 * 2\n").arg(i);
    SetText(editor, text);
    editor->CodeEdit()->setTextCursor(QTextCursor(editor->CodeEdit()->document()->findBlockByNumber(3)));
    editor->ExecuteCommand(PluginEditorCmd::ToggleBreakpoint);
    editor->CodeEdit()->setTextCursor(QTextCursor(editor->CodeEdit()->document()->findBlockByNumber(5)));
    editor->ExecuteCommand(PluginEditorCmd::ToggleBreakpoint);
    PauseDriver driver(editor);
    driver.Then([&] { editor->ExecuteCommand(PluginEditorCmd::Go); });
    driver.Then([&] {
        editor->ExecuteCommand(PluginEditorCmd::Find);
        QTest::qWait(600);
        QScreen *screen = QGuiApplication::primaryScreen();
        QPixmap picture = screen ? screen->grabWindow(0) : QPixmap();
        if (picture.isNull() || picture.size().width() < 100)
            picture = editor->grab();
        picture.save(shot);
        editor->ExecuteCommand(PluginEditorCmd::StopDebugging);
    });
    ASSERT_TRUE(editor->ExecuteCommand(PluginEditorCmd::Go));
    EXPECT_TRUE(QFile::exists(shot));
}

// Every registered name has its row in the table the plugins help is made
// from (devtools/pluginhelp), under the kind whose folder F1 opens.
TEST(PluginHelpTable, EveryRegisteredNameHasItsPage)
{
    QFile file(QStringLiteral(LINDOREL_SOURCE_DIR "/data/help/plugins/api.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSet<QString> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() >= 2 && !line.startsWith('#'))
            rows.insert(QString::fromUtf8(cells.at(0)) + u'|' + QString::fromUtf8(cells.at(1)));
    }
    struct Table
    {
        const ScriptFunctionEntry *entries;
        const char *kind;
        QChar letter;
        const char *folder;
    };
    const Table tables[] = {
        {ScriptFunctionTable(), "function", u'F', "api/Functions/"},
        {ScriptMethodTable(kScriptItemKind), "item pointer", u'P', "api/Objects/Item_Pointer/"},
        {ScriptMethodTable(kScriptDateKind), "date", u'D', "api/Objects/date/"},
        {ScriptMethodTable(kScriptDatePointKind), "datepoint", u'A', "api/Objects/datept/"},
        {ScriptMethodTable(kScriptAgeKind), "age", u'G', "api/Objects/age/"},
        {ScriptMethodTable(kScriptRichTextKind), "rich text", u'T', "api/Objects/rich_text/"},
        {ScriptMethodTable(kScriptSectionKind), "section", u'S', "api/Objects/section/"},
    };
    int names = 0;
    for (const Table &table : tables) {
        for (const ScriptFunctionEntry *entry = table.entries; entry && entry->name; ++entry) {
            const QString name = QLatin1String(entry->name);
            EXPECT_TRUE(rows.contains(name + u'|' + QLatin1String(table.kind))) << entry->name << " " << table.kind;
            EXPECT_EQ(ApiHelpTopic(name, table.letter), QLatin1String(table.folder) + name + QStringLiteral(".htm"));
            ++names;
        }
    }
    EXPECT_GT(names, 100);
}
