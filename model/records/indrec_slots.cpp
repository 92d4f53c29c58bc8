#include "model/records/indrec.h"

// The individual's relationship queries and its record slots. The work is
// done by the relationship caches (relcache), the match score and name search
// (matchscore), the JSON writer (indjson) and the extended-fact lists
// (extfact); the members here give them the individual as the root.

#include "model/records/extfact.h"
#include "model/records/indjson.h"
#include "model/records/matchscore.h"
#include "model/relations/relatives.h"
#include "model/relations/relcache.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Relationships

CRTypeListCache *CIndRec::AcquireRelCache(int pathLimit, bool addReference, bool computeNow, bool deferred) const
{
    return ::AcquireRelCache(this, pathLimit, addReference, computeNow, deferred);
}

void CIndRec::ReleaseRelCache() const
{
    ::ReleaseRelCache(this);
}

bool CIndRec::HasRelationshipOfKind(const CIndRec *other, int kind, CRTypeListCache *cache) const
{
    return ::HasRelationshipOfKind(this, other, kind, cache);
}

qint64 CIndRec::GetAncestorNumberOf(const CIndRec *other, int n, CRTypeListCache *cache) const
{
    return ::GetAncestorNumberOf(this, other, n, cache);
}

bool CIndRec::DescribeRelationship(const CIndRec *other, QString &out, int n, bool ofForm, int textKind,
                                   bool reverse, CRTypeListCache *cache) const
{
    out = ::DescribeRelationship(this, other, n, ofForm, textKind, reverse, cache);
    return !out.isEmpty();
}

double CIndRec::GetRelationshipCoefficient(const CIndRec *other, CRTypeListCache *cache) const
{
    return ::GetRelationshipCoefficient(this, other, cache);
}

bool CIndRec::IsDescendant(const CIndRec *other, const CRTypeListCache *cache) const
{
    return ::IsDescendantIn(cache, other);
}

bool CIndRec::IsAncestor(const CIndRec *other, const CRTypeListCache *cache) const
{
    return ::IsAncestorIn(cache, other);
}

bool CIndRec::IsRelated(const CIndRec *other, const CRTypeListCache *cache) const
{
    return ::IsRelatedIn(cache, other);
}

// ---------------------------------------------------------------------------
// Record slots

int CIndRec::GetMatchScore(const CRecordNode *other, void *) const
{
    auto *individual = dynamic_cast<const CIndRec *>(other);
    if (!individual)
        return -10000;
    return GetIndMatchScore(this, individual);
}

bool CIndRec::MatchesSearchText(QList<NameSearchTerm> &terms, int option) const
{
    return ::MatchesSearchText(this, terms, option);
}

std::vector<CDataNode *> CIndRec::GetWitnessedFactLinks() const
{
    std::vector<CDataNode *> links;
    std::vector<const CDataNode *> facts;
    for (CDataNode *link : m_witnessLinks) {
        const CDataNode *fact = link ? link->GetParent() : nullptr;
        if (!fact || link->IsDeleted() || std::find(facts.begin(), facts.end(), fact) != facts.end())
            continue;
        facts.push_back(fact);
        // The fact's first usable link to this individual stands for it.
        CDataNode *first = FindFirstWitnessLink(this, fact);
        links.push_back(first ? first : link);
    }
    return links;
}

void CIndRec::WriteJson(QString &out, bool noFacts) const
{
    WriteIndividualJson(this, out, noFacts);
}

void CIndRec::GetExtFacts(CExtFactList &list, bool skipPrivate, bool skipRejected, bool withWitnessed,
                          bool withRelatives, const TimelineChoices *choices) const
{
    if (choices || !withRelatives) {
        ::GetExtFacts(this, list, skipPrivate, skipRejected, withWitnessed, withRelatives, choices);
        return;
    }
    const TimelineChoices chosen = GetTimelineSettingsSink().Choices();
    ::GetExtFacts(this, list, skipPrivate, skipRejected, withWitnessed, withRelatives, &chosen);
}

