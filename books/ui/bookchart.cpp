#include "books/ui/bookchart.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/booksui.h"
#include "core/stdiofile.h"
#include "core/ui/messageservice.h"
#include "diagram/ui/chartfile.h"
#include "diagram/ui/reltreeview.h"
#include "model/tree/datatree.h"
#include "workspace/workspacehost.h"

#include <QBuffer>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kChooserDpi = 150;
constexpr int kMaxChartPages = 999;   // pages offered by the chooser

std::function<QString()> &chartsFolder()
{
    static std::function<QString()> f;
    return f;
}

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

void SetBookChartsFolderFunction(std::function<QString()> folder)
{
    chartsFolder() = std::move(folder);
}

QString BookChartsFolder()
{
    return chartsFolder() ? chartsFolder()() : QString();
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
    view.PrepareBookPage(pixels.width(), pixels.height(), page.mmW, page.mmH, dpi, dpi);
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
        if (!view->SavePageAsImage(8, imagePaths[i], pixels.width(), pixels.height(), qRound(pixels.width() * 25.4 / dpi),
                                   qRound(pixels.height() * 25.4 / dpi), dpi, dpi, pages[i], &failed) &&
            (!failed || !view->SavePageAsImage(8, imagePaths[i], pixels.width(), pixels.height(),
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
    resize(760, 560);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Click the pages of the chart that go into the book:"), this));
    m_pages = new QListWidget(this);
    m_pages->setViewMode(QListView::IconMode);
    m_pages->setResizeMode(QListView::Adjust);
    m_pages->setMovement(QListView::Static);
    m_pages->setSelectionMode(QAbstractItemView::MultiSelection);
    m_pages->setIconSize(QSize(150, 150));
    m_pages->setSpacing(6);
    layout->addWidget(m_pages, 1);

    auto *row = new QHBoxLayout;
    auto *scaleLabel = new QLabel(QStringLiteral("&Scale:"), this);
    row->addWidget(scaleLabel);
    m_scale = new QSpinBox(this);
    scaleLabel->setBuddy(m_scale);
    m_scale->setRange(5, 500);
    m_scale->setSuffix(QStringLiteral("%"));
    m_scale->setObjectName(QStringLiteral("2668"));
    row->addWidget(m_scale);
    auto *all = new QPushButton(QStringLiteral("Select &All"), this);
    all->setObjectName(QStringLiteral("1702"));
    auto *none = new QPushButton(QStringLiteral("&Clear All"), this);
    none->setObjectName(QStringLiteral("1703"));
    row->addWidget(all);
    row->addWidget(none);
    m_count = new QLabel(this);
    row->addWidget(m_count, 1);
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChartPageSelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, this, &CChartPageSelDlg::SelectAll);
    connect(none, &QPushButton::clicked, this, &CChartPageSelDlg::ClearAll);
    connect(m_pages, &QListWidget::itemSelectionChanged, this, &CChartPageSelDlg::UpdateCount);

    int scaling = m_view->Options().scaling;
    if (scaling < 500 || scaling > 50000)
        scaling = 10000;
    m_view->Options().scaling = scaling;
    {
        const QSignalBlocker block(m_scale);
        m_scale->setValue(scaling / 100);
    }
    connect(m_scale, &QSpinBox::editingFinished, this, [this] { SetScale(m_scale->value()); });
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    if (newItem)
        m_view->CentrePageGrid();
    QList<int> chosen;
    for (const auto &r : ranges)
        for (int p = r.first; p <= r.second && chosen.size() < kMaxChartPages; ++p)
            chosen.append(p);
    FillPages(chosen);
    if (newItem || chosen.isEmpty())
        SelectAll();
}

CChartPageSelDlg::~CChartPageSelDlg() = default;

int CChartPageSelDlg::PageCount() const
{
    return std::min(m_view->PageCount(), kMaxChartPages);
}

void CChartPageSelDlg::FillPages(const QList<int> &chosen)
{
    const QSignalBlocker block(m_pages);
    m_pages->clear();
    const int n = PageCount();
    // Thumbnails: the page drawn small, framed.
    const QSize thumb = QSize(m_pixels).scaled(140, 140, Qt::KeepAspectRatio);
    for (int p = 0; p < n; ++p) {
        QImage image(thumb, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            m_view->DrawPageForBook(painter, thumb.width(), thumb.height(), p);
            painter.setPen(Qt::gray);
            painter.drawRect(0, 0, thumb.width() - 1, thumb.height() - 1);
        }
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(image)), QStringLiteral("Page %1").arg(p + 1), m_pages);
        item->setData(Qt::UserRole, p);
        item->setSelected(chosen.contains(p));
    }
    UpdateCount();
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

void CChartPageSelDlg::SetScale(int percent)
{
    percent = std::clamp(percent, 5, 500);
    if (percent * 100 == m_view->Options().scaling)
        return;
    m_view->Options().scaling = percent * 100;
    {
        const QSignalBlocker block(m_scale);
        m_scale->setValue(percent);
    }
    BookPrepareChartPages(*m_view, m_pixels, m_dpi);
    m_view->CentrePageGrid();
    // The page grid changed: every page again.
    FillPages({});
    SelectAll();
}

void CChartPageSelDlg::accept()
{
    if (Ranges().isEmpty()) {
        UtMessageBox(this, QStringLiteral("No selection.  Please select one or more pages."));
        return;
    }
    if (!m_savePath.isEmpty()) {
        QString error;
        if (!m_view->SaveChartFile(m_savePath, GetFileIdText(), ProjectTitle(), &error)) {
            UtMessageBox(this, QStringLiteral("A problem occurred.  Task may not have completed correctly."));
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

CQkBookItem *AddDiagramChartItem(CQkBook &book, CIndRec *person, int kind, QWidget *owner)
{
    if (!person) {
        UtMessageBox(owner, QStringLiteral("Please select a person first."));
        return nullptr;
    }
    std::unique_ptr<CRelTreeView> view = NewChartView();
    if (!view->BuildDiagramFromRoot(person, nullptr, true, std::clamp(kind, 0, 3)) || view->CountLayers() == 0)
        return nullptr;
    static const char *const kHeadings[] = {"Ancestor Diagram", "Descendant Diagram", "Ancestor and Descendant Diagram",
                                            "All Relatives Diagram"};
    const QString heading = QString::fromLatin1(kHeadings[std::clamp(kind, 0, 3)]);
    // The number the item will take.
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

void RegisterBookCharts()
{
    CQkBook::SetChartImagesFunction(&BookDrawChartImages);
}
