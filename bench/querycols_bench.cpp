// The column choosers of individuals with the standard fact types and 300
// custom fact types more, offscreen:
//  - the field tree of the Query Window's Columns page (the individuals'
//    fields with their qualifiers), filled afresh with the record's rows
//    and their groups open;
//  - Configure Columns for the individuals' list: the offered box (fields,
//    events and attributes, flags, list membership) and the chosen columns.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/widgetbenchmain.h"

#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/ui/typetree.h"
#include "query/ui/configcolsdlg.h"
#include "ui/treebox.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>
#include <QWidget>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

constexpr int kCustomFacts = 300;

// The model with the custom fact types added once; false when it did not start.
bool StartModel()
{
    static const bool ready = [] {
        if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
            qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        static QuietSink sink;
        if (!InitDataModel(&sink))
            return false;
        for (int i = 0; i < kCustomFacts; ++i)
            if (!CTypeNode::AddCustomFactType(true, i % 2 == 0, QStringLiteral("Custom Fact %1").arg(i + 1)))
                return false;
        return true;
    }();
    return ready;
}

void BM_ColumnsPageFieldTree(benchmark::State &state)
{
    if (!StartModel()) {
        state.SkipWithError("the data model did not start");
        return;
    }
    const quint32 individuals = GetDataTreeSchema()->RecordType(0)->GetRecordKindMask();
    QWidget parent;
    parent.resize(320, 700);
    CTypeTree tree;
    if (!tree.Create(Rect(0, 0, 320, 700), &parent, 99, CTypeTree::kShowQualifiers, individuals, nullptr)) {
        state.SkipWithError("the tree did not fill");
        return;
    }
    parent.show();
    for (auto _ : state) {
        tree.Populate(individuals);
        // The record's rows and their groups open (the facts listed), as a
        // user sees them when looking for a fact.
        for (CTreeBoxItem *top = tree.FirstShownItem(); top; top = top->nextSibling)
            tree.ExpandItem(top, true, 2);
    }
    state.counters["rows"] = double(tree.RowCount());
}
BENCHMARK(BM_ColumnsPageFieldTree)->Unit(benchmark::kMillisecond);

void BM_ConfigureColumnsOffered(benchmark::State &state)
{
    if (!StartModel()) {
        state.SkipWithError("the data model did not start");
        return;
    }
    int offered = 0;
    for (auto _ : state) {
        CConfigColsDlg dialog;
        dialog.SetTarget(CConfigColsDlg::kRecordsList, 0);
        if (!dialog.Prepare()) {
            state.SkipWithError("Configure Columns did not fill");
            return;
        }
        offered = dialog.OfferedBox()->topLevelItemCount();
    }
    state.counters["offered"] = offered;
}
BENCHMARK(BM_ConfigureColumnsOffered)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
