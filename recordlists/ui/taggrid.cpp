#include "recordlists/ui/taggrid.h"

#include "query/rowsortkeys.h"

#include "model/tree/recordchunks.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "recordlists/ui/closerelsdlg.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/values/recordflags.h"
#include "model/values/namenode.h"
#include "query/qkdataexpr.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "query/qkexpr.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/treegridheaddlg.h"
#include "ui/virtualkey.h"

#include <algorithm>
#include <atomic>
#include <QScreen>
#include <QStyle>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

CDataNode *nodeOf(const CTreeBoxItem *row)
{
    return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr;
}

// The first top-level row of the object (hidden ones too when asked),
// through the box's array of rows, asking for the rows ahead. A long list is
// searched in runs on the kept threads (each row read once, the rows lying
// all over memory); each run stops at its first match, or once a match
// before its start is known, and the earliest match is kept.
CTreeBoxItem *findTopRow(const std::vector<CTreeBoxItem *> &rows, const CDataNode *object, bool evenHidden)
{
    std::atomic<std::size_t> found{rows.size()};
    RecordChunks::ForEachRun(rows.size(), RecordChunks::RunsForLight(rows.size()),
                             [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && begin < found.load(std::memory_order_relaxed); ++i) {
            if (i + 16 < end)
                __builtin_prefetch(rows[i + 16]);
            if ((evenHidden || !rows[i]->hidden) && nodeOf(rows[i]) == object) {
                std::size_t seen = found.load();
                while (i < seen && !found.compare_exchange_weak(seen, i)) {
                }
                return;
            }
        }
    });
    return found < rows.size() ? rows[found] : nullptr;
}

// Column 0 headings and empty texts by record kind.
struct KindTexts
{
    const char *heading;
    const char *empty;
};
const KindTexts kKindTexts[12] = {
    {"Individual Records", "No Individual Records"}, {"Family Records", "No Family Records"},
    {"Note Records", "No Note Records"}, {"Source Records", "No Source Records"},
    {"Repository Records", "No Repository Records"}, {"Submitter Records", "No Submitter Records"},
    {"Submission Records", "No Submission Records"}, {"Media Records", "No Media Records"},
    {"Place Records", "No Place Records"}, {"Research Notes", "No Research Notes"},
    {"Source Templates", "No Source Templates"}, {"Header Record", "No Header Record"},
};

int recordKindOf(const CDataNode *node)
{
    if (!node)
        return -1;
    if (node->IsRecord())
        return static_cast<const CRecordNode *>(node)->GetRecordKind();
    if (const CRecordNode *r = node->GetOwnerRecord())
        return r->GetRecordKind();
    if (node->IsListRoot() && node->GetFieldType()) {
        const CSchema *schema = GetDataTreeSchema();
        for (int k = 0; schema && k < 12; ++k)
            if (schema->RecordType(k) == node->GetFieldType())
                return k;
    }
    return -1;
}

bool isLinkNode(const CDataNode *node)
{
    return node && node->IsLinkType() && node->GetLinkedRecord();
}

int linkCount(const CDataNode *record, int typeId)
{
    int n = 0;
    for (CDataNode *c = record ? record->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (c->GetTypeId() == typeId && c->GetLinkedRecord())
            ++n;
    return n;
}

} // namespace

CTagGridColumn::CTagGridColumn() : expr(std::make_unique<CQkDataExpr>()) {}
CTagGridColumn::~CTagGridColumn() = default;

// ---------------------------------------------------------------- creation

CTagGrid::CTagGrid(QWidget *parent) : CTreeGrid(parent)
{
    if (!RecordWindowOptions().loaded)
        RecordWindowOptions().Load();
    m_sortKeys[0].column = 0;
}

CTagGrid::~CTagGrid()
{
    CloseEditor(false);
    DeleteEndedEditors();
    // The pane reports to this grid: it goes first.
    delete m_closePane;
    m_closePane = nullptr;
    m_paneSplit.reset();
    // The owner may be gone already (it often holds the grid's parent): no
    // selection or deletion notices while the grid takes itself apart.
    m_sink = nullptr;
    if (Box())
        Box()->DeleteAllItems(false);
    if (Header())
        Header()->DeleteAllColumns();
}

bool CTagGrid::Create(bool border, quint32 boxFlags, const Rect &rect, QWidget *parent, int id, bool capture,
                      int indent1, int indent2, CTagGridSink *sink, bool multiSelect, bool moveButtons,
                      unsigned filterTemplate, bool themedFilterBar, quint32 options)
{
    m_sink = sink;
    m_sinkWatch = sink ? sink->Life().Watch() : CSinkLife::CWatch();
    m_framed = border;
    quint32 gridFlags = options & ~quint32(kOptionClosePane | kOptionFlatBox);
    if (moveButtons)
        gridFlags |= kGridHeaderButtons;
    if (border)
        gridFlags |= kGridFramed;
    if (!(options & kOptionFlatBox))
        boxFlags |= CTreeBox::kStyleTreeColumns | CTreeBox::kStyleDiscardOnCollapse | CTreeBox::kStyleBuiltInImages;
    if (capture)
        boxFlags |= CTreeBox::kStyleCaptureOnClick;
    if (multiSelect)
        boxFlags |= CTreeBox::kStyleMultiSelect;
    if (!CTreeGrid::Create(gridFlags, boxFlags, rect, parent, id, indent1, indent2, nullptr, filterTemplate,
                           themedFilterBar))
        return false;
    SetGridPointFont(RecordWindowOptions().font);
    // Images 1-100 and 101-200 of the rows: record and field pictures.
    Box()->imageLists[0] = &RecordImageList();
    Box()->imageLists[1] = &FieldImageList();
    const int w = qMax(0, rect.Width());
    Header()->InsertColumn(0, tr("Records"), 0, w / 2);
    Header()->InsertColumn(1, tr("Values"), 0, qMax(0, w - w / 2));
    Header()->SetColumn(1, tr("Values"), 0, false);
    Header()->SetStretchLast(true);
    Box()->emptyText = tr("Empty List");
    m_labelGap = 1;
    m_labelTextGap = 4;
    m_labelMargin = 3;
    if (options & kOptionClosePane) {
        try {
            m_closePane = new CCloseRelsDlg(this, this);
            m_closePane->setObjectName(QStringLiteral("776"));
            m_paneSplit = std::make_unique<CUSplitMgr>();
            m_paneSplit->Init(this, this, CUSplitMgr::kHorizontalBar, true, rect.Height(), 2);
            m_paneSplit->percent = 70;
            // The bar's cursor shows on hovering.
            setMouseTracking(true);
            m_closePane->show();
        } catch (...) {
            delete m_closePane;
            m_closePane = nullptr;
            m_paneSplit.reset();
        }
    }
    Relayout();
    LayoutClosePane();
    return true;
}

// ---------------------------------------------------------------- rows

CDataNode *CTagGrid::RowObject(const CTreeBoxItem *row) const
{
    return nodeOf(row);
}

int CTagGrid::RowStateOf(const CDataNode *object)
{
    return object && (object->HasVisibleChild() || isLinkNode(object)) ? 2 : 0;
}

CTreeBoxItem *CTagGrid::AddRowFor(CTreeBoxItem *parent, CTreeBoxItem *after, CDataNode *object, quint32 flags)
{
    return Box()->InsertItemAfter(parent, after, RowStateOf(object), false, QString(), 0, 0,
                                  reinterpret_cast<quintptr>(object), flags, true);
}

CTreeBoxItem *CTagGrid::AppendRecordRow(CDataNode *object, CTreeBoxItem **last, int state)
{
    if (!object && !allowEmptyRows)
        return nullptr;
    m_mode = 3;
    m_node = nullptr;
    CTreeBoxItem *row = Box()->InsertItemAfter(nullptr, *last, state, false, QString(), 0, 0,
                                              reinterpret_cast<quintptr>(object), 0, true);
    if (row)
        *last = row;
    return row;
}

int CTagGrid::DeleteAllRows(bool forceModeReset)
{
    CloseEditor(true);
    if (m_closePane)
        m_closePane->ShowIndividual(nullptr);
    if (!m_node || m_mode != 2 || m_node->GetParent()) {
        m_node = nullptr;
        if (m_mode != 3 || forceModeReset)
            m_mode = 1;
    }
    Box()->DeleteAllItems(true);
    m_rowsCleared = true;
    return 1;
}

void CTagGrid::Reset()
{
    DeleteAllRows(true);
    m_node = nullptr;
    m_mode = 0;
}

void CTagGrid::SetRecordList(CDataNode *node)
{
    DeleteAllRows(true);
    m_mode = 1;
    m_node = node;
    if (node)
        ShowNode(node);
}

void CTagGrid::ShowNode(CDataNode *node)
{
    Box()->DeleteAllItems(false);
    CTreeBoxItem *row = Box()->InsertItemAfter(nullptr, nullptr, 2, false, QString(), 0, 0,
                                              reinterpret_cast<quintptr>(node), 0, true);
    Box()->Refresh();
    if (node->GetFirstChild())
        Box()->ExpandItem(row, true, 1);
    Box()->SelectItem(row, true, true);
}

bool CTagGrid::SetRecord(CDataNode *listRoot, bool fill, bool resetView, bool restoreSort)
{
    DeleteAllRows(true);
    if (!keepColumns)
        ResetColumns();
    if (!listRoot) {
        m_mode = 1;
        m_node = nullptr;
        return true;
    }
    m_mode = 2;
    m_node = listRoot;
    if (!keepColumns)
        SetRecordType(columnRecordType ? columnRecordType : listRoot->GetFieldType());
    if (fill) {
        Rebuild();
        if (restoreSort && m_sortKeys[0].column >= 0)
            RestoreSort();
        else if (resetView)
            CTreeGrid::ResetView();
    }
    return true;
}

void CTagGrid::FillListRows()
{
    CTreeBoxItem *last = nullptr;
    for (CDataNode *c = m_node ? m_node->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
        if (!c->IsDeleted())
            last = AddRowFor(nullptr, last, c, 0);
}

void CTagGrid::Rebuild()
{
    if (!m_node) {
        if (m_mode != 3)
            Box()->DeleteAllItems(true);
        return;
    }
    if (m_mode == 2) {
        Box()->DeleteAllItems(true);
        FillListRows();
        Box()->Refresh();
        // The filter bar's standing filter holds for the new rows too.
        RefreshFilter();
        if (Box()->HasHiddenRows())
            Box()->ApplyHiddenRows();
        if (CTreeBoxItem *first = Box()->FirstShownItem())
            Box()->SelectItem(first, true, true);
        m_fitWanted.clear();
        FitColumnsToContent();
    } else if (m_mode == 1) {
        ShowNode(m_node);
    }
}

CTreeBoxItem *CTagGrid::AddRecord(CDataNode *object, bool append, bool noDuplicateCheck, bool select,
                                  bool forceMode3, bool notify)
{
    if (!object && !allowEmptyRows)
        return nullptr;
    if (forceMode3 || m_mode == 1) {
        m_mode = 3;
        m_node = nullptr;
    }
    if (!noDuplicateCheck && object) {
        if (CTreeBoxItem *row = FindRecordRow(object)) {
            if (select)
                SelectRow(row, false, true, true);
            return row;
        }
    }
    CTreeBoxItem *after = append ? Box()->GetLastTopLevelItem() : nullptr;
    if (append && Box()->HeadItem()) {
        after = Box()->HeadItem();
        while (after->nextSibling)
            after = after->nextSibling;
    }
    CTreeBoxItem *row = Box()->InsertItemAfter(nullptr, after, RowStateOf(object), false, QString(), 0, 0,
                                              reinterpret_cast<quintptr>(object), 0, false);
    if (row && select)
        SelectRow(row, false, true, true);
    if (row && notify && Sink())
        Sink()->OnSelChanged(this);
    return row;
}

CTreeBoxItem *CTagGrid::InsertRowAfter(CTreeBoxItem *parent, CTreeBoxItem *after, CDataNode *object,
                                       bool noDuplicateCheck, bool select, bool forceMode3)
{
    if (!object && !allowEmptyRows)
        return nullptr;
    if (forceMode3 || m_mode == 1) {
        m_mode = 3;
        m_node = nullptr;
    }
    if (!noDuplicateCheck && object && !parent)
        if (CTreeBoxItem *row = FindRecordRow(object))
            return row;
    CTreeBoxItem *row = AddRowFor(parent, after, object, 0);
    Box()->Refresh();
    if (row && select)
        SelectRow(row, false, true, true);
    return row;
}

CTreeBoxItem *CTagGrid::AddRecordRow(CDataNode *object, CTreeBoxItem **last, bool noDuplicateCheck, bool select,
                                     bool forceMode3, bool sortedInsert, QHash<quintptr, CTreeBoxItem *> *map)
{
    if (!object && !allowEmptyRows)
        return nullptr;
    if (forceMode3 || m_mode == 1) {
        m_mode = 3;
        m_node = nullptr;
    }
    if (!noDuplicateCheck && object) {
        CTreeBoxItem *existing = map ? map->value(reinterpret_cast<quintptr>(object)) : FindRecordRow(object);
        if (existing) {
            if (select)
                SelectRow(existing, false, true, !Box()->IsMultiSelect());
            return existing;
        }
    }
    CTreeBoxItem *after = last ? *last : nullptr;
    if (sortedInsert) {
        // Column 0 ascending: before the first row whose object sorts after it.
        m_resolved = {};
        m_resolved[0].kind = kKeyLabel;
        after = nullptr;
        for (CTreeBoxItem *r = Box()->HeadItem(); r; r = r->nextSibling) {
            if (CompareByKeys(nodeOf(r), object) > 0)
                break;
            after = r;
        }
        m_resolved = {};
    }
    CTreeBoxItem *row = Box()->InsertItemAfter(nullptr, after, RowStateOf(object), false, QString(), 0, 0,
                                              reinterpret_cast<quintptr>(object), 0, true);
    if (!row)
        return nullptr;
    if (last && !sortedInsert)
        *last = row;
    if (map && object)
        map->insert(reinterpret_cast<quintptr>(object), row);
    if (select) {
        Box()->Refresh();
        SelectRow(row, false, true, !Box()->IsMultiSelect());
    }
    return row;
}

void CTagGrid::LoadRowsFromList(const QList<int> &ids, int recordKind, bool skipPrivate)
{
    DeleteAllRows(true);
    m_mode = 3;
    m_node = nullptr;
    CTreeBoxItem *last = nullptr;
    for (int id : ids) {
        CRecordNode *record = FindRecordById(recordKind, id);
        if (!record || record->IsDeleted())
            continue;
        if (skipPrivate && HasPrivateFlag(record))
            continue;
        AddRecordRow(record, &last, true);
    }
    Box()->Refresh();
}

void CTagGrid::FillFlaggedRows()
{
    if (m_mode != 2 || !m_node)
        return;
    Box()->DeleteAllItems(true);
    CTreeBoxItem *last = nullptr;
    for (CDataNode *c = m_node->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted() && c->HasFlag(kNodeMarked))
            last = AddRowFor(nullptr, last, c, 0);
    Box()->Refresh();
}

void CTagGrid::CopyRowsFrom(CTagGrid *other)
{
    DeleteAllRows(true);
    m_mode = 3;
    m_node = nullptr;
    if (!other)
        return;
    CTreeBoxItem *last = nullptr;
    for (CTreeBoxItem *r = other->Box()->HeadItem(); r; r = r->nextSibling)
        if (!r->hidden)
            last = AddRowFor(nullptr, last, nodeOf(r), 0);
    Box()->Refresh();
}

CTreeBoxItem *CTagGrid::FindRecordRow(const CDataNode *object) const
{
    return findTopRow(Box()->TopRows(), object, false);
}

CTreeBoxItem *CTagGrid::FindRecordRowEvenHidden(const CDataNode *object) const
{
    return findTopRow(Box()->TopRows(), object, true);
}

CDataNode *CTagGrid::NextRowObject(CTreeBoxItem **row) const
{
    if (!row)
        return nullptr;
    CTreeBoxItem *r = *row ? (*row)->nextSibling : Box()->HeadItem();
    while (r && r->hidden)
        r = r->nextSibling;
    *row = r;
    return r ? nodeOf(r) : nullptr;
}

std::vector<CDataNode *> CTagGrid::ShownRowObjects() const
{
    const std::vector<CTreeBoxItem *> rows = Box()->ShownTopLevelRows();
    // The rows lie in memory in the order they were made, not shown: they
    // are read in runs on the kept threads, the rows ahead asked for while
    // one is read. The list ends at the first row without an object.
    std::vector<CDataNode *> objects(rows.size(), nullptr);
    RecordChunks::ForEachRun(rows.size(), RecordChunks::RunsForLight(rows.size()),
                             [&](int, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 8 < end)
                __builtin_prefetch(rows[i + 8]);
            objects[i] = nodeOf(rows[i]);
        }
    });
    objects.erase(std::find(objects.begin(), objects.end(), nullptr), objects.end());
    return objects;
}

CDataNode *CTagGrid::GetCaretRecord(bool *selected, const char *className) const
{
    CTreeBoxItem *caret = Box()->Caret();
    if (selected)
        *selected = caret && caret->selected;
    CDataNode *object = nodeOf(caret);
    if (caret && (caret->key & kRowLinkPart) && isLinkNode(object))
        object = object->GetLinkedRecord();
    if (object && className && qstrcmp(object->GetClassName(), className) != 0)
        return nullptr;
    return object;
}

bool CTagGrid::SelectObjectRow(CDataNode *object)
{
    CTreeBoxItem *row = FindRecordRow(object);
    if (!row)
        return false;
    SelectRow(row, false, true, true);
    return true;
}

bool CTagGrid::SelectNode(CDataNode *node)
{
    if (m_mode != 1 || !node || !m_node)
        return false;
    // The chain of fields from the shown record down to the node.
    std::vector<CDataNode *> chain;
    for (CDataNode *n = node; n && n != m_node; n = n->GetParent())
        chain.push_back(n);
    CTreeBoxItem *row = Box()->HeadItem();
    if (!row)
        return false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (row->expandState == 2)
            Box()->ExpandItem(row, true, 1);
        row = Box()->FindChildByData(row, reinterpret_cast<quintptr>(*it));
        if (!row)
            return false;
    }
    SelectRow(row, false, true, true);
    Box()->setFocus();
    return true;
}

QList<int> CTagGrid::CollectRowIds(int recordKind) const
{
    QList<int> ids;
    for (CTreeBoxItem *r = Box()->HeadItem(); r; r = r->nextSibling) {
        CDataNode *n = nodeOf(r);
        if (!r->hidden && n && n->IsRecord() && static_cast<CRecordNode *>(n)->GetRecordKind() == recordKind)
            ids.append(static_cast<CRecordNode *>(n)->GetRecordId());
    }
    return ids;
}

// ---------------------------------------------------------------- objects

CDataNode *CTagGrid::GetCaretObject(bool noFollow, int *level, CTreeBoxItem **rowOut, bool *viaLink,
                                    bool singleOnly) const
{
    CTreeBoxItem *caret = Box()->Caret();
    if (viaLink)
        *viaLink = false;
    if (rowOut)
        *rowOut = caret;
    if (level)
        *level = caret ? caret->level : -1;
    if (!caret || !caret->selected)
        return nullptr;
    if (singleOnly && Box()->IsMultiSelect()) {
        for (CTreeBoxItem *r = Box()->GetNextSelectedItem(nullptr); r; r = Box()->GetNextSelectedItem(r))
            if (r != caret)
                return nullptr;
    }
    CDataNode *object = nodeOf(caret);
    if ((caret->key & kRowLinkPart) && isLinkNode(object)) {
        if (noFollow)
            return nullptr;
        if (viaLink)
            *viaLink = true;
        return object->GetLinkedRecord();
    }
    return object;
}

CDataNode *CTagGrid::GetSelectedObject(bool *several, bool singleOnly) const
{
    if (several)
        *several = false;
    if (!Box()->IsMultiSelect())
        return GetCaretObject(false);
    CTreeBoxItem *first = Box()->GetNextSelectedItem(nullptr);
    if (!first)
        return nullptr;
    const bool more = Box()->GetNextSelectedItem(first) != nullptr;
    if (several)
        *several = more;
    if (more && singleOnly)
        return nullptr;
    CDataNode *object = nodeOf(first);
    if ((first->key & kRowLinkPart) && isLinkNode(object))
        return object->GetLinkedRecord();
    return object;
}

CDataNode *CTagGrid::GetNextSelectedObject(CTreeBoxItem **row) const
{
    if (!row)
        return nullptr;
    *row = Box()->GetNextSelectedItem(*row);
    if (!*row)
        return nullptr;
    CDataNode *object = nodeOf(*row);
    if (((*row)->key & kRowLinkPart) && isLinkNode(object))
        return object->GetLinkedRecord();
    return object;
}

// ---------------------------------------------------------------- selection

bool CTagGrid::SelectRow(CTreeBoxItem *row, bool linkPart, bool select, bool exclusive)
{
    if (!row)
        return false;
    if (Box()->IsMultiSelect() && exclusive)
        ClearMarks();
    const bool wasLinkPart = (row->key & kRowLinkPart) != 0;
    const bool changed = wasLinkPart != linkPart;
    if (linkPart)
        row->key |= kRowLinkPart;
    else
        row->key &= ~kRowLinkPart;
    const bool sameState = row == Box()->Caret() && bool(row->selected) == select;
    m_selecting = 1;
    if (Box()->IsMultiSelect() && !exclusive)
        Box()->SetItemSelected(row, select, false);
    else
        Box()->SelectItem(row, select, true);
    m_selecting = 0;
    ShowSelectionInPane();
    if (changed) {
        Box()->RedrawItem(row);
        if (sameState && Sink())
            Sink()->OnSelChanged(this);
    }
    if (Sink() && (changed || notifyEverySelection) && !sameState)
        Sink()->OnSelChanged(this);
    return changed;
}

void CTagGrid::ClearMarks()
{
    for (CTreeBoxItem *r = Box()->GetNextSelectedItem(nullptr); r; r = Box()->GetNextSelectedItem(r))
        r->key &= ~kRowLinkPart;
    Box()->DeselectAll(nullptr, true, false);
}

// ---------------------------------------------------------------- columns

CTagGridColumn *CTagGrid::RecordColumn(int column) const
{
    CColHdg *h = Header()->GetColumn(column);
    return h ? static_cast<CTagGridColumn *>(h->owner) : nullptr;
}

int CTagGrid::ColumnId(int column) const
{
    CColHdg *h = Header()->GetColumn(column);
    return h ? h->alignment : 0;
}

void CTagGrid::ColumnRemoved(CColumnHeader *, CColHdg *heading)
{
    if (heading) {
        delete static_cast<CTagGridColumn *>(heading->owner);
        heading->owner = nullptr;
    }
}

void CTagGrid::ResetColumns()
{
    while (Header()->GetColumnCount() > 2)
        Header()->DeleteColumn(Header()->GetColumnCount() - 1);
    for (int i = 0; i < Header()->GetColumnCount(); ++i) {
        CColHdg *h = Header()->GetColumn(i);
        delete static_cast<CTagGridColumn *>(h->owner);
        h->owner = nullptr;
        if (i == 1) {
            h->text.clear();
            h->alignment = 0;
            h->clickable = false;
        }
    }
    Header()->update();
}

void CTagGrid::resizeEvent(QResizeEvent *event)
{
    if (m_paneSplit)
        m_paneSplit->OnParentSize(width(), height());
    CTreeGrid::resizeEvent(event);
    LayoutClosePane();
    OnSize(0, width(), height());
    // A grid shown for the first time (another tab of the Records Window)
    // hears its new size before its list has taken it: the columns fitted
    // now would see the list's old width, so they are fitted again once the
    // list has it.
    if (fitColumns)
        QMetaObject::invokeMethod(this, [this] { FitColumnsToContent(); }, Qt::QueuedConnection);
}

int CTagGrid::LayoutHeight() const
{
    // The rows take the part above the bar, less the bar's room.
    if (m_paneSplit)
        return std::max(0, m_paneSplit->Position() - 3);
    return height();
}

void CTagGrid::ShowSelectionInPane()
{
    if (!m_closePane)
        return;
    // The pane shows the one selected individual, else nobody.
    CTreeBoxItem *first = Box()->GetNextSelectedItem(nullptr);
    CDataNode *object = first && !Box()->GetNextSelectedItem(first) ? RowObject(first) : nullptr;
    m_closePane->SetUsedLast(false);
    m_closePane->ShowIndividual(object && object->IsRecord() ? dynamic_cast<CIndRec *>(object) : nullptr);
}

void CTagGrid::LayoutClosePane()
{
    if (!m_closePane || !m_paneSplit)
        return;
    const int top = m_paneSplit->Position() + 3;
    m_closePane->setGeometry(0, top, width(), std::max(0, height() - top));
}

void CTagGrid::OnSplitMoved(int, int)
{
    Relayout();
    LayoutClosePane();
    update();
}

void CTagGrid::paintEvent(QPaintEvent *event)
{
    CTreeGrid::paintEvent(event);
    if (m_paneSplit) {
        QPainter painter(this);
        m_paneSplit->DrawBar(&painter);
    }
}

void CTagGrid::mousePressEvent(QMouseEvent *event)
{
    if (m_paneSplit && event->button() == Qt::LeftButton && m_paneSplit->OnLButtonDown(event->position().toPoint())) {
        event->accept();
        return;
    }
    CTreeGrid::mousePressEvent(event);
}

void CTagGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_paneSplit && !m_paneSplit->IsDragging() && !m_paneSplit->OnSetCursor(event->position().toPoint()))
        unsetCursor();
    CTreeGrid::mouseMoveEvent(event);
}

void CTagGrid::FitColumnsToContent()
{
    if (!fitColumns || m_columnsSizedByUser || (m_mode != 2 && m_mode != 3))
        return;
    CTreeBox *box = Box();
    const int columns = Header()->GetColumnCount();
    const int room = ColumnRoom();
    if (columns < 2 || room <= 0)
        return;
    // What an earlier fitting gave the columns past the edge of a list that
    // scrolled (wholeWhenScrolling) is given back first: the list may have
    // grown since (a dialog widened after it was shown), and the columns
    // then share its room as they would have from the start.
    bool ungrown = false;
    if (int(m_scrollGrown.size()) == columns && !m_widthsRestored) {
        for (int i = 0; i < columns - 1; ++i) {
            const int grown = m_scrollGrown[size_t(i)];
            const int width = Header()->GetColumnWidth(i, true);
            if (grown > 0 && width > grown) {
                Header()->SetColumnWidth(i, width - grown, false);
                ungrown = true;
            }
        }
    }
    m_scrollGrown.assign(size_t(columns), 0);
    if (int(m_fitWanted.size()) != columns) {
        // Measured once per fill: the headings and the first rows' texts.
        const QFontMetrics fm(box->font());
        const QFontMetrics hm(Header()->font());
        const int inset = Header()->AverageCharWidth();
        m_fitWanted.assign(size_t(columns), 0);
        m_fitHasText.assign(size_t(columns), false);
        for (int i = 0; i < columns; ++i)
            if (const CColHdg *h = Header()->GetColumn(i))
                m_fitWanted[size_t(i)] = hm.horizontalAdvance(h->text) + 3 * inset;   // room for the sort mark
        int rows = 0;
        for (CTreeBoxItem *r = box->HeadItem(); r && rows < 200; r = r->nextSibling, ++rows) {
            int &label = m_fitWanted[0];
            label = qMax(label, GetLabelLeft(r) + fm.horizontalAdvance(LabelText(r)) + 2 * m_labelMargin);
            for (int i = 1; i < columns; ++i)
                if (RecordColumn(i)) {
                    const QString text = CellText(r, i);
                    m_fitWanted[size_t(i)] = qMax(m_fitWanted[size_t(i)], fm.horizontalAdvance(text) + 2 * inset);
                    if (!text.isEmpty())
                        m_fitHasText[size_t(i)] = true;
                }
        }
    }
    // The columns before the last grow, in order, into what the last one
    // does not need; none shrinks. First each up to half the room, so that
    // one long text does not starve the columns after it; then, with what
    // is still spare, as far as their texts want (a long family name or
    // source title takes the room the other columns do not need).
    int used = m_fitWanted.back();
    for (int i = 0; i < columns - 1; ++i)
        used += Header()->GetColumnWidth(i, true);
    int spare = room - used;
    const int half = qMax(100, room / 2);
    bool changed = ungrown;
    // The grid grew narrower (a docked box took room beside it): a names
    // column cut anyway (a note's long text) gives back what it took past
    // half the room while the room was spare, so the columns after it come
    // back into view. A whole name stays whole. Only what the fitting
    // itself added counts: widths the user set or the window brought back
    // from its layout stay.
    if (Header()->GetColumnWidth(0, true) != m_fitNamesWidth)
        m_fitNamesGrown = 0;
    if (spare < 0 && m_fitNamesGrown > 0 && m_fitWanted[0] > Header()->GetColumnWidth(0, true)) {
        const int width = Header()->GetColumnWidth(0, true);
        const int give = qMin(qMin(-spare, m_fitNamesGrown), width - half);
        if (give > 0) {
            Header()->SetColumnWidth(0, width - give, false);
            spare += give;
            m_fitNamesGrown -= give;
            changed = true;
        }
    }
    for (const int cap : {half, INT_MAX}) {
        for (int i = 0; i < columns - 1 && spare > 0; ++i) {
            const int width = Header()->GetColumnWidth(i, true);
            const int grow = qMin(spare, qMin(m_fitWanted[size_t(i)], cap) - width);
            if (grow > 0) {
                Header()->SetColumnWidth(i, width + grow, false);
                spare -= grow;
                changed = true;
                if (i == 0)
                    m_fitNamesGrown += grow;
            }
        }
    }
    // Still cut, the names column takes from the columns after it what they
    // have beyond their measured texts (a Record Id column sized for long
    // numbers, a Template column with no template in it); the total stays.
    int shortBy = m_fitWanted[0] - Header()->GetColumnWidth(0, true);
    for (int i = 1; i < columns && shortBy > 0; ++i) {
        if (!RecordColumn(i))
            continue;   // texts not measured
        const int width = Header()->GetColumnWidth(i, true);
        const int give = qMin(shortBy, width - m_fitWanted[size_t(i)]);
        if (give > 0) {
            Header()->SetColumnWidth(i, width - give, false);
            Header()->SetColumnWidth(0, Header()->GetColumnWidth(0, true) + give, false);
            shortBy -= give;
            changed = true;
        }
    }
    // A column of short texts (dates, counts, years) still cut, the last
    // one aside (it stretches to the edge), takes what it lacks from the
    // widest column of long texts that is cut
    // anyway (a place or a title, read in part and widened by the user):
    // "aft1869-1883" cut to "aft1869-1..." says less than a place cut a
    // little further. The giver keeps the start of its texts; the total stays.
    const int shortText = qMax(8 * Header()->AverageCharWidth(), room / 8);
    const int keep = 8 * Header()->AverageCharWidth();
    for (int i = 1; i < columns - 1 && box->HeadItem(); ++i) {
        if (!RecordColumn(i) || m_fitWanted[size_t(i)] > shortText)
            continue;
        int lack = m_fitWanted[size_t(i)] - Header()->GetColumnWidth(i, true);
        while (lack > 0) {
            int giver = -1;
            for (int j = 1; j < columns; ++j) {
                const int width = Header()->GetColumnWidth(j, true);
                if (j != i && RecordColumn(j) && m_fitHasText[size_t(j)] && m_fitWanted[size_t(j)] > shortText
                    && width < m_fitWanted[size_t(j)]
                    && width > keep && (giver < 0 || width > Header()->GetColumnWidth(giver, true)))
                    giver = j;
            }
            if (giver < 0)
                break;
            const int width = Header()->GetColumnWidth(giver, true);
            const int give = qMin(lack, width - keep);
            Header()->SetColumnWidth(giver, width - give, false);
            Header()->SetColumnWidth(i, Header()->GetColumnWidth(i, true) + give, false);
            lack -= give;
            changed = true;
        }
    }
    // Still cut, a column with nothing in any measured row (no template on
    // any source, no status on any family) gives up all but the start of its
    // heading: the names are what the list is read by, and a heading cut
    // short over an empty column hides nothing. The last column keeps its
    // heading whole (a Notes list's "Updated" with no dates in it): it ends
    // at the header's scroll buttons, where a cut heading looks clipped.
    const int least = 4 * Header()->AverageCharWidth();
    for (int i = 1; i < columns - 1 && shortBy > 0 && box->HeadItem(); ++i) {
        if (!RecordColumn(i) || m_fitHasText[size_t(i)])
            continue;
        const int width = Header()->GetColumnWidth(i, true);
        const int give = qMin(shortBy, width - least);
        if (give > 0) {
            Header()->SetColumnWidth(i, width - give, false);
            Header()->SetColumnWidth(0, Header()->GetColumnWidth(0, true) + give, false);
            shortBy -= give;
            changed = true;
        }
    }
    // Still cut (a heading such as "Format" over a narrow column, or the
    // last column pushed past the edge), a column takes from the columns
    // before the last that are wider than all they hold: a File column kept
    // at its default width in a list with nothing in it yet, a Record Id
    // sized for long numbers. The widest spare goes first; the total stays.
    // Widths brought back from where the user left them stay as they were.
    auto spareOf = [&](int j) {
        return j < columns - 1 && (j == 0 || RecordColumn(j)) && m_fitWanted[size_t(j)] > 0
                   ? Header()->GetColumnWidth(j, true) - m_fitWanted[size_t(j)]
                   : 0;
    };
    for (int i = 1; i < columns && !m_widthsRestored; ++i) {
        if (!RecordColumn(i))
            continue;
        const bool last = i == columns - 1;
        int lack;
        if (last) {
            int others = 0;
            for (int j = 0; j < columns - 1; ++j)
                others += Header()->GetColumnWidth(j, true);
            lack = m_fitWanted[size_t(i)] - (room - others);
        } else {
            lack = m_fitWanted[size_t(i)] - Header()->GetColumnWidth(i, true);
        }
        while (lack > 0) {
            int giver = -1;
            for (int j = 0; j < columns - 1; ++j)
                if (j != i && spareOf(j) > 0 && (giver < 0 || spareOf(j) > spareOf(giver)))
                    giver = j;
            if (giver < 0)
                break;
            const int give = qMin(lack, spareOf(giver));
            Header()->SetColumnWidth(giver, Header()->GetColumnWidth(giver, true) - give, false);
            if (!last)
                Header()->SetColumnWidth(i, Header()->GetColumnWidth(i, true) + give, false);
            lack -= give;
            changed = true;
        }
    }
    if (wholeWhenScrolling) {
        // The last column stretches to the edge: scrolled to, it shows what
        // its texts want.
        CColHdg *h = Header()->GetColumn(columns - 1);
        if (h && h->leastWidth != m_fitWanted.back()) {
            h->leastWidth = m_fitWanted.back();
            changed = true;
        }
    }
    if (wholeWhenScrolling && !m_widthsRestored) {
        int total = Header()->LeastWidth(columns - 1);
        for (int i = 0; i < columns - 1; ++i)
            total += Header()->GetColumnWidth(i, true);
        // The columns that end within the room stay as the fitting shared
        // them; the one across the edge and those after it, reached by
        // scrolling, grow.
        int right = 0;
        for (int i = 0; i < columns - 1 && total > room; ++i) {
            const int width = Header()->GetColumnWidth(i, true);
            right += width;
            if (right <= room || (i > 0 && !RecordColumn(i)))
                continue;   // in view, or texts not measured
            const int grow = qMin(m_fitWanted[size_t(i)], room) - width;
            if (grow > 0) {
                right += grow;
                m_scrollGrown[size_t(i)] = grow;
                Header()->SetColumnWidth(i, width + grow, false);
                total += grow;
                changed = true;
            }
        }
    }
    m_fitNamesWidth = Header()->GetColumnWidth(0, true);
    if (changed) {
        Header()->update();
        box->UpdateScrollBars();
        box->viewport()->update();
    }
}

int CTagGrid::ColumnsWantedWidth()
{
    FitColumnsToContent();
    int wanted = 0;
    const int columns = Header()->GetColumnCount();
    for (int i = 0; i < columns; ++i) {
        const int width = Header()->GetColumnWidth(i, true);
        const int measured = FitWantedWidth(i);
        wanted += i + 1 < columns ? qMax(width, measured) : (measured > 0 ? measured : width);
    }
    return wanted;
}

int CTagGrid::ColumnsShortBy()
{
    return ColumnsWantedWidth() - ColumnRoom();
}

void CTagGrid::WidenToColumns(double share)
{
    // Reckoned from the grid's own width, not its list's: a dialog not yet
    // shown has not laid out the list's rows. The room a vertical scroll bar
    // takes is kept whether or not one shows.
    CTreeBox *box = Box();
    const int chrome = width() - box->width() + 2 * box->frameWidth()
                     + box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box);
    const QScreen *on = screen();
    const int most = on ? int(on->availableGeometry().width() * share) : INT_MAX;
    const int wanted = qMin(ColumnsWantedWidth() + chrome, most);
    if (wanted > minimumWidth())
        setMinimumWidth(wanted);
}

void CTagGrid::CapFirstColumn()
{
    const int half = qMax(100, ColumnRoom() / 2);
    if (GetColumnWidth(0) > half)
        SetColumnWidth(0, half);
}

bool CTagGrid::ApplyColumnWidths(CPrefsWndLayout *layout, int group)
{
    if (!layout) {
        CapFirstColumn();
        return false;
    }
    const QList<int> widths = layout->GetColumnWidths(group);
    const int columns = Header()->GetColumnCount();
    if (widths.size() != columns)
        CapFirstColumn();
    const int cap = Prefs::maxColumnWidth > 0 ? Prefs::maxColumnWidth : INT_MAX;
    for (int i = 0; i < qMin(int(widths.size()), columns); ++i)
        Header()->SetColumnWidth(i, qMax(4, qMin(widths[i], cap)), false);
    if (!widths.isEmpty())
        m_widthsRestored = true;
    Box()->UpdateScrollBars();
    Box()->viewport()->update();
    return !widths.isEmpty();
}

void CTagGrid::GetColumnWidths(CPrefsWndLayout *layout, int group) const
{
    if (!layout)
        return;
    QList<int> widths;
    for (int i = 0; i < Header()->GetColumnCount(); ++i)
        widths << Header()->GetColumnWidth(i, true);
    layout->SetColumnWidths(widths, group);
}

void CTagGrid::StoreColumnWidths(CPrefsColumnSet &set, bool grow) const
{
    const int columns = Header()->GetColumnCount();
    while (grow && set.size() < columns)
        set.append(CPrefsColData());
    for (int i = 0; i < set.size(); ++i)
        set[i].pixelWidth = i < columns ? qMax(7, Header()->GetColumnWidth(i, true)) : 40;
}

void CTagGrid::SetColumnWidthsFromColData(const CPrefsColumnSet &set)
{
    for (int i = 0; i < qMin(int(set.size()), Header()->GetColumnCount()); ++i)
        if (set[i].pixelWidth > 0) {
            Header()->SetColumnWidth(i, set[i].pixelWidth, false);
            m_widthsRestored = true;
        }
    Box()->UpdateScrollBars();
    Box()->viewport()->update();
}

bool CTagGrid::AddColumnFromColData(const CPrefsColData &d, int averageCharWidth)
{
    auto column = std::make_unique<CTagGridColumn>();
    column->sortSense = d.ascending;
    if (d.expression.startsWith(QStringLiteral("=IsInList(,\""), Qt::CaseInsensitive)) {
        const int start = 12;
        const int end = d.expression.indexOf(QLatin1Char('"'), start);
        column->namedList = d.expression.mid(start, end < 0 ? -1 : end - start);
    }
    if (!column->expr->Parse(d.expression))
        return false;
    const int width = d.pixelWidth > 0 ? d.pixelWidth : (d.width > 0 ? d.width : 10) * qMax(1, averageCharWidth);
    CColumnHeader *h = Header();
    if (h->GetColumnCount() == 2 && !RecordColumn(1)) {
        CColHdg *c = h->GetColumn(1);
        c->owner = column.release();
        h->SetColumn(1, d.heading, d.alignment, true);
        h->SetColumnWidth(1, width, false);
    } else {
        CTagGridColumn *raw = column.release();
        if (!h->InsertColumn(-1, d.heading, d.alignment, width, raw)) {
            delete raw;
            return false;
        }
    }
    Box()->UpdateScrollBars();
    Box()->viewport()->update();
    return true;
}

bool CTagGrid::AddColumn(const QString &expression, const QString &sample, const QString &heading, int columnId,
                         bool sortSense)
{
    CPrefsColData d;
    d.heading = heading;
    d.expression = expression;
    d.alignment = columnId;
    d.ascending = sortSense;
    d.pixelWidth = QFontMetrics(Box()->font()).horizontalAdvance(sample);
    return AddColumnFromColData(d, 0);
}

bool CTagGrid::ApplyColumnSet(const CTypeNode *recordType, const CPrefsColumnSet *given)
{
    ResetColumns();
    int kind = -1;
    const CSchema *schema = GetDataTreeSchema();
    for (int k = 0; schema && recordType && k < 12; ++k)
        if (schema->RecordType(k) == recordType)
            kind = k;
    const CPrefsColumnSet *set = given ? given : (kind >= 0 && kind <= 10 ? CPrefs::GetColumnSet(kind) : nullptr);
    if (!set || set->size() < 2)
        return true;
    // A data column's width in characters counts digit-wide characters: most
    // of them hold numbers and dates, whose digits are wider than the font's
    // average character ("1893-1968" was cut in an 11-character Dates
    // column). The names' column keeps the average.
    const QFontMetrics metrics(Box()->font());
    const int avg = qMax(1, metrics.averageCharWidth());
    const int digit = qMax(avg, metrics.horizontalAdvance(QLatin1Char('0')));
    const CPrefsColData &first = set->front();
    SetColumnWidth(0, first.pixelWidth > 0 ? first.pixelWidth : (first.width > 0 ? first.width : 10) * avg);
    for (qsizetype i = 1; i < set->size(); ++i)
        if (!AddColumnFromColData(set->at(i), digit)) {
            ResetColumns();
            return false;
        }
    // The kind's remembered sort keys replace the defaults when their columns exist.
    if (kind >= 0 && kind <= 10) {
        if (const CPrefsSortKey *keys = CPrefs::GetSortKeys(kind)) {
            if (keys[0].column >= 0 && keys[0].column < Header()->GetColumnCount()) {
                for (int i = 0; i < 3; ++i)
                    m_sortKeys[i] = keys[i].column < Header()->GetColumnCount() ? keys[i] : SortKey();
            }
        }
    }
    return true;
}

bool CTagGrid::SetRecordType(const CTypeNode *recordType, const CPrefsColumnSet *columnSet)
{
    Header()->SetColumn(1, QString(), ColumnId(1), RecordColumn(1) != nullptr);
    m_sortKeys = {};
    m_sortKeys[0].column = 0;
    m_sortKeys[1].column = m_sortKeys[2].column = -1;
    int kind = -1;
    const CSchema *schema = GetDataTreeSchema();
    for (int k = 0; schema && recordType && k < 12; ++k)
        if (schema->RecordType(k) == recordType)
            kind = k;
    if (kind == 11) {
        Header()->SetColumn(0, tr(kKindTexts[11].heading), 0, false);
        Header()->SetColumn(1, QString(), 0, false);
        Box()->emptyText = tr(kKindTexts[11].empty);
        return true;
    }
    if (kind >= 0) {
        Header()->SetColumn(0, tr(kKindTexts[kind].heading), 0, true);
        Box()->emptyText = tr(kKindTexts[kind].empty);
    } else {
        if (!columnSet)
            AddColumn(QStringLiteral("=RecordId()"), QStringLiteral("+Record Id+"), tr("Record Id"), 0, true);
        Header()->SetColumn(0, tr("Records"), 0, true);
        Box()->emptyText = tr("Empty List");
    }
    // Rows of equal names go by the further keys the columns offer: the
    // record id, and for individuals first their life dates (earliest first:
    // the Dates column sorts latest first by itself), so that people of the
    // same name come in date order rather than by record number. The
    // columns come in the set's order; remembered keys replace these.
    if (const CPrefsColumnSet *set = columnSet ? columnSet : (kind >= 0 && kind <= 10 ? CPrefs::GetColumnSet(kind) : nullptr)) {
        int recordIdColumn = -1, lifeDatesColumn = -1;
        for (qsizetype i = 1; i < set->size(); ++i) {
            const QString expression = QString(set->at(i).expression).remove(QLatin1Char(' '));
            if (recordIdColumn < 0 && expression.contains(QLatin1String("RecordId("), Qt::CaseInsensitive))
                recordIdColumn = int(i);
            if (lifeDatesColumn < 0 && expression.contains(QLatin1String("LifeDates("), Qt::CaseInsensitive))
                lifeDatesColumn = int(i);
        }
        if (kind == 0 && lifeDatesColumn > 0) {
            m_sortKeys[1] = SortKey{lifeDatesColumn, true};
            m_sortKeys[2] = recordIdColumn > 0 ? SortKey{recordIdColumn, false} : SortKey();
        } else if (recordIdColumn > 0) {
            m_sortKeys[1] = SortKey{recordIdColumn, false};
        }
    }
    if ((columnSet || kind >= 0) && !ApplyColumnSet(recordType, columnSet)) {
        ResetColumns();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- texts

int CTagGrid::GetFieldLabel(CTreeBoxItem *row, CDataNode *object, QString &out)
{
    if (Sink() && Sink()->GetFieldLabel(this, row, object, out))
        return 1;
    if (!object)
        return 0;
    const CTypeNode *type = object->GetFieldType();
    const int id = object->GetTypeId();
    const CRecordWindowOptions &o = RecordWindowOptions();
    if (object->IsRecord()) {
        if (row && row->level == 0 && id == TypeId::INDI && o.surnamesFirst) {
            for (CDataNode *n = object->FindChild(TypeId::NAME); n; n = object->FindChild(TypeId::NAME, n)) {
                const auto *name = dynamic_cast<const CNameNode *>(n);
                if (name && !name->IsEmpty()) {
                    out = name->FormatName(22, false, QString()).left(512);
                    return 1;
                }
            }
        }
        object->GetDisplayText(out, 0);
        return 1;
    }
    // A fact whose type tells it in a sentence reads as that sentence while
    // its row is closed: events on any closed row, attributes on a closed
    // row with fields below.
    const auto sentenceOf = [object]() {
        if (FactSentenceTemplate(object, false).isEmpty())
            return QString();
        return FactSentence(object, dynamic_cast<const CIndRec *>(object->GetOwnerRecord()));
    };
    if (type && type->IsEvent()) {
        if (row && row->expandState != 1) {
            const QString sentence = sentenceOf();
            if (!sentence.isEmpty()) {
                out = sentence;
                return 1;
            }
        }
        if (row && row->expandState != 1 && object->HasVisibleChild()) {
            QString t = object->GetTypeLabel();
            QString date, place, own;
            if (CDataNode *d = object->FindChild(TypeId::DATE))
                d->GetDisplayText(date, 0);
            if (CDataNode *p = object->FindChild(TypeId::PLAC))
                p->GetDisplayText(place, 0);
            if (!date.isEmpty())
                t += QLatin1Char(' ') + date;
            if (id != 3106) {
                object->GetDisplayText(own, 0);
                if (!own.isEmpty())
                    t += QLatin1Char(' ') + own;
            }
            if (!place.isEmpty())
                t += tr(" in ") + place;
            out = t;
            return 1;
        }
        return 0;
    }
    if (type && type->IsAttribute()) {
        if (row && row->expandState == 2) {
            const QString sentence = sentenceOf();
            if (!sentence.isEmpty()) {
                out = sentence;
                return 1;
            }
        }
        return 0;
    }
    // The record flags read as the flags set while their row is closed.
    if (id == TypeId::Flags && row && row->expandState == 2) {
        object->GetDisplayText(out, 0);
        return 1;
    }
    // A source-template field is named as its template names it; one the
    // source's template does not define says so.
    if (const auto *sd = dynamic_cast<const CSdFieldNode *>(object); sd && sd->GetFieldKind() >= 0) {
        const CDataNode *holder = object->GetParent();
        const auto *source = dynamic_cast<const CSrcRec *>(holder);
        if (!source && holder && holder->IsLinkType())
            source = dynamic_cast<const CSrcRec *>(holder->GetLinkedRecord());
        const auto *tpl = source ? dynamic_cast<const CSrtRec *>(source->GetTemplate()) : nullptr;
        const CFieldDefNode *def = tpl ? tpl->FindFieldDefByCode(sd->GetFieldCode(), sd->GetFieldKind()) : nullptr;
        out = def ? def->GetName() + tr(" (t)") : tr("Undefined Template Field (") + sd->GetFieldCode() + u')';
        return 1;
    }
    CDataNode *parentObject = row && row->parent ? nodeOf(row->parent) : nullptr;
    switch (id) {
    case TypeId::CHIL:
    case TypeId::HUSB:
    case TypeId::WIFE:
        if (parentObject && parentObject->GetTypeId() == TypeId::FAMC) {
            out = id == TypeId::CHIL ? tr("Sibling") : id == TypeId::HUSB ? tr("Father") : tr("Mother");
            return 1;
        }
        return 0;
    case TypeId::FAMC:
        out = tr("Parents family");
        return 1;
    case TypeId::FAMS:
        out = tr("Spouse family");
        return 1;
    default:
        return 0;
    }
}

int CTagGrid::GetValueText(CTreeBoxItem *row, CDataNode *object, QString &out)
{
    if (Sink() && Sink()->GetValueText(this, row, object, out))
        return 1;
    if (!object)
        return 0;
    const CTypeNode *type = object->GetFieldType();
    if (type && type->IsRecordFlag()) {
        out.clear();
        return 1;
    }
    // A person's name as its field edits it: with "Surname Slashes" set the
    // slashes only where they are needed ("John Smith", "Jan /van der Berg/"),
    // else as stored ("John /Smith/").
    if (const auto *name = dynamic_cast<const CNameNode *>(object);
        name && !name->GetValue().isEmpty() && dynamic_cast<const CIndRec *>(object->GetOwnerRecord())) {
        out = CNameNode::surnameSlashes != 0 ? name->GetTextNoSlashes() : name->GetValue();
        return 1;
    }
    const CRecordWindowOptions &o = RecordWindowOptions();
    CRecordNode *linked = object->IsLinkType() ? object->GetLinkedRecord() : nullptr;
    if (!linked)
        return 0;
    const int id = object->GetTypeId();
    auto appendId = [&](CRecordNode *r) {
        if (!o.linkedRecordIds || !r)
            return;
        if (r->GetRecordKind() == 1 && o.idsExceptFamilies)
            return;
        out += QStringLiteral(" [%1]").arg(r->GetRecordId());
    };
    if (auto *ind = dynamic_cast<CIndRec *>(linked)) {
        out = ind->GetDisplayName(DisplayNameOptions());
        if (id == TypeId::CHIL && o.showPedigree) {
            const auto *fam = dynamic_cast<const CFamRec *>(object->GetOwnerRecord());
            const QString pedigree = fam ? ind->GetPedigreeText(fam) : QString();
            if (!pedigree.isEmpty())
                out += QStringLiteral(" (") + pedigree + QLatin1Char(')');
        }
        appendId(linked);
        return 1;
    }
    if (id == TypeId::FAMS) {
        CRecordNode *self = object->GetOwnerRecord();
        CDataNode *husb = linked->FindChild(TypeId::HUSB);
        CDataNode *wife = linked->FindChild(TypeId::WIFE);
        CRecordNode *h = husb ? husb->GetLinkedRecord() : nullptr;
        CRecordNode *w = wife ? wife->GetLinkedRecord() : nullptr;
        auto nameOf = [](CRecordNode *r) {
            auto *i = dynamic_cast<CIndRec *>(r);
            return i ? i->GetDisplayName(DisplayNameOptions()) : QString();
        };
        if (h == self)
            out = w ? tr("...with ") + nameOf(w) : tr("<no wife>");
        else if (w == self)
            out = h ? tr("...with ") + nameOf(h) : tr("<no husband>");
        else
            out = tr("<no spouse>");
        appendId(linked);
        return 1;
    }
    linked->GetDisplayText(out, 0);
    appendId(linked);
    return 1;
}

QString CTagGrid::LabelText(CTreeBoxItem *row)
{
    CDataNode *object = nodeOf(row);
    QString out;
    if (GetFieldLabel(row, object, out))
        return out;
    return object ? object->GetTypeLabel() : QString();
}

QString CTagGrid::CellText(CTreeBoxItem *row, int column)
{
    CDataNode *object = nodeOf(row);
    if (!row || !object)
        return QString();
    if (column == 0)
        return LabelText(row);
    if (row->level == 0 && object->IsRecord()) {
        CTagGridColumn *c = RecordColumn(column);
        return c ? c->expr->GetText(object) : QString();
    }
    if (column != 1)
        return QString();
    QString out;
    if (GetValueText(row, object, out))
        return out;
    object->GetDisplayText(out, 0);
    return out;
}

// ---------------------------------------------------------------- links

bool CTagGrid::PassLinkFilter(CDataNode *child, CDataNode *parentObject, bool *backLink) const
{
    if (backLink)
        *backLink = false;
    if (!child)
        return false;
    if (child->GetFieldType() && child->GetFieldType()->IsHidden())
        return false;
    if (!parentObject)
        return true;
    const CRecordWindowOptions &o = RecordWindowOptions();
    const int id = child->GetTypeId();
    const int pid = parentObject->GetTypeId();
    CRecordNode *owner = parentObject->GetOwnerRecord();
    bool back = false;
    int option = 0;
    bool fewOthers = false;
    if (id == TypeId::CHIL && pid == TypeId::FAMC) {
        back = child->GetLinkedRecord() == owner;
        option = o.showChild;
        fewOthers = linkCount(child->GetParent(), TypeId::CHIL) < 2;
    } else if (id == TypeId::FAMC && pid == TypeId::CHIL) {
        back = child->GetLinkedRecord() == owner;
        option = o.showFamilyAsChild;
        fewOthers = linkCount(child->GetParent(), TypeId::FAMC) < 2;
    } else if (id == TypeId::FAMS && (pid == TypeId::HUSB || pid == TypeId::WIFE)) {
        back = child->GetLinkedRecord() == owner;
        option = o.showFamilyAsSpouse;
        fewOthers = linkCount(child->GetParent(), TypeId::FAMS) < 2;
    } else if ((id == TypeId::HUSB || id == TypeId::WIFE) && pid == TypeId::FAMS) {
        back = child->GetLinkedRecord() == owner;
        option = o.showSpouse == 1 ? 1 : 0;
    } else {
        return true;
    }
    if (backLink)
        *backLink = back;
    if (!back)
        return true;
    return !(option == 1 || (option == 2 && fewOthers));
}

bool CTagGrid::OnItemExpanding(CTreeBox *box, CTreeBoxItem *row, bool expand)
{
    if (!expand || !row)
        return true;
    CDataNode *object = nodeOf(row);
    if (!object)
        return true;
    CTreeBoxItem *last = box->GetLastChild(row);
    for (CDataNode *c = object->GetFirstChild(); c; c = c->GetNextSibling()) {
        bool back = false;
        if (c->IsDeleted() || !PassLinkFilter(c, object, &back))
            continue;
        last = AddRowFor(row, last, c, back ? quint32(kRowBackLink) : 0u);
    }
    if ((row->key & kRowLinkFollowed) && isLinkNode(object)) {
        CDataNode *linked = object->GetLinkedRecord();
        for (CDataNode *c = linked->GetFirstChild(); c; c = c->GetNextSibling()) {
            bool back = false;
            if (c->IsDeleted() || !PassLinkFilter(c, object, &back))
                continue;
            last = AddRowFor(row, last, c, back ? quint32(kRowBackLink) : 0u);
        }
    }
    FitToOpenedRows(row);
    return true;
}

void CTagGrid::FitToOpenedRows(CTreeBoxItem *row)
{
    // The opened row's lines ("Birth 17 July 1893") widen the names' column
    // into room the other columns do not need, as the records' names did.
    if (!fitColumns || m_columnsSizedByUser || (m_mode != 2 && m_mode != 3))
        return;
    FitColumnsToContent();
    if (m_fitWanted.empty())
        return;
    const QFontMetrics fm(Box()->font());
    int wanted = m_fitWanted[0];
    for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
        wanted = qMax(wanted, GetLabelLeft(c) + fm.horizontalAdvance(LabelText(c)) + 2 * m_labelMargin);
    if (wanted == m_fitWanted[0])
        return;
    m_fitWanted[0] = wanted;
    FitColumnsToContent();
}

void CTagGrid::ExpandLinkRow(CTreeBoxItem *row, bool follow)
{
    // Rebuild the children under the new state (the box discards them on collapse).
    if (follow)
        row->key |= kRowLinkFollowed;
    else
        row->key &= ~kRowLinkFollowed;
    Box()->ExpandItem(row, false, 1);
    Box()->ExpandItem(row, true, 1);
    if (!row->firstChild)
        row->expandState = 2;
}

bool CTagGrid::ToggleLink(CTreeBoxItem *row)
{
    CDataNode *object = nodeOf(row);
    if (!row || !isLinkNode(object))
        return false;
    if (row->expandState != 1) {
        row->key ^= kRowLinkFollowed;
        Box()->RedrawItem(row);
        if ((row->key & kRowLinkFollowed)
            && (object->HasVisibleChild() || object->GetLinkedRecord()->HasVisibleChild()))
            Box()->ExpandItem(row, true, 1);
    } else {
        ExpandLinkRow(row, !(row->key & kRowLinkFollowed));
    }
    return true;
}

// ---------------------------------------------------------------- sorting

void CTagGrid::ResolveSortKeys()
{
    m_resolved = {};
    for (int i = 0; i < 3; ++i) {
        const SortKey &k = m_sortKeys[i];
        if (k.column < 0)
            break;
        if (k.column == 0) {
            m_resolved[i].kind = k.reverse ? kKeyLabelReverse : kKeyLabel;
            continue;
        }
        CTagGridColumn *c = RecordColumn(k.column);
        if (!c || c->expr->Kind() == CQkDataExpr::Empty)
            break;
        m_resolved[i].kind = (k.reverse != c->sortSense) ? kKeyValue : kKeyValueReverse;
        m_resolved[i].expr = c->expr.get();
    }
}

int CTagGrid::CompareByKeys(CDataNode *a, CDataNode *b) const
{
    if (!a || !b) {
        if (a == b)
            return 0;
        return !a ? -1 : 1;
    }
    for (const ResolvedKey &k : m_resolved) {
        int r = 0;
        switch (k.kind) {
        case kKeyNone:
            return 0;
        case kKeyLabel:
        case kKeyLabelReverse: {
            CDataNode *x = k.kind == kKeyLabel ? a : b;
            CDataNode *y = k.kind == kKeyLabel ? b : a;
            if (m_mode == 1)
                r = 0;
            else if (m_mode == 3 && x->GetFieldType() != y->GetFieldType())
                r = CompareRecordKindOrder(x->GetFieldType(), y->GetFieldType());
            else
                r = x->CompareText(y);
            break;
        }
        default: {
            CDataNode *x = k.kind == kKeyValue ? a : b;
            CDataNode *y = k.kind == kKeyValue ? b : a;
            if (const CDataRefPath *path = k.expr->Path()) {
                CDataNode *nx = path->Evaluate(x);
                CDataNode *ny = path->Evaluate(y);
                r = (!nx || !ny) ? (nx == ny ? 0 : (!nx ? -1 : 1)) : nx->CompareText(ny);
            } else if (CQkExpr *e = k.expr->Expr()) {
                CQkEvalContext cx, cy;
                cx.record = x;
                cy.record = y;
                r = e->CompareRecords(cx, cy, 500);
            }
            break;
        }
        }
        if (r)
            return r;
    }
    return 0;
}

int CTagGrid::CompareItems(CTreeBox *, quintptr data1, quint32, quintptr data2, quint32)
{
    return CompareRowObjects(reinterpret_cast<CDataNode *>(data1), reinterpret_cast<CDataNode *>(data2));
}

bool CTagGrid::SortByNumbers(const std::array<CRowSortKeys, 3> &rowKeys, size_t count,
                             const std::function<bool(size_t)> &noRecord, std::vector<quint32> &order) const
{
    // Every key must give each row one number.
    int active = 0;
    std::array<std::vector<quint64>, 3> numbers;
    for (; active < 3 && m_resolved[size_t(active)].kind != kKeyNone; ++active) {
        const ResolvedKey &k = m_resolved[size_t(active)];
        const bool keyed = k.kind == kKeyValue || k.kind == kKeyValueReverse || k.kind == kKeyLabel
                           || k.kind == kKeyLabelReverse;
        if (!keyed || !rowKeys[size_t(active)].IsBuilt() || !rowKeys[size_t(active)].Numbers(numbers[size_t(active)])
            || numbers[size_t(active)].size() != count)
            return false;
    }
    if (active == 0)
        return false;
    // Rows without a record first, as they stand; the others put in order
    // one key at a time from the last: each pass sorts (number, place)
    // pairs, so rows of equal numbers keep the order of the pass before.
    // That is the order of the stable sort over the comparison of the keys
    // in turn, in a time that grows with the rows rather than with their
    // comparisons (no row's keys are read twice in a pass).
    order.clear();
    order.reserve(count);
    for (size_t j = 0; j < count; ++j)
        if (noRecord(j))
            order.push_back(quint32(j));
    const size_t first = order.size();
    for (size_t j = 0; j < count; ++j)
        if (!noRecord(j))
            order.push_back(quint32(j));
    std::vector<quint64> keyed(order.size() - first);
    for (int i = active - 1; i >= 0; --i) {
        const ResolvedKey &k = m_resolved[size_t(i)];
        const bool forward = k.kind == kKeyValue || k.kind == kKeyLabel;
        const std::vector<quint64> &n = numbers[size_t(i)];
        for (size_t p = 0; p < keyed.size(); ++p) {
            const quint64 v = n[order[first + p]];
            keyed[p] = forward ? v : ~v;
        }
        SortPlacesByNumbers(order.data() + first, keyed.data(), keyed.size());
    }
    return true;
}

void CTagGrid::Sort(int column, bool reverse, int request, bool doSort)
{
    if (column < 0)
        return;
    if (!((m_node && (m_mode == 2 || m_mode == 3)) || (!m_node && m_mode == 3)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseEditor(true);
    for (int i = 0; i < 3; ++i) {
        if (m_sortKeys[i].column == column) {
            for (int j = i; j < 2; ++j)
                m_sortKeys[j] = m_sortKeys[j + 1];
            m_sortKeys[2] = SortKey();
            break;
        }
    }
    m_sortKeys[2] = m_sortKeys[1];
    m_sortKeys[1] = m_sortKeys[0];
    SortKey first;
    first.column = column;
    CTagGridColumn *c = column > 0 ? RecordColumn(column) : nullptr;
    if (request == 1 || request == 2)
        first.reverse = column == 0 ? request == 2 : (c ? (request == 1 ? !c->sortSense : c->sortSense) : false);
    else
        first.reverse = reverse;
    m_sortKeys[0] = first;
    if (m_sortKeys[2].column < 0)
        m_sortKeys[2] = SortKey();
    ResolveSortKeys();
    if (doSort && Box()->HeadItem()) {
        // Each row's key nodes are resolved once, and where the nodes allow
        // it their sort keys are made once too (collation keys, packed
        // dates): the comparisons then read small values. The keys compare
        // as the nodes do, so the order is the nodes' order.
        struct Entry
        {
            CTreeBoxItem *row;
            CDataNode *node;
            CDataNode *keys[3];
        };
        // The rows' records lie all over memory in a large tree: the row 32
        // places ahead is asked for, the record of the row 16 ahead and its
        // first field, so that the waits for memory overlap. Where every
        // key's path only reads fields, a long list is read in runs on the
        // kept threads (their waits overlap too).
        const std::vector<CTreeBoxItem *> rowList = Box()->TopRows();
        std::vector<Entry> entries(rowList.size());
        bool fieldsOnly = true;
        for (int i = 0; i < 3; ++i)
            if (m_resolved[i].expr && m_resolved[i].expr->Path())
                fieldsOnly = fieldsOnly && m_resolved[i].expr->Path()->ReadsFieldsOnly();
        RecordChunks::ForEachRun(rowList.size(), fieldsOnly ? RecordChunks::RunsForLight(rowList.size()) : 1,
                                 [&](int, std::size_t begin, std::size_t end) {
            for (size_t at = begin; at < end; ++at) {
                if (at + 32 < end)
                    __builtin_prefetch(rowList[at + 32]);
                if (at + 16 < end)
                    if (const CDataNode *ahead = nodeOf(rowList[at + 16]))
                        __builtin_prefetch(ahead);
                if (at + 8 < end)
                    if (const CDataNode *ahead = nodeOf(rowList[at + 8]))
                        __builtin_prefetch(ahead->GetFirstChild());
                CTreeBoxItem *r = rowList[at];
                CDataNode *n = nodeOf(r);
                Entry e{r, n, {nullptr, nullptr, nullptr}};
                for (int i = 0; i < 3 && n; ++i)
                    if (m_resolved[i].expr && m_resolved[i].expr->Path())
                        e.keys[i] = m_resolved[i].expr->Path()->Evaluate(n);
                entries[at] = e;
            }
        });
        std::array<CRowSortKeys, 3> rowKeys;
        std::vector<const CDataNode *> keyNodes(entries.size());
        for (int i = 0; i < 3 && m_resolved[i].kind != kKeyNone; ++i) {
            const ResolvedKey &k = m_resolved[i];
            if ((k.kind == kKeyValue || k.kind == kKeyValueReverse) && k.expr->Path()) {
                for (size_t j = 0; j < entries.size(); ++j)
                    keyNodes[j] = entries[j].keys[i];
                rowKeys[i].BuildValues(keyNodes);
            } else if ((k.kind == kKeyLabel || k.kind == kKeyLabelReverse) && m_mode != 1) {
                for (size_t j = 0; j < entries.size(); ++j)
                    keyNodes[j] = entries[j].node;
                rowKeys[i].BuildRecords(keyNodes);
            }
        }
        // The rows' numbers are sorted rather than the entries: four bytes
        // moved per step, the keys read where they lie.
        std::vector<quint32> order(entries.size());
        for (size_t j = 0; j < order.size(); ++j)
            order[j] = quint32(j);
        auto compare = [this, &rowKeys, &entries](quint32 ia, quint32 ib) {
            const Entry &ea = entries[ia];
            const Entry &eb = entries[ib];
            CDataNode *a = ea.node;
            CDataNode *b = eb.node;
            if (!a || !b)
                return !a && b;
            for (int i = 0; i < 3; ++i) {
                const ResolvedKey &k = m_resolved[i];
                if (k.kind == kKeyNone)
                    break;
                int r;
                if (rowKeys[i].IsBuilt()) {
                    const bool forward = k.kind == kKeyValue || k.kind == kKeyLabel;
                    r = forward ? rowKeys[i].Compare(ia, ib) : rowKeys[i].Compare(ib, ia);
                } else if ((k.kind == kKeyValue || k.kind == kKeyValueReverse) && k.expr->Path()) {
                    CDataNode *x = k.kind == kKeyValue ? ea.keys[i] : eb.keys[i];
                    CDataNode *y = k.kind == kKeyValue ? eb.keys[i] : ea.keys[i];
                    r = (!x || !y) ? (x == y ? 0 : (!x ? -1 : 1)) : x->CompareText(y);
                } else {
                    const std::array<ResolvedKey, 3> saved = m_resolved;
                    std::array<ResolvedKey, 3> one{};
                    one[0] = k;
                    const_cast<CTagGrid *>(this)->m_resolved = one;
                    r = CompareByKeys(a, b);
                    const_cast<CTagGrid *>(this)->m_resolved = saved;
                }
                if (r)
                    return r < 0;
            }
            return false;
        };
        if (!SortByNumbers(rowKeys, entries.size(), [&entries](size_t j) { return entries[j].node == nullptr; },
                           order))
            std::stable_sort(order.begin(), order.end(), compare);
        std::vector<CTreeBoxItem *> rows;
        rows.reserve(entries.size());
        for (const quint32 j : order)
            rows.push_back(entries[j].row);
        // Followed rows are collapsed first, as the box's own sort does.
        for (CTreeBoxItem *r : rows)
            if (r->expandState == 1)
                Box()->ExpandItem(r, false, 1);
        Box()->SetTopLevelOrder(rows);
        if (Sink())
            Sink()->OnSorted(this, column, first.reverse);
    }
    m_resolved = {};
    QApplication::restoreOverrideCursor();
}

void CTagGrid::ResetView()
{
    Sort(0, false, 1, true);
}

void CTagGrid::RestoreSort()
{
    if (m_sortKeys[0].column >= 0)
        Sort(m_sortKeys[0].column, m_sortKeys[0].reverse, 0, true);
    else
        CTreeGrid::ResetView();
}

void CTagGrid::SaveSortState()
{
    const int kind = recordKindOf(m_node);
    if (CPrefsSortKey *keys = (kind >= 0 && kind <= 10) ? CPrefs::GetSortKeys(kind) : nullptr)
        for (int i = 0; i < 3; ++i)
            keys[i] = m_sortKeys[i];
}

void CTagGrid::SaveSortKeys(CPrefsWndLayout *layout, int group) const
{
    if (!layout)
        return;
    QList<int> values;
    for (const SortKey &k : m_sortKeys) {
        if (k.column < 0)
            break;
        values << (k.reverse ? -(k.column + 1) : k.column + 1);
    }
    layout->SetColumnWidths(values, group);
}

void CTagGrid::LoadSortKeys(const CPrefsWndLayout *layout, int group)
{
    if (!layout)
        return;
    const QList<int> values = layout->GetColumnWidths(group);
    // The last key first, so that the first ends up primary; only the first sorts.
    for (int i = qMin(3, int(values.size())) - 1; i >= 0; --i) {
        const int v = values[i];
        if (v == 0)
            continue;
        Sort(qAbs(v) - 1, v < 0, 0, i == 0);
    }
}

void CTagGrid::Click(CColumnHeader *header, int column)
{
    HideTip();
    const bool alt = ((QGuiApplication::queryKeyboardModifiers() | header->LastReleaseModifiers())
                      & Qt::AltModifier) != 0;
    Sort(column, alt, 0, true);
}

void CTagGrid::EndResize(CColumnHeader *header, int column)
{
    if (header && header->IsUserResizing())
        m_columnsSizedByUser = true;
    if (Sink())
        Sink()->OnColumnResized(this, column);
}

// ---------------------------------------------------------------- focus and colours

void CTagGrid::FocusGrid()
{
    if (Sink() && Sink()->FocusGrid(this))
        return;
    CTreeGrid::FocusGrid();
}

bool CTagGrid::GetBackgroundColour(ColorRef *out)
{
    return Sink() && Sink()->GetBackgroundColour(this, out);
}

// ---------------------------------------------------------------- box notifications

void CTagGrid::OnItemDeleting(CTreeBox *, CTreeBoxItem *row)
{
    if (Sink())
        Sink()->OnItemDeleting(this, row);
}

void CTagGrid::OnSelChanging(CTreeBox *)
{
    if (Sink())
        Sink()->OnSelChanging(this);
}

void CTagGrid::OnSelChanged(CTreeBox *)
{
    UpdateMoveButtons();
    if (!m_selecting)
        ShowSelectionInPane();
    if (Sink() && !m_selecting)
        Sink()->OnSelChanged(this);
}

void CTagGrid::OnSetFocus(CTreeBox *)
{
    if (Sink())
        Sink()->OnSetFocus(this);
}

void CTagGrid::OnKillFocus(CTreeBox *)
{
    if (Sink())
        Sink()->OnKillFocus(this);
}

bool CTagGrid::OnLButtonUp(CTreeBox *box, CTreeBoxItem *row, int keyFlags, int x, int y, int part)
{
    return !Sink() || Sink()->OnLButtonUp(this, box, row, keyFlags, x, y, part);
}

bool CTagGrid::OnLButtonDblClk(CTreeBox *box, CTreeBoxItem *row, int part)
{
    if (!row)
        return true;
    if (Sink() && !Sink()->OnDblClick(this, row, part))
        return false;
    // A plain list has nothing to open; a row opens or closes only when it is
    // the one selected row, and not through its button (the press did that).
    if (box->Mode() == 3 || part == CTreeBox::kPartButton)
        return false;
    if (!row->selected || box->GetNextSelectedItem(nullptr) != row || box->GetNextSelectedItem(row))
        return false;
    // Rows shown under it close one level; otherwise its whole subtree opens
    // (a link's own sub-fields: following it is the link box's).
    if (row->firstChild)
        box->ExpandItem(row, false, 1);
    else
        box->ExpandItem(row, true, 99);
    return false;
}

bool CTagGrid::OnMouseWheel(CTreeBox *, int keyFlags, int delta, int x, int y)
{
    return !Sink() || Sink()->OnMouseWheel(this, keyFlags, delta, x, y);
}

bool CTagGrid::OnSetCursor(QWidget *window, int hitTest, int message)
{
    return !Sink() || Sink()->OnSetCursor(this, window, hitTest, message);
}
