// The Focus Window's Descendants page on a person with 10,000 descendants,
// every generation shown ("FW Desc Gens" 99, spouses and dates on):
//
//   BM_DescendantsBuild:   building the outline (target: well under 1 s)
//   BM_DescendantsRefresh: one commit that adds a child deep in the tree,
//                          then the page's refresh (target: under 50 ms)
//
// The family is generated: each descendant marries and has three children
// until 10,000 descendants exist. Offscreen unless QT_QPA_PLATFORM says
// otherwise.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rspagedescs.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

class FocusBenchSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

constexpr int kDescendants = 10000;

// Person 1 and his wife; every descendant marries and has three children,
// generation by generation, until kDescendants descendants exist.
QByteArray DescendantsFile()
{
    QList<QByteArray> people{QByteArray()};   // by id; 0 unused
    QByteArray families;
    int nextFamily = 0, descendants = 0;
    auto person = [&](char sex, int famc) {
        const int id = int(people.size());
        QByteArray r = "0 @I" + QByteArray::number(id) + "@ INDI\n1 NAME Person" + QByteArray::number(id)
                       + " /Line/\n1 SEX " + sex + "\n1 BIRT\n2 DATE " + QByteArray::number(1700 + id % 300) + "\n";
        if (famc)
            r += "1 FAMC @F" + QByteArray::number(famc) + "@\n";
        people.append(r);
        return id;
    };
    QList<int> generation{person('M', 0)};
    while (descendants < kDescendants) {
        QList<int> next;
        for (int parent : generation) {
            if (descendants >= kDescendants)
                break;
            const int spouse = person('F', 0);
            const int f = ++nextFamily;
            people[parent] += "1 FAMS @F" + QByteArray::number(f) + "@\n";
            people[spouse] += "1 FAMS @F" + QByteArray::number(f) + "@\n";
            families += "0 @F" + QByteArray::number(f) + "@ FAM\n1 HUSB @I" + QByteArray::number(parent) + "@\n1 WIFE @I"
                        + QByteArray::number(spouse) + "@\n";
            for (int k = 0; k < 3 && descendants < kDescendants; ++k, ++descendants) {
                const int c = person('M', f);
                families += "1 CHIL @I" + QByteArray::number(c) + "@\n";
                next.append(c);
            }
        }
        generation = next;
    }
    QByteArray out = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    for (const QByteArray &record : people)
        out += record;
    return out + families + "0 TRLR\n";
}

struct FocusBench
{
    std::unique_ptr<CFocusWnd> wnd;
    CRsPageDescs *page = nullptr;
    CFamRec *deepFamily = nullptr;
};

FocusBench &Setup()
{
    static FocusBench b;
    if (b.wnd)
        return b;
    const QByteArray file = DescendantsFile();
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(file, QStringLiteral("descendants.ged"), options, &result);
    Prefs::fwDescGens = 99;
    Prefs::fwDescSpoz = true;
    Prefs::fwDescDates = true;
    CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * { return value == 4 ? new CRsPageDescs : nullptr; });
    b.wnd = std::make_unique<CFocusWnd>();
    b.wnd->resize(1200, 800);
    b.wnd->show();
    b.wnd->SetRoot(FindIndRecById(1), 3, 0, false);
    b.page = dynamic_cast<CRsPageDescs *>(b.wnd->GetCurrentPage());
    if (!b.page)
        std::fprintf(stderr, "read status %d, person 1 %s, tab %d\n", result.status,
                     FindIndRecById(1) ? "found" : "missing", b.wnd->CurrentTab());
    if (CIndRec *husband = FindIndRecById(1))
        for (CIndRec *p = husband; p;) {
            CFamRec *f = p->GetNextSpouseFamily(nullptr);
            if (!f)
                break;
            b.deepFamily = f;
            const QList<CIndRec *> children = f->GetChildren();
            p = children.isEmpty() ? nullptr : children.last();
        }
    return b;
}

int RowCount(const CRsDescTree *tree)
{
    return int(tree->RowCount());
}

void BM_DescendantsBuild(benchmark::State &state)
{
    FocusBench &b = Setup();
    if (!b.page) {
        state.SkipWithError("no descendants page");
        return;
    }
    for (auto _ : state)
        b.page->Rebuild();
    state.counters["rows"] = RowCount(b.page->Tree());
}
BENCHMARK(BM_DescendantsBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_DescendantsRefresh(benchmark::State &state)
{
    FocusBench &b = Setup();
    if (!b.page || !b.deepFamily) {
        state.SkipWithError("no descendants page");
        return;
    }
    b.page->Rebuild();
    for (auto _ : state) {
        state.PauseTiming();
        b.deepFamily->AddNewChild(nullptr, true, false);
        CDataNode::BroadcastAndCommit();
        state.ResumeTiming();
        b.wnd->OnUpdate(BroadcastHint::DataChanged, nullptr);
    }
    state.counters["rows"] = RowCount(b.page->Tree());
}
BENCHMARK(BM_DescendantsRefresh)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    // The tab strip's pictures, from the sources.
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
    static FocusBenchSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FocusBench &b = Setup();
    b.wnd.reset();
    return 0;
}
