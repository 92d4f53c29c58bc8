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
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace MergeKinds;

namespace {

CMergeReviewDriver *g_driver = nullptr;

constexpr int kPairRole = Qt::UserRole;          // top-level rows: the pair
constexpr int kCurrentRole = Qt::UserRole + 1;   // field rows: the current node
constexpr int kIncomingRole = Qt::UserRole + 2;  // field rows: the incoming node
// Field rows that show a linked record's fields inside an expanded link: how
// many links deep (0 for a record's own fields).
constexpr int kLinkDepthRole = Qt::UserRole + 3;
// A link row whose linked records' fields come in when it is first expanded.
constexpr int kLinkPendingRole = Qt::UserRole + 4;
// Links open inside links up to this depth (the keys of the rows that are
// kept over a refresh carry the depth in a pointer's low bits).
constexpr int kMaxLinkDepth = 7;
// The window layout's groups of widths: the list's columns (0), the left
// grid's (1), the right grid's (2) and the three panes of the splitter (3).
constexpr int kSplitterGroup = 3;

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
    // A fact without a value of its own (an event) is told by its date and
    // place, so that each line says which fact it is: the one kept, or the one
    // whose date and place go.
    if (value.isEmpty()) {
        QStringList parts;
        for (const int type : {int(TypeId::DATE), int(TypeId::PLAC)})
            if (const CDataNode *child = node->FindChild(type)) {
                QString text;
                child->GetDisplayText(text, 0);
                if (!(text = text.simplified()).isEmpty())
                    parts << text;
            }
        value = parts.join(QStringLiteral(", "));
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

// What a node brings to the merge, walked the way the merge will see it:
// a matched node is walked into, a discarded one (or an incoming field its
// type has no room for) has discards, any other is unmatched (new). Change
// stamps are not compared. Stops as soon as both are known.
struct CMergeDiff
{
    bool unmatched = false;
    bool discards = false;
};

void DiffOf(const CMergeSession &session, const CDataNode *node, CMergeDiff *diff)
{
    if (!node || IsChangeStamp(node) || (diff->unmatched && diff->discards))
        return;
    switch (session.StateOf(node)) {
    case CMergeSession::Discarded:
    case CMergeSession::NoRoom: diff->discards = true; return;
    case CMergeSession::Kept:
    case CMergeSession::Added: diff->unmatched = true; return;
    case CMergeSession::Matched: break;
    }
    for (const CDataNode *c = node->GetFirstChild(); c && !(diff->unmatched && diff->discards); c = c->GetNextSibling())
        DiffOf(session, c, diff);
}

// The list's texts for a line: a pair's two records, or the two fields of a
// line under them (field: the texts begin with ">> ").
struct CLineTexts
{
    QString action;
    QString match;
    bool leftNew = false, leftDiscards = false, rightNew = false, rightDiscards = false;
};

CLineTexts LineTexts(const CMergeSession &session, const CDataNode *current, const CDataNode *incoming, bool field)
{
    CLineTexts out;
    // A matched item alone on its line compares with its partner.
    if (current && !incoming)
        incoming = session.PartnerOf(current);
    else if (incoming && !current)
        current = session.PartnerOf(incoming);
    CMergeDiff left, right;
    if (current == incoming && current) {
        // The same record on both sides: nothing to compare.
        out.action = QStringLiteral("Null Merge");
        out.match = QStringLiteral("(same rec)");
    } else if (current && incoming) {
        DiffOf(session, current, &left);
        DiffOf(session, incoming, &right);
        out.action = left.discards || right.unmatched ? QStringLiteral("* Merge *") : QStringLiteral("Null Merge");
        if (left.discards || right.discards)
            out.match = QStringLiteral("Discards");
        else if (right.unmatched)
            out.match = QStringLiteral("Compatible");
        else if (left.unmatched)
            out.match = QStringLiteral("Subset");
        else
            out.match = QStringLiteral("All");
    } else if (current) {
        DiffOf(session, current, &left);
        out.action = session.IsDiscarded(current) ? QStringLiteral("* Delete *") : QStringLiteral("Keep");
    } else if (incoming) {
        DiffOf(session, incoming, &right);
        const CMergeSession::FieldState state = session.StateOf(incoming);
        out.action = state == CMergeSession::Discarded || state == CMergeSession::NoRoom ? QStringLiteral("Discard")
                                                                                          : QStringLiteral("* Add *");
    }
    if (field && !out.action.isEmpty())
        out.action.prepend(QStringLiteral(">> "));
    out.leftNew = left.unmatched;
    out.leftDiscards = left.discards;
    out.rightNew = right.unmatched;
    out.rightDiscards = right.discards;
    return out;
}

void SetActionText(QTreeWidgetItem *item, int column, const QString &text)
{
    item->setText(column, text);
    // What the merge changes stands out.
    QFont font = item->font(column);
    font.setBold(text.startsWith(u'*') || text.startsWith(QLatin1String(">> *")));
    item->setFont(column, font);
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

// The list pane as wide as its first four columns.
int ListPaneWidth(CMrgTwinListWnd *twin)
{
    const QHeaderView *header = twin->List()->header();
    return header->sectionSize(CMrgDialog::kActionColumn) + header->sectionSize(CMrgDialog::kMatchColumn)
           + header->sectionSize(CMrgDialog::kScoreColumn) + header->sectionSize(CMrgDialog::kCheckedColumn) + 4;
}

} // namespace

CMrgDialog::CMrgDialog(CMergeSession &session, const QString &projectFolder, QWidget *parent)
    : QDialog(parent), m_session(session), m_projectOpen(!projectFolder.isEmpty()), m_projectFolder(projectFolder)
{
    setObjectName(QStringLiteral("197"));
    setWindowTitle(session.IsRecordMode() ? QStringLiteral("Merge Records") : QStringLiteral("Merge File"));
    // 1100 x 700, or 90% of a smaller screen (a 150% scale leaves about
    // 1070 x 670 of a 1600 x 1000 one): the buttons stay on the screen.
    QSize size(1100, 700);
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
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
    // Made small, the review still shows a dozen rows of each list.
    m_tabs->setMinimumHeight(fontMetrics().height() * 16);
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
    add(QStringLiteral("Go To"),
        QStringLiteral("Go to the row of the record that the selected link leads to (select the link's "
                       "record id)"),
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
    // Wider than the first size where the grids' texts want it and the screen
    // has room (90% of it); short of room (a small screen, a large scale) the
    // names keep their width and the grids scroll sideways to the record ids
    // and update times.
    {
        int list = 0;
        int grids = 0;
        for (int kind = 0; kind < kCount; ++kind) {
            CMrgTwinListWnd *twin = m_twins[kind];
            if (!twin)
                continue;
            list = std::max(list, ListPaneWidth(twin));
            for (bool left : {true, false}) {
                QTreeView *grid = twin->Grid(left);
                QHeaderView *header = grid->header();
                header->resizeSection(left ? kCurrentColumn : kIncomingColumn, m_namesWidths[kind]);
                header->resizeSection(left ? kCurrentUpdatedColumn : kIncomingUpdatedColumn, m_updatedWidth);
                grids = std::max(grids, 2 * (m_namesWidths[kind]
                                             + header->sectionSize(left ? kCurrentIdColumn : kIncomingIdColumn)
                                             + m_updatedWidth + grid->verticalScrollBar()->sizeHint().width()
                                             + 2 * grid->frameWidth()));
            }
        }
        int wanted = list + grids + 60;
        if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
            wanted = std::min(wanted, int(screen->availableGeometry().width() * 0.9));
        if (wanted > width())
            resize(wanted, height());
        for (CMrgTwinListWnd *twin : m_twins)
            if (twin)
                SharePanes(twin);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        ApplySplitterSizes();
        UpdateButtons();
    });
    UpdateStatus();
    m_layout = CPrefs::GetWndLayout(3, 0);
    if (m_layout) {
        if (!m_layout->rect.IsEmpty())
            m_layout->ApplyTo(this);
        // The list's widths, the left grid's and the right grid's.
        m_applyingWidths = true;
        for (int pane = 0; pane < 3; ++pane) {
            const QList<int> widths = m_layout->GetColumnWidths(pane);
            const int namesColumn = pane == 1 ? kCurrentColumn : pane == 2 ? kIncomingColumn : -1;
            if (namesColumn >= 0 && widths.value(namesColumn) > 0)
                m_namesChosen = true;
            for (CMrgTwinListWnd *twin : m_twins) {
                QTreeView *view = twin ? twin->View(CMrgTwinListWnd::Pane(pane)) : nullptr;
                for (int c = 0; view && c < widths.size() && c < kColumnCount; ++c)
                    if (widths[c] > 0 && !view->isColumnHidden(c))
                        view->header()->resizeSection(c, qBound(20, widths[c], 2000));
            }
        }
        const QList<int> sizes = m_layout->GetColumnWidths(kSplitterGroup);
        if (sizes.size() == 3 && std::all_of(sizes.begin(), sizes.end(), [](int w) { return w > 0 && w < 20000; }))
            m_paneSizes = sizes;
        m_applyingWidths = false;
    }
    m_initialising = false;
}

void CMrgDialog::SharePanes(CMrgTwinListWnd *twin)
{
    // The list as wide as its first four columns; short of room for the
    // names it gives way down to its Action and Match columns (scrolling
    // sideways to the others).
    int names = 0;
    for (int kind = 0; kind < kCount; ++kind)
        if (m_twins[kind] == twin)
            names = m_namesWidths[kind];
    const QTreeView *grid = twin->Grid(false);
    const int gridNeed = names + grid->verticalScrollBar()->sizeHint().width() + 2 * grid->frameWidth();
    const QHeaderView *header = twin->List()->header();
    const int least = header->sectionSize(kActionColumn) + header->sectionSize(kMatchColumn) + 4;
    const int total = std::max(400 + least, width() - 40);
    const int listWidth = std::clamp(total - 2 * gridNeed, least, std::max(least, ListPaneWidth(twin)));
    const int rest = total - listWidth;
    twin->Splitter()->setSizes({listWidth, rest / 2, rest / 2});
}

int CMrgDialog::NamesWidth(CMrgTwinListWnd *twin) const
{
    int width = 0;
    for (bool left : {true, false}) {
        const QTreeView *grid = twin->Grid(left);
        const int column = left ? kCurrentColumn : kIncomingColumn;
        const QAbstractItemModel *model = grid->model();
        int longest = 0;
        for (int row = 0, rows = std::min(model->rowCount(), 2000); row < rows; ++row) {
            const QModelIndex index = model->index(row, column);
            QFont font = grid->font();
            if (const QVariant own = index.data(Qt::FontRole); own.isValid())
                font = own.value<QFont>();
            longest = std::max(longest, QFontMetrics(font).horizontalAdvance(index.data().toString()));
        }
        const QFontMetrics metrics(grid->font());
        // The branch mark's room, the cell's margins and a little air.
        const int chrome = grid->indentation() + 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid)
                           + metrics.horizontalAdvance(QStringLiteral("xx"));
        width = std::max({width, longest + chrome, grid->header()->sectionSizeHint(column)});
        width = std::min(width, metrics.averageCharWidth() * 60 + chrome);
    }
    return std::max(width, 120);
}

void CMrgDialog::ApplySplitterSizes()
{
    // The three panes' widths as the splitter last left them, on the tab
    // shown (a hidden tab has no width of its own: it takes them when shown).
    CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (m_paneSizes.size() != 3 || !twin || !twin->isVisible())
        return;
    if (QWidget *page = twin->parentWidget())
        twin->setGeometry(page->rect());
    if (QLayout *own = twin->layout())
        own->activate();
    const bool applying = m_applyingWidths;
    m_applyingWidths = true;
    twin->Splitter()->setSizes(m_paneSizes);
    m_applyingWidths = applying;
}

void CMrgDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QLayout *own = layout())
        own->activate();
    ApplySplitterSizes();
}

void CMrgDialog::StoreLayout()
{
    if (m_initialising || !m_layout || isMaximized() || !isVisible())
        return;
    m_layout->rect = Rect::FromQRect(geometry());
}

void CMrgDialog::StoreColumnWidths(const QTreeView *from, int pane, int section)
{
    if (m_initialising || m_applyingWidths || !from)
        return;
    // The record columns' widths follow each tab's own names until the user
    // sizes one (the stretch of a grid's last column is no choice of theirs).
    const int namesColumn = pane == 1 ? kCurrentColumn : pane == 2 ? kIncomingColumn : -1;
    if (section >= 0 && section == namesColumn)
        m_namesChosen = true;
    QList<int> widths;
    for (int c = 0; c < kColumnCount; ++c)
        widths << (from->isColumnHidden(c) || (c == namesColumn && !m_namesChosen) ? 0 : from->header()->sectionSize(c));
    if (m_layout)
        m_layout->SetColumnWidths(widths, pane);
    // The column sized goes to every tab.
    if (section < 0 || section >= kColumnCount || from->isColumnHidden(section))
        return;
    m_applyingWidths = true;
    for (CMrgTwinListWnd *twin : m_twins) {
        QTreeView *view = twin ? twin->View(CMrgTwinListWnd::Pane(pane)) : nullptr;
        if (view && view != from)
            view->header()->resizeSection(section, from->header()->sectionSize(section));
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
    case kMatchColumn: {
        // By the text; Match with the two-sided rows first.
        QHash<const CMrgPair *, QString> texts;
        for (const CMrgPair *p : m_session.Pairs(kind))
            texts.insert(p, column == kActionColumn ? ActionText(session, p) : MatchText(session, p));
        const bool matchedFirst = column == kMatchColumn;
        m_session.SortPairs(kind, [&texts, matchedFirst](const CMrgPair *a, const CMrgPair *b) {
            if (matchedFirst && a->IsMatched() != b->IsMatched())
                return a->IsMatched();
            return texts[a] < texts[b];
        });
        break;
    }
    case kScoreColumn:
        // Best first, the one-sided rows last.
        m_session.SortPairs(kind, [](const CMrgPair *a, const CMrgPair *b) {
            if (a->IsMatched() != b->IsMatched())
                return a->IsMatched();
            return a->IsMatched() && a->score > b->score;
        });
        break;
    case kCheckedColumn:
        m_session.SortPairs(kind, [](const CMrgPair *a, const CMrgPair *b) { return a->checked && !b->checked; });
        break;
    case kLeftNewColumn:
    case kLeftDiscardsColumn:
    case kRightNewColumn:
    case kRightDiscardsColumn: {
        // The rows with "Y" first.
        QHash<const CMrgPair *, bool> yes;
        for (const CMrgPair *p : m_session.Pairs(kind)) {
            const CLineTexts t = LineTexts(session, p->current, p->incoming, false);
            yes.insert(p, column == kLeftNewColumn        ? t.leftNew
                          : column == kLeftDiscardsColumn ? t.leftDiscards
                          : column == kRightNewColumn     ? t.rightNew
                                                          : t.rightDiscards);
        }
        m_session.SortPairs(kind, [&yes](const CMrgPair *a, const CMrgPair *b) { return yes[a] && !yes[b]; });
        break;
    }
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
    // Called again after a branch merge's pairs came or went: a kind gains
    // its tab in its place, or loses it when its list is empty.
    int at = 0;
    for (int kind : kTabOrder) {
        if (m_twins[kind]) {
            if (m_session.Pairs(kind).isEmpty()) {
                m_tabs->removeTab(m_tabs->indexOf(m_twins[kind]));
                delete m_twins[kind];
                m_twins[kind] = nullptr;
                m_trees[kind] = nullptr;
            } else {
                ++at;
            }
            continue;
        }
        if (m_session.Pairs(kind).isEmpty())
            continue;
        auto *twin = new CMrgTwinListWnd(
            kColumnCount,
            {kActionColumn, kMatchColumn, kScoreColumn, kCheckedColumn, kLeftNewColumn, kLeftDiscardsColumn,
             kRightNewColumn, kRightDiscardsColumn},
            {kCurrentColumn, kCurrentIdColumn, kCurrentUpdatedColumn},
            {kIncomingColumn, kIncomingIdColumn, kIncomingUpdatedColumn}, m_tabs);
        twin->setObjectName(QString::number(700 + kind));
        twin->SetLinkTest([this](const QTreeWidgetItem *item, bool left) {
            return item->parent() && m_session.LinkedRecordOf(NodeOf(item, left)) != nullptr;
        });
        CMrgPairList *tree = twin->List();
        tree->setObjectName(QStringLiteral("merge-") + PluralName(kind));
        tree->setHeaderLabels(labels);
        const QFontMetrics metrics(tree->font());
        const int narrow = metrics.horizontalAdvance(QStringLiteral("XXX")) + 8;
        // Wide enough for the field lines' texts too (">> Null Merge",
        // "(matched rec)"), which the bare record texts would cut.
        auto fit = [&metrics](const char *a, const char *b) {
            return std::max(metrics.horizontalAdvance(QLatin1String(a)), metrics.horizontalAdvance(QLatin1String(b)))
                   + 8;
        };
        tree->header()->resizeSection(kActionColumn, fit("* Merge *aa", ">> Null Merge "));
        tree->header()->resizeSection(kMatchColumn, fit("Compatible ", "(matched rec) "));
        tree->header()->resizeSection(kScoreColumn, metrics.horizontalAdvance(QStringLiteral("9999 ")) + 8);
        for (int c : {kCheckedColumn, kLeftNewColumn, kLeftDiscardsColumn, kRightNewColumn, kRightDiscardsColumn})
            tree->header()->resizeSection(c, narrow);
        for (bool left : {true, false}) {
            QTreeView *grid = twin->Grid(left);
            grid->header()->resizeSection(left ? kCurrentColumn : kIncomingColumn, 300);
            // The id column holds its caption whole ("Original Record Id" on
            // the right).
            const int idColumn = left ? kCurrentIdColumn : kIncomingIdColumn;
            grid->header()->resizeSection(idColumn, std::max(metrics.horizontalAdvance(QStringLiteral("+Record Id+")),
                                                             grid->header()->sectionSizeHint(idColumn)));
            grid->header()->resizeSection(left ? kCurrentUpdatedColumn : kIncomingUpdatedColumn,
                                          metrics.horizontalAdvance(QStringLiteral("+31/12/88 12:24+")));
            grid->header()->setSectionsClickable(true);
            connect(grid->header(), &QHeaderView::sectionClicked, this,
                    [this, kind, left](int column) { SortBySide(kind, left, column); });
            connect(grid->header(), &QHeaderView::sectionResized, this,
                    [this, grid, left](int section) { StoreColumnWidths(grid, left ? 1 : 2, section); });
            // A double click on a link's record id goes to the linked
            // record's row; elsewhere it opens or closes the row.
            connect(grid, &QTreeView::doubleClicked, this, [this, twin, left](const QModelIndex &index) {
                const auto pane = left ? CMrgTwinListWnd::kLeftPane : CMrgTwinListWnd::kRightPane;
                if (twin->LinkPart(pane)) {
                    OnGoTo();
                    return;
                }
                if (QTreeWidgetItem *item = twin->ItemAt(index.siblingAtColumn(0)); item && item->childCount() > 0)
                    twin->SetExpanded(item, !item->isExpanded());
            });
        }
        // Both sides' fields come in on expanding, on the same lines.
        // An expanded link shows the fields of the records it leads to.
        connect(twin, &CMrgTwinListWnd::rowExpanded, this, [this](QTreeWidgetItem *item) {
            if (item->parent()) {
                AddLinkedRows(item);
                return;
            }
            if (item->childCount() > 0)
                return;
            const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
            if (pair)
                AddFieldRows(item, pair->current, pair->incoming);
        });
        connect(twin, &CMrgTwinListWnd::selectionChanged, this, [this] { UpdateButtons(); });
        tree->header()->setSectionsClickable(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this,
                [this, kind](int column) { SortPairs(kind, column); });
        connect(tree->header(), &QHeaderView::sectionResized, this,
                [this, tree](int section) { StoreColumnWidths(tree, 0, section); });
        m_trees[kind] = tree;
        m_twins[kind] = twin;
        m_tabs->insertTab(at++, twin, PluralName(kind));
        FillTree(kind);
        m_namesWidths[kind] = NamesWidth(twin);
        {
            const int updatedColumn = kCurrentUpdatedColumn;
            const int gap = metrics.horizontalAdvance(QStringLiteral("xx"));
            int updated = metrics.horizontalAdvance(QStringLiteral("31/12/88 12:24"));
            const QAbstractItemModel *model = tree->model();
            for (int row = 0, rows = std::min(model->rowCount(), 500); row < rows; ++row)
                for (int column : {kCurrentUpdatedColumn, kIncomingUpdatedColumn})
                    updated = std::max(updated, metrics.horizontalAdvance(model->index(row, column).data().toString()));
            m_updatedWidth = std::max({m_updatedWidth, updated + gap,
                                       twin->Grid(true)->header()->sectionSizeHint(updatedColumn)});
        }
        SharePanes(twin);
        // A tab added during the review takes the others' widths.
        for (CMrgTwinListWnd *other : m_twins) {
            if (!other || other == twin || m_initialising)
                continue;
            const bool applying = m_applyingWidths;
            m_applyingWidths = true;
            twin->Splitter()->setSizes(other->Splitter()->sizes());
            for (auto pane : {CMrgTwinListWnd::kListPane, CMrgTwinListWnd::kLeftPane, CMrgTwinListWnd::kRightPane})
                for (int c = 0; c < kColumnCount; ++c) {
                    // Its names keep their own width unless the user chose one.
                    if (other->View(pane)->isColumnHidden(c)
                        || (!m_namesChosen && (c == kCurrentColumn || c == kIncomingColumn)))
                        continue;
                    twin->View(pane)->header()->resizeSection(c, other->View(pane)->header()->sectionSize(c));
                }
            m_applyingWidths = applying;
            break;
        }
        // A splitter moved on one tab moves on all, and is remembered for
        // the next review.
        connect(twin->Splitter(), &QSplitter::splitterMoved, this, [this, twin] {
            if (m_initialising || m_applyingWidths)
                return;
            m_paneSizes = twin->Splitter()->sizes();
            if (m_layout)
                m_layout->SetColumnWidths(m_paneSizes, kSplitterGroup);
            // The other tabs take them when they are shown.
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
    return LineTexts(session, pair->current, pair->incoming, false).action;
}

QString CMrgDialog::MatchText(const CMergeSession &session, const CMrgPair *pair)
{
    return LineTexts(session, pair->current, pair->incoming, false).match;
}

QString CMrgDialog::FieldActionText(const CMergeSession &session, const CDataNode *current,
                                    const CDataNode *incoming)
{
    return LineTexts(session, current, incoming, true).action;
}

void CMrgDialog::FillPairRow(QTreeWidgetItem *item, const CMrgPair *pair)
{
    item->setText(kCurrentColumn, RecordText(pair->current));
    item->setText(kIncomingColumn, RecordText(pair->incoming));
    const CLineTexts texts = LineTexts(m_session, pair->current, pair->incoming, false);
    SetActionText(item, kActionColumn, texts.action);
    item->setText(kMatchColumn, texts.match);
    item->setText(kCheckedColumn, pair->checked ? QStringLiteral("Y") : QString());
    item->setText(kScoreColumn, pair->IsMatched() ? QString::number(pair->score) : QString());
    const QString yes = QStringLiteral("Y");
    item->setText(kLeftNewColumn, texts.leftNew ? yes : QString());
    item->setText(kLeftDiscardsColumn, texts.leftDiscards ? yes : QString());
    item->setText(kRightNewColumn, texts.rightNew ? yes : QString());
    item->setText(kRightDiscardsColumn, texts.rightDiscards ? yes : QString());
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
    const CMergeSession::FieldState is = incoming ? m_session.StateOf(incoming) : CMergeSession::Kept;
    const int depth = item->data(0, kLinkDepthRole).toInt();
    if (depth > 0) {
        // A linked record's fields inside an expanded link: what the merge
        // does with them belongs to that record's own row.
        const CDataNode *l = current ? current->GetOwnerRecord() : nullptr;
        const CDataNode *r = incoming ? incoming->GetOwnerRecord() : nullptr;
        SetActionText(item, kActionColumn, QStringLiteral(">>>>"));
        QString match;
        if (l && l == r)
            match = QStringLiteral("(same rec)");
        else if ((l && m_session.PartnerOf(l)) || (r && m_session.PartnerOf(r)))
            match = QStringLiteral("(matched rec)");
        item->setText(kMatchColumn, match);
        for (int c = 0; c < kColumnCount; ++c)
            item->setBackground(c, QColor(0xEE, 0xF2, 0xF8));
    } else {
        const CLineTexts texts = LineTexts(m_session, current, incoming, true);
        SetActionText(item, kActionColumn, texts.action);
        item->setText(kMatchColumn, current && incoming ? texts.match : QString());
    }
    Strike(item, kCurrentColumn, current && IsStruckOut(current));
    Strike(item, kIncomingColumn, incoming && (is == CMergeSession::NoRoom || IsStruckOut(incoming)));
    // A matched field keeps the current value: beside a field of the
    // current side the merged file's value is struck out, equal or not
    // (links, places and fields whose value is their sub-fields excepted;
    // in a record merge only inside the merged records). The label stays.
    item->setData(kIncomingColumn, CMrgTwinListWnd::kStrikeFromRole, QVariant());
    if (ValueGivesWay(current, incoming)) {
        const QString prefix = incoming->GetTypeLabel() + QStringLiteral(": ");
        const QString text = item->text(kIncomingColumn);
        if (text.startsWith(prefix) && text.size() > prefix.size())
            item->setData(kIncomingColumn, CMrgTwinListWnd::kStrikeFromRole, int(prefix.size()));
    }
    // A link row's record id column names the record it leads to (a click
    // there selects the link for Go To).
    const CRecordNode *currentTarget = current ? m_session.LinkedRecordOf(current) : nullptr;
    const CRecordNode *incomingTarget = incoming ? m_session.LinkedRecordOf(incoming) : nullptr;
    item->setText(kCurrentIdColumn, currentTarget ? QString::number(currentTarget->GetRecordId()) : QString());
    item->setText(kIncomingIdColumn, incomingTarget ? QString::number(incomingTarget->GetRecordId()) : QString());
    // A link that leads to a record opens on that record's fields.
    const bool link = currentTarget || incomingTarget;
    if (link && depth < kMaxLinkDepth && !item->data(0, kLinkPendingRole).isValid()) {
        item->setData(0, kLinkPendingRole, true);
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    }
}

bool CMrgDialog::ValueGivesWay(const CDataNode *current, const CDataNode *incoming) const
{
    if (!current || !incoming || current == incoming || incoming->IsRecord()
        || m_session.StateOf(incoming) != CMergeSession::Matched)
        return false;
    if (m_session.IsRecordMode() && !m_session.PartnerOf(incoming->GetOwnerRecord()))
        return false;
    const CTypeNode *type = incoming->GetFieldType();
    const int valueType = type ? type->ValueType() : kVtNone;
    if (valueType == kVtLink || valueType == kVtPlace || valueType == kVtComplex)
        return false;
    // An event's line tells its date and place, which are its sub-fields'
    // (each struck on its own line), not a value of its own.
    QString own;
    incoming->GetDisplayText(own, 0);
    return !own.simplified().isEmpty();
}

bool CMrgDialog::IsStruckOut(const CDataNode *node) const
{
    if (!m_session.IsRecordMode())
        return m_session.IsDiscarded(node);
    // A record merge: a discarded field of a merged record.
    const CDataNode *owner = node->GetOwnerRecord();
    const bool merged = owner && m_session.PartnerOf(owner);
    if (merged)
        return m_session.IsDiscarded(node);
    // A family link of a record outside the merge, to a merged record,
    // goes when its counterpart goes: the counterpart is discarded, or the
    // record it leads to is merged away and the counterpart matched (the
    // kept record has that link already).
    if (!CMergeSession::IsFamilyLink(node))
        return false;
    const CRecordNode *target = m_session.LinkedRecordOf(node);
    const CMrgPair *pair = target ? m_session.PairOf(target) : nullptr;
    const CDataNode *counterpart = pair ? m_session.CounterpartLink(node) : nullptr;
    if (!counterpart)
        return false;
    return m_session.IsDiscarded(counterpart)
           || (m_session.PairOfIncoming(target) && m_session.PartnerOf(counterpart) != nullptr);
}

QList<QPair<CDataNode *, CDataNode *>> CMrgDialog::LineUp(CDataNode *current, CDataNode *incoming) const
{
    using Line = QPair<CDataNode *, CDataNode *>;
    QList<Line> lines;
    QList<CDataNode *> left, right;
    for (CDataNode *c = current ? current->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (!IsChangeStamp(c))
            left << c;
    for (CDataNode *n = incoming ? incoming->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
        if (!IsChangeStamp(n))
            right << n;
    // The partner of a child on the other side, when it is a child there (the
    // same node when both sides show the same record).
    auto partnerIn = [this](CDataNode *node, CDataNode *otherParent) -> CDataNode * {
        if (!otherParent)
            return nullptr;
        if (node->GetParent() == otherParent)
            return node;
        CDataNode *partner = m_session.PartnerOf(node);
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
            lines.append(Line(nullptr, h));
            ++j;
            continue;
        }
        CDataNode *gPartner = partnerIn(g, incoming);
        if (!h) {
            lines.append(Line(g, gPartner && !placed.contains(gPartner) ? gPartner : nullptr));
            if (gPartner)
                placed.insert(gPartner);
            ++i;
            continue;
        }
        CDataNode *hPartner = partnerIn(h, current);
        if (gPartner && hPartner) {
            lines.append(Line(g, gPartner));
            placed.insert(gPartner);
            ++i;
        } else if (hPartner) {
            lines.append(Line(g, nullptr));
            ++i;
        } else if (gPartner) {
            lines.append(Line(nullptr, h));
            ++j;
        } else if (TypeOrder(h) < TypeOrder(g)) {
            lines.append(Line(nullptr, h));
            ++j;
        } else {
            lines.append(Line(g, nullptr));
            ++i;
        }
    }
    return lines;
}

void CMrgDialog::AddFieldRows(QTreeWidgetItem *parent, CDataNode *current, CDataNode *incoming, int depth,
                              bool markStart)
{
    for (const auto &[c, n] : LineUp(current, incoming)) {
        auto *item = new QTreeWidgetItem(parent);
        item->setData(0, kCurrentRole, QVariant::fromValue(quintptr(c)));
        item->setData(0, kIncomingRole, QVariant::fromValue(quintptr(n)));
        if (depth > 0) {
            item->setData(0, kLinkDepthRole, depth);
            item->setData(0, CMrgTwinListWnd::kRowMarkRole,
                          markStart ? CMrgTwinListWnd::kLinkedStart : CMrgTwinListWnd::kLinkedRow);
            markStart = false;
        }
        StyleFieldRow(item, c, n);
        AddFieldRows(item, c, n, depth, false);
    }
}

void CMrgDialog::AddLinkedRows(QTreeWidgetItem *row)
{
    if (!row || !row->parent() || !row->data(0, kLinkPendingRole).toBool())
        return;
    row->setData(0, kLinkPendingRole, false);
    CRecordNode *left = m_session.LinkedRecordOf(NodeOf(row, true));
    CRecordNode *right = m_session.LinkedRecordOf(NodeOf(row, false));
    // After the link's own sub-fields: the fields of the records it leads
    // to, lined up as a record's fields are.
    AddFieldRows(row, left, right, row->data(0, kLinkDepthRole).toInt() + 1, true);
    if (row->childCount() == 0)
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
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
    const int depth = row->parent() ? row->data(0, kLinkDepthRole).toInt() : 0;
    const bool open = row->isExpanded();
    qDeleteAll(row->takeChildren());
    if (row->parent()) {
        row->setData(0, kLinkPendingRole, QVariant());
        StyleFieldRow(row, current, incoming);
    } else if (const CMrgPair *pair = PointerOf<CMrgPair>(row, kPairRole)) {
        FillPairRow(row, pair);
    }
    AddFieldRows(row, current, incoming, depth, false);
    if (open)
        AddLinkedRows(row);
    twin->RestoreSelection(saved, keyOf);
}

QList<quintptr> CMrgDialog::RowKeys(const QTreeWidgetItem *item) const
{
    if (!item->parent())
        return {item->data(0, kPairRole).value<quintptr>()};
    // A field shown inside an expanded link is known by its depth too (the
    // same field may show as a record's own and inside a link).
    const quintptr depth = quintptr(qBound(0, item->data(0, kLinkDepthRole).toInt(), kMaxLinkDepth));
    QList<quintptr> keys;
    for (int role : {kCurrentRole, kIncomingRole})
        if (const quintptr key = item->data(0, role).value<quintptr>())
            keys << (key | depth);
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
    const CMrgTwinListWnd *twin = Twin(kind);
    const QList<QTreeWidgetItem *> none;
    const QList<QTreeWidgetItem *> items = twin ? twin->Selected(CMrgTwinListWnd::kListPane) : none;
    const QList<QTreeWidgetItem *> left = twin ? twin->Selected(CMrgTwinListWnd::kLeftPane) : none;
    const QList<QTreeWidgetItem *> right = twin ? twin->Selected(CMrgTwinListWnd::kRightPane) : none;
    bool match = false, unmatch = false, discard = false, retain = false, check = false, uncheck = false,
         goTo = false;
    const int panes = int(!items.isEmpty()) + int(!left.isEmpty()) + int(!right.isEmpty());
    const bool linkPart = twin && items.isEmpty() && left.size() + right.size() == 1
                          && twin->LinkPart(left.isEmpty() ? CMrgTwinListWnd::kRightPane : CMrgTwinListWnd::kLeftPane);
    if (linkPart) {
        // A link's record id: only Go To takes it.
        goTo = true;
    } else if (kind == kHeader || panes == 0) {
        // Nothing the actions could take.
    } else if (items.size() + left.size() + right.size() > 1) {
        // Several rows, or rows in more than one pane: each action checks
        // such a selection itself.
        match = unmatch = discard = retain = check = uncheck = true;
    } else if (items.size() == 1) {
        // One list row: the one or two items on its line.
        QTreeWidgetItem *item = items.first();
        const CDataNode *c = NodeOf(item, true);
        const CDataNode *n = NodeOf(item, false);
        const bool cd = c && LeftOut(c);
        const bool nd = n && LeftOut(n);
        match = true;
        unmatch = c && n && !cd && !nd;
        retain = cd || nd;
        discard = (!c != !n) && !cd && !nd;
        if (!item->parent()) {
            const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
            check = pair && !pair->checked;
            uncheck = pair && pair->checked;
        }
    } else {
        // One grid row.
        const bool isLeft = !left.isEmpty();
        QTreeWidgetItem *item = isLeft ? left.first() : right.first();
        if (const CDataNode *node = NodeOf(item, isLeft)) {
            const bool discarded = LeftOut(node);
            match = true;
            unmatch = m_session.PartnerOf(node) != nullptr;
            retain = discarded;
            discard = !discarded;
            if (!item->parent()) {
                const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
                check = pair && !pair->checked;
                uncheck = pair && pair->checked;
            }
        }
    }
    const std::pair<const char *, bool> states[] = {
        {"Match", match}, {"Unmatch", unmatch}, {"Discard", discard}, {"Retain", retain},
        {"Check", check}, {"Uncheck", uncheck}, {"Go To", goTo}};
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
    if (!c->GetParent() || m_session.PartnerOf(c->GetParent()) != n->GetParent()) {
        UtMessageBox(this, QStringLiteral("Invalid selection.  Fields can only be matched if they are 'children' of "
                                          "(i.e. they qualify) fields which are already matched (and if they are "
                                          "the same type of field).  Topmost fields in a record can only be matched "
                                          "if the records themselves are already matched."));
        return false;
    }
    // Links to records that are not paired with each other.
    CRecordNode *mine = m_session.LinkedRecordOf(c);
    CRecordNode *theirs = m_session.LinkedRecordOf(n);
    if (mine && theirs && mine != theirs && m_session.PartnerOf(mine) != theirs && m_session.IsRecordMode())
        return MatchBranch(c, mine, theirs);
    const QString why = m_session.MatchFields(c, n);
    if (!why.isEmpty()) {
        UtMessageBox(this, why);
        return false;
    }
    RefreshKind(kind);
    SelectInGrid(c, true);
    return true;
}

bool CMrgDialog::MatchBranch(CDataNode *link, CRecordNode *mine, CRecordNode *theirs)
{
    if (!CMergeSession::IsFamilyLink(link)) {
        UtMessageBox(this, QStringLiteral("Match not allowed: You can only match links if they are links to the same "
                                          "record, or to already-matched records, or if you force the linked "
                                          "records to be matched now.  Forcing linked records to be matched is only "
                                          "supported for links to Individual and Family records (it enables "
                                          "\"Branch Merging\" - see Help).  It is not an option in this case."));
        return false;
    }
    bool husbands = false, wives = false;
    const QString why = m_session.CheckManualMatch(mine, theirs, &husbands, &wives);
    if (!why.isEmpty()) {
        UtMessageBox(this, QStringLiteral("You can only match the selected family links if you also match the "
                                          "records they link to.   However these cannot be matched.  ")
                               + why);
        return false;
    }
    QString ask = QStringLiteral("You can only match the selected links if you also match the records they link "
                                 "to.  ");
    if (husbands || wives) {
        ask += QStringLiteral("In this case, the linked records are family records and if they are matched the "
                              "respective ");
        if (husbands)
            ask += QStringLiteral("husband (father)");
        if (husbands && wives)
            ask += QStringLiteral(" and ");
        if (wives)
            ask += QStringLiteral("wife (mother)");
        ask += QStringLiteral(" records must also be matched.  ");
    }
    ask += QStringLiteral("Do you wish these records to be matched?");
    if (UtMessageBox(this, ask, QString(), kMbYesNo | kMbIconQuestion) != kIdYes)
        return false;
    if (!m_session.AddManualPair(mine, theirs))
        return false;
    RefreshAll();
    SelectInGrid(link, true);
    return true;
}

void CMrgDialog::RefreshAll()
{
    const int kind = CurrentKind();
    BuildTabs();
    for (int k = 0; k < kCount; ++k)
        RefreshKind(k);
    if (Twin(kind))
        m_tabs->setCurrentWidget(Twin(kind));
    UpdateStatus();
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
    // One item of the centre pane and one of the right pane, nothing in the
    // list (MatchInGrids refuses anything else).
    if (!Twin(CurrentKind()) || !RecordGuard())
        return false;
    return MatchInGrids();
}

bool CMrgDialog::UnmatchRows(const QList<QTreeWidgetItem *> &rows)
{
    if (m_session.IsRecordMode()) {
        UtMessageBox(this, QStringLiteral("Multiple selection is not allowed when unmatching in Basic Record Merging "
                                          "or Branch Merging."));
        return false;
    }
    QList<CMrgPair *> matched;
    for (QTreeWidgetItem *item : rows) {
        if (item->parent()) {
            UtMessageBox(this, QStringLiteral("Invalid selection. For this action, multiple selection is only "
                                              "permitted if it includes records only and no fields.  Otherwise, "
                                              "single selection must be used.\n\nA 'field' is effectively any row "
                                              "which is indented in the centre or right-hand pane."));
            return false;
        }
        if (CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole); pair && pair->IsMatched())
            matched << pair;
    }
    if (matched.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Selection includes no matches.  No Unmatching will occur."));
        return false;
    }
    if (const int n = int(rows.size() - matched.size()); n > 0) {
        const QString text =
            n == 1 ? QStringLiteral("Only matched pairs can be 'unmatched'.  Selection includes 1 row which does not "
                                    "contain a matched pair and which will be ignored.")
                   : QStringLiteral("Only matched pairs can be 'unmatched'.  Selection includes %1 rows which do not "
                                    "contain matched pairs and which will be ignored.")
                         .arg(n);
        if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
            return false;
    }
    for (CMrgPair *pair : std::as_const(matched))
        if (pair->IsMatched())   // a family may have gone with its couple
            m_session.Unmatch(pair);
    RefreshAll();
    return true;
}

bool CMrgDialog::OnUnmatch()
{
    if (CurrentKind() == kHeader || !RecordGuard())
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
    if (const CMrgTwinListWnd *twin = Twin(CurrentKind());
        twin && twin->Selected(CMrgTwinListWnd::kListPane).size() > 1)
        return UnmatchRows(twin->Selected(CMrgTwinListWnd::kListPane));
    if (pairs.size() != 1 || !pairs.first()->IsMatched()) {
        UtMessageBox(this, QStringLiteral("Selection includes no matches.  No Unmatching will occur."));
        return false;
    }
    if (m_session.IsRecordMode()) {
        // The pairs of a record merge were made in steps: unmatching one
        // takes back its step and every later one (a couple goes with the
        // family that brought it).
        const int cut = m_session.UnmatchCut(pairs.first());
        const int top = m_session.MaxStep();
        if (cut < 1) {
            UtMessageBox(this,
                         top == cut + 1
                             ? QStringLiteral("Unmatching these records is not allowed as it would leave no matched "
                                              "records. You should cancel the merge if you no longer wish to match "
                                              "any records.")
                             : QStringLiteral("Unmatching these records is not allowed as it would cause all other "
                                              "records to also be unmatched. You should cancel the merge if you no "
                                              "longer wish to match any records."),
                         QString(), kMbIconError);
            return false;
        }
        if (cut < top - 1
            && UtMessageBox(this,
                            QStringLiteral("If you unmatch these records all records that were matched at the same "
                                           "time as these records, or later, will also be unmatched.  Do you wish "
                                           "to do this?"),
                            QString(), kMbOkCancel | kMbIconQuestion) != kIdOk)
            return false;
        m_session.RemovePairsAfterStep(cut);
        RefreshAll();
        return true;
    }
    CRecordNode *current = pairs.first()->current;
    m_session.Unmatch(pairs.first());
    RefreshKind(CurrentKind());
    if (CurrentKind() == kIndividual)
        RefreshKind(kFamily);   // the couple's family is unmatched with them
    SelectRecord(current);
    return true;
}

bool CMrgDialog::RecordGuard()
{
    if (!m_session.IsRecordMode())
        return true;
    const CMrgTwinListWnd *twin = Twin(CurrentKind());
    if (!twin)
        return true;
    // Fields may be acted on only inside the records being merged (not,
    // say, in a linked record shown inside an expanded link).
    for (auto pane : {CMrgTwinListWnd::kListPane, CMrgTwinListWnd::kLeftPane, CMrgTwinListWnd::kRightPane}) {
        for (QTreeWidgetItem *item : twin->Selected(pane)) {
            if (pane == CMrgTwinListWnd::kListPane && !item->parent())
                continue;
            bool outside = false;
            for (bool left : {true, false}) {
                if ((pane == CMrgTwinListWnd::kLeftPane && !left) || (pane == CMrgTwinListWnd::kRightPane && left))
                    continue;
                const CDataNode *node = NodeOf(item, left);
                const CDataNode *record = node && !node->IsRecord() ? node->GetOwnerRecord() : node;
                outside = outside || (record && !m_session.PartnerOf(record));
            }
            if (outside) {
                UtMessageBox(this, QStringLiteral("Selection includes one or more fields which belong to records "
                                                  "that are not matched.  You cannot perform any actions (match, "
                                                  "unmatch, discard or retain) on fields which do not belong to "
                                                  "matched records."));
                return false;
            }
        }
    }
    return true;
}

bool CMrgDialog::DiscardField(CDataNode *node)
{
    if (!node || m_session.IsDiscarded(node))
        return false;
    if (m_session.SetDiscarded(node, true))
        return true;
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

void CMrgDialog::RefreshAfter(const CDataNode *node)
{
    const int kind = CurrentKind();
    RefreshKind(kind);
    // A family link goes with its counterpart; a record with the links to it.
    if (node && (CMergeSession::IsFamilyLink(node) || node->IsRecord()))
        RefreshKind(kind == kIndividual ? kFamily : kIndividual);
    UpdateStatus();
}

// "%d row%s which do%s": the singular wording for one row.
static QString RowsWording(const QString &format, int n)
{
    QString text = format;
    text.replace(QLatin1String("%d row%s which do%s"),
                 n == 1 ? QStringLiteral("1 row which does") : QStringLiteral("%1 rows which do").arg(n));
    return text;
}

bool CMrgDialog::OnDiscard()
{
    const int kind = CurrentKind();
    CMrgTwinListWnd *twin = Twin(kind);
    if (kind == kHeader || !twin || !RecordGuard())
        return false;
    const QList<QTreeWidgetItem *> list = twin->Selected(CMrgTwinListWnd::kListPane);
    const QList<QTreeWidgetItem *> l = twin->Selected(CMrgTwinListWnd::kLeftPane);
    const QList<QTreeWidgetItem *> r = twin->Selected(CMrgTwinListWnd::kRightPane);
    if (int(!list.isEmpty()) + int(!l.isEmpty()) + int(!r.isEmpty()) > 1) {
        UtMessageBox(this, QStringLiteral("Invalid selection:  All your selections must be in one pane only for this "
                                          "action."));
        return false;
    }
    const bool records = m_session.IsRecordMode();
    const QString noRecords = QStringLiteral("You cannot flag records to be discarded in Basic Record or Branch "
                                             "Merging.");
    if (l.size() + r.size() == 1) {
        // One row of a grid: its side's record or field.
        const bool gridLeft = !l.isEmpty();
        QTreeWidgetItem *row = gridLeft ? l.first() : r.first();
        CDataNode *node = NodeOf(row, gridLeft);
        if (!node)
            return false;
        if (!row->parent()) {
            if (records) {
                UtMessageBox(this, noRecords);
                return false;
            }
            if (CMrgPair *pair = PointerOf<CMrgPair>(row, kPairRole); pair && pair->IsMatched())
                m_session.Unmatch(pair);
            if (!m_session.IsDiscarded(node))
                m_session.SetDiscarded(node, true);
        } else {
            CDataNode *c = PointerOf<CDataNode>(row, kCurrentRole);
            CDataNode *n = PointerOf<CDataNode>(row, kIncomingRole);
            if (c && n && c != n && m_session.PartnerOf(c) == n) {
                // Two matched fields: split them first, then discard the one asked for.
                const bool fixed = CMergeSession::IsFamilyLink(c)
                                   || (c->GetTypeId() == TypeId::SEX && c->GetParent() && c->GetParent()->IsRecord());
                if (fixed || !m_session.UnmatchFields(c, n).isEmpty()) {
                    UtMessageBox(this, QStringLiteral("The selected item cannot be separately discarded."));
                    return false;
                }
            }
            DiscardField(node);
        }
        RefreshAfter(node);
        SelectInGrid(node, gridLeft);
        return true;
    }
    const QList<QTreeWidgetItem *> rows = list.isEmpty() ? (l.isEmpty() ? r : l) : list;
    if (rows.isEmpty())
        return false;
    if (rows.size() == 1) {
        QTreeWidgetItem *item = rows.first();
        CDataNode *c = NodeOf(item, true);
        CDataNode *n = NodeOf(item, false);
        if (!item->parent() && records) {
            UtMessageBox(this, noRecords);
            return false;
        }
        // A line with both sides (a matched pair, two matched fields) stays.
        if ((c && n) || (!c && !n))
            return false;
        CDataNode *node = c ? c : n;
        // The refresh below rebuilds the rows: the item is gone after it.
        const bool isField = item->parent() != nullptr;
        if (isField) {
            if (!DiscardField(node))
                return false;
        } else if (m_session.IsDiscarded(node) || !m_session.SetDiscarded(node, true)) {
            return false;
        }
        RefreshAfter(node);
        if (isField)
            SelectField(node);
        else
            SelectRecord(static_cast<const CRecordNode *>(node));
        return true;
    }
    // Several rows: records only.
    for (QTreeWidgetItem *item : rows) {
        if (item->parent()) {
            UtMessageBox(this,
                         records ? QStringLiteral("Invalid selection. Multiple selection is not permitted when flagging "
                                                  "fields to be discarded.")
                                 : QStringLiteral("Invalid selection: multiple selection includes fields.\n\nMultiple "
                                                  "selection is valid when flagging items to be discarded; but only "
                                                  "if the selection includes records only (no fields).  Single "
                                                  "selection must be used to 'discard' fields.\n\nA 'field' is "
                                                  "effectively any row which is indented in the centre or "
                                                  "right-hand pane."));
            return false;
        }
    }
    if (records) {
        UtMessageBox(this, noRecords);
        return false;
    }
    QList<CRecordNode *> suitable;
    int currentCount = 0;
    for (QTreeWidgetItem *item : rows) {
        const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
        if (!pair || pair->IsMatched())
            continue;
        CRecordNode *record = pair->current ? pair->current : pair->incoming;
        if (m_session.IsDiscarded(record))
            continue;
        suitable << record;
        currentCount += pair->current ? 1 : 0;
    }
    if (suitable.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Only records and fields which are 'unmatched' (and not already marked as "
                                          "'discarded') can be flagged as 'discarded'.  The current selection "
                                          "includes no suitable items.\n\nIf you wish to mark matched items to be "
                                          "discarded, you must unmatch them first.\n"));
        return false;
    }
    if (const int unsuitable = int(rows.size() - suitable.size());
        unsuitable > 0
        && UtMessageBox(this,
                        RowsWording(QStringLiteral("Only records and fields which are 'unmatched' (and not already "
                                                   "marked as 'discarded') can be flagged as 'discarded'.  The "
                                                   "current selection includes %d row%s which do%s not meet these "
                                                   "criteria and which will be ignored."),
                                    unsuitable),
                        QString(), kMbOkCancel) != kIdOk)
        return false;
    if (currentCount > 0) {
        const int newCount = int(suitable.size()) - currentCount;
        const QString text = QStringLiteral("The selection includes %1 record%2 from the current tree file which will "
                                            "be flagged to be discarded (as well as %3 record%4 from the 'new' tree "
                                            "file being merged into the current tree file, which will also be "
                                            "flagged to be discarded).")
                                 .arg(currentCount)
                                 .arg(currentCount == 1 ? QString() : QStringLiteral("s"))
                                 .arg(newCount)
                                 .arg(newCount == 1 ? QString() : QStringLiteral("s"));
        if (UtMessageBox(this, text, QString(), kMbOkCancel) != kIdOk)
            return false;
    }
    for (CRecordNode *record : std::as_const(suitable))
        m_session.SetDiscarded(record, true);
    RefreshAfter(suitable.first());
    return true;
}

bool CMrgDialog::LeftOut(const CDataNode *node) const
{
    return m_session.IsDiscarded(node) || m_session.StateOf(node) == CMergeSession::NoRoom;
}

bool CMrgDialog::RetainField(CDataNode *node)
{
    // A field discarded by the user, or one the merge leaves out for want
    // of room (it reads "Discard" as well): Retain says what keeps it out.
    if (!node || !LeftOut(node))
        return false;
    const bool discarded = m_session.IsDiscarded(node);
    CDataNode *parent = node->GetParent();
    if (parent && m_session.IsDiscarded(parent)) {
        UtMessageBox(this, parent->IsRecord()
                               ? QStringLiteral("You cannot 'retain' a field if the record it belongs to is flagged "
                                                "to be discarded")
                               : QStringLiteral("You cannot 'retain' a field if the field's 'parent field' is flagged "
                                                "to be discarded"));
        return false;
    }
    if (node->GetTypeId() == TypeId::SEX && parent && parent->IsRecord()
        && static_cast<const CRecordNode *>(parent)->GetRecordKind() == kIndividual) {
        UtMessageBox(this, QStringLiteral("The sex of an Individual cannot be flagged to be retained or discarded."));
        return false;
    }
    if (const CRecordNode *linked = m_session.LinkedRecordOf(node); linked && m_session.IsDiscarded(linked)) {
        UtMessageBox(this, QStringLiteral("You cannot 'retain' a link to a record that is flagged to be discarded."));
        return false;
    }
    m_session.SetDiscarded(node, false);
    if (const int max = m_session.RoomMaximum(node); max >= 0) {
        if (discarded)
            m_session.SetDiscarded(node, true);
        UtMessageBox(this, QStringLiteral("The maximum no. of permitted instances of this field (within its parent "
                                          "field) is %1.  If you wish to 'retain' this field you must first "
                                          "'discard' another instance of the same field type with the same or "
                                          "matching parent.")
                               .arg(max));
        return false;
    }
    return true;
}

bool CMrgDialog::OnRetain()
{
    const int kind = CurrentKind();
    CMrgTwinListWnd *twin = Twin(kind);
    if (kind == kHeader || !twin || !RecordGuard())
        return false;
    const QList<QTreeWidgetItem *> list = twin->Selected(CMrgTwinListWnd::kListPane);
    const QList<QTreeWidgetItem *> l = twin->Selected(CMrgTwinListWnd::kLeftPane);
    const QList<QTreeWidgetItem *> r = twin->Selected(CMrgTwinListWnd::kRightPane);
    if (int(!list.isEmpty()) + int(!l.isEmpty()) + int(!r.isEmpty()) > 1) {
        UtMessageBox(this, QStringLiteral("Invalid selection:  All your selections must be in one pane only, for this "
                                          "action.\n\nIf you wish to use multiple selection, select the required "
                                          "rows in the leftmost (Information) pane."));
        return false;
    }
    const bool records = m_session.IsRecordMode();
    const QString noRecords = QStringLiteral("You cannot flag records to be retained in Basic Record Merging or Branch "
                                             "Merging.");
    const bool grid = list.isEmpty();
    const QList<QTreeWidgetItem *> rows = grid ? (l.isEmpty() ? r : l) : list;
    if (rows.size() == 1) {
        QTreeWidgetItem *item = rows.first();
        CDataNode *node = nullptr;
        if (grid) {
            node = NodeOf(item, !l.isEmpty());
        } else {
            CDataNode *c = NodeOf(item, true);
            CDataNode *n = NodeOf(item, false);
            if (!item->parent() && c && n)
                return false;   // a matched pair has nothing discarded
            if (item->parent() && c && n)
                return false;   // fields on both sides: nothing to take back
            node = c ? c : n;
        }
        if (!node)
            return false;
        // The refresh below rebuilds the rows: the item is gone after it.
        const bool isField = item->parent() != nullptr;
        if (!isField) {
            if (records) {
                UtMessageBox(this, noRecords);
                return false;
            }
            if (!m_session.IsDiscarded(node))
                return false;
            m_session.SetDiscarded(node, false);
        } else if (!RetainField(node)) {
            return false;
        }
        RefreshAfter(node);
        if (grid)
            SelectInGrid(node, !l.isEmpty());
        else if (isField)
            SelectField(node);
        else
            SelectRecord(static_cast<const CRecordNode *>(node));
        return true;
    }
    for (QTreeWidgetItem *item : rows) {
        if (item->parent()) {
            UtMessageBox(this, QStringLiteral("Invalid selection. For this action, multiple selection is only "
                                              "permitted if it includes records only and no fields.  Otherwise, "
                                              "single selection must be used.\n\nA 'field' is effectively any row "
                                              "which is indented in the centre or right-hand pane."));
            return false;
        }
    }
    if (records) {
        UtMessageBox(this, noRecords);
        return false;
    }
    QList<CRecordNode *> suitable;
    for (QTreeWidgetItem *item : rows) {
        const CMrgPair *pair = PointerOf<CMrgPair>(item, kPairRole);
        if (!pair || pair->IsMatched())
            continue;
        CRecordNode *record = pair->current ? pair->current : pair->incoming;
        if (m_session.IsDiscarded(record))
            suitable << record;
    }
    if (suitable.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Only records and fields which are currently flagged to be discarded can "
                                          "be 'retained'.  The current selection includes no suitable items."));
        return false;
    }
    if (const int unsuitable = int(rows.size() - suitable.size());
        unsuitable > 0
        && UtMessageBox(this,
                        RowsWording(QStringLiteral("Only records and fields which are currently flagged to be "
                                                   "discarded can be 'retained'.  The current selection includes %d "
                                                   "row%s which do%s not meet this criterion and which will be "
                                                   "ignored."),
                                    unsuitable),
                        QString(), kMbOkCancel) != kIdOk)
        return false;
    for (CRecordNode *record : std::as_const(suitable))
        m_session.SetDiscarded(record, false);
    RefreshAfter(suitable.first());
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
    // The record a link leads to (the link's record id selected in a grid):
    // its row in its own tab, in the grid of the same side.
    CMrgTwinListWnd *twin = Twin(CurrentKind());
    bool left = false;
    QTreeWidgetItem *row = SelectedGridItem(&left);
    const auto pane = left ? CMrgTwinListWnd::kLeftPane : CMrgTwinListWnd::kRightPane;
    if (!twin || !row || twin->LinkPart(pane) != row)
        return false;
    const CRecordNode *target = m_session.LinkedRecordOf(NodeOf(row, left));
    const CMrgPair *pair = target ? m_session.PairOf(target) : nullptr;
    bool side = left;
    if (pair && (left ? pair->current : pair->incoming) != target) {
        // Both sides show the open file in a record merge: a record on the
        // other side of its row is still that row.
        if (m_session.IsRecordMode() && (left ? pair->incoming : pair->current) == target)
            side = !left;
        else
            pair = nullptr;
    }
    if (!pair || !SelectInGrid(target, side)) {
        UtMessageBox(this, QStringLiteral("Record not found"), QString(), kMbIconError);
        return false;
    }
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
        options.confirmCopyOutside = [this](const QStringList &files) {
            QStringList shown = files.mid(0, 15);
            if (files.size() > shown.size())
                shown << QStringLiteral("... and %1 more").arg(files.size() - shown.size());
            return UtMessageBox(this,
                                QStringLiteral("The merged file links to %1 multimedia file(s) outside its own "
                                               "folder:\n\n%2\n\nCopy these into the project folder too?  If not, "
                                               "they are linked where they are.")
                                    .arg(files.size())
                                    .arg(shown.join(u'\n')),
                                QString(), kMbYesNo | kMbIconWarning) == kIdYes;
        };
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
