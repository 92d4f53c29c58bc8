#include "media/picturepreview.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>

namespace {

// Files larger than this are not previewed (a preview is a glance, not a wait).
constexpr qint64 kPreviewLargestFile = 256LL * 1024 * 1024;

} // namespace

Size PictureFittedSize(Size picture, Size area)
{
    if (picture.cx <= 0 || picture.cy <= 0 || area.cx <= 0 || area.cy <= 0)
        return Size(0, 0);
    if (picture.cx <= area.cx && picture.cy <= area.cy)
        return picture;
    // The side that is tighter decides; the other follows the proportions.
    if (qint64(picture.cx) * area.cy >= qint64(picture.cy) * area.cx)
        return Size(area.cx, std::max(1, int(qint64(picture.cy) * area.cx / picture.cx)));
    return Size(std::max(1, int(qint64(picture.cx) * area.cy / picture.cy)), area.cy);
}

void CPicturePreview::Clear()
{
    m_path.clear();
    m_area = Rect();
    m_rect = Rect();
    m_picture.Free();
    m_metafile = m_fittedAlpha = false;
}

bool CPicturePreview::Prepare(const QString &path, const Rect &area, bool transparent)
{
    Clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > kPreviewLargestFile || area.IsEmpty())
        return false;
    unsigned kind = CISImageEx::KindFromContents(path);
    if (kind == CISImageEx::kNone)
        kind = CISImageEx::KindFromExtension(path);
    if (kind == CISImageEx::kNone)
        return false;
    m_path = path;
    m_area = area;
    m_transparent = transparent;
    if (kind == CISImageEx::kEmf || kind == CISImageEx::kWmf) {
        // Drawn from the metafile's own drawing at the area's size.
        m_metafile = CISImageEx::CanRead(kind);
        m_rect = m_metafile ? area : Rect();
        return m_metafile;
    }
    if (kind == CISImageEx::kPng) {
        // With its alpha channel, fitted into its place (a small picture is
        // not enlarged: a glance at an icon shows the icon).
        if (m_picture.LoadPngWithAlpha(path, kind) != CISImageEx::kOk || m_picture.IsEmpty())
            return false;
        const Size fitted = PictureFittedSize(m_picture.GetSize(), Size(area.Width(), area.Height()));
        if (fitted.cx <= 0) {
            m_picture.Free();
            return false;
        }
        if (fitted != m_picture.GetSize()) {
            // Shrunk once, not at every paint.
            CISImageEx shrunk;
            if (shrunk.ResizeFrom(m_picture, fitted, CISImageEx::kResizeMethod, false, true) == CISImageEx::kOk)
                m_picture.TakeOver(shrunk);
        }
        m_fittedAlpha = true;
        const int x = area.left + (area.Width() - fitted.cx) / 2, y = area.top + (area.Height() - fitted.cy) / 2;
        m_rect = Rect(x, y, x + fitted.cx, y + fitted.cy);
        return true;
    }
    // JPEG is decoded reduced (libjpeg scales while decoding); the other
    // kinds whole, then fitted.
    CISImageEx loaded;
    const bool jpeg = kind == CISImageEx::kJpeg || kind == CISImageEx::kJpegGrey;
    const int read = jpeg ? loaded.LoadFileForThumbnail(path, kind, area.Height()) : loaded.LoadFile(path, kind, 0, true);
    if (read != CISImageEx::kOk || loaded.IsEmpty() || loaded.ConvertTo24Bit() != CISImageEx::kOk)
        return false;
    const Size fitted = PictureFittedSize(loaded.GetSize(), Size(area.Width(), area.Height()));
    if (fitted.cx <= 0)
        return false;
    if (fitted == loaded.GetSize()) {
        m_picture.TakeOver(loaded);
        if (transparent) {
            const QRgb first = m_picture.Image().pixel(0, 0);
            m_mask = Rgb(qRed(first), qGreen(first), qBlue(first));
        }
    } else {
        const int r = transparent ? m_picture.ResizeFromMasked(fitted, loaded, &m_mask)
                                  : m_picture.ResizeFrom(loaded, fitted, CISImageEx::kResizeMethod);
        if (r != CISImageEx::kOk) {
            m_picture.Free();
            return false;
        }
    }
    const int x = area.left + (area.Width() - fitted.cx) / 2, y = area.top + (area.Height() - fitted.cy) / 2;
    m_rect = Rect(x, y, x + fitted.cx, y + fitted.cy);
    return true;
}

void CPicturePreview::Paint(QPainter &painter) const
{
    if (m_metafile) {
        DrawMetafileFitted(painter, m_area, m_path);
        return;
    }
    if (m_picture.IsEmpty() || m_rect.IsEmpty())
        return;
    if (m_fittedAlpha)
        m_picture.DrawFitted(painter, m_rect);
    else if (m_transparent)
        m_picture.DrawTransparent(painter, Point(m_rect.left, m_rect.top), true, m_mask);
    else
        m_picture.Draw(painter, Point(m_rect.left, m_rect.top));
}
