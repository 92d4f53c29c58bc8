// Start-up time spent drawing the picture strips: the tool bars' buttons and
// the menu pictures, as the main frame draws them when it is made.
//
//   EveryScale: each button drawn at four scales of its 16-pixel cell (1, 1.5,
//     2, 3) whatever the bar size, as the frame used to do;
//   ChosenSize/N: each button drawn once at the bar size N only ("Toolbar
//     Size"), redrawn only when the preference changes;
//   Cached/N: the same again with the strips already drawn (a second window,
//     or a bar rebuilt at the same size).
// Each case starts from an empty strip cache but for Cached; menus draw at 16.
//
//   build/bench/ui_pictures_bench --benchmark_repetitions=5
// The image folder is data/ui of the source tree.

#include "ui/picturestrips.h"
#include "ui/uiimages.h"
#include "ui/uiappsink.h"

#include "widgetbenchmain.h"

#include <QIcon>

namespace {

void useSourceImages()
{
    UiSetImageFolder(QStringLiteral(LINDOREL_SOURCE_DIR "/data/ui"));
}

int drawMenus()
{
    int n = 0;
    for (const UiPictureStrip &strip : kUiMenuStrips)
        for (int i = 0; i < strip.cells; ++i)
            n += UiLoadStripCell(QString::fromLatin1(strip.file), i, QSize(16, 16)).isNull() ? 0 : 1;
    return n;
}

void BM_EveryScale(benchmark::State &state)
{
    useSourceImages();
    for (auto _ : state) {
        UiClearImageCache();
        int n = 0;
        for (const UiPictureStrip &strip : kUiToolBarStrips)
            for (int i = 0; i < strip.cells; ++i) {
                QIcon icon;
                for (qreal scale : {1.0, 1.5, 2.0, 3.0})
                    icon.addPixmap(UiLoadStripCell(QString::fromLatin1(strip.file), i, QSize(16, 16), scale));
                n += icon.isNull() ? 0 : 1;
            }
        n += drawMenus();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_EveryScale)->Unit(benchmark::kMillisecond);

void chosenSize(benchmark::State &state, bool cached)
{
    useSourceImages();
    const int size = int(state.range(0));
    UiClearImageCache();
    for (auto _ : state) {
        if (!cached)
            UiClearImageCache();
        int n = 0;
        for (const UiPictureStrip &strip : kUiToolBarStrips)
            for (int i = 0; i < strip.cells; ++i)
                n += UiStripIcon(QString::fromLatin1(strip.file), i, {size}).isNull() ? 0 : 1;
        n += drawMenus();
        benchmark::DoNotOptimize(n);
    }
}

void BM_ChosenSize(benchmark::State &state) { chosenSize(state, false); }
void BM_Cached(benchmark::State &state) { chosenSize(state, true); }
BENCHMARK(BM_ChosenSize)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Cached)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
