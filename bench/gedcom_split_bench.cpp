// Reading a large GEDCOM file: a bare line splitter as the floor, against GedcomStream.
//
// The file is LINDOREL_BIG_GED, else /tmp/big.ged; make one with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged
// The benchmarks are skipped when the file is missing.
//
// BareSplitBytes:  read the file, cut each line into level/xref/tag/value byte views.
// BareSplitUtf16:  read the file, decode it whole to UTF-16 (QString::fromUtf8), then cut
//                  each line into level/xref/tag/value views: what a reader needs at least.
// GedcomStream:    open + readLine to the end (charset detection, block decoding, line
//                  views with line numbers and checks).
// GedcomStreamWrite/<charset>: one million short lines written to memory.

#include "model/stream/gedcomstream.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

namespace {

QString bigGedPath()
{
    const QByteArray env = qgetenv("LINDOREL_BIG_GED");
    return env.isEmpty() ? QStringLiteral("/tmp/big.ged") : QString::fromLocal8Bit(env);
}

bool haveFile(benchmark::State &state)
{
    if (!QFile::exists(bigGedPath())) {
        state.SkipWithError("no big GEDCOM file (set LINDOREL_BIG_GED or create /tmp/big.ged)");
        return false;
    }
    return true;
}

template <typename Char>
struct Views
{
    int level = -1;
    const Char *xref = nullptr;
    qsizetype xrefLen = 0;
    const Char *tag = nullptr;
    qsizetype tagLen = 0;
    const Char *value = nullptr;
    qsizetype valueLen = 0;
};

// Cuts [p, e) into views: the least any GEDCOM reader does per line.
template <typename Char>
inline void cut(const Char *p, const Char *e, Views<Char> &v)
{
    v.level = 0;
    while (p < e && *p >= '0' && *p <= '9')
        v.level = v.level * 10 + (*p++ - '0');
    if (p < e)
        ++p;
    v.xref = nullptr;
    v.xrefLen = 0;
    if (p < e && *p == '@') {
        const Char *x = ++p;
        while (p < e && *p != '@')
            ++p;
        v.xref = x;
        v.xrefLen = p - x;
        p += (p < e) ? 2 : 0;
    }
    v.tag = p;
    while (p < e && *p != ' ')
        ++p;
    v.tagLen = p - v.tag;
    v.value = p < e ? p + 1 : e;
    v.valueLen = e - v.value;
}

template <typename Char>
qint64 splitAll(const Char *p, const Char *end, qint64 *checksum)
{
    qint64 lines = 0;
    qint64 sum = 0;
    Views<Char> v;
    while (p < end) {
        const Char *e = p;
        while (e < end && *e != '\n' && *e != '\r')
            ++e;
        cut(p, e, v);
        sum += v.level + v.tagLen + v.valueLen;
        ++lines;
        p = e;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
    *checksum = sum;
    return lines;
}

void reportRates(benchmark::State &state, qint64 lines, qint64 bytes)
{
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["lines"] = double(lines);
}

void BM_BareSplitBytes(benchmark::State &state)
{
    if (!haveFile(state))
        return;
    qint64 lines = 0, bytes = 0;
    for (auto _ : state) {
        QFile f(bigGedPath());
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        qint64 sum = 0;
        lines = splitAll(data.constData(), data.constData() + data.size(), &sum);
        bytes = data.size();
        benchmark::DoNotOptimize(sum);
    }
    reportRates(state, lines, bytes);
}
BENCHMARK(BM_BareSplitBytes)->Unit(benchmark::kMillisecond);

void BM_BareSplitUtf16(benchmark::State &state)
{
    if (!haveFile(state))
        return;
    qint64 lines = 0, bytes = 0;
    for (auto _ : state) {
        QFile f(bigGedPath());
        f.open(QIODevice::ReadOnly);
        const QByteArray data = f.readAll();
        const QString text = QString::fromUtf8(data);
        qint64 sum = 0;
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        lines = splitAll(p, p + text.size(), &sum);
        bytes = data.size();
        benchmark::DoNotOptimize(sum);
    }
    reportRates(state, lines, bytes);
}
BENCHMARK(BM_BareSplitUtf16)->Unit(benchmark::kMillisecond);

void BM_GedcomStream(benchmark::State &state)
{
    if (!haveFile(state))
        return;
    qint64 lines = 0, bytes = 0;
    for (auto _ : state) {
        GedcomStream stream;
        if (!stream.openRead(bigGedPath())) {
            state.SkipWithError("cannot open the file");
            return;
        }
        GedcomLine line;
        qint64 n = 0, sum = 0;
        while (stream.readLine(line)) {
            sum += line.level + line.tag.size() + line.value.size();
            ++n;
        }
        lines = n;
        bytes = stream.byteSize();
        benchmark::DoNotOptimize(sum);
    }
    reportRates(state, lines, bytes);
}
BENCHMARK(BM_GedcomStream)->Unit(benchmark::kMillisecond);

// Writing: one million (level, tag, value) tuples, as a GEDCOM writer emits them.
void BM_GedcomStreamWrite(benchmark::State &state)
{
    const auto charset = GedcomCharset(state.range(0));
    const QString name = QStringLiteral("Jos\u00E9 Mar\u00EDa /M\u00FCller/");
    const QString place = QStringLiteral("Dinham, Ohio, United States");
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        out.reserve(64 << 20);
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        GedcomStream stream;
        stream.openWrite(&buffer, charset, true);
        for (int i = 0; i < 250000; ++i) {
            stream.writeLine(0, u"I1", u"INDI");
            stream.writeLine(1, {}, u"NAME", name);
            stream.writeLine(2, {}, u"PLAC", place);
            stream.writePointerLine(1, u"FAMS", u"F1");
        }
        stream.close();
        bytes = out.size();
    }
    reportRates(state, 1000000, bytes);
}
BENCHMARK(BM_GedcomStreamWrite)
    ->Arg(int(GedcomCharset::Utf8))
    ->Arg(int(GedcomCharset::Utf16Le))
    ->Arg(int(GedcomCharset::Ansi))
    ->Arg(int(GedcomCharset::Ansel))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
