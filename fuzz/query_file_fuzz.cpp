// libFuzzer target for query files: every input is written to a file of this
// process and loaded as a custom query (its filters, columns, sorts and headers
// compiled by the expression compiler), as Query > Open reads one. Built by
// build.sh; the normal build links it with replaymain.cpp, which runs its seed
// inputs as a test.

#include "fuzz/fuzzsupport.h"
#include "query/qkquery.h"

namespace {

QString SetUp()
{
    Fuzz::StartApp("query_file_fuzz");
    Fuzz::StartModel();
    const QString folder = Fuzz::Folder("query_file_fuzz");
    SetQueryFolders(folder + QStringLiteral("/std/"), folder + QStringLiteral("/custom/"));
    return folder + QStringLiteral("/custom/Fuzz.qkq");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = SetUp();
    if (!Fuzz::WriteInput(path, data, size))
        return 0;
    CQkQuery query;
    QString error;
    query.Load(QStringLiteral("Fuzz"), true, error, path);
    return 0;
}
