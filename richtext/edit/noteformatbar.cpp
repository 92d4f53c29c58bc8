// The Note Window's font and size boxes, format bar, colour pop-ups and
// Options menu.

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/noteautotext.h"

#include "richtext/edit/qkricheditfinddlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/edit/richselcolourdlg.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "ui/uiimages.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

struct BarButton
{
    int command;      // 0: separator
    int cell;         // picture in note-format.svg
    const char *tip;
};

// The bar's positions, left to right.
const BarButton kBarButtons[] = {
    {CQkRichEditDlg::kBarCut, 0, "Cut (Ctrl+X)"},
    {CQkRichEditDlg::kBarCopy, 1, "Copy (Ctrl+C)"},
    {CQkRichEditDlg::kBarPaste, 2, "Paste (Ctrl+V)"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarUndo, 3, "Undo  (Ctrl+Z)"},
    {CQkRichEditDlg::kBarRedo, 4, "Redo (Ctrl+Y)"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarBold, 5, "Bold (Ctrl+B)"},
    {CQkRichEditDlg::kBarItalic, 6, "Italics (Ctrl+I)"},
    {CQkRichEditDlg::kBarUnderline, 7, "Underline (Ctrl+U)"},
    {CQkRichEditDlg::kBarStrike, 8, "Strikeout"},
    {CQkRichEditDlg::kBarTextColour, 9, "Text Colour"},
    {CQkRichEditDlg::kBarHighlight, 10, "Highlight Colour"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarBullets, 11, "Bullets"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarAlignLeft, 12, "Align Left"},
    {CQkRichEditDlg::kBarCentre, 13, "Centre Text"},
    {CQkRichEditDlg::kBarAlignRight, 14, "Align Right"},
    {CQkRichEditDlg::kBarJustify, 15, "Justify"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarIndentLess, 16, "Decrease Indent"},
    {CQkRichEditDlg::kBarIndentMore, 17, "Increase Indent"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarAddTable, 18, "Add Table"},
    {CQkRichEditDlg::kBarAddLink, 19, "Add Link"},
    {CQkRichEditDlg::kBarAddCitation, 20, "Add Source Citation"},
    {CQkRichEditDlg::kBarAddHashtag, 21, "Add Hashtag"},
    {0, 0, nullptr},
    {CQkRichEditDlg::kBarOptions, 22, "Menu"},
};

const char *const kStrip = "note-format.svg";

int BarIconSize()
{
    switch (Prefs::toolbarSize) {
    case 1: return 24;
    case 2: return 32;
    default: return 16;
    }
}

QIcon StripIcon(int cell, int size)
{
    QIcon icon;
    for (qreal scale : {1.0, 2.0}) {
        QPixmap pm = UiLoadStripCell(QString::fromLatin1(kStrip), cell, QSize(size, size), scale);
        if (pm.isNull())
            return icon;
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

// True when every character of the selection (or the format typed next, with
// no selection) passes.
bool SelectionAll(const QTextEdit *edit, const std::function<bool(const QTextCharFormat &)> &test)
{
    const QTextCursor c = edit->textCursor();
    if (!c.hasSelection())
        return test(edit->currentCharFormat());
    const int from = c.selectionStart(), to = c.selectionEnd();
    const QTextDocument *doc = edit->document();
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < to; b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= from || f.position() >= to)
                continue;
            if (!test(f.charFormat()))
                return false;
        }
    return true;
}

// True when every paragraph the selection touches passes.
bool BlocksAll(const QTextEdit *edit, const std::function<bool(const QTextBlock &)> &test)
{
    const QTextCursor c = edit->textCursor();
    const QTextDocument *doc = edit->document();
    const QTextBlock last = doc->findBlock(c.selectionEnd());
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid(); b = b.next()) {
        if (!test(b))
            return false;
        if (b == last)
            break;
    }
    return true;
}

Qt::Alignment AlignmentOf(int command)
{
    switch (command) {
    case CQkRichEditDlg::kBarCentre: return Qt::AlignHCenter;
    case CQkRichEditDlg::kBarAlignRight: return Qt::AlignRight;
    case CQkRichEditDlg::kBarJustify: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

ColorRef ToColorRef(const QBrush &brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QColor c = brush.color();
    return Rgb(c.red(), c.green(), c.blue());
}

// The Default Text Size entries: text and title font sizes in points.
struct TextSize
{
    int command;
    const char *name;
    int text;
    int title;
};
const TextSize kTextSizes[] = {
    {CQkRichEditDlg::kOptSizeVeryLarge, "Very Large", 14, 18},
    {CQkRichEditDlg::kOptSizeLarge, "Large", 12, 14},
    {CQkRichEditDlg::kOptSizeMedium, "Medium", 10, 12},
    {CQkRichEditDlg::kOptSizeSmall, "Small", 8, 12},
};

QAction *AddItem(QMenu *menu, const QString &text, int command, bool enabled, const QString &tip = QString())
{
    QAction *action = menu->addAction(text);
    action->setData(command);
    action->setEnabled(enabled);
    if (!tip.isEmpty())
        action->setToolTip(tip);
    return action;
}

} // namespace

// ---- set-up ----

void CQkRichEditDlg::CreateFormatBar(QVBoxLayout *layout)
{
    m_fontBox = new CUFontCombo(this);
    m_fontBox->setObjectName(QString::number(kIdFontBox));
    m_fontBox->setFocusPolicy(Qt::ClickFocus);
    m_fontBox->Fill(this);
    m_fontBox->setMinimumContentsLength(18);
    m_sizeBox = new CUSubCombo(this, true);
    m_sizeBox->setObjectName(QString::number(kIdSizeBox));
    m_sizeBox->setFocusPolicy(Qt::ClickFocus);
    m_sizeBox->setMinimumContentsLength(11);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_sizeBox->SetSink(this);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(m_fontBox);
    boxes->addWidget(m_sizeBox);
    boxes->addStretch(1);
    layout->addLayout(boxes);

    m_bar = new CDlgToolBar(this);
    m_bar->setObjectName(QString::number(kIdFormatBar));
    m_bar->SetCommandOwner(this);
    for (const BarButton &b : kBarButtons) {
        QAction *action = m_bar->AddButton(b.command, QIcon(), b.tip ? QString::fromLatin1(b.tip) : QString());
        if (action && b.command) {
            action->setObjectName(QString::number(b.command));
            const bool checkable = b.command == kBarBold || b.command == kBarItalic || b.command == kBarUnderline
                                   || b.command == kBarStrike || b.command == kBarTextColour
                                   || b.command == kBarHighlight || b.command == kBarBullets
                                   || b.command == kBarAlignLeft || b.command == kBarCentre
                                   || b.command == kBarAlignRight || b.command == kBarJustify;
            action->setCheckable(checkable);
        }
    }
    layout->addWidget(m_bar);

    connect(m_fontBox, &QComboBox::activated, this, &CQkRichEditDlg::OnFontChosen);
    connect(m_sizeBox, &QComboBox::activated, this, [this] { Notify(m_sizeBox, 13); });
    connect(m_rich, &QTextEdit::cursorPositionChanged, this, &CQkRichEditDlg::OnSelectionChanged);
    connect(m_rich, &QTextEdit::selectionChanged, this, &CQkRichEditDlg::OnSelectionChanged);
    connect(m_rich, &QTextEdit::currentCharFormatChanged, this, &CQkRichEditDlg::UpdateFormatBar);
    FillSizeList();
}

void CQkRichEditDlg::UpdateBarPictures()
{
    const int size = BarIconSize();
    m_bar->setIconSize(QSize(size, size));
    int index = 0;
    for (const BarButton &b : kBarButtons) {
        if (QAction *action = m_bar->ButtonAt(index); action && b.command)
            action->setIcon(StripIcon(b.cell, size));
        ++index;
    }
    // Wide enough for the whole bar.
    const int wanted = m_bar->sizeHint().width() + 2 * layout()->contentsMargins().left();
    if (width() < wanted)
        resize(wanted, height());
}

// ---- the boxes ----

void CQkRichEditDlg::FillSizeList()
{
    if (!m_sizeBox)
        return;
    const int d = m_rich->DefaultFont().lfHeight / 10;   // half points
    m_updatingBar = true;
    m_sizeBox->clear();
    static const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    bool defaultAdded = false;
    int defaultIndex = -1;
    for (int s : kSizes) {
        if (2 * s == d) {
            defaultIndex = m_sizeBox->count();
            m_sizeBox->addItem(QStringLiteral("%1 (default)").arg(s));
            defaultAdded = true;
            continue;
        }
        if (2 * s > d && !defaultAdded) {
            defaultIndex = m_sizeBox->count();
            m_sizeBox->addItem(d % 2 ? QStringLiteral("%1.5 (default)").arg(d / 2)
                                     : QStringLiteral("%1 (default)").arg(d / 2));
            defaultAdded = true;
        }
        m_sizeBox->addItem(QString::number(s));
    }
    if (defaultIndex >= 0)
        m_sizeBox->setCurrentIndex(defaultIndex);
    m_updatingBar = false;
}

void CQkRichEditDlg::ApplyFontSize(int halfPoints)
{
    const int n = qBound(2, halfPoints, 1024);
    const int d = m_rich->DefaultFont().lfHeight / 10;
    if (!m_rich->isReadOnly())
        m_rich->SetSelectionFontSize(n == d ? 0.0 : n / 2.0);
    QString text = QString::number(n / 2);
    if (n % 2)
        text += QStringLiteral(".5");
    if (n == d)
        text += QStringLiteral(" (default)");
    if (m_sizeBox && m_sizeBox->currentText() != text) {
        m_updatingBar = true;
        m_sizeBox->setEditText(text);
        m_updatingBar = false;
    }
}

void CQkRichEditDlg::Notify(CUSubCombo *combo, int code)
{
    if (combo != m_sizeBox || m_updatingBar || code == 0)
        return;
    const QString text = m_sizeBox->currentText().trimmed();
    int i = 0;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i == 0)
        return;
    int n = text.left(i).toInt() * 2;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        int j = i + 1;
        while (j < text.size() && text.at(j).isDigit())
            ++j;
        n = int(text.left(j).toDouble() * 2 + 0.5);
    }
    ApplyFontSize(n);
    if (code == 13)
        m_rich->setFocus(Qt::OtherFocusReason);
}

void CQkRichEditDlg::OnFontChosen(int index)
{
    if (index < 0 || m_updatingBar || m_rich->isReadOnly())
        return;
    if (index == 0) {
        m_rich->SetSelectionFontFace(QString());
    } else {
        const QString face = m_fontBox->itemText(index);
        if (face.size() >= 32)
            return;
        m_rich->SetSelectionFontFace(face);
    }
    m_rich->setFocus(Qt::OtherFocusReason);
}

void CQkRichEditDlg::OnCloseUp(CUFontCombo *)
{
    m_rich->setFocus(Qt::OtherFocusReason);
}

void CQkRichEditDlg::OnSelectionChanged()
{
    if (m_spellLowest >= 0) {
        // The caret left a word that was being typed: check it again.
        m_spellResume = qMin(m_spellResume, m_spellLowest);
        m_spellLowest = -1;
        m_rich->SetNeedsSpellCheck(true);
        ScheduleSpelling();
    }
    UpdateFormatBar();
}

void CQkRichEditDlg::UpdateFormatBar()
{
    if (!m_bar || m_updatingBar)
        return;
    m_bar->UpdateCmdUI(true);
    m_updatingBar = true;
    const QTextCharFormat f = m_rich->currentCharFormat();
    if (m_fontBox && !m_fontBox->view()->isVisible()) {
        const QStringList families = f.fontFamilies().toStringList();
        const QString face = families.isEmpty() ? m_rich->DefaultFont().lfFaceName : families.first();
        const bool uniform = SelectionAll(m_rich, [&](const QTextCharFormat &cf) {
            const QStringList fs = cf.fontFamilies().toStringList();
            return (fs.isEmpty() ? m_rich->DefaultFont().lfFaceName : fs.first()) == face;
        });
        if (!uniform)
            m_fontBox->setCurrentIndex(-1);
        else if (face.compare(m_rich->DefaultFont().lfFaceName, Qt::CaseInsensitive) == 0)
            m_fontBox->setCurrentIndex(0);
        else
            m_fontBox->SelectFace(face);
    }
    if (m_sizeBox && !m_sizeBox->HasFocus() && !m_sizeBox->view()->isVisible()) {
        const int d = m_rich->DefaultFont().lfHeight / 10;
        const int n = f.hasProperty(QTextFormat::FontPointSize) ? int(f.fontPointSize() * 2 + 0.5) : d;
        QString text = QString::number(n / 2);
        if (n % 2)
            text += QStringLiteral(".5");
        if (n == d)
            text += QStringLiteral(" (default)");
        if (m_sizeBox->currentText().compare(text, Qt::CaseInsensitive) != 0)
            m_sizeBox->setEditText(text);
    }
    m_updatingBar = false;
}

// ---- commands ----

bool CQkRichEditDlg::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    const bool editable = !m_rich->isReadOnly();
    const bool hasSelection = m_rich->textCursor().hasSelection();
    *checked = false;
    *enabled = editable;
    switch (commandId) {
    case kBarCut:
        *enabled = editable && hasSelection;
        break;
    case kBarCopy:
        *enabled = hasSelection;
        break;
    case kBarPaste: {
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        *enabled = editable && mime && (mime->hasText() || mime->hasHtml() || !mime->formats().isEmpty());
        break;
    }
    case kBarUndo:
        *enabled = editable && m_rich->document()->isUndoAvailable();
        break;
    case kBarRedo:
        *enabled = editable && m_rich->document()->isRedoAvailable();
        break;
    case kBarBold:
        *checked = SelectionAll(m_rich, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::DemiBold; });
        break;
    case kBarItalic:
        *checked = SelectionAll(m_rich, [](const QTextCharFormat &f) { return f.fontItalic(); });
        break;
    case kBarUnderline:
        *checked = SelectionAll(m_rich, [](const QTextCharFormat &f) { return f.fontUnderline(); });
        break;
    case kBarStrike:
        *checked = SelectionAll(m_rich, [](const QTextCharFormat &f) { return f.fontStrikeOut(); });
        break;
    case kBarTextColour:
        *checked = !m_textColourPopup.isNull();
        break;
    case kBarHighlight:
        *checked = !m_highlightPopup.isNull();
        break;
    case kBarBullets:
        *checked = BlocksAll(m_rich, [](const QTextBlock &b) { return b.textList() != nullptr; });
        break;
    case kBarAlignLeft:
    case kBarCentre:
    case kBarAlignRight:
    case kBarJustify: {
        const Qt::Alignment want = AlignmentOf(commandId);
        *checked = BlocksAll(m_rich, [want](const QTextBlock &b) {
            Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            if (a == Qt::AlignLeading || a == Qt::AlignAbsolute)
                a = Qt::AlignLeft;
            return a == want || (want == Qt::AlignLeft && !a);
        });
        break;
    }
    case kBarIndentLess:
    case kBarIndentMore:
    case kBarAddLink:
        break;
    case kBarAddTable: {
        // The text's writer keeps no table inside a table cell.
        const bool inTable = !CanInsertTable();
        *enabled = editable && (!inTable || m_tablePopup);
        *checked = !m_tablePopup.isNull();
        if (QAction *a = m_bar ? m_bar->findChild<QAction *>(QString::number(kBarAddTable)) : nullptr)
            a->setToolTip(inTable ? QStringLiteral("Add Table (not here: a table cannot be put inside a table)")
                                  : QStringLiteral("Add Table"));
        break;
    }
    case kBarAddCitation: {
        *enabled = CanAddCitation();
        QString tip = QStringLiteral("Add Source Citation");
        if (!*enabled && IsBound() && !m_rich->LinksAllowed())
            tip += QStringLiteral(" (not here: this text cannot hold citations)");
        if (QAction *a = m_bar ? m_bar->findChild<QAction *>(QString::number(kBarAddCitation)) : nullptr)
            a->setToolTip(tip);
        break;
    }
    case kBarAddHashtag:
        *enabled = editable;
        break;
    case kBarOptions:
        *enabled = true;
        break;
    default:
        return false;
    }
    return true;
}

bool CQkRichEditDlg::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case kBarCut:
        m_rich->CutSelection();
        break;
    case kBarCopy:
        m_rich->CopySelection();
        break;
    case kBarPaste:
        if (!m_rich->isReadOnly())
            m_rich->Paste();
        break;
    case kBarUndo:
        m_rich->undo();
        break;
    case kBarRedo:
        m_rich->redo();
        break;
    case kBarTextColour:
    case kBarHighlight:
        OpenColourPopup(commandId);
        return true;
    case kBarAddLink:
    case kBarOptions:
        RunBarMenu(commandId);
        return true;
    case kBarAddTable:
        OpenTablePopup();
        return true;
    case kBarAddHashtag:
        RunBarMenu(commandId);
        return true;
    case kBarAddCitation:
        RunBarMenu(commandId);
        return true;
    default:
        ApplyBarCommand(commandId);
        break;
    }
    UpdateFormatBar();
    return true;
}

void CQkRichEditDlg::ApplyBarCommand(int command)
{
    if (m_rich->isReadOnly())
        return;
    bool enabled = true, checked = false;
    switch (command) {
    case kBarBold:
    case kBarItalic:
    case kBarUnderline:
        OnOwnerCommand(command);
        break;
    case kBarStrike:
        OnUpdateCmdUI(command, &enabled, &checked);
        m_rich->SetSelectionStrike(!checked);
        break;
    case kBarBullets:
        OnUpdateCmdUI(command, &enabled, &checked);
        m_rich->SetSelectionBullets(!checked);
        break;
    case kBarAlignLeft:
    case kBarCentre:
    case kBarAlignRight:
    case kBarJustify:
        m_rich->SetSelectionAlignment(AlignmentOf(command));
        break;
    case kBarIndentLess: {
        const int level = m_rich->SelectionIndentLevel();
        if (level > 0)
            m_rich->SetSelectionIndentLevel(level - 1);
        break;
    }
    case kBarIndentMore:
        m_rich->SetSelectionIndentLevel(m_rich->SelectionIndentLevel() + 1);
        break;
    default:
        break;
    }
}

// ---- pop-ups and menus ----

bool CQkRichEditDlg::ClosePopups()
{
    bool any = false;
    for (CRichSelColourDlg *popup : {m_textColourPopup.data(), m_highlightPopup.data()}) {
        if (popup) {
            any = true;
            popup->Dismiss();
        }
    }
    m_textColourPopup = nullptr;
    m_highlightPopup = nullptr;
    if (CRichAddTableDlg *popup = m_tablePopup) {
        any = true;
        m_tablePopup = nullptr;
        popup->Dismiss();
    }
    return any;
}

void CQkRichEditDlg::OpenColourPopup(int command)
{
    if (ClosePopups() || m_rich->isReadOnly()) {
        UpdateFormatBar();
        return;
    }
    const QTextCharFormat f = m_rich->currentCharFormat();
    const bool text = command == kBarTextColour;
    auto *popup = new CRichSelColourDlg(this, ToColorRef(text ? f.foreground() : f.background()),
                                        text ? QStringLiteral("Text Colour") : QStringLiteral("Highlight Colour"));
    (text ? m_textColourPopup : m_highlightPopup) = popup;
    QWidget *button = m_bar->widgetForAction(m_bar->ButtonAt([command] {
        int i = 0;
        for (const BarButton &b : kBarButtons) {
            if (b.command == command)
                return i;
            ++i;
        }
        return 0;
    }()));
    if (button)
        popup->move(button->mapToGlobal(QPoint(0, button->height())));
    popup->show();
    UpdateFormatBar();
}

void CQkRichEditDlg::ApplyColour(CRichSelColourDlg *popup, ColorRef colour)
{
    if (!popup || m_rich->isReadOnly())
        return;
    const QColor c = colour ? QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)) : QColor();
    if (popup == m_textColourPopup)
        m_rich->SetSelectionColour(c);
    else if (popup == m_highlightPopup)
        m_rich->SetSelectionHighlight(c);
    else
        return;
    m_rich->setFocus(Qt::OtherFocusReason);
    UpdateFormatBar();
}

void CQkRichEditDlg::OnPopupClosed(CRichSelColourDlg *popup)
{
    if (popup == m_textColourPopup)
        m_textColourPopup = nullptr;
    if (popup == m_highlightPopup)
        m_highlightPopup = nullptr;
    if (!m_closing)
        UpdateFormatBar();
}

void CQkRichEditDlg::RunBarMenu(int command)
{
    if (ClosePopups())
        return;
    int index = 0;
    for (const BarButton &b : kBarButtons) {
        if (b.command == command)
            break;
        ++index;
    }
    QWidget *button = m_bar->widgetForAction(m_bar->ButtonAt(index));
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    m_suppressReload = true;
    if (command == kBarAddHashtag) {
        RunHashtagMenu(at);
    } else if (command == kBarAddCitation) {
        RunCitationMenu(at);
    } else if (command == kBarAddLink) {
        std::unique_ptr<QMenu> menu(m_rich->CreateAddLinkMenu(nullptr));
        const int chosen = RunRichEditMenu(menu.get(), at);
        menu.reset();
        if (chosen)
            m_rich->OnAddLinkCommand(chosen);
    } else {
        std::unique_ptr<QMenu> menu(CreateOptionsMenu(nullptr));
        const int chosen = RunRichEditMenu(menu.get(), at);
        menu.reset();
        if (chosen)
            RunOptionsCommand(chosen);
    }
    m_suppressReload = false;
}

QMenu *CQkRichEditDlg::CreateOptionsMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    menu->setToolTipsVisible(true);
    QMenu *sizes = menu->addMenu(QStringLiteral("Default Text Size"));
    sizes->setToolTipsVisible(true);
    for (const TextSize &s : kTextSizes) {
        QAction *a = AddItem(sizes, QString::fromLatin1(s.name), s.command, true);
        a->setCheckable(true);
        a->setChecked(Prefs::razFont.lfHeight / 20 == s.text && Prefs::razTitleFont.lfHeight / 20 == s.title);
    }
    sizes->addSeparator();
    const bool prefs = GetRichEditAppSink().CanShowPreferences();
    const QString noPrefs = QStringLiteral("Not available: there is no Preferences window here.");
    AddItem(sizes, QStringLiteral("Custom..."), kOptSizeCustom, prefs, prefs ? QString() : noPrefs);
    QAction *find = AddItem(menu, QStringLiteral("Find in this Note...\tCtrl+F"), kOptFind, true);
    find->setCheckable(true);
    find->setChecked(!m_findDlg.isNull());
    menu->addSeparator();
    if (QMenu *autotext = BuildAutotextMenu(AutotextLibraryFolder(), kFirstAutotextCommand, kLastAutotextCommand,
                                            &m_autotextPaths, menu)) {
        autotext->setEnabled(!m_rich->isReadOnly());
        menu->addMenu(autotext);
    }
    if (!m_autotextMode) {
        AddItem(menu, QStringLiteral("Save as Autotext..."), kOptSaveAutotext, true);
        AddItem(menu, QStringLiteral("Manage Autotext..."), kOptManageAutotext, true);
    }
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Locate this Note in Property Box"), kOptLocate, m_target != nullptr);
    menu->addSeparator();
    int row = 0, column = 0, rows = 0, columns = 0;
    if (QMenu *table = m_rich->isReadOnly() ? nullptr : m_rich->CreateTableMenu(false, row, column, rows, columns, menu)) {
        menu->addMenu(table);
    } else {
        QMenu *none = menu->addMenu(QStringLiteral("Modify Table"));
        none->setEnabled(false);
        none->menuAction()->setToolTip(QStringLiteral("Put the caret in a table cell to modify its table."));
    }
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Options..."), kOptPreferences, prefs, prefs ? QString() : noPrefs);
    menu->addSeparator();
    const bool help = GetRichEditAppSink().CanShowHelp();
    AddItem(menu, QStringLiteral("Help..."), kOptHelp, help,
            help ? QString() : QStringLiteral("Not available: there is no help here."));
    return menu;
}

void CQkRichEditDlg::RunOptionsCommand(int command)
{
    int row = 0, column = 0, rows = 0, columns = 0;
    if (command >= CQkRichEditCtrl::kTableRowsAbove && command <= CQkRichEditCtrl::kTableDeleteColumn) {
        if (m_rich->GetTableCellPosition(row, column, rows, columns))
            ModifyTable(command, row, column);
        return;
    }
    if (command >= kFirstAutotextCommand && command <= kLastAutotextCommand) {
        InsertAutotext(command - kFirstAutotextCommand);
        return;
    }
    switch (command) {
    case kOptPreferences:
    case kOptSizeCustom:
        // Modal over this window in constrained mode; the modeless window
        // leaves Options... to the main window (Custom... posted to it, so
        // the menu's command has returned first).
        if (CQkRichEditAppSink &sink = GetRichEditAppSink(); sink.CanShowPreferences())
            sink.ShowPreferences(m_constrained ? this : nullptr, kRichTextPrefsPage,
                                  !m_constrained && command == kOptSizeCustom);
        return;
    case kOptHelp:
        ShowHelp();
        return;
    case kOptSaveAutotext:
        if (!m_autotextMode)
            SaveNoteAsAutotext();
        return;
    case kOptFind:
        if (m_findDlg)
            CloseFindDialog();
        else
            OpenFindDialog();
        return;
    case kOptManageAutotext:
        if (!m_autotextMode)
            RunAutotextManager(this);
        return;
    case kOptLocate: {
        CDataNode *node = m_target;
        while (node && !node->IsRecord())
            node = node->GetParent();
        if (auto *record = dynamic_cast<CRecordNode *>(node))
            GetRichEditAppSink().LocateFieldInPropertyBox(record, m_target);
        return;
    }
    default:
        break;
    }
    for (const TextSize &s : kTextSizes) {
        if (s.command != command)
            continue;
        if (Prefs::razFont.lfHeight / 20 == s.text && Prefs::razTitleFont.lfHeight / 20 == s.title)
            return;
        Prefs::razFont.lfHeight = s.text * 20;
        Prefs::razTitleFont.lfHeight = s.title * 20;
        ApplyDefaultTextSize();
        // Every other window with rich text (the Property Box's fields) hears
        // of it; this window has already taken the size.
        m_applyingTextSize = true;
        const QPointer<CQkRichEditDlg> self(this);
        GetRichEditAppSink().BroadcastTextSizesChanged();
        if (self)
            m_applyingTextSize = false;
        return;
    }
}

void CQkRichEditDlg::ApplyDefaultTextSize()
{
    const bool modified = m_modified;
    m_loading = true;
    m_rich->ReloadWithCurrentFont();
    m_loading = false;
    m_rich->SetModified(modified);
    FillSizeList();
    UpdateFormatBar();
    RestartSpelling();
}

void CQkRichEditDlg::ShowHelp()
{
    if (CQkRichEditAppSink &sink = GetRichEditAppSink(); sink.CanShowHelp())
        sink.ShowHelpTopic(QStringLiteral("notewindow.html"));
}

void CQkRichEditDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- find ----

void CQkRichEditDlg::OpenFindDialog()
{
    if (!m_findDlg) {
        m_findDlg = new CQkRichEditFindDlg(this);
        m_findDlg->adjustSize();
        const QPoint topRight = m_rich->mapToGlobal(QPoint(m_rich->width(), 0));
        m_findDlg->move(topRight.x() - m_findDlg->width(), topRight.y());
        m_findDlg->show();
    }
    m_findDlg->raise();
    m_findDlg->activateWindow();
    m_findDlg->setFocus(Qt::OtherFocusReason);
}

void CQkRichEditDlg::CloseFindDialog()
{
    CQkRichEditFindDlg *dlg = m_findDlg;
    m_findDlg = nullptr;
    if (dlg)
        dlg->close();
}
