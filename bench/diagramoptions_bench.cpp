// Reading the default diagram options at start-up: the application profile
// (and, for comparison, an INI file) holding every option and 40 condition
// sets (the default set, one each of box type, sex, generation and record
// flag, 35 expression sets) with their feature sets, read into fresh options.
//
//   BM_ReadProfileOptions:  CTreeOpts::ReadProfile, the program's start-up cost
//   BM_ReadIniFileOptions:  CTreeOpts::ReadIniFile of the same options
//   BM_SaveProfileOptions:  CTreeOpts::SaveProfileSection(0) of the same
//                           options ("Set as defaults" for every page)
//   BM_OptionsBlock:        the options block written and read back in memory
//
// The profile lives in a temporary configuration folder of this run.

#include "diagram/options/treeopts.h"

#include "core/profile.h"
#include "core/stdiofile.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QTemporaryDir *g_dir = nullptr;

CTreeOpts FortySets()
{
    CTreeOpts o;
    o.SetDefaults(0);
    o.ClearConditionSets();
    for (int type = kCondBox; type <= kCondFlag; ++type)
        o.AddConditionSet(type);
    static_cast<CTO_CondSetGen *>(o.FindConditionSet(kCondGen))->SetCount(4);
    auto *flags = static_cast<CTO_CondSetFlg *>(o.FindConditionSet(kCondFlag));
    flags->AddFlag(QStringLiteral("Adopted"));
    flags->AddFlag(QStringLiteral("Twin"));
    static_cast<CTO_CondSetBox *>(o.FindConditionSet(kCondBox))->EnableBoxTypes(false);
    for (int i = 0; i < 35; ++i) {
        auto *e = static_cast<CTO_CondSetExpr *>(o.AddConditionSet(kCondExpr));
        e->SetExpression(QStringLiteral("=Age(%1) > 20").arg(i));
        e->features.enabled[kFeatFill] = true;
    }
    return o;
}

void BM_ReadProfileOptions(benchmark::State &state)
{
    CTreeOpts written = FortySets();
    if (!written.SaveProfileSection(0)) {
        state.SkipWithError("the profile could not be written");
        return;
    }
    UtFlushProfile(UtTheAppProfile(), QString());
    for (auto _ : state) {
        CTreeOpts o;
        o.ReadProfile();
        benchmark::DoNotOptimize(o.featureRules.sets.size());
        if (o.featureRules.sets.size() != 40)
            state.SkipWithError(("the sets did not read back: " + std::to_string(o.featureRules.sets.size())).c_str());
    }
}
BENCHMARK(BM_ReadProfileOptions)->Unit(benchmark::kMillisecond);

void BM_ReadIniFileOptions(benchmark::State &state)
{
    const QString file = g_dir->filePath(QStringLiteral("options.ini"));
    CTreeOpts written = FortySets();
    written.WriteIniFile(file);
    for (auto _ : state) {
        CTreeOpts o;
        o.ReadIniFile(file);
        benchmark::DoNotOptimize(o.featureRules.sets.size());
    }
}
BENCHMARK(BM_ReadIniFileOptions)->Unit(benchmark::kMillisecond);

void BM_SaveProfileOptions(benchmark::State &state)
{
    CTreeOpts written = FortySets();
    for (auto _ : state)
        if (!written.SaveProfileSection(0))
            state.SkipWithError("the profile could not be written");
}
BENCHMARK(BM_SaveProfileOptions)->Unit(benchmark::kMillisecond);

void BM_OptionsBlock(benchmark::State &state)
{
    const CTreeOpts written = FortySets();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        CUtStdioFile w(&out);
        written.WriteBinary(w);
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        CUtStdioFile r(&in);
        CTreeOpts o;
        o.ReadBinary(r, kTreeOptsBinaryVersion);
        benchmark::DoNotOptimize(o.featureRules.sets.size());
    }
}
BENCHMARK(BM_OptionsBlock)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    g_dir = &dir;
    qputenv("LINDOREL_HOME", dir.path().toUtf8());   // the registry of this run
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    return 0;
}
