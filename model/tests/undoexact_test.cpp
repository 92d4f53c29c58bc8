// Undo gives back exactly the tree before: family links stay two-sided through
// every edit (duplicates refused, files with duplicates merged on load),
// chained deletions come back at their places, change stamps are part of the
// undo step, pasted records bring no one-sided links, note links and citations
// are undoable edits; and a seeded random run of edits over a fixture tree,
// undone and redone, writes the same files byte for byte.
//
// The long run: LINDOREL_UNDO_SEEDS=200 ./lindorel_model_tests
//   --gtest_also_run_disabled_tests --gtest_filter='UndoExact*DISABLED_*'

#include "gedcomio_fixture.h"
#include "model/schema/schematypeids.h"
#include "mediamixin_fixture.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/citationnode.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/witnesslinknode.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/schema/typenode.h"
#include "testing/testenv.h"

#include <QFile>
#include <QSet>

#include <functional>
#include <random>

using namespace MediaTest;

namespace {

enum : int {
    kFamKind = 1,
    kTypeNoteLink = RecTypeId::Note,   // 3084
    kTypeCitation = RecTypeId::Sour,   // 3115
    kTypeOccu = 3090,
};

// Answers nothing: every question counts as cancelled, every message as OK.
class SilentUi : public CRecordUiSink
{
public:
    int AskSex(const QString &) override { return -1; }
    CIndRec *PickIndividual(const QString &, int, const CIndRec *, const CFamRec *) override { return pick; }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        *cancelled = true;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &families) override
    {
        return families.value(0);
    }
    bool ShowMessage(const QString &, bool) override { return true; }
    CIndRec *pick = nullptr;
};

class UndoExactTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        UseRecordClasses();
        CUndoLog::SetMaxLevels(100000);
        SetRecordUiSink(&m_ui);
    }
    void TearDown() override
    {
        SetRecordUiSink(nullptr);
        ClearNodeClipboard();
        MediaSourceTest::TearDown();
        CUndoLog::SetMaxLevels(50);
    }

    // Reads the text, commits and starts a clean history.
    GedcomReadResult Load(const QString &text)
    {
        const GedcomReadResult r = Read(text);
        EXPECT_EQ(r.status, 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        return r;
    }
    static QString Household()
    {
        QFile file(LindorelTest::dataDir() + QStringLiteral("/undo/household.ged"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    static QByteArray WriteAll() { return GedioTest::WriteTreeToBytes(); }

    static CIndRec *Ind(int id) { return AsIndRec(CDataTree::LookupRecord(kIndiKind, id)); }
    static CFamRec *Fam(int id) { return AsFamRec(CDataTree::LookupRecord(kFamKind, id)); }
    static int Count(const CDataNode *record, int typeId, const CRecordNode *target)
    {
        int n = 0;
        for (const CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() == typeId && c->GetLinkedRecord() == target)
                ++n;
        }
        return n;
    }
    static void UndoAll()
    {
        while (CUndoLog::Undo()) {
        }
    }
    static void RedoAll()
    {
        while (CUndoLog::Redo()) {
        }
    }

    SilentUi m_ui;
};

// What is wrong with the tree, one text per fault; empty when sound. Every
// family link has exactly one reciprocal (as many links each way between two
// records in each role), points at a record of the tree, every sibling chain
// ends and names its parent, and every record's link count is the number of
// pointer links that point at it.
QStringList TreeFaults()
{
    QStringList faults;
    QHash<const CRecordNode *, int> pointing;
    QSet<const CDataNode *> records;
    for (int k = 0; k < kRecordKindCount; ++k) {
        const CDataNode *root = CDataNode::GetRecordRoot(k);
        int guard = 0;
        for (const CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            if (++guard > 100000) {
                faults << QStringLiteral("record list %1 does not end").arg(k);
                break;
            }
            records.insert(r);
        }
    }
    std::function<void(const CDataNode *, int)> walk = [&](const CDataNode *node, int depth) {
        int guard = 0;
        for (const CDataNode *c = node->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (++guard > 10000) {
                faults << QStringLiteral("sibling chain under %1 does not end").arg(node->GetTypeId());
                return;
            }
            if (c->GetParent() != node)
                faults << QStringLiteral("field %1 names another parent").arg(c->GetTypeId());
            if (c->IsDeleted())
                faults << QStringLiteral("deleted field %1 still in the tree").arg(c->GetTypeId());
            if (auto *link = dynamic_cast<const CAssocNode *>(c); link && link->GetLinkedRecord()) {
                const CRecordNode *target = link->GetLinkedRecord();
                if (!records.contains(target))
                    faults << QStringLiteral("link %1 points at a record outside the tree").arg(c->GetTypeId());
                else
                    ++pointing[target];
            }
            walk(c, depth + 1);
        }
    };
    for (const CDataNode *r : std::as_const(records))
        walk(r, 1);
    for (const CDataNode *r : std::as_const(records)) {
        auto *rec = static_cast<const CRecordNode *>(r);
        if (rec->GetLinkCount() != pointing.value(rec))
            faults << QStringLiteral("record %1/%2 counts %3 links, %4 point at it")
                          .arg(rec->GetRecordKind())
                          .arg(rec->GetRecordId())
                          .arg(rec->GetLinkCount())
                          .arg(pointing.value(rec));
        for (const CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (!IsFamilyLink(c) || !c->GetLinkedRecord() || !records.contains(c->GetLinkedRecord()))
                continue;
            const CRecordNode *target = c->GetLinkedRecord();
            const int id = c->GetTypeId();
            const bool partner = id == RecTypeId::Husb || id == RecTypeId::Wife;
            int here = 0;
            for (const CDataNode *d = r->GetFirstChild(); d; d = d->GetNextSibling()) {
                const int did = d->GetTypeId();
                if (IsFamilyLink(d) && d->GetLinkedRecord() == target
                    && (partner ? did == RecTypeId::Husb || did == RecTypeId::Wife : did == id))
                    ++here;
            }
            int there = 0;
            for (const CDataNode *d = target->GetFirstChild(); d; d = d->GetNextSibling()) {
                const int did = d->GetTypeId();
                const bool back = id == RecTypeId::Famc ? did == RecTypeId::Chil
                    : id == RecTypeId::Chil             ? did == RecTypeId::Famc
                    : id == RecTypeId::Fams             ? did == RecTypeId::Husb || did == RecTypeId::Wife
                                                        : did == RecTypeId::Fams;
                if (back && IsFamilyLink(d) && d->GetLinkedRecord() == rec)
                    ++there;
            }
            if (here != 1 || there != 1)
                faults << QStringLiteral("@%1@ %2 -> @%3@: %4 link(s) here, %5 back")
                              .arg(rec->GetRecordId())
                              .arg(id)
                              .arg(target->GetRecordId())
                              .arg(here)
                              .arg(there);
        }
    }
    return faults;
}

#define EXPECT_SOUND_TREE()                                                                  \
    do {                                                                                     \
        const QStringList faults_ = TreeFaults();                                            \
        EXPECT_TRUE(faults_.isEmpty()) << faults_.join(u'\n').toStdString();                 \
    } while (0)

// ---------------------------------------------------------------------------
// Duplicate family links

// Catches linking a child into a family it is already in (by the family's
// child linking or by re-pointing a parent-family link): the duplicate used to
// make a later delete take the wrong partners and undo loop for ever.
TEST_F(UndoExactTest, DuplicateChildLink_Refused_DeleteAndUndoStaySound)
{
    Load(Household());
    const QByteArray before = WriteAll();
    CIndRec *pell = Ind(3);
    {
        CUndoStep step(503, 5);
        EXPECT_FALSE(Fam(1)->AddChildLink(pell, nullptr, true));
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Count(Fam(1), RecTypeId::Chil, pell), 1);
    EXPECT_EQ(Count(pell, RecTypeId::Famc, Fam(1)), 1);
    EXPECT_EQ(WriteAll(), before);
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);

    // A new parent-family link of Ysolde pointed at the family she is in.
    CIndRec *ysolde = Ind(4);
    CFamRec *second = ysolde->CreateParentFamily(nullptr, true, true);
    ASSERT_NE(second, nullptr);
    auto *newLink = dynamic_cast<CAssocNode *>(ysolde->FindChildLinkTo(second, RecTypeId::Famc));
    ASSERT_NE(newLink, nullptr);
    EXPECT_EQ(newLink->LinkToRecord(Fam(1)), 0);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Count(ysolde, RecTypeId::Famc, Fam(1)), 1);
    EXPECT_EQ(newLink->GetLinkedRecord(), second);
    EXPECT_SOUND_TREE();

    // Deleting her remaining link to the first family takes its one partner.
    {
        CUndoStep step(523);
        ysolde->DeleteChild(ysolde->FindChildLinkTo(Fam(1), RecTypeId::Famc));
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Count(Fam(1), RecTypeId::Chil, ysolde), 0);
    EXPECT_SOUND_TREE();
    UndoAll();
    EXPECT_SOUND_TREE();
    EXPECT_EQ(WriteAll(), before);
}

// Catches a partner linked twice into the same family (as HUSB and as WIFE, or
// twice in one role).
TEST_F(UndoExactTest, DuplicatePartnerLink_Refused)
{
    Load(Household());
    const QByteArray before = WriteAll();
    CFamRec *family = Fam(2);
    ASSERT_TRUE(family->RemoveMember(Ind(5), true));   // one slot free again
    const QByteArray oneLeft = WriteAll();
    EXPECT_FALSE(family->AddSpouseLink(Ind(1), kSexMale));
    EXPECT_EQ(Count(family, RecTypeId::Husb, Ind(1)), 1);
    EXPECT_EQ(WriteAll(), oneLeft);
    EXPECT_SOUND_TREE();
    UndoAll();
    EXPECT_EQ(WriteAll(), before);
}

// Catches a file that lists a child twice in one family (and the family twice
// among the child's parent families) being kept as it is: one delete then
// broke the tree. The load merges them, says so in its report, and deleting or
// unlinking afterwards removes exactly one pair.
TEST_F(UndoExactTest, FileWithDuplicateLinks_MergedOnLoadAndReported)
{
    const QString text = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n"
                                        "0 @I1@ INDI\n1 NAME Tamsin /Rook/\n1 SEX F\n1 FAMS @F5@\n"
                                        "0 @I2@ INDI\n1 NAME Emrys /Rook/\n1 SEX M\n"
                                        "1 FAMC @F5@\n2 PEDI birth\n1 FAMC @F5@\n2 PEDI adopted\n"
                                        "0 @F5@ FAM\n1 WIFE @I1@\n1 CHIL @I2@\n1 CHIL @I2@\n1 WIFE @I1@\n"
                                        "0 TRLR\n");
    const GedcomReadResult r = Load(text);
    EXPECT_GE(r.problemCount, 3);
    ASSERT_FALSE(r.reportPath.isEmpty());
    QFile report(r.reportPath);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString reportText = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(reportText.contains(QLatin1String("@F5@ CHIL @I2@ was listed twice"))) << reportText.toStdString();
    EXPECT_TRUE(reportText.contains(QLatin1String("@I2@ FAMC @F5@ was listed twice"))) << reportText.toStdString();
    EXPECT_TRUE(reportText.contains(QLatin1String("@F5@ WIFE @I1@ was listed twice"))) << reportText.toStdString();

    CIndRec *emrys = Ind(2);
    EXPECT_EQ(Count(emrys, RecTypeId::Famc, Fam(5)), 1);
    EXPECT_EQ(Count(Fam(5), RecTypeId::Chil, emrys), 1);
    // The second link's different pedigree is kept on the merged link.
    CDataNode *famc = emrys->FindChildLinkTo(Fam(5), RecTypeId::Famc);
    ASSERT_NE(famc, nullptr);
    EXPECT_EQ(famc->CountChildren(RecTypeId::Pedi), 2);
    EXPECT_SOUND_TREE();

    const QByteArray before = WriteAll();
    CFamRec *family = Fam(5);
    ASSERT_TRUE(emrys->UnlinkFromFamily(family, false, true));
    EXPECT_EQ(Count(family, RecTypeId::Chil, emrys), 0);
    // Left with one partner and nothing else, the family goes with the
    // unlink, and the partner's one link to it with the family.
    EXPECT_TRUE(family->IsDeleted());
    EXPECT_EQ(Ind(1)->CountChildren(RecTypeId::Fams), 0);
    EXPECT_SOUND_TREE();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_SOUND_TREE();
    EXPECT_EQ(WriteAll(), before);
}

// ---------------------------------------------------------------------------
// Chained deletions and their places

// Catches deletions undone at the wrong place, for fields whose deletion takes
// other fields with it (reciprocals, links to a deleted record) and for the
// adoption fact whose family link is no membership: deleting it must take
// nothing else. Each deletion is undone (the file comes back byte for byte)
// and redone (the file after the deletion comes back).
TEST_F(UndoExactTest, Deletions_UndoneAtTheirPlaces_RedoneAlike)
{
    struct DeleteCase
    {
        const char *name;
        int kind, id;        // record
        int typeId;          // its field to delete (0: the record)
        int nth;             // which one of that type
        int linksLeft;       // the other family links of the record afterwards (-1: not checked)
    };
    const DeleteCase cases[] = {
        {"adoption fact", kIndiKind, 6, RecTypeId::Adop, 0, 1},
        {"parent-family link after the adoption", kIndiKind, 6, RecTypeId::Famc, 0, 0},
        {"first spouse-family link", kIndiKind, 1, RecTypeId::Fams, 0, 1},
        {"child link", kFamKind, 1, RecTypeId::Chil, 1, -1},
        {"husband link", kFamKind, 3, RecTypeId::Husb, 0, -1},
        {"family with children", kFamKind, 3, 0, 0, -1},
        {"individual in two families", kIndiKind, 1, 0, 0, -1},
        {"witnessed individual", kIndiKind, 4, 0, 0, -1},
        {"note record", 2, 1, 0, 0, -1},
        {"source record", 3, 1, 0, 0, -1},
    };
    for (const DeleteCase &c : cases) {
        SCOPED_TRACE(c.name);
        Load(Household());
        const QByteArray before = WriteAll();
        CRecordNode *record = CDataTree::LookupRecord(c.kind, c.id);
        ASSERT_NE(record, nullptr);
        {
            CUndoStep step(489);
            if (c.typeId == 0) {
                record->GetParent()->DeleteChild(record);
            } else {
                CDataNode *field = record->FindChild(c.typeId);
                for (int i = 0; i < c.nth && field; ++i)
                    field = record->FindChild(c.typeId, field);
                ASSERT_NE(field, nullptr);
                record->DeleteChild(field);
            }
        }
        CDataNode::BroadcastAndCommit();
        EXPECT_SOUND_TREE();
        if (c.linksLeft >= 0) {
            int links = 0;
            for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
                links += IsFamilyLink(n) ? 1 : 0;
            EXPECT_EQ(links, c.linksLeft);
        }
        const QByteArray after = WriteAll();
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_SOUND_TREE();
        EXPECT_EQ(WriteAll(), before);
        ASSERT_TRUE(CUndoLog::Redo());
        EXPECT_SOUND_TREE();
        EXPECT_EQ(WriteAll(), after);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(WriteAll(), before);
    }
}

// Catches undo and redo that give the records new change times: an undone
// rename leaves the record's original change time (and no change time where
// there was none), a redone one the time the edit gave it.
TEST_F(UndoExactTest, ChangeStamps_RestoredByUndoAndRedo)
{
    Load(Household());
    const QByteArray before = WriteAll();
    ASSERT_TRUE(before.contains("2 DATE 2 FEB 2003\r\n3 TIME 10:11:12"));
    CIndRec *orvid = Ind(1);
    CIndRec *wenna = Ind(2);   // no change time in the file
    EXPECT_FALSE(wenna->HasChangeTime());
    orvid->FindChild(RecTypeId::Name)->SetTextValue(QStringLiteral("Orvid /Talman/"));
    wenna->FindChild(RecTypeId::Name)->SetTextValue(QStringLiteral("Wenna /Strode/"));
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(wenna->HasChangeTime());
    // Times the edit gave them, distinct from anything a later commit gives.
    const QDateTime edited(QDate(2019, 7, 8), QTime(9, 10, 11));
    orvid->SetChangeTime(edited);
    wenna->SetChangeTime(edited.addSecs(1));
    const QByteArray after = WriteAll();

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(wenna->HasChangeTime());
    EXPECT_EQ(WriteAll(), before);
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(orvid->GetChangeTime(), edited);
    EXPECT_EQ(WriteAll(), after);
}

// ---------------------------------------------------------------------------
// Clipboard

// Catches a pasted individual that points at families which do not list it,
// and a pasted link to a record that has been freed since the copy.
TEST_F(UndoExactTest, Paste_DropsMembershipLinksAndLinksToFreedRecords)
{
    Load(Household());
    const QByteArray before = WriteAll();
    ASSERT_TRUE(CDataNode::BeginClipboardCopy());
    CDataNode::AddToClipboard(Ind(3));   // Pell: FAMC, FAMS, a witness in his birth
    CDataNode::EndClipboardCopy();
    QString message;
    ASSERT_TRUE(CDataNode::CheckPasteTarget(CDataNode::GetRecordRoot(kIndiKind), &message, 0))
        << message.toStdString();
    QList<CDataNode *> added;
    ASSERT_TRUE(CDataNode::PasteFromClipboard(CDataNode::GetRecordRoot(kIndiKind), &added, true));
    ASSERT_EQ(added.size(), 1);
    CDataNode *copy = added.first();
    EXPECT_EQ(copy->FindChild(RecTypeId::Famc), nullptr);
    EXPECT_EQ(copy->FindChild(RecTypeId::Fams), nullptr);
    EXPECT_EQ(Text(copy->FindChild(RecTypeId::Name)), QStringLiteral("Pell /Talmane/"));
    EXPECT_SOUND_TREE();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(WriteAll(), before);

    // The witness (Ysolde) is deleted and freed before the next paste.
    {
        CUndoStep step(489);
        Ind(4)->GetParent()->DeleteChild(Ind(4));
    }
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    added.clear();
    ASSERT_TRUE(CDataNode::PasteFromClipboard(CDataNode::GetRecordRoot(kIndiKind), &added, true));
    ASSERT_EQ(added.size(), 1);
    CDataNode *birth = added.first()->FindChild(RecTypeId::Birt);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->FindChild(TypeId::Witness), nullptr);
    EXPECT_SOUND_TREE();
}

// ---------------------------------------------------------------------------
// Note links and citations through the model

// Catches note links and citations that the model can only add as plain text
// fields, or whose target is set without an undo step.
TEST_F(UndoExactTest, NoteLinkAndCitation_AddedAndPointedAsUndoableEdits)
{
    Load(Household());
    const QByteArray before = WriteAll();
    CIndRec *wenna = Ind(2);
    CDataNode *birth = wenna->FindChild(RecTypeId::Birt);
    ASSERT_NE(birth, nullptr);
    struct LinkCase
    {
        CDataNode *owner;
        int typeId;
        CRecordNode *target;
        const char *line;
    };
    const LinkCase cases[] = {
        {wenna, kTypeNoteLink, CDataTree::LookupRecord(kNoteKind, 1), "1 NOTE @N1@\r\n"},
        {birth, kTypeCitation, CDataTree::LookupRecord(kSourceKind, 1), "2 SOUR @S1@\r\n"},
    };
    for (const LinkCase &c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_NE(c.target, nullptr);
        CDataNode *node = c.owner->AddChildOfType(c.typeId);
        auto *link = dynamic_cast<CGedcomReaderLink *>(node);
        ASSERT_NE(link, nullptr) << (node ? node->GetClassName() : "null");
        EXPECT_TRUE(link->IsEmpty());
        CDataNode::BroadcastAndCommit();
        const int steps = CUndoLog::GetStepCount();
        link->SetTarget(c.target);
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        EXPECT_EQ(link->GetLinkedRecord(), c.target);
        const QByteArray linked = WriteAll();
        EXPECT_TRUE(linked.contains(c.line));
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_TRUE(link->IsEmpty());
        ASSERT_TRUE(CUndoLog::Redo());
        EXPECT_EQ(WriteAll(), linked);
    }
    EXPECT_EQ(CGedcomReaderLink::CountLinksTo(kSourceKind, 1), 3);
    UndoAll();
    EXPECT_EQ(WriteAll(), before);
}

// ---------------------------------------------------------------------------
// The random run

// One random edit of the kinds the model offers, as one undo step, committed.
class RandomEditor
{
public:
    explicit RandomEditor(quint32 seed) : m_rng(seed) {}

    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    template <class T>
    T *Record(int kind)
    {
        QList<CDataNode *> all;
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            all.append(r);
        return all.isEmpty() ? nullptr : dynamic_cast<T *>(all.at(Pick(int(all.size()))));
    }
    // A random field anywhere below the record.
    CDataNode *Field(CDataNode *record)
    {
        QList<CDataNode *> all;
        std::function<void(CDataNode *)> walk = [&](CDataNode *n) {
            for (CDataNode *c = n->GetFirstChild(); c; c = c->GetNextSibling()) {
                all.append(c);
                walk(c);
            }
        };
        if (record)
            walk(record);
        return all.isEmpty() ? nullptr : all.at(Pick(int(all.size())));
    }
    QString Word()
    {
        static const char *const words[] = {"Alder", "Bryn", "Cael", "Dova", "Esk", "Fenn", "Garth", "Hale"};
        return QString::fromLatin1(words[Pick(8)]);
    }
    QString Date()
    {
        static const char *const months[] = {"JAN", "MAR", "JUN", "SEP", "DEC"};
        return QStringLiteral("%1 %2 %3").arg(1 + Pick(28)).arg(QLatin1String(months[Pick(5)])).arg(1780 + Pick(120));
    }

    // Runs one edit; the name of its kind.
    const char *Step()
    {
        CIndRec *ind = Record<CIndRec>(kIndiKind);
        CFamRec *fam = Record<CFamRec>(kFamKind);
        const int kind = Pick(24);
        const char *name = "none";
        {
            CUndoStep step(48);
            switch (kind) {
            case 0:
                name = "rename";
                if (CDataNode *n = ind ? ind->FindChild(RecTypeId::Name) : nullptr)
                    n->SetTextValue(Word() + QStringLiteral(" /") + Word() + u'/');
                break;
            case 1:
                name = "set date";
                if (CDataNode *f = ind ? ind->FindChild(RecTypeId::Birt) : nullptr)
                    f->SetChildText(RecTypeId::Date, Date());
                break;
            case 2:
                name = "add fact";
                if (ind) {
                    CDataNode *f = ind->AddChildOfType(Pick(2) ? int(kTypeOccu) : int(RecTypeId::Deat));
                    if (f)
                        f->SetChildText(RecTypeId::Date, Date());
                }
                break;
            case 3:
            case 4:
                name = "delete field";
                if (CDataNode *f = Field(Pick(2) ? static_cast<CDataNode *>(ind) : fam))
                    f->GetParent()->DeleteChild(f);
                break;
            case 5:
                name = "delete record";
                if (CDataNode *r = Pick(2) ? static_cast<CDataNode *>(ind) : fam)
                    r->GetParent()->DeleteChild(r);
                break;
            case 6:
                name = "new child";
                if (fam)
                    fam->AddNewChild(nullptr, true, false);
                break;
            case 7:
                name = "link child";
                if (fam && ind)
                    fam->AddChildLink(ind, nullptr, Pick(2) != 0);
                break;
            case 8:
                name = "re-point family link";
                if (ind && fam) {
                    auto *link = dynamic_cast<CAssocNode *>(ind->FindChild(Pick(2) ? RecTypeId::Famc : RecTypeId::Fams));
                    if (link)
                        link->LinkToRecord(fam);
                }
                break;
            case 9:
                name = "unlink";
                if (ind) {
                    const bool spouse = Pick(2) != 0;
                    const QList<CFamRec *> families = spouse ? ind->GetSpouseFamilies() : ind->GetParentFamilies();
                    if (!families.isEmpty())
                        ind->UnlinkFromFamily(families.at(Pick(int(families.size()))), spouse, false);
                }
                break;
            case 10:
                name = "move child";
                if (fam) {
                    if (CIndRec *child = fam->GetNthChildOrLast(Pick(4), nullptr))
                        Pick(2) ? fam->MoveChildUp(child, false) : fam->MoveChildDown(child, false);
                }
                break;
            case 11:
                name = "move field";
                if (CDataNode *f = Field(ind))
                    Pick(2) ? f->MoveUp() : f->MoveDown();
                break;
            case 12:
                name = "copy and paste record";
                if (ind && CDataNode::BeginClipboardCopy()) {
                    CDataNode::AddToClipboard(Pick(2) ? static_cast<CDataNode *>(ind) : fam);
                    CDataNode::EndClipboardCopy();
                    CDataNode *root = CDataNode::GetRecordRoot(GetNodeClipboard().value(0)
                                                                   ? static_cast<CRecordNode *>(GetNodeClipboard().value(0))
                                                                         ->GetRecordKind()
                                                                   : kIndiKind);
                    if (CDataNode::CheckPasteTarget(root, nullptr, 0))
                        CDataNode::PasteFromClipboard(root, nullptr, false);
                }
                break;
            case 13:
                name = "copy and paste fact";
                if (CDataNode *f = ind ? ind->FindChild(RecTypeId::Birt) : nullptr) {
                    CIndRec *other = Record<CIndRec>(kIndiKind);
                    if (other && CDataNode::BeginClipboardCopy()) {
                        CDataNode::AddToClipboard(f);
                        CDataNode::EndClipboardCopy();
                        if (CDataNode::CheckPasteTarget(other, nullptr, 0))
                            CDataNode::PasteFromClipboard(other, nullptr, false);
                    }
                }
                break;
            case 14:
                name = "renumber";
                RenumberRecords(Pick(2) ? int(kIndiKind) : int(kFamKind));
                break;
            case 15:
                name = "set sex";
                if (ind)
                    ind->SetSex(Pick(3), false);
                break;
            case 16:
                name = "note link";
                if (CRecordNode *note = Record<CRecordNode>(kNoteKind); ind && note) {
                    if (auto *link = dynamic_cast<CGedcomReaderLink *>(ind->AddChildOfType(kTypeNoteLink)))
                        link->SetTarget(note);
                }
                break;
            case 17:
                name = "citation";
                if (CRecordNode *source = Record<CRecordNode>(kSourceKind); source && ind) {
                    CDataNode *owner = ind->FindChild(RecTypeId::Birt);
                    if (auto *link = dynamic_cast<CGedcomReaderLink *>((owner ? owner : ind)->AddChildOfType(kTypeCitation)))
                        link->SetTarget(source);
                }
                break;
            case 18:
                name = "new spouse family";
                if (ind && ind->GetSex() != kSexUnknown)
                    ind->CreateSpouseFamily(kSexUnknown, nullptr, true, false);
                break;
            case 19:
                name = "new parent";
                if (ind) {
                    bool cancelled = false;
                    CFamRec *family = nullptr;
                    ind->CreateNewParent(Pick(2), &cancelled, &family);
                }
                break;
            case 20:
                name = "relationship";
                if (ind) {
                    const QList<CFamRec *> parents = ind->GetParentFamilies();
                    static const char *const letters[] = {"", "a", "b", "fs"};
                    if (!parents.isEmpty())
                        ind->SetChildRelationship(parents.first(), QString::fromLatin1(letters[Pick(4)]), false);
                }
                break;
            case 21:
                name = "witness";
                if (CDataNode *f = ind ? ind->FindChild(RecTypeId::Birt) : nullptr) {
                    if (auto *w = dynamic_cast<CWitnessLinkNode *>(f->AddChildOfType(TypeId::Witness)))
                        w->LinkIndividual(Record<CIndRec>(kIndiKind));
                }
                break;
            case 22:
                name = "order";
                if (fam)
                    fam->CheckAndFixOrder(false, false);
                break;
            case 23:
                name = "root individual";
                break;
            }
        }
        if (kind == 23)
            SetRootIndividual(Pick(3) ? ind : nullptr, true);
        CDataNode::BroadcastAndCommit();
        return name;
    }

private:
    std::mt19937 m_rng;
};

// The seeds run: after every edit the family links are two-sided; at the end,
// undoing everything writes the file read at the start, and redoing
// everything writes the edited file.
void RunSeeds(int firstSeed, int seedCount, int steps, const std::function<void()> &load)
{
    const auto WriteAll = [] { return GedioTest::WriteTreeToBytes(); };
    const auto UndoAll = [] {
        while (CUndoLog::Undo()) {
        }
    };
    const auto RedoAll = [] {
        while (CUndoLog::Redo()) {
        }
    };
    for (int seed = firstSeed; seed < firstSeed + seedCount; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        load();
        const QByteArray start = WriteAll();
        RandomEditor editor{quint32(seed)};
        QStringList done;
        for (int i = 0; i < steps; ++i) {
            done << QString::fromLatin1(editor.Step());
            const QStringList faults = TreeFaults();
            ASSERT_TRUE(faults.isEmpty()) << "after " << done.join(QStringLiteral(", ")).toStdString() << "\n"
                                          << faults.join(u'\n').toStdString();
        }
        ClearNodeClipboard();
        const QByteArray edited = WriteAll();
        ASSERT_NE(edited, start);   // the run did edit the tree
        UndoAll();
        ASSERT_TRUE(TreeFaults().isEmpty()) << TreeFaults().join(u'\n').toStdString();
        ASSERT_EQ(WriteAll(), start) << done.join(QStringLiteral(", ")).toStdString();
        RedoAll();
        ASSERT_TRUE(TreeFaults().isEmpty()) << TreeFaults().join(u'\n').toStdString();
        ASSERT_EQ(WriteAll(), edited) << done.join(QStringLiteral(", ")).toStdString();
    }
}

// Catches any edit kind whose undo or redo does not give back exactly the tree
// before (field order, change times, both sides of every family link), or that
// leaves a family link one-sided.
TEST_F(UndoExactTest, RandomEdits_UndoAndRedoEverything_SameFiles)
{
    RunSeeds(1, 4, 120, [this] { Load(Household()); });
}

// The long run (see the top of the file).
TEST_F(UndoExactTest, DISABLED_RandomEdits_ManySeeds)
{
    const int seeds = qEnvironmentVariableIntValue("LINDOREL_UNDO_SEEDS");
    RunSeeds(1000, seeds > 0 ? seeds : 100, 300, [this] { Load(Household()); });
}

} // namespace
