#include "merge/ui/mergereviewdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "merge/ui/mergedialogs.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace MergeKinds;

namespace {

CMergeReviewDriver *g_driver = nullptr;

constexpr int kPairRole = Qt::UserRole;          // top-level rows: the pair
constexpr int kCurrentRole = Qt::UserRole + 1;   // field rows: the current node
constexpr int kIncomingRole = Qt::UserRole + 2;  // field rows: the incoming node

template<typename T>
T *PointerOf(const QTreeWidgetItem *item, int role)
{
    return item ? reinterpret_cast<T *>(item->data(0, role).value<quintptr>()) : nullptr;
}

QString RecordText(const CRecordNode *record)
{
    if (!record)
        return QString();
    QString text;
    record->GetDisplayText(text, 0);
    const QString xref = QStringLiteral("[%1] ").arg(record->GetRecordId());
    return xref + text.simplified();
}

QString FieldText(const CMergeSession &session, const CDataNode *node)
{
    if (!node)
        return QString();
    QString value;
    node->GetDisplayText(value, 0);
    value = value.simplified();
    // A link of the merged file names its record by cross-reference: show
    // the record instead.
    if (value.startsWith(u'@'))
        if (const CRecordNode *linked = session.LinkedRecordOf(node)) {
            linked->GetDisplayText(value, 0);
            value = value.simplified();
        }
    const QString label = node->GetTypeLabel();
    return value.isEmpty() ? label : label + QStringLiteral(": ") + value;
}

void Strike(QTreeWidgetItem *item, int column, bool on)
{
    QFont font = item->font(column);
    font.setStrikeOut(on);
    item->setFont(column, font);
}

bool IsChangeStamp(const CDataNode *node)
{
    return node->GetTypeTagText() == QLatin1String("CHAN");
}

// Where the field's type stands among its parent type's sub-field types (the
// order in which fields of different types are laid out); 1000 when unknown.
int TypeOrder(const CDataNode *node)
{
    const CDataNode *parent = node->GetParent();
    const CTypeNode *parentType = parent ? parent->GetFieldType() : nullptr;
    const CTypeNode *type = node->GetFieldType();
    if (!parentType || !type)
        return 1000;
    int i = 0;
    for (const CTypeNode *t = parentType->FirstChildType(); t; t = t->NextSibling(), ++i)
        if (t == type || t->Target() == type->Target())
            return i;
    return 1000;
}

QString UpdatedText(const CRecordNode *record)
{
    if (!record || !record->HasChangeTime())
        return QString();
    return record->GetChangeTime().toString(QStringLiteral("dd/MM/yy hh:mm"));
}

// What lies below the node: fields without partner that stay (*adds) and
// discarded fields (*discards). One walk; stops when both are known.
void Below(const CMergeSession &session, const CDataNode *node, bool *adds, bool *discards)
{
    for (const CDataNode *c = node ? node->GetFirstChild() : nullptr; c && !(*adds && *discards);
         c = c->GetNextSibling()) {
        if (IsChangeStamp(c))
            continue;
        if (session.IsDiscarded(c)) {
            *discards = true;
        } else if (!session.PartnerOf(c)) {
            *adds = true;
        } else {
            Below(session, c, adds, discards);
        }
    }
}

QString MatchTextOf(const CMrgPair *pair, bool leftAdds, bool leftDiscards, bool rightAdds, bool rightDiscards)
{
    if (!pair->IsMatched())
        return QString();
    if (pair->current == pair->incoming)
        return QStringLiteral("(same rec)");
    if (leftDiscards || rightDiscards)
        return QStringLiteral("Discards");
    if (rightAdds)
        return QStringLiteral("Compatible");
    if (leftAdds)
        return QStringLiteral("Subset");
    return QStringLiteral("All");
}

// The multimedia copy after a merge: its window comes only when there are
// files to copy or check, with the count and a Cancel that stops the copying.
class CMediaProgress final : public IMergeProgress
{
public:
    explicit CMediaProgress(QWidget *parent) : m_parent(parent) {}
    ~CMediaProgress() override
    {
        if (m_dialog)
            m_dialog->Close();
    }
    void SetStatus(const QString &text) override
    {
        if (!m_dialog) {
            m_dialog = std::make_unique<CUtProgressDlg>(m_parent);
            m_dialog->setWindowTitle(QStringLiteral("Merge/Compare File"));
            m_dialog->CreateModeless(m_parent, false, false);
        }
        const int space = int(text.lastIndexOf(u' '));
        m_dialog->SetStepText(space > 0 ? text.left(space) : text);
        m_dialog->SetCountText(space > 0 ? text.mid(space + 1) : QString());
    }
    bool IsCancelled() override
    {
        if (!m_dialog)
            return false;
        m_dialog->PumpMessages();
        return m_dialog->IsCancelled();
    }

private:
    QWidget *m_parent = nullptr;
    std::unique_ptr<CUtProgressDlg> m_dialog;
};

} // namespace

CMrgDialog::CMrgDialog(CMergeSession &session, const QString &projectFolder, QWidget *parent)
    : QDialog(parent), m_session(session), m_projectOpen(!projectFolder.isEmpty()), m_projectFolder(projectFolder)
{
    setObjectName(QStringLiteral("197"));
    setWindowTitle(session.IsRecordMode() ? QStringLiteral("Merge Records") : QStringLiteral("Merge File"));
    resize(1100, 700);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(session.IsRecordMode()
                                 ? QStringLiteral("Basic Record Merging: the record on the right is merged into "
                                                  "the record on the left, and links to it follow.")
                                 : QStringLiteral("Left: the current file.  Right: the file being merged (%1).  "
                                                  "Expand a row to compare the fields.")
                                       .arg(session.IncomingPath()),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);
    auto *buttons = new QHBoxLayout;
    auto add = [&](const QString &text, const QString &tip, std::function<void()> fn) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        buttons->addWidget(b);
        m_buttons << b;
    };
    add(QStringLiteral("Match"), QStringLiteral("Match the two selected records (one on each side)"),
        [this] { OnMatch(); });
    add(QStringLiteral("Unmatch"), QStringLiteral("Break the selected pair"), [this] { OnUnmatch(); });
    add(QStringLiteral("Discard"), QStringLiteral("Leave the selected record or field out of the merge"),
        [this] { OnDiscard(); });
    add(QStringLiteral("Retain"), QStringLiteral("Take a discarded record or field back"), [this] { OnRetain(); });
    add(QStringLiteral("Check"), QStringLiteral("Flag the selected rows as checked"), [this] { OnCheck(true); });
    add(QStringLiteral("Uncheck"), QStringLiteral("Clear the checked flag"), [this] { OnCheck(false); });
    add(QStringLiteral("Go To"), QStringLiteral("Show the current file's record in the main window"),
        [this] { OnGoTo(); });
    buttons->addStretch(1);
    add(session.IsRecordMode() ? QStringLiteral("Merge") : QStringLiteral("Merge..."),
        QStringLiteral("Merge as reviewed"), [this] { OnMerge(); });
    add(QStringLiteral("Cancel"), QStringLiteral("Close without changing the current file"), [this] { reject(); });
    // Opens the review's help page (the program's help wires it).
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("57670"));
    help->setAutoDefault(false);
    buttons->addWidget(help);
    m_status = new QLabel(this);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    BuildTabs();
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    UpdateStatus();
    m_layout = CPrefs::GetWndLayout(3, 0);
    if (m_layout) {
        if (!m_layout->rect.IsEmpty())
            m_layout->ApplyTo(this);
        // The list's widths, the left grid's and the right grid's.
        m_applyingWidths = true;
        for (int pane = 0; pane < 3; ++pane) {
            const QList<int> widths = m_layout->GetColumnWidths(pane);
            for (CMrgTwinListWnd *twin : m_twins) {
                QTreeView *view = twin ? twin->View(CMrgTwinListWnd::Pane(pane)) : nullptr;
                for (int c = 0; view && c < widths.size() && c < kColumnCount; ++c)
                    if (widths[c] > 0 && !view->isColumnHidden(c))
                        view->header()->resizeSection(c, qBound(20, widths[c], 2000));
            }
        }
        m_applyingWidths = false;
    }
    m_initialising = false;
}

void CMrgDialog::StoreLayout()
{
    if (m_initialising || !m_layout || isMaximized() || !isVisible())
        return;
    m_layout->rect = Rect::FromQRect(geometry());
}

void CMrgDialog::StoreColumnWidths(const QTreeView *from, int pane)
{
    if (m_initialising || m_applyingWidths || !from)
        return;
    QList<int> widths;
    for (int c = 0; c < kColumnCount; ++c)
        widths << (from->isColumnHidden(c) ? 0 : from->header()->sectionSize(c));
    if (m_layout)
        m_layout->SetColumnWidths(widths, pane);
    m_applyingWidths = true;
    for (CMrgTwinListWnd *twin : m_twins) {
        QTreeView *view = twin ? twin->View(CMrgTwinListWnd::Pane(pane)) : nullptr;
        if (view && view != from)
            for (int c = 0; c < widths.size(); ++c)
                if (widths[c] > 0)
                    view->header()->resizeSection(c, widths[c]);
    }
    m_applyingWidths = false;
}

void CMrgDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreLayout();
}

void CMrgDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreLayout();
}

void CMrgDialog::SortPairs(int kind, int column)
{
    QTreeWidget *tree = Tree(kind);
    if (!tree)
        return;
    auto text = [](const CRecordNode *r) {
        QString t;
        if (r)
            r->GetDisplayText(t, 0);
        return t.simplified();
    };
    // One side's text, rows without it after the others (by the other side).
    auto bySide = [&](bool left) {
        return [&, left](const CMrgPair *a, const CMrgPair *b) {
            const CRecordNode *a1 = left ? a->current : a->incoming, *b1 = left ? b->current : b->incoming;
            if (!a1 != !b1)
                return a1 != nullptr;
            const CRecordNode *ka = a1 ? a1 : (left ? a->incoming : a->current);
            const CRecordNode *kb = b1 ? b1 : (left ? b->incoming : b->current);
            return QString::localeAwareCompare(text(ka).toLower(), text(kb).toLower()) < 0;
        };
    };
    const CMergeSession &session = m_session;
    switch (column) {
    case kCurrentColumn: m_session.SortPairs(kind, bySide(true)); break;
    case kIncomingColumn: m_session.SortPairs(kind, bySide(false)); break;
    case kActionColumn:
        m_session.SortPairs(kind, [&session](const CMrgPair *a, const CMrgPair *b) {
            return ActionText(session, a) < ActionText(session, b);
        });
        break;
    case kMatchColumn:
        m_session.SortPairs(kind, [](const CMrgPair *a, const CMrgPair *b) {
            if (a->IsMatched() != b->IsMatched())
                return a->IsMatched();
            return a->score > b->score;
        });
        break;
    case kCheckedColumn:
        m_session.SortPairs(kind, [](const CMrgPair *a, const CMrgPair *b) { return a->checked && !b->checked; });
        break;
    default: return;
    }
    FillTree(kind);
    tree->scrollToTop();
}

void CMrgDialog::SortBySide(int kind, bool left, int column)
{
    CMrgTwinListWnd *twin = Twin(kind);
    if (!twin)
        return;
    if (column == kCurrentColumn || column == kIncomingColumn) {
        SortPairs(kind, left ? kCurrentColumn : kIncomingColumn);
        return;
    }
    auto side = [left](const CMrgPair *p) { return left ? p->current : p->incoming; };
    auto other = [left](const CMrgPair *p) { return left ? p->incoming : p->current; };
    if (column == kCurrentIdColumn || column == kIncomingIdColumn) {
        // By record id; the rows without this side after the others, by the other side's id.
        m_session.SortPairs(kind, [&](const CMrgPair *a, const CMrgPair *b) {
            if (!side(a) != !side(b))
                return side(a) != nullptr;
            const CRecordNode *x = side(a) ? side(a) : other(a);
            const CRecordNode *y = side(b) ? side(b) : other(b);
            return (x ? x->GetRecordId() : 0) < (y ? y->GetRecordId() : 0);
        });
    } else {
        // Newest change first; no side or no date last.
        m_session.SortPairs(kind, [&](const CMrgPair *a, const CMrgPair *b) {
            const CRecordNode *x = side(a), *y = side(b);
            const bool dx = x && x->HasChangeTime(), dy = y && y->HasChangeTime();
            if (dx != dy)
                return dx;
            return dx && x->GetChangeTime() > y->GetChangeTime();
        });
    }
    FillTree(kind);
    twin->SetTopLine(0);
}

QPushButton *CMrgDialog::Button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

void CMrgDialog::BuildTabs()
{
    const bool records = m_session.IsRecordMode();
    const QStringList labels = {
        records ? QStringLiteral("Merge Into") : QStringLiteral("Current Records"),
        records ? QStringLiteral("Merge From") : QStringLiteral("Imported Records"),
        QStringLiteral("Action"), QStringLiteral("Match"), QStringLiteral("Chk"), QStringLiteral("Score"),
        QStringLiteral("L+"), QStringLiteral("L-"), QStringLiteral("R+"), QStringLiteral("R-"),
        QStringLiteral("Record Id"), QStringLiteral("Updated"), QStringLiteral("Original Record Id"),
        QStringLiteral("Updated")};
    for (int kind : kTabOrder) {
        if (m_session.Pairs(kind).isEmpty())
            continue;
        auto *twin = new CMrgTwinListWnd(
            kColumnCount,
            {kActionColumn, kMatchColumn, kScoreColumn, kCheckedColumn, kLeftNewColumn, kLeftDiscardsColumn,
             kRightNewColumn, kRightDiscardsColumn},
            {kCurrentColumn, kCurrentIdColumn, kCurrentUpdatedColumn},
            {kIncomingColumn, kIncomingIdColumn, kIncomingUpdatedColumn}, m_tabs);
        twin->setObjectName(QString::number(700 + kind));
        CMrgPairList *tree = twin->List();
        tree->setObjectName(QStringLiteral("merge-") + PluralName(kind));
        tree->setHeaderLabels(labels);
        const QFontMetrics metrics(tree->font());
        const int narrow = metrics.horizontalAdvance(QStringLiteral("XXX")) + 8;
        tree->header()->resizeSection(kActionColumn, metrics.horizontalAdvance(QStringLiteral("* Merge *aa")) + 8);
        tree->header()->resizeSection(kMatchColumn, metrics.horizontalAdvance(QStringLiteral("Compatible ")) + 8);
        tree->header()->resizeSection(kScoreColumn, metrics.horizontalAdvance(QStringLiteral("9999 ")) + 8);
        for (int c : {kCheckedColumn, kLeftNewColumn, kLeftDiscardsColumn, kRightNewColumn, kRightDiscardsColumn})
            tree->header()->resizeSection(c, narrow);
        for (bool left : {true, false}) {
            QTreeView *grid = twin->Grid(left);
            grid->header()->resizeSection(left ? kCurrentColumn : kIncomingColumn, 300);
            grid->header()->resizeSection(left ? kCurrentIdColumn : kIncomingIdColumn,
                                          metrics.horizontalAdvance(QStringLiteral("+Record Id+")));
            grid->header()->resizeSection(left ? kCurrentUpdatedColumn : kIncomingUpdatedColumn,
                                          metrics.horizontalAdvance(QStringLiteral("+31/12/88 12:24+")));
            grid->header()->setSectionsClickable(true);
            connect(grid->header(), &QHeaderView::sectionClicked, this,
                    [this, kind, left](int column) { SortBySide(kind, left, column); });
            connect(grid->header(), &QHeaderView::sectionResized, this,
                    [this, grid, left] { StoreColumnWidths(grid, left ? 1 : 2); });
            connect(grid, &QTreeView::doubleClicked, this, [this] { OnGoTo(); });
        }
        // Both sides' fields come in on expanding, on the same lines.
        connect(twin, &CMrgTwinListWnd::rowExpanded, this, [this](QTreeWidgetItem *item) {
            if (item->parent() || item->childCount() > 0)
                return;
            const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
            if (pair)
                AddFieldRows(item, pair->current, pair->incoming);
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { OnGoTo(); });
        connect(twin, &CMrgTwinListWnd::selectionChanged, this, [this] { UpdateButtons(); });
        tree->header()->setSectionsClickable(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this,
                [this, kind](int column) { SortPairs(kind, column); });
        connect(tree->header(), &QHeaderView::sectionResized, this, [this, tree] { StoreColumnWidths(tree, 0); });
        m_trees[kind] = tree;
        m_twins[kind] = twin;
        m_tabs->addTab(twin, PluralName(kind));
        FillTree(kind);
        // The list as wide as its first four columns, the grids sharing the rest.
        const int listWidth = tree->header()->sectionSize(kActionColumn) + tree->header()->sectionSize(kMatchColumn)
                              + tree->header()->sectionSize(kScoreColumn) + tree->header()->sectionSize(kCheckedColumn)
                              + 4;
        const int rest = std::max(400, width() - listWidth - 40);
        twin->Splitter()->setSizes({listWidth, rest / 2, rest / 2});
        connect(twin->Splitter(), &QSplitter::splitterMoved, this, [this, twin] {
            if (m_initialising || m_applyingWidths)
                return;
            m_applyingWidths = true;
            for (CMrgTwinListWnd *other : m_twins)
                if (other && other != twin)
                    other->Splitter()->setSizes(twin->Splitter()->sizes());
            m_applyingWidths = false;
        });
    }
}

CMrgTwinListWnd *CMrgDialog::Twin(int kind) const
{
    return kind >= 0 && kind < kCount ? m_twins[kind] : nullptr;
}

QTreeWidget *CMrgDialog::Tree(int kind) const
{
    return kind >= 0 && kind < kCount ? m_trees[kind] : nullptr;
}

int CMrgDialog::CurrentKind() const
{
    for (int k = 0; k < kCount; ++k)
        if (m_twins[k] && m_twins[k] == m_tabs->currentWidget())
            return k;
    return -1;
}

void CMrgDialog::FillTree(int kind)
{
    QTreeWidget *tree = m_trees[kind];
    tree->clear();
    QList<QTreeWidgetItem *> items;
    for (CMrgPair *pair : m_session.Pairs(kind)) {
        auto *item = new QTreeWidgetItem;
        item->setData(0, kPairRole, QVariant::fromValue(quintptr(pair)));
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        FillPairRow(item, pair);
        items << item;
    }
    tree->addTopLevelItems(items);
}

QString CMrgDialog::ActionText(const CMergeSession &session, const CMrgPair *pair)
{
    if (pair->IsMatched())
        return QStringLiteral("Merge");
    if (pair->current)
        return session.IsDiscarded(pair->current) ? QStringLiteral("Delete") : QStringLiteral("Keep");
    return session.IsDiscarded(pair->incoming) ? QStringLiteral("Discard") : QStringLiteral("Add");
}

QString CMrgDialog::MatchText(const CMergeSession &session, const CMrgPair *pair)
{
    bool leftAdds = false, leftDiscards = false, rightAdds = false, rightDiscards = false;
    Below(session, pair->current, &leftAdds, &leftDiscards);
    Below(session, pair->incoming, &rightAdds, &rightDiscards);
    return MatchTextOf(pair, leftAdds, leftDiscards, rightAdds, rightDiscards);
}

QString CMrgDialog::FieldActionText(CMergeSession::FieldState state, bool incoming)
{
    switch (state) {
    case CMergeSession::Matched: return QStringLiteral("Same");
    case CMergeSession::Kept: return QStringLiteral("Keep");
    case CMergeSession::Added: return QStringLiteral("Add");
    case CMergeSession::NoRoom: return QStringLiteral("No room");
    case CMergeSession::Discarded: return incoming ? QStringLiteral("Discard") : QStringLiteral("Delete");
    }
    return QString();
}

void CMrgDialog::FillPairRow(QTreeWidgetItem *item, const CMrgPair *pair)
{
    item->setText(kCurrentColumn, RecordText(pair->current));
    item->setText(kIncomingColumn, RecordText(pair->incoming));
    item->setText(kActionColumn, ActionText(m_session, pair));
    // New fields and discards of each side (for a matched pair: what the
    // other side lacks; for a record on its own: its discards only).
    bool leftAdds = false, leftDiscards = false, rightAdds = false, rightDiscards = false;
    Below(m_session, pair->current, &leftAdds, &leftDiscards);
    Below(m_session, pair->incoming, &rightAdds, &rightDiscards);
    leftDiscards = leftDiscards || (pair->current && m_session.IsDiscarded(pair->current));
    rightDiscards = rightDiscards || (pair->incoming && m_session.IsDiscarded(pair->incoming));
    item->setText(kMatchColumn, MatchTextOf(pair, leftAdds, leftDiscards, rightAdds, rightDiscards));
    item->setText(kCheckedColumn, pair->checked ? QStringLiteral("Yes") : QString());
    item->setText(kScoreColumn, pair->IsMatched() && pair->score > 0 ? QString::number(pair->score) : QString());
    const QString yes = QStringLiteral("Y");
    const bool matched = pair->IsMatched();
    item->setText(kLeftNewColumn, matched && leftAdds ? yes : QString());
    item->setText(kLeftDiscardsColumn, leftDiscards ? yes : QString());
    item->setText(kRightNewColumn, matched && rightAdds ? yes : QString());
    item->setText(kRightDiscardsColumn, rightDiscards ? yes : QString());
    item->setText(kCurrentIdColumn, pair->current ? QString::number(pair->current->GetRecordId()) : QString());
    item->setText(kIncomingIdColumn, pair->incoming ? QString::number(pair->incoming->GetRecordId()) : QString());
    item->setText(kCurrentUpdatedColumn, UpdatedText(pair->current));
    item->setText(kIncomingUpdatedColumn, UpdatedText(pair->incoming));
    Strike(item, kCurrentColumn, pair->current && m_session.IsDiscarded(pair->current));
    Strike(item, kIncomingColumn, pair->incoming && m_session.IsDiscarded(pair->incoming));
}

void CMrgDialog::StyleFieldRow(QTreeWidgetItem *item, CDataNode *current, CDataNode *incoming)
{
    item->setText(kCurrentColumn, FieldText(m_session, current));
    item->setText(kIncomingColumn, FieldText(m_session, incoming));
    const CMergeSession::FieldState cs = current ? m_session.StateOf(current) : CMergeSession::Kept;
    const CMergeSession::FieldState is = incoming ? m_session.StateOf(incoming) : CMergeSession::Kept;
    item->setText(kActionColumn, incoming ? FieldActionText(is, true) : FieldActionText(cs, false));
    Strike(item, kCurrentColumn, current && cs == CMergeSession::Discarded);
    // A matched field keeps the current value: a different incoming value
    // (a pair made by hand) is struck out too.
    const bool valueLost = current && incoming && is == CMergeSession::Matched && !incoming->IsLinkType()
                           && item->text(kIncomingColumn) != item->text(kCurrentColumn);
    Strike(item, kIncomingColumn,
           incoming && (is == CMergeSession::Discarded || is == CMergeSession::NoRoom || valueLost));
}

void CMrgDialog::AddFieldRows(QTreeWidgetItem *parent, CDataNode *current, CDataNode *incoming)
{
    auto addRow = [&](CDataNode *c, CDataNode *n) {
        auto *item = new QTreeWidgetItem(parent);
        item->setData(0, kCurrentRole, QVariant::fromValue(quintptr(c)));
        item->setData(0, kIncomingRole, QVariant::fromValue(quintptr(n)));
        StyleFieldRow(item, c, n);
        AddFieldRows(item, c, n);
    };
    QList<CDataNode *> left, right;
    for (CDataNode *c = current ? current->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (!IsChangeStamp(c))
            left << c;
    for (CDataNode *n = incoming ? incoming->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (!IsChangeStamp(n))
            right << n;
    // The partner of a child on the other side, when it is a child there.
    auto partnerIn = [this](CDataNode *node, CDataNode *otherParent) -> CDataNode * {
        CDataNode *partner = otherParent ? m_session.PartnerOf(node) : nullptr;
        return partner && partner->GetParent() == otherParent ? partner : nullptr;
    };
    // The two sides walked in step: matched fields on one line, a field
    // without partner alone beside an empty line, fields of a type that
    // comes first before those of later types, the current side first.
    QSet<CDataNode *> placed;
    int i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        while (j < right.size() && placed.contains(right[j]))
            ++j;
        CDataNode *g = i < left.size() ? left[i] : nullptr;
        CDataNode *h = j < right.size() ? right[j] : nullptr;
        if (!g && !h)
            break;
        if (!g) {
            addRow(nullptr, h);
            ++j;
            continue;
        }
        CDataNode *gPartner = partnerIn(g, incoming);
        if (!h) {
            addRow(g, gPartner && !placed.contains(gPartner) ? gPartner : nullptr);
            if (gPartner)
                placed.insert(gPartner);
            ++i;
            continue;
        }
        CDataNode *hPartner = partnerIn(h, current);
        if (gPartner && hPartner) {
            addRow(g, gPartner);
            placed.insert(gPartner);
            ++i;
        } else if (hPartner) {
            addRow(g, nullptr);
            ++i;
        } else if (gPartner) {
            addRow(nullptr, h);
            ++j;
        } else if (TypeOrder(h) < TypeOrder(g)) {
            addRow(nullptr, h);
            ++j;
        } else {
            addRow(g, nullptr);
            ++i;
        }
    }
}

void CMrgDialog::AlignRows(QTreeWidgetItem *row)
{
    CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (!row || !twin)
        return;
    auto keyOf = [this](const QTreeWidgetItem *item) { return RowKeys(item); };
    const CMrgTwinListWnd::Saved saved = twin->SaveSelection(keyOf);
    CDataNode *current = NodeOf(row, true);
    CDataNode *incoming = NodeOf(row, false);
    qDeleteAll(row->takeChildren());
    if (row->parent())
        StyleFieldRow(row, current, incoming);
    else if (const CMrgPair *pair = PointerOf<CMrgPair>(row, kPairRole))
        FillPairRow(row, pair);
    AddFieldRows(row, current, incoming);
    twin->RestoreSelection(saved, keyOf);
}

QList<quintptr> CMrgDialog::RowKeys(const QTreeWidgetItem *item) const
{
    if (!item->parent())
        return {item->data(0, kPairRole).value<quintptr>()};
    QList<quintptr> keys;
    for (int role : {kCurrentRole, kIncomingRole})
        if (const quintptr key = item->data(0, role).value<quintptr>())
            keys << key;
    return keys;
}

CDataNode *CMrgDialog::NodeOf(const QTreeWidgetItem *item, bool left) const
{
    if (!item)
        return nullptr;
    if (!item->parent()) {
        const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
        return pair ? (left ? pair->current : pair->incoming) : nullptr;
    }
    return PointerOf<CDataNode>(item, left ? kCurrentRole : kIncomingRole);
}

void CMrgDialog::RefreshKind(int kind)
{
    CMrgTwinListWnd *twin = Twin(kind);
    if (!twin)
        return;
    // The rows are rebuilt from the pairs; the selection, the open rows and
    // the top line come back where they still exist.
    auto keyOf = [this](const QTreeWidgetItem *item) { return RowKeys(item); };
    const CMrgTwinListWnd::Saved saved = twin->SaveSelection(keyOf);
    FillTree(kind);
    twin->RestoreSelection(saved, keyOf);
    UpdateStatus();
}

void CMrgDialog::UpdateButtons()
{
    const int kind = CurrentKind();
    const QTreeWidget *tree = Tree(kind);
    const QList<QTreeWidgetItem *> items = tree ? tree->selectedItems() : QList<QTreeWidgetItem *>();
    bool match = false, unmatch = false, discard = false, retain = false, check = false, uncheck = false,
         goTo = false;
    const CMrgTwinListWnd *twin = Twin(kind);
    const QList<QTreeWidgetItem *> left = twin ? twin->Selected(CMrgTwinListWnd::kLeftPane) : QList<QTreeWidgetItem *>();
    const QList<QTreeWidgetItem *> right =
        twin ? twin->Selected(CMrgTwinListWnd::kRightPane) : QList<QTreeWidgetItem *>();
    if ((!left.isEmpty() || !right.isEmpty()) && kind != kHeader) {
        if (!items.isEmpty() || left.size() + right.size() > 1) {
            // The actions check such a selection themselves.
            match = unmatch = discard = retain = check = uncheck = true;
        } else {
            const bool isLeft = !left.isEmpty();
            QTreeWidgetItem *item = isLeft ? left.first() : right.first();
            const CDataNode *node = NodeOf(item, isLeft);
            if (node) {
                const bool discarded = m_session.IsDiscarded(node);
                match = true;
                unmatch = m_session.PartnerOf(node) != nullptr;
                retain = discarded;
                discard = !discarded;
                if (!item->parent()) {
                    const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
                    check = pair && !pair->checked;
                    uncheck = pair && pair->checked;
                    goTo = pair && pair->current;
                }
            }
        }
        const std::pair<const char *, bool> states[] = {
            {"Match", match}, {"Unmatch", unmatch}, {"Discard", discard}, {"Retain", retain},
            {"Check", check}, {"Uncheck", uncheck}, {"Go To", goTo}};
        for (const auto &[text, on] : states)
            if (QPushButton *b = Button(QLatin1String(text)))
                b->setEnabled(on);
        return;
    }
    if (!items.isEmpty() && kind != kHeader) {
        const bool single = items.size() == 1;
        for (QTreeWidgetItem *item : items) {
            if (!item->parent()) {
                const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
                if (!pair)
                    continue;
                const CDataNode *one = pair->current ? static_cast<const CDataNode *>(pair->current) : pair->incoming;
                match = match || !pair->IsMatched();
                unmatch = unmatch || pair->IsMatched();
                retain = retain || (!pair->IsMatched() && m_session.IsDiscarded(one));
                discard = discard || (single && !pair->IsMatched() && !m_session.IsDiscarded(one));
                check = check || !pair->checked;
                uncheck = uncheck || pair->checked;
                goTo = goTo || (single && pair->current);
            } else {
                const CDataNode *c = PointerOf<CDataNode>(item, kCurrentRole);
                const CDataNode *n = PointerOf<CDataNode>(item, kIncomingRole);
                const bool discarded = (c && m_session.IsDiscarded(c)) || (n && m_session.IsDiscarded(n));
                retain = retain || discarded;
                discard = discard || (single && !(c && n) && !discarded);
                unmatch = unmatch || (single && c && n);
            }
        }
    }
    // A record merge's pairs go together: nothing to match, unmatch or
    // discard by hand (the buttons say why when pressed).
    const bool records = m_session.IsRecordMode();
    const std::pair<const char *, bool> states[] = {
        {"Match", match && !records}, {"Unmatch", unmatch}, {"Discard", discard && !records},
        {"Retain", retain}, {"Check", check}, {"Uncheck", uncheck}, {"Go To", goTo}};
    for (const auto &[text, on] : states)
        if (QPushButton *b = Button(QLatin1String(text)))
            b->setEnabled(on);
}

void CMrgDialog::UpdateStatus()
{
    UpdateButtons();
    int matched = 0, added = 0, unchecked = 0;
    for (int k = 0; k < kCount; ++k) {
        if (k == kHeader)
            continue;
        for (const CMrgPair *p : m_session.Pairs(k)) {
            matched += p->IsMatched() ? 1 : 0;
            added += (!p->current && p->incoming && !m_session.IsDiscarded(p->incoming)) ? 1 : 0;
        }
        unchecked += m_session.CountUnchecked(k);
    }
    m_status->setText(QStringLiteral("%1 matched, %2 to add, %3 not checked").arg(matched).arg(added).arg(unchecked));
}

QList<CMrgPair *> CMrgDialog::SelectedPairs() const
{
    QList<CMrgPair *> out;
    const QTreeWidget *tree = Tree(CurrentKind());
    if (!tree)
        return out;
    for (QTreeWidgetItem *item : tree->selectedItems())
        if (!item->parent())
            out << PointerOf<CMrgPair>(item, kPairRole);
    return out;
}

QTreeWidgetItem *CMrgDialog::SelectedItem() const
{
    const QTreeWidget *tree = Tree(CurrentKind());
    if (!tree)
        return nullptr;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

QTreeWidgetItem *CMrgDialog::RowOf(const CRecordNode *record) const
{
    CMrgPair *pair = m_session.PairOf(record);
    for (QTreeWidget *tree : m_trees) {
        if (!tree)
            continue;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (PointerOf<CMrgPair>(tree->topLevelItem(i), kPairRole) == pair)
                return tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *CMrgDialog::FieldRowOf(const CDataNode *node) const
{
    if (!node)
        return nullptr;
    const CDataNode *record = node->GetOwnerRecord();
    QTreeWidgetItem *top = RowOf(static_cast<const CRecordNode *>(record));
    if (!top)
        return nullptr;
    top->setExpanded(true);
    QList<QTreeWidgetItem *> todo{top};
    while (!todo.isEmpty()) {
        QTreeWidgetItem *item = todo.takeFirst();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem *child = item->child(i);
            if (PointerOf<CDataNode>(child, kCurrentRole) == node || PointerOf<CDataNode>(child, kIncomingRole) == node)
                return child;
            todo << child;
        }
    }
    return nullptr;
}

bool CMrgDialog::SelectRecord(const CRecordNode *record, bool expand)
{
    QTreeWidgetItem *item = RowOf(record);
    if (!item)
        return false;
    for (int k = 0; k < kCount; ++k) {
        if (m_trees[k] != item->treeWidget())
            continue;
        m_tabs->setCurrentWidget(m_twins[k]);
        m_twins[k]->Select(CMrgTwinListWnd::kListPane, item);
        if (expand)
            m_twins[k]->SetExpanded(item, true);
        m_twins[k]->ScrollTo(item);
    }
    return true;
}

bool CMrgDialog::AddToSelection(const CRecordNode *record)
{
    QTreeWidgetItem *item = RowOf(record);
    CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (!item || !twin || item->treeWidget() != twin->List())
        return false;
    twin->Select(CMrgTwinListWnd::kListPane, item, true);
    return true;
}

bool CMrgDialog::SelectField(const CDataNode *node)
{
    QTreeWidgetItem *item = FieldRowOf(node);
    CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (!item || !twin || item->treeWidget() != twin->List())
        return false;
    twin->Select(CMrgTwinListWnd::kListPane, item);
    twin->ScrollTo(item);
    return true;
}

bool CMrgDialog::SelectInGrid(const CDataNode *node, bool left, bool add)
{
    if (!node)
        return false;
    QTreeWidgetItem *item = node->IsRecord() ? RowOf(static_cast<const CRecordNode *>(node)) : FieldRowOf(node);
    if (!item)
        return false;
    for (int k = 0; k < kCount; ++k) {
        if (m_trees[k] != item->treeWidget())
            continue;
        if (m_tabs->currentWidget() != m_twins[k]) {
            if (add)
                return false;
            m_tabs->setCurrentWidget(m_twins[k]);
        }
        m_twins[k]->Select(left ? CMrgTwinListWnd::kLeftPane : CMrgTwinListWnd::kRightPane, item, add);
        m_twins[k]->ScrollTo(item);
        return true;
    }
    return false;
}

QTreeWidgetItem *CMrgDialog::SelectedGridItem(bool *left) const
{
    const CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (!twin || !twin->Selected(CMrgTwinListWnd::kListPane).isEmpty())
        return nullptr;
    const QList<QTreeWidgetItem *> l = twin->Selected(CMrgTwinListWnd::kLeftPane);
    const QList<QTreeWidgetItem *> r = twin->Selected(CMrgTwinListWnd::kRightPane);
    if (l.size() + r.size() != 1)
        return nullptr;
    *left = !l.isEmpty();
    return *left ? l.first() : r.first();
}

bool CMrgDialog::MatchInGrids()
{
    const int kind = CurrentKind();
    CMrgTwinListWnd *twin = Twin(kind);
    const QList<QTreeWidgetItem *> l = twin->Selected(CMrgTwinListWnd::kLeftPane);
    const QList<QTreeWidgetItem *> r = twin->Selected(CMrgTwinListWnd::kRightPane);
    CDataNode *c = l.size() == 1 ? NodeOf(l.first(), true) : nullptr;
    CDataNode *n = r.size() == 1 ? NodeOf(r.first(), false) : nullptr;
    if (!twin->Selected(CMrgTwinListWnd::kListPane).isEmpty() || !c || !n) {
        UtMessageBox(this, QStringLiteral("Invalid selection.  To match 2 fields or 2 records, you must select one "
                                          "item from the centre pane and one item from the right pane only.  Only "
                                          "selections in the left column of each pane are valid for these purposes.  "
                                          "You cannot match 2 items in the same pane.\n\nTip: To select the second "
                                          "item, without unselecting the first item, press and hold the Ctrl key "
                                          "while clicking on the second item."));
        return false;
    }
    if (m_session.PartnerOf(c) || m_session.PartnerOf(n)) {
        UtMessageBox(this, QStringLiteral("You cannot match fields or records that are already matched.  You must "
                                          "unmatch them first."));
        return false;
    }
    if (c->IsRecord() != n->IsRecord() || c->GetTypeId() != n->GetTypeId()) {
        UtMessageBox(this, QStringLiteral("Invalid selection.  Only items of the same type can be matched.  A record "
                                          "can only be matched with another record of the same type.  A field can "
                                          "only be matched with another field of the same type."));
        return false;
    }
    if (c->IsRecord()) {
        if (m_session.IsRecordMode()) {
            UtMessageBox(this, QStringLiteral("Match not allowed."));
            return false;
        }
        CMrgPair *a = m_session.PairOf(static_cast<CRecordNode *>(c));
        CMrgPair *b = m_session.PairOf(static_cast<CRecordNode *>(n));
        const QString why = m_session.CanMatch(a, b);
        if (!why.isEmpty()) {
            UtMessageBox(this, why);
            return false;
        }
        CMrgPair *joined = m_session.MatchByHand(a, b);
        RefreshKind(kind);
        if (kind == kIndividual)
            RefreshKind(kFamily);
        if (joined)
            SelectInGrid(joined->current, true);
        return joined != nullptr;
    }
    const QString why = m_session.MatchFields(c, n);
    if (!why.isEmpty()) {
        UtMessageBox(this, why);
        return false;
    }
    RefreshKind(kind);
    SelectInGrid(c, true);
    return true;
}

bool CMrgDialog::UnmatchFieldRow(QTreeWidgetItem *item)
{
    CDataNode *c = PointerOf<CDataNode>(item, kCurrentRole);
    CDataNode *n = PointerOf<CDataNode>(item, kIncomingRole);
    if (!c || !n || c->GetTypeId() != n->GetTypeId() || m_session.PartnerOf(c) != n) {
        UtMessageBox(this, QStringLiteral("Selection includes no matches.  No Unmatching will occur."));
        return false;
    }
    const int type = c->GetTypeId();
    const CDataNode *owner = c->GetParent();
    if (type == TypeId::SEX && owner && owner->IsRecord()
        && static_cast<const CRecordNode *>(owner)->GetRecordKind() == kIndividual) {
        UtMessageBox(this, QStringLiteral("You cannot match or 'unmatch' the sex of an individual."));
        return false;
    }
    const bool family = CMergeSession::IsFamilyLink(c);
    if (c->IsLinkType()) {
        const CRecordNode *mine = c->GetLinkedRecord();
        CRecordNode *theirs = m_session.LinkedRecordOf(n);
        const bool same = mine && theirs && (theirs == mine || m_session.PartnerOf(theirs) == mine);
        const bool single = c->GetFieldType() && c->GetFieldType()->MaxCount() == 1;
        if (same && (family || single)) {
            UtMessageBox(this, QStringLiteral("Only one of these links is allowed.  Consequently they cannot be "
                                              "unmatched."));
            return false;
        }
        if (family && same) {
            UtMessageBox(this, QStringLiteral("Links to matched records cannot be unmatched.  Unmatch the linked "
                                              "records first."));
            return false;
        }
    }
    if (type == TypeId::HUSB || type == TypeId::WIFE) {
        if (UtMessageBox(this, QStringLiteral("If you 'unmatch' either parent of a family, the family itself will be "
                                              "'unmatched'."),
                         QString(), kMbOkCancel) != kIdOk)
            return false;
    } else if (type == TypeId::CHIL) {
        UtMessageBox(this, QStringLiteral("You cannot unmatch links to child members of a family in this way.  You "
                                          "must do it by unmatching the Individuals linked to."));
        return false;
    } else if (type == TypeId::FAMC || type == TypeId::FAMS) {
        UtMessageBox(this, QStringLiteral("You cannot unmatch links to families in this way.  You must do it by "
                                          "unmatching the Families linked to."));
        return false;
    }
    const QString why = m_session.UnmatchFields(c, n);
    if (!why.isEmpty()) {
        UtMessageBox(this, why);
        return false;
    }
    const int kind = CurrentKind();
    RefreshKind(kind);
    if (family)
        RefreshKind(kind == kFamily ? kIndividual : kFamily);
    SelectInGrid(c, true);
    return true;
}

bool CMrgDialog::OnMatch()
{
    if (CurrentKind() == kHeader)
        return false;
    if (CMrgTwinListWnd *twin = Twin(CurrentKind());
        twin && (!twin->Selected(CMrgTwinListWnd::kLeftPane).isEmpty()
                 || !twin->Selected(CMrgTwinListWnd::kRightPane).isEmpty()))
        return MatchInGrids();
    if (m_session.IsRecordMode()) {
        UtMessageBox(this, QStringLiteral("Match not allowed."));
        return false;
    }
    const QList<CMrgPair *> pairs = SelectedPairs();
    if (pairs.size() != 2) {
        UtMessageBox(this, QStringLiteral("Select two records to match: one from the current file and one from the "
                                          "file being merged."));
        return false;
    }
    const QString why = m_session.CanMatch(pairs[0], pairs[1]);
    if (!why.isEmpty()) {
        UtMessageBox(this, why);
        return false;
    }
    const int kind = CurrentKind();
    CMrgPair *joined = m_session.MatchByHand(pairs[0], pairs[1]);
    RefreshKind(kind);
    if (kind == kIndividual)
        RefreshKind(kFamily);
    if (joined)
        SelectRecord(joined->current, true);
    return joined != nullptr;
}

bool CMrgDialog::OnUnmatch()
{
    if (CurrentKind() == kHeader)
        return false;
    if (CMrgTwinListWnd *twin = Twin(CurrentKind())) {
        const QList<QTreeWidgetItem *> list = twin->Selected(CMrgTwinListWnd::kListPane);
        const QList<QTreeWidgetItem *> l = twin->Selected(CMrgTwinListWnd::kLeftPane);
        const QList<QTreeWidgetItem *> r = twin->Selected(CMrgTwinListWnd::kRightPane);
        if (!l.isEmpty() || !r.isEmpty()) {
            if (!list.isEmpty()) {
                UtMessageBox(this, QStringLiteral("Invalid selection:  For 'unmatching' purposes, you cannot combine a "
                                                  "selection in the left-hand pane with a selection in the centre or "
                                                  "right-hand pane."));
                return false;
            }
            if (l.size() > 1 || r.size() > 1) {
                UtMessageBox(this, QStringLiteral("Invalid selection. For this action, multiple selection is only "
                                                  "permitted if it includes records only and no fields.  Otherwise, "
                                                  "single selection must be used.\n\nA 'field' is effectively any "
                                                  "row which is indented in the centre or right-hand pane."));
                return false;
            }
            if (!l.isEmpty() && !r.isEmpty() && l.first() != r.first()) {
                UtMessageBox(this, QStringLiteral("Invalid selection:  For 'unmatching' purposes, you cannot select "
                                                  "different rows in the centre and right-hand panes."));
                return false;
            }
            QTreeWidgetItem *item = l.isEmpty() ? r.first() : l.first();
            if (item->parent())
                return UnmatchFieldRow(item);
            twin->Select(CMrgTwinListWnd::kListPane, item);   // the record row: as from the list
        } else if (list.size() == 1 && list.first()->parent()) {
            return UnmatchFieldRow(list.first());
        }
    }
    const QList<CMrgPair *> pairs = SelectedPairs();
    if (pairs.size() != 1 || !pairs.first()->IsMatched()) {
        UtMessageBox(this, QStringLiteral("Select a matched pair of records to unmatch."));
        return false;
    }
    if (m_session.IsRecordMode()) {
        // The pairs of a record merge were made together (the records, then
        // their partners): unmatching any of them would unmatch them all.
        int matched = 0;
        for (int k = 0; k < kCount; ++k)
            for (const CMrgPair *p : m_session.Pairs(k))
                matched += p->IsMatched() ? 1 : 0;
        UtMessageBox(this,
                     matched <= 1
                         ? QStringLiteral("Unmatching these records is not allowed as it would leave no matched "
                                          "records. You should cancel the merge if you no longer wish to match any "
                                          "records.")
                         : QStringLiteral("Unmatching these records is not allowed as it would cause all other "
                                          "records to also be unmatched. You should cancel the merge if you no "
                                          "longer wish to match any records."),
                     QString(), kMbIconError);
        return false;
    }
    CRecordNode *current = pairs.first()->current;
    m_session.Unmatch(pairs.first());
    RefreshKind(CurrentKind());
    if (CurrentKind() == kIndividual)
        RefreshKind(kFamily);   // the couple's family is unmatched with them
    SelectRecord(current);
    return true;
}

bool CMrgDialog::OnDiscard()
{
    if (CurrentKind() == kHeader)
        return false;
    bool gridLeft = false;
    if (QTreeWidgetItem *row = SelectedGridItem(&gridLeft)) {
        const int kind = CurrentKind();
        CDataNode *node = NodeOf(row, gridLeft);
        if (!node) {
            UtMessageBox(this, QStringLiteral("Select one record or field to discard."));
            return false;
        }
        if (!row->parent()) {
            if (m_session.IsRecordMode()) {
                UtMessageBox(this, QStringLiteral("You cannot flag records to be discarded in Basic Record or Branch "
                                                  "Merging."));
                return false;
            }
            if (CMrgPair *pair = PointerOf<CMrgPair>(row, kPairRole); pair && pair->IsMatched())
                m_session.Unmatch(pair);
        } else {
            CDataNode *c = PointerOf<CDataNode>(row, kCurrentRole);
            CDataNode *n = PointerOf<CDataNode>(row, kIncomingRole);
            if (c && n && m_session.PartnerOf(c) == n) {
                // Two matched fields: split them first, then discard the one asked for.
                const bool fixed = CMergeSession::IsFamilyLink(c)
                                   || (c->GetTypeId() == TypeId::SEX && c->GetParent() && c->GetParent()->IsRecord());
                if (fixed || !m_session.UnmatchFields(c, n).isEmpty()) {
                    UtMessageBox(this, QStringLiteral("The selected item cannot be separately discarded."));
                    return false;
                }
            }
        }
        bool done = m_session.IsDiscarded(node);
        if (!done && !m_session.SetDiscarded(node, true)) {
            const CDataNode *owner = node->GetParent();
            if (node->GetTypeId() == TypeId::SEX && owner && owner->IsRecord()
                && static_cast<const CRecordNode *>(owner)->GetRecordKind() == kIndividual)
                UtMessageBox(this,
                             QStringLiteral("The sex of an Individual cannot be flagged to be retained or discarded."));
            else if (CMergeSession::IsFamilyLink(node))
                UtMessageBox(this, QStringLiteral("Links to matched records cannot be discarded.  Unmatch the linked "
                                                  "records first."));
            else
                UtMessageBox(this, QStringLiteral("The selected item cannot be separately discarded."));
        } else {
            done = true;
        }
        RefreshKind(kind);
        if (CMergeSession::IsFamilyLink(node) || (node->IsRecord() && kind == kIndividual))
            RefreshKind(kind == kIndividual ? kFamily : kIndividual);
        SelectInGrid(node, gridLeft);
        return done;
    }
    QTreeWidgetItem *item = SelectedItem();
    if (!item) {
        UtMessageBox(this, QStringLiteral("Select one record or field to discard."));
        return false;
    }
    CDataNode *node = nullptr;
    if (!item->parent()) {
        const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
        if (m_session.IsRecordMode()) {
            UtMessageBox(this, QStringLiteral("You cannot flag records to be discarded in Basic Record or Branch "
                                              "Merging."));
            return false;
        }
        if (pair->IsMatched()) {
            UtMessageBox(this, QStringLiteral("Matched records cannot be discarded.  Unmatch them first."));
            return false;
        }
        node = pair->current ? static_cast<CDataNode *>(pair->current) : pair->incoming;
    } else {
        CDataNode *c = PointerOf<CDataNode>(item, kCurrentRole);
        CDataNode *n = PointerOf<CDataNode>(item, kIncomingRole);
        if (c && n) {
            UtMessageBox(this, QStringLiteral("Matched fields cannot be discarded: they are the same on both sides."));
            return false;
        }
        node = c ? c : n;
    }
    if (m_session.IsDiscarded(node))
        return false;
    if (!m_session.SetDiscarded(node, true)) {
        const CDataNode *owner = node->GetParent();
        if (node->GetTypeId() == TypeId::SEX && owner && owner->IsRecord()
            && static_cast<const CRecordNode *>(owner)->GetRecordKind() == kIndividual)
            UtMessageBox(this, QStringLiteral("The sex of an Individual cannot be flagged to be retained or discarded."));
        else if (CMergeSession::IsFamilyLink(node))
            UtMessageBox(this, QStringLiteral("Links to matched records cannot be discarded.  Unmatch the linked "
                                              "records first."));
        else
            UtMessageBox(this, QStringLiteral("The selected item cannot be separately discarded."));
        return false;
    }
    if (CMergeSession::IsFamilyLink(node))
        RefreshKind(CurrentKind() == kIndividual ? kFamily : kIndividual);   // the counterpart link
    QTreeWidgetItem *top = item;
    while (top->parent())
        top = top->parent();
    const CMrgPair *pair = PointerOf<CMrgPair>(top, kPairRole);
    RefreshKind(CurrentKind());
    if (pair)
        SelectRecord(pair->current ? pair->current : pair->incoming, item->parent() != nullptr);
    if (item->parent())
        SelectField(node);
    return true;
}

bool CMrgDialog::OnRetain()
{
    if (CurrentKind() == kHeader)
        return false;
    bool gridLeft = false;
    if (QTreeWidgetItem *row = SelectedGridItem(&gridLeft)) {
        CDataNode *node = NodeOf(row, gridLeft);
        if (!node || !m_session.IsDiscarded(node)) {
            UtMessageBox(this, QStringLiteral("Only records and fields which are currently flagged to be discarded can "
                                              "be 'retained'.  The current selection includes no suitable items."));
            return false;
        }
        if (node->IsRecord() && m_session.IsRecordMode()) {
            UtMessageBox(this, QStringLiteral("You cannot flag records to be retained in Basic Record Merging or "
                                              "Branch Merging."));
            return false;
        }
        // A field inside a discarded record comes back with its record.
        for (CDataNode *n = node; n && !n->IsListRoot(); n = n->GetParent())
            m_session.SetDiscarded(n, false);
        const int kind = CurrentKind();
        RefreshKind(kind);
        if (CMergeSession::IsFamilyLink(node))
            RefreshKind(kind == kIndividual ? kFamily : kIndividual);
        SelectInGrid(node, gridLeft);
        return true;
    }
    QTreeWidgetItem *item = SelectedItem();
    if (!item) {
        UtMessageBox(this, QStringLiteral("Select one discarded record or field to retain."));
        return false;
    }
    CDataNode *node = nullptr;
    if (!item->parent()) {
        const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
        node = pair->current && m_session.IsDiscarded(pair->current) ? static_cast<CDataNode *>(pair->current)
                                                                      : pair->incoming;
    } else {
        CDataNode *c = PointerOf<CDataNode>(item, kCurrentRole);
        CDataNode *n = PointerOf<CDataNode>(item, kIncomingRole);
        node = c && m_session.IsDiscarded(c) ? c : n;
    }
    if (!node || !m_session.IsDiscarded(node)) {
        UtMessageBox(this, QStringLiteral("The selected item is not discarded."));
        return false;
    }
    // A field inside a discarded record comes back with its record.
    CDataNode *n = node;
    while (n && !n->IsListRoot()) {
        m_session.SetDiscarded(n, false);
        n = n->GetParent();
    }
    QTreeWidgetItem *top = item;
    while (top->parent())
        top = top->parent();
    const CMrgPair *pair = PointerOf<CMrgPair>(top, kPairRole);
    const bool field = item->parent() != nullptr;
    RefreshKind(CurrentKind());
    if (pair)
        SelectRecord(pair->current ? pair->current : pair->incoming, field);
    if (field)
        SelectField(node);
    return true;
}

bool CMrgDialog::OnCheck(bool checked)
{
    if (CurrentKind() == kHeader)
        return false;
    QList<CMrgPair *> pairs = SelectedPairs();
    if (pairs.isEmpty()) {
        // The record selected in the centre pane, else in the right pane.
        if (const CMrgTwinListWnd *twin = Twin(CurrentKind())) {
            for (auto pane : {CMrgTwinListWnd::kLeftPane, CMrgTwinListWnd::kRightPane}) {
                const QList<QTreeWidgetItem *> rows = twin->Selected(pane);
                if (rows.size() == 1 && !rows.first()->parent()) {
                    pairs << PointerOf<CMrgPair>(rows.first(), kPairRole);
                    break;
                }
            }
        }
        if (!pairs.isEmpty()) {
            pairs.first()->checked = checked;
            if (QTreeWidgetItem *row = RowOf(pairs.first()->current ? pairs.first()->current : pairs.first()->incoming))
                FillPairRow(row, pairs.first());
            UpdateStatus();
            return true;
        }
    }
    if (pairs.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Select the records to flag."));
        return false;
    }
    for (CMrgPair *p : pairs)
        p->checked = checked;
    QTreeWidget *tree = Tree(CurrentKind());
    for (QTreeWidgetItem *item : tree->selectedItems())
        if (!item->parent())
            FillPairRow(item, PointerOf<CMrgPair>(item, kPairRole));
    UpdateStatus();
    return true;
}

bool CMrgDialog::OnGoTo()
{
    QList<CMrgPair *> pairs = SelectedPairs();
    bool gridLeft = false;
    if (QTreeWidgetItem *row = SelectedGridItem(&gridLeft); row && !row->parent())
        pairs = {PointerOf<CMrgPair>(row, kPairRole)};
    CRecordNode *record = pairs.size() == 1 ? pairs.first()->current : nullptr;
    if (!record) {
        UtMessageBox(this, QStringLiteral("Select a record of the current file to go to."));
        return false;
    }
    if (goTo)
        goTo(record);
    return true;
}

bool CMrgDialog::OnMerge()
{
    CMergeOptions options;
    if (m_session.IsRecordMode()) {
        if (UtMessageBox(this, QStringLiteral("This command will merge the matched records.  Click OK if you are "
                                              "ready to proceed."),
                         QString(), kMbOkCancel | kMbIconWarning) != kIdOk)
            return false;
    } else {
        QString lines;
        for (int k = 0; k < kCount; ++k) {
            if (k == kHeader)
                continue;
            if (const int n = m_session.CountUnchecked(k))
                lines += QStringLiteral("Unchecked %1 records: %2\n").arg(SingularName(k)).arg(n);
        }
        if (!lines.isEmpty()
            && UtMessageBox(this,
                            QStringLiteral("Not all records have been flagged as 'checked'.\n\n") + lines
                                + QStringLiteral("\nProceed anyway?"),
                            QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return false;
        CMergeOpts2Dlg opts(m_projectOpen, this);
        if (AppExecDialog(&opts) != QDialog::Accepted)
            return false;
        options.createSource = opts.CreateSource();
        options.copyMedia = opts.CopyMedia();
        options.projectFolder = m_projectFolder;
        if (options.createSource) {
            CMrgDialogOpts source(m_session.IncomingPath(), this);
            if (AppExecDialog(&source) != QDialog::Accepted)
                return false;
            source.Store(options);
        }
    }
    QString error;
    {
        CAppWaitCursor wait;
        CMediaProgress media(this);
        if (!m_session.Execute(options, &m_counts, &error, &media)) {
            UtMessageBox(this,
                         m_session.IsRecordMode()
                             ? QStringLiteral("An error has occurred during the merge.")
                             : QStringLiteral("A problem occurred during the merge.  You are recommended to run "
                                              "the Validate command to check that neither file is corrupt."),
                         QString(), kMbIconError);
            return false;
        }
        CDataNode::BroadcastAndCommit();
    }
    m_merged = true;
    accept();
    return true;
}

CMergeReviewDriver::CMergeReviewDriver(Function function) : m_function(std::move(function))
{
    m_previous = g_driver;
    g_driver = this;
}

CMergeReviewDriver::~CMergeReviewDriver()
{
    g_driver = m_previous;
}

CMergeReviewDriver *CMergeReviewDriver::Active()
{
    return g_driver;
}

bool RunMergeReview(CMrgDialog &dialog)
{
    int result = 0;
    if (CMergeReviewDriver *driver = CMergeReviewDriver::Active())
        result = driver->Run(dialog);
    else
        result = AppExecDialog(&dialog);
    if (result == QDialog::Accepted && !dialog.Merged())
        dialog.OnMerge();
    return dialog.Merged();
}
