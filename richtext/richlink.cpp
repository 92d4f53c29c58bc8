#include "richtext/richlink.h"

#include "model/tree/datanode.h"
#include "model/records/filenode.h"
#include "model/gedcom/gedcomexport.h"
#include "model/stream/gedcomstream.h"
#include "model/records/linking.h"
#include "model/records/noterec.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"

#include <optional>

namespace {

struct LinkTypeRow
{
    int fieldType;
    const char *tag;
    int recordType;
};

// Index = what the record-link dialog shows and stores.
constexpr LinkTypeRow kLinkTypes[] = {
    {3159, "_LINK_I", 3069}, {3160, "_LINK_F", 3055}, {3161, "_LINK_N", 3084}, {3162, "_LINK_S", 3115},
    {3163, "_LINK_R", 3105}, {3164, "_LINK_U", 3121}, {3165, "_LINK_B", 3122}, {3166, "_LINK_O", 3088},
    {3167, "_LINK_P", 3148}, {3188, "_LINK_E", 3187}, {3189, "_LINK_T", 3174},
};
constexpr int kLinkTypeCount = int(sizeof(kLinkTypes) / sizeof(kLinkTypes[0]));

bool IsRecLinkFieldType(int type)
{
    return RichLinkTypeToIndex(type) >= 0;
}

// "I12" for individual 12; empty without a kind letter or number.
QString RecordRefText(const CRecordNode *record)
{
    QString ref = RecordCrossRef(record);
    if (ref.size() >= 3)
        return ref.mid(1, ref.size() - 2);
    return QString();
}

// The link id a link child carries in its first _LKID child; 0 when none.
int ChildLinkId(const CDataNode *child)
{
    const CDataNode *idNode = child->FindChild(kRichLinkIdType);
    if (!idNode)
        return 0;
    if (auto *number = dynamic_cast<const CNumberNode *>(idNode))
        return number->HasValue() ? number->GetNumber() : 0;
    QString text;
    idNode->GetText(text);
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? id : 0;
}

bool WantedInExport(const CRecordNode *target)
{
    return !GedcomExportLeavesOut(target);
}

bool SetLinkIdChild(CDataNode *child, int id)
{
    CDataNode *idNode = child->AddChildOfType(kRichLinkIdType);
    if (!idNode)
        return false;
    if (auto *number = dynamic_cast<CNumberNode *>(idNode))
        return number->SetValue(id, false) || number->GetNumber() == id;
    return idNode->SetTextValue(QString::number(id));
}

bool PointAt(CDataNode *child, CRecordNode *target)
{
    if (auto *assoc = dynamic_cast<CAssocNode *>(child))
        return assoc->LinkToRecord(target) == 1 || assoc->GetLinkedRecord() == target;
    return false;
}

template <typename T>
void DeleteChain(T *head)
{
    while (head) {
        auto *next = static_cast<T *>(head->next);
        delete head;
        head = next;
    }
}

} // namespace

int LinkFieldTypeForRecordType(int recordTypeId)
{
    for (const LinkTypeRow &row : kLinkTypes)
        if (row.recordType == recordTypeId)
            return row.fieldType;
    return 0;
}

int RecordTypeForLinkFieldType(int linkFieldTypeId)
{
    for (const LinkTypeRow &row : kLinkTypes)
        if (row.fieldType == linkFieldTypeId)
            return row.recordType;
    return 0;
}

int RichLinkTypeToIndex(int linkFieldTypeId)
{
    for (int i = 0; i < kLinkTypeCount; ++i)
        if (kLinkTypes[i].fieldType == linkFieldTypeId)
            return i;
    return -1;
}

int RichLinkIndexToType(int index)
{
    return index >= 0 && index < kLinkTypeCount ? kLinkTypes[index].fieldType : 0;
}

QString RichLinkTag(int linkFieldTypeId)
{
    const int index = RichLinkTypeToIndex(linkFieldTypeId);
    return index >= 0 ? QString::fromLatin1(kLinkTypes[index].tag) : QString();
}

bool IsRichMarkerText(const QString &text)
{
    return text.startsWith(u'1') && (text.size() == 1 || text.at(1) == u' ' || text.at(1) == u'.');
}

// ---------------------------------------------------------------------------
// Links

bool CRichRecLink::WriteGedcom(GedcomStream &stream, int level) const
{
    const QString tag = RichLinkTag(int(linkType));
    if (!target || tag.isEmpty() || !WantedInExport(target))
        return true;
    const QString ref = RecordCrossRef(target);
    if (ref.isEmpty())
        return true;
    return stream.WriteLine(QStringLiteral("%1 %2 %3").arg(level + 1).arg(tag, ref))
        && stream.WriteLine(QStringLiteral("%1 _LKID %2").arg(level + 2).arg(linkId));
}

void CRichRecLink::WriteJson(QString &out) const
{
    const QString ref = target ? RecordRefText(target) : QString();
    out = ref.isEmpty() ? QStringLiteral("{\"record\":null,\"linkid\":%1}").arg(linkId)
                        : QStringLiteral("{\"record\":\"%1\",\"linkid\":%2}").arg(ref).arg(linkId);
}

bool CRichCitLink::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!target || !WantedInExport(target))
        return true;
    return stream.WriteLine(QStringLiteral("%1 SOUR @S%2@").arg(level + 1).arg(target->GetRecordId()))
        && stream.WriteLine(QStringLiteral("%1 _LKID %2").arg(level + 2).arg(linkId));
}

void CRichCitLink::WriteJson(QString &out) const
{
    if (target && target->GetTypeId() == kRichCitationType)
        out = QStringLiteral("{\"source\":%1,\"linkid\":%2}").arg(target->GetRecordId()).arg(linkId);
    else
        out = QStringLiteral("{\"source\":null,\"linkid\":%1}").arg(linkId);
}

// ---------------------------------------------------------------------------
// Table

void CRichLinkTable::Clear()
{
    DeleteChain(m_recLinks);
    DeleteChain(m_citLinks);
    m_recLinks = nullptr;
    m_citLinks = nullptr;
    m_isMarkup = false;
}

void CRichLinkTable::Copy(const CRichLinkTable &other)
{
    Clear();
    m_isMarkup = other.m_isMarkup;
    CRichLink **tail = reinterpret_cast<CRichLink **>(&m_recLinks);
    for (const CRichRecLink *l = other.m_recLinks; l; l = static_cast<CRichRecLink *>(l->next)) {
        auto *c = new CRichRecLink;
        c->target = l->target;
        c->linkId = l->linkId;
        c->linkType = l->linkType;
        c->referenceMark = l->referenceMark;
        *tail = c;
        tail = &c->next;
    }
    tail = reinterpret_cast<CRichLink **>(&m_citLinks);
    for (const CRichCitLink *l = other.m_citLinks; l; l = static_cast<CRichCitLink *>(l->next)) {
        auto *c = new CRichCitLink;
        c->target = l->target;
        c->linkId = l->linkId;
        c->referenceMark = l->referenceMark;
        c->citation = l->citation;
        c->text = l->text;
        *tail = c;
        tail = &c->next;
    }
}

void CRichLinkTable::CopyReferenced(const CRichLinkTable &other)
{
    Copy(other);
    PurgeUnreferenced();
}

CRichRecLink *CRichLinkTable::AddRecLink(int id, CRecordNode *record, int linkType)
{
    auto *link = new CRichRecLink;
    link->linkId = id;
    link->target = record;
    link->linkType = quint32(linkType);
    CRichLink **at = reinterpret_cast<CRichLink **>(&m_recLinks);
    while (*at && static_cast<CRichRecLink *>(*at)->linkType <= link->linkType)
        at = &(*at)->next;
    link->next = *at;
    *at = link;
    m_isMarkup = true;
    return link;
}

CRichCitLink *CRichLinkTable::AddCitLink(int id, CRecordNode *source, CDataNode *citation)
{
    auto *link = new CRichCitLink;
    link->linkId = id;
    link->target = source;
    link->citation = citation;
    CRichLink **at = reinterpret_cast<CRichLink **>(&m_citLinks);
    while (*at)
        at = &(*at)->next;
    *at = link;
    return link;
}

CRichRecLink *CRichLinkTable::GetRecLinkFor(CRecordNode *record)
{
    if (!record)
        return nullptr;
    if (CRichLink *found = FindLinkFor(kRichRecLinks, record))
        return static_cast<CRichRecLink *>(found);
    return AddRecLink(NextLinkId(m_recLinks), record, LinkFieldTypeForRecordType(record->GetTypeId()));
}

CRichCitLink *CRichLinkTable::GetCitLinkFor(CDataNode *citation)
{
    if (!citation)
        return nullptr;
    for (CRichLink *l = m_citLinks; l; l = l->next)
        if (static_cast<CRichCitLink *>(l)->citation == citation)
            return static_cast<CRichCitLink *>(l);
    CRecordNode *source = citation->GetLinkedRecord();
    if (!source)
        return nullptr;
    return AddCitLink(NextLinkId(m_citLinks), source, citation);
}

CRichCitLink *CRichLinkTable::AddCitLinkForCitation(CDataNode *citation)
{
    if (!citation)
        return nullptr;
    const int id = ChildLinkId(citation);
    CRecordNode *source = citation->GetLinkedRecord();
    if (id <= 0 || !source || FindLinkById(kRichCitLinks, id))
        return nullptr;
    return AddCitLink(id, source, citation);
}

CRichCitLink *CRichLinkTable::AddCitLinkForSource(CRecordNode *source)
{
    return AddCitLink(NextLinkId(m_citLinks), source, nullptr);
}

CRichRecLink *CRichLinkTable::AddEmptyRecLink()
{
    return AddRecLink(NextLinkId(m_recLinks), nullptr, kRichFirstRecLinkType);
}

CRichLink *CRichLinkTable::FindLinkById(int list, int id) const
{
    const CRichLink *head = list == kRichRecLinks ? static_cast<CRichLink *>(m_recLinks)
                            : list == kRichCitLinks ? static_cast<CRichLink *>(m_citLinks)
                                                    : nullptr;
    for (const CRichLink *l = head; l; l = l->next)
        if (l->linkId == id)
            return const_cast<CRichLink *>(l);
    return nullptr;
}

CRichLink *CRichLinkTable::FindLinkFor(int list, const CRecordNode *record) const
{
    if (!record)
        return nullptr;
    const CRichLink *head = list == kRichRecLinks ? static_cast<CRichLink *>(m_recLinks)
                            : list == kRichCitLinks ? static_cast<CRichLink *>(m_citLinks)
                                                    : nullptr;
    for (const CRichLink *l = head; l; l = l->next)
        if (l->target == record)
            return const_cast<CRichLink *>(l);
    return nullptr;
}

void CRichLinkTable::MapLinksFrom(CRichLinkTable &other)
{
    for (CRichLink *l = other.m_recLinks; l; l = l->next)
        l->mappedId = 0;
    for (CRichLink *l = other.m_citLinks; l; l = l->next)
        l->mappedId = 0;
    for (CRichLink *l = other.m_recLinks; l; l = l->next)
        if (CRichRecLink *mine = GetRecLinkFor(l->target))
            l->mappedId = mine->linkId;
    for (CRichLink *l = other.m_citLinks; l; l = l->next)
        if (l->target)
            if (CRichCitLink *mine = AddCitLinkForSource(l->target))
                l->mappedId = mine->linkId;
    if (!IsEmpty())
        m_isMarkup = true;
}

void CRichLinkTable::ClearReferenceMarks()
{
    for (CRichLink *l = m_recLinks; l; l = l->next)
        l->referenceMark = 0;
    for (CRichLink *l = m_citLinks; l; l = l->next)
        l->referenceMark = 0;
}

void CRichLinkTable::PurgeUnreferenced()
{
    for (CRichLink **head : {reinterpret_cast<CRichLink **>(&m_recLinks), reinterpret_cast<CRichLink **>(&m_citLinks)}) {
        CRichLink **at = head;
        while (*at) {
            if ((*at)->referenceMark <= 0) {
                CRichLink *dead = *at;
                *at = dead->next;
                delete dead;
            } else {
                at = &(*at)->next;
            }
        }
    }
}

void CRichLinkTable::DropDeletedTargets()
{
    for (CRichLink *l = m_recLinks; l; l = l->next)
        if (l->target && l->target->IsDeleted())
            l->target = nullptr;
    for (CRichLink *l = m_citLinks; l; l = l->next) {
        if (l->target && l->target->IsDeleted())
            l->target = nullptr;
        auto *cit = static_cast<CRichCitLink *>(l);
        if (cit->citation && cit->citation->IsDeleted())
            cit->citation = nullptr;
    }
}

int CRichLinkTable::NextLinkId(const CRichLink *head)
{
    if (!head)
        return 1;
    constexpr int kWindow = 40;
    int count = 0;
    int highest = 0;
    for (const CRichLink *l = head; l; l = l->next) {
        ++count;
        highest = qMax(highest, l->linkId);
    }
    if (count == highest)
        return highest + 1;
    for (int base = 0;; base += kWindow) {
        bool marked[kWindow] = {};
        for (const CRichLink *l = head; l; l = l->next)
            if (l->linkId >= base && l->linkId < base + kWindow)
                marked[l->linkId - base] = true;
        int first = -1;
        for (int i = 0; i < kWindow; ++i)
            if (!marked[i]) {
                first = i;
                break;
            }
        if (first >= 0) {
            if (base + first > 0)
                return base + first;
            continue;   // id 0 is never given
        }
        if (count <= base + kWindow)
            return highest + 1;
    }
}

void CRichLinkTable::LoadFromNode(const CDataNode *node)
{
    Clear();
    if (!node)
        return;
    const CDataNode *marker = node->FindChild(kRichMarkerType);
    QString markerText;
    if (marker)
        marker->GetText(markerText);
    if (!marker || !IsRichMarkerText(markerText))
        return;
    m_isMarkup = true;
    CRichLink **recTail = reinterpret_cast<CRichLink **>(&m_recLinks);
    CRichLink **citTail = reinterpret_cast<CRichLink **>(&m_citLinks);
    for (CDataNode *child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        const int type = child->GetTypeId();
        if (type != kRichCitationType && !IsRecLinkFieldType(type))
            continue;
        CRecordNode *record = child->GetLinkedRecord();
        const int id = ChildLinkId(child);
        if (!record || id <= 0)
            continue;
        if (type == kRichCitationType) {
            auto *link = new CRichCitLink;
            link->linkId = id;
            link->target = record;
            link->citation = child;
            *citTail = link;
            citTail = &link->next;
        } else {
            auto *link = new CRichRecLink;
            link->linkId = id;
            link->target = record;
            link->linkType = quint32(type);
            *recTail = link;
            recTail = &link->next;
        }
    }
}

bool CRichLinkTable::WriteToNode(CDataNode *node) const
{
    if (!node)
        return false;
    std::optional<CUndoStep> step;
    if (CUndoLog::IsRecording() && !CUndoLog::IsStepOpen())
        step.emplace(kRichUndoKind);
    CDataNode *marker = node->FindChild(kRichMarkerType);
    if (m_isMarkup) {
        if (!marker)
            marker = node->AddChildOfType(kRichMarkerType, true);
        if (!marker)
            return false;
        QString current;
        marker->GetText(current);
        if (current != u"1" && !marker->SetTextValue(QStringLiteral("1")))
            return false;
    } else if (marker) {
        node->DeleteChild(marker);
    }
    const bool recOk = SyncRecordLinkChildren(node);
    const bool citOk = SyncCitationChildren(node);
    return recOk && citOk;
}

bool CRichLinkTable::SyncRecordLinkChildren(CDataNode *node) const
{
    // The link children of the node in order; those without a positive id go.
    auto nextLinkChild = [node](CDataNode *from) -> CDataNode * {
        for (CDataNode *c = from; c;) {
            CDataNode *following = c->GetNextSibling();
            if (IsRecLinkFieldType(c->GetTypeId())) {
                if (ChildLinkId(c) > 0)
                    return c;
                node->DeleteChild(c);
            }
            c = following;
        }
        return nullptr;
    };
    bool ok = true;
    CDataNode *child = nextLinkChild(node->GetFirstChild());
    CDataNode *last = nullptr;
    for (const CRichLink *l = m_recLinks; l; l = l->next) {
        const auto *link = static_cast<const CRichRecLink *>(l);
        if (!link->target || link->linkId <= 0 || !IsRecLinkFieldType(int(link->linkType)))
            continue;
        const int type = int(link->linkType);
        while (child && (child->GetTypeId() < type || (child->GetTypeId() == type && ChildLinkId(child) != link->linkId))) {
            CDataNode *following = child->GetNextSibling();
            node->DeleteChild(child);
            child = nextLinkChild(following);
        }
        if (child && child->GetTypeId() == type && ChildLinkId(child) == link->linkId
            && child->GetLinkedRecord() == link->target) {
            last = child;
            child = nextLinkChild(child->GetNextSibling());
            continue;
        }
        CDataNode *added = node->AddChildOfType(type, false, last);
        if (!added || !PointAt(added, link->target) || !SetLinkIdChild(added, link->linkId)) {
            ok = false;
            continue;
        }
        last = added;
    }
    while (child) {
        CDataNode *following = child->GetNextSibling();
        node->DeleteChild(child);
        child = nextLinkChild(following);
    }
    return ok;
}

bool CRichLinkTable::SyncCitationChildren(CDataNode *node) const
{
    auto nextIdChild = [](CDataNode *from) -> CDataNode * {
        for (CDataNode *c = from; c; c = c->GetNextSibling())
            if (c->GetTypeId() == kRichCitationType && ChildLinkId(c) > 0)
                return c;
        return nullptr;
    };
    bool ok = true;
    CDataNode *child = nextIdChild(node->GetFirstChild());
    for (const CRichLink *l = m_citLinks; l; l = l->next) {
        if (!l->target || l->linkId <= 0)
            continue;
        // Children whose id differs go, until one carries the link's id.
        CDataNode *scan = child;
        while (scan && ChildLinkId(scan) != l->linkId)
            scan = nextIdChild(scan->GetNextSibling());
        if (scan) {
            while (child != scan) {
                CDataNode *following = child->GetNextSibling();
                node->DeleteChild(child);
                child = nextIdChild(following);
            }
            child = nextIdChild(scan->GetNextSibling());
            continue;
        }
        CDataNode *added = node->AddChildOfType(kRichCitationType);
        if (!added || !PointAt(added, l->target) || !SetLinkIdChild(added, l->linkId))
            ok = false;
    }
    while (child) {
        CDataNode *following = child->GetNextSibling();
        node->DeleteChild(child);
        child = nextIdChild(following);
    }
    return ok;
}

bool CRichLinkTable::WriteGedcom(GedcomStream &stream, int level) const
{
    if (m_isMarkup && !stream.WriteLine(QStringLiteral("%1 _FMT 1").arg(level + 1)))
        return false;
    for (const CRichLink *l = m_recLinks; l; l = l->next)
        if (!l->WriteGedcom(stream, level))
            return false;
    for (const CRichLink *l = m_citLinks; l; l = l->next)
        if (!l->WriteGedcom(stream, level))
            return false;
    return true;
}
