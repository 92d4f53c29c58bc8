// Record tree: structure, adding and deleting, the commit and its broadcast,
// record ids, moves, the node clipboard and the file id.

#include "recordtree_fixture.h"

#include "model/stream/gedcomstream.h"
#include "model/tree/nodeclipboard.h"
#include "model/tree/recordids.h"
#include "testing/scopedsink.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace TreeTest;

namespace {

int ChildTypeIds(const CDataNode *node, std::vector<int> *out)
{
    out->clear();
    for (const CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling())
        out->push_back(n->GetTypeId());
    return int(out->size());
}

} // namespace

// Catches nodes growing past the budget that large files need (~3 million nodes).
TEST(DataNode_Size, FieldNodeFitsBudget)
{
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(sizeof(CDataNode), 48u);
    EXPECT_LE(sizeof(CPlainTextNode), 64u);
#else
    // 32-bit links, type slot, flags and rank in one word.
    EXPECT_LE(sizeof(CDataNode), 32u);
    EXPECT_LE(sizeof(CPlainTextNode), 40u);
#endif
    CCompactText text(QStringLiteral("Springfield"));
    EXPECT_EQ(text.ToString(), QStringLiteral("Springfield"));
    EXPECT_EQ(text.Length(), 11);
    CCompactText copy = text;
    text.Set(QString());
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(copy.ToString(), QStringLiteral("Springfield"));
}

// Catches links to nodes that do not come from the node pool (a node on the
// stack, a class too large for the pool) read back as another node or null:
// such nodes are named through a side table while they live.
TEST(DataNode_Links, NodesOutsideThePool_LinkBothWays)
{
    struct LargeNode : CDataNode
    {
        char payload[2048] = {};
    };
    CDataNode stackParent;
    auto *first = new CDataNode;
    auto *second = new CDataNode;
    stackParent.LinkChildAfter(first, nullptr);
    stackParent.LinkChildAfter(second, first);
    EXPECT_EQ(stackParent.GetFirstChild(), first);
    EXPECT_EQ(first->GetNextSibling(), second);
    EXPECT_EQ(first->GetParent(), &stackParent);
    EXPECT_EQ(second->GetParent(), &stackParent);
    EXPECT_EQ(stackParent.GetLastChild(), second);
    for (int round = 0; round < 2; ++round) {   // the slot of a dead node is taken again
        CDataNode other;
        auto *child = new CDataNode;
        other.LinkChildAfter(child, nullptr);
        EXPECT_EQ(child->GetParent(), &other);
        EXPECT_EQ(first->GetParent(), &stackParent);
    }
    auto *large = new LargeNode;
    auto *belowLarge = new CDataNode;
    second->LinkChildAfter(large, nullptr);
    large->LinkChildAfter(belowLarge, nullptr);
    EXPECT_EQ(second->GetFirstChild(), large);
    EXPECT_EQ(large->GetParent(), second);
    EXPECT_EQ(belowLarge->GetParent(), large);
    second->Unlink();
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    delete second;   // with the large node below it
}

// Catches the own sort rank and the flags, which share one word, changing
// each other.
TEST(DataNode_Links, FlagsAndOwnRank_ShareAWordWithoutMixing)
{
    CDataNode node;
    node.SetOwnRank(255);
    node.SetFlag(0xFFFFFFFFu);
    EXPECT_EQ(node.GetOwnRank(), 255);
    EXPECT_EQ(node.GetFlags(), 0x00FFFFFFu);
    node.ClearFlag(0xFFFFFFFFu);
    EXPECT_EQ(node.GetOwnRank(), 255);
    EXPECT_EQ(node.GetFlags(), 0u);
    node.SetFlag(kNodeMarked | kNodeWasDeleted);
    node.SetOwnRank(7);
    EXPECT_EQ(node.GetFlags(), quint32(kNodeMarked | kNodeWasDeleted));
    EXPECT_EQ(node.GetOwnRank(), 7);
    EXPECT_FALSE(node.HasFlag(0xFF000000u));
}

// Catches texts that change on their way through the one-byte form, a "@@"
// collapse that differs from the reader's (left to right, "@@@" -> "@@"), and
// a Latin-1 text kept two bytes a character.
TEST(DataNode_Size, CompactText_NarrowAndWideForms)
{
    struct Case
    {
        QString in;
        bool collapse;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral("Springfield"), false, QStringLiteral("Springfield")},
        {QString::fromUtf8("M\u00fcller \u00e9\u00ff"), false, QString::fromUtf8("M\u00fcller \u00e9\u00ff")},
        {QString::fromUtf8("\u0141\u00f3d\u017a"), false, QString::fromUtf8("\u0141\u00f3d\u017a")},
        {QStringLiteral("a@@b@@@c@"), false, QStringLiteral("a@@b@@@c@")},
        {QStringLiteral("a@@b@@@c@"), true, QStringLiteral("a@b@@c@")},
        {QString::fromUtf8("\u0141@@x"), true, QString::fromUtf8("\u0141@x")},
        {QStringLiteral("@@"), true, QStringLiteral("@")},
    };
    for (const Case &c : cases) {
        CCompactText text;
        if (c.collapse)
            text.SetCollapsingAts(c.in);
        else
            text.Set(c.in);
        EXPECT_EQ(text.ToString(), c.out) << qPrintable(c.in);
        EXPECT_EQ(text.Length(), c.out.size());
        const CCompactText copy = text;
        EXPECT_EQ(copy.ToString(), c.out);
        CCompactText assigned(QStringLiteral("old value"));
        assigned = copy;
        EXPECT_EQ(assigned.ToString(), c.out);
    }
    const CCompactText narrow(QString::fromUtf8("Br\u00f6ms"));
    const CCompactText wide(QString::fromUtf8("Br\u0151ms"));
    EXPECT_LT(narrow.HeapBytes(), wide.HeapBytes());
    // A long text (past the pooled sizes) in both forms.
    const QString longNarrow(1000, QChar(u'\u00e4'));
    const QString longWide(1000, QChar(u'\u4e00'));
    EXPECT_EQ(CCompactText(longNarrow).ToString(), longNarrow);
    EXPECT_EQ(CCompactText(longWide).ToString(), longWide);
}

// Catches a value taken from the reader's bytes that differs from the same
// value taken as text: a "@@" collapse of its own (runs, ends, a lone "@"),
// a byte above 0x7F read as a signed char, a long value past the pooled sizes,
// an old value left in place by an empty one.
TEST(DataNode_Size, CompactText_FromBytesAsFromText)
{
    const QByteArray cases[] = {
        "Springfield", "@@", "@", "a@@b@@@c@", "@@@@@", "x@", "@x@@", "M\xfcller \xe9\xff",
        QByteArray(1000, 'a') + "@@" + QByteArray(500, '@'),
    };
    for (const QByteArray &bytes : cases) {
        CCompactText fromText;
        fromText.SetCollapsingAts(QString::fromLatin1(bytes));
        CCompactText fromBytes(QStringLiteral("old value"));
        fromBytes.SetLatin1CollapsingAts(bytes);
        EXPECT_EQ(fromBytes.ToString(), fromText.ToString()) << bytes.left(40).constData();
        EXPECT_EQ(fromBytes.Length(), fromText.Length());
        EXPECT_EQ(fromBytes.HeapBytes(), fromText.HeapBytes());
    }
    CCompactText emptied(QStringLiteral("old value"));
    emptied.SetLatin1CollapsingAts(QByteArrayView());
    EXPECT_TRUE(emptied.IsEmpty());
}

// Catches an id map that loses a record of an id two records share for a
// while, or one whose id lies far beyond the others.
TEST_F(RecordTreeTest, IdMap_SharedAndFarIds)
{
    CRecordNode *a = AddIndividual(QStringLiteral("Ann /Lee/"));
    CRecordNode *b = AddIndividual(QStringLiteral("Bob /Lee/"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->GetRecordId(), 1);
    b->SetRecordId(1);   // the newest record of an id is the one found
    EXPECT_EQ(CDataTree::LookupRecord(0, 1), b);
    EXPECT_EQ(CDataTree::LookupRecord(0, 2), nullptr);
    b->SetRecordId(2000000000);
    EXPECT_EQ(CDataTree::LookupRecord(0, 1), a);
    EXPECT_EQ(CDataTree::LookupRecord(0, 2000000000), b);
    a->SetRecordId(2000000000);
    EXPECT_EQ(CDataTree::LookupRecord(0, 2000000000), a);
    a->SetRecordId(7);
    EXPECT_EQ(CDataTree::LookupRecord(0, 2000000000), b);
    EXPECT_EQ(CDataTree::LookupRecord(0, 7), a);
    EXPECT_EQ(CDataTree::LookupRecord(0, 1), nullptr);
}

// Catches records that do not reach their kind's list, id map and count.
TEST_F(RecordTreeTest, AddRecord_NumbersAndRegistersIt)
{
    CRecordNode *a = AddIndividual(QStringLiteral("Ann /Lee/"));
    CRecordNode *b = AddIndividual(QStringLiteral("Bob /Lee/"));
    CRecordNode *f = AddFamily();
    ASSERT_TRUE(a && b && f);
    EXPECT_TRUE(a->IsRecord());
    EXPECT_EQ(a->GetRecordKind(), 0);
    EXPECT_EQ(a->GetRecordId(), 1);
    EXPECT_EQ(b->GetRecordId(), 2);
    EXPECT_EQ(f->GetRecordId(), 1);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1);
    EXPECT_EQ(FindRecordById(0, 2), b);
    EXPECT_EQ(FindRecordById(1, 2), nullptr);
    EXPECT_EQ(Root(0)->GetLastChild(), b);
    EXPECT_EQ(CDataNode::GetRootIndividual(), a);   // no stored root: the first
    EXPECT_EQ(CDataNode::GetRecordRootByTag(QStringLiteral("fam")), Root(1));
    EXPECT_EQ(CDataNode::GetRecordRoot(12), nullptr);
    EXPECT_EQ(CDataNode::GetRecordRoot(-1), nullptr);
    EXPECT_EQ(ChildText(a, kName), QStringLiteral("Ann /Lee/"));
    EXPECT_TRUE(a->IsNew());
    EXPECT_TRUE(a->IsChanged());
}

// Catches children placed in arrival order instead of the schema's order, and
// types accepted where the schema does not allow them.
TEST_F(RecordTreeTest, AddChild_PlacesByRankAndRefusesForeignTypes)
{
    CRecordNode *a = AddIndividual();
    CDataNode *birt = a->AddChildOfType(kBirt);
    CDataNode *name = a->AddChildOfType(kName);
    CDataNode *plac = birt->AddChildOfType(kPlac);
    CDataNode *date = birt->AddChildOfType(kDate);
    ASSERT_TRUE(birt && name && plac && date);
    std::vector<int> ids;
    ChildTypeIds(a, &ids);
    EXPECT_EQ(ids, (std::vector<int>{kName, kBirt}));
    ChildTypeIds(birt, &ids);
    EXPECT_EQ(ids, (std::vector<int>{kDate, kPlac}));

    EXPECT_EQ(a->AddChildOfType(kHusb), nullptr);          // a family field
    EXPECT_EQ(Root(0)->AddChildOfType(kFam), nullptr);     // another kind's record
    EXPECT_EQ(a->AddChild(RecordType(1)), nullptr);

    // reuseEmpty answers the empty child instead of adding one.
    CDataNode *sex = a->AddChildOfType(kSex);
    EXPECT_EQ(a->AddChildOfType(kSex, true), sex);
    sex->SetTextValue(QStringLiteral("F"));
    EXPECT_NE(a->AddChildOfType(kSex, true), sex);
}

// Catches FindChild starting from a node of another parent, and the type id 0
// rule (the start child itself).
TEST_F(RecordTreeTest, FindChild_FollowsTheContract)
{
    CRecordNode *a = AddIndividual();
    CRecordNode *b = AddIndividual();
    CDataNode *b1 = AddFact(a, kBirt, QStringLiteral("1900"), {});
    CDataNode *b2 = a->AddChildOfType(kBirt);            // empty
    CDataNode *b3 = AddFact(a, kBirt, {}, QStringLiteral("Leeds"));
    CDataNode *other = AddFact(b, kBirt, QStringLiteral("1901"), {});
    EXPECT_EQ(a->FindChild(kBirt), b1);
    EXPECT_EQ(a->FindChild(kBirt, b1), b2);
    EXPECT_EQ(a->FindChild(kBirt, b1, true), b3);
    EXPECT_EQ(a->FindChild(kBirt, b3), nullptr);
    EXPECT_EQ(a->FindChild(kBirt, other), nullptr);
    EXPECT_EQ(a->FindChild(0, b1), b2);
    EXPECT_EQ(a->FindChild(0), a->GetFirstChild());
    EXPECT_EQ(a->CountChildren(kBirt), 3);
    EXPECT_EQ(a->CountChildren(kBirt, true), 2);
    EXPECT_EQ(b3->GetSiblingIndex(), 2);
    EXPECT_EQ(b2->GetPrevSibling(), b1);
    EXPECT_EQ(b3->FindChild(kPlac)->GetOwnerRecord(), a);
    EXPECT_EQ(b3->FindChild(kPlac)->GetAncestorAtLevel(1), b3);
    EXPECT_EQ(b3->FindChild(kPlac)->GetAncestorAtLevel(3), nullptr);
}

// The edit bracket end to end: a burst of edits, its commit and broadcast, then
// undo and redo, checking the tree and the hints after each step. Catches lost
// hints, edits outside the step, nodes freed while the log holds them and
// records not coming back whole.
TEST_F(RecordTreeTest, EditBurst_CommitUndoRedo)
{
    CUndoStep outer(488, 1);
    ASSERT_TRUE(outer.Began());
    CRecordNode *ann = AddIndividual(QStringLiteral("Ann /Lee/"));
    CRecordNode *bob = AddIndividual(QStringLiteral("Bob /Lee/"));
    CDataNode *birth = AddFact(ann, kBirt, QStringLiteral("1 JAN 1900"), QStringLiteral("Leeds"));
    CRecordNode *fam = AddFamily();
    TestLinkNode *husb = Link(fam, kHusb, bob);
    TestLinkNode *chil = Link(fam, kChil, ann);
    CDataNode *place = birth->FindChild(kPlac);
    ASSERT_TRUE(ann && bob && birth && fam && husb && chil && place);
    EXPECT_TRUE(birth->DeleteChild(place));
    EXPECT_TRUE(place->IsDeleted());
    EXPECT_EQ(birth->FindChild(kPlac), nullptr);
    CUndoLog::EndStep();
    // Changes are pending: the step stays open until the commit.
    EXPECT_TRUE(CUndoLog::IsStepOpen());
    EXPECT_TRUE(sink.events.empty());

    const quint32 before = CDataNode::GetCommitCounter();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetCommitCounter(), before + 1);
    ASSERT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::DataChanged});
    EXPECT_EQ(sink.events[0].deletedWaiting, 1);   // the place waits during the broadcast
    EXPECT_TRUE(GetDeletedNodeList().isEmpty());
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    QString text;
    EXPECT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_EQ(text, QStringLiteral("Create Individual Record [1]"));
    EXPECT_FALSE(ann->IsChanged());
    EXPECT_FALSE(ann->IsNew());
    EXPECT_TRUE(ann->HasChangeTime());
    EXPECT_TRUE(place->HasFlag(kNodeHeldByUndo));    // kept alive by the log
    EXPECT_EQ(Text(place), QStringLiteral("Leeds"));

    sink.events.clear();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::DataChanged});
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 0);
    EXPECT_EQ(Root(0)->GetFirstChild(), nullptr);
    EXPECT_EQ(FindRecordById(0, 1), nullptr);
    EXPECT_FALSE(CUndoLog::GetUndoText());
    EXPECT_TRUE(CUndoLog::GetRedoText(&text));
    EXPECT_EQ(text, QStringLiteral("Create Individual Record [1]"));

    sink.events.clear();
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::DataChanged});
    EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
    EXPECT_EQ(Root(0)->GetFirstChild(), ann);
    EXPECT_EQ(ann->GetNextSibling(), bob);
    EXPECT_EQ(FindRecordById(0, 2), bob);
    EXPECT_EQ(ChildText(ann, kName), QStringLiteral("Ann /Lee/"));
    EXPECT_EQ(ChildText(birth, kDate), QStringLiteral("1 JAN 1900"));
    EXPECT_EQ(birth->FindChild(kPlac), nullptr);     // the deletion is redone too
    EXPECT_EQ(husb->GetLinkedRecord(), bob);
    EXPECT_EQ(chil->GetLinkedRecord(), ann);
    EXPECT_TRUE(place->IsDeleted());
    EXPECT_FALSE(ann->IsDeleted());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    EXPECT_EQ(CUndoLog::GetRedoCount(), 0);
}

// Catches a second undo of a value edit restoring the wrong value (values must
// swap, not copy once).
TEST_F(RecordTreeTest, ValueEdit_UndoRedoUndo)
{
    CRecordNode *a = AddIndividual(QStringLiteral("Old"));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    CDataNode *name = a->FindChild(kName);
    ASSERT_TRUE(name->SetTextValue(QStringLiteral("New")));
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Text(name), QStringLiteral("Old"));
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(Text(name), QStringLiteral("New"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Text(name), QStringLiteral("Old"));
}

// Catches deleted nodes leaking when no undo step keeps them, and nodes freed
// while a step still holds them.
TEST_F(RecordTreeTest, DeletedNodes_FreedAtCommitUnlessHeld)
{
    CRecordNode *a = AddIndividual();
    AddFact(a, kBirt, QStringLiteral("1900"), QStringLiteral("Leeds"));
    AddFact(a, kDeat, QStringLiteral("1980"), QStringLiteral("York"));
    CDataNode::BroadcastAndCommit();

    // Recording off: freed by the commit.
    CUndoLog::Clear();
    const quint64 live0 = GetNodePoolStats().liveNodes;
    EXPECT_TRUE(a->DeleteChild(a->FindChild(kBirt)));
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0);          // waits for the commit
    EXPECT_FALSE(CDataNode::NoPendingDeletes());
    EXPECT_TRUE(CDataNode::PendingDeletesHaveDate() == false);  // the fact, not a DATE, waits
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0 - 3);      // fact, date, place
    EXPECT_TRUE(CDataNode::NoPendingDeletes());

    // Recording on: the step keeps the node until the step is dropped.
    CUndoLog::Reset();
    {
        CUndoStep step(489);
        EXPECT_TRUE(a->DeleteChild(a->FindChild(kDeat)));
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0 - 3);
    CUndoLog::TrimToLevel(0);
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0 - 6);
}

// Catches a deleted record left in its kind's id map, count or root-individual
// slot, and the RootIndividualChanged that must follow a root change.
TEST_F(RecordTreeTest, DeleteRecord_UnregistersAndClearsRoot)
{
    CRecordNode *a = AddIndividual();
    CRecordNode *b = AddIndividual();
    CDataNode::BroadcastAndCommit();
    sink.events.clear();
    ASSERT_TRUE(SetRootIndividual(b, true));
    EXPECT_EQ(sink.Hints(),
              (std::vector<BroadcastHint>{BroadcastHint::DataChanged, BroadcastHint::RootIndividualChanged}));
    EXPECT_EQ(CDataNode::GetRootIndividual(), b);
    EXPECT_FALSE(SetRootIndividual(AddFamily(), false));   // not an individual
    CDataNode::BroadcastAndCommit();

    sink.events.clear();
    {
        CUndoStep step(489, 2);
        EXPECT_TRUE(Root(0)->DeleteChild(b));
    }
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
    EXPECT_EQ(FindRecordById(0, 2), nullptr);
    EXPECT_EQ(RecordIdCounters::GetHighest(0), 1);   // the highest id is given back
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(sink.Hints(),
              (std::vector<BroadcastHint>{BroadcastHint::DataChanged, BroadcastHint::RootIndividualChanged}));
    EXPECT_EQ(GetStoredRootIndividual(), nullptr);
    EXPECT_EQ(CDataNode::GetRootIndividual(), a);
    QString text;
    CUndoLog::GetUndoText(&text);
    EXPECT_EQ(text, QStringLiteral("Delete Individual Record [2]"));

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(GetStoredRootIndividual(), b);
    EXPECT_EQ(FindRecordById(0, 2), b);
    EXPECT_EQ(RecordIdCounters::GetHighest(0), 2);
    EXPECT_FALSE(b->IsDeleted());
}

// Catches a new edit after undo leaving the undone (held) nodes alive for ever.
TEST_F(RecordTreeTest, NewStepAfterUndo_FreesTheRedoSide)
{
    CDataNode::BroadcastAndCommit();
    const quint64 live0 = GetNodePoolStats().liveNodes;
    {
        CUndoStep step(488);
        AddIndividual(QStringLiteral("Gone"));
    }
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    // Held for redo: the record, its name and the name edit's value snapshot.
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0 + 3);
    {
        CUndoStep step(488);
        AddIndividual();
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetRedoCount(), 0);
    EXPECT_EQ(GetNodePoolStats().liveNodes, live0 + 1);
}

// Catches AbortEdit leaving the half-made record or its broken step behind, or
// throwing away the history before it.
TEST_F(RecordTreeTest, AbortEdit_DropsNodeAndBrokenStep)
{
    {
        CUndoStep step(488);
        AddIndividual(QStringLiteral("Kept"));
    }
    CDataNode::BroadcastAndCommit();
    sink.events.clear();
    {
        CUndoStep step(488);
        CRecordNode *half = AddIndividual(QStringLiteral("Half"));
        ASSERT_NE(half, nullptr);
        CDataNode::AbortEdit(half);
        EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
        EXPECT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::DataChanged});
        EXPECT_FALSE(CUndoLog::IsRecording());   // off for the rest of the broken step
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    EXPECT_TRUE(CUndoLog::IsRecording());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
}

// Catches automatic numbering that ignores its switches or wraps into
// negative ids.
TEST_F(RecordTreeTest, RecordIds_SwitchesOverflowAndRenumber)
{
    RecordIdCounters::SetSuspended(true);
    CRecordNode *unnumbered = AddIndividual();
    EXPECT_EQ(unnumbered->GetRecordId(), 0);
    RecordIdCounters::SetForced(true);
    EXPECT_EQ(AddIndividual()->GetRecordId(), 1);
    RecordIdCounters::SetForced(false);
    RecordIdCounters::SetSuspended(false);

    CRecordNode *c = AddIndividual();
    c->SetRecordId(40);
    EXPECT_EQ(FindRecordById(0, 40), c);
    EXPECT_EQ(AddIndividual()->GetRecordId(), 41);

    RecordIdCounters::SetHighest(3, 2147483647);
    CDataNode *srcRoot = Root(3);
    EXPECT_EQ(srcRoot, nullptr);   // the fixture has no source records
    EXPECT_EQ(RecordIdCounters::TakeNextId(3), 0);
    EXPECT_EQ(RecordIdCounters::GetHighest(3), -1);
    EXPECT_EQ(RecordIdCounters::TakeNextId(3), 0);

    CDataNode::BroadcastAndCommit();
    {
        CUndoStep step(48);
        EXPECT_EQ(RenumberRecords(0), 4);
    }
    std::vector<int> ids;
    for (CDataNode *n = Root(0)->GetFirstChild(); n; n = n->GetNextSibling())
        ids.push_back(static_cast<CRecordNode *>(n)->GetRecordId());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(FindRecordById(0, 3), c);
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(c->GetRecordId(), 40);
    EXPECT_EQ(FindRecordById(0, 40), c);
    EXPECT_EQ(FindRecordById(0, 1)->GetRecordId(), 1);
    EXPECT_EQ(RenumberRecords(1), 0);
}

// Catches moves that break the order of sort ranks, and the first/last place
// rules of the record's moves.
TEST_F(RecordTreeTest, Moves_KeepRankOrder)
{
    CRecordNode *a = AddIndividual();
    CDataNode *n1 = a->AddChildOfType(kName);
    CDataNode *n2 = a->AddChildOfType(kName);
    CDataNode *birt = a->AddChildOfType(kBirt);
    CDataNode *d1 = a->AddChildOfType(kDeat);
    CDataNode *d2 = a->AddChildOfType(kDeat);
    EXPECT_EQ(birt->MoveUp(), 0);            // a name ranks before a birth
    EXPECT_EQ(n2->MoveUp(), 1);
    EXPECT_EQ(a->GetFirstChild(), n2);
    EXPECT_EQ(n2->MoveDown(), 1);
    EXPECT_EQ(a->GetFirstChild(), n1);
    EXPECT_EQ(d2->MoveDown(), 0);            // already last

    EXPECT_FALSE(a->MoveChildAfter(n1, birt));   // a name may not follow a birth
    EXPECT_TRUE(a->MoveChildAfter(d1, d2));
    EXPECT_EQ(d2->GetNextSibling(), d1);
    EXPECT_TRUE(a->MoveChildAfter(d1, nullptr));  // first place of its rank
    EXPECT_EQ(birt->GetNextSibling(), d1);
    EXPECT_TRUE(a->MoveChildBefore(n1, nullptr)); // last place of its rank
    EXPECT_EQ(n2->GetNextSibling(), n1);
    EXPECT_FALSE(a->MoveChildBefore(birt, n1));   // a birth may not precede a name
    CRecordNode *b = AddIndividual();
    EXPECT_THROW(a->MoveChildAfter(b, nullptr), int);
}

// Catches clipboard copies that die with their originals and pastes that lose
// values.
TEST_F(RecordTreeTest, Clipboard_CopiesSurviveAndPaste)
{
    CRecordNode *a = AddIndividual();
    CRecordNode *b = AddIndividual();
    CDataNode *fact = AddFact(a, kBirt, QStringLiteral("1900"), QStringLiteral("Leeds"));
    QString why;
    EXPECT_FALSE(CDataNode::CheckPasteTarget(b, &why, 0));
    EXPECT_EQ(why, QStringLiteral("No data in the clipboard."));
    ASSERT_TRUE(CDataNode::BeginClipboardCopy());
    CDataNode::AddToClipboard(fact);
    CDataNode::EndClipboardCopy();
    EXPECT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::NodeClipboardChanged});
    EXPECT_TRUE(NodeClipboardHasFields(true));
    a->DeleteChild(fact);
    CDataNode::BroadcastAndCommit();

    struct Case {
        CDataNode *target;
        int kind;
        bool ok;
        const char *message;
    };
    const Case cases[] = {
        {nullptr, 0, false, "No location has been selected to paste into."},
        {b, 3, false, "The data in the clipboard cannot be pasted here."},
        {b, 0, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(CDataNode::CheckPasteTarget(c.target, &why, c.kind), c.ok);
        EXPECT_EQ(why, QString::fromLatin1(c.message));
    }

    QList<CDataNode *> added;
    ASSERT_TRUE(CDataNode::PasteFromClipboard(b, &added, true));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0]->GetParent(), b);
    EXPECT_EQ(ChildText(added[0], kDate), QStringLiteral("1900"));
    EXPECT_EQ(ChildText(added[0], kPlac), QStringLiteral("Leeds"));
    EXPECT_EQ(NodeListText(added), QStringLiteral("BIRT label\n  DATE label: 1900\n  PLAC label: Leeds\n"));
    ReleaseNodeClipboard();
    EXPECT_FALSE(NodeClipboardHasFields(false));
}

// Catches a copy that bypasses the system clipboard when one is registered,
// one that goes on when it cannot be opened, and a copy that fails, or text
// that claims to be put, without one.
TEST_F(RecordTreeTest, Clipboard_GoesThroughTheSystemClipboardSink)
{
    class RecordingClipboard final : public CNodeClipboardSink
    {
    public:
        bool OpenClipboard() override
        {
            calls.push_back("open");
            return opens;
        }
        void OfferFormat(const QString &formatName) override { calls.push_back(formatName.toStdString()); }
        void CloseClipboard() override { calls.push_back("close"); }
        bool PutText(const QString &value) override
        {
            text = value;
            return true;
        }
        bool opens = true;
        std::vector<std::string> calls;
        QString text;
    };
    CDataNode *fact = AddFact(AddIndividual(), kBirt, QStringLiteral("1900"), QString());
    const QList<CDataNode *> nodes{fact};

    // Without a system clipboard the program still copies; text goes nowhere.
    ASSERT_TRUE(CDataNode::BeginClipboardCopy());
    CDataNode::AddToClipboard(fact);
    CDataNode::EndClipboardCopy();
    EXPECT_TRUE(NodeClipboardHasFields(true));
    EXPECT_FALSE(CDataNode::PutClipboardText(nodes));

    RecordingClipboard clipboard;
    LindorelTest::ScopedSink<CNodeClipboardSink> use(SetNodeClipboardSink, GetNodeClipboardSink, &clipboard);
    ASSERT_TRUE(CDataNode::BeginClipboardCopy());
    CDataNode::AddToClipboard(fact);
    CDataNode::EndClipboardCopy();
    EXPECT_EQ(clipboard.calls, (std::vector<std::string>{"open", kNodeClipboardFormat, "close"}));
    EXPECT_TRUE(CDataNode::PutClipboardText(nodes));
    EXPECT_EQ(clipboard.text, NodeListText(nodes));

    clipboard.opens = false;
    clipboard.calls.clear();
    EXPECT_FALSE(CDataNode::BeginClipboardCopy());
    EXPECT_EQ(clipboard.calls, std::vector<std::string>{"open"});
    ReleaseNodeClipboard();
}

// Catches a file id in another form than the braced upper-case GUID, or a
// header made twice.
TEST_F(RecordTreeTest, SetNewFileId_MakesHeaderAndGuid)
{
    EXPECT_EQ(GetFileIdText(), QString());
    CDataNode *field = SetNewFileId(true);
    ASSERT_NE(field, nullptr);
    const QString id = GetFileIdText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    SetNewFileId(true);
    EXPECT_NE(GetFileIdText(), id);
    EXPECT_EQ(CDataNode::GetRecordCount(11), 1);
}

// Catches a reset that leaves records, pending deletes or undo steps pointing at
// freed nodes, or skips the registered reset work.
TEST_F(RecordTreeTest, ClearRecordTree_EmptiesEverything)
{
    int resets = 0;
    const int hook = AddDataResetHook([&resets] { ++resets; });
    {
        CUndoStep step(488);
        CRecordNode *a = AddIndividual(QStringLiteral("A"));
        a->DeleteChild(a->FindChild(kName));
    }
    ClearRecordTree();
    RemoveDataResetHook(hook);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_EQ(Root(0)->GetFirstChild(), nullptr);
    EXPECT_TRUE(GetDeletedNodeList().isEmpty());
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_TRUE(CUndoLog::IsRecording());
    EXPECT_EQ(GetNodePoolStats().liveNodes, m_liveAtStart);   // only the list roots
    EXPECT_EQ(AddIndividual()->GetRecordId(), 1);
}

// Catches the commit doing work (and hints) when nothing changed, and tracking
// switched off still queueing records.
TEST_F(RecordTreeTest, Commit_NothingChangedOrTrackingOff)
{
    CDataNode::BroadcastAndCommit();
    sink.events.clear();
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(sink.events.empty());
    GetDataTreeFlags().changeTracking = false;
    CRecordNode *a = AddIndividual(QStringLiteral("Bulk"));
    EXPECT_FALSE(a->IsChanged());
    CDataNode::BroadcastAndCommit();
    GetDataTreeFlags().changeTracking = true;
    EXPECT_TRUE(sink.events.empty());
}

// Catches a record written without its cross-reference, with its change-stamp
// field among the other lines, or without the change-time block.
TEST_F(RecordTreeTest, WriteGedcom_RecordWithChangeStamp)
{
    CRecordNode *a = AddIndividual(QStringLiteral("Ann /Lee/"));
    AddFact(a, kBirt, QStringLiteral("1900"), {});
    a->AddChildOfType(kSex);   // empty: not written
    a->SetChangeTime(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    {
        GedcomStream stream;
        ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        ASSERT_TRUE(a->WriteGedcom(stream, 0));
        stream.close();
    }
    EXPECT_EQ(QString::fromUtf8(buffer.data()),
              QStringLiteral("0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 BIRT\r\n2 DATE 1900\r\n"
                             "1 CHAN\r\n2 DATE 5 MAR 2024\r\n3 TIME 07:08:09\r\n"));
}

// Catches the base writer putting a node's display text (a title, a summary) on
// its line as if it were the GEDCOM value: the base node has no value.
TEST_F(RecordTreeTest, WriteGedcom_BaseNodeWritesNoDisplayText)
{
    class ShownTextNode : public CDataNode
    {
    public:
        using CDataNode::CDataNode;
        int GetDisplayText(QString &out, int) const override
        {
            out = QStringLiteral("Shown title");
            return int(out.size());
        }
    };
    CRecordNode *a = AddIndividual();
    auto *node = new ShownTextNode(RecordType(0)->FindChildById(kBirt));
    a->InsertChild(node, nullptr, false);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    {
        GedcomStream stream;
        ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
        ASSERT_TRUE(node->WriteGedcom(stream, 1));
        stream.close();
    }
    // An event with nothing below it asserts itself with "Y" (never the display text).
    EXPECT_EQ(QString::fromUtf8(buffer.data()), QStringLiteral("1 BIRT Y\r\n"));
}

// Catches labels without the position of repeated fields, and label paths cut
// at the wrong end.
TEST_F(RecordTreeTest, Labels_PositionAndPath)
{
    CRecordNode *a = AddIndividual();
    CDataNode *b1 = AddFact(a, kBirt, QStringLiteral("1900"), {});
    CDataNode *b2 = AddFact(a, kBirt, QStringLiteral("1901"), {});
    EXPECT_EQ(b1->GetFieldLabel(), QStringLiteral("BIRT label"));
    EXPECT_EQ(b2->GetFieldLabel(), QStringLiteral("BIRT label[2]"));
    EXPECT_EQ(b2->GetFieldLabel(6), QStringLiteral("BIRT l"));
    CDataNode *date = b2->FindDate();
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(b2->GetTypeTagText(), QStringLiteral("BIRT"));
    EXPECT_TRUE(date->GetTypeTagText().isNull());    // not a fact
    EXPECT_EQ(date->GetTypeLabel(), QStringLiteral("DATE label"));
    EXPECT_EQ(date->GetTextShared(), QStringLiteral("1901"));
    EXPECT_EQ(date->GetLabelPath(100), QStringLiteral("BIRT label DATE label"));
    EXPECT_EQ(date->GetLabelPath(11), QStringLiteral("DATE label"));
}

// Catches a field type change that cannot be undone or crosses value types.
TEST_F(RecordTreeTest, ChangeFieldType_SameValueTypeOnly)
{
    CRecordNode *bob = AddIndividual();
    CRecordNode *fam = AddFamily();
    TestLinkNode *link = Link(fam, kHusb, bob);
    CDataNode::BroadcastAndCommit();
    const CTypeNode *wife = RecordType(1)->FindChildById(kWife);
    const CTypeNode *marr = RecordType(1)->FindChildById(kMarr);
    EXPECT_FALSE(link->ChangeFieldType(marr));
    ASSERT_TRUE(link->ChangeFieldType(wife));
    EXPECT_EQ(link->GetTypeId(), kWife);
    EXPECT_EQ(link->GetLinkedRecord(), bob);
    CDataNode::BroadcastAndCommit();
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(link->GetTypeId(), kHusb);
}

namespace {
struct Counting : CPlainTextNode
{
    const char *GetClassName() const override { return "CountingNode"; }
    void OnDeleteNotify(bool applies) override { (applies ? deleted : restored)++; }
    static int deleted;
    static int restored;
};
int Counting::deleted = 0;
int Counting::restored = 0;
} // namespace

// Catches the delete notification missing nodes inside a deleted subtree or
// not coming back on undo (link fields keep their back-links through it).
TEST_F(RecordTreeTest, DeleteNotify_ReachesWholeSubtree)
{
    RegisterNodeClass<Counting>(QStringLiteral("CountingNode"));
    RegisterNodeClass<Counting>(QStringLiteral("CEditNode"));   // PLAC fields
    CRecordNode *a = AddIndividual();
    CDataNode *fact = AddFact(a, kBirt, {}, QStringLiteral("Leeds"));
    CDataNode::BroadcastAndCommit();
    Counting::deleted = Counting::restored = 0;
    a->DeleteChild(fact);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Counting::deleted, 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Counting::restored, 1);
    NodeFactory::Unregister(QStringLiteral("CountingNode"));
}

// Catches citation rules that ignore a not-citable type on the way up.
TEST_F(RecordTreeTest, CanHoldCitations_FollowsTypes)
{
    CRecordNode *a = AddIndividual();
    CDataNode *birth = AddFact(a, kBirt, QStringLiteral("1900"), {});
    CDataNode *death = AddFact(a, kDeat, QStringLiteral("1950"), {});
    EXPECT_TRUE(birth->CanHoldCitations());
    EXPECT_FALSE(death->CanHoldCitations());              // its citation type is not citable
    EXPECT_FALSE(birth->FindDate()->CanHoldCitations());  // no citation type at all
}

// Catches a refresh request that the commit drops because nothing changed.
TEST_F(RecordTreeTest, Commit_RefreshAlwaysBroadcasts)
{
    CDataNode::BroadcastAndCommit();
    sink.events.clear();
    GetDataTreeFlags().refreshAlways = true;
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(sink.Hints(), std::vector<BroadcastHint>{BroadcastHint::DataChanged});
    EXPECT_FALSE(GetDataTreeFlags().refreshAlways);
}

// Catches a tree built on a schema that is not loaded.
TEST(DataTree_Init, RefusesUnloadedSchema)
{
    CSchema empty;
    EXPECT_FALSE(InitDataTree(nullptr, &empty));
    EXPECT_FALSE(IsDataTreeReady());
    EXPECT_EQ(CDataNode::GetRecordRoot(0), nullptr);
}
