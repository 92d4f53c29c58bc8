#include "model/records/ancestryloops.h"

#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/loadreport.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

#include <QHash>
#include <QVarLengthArray>

#include <vector>

namespace {

using Parents = QVarLengthArray<CRecordNode *, 4>;

// The partners of the person's parent families that are individuals of the
// same tree.
Parents ParentsOf(const CRecordNode *person, const CDataNode *individualsRoot)
{
    Parents out;
    for (const CDataNode *n = person->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != RecTypeId::Famc)
            continue;
        const CRecordNode *family = n->GetLinkedRecord();
        if (!family)
            continue;
        for (const CDataNode *p = family->GetFirstChild(); p; p = p->GetNextSibling()) {
            if (p->GetTypeId() != RecTypeId::Husb && p->GetTypeId() != RecTypeId::Wife)
                continue;
            CRecordNode *parent = p->GetLinkedRecord();
            if (parent && parent->GetParent() == individualsRoot)
                out.append(parent);
        }
    }
    return out;
}

int s_passId = 0;

} // namespace

QList<AncestryLoop> FindAncestryLoops(CDataNode *individualsRoot)
{
    QList<AncestryLoop> loops;
    if (!individualsRoot)
        return loops;
    // Depth-first over the parent links with an explicit stack. State 1: on
    // the path being walked; 2: done. A link back to a person on the path
    // closes a loop.
    QHash<const CRecordNode *, int> state;   // person -> 1 + depth while on the path, -1 when done
    struct Frame
    {
        CRecordNode *person;
        Parents parents;
        qsizetype next = 0;
    };
    std::vector<Frame> path;
    for (CDataNode *n = individualsRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
        auto *start = static_cast<CRecordNode *>(n);
        if (state.contains(start))
            continue;
        state.insert(start, 1);
        path.push_back({start, ParentsOf(start, individualsRoot)});
        while (!path.empty()) {
            Frame &top = path.back();
            if (top.next == top.parents.size()) {
                state[top.person] = -1;
                path.pop_back();
                continue;
            }
            CRecordNode *parent = top.parents[top.next++];
            const int seen = state.value(parent, 0);
            if (seen > 0) {
                loops.append({parent, int(path.size()) - (seen - 1)});
            } else if (seen == 0) {
                state.insert(parent, int(path.size()) + 1);
                path.push_back({parent, ParentsOf(parent, individualsRoot)});
            }
        }
    }
    return loops;
}

void InstallAncestryLoopCheck()
{
    if (s_passId)
        return;
    GedcomLoadPass pass;
    pass.order = 100;   // after the family repairs
    pass.run = [](GedcomLoadContext &context) {
        if (!context.roots || !context.report)
            return;
        for (const AncestryLoop &loop : FindAncestryLoops(context.roots[0])) {
            QString name;
            loop.person->GetDisplayText(name, 0);
            QString who = RecordXref(loop.person);
            if (!name.isEmpty())
                who += (who.isEmpty() ? QString() : QStringLiteral(" ")) + name;
            context.report->Warn(
                0, loop.generations <= 1
                       ? QStringLiteral("%1 is their own parent (an ancestry loop); the records were left as they are.")
                             .arg(who)
                       : QStringLiteral("%1 is their own ancestor through %2 generations (an ancestry loop); the "
                                        "records were left as they are.")
                             .arg(who)
                             .arg(loop.generations));
        }
    };
    s_passId = AddGedcomLoadPass(pass);
}

void RemoveAncestryLoopCheck()
{
    if (s_passId)
        RemoveGedcomLoadPass(s_passId);
    s_passId = 0;
}
