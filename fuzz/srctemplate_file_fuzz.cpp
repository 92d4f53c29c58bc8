// libFuzzer target for source-template collection files (.qkst): every input is
// written to a file of this process, checked as an installation checks it, and
// then read with the other collections as the program reads them at start-up.
// Built by build.sh; the normal build links it with replaymain.cpp, which runs
// its seed inputs as a test.

#include "fuzz/fuzzsupport.h"
#include "sources/srctemplates.h"

namespace {

QString SetUp()
{
    Fuzz::StartApp("srctemplate_file_fuzz");
    const QString folder = Fuzz::Folder("srctemplate_file_fuzz");
    SetSrcTemplateFolders(folder + QStringLiteral("/std/"), folder + QStringLiteral("/custom/"));
    return folder + QStringLiteral("/custom/Fuzz.qkst");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = SetUp();
    if (!Fuzz::WriteInput(path, data, size))
        return 0;
    QString why;
    CheckSrcTemplateFile(path, &why);
    const SrcTemplateCollections collections = LoadSrcTemplateCollections();
    (void)collections;
    return 0;
}
