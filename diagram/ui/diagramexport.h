#pragma once

// Copy Diagram... and the Save Diagram As picture commands of the Diagram
// Window: the diagram drawn into a bitmap (whole diagram with a margin, all
// pages or one page, at the displayed or the actual size) and put on the
// clipboard or written in the chosen format.

#include <QByteArray>
#include <QImage>
#include <QString>

class CRelTreeView;
class QMimeData;
class QWidget;

struct RtExportRequest
{
    int page = -1;            // one page (0-based), else -1
    bool allPages = false;    // the whole page grid (page -1)
    bool actualSize = false;  // 100% zoom, else the displayed size
    bool background = true;
    bool blackWhite = false;
    int margin = 500;         // around a whole diagram, thousandths of an inch
    int screenDpi = 96;       // pixels per inch of the picture
};

// The messages of exporting.
namespace RtExportText {
inline constexpr char kNoDiagram[] = "No diagram found.";
inline constexpr char kNoGrid[] = "Error - no diagram found.";
inline constexpr char kUnableFormat[] =
    "Unable to save diagram in this file format.  Image may be too large.  Try zooming out to make the diagram "
    "smaller and use the 'current size' option. Alternatively, try to save the diagram using a different format.  "
    "Enhanced Metafile (.emf) format is a good choice for large images.";
inline constexpr char kUnableCopy[] =
    "Unable to copy in Bitmap format.  Image may be too large.  Try zooming out to make the diagram smaller and use "
    "the 'current size' option; or copy using Enhanced Metafile format.";
inline constexpr char kViewFile[] = "Do you wish to view the file?";
inline constexpr char kUnableSaveMetafile[] = "An error has occurred.  Unable to save diagram in Enhanced Metafile format.";
inline constexpr char kUnableCopyMetafile[] = "An error has occurred.  Unable to copy diagram in Enhanced Metafile format.";
} // namespace RtExportText

// The clipboard types of a copied metafile: the Enhanced Metafile under
// the names Linux programs know it by, and the same drawing as SVG.
namespace RtExportMime {
inline constexpr char kEmf[] = "image/emf";
inline constexpr char kXEmf[] = "image/x-emf";
inline constexpr char kSvg[] = "image/svg+xml";
} // namespace RtExportMime

// Pictures larger than this many pixels are refused (the message says why).
inline constexpr qint64 kRtMaxExportPixels = qint64(200) * 1000 * 1000;

// Writes the picture in the mode's format through a temporary file renamed
// over the path; false with the reason in *error.
bool RtWritePictureFile(const QImage &image, int mode, const QString &path, int dpi, QString *error);

// The picture as an Enhanced Metafile (vectors, one unit a pixel) and as
// SVG; empty with the reason in *error. Neither has the bitmap's size limit.
QByteArray RtRenderMetafile(CRelTreeView *view, const RtExportRequest &request, QString *error = nullptr);
QByteArray RtRenderSvg(CRelTreeView *view, const RtExportRequest &request, QString *error = nullptr);

// The clipboard contents of Copy Diagram... with the metafile chosen: the
// metafile and its SVG, and the bitmap when one can be made. Null when no
// metafile could be made.
QMimeData *RtMetafileMimeData(CRelTreeView *view, const RtExportRequest &request);

// The whole command: the options dialog, the file name (save modes), the
// picture, the file or the clipboard, the messages. Mode 0 copies (bitmap
// or metafile as the dialog chose), 1 saves the metafile, 2-10 save files
// made from the bitmap. True when something was written or copied;
// *written gets the file's path.
bool RtCopyOrSaveDiagram(CRelTreeView *view, int mode, QWidget *owner, QString *written = nullptr);
