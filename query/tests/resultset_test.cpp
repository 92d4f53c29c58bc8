// Result sets: typed columns of different lengths, buddy columns, the sort
// chain with item columns in date mode, and items of deleted records.

#include "query_fixture.h"

#include "query/qkresultset.h"

#include "model/tree/datarefpath.h"

namespace {

using QueryTest::QueryFixture;
class ResultSetTest : public QueryFixture {};

TEST_F(ResultSetTest, ColumnsBuddiesAndWrongTypes)
{
    CQkResultSet set;
    auto *items = new CQkResultSetColumn;
    ASSERT_TRUE(items->SetType(CQkResultSetColumn::Items));
    items->hidden = true;
    auto *texts = new CQkResultSetColumn;
    ASSERT_TRUE(texts->SetType(CQkResultSetColumn::Texts));
    texts->buddy = items;
    auto *numbers = new CQkResultSetColumn;
    ASSERT_TRUE(numbers->SetType(CQkResultSetColumn::Integers));
    set.AddColumn(items);
    set.AddColumn(texts);
    set.AddColumn(numbers);
    EXPECT_EQ(items->AddText(QStringLiteral("x")), -1);
    EXPECT_EQ(texts->AddItem(Ind(1)), -1);
    for (int id : {1, 2, 3}) {
        items->AddItem(Ind(id));
        texts->AddText(QStringLiteral("row %1").arg(id));
    }
    numbers->AddInteger(5, false);
    numbers->AddInteger(0, true);
    EXPECT_EQ(set.GetRowCount(), 3);
    EXPECT_EQ(set.GetItem(2, 1), Ind(3));   // through the buddy
    EXPECT_EQ(set.GetItem(2, 2), nullptr);
    EXPECT_EQ(numbers->GetCellText(0), QStringLiteral("5"));
    EXPECT_EQ(numbers->GetCellText(1), QString());
    EXPECT_EQ(numbers->GetCellText(2), QString());   // beyond its values
    CQkResultSetColumn bad;
    EXPECT_FALSE(bad.SetType(7));
    EXPECT_EQ(bad.AddText(QStringLiteral("x")), -1);
    set.MoveHiddenColumnsLast();
    EXPECT_EQ(set.GetLastColumn(), items);
    EXPECT_EQ(set.GetColumn(0), texts);
}

TEST_F(ResultSetTest, SortChainAndDateMode)
{
    CQkResultSet set;
    auto *dates = new CQkResultSetColumn;
    dates->SetType(CQkResultSetColumn::Items);
    dates->compareMode = 1;
    dates->sortPriority = 2;
    auto *numbers = new CQkResultSetColumn;
    numbers->SetType(CQkResultSetColumn::Integers);
    numbers->sortPriority = 1;
    set.AddColumn(dates);
    set.AddColumn(numbers);
    CDataRefPath birth;
    ASSERT_TRUE(birth.Parse(QStringLiteral("INDI.BIRT.DATE")));
    CDataRefPath name;
    ASSERT_TRUE(name.Parse(QStringLiteral("INDI.NAME")));
    // Rows: 1850 date, no item, 1849 date, a name field; all with equal numbers.
    dates->AddItem(birth.Evaluate(Ind(1)));
    dates->AddItem(nullptr);
    dates->AddItem(birth.Evaluate(Ind(5)));
    dates->AddItem(name.Evaluate(Ind(2)));
    for (int i = 0; i < 4; ++i)
        numbers->AddInteger(1, false);
    EXPECT_EQ(set.GetSortChain(), numbers);
    EXPECT_EQ(numbers->nextSort, dates);
    EXPECT_EQ(set.SortedRowOrder(), (std::vector<int>{1, 2, 0, 3}));
    dates->ascending = false;
    EXPECT_EQ(set.SortedRowOrder(), (std::vector<int>{3, 0, 2, 1}));
}

TEST_F(ResultSetTest, DeletedItemsAreCleared)
{
    CQkResultSet set;
    auto *items = new CQkResultSetColumn;
    items->SetType(CQkResultSetColumn::Items);
    set.AddColumn(items);
    items->AddItem(Ind(4));
    EXPECT_FALSE(set.RefreshItems());
    Ind(4)->SetFlag(kNodeDeleted);
    EXPECT_TRUE(set.RefreshItems());
    Ind(4)->ClearFlag(kNodeDeleted);
    EXPECT_EQ(items->GetItem(0), nullptr);
}

} // namespace
