#include "propbox/pages/proplistpage.h"

#include "model/tree/datanode.h"
#include "propbox/pages/proplistrows.h"
#include "propbox/propertydlg.h"
#include "ui/treebox.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QMenu>

#include <algorithm>

CQkPropListPage::CQkPropListPage(CPropertyDlg *owner, int tabNumber, int pageKind, QWidget *parent)
    : CQkPropPage(owner, tabNumber, pageKind, parent)
{
}

int CQkPropListPage::RowCount() const
{
    return m_list ? m_list->Tree()->ShownRowCount() : 0;
}

void CQkPropListPage::SelectRow(int index)
{
    if (CTreeBoxItem *row = m_list ? m_list->Tree()->GetItemAtRow(index) : nullptr) {
        m_list->Tree()->SelectItem(row, true, true);
        m_list->Tree()->SetCaretItem(row, true);
        SelChanged(m_list);
    }
}

void CQkPropListPage::UpdateButtons()
{
    if (m_list)
        m_list->UpdateToolBarUI();
}

CDataNode *CQkPropListPage::ShownCitation() const
{
    if (!Owner() || !Owner()->IsCitationWindow())
        return nullptr;
    CDataNode *citation = Owner()->GetCitation();
    return citation && !citation->IsDeleted() ? citation : nullptr;
}

int CQkPropListPage::PartChoiceIndex() const
{
    return m_partChoice ? m_partChoice->currentIndex() : 0;
}

void CQkPropListPage::CreatePartChoice(const QString &prefix)
{
    m_partChoice = AddCitationPartChoice(prefix, &m_showLabel);
}

void CQkPropListPage::SetCitationView(int view)
{
    if (!m_partChoice || view < 1 || view > 3)
        return;
    {
        const QSignalBlocker quiet(m_partChoice);
        m_partChoice->setCurrentIndex(view - 1);
    }
    Reload();
}

std::vector<CTreeBoxItem *> CQkPropListPage::SelectedRows() const
{
    return PropListSelectedRows(m_list ? m_list->Tree() : nullptr);
}

void CQkPropListPage::SortRows()
{
    CTreeBox *tree = m_list->Tree();
    std::vector<CTreeBoxItem *> rows;
    for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
        rows.push_back(row);
    std::stable_sort(rows.begin(), rows.end(),
                     [this](CTreeBoxItem *a, CTreeBoxItem *b) { return CompareRows(m_list, a, b) < 0; });
    tree->SetTopLevelOrder(rows);
    tree->viewport()->update();
}

bool CQkPropListPage::SelectRowOf(CDataNode *node, const std::function<CDataNode *(int)> &rowNode)
{
    CDataNode *top = node->GetAncestorAtLevel(1);
    for (int i = 0; i < RowCount(); ++i) {
        if (rowNode(i) == node || (top && rowNode(i) == top)) {
            SelectRow(i);
            m_list->Tree()->EnsureVisible(m_list->Tree()->GetItemAtRow(i));
            return true;
        }
    }
    return false;
}

void CQkPropListPage::TakeFocus()
{
    if (Owner()) {
        Owner()->SetActiveEditor(this, true, true, true);
        Owner()->RememberFocusPath();
    }
}

void CQkPropListPage::SetFocus(CColBox *)
{
    TakeFocus();
}

void CQkPropListPage::SetInitialFocus()
{
    if (m_list)
        m_list->Tree()->setFocus(Qt::OtherFocusReason);
}

QPoint CQkPropListPage::FirstButtonMenuPoint() const
{
    QPoint at = m_list->mapToGlobal(QPoint(0, 0));
    if (CDlgToolBar *bar = m_list->ToolBar()) {
        if (QWidget *button = bar->widgetForAction(bar->ButtonAt(0)))
            at = button->mapToGlobal(QPoint(0, button->height()));
    }
    return at;
}

int CQkPropListPage::Collate(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}

QAction *CQkPropListPage::AddMenuItem(QMenu *menu, const QString &text, int id, bool grey, bool checked)
{
    QAction *a = menu->addAction(text);
    a->setData(id);
    a->setEnabled(!grey);
    if (checked) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}
