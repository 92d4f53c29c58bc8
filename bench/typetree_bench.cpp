// The field-type chooser for every record kind with the fact and citation
// roots and the diagram context roots, offscreen: Populate alone, and
// Populate with every row expanded (links hidden, qualifiers shown: a finite
// tree), with one paint. Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/widgetbenchmain.h"

#include "bigtree.h"

#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/ui/typetree.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

namespace {

bool StartSchema()
{
    static int state = 0;
    if (!state) {
        static BenchTree::QuietSink sink;
        state = InitDataModel(&sink) ? 1 : 2;
    }
    return state == 1;
}

quint32 EveryKind()
{
    quint32 mask = CTypeTree::kMaskFactRoot | CTypeTree::kMaskCitationRoot;
    for (int kind = 0; kind < 12; ++kind)
        if (const CTypeNode *t = GetDataTreeSchema()->RecordType(kind))
            mask |= t->GetRecordKindMask();
    return mask;
}

void Populate(benchmark::State &state, bool expandAll)
{
    if (!StartSchema()) {
        state.SkipWithError("the data model did not start");
        return;
    }
    QWidget parent;
    parent.resize(420, 760);
    CTypeTree tree;
    tree.contextKind = 1;
    if (!tree.Create(Rect(0, 0, 420, 760), &parent, 4, CTypeTree::kShowQualifiers, EveryKind(), nullptr)) {
        state.SkipWithError("the tree did not fill");
        return;
    }
    parent.show();
    QImage image(420, 760, QImage::Format_RGB32);
    for (auto _ : state) {
        tree.Populate(EveryKind());
        if (expandAll) {
            tree.ExpandEveryField();
            tree.render(&image);
        }
    }
    state.counters["rows"] = double(tree.RowCount());
}

void BM_TypeTreePopulate(benchmark::State &state)
{
    Populate(state, false);
}
BENCHMARK(BM_TypeTreePopulate)->Unit(benchmark::kMillisecond);

void BM_TypeTreePopulateExpandedAll(benchmark::State &state)
{
    Populate(state, true);
}
BENCHMARK(BM_TypeTreePopulateExpandedAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
