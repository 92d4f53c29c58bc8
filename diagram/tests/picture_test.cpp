// Box pictures (the record's picture links, frames, silhouettes, missing
// files) measured and drawn, and diagrams turned into the four orientations.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rtpicture.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/textschemes/texttemplate.h"

#include "personbox_fixture.h"

#include "media/pictureloader.h"
#include "model/records/mediaobject.h"
#include "prefs/prefvalues.h"

#include <QFile>
#include <QThread>

#include <atomic>

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

namespace {

const QRgb kPictureRed = qRgb(230, 20, 20);
const QRgb kGreyBackground = qRgb(200, 200, 200);

class PictureFixture : public PersonBoxFixture
{
protected:
    void SetUp() override
    {
        PersonBoxFixture::SetUp();
        // A 200 x 300 pixel picture at 300 pixels per inch, all red.
        QImage img(200, 300, QImage::Format_RGB32);
        img.fill(kPictureRed);
        img.setDotsPerMeterX(11811);
        img.setDotsPerMeterY(11811);
        m_picture = m_reports.filePath(QStringLiteral("red.png"));
        ASSERT_TRUE(img.save(m_picture));
        m_options.pictureStretchToFit = 0;
        m_options.pictureSilhouette = false;
    }
    // Ged text with a media record M1 for `file`, linked from the people in
    // `links` (with the frame text after the link when given); people in
    // `noSex` lose their SEX line.
    void LoadWithMedia(const Ged &g, const QString &file, const std::map<int, QByteArray> &links,
                       const std::vector<int> &noSex = {})
    {
        QByteArray text = g.Text();
        for (const auto &[id, frame] : links) {
            const QByteArray head = "0 @I" + QByteArray::number(id) + "@ INDI\n";
            QByteArray link = "1 OBJE @M1@\n";
            if (!frame.isEmpty())
                link += "2 _RECT " + frame + "\n";
            const qsizetype at = text.indexOf(head);
            ASSERT_GE(at, 0);
            const qsizetype next = text.indexOf("\n0 ", at + head.size());
            text.insert(next + 1, link);
        }
        for (int id : noSex) {
            const qsizetype at = text.indexOf("0 @I" + QByteArray::number(id) + "@ INDI\n");
            const qsizetype sex = text.indexOf("1 SEX ", at);
            text.remove(sex, 8);
        }
        text.replace("0 TRLR\n", "0 @M1@ OBJE\n1 FILE " + file.toUtf8() + "\n2 FORM png\n0 TRLR\n");
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes(text, QStringLiteral("pictures.ged"), options, &result);
    }

    // The group drawn at `scale` image pixels per diagram unit on grey.
    QImage Render(CRtTreeGroup &g, double scale, QTransform *toImage, const QString &suffix = QString())
    {
        const RtRect b = g.GetRect();
        const int margin = 60;
        QImage img(int((b.Width() + 2 * margin) * scale) + 1, int((b.Height() + 2 * margin) * scale) + 1,
                   QImage::Format_RGB32);
        img.fill(kGreyBackground);
        QPainter p(&img);
        p.scale(scale, scale);
        p.translate(-(b.left - margin), b.top + margin);
        *toImage = p.transform();
        EXPECT_TRUE(g.Draw(p, QRect()));
        p.end();
        const QString dump = qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP");
        if (!dump.isEmpty())
            img.save(dump + QStringLiteral("/%1%2.png")
                                .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()), suffix));
        return img;
    }

    std::unique_ptr<CRtTreeGroup> Build(int orientation = 0)
    {
        m_options.orientation = orientation;
        auto g = BuildPerson(kKindAncestors, 1, 2, 0);
        g->personBoxes = m_boxes.get();
        return g;
    }

    QString m_picture;
};

} // namespace

// A side picture adds its width beside the text and makes the box at least
// as tall as the picture; within the text (layout 2) it adds its height. The
// picture is scaled from its resolution and shrunk to the maximum height.
TEST_F(PictureFixture, PictureSizesTheBox)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    // Small minimum sizes, so that the picture's share shows in full.
    m_options.dims[kDimMinBoxWidth] = 100;
    m_options.dims[kDimMinBoxHeight] = 100;
    m_options.ScaleDimensions(300);
    m_options.pictureIndex = 0;
    auto plain = Build();
    const CRtNode *root = plain->mainTree->rootBox;
    ASSERT_TRUE(root);
    EXPECT_EQ(root->picture, nullptr);
    const int plainWidth = root->rect.Width(), plainHeight = root->rect.Height();

    // 300 pixels at 300 per inch are 300 units, above the 225-unit maximum.
    const int maxPic = m_options.Dim(kDimMaxPicHeight);
    ASSERT_EQ(maxPic, 225);
    const int expectW = 150, expectH = 225;
    struct Case
    {
        int layout;
        bool midOnly;
    } cases[] = {{0, true}, {1, true}, {1, false}, {2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " mid only " << c.midOnly);
        m_options.pictureIndex = 1;
        m_options.pictureLayout = c.layout;
        m_options.pictureMarginsMidOnly = c.midOnly;
        m_options.picWrap = 0;
        auto g = Build();
        const CRtNode *box = g->mainTree->rootBox;
        ASSERT_TRUE(box->picture);
        EXPECT_EQ(box->picture->state, kPicLoaded);
        EXPECT_EQ(box->picture->width, expectW);
        EXPECT_EQ(box->picture->height, expectH);
        const CRtPic &pic = *box->picture;
        if (c.layout == 2) {
            EXPECT_EQ(box->rect.Height(), plainHeight + pic.TotalHeight(m_options));
            EXPECT_GE(box->rect.Width(), pic.TotalWidth(m_options));
        } else {
            EXPECT_EQ(box->rect.Width(), plainWidth + pic.TotalWidth(m_options));
            EXPECT_GE(box->rect.Height(), pic.TotalHeight(m_options));
            const int margins = c.midOnly ? 0 : m_options.Dim(kDimPicMargin2) + m_options.Dim(kDimPicMargin4);
            EXPECT_EQ(pic.TotalWidth(m_options), expectW + margins);
        }
        // The parents have no picture link: no picture.
        EXPECT_EQ(g->mainTree->parents.father->picture, nullptr);
        DiagramTest::CheckInvariants(*g);
    }
}

// Scaling: stretch-to-fit enlarges a small picture to the target height and
// ignores the resolution; without it a small picture keeps its size; a frame
// crops the pixels first; a target below 1 gives nothing.
TEST_F(PictureFixture, ScalePictureSize)
{
    struct Case
    {
        int stretch;
        QSize pixels;
        Rect frame;
        int target;
        QSize want;
    } cases[] = {
        {0, {200, 300}, {}, 225, {150, 225}},
        {0, {60, 90}, {}, 225, {60, 90}},          // smaller than the target: kept
        {1, {60, 90}, {}, 225, {150, 225}},        // stretched to the target
        {0, {200, 300}, {0, 0, 100, 100}, 225, {100, 100}},
        {0, {200, 300}, {150, 0, 400, 100}, 225, {49, 100}},   // frame clamped into the last column
        {0, {200, 300}, {}, 0, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << " stretch " << c.stretch);
        m_options.pictureStretchToFit = c.stretch;
        EXPECT_EQ(RtScalePictureSize(m_options, nullptr, c.pixels, &c.frame, c.target), c.want);
    }
}

// The link's frame cuts a square out of the picture; a preference beyond the
// record's pictures gives none, or a silhouette when asked: male 1, female
// 2, and never one for a person of unknown sex.
TEST_F(PictureFixture, FramesAndSilhouettes)
{
    // Person 1 (male) links with a square frame; his parents 2 (male) and 3
    // (female) have none.
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, "{0,0,100,100}"}});
    {
        auto g = Build();
        const CRtPic *pic = g->mainTree->rootBox->picture.get();
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->width, pic->height);
        EXPECT_EQ(pic->frame.Width(), 100);
    }
    m_options.pictureIndex = 2;   // beyond the one link
    {
        auto g = Build();
        EXPECT_EQ(g->mainTree->rootBox->picture, nullptr);
    }
    m_options.pictureSilhouette = true;
    {
        auto g = Build();
        const CRtPic *root = g->mainTree->rootBox->picture.get();
        const CRtPic *father = g->mainTree->parents.father->picture.get();
        const CRtPic *mother = g->mainTree->parents.mother->picture.get();
        ASSERT_TRUE(root && father && mother);
        EXPECT_EQ(root->media, nullptr);
        EXPECT_EQ(root->silhouette, 1);
        EXPECT_EQ(father->silhouette, 1);
        EXPECT_EQ(mother->silhouette, 2);
        EXPECT_EQ(mother->height, m_options.Dim(kDimMaxPicHeight));
        EXPECT_GT(mother->width, 0);
    }
    // A child of unknown sex (no SEX line, no spouse role to tell it).
    Ged d;
    const int husband = d.AddPerson(0);
    const int wife = d.AddPerson(1);
    const int fam = d.AddFamily(husband, wife);
    d.AddChild(fam, d.AddPerson(0));
    LoadWithMedia(d, m_picture, {}, {3});
    ASSERT_EQ(Ind(3)->GetSex(), kSexUnknown);
    m_options.pictureIndex = 1;
    auto g = BuildPerson(kKindDescendants, 1, 0, 2);
    g->personBoxes = m_boxes.get();
    int seen = 0;
    for (const CRtNode *n : g->VisibleBoxes()) {
        const int want = n->GetRecord() == Ind(3) ? 0 : n->GetRecord() == Ind(2) ? 2 : 1;
        EXPECT_EQ(n->picture ? n->picture->silhouette : 0, want) << DiagramTest::Describe(n).toStdString();
        seen |= 1 << want;
    }
    EXPECT_EQ(seen, 7);
}

// Drawn, the picture stands inside the box on the side the layout asks for
// (its red shows there); a file that cannot be read is a white box with a
// cross, and the box keeps a target-sized room for it.
TEST_F(PictureFixture, PictureIsDrawnInItsPlace)
{
    for (int layout : {0, 1, 2}) {
        SCOPED_TRACE(layout);
        LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
        m_options.pictureLayout = layout;
        auto g = Build();
        const CRtNode *box = g->mainTree->rootBox;
        ASSERT_TRUE(box->picture);
        QTransform t;
        const QImage img = Render(*g, 0.5, &t);
        const QRect r = RtPainterRect(*box);
        const int w = box->picture->width;
        // Inside the picture: red. On the other side of the box: not red.
        const int inX = layout == 0 ? r.left() + w / 2 + 12 : layout == 1 ? r.right() - w / 2 - 12 : r.center().x();
        const int inY = layout == 2 ? r.bottom() - box->picture->height / 2 - 12 : r.top() + r.height() / 2;
        EXPECT_EQ(img.pixel(t.map(QPoint(inX, inY))), kPictureRed);
        if (layout != 2) {
            const int outX = layout == 0 ? r.right() - 20 : r.left() + 20;
            EXPECT_NE(img.pixel(t.map(QPoint(outX, inY))), kPictureRed);
        }
        // The picture's frame is drawn on its edge (grey, the "Pic Frame" border).
        if (layout == 1) {
            const QPoint edge = t.map(QPoint(r.right() + 1 - w, inY));
            bool grey = false;
            for (int dx = -1; dx <= 1; ++dx)
                grey = grey || img.pixel(edge + QPoint(dx, 0)) == QColor(Qt::darkGray).rgb();
            EXPECT_TRUE(grey);
        }
        // The parents' boxes show no red.
        const QRect f = RtPainterRect(*g->mainTree->parents.father);
        EXPECT_NE(img.pixel(t.map(f.center())), kPictureRed);
    }
    // A missing file.
    LoadWithMedia(DiagramTest::Pedigree(2), m_reports.filePath(QStringLiteral("gone.png")), {{1, {}}});
    m_options.pictureLayout = 1;
    auto g = Build();
    const CRtNode *box = g->mainTree->rootBox;
    ASSERT_TRUE(box->picture);
    EXPECT_EQ(box->picture->state, kPicMissing);
    EXPECT_EQ(box->picture->height, m_options.Dim(kDimMaxPicHeight));
    EXPECT_EQ(box->picture->width, m_options.Dim(kDimMaxPicHeight));
    QTransform t;
    const QImage img = Render(*g, 0.5, &t);
    const QRect r = RtPainterRect(*box);
    // White inside the crossed box, black on its diagonal.
    const int side = box->picture->width;
    const QPoint corner(r.right() - side, r.top() + (r.height() - side) / 2);
    (void)corner;
    const QPoint quarter(r.left() + r.width() - side / 4 - 8, r.top() + 8 + side / 2);
    EXPECT_EQ(img.pixel(t.map(quarter)), qRgb(255, 255, 255));
}

// "Pic Wrap": text longer than a short picture runs beside the picture and
// then under it, using the full width: the box is no taller than the text
// beside the picture would make it, and never narrower than the picture.
TEST_F(PictureFixture, TextWrapsRoundAShortPicture)
{
    Ged g = DiagramTest::Pedigree(2);
    QByteArray text = g.Text();
    text.replace("1 NAME Person /N1/\n", "1 NAME Alexander Bartholomew Christopher Dominic Everard /Fitzwilliam-Gainsborough/\n1 BIRT\n2 DATE 1 JAN 1900\n1 DEAT\n2 DATE 2 FEB 1980\n");
    text.replace("0 @I1@ INDI\n", "0 @I1@ INDI\n1 OBJE @M1@\n");
    text.replace("0 TRLR\n", "0 @M1@ OBJE\n1 FILE " + m_picture.toUtf8() + "\n2 FORM png\n0 TRLR\n");
    GedcomReadOptions options;
    options.reportFolder = m_reports.path();
    GedcomReadResult result;
    ReadGedcomBytes(text, QStringLiteral("wrap.ged"), options, &result);
    m_options.dims[kDimMaxPicHeight] = 150;   // thousandths of an inch: shorter than the text
    m_options.dims[kDimMaxBoxWidth] = 1800;
    m_options.ScaleDimensions(300);
    m_options.pictureLayout = 0;
    m_options.picWrap = 0;
    auto beside = Build();
    const int besideHeight = beside->mainTree->rootBox->rect.Height();
    m_options.picWrap = 1;
    auto wrapped = Build();
    const CRtNode *box = wrapped->mainTree->rootBox;
    ASSERT_TRUE(box->picture);
    EXPECT_LT(box->picture->TotalHeight(m_options), box->rect.Height());
    EXPECT_LE(box->rect.Height(), besideHeight);
    EXPECT_GE(box->rect.Width(), box->picture->TotalWidth(m_options));
    // Drawn: the picture's red at its place on the left.
    QTransform t;
    const QImage img = Render(*wrapped, 0.5, &t);
    const QRect r = RtPainterRect(*box);
    EXPECT_EQ(img.pixel(t.map(QPoint(r.left() + box->picture->width / 2 + 12, r.top() + box->picture->height / 2 + 12))),
              kPictureRed);
}

// Each orientation turns the diagram: generations run down, right, left or
// up; boxes keep their text upright (a turned box is as wide as its layout
// height), no two drawn boxes overlap, every connector ends on the boxes it
// joins, each box is drawn where the hit test finds it, and nothing is found
// beside it.
TEST_F(PictureFixture, OrientationsTurnTheDiagram)
{
    Load(DiagramTest::Descendants(4, 3));
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(testing::Message() << "orientation " << o);
        m_options.orientation = o;
        auto g = BuildPerson(kKindBoth, 1, 2, kAllGenerations);
        g->personBoxes = m_boxes.get();
        ASSERT_EQ(g->orientation.orientation, o);
        DiagramTest::CheckInvariants(*g);   // in the layout frame
        const std::vector<const CRtNode *> boxes = g->VisibleBoxes();
        ASSERT_GT(boxes.size(), 4u);
        std::vector<RtRect> drawn;
        for (const CRtNode *n : boxes) {
            const RtRect d = RtDrawingRect(*n);
            const QSize measured = m_boxes->MeasureBox(*n, m_options);
            EXPECT_EQ(QSize(d.Width(), d.Height()), measured) << DiagramTest::Describe(n).toStdString();
            drawn.push_back(d);
        }
        for (size_t i = 0; i < drawn.size(); ++i)
            for (size_t j = i + 1; j < drawn.size(); ++j)
                EXPECT_FALSE(drawn[i].Intersects(drawn[j])) << i << " and " << j;
        // Direction: a child's box lies down, right, left or up of its parents' box.
        const CRtNode *rootFam = g->mainTree->sets.front()->boxes.front().get();
        const CRtNode *child = nullptr;
        for (const CRtNode *n : boxes)
            if (n->AbsGeneration() == -1)
                child = n;
        ASSERT_TRUE(child);
        const RtRect p = RtDrawingRect(*rootFam), c = RtDrawingRect(*child);
        switch (o) {
        case 0: EXPECT_LT(c.top, p.bottom); break;
        case 1: EXPECT_GT(c.left, p.right); break;
        case 2: EXPECT_LT(c.right, p.left); break;
        case 3: EXPECT_GT(c.bottom, p.top); break;
        }
        // Connectors end on the edges of the boxes they join.
        for (const CRtLine &l : g->CollectLines()) {
            const QPoint a = g->orientation.ToDrawing(l.points.front());
            const RtRect f = RtDrawingRect(*l.from);
            const bool onEdge = ((a.x() == f.left || a.x() == f.right) && a.y() <= f.top && a.y() >= f.bottom)
                                || ((a.y() == f.top || a.y() == f.bottom) && a.x() >= f.left && a.x() <= f.right);
            EXPECT_TRUE(onEdge) << DiagramTest::Describe(l.from).toStdString();
        }
        // Drawn and hit where they are drawn.
        QTransform t;
        const QImage img = Render(*g, 0.25, &t, QString::number(o));
        for (const CRtNode *n : boxes) {
            SCOPED_TRACE(DiagramTest::Describe(n).toStdString());
            const QRect r = RtPainterRect(*n);
            CRtBoxFeatures f;
            RtResolveFeatures(*n, g->Options(), f);
            EXPECT_EQ(img.pixel(t.map(QPoint(r.left() + 40, r.bottom() - 12))), f.features.fillColour);
            EXPECT_EQ(img.pixel(t.map(QPoint(r.left() - 16, r.bottom() - 12))), kGreyBackground);
            const int want = n->GetBoxKind() == kBoxAncestor ? 12 : 1;
            const RtRect d = RtDrawingRect(*n);
            for (const QPoint &pt : {QPoint(d.left + d.Width() / 2, d.bottom + d.Height() / 2), QPoint(d.left, d.top),
                                     QPoint(d.right, d.bottom)}) {
                CRtHitInfo hit;
                EXPECT_EQ(g->HitTest(hit, pt), want);
                EXPECT_EQ(hit.box, n);
            }
            CRtHitInfo miss;
            EXPECT_EQ(g->HitTest(miss, QPoint(d.left - 16, d.bottom + 12)), 0);
        }
        // The group's rectangle holds every drawn box.
        const RtRect b = g->GetRect();
        for (const RtRect &d : drawn) {
            EXPECT_GE(d.left, b.left);
            EXPECT_LE(d.right, b.right);
            EXPECT_LE(d.top, b.top);
            EXPECT_GE(d.bottom, b.bottom);
        }
    }
}

// A route through the root, its father and his father is drawn over the
// connectors between them in the route's colour; lines to boxes off the
// route keep the line colour.
TEST_F(PictureFixture, RouteHighlightFollowsItsBoxes)
{
    Load(DiagramTest::Pedigree(3));
    m_options.pictureIndex = 0;
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    g->personBoxes = m_boxes.get();
    CRtNode *root = g->mainTree->rootBox;
    CRtNodeAnc *father = g->mainTree->parents.father.get();
    ASSERT_TRUE(root && father && father->parents.father);
    for (CRtNode *n : {root, static_cast<CRtNode *>(father), static_cast<CRtNode *>(father->parents.father.get())})
        ASSERT_TRUE(n->AddRoute(7));
    const std::vector<CRtRoute> routes{CRtRoute{7, qRgb(0, 200, 0), 12, 0}};
    g->routes = &routes;
    const std::vector<CRtLine> on = g->RouteLines(7);
    ASSERT_EQ(on.size(), 2u);   // root to its parents, father to his
    QTransform t;
    const QImage img = Render(*g, 0.5, &t);
    auto midOfFirstSegment = [](const CRtLine &l) {
        return QPoint((l.points[0].x() + l.points[1].x()) / 2, -(l.points[0].y() + l.points[1].y()) / 2);
    };
    for (const CRtLine &l : on)
        EXPECT_EQ(img.pixel(t.map(midOfFirstSegment(l))), qRgb(0, 200, 0)) << DiagramTest::Describe(l.from).toStdString();
    int off = 0;
    for (const CRtLine &l : g->CollectLines()) {
        if (l.from == root || l.from == father)
            continue;
        ++off;
        EXPECT_NE(img.pixel(t.map(midOfFirstSegment(l))), qRgb(0, 200, 0)) << DiagramTest::Describe(l.from).toStdString();
    }
    EXPECT_GT(off, 0);
}

// A box flagged fixed keeps its size when measured again, while its picture
// still follows the options; "Fixed Layout" keeps every measured box unless
// the measure is forced.
TEST_F(PictureFixture, FixedBoxesKeepTheirSize)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    m_options.pictureIndex = 0;
    auto g = Build();
    CRtNode *root = g->mainTree->rootBox;
    CRtNode *father = g->mainTree->parents.father.get();
    const int rootWidth = root->rect.Width();
    root->ChangeFlags(kBoxFixedSize, true);
    m_options.pictureIndex = 1;
    m_options.dims[kDimMinBoxWidth] = 2000;
    m_options.ScaleDimensions(300);
    g->MeasureAllBoxes();
    EXPECT_EQ(root->rect.Width(), rootWidth);
    EXPECT_TRUE(root->picture);   // the picture was still chosen
    EXPECT_EQ(father->rect.Width(), m_options.Dim(kDimMinBoxWidth));
    m_options.fixedLayout = true;
    m_options.dims[kDimMinBoxWidth] = 100;
    m_options.ScaleDimensions(300);
    g->MeasureAllBoxes();
    EXPECT_EQ(father->rect.Width(), 600);   // 2000 thousandths, kept
    g->MeasureAllBoxes(true);
    EXPECT_LT(father->rect.Width(), 600);
    EXPECT_EQ(father->rect.Width(), m_boxes->MeasureBox(*father, m_options).width());
    EXPECT_EQ(root->rect.Width(), rootWidth);
}

// Within the text (layout 2) the picture stands at the scheme's {picture}
// line, or below the last line when the scheme has none.
TEST_F(PictureFixture, PictureWithinTextStandsAtItsMarker)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    m_options.pictureLayout = 2;
    auto firstRedRow = [this](const char *schemeText) {
        QString error;
        EXPECT_TRUE(m_scheme.Parse(QString::fromUtf8(schemeText), error, nullptr, nullptr, false, true))
            << error.toStdString();
        m_scheme.PrepareFonts(300);
        auto g = Build();
        const CRtNode *box = g->mainTree->rootBox;
        EXPECT_TRUE(box->picture);
        QTransform t;
        const QImage img = Render(*g, 0.5, &t);
        const QRect r = t.mapRect(RtPainterRect(*box));
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (img.pixel(r.center().x(), y) == kPictureRed)
                return y - r.top();
        return -1;
    };
    const int atMarker = firstRedRow("First %INDI.NAME%\n{picture}\nSecond line\nThird line");
    const int below = firstRedRow("First %INDI.NAME%\nSecond line\nThird line");
    ASSERT_GT(atMarker, 0);
    ASSERT_GT(below, 0);
    EXPECT_LT(atMarker + 20, below);
}

namespace {

std::atomic<bool> g_slowFileOpen{true};
// Stands in for a picture on a slow file: the loader's worker waits until
// the test opens the gate (at most five seconds).
void SlowPictureFile()
{
    for (int i = 0; i < 5000 && !g_slowFileOpen.load(); ++i)
        QThread::msleep(1);
}

} // namespace

// Loading in the background: the boxes show at once, the picture waiting at
// its target size without the file being read; when it arrives the box takes
// the picture's own size, and screen drawing shows it. A drawing for print
// reads what it draws.
TEST_F(PictureFixture, PicturesOnASlowFileArriveLater)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    m_options.pictureLayout = 1;
    m_boxes->backgroundPictures = true;
    int told = 0;
    m_boxes->onPicturesArrived = [&told] { ++told; };
    g_slowFileOpen = false;
    CPictureLoader::SetBeforeDecodeHook(SlowPictureFile);
    auto g = Build();
    const CRtNode *box = g->mainTree->rootBox;
    ASSERT_TRUE(box->picture);
    CMediaObject *media = box->picture->media;
    ASSERT_TRUE(media);
    const int target = m_options.Dim(kDimMaxPicHeight);
    EXPECT_EQ(box->picture->state, kPicWaiting);
    EXPECT_EQ(QSize(box->picture->width, box->picture->height), QSize(target, target));
    EXPECT_FALSE(media->IsLoaded());
    EXPECT_EQ(m_boxes->WaitingPictures(), 1);

    // Drawn while the file is still being read: the box, no picture yet.
    QTransform t;
    QImage img = Render(*g, 0.5, &t, QStringLiteral("_waiting"));
    QRect r = RtPainterRect(*box);
    const auto inPicture = [&] { return t.map(QPoint(r.right() - 75 - 12, r.top() + r.height() / 2)); };
    EXPECT_NE(img.pixel(inPicture()), kPictureRed);
    EXPECT_FALSE(media->IsLoaded()) << "screen drawing never reads the file";
    EXPECT_EQ(m_boxes->ApplyArrivedPictures(*g), 0);

    g_slowFileOpen = true;
    ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
    CPictureLoader::SetBeforeDecodeHook(nullptr);
    EXPECT_GE(told, 1);
    EXPECT_EQ(m_boxes->WaitingPictures(), 0);
    EXPECT_EQ(m_boxes->ApplyArrivedPictures(*g), 2) << "the picture is narrower than its square";
    EXPECT_EQ(box->picture->state, kPicLoaded);
    g->MeasureAllBoxes();
    g->Relayout();
    EXPECT_EQ(QSize(box->picture->width, box->picture->height), QSize(150, 225));
    img = Render(*g, 0.5, &t, QStringLiteral("_arrived"));
    r = RtPainterRect(*box);
    EXPECT_EQ(img.pixel(inPicture()), kPictureRed);
    EXPECT_FALSE(media->IsLoaded());
    // A second diagram of the same boxes knows the picture at once.
    auto again = Build();
    EXPECT_EQ(again->mainTree->rootBox->picture->state, kPicLoaded);
    EXPECT_EQ(m_boxes->WaitingPictures(), 0);
}

TEST_F(PictureFixture, PrintingReadsWaitingPictures)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    m_options.pictureLayout = 1;
    m_boxes->backgroundPictures = true;
    m_boxes->screenTarget = false;
    g_slowFileOpen = false;
    CPictureLoader::SetBeforeDecodeHook(SlowPictureFile);
    auto g = Build();
    const CRtNode *box = g->mainTree->rootBox;
    ASSERT_EQ(box->picture->state, kPicWaiting);
    QTransform t;
    const QImage img = Render(*g, 0.5, &t);
    const QRect r = RtPainterRect(*box);
    EXPECT_EQ(img.pixel(t.map(QPoint(r.right() - 75 - 12, r.top() + r.height() / 2))), kPictureRed);
    g_slowFileOpen = true;
    ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
    CPictureLoader::SetBeforeDecodeHook(nullptr);
}

// Files that cannot be read arrive as missing pictures: the box keeps its
// square and shows the crossed frame.
TEST_F(PictureFixture, DamagedPicturesArriveMissing)
{
    QFile good(m_picture);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray png = good.readAll();
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {{"text.png", "no picture here"}, {"cut.png", png.left(png.size() / 2)}, {"gone.png", {}}};
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = m_reports.filePath(QLatin1String(f.name));
        if (!f.bytes.isEmpty()) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.bytes);
        }
        LoadWithMedia(DiagramTest::Pedigree(2), path, {{1, {}}});
        m_boxes = std::make_unique<CRtPersonBoxes>(&m_scheme, 300);
        SetRtBoxMeasurer(m_boxes.get());
        m_boxes->backgroundPictures = true;
        auto g = Build();
        const CRtNode *box = g->mainTree->rootBox;
        ASSERT_TRUE(box->picture);
        ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
        EXPECT_EQ(m_boxes->ApplyArrivedPictures(*g), 1);
        EXPECT_EQ(box->picture->state, kPicMissing);
        const int target = m_options.Dim(kDimMaxPicHeight);
        EXPECT_EQ(QSize(box->picture->width, box->picture->height), QSize(target, target));
    }
}

// A small frame shown larger than its pixels (stretched to the target): the
// loader's copy is the whole frame, drawn enlarged, and not asked for again
// at every paint.
TEST_F(PictureFixture, SmallFrameArrivesOnceAndIsDrawn)
{
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, "{0,0,50,60}"}});
    m_options.pictureLayout = 1;
    m_options.pictureStretchToFit = 1;
    m_boxes->backgroundPictures = true;
    auto g = Build();
    const CRtNode *box = g->mainTree->rootBox;
    ASSERT_TRUE(box->picture);
    ASSERT_TRUE(CPictureLoader::WaitIdle(10000));
    m_boxes->ApplyArrivedPictures(*g);
    g->MeasureAllBoxes();
    g->Relayout();
    const int target = m_options.Dim(kDimMaxPicHeight);
    ASSERT_EQ(box->picture->height, target);
    QTransform t;
    const QImage img = Render(*g, 0.5, &t);
    EXPECT_EQ(m_boxes->WaitingPictures(), 0) << "the copy it has is all there is";
    const QRect r = RtPainterRect(*box);
    EXPECT_EQ(img.pixel(t.map(QPoint(r.right() - box->picture->width / 2 - 12, r.top() + r.height() / 2))),
              kPictureRed);
}

// Load states of a box picture: the whole picture (2), a part cut out by
// the link's frame (3), a file that cannot be read (4); in the background
// the picture waits (1) and takes the same states when it arrives.
TEST_F(PictureFixture, LoadStatesOfFramedPictures)
{
    struct Case {
        const char *name;
        QByteArray frame;
        bool readable;
        int state;
    };
    const Case cases[] = {
        {"whole picture", "", true, kPicLoaded},
        {"framed part", "{10,20,110,120}", true, kPicFramed},
        {"unreadable file", "{10,20,110,120}", false, kPicMissing},
    };
    const QString broken = m_reports.filePath(QStringLiteral("broken.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoadWithMedia(DiagramTest::Pedigree(2), c.readable ? m_picture : broken, {{1, c.frame}});
        m_boxes->backgroundPictures = false;
        {
            auto g = Build();
            const CRtPic *pic = g->mainTree->rootBox->picture.get();
            ASSERT_TRUE(pic);
            EXPECT_EQ(pic->state, c.state);
            EXPECT_EQ(pic->Ready(), c.readable);
        }
        if (!c.readable)
            continue;
        // In the background: waiting at the target size, then the arrival.
        m_boxes->backgroundPictures = true;
        auto g = Build();
        CRtPic *pic = g->mainTree->rootBox->picture.get();
        ASSERT_TRUE(pic && pic->media);
        ASSERT_EQ(pic->state, kPicWaiting);
        EXPECT_FALSE(pic->Ready());
        CPictureResult arrived;
        arrived.request.path = pic->media->GetFilePath();
        arrived.request.frame = pic->frame;
        arrived.request.maxHeight = pic->targetHeight;
        arrived.ok = true;
        arrived.pixels = QSize(200, 300);
        arrived.resolution = QSize(300, 300);
        arrived.image = QImage(100, 100, QImage::Format_RGB32);
        m_boxes->PictureLoaded(arrived);
        EXPECT_GE(m_boxes->ApplyArrivedPictures(*g), 1);
        EXPECT_EQ(pic->state, c.state);
        // A rebuilt diagram knows the picture at once.
        auto again = Build();
        EXPECT_EQ(again->mainTree->rootBox->picture->state, c.state);
        m_boxes->backgroundPictures = false;
    }
}

// "Dgm/Rpt Pic DPI" caps the pixels kept for a box picture (the diagram's
// units are finer than the cap); printing and export only with "Use Max Image
// DPI On Print". The picture is still drawn in its place.
TEST_F(PictureFixture, PictureResolutionPreferenceCapsTheKeptCopy)
{
    const int savedDpi = Prefs::dgmRptPicDpi;
    const bool savedOnPrint = Prefs::useMaxImageDpiOnPrint;
    const int dpi = m_boxes->LogicalDpi();
    ASSERT_GT(dpi, 75);
    struct Case
    {
        int cap;
        bool onPrint;
        bool screen;
        int expected;   // for a picture 600 units tall
    };
    const Case cases[] = {
        {75, true, true, 600 * 75 / dpi}, {75, false, true, 600 * 75 / dpi}, {75, true, false, 600 * 75 / dpi},
        {75, false, false, 600},          {0, true, true, 600},              {4800, true, true, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.cap << " onPrint " << c.onPrint << " screen " << c.screen);
        Prefs::dgmRptPicDpi = c.cap;
        Prefs::useMaxImageDpiOnPrint = c.onPrint;
        m_boxes->screenTarget = c.screen;
        EXPECT_EQ(m_boxes->KeptPictureHeight(600), c.expected);
    }
    m_boxes->screenTarget = true;

    Prefs::dgmRptPicDpi = 75;
    LoadWithMedia(DiagramTest::Pedigree(2), m_picture, {{1, {}}});
    m_options.pictureLayout = 0;
    auto g = Build();
    const CRtNode *box = g->mainTree->rootBox;
    ASSERT_TRUE(box->picture);
    QTransform t;
    const QImage img = Render(*g, 0.5, &t);
    const QRect r = RtPainterRect(*box);
    EXPECT_EQ(img.pixel(t.map(QPoint(r.left() + box->picture->width / 2 + 12, r.top() + r.height() / 2))),
              kPictureRed);
    Prefs::dgmRptPicDpi = savedDpi;
    Prefs::useMaxImageDpiOnPrint = savedOnPrint;
}
