#include "model/values/atomnode.h"

#include "model/schema/schematypeids.h"
#include "model/stream/gedcomstream.h"
#include "model/tree/nodefactory.h"
#include "model/values/atommgr.h"
#include "model/values/valueeditor.h"
#include "model/values/valuenode.h"

namespace {

// Whether the node belongs to the open tree (not a copy, an undo snapshot,
// a deleted field held by undo or a second tree being read).
bool IsInOpenTree(const CDataNode *node)
{
    const CDataNode *n = node;
    while (n && !n->IsListRoot()) {
        if (n->IsDeleted())
            return false;
        n = n->GetParent();
    }
    return n && n == CDataNode::GetRecordRootByType(n->GetFieldType());
}

class CNoPlaceRecords final : public CPlaceRecordSink
{
public:
    void PlaceEntered(CPlaceNode *) override {}
    void PlaceRenamed(CAtomPlaceRNode *, const QString &) override {}
};

CNoPlaceRecords g_noPlaceRecords;
CPlaceRecordSink *g_placeRecordSink = &g_noPlaceRecords;   // not owned

} // namespace

void SetPlaceRecordSink(CPlaceRecordSink *sink)
{
    g_placeRecordSink = sink ? sink : &g_noPlaceRecords;
}

CPlaceRecordSink &GetPlaceRecordSink()
{
    return *g_placeRecordSink;
}

void CPlaceNode::OnEditorSaved(const QString &)
{
    if (!GetValue().isEmpty() && IsInOpenTree(this))
        GetPlaceRecordSink().PlaceEntered(this);
}

bool CPlaceNode::WriteGedcom(GedcomStream &stream, int level) const
{
    if (!CAtomNode::WriteGedcom(stream, level))
        return false;
    if (GetValue().isEmpty() || FindChild(TypeId::MAP))
        return true;
    QString latitude, longitude;
    if (!GetPlaceRecordSink().ExportCoordinates(this, &latitude, &longitude))
        return true;
    return stream.writeLine(level + 1, {}, u"MAP") && stream.writeLine(level + 2, {}, u"LATI", latitude) &&
           stream.writeLine(level + 2, {}, u"LONG", longitude);
}

void CAtomPlaceRNode::OnEditorSaved(const QString &before)
{
    if (!before.trimmed().isEmpty() && !GetValue().isEmpty() && IsInOpenTree(this))
        GetPlaceRecordSink().PlaceRenamed(this, before);
}

CAtomMgr *CAtomNode::GetAtomManager() const
{
    return AtomListOfNode(this);
}

bool CAtomNode::SetAtomText(const QString &text)
{
    const QString old = GetValue();
    if (text == old)
        return true;
    SetText(text);
    if (CAtomMgr *list = GetAtomManager())
        list->Change(old, text);
    return true;
}

bool CAtomNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    QString shown;
    if (!toNode) {
        shown = GetValue();
        if (SpansLines())
            shown.replace(QLatin1Char('\n'), kAtomPilcrow);
    }
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, shown, done, true);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        text.remove(QLatin1Char('\r'));
        if (SpansLines()) {
            text.replace(kAtomPilcrow, QLatin1Char('\n'));
        } else {
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        text = text.trimmed();
        if (text == GetValue())
            return true;
        CValueEdit bracket;
        const QString before = GetValue();
        SetAtomText(text);
        OnEditorSaved(before);
        CValueEdit::FinishEditorSave(this, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

void CAtomNode::OnDeleteNotify(bool applies)
{
    CPlainTextNode::OnDeleteNotify(applies);
    CAtomMgr *list = GetAtomManager();
    const QString value = GetValue();
    if (!list || value.isEmpty() || !IsInOpenTree(this))
        return;
    if (applies)
        list->Remove(value);
    else
        list->Add(value);
}

bool CAtomNode::CopyValueFrom(const CDataNode *other)
{
    const QString before = GetValue();
    if (!CPlainTextNode::CopyValueFrom(other))
        return false;
    const QString after = GetValue();
    if (after != before && IsInOpenTree(this)) {
        if (CAtomMgr *list = GetAtomManager())
            list->Change(before, after);
    }
    return true;
}

void RegisterAtomNodeClasses()
{
    RegisterNodeClass<CAtomNode>(QStringLiteral("CAtomNode"));
    RegisterNodeClass<CPlaceNode>(QStringLiteral("CPlaceNode"));
    RegisterNodeClass<CAtomPlaceRNode>(QStringLiteral("CAtomPlaceRNode"));
    RegisterNodeClass<CAddressNode>(QStringLiteral("CAddressNode"));
}
