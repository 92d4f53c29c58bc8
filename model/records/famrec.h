#pragma once

// CFamRec: the record class of FAM records, a couple and its children.
//
// The family's members are its link fields: HUSB (3066) and WIFE (3130) for
// the partners, CHIL (3029) for the children in their order. Every change goes
// through the record tree (undo step, commit and broadcast); the reciprocal
// links of the individuals (FAMS, FAMC) are kept by the link fields
// (model/linking.h).
//
// Partner slots: the first two partner links that point to a record, the
// husband slot first (a WIFE link before a HUSB link swaps); a lone WIFE
// partner sits in the wife slot.
//
// Threads: user-interface thread; the query worker reads while it waits.

#include "model/tree/recordnode.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class CIndRec;
class CDateNode;
class CDateValue;
class CExtFactList;
struct NameSearchTerm;
class CQkLanguage;
class CMenuDesc;
struct CFieldComboEntry;
class DTDate;

// Type ids that the record classes read and write. Fixed by the schema file.
namespace RecTypeId {
enum : int {
    Adop = 3005,
    Age = 3007,
    Bapm = 3016,
    Birt = 3019,
    Buri = 3022,
    Chil = 3029,
    Chr = 3030,
    Crem = 3039,
    Date = 3042,
    Deat = 3043,
    Fam = 3055,
    Famc = 3056,
    Fams = 3058,
    Husb = 3066,
    Indi = 3069,
    Marr = 3075,
    Name = 3078,
    Note = 3084,
    Pedi = 3094,
    Sex = 3112,
    Sour = 3115,
    Wife = 3130,
    KnownAs = 3140,
    Status = 3144,
    Flags = 3149,
    WitnessLink = 3157,
    FamilySearchId = 3185,
    SortDate = 3190,
    QualPrivate = 3191,
    QualPreferred = 3192,
    QualRejected = 3194,
};
}

class CFamRec final : public CRecordNode
{
public:
    CFamRec();
    explicit CFamRec(const CTypeNode *type);
    ~CFamRec() override;
    const char *GetClassName() const override { return "CFamRec"; }

    // Live family records (created, minus deleted, plus restored).
    static int GetLiveCount();

    // Finds the HUSB, WIFE and CHIL link types under the family record type of
    // the schema; false when one is missing (start-up fails then).
    static bool BindLinkTypes(const CTypeNode *familyType);

    // ------------------------------------------------------------------
    // Reading the family
    // Partners in their slots (either may be null); the flags tell whether
    // each slot's link is a HUSB link. Returns the second flag.
    bool GetPartners(CIndRec **husbandSlot, CIndRec **wifeSlot, bool *firstIsHusband = nullptr,
                     bool *secondIsHusband = nullptr) const;
    CIndRec *GetPartner1() const;
    CIndRec *GetPartner2() const;
    // The other partner than the given individual (null when none).
    CIndRec *GetOtherPartner(const CIndRec *partner) const;
    int CountPartners() const;
    int CountLinkedChildren() const;
    using CRecordNode::CountChildren;
    int CountChildren(bool *notApplicable = nullptr) const;
    // Linked children in CHIL order.
    QList<CIndRec *> GetChildren() const;
    // The CHIL link that points to the child (first one), or null.
    CDataNode *FindChildLink(const CIndRec *child) const;
    // The HUSB or WIFE link that points to the individual, or null.
    CDataNode *FindPartnerLink(const CIndRec *partner) const;
    bool HasChild(const CIndRec *individual) const;
    bool HasPartner(const CIndRec *individual) const;
    bool HasMember(const CIndRec *individual, bool *isPartner = nullptr) const;
    bool HasOtherMember(const CIndRec *individual) const;
    // The n-th linked child from 0; past the end the last one (its index in
    // *index); null when there are none.
    CIndRec *GetNthChildOrLast(int n, int *index = nullptr) const;
    // The linked child after `after` (the first for null).
    CIndRec *GetNextChild(const CIndRec *after) const;
    // Data-reference access: modes 1 and 5 the n-th, 2 clamped to the last, 3
    // counted from the end.
    CIndRec *GetPartnerByIndex(int n, int mode) const;
    // Status enumeration index -1..4 (-1 also when missing or out of range).
    int GetStatus() const;
    int CountMarkedIndividualLinks() const;
    // For the plausibility rules: mother's birth, father's birth, mother's
    // death, father's death, the mother's earliest and latest child-birth
    // dates, the father's (each empty when unknown).
    void GetParentDateLimits(DTDate *motherBirth, DTDate *fatherBirth, DTDate *motherDeath,
                             DTDate *fatherDeath, DTDate *motherEarliest, DTDate *motherLatest,
                             DTDate *fatherEarliest, DTDate *fatherLatest) const;

    // ------------------------------------------------------------------
    // Texts
    void GetDisplayName(QString &out, bool excludePartner1, bool excludePartner2, bool lowerCase,
                        bool ellipsis, bool familyOf, const CQkLanguage *language = nullptr) const;
    int GetDisplayText(QString &out, int mode = 0) const override;
    void GetCoupleText(QString &out, bool withRole, const CIndRec *viewpoint = nullptr,
                       const CQkLanguage *language = nullptr) const;
    // The couple's preferred names for a buffer of `size` characters.
    QString CopyCoupleNames(int size) const;
    QString GetPartnerRoleWord(int slot) const;
    int CompareText(const CDataNode *other, int flags = 0) const override;

    // ------------------------------------------------------------------
    // Changing the family
    // A new individual in the free partner slot (sex 0 husband, 1 wife, 2
    // ask); null when both slots are taken, on cancel (*cancelled) or failure.
    CIndRec *AddNewPartner(int sex, bool *cancelled = nullptr);
    // Links an existing individual as partner; false when refused.
    bool AddSpouseLink(CIndRec *individual, int sexHint);
    // Adds a CHIL link after the after-child's link (or by placement: true puts
    // it after the last child, false at the type's place).
    bool AddChildLink(CIndRec *child, const CIndRec *afterChild = nullptr, bool placement = true);
    CIndRec *AddNewChild(const CIndRec *afterChild = nullptr, bool placement = true, bool commit = true);
    CIndRec *LinkExistingChild(const CIndRec *afterChild, bool placement, bool *cancelled,
                               const QString *caption = nullptr, bool commit = true);
    CIndRec *AddChildNewOrExisting(int sex, bool existing, const QString &caption, bool *cancelled);
    bool MoveChildBefore(CIndRec *child, const CIndRec *before);
    bool MoveChildUp(CIndRec *child, bool commit = true);
    bool MoveChildDown(CIndRec *child, bool commit = true);
    bool MoveChildToPosition(CIndRec *child, int place);
    bool RemoveMember(CIndRec *individual, bool commit = true);
    // A family that an unlink or a delete left of no use is deleted, in the
    // undo step that is open, while autoCleanup is on (the "Auto-cleanup
    // unused Family records" preference): one without a child and without a
    // couple, that is with nobody in it (it goes with its facts), or with one
    // partner and nothing of its own besides (no fact, note, source or other
    // field with a value). True when it went.
    bool DeleteIfUnused();
    static inline bool autoCleanup = true;
    void SetStatus(int value, bool commit = true);
    void MarkAncestralFamilies(int generations);

    // Repairs run by the GEDCOM reader after a load.
    // Child relationship sub-fields of the CHIL links (types fatherType and
    // motherType) become pedigree values of the children's FAMC links; the
    // code table maps a file's relationship text to a pedigree letter (0 for
    // none). Tags that only repeat a given pedigree go; words the writer
    // does not say again under CHIL (guardian, a program's own) stay.
    // True when a pedigree value was added.
    using RelationshipCodeFn = QChar (*)(const QString &text);
    bool ConvertChildRelationshipTags(int fatherTypeId, int motherTypeId, RelationshipCodeFn codeTable);
    // The usual relationship words of other programs' files ("adopted",
    // "birth", "natural", "foster", "step" ...) as pedigree letters; 0 for none.
    static QChar DefaultRelationshipCode(const QString &text);
    // HUSB links to women become WIFE links and the other way round; partners
    // of unknown sex get the sex of their link (a partner of unknown sex never
    // moves). Partners whose roles by sex would give the family two husbands
    // (or two wives) keep the roles the file gave them. True when something
    // changed; changes, when given, gets one text per partner changed
    // ("@I1@ (WIFE) of unknown sex set female").
    bool FixPartnerRolesBySex(QStringList *changes = nullptr);
    // A HUSB link to a woman or a WIFE link to a man (a role kept from a file).
    bool HasPartnerInRoleOfOtherSex() const;
    // False when none of the repairs a load makes to each family (at most two
    // partners, child relationship tags, roles and sexes by each other)
    // would change this one, whatever they change in other families: at most
    // two partners, each of a known sex that its role agrees with, one of
    // each sex, and no child link with fields of its own. Only reads.
    bool MayNeedLoadRepair() const;

    // ------------------------------------------------------------------
    // Order
    bool AreChildrenInBirthOrder() const;
    CDataNode *FindFirstChildBornAfter(const CDataNode *stopLink, const CDateNode *date) const;
    bool ReorderChildren();
    bool ReorderFacts() override;
    bool ReorderLdsOrdinances() override;
    void CheckAndFixOrder(bool commit, bool interactive);

    // ------------------------------------------------------------------
    // Record slots
    // The record's lines; the head line carries no value (the display text
    // is the name, not a GEDCOM value).
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    void OnDeleteNotify(bool applies) override;
    int GetMatchScore(const CRecordNode *other, void *context) const override;
    // The family's facts with their sort dates and running numbers from 1
    // (relation code 1), without private (3191) or rejected facts when asked.
    void GetExtFacts(CExtFactList &list, bool skipPrivate, bool skipRejected) const;
    // True when the partners' names together match every term: the
    // husband-slot partner alone, the wife-slot partner alone, or each term by
    // one of them. The terms' marks are left as the wife-slot search set them.
    bool MatchesSearchText(QList<NameSearchTerm> &terms, int option = 0) const;
    // JSON object of the family: its members (without those carrying the
    // member flag) and its facts (withheld when a partner carries the member
    // or the facts flag); either flag type may be null.
    void WriteJson(QString &out, const CTypeNode *memberFlag = nullptr, const CTypeNode *factsFlag = nullptr) const;
    // The add-field context menu and the field list (model/addmenu.cpp).
    void BuildAddMenu(CMenuDesc &menu, bool withProperties) const;
    void FillFieldCombo(QList<CFieldComboEntry> &entries) const;

private:
    // Atomic: file readers make records on several threads at once.
    static inline std::atomic<int> s_liveCount{0};
};

// The first spouse family of A (or B) that has the other as partner, or a new
// one (unknown sexes settled first: opposite to the other's, else male for
// the first and female for the second).
CFamRec *GetOrCreateCoupleFamily(CIndRec *a, CIndRec *b);

// Load pass: reports the families whose partners keep roles that disagree
// with their sex (see FixPartnerRolesBySex).
void InstallPartnerRoleReport();
void RemovePartnerRoleReport();

// The individual records' list root and the family records' list root.
CDataNode *IndividualsRoot();
CDataNode *FamiliesRoot();
