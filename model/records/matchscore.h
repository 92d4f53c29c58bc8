#pragma once

// Duplicate-match score and name searches of individuals.
//
// ComputeMatchScore weighs names, sexes, life spans, dated events, parents and
// spouses into one integer: high for a likely duplicate, -150 for an
// impossible pair. The match data comes from a prepared map when the
// duplicate search has set one (individuals missing from it score 0), else it
// is built on the spot.
//
// Threads: user-interface thread.

#include <QHash>
#include <QList>
#include <QString>

class CIndRec;
struct CIndMatchRec;

// The prepared match data (not owned; null: build on the spot).
void SetMatchDataMap(const QHash<const CIndRec *, CIndMatchRec> *map);

int ComputeMatchScore(const CIndRec *r, const CIndRec *q, int depth, bool withSpouses);
// The same with the two individuals' match data at hand (either null: the
// prepared map's, else built on the spot); the parents' and spouses' data
// are looked up as ComputeMatchScore looks them up.
int ComputeMatchScoreWith(const CIndRec *r, const CIndMatchRec *rData, const CIndRec *q, const CIndMatchRec *qData,
                          int depth, bool withSpouses);
// ComputeMatchScore with parent depth 2 and spouses.
int GetIndMatchScore(const CIndRec *r, const CIndRec *q);

struct NameSearchTerm
{
    QString text;
    int options = 0;
    bool matched = false;
};
// Clears every term's mark, marks the terms that the NAME fields (and their
// name-piece sub-fields) match; true when every term is marked.
bool MatchesSearchText(const CIndRec *individual, QList<NameSearchTerm> &terms, int option = 0);

struct NameSearchOptions
{
    bool tryMarriedNames = false;
    bool allNames = false;
    bool givenWordStarts = false;
    bool surnameWordStarts = false;
    bool useEstimates = false;
    bool requireDates = false;
};
// Surname and given-name prefixes (empty: any) with an optional year window
// (0: none).
bool MatchesNameSearch(const CIndRec *individual, const QString &surnamePrefix, const QString &givenPrefix,
                       int fromYear, int toYear, const NameSearchOptions &options);
