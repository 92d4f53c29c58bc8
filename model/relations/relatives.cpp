#include "model/relations/relatives.h"

#include "model/values/recordflags.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/values/datenode.h"
#include "model/dates/dtdate.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/ordercheck.h"
#include "model/schema/typenode.h"

#include <QSet>

#include <algorithm>

namespace {

CIndRec *g_lastLookup = nullptr;   // not owned
// CRecordNode::FreedCount() when g_lastLookup was found: once records have
// been freed since, the pointer may be dangling and is not touched.
quint64 g_lastLookupFreed = 0;
std::atomic<bool> g_relativesBusy{false};

constexpr quint32 kVisited = kNodeMark20;
constexpr int kMaxLineSteps = 1000;

struct RelativesBusyGuard
{
    RelativesBusyGuard() { g_relativesBusy = true; }
    ~RelativesBusyGuard() { g_relativesBusy = false; }
};

bool Visit(CIndRec *ind)
{
    if (!ind || ind->HasFlag(kVisited))
        return false;
    ind->SetFlag(kVisited);
    return true;
}

template <class F>
void ForEachIndividual(F f)
{
    CDataNode *root = IndividualsRoot();
    if (!root)
        return;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
        if (auto *ind = dynamic_cast<CIndRec *>(r))
            f(ind);
}

void AddPartners(const CIndRec *ind, QList<CIndRec *> &out)
{
    for (CFamRec *fam : ind->GetSpouseFamilies()) {
        CIndRec *sp = ind->GetSpouseInFamily(fam);
        if (Visit(sp))
            out.append(sp);
    }
}

QList<CFamRec *> ParentFamilies(const CIndRec *ind, bool all)
{
    QList<CFamRec *> list = ind->GetParentFamilies();
    if (!all && list.size() > 1)
        list.resize(1);
    return list;
}

// The line walk: the parent (mother or father) of the first parent family
// whose link to that parent is a birth link.
CIndRec *FurthestOnLine(const CIndRec *individual, bool mother)
{
    if (!individual)
        return nullptr;
    const CIndRec *cur = individual;
    for (int step = 0; step < kMaxLineSteps; ++step) {
        CIndRec *next = nullptr;
        for (CFamRec *fam : cur->GetParentFamilies()) {
            bool fb = true, mb = true;
            cur->GetParentsBirthFlags(fam, &fb, &mb);
            CIndRec *h = nullptr, *w = nullptr;
            fam->GetPartners(&h, &w);
            CIndRec *parent = mother ? w : h;
            if (parent && (mother ? mb : fb)) {
                next = parent;
                break;
            }
        }
        if (!next)
            return const_cast<CIndRec *>(cur);
        cur = next;
    }
    return nullptr;   // a loop in the data
}

} // namespace

CIndRec *FindIndRecById(int id)
{
    const quint64 freed = CRecordNode::FreedCount();
    if (g_lastLookup && g_lastLookupFreed == freed && g_lastLookup->GetRecordId() == id
        && !g_lastLookup->IsDeleted())
        return g_lastLookup;
    g_lastLookup = dynamic_cast<CIndRec *>(CDataTree::LookupRecord(0, id));
    g_lastLookupFreed = freed;
    return g_lastLookup;
}

void ForgetLastIndRecLookup(bool all)
{
    if (all || (g_lastLookup && g_lastLookup->IsDeleted()))
        g_lastLookup = nullptr;
}

qint64 FindAncestorNumberDirect(const CRecordNode *root, const CRecordNode *target, int skip, int generations)
{
    const auto *start = dynamic_cast<const CIndRec *>(root);
    const auto *wanted = dynamic_cast<const CIndRec *>(target);
    if (!start || !wanted)
        return 0;
    // First parent families, father before mother; each (person, generation)
    // is counted once, so a family that marries within itself costs no more
    // than its people times the generations.
    qint64 number = 0;
    skip = std::max(skip, 0);
    return start->FindAncestorNumber(wanted, &number, &skip, 1, generations) ? number : 0;
}

bool IsRelativesBusy()
{
    return g_relativesBusy;
}

CIndRec *FindFurthestMaternalAncestor(const CIndRec *individual)
{
    return FurthestOnLine(individual, true);
}

CIndRec *FindFurthestPaternalAncestor(const CIndRec *individual)
{
    return FurthestOnLine(individual, false);
}

namespace {

// The start of a collection of relatives: marks cleared, the person (and with
// withSpouses their partners) taken; the first generation to walk from.
QList<CIndRec *> StartCollection(const CIndRec *individual, QList<CIndRec *> &out, bool withSpouses)
{
    ClearRelativesMarks();
    auto *self = const_cast<CIndRec *>(individual);
    Visit(self);
    out.append(self);
    if (withSpouses)
        AddPartners(self, out);
    return {self};
}

// A relative not yet visited joins the collection and the next generation,
// with their partners when asked.
void TakeRelative(CIndRec *relative, QList<CIndRec *> &out, QList<CIndRec *> &next, bool withSpouses)
{
    if (!Visit(relative))
        return;
    out.append(relative);
    next.append(relative);
    if (withSpouses)
        AddPartners(relative, out);
}

} // namespace

void CollectAncestors(const CIndRec *individual, QList<CIndRec *> &out, int generations, bool allParentFamilies,
                      bool withSpouses)
{
    if (!individual)
        return;
    RelativesBusyGuard busy;
    QList<CIndRec *> current = StartCollection(individual, out, withSpouses);
    for (int gen = 1; !current.isEmpty() && (generations <= 0 || gen < generations); ++gen) {
        QList<CIndRec *> next;
        for (CIndRec *ind : std::as_const(current))
            for (CFamRec *fam : ParentFamilies(ind, allParentFamilies)) {
                CIndRec *h = nullptr, *w = nullptr;
                fam->GetPartners(&h, &w);
                for (CIndRec *p : {h, w})
                    TakeRelative(p, out, next, withSpouses);
            }
        current.swap(next);
    }
}

void CollectDescendants(const CIndRec *individual, QList<CIndRec *> &out, int generations, bool withSpouses)
{
    if (!individual)
        return;
    if (generations <= 0)
        generations = 999;
    RelativesBusyGuard busy;
    QList<CIndRec *> current = StartCollection(individual, out, withSpouses);
    for (int gen = 1; !current.isEmpty() && gen < generations; ++gen) {
        QList<CIndRec *> next;
        for (CIndRec *ind : std::as_const(current))
            for (CFamRec *fam : ind->GetSpouseFamilies())
                for (CIndRec *c : fam->GetChildren())
                    TakeRelative(c, out, next, withSpouses);
        current.swap(next);
    }
}

void MarkAncestors(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel, int generations,
                   bool allParentFamilies)
{
    RelativesBusyGuard busy;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (cancel && *cancel)
            return;
        QList<const CIndRec *> current{it.key()};
        for (int gen = 0; !current.isEmpty() && (generations <= 0 || gen < generations); ++gen) {
            QList<const CIndRec *> next;
            for (const CIndRec *ind : std::as_const(current))
                for (CFamRec *fam : ParentFamilies(ind, allParentFamilies)) {
                    CIndRec *h = nullptr, *w = nullptr;
                    fam->GetPartners(&h, &w);
                    for (CIndRec *p : {h, w})
                        if (Visit(p)) {
                            target.insert(p, 0);
                            next.append(p);
                        }
                }
            current.swap(next);
        }
    }
}

void MarkDescendants(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel, int generations)
{
    RelativesBusyGuard busy;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (cancel && *cancel)
            return;
        QList<const CIndRec *> current{it.key()};
        for (int gen = 0; !current.isEmpty() && (generations <= 0 || gen < generations); ++gen) {
            QList<const CIndRec *> next;
            for (const CIndRec *ind : std::as_const(current))
                for (CFamRec *fam : ind->GetSpouseFamilies())
                    for (CIndRec *c : fam->GetChildren())
                        if (Visit(c)) {
                            target.insert(c, 0);
                            next.append(c);
                        }
            current.swap(next);
        }
    }
}

void MarkSpouses(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel)
{
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (cancel && *cancel)
            return;
        for (CFamRec *fam : it.key()->GetSpouseFamilies())
            if (CIndRec *sp = it.key()->GetSpouseInFamily(fam))
                target.insert(sp, 0);
    }
}

namespace {
void CollectSpousesFrom(const CIndRec *ind, const CIndRec *caller, QList<CIndRec *> &out, int depth, bool exclude,
                        QSet<const CIndRec *> &seen)
{
    if (!seen.contains(ind))
        seen.insert(ind);
    for (CFamRec *fam : ind->GetSpouseFamilies()) {
        CIndRec *sp = ind->GetSpouseInFamily(fam);
        if (!sp || sp == caller)
            continue;
        if (exclude && out.contains(sp))
            continue;
        out.append(sp);
        if (depth >= 2 && !seen.contains(sp))
            CollectSpousesFrom(sp, ind, out, depth - 1, exclude, seen);
    }
}
} // namespace

void CollectSpouses(const CIndRec *individual, QList<CIndRec *> &out, int depth, bool exclude)
{
    if (!individual)
        return;
    QSet<const CIndRec *> seen;   // guards against partner cycles
    CollectSpousesFrom(individual, nullptr, out, depth, exclude, seen);
}

void ClearRelativesMarks()
{
    ForEachIndividual([](CIndRec *ind) { ind->ClearFlag(kVisited); });
}

void ClearIndividualMarks()
{
    ForEachIndividual([](CIndRec *ind) { ind->ClearFlag(kNodeMark40 | kNodeMarked); });
}

QString GetFamilySearchId(const CIndRec *individual)
{
    CDataNode *f = individual ? individual->FindChild(RecTypeId::FamilySearchId) : nullptr;
    QString text;
    if (f)
        f->GetDisplayText(text);
    return text;
}

bool SetFamilySearchId(CIndRec *individual, const QString &id)
{
    if (!individual)
        return false;
    if (id.isEmpty()) {
        RemoveFamilySearchId(individual);
        return true;
    }
    CDataNode *f = individual->FindChild(RecTypeId::FamilySearchId);
    if (!f)
        f = individual->AddChildOfType(RecTypeId::FamilySearchId);
    return f && f->SetTextValue(id);
}

void RemoveFamilySearchId(CIndRec *individual)
{
    if (!individual)
        return;
    while (CDataNode *f = individual->FindChild(RecTypeId::FamilySearchId))
        if (!individual->DeleteChild(f))
            break;
}

CIndRec *FindByFamilySearchId(const QString &id)
{
    CIndRec *found = nullptr;
    ForEachIndividual([&](CIndRec *ind) {
        if (!found && GetFamilySearchId(ind).compare(id, Qt::CaseInsensitive) == 0)
            found = ind;
    });
    return found;
}

bool IsPrivateIndividual(const CIndRec *individual)
{
    return HasPrivateFlag(individual);
}

bool HasFacts(const CIndRec *individual, int n)
{
    int count = 0;
    if (individual)
        for (CDataNode *c = individual->GetFirstChild(); c && count < n; c = c->GetNextSibling())
            if (c->GetFieldType() && c->GetFieldType()->IsFact())
                ++count;
    return count >= n;
}

void ClearFlagOnAllIndividuals(const CTypeNode *flagType)
{
    if (!flagType)
        return;
    try {
        ForEachIndividual([&](CIndRec *ind) {
            CDataNode *flags = ind->FindChild(RecTypeId::Flags);
            if (!flags)
                return;
            while (CDataNode *f = flags->FindChildOfTypeDef(flagType))
                if (!flags->DeleteChild(f))
                    break;
            if (!flags->GetFirstChild())
                ind->DeleteChild(flags);
        });
    } catch (...) {
        // Stops at the first failure; the individuals before it lost the flag.
    }
}

namespace {

// The sort date of an individual for CompareByLifeDates; empty when none.
DTDate LifeSortDate(const CIndRec *ind, bool allowEstimates, int stdLifespan)
{
    for (int type : {int(RecTypeId::Birt), int(RecTypeId::Bapm), int(RecTypeId::Chr)}) {
        const CDateNode *d = ind->GetFactDate(type);
        if (d && !d->GetFirstDate().IsEmpty())
            return d->GetFirstDate();
    }
    DTDate out;
    if (allowEstimates && ind->EstimateBirthDate(&out, true, 2, true) && !out.IsEmpty())
        return out;
    out.Clear();
    for (int type : {int(RecTypeId::Deat), int(RecTypeId::Buri)}) {
        const CDateNode *d = ind->GetFactDate(type);
        if (d && d->GetSecondDateOrFirst() && !d->GetSecondDateOrFirst()->IsEmpty()) {
            out = *d->GetSecondDateOrFirst();
            break;
        }
    }
    if (out.IsEmpty() && allowEstimates && !ind->GetEffectiveDeathDate(&out, false, 2, true))
        out.Clear();
    if (out.IsEmpty())
        return out;
    // A death stands for a birth a lifespan earlier.
    if (out.bc) {
        out.year = quint16(qMin(9999, out.year + stdLifespan));
    } else if (out.year > stdLifespan) {
        out.year = quint16(out.year - stdLifespan);
    } else {
        out.year = quint16(stdLifespan - out.year + 1);
        out.bc = 1;
    }
    return out;
}

} // namespace

int CompareByLifeDates(const CIndRec *a, const CIndRec *b, bool allowEstimates, int stdLifespan)
{
    const DTDate da = a ? LifeSortDate(a, allowEstimates, stdLifespan) : DTDate();
    const DTDate db = b ? LifeSortDate(b, allowEstimates, stdLifespan) : DTDate();
    if (da.IsEmpty() && db.IsEmpty())
        return 0;
    if (da.IsEmpty())
        return -1;
    if (db.IsEmpty())
        return 1;
    return da.SortCompare(db);
}

namespace {

bool IsFactNode(const CDataNode *n)
{
    return n && n->GetFieldType() && n->GetFieldType()->IsFact();
}

bool HasQualifier(const CDataNode *fact, int typeId)
{
    const CDataNode *flags = fact->FindChild(RecTypeId::Flags);
    return flags && flags->FindChild(typeId);
}

bool PassesFilter(const CDataNode *fact, int mode, const std::function<bool(const CDataNode *)> &test)
{
    if (mode == 0 || !test)
        return true;
    return mode == 1 ? test(fact) : !test(fact);
}

int AddFilteredFacts(const CRecordNode *record, QList<CDataNode *> &list, const CollectFactsOptions &o, int mode,
                     const std::function<bool(const CDataNode *)> &test)
{
    int added = 0;
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (!IsFactNode(c))
            continue;
        if ((o.skipPrivateQualifier && HasQualifier(c, RecTypeId::QualPrivate))
            || (o.skipRejected && HasQualifier(c, RecTypeId::QualRejected)) || !PassesFilter(c, mode, test))
            continue;
        list.append(c);
        ++added;
    }
    return added;
}

} // namespace

void CollectFacts(const CIndRec *individual, QList<CDataNode *> &list, const CollectFactsOptions &options)
{
    list.clear();
    if (!individual)
        return;
    AddFilteredFacts(individual, list, options, options.ownFilterMode, options.ownFilter);
    if (!options.withFamilyFacts)
        return;
    for (CFamRec *fam : individual->GetSpouseFamilies()) {
        CIndRec *spouse = individual->GetSpouseInFamily(fam);
        if (spouse) {
            if (spouse == options.excludedSpouse)
                continue;
            const CDataNode *flags = options.skipFlagType ? spouse->FindChild(RecTypeId::Flags) : nullptr;
            if (flags && flags->FindChildOfTypeDef(options.skipFlagType))
                continue;
        }
        const int added = AddFilteredFacts(fam, list, options, options.familyFilterMode, options.familyFilter);
        if (spouse && added == 0 && options.keepFamiliesWithoutFacts)
            list.append(fam);
    }
}

CDataNode *GetFirstFactByTag(const CIndRec *individual, const QString &tag, int n,
                             const std::function<bool(const CDataNode *)> &test)
{
    if (!individual)
        return nullptr;
    auto scan = [&](const CRecordNode *record) -> CDataNode * {
        for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
            if (IsFactNode(c) && c->GetFieldType()->GetTagText().compare(tag, Qt::CaseInsensitive) == 0
                && (!test || test(c)) && n-- == 0)
                return c;
        return nullptr;
    };
    if (CDataNode *f = scan(individual))
        return f;
    for (CFamRec *fam : individual->GetSpouseFamilies())
        if (CDataNode *f = scan(fam))
            return f;
    return nullptr;
}

namespace {
enum : int { kTypeWitnessLink = 3157, kTypeTypeName = 3151 };
const QString kBlankMarker = QStringLiteral("{blank}");

// The sort date of a list item (a fact, or a witness link standing for its fact).
DTDate ItemDate(const CDataNode *item)
{
    const CDataNode *fact = item->GetTypeId() == kTypeWitnessLink ? item->GetParent() : item;
    const CDateNode *d = fact ? fact->GetSortingDate() : nullptr;
    return d ? d->GetFirstDate() : DTDate();
}
} // namespace

bool HasBlankLabel(const CDataNode *node)
{
    if (!node)
        return false;
    if (const CDataNode *name = node->FindChild(kTypeTypeName)) {
        QString text;
        name->GetDisplayText(text);
        if (text == kBlankMarker)
            return true;
    }
    return node->GetFieldType() && node->GetFieldType()->GetDisplayName() == kBlankMarker;
}

CDataNode *FindWitnessLink(const CIndRec *individual, const CDataNode *fact, const CDataNode *after, bool skipBlank)
{
    if (!individual || !fact)
        return nullptr;
    for (CDataNode *c = after ? after->GetNextSibling() : fact->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kTypeWitnessLink && c->GetLinkedRecord() == individual
            && !(skipBlank && HasBlankLabel(c)))
            return c;
    return nullptr;
}

CDataNode *FindFirstWitnessLink(const CIndRec *individual, const CDataNode *fact)
{
    CDataNode *link = FindWitnessLink(individual, fact, nullptr, true);
    return link ? link : FindWitnessLink(individual, fact, nullptr, false);
}

int CountWitnessedFacts(const CIndRec *individual, bool *datedChange)
{
    if (datedChange)
        *datedChange = false;
    if (!individual)
        return 0;
    QSet<const CDataNode *> counted;
    for (CDataNode *link : individual->GetWitnessBackLinks()) {
        const CDataNode *fact = link ? link->GetParent() : nullptr;
        if (!fact || fact->GetOwnerRecord() == individual || counted.contains(fact))
            continue;
        if (FindFirstWitnessLink(individual, fact) != link)
            continue;
        counted.insert(fact);
        if (datedChange && fact->HasFlag(kNodeChanged) && (!ItemDate(fact).IsEmpty() || CDataNode::PendingDeletesHaveDate()))
            *datedChange = true;
    }
    return int(counted.size());
}

void AddWitnessedFacts(const CIndRec *individual, QList<CDataNode *> &list, const CollectFactsOptions &o,
                       bool skipBlank)
{
    if (!individual)
        return;
    for (CDataNode *link : individual->GetWitnessBackLinks()) {
        CDataNode *fact = link ? link->GetParent() : nullptr;
        if (!fact)
            continue;
        if ((o.skipPrivateQualifier && HasQualifier(fact, RecTypeId::QualPrivate))
            || (o.skipRejected && HasQualifier(fact, RecTypeId::QualRejected)) || (skipBlank && HasBlankLabel(link)))
            continue;
        // One entry per fact, however many links to the individual it holds.
        if (list.contains(link) || FindFirstWitnessLink(individual, fact) != link)
            continue;
        const CRecordNode *owner = fact->GetOwnerRecord();
        const bool ownKind = owner && owner->GetTypeId() == RecTypeId::Indi;
        if (!PassesFilter(fact, ownKind ? o.ownFilterMode : o.familyFilterMode, ownKind ? o.ownFilter : o.familyFilter))
            continue;
        list.removeAll(fact);
        // At the fact's date position, as the facts' one date order places it.
        const int at = OrderCheck::PlaceInDateOrder(
            int(list.size()), [&list](int j) { return OrderCheck::OrderKeyOf(list[j]); }, OrderCheck::OrderKeyOf(link));
        list.insert(at, link);
    }
}
