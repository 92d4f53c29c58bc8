// Named lists: the chain and its lookups, adding and dropping records, the
// reset of a new project, and the "_LIST" blocks of the GEDCOM header read
// back and written again.

#include "recordlists/tests/records_fixture.h"

#include "core/startup.h"
#include "model/tree/recordids.h"
#include "query/qkfilter.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "recordlists/flagops.h"

namespace {

using RecordsTest::CountingListsSink;
using RecordsTest::FamilyBytes;
using RecordsTest::ReadRecordsGedcom;
using RecordsTest::StartRecordsModel;
using RecordsTest::StopRecordsModel;
using RecordsTest::WriteRecordsGedcom;

CRecordNode *NlInd(int id)
{
    return FindRecordById(int(RecordKind::Individual), id);
}

QList<int> NlItemIds(const CNamedList *list)
{
    QList<int> ids;
    for (const CNamedListItem &item : list->GetItems())
        ids.append(item.record ? item.record->GetRecordId() : -1);
    return ids;
}

// The family file with a header that holds the given lines after CHAR.
QByteArray NlFamilyWithHeader(const QByteArray &headerLines)
{
    QByteArray bytes = FamilyBytes();
    const qsizetype at = bytes.indexOf("1 CHAR UTF-8");
    const qsizetype end = bytes.indexOf('\n', at) + 1;
    bytes.insert(end, headerLines);
    return bytes;
}

class NamedListTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartRecordsModel()); }
    static void TearDownTestSuite() { StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes()));
        SetNamedListsSink(&sink);
    }
    void TearDown() override { SetNamedListsSink(nullptr); }
    CountingListsSink sink;
};

TEST_F(NamedListTest, NewProjectHasTheAutoListsNewestFirst)
{
    QStringList names;
    GetNamedListNames(names, false);
    EXPECT_EQ(names, (QStringList{"Key Individuals", "Work in Progress", "Bookmarks"}));
    EXPECT_EQ(FindNamedList(QStringLiteral("bookmarks")), FindNamedList(QStringLiteral("Bookmarks")));
    EXPECT_NE(FindNamedList(QStringLiteral("bookmarks")), nullptr);
}

TEST_F(NamedListTest, FindOrCreateCollapsesBlanks)
{
    CNamedList *wip = FindNamedList(QStringLiteral("Work in Progress"));
    EXPECT_EQ(FindOrCreateNamedList(QStringLiteral("  Work  in \tProgress "), true), wip);
    EXPECT_EQ(sink.changed, 0);
    EXPECT_EQ(CreateNamedListIfAbsent(QStringLiteral("work in progress"), true), nullptr);

    CNamedList *made = FindOrCreateNamedList(QStringLiteral(" Research   A "), true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("Research A"));
    EXPECT_EQ(GetFirstNamedList(), made);
    EXPECT_EQ(sink.changed, 1);

    QStringList names;
    made->SetName(QStringLiteral("A & B"));
    GetNamedListNames(names, true);
    EXPECT_EQ(names.first(), QStringLiteral("A && B"));
    delete made;
    EXPECT_EQ(FindNamedList(QStringLiteral("A & B")), nullptr);
}

TEST_F(NamedListTest, AddRecordRulesAndCommonType)
{
    CNamedList *list = FindNamedList(QStringLiteral("Bookmarks"));
    list->AddRecord(GetHeaderRecord(true), true, false);
    list->AddRecord(nullptr, true, false);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(sink.changed, 0);

    list->AddRecord(NlInd(1), true, false);
    list->AddRecord(NlInd(1), true, true);    // already there: skipped
    list->AddRecord(NlInd(1), false, false);  // a second item on purpose
    EXPECT_EQ(NlItemIds(list), (QList<int>{1, 1}));
    EXPECT_EQ(sink.changed, 1);
    EXPECT_EQ(list->GetCommonRecordType(), NlInd(1)->GetFieldType());

    list->AddRecord(FindRecordById(int(RecordKind::Family), 1), false, true);
    EXPECT_EQ(list->GetCommonRecordType(), nullptr);
    list->RemoveRecord(NlInd(1));
    EXPECT_EQ(list->GetCount(), 2);
    list->RemoveAll();
    EXPECT_EQ(list->GetCommonRecordType(), nullptr);
}

TEST_F(NamedListTest, DeletedRecordLeavesEveryListAtTheCommit)
{
    CNamedList *a = FindNamedList(QStringLiteral("Bookmarks"));
    CNamedList *b = FindNamedList(QStringLiteral("Key Individuals"));
    for (int id : {3, 4, 5})
        a->AddRecord(NlInd(id), false, false);
    b->AddRecord(NlInd(4), false, false);

    NlInd(4)->GetParent()->DeleteChild(NlInd(4));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(NlItemIds(a), (QList<int>{3, 5}));
    EXPECT_EQ(b->GetCount(), 0);

    a->DeleteListedRecords();
    EXPECT_EQ(a->GetCount(), 0);
    EXPECT_EQ(NlInd(3), nullptr);
    EXPECT_EQ(NlInd(5), nullptr);
    EXPECT_NE(NlInd(1), nullptr);
}

TEST_F(NamedListTest, NewProjectKeepsAutoListsEmptyAndDropsTheRest)
{
    CNamedList *bookmarks = FindNamedList(QStringLiteral("Bookmarks"));
    bookmarks->AddRecord(NlInd(1), false, false);
    bookmarks->SetText(QStringLiteral("note"));
    bookmarks->SetEditable(true);
    bookmarks->SetName(QStringLiteral("bookmarks"));
    new CNamedList(QStringLiteral("Mine"));

    ClearRecordTree();
    EXPECT_EQ(FindNamedList(QStringLiteral("Mine")), nullptr);
    CNamedList *kept = FindNamedList(QStringLiteral("Bookmarks"));
    ASSERT_EQ(kept, bookmarks);
    EXPECT_EQ(kept->GetName(), QStringLiteral("bookmarks"));
    EXPECT_EQ(kept->GetCount(), 0);
    EXPECT_TRUE(kept->GetText().isEmpty());
    EXPECT_TRUE(kept->IsEditable());
    kept->SetName(QStringLiteral("Bookmarks"));
    kept->SetEditable(false);
}

TEST_F(NamedListTest, ReadsListsFromTheHeaderAndTakesThemOut)
{
    ASSERT_TRUE(ReadRecordsGedcom(NlFamilyWithHeader(
        "1 _LIST Research\n"
        "2 _FLAG xEy\n"
        "2 _NOTE First line\n"
        "3 CONT second line\n"
        "2 _IDS I1,F1,X7,I999,I2\n"
        "3 _NOTE about Mary\n"
        "2 _IDS I3, I4\n"
        "1 _LIST bookmarks\n"
        "2 _FLAG e\n"
        "2 _IDS  I5\n"
        "1 _LIST Research\n"
        "2 _FLAG xEy\n"
        "2 _IDS S1\n"
        "1 _LIST Other\n"
        "2 _FLAG xEy\n"
        "1 _LIST other\n"
        "2 _IDS I1\n")));

    CNamedList *research = FindNamedList(QStringLiteral("Research"));
    ASSERT_NE(research, nullptr);
    EXPECT_TRUE(research->IsEditable());
    EXPECT_EQ(research->GetText(), QStringLiteral("First line\nsecond line"));
    QList<QString> texts;
    QList<int> kinds;
    for (const CNamedListItem &item : research->GetItems()) {
        texts.append(item.text);
        kinds.append(item.record->GetRecordKind());
    }
    // X7 names no kind, I999 no record, " I4" starts with a blank: skipped.
    EXPECT_EQ(NlItemIds(research), (QList<int>{1, 1, 2, 3, 1}));
    EXPECT_EQ(kinds, (QList<int>{0, 1, 0, 0, 3}));
    EXPECT_EQ(texts, (QList<QString>{"", "", "about Mary", "", ""}));

    CNamedList *bookmarks = FindNamedList(QStringLiteral("Bookmarks"));
    EXPECT_FALSE(bookmarks->IsEditable());   // a lower-case e is no flag
    // The last of two blocks of one name decides the flag.
    EXPECT_FALSE(FindNamedList(QStringLiteral("Other"))->IsEditable());
    EXPECT_EQ(NlItemIds(bookmarks), (QList<int>{5}));

    for (CDataNode *f = GetHeaderRecord(false)->GetFirstChild(); f; f = f->GetNextSibling())
        EXPECT_NE(f->GetTypeId(), 3141);
}

TEST_F(NamedListTest, SaveAndReloadKeepsListsInReverseOrder)
{
    CNamedList *a = FindOrCreateNamedList(QStringLiteral("A"), false);
    a->AddRecord(NlInd(2), false, false);
    a->AddRecord(NlInd(1), false, false);
    a->GetItems().back().text = QStringLiteral("line one\nline two");
    a->AddRecord(NlInd(3), false, false);
    a->SetText(QString(300, u'x'));
    a->SetEditable(true);
    CNamedList *b = FindOrCreateNamedList(QStringLiteral("B"), false);
    for (int i = 0; i < 60; ++i)
        b->AddRecord(NlInd(1 + i % 5), false, false);

    const QByteArray saved = WriteRecordsGedcom();
    EXPECT_TRUE(saved.contains("1 _LIST B\r\n"));
    EXPECT_TRUE(saved.contains("2 _IDS I2,I1\r\n3 _NOTE line one\r\n4 CONT line two\r\n2 _IDS I3\r\n"));
    EXPECT_LT(saved.indexOf("1 _LIST B"), saved.indexOf("1 _LIST A"));
    for (const QByteArray &line : saved.split('\n'))
        EXPECT_LE(line.trimmed().size(), 255) << line.constData();

    ASSERT_TRUE(ReadRecordsGedcom(saved));
    QStringList names;
    GetNamedListNames(names, false);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"A", "B"}));
    CNamedList *a2 = FindNamedList(QStringLiteral("A"));
    EXPECT_EQ(NlItemIds(a2), (QList<int>{2, 1, 3}));
    EXPECT_EQ(a2->GetText(), QString(300, u'x'));
    EXPECT_TRUE(a2->IsEditable());
    EXPECT_EQ(std::next(a2->GetItems().begin())->text, QStringLiteral("line one\nline two"));
    EXPECT_EQ(FindNamedList(QStringLiteral("B"))->GetCount(), 60);
}

TEST_F(NamedListTest, QueriesSeeTheLists)
{
    CQkNamedListSource *source = GetQkNamedListSource();
    ASSERT_NE(source, nullptr);
    FindNamedList(QStringLiteral("Bookmarks"))->AddRecord(NlInd(2), false, false);
    EXPECT_TRUE(source->ListExists(QStringLiteral("bookmarks")));
    EXPECT_FALSE(source->ListExists(QStringLiteral("Nowhere")));
    EXPECT_TRUE(source->ListContains(QStringLiteral("Bookmarks"), NlInd(2)));
    EXPECT_FALSE(source->ListContains(QStringLiteral("Bookmarks"), NlInd(1)));
    EXPECT_FALSE(source->ListContains(QStringLiteral("Nowhere"), NlInd(2)));
}

TEST_F(NamedListTest, DefaultColumnsAndNameLength)
{
    CPrefsColumnSet set{CPrefsColData(QStringLiteral("x"), QStringLiteral("y"), 3, false)};
    SetDefaultNamedListColumns(&set);
    ASSERT_EQ(set.size(), 2);
    EXPECT_TRUE(set[0].expression.isEmpty());
    EXPECT_EQ(set[0].width, 30);
    EXPECT_EQ(set[1].heading, QStringLiteral("Record Id"));
    EXPECT_EQ(set[1].expression, QStringLiteral("=RecordId()"));
    EXPECT_EQ(set[1].width, 11);

    EXPECT_TRUE(CheckNamedListNameLength(QString(200, u'n'), false));
    EXPECT_FALSE(CheckNamedListNameLength(QString(201, u'n'), false));
}

// What the lists ask of the user interface: the wait cursor brackets the whole
// delete (the records are gone before it ends), the default needs no window
// system, and the name-length message reaches the core's message box.
class NlRecordingUiSink : public CNamedListUiSink
{
public:
    QStringList calls;
    void BeginWait() override { calls.append(QStringLiteral("begin")); }
    void EndWait() override
    {
        calls.append(NlInd(3) ? QStringLiteral("end, record kept") : QStringLiteral("end"));
    }
};

TEST_F(NamedListTest, AsksTheUserInterfaceThroughItsSinks)
{
    NlRecordingUiSink ui;
    SetNamedListUiSink(&ui);
    EXPECT_EQ(&GetNamedListUiSink(), &ui);
    CNamedList *list = FindNamedList(QStringLiteral("Bookmarks"));
    list->AddRecord(NlInd(3), false, false);
    list->DeleteListedRecords();
    EXPECT_EQ(ui.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));

    SetNamedListUiSink(nullptr);
    EXPECT_NE(&GetNamedListUiSink(), &ui);
    list->AddRecord(NlInd(4), false, false);
    list->DeleteListedRecords();   // the default: nothing shown, the records go
    EXPECT_EQ(NlInd(4), nullptr);
    EXPECT_EQ(ui.calls.size(), 2);

    CUtMessageScript script;
    EXPECT_TRUE(CheckNamedListNameLength(QString(200, u'n'), true));
    EXPECT_FALSE(CheckNamedListNameLength(QString(201, u'n'), false));
    EXPECT_EQ(script.Count(), 0);
    EXPECT_FALSE(CheckNamedListNameLength(QString(201, u'n'), true));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("Name is too long.")));
}

} // namespace

// The list tasks of the Named Lists and Record Flags dialog: copying the
// individuals with (or without) a flag into a list adds each once and keeps
// those listed already; setting a flag on the list's members (or on the
// others) reaches exactly them.
TEST_F(NamedListTest, FlagAndListSetOperationsReachEachIndividualOnce)
{
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), true);
    ASSERT_NE(flag, nullptr);
    QList<int> everyone;
    for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
        everyone << static_cast<CRecordNode *>(n)->GetRecordId();
    ASSERT_GE(everyone.size(), 3);
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Some"), false);
    list->AddRecord(NlInd(everyone[1]), false, false);

    // The flag on the members, then on the others.
    EXPECT_EQ(SetFlagByListMembership(list, flag, true), 1);
    EXPECT_TRUE(IndividualHasFlag(dynamic_cast<CIndRec *>(NlInd(everyone[1])), flag));
    EXPECT_FALSE(IndividualHasFlag(dynamic_cast<CIndRec *>(NlInd(everyone[0])), flag));
    EXPECT_EQ(SetFlagByListMembership(list, flag, true), 0);   // held already

    // Those without the flag go into the list once; the member stays first.
    EXPECT_EQ(AddFlaggedIndividualsToList(list, flag, false), everyone.size() - 1);
    EXPECT_EQ(list->GetCount(), everyone.size());
    EXPECT_EQ(NlItemIds(list).front(), everyone[1]);
    EXPECT_EQ(AddFlaggedIndividualsToList(list, flag, false), 0);
    EXPECT_EQ(AddFlaggedIndividualsToList(list, flag, true), 0);   // the flagged one is listed
    EXPECT_EQ(SetFlagByListMembership(list, flag, false), 0);       // nobody is outside
    CDataNode::BroadcastAndCommit();
}
