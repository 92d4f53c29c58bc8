#pragma once

// The plugin editor: a top-level window (outside the main window's
// workspace) in which the user writes, saves, runs and debugs one plugin
// script. Several may be open at once, each on its own file; the list of open
// editors is kept newest first (OpenPluginEditor, FindPluginEditor).
//
// Layout: the tool bar (Go and the three steps), the workspace splitter with
// the code pane (gutter + code edit) above the information pane (output edit
// and variables pane side by side), and the status bar (caret line, debug
// mode, encoding).
//
// The run under the debugger happens inside the command that started it: the
// script's line hook (plugins/host/qkluadebug.h) calls back into the window,
// which pumps events while the script runs (Poll) and waits in a nested event
// loop while it is paused (OnBreak). UI thread only.

#include "plugins/host/qkluadebug.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>

#include <functional>

class QAction;
class QComboBox;
class QEventLoop;
class QLabel;
class QTreeWidget;
class CPluginEditorWnd;
class CPluginFindDlg;
class CPluginReplaceDlg;

// What the editors ask of the application (set once at start-up).
struct CPluginEditorHost
{
    // Opens a topic of the plugins help ("introduction.htm", "api/Functions/qkGetItemText.htm").
    std::function<void(const QString &topic)> showPluginHelp;
    // Opens a web address in the browser.
    std::function<void(const QString &url)> openUrl;
    // True when a project is open without a file (a run is refused then).
    std::function<bool()> projectWithoutFile;
    // The language-pack files changed (hint to redraw in the output language).
    std::function<void()> languageFilesChanged;
};
void SetPluginEditorHost(CPluginEditorHost host);
const CPluginEditorHost &PluginEditorHost();

// Opens an editor: with a path, the editor already open on that file (case
// ignored) is brought forward; otherwise a new one is made and shown.
CPluginEditorWnd *OpenPluginEditor(const QString &path = QString());
CPluginEditorWnd *FindPluginEditor(const QString &path);
// The open editors, newest first.
QList<CPluginEditorWnd *> PluginEditors();
// Asks every open editor whether it may close (before the program quits).
bool CanCloseAllPluginEditors();
// Closes every open editor without asking (after CanCloseAllPluginEditors agreed).
void DestroyAllPluginEditors();

// Command ids of the editor's menu and tool bar.
namespace PluginEditorCmd {
enum : int {
    New = 33693,
    Open = 33694,
    Save = 33374,
    SaveAs = 33375,
    EncodingAnsi = 33707,
    EncodingUtf8 = 33709,
    Undo = 57643,
    Cut = 57635,
    Copy = 57634,
    Paste = 57637,
    InsertHeader = 33557,
    InsertOutline = 34028,
    InsertDataRef = 33396,
    SelectAll = 33382,
    Find = 33432,
    FindNext = 33433,
    Replace = 33434,
    GoToLine = 33696,
    ClearOutput = 33384,
    Go = 33376,
    Break = 33427,
    StopDebugging = 33413,
    StepInto = 33403,
    StepOver = 33406,
    StepOut = 33407,
    ToggleBreakpoint = 33415,
    ClearBreakpoints = 33425,
    InspectVariable = 33700,
    DebugMode = 33996,
    Options = 33440,
    Run = 2548,
    LineNumbers = 34001,
    Fonts = 33439,
    PluginHelp = 33383,
    FunctionHelp = 33398,
    ApiHelp = 33713,
    LuaManual = 33644,
    IupManual = 33646,
    MoreResources = 33714,
};
}

// The code edit: a plain edit that tells the gutter where its lines are.
class CCodeEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // The block's rectangle in viewport coordinates.
    QRectF BlockRect(const QTextBlock &block) const
    {
        return blockBoundingGeometry(block).translated(contentOffset());
    }
    QTextBlock FirstVisibleBlock() const { return firstVisibleBlock(); }
};

// The gutter: line numbers, breakpoints and the current line, painted from
// the code edit's block geometry. A click toggles the breakpoint of its row.
class CCodeBar : public QWidget
{
public:
    CCodeBar(CPluginEditorWnd *editor, CCodeEdit *edit, QWidget *parent);
    int CalcWidth();
    void MeasureLineHeight();
    // The row of a 0-based line in gutter coordinates (empty when not shown).
    QRect LineRect(int line) const;
    void ToggleBreakpoint(int line);
    void ClearBreakpoints();
    void SetCurrentLine(int line);
    void SetRunning();
    int CurrentLine() const { return m_currentLine; }
    bool IsRunning() const { return m_running; }
    int DigitCount() const { return m_digits; }
    bool WidthChanged() const { return m_widthChanged; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int FirstVisibleLine() const;
    int LineAt(int y) const;
    void DrawLineNumbers(QPainter &painter);
    void DrawIcon(QPainter &painter, const QRect &row, int icon);

    CPluginEditorWnd *m_editor;
    CCodeEdit *m_edit;
    int m_rowHeight = 25;
    int m_digits = 3;
    bool m_widthChanged = false;
    int m_blanksWidth = 0;
    int m_currentLine = -1;
    bool m_running = false;
};

// The code pane: the gutter at the left, the code edit to its right.
class CPluginCodePane : public QWidget
{
public:
    CPluginCodePane(CPluginEditorWnd *editor, QWidget *parent);
    QPlainTextEdit *Edit() const { return m_edit; }
    CCodeBar *Bar() const { return m_bar; }
    void Clear();
    void ApplyFonts();
    void Relayout();
    // Marks the line current, puts the caret at its start and scrolls it into view.
    void ShowLine(int line);
    void OnScroll();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CCodeEdit *m_edit = nullptr;
    CCodeBar *m_bar = nullptr;
};

// The variables pane: the call-stack box above the list of variables
// (Variable, Object, Scope, Value).
// The variables list: "No Variables Found" in its middle while it has no row.
class CIdeVarList : public QTreeWidget
{
public:
    explicit CIdeVarList(QWidget *parent) : QTreeWidget(parent) {}
    // The text the empty list shows; empty while a row is listed.
    QString EmptyText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class CIdeVarPane : public QWidget
{
public:
    CIdeVarPane(CPluginEditorWnd *editor, QWidget *parent);
    QComboBox *CallStack() const { return m_stack; }
    CIdeVarList *List() const { return m_list; }
    // Lists the variables of the selected call-stack level.
    void Refresh();
    void ClearAll();
    int SelectedLevel() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CPluginEditorWnd *m_editor;
    QLabel *m_label = nullptr;
    QComboBox *m_stack = nullptr;
    CIdeVarList *m_list = nullptr;
};

// The information pane: the output edit at the left, the variables pane at the right.
class CPluginInfoPane : public QSplitter
{
public:
    CPluginInfoPane(CPluginEditorWnd *editor, QWidget *parent);
    QPlainTextEdit *Output() const { return m_output; }
    CIdeVarPane *Variables() const { return m_vars; }
    void ApplyFont();

private:
    QPlainTextEdit *m_output = nullptr;
    CIdeVarPane *m_vars = nullptr;
};

// The workspace: the code pane above the information pane.
class CPlugInWorkSpaceWnd : public QSplitter
{
public:
    explicit CPlugInWorkSpaceWnd(QWidget *parent);
    void SetEditor(CPluginEditorWnd *editor);
    CPluginCodePane *CodePane() const { return m_code; }
    CPluginInfoPane *InfoPane() const { return m_info; }
    void ApplyFonts();

private:
    CPluginEditorWnd *m_editor = nullptr;
    CPluginCodePane *m_code = nullptr;
    CPluginInfoPane *m_info = nullptr;
};

class CPluginEditorWnd : public QMainWindow, public CQkLuaDebug
{
    Q_OBJECT
public:
    explicit CPluginEditorWnd(const QString &path = QString());
    ~CPluginEditorWnd() override;

    bool CreateFrame();
    bool CanClose();
    void LoadFile();
    // toTemp: into the debug temporary file; askName: the name dialog first.
    bool SaveFile(bool toTemp, bool askName);
    bool SaveIfModified();
    // Not running and no file dialog of this window open (else says why).
    bool IsFree();
    // IsFree, and the text saved or given up when modified: a new or other
    // file may take the window.
    bool MayReplaceFile();
    void UpdateTitle();
    void RecordFileTime();
    bool FileChangedOutside();
    void OnScriptEdited();

    // ---- the debugger ----
    void DebugRun();
    void OnBreak(int line) override;
    bool Poll() override;
    void WriteOutput(const QString &text) override;
    void AskStopOrBreak();
    void RefreshStackAndVariables();
    void EnableVarPane(bool on);
    void EnableCallStack(bool on);
    void ReadCapturedOutput();
    // Sets the pending command and ends the wait of a paused script.
    void SetDebugCommand(int command);
    bool IsRunning() const { return running; }
    bool IsPaused() const { return pausedState != nullptr; }

    // ---- find, replace, go to line ----
    bool FindText(const QString &what, bool wholeWord, bool matchCase, bool down, bool acceptCurrent, bool fromEdge);
    int ReplaceOnce(const QString &what, const QString &with, bool wholeWord, bool matchCase);
    int ReplaceAll(const QString &what, const QString &with, bool wholeWord, bool matchCase);
    bool GotoLineNumber(int line);   // 1-based; false when out of range

    // ---- help ----
    // Opens the API help page of the name at the caret (or the introduction).
    void ShowFunctionHelp();
    void ShowApiHelpPage(const QString &name, QChar letter);

    // ---- commands by id (menu, keys, tool bar) ----
    QAction *Action(int id) const;
    // Runs a command as its menu item would; false when disabled or unknown.
    bool ExecuteCommand(int id);
    void UpdateCommands();

    QString Path() const { return m_path; }
    void SetPath(const QString &path) { m_path = path; }
    int Encoding() const { return m_encoding; }
    bool IsModified() const;
    bool IsDebugMode() const { return m_debugMode; }
    bool ShowsLineNumbers() const { return m_lineNumbers; }
    void SetSuppressOutsideCheck(bool on) { m_suppressOutsideCheck = on; }
    CPlugInWorkSpaceWnd *Workspace() const { return m_workspace; }
    QPlainTextEdit *CodeEdit() const;
    QPlainTextEdit *OutputEdit() const;
    CCodeBar *CodeBar() const;
    CIdeVarPane *VarPane() const;
    CPluginFindDlg *FindDialog() const;
    CPluginReplaceDlg *ReplaceDialog() const;
    void ForgetFindDialogs();

    // The status bar's panes (caret line, debug mode, encoding).
    QString StatusLineText() const;
    QString StatusDebugText() const;
    QString StatusEncodingText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildCommands();
    QAction *AddAction(QMenu *menu, int id, const QString &text, const QKeySequence &key = QKeySequence());
    void OnCommand(int id);
    void OnNew();
    void OnOpen();
    void OnSaveAs();
    void OnRun();
    void OnInsertHeader();
    void OnInsertOutline();
    void OnInsertDataRef();
    void OnFind();
    void OnFindNext();
    void OnReplace();
    void OnGoToLine();
    void OnInspectVariable();
    void OnOptions();
    void OnFonts();
    void OnActivated();
    void AppendOutput(const QString &text);
    bool WaitForDebugCommand();
    int Ask(const QString &text, const QString &caption, int flags);

    QString m_path;
    QString m_tempPath;
    CPlugInWorkSpaceWnd *m_workspace = nullptr;
    QLabel *m_lineLabel = nullptr;
    QLabel *m_debugLabel = nullptr;
    QLabel *m_encodingLabel = nullptr;
    QHash<int, QAction *> m_actions;
    QPointer<CPluginFindDlg> m_findDlg;
    QPointer<CPluginReplaceDlg> m_replaceDlg;
    qint64 m_capturePos = 0;
    bool m_modalBox = false;
    bool m_scriptChanged = false;
    bool m_titleModified = false;
    bool m_suppressOutsideCheck = true;
    bool m_debugMode = true;
    bool m_lineNumbers = true;
    qint64 m_fileTime = 0;
    int m_encoding = 2;
    QEventLoop *m_waitLoop = nullptr;
    QElapsedTimer m_pollClock;
};

// The tidy text and the rows of the Replace All report ("3 instances found and replaced").
QString ReplaceAllReport(int count);
