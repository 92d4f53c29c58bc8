#include "merge/ui/mergetwinlist.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>

namespace {

void ShowColumns(QTreeView *view, int columns, const QList<int> &shown)
{
    QHeaderView *header = view->header();
    for (int c = 0; c < columns; ++c)
        view->setColumnHidden(c, !shown.contains(c));
    for (int i = 0; i < shown.size(); ++i)
        header->moveSection(header->visualIndex(shown[i]), i);
}

// The pane's first column shown (the current index goes there: a hidden
// column would scroll the pane sideways).
int FirstShown(const QTreeView *view)
{
    return view->header()->logicalIndex(0);
}

// The rule above the first line of a linked record's fields.
void DrawLinkedStart(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (index.siblingAtColumn(0).data(CMrgTwinListWnd::kRowMarkRole).toInt() != CMrgTwinListWnd::kLinkedStart)
        return;
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Mid), 1, Qt::DashLine));
    painter->drawLine(option.rect.topLeft(), option.rect.topRight());
    painter->restore();
}

// Draws a cell whose value (after its label) is struck out: the label in
// the cell's font, the value in that font with strike-out inverted.
class CStruckValueDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int from = index.data(CMrgTwinListWnd::kStrikeFromRole).toInt();
        if (from <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        rect.adjust(margin, 0, -margin, 0);
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const QString label = text.left(from);
        const QFontMetrics metrics(opt.font);
        const QString shownLabel = metrics.elidedText(label, Qt::ElideRight, rect.width());
        painter->setFont(opt.font);
        painter->drawText(rect, flags, shownLabel);
        const int used = metrics.horizontalAdvance(shownLabel);
        if (shownLabel == label && used < rect.width()) {
            QFont struck = opt.font;
            struck.setStrikeOut(!struck.strikeOut());
            const QRect valueRect = rect.adjusted(used, 0, 0, 0);
            painter->setFont(struck);
            painter->drawText(valueRect, flags,
                              QFontMetrics(struck).elidedText(text.mid(from), Qt::ElideRight, valueRect.width()));
        }
        painter->restore();
    }
};

} // namespace

void CMrgPairList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidget::drawRow(painter, option, index);
    DrawLinkedStart(painter, option, index);
}

void CMrgLinkedGrid::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    DrawLinkedStart(painter, option, index);
}

void CMrgLinkedGrid::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    if (index.siblingAtColumn(m_textColumn).data(Qt::DisplayRole).toString().isEmpty())
        return;
    QTreeView::drawBranches(painter, rect, index);
}

CMrgTwinListWnd::CMrgTwinListWnd(int columns, const QList<int> &listColumns, const QList<int> &leftColumns,
                                 const QList<int> &rightColumns, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    m_list = new CMrgPairList(m_splitter);
    m_list->setObjectName(QStringLiteral("500"));
    m_list->setColumnCount(columns);
    m_list->setRootIsDecorated(false);
    m_list->setIndentation(0);
    m_list->setItemsExpandable(false);
    m_list->setExpandsOnDoubleClick(false);
    m_left = new CMrgLinkedGrid(leftColumns.value(0), m_splitter);
    m_left->setObjectName(QStringLiteral("501"));
    m_right = new CMrgLinkedGrid(rightColumns.value(0), m_splitter);
    m_right->setObjectName(QStringLiteral("502"));
    for (QTreeView *grid : {m_left, m_right}) {
        grid->setModel(m_list->model());
        grid->setItemDelegate(new CStruckValueDelegate(grid));
        grid->setExpandsOnDoubleClick(false);
    }
    ShowColumns(m_list, columns, listColumns);
    ShowColumns(m_left, columns, leftColumns);
    ShowColumns(m_right, columns, rightColumns);
    if (!leftColumns.isEmpty())
        m_left->setTreePosition(leftColumns.first());
    if (!rightColumns.isEmpty())
        m_right->setTreePosition(rightColumns.first());
    Link(m_list, kListPane);
    Link(m_left, kLeftPane);
    Link(m_right, kRightPane);
    // One vertical scroll bar, the right grid's, for the three panes.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 3);
}

void CMrgTwinListWnd::Link(QTreeView *view, Pane pane)
{
    view->setUniformRowHeights(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->setTextElideMode(Qt::ElideRight);
    view->setWordWrap(false);
    // Lines stay level: every pane keeps its horizontal bar.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(view, &QTreeView::expanded, this, [this](const QModelIndex &index) { OnExpanded(index, true); });
    connect(view, &QTreeView::collapsed, this, [this](const QModelIndex &index) { OnExpanded(index, false); });
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, view](int value) {
        if (m_syncing)
            return;
        m_syncing = true;
        for (QTreeView *other : {static_cast<QTreeView *>(m_list), m_left, m_right})
            if (other != view)
                other->verticalScrollBar()->setValue(value);
        m_syncing = false;
    });
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, pane] { OnSelected(pane); });
    // A click in another column of the selected row may make it a link
    // part (or take that back): the buttons follow.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_selecting)
            emit selectionChanged();
    });
}

QTreeView *CMrgTwinListWnd::View(Pane pane) const
{
    switch (pane) {
    case kListPane: return m_list;
    case kLeftPane: return m_left;
    case kRightPane: return m_right;
    }
    return nullptr;
}

void CMrgTwinListWnd::OnExpanded(const QModelIndex &index, bool expanded)
{
    if (m_syncing)
        return;
    m_syncing = true;
    QTreeWidgetItem *item = ItemAt(index.siblingAtColumn(0));
    if (expanded && item)
        emit rowExpanded(item);
    const QModelIndex row = index.siblingAtColumn(0);
    for (QTreeView *view : {static_cast<QTreeView *>(m_list), m_left, m_right})
        if (view->isExpanded(row) != expanded)
            view->setExpanded(row, expanded);
    m_syncing = false;
    // Rows came in or went: keep the panes level.
    SetTopLine(TopLine());
}

void CMrgTwinListWnd::OnSelected(Pane pane)
{
    if (m_selecting)
        return;
    const bool ctrl = QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
    if (!ctrl && View(pane)->selectionModel()->hasSelection()) {
        m_selecting = true;
        for (Pane other : {kListPane, kLeftPane, kRightPane})
            if (other != pane)
                View(other)->selectionModel()->clearSelection();
        m_selecting = false;
    }
    emit selectionChanged();
}

QList<QTreeWidgetItem *> CMrgTwinListWnd::Selected(Pane pane) const
{
    if (pane == kListPane)
        return m_list->selectedItems();
    QList<QTreeWidgetItem *> out;
    QModelIndexList indexes = View(pane)->selectionModel()->selectedIndexes();
    std::sort(indexes.begin(), indexes.end());
    for (const QModelIndex &index : std::as_const(indexes)) {
        QTreeWidgetItem *item = ItemAt(index.siblingAtColumn(0));
        if (item && !out.contains(item))
            out << item;
    }
    return out;
}

void CMrgTwinListWnd::Select(Pane pane, QTreeWidgetItem *item, bool add)
{
    if (!add)
        ClearSelection();
    if (!item)
        return;
    QTreeView *view = View(pane);
    const QModelIndex index = m_list->indexFromItem(item, FirstShown(view));
    m_selecting = true;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_selecting = false;
    emit selectionChanged();
}

QTreeWidgetItem *CMrgTwinListWnd::LinkPart(Pane pane) const
{
    if (pane == kListPane || !m_linkTest)
        return nullptr;
    const QTreeView *view = View(pane);
    const QList<QTreeWidgetItem *> rows = Selected(pane);
    if (rows.size() != 1)
        return nullptr;
    const QModelIndex current = view->selectionModel()->currentIndex();
    if (!current.isValid() || current.column() == FirstShown(view) || ItemAt(current.siblingAtColumn(0)) != rows.first())
        return nullptr;
    return m_linkTest(rows.first(), pane == kLeftPane) ? rows.first() : nullptr;
}

void CMrgTwinListWnd::SelectLinkPart(Pane pane, QTreeWidgetItem *item)
{
    ClearSelection();
    if (!item || pane == kListPane)
        return;
    QTreeView *view = View(pane);
    const QModelIndex index = m_list->indexFromItem(item, view->header()->logicalIndex(1));
    m_selecting = true;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_selecting = false;
    emit selectionChanged();
}

void CMrgTwinListWnd::ClearSelection()
{
    m_selecting = true;
    for (Pane pane : {kListPane, kLeftPane, kRightPane})
        View(pane)->selectionModel()->clearSelection();
    m_selecting = false;
    emit selectionChanged();
}

void CMrgTwinListWnd::SetExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (item)
        m_list->setExpanded(m_list->indexFromItem(item, 0), expanded);   // the others follow
}

int CMrgTwinListWnd::TopLine() const
{
    return m_right->verticalScrollBar()->value();
}

void CMrgTwinListWnd::SetTopLine(int line)
{
    m_syncing = true;
    for (QTreeView *view : {static_cast<QTreeView *>(m_list), m_left, m_right})
        view->verticalScrollBar()->setValue(line);
    m_syncing = false;
}

void CMrgTwinListWnd::ScrollTo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Only up or down: the columns stay where the user put them.
    const int across = m_right->horizontalScrollBar()->value();
    m_right->scrollTo(m_list->indexFromItem(item, FirstShown(m_right)));
    m_right->horizontalScrollBar()->setValue(across);
    SetTopLine(TopLine());   // the others follow
}

CMrgTwinListWnd::Saved CMrgTwinListWnd::SaveSelection(const KeyOf &keyOf) const
{
    Saved saved;
    for (Pane pane : {kListPane, kLeftPane, kRightPane})
        for (QTreeWidgetItem *item : Selected(pane))
            for (quintptr key : keyOf(item))
                saved.selected[pane].insert(key);
    QList<QTreeWidgetItem *> todo;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        todo << m_list->topLevelItem(i);
    while (!todo.isEmpty()) {
        QTreeWidgetItem *item = todo.takeLast();
        if (!item->isExpanded())
            continue;
        for (quintptr key : keyOf(item))
            saved.expanded.insert(key);
        for (int i = 0; i < item->childCount(); ++i)
            todo << item->child(i);
    }
    saved.top = TopLine();
    return saved;
}

void CMrgTwinListWnd::RestoreSelection(const Saved &saved, const KeyOf &keyOf)
{
    auto matches = [&keyOf](const QTreeWidgetItem *item, const QSet<quintptr> &keys) {
        if (keys.isEmpty())
            return false;
        for (quintptr key : keyOf(item))
            if (keys.contains(key))
                return true;
        return false;
    };
    QItemSelection selections[3];
    QList<QTreeWidgetItem *> todo;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        todo << m_list->topLevelItem(i);
    while (!todo.isEmpty()) {
        QTreeWidgetItem *item = todo.takeFirst();
        for (Pane pane : {kListPane, kLeftPane, kRightPane}) {
            if (matches(item, saved.selected[pane])) {
                const QModelIndex index = m_list->indexFromItem(item, 0);
                selections[pane].select(index, index);
            }
        }
        if (!matches(item, saved.expanded))
            continue;
        SetExpanded(item, true);
        for (int i = 0; i < item->childCount(); ++i)
            todo << item->child(i);
    }
    m_selecting = true;
    for (Pane pane : {kListPane, kLeftPane, kRightPane}) {
        QItemSelectionModel *model = View(pane)->selectionModel();
        model->clearSelection();
        if (!selections[pane].isEmpty()) {
            model->select(selections[pane], QItemSelectionModel::Select | QItemSelectionModel::Rows);
            model->setCurrentIndex(QModelIndex(selections[pane].first().topLeft()).siblingAtColumn(FirstShown(View(pane))),
                                   QItemSelectionModel::NoUpdate);
        }
    }
    m_selecting = false;
    SetTopLine(saved.top);
    emit selectionChanged();
}
