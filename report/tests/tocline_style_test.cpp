// A contents line in the book's contents style, which may be larger than the
// report's default style the dots are first counted in: the dots and the
// number still share one line. And the book styles the paginator carries.

#include "report/tests/layouttestsupport.h"

#include "core/geometry.h"
#include "document/fddocitem.h"
#include "document/fdlayout.h"
#include "document/fdlineitem.h"

#include <QTextLayout>

#include <gtest/gtest.h>

TEST(TocLineStyle, DotsAndNumberStayOnOneLineInALargerStyle)
{
    for (int points : {10, 20, 28}) {
        SCOPED_TRACE(points);
        LayoutBench bench;
        LogFont fonts[6];
        unsigned colours[6] = {};
        for (LogFont &f : fonts) {
            f.lfFaceName = QStringLiteral("Arial");
            f.lfWeight = 400;
            f.lfHeight = points;
        }
        bench.paginator.LoadBookStyles(fonts, colours);
        ASSERT_NE(bench.paginator.Style(15), nullptr);
        EXPECT_FLOAT_EQ(bench.paginator.Style(15)->points, float(points));

        auto *toc = new CFdParaTocLine(0, 0, 0, 0);
        auto *style = new CFdLineParaStyle(15);
        auto *title = new CFdLineText(QStringLiteral("Descendants by Generation"));
        auto *dots = new CFdLineDotFill;
        auto *number = new CFdLineText(QStringLiteral("123"));
        toc->lineItems = style;
        style->next = title;
        title->next = dots;
        dots->next = number;
        CFdStyleContext sc;
        CFdFlowPos flow;
        CFdOpenRunsPair runs;
        quint8 bullet = 0;
        toc->Layout(bench.paginator, sc, flow, runs, 0, bench.TextWidth(), 0, 0, bullet);
        ASSERT_TRUE(toc->Blocks() && toc->Blocks()->next);
        const CFdTextBlock *numberBlock = toc->Blocks()->next;
        EXPECT_TRUE(numberBlock->text.startsWith(QStringLiteral("...")));
        EXPECT_TRUE(numberBlock->text.endsWith(QStringLiteral("123")));
        ASSERT_TRUE(numberBlock->layout);
        EXPECT_EQ(numberBlock->layout->lineCount(), 1) << numberBlock->text.size() << " characters";
        delete toc;
    }
}
