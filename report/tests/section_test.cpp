// Report sections: the tree operations and dump, and the section layout:
// headings kept with what follows, new-page sections, heading spacing and
// two-column bodies.

#include "layouttestsupport.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

TEST(Section, Tree_LevelsRemoveChildAndDump)
{
    CNewRptEntry entry(CNewRptEntry::kSpecial);
    CRptSection *root = entry.CreateRootSection(QString(), nullptr, 2);
    CRptSection *child = root->AddSubsection(QStringLiteral("A <b> & B"), true);
    CRptSection *grandchild = child->AddSubsection(QStringLiteral("<b>bold</b>"), false);
    EXPECT_EQ(child->level, 3);
    EXPECT_NE(child->heading.text, QStringLiteral("A <b> & B")) << "a translated heading is escaped";
    EXPECT_EQ(grandchild->heading.text, QStringLiteral("<b>bold</b>")) << "an untranslated heading is markup";
    root->SetLevels(&entry, 1);
    EXPECT_EQ(root->level, 1);
    EXPECT_EQ(child->level, 2);
    EXPECT_EQ(grandchild->level, 3);

    // Removing a grandchild or a stranger's section changes nothing.
    CNewRptEntry other(CNewRptEntry::kSpecial);
    CRptSection *stranger = other.CreateRootSection(QString(), nullptr);
    root->RemoveChild(grandchild);
    root->RemoveChild(stranger);
    EXPECT_EQ(root->FirstChild(), child);
    EXPECT_EQ(child->FirstChild(), grandchild);

    root->body.text = QStringLiteral("body text");
    QString dump;
    root->Dump(dump);
    const QString rule(67, u'=');
    EXPECT_TRUE(dump.startsWith(QStringLiteral("\n\n\n") + rule + QStringLiteral("\nSection: (no heading)\n    Heading Level=1")));
    EXPECT_TRUE(dump.contains(QStringLiteral("\n    Picture Count=0\n") + rule + QStringLiteral("\n\nbody text")));
    EXPECT_TRUE(dump.contains(QStringLiteral("Section: <b>bold</b>")));
    child->RemoveChild(grandchild);
    EXPECT_EQ(child->FirstChild(), nullptr);
}

// Only a heading's first paragraph is kept; a heading written as a table
// gives no heading.
TEST(Section, Parse_HeadingKeepsFirstParagraphOnly)
{
    LayoutBench bench;
    CRptSection *a = bench.Section(QStringLiteral("first\nsecond"), QStringLiteral("x"));
    ASSERT_TRUE(a->HeadingPara());
    a->HeadingPara()->BuildText();
    EXPECT_EQ(a->HeadingPara()->text, QStringLiteral("first"));
    CRptSection *b = bench.Section(QStringLiteral("<table>\n<row>a | b</row>\n</table>\n"), QStringLiteral("x"));
    EXPECT_EQ(b->HeadingPara(), nullptr);
}

// A level-1 section whose heading would be followed by only one line on the
// page moves to the next page when "Keep With" is 2; with 0 or 1 it stays.
TEST(SectionLayout, KeepWith_MovesHeadingWithItsFirstLines)
{
    for (int keep : {0, 1, 2}) {
        SCOPED_TRACE(keep);
        LayoutBench bench;
        bench.options.hdgStyles[1].keepWith = keep;
        bench.paginator.MeasureHeaderFooter(bench.options);
        CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(300), 1);
        // Measure at the top of a page: heading block and line height.
        bench.Lay(s);
        auto *p = ItemAt<CFdPara>(s, 0);
        ASSERT_TRUE(p && p->Blocks());
        const float bodyTop = p->Blocks()->y;
        const float line = float(p->Blocks()->layout->lineAt(0).height());
        int c = 0, st = 0;
        float ra, rb, before, after;
        bench.paginator.HeadingGeometry(1, &c, &st, &ra, &rb, &before, &after);
        // Room for the heading and one and a half lines.
        const float y0 = bench.TextHeight() - before - bodyTop - 1.5f * line;
        bench.Lay(s, 0, y0);
        if (keep == 2) {
            EXPECT_EQ(s->page, 1);
            EXPECT_FLOAT_EQ(s->y, 0) << "the space before is dropped on the new page";
        } else {
            EXPECT_EQ(s->page, 0);
            EXPECT_FLOAT_EQ(s->y, y0 + before);
            EXPECT_EQ(p->Blocks()->page, 0);
        }
    }
}

// A heading alone at the foot of a page, with its first subsection on the
// next page, moves there with it.
TEST(SectionLayout, KeepWith_HeadingWithoutBodyFollowsItsFirstSubsection)
{
    LayoutBench bench;
    CRptSection *parent = bench.Section(QStringLiteral("Parent"), QString(), 0);
    CRptSection *child = parent->AddSubsection(QStringLiteral("Child"));
    child->body.text = Words(50);
    parent->ParseText(nullptr);
    bench.Lay(parent);
    const float childTop = child->y;
    // The parent's heading fits; the child's heading does not.
    bench.Lay(parent, 0, bench.TextHeight() - childTop - 5);
    EXPECT_EQ(parent->page, 1);
    EXPECT_EQ(child->page, 1);
}

// A section at the top of a page never moves; a new-page section at the top
// makes no empty page; the space before a heading is applied only below the top.
TEST(SectionLayout, TopOfPage_NewPageAndSpacing)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QStringLiteral("Heading"), Words(5000), 1);
    bench.Lay(s);
    EXPECT_EQ(s->page, 0);
    EXPECT_FLOAT_EQ(s->y, 0);

    CRptSection *np = bench.Section(QStringLiteral("New page"), QStringLiteral("x"));
    np->newPage = 1;
    bench.Lay(np, 3, 0);
    EXPECT_EQ(np->page, 3);
    bench.Lay(np, 3, 10);
    EXPECT_EQ(np->page, 4);
    EXPECT_FLOAT_EQ(np->y, 0);

    CRptSection *sp = bench.Section(QStringLiteral("Spaced"), QStringLiteral("x"), 0);
    bench.Lay(sp, 0, 100);
    int c, st;
    float ra, rb, before, after;
    bench.paginator.HeadingGeometry(0, &c, &st, &ra, &rb, &before, &after);
    EXPECT_FLOAT_EQ(sp->y, 100 + before);
}

// A two-column body flows from the left column into the right one; on a text
// area too narrow for two columns of the least width it stays in one.
TEST(SectionLayout, TwoColumns_FlowLeftThenRight)
{
    LayoutBench bench;
    CRptSection *s = bench.Section(QStringLiteral("Index"), Words(2500), 0);
    s->columnMode = 2;
    s->indexSection = 1;
    const CFdFlowPos end = bench.Lay(s);
    auto *p = ItemAt<CFdPara>(s, 0);
    ASSERT_TRUE(p && p->Blocks() && p->Blocks()->next);
    const CFdTextBlock *left = p->Blocks();
    const CFdTextBlock *right = left->next;
    EXPECT_EQ(right->page, left->page);
    EXPECT_GT(right->x, bench.TextWidth() / 2);
    EXPECT_FLOAT_EQ(right->y, left->y) << "the right column starts where the columns began";
    EXPECT_EQ(end.columnState, 0);

    bench.options.idxMinColWidth = 5000;   // five inches: too wide for two columns
    bench.paginator.MeasureHeaderFooter(bench.options);
    bench.Lay(s);
    for (const CFdTextBlock *b = p->Blocks(); b; b = b->next)
        EXPECT_LT(b->x, 50.0f);
}

// A heading's highlighted run (the mark of an untranslated text) is drawn
// under its text, as in a body paragraph; a heading without one has none.
TEST(SectionLayout, HeadingHighlight_IsDrawn)
{
    auto pinkPixels = [](const QString &heading) {
        LayoutBench bench;
        CRptSection *s = bench.entry.AppendSection(heading, nullptr);
        s->SetLevels(&bench.entry, 1);
        s->body.text = QStringLiteral("Body text.");
        s->ParseText(nullptr);
        bench.Lay(s, 0, 0);
        QImage image(int(bench.TextWidth()) + 4, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(1, 1);
        bench.paginator.SetPainter(&painter);
        s->Draw(bench.paginator, 0);
        bench.paginator.SetPainter(nullptr);
        painter.end();
        int pink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                pink += image.pixel(x, y) == qRgb(255, 204, 255);
        return pink;
    };
    EXPECT_GT(pinkPixels(QStringLiteral("<dh=\"FFCCFF\">Untranslated</dh> heading")), 50);
    EXPECT_EQ(pinkPixels(QStringLiteral("Untranslated heading")), 0);
}
