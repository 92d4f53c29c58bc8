#include "query/qkresultset.h"

#include "model/tree/datanode.h"
#include "model/values/datenode.h"

#include <algorithm>

bool CQkResultSetColumn::SetType(int newType, int size, int)
{
    Clear();
    m_type = newType;
    if (newType < Items || newType > Dates)
        return false;
    m_hasArray = true;
    switch (newType) {
    case Items: m_items.reserve(std::size_t(qMax(0, size))); break;
    case Texts: m_texts.reserve(qMax(0, size)); break;
    case Integers: m_integers.reserve(std::size_t(qMax(0, size))); break;
    case Dates: m_dates.reserve(std::size_t(qMax(0, size))); break;
    }
    return true;
}

void CQkResultSetColumn::Clear()
{
    m_items.clear();
    m_texts.clear();
    m_integers.clear();
    m_dates.clear();
    m_type = None;
    m_hasArray = false;
}

int CQkResultSetColumn::ValueCount() const
{
    switch (m_type) {
    case Items: return int(m_items.size());
    case Texts: return int(m_texts.size());
    case Integers: return int(m_integers.size());
    case Dates: return int(m_dates.size());
    default: return 0;
    }
}

int CQkResultSetColumn::AddText(const QString &text)
{
    if (m_type != Texts || !m_hasArray)
        return -1;
    m_texts.append(text);
    return int(m_texts.size()) - 1;
}

int CQkResultSetColumn::AddItem(CDataNode *node)
{
    if (m_type != Items || !m_hasArray)
        return -1;
    m_items.push_back(node);
    return int(m_items.size()) - 1;
}

int CQkResultSetColumn::AddInteger(qint64 value, bool isNull)
{
    if (m_type != Integers || !m_hasArray)
        return -1;
    m_integers.push_back({isNull ? 0 : value, isNull});
    return int(m_integers.size()) - 1;
}

int CQkResultSetColumn::AddDate(const DTDate &date)
{
    if (m_type != Dates || !m_hasArray)
        return -1;
    m_dates.push_back(date);
    return int(m_dates.size()) - 1;
}

QString CQkResultSetColumn::GetCellText(int row) const
{
    if (row < 0 || row >= ValueCount())
        return QString();
    switch (m_type) {
    case Texts: return m_texts[row];
    case Integers: return m_integers[std::size_t(row)].isNull ? QString() : QString::number(m_integers[std::size_t(row)].value);
    case Dates: return m_dates[std::size_t(row)].IsEmpty() ? QString() : m_dates[std::size_t(row)].Format(1);
    case Items: {
        QString t;
        if (const CDataNode *n = m_items[std::size_t(row)])
            n->GetFieldText(t, 1000, 0);
        return t;
    }
    default: return QString();
    }
}

CDataNode *CQkResultSetColumn::GetItem(int row) const
{
    return m_type == Items && row >= 0 && row < int(m_items.size()) ? m_items[std::size_t(row)] : nullptr;
}

int CQkResultSetColumn::CompareRows(int a, int b) const
{
    const bool ha = a >= 0 && a < ValueCount();
    const bool hb = b >= 0 && b < ValueCount();
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (m_type) {
    case Items: {
        const CDataNode *ia = ha ? m_items[std::size_t(a)] : nullptr;
        const CDataNode *ib = hb ? m_items[std::size_t(b)] : nullptr;
        if (!ia || !ib)
            return sign(ia != nullptr, ib != nullptr);
        if (compareMode == 1) {
            auto *da = dynamic_cast<const CDateNode *>(ia);
            auto *db = dynamic_cast<const CDateNode *>(ib);
            if (da && db)
                return da->GetFirstDate().SortCompare(db->GetFirstDate());
            return sign(da == nullptr, db == nullptr);   // dates before other fields
        }
        QString ta, tb;
        ia->GetDisplayText(ta, 0);
        ib->GetDisplayText(tb, 0);
        if (compareMode == 2)
            return sign(ta.trimmed().toLongLong(), tb.trimmed().toLongLong());
        return QString::localeAwareCompare(ta.toLower(), tb.toLower());
    }
    case Texts:
        return QString::compare(ha ? m_texts[a] : QString(), hb ? m_texts[b] : QString(), Qt::CaseInsensitive);
    case Integers: {
        const bool na = !ha || m_integers[std::size_t(a)].isNull;
        const bool nb = !hb || m_integers[std::size_t(b)].isNull;
        if (na || nb)
            return sign(!na, !nb);
        return sign(m_integers[std::size_t(a)].value, m_integers[std::size_t(b)].value);
    }
    case Dates: {
        const DTDate da = ha ? m_dates[std::size_t(a)] : DTDate();
        const DTDate db = hb ? m_dates[std::size_t(b)] : DTDate();
        return da.SortCompare(db);
    }
    default: return 0;
    }
}

CQkResultSet::~CQkResultSet()
{
    for (CQkResultSetColumn *c : m_columns)
        delete c;
}

void CQkResultSet::AddColumn(CQkResultSetColumn *column)
{
    m_columns.push_back(column);
    m_chainBuilt = false;
}

CQkResultSetColumn *CQkResultSet::GetColumn(int index) const
{
    return index >= 0 && index < int(m_columns.size()) ? m_columns[std::size_t(index)] : nullptr;
}

CQkResultSetColumn *CQkResultSet::GetLastColumn() const
{
    return m_columns.empty() ? nullptr : m_columns.back();
}

int CQkResultSet::GetRowCount() const
{
    int n = 0;
    for (const CQkResultSetColumn *c : m_columns)
        n = qMax(n, c->ValueCount());
    return n;
}

CDataNode *CQkResultSet::GetItem(int row, int column) const
{
    const CQkResultSetColumn *c = GetColumn(column);
    if (!c)
        return nullptr;
    if (c->Type() == CQkResultSetColumn::Items)
        return c->GetItem(row);
    return c->buddy ? c->buddy->GetItem(row) : nullptr;
}

CQkResultSetColumn *CQkResultSet::GetSortChain()
{
    if (m_chainBuilt)
        return m_sortChain;
    m_chainBuilt = true;
    m_sortChain = nullptr;
    CQkResultSetColumn *tail = nullptr;
    int last = 0;
    for (;;) {
        CQkResultSetColumn *best = nullptr;
        for (CQkResultSetColumn *c : m_columns)
            if (c->sortPriority > last && (!best || c->sortPriority < best->sortPriority))
                best = c;
        if (!best)
            break;
        best->nextSort = nullptr;
        (tail ? tail->nextSort : m_sortChain) = best;
        tail = best;
        last = best->sortPriority;
    }
    return m_sortChain;
}

void CQkResultSet::MoveHiddenColumnsLast()
{
    std::stable_partition(m_columns.begin(), m_columns.end(), [](const CQkResultSetColumn *c) { return !c->hidden; });
}

bool CQkResultSet::RefreshItems()
{
    bool any = false;
    for (CQkResultSetColumn *c : m_columns) {
        if (c->Type() != CQkResultSetColumn::Items)
            continue;
        for (CDataNode *&item : c->m_items) {
            if (!item)
                continue;
            if (item->IsDeleted()) {
                item = nullptr;
                any = true;
            } else if (item->IsChanged()) {
                any = true;
            }
        }
    }
    return any;
}

std::vector<int> CQkResultSet::SortedRowOrder()
{
    std::vector<int> order(static_cast<std::size_t>(GetRowCount()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    CQkResultSetColumn *chain = GetSortChain();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (CQkResultSetColumn *c = chain; c; c = c->nextSort) {
            const int r = c->ascending ? c->CompareRows(a, b) : c->CompareRows(b, a);
            if (r != 0)
                return r < 0;
        }
        return false;
    });
    return order;
}
