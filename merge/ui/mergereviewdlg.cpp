#include "merge/ui/mergereviewdlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "merge/ui/mergedialogs.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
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

CMergeReviewDlg::CMergeReviewDlg(CMergeSession &session, const QString &projectFolder, QWidget *parent)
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
    add(QStringLiteral("Merge..."), QStringLiteral("Merge as reviewed"), [this] { OnMerge(); });
    add(QStringLiteral("Cancel"), QStringLiteral("Close without changing the current file"), [this] { reject(); });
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
        const QList<int> widths = m_layout->GetColumnWidths(0);
        m_applyingWidths = true;
        for (QTreeWidget *tree : m_trees)
            for (int c = 0; tree && c < widths.size() && c < tree->columnCount() - 1; ++c)
                tree->header()->resizeSection(c, qBound(20, widths[c], 2000));
        m_applyingWidths = false;
    }
    m_initialising = false;
}

void CMergeReviewDlg::StoreLayout()
{
    if (m_initialising || !m_layout || isMaximized() || !isVisible())
        return;
    m_layout->rect = Rect::FromQRect(geometry());
}

void CMergeReviewDlg::StoreColumnWidths(const QTreeWidget *from)
{
    if (m_initialising || m_applyingWidths || !from)
        return;
    QList<int> widths;
    for (int c = 0; c < from->columnCount() - 1; ++c)
        widths << from->header()->sectionSize(c);
    if (m_layout)
        m_layout->SetColumnWidths(widths, 0);
    m_applyingWidths = true;
    for (QTreeWidget *tree : m_trees)
        if (tree && tree != from)
            for (int c = 0; c < widths.size(); ++c)
                tree->header()->resizeSection(c, widths[c]);
    m_applyingWidths = false;
}

void CMergeReviewDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    StoreLayout();
}

void CMergeReviewDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    StoreLayout();
}

void CMergeReviewDlg::SortPairs(int kind, int column)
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
        return [&, left](const CMergePair *a, const CMergePair *b) {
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
        m_session.SortPairs(kind, [&session](const CMergePair *a, const CMergePair *b) {
            return ActionText(session, a) < ActionText(session, b);
        });
        break;
    case kMatchColumn:
        m_session.SortPairs(kind, [](const CMergePair *a, const CMergePair *b) {
            if (a->IsMatched() != b->IsMatched())
                return a->IsMatched();
            return a->score > b->score;
        });
        break;
    case kCheckedColumn:
        m_session.SortPairs(kind, [](const CMergePair *a, const CMergePair *b) { return a->checked && !b->checked; });
        break;
    default: return;
    }
    FillTree(kind);
    tree->scrollToTop();
}

QPushButton *CMergeReviewDlg::Button(const QString &text) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == text)
            return b;
    return nullptr;
}

void CMergeReviewDlg::BuildTabs()
{
    for (int kind : kTabOrder) {
        if (m_session.Pairs(kind).isEmpty())
            continue;
        auto *tree = new QTreeWidget(m_tabs);
        tree->setObjectName(QStringLiteral("merge-") + PluralName(kind));
        tree->setColumnCount(5);
        tree->setHeaderLabels({m_session.IsRecordMode() ? QStringLiteral("Record kept") : QStringLiteral("Current file"),
                               m_session.IsRecordMode() ? QStringLiteral("Record merged into it")
                                                        : QStringLiteral("File being merged"),
                               QStringLiteral("Action"), QStringLiteral("Match"), QStringLiteral("Checked")});
        tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
        tree->setAlternatingRowColors(true);
        tree->header()->resizeSection(kCurrentColumn, 360);
        tree->header()->resizeSection(kIncomingColumn, 360);
        tree->header()->resizeSection(kActionColumn, 90);
        tree->header()->resizeSection(kMatchColumn, 110);
        // Both sides' fields come in on expanding, on the same lines.
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
            if (item->parent() || item->childCount() > 0)
                return;
            const CMergePair *pair = PointerOf<CMergePair>(item, kPairRole);
            if (pair)
                AddFieldRows(item, pair->current, pair->incoming);
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { OnGoTo(); });
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
        tree->header()->setSectionsClickable(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this,
                [this, kind](int column) { SortPairs(kind, column); });
        connect(tree->header(), &QHeaderView::sectionResized, this, [this, tree] { StoreColumnWidths(tree); });
        m_trees[kind] = tree;
        m_tabs->addTab(tree, PluralName(kind));
        FillTree(kind);
    }
}

QTreeWidget *CMergeReviewDlg::Tree(int kind) const
{
    return kind >= 0 && kind < kCount ? m_trees[kind] : nullptr;
}

int CMergeReviewDlg::CurrentKind() const
{
    for (int k = 0; k < kCount; ++k)
        if (m_trees[k] && m_trees[k] == m_tabs->currentWidget())
            return k;
    return -1;
}

void CMergeReviewDlg::FillTree(int kind)
{
    QTreeWidget *tree = m_trees[kind];
    tree->clear();
    QList<QTreeWidgetItem *> items;
    for (CMergePair *pair : m_session.Pairs(kind)) {
        auto *item = new QTreeWidgetItem;
        item->setData(0, kPairRole, QVariant::fromValue(quintptr(pair)));
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        FillPairRow(item, pair);
        items << item;
    }
    tree->addTopLevelItems(items);
}

QString CMergeReviewDlg::ActionText(const CMergeSession &session, const CMergePair *pair)
{
    if (pair->IsMatched())
        return QStringLiteral("Merge");
    if (pair->current)
        return session.IsDiscarded(pair->current) ? QStringLiteral("Delete") : QStringLiteral("Keep");
    return session.IsDiscarded(pair->incoming) ? QStringLiteral("Discard") : QStringLiteral("Add");
}

QString CMergeReviewDlg::MatchText(const CMergePair *pair)
{
    if (!pair->IsMatched())
        return QString();
    if (pair->step > 0)
        return QStringLiteral("Manual (%1)").arg(pair->score);
    return QString::number(pair->score);
}

QString CMergeReviewDlg::FieldActionText(CMergeSession::FieldState state, bool incoming)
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

void CMergeReviewDlg::FillPairRow(QTreeWidgetItem *item, const CMergePair *pair)
{
    item->setText(kCurrentColumn, RecordText(pair->current));
    item->setText(kIncomingColumn, RecordText(pair->incoming));
    item->setText(kActionColumn, ActionText(m_session, pair));
    item->setText(kMatchColumn, MatchText(pair));
    item->setText(kCheckedColumn, pair->checked ? QStringLiteral("Yes") : QString());
    Strike(item, kCurrentColumn, pair->current && m_session.IsDiscarded(pair->current));
    Strike(item, kIncomingColumn, pair->incoming && m_session.IsDiscarded(pair->incoming));
}

void CMergeReviewDlg::StyleFieldRow(QTreeWidgetItem *item, CDataNode *current, CDataNode *incoming)
{
    item->setText(kCurrentColumn, FieldText(m_session, current));
    item->setText(kIncomingColumn, FieldText(m_session, incoming));
    const CMergeSession::FieldState cs = current ? m_session.StateOf(current) : CMergeSession::Kept;
    const CMergeSession::FieldState is = incoming ? m_session.StateOf(incoming) : CMergeSession::Kept;
    item->setText(kActionColumn, incoming ? FieldActionText(is, true) : FieldActionText(cs, false));
    Strike(item, kCurrentColumn, current && cs == CMergeSession::Discarded);
    Strike(item, kIncomingColumn,
           incoming && (is == CMergeSession::Discarded || is == CMergeSession::NoRoom));
}

void CMergeReviewDlg::AddFieldRows(QTreeWidgetItem *parent, CDataNode *current, CDataNode *incoming)
{
    auto addRow = [&](CDataNode *c, CDataNode *n) {
        auto *item = new QTreeWidgetItem(parent);
        item->setData(0, kCurrentRole, QVariant::fromValue(quintptr(c)));
        item->setData(0, kIncomingRole, QVariant::fromValue(quintptr(n)));
        StyleFieldRow(item, c, n);
        AddFieldRows(item, c, n);
    };
    if (current) {
        for (CDataNode *c = current->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (IsChangeStamp(c))
                continue;
            CDataNode *partner = incoming ? m_session.PartnerOf(c) : nullptr;
            addRow(c, partner && partner->GetParent() == incoming ? partner : nullptr);
        }
    }
    if (incoming) {
        for (CDataNode *n = incoming->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (IsChangeStamp(n))
                continue;
            CDataNode *partner = current ? m_session.PartnerOf(n) : nullptr;
            if (partner && partner->GetParent() == current)
                continue;
            addRow(nullptr, n);
        }
    }
}

void CMergeReviewDlg::RefreshKind(int kind)
{
    QTreeWidget *tree = Tree(kind);
    if (!tree)
        return;
    // Keep the selected records and the open rows.
    QList<const CMergePair *> selected, expanded;
    for (QTreeWidgetItem *item : tree->selectedItems()) {
        QTreeWidgetItem *top = item;
        while (top->parent())
            top = top->parent();
        selected << PointerOf<CMergePair>(top, kPairRole);
    }
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isExpanded())
            expanded << PointerOf<CMergePair>(tree->topLevelItem(i), kPairRole);
    FillTree(kind);
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        const CMergePair *pair = PointerOf<CMergePair>(item, kPairRole);
        if (expanded.contains(pair))
            item->setExpanded(true);
        if (selected.contains(pair)) {
            item->setSelected(true);
            tree->setCurrentItem(item, 0, QItemSelectionModel::Select);
        }
    }
    UpdateStatus();
}

void CMergeReviewDlg::UpdateButtons()
{
    const int kind = CurrentKind();
    const QTreeWidget *tree = Tree(kind);
    const QList<QTreeWidgetItem *> items = tree ? tree->selectedItems() : QList<QTreeWidgetItem *>();
    bool match = false, unmatch = false, discard = false, retain = false, check = false, uncheck = false,
         goTo = false;
    if (!items.isEmpty() && kind != kHeader) {
        const bool single = items.size() == 1;
        for (QTreeWidgetItem *item : items) {
            if (!item->parent()) {
                const CMergePair *pair = PointerOf<CMergePair>(item, kPairRole);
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

void CMergeReviewDlg::UpdateStatus()
{
    UpdateButtons();
    int matched = 0, added = 0, unchecked = 0;
    for (int k = 0; k < kCount; ++k) {
        if (k == kHeader)
            continue;
        for (const CMergePair *p : m_session.Pairs(k)) {
            matched += p->IsMatched() ? 1 : 0;
            added += (!p->current && p->incoming && !m_session.IsDiscarded(p->incoming)) ? 1 : 0;
        }
        unchecked += m_session.CountUnchecked(k);
    }
    m_status->setText(QStringLiteral("%1 matched, %2 to add, %3 not checked").arg(matched).arg(added).arg(unchecked));
}

QList<CMergePair *> CMergeReviewDlg::SelectedPairs() const
{
    QList<CMergePair *> out;
    const QTreeWidget *tree = Tree(CurrentKind());
    if (!tree)
        return out;
    for (QTreeWidgetItem *item : tree->selectedItems())
        if (!item->parent())
            out << PointerOf<CMergePair>(item, kPairRole);
    return out;
}

QTreeWidgetItem *CMergeReviewDlg::SelectedItem() const
{
    const QTreeWidget *tree = Tree(CurrentKind());
    if (!tree)
        return nullptr;
    const QList<QTreeWidgetItem *> items = tree->selectedItems();
    return items.size() == 1 ? items.first() : nullptr;
}

QTreeWidgetItem *CMergeReviewDlg::RowOf(const CRecordNode *record) const
{
    CMergePair *pair = m_session.PairOf(record);
    for (QTreeWidget *tree : m_trees) {
        if (!tree)
            continue;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (PointerOf<CMergePair>(tree->topLevelItem(i), kPairRole) == pair)
                return tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem *CMergeReviewDlg::FieldRowOf(const CDataNode *node) const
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

bool CMergeReviewDlg::SelectRecord(const CRecordNode *record, bool expand)
{
    QTreeWidgetItem *item = RowOf(record);
    if (!item)
        return false;
    QTreeWidget *tree = item->treeWidget();
    m_tabs->setCurrentWidget(tree);
    tree->clearSelection();
    tree->setCurrentItem(item);
    item->setSelected(true);
    if (expand)
        item->setExpanded(true);
    return true;
}

bool CMergeReviewDlg::AddToSelection(const CRecordNode *record)
{
    QTreeWidgetItem *item = RowOf(record);
    if (!item || item->treeWidget() != m_tabs->currentWidget())
        return false;
    item->setSelected(true);
    return true;
}

bool CMergeReviewDlg::SelectField(const CDataNode *node)
{
    QTreeWidgetItem *item = FieldRowOf(node);
    if (!item)
        return false;
    item->treeWidget()->clearSelection();
    item->treeWidget()->setCurrentItem(item);
    item->setSelected(true);
    return true;
}

bool CMergeReviewDlg::OnMatch()
{
    if (m_session.IsRecordMode()) {
        UtMessageBox(this, QStringLiteral("Match not allowed."));
        return false;
    }
    const QList<CMergePair *> pairs = SelectedPairs();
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
    CMergePair *joined = m_session.MatchByHand(pairs[0], pairs[1]);
    RefreshKind(kind);
    if (kind == kIndividual)
        RefreshKind(kFamily);
    if (joined)
        SelectRecord(joined->current, true);
    return joined != nullptr;
}

bool CMergeReviewDlg::OnUnmatch()
{
    const QList<CMergePair *> pairs = SelectedPairs();
    if (pairs.size() != 1 || !pairs.first()->IsMatched()) {
        UtMessageBox(this, QStringLiteral("Select a matched pair of records to unmatch."));
        return false;
    }
    if (m_session.IsRecordMode()) {
        // The pairs of a record merge were made together (the records, then
        // their partners): unmatching any of them would unmatch them all.
        int matched = 0;
        for (int k = 0; k < kCount; ++k)
            for (const CMergePair *p : m_session.Pairs(k))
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

bool CMergeReviewDlg::OnDiscard()
{
    QTreeWidgetItem *item = SelectedItem();
    if (!item) {
        UtMessageBox(this, QStringLiteral("Select one record or field to discard."));
        return false;
    }
    CDataNode *node = nullptr;
    if (!item->parent()) {
        const CMergePair *pair = PointerOf<CMergePair>(item, kPairRole);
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
    const CMergePair *pair = PointerOf<CMergePair>(top, kPairRole);
    RefreshKind(CurrentKind());
    if (pair)
        SelectRecord(pair->current ? pair->current : pair->incoming, item->parent() != nullptr);
    if (item->parent())
        SelectField(node);
    return true;
}

bool CMergeReviewDlg::OnRetain()
{
    QTreeWidgetItem *item = SelectedItem();
    if (!item) {
        UtMessageBox(this, QStringLiteral("Select one discarded record or field to retain."));
        return false;
    }
    CDataNode *node = nullptr;
    if (!item->parent()) {
        const CMergePair *pair = PointerOf<CMergePair>(item, kPairRole);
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
    const CMergePair *pair = PointerOf<CMergePair>(top, kPairRole);
    const bool field = item->parent() != nullptr;
    RefreshKind(CurrentKind());
    if (pair)
        SelectRecord(pair->current ? pair->current : pair->incoming, field);
    if (field)
        SelectField(node);
    return true;
}

bool CMergeReviewDlg::OnCheck(bool checked)
{
    const QList<CMergePair *> pairs = SelectedPairs();
    if (pairs.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Select the records to flag."));
        return false;
    }
    for (CMergePair *p : pairs)
        p->checked = checked;
    QTreeWidget *tree = Tree(CurrentKind());
    for (QTreeWidgetItem *item : tree->selectedItems())
        if (!item->parent())
            FillPairRow(item, PointerOf<CMergePair>(item, kPairRole));
    UpdateStatus();
    return true;
}

bool CMergeReviewDlg::OnGoTo()
{
    const QList<CMergePair *> pairs = SelectedPairs();
    CRecordNode *record = pairs.size() == 1 ? pairs.first()->current : nullptr;
    if (!record) {
        UtMessageBox(this, QStringLiteral("Select a record of the current file to go to."));
        return false;
    }
    if (goTo)
        goTo(record);
    return true;
}

bool CMergeReviewDlg::OnMerge()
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
        CMergeOptionsDlg opts(m_projectOpen, this);
        if (AppExecDialog(&opts) != QDialog::Accepted)
            return false;
        options.createSource = opts.CreateSource();
        options.copyMedia = opts.CopyMedia();
        options.projectFolder = m_projectFolder;
        if (options.createSource) {
            CMergeSourceDlg source(m_session.IncomingPath(), this);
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

bool RunMergeReview(CMergeReviewDlg &dialog)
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
