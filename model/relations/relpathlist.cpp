// The How Related path list recorded during a relationship search.

#include "model/relations/relpathlist.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relcachegraph.h"

#include <algorithm>

namespace {

bool PathNodeGone(const CDataNode *node)
{
    for (const CDataNode *n = node; n; n = n->GetParent())
        if (n->IsDeleted())
            return true;
    return false;
}

}   // namespace

std::unique_ptr<CRelPath> CRelPath::Reversed() const
try {
    const int count = GetCount();
    if (count == 0)
        return nullptr;
    auto out = std::make_unique<CRelPath>();
    out->AddStep({CRTypeStep::kStart, GetStep(count - 1)->individual, nullptr});
    for (int i = count - 2; i >= 0; --i) {
        const CRTypeStep *after = GetStep(i + 1);
        qint32 kind = after->kind;
        if (kind == CRTypeStep::kParent)
            kind = CRTypeStep::kChild;
        else if (kind == CRTypeStep::kChild)
            kind = CRTypeStep::kParent;
        out->AddStep({kind, GetStep(i)->individual, after->family});
    }
    return out;
} catch (...) {
    return nullptr;
}

void CRelPath::Split(const CRTypeStep &step, int n, std::unique_ptr<CRelPath> &backward,
                     std::unique_ptr<CRelPath> &forward) const
{
    backward.reset();
    forward.reset();
    try {
        SplitInto(step, n, backward, forward);
    } catch (...) {
        backward.reset();
        forward.reset();
    }
}

void CRelPath::SplitInto(const CRTypeStep &step, int n, std::unique_ptr<CRelPath> &backward,
                         std::unique_ptr<CRelPath> &forward) const
{
    const int count = GetCount();
    if (n >= 0 && n < count - 1) {
        forward = std::make_unique<CRelPath>();
        forward->AddStep({CRTypeStep::kStart, step.individual, nullptr});
        for (int m = n + 1; m < count; ++m)
            forward->AddStep(*GetStep(m));
    }
    if (n > 0 && n <= count - 1) {
        backward = std::make_unique<CRelPath>();
        backward->AddStep({CRTypeStep::kStart, GetStep(n)->individual, nullptr});
        for (int m = n - 1; m >= 0; --m) {
            const CRTypeStep *after = GetStep(m + 1);
            qint32 kind = after->kind;
            if (kind == CRTypeStep::kParent)
                kind = CRTypeStep::kChild;
            else if (kind == CRTypeStep::kChild)
                kind = CRTypeStep::kParent;
            backward->AddStep({kind, GetStep(m)->individual, after->family});
        }
    }
}

CFamRec *CRelPath::GetFirstSpouseFamily() const
{
    const CRTypeStep *second = GetStep(1);
    return second && second->kind == CRTypeStep::kPartner ? second->family : nullptr;
}

void CRelPathList::Clear()
{
    m_stack.clear();
    m_paths.clear();
    m_target = nullptr;
    m_targetIndex = -1;
    m_graph.reset();
}

void CRelPathList::Reset(CIndRec *target)
{
    Clear();
    m_target = target;
}

const CRelPath *CRelPathList::GetAt(int n, bool bloodOnly) const
{
    if (n < 0)
        return nullptr;
    for (const auto &path : m_paths) {
        if (bloodOnly && !path->type.IsBlood())
            continue;
        if (n-- == 0)
            return path.get();
    }
    return nullptr;
}

int CRelPathList::GetCount(bool bloodOnly) const
{
    if (!bloodOnly)
        return int(m_paths.size());
    return int(std::count_if(m_paths.begin(), m_paths.end(), [](const auto &p) { return p->type.IsBlood(); }));
}

bool CRelPathList::InvolvesDeleted() const
{
    if (m_target && PathNodeGone(m_target))
        return true;
    for (const auto &path : m_paths)
        for (int i = 0; i < path->GetCount(); ++i) {
            const CRTypeStep *s = path->GetStep(i);
            if ((s->individual && PathNodeGone(s->individual)) ||
                (s->family && PathNodeGone(s->family)))
                return true;
        }
    return false;
}

void CRelPathList::PushStep(int event, int person, int family)
{
    m_stack.push_back({event, person, family});
}

void CRelPathList::PopStep()
{
    if (!m_stack.empty())
        m_stack.pop_back();
}

void CRelPathList::RecordPath(const CRType &entry)
{
    if (!m_graph)
        return;
    auto path = std::make_unique<CRelPath>();
    for (const RawStep &raw : m_stack) {
        CRTypeStep step;
        step.kind = raw.kind;
        step.individual = const_cast<CIndRec *>(dynamic_cast<const CIndRec *>(m_graph->Record(raw.person)));
        if (raw.family >= 0 && raw.family < m_graph->FamilyCount())
            step.family = const_cast<CFamRec *>(
                dynamic_cast<const CFamRec *>(m_graph->families[std::size_t(raw.family)].record));
        path->AddStep(step);
    }
    path->type.up = entry.up;
    path->type.down = entry.down;
    path->type.key = entry.key;
    path->type.flags = entry.flags & 0x7fffu;
    const int cost = path->type.Cost();
    auto at = std::find_if(m_paths.begin(), m_paths.end(), [cost](const auto &p) { return p->type.Cost() > cost; });
    m_paths.insert(at, std::move(path));
}

namespace {

struct PendingRequest
{
    CHowRelatedRequest request;
    bool set = false;
};

PendingRequest &Pending()
{
    static PendingRequest pending;
    return pending;
}

}   // namespace

void SetPendingHowRelatedRequest(const CHowRelatedRequest &request)
{
    Pending().request = request;
    Pending().set = true;
}

bool TakePendingHowRelatedRequest(CHowRelatedRequest *request)
{
    if (!Pending().set)
        return false;
    if (request)
        *request = Pending().request;
    Pending() = PendingRequest();
    return true;
}

bool FindRelationPaths(const CIndRec *root, CRelPathList &list, int pathLimit)
{
    std::shared_ptr<const CRelGraph> graph = GetRelGraph();
    if (!root || !list.m_target || !graph)
        return false;
    const int rootIndex = graph->IndexOf(root);
    const int targetIndex = graph->IndexOf(list.m_target);
    if (rootIndex < 0 || targetIndex < 0)
        return false;
    list.m_graph = graph;
    list.m_targetIndex = targetIndex;
    list.m_stack.clear();
    CRTypeListCache cache(0, qMax(1, pathLimit), nullptr, 1);
    ComputeRelCacheOnGraph(graph, rootIndex, &cache, &list);
    list.m_stack.clear();
    return true;
}
