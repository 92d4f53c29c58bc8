// Narrative report speed and memory on generated families (no file needed):
//  - Descendants By Generation of a couple with three children per person
//    over eight generations: 9,840 descendants, each married, told in nine
//    generations;
//  - Ancestors By Generation over 15 generations where the pedigree
//    collapses: from the eighth generation up at most 256 distinct ancestors
//    per generation, so siblings share parents and ancestors are met again.
// Each is measured as markup only (arg 1) and with pages (arg 0); the
// counters give the pages, the people told and the peak resident memory of
// the run ("peak_MiB") with its rise over the memory before it ("rise_MiB").
// Run from build/bench/ with QT_QPA_PLATFORM=offscreen.

#include "report_bench_memory.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDescChildren = 3;
constexpr int kDescGenerations = 8;   // generations below the subject
constexpr int kAncGenerations = 15;
constexpr int kAncWidth = 256;        // distinct ancestors per generation at most

int g_descRoot = 0;
int g_ancRoot = 0;

class GedWriter
{
public:
    int Person(bool male, int born)
    {
        const int id = ++m_people;
        m_text += QStringLiteral("0 @I%1@ INDI\n1 NAME %2 /Bench%3/\n1 SEX %4\n1 BIRT\n2 DATE %5\n2 PLAC Town %6\n"
                                 "1 OCCU Weaver\n1 DEAT\n2 DATE %7\n")
                      .arg(id)
                      .arg(male ? QStringLiteral("John") : QStringLiteral("Mary"))
                      .arg(id % 97)
                      .arg(male ? u'M' : u'F')
                      .arg(born)
                      .arg(id % 211)
                      .arg(born + 60);
        return id;
    }
    int Family(int husband, int wife, int year)
    {
        const int id = ++m_families;
        m_famText += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 WIFE @I%3@\n1 MARR\n2 DATE %4\n2 PLAC Town %5\n")
                         .arg(id)
                         .arg(husband)
                         .arg(wife)
                         .arg(year)
                         .arg(id % 211);
        m_personFams.resize(size_t(std::max(husband, wife)) + 1);
        m_personFams[size_t(husband)].push_back(id);
        m_personFams[size_t(wife)].push_back(id);
        m_children.emplace_back();
        return id;
    }
    void Child(int family, int child)
    {
        m_children[size_t(family - 1)].push_back(child);
        m_famc.resize(std::max(m_famc.size(), size_t(child) + 1));
        m_famc[size_t(child)].push_back(family);
    }
    QByteArray Finish()
    {
        // The FAMC and FAMS lines go with their person.
        QString out = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n");
        const QStringList blocks = m_text.split(QStringLiteral("0 @I"), Qt::SkipEmptyParts);
        for (const QString &block : blocks) {
            const int id = block.left(block.indexOf(u'@')).toInt();
            out += QStringLiteral("0 @I") + block;
            if (size_t(id) < m_famc.size())
                for (int f : m_famc[size_t(id)])
                    out += QStringLiteral("1 FAMC @F%1@\n").arg(f);
            if (size_t(id) < m_personFams.size())
                for (int f : m_personFams[size_t(id)])
                    out += QStringLiteral("1 FAMS @F%1@\n").arg(f);
        }
        const QStringList fams = m_famText.split(QStringLiteral("0 @F"), Qt::SkipEmptyParts);
        for (const QString &block : fams) {
            const int id = block.left(block.indexOf(u'@')).toInt();
            out += QStringLiteral("0 @F") + block;
            for (int c : m_children[size_t(id - 1)])
                out += QStringLiteral("1 CHIL @I%1@\n").arg(c);
        }
        out += QStringLiteral("0 TRLR\n");
        return out.toUtf8();
    }

private:
    QString m_text, m_famText;
    int m_people = 0, m_families = 0;
    std::vector<std::vector<int>> m_famc;
    std::vector<std::vector<int>> m_personFams;
    std::vector<std::vector<int>> m_children;
};

void AddDescendants(GedWriter &w, int person, bool male, int born, int depth)
{
    if (depth == kDescGenerations)
        return;
    const int spouse = w.Person(!male, born + 2);
    const int family = male ? w.Family(person, spouse, born + 25) : w.Family(spouse, person, born + 25);
    for (int c = 0; c < kDescChildren; ++c) {
        const bool childMale = c % 2 == 0;
        const int child = w.Person(childMale, born + 27 + c * 2);
        w.Child(family, child);
        AddDescendants(w, child, childMale, born + 27 + c * 2, depth + 1);
    }
}

void AddAncestors(GedWriter &w, int subject)
{
    // Generation k holds min(2^k, width) people; person j's parents are the
    // couple j mod (the next generation's couples).
    std::vector<int> generation{subject};
    int year = 1950;
    for (int k = 1; k < kAncGenerations; ++k) {
        year -= 28;
        const int size = std::min<int>(int(generation.size()) * 2, kAncWidth);
        std::vector<int> next;
        std::vector<int> families;
        for (int c = 0; c < size / 2; ++c) {
            const int father = w.Person(true, year);
            const int mother = w.Person(false, year + 2);
            next.push_back(father);
            next.push_back(mother);
            families.push_back(w.Family(father, mother, year + 22));
        }
        for (size_t j = 0; j < generation.size(); ++j)
            w.Child(families[j % families.size()], generation[j]);
        generation = next;
    }
}

bool g_ready = false;

// Writes the two families as GEDCOM and reads them once per process.
bool BenchFamilies()
{
    if (g_ready)
        return true;
    GedWriter w;
    g_descRoot = w.Person(true, 1700);
    AddDescendants(w, g_descRoot, true, 1700, 0);
    g_ancRoot = w.Person(true, 1950);
    AddAncestors(w, g_ancRoot);
    static QTemporaryDir folder;
    GedcomReadOptions options;
    options.reportFolder = folder.path();
    GedcomReadResult result;
    if (!InitDataModel(nullptr) || ReadGedcomBytes(w.Finish(), folder.filePath(QStringLiteral("bench.ged")), options, &result) != 0)
        return false;
    RegisterQueryServices();
    RegisterStandardReportKinds();
    g_ready = true;
    return true;
}

void RunNarrative(benchmark::State &state, int type, int subjectId, int gens)
{
    if (!BenchFamilies()) {
        state.SkipWithError("the generated families could not be read");
        return;
    }
    const bool markupOnly = state.range(0) != 0;
    int pages = 0, told = 0;
    double before = 0, peak = 0;
    for (auto _ : state) {
        before = ReportBenchMemory::ResetPeak();
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, QStringLiteral("Bench"), kRptCustom, 0, 0, error));
        if (!report) {
            state.SkipWithError("no report");
            return;
        }
        report->options.gens = gens;
        report->SetSubjectsFromIds({subjectId}, int(RecordKind::Individual));
        if (!report->Generate(nullptr, markupOnly))
            state.SkipWithError("generation failed");
        pages = report->PageCount();
        told = 0;
        std::function<void(const CRptSection *)> count = [&](const CRptSection *s) {
            for (; s; s = s->NextSibling()) {
                if (s->record && s->level > 1)
                    ++told;
                count(s->FirstChild());
            }
        };
        for (int i = 0; i < report->EntryCount(); ++i)
            count(report->Entry(i)->Sections());
        peak = ReportBenchMemory::PeakMiB();
    }
    state.counters["pages"] = pages;
    state.counters["blocks"] = told;
    state.counters["peak_MiB"] = peak;
    state.counters["rise_MiB"] = peak - before;
}

void BM_DescendantsByGeneration10000(benchmark::State &state)
{
    RunNarrative(state, 8, BenchFamilies() ? g_descRoot : 0, kDescGenerations + 1);
}
BENCHMARK(BM_DescendantsByGeneration10000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AncestorsByGeneration15Collapsed(benchmark::State &state)
{
    RunNarrative(state, 9, BenchFamilies() ? g_ancRoot : 0, kAncGenerations);
}
BENCHMARK(BM_AncestorsByGeneration15Collapsed)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
