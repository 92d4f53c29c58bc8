// Merging family links that a file lists twice between the same two records.
//
// Other programs write files that list a child twice in one family, or a family
// twice among an individual's parent families. Two links of one role between the
// same records cannot be paired with their reciprocals reliably (deleting one
// could take the other's partner), and linking refuses to make such a pair, so
// the load merges them before the back-links are repaired.

#include "model/records/linking.h"

#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/schema/typenode.h"

#include <QHash>
#include <QPair>

#include <utility>
#include <vector>

namespace {

int Role(int typeId)
{
    return typeId == RecTypeId::Wife ? int(RecTypeId::Husb) : typeId;
}

bool IsMembershipType(int typeId)
{
    return typeId == RecTypeId::Famc || typeId == RecTypeId::Fams || typeId == RecTypeId::Husb ||
           typeId == RecTypeId::Wife || typeId == RecTypeId::Chil;
}

// An equal sub-field without sub-fields of its own is already in `into`.
bool HasEqualField(const CDataNode *into, const CDataNode *field)
{
    if (field->GetFirstChild())
        return false;
    for (CDataNode *n = into->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == field->GetTypeId() && !n->GetFirstChild() && n->ValueEquals(field))
            return true;
    }
    return false;
}

QString TagOf(const CDataNode *node)
{
    const CTypeNode *type = node->GetFieldType();
    return type ? type->GetGedcomTag() : QString();
}

} // namespace

int MergeDuplicateFamilyLinks(CDataNode *individualsRoot, CDataNode *familiesRoot, CLoadReport *report)
{
    int merged = 0;
    constexpr int kListed = 16;
    QHash<QPair<int, const CRecordNode *>, CAssocNode *> firstOf;
    std::vector<std::pair<QPair<int, const CRecordNode *>, CAssocNode *>> listed;
    for (CDataNode *root : {individualsRoot, familiesRoot}) {
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record; record = record->GetNextSibling()) {
            // The first link of each role and target met so far in this record:
            // one look-up per link, so a family with many children loads in
            // linear time.
            // A record of few family links (nearly every one) is checked
            // against a short list instead.
            int links = 0;
            for (CDataNode *c = record->GetFirstChild(); c && links <= kListed; c = c->GetNextSibling())
                if (IsMembershipType(c->GetTypeId()))
                    ++links;
            const bool hashed = links > kListed;
            if (hashed) {
                firstOf.clear();
                qsizetype all = 0;
                for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
                    ++all;
                firstOf.reserve(all);
            }
            listed.clear();
            CDataNode *n = record->GetFirstChild();
            while (n) {
                CDataNode *next = n->GetNextSibling();
                auto *link = IsMembershipType(n->GetTypeId()) ? dynamic_cast<CAssocNode *>(n) : nullptr;
                CAssocNode *first = nullptr;
                if (link && link->GetLinkedRecord() && IsFamilyLink(link)) {
                    const QPair<int, const CRecordNode *> key(Role(link->GetTypeId()), link->GetLinkedRecord());
                    if (hashed) {
                        const auto it = firstOf.constFind(key);
                        if (it == firstOf.constEnd())
                            firstOf.insert(key, link);
                        else
                            first = it.value();
                    } else {
                        for (const auto &[k, l] : listed)
                            if (k == key) {
                                first = l;
                                break;
                            }
                        if (!first)
                            listed.emplace_back(key, link);
                    }
                }
                if (first) {
                    while (CDataNode *child = link->GetFirstChild()) {
                        child->Unlink();
                        if (HasEqualField(first, child))
                            delete child;
                        else
                            first->InsertChild(child, nullptr, true);
                    }
                    if (report) {
                        report->Note(0, QStringLiteral("%1 %2 %3 was listed twice; merged into the first")
                                            .arg(RecordXref(static_cast<CRecordNode *>(record)), TagOf(link),
                                                 RecordXref(link->GetLinkedRecord())));
                    }
                    link->AssignTarget(nullptr);   // leaves the target's link count
                    link->Unlink();
                    delete link;
                    ++merged;
                }
                n = next;
            }
        }
    }
    return merged;
}
