// libFuzzer target for source-template collection files (.qkst): every input
// is written to a file of this process, checked as an installation checks it,
// and then read with the other collections as the program reads them at
// start-up. Built by build.sh; not part of the normal build.

#include "sources/srctemplates.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdint>

namespace {

QString SetUp()
{
    static int argc = 1;
    static char name[] = "srctemplate_file_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QString folder =
        QDir::tempPath() + QStringLiteral("/srctemplate_file_fuzz-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(folder + QStringLiteral("/std"));
    QDir().mkpath(folder + QStringLiteral("/custom"));
    SetSrcTemplateFolders(folder + QStringLiteral("/std/"), folder + QStringLiteral("/custom/"));
    return folder + QStringLiteral("/custom/Fuzz.qkst");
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
    QString why;
    CheckSrcTemplateFile(path, &why);
    const SrcTemplateCollections collections = LoadSrcTemplateCollections();
    (void)collections;
    return 0;
}
