#pragma once

// Family link fields and the user-interface seam of the linking operations.
//
// CAssocNode is a field that points at a record: a family's HUSB, WIFE and CHIL
// links and an individual's FAMC and FAMS links (and the other record links of
// the schema until they get classes of their own). The target is a plain
// pointer (not owned). A family link has a reciprocal in the target record: the
// field type's type list names the back-link type (FAMC -> CHIL, CHIL -> FAMC,
// HUSB/WIFE -> FAMS, FAMS -> HUSB or, for a female owner, WIFE).
//
// Both sides stay consistent as edits: LinkBothWays adds the back-link in the
// open undo step, and a link deleted as an edit (also with its whole record)
// deletes its reciprocal in the same step. Undo and redo replay both sides from
// the log, so the notification does nothing of its own while they run.
// A family link without reciprocal (a careless file) gets one after a load
// (RepairFamilyBackLinks), so that deleting either record cleans up both.
//
// CRecordUiSink is how the linking operations ask the user (choose-sex dialog,
// record pickers, the family choice dialog, message boxes): the UI library
// registers one at start-up; without one every question counts as cancelled
// and messages as answered OK.
//
// Threads: user-interface thread only.

#include "model/tree/datanode.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

class CFamRec;
class CIndRec;
struct GedcomLoadContext;

// A family holds at most two partners: the husband's place and the wife's
// (two HUSB or two WIFE links are the two places of a same-sex couple).
constexpr int kMaxFamilyPartners = 2;

class CAssocNode : public CDataNode
{
public:
    CAssocNode() = default;
    explicit CAssocNode(const CTypeNode *type) : CDataNode(type) {}
    ~CAssocNode() override;
    const char *GetClassName() const override { return "CAssocNode"; }
    bool IsAssocNode() const final { return true; }

    CRecordNode *GetLinkedRecord() const override { return m_target; }
    bool LinksToWrittenRecord() const override;
    bool IsLinkType() const override { return true; }
    bool IsEmpty() const override { return m_target == nullptr; }
    // The target record's display text; empty when unlinked.
    int GetDisplayText(QString &out, int mode = 0) const override;
    // Copies the target (undo snapshots); the link counts follow for a node in
    // the tree.
    bool CopyValueFrom(const CDataNode *other) override;
    bool ValueEquals(const CDataNode *other, const CMergeMaps *maps = nullptr) const override;
    // Unlinks as an edit, deleting the reciprocal link too.
    bool ClearValue() override;
    // "level TAG @I12@" with the target's cross-reference; an unlinked link
    // writes its line without value only when it has sub-fields.
    bool WriteGedcom(GedcomStream &stream, int level) const override;
    // Deleted as an edit: drops the reciprocal (outside undo and redo) and the
    // target's link count; restored: the link count back.
    void OnDeleteNotify(bool applies) override;

    // Points at the record without undo or change mark (reader, copies).
    void AssignTarget(CRecordNode *target);
    // Points at the record as an edit (automatic undo step, old value, change
    // mark); no back-link.
    void SetTarget(CRecordNode *target);
    // Points the link at the target as an edit and adds the reciprocal link to
    // the target (a FAMS link's back-link is HUSB for a male owner, WIFE for a
    // female). With setTargetSex / setOwnerSex the SEX of the target / owning
    // record is set to sex first (0 or 1). Throws the integer 0 when the owner
    // of a FAMS link has no known sex, the link would duplicate a membership
    // (WouldDuplicate) or give a family a third partner (WouldOverfillFamily),
    // both checked before any change, or the back-link cannot be added.
    void LinkBothWays(CRecordNode *target, bool setTargetSex, bool setOwnerSex, int sex);
    // LinkBothWays without sex changes; drops an old target's back-link first.
    // 1 when linked, 0 when refused with nothing changed (a record of the
    // wrong kind; the link would make the individual a member of the family
    // twice in the same role: a second FAMC, CHIL, FAMS or partner link
    // between the same two records; a family would get a third partner; the
    // owner of a FAMS link has no known sex).
    int LinkToRecord(CRecordNode *target, bool markChanged = true, bool ask = false);
    // Whether pointing this family link at target would give the two records a
    // second link of the same role (on either side).
    bool WouldDuplicate(const CRecordNode *target) const;
    // Whether pointing this family link at target would give a family a third
    // partner (a FAMS link into a family with two, an empty HUSB or WIFE link
    // filled in a family with two others).
    bool WouldOverfillFamily(const CRecordNode *target) const;
    // The counterpart field in the linked record (for family links), or null.
    CDataNode *GetReciprocalLink() const;
    // Type id of the back-link this link gets in its target (0 when none);
    // ownerSex chooses between HUSB and WIFE for FAMS links.
    int GetBackLinkTypeId(int ownerSex) const;

protected:
    // The link starts (live) or stops counting as a link of the tree to target:
    // pointed at it while in the tree, deleted, restored, or re-pointed by undo,
    // redo and loads. Links whose target keeps a list of the links that point at
    // it (witnesses, media frames) keep that list here.
    virtual void OnTargetLive(CRecordNode *target, bool live);

public:
    // True for a link whose OnTargetLive keeps it in a list of its target: the
    // order of that list is the order links are resolved in, so a load
    // resolves these in the file's order (others on several threads). A
    // class that overrides OnTargetLive overrides this too.
    virtual bool TargetListsLink() const { return false; }

private:
    void AdjustCount(CRecordNode *record, int delta);

    CRecordNode *m_target = nullptr;   // not owned
};

// The node as a record link, or null: a cheap dynamic_cast<CAssocNode *>.
inline CAssocNode *AsAssocNode(CDataNode *node)
{
    return node && node->IsAssocNode() ? static_cast<CAssocNode *>(node) : nullptr;
}
inline const CAssocNode *AsAssocNode(const CDataNode *node)
{
    return node && node->IsAssocNode() ? static_cast<const CAssocNode *>(node) : nullptr;
}

// FAMC link: carries up to two pedigree sub-fields (3094).
class CAssocFamcNode : public CAssocNode
{
public:
    CAssocFamcNode() = default;
    explicit CAssocFamcNode(const CTypeNode *type) : CAssocNode(type) {}
    const char *GetClassName() const override { return "CAssocFamcNode"; }
    // Whether the link is a birth link to the father and to the mother: both
    // true without pedigree; birth and illegitimate keep both; another common
    // value clears both; a
    // per-parent value clears the flag of the parent it names a non-birth
    // relation for.
    void GetBirthFlags(bool *fatherIsBirth, bool *motherIsBirth) const;
    // A parent-family link directly under its individual whose pedigree holds
    // only relationships writes them through the family's CHIL link
    // (ChildRelationshipFormOf) and keeps "PEDI" here only where both parents
    // agree on one of GEDCOM's four values; any other link as stored.
    bool WriteGedcom(GedcomStream &stream, int level) const override;
};

// The family an adoption fact (ADOP) names through its FAMC, and which of its
// parents adopted: "ADOP HUSB" makes the father no birth parent, "WIFE" the
// mother, "BOTH" or nothing both. *family null when the fact names none.
void AdoptionBirthFlags(const CDataNode *adoption, const CRecordNode **family, bool *fatherBirth,
                        bool *motherBirth);

// The relationship a child's parent-family link gives each parent, as the
// common pedigree value (kPediBirth, kPediAdopted, kPediStep ...), -1 where no
// value speaks of that parent (a value for one parent speaks for it before a
// value for both). How the link and the family's CHIL link write them, in the
// form the programs that write per-parent relationships read ("_FREL"/"_MREL"
// under CHIL): each parent's relationship goes under the CHIL link, as the
// "_FREL"/"_MREL" field it kept from a file or, without one, as the word of
// the pedigree's value (writeFather, writeMother); the FAMC link leaves out
// the pedigree fields said there (Said) and writes GEDCOM's "PEDI" only where
// both parents agree on one of its four values (standard). viaFamily false:
// the link is written as stored (no CHIL link to carry them, or nothing of
// the pedigree can be said there).
struct ChildRelationshipForm
{
    int father = -1;
    int mother = -1;
    bool viaFamily = false;
    bool writeFather = false;
    bool writeMother = false;
    const char *standard = nullptr;
    // A relationship word of the pedigree list outside the common values
    // ("Guardian", "Godchild"), said for both parents under CHIL when nothing
    // else speaks of them (writeFather and writeMother set, father and
    // mother -1): FAMC alone would be read as a birth link.
    QByteArray word;
    std::vector<const CDataNode *> said;
    bool Said(const CDataNode *pedigree) const
    {
        return std::find(said.begin(), said.end(), pedigree) != said.end();
    }
};
ChildRelationshipForm ChildRelationshipFormOf(const CDataNode *famc);
// Birth flags of a family's CHIL link's own "_FREL"/"_MREL" fields (kept from
// a file): a parent whose field holds any word but a birth one (Natural,
// Birth, Biological, Illegitimate) is no birth parent; the flags of the other
// parent stay as given.
void ChildLinkBirthFlags(const CDataNode *chil, bool *fatherIsBirth, bool *motherIsBirth);
// The common value of a pedigree value (adopted_father -> adopted), the value
// itself for a common one, -1 outside the relationship values 0-16.
int PedigreeCommonValue(int value);
// The word written under "_FREL"/"_MREL" for a common relationship value
// ("Natural" for birth, "Step" ...); null for none.
const char *RelationshipWordOf(int commonValue);

// CHIL link of a family.
class CAssocChilNode : public CAssocNode
{
public:
    CAssocChilNode() = default;
    explicit CAssocChilNode(const CTypeNode *type) : CAssocNode(type) {}
    const char *GetClassName() const override { return "CAssocChilNode"; }
};

// A family membership link: a FAMC or FAMS field of an individual or a HUSB,
// WIFE or CHIL field of a family, standing directly under its record (the
// FAMC inside an adoption fact only names a family and has no reciprocal).
bool IsFamilyLink(const CDataNode *node);
// Whether owner has a family link of typeId's role to target (HUSB and WIFE
// are one role), not counting `except` nor deleted fields.
bool HasFamilyLink(const CRecordNode *owner, int typeId, const CRecordNode *target,
                   const CDataNode *except = nullptr);
// Load pass: a second family link between the same two records in the same
// role (other programs write a child twice into a family) is merged into the
// first: its sub-fields move over, unless the first holds an equal one, and it
// goes. Without undo or change marks. Each merge is listed in the report when
// one is given. The number of links merged.
// With a load context the walk stops when the load is cancelled.
int MergeDuplicateFamilyLinks(CDataNode *individualsRoot, CDataNode *familiesRoot,
                              class CLoadReport *report, GedcomLoadContext *context = nullptr);

// The cross-reference of a record ("@I12@"); empty without an id.
QString RecordXref(const CRecordNode *record);
// Writes a record of the record classes: the head line "0 @I12@ INDI" without
// value, the fields, then the change-stamp block.
bool WriteRecordGedcom(const CRecordNode *record, GedcomStream &stream, int level);
// The record's first line ("0 @X1@ TAG"); *typed false (and nothing written)
// for a record without a field type. False when the stream failed.
bool WriteRecordHead(const CRecordNode *record, GedcomStream &stream, int level, bool *typed);

// Adds the missing reciprocal of every family link between the records under
// the two list roots, without undo or change marks (after a load). A family
// never gets a third partner: a FAMS link into a family that holds two
// already becomes uncategorised data (SetFamilyLinkAside, "_FAMS"), listed in
// the context's report. With a load context the walk stops when the load is
// cancelled. The number of links added.
int RepairFamilyBackLinks(CDataNode *individualsRoot, CDataNode *familiesRoot,
                          GedcomLoadContext *context = nullptr);

// The two above over records listed by the caller (the individuals, then the
// families, in the order of their lists), for a load that merges and repairs
// over one list of its records. The merge can leave, per record, what its walk
// saw of the record's family links (the FamilyLinkShape bits, as before the
// merge, which keeps the first link of each role and target) for the repair,
// which then walks no record without family links and counts no record's links
// again.
enum FamilyLinkShape : uint8_t {
    kHasFamilyLinks = 1,       // a FAMC, FAMS, HUSB, WIFE or CHIL field
    kManyFamilyLinks = 2,      // more than 16 of them
    kRepeatedFamilyLink = 4,   // one listed twice
};
int MergeDuplicateFamilyLinksOf(CDataNode *const *records, size_t count, class CLoadReport *report,
                                GedcomLoadContext *context, std::vector<uint8_t> *shapes = nullptr);
int RepairFamilyBackLinksOf(CDataNode *const *records, size_t count, GedcomLoadContext *context,
                            const std::vector<uint8_t> *shapes = nullptr);

// Deletes, as edits in the open undo step, every link field elsewhere in the
// tree that points at the record (link classes and the reader's stand-in
// links), so that none is left pointing at it once the commit frees it. Run by
// the record's delete notification; nothing while undo or redo replay the log
// (they replay the links' own items). The number of links deleted.
int DeleteLinksTo(CRecordNode *record);

// How the linking operations ask the user.
class CRecordUiSink
{
public:
    virtual ~CRecordUiSink() = default;
    // The choose-sex dialog: 0 male, 1 female, -1 cancelled.
    virtual int AskSex(const QString &caption) = 0;
    // The single-record picker over individuals (this one excluded). roleTypeId
    // restricts it to individuals that may fill that link (3029 CHIL, 3066 HUSB,
    // 3130 WIFE, 0 any); context is the family the link goes into, if any.
    // Null when cancelled.
    virtual CIndRec *PickIndividual(const QString &title, int roleTypeId, const CIndRec *exclude,
                                    const CFamRec *context) = 0;
    // The family choice dialog (modes 1, 3, 4). Returns the chosen family, or
    // null with *cancelled false for "Create a new family"; *role receives the
    // partner role picked (3066 or 3130) where the mode asks for one.
    virtual CFamRec *ChooseFamily(int mode, const QList<CFamRec *> &families, CIndRec *subject,
                                  CIndRec *other, int *role, bool *cancelled) = 0;
    // The extended picker listing families; null when cancelled.
    virtual CFamRec *PickFamily(const QString &prompt, const QList<CFamRec *> &families) = 0;
    // A message box; with okCancel, true for OK.
    virtual bool ShowMessage(const QString &text, bool okCancel) = 0;
};

void SetRecordUiSink(CRecordUiSink *sink);   // not owned; null resets to the default
// Never null: without a registered sink the default asks nobody - every choice
// is cancelled and a message counts as confirmed (nothing is shown).
CRecordUiSink &GetRecordUiSink();

// Registers CIndRec, CFamRec, the family, witness and media link classes with the node
// factory (the data-model set-up calls it next to the other registrations).
void RegisterRecordNodeClasses();
