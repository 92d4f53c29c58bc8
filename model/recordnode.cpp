#include "model/recordnode.h"

#include <QTimeZone>

#include "core/uterror.h"
#include "model/datatree.h"
#include "model/gedcomstream.h"
#include "model/schema.h"
#include "model/schematypeids.h"
#include "model/recordids.h"
#include "model/typenode.h"
#include "model/undolog.h"

bool CComplexNode::IsEmpty() const
{
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsEmpty())
            return false;
    }
    return true;
}

CRecordNode::~CRecordNode() = default;

int CRecordNode::GetRecordKind() const
{
    const CTypeNode *type = GetFieldType();
    return type ? type->GetRecordKind() : -1;
}

void CRecordNode::SetRecordId(int id)
{
    if (id == m_recordId)
        return;
    const int old = m_recordId;
    m_recordId = id;
    const int kind = GetRecordKind();
    if (id > RecordIdCounters::GetHighest(kind) && RecordIdCounters::GetHighest(kind) >= 0)
        RecordIdCounters::SetHighest(kind, id);
    if (GetParent() && GetParent()->IsListRoot())
        CDataTree::OnRecordIdChanged(this, old);
}

void CRecordNode::SetIdWhenHigher(int id)
{
    if (id > RecordIdCounters::GetHighest(GetRecordKind()))
        SetRecordId(id);
}

QDateTime CRecordNode::GetChangeTime() const
{
    if (!m_changeTime)
        return QDateTime();
    // A zone object kept for the program's run: a plain local conversion asks
    // the C library, which re-reads the zone file each time (slow on saves).
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return QDateTime::fromSecsSinceEpoch(m_changeTime, zone);
}

void CRecordNode::SetChangeTime(const QDateTime &time)
{
    m_changeTime = time.isValid() ? time.toSecsSinceEpoch() : 0;
}

void CRecordNode::OnDeleteNotify(bool applies)
{
    const int kind = GetRecordKind();
    const int highest = RecordIdCounters::GetHighest(kind);
    if (applies) {
        if (m_recordId > 0 && m_recordId == highest)
            RecordIdCounters::SetHighest(kind, highest - 1);
    } else if (m_recordId > highest) {
        RecordIdCounters::SetHighest(kind, m_recordId);
    }
}

int CRecordNode::GetMatchScore(const CRecordNode *other, void *context) const
{
    if (!other || other->GetFieldType() != GetFieldType())
        return -10000;
    return 0;
}

void CRecordNode::OnLinked()
{
    if (GetParent() && GetParent()->IsListRoot())
        CDataTree::RegisterRecord(this);
}

void CRecordNode::OnUnlinked(CDataNode *oldParent)
{
    if (oldParent && oldParent->IsListRoot())
        CDataTree::UnregisterRecord(this, oldParent);
}

namespace {

// Marks every child of that rank changed (the fields whose order was touched).
void MarkRankChanged(CDataNode *parent, int rank)
{
    for (CDataNode *n = parent->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetSortRank() == rank)
            n->MarkChanged();
    }
}

} // namespace

bool CRecordNode::MoveChildAfter(CDataNode *child, CDataNode *previous)
{
    if (!child || child->GetParent() != this)
        UtThrowError();
    if (previous && previous->GetParent() != this)
        return false;
    if (previous == child)
        return false;
    const int rank = child->GetSortRank();
    CDataNode *before = nullptr;   // the node the child will stand in front of
    if (previous) {
        if (rank < previous->GetSortRank())
            return false;
        before = previous->GetNextSibling() == child ? child->GetNextSibling() : previous->GetNextSibling();
        if (before && before->GetSortRank() < rank)
            return false;
    } else {
        // The first place the rank allows: before the first child whose rank is
        // not lower.
        for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n != child && n->GetSortRank() >= rank) {
                before = n;
                break;
            }
        }
    }
    if (before == child->GetNextSibling())
        return true;
    child->MoveTo(this, before);
    MarkRankChanged(this, rank);
    return true;
}

bool CRecordNode::MoveChildBefore(CDataNode *child, CDataNode *next)
{
    if (!child || child->GetParent() != this)
        UtThrowError();
    if (next && next->GetParent() != this)
        return false;
    if (next == child)
        return false;
    const int rank = child->GetSortRank();
    CDataNode *before = next;
    if (next) {
        if (next->GetSortRank() < rank)
            return false;
        CDataNode *prev = next->GetPrevSibling();
        if (prev == child)
            prev = child->GetPrevSibling();
        if (prev && prev->GetSortRank() > rank)
            return false;
    } else {
        // The last place the rank allows: before the first child whose rank is
        // higher (at the end when none).
        before = nullptr;
        for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n != child && n->GetSortRank() > rank) {
                before = n;
                break;
            }
        }
    }
    if (before == child->GetNextSibling())
        return true;
    child->MoveTo(this, before);
    MarkRankChanged(this, rank);
    return true;
}

bool CRecordNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return true;
    QString head = QString::number(level);
    const int row = type->GetRecordTableIndex();
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    if (m_recordId > 0 && row >= 0) {
        head += QStringLiteral(" @") + QChar(schema->Row(row).letter) + QString::number(m_recordId)
            + QStringLiteral("@");
    }
    head += u' ' + type->GetGedcomTag() + u' ';
    QString value;
    GetDisplayText(value, 0);
    if (!stream.WriteLine(head, &value))
        return false;
    const CDataNode *stamp = nullptr;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == TypeId::CHAN) {
            if (!stamp)
                stamp = n;
            continue;
        }
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return WriteChangeStamp(stream, level + 1, stamp);
}

bool CRecordNode::WriteChangeStamp(GedcomStream &stream, int level, const CDataNode *stampField) const
{
    const CTypeNode *type = GetFieldType();
    if (!stampField && (!HasChangeTime() || !type || !type->HasChangeStamp()))
        return true;
    const QString lv = QString::number(level);
    if (!stream.WriteLine(lv + QStringLiteral(" CHAN")))
        return false;
    if (HasChangeTime()) {
        static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        const QDateTime t = GetChangeTime();
        const QDate d = t.date();
        const QTime tm = t.time();
        const QString date = QStringLiteral("%1 DATE %2 %3 %4")
                                 .arg(level + 1)
                                 .arg(d.day())
                                 .arg(QLatin1String(months[d.month() - 1]))
                                 .arg(d.year());
        const QString time = QStringLiteral("%1 TIME %2:%3:%4")
                                 .arg(level + 2)
                                 .arg(tm.hour(), 2, 10, QLatin1Char('0'))
                                 .arg(tm.minute(), 2, 10, QLatin1Char('0'))
                                 .arg(tm.second(), 2, 10, QLatin1Char('0'));
        if (!stream.WriteLine(date) || !stream.WriteLine(time))
            return false;
    }
    if (stampField) {
        for (const CDataNode *n = stampField->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->GetTypeId() == TypeId::DATE)
                continue;   // the change time stands for it
            if (!n->WriteGedcom(stream, level + 1))
                return false;
        }
    }
    return true;
}
