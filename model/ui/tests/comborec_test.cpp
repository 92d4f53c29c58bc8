// The record chooser combo on the small family: which records it offers, the
// order of its entries, "Browse..." through the pickers (answered by a test
// sink), the default entry.

#include "model/ui/comborec.h"

#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "recordlists/recentrecords.h"
#include "testing/scopedsink.h"
#include "testing/smallfamily.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CDataNode *ComboRec(const char *code)
{
    return FindRecordByIdCode(QString::fromLatin1(code));
}

struct ComboPickers : CQkComboRecUiSink
{
    CDataNode *CurrentRecord() override { return current; }
    int ChooseRecordKind(QWidget *, const QList<int> &kinds) override
    {
        offeredKinds = kinds;
        return chosenKind;
    }
    CDataNode *PickRecord(QWidget *, int kind, int sex) override
    {
        pickedKinds.push_back(kind);
        pickedSex.push_back(sex);
        return pick;
    }
    CDataNode *current = nullptr;
    int chosenKind = -1;
    CDataNode *pick = nullptr;
    QList<int> offeredKinds;
    std::vector<int> pickedKinds, pickedSex;
};

struct SelChanges : CQkComboRecSink
{
    void OnComboRecSelChanged(CQkComboRec *) override { ++count; }
    int count = 0;
};

// The records of the entries, in order; null for the extra entries.
std::vector<CDataNode *> Entries(const CQkComboRec &combo)
{
    std::vector<CDataNode *> out;
    for (int i = 0; i < combo.count(); ++i)
        out.push_back(reinterpret_cast<CDataNode *>(combo.itemData(i).value<quintptr>()));
    return out;
}

class ComboRecTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LindorelTest::StartModelWithSmallFamily(); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ClearRecentRecordLists();
        AddRecentRecord(ComboRec("I2"));
        AddRecentRecord(ComboRec("I3"));   // most recent
    }
    void TearDown() override { ClearRecentRecordLists(); }

    ComboPickers pickers;
    LindorelTest::ScopedSink<CQkComboRecUiSink> scoped{SetComboRecUiSink, GetComboRecUiSink, &pickers};
    SelChanges changes;
};

TEST_F(ComboRecTest, Fill_RecentIndividualsAndRootBySexFilter)
{
    ASSERT_EQ(CDataNode::GetRootIndividual(), ComboRec("I1"));
    struct Case
    {
        int sex;
        std::vector<const char *> records;
    };
    const Case cases[] = {
        {3, {"I3", "I2", "I1"}},
        {0, {"I3", "I1"}},
        {1, {"I2"}},
    };
    for (const Case &c : cases) {
        CQkComboRec combo;
        combo.SetSexFilter(c.sex);
        combo.Fill(0, &changes, true, false, false);
        std::vector<CDataNode *> want;
        for (const char *code : c.records)
            want.push_back(ComboRec(code));
        want.push_back(nullptr);   // "Browse..."
        EXPECT_EQ(Entries(combo), want) << "sex " << c.sex;
        EXPECT_EQ(combo.itemText(combo.count() - 1), QStringLiteral("Browse..."));
        EXPECT_EQ(combo.currentIndex(), -1);
    }
}

TEST_F(ComboRecTest, Fill_FamiliesOnlyTheCurrentRecordAndTheExtras)
{
    pickers.current = ComboRec("F1");
    CQkComboRec combo;
    combo.Fill(1, &changes, true, true, true);
    EXPECT_EQ(Entries(combo), (std::vector<CDataNode *>{ComboRec("F1"), nullptr, nullptr}));
    EXPECT_TRUE(combo.itemText(0).startsWith(QStringLiteral("Family of "))) << combo.itemText(0).toStdString();
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Default"));
    EXPECT_EQ(combo.GetSelectedRecord(), ComboRec("F1"));
    // The default entry gives no record.
    combo.SelectDefault();
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.GetSelectedRecord(), nullptr);
    // A current record of another kind is not taken.
    pickers.current = ComboRec("I1");
    combo.Fill(1, &changes, true, true, false);
    EXPECT_EQ(combo.GetSelectedRecord(), nullptr);
}

TEST_F(ComboRecTest, AddRecord_AppendKeepsThePlaceOtherwiseToTheTop)
{
    CQkComboRec combo;
    combo.Fill(0, &changes, true, false, false);   // I3 I2 I1 Browse
    combo.AddRecord(ComboRec("I1"), true, false);
    EXPECT_EQ(combo.FindRecord(ComboRec("I1")), 2);
    EXPECT_EQ(combo.count(), 4);
    combo.AddRecord(ComboRec("I5"), true, true);   // before "Browse..."
    EXPECT_EQ(combo.FindRecord(ComboRec("I5")), 3);
    EXPECT_EQ(combo.GetSelectedRecord(), ComboRec("I5"));
    combo.AddRecord(ComboRec("I1"), false, true);
    EXPECT_EQ(combo.FindRecord(ComboRec("I1")), 0);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_TRUE(combo.IsBrowseIndex(4));
    combo.AddRecord(nullptr, false, true);
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.RemoveAllRecords();
    EXPECT_EQ(Entries(combo), std::vector<CDataNode *>{nullptr});
}

TEST_F(ComboRecTest, Browse_CancelRestoresPickMovesToTheTop)
{
    CQkComboRec combo;
    combo.Fill(0, &changes, true, false, false);   // I3 I2 I1 Browse
    combo.setCurrentIndex(1);
    combo.OnSelChange();   // I2 chosen: to the top
    EXPECT_EQ(combo.FindRecord(ComboRec("I2")), 0);
    EXPECT_EQ(changes.count, 1);

    // Browse, picker cancelled: I2 again.
    combo.setCurrentIndex(combo.count() - 1);
    combo.OnSelChange();
    EXPECT_EQ(pickers.pickedKinds, std::vector<int>{0});
    EXPECT_EQ(combo.GetSelectedRecord(), ComboRec("I2"));
    EXPECT_EQ(changes.count, 2);

    // Browse, a record picked: at the top, selected, remembered as recent.
    pickers.pick = ComboRec("I5");
    combo.setCurrentIndex(combo.count() - 1);
    combo.OnSelChange();
    EXPECT_EQ(combo.FindRecord(ComboRec("I5")), 0);
    EXPECT_EQ(combo.GetSelectedRecord(), ComboRec("I5"));
    EXPECT_EQ(GetRecentRecordList(0).value(0), ComboRec("I5"));

    // Browse cancelled after the selected entry went away: no selection.
    pickers.pick = nullptr;
    combo.RemoveRecord(ComboRec("I5"));
    combo.RemoveRecord(ComboRec("I3"));
    combo.RemoveRecord(ComboRec("I2"));
    combo.RemoveRecord(ComboRec("I1"));
    combo.setCurrentIndex(combo.count() - 1);
    combo.OnSelChange();
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(ComboRecTest, Browse_AnyKindAsksForTheKindUnlessOnlyOneIsAllowed)
{
    CQkComboRec combo;
    combo.Fill(-1, &changes, true, false, false);
    // No kind allowed: the eleven kinds up to source templates are offered.
    combo.setCurrentIndex(combo.count() - 1);
    combo.OnSelChange();
    EXPECT_EQ(pickers.offeredKinds, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(pickers.pickedKinds.empty());   // the chooser was cancelled
    EXPECT_EQ(changes.count, 0);

    // One kind allowed: straight to its picker.
    pickers.offeredKinds.clear();
    combo.AllowKind(3, true);
    EXPECT_TRUE(combo.IsKindAllowed(3, true));
    pickers.pick = ComboRec("S1");
    combo.setCurrentIndex(combo.count() - 1);
    combo.OnSelChange();
    EXPECT_TRUE(pickers.offeredKinds.isEmpty());
    EXPECT_EQ(pickers.pickedKinds, std::vector<int>{3});
    EXPECT_EQ(combo.GetSelectedRecord(), ComboRec("S1"));

    // All kinds: the header only on request.
    combo.AllowAllKinds(false);
    EXPECT_TRUE(combo.IsKindAllowed(10, false));
    EXPECT_FALSE(combo.IsKindAllowed(11, false));
    EXPECT_FALSE(combo.IsKindAllowed(3, true));
}

} // namespace
