#include "propbox/pages/proppagesrcmain.h"

#include "model/records/srcrec.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/propertydlg.h"
#include "propbox/scrollablepanel.h"

#include <QGroupBox>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

constexpr int kSrcMainSourceKind = 3;
constexpr int kSrcMainCitation = 3115;

class SrcMainFlag
{
public:
    explicit SrcMainFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~SrcMainFlag() { m_flag = false; }
    SrcMainFlag(const SrcMainFlag &) = delete;
    SrcMainFlag &operator=(const SrcMainFlag &) = delete;

private:
    bool &m_flag;
};

int SrcMainCitationCount(CDataNode *source)
{
    auto *src = dynamic_cast<CSrcRec *>(source);
    if (!src)
        return 0;
    // The count leaves out the file's prepared citation.
    return src->GetCitationCount();
}

// The field of a citation-area control under the citation: the reference
// starts at the citation context ("~SOUR.PAGE": the citation group, the
// citation, then its fields), and the citation stands for the steps up to
// its own type. With create, missing fields are added.
CDataNode *SrcMainResolve(const CDataCtl *ctl, CDataNode *citation, bool create)
{
    const CDataRefPath *path = ctl ? ctl->GetRefPath() : nullptr;
    if (!citation || !path)
        return nullptr;
    const int steps = path->GetStepCount();
    int first = 0;
    for (int i = 0; i < steps - 1 && i < 2; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (type && type->TypeId() == kSrcMainCitation) {
            first = i + 1;
            break;
        }
    }
    CDataNode *node = citation;
    for (int i = first; i < steps && node; ++i) {
        const CTypeNode *type = path->GetStepType(i);
        if (!type)
            return nullptr;
        CDataNode *child = node->FindChild(type->TypeId());
        if (!child && create)
            child = node->AddChildOfType(type->TypeId());
        node = child;
    }
    return node == citation ? nullptr : node;
}

} // namespace

CQkPropPageSrcMain::CQkPropPageSrcMain(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageSrcMain, parent), m_citationMode(owner && owner->IsCitationWindow())
{
    setObjectName(QStringLiteral("srcMainPage"));
}

CQkPropPageSrcMain::~CQkPropPageSrcMain()
{
    FreePropPageBlocks(&m_citBlocks);
}

QString CQkPropPageSrcMain::SourceCaption(CDataNode *source, int citations)
{
    auto *record = dynamic_cast<CRecordNode *>(source);
    if (!record)
        return QStringLiteral("Source Record");
    return QStringLiteral("Source Record [%1] - %2 citation%3")
        .arg(record->GetRecordId())
        .arg(citations)
        .arg(citations == 1 ? QString() : QStringLiteral("s"));
}

QString CQkPropPageSrcMain::SourceFrameText() const
{
    return m_sourceFrame ? m_sourceFrame->title() : QString();
}

QString CQkPropPageSrcMain::CitationFrameText() const
{
    return m_citationFrame ? m_citationFrame->title() : QString();
}

bool CQkPropPageSrcMain::IsCitationControl(const CDataCtl *ctl) const
{
    return std::find(m_citControls.begin(), m_citControls.end(), ctl) != m_citControls.end();
}

void CQkPropPageSrcMain::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    if (IsInitialised())
        return;
    CQkPropPage::CreateContent(nextControlId, first);
    if (!m_citationMode || !Owner())
        return;
    // Two frames, one above the other: the source and the citation.
    QSplitter *split = NewSplitterForPanel(QStringLiteral("srcMainSplit"));
    m_sourceFrame = new QGroupBox(split);
    m_sourceFrame->setObjectName(QStringLiteral("sourceFrame"));
    auto *sourceLayout = new QVBoxLayout(m_sourceFrame);
    sourceLayout->setContentsMargins(2, 2, 2, 2);
    sourceLayout->addWidget(Panel());
    Panel()->show();
    m_citationFrame = new QGroupBox(split);
    m_citationFrame->setObjectName(QStringLiteral("citationFrame"));
    auto *citLayout = new QVBoxLayout(m_citationFrame);
    citLayout->setContentsMargins(2, 2, 2, 2);
    m_citPanel = new CQkScrollablePanel(m_citationFrame);
    m_citPanel->setObjectName(QStringLiteral("citationPanel"));
    citLayout->addWidget(m_citPanel);
    split->addWidget(m_sourceFrame);
    split->addWidget(m_citationFrame);
    layout()->addWidget(split);
    connect(m_citPanel, &CQkScrollablePanel::Resized, this, [this] { LayoutBlocks(); });

    m_citItems.reset(ReadPropItemList(kSrcMainSourceKind, Owner()->LayoutFile(kSrcMainSourceKind), 1, 2, false));
    if (m_citItems && m_citItems->First()) {
        BuildPropPageBlocks(this, nextControlId, m_citItems->First(), &m_citBlocks, m_citPanel->Content(), this,
                            PropBlockContext::CitationArea);
        for (CQkPropPageBlock *b = m_citBlocks; b; b = b->next) {
            if (b->kind == CQkPropPageBlock::Separator)
                continue;
            auto *s = static_cast<CQkPropPageBlock_Std *>(b);
            for (CQkPropItemField *part : {&s->part1, &s->part2})
                if (part->control)
                    m_citControls.push_back(part->control);
        }
        for (size_t i = 1; i < m_citControls.size(); ++i)
            QWidget::setTabOrder(m_citControls[i - 1], m_citControls[i]);
    }
    UpdateFrames();
    LayoutBlocks();
}

void CQkPropPageSrcMain::LayoutBlocks()
{
    CQkPropPage::LayoutBlocks();
    if (!m_citPanel || !m_citBlocks)
        return;
    const int margin = DluToPixelsX(4);
    const QSize view = m_citPanel->viewport()->size();
    QRect area(margin, margin, std::max(GetMinPaneWidth(), view.width() - 2 * margin),
               std::max(0, view.height() - 2 * margin));
    int widest = 0;
    int minHeight = 0;
    LayoutPropPageBlocks(this, m_citBlocks, &area, &widest, &minHeight, false);
    m_citPanel->Content()->setMinimumHeight(std::max(area.top(), minHeight + margin) + margin);
    m_citPanel->Content()->setMinimumWidth(std::max(0, widest) + 2 * margin);
}

void CQkPropPageSrcMain::UpdateFrames()
{
    if (!m_sourceFrame || !Owner())
        return;
    CDataNode *source = Owner()->GetRecord();
    m_sourceFrame->setTitle(SourceCaption(source, SrcMainCitationCount(source)));
    m_citationFrame->setTitle(Owner()->IsPreparedCitation() ? tr("Prepared Citation Details")
                                                            : tr("Citation-specific Details"));
}

void CQkPropPageSrcMain::LoadCitationControl(CDataCtl *ctl)
{
    CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
    if (citation && citation->GetTypeId() != kSrcMainCitation)
        citation = nullptr;
    CDataNode *node = SrcMainResolve(ctl, citation, false);
    ctl->SetNode(node);
    if (node)
        node->LoadEditor(ctl, false, false);
    else
        ctl->Clear();
    ctl->ClearModified();
    ctl->SetReadOnly(citation == nullptr);
}

void CQkPropPageSrcMain::Reload()
{
    CQkPropPage::Reload();
    for (CDataCtl *ctl : m_citControls)
        LoadCitationControl(ctl);
    UpdateFrames();
}

void CQkPropPageSrcMain::OnCtlDestroyed(CDataCtl *ctl)
{
    m_citControls.erase(std::remove(m_citControls.begin(), m_citControls.end(), ctl), m_citControls.end());
    CQkPropPage::OnCtlDestroyed(ctl);
}

bool CQkPropPageSrcMain::OnCtlKey(CDataCtl *ctl, int key)
{
    if (IsCitationControl(ctl) && key == KeyEscape) {
        LoadCitationControl(ctl);
        return true;
    }
    return CQkPropPage::OnCtlKey(ctl, key);
}

void CQkPropPageSrcMain::OnCtlCommit(CDataCtl *ctl, QWidget *newFocus, bool applyNow, bool nodeChanged)
{
    if (!IsCitationControl(ctl)) {
        CQkPropPage::OnCtlCommit(ctl, newFocus, applyNow, nodeChanged);
        return;
    }
    CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
    if (!citation || m_committingCitation || !ctl || citation->GetTypeId() != kSrcMainCitation)
        return;
    SrcMainFlag committing(m_committingCitation);
    // Typing in the Citation Window keeps it on this citation.
    Owner()->SuspendSync();
    bool changed = false;
    {
        CUndoStep step(CUndoLog::kAutoStep);
        CDataNode *node = SrcMainResolve(ctl, citation, false);
        const CTypeNode *type = node ? node->GetFieldType()
                                     : ctl->GetRefPath() ? ctl->GetRefPath()->GetLastFieldType() : nullptr;
        if (type && type->ValueType() == kVtFlag) {
            // A field whose presence is its value.
            if (node && ctl->IsEmpty()) {
                node->GetParent()->DeleteChild(node);
                ctl->SetNode(nullptr);
                changed = true;
            } else if (!node && !ctl->IsEmpty()) {
                ctl->SetNode(SrcMainResolve(ctl, citation, true));
                changed = true;
            }
        } else if (node) {
            QString before;
            node->GetText(before);
            ctl->SetNode(node);
            node->LoadEditor(ctl, !nodeChanged, false);
            QString after;
            node->GetText(after);
            changed = !nodeChanged && (node->IsChanged() || before != after);
        } else if (!ctl->IsEmpty() && !nodeChanged) {
            // The field comes into being with its first value.
            node = SrcMainResolve(ctl, citation, true);
            if (node) {
                ctl->SetNode(node);
                node->LoadEditor(ctl, true, false);
                changed = true;
            }
        } else if (nodeChanged) {
            ctl->Clear();
        }
    }
    ctl->ClearModified();
    if (changed)
        CDataNode::BroadcastAndCommit();
}

void CQkPropPageSrcMain::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    CQkPropPage::GetRecordContext(ctl, record, factType);
}

void CQkPropPageSrcMain::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    if (!IsCitationControl(ctl)) {
        CQkPropPage::GetTargetNode(ctl, node, typeId, subTypeId);
        return;
    }
    *node = ctl->GetNode();
    *typeId = 0;
    *subTypeId = 0;
    if (*node)
        return;
    *node = Owner() ? Owner()->GetCitation() : nullptr;
    if (CDataRefPath *path = ctl->GetRefPath())
        if (const CTypeNode *type = path->GetLastFieldType())
            *typeId = type->TypeId();
}

void CQkPropPageSrcMain::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    CDataCtl *active = GetActiveControl();
    if (active && IsCitationControl(active)) {
        CDataNode *citation = Owner() ? Owner()->GetCitation() : nullptr;
        *record = Owner() ? Owner()->GetRecord() : nullptr;
        *path = active->GetRefPath();
        *node = SrcMainResolve(active, citation, false);
        return;
    }
    CQkPropPage::GetEditContext(record, node, path);
}
