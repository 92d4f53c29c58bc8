#include "propbox/pages/proppageindmain.h"

#include "model/records/famrec.h"
#include "model/tree/datanode.h"
#include "propbox/custom/propitemdef.h"
#include "propbox/custom/propblocks.h"
#include "propbox/custom/proplayoutfile.h"
#include "propbox/panels/spousetab.h"
#include "propbox/propertydlg.h"
#include "propbox/prophistory.h"
#include "propbox/scrollablepanel.h"

#include <algorithm>

CQkPropPageIndMain::CQkPropPageIndMain(CPropertyDlg *owner, int tabNumber, QWidget *parent)
    : CQkPropPage(owner, tabNumber, kPropPageIndMain, parent)
{
}

CQkPropPageIndMain::~CQkPropPageIndMain()
{
    // The spouse tab's controls report to it: it goes before the page's parts.
    delete m_spouse;
    m_spouse = nullptr;
}

void CQkPropPageIndMain::CreateContent(int *nextControlId, const CQkPropItemDef *first)
{
    if (m_spouse)
        return;
    m_spouse = new CQkSpouseTab(this, Owner(), Panel()->Content());
    m_spouse->setFont(font());
    CQkPropPage::CreateContent(nextControlId, first);
    // The box's highlight frames this page's name field.
    Panel()->Inner()->SetHighlight(true);
    if (Owner()) {
        const QString file = Owner()->LayoutFile(0);
        if (!file.isEmpty())
            m_spouseItems.reset(ReadPropItemList(0, file, GetTabNumber(), 2, false));
    }
    m_spouse->CreateBlocks(nextControlId, m_spouseItems ? m_spouseItems->First() : nullptr);
    m_spouse->show();
    LayoutBlocks();
}

void CQkPropPageIndMain::LayoutBlocks()
{
    if (!m_spouse || m_layingOut) {
        if (!m_spouse)
            CQkPropPage::LayoutBlocks();
        return;
    }
    m_layingOut = true;
    const int margin = DluToPixelsX(4);
    const QSize view = Panel()->viewport()->size();
    const int width = std::max(GetMinPaneWidth(), view.width());
    QRect area(margin, margin, std::max(GetMinPaneWidth(), view.width() - 2 * margin), std::max(0, view.height()));
    int widest = 0, minHeight = 0;
    if (Blocks())
        LayoutPropPageBlocksToFit(this, Blocks(), &area, &widest, &minHeight);
    int spouseWidest = 0;
    const int bottom = m_spouse->Layout(area.top() + GetSeparatorGap(), width, &spouseWidest);
    SetNeededWidth(std::max(Blocks() ? PropPageBlocksLeastWidth(this, Blocks()) : 0,
                            m_spouse->Blocks() ? PropPageBlocksLeastWidth(this, m_spouse->Blocks()) : 0)
                   + 2 * margin);
    Panel()->Content()->setMinimumHeight(bottom + margin);
    // The spouse's and family's rows scroll sideways with the page's own.
    Panel()->Content()->setMinimumWidth(std::max({0, widest, spouseWidest}) + 2 * margin);
    m_layingOut = false;
}

void CQkPropPageIndMain::Reload()
{
    CQkPropPage::Reload();
    if (!m_spouse)
        return;
    CDataNode *record = GetRecord();
    if (record != m_shown) {
        m_shown = record;
        m_spouse->Refill(nullptr);
    } else {
        m_spouse->OnRecordUpdate(BroadcastHint::DataChanged);
    }
    LayoutBlocks();
}

int CQkPropPageIndMain::OnUpdate(void *sender, BroadcastHint hint, void *object)
{
    CQkPropPage::OnUpdate(sender, hint, object);
    if (m_spouse && hint == BroadcastHint::RecordDisplayChanged)
        m_spouse->OnRecordUpdate(hint);
    return 1;
}

void CQkPropPageIndMain::SelectSpouseFamily(CFamRec *family)
{
    if (!m_spouse)
        return;
    const int tab = m_spouse->FindFamilyTab(family);
    if (tab >= 0)
        m_spouse->SelectTab(tab);
}

CPropGoBackRec *CQkPropPageIndMain::CreateGoBackRec(CDataNode *record, CDataNode *citation, int tabIndex)
{
    CPropGoBackRec *entry = CQkPropPage::CreateGoBackRec(record, citation, tabIndex);
    UpdateGoBackRec(entry);
    return entry;
}

void CQkPropPageIndMain::UpdateGoBackRec(CPropGoBackRec *entry)
{
    if (entry && m_spouse)
        entry->m_subIndex = m_spouse->CurrentTab();
}

void CQkPropPageIndMain::RestoreGoBackRec(CPropGoBackRec *entry)
{
    if (entry && m_spouse && entry->m_subIndex >= 0 && entry->m_subIndex < m_spouse->TabCount())
        m_spouse->SelectTab(entry->m_subIndex);
}

void CQkPropPageIndMain::OnIdle()
{
    if (m_spouse)
        m_spouse->CheckCellEditorFocus();
}
