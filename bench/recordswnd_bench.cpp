// The Records Window over a large tree, offscreen, 1200 x 700 with the
// named-lists pane shown:
//  - the window opened (every tab's grid filled) up to its first paint;
//  - a tab switch, Individuals -> Families -> Individuals, each painted;
//  - going to a record that a narrowing filter ("Ash" in the last-name field)
//    hides: the filter cleared, the row selected and scrolled into view;
//  - F4: the first 10,000 rows of the Individuals tab added to an empty list;
//  - Keep Current List Order on that list, its items grid sorted by name
//    (descending) so that the order written differs from the list's;
//  - the memory of showing a 10,000-item list in the pane: resident-set
//    growth (/proc/self/statm) and heap growth (mallinfo2), measured once on
//    a fresh process state.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/bigtree.h"
#include "bench/recordgridbenchmain.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "ui/treegridheaddlg.h"
#include "ui/uiappsink.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 700;
constexpr int kListRows = 10000;
const int kIndividuals = int(RecordKind::Individual);
const int kFamilies = int(RecordKind::Family);

bool HaveTree(benchmark::State &state)
{
    // The controls' images, as the tests take them (no installed program here);
    // The Families tab (hidden by default) shown, as the options allow.
    static const bool ready = [] {
        UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
        RecordWindowOptions().tabSettings[kFamilies] = 0;   // "always show"
        return true;
    }();
    Q_UNUSED(ready);
    if (BenchTree::LoadBigTree())
        return true;
    state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
    return false;
}

void Paint(QWidget *window)
{
    static QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    window->render(&painter);
}

CRecordsWnd *OpenWindow()
{
    auto *window = new CRecordsWnd(nullptr, nullptr);
    window->resize(kWidth, kHeight);
    return window;
}

// One window with the named-lists pane, kept for the cases after the opening.
CRecordsWnd *Window()
{
    static CRecordsWnd *window = nullptr;
    if (!window) {
        window = OpenWindow();
        window->show();
        QApplication::processEvents();
        window->ShowListsPane(true, false);
        QApplication::processEvents();
    }
    return window;
}

CTagGrid *Individuals()
{
    return Window()->RecordPane()->Grid(kIndividuals);
}

// An empty list of that name, known to the pane and shown in it.
CNamedList *ShownList(const QString &name)
{
    CNamedList *list = FindOrCreateNamedList(name, false);
    list->RemoveAll();
    CNamedListsWnd *pane = Window()->NamedListsPane();
    pane->FillListsBox();
    pane->SelectList(list);
    return list;
}

// The first n shown rows of the Individuals tab selected.
void SelectFirstRows(int n)
{
    CTreeBox *box = Individuals()->Box();
    box->DeselectAll(nullptr, true, false);
    int count = 0;
    for (CTreeBoxItem *row = box->HeadItem(); row && count < n; row = row->nextSibling, ++count)
        box->SetItemSelected(row, true, false);
}

int ItemRows(CNamedListsWnd *pane)
{
    int rows = 0;
    for (CTreeBoxItem *row = pane->Grid()->Box()->HeadItem(); row; row = row->nextSibling)
        ++rows;
    return rows;
}

void BM_OpenWindow(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    unsigned rows = 0;
    for (auto _ : state) {
        CRecordsWnd *window = OpenWindow();
        Paint(window);
        state.PauseTiming();
        rows = window->RecordPane()->Grid(kIndividuals)->Box()->RowCount();
        delete window;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TabSwitch(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    CRecListsWnd *records = Window()->RecordPane();
    records->SelectKindTab(kIndividuals);
    Paint(Window());
    for (auto _ : state) {
        records->SelectKindTab(kFamilies);
        Paint(Window());
        records->SelectKindTab(kIndividuals);
        Paint(Window());
    }
    if (records->CurrentGrid() != records->Grid(kIndividuals))
        state.SkipWithError("the Individuals tab is not current");
    state.counters["families"] = records->Grid(kFamilies)->Box()->RowCount();
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GoToRecordPastFilter(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    CRecListsWnd *records = Window()->RecordPane();
    records->SelectKindTab(kIndividuals);
    CTagGrid *grid = Individuals();
    CTreeGridHeadDlg *bar = grid->FilterBar();
    if (!bar) {
        state.SkipWithError("the Individuals tab has no filter bar");
        return;
    }
    // A record the filter hides: the last individual listed once the filter is off.
    bar->ClearFilter();
    CTreeBoxItem *last = grid->Box()->GetLastTopLevelItem();
    CRecordNode *target = last ? static_cast<CRecordNode *>(grid->RowObject(last)) : nullptr;
    int shownUnderFilter = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bar->ClearFilter();
        bar->SetFieldText(0, QStringLiteral("Ash"));
        shownUnderFilter = grid->Box()->ShownRowCount();
        if (grid->FindRecordRow(target))
            state.SkipWithError("the filter does not hide the record");
        state.ResumeTiming();
        // What going to a record does in the application's sub-view.
        if (CTagGrid *current = records->CurrentGrid())
            current->EndEdit();
        records->ShowRecord(target);
        Paint(Window());
    }
    if (records->SelectedRecord() != target)
        state.SkipWithError("the record is not selected");
    state.counters["shown_under_filter"] = shownUnderFilter;
    state.counters["shown_after"] = grid->Box()->ShownRowCount();
}
BENCHMARK(BM_GoToRecordPastFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident set and heap in use, in KiB.
long ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long HeapKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Before the F4 case, so that the heap has not yet held (and freed) a
// 10,000-row items grid that the list could reuse.
void BM_ShowTenThousandItemList(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    CNamedListsWnd *pane = Window()->NamedListsPane();
    CNamedList *list = ShownList(QStringLiteral("Bench memory"));
    int n = 0;
    for (CDataNode *record = CDataNode::GetRecordRoot(kIndividuals)->GetFirstChild(); record && n < kListRows;
         record = record->GetNextSibling())
        if (record->IsRecord()) {
            list->AddRecord(static_cast<CRecordNode *>(record), false, false);
            ++n;
        }
    CNamedList *empty = ShownList(QStringLiteral("Bench empty"));
    Paint(Window());
    long resident = 0;
    long heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pane->SelectList(empty);
        Paint(Window());
        malloc_trim(0);
        const long residentBefore = ResidentKiB();
        const long heapBefore = HeapKiB();
        state.ResumeTiming();
        pane->SelectList(list);
        Paint(Window());
        state.PauseTiming();
        resident = ResidentKiB() - residentBefore;
        heap = HeapKiB() - heapBefore;
        state.ResumeTiming();
    }
    if (ItemRows(pane) != kListRows)
        state.SkipWithError("the pane does not show every item");
    state.counters["items"] = ItemRows(pane);
    state.counters["rss_growth_KiB"] = double(resident);
    state.counters["heap_growth_KiB"] = double(heap);
    state.counters["heap_bytes_per_item"] = double(heap) * 1024.0 / kListRows;
}
BENCHMARK(BM_ShowTenThousandItemList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AddSelectedRecords(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    CNamedListsWnd *pane = Window()->NamedListsPane();
    Window()->RecordPane()->SelectKindTab(kIndividuals);
    Individuals()->FilterBar()->ClearFilter();
    SelectFirstRows(kListRows);
    CNamedList *list = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        list = ShownList(QStringLiteral("Bench F4"));
        SelectFirstRows(kListRows);
        state.ResumeTiming();
        pane->AddSelectedRecords(Individuals());
        Paint(Window());
    }
    if (!list || list->GetCount() != kListRows || ItemRows(pane) != kListRows)
        state.SkipWithError("F4 did not add every selected record");
    state.counters["items"] = list ? list->GetCount() : 0;
}
BENCHMARK(BM_AddSelectedRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KeepCurrentListOrder(benchmark::State &state)
{
    if (!HaveTree(state))
        return;
    CNamedListsWnd *pane = Window()->NamedListsPane();
    CNamedList *list = FindNamedList(QStringLiteral("Bench F4"));
    if (!list || list->GetCount() != kListRows) {
        state.SkipWithError("no 10,000-item list (run with the F4 case)");
        return;
    }
    pane->SelectList(list);
    bool reverse = true;
    const CRecordNode *firstRow = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        pane->Grid()->Sort(0, reverse);
        reverse = !reverse;
        CTreeBoxItem *head = pane->Grid()->Box()->HeadItem();
        firstRow = head ? static_cast<const CRecordNode *>(pane->Grid()->RowObject(head)) : nullptr;
        state.ResumeTiming();
        pane->KeepCurrentListOrder(list);
        Paint(Window());
    }
    if (list->GetCount() != kListRows || list->GetItems().front().record != firstRow)
        state.SkipWithError("the list does not start with the first row shown");
    state.counters["items"] = list->GetCount();
}
BENCHMARK(BM_KeepCurrentListOrder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RecordGridBenchMain(argc, argv);
}
