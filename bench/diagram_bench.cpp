// Building and laying out an all-relatives diagram of a generated family file.
//
//   BM_AllRelatives/10000:  10,000 individuals (target: under 1 s)
//   BM_AllRelatives/100000: 100,000 individuals (target: under 10 s)
//   BM_Relayout/100000:     the layout pass alone (bands, heights, profiles,
//                           sub-tree arrangement) of the all-relatives
//                           diagram of 100,000 individuals, built once
//   BM_DrawDiagram/10000:   the all-relatives diagram of 10,000 individuals,
//                           boxes measured from the default text scheme, drawn
//                           whole to a window-sized QImage at 100% zoom (96
//                           pixels per inch; target: under 1 s)
//   BM_DrawDiagramPictures/10000: the same with a picture in every box (each
//                           person links one of eight 600 x 800 photos)
//   BM_FirstPaintPictures/10000: the same diagram with pictures loading in
//                           the background as the Diagram Window loads them:
//                           "boxes_ms" is the time until the boxes are built,
//                           laid out and drawn; the run's time is until every
//                           picture has arrived, been laid out and drawn
//   BM_GroupRecord/10000:   the all-relatives diagram of 10,000 individuals
//                           written to its group record in memory and read
//                           back into a fresh group (which lays it out);
//                           reports the record's size
//   BM_Everyone/100000:     an Everyone diagram of 100,000 individuals: the
//                           plan of linked trees over the groups of connected
//                           people ("plan_ms"), building one all-relatives
//                           tree group per planned tree, each laid out by
//                           its build ("build_ms"), and placing the child
//                           trees under their linking boxes and the groups
//                           in rows, each group moved laid out ("place_ms")
//                           ("cpu_ms": the CPU time of the benchmark's
//                           thread and of the box pool's threads that fault
//                           memory in ahead, over the three; "plan_cpu",
//                           "build_cpu", "place_cpu" each part's; the CPU
//                           column is the benchmark's thread alone)
//                           (its paint, the first screen and a full repaint
//                           in the Diagram Window's view, and the answer to
//                           Cancel during its build are timed by
//                           diagramview_everyone_bench)
//   BM_EditRefresh/0:       one edit (a child added to the root's family)
//                           followed by the refresh in place and a layout
//                           of the all-relatives diagram of 10,000
//                           individuals; /1 the same edit followed by a
//                           rebuild and layout, as before the refresh
//   BM_DupRegister/10000:   the duplicate pass of the Diagram Window (marks
//                           cleared, records counted, boxes registered, the
//                           registry finished) over the all-relatives diagram
//                           of 10,000 individuals (remarriages and proxies
//                           counted)
//   BM_DupDraw/10000:       the links of that registry (ribbons, hooks and
//                           ovals) drawn whole to a window-sized QImage
//                           (11,278 shown boxes, 705 linked groups of 1,444
//                           boxes: about 7 ms to register, 28 ms to draw; with
//                           "Dups AutoClose" off the diagram shows 268,273
//                           boxes, 4,771 groups: 171 ms and 339 ms)
//
// The family files come from the shared generator beside the project (see
// LindorelTest::GeneratedGedcom), made once per machine in the temporary
// folder. Each run reports the boxes and trees built and the memory the
// diagram holds (heap in use and the box pool's chunks after the build less
// before it).

#include "benchhome.h"
#include "diagram/engine/rtboxpool.h"
#include "diagram/engine/rtdups.h"
#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rtpicture.h"
#include "media/pictureloader.h"
#include "diagram/engine/rtrecords.h"
#include "diagram/engine/rttree.h"
#include "diagram/textschemes/texttemplate.h"
#include "diagram/options/treeopts.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QDataStream>

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <memory>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

long StatusKilobytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(key)) {
            QByteArray v = l.mid(int(qstrlen(key))).trimmed();
            v.chop(3);
            return v.trimmed().toLong();
        }
    return -1;
}

// CPU time (user and system) of the benchmark's thread plus that of the box
// pool's threads that fault chunks in ahead, in ms. (Not the process's: the
// reader's threads may still be at work on the file just loaded.)
double EveryoneCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6 + RtBoxPool::AheadCpuMs();
}

int g_loaded = 0;
bool g_loadedPictures = false;

// The generated file with a picture link in every individual: one of eight
// photos (600 x 800 pixels) made beside it.
QString PictureVariant(const QString &path)
{
    const QString out = path + QStringLiteral(".pictures.ged");
    if (QFileInfo::exists(out))
        return out;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = in.readAll();
    QByteArray media;
    for (int k = 0; k < 8; ++k) {
        QImage photo(600, 800, QImage::Format_RGB32);
        photo.fill(QColor::fromHsv(k * 45, 120, 200));
        QPainter p(&photo);
        p.setBrush(QColor::fromHsv(k * 45, 200, 120));
        p.drawEllipse(QRect(150, 120, 300, 380));
        p.end();
        const QString file = path + QStringLiteral(".photo%1.jpg").arg(k);
        if (!photo.save(file))
            return QString();
        media += "0 @M" + QByteArray::number(k + 1) + "@ OBJE\n1 FILE " + file.toUtf8() + "\n2 FORM jpg\n";
    }
    QByteArray result;
    result.reserve(text.size() * 11 / 10);
    int count = 0;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("0 TRLR"))
            result += media;
        result += line;
        result += '\n';
        if (line.startsWith("0 @I") && line.endsWith(" INDI"))
            result += "1 OBJE @M" + QByteArray::number(++count % 8 + 1) + "@\n";
    }
    QFile f(out);
    if (!f.open(QIODevice::WriteOnly) || f.write(result) != result.size())
        return QString();
    return out;
}

// Loads the file of n individuals (made first when missing) into the record tree.
bool LoadPopulation(int n, bool pictures = false)
{
    if (g_loaded == n && g_loadedPictures == pictures)
        return true;
    static QuietSink sink;
    if (g_loaded)
        FreeDataModel();
    g_loaded = 0;
    if (!InitDataModel(&sink))
        return false;
    QString path = LindorelTest::GeneratedGedcom(n);
    if (path.isEmpty())
        return false;
    if (pictures)
        path = PictureVariant(path);
    if (path.isEmpty())
        return false;
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(path, options, &result) != 0)
        return false;
    g_loaded = n;
    g_loadedPictures = pictures;
    return true;
}

// Someone in the middle of the file with parents and a family of their own.
CIndRec *PickRoot(int n)
{
    for (int id = n / 2; id < n; ++id) {
        CIndRec *p = FindIndRecById(id);
        if (p && p->GetNextParentFamily(nullptr) && p->GetNextSpouseFamily(nullptr))
            return p;
    }
    return nullptr;
}

// The generated file of n people and its root; null with the reason given
// to the benchmark when either is missing.
CIndRec *LoadedRoot(benchmark::State &state, int n)
{
    if (!LoadPopulation(n)) {
        state.SkipWithError("the family file could not be made or read");
        return nullptr;
    }
    CIndRec *root = PickRoot(n);
    if (!root)
        state.SkipWithError("no root person");
    return root;
}

void BM_AllRelatives(benchmark::State &state)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    int boxes = 0, trees = 0, visible = 0;
    long growthKb = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + RtBoxPool::HeldBytes();
        auto group = std::make_unique<CRtTreeGroup>(&options);
        if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
            state.SkipWithError("build failed");
            return;
        }
        growthKb = std::max(growthKb, long((mallinfo2().uordblks + RtBoxPool::HeldBytes() - before) / 1024));
        boxes = group->BoxCount();
        visible = int(group->VisibleBoxes().size());
        trees = int(group->treeList.size());
        state.PauseTiming();
        group.reset();
        state.ResumeTiming();
    }
    state.counters["boxes"] = boxes;
    state.counters["visible"] = visible;
    state.counters["trees"] = trees;
    state.counters["diagramMB"] = double(growthKb) / 1024.0;
    state.counters["peakMB"] = double(StatusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_AllRelatives)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Everyone(benchmark::State &state)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 1);
    options.spouseOption = 2;
    options.ScaleDimensions(300);
    const int gapX = options.Dim(kDimTreeGapX), gapY = options.Dim(kDimTreeGapY);
    double planMs = 0, buildMs = 0, placeMs = 0, planCpu = 0, buildCpu = 0, placeCpu = 0;
    int layersBuilt = 0, boxes = 0, roots = 0;
    long growthKb = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + RtBoxPool::HeldBytes();
        QElapsedTimer timer;
        timer.start();
        double cpu = EveryoneCpuMs();
        CRtMultiTreePlan plan;
        if (!plan.Plan(CRtMultiTreePlan::kEveryone, root, nullptr)) {
            state.SkipWithError("nothing planned");
            return;
        }
        planMs = double(timer.nsecsElapsed()) / 1e6;
        planCpu = EveryoneCpuMs() - cpu;
        cpu = EveryoneCpuMs();
        timer.restart();
        std::vector<std::unique_ptr<CRtTreeGroup>> layers;
        plan.CreateTreeGroups([&options] { return std::make_unique<CRtTreeGroup>(&options); },
                              [&layers](std::unique_ptr<CRtTreeGroup> g) { layers.push_back(std::move(g)); }, 0);
        buildMs = double(timer.nsecsElapsed()) / 1e6;
        buildCpu = EveryoneCpuMs() - cpu;
        cpu = EveryoneCpuMs();
        timer.restart();
        // As the Diagram Window does it: each group is laid out by its
        // build, and moves laid out, so nothing is laid out again.
        plan.LayoutChildren(gapX, gapY);
        plan.PlaceRoots(gapX, gapY);
        placeMs = double(timer.nsecsElapsed()) / 1e6;
        placeCpu = EveryoneCpuMs() - cpu;
        growthKb = std::max(growthKb, long((mallinfo2().uordblks + RtBoxPool::HeldBytes() - before) / 1024));
        layersBuilt = int(layers.size());
        roots = int(plan.roots.size());
        boxes = 0;
        for (const auto &g : layers)
            boxes += g->BoxCount();
        state.PauseTiming();
        plan.Free();
        layers.clear();
        state.ResumeTiming();
    }
    state.counters["plan_ms"] = planMs;
    state.counters["build_ms"] = buildMs;
    state.counters["place_ms"] = placeMs;
    state.counters["cpu_ms"] = planCpu + buildCpu + placeCpu;
    state.counters["plan_cpu"] = planCpu;
    state.counters["build_cpu"] = buildCpu;
    state.counters["place_cpu"] = placeCpu;
    state.counters["groups"] = roots;
    state.counters["trees"] = layersBuilt;
    state.counters["boxes"] = boxes;
    state.counters["diagramMB"] = double(growthKb) / 1024.0;
    state.counters["peakMB"] = double(StatusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_Everyone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Relayout(benchmark::State &state)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    CRtTreeGroup group(&options);
    if (!group.BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
        state.SkipWithError("build failed");
        return;
    }
    for (auto _ : state)
        if (!group.Relayout()) {
            state.SkipWithError("layout failed");
            return;
        }
    const RtRect b = group.GetRect();
    state.counters["visible"] = double(group.VisibleBoxes().size());
    state.counters["trees"] = double(group.treeList.size());
    state.counters["widthK"] = double(b.Width()) / 1000.0;
    state.counters["peakMB"] = double(StatusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_Relayout)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same layout with "Limit Overhang" (two generations): sub-trees keep
// clear of the boxes above as well.
void BM_RelayoutLimitOverhang(benchmark::State &state)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    options.limitOverhang = true;
    options.overhangGens = 2;
    CRtTreeGroup group(&options);
    if (!group.BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
        state.SkipWithError("build failed");
        return;
    }
    for (auto _ : state)
        if (!group.Relayout()) {
            state.SkipWithError("layout failed");
            return;
        }
    const RtRect b = group.GetRect();
    state.counters["visible"] = double(group.VisibleBoxes().size());
    state.counters["widthK"] = double(b.Width()) / 1000.0;
    state.counters["peakMB"] = double(StatusKilobytes("VmHWM:")) / 1024.0;
}
BENCHMARK(BM_RelayoutLimitOverhang)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EditRefresh(benchmark::State &state)
{
    const int n = 10000;
    const bool rebuild = state.range(0) != 0;
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    auto group = std::make_unique<CRtTreeGroup>(&options);
    if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
        state.SkipWithError("build failed");
        return;
    }
    CFamRec *family = root->GetNextSpouseFamily(nullptr);
    for (auto _ : state) {
        if (!family->AddNewChild(nullptr, true, false)) {
            state.SkipWithError("edit failed");
            return;
        }
        if (rebuild) {
            group = std::make_unique<CRtTreeGroup>(&options);
            if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
                state.SkipWithError("build failed");
                return;
            }
        } else if (!group->RefreshMain() || !group->Relayout()) {
            state.SkipWithError("refresh failed");
            return;
        }
    }
    state.counters["visible"] = double(group->VisibleBoxes().size());
}
BENCHMARK(BM_EditRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's side of the duplicate pass: the registry only.
struct DupHost : CRtVisitHost
{
    explicit DupHost(CRtDupMap &m) : map(m) {}
    void SelectBox(CRtNode *) override {}
    void DeselectBox(CRtNode *) override {}
    void AddIndividualBox(CRtNode *box, int kind, CIndRec *person) override { map.AddIndividualBox(box, kind, person); }
    void AddFamilyBox(CRtNode *box, int kind, CFamRec *family) override { map.AddFamilyBox(box, kind, family); }
    CRtDupMap &map;
};

void DupPass(CRtTreeGroup &group, CRtDupMap &map)
{
    map.ClearBoxes(true);
    DupHost host(map);
    group.VisitBoxes(host, kVisitDupStart);
    group.VisitBoxes(host, kVisitDupCount);
    group.VisitBoxes(host, kVisitDupRegister);
    map.FinishRegistration();
}

void DupDiagram(benchmark::State &state, bool draw)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.dupsIncRems = true;
    options.dupsIncProxies = true;
    options.dupsRibbons = true;
    options.ScaleDimensions(300);
    auto group = std::make_unique<CRtTreeGroup>(&options);
    if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
        state.SkipWithError("build failed");
        return;
    }
    CRtDupMap map;
    map.SetOwner(&options);
    DupPass(*group, map);
    const RtRect b = group->GetRect();
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        if (!draw) {
            DupPass(*group, map);
            continue;
        }
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(96.0 / 300.0, 96.0 / 300.0);
        p.translate(-b.left, b.top);
        map.DrawLinks(p, nullptr);
    }
    size_t linked = 0, open = 0;
    for (const auto &g : map.Groups())
        if (!g->closed) {
            ++open;
            linked += g->boxes.size();
        }
    state.counters["visible"] = double(group->VisibleBoxes().size());
    state.counters["groups"] = double(open);
    state.counters["linked"] = double(linked);
}

void BM_DupRegister(benchmark::State &state)
{
    DupDiagram(state, false);
}
BENCHMARK(BM_DupRegister)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DupDraw(benchmark::State &state)
{
    DupDiagram(state, true);
}
BENCHMARK(BM_DupDraw)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void DrawDiagram(benchmark::State &state, bool pictures)
{
    const int n = int(state.range(0));
    if (!LoadPopulation(n, pictures)) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = PickRoot(n);
    if (!root) {
        state.SkipWithError("no root person");
        return;
    }
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    options.pictureIndex = pictures ? 1 : 0;
    CTextTemplate scheme = CTextTemplate::DefaultScheme();
    CRtPersonBoxes boxes(&scheme, 300);
    SetRtBoxMeasurer(&boxes);
    auto group = std::make_unique<CRtTreeGroup>(&options);
    if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
        SetRtBoxMeasurer(nullptr);
        state.SkipWithError("build failed");
        return;
    }
    group->personBoxes = &boxes;
    const RtRect b = group->GetRect();
    QImage img(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.scale(96.0 / 300.0, 96.0 / 300.0);
        p.translate(-b.left, b.top);
        group->Draw(p, QRect());
    }
    SetRtBoxMeasurer(nullptr);
    int withPicture = 0;
    for (const CRtNode *node : group->VisibleBoxes())
        withPicture += node->picture != nullptr;
    state.counters["visible"] = double(group->VisibleBoxes().size());
    state.counters["pictures"] = double(withPicture);
}

void BM_DrawDiagram(benchmark::State &state)
{
    DrawDiagram(state, false);
}
BENCHMARK(BM_DrawDiagram)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DrawDiagramPictures(benchmark::State &state)
{
    DrawDiagram(state, true);
}
BENCHMARK(BM_DrawDiagramPictures)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPaintPictures(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!LoadPopulation(n, true)) {
        state.SkipWithError("the family file could not be made or read");
        return;
    }
    CIndRec *root = PickRoot(n);
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    options.pictureIndex = 1;
    CTextTemplate scheme = CTextTemplate::DefaultScheme();
    QImage img(1920, 1080, QImage::Format_RGB32);
    double boxesMs = 0;
    int pictures = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        CRtPersonBoxes boxes(&scheme, 300);
        boxes.backgroundPictures = true;
        SetRtBoxMeasurer(&boxes);
        auto group = std::make_unique<CRtTreeGroup>(&options);
        if (!root || !group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
            SetRtBoxMeasurer(nullptr);
            state.SkipWithError("build failed");
            return;
        }
        group->personBoxes = &boxes;
        auto draw = [&] {
            const RtRect b = group->GetRect();
            img.fill(Qt::white);
            QPainter p(&img);
            p.scale(96.0 / 300.0, 96.0 / 300.0);
            p.translate(-b.left, b.top);
            group->Draw(p, QRect());
        };
        draw();
        boxesMs = double(clock.elapsed());
        // What the window's timer does, until nothing is left to load.
        while (CPictureLoader::Pending() > 0 || boxes.WaitingPictures() > 0) {
            CPictureLoader::WaitIdle(100);
            if (boxes.ApplyArrivedPictures(*group) == 2) {
                group->MeasureAllBoxes();
                group->Relayout();
            }
            draw();
        }
        if (boxes.ApplyArrivedPictures(*group) == 2) {
            group->MeasureAllBoxes();
            group->Relayout();
        }
        draw();
        pictures = 0;
        for (const CRtNode *node : group->VisibleBoxes())
            pictures += node->picture && node->picture->Ready();
        SetRtBoxMeasurer(nullptr);
    }
    state.counters["boxes_ms"] = boxesMs;
    state.counters["pictures"] = double(pictures);
}
BENCHMARK(BM_FirstPaintPictures)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GroupRecord(benchmark::State &state)
{
    const int n = int(state.range(0));
    CIndRec *root = LoadedRoot(state, n);
    if (!root)
        return;
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 0);
    options.ScaleDimensions(300);
    CRtTreeGroup group(&options);
    if (!group.BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations) || !group.Relayout()) {
        state.SkipWithError("build failed");
        return;
    }
    qint64 bytes = 0;
    int readBoxes = 0;
    for (auto _ : state) {
        QByteArray record;
        {
            QDataStream out(&record, QIODevice::WriteOnly);
            RtWriteGroupRecord(out, group);
        }
        QBuffer buffer(&record);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        CRtTreeGroup back(&options);
        try {
            RtReadGroupRecord(in, kRtFileVersion, back);
        } catch (int) {
            state.SkipWithError("the record did not read back");
            return;
        }
        bytes = record.size();
        readBoxes = back.BoxCount();
    }
    state.counters["boxes"] = group.BoxCount();
    state.counters["readBoxes"] = readBoxes;
    state.counters["recordKB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_GroupRecord)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A half fan chart of `generations` rings (2^g segments in ring g; eleven
// rings make 2,047 texts along their arcs): laying out and drawing every
// text for the first time.
void BM_FanChartText(benchmark::State &state)
{
    const int generations = int(state.range(0));
    QImage img(1600, 850, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CRtItemTextPie>> items;
        for (int g = generations - 1; g >= 0; --g) {
            const int count = 1 << g, r = 1000 * (g + 1), sweep = 1800 / count;
            for (int i = 0; i < count; ++i) {
                auto item = std::make_unique<CRtItemTextPie>();
                item->rect.left = -r;
                item->rect.right = r;
                item->rect.top = r;
                item->rect.bottom = -r;
                item->fromAngle = (2700 + i * sweep) % 3600;
                item->toAngle = (2700 + (i + 1) * sweep) % 3600;
                item->margins[2] = g * 1000 * 1000 / 300;
                item->SetText(QStringLiteral("Person %1\r\n1850-1920").arg(count + i));
                items.push_back(std::move(item));
            }
        }
        img.fill(Qt::white);
        state.ResumeTiming();
        QPainter p(&img);
        p.translate(800, 830);
        p.scale(800.0 / (1000.0 * generations), 800.0 / (1000.0 * generations));
        for (auto &item : items)
            item->Draw(p, QRect());
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["texts"] = double((1 << generations) - 1);
}
BENCHMARK(BM_FanChartText)->Arg(5)->Arg(11)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the box text
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    BenchHome::Exit(0);   // the record tree is left to the system
}
