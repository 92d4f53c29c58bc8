#include "propbox/proppage.h"

#include "ui/separator.h"
#include "ui/utextlink.h"

#include "core/ui/utdraw.h"

#include "core/geometry.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/recordnode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/undolog.h"
#include "propbox/custom/propblocks.h"
#include "propbox/datactlfactory.h"
#include "propbox/propertydlg.h"
#include "propbox/prophistory.h"
#include "propbox/scrollablepanel.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Raises a flag for a scope.
class PropPageFlagGuard
{
public:
    explicit PropPageFlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~PropPageFlagGuard() { m_flag = false; }
    PropPageFlagGuard(const PropPageFlagGuard &) = delete;
    PropPageFlagGuard &operator=(const PropPageFlagGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

CQkPropPage::CQkPropPage(CPropertyDlg *owner, int tabNumber, int pageKind, QWidget *parent)
    : QWidget(parent), m_owner(owner), m_tabNumber(tabNumber), m_pageKind(pageKind)
{
    setObjectName(QStringLiteral("page%1").arg(tabNumber));
    m_panel = new CQkScrollablePanel(this);
    // The blocks follow the visible area, which the page's layout sizes.
    connect(m_panel, &CQkScrollablePanel::Resized, this, [this] { LayoutBlocks(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    // Ctrl+I reaches the page's command from any of its controls (a list or
    // an edit would otherwise keep the key).
    auto *insert = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    insert->setContext(Qt::WidgetWithChildrenShortcut);
    connect(insert, &QShortcut::activated, this, [this] { OnInsertCommand(); });
}

QString CQkPropPage::HelpTopic(const CDataNode *record, int tabIndex) const
{
    QString suffix;
    switch (m_pageKind) {
    case kPropPageGeneric:
        // A configurable tab has its kind's main-tab page only as the first tab.
        if (const auto *rec = dynamic_cast<const CRecordNode *>(record); rec && tabIndex == 0) {
            const QString name = GetRecordKindName(rec->GetRecordKind(), false, true);
            if (!name.isEmpty())
                suffix = QStringLiteral("MainTabFor") + name;
        }
        break;
    case kPropPageFacts: suffix = QStringLiteral("FactsTab"); break;
    case kPropPageNotes: suffix = QStringLiteral("NotesTab"); break;
    case kPropPageMedia: suffix = QStringLiteral("MediaTab"); break;
    case kPropPageAll: suffix = QStringLiteral("AllTab"); break;
    case kPropPageIndMain: suffix = QStringLiteral("MainTabForIndividual"); break;
    case kPropPageObjMain: suffix = QStringLiteral("MainTabForMedia"); break;
    case kPropPageObjLinks: suffix = QStringLiteral("LinksTab"); break;
    case kPropPageSrcMain: suffix = QStringLiteral("MainTabForSource"); break;
    default: break;
    }
    return QStringLiteral("PropertyBox") + suffix + QStringLiteral(".html");
}

void CQkPropPage::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (m_owner && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        const bool back = key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier));
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const int count = m_owner->TabCount();
            if (count > 0) {
                const int current = m_owner->GetCurrentTab();
                int next;
                if (back)
                    next = current <= 0 ? count - 1 : current - 1;
                else
                    next = current < 0 || current >= count - 1 ? 0 : current + 1;
                m_owner->SelectTab(next);
            }
            event->accept();
            return;
        }
        if (key == Qt::Key_U && !(modifiers & Qt::ShiftModifier)) {
            m_owner->FocusSidePanel();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

CQkPropPage::~CQkPropPage()
{
    // Controls report their destruction to the page: stop listening first.
    for (CDataCtl *ctl : m_controls)
        ctl->SetSink(nullptr);
    m_controls.clear();
    m_active = nullptr;
    FreePropPageBlocks(&m_blocks);
    if (m_owner)
        m_owner->RemoveEditor(this);
}

void CQkPropPage::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    if (m_initialised)
        return;
    QWidget *content = m_panel->Content();
    BuildPropPageBlocks(this, nextControlId, first, &m_blocks, content, this, PropBlockContext::Tabs);
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Separator)
            continue;
        auto *s = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&s->part1, &s->part2}) {
            if (part->control)
                m_controls.push_back(part->control);
        }
    }
    // Tab moves from field to field in page order.
    for (size_t i = 1; i < m_controls.size(); ++i)
        QWidget::setTabOrder(m_controls[i - 1], m_controls[i]);
    m_initialised = true;
    LayoutBlocks();
}

void CQkPropPage::LayoutBlocks()
{
    if (!m_blocks || m_layingOut)
        return;
    PropPageFlagGuard layingOut(m_layingOut);
    const int margin = DluToPixelsX(4);
    const QSize view = m_panel->viewport()->size();
    QRect area(margin, margin, std::max(GetMinPaneWidth(), view.width() - 2 * margin),
               std::max(0, view.height() - 2 * margin));
    int widest = 0;
    int minHeight = 0;
    // The rows at their narrowest: what the box keeps for the page when the
    // citations panel stands beside it.
    const int neededWidth = PropPageBlocksLeastWidth(this, m_blocks) + 2 * margin;
    LayoutPropPageBlocksToFit(this, m_blocks, &area, &widest, &minHeight);
    m_panel->Content()->setMinimumHeight(std::max(area.top(), minHeight + margin) + margin);
    // Rows that need more than the visible width scroll sideways rather than
    // being cut off (large text in a narrow box).
    m_panel->Content()->setMinimumWidth(std::max(0, widest) + 2 * margin);
    SetNeededWidth(neededWidth);
}

void CQkPropPage::SetNeededWidth(int width)
{
    if (width == m_neededWidth)
        return;
    m_neededWidth = width;
    if (m_owner)
        m_owner->PageNeedChanged();
}

void CQkPropPage::SetNeededHeight(int height)
{
    if (height == m_neededHeight)
        return;
    m_neededHeight = height;
    if (m_owner)
        m_owner->PageNeedChanged();
}

QFont CQkPropPage::GetLinkFont()
{
    QFont f = font();
    f.setUnderline(true);
    return f;
}

int CQkPropPage::GetLineHeight()
{
    return QFontMetrics(font()).height();
}

int CQkPropPage::GetRowHeight()
{
    // A one-line field: the text and the edit's frame and margins.
    return std::max(GetLineHeight() + 8, QLineEdit().sizeHint().height());
}

int CQkPropPage::GetSeparatorGap()
{
    // 0.15 inch.
    return std::max(4, int(std::lround(logicalDpiY() * 0.15)));
}

int CQkPropPage::GetLabelOffset()
{
    return std::max(0, (GetRowHeight() - GetLineHeight()) / 2);
}

int CQkPropPage::DluToPixelsX(int n)
{
    // A dialog unit is a quarter of the font's average letter width (the 52
    // letters' average, not the font's own average character width, which is
    // narrower for most fonts and leaves a long date cut off).
    return int(std::lround(n * UtAverageCharWidth(QFontMetrics(font())) / 4.0));
}

int CQkPropPage::DluToPixelsY(int n)
{
    return int(std::lround(n * QFontMetrics(font()).height() / 8.0));
}

void CQkPropPage::CommitEdits(bool withCitationContext)
{
    if (m_owner)
        m_owner->CommitEdits(withCitationContext);
}

void CQkPropPage::ShowNamesDialog()
{
    if (m_owner)
        m_owner->OpenNamesDialog();
}

CDataNode *CQkPropPage::GetRecord()
{
    return m_owner ? m_owner->GetRecord() : nullptr;
}

void CQkPropPage::LoadControl(CDataCtl *ctl)
{
    CDataNode *record = m_owner ? m_owner->GetRecord() : nullptr;
    CDataNode *node = nullptr;
    if (record && ctl->GetRefPath())
        node = ctl->GetRefPath()->Evaluate(record);
    ctl->SetNode(node);
    if (node)
        node->LoadEditor(ctl, false, false);
    else
        ctl->Clear();
    ctl->ClearModified();
    // A reference that follows a link (a relative's field) or ends in a
    // field no one types (a record, a group) stays read-only with a record.
    const CDataRefPath *path = ctl->GetRefPath();
    ctl->SetReadOnly(record == nullptr || (path && path->IsReadOnly()));
    ctl->RefreshState();
}

void CQkPropPage::Reload()
{
    for (CDataCtl *ctl : m_controls)
        LoadControl(ctl);
    // The name row's link tells whether there is more to the name.
    CDataNode *record = GetRecord();
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Name) {
            if (auto *name = static_cast<CQkPropPageBlock_Nam *>(b); name->link && record) {
                const QString before = name->link->Text();
                name->RefreshLink(record);
                if (name->link->Text() != before)
                    LayoutBlocks();
            }
        }
    }
}

int CQkPropPage::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    if (m_initialised && (hint == BroadcastHint::DataChanged || hint == BroadcastHint::NoteWindowChanged)
        && !m_committing)
        Reload();
    return 1;
}

void CQkPropPage::Activate()
{
    m_active = nullptr;
    if (m_owner) {
        m_owner->SetActiveEditor(this, true, true, true);
        // A view asked for while the tab was being selected.
        if (m_owner->PendingCitationView() > 0)
            SetCitationView(m_owner->PendingCitationView());
    }
}

CPropGoBackRec *CQkPropPage::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    return new CPropGoBackRec(record, citation, tabIndex);
}

void CQkPropPage::SetInitialFocus()
{
    CDataCtl *target = m_active;
    if (!target && !m_controls.empty())
        target = m_controls.front();
    if (target) {
        QWidget *edit = target->GetEditWnd();
        (edit ? edit : target)->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

void CQkPropPage::FocusField(CDataNode *node)
{
    if (!node)
        return;
    for (CDataCtl *ctl : m_controls) {
        if (ctl->GetNode() == node) {
            QWidget *edit = ctl->GetEditWnd();
            (edit ? edit : ctl)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CQkPropPage::OnCtlDestroyed(CDataCtl *ctl)
{
    if (ctl == m_active)
        m_active = nullptr;
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), ctl), m_controls.end());
}

bool CQkPropPage::OnCtlKey(CDataCtl *ctl, int key)
{
    switch (key) {
    case KeyEnter:
        // Enter applies the value and keeps editing.
        ctl->PrepareCommit();
        OnCtlCommit(ctl, nullptr, true, false);
        return true;
    case KeyEscape:
        // Escape throws the typing away: the field shows its stored value again.
        LoadControl(ctl);
        return true;
    default:
        return false;
    }
}

void CQkPropPage::OnCtlSetFocus(CDataCtl *ctl)
{
    m_panel->ScrollIntoView(ctl);
    m_active = ctl;
    if (m_owner) {
        m_owner->SetActiveEditor(this, true, true, true);
        m_owner->RememberFocusPath();
    }
}

void CQkPropPage::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    CDataNode *record = m_owner ? m_owner->GetRecord() : nullptr;
    if (!record || m_committing || !ctl)
        return;
    PropPageFlagGuard committing(m_committing);
    CUndoStep step(CUndoLog::kAutoStep);
    m_owner->ApplyFieldEditAndReorder(record, ctl, nodeChanged);
}

bool CQkPropPage::OnCtlValidate(CDataCtl *ctl)
{
    if (!m_owner || !m_owner->GetRecord())
        return true;
    const bool ok = ctl->Validate();
    if (!ok && !IsFocusInWindow(ctl)) {
        QWidget *edit = ctl->GetEditWnd();
        (edit ? edit : ctl)->setFocus(Qt::OtherFocusReason);
    }
    return ok;
}

void CQkPropPage::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = m_owner ? m_owner->GetRecord() : nullptr;
    *factType = nullptr;
}

void CQkPropPage::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = nullptr;
    *typeId = 0;
    *subTypeId = 0;
    CDataNode *record = m_owner ? m_owner->GetRecord() : nullptr;
    if (!record || !ctl)
        return;
    if (ctl->GetNode()) {
        *node = ctl->GetNode();
        return;
    }
    FindTargetNode(ctl->GetRefPath(), record, node, typeId, subTypeId);
}

void CQkPropPage::FindTargetNode(const CDataRefPath *path, CDataNode *record, CDataNode **node, int *typeId,
                                 int *subTypeId)
{
    *node = nullptr;
    *typeId = 0;
    *subTypeId = 0;
    if (!path || !record)
        return;
    if (CDataNode *found = path->Evaluate(record)) {
        *node = found;
        return;
    }
    // A field that does not exist yet: the record and the types to create,
    // for a field of the record ("INDI.NOTE") or a field of its first fact
    // of a kind ("INDI.BIRT[preferred].DATE").
    auto firstOccurrence = [path](int n) {
        const CDataRefStep *step = path->GetStep(n);
        return step && step->kind == CDataRefStep::Field
               && (step->instance == CDataRefStep::First || step->instance == CDataRefStep::Preferred
                   || (step->instance == CDataRefStep::Indexed && step->index == 0));
    };
    const CTypeNode *first = path->GetStepType(0);
    if (!first || first->TypeId() != record->GetTypeId())
        return;
    const int steps = path->GetStepCount();
    if (steps == 2 && firstOccurrence(1)) {
        *node = record;
        *typeId = path->GetStepType(1)->TypeId();
    } else if (steps == 3 && firstOccurrence(1) && firstOccurrence(2)) {
        *node = record;
        *typeId = path->GetStepType(1)->TypeId();
        *subTypeId = path->GetStepType(2)->TypeId();
    }
}

void CQkPropPage::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = m_owner ? m_owner->GetRecord() : nullptr;
    *path = m_active ? m_active->GetRefPath() : nullptr;
    *node = (*record && *path) ? (*path)->Evaluate(*record) : nullptr;
}

void CQkPropPage::EndEdit()
{
    if (!m_active)
        return;
    if (m_active->isVisible())
        OnCtlCommit(m_active, nullptr, true, false);
    else
        m_active = nullptr;
}

void CQkPropPage::ReleaseBlocksLater(CQkPropPageBlock **head)
{
    auto release = [](QWidget *&w) {
        if (!w)
            return;
        if (auto *ctl = qobject_cast<CDataCtl *>(w))
            ctl->SetSink(nullptr);
        w->hide();
        // Out of the page at once (lookups by name find the new one).
        w->setParent(nullptr);
        w->deleteLater();
        w = nullptr;
    };
    for (CQkPropPageBlock *b = head ? *head : nullptr; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Separator) {
            auto *sep = static_cast<CQkPropPageBlock_Sep *>(b);
            QWidget *line = sep->line;
            release(line);
            sep->line = nullptr;
            continue;
        }
        auto *s = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&s->part1, &s->part2}) {
            QWidget *label = part->label;
            release(label);
            part->label = nullptr;
            QWidget *control = part->control;
            release(control);
            part->control = nullptr;
        }
        if (b->kind == CQkPropPageBlock::Name) {
            auto *name = static_cast<CQkPropPageBlock_Nam *>(b);
            QWidget *link = name->link;
            release(link);
            name->link = nullptr;
        }
    }
    FreePropPageBlocks(head);
}

void CQkPropPage::RebuildContent(int *nextControlId, const CQkPropItemDef *first,
                                 const std::function<void(CQkPropPageBlock *)> &extend)
{
    for (CDataCtl *ctl : m_controls)
        ctl->SetSink(nullptr);
    m_controls.clear();
    m_active = nullptr;
    ReleaseBlocksLater(&m_blocks);
    BuildPropPageBlocks(this, nextControlId, first, &m_blocks, m_panel->Content(), this, PropBlockContext::Tabs);
    if (extend)
        extend(m_blocks);
    for (CQkPropPageBlock *b = m_blocks; b; b = b->next) {
        if (b->kind == CQkPropPageBlock::Separator)
            continue;
        auto *s = static_cast<CQkPropPageBlock_Std *>(b);
        for (CQkPropItemField *part : {&s->part1, &s->part2})
            if (part->control)
                m_controls.push_back(part->control);
    }
    for (size_t i = 1; i < m_controls.size(); ++i)
        QWidget::setTabOrder(m_controls[i - 1], m_controls[i]);
    m_initialised = true;
    LayoutBlocks();
}

QSplitter *CQkPropPage::NewSplitterForPanel(const QString &name)
{
    layout()->removeWidget(Panel());
    Panel()->hide();
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(name);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(8);
    return splitter;
}

void CQkPropPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutBlocks();
}

QComboBox *CQkPropPage::AddCitationPartChoice(const QString &prefix, QLabel **label)
{
    auto *bar = new QWidget(this);
    bar->setObjectName(prefix + QStringLiteral("ShowBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *show = new QLabel(tr("Show:"), bar);
    show->setFixedWidth(DluToPixelsX(28));
    auto *choice = new QComboBox(bar);
    choice->setObjectName(prefix + QStringLiteral("ShowChoice"));
    choice->addItems({tr("Source Record and Citation-specific"), tr("Source Record Only"), tr("Citation-specific Only")});
    choice->setCurrentIndex(0);
    choice->setMinimumWidth(DluToPixelsX(135));
    show->setFont(font());
    choice->setFont(font());
    row->addWidget(show, 0, Qt::AlignVCenter);
    row->addWidget(choice, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(choice, &QComboBox::currentIndexChanged, this, [this] { Reload(); });
    layout()->addWidget(bar);
    if (label)
        *label = show;
    return choice;
}
