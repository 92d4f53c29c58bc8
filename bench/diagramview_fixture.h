#pragma once

// The Diagram Window view the window benchmarks measure: the all-relatives
// diagram of someone in the middle of the generated 10,000-person file, all
// generations, at 100%, made once per run.

#include "diagram/engine/rttree.h"
#include "diagram/options/treeopts.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreegeometry.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "testing/testenv.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace BenchDiagram {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

inline std::unique_ptr<CRelTreeView> &ViewHolder()
{
    static std::unique_ptr<CRelTreeView> view;
    return view;
}

// Null when the file cannot be made or read.
inline CRelTreeView *View()
{
    std::unique_ptr<CRelTreeView> &view = ViewHolder();
    if (view)
        return view.get();
    static QuietSink sink;
    if (!InitDataModel(&sink))
        return nullptr;
    const QString path = LindorelTest::GeneratedGedcom(10000);
    GedcomReadOptions options;
    GedcomReadResult result;
    if (path.isEmpty() || ReadGedcomFile(path, options, &result) != 0)
        return nullptr;
    CIndRec *root = nullptr;
    for (int id = 5000; id < 10000 && !root; ++id)
        if (CIndRec *p = FindIndRecById(id); p && p->GetNextParentFamily(nullptr) && p->GetNextSpouseFamily(nullptr))
            root = p;
    if (!root)
        return nullptr;
    CRelTreeView::DefaultOptions().SetDefaults(0);
    CRelTreeView::DefaultOptions().ancGens = kAllGenerations;
    CRelTreeView::DefaultOptions().descGens = kAllGenerations;
    view = std::make_unique<CRelTreeView>();
    view->resize(1200, 900);
    view->show();
    if (!view->BuildDiagramFromRoot(root, nullptr, true, kKindAllRelatives))
        return nullptr;
    view->Geometry().SetZoomPercent(10000);
    return view.get();
}

// The window benchmarks' main: offscreen unless told otherwise, the build's
// data folder, then the benchmarks; the record tree and the windows are left
// to the system.
inline int RunWindowBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace BenchDiagram
