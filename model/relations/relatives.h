#pragma once

// Relatives, fact lists and lookups of an individual: ancestors and
// descendants up to a generation, marks on every relative of a set of
// individuals, the end of the male or female birth line, the ancestor number
// search, lookups by record id and FamilySearch id, and the order by life
// dates.
//
// The gatherers walk the family links of the record tree through CIndRec and
// CFamRec and keep their visited marks in the record mark bit 0x20 of the
// individuals; a program-wide busy flag is set while one runs, so they are
// used one at a time.
//
// Threads: user-interface thread, or the query worker while the user-interface
// thread waits.

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

class CDataNode;
class CRecordNode;
class CIndRec;

// The individual with the record id (the last hit is remembered); null when none.
CIndRec *FindIndRecById(int id);
// Forgets the remembered hit (all), or only when that individual is deleted.
void ForgetLastIndRecLookup(bool all);

// The ancestor number of target among root's ancestors through first parent
// families (root 1, father 2n, mother 2n + 1), skipping `skip` earlier hits;
// 0 when not found within the generations.
qint64 FindAncestorNumberDirect(const CRecordNode *root, const CRecordNode *target, int skip, int generations);

// True while a gatherer runs.
bool IsRelativesBusy();

// Birth-line walks: the last individual reached through mothers (fathers) of
// the first parent family whose link to that parent is a birth link; null
// after 1000 steps (a loop in the data). The individual itself when it has no
// such parent.
CIndRec *FindFurthestMaternalAncestor(const CIndRec *individual);
CIndRec *FindFurthestPaternalAncestor(const CIndRec *individual);

// The individual (with spouses, also its partners), then generation by
// generation the partners of the parent families (all or only the first) of
// the previous generation, each once; generations 0 means all.
void CollectAncestors(const CIndRec *individual, QList<CIndRec *> &out, int generations, bool allParentFamilies,
                      bool withSpouses);
// The same downwards through the children of every spouse family;
// generation 1 is the individual alone; 0 means 999.
void CollectDescendants(const CIndRec *individual, QList<CIndRec *> &out, int generations, bool withSpouses);

// A set of individuals (the value is the caller's; marked entries get 0).
using IndMarkMap = QHash<const CIndRec *, int>;
// For every individual of source, marks its ancestors (descendants) in target
// up to the generation limit (0 all); stops when cancel is set. Relies on the
// caller having cleared mark 0x20 on the individuals (ClearRelativesMarks).
void MarkAncestors(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel, int generations,
                   bool allParentFamilies);
void MarkDescendants(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel,
                     int generations);
void MarkSpouses(const IndMarkMap &source, IndMarkMap &target, const std::atomic<bool> *cancel);
// Appends the partners of the individual's spouse families (without
// duplicates when exclude is set), and with depth 2 or more their partners
// recursively, never the caller.
void CollectSpouses(const CIndRec *individual, QList<CIndRec *> &out, int depth, bool exclude);

// Clears mark 0x20 on every individual (the gatherers' visited mark).
void ClearRelativesMarks();
// Clears the marks 0x40 and 0x80 on every individual.
void ClearIndividualMarks();

// FamilySearch id (text field 3185).
QString GetFamilySearchId(const CIndRec *individual);
// Sets the id (an empty text removes the field; a missing field is created)
// with the text setter's automatic undo step; false when the field cannot be made.
bool SetFamilySearchId(CIndRec *individual, const QString &id);
void RemoveFamilySearchId(CIndRec *individual);
// The first individual in record order whose id equals the text ignoring case.
CIndRec *FindByFamilySearchId(const QString &id);

// The record flag "Private" is set.
bool IsPrivateIndividual(const CIndRec *individual);
// At least n fact fields.
bool HasFacts(const CIndRec *individual, int n);

// Removes a record flag (by its flag type) from every individual, and the
// _FLGS field when it becomes empty; stops at the first exception.
void ClearFlagOnAllIndividuals(const class CTypeNode *flagType);

// Options of CollectFacts. Filter modes: 0 keep all, 1 keep only facts the
// test accepts, 2 drop them.
struct CollectFactsOptions
{
    bool skipPrivateQualifier = false;   // qualifier 3191
    bool skipRejected = false;           // qualifier 3194
    bool withFamilyFacts = false;
    const CIndRec *excludedSpouse = nullptr;
    int ownFilterMode = 0;
    std::function<bool(const CDataNode *fact)> ownFilter;
    int familyFilterMode = 0;
    std::function<bool(const CDataNode *fact)> familyFilter;
    // Families whose spouse carries this record flag type are left out.
    const class CTypeNode *skipFlagType = nullptr;
    bool keepFamiliesWithoutFacts = false;
};
// Empties the list, then adds the individual's own facts and, when asked, its
// spouse families' facts (a family with a spouse that adds no fact is listed
// itself when asked).
void CollectFacts(const CIndRec *individual, QList<CDataNode *> &list, const CollectFactsOptions &options);
// The n-th (from 0) fact among own facts, then spouse-family facts, whose type
// tag equals the text ignoring case and that passes the test (null: any).
CDataNode *GetFirstFactByTag(const CIndRec *individual, const QString &tag, int n,
                             const std::function<bool(const CDataNode *)> &test = {});

// Witnessed facts: witness links (3157) in facts of other records point to the
// individual; the individual keeps back-links to them.
//
// A link or fact whose type name (3151) or label is "{blank}".
bool HasBlankLabel(const CDataNode *node);
// The next witness link in the fact (after `after`, from the start for null)
// that points to the individual, blank-labelled links passed over with skipBlank.
CDataNode *FindWitnessLink(const CIndRec *individual, const CDataNode *fact, const CDataNode *after,
                           bool skipBlank);
// The first link to the individual without the blank label, else the first link.
CDataNode *FindFirstWitnessLink(const CIndRec *individual, const CDataNode *fact);
// The distinct facts of other records that the individual witnesses (counted
// through the first usable link of each fact); *datedChange is set when one of
// them is changed and dated (or deleted nodes waiting to be freed hold a date).
int CountWitnessedFacts(const CIndRec *individual, bool *datedChange = nullptr);
// Adds the witnessed facts to a fact list: each fact that passes the tests is
// replaced by (or inserted as) its witness link at its date position.
void AddWitnessedFacts(const CIndRec *individual, QList<CDataNode *> &list, const CollectFactsOptions &options,
                       bool skipBlank);

// Order of two individuals by life dates: negative, 0, positive.
int CompareByLifeDates(const CIndRec *a, const CIndRec *b, bool allowEstimates, int stdLifespan = 50);
