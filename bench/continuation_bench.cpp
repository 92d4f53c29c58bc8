// Loading fields with very many continuation lines: one field followed by N
// "CONT" lines (10k, 100k, 1M), for each kind of field that takes them - a
// multi-line note, a single-line text (a name), an uncategorised custom tag
// and a date. Each field gathers its lines in a load buffer and takes the text
// once, so the time grows linearly with N.
//
// The model is set up as the application sets it up (InitDataModel); the file
// is read from memory through the reader the application uses.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datatree.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

struct FieldKind
{
    const char *name;
    const char *head;   // the field's lines before the continuations
    int level;          // level of the continuation lines
};

const FieldKind kKinds[] = {
    {"note", "1 NOTE start\r\n", 2},
    {"name", "1 NAME Ann /Lind/\r\n", 2},
    {"custom", "1 _STORY start\r\n", 2},
    {"date", "1 BIRT\r\n2 DATE ABT 1850\r\n", 3},
};

QByteArray MakeFile(const FieldKind &kind, int lines)
{
    QByteArray out;
    out.reserve(qsizetype(lines) * 16 + 256);
    out += "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n";
    out += kind.head;
    const QByteArray cont = QByteArray::number(kind.level) + " CONT line\r\n";
    for (int i = 0; i < lines; ++i)
        out += cont;
    out += "0 TRLR\r\n";
    return out;
}

void BM_LoadContinuations(benchmark::State &state)
{
    const FieldKind &kind = kKinds[state.range(0)];
    const int lines = int(state.range(1));
    const QByteArray file = MakeFile(kind, lines);
    GedcomReadOptions options;
    options.writeReport = false;
    int status = -1;
    for (auto _ : state) {
        GedcomReadResult result;
        ReadGedcomBytes(file, QStringLiteral("continuations.ged"), options, &result);
        status = result.status;
    }
    state.SetLabel(kind.name);
    state.counters["lines"] = lines;
    if (status != 0)
        state.SkipWithError("the file was not read");
}
BENCHMARK(BM_LoadContinuations)
    ->ArgsProduct({{0, 1, 2, 3}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    static QuietSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
