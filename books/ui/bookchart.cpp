#include "books/ui/bookchart.h"
#include "core/appids.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/booksui.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/diagramopen.h"
#include "diagram/ui/diagramui.h"
#include "diagram/ui/dgmdisplayorderdlg.h"
#include "diagram/ui/options/reltreeoptssink.h"
#include "diagram/ui/picktreedlg.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreebuild.h"
#include "diagram/ui/reltreepaint.h"
#include "diagram/ui/reltreegeometry.h"
#include "diagram/ui/selectdgmtypedlg.h"
#include "diagram/ui/selecttreedlg.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/tree/datatree.h"
#include "workspace/workspacehost.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSlider>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kChooserDpi = 150;
constexpr int kMaxChartPages = 999;   // pages offered by the chooser


QString ProjectTitle()
{
    CWorkspaceHost *host = WorkspaceHost();
    return host ? QFileInfo(host->DocumentPath()).completeBaseName() : QString();
}

std::unique_ptr<CRelTreeView> NewChartView()
{
    auto view = std::make_unique<CRelTreeView>();
    view->setAttribute(Qt::WA_DontShowOnScreen, true);
    view->resize(400, 300);
    return view;
}

}   // namespace

QString BookChartsFolder()
{
    return GetBookSink().ChartsFolder();
}

bool BookLoadChart(CRelTreeView &view, const QString &path)
{
    QByteArray bytes;
    QString cause;
    if (!RtReadWholeFile(path, &bytes, &cause))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CUtStdioFile file(&buffer);
    try {
        RtChartHeader header;
        if (RtReadChartHeader(file, &header) != 0)
            return false;
        view.ReadChartFile(file, header.version, path, 0);
    } catch (...) {
        view.ClearDiagram();
        return false;
    }
    return view.CountLayers() > 0;
}

void BookPrepareChartPages(CRelTreeView &view, QSize pixels, int dpi)
{
    RtPrinterPage page;
    page.dpiX = page.dpiY = dpi;
    page.horzRes = page.physW = pixels.width();
    page.vertRes = page.physH = pixels.height();
    page.mmW = qRound(pixels.width() * 25.4 / dpi);
    page.mmH = qRound(pixels.height() * 25.4 / dpi);
    view.SetPrinterPage(page);
    view.Painter().PrepareBookPage(pixels.width(), pixels.height(), page.mmW, page.mmH, dpi, dpi);
}

bool BookDrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                         QSize pixels, int dpi)
{
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!BookLoadChart(*view, chartPath))
        return false;
    bool all = true;
    for (int i = 0; i < pages.size() && i < imagePaths.size(); ++i) {
        bool failed = false;
        // A page that fails for want of resources is tried once more.
        if (!view->Painter().SavePageAsImage(8, imagePaths[i], pixels.width(), pixels.height(), qRound(pixels.width() * 25.4 / dpi),
                                   qRound(pixels.height() * 25.4 / dpi), dpi, dpi, pages[i], &failed) &&
            (!failed || !view->Painter().SavePageAsImage(8, imagePaths[i], pixels.width(), pixels.height(),
                                               qRound(pixels.width() * 25.4 / dpi),
                                               qRound(pixels.height() * 25.4 / dpi), dpi, dpi, pages[i], &failed)))
            all = false;
    }
    return all;
}

// ---- the page chooser ----

CChartPageSelDlg::CChartPageSelDlg(std::unique_ptr<CRelTreeView> view, QSize pixels, int dpi,
                                   QList<QPair<int, int>> ranges, bool newItem, const QString &savePath,
                                   QWidget *parent)
    : QDialog(parent), m_view(std::move(view)), m_pixels(pixels), m_dpi(dpi > 0 ? dpi : kChooserDpi),
      m_savePath(savePath)
{
    setWindowTitle(QStringLiteral("Select Chart Pages"));
    setObjectName(QStringLiteral("727"));
    resize(980, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Click the pages of the chart that go into the book:"), this));
    // The diagram itself with its page grid, the chosen pages framed; beside
    // it the pages as thumbnails (a click on either chooses or drops a page).
    auto *panes = new QHBoxLayout;
    m_view->setAttribute(Qt::WA_DontShowOnScreen, false);
    m_view->setParent(this);
    m_view->setObjectName(QStringLiteral("999"));
    m_view->setMinimumSize(360, 300);
    m_view->setFocusPolicy(Qt::NoFocus);   // no keys reach the chart (it is not edited here)
    m_view->Geometry().SetShowPageBoundaries(true, true);
    panes->addWidget(m_view.get(), 3);
    m_frames = new CChartPageFrames(this);
    m_pages = new QListWidget(this);
    m_pages->setViewMode(QListView::IconMode);
    m_pages->setResizeMode(QListView::Adjust);
    m_pages->setMovement(QListView::Static);
    m_pages->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pages->setIconSize(QSize(110, 110));
    m_pages->setSpacing(4);
    m_pages->setMinimumWidth(150);
    panes->addWidget(m_pages, 1);
    layout->addLayout(panes, 1);

    auto *row = new QHBoxLayout;
    auto *scaleLabel = new QLabel(QStringLiteral("&Scale:"), this);
    row->addWidget(scaleLabel);
    m_scale = new QLineEdit(this);
    scaleLabel->setBuddy(m_scale);
    m_scale->setObjectName(QStringLiteral("2668"));
    m_scale->setMaxLength(16);
    m_scale->setFixedWidth(m_scale->fontMetrics().horizontalAdvance(QStringLiteral("0000.00%")) + 16);
    row->addWidget(m_scale);
    m_scaleBar = new QSlider(Qt::Horizontal, this);
    m_scaleBar->setObjectName(QStringLiteral("2665"));
    // One step a percent, from 100 % at the left end to 1 % at the right.
    m_scaleBar->setRange(1, 100);
    m_scaleBar->setSingleStep(1);
    m_scaleBar->setPageStep(10);
    m_scaleBar->setMinimumWidth(120);
    m_scaleBar->setToolTip(QStringLiteral("Scale of the chart on the pages: larger to the left"));
    row->addWidget(m_scaleBar);
    auto *all = new QPushButton(QStringLiteral("Select &All"), this);
    all->setObjectName(QStringLiteral("1702"));
    auto *none = new QPushButton(QStringLiteral("&Clear All"), this);
    none->setObjectName(QStringLiteral("1703"));
    row->addWidget(all);
    row->addWidget(none);
    m_count = new QLabel(this);
    row->addWidget(m_count, 1);
    layout->addLayout(row);
    // How a click on the pages acts, and the chart's layout on them.
    auto *row2 = new QHBoxLayout;
    auto *mouse = new QGroupBox(QStringLiteral("Mouse Action"), this);
    auto *mouseRow = new QHBoxLayout(mouse);
    m_selectMode = new QRadioButton(QStringLiteral("Select &Page"), mouse);
    m_selectMode->setObjectName(QStringLiteral("1495"));
    m_positionMode = new QRadioButton(QStringLiteral("P&osition on Page"), mouse);
    m_positionMode->setObjectName(QStringLiteral("2669"));
    m_positionMode->setToolTip(QStringLiteral("Drag over a page to move the chart on the pages"));
    m_selectMode->setChecked(true);
    mouseRow->addWidget(m_selectMode);
    mouseRow->addWidget(m_positionMode);
    row2->addWidget(mouse);
    m_avoid = new QCheckBox(QStringLiteral("A&void Page Boundaries"), this);
    m_avoid->setObjectName(QStringLiteral("1733"));
    m_avoid->setToolTip(QStringLiteral("Lay the chart out so that no box is cut by a page edge"));
    row2->addWidget(m_avoid);
    row2->addStretch(1);
    m_options = new QPushButton(QStringLiteral("O&ptions..."), this);
    m_options->setObjectName(QStringLiteral("1555"));
    row2->addWidget(m_options);
    layout->addLayout(row2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Help: the dialog's page by its template id (the application's help buttons).
    buttons->addButton(QDialogButtonBox::Help)->setObjectName(QStringLiteral("57670"));
    setProperty("templateId", 727);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChartPageSelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, &CChartPageSelDlg::SelectAll);
    connect(none, &QPushButton::clicked, this, &CChartPageSelDlg::ClearAll);
    connect(m_pages, &QListWidget::itemSelectionChanged, this, &CChartPageSelDlg::UpdateCount);
    connect(m_positionMode, &QRadioButton::toggled, this, [this](bool on) { SetPositionMode(on); });
    connect(m_avoid, &QCheckBox::clicked, this, [this](bool on) { SetAvoidPageBoundaries(on); });
    connect(m_options, &QPushButton::clicked, this, [this] { ShowOptions(); });
    connect(m_pages, &QListWidget::itemSelectionChanged, m_frames, qOverload<>(&QWidget::update));
    m_pages->viewport()->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    int scaling = m_view->Options().scaling;
    if (scaling < 1 || scaling > kMaxZoom)
        scaling = 10000;
    m_view->Options().scaling = scaling;
    ShowScale(scaling);
    // Typing a scale of 5-500 % sets it at once (the text stays as typed);
    // leaving the field takes whatever it holds and shows it in full.
    connect(m_scale, &QLineEdit::textEdited, this, [this] { OnScaleTyped(); });
    connect(m_scale, &QLineEdit::editingFinished, this, [this] { OnScaleLeft(); });
    // The trackbar sets the scale when it is let go (a drag lays the pages
    // out once) or moved by the keyboard.
    connect(m_scaleBar, &QSlider::valueChanged, this, [this](int position) {
        if (!m_scaleBar->isSliderDown())
            SetScale(101 - position);
    });
    connect(m_scaleBar, &QSlider::sliderReleased, this, [this] { SetScale(101 - m_scaleBar->value()); });
    {
        const QSignalBlocker block(m_avoid);
        m_avoid->setChecked(m_view->AvoidsPageBoundaries());
    }
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    if (newItem)
        m_view->Geometry().CentrePageGrid();
    QList<int> chosen;
    for (const auto &r : ranges)
        for (int p = r.first; p <= r.second && chosen.size() < kMaxChartPages; ++p)
            chosen.append(p);
    FillPages(chosen);
    if (newItem || chosen.isEmpty())
        SelectAll();
    FitPageGrid();
}

CChartPageSelDlg::~CChartPageSelDlg()
{
    // The view goes first, with nothing of this dialog watching it.
    m_view->viewport()->removeEventFilter(this);
    m_pages->viewport()->removeEventFilter(this);
    m_frames = nullptr;
    m_view.reset();
}

int CChartPageSelDlg::PageCount() const
{
    return std::min(m_view->PageCount(), kMaxChartPages);
}

QSize CChartPageSelDlg::ThumbSize() const
{
    return QSize(m_pixels).scaled(140, 140, Qt::KeepAspectRatio);
}

void CChartPageSelDlg::FillPages(const QList<int> &chosen)
{
    const QSignalBlocker block(m_pages);
    m_pages->clear();
    const int n = PageCount();
    // Thumbnails: the page drawn small, framed.
    const QSize thumb = ThumbSize();
    for (int p = 0; p < n; ++p) {
        QImage image(thumb, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            m_view->Painter().DrawPageForBook(painter, thumb.width(), thumb.height(), p);
            painter.setPen(Qt::gray);
            painter.drawRect(0, 0, thumb.width() - 1, thumb.height() - 1);
        }
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QStringLiteral("Page %1").arg(p + 1), m_pages);
        item->setData(Qt::UserRole, p);
        item->setSelected(chosen.contains(p));
    }
    UpdateCount();
    m_view->viewport()->update();
    m_frames->update();
}

void CChartPageSelDlg::UpdateCount()
{
    m_count->setText(QStringLiteral("%1 of %2 pages chosen").arg(m_pages->selectedItems().size()).arg(PageCount()));
}

QList<QPair<int, int>> CChartPageSelDlg::Ranges() const
{
    QList<int> pages;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->item(i)->isSelected())
            pages.append(i);
    return CQkBookItem::RangesOfPages(pages);
}

void CChartPageSelDlg::SelectAll()
{
    m_pages->selectAll();
}

void CChartPageSelDlg::ClearAll()
{
    m_pages->clearSelection();
}

int CChartPageSelDlg::ScaleBarPosition(int zoom)
{
    if (zoom > 9999)
        return 1;
    if (zoom > 100)
        return 101 - zoom / 100;
    return 100;
}

void CChartPageSelDlg::ShowScale(int zoom, bool withText)
{
    const QSignalBlocker blockField(m_scale);
    const QSignalBlocker blockBar(m_scaleBar);
    if (withText)
        m_scale->setText(CDgmDisplayOrderDlg::PercentText(zoom));
    m_scaleBar->setValue(ScaleBarPosition(zoom));
}

namespace {

// The zoom (hundredths of a percent) a scale text stands for: "33.33",
// "33.33%" or " 600 % "; 0 when it is no number.
int ZoomFromText(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double x = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return 0;
    return int(std::lround(std::clamp(x * 100, -1e9, 1e9)));   // "12.34" is 1234, not 1233.99...
}

} // namespace

void CChartPageSelDlg::OnScaleTyped()
{
    // Only typing edits the text (textEdited), so the field has the focus.
    const int zoom = ZoomFromText(m_scale->text());
    if (zoom >= 500 && zoom <= 50000) {
        m_typing = true;   // the text stays as typed
        SetZoom(zoom);
        m_typing = false;
    }
}

void CChartPageSelDlg::OnScaleLeft()
{
    const int zoom = ZoomFromText(m_scale->text());
    // Nothing below a hundredth of a percent, and no more pages than can be
    // offered; the field then shows the scale kept.
    if (zoom >= 1 && zoom <= kMaxZoom && zoom != m_view->Options().scaling)
        SetZoom(zoom);
    ShowScale(m_view->Options().scaling);
}

void CChartPageSelDlg::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, kMaxZoom);
    ShowScale(zoom, !m_typing);
    if (zoom == m_view->Options().scaling)
        return;
    m_view->Options().scaling = zoom;
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    m_view->Geometry().CentrePageGrid();
    // The page grid changed: every page again.
    FillPages({});
    SelectAll();
    FitPageGrid();
}

void CChartPageSelDlg::Repaginate()
{
    QList<int> chosen;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->item(i)->isSelected())
            chosen.append(i);
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    const int before = m_pages->count();
    FillPages(chosen);
    // Another page grid: every page again (the old numbers mean other parts).
    if (PageCount() != before || m_pages->selectedItems().isEmpty())
        SelectAll();
    if (PageCount() != before)
        FitPageGrid();
}

void CChartPageSelDlg::SetAvoidPageBoundaries(bool avoid)
{
    {
        const QSignalBlocker block(m_avoid);
        m_avoid->setChecked(avoid);
    }
    if (avoid == m_view->AvoidsPageBoundaries())
        return;
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    m_view->SetAvoidPageBoundaries(avoid);
    Repaginate();
}

bool CChartPageSelDlg::ShowOptions()
{
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    const bool ok = RunDiagramOptions(m_view.get(), this, false, CTreeOptsDlg::kPageMain, true);
    if (ok) {
        // The sheet may have changed the scale: the field and trackbar follow.
        ShowScale(m_view->Options().scaling);
    }
    Repaginate();
    return ok;
}

void CChartPageSelDlg::SetPositionMode(bool position)
{
    if (m_positionMode->isChecked() != position) {
        const QSignalBlocker a(m_positionMode), b(m_selectMode);
        m_positionMode->setChecked(position);
        m_selectMode->setChecked(!position);
    }
    m_dragging = false;
    m_pages->viewport()->setCursor(position ? Qt::SizeAllCursor : Qt::ArrowCursor);
    m_view->viewport()->setCursor(position ? Qt::SizeAllCursor : Qt::PointingHandCursor);
}

bool CChartPageSelDlg::PositionMode() const
{
    return m_positionMode->isChecked();
}

void CChartPageSelDlg::MoveChart(int dx, int dy)
{
    const QSize thumb = ThumbSize();
    if ((dx == 0 && dy == 0) || thumb.isEmpty())
        return;
    MoveChartByPages(double(dx) / thumb.width(), double(dy) / thumb.height());
}

void CChartPageSelDlg::MoveChartByPages(double fx, double fy)
{
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    const int w = m_view->PageLogWidth();
    const int h = m_view->Geometry().PageLogHeight();
    const int dx = int(std::lround(fx * w));
    const int dy = int(std::lround(fy * h));
    if (w <= 0 || h <= 0 || (dx == 0 && dy == 0))
        return;
    // The page grid moves the other way under the chart (diagram y is up).
    CTreeOpts &opts = m_view->Options();
    opts.pageXOrigin -= dx;
    opts.pageYOrigin += dy;
    m_view->SetEdited();
    Repaginate();
    // The grid moved: the whole of it in the view again.
    FitPageGrid();
}

QRectF CChartPageSelDlg::PageClientRect(int page) const
{
    const RtRect r = m_view->Geometry().GetPageRect(page);
    if (r.Width() <= 0 || r.Height() <= 0)
        return {};
    return QRectF(m_view->LogicalToClient(QPointF(r.left, r.top)), m_view->LogicalToClient(QPointF(r.right, r.bottom)))
        .normalized();
}

int CChartPageSelDlg::PageAt(QPoint client) const
{
    const int n = PageCount();
    for (int p = 0; p < n; ++p)
        if (PageClientRect(p).contains(QPointF(client)))
            return p;
    return -1;
}

bool CChartPageSelDlg::TogglePageAt(QPoint client)
{
    const int page = PageAt(client);
    QListWidgetItem *item = page >= 0 ? m_pages->item(page) : nullptr;
    if (!item)
        return false;
    item->setSelected(!item->isSelected());
    m_pages->scrollToItem(item);
    return true;
}

void CChartPageSelDlg::FitPageGrid()
{
    // The whole grid in the view, with a little room round it.
    RtRect grid = m_view->Geometry().GetPageRect(-1);
    if (grid.Width() <= 0 || grid.Height() <= 0)
        return;
    const int mx = grid.Width() / 20, my = grid.Height() / 20;
    grid.left -= mx;
    grid.right += mx;
    grid.top += my;
    grid.bottom -= my;
    m_view->Geometry().ZoomToRect(grid);
    m_view->viewport()->update();
    m_frames->update();
}

void CChartPageSelDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_view && isVisible())
        FitPageGrid();
}

void CChartPageSelDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitPageGrid();
}

QList<QRectF> CChartPageSelDlg::ChosenPageFrames() const
{
    QList<QRectF> out;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->item(i)->isSelected())
            out.append(PageClientRect(i));
    return out;
}

// The frames of the chosen pages over the diagram view.
CChartPageFrames::CChartPageFrames(CChartPageSelDlg *dialog)
    : QWidget(dialog->View()->viewport()), m_dialog(dialog)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("pageframes"));
    dialog->View()->viewport()->installEventFilter(this);
    setGeometry(parentWidget()->rect());
}

bool CChartPageFrames::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CChartPageFrames::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Highlight);
    QColor fill = colour;
    fill.setAlpha(40);
    QPen pen(colour, 3);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(fill);
    for (const QRectF &r : m_dialog->ChosenPageFrames())
        if (!r.isEmpty())
            painter.drawRect(r.adjusted(2, 2, -2, -2));
}

bool CChartPageSelDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (m_view && watched == m_view->viewport()) {
        // The diagram's own mouse actions are off here: a click chooses a
        // page, or (Position on Page) a drag moves the chart on the pages.
        // The wheel still zooms and scrolls.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (PositionMode()) {
                    m_dragStart = mouse->position().toPoint();
                    m_dragging = true;
                } else {
                    TogglePageAt(mouse->position().toPoint());
                }
            }
            return true;
        }
        case QEvent::MouseMove:
            return true;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_dragging && mouse->button() == Qt::LeftButton && PositionMode()) {
                m_dragging = false;
                const QPoint d = mouse->position().toPoint() - m_dragStart;
                const QRectF page = PageClientRect(0);
                if (!page.isEmpty())
                    MoveChartByPages(d.x() / page.width(), d.y() / page.height());
            }
            return true;
        }
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
    }
    if (watched == m_pages->viewport() && PositionMode()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragStart = mouse->position().toPoint();
                m_dragging = true;
            }
            return true;
        }
        case QEvent::MouseMove:
            return true;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_dragging && mouse->button() == Qt::LeftButton) {
                m_dragging = false;
                const QPoint d = mouse->position().toPoint() - m_dragStart;
                MoveChart(d.x(), d.y());
            }
            return true;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CChartPageSelDlg::accept()
{
    if (Ranges().isEmpty()) {
        QString text = QStringLiteral("No selection.  Please select one or more pages.");
        if (PositionMode())
            text += QStringLiteral("\n\nClick on \"Select Page\" to re-enable page selection.");
        UtMessageBox(this, text);
        return;
    }
    if (!m_savePath.isEmpty()) {
        QString error;
        if (!m_view->SaveChartFile(m_savePath, GetFileIdText(), ProjectTitle(), &error)) {
            UtShowProblem(this);
            return;
        }
    }
    m_title = m_view->ShortTitle();
    QDialog::accept();
}

// ---- chart items ----

namespace {

QString ItemFileName(int number, const QString &name)
{
    return QStringLiteral("R%1-%2.qkc").arg(number, 2, 10, QLatin1Char('0')).arg(name);
}

// Runs the chooser on a view; on OK a chart item of the book with the file
// saved at fileName and the chosen pages.
CQkBookItem *ChooseAndAdd(CQkBook &book, std::unique_ptr<CRelTreeView> view, const QString &fileName,
                          const QString &heading, QWidget *owner)
{
    const QString path = book.Folder() + u'/' + fileName;
    CChartPageSelDlg dlg(std::move(view), BookChartPixels(book, kChooserDpi), kChooserDpi, {}, true, path, owner);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    CQkBookItem *item = book.NewItem(BookItemKind::Chart);
    item->fileName = fileName;
    item->chartName = heading;
    item->heading = heading;
    item->ranges = dlg.Ranges();
    return item;
}

}   // namespace

bool BookBuildTree(CRelTreeView &view, const BookTreeRequest &request)
{
    if (request.kind < 0 || request.kind > 3 || (!request.person && !request.family))
        return false;
    // Built with the default options first, then again with the set-up's
    // generations, orientation and alignment.
    const bool built = request.person
                           ? view.BuildDiagramFromRoot(request.person, request.family, false, request.kind)
                           : view.BuildDiagramFromRootCouple(request.family, false, request.kind);
    if (!built || view.CountLayers() == 0)
        return false;
    CTreeOpts &opts = view.Options();
    const int up = request.kind == 1 ? opts.ancGens : std::clamp(request.up, 1, 1000);
    const int down = request.kind == 0 ? opts.descGens : std::clamp(request.down, 1, 1000);
    opts.SetKindAndGenerations(request.kind, up, down, request.countDownFromEach, 0);
    opts.orientation = std::clamp(request.orientation, 0, 3);
    opts.alignment = std::max(0, request.alignment);
    opts.printLandscape = 1;
    view.RebuildDiagram();
    return view.CountLayers() > 0;
}

bool BookBuildDiagram(CRelTreeView &view, const BookDiagramRequest &request)
{
    switch (request.type) {
    case CSelectDgmTypeDlg::kStandardFile:
    case CSelectDgmTypeDlg::kCustomFile: {
        if (request.path.isEmpty())
            return false;
        QString error;
        return view.ReadDiagramFile(request.path, request.person, request.family, &error) && view.CountLayers() > 0;
    }
    case CSelectDgmTypeDlg::kAncestors:
    case CSelectDgmTypeDlg::kDescendants:
    case CSelectDgmTypeDlg::kBoth:
    case CSelectDgmTypeDlg::kAllRelatives: {
        const int kind = request.type - CSelectDgmTypeDlg::kAncestors;
        if (request.person)
            return view.BuildDiagramFromRoot(request.person, request.family, false, kind) && view.CountLayers() > 0;
        return request.family && view.BuildDiagramFromRootCouple(request.family, false, kind) && view.CountLayers() > 0;
    }
    case CSelectDgmTypeDlg::kEveryone:
        // One descendant tree per progenitor: no root is needed.
        return view.Builder().CollectProgenitors() && view.CountLayers() > 0;
    default:
        return false;
    }
}

CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, int kind, QWidget *owner)
{
    return AddDiagramChartItem(book, person, nullptr, kind, owner);
}

CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, CFamRec *family, int kind, QWidget *owner)
{
    kind = std::clamp(kind, 0, 3);
    // The diagram's own set-up: root, generations, orientation, alignment.
    CSelectTreeDlg setup(owner);
    setup.treeType = kind;
    setup.rootIndividual = person;
    setup.rootFamily = person ? nullptr : family;
    setup.orientation = CRelTreeView::DefaultOptions().orientation;
    setup.alignment = CRelTreeView::DefaultOptions().alignment;
    setup.chooseParentFamily = [&setup](CIndRec *individual) { return AskDiagramParentFamily(&setup, individual); };
    setup.Prepare();
    if (BookExecDialog(&setup) != QDialog::Accepted)
        return nullptr;
    BookTreeRequest request;
    request.kind = setup.treeType;
    request.person = setup.rootIndividual;
    request.family = setup.rootFamily;
    request.orientation = setup.orientation;
    request.alignment = setup.alignment;
    request.countDownFromEach = setup.countDownFromEach;
    request.up = setup.generationsUp;
    request.down = setup.generationsDown;
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!BookBuildTree(*view, request)) {
        UtMessageBox(owner, QStringLiteral("A problem has occurred.  Unable to build the diagram."));
        return nullptr;
    }
    static const char *const kHeadings[] = {"Ancestor Diagram", "Descendant Diagram", "Ancestor and Descendant Diagram",
                                            "All Relatives Diagram"};
    const QString heading = QString::fromLatin1(kHeadings[std::clamp(request.kind, 0, 3)]);
    // The number the item will take.
    return ChooseAndAdd(book, std::move(view), ItemFileName(book.itemCounter + 1, QStringLiteral("diagram")), heading,
                        owner);
}

CQkBookItem *AddFanChartItem(CQkBook &book, CIndRec *person, QWidget *owner)
{
    CPickTreeDlg setup(owner);
    if (person)
        setup.SetRootPerson(person);
    if (BookExecDialog(&setup) != QDialog::Accepted)
        return nullptr;
    if (!setup.rootPerson) {
        UtMessageBox(owner, QStringLiteral("Please select a person first."));
        return nullptr;
    }
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!view->BuildFanChart(setup.Settings(), false) || view->CountLayers() == 0) {
        UtMessageBox(owner, QStringLiteral("A problem has occurred.  Unable to build the diagram."));
        return nullptr;
    }
    return ChooseAndAdd(book, std::move(view), ItemFileName(book.itemCounter + 1, QStringLiteral("fan chart")),
                        QStringLiteral("Fan Chart"), owner);
}

CQkBookItem *AddOtherDiagramItem(CQkBook &book, CIndRec *person, CFamRec *family, QWidget *owner)
{
    CSelectDgmTypeDlg setup(owner);
    if (CWorkspaceHost *host = WorkspaceHost()) {
        setup.standardFolder = StandardDiagramFolder();
        setup.customFolder = host->AppFolder(AppFolder::DiagramsCustom);
    }
    setup.rootIndividual = person;
    setup.rootFamily = person ? nullptr : family;
    setup.pickRecord = [&setup](int kind, CRecordNode *current) { return PickDiagramRootRecord(&setup, kind, current); };
    setup.chooseParentFamily = [&setup](CIndRec *individual) { return AskDiagramParentFamily(&setup, individual); };
    setup.Prepare();
    if (BookExecDialog(&setup) != QDialog::Accepted)
        return nullptr;
    BookDiagramRequest request;
    request.type = setup.type;
    request.path = setup.path;
    request.person = setup.rootIndividual;
    request.family = setup.rootFamily;
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!BookBuildDiagram(*view, request)) {
        UtMessageBox(owner, QStringLiteral("A problem has occurred.  Unable to build the diagram."));
        return nullptr;
    }
    QString heading = view->ShortTitle();
    if (heading.isEmpty() || heading == QStringLiteral("Diagram Window"))
        heading = QStringLiteral("Diagram");
    return ChooseAndAdd(book, std::move(view), ItemFileName(book.itemCounter + 1, QStringLiteral("diagram")), heading,
                        owner);
}

CQkBookItem *AddSavedChartItem(CQkBook &book, const QString &chartPath, QWidget *owner)
{
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!BookLoadChart(*view, chartPath)) {
        UtMessageBox(owner, QStringLiteral("An error has occurred.  Unable to open chart file."));
        return nullptr;
    }
    const QString name = QFileInfo(chartPath).completeBaseName();
    return ChooseAndAdd(book, std::move(view), ItemFileName(book.itemCounter + 1, name), name, owner);
}

bool EditChartItem(CQkBookItem &item, QWidget *owner)
{
    CQkBook *book = item.Book();
    if (!book || item.fileName.isEmpty())
        return false;
    const QString path = book->Folder() + u'/' + item.fileName;
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!BookLoadChart(*view, path)) {
        UtMessageBox(owner, QStringLiteral("An error has occurred.  Unable to open chart file."));
        return false;
    }
    CChartPageSelDlg dlg(std::move(view), BookChartPixels(*book, kChooserDpi), kChooserDpi, item.ranges, false, path,
                         owner);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    item.ranges = dlg.Ranges();
    // The pictures of the old choice are out of date.
    for (int page = 1; QFile::exists(item.PageImagePath(page)); ++page)
        QFile::remove(item.PageImagePath(page));
    return true;
}


