// Parsing and writing of large JSON replies (FamilySearch person reads run to
// megabytes): a generated GEDCOM X-like document of about 4 MB.

#include "core/json.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

QString MakeReply(int persons)
{
    QString text;
    text.reserve(persons * 700);
    text += QLatin1String("{\"persons\":[");
    for (int i = 0; i < persons; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QStringLiteral(
                    "{\"id\":\"KW%1-XYZ\",\"living\":false,\"display\":{\"name\":\"Fran\\u00e7ois \\\"Frank\\\" "
                    "M\u00fcller %1\",\"gender\":\"Male\",\"lifespan\":\"1850-1920\",\"birthDate\":\"3 May 1850\","
                    "\"birthPlace\":\"Stra\u00dfburg, Elsass\"},\"names\":[{\"nameForms\":[{\"fullText\":\"Fran\u00e7ois "
                    "M\u00fcller\",\"parts\":[{\"type\":\"http://gedcomx.org/Given\",\"value\":\"Fran\u00e7ois\"},"
                    "{\"type\":\"http://gedcomx.org/Surname\",\"value\":\"M\u00fcller\"}]}]}],\"facts\":[{\"type\":"
                    "\"http://gedcomx.org/Birth\",\"date\":{\"original\":\"3 May 1850\",\"normalized\":[{\"value\":"
                    "\"3 May 1850\"}]},\"place\":{\"original\":\"Stra\u00dfburg\"},\"confidence\":0.75,\"n\":%1}]}")
                    .arg(i);
    }
    text += QLatin1String("]}");
    return text;
}

const QString &Reply()
{
    static const QString reply = MakeReply(6000);
    return reply;
}

void BM_JsonParse(benchmark::State &state)
{
    const QString &text = Reply();
    for (auto _ : state) {
        CJsonObject obj;
        const bool ok = obj.Parse(text);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_JsonWriteCompact(benchmark::State &state)
{
    CJsonObject obj;
    obj.Parse(Reply());
    for (auto _ : state) {
        const QString text = obj.ToText();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_JsonWriteCompact)->Unit(benchmark::kMillisecond);

void BM_JsonFindPath(benchmark::State &state)
{
    CJsonObject obj;
    obj.Parse(Reply());
    QString s;
    for (auto _ : state) {
        const bool ok = obj.GetStringAtPath(&s, u"persons[5999].names[0].nameForms[0].parts[1].value");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_JsonFindPath);

} // namespace

BENCHMARK_MAIN();
