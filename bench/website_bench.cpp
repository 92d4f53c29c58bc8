// The website generator on a large tree: every individual featured (one page
// per family or person), the index and statistics pages. Reads the big tree
// of bench/bigtree.h (LINDOREL_BIG_GED or /tmp/big.ged), writes the site into
// a temporary folder and prints the run's time, the pages written and the
// process's peak memory. A driver with a main of its own:
//   website_bench [--keep]
//   website_bench --cancel-at S1[,S2...]   one run cancelled at each moment (seconds
//                                          into the run): how long the Cancel took to
//                                          be heard and the run to return, and the
//                                          longest wait between two Cancel questions
//                                          in each step before it

#include "bench/bigtree.h"

#include "query/queryservices.h"
#include "report/engine/reportfactory.h"
#include "report/kinds/rptkind.h"
#include "website/webgenerator.h"
#include "website/webpackagesettings.h"
#include "core/utfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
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

// The progress a run reports to: answers "cancelled" once the clock passed
// the moment asked, and keeps, per step text, the longest wait between two
// questions (a Cancel pressed in that wait is heard at its end).
class CancelClock final : public CUtProgressSink, public CWebProgressText
{
public:
    explicit CancelClock(double at) : m_cancelAtNs(qint64(at * 1e9)) { m_clock.start(); }
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override
    {
        const qint64 now = m_clock.nsecsElapsed();
        qint64 &longest = m_longest[m_phase];
        longest = std::max(longest, now - m_lastQuestion);
        m_lastQuestion = now;
        const bool cancelled = now >= m_cancelAtNs;
        if (cancelled && m_heardAt < 0)
            m_heardAt = now;
        return cancelled;
    }
    void SetStepText(const QString &text) override
    {
        // The featured pages' steps are one step however many people.
        m_phase = text.startsWith(QLatin1String("Creating page for ")) ? QStringLiteral("Creating pages") : text;
    }

    qint64 m_cancelAtNs;
    mutable qint64 m_heardAt = -1;
    mutable qint64 m_lastQuestion = 0;
    mutable std::map<QString, qint64> m_longest;
    QString m_phase = QStringLiteral("(before the first step)");
    QElapsedTimer m_clock;
};

// One run cancelled at each moment: the table of how soon it was heard.
int RunCancelled(const QString &site, const QStringList &moments)
{
    std::printf("%8s %10s %10s %10s  longest wait between questions, by step\n", "cancel", "heard", "returned",
                "cancelled");
    for (const QString &moment : moments) {
        CWebPackageSettings settings;
        settings.featureAll = true;
        QString error;
        bool cancelled = false;
        CancelClock clock(moment.toDouble());
        GenerateWebSite(QStringLiteral("Bench"), settings, site, site + QStringLiteral("/index.html"), error,
                        cancelled, &clock, &clock, nullptr);
        const qint64 end = clock.m_clock.nsecsElapsed();
        // The steps after the last question (the index, the statistics
        // page) count to the end of the run.
        qint64 &tail = clock.m_longest[clock.m_phase + QStringLiteral(" (to the end)")];
        tail = end - clock.m_lastQuestion;
        const double heard = clock.m_heardAt < 0 ? -1 : (clock.m_heardAt - clock.m_cancelAtNs) / 1e9;
        std::printf("%7.1fs %9.3fs %9.3fs %10s ", moment.toDouble(), heard, (end - clock.m_cancelAtNs) / 1e9,
                    cancelled ? "yes" : "no");
        for (const auto &[phase, longest] : clock.m_longest)
            std::printf(" %s %.3fs;", qPrintable(phase), longest / 1e9);
        std::printf("\n");
        QDir(site).removeRecursively();
    }
    return 0;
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
    if (const int at = int(app.arguments().indexOf(QStringLiteral("--cancel-at"))); at > 0) {
        if (at + 1 >= app.arguments().size()) {
            std::fprintf(stderr, "usage: website_bench [--keep] [--cancel-at SECONDS[,SECONDS...]]\n");
            return 1;
        }
        return RunCancelled(site, app.arguments().at(at + 1).split(QLatin1Char(',')));
    }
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
