#include "model/records/indrec.h"
#include "model/records/famrec.h"
#include "model/records/recordhelpers_p.h"

#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
#include "model/records/linking.h"
#include "model/values/namenode.h"
#include "model/relations/relcache.h"
#include "model/schema/typenode.h"
#include "model/tree/undolog.h"
#include "model/records/witnesslinknode.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using RecordDetail::LinkedFam;

using RecordDetail::LinkedInd;

QList<CFamRec *> FamiliesOf(const CIndRec *ind, int linkType)
{
    QList<CFamRec *> out;
    for (CDataNode *n = ind->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() == linkType) {
            if (CFamRec *f = LinkedFam(n))
                out.append(f);
        }
    }
    return out;
}

CFamRec *NextFamily(const CIndRec *ind, int linkType, const CFamRec *after)
{
    bool passed = after == nullptr;
    for (CDataNode *n = ind->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != linkType)
            continue;
        CFamRec *f = LinkedFam(n);
        if (!f)
            continue;
        if (passed)
            return f;
        if (f == after)
            passed = true;
    }
    return nullptr;
}

CFamRec *PrevFamily(const CIndRec *ind, int linkType, const CFamRec *family)
{
    CFamRec *prev = nullptr;
    for (CDataNode *n = ind->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (n->GetTypeId() != linkType)
            continue;
        CFamRec *f = LinkedFam(n);
        if (!f)
            continue;
        if (f == family)
            return prev;
        prev = f;
    }
    return nullptr;
}

template <class T>
T *PickByMode(const QList<T *> &items, int n, int mode)
{
    if (n < 0 || items.isEmpty())
        return nullptr;
    switch (mode) {
    case 1:
    case 5:
        return items.value(n);
    case 2:
        return items[qMin(n, int(items.size()) - 1)];
    case 3:
        return n < items.size() ? items[items.size() - 1 - n] : nullptr;
    default:
        return nullptr;
    }
}

// Pedigree tables.
QChar LetterOfValue(int v)
{
    static const char letters[] = "aaabbbdddfffilsss";
    return (v >= 0 && v <= 16) ? QLatin1Char(letters[v]) : QChar();
}

bool IsCommonValue(int v)
{
    return v == kPediAdopted || v == kPediBirth || v == kPediDeFacto || v == kPediFoster || v == kPediIllegitimate
        || v == kPediSealing || v == kPediStep;
}

bool IsFatherValue(int v)
{
    return v == kPediAdoptedFather || v == kPediBirthFather || v == kPediDeFactoFather || v == kPediFosterFather
        || v == kPediStepFather;
}

bool IsMotherValue(int v)
{
    return v == kPediAdoptedMother || v == kPediBirthMother || v == kPediDeFactoMother || v == kPediFosterMother
        || v == kPediStepMother;
}

// The common value a per-parent value stands for.
int CommonOfPerParent(int v)
{
    switch (v) {
    case kPediAdoptedFather: case kPediAdoptedMother: return kPediAdopted;
    case kPediBirthFather: case kPediBirthMother: return kPediBirth;
    case kPediDeFactoFather: case kPediDeFactoMother: return kPediDeFacto;
    case kPediFosterFather: case kPediFosterMother: return kPediFoster;
    case kPediStepFather: case kPediStepMother: return kPediStep;
    default: return -1;
    }
}

int KindOfValue(int v)
{
    switch (LetterOfValue(v).toLatin1()) {
    case 'a': return kKindAdopted;
    case 'b': return kKindBirth;
    case 'd': return kKindDeFacto;
    case 'f': return kKindFoster;
    case 'i': return kKindIllegitimate;
    case 'l': return kKindSealing;
    case 's': return kKindStep;
    default: return kKindNone;
    }
}

QList<int> PedigreeValues(const CDataNode *famc, int max = 2)
{
    QList<int> values;
    if (!famc)
        return values;
    for (CDataNode *n = famc->FindChild(RecTypeId::Pedi); n && values.size() < max;
         n = famc->FindChild(RecTypeId::Pedi, n)) {
        auto *e = dynamic_cast<const CEnumNode *>(n);
        if (e && e->GetIndex() >= 0)
            values.append(e->GetIndex());
    }
    return values;
}

} // namespace

// ---------------------------------------------------------------------------

CIndRec::CIndRec()
{
    ++s_liveCount;
}

CIndRec::CIndRec(const CTypeNode *type) : CRecordNode(type)
{
    ++s_liveCount;
}

CIndRec::~CIndRec()
{
    if (!IsDeleted())
        --s_liveCount;
}

int CIndRec::GetLiveCount()
{
    return s_liveCount.load(std::memory_order_relaxed);
}

bool CIndRec::BindTypes(const CTypeNode *t)
{
    if (!t)
        return false;
    const CTypeNode *flags = t->FindChildByTag(QStringLiteral("_FLGS"));
    bool hasPrivate = false;
    for (const CTypeNode *c = flags ? flags->FirstChildType() : nullptr; c; c = c->NextSibling()) {
        if (c->Label().compare(QStringLiteral("Private"), Qt::CaseInsensitive) == 0)
            hasPrivate = true;
    }
    const CTypeNode *birth = t->FindChildByTag(QStringLiteral("BIRT"));
    return t->FindChildByTag(QStringLiteral("FAMC")) && t->FindChildByTag(QStringLiteral("FAMS"))
        && t->FindChildByTag(QStringLiteral("SEX")) && t->FindChildByTag(QStringLiteral("NAME")) && birth
        && birth->FindChildByTag(QStringLiteral("DATE")) && flags && hasPrivate;
}

bool CIndRec::WriteGedcom(GedcomStream &stream, int level) const
{
    return WriteRecordGedcom(this, stream, level);
}

void CIndRec::AddWitnessBackLink(CDataNode *link)
{
    // A load adds each link once; searching the list there would make a much
    // witnessed person cost the square of the links.
    if (link && (!GetDataTreeFlags().changeTracking || !m_witnessLinks.contains(link)))
        m_witnessLinks.prepend(link);
}

void CIndRec::RemoveWitnessBackLink(CDataNode *link)
{
    m_witnessLinks.removeOne(link);
}

void CIndRec::OnDeleteNotify(bool applies)
{
    CRecordNode::OnDeleteNotify(applies);
    s_liveCount += applies ? -1 : 1;
    // The relationship cache rooted here describes a person who is going.
    if (applies)
        DropRelCache(this);
    // Witness links in other records' facts would point at a freed record.
    if (applies)
        DeleteWitnessLinksTo(this);
    // The families that lose this member with the delete (their link back
    // here goes with this record's link): looked at once it is done.
    m_leftFamilies.clear();
    if (!applies || CUndoLog::IsReplaying())
        return;
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if (id != RecTypeId::Famc && id != RecTypeId::Fams)
            continue;
        auto *link = dynamic_cast<CAssocNode *>(n);
        auto *family = link ? dynamic_cast<CFamRec *>(link->GetLinkedRecord()) : nullptr;
        const CDataNode *back = link ? link->GetReciprocalLink() : nullptr;
        if (family && back && back->GetLinkedRecord() == this && !m_leftFamilies.contains(family))
            m_leftFamilies.append(family);
    }
}

void CIndRec::AfterDeleted()
{
    const QList<CFamRec *> families = std::exchange(m_leftFamilies, {});
    for (CFamRec *family : families)
        if (!family->IsDeleted() && family->GetParent())
            family->DeleteIfUnused();
}

// ---------------------------------------------------------------------------
// Sex

int CIndRec::GetSex() const
{
    for (CDataNode *n = FindChild(RecTypeId::Sex); n; n = FindChild(RecTypeId::Sex, n)) {
        if (n->IsEmpty())
            continue;
        auto *e = dynamic_cast<const CEnumNode *>(n);
        if (!e)
            return kSexUnknown;
        const int v = e->GetIndex();
        return (v == kSexMale || v == kSexFemale) ? v : kSexUnknown;
    }
    return kSexUnknown;
}

bool CIndRec::SetSex(int sex, bool force)
{
    const int current = GetSex();
    if (current == sex)
        return true;
    if (current != kSexUnknown && !force)
        return false;
    if (sex == kSexUnknown) {
        CDataNode *field = FindChild(RecTypeId::Sex);
        return !field || CRecordNode::DeleteChild(field);
    }
    if (sex != kSexMale && sex != kSexFemale)
        return false;
    CDataNode *field = FindChild(RecTypeId::Sex);
    if (!field)
        field = AddChildOfType(RecTypeId::Sex);
    auto *e = dynamic_cast<CEnumNode *>(field);
    if (!e)
        return false;
    e->SetIndex(sex);
    return true;
}

bool CIndRec::SetSexOpposite(const CIndRec *other)
{
    const int s = other ? other->GetSex() : kSexUnknown;
    if (s == kSexUnknown)
        return false;
    return SetSex(s == kSexMale ? kSexFemale : kSexMale, false);
}

bool CIndRec::CanDeleteField(const CDataNode *field, QString *message) const
{
    if (field && field->GetTypeId() == RecTypeId::Sex && GetNextSpouseFamily(nullptr)) {
        if (message)
            *message = QStringLiteral(
                "You may not delete an Individual's sex if he or she is a spouse or parent in a Family record.");
        return false;
    }
    return true;
}

int CIndRec::CanDeleteChild(const CDataNode *child, QString *message) const
{
    return CanDeleteField(child, message) ? CRecordNode::CanDeleteChild(child, message) : 0;
}

bool CIndRec::DeleteChild(CDataNode *child)
{
    if (child && child->GetParent() == this && child->GetTypeId() == RecTypeId::Sex) {
        auto *e = dynamic_cast<const CEnumNode *>(child);
        if (e && (e->GetIndex() == kSexMale || e->GetIndex() == kSexFemale) && GetNextSpouseFamily(nullptr)) {
            GetRecordUiSink().ShowMessage(QStringLiteral("You may not modify or delete an Individual's sex if he or she is "
                                               "a spouse in a Family record."),
                                false);
            return false;
        }
    }
    return CRecordNode::DeleteChild(child);
}

void CIndRec::UpdateSpouseRoles()
{
    const int sex = GetSex();
    if (sex == kSexUnknown)
        return;
    const QList<CFamRec *> families = GetSpouseFamilies();
    for (CFamRec *f : families) {
        const CTypeNode *famType = f->GetFieldType();
        for (CDataNode *n = f->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->GetLinkedRecord() != this)
                continue;
            const bool wrong = (n->GetTypeId() == RecTypeId::Husb && sex == kSexFemale)
                || (n->GetTypeId() == RecTypeId::Wife && sex == kSexMale);
            if (!wrong)
                continue;
            // The role changes in place: the spouse family keeps its place
            // among this individual's FAMS links.
            const CTypeNode *want = famType ? famType->FindChildById(sex == kSexFemale ? RecTypeId::Wife
                                                                                          : RecTypeId::Husb)
                                            : nullptr;
            if (want)
                n->ChangeFieldType(want);
            break;
        }
    }
}

bool CIndRec::AskSexIfUnknown(bool *shown)
{
    if (shown)
        *shown = false;
    if (GetSex() != kSexUnknown)
        return true;
    QString caption;
    GetDisplayText(caption, 0);
    const int sex = GetRecordUiSink().AskSex(caption);
    if (sex != kSexMale && sex != kSexFemale)
        return false;
    if (shown)
        *shown = true;
    return SetSex(sex, false);
}

// ---------------------------------------------------------------------------
// Navigation

CFamRec *CIndRec::GetNextParentFamily(const CFamRec *after) const
{
    return NextFamily(this, RecTypeId::Famc, after);
}

CFamRec *CIndRec::GetNextParentFamilyWhere(const CFamRec *after) const
{
    for (CFamRec *f = GetNextParentFamily(after); f; f = GetNextParentFamily(f)) {
        if (f->HasChild(this))
            return f;
    }
    return nullptr;
}

CFamRec *CIndRec::GetPrevParentFamily(const CFamRec *family) const
{
    return PrevFamily(this, RecTypeId::Famc, family);
}

CFamRec *CIndRec::GetNextSpouseFamily(const CFamRec *after) const
{
    return NextFamily(this, RecTypeId::Fams, after);
}

CFamRec *CIndRec::GetPrevSpouseFamily(const CFamRec *family) const
{
    return PrevFamily(this, RecTypeId::Fams, family);
}

QList<CFamRec *> CIndRec::GetParentFamilies() const
{
    return FamiliesOf(this, RecTypeId::Famc);
}

QList<CFamRec *> CIndRec::GetSpouseFamilies() const
{
    return FamiliesOf(this, RecTypeId::Fams);
}

CIndRec *CIndRec::GetSpouseInFamily(const CFamRec *family) const
{
    return LinkedInd(GetPartnerLinkInFamily(family));
}

CDataNode *CIndRec::GetPartnerLinkInFamily(const CFamRec *family) const
{
    if (!family)
        return nullptr;
    for (CDataNode *n = family->GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if ((id == RecTypeId::Husb || id == RecTypeId::Wife) && n->GetLinkedRecord()
            && n->GetLinkedRecord() != this)
            return n;
    }
    return nullptr;
}

CFamRec *CIndRec::FindSpouseFamilyWith(const CIndRec *spouse, const CFamRec *after) const
{
    for (CFamRec *f = GetNextSpouseFamily(after); f; f = GetNextSpouseFamily(f)) {
        if (spouse && f->HasPartner(spouse) && spouse != this)
            return f;
    }
    return nullptr;
}

CIndRec *CIndRec::GetNextChild(CFamRec **family, const CIndRec *after, bool knownPartnerOnly) const
{
    CFamRec *f = family ? *family : nullptr;
    if (!f) {
        f = GetNextSpouseFamily(nullptr);
        after = nullptr;
    }
    while (f) {
        if (!knownPartnerOnly || GetSpouseInFamily(f)) {
            if (CIndRec *c = f->GetNextChild(after)) {
                if (family)
                    *family = f;
                return c;
            }
        }
        f = GetNextSpouseFamily(f);
        after = nullptr;
    }
    if (family)
        *family = nullptr;
    return nullptr;
}

CFamRec *CIndRec::FindSpouseFamilyWithChild(const CIndRec *child, const CFamRec *after) const
{
    for (CFamRec *f = GetNextSpouseFamily(after); f; f = GetNextSpouseFamily(f)) {
        if (f->HasChild(child))
            return f;
    }
    return nullptr;
}

QString CIndRec::GetFamilyLabelForChild(const CIndRec *parent) const
{
    if (!parent)
        return QString();
    CFamRec *f = parent->FindSpouseFamilyWithChild(this);
    if (!f)
        return QString();
    if (CIndRec *other = parent->GetSpouseInFamily(f))
        return other->CopyName(100);
    return QString::number(parent->GetSpouseFamilyIndex(f));
}

int CIndRec::GetSpouseFamilyIndex(const CFamRec *family) const
{
    const qsizetype i = GetSpouseFamilies().indexOf(const_cast<CFamRec *>(family));
    return i < 0 ? 0 : int(i) + 1;
}

int CIndRec::CountParentFamilies(bool all) const
{
    return all ? CRecordNode::CountChildren(RecTypeId::Famc) : int(GetParentFamilies().size());
}

int CIndRec::CountSpouseFamilyLinks(bool all) const
{
    return all ? CRecordNode::CountChildren(RecTypeId::Fams) : int(GetSpouseFamilies().size());
}

bool CIndRec::HasSeveralParentFamilies() const
{
    return GetParentFamilies().size() >= 2;
}

bool CIndRec::HasOtherSpouseFamily(const CFamRec *family) const
{
    for (CFamRec *f : GetSpouseFamilies()) {
        if (f != family)
            return true;
    }
    return false;
}

bool CIndRec::IsSpouseOf(const CIndRec *other) const
{
    return other && other != this && FindSpouseFamilyWith(other) != nullptr;
}

bool CIndRec::IsParentOf(const CIndRec *other) const
{
    return FindSpouseFamilyWithChild(other) != nullptr;
}

bool CIndRec::IsAncestorOf(const CIndRec *other, bool allParentFamilies, int generations) const
{
    // Generation by generation, each person once: pedigree collapse and
    // ancestry loops in a damaged file would make a plain recursion
    // exponential (or endless), and the shortest path decides the depth.
    if (!other)
        return false;
    QSet<const CIndRec *> seen{other};
    QList<const CIndRec *> current{other}, next;
    for (int depth = 0; depth < generations && !current.isEmpty(); ++depth) {
        next.clear();
        for (const CIndRec *person : std::as_const(current)) {
            for (CFamRec *f = person->GetNextParentFamily(nullptr); f; f = person->GetNextParentFamily(f)) {
                CIndRec *a = nullptr;
                CIndRec *b = nullptr;
                f->GetPartners(&a, &b);
                for (const CIndRec *p : {a, b}) {
                    if (!p)
                        continue;
                    if (p == this)
                        return true;
                    if (!seen.contains(p)) {
                        seen.insert(p);
                        next.append(p);
                    }
                }
                if (!allParentFamilies)
                    break;
            }
        }
        current.swap(next);
    }
    return false;
}

int CIndRec::CountChildrenInFamilies() const
{
    int count = 0;
    for (CFamRec *f : GetSpouseFamilies())
        count += f->CountChildren();
    return count;
}

int CIndRec::CountChildren(bool *notApplicable) const
{
    if (notApplicable)
        *notApplicable = false;
    return CountChildrenInFamilies();
}

void CIndRec::CollectChildren(QList<CIndRec *> &out) const
{
    out.clear();
    for (CFamRec *f : GetSpouseFamilies()) {
        for (CIndRec *c : f->GetChildren()) {
            if (!out.contains(c))
                out.append(c);
        }
    }
}

QList<CIndRec *> CIndRec::GetChildren() const
{
    QList<CIndRec *> out;
    CollectChildren(out);
    return out;
}

QList<CIndRec *> CIndRec::GetSpouses() const
{
    QList<CIndRec *> out;
    for (CFamRec *f : GetSpouseFamilies()) {
        for (CDataNode *n = f->GetFirstChild(); n; n = n->GetNextSibling()) {
            const int id = n->GetTypeId();
            CIndRec *p = LinkedInd(n);
            if ((id == RecTypeId::Husb || id == RecTypeId::Wife) && p && p != this && !out.contains(p))
                out.append(p);
        }
    }
    return out;
}

QList<CIndRec *> CIndRec::GetParents(bool birthOnly) const
{
    QList<CIndRec *> out;
    for (CFamRec *f : GetParentFamilies()) {
        CIndRec *a = nullptr;
        CIndRec *b = nullptr;
        if (birthOnly)
            GetParentsInFamily(f, &a, &b);
        else
            f->GetPartners(&a, &b);
        for (CIndRec *p : {a, b}) {
            if (p && !out.contains(p))
                out.append(p);
        }
    }
    return out;
}

QList<CIndRec *> CIndRec::GetSiblings() const
{
    // Other children of the parent families, then half siblings: children
    // that a birth parent has in other families by a birth link too.
    // Step-children of a parent are not siblings.
    QList<CIndRec *> out;
    const QList<CFamRec *> parentFamilies = GetParentFamilies();
    for (CFamRec *f : parentFamilies) {
        for (CIndRec *c : f->GetChildren()) {
            if (c != this && !out.contains(c))
                out.append(c);
        }
    }
    for (CFamRec *f : parentFamilies) {
        CIndRec *parents[2] = {nullptr, nullptr};
        GetParentsInFamily(f, &parents[0], &parents[1]);
        for (CIndRec *p : parents) {
            if (!p)
                continue;
            for (CFamRec *g : p->GetSpouseFamilies()) {
                if (parentFamilies.contains(g))
                    continue;
                for (CIndRec *c : g->GetChildren()) {
                    CIndRec *cp[2] = {nullptr, nullptr};
                    c->GetParentsInFamily(g, &cp[0], &cp[1]);
                    if (c != this && (cp[0] == p || cp[1] == p) && !out.contains(c))
                        out.append(c);
                }
            }
        }
    }
    return out;
}

namespace {

// The ancestor search of FindAncestorNumber. The ancestors of a person form a
// graph, not a tree, wherever cousins married: the same person stands at many
// numbers, and a walk over every path up to 30 generations costs 2^30 steps
// where a few dozen people marry within the family. How often the target
// lies above a person within g generations depends on nothing but (person, g),
// so that count is worked out once per pair; the search then goes straight
// down the one path that holds the occurrence it wants (father's side first,
// as the numbering counts), skipping whole branches by their counts.
class AncestorNumberSearch
{
public:
    AncestorNumberSearch(const CIndRec *target, int cap) : m_target(target), m_cap(cap) {}

    // Occurrences of the target in the person's ancestry (the person
    // included) within g generations; at most the cap (more are not needed).
    int Count(const CIndRec *person, int g)
    {
        const QPair<const CIndRec *, int> key(person, g);
        if (const auto it = m_counts.constFind(key); it != m_counts.cend())
            return *it;
        int count = person == m_target ? 1 : 0;
        if (g > 0) {
            const Parents p = ParentsOf(person);
            if (p.father)
                count = std::min(m_cap, count + Count(p.father, g - 1));
            if (p.mother && count < m_cap)
                count = std::min(m_cap, count + Count(p.mother, g - 1));
        }
        m_counts.insert(key, count);
        return count;
    }

    struct Parents
    {
        const CIndRec *father = nullptr;
        const CIndRec *mother = nullptr;
    };
    // The partners of the first parent family, in their places.
    Parents ParentsOf(const CIndRec *person)
    {
        if (const auto it = m_parents.constFind(person); it != m_parents.cend())
            return *it;
        Parents p;
        if (CFamRec *f = person->GetNextParentFamily(nullptr)) {
            CIndRec *a = nullptr;
            CIndRec *b = nullptr;
            f->GetPartners(&a, &b);
            p = {a, b};
        }
        m_parents.insert(person, p);
        return p;
    }

private:
    const CIndRec *m_target;
    int m_cap;
    QHash<QPair<const CIndRec *, int>, int> m_counts;
    QHash<const CIndRec *, Parents> m_parents;
};

} // namespace

bool CIndRec::FindAncestorNumber(const CIndRec *target, qint64 *number, int *skipCount, qint64 startNumber,
                                 int generations) const
{
    if (!skipCount || *skipCount < 0)
        return false;
    // Numbers double with each generation: none may pass 2^62.
    int room = 62;
    for (qint64 n = startNumber; n > 1 && room > 0; n >>= 1)
        --room;
    generations = std::min(generations, room);
    int skip = *skipCount;
    AncestorNumberSearch search(target, skip < INT_MAX ? skip + 1 : INT_MAX);
    const CIndRec *person = this;
    qint64 at = startNumber;
    for (int g = generations;; --g) {
        if (person == target) {
            if (skip == 0) {
                *skipCount = 0;
                if (number)
                    *number = at;
                return true;
            }
            --skip;
        }
        if (g <= 0)
            break;
        const AncestorNumberSearch::Parents p = search.ParentsOf(person);
        const CIndRec *next = nullptr;
        qint64 nextNumber = 0;
        if (p.father) {
            const int c = search.Count(p.father, g - 1);
            if (skip < c) {
                next = p.father;
                nextNumber = at * 2;
            } else {
                skip -= c;
            }
        }
        if (!next && p.mother) {
            const int c = search.Count(p.mother, g - 1);
            if (skip < c) {
                next = p.mother;
                nextNumber = at * 2 + 1;
            } else {
                skip -= c;
            }
        }
        if (!next)
            break;
        person = next;
        at = nextNumber;
    }
    *skipCount = skip;
    return false;
}

bool CIndRec::HasMarkedSameRolePartners(const CFamRec *family) const
{
    if (!family || !HasFlag(kNodeMarked))
        return false;
    const CDataNode *first = nullptr;
    for (CDataNode *n = family->GetFirstChild(); n; n = n->GetNextSibling()) {
        const int id = n->GetTypeId();
        if (id != RecTypeId::Husb && id != RecTypeId::Wife)
            continue;
        if (!first) {
            first = n;
            const CIndRec *p = LinkedInd(n);
            if (!p || p == this || !p->HasFlag(kNodeMarked))
                return false;
            continue;
        }
        const CIndRec *p = LinkedInd(n);
        if (id == first->GetTypeId() && p && p->HasFlag(kNodeMarked))
            return true;
    }
    return false;
}

int CIndRec::GetRoleInOwnerFamily(const CDataNode *node) const
{
    auto *fam = dynamic_cast<const CFamRec *>(node ? node->GetOwnerRecord() : nullptr);
    if (!fam)
        return 0;
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    fam->GetPartners(&a, &b);
    if (a == this)
        return RecTypeId::Husb;
    if (b == this)
        return RecTypeId::Wife;
    return 0;
}

bool CIndRec::ContainsNode(const CDataNode *node) const
{
    const CRecordNode *record = node ? node->GetOwnerRecord() : nullptr;
    if (record == this)
        return true;
    auto *fam = dynamic_cast<const CFamRec *>(record);
    return fam && fam->HasMember(this);
}

CFamRec *CIndRec::GetNthParentFamily(int n, int mode) const
{
    return PickByMode(GetParentFamilies(), n, mode);
}

CIndRec *CIndRec::GetNthSpouse(int n, int mode) const
{
    QList<CFamRec *> families = GetSpouseFamilies();
    CFamRec *f = PickByMode(families, n, mode);
    return f ? GetSpouseInFamily(f) : nullptr;
}

CIndRec *CIndRec::GetNthChild(int n, int mode) const
{
    QList<CIndRec *> all;
    for (CFamRec *f : GetSpouseFamilies())
        all += f->GetChildren();
    return PickByMode(all, n, mode);
}

CDataNode *CIndRec::FindParentFamilyLink(const CFamRec *family) const
{
    return family ? FindChildLinkTo(family, RecTypeId::Famc) : nullptr;
}

CDataNode *CIndRec::FindSpouseFamilyLink(const CFamRec *family) const
{
    return family ? FindChildLinkTo(family, RecTypeId::Fams) : nullptr;
}

// ---------------------------------------------------------------------------
// Pedigree

bool CIndRec::GetChildRelationship(const CFamRec *family, QString *letters) const
{
    const QList<int> values = PedigreeValues(FindParentFamilyLink(family));
    if (values.isEmpty())
        return false;
    const int v = values[0];
    if (IsCommonValue(v)) {
        if (letters)
            *letters = QString(LetterOfValue(v));
        return v != kPediBirth;
    }
    QChar f = QLatin1Char('-');
    QChar m = QLatin1Char('-');
    for (int value : values) {
        if (IsFatherValue(value) && f == QLatin1Char('-'))
            f = LetterOfValue(value);
        else if (IsMotherValue(value) && m == QLatin1Char('-'))
            m = LetterOfValue(value);
    }
    if (letters)
        *letters = QString(f) + m;
    return !(f == QLatin1Char('-') && m == QLatin1Char('-'));
}

bool CIndRec::SetChildRelationship(const CFamRec *family, const QString &letters, bool commit)
{
    CUndoStep step(521);
    CDataNode *famc = FindParentFamilyLink(family);
    if (!famc)
        return false;
    for (CDataNode *n = famc->FindChild(RecTypeId::Pedi); n; n = famc->FindChild(RecTypeId::Pedi))
        famc->DeleteChild(n);
    QList<int> values;
    if (letters.size() == 1) {
        switch (letters[0].toLatin1()) {
        case 'a': values << kPediAdopted; break;
        case 'b': values << kPediBirth; break;
        case 'd': values << kPediDeFacto; break;
        case 'f': values << kPediFoster; break;
        case 'i': values << kPediIllegitimate; break;
        case 'l': values << kPediSealing; break;
        case 's': values << kPediStep; break;
        default: break;
        }
    } else if (letters.size() >= 2) {
        switch (letters[0].toLatin1()) {
        case 'a': values << kPediAdoptedFather; break;
        case 'b': values << kPediBirthFather; break;
        case 'd': values << kPediDeFactoFather; break;
        case 'f': values << kPediFosterFather; break;
        case 's': values << kPediStepFather; break;
        default: break;
        }
        switch (letters[1].toLatin1()) {
        case 'a': values << kPediAdoptedMother; break;
        case 'b': values << kPediBirthMother; break;
        case 'd': values << kPediDeFactoMother; break;
        case 'f': values << kPediFosterMother; break;
        case 's': values << kPediStepMother; break;
        default: break;
        }
    }
    CDataNode *after = nullptr;
    for (int v : values) {
        auto *e = dynamic_cast<CEnumNode *>(famc->AddChildOfType(RecTypeId::Pedi, false, after));
        if (!e)
            return false;
        e->SetIndex(v);
        after = e;
    }
    GetDataTreeFlags().relationshipsChanged = true;
    if (commit)
        CDataNode::BroadcastAndCommit();
    return true;
}

void CIndRec::SetParentRelationship(const CFamRec *family, QChar letter, bool mother)
{
    if (letter.isNull() || letter == QLatin1Char('-'))
        return;
    QString current;
    if (!GetChildRelationship(family, &current) && current.isEmpty())
        current = QStringLiteral("b");
    QString text;
    if (current.size() <= 1) {
        const QChar old = current.isEmpty() ? QLatin1Char('b') : current[0];
        const QChar f = mother ? old : letter;
        const QChar m = mother ? letter : old;
        text = f == m ? QString(f) : QString(f) + m;
    } else {
        const int i = mother ? 1 : 0;
        if (current[i] == letter)
            return;
        current[i] = letter;
        text = current[0] == current[1] ? QString(current[0]) : current;
    }
    SetChildRelationship(family, text, false);
}

CFamRec *CIndRec::GetPedigreeKinds(const CFamRec *after, int *fatherKind, int *motherKind) const
{
    if (fatherKind)
        *fatherKind = kKindNone;
    if (motherKind)
        *motherKind = kKindNone;
    CFamRec *f = GetNextParentFamily(after);
    if (!f)
        return nullptr;
    for (int v : PedigreeValues(FindParentFamilyLink(f))) {
        const int kind = KindOfValue(v);
        if (!IsMotherValue(v) && fatherKind)
            *fatherKind = kind;
        if (!IsFatherValue(v) && motherKind)
            *motherKind = kind;
    }
    return f;
}

int CIndRec::GetPedigreeKindForParent(const CFamRec *family, const CIndRec *parent) const
{
    const QList<int> values = PedigreeValues(FindParentFamilyLink(family));
    for (int v : values) {
        if (IsCommonValue(v))
            return v;
    }
    if (!family || !parent)
        return -1;
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    family->GetPartners(&a, &b);
    for (int v : values) {
        if ((parent == a && IsFatherValue(v)) || (parent == b && IsMotherValue(v)))
            return CommonOfPerParent(v);
    }
    return -1;
}

void CIndRec::GetParentsBirthFlags(const CFamRec *family, bool *fatherIsBirth, bool *motherIsBirth) const
{
    auto *famc = dynamic_cast<const CAssocFamcNode *>(FindParentFamilyLink(family));
    if (famc) {
        famc->GetBirthFlags(fatherIsBirth, motherIsBirth);
        // A relationship word of another program's own, kept under the
        // family's CHIL link, is no birth relationship either.
        if (family)
            ChildLinkBirthFlags(family->FindChildLink(this), fatherIsBirth, motherIsBirth);
        // An adoption fact naming the family makes the adopting parent no
        // birth parent, whatever the pedigree says.
        for (const CDataNode *c = GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() != RecTypeId::Adop)
                continue;
            const CRecordNode *named = nullptr;
            bool fb = true;
            bool mb = true;
            AdoptionBirthFlags(c, &named, &fb, &mb);
            if (named != family)
                continue;
            if (fatherIsBirth)
                *fatherIsBirth = *fatherIsBirth && fb;
            if (motherIsBirth)
                *motherIsBirth = *motherIsBirth && mb;
        }
        return;
    }
    if (fatherIsBirth)
        *fatherIsBirth = false;
    if (motherIsBirth)
        *motherIsBirth = false;
}

void CIndRec::GetParentsInFamily(const CFamRec *family, CIndRec **father, CIndRec **mother) const
{
    bool fb = false;
    bool mb = false;
    GetParentsBirthFlags(family, &fb, &mb);
    CIndRec *a = nullptr;
    CIndRec *b = nullptr;
    if (family)
        family->GetPartners(&a, &b);
    if (father)
        *father = fb ? a : nullptr;
    if (mother)
        *mother = mb ? b : nullptr;
}

QString CIndRec::GetPedigreeText(const CFamRec *family) const
{
    CDataNode *famc = FindParentFamilyLink(family);
    QStringList parts;
    int count = 0;
    for (CDataNode *n = famc ? famc->FindChild(RecTypeId::Pedi) : nullptr; n && count < 2;
         n = famc->FindChild(RecTypeId::Pedi, n), ++count) {
        QString s;
        n->GetDisplayText(s, 0);
        if (!s.isEmpty())
            parts << s.toLower();
    }
    return parts.join(QStringLiteral("; "));
}

bool CIndRec::HasChangedPedigree() const
{
    for (CDataNode *link = FindChild(RecTypeId::Famc); link; link = FindChild(RecTypeId::Famc, link)) {
        for (CDataNode *n = link->FindChild(RecTypeId::Pedi); n; n = link->FindChild(RecTypeId::Pedi, n)) {
            if (n->HasFlag(kNodeChanged))
                return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Dates of the standard facts

CDateNode *CIndRec::GetFactDate(int factTypeId) const
{
    CDataNode *fact = FindPreferredChild(factTypeId);
    return fact ? dynamic_cast<CDateNode *>(fact->FindChild(RecTypeId::Date)) : nullptr;
}

CDateNode *CIndRec::GetBirthDate() const { return GetFactDate(RecTypeId::Birt); }
CDateNode *CIndRec::GetBaptismDate() const { return GetFactDate(RecTypeId::Bapm); }
CDateNode *CIndRec::GetChristeningDate() const { return GetFactDate(RecTypeId::Chr); }
CDateNode *CIndRec::GetDeathDate() const { return GetFactDate(RecTypeId::Deat); }
CDateNode *CIndRec::GetBurialDate() const { return GetFactDate(RecTypeId::Buri); }
CDateNode *CIndRec::GetCremationDate() const { return GetFactDate(RecTypeId::Crem); }

namespace {

// Birth dates for the age formats of date nodes: 32 the individual owning the
// node, 33 and 34 the first and second partner of the family owning it.
class CRecordBirthDates final : public CBirthDateSink
{
public:
    const CDateValue *BirthDate(const CDataNode *node, int code) override
    {
        const CRecordNode *record = node ? node->GetOwnerRecord() : nullptr;
        if (auto *ind = dynamic_cast<const CIndRec *>(record))
            return code == 32 ? ind->GetBirthDate() : nullptr;
        if (auto *fam = dynamic_cast<const CFamRec *>(record)) {
            const CIndRec *p = code == 33 ? fam->GetPartner1() : code == 34 ? fam->GetPartner2() : nullptr;
            return p ? p->GetBirthDate() : nullptr;
        }
        return nullptr;
    }
};
CRecordBirthDates g_recordBirthDates;

} // namespace

void RegisterRecordDateProvider()
{
    SetBirthDateSink(&g_recordBirthDates);
}

bool CIndRec::IsMatchedToFamilySearch() const
{
    // Fields are told apart by type id; an empty first field means "not
    // matched" even when a later one holds an id.
    const CDataNode *field = FindChild(RecTypeId::FamilySearchId, nullptr, false);
    return field && !field->IsEmpty();
}
