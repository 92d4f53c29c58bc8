// Block layout numbers on a host with round metrics (no windows).

#include "propbox/custom/propblocks.h"

#include <gtest/gtest.h>

namespace {

class FixedHost : public CQkPropPageBlockSink
{
public:
    QFont GetFont() override { return QFont(); }
    QFont GetLinkFont() override { return QFont(); }
    int GetRowHeight() override { return 20; }
    int GetLineHeight() override { return 14; }
    int GetRowGap() override { return 5; }
    int GetSeparatorGap() override { return 10; }
    int GetLabelOffset() override { return 3; }
    int GetLabelGap() override { return 4; }
    int GetPartGap() override { return 8; }
    int GetBigPartGap() override { return 20; }
    int DluToPixelsX(int n) override { return n; }
    int DluToPixelsY(int n) override { return n; }
    CDataNode *GetRecord() override { return nullptr; }
};

CQkPropPageBlock_Std *Field(int labelWidth, int minWidth, int percent = 100)
{
    auto *b = new CQkPropPageBlock_Std;
    b->part1.present = true;
    b->part1.labelWidth = labelWidth;
    b->part1.minWidth = minWidth;
    b->part1.percent = percent;
    return b;
}

struct Chain
{
    ~Chain() { FreePropPageBlocks(&head); }
    CQkPropPageBlock *Add(CQkPropPageBlock *b)
    {
        CQkPropPageBlock **tail = &head;
        while (*tail)
            tail = &(*tail)->next;
        *tail = b;
        return b;
    }
    CQkPropPageBlock *head = nullptr;
};

TEST(PropBlocks, EmptyChainLeavesAreaAlone)
{
    FixedHost host;
    QRect area(0, 10, 500, 300);
    int widest = -1, minHeight = -1;
    EXPECT_TRUE(LayoutPropPageBlocks(&host, nullptr, &area, &widest, &minHeight, true));
    EXPECT_EQ(widest, 0);
    EXPECT_EQ(minHeight, 0);
    EXPECT_EQ(area.top(), 10);
    EXPECT_FALSE(LayoutPropPageBlocks(nullptr, nullptr, &area, nullptr, nullptr, true));
}

TEST(PropBlocks, LabelsOfOneGroupShareTheValueColumn)
{
    FixedHost host;
    Chain chain;
    auto *a = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(40, 67)));
    auto *b = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(70, 67)));
    QRect area(0, 0, 500, 300);
    LayoutPropPageBlocks(&host, chain.head, &area, nullptr, nullptr, true);
    EXPECT_EQ(a->part1.valueRect.left(), 74);
    EXPECT_EQ(b->part1.valueRect.left(), 74);
    EXPECT_EQ(b->part1.valueRect.top(), 25);
    EXPECT_EQ(a->part1.valueRect.right() + 1, 500);
}

TEST(PropBlocks, PercentSplitsTheRow)
{
    FixedHost host;
    Chain chain;
    auto *a = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(30, 20, 60)));
    a->part2.present = true;
    a->part2.labelWidth = 10;
    a->part2.minWidth = 20;
    a->part2.percent = 40;
    QRect area(0, 0, 500, 300);
    LayoutPropPageBlocks(&host, chain.head, &area, nullptr, nullptr, true);
    // d = 492 x 60 / 100 = 295; the value column is 34.
    EXPECT_EQ(a->part1.valueWidth, 295 - 34);
    EXPECT_EQ(a->part2.labelRect.left(), 34 + 261 + 8);
    EXPECT_EQ(a->part2.valueRect.left(), 303 + 4 + 10);
    EXPECT_EQ(a->part1.valueRect.right() + 1, 303 - 8);
}

TEST(PropBlocks, VariableRowsShareTheRestAndSeparatorGaps)
{
    FixedHost host;
    Chain chain;
    auto *fixed = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(10, 20)));
    auto *sep = static_cast<CQkPropPageBlock_Sep *>(chain.Add(new CQkPropPageBlock_Sep));
    auto *v1 = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(10, 20)));
    auto *v3 = static_cast<CQkPropPageBlock_Std *>(chain.Add(Field(10, 20)));
    v1->part1.height = v3->part1.height = CQkPropPartDef::Variable;
    v1->part1.weight = 1;
    v3->part1.weight = 3;
    QRect area(0, 0, 300, 400);
    int minHeight = 0;
    LayoutPropPageBlocks(&host, chain.head, &area, nullptr, &minHeight, true);
    // The separator sits a gap below the field (its row gap taken back).
    EXPECT_EQ(sep->lineRect.top(), 20 + 10 - 1);
    EXPECT_EQ(v1->part1.valueRect.top(), 20 + 10 + 10);
    // Fixed: 20 + 2 x 10 separator gaps + one row gap between the variables.
    const int remaining = 400 - (20 + 20 + 5);
    EXPECT_EQ(v1->part1.valueRect.height(), remaining * 1 / 4);
    EXPECT_EQ(v3->part1.valueRect.height(), remaining * 3 / 4);
    EXPECT_EQ(minHeight, 45 + 40);
    EXPECT_EQ(fixed->part1.valueRect.height(), 20);
}

} // namespace
