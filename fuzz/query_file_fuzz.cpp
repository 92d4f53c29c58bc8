// libFuzzer target for query files: every input is written to a file of this
// process and loaded as a custom query (its filters, columns, sorts and
// headers compiled by the expression compiler), as Query > Open reads one.
// Built by build.sh; not part of the normal build.

#include "model/datamodel.h"
#include "model/tree/datatree.h"
#include "query/qkquery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class NullSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

QString SetUp()
{
    static int argc = 1;
    static char name[] = "query_file_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static NullSink sink;
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_FUZZ_DATA_DIR);
    if (!InitDataModel(&sink)) {
        std::fprintf(stderr, "the model could not be set up (LINDOREL_DATA_DIR)\n");
        std::abort();
    }
    const QString folder =
        QDir::tempPath() + QStringLiteral("/query_file_fuzz-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder + QStringLiteral("/std"));
    QDir().mkpath(folder + QStringLiteral("/custom"));
    SetQueryFolders(folder + QStringLiteral("/std/"), folder + QStringLiteral("/custom/"));
    return folder + QStringLiteral("/custom/Fuzz.qkq");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = SetUp();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    CQkQuery query;
    QString error;
    query.Load(QStringLiteral("Fuzz"), true, error, path);
    return 0;
}
