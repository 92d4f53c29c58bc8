// The rich edit control on a 200 KB note: loading it (markup to RTF, RTF into
// the QTextDocument) and saving it (the document to RTF, RTF to markup), in a
// control that is shown, as a user's would be. Target: load and save together
// under 200 ms. Runs under QT_QPA_PLATFORM=offscreen when no display is set.

#include "bench/widgetbenchmain.h"

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/rtfstream.h"
#include "richtext/kwttortf.h"
#include "richtext/richtext.h"
#include "richtext/rtfreader.h"

#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 200,000 characters of markup (400 KB as UTF-16) in the shapes notes take:
// formatted paragraphs, bullets, record, citation and web links, accents and
// a table now and then.
const QString &Note()
{
    static const QString note = [] {
        QString text;
        int i = 0;
        while (text.size() < 200000) {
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

struct Setup
{
    Setup()
    {
        Prefs::razFont.lfHeight = 200;
        Prefs::razFont.lfFaceName = QStringLiteral("Arial");
        links.SetMarkup(true);
        links.AddCitLink(1, &source, nullptr);
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(800, 600);
        ctrl->show();
    }
    CRecordNode source;
    CRichLinkTable links;
    std::unique_ptr<CQkRichEditCtrl> ctrl;
};

void BM_ControlLoad(benchmark::State &state)
{
    Setup s;
    for (auto _ : state) {
        s.ctrl->SetRichTextAndLinks(&Note(), &s.links, true);
        QCoreApplication::processEvents();
    }
    state.counters["markup_chars"] = double(Note().size());
}
BENCHMARK(BM_ControlLoad)->Unit(benchmark::kMillisecond);

void BM_ControlSave(benchmark::State &state)
{
    Setup s;
    s.ctrl->SetRichTextAndLinks(&Note(), &s.links, true);
    for (auto _ : state) {
        CRichText out;
        s.ctrl->GetRichTextValue(out, false);
        benchmark::DoNotOptimize(out.text.size());
    }
}
BENCHMARK(BM_ControlSave)->Unit(benchmark::kMillisecond);

void BM_ControlLoadAndSave(benchmark::State &state)
{
    Setup s;
    bool same = true;
    for (auto _ : state) {
        s.ctrl->SetRichTextAndLinks(&Note(), &s.links, true);
        QCoreApplication::processEvents();
        CRichText out;
        s.ctrl->GetRichTextValue(out, false);
        same = same && out.text.size() == Note().size();
    }
    state.counters["unchanged"] = same ? 1 : 0;
}
BENCHMARK(BM_ControlLoadAndSave)->Unit(benchmark::kMillisecond);

void BM_StreamInDetached(benchmark::State &state)
{
    Setup s;
    QByteArray rtf;
    CRichLinkTable links(s.links);
    KwtToRtf(Prefs::razFont, Note(), &links, &rtf, false, false, true);
    for (auto _ : state) {
        QTextDocument doc;
        QTextCursor c(&doc);
        RtfStreamIn(c, rtf, RtfStreamFont::FromLogFont(Prefs::razFont), true);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_StreamInDetached)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv, WidgetBench::Screen::DisplayIfAny);
}
