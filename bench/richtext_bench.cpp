// Rich-text engine on a 1 MB note: markup to the formatted document, markup to
// RTF, RTF back to markup, the whole round trip, and the plain text.

#include "richtext/kwtparser.h"
#include "richtext/kwttortf.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include <benchmark/benchmark.h>

namespace {

// About 1 MB of markup (UTF-16 characters) in the shapes notes take:
// formatted paragraphs, bullets, links, accents and a table now and then.
const QString &Note()
{
    static const QString note = [] {
        QString text;
        int i = 0;
        while (text.size() < 1000000) {
            text += QStringLiteral("<b>Paragraph %1</b> about the family of <rec=%2,\"John Smith\"> born in "
                                   "<i>Caf\u00e9 Street</i>, with a <clr=\"12AB34\">coloured</clr> and "
                                   "<fs=\"+1.5\">larger</fs> remark<cit=1> and \\<escapes\\> \u20ac.\n")
                        .arg(i)
                        .arg(i % 50 + 1);
            text += QStringLiteral(">* a bullet point with <web=\"https://example.org/\",\"a link\"> in it\n");
            if (i % 20 == 0)
                text += QStringLiteral("<table=\"1440|2880\">\n<row> Name | Born </row>\n<row> Ann | 1901 </row>\n</table>\n");
            ++i;
        }
        return text;
    }();
    return note;
}

LogFont Font()
{
    LogFont font;
    font.lfHeight = 200;
    font.lfFaceName = QStringLiteral("Arial");
    return font;
}

void BM_ParseNote(benchmark::State &state)
{
    CRichText value(Note(), true);
    for (auto _ : state) {
        CKwtParser parser(value);
        parser.Parse();
        benchmark::DoNotOptimize(parser.FirstItem());
    }
    state.SetBytesProcessed(state.iterations() * Note().size() * 2);
}
BENCHMARK(BM_ParseNote)->Unit(benchmark::kMillisecond);

void BM_MarkupToRtf(benchmark::State &state)
{
    CRichText value(Note(), true);
    for (auto _ : state) {
        QByteArray rtf;
        KwtToRtf(Font(), value.text, &value.links, &rtf, false, false, true);
        benchmark::DoNotOptimize(rtf.data());
    }
}
BENCHMARK(BM_MarkupToRtf)->Unit(benchmark::kMillisecond);

void BM_RtfToMarkup(benchmark::State &state)
{
    CRichText value(Note(), true);
    QByteArray rtf;
    KwtToRtf(Font(), value.text, &value.links, &rtf, false, false, true);
    for (auto _ : state) {
        CRtfReader reader;
        reader.Convert(QStringLiteral("Arial"), 20, &value.links, rtf);
        benchmark::DoNotOptimize(reader.Text().size());
    }
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_RtfToMarkup)->Unit(benchmark::kMillisecond);

void BM_RoundTrip(benchmark::State &state)
{
    CRichText value(Note(), true);
    for (auto _ : state) {
        QByteArray rtf;
        KwtToRtf(Font(), value.text, &value.links, &rtf, false, false, true);
        CRtfReader reader;
        reader.Convert(QStringLiteral("Arial"), 20, &value.links, rtf);
        benchmark::DoNotOptimize(reader.Text().size());
    }
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMillisecond);

void BM_PlainText(benchmark::State &state)
{
    CRichText value(Note(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(value.GetPlainText().size());
}
BENCHMARK(BM_PlainText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
