// Life dates, ages and the estimates of birth and death of an individual
// (CIndRec, declared in indrec.h), and the settings they read.

#include "model/records/lifedatesettings.h"
#include "model/schema/schematypeids.h"
#include "model/records/recordlanguage.h"
#include "model/records/recordhelpers_p.h"

#include "core/utstring.h"
#include "model/values/agenode.h"
#include "model/values/agevalue.h"
#include "model/values/datenode.h"
#include "model/dates/dtdate.h"
#include "model/facts/facttype.h"
#include "model/records/indrec.h"
#include "model/values/namenode.h"
#include "model/schema/typenode.h"

void LifeDateSettings::Reset()
{
    stdLifespanAvg = 50;
    stdLifespanMax = 100;
    stdMumsAgeBirthMin = 12;
    stdMumsAgeBirthMax = 45;
    stdDadsAgeBirthMin = 12;
    stdDadsAgeBirthMax = 70;
    stdHerAgeMarrMin = 16;
    stdHerAgeMarrMax = 50;
    stdHisAgeMarrMin = 16;
    stdHisAgeMarrMax = 50;
    estFutureDeathDates = false;
    autoAddSurnames = true;
}

namespace {

// The known edge of a date: its first or last possible day; false when the
// date is empty or that edge is open.
bool Edge(const CDateValue *d, bool early, DTDate *out)
{
    if (!d || !d->IsDated() || d->GetFirstDate().empty)
        return false;
    bool bounded = false;
    const DTDate x = d->GetRangeDate(early, bounded);
    if (!bounded || x.empty)
        return false;
    *out = x;
    return true;
}

using RecordDetail::Plus;

// a later than b (an empty b counts as earlier).
bool Later(const DTDate &a, const DTDate &b)
{
    if (a.empty)
        return false;
    return b.empty || a.SortCompare(b) > 0;
}

bool Earlier(const DTDate &a, const DTDate &b)
{
    if (a.empty)
        return false;
    return b.empty || a.SortCompare(b) < 0;
}

bool IsRejected(const CDataNode *fact)
{
    const CDataNode *q = fact->FindChild(RecTypeId::Flags);
    return q && q->FindChild(RecTypeId::QualRejected) && !q->FindChild(RecTypeId::QualRejected)->IsEmpty();
}

const CDateNode *DateOf(const CDataNode *fact)
{
    return dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::Date));
}

bool IsFact(const CDataNode *n)
{
    return n->GetFieldType() && n->GetFieldType()->IsFact();
}

// The individual's age node in a fact: the fact's own AGE, or in a family
// fact the AGE under the partner part (HUSB for a male, WIFE otherwise).
const CDataNode *RecordedAgeNode(const CIndRec *ind, const CDataNode *fact, bool familyFact)
{
    if (!familyFact)
        return fact->FindChild(RecTypeId::Age);
    const CDataNode *part = fact->FindChild(ind->GetSex() == kSexMale ? RecTypeId::Husb : RecTypeId::Wife);
    return part ? part->FindChild(RecTypeId::Age) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Life dates

QString CIndRec::GetLifeDatesText(bool emptyDash, bool estimate, int size, const CQkLanguage *language) const
{
    if (size < 45)
        return QString();
    enum Part { None, Real, Substitute, Estimate };
    // Birth part.
    Part birthPart = None;
    QString birthLabel;
    const CDateNode *birthNode = nullptr;
    DTDate birthEst;
    const struct { CDateNode *node; const char *label; } births[] = {
        {GetBirthDate(), ""}, {GetBaptismDate(), "bap."}, {GetChristeningDate(), "chr."}};
    for (const auto &b : births) {
        if (b.node && b.node->IsDated() && !b.node->GetFirstDate().empty) {
            birthNode = b.node;
            birthLabel = QLatin1String(b.label);
            birthPart = birthLabel.isEmpty() ? Real : Substitute;
            break;
        }
    }
    if (birthPart == None && estimate && EstimateBirthDate(&birthEst, true, 2, true))
        birthPart = Estimate;
    // Death part.
    Part deathPart = None;
    QString deathLabel;
    const CDateNode *deathNode = nullptr;
    DTDate deathEst;
    const struct { CDateNode *node; const char *label; } deaths[] = {
        {GetDeathDate(), "d."}, {GetBurialDate(), "bur."}, {GetCremationDate(), "crem."}};
    for (const auto &d : deaths) {
        const DTDate *second = d.node ? d.node->GetSecondDateOrFirst() : nullptr;
        if (d.node && d.node->IsDated() && second && !second->empty) {
            deathNode = d.node;
            deathLabel = QLatin1String(d.label);
            deathPart = deathLabel == QLatin1String("d.") ? Real : Substitute;
            break;
        }
    }
    if (deathPart == None && estimate
        && GetEffectiveDeathDate(&deathEst, false, 2, LifeDateSettings::estFutureDeathDates))
        deathPart = Estimate;

    if (language) {
        // The pack words the two dates with their kinds (an estimate as a
        // date of its year alone).
        CDateNode birthYear, deathYear;
        if (birthPart == Estimate)
            birthYear.SetFromGedcomValue(QString::number(birthEst.year));
        if (deathPart == Estimate)
            deathYear.SetFromGedcomValue(QString::number(deathEst.year));
        const int birthKind = birthPart == Estimate ? 1 : birthPart == Real ? 2 : birthLabel == u"bap." ? 3 : 4;
        const int deathKind = deathPart == Estimate ? 1 : deathPart == Real ? 5 : deathLabel == u"bur." ? 6 : 7;
        QString worded;
        if (GetRecordLanguageSink().LifeDatesText(
                language, birthPart == None ? nullptr : birthPart == Estimate ? &birthYear : birthNode,
                birthPart == None ? 0 : birthKind, deathPart == None ? nullptr : deathPart == Estimate ? &deathYear : deathNode,
                deathPart == None ? 0 : deathKind, GetSex() == 1, emptyDash, &worded) &&
            worded.size() < size)
            return worded;
    }
    auto yBirth = [&] {
        QString s;
        birthNode->GetYearMarkText(s, birthNode->GetFirstDate(), true);
        return s;
    };
    auto yDeath = [&] {
        QString s;
        deathNode->GetYearMarkText(s, *deathNode->GetSecondDateOrFirst(), false);
        return s;
    };
    auto est = [](const DTDate &d) { return QString::asprintf("~%04d", int(d.year)); };

    QString out;
    if (birthPart != None && deathPart != None) {
        out = birthPart == Estimate ? est(birthEst) : birthPart == Substitute ? birthLabel + yBirth() : yBirth();
        const bool comma = birthPart == Substitute || deathPart == Substitute;
        out += comma ? QStringLiteral(", ") : QStringLiteral("-");
        if (deathPart == Estimate)
            out += est(deathEst);
        else if (comma)
            out += deathLabel + yDeath();
        else
            out += yDeath();
    } else if (birthPart != None) {
        if (birthPart == Estimate)
            out = est(birthEst) + QStringLiteral("- ");
        else if (birthPart == Real)
            out = yBirth() + QStringLiteral("- ");
        else
            out = birthLabel + yBirth();
    } else if (deathPart != None) {
        if (deathPart == Estimate)
            out = QStringLiteral(" -") + est(deathEst);
        else if (deathPart == Real)
            out = QStringLiteral(" -") + yDeath();
        else
            out = deathLabel + yDeath();
    } else if (emptyDash) {
        out = QStringLiteral(" - ");
    }
    return out.left(size - 1);
}

// ---------------------------------------------------------------------------
// Ages

namespace {

// An age at a fact has no upper bound when the fact is dated only as "after"
// a date, or the birth only as "before" one: the range computed from the
// dates' known edge is then its lower bound ("74 or more").
bool AgeOpenAbove(const CDateValue &fact, const CDateValue &birth)
{
    return fact.GetQualifier() == CDateValue::QualAft || birth.GetQualifier() == CDateValue::QualBef;
}

// The years of an age range as shown: "45", "45-46" or, open above, "45 or
// more"; a range with a bound before birth "-2 to -1" (a dash between
// negative numbers would not read).
QString AgeYearsText(int minimum, int maximum, bool openAbove)
{
    if (openAbove)
        return QStringLiteral("%1 or more").arg(minimum);
    if (minimum == maximum)
        return QString::number(minimum);
    if (minimum < 0)
        return QStringLiteral("%1 to %2").arg(minimum).arg(maximum);
    return QStringLiteral("%1-%2").arg(minimum).arg(maximum);
}

}   // namespace

void CIndRec::GetAgeText(QString &out, const CDataNode *node, int mode, bool recordedOnly, bool bracketed,
                         bool ageWord, bool markProblems, const CQkLanguage *language) const
{
    out.clear();
    if (!node)
        return;
    if (recordedOnly && mode != 0 && mode != 1)
        return;
    const bool familyFact = node->GetOwnerRecord() && node->GetOwnerRecord()->GetTypeId() == RecTypeId::Fam;
    if (!(mode == 2 && !recordedOnly)) {
        const CFactType *ft = node->GetFieldType() ? node->GetFieldType()->FactType() : nullptr;
        const int tf = ft ? ft->TimeFrame() : -1;
        if (tf == kTimeFrameNone || tf == kTimeFramePreBirth || tf == kTimeFrameBirth || tf == kTimeFramePostDeath)
            recordedOnly = true;
        if (mode == 0 && familyFact)
            mode = 1;
    }
    const CDataNode *recorded = nullptr;
    if (mode == 0)
        recorded = node->FindChild(RecTypeId::Age);
    else if (mode == 1) {
        const int role = GetRoleInOwnerFamily(node);
        const CDataNode *part = role ? node->FindChild(role) : nullptr;
        recorded = part ? part->FindChild(RecTypeId::Age) : nullptr;
    }
    if (recorded && recorded->IsEmpty())
        recorded = nullptr;
    const CDateNode *factDate = dynamic_cast<const CDateNode *>(node->FindChild(RecTypeId::Date));
    if (language) {
        // The pack words the recorded age, or the one the dates give.
        if (!recorded && !factDate)
            return;
        if (GetRecordLanguageSink().AgeText(language, recorded, factDate, *this, GetSex() != 1, recordedOnly, &out) &&
            !out.isEmpty()) {
            if (ageWord)
                out = QStringLiteral(" (") + out + QLatin1Char(')');
            return;
        }
        out.clear();
    }
    const CDateNode *birth = GetBirthDate();
    bool fromDates = true;
    CAgeValue value;
    const bool hasValue = recorded && GetFieldAgeValue(*recorded, &value) && !value.IsEmpty();
    if (recorded) {
        // With the age word the age is worded for a sentence ("age 38", not
        // the stored "38y"); without it, as stored.
        if (ageWord && hasValue) {
            out = AgeSentenceText(value, true);
        } else {
            recorded->GetText(out);
            if (ageWord)
                out = QStringLiteral("age ") + out;
        }
        // An age recorded at the birth itself is a problem unless it says
        // the child was stillborn.
        if (node->GetTypeId() == RecTypeId::Birt && hasValue && value.kind != CAgeValue::KindStillborn) {
            if (markProblems)
                out += QStringLiteral(" (!)");
            fromDates = false;
        }
    } else if (recordedOnly) {
        fromDates = false;
    }
    if (fromDates && factDate && birth && !factDate->IsEmpty() && !birth->IsEmpty()) {
        int minimum = 0, maximum = 0, years = 0;
        if (factDate->GetAgeRange(*birth, minimum, maximum, years)) {
            if (recorded) {
                if (markProblems && hasValue && !value.FitsAgeRange(minimum, maximum))
                    out += QStringLiteral(" (!)");
            } else {
                if (minimum == -1 && maximum >= 0)
                    minimum = 0;
                const QString years = AgeYearsText(minimum, maximum, AgeOpenAbove(*factDate, *birth));
                out = bracketed ? u'(' + years + u')' : ageWord ? QStringLiteral("age ") + years : years;
                if (markProblems && minimum < 0)
                    out += QStringLiteral(" (!)");
            }
        }
    }
    if (ageWord && !out.isEmpty())
        out = QStringLiteral(" (") + out + QLatin1Char(')');
}

void CIndRec::GetAgeInfo(CFactAgeInfo &out, const CDataNode *fact, int mode, bool recordedOnly) const
{
    out = CFactAgeInfo();
    if (!fact)
        return;
    out.typeId = fact->GetTypeId();
    if (recordedOnly && mode != 0 && mode != 1)
        return;
    const bool familyFact = fact->GetOwnerRecord() && fact->GetOwnerRecord()->GetTypeId() == RecTypeId::Fam;
    if (mode == 0 && familyFact)
        mode = 1;
    const CDataNode *recorded = nullptr;
    if (mode == 0) {
        recorded = fact->FindChild(RecTypeId::Age);
    } else if (mode == 1) {
        const int role = GetRoleInOwnerFamily(fact);
        const CDataNode *part = role ? fact->FindChild(role) : nullptr;
        recorded = part ? part->FindChild(RecTypeId::Age) : nullptr;
    }
    CAgeValue value;
    if (recorded && !recorded->IsEmpty() && GetFieldAgeValue(*recorded, &value) && !value.IsEmpty()) {
        // The recorded age as the age field holds it.
        out.kind = value.kind;
        out.years = value.HasNumbers() ? (value.YearsSet() ? value.years : 0) : CFactAgeInfo::kNoYears;
        out.months = value.MonthsSet() ? value.months : -1;
        out.days = value.DaysSet() ? value.days : -1;
        return;
    }
    if (recordedOnly || (mode == 0 && fact->GetTypeId() == RecTypeId::Birt))
        return;
    const CDateNode *factDate = dynamic_cast<const CDateNode *>(fact->FindChild(RecTypeId::Date));
    const CDateNode *birth = GetBirthDate();
    if (!factDate || !birth || factDate->IsEmpty() || birth->IsEmpty())
        return;
    int minimum = 0, maximum = 0, years = 0;
    if (!factDate->GetAgeRange(*birth, minimum, maximum, years))
        return;
    out.years = minimum;
    if (maximum != minimum)
        out.maximum = maximum;
}

int CIndRec::GetAgeInYears(const DTDate &date, bool *noBirth) const
{
    const CDateNode *birth = GetBirthDate();
    if (!birth || birth->GetFirstDate().empty) {
        if (noBirth)
            *noBirth = true;
        return 0;
    }
    if (noBirth)
        *noBirth = false;
    return date.DiffYears(birth->GetFirstDate());
}

QString CIndRec::GetAgeAtDate(const DTDate &date) const
{
    const CDateNode *birth = GetBirthDate();
    if (!birth || birth->IsEmpty() || date.empty)
        return QString();
    const int kind = birth->GetKind();
    if (kind == CDateValue::KindSimple || kind == CDateValue::KindApprox || kind == CDateValue::KindInterpreted)
        return QString::number(date.DiffYears(birth->GetFirstDate()));
    const DTDate *start = birth->GetStartDate();
    const DTDate *end = birth->GetEndDate();
    const bool hasStart = start && !start->empty;
    const bool hasEnd = end && !end->empty;
    if (hasStart && hasEnd) {
        const int a = date.DiffYears(*end);
        const int b = date.DiffYears(*start);
        return a == b ? QString::number(a) : QStringLiteral("%1-%2").arg(a).arg(b);
    }
    if (hasStart)
        return QStringLiteral("%1 max").arg(date.DiffYears(*start));
    if (hasEnd)
        return QStringLiteral("%1+").arg(date.DiffYears(*end));
    return QString();
}

bool CIndRec::GetAgeRangeAt(const CDateValue &date, int *minimum, int *maximum) const
{
    int lo = 0, hi = 0, years = 0;
    if (minimum)
        *minimum = 0;
    if (maximum)
        *maximum = 0;
    const CDateNode *birth = GetBirthDate();
    if (!birth || !date.GetAgeRange(*birth, lo, hi, years))
        return false;
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    return true;
}

QString CIndRec::GetAgePhrase(int size, int code, const CDateValue *factDate, bool male, bool useName) const
{
    if (size < 200 || code < 32 || code > 34 || !factDate)
        return QString();
    int lo = 0, hi = 0;
    if (!GetAgeRangeAt(*factDate, &lo, &hi))
        return QString();
    const bool openAbove = AgeOpenAbove(*factDate, *GetBirthDate());
    const QString number = AgeYearsText(lo, hi, openAbove);
    if (openAbove)
        lo = -1;   // never "an infant"
    if (code == 32) {
        if (lo == hi && lo == 0)
            return QStringLiteral("as an infant");
        return QStringLiteral("aged ") + number;
    }
    const QString subject = useName ? CopyName(100) : (male ? QStringLiteral("he") : QStringLiteral("she"));
    if (lo == hi && lo == 0)
        return subject + QStringLiteral(" was an infant");
    return subject + QStringLiteral(" was ") + number;
}

// ---------------------------------------------------------------------------
// Estimates

namespace {

struct Bounds
{
    DTDate death, children, marriage, parents, spouses;
};

void EstimateBirthBounds(const CIndRec *ind, bool E, bool male, const CDataNode *death, const CDataNode *burial,
                         const CDataNode *marriage, bool useParents, Bounds *b)
{
    const int lifespan = LifeDateSettings::stdLifespanMax;
    DTDate d;
    if (death && Edge(DateOf(death), E, &d))
        b->death = E ? Plus(d, -lifespan) : d;
    else if (burial && Edge(DateOf(burial), E, &d))
        b->death = E ? Plus(d, -lifespan) : d;

    DTDate c1, c2;
    for (const CIndRec *c : ind->GetChildren()) {
        const CDateNode *bd = c->GetBirthDate();
        if (!bd || bd->GetFirstDate().empty)
            continue;
        const int k = bd->GetKind();
        if (k != CDateValue::KindSimple && k != CDateValue::KindApprox && k != CDateValue::KindInterpreted)
            continue;
        if (Earlier(bd->GetFirstDate(), c1))
            c1 = bd->GetFirstDate();
        if (Later(bd->GetFirstDate(), c2))
            c2 = bd->GetFirstDate();
    }
    if (!c1.empty) {
        const DTDate a = Plus(c1, -(male ? LifeDateSettings::stdDadsAgeBirthMin : LifeDateSettings::stdMumsAgeBirthMin));
        const DTDate bb = Plus(c2, -(male ? LifeDateSettings::stdDadsAgeBirthMax : LifeDateSettings::stdMumsAgeBirthMax));
        b->children = E ? (Earlier(a, bb) ? a : bb) : (Later(a, bb) ? a : bb);
    }
    if (marriage && Edge(DateOf(marriage), E, &d)) {
        const int age = E ? (male ? LifeDateSettings::stdHisAgeMarrMax : LifeDateSettings::stdHerAgeMarrMax)
                          : (male ? LifeDateSettings::stdHisAgeMarrMin : LifeDateSettings::stdHerAgeMarrMin);
        b->marriage = Plus(d, -age);
    }
    if (useParents) {
        if (CFamRec *f = ind->GetNextParentFamily(nullptr)) {
            DTDate fd, md;
            if (CIndRec *father = f->GetPartner1()) {
                if (Edge(father->GetBirthDate(), E, &d))
                    fd = Plus(d, E ? LifeDateSettings::stdDadsAgeBirthMin : LifeDateSettings::stdDadsAgeBirthMax);
            }
            if (CIndRec *mother = f->GetPartner2()) {
                if (Edge(mother->GetBirthDate(), E, &d))
                    md = Plus(d, E ? LifeDateSettings::stdMumsAgeBirthMin : LifeDateSettings::stdMumsAgeBirthMax);
            }
            if (!fd.empty && !md.empty)
                b->parents = E ? (Later(fd, md) ? fd : md) : (Earlier(fd, md) ? fd : md);
            else
                b->parents = fd.empty ? md : fd;
        }
    }
    const bool female = ind->GetSex() == kSexFemale;
    for (const CIndRec *s : ind->GetSpouses()) {
        if (!Edge(s->GetBirthDate(), E, &d))
            continue;
        int offset;
        if (female)
            offset = E ? LifeDateSettings::stdHisAgeMarrMin - LifeDateSettings::stdHerAgeMarrMax
                       : LifeDateSettings::stdHisAgeMarrMax - LifeDateSettings::stdHerAgeMarrMin;
        else
            offset = E ? LifeDateSettings::stdHerAgeMarrMin - LifeDateSettings::stdHisAgeMarrMax
                       : LifeDateSettings::stdHerAgeMarrMax - LifeDateSettings::stdHisAgeMarrMin;
        const DTDate cand = Plus(d, offset);
        if (Earlier(cand, b->spouses))
            b->spouses = cand;
    }
}

} // namespace

bool CIndRec::EstimateBirthDate(DTDate *out, bool E, int generations, bool useParents) const
{
    DTDate result;
    if (out)
        out->Clear();
    // 1. A birth date.
    if (Edge(GetBirthDate(), E, &result)) {
        if (out)
            *out = result;
        return true;
    }
    // 2. Own facts with a recorded age.
    const CDataNode *deathFact = nullptr;
    const CDataNode *burialFact = nullptr;
    const CDataNode *otherDated = nullptr;
    const CDataNode *marriage = nullptr;
    // The fact's date less the recorded age, on the side asked for; an age
    // that gives no bound on that side ("older than" for the earliest birth)
    // gives nothing.
    auto fromAge = [&](const CDataNode *fact, const CDataNode *ageNode) {
        const CDateNode *date = DateOf(fact);
        CAgeValue age;
        int y, m, d;
        if (!date || date->IsEmpty() || !ageNode || !GetFieldAgeValue(*ageNode, &age)
            || !age.GetAgeBound(!E, &y, &m, &d))
            return false;
        result = date->SubtractAge(y, m, d, E);
        return !result.empty;
    };
    for (CDataNode *n = GetFirstChild(); n; n = n->GetNextSibling()) {
        if (!IsFact(n) || IsRejected(n))
            continue;
        if (fromAge(n, RecordedAgeNode(this, n, false))) {
            if (out)
                *out = result;
            return true;
        }
        const int id = n->GetTypeId();
        if ((id == RecTypeId::Buri || id == RecTypeId::Crem) && !burialFact)
            burialFact = n;
        else if (id == RecTypeId::Deat && !deathFact)
            deathFact = n;
        else if (!otherDated && DateOf(n) && !DateOf(n)->IsEmpty() && id != RecTypeId::Birt)
            otherDated = n;
    }
    // 3. Facts of the spouse families.
    const QList<CFamRec *> families = GetSpouseFamilies();
    for (CFamRec *f : families) {
        for (CDataNode *n = f->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (!IsFact(n) || IsRejected(n))
                continue;
            if (fromAge(n, RecordedAgeNode(this, n, true))) {
                if (out)
                    *out = result;
                return true;
            }
            if (n->GetTypeId() == RecTypeId::Marr && !marriage)
                marriage = n;
            else if (!otherDated && DateOf(n) && !DateOf(n)->IsEmpty())
                otherDated = n;
        }
    }
    // 4. Baptism, then christening.
    for (CDateNode *d : {GetBaptismDate(), GetChristeningDate()}) {
        if (d && Edge(d, E, &result)) {
            if (out)
                *out = result;
            return true;
        }
    }
    // 5. Bounds from death, children, marriage, parents and spouses.
    const bool male = GetSex() == kSexMale;
    Bounds b;
    EstimateBirthBounds(this, E, male, deathFact, burialFact, marriage, useParents, &b);
    result = b.death;
    for (const DTDate &c : {b.children, b.marriage, b.parents, b.spouses}) {
        if (E ? Later(c, result) : Earlier(c, result))
            result = c;
    }
    if (!result.empty) {
        // 7. Not past the opposite bounds.
        Bounds o;
        EstimateBirthBounds(this, !E, male, deathFact, burialFact, marriage, useParents, &o);
        DTDate limit;
        for (const DTDate &c : {o.children, o.marriage, o.parents, o.spouses}) {
            if (E ? (Earlier(c, result) && Earlier(c, limit)) : (Later(c, result) && Later(c, limit)))
                limit = c;
        }
        if (!limit.empty)
            result = limit;
        if (out)
            *out = result;
        return true;
    }
    // 6a. Another dated fact less (or plus) a lifespan.
    DTDate fromOther;
    if (otherDated && Edge(DateOf(otherDated), E, &fromOther))
        fromOther = Plus(fromOther, E ? -LifeDateSettings::stdLifespanMax : LifeDateSettings::stdLifespanMax);
    // 6b. Generations of descendants and ancestors.
    const int maxAge = qMax(LifeDateSettings::stdDadsAgeBirthMax, LifeDateSettings::stdMumsAgeBirthMax);
    const int minAge = qMin(LifeDateSettings::stdDadsAgeBirthMin, LifeDateSettings::stdMumsAgeBirthMin);
    QList<const CIndRec *> down{this};
    QList<const CIndRec *> up{this};
    for (int g = 1; g <= generations; ++g) {
        QList<const CIndRec *> nextDown, nextUp;
        for (const CIndRec *p : down) {
            for (const CIndRec *c : p->GetChildren()) {
                if (!nextDown.contains(c) && c != this)
                    nextDown.append(c);
            }
        }
        for (const CIndRec *p : up) {
            for (const CIndRec *a : p->GetParents()) {
                if (!nextUp.contains(a) && a != this)
                    nextUp.append(a);
            }
        }
        if (nextDown.isEmpty() && nextUp.isEmpty())
            break;
        // Per group: the earliest estimate for E, the latest otherwise.
        auto extreme = [E](const QList<const CIndRec *> &group, DTDate *pick) {
            DTDate d;
            for (const CIndRec *p : group) {
                if (p->EstimateBirthDate(&d, E, 0, true) && (E ? Earlier(d, *pick) : Later(d, *pick)))
                    *pick = d;
            }
            return !pick->empty;
        };
        DTDate cand = fromOther;
        bool any = false;
        DTDate down0, up0;
        if (extreme(nextDown, &down0)) {
            any = true;
            const DTDate v = Plus(down0, E ? -g * maxAge : -g * minAge);
            if (E ? Later(v, cand) : Earlier(v, cand))
                cand = v;
        }
        if (extreme(nextUp, &up0)) {
            any = true;
            const DTDate v = Plus(up0, E ? g * minAge : g * maxAge);
            if (E ? Later(v, cand) : Earlier(v, cand))
                cand = v;
        }
        if (any) {
            if (out)
                *out = cand;
            return !cand.empty;
        }
        down = nextDown;
        up = nextUp;
    }
    if (out)
        *out = fromOther;
    return !fromOther.empty;
}

bool CIndRec::GetEffectiveDeathDate(DTDate *out, bool E, int generations, bool keepFuture) const
{
    DTDate result;
    if (out)
        out->Clear();
    bool found = false;
    for (CDateNode *d : {GetDeathDate(), GetBurialDate(), GetCremationDate()}) {
        if (d && Edge(d, E, &result)) {
            found = true;
            break;
        }
    }
    if (!found) {
        DTDate r;
        auto scan = [&](const CRecordNode *rec, bool own) {
            for (CDataNode *n = rec->GetFirstChild(); n; n = n->GetNextSibling()) {
                if (!IsFact(n) || IsRejected(n))
                    continue;
                if (own && (n->GetTypeId() == TypeId::PROB || n->GetTypeId() == TypeId::WILL))
                    continue;
                DTDate e;
                if (Edge(DateOf(n), true, &e) && Later(e, r))
                    r = e;
            }
        };
        scan(this, true);
        for (CFamRec *f : GetSpouseFamilies())
            scan(f, false);
        DTDate p;
        if (EstimateBirthDate(&p, E, generations, true)) {
            result = E ? p : Plus(p, LifeDateSettings::stdLifespanMax);
            if (Later(r, result))
                result = r;
        } else if (!r.empty) {
            result = E ? r : Plus(r, LifeDateSettings::stdLifespanMax);
        }
    }
    if (!keepFuture && !result.empty && !result.bc && result.IsPast() == 0)
        result.Clear();
    if (out)
        *out = result;
    return !result.empty;
}

int CIndRec::IsLiving(bool ignoreLivingFlag, bool deathFactsSuffice) const
{
    if (deathFactsSuffice
        && (FindChild(RecTypeId::Deat) || FindChild(RecTypeId::Buri) || FindChild(RecTypeId::Crem)))
        return kLivingDead;
    if (!ignoreLivingFlag) {
        if (CDataNode *flags = FindChild(RecTypeId::Flags)) {
            for (CDataNode *f = flags->GetFirstChild(); f; f = f->GetNextSibling()) {
                const CTypeNode *t = f->GetFieldType();
                if (t && !f->IsEmpty() && t->Label().compare(QStringLiteral("Living"), Qt::CaseInsensitive) == 0)
                    return kLivingFlagged;
            }
        }
    }
    if (!deathFactsSuffice) {
        if (CDateNode *d = GetDeathDate()) {
            const DTDate *later = d->GetSecondDateOrFirst();
            if (d->IsDated() && later && !later->empty && later->IsPast() != 0)
                return kLivingDead;
        }
    }
    DTDate death;
    if (!GetEffectiveDeathDate(&death, false, 2, false) || death.IsPast() == 0)
        return kLivingPossibly;
    return kLivingDead;
}

namespace {

// The latest year a date may be, 0 when it gives none.
int LatestYearOf(const CDateNode *date)
{
    if (!date || !date->IsDated())
        return 0;
    const DTDate *last = date->GetSecondDateOrFirst();
    return last && !last->empty && !last->bc ? last->year : 0;
}

}   // namespace

bool CIndRec::IsProbablyLiving(int thisYear) const
{
    if (FindChild(RecTypeId::Deat) || FindChild(RecTypeId::Buri) || FindChild(RecTypeId::Crem))
        return false;
    const int since = thisYear - kIndLivingYears;
    if (LatestYearOf(GetBirthDate()) > since)
        return true;
    for (const CFamRec *family : GetSpouseFamilies())
        for (const CDataNode *c = family ? family->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (c->GetTypeId() == RecTypeId::Marr &&
                LatestYearOf(dynamic_cast<const CDateNode *>(c->FindChild(RecTypeId::Date))) > since)
                return true;
    return false;
}
