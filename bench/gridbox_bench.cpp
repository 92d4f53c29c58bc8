// Grid box of 100,000 rows and 8 columns, offscreen: filling it and painting
// the first screen, Page Down with a repaint, and copying every cell (quoted,
// TAB and CR LF separated) to the clipboard.
// Run with QT_QPA_PLATFORM=offscreen (set here when unset).

#include "bench/widgetbenchmain.h"

#include "ui/gridbox.h"
#include "ui/gridpane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <memory>

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 8;

// Texts made on demand, as the owners of a grid do.
class BenchSink : public CGridBoxSink
{
public:
    QString GetCellText(CGridBox *, QPixmap *, int *, int *, int row, int column, void *, int, CGridPane *,
                        QPainter *) override
    {
        if (column == 0)
            return QStringLiteral("Ashworth, Mary \"Polly\" %1").arg(row);
        return QStringLiteral("%1 %2").arg(1700 + row % 300).arg(column);
    }
};

struct Grid
{
    QWidget parent;
    BenchSink sink;
    CGridBox *grid = nullptr;
    QImage image;

    void Fill()
    {
        parent.resize(1000, 700);
        grid = new CGridBox;
        grid->Create(QRect(0, 0, 1000, 700), &parent, 1, &sink, 16, 16, 0x1A0);
        for (int c = 0; c < kColumns; ++c)
            grid->InsertColumn(QStringLiteral("Column %1").arg(c), c == 0 ? 220 : 90, c == 0 ? 0 : 1, c);
        for (int r = 0; r < kRows; ++r)
            grid->AddRow(reinterpret_cast<void *>(quintptr(r + 1)));
        parent.show();
        grid->Relayout();
    }
    void Paint()
    {
        CGridPane *pane = grid->Pane();
        if (image.size() != pane->size())
            image = QImage(pane->size(), QImage::Format_ARGB32_Premultiplied);
        pane->render(&image);
    }
};

void BM_FillAndFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        Grid g;
        g.Fill();
        g.Paint();
        benchmark::DoNotOptimize(g.image.constBits());
    }
}
BENCHMARK(BM_FillAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstPaint(benchmark::State &state)
{
    Grid g;
    g.Fill();
    for (auto _ : state) {
        g.grid->SetTopRow(0);
        g.Paint();
        benchmark::DoNotOptimize(g.image.constBits());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_PageDown(benchmark::State &state)
{
    Grid g;
    g.Fill();
    g.grid->SetCaret(0, 0);
    for (auto _ : state) {
        if (g.grid->GetAnchor().y >= kRows - 1)
            g.grid->SetCaret(0, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(g.grid->Pane(), &press);
        g.Paint();
    }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

void BM_CopyAll(benchmark::State &state)
{
    Grid g;
    g.Fill();
    g.grid->SelectAll();
    qint64 chars = 0;
    for (auto _ : state) {
        g.grid->CopyToClipboard();
        chars = QGuiApplication::clipboard()->text().size();
    }
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return WidgetBench::Main(argc, argv);
}
