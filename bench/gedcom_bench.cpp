// GEDCOM load and save driver: reads a file into a fresh record tree through
// OpenGedcomFile, the call behind the program's open (one read, the header's
// version deciding how the rest is read, the uncategorised-data preference as
// the program has it; the program's questions answered "go on"), and prints
// the status, version class, records per kind (and the places made from the
// coordinates of facts), the load time and the peak memory; with -o writes the tree back through WriteGedcomFile, with
// --export-utf8 exports it as UTF-8.
//
// Usage: gedcom_bench FILE [-o OUT [--same-as REF]] [--export-utf8 OUT]
//        (--same-as: the written file must match REF byte for byte, apart
//        from the header's DATE and TIME lines; exit status 1 otherwise)
//        gedcom_bench --split FILE       the bare line splitter alone
//        gedcom_bench --runs N FILE      the passes after the read split the
//                                        records into at most N runs (1: one
//                                        walk in order, no worker threads)
//        gedcom_bench --lists OUT FILE   writes the shared-value lists as the
//                                        load filled them (list|value|uses a
//                                        line) to OUT, to compare builds
//        gedcom_bench --marks FILE       also prints the read's step marks
//                                        (wall and process CPU ms from the
//                                        load's start, the marking thread's
//                                        own CPU ms)
//        gedcom_bench --report-folder DIR FILE
//                                        keeps the load report in DIR (else
//                                        it goes to the run's own temporary
//                                        user folder, removed at the end)
//        gedcom_bench --compare N FILE   N rounds of the splitter, the splitter
//                                        on huge pages and the load (and the
//                                        save after it, to a temporary file),
//                                        each in a process of its own, side by
//                                        side
// Exit status 0 when the file was read (status 0 or 2), 1 otherwise.
//
// The bare line splitter is the floor a load is measured against: it reads the
// file whole, decodes it to UTF-16 and keeps a view of every line in a vector
// (what any reader that hands out lines of text does at least). --compare runs
// it and the load alternately (so that both see the same machine load) and
// prints the minimum time and the peak memory of each and their ratio. The
// huge-page floor is the same splitter with the C library's heap on huge pages
// (GLIBC_TUNABLES=glibc.malloc.hugetlb=1 in its environment: its decoded file
// and line views then take a fault per 2 MB instead of per 4 KB); --compare
// prints it and the load's wall time against it too (the load itself runs as
// the program does, without the setting).
//
// Make a large file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged

#include "benchhome.h"
#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomopen.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomstepmarks.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordkind.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/values/atommgr.h"
#include "passclock.h"
#include "prefs/prefvalues.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

class QuietSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// Pages the process touched for the first time so far (each one a fault the
// kernel serves, most of them clearing a fresh page).
long MinorFaults()
{
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
}

long StatusKilobytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &l : lines) {
        if (l.startsWith(key)) {
            QByteArray v = l.mid(6).trimmed();
            v.chop(3);   // " kB"
            return v.trimmed().toLong();
        }
    }
    return -1;
}

long PeakKilobytes()
{
    return StatusKilobytes("VmHWM:");
}

// What the process holds now (after a load, the tree's steady state), read
// from /proc/self/statm without an allocation: cheap enough for a mark taken
// on a reading thread while the others fault pages in.
long ResidentKilobytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[128];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = 0;
    long pages = 0, resident = 0;
    if (std::sscanf(buffer, "%ld %ld", &pages, &resident) != 2)
        return -1;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The read's step marks (SetGedcomStepHook), kept while the load runs.
struct StepMarks
{
    struct Mark
    {
        std::string step;
        qint64 wallNs;
        qint64 cpuNs;
        qint64 threadCpuNs;
        bool mainThread;
        long residentKb;
    };
    std::mutex lock;
    std::vector<Mark> marks;
    qint64 wall0 = 0;
    qint64 cpu0 = 0;
    std::thread::id main;

    static qint64 Now(clockid_t clock)
    {
        timespec ts;
        clock_gettime(clock, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    void Start()
    {
        marks.clear();
        main = std::this_thread::get_id();
        wall0 = Now(CLOCK_MONOTONIC);
        cpu0 = Now(CLOCK_PROCESS_CPUTIME_ID);
    }
    static StepMarks &Get()
    {
        static StepMarks m;
        return m;
    }
    static void Hook(const char *step)
    {
        StepMarks &m = Get();
        const qint64 wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID),
                     own = Now(CLOCK_THREAD_CPUTIME_ID);
        const long resident = ResidentKilobytes();
        std::lock_guard<std::mutex> guard(m.lock);
        m.marks.push_back(Mark{step, wall - m.wall0, cpu - m.cpu0, own, std::this_thread::get_id() == m.main, resident});
    }
    void Print()
    {
        std::printf("step marks      wall ms (cpu ms of the process; the step's own thread cpu ms; resident MB)\n");
        qint64 lastWall = 0, lastOwn = 0;
        bool haveOwn = false;
        for (const Mark &k : marks) {
            // The main thread's own CPU time since its mark before.
            const double own = k.mainThread && haveOwn ? (k.threadCpuNs - lastOwn) / 1e6 : -1;
            std::printf("  %8.1f %+7.1f  (cpu %7.1f)  %6.1f", k.wallNs / 1e6, (k.wallNs - lastWall) / 1e6, k.cpuNs / 1e6,
                        k.residentKb / 1024.0);
            if (own >= 0)
                std::printf("  main %6.1f", own);
            else
                std::printf("  %11s", k.mainThread ? "" : "(beside)");
            std::printf("  %s\n", k.step.c_str());
            if (k.mainThread) {
                lastWall = k.wallNs;
                lastOwn = k.threadCpuNs;
                haveOwn = true;
            }
        }
    }
};

// Reads the file, decodes it to UTF-16 and keeps a view of each line.
int RunSplitter(const QString &input)
{
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu0 = std::clock();
    QFile f(input);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(input));
        return 1;
    }
    const QString text = QString::fromUtf8(f.readAll());
    std::vector<QStringView> lines;
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        const QChar *e = p;
        while (e < end && *e != u'\n' && *e != u'\r')
            ++e;
        lines.emplace_back(p, e - p);
        p = e;
        if (p < end && *p == u'\r')
            ++p;
        if (p < end && *p == u'\n')
            ++p;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    std::printf("lines           %lld\n", static_cast<long long>(lines.size()));
    std::printf("load seconds    %.3f\n", seconds);
    std::printf("cpu seconds     %.3f\n", cpuSeconds);
    std::printf("peak memory MB  %.1f\n", PeakKilobytes() / 1024.0);
    std::fflush(stdout);
    BenchHome::Exit(0);
}

// The first line at which two written GEDCOM files differ (from 1), the
// header's DATE and TIME lines (the time of writing) aside; 0 when none.
qsizetype FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> x = a.split('\n');
    const QList<QByteArray> y = b.split('\n');
    bool inHeader = true;
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const QByteArray p = x.value(i), q = y.value(i);
        if (i > 0 && p.startsWith("0 "))
            inHeader = false;
        if (inHeader && p.startsWith("1 DATE ") && q.startsWith("1 DATE "))
            continue;
        if (inHeader && p.startsWith("2 TIME ") && q.startsWith("2 TIME "))
            continue;
        if (p != q)
            return i + 1;
    }
    return 0;
}

// "load seconds" and the first "peak memory MB" of a child's output.
bool ParseRun(const QByteArray &out, double *seconds, double *cpuSeconds, double *peakMb, double *residentMb,
              double *writeSeconds = nullptr, double *writeCpuSeconds = nullptr)
{
    bool haveSeconds = false, havePeak = false;
    for (const QByteArray &line : out.split('\n')) {
        if (writeSeconds && line.startsWith("write seconds")) {
            *writeSeconds = line.mid(13).trimmed().toDouble();
        } else if (writeCpuSeconds && line.startsWith("write cpu")) {
            *writeCpuSeconds = line.mid(9).trimmed().toDouble();
        } else if (line.startsWith("cpu seconds")) {
            *cpuSeconds = line.mid(11).trimmed().toDouble();
        } else if (line.startsWith("resident MB")) {
            QByteArray v = line.mid(11).trimmed();
            const qsizetype blank = v.indexOf(' ');
            if (blank > 0)
                v.truncate(blank);
            *residentMb = v.toDouble();
        } else if (!haveSeconds && line.startsWith("load seconds")) {
            *seconds = line.mid(12).trimmed().toDouble(&haveSeconds);
        } else if (!havePeak && line.startsWith("peak memory MB")) {
            QByteArray v = line.mid(14).trimmed();
            const qsizetype blank = v.indexOf(' ');
            if (blank > 0)
                v.truncate(blank);
            *peakMb = v.toDouble(&havePeak);
        }
    }
    return haveSeconds && havePeak;
}

// The environment of the huge-page floor's run: the heap's huge pages added
// to whatever tunables are set.
QProcessEnvironment HugePageEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString key = QStringLiteral("GLIBC_TUNABLES");
    const QString tunable = QStringLiteral("glibc.malloc.hugetlb=1");
    const QString set = env.value(key);
    env.insert(key, set.isEmpty() ? tunable : set + u':' + tunable);
    return env;
}

int RunCompare(const QString &input, int rounds)
{
    const QString self = QCoreApplication::applicationFilePath();
    constexpr int kRuns = 3;
    constexpr int kFloor = 1;
    constexpr int kLoad = 2;
    double best[kRuns] = {1e30, 1e30, 1e30};
    double bestCpu[kRuns] = {1e30, 1e30, 1e30};
    double peak[kRuns] = {0, 0, 0};
    double bestWrite = 1e30, bestWriteCpu = 1e30;
    const char *names[kRuns] = {"splitter", "floor", "load"};
    // The load's run saves the tree after the load, here (removed at the end).
    QTemporaryDir saves;
    for (int r = 0; r < rounds; ++r) {
        for (int which = 0; which < kRuns; ++which) {
            QProcess child;
            QStringList args;
            if (which != kLoad)
                args << QStringLiteral("--split");
            if (which == kFloor)
                child.setProcessEnvironment(HugePageEnvironment());
            args << input;
            if (which == kLoad && saves.isValid())
                args << QStringLiteral("-o") << saves.filePath(QStringLiteral("save.ged"));
            child.start(self, args);
            child.waitForFinished(-1);
            double seconds = 0, cpu = 0, mb = 0, resident = 0, write = -1, writeCpu = -1;
            if (!ParseRun(child.readAllStandardOutput(), &seconds, &cpu, &mb, &resident, &write, &writeCpu)) {
                std::fprintf(stderr, "the %s run failed\n", names[which]);
                return 1;
            }
            if (which == kLoad) {
                std::printf("round %d  %-9s %.3f s (cpu %.3f s)  peak %.1f MB  resident after load %.1f MB"
                            "  save %.3f s (cpu %.3f s)\n",
                            r + 1, names[which], seconds, cpu, mb, resident, write, writeCpu);
                if (write >= 0)
                    bestWrite = std::min(bestWrite, write);
                if (writeCpu >= 0)
                    bestWriteCpu = std::min(bestWriteCpu, writeCpu);
            }
            else
                std::printf("round %d  %-9s %.3f s (cpu %.3f s)  peak %.1f MB\n", r + 1, names[which], seconds, cpu,
                            mb);
            std::fflush(stdout);
            best[which] = std::min(best[which], seconds);
            bestCpu[which] = std::min(bestCpu[which], cpu);
            peak[which] = std::max(peak[which], mb);
        }
    }
    std::printf("minimum  splitter  %.3f s (cpu %.3f s)  peak %.1f MB\n", best[0], bestCpu[0], peak[0]);
    std::printf("minimum  floor     %.3f s (cpu %.3f s)  peak %.1f MB  (the splitter on huge pages)\n",
                best[kFloor], bestCpu[kFloor], peak[kFloor]);
    std::printf("minimum  load      %.3f s (cpu %.3f s)  peak %.1f MB\n", best[kLoad], bestCpu[kLoad], peak[kLoad]);
    std::printf("ratio    %.2f (cpu %.2f)  load / splitter\n", best[kLoad] / best[0], bestCpu[kLoad] / bestCpu[0]);
    std::printf("floor    %.2f  load wall / huge-page floor wall\n", best[kLoad] / best[kFloor]);
    if (bestWrite < 1e30)
        std::printf("minimum  save      %.3f s (cpu %.3f s)  save / load %.2f\n", bestWrite, bestWriteCpu,
                    bestWrite / best[kLoad]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString input, output, exportUtf8, sameAs;
    bool split = false;
    bool marks = false;
    QString listsOut;
    QString reportFolder;
    int compareRounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--split"))
            split = true;
        else if (!std::strcmp(argv[i], "--compare") && i + 1 < argc)
            compareRounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--lists") && i + 1 < argc)
            listsOut = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--marks"))
            marks = true;
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            RecordChunks::Settings().maxRuns = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            output = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--same-as") && i + 1 < argc)
            sameAs = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--export-utf8") && i + 1 < argc)
            exportUtf8 = QString::fromLocal8Bit(argv[++i]);
        else if (!std::strcmp(argv[i], "--report-folder") && i + 1 < argc)
            reportFolder = QString::fromLocal8Bit(argv[++i]);
        else if (input.isEmpty())
            input = QString::fromLocal8Bit(argv[i]);
    }
    if (input.isEmpty()) {
        std::fprintf(stderr, "usage: gedcom_bench [--split | --compare N] FILE [-o OUT [--same-as REF]] "
                             "[--export-utf8 OUT]\n");
        return 1;
    }
    if (split)
        return RunSplitter(input);
    if (compareRounds > 0)
        return RunCompare(input, compareRounds);
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);

    QuietSink sink;
    // The model as the application sets it up (node classes, the record
    // classes' reader hooks and load passes, media BLOB decoding, fact sets,
    // schema and record tree), so that a file behaves here as in the program.
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the data model could not be set up\n");
        return 1;
    }
    const long baseKb = PeakKilobytes();
    PassClock::Install();

    // As the program opens a file (CModelGedcomIo::Read), without its
    // progress window and questions.
    GedcomOpenOptions options;
    options.excludeCustomTags = [] { return Prefs::excludeNonStdTags; };
    // The load report goes to the folder asked for, else to this run's own
    // user folder (removed at the end: the user's real folders are never
    // written).
    options.reportFolder = reportFolder;
    GedcomOpenResult opened;
    const GedcomReadResult &result = opened.read;
    const long faults0 = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu0 = std::clock();
    if (marks) {
        SetGedcomStepHook(&StepMarks::Hook);
        StepMarks::Get().Start();
        StepMarks::Hook("start");
    }
    PassClock::Start();
    const int cause = OpenGedcomFile(input, options, &opened);
    PassClock::Stop();
    if (marks) {
        StepMarks::Hook("load returned");
        SetGedcomStepHook(nullptr);
    }
    const double loadSeconds = timer.nsecsElapsed() / 1e9;
    const double loadCpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const long loadFaults = MinorFaults() - faults0;
    const long peakKb = PeakKilobytes();

    std::printf("file            %s\n", qPrintable(input));
    std::printf("cause           %d\n", cause);
    std::printf("status          %d\n", result.status);
    std::printf("version class   %d%s%s\n", result.versionClass, opened.foreignFile ? "  (read as another program's file)" : "",
                opened.reread ? "  (read again: duplicate ids)" : "");
    std::printf("charset         %s\n", qPrintable(result.charsetName));
    std::printf("lines           %lld\n", static_cast<long long>(result.lineCount));
    std::printf("parts           %d (read on other threads)\n", result.partsRead);
    std::printf("problems        %lld%s%s\n", static_cast<long long>(result.problemCount),
                result.reportPath.isEmpty() ? "" : "  report: ", qPrintable(result.reportPath));
    for (int k = 0; k < kRecordKindCount; ++k)
        if (result.recordCounts[k] > 0)
            std::printf("  %-14s%d\n", RecordKindTag(RecordKind(k)), result.recordCounts[k]);
    if (result.unknownRecords)
        std::printf("  %-14s%d\n", "unknown", result.unknownRecords);
    if (opened.placesFromCoordinates)
        std::printf("  %-14s%d  (places made from the coordinates of facts)\n", "places", opened.placesFromCoordinates);
    std::printf("load seconds    %.3f\n", loadSeconds);
    std::printf("cpu seconds     %.3f\n", loadCpuSeconds);
    std::printf("load steps ms  ");
    for (int i = 0; i < PassClock::kSteps; ++i)
        std::printf(" %s %.1f", PassClock::kStepNames[i], PassClock::StepMs(i));
    std::printf("\n");
    if (marks)
        StepMarks::Get().Print();
    if (!listsOut.isEmpty()) {
        QFile lists(listsOut);
        if (lists.open(QIODevice::WriteOnly)) {
            for (int i = 0; i < CAtomMgr::ListCount; ++i)
                CAtomMgr::Get(i)->VisitAll([&](const QString &value, int uses) {
                    lists.write(QStringLiteral("%1|%2|%3\n").arg(i).arg(value).arg(uses).toUtf8());
                });
        }
    }
    std::printf("page faults     %ld (the load)\n", loadFaults);
    const NodePoolStats pool = GetNodePoolStats();
    std::printf("nodes           %llu (%.1f MB), texts %llu (%.1f MB), pools %.1f MB\n",
                static_cast<unsigned long long>(pool.liveNodes), pool.liveBytes / 1048576.0,
                static_cast<unsigned long long>(pool.liveTexts), pool.liveTextBytes / 1048576.0,
                pool.reservedBytes / 1048576.0);
    std::printf("peak memory MB  %.1f (before load %.1f)\n", peakKb / 1024.0, baseKb / 1024.0);
    std::printf("resident MB     %.1f (after load)\n", ResidentKilobytes() / 1024.0);

    bool readOk = cause == 0 && (result.status == 0 || result.status == 2);
    if (readOk && !output.isEmpty()) {
        timer.restart();
        bool exception = false;
        QString error;
        const std::clock_t writeCpu0 = std::clock();
        const int wcause = WriteGedcomFile(output, output, &exception, &error);
        std::printf("write seconds   %.3f%s%s\n", timer.nsecsElapsed() / 1e9, wcause ? "  FAILED: " : "",
                    qPrintable(error));
        std::printf("write cpu       %.3f\n", double(std::clock() - writeCpu0) / CLOCKS_PER_SEC);
        if (!sameAs.isEmpty()) {
            QFile written(output), reference(sameAs);
            const bool bothOpen = written.open(QIODevice::ReadOnly) && reference.open(QIODevice::ReadOnly);
            const qsizetype line = bothOpen ? FirstDifference(written.readAll(), reference.readAll()) : -1;
            if (line == 0)
                std::printf("same as         %s (apart from the header's DATE and TIME)\n", qPrintable(sameAs));
            else
                std::printf("NOT same as     %s: first difference at line %lld\n", qPrintable(sameAs),
                            static_cast<long long>(line));
            readOk = readOk && line == 0;
        }
    }
    if (readOk && !exportUtf8.isEmpty()) {
        timer.restart();
        GedcomExportSettings settings;
        settings.formatIndex = 6;   // UTF-8 without byte-order mark
        bool internal = false;
        QString error;
        const int ecause = ExportGedcomFile(exportUtf8, settings, &internal, &error);
        std::printf("export seconds  %.3f%s%s\n", timer.nsecsElapsed() / 1e9, ecause ? "  FAILED: " : "",
                    qPrintable(error));
    }
    std::printf("peak memory MB  %.1f (at end)\n", PeakKilobytes() / 1024.0);
    std::fflush(stdout);
    // The process ends here: the tree is left to the system (freeing 3 million
    // nodes one by one would only add to the run time).
    BenchHome::Exit(readOk ? 0 : 1);
}
