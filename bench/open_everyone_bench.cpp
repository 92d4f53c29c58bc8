// The Everyone diagram as the program makes it: starts the application object
// offscreen (a fresh user folder) on a GEDCOM file named on its command
// line, then runs View > Charts > Everyone... (the main
// window's own command: the shipped diagram type with its box texts, in a
// Diagram Window of the main window, the root dialog answered OK on the
// file's root person) and prints how long the user waits:
//
//   build seconds     from the command until its window shows the diagram
//                     (the command returned and the events it left behind
//                     served: the first screen painted)
//   fit seconds       View Whole Diagram (Fit) until it is painted
//   zoom out seconds  each Zoom Out step from there, until painted
//   zoom in seconds   each Zoom In step
//   zoom pane         the status bar's zoom text after each step
//
// Then, in the same run, the two anchors: the diagram engine's build of the
// same plan from the same root with boxes at their standard sizes (as
// diagram_bench's BM_Everyone makes it), and the same engine build with the
// box texts measured by the window's own person boxes (its text scheme and
// options), on a thread of its own so that nothing the window measured is
// known to it (the measured sizes are kept per thread).
//
// Targets: the build within 1.5 times the engine's build with box texts,
// Fit and each zoom step within 0.2 s.
//
// Usage: open_everyone_bench FILE [--steps N]
//
// Make the file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged

#include "benchhome.h"
#include "bench/appbench.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/registry.h"
#include "core/startup.h"
#include "diagram/engine/rtboxsize.h"
#include "diagram/engine/rtpersonbox.h"
#include "diagram/engine/rteveryone.h"
#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "projects/ui/projectdlgs.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/wordsplitdlg.h"
#include "ui/commands/commandids.h"
#include "updates/ui/updatecheck.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Serves what the step left behind (painting in slices included) until the
// view has nothing more to draw.
void ServeUntilDrawn(CRelTreeView *view)
{
    QCoreApplication::processEvents();
    while (view && view->Painter().ScreenPassPending())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

double Seconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// CPU seconds of the calling (the window's) thread: on a busy machine the
// wall time says more about the neighbours than about the program.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The engine's own Everyone from the root: planned, one tree group built
// (and laid out) per planned tree, the trees placed; boxes at their standard
// sizes, as diagram_bench's BM_Everyone makes it. Seconds, or -1.
double EngineSeconds(CIndRec *root, const CTreeOpts &options, double *cpu)
{
    const int gapX = options.Dim(kDimTreeGapX), gapY = options.Dim(kDimTreeGapY);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ThreadCpuSeconds();
    CRtMultiTreePlan plan;
    if (!plan.Plan(CRtMultiTreePlan::kEveryone, root, nullptr))
        return -1;
    std::vector<std::unique_ptr<CRtTreeGroup>> layers;
    plan.CreateTreeGroups([&options] { return std::make_unique<CRtTreeGroup>(&options); },
                          [&layers](std::unique_ptr<CRtTreeGroup> g) { layers.push_back(std::move(g)); }, 0);
    plan.LayoutChildren(gapX, gapY);
    plan.PlaceRoots(gapX, gapY);
    const double seconds = Seconds(timer);
    *cpu = ThreadCpuSeconds() - cpuStart;
    plan.Free();
    layers.clear();
    return seconds;
}

// The engine's build as diagram_bench's BM_Everyone makes it: its own
// options, no measurer (every box of the standard size).
double StandardEngineSeconds(CIndRec *root, double *cpu)
{
    CTreeOpts options;
    options.SetDefaults(0);
    options.SetKindAndGenerations(kKindAllRelatives, kAllGenerations, kAllGenerations, false, 1);
    options.spouseOption = 2;
    options.ScaleDimensions(300);
    return EngineSeconds(root, options, cpu);
}

// The same build with the box texts measured: the window's options and its
// person boxes as the measurer, on a new thread (no paragraph measured yet).
double TextEngineSeconds(CIndRec *root, CRelTreeView &view, double *cpu)
{
    const CTreeOpts options = view.Options();
    double seconds = -1;
    std::thread worker([&] {
        CRtBoxMeasurer *previous = &GetRtBoxMeasurer();
        SetRtBoxMeasurer(view.PersonBoxes());
        seconds = EngineSeconds(root, options, cpu);
        SetRtBoxMeasurer(previous);
    });
    worker.join();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString path;
    int steps = 4;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc)
            steps = std::atoi(argv[++i]);
        else
            path = QString::fromLocal8Bit(argv[i]);
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: open_everyone_bench FILE [--steps N]\n");
        return 2;
    }
    QApplication qapp(argc, argv);
    QTemporaryDir home;
    if (!AppBench::PrepareEnvironment(home))
        return 1;
    CUtMessageScript script;
    AppBench::AnswerQuestions(script, 17);
    CProjectModalDriver closeProjectWindow([](QDialog &) { return int(QDialog::Rejected); });
    // The word-split question of another program's file: "Don't know" (the
    // texts stay as read).
    TestModal().OnDialog([](QDialog *dialog) {
        auto *question = qobject_cast<CWordSplitDlg *>(dialog);
        if (!question || !question->Initialise())
            return int(QDialog::Rejected);
        question->findChild<QRadioButton *>(QString::number(CWordSplitDlg::kDontKnowId))->click();
        question->accept();
        return question->result();
    });
    // The root dialog answered as it comes: OK on the file's root person.
    CSelectDgmRootDriver root([](CSelectDgmRootDlg &dialog) {
        dialog.accept();
        return int(QDialog::Accepted);
    });

    // The file named on the command line, as a user starts the program on it.
    auto app = std::make_unique<CQkApp>();
    if (!app->InitInstance(QStringList{path})) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    CMainFrame *frame = app->GetMainFrame();
    for (int i = 0; i < 40; ++i)
        QCoreApplication::processEvents();
    frame->resize(1280, 1000);
    frame->show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    if (!app->GetLastOpenResult()) {
        std::fprintf(stderr, "the file did not open\n");
        return 1;
    }
    std::printf("file             %s\n", qPrintable(path));
    std::printf("individuals      %d\n", CDataNode::GetRecordCount(0));

    QElapsedTimer timer;
    timer.start();
    const double buildCpuStart = ThreadCpuSeconds();
    frame->ExecuteCommand(CommandId::ChartEveryone);
    auto *window = dynamic_cast<CSubViewRelTree *>(app->GetActiveSubView());
    CRelTreeView *view = window ? window->View() : nullptr;
    ServeUntilDrawn(view);
    const double build = Seconds(timer);
    const double buildCpu = ThreadCpuSeconds() - buildCpuStart;
    if (!view || !view->MainTree()) {
        std::fprintf(stderr, "no Everyone diagram was made\n");
        return 1;
    }
    int boxes = 0;
    for (int i = 0; i < view->CountLayers(); ++i)
        if (auto *g = dynamic_cast<CRtTreeGroup *>(view->GetLayerAt(i)))
            boxes += g->BoxCount();
    std::printf("trees            %d\n", view->CountTreeLayers());
    std::printf("boxes            %d\n", boxes);
    std::printf("build seconds    %.3f   (window thread CPU %.3f)\n", build, buildCpu);
    const auto pane = [&] { return window->ZoomPaneText(); };
    std::printf("zoom pane        %s (first view)\n", qPrintable(pane()));

    timer.restart();
    frame->ExecuteCommand(CommandId::DiagramViewWhole);
    ServeUntilDrawn(view);
    std::printf("fit seconds      %.3f   zoom pane %s\n", Seconds(timer), qPrintable(pane()));
    for (int i = 0; i < steps; ++i) {
        timer.restart();
        frame->ExecuteCommand(CommandId::ZoomIn);
        ServeUntilDrawn(view);
        std::printf("zoom in seconds  %.3f   zoom pane %s\n", Seconds(timer), qPrintable(pane()));
    }
    for (int i = 0; i < steps; ++i) {
        timer.restart();
        frame->ExecuteCommand(CommandId::ZoomOut);
        ServeUntilDrawn(view);
        std::printf("zoom out seconds %.3f   zoom pane %s\n", Seconds(timer), qPrintable(pane()));
    }
    // The anchors, in the same run: the engine's build of the same plan,
    // boxes of the standard size and with their texts measured.
    if (CIndRec *root = view->RootIndividual()) {
        double engineCpu = 0;
        const double engine = StandardEngineSeconds(root, &engineCpu);
        std::printf("engine seconds   %.3f   (thread CPU %.3f; standard box sizes)\n", engine, engineCpu);
        if (engine > 0 && engineCpu > 0)
            std::printf("build / engine   %.2f   (CPU %.2f)\n", build / engine, buildCpu / engineCpu);
        double textCpu = 0;
        const double text = TextEngineSeconds(root, *view, &textCpu);
        std::printf("engine+texts s   %.3f   (thread CPU %.3f; box texts measured)\n", text, textCpu);
        if (text > 0 && textCpu > 0)
            std::printf("build / e+texts  %.2f   (CPU %.2f)\n", build / text, buildCpu / textCpu);
    }
    std::fflush(stdout);
    // The tree and the windows are left to the system.
    BenchHome::Exit(0);
}
