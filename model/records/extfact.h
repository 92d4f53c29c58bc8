#pragma once

// Extended facts, match data and fact placement.
//
// An extended-fact list (CExtFactList) is what an individual's timeline shows:
// its own facts, its families' facts, the facts it witnesses and, when asked,
// the key facts of its relatives, each marked with a relation code. The list
// is kept in date order and never holds one fact twice.
//
// CIndMatchRec is a prepared summary of an individual for duplicate matching
// (names, sex, years and key dates). Its two texts are implicitly shared
// QStrings: built with a text pool (CMatchTextPool), every record that meets an
// equal lower-case text shares the pool's copy; clearing the pool and the
// records frees them.
//
// Fact placement puts a fact just added by the user at its customary place
// among the record's facts.
//
// Threads: user-interface thread (the query worker may read while it waits).

#include "model/dates/dtdate.h"

#include <QList>
#include <QSet>
#include <QString>

#include <vector>

class CDataNode;
class CDateNode;
class CFamRec;
class CIndRec;
class CRecordNode;

// Relation codes of extended facts. Stored by scripts: never renumber.
enum ExtFactRelation : int {
    kExtOwn = 1,
    kExtFamily = 2,
    kExtChildren = 3,
    kExtParents = 4,
    kExtSiblings = 5,
    kExtHalfSiblings = 6,
    kExtSpouses = 7,
    kExtGrandchildren = 8,
    kExtWitnessed = 9,
};

struct CExtFactRec
{
    CDataNode *fact = nullptr;     // not owned: the fact field
    CDataNode *link = nullptr;     // not owned: the witness link (code 9), else null
    int relationCode = 0;
    int relationValue = 0;         // pedigree kind (parents) or family status (spouses)
    int secondValue = 0;           // 1: the wife-slot partner is named first
    int runningNumber = 0;
    int orderRank = 0;
    DTDate sortDate;               // the usable date; empty when none

    void Init() { *this = CExtFactRec(); }

    // The one-line summary of the entry for the subject whose list shows it
    // ("Birth of son John Smith", "Marriage to Mary Jones", "Godparent at
    // Baptism of Ann Lee"). hasDate (when given) tells whether the wording
    // holds the date itself, so a caller can leave out its date column.
    QString GetSummaryText(const CDataNode *subject, bool *hasDate = nullptr) const;
    // The one or two people whose fact it is: an individual's own fact gives
    // that individual; a family's fact its partners, husband slot first unless
    // the wife is named first.
    void GetRelatedPair(CIndRec **first, CIndRec **second) const;
    // The relationship word and the names ("daughter Ann Smith", "parents
    // John Smith and Mary Jones"), at most size characters.
    QString GetRelationText(const CDataNode *subject, const CIndRec *first, const CIndRec *second,
                            int size = kRelationTextSize) const;
    static constexpr int kRelationTextSize = 150;
};

// The wording of a fact from a template. The default words the summary
// placeholders ({label}, {abbr}, {value}, {date}, {place}, {_place},
// {_place2}) in their summary forms and every other code (people, pronouns,
// roles, age, cause, ...) as the fact sentence builder does, for the subject
// and sex given; a <...> part only when its placeholders have values. A
// language-aware builder may take its place here.
class CFactWordingSink
{
public:
    virtual ~CFactWordingSink() = default;
    // subject may be null; sex is an IndSex value.
    virtual QString Expand(const CDataNode *fact, const CDataNode *roleLink, const QString &pattern,
                           const CDataNode *subject, int sex) = 0;
};
void SetFactWordingSink(CFactWordingSink *sink);   // not owned; null resets to the default
CFactWordingSink &GetFactWordingSink();             // never null

class CExtFactList
{
public:
    // Inserts the fact where the facts' one date order puts it
    // (OrderCheck::PlaceInDateOrder: before the first listed fact with a later
    // date, then past neighbours of a later time frame of the same date);
    // false when the fact is listed already.
    bool AddExtFact(const CExtFactRec &rec);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const CExtFactRec &At(int i) const { return m_items[std::size_t(i)]; }
    bool Contains(const CDataNode *fact) const;
    const std::vector<CExtFactRec> &Items() const { return m_items; }

private:
    std::vector<CExtFactRec> m_items;
};

// The timeline choices: [group][event], groups parents, siblings, spouses,
// children, grandchildren; events birth, marriage, divorce, death (the
// "TimelineFact-000-birth" ... "TimelineFact-004-death" preferences).
struct TimelineChoices
{
    bool fact[5][4] = {};
    bool Group(int g) const { return fact[g][0] || fact[g][1] || fact[g][2] || fact[g][3]; }
};

// The timeline choices the user made, for callers that give none; the
// application registers its preferences. The default answers the
// preferences' defaults. Asked once per list, not per fact.
class CTimelineSettingsSink
{
public:
    virtual ~CTimelineSettingsSink() = default;
    virtual TimelineChoices Choices() = 0;
    // Relatives in timeline summaries are named in full ("PD Show Timeline
    // Full Names"); off: the short form of the name.
    virtual bool FullNames() { return false; }
};
void SetTimelineSettingsSink(CTimelineSettingsSink *sink);   // not owned; null resets to the default
CTimelineSettingsSink &GetTimelineSettingsSink();             // never null
// The choices of the preferences' defaults (what the default sink answers).
TimelineChoices DefaultTimelineChoices();

// The date that sorts a fact: the first date of its sorting date
// (CDataNode::GetSortingDate: the sort date first, then the DATE); false (and
// out empty) when it has none.
bool GetFactSortDate(const CDataNode *fact, DTDate *out);
// True when the fact's qualifier field (_FLGS) holds the qualifier type id.
bool FactHasQualifier(const CDataNode *fact, int qualifierTypeId);

// The key facts of one relative with its group's four choices.
void AddKeyFacts(const CIndRec *relative, CExtFactList &list, bool skipPrivate, bool skipRejected,
                 const bool choices[4], int relationCode, int relationValue);
// The key facts of the children of the individual's spouse families other
// than the excluded one, each child once (visited).
void AddChildrenKeyFacts(const CIndRec *individual, const CFamRec *excluded, bool skipPrivate, bool skipRejected,
                         CExtFactList &list, const bool choices[4], int relationCode,
                         QSet<const CIndRec *> &visited);
// The relatives' key facts of the individual.
void AddRelativesFacts(const CIndRec *individual, CExtFactList &list, bool skipPrivate, bool skipRejected,
                       bool honourGroups, const TimelineChoices &choices);
// Own facts (code 1), spouse-family facts (code 2), with witnessed facts the
// facts of other records that the individual witnesses (code 9, through the
// first usable link of each) and, with relatives, the relatives' key facts.
void GetExtFacts(const CIndRec *individual, CExtFactList &list, bool skipPrivate, bool skipRejected,
                 bool withWitnessed, bool withRelatives, const TimelineChoices *choices);

// Earliest and latest first date of the dated facts of the individual and its
// spouse families; false when there is none.
bool GetEventDateSpan(const CIndRec *individual, DTDate *earliest, DTDate *latest);

// Shared copies of lower-case texts for match data.
class CMatchTextPool
{
public:
    QString Intern(const QString &text);
    int Count() const { return int(m_texts.size()); }
    void Clear() { m_texts.clear(); }

private:
    QSet<QString> m_texts;
};

struct CIndMatchRec
{
    quint32 surnameKey = 0;
    quint16 nameCode = 0;
    QString surname;       // lower case; null when none
    QString givenNames;    // lower case; null when none
    qint32 firstYear = -1;
    qint32 lastYear = -1;
    DTDate birth, death, baptism, burial;
    quint8 male = 0;
    quint8 female = 0;

    void Init() { *this = CIndMatchRec(); }
    void FreeTexts()
    {
        surname = QString();
        givenNames = QString();
    }
};

// The surname key: the first four characters packed into an integer.
quint32 MatchSurnameKey(const QString &lowerSurname);
// Fills the record (which must start empty) from the individual.
void BuildMatchData(const CIndRec *individual, CIndMatchRec &rec, CMatchTextPool *pool = nullptr);
// The first birth, baptism, death and burial dates of the individual's own facts.
void GetMatchDates(const CIndRec *individual, DTDate *birth, DTDate *baptism, DTDate *death, DTDate *burial);

// False without another individual; true when the sexes are equal or either unknown.
bool IsSexCompatible(const CIndRec *a, const CIndRec *b);
// Re-sorts the facts of the individual and of each spouse family; true when
// any order changed.
bool ReorderFactsWithFamilies(CIndRec *individual);
// Moves a fact just added to the record to its customary place; true when moved.
bool PlaceNewFact(CRecordNode *record, CDataNode *fact);
