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

#include "model/dates/dtdate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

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
// What a bound of an individual's match score needs of it, read once and
// kept together: of the individual, and of the partners of its first spouse
// family (whose score is part of its own).
struct CIndMatchLight
{
    DTDate dates[4];          // birth, death, baptism, burial
    qint32 givenClass = -1;   // the same for given names that score as the same; -1 none
    quint16 nameCode = 0;
    bool known = false;       // the individual is there and has match data
    bool surname = false;
    bool manyWords = false;   // a name of more than two words
    bool parents = false;     // a parent family
    bool male = false;
    bool female = false;
};
struct CIndMatchBound
{
    CIndMatchLight self;
    CIndMatchLight husband, wife;   // of the first spouse family
    bool spouse = false;            // a spouse family
};
// The given names of the data in classes, numbered from 0, of the names
// that a score takes as the same (the locale's collation). stop (if set) is
// asked now and then; false when it said to stop.
bool ClassGivenNames(const QHash<const CIndRec *, CIndMatchRec> &data, QHash<QString, qint32> &classes,
                     const std::function<bool()> &stop = {});
// The bound data of an individual of data (the prepared map), its given
// names classed by classes (ClassGivenNames of data).
CIndMatchBound MakeMatchBound(const CIndRec *individual, const QHash<const CIndRec *, CIndMatchRec> &data,
                              const QHash<QString, qint32> &classes);
// A score above 0 of ComputeMatchScoreWith(r, .., q, .., 2, true), with
// data the prepared map, is at most this.
int MatchScoreBound(const CIndMatchBound &r, const CIndMatchBound &q);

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
// (0: none). Only reads the tree (the names, the spouses' names, the life
// dates with their estimates): several threads may ask at once while nothing
// edits the tree or the life-date settings.
bool MatchesNameSearch(const CIndRec *individual, const QString &surnamePrefix, const QString &givenPrefix,
                       int fromYear, int toYear, const NameSearchOptions &options);
