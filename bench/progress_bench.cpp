// The progress window's cost per step, shown modeless as long tasks show it.
//
//   BM_CounterSteps/N: N steps in counter mode (the count line, a busy bar),
//                      as the Diagram Window's builds step it: the time per
//                      step ("per_step") is the window's share of a build of
//                      many short steps ("pumps": times events were served)
//   BM_TotalSteps/N:   N steps against a total of N (the bar moving per cent)

#include "bench/widgetbenchmain.h"
#include "core/ui/progressdlg.h"

#include <QApplication>

#include <climits>

namespace {

class CountingDlg : public CUtProgressDlg
{
public:
    bool PumpMessages() override
    {
        ++pumps;
        return CUtProgressDlg::PumpMessages();
    }
    int pumps = 0;
};

void Steps(benchmark::State &state, bool counter)
{
    const int n = int(state.range(0));
    int pumps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CountingDlg dlg;
        dlg.CreateModeless(nullptr, false, false);
        dlg.SetTotal(counter ? INT_MAX : n);
        QCoreApplication::processEvents();
        dlg.pumps = 0;
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            dlg.StepIt();
        state.PauseTiming();
        pumps = dlg.pumps;
        dlg.Close();
        state.ResumeTiming();
    }
    state.counters["pumps"] = pumps;
    state.counters["per_step"] =
        benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CounterSteps(benchmark::State &state)
{
    Steps(state, true);
}
BENCHMARK(BM_CounterSteps)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TotalSteps(benchmark::State &state)
{
    Steps(state, false);
}
BENCHMARK(BM_TotalSteps)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
