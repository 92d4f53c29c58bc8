// The print preview over the main window, and the main frame's preview mode.

#include "app/previewview.h"

#include "app/mainframe.h"
#include "app/navigationwnd.h"
#include "app/qkapp.h"
#include "workspace/subview.h"
#include "ui/commandids.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPrinter>
#include <QPushButton>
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
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (QPrinter *own = subView->HasPrinterSettings() ? subView->GetPrinter() : nullptr)
        m_printer->setPrinterName(own->printerName());
    else
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageLayout(subView->GetPreviewPageLayout());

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
        {"Pages", "&All Pages", &CQkPreviewFrame::ToggleAllPages},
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

    m_view = new CQkPreviewView(m_printer.get(), this);
    column->addWidget(m_view, 1);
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
    UpdateBar();
}

CQkPreviewFrame::~CQkPreviewFrame() = default;

int CQkPreviewFrame::PageCount() const
{
    return m_view->pageCount();
}

int CQkPreviewFrame::CurrentPage() const
{
    return m_view->currentPage();
}

QPushButton *CQkPreviewFrame::Button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void CQkPreviewFrame::NextPage()
{
    m_view->setCurrentPage(qMin(m_view->pageCount(), m_view->currentPage() + 1));
    UpdateBar();
}

void CQkPreviewFrame::PreviousPage()
{
    m_view->setCurrentPage(qMax(1, m_view->currentPage() - 1));
    UpdateBar();
}

void CQkPreviewFrame::ToggleAllPages()
{
    m_allPages = !m_allPages;
    if (m_allPages)
        m_view->setAllPagesViewMode();
    else
        m_view->setSinglePageViewMode();
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    UpdateBar();
}

void CQkPreviewFrame::ZoomIn()
{
    m_view->zoomIn();
    UpdateBar();
}

void CQkPreviewFrame::ZoomOut()
{
    m_view->zoomOut();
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
    const int current = m_view->currentPage();
    if (QPushButton *b = Button(QStringLiteral("Next")))
        b->setEnabled(current < pages);
    if (QPushButton *b = Button(QStringLiteral("Previous")))
        b->setEnabled(current > 1);
    if (QPushButton *b = Button(QStringLiteral("Pages"))) {
        b->setText(m_allPages ? QStringLiteral("&One Page") : QStringLiteral("&All Pages"));
        b->setEnabled(pages > 1 || m_allPages);
    }
    if (QPushButton *b = Button(QStringLiteral("ZoomOut")))
        b->setEnabled(m_view->zoomFactor() > 0.05);
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(current).arg(pages));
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
