#include "ui/thumbnailviewer.h"

#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

// Colour scheme slots of the grid.
constexpr int kThumbSelectedEdge = 77;
constexpr int kThumbSelectedFill = 78;
constexpr int kThumbCurrentEdge = 79;
constexpr int kThumbCurrentFill = 80;
constexpr int kThumbText = 83;
constexpr int kThumbViewerFill = 84;
// The preference font of thumbnail captions.
constexpr int kThumbCaptionFont = 12;

// Nested scroll-bar updates (a range change that resizes the viewport) are
// skipped, in every viewer.
bool g_scrollUpdateBusy = false;

bool IsBitmapExtension(const QString &ext)
{
    static const QStringList kinds = {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("pcx"), QStringLiteral("tga"),
                                      QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("ico")};
    return kinds.contains(ext);
}

// The placeholder of a file that has no picture and no shell icon: a box
// with both diagonals.
void DrawPlaceholder(QPainter &painter, const QRect &rect, const QColor &colour)
{
    const qreal w = rect.width() * 4.0 / 9.0;
    const qreal h = rect.height() * 7.0 / 9.0;
    const QRectF box(rect.center().x() - w / 2.0, rect.center().y() - h / 2.0, w, h);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    painter.restore();
}

// A size within the rectangle with the aspect ratio kept.
QRect FittedRect(const QSize &size, const QRect &rect, bool enlarge)
{
    QSize s = size;
    if (enlarge || s.width() > rect.width() || s.height() > rect.height())
        s = size.scaled(rect.size(), Qt::KeepAspectRatio);
    QRect out(QPoint(0, 0), s);
    out.moveCenter(rect.center());
    return out;
}

} // namespace

CUThumbnailViewer::CUThumbnailViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    const QFont *font = GetPrefFont(kThumbCaptionFont);
    m_captionFont = font ? *font : QAbstractScrollArea::font();
    m_captionHeight = 3 * QFontMetrics(m_captionFont).height() + 3;
    viewport()->setAutoFillBackground(false);
}

CUThumbnailViewer::~CUThumbnailViewer() = default;

void CUThumbnailViewer::SetThumbSize(int step, bool relayout)
{
    if (step == m_step)
        return;
    m_step = step;
    int cell = 0;
    switch (step) {
    case 10: cell = 35; break;
    case 20: cell = 50; break;
    case 30: cell = 80; break;
    case 40: cell = 110; break;
    default: return;
    }
    m_cellWidth = m_cellHeight = cell;
    if (relayout) {
        Layout(false);
        viewport()->update();
    }
}

void CUThumbnailViewer::SetItems(const QStringList &paths)
{
    m_items = paths;
    m_selected = m_items.isEmpty() ? -1 : 0;
    Layout(true);
    viewport()->update();
}

void CUThumbnailViewer::SelectByText(const QString &path)
{
    int found = -1;
    if (!path.isEmpty()) {
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (m_items[i].compare(path, Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
        }
    }
    m_selected = found;
    if (found >= 0)
        ScrollIntoView(found);
    viewport()->update();
}

void CUThumbnailViewer::SetCurSel(int index, bool notify)
{
    if (index == m_selected)
        return;
    if (index < -1 || index >= m_items.size())
        index = -1;
    m_selected = index;
    if (index >= 0)
        ScrollIntoView(index);
    viewport()->update();
    if (notify && m_sink)
        m_sink->SelChanged(this);
}

void CUThumbnailViewer::GetSelectedText(QString &out) const
{
    out = m_selected >= 0 && m_selected < m_items.size() ? m_items[m_selected] : QString();
}

QRect CUThumbnailViewer::CellRect(int index) const
{
    const int columns = std::max(1, m_columns);
    const int c = index % columns;
    const int r = index / columns;
    const int left = m_leftMargin + c * ColumnPitch();
    const int top = m_topMargin + r * RowPitch() - m_scrollPos;
    return QRect(left, top, m_cellWidth, m_imageInset + m_cellHeight + m_captionHeight);
}

QRect CUThumbnailViewer::ImageRect(int index) const
{
    const QRect cell = CellRect(index);
    return QRect(cell.left(), cell.top() + m_imageInset, m_cellWidth, m_cellHeight);
}

int CUThumbnailViewer::HitTest(const QPoint &point) const
{
    const int x = point.x() - m_leftMargin;
    const int y = point.y() + m_scrollPos - m_topMargin;
    if (x < 0 || y < 0)
        return -1;
    const int column = x / ColumnPitch();
    const int row = y / RowPitch();
    if (column >= m_columns)
        return -1;
    const int index = row * m_columns + column;
    return index < m_items.size() ? index : -1;
}

void CUThumbnailViewer::Layout(bool resetScroll)
{
    const int n = int(m_items.size());
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = viewport()->width();
    if (verticalScrollBar()->isVisible())
        width += barWidth;
    m_hGap = 13;
    m_leftMargin = 10;
    int columns = (width - 7) / ColumnPitch();
    const int visibleRows = (viewport()->height() - 2 * m_topMargin) / RowPitch();
    if (columns * visibleRows < n) {
        width -= barWidth;
        columns = (width - 7) / ColumnPitch();
    }
    const int usable = width - 20;
    columns = std::max(1, columns);
    m_columns = columns;
    m_rows = (n + columns - 1) / columns;
    if (columns < n) {
        const int extra = (usable - ColumnPitch() * columns + 13) / columns;
        if (extra > 0)
            m_hGap = 13 + extra;
        const int rest = usable - (columns - 1) * m_hGap - columns * m_cellWidth;
        if (rest > 1)
            m_leftMargin = rest / 2 + 10;
    }
    const int rowPitch = RowPitch();
    m_capacity = ((viewport()->height() + rowPitch - 1) / rowPitch + 1) * columns;
    UpdateScrollBar(resetScroll);
    const int first = (m_scrollPos - m_topMargin) / rowPitch * columns;
    m_firstVisible = first > 0 ? first : 0;
}

void CUThumbnailViewer::UpdateScrollBar(bool reset)
{
    if (g_scrollUpdateBusy)
        return;
    g_scrollUpdateBusy = true;
    QScrollBar *bar = verticalScrollBar();
    const int page = std::max(10, viewport()->height() - 2 * m_topMargin);
    const int range = RowPitch() * m_rows;
    const int maximum = std::max(0, range - page + 1);
    int position = reset ? 0 : std::clamp(m_scrollPos, 0, maximum);
    bar->setPageStep(page);
    bar->setSingleStep(std::max(1, RowPitch()));
    bar->setRange(0, maximum);
    bar->setValue(position);
    m_scrollPos = bar->value();
    g_scrollUpdateBusy = false;
}

void CUThumbnailViewer::ScrollTo(int position)
{
    verticalScrollBar()->setValue(position);
}

void CUThumbnailViewer::ScrollIntoView(int index, bool upwardOnly)
{
    if (index < 0 || m_columns <= 0)
        return;
    const int row = index / m_columns;
    const int top = m_topMargin + row * RowPitch();
    const int visibleRows = std::max(1, (viewport()->height() - 2 * m_topMargin) / RowPitch());
    if (top < m_scrollPos + m_topMargin)
        ScrollTo(RowPitch() * row);
    else if (!upwardOnly && top + RowPitch() > m_scrollPos + viewport()->height())
        ScrollTo(RowPitch() * (row - visibleRows + 1) - m_topMargin);
}

void CUThumbnailViewer::scrollContentsBy(int, int)
{
    m_scrollPos = verticalScrollBar()->value();
    const int first = (m_scrollPos - m_topMargin) / RowPitch() * m_columns;
    m_firstVisible = first > 0 ? first : 0;
    viewport()->update();
}

void CUThumbnailViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int columns = m_columns;
    Layout(false);
    if (m_items.isEmpty())
        UpdateScrollBar(true);
    else if (columns != m_columns)
        ScrollIntoView(m_selected >= 0 ? m_selected : int(m_items.size()) - 1, true);
    viewport()->update();
}

void CUThumbnailViewer::mousePressEvent(QMouseEvent *event)
{
    const int hit = HitTest(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        SetCurSel(hit, true);
        setFocus(Qt::MouseFocusReason);
    } else if (event->button() == Qt::RightButton) {
        if (hit != m_selected)
            SetCurSel(hit, true);
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CUThumbnailViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CUThumbnailViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_sink)
        m_sink->DoubleClicked(this);
}

void CUThumbnailViewer::keyPressEvent(QKeyEvent *event)
{
    const int n = int(m_items.size());
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Left: target = m_selected - 1; break;
    case Qt::Key_Right: target = m_selected + 1; break;
    case Qt::Key_Up: target = m_selected - m_columns; break;
    case Qt::Key_Down: target = m_selected + m_columns; break;
    case Qt::Key_PageUp:
        ScrollTo(m_scrollPos - verticalScrollBar()->pageStep());
        return;
    case Qt::Key_PageDown:
        ScrollTo(m_scrollPos + verticalScrollBar()->pageStep());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Only to an item that exists: Down on the last row keeps the selection.
    if (target >= 0 && target < n)
        SetCurSel(target, true);
}

void CUThumbnailViewer::wheelEvent(QWheelEvent *event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    if (steps != 0)
        ScrollTo(m_scrollPos - steps * RowPitch());
    event->accept();
}

void CUThumbnailViewer::focusInEvent(QFocusEvent *event)
{
    m_hasFocus = true;
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void CUThumbnailViewer::focusOutEvent(QFocusEvent *event)
{
    m_hasFocus = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void CUThumbnailViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Col_QColor(kThumbViewerFill));
    const int n = int(m_items.size());
    const QRect clip = event->rect();
    for (int i = std::max(0, m_firstVisible); i < n; ++i) {
        const QRect cell = CellRect(i);
        if (cell.top() > clip.bottom())
            break;
        if (cell.adjusted(-8, -8, 8, 8).intersects(clip))
            DrawItem(painter, i);
    }
}

void CUThumbnailViewer::DrawItem(QPainter &painter, int index)
{
    const QRect image = ImageRect(index);
    if (index == m_selected) {
        QRect around = CellRect(index);
        around.setTop(around.top() + 5);
        around.adjust(-6, -6, 6, 4);
        painter.setPen(Col_QColor(m_hasFocus ? kThumbSelectedEdge : kThumbCurrentEdge));
        painter.setBrush(Col_QColor(m_hasFocus ? kThumbSelectedFill : kThumbCurrentFill));
        painter.drawRect(around.adjusted(0, 0, -1, -1));
    }
    // A soft shadow under the white cell.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF shadow = QRectF(image.adjusted(-1, -1, 1, 1)).translated(1, 1);
    QPainterPath path;
    path.addRoundedRect(shadow.adjusted(0, 0, 2, 2), 3, 3);
    QRadialGradient gradient(shadow.center(), std::max(shadow.width(), shadow.height()) / 2.0 + 2);
    gradient.setColorAt(0.0, QColor(105, 105, 105, 180));
    gradient.setColorAt(0.9, QColor(105, 105, 105, 150));
    gradient.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillPath(path, gradient);
    painter.restore();
    painter.fillRect(image, Qt::white);
    DrawPicture(painter, m_items[index], image);
    // The caption: the file's name without folder and extension.
    QRect caption = CellRect(index);
    caption.setTop(image.bottom() + 1 + m_captionGap);
    painter.setFont(m_captionFont);
    painter.setPen(Col_QColor(kThumbText));
    const QFontMetrics metrics(m_captionFont);
    const QString title = QFileInfo(m_items[index]).completeBaseName();
    QString shown = metrics.elidedText(title, Qt::ElideRight, caption.width() * 3);
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
}

void CUThumbnailViewer::DrawPicture(QPainter &painter, const QString &path, const QRect &rect)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("svg") || ext == QLatin1String("svgz")) {
        // Vector icons, drawn fitted as the metafiles they stand in for.
        QSvgRenderer renderer(path);
        if (renderer.isValid())
            renderer.render(&painter, FittedRect(renderer.defaultSize(), rect.adjusted(4, 4, -4, -4), true));
        return;
    }
    if (ext == QLatin1String("png")) {
        const QImage picture(path);
        if (!picture.isNull())
            painter.drawImage(FittedRect(picture.size(), rect.adjusted(4, 4, -4, -4), true), picture);
        return;
    }
    if (IsBitmapExtension(ext)) {
        QImageReader reader(path);
        QImage picture = reader.read();
        if (picture.isNull())
            return;
        // Its first pixel's colour is transparent.
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = picture.pixel(0, 0);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (line[x] == key)
                    line[x] = qRgba(0, 0, 0, 0);
        }
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(FittedRect(picture.size(), rect, false), picture);
        painter.restore();
        return;
    }
    if (ext == QLatin1String("emf") || ext == QLatin1String("wmf")) {
        DrawPlaceholder(painter, rect, Col_QColor(kThumbText));
        return;
    }
    // Not a picture: the desktop's icon for the file.
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull()) {
        DrawPlaceholder(painter, rect, Col_QColor(kThumbText));
        return;
    }
    const int side = std::min(32, std::min(rect.width(), rect.height()));
    QRect place(0, 0, side, side);
    place.moveCenter(rect.center());
    icon.paint(&painter, place);
}
