// Text that does not fit its person box: a name longer than the widest box is
// broken onto more lines inside it, a box made smaller than its text shows
// only whole lines, and a character that no font can show leaves a mark on
// screen and in a PDF instead of vanishing.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/textschemes/texttemplate.h"
#include "model/tree/recordnode.h"

#include "personbox_fixture.h"

#include <climits>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using DiagramTest::Ged;

namespace {

const QByteArray kLongName =
    "Wolfeschlegelsteinhausenbergerdorffvoralternwarengewissenhaftschaeferswessen /Bergerdorff/";

class BoxLongTextFixture : public PersonBoxFixture
{
protected:
    void LoadNamed(const Ged &g, const std::map<int, QByteArray> &names)
    {
        QByteArray text = g.Text();
        for (const auto &[id, name] : names)
            text.replace("1 NAME Person /N" + QByteArray::number(id) + "/\n", "1 NAME " + name + "\n");
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes(text, QStringLiteral("named.ged"), options, &result);
    }

    // Draws the paragraphs into `area` of a white image and counts the dark
    // pixels outside the area (and inside it, in `inside`).
    int InkOutside(const std::vector<RtBoxTextPara> &paras, const QRect &area, int *inside = nullptr)
    {
        QImage image(area.right() + 400, area.bottom() + 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            const QColor black(Qt::black);
            m_boxes->LayoutText(paras, area, &p, &black);
        }
        int out = 0, in = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    ++(area.contains(x, y) ? in : out);
        if (inside)
            *inside = in;
        return out;
    }

    RtBoxTextPara Para(const QString &text)
    {
        m_scheme.EnsureInitialFont();
        m_scheme.PrepareFonts(300);
        RtBoxTextPara p;
        p.text = text;
        p.font = m_scheme.initialFont.get();
        return p;
    }
};

} // namespace

// A name without blanks that is wider than the box is broken between
// characters: the measured text and every drawn pixel stay within the width.
TEST_F(BoxLongTextFixture, LongWordIsBrokenInsideTheWidth)
{
    const std::vector<RtBoxTextPara> paras = {Para(QString::fromLatin1(kLongName).remove(u'/'))};
    const QSize natural = m_boxes->LayoutText(paras, QRect(0, 0, 100000, 100000), nullptr);
    const int width = natural.width() / 3;
    const QSize wrapped = m_boxes->LayoutText(paras, QRect(0, 0, width, 100000), nullptr);
    EXPECT_LE(wrapped.width(), width);
    EXPECT_GE(wrapped.height(), 3 * natural.height());
    int inside = 0;
    EXPECT_EQ(InkOutside(paras, QRect(20, 20, width, wrapped.height()), &inside), 0);
    EXPECT_GT(inside, 0);
}

// Measuring (no painter) keeps what it laid out per paragraph: the same text
// measured again at another width, with other indents, in another font or
// after a gap gives what laying it out afresh (as drawing does) gives.
TEST_F(BoxLongTextFixture, MeasuredAgainEachWayAsLaidOutAfresh)
{
    const QString text = QStringLiteral("Johann Sebastian Bach\nb. 21 Mar 1685, Eisenach");
    const QSize natural = m_boxes->LayoutText({Para(text)}, QRect(0, 0, 100000, 100000), nullptr);
    ASSERT_GT(natural.width(), 0);
    CTextFont big(*m_scheme.initialFont);
    big.font.setPixelSize(3 * std::max(1, QFontMetrics(m_scheme.initialFont->font).height()));
    struct Case
    {
        const char *name;
        int width, indentFirst, indentBreak, indentWrapped, gapBefore;
        bool bigFont;
    };
    const int w = natural.width();
    const Case cases[] = {
        {"wide", w + 50, 0, 0, 0, 0, false},
        {"narrow", w / 3, 0, 0, 0, 0, false},
        {"wide again", w + 50, 0, 0, 0, 0, false},
        {"first line indented", w / 3, w / 10, 0, 0, 0, false},
        {"broken lines indented", w / 3, 0, w / 10, 0, 0, false},
        {"wrapped lines indented", w / 3, 0, 0, w / 10, 0, false},
        {"after a gap", w / 3, 0, 0, 0, 40, false},
        {"bigger font", w / 3, 0, 0, 0, 0, true},
    };
    QImage image(10, 10, QImage::Format_RGB32);
    for (int pass = 0; pass < 2; ++pass)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pass ? " (again)" : ""));
            RtBoxTextPara p = Para(text);
            p.indentFirst = c.indentFirst;
            p.indentBreak = c.indentBreak;
            p.indentWrapped = c.indentWrapped;
            p.gapBefore = c.gapBefore;
            if (c.bigFont)
                p.font = &big;
            const std::vector<RtBoxTextPara> paras = {p, Para(QStringLiteral("d. 28 Jul 1750"))};
            const QRect area(0, 0, c.width, 100000);
            const QSize measured = m_boxes->LayoutText(paras, area, nullptr);
            QPainter painter(&image);
            const QSize drawn = m_boxes->LayoutText(paras, area, &painter);
            EXPECT_EQ(measured, drawn);
        }
}

// A one-line paragraph is measured from the font's metrics instead of being
// broken into lines: whatever the font, the text and the room around it,
// the size is what laying it out (as drawing does) gives, and a text that
// only just fits or does not fit wraps as a laid-out one does.
TEST_F(BoxLongTextFixture, OneLineMeasuredAsLaidOut)
{
    Para(QString());   // the scheme's fonts prepared
    const int base = std::max(1, QFontMetrics(m_scheme.initialFont->font).height());
    CTextFont italic(*m_scheme.initialFont), bold(*m_scheme.initialFont), big(*m_scheme.initialFont);
    italic.font.setItalic(true);
    bold.font.setBold(true);
    big.font.setPixelSize(3 * base);
    const CTextFont *fonts[] = {m_scheme.initialFont.get(), &italic, &bold, &big};
    const QString texts[] = {
        QStringLiteral("b. 21 Mar 1685"),
        QStringLiteral("AVATAR Wavy Toffee staff"),   // kerning pairs, ligatures, a last letter leaning out
        QStringLiteral("Eisenach, Thuringia, Germany"),
        QStringLiteral("x"),
        QStringLiteral("  two  blanks  inside"),
        QStringLiteral("ends in a blank "),
        QStringLiteral("tab\there"),
        QString::fromUtf8("M\xc3\xbcller, Stra\xc3\x9f" "e"),   // not ASCII: laid out
    };
    QImage image(10, 10, QImage::Format_RGB32);
    for (const CTextFont *font : fonts)
        for (const QString &text : texts) {
            RtBoxTextPara p = Para(text);
            p.font = font;
            const QSize natural = m_boxes->LayoutText({p}, QRect(0, 0, 100000, 100000), nullptr);
            // Wide, about as wide as the text (either side of it), narrow; and
            // with the first line indented.
            for (const int width : {100000, natural.width() + 3, natural.width() + 1, natural.width(),
                                    natural.width() - 1, std::max(1, natural.width() / 2)})
                for (const int indent : {0, 5}) {
                    SCOPED_TRACE(text.toStdString() + " in " + font->font.toString().toStdString() + " at "
                                 + std::to_string(width) + " indent " + std::to_string(indent));
                    p.indentFirst = indent;
                    const QRect area(0, 0, width, 100000);
                    const QSize measured = m_boxes->LayoutText({p}, area, nullptr);
                    QPainter painter(&image);
                    const QSize drawn = m_boxes->LayoutText({p}, area, &painter);
                    EXPECT_EQ(measured, drawn);
                }
            p.indentFirst = 0;
        }
}

// Every box of a built diagram is measured as laying its text out (as
// drawing does) gives: its paragraphs from the records through the text
// scheme, in the fonts this machine has, at the width the box may take and
// at narrower ones; measured first (one-line paragraphs from the font's
// metrics, the rest laid out and kept) and again (what was kept).
TEST_F(BoxLongTextFixture, BoxesMeasuredAsLaidOut)
{
    Ged g;
    for (int sex : {0, 1, 1, 0, 1, 0})
        g.AddPerson(sex);
    const int family = g.AddFamily(1, 2);
    for (int child : {3, 4, 5, 6})
        g.AddChild(family, child);
    g.families[size_t(family)].extra = "1 MARR\n2 DATE 2 FEB 1712\n2 PLAC Saint-\xc3\x89tienne, Loire, France\n";
    const char *births[] = {"21 MAR 1685", "ABT 1690", "BET 1713 AND 1714", "7 JUL 1715", "1718", "AFT 1720"};
    const char *places[] = {"Eisenach, Thuringia, Germany", "Wavy Toffee AVATAR staff", "Fforest-fach, Wales",
                            "T\xc3\xbc" "bingen", "Oslo", "Ystradgynlais, Brecknockshire, Wales, United Kingdom"};
    for (int i = 1; i <= 6; ++i)
        g.people[size_t(i)].extra = QByteArray("1 BIRT\n2 DATE ") + births[i - 1] + "\n2 PLAC " + places[i - 1]
                                    + "\n1 DEAT\n2 DATE " + QByteArray::number(1750 + i) + "\n";
    LoadNamed(g, {{1, "Johann Sebastian /Bach/"},
                  {2, "Maria Barbara /Bach/"},
                  {3, "Catharina Dorothea /AVATAR-Toffee/"},
                  {4, kLongName},
                  {5, "Ffion /Fitzwilliam/"},
                  {6, "Wilhelm Friedemann /\xc3\x98stergaard/"}});
    m_options.dims[kDimMaxBoxWidth] = 1500;   // thousandths of an inch: long texts wrap
    m_options.ScaleDimensions(300);
    auto grp = BuildPerson(kKindAllRelatives, 1, 2, 2);
    std::vector<const CRtNode *> boxes;
    for (CRtTree *t : grp->treeList)
        t->ForEachBox([&boxes](CRtNode *n) { boxes.push_back(n); });
    ASSERT_GE(boxes.size(), 6u);
    const int maxContent = m_options.Dim(kDimMaxBoxWidth) - m_options.Dim(kDimTextMarginL)
                           - m_options.Dim(kDimTextMarginR);
    QImage image(10, 10, QImage::Format_RGB32);
    int paragraphs = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (const CRtNode *box : boxes) {
            const std::vector<RtBoxTextPara> paras = m_boxes->BoxText(*box, &m_options);
            paragraphs += int(paras.size());
            for (const int width : {maxContent, maxContent / 2, maxContent / 5}) {
                SCOPED_TRACE("box of record " + std::to_string(box->GetRecord() ? box->GetRecord()->GetRecordId() : -1)
                             + " at " + std::to_string(width) + (pass ? " (again)" : ""));
                const QRect area(0, 0, width, INT_MAX / 4);
                const QSize measured = m_boxes->LayoutText(paras, area, nullptr);
                QPainter painter(&image);
                const QSize drawn = m_boxes->LayoutText(paras, area, &painter);
                EXPECT_EQ(measured, drawn);
            }
        }
    EXPECT_GT(paragraphs, 2 * int(boxes.size()));   // names and events, not just names
}

// Laid out in a diagram, the box with the long name is no wider than the
// widest box the options allow and grows downwards instead.
TEST_F(BoxLongTextFixture, BoxWithLongNameKeepsTheMaximumWidth)
{
    Ged g = DiagramTest::Pedigree(2);
    LoadNamed(g, {{1, "Al /Bo/"}, {2, kLongName}});
    m_options.dims[kDimMinBoxWidth] = 500;   // thousandths of an inch
    m_options.dims[kDimMaxBoxWidth] = 1500;
    m_options.dims[kDimMinBoxHeight] = 100;
    m_options.ScaleDimensions(300);
    auto grp = BuildPerson(kKindAncestors, 1, 2, 0);
    const CRtNode *root = grp->mainTree->rootBox;
    const CRtNode *father = grp->mainTree->parents.father.get();
    ASSERT_TRUE(root && father);
    EXPECT_LE(father->rect.Width(), m_options.Dim(kDimMaxBoxWidth));
    EXPECT_GT(father->rect.Height(), 2 * root->rect.Height());
    DiagramTest::CheckInvariants(*grp);
}

// A box smaller than its text (its size fixed by the user) shows only the
// lines that fit whole; nothing is drawn below the text area.
TEST_F(BoxLongTextFixture, BoxSmallerThanItsTextShowsWholeLinesOnly)
{
    const std::vector<RtBoxTextPara> paras = {
        Para(QStringLiteral("Anna Maria Theresia Walburga Amalia Christina von Habsburg-Lothringen"))};
    const QSize oneLine = m_boxes->LayoutText({Para(QStringLiteral("Anna"))}, QRect(0, 0, 100000, 100000), nullptr);
    const int width = oneLine.width() * 4;
    const QSize all = m_boxes->LayoutText(paras, QRect(0, 0, width, 100000), nullptr);
    ASSERT_GE(all.height(), 3 * oneLine.height());
    struct Case {
        const char *name;
        int height;
        bool anyInk;
    };
    const Case cases[] = {
        {"room for one and a half lines", oneLine.height() * 3 / 2, true},
        {"room for two and a half lines", oneLine.height() * 5 / 2, true},
        {"less than one line", oneLine.height() / 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int inside = 0;
        EXPECT_EQ(InkOutside(paras, QRect(20, 20, width, c.height), &inside), 0);
        EXPECT_EQ(inside > 0, c.anyInk);
    }
}

// A character that no installed font has (U+0378 is unassigned) is drawn
// as a visible mark, and a diagram written to PDF keeps that mark.
TEST_F(BoxLongTextFixture, CharacterWithoutGlyphLeavesAMark)
{
    const QString missing = QString::fromUtf8("W\u0378W");
    const QString plain = QStringLiteral("WW");
    RtBoxTextPara withMissing = Para(missing), without = Para(plain);
    int inkWith = 0, inkWithout = 0;
    EXPECT_EQ(InkOutside({withMissing}, QRect(20, 20, 5000, 1000), &inkWith), 0);
    EXPECT_EQ(InkOutside({without}, QRect(20, 20, 5000, 1000), &inkWithout), 0);
    EXPECT_GT(inkWith, inkWithout + inkWithout / 10);

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Ged g = DiagramTest::Pedigree(1);
    LoadNamed(g, {{1, "Tewodros\xCD\xB8Kassa /Hailu/"}});
    auto grp = BuildPerson(kKindAncestors, 1, 1, 0);
    grp->personBoxes = m_boxes.get();
    const QString pdf = m_reports.filePath(QStringLiteral("glyph.pdf"));
    const QString text = DiagramTest::DrawnPdfText(*grp, pdf, pdftotext);
    EXPECT_TRUE(text.contains(QStringLiteral("Tewodros\u25A1Kassa"))) << text.toStdString();
}
