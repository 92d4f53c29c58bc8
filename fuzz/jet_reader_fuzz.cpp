// libFuzzer target for the Access (Jet) reader as the program uses it: every
// input is written to a file and opened through CJetFile, which has the
// helper program lindorel-jetread read it with libmdb in a process of its
// own, and every table it names is read. A fault of libmdb ends the helper
// only; this process must see a refusal, never a crash (the helper itself is
// fuzzed here too: under libFuzzer run it with its own sanitizers to find
// libmdb's faults). Built by build.sh; the normal build links it with
// replaymain.cpp, which runs its seed inputs as a test.

#include "fuzz/fuzzsupport.h"
#include "import/db/jetfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::StartApp("jet_reader_fuzz");
    static const QString path = Fuzz::Folder("jet_reader_fuzz") + QStringLiteral("/input.gdb");
    if (!Fuzz::WriteInput(path, data, size))
        std::abort();
    CJetFile jet;
    QString error;
    if (!jet.Open(path, &error)) {
        if (error.isEmpty()) {
            std::fprintf(stderr, "a refused file gave no message\n");
            std::abort();
        }
        return 0;
    }
    const QStringList tables = jet.TableNames();
    for (const QString &table : tables) {
        int columns = 0;
        qint64 rows = 0;
        bool wrongWidth = false;
        const bool ok = jet.ReadTable(
            table, [&](const QList<CJetFile::Column> &described) { columns = int(described.size()); },
            [&](const QList<QVariant> &values) {
                wrongWidth = wrongWidth || values.size() != columns;
                return ++rows < 100000;
            },
            &error);
        if (wrongWidth || (!ok && error.isEmpty())) {
            std::fprintf(stderr, "table %s: a row of the wrong width or a refusal without a message\n",
                         qPrintable(table));
            std::abort();
        }
    }
    return 0;
}
