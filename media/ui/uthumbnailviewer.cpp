#include "media/ui/uthumbnailviewer.h"

#include "media/isimage.h"
#include "media/ui/mediadraw.h"
#include "ui/colours.h"
#include "ui/fontsettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kUtImageTop = 10;
constexpr int kUtTopMargin = 10;
constexpr int kUtVGap = 10;
constexpr int kUtCaptionGap = 3;

} // namespace

CUThumbnailViewer::CUThumbnailViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Qk UTViewer"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (const QFont *f = GetPrefFont(12))
        m_captionFont = *f;
    m_captionH = 3 * QFontMetrics(m_captionFont).height() + 3;
}

int CUThumbnailViewer::RowPitch() const
{
    return kUtVGap + kUtImageTop + m_cellH + m_captionH;
}

void CUThumbnailViewer::SetThumbSize(int step, bool relayout)
{
    if (step == m_step)
        return;
    m_step = step;
    switch (step) {
    case 10: m_cellW = m_cellH = 35; break;
    case 20: m_cellW = m_cellH = 50; break;
    case 30: m_cellW = m_cellH = 80; break;
    case 40: m_cellW = m_cellH = 110; break;
    default: return;
    }
    if (relayout) {
        Layout(false);
        viewport()->update();
    }
}

void CUThumbnailViewer::SetItems(const QStringList &paths)
{
    m_items = paths;
    Layout(true);
    m_selected = m_items.isEmpty() ? -1 : 0;
    viewport()->update();
}

void CUThumbnailViewer::SelectByText(const QString &path)
{
    m_selected = -1;
    if (!path.isEmpty()) {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items[i].compare(path, Qt::CaseInsensitive) == 0) {
                m_selected = i;
                EnsureVisible(i);
                break;
            }
        }
    }
    viewport()->update();
}

void CUThumbnailViewer::SetCurSel(int index, bool notify)
{
    if (index == m_selected)
        return;
    m_selected = (index < -1 || index >= m_items.size()) ? -1 : index;
    if (m_selected >= 0)
        EnsureVisible(m_selected);
    viewport()->update();
    if (notify && m_sink)
        m_sink->SelChanged(this);
}

QString CUThumbnailViewer::GetSelectedText() const
{
    return m_selected >= 0 && m_selected < m_items.size() ? m_items[m_selected] : QString();
}

void CUThumbnailViewer::Layout(bool resetScroll)
{
    const int sbw = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int width = viewport()->width() + (verticalScrollBar()->isVisible() ? sbw : 0);
    m_hGap = 13;
    m_leftMargin = 10;
    const int n = int(m_items.size());
    int columns = (width - 7) / ColumnPitch();
    const int visibleRows = (viewport()->height() - 2 * kUtTopMargin) / RowPitch();
    if (columns * visibleRows < n) {
        width -= sbw;
        columns = (width - 7) / ColumnPitch();
    }
    const int usable = width - 20;
    m_columns = std::max(columns, 1);
    m_rows = (n + m_columns - 1) / m_columns;
    if (m_columns < n) {
        const int extra = (usable - ColumnPitch() * m_columns + 13) / m_columns;
        if (extra > 0)
            m_hGap = 13 + extra;
        const int rest = usable - (m_columns - 1) * m_hGap - m_columns * m_cellW;
        if (rest > 1)
            m_leftMargin = rest / 2 + 10;
    }
    const int page = std::max(10, viewport()->height() - 2 * kUtTopMargin);
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(page);
    bar->setSingleStep(RowPitch());
    bar->setRange(0, std::max(0, RowPitch() * m_rows - page + 1));
    if (resetScroll)
        bar->setValue(0);
}

int CUThumbnailViewer::HitTest(int x, int y) const
{
    const int yy = y + verticalScrollBar()->value() - kUtTopMargin;
    if (x < m_leftMargin || yy < 0)
        return -1;
    const int column = (x - m_leftMargin) / ColumnPitch();
    if (column >= m_columns)
        return -1;
    const int index = column + yy / RowPitch() * m_columns;
    return index < m_items.size() ? index : -1;
}

QRect CUThumbnailViewer::CellRect(int index) const
{
    const int c = index % m_columns, r = index / m_columns;
    return QRect(m_leftMargin + c * ColumnPitch(), kUtTopMargin + r * RowPitch() - verticalScrollBar()->value(),
                 m_cellW, kUtImageTop + m_cellH + m_captionH);
}

void CUThumbnailViewer::EnsureVisible(int index)
{
    const int row = index / std::max(1, m_columns);
    const int pos = verticalScrollBar()->value();
    const int visibleRows = std::max(1, viewport()->height() / RowPitch());
    if (row * RowPitch() < pos)
        verticalScrollBar()->setValue(RowPitch() * row);
    else if ((row + 1) * RowPitch() > pos + viewport()->height())
        verticalScrollBar()->setValue(RowPitch() * (row - visibleRows + 1) - kUtTopMargin);
}

void CUThumbnailViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), Col_QColor(84));   // "Thumbnail Viewer Fill"
    painter.setFont(m_captionFont);
    try {
        for (int i = 0; i < m_items.size(); ++i)
            if (CellRect(i).adjusted(-10, -10, 10, 10).intersects(event->rect()))
                DrawItem(painter, i);
    } catch (...) {
    }
}

void CUThumbnailViewer::DrawItem(QPainter &painter, int index)
{
    const QRect cell = CellRect(index);
    const QRect image(cell.left(), cell.top() + kUtImageTop, m_cellW, m_cellH);
    if (index == m_selected) {
        QRect mark = cell.adjusted(0, 5, 0, 0).adjusted(-6, -6, 6, 6).adjusted(0, 0, 0, -2);
        painter.setPen(Col_QColor(m_hasFocus ? 77 : 79));
        painter.setBrush(Col_QColor(m_hasFocus ? 78 : 80));
        painter.drawRect(mark.adjusted(0, 0, -1, -1));
    }
    // A soft shadow, then the white cell.
    {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QRectF shadow = QRectF(image).adjusted(-1, -1, 1, 1).translated(1, 1);
        QRadialGradient g(shadow.center(), std::max(shadow.width(), shadow.height()) / 1.4);
        g.setColorAt(0, QColor(105, 105, 105, 180));
        g.setColorAt(0.9, QColor(105, 105, 105, 18));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        QPainterPath path;
        path.addRoundedRect(shadow.adjusted(-2, -2, 3, 3), 4, 4);
        painter.fillPath(path, g);
        painter.restore();
        painter.fillRect(image, Qt::white);
    }
    const QString &path = m_items[index];
    const unsigned kind = CISImageEx::KindFromExtension(path);
    const QColor text = Col_QColor(85);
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
            if (size.width() > m_cellW || size.height() > m_cellH)
                size.scale(m_cellW, m_cellH, Qt::KeepAspectRatio);
            CISImageEx shown;
            if (shown.ResizeFrom(picture, Size(std::max(1, size.width()), std::max(1, size.height()))) == 0
                && shown.ConvertTo24Bit() == 0)
                shown.DrawTransparent(painter, Point(image.left() + (m_cellW - size.width()) / 2,
                                                     image.top() + (m_cellH - size.height()) / 2), false, 0);
        } else if (picture.path == path) {
            DrawPicturePlaceholder(painter, box, text, true);   // a kind with no reader here
        }
    }
    const QRect caption(cell.left(), image.bottom() + 1 + kUtCaptionGap, m_cellW, m_captionH);
    painter.setPen(Col_QColor(83));   // "Thumbnail Text"
    const QString title = QFileInfo(path).completeBaseName();
    painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, m_cellW * 3));
}

void CUThumbnailViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int oldColumns = m_columns;
    Layout(false);
    if (m_items.isEmpty())
        verticalScrollBar()->setValue(0);
    else if (oldColumns != m_columns)
        EnsureVisible(m_selected >= 0 ? m_selected : int(m_items.size()) - 1);
    viewport()->update();
}

void CUThumbnailViewer::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CUThumbnailViewer::keyPressEvent(QKeyEvent *event)
{
    const int i = m_selected;
    switch (event->key()) {
    case Qt::Key_Left: if (i > 0) SetCurSel(i - 1, true); break;
    case Qt::Key_Right: if (i + 1 < m_items.size()) SetCurSel(i + 1, true); break;
    case Qt::Key_Up: if (i >= m_columns) SetCurSel(i - m_columns, true); break;
    case Qt::Key_Down: if (i >= 0 && i + m_columns < m_items.size()) SetCurSel(i + m_columns, true); break;
    case Qt::Key_PageUp: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void CUThumbnailViewer::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const int hit = HitTest(p.x(), p.y());
    if (event->button() == Qt::LeftButton)
        SetCurSel(hit, true);
    else if (event->button() == Qt::RightButton && hit != m_selected)
        SetCurSel(hit, true);
    setFocus(Qt::MouseFocusReason);
}

void CUThumbnailViewer::mouseDoubleClickEvent(QMouseEvent *)
{
    if (m_sink)
        m_sink->DoubleClicked(this);
}

void CUThumbnailViewer::wheelEvent(QWheelEvent *event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    if (notches)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * RowPitch());
    event->accept();
}

void CUThumbnailViewer::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_hasFocus = true;
    viewport()->update();
}

void CUThumbnailViewer::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_hasFocus = false;
    viewport()->update();
}

// ---------------------------------------------------------------------------
// "Select Icon"

class CUThumbnailViewerDlg::Sink final : public CUThumbnailViewerSink
{
public:
    explicit Sink(CUThumbnailViewerDlg *dlg) : m_dlg(dlg) {}
    void DoubleClicked(CUThumbnailViewer *) override { m_dlg->accept(); }
    void SelChanged(CUThumbnailViewer *viewer) override { m_dlg->m_ok->setEnabled(viewer->GetCurSel() >= 0); }

private:
    CUThumbnailViewerDlg *m_dlg;   // not owned
};

CUThumbnailViewerDlg::CUThumbnailViewerDlg(const QString &folder, const QString &current, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("1063"));
    setWindowTitle(QStringLiteral("Select Icon"));
    setSizeGripEnabled(true);
    while (m_folder.endsWith(QLatin1Char('/')) || m_folder.endsWith(QLatin1Char('\\')))
        m_folder.chop(1);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_categories = new QComboBox(this);
    m_categories->setObjectName(QStringLiteral("2974"));
    auto *label = new QLabel(QStringLiteral("Thumbnails:"), this);
    label->setObjectName(QStringLiteral("3060"));
    m_sizes = new QComboBox(this);
    m_sizes->setObjectName(QStringLiteral("1703"));
    m_sizes->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    top->addWidget(m_categories, 1);
    top->addWidget(label);
    top->addWidget(m_sizes);
    layout->addLayout(top);
    m_sinkImpl = new Sink(this);
    m_viewer = new CUThumbnailViewer(this);
    m_viewer->setObjectName(QStringLiteral("769"));
    m_viewer->SetSink(m_sinkImpl);
    m_viewer->SetThumbSize(30, false);
    layout->addWidget(m_viewer, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUThumbnailViewerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUThumbnailViewerDlg::reject);
    layout->addWidget(buttons);
    resize(560, 420);
    setMinimumSize(320, 240);

    m_categories->addItem(QStringLiteral("All"));
    QStringList subs = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subs.begin(), subs.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_categories->addItems(subs);
    m_sizes->setCurrentIndex(1);
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { ListPictures(); });
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int index) {
        static const int steps[3] = {20, 30, 40};
        m_viewer->SetThumbSize(steps[std::clamp(index, 0, 2)], true);
        ListPictures();
    });
    ListPictures();
    m_viewer->SelectByText(current);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
}

CUThumbnailViewerDlg::~CUThumbnailViewerDlg()
{
    m_viewer->SetSink(nullptr);
    delete m_sinkImpl;
}

void CUThumbnailViewerDlg::ListPictures()
{
    QStringList folders;
    if (m_categories->currentIndex() <= 0) {
        folders << m_folder;
        for (int i = 1; i < m_categories->count(); ++i)
            folders << m_folder + QLatin1Char('/') + m_categories->itemText(i);
    } else {
        folders << m_folder + QLatin1Char('/') + m_categories->currentText();
    }
    QStringList pictures;
    for (const QString &f : folders) {
        for (const QFileInfo &info : QDir(f).entryInfoList(QDir::Files)) {
            const QString ext = info.suffix().toLower();
            if (ext != QLatin1String("emf") && ext != QLatin1String("png") && ext != QLatin1String("bmp"))
                continue;
            // Sorted by title, after any equal titles.
            const QString title = info.completeBaseName();
            qsizetype at = pictures.size();
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                if (QFileInfo(pictures[i]).completeBaseName().compare(title, Qt::CaseInsensitive) > 0) {
                    at = i;
                    break;
                }
            }
            pictures.insert(at, info.filePath());
        }
    }
    m_viewer->SetItems(pictures);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
}

void CUThumbnailViewerDlg::accept()
{
    if (m_viewer->GetCurSel() < 0)
        return;
    m_result = m_viewer->GetSelectedText();
    QDialog::accept();
}
