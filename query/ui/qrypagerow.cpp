#include "query/ui/qrypagerow.h"

#include "core/geometry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utdraw.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/ui/qrylistcells.h"
#include "query/ui/querywnd.h"
#include "query/ui/qryunsaveddlg.h"
#include "ui/uiappsink.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const kPrTabTexts[] = {"General", "Relations", "List"};

} // namespace

CQryPageRow::CQryPageRow(CQueryWnd *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QString::number(kPageId));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    m_list = QryCreateSwitchList(this, this, this, kListId, Rect(0, 0, 480, 140));
    const int width = 480;
    const int edges[] = {width * 4 / 6, width * 5 / 6, -1};
    m_list->SetColumns(QStringLiteral("Filter\tParam.\tParameter Label"), 0, 3, edges);
    m_list->SetFont(font(), false);
    m_list->Tree()->installEventFilter(this);
    m_list->Tree()->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);

    m_tabs = new CUTabCtl;
    m_tabs->CreateWnd(0, 0, QRect(0, 0, 480, 180), this, kTabsId, nullptr, this);
    m_tabs->SetTabFont(font());
    m_tabs->installEventFilter(this);
    layout->addWidget(m_tabs);
    m_windows[kTabGeneral] = new CFilterWndGen(this, m_tabs);
    m_windows[kTabRelations] = new CFilterWndRels(this, m_tabs);
    m_windows[kTabList] = new CFilterWndList(this, m_tabs);
    // The strip is as tall as the tallest editor needs; the list takes the rest.
    int editorHeight = 0;
    for (CFilterWnd *w : m_windows)
        editorHeight = std::max(editorHeight, w->sizeHint().height());
    QRect page;
    const int chrome = m_tabs->GetPageRect(&page) ? m_tabs->height() - page.height() : m_tabs->TabHeight() + 8;
    m_tabs->setFixedHeight(editorHeight + chrome + 8);
    // The editors stand on the selected tab's fill.
    const QColor fill = ColorRefToQColor(SelectedFill());
    for (CFilterWnd *w : m_windows) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, fill);
        w->setPalette(p);
        w->hide();
    }

    layout->addLayout(QryAddUpdateButtons(this, kAddId, kUpdateId, &m_add, &m_update));
    connect(m_add, &QPushButton::clicked, this, [this] { AddFilter(); });
    connect(m_update, &QPushButton::clicked, this, [this] { UpdateFilter(); });

    m_tabs->AddTab(QString::fromLatin1(kPrTabTexts[kTabGeneral]), kTabGeneral);
    m_tabs->SetCurSel(0, true, 0);
    ClearSelection();
    UpdateButtons();
}

CQryPageRow::~CQryPageRow() = default;

CQkQuery *CQryPageRow::FilterQuery() const
{
    return m_owner ? m_owner->GetQuery() : nullptr;
}

CFilterWndGen *CQryPageRow::GeneralWindow() const
{
    return static_cast<CFilterWndGen *>(m_windows[kTabGeneral]);
}

CFilterWndRels *CQryPageRow::RelationsWindow() const
{
    return static_cast<CFilterWndRels *>(m_windows[kTabRelations]);
}

CFilterWndList *CQryPageRow::ListWindow() const
{
    return static_cast<CFilterWndList *>(m_windows[kTabList]);
}

CFilterWnd *CQryPageRow::CurrentWindow() const
{
    return Window(m_currentTab);
}

int CQryPageRow::CurrentTab() const
{
    return m_currentTab;
}

QStringList CQryPageRow::TabTexts() const
{
    QStringList out;
    for (int i = 0; i < m_tabs->Count(); ++i)
        out << m_tabs->Tab(i).text;
    return out;
}

int CQryPageRow::RowCount() const
{
    return QryListRowCount(m_list);
}

QString CQryPageRow::RowText(int row) const
{
    return QryListRowText(m_list, row);
}

int CQryPageRow::SelectedRow() const
{
    return QryListSelectedRow(m_list);
}

QString CQryPageRow::FormatFilterRow(CQkFilter *filter)
{
    if (!filter)
        return QString();
    QString description = filter->GetDescription();
    description.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
    return description + u'\t' + (filter->prompting ? QStringLiteral("Yes") : QString()) + u'\t' + filter->prompt;
}

void CQryPageRow::AddRow(CQkFilter *filter)
{
    m_list->Tree()->InsertItem(nullptr, 1, 0, false, FormatFilterRow(filter), 0, 0, quintptr(filter));
}

CTreeBoxItem *CQryPageRow::RowOf(const CQkFilter *filter) const
{
    return filter ? m_list->Tree()->FindItemByData(quintptr(filter)) : nullptr;
}

int CQryPageRow::TabOfKind(int filterKind) const
{
    switch (filterKind) {
    case CQkFilter::Relations: return kTabRelations;
    case CQkFilter::List: return kTabList;
    default: return kTabGeneral;
    }
}

void CQryPageRow::RecordChange()
{
    if (m_owner)
        m_owner->StoreQueryChanges();
}

void CQryPageRow::ClearModified()
{
    for (CFilterWnd *w : m_windows)
        w->SetModified(false);
}

void CQryPageRow::Refresh()
{
    m_refreshing = true;
    m_current = nullptr;
    m_list->Tree()->DeleteAllItems();
    CQkQuery *query = FilterQuery();
    m_tabs->DeleteAllTabs();
    m_currentTab = -1;
    for (int &index : m_tabIndex)
        index = -1;
    m_tabIndex[kTabGeneral] = m_tabs->AddTab(QString::fromLatin1(kPrTabTexts[kTabGeneral]), kTabGeneral);
    const CTypeNode *type = query ? query->recordType : nullptr;
    const bool factQuery = type && type == CSchema::Global().FactGroup();
    if (type && type->GetRecordKind() == 0) {
        m_tabIndex[kTabRelations] = m_tabs->AddTab(QString::fromLatin1(kPrTabTexts[kTabRelations]), kTabRelations);
        m_tabIndex[kTabList] = m_tabs->AddTab(QString::fromLatin1(kPrTabTexts[kTabList]), kTabList);
    } else if (type && !factQuery) {
        m_tabIndex[kTabList] = m_tabs->AddTab(QString::fromLatin1(kPrTabTexts[kTabList]), kTabList);
    }
    m_tabs->SetCurSel(0, true, 0);
    m_tabs->update();
    if (query)
        for (const auto &filter : query->filters)
            AddRow(filter.get());
    if (query && RowCount() > 0) {
        m_list->Tree()->SelectItem(m_list->Tree()->GetItemAtRow(0), true, true);
        m_refreshing = false;
    } else {
        ClearSelection();
        m_refreshing = false;
        if (!query) {
            for (CFilterWnd *w : m_windows)
                w->hide();
            UpdateButtons();
            return;
        }
    }
    const bool editable = IsQueryEditable(query);
    if (editable)
        for (CFilterWnd *w : m_windows)
            w->EnableControls(true);
    ShowSelectedFilter();
    if (!editable)
        for (CFilterWnd *w : m_windows)
            w->EnableControls(false);
}

void CQryPageRow::OnShow()
{
    if (CFilterWnd *w = CurrentWindow())
        w->RefreshExpressionList();
    UpdateButtons();
}

void CQryPageRow::ClearSelection()
{
    m_current = nullptr;
    const bool refreshing = m_refreshing;
    m_refreshing = true;
    m_list->Tree()->DeselectAll(nullptr, true, false);
    m_refreshing = refreshing;
    if (m_tabs->Count() > 0)
        m_tabs->SetCurSel(0, m_currentTab != kTabGeneral, 0);
}

void CQryPageRow::SelChanged(CColBox *)
{
    ShowSelectedFilter();
    m_list->UpdateToolBarUI();
}

void CQryPageRow::ShowSelectedFilter()
{
    if (m_refreshing)
        return;
    CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem(nullptr);
    m_current = row ? reinterpret_cast<CQkFilter *>(row->data) : nullptr;
    int tab = m_current ? TabOfKind(m_current->FilterKind()) : kTabGeneral;
    if (m_tabIndex[tab] < 0)
        tab = kTabGeneral;
    if (tab != m_currentTab && m_tabIndex[tab] >= 0)
        m_tabs->SetCurSel(m_tabIndex[tab], false, 0);
    Window(tab)->ShowFilter();
    for (int t = 0; t < kTabCount; ++t)
        if (t != tab)
            m_windows[t]->ShowFilter();
    UpdateButtons();
}

void CQryPageRow::SelectRow(int row)
{
    CTreeBoxItem *item = row >= 0 ? m_list->Tree()->GetItemAtRow(row) : nullptr;
    if (item)
        m_list->Tree()->SelectItem(item, true, true);
    else
        ClearSelection();
    ShowSelectedFilter();
}

bool CQryPageRow::SelectTab(int tab)
{
    if (tab < 0 || tab >= kTabCount || m_tabIndex[tab] < 0)
        return false;
    m_tabs->SetCurSel(m_tabIndex[tab], false, 0);
    return true;
}

void CQryPageRow::TabSelected(CUTabCtl *, int index, int)
{
    if (index < 0 || index >= m_tabs->Count())
        return;
    const int tab = m_tabs->Tab(index).value;
    if (tab < 0 || tab >= kTabCount)
        return;
    CFilterWnd *previous = CurrentWindow();
    for (CFilterWnd *w : m_windows)
        w->hide();
    CFilterWnd *shown = m_windows[tab];
    m_currentTab = tab;
    if (previous && previous != shown) {
        int exclude = 0, unless = 0;
        previous->GetCondition(exclude, unless);
        shown->SetCondition(exclude, unless);
    }
    PlaceWindows();
    shown->show();
    if (!IsQueryEditable(FilterQuery()))
        for (CFilterWnd *w : m_windows)
            w->EnableControls(false);
    UpdateButtons();
}

void CQryPageRow::TabLeaving(CUTabCtl *, int index)
{
    if (index >= 0 && index < m_tabs->Count()) {
        const int tab = m_tabs->Tab(index).value;
        if (tab >= 0 && tab < kTabCount)
            m_windows[tab]->hide();
    }
}

void CQryPageRow::PlaceWindows()
{
    QRect page;
    if (!m_tabs->GetPageRect(&page))
        return;
    for (CFilterWnd *w : m_windows)
        w->setGeometry(page);
}

void CQryPageRow::FitListColumns()
{
    CColumnHeader *header = m_list->Header();
    if (!header)
        return;
    const int client = m_list->Tree()->viewport()->width();
    const int param = m_list->Tree()->fontMetrics().horizontalAdvance(QStringLiteral("Param.")) + 16;
    const int label = std::max(60, client / 5);
    const int filter = std::max(4, client - param - label);
    // The last column ends at the list's edge: no scroll bar for nothing.
    const int edges[] = {filter, filter + param, std::max(filter + param + 4, client)};
    m_list->SetColumns(QStringLiteral("Filter\tParam.\tParameter Label"), 0, 3, edges);
}

void CQryPageRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitListColumns();
    PlaceWindows();
}

bool CQryPageRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::Resize)
        PlaceWindows();
    // The page may be sized while hidden, before the list has its width.
    if (m_list && watched == m_list->Tree()->viewport() && event->type() == QEvent::Resize)
        FitListColumns();
    return QWidget::eventFilter(watched, event);
}

void CQryPageRow::UpdateButtons()
{
    const bool editable = IsQueryEditable(FilterQuery());
    CFilterWnd *w = CurrentWindow();
    const bool complete = editable && w && w->IsComplete();
    m_add->setEnabled(complete);
    m_update->setEnabled(complete && m_current);
    m_list->UpdateToolBarUI();
}

bool CQryPageRow::CheckUnsavedChanges()
{
    CFilterWnd *w = CurrentWindow();
    if (m_checking || !w || !w->IsModified() || !IsQueryEditable(FilterQuery()))
        return true;
    m_checking = true;
    const bool complete = w->IsComplete();
    const int choice =
        CQryIncompleteChangesDlg::Ask(this, true, complete && SelectedRow() >= 0 && m_current, complete);
    bool allow = false;
    switch (choice) {
    case CQryIncompleteChangesDlg::kUpdate: allow = UpdateFilter(); break;
    case CQryIncompleteChangesDlg::kAdd: allow = AddFilter(); break;
    case CQryIncompleteChangesDlg::kDiscard:
        ClearModified();
        allow = true;
        break;
    default: allow = false; break;
    }
    m_checking = false;
    return allow;
}

bool CQryPageRow::AddFilter()
{
    CQkQuery *query = FilterQuery();
    CFilterWnd *w = CurrentWindow();
    bool ok = true;
    try {
        if (IsQueryEditable(query) && w) {
            if (w->IsComplete()) {
                CQkFilter *filter = nullptr;
                ok = w->BuildFilter(nullptr, filter);
                if (ok && filter) {
                    query->AddFilter(filter);
                    AddRow(filter);
                    CTreeBoxItem *row = RowOf(filter);
                    m_list->Tree()->SelectItem(row, true, true);
                    m_list->Tree()->EnsureVisible(row);
                    ShowSelectedFilter();
                    RecordChange();
                    ClearModified();
                }
            }
        } else {
            ClearModified();
        }
    } catch (...) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Failed to add new filter."));
        ok = false;
    }
    UpdateButtons();
    return ok;
}

bool CQryPageRow::UpdateFilter()
{
    CQkQuery *query = FilterQuery();
    CFilterWnd *w = CurrentWindow();
    bool ok = true;
    try {
        if (IsQueryEditable(query) && w && m_current) {
            CTreeBoxItem *row = RowOf(m_current);
            if (w->IsComplete()) {
                CQkFilter *filter = nullptr;
                ok = w->BuildFilter(m_current, filter);
                if (ok && filter) {
                    if (filter != m_current && !query->ReplaceFilter(m_current, filter)) {
                        delete filter;
                        filter = nullptr;
                        ok = false;
                    }
                }
                if (ok && filter) {
                    m_current = filter;
                    filter->enabled = true;
                    if (auto *gen = dynamic_cast<CQkFilterGen *>(filter))
                        gen->enabled = gen->condition.Kind() != CQkDataExpr::Empty;
                    if (row) {
                        const QString text = FormatFilterRow(filter);
                        m_list->Tree()->SetItem(row, &text, false, 0, true, quintptr(filter), false, 0, false, 0, 0);
                        m_list->Tree()->RedrawItem(row);
                    }
                    RecordChange();
                    ClearModified();
                    ShowSelectedFilter();
                }
            }
        } else {
            ClearModified();
        }
    } catch (...) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Add/update failed"));
        ok = false;
    }
    UpdateButtons();
    return ok;
}

bool CQryPageRow::DeleteFilter()
{
    CQkQuery *query = FilterQuery();
    CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem(nullptr);
    if (!IsQueryEditable(query) || !row || reinterpret_cast<CQkFilter *>(row->data) != m_current || !m_current)
        return false;
    const int at = row->displayIndex;
    const bool refreshing = m_refreshing;
    m_refreshing = true;
    m_list->Tree()->DeleteItem(row);
    query->RemoveFilter(m_current);
    m_current = nullptr;
    m_refreshing = refreshing;
    if (RowCount() == 0) {
        ClearSelection();
        ShowSelectedFilter();
    } else {
        SelectRow(std::min(at, RowCount() - 1));
    }
    RecordChange();
    return true;
}

bool CQryPageRow::MoveFilter(bool up)
{
    CQkQuery *query = FilterQuery();
    const int at = SelectedRow();
    const int to = up ? at - 1 : at + 1;
    if (!IsQueryEditable(query) || at < 0 || to < 0 || to >= RowCount() || !m_current)
        return false;
    const int from = query->IndexOfFilter(m_current);
    const int dest = up ? from - 1 : from + 1;
    if (from < 0 || dest < 0 || dest >= int(query->filters.size()))
        return false;
    std::swap(query->filters[std::size_t(from)], query->filters[std::size_t(dest)]);
    m_current = reinterpret_cast<CQkFilter *>(QrySwapRows(m_list->Tree(), at, to, m_refreshing));
    RecordChange();
    UpdateButtons();
    return true;
}

bool CQryPageRow::ToggleFilterEnabled()
{
    CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem(nullptr);
    CQkFilter *filter = row ? reinterpret_cast<CQkFilter *>(row->data) : nullptr;
    if (!filter || !IsQueryEditable(FilterQuery()))
        return false;
    if (!filter->enabled && filter->FilterKind() == CQkFilter::General) {
        // A condition that does not read cannot run: it stays off.
        auto *gen = static_cast<CQkFilterGen *>(filter);
        if (!gen->condition.Parse(gen->rawCondition)) {
            UtMessageBox(this, QStringLiteral("The filter's expression is not recognised, so the filter "
                                              "cannot be enabled.  Correct it and click Update."));
            return false;
        }
    }
    filter->enabled = !filter->enabled;
    QrySetRowText(m_list->Tree(), row, FormatFilterRow(filter));
    RecordChange();
    return true;
}

bool CQryPageRow::IsCommandEnabled(int command) const
{
    if (!IsQueryEditable(FilterQuery()))
        return false;
    const int at = SelectedRow();
    switch (command) {
    case kCmdDelete: return at >= 0;
    case kCmdMoveUp: return at > 0;
    case kCmdMoveDown: return at >= 0 && at < RowCount() - 1;
    default: return false;
    }
}

bool CQryPageRow::OnCmdMsg(int commandId)
{
    switch (commandId) {
    case kCmdDelete: DeleteFilter(); return true;
    case kCmdMoveUp: MoveFilter(true); return true;
    case kCmdMoveDown: MoveFilter(false); return true;
    default: return false;
    }
}

bool CQryPageRow::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    return QryUpdateListCmdUI(commandId, [this](int command) { return IsCommandEnabled(command); }, enabled, checked);
}

bool CQryPageRow::LButtonDown(CColBox *, CTreeBoxItem *, int, int, int, int)
{
    return CheckUnsavedChanges();
}

bool CQryPageRow::KeyDown(CColBox *, int key, int, int)
{
    if (key == Qt::Key_Delete) {
        DeleteFilter();
        return false;
    }
    return CheckUnsavedChanges();
}

bool CQryPageRow::RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int y, int)
{
    CQkFilter *filter = row ? reinterpret_cast<CQkFilter *>(row->data) : nullptr;
    if (!filter)
        return true;
    if (!row->selected)
        SelectRow(row->displayIndex);
    Q_UNUSED(y);
    if (QryRunSwitchMenu(this, m_list->Tree(), row, x, filter->enabled, IsQueryEditable(FilterQuery())))
        ToggleFilterEnabled();
    return false;
}

void CQryPageRow::DrawCell(CColBox *, CTreeBoxItem *row, int, int rowState, QPainter *painter, int textLeft,
                           const Rect &cell, const QString &text)
{
    const auto *filter = row ? reinterpret_cast<const CQkFilter *>(row->data) : nullptr;
    QryDrawSwitchableCell(m_list->Tree(), this, filter && !filter->enabled, rowState, painter, textLeft, cell, text);
}

void CQryPageRow::ForwardDocumentUpdate(bool wholeTree)
{
    for (CFilterWnd *w : m_windows) {
        try {
            w->OnDocumentUpdate(wholeTree);
        } catch (...) {
        }
    }
}

void CQryPageRow::ShowChangedFilters(const std::vector<const CQkFilter *> &filters)
{
    bool current = false;
    for (const CQkFilter *filter : filters) {
        CTreeBoxItem *row = RowOf(filter);
        if (!row)
            continue;
        const QString text = FormatFilterRow(const_cast<CQkFilter *>(filter));
        m_list->Tree()->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
        m_list->Tree()->RedrawItem(row);
        current = current || filter == m_current;
    }
    // The editor shows the filter as it is now, unless the user is changing it.
    CFilterWnd *w = CurrentWindow();
    if (current && !(w && w->IsModified()))
        ShowSelectedFilter();
}
