// The Map Window with a marker set of 10,000 places, each the birth place of
// one individual born in a year of its own: View All Markers up to the first
// full paint, one step of the time slider (filter and repaint), and the JPEG
// export of a 1920 x 1080 map. No tile server is set: tiles are the
// missing-tile colour, as offline.

#include "map/tileprovider.h"
#include "map/ui/mapwindow.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPlaces = 10000;

class MapBenchSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

class MapBenchAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

QByteArray PlacesFile()
{
    QByteArray out("0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n");
    for (int i = 1; i <= kPlaces; ++i) {
        const double lat = -60 + (i * 7919 % 12000) / 100.0;
        const double lon = -170 + (i * 104729 % 34000) / 100.0;
        const QByteArray name = "Place " + QByteArray::number(i);
        out += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person /N" + QByteArray::number(i) +
               "/\n1 BIRT\n2 DATE " + QByteArray::number(1600 + i % 420) + "\n2 PLAC " + name + "\n";
        out += "0 @P" + QByteArray::number(i) + "@ _PLAC\n1 TEXT " + name + "\n1 LATLONG " +
               (lat < 0 ? "S" : "N") + QByteArray::number(qAbs(lat), 'f', 6) + " " + (lon < 0 ? "W" : "E") +
               QByteArray::number(qAbs(lon), 'f', 6) + "\n";
    }
    return out + "0 TRLR\n";
}

struct MapBench
{
    QTemporaryDir dir;
    MapBenchAppSink sink;
    std::unique_ptr<CMapDlg> window;
};

MapBench &Setup()
{
    static MapBench b;
    if (b.window)
        return b;
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(PlacesFile(), QStringLiteral("places.ged"), options, &result);
    b.sink.folder = b.dir.path();
    SetUiAppSink(&b.sink);
    Prefs::mapZoomAnimation = false;
    Prefs::mapAutoGeocoding = false;
    MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
    b.window = std::make_unique<CMapDlg>();
    b.window->resize(1920 + 400, 1080 + 50);
    b.window->show();
    b.window->ShowAllIndividuals();
    b.window->MapCtrl()->resize(1920, 1080);
    return b;
}

void BM_ViewAllMarkersToFirstPaint(benchmark::State &state)
{
    MapBench &b = Setup();
    for (auto _ : state) {
        b.window->OnCommand(kMapCmdViewWorld);
        b.window->OnCommand(kMapCmdViewAllMarkers);
        b.window->MapCtrl()->repaint();
    }
    state.counters["markers"] = b.window->MapCtrl()->Markers().Count();
}
BENCHMARK(BM_ViewAllMarkersToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TimeSliderStep(benchmark::State &state)
{
    MapBench &b = Setup();
    if (!b.window->TimeSlider())
        b.window->OnCommand(kMapCmdTimeSlider);
    CUSlider *slider = b.window->TimeSlider();
    if (!slider) {
        state.SkipWithError("no time slider");
        return;
    }
    int year = 1700;
    for (auto _ : state) {
        slider->SetValueAndSpan(year, 50, false);
        b.window->ApplyDateFilter();
        b.window->MapCtrl()->repaint();
        year = year >= 2000 ? 1700 : year + 10;
    }
}
BENCHMARK(BM_TimeSliderStep)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_JpegExport1920x1080(benchmark::State &state)
{
    MapBench &b = Setup();
    if (b.window->TimeSlider())
        b.window->OnCommand(kMapCmdTimeSlider);
    const QString path = b.dir.filePath(QStringLiteral("map.jpg"));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.window->SaveJpeg(path));
}
BENCHMARK(BM_JpegExport1920x1080)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    static MapBenchSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Setup().window.reset();
    SetUiAppSink(nullptr);
    return 0;
}
