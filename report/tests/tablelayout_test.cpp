// Table layout: column widths, tables wider than the page, rows taller than a
// page, rows that move to the next page, tables split across pages, borders.

#include "layouttestsupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QString Rows(int count)
{
    QString rows;
    for (int i = 0; i < count; ++i)
        rows += QStringLiteral("<row>r%1 | cell %1</row>\n").arg(i);
    return rows;
}

int RowCount(const CFdTable *t)
{
    int n = 0;
    for (const CFdTableRow *r = t->rows; r; r = r->next)
        ++n;
    return n;
}

}   // namespace

// Width specifications: twips, em, percent, tab and auto columns.
TEST(TableLayout, ColumnWidths_FollowTheirSpecifications)
{
    LayoutBench bench;
    struct Case { const char *widths; int column; float expected; };
    const float width = bench.TextWidth();
    const float tab = bench.paginator.TabWidth();
    const Case cases[] = {
        {"1440|auto", 0, 96.0f},
        {"1440|auto", 1, width - 96.0f},
        {"auto|auto", 0, width / 2},
        {"25%|1440", 0, width / 4},
        {"2tab|1440", 0, 2 * tab},
        {"14400|14400|14400", 2, 960.0f},
        {"1440|14400|auto", 2, 53.333332f},   // nothing left: auto columns keep their least width
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widths);
        CRptSection *s = bench.Section(QString(), QStringLiteral("<table=\"%1\">\n<row>a | b | c</row>\n</table>\n")
                                                      .arg(QLatin1String(c.widths)));
        bench.Lay(s);
        auto *t = ItemAt<CFdTable>(s, 0);
        ASSERT_TRUE(t);
        ASSERT_GT(int(t->columnWidths.size()), c.column);
        EXPECT_NEAR(t->columnWidths[size_t(c.column)], c.expected, 0.05);
    }
}

// A table wider than the text area keeps its left start, also when it is
// right-aligned or centred; its cells are laid out at their full widths.
TEST(TableLayout, WiderThanPage_IsNotMovedLeft)
{
    LayoutBench bench;
    for (const char *align : {"", "<align=r>", "<align=c>"}) {
        SCOPED_TRACE(align);
        CRptSection *s = bench.Section(QString(), QLatin1String(align) +
                                                      QStringLiteral("<table=\"9000|9000\">\n<row>left | ") +
                                                      Words(10) + QStringLiteral("</row>\n</table>\n"));
        bench.Lay(s);
        auto *t = ItemAt<CFdTable>(s, 0);
        ASSERT_TRUE(t);
        EXPECT_GT(t->totalWidth, bench.TextWidth());
        EXPECT_FLOAT_EQ(t->rows->leftX, 0);
        EXPECT_FLOAT_EQ(t->rows->rightX, 1200.0f);
    }
    // A narrow right-aligned table ends at the right edge.
    CRptSection *s = bench.Section(QString(), QStringLiteral("<align=r><table=\"1440|1440\">\n<row>a | b</row>\n</table>\n"));
    bench.Lay(s);
    auto *t = ItemAt<CFdTable>(s, 0);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->rows->rightX, bench.TextWidth());
}

// A row taller than a page runs on over the pages (split rows); with
// "dontsplitrows" it first moves to the top of the next page, then runs on.
// No line of its cells crosses the bottom of a page.
TEST(TableLayout, RowTallerThanPage_RunsOverPages)
{
    LayoutBench bench;
    for (bool split : {true, false}) {
        SCOPED_TRACE(split);
        const QString flags = split ? QString() : QStringLiteral(",\"\",\"dontsplitrows\"");
        CRptSection *s = bench.Section(QString(), QStringLiteral("<table=\"1440|auto\"%1>\n<row>short | %2</row>\n"
                                                                 "<row>after | x</row>\n</table>\n")
                                                      .arg(flags, Words(4000)));
        const CFdFlowPos end = bench.Lay(s, 0, 300);
        auto *t = ItemAt<CFdTable>(s, 0);
        ASSERT_TRUE(t);
        const CFdTableRow *tall = t->rows;
        EXPECT_EQ(tall->firstPage, split ? 0 : 1);
        EXPECT_FLOAT_EQ(tall->top, split ? 300.0f : 0.0f);
        EXPECT_GE(tall->lastPage, tall->firstPage + 2);
        // The cell's paragraph blocks stay inside the text area of their pages.
        const CFdTableCell *cell = tall->cells->next;
        auto *p = dynamic_cast<CFdPara *>(cell->items);
        ASSERT_TRUE(p);
        int lastPage = -1;
        for (const CFdTextBlock *b = p->Blocks(); b; b = b->next) {
            EXPECT_LE(b->y + b->height, bench.TextHeight() + 0.01f);
            EXPECT_EQ(b->page, lastPage < 0 ? tall->firstPage : lastPage + 1);
            lastPage = b->page;
        }
        EXPECT_EQ(p->GetBlockText().simplified(), Words(4000));
        // The next row follows the tall one on its last page.
        EXPECT_EQ(tall->next->firstPage, tall->lastPage);
        EXPECT_FLOAT_EQ(tall->next->top, tall->bottom);
        EXPECT_EQ(end.page, tall->next->lastPage);
        // The height counts every page the row covers.
        const float th = bench.TextHeight();
        EXPECT_NEAR(t->Height(th), (th - tall->top) + th * (tall->lastPage - tall->firstPage - 1) + tall->bottom +
                                       (tall->next->bottom - tall->next->top), 0.1);
    }
}

// A long table is split between pages at row boundaries: a row that does not
// fit moves whole to the next page, and the rows keep their order.
TEST(TableLayout, LongTable_SplitsBetweenRows)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QString(), QStringLiteral("<table=\"1440|auto\">\n") + Rows(150) +
                                                  QStringLiteral("</table>\nafter"));
    const CFdFlowPos end = bench.Lay(s, 0, 200);
    auto *t = ItemAt<CFdTable>(s, 0);
    ASSERT_TRUE(t);
    EXPECT_EQ(RowCount(t), 150);
    EXPECT_GE(end.page, 2);
    int page = 0;
    float top = -1;
    int pagesSeen = 1;
    for (const CFdTableRow *r = t->rows; r; r = r->next) {
        EXPECT_EQ(r->firstPage, r->lastPage) << "a one-line row was split";
        EXPECT_LE(r->bottom, bench.TextHeight() + 0.01f);
        if (r->firstPage != page) {
            EXPECT_EQ(r->firstPage, page + 1);
            EXPECT_FLOAT_EQ(r->top, 0);
            page = r->firstPage;
            ++pagesSeen;
        } else {
            EXPECT_GT(r->top, top);
        }
        top = r->top;
    }
    EXPECT_GE(pagesSeen, 3);
    // The paragraph after the table follows its last row.
    auto *after = ItemAt<CFdPara>(s, 1);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Blocks()->page, page);
}

// "dontsplitrows": a row of several lines that would cross the bottom of the
// page starts on the next page; with split rows it is split there.
TEST(TableLayout, DontSplitRows_MovesRowThatWouldCrossThePage)
{
    LayoutBench bench;
    for (bool split : {true, false}) {
        SCOPED_TRACE(split);
        const QString flags = split ? QString() : QStringLiteral(",\"\",\"dontsplitrows\"");
        CRptSection *s = bench.Section(QString(), QStringLiteral("<table=\"1440|auto\"%1>\n<row>a | %2</row>\n</table>\n")
                                                      .arg(flags, Words(300)));
        const float start = bench.TextHeight() - 40;
        bench.Lay(s, 0, start);
        auto *t = ItemAt<CFdTable>(s, 0);
        ASSERT_TRUE(t);
        if (split) {
            EXPECT_EQ(t->rows->firstPage, 0);
            EXPECT_EQ(t->rows->lastPage, 1);
        } else {
            EXPECT_EQ(t->rows->firstPage, 1);
            EXPECT_FLOAT_EQ(t->rows->top, 0);
        }
    }
}

// Borders are drawn in grey on every page a row covers; "noborder" draws none.
TEST(TableLayout, Borders_DrawnOnEveryPageOfTheRow)
{
    LayoutBench bench;
    for (bool border : {true, false}) {
        SCOPED_TRACE(border);
        const QString flags = border ? QString() : QStringLiteral(",\"\",\"noborder\"");
        CRptSection *s = bench.Section(QString(), QStringLiteral("<table=\"1440|auto\"%1>\n<row>a | %2</row>\n</table>\n")
                                                      .arg(flags, Words(3000)));
        bench.Lay(s, 0, 100);
        auto *t = ItemAt<CFdTable>(s, 0);
        ASSERT_TRUE(t);
        ASSERT_GE(t->rows->lastPage, 2);
        for (int page = 0; page <= t->rows->lastPage; ++page) {
            SCOPED_TRACE(page);
            QImage image(int(bench.TextWidth()) + 4, int(bench.TextHeight()) + 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(1, 1);
            bench.paginator.SetPainter(&painter);
            s->Draw(bench.paginator, page);
            bench.paginator.SetPainter(nullptr);
            painter.end();
            // The row's left border (x = 0) halfway down the row's part of the page.
            const float top = page == t->rows->firstPage ? t->rows->top : 0;
            const float bottom = page == t->rows->lastPage ? t->rows->bottom : bench.TextHeight();
            const int y = int((top + bottom) / 2) + 1;
            bool grey = false;
            for (int x = 0; x <= 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                grey = grey || (c.red() < 250 && qAbs(c.red() - c.blue()) < 8 && c.red() > 120);
            }
            EXPECT_EQ(grey, border);
            if (grey != border)
                image.save(QStringLiteral("/tmp/wt32_border.png"));
        }
    }
}
