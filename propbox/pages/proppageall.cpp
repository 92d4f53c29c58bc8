#include "propbox/pages/proppageall.h"
#include "ui/columnheader.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "propbox/propertydlg.h"
#include "propbox/scrollablepanel.h"
#include "recordlists/ui/linkfill.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QLayout>
#include <QToolTip>

CQkPropPageAll::CQkPropPageAll(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageAll, parent)
{
    setObjectName(QStringLiteral("pageAll"));
}

CQkPropPageAll::~CQkPropPageAll()
{
    // The grid's editor reports to the grid, not to the page; the grid goes
    // before the page's own parts.
    delete m_grid;
    m_grid = nullptr;
}

void CQkPropPageAll::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    if (m_grid)
        return;
    CQkPropPage::CreateContent(nextControlId, nullptr);
    Panel()->hide();
    m_grid = new CTagGrid;
    if (!m_grid->Create(false, 0, Rect(0, 0, std::max(width(), 100), std::max(height(), 100)), this, 99, false, 16,
                        16, this, false, false, 0, false, 0)) {
        // The box keeps its other pages.
        delete m_grid;
        m_grid = nullptr;
        return;
    }
    m_grid->setObjectName(QStringLiteral("allGrid"));
    m_grid->setFont(font());
    m_grid->ownPropertiesCommand = true;
    m_grid->restoreSortOnReload = false;
    layout()->addWidget(m_grid);
    CDataNode *record = GetRecord();
    const bool header = record && static_cast<CRecordNode *>(record)->GetRecordKind() == 11;
    if (!header)
        m_grid->AddColumn(QStringLiteral("=RecordId()"), QStringLiteral("+Record Id+"), tr("Record Id"), 0, true);
    m_grid->AddColumn(QStringLiteral("=LastUpdated()"), QStringLiteral("+31/12/88 12:24+"), tr("Updated"), 0, false);
    m_grid->SetRecordList(nullptr);
    // The first column heads the record's tree of fields; the headings do
    // not sort (the fields keep their order in the record).
    if (CColumnHeader *header = m_grid->Header()) {
        header->SetColumn(0, tr("Record"), 0, false);
        header->SetAllClickable(false);
    }
    // A narrow box cuts the labels (an event's sentence) and values short:
    // the tip over one shows it whole.
    m_grid->Box()->viewport()->installEventFilter(this);
    WidenLabels();
}

QString CQkPropPageAll::ClippedTextAt(const QPoint &pos) const
{
    CTreeBox *box = m_grid ? m_grid->Box() : nullptr;
    CColumnHeader *header = m_grid ? m_grid->Header() : nullptr;
    if (!box || !header || header->GetColumnCount() < 2)
        return QString();
    int part = 0;
    CTreeBoxItem *row = box->HitTest(pos.x(), pos.y(), &part);
    if (!row || !m_grid->RowObject(row))
        return QString();
    const QFontMetrics fm(box->font());
    if (part == CTreeBox::kPartFirstColumn) {
        const QString label = m_grid->LabelText(row);
        const bool cut = m_grid->GetLabelLeft(row) + fm.horizontalAdvance(label) > header->EffectiveRight(0) - 2;
        return cut ? label : QString();
    }
    // A field's value starts in the second column and may run on to the
    // grid's right edge.
    if (part == CTreeBox::kPartRightColumns && row->level > 0) {
        const QString value = m_grid->CellText(row, 1);
        const int visibleRight = box->HorizontalPosition() + box->viewport()->width();
        return header->LeftEdge(1) + fm.horizontalAdvance(value) > visibleRight - 2 ? value : QString();
    }
    return QString();
}

bool CQkPropPageAll::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_grid && watched == m_grid->Box()->viewport()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = ClippedTextAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, m_grid->Box()->viewport());
        return true;
    }
    return CQkPropPage::eventFilter(watched, event);
}

void CQkPropPageAll::WidenLabels()
{
    if (m_grid && m_grid->width() > 100)
        WidenLabelColumn(m_grid, 45);
}

void CQkPropPageAll::resizeEvent(QResizeEvent *event)
{
    CQkPropPage::resizeEvent(event);
    WidenLabels();
}

void CQkPropPageAll::Reload()
{
    CQkPropPage::Reload();
    if (!m_grid)
        return;
    CDataNode *record = GetRecord();
    if (m_grid->CurrentNode() != record || !record)
        m_grid->SetRecordList(record);
    WidenLabels();
}

int CQkPropPageAll::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    if (m_grid && hint == BroadcastHint::DataChanged) {
        if (m_grid->CurrentNode() != GetRecord())
            m_grid->SetRecordList(GetRecord());
        else
            m_grid->DoCommand(sender, hint, object);
    }
    return 1;
}

void CQkPropPageAll::FocusField(CDataNode *node)
{
    if (!m_grid || !node)
        return;
    m_grid->SelectNode(node);
    m_grid->FocusGrid();
}

void CQkPropPageAll::SetInitialFocus()
{
    if (m_grid)
        m_grid->FocusGrid();
}

void CQkPropPageAll::GetRecordContext(CDataCtl *ctl, CDataNode **record, const CTypeNode **factType)
{
    *record = nullptr;
    *factType = nullptr;
    CDataNode *node = ctl ? ctl->GetNode() : nullptr;
    if (!node)
        return;
    *record = node->IsRecord() ? node : node->GetOwnerRecord();
    const CTypeNode *type = node->GetFieldType();
    if (type && (type->IsEvent() || type->IsAttribute()))
        *factType = type;
}

void CQkPropPageAll::GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId)
{
    *node = ctl ? ctl->GetNode() : nullptr;
    *typeId = 0;
    *subTypeId = 0;
}

void CQkPropPageAll::GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path)
{
    *record = GetRecord();
    *path = nullptr;
    *node = nullptr;
    if (!m_grid)
        return;
    if (CDataCtl *editor = m_grid->ActiveEditor())
        *node = editor->GetNode();
    else
        *node = m_grid->GetCaretObject(false, nullptr, nullptr, nullptr, true);
}

void CQkPropPageAll::EndEdit()
{
    if (m_grid)
        m_grid->CommitInPlaceEdit();
}

bool CQkPropPageAll::OnDblClick(CTagGrid *grid, CTreeBoxItem *row, int part)
{
    CDataNode *node = grid->RowObject(row);
    // The value part of a link field: its record is shown.
    if (node && part == 7) {
        if (CDataNode *linked = node->GetLinkedRecord()) {
            if (Owner())
                Owner()->ShowRecord(linked, true);
            return false;
        }
    }
    return true;
}

void CQkPropPageAll::OnSetFocus(CTagGrid *grid)
{
    if (!Owner())
        return;
    Owner()->SetActiveEditor(this, true, true, true);
    Owner()->RememberFocusPath();
}

void CQkPropPageAll::OnProperties(CTagGrid *grid)
{
    if (grid != m_grid || !Owner())
        return;
    CDataNode *selected = grid->GetSelectedObject();
    if (selected && selected->IsRecord())
        Owner()->ShowRecord(selected, false);
}
