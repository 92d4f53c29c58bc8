#pragma once

// The FamilySearch tree import walk: starting from one person of the Family
// Tree it reads each person with its relatives (PersonRead), creates an
// Individual record (with its FamilySearch Id, field 3185) for every person
// the project does not hold yet, links parents, partners and children through
// Family records, copies person and couple facts, and repeats this for the
// chosen kind of relatives until the generations are used up.
//
// Run wraps one import: scratch marks on the Individual records, one undo
// step ("Import from FamilySearch"), the walk and the commit. Cancel (read from
// the progress interface between steps) keeps what was imported so far; an
// exception thrown by a record operation rolls the whole import back.
//
// Every FamilySearch Id comparison ignores case. UI thread only.

#include <QHash>
#include <QString>
#include <QStringList>

class CDataNode;
class CFamRec;
class CFsRequest;
class CIndRec;
class CJsonObject;

// The progress window of an import as the walk sees it.
class CFsImportProgress
{
public:
    virtual ~CFsImportProgress() = default;
    virtual bool IsCancelled() const = 0;
    // Serves the window's pending events (repaint, Cancel).
    virtual void Pump() = 0;
    virtual void SetCountText(const QString &text) = 0;
    // One second of a server-requested wait, serving events meanwhile.
    virtual void WaitOneSecond() = 0;
};

// Relative types of an import (the dialog's list index).
enum FsRelativeType : int { kFsAncestors = 0, kFsDescendants = 1, kFsAncestorsAndDescendants = 2, kFsAllRelatives = 3 };

// The scratch marks of the walk on Individual records.
constexpr quint32 kFsExistedBefore = 0x20;
constexpr quint32 kFsVisited = 0x80;

class CFsImportWalk
{
public:
    CFsImportWalk() = default;

    // Not owned; null while no progress window is open.
    void SetProgress(CFsImportProgress *progress) { m_progress = progress; }

    // One import: marks, undo step, walk from the starting person (existing:
    // the Individual already matched to it, or null), commit. The starting
    // person's record, or null. *failed (when given) is set when a record
    // operation threw; then everything the import did is undone.
    CIndRec *Run(CIndRec *existing, const QString &startId, int relativeType, int generations,
                 bool *failed = nullptr);

    // ---- the steps (public for the dialog and for tests) ----
    CFsRequest *ReadPerson(const QString &id);
    bool RunWithRetryWait(CFsRequest *request);
    CIndRec *ImportPerson(CIndRec *record, const QString &id, int relativeType, int generations);
    CIndRec *ImportPersonRecord(const CJsonObject *person);
    void ImportSpouses(CIndRec *record, const CJsonObject &reply);
    void ImportSpouse(CIndRec *record, const QString &ownId, const QString &partnerId);
    void ImportParentsAndChildren(CIndRec *record, const CJsonObject &reply, int relativeType);
    void ImportParents(CIndRec *record, const QString &fatherId, const QString &motherId, const CJsonObject &reply);
    void AddChildWithPartner(CIndRec *record, const QString &partnerId, const QString &childId,
                             const CJsonObject &reply);
    void AddCoupleFacts(CFamRec *family, const CJsonObject &relationship);
    // Both partners of the family that have a FamilySearch Id (stops on cancel).
    void ImportPartners(CFamRec *family, int relativeType, int generations);
    void ImportParentFamilies(CIndRec *record, int relativeType, int generations);
    void ImportSpouseFamilies(CIndRec *record, int relativeType, int generations);
    void ImportChildren(CIndRec *record, int relativeType, int generations);

    // ---- look-ups ----
    static const CJsonObject *FindPersonInReply(const CJsonObject &reply, const QString &id);
    static const CJsonObject *FindCoupleRelationship(const CJsonObject &reply, const QString &id1, const QString &id2);
    static bool IsChildOfCouple(const QString &childId, const QString &id1, const QString &id2, const CJsonObject &reply);
    static bool AreChildrenOfCouple(const CFamRec *family, const QString &id1, const QString &id2,
                                    const CJsonObject &reply);
    static CIndRec *FindChildInFamily(const CFamRec *family, const QString &id);
    static CFamRec *FindParentFamily(const CIndRec *record, const QString &fatherId, const QString &motherId);
    // holdsFather tells which of the two the found family holds.
    static CFamRec *FindSingleParentFamily(const CIndRec *record, const QString &fatherId, const QString &motherId,
                                           const CJsonObject &reply, bool *holdsFather);
    static CFamRec *FindSpouseFamily(const CIndRec *record, const QString &partnerId, CIndRec **partner = nullptr);
    static CFamRec *FindPartnerlessFamily(const CIndRec *record, const QString &partnerId, const CJsonObject &reply);
    // Among the Individuals holding the id, the first that existed before the
    // import (*existed set), else the first one; null when none.
    static CIndRec *FindIndividualByFsId(const QString &id, bool *existed);
    // The same answer from an index of the ids kept for one run (built at the
    // first look-up, grown as the walk adds Individuals): a walk looks up
    // every person it meets, and a scan of the whole file each time made an
    // import into a large file quadratic.
    CIndRec *FindIndexedIndividual(const QString &id, bool *existed);

    // ---- what the walk counted ----
    int ImportedCount() const { return m_importedCount; }
    int FirstImportedId() const { return m_firstId; }
    int LastImportedId() const { return m_lastId; }
    int ServerErrorCount() const { return m_serverErrors; }
    const QStringList &NotImportedIds() const { return m_notImported; }
    // "%d Individual record%s imported" with " (%d server error%s)".
    QString ProgressCountText() const;
    void ShowProgressCount();

private:
    bool Cancelled() const { return m_progress && m_progress->IsCancelled(); }
    void Pump()
    {
        if (m_progress)
            m_progress->Pump();
    }
    // Adds the fact objects of the array to the record or family.
    void AddFacts(CDataNode *owner, const CJsonObject &holder, bool couple);

    CFsImportProgress *m_progress = nullptr;   // not owned
    int m_serverErrors = 0;
    int m_importedCount = 0;
    int m_firstId = 0;
    int m_lastId = 0;
    QStringList m_notImported;
    struct IdEntry
    {
        CIndRec *existed = nullptr;   // the first that existed before the run
        CIndRec *any = nullptr;       // the first of all
    };
    QHash<QString, IdEntry> m_byId;   // case-folded FamilySearch Id -> records
    bool m_indexBuilt = false;
};
