// The program's own open, timed: starts the application object offscreen
// (a fresh user folder, no file at start), then opens a GEDCOM file or a
// project through CQkApp::OpenDocumentFile, the call behind File > Open and
// the command line, and prints how long the user waits: until the open
// returns (the load, its passes and the windows it opens) and until the
// events it left behind are served.
//
// Usage: open_bench FILE                 open the GEDCOM file once
//        open_bench --project PROJ       open the project (a .qk_proj file) once
//        open_bench --compare N FILE     N rounds, each run in a process of its
//                                        own: gedcom_bench's load of FILE, the
//                                        program's open of FILE, then the same two
//                                        for a project made from FILE (its GEDCOM
//                                        file written by the program), side by side
//
// Questions are answered as a user who wants the file and nothing else does:
// No to "view the report?" and "validate?", OK to notices. Every question is
// printed, so a run that differs from another shows why.
//
// Make a large file with
//   python3 /work/shared/tools/gen_gedcom.py --individuals 100000 --seed 1 -o /tmp/big.ged

#include "benchhome.h"
#include "bench/appbench.h"

#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "core/registry.h"
#include "core/startup.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "projects/ui/projectdlgs.h"
#include "updates/ui/updatecheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Pages the process touched for the first time so far (each one a fault the
// kernel serves, most of them clearing a fresh page).
long MinorFaults()
{
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_minflt : -1;
}

long PeakKilobytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith("VmHWM:")) {
            QByteArray v = l.mid(6).trimmed();
            v.chop(3);   // " kB"
            return v.trimmed().toLong();
        }
    }
    return -1;
}

// One open in this process: the application started on an empty user folder,
// then the file (or project) opened as File > Open opens it.
int RunOnce(const QString &path)
{
    QTemporaryDir home;
    if (!AppBench::PrepareEnvironment(home))
        return 1;
    CUtMessageScript script;
    AppBench::AnswerQuestions(script, 16);
    // The Project Window that start-up shows with nothing open is closed.
    CProjectModalDriver closeProjectWindow([](QDialog &) { return int(QDialog::Rejected); });

    auto app = std::make_unique<CQkApp>();
    if (!app->InitInstance(QStringList())) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    const long baseKb = PeakKilobytes();

    const long faults0 = MinorFaults();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpu0 = std::clock();
    app->OpenDocumentFile(path);
    const double openSeconds = timer.nsecsElapsed() / 1e9;
    const double openCpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const long openFaults = MinorFaults() - faults0;
    // What the open posted (window layout, painting, idle work) is part of
    // the wait, up to the first moment with nothing left to do.
    for (int i = 0; i < 40; ++i)
        QCoreApplication::processEvents();
    const double settledSeconds = timer.nsecsElapsed() / 1e9;

    const bool opened = app->GetLastOpenResult();
    std::printf("file            %s\n", qPrintable(path));
    std::printf("opened          %s\n", opened ? "yes" : "no");
    std::printf("individuals     %d\n", CDataNode::GetRecordCount(0));
    std::printf("open seconds    %.3f\n", openSeconds);
    std::printf("cpu seconds     %.3f\n", openCpu);
    std::printf("settled seconds %.3f\n", settledSeconds);
    std::printf("page faults     %ld (the open)\n", openFaults);
    std::printf("peak memory MB  %.1f (before open %.1f)\n", PeakKilobytes() / 1024.0, baseKb / 1024.0);
    std::fflush(stdout);
    // The tree is left to the system, as the benchmark of the load does.
    BenchHome::Exit(opened ? 0 : 1);
}

// The value after `key` on a line of a child's output.
bool FindValue(const QByteArray &out, const char *key, double *value)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(key)) {
            QByteArray v = line.mid(qsizetype(std::strlen(key))).trimmed();
            const qsizetype blank = v.indexOf(' ');
            if (blank > 0)
                v.truncate(blank);
            bool ok = false;
            *value = v.toDouble(&ok);
            return ok;
        }
    }
    return false;
}

QByteArray RunChild(const QString &program, const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, args);
    child.waitForFinished(-1);
    return child.readAllStandardOutput();
}

// A project whose GEDCOM file is `input` as the program writes it (its own
// current version), in `folder`; the project file's path, empty on failure.
QString MakeProject(const QString &benchProgram, const QString &input, const QString &folder)
{
    const QString data = folder + QStringLiteral("/Big.qk_data");
    QDir().mkpath(data);
    const QString gedcom = data + QStringLiteral("/Big.ged");
    const QByteArray out = RunChild(benchProgram, {input, QStringLiteral("-o"), gedcom});
    double written = 0;
    if (!FindValue(out, "write seconds", &written) || !QFileInfo::exists(gedcom)) {
        std::fprintf(stderr, "the project's file could not be written:\n%s\n", out.constData());
        return QString();
    }
    const QString project = folder + QStringLiteral("/Big.qk_proj");
    QFile file(project);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("[Lindorel]\r\nVersion=7\r\n");
    return project;
}

int RunCompare(const QString &input, int rounds)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString bench = QCoreApplication::applicationDirPath() + QStringLiteral("/gedcom_bench");
    if (!QFileInfo(bench).isExecutable()) {
        std::fprintf(stderr, "gedcom_bench is not beside this program\n");
        return 1;
    }
    QTemporaryDir work;
    const QString project = MakeProject(bench, input, work.path() + QStringLiteral("/project"));
    if (project.isEmpty())
        return 1;
    const QString projectGedcom = work.path() + QStringLiteral("/project/Big.qk_data/Big.ged");

    struct Subject
    {
        const char *name;
        QString program;
        QStringList args;
        const char *key;
        double best = 1e30;
        double bestCpu = 1e30;
    };
    Subject subjects[4] = {
        {"bench load, file", bench, {input}, "load seconds"},
        {"program open, file", self, {QStringLiteral("--once"), input}, "open seconds"},
        {"bench load, project", bench, {projectGedcom}, "load seconds"},
        {"program open, project", self, {QStringLiteral("--once"), project}, "open seconds"},
    };
    double settled[2] = {1e30, 1e30};
    for (int r = 0; r < rounds; ++r) {
        for (int s = 0; s < 4; ++s) {
            Subject &subject = subjects[s];
            const QByteArray out = RunChild(subject.program, subject.args);
            double seconds = 0;
            if (!FindValue(out, subject.key, &seconds)) {
                std::fprintf(stderr, "the run \"%s\" failed:\n%s\n", subject.name, out.constData());
                return 1;
            }
            double peak = 0, after = 0, cpu = 0;
            FindValue(out, "peak memory MB", &peak);
            if (FindValue(out, "cpu seconds", &cpu))
                subject.bestCpu = std::min(subject.bestCpu, cpu);
            if (s % 2 == 1 && FindValue(out, "settled seconds", &after))
                settled[s / 2] = std::min(settled[s / 2], after);
            std::printf("round %d  %-22s %.3f s (cpu %.3f s)  peak %.1f MB\n", r + 1, subject.name, seconds, cpu, peak);
            std::fflush(stdout);
            subject.best = std::min(subject.best, seconds);
        }
    }
    for (int s = 0; s < 4; ++s)
        std::printf("minimum  %-22s %.3f s (cpu %.3f s)%s\n", subjects[s].name, subjects[s].best, subjects[s].bestCpu,
                    s % 2 == 1 ? qPrintable(QStringLiteral("  (events served %1 s)").arg(settled[s / 2], 0, 'f', 3))
                               : "");
    std::printf("ratio    file     %.2f (cpu %.2f)  program open / bench load\n", subjects[1].best / subjects[0].best,
                subjects[1].bestCpu / subjects[0].bestCpu);
    std::printf("ratio    project  %.2f (cpu %.2f)\n", subjects[3].best / subjects[2].best,
                subjects[3].bestCpu / subjects[2].bestCpu);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    QString input;
    int compareRounds = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--compare") && i + 1 < argc)
            compareRounds = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--once") || !std::strcmp(argv[i], "--project"))
            continue;   // one open of the file or project named
        else if (input.isEmpty())
            input = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    }
    if (input.isEmpty()) {
        std::fprintf(stderr, "usage: open_bench [--compare N] FILE | open_bench --project PROJECT.qk_proj\n");
        return 1;
    }
    if (compareRounds > 0)
        return RunCompare(input, compareRounds);
    return RunOnce(input);
}
