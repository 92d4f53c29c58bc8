// Plausibility of a fact date for an individual (CIndRec): the first rule the
// date breaks, worded as a sentence. Which rules apply depends on the time
// frame of the fact's type; a counter steps through the warnings.

#include "model/records/indrec.h"
#include "model/records/recordhelpers_p.h"

#include "model/values/datenode.h"
#include "model/dates/dtdate.h"
#include "model/facts/facttype.h"
#include "model/records/lifedatesettings.h"
#include "model/schema/typenode.h"

namespace {

using RecordDetail::Plus;

// Strict order against a reference date that exists.
bool Before(const DTDate &x, const DTDate &ref)
{
    return !x.empty && !ref.empty && x.Compare(ref) < 0;
}

bool After(const DTDate &x, const DTDate &ref)
{
    return !x.empty && !ref.empty && x.Compare(ref) > 0;
}

// E and L of a fact's DATE with both ends set; false otherwise.
bool Ends(const CDataNode *fact, DTDate *e, DTDate *l)
{
    auto *date = dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::Date));
    if (!date || date->IsEmpty() || !date->IsDated())
        return false;
    const DTDate *second = date->GetSecondDateOrFirst();
    if (date->GetFirstDate().empty || !second || second->empty)
        return false;
    *e = date->GetFirstDate();
    *l = *second;
    return true;
}

int TimeFrameOf(const CDataNode *fact)
{
    const CTypeNode *t = fact->GetFieldType();
    const CFactType *ft = t ? t->FactType() : nullptr;
    return ft ? ft->TimeFrame() : -1;
}

quint32 Mask(std::initializer_list<int> rules)
{
    quint32 m = 0;
    for (int r : rules)
        m |= 1u << r;
    return m;
}

quint32 RuleMask(int timeFrame)
{
    switch (timeFrame) {
    case kTimeFramePreBirth: return Mask({1, 3, 20, 21, 23});
    case kTimeFrameBirth: return Mask({3, 4, 8, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23});
    case kTimeFrameSoonAfterBirth: return Mask({0, 3, 4, 8, 9, 12, 13, 16, 18, 20});
    case kTimeFrameLife: return Mask({0, 3, 8, 9, 12, 13, 16, 18, 20});
    case kTimeFrameMarriage: return Mask({0, 3, 6, 7, 8, 9, 12, 13, 16, 18, 20});
    case kTimeFramePostMarriage: return Mask({0, 3, 6, 8, 9, 12, 13, 16, 18, 20});
    case kTimeFrameDeath: return Mask({0, 5, 9, 10, 11, 12, 13, 16, 18, 20, 22});
    case kTimeFramePostDeath: return Mask({0, 2, 5, 8, 9, 12, 13, 16, 18, 22});
    default: return 0;
    }
}

} // namespace

void CIndRec::GetFactDateBounds(DTDate *b1, DTDate *b2, DTDate *x1, DTDate *x2, DTDate *l1, DTDate *l2, DTDate *p,
                                DTDate *mg) const
{
    DTDate B1, B2, X1, X2, L1, L2, P, Mg;
    bool haveBirth = false;
    bool haveDeath = false;
    auto life = [&](const DTDate &e, const DTDate &l) {
        if (L1.empty || e.SortCompare(L1) < 0)
            L1 = e;
        if (L2.empty || l.SortCompare(L2) > 0)
            L2 = l;
    };
    auto marriage = [&](const DTDate &e) {
        if (Mg.empty || e.SortCompare(Mg) < 0)
            Mg = e;
    };
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!n->GetFieldType() || !n->GetFieldType()->IsFact())
            continue;
        DTDate e, l;
        if (!Ends(n, &e, &l))
            continue;
        const int id = n->GetTypeId();
        if (id == RecTypeId::Birt) {
            if (!haveBirth) {
                B1 = e;
                B2 = l;
                haveBirth = true;
            }
            continue;
        }
        if (id == RecTypeId::Deat) {
            if (!haveDeath) {
                X1 = e;
                X2 = l;
                haveDeath = true;
            }
            continue;
        }
        const int tf = TimeFrameOf(n);
        if (tf >= kTimeFrameSoonAfterBirth && tf <= kTimeFramePostMarriage)
            life(e, l);
        if (tf == kTimeFramePostDeath && (P.empty || l.SortCompare(P) > 0))
            P = l;
        if (tf == kTimeFrameMarriage || tf == kTimeFramePostMarriage)
            marriage(e);
    }
    for (CFamRec *f : GetSpouseFamilies()) {
        for (CDataNode *n = f->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (!n->GetFieldType() || !n->GetFieldType()->IsFact())
                continue;
            const int tf = TimeFrameOf(n);
            DTDate e, l;
            if ((tf == kTimeFrameMarriage || tf == kTimeFramePostMarriage) && Ends(n, &e, &l)) {
                life(e, l);
                marriage(e);
            }
        }
    }
    if (b1) *b1 = B1;
    if (b2) *b2 = B2;
    if (x1) *x1 = X1;
    if (x2) *x2 = X2;
    if (l1) *l1 = L1;
    if (l2) *l2 = L2;
    if (p) *p = P;
    if (mg) *mg = Mg;
}

void CIndRec::GetChildBirthSpan(DTDate *c1, DTDate *c2) const
{
    DTDate C1, C2;
    for (CFamRec *f : GetSpouseFamilies()) {
        for (CIndRec *child : f->GetChildren()) {
            CDateNode *birth = child->GetBirthDate();
            if (!birth || !birth->IsDated())
                continue;
            const DTDate *second = birth->GetSecondDateOrFirst();
            if (birth->GetFirstDate().empty || !second || second->empty)
                continue;
            const DTDate &e = birth->GetFirstDate();
            const DTDate &l = *second;
            if (C1.empty || e.SortCompare(C1) < 0)
                C1 = l;
            if (C2.empty || l.SortCompare(C2) > 0)
                C2 = e;
        }
    }
    if (c1) *c1 = C1;
    if (c2) *c2 = C2;
}

bool CIndRec::FindDateProblem(const CFactType *factType, int factTypeId, const CDateValue &date, QString *text,
                              int *counter, const QString &prefix) const
{
    if (!factType)
        return false;
    const DTDate *second = date.GetSecondDateOrFirst();
    if (date.GetFirstDate().empty || !second || second->empty)
        return false;
    const int tf = factType->TimeFrame();
    if (tf < 0 || tf > 8)
        return false;
    const quint32 mask = RuleMask(tf);
    if (!mask)
        return false;
    const DTDate E = date.GetFirstDate();
    const DTDate L = *second;
    const bool family = factType->IsFamily();
    const QString M = family ? QStringLiteral(" one of the principals' ") : QStringLiteral(" the individual's ");
    const QString S = family ? QStringLiteral(" one of the principals.") : QStringLiteral(" this individual.");
    const bool female = GetSex() == kSexFemale;

    DTDate B1, B2, X1, X2, L1, L2, P, Mg, C1, C2;
    GetFactDateBounds(&B1, &B2, &X1, &X2, &L1, &L2, &P, &Mg);
    GetChildBirthSpan(&C1, &C2);
    const int lifespan = LifeDateSettings::stdLifespanMax;
    const int minParent = female ? LifeDateSettings::stdMumsAgeBirthMin : LifeDateSettings::stdDadsAgeBirthMin;
    const int minMarr = female ? LifeDateSettings::stdHerAgeMarrMin : LifeDateSettings::stdHisAgeMarrMin;
    const int maxMarr = female ? LifeDateSettings::stdHerAgeMarrMax : LifeDateSettings::stdHisAgeMarrMax;

    int dummy = 0;
    int &count = counter ? *counter : dummy;
    // A fired rule is reported when the counter is (or drops to) zero.
    auto fire = [&](const QString &rest) {
        if (count > 0 && --count > 0)
            return false;
        if (text)
            *text = prefix + rest;
        return true;
    };
    auto on = [mask](int rule) { return (mask & (1u << rule)) != 0; };

    if (on(0) && Before(L, B1) && fire(QStringLiteral("earlier than") + M + QStringLiteral("birth date.")))
        return true;
    if (on(1) && After(E, B2) && fire(QStringLiteral("later than") + M + QStringLiteral("birth date.")))
        return true;
    if (on(2) && Before(L, X1) && fire(QStringLiteral("earlier than") + M + QStringLiteral("death date.")))
        return true;
    if (on(3) && After(E, X2) && fire(QStringLiteral("later than") + M + QStringLiteral("death date.")))
        return true;
    if (on(4)) {
        if (After(E, C1)) {
            if (fire(QStringLiteral("later than") + M + QStringLiteral("first child's birth date.")))
                return true;
        } else if (After(E, Plus(C1, -minParent))) {
            if (fire(QStringLiteral("closer than expected to") + M + QStringLiteral("first child's birth date.")))
                return true;
        }
    }
    if (on(5)) {
        if (!female && Before(L, Plus(C2, -1))) {
            if (fire(QStringLiteral("more than a year earlier than") + M + QStringLiteral("last child's birth date.")))
                return true;
        } else if (female && Before(L, C2)) {
            if (fire(QStringLiteral("earlier than") + M + QStringLiteral("last child's birth date.")))
                return true;
        }
    }
    if (on(6) && Before(L, Plus(B1, minMarr))
        && fire(QStringLiteral("earlier than") + M
                + QStringLiteral("earliest expected marriage date, given their birth date.")))
        return true;
    if (on(7) && After(E, Plus(B2, maxMarr))
        && fire(QStringLiteral("later than") + M + QStringLiteral("latest expected marriage date, given their birth date.")))
        return true;
    const bool birthFact = factTypeId == RecTypeId::Birt || B1.empty;
    const bool deathFact = factTypeId == RecTypeId::Deat || X1.empty;
    if (on(8) && birthFact && Before(L, Plus(X1, -lifespan))
        && fire(QStringLiteral("earlier than") + M + QStringLiteral("earliest expected birth date, given their death date.")))
        return true;
    if (on(9) && birthFact && Before(L, Plus(L2, -lifespan))
        && fire(QStringLiteral("earlier than") + M
                + QStringLiteral("earliest expected birth date, given other dates and life expectancy.")))
        return true;
    if (on(10) && deathFact && After(E, Plus(B2, lifespan))
        && fire(QStringLiteral("later than") + M + QStringLiteral("latest expected death date, given their birth date.")))
        return true;
    if (on(11) && deathFact && After(E, Plus(L1, lifespan))
        && fire(QStringLiteral("later than") + M
                + QStringLiteral("latest expected death date, given other dates and life expectancy.")))
        return true;

    for (CFamRec *f : GetParentFamilies()) {
        DTDate mb, fb, md, fd, me, ml, fe, fl;
        f->GetParentDateLimits(&mb, &fb, &md, &fd, &me, &ml, &fe, &fl);
        if (on(12) && Before(L, mb) && fire(QStringLiteral("earlier than") + M + QStringLiteral("mother's birth.")))
            return true;
        if (on(13) && Before(L, fb) && fire(QStringLiteral("earlier than") + M + QStringLiteral("father's birth.")))
            return true;
        if (on(14) && After(E, md) && fire(QStringLiteral("later than") + M + QStringLiteral("mother's death.")))
            return true;
        if (on(15) && After(E, Plus(fd, 1))
            && fire(QStringLiteral("more than a year after") + M + QStringLiteral("father's death.")))
            return true;
        if (on(16) && Before(L, me)
            && fire(QStringLiteral("earlier than the earliest estimated child birth date for") + M
                    + QStringLiteral("mother.")))
            return true;
        if (on(17) && After(E, ml)
            && fire(QStringLiteral("later than the latest estimated child birth date for") + M
                    + QStringLiteral("mother.")))
            return true;
        if (on(18) && Before(L, fe)
            && fire(QStringLiteral("earlier than the earliest estimated child birth date for") + M
                    + QStringLiteral("father.")))
            return true;
        if (on(19) && After(E, fl)
            && fire(QStringLiteral("later than the latest estimated child birth date for") + M
                    + QStringLiteral("father.")))
            return true;
    }
    if (on(20) && After(E, P)
        && fire(QStringLiteral("later than at least one \"post-death\" event (e.g. burial, cremation, etc.) recorded for")
                + S))
        return true;
    if (on(21) && After(E, L1)
        && fire(QStringLiteral("later than at least one \"life\" event recorded for") + S))
        return true;
    if (on(22) && Before(L, L2)
        && fire(QStringLiteral("earlier than at least one \"life\" event recorded for") + S))
        return true;
    if (on(23) && After(E, Plus(Mg, -minMarr))
        && fire(QStringLiteral("later than expected given the date of at least one marriage-type event recorded for")
                + S))
        return true;
    return false;
}

bool CIndRec::CheckDatePlausibility(const CFactType *factType, int factTypeId, const CDateValue &date, QString *text,
                                    int *counter) const
{
    const int kind = date.GetKind();
    if (kind == CDateValue::KindPeriod || kind == CDateValue::KindRange) {
        const QString prefix = kind == CDateValue::KindPeriod ? QStringLiteral("Period extends ")
                                                              : QStringLiteral("Date range extends ");
        if (!date.GetFirstDate().empty) {
            CDateValue first;
            first.SetSimple(&date.GetFirstDate());
            if (FindDateProblem(factType, factTypeId, first, text, counter, prefix))
                return true;
        }
        if (const DTDate *later = date.GetSecondDate()) {
            CDateValue second;
            second.SetSimple(later);
            return FindDateProblem(factType, factTypeId, second, text, counter, prefix);
        }
        return false;
    }
    return FindDateProblem(factType, factTypeId, date, text, counter, QStringLiteral("Date is "));
}
