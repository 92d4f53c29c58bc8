// The plugin editor's dialogs and its search, replace and help lookup.

#include "plugins/ui/plugineditordlgs.h"

#include "plugins/ui/plugineditorwnd.h"

#include "plugins/api/scriptapi.h"

#include "core/startup.h"
#include "ui/edittext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char kFindCaption[] = "Lindorel";

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Whole word: the characters on both sides of [start, end) are no word characters.
bool IsWholeWord(const QString &text, int start, int end)
{
    if (start > 0 && IsWordChar(text.at(start - 1)))
        return false;
    if (end < text.size() && IsWordChar(text.at(end)))
        return false;
    return true;
}

QPushButton *Button(const QString &text, int id, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

void PlaceAtOffset(QDialog *dialog, CPluginEditorWnd *editor, const QPoint &offset)
{
    if (!editor)
        return;
    const QRect client(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const QSize size = dialog->sizeHint();
    // Until the user moves one, the dialogs sit at the top right of the
    // code, clear of the menus and the gutter.
    QPoint at = offset.isNull() ? QPoint(client.right() - size.width() - 40, client.top() + 90)
                                : client.topLeft() + offset;
    at.setX(qBound(client.left(), at.x(), qMax(client.left(), client.right() - size.width())));
    at.setY(qBound(client.top(), at.y(), qMax(client.top(), client.bottom() - size.height())));
    dialog->move(at);
}

QPoint OffsetOf(const QDialog *dialog, const CPluginEditorWnd *editor)
{
    return dialog->pos() - editor->mapToGlobal(QPoint(0, 0));
}

struct HelpTable
{
    QChar letter;
    const char *kind;   // null: the global functions
    const char *folder;
    const char *rowText;
};
const HelpTable kHelpTables[] = {
    {u'F', nullptr, "Functions/", "QK Function"},
    {u'P', kScriptItemKind, "Objects/Item_Pointer/", "Item Pointer Member Function"},
    {u'D', kScriptDateKind, "Objects/date/", "Date  Member Function"},
    {u'A', kScriptDatePointKind, "Objects/datept/", "Datepoint  Member Function"},
    {u'G', kScriptAgeKind, "Objects/age/", "Age Member Function"},
    {u'T', kScriptRichTextKind, "Objects/rich_text/", "Rich Text Member Function"},
    {u'S', kScriptSectionKind, "Objects/section/", "Section Member Function"},
};

const ScriptFunctionEntry *FindApiTableEntry(const ScriptFunctionEntry *table, const QString &name)
{
    for (; table && table->name; ++table)
        if (name.compare(QLatin1String(table->name), Qt::CaseInsensitive) == 0)
            return table;
    return nullptr;
}

} // namespace

PluginSearchSettings &PluginSearch()
{
    static PluginSearchSettings settings;
    return settings;
}

void CloseAllPluginFindDialogs()
{
    for (CPluginEditorWnd *editor : PluginEditors())
        editor->ForgetFindDialogs();
}

CPluginFindDlg *CPluginEditorWnd::FindDialog() const { return m_findDlg; }
CPluginReplaceDlg *CPluginEditorWnd::ReplaceDialog() const { return m_replaceDlg; }

void CPluginEditorWnd::ForgetFindDialogs()
{
    if (m_findDlg)
        m_findDlg->deleteLater();
    if (m_replaceDlg)
        m_replaceDlg->deleteLater();
    if (m_findDlg)
        m_findDlg->hide();
    if (m_replaceDlg)
        m_replaceDlg->hide();
    m_findDlg = nullptr;
    m_replaceDlg = nullptr;
}

// ---------------------------------------------------------------------------
// Searching the code

bool CPluginEditorWnd::FindText(const QString &what, bool wholeWord, bool matchCase, bool down, bool acceptCurrent,
                                bool fromEdge)
{
    PluginSearch().lastSearchText = what;
    QPlainTextEdit *edit = CodeEdit();
    QString text = edit->toPlainText();
    if (text.isEmpty() || what.isEmpty())
        return false;
    QString needle = what;
    if (!matchCase) {
        // Character by character, so that a match's place in the folded text
        // is its place in the code ("ß" stays one character, not "SS").
        for (QChar &c : text)
            c = c.toCaseFolded();
        for (QChar &c : needle)
            c = c.toCaseFolded();
    }
    const QTextCursor cursor = edit->textCursor();
    int s = cursor.selectionStart();
    int e = cursor.selectionEnd();
    int h = -1;
    if (down) {
        if (fromEdge) {
            s = e = 0;
            acceptCurrent = true;
        }
        int from = s;
        for (;;) {
            h = int(text.indexOf(needle, from));
            if (h < 0)
                return false;
            const int g = h + int(needle.size());
            if ((h == s && g == e && !acceptCurrent) || (wholeWord && !IsWholeWord(text, h, g))) {
                from = h + 1;
                continue;
            }
            break;
        }
    } else {
        if (fromEdge)
            s = e = int(text.size());
        int end = e;
        for (;;) {
            // The last occurrence ending at or before end.
            const int start = end - int(needle.size());
            h = start < 0 ? -1 : int(text.lastIndexOf(needle, start));
            if (h < 0)
                return false;
            const int g = h + int(needle.size());
            if ((h == s && g == e) || (wholeWord && !IsWholeWord(text, h, g))) {
                end = g - 1;
                continue;
            }
            break;
        }
    }
    QTextCursor select(edit->document());
    select.setPosition(h);
    select.setPosition(h + int(needle.size()), QTextCursor::KeepAnchor);
    edit->setTextCursor(select);
    edit->ensureCursorVisible();
    return true;
}

int CPluginEditorWnd::ReplaceOnce(const QString &what, const QString &with, bool wholeWord, bool matchCase)
{
    if (what.isEmpty())
        return -1;
    QPlainTextEdit *edit = CodeEdit();
    const int s = edit->textCursor().selectionStart();
    const int e = edit->textCursor().selectionEnd();
    if (!FindText(what, wholeWord, matchCase, true, true, false))
        return -1;
    QTextCursor cursor = edit->textCursor();
    if (cursor.selectionStart() != s || cursor.selectionEnd() != e)
        return 0;
    cursor.insertText(with);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    return 1;
}

int CPluginEditorWnd::ReplaceAll(const QString &what, const QString &with, bool wholeWord, bool matchCase)
{
    QPlainTextEdit *edit = CodeEdit();
    const QTextCursor noted = edit->textCursor();
    edit->moveCursor(QTextCursor::Start);
    int count = 0;
    for (;;) {
        const int result = ReplaceOnce(what, with, wholeWord, matchCase);
        if (result < 0)
            break;
        if (result == 1)
            ++count;
    }
    if (count == 0)
        edit->setTextCursor(noted);
    return count;
}

bool CPluginEditorWnd::GotoLineNumber(int line)
{
    if (line < 1 || line > CodeEdit()->document()->blockCount())
        return false;
    UtSetEditCaretLine(CodeEdit(), line);
    CodeEdit()->setFocus();
    return true;
}

void CPluginEditorWnd::OnFind()
{
    if (m_findDlg) {
        m_findDlg->show();
        m_findDlg->activateWindow();
        return;
    }
    CloseAllPluginFindDialogs();
    const QString selected = UtGetEditSelectedText(CodeEdit());
    m_findDlg = new CPluginFindDlg(this, selected.isEmpty() ? PluginSearch().lastSearchText : selected);
    PlaceAtOffset(m_findDlg, this, PluginSearch().findOffset);
    m_findDlg->show();
}

void CPluginEditorWnd::OnFindNext()
{
    const PluginSearchSettings &search = PluginSearch();
    if (search.lastSearchText.isEmpty()) {
        OnFind();
        return;
    }
    const QString what = search.lastSearchText;
    if (!FindText(what, search.findWholeWord, search.findMatchCase, search.findDown, false, false))
        UtCoreMessageBox(QStringLiteral("Cannot find \"%1\"").arg(what), QLatin1String(kFindCaption),
                         kMbOk | kMbIconWarning, this);
}

void CPluginEditorWnd::OnReplace()
{
    if (m_replaceDlg) {
        m_replaceDlg->show();
        m_replaceDlg->activateWindow();
        return;
    }
    CloseAllPluginFindDialogs();
    const QString selected = UtGetEditSelectedText(CodeEdit());
    m_replaceDlg = new CPluginReplaceDlg(this, selected.isEmpty() ? PluginSearch().lastSearchText : selected);
    PlaceAtOffset(m_replaceDlg, this, PluginSearch().replaceOffset);
    m_replaceDlg->show();
}

void CPluginEditorWnd::OnGoToLine()
{
    CGotoLineDlg dialog(this, CodeEdit()->document()->blockCount(), CodeEdit()->textCursor().blockNumber() + 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    GotoLineNumber(dialog.Line());
}

// ---------------------------------------------------------------------------
// Find

CPluginFindDlg::CPluginFindDlg(CPluginEditorWnd *editor, const QString &text) : QDialog(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("692"));
    setWindowTitle(QStringLiteral("Find"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const PluginSearchSettings &search = PluginSearch();
    m_what = new QLineEdit(text, this);
    m_what->setObjectName(QStringLiteral("2560"));
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("2561"));
    m_wholeWord->setChecked(search.findWholeWord);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("1358"));
    m_matchCase->setChecked(search.findMatchCase);
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = new QRadioButton(QStringLiteral("&Up"), direction);
    m_up->setObjectName(QStringLiteral("1363"));
    m_down = new QRadioButton(QStringLiteral("&Down"), direction);
    m_down->setObjectName(QStringLiteral("1364"));
    (search.findDown ? m_down : m_up)->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);
    m_findNext = Button(QStringLiteral("&Find Next"), 1514, this);
    m_findNext->setDefault(true);
    QPushButton *cancel = Button(QStringLiteral("Cancel"), 2, this);

    auto *grid = new QGridLayout(this);
    auto *whatLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    whatLabel->setBuddy(m_what);
    grid->addWidget(whatLabel, 0, 0);
    grid->addWidget(m_what, 0, 1, 1, 2);
    grid->addWidget(m_findNext, 0, 3);
    grid->addWidget(m_wholeWord, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2, 2, 1);
    grid->addWidget(cancel, 1, 3);
    grid->addWidget(m_matchCase, 2, 0, 1, 2);

    auto update = [this] { m_findNext->setEnabled(!m_what->text().isEmpty()); };
    connect(m_what, &QLineEdit::textChanged, this, update);
    update();
    connect(m_findNext, &QPushButton::clicked, this, &CPluginFindDlg::OnFindNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    m_creating = false;
}

void CPluginFindDlg::OnFindNext()
{
    PluginSearchSettings &search = PluginSearch();
    search.findWholeWord = m_wholeWord->isChecked();
    search.findMatchCase = m_matchCase->isChecked();
    search.findDown = !m_up->isChecked();
    const QString what = m_what->text();
    if (!m_editor || what.isEmpty())
        return;
    if (m_editor->FindText(what, search.findWholeWord, search.findMatchCase, search.findDown, false, false))
        return;
    const QString ask = QStringLiteral("Cannot find \"%1\".  Continue search from the %2?")
                            .arg(what, search.findDown ? QStringLiteral("top") : QStringLiteral("bottom"));
    if (UtCoreMessageBox(ask, QLatin1String(kFindCaption), kMbOkCancel, this) != kIdOk || !m_editor)
        return;
    if (!m_editor->FindText(what, search.findWholeWord, search.findMatchCase, search.findDown, true, true))
        UtCoreMessageBox(QStringLiteral("Cannot find \"%1\".").arg(what), QLatin1String(kFindCaption),
                         kMbOk | kMbIconWarning, this);
}

void CPluginFindDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (!m_creating && m_editor && isVisible() && !isMaximized())
        PluginSearch().findOffset = OffsetOf(this, m_editor);
}

// ---------------------------------------------------------------------------
// Replace

CPluginReplaceDlg::CPluginReplaceDlg(CPluginEditorWnd *editor, const QString &text)
    : QDialog(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("693"));
    setWindowTitle(QStringLiteral("Replace"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    const PluginSearchSettings &search = PluginSearch();
    m_what = new QLineEdit(text, this);
    m_what->setObjectName(QStringLiteral("2560"));
    m_with = new QLineEdit(this);
    m_with->setObjectName(QStringLiteral("2562"));
    // The two texts as wide as Find's one (about 30 characters).
    for (QLineEdit *edit : {m_what, m_with})
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 30);
    m_wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("2561"));
    m_wholeWord->setChecked(search.replaceWholeWord);
    m_matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_matchCase->setObjectName(QStringLiteral("1358"));
    m_matchCase->setChecked(search.replaceMatchCase);
    m_findNext = Button(QStringLiteral("&Find Next"), 1514, this);
    m_findNext->setDefault(true);
    m_replace = Button(QStringLiteral("&Replace"), 1515, this);
    m_replaceAll = Button(QStringLiteral("Replace &All"), 1516, this);
    QPushButton *cancel = Button(QStringLiteral("Cancel"), 2, this);

    auto *grid = new QGridLayout(this);
    auto *whatLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    whatLabel->setBuddy(m_what);
    auto *withLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    withLabel->setBuddy(m_with);
    grid->addWidget(whatLabel, 0, 0);
    grid->addWidget(m_what, 0, 1);
    grid->addWidget(m_findNext, 0, 2);
    grid->addWidget(withLabel, 1, 0);
    grid->addWidget(m_with, 1, 1);
    grid->addWidget(m_replace, 1, 2);
    grid->addWidget(m_wholeWord, 2, 0, 1, 2);
    grid->addWidget(m_replaceAll, 2, 2);
    grid->addWidget(m_matchCase, 3, 0, 1, 2);
    grid->addWidget(cancel, 3, 2);

    auto update = [this] {
        const bool on = !m_what->text().isEmpty();
        m_findNext->setEnabled(on);
        m_replace->setEnabled(on);
        m_replaceAll->setEnabled(on);
    };
    connect(m_what, &QLineEdit::textChanged, this, update);
    update();
    connect(m_findNext, &QPushButton::clicked, this, &CPluginReplaceDlg::OnFindNext);
    connect(m_replace, &QPushButton::clicked, this, &CPluginReplaceDlg::OnReplace);
    connect(m_replaceAll, &QPushButton::clicked, this, &CPluginReplaceDlg::OnReplaceAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    m_creating = false;
}

bool CPluginReplaceDlg::Store()
{
    PluginSearchSettings &search = PluginSearch();
    search.replaceWholeWord = m_wholeWord->isChecked();
    search.replaceMatchCase = m_matchCase->isChecked();
    return m_editor && !m_what->text().isEmpty();
}

void CPluginReplaceDlg::OnFindNext()
{
    if (!Store())
        return;
    const QString what = m_what->text();
    if (!m_editor->FindText(what, m_wholeWord->isChecked(), m_matchCase->isChecked(), true, false, false))
        UtCoreMessageBox(QStringLiteral("Cannot find \"%1\"").arg(what), QLatin1String(kFindCaption),
                         kMbOk | kMbIconInformation, this);
}

void CPluginReplaceDlg::OnReplace()
{
    if (!Store())
        return;
    const QString what = m_what->text();
    const int result = m_editor->ReplaceOnce(what, m_with->text(), m_wholeWord->isChecked(), m_matchCase->isChecked());
    if (result < 0)
        UtCoreMessageBox(QStringLiteral("Cannot find \"%1\"").arg(what), QLatin1String(kFindCaption),
                         kMbOk | kMbIconInformation, this);
    else if (result == 1)
        OnFindNext();
}

void CPluginReplaceDlg::OnReplaceAll()
{
    if (!Store())
        return;
    const int count =
        m_editor->ReplaceAll(m_what->text(), m_with->text(), m_wholeWord->isChecked(), m_matchCase->isChecked());
    UtCoreMessageBox(ReplaceAllReport(count), QLatin1String(kFindCaption), kMbOk | kMbIconInformation, this);
}

void CPluginReplaceDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    if (!m_creating && m_editor && isVisible() && !isMaximized())
        PluginSearch().replaceOffset = OffsetOf(this, m_editor);
}

// ---------------------------------------------------------------------------
// Go To Line

CGotoLineDlg::CGotoLineDlg(QWidget *parent, int lineCount, int line)
    : QDialog(parent), m_lineCount(lineCount), m_line(line)
{
    setObjectName(QStringLiteral("746"));
    setWindowTitle(QStringLiteral("Go To Line"));
    auto *label = new QLabel(QStringLiteral("Line Number (1-%1):").arg(lineCount), this);
    label->setObjectName(QStringLiteral("2694"));
    m_edit = new QLineEdit(QString::number(line), this);
    m_edit->setObjectName(QStringLiteral("2558"));
    m_edit->setValidator(new QIntValidator(0, 999999999, m_edit));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    m_edit->selectAll();
}

void CGotoLineDlg::accept()
{
    bool ok = false;
    const int line = m_edit->text().toInt(&ok);
    if (!ok || line <= 0 || line > m_lineCount) {
        UtCoreMessageBox(QStringLiteral("Invalid or missing line number"), QString(), kMbOk, this);
        return;
    }
    m_line = line;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Inspect Variable

CPluginVarDlg::CPluginVarDlg(QWidget *parent, const QString &name, const QString &scope, const QString &value)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("747"));
    setWindowTitle(QStringLiteral("Inspect Variable"));
    m_label = new QLabel(name + QStringLiteral(" (") + scope + QStringLiteral("):"), this);
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    QString text = value;
    if (text.size() > 1 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit, 1);
    layout->addWidget(buttons);
    resize(460, 320);
    setMinimumSize(460 * 2 / 3, 320);
}

QString CPluginVarDlg::Text() const { return m_edit->toPlainText(); }
QString CPluginVarDlg::Label() const { return m_label->text(); }

// ---------------------------------------------------------------------------
// Debugger options

CPluginOptsDlg::CPluginOptsDlg(QWidget *parent, int localMask, int globalMask, bool hideVersion) : QDialog(parent)
{
    setObjectName(QStringLiteral("694"));
    setWindowTitle(QStringLiteral("Debugger Options"));
    // Bit order: Nil 0, Boolean 1, Light Userdata 2, Number 3, String 4, Table 5, Function 6, Userdata 7, Thread 8.
    static const char *const names[] = {"Nil",   "Boolean",  "Light Userdata", "Number", "String",
                                        "Table", "Function", "Userdata",       "Thread"};
    auto *groups = new QHBoxLayout;
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(g == 0 ? QStringLiteral("Display Local Types") : QStringLiteral("Display Global Types"),
                                  this);
        auto *column = new QVBoxLayout(box);
        for (int bit = 0; bit < 9; ++bit) {
            auto *check = new QCheckBox(QLatin1String(names[bit]), box);
            column->addWidget(check);
            (g == 0 ? m_local : m_global).append(check);
        }
        groups->addWidget(box);
    }
    m_hideVersion = new QCheckBox(QStringLiteral("Hide _VERSION (global)"), this);
    m_hideVersion->setObjectName(QStringLiteral("2567"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *defaults = buttons->addButton(QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole);
    connect(defaults, &QPushButton::clicked, this, &CPluginOptsDlg::RestoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_hideVersion);
    layout->addWidget(buttons);
    SetBoxes(localMask, globalMask, hideVersion);
}

void CPluginOptsDlg::SetBoxes(int localMask, int globalMask, bool hideVersion)
{
    for (int bit = 0; bit < 9; ++bit) {
        m_local[bit]->setChecked(localMask & (1 << bit));
        m_global[bit]->setChecked(globalMask & (1 << bit));
    }
    m_hideVersion->setChecked(hideVersion);
}

void CPluginOptsDlg::RestoreDefaults() { SetBoxes(kDbgDefaultLocalMask, kDbgDefaultGlobalMask, true); }

int CPluginOptsDlg::LocalMask() const
{
    int mask = 0;
    for (int bit = 0; bit < 9; ++bit)
        if (m_local[bit]->isChecked())
            mask |= 1 << bit;
    return mask;
}

int CPluginOptsDlg::GlobalMask() const
{
    int mask = 0;
    for (int bit = 0; bit < 9; ++bit)
        if (m_global[bit]->isChecked())
            mask |= 1 << bit;
    return mask;
}

bool CPluginOptsDlg::HideVersion() const { return m_hideVersion->isChecked(); }

// ---------------------------------------------------------------------------
// Help

QString LookUpApiHelp(QString &name)
{
    QString letters;
    bool spelled = false;
    for (const HelpTable &table : kHelpTables) {
        const ScriptFunctionEntry *entries = table.kind ? ScriptMethodTable(table.kind) : ScriptFunctionTable();
        if (const ScriptFunctionEntry *entry = FindApiTableEntry(entries, name)) {
            letters += table.letter;
            if (!spelled) {
                name = QLatin1String(entry->name);
                spelled = true;
            }
        }
    }
    return letters;
}

QString ApiHelpTopic(const QString &name, QChar letter)
{
    QString folder;
    for (const HelpTable &table : kHelpTables)
        if (table.letter == letter)
            folder = QLatin1String(table.folder);
    return QStringLiteral("api/") + folder + name + QStringLiteral(".htm");
}

QString ApiHelpCategoryText(QChar letter)
{
    for (const HelpTable &table : kHelpTables)
        if (table.letter == letter)
            return QLatin1String(table.rowText);
    return QString();
}

void CPluginEditorWnd::ShowApiHelpPage(const QString &name, QChar letter)
{
    if (PluginEditorHost().showPluginHelp)
        PluginEditorHost().showPluginHelp(ApiHelpTopic(name, letter));
}

void CPluginEditorWnd::ShowFunctionHelp()
{
    QString word = UtGetEditWordAtCaret(CodeEdit()).trimmed();
    const QString letters = word.isEmpty() ? QString() : LookUpApiHelp(word);
    if (letters.isEmpty()) {
        if (PluginEditorHost().showPluginHelp)
            PluginEditorHost().showPluginHelp(QStringLiteral("introduction.htm"));
        return;
    }
    if (letters.size() == 1) {
        ShowApiHelpPage(word, letters.at(0));
        return;
    }
    CChooseHelpPageDlg dialog(this, word, letters);
    if (dialog.exec() == QDialog::Accepted && !dialog.Chosen().isNull())
        ShowApiHelpPage(word, dialog.Chosen());
}

CChooseHelpPageDlg::CChooseHelpPageDlg(QWidget *parent, const QString &name, const QString &letters)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("688"));
    setWindowTitle(QStringLiteral("Choose Help Page"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1021"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Function/Method"), QStringLiteral("Category")});
    for (QChar letter : letters) {
        auto *row = new QTreeWidgetItem(m_list, {name, ApiHelpCategoryText(letter)});
        row->setData(0, Qt::UserRole, QString(letter));
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setEnabled(false);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(m_list->currentItem() != nullptr); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(420, 220);
    m_list->setColumnWidth(0, 200);
    m_list->setFocus();
}

QChar CChooseHelpPageDlg::Chosen() const
{
    const QTreeWidgetItem *row = m_list->currentItem();
    const QString letter = row ? row->data(0, Qt::UserRole).toString() : QString();
    return letter.isEmpty() ? QChar() : letter.at(0);
}
