// The website generator on a large tree: every individual featured (one page
// per family or person), the index and statistics pages. Reads the big tree
// of bench/bigtree.h (LINDOREL_BIG_GED or /tmp/big.ged), writes the site into
// a temporary folder and prints the run's time, the pages written and the
// process's peak memory. A driver with a main of its own:
//   website_bench [--keep]

#include "bench/bigtree.h"

#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "website/webgenerator.h"
#include "website/webpackagesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {
// The shipped report definitions: the templates of the site's pages.
class ShippedReports final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override
    {
        return id == 3 || id == 20 ? QStringLiteral(LINDOREL_BUILD_DATA_DIR "/Reports") : QString();
    }
};

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QElapsedTimer load;
    load.start();
    if (!BenchTree::LoadBigTree()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(BenchTree::BigGedPath()));
        return 1;
    }
    std::printf("tree read in %.1f s, peak %ld MB\n", load.elapsed() / 1000.0, PeakKb() / 1024);
    RegisterQueryServices();
    RegisterStandardReportKinds();
    ShippedReports reports;
    SetRptFolderSink(&reports);
    QTemporaryDir out;
    out.setAutoRemove(!app.arguments().contains(QStringLiteral("--keep")));
    const QString site = out.path() + QStringLiteral("/Packages/Bench/data files");
    CWebPackageSettings settings;
    settings.featureAll = true;
    QString error;
    bool cancelled = false;
    CWebGenerateResult figures;
    const long before = PeakKb();
    QElapsedTimer run;
    run.start();
    const bool ok = GenerateWebSite(QStringLiteral("Bench"), settings, site, site + QStringLiteral("/index.html"), error,
                                    cancelled, nullptr, nullptr, &figures);
    const qint64 ms = run.elapsed();
    std::printf("GenerateWebSite: %s in %.1f s; %d featured, %d pages; peak %ld MB (%ld MB before the run)\n",
                ok ? "ok" : qPrintable(QStringLiteral("failed: ") + error), ms / 1000.0, figures.featured, figures.pages,
                PeakKb() / 1024, before / 1024);
    if (!out.autoRemove())
        std::printf("site kept in %s\n", qPrintable(site));
    return ok ? 0 : 2;
}
