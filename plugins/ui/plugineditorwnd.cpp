// The plugin editor window: frame, panes, file handling, the plain run and
// the run under the debugger.

#include "plugins/ui/plugineditorwnd.h"
#include "core/appids.h"

#include "plugins/ui/plugineditordlgs.h"
#include "plugins/ui/pluginmanagerdlg.h"

#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"

#include "core/codepage.h"
#include "core/startup.h"
#include "core/uterror.h"
#include "language/engine/qklanguage.h"
#include "model/tree/undolog.h"
#include "model/ui/datarefdlg.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "query/qkresultset.h"
#include "report/engine/rptopen.h"
#include "ui/edittext.h"
#include "ui/fontsettings.h"
#include "ui/qkfontdlg.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const char kCaption[] = "Lindorel Plugin";
const char kAccentWarning[] = "Plugin may have failed to handle accent characters correctly.";
const char kBreakAlready[] = "Break has already been requested.  You may need to close windows or dialogs that have "
                             "been opened by the plugin to enable the break request.";
const char kCloseAll[] = "Please close all open plugin editor windows";

CPluginEditorHost g_host;
QList<CPluginEditorWnd *> g_editors;   // newest first
QRect g_lastRect;
// The file time of a path that is not set or a file that does not exist.
const qint64 kNoFileTime = QDateTime(QDate(1971, 1, 1), QTime(0, 0)).toSecsSinceEpoch();

// The gutter icons.
enum { kIconBreakpoint = 688, kIconBreakpointCurrent = 689, kIconCurrent = 690 };

QFont PrefFontOr(int index, bool fixed)
{
    if (const QFont *font = GetPrefFont(index))
        return *font;
    return fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
}

// The header of a new plugin (the keys the plugin list reads).
QString ScriptHeaderText()
{
    const QStringList lines = {
        QStringLiteral("--[["),
        QStringLiteral("@Title: "),
        QStringLiteral("@Type: Standard"),
        QStringLiteral("@Author: [YOUR NAME HERE]"),
        QStringLiteral("@Version: "),
        QStringLiteral("@Keywords: "),
        QStringLiteral("@LastUpdated: "),
        QStringLiteral("@Licence: This plugin is copyright (c) [YEAR AND YOUR NAME HERE] and contributors, and is "
                       "licensed under the MIT License"),
        QStringLiteral("which is hereby incorporated by reference (see https://lindorel.org/qk-plugin-licence)"),
        QStringLiteral("@Description: "),
        QStringLiteral("]]"),
    };
    return lines.join(u'\n') + u'\n';
}

// The editor's text from file bytes: CR LF and lone CR become line breaks.
QString EditTextFromBytes(const QByteArray &bytes, int encoding)
{
    QString text;
    if (encoding == 2)
        text = QString::fromUtf8(bytes);
    else
        text = UtAnsiToUnicode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

void SetPluginEditorHost(CPluginEditorHost host) { g_host = std::move(host); }
const CPluginEditorHost &PluginEditorHost() { return g_host; }

CPluginEditorWnd *FindPluginEditor(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    for (CPluginEditorWnd *editor : std::as_const(g_editors))
        if (editor->Path().compare(path, Qt::CaseInsensitive) == 0)
            return editor;
    return nullptr;
}

CPluginEditorWnd *OpenPluginEditor(const QString &path)
{
    if (CPluginEditorWnd *open = FindPluginEditor(path)) {
        if (open->isMinimized())
            open->showNormal();
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto *editor = new CPluginEditorWnd(path);
    if (!editor->CreateFrame()) {
        delete editor;
        return nullptr;
    }
    editor->show();
    editor->activateWindow();
    editor->CodeEdit()->setFocus();
    editor->SetSuppressOutsideCheck(false);
    return editor;
}

QList<CPluginEditorWnd *> PluginEditors() { return g_editors; }

bool CanCloseAllPluginEditors()
{
    for (CPluginEditorWnd *editor : PluginEditors())
        if (!editor->CanClose())
            return false;
    return true;
}

void DestroyAllPluginEditors()
{
    for (CPluginEditorWnd *editor : PluginEditors())
        if (!editor->IsRunning())
            delete editor;
}

QString ReplaceAllReport(int count)
{
    return QStringLiteral("%1 instance%2 found and replaced").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

// ---------------------------------------------------------------------------
// The gutter

CCodeBar::CCodeBar(CPluginEditorWnd *editor, CCodeEdit *edit, QWidget *parent)
    : QWidget(parent), m_editor(editor), m_edit(edit)
{
    setObjectName(QStringLiteral("CodeBar"));
    setAutoFillBackground(false);
    MeasureLineHeight();
}

int CCodeBar::CalcWidth()
{
    m_widthChanged = false;
    if (!m_editor || !m_editor->ShowsLineNumbers())
        return 20;
    const QFontMetrics metrics(PrefFontOr(14, true));
    m_blanksWidth = metrics.horizontalAdvance(QStringLiteral("   "));
    return metrics.horizontalAdvance(QString(qMin(m_digits, 15), u'8')) + m_blanksWidth + 20;
}

void CCodeBar::MeasureLineHeight()
{
    const int height = QFontMetrics(m_edit ? m_edit->font() : PrefFontOr(13, true)).lineSpacing();
    m_rowHeight = height > 0 ? height : 25;
}

int CCodeBar::FirstVisibleLine() const
{
    return m_edit->FirstVisibleBlock().blockNumber();
}

QRect CCodeBar::LineRect(int line) const
{
    const QTextBlock block = m_edit->document()->findBlockByNumber(line);
    if (!block.isValid()) {
        // Past the end of the text: rows continue below the last line.
        const QTextBlock last = m_edit->document()->lastBlock();
        const QRect lastRow = LineRect(last.blockNumber());
        return QRect(0, lastRow.top() + (line - last.blockNumber()) * m_rowHeight, width(), m_rowHeight);
    }
    const QRectF geometry = m_edit->BlockRect(block);
    const int top = int(geometry.top()) + m_edit->viewport()->geometry().top();
    return QRect(0, top, width(), qMax(m_rowHeight, int(geometry.height())));
}

int CCodeBar::LineAt(int y) const
{
    const int inViewport = y - m_edit->viewport()->geometry().top();
    const QTextCursor cursor = m_edit->cursorForPosition(QPoint(0, inViewport));
    const QTextBlock block = cursor.block();
    const QRect row = LineRect(block.blockNumber());
    if (y >= row.bottom() + 1)   // below the last line
        return block.blockNumber() + 1 + (y - row.bottom() - 1) / qMax(1, m_rowHeight);
    return block.blockNumber();
}

void CCodeBar::ToggleBreakpoint(int line)
{
    if (!m_editor || line < 0)
        return;
    m_editor->ToggleBreakpointLine(line);
    update();
}

void CCodeBar::ClearBreakpoints()
{
    if (m_editor)
        m_editor->breakpoints.clear();
    update();
}

void CCodeBar::SetCurrentLine(int line)
{
    m_running = false;
    m_currentLine = line;
    update();
}

void CCodeBar::SetRunning()
{
    m_running = true;
    update();
}

void CCodeBar::DrawLineNumbers(QPainter &painter)
{
    painter.setFont(PrefFontOr(14, true));
    painter.setPen(palette().color(QPalette::WindowText));
    int last = 0;
    for (QTextBlock block = m_edit->document()->findBlockByNumber(FirstVisibleLine()); block.isValid();
         block = block.next()) {
        const QRect row = LineRect(block.blockNumber());
        if (row.top() > height())
            break;
        const QRect text(0, row.top(), width() - m_blanksWidth, row.height());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::number(block.blockNumber() + 1));
        last = block.blockNumber() + 1;
    }
    const int digits = int(QString::number(last).size());
    if (digits > m_digits && digits < 10) {
        m_digits = digits;
        m_widthChanged = true;
    }
}

void CCodeBar::DrawIcon(QPainter &painter, const QRect &row, int icon)
{
    const QRect cell(row.left(), row.top(), 20, row.height());
    const QRect box(cell.center().x() - 7, cell.center().y() - 7, 15, 15);
    // The pictures of the debugging strip (cells 4 to 6); drawn here only when
    // the strip cannot be read.
    const QPixmap picture = UiLoadStripCell(QStringLiteral("plugin-debug.svg"), 4 + (icon - kIconBreakpoint),
                                            QSize(16, 16), devicePixelRatioF());
    if (!picture.isNull()) {
        painter.drawPixmap(QRect(cell.center().x() - 7, cell.center().y() - 7, 16, 16), picture);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (icon == kIconBreakpoint || icon == kIconBreakpointCurrent) {
        painter.setPen(QPen(QColor(128, 0, 0), 1));
        painter.setBrush(QColor(200, 20, 20));
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    if (icon == kIconCurrent || icon == kIconBreakpointCurrent) {
        QPainterPath arrow;
        const QRectF a = QRectF(box).adjusted(2, 3, -2, -3);
        arrow.moveTo(a.left(), a.top() + a.height() * 0.3);
        arrow.lineTo(a.left() + a.width() * 0.55, a.top() + a.height() * 0.3);
        arrow.lineTo(a.left() + a.width() * 0.55, a.top());
        arrow.lineTo(a.right(), a.center().y());
        arrow.lineTo(a.left() + a.width() * 0.55, a.bottom());
        arrow.lineTo(a.left() + a.width() * 0.55, a.top() + a.height() * 0.7);
        arrow.lineTo(a.left(), a.top() + a.height() * 0.7);
        arrow.closeSubpath();
        painter.setPen(QPen(QColor(90, 70, 0), 1));
        painter.setBrush(QColor(255, 220, 0));
        painter.drawPath(arrow);
    }
    painter.restore();
}

void CCodeBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_editor || !m_edit)
        return;
    if (m_editor->ShowsLineNumbers())
        DrawLineNumbers(painter);
    const bool paused = m_editor->IsPaused();
    for (int line : std::as_const(m_editor->breakpoints)) {
        const QRect row = LineRect(line);
        if (row.bottom() < 0)
            continue;
        if (row.top() > height())
            break;
        int icon = kIconBreakpoint;
        if (line == m_currentLine && !m_running && paused)
            icon = kIconBreakpointCurrent;
        DrawIcon(painter, row, icon);
    }
    if (m_currentLine >= 0 && !m_editor->IsBreakpoint(m_currentLine) && paused && !m_running)
        DrawIcon(painter, LineRect(m_currentLine), kIconCurrent);
    if (m_widthChanged) {
        if (auto *pane = dynamic_cast<CPluginCodePane *>(parentWidget()))
            QMetaObject::invokeMethod(this, [pane] { pane->Relayout(); }, Qt::QueuedConnection);
    }
}

void CCodeBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ToggleBreakpoint(LineAt(int(event->position().y())));
}

// ---------------------------------------------------------------------------
// The code pane

CPluginCodePane::CPluginCodePane(CPluginEditorWnd *editor, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QkCodePane"));
    m_edit = new CCodeEdit(this);
    m_edit->setObjectName(QStringLiteral("101"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setTabChangesFocus(false);
    m_edit->setFont(PrefFontOr(13, true));
    m_edit->setTabStopDistance(QFontMetricsF(m_edit->font()).horizontalAdvance(u' ') * 4);
    m_bar = new CCodeBar(editor, m_edit, this);
    connect(m_edit->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScroll(); });
    connect(m_edit, &QPlainTextEdit::updateRequest, this, [this](const QRect &, int dy) {
        if (dy)
            m_bar->update();
    });
    connect(m_edit, &QPlainTextEdit::blockCountChanged, this, [this] { m_bar->update(); });
    connect(m_edit, &QPlainTextEdit::textChanged, this, [editor] {
        if (editor)
            editor->OnScriptEdited();
    });
}

void CPluginCodePane::Clear()
{
    const QSignalBlocker block(m_edit);
    m_edit->setPlainText(QString());
    m_edit->document()->setModified(false);
    m_edit->moveCursor(QTextCursor::Start);
    m_bar->update();
}

void CPluginCodePane::ApplyFonts()
{
    m_edit->setFont(PrefFontOr(13, true));
    m_edit->setTabStopDistance(QFontMetricsF(m_edit->font()).horizontalAdvance(u' ') * 4);
    m_bar->MeasureLineHeight();
    Relayout();
}

void CPluginCodePane::Relayout()
{
    const int barWidth = m_bar->CalcWidth();
    m_bar->setGeometry(0, 0, barWidth, height());
    m_edit->setGeometry(barWidth, 0, qMax(0, width() - barWidth), height());
    m_bar->update();
}

void CPluginCodePane::ShowLine(int line)
{
    m_bar->SetCurrentLine(line);
    const QTextBlock block = m_edit->document()->findBlockByNumber(line);
    if (block.isValid()) {
        m_edit->setTextCursor(QTextCursor(block));
        m_edit->ensureCursorVisible();
    }
    m_edit->horizontalScrollBar()->setValue(0);
    m_edit->setFocus();
}

void CPluginCodePane::OnScroll()
{
    m_bar->update();
    if (m_bar->WidthChanged())
        Relayout();
}

void CPluginCodePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

// ---------------------------------------------------------------------------
// The variables pane

QString CIdeVarList::EmptyText() const
{
    return topLevelItemCount() == 0 ? QStringLiteral("No Variables Found") : QString();
}

void CIdeVarList::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    const QString text = EmptyText();
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect().adjusted(4, 4, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     text);
}

CIdeVarPane::CIdeVarPane(CPluginEditorWnd *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("691"));
    m_label = new QLabel(QStringLiteral("Call Stack:"), this);
    m_stack = new QComboBox(this);
    m_stack->setObjectName(QStringLiteral("CallStack"));
    m_list = new CIdeVarList(this);
    m_list->setObjectName(QStringLiteral("Variables"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Object"), QStringLiteral("Scope"),
                             QStringLiteral("Value")});
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *top = new QHBoxLayout;
    top->addWidget(m_label);
    top->addWidget(m_stack, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    connect(m_stack, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this] { m_editor->ExecuteCommand(PluginEditorCmd::InspectVariable); });
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = m_list->itemAt(pos);
        if (!row)
            return;
        m_list->setCurrentItem(row);
        QMenu menu(this);
        QAction *inspect = menu.addAction(QStringLiteral("Inspect Variable..."));
        if (menu.exec(m_list->viewport()->mapToGlobal(pos)) == inspect)
            m_editor->ExecuteCommand(PluginEditorCmd::InspectVariable);
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { m_editor->UpdateCommands(); });
}

int CIdeVarPane::SelectedLevel() const
{
    return m_stack->currentIndex() >= 0 ? m_stack->currentData().toInt() : 0;
}

void CIdeVarPane::Refresh()
{
    m_list->clear();
    if (!m_editor || !m_editor->IsPaused() || m_stack->currentIndex() < 0)
        return;
    const QList<ScriptVariableRow> rows = DbgListVariables(*m_editor, SelectedLevel());
    for (const ScriptVariableRow &row : rows) {
        auto *item = new QTreeWidgetItem(m_list, {row.name, row.objectName, row.scope, row.value});
        item->setData(0, Qt::UserRole, row.index);
        item->setData(1, Qt::UserRole, row.typeCode);
    }
}

void CIdeVarPane::ClearAll()
{
    const QSignalBlocker block(m_stack);
    m_stack->clear();
    m_list->clear();
}

void CIdeVarPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Variable 3/14, Object and Scope 2/14 each (never narrower than their
    // words "upvalue", "item"), the rest for the value.
    // The list's viewport may not have its new size yet: the pane's own width
    // is the measure, and no column is narrower than its heading.
    const int width = qMax(m_list->viewport()->width(), event->size().width() - 2 * m_list->frameWidth());
    const QFontMetrics metrics = m_list->header()->fontMetrics();
    const int narrow = qMax(width / 7, metrics.horizontalAdvance(QStringLiteral("upvalue____")));
    m_list->setColumnWidth(0, qMax(width * 3 / 14, metrics.horizontalAdvance(QStringLiteral("Variable____"))));
    m_list->setColumnWidth(1, narrow);
    m_list->setColumnWidth(2, narrow);
}

// ---------------------------------------------------------------------------
// The information pane and the workspace

CPluginInfoPane::CPluginInfoPane(CPluginEditorWnd *editor, QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("QkInfoPane"));
    m_output = new QPlainTextEdit(this);
    m_output->setObjectName(QStringLiteral("1021"));
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_vars = new CIdeVarPane(editor, this);
    addWidget(m_output);
    addWidget(m_vars);
    setStretchFactor(0, 1);
    setStretchFactor(1, 1);
    ApplyFont();
}

void CPluginInfoPane::ApplyFont() { m_output->setFont(PrefFontOr(14, true)); }

CPlugInWorkSpaceWnd::CPlugInWorkSpaceWnd(QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    setObjectName(QStringLiteral("Workspace"));
}

void CPlugInWorkSpaceWnd::SetEditor(CPluginEditorWnd *editor)
{
    m_editor = editor;
    m_code = new CPluginCodePane(editor, this);
    m_info = new CPluginInfoPane(editor, this);
    addWidget(m_code);
    addWidget(m_info);
    setStretchFactor(0, 3);
    setStretchFactor(1, 1);
}

void CPlugInWorkSpaceWnd::ApplyFonts()
{
    if (m_code)
        m_code->ApplyFonts();
    if (m_info)
        m_info->ApplyFont();
}

// ---------------------------------------------------------------------------
// The editor window

CPluginEditorWnd::CPluginEditorWnd(const QString &path) : QMainWindow(nullptr), m_path(path)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PluginEditor"));
    m_lineNumbers = Prefs::pluginEditorLineNos;
    m_fileTime = kNoFileTime;
    g_editors.prepend(this);
}

CPluginEditorWnd::~CPluginEditorWnd()
{
    g_editors.removeAll(this);
    if (m_findDlg)
        delete m_findDlg;
    if (m_replaceDlg)
        delete m_replaceDlg;
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

QPlainTextEdit *CPluginEditorWnd::CodeEdit() const { return m_workspace->CodePane()->Edit(); }
QPlainTextEdit *CPluginEditorWnd::OutputEdit() const { return m_workspace->InfoPane()->Output(); }
CCodeBar *CPluginEditorWnd::CodeBar() const { return m_workspace->CodePane()->Bar(); }
CIdeVarPane *CPluginEditorWnd::VarPane() const { return m_workspace->InfoPane()->Variables(); }
bool CPluginEditorWnd::IsModified() const { return CodeEdit()->document()->isModified(); }

bool CPluginEditorWnd::CreateFrame()
{
    m_workspace = new CPlugInWorkSpaceWnd(this);
    m_workspace->SetEditor(this);
    setCentralWidget(m_workspace);
    BuildCommands();
    qApp->installEventFilter(this);

    m_lineLabel = new QLabel(this);
    m_debugLabel = new QLabel(this);
    m_encodingLabel = new QLabel(this);
    m_lineLabel->setObjectName(QStringLiteral("33400"));
    m_debugLabel->setObjectName(QStringLiteral("250"));
    m_encodingLabel->setObjectName(QStringLiteral("92"));
    statusBar()->addPermanentWidget(m_lineLabel);
    statusBar()->addPermanentWidget(m_debugLabel);
    statusBar()->addPermanentWidget(m_encodingLabel);
    connect(CodeEdit(), &QPlainTextEdit::cursorPositionChanged, this, [this] {
        m_lineLabel->setText(StatusLineText());
        UpdateCommands();
    });
    connect(CodeEdit()->document(), &QTextDocument::modificationChanged, this, [this] { UpdateTitle(); });

    LoadFile();
    EnableVarPane(false);
    CodeEdit()->moveCursor(QTextCursor::Start);
    CodeEdit()->document()->setModified(false);
    UpdateTitle();
    // The first size, within the screen's free area less room for the
    // window frame: a large desktop scale leaves fewer pixels than 900 x 680.
    QSize first(900, 680);
    if (const QScreen *screen = this->screen())
        first = first.boundedTo(screen->availableGeometry().size() - QSize(16, 48));
    resize(first);
    if (!g_lastRect.isEmpty())
        setGeometry(g_lastRect);
    // The code takes three quarters of the height, the output and the
    // variables share the rest side by side.
    const int height = qMax(400, m_workspace->height());
    m_workspace->setSizes({height * 3 / 4, height / 4});
    m_workspace->InfoPane()->setSizes({500, 500});
    UpdateCommands();
    return true;
}

QAction *CPluginEditorWnd::AddAction(QMenu *menu, int id, const QString &text, const QKeySequence &key)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QString::number(id));
    action->setData(id);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    if (menu)
        menu->addAction(action);
    addAction(action);
    m_actions.insert(id, action);
    return action;
}

void CPluginEditorWnd::BuildCommands()
{
    using namespace PluginEditorCmd;
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    AddAction(file, New, QStringLiteral("&New"));
    AddAction(file, Open, QStringLiteral("&Open..."));
    AddAction(file, Save, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddAction(file, SaveAs, QStringLiteral("Save &As..."));
    QMenu *encoding = file->addMenu(QStringLiteral("&Encoding"));
    AddAction(encoding, EncodingAnsi, QStringLiteral("&ANSI"))->setCheckable(true);
    AddAction(encoding, EncodingUtf8, QStringLiteral("&UTF-8"))->setCheckable(true);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("&Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    AddAction(edit, Undo, QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addSeparator();
    AddAction(edit, Cut, QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    AddAction(edit, Copy, QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    AddAction(edit, Paste, QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    m_actions[Cut]->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
    m_actions[Copy]->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
    m_actions[Paste]->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});
    edit->addSeparator();
    AddAction(edit, InsertHeader, QStringLiteral("Insert Script &Header"));
    AddAction(edit, InsertOutline, QStringLiteral("Insert Script &Outline"));
    AddAction(edit, InsertDataRef, QStringLiteral("Insert &Data Reference..."));
    edit->addSeparator();
    AddAction(edit, SelectAll, QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    edit->addSeparator();
    AddAction(edit, Find, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    AddAction(edit, FindNext, QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));
    AddAction(edit, Replace, QStringLiteral("R&eplace..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    AddAction(edit, GoToLine, QStringLiteral("&Go To Line..."), QKeySequence(Qt::CTRL | Qt::Key_G));
    edit->addSeparator();
    AddAction(edit, ClearOutput, QStringLiteral("&Clear Output"));

    QMenu *debug = menuBar()->addMenu(QStringLiteral("&Debug"));
    AddAction(debug, Go, QStringLiteral("&Go"), QKeySequence(Qt::Key_F5));
    AddAction(debug, Break, QStringLiteral("&Break"));
    AddAction(debug, StopDebugging, QStringLiteral("Stop &Debugging"));
    debug->addSeparator();
    AddAction(debug, StepInto, QStringLiteral("Step &Into"), QKeySequence(Qt::Key_F11));
    AddAction(debug, StepOver, QStringLiteral("Step &Over"), QKeySequence(Qt::Key_F10));
    AddAction(debug, StepOut, QStringLiteral("Step O&ut"), QKeySequence(Qt::SHIFT | Qt::Key_F11));
    debug->addSeparator();
    AddAction(debug, ToggleBreakpoint, QStringLiteral("Set/Clear B&reakpoint"), QKeySequence(Qt::Key_F9));
    AddAction(debug, ClearBreakpoints, QStringLiteral("Clear &All Breakpoints"));
    debug->addSeparator();
    AddAction(debug, InspectVariable, QStringLiteral("Inspect &Variable..."));
    AddAction(debug, DebugMode, QStringLiteral("Debug &Mode"))->setCheckable(true);
    AddAction(debug, Options, QStringLiteral("O&ptions..."));
    debug->addSeparator();
    AddAction(debug, Run, QStringLiteral("R&un"), QKeySequence(Qt::Key_F6));

    QMenu *view = menuBar()->addMenu(QStringLiteral("&View"));
    AddAction(view, LineNumbers, QStringLiteral("&Line Numbers"))->setCheckable(true);
    AddAction(view, Fonts, QStringLiteral("&Fonts..."));

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    AddAction(help, PluginHelp, QStringLiteral("&Plugin Help"));
    AddAction(help, FunctionHelp, QStringLiteral("&Current Function Help"), QKeySequence(Qt::Key_F1));
    AddAction(help, ApiHelp, QStringLiteral("Lindorel &API"));
    help->addSeparator();
    AddAction(help, LuaManual, QStringLiteral("&Lua Online Reference Manual (v5.3.5)"));
    AddAction(help, IupManual, QStringLiteral("&IUP Online Reference Manual (v3.26)"));
    AddAction(help, MoreResources, QStringLiteral("&More Resources..."));

    for (QMenu *menu : {file, edit, debug, view, help})
        connect(menu, &QMenu::aboutToShow, this, &CPluginEditorWnd::UpdateCommands);

    QToolBar *bar = addToolBar(QStringLiteral("Debug"));
    bar->setObjectName(QStringLiteral("686"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    int cell = 0;
    for (int id : {Go, StepInto, StepOver, StepOut}) {
        QAction *action = m_actions.value(id);
        action->setIcon(UiStripIcon(QStringLiteral("plugin-debug.svg"), cell++, {16, 24, 32}, devicePixelRatioF()));
        bar->addAction(action);
    }
}

QAction *CPluginEditorWnd::Action(int id) const { return m_actions.value(id); }

bool CPluginEditorWnd::ExecuteCommand(int id)
{
    UpdateCommands();
    QAction *action = Action(id);
    if (!action || !action->isEnabled())
        return false;
    OnCommand(id);
    return true;
}

void CPluginEditorWnd::UpdateCommands()
{
    using namespace PluginEditorCmd;
    if (m_actions.isEmpty())
        return;
    const bool paused = IsPaused();
    const bool idleOrPaused = !running || paused;
    QPlainTextEdit *code = CodeEdit();
    const bool outputFocus = OutputEdit()->hasFocus();
    auto enable = [this](int id, bool on) {
        if (QAction *a = m_actions.value(id))
            a->setEnabled(on);
    };
    enable(Undo, code->hasFocus() && code->document()->isUndoAvailable());
    enable(Cut, !outputFocus);
    enable(Go, idleOrPaused);
    enable(StepInto, idleOrPaused);
    enable(StepOver, idleOrPaused);
    enable(StepOut, running && paused && (!inScript || callDepth > 1));
    enable(Break, running && !paused);
    // A running script can be stopped too (the next line it reaches ends it).
    enable(StopDebugging, running);
    enable(ClearBreakpoints, !breakpoints.isEmpty());
    enable(Options, idleOrPaused);
    enable(InspectVariable, paused && VarPane()->List()->currentItem() != nullptr);
    enable(Run, !running);
    enable(InsertDataRef, !running || paused);
    m_actions[EncodingAnsi]->setChecked(m_encoding == 1);
    m_actions[EncodingUtf8]->setChecked(m_encoding == 2);
    m_actions[DebugMode]->setChecked(m_debugMode);
    m_actions[LineNumbers]->setChecked(m_lineNumbers);
    if (m_lineLabel) {
        m_lineLabel->setText(StatusLineText());
        m_debugLabel->setText(StatusDebugText());
        m_encodingLabel->setText(StatusEncodingText());
    }
}

QString CPluginEditorWnd::StatusLineText() const
{
    return QStringLiteral("Line: %1").arg(CodeEdit()->textCursor().blockNumber() + 1);
}
QString CPluginEditorWnd::StatusDebugText() const { return m_debugMode ? QStringLiteral("Debug Mode") : QString(); }
QString CPluginEditorWnd::StatusEncodingText() const
{
    return m_encoding == 2 ? QStringLiteral("UTF-8") : QStringLiteral("ANSI");
}

int CPluginEditorWnd::Ask(const QString &text, const QString &caption, int flags)
{
    const bool was = m_modalBox;
    m_modalBox = true;
    const int answer = UtCoreMessageBox(text, caption, flags, this);
    m_modalBox = was;
    return answer;
}

void CPluginEditorWnd::OnCommand(int id)
{
    using namespace PluginEditorCmd;
    QPlainTextEdit *code = CodeEdit();
    switch (id) {
    case New: OnNew(); break;
    case Open: OnOpen(); break;
    case Save: SaveFile(false, false); break;
    case SaveAs: OnSaveAs(); break;
    case EncodingAnsi:
    case EncodingUtf8:
        m_encoding = id == EncodingAnsi ? 1 : 2;
        code->document()->setModified(true);
        break;
    case Undo: code->undo(); break;
    case Cut: code->cut(); break;
    case Copy: (OutputEdit()->hasFocus() ? OutputEdit() : code)->copy(); break;
    case Paste: code->paste(); break;
    case SelectAll:
        code->selectAll();
        code->ensureCursorVisible();
        break;
    case InsertHeader: OnInsertHeader(); break;
    case InsertOutline: OnInsertOutline(); break;
    case InsertDataRef: OnInsertDataRef(); break;
    case Find: OnFind(); break;
    case FindNext: OnFindNext(); break;
    case Replace: OnReplace(); break;
    case GoToLine: OnGoToLine(); break;
    case ClearOutput: OutputEdit()->clear(); break;
    case Go:
    case StepInto:
    case StepOver: {
        if (running && !IsPaused())
            break;
        const int command = id == Go ? kDbgGo : id == StepInto ? kDbgStepInto : kDbgStepOver;
        if (running) {
            SetDebugCommand(command);
        } else {
            pendingCommand = command;
            DebugRun();
        }
        break;
    }
    case StepOut:
        if (running && IsPaused() && (!inScript || callDepth > 0))
            SetDebugCommand(kDbgStepOut);
        break;
    case Break:
        if (breakRequested)
            Ask(QLatin1String(kBreakAlready), QLatin1String(kCaption), kMbOk);
        else
            breakRequested = true;
        break;
    case StopDebugging:
        if (!running)
            break;
        if (IsPaused()) {
            SetDebugCommand(kDbgStop);
        } else {
            stoppedByUser = true;
            RequestPluginStop();
        }
        break;
    case ToggleBreakpoint: CodeBar()->ToggleBreakpoint(code->textCursor().blockNumber()); break;
    case ClearBreakpoints: CodeBar()->ClearBreakpoints(); break;
    case InspectVariable: OnInspectVariable(); break;
    case DebugMode: m_debugMode = !m_debugMode; break;
    case Options: OnOptions(); break;
    case Run: OnRun(); break;
    case LineNumbers:
        m_lineNumbers = !m_lineNumbers;
        Prefs::pluginEditorLineNos = m_lineNumbers;
        CPrefs::Save();
        m_workspace->CodePane()->Relayout();
        break;
    case Fonts: OnFonts(); break;
    case PluginHelp:
        if (g_host.showPluginHelp)
            g_host.showPluginHelp(QStringLiteral("introduction.htm"));
        break;
    case ApiHelp:
        if (g_host.showPluginHelp)
            g_host.showPluginHelp(QStringLiteral("api/api.htm"));
        break;
    case FunctionHelp: ShowFunctionHelp(); break;
    case LuaManual:
        if (g_host.openUrl)
            g_host.openUrl(QStringLiteral("https://www.lua.org/manual/5.3/"));
        break;
    case IupManual:
        if (g_host.openUrl)
            g_host.openUrl(QStringLiteral("https://www.tecgraf.puc-rio.br/iup/"));
        break;
    case MoreResources:
        if (g_host.openUrl)
            g_host.openUrl(QStringLiteral("https://lindorel.org/plugin-resources"));
        break;
    default: break;
    }
    UpdateCommands();
}

// ---- file handling ----

void CPluginEditorWnd::LoadFile()
{
    m_workspace->CodePane()->Clear();
    if (!m_path.isEmpty()) {
        QFile file(m_path);
        // A plugin is a text file; 64 MB is far beyond any script.
        if (file.open(QIODevice::ReadOnly) && file.size() < (qint64(64) << 20)) {
            QByteArray bytes = file.readAll();
            if (bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF")) {
                m_encoding = 2;
                bytes.remove(0, 3);
            } else {
                m_encoding = 1;
            }
            QPlainTextEdit *code = CodeEdit();
            {
                const QSignalBlocker block(code);
                code->setPlainText(EditTextFromBytes(bytes, m_encoding));
            }
            code->document()->setModified(false);
            code->moveCursor(QTextCursor::Start);
            code->ensureCursorVisible();
        }
    }
    RecordFileTime();
    m_workspace->CodePane()->Relayout();
    UpdateCommands();
}

bool CPluginEditorWnd::SaveFile(bool toTemp, bool askName)
{
    QString target;
    QString newName;   // the name given in the name dialog
    if (toTemp) {
        if (m_tempPath.isEmpty()) {
            QTemporaryFile file(QDir::tempPath() + QStringLiteral("/~qkXXXXXX.tmp"));
            file.setAutoRemove(false);
            if (file.open())
                m_tempPath = file.fileName();
        }
        target = m_tempPath;
        if (target.isEmpty())
            return false;
    } else if (askName || m_path.isEmpty()) {
        const QString name = m_path.isEmpty() ? QString() : QFileInfo(m_path).completeBaseName();
        CPlugInNameDlg dialog(this, name);
        m_modalBox = true;
        const int result = dialog.exec();
        m_modalBox = false;
        if (result != QDialog::Accepted)
            return false;
        if (!dialog.Path().isEmpty())
            m_path = dialog.Path();
        if (m_path.isEmpty())
            return false;
        newName = dialog.Name();
        UpdateTitle();
        target = m_path;
    } else {
        target = m_path;
    }
    bool written = false;
    try {
        QString text = CodeEdit()->toPlainText();
        text.replace(u'\n', QStringLiteral("\r\n"));
        QByteArray bytes;
        if (m_encoding == 2)
            bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        else
            bytes = UtUnicodeToAnsi(text);
        // The plugins folder is made on first use.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
        file.close();
        written = written && file.error() == QFileDevice::NoError;
    } catch (...) {
        written = false;
    }
    if (written) {
        if (!toTemp) {
            CodeEdit()->document()->setModified(false);
            UpdateTitle();
            // The Plugins window lists the file (and reads its header) once
            // it is written.
            if (CPlugInDlg *list = CPlugInDlg::Instance())
                list->PluginSaved(newName.isEmpty() ? QFileInfo(target).completeBaseName() : newName,
                                  !newName.isEmpty());
        }
        const QString packs = GetPluginHostSink().AppFolder(AppFolder::Lang);
        if (!packs.isEmpty() && target.startsWith(packs, Qt::CaseInsensitive)) {
            LangUnloadCurrent();
            if (g_host.languageFilesChanged)
                g_host.languageFilesChanged();
        }
    } else {
        Ask(UtProblemText(), QString(), kMbOk);
    }
    RecordFileTime();
    return written;
}

bool CPluginEditorWnd::SaveIfModified()
{
    if (!IsModified())
        return true;
    const int answer = Ask(QStringLiteral("Save changes?"), QLatin1String(kCaption), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes)
        return SaveFile(false, false);
    return true;
}

bool CPluginEditorWnd::IsFree()
{
    if (running) {
        AskStopOrBreak();
        return false;
    }
    if (m_modalBox) {
        UtCoreMessageBox(QLatin1String(kCloseAll), QLatin1String(kCaption), kMbOk, this);
        return false;
    }
    return true;
}

bool CPluginEditorWnd::MayReplaceFile()
{
    return IsFree() && SaveIfModified();
}

bool CPluginEditorWnd::CanClose()
{
    if (!IsFree())
        return false;
    if (!m_path.isEmpty() && !IsModified())
        return true;
    const int answer = Ask(QStringLiteral("Save changes?"), QLatin1String(kCaption), kMbYesNoCancel);
    if (answer == kIdCancel)
        return false;
    if (answer == kIdYes)
        return SaveFile(false, false);
    return true;
}

void CPluginEditorWnd::UpdateTitle()
{
    QString title = m_path.isEmpty() ? QStringLiteral("New plugin") : QFileInfo(m_path).completeBaseName();
    title += QStringLiteral(" - ") + QLatin1String(kCaption);
    m_titleModified = IsModified();
    if (m_titleModified)
        title += u'*';
    if (running)
        title += QStringLiteral(" (running)");
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CPluginEditorWnd::RecordFileTime()
{
    m_fileTime = kNoFileTime;
    if (!m_path.isEmpty()) {
        const QFileInfo info(m_path);
        if (info.exists())
            m_fileTime = info.lastModified().toMSecsSinceEpoch();
    }
}

bool CPluginEditorWnd::FileChangedOutside()
{
    if (m_path.isEmpty())
        return false;
    const qint64 before = m_fileTime;
    RecordFileTime();
    return before != m_fileTime;
}

void CPluginEditorWnd::OnScriptEdited()
{
    m_scriptChanged = true;
    if (!m_titleModified)
        UpdateTitle();
}

void CPluginEditorWnd::OnActivated()
{
    if (m_path.isEmpty() || m_suppressOutsideCheck || running || !isEnabled() || m_modalBox)
        return;
    if (!FileChangedOutside())
        return;
    const QString text = m_path + QStringLiteral("\r\n\r\nThis plugin has been modified by another application.  Do "
                                                 "you want to reload it") +
                         (IsModified() ? QStringLiteral(" and lose changes made in this editor window?") : QStringLiteral("?"));
    if (Ask(text, QLatin1String(kCaption), kMbYesNo) == kIdYes) {
        LoadFile();
        UpdateTitle();
    }
}

bool CPluginEditorWnd::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, [this] { OnActivated(); }, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

// The main window's short-cuts reach every window of the program, and a key
// claimed twice fires neither. In an editor its own keys (Save, Find, Go To
// Line, the breakpoint key, ...) are the editor's alone: the editor holds the
// key back from the short-cut map and runs its command itself, or nothing
// when the command is not available now.
bool CPluginEditorWnd::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    QAction *match = nullptr;
    for (QAction *action : std::as_const(m_actions))
        if (action->shortcuts().contains(pressed)) {
            match = action;
            break;
        }
    if (!match)
        return QMainWindow::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    UpdateCommands();
    if (match->isEnabled())
        match->trigger();
    return true;
}

void CPluginEditorWnd::changeEvent(QEvent *event) { QMainWindow::changeEvent(event); }

void CPluginEditorWnd::closeEvent(QCloseEvent *event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    if (!m_tempPath.isEmpty()) {
        QFile::remove(m_tempPath);
        m_tempPath.clear();
    }
    g_lastRect = geometry();
    event->accept();
}

void CPluginEditorWnd::OnNew()
{
    if (!MayReplaceFile())
        return;
    m_path.clear();
    OutputEdit()->clear();
    m_workspace->CodePane()->Clear();
    RecordFileTime();
    CodeEdit()->setFocus();
    UpdateTitle();
}

void CPluginEditorWnd::OnOpen()
{
    if (!MayReplaceFile())
        return;
    m_modalBox = true;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Lindorel Plugin File"), GetPluginHostSink().AppFolder(AppFolder::Plugins),
        QStringLiteral("Plugin files (*.qk_lua);;Module files (*.lua);;All script files (*.qk_lua *.lua)"));
    m_modalBox = false;
    if (path.isEmpty())
        return;
    m_path = path;
    LoadFile();
    UpdateTitle();
    EnableVarPane(false);
    OutputEdit()->clear();
    CodeEdit()->setFocus();
    CodeEdit()->document()->setModified(false);
}

void CPluginEditorWnd::OnSaveAs()
{
    const QString kept = m_path;
    if (!SaveFile(false, true)) {
        m_path = kept;
        UpdateTitle();
    }
}

void CPluginEditorWnd::OnRun()
{
    if (running || !CanClose())
        return;
    if (IsReportPlugin(m_path)) {
        OpenReportFile(m_path, 0, true);
        return;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    const QString plugins = GetPluginHostSink().AppFolder(AppFolder::Plugins);
    // The script's message boxes and dialogs belong to the editor, as in a
    // run under the debugger.
    RunPlugin(this, m_path, folder.compare(plugins, Qt::CaseInsensitive) != 0 ? folder : QString(), this);
}

void CPluginEditorWnd::OnInsertHeader()
{
    QTextCursor cursor(CodeEdit()->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(ScriptHeaderText());
    cursor.movePosition(QTextCursor::Start);
    cursor.setPosition(13);   // after "@Title: " on the second line
    CodeEdit()->setTextCursor(cursor);
    CodeEdit()->document()->setModified(true);
    CodeEdit()->setFocus();
}

void CPluginEditorWnd::OnInsertOutline()
{
    const QString folder = GetPluginHostSink().AppFolder(AppFolder::ProgramGeneral);
    QFile file(folder + QStringLiteral("/plugin_outline.qk_lua"));
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > 30000) {
        UtCoreMessageBox(UtProblemText(), QString(), kMbOk, this);
        return;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QTextCursor cursor(CodeEdit()->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(EditTextFromBytes(bytes, 2));
    CodeEdit()->document()->setModified(true);
}

void CPluginEditorWnd::OnInsertDataRef()
{
    CDataRefDlg dialog(this, 0xFFFFFFFFu, CDataRefDlg::kModePick, nullptr, 0);
    m_modalBox = true;
    const int result = dialog.exec();
    m_modalBox = false;
    if (result != QDialog::Accepted || dialog.referenceText.isEmpty())
        return;
    CodeEdit()->insertPlainText(dialog.referenceText);
    CodeEdit()->document()->setModified(true);
}

void CPluginEditorWnd::OnFonts()
{
    class Sink : public CQkFontPageSink
    {
    public:
        bool OnFontsApplied(CQkFontPage *) override
        {
            for (CPluginEditorWnd *editor : PluginEditors())
                editor->Workspace()->ApplyFonts();
            return true;
        }
    } sink;
    CQkFontDlg dialog(QStringLiteral("Plugin Editor/Debugger Fonts"), this);
    dialog.Page()->SetFontSlots({13, 14});
    dialog.Page()->SetSink(&sink);
    m_modalBox = true;
    dialog.exec();
    m_modalBox = false;
}

void CPluginEditorWnd::AppendOutput(const QString &text)
{
    if (text.isEmpty())
        return;
    QPlainTextEdit *output = OutputEdit();
    QTextCursor cursor(output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    output->setTextCursor(cursor);
    output->ensureCursorVisible();
}

// ---- the debugger ----

void CPluginEditorWnd::ReadCapturedOutput()
{
    const QString &path = ScriptCaptureFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (m_capturePos > 0 && !file.seek(m_capturePos))
        return;
    const QByteArray bytes = file.readAll();
    m_capturePos += bytes.size();
    if (bytes.isEmpty())
        return;
    AppendOutput(EditTextFromBytes(bytes, m_encoding));
}

void CPluginEditorWnd::WriteOutput(const QString &text)
{
    // What the script printed so far comes first.
    ReadCapturedOutput();
    AppendOutput(text);
}

void CPluginEditorWnd::EnableVarPane(bool on) { VarPane()->setEnabled(on); }
void CPluginEditorWnd::EnableCallStack(bool on) { VarPane()->CallStack()->setEnabled(on); }

void CPluginEditorWnd::RefreshStackAndVariables()
{
    EnableCallStack(true);
    QList<int> levels;
    const QStringList entries = DbgFillCallStack(*this, &levels);
    QComboBox *stack = VarPane()->CallStack();
    {
        const QSignalBlocker block(stack);
        stack->clear();
        for (int i = 0; i < entries.size(); ++i)
            stack->addItem(entries.at(i), levels.at(i));
        if (!entries.isEmpty())
            stack->setCurrentIndex(0);
    }
    VarPane()->Refresh();
}

void CPluginEditorWnd::SetDebugCommand(int command)
{
    pendingCommand = command;
    if (m_waitLoop)
        m_waitLoop->quit();
}

bool CPluginEditorWnd::WaitForDebugCommand()
{
    if (pendingCommand != kDbgNone)
        return true;
    QEventLoop loop;
    m_waitLoop = &loop;
    loop.exec();
    m_waitLoop = nullptr;
    return pendingCommand != kDbgNone;
}

void CPluginEditorWnd::OnBreak(int line)
{
    m_scriptChanged = false;
    if (isMinimized())
        showNormal();
    activateWindow();
    try {
        ReadCapturedOutput();
        RefreshStackAndVariables();
        pendingCommand = kDbgNone;
        if (line >= 0)
            m_workspace->CodePane()->ShowLine(line);
        CodeBar()->update();
        UpdateTitle();
        UpdateCommands();
        if (!WaitForDebugCommand()) {
            // The program is quitting: the script is stopped.
            pendingCommand = kDbgStop;
        }
        EnableCallStack(false);
    } catch (...) {
    }
    if (pendingCommand >= kDbgGo && pendingCommand <= kDbgStepOut && m_scriptChanged) {
        if (Ask(QStringLiteral("Script has changed.  Do you want to stop debugging?"), QLatin1String(kCaption),
                kMbYesNo) == kIdYes)
            pendingCommand = kDbgStop;
    }
    VarPane()->List()->clear();
    CodeBar()->SetRunning();
    m_pollClock.restart();
    UpdateCommands();
}

bool CPluginEditorWnd::Poll()
{
    // Serving events on every line would slow a script down a hundredfold:
    // they are served at most every 30 ms.
    if (m_pollClock.isValid() && m_pollClock.elapsed() < 30)
        return breakRequested;
    m_pollClock.restart();
    if (!pausedState && !CodeBar()->IsRunning())
        CodeBar()->SetRunning();
    UpdateCommands();
    if (!breakRequested)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return breakRequested;
}

void CPluginEditorWnd::AskStopOrBreak()
{
    if (IsPaused()) {
        if (Ask(QStringLiteral("Do you wish to stop debugging?"), QLatin1String(kCaption), kMbYesNo) == kIdYes &&
            running)
            SetDebugCommand(kDbgStop);
        return;
    }
    if (Ask(QStringLiteral("Do you wish to break?"), QLatin1String(kCaption), kMbYesNo) != kIdYes)
        return;
    if (breakRequested)
        Ask(QLatin1String(kBreakAlready), QLatin1String(kCaption), kMbOk);
    else
        breakRequested = true;
}

void CPluginEditorWnd::DebugRun()
{
    if (g_host.projectWithoutFile && g_host.projectWithoutFile()) {
        UtCoreMessageBox(QStringLiteral("Can't run plugin - no current project or file"), QString(), kMbOk, this);
        pendingCommand = kDbgNone;
        return;
    }
    const int command = pendingCommand;
    ResetDebugState(false);
    pendingCommand = command;
    SaveFile(true, false);
    OutputEdit()->clear();
    if (m_tempPath.isEmpty())
        return;
    m_capturePos = 0;
    if (EnsureScriptCaptureFile())
        QFile::resize(ScriptCaptureFile(), 0);

    bool ok = false;
    bool cancelled = false;
    bool accentLoss = false;
    QString error;
    int undoSteps = 0;
    std::unique_ptr<CQkResultSet> resultSet;
    try {
        running = true;
        UpdateTitle();
        EnableVarPane(true);
        EnableCallStack(false);
        CodeBar()->SetRunning();
        m_pollClock.invalidate();
        UpdateCommands();

        auto plugin = std::make_unique<CQkPlugin>();
        plugin->ownerWindow = this;
        plugin->debug = m_debugMode;
        const QString plugins = GetPluginHostSink().AppFolder(AppFolder::Plugins);
        if (!m_path.isEmpty()) {
            const QString folder = QFileInfo(m_path).absolutePath();
            if (!folder.isEmpty() && folder.compare(plugins, Qt::CaseInsensitive) != 0)
                plugin->extraModuleFolder = folder;
        }
        if (plugin->InitLuaState()) {
            RedirectScriptOutput(plugin->state);
            plugin->scriptPath = m_path;
            ok = ExecutePluginScript(plugin.get(), this, m_tempPath, error, undoSteps,
                                     static_cast<CQkLuaDebug *>(this));
            resultSet.reset(plugin->TakeResultSet());
            accentLoss = plugin->accentLoss;
            cancelled = stoppedByUser || plugin->userCancelled;
        }
        plugin.reset();
    } catch (...) {
        ok = false;
    }
    ResetDebugState(false);
    EnableVarPane(false);
    CodeBar()->SetCurrentLine(-1);
    VarPane()->ClearAll();
    UpdateTitle();
    UpdateCommands();

    int line = 0;
    error = TidyScriptError(error, m_tempPath, &line);
    ReadCapturedOutput();
    const QString accent = accentLoss ? QLatin1String(kAccentWarning) + u'\n' : QString();
    if (ok) {
        AppendOutput(QStringLiteral("Plugin has completed\n") + accent);
        if (resultSet)
            GetPluginHostSink().OpenResultSet(resultSet.release());
        activateWindow();
        return;
    }
    resultSet.reset();
    QString text;
    if (cancelled)
        text = QStringLiteral("Plugin failed to complete (cancelled)\n");
    else {
        text = QStringLiteral("An error has occurred - plugin failed to complete\n");
        if (!error.isEmpty())
            text += error + u'\n';
    }
    if (undoSteps <= 0)
        text += QStringLiteral("No changes have been made to data records.\n");
    text += accent;
    AppendOutput(text);
    if (line > 0)
        UtSelectEditLine(CodeEdit(), line);
    if (undoSteps > 0) {
        QString question = error;
        while (question.endsWith(u' '))
            question.chop(1);
        static const QString punctuation = QStringLiteral("\n\r!,.:;>?");
        if (question.isEmpty() || !punctuation.contains(question.back()))
            question += u'.';
        question += QStringLiteral("\r\nDo you wish to rollback (i.e. undo) all changes to data records made by this plugin?");
        if (Ask(question, QStringLiteral("Plugin Error"), kMbYesNo | kMbIconError) == kIdYes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            for (int i = 0; i < undoSteps; ++i) {
                if (!CUndoLog::GetUndoText())
                    break;
                CUndoLog::Undo();
            }
            QApplication::restoreOverrideCursor();
        }
    }
    activateWindow();
}

// ---- the variables ----

void CPluginEditorWnd::OnInspectVariable()
{
    QTreeWidgetItem *row = VarPane()->List()->currentItem();
    if (!row || !IsPaused())
        return;
    const QString name = row->text(0);
    const QString scope = row->text(2);
    QString text = row->text(3);
    if (row->data(1, Qt::UserRole).toInt() == 5)   // a plain table
        text = DbgDumpVariable(*this, row->data(0, Qt::UserRole).toInt(), scope, VarPane()->SelectedLevel());
    CPluginVarDlg dialog(this, name, scope, text);
    m_modalBox = true;
    dialog.exec();
    m_modalBox = false;
}

void CPluginEditorWnd::OnOptions()
{
    CPluginOptsDlg dialog(this, localMask, globalMask, hideVersion);
    m_modalBox = true;
    const int result = dialog.exec();
    m_modalBox = false;
    if (result != QDialog::Accepted)
        return;
    localMask = dialog.LocalMask();
    globalMask = dialog.GlobalMask();
    hideVersion = dialog.HideVersion();
    if (running)
        VarPane()->Refresh();
}
