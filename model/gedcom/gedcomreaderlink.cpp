#include "model/gedcom/gedcomreaderlink.h"

#include "model/gedcom/gedcomexport.h"
#include "model/stream/gedcomstream.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// Links in the tree by the (kind, id) they name. Loading counts every link
// once, so this is on the reader's hot path: ids of a file are mostly small
// and dense, so each kind keeps a plain array indexed by id (one cache line
// touched per link, no hashing), and only ids far beyond what the array
// holds (a hostile "@I999999999@") go to a hash.
class LinkTargetCounts
{
public:
    // A (kind, id) is counted in one of the two places, never both.
    int Value(int kind, int id) const
    {
        int n = 0;
        if (kind < kDenseKinds && std::size_t(kind) < m_dense.size()) {
            const std::vector<int> &row = m_dense[std::size_t(kind)];
            if (std::size_t(id) < row.size())
                n = row[std::size_t(id)];
        }
        return m_sparse.isEmpty() ? n : n + m_sparse.value(Key(kind, id));
    }

    void Add(int kind, int id, int delta)
    {
        if (int *slot = DenseSlot(kind, id)) {
            *slot = std::max(0, *slot + delta);
            return;
        }
        const quint64 key = Key(kind, id);
        const int n = m_sparse.value(key) + delta;
        if (n > 0)
            m_sparse.insert(key, n);
        else
            m_sparse.remove(key);
    }

    void Clear()
    {
        m_dense.clear();
        m_sparse.clear();
    }

private:
    static constexpr int kDenseKinds = 64;
    static constexpr std::size_t kDenseSlack = 1u << 16;

    static quint64 Key(int kind, int id) { return (quint64(quint32(kind)) << 32) | quint32(id); }

    int *DenseSlot(int kind, int id)
    {
        if (kind >= kDenseKinds)
            return nullptr;
        if (std::size_t(kind) >= m_dense.size())
            m_dense.resize(std::size_t(kind) + 1);
        std::vector<int> &row = m_dense[std::size_t(kind)];
        const std::size_t at = std::size_t(id);
        if (at >= row.size()) {
            // Grow only towards ids near what is held, so memory stays in
            // proportion to the links; a count already in the hash stays there.
            if (at >= 2 * row.size() + kDenseSlack || (!m_sparse.isEmpty() && m_sparse.contains(Key(kind, id))))
                return nullptr;
            row.resize(std::max(at + 1, row.size() + row.size() / 2));
        }
        return &row[at];
    }

    std::vector<std::vector<int>> m_dense;
    QHash<quint64, int> m_sparse;
};

LinkTargetCounts &TargetCounts()
{
    static LinkTargetCounts counts;
    return counts;
}

} // namespace

bool CGedcomReaderLink::MayLinkTo(int kind, int id)
{
    return kind >= 0 && id > 0 && TargetCounts().Value(kind, id) > 0;
}

int CGedcomReaderLink::CountLinksTo(int kind, int id)
{
    return kind >= 0 && id > 0 ? TargetCounts().Value(kind, id) : 0;
}

void CGedcomReaderLink::ResetTargetCounts()
{
    TargetCounts().Clear();
}

void CGedcomReaderLink::CountTarget(int delta)
{
    if (m_kind < 0 || m_id <= 0 || !GetParent() || IsDeleted())
        return;
    TargetCounts().Add(m_kind, m_id, delta);
}

void CGedcomReaderLink::OnDeleteNotify(bool applies)
{
    // Called before the deleted flag is set and after it is cleared again.
    CountTarget(applies ? -1 : +1);
}

void CGedcomReaderLink::SetTarget(int kind, int id)
{
    CountTarget(-1);
    m_kind = kind;
    m_id = id;
    m_xref.Clear();
    CountTarget(+1);
}

bool CGedcomReaderLink::SetTargetUncounted(int kind, int id)
{
    if (m_kind >= 0 || !GetParent() || IsDeleted())
        return false;
    m_kind = kind;
    m_id = id;
    m_xref.Clear();
    return true;
}

void CGedcomReaderLink::AddTargetCount(int kind, int id)
{
    if (kind >= 0 && id > 0)
        TargetCounts().Add(kind, id, +1);
}

void CGedcomReaderLink::SetTarget(const CRecordNode *record)
{
    const int kind = record ? record->GetRecordKind() : -1;
    const int id = record ? record->GetRecordId() : 0;
    if (kind == m_kind && id == m_id && m_xref.IsEmpty())
        return;
    CUndoStep step(CUndoLog::kAutoStep);
    CUndoLog::RecordNodeEdit(this);
    MarkChanged();
    if (record)
        SetTarget(kind, id);
    else
        SetUnresolved(QString());
}

void CGedcomReaderLink::SetUnresolved(const QString &xref)
{
    CountTarget(-1);
    m_kind = -1;
    m_id = 0;
    m_xref.Set(xref);
}

CRecordNode *CGedcomReaderLink::GetLinkedRecord() const
{
    if (m_kind < 0 || m_id <= 0)
        return nullptr;
    return FindRecordById(m_kind, m_id);
}

bool CGedcomReaderLink::IsEmpty() const
{
    return m_kind < 0 && m_xref.IsEmpty();
}

QString CGedcomReaderLink::XrefOf(const CRecordNode *record)
{
    if (!record || record->GetRecordId() <= 0)
        return QString();
    const CTypeNode *type = record->GetFieldType();
    const int row = type ? type->GetRecordTableIndex() : -1;
    if (row < 0)
        return QString();
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    return QChar(schema->Row(row).letter) + QString::number(record->GetRecordId());
}

int CGedcomReaderLink::GetDisplayText(QString &out, int mode) const
{
    Q_UNUSED(mode);
    out.clear();
    if (m_kind >= 0) {
        const QString xref = XrefOf(GetLinkedRecord());
        if (!xref.isEmpty())
            out = u'@' + xref + u'@';
    } else if (!m_xref.IsEmpty()) {
        out = u'@' + m_xref.ToString() + u'@';
    }
    return int(out.size());
}

bool CGedcomReaderLink::SetFromGedcomValue(const QString &value)
{
    if (value.isEmpty()) {
        SetUnresolved(QString());
        return true;
    }
    if (value.size() < 3 || value.front() != u'@' || value.back() != u'@')
        return false;
    SetUnresolved(value.mid(1, value.size() - 2));
    return true;
}

bool CGedcomReaderLink::CopyValueFrom(const CDataNode *other)
{
    const auto *link = dynamic_cast<const CGedcomReaderLink *>(other);
    if (!link)
        return false;
    CountTarget(-1);
    m_kind = link->m_kind;
    m_id = link->m_id;
    m_xref = link->m_xref;
    CountTarget(+1);
    return true;
}

bool CGedcomReaderLink::ValueEquals(const CDataNode *other, const CMergeMaps *maps) const
{
    Q_UNUSED(maps);
    const auto *link = dynamic_cast<const CGedcomReaderLink *>(other);
    return link && link->m_kind == m_kind && link->m_id == m_id && link->m_xref.ToString() == m_xref.ToString();
}

bool CGedcomReaderLink::ClearValue()
{
    SetUnresolved(QString());
    return true;
}

bool CGedcomReaderLink::LinksToWrittenRecord() const
{
    return !GedcomExportLeavesOut(GetLinkedRecord());
}

bool CGedcomReaderLink::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return true;
    // Written straight from the record's letter and id rather than through
    // GetDisplayText: millions of links are written by one save.
    const QStringView tag = GedcomTagView(type);
    bool ok = true;
    if (m_kind >= 0) {
        const CRecordNode *record = GetLinkedRecord();
        // An export leaves out links to records it does not write.
        if (GedcomExportLeavesOut(record))
            record = nullptr;
        QChar letter;
        int id = 0;
        if (record && GedcomXrefParts(record, &letter, &id))
            ok = stream.writePointerLine(level, tag, letter, id);
        else if (GetFirstChild())
            ok = stream.writeLine(level, {}, tag);
        else
            return true;
    } else if (!m_xref.IsEmpty()) {
        ok = stream.writePointerLine(level, tag, m_xref.ToString());
    } else if (GetFirstChild()) {
        ok = stream.writeLine(level, {}, tag);
    } else {
        return true;
    }
    if (!ok)
        return false;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling())
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    return true;
}

void RegisterGedcomReaderClasses()
{
    RegisterNodeClass<CGedcomReaderLink>(QStringLiteral("CGedcomReaderLink"));
    // Links that name their target by kind and id are counted outside the
    // records; when the tree is cleared the records they counted are gone.
    static bool resetHookAdded = false;
    if (!resetHookAdded) {
        resetHookAdded = true;
        AddDataResetHook([] { CGedcomReaderLink::ResetTargetCounts(); });
    }
}
