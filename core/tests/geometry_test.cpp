#include "core/geometry.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <QRect>

// Right and bottom are exclusive: an off-by-one here shifts every stored window and box.
TEST(Rect, ExclusiveEdges_MatchWindowsSemantics)
{
    const Rect r(10, 20, 30, 60);
    EXPECT_EQ(r.Width(), 20);
    EXPECT_EQ(r.Height(), 40);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_FALSE(r.Contains(30, 20));
    EXPECT_FALSE(r.Contains(10, 60));
    EXPECT_TRUE(Rect(5, 5, 5, 9).IsEmpty());

    const QRect q = r.ToQRect();
    EXPECT_EQ(q.width(), 20);
    EXPECT_EQ(q.height(), 40);
    EXPECT_EQ(Rect::FromQRect(q), r);
}

// Intersect and Union must treat empty operands the way Windows does.
TEST(Rect, IntersectUnion_EmptyOperands)
{
    Rect out;
    EXPECT_TRUE(out.Intersect(Rect(0, 0, 10, 10), Rect(5, 5, 20, 20)));
    EXPECT_EQ(out, Rect(5, 5, 10, 10));
    EXPECT_FALSE(out.Intersect(Rect(0, 0, 10, 10), Rect(10, 0, 20, 10))); // touching only
    EXPECT_TRUE(out.IsNull());
    EXPECT_TRUE(out.Union(Rect(), Rect(1, 2, 3, 4)));
    EXPECT_EQ(out, Rect(1, 2, 3, 4));
    EXPECT_TRUE(out.Union(Rect(0, 0, 2, 2), Rect(5, 5, 6, 6)));
    EXPECT_EQ(out, Rect(0, 0, 6, 6));
}

// The stored form is top, left, bottom, right: swapping two would move windows on restore.
TEST(RectText, FormatAndParse_RoundTripInStoredOrder)
{
    const Rect r(11, 22, 333, 444);
    EXPECT_EQ(UtFormatRect(r), QStringLiteral("{22,11,444,333}"));
    Rect back;
    ASSERT_TRUE(UtParseRect(UtFormatRect(r), back));
    EXPECT_EQ(back, r);
    QString t;
    UtRectToText(Rect(-5, -7, 100, 50), t);
    ASSERT_TRUE(UtRectFromText(t, back));
    EXPECT_EQ(back, Rect(-5, -7, 100, 50)); // windows on a left-hand monitor
}

TEST(RectText, Parse_LenientPrefixAndBadInput)
{
    Rect r(1, 1, 1, 1);
    ASSERT_TRUE(UtParseRect(QStringLiteral("junk {  1,2,3,4}"), r));
    EXPECT_EQ(r, Rect(2, 1, 4, 3));
    EXPECT_FALSE(UtParseRect(QStringLiteral("1,2,3,4"), r));
    EXPECT_TRUE(r.IsNull());
    EXPECT_FALSE(UtParseRect(QStringLiteral("{1,2,3"), r));
    EXPECT_TRUE(r.IsNull());
    EXPECT_FALSE(UtParseRect(QString(), r));
}

TEST(ColorRef, ByteOrderIsBgr)
{
    const ColorRef c = Rgb(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x00563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetBValue(c), 0x56);
    const QColor q = ColorRefToQColor(c);
    EXPECT_EQ(q.red(), 0x12);
    EXPECT_EQ(q.blue(), 0x56);
    EXPECT_EQ(ColorRefFromQColor(q), c);
}

TEST(ColorRef, ParseRgbString_DefaultsForBadText)
{
    EXPECT_EQ(ParseRgbString(QStringLiteral("255, 0,128"), 7), Rgb(255, 0, 128));
    EXPECT_EQ(ParseRgbString(QString(), 7), 7u);
    EXPECT_EQ(ParseRgbString(QStringLiteral("1,2"), 7), 7u);
    EXPECT_EQ(ParseRgbString(QStringLiteral("a,b,c"), 7), 7u);
    EXPECT_EQ(ParseRgbString(QStringLiteral("300,-1,0"), 7), Rgb(255, 0, 0));
}

// Darkening must keep the hue and only lower the lightness; white by 3% stays a light grey.
TEST(ColorRef, DarkenColour_LowersLightnessOnly)
{
    ColorRef white = Rgb(255, 255, 255);
    UtDarkenColour(white, 3);
    EXPECT_NEAR(GetRValue(white), 247, 1);
    EXPECT_EQ(GetRValue(white), GetGValue(white));
    EXPECT_EQ(GetGValue(white), GetBValue(white));

    ColorRef red = Rgb(255, 0, 0);
    UtDarkenColour(red, 50);
    EXPECT_NEAR(GetRValue(red), 128, 1);
    EXPECT_EQ(GetGValue(red), 0);

    ColorRef any = Rgb(10, 200, 30);
    UtDarkenColour(any, 150); // above 100 counts as 100: black
    EXPECT_EQ(any, Rgb(0, 0, 0));
}

// The font text is the registry's and every definition file's font form.
TEST(LogFontText, FormatParse_RoundTrip)
{
    LogFont lf;
    ASSERT_TRUE(UtParseLogFont(QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,1,34,Tahoma"), lf));
    EXPECT_EQ(lf.lfHeight, 200);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfOutPrecision, 3);
    EXPECT_EQ(lf.lfClipPrecision, 2);
    EXPECT_EQ(lf.lfQuality, 1);
    EXPECT_EQ(lf.lfPitchAndFamily, 34);
    EXPECT_EQ(lf.lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(UtFormatLogFont(lf), QStringLiteral("200,0,0,0,400,0,0,0,0,3,2,1,34,Tahoma"));

    LogFont neg;
    neg.lfHeight = -13;
    neg.lfWeight = 700;
    neg.lfItalic = 1;
    neg.lfFaceName = QStringLiteral("Segoe UI, Bold"); // commas inside the face name survive
    LogFont back;
    ASSERT_TRUE(UtParseLogFont(UtFormatLogFont(neg), back));
    EXPECT_TRUE(UtLogFontEqual(back, neg));
}

TEST(LogFontText, Parse_MalformedKeepsOutputAndCutsFaceName)
{
    LogFont lf;
    lf.lfHeight = -11;
    EXPECT_FALSE(UtParseLogFont(QStringLiteral("1,2,3"), lf));
    EXPECT_EQ(lf.lfHeight, -11);

    const QString longName(40, QLatin1Char('x'));
    ASSERT_TRUE(UtParseLogFont(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,") + longName, lf));
    EXPECT_EQ(lf.lfFaceName.size(), kLogFontFaceMax);
    EXPECT_EQ(lf.lfPitchAndFamily, 13);
}

TEST(LogFont, EqualityCoversEveryField)
{
    LogFont a;
    a.lfFaceName = QStringLiteral("Arial");
    LogFont b = a;
    EXPECT_TRUE(UtLogFontEqual(a, b));
    b.lfQuality = 5;
    EXPECT_FALSE(UtLogFontEqual(a, b));
    b = a;
    b.lfFaceName = QStringLiteral("arial");
    EXPECT_FALSE(UtLogFontEqual(a, b));
}

// MulDiv rounds half away from zero; truncation would shrink pictures by a pixel.
TEST(MulDiv, RoundsLikeWindows)
{
    struct Case { int a, b, c, expected; };
    const Case cases[] = {
        {1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 2, 4, 2},   {5, 1, 3, 2},   {90, 96, 720, 12},
        {100, 0, 7, 0}, {1, 1, 0, -1},  {0x40000000, 4, 1, -1}, {INT_MAX, 2, 2, INT_MAX},
        {7, -3, 2, -11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "*" << c.b << "/" << c.c);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected);
    }
}

TEST(FontHeight, TenthPointsToHeight)
{
    EXPECT_EQ(UtTenthPointsToFontHeight(96, 90), -12);
    EXPECT_EQ(UtTenthPointsToFontHeight(120, 90), -15);
    EXPECT_EQ(UtTenthPointsToFontHeight(96, 0), 0);
}

// Thumbnails (mode 2) must fit inside both dimensions and keep the aspect ratio.
TEST(FitSize, Mode2_FitsBothAndKeepsAspect)
{
    Size s(400, 200);
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 100, 100), false, true), 1);
    EXPECT_EQ(s, Size(100, 50));

    s = Size(200, 400);
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 100, 100), false, true), 0);
    EXPECT_EQ(s, Size(50, 100));

    s = Size(20, 10); // already fits, no enlarging
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 100, 100), false, true), 2);
    EXPECT_EQ(s, Size(20, 10));

    s = Size(20, 10); // enlarging allowed
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 100, 100), true, true), 1);
    EXPECT_EQ(s, Size(100, 50));
}

TEST(FitSize, Mode0And1_ThenOther)
{
    Size s(300, 100);
    EXPECT_EQ(UtFitSizeInRect(0, s, Rect(0, 0, 100, 50), false, false), 0);
    EXPECT_EQ(s, Size(150, 50)); // height decides, width may overflow

    s = Size(300, 100);
    EXPECT_EQ(UtFitSizeInRect(0, s, Rect(0, 0, 100, 50), false, true), 1);
    EXPECT_EQ(s, Size(100, 33));

    s = Size(50, 100);
    EXPECT_EQ(UtFitSizeInRect(1, s, Rect(0, 0, 100, 100), true, false), 1);
    EXPECT_EQ(s, Size(100, 200));

    s = Size(50, 100);
    // Scaled to the width, the height overflows, so it is scaled back to the height:
    // the size ends where it began, which counts as unchanged.
    EXPECT_EQ(UtFitSizeInRect(1, s, Rect(0, 0, 100, 100), true, true), 2);
    EXPECT_EQ(s, Size(50, 100));
}

// A zero-sized picture must not produce a -1 size from a division by zero.
TEST(FitSize, ZeroSizeLeftAlone)
{
    Size s(0, 100);
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 50, 50), true, true), 2);
    EXPECT_EQ(s, Size(0, 100));
    s = Size(10, 10);
    EXPECT_EQ(UtFitSizeToRect(2, s, Rect(0, 0, 0, 50), true, true), 2);
}

TEST(FitExtent, CentresInTheFreeDirection)
{
    Rect r(0, 0, 200, 100);
    UtFitExtentInRect(1, 1, r, 0);
    EXPECT_EQ(r, Rect(50, 0, 150, 100));

    r = Rect(0, 0, 100, 200);
    UtFitExtentInRect(1, 1, r, 0);
    EXPECT_EQ(r, Rect(0, 50, 100, 150));

    r = Rect(0, 0, 100, 200);
    UtFitExtentInRect(1, 1, r, 1); // mode forces the width from the height
    EXPECT_EQ(r, Rect(-50, 0, 150, 200));
}

TEST(KeepOnScreen, MovesInsideKeepingSize)
{
    const Rect screen(0, 0, 1000, 800);
    Rect r(900, 700, 1100, 900);
    UtKeepRectOnScreen(r, screen);
    EXPECT_EQ(r, Rect(800, 600, 1000, 800));
    r = Rect(-50, -20, 50, 80);
    UtKeepRectOnScreen(r, screen);
    EXPECT_EQ(r, Rect(0, 0, 100, 100));
    r = Rect(0, 0, 100, 1000); // taller than the screen: the top wins
    UtKeepRectOnScreen(r, screen);
    EXPECT_EQ(r.top, 0);
}

// Diagram geometry is y-up with angles clockwise from straight up.
TEST(DiagramGeometry, AnglesAndRotation)
{
    EXPECT_EQ(UtAngleOfLine(Point(0, 0), Point(0, 10)), 0);
    EXPECT_EQ(UtAngleOfLine(Point(0, 0), Point(10, 0)), 900);
    EXPECT_EQ(UtAngleOfLine(Point(0, 0), Point(0, -10)), 1800);
    EXPECT_EQ(UtAngleOfLine(Point(0, 0), Point(-10, 0)), 2700);

    Point p(0, 100);
    UtRotatePoint(p, Point(0, 0), 900); // a quarter turn clockwise: up becomes right
    EXPECT_NEAR(p.x, 100, 1);
    EXPECT_NEAR(p.y, 0, 1);
    Point q(5, 7);
    UtRotatePoint(q, Point(1, 1), 0);
    EXPECT_EQ(q, Point(5, 7));
}

TEST(DiagramGeometry, Ellipse)
{
    const Rect r(0, 100, 200, 0); // y-up: top 100, bottom 0
    Point p;
    UtPointOnEllipse(r, 0, p); // straight up: the top centre (truncation may lose a unit)
    EXPECT_EQ(p.x, 100);
    EXPECT_NEAR(p.y, 100, 1);
    UtPointOnEllipse(r, 900, p); // clockwise a quarter: the right centre
    EXPECT_NEAR(p.x, 200, 1);
    EXPECT_EQ(p.y, 50);

    EXPECT_TRUE(UtPointInEllipse(r, 100, 50));
    EXPECT_FALSE(UtPointInEllipse(r, 5, 95)); // corner of the rectangle
    EXPECT_FALSE(UtPointInEllipse(r, 300, 50));
    EXPECT_FALSE(UtPointInEllipse(Rect(0, 0, 0, 0), 0, 0));
}

TEST(DiagramGeometry, SegmentsAndProjection)
{
    EXPECT_TRUE(UtPointNearSegment(0, 0, 100, 0, 50, 3, 3));
    EXPECT_FALSE(UtPointNearSegment(0, 0, 100, 0, 50, 4, 3));
    EXPECT_FALSE(UtPointNearSegment(0, 0, 100, 0, 110, 0, 3)); // beyond the end
    EXPECT_TRUE(UtPointNearSegment(5, 5, 5, 5, 6, 6, 2));      // a segment of one point

    Point p(50, 30);
    UtProjectPointOnLine(0, 0, 100, 0, p);
    EXPECT_EQ(p, Point(50, 0));
    p = Point(0, 10);
    UtProjectPointOnLine(0, 0, 10, 10, p);
    EXPECT_EQ(p, Point(5, 5));
    p = Point(3, 4);
    UtProjectPointOnLine(1, 1, 1, 1, p); // no line: unchanged instead of NaN
    EXPECT_EQ(p, Point(3, 4));
}

TEST(DiagramGeometry, CornersAndHandles)
{
    const Rect r(0, 100, 200, 0);
    Point p(-1, -1);
    UtRectCorner(r, 2, p);
    EXPECT_EQ(p, Point(200, 0));
    UtRectHandlePoint(r, 0, p);
    EXPECT_EQ(p, Point(100, 100));
    UtRectHandlePoint(r, 6, p);
    EXPECT_EQ(p, Point(0, 50));
    UtRectHandlePoint(r, 8, p);
    EXPECT_EQ(p, Point(0, 50)); // unknown handle leaves the point alone
}

// The drawing boundary: a stored font must come out with its size, weight and style.
TEST(LogFont, QFontMapping)
{
    LogFont lf;
    ASSERT_TRUE(UtParseLogFont(QStringLiteral("-16,0,0,0,700,1,1,0,0,3,2,1,34,Tahoma"), lf));
    const QFont f = UtLogFontToQFont(lf);
    EXPECT_EQ(f.pixelSize(), 16);
    EXPECT_EQ(f.weight(), QFont::Bold);
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.strikeOut());
    EXPECT_EQ(f.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(f.styleHint(), QFont::SansSerif);

    const QFont pt = UtLogFontToQFont(lf, 96);
    EXPECT_DOUBLE_EQ(pt.pointSizeF(), 12.0);

    const LogFont back = UtLogFontFromQFont(f, 96);
    EXPECT_EQ(back.lfHeight, -16);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(back.lfFaceName, QStringLiteral("Tahoma"));

    LogFont dontCare; // weight 0 means "normal", not the thinnest weight
    EXPECT_EQ(UtLogFontToQFont(dontCare).weight(), QFont::Normal);
}
