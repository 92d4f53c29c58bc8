// Person boxes measured from their text, the tree group drawn to an image and
// a PDF, and hit testing against where the boxes were drawn.

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/textschemes/texttemplate.h"

#include "testing/diagramfixture.h"

#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

using DiagramTest::DiagramFixture;
using DiagramTest::Ged;

namespace {

class DrawingFixture : public DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_scheme = CTextTemplate::DefaultScheme();
        m_boxes = std::make_unique<CRtPersonBoxes>(&m_scheme, 300);
        SetRtBoxMeasurer(m_boxes.get());
    }
    void TearDown() override { SetRtBoxMeasurer(nullptr); }

    // Renders the group at `scale` image pixels per diagram unit, with a grey
    // background; returns the image and the transform used.
    QImage Render(CRtTreeGroup &g, double scale, QTransform *toImage)
    {
        const RtRect b = g.GetRect();
        const int margin = 60;
        QImage img(int((b.Width() + 2 * margin) * scale) + 1, int((b.Height() + 2 * margin) * scale) + 1,
                   QImage::Format_RGB32);
        img.fill(QColor(200, 200, 200));
        QPainter p(&img);
        p.scale(scale, scale);
        p.translate(-(b.left - margin), b.top + margin);
        *toImage = p.transform();
        CRtLayerList layers;
        struct Borrowed : CRtLayer
        {
            explicit Borrowed(CRtTreeGroup &g) : CRtLayer(kLayerTreeGroup), g(g) {}
            bool Draw(QPainter &p, const QRect &c) override { return g.Draw(p, c); }
            int HitTest(CRtHitInfo &h, QPoint pt) override { return g.HitTest(h, pt); }
            RtRect GetRect() const override { return g.GetRect(); }
            void Move(int, int) override {}
            CRtTreeGroup &g;
        };
        layers.Append(std::make_unique<Borrowed>(g));
        EXPECT_TRUE(layers.Draw(p, QRect()));
        p.end();
        return img;
    }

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

    CTextTemplate m_scheme;
    std::unique_ptr<CRtPersonBoxes> m_boxes;
};

} // namespace

// A box is as big as its text: a longer name widens it, a short one gets the
// minimum width, one longer than the maximum wraps onto more lines.
TEST_F(DrawingFixture, BoxesMeasureFromTheirText)
{
    Ged g = DiagramTest::Pedigree(2);
    LoadNamed(g, {{1, "Al /Bo/"}, {2, "Maximilian /Featherstonehaugh/"},
                  {3, "Wilhelmina Josephina Theodora Anastasia Konstantina Bartholomea /Vandersteen-Oppenheimer/"}});
    m_options.dims[kDimMinBoxWidth] = 900;   // thousandths of an inch
    m_options.dims[kDimMaxBoxWidth] = 2500;
    m_options.dims[kDimMinBoxHeight] = 100;
    m_options.ScaleDimensions(300);
    auto grp = BuildPerson(kKindAncestors, 1, 2, 0);
    const CRtNode *root = grp->mainTree->rootBox;
    const CRtNode *father = grp->mainTree->parents.father.get();
    const CRtNode *mother = grp->mainTree->parents.mother.get();
    ASSERT_TRUE(root && father && mother);
    EXPECT_EQ(root->rect.Width(), m_options.Dim(kDimMinBoxWidth));
    EXPECT_GT(father->rect.Width(), m_options.Dim(kDimMinBoxWidth));
    EXPECT_LE(mother->rect.Width(), m_options.Dim(kDimMaxBoxWidth));
    EXPECT_GT(mother->rect.Height(), father->rect.Height());   // wrapped
    // The text holds the name; the height grows by a line per shown line.
    const auto paras = m_boxes->BoxText(*father);
    ASSERT_FALSE(paras.empty());
    EXPECT_TRUE(paras.front().text.contains(QStringLiteral("Featherstonehaugh"), Qt::CaseInsensitive));
    EXPECT_EQ(paras.size(), 1u);   // no dates in the records: those lines drop out
    EXPECT_GE(father->rect.Height(), paras.front().font->lineHeight);
    DiagramTest::CheckInvariants(*grp);
}

// The layout's promises hold with boxes measured from their text.
TEST_F(DrawingFixture, LayoutInvariantsHoldWithMeasuredBoxes)
{
    const Ged ged = DiagramTest::Population(6, 12, 5);
    Load(ged);
    // Small minimum sizes, so that the names' lengths show in the widths.
    m_options.dims[kDimMinBoxWidth] = 100;
    m_options.dims[kDimMinBoxHeight] = 100;
    m_options.ScaleDimensions(300);
    int root = 0;
    for (size_t i = ged.people.size() - 1; i > 0 && !root; --i)
        if (!ged.people[i].famc.empty() && !ged.people[i].fams.empty())
            root = int(i);
    for (int kind : {kKindAncestors, kKindDescendants, kKindBoth, kKindAllRelatives}) {
        SCOPED_TRACE(kind);
        auto g = BuildPerson(kind, kind == kKindDescendants ? 1 : root, kAllGenerations, kAllGenerations);
        DiagramTest::CheckInvariants(*g);
        // Measured: widths differ with the names' lengths.
        std::set<int> widths;
        for (const CRtNode *n : g->VisibleBoxes())
            widths.insert(n->rect.Width());
        EXPECT_GT(widths.size(), 1u);
    }
}

// Drawn to an image, each box shows at the place the layout gave it (its
// frame and white inside over the grey background), and the hit test finds
// each box inside, on its edge, and nothing outside.
TEST_F(DrawingFixture, DrawnBoxesAreWhereHitTestFindsThem)
{
    Load(DiagramTest::Descendants(4, 3));
    auto g = BuildPerson(kKindBoth, 1, 2, kAllGenerations);
    g->personBoxes = m_boxes.get();
    QTransform t;
    const QImage img = Render(*g, 0.25, &t);
    if (!qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP").isEmpty())
        img.save(qEnvironmentVariable("LINDOREL_DIAGRAM_DUMP") + QStringLiteral("/drawn.png"));
    const QRgb background = qRgb(200, 200, 200);
    int differing = 0;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7)
            differing += img.pixel(x, y) != background;
    EXPECT_GT(differing, 50);
    const std::vector<const CRtNode *> boxes = g->VisibleBoxes();
    ASSERT_GT(boxes.size(), 3u);
    for (const CRtNode *n : boxes) {
        SCOPED_TRACE(DiagramTest::Describe(n).toStdString());
        // Inside near the bottom-left corner (past the rounded corner) there is
        // no text: the fill the box's features give it.
        CRtBoxFeatures f;
        RtResolveFeatures(*n, g->Options(), f);
        ASSERT_TRUE(f.features.enabled[kFeatFill]);
        const QPoint inner = t.map(QPoint(n->rect.left + 40, -(n->rect.bottom + 12)));
        EXPECT_EQ(img.pixel(inner), f.features.fillColour);
        // Just outside the left edge: background (boxes stand apart).
        const QPoint outer = t.map(QPoint(n->rect.left - 16, -(n->rect.bottom + 12)));
        EXPECT_EQ(img.pixel(outer), background);
        // The frame on the left edge is drawn in the line colour.
        const QPoint edge = t.map(QPoint(n->rect.left, -(n->rect.bottom + n->rect.Height() / 2)));
        EXPECT_NE(img.pixel(edge), background);
        EXPECT_NE(img.pixel(edge), qRgb(255, 255, 255));

        const int want = n->GetBoxKind() == kBoxAncestor ? 12 : 1;
        const QPoint points[] = {QPoint(n->rect.CentreX(), n->rect.bottom + n->rect.Height() / 2),
                                 QPoint(n->rect.left, n->rect.top), QPoint(n->rect.right, n->rect.bottom)};
        for (const QPoint &pt : points) {
            CRtHitInfo hit;
            EXPECT_EQ(g->HitTest(hit, pt), want);
            EXPECT_EQ(hit.box, n);
        }
        CRtHitInfo miss;
        EXPECT_EQ(g->HitTest(miss, QPoint(n->rect.left - 16, n->rect.bottom + 12)), 0);
        EXPECT_EQ(miss.box, nullptr);
        // A box tolerance reaches a point just outside.
        CRtHitInfo near;
        near.boxTolerance = 20;
        EXPECT_EQ(g->HitTest(near, QPoint(n->rect.left - 16, n->rect.bottom + 12)), want);
    }
    // Lines: a child line's bar is found only when lines are tested.
    bool sawChild = false;
    for (const CRtLine &l : g->CollectLines()) {
        if (l.kind != kLineChild || l.points.size() < 3)
            continue;
        for (size_t i = 1; i < l.points.size() && !sawChild; ++i) {
            const QPoint a = l.points[i - 1], b = l.points[i];
            if (a.y() != b.y() || std::abs(a.x() - b.x()) < 4)
                continue;
            const QPoint mid((a.x() + b.x()) / 2, a.y());
            CRtHitInfo off;
            EXPECT_EQ(g->HitTest(off, mid), 0);
            CRtHitInfo on;
            on.testLines = true;
            on.lineTolerance = 3;
            EXPECT_EQ(g->HitTest(on, mid + QPoint(0, 2)), 9);
            EXPECT_EQ(on.tree, l.from->tree);
            sawChild = true;
        }
    }
    EXPECT_TRUE(sawChild);
}

// Drawn to a PDF, every person's name is in its text.
TEST_F(DrawingFixture, PdfHoldsEveryName)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Load(DiagramTest::Pedigree(3));
    auto g = BuildPerson(kKindAncestors, 1, 3, 0);
    g->personBoxes = m_boxes.get();
    const QString pdf = m_reports.filePath(QStringLiteral("d.pdf"));
    const QString text = DiagramTest::DrawnPdfText(*g, pdf, pdftotext).simplified();
    for (const CRtNode *n : g->VisibleBoxes()) {
        const QString name = m_boxes->BoxText(*n).front().text;
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << " not in " << text.toStdString();
    }
}

// A family box whose children are hidden shows an expansion button below
// it; the hit test finds the button only when asked for buttons.
TEST_F(DrawingFixture, ExpansionButtonIsHit)
{
    Load(DiagramTest::Descendants(5, 3));
    auto g = BuildPerson(kKindDescendants, 1, 0, 2);
    const int r = m_options.Dim(kDimButtonRadius);
    ASSERT_GT(r, 0);
    int found = 0;
    for (const CRtNode *n : g->VisibleBoxes()) {
        if (n->GetBoxKind() != kBoxFamily || n->expansion == kExpNone)
            continue;
        const auto *f = static_cast<const CRtNodeFam *>(n);
        const QPoint c(f->midX, n->GetExtentRect().bottom - r - m_options.Dim(kDimUnalignGapAbove));
        SCOPED_TRACE(DiagramTest::Describe(n).toStdString());
        CRtHitInfo hit;
        EXPECT_EQ(g->HitTest(hit, c + QPoint(r / 2, 0)), 3);
        EXPECT_EQ(hit.box, n);
        CRtHitInfo noButtons;
        noButtons.testButtons = false;
        EXPECT_EQ(g->HitTest(noButtons, c), 0);
        CRtHitInfo beside;
        EXPECT_NE(g->HitTest(beside, c + QPoint(r + 2, 0)), 3);
        ++found;
    }
    EXPECT_GT(found, 0);
}
