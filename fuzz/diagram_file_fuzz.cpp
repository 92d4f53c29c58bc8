// libFuzzer target for diagram-type files: the input is a whole file, opened
// without a root (a type that needs one is refused). A file is either refused
// with a message, leaving the window empty, or read; the quick checks
// (DiagramFileNeedsRoot, ReadDiagramFileOptions) never fail other than by their
// result. Built by build.sh; the normal build links it with replaymain.cpp,
// which runs its seed inputs as a test.

#include "diagram/ui/chartfile.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreefiles.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void EnsureApp()
{
    static int argc = 3;
    static char name[] = "diagram_file_fuzz";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platform, offscreen, nullptr};
    // Made once and never destroyed: destroyed among the program's statics
    // at exit, it left a font engine of Qt's behind, which the leak checker
    // reported as the target's.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApp();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.qkdx"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CRelTreeFiles::DiagramFileNeedsRoot(path);
    CTreeOpts options;
    int code = -1;
    CRelTreeFiles::ReadDiagramFileOptions(path, &options, &code);
    CRelTreeView view;
    QString error;
    if (!view.ReadDiagramFile(path, nullptr, nullptr, &error)) {
        if (error.isEmpty())
            std::abort();   // a refusal always says why
    }
    return 0;
}
