// Pasting into the rich edit control: a 1 MB value with 1,000 record links
// and 1,000 citations pasted into an empty, shown control (the links mapped
// into its table, the RTF streamed in, the citations numbered), and one
// citation inserted at the start of a note that already holds 1,000 (every
// number after it moves up). Each insertion is undone outside the timing.
// Runs under QT_QPA_PLATFORM=offscreen when no display is set.

#include "bench/widgetbenchmain.h"

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/richtext.h"

#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLinks = 1000;

struct PasteSetup
{
    PasteSetup()
    {
        Prefs::razFont.lfHeight = 200;
        Prefs::razFont.lfFaceName = QStringLiteral("Arial");
        for (int i = 0; i < kLinks; ++i)
            records.push_back(std::make_unique<CRecordNode>());
        value.links.SetMarkup(true);
        for (int i = 0; i < kLinks; ++i) {
            value.links.AddRecLink(i + 1, records[size_t(i)].get(), 0);
            value.links.AddCitLink(i + 1, &source, nullptr);
        }
        // About 1,000,000 characters: each paragraph a record link and a
        // citation among formatted words.
        QString &text = value.text;
        const int paragraphs = kLinks;
        const QString filler = QStringLiteral("words of the letter, <i>copied</i> by hand and <b>kept</b> ").repeated(16);
        for (int i = 0; i < paragraphs; ++i)
            text += QStringLiteral("Paragraph %1 names <rec=%1,\"Person %1\",text> %2 and cites<cit=%1>.\n")
                        .arg(i + 1)
                        .arg(filler);
        ctrl = std::make_unique<CQkRichEditCtrl>();
        ctrl->resize(800, 600);
        ctrl->show();
    }
    std::vector<std::unique_ptr<CRecordNode>> records;
    CRecordNode source;
    CRichText value;
    std::unique_ptr<CQkRichEditCtrl> ctrl;
};

void BM_PasteLargeValue(benchmark::State &state)
{
    PasteSetup s;
    const QString empty;
    CRichLinkTable none;
    none.SetMarkup(true);
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        s.ctrl->SetRichTextAndLinks(&empty, &none, true);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ok = s.ctrl->InsertRichText(s.value) && ok;
        QCoreApplication::processEvents();
    }
    state.counters["value_chars"] = double(s.value.text.size());
    state.counters["shown_chars"] = double(s.ctrl->document()->characterCount());
    state.counters["ok"] = ok ? 1 : 0;
}
BENCHMARK(BM_PasteLargeValue)->Unit(benchmark::kMillisecond);

void BM_InsertCitationAtStartOfThousand(benchmark::State &state)
{
    PasteSetup s;
    QString note;
    for (int i = 1; i <= kLinks; ++i)
        note += QStringLiteral("Fact %1 is cited<cit=%1>.\n").arg(i);
    s.ctrl->SetRichTextAndLinks(&note, &s.value.links, true);
    CRichText one;
    one.links.SetMarkup(true);
    one.links.AddCitLink(1, &s.source, nullptr);
    one.text = QStringLiteral("<cit=1>");
    bool renumbered = true;
    for (auto _ : state) {
        QTextCursor c(s.ctrl->document());
        s.ctrl->setTextCursor(c);
        s.ctrl->InsertRichText(one);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // The last citation now shows 1,001.
        renumbered = renumbered && s.ctrl->toPlainText().contains(QStringLiteral("Fact 1000 is cited1001."));
        s.ctrl->undo();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["renumbered"] = renumbered ? 1 : 0;
}
BENCHMARK(BM_InsertCitationAtStartOfThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv, WidgetBench::Screen::DisplayIfAny);
}
