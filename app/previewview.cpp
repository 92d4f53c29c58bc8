// The print preview over the main window, and the main frame's preview mode.

#include "app/previewview.h"

#include "app/mainframe.h"
#include "app/navigationwnd.h"
#include "app/qkapp.h"
#include "workspace/subview.h"
#include "ui/commands/commandids.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CQkPreviewView::CQkPreviewView(QPrinter *printer, QWidget *parent) : QPrintPreviewWidget(printer, parent)
{
    setObjectName(QStringLiteral("CQkPreviewView"));
}

CQkPreviewFrame::CQkPreviewFrame(CMainFrame *frame, CSubView *subView)
    : QWidget(frame), m_frame(frame), m_subView(subView)
{
    setObjectName(QStringLiteral("PrintPreviewFrame"));
    setAutoFillBackground(true);
    // The preview has a printer of its own made from the window's settings,
    // so that closing the window while the preview is shown leaves nothing
    // dangling; it prints through the window's own road.
    m_printer = MakePrinter(subView);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("PreviewBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    const struct
    {
        const char *name, *text;
        void (CQkPreviewFrame::*slot)();
    } buttons[] = {
        {"Print", "&Print...", &CQkPreviewFrame::Print},
        {"Next", "&Next Page", &CQkPreviewFrame::NextPage},
        {"Previous", "Pre&v Page", &CQkPreviewFrame::PreviousPage},
        {"Pages", "&Two Page", &CQkPreviewFrame::ToggleTwoPages},
        {"ZoomIn", "Zoom &In", &CQkPreviewFrame::ZoomIn},
        {"ZoomOut", "Zoom &Out", &CQkPreviewFrame::ZoomOut},
        {"Close", "&Close", &CQkPreviewFrame::Close},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.text), bar);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, b.slot);
        row->addWidget(button);
    }
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    row->addSpacing(12);
    row->addWidget(m_pageLabel);
    row->addStretch(1);
    column->addWidget(bar);

    m_pages = new QWidget(this);
    auto *side = new QHBoxLayout(m_pages);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    m_view = new CQkPreviewView(m_printer.get(), m_pages);
    m_view->installEventFilter(this);
    side->addWidget(m_view, 1);
    column->addWidget(m_pages, 1);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        if (m_subView)
            m_subView->PrintTo(*printer);
    });
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &CQkPreviewFrame::UpdateBar);
    // The window going away ends the preview. The pointer is let go first:
    // while the window is destroyed it is no longer a window of ours, and
    // nothing may be asked of it.
    connect(subView, &QObject::destroyed, this, [this] {
        m_subView = nullptr;
        Close();
    });

    if (QWidget *work = frame->centralWidget())
        work->installEventFilter(this);
    FollowWorkArea();
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    m_view->updatePreview();
    // Two pages side by side when the window asks for them and has them.
    SetTwoPages(subView->GetPreviewPagesShown() >= 2 && m_view->pageCount() > 1);
    UpdateBar();
}

CQkPreviewFrame::~CQkPreviewFrame()
{
    // The views go before the printers their pages belong to.
    delete m_second;
    m_second = nullptr;
    delete m_view;
    m_view = nullptr;
}

std::unique_ptr<QPrinter> CQkPreviewFrame::MakePrinter(CSubView *subView) const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinter *own = subView->HasPrinterSettings() ? subView->GetPrinter() : nullptr)
        printer->setPrinterName(own->printerName());
    else
        printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageLayout(subView->GetPreviewPageLayout());
    return printer;
}

int CQkPreviewFrame::PageCount() const
{
    return m_view->pageCount();
}

int CQkPreviewFrame::CurrentPage() const
{
    return m_current;
}

QPushButton *CQkPreviewFrame::Button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

int CQkPreviewFrame::PagesShown() const
{
    return m_twoPages ? 2 : 1;
}

void CQkPreviewFrame::ShowPages(int first)
{
    const int pages = m_view->pageCount();
    // In two-page mode the last view shows the last two pages.
    const int last = m_twoPages ? qMax(1, pages - 1) : qMax(1, pages);
    m_current = qBound(1, first, last);
    if (m_second)
        m_second->setVisible(m_twoPages && m_current + 1 <= pages);
    ApplyPages();
    UpdateBar();
}

void CQkPreviewFrame::ApplyPages()
{
    m_view->setCurrentPage(m_current);
    if (m_second && m_twoPages && m_current + 1 <= m_view->pageCount())
        m_second->setCurrentPage(m_current + 1);
}

void CQkPreviewFrame::SetTwoPages(bool two)
{
    m_twoPages = two && m_view->pageCount() > 1;
    if (m_twoPages && !m_second && m_subView) {
        // The right-hand page: a second view of the same pages, on a printer
        // of its own.
        m_secondPrinter = MakePrinter(m_subView);
        m_second = new CQkPreviewView(m_secondPrinter.get(), m_pages);
        m_second->setObjectName(QStringLiteral("CQkPreviewViewRight"));
        m_second->installEventFilter(this);
        static_cast<QHBoxLayout *>(m_pages->layout())->addWidget(m_second, 1);
        connect(m_second, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
            if (m_subView)
                m_subView->PrintTo(*printer);
        });
        m_second->setZoomMode(QPrintPreviewWidget::FitInView);
        m_second->updatePreview();
    }
    if (m_second) {
        m_second->setZoomMode(QPrintPreviewWidget::FitInView);
        m_second->setVisible(m_twoPages);
    }
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    ShowPages(m_current);
}

void CQkPreviewFrame::NextPage()
{
    ShowPages(m_current + 1);
}

void CQkPreviewFrame::PreviousPage()
{
    ShowPages(m_current - 1);
}

void CQkPreviewFrame::ToggleTwoPages()
{
    SetTwoPages(!m_twoPages);
}

void CQkPreviewFrame::ZoomIn()
{
    m_view->zoomIn();
    if (m_second && m_twoPages)
        m_second->setZoomFactor(m_view->zoomFactor());
    UpdateBar();
}

void CQkPreviewFrame::ZoomOut()
{
    m_view->zoomOut();
    if (m_second && m_twoPages)
        m_second->setZoomFactor(m_view->zoomFactor());
    UpdateBar();
}

void CQkPreviewFrame::Print()
{
    // The preview closes and the window prints as File > Print does.
    QPointer<CMainFrame> frame = m_frame;
    Close();
    if (frame)
        frame->ExecuteCommand(CommandId::FilePrint);
}

void CQkPreviewFrame::Close()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_frame)
        m_frame->OnEndPrintPreview();
}

void CQkPreviewFrame::UpdateBar()
{
    const int pages = m_view->pageCount();
    const int current = m_current;
    const bool second = m_twoPages && current + 1 <= pages;
    const int lastShown = second ? current + 1 : current;
    if (QPushButton *b = Button(QStringLiteral("Next")))
        b->setEnabled(lastShown < pages);
    if (QPushButton *b = Button(QStringLiteral("Previous")))
        b->setEnabled(current > 1);
    if (QPushButton *b = Button(QStringLiteral("Pages"))) {
        b->setText(m_twoPages ? QStringLiteral("&One Page") : QStringLiteral("&Two Page"));
        b->setEnabled(pages > 1);
    }
    if (QPushButton *b = Button(QStringLiteral("ZoomOut")))
        b->setEnabled(m_view->zoomFactor() > 0.05);
    m_pageLabel->setText(second ? QStringLiteral("Pages %1-%2 of %3").arg(current).arg(lastShown).arg(pages)
                                : QStringLiteral("Page %1 of %2").arg(current).arg(pages));
}

void CQkPreviewFrame::FollowWorkArea()
{
    if (!m_frame || !m_frame->centralWidget())
        return;
    setGeometry(m_frame->centralWidget()->geometry());
    raise();
}

bool CQkPreviewFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A view refits its page when resized (the second view coming or going
    // halves or doubles the width): the pages are put back once the layout
    // has settled.
    if ((watched == m_view || (m_second && watched == m_second)) && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &CQkPreviewFrame::ApplyPages);
    if (m_frame && watched == m_frame->centralWidget() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FollowWorkArea();
    return QWidget::eventFilter(watched, event);
}

void CQkPreviewFrame::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: Close(); return;
    case Qt::Key_PageDown: NextPage(); return;
    case Qt::Key_PageUp: PreviousPage(); return;
    default: QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------
// The main frame's preview mode

void CMainFrame::SetPreviewMode(bool entering)
{
    if (entering == m_previewMode)
        return;
    if (entering) {
        // The menu of no window, without the navigation bar; menu switching
        // waits until the preview ends.
        SetMenuForSubView(nullptr);
        m_previewMode = true;
        m_previewNavigation = IsNavigationBarShown();
        if (m_navigation)
            m_navigation->setVisible(false);
        m_mdi->setEnabled(false);
    } else {
        m_previewMode = false;
        m_mdi->setEnabled(true);
        if (m_navigation && m_previewNavigation)
            ShowNavigationBar(true);
        CSubView *active = m_app ? m_app->GetActiveSubView() : nullptr;
        SetMenuForSubView(active);
    }
    UpdateCommands();
}

bool CMainFrame::IsInPrintPreview() const
{
    return PreviewFrame() != nullptr;
}

CQkPreviewFrame *CMainFrame::PreviewFrame() const
{
    for (CQkPreviewFrame *preview : findChildren<CQkPreviewFrame *>(QString(), Qt::FindDirectChildrenOnly))
        if (!preview->property("ending").toBool())
            return preview;
    return nullptr;
}

bool CMainFrame::DoPrintPreview(CSubView *subView)
{
    if (!subView || IsInPrintPreview())
        return false;
    if (!subView->IsReadyToPreview())
        return false;
    SetPreviewMode(true);
    auto *preview = new CQkPreviewFrame(this, subView);
    preview->show();
    preview->raise();
    preview->setFocus();
    return true;
}

void CMainFrame::OnEndPrintPreview()
{
    CQkPreviewFrame *preview = PreviewFrame();
    if (!preview)
        return;
    preview->setProperty("ending", true);
    if (CSubView *sub = preview->SubView())
        sub->OnEndPrintPreview();
    preview->hide();
    preview->deleteLater();
    SetPreviewMode(false);
    if (CSubView *sub = preview->SubView())
        sub->setFocus();
    update();
}
