#include "model/tree/nodeclipboard.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"

#include <QHash>

namespace {

// The record a copied link pointed at when it was copied. The record may be
// deleted and freed before the paste; the copy still holds its address, which
// is compared, never followed, until the record is found in the tree again.
struct LinkedRecordRef
{
    int kind = -1;
    int id = 0;
    const CRecordNode *record = nullptr;   // not owned; may be stale
};

// Without a system clipboard the nodes are still copied, and only the
// program can paste them.
class CNoSystemClipboard final : public CNodeClipboardSink
{
public:
    bool OpenClipboard() override { return true; }
    void OfferFormat(const QString &) override {}
    void CloseClipboard() override {}
    bool PutText(const QString &) override { return false; }
};
CNoSystemClipboard g_noSystemClipboard;

struct ClipboardState
{
    QList<CDataNode *> nodes;          // owned copies
    QHash<const CDataNode *, LinkedRecordRef> links;   // link fields of the copies
    CNodeClipboardSink *sink = &g_noSystemClipboard;   // not owned
    bool open = false;
};

ClipboardState &C()
{
    static ClipboardState state;
    return state;
}

void FreeNodes()
{
    QList<CDataNode *> nodes;
    nodes.swap(C().nodes);
    C().links.clear();
    qDeleteAll(nodes);
}

// A family membership field of a copied record: an individual's FAMC and FAMS,
// a family's HUSB, WIFE and CHIL. A pasted record is a new record that the
// families do not list, so such a link would be one-sided; like a field that
// holds one (CTypeNode::CanPasteSubtree), it is never pasted.
bool IsMembershipLink(const CDataNode *node)
{
    if (!node->IsLinkType() || !node->GetParent() || !node->GetParent()->IsRecord())
        return false;
    switch (node->GetTypeId()) {
    case TypeId::FAMC:
    case TypeId::FAMS:
    case TypeId::HUSB:
    case TypeId::WIFE:
    case TypeId::CHIL:
        return true;
    default:
        return false;
    }
}

// Drops the membership links of a copied record and notes the records that the
// other links point at.
void PrepareCopy(CDataNode *node, ClipboardState &c)
{
    CDataNode *n = node->GetFirstChild();
    while (n) {
        CDataNode *next = n->GetNextSibling();
        if (IsMembershipLink(n)) {
            n->Unlink();
            delete n;
        } else {
            PrepareCopy(n, c);
        }
        n = next;
    }
    if (const CRecordNode *target = node->IsLinkType() ? node->GetLinkedRecord() : nullptr)
        c.links.insert(node, LinkedRecordRef{target->GetRecordKind(), target->GetRecordId(), target});
}

// Whether the record copied links pointed at is still a record of the tree.
bool IsLiveRecord(const LinkedRecordRef &ref)
{
    if (!ref.record)
        return false;
    if (CDataTree::LookupRecord(ref.kind, ref.id) == ref.record)
        return true;
    const CDataNode *root = CDataNode::GetRecordRoot(ref.kind);
    for (const CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        if (r == ref.record)
            return true;
    }
    return false;
}

bool IsStale(const CDataNode *node, const ClipboardState &c)
{
    const auto it = c.links.constFind(node);
    return it != c.links.cend() && !IsLiveRecord(*it);
}

// Forgets the links of a copy (or part of one) about to be freed.
void ForgetLinks(CDataNode *node, ClipboardState &c)
{
    c.links.remove(node);
    for (CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling())
        ForgetLinks(n, c);
}

// Removes from a copy the links whose record has left the tree since the copy
// (a pasted link must never point at a freed record).
void DropStaleLinks(CDataNode *node, ClipboardState &c)
{
    CDataNode *n = node->GetFirstChild();
    while (n) {
        CDataNode *next = n->GetNextSibling();
        if (IsStale(n, c)) {
            ForgetLinks(n, c);
            n->Unlink();
            delete n;
        } else {
            DropStaleLinks(n, c);
        }
        n = next;
    }
}

void AppendText(QString &out, const CDataNode *node, int level)
{
    const CTypeNode *type = node->GetFieldType();
    QString label = type ? type->Label() : QString();
    if (label.isEmpty() && type)
        label = type->Tag();
    QString value;
    node->GetDisplayText(value, 0);
    out += QString(level * 2, QChar(u' '));
    out += label;
    if (!value.isEmpty()) {
        if (!label.isEmpty())
            out += QStringLiteral(": ");
        out += value;
    }
    out += QChar(u'\n');
    for (const CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling())
        AppendText(out, n, level + 1);
}

// Whether a clipboard node is a fact of the individual (wantIndividual) or of
// the family.
bool IsFactOf(const CDataNode *node, bool wantIndividual)
{
    const CTypeNode *type = node->GetFieldType();
    if (!type || !type->IsFact())
        return false;
    bool individual = false;
    bool event = false;
    if (!type->GetFactClass(&individual, &event))
        return false;
    return individual == wantIndividual;
}

} // namespace

void SetNodeClipboardSink(CNodeClipboardSink *sink)
{
    C().sink = sink ? sink : &g_noSystemClipboard;
}

CNodeClipboardSink &GetNodeClipboardSink()
{
    return *C().sink;
}

bool NodeClipboardHasFields(bool fieldsOnly)
{
    const ClipboardState &c = C();
    if (c.nodes.isEmpty())
        return false;
    return !fieldsOnly || !c.nodes.first()->IsRecord();
}

void ReleaseNodeClipboard()
{
    ClearNodeClipboard();
    CDataNode::BroadcastRecordsChanged();
}

void ClearNodeClipboard()
{
    FreeNodes();
    C().open = false;
}

const QList<CDataNode *> &GetNodeClipboard()
{
    return C().nodes;
}

QString NodeListText(const QList<CDataNode *> &nodes)
{
    QString out;
    for (const CDataNode *n : nodes)
        AppendText(out, n, 0);
    return out;
}

bool CDataNode::BeginClipboardCopy()
{
    ClipboardState &c = C();
    FreeNodes();
    if (!c.sink->OpenClipboard())
        return false;
    c.sink->OfferFormat(QString::fromLatin1(kNodeClipboardFormat));
    c.open = true;
    return true;
}

void CDataNode::AddToClipboard(const CDataNode *node)
{
    if (!node)
        return;
    if (CDataNode *copy = node->CloneSubtree()) {
        PrepareCopy(copy, C());
        C().nodes.append(copy);
    }
}

void CDataNode::EndClipboardCopy()
{
    ClipboardState &c = C();
    if (c.open)
        c.sink->CloseClipboard();
    c.open = false;
    BroadcastRecordsChanged();
}

bool CDataNode::CanPasteFromClipboard(bool fieldsOnly)
{
    return NodeClipboardHasFields(fieldsOnly);
}

bool CDataNode::CheckPasteTarget(const CDataNode *target, QString *message, int kind)
{
    auto refuse = [message](const char *text) {
        if (message)
            *message = QString::fromLatin1(text);
        return false;
    };
    const ClipboardState &c = C();
    if (c.nodes.isEmpty())
        return refuse("No data in the clipboard.");
    if (!target)
        return refuse("No location has been selected to paste into.");
    if (kind == 3)
        return refuse("The data in the clipboard cannot be pasted here.");
    for (const CDataNode *n : c.nodes) {
        if (kind == 1 && !IsFactOf(n, true))
            return refuse("Only events or attributes for Individuals (blue dot) may be pasted into this context.");
        if (kind == 2 && !IsFactOf(n, false))
            return refuse("Only Family events or attributes (red dot) may be pasted into this context.");
        const CTypeNode *type = target->GetFieldType();
        if (n->IsRecord() ? !target->IsListRoot() || type != n->GetFieldType()
                          : !type || !type->CanPasteSubtree(n))
            return refuse("The data in the clipboard cannot be pasted here.");
    }
    if (message)
        message->clear();
    return true;
}

bool CDataNode::PasteFromClipboard(CDataNode *target, QList<CDataNode *> *added, bool commit)
{
    ClipboardState &c = C();
    if (!target || c.nodes.isEmpty())
        return false;
    int count = 0;
    for (qsizetype i = c.nodes.size() - 1; i >= 0; --i) {
        CDataNode *n = c.nodes.at(i);
        if (IsStale(n, c)) {
            ForgetLinks(n, c);
            c.nodes.removeAt(i);
            delete n;
        } else {
            DropStaleLinks(n, c);
        }
    }
    if (c.nodes.isEmpty())
        return false;
    {
        CUndoStep step(CUndoLog::kAutoStep, 0);
        for (const CDataNode *n : c.nodes) {
            CDataNode *node = CopySubtreeTo(n, target, true);
            if (!node)
                node = CopySubtreeTo(n, target, false);
            if (!node)
                continue;
            ++count;
            if (added)
                added->append(node);
        }
    }
    if (commit)
        BroadcastAndCommit();
    return count > 0;
}

bool CDataNode::PutClipboardText(const QList<CDataNode *> &nodes)
{
    return C().sink->PutText(NodeListText(nodes));
}
