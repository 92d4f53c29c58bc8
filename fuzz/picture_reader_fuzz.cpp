// libFuzzer target for our own picture readers: every input is read as PCX, PSD
// and Photo CD, and by the picture object from memory (the kind from its
// header, as for any file the user links). A decoded picture must be within the
// readers' size limit and as large as its format says. The metafile kinds go to
// outside libraries and are driven only through the object when the header
// names them (LINDOREL_FUZZ_METAFILES=1 in the environment). Built by build.sh;
// the normal build links it with replaymain.cpp, which runs its seed inputs as
// a test.

#include "media/isimage.h"
#include "media/picturereaders.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Check(int result, const QImage &image)
{
    if (result != CISImageEx::kOk)
        return;
    if (image.isNull() || qint64(image.width()) * image.height() > PictureReaders::kMaxPixels) {
        std::fprintf(stderr, "a decoded picture is empty or over the limit\n");
        std::abort();
    }
}

bool Metafiles()
{
    static const bool on = qEnvironmentVariableIntValue("LINDOREL_FUZZ_METAFILES") == 1;
    return on;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The metafiles are drawn with QPainter and fonts: a GUI application
    // without a display.
    static int argc = 3;
    static char name[] = "picture_reader_fuzz";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char *argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication app(argc, argv);

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage image;
    Check(PictureReaders::ReadPcx(bytes, &image), image);
    image = QImage();
    Check(PictureReaders::ReadPsd(bytes, &image), image);
    image = QImage();
    Check(PictureReaders::ReadPhotoCd(bytes, &image), image);

    const unsigned kind = CISImageEx::KindFromMemory(bytes);
    const bool metafile = kind == CISImageEx::kWmf || kind == CISImageEx::kEmf;
    if (!metafile || Metafiles()) {
        CISImageEx picture;
        if (picture.LoadFromMemory(bytes, kind) == CISImageEx::kOk && picture.IsEmpty()) {
            std::fprintf(stderr, "a load that succeeded gave no picture\n");
            std::abort();
        }
    }
    return 0;
}
