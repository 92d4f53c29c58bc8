#include "propbox/panels/spousetab.h"

#include "model/records/famrec.h"
#include "propbox/panels/addlink.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"
#include "model/values/datenode.h"
#include "propbox/custom/propblocks.h"
#include "propbox/panels/childgrid.h"
#include "propbox/panels/pedigreedlg.h"
#include "propbox/propboxhost.h"
#include "propbox/propertydlg.h"
#include "propbox/proppage.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/namedrelative.h"

#include <QFontMetrics>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

const CDataRefPath *BlockPath(const CQkPropPageBlock *block)
{
    if (block->kind < CQkPropPageBlock::Field || block->kind > CQkPropPageBlock::Name)
        return nullptr;
    const auto *std = static_cast<const CQkPropPageBlock_Std *>(block);
    for (const CQkPropItemField *part : {&std->part1, &std->part2})
        if (part->control && part->control->GetRefPath())
            return part->control->GetRefPath();
    return nullptr;
}

} // namespace

CQkSpouseTab::CQkSpouseTab(CQkPropPage *page, CPropertyDlg *owner, QWidget *parent)
    : QWidget(parent), m_page(page), m_owner(owner)
{
    setObjectName(QStringLiteral("spouseTab"));
    m_caption = new QLabel(tr("Spouse:"), this);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("spouseTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->setUsesScrollButtons(true);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { OnTabChanged(index); });
    m_earlier = new QToolButton(this);
    m_earlier->setArrowType(Qt::LeftArrow);
    m_earlier->setObjectName(QStringLiteral("spouseEarlier"));
    m_earlier->setToolTip(tr("Move this family earlier"));
    connect(m_earlier, &QToolButton::clicked, this, [this] { MoveFamily(true); });
    m_later = new QToolButton(this);
    m_later->setArrowType(Qt::RightArrow);
    m_later->setObjectName(QStringLiteral("spouseLater"));
    m_later->setToolTip(tr("Move this family later"));
    connect(m_later, &QToolButton::clicked, this, [this] { MoveFamily(false); });
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("spouseArea"));
    m_addLink = new CPdAddLink([this](const QPoint &at) { ShowAddSpouseMenu(at); }, this);
    m_addLink->setObjectName(QStringLiteral("addSpouseLink"));
    m_addLink->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(tr("Add Spouse/Partner")));
    m_children = new CQkChildGrid(page, owner, this);
    m_children->CreateGrid(this, 4101);
    setAcceptDrops(true);
}

CQkSpouseTab::~CQkSpouseTab()
{
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind < CQkPropPageBlock::Field || b->kind > CQkPropPageBlock::Name)
            continue;
        auto *std = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&std->part1, &std->part2})
            if (part->control)
                part->control->SetSink(nullptr);
    }
    m_active = nullptr;
    FreePropPageBlocks(&m_blocks);
    delete m_children;
    m_children = nullptr;
    if (m_owner)
        m_owner->RemoveEditor(this);
}

void CQkSpouseTab::CreateBlocks(int *nextControlId, const CQkPropItemDef *first)
{
    if (m_blocks || !first)
        return;
    m_area->setFont(font());
    BuildPropPageBlocks(m_page, nextControlId, first, &m_blocks, m_area, this, PropBlockContext::Tabs, this);
}

void CQkSpouseTab::ShowSpouseRecord()
{
    CIndRec *spouse = GetSelectedSpouse();
    if (spouse && m_owner)
        m_owner->ShowRecord(spouse);
}

CIndRec *CQkSpouseTab::Individual() const
{
    return m_owner ? dynamic_cast<CIndRec *>(m_owner->GetRecord()) : nullptr;
}

int CQkSpouseTab::TabCount() const
{
    return m_tabs->count();
}

int CQkSpouseTab::CurrentTab() const
{
    return m_tabs->currentIndex();
}

void CQkSpouseTab::SelectTab(int index)
{
    if (index >= 0 && index < m_tabs->count()) {
        if (index == m_tabs->currentIndex())
            OnTabChanged(index);
        else
            m_tabs->setCurrentIndex(index);
    }
}

QString CQkSpouseTab::TabText(int index) const
{
    return m_tabs->tabText(index);
}

CFamRec *CQkSpouseTab::FamilyAt(int index) const
{
    return index >= 0 && index < int(m_families.size()) ? m_families[size_t(index)] : nullptr;
}

CFamRec *CQkSpouseTab::GetSelectedFamily() const
{
    return FamilyAt(m_tabs->currentIndex());
}

CIndRec *CQkSpouseTab::GetSelectedSpouse() const
{
    CIndRec *ind = Individual();
    CFamRec *fam = GetSelectedFamily();
    return ind && fam ? ind->GetSpouseInFamily(fam) : nullptr;
}

int CQkSpouseTab::FindFamilyTab(const CFamRec *family) const
{
    if (!family)
        return -1;
    const auto it = std::find(m_families.begin(), m_families.end(), family);
    return it == m_families.end() ? -1 : int(it - m_families.begin());
}

QString CQkSpouseTab::GetSpouseCaption(const CIndRec *spouse)
{
    return spouse ? spouse->CopyName(100) : tr("<no spouse>");
}

bool CQkSpouseTab::IsAddLinkShown() const
{
    return !m_addLink->isHidden();
}

void CQkSpouseTab::Refill(CFamRec *select)
{
    QScopedValueRollback<bool> selecting(m_selecting, true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_families.clear();
    if (CIndRec *ind = Individual()) {
        for (CFamRec *fam = ind->GetNextSpouseFamily(); fam; fam = ind->GetNextSpouseFamily(fam)) {
            m_families.push_back(fam);
            m_tabs->addTab(GetSpouseCaption(ind->GetSpouseInFamily(fam)));
        }
    }
    // The add tab.
    const int add = m_tabs->addTab(QStringLiteral("+"));
    m_tabs->setTabToolTip(add, tr("Add Spouse/Partner"));
    const int index = std::max(0, FindFamilyTab(select));
    m_tabs->setCurrentIndex(index);
    m_selecting = false;
    OnTabChanged(index);
}

bool CQkSpouseTab::IsSpouseBlock(const CQkPropPageBlock *block) const
{
    const CDataRefPath *path = BlockPath(block);
    const CTypeNode *first = path ? path->GetStepType(0) : nullptr;
    return first && first->TypeId() == TypeId::INDI;
}

CDataNode *CQkSpouseTab::RecordFor(const CDataCtl *ctl) const
{
    const CDataRefPath *path = ctl ? ctl->GetRefPath() : nullptr;
    const CTypeNode *first = path ? path->GetStepType(0) : nullptr;
    if (!first)
        return nullptr;
    if (first->TypeId() == TypeId::INDI)
        return GetSelectedSpouse();
    if (first->TypeId() == TypeId::FAM)
        return GetSelectedFamily();
    return nullptr;
}

void CQkSpouseTab::BindBlocks()
{
    CIndRec *spouse = GetSelectedSpouse();
    CFamRec *family = GetSelectedFamily();
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        const CDataRefPath *path = BlockPath(b);
        const CTypeNode *first = path ? path->GetStepType(0) : nullptr;
        if (!first)
            continue;
        CDataNode *record = first->TypeId() == TypeId::INDI ? static_cast<CDataNode *>(spouse)
                            : first->TypeId() == TypeId::FAM ? static_cast<CDataNode *>(family)
                                                             : nullptr;
        if (record)
            b->Refresh(record);
        b->SetVisible(record != nullptr, true);
    }
}

void CQkSpouseTab::OnTabChanged(int index)
{
    if (m_selecting || index < 0)
        return;
    QScopedValueRollback<bool> selecting(m_selecting, true);
    if (m_owner)
        m_owner->CommitEdits(true);
    m_active = nullptr;
    m_addLink->setVisible(!GetSelectedSpouse());
    BindBlocks();
    ReloadChildren();
    UpdateButtons();
    if (m_page)
        m_page->LayoutBlocks();
    update();
}

void CQkSpouseTab::UpdateButtons()
{
    const int families = int(m_families.size());
    const int sel = m_tabs->currentIndex();
    const bool show = families >= 2;
    m_earlier->setVisible(show);
    m_later->setVisible(show);
    m_earlier->setEnabled(show && CanMoveFamily(true));
    m_later->setEnabled(show && CanMoveFamily(false));
    m_children->UpdateMoveButtons();
    Q_UNUSED(sel);
}

bool CQkSpouseTab::CanMoveFamily(bool earlier) const
{
    const int sel = m_tabs->currentIndex();
    const int families = int(m_families.size());
    if (sel < 0 || sel >= families)
        return false;
    return earlier ? sel > 0 : sel + 1 < families;
}

bool CQkSpouseTab::MoveFamily(bool earlier)
{
    if (m_owner)
        m_owner->CommitEdits(true);
    CIndRec *ind = Individual();
    CFamRec *fam = GetSelectedFamily();
    if (!ind || !fam || !CanMoveFamily(earlier))
        return false;
    const CFamRec *target = nullptr;
    if (earlier) {
        target = ind->GetPrevSpouseFamily(fam);
    } else {
        const CFamRec *next = ind->GetNextSpouseFamily(fam);
        target = next ? ind->GetNextSpouseFamily(next) : nullptr;
    }
    bool moved = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        moved = ind->MoveFamilyLink(fam, target, true, true);
    }
    CDataNode::BroadcastAndCommit();
    if (moved)
        Refill(fam);
    if (m_owner)
        m_owner->RestoreFocusAfterCommand();
    return moved;
}

CIndRec *CQkSpouseTab::AddSpouse(bool linkExisting)
{
    if (m_owner)
        m_owner->CommitEdits(true);
    CIndRec *ind = Individual();
    if (!ind)
        return nullptr;
    CFamRec *family = GetSelectedFamily();
    bool newFamily = false, cancelled = false;
    CIndRec *spouse = ind->AddSpouse(&family, linkExisting, &newFamily, &cancelled);
    if (spouse) {
        Refill(family);
        CDataNode::BroadcastAndCommit();
        FocusFirstDataCtl();
    } else if (!newFamily) {
        CDataNode::BroadcastAndCommit();
    }
    return spouse;
}

// The first shown data-entry control of the spouse area takes the focus
// (the new spouse's name), so that the keys typed next fill it in.
void CQkSpouseTab::FocusFirstDataCtl()
{
    if (!m_area)
        return;
    for (CDataCtl *ctl : m_area->findChildren<CDataCtl *>()) {
        QWidget *edit = ctl->GetEditWnd();
        if (ctl->isVisible() && edit && edit->isVisible() && edit->isEnabled()) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The Create New / Link Existing menu of an add link: pending edits committed
// first, the chosen adding run, the focus given back.
void CQkSpouseTab::RunAddMenu(const QString &menuName, const QPoint &globalPos, bool child)
{
    if (!Individual())
        return;
    if (m_owner)
        m_owner->CommitEdits(true);
    const int chosen = RunAddPersonMenu(this, menuName, globalPos);
    if (chosen == ItemCreateNew || chosen == ItemLinkExisting) {
        if (child)
            AddChild(chosen == ItemLinkExisting);
        else
            AddSpouse(chosen == ItemLinkExisting);
    }
    if (m_owner)
        m_owner->RestoreFocusAfterCommand();
}

void CQkSpouseTab::ShowAddSpouseMenu(const QPoint &globalPos)
{
    RunAddMenu(QStringLiteral("addSpouseMenu"), globalPos, false);
}

bool CQkSpouseTab::EditChildRelationship()
{
    if (m_owner)
        m_owner->CommitEdits(true);
    CIndRec *child = GetSelectedChild();
    const bool done = ::EditChildRelationship(this, child, GetSelectedFamily());
    m_children->RedrawAll();
    if (m_owner)
        m_owner->RestoreFocusAfterCommand();
    return done;
}

CIndRec *CQkSpouseTab::AddChild(bool linkExisting)
{
    if (m_owner)
        m_owner->CommitEdits(true);
    CIndRec *ind = Individual();
    if (!ind)
        return nullptr;
    CFamRec *family = GetSelectedFamily();
    const bool hadFamily = family != nullptr;
    bool newFamily = false, cancelled = false;
    // The sex is asked of nobody here: the child's own row sets it.
    CIndRec *child = ind->AddChild(&family, kSexUnknown, linkExisting, &newFamily, &cancelled);
    if (child) {
        if (!hadFamily && family)
            Refill(family);
        else
            ReloadChildren();
        CDataNode::BroadcastAndCommit();
        // The new child's name opens for typing.
        m_children->SelectChildRow(child);
    } else if (!newFamily) {
        CDataNode::BroadcastAndCommit();
    }
    return child;
}

void CQkSpouseTab::ShowAddChildMenu(const QPoint &globalPos)
{
    RunAddMenu(QStringLiteral("addChildMenu"), globalPos, true);
}

// ---------------------------------------------------------------- children

void CQkSpouseTab::ReloadChildren()
{
    m_children->Reload();
}

QLabel *CQkSpouseTab::AddChildLink() const
{
    return m_children->AddChildLink();
}

int CQkSpouseTab::ChildCount() const
{
    return m_children->ChildCount();
}

CIndRec *CQkSpouseTab::ChildAt(int row) const
{
    return m_children->ChildAt(row);
}

CIndRec *CQkSpouseTab::GetSelectedChild() const
{
    return m_children->CurrentChild();
}

void CQkSpouseTab::SelectChild(const CIndRec *child)
{
    m_children->SetCurrentChild(child);
}

bool CQkSpouseTab::MoveChild(bool up)
{
    return m_children->MoveCurrentChild(up);
}

void CQkSpouseTab::CheckCellEditorFocus()
{
    m_children->CheckCellEditorFocus();
}

bool CQkSpouseTab::AcceptsDroppedName() const
{
    return m_owner && m_owner->GetRecord() && Individual() && !GetSelectedSpouse();
}

CIndRec *CQkSpouseTab::DropSpouseName(const QString &text)
{
    CIndRec *ind = Individual();
    // A tab that has its spouse takes no other.
    if (!ind || GetSelectedSpouse())
        return nullptr;
    QString name = text;
    name.remove(u'\r');
    name.remove(u'\n');
    CFamRec *selected = GetSelectedFamily();
    CIndRec *spouse = AddNamedRelative(this, 1, name.trimmed(), selected, ind);
    if (spouse) {
        CFamRec *family = selected;
        for (CFamRec *fam = ind->GetNextSpouseFamily(); fam; fam = ind->GetNextSpouseFamily(fam))
            if (ind->GetSpouseInFamily(fam) == spouse)
                family = fam;
        Refill(family);
    }
    return spouse;
}

void CQkSpouseTab::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_owner) {
        m_owner->CommitEdits(true);
        m_children->EndCellEdit(false);
    }
    m_dropAccepted = AcceptsDroppedName() && event->mimeData()->hasText();
    if (m_dropAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    update();
}

void CQkSpouseTab::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropAccepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CQkSpouseTab::dragLeaveEvent(QDragLeaveEvent *)
{
    m_dropAccepted = false;
    update();
}

void CQkSpouseTab::dropEvent(QDropEvent *event)
{
    const bool accepted = m_dropAccepted;
    m_dropAccepted = false;
    update();
    if (!accepted || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropSpouseName(event->mimeData()->text());
}

// ---------------------------------------------------------------- updates and layout

void CQkSpouseTab::OnRecordUpdate(BroadcastHint hint)
{
    if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::RecordDisplayChanged)
        return;
    CIndRec *ind = Individual();
    if (!ind) {
        Refill(nullptr);
        return;
    }
    // The tabs still in the individual's order: reload what they show.
    std::vector<CFamRec *> now;
    for (CFamRec *fam = ind->GetNextSpouseFamily(); fam; fam = ind->GetNextSpouseFamily(fam))
        now.push_back(fam);
    if (now != m_families) {
        CFamRec *selected = GetSelectedFamily();
        // A family made on the add tab is selected.
        if (!selected && now.size() == m_families.size() + 1
            && std::equal(m_families.begin(), m_families.end(), now.begin()))
            selected = now.back();
        Refill(selected);
        return;
    }
    for (size_t i = 0; i < m_families.size(); ++i) {
        const QString caption = GetSpouseCaption(ind->GetSpouseInFamily(m_families[i]));
        if (m_tabs->tabText(int(i)) != caption)
            m_tabs->setTabText(int(i), caption);
    }
    if (!m_committing) {
        QScopedValueRollback<bool> selecting(m_selecting, true);
        m_addLink->setVisible(!GetSelectedSpouse());
        BindBlocks();
        m_children->OnRecordUpdate();
        UpdateButtons();
    }
}

int CQkSpouseTab::MinHeight()
{
    const int row = m_page->GetRowHeight();
    int blocks = 0;
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next)
        blocks += b->GetHeight(m_page) + m_page->GetRowGap();
    return m_tabs->sizeHint().height() + blocks + 6 * row;
}

int CQkSpouseTab::Layout(int top, int width, int *widestOut)
{
    const int margin = m_page->DluToPixelsX(4);
    const int gap = m_page->GetRowGap();
    const int row = m_page->GetRowHeight();
    const QFontMetrics fm(font());
    int y = 0;
    const int captionWidth = fm.horizontalAdvance(m_caption->text()) + m_page->GetSmallGap();
    const int tabHeight = std::max(m_tabs->sizeHint().height(), row);
    m_caption->setGeometry(margin, y + (tabHeight - fm.height()) / 2, captionWidth, fm.height());
    const int buttons = m_earlier->isVisible() ? 2 * tabHeight : 0;
    const int tabsLeft = margin + captionWidth;
    m_tabs->setGeometry(tabsLeft, y, std::max(40, width - tabsLeft - margin - buttons), tabHeight);
    m_earlier->setGeometry(width - margin - buttons, y, tabHeight, tabHeight);
    m_later->setGeometry(width - margin - tabHeight, y, tabHeight, tabHeight);
    y += tabHeight + gap;
    // The blocks of the spouse and the family.
    QRect area(margin, 0, std::max(m_page->GetMinPaneWidth(), width - 2 * margin), 10000);
    int widest = 0, minHeight = 0;
    if (m_blocks)
        LayoutPropPageBlocksToFit(m_page, m_blocks, &area, &widest, &minHeight);
    if (widestOut)
        *widestOut = widest;
    const int areaWidth = std::max(width, widest + 2 * margin);
    m_area->setGeometry(0, y, areaWidth, std::max(0, area.top()));
    // The add link stands where the spouse's fields would be.
    int spouseRows = 0;
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (!BlockPath(b))
            continue;
        if (!IsSpouseBlock(b))
            break;
        ++spouseRows;
    }
    const int linkHeight = std::max(row, spouseRows * (row + gap) - gap);
    const QSize linkSize = m_addLink->sizeHint();
    m_addLink->setGeometry(std::max(margin, (width - linkSize.width()) / 2), y + (linkHeight - linkSize.height()) / 2,
                           linkSize.width(), linkSize.height());
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next)
        b->ApplyShowState();
    y += std::max(area.top(), linkHeight) + gap;
    // The children.
    // The grid: its rows, then room for the "Add Child" link.
    const int gridRows = std::min(ChildCount(), 12) + 2;
    const int childHeight = m_children->GetHeaderHeight() + gridRows * m_children->RowHeight() + 4;
    m_children->setGeometry(margin, y, width - 2 * margin, childHeight);
    y += childHeight + margin;
    setGeometry(0, top, areaWidth, y);
    return top + y;
}

void CQkSpouseTab::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_dropAccepted) {
        QPainter painter(this);
        painter.setPen(QPen(palette().highlight().color(), 5));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

// ---------------------------------------------------------------- controls

void CQkSpouseTab::OnCtlDestroyed(CDataCtl *ctl)
{
    if (ctl == m_active)
        m_active = nullptr;
}

void CQkSpouseTab::OnCtlSetFocus(CDataCtl *ctl)
{
    if (CQkScrollablePanel *panel = CQkScrollablePanel::FindPanel(this))
        panel->ScrollIntoView(ctl);
    m_active = ctl;
    if (m_owner) {
        m_owner->SetActiveEditor(this, true, true, true);
        m_owner->RememberFocusPath();
    }
}

void CQkSpouseTab::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    Q_UNUSED(newFocus);
    Q_UNUSED(applyNow);
    if (m_selecting || m_committing || !ctl || !m_owner || !m_owner->GetRecord())
        return;
    CDataNode *record = RecordFor(ctl);
    if (!record)
        return;
    QScopedValueRollback<bool> committing(m_committing, true);
    {
        CUndoStep step(CUndoLog::kAutoStep);
        m_owner->ApplyFieldEditAndReorder(record, ctl, nodeChanged);
    }
}

bool CQkSpouseTab::OnCtlKey(CDataCtl *ctl, int key)
{
    switch (key) {
    case KeyEnter:
        ctl->PrepareCommit();
        OnCtlCommit(ctl, nullptr, true, false);
        return true;
    case KeyEscape:
        if (CDataNode *record = RecordFor(ctl)) {
            CDataNode *node = ctl->GetRefPath() ? ctl->GetRefPath()->Evaluate(record) : nullptr;
            ctl->SetNode(node);
            if (node)
                node->LoadEditor(ctl, false, false);
            else
                ctl->Clear();
        }
        return true;
    default:
        return false;
    }
}

// The control's own check (a date against the spouse's or the family's
// partners' other dates) for the record it belongs to; nothing to check
// without one.
bool CQkSpouseTab::OnCtlValidate(CDataCtl *ctl)
{
    if (!ctl || !RecordFor(ctl))
        return true;
    const bool ok = ctl->Validate();
    if (!ok && !IsFocusInWindow(ctl)) {
        QWidget *edit = ctl->GetEditWnd();
        (edit ? edit : ctl)->setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

void CQkSpouseTab::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = RecordFor(ctl);
    *factType = nullptr;
}

void CQkSpouseTab::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = nullptr;
    *typeId = 0;
    *subTypeId = 0;
    CDataNode *record = RecordFor(ctl);
    if (!record || !ctl)
        return;
    if (ctl->GetNode()) {
        *node = ctl->GetNode();
        return;
    }
    CQkPropPage::FindTargetNode(ctl->GetRefPath(), record, node, typeId, subTypeId);
}

void CQkSpouseTab::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = RecordFor(m_active);
    *path = m_active ? m_active->GetRefPath() : nullptr;
    *node = (*record && *path) ? (*path)->Evaluate(*record) : nullptr;
}

void CQkSpouseTab::EndEdit()
{
    if (m_active && m_active->isVisible())
        OnCtlCommit(m_active, nullptr, true, false);
}
