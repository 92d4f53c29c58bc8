#pragma once

// The kit's pictures: SVG files under the image folder (UiImageFolder), each a
// strip of equal cells side by side, rendered at the screen's scale. A picture
// id names a run of cells in one strip (for instance the normal and disabled
// looks of a scroll button), so controls keep the numeric ids their callers
// pass. Rendered strips are cached per file and scale. UI thread only.

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

// Picture ids the kit itself uses.
enum UiImageId : int {
    ImgTabScrollBackAlt = 234, ImgTabScrollForwardAlt = 233,
    ImgTabScrollBack = 572, ImgTabScrollForward = 573,
    ImgTabGlyph = 604,
    ImgHistoryBack = 612, ImgHistoryForward = 613,
    ImgHistoryBackDisabled = 614, ImgHistoryBackHot = 615,
    ImgHistoryForwardDisabled = 616, ImgHistoryForwardHot = 617,
    // General tool-button pictures (16 x 16), one cell each.
    ImgKitDropArrow = 60001, ImgKitAdd, ImgKitDelete, ImgKitEdit, ImgKitFind, ImgKitUp, ImgKitDown,
    ImgKitOptions,
};

// Registers (or replaces) a picture id: cells [firstCell, firstCell + cells)
// of the strip file (a name inside the image folder, or an absolute path).
void UiRegisterImage(int id, const QString &file, int firstCell, int cells, QSize cellSize);
// Cell `cell` (0-based within the id's run) at the device pixel ratio; null
// when the id is unknown, the file cannot be read or the cell does not exist.
QPixmap UiLoadImage(int id, int cell = 0, qreal devicePixelRatio = 1.0);
// The number of cells and the cell size (logical pixels) of an id; 0 / empty
// when unknown.
int UiImageCells(int id);
QSize UiImageCellSize(int id);
// Cell `index` of any strip file.
QPixmap UiLoadStripCell(const QString &file, int index, QSize cellSize, qreal devicePixelRatio = 1.0);
// An icon of cell `index` of a strip of square cells, holding a pixmap at each
// logical size in `sizes` (for instance 16, 24 and 32) at the scale; the
// strip is drawn afresh for each size, so nothing is blurred by scaling a
// bitmap. Null when the cell does not exist.
QIcon UiStripIcon(const QString &file, int index, const QList<int> &sizes, qreal devicePixelRatio = 1.0);
// The picture of a command from the tool-bar and menu strips
// (ui/picturestrips.h; the first strip that has the command wins, as in the
// menus) as a dialog's window icon at 16 and 32 pixels; null when none.
QIcon UiCommandIcon(int commandId, qreal devicePixelRatio = 1.0);
// The application's own icon (icons/hicolor/scalable/apps/lindorel.svg in the
// image folder) at the usual window and desktop sizes; null when missing.
QIcon UiAppIcon();
// Forgets the rendered strips (after the image folder or the screen changed).
void UiClearImageCache();
