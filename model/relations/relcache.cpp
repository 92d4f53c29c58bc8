#include "model/relations/relcache.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/relations/relatives.h"
#include "model/relations/relcachegraph.h"
#include "model/relations/relwording.h"
#include "model/schema/schematypeids.h"

#include <QHash>
#include <QSet>
#include <QRecursiveMutex>

#include <atomic>
#include <cmath>
#include <limits>

// ===========================================================================
// CRTypeListCache

CRTypeListCache::CRTypeListCache(int serial, int maxPerKey, const CRecordNode *root, int refCount)
    : m_refCount(refCount), m_root(root), m_maxPerKey(maxPerKey), m_serial(serial)
{
}

CRTypeListCache::~CRTypeListCache() = default;

void CRTypeListCache::Clear()
{
    std::vector<qint32>().swap(m_head);
    std::vector<CRType>().swap(m_entries);
    m_graph.reset();
    m_root = nullptr;
    m_rootIndex = -1;
    m_reached = 0;
    m_stale = true;
}

void CRTypeListCache::Reset(std::shared_ptr<const CRelGraph> graph, int rootIndex)
{
    m_entries.clear();
    m_graph = std::move(graph);
    const int n = m_graph ? m_graph->PersonCount() : qMax(0, rootIndex + 1);
    m_head.assign(std::size_t(n), -1);
    m_rootIndex = rootIndex >= 0 && rootIndex < n ? rootIndex : -1;
    m_root = m_graph ? m_graph->Record(m_rootIndex) : nullptr;
    m_reached = 0;
    m_stale = true;
}

bool CRTypeListCache::Rebase(std::shared_ptr<const CRelGraph> graph)
{
    if (!m_graph || !graph)
        return false;
    std::vector<qint32> head(std::size_t(graph->PersonCount()), -1);
    for (std::size_t i = 0; i < m_head.size(); ++i) {
        if (m_head[i] < 0)
            continue;
        const int to = graph->IndexOf(m_graph->Record(int(i)));
        if (to < 0) {
            if (int(i) == m_rootIndex)
                return false;
            continue;   // an individual that left the tree keeps no entries
        }
        head[std::size_t(to)] = m_head[i];
    }
    const int root = graph->IndexOf(m_root);
    if (root < 0)
        return false;
    m_head.swap(head);
    m_rootIndex = root;
    m_graph = std::move(graph);
    return true;
}

bool CRTypeListCache::AddPath(int person, const RelPathSpec &s, CRelSearchListener *recorder)
{
    if (m_rootIndex < 0 || person < 0)
        return false;   // no root: the search was not set up
    if (std::size_t(person) >= m_head.size()) {
        if (m_graph)
            return false;
        m_head.resize(std::size_t(person) + 1, -1);
    }
    CRType e;
    e.up = qint16(s.up);
    e.down = qint16(s.down);
    e.key = quint16(s.key);
    e.ahnentafel = s.ahnentafel;
    e.flags = (s.half ? CRType::kHalf : 0u) | (s.reserved ? CRType::kReserved : 0u)
              | (quint32(s.startSpouseKind & 3) << CRType::kStartSpouseKindShift)
              | (s.startSpouseMale ? CRType::kStartSpouseMale : 0u)
              | (quint32(s.endSpouseKind & 3) << CRType::kEndSpouseKindShift)
              | (s.endRelativeMale ? CRType::kEndRelativeMale : 0u)
              | (s.bloodViaFather ? CRType::kBloodViaFather : 0u)
              | (s.bloodViaMother ? CRType::kBloodViaMother : 0u)
              | (s.shareYChrom ? CRType::kShareYChrom : 0u) | (s.shareMtDna ? CRType::kShareMtDna : 0u)
              | (s.overlapXChrom ? CRType::kOverlapXChrom : 0u);
    const int cost = e.Cost();
    qint32 &head = m_head[std::size_t(person)];
    const bool first = head < 0;

    if (!first) {
        // A path carrying a DNA line that no entry has yet is always kept.
        bool limitApplies = true;
        const quint32 asked = e.flags & CRType::kLineBits;
        if (asked) {
            const quint32 dna = e.flags & CRType::kDnaBits;
            bool covered = false;
            for (qint32 i = head; i >= 0 && !covered; i = m_entries[std::size_t(i)].next)
                covered = (m_entries[std::size_t(i)].flags & dna) == dna;
            limitApplies = covered;
        }
        qint32 prev = -1;
        int sameKeyAhead = 0;
        for (qint32 i = head; i >= 0 && m_entries[std::size_t(i)].Cost() <= cost; i = m_entries[std::size_t(i)].next) {
            if (m_entries[std::size_t(i)].key == e.key)
                ++sameKeyAhead;
            prev = i;
        }
        if (limitApplies && sameKeyAhead >= m_maxPerKey)
            return false;
        const qint32 index = qint32(m_entries.size());
        if (prev < 0) {
            e.next = head;
            m_entries.push_back(e);
            m_head[std::size_t(person)] = index;
        } else {
            e.next = m_entries[std::size_t(prev)].next;
            m_entries.push_back(e);
            m_entries[std::size_t(prev)].next = index;
        }
    } else {
        head = qint32(m_entries.size());
        m_entries.push_back(e);
        ++m_reached;
    }
    if (recorder && recorder->TargetPerson() == person)
        recorder->RecordPath(e);
    return true;
}

const CRType *CRTypeListCache::GetPath(int person, int n) const
{
    if (person < 0 || std::size_t(person) >= m_head.size() || n < 0)
        return nullptr;
    for (qint32 i = m_head[std::size_t(person)]; i >= 0; i = m_entries[std::size_t(i)].next)
        if (n-- == 0)
            return &m_entries[std::size_t(i)];
    return nullptr;
}

int CRTypeListCache::CountPaths(int person) const
{
    int n = 0;
    while (GetPath(person, n))
        ++n;
    return n;
}

bool CRTypeListCache::FindPath(int person, int kind) const
{
    if (kind < 0 || kind > 4)
        return false;
    for (int n = 0;; ++n) {
        const CRType *e = GetPath(person, n);
        if (!e)
            return false;
        switch (kind) {
        case 0:
            if (e->IsBlood())
                return true;
            break;
        case 1:
            if (e->IsBlood())
                return e->BloodViaFather() != e->BloodViaMother();
            break;
        case 2:
            if (e->ShareYChrom())
                return true;
            break;
        case 3:
            if (e->ShareMtDna())
                return true;
            break;
        case 4:
            if (e->OverlapXChrom())
                return true;
            break;
        }
    }
}

double CRTypeListCache::GetRelatedness(int person) const
{
    double sum = 0;
    for (int n = 0;; ++n) {
        const CRType *e = GetPath(person, n);
        if (!e)
            break;
        if (!e->IsBlood())
            continue;
        double term = std::ldexp(1.0, -(e->up + e->down));
        if (e->BloodViaFather() && e->BloodViaMother() && e->up > 0 && e->down > 0)
            term *= 2;
        sum += term;
    }
    return sum;
}

int CRTypeListCache::GetAhnentafelNumber(int person, int n) const
{
    if (n < 0)
        n = 0;
    for (int i = 0;; ++i) {
        const CRType *e = GetPath(person, i);
        if (!e)
            return 0;
        if (e->key != 1 || e->HasSpouseLink())
            continue;
        if (n-- == 0)
            return e->GetAhnentafelNumber();
    }
}

bool CRTypeListCache::IsDescendant(int person) const
{
    for (int i = 0;; ++i) {
        const CRType *e = GetPath(person, i);
        if (!e)
            return false;
        if (e->up == 0 && e->down >= 1 && !e->HasSpouseLink())
            return true;
    }
}

bool CRTypeListCache::IsAncestor(int person) const
{
    for (int i = 0;; ++i) {
        const CRType *e = GetPath(person, i);
        if (!e)
            return false;
        if (e->up >= 1 && e->down == 0 && !e->HasSpouseLink())
            return true;
    }
}

bool CRTypeListCache::HasPath(int person) const
{
    return GetPath(person, 0) != nullptr;
}

int CRTypeListCache::IndexOf(const CRecordNode *individual) const
{
    return m_graph && individual ? m_graph->IndexOf(individual) : -1;
}

bool CRTypeListCache::SexMale(int person) const
{
    return !m_graph || person < 0 || person >= m_graph->PersonCount() || m_graph->SexOf(person) != CRelGraph::kFemale;
}

QString CRTypeListCache::DescribePath(int person, int capacity, int textKind, bool reverse, int n, bool ofForm) const
{
    const CRType *e = GetPath(person, n);
    if (!e)
        return QString();
    return RelationshipText(e, SexMale(m_rootIndex), SexMale(person), capacity, textKind, reverse, ofForm);
}

// ===========================================================================
// The search

namespace {

constexpr int kMaxGenerations = 200;
constexpr qint64 kAncestorLimit = 0x40000000;

struct LineMarks
{
    bool bA = false, bB = false, y = false, mt = false, x = false;
};

// The line marks carried from a child to a sibling: the blood lines through
// the parents they share by birth (shareF, shareM) and the chromosome lines
// those allow for the two sexes.
LineMarks SiblingMarks(const LineMarks &m, bool shareF, bool shareM, int childSex, int siblingSex)
{
    LineMarks nm;
    nm.bA = m.bA && shareF;
    nm.bB = m.bB && shareM;
    nm.y = m.y && shareF && siblingSex == CRelGraph::kMale;
    nm.mt = m.mt && shareM;
    nm.x = m.x && (shareM || (childSex == CRelGraph::kFemale && siblingSex == CRelGraph::kFemale && shareF));
    return nm;
}

struct SpouseStart
{
    int kind = 0;
    bool male = false;
};

class RelWalker
{
public:
    RelWalker(const CRelGraph &g, CRTypeListCache &c, CRelSearchListener *l, bool allowSelf)
        : G(g), C(c), L(l), m_allowSelf(allowSelf), m_mark(std::size_t(g.PersonCount()), 0)
    {
    }

    void Run(int root);
    void WalkUp(int ind, qint64 n, int g, SpouseStart ss, LineMarks m);
    void WalkUpLink(int ind, qint32 k, qint64 n, int g, SpouseStart ss, LineMarks m);
    void WalkDown(int ind, int up, int down, int excluded, bool enter, bool half, SpouseStart ss, LineMarks m);
    void WalkDownFamily(int ind, int sf, int up, int down, int excluded, bool half, SpouseStart ss, LineMarks m);
    void WalkAncestorIntoFamily(int anc, int sf, int g, SpouseStart ss, LineMarks m);

private:
    void FromAncestor(int anc, qint64 num, int g, int child, int other, int fam, bool fatherSide, bool walked,
                      SpouseStart ss, bool cfb, bool cmb, int childSex, LineMarks m);
    void SiblingsWithoutParents(int fam, int child, int g, SpouseStart ss, bool cfb, bool cmb, LineMarks m);

    bool CanEnter(int p) const { return m_allowSelf || !m_mark[std::size_t(p)]; }
    int Sex(int p) const { return G.SexOf(p); }
    void Push(int ev, int p, int f)
    {
        if (L)
            L->PushStep(ev, p, f);
    }
    void Pop()
    {
        if (L)
            L->PopStep();
    }
    bool Add(int p, int key, int up, int down, bool half, SpouseStart ss, int endKind, bool endMale, qint64 ahn,
             LineMarks m)
    {
        RelPathSpec s;
        s.key = key;
        s.up = up;
        s.down = down;
        s.half = half;
        s.startSpouseKind = ss.kind;
        s.startSpouseMale = ss.male;
        s.endSpouseKind = endKind;
        s.endRelativeMale = endMale;
        s.ahnentafel = qint32(ahn);
        s.bloodViaFather = m.bA;
        s.bloodViaMother = m.bB;
        s.shareYChrom = m.y;
        s.shareMtDna = m.mt;
        s.overlapXChrom = m.x;
        return C.AddPath(p, s, L);
    }
    static qint64 AncNumber(qint64 n, int bit)
    {
        if (n == 0)
            return 0;
        const qint64 v = 2 * n + bit;
        return v >= kAncestorLimit ? 0 : v;
    }
    // Marks an individual for the duration of a step and restores the mark.
    struct MarkGuard
    {
        MarkGuard(std::vector<quint8> &m, int p) : marks(m), index(std::size_t(p)), old(m[std::size_t(p)])
        {
            marks[index] = 1;
        }
        ~MarkGuard() { marks[index] = old; }
        std::vector<quint8> &marks;
        std::size_t index;
        quint8 old;
    };

    const CRelGraph &G;
    CRTypeListCache &C;
    CRelSearchListener *L;
    bool m_allowSelf;
    std::vector<quint8> m_mark;
};

void RelWalker::Run(int root)
{
    const int rootSex = Sex(root);
    Push(1, root, -1);
    MarkGuard guard(m_mark, root);
    LineMarks rm{true, true, rootSex == CRelGraph::kMale, true, true};
    Add(root, 1, 0, 0, false, {}, 0, false, 1, rm);
    WalkUp(root, 1, 1, {}, rm);
    WalkDown(root, 0, 0, -1, false, false, {}, rm);
    const CRelGraph::Person &p = G.persons[std::size_t(root)];
    for (qint32 i = p.famsBegin; i < p.famsEnd; ++i) {
        const int sf = G.spouseFamilies[std::size_t(i)];
        const int sp = G.SpouseInFamily(root, sf);
        if (sp < 0 || !CanEnter(sp))
            continue;
        MarkGuard g2(m_mark, sp);
        Push(2, sp, sf);
        const SpouseStart ss{G.MarriageKind(sf), Sex(sp) != CRelGraph::kFemale};
        WalkUp(sp, 0, 1, ss, {});
        WalkDown(sp, 0, 0, root, false, false, ss, {});
        Pop();
    }
    Pop();
}

void RelWalker::WalkUp(int ind, qint64 n, int g, SpouseStart ss, LineMarks m)
{
    const CRelGraph::Person &p = G.persons[std::size_t(ind)];
    for (qint32 k = p.famcBegin; k < p.famcEnd; ++k)
        WalkUpLink(ind, k, n, g, ss, m);
}

void RelWalker::WalkUpLink(int ind, qint32 k, qint64 n, int g, SpouseStart ss, LineMarks m)
{
    const CRelGraph::Person &p = G.persons[std::size_t(ind)];
    const CRelGraph::ParentLink link = G.parentLinks[std::size_t(k)];
    const CRelGraph::Family &f = G.families[std::size_t(link.family)];
    const int father = f.husband;
    const int mother = f.wife;
    bool fatherWalked = false, motherWalked = false;
    for (qint32 j = p.famcBegin; j < k; ++j) {
        const CRelGraph::Family &e = G.families[std::size_t(G.parentLinks[std::size_t(j)].family)];
        fatherWalked = fatherWalked || (father >= 0 && e.husband == father);
        motherWalked = motherWalked || (mother >= 0 && e.wife == mother);
    }
    if (father >= 0 && CanEnter(father)) {
        MarkGuard guard(m_mark, father);
        Push(3, father, link.family);
        FromAncestor(father, AncNumber(n, 0), g, ind, mother, link.family, true, fatherWalked, ss,
                     link.fatherBirth, link.motherBirth, p.sex, m);
        Pop();
    }
    if (mother >= 0 && !(father >= 0 && motherWalked) && CanEnter(mother)) {
        MarkGuard guard(m_mark, mother);
        Push(3, mother, link.family);
        FromAncestor(mother, AncNumber(n, 1), g, ind, father, link.family, false, motherWalked, ss,
                     link.fatherBirth, link.motherBirth, p.sex, m);
        Pop();
    }
    if (father < 0 && mother < 0)
        SiblingsWithoutParents(link.family, ind, g, ss, link.fatherBirth, link.motherBirth, m);
}

void RelWalker::FromAncestor(int anc, qint64 num, int g, int child, int other, int fam, bool fatherSide,
                             bool walked, SpouseStart ss, bool cfb, bool cmb, int childSex, LineMarks m)
{
    const int ancSex = Sex(anc);
    const bool birth = fatherSide ? cfb : cmb;
    if (!walked) {
        LineMarks am;
        am.bA = m.bA && birth;
        am.bB = m.bB && birth;
        am.y = m.y && birth && ancSex == CRelGraph::kMale;
        am.mt = m.mt && birth && ancSex == CRelGraph::kFemale;
        am.x = m.x && birth && (ancSex == CRelGraph::kFemale || childSex == CRelGraph::kFemale);
        if (Add(anc, 1, g, 0, false, ss, 0, false, num, am) && g < kMaxGenerations)
            WalkUp(anc, num, g + 1, ss, am);
    }
    const CRelGraph::Person &a = G.persons[std::size_t(anc)];
    for (qint32 i = a.famsBegin; i < a.famsEnd; ++i) {
        const int sf = G.spouseFamilies[std::size_t(i)];
        const CRelGraph::Family &f = G.families[std::size_t(sf)];
        int partner = fatherSide ? f.wife : f.husband;
        if (partner == anc)
            partner = G.SpouseInFamily(anc, sf);
        const bool shared = other >= 0 ? partner == other : sf == fam;
        // The shared family's children are walked from the father's side.
        if (!fatherSide && shared && other >= 0)
            continue;
        if (!shared && partner >= 0 && CanEnter(partner)) {
            Push(2, partner, sf);
            Add(partner, 2, g, 0, false, ss, G.MarriageKind(sf), ancSex != CRelGraph::kFemale, 0, {});
            Pop();
        }
        const int commonFather = ancSex == CRelGraph::kMale ? anc : (shared ? f.husband : -1);
        const int commonMother = ancSex == CRelGraph::kFemale ? anc : (shared ? f.wife : -1);
        for (qint32 c = f.childBegin; c < f.childEnd; ++c) {
            const CRelGraph::ChildLink cl = G.children[std::size_t(c)];
            if (cl.child == child || !CanEnter(cl.child))
                continue;
            const bool shareF = cfb && cl.fatherBirth && commonFather >= 0;
            const bool shareM = cmb && cl.motherBirth && commonMother >= 0;
            const LineMarks nm = SiblingMarks(m, shareF, shareM, childSex, Sex(cl.child));
            // In the shared family a child whose link to one parent is a birth
            // link on one side only (a step-father's stepson beside his own
            // son) shares a single birth parent: a half relation.
            const bool oneSidedF = cfb != cl.fatherBirth;
            const bool oneSidedM = cmb != cl.motherBirth;
            const bool halfByBirth = (shareF && !shareM && oneSidedM) || (shareM && !shareF && oneSidedF);
            // Children of another family of the parent are half relations
            // only when both families name their other parent: with one
            // unknown, nobody can tell whether they share it.
            const bool halfByFamily = !shared && other >= 0 && partner >= 0;
            MarkGuard guard(m_mark, cl.child);
            Push(4, cl.child, sf);
            WalkDown(cl.child, g, 1, -1, true, halfByFamily || halfByBirth, ss, nm);
            Pop();
        }
    }
}

void RelWalker::SiblingsWithoutParents(int fam, int child, int g, SpouseStart ss, bool cfb, bool cmb, LineMarks m)
{
    const CRelGraph::Family &f = G.families[std::size_t(fam)];
    const int childSex = Sex(child);
    for (qint32 c = f.childBegin; c < f.childEnd; ++c) {
        const CRelGraph::ChildLink cl = G.children[std::size_t(c)];
        if (cl.child == child || !CanEnter(cl.child))
            continue;
        const bool shareF = cfb && cl.fatherBirth;
        const bool shareM = cmb && cl.motherBirth;
        const LineMarks nm = SiblingMarks(m, shareF, shareM, childSex, Sex(cl.child));
        MarkGuard guard(m_mark, cl.child);
        Push(5, cl.child, fam);
        WalkDown(cl.child, g, 1, -1, true, false, ss, nm);
        Pop();
    }
}

void RelWalker::WalkDown(int ind, int up, int down, int excluded, bool enter, bool half, SpouseStart ss, LineMarks m)
{
    if (enter && !Add(ind, 3, up, down, half, ss, 0, false, 0, m))
        return;
    const CRelGraph::Person &p = G.persons[std::size_t(ind)];
    for (qint32 i = p.famsBegin; i < p.famsEnd; ++i)
        WalkDownFamily(ind, G.spouseFamilies[std::size_t(i)], up, down, excluded, half, ss, m);
}

void RelWalker::WalkDownFamily(int ind, int sf, int up, int down, int excluded, bool half, SpouseStart ss,
                               LineMarks m)
{
    const int sex = Sex(ind);
    const int partner = G.SpouseInFamily(ind, sf);
    if (partner >= 0 && partner != excluded && CanEnter(partner)) {
        Push(2, partner, sf);
        Add(partner, 4, up, down, half, ss, G.MarriageKind(sf), sex != CRelGraph::kFemale, 0, {});
        Pop();
    }
    if (down >= kMaxGenerations || (excluded >= 0 && partner == excluded))
        return;
    const CRelGraph::Family &f = G.families[std::size_t(sf)];
    for (qint32 c = f.childBegin; c < f.childEnd; ++c) {
        const CRelGraph::ChildLink cl = G.children[std::size_t(c)];
        if (!CanEnter(cl.child))
            continue;
        const bool birth = sex == CRelGraph::kMale ? cl.fatherBirth : sex == CRelGraph::kFemale ? cl.motherBirth : false;
        const int cSex = Sex(cl.child);
        LineMarks nm;
        nm.bA = m.bA && birth;
        nm.bB = m.bB && birth;
        nm.y = m.y && birth && sex == CRelGraph::kMale && cSex == CRelGraph::kMale;
        nm.mt = m.mt && birth && sex == CRelGraph::kFemale;
        nm.x = m.x && birth && (sex == CRelGraph::kFemale || cSex == CRelGraph::kFemale);
        MarkGuard guard(m_mark, cl.child);
        Push(4, cl.child, sf);
        WalkDown(cl.child, up, down + 1, -1, true, half, ss, nm);
        Pop();
    }
}

// A new spouse family of an ancestor already in the cache: its partner is a
// step-relation and its children are half relations through the ancestor.
void RelWalker::WalkAncestorIntoFamily(int anc, int sf, int g, SpouseStart ss, LineMarks m)
{
    const int ancSex = Sex(anc);
    const int partner = G.SpouseInFamily(anc, sf);
    if (partner >= 0) {
        Push(2, partner, sf);
        Add(partner, 2, g, 0, false, ss, G.MarriageKind(sf), ancSex != CRelGraph::kFemale, 0, {});
        Pop();
    }
    const CRelGraph::Family &f = G.families[std::size_t(sf)];
    for (qint32 c = f.childBegin; c < f.childEnd; ++c) {
        const CRelGraph::ChildLink cl = G.children[std::size_t(c)];
        const bool viaF = ancSex == CRelGraph::kMale && cl.fatherBirth;
        const bool viaM = ancSex == CRelGraph::kFemale && cl.motherBirth;
        const int cSex = Sex(cl.child);
        LineMarks nm;
        nm.bA = (m.bA || m.bB) && viaF;
        nm.bB = (m.bA || m.bB) && viaM;
        nm.y = m.y && viaF && cSex == CRelGraph::kMale;
        nm.mt = m.mt && viaM;
        nm.x = m.x && (viaM || (viaF && cSex == CRelGraph::kFemale));
        MarkGuard guard(m_mark, cl.child);
        Push(4, cl.child, sf);
        WalkDown(cl.child, g, 1, -1, true, true, ss, nm);
        Pop();
    }
}

// ===========================================================================
// Program-wide state

struct RelState
{
    QRecursiveMutex mutex;
    std::shared_ptr<const CRelGraph> graph;
    std::shared_ptr<const CRelGraph> override;
    // The caches by root. A cache is shared with whoever holds it for an
    // evaluation (ShareRelCache); see Unshare.
    QHash<const CRecordNode *, std::shared_ptr<CRTypeListCache>> map;
    int idCounter = 0;
    bool changed = false;
    bool resetHookAdded = false;
    // Pools.
    bool poolsExist = false;
    int poolUsers = 0;
    bool poolsStale = true;
    std::vector<int> poolOf;   // per graph individual, 0 none
    std::shared_ptr<const CRelGraph> poolGraph;
};

RelState &RelCacheState()
{
    static RelState s;
    return s;
}

std::atomic<bool> g_busy{false};
// Set while TryKeepRelCaches extends caches: they may reach their root again
// whatever the user chose.
std::atomic<bool> g_forceAllowSelf{false};

class CDefaultRelSettings final : public CRelSettingsSink
{
public:
    bool AllowRelsToSelf() override { return false; }
};
CDefaultRelSettings g_defaultRelSettings;
CRelSettingsSink *g_relSettingsSink = &g_defaultRelSettings;   // not owned

struct CacheBusyGuard
{
    CacheBusyGuard() { g_busy = true; }
    ~CacheBusyGuard() { g_busy = false; }
};

const CRecordNode *RootOfCache(const CRTypeListCache *cache)
{
    RelState &s = RelCacheState();
    for (auto it = s.map.cbegin(); it != s.map.cend(); ++it)
        if (it.value().get() == cache)
            return it.key();
    return cache->GetRoot();
}

// A cache handed out by ShareRelCache (a query evaluation holds it, maybe on
// the worker thread, and reads it without the lock) is never changed again:
// whoever would change the map's cache in place gets a fresh, stale one with
// the same id, references and path limit in its place, and the holder keeps
// reading the old one until it lets go. Copies are only made under the lock,
// so a count of 1 means no one else holds it.
CRTypeListCache *Unshare(std::shared_ptr<CRTypeListCache> &entry)
{
    if (entry.use_count() > 1)
        entry = std::make_shared<CRTypeListCache>(entry->GetSerial(), entry->GetMaxPerKey(), nullptr,
                                                  entry->GetRefCount());
    return entry.get();
}

// The map's cache of the root, made ready to be changed; null when none.
CRTypeListCache *OwnEntry(RelState &s, const CRecordNode *root)
{
    auto it = s.map.find(root);
    return it == s.map.end() ? nullptr : Unshare(it.value());
}

void EnsureComputed(CRTypeListCache *cache)
{
    if (cache && cache->IsStale())
        ComputeRelCache(RootOfCache(cache), cache, nullptr);
}

// Runs f on the root's cache (given, from the map, or made for the call).
template <class T, class F>
T WithCache(const CRecordNode *root, CRTypeListCache *cache, int limit, T fallback, F f)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    CRTypeListCache *c = cache ? cache : s.map.value(root).get();
    if (!cache && c && c->IsStale())
        c = OwnEntry(s, root);
    bool temporary = false;
    if (!c) {
        if (!root)
            return fallback;
        c = AcquireRelCache(root, limit, true, false, false);
        temporary = true;
    }
    if (!c)
        return fallback;
    EnsureComputed(c);
    T result = f(c);
    if (temporary)
        ReleaseRelCache(root);
    return result;
}

} // namespace

void SetRelSettingsSink(CRelSettingsSink *sink)
{
    g_relSettingsSink = sink ? sink : &g_defaultRelSettings;
}

CRelSettingsSink &GetRelSettingsSink()
{
    return *g_relSettingsSink;
}

bool IsRelCacheBusy()
{
    return g_busy;
}

bool TakeRelCachesChanged()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    const bool c = s.changed;
    s.changed = false;
    return c;
}

std::shared_ptr<const CRelGraph> GetRelGraph()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (s.override)
        return s.override;
    if (!s.resetHookAdded) {
        // A reset of the record tree frees every record the caches point to.
        AddDataResetHook([] { ClearRelCaches(true, false); });
        s.resetHookAdded = true;
    }
    if (!s.graph)
        s.graph = CRelGraph::FromRecordTree();
    return s.graph;
}

void SetRelGraphOverride(std::shared_ptr<const CRelGraph> graph)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    s.override = std::move(graph);
    s.graph.reset();
}

void ComputeRelCacheOnGraph(std::shared_ptr<const CRelGraph> graph, int rootIndex, CRTypeListCache *cache,
                            CRelSearchListener *listener)
{
    if (!cache || !graph)
        return;
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    CacheBusyGuard busy;
    cache->Reset(graph, rootIndex);
    if (cache->GetRootIndex() >= 0) {
        try {
            const bool allowSelf = g_forceAllowSelf || GetRelSettingsSink().AllowRelsToSelf();
            RelWalker walker(*graph, *cache, listener, allowSelf);
            walker.Run(cache->GetRootIndex());
        } catch (...) {
            // The walk ends; what was entered so far stays.
        }
    }
    cache->SetStale(false);
}

void ComputeRelCache(const CRecordNode *root, CRTypeListCache *cache, CRelSearchListener *listener)
{
    if (!cache)
        return;
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    std::shared_ptr<const CRelGraph> graph = GetRelGraph();
    ComputeRelCacheOnGraph(graph, graph ? graph->IndexOf(root) : -1, cache, listener);
}

std::unique_ptr<CRTypeListCache> ComputeStandaloneRelCache(const CRecordNode *root, CRelSearchListener *listener,
                                                           int pathLimit)
{
    auto cache = std::make_unique<CRTypeListCache>(0, qMax(1, pathLimit), nullptr, 1);
    ComputeRelCache(root, cache.get(), listener);
    return cache;
}

CRTypeListCache *AcquireRelCache(const CRecordNode *root, int pathLimit, bool addReference, bool computeNow,
                                 bool deferred)
{
    if (!root)
        return nullptr;
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    try {
        pathLimit = qMax(1, pathLimit);
        CRTypeListCache *existing = s.map.value(root).get();
        if (existing && existing->GetMaxPerKey() >= pathLimit) {
            if (addReference)
                existing->AddRef();
            if (computeNow) {
                existing = OwnEntry(s, root);
                ComputeRelCache(root, existing, nullptr);
            }
            return existing;
        }
        int id = 0;
        int refs = 0;
        if (existing) {
            // Replaced: a holder keeps reading the old one.
            id = existing->GetSerial();
            refs = qMax(0, existing->GetRefCount());
            s.map.remove(root);
        }
        if (id == 0)
            id = ++s.idCounter;
        auto cache = std::make_shared<CRTypeListCache>(id, pathLimit, nullptr, refs);
        if (addReference)
            cache->AddRef();
        s.map.insert(root, cache);
        if (!deferred)
            ComputeRelCache(root, cache.get(), nullptr);
        return cache.get();
    } catch (...) {
        return nullptr;
    }
}

CRTypeListCache *FindRelCache(const CRecordNode *root)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    return s.map.value(root).get();
}

std::shared_ptr<CRTypeListCache> ShareRelCache(const CRecordNode *root)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    auto it = s.map.find(root);
    if (it == s.map.end())
        return nullptr;
    if (it.value()->IsStale())
        ComputeRelCache(root, Unshare(it.value()), nullptr);
    return it.value();
}

void ReleaseRelCache(const CRecordNode *root)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    CRTypeListCache *c = s.map.value(root).get();
    if (c && c->Release() <= 0)
        s.map.remove(root);
}

bool AddRefRelCacheById(int id)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    for (const std::shared_ptr<CRTypeListCache> &c : std::as_const(s.map))
        if (c->GetSerial() == id) {
            c->AddRef();
            return true;
        }
    return false;
}

void ReleaseRelCacheById(int id)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    for (auto it = s.map.begin(); it != s.map.end(); ++it)
        if (it.value()->GetSerial() == id) {
            if (it.value()->Release() <= 0)
                s.map.erase(it);
            return;
        }
}

void DropRelCache(const CRecordNode *root)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    s.map.remove(root);
}

int RelCacheCount()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    return int(s.map.size());
}

bool HasRelationshipOfKind(const CRecordNode *root, const CRecordNode *other, int kind, CRTypeListCache *cache)
{
    return WithCache<bool>(root, cache, 1, false, [&](CRTypeListCache *c) { return c->FindPath(other, kind); });
}

qint64 GetAncestorNumberOf(const CRecordNode *root, const CRecordNode *other, int n, CRTypeListCache *cache)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (!cache)
        cache = s.map.value(root).get();
    if (cache && cache->IsStale())
        cache = OwnEntry(s, root);
    if (cache) {
        EnsureComputed(cache);
        return cache->GetAhnentafelNumber(other, n);
    }
    return FindAncestorNumberDirect(root, other, n, 30);
}

QString DescribeRelationship(const CRecordNode *root, const CRecordNode *other, int n, bool ofForm, int textKind,
                             bool reverse, CRTypeListCache *cache)
{
    return WithCache<QString>(root, cache, n + 1, QString(), [&](CRTypeListCache *c) {
        return c->DescribePath(other, 512, textKind, reverse, n, ofForm);
    });
}

double GetRelationshipCoefficient(const CRecordNode *root, const CRecordNode *other, CRTypeListCache *cache)
{
    return WithCache<double>(root, cache, 1, 0.0, [&](CRTypeListCache *c) { return c->GetRelatedness(other); });
}

bool IsDescendantIn(const CRTypeListCache *cache, const CRecordNode *other)
{
    if (!cache || !other)
        return false;
    EnsureComputed(const_cast<CRTypeListCache *>(cache));
    return cache->IsDescendant(other);
}

bool IsAncestorIn(const CRTypeListCache *cache, const CRecordNode *other)
{
    if (!cache || !other)
        return false;
    EnsureComputed(const_cast<CRTypeListCache *>(cache));
    return cache->IsAncestor(other);
}

bool IsRelatedIn(const CRTypeListCache *cache, const CRecordNode *other)
{
    if (!cache || !other)
        return false;
    EnsureComputed(const_cast<CRTypeListCache *>(cache));
    return cache->HasPath(other);
}

void ClearRelCaches(bool all, bool keepPools)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    const bool had = !s.map.isEmpty();
    if (all) {
        s.map.clear();
    } else {
        for (auto it = s.map.begin(); it != s.map.end();) {
            if (it.key()->HasFlag(kNodeDeleted)) {
                it = s.map.erase(it);
            } else {
                Unshare(it.value())->Clear();
                ++it;
            }
        }
    }
    if (!keepPools) {
        s.poolOf.clear();
        s.poolGraph.reset();
        s.poolsStale = true;
    }
    s.graph.reset();
    if (had)
        s.changed = true;
    ForgetLastIndRecLookup(all);
}

void RefreshRelCaches(const CRecordNode *root, bool withPools)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    s.graph.reset();
    if (root) {
        if (CRTypeListCache *c = OwnEntry(s, root))
            ComputeRelCache(root, c, nullptr);
    } else {
        for (auto it = s.map.begin(); it != s.map.end(); ++it)
            ComputeRelCache(it.key(), Unshare(it.value()), nullptr);
    }
    if (withPools && s.poolsExist)
        ComputePools();
}

// ---------------------------------------------------------------------------
// Keeping caches after a commit

namespace {

bool HasChangedPedigreeOrSex(const CRecordNode *ind)
{
    for (CDataNode *c = ind->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() == TypeId::SEX && c->IsChanged() && !ind->IsNew())
            return true;
        if (c->GetTypeId() != TypeId::FAMC)
            continue;
        for (CDataNode *p = c->GetFirstChild(); p; p = p->GetNextSibling())
            if (p->GetTypeId() == TypeId::PEDI && p->IsChanged())
                return true;
    }
    return false;
}

// A copy of the cache's paths to the person, taken before walks add more.
std::vector<CRType> PathsTo(CRTypeListCache *c, int person)
{
    std::vector<CRType> paths;
    for (int n = 0; const CRType *e = c->GetPath(person, n); ++n)
        paths.push_back(*e);
    return paths;
}

LineMarks MarksOf(const CRType &e)
{
    return {e.BloodViaFather(), e.BloodViaMother(), e.ShareYChrom(), e.ShareMtDna(), e.OverlapXChrom()};
}

bool ExtendUp(int child, int fam)
{
    RelState &s = RelCacheState();
    for (const std::shared_ptr<CRTypeListCache> &c : std::as_const(s.map)) {
        if (c->IsStale())
            continue;
        if (c->GetRootIndex() == child)
            return false;
        const std::vector<CRType> paths = PathsTo(c.get(), child);
        const CRelGraph &g = *c->Graph();
        const CRelGraph::Person &p = g.persons[std::size_t(child)];
        qint32 link = -1;
        for (qint32 k = p.famcBegin; k < p.famcEnd; ++k)
            if (g.parentLinks[std::size_t(k)].family == fam)
                link = k;
        if (link < 0)
            continue;
        RelWalker w(g, *c, nullptr, true);
        for (const CRType &e : paths) {
            if (e.up == 0 && e.down == 0)
                return false;
            if (e.EndSpouseKind() != 0 || e.down != 0)
                continue;
            LineMarks m = MarksOf(e);
            w.WalkUpLink(child, link, e.ahnentafel, e.up + 1, {e.StartSpouseKind(), e.StartSpouseMale()}, m);
        }
    }
    return true;
}

bool ExtendDown(int partner, int fam)
{
    RelState &s = RelCacheState();
    for (const std::shared_ptr<CRTypeListCache> &c : std::as_const(s.map)) {
        if (c->IsStale())
            continue;
        const std::vector<CRType> paths = PathsTo(c.get(), partner);
        RelWalker w(*c->Graph(), *c, nullptr, true);
        for (const CRType &e : paths) {
            if (e.EndSpouseKind() != 0)
                continue;
            LineMarks m = MarksOf(e);
            const SpouseStart ss{e.StartSpouseKind(), e.StartSpouseMale()};
            if (e.key == 1 && e.up >= 1 && e.down == 0)
                w.WalkAncestorIntoFamily(partner, fam, e.up, ss, m);
            else
                w.WalkDownFamily(partner, fam, e.up, e.down, -1, e.IsHalf(), ss, m);
        }
    }
    return true;
}

bool ExtendRelCachesForFamily(const CRelGraph &g, int fam)
{
    const CRelGraph::Family &f = g.families[std::size_t(fam)];
    for (qint32 c = f.childBegin; c < f.childEnd; ++c) {
        const int child = g.children[std::size_t(c)].child;
        const CRecordNode *r = g.Record(child);
        if (r && !r->IsNew() && !ExtendUp(child, fam))
            return false;
    }
    for (qint32 i = f.partnerBegin; i < f.partnerEnd; ++i) {
        const int p = g.partners[std::size_t(i)];
        const CRecordNode *r = g.Record(p);
        if (r && !r->IsNew() && !ExtendDown(p, fam))
            return false;
    }
    RelCacheState().changed = true;
    return true;
}

struct AllowSelfGuard
{
    AllowSelfGuard() : saved(g_forceAllowSelf) { g_forceAllowSelf = true; }
    ~AllowSelfGuard() { g_forceAllowSelf = saved; }
    bool saved;
};

} // namespace

bool TryKeepRelCaches()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    AllowSelfGuard allow;
    CacheBusyGuard busy;

    // Removed links and removed individuals or families change relationships
    // that an extension cannot take back.
    for (const CDataNode *d : GetDeletedNodeList()) {
        const int t = d->GetTypeId();
        if (t == TypeId::CHIL || t == TypeId::HUSB || t == TypeId::WIFE || t == TypeId::FAMC || t == TypeId::FAMS)
            return false;
        if (d->IsRecord()) {
            const int kind = static_cast<const CRecordNode *>(d)->GetRecordKind();
            if (kind == 0 || kind == 1)
                return false;
        }
    }
    std::vector<const CRecordNode *> families;
    for (const CRecordNode *r : GetCommittedRecords()) {
        if (r->IsDeleted())
            continue;
        const int kind = r->GetRecordKind();
        if (kind == 1)
            families.push_back(r);
        else if (kind == 0 && HasChangedPedigreeOrSex(r))
            return false;
    }
    if (families.size() > 5)
        return false;
    std::vector<const CRecordNode *> extend;
    for (const CRecordNode *f : families) {
        const bool newFamily = f->IsNew();
        int existingMembersOfNewFamily = 0;
        bool any = false;
        for (CDataNode *c = f->GetFirstChild(); c; c = c->GetNextSibling()) {
            const int t = c->GetTypeId();
            if (t == TypeId::FamStatus && c->IsChanged())
                return false;
            if (t != TypeId::CHIL && t != TypeId::HUSB && t != TypeId::WIFE)
                continue;
            if (c->IsEmpty() || !(c->IsChanged() || c->IsNew()))
                continue;
            const CRecordNode *target = c->GetLinkedRecord();
            if (c->IsNew() && target && target->IsNew()) {
                any = true;
            } else if (c->IsNew() && newFamily) {
                ++existingMembersOfNewFamily;
                any = true;
            } else {
                return false;
            }
        }
        if (newFamily && existingMembersOfNewFamily > 1)
            return false;
        if (any)
            extend.push_back(f);
    }
    // New records join the graph even when no cache needs extending, so that
    // later commits can still patch it instead of reading the whole tree.
    bool newRecords = false;
    for (const CRecordNode *r : GetCommittedRecords())
        newRecords = newRecords || (r->IsNew() && !r->IsDeleted() && r->GetRecordKind() >= 0 && r->GetRecordKind() <= 1);
    if (extend.empty() && (!newRecords || !s.graph || s.override))
        return true;
    if (s.override)
        return false;   // a graph built in code cannot follow the tree
    // Only the records of this commit are read again when the tree kept its order.
    std::shared_ptr<const CRelGraph> graph;
    if (s.graph) {
        QSet<const CRecordNode *> changed;
        for (const CRecordNode *r : GetCommittedRecords())
            changed.insert(r);
        graph = CRelGraph::Patched(*s.graph, changed);
    }
    if (!graph && extend.empty()) {
        s.graph.reset();   // read again when next needed
        return true;
    }
    if (!graph)
        graph = CRelGraph::FromRecordTree();
    // Extended in place: a cache someone holds is left to them and its
    // place taken by a stale one, computed again when next asked.
    for (auto it = s.map.begin(); it != s.map.end(); ++it)
        if (!Unshare(it.value())->IsStale() && !it.value()->Rebase(graph))
            return false;
    s.graph = graph;
    s.poolsStale = true;
    try {
        for (const CRecordNode *f : extend) {
            const int fi = graph->FamilyIndexOf(f);
            if (fi < 0 || !ExtendRelCachesForFamily(*graph, fi))
                return false;
        }
    } catch (...) {
        return false;
    }
    return true;
}

const CRecordNode *FindConnectingIndividual(const CRecordNode *a, const CRecordNode *b)
{
    if (!a || !b)
        return nullptr;
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    CRTypeListCache *ca = AcquireRelCache(a, 1, true, false, false);
    CRTypeListCache *cb = AcquireRelCache(b, 1, true, false, false);
    const CRecordNode *best = nullptr;
    if (ca && cb) {
        EnsureComputed(ca);
        EnsureComputed(cb);
        int bestScore = std::numeric_limits<int>::max();
        const CRelGraph *g = ca->Graph();
        for (int i = 0; g && i < g->PersonCount(); ++i) {
            const CRecordNode *r = g->Record(i);
            if (r == a || r == b)
                continue;
            const CRType *ea = ca->GetPath(i, 0);
            const CRType *eb = ea ? cb->GetPath(r, 0) : nullptr;
            if (!eb)
                continue;
            const int score = ea->Cost() + eb->Cost();
            if (score < bestScore) {
                bestScore = score;
                best = r;
            }
        }
    }
    if (ca)
        ReleaseRelCache(a);
    if (cb)
        ReleaseRelCache(b);
    return best;
}

// ---------------------------------------------------------------------------
// Pools

bool AcquirePools()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (s.poolUsers++ == 0) {
        s.poolsExist = true;
        ComputePools();
    }
    return true;
}

void ReleasePools()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (s.poolUsers > 0 && --s.poolUsers == 0) {
        s.poolsExist = false;
        s.poolOf.clear();
        s.poolGraph.reset();
        s.poolsStale = true;
    }
}

void ComputePools()
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    s.poolsStale = false;
    if (!s.poolsExist)
        return;
    CacheBusyGuard busy;
    std::shared_ptr<const CRelGraph> graph = GetRelGraph();
    s.poolGraph = graph;
    const CRelGraph &g = *graph;
    s.poolOf.assign(std::size_t(g.PersonCount()), 0);
    // A breadth-first fill per group: deep pedigrees cannot overflow the stack.
    std::vector<qint32> queue;
    int number = 0;
    for (int start = 0; start < g.PersonCount(); ++start) {
        if (s.poolOf[std::size_t(start)])
            continue;
        ++number;
        queue.clear();
        queue.push_back(start);
        s.poolOf[std::size_t(start)] = number;
        auto visit = [&](int p) {
            if (p >= 0 && !s.poolOf[std::size_t(p)]) {
                s.poolOf[std::size_t(p)] = number;
                queue.push_back(p);
            }
        };
        auto visitFamily = [&](int fam) {
            const CRelGraph::Family &f = g.families[std::size_t(fam)];
            for (qint32 i = f.partnerBegin; i < f.partnerEnd; ++i)
                visit(g.partners[std::size_t(i)]);
            for (qint32 i = f.childBegin; i < f.childEnd; ++i)
                visit(g.children[std::size_t(i)].child);
        };
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const CRelGraph::Person &p = g.persons[std::size_t(queue[q])];
            for (qint32 i = p.famcBegin; i < p.famcEnd; ++i)
                visitFamily(g.parentLinks[std::size_t(i)].family);
            for (qint32 i = p.famsBegin; i < p.famsEnd; ++i)
                visitFamily(g.spouseFamilies[std::size_t(i)]);
        }
    }
}

int GetPoolNumber(const CRecordNode *individual, bool *failed)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (failed)
        *failed = false;
    const bool acquired = !s.poolsExist;
    if (acquired && !AcquirePools()) {
        if (failed)
            *failed = true;
        return 0;
    }
    if (s.poolsStale || !s.poolGraph)
        ComputePools();
    const int index = s.poolGraph ? s.poolGraph->IndexOf(individual) : -1;
    const int number = index >= 0 ? s.poolOf[std::size_t(index)] : 0;
    if (acquired)
        ReleasePools();
    if (number == 0 && failed)
        *failed = true;
    return number;
}

const CRecordNode *FindFirstInPool(int number)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    if (!s.poolGraph || number <= 0)
        return nullptr;
    for (std::size_t i = 0; i < s.poolOf.size(); ++i)
        if (s.poolOf[i] == number)
            return s.poolGraph->Record(int(i));
    return nullptr;
}

bool GetPoolRange(int *smallest, int *largest)
{
    RelState &s = RelCacheState();
    QMutexLocker lock(&s.mutex);
    int lo = 0, hi = 0;
    for (int v : s.poolOf) {
        if (v <= 0)
            continue;
        lo = lo ? qMin(lo, v) : v;
        hi = qMax(hi, v);
    }
    if (smallest)
        *smallest = lo;
    if (largest)
        *largest = hi;
    return hi > 0;
}
