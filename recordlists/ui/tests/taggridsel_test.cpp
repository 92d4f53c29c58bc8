// The record grid over the small family (testing/data/family.ged: I1 John
// Smith = I2 Mary Jones [F1] with children I3 William and I4 Alice; I5
// Pierre Dupont): row ids written to a stream and read back (also from
// corrupt streams), row positions, walks along a data-reference path, the
// pending selection after an edit, the row comparison, the columns rebuilt,
// the standing filter after a refresh, the Options command and the flat list
// with heading rows.

#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/tests/uitestsupport.h"
#include "recordlists/ui/tests/recwndfixture.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiappsink.h"

#include "prefs/prefvalues.h"

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "model/tree/nodefactory.h"
#include "model/relations/relatives.h"
#include "model/tree/recordnode.h"
#include "testing/scopedsink.h"
#include "testing/smallfamily.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QBuffer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {

// Notes the rows whose editor the grid opens.
class EditorProbeGrid : public CTagGrid
{
public:
    QList<CDataNode *> opened;
    bool OpenEditor(CTreeBoxItem *row) override
    {
        opened << reinterpret_cast<CDataNode *>(row->data);
        return true;
    }
};

class TagGridSelTest : public ::testing::Test, protected RecordsTest::GridHost
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        SetUpGridHost();
    }
    template <class Grid = EditorProbeGrid>
    Grid *Make(unsigned filterTemplate = 0)
    {
        auto *g = MakeGrid<Grid>(false, filterTemplate);
        grid = g;
        return g;
    }
    static CDataNode *Individuals() { return GetDataTreeSchema()->ListRoot(0); }
    static CRecordNode *Ind(int id) { return FindIndRecById(id); }
    static CDataNode *Node(const CTreeBoxItem *row) { return row ? reinterpret_cast<CDataNode *>(row->data) : nullptr; }
    QList<int> topIds() const
    {
        QList<int> ids;
        for (CTreeBoxItem *r = grid->Box()->HeadItem(); r; r = r->nextSibling)
            if (!r->hidden)
                ids << (Node(r) && Node(r)->IsRecord() ? static_cast<CRecordNode *>(Node(r))->GetRecordId() : -1);
        return ids;
    }
    static CDataRefPath Path(const char *text)
    {
        CDataRefPath path;
        EXPECT_TRUE(path.Parse(QString::fromLatin1(text))) << text;
        return path;
    }

    CTagGrid *grid = nullptr;
};

QByteArray Stream(qint32 version, const QString &tag, qint32 count, const QList<qint32> &ids, int cut = 0)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << version << tag << count;
        for (qint32 id : ids)
            out << id;
    }
    bytes.chop(cut);
    return bytes;
}

} // namespace

TEST_F(TagGridSelTest, RowIds_WrittenAndReadBack)
{
    Make();
    grid->LoadRowsFromList({5, 1, 3}, 0);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(grid->WriteRowIds(out, QStringLiteral("INDI")));
        EXPECT_FALSE(grid->WriteRowIds(out, QStringLiteral("NOPE")));   // names no record kind
    }
    EXPECT_EQ(bytes, Stream(1, QStringLiteral("INDI"), 3, {5, 1, 3}));
    grid->DeleteAllRows(true);
    QDataStream in(bytes);
    EXPECT_TRUE(grid->LoadRowsFromIdStream(in));
    EXPECT_EQ(grid->Mode(), 3);
    EXPECT_EQ(topIds(), QList<int>({5, 1, 3}));
}

// A count the stream does not hold is believed only as far as the ids go:
// nothing is sized by it, the read ends with the stream.
TEST_F(TagGridSelTest, RowIds_CorruptStreams)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool ok;
        QList<int> rows;
    };
    const Case cases[] = {
        {"huge count", Stream(1, QStringLiteral("INDI"), 0x7fffffff, {2, 4}), false, {2, 4}},
        {"negative count", Stream(1, QStringLiteral("INDI"), -5, {2, 4}), false, {}},
        {"cut inside an id", Stream(1, QStringLiteral("INDI"), 3, {2, 4, 1}, 2), false, {2, 4}},
        {"cut inside the header", Stream(1, QStringLiteral("INDI"), 3, {}, 3), false, {}},
        {"other version", Stream(2, QStringLiteral("INDI"), 1, {2}), false, {}},
        {"unknown tag", Stream(1, QStringLiteral("ZZZZ"), 1, {2}), false, {}},
        {"unknown ids skipped", Stream(1, QStringLiteral("INDI"), 3, {99, 0, 4}), true, {4}},
        {"empty", QByteArray(), false, {}},
    };
    Make();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid->LoadRowsFromList({1}, 0);
        QDataStream in(c.bytes);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(grid->LoadRowsFromIdStream(in), c.ok);
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(topIds(), c.rows);
    }
}

TEST_F(TagGridSelTest, AddRow_Positions)
{
    Make();
    CTreeBoxItem *last = grid->AddRecord(Ind(1));
    grid->AddRecord(Ind(2));                              // appended
    grid->AddRecord(Ind(5), false);                       // first
    EXPECT_EQ(topIds(), QList<int>({5, 1, 2}));
    grid->InsertRowAfter(nullptr, last, Ind(3));          // after John
    EXPECT_EQ(topIds(), QList<int>({5, 1, 3, 2}));
    CTreeBoxItem *tail = nullptr;
    grid->AddRecordRow(Ind(4), &tail);                    // no last row given: first
    EXPECT_EQ(topIds().first(), 4);
    EXPECT_EQ(grid->InsertRowAfter(nullptr, nullptr, Ind(3)), grid->FindRecordRow(Ind(3)));   // duplicate
    EXPECT_EQ(grid->Box()->RowCount(), 5u);
    EXPECT_EQ(grid->FindTopRowByKey(0), grid->Box()->HeadItem());
    grid->Box()->HeadItem()->nextSibling->key = CTagGrid::kRowHighlight;
    EXPECT_EQ(grid->FindTopRowByKey(CTagGrid::kRowHighlight), grid->Box()->HeadItem()->nextSibling);
}

TEST_F(TagGridSelTest, FindRowByPath_FieldsInstancesAndFollowedLinks)
{
    Make();
    grid->SetRecordList(Ind(1));
    CTreeBoxItem *top = grid->Box()->HeadItem();
    CDataNode *birth = Ind(1)->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    CTreeBoxItem *date = grid->FindRowByPath(top, false, Path("INDI.BIRT.DATE"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(Node(date), birth->FindChild(TypeId::DATE));
    EXPECT_EQ(grid->FindRowByPath(top, false, Path("INDI.BIRT.NOTE")), nullptr);
    // Through the spouse family: its second child, the link followed on the way.
    CTreeBoxItem *fams = grid->FindRowByPath(top, false, Path("INDI.FAMS"));
    ASSERT_NE(fams, nullptr);
    CTreeBoxItem *child = grid->FindRowByPath(fams, true, Path("FAM.CHIL[2]"));
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(fams->key & CTagGrid::kRowLinkFollowed);
    EXPECT_EQ(Node(child)->GetLinkedRecord(), Ind(4));
    EXPECT_EQ(grid->FindRowByPath(fams, true, Path("FAM.CHIL[3]")), nullptr);
    // Following a row that is no link finds nothing.
    EXPECT_EQ(grid->FindRowByPath(date, true, Path("FAM.CHIL")), nullptr);
}

TEST_F(TagGridSelTest, PendingSelection_NewFieldAndNewRecord)
{
    auto *g = Make<EditorProbeGrid>();
    g->SetRecordList(Ind(1));
    g->pendingSelection.rowObject = Ind(1);
    g->pendingSelection.path = Path("INDI.BIRT.DATE");
    g->pendingSelection.kind = CTagGrid::PendingSelection::NewField;
    g->ApplyPendingSelection();
    CDataNode *date = Ind(1)->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
    EXPECT_EQ(Node(g->Box()->Caret()), date);
    EXPECT_TRUE(g->Box()->Caret()->selected);
    EXPECT_EQ(g->opened, QList<CDataNode *>({date}));
    EXPECT_EQ(g->pendingSelection.kind, CTagGrid::PendingSelection::None);   // forgotten
    // A new record in a list: its row selected, its first editable field opened.
    g->opened.clear();
    g->SetRecord(Individuals(), true, false, false);
    g->pendingSelection.kind = CTagGrid::PendingSelection::NewRecord;
    g->pendingSelection.node = Ind(3);
    g->ApplyPendingSelection();
    ASSERT_EQ(g->opened.size(), 1);
    EXPECT_EQ(g->opened.first()->GetOwnerRecord(), Ind(3));
    EXPECT_NE(g->Box()->Caret(), g->FindRecordRow(Ind(3)));   // the caret went into the record
    EXPECT_EQ(g->Box()->GetTopLevelAncestor(g->Box()->Caret()), g->FindRecordRow(Ind(3)));
    // A path that leads nowhere changes nothing.
    g->opened.clear();
    CTreeBoxItem *caret = g->Box()->Caret();
    g->pendingSelection.rowObject = Ind(5);
    g->pendingSelection.kind = CTagGrid::PendingSelection::NewField;
    g->pendingSelection.path = Path("INDI.DEAT.PLAC");
    g->ApplyPendingSelection();
    EXPECT_EQ(g->Box()->Caret(), caret);
    EXPECT_TRUE(g->opened.isEmpty());
}

TEST_F(TagGridSelTest, CompareRows_RowsWithoutObjectAndFlags)
{
    Make();
    grid->allowEmptyRows = true;
    grid->SetRecordList(Ind(1));
    CDataNode *name = Ind(1)->FindChild(TypeId::NAME);
    // A record flag field of the schema, not in the tree.
    const CTypeNode *flagType = nullptr;
    if (const CTypeNode *flags = Ind(1)->GetFieldType()->FindChildById(TypeId::Flags))
        for (const CTypeNode *t = flags->FirstChildType(); t && !flagType; t = t->NextSibling())
            if (t->IsRecordFlag())
                flagType = t;
    ASSERT_NE(flagType, nullptr);
    std::unique_ptr<CDataNode> flag(NodeFactory::CreateForType(flagType));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(grid->CompareRowObjects(nullptr, nullptr), 0);
    EXPECT_LT(grid->CompareRowObjects(nullptr, name), 0);
    EXPECT_GT(grid->CompareRowObjects(name, nullptr), 0);
    EXPECT_GT(grid->CompareRowObjects(nullptr, flag.get()), 0);   // the flag goes first
    EXPECT_LT(grid->CompareRowObjects(flag.get(), nullptr), 0);
}

// Catches the refreshed list dropping the filter: a rebuild after a commit
// showed every record while the bar still held "sm".
TEST_F(TagGridSelTest, Refresh_KeepsTheStandingFilter)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    QTest::keyClicks(grid->FilterBar()->Field(0), QStringLiteral("sm"));
    ASSERT_EQ(grid->Box()->ShownRowCount(), 3);
    grid->Rebuild();
    EXPECT_EQ(grid->Box()->ShownRowCount(), 3);
    EXPECT_EQ(topIds(), QList<int>({1, 3, 4}));
    ASSERT_NE(grid->Box()->Caret(), nullptr);
    EXPECT_FALSE(grid->Box()->Caret()->hidden);
    EXPECT_TRUE(grid->Box()->Caret()->selected);
    // Typing on narrows from there.
    QTest::keyClicks(grid->FilterBar()->Field(1), QStringLiteral("Al"));
    EXPECT_EQ(topIds(), QList<int>({4}));
    // An empty bar leaves every row after a rebuild.
    grid->FilterBar()->ClearFilter();
    grid->Rebuild();
    EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
}

TEST_F(TagGridSelTest, RefreshColumns_FromAGivenSetKeepingSortKeys)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    CPrefsColumnSet set;
    set << CPrefsColData(QStringLiteral("Name"), QString(), 20, true);
    set << CPrefsColData(QStringLiteral("Born"), QStringLiteral("%INDI.BIRT.DATE%"), 12, true);
    set << CPrefsColData(QStringLiteral("Place"), QStringLiteral("%INDI.BIRT.PLAC%"), 13, true);
    grid->RefreshColumns(&set);
    ASSERT_EQ(grid->Header()->GetColumnCount(), 3);
    EXPECT_EQ(grid->Header()->GetColumn(2)->text, QStringLiteral("Place"));
    grid->Sort(2, false, 0, true);
    set.removeLast();
    grid->RefreshColumns(&set);
    EXPECT_EQ(grid->Header()->GetColumnCount(), 2);
    EXPECT_EQ(grid->Header()->GetColumn(1)->text, QStringLiteral("Born"));
    // The key on the column that went is not kept.
    for (const CTagGrid::SortKey &k : grid->SortKeys())
        EXPECT_LT(k.column, 2);
}

namespace {

struct PreferencesProbe : CUiAppSink
{
    QList<int> pages;
    QString AppFolder(int) override { return QString(); }
    void Broadcast(BroadcastHint, bool) override {}
    void ShowPreferences(int page) override { pages << page; }
};

} // namespace

TEST_F(TagGridSelTest, Options_OpensTheRecordListsPage)
{
    PreferencesProbe probe;
    LindorelTest::ScopedSink<CUiAppSink> use(SetUiAppSink, GetUiAppSink, &probe);
    Make();
    grid->OnOptions();
    EXPECT_EQ(probe.pages, QList<int>({10}));
}

TEST_F(TagGridSelTest, FlatList_HeadingsAndKeys)
{
    auto *flat = Make<CTagGridFlat>();
    CTreeBoxItem *parents = flat->AddHeading(QStringLiteral("Parents:"));
    CTreeBoxItem *john = flat->AddRecordItem(Ind(1));
    CTreeBoxItem *mary = flat->AddRecordItem(Ind(2));
    flat->AddHeading(QStringLiteral("Children:"));
    CTreeBoxItem *william = flat->AddRecordItem(Ind(3));
    EXPECT_EQ(flat->LabelText(parents), QStringLiteral("Parents:"));
    EXPECT_TRUE(flat->LabelText(john).contains(QStringLiteral("1850"))) << flat->LabelText(john).toStdString();
    EXPECT_EQ(john->expandState, 0);
    struct Step
    {
        int key;
        CTreeBoxItem *caret;
    };
    const Step steps[] = {
        {Qt::Key_Home, john}, {Qt::Key_Down, mary}, {Qt::Key_Down, william},   // over "Children:"
        {Qt::Key_Down, william}, {Qt::Key_Up, mary}, {Qt::Key_Up, john}, {Qt::Key_Up, john},
        {Qt::Key_End, william}, {Qt::Key_Left, william}, {Qt::Key_Return, william},
    };
    flat->Box()->setFocus();
    for (const Step &s : steps) {
        QTest::keyClick(flat->Box(), Qt::Key(s.key));
        EXPECT_EQ(flat->Box()->Caret(), s.caret) << s.key;
        EXPECT_TRUE(s.caret->selected);
        EXPECT_FALSE(parents->selected);
    }
}
