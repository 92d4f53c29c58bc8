#include "model/records/extfact.h"

#include "model/tree/datanode.h"
#include "model/values/datenode.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/ordercheck.h"
#include "model/values/namenode.h"
#include "model/relations/relatives.h"
#include "model/schema/typenode.h"

namespace {

class CDefaultTimelineSettings final : public CTimelineSettingsSink
{
public:
    TimelineChoices Choices() override { return DefaultTimelineChoices(); }
};
CDefaultTimelineSettings g_defaultTimelineSettings;
CTimelineSettingsSink *g_timelineSettingsSink = &g_defaultTimelineSettings;   // not owned

} // namespace

void SetTimelineSettingsSink(CTimelineSettingsSink *sink)
{
    g_timelineSettingsSink = sink ? sink : &g_defaultTimelineSettings;
}

CTimelineSettingsSink &GetTimelineSettingsSink()
{
    return *g_timelineSettingsSink;
}

TimelineChoices DefaultTimelineChoices()
{
    TimelineChoices c;
    static const bool defaults[5][4] = {
        {false, false, true, true}, {false, true, true, true}, {false, true, true, true},
        {true, true, true, true}, {false, false, false, false}};
    for (int g = 0; g < 5; ++g)
        for (int e = 0; e < 4; ++e)
            c.fact[g][e] = defaults[g][e];
    return c;
}

namespace {

enum : int {
    kTypeDiv = 3047,
    kTypeName = 3078,
};

enum TimelineGroup { kParents = 0, kSiblings = 1, kSpouses = 2, kChildren = 3, kGrandchildren = 4 };
enum TimelineEvent { kBirth = 0, kMarriage = 1, kDivorce = 2, kDeath = 3 };

bool IsFactField(const CDataNode *n)
{
    return n && n->GetFieldType() && n->GetFieldType()->IsFact();
}

bool Skipped(const CDataNode *fact, bool skipPrivate, bool skipRejected)
{
    return (skipPrivate && FactHasQualifier(fact, RecTypeId::QualPrivate))
           || (skipRejected && FactHasQualifier(fact, RecTypeId::QualRejected));
}

bool IsDatedFact(const CDataNode *fact)
{
    return fact->GetSortingDate() != nullptr;
}

void AddFact(CExtFactList &list, CDataNode *fact, int code, int value, int second = 0, int running = 0)
{
    CExtFactRec rec;
    rec.fact = fact;
    rec.relationCode = code;
    rec.relationValue = value;
    rec.secondValue = second;
    rec.runningNumber = running;
    GetFactSortDate(fact, &rec.sortDate);
    list.AddExtFact(rec);
}

} // namespace

bool CExtFactList::AddExtFact(const CExtFactRec &rec)
{
    if (!rec.fact || Contains(rec.fact))
        return false;
    // Placed as Re-order places a record's facts, so that an individual's
    // own facts (added first, in record order) stand as Re-order leaves them.
    const int at = OrderCheck::PlaceInDateOrder(
        Count(), [this](int j) { return OrderCheck::OrderKeyOf(m_items[std::size_t(j)].fact); },
        OrderCheck::OrderKeyOf(rec.fact));
    m_items.insert(m_items.begin() + at, rec);
    return true;
}

bool CExtFactList::Contains(const CDataNode *fact) const
{
    for (const CExtFactRec &r : m_items)
        if (r.fact == fact)
            return true;
    return false;
}

bool GetFactSortDate(const CDataNode *fact, DTDate *out)
{
    out->Clear();
    if (!fact)
        return false;
    const CDateNode *d = fact->GetSortingDate();
    if (!d)
        return false;
    *out = d->GetFirstDate();
    return true;
}

bool FactHasQualifier(const CDataNode *fact, int qualifierTypeId)
{
    const CDataNode *flags = fact ? fact->FindChild(RecTypeId::Flags) : nullptr;
    return flags && flags->FindChild(qualifierTypeId);
}

void AddKeyFacts(const CIndRec *relative, CExtFactList &list, bool skipPrivate, bool skipRejected,
                 const bool choices[4], int relationCode, int relationValue)
{
    if (!relative)
        return;
    if (choices[kBirth] || choices[kDeath]) {
        // One candidate per type: the first, or a later one that is preferred
        // when the kept one is not.
        const int types[] = {RecTypeId::Bapm, RecTypeId::Birt, RecTypeId::Buri, RecTypeId::Chr, RecTypeId::Crem,
                             RecTypeId::Deat};
        CDataNode *kept[6] = {};
        for (CDataNode *c = relative->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (!IsFactField(c) || Skipped(c, skipPrivate, skipRejected))
                continue;
            const int t = c->GetTypeId();
            if (t == RecTypeId::Adop) {
                if (choices[kBirth] && IsDatedFact(c))
                    AddFact(list, c, relationCode, relationValue);
                continue;
            }
            for (int i = 0; i < 6; ++i)
                if (types[i] == t) {
                    if (!kept[i]
                        || (FactHasQualifier(c, RecTypeId::QualPreferred)
                            && !FactHasQualifier(kept[i], RecTypeId::QualPreferred)))
                        kept[i] = c;
                    break;
                }
        }
        auto firstDated = [&](std::initializer_list<int> order) -> CDataNode * {
            for (int i : order)
                if (kept[i] && IsDatedFact(kept[i]))
                    return kept[i];
            return nullptr;
        };
        if (choices[kBirth])
            if (CDataNode *f = firstDated({1, 0, 3}))   // BIRT, BAPM, CHR
                AddFact(list, f, relationCode, relationValue);
        if (choices[kDeath])
            if (CDataNode *f = firstDated({5, 2, 4}))   // DEAT, BURI, CREM
                AddFact(list, f, relationCode, relationValue);
    }
    // Divorces come with the marriage choice; the divorce choice alone adds nothing.
    if (choices[kMarriage]) {
        for (CFamRec *fam : relative->GetSpouseFamilies()) {
            CIndRec *h = nullptr, *w = nullptr;
            fam->GetPartners(&h, &w);
            const int second = w == relative ? 1 : 0;
            for (CDataNode *c = fam->GetFirstChild(); c; c = c->GetNextSibling()) {
                const int t = c->GetTypeId();
                if ((t == RecTypeId::Marr || t == kTypeDiv) && !Skipped(c, skipPrivate, skipRejected) && IsDatedFact(c))
                    AddFact(list, c, relationCode, relationValue, second);
            }
        }
    }
}

void AddChildrenKeyFacts(const CIndRec *individual, const CFamRec *excluded, bool skipPrivate, bool skipRejected,
                         CExtFactList &list, const bool choices[4], int relationCode,
                         QSet<const CIndRec *> &visited)
{
    if (!individual)
        return;
    for (CFamRec *fam : individual->GetSpouseFamilies()) {
        if (fam == excluded)
            continue;
        for (CIndRec *child : fam->GetChildren()) {
            if (visited.contains(child))
                continue;
            visited.insert(child);
            AddKeyFacts(child, list, skipPrivate, skipRejected, choices, relationCode, 0);
        }
    }
}

void AddRelativesFacts(const CIndRec *individual, CExtFactList &list, bool skipPrivate, bool skipRejected,
                       bool honourGroups, const TimelineChoices &choices)
{
    if (!individual)
        return;
    auto chosen = [&](int g) { return !honourGroups || choices.Group(g); };
    QSet<const CIndRec *> visited{individual};
    int fatherKind = 0, motherKind = 0;
    for (CFamRec *fam = individual->GetPedigreeKinds(nullptr, &fatherKind, &motherKind); fam;
         fam = individual->GetPedigreeKinds(fam, &fatherKind, &motherKind)) {
        if (chosen(kSiblings))
            for (CIndRec *sib : fam->GetChildren())
                if (!visited.contains(sib)) {
                    visited.insert(sib);
                    AddKeyFacts(sib, list, skipPrivate, skipRejected, choices.fact[kSiblings], kExtSiblings, 0);
                }
        CIndRec *h = nullptr, *w = nullptr;
        fam->GetPartners(&h, &w);
        if (chosen(kParents)) {
            if (h && !visited.contains(h)) {
                visited.insert(h);
                AddKeyFacts(h, list, skipPrivate, skipRejected, choices.fact[kParents], kExtParents, fatherKind);
            }
            if (w && !visited.contains(w)) {
                visited.insert(w);
                AddKeyFacts(w, list, skipPrivate, skipRejected, choices.fact[kParents], kExtParents, motherKind);
            }
        }
        if (chosen(kSiblings)) {
            AddChildrenKeyFacts(h, fam, skipPrivate, skipRejected, list, choices.fact[kSiblings], kExtHalfSiblings,
                                visited);
            AddChildrenKeyFacts(w, fam, skipPrivate, skipRejected, list, choices.fact[kSiblings], kExtHalfSiblings,
                                visited);
        }
    }
    if (!(chosen(kSpouses) || chosen(kChildren) || chosen(kGrandchildren)))
        return;
    for (CFamRec *fam : individual->GetSpouseFamilies()) {
        if (chosen(kSpouses)) {
            CIndRec *sp = individual->GetSpouseInFamily(fam);
            if (sp && !visited.contains(sp)) {
                visited.insert(sp);
                AddKeyFacts(sp, list, skipPrivate, skipRejected, choices.fact[kSpouses], kExtSpouses, fam->GetStatus());
            }
        }
        for (CIndRec *child : fam->GetChildren()) {
            if (chosen(kChildren) && !visited.contains(child)) {
                visited.insert(child);
                AddKeyFacts(child, list, skipPrivate, skipRejected, choices.fact[kChildren], kExtChildren, 0);
            }
            if (chosen(kGrandchildren))
                AddChildrenKeyFacts(child, nullptr, skipPrivate, skipRejected, list, choices.fact[kGrandchildren],
                                    kExtGrandchildren, visited);
        }
    }
}

void GetExtFacts(const CIndRec *individual, CExtFactList &list, bool skipPrivate, bool skipRejected,
                 bool withWitnessed, bool withRelatives, const TimelineChoices *choices)
{
    list.Clear();
    if (!individual)
        return;
    int running = 0;
    for (CDataNode *c = individual->GetFirstChild(); c; c = c->GetNextSibling())
        if (IsFactField(c) && !Skipped(c, skipPrivate, skipRejected))
            AddFact(list, c, kExtOwn, 0, 0, running++);
    for (CFamRec *fam : individual->GetSpouseFamilies()) {
        int n = 0;
        for (CDataNode *c = fam->GetFirstChild(); c; c = c->GetNextSibling())
            if (IsFactField(c) && !Skipped(c, skipPrivate, skipRejected))
                AddFact(list, c, kExtFamily, 0, 0, n++);
    }
    if (withWitnessed) {
        int n = 0;
        for (CDataNode *link : individual->GetWitnessBackLinks()) {
            CDataNode *fact = link ? link->GetParent() : nullptr;
            if (!fact || fact->GetOwnerRecord() == individual || FindFirstWitnessLink(individual, fact) != link
                || Skipped(fact, skipPrivate, skipRejected))
                continue;
            CExtFactRec rec;
            rec.fact = fact;
            rec.link = link;
            rec.relationCode = kExtWitnessed;
            rec.runningNumber = n++;
            GetFactSortDate(fact, &rec.sortDate);
            list.AddExtFact(rec);
        }
    }
    if (withRelatives && choices)
        AddRelativesFacts(individual, list, skipPrivate, skipRejected, true, *choices);
}

bool GetEventDateSpan(const CIndRec *individual, DTDate *earliest, DTDate *latest)
{
    earliest->Clear();
    latest->Clear();
    if (!individual)
        return false;
    auto take = [&](const CRecordNode *record) {
        for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (!IsFactField(c))
                continue;
            auto *d = dynamic_cast<const CDateNode *>(c->FindChild(RecTypeId::Date));
            if (!d || !d->IsDated() || d->GetFirstDate().IsEmpty())
                continue;
            const DTDate &first = d->GetFirstDate();
            if (earliest->IsEmpty() || first.SortCompare(*earliest) < 0)
                *earliest = first;
            if (latest->IsEmpty() || first.SortCompare(*latest) > 0)
                *latest = first;
        }
    };
    take(individual);
    for (CFamRec *fam : individual->GetSpouseFamilies())
        take(fam);
    return !earliest->IsEmpty();
}

QString CMatchTextPool::Intern(const QString &text)
{
    auto it = m_texts.constFind(text);
    if (it != m_texts.cend())
        return *it;   // shares the pool's copy
    m_texts.insert(text);
    return *m_texts.constFind(text);
}

quint32 MatchSurnameKey(const QString &lowerSurname)
{
    quint32 key = 0;
    for (int i = 0; i < 4; ++i) {
        if (i < lowerSurname.size())
            key = key * 256 + lowerSurname.at(i).unicode();   // codes above 255 overlap the next byte
        else
            key <<= 8;
    }
    return key;
}

void GetMatchDates(const CIndRec *individual, DTDate *birth, DTDate *baptism, DTDate *death, DTDate *burial)
{
    birth->Clear();
    baptism->Clear();
    death->Clear();
    burial->Clear();
    if (!individual)
        return;
    for (CDataNode *c = individual->GetFirstChild(); c; c = c->GetNextSibling()) {
        DTDate *slot = nullptr;
        switch (c->GetTypeId()) {
        case RecTypeId::Birt: slot = birth; break;
        case RecTypeId::Bapm: slot = baptism; break;
        case RecTypeId::Deat: slot = death; break;
        case RecTypeId::Buri: slot = burial; break;
        default: continue;
        }
        auto *d = dynamic_cast<const CDateNode *>(c->FindChild(RecTypeId::Date));
        if (slot->IsEmpty() && d && !d->GetFirstDate().IsEmpty())
            *slot = d->GetFirstDate();
    }
}

namespace {

QString MatchText(QString text, CMatchTextPool *pool)
{
    if (text.isEmpty())
        return QString();
    for (const char *none : {"UNKNOWN", "?", "male", "female"})
        if (text.compare(QLatin1String(none), Qt::CaseInsensitive) == 0)
            return QString();
    text = text.toLower();
    return pool ? pool->Intern(text) : text;
}

} // namespace

void BuildMatchData(const CIndRec *individual, CIndMatchRec &rec, CMatchTextPool *pool)
{
    if (!individual)
        return;
    CNameNode *name = nullptr;
    for (CDataNode *c = individual->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == kTypeName && !c->IsEmpty()) {
            name = dynamic_cast<CNameNode *>(c);
            break;
        }
    if (name) {
        rec.nameCode = quint16(name->GetChecksum() & 0xFFFF);
        rec.surname = MatchText(name->GetSurnameBuf(200), pool);
        rec.givenNames = MatchText(name->GetGivenName(200, true), pool);
        if (!rec.surname.isNull())
            rec.surnameKey = MatchSurnameKey(rec.surname);
    } else {
        rec.nameCode = 0;
        rec.surname = QString();
        rec.givenNames = QString();
    }
    const int sex = individual->GetSex();
    rec.male = sex == kSexMale ? 1 : 0;
    rec.female = sex == kSexFemale ? 1 : 0;
    DTDate earliest, latest;
    GetEventDateSpan(individual, &earliest, &latest);
    if (!earliest.IsEmpty())
        rec.firstYear = earliest.year;
    if (!latest.IsEmpty())
        rec.lastYear = latest.year;
    GetMatchDates(individual, &rec.birth, &rec.baptism, &rec.death, &rec.burial);
}

bool IsSexCompatible(const CIndRec *a, const CIndRec *b)
{
    if (!a || !b)
        return false;
    const int sa = a->GetSex(), sb = b->GetSex();
    return sa == sb || sa == kSexUnknown || sb == kSexUnknown;
}

bool ReorderFactsWithFamilies(CIndRec *individual)
{
    if (!individual)
        return false;
    bool changed = individual->ReorderFacts();
    for (CFamRec *fam : individual->GetSpouseFamilies())
        changed = fam->ReorderFacts() || changed;
    return changed;
}

bool PlaceNewFact(CRecordNode *record, CDataNode *fact)
{
    if (!record || !IsFactField(fact) || fact->GetParent() != record)
        return false;
    const int t = fact->GetTypeId();
    if (t == RecTypeId::Birt) {
        CDataNode *first = nullptr;
        for (CDataNode *c = record->GetFirstChild(); c && !first; c = c->GetNextSibling())
            if (IsFactField(c))
                first = c;
        if (!first || first == fact)
            return false;
        return record->MoveChildBefore(fact, first);
    }
    if (t == RecTypeId::Buri || t == RecTypeId::Crem)
        return false;
    CDataNode *firstBurial = nullptr;
    CDataNode *firstDeath = nullptr;
    for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c == fact || !IsFactField(c))
            continue;
        if (c->IsEmpty() && !c->GetFirstChild() && c->GetFieldType()->HasFlag(CTypeNode::FlagSkipEmpty))
            continue;
        const int ct = c->GetTypeId();
        if (!firstBurial && (ct == RecTypeId::Buri || ct == RecTypeId::Crem))
            firstBurial = c;
        if (!firstDeath && ct == RecTypeId::Deat)
            firstDeath = c;
    }
    CDataNode *target = t == RecTypeId::Deat ? firstBurial : (firstDeath ? firstDeath : firstBurial);
    if (!target)
        return false;
    return record->MoveChildBefore(fact, target);
}
