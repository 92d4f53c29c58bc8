#include "ui/uiimages.h"

#include "ui/picturestrips.h"
#include "ui/uiappsink.h"

#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <iterator>

namespace {

struct ImageRef
{
    QString file;
    int firstCell = 0;
    int cells = 1;
    QSize cellSize;
};

QHash<int, ImageRef> &registry()
{
    static QHash<int, ImageRef> map = [] {
        QHash<int, ImageRef> m;
        // Scroll buttons: normal and disabled looks, back then forward.
        m.insert(ImgTabScrollBack, {QStringLiteral("tab-scroll.svg"), 0, 2, QSize(9, 11)});
        m.insert(ImgTabScrollForward, {QStringLiteral("tab-scroll.svg"), 2, 2, QSize(9, 11)});
        m.insert(ImgTabScrollBackAlt, {QStringLiteral("tab-scroll-alt.svg"), 0, 2, QSize(9, 11)});
        m.insert(ImgTabScrollForwardAlt, {QStringLiteral("tab-scroll-alt.svg"), 2, 2, QSize(9, 11)});
        m.insert(ImgTabGlyph, {QStringLiteral("tab-glyph.svg"), 0, 1, QSize(5, 5)});
        // History buttons: back normal, disabled, hot; forward normal, disabled, hot.
        m.insert(ImgHistoryBack, {QStringLiteral("history.svg"), 0, 1, QSize(24, 19)});
        m.insert(ImgHistoryBackDisabled, {QStringLiteral("history.svg"), 1, 1, QSize(24, 19)});
        m.insert(ImgHistoryBackHot, {QStringLiteral("history.svg"), 2, 1, QSize(24, 19)});
        m.insert(ImgHistoryForward, {QStringLiteral("history.svg"), 3, 1, QSize(24, 19)});
        m.insert(ImgHistoryForwardDisabled, {QStringLiteral("history.svg"), 4, 1, QSize(24, 19)});
        m.insert(ImgHistoryForwardHot, {QStringLiteral("history.svg"), 5, 1, QSize(24, 19)});
        for (int i = 0; i < 8; ++i)
            m.insert(ImgKitDropArrow + i, {QStringLiteral("kit-buttons.svg"), i, 1, QSize(16, 16)});
        return m;
    }();
    return map;
}

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> c;
    return c;
}

QString resolve(const QString &file)
{
    if (QFileInfo(file).isAbsolute())
        return file;
    const QString folder = UiImageFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file;
}

// The whole strip rendered at the scale, one cell height tall.
QImage renderStrip(const QString &path, QSize cellSize, qreal dpr)
{
    const QString key = path + QLatin1Char('@') + QString::number(dpr) + QLatin1Char('/')
                        + QString::number(cellSize.height());
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    QSvgRenderer renderer(path);
    QImage image;
    if (renderer.isValid()) {
        const QSize logical = renderer.defaultSize();
        // The strip keeps its aspect: cells are as tall as asked.
        const qreal scale = logical.height() > 0 ? qreal(cellSize.height()) / logical.height() : 1.0;
        const QSize px(int(std::lround(logical.width() * scale * dpr)),
                       int(std::lround(cellSize.height() * dpr)));
        image = QImage(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(px)));
    }
    cache().insert(key, image);
    return image;
}

} // namespace

void UiRegisterImage(int id, const QString &file, int firstCell, int cells, QSize cellSize)
{
    registry().insert(id, {file, firstCell, cells, cellSize});
}

QPixmap UiLoadStripCell(const QString &file, int index, QSize cellSize, qreal dpr)
{
    const QString path = resolve(file);
    if (path.isEmpty() || index < 0 || cellSize.isEmpty())
        return QPixmap();
    if (dpr <= 0)
        dpr = 1.0;
    const QImage strip = renderStrip(path, cellSize, dpr);
    const int cw = int(std::lround(cellSize.width() * dpr));
    const int ch = int(std::lround(cellSize.height() * dpr));
    if (strip.isNull() || (index + 1) * cw > strip.width() + 1)
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(strip.copy(index * cw, 0, cw, ch));
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QPixmap UiLoadImage(int id, int cell, qreal dpr)
{
    auto it = registry().constFind(id);
    if (it == registry().constEnd() || cell < 0 || cell >= it->cells)
        return QPixmap();
    return UiLoadStripCell(it->file, it->firstCell + cell, it->cellSize, dpr);
}

QIcon UiStripIcon(const QString &file, int index, const QList<int> &sizes, qreal dpr)
{
    QIcon icon;
    for (int size : sizes) {
        QPixmap pm = UiLoadStripCell(file, index, QSize(size, size), dpr);
        if (pm.isNull())
            return QIcon();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon UiCommandIcon(int commandId, qreal dpr)
{
    if (commandId == 0)
        return QIcon();
    // The Charts menu's Ancestors and Descendants show the diagram buttons'.
    if (commandId == CommandId::ChartAncestors)
        commandId = CommandId::DiagramAncestors;
    else if (commandId == CommandId::ChartDescendants)
        commandId = CommandId::DiagramDescendants;
    auto find = [&](const UiPictureStrip *strips, int count, bool skipSpare) -> QIcon {
        for (int s = 0; s < count; ++s) {
            if (skipSpare && qstrcmp(strips[s].file, "toolbar-520.svg") == 0)
                continue;
            for (int i = 0; i < strips[s].cells; ++i)
                if (strips[s].ids[i] == commandId)
                    return UiStripIcon(QString::fromLatin1(strips[s].file), i, {16, 32}, dpr);
        }
        return QIcon();
    };
    const QIcon bar = find(kUiToolBarStrips, int(std::size(kUiToolBarStrips)), true);
    return bar.isNull() ? find(kUiMenuStrips, int(std::size(kUiMenuStrips)), false) : bar;
}

QIcon UiAppIcon()
{
    static QIcon icon;
    static QString loadedFrom;
    const QString path = resolve(QStringLiteral("icons/hicolor/scalable/apps/lindorel.svg"));
    if (path == loadedFrom)
        return icon;
    loadedFrom = path;
    icon = QIcon();
    QSvgRenderer renderer(path);
    if (path.isEmpty() || !renderer.isValid())
        return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

int UiImageCells(int id)
{
    auto it = registry().constFind(id);
    return it == registry().constEnd() ? 0 : it->cells;
}

QSize UiImageCellSize(int id)
{
    auto it = registry().constFind(id);
    return it == registry().constEnd() ? QSize() : it->cellSize;
}

void UiClearImageCache()
{
    cache().clear();
}
