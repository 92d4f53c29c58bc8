// The Property Box on a large tree: 1,000 individuals shown one after another
// (each show commits, records history, loads the page and the caption), then
// Go Back 30 times; the time per show and per step back, and what the box
// costs in memory (resident size before it was made and after the run).
//
//   build/bench/propbox_bench [file.ged]   (default: LINDOREL_BIG_GED, else /tmp/big.ged)

#include "benchhome.h"
#include "bench/bigtree.h"

#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "propbox/datactlfactory.h"
#include "propbox/propertydlg.h"
#include "ui/uiappsink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

long ResidentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void Report(const char *what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::printf("%-14s n=%zu  mean %.2f ms  median %.2f ms  p95 %.2f ms  max %.2f ms\n", what, ms.size(),
                sum / double(ms.size()), ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)],
                ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    if (argc > 1)
        qputenv("LINDOREL_BIG_GED", argv[1]);
    QApplication app(argc, argv);
    QElapsedTimer load;
    load.start();
    if (!BenchTree::LoadBigTree()) {
        std::fprintf(stderr, "propbox_bench: cannot read %s\n", qPrintable(BenchTree::BigGedPath()));
        return 1;
    }
    std::printf("tree read in %.1f s, %d individuals\n", double(load.elapsed()) / 1000.0,
                CDataNode::GetRecordCount(0));
    RegisterDataCtlFactory();
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));

    const long before = ResidentKb();
    auto *box = new CPropertyDlg;
    if (!box->Create()) {
        std::fprintf(stderr, "propbox_bench: the box cannot be made\n");
        return 1;
    }
    box->SetLayoutFolder(QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Property Box"));
    box->show();
    QApplication::processEvents();

    std::vector<double> shows;
    QElapsedTimer t;
    int shown = 0;
    for (int id = 1; shown < 1000 && id < 200000; id += 97) {
        CDataNode *person = FindIndRecById(id);
        if (!person)
            continue;
        t.start();
        box->ShowRecord(person);
        QApplication::processEvents();
        shows.push_back(double(t.nsecsElapsed()) / 1e6);
        ++shown;
    }
    std::vector<double> backs;
    for (int i = 0; i < 30; ++i) {
        t.start();
        box->Navigate(true);
        QApplication::processEvents();
        backs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const long after = ResidentKb();
    Report("show", shows);
    Report("go back", backs);
    std::printf("history entries %d; resident size %ld kB before the box, %ld kB after (+%ld kB)\n",
                box->History().GetCount(), before, after, after - before);
    std::fflush(stdout);
    BenchHome::Exit(0);
}
