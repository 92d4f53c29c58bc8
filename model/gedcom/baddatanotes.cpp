#include "model/gedcom/baddatanotes.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/linking.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/nodefactory.h"
#include "model/tree/recordnode.h"

#include <typeinfo>
#include <vector>

namespace {

bool g_badDataToNotes = true;
int g_passId = 0;

// A value the reader kept as text: a plain text node standing for a type
// whose own class is another, and one that is there to be made (a class not
// registered gives plain text nodes to every field of it).
bool IsKeptAsText(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type && typeid(*node) == typeid(CPlainTextNode) && !type->DataClassName().isEmpty()
           && type->DataClassName() != QLatin1String("CPlainTextNode") && NodeFactory::IsRegistered(type->DataClassName());
}

void Collect(CDataNode *node, std::vector<CDataNode *> &found)
{
    for (CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetFirstChild())
            Collect(n, found);
        else if (IsKeptAsText(n))
            found.push_back(n);
    }
}

void RegisterPass()
{
    if (g_passId)
        return;
    GedcomLoadPass pass;
    pass.order = 95;   // after the family repairs and their report
    pass.run = [](GedcomLoadContext &context) {
        if (!g_badDataToNotes || !context.roots)
            return;
        MoveBadDataToNotes(context.roots, 12, context.report, [&context] { return context.Cancelled(); });
    };
    g_passId = AddGedcomLoadPass(pass);
}

} // namespace

void SetGedcomBadDataToNotes(bool on)
{
    g_badDataToNotes = on;
    RegisterPass();
}

bool GedcomBadDataToNotes()
{
    return g_badDataToNotes;
}

CDataNode *AddLoadNote(CDataNode *parent, CDataNode *after, const QString &label, const QString &value)
{
    const CTypeNode *parentType = parent ? parent->GetFieldType() : nullptr;
    const CTypeNode *noteType = parentType ? parentType->FindChildById(TypeId::NOTEInline) : nullptr;
    CDataNode *note = noteType ? NodeFactory::CreateForType(noteType) : nullptr;
    if (!note)
        return nullptr;
    const QString text = label.isEmpty() ? value : label + QLatin1String(": ") + value;
    if (!note->SetFromGedcomValue(text)) {
        delete note;
        return nullptr;
    }
    parent->LinkChildAfter(note, after);
    return note;
}

int MoveBadDataToNotes(CDataNode *const *roots, int rootCount, CLoadReport *report,
                       const std::function<bool()> &cancelled)
{
    std::vector<CDataNode *> found;
    for (int k = 0; k < rootCount; ++k)
        if (roots[k])
            for (CDataNode *record = roots[k]->GetFirstChild(); record; record = record->GetNextSibling()) {
                if (cancelled && cancelled())
                    return 0;
                Collect(record, found);
            }
    int moved = 0;
    for (CDataNode *node : found) {
        CDataNode *parent = node->GetParent();
        const CTypeNode *type = node->GetFieldType();
        QString value;
        node->GetText(value);
        QString label = type->GetDisplayName();
        if (label.isEmpty())
            label = type->Tag();
        // In the value's own place among the fields.
        if (!AddLoadNote(parent, node, label, value))
            continue;
        node->Unlink();
        delete node;
        ++moved;
        if (report) {
            const CRecordNode *record = parent->GetOwnerRecord();
            report->Note(0, report->KeepsText()
                                ? QStringLiteral("%1: the value of %2 is moved into a note: %3")
                                      .arg(record ? RecordXref(record) : QString(), type->Tag(), value.left(80))
                                : QString());
        }
    }
    return moved;
}
