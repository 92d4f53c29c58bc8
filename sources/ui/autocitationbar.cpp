#include "sources/ui/autocitationbar.h"

#include "core/json.h"
#include "core/ui/messageservice.h"
#include "core/startup.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/autocitation.h"
#include "model/records/srcrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/datactl.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"
#include "ui/colours.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTimerEvent>

namespace {

constexpr int kPaneFillColourSlot = 107;
constexpr int kPaneUndoCreateRecord = 488;
const char *const kPaneHelpTopic = "automaticsourcecitationpane.html";

// The citation fields the pane shows when no layout file is at hand.
const char *const kPaneFallbackFields[][2] = {
    {"~SOUR.PAGE", "Where in Source:"},
    {"~SOUR.QUAY", "Quality:"},
    {"~SOUR.DATA.DATE", "Date Recorded:"},
};

QPushButton *PaneButton(QWidget *parent, int id, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

struct PaneWaitCursor
{
    PaneWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PaneWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------------------
// CAutoCitationBtn

CAutoCitationBtn::CAutoCitationBtn(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setAutoDefault(false);
    setObjectName(QString::number(CAutoCitationDlgBar::kToggle));
    SetState(false, false);
}

void CAutoCitationBtn::SetState(bool on, bool compact)
{
    m_compact = compact;
    setChecked(on);
    if (on) {
        setText(QStringLiteral("Enabled"));
        setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    } else {
        setText(compact ? QStringLiteral("Enable") : QStringLiteral("Enable Automatic Source Citations"));
        setIcon(QIcon());
    }
    setToolTip(on ? QStringLiteral("Automatic source citations are on: click to switch them off")
                  : QStringLiteral("Set Automatic Source Citations"));
}

// ---------------------------------------------------------------------------
// CAutoCitationDlgBar

CAutoCitationDlgBar::CAutoCitationDlgBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AutoCitationPane"));
    setWindowTitle(QStringLiteral("Automatic Source Citations"));
    setAutoFillBackground(false);
    // The pane takes the frame's width (FitToFrame) and never asks for more:
    // the windows beside it (a docked Property Box) keep theirs while it is
    // shown, and a narrow frame clips its last buttons instead.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());

    m_toggle = new CAutoCitationBtn(this);
    m_sourceLabel = new QLabel(QStringLiteral("Source:"), this);
    m_sourceBox = new CComboSrcRec;
    m_sourceBox->CreateSrc(this, QRect(0, 0, 200, 24), kSourceBox, nullptr, this);
    m_sourceBox->setObjectName(QString::number(kSourceBox));
    m_sourceBox->setMinimumWidth(DluToPixelsX(120));
    m_sourceLabel->setBuddy(m_sourceBox->LineEdit());
    m_clear = PaneButton(this, kClear, QStringLiteral("x"));
    m_clear->setToolTip(QStringLiteral("Clear the prepared citation's source"));
    m_select = PaneButton(this, kSelect, QStringLiteral("Select \u25be"));
    m_view = PaneButton(this, kView, QStringLiteral("View"));
    m_menu = PaneButton(this, kMenu, QStringLiteral("v"));
    m_menu->setToolTip(QStringLiteral("More commands for the prepared citation"));
    m_moreLess = PaneButton(this, kMoreLess, QStringLiteral("less "));
    m_close = PaneButton(this, kClose, QStringLiteral("Close"));
    m_help = PaneButton(this, kHelp, QStringLiteral("Help"));
    for (QPushButton *b : {m_clear, m_menu})
        b->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("xx")) + DluToPixelsX(10));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(DluToPixelsX(4), DluToPixelsY(3), DluToPixelsX(4), DluToPixelsY(3));
    column->setSpacing(DluToPixelsY(3));
    auto *top = new QHBoxLayout;
    top->setSpacing(DluToPixelsX(3));
    top->addWidget(m_toggle);
    top->addSpacing(DluToPixelsX(6));
    top->addWidget(m_sourceLabel);
    top->addWidget(m_sourceBox, 1);
    top->addWidget(m_clear);
    top->addWidget(m_select);
    top->addWidget(m_view);
    top->addWidget(m_menu);
    top->addStretch(0);
    top->addWidget(m_moreLess);
    top->addWidget(m_close);
    top->addWidget(m_help);
    column->addLayout(top);
    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("3100"));
    m_placeholder->setMinimumHeight(qMax(GetLineHeight() * 3 + 6, GetLineHeight() + GetRowHeight() + 4));
    column->addWidget(m_placeholder);
    m_links = new QLabel(m_placeholder);
    m_links->setObjectName(QString::number(kLinks));
    m_links->setTextFormat(Qt::RichText);
    m_links->hide();
    connect(m_links, &QLabel::linkActivated, this, [this](const QString &link) {
        if (m_host.openCitationWindow)
            m_host.openCitationWindow(link.toInt());
    });

    connect(m_toggle, &QPushButton::clicked, this, [this] { OnToggle(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClear(); });
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(m_view, &QPushButton::clicked, this, [this] { OnView(); });
    connect(m_menu, &QPushButton::clicked, this, [this] { OnMenu(); });
    connect(m_moreLess, &QPushButton::clicked, this, [this] { OnMoreLess(); });
    connect(m_close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_host.help)
            m_host.help(QString::fromLatin1(kPaneHelpTopic));
    });

    m_fullHeight = sizeHint().height();
    m_collapsedHeight = m_toggle->sizeHint().height() + DluToPixelsY(6);
    UpdateButtons();
}

CAutoCitationDlgBar::~CAutoCitationDlgBar()
{
    DropBlock();
}

QPushButton *CAutoCitationDlgBar::Button(int id) const
{
    return findChild<QPushButton *>(QString::number(id));
}

void CAutoCitationDlgBar::Activate(bool on)
{
    m_active = on;
    if (on) {
        Rebuild();
        if (parentWidget())
            FitToFrame(parentWidget()->width());
    } else {
        DropBlock();
        m_shownCitation = nullptr;
    }
}

void CAutoCitationDlgBar::FitToFrame(int frameWidth)
{
    resize(frameWidth, height());
    LayoutBlock();
}

// ---- update hints ----

void CAutoCitationDlgBar::OnBroadcast(BroadcastHint hint, void *object)
{
    if (!m_active)
        return;
    const bool was = m_updating;
    m_updating = true;
    switch (hint) {
    case BroadcastHint::DataChanged: {
        m_sourceBox->OnBroadcast(hint, object);
        CDataNode *prepared = CDataNode::GetAutoCitation();
        CRecordNode *source = AutoCitation::PreparedSource();
        if (prepared && source) {
            const CDataNode *tmpl = static_cast<CSrcRec *>(source)->GetTemplate();
            if (prepared != m_shownCitation || tmpl != m_shownTemplate) {
                Rebuild();
            } else {
                if (m_sourceBox->GetRecord() != source)
                    m_sourceBox->SetRecord(source);
                RefreshValues();
            }
        } else if (m_sourceBox->GetRecord()) {
            ResetPane();
        } else if (m_blocks || m_shownCitation) {
            // The user is typing in the box (the source went at the first
            // key): the typed text stays.
            DropBlock();
            m_shownCitation = nullptr;
            m_links->hide();
        }
        break;
    }
    case BroadcastHint::ClearContents:
        ResetPane();
        break;
    case BroadcastHint::NoteWindowChanged:
        RefreshValues();
        break;
    default:
        break;
    }
    UpdateButtons();
    m_updating = was;
}

void CAutoCitationDlgBar::ResetPane()
{
    const bool was = m_updating;
    m_updating = true;
    m_sourceBox->SetRecord(nullptr);
    DropBlock();
    m_shownCitation = nullptr;
    m_links->hide();
    m_updating = was;
    UpdateButtons();
}

void CAutoCitationDlgBar::CommitFocusedEdit()
{
    if (m_focused && m_focused->isVisible() && m_focused->hasFocus())
        OnCtlCommit(m_focused, nullptr, true, false);
    else if (m_focused && m_focused->isVisible() && m_focused->GetEditWnd() && m_focused->GetEditWnd()->hasFocus())
        OnCtlCommit(m_focused, nullptr, true, false);
}

void CAutoCitationDlgBar::SwitchOffAndRedraw()
{
    CDataNode::SetAutoCitationOn(false);
    UpdateButtons();
    update();
}

// ---- the block ----

void CAutoCitationDlgBar::DropBlock()
{
    m_focused = nullptr;
    FreePropPageBlocks(&m_blocks);
    delete m_items;
    m_items = nullptr;
}

void CAutoCitationDlgBar::Rebuild()
{
    const bool was = m_updating;
    m_updating = true;
    setUpdatesEnabled(false);
    CDataNode *prepared = CDataNode::GetAutoCitation();
    CRecordNode *source = AutoCitation::PreparedSource();
    if (m_sourceBox->GetRecord() != source && !(source == nullptr && !m_sourceBox->GetText().isEmpty()))
        m_sourceBox->SetRecord(source);
    DropBlock();
    m_links->hide();
    m_shownCitation = prepared;
    m_shownTemplate = source ? static_cast<CSrcRec *>(source)->GetTemplate() : nullptr;
    if (!m_collapsed && prepared) {
        const int tab = m_shownTemplate ? kPropTemplateMainTab : kPropMainTab;
        m_items = LoadPropItemList(int(RecordKind::Source), tab, 2, false, false);
        if (!m_items || !m_items->First()) {
            delete m_items;
            m_items = LoadPropItemList(int(RecordKind::Source), tab, 2, true, false);
        }
        if (!m_items || !m_items->First()) {
            // No layout file: the usual citation fields.
            delete m_items;
            m_items = new CQkPropItemList(tab, 2);
            const CTypeNode *context = CTypeNode::FindTopLevelType(1018);
            for (const auto &field : kPaneFallbackFields) {
                auto *item = new CQkPropItemDef;
                if (item->MakeFieldItem(context, QString::fromLatin1(field[0]))) {
                    item->part1.label = QString::fromLatin1(field[1]);
                    m_items->Append(item);
                } else {
                    delete item;
                }
            }
        }
        int nextId = 5000;
        BuildPropPageBlocks(this, &nextId, m_items->First(), &m_blocks, m_placeholder, this,
                            PropBlockContext::CitationBar);
        LayoutBlock();
        RefreshValues();
        m_links->show();
    }
    setUpdatesEnabled(true);
    m_updating = was;
    UpdateButtons();
}

void CAutoCitationDlgBar::LayoutBlock()
{
    if (!m_placeholder)
        return;
    // One row: every place (a label and its field, or the links) the same
    // width, with the big part gap between places.
    QList<CQkPropItemField *> places;
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Separator)
            continue;
        auto *block = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&block->part1, &block->part2}) {
            if (part->present && part->control)
                places.append(part);
        }
    }
    const int gap = DluToPixelsX(14) / 4 + DluToPixelsX(2);
    const int span = m_placeholder->width();
    const int count = int(places.size()) + 1;
    int width = (span - gap * count) / count;
    width = qMax(width, DluToPixelsX(67) / 4 * 4 / 4);
    width = qMax(width, DluToPixelsX(17));
    int x = 0;
    const int row = GetRowHeight();
    for (CQkPropItemField *part : places) {
        if (part->label) {
            part->label->setGeometry(x, 0, width, GetLineHeight());
            part->label->show();
        }
        part->control->setGeometry(x, GetLineHeight() + 2, width, row);
        part->control->show();
        x += width + gap;
    }
    m_links->setGeometry(x, 0, qMax(width, span - x), GetLineHeight() * 3 + 4);
}

void CAutoCitationDlgBar::RefreshValues()
{
    CDataNode *prepared = CDataNode::GetAutoCitation();
    const bool was = m_updating;
    m_updating = true;
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Separator)
            continue;
        auto *block = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&block->part1, &block->part2}) {
            if (!part->control)
                continue;
            CDataNode *node = prepared ? ResolveField(part->control, false) : nullptr;
            part->control->SetNode(node);
            if (node)
                node->LoadEditor(part->control, false, false);
            else
                part->control->Clear();
        }
    }
    int texts = 0, notes = 0, media = 0;
    if (prepared) {
        if (const CDataNode *data = prepared->FindChild(TypeId::DATA))
            texts = data->CountChildren(TypeId::TEXT);
        notes = prepared->CountChildren(TypeId::NOTE) + prepared->CountChildren(TypeId::NOTEInline);
        media = prepared->CountChildren(TypeId::OBJE);
    }
    const QString text = QStringLiteral("<a href=\"10\">Citation Text from Source: %1</a><br>"
                                        "<a href=\"3\">Citation Notes: %2</a><br>"
                                        "<a href=\"4\">Citation Media: %3</a>")
                             .arg(texts)
                             .arg(notes)
                             .arg(media);
    if (m_links->text() != text)
        m_links->setText(text);
    m_links->setEnabled(bool(m_host.openCitationWindow));
    m_links->setToolTip(m_host.openCitationWindow ? QString()
                                                  : QStringLiteral("The Citation Window is not available yet"));
    m_updating = was;
}

QString CAutoCitationDlgBar::LinksText() const
{
    QString plain = m_links->text();
    plain.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    plain.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return plain;
}

CDataCtl *CAutoCitationDlgBar::BlockControl(const QString &dataRef) const
{
    return m_placeholder->findChild<CDataCtl *>(dataRef);
}

CDataNode *CAutoCitationDlgBar::ResolveField(const CDataCtl *ctl, bool create) const
{
    CDataNode *node = CDataNode::GetAutoCitation();
    const CDataRefPath *path = ctl ? ctl->GetRefPath() : nullptr;
    if (!node || !path)
        return nullptr;
    const int steps = path->GetStepCount();
    // The reference starts at the citation context ("~SOUR.PAGE": the citation
    // group, the citation, then its fields): the prepared citation stands for
    // the steps up to its own type.
    int first = 0;
    for (int i = 0; i < steps - 1 && i < 2; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (type && type->TypeId() == TypeId::SOUR) {
            first = i + 1;
            break;
        }
    }
    for (int i = first; i < steps && node; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (!type)
            return nullptr;
        CDataNode *child = node->FindChild(type->TypeId());
        if (!child && create)
            child = node->AddChildOfType(type->TypeId());
        node = child;
    }
    return node;
}

// ---- field edits ----

void CAutoCitationDlgBar::OnCtlCommit(CDataCtl *ctl, QWidget *, bool, bool nodeChanged)
{
    if (m_writing || m_updating || !ctl || ctl->IsReadOnly() || !CDataNode::GetAutoCitation())
        return;
    m_writing = true;
    try {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        CDataNode *node = ResolveField(ctl, false);
        const CTypeNode *type = node ? node->GetFieldType() : ctl->GetRefPath() ? ctl->GetRefPath()->GetLastFieldType()
                                                                                : nullptr;
        if (type && type->ValueType() == kVtFlag) {
            if (node && ctl->IsEmpty()) {
                node->GetParent()->DeleteChild(node);
                ctl->SetNode(nullptr);
            } else if (!node && !ctl->IsEmpty()) {
                ctl->SetNode(ResolveField(ctl, true));
            }
        } else if (node) {
            ctl->SetNode(node);
            node->LoadEditor(ctl, !nodeChanged, false);
        } else if (!ctl->IsEmpty() && !nodeChanged) {
            node = ResolveField(ctl, true);
            if (node) {
                ctl->SetNode(node);
                node->LoadEditor(ctl, true, false);
            }
        }
    } catch (...) {
        // The field stays as the record tree left it.
    }
    m_writing = false;
    CDataNode::BroadcastAndCommit();
}

void CAutoCitationDlgBar::OnCtlSetFocus(CDataCtl *ctl)
{
    m_focused = ctl;
}

void CAutoCitationDlgBar::GetRecordContext(CDataCtl *, CDataNode **record, const CTypeNode **factType)
{
    *record = AutoCitation::PreparedSource();
    *factType = nullptr;
}

// ---- commands ----

void CAutoCitationDlgBar::ShowMessage(const QString &text)
{
    UtMessageBox(window(), text, QStringLiteral("Automatic Source Citations"), kMbOk);
}

void CAutoCitationDlgBar::OnToggle()
{
    if (CDataNode::IsAutoCitationOn()) {
        CDataNode::SetAutoCitationOn(false);
    } else if (AutoCitation::PreparedSource() && m_sourceBox->GetRecord()) {
        CommitFocusedEdit();
        CDataNode::SetAutoCitationOn(true);
    } else {
        ShowMessage(QStringLiteral("Please choose a source record or create a new one."));
    }
    UpdateButtons();
}

void CAutoCitationDlgBar::SetSource(CRecordNode *source)
{
    const bool was = m_updating;
    m_updating = true;
    CDataNode::SetAutoCitationSource(source, 0, true);
    if (m_sourceBox->GetRecord() != source)
        m_sourceBox->SetRecord(source);
    m_updating = was;
    Rebuild();
}

void CAutoCitationDlgBar::OnSelect()
{
    if (m_selectClosed.isValid() && m_selectClosed.elapsed() < kSelectGuardMs)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Select Existing Source..."))->setData(kSelectExisting);
    menu.addAction(QStringLiteral("Add New Generic Source"))->setData(kAddGeneric);
    menu.addAction(QStringLiteral("Add New Source from Template..."))->setData(kAddFromTemplate);
    const int command = RunMenu(&menu, m_select);
    m_selectClosed.start();
    if (command)
        RunSelectCommand(command);
}

void CAutoCitationDlgBar::RunSelectCommand(int command)
{
    switch (command) {
    case kSelectExisting: {
        CRecSelExDlg picker(window());
        picker.m_nRecordKind = int(RecordKind::Source);
        picker.m_pListRoot = CDataNode::GetRecordRoot(int(RecordKind::Source));
        picker.m_strCaption = QStringLiteral("Select source...");
        picker.m_pResult = m_sourceBox->GetRecord();
        if (!m_sourceBox->GetRecord())
            picker.m_strFilter1 = m_sourceBox->GetText();
        if (RunRecordDialog(&picker) != QDialog::Accepted || !picker.m_pResult || !picker.m_pResult->IsRecord()
            || picker.m_pResult->IsDeleted())
            return;
        auto *record = static_cast<CRecordNode *>(picker.m_pResult);
        if (record->GetRecordKind() == int(RecordKind::Source))
            SetSource(record);
        break;
    }
    case kAddGeneric:
        MakeNewSource(false);
        break;
    case kAddFromTemplate:
        MakeNewSource(true);
        break;
    default:
        break;
    }
}

void CAutoCitationDlgBar::MakeNewSource(bool fromTemplate)
{
    CRecordNode *tmpl = nullptr;
    if (fromTemplate) {
        CRecSelExDlg picker(window());
        picker.m_nRecordKind = int(RecordKind::SourceTemplate);
        picker.m_pListRoot = CDataNode::GetRecordRoot(int(RecordKind::SourceTemplate));
        picker.m_strCaption = QStringLiteral("Select template...");
        if (!picker.m_pListRoot || RunRecordDialog(&picker) != QDialog::Accepted || !picker.m_pResult
            || !picker.m_pResult->IsRecord())
            return;
        tmpl = static_cast<CRecordNode *>(picker.m_pResult);
    }
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Source));
    if (!root)
        return;
    CRecordNode *source = nullptr;
    {
        CUndoStep step(kPaneUndoCreateRecord, 0);
        source = static_cast<CRecordNode *>(root->AddChild());
        if (!source)
            return;
        CDataNode::SetAutoCitationOn(false);
        if (tmpl) {
            if (auto *link = source->AddChildOfType(TypeId::SourceTemplate)) {
                if (auto *l = dynamic_cast<CGedcomReaderLink *>(link))
                    l->SetTarget(tmpl);
            }
            if (auto *src = dynamic_cast<CSrcRec *>(source))
                src->UpdateAutoTitle();
        }
        CDataNode::SetAutoCitationSource(source, 0, false);
    }
    CDataNode::BroadcastAndCommit();
    if (m_host.openCitationWindow)
        m_host.openCitationWindow(0);
    SetSource(source);
    ShowMessage(QStringLiteral("New source record created"));
}

void CAutoCitationDlgBar::OnClear()
{
    SetSource(nullptr);
    const bool was = m_updating;
    m_updating = true;
    m_sourceBox->SetRecord(nullptr);
    m_updating = was;
    UpdateButtons();
}

void CAutoCitationDlgBar::OnView()
{
    if (m_host.openCitationWindow && m_sourceBox->GetRecord())
        m_host.openCitationWindow(0);
}

void CAutoCitationDlgBar::OnMenu()
{
    if (m_menuGuard)
        return;
    m_menuGuard = true;
    m_menu->setDown(true);
    QMenu menu(this);
    const struct {
        int command;
        const char *text;
    } items[] = {
        {kCloneSource, "Clone Source Record..."},
        {0, nullptr},
        {kCopyPrepared, "Copy Prepared Citation"},
        {kPastePrepared, "Paste Citation (as prepared citation)"},
        {kClearPrepared, "Clear Prepared Citation"},
    };
    for (const auto &item : items) {
        if (!item.text) {
            menu.addSeparator();
            continue;
        }
        QAction *action = menu.addAction(QString::fromLatin1(item.text));
        action->setData(item.command);
        action->setEnabled(IsMenuCommandEnabled(item.command));
    }
    const int command = RunMenu(&menu, m_menu);
    if (m_menuTimer)
        killTimer(m_menuTimer);
    m_menuTimer = startTimer(kMenuGuardMs);
    if (!m_menuTimer) {
        m_menuGuard = false;
        m_menu->setDown(false);
    }
    if (command && IsMenuCommandEnabled(command))
        RunMenuCommand(command);
}

void CAutoCitationDlgBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_menuTimer) {
        killTimer(m_menuTimer);
        m_menuTimer = 0;
        m_menuGuard = false;
        m_menu->setDown(false);
        return;
    }
    QWidget::timerEvent(event);
}

bool CAutoCitationDlgBar::IsMenuCommandEnabled(int command) const
{
    switch (command) {
    case kCloneSource:
    case kCopyPrepared:
        return m_sourceBox->GetRecord() != nullptr;
    case kPastePrepared: {
        const CJsonValue &clip = GetCitationClipboard();
        return clip.IsArray() && clip.GetElementCount() > 0;
    }
    case kClearPrepared:
        return m_sourceBox->GetRecord() || !m_sourceBox->GetText().isEmpty()
               || (m_sourceBox->IsEmpty() && AutoCitation::PreparedHasDetails());
    default:
        return false;
    }
}

void CAutoCitationDlgBar::RunMenuCommand(int command)
{
    switch (command) {
    case kCloneSource:
        CloneSource();
        break;
    case kCopyPrepared:
        CopyPrepared();
        break;
    case kPastePrepared: {
        PaneWaitCursor wait;
        if (CitationClipboardHasOne()) {
            CDataNode::PasteAutoCitation();
            Rebuild();
        }
        break;
    }
    case kClearPrepared:
        OnClear();
        break;
    default:
        break;
    }
    UpdateButtons();
}

void CAutoCitationDlgBar::CloneSource()
{
    CRecordNode *original = m_sourceBox->GetRecord();
    if (!original)
        return;
    QString title;
    if (const CDataNode *t = original->FindChild(TypeId::TITL))
        t->GetText(title);
    title = title.trimmed();
    if (title.isEmpty())
        title = QStringLiteral("[untitled]");
    if (UtMessageBox(window(), QStringLiteral("Create a copy of Source Record (title: \"%1\")?").arg(title),
                     QStringLiteral("Automatic Source Citations"), kMbOkCancel)
        != kIdOk)
        return;
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Source));
    CRecordNode *copy = nullptr;
    {
        CUndoStep step(kPaneUndoCreateRecord, 0);
        copy = root ? static_cast<CRecordNode *>(root->AddChild()) : nullptr;
        if (!copy)
            return;
        for (const CDataNode *field = original->GetFirstChild(); field; field = field->GetNextSibling())
            CDataNode::CopySubtreeTo(field, copy, true);
        CDataNode::SetAutoCitationSource(copy, 0, false);
    }
    CDataNode::BroadcastAndCommit();
    SetSource(copy);
    if (m_host.openCitationWindow)
        m_host.openCitationWindow(0);
}

void CAutoCitationDlgBar::CopyPrepared()
{
    if (m_host.commitAllEdits)
        m_host.commitAllEdits();
    else
        CommitFocusedEdit();
    PaneWaitCursor wait;
    try {
        ClearCitationClipboard();
        AppendCitationJson(GetCitationClipboard(), CDataNode::GetAutoCitation());
        if (!CitationClipboardHasOne())
            throw 0;
    } catch (...) {
        CDataNode::BroadcastRecordsChanged();
        ShowMessage(QStringLiteral("An error has occurred - copy failed"));
        return;
    }
    CDataNode::BroadcastRecordsChanged();
}

void CAutoCitationDlgBar::OnMoreLess()
{
    CommitFocusedEdit();
    m_collapsed = !m_collapsed;
    m_placeholder->setVisible(!m_collapsed);
    Rebuild();
    if (m_host.relayout)
        m_host.relayout();
}

void CAutoCitationDlgBar::OnClose()
{
    CDataNode::SetAutoCitationOn(false);
    if (m_host.close)
        m_host.close();
}

int CAutoCitationDlgBar::RunMenu(QMenu *menu, QWidget *under)
{
    const QPoint at = under->mapToGlobal(QPoint(0, under->height()));
    if (m_host.runMenu)
        return m_host.runMenu(menu, at);
    QAction *chosen = menu->exec(at);
    return chosen ? chosen->data().toInt() : 0;
}

// ---- the source box ----

void CAutoCitationDlgBar::OnSrcRecChanged(CComboSrcRec *combo)
{
    if (m_updating)
        return;
    CRecordNode *record = combo->GetRecord();
    if (record == AutoCitation::PreparedSource()) {
        UpdateButtons();
        return;
    }
    const bool was = m_updating;
    m_updating = true;
    CDataNode::SetAutoCitationSource(record, 0, true);
    m_updating = was;
    if (record)
        Rebuild();
    UpdateButtons();
}

void CAutoCitationDlgBar::OnSrcRecMoreMatches(CComboSrcRec *)
{
    RunSelectCommand(kSelectExisting);
}

// ---- state ----

void CAutoCitationDlgBar::UpdateButtons()
{
    const bool on = CDataNode::IsAutoCitationOn();
    m_toggle->SetState(on, m_collapsed);
    const bool hasRecord = m_sourceBox->GetRecord() != nullptr;
    m_clear->setEnabled(hasRecord || !m_sourceBox->GetText().isEmpty());
    m_view->setEnabled(hasRecord && bool(m_host.openCitationWindow));
    m_view->setToolTip(m_host.openCitationWindow ? QStringLiteral("View the prepared citation")
                                                 : QStringLiteral("The Citation Window is not available yet"));
    if (m_collapsed)
        m_moreLess->setText(AutoCitation::PreparedHasDetails() ? QStringLiteral("more (+) ") : QStringLiteral("more "));
    else
        m_moreLess->setText(QStringLiteral("less "));
    m_moreLess->setIcon(style()->standardIcon(m_collapsed ? QStyle::SP_ArrowDown : QStyle::SP_ArrowUp));
    update();
}

// ---- painting and the block host ----

void CAutoCitationDlgBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = Col_QColor(kPaneFillColourSlot);
    if (!fill.isValid())
        fill = QColor(255, 230, 87);
    painter.fillRect(rect(), fill);
}

void CAutoCitationDlgBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutBlock();
}

void CAutoCitationDlgBar::mousePressEvent(QMouseEvent *event)
{
    event->accept();   // the pane's own background takes no clicks
}

void CAutoCitationDlgBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

QFont CAutoCitationDlgBar::GetFont()
{
    return font();
}

QFont CAutoCitationDlgBar::GetLinkFont()
{
    QFont f = font();
    f.setUnderline(true);
    return f;
}

int CAutoCitationDlgBar::GetRowHeight()
{
    return QFontMetrics(font()).height() + DluToPixelsY(4);
}

int CAutoCitationDlgBar::GetLineHeight()
{
    return QFontMetrics(font()).height();
}

int CAutoCitationDlgBar::GetSeparatorGap()
{
    return DluToPixelsY(3);
}

int CAutoCitationDlgBar::GetLabelOffset()
{
    return DluToPixelsY(2);
}

int CAutoCitationDlgBar::DluToPixelsX(int n)
{
    // The base unit: the average width of the 52 letters.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int average = (QFontMetrics(font()).horizontalAdvance(letters) / 26 + 1) / 2;
    return n * average / 4;
}

int CAutoCitationDlgBar::DluToPixelsY(int n)
{
    return n * QFontMetrics(font()).height() / 8;
}

CDataNode *CAutoCitationDlgBar::GetRecord()
{
    return CDataNode::GetAutoCitation();
}
