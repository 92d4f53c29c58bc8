#pragma once

// CIndRec: the record class of an individual (INDI record).
//
// Its fields are names, sex, family links (FAMC: the families where it is a
// child, with pedigree sub-fields; FAMS: the families where it is a partner),
// facts and flags, typed by the schema. This class reads them (sex, parents'
// and spouse families in link order, children over all spouse families, the
// pedigree of a child link), names the individual (display name, life dates,
// ages, estimates of birth and death, the living status), creates and removes
// family structure as undo steps, keeps spouse families, children and facts in
// order and checks fact dates for plausibility.
//
// Nothing is cached: every call reads the record tree afresh.
//
// Threads: user-interface thread; the query worker reads while it waits.

#include "model/records/famrec.h"
#include "model/tree/recordnode.h"

#include <QList>
#include <QString>

#include <atomic>

#include <functional>

struct CFactAgeInfo;
class CDateNode;
class CDateValue;
class CFactType;
class CNameNode;
class CQkLanguage;
class CExtFactList;
class CRTypeListCache;
class CMenuDesc;
class DTDate;
struct NameSearchTerm;
struct TimelineChoices;

enum IndSex : int { kSexMale = 0, kSexFemale = 1, kSexUnknown = 2 };
enum LivingStatus : int { kLivingDead = 0, kLivingFlagged = 1, kLivingPossibly = 2 };

// Pedigree values (enumeration index of the pedigree field 3094). Stored in
// files: never renumber.
enum PedigreeValue : int {
    kPediAdopted = 0,
    kPediAdoptedFather = 1,
    kPediAdoptedMother = 2,
    kPediBirth = 3,
    kPediBirthFather = 4,
    kPediBirthMother = 5,
    kPediDeFacto = 6,
    kPediDeFactoFather = 7,
    kPediDeFactoMother = 8,
    kPediFoster = 9,
    kPediFosterFather = 10,
    kPediFosterMother = 11,
    kPediIllegitimate = 12,
    kPediSealing = 13,
    kPediStep = 14,
    kPediStepFather = 15,
    kPediStepMother = 16,
};

// Per-parent relationship kinds derived from the pedigree.
enum PedigreeKind : int {
    kKindNone = 0, kKindAdopted = 1, kKindBirth = 2, kKindDeFacto = 3, kKindFoster = 4,
    kKindIllegitimate = 5, kKindSealing = 6, kKindStep = 7,
};

// Options of CIndRec::GetDisplayName.
struct DisplayNameOptions
{
    bool lifeDates = false;
    bool recordId = false;
    bool append = false;
    bool fullStop = false;
    bool noName = false;
    int nameForm = 21;   // NameFormat (kNameFull)
    bool knownAs = false;
    bool possessive = false;
    bool alsoKnownAs = false;
};

// The years of CIndRec::IsProbablyLiving.
inline constexpr int kIndLivingYears = 100;

class CIndRec final : public CRecordNode
{
public:
    CIndRec();
    explicit CIndRec(const CTypeNode *type);
    ~CIndRec() override;
    const char *GetClassName() const override { return "CIndRec"; }

    // Live individual records (created, minus deleted, plus restored).
    static int GetLiveCount();
    // Looks up the INDI type nodes that the fast field tests use; false when
    // one is missing (the schema load fails then).
    static bool BindTypes(const CTypeNode *individualType);

    // ------------------------------------------------------------------
    // Sex and the sex rule
    int GetSex() const;
    bool SetSex(int sex, bool force = false);
    // The opposite of the other's sex (unknown stays unknown), not forced.
    bool SetSexOpposite(const CIndRec *other);
    bool CanDeleteField(const CDataNode *field, QString *message) const;
    int CanDeleteChild(const CDataNode *child, QString *message) const override;
    bool DeleteChild(CDataNode *child) override;
    // After the sex changed: partner links of the wrong role are re-linked.
    void UpdateSpouseRoles();
    bool AskSexIfUnknown(bool *shown = nullptr);

    // ------------------------------------------------------------------
    // Family-link navigation (linked FAMC/FAMS links only unless said)
    CFamRec *GetNextParentFamily(const CFamRec *after = nullptr) const;
    // The next parent family that lists this individual as a child.
    CFamRec *GetNextParentFamilyWhere(const CFamRec *after = nullptr) const;
    CFamRec *GetPrevParentFamily(const CFamRec *family) const;
    CFamRec *GetNextSpouseFamily(const CFamRec *after = nullptr) const;
    CFamRec *GetPrevSpouseFamily(const CFamRec *family) const;
    QList<CFamRec *> GetParentFamilies() const;
    QList<CFamRec *> GetSpouseFamilies() const;
    CIndRec *GetSpouseInFamily(const CFamRec *family) const;
    CDataNode *GetPartnerLinkInFamily(const CFamRec *family) const;
    CFamRec *FindSpouseFamilyWith(const CIndRec *spouse, const CFamRec *after = nullptr) const;
    // The next child over all spouse families; *family holds the child's family.
    CIndRec *GetNextChild(CFamRec **family, const CIndRec *after, bool knownPartnerOnly = false) const;
    CFamRec *FindSpouseFamilyWithChild(const CIndRec *child, const CFamRec *after = nullptr) const;
    QString GetFamilyLabelForChild(const CIndRec *parent) const;
    int GetSpouseFamilyIndex(const CFamRec *family) const;
    int CountParentFamilies(bool all) const;
    int CountSpouseFamilyLinks(bool all) const;
    bool HasSeveralParentFamilies() const;
    bool HasOtherSpouseFamily(const CFamRec *family) const;
    bool IsSpouseOf(const CIndRec *other) const;
    bool IsParentOf(const CIndRec *other) const;
    bool IsAncestorOf(const CIndRec *other, bool allParentFamilies, int generations = 999) const;
    int CountChildrenInFamilies() const;
    using CRecordNode::CountChildren;
    int CountChildren(bool *notApplicable = nullptr) const;
    // Every child of every spouse family (each once), in family then child order.
    void CollectChildren(QList<CIndRec *> &out) const;
    QList<CIndRec *> GetChildren() const;
    // Partners of every spouse family, in FAMS order.
    QList<CIndRec *> GetSpouses() const;
    // Parents of every parent family (father then mother per family), each
    // once; with birthOnly only those whose link is a birth link (no step,
    // adoptive or foster parents).
    QList<CIndRec *> GetParents(bool birthOnly = false) const;
    // Other children of the parent families, and the children a birth parent
    // has by birth in other families (half siblings), each once.
    QList<CIndRec *> GetSiblings() const;
    bool FindAncestorNumber(const CIndRec *target, qint64 *number, int *skipCount, qint64 startNumber,
                            int generations) const;
    bool HasMarkedSameRolePartners(const CFamRec *family) const;
    int GetRoleInOwnerFamily(const CDataNode *node) const;
    // Whether the node lies in this record, or in a family that has this
    // individual as a member.
    bool ContainsNode(const CDataNode *node) const;
    CFamRec *GetNthParentFamily(int n, int mode) const;
    CIndRec *GetNthSpouse(int n, int mode) const;
    CIndRec *GetNthChild(int n, int mode) const;
    // The FAMC / FAMS link to the family, or null.
    CDataNode *FindParentFamilyLink(const CFamRec *family) const;
    CDataNode *FindSpouseFamilyLink(const CFamRec *family) const;

    // ------------------------------------------------------------------
    // Pedigree of a child link
    // letters receives one or two letters ("a", "b", "d", "f", "i", "l", "s",
    // "-"); false for birth or when there is no link or pedigree.
    bool GetChildRelationship(const CFamRec *family, QString *letters) const;
    bool SetChildRelationship(const CFamRec *family, const QString &letters, bool commit = true);
    void SetParentRelationship(const CFamRec *family, QChar letter, bool mother);
    // Iterates over the linked parent families (the first for null), giving
    // the kinds (PedigreeKind) of the link to father and mother.
    CFamRec *GetPedigreeKinds(const CFamRec *after, int *fatherKind, int *motherKind) const;
    int GetPedigreeKindForParent(const CFamRec *family, const CIndRec *parent) const;
    void GetParentsBirthFlags(const CFamRec *family, bool *fatherIsBirth, bool *motherIsBirth) const;
    void GetParentsInFamily(const CFamRec *family, CIndRec **father, CIndRec **mother) const;
    QString GetPedigreeText(const CFamRec *family) const;
    bool HasChangedPedigree() const;

    // ------------------------------------------------------------------
    // Names
    CNameNode *GetPrimaryNameNode() const;
    QString GetName(int nameForm, const QString &defaultText = QString(), int option = 0) const;
    // The primary name formatted for a buffer of `size` characters ("?" or
    // "[unnamed person]" as fallbacks).
    QString CopyName(int size = 100) const;
    QString GetPreferredName(int size = 512) const;
    // The add-field context menu (model/addmenu.cpp).
    void BuildAddMenu(CMenuDesc &menu, bool withProperties) const;
    int GetDisplayText(QString &out, int mode = 0) const override;
    int CompareText(const CDataNode *other, int flags = 0) const override;
    void GetOtherNames(QString &out, const CQkLanguage *language = nullptr) const;
    void GetDisplayName(QString &out, const DisplayNameOptions &options,
                        const CQkLanguage *language = nullptr) const;
    QString GetDisplayName(const DisplayNameOptions &options) const;
    // The name fitted to a width in pixels (measure gives a text's width),
    // with " [id]" when asked; the width of what was written.
    int FitNameToWidth(QString &out, int size, const std::function<int(const QString &)> &measure, int width,
                       const QString &fallback, bool withId) const;

    // ------------------------------------------------------------------
    // Dates, life dates and ages
    // The DATE node of the preferred fact of the type; null when none.
    CDateNode *GetFactDate(int factTypeId) const;
    CDateNode *GetBirthDate() const;
    CDateNode *GetBaptismDate() const;
    CDateNode *GetChristeningDate() const;
    CDateNode *GetDeathDate() const;
    CDateNode *GetBurialDate() const;
    CDateNode *GetCremationDate() const;
    // Life dates such as "1850-1920"; size is the caller's buffer (below 45:
    // empty text). Without a language it only reads the tree (also for the
    // estimates), so several threads may ask at once.
    QString GetLifeDatesText(bool emptyDash = false, bool estimate = false, int size = 512,
                             const CQkLanguage *language = nullptr) const;
    void GetAgeText(QString &out, const CDataNode *fact, int mode, bool recordedOnly, bool bracketed,
                    bool ageWord, bool markProblems, const CQkLanguage *language = nullptr) const;
    // What the fact list sorts by: the fact's recorded age (mode 0 the fact's
    // own AGE; mode 1, and mode 0 on a family fact, the AGE of this person's
    // HUSB or WIFE part), else, unless recordedOnly or the fact is the birth,
    // the age computed from the fact's and the birth's dates.
    void GetAgeInfo(CFactAgeInfo &out, const CDataNode *fact, int mode, bool recordedOnly) const;
    int GetAgeInYears(const DTDate &date, bool *noBirth = nullptr) const;
    QString GetAgeAtDate(const DTDate &date) const;
    bool GetAgeRangeAt(const CDateValue &date, int *minimum, int *maximum) const;
    QString GetAgePhrase(int size, int code, const CDateValue *factDate, bool male, bool useName) const;

    // Estimates and status
    bool EstimateBirthDate(DTDate *out, bool earliest, int generations, bool useParents) const;
    bool GetEffectiveDeathDate(DTDate *out, bool earliest, int generations, bool keepFuture) const;
    int IsLiving(bool ignoreLivingFlag = false, bool deathFactsSuffice = false) const;
    // The rule by which everything that leaves the program (reports, books,
    // the web site, the GEDCOM export) treats an individual as probably
    // living: no death, burial or cremation recorded, and born, or married,
    // within the last kIndLivingYears years before thisYear (a date's latest
    // year counts; a date without a year says nothing).
    bool IsProbablyLiving(int thisYear) const;

    // ------------------------------------------------------------------
    // Linking and unlinking relatives (one undo step each)
    CFamRec *CreateParentFamily(const CFamRec *afterFamily = nullptr, bool placement = true,
                                bool commit = true);
    CFamRec *CreateSpouseFamily(int sex, const CFamRec *afterFamily, bool placement, bool commit,
                                bool *cancelled = nullptr, bool sameSex = false);
    void InheritSurname(const CIndRec *other);
    CIndRec *CreateNewParent(int sex, bool *cancelled, CFamRec **family);
    CIndRec *CreateNewSpouse(CFamRec **family, int spouseSex, bool *cancelled);
    CIndRec *AddChildInSpouseFamily(CFamRec **family, int sex, bool *cancelled);
    using CRecordNode::AddChild;
    CIndRec *AddChild(CFamRec **family, int sex, bool linkExisting, bool *newFamily, bool *cancelled);
    CIndRec *AddParent(CFamRec **family, int sex, bool linkExisting, bool *newFamily, bool *cancelled);
    CIndRec *AddSpouse(CFamRec **family, bool linkExisting, bool *newFamily, bool *cancelled);
    CIndRec *AddSibling(CFamRec **family, int sex, bool linkExisting, bool *cancelled);
    CIndRec *LinkExistingChild(CFamRec **family, const CIndRec *afterChild, bool placement,
                               const CFamRec *afterFamily, bool before, bool *linkedToExisting,
                               bool *cancelled, bool commit = true);
    CIndRec *LinkExistingParent(CFamRec **family, const CFamRec *afterFamily, bool placement,
                                bool *linkedToExisting, bool *cancelled, bool commit = true,
                                int sex = kSexUnknown);
    CIndRec *LinkExistingSpouse(CFamRec **family, const CFamRec *afterFamily, bool placement,
                                bool *linkedToExisting, bool *cancelled, bool commit = true);
    bool MoveFamilyLink(const CFamRec *family, const CFamRec *reference, bool spouseLinks, bool before);
    // Ask which family (through the UI sink) and delete the link; false when
    // nothing was unlinked.
    bool UnlinkFromParentFamily();
    bool UnlinkFromSpouseFamily();
    // The same without asking: deletes the FAMC / FAMS link to the family and
    // its back-link as one undo step; commits when asked.
    bool UnlinkFromFamily(CFamRec *family, bool spouseLink, bool commit = true);

    // ------------------------------------------------------------------
    // Order
    bool AreSpousesInMarriageOrder() const;
    bool ReorderSpouses();
    CDataNode *FindLaterMarriedFamily(const CDataNode *link, const CDateNode *date) const;
    bool ReorderFacts() override;
    bool ReorderLdsOrdinances() override;
    void CheckAndFixOrder(bool commit, bool interactive);

    // ------------------------------------------------------------------
    // FamilySearch: matched when the first FamilySearch Id field (3185) is
    // present and not empty; later ones do not count.
    bool IsMatchedToFamilySearch() const;

    // ------------------------------------------------------------------
    // Plausibility of a fact date (the warning in text; counter steps through
    // the warnings, 0 for the first).
    bool CheckDatePlausibility(const CFactType *factType, int factTypeId, const CDateValue &date,
                               QString *text, int *counter) const;
    bool FindDateProblem(const CFactType *factType, int factTypeId, const CDateValue &date,
                         QString *text, int *counter, const QString &prefix) const;
    // Birth (B1, B2), death (X1, X2), life events (L1, L2), latest post-death
    // event P, earliest marriage-type event Mg.
    void GetFactDateBounds(DTDate *b1, DTDate *b2, DTDate *x1, DTDate *x2, DTDate *l1, DTDate *l2,
                           DTDate *p, DTDate *mg) const;
    void GetChildBirthSpan(DTDate *c1, DTDate *c2) const;

    // ------------------------------------------------------------------
    // Witness back-links: the witness links (3157) in other records' facts
    // that point to this individual, newest first. Kept by the witness link
    // fields as they are linked and unlinked.
    void AddWitnessBackLink(CDataNode *link);
    void RemoveWitnessBackLink(CDataNode *link);
    const QList<CDataNode *> &GetWitnessBackLinks() const { return m_witnessLinks; }
    // For each fact among the back-links (in their order) its first usable
    // witness link to this individual.
    std::vector<CDataNode *> GetWitnessedFactLinks() const override;

    // ------------------------------------------------------------------
    // Relationships (the relationship caches keyed by this individual as the
    // root). Queries take an optional cache; without one the root's cache from
    // the cache map is used, or one is made for the call.
    CRTypeListCache *AcquireRelCache(int pathLimit, bool addReference = true, bool computeNow = false,
                                     bool deferred = false) const;
    void ReleaseRelCache() const;
    // kind 0-4 of the relationship search.
    bool HasRelationshipOfKind(const CIndRec *other, int kind, CRTypeListCache *cache = nullptr) const;
    qint64 GetAncestorNumberOf(const CIndRec *other, int n, CRTypeListCache *cache = nullptr) const;
    // The wording of the n-th relationship of other to this individual; false
    // (and out empty) when none.
    bool DescribeRelationship(const CIndRec *other, QString &out, int n = 0, bool ofForm = false,
                              int textKind = 0, bool reverse = false, CRTypeListCache *cache = nullptr) const;
    double GetRelationshipCoefficient(const CIndRec *other, CRTypeListCache *cache = nullptr) const;
    // With a given cache only; false when the other or the cache is missing.
    bool IsDescendant(const CIndRec *other, const CRTypeListCache *cache) const;
    bool IsAncestor(const CIndRec *other, const CRTypeListCache *cache) const;
    bool IsRelated(const CIndRec *other, const CRTypeListCache *cache) const;

    // ------------------------------------------------------------------
    // Record slots
    // Duplicate-match score: -10000 against a record that is not an
    // individual, else the individual match score (the context is unused).
    int GetMatchScore(const CRecordNode *other, void *context) const override;
    // Marks the terms that the names match; true when all are marked.
    bool MatchesSearchText(QList<NameSearchTerm> &terms, int option = 0) const;
    // The individual's JSON object appended to out.
    void WriteJson(QString &out, bool noFacts = false) const;
    // Own, spouse-family, witnessed and relatives' facts. Without choices the
    // relatives' facts follow the timeline settings sink (the user's timeline
    // preferences).
    void GetExtFacts(CExtFactList &list, bool skipPrivate, bool skipRejected, bool withWitnessed = false,
                     bool withRelatives = false, const TimelineChoices *choices = nullptr) const;

    // The record's lines; the head line carries no value (the display text
    // is the name, not a GEDCOM value).
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    void OnDeleteNotify(bool applies) override;
    // The families this individual's delete took a member from are deleted
    // too when they are left of no use (CFamRec::DeleteIfUnused).
    void AfterDeleted() override;

private:
    // Atomic: file readers make records on several threads at once.
    static inline std::atomic<int> s_liveCount{0};
    QList<CDataNode *> m_witnessLinks;   // not owned
    // Between the delete's notice and its end: the families whose member link
    // to this individual goes with it. Not owned.
    QList<CFamRec *> m_leftFamilies;
};

// The record's individual, or null (any node, or null).
inline CIndRec *AsIndRec(CDataNode *node) { return dynamic_cast<CIndRec *>(node); }
inline CFamRec *AsFamRec(CDataNode *node) { return dynamic_cast<CFamRec *>(node); }
