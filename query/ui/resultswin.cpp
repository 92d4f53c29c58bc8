#include "query/ui/resultswin.h"
#include "query/rowsortkeys.h"

#include "core/textfile.h"
#include "core/ui/appwaitcursor.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/recordchunks.h"
#include "model/tree/undolog.h"
#include "query/qkexpr.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "query/ui/qryoutputdlgs.h"
#include "recordlists/ui/nodeimages.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/colours.h"
#include "ui/gridpane.h"
#include "ui/virtualkey.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kRwUndoDeleteCells = 51;

// A column that shows a field or record of the tree rather than a computed text.
bool RwIsDataLinked(const CQkDataExpr &condition)
{
    if (condition.Path())
        return true;
    const CQkExpr *expr = condition.Expr();
    return expr && expr->ResultType() == kQkResItem;
}

CDataNode *RwEvaluateItem(const CQkDataExpr &condition, CDataNode *row)
{
    if (const CDataRefPath *path = condition.Path())
        return path->Evaluate(row, false, 0, nullptr, false);
    if (const CQkExpr *expr = condition.Expr(); expr && expr->ResultType() == kQkResItem) {
        CDataNode *item = nullptr;
        return expr->TryEvaluateItem(CQkEvalContext{row, 0, nullptr, nullptr}, item) ? item : nullptr;
    }
    return nullptr;
}

} // namespace

// One grid column's data: a copy of the query column (with the buddy column
// that follows it), or a result-set column's index.
struct CResultsWin::ColData
{
    std::unique_ptr<CQkQueryCol> column;   // query result
    int setColumn = -1;                    // result set
    QString heading;
    int width = 80;                        // quarter characters
};

CResultsWin::CResultsWin(QWidget *parent, CResultsWinOwner *owner) : CGridBox(parent), m_owner(owner)
{
    // Cells that show records draw their kind's 16-pixel icon before the text.
    constexpr int kRecordIconSize = 16;
    Create(QRect(0, 0, 200, 200), parent, kGridId, this, kRecordIconSize, kRecordIconSize,
           kAutoVertBar | kAutoHorzBar);
    cellImageLists[0] = RecordImageList();
    setObjectName(QString::number(kGridId));
    emptyText = QString();
}

CResultsWin::~CResultsWin()
{
    // The columns' data goes with this object; the grid must not call back.
    SetSink(nullptr);
}

CResultsWin::ColData *CResultsWin::Column(int column) const
{
    CGridColumn *record = GetColumnRecord(column);
    if (!record || record->value < 0 || record->value >= int(m_columns.size()))
        return nullptr;
    return m_columns[size_t(record->value)].get();
}

CDataNode *CResultsWin::RowNode(int row) const
{
    return m_resultSet ? nullptr : static_cast<CDataNode *>(GetRowData(row));
}

int CResultsWin::RowIndex(int row) const
{
    return int(reinterpret_cast<quintptr>(GetRowData(row)));
}

int CResultsWin::ColumnPixels(const ColData &data) const
{
    const QFontMetrics metrics(Font());
    const int average = qMax(1, metrics.averageCharWidth());
    return qMax(8, data.width * average / 4) + (ShowsRecords(data) ? IconAllowance() : 0);
}

int CResultsWin::IconAllowance() const
{
    return imageWidth + imageGap + 2;
}

bool CResultsWin::ShowsRecords(const ColData &data) const
{
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data.setColumn);
        return source && source->Type() == CQkResultSetColumn::Items;
    }
    if (!data.column)
        return false;
    if (const CDataRefPath *path = data.column->condition.Path()) {
        const CTypeNode *target = path->GetTargetType();
        return target && target->GetRecordKind() >= 0;
    }
    const CQkExpr *expr = data.column->condition.Expr();
    return expr && expr->ResultType() == kQkResItem && expr->GetResultRecordType();
}

CDataNode *CResultsWin::CellRecord(int row, int column) const
{
    const ColData *data = Column(column);
    if (!data || row < 0 || row >= GetRowCount())
        return nullptr;
    CDataNode *item = nullptr;
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn);
        if (source && source->Type() == CQkResultSetColumn::Items)
            item = source->GetItem(RowIndex(row));
    } else if (CDataNode *node = RowNode(row); node && data->column && RwIsDataLinked(data->column->condition)) {
        item = RwEvaluateItem(data->column->condition, node);
    }
    return item && item->IsRecord() ? item : nullptr;
}

void CResultsWin::FitColumnsToContents()
{
    // A query's stored widths are in quarter characters and were set for the
    // font of another machine: a Name column of ten characters cut every
    // name. Only the first rows are measured (a result may hold thousands),
    // and no column grows past a third of a wide window.
    constexpr int kRowsMeasured = 100;
    constexpr int kMostCharacters = 45;
    const QFontMetrics metrics(Font());
    const int pad = 2 * metrics.averageCharWidth();
    const int most = kMostCharacters * metrics.averageCharWidth();
    const int rows = std::min(GetRowCount(), kRowsMeasured);
    for (int c = 0; c < int(m_columns.size()) && c < GetColumnCount(); ++c) {
        const ColData *data = m_columns[size_t(c)].get();
        int wanted = metrics.horizontalAdvance(data->heading) + pad;
        for (int r = 0; r < rows && wanted < most; ++r)
            wanted = std::max(wanted, metrics.horizontalAdvance(CellText(r, c)) + pad);
        wanted = std::min(wanted, most) + (ShowsRecords(*data) ? IconAllowance() : 0);
        if (wanted > GetColumnWidth(c))
            SetColumnWidth(c, wanted);
    }
}

void CResultsWin::Clear(bool withColumns)
{
    const bool columnsToo = withColumns || m_resultSet;
    DeleteAll(columnsToo);
    if (columnsToo)
        m_columns.clear();
    m_resultSet.reset();
    m_loaded = false;
    m_resorted = false;
}

void CResultsWin::LoadFromQuery(CQkQuery *query, bool ran)
{
    Clear(true);
    if (!query)
        return;
    const int count = int(query->columns.size());
    for (int i = 0; i < count; ++i) {
        const CQkQueryCol &source = *query->columns[size_t(i)];
        if (!source.IsVisible())
            continue;
        auto data = std::make_unique<ColData>();
        data->column = std::make_unique<CQkQueryCol>(source);
        if (i + 1 < count && query->columns[size_t(i + 1)]->buddy)
            data->column->buddyLink = std::make_unique<CQkQueryCol>(*query->columns[size_t(i + 1)]);
        data->heading = source.heading;
        data->width = source.width;
        const int pixels = ColumnPixels(*data);
        m_columns.push_back(std::move(data));
        InsertColumn(source.heading, pixels, 0, int(m_columns.size()) - 1);
    }
    const std::vector<CDataNode *> rows = query->Rows();
    SetRows(std::vector<void *>(rows.begin(), rows.end()));
    m_loaded = ran;
    FitColumnsToContents();
    Relayout();
}

void CResultsWin::ReloadFromQuery()
{
    Clear(true);
    CQkQuery *query = m_owner ? m_owner->ResultsQuery() : nullptr;
    if (query && !query->ResultSet().isEmpty())
        LoadFromQuery(query);
}

void CResultsWin::LoadResultSet(CQkResultSet *resultSet)
{
    if (!resultSet)
        return;
    resultSet->MoveHiddenColumnsLast();
    Clear(true);
    m_resultSet.reset(resultSet);
    for (int i = 0; i < resultSet->ColumnCount(); ++i) {
        const CQkResultSetColumn *source = resultSet->GetColumn(i);
        if (!source || source->hidden)
            break;
        auto data = std::make_unique<ColData>();
        data->setColumn = i;
        data->heading = source->heading;
        data->width = source->width > 0 ? source->width : 80;
        const int pixels = ColumnPixels(*data);
        m_columns.push_back(std::move(data));
        InsertColumn(source->heading, pixels, qBound(0, source->alignment, 2), int(m_columns.size()) - 1);
    }
    std::vector<void *> rows;
    const int count = resultSet->GetRowCount();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back(reinterpret_cast<void *>(quintptr(i)));
    SetRows(std::move(rows));
    m_loaded = true;
    SortByResultSetDefault();
    FitColumnsToContents();
    Relayout();
}

std::vector<CDataNode *> CResultsWin::RowNodes() const
{
    if (m_resultSet)
        return {};
    std::vector<CDataNode *> nodes;
    nodes.reserve(Rows().size());
    for (void *row : Rows())
        nodes.push_back(static_cast<CDataNode *>(row));
    return nodes;
}

QString CResultsWin::CellText(int row, int column) const
{
    const ColData *data = Column(column);
    if (!data || row < 0 || row >= GetRowCount())
        return QString();
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn);
        if (!source)
            return QString();
        const int index = RowIndex(row);
        if (source->Type() == CQkResultSetColumn::Items) {
            QString text;
            if (CDataNode *item = source->GetItem(index))
                item->GetDisplayText(text);
            return text;
        }
        return source->GetCellText(index);
    }
    CDataNode *node = RowNode(row);
    if (!node || !data->column)
        return QString();
    return data->column->condition.EvaluateToBuffer(1024, node);
}

bool CResultsWin::IsColumnDataLinked(int column) const
{
    const ColData *data = Column(column);
    if (!data)
        return false;
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn);
        return source && (source->Type() == CQkResultSetColumn::Items ||
                          (source->buddy && source->buddy->Type() == CQkResultSetColumn::Items));
    }
    if (!data->column)
        return false;
    return RwIsDataLinked(data->column->condition) ||
           (data->column->buddyLink && RwIsDataLinked(data->column->buddyLink->condition));
}

CDataNode *CResultsWin::GetCellItem(int row, int column) const
{
    const ColData *data = Column(column);
    if (!data || row < 0 || row >= GetRowCount())
        return nullptr;
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn);
        if (!source)
            return nullptr;
        if (source->Type() == CQkResultSetColumn::Items)
            return source->GetItem(RowIndex(row));
        return source->buddy && source->buddy->Type() == CQkResultSetColumn::Items
                   ? source->buddy->GetItem(RowIndex(row))
                   : nullptr;
    }
    CDataNode *node = RowNode(row);
    if (!node || !data->column)
        return nullptr;
    if (RwIsDataLinked(data->column->condition))
        return RwEvaluateItem(data->column->condition, node);
    if (data->column->buddyLink && RwIsDataLinked(data->column->buddyLink->condition))
        return RwEvaluateItem(data->column->buddyLink->condition, node);
    return nullptr;
}

CDataNode *CResultsWin::GetCurrentItem(bool recordsOnly, bool *more) const
{
    const GridRange &sel = GetSelection();
    if (more)
        *more = sel.IsSet() && (sel.firstRow != sel.lastRow || sel.firstColumn != sel.lastColumn);
    const Point anchor = GetAnchor();
    CDataNode *item = GetCellItem(anchor.y, anchor.x);
    if (item && recordsOnly && !item->IsRecord())
        return nullptr;
    return item;
}

CDataNode *CResultsWin::NextSelectedItem(int &cursor, bool recordsOnly) const
{
    GridRange sel = GetSelection();
    if (!sel.IsSet()) {
        cursor = 0;
        return nullptr;
    }
    sel.Normalize();
    const int columns = sel.lastColumn - sel.firstColumn + 1;
    const int cells = columns * (sel.lastRow - sel.firstRow + 1);
    while (cursor >= 0 && cursor < cells) {
        const int at = cursor++;
        CDataNode *item = GetCellItem(sel.firstRow + at / columns, sel.firstColumn + at % columns);
        if (item && (!recordsOnly || item->IsRecord()))
            return item;
    }
    cursor = 0;
    return nullptr;
}

std::vector<CDataNode *> CResultsWin::SelectedRecords() const
{
    std::vector<CDataNode *> records;
    QSet<CDataNode *> seen;
    int cursor = 0;
    while (CDataNode *item = NextSelectedItem(cursor, true))
        if (!item->IsDeleted() && !seen.contains(item)) {
            seen.insert(item);
            records.push_back(item);
        }
    // A column of computed texts still names its rows' records.
    if (records.empty() && !m_resultSet) {
        GridRange sel = GetSelection();
        sel.Normalize();
        for (int row = sel.firstRow; sel.IsSet() && row <= sel.lastRow; ++row) {
            CDataNode *node = RowNode(row);
            if (node && node->IsRecord() && !node->IsDeleted() && !seen.contains(node)) {
                seen.insert(node);
                records.push_back(node);
            }
        }
    }
    return records;
}

// ---------------------------------------------------------------------------
// sorting

namespace {

// The rows in the order of their numbers (the largest first when
// descending), equal numbers keeping the rows' order.
void SortRowsByNumbers(std::vector<void *> &rows, std::vector<quint64> &numbers, bool descending)
{
    const std::vector<quint32> order = PlacesByNumbers(numbers, descending);
    std::vector<void *> sorted(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = rows[order[i]];
    rows.swap(sorted);
}

} // namespace

void CResultsWin::SortByColumn(int column, bool descending)
{
    const ColData *data = Column(column);
    if (!data || GetRowCount() < 2)
        return;
    CAppWaitCursor wait;
    std::vector<void *> rows = Rows();
    if (m_resultSet) {
        const CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn);
        if (!source)
            return;
        std::stable_sort(rows.begin(), rows.end(), [&](void *a, void *b) {
            const int ia = int(reinterpret_cast<quintptr>(a));
            const int ib = int(reinterpret_cast<quintptr>(b));
            return descending ? source->CompareRows(ib, ia) < 0 : source->CompareRows(ia, ib) < 0;
        });
    } else {
        if (!data->column)
            return;
        const CQkDataExpr &condition = data->column->condition;
        if (const CDataRefPath *path = condition.Path()) {
            // Each row's value node is found once; the sort compares the nodes.
            struct Keyed
            {
                void *row;
                const CDataNode *value;
            };
            // A path that only reads fields is evaluated in runs on the kept
            // threads: the rows' records and fields lie all over memory, and
            // the waits of several threads overlap.
            std::vector<Keyed> keyed(rows.size());
            RecordChunks::ForEachRun(rows.size(), path->ReadsFieldsOnly() ? RecordChunks::RunsForLight(rows.size()) : 1,
                                     [&](int, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    if (i + 8 < end)
                        __builtin_prefetch(rows[i + 8]);
                    keyed[i] = {rows[i], path->Evaluate(static_cast<CDataNode *>(rows[i]), false, 0, nullptr, false)};
                }
            });
            const CTypeNode *last = path->GetLastFieldType();
            const bool flag = last && last->IsRecordFlag();
            const int format = path->GetFormatCode();
            if (!flag && format == 0) {
                // Keys that compare as the nodes do, one number a row where
                // they give one: the rows in the order of their numbers.
                std::vector<const CDataNode *> nodes(keyed.size());
                for (size_t i = 0; i < keyed.size(); ++i)
                    nodes[i] = keyed[i].value;
                CRowSortKeys keys;
                std::vector<quint64> numbers;
                if (keys.BuildValues(nodes) && keys.Numbers(numbers)) {
                    SortRowsByNumbers(rows, numbers, descending);
                    SetRows(std::move(rows));
                    m_resorted = true;
                    return;
                }
            }
            const auto compare = [&](const CDataNode *a, const CDataNode *b) {
                if (a && b)
                    return a->CompareText(b, format);
                if (!a && !b)
                    return 0;
                const int missingFirst = a ? 1 : -1;   // a row without a value first; flags the other way
                return flag ? -missingFirst : missingFirst;
            };
            std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
                return descending ? compare(b.value, a.value) < 0 : compare(a.value, b.value) < 0;
            });
            for (size_t i = 0; i < keyed.size(); ++i)
                rows[i] = keyed[i].row;
            SetRows(std::move(rows));
            m_resorted = true;
            return;
        }
        const CQkExpr *expr = condition.Expr();
        if (!expr)
            return;
        try {
            // Each row's value is worked out once. The rows' records lie all
            // over memory in a large tree: the record of the row some rows
            // ahead is asked for, and its first field (mostly what the
            // expression reads), so that the waits for memory overlap.
            auto ahead = [&rows](size_t i) {
                if (i + 16 < rows.size())
                    __builtin_prefetch(rows[i + 16]);
                if (i + 8 < rows.size())
                    if (const auto *record = static_cast<const CDataNode *>(rows[i + 8]))
                        __builtin_prefetch(record->GetFirstChild());
            };
            auto keyOf = [expr, &rows](size_t i) {
                return expr->MakeSortKey(CQkEvalContext{static_cast<CDataNode *>(rows[i]), 0, nullptr, nullptr});
            };
            if (expr->SortKeysAreTexts()) {
                // Texts ranked (each distinct text compared with the others
                // once), the rows in the order of their ranks; only the texts
                // are kept (a whole key is about a hundred bytes). An
                // expression that only makes texts of fields is worked out in
                // runs on the kept threads when every row's fields turn out
                // to be of the kinds whose texts only read themselves (else,
                // and for a short list, on this thread).
                std::vector<QString> texts(rows.size());
                std::vector<const CDataRefPath *> paths;
                const int runs = expr->ReadsFieldTextsOnly(paths) ? RecordChunks::RunsForLight(rows.size()) : 1;
                std::atomic<bool> inRuns{runs > 1};
                if (runs > 1)
                    RecordChunks::ForEachRun(rows.size(), runs, [&](int, std::size_t begin, std::size_t end) {
                        for (std::size_t i = begin; i < end && inRuns.load(std::memory_order_relaxed); ++i) {
                            if (i + 16 < end)
                                __builtin_prefetch(rows[i + 16]);
                            auto *record = static_cast<CDataNode *>(rows[i]);
                            for (const CDataRefPath *path : paths)
                                if (!CQkExpr::FieldTextReadsOnly(record ? path->Evaluate(record, true, 0, nullptr, false)
                                                                        : nullptr)) {
                                    inRuns.store(false, std::memory_order_relaxed);
                                    return;
                                }
                            texts[i] = std::move(keyOf(i).text);
                        }
                    });
                if (!inRuns.load())
                    for (size_t i = 0; i < rows.size(); ++i) {
                        ahead(i);
                        texts[i] = std::move(keyOf(i).text);
                    }
                std::vector<const QString *> pointers(texts.size());
                for (size_t i = 0; i < texts.size(); ++i)
                    pointers[i] = &texts[i];
                const std::vector<quint32> ranks = RankTexts(pointers.data(), pointers.size());
                std::vector<quint64> numbers(ranks.begin(), ranks.end());
                SortRowsByNumbers(rows, numbers, descending);
                SetRows(std::move(rows));
                m_resorted = true;
                return;
            }
            // The sort moves the rows' numbers and compares their keys.
            std::vector<CQkExpr::SortKey> keys;
            keys.reserve(rows.size());
            for (size_t i = 0; i < rows.size(); ++i) {
                ahead(i);
                keys.push_back(keyOf(i));
            }
            std::vector<quint32> order(rows.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = quint32(i);
            std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
                return descending ? expr->CompareSortKeys(keys[b], keys[a]) < 0
                                  : expr->CompareSortKeys(keys[a], keys[b]) < 0;
            });
            std::vector<void *> sorted(rows.size());
            for (size_t i = 0; i < order.size(); ++i)
                sorted[i] = rows[order[i]];
            rows.swap(sorted);
        } catch (...) {
            return;   // an evaluation that gave up leaves the order as it was
        }
    }
    SetRows(std::move(rows));
    m_resorted = true;
}

void CResultsWin::SortByResultSetDefault()
{
    if (!m_resultSet || GetRowCount() < 2 || !m_resultSet->GetSortChain())
        return;
    const std::vector<int> order = m_resultSet->SortedRowOrder();
    std::vector<void *> rows;
    rows.reserve(order.size());
    for (int index : order)
        rows.push_back(reinterpret_cast<void *>(quintptr(index)));
    SetRows(std::move(rows));
}

// ---------------------------------------------------------------------------
// deleting the data behind cells

bool CResultsWin::DeleteCells()
{
    GridRange sel = GetSelection();
    if (!sel.IsSet() || GetRowCount() == 0)
        return false;
    sel.Normalize();
    if (sel.firstColumn != sel.lastColumn) {
        UtMessageBox(this, QStringLiteral("Selection is not valid for this action.\r\n\r\nYou can delete as many cells "
                                          "as you like at a time, but all the selected cells must belong to the "
                                          "same column."));
        return false;
    }
    if (!m_resultSet && !IsColumnDataLinked(sel.firstColumn)) {
        UtMessageBox(this, QStringLiteral("Invalid selection for this action. Deleting cell values is only possible "
                                          "if the cells store actual data values (i.e. are 'data-linked' cells).  If "
                                          "the cells store calculated values, these cannot be deleted."));
        return false;
    }
    return UtRunOrShowProblem(this, [&] {
        std::vector<CDataNode *> items;
        QSet<CDataNode *> seen;
        int records = 0, fields = 0, individuals = 0, families = 0;
        for (int row = sel.firstRow; row <= sel.lastRow; ++row) {
            CDataNode *item = GetCellItem(row, sel.firstColumn);
            if (!item || item->IsDeleted() || seen.contains(item))
                continue;
            seen.insert(item);
            items.push_back(item);
            if (item->IsRecord()) {
                ++records;
                const int kind = item->GetFieldType() ? item->GetFieldType()->GetRecordKind() : -1;
                individuals += kind == 0;
                families += kind == 1;
            } else {
                ++fields;
            }
        }
        if (items.empty()) {
            UtMessageBox(this, QStringLiteral("No data items found in the selected cells.  Nothing to delete."));
            return false;
        }
        QString text = QStringLiteral("Careful! ");
        if (records && fields)
            text += QStringLiteral("The selection includes a mixture of records and fields.  ");
        text += QStringLiteral("If you continue ");
        if (records) {
            const bool allIndividuals = individuals == records;
            const bool allFamilies = families == records;
            text += QStringLiteral("%1 %2record%3%4")
                        .arg(records)
                        .arg(allIndividuals ? QStringLiteral("Individual ")
                                            : allFamilies ? QStringLiteral("Family ") : QString())
                        .arg(records == 1 ? QString() : QStringLiteral("s"))
                        .arg(allIndividuals || allFamilies || records == 1 ? QString()
                                                                           : QStringLiteral(" of different types"));
            if (fields)
                text += QStringLiteral(" and ");
        }
        if (fields)
            text += QStringLiteral("%1 field%2").arg(fields).arg(fields == 1 ? QString() : QStringLiteral("s"));
        text += QStringLiteral(" will be deleted.  Are you quite sure you want to do that?  If in doubt, you should "
                               "click 'Cancel' now.\n\n");
        if (records)
            text += QStringLiteral("When a record is deleted, all the fields it contains are also deleted.");
        if (records && fields)
            text += QStringLiteral("  ");
        if (fields)
            text += QStringLiteral("When a field is deleted, if it is has any 'child' fields these will also be "
                                   "deleted.");
        if (UtMessageBox(this, text, QString(), kMbOkCancel | kMbIconError) != kIdOk)
            return false;
        {
            CAppWaitCursor wait;
            CUndoStep step(kRwUndoDeleteCells);
            for (CDataNode *item : items)
                if (!item->IsDeleted() && item->GetParent())
                    item->GetParent()->DeleteChild(item);
            CDataNode::BroadcastAndCommit();
        }
        RedrawAll();
        return true;
    }, false);
}

void CResultsWin::OnUpdateHint(BroadcastHint hint)
{
    if (m_resultSet) {
        if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded)
            Clear(true);
        else if (m_resultSet->RefreshItems())
            RedrawAll();
        return;
    }
    for (const auto &data : m_columns)
        if (data->column)
            if (CQkExpr *expr = data->column->condition.Expr())
                expr->DropRecordValues(hint);
    if (GetRowCount() == 0)
        return;
    if (hint == BroadcastHint::ClearContents || hint == BroadcastHint::DataReloaded) {
        Clear(true);
        return;
    }
    if (CDataNode::NoPendingDeletes())
        return;
    std::vector<void *> rows = Rows();
    const auto gone = std::remove_if(rows.begin(), rows.end(), [](void *row) {
        auto *node = static_cast<CDataNode *>(row);
        return !node || node->IsDeleted();
    });
    if (gone == rows.end()) {
        RedrawAll();
        return;
    }
    rows.erase(gone, rows.end());
    SetRows(std::move(rows));
}

// ---------------------------------------------------------------------------
// files

QString CResultsWin::CsvField(const QString &text)
{
    bool plain = true;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!(u == u' ' || u == u'!' || (u >= u'#' && u <= u'+') || (u >= u'-' && u <= u'~'))) {
            plain = false;
            break;
        }
    }
    return plain ? text : QuotedField(text);
}

QString CResultsWin::QuotedField(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

bool CResultsWin::WriteRows(const QString &path, bool headings, bool ansi,
                            const std::function<QString(const QString &)> &field, const QString &separator)
{
    CAppWaitCursor wait;
    CUtTextFile file(ansi ? CUtTextFile::Ansi : CUtTextFile::Utf8);
    if (!file.Open(path, CUtTextFile::Write)) {
        UtMessageBox(this, QStringLiteral("Error - can't open file %1 for writing.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    bool ok = true;
    const int columns = GetColumnCount();
    QString line;
    if (headings) {
        for (int c = 0; c < columns; ++c) {
            if (c)
                line += separator;
            QString heading;
            GetColumn(c, &heading, nullptr);
            line += field(heading);
        }
        line += u'\n';
        ok = file.WriteString(line);
    }
    const int rows = GetRowCount();
    for (int r = 0; ok && r < rows; ++r) {
        line.clear();
        for (int c = 0; c < columns; ++c) {
            if (c)
                line += separator;
            line += field(CellText(r, c));
        }
        line += u'\n';
        ok = file.WriteString(line);
    }
    ok = file.Close() && ok;
    if (!ok)
        UtMessageBox(this, QStringLiteral("A problem has occurred while writing to file."));
    return ok;
}

bool CResultsWin::WriteCsv(const QString &path, bool headings, bool ansi)
{
    return WriteRows(path, headings, ansi, &CResultsWin::CsvField, QStringLiteral(","));
}

bool CResultsWin::WriteText(const QString &path, bool headings, bool comma, bool ansi)
{
    return WriteRows(path, headings, ansi, &CResultsWin::QuotedField, comma ? QStringLiteral(",") : QStringLiteral("\t"));
}

void CResultsWin::AskToViewFile(const QString &path)
{
    if (UtMessageBox(this, QStringLiteral("Do you wish to view the newly-created file?"), QString(),
                     kMbYesNo | kMbIconQuestion) == kIdYes)
        UtShellExecute(window(), QStringLiteral("open"), path, QString(), QString(), 1, nullptr);
}

bool CResultsWin::ReadyToSave()
{
    CQkQuery *query = m_owner ? m_owner->ResultsQuery() : nullptr;
    if (!query && !m_resultSet) {
        UtMessageBox(this, QStringLiteral("No query - nothing to save to file."));
        return false;
    }
    const QString resorted = QStringLiteral("The result set has been re-sorted in the Results Window.  Do you wish to "
                                            "revert to the original sort order?");
    if (m_resultSet) {
        if (m_resorted) {
            const int answer = UtMessageBox(this, resorted, QString(), kMbYesNoCancel | kMbIconQuestion);
            if (answer == kIdCancel)
                return false;
            if (answer == kIdYes) {
                SortByResultSetDefault();
                m_resorted = false;
            }
        }
        return true;
    }
    if (query->CountColumns(true) == 0) {
        UtMessageBox(this, QStringLiteral("Query has no unhidden columns - nothing to save to file."));
        return false;
    }
    bool run = !m_loaded || GetColumnCount() == 0;
    if (m_loaded && m_resorted) {
        const int answer = UtMessageBox(this, resorted, QString(), kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return false;
        run = run || answer == kIdYes;
    }
    if (run) {
        // A run asks the query's parameters again, showing the values last given.
        if (!query->RunWithWaitCursor(false, false, nullptr))
            return false;
        LoadFromQuery(query);
        query->ClearResult();
    }
    return true;
}

bool CResultsWin::ReadyToPrint()
{
    CQkQuery *query = m_owner ? m_owner->ResultsQuery() : nullptr;
    if (query && query->CountColumns(true) == 0) {
        UtMessageBox(this, QStringLiteral("Query has no unhidden columns - nothing to print"));
        return false;
    }
    if (!query && !m_resultSet) {
        UtMessageBox(this, QStringLiteral("No query - cannot print"));
        return false;
    }
    if (query) {
        // A grid without the query's result runs it first; a re-sorted one
        // may run it again to print in the query's own order.
        bool run = !m_loaded || GetColumnCount() == 0;
        if (!run && m_resorted) {
            const int answer =
                UtMessageBox(this,
                             QStringLiteral("The result set has been re-sorted in the Results Window.  Do you wish "
                                            "to run the query again, prior to printing it (i.e. to revert to the "
                                            "original sort order)?"),
                             QString(), kMbYesNoCancel | kMbIconQuestion);
            if (answer == kIdCancel)
                return false;
            run = answer == kIdYes;
        }
        if (run) {
            // The parameters are asked again, showing the values last given.
            if (!query->RunWithWaitCursor(false, false, nullptr))
                return false;
            LoadFromQuery(query);
            query->ClearResult();
        }
    }
    if (GetColumnCount() == 0) {
        UtMessageBox(this, QStringLiteral("Report has no columns."));
        return false;
    }
    return true;
}

bool CResultsWin::SaveToFile(int kind)
{
    if (kind == SavePdf && !m_pdfWriter) {
        UtMessageBox(this, QStringLiteral("PDF file output is not enabled."));
        return false;
    }
    if (!ReadyToSave())
        return false;
    CQkQuery *query = m_owner ? m_owner->ResultsQuery() : nullptr;
    QString name = query ? query->GetName() : m_resultSet ? m_resultSet->ShownName() : QString();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Untitled");
    bool headings = true;
    bool comma = false;
    QString extension, filter;
    if (kind == SavePdf) {
        extension = QStringLiteral("pdf");
        filter = QStringLiteral("PDF (*.pdf)|*.pdf||");
    } else if (kind == SaveCsv || kind == SaveCsvAnsi) {
        extension = QStringLiteral("csv");
        filter = QStringLiteral("CSV (Comma delimited) (*.csv)|*.csv||");
        const int answer = UtMessageBox(this, QStringLiteral("Include column headings in the file?"), QString(),
                                        kMbYesNoCancel | kMbIconQuestion);
        if (answer == kIdCancel)
            return false;
        headings = answer == kIdYes;
    } else if (kind == SaveText || kind == SaveTextAnsi) {
        extension = QStringLiteral("txt");
        filter = QStringLiteral("Text (*.txt)|*.txt||");
        CQryOutputFileOptsDlg options(this);
        if (!options.Ask())
            return false;
        headings = options.includeHeadings;
        comma = options.comma;
    } else {
        return false;
    }
    const QString folder = m_owner ? m_owner->ResultsDialogFolder() : QString();
    QString path;
    if (!UtPromptSaveFileName(this, QStringLiteral("Save Query Result Set As..."), extension, filter, &path,
                              (folder.isEmpty() ? QString() : folder + u'/') + name + u'.' + extension))
        return false;
    if (m_owner)
        m_owner->SetResultsDialogFolder(QFileInfo(path).absolutePath());
    bool written = false;
    switch (kind) {
    case SavePdf: return m_pdfWriter(path);
    case SaveCsv:
    case SaveCsvAnsi: written = WriteCsv(path, headings, kind == SaveCsvAnsi); break;
    default: written = WriteText(path, headings, comma, kind == SaveTextAnsi); break;
    }
    if (written)
        AskToViewFile(path);
    return written;
}

// ---------------------------------------------------------------------------
// the grid's questions

void CResultsWin::OnColumnDeleting(CGridColumn *column)
{
    // The data objects live by index until the grid is emptied (Clear).
    Q_UNUSED(column);
}

void CResultsWin::OnHeaderClick(CGridBox *, CGridColumn *, int index)
{
    SortByColumn(index, (QApplication::keyboardModifiers() & Qt::AltModifier) != 0);
}

void CResultsWin::OnColumnResized(CGridBox *, int column)
{
    ColData *data = Column(column);
    if (!data)
        return;
    const QFontMetrics metrics(Font());
    const int average = qMax(1, metrics.averageCharWidth());
    const int text = GetColumnWidth(column) - (ShowsRecords(*data) ? IconAllowance() : 0);
    const int quarters = qMax(0, text * 4 / average);
    if (quarters == data->width)
        return;
    data->width = quarters;
    if (m_resultSet) {
        if (CQkResultSetColumn *source = m_resultSet->GetColumn(data->setColumn))
            source->width = quarters;
        return;
    }
    CQkQuery *query = m_owner ? m_owner->ResultsQuery() : nullptr;
    if (!query)
        return;
    if (data->column)
        data->column->width = quarters;
    if (CQkQueryCol *shown = query->GetColumn(column, true)) {
        shown->width = quarters;
        query->SaveOrMarkModified();
    }
}

void CResultsWin::OnSelChanged(CGridBox *)
{
    if (m_owner)
        m_owner->OnResultsSelChanged();
}

bool CResultsWin::OnKeyDown(CGridBox *, int key)
{
    if (key != kVkDelete)
        return false;
    DeleteCells();
    return true;
}

void CResultsWin::OnLButtonDblClk(CGridBox *)
{
    if (!m_owner)
        return;
    bool more = false;
    CDataNode *item = GetCurrentItem(false, &more);
    if (item && item->IsRecord())
        m_owner->OnResultsOpenItem(item, true);
    else if (item && !more)
        m_owner->OnResultsOpenItem(item, false);
}

void CResultsWin::OnRButtonDown(CGridBox *, CGridPane *pane, int x, int y)
{
    // The anchor cell's item, whatever the size of the selection.
    CDataNode *item = GetCurrentItem(false);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ResultsCellMenu"));
    const auto add = [&menu](const QString &text, int command, bool enabled) {
        QAction *action = menu.addAction(text);
        action->setData(command);
        action->setEnabled(enabled);
    };
    if (item && item->IsRecord()) {
        add(QStringLiteral("Properties"), kMenuProperties, true);
    } else {
        // A computed cell shows the locate entries greyed.
        add(QStringLiteral("Locate in Property Box"), kMenuLocate, item != nullptr);
        add(QStringLiteral("Locate in All Tab"), kMenuLocateAllTab, item != nullptr);
    }
    const QPoint where = pane ? pane->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    const int chosen = RunRecordMenu(&menu, where);
    if (!item || !m_owner || item->IsDeleted())
        return;
    if (chosen == kMenuProperties && item->IsRecord())
        m_owner->OnResultsProperties(item);
    else if ((chosen == kMenuLocate || chosen == kMenuLocateAllTab) && !item->IsRecord())
        m_owner->OnResultsLocateItem(item, chosen == kMenuLocateAllTab);
}

QString CResultsWin::GetCellText(CGridBox *, QPixmap *, int *imageIndex, int *imageKind, int row, int column, void *,
                                 int, CGridPane *, QPainter *)
{
    // While painting, a record shows its kind's icon (the list's picture 1 +
    // kind is at index kind).
    if (imageIndex && imageKind)
        if (CDataNode *record = CellRecord(row, column)) {
            const int image = GetNodeImageIndex(record);
            if (image > 0) {
                *imageIndex = image - 1;
                *imageKind = 1;
            }
        }
    QString text = CellText(row, column);
    text.replace(u'\n', QChar(0x00B6));   // a line break shows as a pilcrow
    return text;
}

bool CResultsWin::GetTextColour(CGridBox *, int, int column, ColorRef *colour)
{
    if (!colour || !Col_HasValues())
        return false;
    *colour = Col_Get(IsColumnDataLinked(column) ? 73 : 74);
    return true;
}
