// How soon a load hears Cancel: reads a GEDCOM file through OpenGedcomFile
// (the call behind the program's open) with a progress that notes every time
// the reader asks whether the user cancelled, and prints, per phase of the
// load (the progress texts: reading, linking, the load passes), the longest
// wait between two such questions: the longest a Cancel pressed in that phase
// goes unheard. The wait between the last question and the end of the load
// is printed too.
//
// With --at SECONDS the progress answers "cancelled" from that moment on, and
// the time from then until the load has returned (its tree let go of) is
// printed (with the part of it until the load first asked), then how long
// freeing the records it had read takes afterwards,
// in the event loop's slices, and the longest slice. --at takes a list
// (--at 2,8,15,26): one load cancelled at each point, a table of the returns.
// With --gaps N the N longest waits are listed too, each with its step and the
// moments it began and ended (to find the work that ran without a question).
//
// Usage: cancel_bench FILE                 the waits of a whole load
//        cancel_bench --gaps N FILE        and its N longest waits
//        cancel_bench --at SECONDS FILE    a load cancelled at that moment
//        cancel_bench --at S1,S2,... FILE  one load cancelled at each moment
//
// Make a large file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 1000000 --seed 1 -o /tmp/big.ged

#include "model/datamodel.h"
#include "model/gedcom/gedcomopen.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/droppedrecords.h"
#include "model/tree/datatree.h"
#include "prefs/prefvalues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// Notes each question with the phase it came in; answers "cancelled" once
// the clock passed cancelAt (negative: never).
class TimingProgress final : public IGedcomProgress
{
public:
    explicit TimingProgress(double cancelAt) : m_cancelAtNs(cancelAt < 0 ? -1 : qint64(cancelAt * 1e9))
    {
        m_clock.start();
        Mark(QStringLiteral("(start)"));
    }
    void SetProgressText(const QString &text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_phase = text;
        Mark(text);
    }
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const qint64 now = m_clock.nsecsElapsed();
        Note(now);
        const bool cancelled = m_cancelAtNs >= 0 && now >= m_cancelAtNs;
        if (cancelled && m_heardAt < 0)
            m_heardAt = now;
        return cancelled;
    }
    void Finish()
    {
        m_end = m_clock.nsecsElapsed();
        Note(m_end);
    }

    struct Phase
    {
        qint64 first = -1;
        qint64 last = 0;
        qint64 longest = 0;
        int polls = 0;
    };
    struct Gap
    {
        qint64 from = 0, to = 0;
        std::size_t phase = 0;
    };
    qint64 m_end = 0;
    qint64 m_cancelAtNs;
    qint64 m_heardAt = -1;   // the first question answered "cancelled"
    std::vector<Gap> m_gaps;
    std::vector<std::pair<QString, Phase>> m_phases;

private:
    void Mark(const QString &text)
    {
        if (m_phases.empty() || m_phases.back().first != text)
            m_phases.emplace_back(text, Phase());
    }
    void Note(qint64 now)
    {
        const qint64 gap = now - m_lastPoll;
        m_lastPoll = now;
        Phase &p = m_phases.back().second;
        if (p.first < 0)
            p.first = now;
        p.last = now;
        ++p.polls;
        if (gap > p.longest)
            p.longest = gap;
        m_gaps.push_back(Gap{now - gap, now, m_phases.size() - 1});
    }

    std::mutex m_lock;
    QElapsedTimer m_clock;
    QString m_phase;
    qint64 m_lastPoll = 0;
};

} // namespace

namespace {

struct CancelRun
{
    double at = 0;
    double returned = 0;    // seconds from the cancel to the load's return
    double heard = 0;       // of which until the load first asked
    double freed = 0;       // seconds of slices freeing what it had read
    double longestSlice = 0;
    int slices = 0;
    bool cancelled = false;
};

CancelRun RunCancelled(const QString &input, const GedcomOpenOptions &options, double at)
{
    CancelRun run;
    run.at = at;
    GedcomOpenResult opened;
    TimingProgress progress(at);
    OpenGedcomFile(input, options, &opened, &progress);
    progress.Finish();
    run.cancelled = opened.read.cancelled;
    run.returned = (progress.m_end - progress.m_cancelAtNs) / 1e9;
    run.heard = progress.m_heardAt < 0 ? run.returned : (progress.m_heardAt - progress.m_cancelAtNs) / 1e9;
    // The records the cancelled load had read, freed as the event loop frees
    // them: slices of a few milliseconds.
    QElapsedTimer clock;
    clock.start();
    for (bool done = !HasDroppedRecords(); !done;) {
        QElapsedTimer slice;
        slice.start();
        done = FreeDroppedRecords(8);
        run.longestSlice = std::max(run.longestSlice, slice.nsecsElapsed() / 1e9);
        ++run.slices;
    }
    run.freed = clock.nsecsElapsed() / 1e9;
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString input;
    std::vector<double> cancelAt;
    int gaps = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--at") && i + 1 < argc) {
            for (const QString &part : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','), Qt::SkipEmptyParts))
                cancelAt.push_back(part.toDouble());
        } else if (!std::strcmp(argv[i], "--gaps") && i + 1 < argc) {
            gaps = std::atoi(argv[++i]);
        } else {
            input = QString::fromLocal8Bit(argv[i]);
        }
    }
    if (input.isEmpty()) {
        std::fprintf(stderr, "usage: cancel_bench [--at SECONDS[,SECONDS...]] [--gaps N] FILE\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    QuietSink sink;
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    GedcomOpenOptions options;
    options.excludeCustomTags = [] { return Prefs::excludeNonStdTags; };
    options.writeReport = false;

    if (!cancelAt.empty()) {
        std::printf("%10s %10s %12s %10s %12s %8s %14s\n", "cancel s", "cancelled", "returned s", "heard s",
                    "freed s", "slices", "longest ms");
        for (double at : cancelAt) {
            const CancelRun run = RunCancelled(input, options, at);
            std::printf("%10.2f %10s %12.3f %10.3f %12.3f %8d %14.1f\n", run.at,
                        run.cancelled ? "yes" : "no (done)", run.returned, run.heard, run.freed, run.slices,
                        run.longestSlice * 1e3);
            std::fflush(stdout);
        }
        FreeDataModel();
        return 0;
    }

    GedcomOpenResult opened;
    TimingProgress progress(-1);
    OpenGedcomFile(input, options, &opened, &progress);
    progress.Finish();

    std::printf("status %d, cancelled %s, individuals %d, load %.2f s\n", opened.read.status,
                opened.read.cancelled ? "yes" : "no", CDataNode::GetRecordCount(0), progress.m_end / 1e9);
    std::printf("%-48s %9s %9s %7s %12s\n", "phase", "from s", "to s", "polls", "longest ms");
    for (const auto &[name, p] : progress.m_phases) {
        if (p.polls == 0)
            continue;
        std::printf("%-48s %9.2f %9.2f %7d %12.1f\n", qPrintable(name.left(48)), p.first / 1e9, p.last / 1e9,
                    p.polls, p.longest / 1e6);
    }
    auto &all = progress.m_gaps;
    std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.to - a.from > b.to - b.from; });
    for (int i = 0; i < gaps && i < int(all.size()); ++i)
        std::printf("wait %8.1f ms  %9.3f s -> %9.3f s  %s\n", (all[i].to - all[i].from) / 1e6, all[i].from / 1e9,
                    all[i].to / 1e9, qPrintable(progress.m_phases[all[i].phase].first.left(40)));
    return 0;
}
