// The Note Window's spelling marks on a 200,000-character note: the load with
// its first pass of 200 words, and each later idle pass of 40 words, with a
// checker that knows most words (one word in eight is marked). Runs under
// QT_QPA_PLATFORM=offscreen when no display is set.

#include "bench/widgetbenchmain.h"

#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "richtext/richtext.h"

#include "prefs/prefvalues.h"

#include <QApplication>
#include <QSet>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 200,000 characters of formatted paragraphs and bullets.
const QString &Note()
{
    static const QString note = [] {
        QString text;
        int i = 0;
        while (text.size() < 200000) {
            text += QStringLiteral("<b>Paragraph %1</b> about the family living in <i>Mill Street</i>, with a "
                                   "remark on the baptismal regsiter and the parish clerk's hand.\n")
                        .arg(i);
            text += QStringLiteral(">* a bullet point naming the vicar and the churchwardens\n");
            ++i;
        }
        return text;
    }();
    return note;
}

class WordListChecker : public CQkRichEditAppSink
{
public:
    WordListChecker()
    {
        for (const char *w : {"paragraph", "about", "the", "family", "living", "in", "mill", "street", "with", "a",
                              "remark", "on", "baptismal", "and", "parish", "clerk's", "hand", "bullet", "point",
                              "naming", "vicar", "churchwardens"})
            known.insert(QString::fromLatin1(w));
    }
    void ShowRecordInPropertyBox(CRecordNode *) override {}
    void ShowMessage(QWidget *, const QString &) override {}
    bool IsSpellingActive() const override { return true; }
    bool SpellWord(const QString &word) override { return known.contains(word.toLower()); }
    QSet<QString> known;
};

struct Setup
{
    Setup()
    {
        Prefs::razFont.lfHeight = 200;
        SetRichEditAppSink(&checker);
        window = std::make_unique<CQkRichEditDlg>();
        window->resize(800, 600);
        window->SetInitialText(Note(), nullptr);
        window->show();
        QCoreApplication::processEvents();
    }
    ~Setup()
    {
        window.reset();
        SetRichEditAppSink(nullptr);
    }
    void Load()
    {
        // The marks of the last round go first, as the window's own load does.
        window->RestartSpelling();
        window->CheckSpelling(true, 0);
        CRichText value;
        value.text = Note();
        value.links.SetMarkup(true);
        window->RichEdit()->SetRichTextAndLinks(&value.text, &value.links, false);
        window->RestartSpelling();
        window->CheckSpelling(false, CQkRichEditDlg::kSpellWordsAfterLoad);
    }
    WordListChecker checker;
    std::unique_ptr<CQkRichEditDlg> window;
};

void BM_LoadAndFirstPass(benchmark::State &state)
{
    Setup s;
    for (auto _ : state)
        s.Load();
    state.counters["marks"] = double(s.window->SpellingMarks().size());
}
BENCHMARK(BM_LoadAndFirstPass)->Unit(benchmark::kMillisecond);

// One idle pass of 40 words, anywhere in the note (the passes walk on; at the
// end the note is checked again from the start).
void BM_LaterPass(benchmark::State &state)
{
    Setup s;
    s.Load();
    for (auto _ : state) {
        if (!s.window->CheckSpelling(false, CQkRichEditDlg::kSpellWordsPerIdle)) {
            state.PauseTiming();
            s.window->RestartSpelling();
            state.ResumeTiming();
        }
    }
    state.counters["marks"] = double(s.window->SpellingMarks().size());
}
BENCHMARK(BM_LaterPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv, WidgetBench::Screen::DisplayIfAny);
}
