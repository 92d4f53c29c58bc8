// The source box offscreen: the two search groups, the limit of 15 entries and
// "<More matches...>", the untitled entry text, typing that forgets a chosen
// record, choosing entries, the drop-down list of every source, and a deleted
// record forgotten at the commit.

#include "sources/ui/combosrcrec.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class SourceBoxSink final : public CComboSrcRecSink
{
public:
    void OnSrcRecChanged(CComboSrcRec *combo) override { changes.append(combo->GetRecord()); }
    void OnSrcRecMoreMatches(CComboSrcRec *) override { ++more; }
    QList<CRecordNode *> changes;
    int more = 0;
};

class SourceCombo : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override { ClearAllData(); }
    void TearDown() override { ClearAllData(); }

    // Sources with the titles, ids 1, 2, ... in order.
    static void ReadSources(const QStringList &titles)
    {
        QByteArray ged("0 HEAD\n");
        for (int i = 0; i < titles.size(); ++i) {
            ged += "0 @S" + QByteArray::number(i + 1) + "@ SOUR\n";
            if (!titles.at(i).isEmpty())
                ged += "1 TITL " + titles.at(i).toUtf8() + "\n";
        }
        ged += "0 TRLR\n";
        LindorelTest::ReadTestGedcom(ged, QStringLiteral("s.ged"));
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    static CRecordNode *Source(int id) { return CDataTree::LookupRecord(int(RecordKind::Source), id); }

    std::unique_ptr<CComboSrcRec> MakeCombo()
    {
        auto combo = std::make_unique<CComboSrcRec>();
        EXPECT_TRUE(combo->CreateSrc(nullptr, QRect(0, 0, 300, 24), 2764, nullptr, &sink));
        combo->show();
        return combo;
    }
    static bool TypingListShown(CComboSrcRec &combo)
    {
        auto *completer = combo.findChild<QCompleter *>();
        return completer && completer->popup()->isVisible();
    }

    SourceBoxSink sink;
};

TEST_F(SourceCombo, SearchGroupsAndOrder)
{
    ReadSources({QStringLiteral("Abbey rolls"), QStringLiteral("The abc book"), QStringLiteral("abc parish"),
                 QStringLiteral("Census"), QStringLiteral("ABC Census"), QStringLiteral("Grab bag")});
    // Each group is sorted by entry text without regard to case.
    const struct {
        const char *typed;
        QStringList expected;
    } cases[] = {
        // Two characters: only the entries that begin with them.
        {"ab", {QStringLiteral("Abbey rolls [1]"), QStringLiteral("ABC Census [5]"), QStringLiteral("abc parish [3]")}},
        // Three: those that contain it elsewhere follow the first group.
        {"abc", {QStringLiteral("ABC Census [5]"), QStringLiteral("abc parish [3]"), QStringLiteral("The abc book [2]")}},
        {"ensu", {QStringLiteral("ABC Census [5]"), QStringLiteral("Census [4]")}},
        {"zz", {}},
        // The id is part of the entry text.
        {"census [4", {QStringLiteral("Census [4]")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const CComboSrcRec::Entries entries = CComboSrcRec::Search(QString::fromLatin1(c.typed));
        EXPECT_EQ(entries.texts, c.expected);
        EXPECT_EQ(entries.moreIndex, -1);
    }
}

TEST_F(SourceCombo, FifteenEntriesThenMoreMatches)
{
    const struct {
        int sources;
        int entries;     // rows listed, "<More matches...>" included
        int moreIndex;
    } cases[] = {{15, 15, -1}, {16, 16, 15}, {20, 16, 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sources);
        QStringList titles;
        for (int i = 0; i < c.sources; ++i)
            titles << QStringLiteral("Register %1").arg(i, 2, 10, QLatin1Char('0'));
        ClearAllData();
        ReadSources(titles);
        const CComboSrcRec::Entries entries = CComboSrcRec::Search(QStringLiteral("reg"));
        EXPECT_EQ(entries.texts.size(), c.entries);
        EXPECT_EQ(entries.moreIndex, c.moreIndex);
        if (c.moreIndex >= 0) {
            EXPECT_EQ(entries.texts.at(c.moreIndex), QStringLiteral("<More matches...>"));
            EXPECT_EQ(entries.records.at(c.moreIndex), nullptr);
        }
    }
}

TEST_F(SourceCombo, UntitledSourceEntryText)
{
    ReadSources({QString(), QStringLiteral("  Parish Register  ")});
    EXPECT_EQ(CComboSrcRec::EntryText(Source(1)), QStringLiteral("[untitled] [1]"));
    EXPECT_EQ(CComboSrcRec::EntryText(Source(2)), QStringLiteral("Parish Register [2]"));
    EXPECT_EQ(CComboSrcRec::Search(QStringLiteral("[unt")).records, QList<CRecordNode *>{Source(1)});
}

TEST_F(SourceCombo, ChoosingTypingAndTheDropDownList)
{
    ReadSources({QStringLiteral("Parish Register"), QStringLiteral("Parish Census"), QStringLiteral("Will")});
    auto combo = MakeCombo();
    EXPECT_TRUE(combo->IsEmpty());

    combo->TypeText(QStringLiteral("par"));
    EXPECT_TRUE(TypingListShown(*combo));
    ASSERT_EQ(combo->GetEntries().texts.size(), 2);
    combo->ChooseEntry(1);   // "Parish Register [1]"
    EXPECT_EQ(combo->GetRecord(), Source(1));
    EXPECT_EQ(combo->GetText(), QStringLiteral("Parish Register [1]"));
    EXPECT_EQ(combo->LineEdit()->cursorPosition(), combo->GetText().size());
    EXPECT_FALSE(TypingListShown(*combo));
    ASSERT_EQ(sink.changes.size(), 1);

    // Choosing the same record again tells nobody.
    combo->TypeText(QStringLiteral("Parish Register"));   // forgets it at once
    EXPECT_EQ(combo->GetRecord(), nullptr);
    EXPECT_EQ(sink.changes.size(), 2);
    EXPECT_FALSE(combo->IsEmpty());

    // Emptied text: the list closes and empties.
    combo->TypeText(QString());
    EXPECT_FALSE(TypingListShown(*combo));
    EXPECT_TRUE(combo->GetEntries().texts.isEmpty());
    EXPECT_TRUE(combo->IsEmpty());

    // The drop-down list with an empty box lists every source, sorted.
    combo->OpenList();
    EXPECT_EQ(combo->GetEntries().texts, (QStringList{QStringLiteral("Parish Census [2]"),
                                                      QStringLiteral("Parish Register [1]"), QStringLiteral("Will [3]")}));
    EXPECT_EQ(combo->Combo()->count(), 3);

    combo->SetRecord(Source(3));
    EXPECT_EQ(combo->GetText(), QStringLiteral("Will [3]"));
    EXPECT_TRUE(combo->GetEntries().texts.isEmpty());
    EXPECT_EQ(sink.changes.last(), Source(3));
}

TEST_F(SourceCombo, MoreMatchesIsPostedToTheSink)
{
    QStringList titles;
    for (int i = 0; i < 17; ++i)
        titles << QStringLiteral("Register %1").arg(i);
    ReadSources(titles);
    auto combo = MakeCombo();
    combo->TypeText(QStringLiteral("Reg"));
    ASSERT_EQ(combo->GetEntries().moreIndex, CComboSrcRec::kMaxEntries);
    combo->ChooseEntry(CComboSrcRec::kMaxEntries);
    EXPECT_EQ(sink.more, 0);   // not before the list has closed
    QApplication::processEvents();
    EXPECT_EQ(sink.more, 1);
    EXPECT_EQ(combo->GetRecord(), nullptr);
}

TEST_F(SourceCombo, DeletedRecordIsForgottenAtTheCommit)
{
    ReadSources({QStringLiteral("Parish Register"), QStringLiteral("Will")});
    auto combo = MakeCombo();
    combo->SetRecord(Source(2));
    sink.changes.clear();

    CDataNode::GetRecordRoot(int(RecordKind::Source))->DeleteChild(Source(2));
    combo->OnBroadcast(BroadcastHint::DataChanged, nullptr);   // as the commit's broadcast does
    EXPECT_EQ(combo->GetRecord(), nullptr);
    EXPECT_EQ(sink.changes, QList<CRecordNode *>{nullptr});
    EXPECT_TRUE(combo->IsEmpty());
    CDataNode::BroadcastAndCommit();

    combo->SetRecord(Source(1));
    combo->OnBroadcast(BroadcastHint::ClearContents, nullptr);
    EXPECT_EQ(combo->GetRecord(), nullptr);
    EXPECT_TRUE(combo->IsEmpty());
}

} // namespace
