// Formatted-document items: citation number merging, paragraph text with item
// offsets, table flag words, and freeing long chains.

#include "document/fddocitem.h"

#include <gtest/gtest.h>

namespace {

// The list must stay sorted and free of duplicates, whatever order numbers come in.
TEST(FdLineCitLink, AddNumber_KeepsSortedUniqueList)
{
    struct Case { const char *before; int n; const char *after; };
    const Case cases[] = {
        {"", 5, "5"},         {"1,3", 5, "1,3,5"}, {"1,3", 2, "1,2,3"},
        {"1,3", 3, "1,3"},    {"1,3", 1, "1,3"},   {"4", 1, "1,4"},
        {"10,20", 15, "10,15,20"}, {"9", 10, "9,10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + std::to_string(c.n));
        CFdLineCitLink item;
        item.numbers = QString::fromLatin1(c.before);
        item.AddNumber(c.n);
        EXPECT_EQ(item.numbers, QString::fromLatin1(c.after));
    }
}

// Offsets of invisible items equal the offset of the next visible character.
TEST(FdPara, BuildText_SetsOffsetsOfEveryItem)
{
    CFdPara para(0, 0, 0, 0);
    CFdLineItem **tail = &para.lineItems;
    auto add = [&](CFdLineItem *item) {
        *tail = item;
        tail = &item->next;
    };
    CFdDocItem::AppendTextItem(tail, QStringLiteral("ab"));
    add(new CFdLineFontStyle(kFdLineBold, true));
    add(new CFdLineTab);
    add(new CFdLineRecLink(QStringLiteral("Smith"), nullptr, true));
    auto *cit = new CFdLineCitLink;
    cit->AddNumber(2);
    cit->AddNumber(1);
    add(cit);
    add(new CFdLineIndex(QStringLiteral("hidden")));
    add(new CFdLineWebLink(QStringLiteral("http://x"), QStringLiteral("site")));
    add(new CFdLineAnchor(QStringLiteral("a1"), QStringLiteral("here")));
    CFdDocItem::AppendTextItem(tail, QString());   // nothing for an empty text
    para.BuildText();
    EXPECT_EQ(para.text, QStringLiteral("ab\tSmith1,2sitehere"));
    std::vector<int> offsets;
    for (CFdLineItem *item = para.lineItems; item; item = item->next)
        offsets.push_back(item->offset);
    EXPECT_EQ(offsets, (std::vector<int>{0, 2, 2, 3, 8, 11, 11, 15}));
}

TEST(FdPara, Bullet_ClearsFirstLineIndent)
{
    CFdPara single(1, 0, 1, -1);
    EXPECT_EQ(single.hasBullet, 1);
    EXPECT_EQ(single.bulletContinues, 0);
    EXPECT_EQ(single.firstLineIndent, 0);
    CFdPara multi(0, 0, 2, 0);
    EXPECT_EQ(multi.bulletContinues, 1);
    CFdPara none(0, 0, 7, -1);
    EXPECT_EQ(none.hasBullet, 0);
    EXPECT_EQ(none.firstLineIndent, -1);
}

TEST(FdTable, FlagWords_AnyCase_UnknownReported)
{
    bool bad = false;
    CFdTable t(1, 2, -2, QStringLiteral("NoBorder  dontsplitrows configcolindents ConfigColGap responsive deflist"),
               &bad, true);
    EXPECT_FALSE(bad);
    EXPECT_EQ(t.border, 0);
    EXPECT_EQ(t.splitRows, 0);
    EXPECT_EQ(t.configColIndents, 1);
    EXPECT_EQ(t.configColGap, 1);
    EXPECT_EQ(t.responsive, 1);
    EXPECT_EQ(t.deflist, 1);
    EXPECT_EQ(t.autostyle, 1);
    EXPECT_EQ(t.style, -1);
    EXPECT_EQ(t.nested, 1);
    EXPECT_EQ(t.Kind(), kFdDocTable);

    CFdTable u(0, 0, 3, QStringLiteral("noborder wobbly"), &bad, false);
    EXPECT_TRUE(bad);
    EXPECT_EQ(u.border, 0);   // the known word still counts
    EXPECT_EQ(u.style, 3);
}

// A 1 MB note gives chains of hundreds of thousands of items: freeing them
// must not recurse.
TEST(FdChains, LongChains_FreedWithoutRecursion)
{
    CFdDocItem *head = nullptr;
    CFdDocItem **tail = &head;
    for (int i = 0; i < 200000; ++i) {
        auto *para = new CFdPara(0, 0, 0, 0);
        CFdLineItem **lt = &para->lineItems;
        CFdDocItem::AppendTextItem(lt, QStringLiteral("x"));
        *tail = para;
        tail = &para->next;
    }
    FdDeleteDocChain(head);
    CFdPara para(0, 0, 0, 0);
    CFdLineItem **lt = &para.lineItems;
    for (int i = 0; i < 300000; ++i)
        CFdDocItem::AppendTextItem(lt, QStringLiteral("y"));
    SUCCEED();
}

TEST(FdTableRow, CellCount_IncludesSpans)
{
    CFdTableRow row;
    row.cells = new CFdTableCell;
    row.cells->spanned = 1;
    row.cells->next = new CFdTableCell;
    EXPECT_EQ(row.CellCount(), 3);
}

} // namespace
