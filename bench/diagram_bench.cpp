// Building and laying out an all-relatives diagram of a generated family file.
//
//   BM_AllRelatives/10000:  10,000 individuals (target: under 1 s)
//   BM_AllRelatives/100000: 100,000 individuals (target: under 10 s)
//   BM_DrawDiagram/10000:   the all-relatives diagram of 10,000 individuals,
//                           boxes measured from the default text scheme, drawn
//                           whole to a window-sized QImage at 100% zoom (96
//                           pixels per inch; target: under 1 s)
//
// The files are made with the shared generator when missing:
//   python3 /work/shared/tools/gen_gedcom.py --individuals N --seed 1 -o FILE
// (FILE is $LINDOREL_DGM_DIR/dgm_N.ged, by default in /tmp). Each run reports
// the boxes and trees built and the memory the diagram holds (heap in use
// after the build less before it).

#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rttree.h"
#include "diagram/textschemes/texttemplate.h"
#include "diagram/options/treeopts.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <malloc.h>
#include <memory>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, int, void *, bool) override {}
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

int g_loaded = 0;

// Loads the file of n individuals (made first when missing) into the record tree.
bool LoadPopulation(int n)
{
    if (g_loaded == n)
        return true;
    static QuietSink sink;
    if (g_loaded)
        FreeDataModel();
    g_loaded = 0;
    if (!InitDataModel(&sink))
        return false;
    const QString dir = qEnvironmentVariableIsEmpty("LINDOREL_DGM_DIR") ? QStringLiteral("/tmp")
                                                                         : qEnvironmentVariable("LINDOREL_DGM_DIR");
    const QString path = dir + QStringLiteral("/dgm_%1.ged").arg(n);
    if (!QFileInfo::exists(path)) {
        const int rc = QProcess::execute(QStringLiteral("python3"),
                                         {QStringLiteral("/work/shared/tools/gen_gedcom.py"), QStringLiteral("--individuals"),
                                          QString::number(n), QStringLiteral("--seed"), QStringLiteral("1"),
                                          QStringLiteral("-o"), path});
        if (rc != 0)
            return false;
    }
    GedcomReadOptions options;
    GedcomReadResult result;
    if (ReadGedcomFile(path, options, &result) != 0)
        return false;
    g_loaded = n;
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

void BM_AllRelatives(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!LoadPopulation(n)) {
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
    int boxes = 0, trees = 0, visible = 0;
    long growthKb = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        auto group = std::make_unique<CRtTreeGroup>(&options);
        if (!group->BuildFromRootCouple(root, nullptr, kAllGenerations, kAllGenerations)) {
            state.SkipWithError("build failed");
            return;
        }
        growthKb = std::max(growthKb, long((mallinfo2().uordblks - before) / 1024));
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

void BM_DrawDiagram(benchmark::State &state)
{
    const int n = int(state.range(0));
    if (!LoadPopulation(n)) {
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
    state.counters["visible"] = double(group->VisibleBoxes().size());
}
BENCHMARK(BM_DrawDiagram)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    std::_Exit(0);   // the record tree is left to the system
}
