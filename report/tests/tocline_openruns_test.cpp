// Contents lines under one paragraph style that stays open from the first
// line to the last (as a book's contents writes them), in a style larger than
// the default the dots are first counted in, so each line lays its number part
// out more than once. The run left open is carried to the next line once: a
// line laid out again must not add it again (the carried set grew by the
// number of tries on every line, and a long book's contents never finished).

#include "report/tests/layouttestsupport.h"

#include "core/geometry.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"
#include "document/fdlineitem.h"

#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

void LargeBookStyles(LayoutBench &bench, int points)
{
    LogFont fonts[6];
    unsigned colours[6] = {};
    for (LogFont &f : fonts) {
        f.lfFaceName = QStringLiteral("Arial");
        f.lfWeight = 400;
        f.lfHeight = points;
    }
    bench.paginator.LoadBookStyles(fonts, colours);
}

// One contents line: [style] title <dotfill> number.
CFdParaTocLine *TocLine(const QString &title, int number, bool openStyle)
{
    auto *toc = new CFdParaTocLine(0, 0, 0, 0);
    auto *text = new CFdLineText(title);
    auto *dots = new CFdLineDotFill;
    auto *page = new CFdLineText(QString::number(number));
    text->next = dots;
    dots->next = page;
    if (openStyle) {
        auto *style = new CFdLineParaStyle(15);
        style->next = text;
        toc->lineItems = style;
    } else {
        toc->lineItems = text;
    }
    return toc;
}

} // namespace

TEST(TocLineOpenRuns, StyleOpenOverManyLinesIsCarriedOnce)
{
    for (int points : {20, 28}) {
        SCOPED_TRACE(points);
        LayoutBench bench;
        LargeBookStyles(bench, points);
        CFdStyleContext sc;
        CFdFlowPos flow;
        CFdOpenRunsPair runs;
        quint8 bullet = 0;
        std::vector<std::unique_ptr<CFdParaTocLine>> lines;
        // Bounded: the first line that carries more than the one open style
        // stops the test before the next line could multiply it again.
        for (int i = 0; i < 24; ++i) {
            SCOPED_TRACE(i);
            lines.emplace_back(TocLine(i % 3 == 2 ? QStringLiteral("Chart %1").arg(i)
                                                  : QStringLiteral("Descendants of John Book%1").arg(i),
                                       100 + i * 7, i == 0));
            lines.back()->Layout(bench.paginator, sc, flow, runs, 0, bench.TextWidth(), 0, 0, bullet);
            ASSERT_EQ(runs.Current().Count(), 1);
            ASSERT_EQ(runs.Current().At(0)->kind, kFdLineParaStyle);
            const CFdTextBlock *block = lines.back()->Blocks();
            ASSERT_TRUE(block && block->next);
            EXPECT_TRUE(block->next->text.endsWith(QString::number(100 + i * 7)));
            ASSERT_TRUE(block->next->layout);
            EXPECT_EQ(block->next->layout->lineCount(), 1);
        }
        // Laying the same line out again (a later pass) carries it once too.
        CFdOpenRunsPair again;
        CFdFlowPos top;
        lines.front()->Layout(bench.paginator, sc, top, again, 0, bench.TextWidth(), 0, 0, bullet);
        lines.front()->Layout(bench.paginator, sc, top, again, 0, bench.TextWidth(), 0, 0, bullet);
        EXPECT_EQ(again.Current().Count(), 1);
    }
}

TEST(TocLineOpenRuns, OpenRunsTakeAnItemOnce)
{
    CFdLineParaStyle style(15);
    CFdLineFontStyle bold(kFdLineBold, true);
    CFdOpenRuns runs;
    runs.Add(&style);
    runs.Add(&bold);
    runs.Add(&style);
    ASSERT_EQ(runs.Count(), 2);
    EXPECT_EQ(runs.At(0), &style);
    EXPECT_EQ(runs.At(1), &bold);
}

// A whole contents section as the book writes it: a long list of lines with
// the style open over all of them lays out (each line once, on one line) and
// carries nothing past the closing style.
TEST(TocLineOpenRuns, LongContentsSectionLaysOut)
{
    LayoutBench bench;
    LargeBookStyles(bench, 24);
    QString body;
    const int count = 40;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            body += u'\n';
        body += QStringLiteral("<tocline>");
        if (i == 0)
            body += QStringLiteral("<style=\"book_toc_line\">");
        body += (i % 4 == 3 ? QStringLiteral("Chart %1") : QStringLiteral("Descendants of %1")).arg(i) +
                QStringLiteral("<dotfill>") + QString::number(i * 11 + 1);
    }
    body += QStringLiteral("</style>");
    CRptSection *s = bench.Section(QStringLiteral("Contents"), body);
    const CFdFlowPos flow = bench.Lay(s);
    EXPECT_GE(flow.page, 0);
    int lines = 0;
    for (CFdDocItem *item = s->BodyItems(); item; item = item->next) {
        auto *toc = dynamic_cast<CFdParaTocLine *>(item);
        if (!toc)
            continue;
        ++lines;
        const CFdTextBlock *b = toc->Blocks();
        ASSERT_TRUE(b && b->next) << lines;
        EXPECT_EQ(b->next->layout->lineCount(), 1) << lines;
    }
    EXPECT_EQ(lines, count);
}
