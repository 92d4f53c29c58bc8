#include "model/records/autocitation.h"

#include "core/broadcasthint.h"
#include "core/json.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/linking.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/undolog.h"
#include "model/values/atomnode.h"
#include "model/values/valuenode.h"

#include <QSet>

namespace {

constexpr int kUndoSetAutoCitation = 457;

struct AutoCitationState
{
    bool on = false;
    bool applying = false;      // a copy is being added: its own edits cite nothing
    bool registered = false;
    int resetHook = -1;
    CJsonValue clipboard;       // null while empty
};

AutoCitationState &CitingState()
{
    static AutoCitationState s;
    return s;
}

// The record id code of a link's target ("S12"), empty without one.
QString AssocCode(const CDataNode *node)
{
    const CRecordNode *record = node->GetLinkedRecord();
    return record ? RecordIdCode(record) : QString();
}

// The fact that is, or encloses, the node below its record; null when none.
CDataNode *OwningFact(CDataNode *node)
{
    for (CDataNode *n = node; n && !n->IsRecord(); n = n->GetParent()) {
        const CTypeNode *type = n->GetFieldType();
        if (type && type->IsFact())
            return n;
    }
    return nullptr;
}

// Whether two subtrees hold the same fields with equal values, in order.
bool SameSubtree(const CDataNode *a, const CDataNode *b)
{
    if (a->GetTypeId() != b->GetTypeId())
        return false;
    if (a->IsLinkType() != b->IsLinkType())
        return false;
    if (a->IsLinkType() ? a->GetLinkedRecord() != b->GetLinkedRecord() : !a->ValueEquals(b))
        return false;
    const CDataNode *ca = a->GetFirstChild();
    const CDataNode *cb = b->GetFirstChild();
    for (; ca && cb; ca = ca->GetNextSibling(), cb = cb->GetNextSibling()) {
        if (!SameSubtree(ca, cb))
            return false;
    }
    return !ca && !cb;
}

bool SubtreeHasValue(const CDataNode *node)
{
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->IsEmpty() || SubtreeHasValue(c))
            return true;
    }
    return false;
}

// Adds a copy of the prepared citation to the fact unless it cites it already.
bool CiteFact(CDataNode *fact, const CDataNode *prepared)
{
    if (!fact || fact->IsDeleted() || !fact->CanHoldCitations() || AutoCitation::FactCitesPrepared(fact))
        return false;
    AutoCitationState &s = CitingState();
    s.applying = true;
    const CDataNode *copy = CDataNode::CopySubtreeTo(prepared, fact, true);
    s.applying = false;
    return copy != nullptr;
}

// The prepared citation when citing can act now: on, with a source.
const CDataNode *ActivePrepared()
{
    AutoCitationState &s = CitingState();
    if (!s.on || s.applying)
        return nullptr;
    const CDataNode *prepared = CDataNode::GetAutoCitation();
    return prepared && prepared->GetLinkedRecord() ? prepared : nullptr;
}

// Cites the changed facts in the subtree; only changed nodes are entered.
int CiteChangedFacts(CDataNode *node, const CDataNode *prepared)
{
    int cited = 0;
    for (CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!c->HasFlag(kNodeChanged) || c->IsDeleted())
            continue;
        const CTypeNode *type = c->GetFieldType();
        if (type && type->IsFact())
            cited += CiteFact(c, prepared) ? 1 : 0;
        else
            cited += CiteChangedFacts(c, prepared);
    }
    return cited;
}

void BroadcastSwitch()
{
    GetDataTreeSink().OnDataNodeUpdate(nullptr, BroadcastHint::AutoCitationSwitched, nullptr, true);
}

// The value nodes ask here when a field is saved from an editor.
class CAutoCitationService final : public CAutoCitationSink
{
public:
    bool AutoCitationOn() override { return CDataNode::IsAutoCitationOn(); }
    void ApplyAutoCitation(CDataNode *node) override { CDataNode::ApplyAutoCitation(node); }
};

// The commit's services: the automatic citation before the records are
// committed, and the clipboard's deleted references after the broadcast.
// The thumbnail lock and the image loader have no service yet.
class CCommitServices final : public CDataTreeCommitSink
{
public:
    void LockThumbnails() override {}
    void UnlockThumbnails() override {}
    void ApplyAutoCitation() override { AutoCitation::ApplyToChangedFacts(); }
    void ForgetDeletedMedia() override { ForgetDeletedInCitationClipboard(); }
};

CAutoCitationService g_autoCitationService;
CCommitServices g_commitServices;

void ForgetIn(CJsonValue &value, const QSet<QString> &deleted)
{
    if (value.IsArray()) {
        for (int i = 0; i < value.GetElementCount(); ++i)
            ForgetIn(*value.GetElement(i), deleted);
        return;
    }
    CJsonObject *object = value.GetObject();
    if (!object)
        return;
    if (CJsonMember *assoc = object->FindMember(u"assoc")) {
        QString code;
        if (assoc->GetValue().GetString(&code) && !code.isEmpty() && deleted.contains(code))
            assoc->GetValue() = CJsonValue::MakeString(QString());
    }
    if (CJsonMember *children = object->FindMember(u"children"))
        ForgetIn(children->GetValue(), deleted);
}

// The value element of a field kept as the text it was read with (a
// citation's quality, "Original Primary Direct" or "3", and any field whose
// type has no class of its own): the member "sl_text", as a one-line text
// field gives it. False for any other node.
bool PlainTextElement(const CDataNode *node, CJsonObject &out)
{
    auto *plain = dynamic_cast<const CPlainTextNode *>(node);
    if (!plain)
        return false;
    out.AddString(QStringLiteral("sl_text"), plain->GetValue());
    return true;
}

// Sets such a field from the member "sl_text" as an edit (a shared value moves
// its use); a missing or empty member, or another node, sets nothing.
bool SetPlainTextElement(CDataNode *node, const CJsonObject &element)
{
    auto *plain = dynamic_cast<CPlainTextNode *>(node);
    QString text;
    if (!plain || !element.GetString(u"sl_text", &text) || text.isEmpty())
        return false;
    if (auto *atom = dynamic_cast<CAtomNode *>(plain))
        return atom->SetAtomText(text);
    return plain->SetText(text);
}

// The header's automatic-citation field and its citation, created when asked.
CDataNode *PreparedCitation(bool create)
{
    CRecordNode *header = GetHeaderRecord(create);
    if (!header)
        return nullptr;
    CDataNode *field = header->FindChild(TypeId::AutoCitation);
    if (!field && create)
        field = header->AddChildOfType(TypeId::AutoCitation);
    if (!field)
        return nullptr;
    CDataNode *citation = field->FindChild(TypeId::SOUR);
    if (!citation && create)
        citation = field->AddChildOfType(TypeId::SOUR);
    return citation;
}

} // namespace

// ---------------------------------------------------------------------------
// CDataNode's automatic citation operations

CDataNode *CDataNode::GetAutoCitation()
{
    return PreparedCitation(false);
}

bool CDataNode::SetAutoCitationSource(CRecordNode *source, int, bool commit)
{
    if (source && source->GetRecordKind() != int(RecordKind::Source))
        return false;
    bool done = false;
    {
        CUndoStep step(kUndoSetAutoCitation, 0);
        CDataNode *citation = PreparedCitation(source != nullptr);
        if (auto *link = dynamic_cast<CGedcomReaderLink *>(citation)) {
            if (link->GetLinkedRecord() != source)
                link->SetTarget(source);
            done = true;
        } else {
            done = !source;   // nothing to unlink
        }
    }
    if (!source && CitingState().on) {
        CitingState().on = false;
        BroadcastSwitch();
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
    return done;
}

bool CDataNode::SetAutoCitationOn(bool on)
{
    AutoCitationState &s = CitingState();
    const bool now = on && AutoCitation::PreparedSource() != nullptr;
    if (now != s.on) {
        s.on = now;
        BroadcastSwitch();
    }
    return s.on;
}

bool CDataNode::IsAutoCitationOn()
{
    return CitingState().on;
}

bool CDataNode::PasteAutoCitation()
{
    bool done = false;
    {
        CUndoStep step(kUndoSetAutoCitation, 0);
        CDataNode *citation = PreparedCitation(true);
        if (citation) {
            while (CDataNode *child = citation->GetFirstChild())
                citation->DeleteChild(child);
            if (auto *link = dynamic_cast<CGedcomReaderLink *>(citation))
                link->SetTarget(static_cast<const CRecordNode *>(nullptr));   // undoable, unlike ClearValue
            if (CitationClipboardHasOne()) {
                const CJsonObject *object = CitingState().clipboard.GetElement(0)->GetObject();
                int type = 0;
                if (object && object->GetInt(u"type", &type) && type == TypeId::SOUR)
                    AutoCitation::LoadNodeFromJson(citation, *object);
            }
            done = true;
        }
    }
    SetAutoCitationOn(false);
    CDataNode::BroadcastAndCommit();
    return done;
}

void CDataNode::ApplyAutoCitation(CDataNode *node)
{
    const CDataNode *prepared = ActivePrepared();
    if (!prepared || !node)
        return;
    CRecordNode *owner = node->GetOwnerRecord();
    if (!owner || owner->GetRecordKind() == int(RecordKind::Header))
        return;
    CiteFact(OwningFact(node), prepared);
}

// ---------------------------------------------------------------------------
// AutoCitation

namespace AutoCitation {

void RegisterServices()
{
    AutoCitationState &s = CitingState();
    SetAutoCitationSink(&g_autoCitationService);
    SetDataTreeCommitSink(&g_commitServices);
    if (s.resetHook < 0) {
        s.resetHook = AddDataResetHook([] {
            CitingState().on = false;
            ClearCitationClipboard();
        });
    }
    s.registered = true;
}

void UnregisterServices()
{
    AutoCitationState &s = CitingState();
    if (&GetAutoCitationSink() == &g_autoCitationService)
        SetAutoCitationSink(nullptr);
    if (&GetDataTreeCommitSink() == &g_commitServices)
        SetDataTreeCommitSink(nullptr);
    if (s.resetHook >= 0)
        RemoveDataResetHook(s.resetHook);
    s.resetHook = -1;
    s.registered = false;
    s.on = false;
    ClearCitationClipboard();
}

CRecordNode *PreparedSource()
{
    const CDataNode *prepared = CDataNode::GetAutoCitation();
    return prepared ? prepared->GetLinkedRecord() : nullptr;
}

bool PreparedHasDetails()
{
    const CDataNode *prepared = CDataNode::GetAutoCitation();
    return prepared && SubtreeHasValue(prepared);
}

bool FactCitesPrepared(const CDataNode *fact)
{
    const CDataNode *prepared = CDataNode::GetAutoCitation();
    if (!fact || !prepared)
        return false;
    for (const CDataNode *c = fact->FindChild(TypeId::SOUR); c; c = fact->FindChild(TypeId::SOUR, c)) {
        if (SameSubtree(c, prepared))
            return true;
    }
    return false;
}

int ApplyToChangedFacts()
{
    const CDataNode *prepared = ActivePrepared();
    if (!prepared || CUndoLog::IsReplaying())
        return 0;
    // An edit outside any step could not take its citation back with it.
    if (CUndoLog::IsRecordingOn() && !CUndoLog::IsStepOpen())
        return 0;
    int cited = 0;
    const QList<CRecordNode *> records = GetQueuedRecords();
    for (CRecordNode *record : records) {
        if (record->IsDeleted() || !record->GetParent()
            || record->GetRecordKind() == int(RecordKind::Header))
            continue;
        cited += CiteChangedFacts(record, prepared);
    }
    return cited;
}

bool NodeToJson(const CDataNode *node, CJsonObject &out)
{
    const CTypeNode *type = node ? node->GetFieldType() : nullptr;
    if (!type)
        return false;
    out.AddInt(QStringLiteral("type"), node->GetTypeId());
    out.AddString(QStringLiteral("tag"), type->Tag());
    if (node->IsLinkType()) {
        out.AddString(QStringLiteral("assoc"), AssocCode(node));
    } else {
        CJsonObject value;
        if (node->GetValueElement(value) || PlainTextElement(node, value))
            out.AddValue(QStringLiteral("value"), [&value] {
                CJsonValue v = CJsonValue::MakeObject();
                *v.GetObject() = std::move(value);
                return v;
            }());
    }
    CJsonValue *children = out.AddArray(QStringLiteral("children"));
    for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
        CJsonObject child;
        if (NodeToJson(c, child)) {
            CJsonValue v = CJsonValue::MakeObject();
            *v.GetObject() = std::move(child);
            children->AppendElement(std::move(v));
        }
    }
    return true;
}

bool LoadNodeFromJson(CDataNode *node, const CJsonObject &object)
{
    if (!node || !node->GetFieldType())
        return false;
    bool any = false;
    QString code;
    if (object.GetString(u"assoc", &code) && !code.isEmpty()) {
        if (CRecordNode *record = FindRecordByIdCode(code)) {
            if (auto *link = dynamic_cast<CGedcomReaderLink *>(node)) {
                link->SetTarget(record);
                any = true;
            } else if (CAssocNode *assoc = AsAssocNode(node)) {
                // A media link joins the media record's chain of frames.
                any = assoc->LinkToRecord(record) != 0 || any;
            }
        }
    }
    if (const CJsonValue *value = object.FindValue(u"value")) {
        if (const CJsonObject *element = value->GetObject())
            any = node->SetValueElement(*element) || SetPlainTextElement(node, *element) || any;
    }
    const CJsonValue *children = object.FindValue(u"children");
    const int count = children ? children->GetElementCount() : 0;
    for (int i = 0; i < count; ++i) {
        const CJsonObject *child = children->GetElement(i)->GetObject();
        int typeId = 0;
        if (!child || !child->GetInt(u"type", &typeId))
            continue;
        const CTypeNode *type = node->GetFieldType()->FindChildById(typeId);
        if (!type)
            continue;
        CDataNode *added = node->AddChild(type, false, nullptr, true, true);
        if (added) {
            LoadNodeFromJson(added, *child);
            any = true;
        }
    }
    return any;
}

} // namespace AutoCitation

// ---------------------------------------------------------------------------
// The citation clipboard

CJsonValue &GetCitationClipboard()
{
    return CitingState().clipboard;
}

void AppendCitationJson(CJsonValue &value, const CDataNode *citation)
{
    if (!value.IsNull() && !value.IsArray())
        value = CJsonValue::MakeArray();
    if (!citation || citation->GetTypeId() == TypeId::SOURInline)
        return;
    CJsonObject object;
    if (!AutoCitation::NodeToJson(citation, object))
        return;
    if (value.IsNull())
        value = CJsonValue::MakeArray();
    CJsonValue element = CJsonValue::MakeObject();
    *element.GetObject() = std::move(object);
    value.AppendElement(std::move(element));
}

void ClearCitationClipboard()
{
    CitingState().clipboard = CJsonValue();
}

bool CitationClipboardHasOne()
{
    const CJsonValue &clip = CitingState().clipboard;
    return clip.IsArray() && clip.GetElementCount() == 1 && clip.GetElement(0)->IsObject();
}

void ForgetDeletedInCitationClipboard()
{
    CJsonValue &clip = CitingState().clipboard;
    if (clip.IsNull())
        return;
    QSet<QString> deleted;
    for (const CRecordNode *record : GetCommittedRecords()) {
        if (record->IsDeleted())
            deleted.insert(RecordIdCode(record));
    }
    for (const CDataNode *node : GetDeletedNodeList()) {
        if (node->IsRecord())
            deleted.insert(RecordIdCode(static_cast<const CRecordNode *>(node)));
    }
    deleted.remove(QString());
    if (!deleted.isEmpty())
        ForgetIn(clip, deleted);
}
