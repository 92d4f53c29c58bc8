#pragma once

// CMrgTwinListWnd: one tab of the merge review. Three panes side by side in a
// splitter: the pair list (what the merge does with each line, how the two
// sides compare), the current records (left grid) and the merged file's
// records (right grid). The three panes are views of one row model (the pair
// list's tree), so a line of the list, of the left grid and of the right grid
// always stand for the same row: expanding a row in any pane expands it in
// the other two (the partner's fields come in on the same lines), and
// scrolling one pane scrolls the others to the same top line.
//
// Selection: each pane has its own. Selecting in the list clears both grids'
// selection, selecting in a grid clears the list's and the other grid's,
// unless Ctrl is held (one record or field in each grid is how two items are
// matched by hand).

#include <QSet>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QSplitter;

// The pair list: the tree widget that owns the rows of all three panes.
class CMrgPairList : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    using QTreeWidget::indexFromItem;
    using QTreeWidget::itemFromIndex;

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A grid: one side's records and fields. A line where this side has
// nothing (the other side's record or field alone) shows no expander.
class CMrgLinkedGrid : public QTreeView
{
    Q_OBJECT
public:
    CMrgLinkedGrid(int textColumn, QWidget *parent) : QTreeView(parent), m_textColumn(textColumn) {}

protected:
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_textColumn = 0;
};

class CMrgTwinListWnd : public QWidget
{
    Q_OBJECT
public:
    enum Pane { kListPane = 0, kLeftPane, kRightPane };
    // Rows that show a linked record's fields inside an expanded link carry
    // a mark in this role of their first column; the first line of such a
    // record's fields has a rule above it in all three panes.
    static constexpr int kRowMarkRole = Qt::UserRole + 16;
    enum RowMark { kLinkedRow = 1, kLinkedStart = 2 };
    // A grid cell whose text from this character on (the field's value
    // after its label) is drawn struck out.
    static constexpr int kStrikeFromRole = Qt::UserRole + 17;

    // columns: the model's column count; the columns each pane shows, in
    // order (the first of a grid's carries the tree).
    CMrgTwinListWnd(int columns, const QList<int> &listColumns, const QList<int> &leftColumns,
                    const QList<int> &rightColumns, QWidget *parent = nullptr);

    CMrgPairList *List() const { return m_list; }
    QTreeView *Grid(bool left) const { return left ? m_left : m_right; }
    QTreeView *View(Pane pane) const;
    QSplitter *Splitter() const { return m_splitter; }

    QTreeWidgetItem *ItemAt(const QModelIndex &index) const { return m_list->itemFromIndex(index); }
    // The rows selected in a pane, in line order (grids: one item per row).
    QList<QTreeWidgetItem *> Selected(Pane pane) const;
    // Selects the row in a pane; add keeps the other selections (as Ctrl
    // does), else the selection of every pane is cleared first.
    void Select(Pane pane, QTreeWidgetItem *item, bool add = false);
    void ClearSelection();
    // A link row's columns right of the tree column stand for the record the
    // link leads to: one grid row selected there (the current cell in a
    // column after the tree column) on a row that the link test says leads
    // to a record on that side is a link part, which only Go To takes.
    using LinkTest = std::function<bool(const QTreeWidgetItem *, bool left)>;
    void SetLinkTest(LinkTest test) { m_linkTest = std::move(test); }
    // The grid's one row selected as a link part; null otherwise.
    QTreeWidgetItem *LinkPart(Pane pane) const;
    // Selects the row's link part in a grid (the other panes cleared).
    void SelectLinkPart(Pane pane, QTreeWidgetItem *item);
    // Expands or collapses the row in all three panes.
    void SetExpanded(QTreeWidgetItem *item, bool expanded);
    // The top line of the panes, and scrolling all three to a line or a row.
    int TopLine() const;
    void SetTopLine(int line);
    void ScrollTo(QTreeWidgetItem *item);

    // The selection and the open rows, by what they show; restored after the
    // rows were rebuilt (the key names a row by its nodes).
    struct Saved
    {
        QSet<quintptr> selected[3];   // by pane
        QSet<quintptr> expanded;
        int top = 0;
    };
    using KeyOf = std::function<QList<quintptr>(const QTreeWidgetItem *)>;
    Saved SaveSelection(const KeyOf &keyOf) const;
    // Expands the rows first (expanding may build children), then selects.
    void RestoreSelection(const Saved &saved, const KeyOf &keyOf);

signals:
    // A pane's selection changed.
    void selectionChanged();
    // A row was expanded in any pane (once, before the others follow).
    void rowExpanded(QTreeWidgetItem *item);

private:
    void Link(QTreeView *view, Pane pane);
    void OnExpanded(const QModelIndex &index, bool expanded);
    void OnSelected(Pane pane);

    QSplitter *m_splitter = nullptr;   // children
    CMrgPairList *m_list = nullptr;
    QTreeView *m_left = nullptr;
    QTreeView *m_right = nullptr;
    bool m_syncing = false;
    bool m_selecting = false;
    LinkTest m_linkTest;
};
