#include "model/records/matchscore.h"
#include "model/schema/schematypeids.h"

#include "model/tree/datanode.h"
#include "model/records/extfact.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/values/namenode.h"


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

    const std::pair<const DTDate *, const DTDate *> dates[] = {
        {&r.birth, &q.birth}, {&r.death, &q.death}, {&r.baptism, &q.baptism}, {&r.burial, &q.burial}};
    for (const auto &[a, b] : dates)
        if (!a->IsEmpty() && !b->IsEmpty())
            score += a->PickByYearGap(b, 50, 0, -50, -100);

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
