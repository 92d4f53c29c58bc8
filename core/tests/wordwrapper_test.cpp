#include "core/wordwrapper.h"

#include <gtest/gtest.h>

namespace {

// Every character is 10 units wide, lines 20 high with an ascent of 15; a bold
// font doubles the widths and lines, so mixed fonts show in the results.
class FixedMeasurer : public CTextMeasurer
{
public:
    double TextWidth(const QFont& font, QStringView text) override
    {
        return double(text.size()) * (font.bold() ? 20 : 10);
    }
    void FontMetrics(const QFont& font, double& lineHeight, double& ascent) override
    {
        lineHeight = font.bold() ? 40 : 20;
        ascent = font.bold() ? 30 : 15;
    }
};

QStringList lineTexts(const CWordWrapper& w)
{
    QStringList out;
    for (const auto& line : w.Lines()) {
        QStringList words;
        for (const auto& p : line)
            words << p.text;
        out << words.join(QLatin1Char('|'));
    }
    return out;
}

struct Fixture
{
    FixedMeasurer measurer;
    CWordWrapper wrapper{&measurer, nullptr, CWordWrapper::ModeMeasure};

    void begin(const Rect& r, int alignment = CWordWrapper::AlignLeft, int tab = 0,
               const Rect* left = nullptr, const Rect* right = nullptr)
    {
        wrapper.SetKeepLines(true);
        wrapper.Begin(r, left, nullptr, right, nullptr);
        wrapper.SetFont(QFont(), 0, 0);
        ASSERT_TRUE(wrapper.StartParagraph(alignment, 0, 0, 0, tab));
    }
};

} // namespace

// Greedy wrapping at blanks, lines advancing down a y-down rectangle.
TEST(WordWrapper, WrapsAtBlanks_MeasuresWidestAndOffset)
{
    Fixture f;
    f.begin(Rect(0, 0, 100, 1000));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("aaa bbb ccc ddd e")));
    f.wrapper.End();
    EXPECT_EQ(lineTexts(f.wrapper), (QStringList{QStringLiteral("aaa|bbb"), QStringLiteral("ccc|ddd|e")}));
    EXPECT_EQ(f.wrapper.LineCount(), 2);
    EXPECT_EQ(f.wrapper.YOffset(), -40);
    EXPECT_EQ(f.wrapper.WidestLine(), 90);
    const auto& l2 = f.wrapper.Lines()[1];
    EXPECT_DOUBLE_EQ(l2[0].x, 0);           // the blank at the break is dropped
    EXPECT_DOUBLE_EQ(l2[0].baseline, 35);   // second line: 20 down + ascent 15
    EXPECT_DOUBLE_EQ(l2[2].x, 80);
}

// Diagram rectangles are y-up: baselines must go towards smaller y.
TEST(WordWrapper, YUpRectangle_BaselinesDescend)
{
    Fixture f;
    f.begin(Rect(0, 100, 100, 0));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("one\ntwo")));
    f.wrapper.End();
    ASSERT_EQ(f.wrapper.Lines().size(), 2u);
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][0].baseline, 85);
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[1][0].baseline, 65);
    EXPECT_EQ(f.wrapper.YOffset(), -40);
    EXPECT_EQ(f.wrapper.TextTop(), 100);
}

// A full area must stop the caller's walk (false) instead of drawing outside the box.
TEST(WordWrapper, AreaFull_ReturnsFalse)
{
    Fixture f;
    f.begin(Rect(0, 0, 50, 30));
    EXPECT_FALSE(f.wrapper.AddText(QStringLiteral("aaa bbb ccc")));
    EXPECT_TRUE(f.wrapper.IsFull());
    EXPECT_EQ(f.wrapper.LineCount(), 1);
    EXPECT_FALSE(f.wrapper.AddText(QStringLiteral("x")));
    EXPECT_FALSE(f.wrapper.StartParagraph(0, 0, 0, 0, 0));
    f.wrapper.End();
}

TEST(WordWrapper, AlignmentCentreRightJustify)
{
    {
        Fixture f;
        f.begin(Rect(0, 0, 100, 1000), CWordWrapper::AlignCentre);
        f.wrapper.AddText(QStringLiteral("ab"));
        f.wrapper.End();
        EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][0].x, 40);
        EXPECT_EQ(f.wrapper.WidestLine(), 20); // the centring offset is not width
    }
    {
        Fixture f;
        f.begin(Rect(0, 0, 100, 1000), CWordWrapper::AlignRight);
        f.wrapper.AddText(QStringLiteral("ab"));
        f.wrapper.End();
        EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][0].x, 80);
    }
    {
        Fixture f;
        f.begin(Rect(0, 0, 100, 1000), CWordWrapper::AlignJustify);
        f.wrapper.AddText(QStringLiteral("aa bb cc dd"));
        f.wrapper.End();
        // First line "aa bb cc" (80 wide) is spread to 100; the last line is not justified.
        const auto& l1 = f.wrapper.Lines()[0];
        EXPECT_DOUBLE_EQ(l1[1].x, 40);
        EXPECT_DOUBLE_EQ(l1[2].x, 80);
        EXPECT_DOUBLE_EQ(f.wrapper.Lines()[1][0].x, 0);
    }
}

TEST(WordWrapper, IndentsAndTabs)
{
    Fixture f;
    f.wrapper.SetKeepLines(true);
    f.wrapper.Begin(Rect(0, 0, 100, 1000));
    f.wrapper.SetFont(QFont());
    ASSERT_TRUE(f.wrapper.StartParagraph(CWordWrapper::AlignLeft, 20, 10, 30, 40));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("a\tb cccc dd\nee")));
    f.wrapper.End();
    const auto& lines = f.wrapper.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0][0].x, 20);  // first-line indent
    EXPECT_DOUBLE_EQ(lines[0][1].x, 60);  // tab stop at 40 from the content start
    EXPECT_DOUBLE_EQ(lines[1][0].x, 30);  // wrapped-line indent
    EXPECT_EQ(lines[1][0].text, QStringLiteral("cccc"));
    EXPECT_EQ(lines[1].size(), 2u); // "cccc dd" fits the 70 units left after the indent
    EXPECT_DOUBLE_EQ(lines[2][0].x, 10);  // indent after a break in the text
}

// Pieces added without a blank between them move to the next line together.
TEST(WordWrapper, GluedPiecesWrapTogether)
{
    Fixture f;
    f.begin(Rect(0, 0, 100, 1000));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("aaaaa Smi")));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("th,")));
    f.wrapper.End();
    EXPECT_EQ(lineTexts(f.wrapper), (QStringList{QStringLiteral("aaaaa"), QStringLiteral("Smi|th,")}));
}

TEST(WordWrapper, LongWordBreaksAndNoWrapKeepsLines)
{
    Fixture f;
    f.begin(Rect(0, 0, 50, 1000));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("abcdefghijkl")));
    f.wrapper.End();
    EXPECT_EQ(lineTexts(f.wrapper),
              (QStringList{QStringLiteral("abcde"), QStringLiteral("fghij"), QStringLiteral("kl")}));

    Fixture g;
    g.wrapper.SetWordWrap(false);
    g.begin(Rect(0, 0, 50, 1000));
    ASSERT_TRUE(g.wrapper.AddText(QStringLiteral("aaa bbb ccc\nd")));
    g.wrapper.End();
    EXPECT_EQ(lineTexts(g.wrapper), (QStringList{QStringLiteral("aaa|bbb|ccc"), QStringLiteral("d")}));
    EXPECT_EQ(g.wrapper.WidestLine(), 110);
}

// Lines beside an exclusion start after it and are measured separately.
TEST(WordWrapper, FlowsAroundExclusions)
{
    Fixture f;
    const Rect picture(0, 0, 30, 25); // covers the first two lines on the left
    f.begin(Rect(0, 0, 100, 1000), CWordWrapper::AlignLeft, 0, &picture);
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("aaaa bbbb cccc dddd")));
    f.wrapper.End();
    const auto& lines = f.wrapper.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_DOUBLE_EQ(lines[0][0].x, 30);
    EXPECT_EQ(lines[0].size(), 1u); // only 70 units left: one word
    EXPECT_DOUBLE_EQ(lines[1][0].x, 30);
    EXPECT_DOUBLE_EQ(lines[2][0].x, 0);
    EXPECT_EQ(f.wrapper.WidestLineBesideExclusion(), 40);
    EXPECT_EQ(f.wrapper.WidestLine(), 90);
}

// A bigger font on a line makes that line taller.
TEST(WordWrapper, MixedFontsTakeTheTallestLine)
{
    Fixture f;
    f.begin(Rect(0, 0, 200, 1000));
    f.wrapper.AddText(QStringLiteral("ab "));
    QFont bold;
    bold.setBold(true);
    f.wrapper.SetFont(bold);
    f.wrapper.AddText(QStringLiteral("cd"));
    ASSERT_TRUE(f.wrapper.FlushLine(true));
    EXPECT_EQ(f.wrapper.YOffset(), -40);
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][1].x, 30);
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][1].baseline, 30);
    ASSERT_TRUE(f.wrapper.FlushLine(true, true)); // a forced empty line takes the current height
    EXPECT_EQ(f.wrapper.YOffset(), -80);
    f.wrapper.MoveDown(5);
    EXPECT_EQ(f.wrapper.YOffset(), -85);
}

TEST(WordWrapper, ContinueParagraphAddsBlankBetweenPieces)
{
    Fixture f;
    f.begin(Rect(0, 0, 200, 1000));
    f.wrapper.AddText(QStringLiteral("born"));
    ASSERT_TRUE(f.wrapper.ContinueParagraph(0));
    f.wrapper.AddText(QStringLiteral("1900"));
    f.wrapper.End();
    ASSERT_EQ(f.wrapper.Lines()[0].size(), 2u);
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][1].x, 50);
}

// Leading tabs before a long word must not emit an empty line or switch to the wrapped indent.
TEST(WordWrapper, LeadingTabThenLongWord)
{
    Fixture f;
    f.wrapper.SetKeepLines(true);
    f.wrapper.Begin(Rect(0, 0, 60, 1000));
    f.wrapper.SetFont(QFont());
    ASSERT_TRUE(f.wrapper.StartParagraph(CWordWrapper::AlignLeft, 0, 0, 20, 40));
    ASSERT_TRUE(f.wrapper.AddText(QStringLiteral("\tabc")));
    f.wrapper.End();
    ASSERT_EQ(f.wrapper.Lines().size(), 1u);
    EXPECT_EQ(f.wrapper.Lines()[0][0].text, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(f.wrapper.Lines()[0][0].x, 0);
}
