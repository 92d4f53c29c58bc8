// Paragraph layout: splitting between pages, formatting carried between
// paragraphs and blocks, indents and bullets.

#include "layouttestsupport.h"

#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

bool HasBoldAt(const CFdTextBlock *b, int pos)
{
    for (const QTextLayout::FormatRange &r : b->layout->formats()) {
        if (pos >= r.start && pos < r.start + r.length && r.format.fontWeight() == QFont::Bold)
            return true;
    }
    return false;
}

}   // namespace

// A paragraph longer than the rest of the page is split after the last whole
// line that fits, and the rest starts at the top of the next page.
TEST(ParaLayout, LongParagraph_SplitsAfterLastWholeLine)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QString(), Words(3000));
    const float start = bench.TextHeight() - 100;
    const CFdFlowPos end = bench.Lay(s, 0, start);
    auto *p = ItemAt<CFdPara>(s, 0);
    ASSERT_TRUE(p);
    const CFdTextBlock *first = p->Blocks();
    ASSERT_TRUE(first && first->next);
    EXPECT_EQ(first->page, 0);
    EXPECT_FLOAT_EQ(first->y, start);
    EXPECT_LE(first->y + first->height, bench.TextHeight());
    // One more line would not have fitted.
    const float lineHeight = float(first->layout->lineAt(0).height());
    EXPECT_GT(first->y + first->height + lineHeight, bench.TextHeight());
    EXPECT_EQ(first->next->page, 1);
    EXPECT_FLOAT_EQ(first->next->y, 0);
    EXPECT_GE(end.page, 2);
    // The blocks together hold the whole text, each word once.
    EXPECT_EQ(p->GetBlockText().simplified(), Words(3000));
    for (const CFdTextBlock *b = first; b; b = b->next)
        EXPECT_LE(b->y + b->height, bench.TextHeight() + 0.01f);
}

// An empty paragraph still takes one line.
TEST(ParaLayout, EmptyParagraph_TakesOneLine)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QString(), QStringLiteral("a\n\nb"));
    bench.Lay(s);
    auto *empty = ItemAt<CFdPara>(s, 1);
    ASSERT_TRUE(empty && empty->Blocks());
    EXPECT_GT(empty->Blocks()->height, 5.0f);
    EXPECT_EQ(empty->Blocks()->text, QStringLiteral(" "));
}

// A bold tag left open runs into the following paragraphs, also after a page
// split, until the next bold item.
TEST(ParaLayout, OpenBold_CarriesIntoFollowingParagraphsAndSplitBlocks)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QString(), QStringLiteral("<b>one\n") + Words(2000) + QStringLiteral("\n</b>plain"));
    bench.Lay(s, 0, bench.TextHeight() - 60);
    auto *second = ItemAt<CFdPara>(s, 1);
    auto *third = ItemAt<CFdPara>(s, 2);
    ASSERT_TRUE(second && third);
    ASSERT_TRUE(second->Blocks() && second->Blocks()->next);
    EXPECT_TRUE(HasBoldAt(second->Blocks(), 0));
    EXPECT_TRUE(HasBoldAt(second->Blocks()->next, 0)) << "bold lost after the page split";
    EXPECT_FALSE(HasBoldAt(third->Blocks(), 0));
}

// A first-line indent of -2 starts the first line two indent units left of
// the others, never left of x = 0; a bullet's text starts 38 DIPs right.
TEST(ParaLayout, IndentsAndBullets)
{
    LayoutBench bench;
    const float unit = bench.paginator.IndentUnit();
    CRptSection *s = bench.Section(QString(), QStringLiteral("<indent=2,-2>") + Words(200) +
                                                  QStringLiteral("\n<indent=1,-3>") + Words(200) +
                                                  QStringLiteral("\nplain\n<bullet>bulleted</bullet>"));
    bench.Lay(s);
    auto *a = ItemAt<CFdPara>(s, 0);
    auto *b = ItemAt<CFdPara>(s, 1);
    auto *plain = ItemAt<CFdPara>(s, 2);
    auto *bullet = ItemAt<CFdPara>(s, 3);
    ASSERT_TRUE(a && b && plain && bullet);
    ASSERT_TRUE(a->Blocks()->next);
    EXPECT_FLOAT_EQ(a->Blocks()->x, 0);
    EXPECT_FLOAT_EQ(a->Blocks()->next->x, 2 * unit);
    EXPECT_EQ(a->Blocks()->layout->lineCount(), 1);
    EXPECT_FLOAT_EQ(b->Blocks()->x, 0) << "never left of x = 0";
    EXPECT_FLOAT_EQ(bullet->Blocks()->x - plain->Blocks()->x, 38.0f);
    EXPECT_TRUE(bullet->bulletLayout);
    EXPECT_EQ(BlockCount(plain), 1);
}

// The paragraph is laid out again from scratch: the same layout twice gives
// the same blocks and the markup's text.
TEST(ParaLayout, Relayout_GivesTheSameBlocks)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QString(), QStringLiteral("<i>") + Words(1500));
    bench.Lay(s, 0, 500);
    auto *p = ItemAt<CFdPara>(s, 0);
    const int blocks = BlockCount(p);
    const QString text = p->GetBlockText();
    bench.Lay(s, 0, 500);
    EXPECT_EQ(BlockCount(p), blocks);
    EXPECT_EQ(p->GetBlockText(), text);
    p->ResetLayout();
    p->BuildText();
    EXPECT_EQ(p->text, Words(1500));
}

// A contents line gets dots between its title and the right-aligned number.
TEST(ParaLayout, ContentsLine_DotsBeforeRightAlignedNumber)
{
    LayoutBench bench;
    auto *toc = new CFdParaTocLine(0, 0, 0, 0);
    auto *title = new CFdLineText(QStringLiteral("Chapter one"));
    auto *dots = new CFdLineDotFill;
    auto *number = new CFdLineText(QStringLiteral("17"));
    toc->lineItems = title;
    title->next = dots;
    dots->next = number;
    CFdStyleContext style;
    CFdFlowPos flow;
    CFdOpenRunsPair runs;
    quint8 bullet = 0;
    toc->Layout(bench.paginator, style, flow, runs, 0, bench.TextWidth(), 0, 0, bullet);
    ASSERT_TRUE(toc->Blocks() && toc->Blocks()->next);
    const CFdTextBlock *numberBlock = toc->Blocks()->next;
    EXPECT_TRUE(numberBlock->text.startsWith(QStringLiteral("....")));
    EXPECT_TRUE(numberBlock->text.endsWith(QStringLiteral("17")));
    EXPECT_FLOAT_EQ(numberBlock->y, toc->Blocks()->y) << "the number stays on the title's line";
    // Laid out again, the dots are not doubled; reset, the text is the markup's.
    const QString first = numberBlock->text;
    toc->Layout(bench.paginator, style, flow, runs, 0, bench.TextWidth(), 0, 0, bullet);
    ASSERT_TRUE(toc->Blocks() && toc->Blocks()->next);
    EXPECT_EQ(toc->Blocks()->next->text, first);
    toc->ResetLayout();
    toc->BuildText();
    EXPECT_EQ(toc->text, QStringLiteral("Chapter one17"));
    delete toc;
}

// A citation number written straight after a full stop stays on the line of
// the word it marks: the line breaker would allow a break between the stop
// and the digits, leaving the number alone at the start of the next line,
// drawn raised into the line above.
TEST(ParaLayout, CitationNumber_NeverStartsALine)
{
    LayoutBench bench;
    int marksAtLineEnd = 0;
    for (int filler = 0; filler < 60; ++filler) {
        SCOPED_TRACE(filler);
        CFdPara para(0, 0, 0, 0);
        CFdLineItem **tail = &para.lineItems;
        CFdDocItem::AppendTextItem(tail, Words(14) + u' ' + QString(filler, u'a') +
                                             QStringLiteral(" was born in Hebden Bridge, Yorkshire, England."));
        auto *cit = new CFdLineCitLink;
        cit->AddNumber(10);
        *tail = cit;
        tail = &cit->next;
        CFdDocItem::AppendTextItem(tail, QStringLiteral(" She and George were married."));
        CFdStyleContext style;
        CFdOpenRunsPair runs;
        CFdFlowPos flow;
        quint8 bulletPending = 0;
        para.Layout(bench.paginator, style, flow, runs, 0, bench.TextWidth(), 0, 0, bulletPending);
        const QString text = para.GetBlockText();
        const int mark = int(text.indexOf(QStringLiteral("England.10"))) + 8;
        ASSERT_GE(mark, 8) << text.toStdString();
        const QTextLayout *layout = para.Blocks()->layout.get();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            EXPECT_NE(line.textStart(), mark) << "the number begins line " << i;
            if (line.textStart() + line.textLength() == mark + 2 || text.mid(line.textStart(), 10) == u"England.10")
                ++marksAtLineEnd;
        }
        EXPECT_EQ(text, para.text);
    }
    // Some fillers brought the marked word to the line's end or start.
    EXPECT_GT(marksAtLineEnd, 0);
}
