// libFuzzer target for the diagram options block of diagram and chart files:
// the first byte picks the file version (1-18), the rest is the block. A block
// is either refused with the readers' thrown code or read; one that reads must
// write back and read again to the same bytes. Built by build.sh; the normal
// build links it with replaymain.cpp, which runs its seed inputs as a test.

#include "diagram/options/treeopts.h"

#include "core/stdiofile.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void EnsureApp()
{
    static int argc = 3;
    static char name[] = "diagram_options_fuzz";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication app(argc, argv);
}

// The block written by the options; empty when writing failed.
QByteArray Write(const CTreeOpts &o)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CUtStdioFile f(&buffer);
    return o.WriteBinary(f) ? bytes : QByteArray();
}

bool Read(CTreeOpts &o, QByteArray bytes, int version)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile f(&buffer);
    try {
        o.ReadBinary(f, version);
    } catch (int) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    EnsureApp();
    if (size < 1)
        return 0;
    const int version = 1 + data[0] % kTreeOptsBinaryVersion;
    const QByteArray block(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    CTreeOpts o;
    if (!Read(o, block, version)) {
        // A refused block leaves a list that still ends with the default set.
        if (o.featureRules.sets.empty() || o.featureRules.sets.back()->Type() != kCondDefault)
            std::abort();
        return 0;
    }
    const QByteArray first = Write(o);
    CTreeOpts again;
    if (!Read(again, first, kTreeOptsBinaryVersion) || Write(again) != first)
        std::abort();
    return 0;
}
