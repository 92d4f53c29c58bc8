// The metafile libraries (libwmf, libemf2svg) turn WMF and EMF into SVG.
// Kept out of the unity batch: libwmf's headers define short macros.

#include "media/picturereaders.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef LINDOREL_HAVE_LIBWMF
#include <libwmf/api.h>
#include <libwmf/svg.h>
#endif
#ifdef LINDOREL_HAVE_EMF2SVG
#include <emf2svg.h>
#endif

namespace PictureReaders {
namespace {

// The metafile libraries keep state of their own: one metafile at a time.
[[maybe_unused]] QMutex &MetafileLock()
{
    static QMutex lock;
    return lock;
}

[[maybe_unused]] quint32 MetaLe16(const QByteArray &d, qint64 at)
{
    if (at < 0 || at + 2 > d.size())
        return 0;
    return quint32(uchar(d[at])) | quint32(uchar(d[at + 1])) << 8;
}

} // namespace

QByteArray WmfToSvg(const QByteArray &data)
{
#ifdef LINDOREL_HAVE_LIBWMF
    if (data.size() < 18 || data.size() > kMaxMetafileBytes)
        return {};
    {
        // The header's size (in 16-bit words) must fit in the file: a file
        // cut short is refused rather than drawn in part.
        const qint64 at = MetaLe16(data, 0) == 0xCDD7 && MetaLe16(data, 2) == 0x9AC6 ? 22 : 0;
        const quint32 words = quint32(MetaLe16(data, at + 6)) | quint32(MetaLe16(data, at + 8)) << 16;
        if (at + 18 > data.size() || MetaLe16(data, at + 2) != 9 || qint64(words) * 2 > data.size() - at)
            return {};
        // The largest record (in words) sizes the library's record buffer: a
        // record larger than the file is a lie that would cost gigabytes.
        const quint32 maxRecord = quint32(MetaLe16(data, at + 12)) | quint32(MetaLe16(data, at + 14)) << 16;
        if (maxRecord < 3 || qint64(maxRecord) * 2 > data.size() - at)
            return {};
    }
    QMutexLocker hold(&MetafileLock());
    wmfAPI *api = nullptr;
    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray copy = data;   // the library wants a writable block
    QByteArray svg;
    wmfD_Rect box;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(copy.data()), long(copy.size())) == wmf_E_None
        && wmf_scan(api, 0, &box) == wmf_E_None) {
        float w = 0, h = 0;
        wmf_svg_t *device = WMF_SVG_GetData(api);
        if (wmf_size(api, &w, &h) == wmf_E_None && std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1
            && device) {
            static char description[] = "picture";
            device->out = wmf_stream_create(api, nullptr);
            device->Description = description;
            device->bbox = box;
            device->width = unsigned(std::min(std::ceil(w), 100000.0f));
            device->height = unsigned(std::min(std::ceil(h), 100000.0f));
            device->flags |= WMF_SVG_INLINE_IMAGES;
            if (device->out && wmf_play(api, 0, &box) == wmf_E_None) {
                char *text = nullptr;
                unsigned long length = 0;
                wmf_stream_destroy(api, device->out, &text, &length);
                device->out = nullptr;
                if (text && length > 0)
                    svg = QByteArray(text, qsizetype(length));
            }
        }
    }
    wmf_api_destroy(api);   // frees everything the library allocated
    return svg;
#else
    Q_UNUSED(data);
    return {};
#endif
}

QByteArray EmfToSvg(const QByteArray &data)
{
#ifdef LINDOREL_HAVE_EMF2SVG
    if (data.size() < 88 || data.size() > kMaxMetafileBytes)
        return {};
    {
        // The header's byte count must fit in the file (a file cut short),
        // the header's description must lie inside the header record, and
        // every record must be whole, aligned and inside the file, ending
        // with the end-of-file record: the library trusts all of these.
        auto le32 = [&](qint64 at) { return quint32(MetaLe16(data, at)) | quint32(MetaLe16(data, at + 2)) << 16; };
        const quint32 total = le32(48);
        const quint32 headerSize = le32(4);
        if (total > quint64(data.size()) || total < 88 || headerSize < 88 || headerSize > total || headerSize % 4)
            return {};
        const quint32 chars = le32(60), descAt = le32(64);
        if (chars > 0 && (descAt < 88 || quint64(descAt) + quint64(chars) * 2 > headerSize))
            return {};
        bool ended = false;
        for (quint64 at = 0; at + 8 <= total;) {
            const quint32 type = le32(qint64(at)), size = le32(qint64(at + 4));
            if (size < 8 || size % 4 || at + size > total)
                return {};
            if (type == 14) {   // end of file
                ended = true;
                break;
            }
            at += size;
        }
        if (!ended)
            return {};
    }
    QMutexLocker hold(&MetafileLock());
    generatorOptions options{};
    char ns[] = "";
    options.nameSpace = ns;
    options.svgDelimiter = true;
    options.verbose = false;
    options.emfplus = true;
    QByteArray copy = data;
    char *text = nullptr;
    size_t length = 0;
    QByteArray svg;
    if (emf2svg(copy.data(), size_t(copy.size()), &text, &length, &options) && text && length > 0)
        svg = QByteArray(text, qsizetype(length));
    free(text);
    return svg;
#else
    Q_UNUSED(data);
    return {};
#endif
}

} // namespace PictureReaders
