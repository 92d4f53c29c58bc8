#pragma once

// CRelGraph: a compact, read-only picture of the family network that the
// relationship search, the pools and the relatives' walks run on.
//
// Individuals and families are numbered 0..n-1 in record-list order; links are
// integer indexes into flat arrays, so a walk over 100,000 individuals touches
// a few megabytes of arrays instead of the record tree's fields. A graph is
// made from the record tree (FromRecordTree) or built in code (Builder, used by
// tests and benchmarks); it never changes afterwards and is shared by the
// caches computed on it (std::shared_ptr), so a reader on another thread keeps
// its graph alive while a newer one replaces it. The arrays are kept in
// pages shared between a graph and the graphs patched from it
// (CSharedPages): a patch after a commit copies the pages it changes, not the
// arrays.
//
// Threads: immutable once built; any thread may read it.

#include <QHash>
#include <QSet>
#include <QtGlobal>

#include "core/sharedpages.h"

#include <memory>
#include <mutex>
#include <vector>

class CRecordNode;

class CRelGraph
{
public:
    enum Sex : quint8 { kMale = 0, kFemale = 1, kUnknown = 2 };

    CRelGraph() = default;
    // A copy (Patched starts from one): the arrays' pages, shared until
    // written, the shared id index and the added records; the copy makes its
    // own pointer index when it needs one.
    CRelGraph(const CRelGraph &other) = default;
    CRelGraph &operator=(const CRelGraph &) = delete;

    // A parent-family link (FAMC) of an individual.
    struct ParentLink
    {
        qint32 family;
        bool fatherBirth;   // the link is a birth link for the husband-slot partner
        bool motherBirth;   // ... for the wife-slot partner
    };
    // A child of a family, with its birth flags in that family.
    struct ChildLink
    {
        qint32 child;
        bool fatherBirth;
        bool motherBirth;
    };
    struct Person
    {
        const CRecordNode *record = nullptr;   // not owned; null for graphs built in code
        quint8 sex = kUnknown;
        qint32 famcBegin = 0, famcEnd = 0;     // into parentLinks
        qint32 famsBegin = 0, famsEnd = 0;     // into spouseFamilies
    };
    struct Family
    {
        const CRecordNode *record = nullptr;   // not owned
        qint32 husband = -1;                   // husband-slot partner
        qint32 wife = -1;                      // wife-slot partner
        qint8 status = -1;                     // family status -1..4
        qint32 partnerBegin = 0, partnerEnd = 0; // every linked partner in link order, into partners
        qint32 childBegin = 0, childEnd = 0;   // into children
    };

    int PersonCount() const { return int(persons.size()); }
    int FamilyCount() const { return int(families.size()); }
    // The place of an individual (family) record in the graph; -1 when it is
    // not there.
    int IndexOf(const CRecordNode *individual) const { return Find(m_personIds.get(), false, individual); }
    int FamilyIndexOf(const CRecordNode *family) const { return Find(m_familyIds.get(), true, family); }
    const CRecordNode *Record(int person) const
    {
        return person >= 0 && person < PersonCount() ? persons[std::size_t(person)].record : nullptr;
    }
    int SexOf(int person) const { return persons[std::size_t(person)].sex; }

    // The first partner of the family that is not the individual; -1 when none.
    int SpouseInFamily(int person, int family) const;
    // Marriage kind of a family link: status 0 gives 2 (former), 2 or 3 gives 3
    // (partner), anything else 1 (married).
    int MarriageKind(int family) const;
    // The birth flags of the individual's link to the family (both true when
    // the individual has no link to it).
    void BirthFlags(int person, int family, bool *fatherBirth, bool *motherBirth) const;

    // Birth flags read from up to two pedigree values (-1 for none): a parent's
    // link is a birth link unless a value gives that parent another kind than
    // birth or illegitimate.
    static void PedigreeBirthFlags(int value1, int value2, bool *fatherBirth, bool *motherBirth);


    // The record tree as it is now (individuals and families in list order).
    static std::shared_ptr<CRelGraph> FromRecordTree();
    // The old graph with the changed records read again and new records added
    // at the end; null when records were removed or reordered (read the whole
    // tree then). Cheap for the few records of a simple commit.
    static std::shared_ptr<CRelGraph> Patched(const CRelGraph &old, const QSet<const CRecordNode *> &changed);

    // Builds a graph in code. Individual link order is the order of the calls.
    class Builder
    {
    public:
        int AddPerson(int sex, const CRecordNode *record = nullptr);
        int AddFamily(int status = -1, const CRecordNode *record = nullptr);
        // A partner link of the family (HUSB when asHusband) and the partner's
        // spouse-family link.
        void AddPartner(int family, int person, bool asHusband);
        // As AddPartner with the role taken from the sex (women as WIFE).
        void AddPartner(int family, int person);
        // A CHIL link of the family and the child's FAMC link with its flags.
        void AddChild(int family, int person, bool fatherBirth = true, bool motherBirth = true);
        // The two halves separately, for links whose orders differ.
        void AddChildLinkOnly(int family, int person);
        void AddParentLinkOnly(int person, int family, bool fatherBirth, bool motherBirth);
        void AddSpouseLinkOnly(int person, int family);
        void AddPartnerLinkOnly(int family, int person, bool asHusband);
        std::shared_ptr<CRelGraph> Finish();

    private:
        struct P { quint8 sex; const CRecordNode *rec; std::vector<ParentLink> famc; std::vector<qint32> fams; };
        struct F { qint8 status; const CRecordNode *rec; std::vector<std::pair<qint32, bool>> partners; std::vector<qint32> children; };
        std::vector<P> m_p;
        std::vector<F> m_f;
    };

private:
    // Reads the individual's (family's) links from the tree, appending them to
    // the arrays given (a run's part of the graph's, or one record's) and
    // setting its ranges into them; a family's child flags need its children
    // read first, and it writes the flags of their links to it.
    void ReadPerson(int person, std::vector<ParentLink> &parentLinks, std::vector<qint32> &spouseFamilies);
    void ReadFamily(int family, std::vector<qint32> &partners, std::vector<ChildLink> &children);

    // Records found by their ids: byId[id] is the place of the record that had
    // that id when the graph was read, checked against the record itself, so
    // the look-up of a link touches two small arrays in the order of the file
    // rather than a hash of every record. Records without an id that fits (none,
    // far above the count, taken twice) are in others. Shared by the graphs
    // patched from this one.
    struct RecordIds
    {
        std::vector<qint32> byId;
        QHash<const CRecordNode *, qint32> others;
    };
    // Reads the ids of the graph's records into m_personIds and m_familyIds.
    // personIds, familyIds: the records' ids when read already (else read here).
    void IndexAll(const std::vector<int> *personIds = nullptr, const std::vector<int> *familyIds = nullptr);
    static std::shared_ptr<const RecordIds> IndexRecords(const std::vector<const CRecordNode *> &records,
                                                         const std::vector<int> &recordIds);
    int Find(const RecordIds *ids, bool family, const CRecordNode *record) const;
    // Every record by its pointer, made on the first look-up that the ids
    // cannot answer because ids changed since they were read (records
    // renumbered while the relationships were not brought up to date).
    struct ByPointer
    {
        ByPointer() = default;
        ByPointer(const ByPointer &) {}   // a copy makes its own
        ByPointer &operator=(const ByPointer &) { return *this; }
        std::once_flag made;
        QHash<const CRecordNode *, qint32> persons, families;
    };
    const QHash<const CRecordNode *, qint32> &AllByPointer(bool family) const;

public:
    CSharedPages<Person> persons;
    CSharedPages<Family> families;
    CSharedPages<ParentLink> parentLinks;
    CSharedPages<qint32> spouseFamilies;
    CSharedPages<qint32> partners;
    CSharedPages<ChildLink> children;

private:
    std::shared_ptr<const RecordIds> m_personIds, m_familyIds;
    quint64 m_idChangeCount = 0;   // CRecordNode::IdChangeCount() when the ids were read
    // Records added by Patched (individuals and families).
    QHash<const CRecordNode *, qint32> m_added;
    mutable ByPointer m_byPointer;
};
