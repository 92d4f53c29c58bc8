#include "model/tree/recordnode.h"

#include "model/tree/droppedrecords.h"

#include <QHash>
#include <QTimeZone>

#include <atomic>
#include <climits>

#include "core/uterror.h"
#include "model/tree/datatree.h"
#include "model/stream/gedcomstream.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

bool CComplexNode::IsEmpty() const
{
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->IsEmpty())
            return false;
    }
    return true;
}

namespace {
std::atomic<quint64> g_recordsFreed{0};
std::atomic<quint64> g_idChanges{0};
}

CRecordNode::~CRecordNode()
{
    g_recordsFreed.fetch_add(1, std::memory_order_relaxed);
}

void NoteRecordsLetGo()
{
    g_recordsFreed.fetch_add(1, std::memory_order_relaxed);
}

quint64 CRecordNode::FreedCount()
{
    return g_recordsFreed.load(std::memory_order_relaxed);
}

quint64 CRecordNode::IdChangeCount()
{
    return g_idChanges.load(std::memory_order_acquire);
}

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
    if (old > 0)
        g_idChanges.fetch_add(1, std::memory_order_release);
    // A file reader may give records ids on several threads at once: the
    // kind's highest id is raised atomically. The id map is the tree's, kept
    // only for records under their list root (user-interface thread).
    RecordIdCounters::RaiseHighest(GetRecordKind(), id);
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
    ClearFlag(kNodeStampWithoutTime);
}

void CRecordNode::OnDeleteNotify(bool applies)
{
    const int kind = GetRecordKind();
    const int highest = RecordIdCounters::GetHighest(kind);
    if (applies) {
        // Links elsewhere would point at this record once the commit frees it.
        GetRecordLinkSink().DeleteLinksTo(this);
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

// The first child other than the moving one whose rank is not lower than rank
// (with above: is higher); null when none.
CDataNode *FirstChildFromRank(const CDataNode *parent, const CDataNode *moving, int rank, bool above)
{
    for (CDataNode *n = parent->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n != moving && (above ? n->GetSortRank() > rank : n->GetSortRank() >= rank))
            return n;
    }
    return nullptr;
}

// Moves the child in front of before (null: to the end) unless it stands there
// already, and marks the fields of its rank changed.
bool PlaceChild(CDataNode *parent, CDataNode *child, CDataNode *before, int rank)
{
    if (before == child->GetNextSibling())
        return true;
    child->MoveTo(parent, before);
    MarkRankChanged(parent, rank);
    return true;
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
        before = FirstChildFromRank(this, child, rank, false);
    }
    return PlaceChild(this, child, before, rank);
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
        before = FirstChildFromRank(this, child, rank, true);
    }
    return PlaceChild(this, child, before, rank);
}

bool CRecordNode::WriteGedcom(GedcomStream &stream, int level) const
{
    const CTypeNode *type = GetFieldType();
    if (!type)
        return true;
    // The record line holds the cross-reference and the tag; a record's values
    // are its fields.
    QChar letter;
    int id = 0;
    if (!GedcomXrefParts(this, &letter, &id))
        id = 0;
    if (!stream.writeRecordLine(level, letter, id, GedcomTagView(type)))
        return false;
    const CDataNode *stamp = nullptr;
    for (const CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == TypeId::CHAN) {
            if (!stamp)
                stamp = n;
            continue;
        }
        // Coordinates the open gave a Place record from the facts: not the file's.
        if (n->HasFlag(kNodeFromCoordinates))
            continue;
        if (!n->WriteGedcom(stream, level + 1))
            return false;
    }
    return WriteChangeStamp(stream, level + 1, stamp);
}

namespace {

struct LocalStamp
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(qint64 z, int *year, int *month, int *day)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const qint64 d = doy - (153 * mp + 2) / 5 + 1;
    const qint64 m = mp < 10 ? mp + 3 : mp - 9;
    *year = int(yoe + era * 400 + (m <= 2 ? 1 : 0));
    *month = int(m);
    *day = int(d);
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// The local time of a change time (seconds since the epoch) in the system zone,
// as CRecordNode::GetChangeTime gives it. Asking the zone costs about as much as
// formatting the rest of a record, so the offset is asked once per UTC day and
// kept; a day whose two ends have different offsets (a zone transition) is
// converted second by second. Kept per thread: records may be written on a
// worker thread while the user-interface thread writes others.
LocalStamp LocalStampOf(qint64 secs, const CRecordNode *record)
{
    thread_local const QTimeZone zone = QTimeZone::systemTimeZone();
    thread_local QHash<qint64, int> offsets;   // UTC day -> offset in seconds, or kMixed
    constexpr int kMixed = INT_MIN;
    LocalStamp out;
    const qint64 day = FloorDiv(secs, 86400);
    int offset = kMixed;
    if (zone.isValid()) {
        auto it = offsets.constFind(day);
        if (it == offsets.cend()) {
            const auto utc = [](qint64 s) { return QDateTime::fromSecsSinceEpoch(s, Qt::UTC); };
            const int a = zone.offsetFromUtc(utc(day * 86400));
            const int b = zone.offsetFromUtc(utc(day * 86400 + 86399));
            it = offsets.insert(day, a == b ? a : kMixed);
        }
        offset = *it;
    }
    if (offset == kMixed) {
        const QDateTime t = record->GetChangeTime();
        const QDate d = t.date();
        const QTime tm = t.time();
        out.year = d.year();
        out.month = d.month();
        out.day = d.day();
        out.hour = tm.hour();
        out.minute = tm.minute();
        out.second = tm.second();
        return out;
    }
    const qint64 local = secs + offset;
    const qint64 localDay = FloorDiv(local, 86400);
    const qint64 inDay = local - localDay * 86400;
    CivilFromDays(localDay, &out.year, &out.month, &out.day);
    out.hour = int(inDay / 3600);
    out.minute = int(inDay / 60 % 60);
    out.second = int(inDay % 60);
    return out;
}

void AppendInt(char16_t *buf, int *len, int value, int width)
{
    char16_t digits[12];
    int k = 12;
    const bool negative = value < 0;
    unsigned n = negative ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[--k] = char16_t(u'0' + n % 10);
        n /= 10;
    } while (n);
    while (12 - k < width)
        digits[--k] = u'0';
    if (negative)
        buf[(*len)++] = u'-';
    while (k < 12)
        buf[(*len)++] = digits[k++];
}

} // namespace

bool CRecordNode::WriteChangeStamp(GedcomStream &stream, int level, const CDataNode *stampField) const
{
    const CTypeNode *type = GetFieldType();
    if (!stampField && (!HasChangeTime() || !type || !type->HasChangeStamp()))
        return true;
    if (!stream.writeLine(level, {}, u"CHAN"))
        return false;
    if (HasChangeTime()) {
        static const char16_t months[12][4] = {u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                               u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
        const LocalStamp t = LocalStampOf(m_changeTime, this);
        char16_t buf[40];
        int len = 0;
        AppendInt(buf, &len, t.day, 0);
        buf[len++] = u' ';
        for (int k = 0; k < 3; ++k)
            buf[len++] = months[(t.month - 1) % 12][k];
        buf[len++] = u' ';
        AppendInt(buf, &len, t.year, 0);
        if (!stream.writeLine(level + 1, {}, u"DATE", QStringView(buf, len)))
            return false;
        // A date read without a time (and not stamped since) keeps that form.
        const bool timed = !HasFlag(kNodeStampWithoutTime);
        len = 0;
        AppendInt(buf, &len, t.hour, 2);
        buf[len++] = u':';
        AppendInt(buf, &len, t.minute, 2);
        buf[len++] = u':';
        AppendInt(buf, &len, t.second, 2);
        if (timed && !stream.writeLine(level + 2, {}, u"TIME", QStringView(buf, len)))
            return false;
        // Lines a file had below the stamp's DATE or TIME (a time zone, custom
        // tags) are kept in a DATE field: written below the stamp's own lines.
        const CDataNode *dateField = nullptr;
        if (stampField)
            for (const CDataNode *n = stampField->GetFirstChild(); n && !dateField; n = n->GetNextSibling())
                if (n->GetTypeId() == TypeId::DATE)
                    dateField = n;
        if (dateField) {
            const CDataNode *timeField = nullptr;
            for (const CDataNode *n = dateField->GetFirstChild(); n && !timeField; n = n->GetNextSibling())
                if (n->GetFieldType() && n->GetFieldType()->Tag() == QLatin1String("TIME"))
                    timeField = n;
            if (timeField)
                for (const CDataNode *n = timeField->GetFirstChild(); n; n = n->GetNextSibling())
                    if (!n->WriteGedcom(stream, level + 3))
                        return false;
            for (const CDataNode *n = dateField->GetFirstChild(); n; n = n->GetNextSibling())
                if (n != timeField && !n->WriteGedcom(stream, level + 2))
                    return false;
        }
    }
    if (stampField) {
        for (const CDataNode *n = stampField->GetFirstChild(); n; n = n->GetNextSibling()) {
            // The change time stands for the date the reader read into it; a date
            // it could not read stays a field and is written back as it was.
            if (n->GetTypeId() == TypeId::DATE && HasChangeTime())
                continue;
            if (!n->WriteGedcom(stream, level + 1))
                return false;
        }
    }
    return true;
}

bool GedcomXrefParts(const CRecordNode *record, QChar *letter, int *id)
{
    if (!record || record->GetRecordId() <= 0)
        return false;
    const CTypeNode *type = record->GetFieldType();
    const int row = type ? type->GetRecordTableIndex() : -1;
    if (row < 0)
        return false;
    const CSchema *schema = type->Schema() ? type->Schema() : &CSchema::Global();
    *letter = QChar(schema->Row(row).letter);
    *id = record->GetRecordId();
    return true;
}

namespace {
class CNoRecordLinks final : public CRecordLinkSink
{
public:
    int DeleteLinksTo(CRecordNode *) override { return 0; }
};
CNoRecordLinks g_noRecordLinks;
CRecordLinkSink *g_recordLinkSink = &g_noRecordLinks;   // not owned
} // namespace

void SetRecordLinkSink(CRecordLinkSink *sink)
{
    g_recordLinkSink = sink ? sink : &g_noRecordLinks;
}

CRecordLinkSink &GetRecordLinkSink()
{
    return *g_recordLinkSink;
}

int CRecordNode::GetDisplayText(QString &out, int /*mode*/) const
{
    out.clear();
    if (const CDataNode *name = FindChild(TypeId::NAME))
        name->GetText(out);
    out = out.trimmed();
    return int(out.size());
}
