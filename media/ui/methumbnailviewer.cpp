#include "media/ui/methumbnailviewer.h"

#include "core/wordwrapper.h"
#include "media/isimage.h"
#include "media/ui/mediadraw.h"
#include "model/records/indrec.h"
#include "model/records/mediaobject.h"
#include "model/tree/datanode.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

constexpr int kTvTopPadding = 10;   // picture box below the cell top
constexpr int kTvTopMargin = 10;
constexpr int kTvRowGap = 10;
constexpr int kTvCaptionTop = 3;
constexpr int kTvLinkNote = 3171;   // a media link's note (_FRAME)
constexpr int kTvBaseGap = 13;
constexpr int kTvBaseLeft = 10;

// Colour-scheme slots of the thumbnail grid.
enum TvColour : int {
    kTvSelectedEdge = 77, kTvSelectedFill = 78, kTvCurrentEdge = 79, kTvCurrentFill = 80,
    kTvFill = 81, kTvEdge = 82, kTvText = 83, kTvViewerFill = 84, kTvViewerText = 85,
};

} // namespace

// ---------------------------------------------------------------------------
// Items

void CMeThumbItem::Set(CMediaObject *mediaObject, const Rect &frameRect, CDataNode *linkNode, bool *needLoad)
{
    Clear();
    media = mediaObject;
    frame = frameRect;
    link = linkNode;
    if (media && media->GetKind() == CMediaObject::KindPicture) {
        entry = CThumbLoader::GetEntry(media, frame.IsEmpty() ? nullptr : &frame, true);
        if (entry && entry->loaderState == CThumbLoader::kWanted) {
            pending = true;
            if (needLoad)
                *needLoad = true;
        }
    }
}

void CMeThumbItem::SetFile(const QString &path)
{
    Clear();
    file = path;
}

void CMeThumbItem::Clear()
{
    file.clear();
    if (entry)
        CThumbLoader::ReleaseEntry(media, entry);
    entry = nullptr;
    media = nullptr;
    link = nullptr;
    frame = Rect();
    pending = false;
}

// ---------------------------------------------------------------------------
// Viewer

CMeThumbnailViewer::CMeThumbnailViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Qk TViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::Box);
    viewport()->setAutoFillBackground(false);
    if (const QFont *f = GetPrefFont(12))
        m_captionFont = *f;
    m_captionHeight = 3 * QFontMetrics(m_captionFont).height() + 3;
}

CMeThumbnailViewer::~CMeThumbnailViewer()
{
    ReleaseItems();
}

int CMeThumbnailViewer::RowHeight() const
{
    return kTvTopPadding + m_boxHeight + m_captionHeight + kTvRowGap;
}

void CMeThumbnailViewer::SetThumbSize(int step, bool relayout)
{
    if (step == m_step)
        return;
    m_step = step;
    ApplyStep();
    if (relayout)
        Refresh(false);
}

void CMeThumbnailViewer::SetSquareCells(bool square)
{
    m_squareCells = square;
    ApplyStep();
}

void CMeThumbnailViewer::ApplyStep()
{
    if (m_squareCells) {
        switch (m_step) {
        case 10: m_boxWidth = m_boxHeight = 35; break;
        case 20: m_boxWidth = m_boxHeight = 50; break;
        case 30: m_boxWidth = m_boxHeight = 80; break;
        case 40: m_boxWidth = m_boxHeight = 110; break;
        default: break;   // stored, box unchanged
        }
        return;
    }
    switch (m_step) {
    case 10: m_boxWidth = 75; m_boxHeight = 55; break;
    case 20: m_boxWidth = 100; m_boxHeight = 73; break;
    case 30: m_boxWidth = 125; m_boxHeight = 91; break;
    case 40: m_boxWidth = 150; m_boxHeight = 110; break;
    default: break;   // stored, box unchanged
    }
}

void CMeThumbnailViewer::Refresh(bool reset)
{
    if (m_sink)
        m_sink->OnBeforeRefresh(this);
    const int count = m_sink ? m_sink->GetItemCount(this) : 0;
    if (!reset && count != m_count)
        reset = true;
    if (reset)
        m_current = -1;
    m_count = count;
    Layout(reset);
    FetchItems();
    viewport()->update();
}

int CMeThumbnailViewer::Page() const
{
    return std::max(10, viewport()->height() - 2 * kTvTopMargin);
}

int CMeThumbnailViewer::MaxPosition() const
{
    return std::max(0, RowHeight() * m_rows - Page() + 1);
}

void CMeThumbnailViewer::Layout(bool resetScroll)
{
    const int sbw = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = viewport()->width();
    if (verticalScrollBar()->isVisible())
        width += sbw;
    m_hGap = kTvBaseGap;
    m_leftMargin = kTvBaseLeft;
    const int pitch = m_boxWidth + kTvBaseGap;
    int columns = (width - 7) / pitch;
    const int visibleRows = (viewport()->height() - 2 * kTvTopMargin) / RowHeight();
    if (columns * visibleRows < m_count) {
        width -= sbw;
        columns = (width - 7) / pitch;
    }
    const int avail = width - 20;
    m_columns = std::max(columns, 1);
    m_rows = (m_count + m_columns - 1) / m_columns;
    if (m_columns < m_count) {
        const int extra = (avail - pitch * m_columns + kTvBaseGap) / m_columns;
        if (extra > 0)
            m_hGap = kTvBaseGap + extra;
        const int leftover = avail - (m_columns - 1) * m_hGap - m_columns * m_boxWidth;
        if (leftover > 1)
            m_leftMargin = leftover / 2 + kTvBaseLeft;
    }
    SizeItemArrays();
    UpdateScrollBar(resetScroll);
    UpdateFirstVisible();
}

void CMeThumbnailViewer::SizeItemArrays()
{
    const int h = viewport()->height();
    const int rows = h / RowHeight() + 1 + (h % RowHeight() ? 1 : 0);
    const size_t n = size_t(std::max(rows, 1) * m_columns);
    CThumbLoader::Lock();
    while (m_items.size() > n) {
        m_items.back().Clear();
        m_items.pop_back();
    }
    m_items.resize(n);
    CThumbLoader::Unlock();
}

void CMeThumbnailViewer::UpdateScrollBar(bool reset)
{
    if (m_updatingScroll)
        return;
    m_updatingScroll = true;
    QScrollBar *bar = verticalScrollBar();
    const int position = reset ? 0 : std::min(m_scroll, MaxPosition());
    bar->setPageStep(Page());
    bar->setSingleStep(std::max(1, RowHeight()));
    bar->setRange(0, MaxPosition());
    bar->setValue(position);
    m_scroll = bar->value();
    m_updatingScroll = false;
}

void CMeThumbnailViewer::UpdateFirstVisible()
{
    const int first = (m_scroll - kTvTopMargin) / RowHeight() * m_columns;
    m_firstVisible = first > 0 ? first : 0;
}

void CMeThumbnailViewer::Listen(bool on)
{
    if (on == m_registered)
        return;
    m_registered = on;
    if (on)
        CThumbLoader::AddSink(this);
    else
        CThumbLoader::RemoveSink(this);
}

void CMeThumbnailViewer::FetchItems()
{
    CThumbLoader::Lock();
    m_spare.resize(m_items.size());
    bool needLoad = false;
    try {
        if (m_sink)
            m_sink->GetItems(this, m_spare, m_firstVisible, &needLoad);
        else
            for (CMeThumbItem &item : m_spare)
                item.Clear();
    } catch (...) {
        needLoad = false;
    }
    // New references are taken before the old ones are dropped.
    std::swap(m_items, m_spare);
    for (CMeThumbItem &item : m_spare)
        item.Clear();
    Listen(needLoad);
    CThumbLoader::Unlock();
    if (needLoad)
        CThumbLoader::Start();
}

void CMeThumbnailViewer::ReleaseItems()
{
    CThumbLoader::Lock();
    for (CMeThumbItem &item : m_items)
        item.Clear();
    for (CMeThumbItem &item : m_spare)
        item.Clear();
    Listen(false);
    CThumbLoader::Unlock();
}

void CMeThumbnailViewer::ThumbnailsReady()
{
    CThumbLoader::Lock();
    bool waiting = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CMeThumbItem &item = m_items[i];
        if (!item.pending || !item.entry)
            continue;
        if (item.entry->loaderState != CThumbLoader::kWanted) {
            item.pending = false;
            InvalidateItem(m_firstVisible + int(i));
        } else {
            waiting = true;
        }
    }
    Listen(waiting);
    CThumbLoader::Unlock();
}

void CMeThumbnailViewer::RecheckThumbnails()
{
    CThumbLoader::Lock();
    bool due = false, waiting = false;
    for (CMeThumbItem &item : m_items) {
        if (!item.media)
            continue;
        if (item.media->GetOwner() && item.media->GetOwner()->IsChanged())
            due = true;
        if (item.entry && item.entry->loaderState == CThumbLoader::kWanted) {
            waiting = true;
            if (!item.pending) {
                item.pending = true;
                due = true;
            }
        }
    }
    Listen(waiting);
    CThumbLoader::Unlock();
    if (waiting)
        CThumbLoader::Start();
    if (due)
        viewport()->update();
}

int CMeThumbnailViewer::GetCurSel() const
{
    if (multiSelect && m_sink)
        return m_sink->GetCurrentItem(const_cast<CMeThumbnailViewer *>(this), false, nullptr);
    return m_current;
}

void CMeThumbnailViewer::SetCurSel(int index, bool notify)
{
    if (multiSelect && m_sink) {
        m_sink->SetItemSelected(this, index, true, true);
        viewport()->update();
        return;
    }
    if (index == m_current)
        return;
    InvalidateItem(m_current);
    m_current = (index < 0 || index >= m_count) ? -1 : index;
    InvalidateItem(m_current);
    EnsureVisible(m_current, false);
    if (notify && m_sink)
        m_sink->OnCurrentChanged(this, m_current);
}

void CMeThumbnailViewer::SelectItem(int index, bool redrawAll)
{
    const int old = m_current;
    m_current = (index < 0 || index >= m_count) ? -1 : index;
    if (redrawAll || m_lastRedrawAll || m_current == -1) {
        viewport()->update();
    } else {
        InvalidateItem(old);
        InvalidateItem(m_current);
    }
    m_lastRedrawAll = redrawAll;
    if (m_current >= 0)
        EnsureVisible(m_current, false);
}

void CMeThumbnailViewer::EnsureVisible(int index, bool noScrollDown)
{
    if (index < 0 || index >= m_count)
        return;
    const int row = index / m_columns;
    const int n = row - viewport()->height() / RowHeight() + 1;
    const int lowest = n > 0 ? n * RowHeight() - kTvTopMargin : 0;
    if (m_scroll < lowest) {
        if (!noScrollDown)
            ScrollTo(lowest);
    } else if (m_scroll > row * RowHeight()) {
        ScrollTo(row * RowHeight());
    }
}

void CMeThumbnailViewer::ScrollTo(int position)
{
    verticalScrollBar()->setValue(std::clamp(position, 0, MaxPosition()));
}

void CMeThumbnailViewer::PageScroll(bool down)
{
    ScrollTo(m_scroll + (down ? Page() : -Page()));
}

void CMeThumbnailViewer::scrollContentsBy(int, int)
{
    const int position = verticalScrollBar()->value();
    if (position == m_scroll)
        return;
    m_scroll = position;
    UpdateFirstVisible();
    FetchItems();
    viewport()->update();
}

int CMeThumbnailViewer::HitTest(int x, int y) const
{
    const int yy = y + m_scroll - kTvTopMargin;
    if (yy < 0)
        return -1;
    const int column = (x - m_leftMargin) / (m_boxWidth + m_hGap);
    if (x - m_leftMargin < 0 || column >= m_columns)
        return -1;
    const int index = column + yy / RowHeight() * m_columns;
    return index < m_count ? index : -1;
}

Rect CMeThumbnailViewer::CellRect(int index) const
{
    const int r = index / m_columns, c = index % m_columns;
    const int top = kTvTopMargin + r * RowHeight() - m_scroll;
    const int left = m_leftMargin + c * (m_boxWidth + m_hGap);
    return Rect(left, top, left + m_boxWidth, top + kTvTopPadding + m_boxHeight + m_captionHeight);
}

void CMeThumbnailViewer::InvalidateItem(int index)
{
    if (index < 0 || index >= m_count)
        return;
    Rect r = CellRect(index);
    r.Inflate(10, 10);
    viewport()->update(r.ToQRect());
}

bool CMeThumbnailViewer::IsSelected(int index) const
{
    if (multiSelect && m_sink)
        return m_sink->IsItemSelected(const_cast<CMeThumbnailViewer *>(this), index);
    return index == m_current;
}

int CMeThumbnailViewer::ReferenceIndex() const
{
    if (multiSelect && m_sink)
        return m_sink->GetCurrentItem(const_cast<CMeThumbnailViewer *>(this), true, nullptr);
    return m_current;
}

// ---------------------------------------------------------------------------
// Painting

void CMeThumbnailViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Col_QColor(kTvViewerFill));
    if (!m_sink)
        return;
    CThumbLoader::Lock();
    try {
        DrawContents(painter, event->rect());
    } catch (...) {
    }
    CThumbLoader::Unlock();
}

void CMeThumbnailViewer::DrawContents(QPainter &painter, const QRect &clip)
{
    painter.setFont(m_captionFont);
    if (m_count == 0) {
        if (emptyText1.isEmpty())
            return;
        const QFontMetrics fm(m_captionFont);
        const int lines = emptyText2.isEmpty() ? 1 : 2;
        const int blockTop = centreEmptyText ? (viewport()->height() - lines * fm.height()) / 2 : fm.height();
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        QRect line(0, blockTop, viewport()->width(), fm.height());
        painter.drawText(line, Qt::AlignHCenter | Qt::TextSingleLine, emptyText1);
        if (!emptyText2.isEmpty())
            painter.drawText(line.translated(0, fm.height()), Qt::AlignHCenter | Qt::TextSingleLine, emptyText2);
        return;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int index = m_firstVisible + int(i);
        if (index >= m_count)
            break;
        const Rect cell = CellRect(index);
        Rect outer = cell;
        outer.Inflate(10, 10);
        if (!outer.ToQRect().intersects(clip))
            continue;
        DrawItem(painter, m_items[i], index, cell);
    }
}

void CMeThumbnailViewer::DrawItem(QPainter &painter, const CMeThumbItem &item, int index, const Rect &cell)
{
    const bool selected = IsSelected(index);
    const QColor edge = Col_QColor(m_hasFocus ? kTvSelectedEdge : kTvCurrentEdge);
    const QColor fill = Col_QColor(m_hasFocus ? kTvSelectedFill : kTvCurrentFill);
    auto filledMark = [&]() {
        Rect r = cell;
        r.top += 5;
        r.Inflate(6, 6);
        r.bottom -= 2;
        painter.fillRect(r.ToQRect(), fill);
        painter.setPen(edge);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    };
    auto outlineMark = [&]() {
        Rect r = cell;
        r.top += 5;
        r.Inflate(3, 3);
        r.bottom -= 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::white);
        painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        painter.setPen(edge);
        for (int k = 0; k < 3; ++k) {
            r.Inflate(1, 1);
            painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        }
    };
    if (framesMode) {
        Rect r = cell;
        r.Inflate(4, 4);
        r.bottom -= 2;
        if (item.frame.IsEmpty()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Col_QColor(kTvFill), 5));
            painter.drawRect(r.ToQRect().adjusted(2, 2, -3, -3));
            painter.setPen(Col_QColor(kTvEdge));
            painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        } else {
            painter.fillRect(r.ToQRect(), Col_QColor(kTvFill));
            painter.setPen(Col_QColor(kTvEdge));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
        }
        if (selected && selectionBehind)
            outlineMark();
    } else if (selected && selectionBehind) {
        filledMark();
    }

    const Rect box(cell.left, cell.top + kTvTopPadding, cell.left + m_boxWidth, cell.top + kTvTopPadding + m_boxHeight);
    const QColor text = Col_QColor(kTvViewerText);
    if (!item.media && !item.file.isEmpty()) {
        DrawFileItem(painter, item.file, cell);
    } else if (item.media) {
        switch (item.media->GetKind()) {
        case CMediaObject::KindPicture:
            if (item.entry && item.entry->thumbnail)
                item.entry->DrawFitted(painter, box);
            else
                DrawPicturePlaceholder(painter, box, text, !(item.entry && item.entry->loaderState == CThumbLoader::kWanted));
            break;
        case CMediaObject::KindOle: {
            Rect r = box;
            r.Deflate(12, 4);
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
            painter.setPen(text);
            painter.drawText(r.ToQRect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("OLE Object"));
            break;
        }
        default:
            DrawFileIcon(painter, box, item.media->GetFilePath(), text);
            break;
        }
        const Rect caption(cell.left, box.bottom + kTvCaptionTop, cell.right, cell.bottom);
        const bool dated = framesMode && captionRecord;
        painter.setPen(dated ? Col_QColor(kTvText) : text);
        DrawCaption(painter, caption, CaptionText(item));
    } else {
        DrawPicturePlaceholder(painter, box, text, true);
    }
    if (selected && !selectionBehind)
        outlineMark();
}

// In frames mode with a caption record: the item's date with the record's
// age at it ("(no date)" without one), then, on a line of its own, the
// link's note when it has one. Otherwise the media item's title.
QString CMeThumbnailViewer::CaptionText(const CMeThumbItem &item) const
{
    if (!item.media)
        return QString();
    if (!framesMode || !captionRecord)
        return item.media->GetTitle();
    QString text = item.media->GetCaptionText(QString(), nullptr, dynamic_cast<const CIndRec *>(captionRecord),
                                              true, true, false);
    if (text.isEmpty())
        text = QStringLiteral("(no date)");
    if (const CDataNode *note = item.link ? item.link->FindChild(kTvLinkNote) : nullptr) {
        QString line;
        note->GetDisplayText(line);
        if (!line.trimmed().isEmpty())
            text += u'\n' + line;
    }
    return text;
}

// A caption: word-wrapped and centred into its rectangle in the painter's
// font and pen colour, as many lines as fit.
void CMeThumbnailViewer::DrawCaption(QPainter &painter, const Rect &rect, const QString &text,
                                     std::vector<QStringList> *lines)
{
    if (text.isEmpty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    painter.save();
    painter.setClipRect(rect.ToQRect(), Qt::IntersectClip);
    CWordWrapper wrapper(nullptr, &painter, CWordWrapper::ModeScreen);
    wrapper.SetKeepLines(lines != nullptr);
    wrapper.Begin(rect);
    wrapper.SetFont(painter.font());
    wrapper.SetTextColour(ColorRefFromQColor(painter.pen().color()));
    if (wrapper.StartParagraph(CWordWrapper::AlignCentre, 0, 0, 0, 0)) {
        wrapper.AddText(text);
        wrapper.FlushLine(true);
    }
    wrapper.End();
    painter.restore();
    if (lines) {
        for (const auto &line : wrapper.Lines()) {
            QStringList words;
            for (const CWordWrapper::Piece &piece : line)
                words << piece.text;
            lines->push_back(words);
        }
    }
}

// A picture file: a soft shadow, the white cell, the picture fitted inside
// (shrunk, never enlarged; PNG with its transparency), the title below.
void CMeThumbnailViewer::DrawFileItem(QPainter &painter, const QString &path, const Rect &cell)
{
    const QRect image(cell.left, cell.top + kTvTopPadding, m_boxWidth, m_boxHeight);
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF shadow = QRectF(image).adjusted(-1, -1, 1, 1).translated(1, 1);
        QRadialGradient g(shadow.center(), std::max(shadow.width(), shadow.height()) / 1.4);
        g.setColorAt(0, QColor(105, 105, 105, 180));
        g.setColorAt(0.9, QColor(105, 105, 105, 18));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath outline;
        outline.addRoundedRect(shadow.adjusted(-2, -2, 3, 3), 4, 4);
        painter.fillPath(outline, g);
        painter.restore();
        painter.fillRect(image, Qt::white);
    }
    const unsigned kind = CISImageEx::KindFromExtension(path);
    const QColor text = Col_QColor(kTvViewerText);
    const Rect box(image.left(), image.top(), image.right() + 1, image.bottom() + 1);
    if (kind == CISImageEx::kNone) {
        DrawFileIcon(painter, box, path, text);
    } else if (kind == CISImageEx::kPng) {
        CISImageEx png;
        if (png.LoadPngWithAlpha(path, CISImageEx::kPng) == CISImageEx::kOk)
            png.DrawFitted(painter, box);
    } else {
        CISImageEx picture;
        if (picture.LoadFile(path) == CISImageEx::kOk) {
            QSize size(picture.Width(), picture.Height());
            if (size.width() > m_boxWidth || size.height() > m_boxHeight)
                size.scale(m_boxWidth, m_boxHeight, Qt::KeepAspectRatio);
            CISImageEx shown;
            if (shown.ResizeFrom(picture, Size(std::max(1, size.width()), std::max(1, size.height()))) == 0
                && shown.ConvertTo24Bit() == 0)
                shown.DrawTransparent(painter, Point(image.left() + (m_boxWidth - size.width()) / 2,
                                                     image.top() + (m_boxHeight - size.height()) / 2), false, 0);
        } else if (picture.path == path) {
            DrawPicturePlaceholder(painter, box, text, true);   // a kind with no reader here
        }
    }
    const int captionTop = image.bottom() + 1 + kTvCaptionTop;
    const Rect caption(cell.left, captionTop, cell.left + m_boxWidth, captionTop + m_captionHeight);
    painter.setPen(Col_QColor(kTvText));
    const QString title = QFileInfo(path).completeBaseName();
    DrawCaption(painter, caption, painter.fontMetrics().elidedText(title, Qt::ElideRight, m_boxWidth * 3));
}

// ---------------------------------------------------------------------------
// Input

void CMeThumbnailViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int oldColumns = m_columns;
    if (m_count == 0) {
        Layout(true);
        FetchItems();
        return;
    }
    Layout(false);
    FetchItems();
    viewport()->update();
    if (m_columns != oldColumns) {
        const int ref = ReferenceIndex();
        EnsureVisible(ref >= 0 ? ref : m_count - 1, true);
    }
}

void CMeThumbnailViewer::keyPressEvent(QKeyEvent *event)
{
    if (m_sink && !m_sink->OnKeyDown(this, event->key(), event->isAutoRepeat() ? 1 : 0, int(event->modifiers()))) {
        event->accept();
        return;
    }
    const int index = ReferenceIndex();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_sink)
            m_sink->OnItemActivated(this);
        break;
    case Qt::Key_PageUp: PageScroll(false); break;
    case Qt::Key_PageDown: PageScroll(true); break;
    case Qt::Key_Left:
        if (index > 0)
            SetCurSel(index - 1, true);
        break;
    case Qt::Key_Right:
        if (index < m_count - 1)
            SetCurSel(index + 1, true);
        break;
    case Qt::Key_Up:
        if (index >= m_columns)
            SetCurSel(index - m_columns, true);
        break;
    case Qt::Key_Down:
        if (index >= 0 && index + m_columns < m_count)
            SetCurSel(index + m_columns, true);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CMeThumbnailViewer::mousePressEvent(QMouseEvent *event)
{
    if (m_sink)
        m_sink->OnMouseDown(this);
    const QPoint p = event->position().toPoint();
    const int hit = HitTest(p.x(), p.y());
    if (event->button() == Qt::LeftButton) {
        if (multiSelect && m_sink) {
            const int current = m_sink->GetCurrentItem(this, true, nullptr);
            const bool ctrl = event->modifiers() & Qt::ControlModifier;
            if ((event->modifiers() & Qt::ShiftModifier) && current >= 0 && hit >= 0)
                m_sink->SelectRange(this, std::min(current, hit), std::max(current, hit), !ctrl);
            else if (ctrl)
                m_sink->SetItemSelected(this, hit, !m_sink->IsItemSelected(this, hit), false);
            else
                SetCurSel(hit, true);
            viewport()->update();
        } else {
            SetCurSel(hit, true);
        }
        setFocus(Qt::MouseFocusReason);
    } else if (event->button() == Qt::RightButton) {
        if (!IsSelected(hit))
            SetCurSel(hit, true);
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void CMeThumbnailViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_sink) {
        const QPoint p = event->position().toPoint();
        m_sink->OnContextMenu(this, int(event->modifiers()), p.x(), p.y());
    }
    event->accept();
}

void CMeThumbnailViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_sink)
        m_sink->OnItemActivated(this);
    event->accept();
}

void CMeThumbnailViewer::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    const int carried = (m_wheelRemainder > 0) == (delta > 0) ? m_wheelRemainder : 0;
    const int total = carried + delta;
    const int notches = total / 120;
    m_wheelRemainder = total - notches * 120;
    if (notches != 0)
        ScrollTo(m_scroll - notches * RowHeight());
    event->accept();
}

void CMeThumbnailViewer::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_hasFocus = true;
    viewport()->update();
    if (m_sink)
        m_sink->OnViewerFocus(this, nullptr);
}

void CMeThumbnailViewer::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_hasFocus = false;
    viewport()->update();
}
