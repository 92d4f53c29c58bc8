// libFuzzer target for chart files read into a Diagram Window: the input is a
// whole file. A file is either refused (a header that does not match, or a
// thrown code from the body, leaving the window without layers) or read; one
// that reads must write back and read again to the same bytes. Built by
// build.sh; the normal build links it with replaymain.cpp, which runs its seed
// inputs as a test.

#include "diagram/ui/chartfile.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreefiles.h"

#include "core/stdiofile.h"

#include <QApplication>
#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

void EnsureApp()
{
    static int argc = 3;
    static char name[] = "chart_file_fuzz";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platform, offscreen, nullptr};
    // Made once and never destroyed: destroyed among the program's statics
    // at exit, it left a font engine of Qt's behind, which the leak checker
    // reported as the target's.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// 1 read, 0 refused.
int Read(CRelTreeView &view, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        RtChartHeader header;
        if (RtReadChartHeader(file, &header) != 0)
            return 0;
        view.ReadChartFile(file, header.version, QStringLiteral("fuzz.qkc"), 0);
    } catch (int) {
        if (view.CountLayers() != 0)
            std::abort();   // a refused chart must not be half shown
        return 0;
    }
    return 1;
}

QByteArray Write(const CRelTreeView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile file(&buffer);
    view.Files().WriteChartFile(file, QString(), QString());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApp();
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    CRelTreeView view;
    if (!Read(view, input))
        return 0;
    const QByteArray first = Write(view);
    CRelTreeView again;
    if (!Read(again, first) || Write(again) != first)
        std::abort();
    return 0;
}
