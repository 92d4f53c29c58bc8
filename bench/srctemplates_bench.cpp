// Source templates: opening the definitions browser with a custom collection
// of 1,000 definitions (beside the shipped ones), one keystroke of its filter,
// and footnotes built from template fields for 100,000 citations.
//
//   build/bench/srctemplates_bench

#include "widgetbenchmain.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "sources/citationtext.h"
#include "sources/srctemplates.h"
#include "sources/srctemplatesinks.h"
#include "sources/ui/srctempcolldlg.h"
#include "sources/ui/srctemplateui.h"

#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kDefinitions = 1000;
constexpr int kCitations = 100000;

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// One source following a template, cited kCitations times, each citation
// with its own page.
QByteArray MakeGedcom()
{
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n"
                   "0 @T1@ _SRCT\n1 NAME Register\n"
                   "1 _FOOT {Church}, {Place}, register, {Person}, <{Event_Date}>, <p. {Page}>.\n"
                   "1 FIELD\n2 NAME Church\n2 CODE Church\n2 TYPE 0\n"
                   "1 FIELD\n2 NAME Place\n2 CODE Place\n2 TYPE 3\n"
                   "1 FIELD\n2 NAME Person\n2 CODE Person\n2 TYPE 1\n2 CITE Y\n"
                   "1 FIELD\n2 NAME Event Date\n2 CODE Event_Date\n2 TYPE 2\n2 CITE Y\n"
                   "1 FIELD\n2 NAME Page\n2 CODE Page\n2 TYPE 0\n2 CITE Y\n"
                   "0 @S1@ SOUR\n1 _SRCT @T1@\n1 _SDATA TX-CHURCH St Mary\n1 _SDATA PL-PLACE Leeds, Yorkshire\n";
    g.reserve(kCitations * 110);
    for (int i = 1; i <= kCitations; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Ann /Lee/\n1 SOUR @S1@\n2 _SDATA NM-PERSON Ann /Lee/\n"
             "2 _SDATA DT-EVENT_DATE 3 MAR 1801\n2 _SDATA TX-PAGE " + QByteArray::number(i % 300) + "\n";
    g += "0 TRLR\n";
    return g;
}

struct Setup
{
    QTemporaryDir dir;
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
        RegisterSourceTemplateServices();
        SetSrcTemplateFolders(QStringLiteral(LINDOREL_SOURCE_DIR "/data/sourcetemplates"), dir.path());
        SrcTemplateUiHost host;
        host.isDataOpen = [] { return true; };
        SetSrcTemplateUiHost(host);
        CSrcTemplateCollection big(QStringLiteral("Big"), true);
        for (int i = 0; i < kDefinitions; ++i) {
            auto d = std::make_unique<CSrcTemplateDef>();
            d->name = QStringLiteral("Template %1").arg(i);
            d->category = QStringLiteral("Category %1").arg(i % 17);
            d->subcategory = QStringLiteral("Kind %1").arg(i % 5);
            d->footnote = QStringLiteral("{Author}, {Title}, <p. {Page}>.");
            for (const char *name : {"Author", "Title", "Page"}) {
                auto f = std::make_unique<CSrcTemplateDefField>();
                f->name = QString::fromLatin1(name);
                f->code = f->name;
                f->type = 0;
                d->AddField(f, false);
            }
            big.AppendDef(std::move(d));
        }
        if (!big.Write())
            return;
        GedcomReadOptions options;
        options.reportFolder = dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(MakeGedcom(), QStringLiteral("bench.ged"), options, &result);
        ok = CDataNode::GetRecordCount(0) == kCitations;
    }
};

void BM_OpenBrowser(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state) {
        CSrcTempCollDlg dialog(nullptr, 1);
        benchmark::DoNotOptimize(dialog.RowCount());
    }
}
BENCHMARK(BM_OpenBrowser)->Unit(benchmark::kMillisecond);

// "Templat" then "Template 1": the second keystroke narrows.
void BM_FilterKeystroke(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    CSrcTempCollDlg dialog(nullptr, 1);
    for (auto _ : state) {
        state.PauseTiming();
        dialog.SetFilterText(QString());
        dialog.SetFilterText(QStringLiteral("Template"));
        state.ResumeTiming();
        dialog.SetFilterText(QStringLiteral("Template 1"));
        benchmark::DoNotOptimize(dialog.RowCount());
    }
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond);

void BM_Footnotes(benchmark::State &state)
{
    if (!Setup::Get().ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    auto *src = dynamic_cast<CSrcRec *>(source);
    CDataNode *tpl = src ? src->GetTemplate() : nullptr;
    const QString format = src ? src->GetFootnoteFormat() : QString();
    std::vector<CDataNode *> citations;
    for (CDataNode *p = CDataNode::GetRecordRoot(0)->GetFirstChild(); p; p = p->GetNextSibling())
        if (CDataNode *c = p->FindChild(TypeId::SOUR))
            citations.push_back(c);
    qint64 length = 0;
    for (auto _ : state) {
        for (CDataNode *c : citations) {
            QString out;
            FormatCitationText(c, source, tpl, format, out, true);
            length += out.size();
        }
    }
    benchmark::DoNotOptimize(length);
    state.counters["citations"] = double(citations.size());
}
BENCHMARK(BM_Footnotes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
