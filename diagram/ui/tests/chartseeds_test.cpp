// The chart files that seed the chart-file fuzz target (fuzz/corpus-charts):
// each must still be a chart this build reads, and write back to the same
// bytes, or the fuzzer would start from inputs refused at the first field.
// LINDOREL_WRITE_FUZZ_SEEDS=1 writes them again from the charts made here (run
// it after a change to the chart format, then commit the files).

#include "diagram/ui/chartfile.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreeselect.h"
#include "diagram/ui/reltreefiles.h"

#include "core/stdiofile.h"
#include "diagram/engine/rtitems.h"
#include "diagram/engine/rtitemtext.h"
#include "diagram/engine/rtlayer.h"
#include "document/printsettings.h"
#include "testing/diagramfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

namespace ChartSeeds {

RtRect SeedRect(int l, int t, int r, int b)
{
    RtRect x;
    x.left = l;
    x.top = t;
    x.right = r;
    x.bottom = b;
    return x;
}

// A drawn item of every kind a chart stores beside its trees.
void AddEveryItem(CRelTreeView &view)
{
    auto text = std::make_unique<CRtItemText>();
    text->rect = SeedRect(0, 300, 600, 0);
    text->SetText(QStringLiteral("The Gwynne family"));
    view.Selection().AddItem(std::move(text));
    auto line = std::make_unique<CRtItemLine>();
    line->vertices = {{0, 0}, {100, 50}, {200, -30}};
    view.Selection().AddItem(std::move(line));
    auto rect = std::make_unique<CRtItemRect>();
    rect->rect = SeedRect(10, 200, 300, 20);
    rect->rotation = 300;
    view.Selection().AddItem(std::move(rect));
    auto ellipse = std::make_unique<CRtItemEllipse>();
    ellipse->rect = SeedRect(-50, 50, 50, -50);
    view.Selection().AddItem(std::move(ellipse));
    auto group = std::make_unique<CRtItemGroup>();
    auto inner = std::make_unique<CRtItemRect>();
    inner->rect = SeedRect(0, 10, 10, 0);
    group->AppendChild(std::move(inner));
    view.Selection().AddItem(std::move(group));
    auto round = std::make_unique<CRtItemRoundRect>();
    round->rect = SeedRect(0, 100, 400, 0);
    view.Selection().AddItem(std::move(round));
    auto arrow = std::make_unique<CRtItemArrow>();
    arrow->rect = SeedRect(0, 100, 400, 0);
    view.Selection().AddItem(std::move(arrow));
    auto poly = std::make_unique<CRtItemPolygon>();
    poly->vertices = {{0, 0}, {100, 0}, {50, 80}};
    view.Selection().AddItem(std::move(poly));
}

std::unique_ptr<CRelTreeView> NewView()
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

// Written as the fuzz target writes a chart it read (no project id, no name).
QByteArray Bytes(const CRelTreeView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile file(&buffer);
    view.Files().WriteChartFile(file, QString(), QString());
    return bytes;
}

// Read as the fuzz target reads its input: true when the chart was taken.
bool Read(CRelTreeView &view, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        RtChartHeader header;
        if (RtReadChartHeader(file, &header) != 0)
            return false;
        view.ReadChartFile(file, header.version, QStringLiteral("seed.qkc"), 0);
    } catch (int) {
        return false;
    }
    return true;
}

QString SeedPath(const char *name)
{
    return QStringLiteral(LINDOREL_SOURCE_DIR "/fuzz/corpus-charts/") + QLatin1String(name);
}

class ChartSeedsTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        CRelTreeView::DefaultOptions() = CTreeOpts();
        CRelTreeView::DefaultOptions().SetDefaults(0);
        Load(DiagramTest::Pedigree(4));
    }

    // The seeds by file name: drawn items alone; an ancestors diagram of four
    // generations with the items in front of it and a route.
    std::vector<std::pair<const char *, QByteArray>> MadeSeeds()
    {
        std::vector<std::pair<const char *, QByteArray>> seeds;
        auto items = NewView();
        items->BuildEmptyDiagram();
        AddEveryItem(*items);
        seeds.emplace_back("items.qkc", Bytes(*items));
        auto tree = NewView();
        EXPECT_TRUE(tree->BuildDiagramFromRoot(Ind(1), nullptr, true, kKindAncestors));
        AddEveryItem(*tree);
        tree->Routes().push_back(CRtRoute{7, 0xff0000ffu, 12, 1});
        seeds.emplace_back("ancestors.qkc", Bytes(*tree));
        return seeds;
    }
};

} // namespace ChartSeeds

using ChartSeeds::ChartSeedsTest;

TEST_F(ChartSeedsTest, CommittedSeedsReadAndWriteBackUnchanged)
{
    const auto seeds = MadeSeeds();
    if (qEnvironmentVariableIntValue("LINDOREL_WRITE_FUZZ_SEEDS") == 1) {
        QDir().mkpath(QStringLiteral(LINDOREL_SOURCE_DIR "/fuzz/corpus-charts"));
        for (const auto &[name, bytes] : seeds) {
            QFile file(ChartSeeds::SeedPath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }
    for (const auto &made : seeds) {
        SCOPED_TRACE(made.first);
        QFile file(ChartSeeds::SeedPath(made.first));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing seed; write it with LINDOREL_WRITE_FUZZ_SEEDS=1";
        const QByteArray seed = file.readAll();
        auto view = ChartSeeds::NewView();
        ASSERT_TRUE(ChartSeeds::Read(*view, seed));
        EXPECT_GT(view->CountLayers(), 0);
        EXPECT_EQ(ChartSeeds::Bytes(*view), seed);
    }
}
