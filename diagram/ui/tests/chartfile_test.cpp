// Chart files and diagram-type files of the Diagram Window: round trips of
// every layer kind and of a whole chart, damaged and newer files, files of
// earlier versions, saving over an existing file, and the route counter.

#include "diagram/ui/chartfile.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/reltreefiles.h"
#include "diagram/ui/reltreecommands.h"

#include "core/stdiofile.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "diagram/engine/rtpaint.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/options/treeoptsfields_p.h"
#include "document/printsettings.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <sys/resource.h>

namespace {

RtRect ChartRect(int l, int t, int r, int b)
{
    RtRect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

// One drawn item of every kind that a chart stores beside its trees.
std::vector<std::unique_ptr<CRtLayer>> ChartItems()
{
    std::vector<std::unique_ptr<CRtLayer>> items;
    auto text = std::make_unique<CRtItemText>();
    text->rect = ChartRect(0, 300, 600, 0);
    text->SetText(QStringLiteral("The Gwynne family"));
    items.push_back(std::move(text));
    auto line = std::make_unique<CRtItemLine>();
    line->vertices = {{0, 0}, {100, 50}, {200, -30}};
    items.push_back(std::move(line));
    auto rect = std::make_unique<CRtItemRect>();
    rect->rect = ChartRect(10, 200, 300, 20);
    rect->rotation = 300;
    items.push_back(std::move(rect));
    auto ellipse = std::make_unique<CRtItemEllipse>();
    ellipse->rect = ChartRect(-50, 50, 50, -50);
    items.push_back(std::move(ellipse));
    auto group = std::make_unique<CRtItemGroup>();
    auto inner = std::make_unique<CRtItemRect>();
    inner->rect = ChartRect(0, 10, 10, 0);
    group->AppendChild(std::move(inner));
    items.push_back(std::move(group));
    auto round = std::make_unique<CRtItemRoundRect>();
    round->rect = ChartRect(0, 100, 400, 0);
    items.push_back(std::move(round));
    auto arrow = std::make_unique<CRtItemArrow>();
    arrow->rect = ChartRect(0, 100, 400, 0);
    items.push_back(std::move(arrow));
    auto poly = std::make_unique<CRtItemPolygon>();
    poly->vertices = {{0, 0}, {100, 0}, {50, 80}};
    items.push_back(std::move(poly));
    return items;
}

class ChartFileTest : public DiagramTest::DiagramFixture
{
protected:
    static constexpr int kRead = 100;
    void SetUp() override
    {
        DiagramFixture::SetUp();
        CRelTreeView::DefaultOptions() = CTreeOpts();
        CRelTreeView::DefaultOptions().SetDefaults(0);
        m_view = MakeView();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { m_view.reset(); }

    static std::unique_ptr<CRelTreeView> MakeView()
    {
        auto view = std::make_unique<CRelTreeView>();
        view->resize(800, 600);
        RtPrinterPage page;
        page.dpiX = page.dpiY = 300;
        page.horzRes = page.physW = 1000;
        page.vertRes = page.physH = 1500;
        view->SetPrinterPage(page);
        return view;
    }

    // A diagram of the pedigree's root with a drawn item of every kind in
    // front of its tree and one behind it, a route and hand-set flags.
    void BuildShapedDiagram(CRelTreeView &view)
    {
        ASSERT_TRUE(view.BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        auto items = ChartItems();
        // The last item goes behind the tree, the others in front.
        std::unique_ptr<CRtLayer> back = std::move(items.back());
        items.pop_back();
        view.BoxCommands().InsertLayerAfter(std::move(back), nullptr);
        for (auto &item : items)
            view.Selection().AddItem(std::move(item));
        view.Routes().push_back(CRtRoute{7, 0xff0000ffu, 12, 1});
        view.Geometry().SetShowPageBoundaries(true, true);
        view.SetCustomTypeName(QStringLiteral("Shaped"));
    }

    static QByteArray ChartBytes(const CRelTreeView &view)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CUtStdioFile file(&buffer);
        view.Files().WriteChartFile(file, QStringLiteral("{PROJECT-ID}"), QStringLiteral("Gwynne"));
        return bytes;
    }

    // Reads a chart held in memory into the view: kRead, 1 or 2 for a
    // refused header, -1 or 0 (the thrown code) for a damaged body.
    static int ReadChart(CRelTreeView &view, QByteArray bytes, int mode = 0)
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CUtStdioFile file(&buffer);
        try {
            RtChartHeader header;
            if (const int refused = RtReadChartHeader(file, &header))
                return refused;
            view.ReadChartFile(file, header.version, QStringLiteral("/charts/Shaped.qkc"), mode);
        } catch (int code) {
            return code;
        }
        return kRead;
    }

    std::unique_ptr<CRelTreeView> m_view;
    QTemporaryDir m_dir;
};

} // namespace

// Every layer kind alone, then a whole shaped chart: written, read into a
// fresh window and written again gives the same bytes, and the window shows
// the chart (its path, its root, its main tree in the same place).
TEST_F(ChartFileTest, ChartsRoundTripByteForByte)
{
    Load(DiagramTest::Pedigree(4));
    for (auto &item : ChartItems()) {
        SCOPED_TRACE(item->Kind());
        auto view = MakeView();
        view->BuildEmptyDiagram();
        view->Selection().AddItem(std::move(item));
        const QByteArray first = ChartBytes(*view);
        auto again = MakeView();
        ASSERT_EQ(ReadChart(*again, first), kRead);
        EXPECT_EQ(again->CountLayers(), 1);
        EXPECT_EQ(ChartBytes(*again), first);
    }

    ASSERT_NO_FATAL_FAILURE(BuildShapedDiagram(*m_view));
    const int layers = m_view->CountLayers();
    const int boxes = m_view->MainTree()->BoxCount();
    int mainIndex = -1;
    for (int i = 0; i < layers; ++i)
        if (m_view->GetLayerAt(i) == m_view->MainTree())
            mainIndex = i;
    ASSERT_EQ(mainIndex, layers - 2);
    const QByteArray first = ChartBytes(*m_view);

    auto read = MakeView();
    ASSERT_EQ(ReadChart(*read, first), kRead);
    EXPECT_EQ(read->ChartPath(), QStringLiteral("/charts/Shaped.qkc"));
    EXPECT_EQ(read->CustomTypeName(), QStringLiteral("Shaped"));
    EXPECT_EQ(read->CountLayers(), layers);
    ASSERT_NE(read->MainTree(), nullptr);
    EXPECT_EQ(read->GetLayerAt(mainIndex), read->MainTree());
    EXPECT_EQ(read->MainTree()->BoxCount(), boxes);
    EXPECT_EQ(read->RootIndividual(), Ind(1));
    EXPECT_TRUE(read->PageBoundariesShown());
    EXPECT_FALSE(read->IsEdited());
    ASSERT_EQ(read->Routes().size(), 1u);
    EXPECT_EQ(read->Routes()[0].id, 7);
    EXPECT_EQ(ChartBytes(*read), first);
}

// Cut at every length, or with a layer count or a string count far beyond
// the file, or an unknown layer kind, a chart is refused with a thrown code
// and nothing of it is taken: the window stays without layers. A newer
// version and a wrong signature are refused before the body.
TEST_F(ChartFileTest, DamagedAndNewerChartsAreRefused)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_NO_FATAL_FAILURE(BuildShapedDiagram(*m_view));
    const QByteArray good = ChartBytes(*m_view);
    auto view = MakeView();
    for (int cut = 0; cut < good.size(); cut += std::max(1, int(good.size() / 300))) {
        const int result = ReadChart(*view, good.left(cut));
        ASSERT_NE(result, kRead) << "cut at " << cut;
        EXPECT_EQ(view->CountLayers(), 0) << "cut at " << cut;
    }

    struct Case
    {
        const char *what;
        int offset;   // from the end when negative
        quint32 value;
        int expected;
    };
    // Offsets: magic 4, signature length 4, signature 14, version at 22.
    const Case cases[] = {
        {"newer version", 22, 19, 2},
        {"version 0", 22, 0, 1},
        {"signature", 8, 0x4c4c4c4c, 1},
        {"huge identity count", 26, 0x7fffffff, -1},
        {"duplicate map count", -4, 0x7fffffff, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        const int at = c.offset < 0 ? int(bad.size()) + c.offset : c.offset;
        qToLittleEndian<quint32>(c.value, bad.data() + at);
        EXPECT_EQ(ReadChart(*view, bad), c.expected);
        EXPECT_EQ(view->CountLayers(), 0);
    }
}

// The layer list's kind codes: an unknown kind stops the read with 0.
TEST_F(ChartFileTest, UnknownLayerKindIsRefused)
{
    m_view->BuildEmptyDiagram();
    auto rect = std::make_unique<CRtItemRect>();
    rect->rect = ChartRect(0, 10, 10, 0);
    m_view->Selection().AddItem(std::move(rect));
    QByteArray bytes = ChartBytes(*m_view);
    // The rectangle's record is the last 42 bytes before the duplicate map
    // (two last colours and an empty group count); its kind stands just
    // before it.
    const int kindAt = int(bytes.size()) - 12 - 42 - 4;
    ASSERT_EQ(qFromLittleEndian<quint32>(bytes.constData() + kindAt), quint32(kLayerRect));
    qToLittleEndian<quint32>(12, bytes.data() + kindAt);
    auto view = MakeView();
    EXPECT_EQ(ReadChart(*view, bytes), 0);
    EXPECT_EQ(view->CountLayers(), 0);
}

// Saving replaces the file only once the new one is complete: a save that
// cannot be written keeps the previous file as it was and leaves the
// window's chart path unchanged.
TEST_F(ChartFileTest, FailedSaveKeepsThePreviousFile)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_NO_FATAL_FAILURE(BuildShapedDiagram(*m_view));
    const QString folder = m_dir.filePath(QStringLiteral("Charts"));
    const QString path = QDir(folder).filePath(QStringLiteral("Mine.qkc"));
    QString error;
    ASSERT_TRUE(m_view->SaveChartFile(path, QString(), QString(), &error)) << error.toStdString();
    EXPECT_EQ(m_view->ChartPath(), path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Mine.qkc")});

    // Files may not grow past 256 bytes while saving again: the write fails
    // part-way, as on a full disk.
    m_view->Selection().AddItem(std::make_unique<CRtItemEllipse>());
    const QString other = QDir(folder).filePath(QStringLiteral("Other.qkc"));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool overwrote = m_view->SaveChartFile(path, QString(), QString(), &error);
    const QString firstError = error;
    const bool wroteOther = m_view->SaveChartFile(other, QString(), QString(), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(overwrote);
    EXPECT_FALSE(firstError.isEmpty());
    EXPECT_FALSE(wroteOther);
    EXPECT_EQ(m_view->ChartPath(), path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Mine.qkc")});
}

// Routes read from a chart keep their ids, and the program's next route id
// lies above every id read.
TEST_F(ChartFileTest, RoutesReadKeepTheCounterAboveTheirIds)
{
    m_view->BuildEmptyDiagram();
    const int high = RtNextRouteId() + 500;
    m_view->Routes().push_back(CRtRoute{high, 0xff00c000u, 8, 0});
    m_view->Routes().push_back(CRtRoute{3, 0xff00c000u, 8, 1});
    auto view = MakeView();
    ASSERT_EQ(ReadChart(*view, ChartBytes(*m_view)), kRead);
    ASSERT_EQ(view->Routes().size(), 2u);
    EXPECT_EQ(view->Routes()[0].id, high);
    EXPECT_EQ(view->Routes()[1].id, 3);
    EXPECT_GT(RtNextRouteId(), high);
}

// A diagram type keeps the place of its tree among the items: one text box
// in front and one behind give tree index 1, and opening the type for
// another root puts the new tree between them again. Types without a tree
// need no root; a newer version and a wrong signature give their messages.
TEST_F(ChartFileTest, DiagramTypesKeepTheTreePlace)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    auto front = std::make_unique<CRtItemText>();
    front->SetText(QStringLiteral("front"));
    m_view->Selection().AddItem(std::move(front));
    auto back = std::make_unique<CRtItemText>();
    back->SetText(QStringLiteral("back"));
    m_view->BoxCommands().InsertLayerAfter(std::move(back), nullptr);
    ASSERT_EQ(m_view->GetLayerAt(1), m_view->MainTree());

    const QString path = m_dir.filePath(QStringLiteral("Types/Framed.qkdx"));
    QString error;
    ASSERT_TRUE(m_view->SaveDiagramAs(path, &error)) << error.toStdString();
    EXPECT_TRUE(CRelTreeFiles::DiagramFileNeedsRoot(path));
    CTreeOpts options;
    int code = -1;
    ASSERT_TRUE(CRelTreeFiles::ReadDiagramFileOptions(path, &options, &code));
    EXPECT_EQ(code, RtDiagramFile::kCodeTree);
    EXPECT_EQ(options.contents, kKindAncestors);

    auto view = MakeView();
    ASSERT_TRUE(view->ReadDiagramFile(path, Ind(2), nullptr, &error)) << error.toStdString();
    ASSERT_EQ(view->CountLayers(), 3);
    EXPECT_EQ(view->GetLayerAt(1), view->MainTree());
    EXPECT_EQ(view->RootIndividual(), Ind(2));
    EXPECT_EQ(view->CustomTypeName(), QStringLiteral("Framed"));
    EXPECT_EQ(view->GetLayerAt(0)->Kind(), kLayerText);
    // The new root's box is selected alone, as after building on it.
    ASSERT_NE(view->MainTree()->FindBox(Ind(2)), nullptr);
    EXPECT_EQ(view->SelectedBoxes(), (std::vector<CRtNode *>{view->MainTree()->FindBox(Ind(2))}));

    // Items only: no root needed, every item back.
    auto items = MakeView();
    items->BuildEmptyDiagram();
    items->Selection().AddItem(std::make_unique<CRtItemEllipse>());
    const QString itemsPath = m_dir.filePath(QStringLiteral("Types/Items.qkdx"));
    ASSERT_TRUE(items->SaveDiagramAs(itemsPath, &error));
    ASSERT_TRUE(CRelTreeFiles::ReadDiagramFileOptions(itemsPath, &options, &code));
    EXPECT_EQ(code, RtDiagramFile::kCodeItemsOnly);
    ASSERT_TRUE(view->ReadDiagramFile(itemsPath, nullptr, nullptr, &error));
    EXPECT_EQ(view->CountLayers(), 1);
    EXPECT_EQ(view->MainTree(), nullptr);

    // Newer and foreign files leave the window as it was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    struct Case
    {
        int offset;
        quint32 value;
        const char *message;
    };
    const Case cases[] = {{24, 19, RtFileText::kNewerDiagram}, {8, 0x4c4c4c4c, RtFileText::kNotDiagram}};
    for (const Case &c : cases) {
        QByteArray bad = good;
        qToLittleEndian<quint32>(c.value, bad.data() + c.offset);
        const QString badPath = m_dir.filePath(QStringLiteral("bad.qkdx"));
        QFile out(badPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bad);
        out.close();
        EXPECT_FALSE(view->ReadDiagramFile(badPath, Ind(2), nullptr, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.message));
        EXPECT_EQ(view->CountLayers(), 1);   // the items diagram still shown
        EXPECT_FALSE(CRelTreeFiles::DiagramFileNeedsRoot(badPath));
    }
    // A body cut short: the message, and no half diagram.
    const QString cutPath = m_dir.filePath(QStringLiteral("cut.qkdx"));
    QFile cut(cutPath);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(good.left(good.size() - 10));
    cut.close();
    EXPECT_FALSE(view->ReadDiagramFile(cutPath, Ind(2), nullptr, &error));
    EXPECT_EQ(view->CountLayers(), 0);
}

// A stored row height below 0 reads as 0; opening with box autosizing
// disabled switches the chart's fixed layout on without touching the file.
TEST_F(ChartFileTest, RowHeightAndOpenModes)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    m_view->Options().fixedLayout = false;
    QByteArray bytes = ChartBytes(*m_view);
    // Header 26, identity 4 + 24, title 4 + 12, DPI 4, four flags: 78.
    constexpr int kRowHeightAt = 78;
    ASSERT_EQ(qFromLittleEndian<qint32>(bytes.constData() + kRowHeightAt), 0);
    qToLittleEndian<qint32>(-5, bytes.data() + kRowHeightAt);
    auto view = MakeView();
    ASSERT_EQ(ReadChart(*view, bytes, 0), kRead);
    EXPECT_EQ(view->UniformRowHeight(), 0);
    EXPECT_FALSE(view->Options().fixedLayout);
    ASSERT_EQ(ReadChart(*view, bytes, 1), kRead);
    EXPECT_TRUE(view->Options().fixedLayout);
    // Mode 2 only with more than one layer.
    ASSERT_EQ(ReadChart(*view, bytes, 2), kRead);
    EXPECT_FALSE(view->Options().fixedLayout);
}

namespace {

// A man (1) and his wife (2) with his parents (3, 4) and grandparents (5,
// 6), a sister (7) with her husband (8) and son (9), and three children of
// whom the second (12) has a family with a child of its own.
DiagramTest::Ged ShapedFamily()
{
    DiagramTest::Ged g;
    const int man = g.AddPerson(0);
    const int wife = g.AddPerson(1);
    const int father = g.AddPerson(0);
    const int mother = g.AddPerson(1);
    const int grandfather = g.AddPerson(0);
    const int grandmother = g.AddPerson(1);
    const int sister = g.AddPerson(1);
    const int brotherInLaw = g.AddPerson(0);
    const int parents = g.AddFamily(father, mother);
    g.AddChild(parents, man);
    g.AddChild(parents, sister);
    g.AddChild(g.AddFamily(grandfather, grandmother), father);
    g.AddChild(g.AddFamily(brotherInLaw, sister), g.AddPerson(0));
    const int family = g.AddFamily(man, wife);
    for (int i = 0; i < 3; ++i) {
        const int child = g.AddPerson(i % 2);
        g.AddChild(family, child);
        if (i == 1)
            g.AddChild(g.AddFamily(g.AddPerson(1 - i % 2), child), g.AddPerson(0));
    }
    return g;
}

QImage TreePicture(const CRtTreeGroup &g)
{
    const QRect b = DiagramBounds(g).adjusted(-20, -20, 20, 20);
    QImage img(b.width() / 4 + 1, b.height() / 4 + 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(0.25, 0.25);
    p.translate(-b.left(), -b.top());
    PaintDiagram(g, p, 300);
    p.end();
    return img;
}

std::vector<CRtNode *> ShownBoxes(const CRtTreeGroup &g)
{
    std::vector<CRtNode *> boxes;
    for (CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) {
            if (n->visible && n->GetRecord() && n != g.mainTree->rootBox)
                boxes.push_back(n);
        });
    return boxes;
}

int VisibleBoxes(const CRtTreeGroup &g)
{
    int shown = 0;
    for (CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) { shown += n->visible; });
    return shown;
}

int HiddenBoxes(const CRtTreeGroup &g)
{
    int hidden = 0;
    for (CRtTree *t : g.treeList)
        t->ForEachBox([&](CRtNode *n) { hidden += (n->flags & kBoxHiddenBox) && !n->visible; });
    return hidden;
}

} // namespace

// A chart keeps its trees as the user shaped them, per kind and orientation:
// a closed branch, a hidden box, a set with its own vertical offset, a route
// and a box's own feature set. Written, read into a fresh window and written
// again gives the same bytes and the same picture.
TEST_F(ChartFileTest, ChartsKeepTheShapeOfTheirTrees)
{
    Load(ShapedFamily());
    for (int kind : {kKindAncestors, kKindDescendants, kKindBoth, kKindAllRelatives})
        for (int orientation = 0; orientation < 4; ++orientation) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " orientation " << orientation);
            CRelTreeView::DefaultOptions().orientation = orientation;
            auto view = MakeView();
            ASSERT_TRUE(view->BuildDiagramFromRoot(Ind(1), nullptr, true, kind));
            CRtTreeGroup &g = *view->MainTree();
            ASSERT_EQ(g.orientation.orientation, orientation);

            // A closed branch: the first box whose toggle takes boxes away.
            const int all = VisibleBoxes(g);
            for (CRtNode *box : ShownBoxes(g)) {
                view->BoxCommands().ToggleBranch(box);
                if (VisibleBoxes(g) < all)
                    break;
                view->BoxCommands().ToggleBranch(box);
            }
            EXPECT_LT(VisibleBoxes(g), all);
            std::vector<CRtNode *> shown = ShownBoxes(g);
            ASSERT_GE(shown.size(), 2u);
            shown.back()->ChangeFlags(kBoxHiddenBox, true);
            shown.back()->visible = false;
            CRtNode *root = g.mainTree->rootBox;
            ASSERT_TRUE(root->AddRoute(5));
            ASSERT_TRUE(shown.front()->AddRoute(5));
            view->Routes().push_back(CRtRoute{5, 0xffc08000u, 8, 0});
            CTO_AccentSet features;
            features.DisableAll();
            root->settings->ownFeatures = view->BoxCommands().InternOverrideSet(features);
            root->settings->preventLinking = true;
            if (!g.mainTree->sets.empty()) {
                CRtSet &s = *g.mainTree->sets.front();
                s.flags |= kSetOwnOffset | kSetHoldsPositions;
                s.rowOffset = 40;
            }
            view->RelayoutTrees();
            const int shownBefore = VisibleBoxes(g);
            const int hiddenBefore = HiddenBoxes(g);
            EXPECT_GE(hiddenBefore, 1);
            const QByteArray first = ChartBytes(*view);

            auto read = MakeView();
            ASSERT_EQ(ReadChart(*read, first), kRead);
            ASSERT_NE(read->MainTree(), nullptr);
            const CRtTreeGroup &h = *read->MainTree();
            EXPECT_EQ(ChartBytes(*read), first);
            EXPECT_EQ(h.BoxCount(), g.BoxCount());
            EXPECT_EQ(VisibleBoxes(h), shownBefore);
            EXPECT_EQ(HiddenBoxes(h), hiddenBefore);
            EXPECT_EQ(h.orientation.orientation, orientation);
            ASSERT_NE(h.mainTree->rootBox, nullptr);
            ASSERT_NE(h.mainTree->rootBox->settings, nullptr);
            EXPECT_EQ(h.mainTree->rootBox->settings->routes, std::vector<int>{5});
            ASSERT_EQ(read->Routes().size(), 1u);
            EXPECT_EQ(read->Routes()[0].colour, QRgb(0xffc08000u));
            EXPECT_TRUE(h.mainTree->rootBox->settings->preventLinking);
            ASSERT_EQ(read->BoxCommands().CountOverrideSets(), 1);
            EXPECT_NE(h.mainTree->rootBox->settings->ownFeatures, nullptr);
            EXPECT_TRUE(TreePicture(h) == TreePicture(g));
            // The set the box shares is still counted: freeing the box's
            // reference frees it, not before.
            read->BoxCommands().ReleaseOverrideSet(h.mainTree->rootBox->settings->ownFeatures);
            EXPECT_EQ(read->BoxCommands().CountOverrideSets(), 0);
        }
    CRelTreeView::DefaultOptions().orientation = 0;
}

// People deleted after the chart was saved: the tree is still shown, a set
// whose person is gone shows the empty stand-in person, and the chart
// written again names no record that is gone (id 0) and reads again.
TEST_F(ChartFileTest, ChartWhosePeopleAreGoneStillShowsItsTree)
{
    Load(ShapedFamily());
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindDescendants));
    const int boxes = m_view->MainTree()->BoxCount();
    const QByteArray first = ChartBytes(*m_view);
    m_view.reset();

    // The root man (1) and his son with a family (11) are deleted.
    Ind(1)->SetFlag(kNodeDeleted);
    Ind(11)->SetFlag(kNodeDeleted);
    struct Undelete
    {
        ~Undelete()
        {
            FindIndRecById(1)->ClearFlag(kNodeDeleted);
            FindIndRecById(11)->ClearFlag(kNodeDeleted);
        }
    } undelete;
    auto read = MakeView();
    ASSERT_EQ(ReadChart(*read, first), kRead);
    ASSERT_NE(read->MainTree(), nullptr);
    EXPECT_EQ(read->MainTree()->BoxCount(), boxes);
    EXPECT_EQ(read->RootIndividual(), nullptr) << "a deleted root is no root";
    bool standIn = false;
    for (CRtTree *t : read->MainTree()->treeList)
        t->ForEachBox([&](CRtNode *n) { standIn = standIn || n->GetRecord() == RtMissingPersonPlaceholder(); });
    EXPECT_TRUE(standIn);
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    read->Painter().RenderScreen(painter, image.rect(), true);
    painter.end();
    const QByteArray second = ChartBytes(*read);
    auto again = MakeView();
    ASSERT_EQ(ReadChart(*again, second), kRead);
    EXPECT_EQ(ChartBytes(*again), second);

    // Both kinds with the man's father (3), his sister's husband (8) and
    // a family box's spouse (2) gone as well: still read, drawn, rewritten.
    for (int kind : {kKindAncestors, kKindAllRelatives}) {
        SCOPED_TRACE(kind);
        FindIndRecById(1)->ClearFlag(kNodeDeleted);
        auto view = MakeView();
        ASSERT_TRUE(view->BuildDiagramFromRoot(Ind(1), nullptr, true, kind));
        const QByteArray chart = ChartBytes(*view);
        for (int gone : {2, 3, 8})
            Ind(gone)->SetFlag(kNodeDeleted);
        auto shown = MakeView();
        const int result = ReadChart(*shown, chart);
        for (int gone : {2, 3, 8})
            Ind(gone)->ClearFlag(kNodeDeleted);
        ASSERT_EQ(result, kRead);
        ASSERT_NE(shown->MainTree(), nullptr);
        QImage picture(600, 400, QImage::Format_RGB32);
        QPainter p(&picture);
        shown->Painter().RenderScreen(p, picture.rect(), true);
        p.end();
        const QByteArray rewritten = ChartBytes(*shown);
        auto third = MakeView();
        ASSERT_EQ(ReadChart(*third, rewritten), kRead);
        EXPECT_EQ(ChartBytes(*third), rewritten);
    }
}

// An Everyone diagram (one tree layer per group of connected people, the
// groups' own places): the chart keeps every tree where it stood.
TEST_F(ChartFileTest, EveryoneChartKeepsEveryTree)
{
    DiagramTest::Ged g;
    const int h = g.AddPerson(0), w = g.AddPerson(1);
    g.AddChild(g.AddFamily(h, w), g.AddPerson(0));
    const int h2 = g.AddPerson(0), w2 = g.AddPerson(1);
    g.AddChild(g.AddFamily(h2, w2), g.AddPerson(1));
    g.AddPerson(0);
    Load(g);
    ASSERT_TRUE(m_view->BuildMultiTreeDiagram(1, Ind(h2), nullptr));
    ASSERT_EQ(m_view->CountTreeLayers(), 3);
    const QByteArray first = ChartBytes(*m_view);
    auto read = MakeView();
    ASSERT_EQ(ReadChart(*read, first), kRead);
    ASSERT_EQ(read->CountTreeLayers(), 3);
    for (int i = 0; i < m_view->CountLayers(); ++i) {
        SCOPED_TRACE(i);
        const RtRect a = m_view->GetLayerAt(i)->GetRect(), b = read->GetLayerAt(i)->GetRect();
        EXPECT_EQ(std::tie(a.left, a.top, a.right, a.bottom), std::tie(b.left, b.top, b.right, b.bottom));
    }
    EXPECT_EQ(read->GetLayerAt(0), read->MainTree());
    EXPECT_EQ(ChartBytes(*read), first);
}

namespace {

// A counted string as the file's width has it: 8-bit characters in narrow
// files.
void WriteStringAsVersion(CUtStdioFile &f, const QString &text)
{
    if (f.IsWide()) {
        f.WriteCountedString(text);
        return;
    }
    const QByteArray bytes = text.toLatin1();
    f.WriteInt32(qint32(bytes.size()));
    f.Write(bytes.constData(), bytes.size());
}

// A font as the file's width has it: 8-bit face names (32 bytes) in narrow
// files.
void WriteFontAsVersion(CUtStdioFile &f, const LogFont &font)
{
    if (f.IsWide()) {
        f.WriteLogFont(font);
        return;
    }
    for (qint32 v : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
        f.WriteInt32(v);
    for (quint8 b : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                     font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        f.WriteByte(b);
    QByteArray face = font.lfFaceName.toLatin1().left(31);
    face.resize(32, '\0');
    f.Write(face.constData(), 32);
}

// The options block as a program of an earlier file version wrote it: only
// the rows that version held, in the same order.
void WriteOptionsAsVersion(CUtStdioFile &f, const CTreeOpts &opts, int version)
{
    using namespace TreeOptsStore;
    const_cast<CTreeOpts &>(opts).StoreGenerations();
    for (const Row &r : kRows) {
        if (r.since > version)
            continue;
        switch (r.special) {
        case Special::None:
            switch (r.bin) {
            case Bin::None: break;
            case Bin::Int32:
                if (r.c)
                    f.WriteUInt32(ToColorRef(opts.*r.c));
                else
                    f.WriteInt32(opts.*r.i);
                break;
            case Bin::Byte: f.WriteByte((r.b ? (opts.*r.b) : (opts.*r.i) != 0) ? 1 : 0); break;
            case Bin::String: WriteStringAsVersion(f, opts.*r.s); break;
            case Bin::Font: WriteFontAsVersion(f, ParseFont(opts.*r.s)); break;
            }
            break;
        case Special::Reserved: f.WriteByte(0); break;
        case Special::DupColours:
            for (int col = 0; col < 4; ++col)
                for (QRgb c : DupColumn(opts, col))
                    f.WriteUInt32(ToColorRef(c));
            break;
        case Special::Slots:
            for (const auto &slot : opts.generationSlots) {
                f.WriteInt32(slot[0]);
                f.WriteInt32(slot[1]);
            }
            break;
        case Special::CondSets: opts.WriteBinaryFeatures(f); break;
        case Special::MarrLine: f.WriteInt32(opts.marrStatusLine[size_t(r.index)]); break;
        case Special::ColourTable:
            for (const CTreeColour &c : opts.colours) {
                f.WriteUInt32(ToColorRef(c.colour));
                f.WriteByte(c.transparent ? 1 : 0);
            }
            break;
        case Special::Dim: f.WriteInt32(opts.dims[size_t(r.index)]); break;
        case Special::Titles: break;
        }
    }
}

struct OldChart
{
    int version = 0;
    qint32 rowHeight = 25;            // from version 5
    QString typeName = QStringLiteral("Gwynne Type");
    qint32 printOrientation = 0;      // from version 8: 0 none, 1 portrait, 2 landscape
    quint32 rootPerson = 0;           // from version 7
    const CRtTreeGroup *tree = nullptr;   // the only layer (versions 7 and later here)
};

// A chart file of an earlier version: the header, the fields that version
// held (8-bit strings up to version 10) and the bare duplicate map.
QByteArray OldChartBytes(const OldChart &c, const CTreeOpts &opts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile f(&buffer);
    f.WriteHeader(RtChartFile::kMagic, RtChartFile::kSignature, c.version);
    f.SetWide(c.version >= 11);
    WriteStringAsVersion(f, QStringLiteral("{PROJECT-ID}"));
    WriteStringAsVersion(f, QStringLiteral("Gwynne"));
    f.WriteUInt32(96);
    f.WriteByte(1);   // show hidden boxes
    f.WriteByte(1);   // page boundaries
    f.WriteByte(0);   // page numbers
    f.WriteByte(1);   // avoid page boundaries
    if (c.version >= 5)
        f.WriteInt32(c.rowHeight);
    WriteStringAsVersion(f, c.typeName);
    if (c.version >= 8) {
        WriteStringAsVersion(f, QStringLiteral("Office Printer"));
        const qint32 v[13] = {c.printOrientation ? CPrintSettings::kOrientationSet : 0, c.printOrientation, 9,
                              2970, 2100, 3300, 2400, 280, 200, 50, 50, 300, 300};
        for (qint32 value : v)
            f.WriteInt32(value);
    }
    WriteOptionsAsVersion(f, opts, c.version);
    if (c.version >= 7) {
        f.WriteUInt32(c.rootPerson);
        f.WriteUInt32(0);   // root family
        f.WriteUInt32(1);   // one route
        f.WriteUInt32(0x0000ff);
        f.WriteInt32(12);
        f.WriteInt32(0);
        f.WriteInt32(31);
        f.WriteUInt32(0);   // override sets
        f.WriteUInt32(0);   // silhouettes
        f.WriteUInt32(0);
    }
    f.WriteInt32(c.tree ? 0 : -1);
    f.WriteUInt32(c.tree ? 1 : 0);
    if (c.tree) {
        f.WriteUInt32(kLayerTreeGroup);
        RtLayerStream out(f);
        out << qint32(0) << quint8(0);   // rotation, aspect lock (no position lock yet)
        RtWriteGroupRecord(out, *c.tree);
    }
    f.WriteUInt32(0);   // duplicate map
    return bytes;
}

} // namespace

// Charts of earlier versions read as each version held them: the row height
// from version 5, the stored root and routes from version 7, the print
// settings (their orientation setting "Print landscape") from version 8,
// wide strings from version 11; options a version lacked take their values
// of that time.
TEST_F(ChartFileTest, EarlierVersionsReadAsTheyWereWritten)
{
    Load(DiagramTest::Pedigree(3));
    ASSERT_TRUE(m_view->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
    CTreeOpts opts = m_view->Options();
    opts.alignment = 2;        // held from version 7
    opts.styleRels = 0;        // held from version 7; older files: 1
    opts.dupLineWidth = 33;    // held from version 14; older files: 10
    opts.lineThickness = 7;    // held from version 3
    opts.printLandscape = 1;
    const quint32 rootId = quint32(Ind(2)->GetRecordId());

    const struct
    {
        int version;
        qint32 orientation;
        int rowHeight, alignment, styleRels, landscape;
        bool tree;
    } cases[] = {
        {4, 0, 0, 0, 1, 1, false},
        {6, 0, 25, 0, 1, 1, false},
        {7, 0, 25, 2, 0, 1, true},
        {10, 1, 25, 2, 0, 0, true},   // portrait print settings: not landscape
        {10, 2, 25, 2, 0, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.orientation);
        OldChart old;
        old.version = c.version;
        old.printOrientation = c.orientation;
        old.rootPerson = rootId;
        old.tree = c.tree ? m_view->MainTree() : nullptr;
        auto view = MakeView();
        ASSERT_EQ(ReadChart(*view, OldChartBytes(old, opts)), kRead);
        EXPECT_EQ(view->UniformRowHeight(), c.rowHeight);
        EXPECT_EQ(view->CustomTypeName(), QStringLiteral("Gwynne Type"));
        EXPECT_EQ(view->Options().alignment, c.alignment);
        EXPECT_EQ(view->Options().styleRels, c.styleRels);
        EXPECT_EQ(view->Options().dupLineWidth, 10);
        EXPECT_EQ(view->Options().lineThickness, 7);
        EXPECT_EQ(view->Options().printLandscape, c.landscape);
        EXPECT_EQ(view->ChartPath(), QStringLiteral("/charts/Shaped.qkc"));
        EXPECT_FALSE(view->IsEdited());
        if (c.version < 7) {
            EXPECT_EQ(view->RootIndividual(), nullptr);
            EXPECT_TRUE(view->Routes().empty());
            EXPECT_EQ(view->CountLayers(), 0);
        } else {
            // The stored root, not the tree's.
            EXPECT_EQ(view->RootIndividual(), Ind(2));
            ASSERT_EQ(view->Routes().size(), 1u);
            EXPECT_EQ(view->Routes().front().id, 31);
            ASSERT_NE(view->MainTree(), nullptr);
            EXPECT_EQ(view->MainTree()->mainTree->rootPerson, Ind(1));
            EXPECT_EQ(VisibleBoxes(*view->MainTree()), VisibleBoxes(*m_view->MainTree()));
        }
        // Cut anywhere, it is refused with the short-read code.
        const QByteArray bytes = OldChartBytes(old, opts);
        for (int cut : {30, int(bytes.size()) / 2, int(bytes.size()) - 1}) {
            auto cutView = MakeView();
            EXPECT_EQ(ReadChart(*cutView, bytes.left(cut)), -1) << "cut at " << cut;
        }
    }
}

// The user's own silhouettes (Silhouette_M.jpg in the user's folder) are
// drawn in the boxes of people without a picture, and go with the chart: a
// window without them reads the chart and draws them once its boxes are
// measured again. The program's own
// picture file stands for its drawing and is neither drawn for it nor saved.
TEST_F(ChartFileTest, OwnSilhouettesDrawnAndKeptInCharts)
{
    Load(DiagramTest::Pedigree(2));
    CTreeOpts &defaults = CRelTreeView::DefaultOptions();
    defaults.pictureAncestors = 1;
    defaults.pictureIndex = 1;
    defaults.pictureSilhouette = true;
    QTemporaryDir own, program, none;
    ASSERT_TRUE(own.isValid() && program.isValid() && none.isValid());
    // A colour no box draws with.
    QImage green(40, 80, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    for (const QTemporaryDir *dir : {&own, &program})
        ASSERT_TRUE(green.save(QDir(dir->path()).filePath(QStringLiteral("Silhouette_M.jpg")), "JPG"));
    const QStringList savedFolders = CRelTreeView::SilhouetteFolders();
    const QString savedProgram = CRelTreeView::ProgramSilhouetteFolder();
    const auto restore = qScopeGuard([&] {
        CRelTreeView::SilhouetteFolders() = savedFolders;
        CRelTreeView::ProgramSilhouetteFolder() = savedProgram;
    });
    const auto greenPixels = [](CRelTreeView &view) {
        view.ViewWholeDiagram();
        const QImage shot = view.viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                n += c.green() > 200 && c.red() < 70 && c.blue() < 70;
            }
        return n;
    };
    struct Case
    {
        const char *name;
        QStringList folders;
        QString programFolder;
        bool drawn;
    };
    const Case cases[] = {
        {"none anywhere", {none.path()}, QString(), false},
        {"the program's only", {none.path(), program.path()}, program.path(), false},
        {"the user's", {own.path(), program.path()}, program.path(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CRelTreeView::SilhouetteFolders() = c.folders;
        CRelTreeView::ProgramSilhouetteFolder() = c.programFolder;
        auto view = MakeView();
        ASSERT_TRUE(view->BuildDiagramFromRoot(Ind(1), nullptr, false, kKindAncestors));
        EXPECT_EQ(greenPixels(*view) > 20, c.drawn);
        const QByteArray chart = ChartBytes(*view);
        CRelTreeView::SilhouetteFolders() = {none.path()};
        auto read = MakeView();
        ASSERT_EQ(ReadChart(*read, chart), kRead);
        // Measured again (boxes of a read chart keep their saved sizes until
        // then), the boxes take the chart's silhouettes.
        read->OnOptionsChanged(0, false);
        EXPECT_EQ(greenPixels(*read) > 20, c.drawn) << "as the chart was saved";
        EXPECT_EQ(ChartBytes(*read), chart);
    }
}
