#include "model/records/matchscore.h"
#include "model/schema/schematypeids.h"

#include "model/tree/datanode.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/values/namenode.h"

#include <algorithm>


namespace {

// The words of a text: runs of characters other than blanks and tabs.
int countWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c == u' ' || c == u'\t';
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

const QHash<const CIndRec *, CIndMatchRec> *g_matchMap = nullptr;   // not owned

// The prepared data (read where it lies), else the data built into own;
// null when a prepared map lacks the individual.
const CIndMatchRec *MatchDataOf(const CIndRec *ind, CIndMatchRec &own)
{
    if (g_matchMap) {
        auto it = g_matchMap->constFind(ind);
        return it == g_matchMap->cend() ? nullptr : &*it;
    }
    own.Init();
    BuildMatchData(ind, own, nullptr);
    return &own;
}

CNameNode *PrimaryName(const CIndRec *ind)
{
    for (CDataNode *c = ind->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->GetTypeId() == TypeId::NAME && !c->IsEmpty())
            return dynamic_cast<CNameNode *>(c);
    return nullptr;
}

QString NameText(const CIndRec *ind)
{
    QString text;
    if (CNameNode *n = PrimaryName(ind))
        n->GetText(text);
    return text;
}

int DeathBeforeBirthSafeYear(const DTDate &d)
{
    return d.IsEmpty() ? 0 : int(d.year);
}

// R born more than 5 years after Q died, unless either has a death before its birth.
bool BornAfterDeath(const CIndMatchRec &r, const CIndMatchRec &q)
{
    if (r.birth.IsEmpty() || q.death.IsEmpty())
        return false;
    const bool rOdd = !r.death.IsEmpty() && r.death.year < r.birth.year;
    const bool qOdd = !q.birth.IsEmpty() && q.death.year < q.birth.year;
    if (rOdd || qOdd)
        return false;
    return DeathBeforeBirthSafeYear(r.birth) - 5 > DeathBeforeBirthSafeYear(q.death);
}

// The dates' part of a score: each kind of date both have (birth, death,
// baptism, burial), by the years between.
int DatesScore(const DTDate *r, const DTDate *q)
{
    int score = 0;
    for (int i = 0; i < 4; ++i)
        if (!r[i].IsEmpty() && !q[i].IsEmpty())
            score += r[i].PickByYearGap(&q[i], 50, 0, -50, -100);
    return score;
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

void SetMatchDataMap(const QHash<const CIndRec *, CIndMatchRec> *map)
{
    g_matchMap = map;
}

int ComputeMatchScore(const CIndRec *rInd, const CIndRec *qInd, int depth, bool withSpouses)
{
    return ComputeMatchScoreWith(rInd, nullptr, qInd, nullptr, depth, withSpouses);
}

namespace {

// Two texts of the match data equal as the locale compares them: one text
// of the pool is equal to itself without asking the collator.
bool SameMatchText(const QString &a, const QString &b)
{
    if (a.size() == b.size() && a.constData() == b.constData())
        return true;
    return QString::localeAwareCompare(a, b) == 0;
}

} // namespace

int ComputeMatchScoreWith(const CIndRec *rInd, const CIndMatchRec *rGiven, const CIndRec *qInd,
                          const CIndMatchRec *qGiven, int depth, bool withSpouses)
{
    if (!rInd || !qInd)
        return 0;
    CIndMatchRec rOwn, qOwn;
    const CIndMatchRec *rData = rGiven ? rGiven : MatchDataOf(rInd, rOwn);
    const CIndMatchRec *qData = !rData ? nullptr : qGiven ? qGiven : MatchDataOf(qInd, qOwn);
    if (!rData || !qData)
        return 0;
    const CIndMatchRec &r = *rData;
    const CIndMatchRec &q = *qData;

    if ((r.male && q.female) || (r.female && q.male))
        return -150;
    if (r.firstYear >= 0 && q.lastYear >= 0 && q.lastYear + 120 < r.firstYear)
        return -150;
    if (r.lastYear >= 0 && q.firstYear >= 0 && r.lastYear + 120 < q.firstYear)
        return -150;
    if (BornAfterDeath(r, q) || BornAfterDeath(q, r))
        return -150;

    int score = 0;
    enum { Unknown, Equal, Different };
    int surname = Unknown;
    if (!r.surname.isEmpty() && !q.surname.isEmpty()) {
        if (r.surnameKey != q.surnameKey || !SameMatchText(r.surname, q.surname))
            return -100;
        surname = Equal;
    }
    int given = Unknown;
    if (!r.givenNames.isEmpty() && !q.givenNames.isEmpty())
        given = SameMatchText(r.givenNames, q.givenNames) ? Equal : Different;

    // The names' texts, made only where the score asks for them.
    QString rText;
    auto sameText = [&] {
        rText = NameText(rInd);
        return r.nameCode == q.nameCode && rText.compare(NameText(qInd), Qt::CaseInsensitive) == 0;
    };
    if (surname == Unknown && given == Different) {
        score = -100;
    } else if (surname == Equal && given == Different) {
        score = -50;
    } else if (surname == Equal && given == Equal) {
        const bool same = sameText();
        score = same && countWords(rText) > 2 ? 75 : 50;
    } else if ((surname == Unknown && given == Equal) || (surname == Equal && given == Unknown)) {
        const bool bothMissing = surname == Unknown ? (r.surname.isEmpty() && q.surname.isEmpty())
                                                    : (r.givenNames.isEmpty() && q.givenNames.isEmpty());
        score = bothMissing && sameText() ? 10 : 0;
    }

    const DTDate rDates[] = {r.birth, r.death, r.baptism, r.burial};
    const DTDate qDates[] = {q.birth, q.death, q.baptism, q.burial};
    score += DatesScore(rDates, qDates);

    if (depth > 0) {
        CFamRec *rf = rInd->GetNextParentFamily(nullptr);
        CFamRec *qf = qInd->GetNextParentFamily(nullptr);
        if (rf && qf) {
            CIndRec *rh = nullptr, *rw = nullptr, *qh = nullptr, *qw = nullptr;
            rf->GetPartners(&rh, &rw);
            qf->GetPartners(&qh, &qw);
            const int sh = rh && qh ? Clamp(ComputeMatchScore(rh, qh, depth - 1, false), -100, 75) : 0;
            const int sw = rw && qw ? Clamp(ComputeMatchScore(rw, qw, depth - 1, false), -100, 75) : 0;
            score += (sh + sw) / 2;
        }
        if (withSpouses && (r.male || r.female)) {
            CFamRec *rs = rInd->GetNextSpouseFamily(nullptr);
            CFamRec *qs = qInd->GetNextSpouseFamily(nullptr);
            if (rs && qs) {
                CIndRec *rh = nullptr, *rw = nullptr, *qh = nullptr, *qw = nullptr;
                rs->GetPartners(&rh, &rw);
                qs->GetPartners(&qh, &qw);
                CIndRec *a = r.male ? rw : rh;
                CIndRec *b = r.male ? qw : qh;
                if (a && b)
                    score += Clamp(ComputeMatchScore(a, b, depth - 1, false), -25, 75) / 2;
            }
        }
    }
    return score;
}

bool ClassGivenNames(const QHash<const CIndRec *, CIndMatchRec> &data, QHash<QString, qint32> &classes,
                     const std::function<bool()> &stop)
{
    classes.clear();
    QStringList givens;
    for (auto it = data.cbegin(); it != data.cend(); ++it)
        if (!it->givenNames.isEmpty() && !classes.contains(it->givenNames)) {
            classes.insert(it->givenNames, 0);
            givens << it->givenNames;
        }
    // In collation order the names that compare as the same stand together.
    struct Stopped
    {
    };
    unsigned compared = 0;
    auto ask = [&] {
        if (stop && (++compared & 4095) == 0 && stop())
            throw Stopped();
    };
    try {
        std::sort(givens.begin(), givens.end(), [&](const QString &a, const QString &b) {
            ask();
            return QString::localeAwareCompare(a, b) < 0;
        });
        qint32 cls = -1;
        for (qsizetype i = 0; i < givens.size(); ++i) {
            ask();
            if (i == 0 || QString::localeAwareCompare(givens[i - 1], givens[i]) != 0)
                ++cls;
            classes[givens[i]] = cls;
        }
    } catch (const Stopped &) {
        classes.clear();
        return false;
    }
    return true;
}

namespace {

CIndMatchLight MakeLight(const CIndRec *individual, const QHash<const CIndRec *, CIndMatchRec> &data,
                         const QHash<QString, qint32> &classes)
{
    CIndMatchLight b;
    auto it = individual ? data.constFind(individual) : data.constEnd();
    if (it == data.constEnd())
        return b;   // scores 0 against everyone
    const CIndMatchRec &m = *it;
    b.known = true;
    b.dates[0] = m.birth;
    b.dates[1] = m.death;
    b.dates[2] = m.baptism;
    b.dates[3] = m.burial;
    b.givenClass = m.givenNames.isEmpty() ? -1 : classes.value(m.givenNames, -1);
    b.nameCode = m.nameCode;
    b.surname = !m.surname.isEmpty();
    b.manyWords = countWords(NameText(individual)) > 2;
    b.parents = individual->GetNextParentFamily(nullptr);
    b.male = m.male;
    b.female = m.female;
    return b;
}

// At least the dates' part of a score (DatesScore), from the years: the
// years between two dates are their years' difference, one less where the
// later one's month and day come before the earlier one's in one calendar.
int DatesBound(const DTDate *r, const DTDate *q)
{
    int bound = 0;
    for (int i = 0; i < 4; ++i) {
        if (r[i].IsEmpty() || q[i].IsEmpty())
            continue;
        int gap = int(r[i].year) - int(q[i].year);
        gap = gap < 0 ? -gap : gap;
        if (gap > 0 && r[i].calendar == q[i].calendar && r[i].month && q[i].month)
            --gap;
        bound += gap == 0 ? 50 : gap < 10 ? 0 : gap < 20 ? -50 : -100;
    }
    return bound;
}

// The highest score of r against q without their spouses: names, dates, and
// the parents' half of two capped scores at its highest.
int LightBound(const CIndMatchLight &r, const CIndMatchLight &q)
{
    if (!r.known || !q.known)
        return 0;
    const bool surnames = r.surname && q.surname;   // the same, or the score is -100
    const bool givens = r.givenClass >= 0 && q.givenClass >= 0;
    const bool sameGiven = givens && r.givenClass == q.givenClass;
    int bound = 0;
    if (givens && !sameGiven)
        bound = surnames ? -50 : -100;
    else if (surnames && sameGiven)
        bound = r.nameCode == q.nameCode && r.manyWords ? 75 : 50;   // 75 asks for the same text
    else if (surnames || sameGiven)
        bound = 10;
    bound += DatesBound(r.dates, q.dates);
    if (r.parents && q.parents)
        bound += 75;
    return bound;
}

} // namespace

CIndMatchBound MakeMatchBound(const CIndRec *individual, const QHash<const CIndRec *, CIndMatchRec> &data,
                              const QHash<QString, qint32> &classes)
{
    CIndMatchBound b;
    b.self = MakeLight(individual, data, classes);
    if (CFamRec *family = individual ? individual->GetNextSpouseFamily(nullptr) : nullptr) {
        b.spouse = true;
        CIndRec *husband = nullptr, *wife = nullptr;
        family->GetPartners(&husband, &wife);
        b.husband = MakeLight(husband, data, classes);
        b.wife = MakeLight(wife, data, classes);
    }
    return b;
}

int MatchScoreBound(const CIndMatchBound &r, const CIndMatchBound &q)
{
    int bound = LightBound(r.self, q.self);
    if (bound + 37 <= 0)
        return bound + 37;   // at 0 or below with the spouses' part at its highest
    // The spouses' part: half their capped score (a score of -150 or -100
    // is capped at -25 too), the wives for a man, the husbands for a woman.
    if ((r.self.male || r.self.female) && r.spouse && q.spouse) {
        const bool wives = r.self.male;
        const CIndMatchLight &a = wives ? r.wife : r.husband;
        const CIndMatchLight &b = wives ? q.wife : q.husband;
        if (a.known && b.known)
            bound += Clamp(LightBound(a, b), -25, 75) / 2;
    }
    return bound;
}

int GetIndMatchScore(const CIndRec *r, const CIndRec *q)
{
    return ComputeMatchScore(r, q, 2, true);
}

bool MatchesSearchText(const CIndRec *individual, QList<NameSearchTerm> &terms, int option)
{
    for (NameSearchTerm &t : terms)
        t.matched = false;
    if (!individual)
        return false;
    const int pieces[] = {3086, 3063, 3082, 3117, 3123, 3087};
    auto mark = [&](const CDataNode *node) {
        for (NameSearchTerm &t : terms)
            if (!t.matched && node->MatchesTextQuery(QStringList{t.text}, 1, false, false))
                t.matched = true;
    };
    for (CDataNode *c = individual->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (c->GetTypeId() != TypeId::NAME)
            continue;
        mark(c);
        for (int piece : pieces)
            for (CDataNode *p = c->FindChild(piece); p; p = c->FindChild(piece, p))
                mark(p);
    }
    for (const NameSearchTerm &t : terms)
        if (!t.matched)
            return false;
    return !terms.isEmpty();
}

namespace {

bool PrefixMatches(const QString &text, const QString &prefix, bool wordStarts)
{
    if (prefix.isEmpty())
        return true;
    if (text.startsWith(prefix, Qt::CaseInsensitive))
        return true;
    if (!wordStarts)
        return false;
    // Any later word: words are split at blanks and hyphens.
    const QStringView view(text);
    for (qsizetype i = 1; i + prefix.size() <= view.size(); ++i) {
        const QChar before = view[i - 1];
        const QChar c = view[i];
        if ((before == QLatin1Char(' ') || before == QLatin1Char('-')) && c != QLatin1Char(' ')
            && c != QLatin1Char('-') && view.mid(i).startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The number at position i (digits only); 0 when none.
int NumberAt(const QString &text, int i)
{
    int n = 0;
    while (i < text.size() && text[i].isDigit())
        n = n * 10 + text[i++].digitValue();
    return n;
}

} // namespace

bool MatchesNameSearch(const CIndRec *individual, const QString &surnamePrefix, const QString &givenPrefix,
                       int fromYear, int toYear, const NameSearchOptions &options)
{
    if (!individual)
        return false;
    bool surnameOk = surnamePrefix.isEmpty();
    bool givenOk = givenPrefix.isEmpty();
    for (CDataNode *c = individual->GetFirstChild(); c && !(surnameOk && givenOk); c = c->GetNextSibling()) {
        if (c->GetTypeId() != TypeId::NAME || c->IsEmpty())
            continue;
        if (auto *name = dynamic_cast<CNameNode *>(c)) {
            // Only the parts still to match are taken out of the name.
            if (!surnameOk)
                surnameOk = PrefixMatches(name->GetSurnameBuf(200), surnamePrefix, options.surnameWordStarts);
            if (!givenOk)
                givenOk = PrefixMatches(name->GetGivenPart(200), givenPrefix, options.givenWordStarts);
        }
        if (!options.allNames)
            break;
    }
    if (!surnameOk) {
        if (!options.tryMarriedNames || individual->GetSex() != kSexFemale)
            return false;
        NameSearchOptions plain = options;
        plain.tryMarriedNames = false;
        for (CIndRec *spouse : individual->GetSpouses())
            if (spouse && spouse->GetSex() == kSexMale
                && MatchesNameSearch(spouse, surnamePrefix, QString(), 0, 0, plain)) {
                surnameOk = true;
                break;
            }
        if (!surnameOk)
            return false;
    }
    if (!givenOk)
        return false;
    if (fromYear <= 0 && toYear <= 0)
        return true;
    const QString life = individual->GetLifeDatesText(true, options.useEstimates);
    int birth = 0, death = 0;
    int firstDigit = -1;
    for (int i = 0; i < life.size() && firstDigit < 0; ++i)
        if (life[i].isDigit())
            firstDigit = i;
    const int dash = int(life.indexOf(QLatin1Char('-')));
    if (firstDigit >= 0 && !(dash >= 0 && dash < firstDigit))
        birth = NumberAt(life, firstDigit);
    if (dash >= 0) {
        int i = dash + 1;
        while (i < life.size() && !life[i].isDigit() && life[i] != QLatin1Char('-'))
            ++i;
        death = NumberAt(life, i);
    }
    if (!options.requireDates && birth == 0 && death == 0)
        return true;
    const bool fromOk = fromYear <= 0 || birth >= fromYear || death >= fromYear;
    const bool toOk = toYear <= 0 || (birth >= 1 && birth <= toYear) || (death >= 1 && death <= toYear);
    return fromOk && toOk;
}
