// Automatic source citations over a big tree: one fact added with citing on
// over 100,000 individuals (the commit's whole time, and the time of the
// commit's citing step alone), and one keystroke of the source box over
// 20,000 sources.
//
//   build/bench/autocitation_bench

#include "widgetbenchmain.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/autocitation.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "sources/ui/combosrcrec.h"

#include <QElapsedTimer>

namespace {

constexpr int kIndividuals = 100000;
constexpr int kSources = 20000;

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// kIndividuals people, each with a birth; kSources sources with titles of
// five kinds, so that typed text matches many of them.
QByteArray MakeGedcom()
{
    static const char *const kinds[] = {"Parish register of", "Census of", "Will of", "Deed for", "Letter from"};
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    g.reserve(kIndividuals * 60 + kSources * 50);
    for (int i = 1; i <= kSources; ++i)
        g += "0 @S" + QByteArray::number(i) + "@ SOUR\n1 TITL " + kinds[i % 5] + " place " + QByteArray::number(i)
             + "\n";
    for (int i = 1; i <= kIndividuals; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Ann /Lee" + QByteArray::number(i % 997)
             + "/\n1 BIRT\n2 DATE " + QByteArray::number(1700 + i % 200) + "\n";
    g += "0 TRLR\n";
    return g;
}

struct Setup
{
    bool ok = false;
    static Setup &Get()
    {
        static Setup s;
        return s;
    }

private:
    Setup()
    {
        if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
            qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        static QuietSink sink;
        if (!InitDataModel(&sink))
            return;
        AutoCitation::RegisterServices();
        GedcomReadOptions options;
        GedcomReadResult result;
        ReadGedcomBytes(MakeGedcom(), QStringLiteral("bench.ged"), options, &result);
        ok = CDataNode::GetRecordCount(0) == kIndividuals && CDataNode::GetRecordCount(3) == kSources;
        if (!ok)
            return;
        CUndoLog::Reset();
        auto *source = static_cast<CRecordNode *>(CDataNode::GetRecordRoot(3)->GetFirstChild());
        CDataNode::SetAutoCitationSource(source);
        CDataNode::GetAutoCitation()->SetChildText(TypeId::PAGE, QStringLiteral("folio 17"));
        CDataNode::BroadcastAndCommit();
        ok = CDataNode::SetAutoCitationOn(true);
    }
};

// An occupation added to one person in its own undo step, then the commit
// (which cites it). The commit's citing step is timed on its own too.
void BM_FactAddedWithCitingOn(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    CDataNode *person = CDataNode::GetRecordRoot(0)->GetFirstChild();
    for (int i = kIndividuals / 2; i > 0; --i)
        person = person->GetNextSibling();
    double citingNs = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        {
            CUndoStep step(CUndoLog::kAutoStep, 0);
            CDataNode *fact = person->AddChildOfType(3090);   // OCCU
            if (fact)
                fact->SetTextValue(QStringLiteral("Weaver"));
            QElapsedTimer timer;
            timer.start();
            benchmark::DoNotOptimize(AutoCitation::ApplyToChangedFacts());
            citingNs += double(timer.nsecsElapsed());
        }
        CDataNode::BroadcastAndCommit();
        ++rounds;
        state.PauseTiming();
        CUndoLog::Undo();   // the fact and its citation go again
        state.ResumeTiming();
    }
    state.counters["citing_us"] = rounds ? citingNs / double(rounds) / 1000.0 : 0.0;
}
BENCHMARK(BM_FactAddedWithCitingOn)->Unit(benchmark::kMicrosecond);

// "Cen" typed, then "s": the second keystroke's search and list.
void BM_SourceBoxKeystroke(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    CComboSrcRec combo;
    combo.CreateSrc(nullptr, QRect(0, 0, 300, 24), 2764, nullptr, nullptr);
    combo.show();
    for (auto _ : state) {
        state.PauseTiming();
        combo.TypeText(QString());
        combo.TypeText(QStringLiteral("Cen"));
        state.ResumeTiming();
        combo.TypeText(QStringLiteral("Cens"));
        benchmark::DoNotOptimize(combo.GetEntries().texts.size());
    }
}
BENCHMARK(BM_SourceBoxKeystroke)->Unit(benchmark::kMillisecond);

// The search alone, for a text that only the second group matches late.
void BM_SourceSearchContains(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CComboSrcRec::Search(QStringLiteral("place 1999")).texts.size());
}
BENCHMARK(BM_SourceSearchContains)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
