// libFuzzer target for the record-hint cache files' compound-file reader:
// every input is parsed as a cache file. Whatever it holds, the streams taken
// must add up to no more than the input's size (a stream chain shared by many
// entries must not be read once per entry). Built by build.sh; the normal
// build links it with replaymain.cpp, which runs its seed inputs as a test.

#include "hints/wdcompoundfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    WdCompoundStorages storages;
    if (!WdCompoundParse(bytes, qint64(1) << 20, &storages))
        return 0;
    qint64 total = 0;
    for (const auto &storage : storages)
        for (const auto &stream : storage.second)
            total += stream.second.size();
    if (total > qint64(size)) {
        std::fprintf(stderr, "the streams read (%lld bytes) exceed the file (%zu bytes)\n",
                     static_cast<long long>(total), size);
        std::abort();
    }
    return 0;
}
