// Benchmarks of date parsing: GEDCOM DATE values of mixed forms read into
// compound dates (the GEDCOM reader's path), single dates, and typed text.
// Target: at least 5 million GEDCOM dates per second on one core.

#include "model/values/datenode.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QString>

#include <vector>

namespace {

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A mix like that of real files: mostly full and partial simple dates, then
// qualified dates, ranges, periods, a few other calendars and phrases.
std::vector<QString> makeGedcomDates(int count)
{
    QRandomGenerator rng(1850);
    std::vector<QString> out;
    out.reserve(size_t(count));
    auto simple = [&rng]() {
        const int y = 1500 + int(rng.bounded(500));
        switch (rng.bounded(10)) {
        case 0:
        case 1:
            return QString::number(y);
        case 2:
            return QStringLiteral("%1 %2").arg(QLatin1String(kMonths[rng.bounded(12)])).arg(y);
        default:
            return QStringLiteral("%1 %2 %3").arg(1 + rng.bounded(28))
                .arg(QLatin1String(kMonths[rng.bounded(12)])).arg(y);
        }
    };
    for (int i = 0; i < count; ++i) {
        const int r = int(rng.bounded(100));
        QString t;
        if (r < 55)
            t = simple();
        else if (r < 65)
            t = QStringLiteral("ABT ") + simple();
        else if (r < 70)
            t = QStringLiteral("EST ") + simple();
        else if (r < 74)
            t = QStringLiteral("CAL ") + simple();
        else if (r < 80)
            t = QStringLiteral("BEF ") + simple();
        else if (r < 85)
            t = QStringLiteral("AFT ") + simple();
        else if (r < 90)
            t = QStringLiteral("BET ") + simple() + QStringLiteral(" AND ") + simple();
        else if (r < 94)
            t = QStringLiteral("FROM ") + simple() + QStringLiteral(" TO ") + simple();
        else if (r < 96)
            t = QStringLiteral("@#DJULIAN@ ") + simple();
        else if (r < 97)
            t = QStringLiteral("1750/51");
        else if (r < 98)
            t = QStringLiteral("INT ") + simple() + QStringLiteral(" (about then)");
        else if (r < 99)
            t = QStringLiteral("(unknown)");
        else
            t = QStringLiteral("44 B.C.");
        out.push_back(t);
    }
    return out;
}

const std::vector<QString> &gedcomDates()
{
    static const std::vector<QString> dates = makeGedcomDates(1000000);
    return dates;
}

} // namespace

// The reader's path: every value through CDateValue::SetFromGedcomValue.
static void BM_ParseGedcomDates(benchmark::State &state)
{
    const std::vector<QString> &dates = gedcomDates();
    CDateValue v;
    for (auto _ : state) {
        int kinds = 0;
        for (const QString &t : dates) {
            v.SetFromGedcomValue(t);
            kinds += v.GetKind();
        }
        benchmark::DoNotOptimize(kinds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(dates.size()));
    state.counters["dates/s"] = benchmark::Counter(double(dates.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseGedcomDates)->Unit(benchmark::kMillisecond);

// Single dates only (DTDate::ParseGedcom).
static void BM_ParseSingleGedcomDates(benchmark::State &state)
{
    static const std::vector<QString> dates = [] {
        std::vector<QString> v;
        QRandomGenerator rng(7);
        for (int i = 0; i < 100000; ++i)
            v.push_back(QStringLiteral("%1 %2 %3").arg(1 + rng.bounded(28))
                            .arg(QLatin1String(kMonths[rng.bounded(12)])).arg(1500 + rng.bounded(500)));
        return v;
    }();
    DTDate d;
    for (auto _ : state) {
        int sum = 0;
        for (const QString &t : dates) {
            d.ParseGedcom(t);
            sum += d.year;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(dates.size()));
}
BENCHMARK(BM_ParseSingleGedcomDates);

// Typed text through the lenient grammar and its fall-backs.
static void BM_SetFromTypedText(benchmark::State &state)
{
    const QString texts[] = {QStringLiteral("abt 1850"), QStringLiteral("c. 1850"),
                             QStringLiteral("1850?"), QStringLiteral("between 1840 and 1845"),
                             QStringLiteral("3rd Jan 1850"), QStringLiteral("jan 3 1850"),
                             QStringLiteral("March 5, 1900"), QStringLiteral("5/3/1900"),
                             QStringLiteral("sometime in spring")};
    CDateValue v;
    for (auto _ : state) {
        for (const QString &t : texts) {
            v.SetFromText(t);
            benchmark::DoNotOptimize(v.GetKind());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(std::size(texts)));
}
BENCHMARK(BM_SetFromTypedText);

BENCHMARK_MAIN();
