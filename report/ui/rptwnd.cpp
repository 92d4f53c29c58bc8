#include "report/ui/rptwnd.h"

#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "report/document/newrptformatter.h"
#include "report/engine/newreport.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptpagedlgs.h"
#include "recordlists/ui/recdlgbase.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "ui/uiimages.h"

#include <QAction>
#include <QApplication>
#include <climits>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>

namespace {

// A4 portrait in DIPs (96 per inch): the placeholder's page.
constexpr double kRptA4WidthDips = 210.0 / 25.4 * 96.0;
constexpr double kRptA4HeightDips = 297.0 / 25.4 * 96.0;
constexpr int kRptMinZoom = 5;
constexpr int kRptMaxZoom = 500;

// The zoom box's percentages (Page Width and Whole Page are on the tool bar).
const char *const kRptZoomChoices[] = {"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%"};

struct RptPaneButton
{
    int id;
    const char *text;
};
// A book's pane: the same buttons; Records... is hidden.
const char *BookButtonText(int id, const char *text)
{
    switch (id) {
    case RptCmd::Refresh: return "Refresh Book...";
    case RptCmd::Options: return "Edit Book...";
    case RptCmd::SaveAs: return "Save Book As...";
    default: return text;
    }
}

const RptPaneButton kRptPaneButtons[] = {
    {RptCmd::Refresh, "Refresh Report"}, {RptCmd::Options, "Options..."},       {RptCmd::Records, "Records..."},
    {RptCmd::CopyPage, "Copy Page..."},  {RptCmd::GoToPage, "Go To Page..."},   {RptCmd::Print, "Print..."},
    {RptCmd::PrintSetup, "Printer Setup..."}, {RptCmd::SaveAs, "Save Report As..."}, {RptCmd::Close, "Close"},
};

} // namespace

// ---------------------------------------------------------------------------
// CRptViewer

CRptViewer::CRptViewer(CRptWnd *owner) : QAbstractScrollArea(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("Qk Rpt Viewer"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

int CRptViewer::ShownPageCount() const
{
    return std::max(1, m_owner->PageCount());
}

QSize CRptViewer::PagePixelSize() const
{
    const QSizeF dips = m_owner->PageSizeDips();
    const double scale = m_owner->GetZoomPercent() / 100.0;
    return QSize(std::max(1, qRound(dips.width() * scale)), std::max(1, qRound(dips.height() * scale)));
}

int CRptViewer::FitPercent(int mode) const
{
    const QSizeF dips = m_owner->PageSizeDips();
    if (dips.width() <= 0 || dips.height() <= 0 || mode == 0)
        return 100;
    const int columns = m_owner->TwoPages() ? 2 : 1;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const double width = viewport()->width() - (mode == 1 ? 0 : 0) - columns * 2 * kPageGap;
    double percent = 100.0 * std::max(1.0, width - (mode == 1 ? scrollBar : 0)) / (columns * dips.width());
    if (mode == 2) {
        const double height = viewport()->height() - 2 * kPageGap;
        percent = std::min(percent, 100.0 * std::max(1.0, height) / dips.height());
    }
    return std::clamp(int(percent), kRptMinZoom, kRptMaxZoom);
}

int CRptViewer::ContentWidth() const
{
    const int columns = m_owner->TwoPages() ? 2 : 1;
    return columns * (PagePixelSize().width() + 2 * kPageGap);
}

int CRptViewer::ContentHeight() const
{
    const int stride = PagePixelSize().height() + 2 * kPageGap;
    return m_owner->GetPagePosition(ShownPageCount() - 1) + stride;
}

QRect CRptViewer::PageRect(int index) const
{
    const QSize page = PagePixelSize();
    const int left = std::max(0, (viewport()->width() - ContentWidth()) / 2);
    const int column = m_owner->TwoPages() ? m_owner->GetPageColumn(index) : 0;
    const int x = left + column * (page.width() + 2 * kPageGap) + kPageGap;
    return QRect(QPoint(x, m_owner->GetPagePosition(index) + kPageGap), page);
}

void CRptViewer::Relayout()
{
    const int current = CurrentPage();
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, ContentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    if (current >= 0)
        verticalScrollBar()->setValue(m_owner->GetPagePosition(current));
    viewport()->update();
}

void CRptViewer::GetVisiblePageRange(int *first, int *last) const
{
    *first = *last = -1;
    if (m_owner->PageCount() <= 0)
        return;
    const QRect visible(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                        viewport()->height());
    for (int i = 0; i < m_owner->PageCount(); ++i) {
        if (PageRect(i).translated(horizontalScrollBar()->value(), 0).intersects(visible)) {
            if (*first < 0)
                *first = i;
            *last = i;
        }
    }
}

int CRptViewer::CurrentPage() const
{
    int first = -1, last = -1;
    GetVisiblePageRange(&first, &last);
    if (first < 0)
        return -1;
    // The page whose top is nearest the top of the view; a page scrolled
    // mostly out of sight above gives way to the next.
    const int y = verticalScrollBar()->value();
    const QRect rect = PageRect(first);
    if (first < last && rect.bottom() - y < viewport()->height() / 3)
        return first + 1;
    return first;
}

void CRptViewer::ScrollToPosition(int y)
{
    verticalScrollBar()->setValue(y);
}

int CRptViewer::RowStride() const
{
    return PagePixelSize().height() + 2 * kPageGap;
}

int CRptViewer::RowCount() const
{
    const int stride = RowStride();
    return stride > 0 ? m_owner->GetPagePosition(ShownPageCount() - 1) / stride + 1 : 0;
}

void CRptViewer::StepPage(bool up)
{
    if (m_owner->PageCount() <= 0)
        return;
    if (m_owner->ZoomMode() == 2) {
        m_owner->Pane()->StepWholePage(up);
        return;
    }
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const int position = std::clamp(bar->value() + (up ? -height : height), 0, std::max(0, bar->maximum()));
    if (position != bar->value()) {
        ScrollToPosition(position);
        m_owner->OnViewerScrolled();
    }
}

void CRptViewer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        StepPage(event->key() == Qt::Key_PageUp);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CRptViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(128, 128, 128));
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const QRect visible(dx, dy, viewport()->width(), viewport()->height());
    const QSizeF dips = m_owner->PageSizeDips();
    const double scale = m_owner->GetZoomPercent() / 100.0;
    for (int i = 0; i < ShownPageCount(); ++i) {
        QRect page = PageRect(i).translated(dx, 0);
        if (!page.intersects(visible))
            continue;
        page.translate(-dx, -dy);
        painter.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        painter.fillRect(page, Qt::white);
        painter.save();
        painter.setClipRect(page);
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        m_owner->DrawPage(painter, i);
        painter.restore();
        Q_UNUSED(dips);
    }
}

void CRptViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
    m_owner->OnViewerScrolled();
}

void CRptViewer::ScrollByWheel(int delta)
{
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / 120;
    m_wheelRemainder -= notches * 120;
    QScrollBar *bar = verticalScrollBar();
    if (notches == 0 || bar->maximum() <= bar->minimum())
        return;
    const int position = std::clamp(bar->value() - notches * std::max(1, bar->pageStep() / 8), bar->minimum(),
                                    bar->maximum());
    if (position != bar->value()) {
        ScrollToPosition(position);
        m_owner->OnViewerScrolled();
    }
}

void CRptViewer::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    // Shift+right-click on a report: its dump, for finding what makes a page.
    if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ShiftModifier) && m_owner->Report()
        && !m_owner->IsBook()) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("View Report Dump..."))->setData(2001);
        if (RunRecordMenu(&menu, event->globalPosition().toPoint()) == 2001)
            m_owner->ViewReportDump();
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CRptViewer::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        ScrollByWheel(event->angleDelta().y());
        event->accept();
        return;
    }
    // Ctrl+wheel zooms by whole notches.
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    m_wheelRemainder -= steps * 120;
    if (steps != 0)
        m_owner->ZoomByWheel(steps);
    event->accept();
}

void CRptViewer::scrollContentsBy(int, int)
{
    viewport()->update();
    m_owner->OnViewerScrolled();
}

QImage CRptViewer::PageImage(int index, int mode) const
{
    if (index < 0 || index >= m_owner->PageCount())
        return QImage();
    const QSizeF dips = m_owner->PageSizeDips();
    // 100 % of the screen: a DIP is a ninety-sixth of the screen's inch.
    double scale = logicalDpiX() / 96.0;
    if (mode == 3)
        scale = m_owner->GetZoomPercent() / 100.0;
    const QSize size(int(std::ceil(dips.width() * scale)), int(std::ceil(dips.height() * scale)));
    // Pictures past 400 megabytes are not made.
    if (size.isEmpty() || qint64(size.width()) * size.height() > 100'000'000)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    m_owner->DrawPage(painter, index);
    return image;
}

bool CRptViewer::CopyPageBitmap(int index, int mode)
{
    if (!m_owner->HasDocument()) {
        UtMessageBox(this, QStringLiteral("No page found to copy."));
        return false;
    }
    if (index < 0 || index >= m_owner->PageCount()) {
        UtMessageBox(this, QStringLiteral("Invalid page number.  Cannot copy."));
        return false;
    }
    const QImage image = PageImage(index, mode);
    if (image.isNull()) {
        UtMessageBox(this, QStringLiteral("Unable to copy in Bitmap format.  Image too large?"));
        return false;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        UtMessageBox(this, QStringLiteral("Unable to open clipboard."));
        return false;
    }
    clipboard->setImage(image);
    return true;
}

// ---------------------------------------------------------------------------
// CRptPaneDlg

CRptPaneDlg::CRptPaneDlg(CRptWnd *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("RptPaneDlg"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    auto *grid = new QGridLayout;
    m_pageLabel = new QLabel(QStringLiteral("Page:"), this);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("PageNumber"));
    m_page->setMinimum(0);
    m_page->setMaximum(0);
    m_page->setKeyboardTracking(false);
    m_pageOf = new QLabel(this);
    m_pageOf->setObjectName(QStringLiteral("PageOf"));
    grid->addWidget(m_pageLabel, 0, 0);
    grid->addWidget(m_page, 0, 1);
    grid->addWidget(m_pageOf, 0, 2);
    auto *zoomLabel = new QLabel(QStringLiteral("Zoom:"), this);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("Zoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char *choice : kRptZoomChoices)
        m_zoom->addItem(QString::fromLatin1(choice));
    grid->addWidget(zoomLabel, 1, 0);
    grid->addWidget(m_zoom, 1, 1, 1, 2);
    layout->addLayout(grid);
    // The zoom tool bars, one under the other below the zoom box, their
    // pictures at the "Toolbar Size" preference's size.
    const int iconSize = Prefs::toolbarSize == 1 ? 24 : Prefs::toolbarSize == 2 ? 32 : Prefs::toolbarSize == 3 ? 48 : 16;
    const qreal dpr = devicePixelRatioF();
    const QString strip = QStringLiteral("report-zoom.svg");
    const struct
    {
        int bar;
        int id;
        const char *tip;
        int cell;   // of the strip; -1 the command's own picture
    } tools[] = {{0, CommandId::ZoomIn, "Zoom In", -1},
                 {0, CommandId::ZoomOut, "Zoom Out", -1},
                 {1, CommandId::ReportPageWidth, "Page Width", 0},
                 {1, CommandId::ReportWholePage, "Whole Page", 1},
                 {1, CommandId::DiagramZoom100, "Reset Zoom to 100%", 2}};
    for (int b = 0; b < 2; ++b) {
        auto *bar = new CDlgToolBar(this);
        bar->setObjectName(b == 0 ? QStringLiteral("ZoomBar") : QStringLiteral("FitBar"));
        bar->setIconSize(QSize(iconSize, iconSize));
        bar->SetCommandOwner(this);
        for (const auto &t : tools) {
            if (t.bar != b)
                continue;
            const QIcon icon = t.cell < 0 ? UiCommandIcon(t.id, dpr) : UiStripIcon(strip, t.cell, {iconSize}, dpr);
            QAction *action = bar->AddButton(t.id, icon, QString::fromLatin1(t.tip));
            action->setText(QString::fromLatin1(t.tip));
            action->setObjectName(QString::number(t.id));
        }
        (b == 0 ? m_zoomBar : m_fitBar) = bar;
        layout->addWidget(bar);
    }
    m_twoPages = new QCheckBox(QStringLiteral("Two Pages"), this);
    m_twoPages->setObjectName(QStringLiteral("TwoPages"));
    layout->addWidget(m_twoPages);

    for (const RptPaneButton &b : kRptPaneButtons) {
        const bool book = m_owner->IsBook();
        auto *button = new QPushButton(QString::fromLatin1(book ? BookButtonText(b.id, b.text) : b.text), this);
        button->setObjectName(QString::number(b.id));
        if (b.id == RptCmd::SaveAs) {
            // The save-as menu: the file kinds, of which PDF is written so far.
            auto *menu = new QMenu(button);
            const struct
            {
                RptExportKind kind;
                const char *text;
            } kinds[] = {{RptExportKind::Pdf, "PDF File..."},
                         {RptExportKind::Html, "Web Page (HTML)..."},
                         {RptExportKind::Rtf, "Word-Processor Document (RTF)..."},
                         {RptExportKind::Text, "Text File..."}};
            for (const auto &k : kinds) {
                // A book is saved as a PDF file or an RTF document only.
                if (book && k.kind != RptExportKind::Pdf && k.kind != RptExportKind::Rtf)
                    continue;
                QAction *action = menu->addAction(QString::fromLatin1(k.text));
                if (k.kind == RptExportKind::Pdf)
                    action->setObjectName(QString::number(RptCmd::SavePdf));
                else
                    action->setObjectName(QStringLiteral("Export%1").arg(int(k.kind)));
                connect(action, &QAction::triggered, this, [this, kind = k.kind] { m_owner->ExportReport(kind); });
                if (!CRptWnd::CanExport(k.kind)) {
                    action->setEnabled(false);
                    action->setStatusTip(QStringLiteral("Not available yet: this needs the report's file writers, "
                                                        "which are not part of this version."));
                    action->setToolTip(action->statusTip());
                }
            }
            if (!book) {
                menu->addSeparator();
                QAction *custom = menu->addAction(QStringLiteral("Custom Report Type..."));
                custom->setObjectName(QString::number(RptCmd::SaveAsCustom));
                connect(custom, &QAction::triggered, this,
                        [this] { m_owner->OnPaneCommand(RptCmd::SaveAsCustom); });
            }
            menu->setToolTipsVisible(true);
            button->setMenu(menu);
        } else {
            connect(button, &QPushButton::clicked, this, [this, id = b.id] { m_owner->OnPaneCommand(id); });
        }
        layout->addWidget(button);
    }
    m_recordsLabel = new QLabel(QStringLiteral("Page Records"), this);
    m_recordsLabel->setObjectName(QStringLiteral("PageRecordsLabel"));
    layout->addWidget(m_recordsLabel);
    m_records = new QListWidget(this);
    m_records->setObjectName(QStringLiteral("PageRecords"));
    m_records->setContextMenuPolicy(Qt::CustomContextMenu);
    // A long title (a source's) ends in "..." within the pane, its whole
    // text in the row's tip, instead of running under a scroll bar.
    m_records->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_records->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_records, 1);
    // Without the list (a list report) the room below the buttons stays
    // empty instead of being shared out between the buttons.
    m_listGap = new QWidget(this);
    m_listGap->hide();
    layout->addWidget(m_listGap, 1);
    m_properties = new QPushButton(QStringLiteral("Properties"), this);
    m_properties->setObjectName(QStringLiteral("32802"));
    m_properties->setEnabled(false);
    layout->addWidget(m_properties);
    connect(m_properties, &QPushButton::clicked, this, [this] { ShowSelectedProperties(); });
    connect(m_records, &QListWidget::itemSelectionChanged, this, [this] {
        CRecordNode *record = SelectedRecord();
        m_properties->setEnabled(record != nullptr);
        // The Property Box and the side panes follow the record chosen (not
        // the list being filled again).
        if (record && !m_updating && m_owner->Sink())
            m_owner->Sink()->OnPageRecordSelected(record);
    });
    connect(m_records, &QListWidget::itemDoubleClicked, this, [this] { ShowSelectedProperties(); });
    connect(m_records, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QListWidgetItem *row = m_records->itemAt(at);
        if (!row)
            return;
        m_records->clearSelection();
        row->setSelected(true);
        m_records->setCurrentItem(row);
        QMenu menu(this);
        menu.addAction(QStringLiteral("Properties"))->setData(1703);
        const QRect rect = m_records->visualItemRect(row);
        if (RunRecordMenu(&menu, m_records->viewport()->mapToGlobal(QPoint(at.x(), rect.bottom()))) == 1703)
            ShowSelectedProperties();
    });
    setFixedWidth(kPaneWidth);

    connect(m_page, &QSpinBox::valueChanged, this, [this](int number) {
        if (!m_updating && number > 0)
            m_owner->GoToPage(number, true);
    });
    connect(m_twoPages, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            m_owner->SetTwoPages(on);
    });
    connect(m_zoom, &QComboBox::activated, this, [this](int) { OnZoomEntered(); });
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] { OnZoomEntered(); });
}

void CRptPaneDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitButtonsToHeight(height());
}

void CRptPaneDlg::FitButtonsToHeight(int paneHeight)
{
    static const int kGiveWay[] = {RptCmd::CopyPage, RptCmd::GoToPage, RptCmd::Print,
                                   RptCmd::PrintSetup, RptCmd::SaveAs, RptCmd::Close};
    QLayout *box = layout();
    if (!box)
        return;
    // Measured with the list at its home height and every button back.
    const int listMinimum = m_records->minimumHeight();
    m_records->setVisible(m_listWanted);
    m_recordsLabel->setVisible(m_listWanted);
    m_records->setMinimumHeight(m_listWanted ? kListHomeHeight : 0);
    for (int id : kGiveWay)
        if (QPushButton *b = Button(id))
            b->setVisible(true);
    // The tools the Report menu also has, last to give way (the fit tools
    // first).
    QWidget *const menuTools[] = {Button(RptCmd::Refresh), Button(RptCmd::Options), Button(RptCmd::Records),
                                  m_zoomBar, m_fitBar};
    for (QWidget *w : menuTools)
        if (w)
            w->setVisible(true);
    box->invalidate();
    for (int i = int(std::size(kGiveWay)) - 1; i >= 0 && box->minimumSize().height() > paneHeight; --i) {
        if (QPushButton *b = Button(kGiveWay[i]))
            b->setVisible(false);
        box->invalidate();
    }
    m_records->setMinimumHeight(listMinimum);
    // Still too low: the page records give way too, rather than the page
    // and zoom fields being squeezed below their text.
    if (m_listWanted && isVisible() && box->minimumSize().height() > paneHeight) {
        m_records->setVisible(false);
        m_recordsLabel->setVisible(false);
        box->invalidate();
    }
    // A very short pane: the menu's tools too, the page and zoom fields
    // staying whole.
    for (int i = int(std::size(menuTools)) - 1; i >= 0 && box->minimumSize().height() > paneHeight; --i) {
        if (menuTools[i])
            menuTools[i]->setVisible(false);
        box->invalidate();
    }
}

QPushButton *CRptPaneDlg::Button(int commandId) const
{
    return findChild<QPushButton *>(QString::number(commandId));
}

bool CRptPaneDlg::OnCmdMsg(int commandId)
{
    int mode = -1, percent = 0;
    switch (commandId) {
    case CommandId::ZoomIn:
    case CommandId::ReportZoomIn: m_owner->ZoomStep(true); return true;
    case CommandId::ZoomOut:
    case CommandId::ReportZoomOut: m_owner->ZoomStep(false); return true;
    case CommandId::ReportPageWidth: mode = 1; break;
    case CommandId::ReportWholePage: mode = 2; break;
    case CommandId::DiagramZoom100: mode = 0, percent = 100; break;
    default: return false;
    }
    if (m_owner->HasDocument() && m_owner->SetZoom(mode, percent))
        UpdatePageDisplay();
    return true;
}

bool CRptPaneDlg::OnUpdateCmdUI(int commandId, bool *enabled, bool *checked)
{
    switch (commandId) {
    case CommandId::ZoomIn:
    case CommandId::ZoomOut:
    case CommandId::ReportPageWidth:
    case CommandId::ReportWholePage:
    case CommandId::DiagramZoom100:
        *enabled = m_owner->HasDocument();
        *checked = false;
        return true;
    default: return false;
    }
}

void CRptPaneDlg::OnZoomEntered()
{
    if (m_updating)
        return;
    const QString text = m_zoom->currentText().trimmed();
    // A typed zoom is the number it starts with ("75%" and "75 percent" are
    // 75), held within the limits; text that does not start with a digit
    // changes nothing and the box shows the zoom in force again.
    qsizetype digits = 0;
    while (digits < text.size() && digits < 6 && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    if (digits > 0)
        m_owner->SetZoom(0, std::clamp(text.left(digits).toInt(), kRptMinZoom, kRptMaxZoom));
    UpdatePageDisplay();
}

void CRptPaneDlg::RefreshPageControls()
{
    UpdateTwoPageState();
    UpdateButtons();
}

void CRptPaneDlg::UpdateTwoPageState()
{
    m_updating = true;
    m_pageLabel->setText(m_owner->TwoPages() ? QStringLiteral("Pages:") : QStringLiteral("Page:"));
    m_twoPages->setChecked(m_owner->TwoPages());
    // A list report lists its records itself: "List..." chooses the list.
    const CNewReport *report = m_owner->Report();
    const bool list = report && report->TypeIndex() == 5;
    if (QPushButton *records = Button(RptCmd::Records))
        records->setText(list ? QStringLiteral("List...") : QStringLiteral("Records..."));
    if (list)
        m_records->clear();
    m_listWanted = !list;
    m_records->setVisible(m_listWanted);
    m_recordsLabel->setVisible(m_listWanted);
    m_listGap->setVisible(list);
    if (isVisible())
        FitButtonsToHeight(height());
    m_updating = false;
    UpdatePageDisplay();
}

void CRptPaneDlg::StepWholePage(bool previous)
{
    CRptViewer *viewer = m_owner->Viewer();
    const int stride = viewer->RowStride();
    const int rows = viewer->RowCount();
    if (stride <= 0 || rows <= 0)
        return;
    const int position = viewer->verticalScrollBar()->value();
    int row = position / stride;
    if (previous)
        row -= position % stride == 0 ? 1 : 0;
    else
        row += 1;
    row = std::clamp(row, 0, rows - 1);
    viewer->ScrollToPosition(row * stride);
    UpdatePageDisplay();
}

CRecordNode *CRptPaneDlg::SelectedRecord() const
{
    const QList<QListWidgetItem *> rows = m_records->selectedItems();
    if (rows.size() == 1 && m_owner->Book()) {
        // A book's row names its record by kind and id: the book's reports
        // are generated again while the row stays.
        const QListWidgetItem *row = rows.constFirst();
        CRecordNode *record = FindRecordById(row->data(Qt::UserRole + 1).toInt(), row->data(Qt::UserRole + 2).toInt());
        return record && !record->IsDeleted() ? record : nullptr;
    }
    CNewReport *report = m_owner->Report();
    if (rows.size() != 1 || !report)
        return nullptr;
    const int index = rows.constFirst()->data(Qt::UserRole).toInt();
    const CNewRptEntry *entry = index >= 0 && index < report->EntryCount() ? report->Entry(index) : nullptr;
    return entry && entry->record && !entry->record->IsDeleted() ? entry->record : nullptr;
}

bool CRptPaneDlg::ShowSelectedProperties()
{
    CRecordNode *record = SelectedRecord();
    if (!record || !m_owner->Sink())
        return false;
    m_owner->Sink()->ShowRecordProperties(record);
    return true;
}

bool CRptPaneDlg::ReportIsEmpty(bool tell)
{
    if (m_owner->PageCount() > 0)
        return false;
    if (!tell)
        return false;
    UtMessageBox(this, QStringLiteral("The current %1 has no content.")
                           .arg(m_owner->IsBook() ? QStringLiteral("book") : QStringLiteral("report")));
    return true;
}

void CRptPaneDlg::UpdatePageDisplay()
{
    m_updating = true;
    const int count = m_owner->PageCount();
    if (count <= 0) {
        m_page->setRange(0, 0);
        m_page->setValue(0);
        m_page->setEnabled(false);
        m_pageOf->clear();
    } else {
        const int firstNumber = m_owner->GetPageNumber(0);
        const int lastNumber = m_owner->GetPageNumber(count - 1);
        m_page->setEnabled(true);
        m_page->setRange(firstNumber, lastNumber);
        const int current = std::max(0, m_owner->Viewer()->CurrentPage());
        m_page->setValue(m_owner->GetPageNumber(current));
        m_pageOf->setText(QStringLiteral("of %1").arg(lastNumber));
    }
    // The zoom in force; in the fitted modes the percentage they show.
    if (!m_zoom->lineEdit()->hasFocus())
        m_zoom->setEditText(QStringLiteral("%1%").arg(m_owner->GetZoomPercent()));
    // The records of the entries on the visible pages.
    m_records->clear();
    int first = -1, last = -1;
    m_owner->Viewer()->GetVisiblePageRange(&first, &last);
    if (CNewReport *report = m_owner->Report(); report && first >= 0 && !m_records->isHidden()) {
        const int n = report->EntryCount();
        for (int i = 0; i < n; ++i) {
            const CNewRptEntry *entry = report->Entry(i);
            if (!entry || entry->firstPage > last)
                break;
            const CNewRptEntry *next = i + 1 < n ? report->Entry(i + 1) : nullptr;
            if (next && next->firstPage >= 0 && next->firstPage <= first && entry->firstPage < first)
                continue;   // ends before the first visible page
            if (entry->kind == CNewRptEntry::kSubject && entry->record && !entry->record->IsDeleted()) {
                auto *row = new QListWidgetItem(QStringLiteral("%1 [%2]").arg(entry->record->GetTextShared(0))
                                                    .arg(entry->record->GetRecordId()),
                                                m_records);
                row->setToolTip(row->text());
                // The entry, not the record: the report owns what it points at.
                row->setData(Qt::UserRole, i);
            }
        }
    } else if (CRptWndBook *book = m_owner->Book(); book && first >= 0 && !m_records->isHidden()) {
        for (CRecordNode *record : book->RecordsOnPages(first, last)) {
            if (!record || record->IsDeleted())
                continue;
            auto *row = new QListWidgetItem(
                QStringLiteral("%1 [%2]").arg(record->GetTextShared(0)).arg(record->GetRecordId()), m_records);
            row->setToolTip(row->text());
            row->setData(Qt::UserRole, -1);
            row->setData(Qt::UserRole + 1, record->GetRecordKind());
            row->setData(Qt::UserRole + 2, record->GetRecordId());
        }
    }
    m_updating = false;
}

void CRptPaneDlg::UpdateButtons()
{
    const bool hasPages = m_owner->PageCount() > 0;
    const bool hasReport = m_owner->HasDocument();
    Button(RptCmd::Refresh)->setEnabled(hasReport);
    Button(RptCmd::GoToPage)->setEnabled(hasPages);
    Button(RptCmd::Print)->setEnabled(hasPages);
    Button(RptCmd::PrintSetup)->setEnabled(true);
    Button(RptCmd::Close)->setEnabled(true);
    // Saving as a PDF file needs pages; the other file kinds are not part of
    // this window yet (their menu items say so).
    Button(RptCmd::SaveAs)->setEnabled(hasPages);
    Button(RptCmd::CopyPage)->setEnabled(hasPages);
    // The options sheet and the record chooser are not part of this window
    // yet (their tips say so).
    Button(RptCmd::Options)->setEnabled(hasReport);
    // Records... chooses the report's subjects again; a book has none.
    CNewReport *report = m_owner->Report();
    Button(RptCmd::Records)->setVisible(!m_owner->IsBook());
    Button(RptCmd::Records)->setEnabled(!m_owner->IsBook() && report && report->RecordKindValid());
    // The zoom tools while a report or book is shown (also before the pane
    // is first shown, which the bars' own idle update waits for).
    for (CDlgToolBar *bar : {m_zoomBar, m_fitBar})
        for (QAction *action : bar->actions())
            action->setEnabled(hasReport);
}

// ---------------------------------------------------------------------------
// CRptWnd

CRptWnd::CRptWnd(QWidget *parent, bool isBook, CRptWndSink *sink)
    : QWidget(parent), m_sink(sink), m_isBook(isBook)
{
    setObjectName(QStringLiteral("RptWnd"));
    m_zoomMode = isBook ? Prefs::bookZoomType : Prefs::rptZoomType;
    m_zoomPercent = isBook ? Prefs::bookZoomVal : Prefs::rptZoomVal;
    m_twoPages = isBook ? Prefs::book2Pages : Prefs::rpt2Pages;
    if (m_zoomMode < 0 || m_zoomMode > 2)
        m_zoomMode = 2;
    m_zoomPercent = m_zoomMode == 0 ? std::clamp(m_zoomPercent <= 0 ? 100 : m_zoomPercent, kRptMinZoom, kRptMaxZoom) : 0;
    m_viewer = new CRptViewer(this);
    m_pane = new CRptPaneDlg(this);
    LayoutPaneAndViewer();
    m_pane->RefreshPageControls();
    // The window's keys: Ctrl+L and Ctrl+K zoom anywhere in it, the keypad's
    // plus and minus on the pages (the pane's boxes take them as text); F6
    // and Shift+F6 go from pane to pane.
    const struct
    {
        QKeySequence keys;
        bool viewerOnly;
        std::function<void()> run;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_L), false, [this] { ZoomStep(true); }},
        {QKeySequence(Qt::CTRL | Qt::Key_K), false, [this] { ZoomStep(false); }},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), true, [this] { ZoomStep(true); }},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), true, [this] { ZoomStep(false); }},
        {QKeySequence(Qt::Key_F6), false, [this] { CyclePane(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), false, [this] { CyclePane(); }},
    };
    for (const auto &key : keys) {
        QWidget *on = key.viewerOnly ? static_cast<QWidget *>(m_viewer) : static_cast<QWidget *>(this);
        auto *action = new QAction(on);
        action->setShortcut(key.keys);
        action->setShortcutContext(key.viewerOnly ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, key.run);
        on->addAction(action);
    }
}

void CRptWnd::CyclePane()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus == m_viewer || (focus && m_viewer->isAncestorOf(focus))) {
        // The pane's first control that takes the focus.
        QWidget *next = m_pane->nextInFocusChain();
        while (next && next != m_pane && !(m_pane->isAncestorOf(next) && next->isVisibleTo(m_pane) &&
                                           next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        if (next && next != m_pane)
            next->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_viewer->setFocus(Qt::OtherFocusReason);
}

CRptWnd::~CRptWnd() = default;

void CRptWnd::SetReport(CNewReport *report)
{
    if (report != m_report.get())
        m_report.reset(report);
    m_viewer->Relayout();
    m_viewer->ScrollToPosition(0);
    m_pane->RefreshPageControls();
}

void CRptWnd::SetBook(CRptWndBook *book)
{
    m_book = book;
    m_viewer->Relayout();
    m_pane->RefreshPageControls();
}

int CRptWnd::PageCount() const
{
    if (m_book)
        return std::max(0, m_book->BookPageCount());
    if (!m_report || m_report->IsGenerating() || !m_report->Paginator())
        return 0;
    return m_report->PageCount();
}

QSizeF CRptWnd::PageSizeDips() const
{
    if (m_book && PageCount() > 0) {
        const QSizeF size = m_book->BookPageSize();
        if (size.width() > 0 && size.height() > 0)
            return size;
    } else if (PageCount() > 0) {
        const CNewRptFormatter *formatter = m_report->Paginator();
        if (formatter->PageWidth() > 0 && formatter->PageHeight() > 0)
            return QSizeF(formatter->PageWidth(), formatter->PageHeight());
    }
    return QSizeF(kRptA4WidthDips, kRptA4HeightDips);
}

void CRptWnd::DrawPage(QPainter &painter, int index)
{
    if (PageCount() > 0) {
        if (index >= 0 && index < PageCount()) {
            if (m_book)
                m_book->DrawBookPage(painter, index);
            else
                m_report->DrawPage(painter, index);
        }
        return;
    }
    // The placeholder: says what is missing, in the middle of the page.
    const QSizeF page = PageSizeDips();
    QFont font = painter.font();
    font.setPointSizeF(14);
    painter.setFont(font);
    painter.setPen(QColor(96, 96, 96));
    const QString text = m_book     ? QStringLiteral("This book has no pages.")
                         : m_report ? QStringLiteral("This report has no pages.")
                                  : (m_isBook ? QStringLiteral("There is no book to show.")
                                              : QStringLiteral("There is no report to show."));
    painter.drawText(QRectF(QPointF(0, 0), page), Qt::AlignCenter | Qt::TextWordWrap, text);
}

QString CRptWnd::DocumentTitle() const
{
    if (m_book)
        return m_book->BookTitle();
    if (!m_report)
        return QString();
    // The report's title (a kind makes it from its subject); its display
    // name only when it has none.
    const QString title = m_report->GetTitle();
    return title.isEmpty() ? m_report->DisplayName() : title;
}

int CRptWnd::GetZoomPercent() const
{
    return m_zoomMode == 0 ? m_zoomPercent : m_viewer->FitPercent(m_zoomMode);
}

bool CRptWnd::SetZoom(int mode, int percent)
{
    if (mode < 0 || mode > 2)
        return false;
    if (mode == m_zoomMode && (mode != 0 || percent == m_zoomPercent))
        return false;
    m_zoomMode = mode;
    m_zoomPercent = mode == 0 ? std::clamp(percent, kRptMinZoom, kRptMaxZoom) : 0;
    m_zoomChanging = true;
    m_viewer->Relayout();
    m_zoomChanging = false;
    StoreZoomPrefs();
    if (m_sink)
        m_sink->OnZoomChanged();
    return true;
}

void CRptWnd::SetTwoPages(bool on)
{
    if (on == m_twoPages)
        return;
    m_twoPages = on;
    m_viewer->Relayout();
    m_pane->RefreshPageControls();
    StoreZoomPrefs();
}

void CRptWnd::StoreZoomPrefs()
{
    if (m_isBook) {
        Prefs::bookZoomType = m_zoomMode;
        Prefs::bookZoomVal = m_zoomPercent;
        Prefs::book2Pages = m_twoPages;
    } else {
        Prefs::rptZoomType = m_zoomMode;
        Prefs::rptZoomVal = m_zoomPercent;
        Prefs::rpt2Pages = m_twoPages;
    }
}

void CRptWnd::ZoomByWheel(int steps)
{
    if (steps == 0)
        return;
    const int current = GetZoomPercent();
    const int cut = current / 10 * 10;
    int result;
    if (steps > 0)
        result = cut + 10 * steps;
    else
        result = (current % 10 == 0 ? cut - 10 : cut) - 10 * (-steps - 1);
    result = std::clamp(result, kRptMinZoom, kRptMaxZoom);
    if (SetZoom(0, result))
        m_pane->UpdatePageDisplay();
}

bool CRptWnd::ZoomStep(bool in)
{
    if (!HasDocument())
        return false;
    const int current = GetZoomPercent();
    const int cut = current / 10 * 10;
    const int next = in ? cut + 10 : (current == cut ? cut - 10 : cut);
    if (!SetZoom(0, std::clamp(next, kRptMinZoom, kRptMaxZoom)))
        return false;
    m_pane->UpdatePageDisplay();
    return true;
}

int CRptWnd::GetStartPageNumber() const
{
    // The first page's printed number (a book's pages count in sequence).
    if (PageCount() > 0 && !m_book && m_report->Paginator()) {
        bool ok = false;
        const int n = m_report->Paginator()->PageNumberText(0).toInt(&ok);
        if (ok)
            return n;
    }
    return 1;
}

int CRptWnd::GetPageNumber(int index) const
{
    return PageCount() > 0 ? index + GetStartPageNumber() : 0;
}

int CRptWnd::GetPageIndex(int number) const
{
    return number - GetStartPageNumber();
}

int CRptWnd::GetPagePosition(int index) const
{
    const int stride = m_viewer->PagePixelSize().height() + 2 * CRptViewer::kPageGap;
    if (!m_twoPages)
        return index * stride;
    // Pairs like an open book: odd numbers on the right.
    if (GetStartPageNumber() % 2 == 0)
        return index / 2 * stride;
    return (index + 1) / 2 * stride;
}

int CRptWnd::GetPageColumn(int index) const
{
    return (index + GetStartPageNumber()) % 2 == 1 ? 1 : 0;
}

void CRptWnd::GoToPage(int page, bool isNumber)
{
    const int count = PageCount();
    if (count <= 0)
        return;
    const int index = isNumber ? GetPageIndex(page) : page;
    if (index < 0 || index >= count)
        return;
    m_viewer->ScrollToPosition(GetPagePosition(index));
    m_pane->UpdatePageDisplay();
}

bool CRptWnd::CanExport(RptExportKind kind)
{
    return true;
}

bool CRptWnd::ExportReport(RptExportKind kind)
{
    if (PageCount() <= 0 || !CanExport(kind))
        return false;
    switch (kind) {
    case RptExportKind::Pdf:
        OnPaneCommand(RptCmd::SavePdf);
        return true;
    default:
        return m_sink && m_sink->OnExportReport(kind);
    }
}

bool CRptWnd::AskGoToPage()
{
    const int count = PageCount();
    if (count <= 0)
        return false;
    CRptGotoPageDlg dialog(this);
    dialog.pageCount = count;
    dialog.totalText = QString::number(count);
    const int front = m_book ? std::clamp(m_book->FrontPageCount(), 0, count) : 0;
    if (m_isBook) {
        // A book's front pages carry no number: its numbers count the pages
        // after them.
        dialog.firstPageNumber = 1;
        dialog.numberedMode = true;
        dialog.numberedPageCount = count - front;
        dialog.startText = QString::number(count - front);
    } else {
        dialog.firstPageNumber = GetStartPageNumber();
        dialog.startText = QString::number(dialog.firstPageNumber);
    }
    int first = -1, last = -1;
    m_viewer->GetVisiblePageRange(&first, &last);
    const int shown = first >= 0 ? first : last >= 0 ? last : 0;
    dialog.number = unsigned(std::max(m_isBook ? 1 : 0, m_isBook ? shown - front + 1 : GetPageNumber(shown)));
    dialog.Prepare();
    if (AppExecDialog(&dialog) != QDialog::Accepted)
        return false;
    if (dialog.bySequence)
        GoToPage(int(dialog.number) - 1, false);
    else if (m_isBook)
        GoToPage(front + int(dialog.number) - 1, false);
    else
        GoToPage(int(dialog.number), true);
    return true;
}

bool CRptWnd::AskOptions()
{
    if (!m_report)
        return false;
    // A plugin report's script may show the options its own way (the sheet
    // through its callback, which stores them).
    bool cancelled = false;
    if (m_report->PromptForOptions(cancelled))
        return !cancelled && RebuildReport();
    // Record lists: the record kind listed picks the pictures wanted.
    CRptOptsDlg dialog(this, m_report->options, DocumentTitle(), m_report->TypeIndex(), m_report->recordKind,
                       m_report->GetPlugin());
    dialog.SetReport(m_report.get());
    const QSizeF page = PageSizeDips();
    dialog.SetPageSize(int(page.width() / 96.0 * 1000.0), int(page.height() / 96.0 * 1000.0));
    // OK and Apply both store the options and generate the report again:
    // Apply leaves the sheet open over the refreshed pages.
    class CApplySink final : public CRptOptsDlgSink
    {
    public:
        explicit CApplySink(CRptWnd *window) : m_window(window) {}
        void OnOptionsChanged(CRptOptsDlg *sheet) override { ok = m_window->ApplyReportOptions(sheet->Options()); }
        bool ok = false;

    private:
        CRptWnd *m_window;
    } sink(this);
    dialog.SetSink(&sink);
    if (AppExecDialog(&dialog) != QDialog::Accepted)
        return false;
    return sink.ok;
}

bool CRptWnd::ApplyReportOptions(const CRptSettings &options)
{
    if (!m_report)
        return false;
    // Turned against the pages shown: the window's printer when it has one
    // (Restore Defaults may have changed the report's own options already).
    const bool shownLandscape = HasPrintSettings() ? m_print.orientation == 2 : m_report->options.landscape;
    const bool turned = shownLandscape != options.landscape;
    m_report->options = options;
    if (turned && m_sink)
        m_sink->OnReportOrientationChanged(options.landscape);
    const QString path = m_report->GetDefinitionPath();
    if (!path.isEmpty())
        m_report->SaveOptions(path);
    return RebuildReport();
}

bool CRptWnd::AskSaveAsCustom()
{
    if (!m_report)
        return false;
    CRptSaveAsCustomDlg dialog(this, m_report.get());
    if (AppExecDialog(&dialog) != QDialog::Accepted)
        return false;
    if (m_sink)
        m_sink->OnReportRenamed();
    return true;
}

bool CRptWnd::AskCopyPage(int mode)
{
    const int count = PageCount();
    if (count <= 0) {
        UtMessageBox(this, QStringLiteral("No page to copy"));
        return false;
    }
    CRptSelPageDlg dialog(this);
    dialog.pageCount = count;
    dialog.page = std::max(0, m_viewer->CurrentPage());
    dialog.Prepare();
    if (AppExecDialog(&dialog) != QDialog::Accepted)
        return false;
    return m_viewer->CopyPageBitmap(dialog.page, mode);
}

bool CRptWnd::ViewReportDump()
{
    if (!m_report || m_isBook)
        return false;
    m_report->SetDumpRequested(true);
    RebuildReport();
    const QString text = m_report ? m_report->DumpText() : QString();
    if (!m_sink || !m_sink->ShowReportDump(text)) {
        // Without an owner to show it: a plain read-only window.
        QDialog dialog(this);
        dialog.setObjectName(QStringLiteral("Report Dump"));
        dialog.setWindowTitle(QStringLiteral("Report Dump"));
        auto *layout = new QVBoxLayout(&dialog);
        auto *view = new QPlainTextEdit(text, &dialog);
        view->setReadOnly(true);
        layout->addWidget(view);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        layout->addWidget(buttons);
        dialog.resize(640, 480);
        AppExecDialog(&dialog);
    }
    if (m_report)
        m_report->SetDumpRequested(false);
    return true;
}

bool CRptWnd::ChooseRecords()
{
    if (!m_report || m_isBook || !m_report->RecordKindValid())
        return false;
    if (!m_report->ChooseSubjects())
        return false;
    RebuildReport();
    // The title follows the new subjects.
    if (m_sink)
        m_sink->OnReportRenamed();
    return true;
}

bool RptGenerateWithProgress(QWidget *parent, CNewReport &report, const CPrintSettings *print, bool *cancelled)
{
    CUtProgressDlg progress(parent ? parent->window() : nullptr);
    progress.CreateModeless(parent ? parent->window() : nullptr, false, false);
    progress.SetStepText(QStringLiteral("Generating Report..."));
    progress.SetTotal(INT_MAX);   // counts sections written and laid out
    report.SetProgress(&progress);
    const bool ok = report.Generate(print);
    report.SetProgress(nullptr);
    progress.Close();
    if (cancelled)
        *cancelled = report.WasCancelled();
    return ok;
}

bool CRptWnd::RebuildReport()
{
    if (!m_report || m_rebuilding)
        return false;
    m_rebuilding = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Without printer settings the report's own orientation option holds.
    // A cancelled generation keeps the pages shown before.
    const bool ok = RptGenerateWithProgress(this, *m_report, HasPrintSettings() ? &m_print : nullptr, nullptr);
    QApplication::restoreOverrideCursor();
    m_rebuilding = false;
    m_viewer->Relayout();
    m_pane->RefreshPageControls();
    if (m_sink)
        m_sink->OnReportRebuilt();
    return ok;
}

void CRptWnd::OnPaneCommand(int commandId)
{
    if (m_sink && m_sink->OnReportCommand(commandId))
        return;
    switch (commandId) {
    case RptCmd::Refresh:
        RebuildReport();
        break;
    case RptCmd::GoToPage:
        if (!m_pane->ReportIsEmpty(true))
            AskGoToPage();
        break;
    case RptCmd::CopyPage:
        if (!m_pane->ReportIsEmpty(true))
            AskCopyPage(0);
        break;
    case RptCmd::Records:
        ChooseRecords();
        break;
    case RptCmd::Options:
        AskOptions();
        break;
    case RptCmd::SaveAsCustom:
        AskSaveAsCustom();
        break;
    default:
        break;
    }
}

void CRptWnd::OnViewerScrolled()
{
    if (!m_zoomChanging)
        m_pane->UpdatePageDisplay();
}

void CRptWnd::LayoutPaneAndViewer(int width, int height)
{
    if (!m_viewer || !m_pane)
        return;
    if (width < 0 || height < 0) {
        width = this->width();
        height = this->height();
    }
    // The pane keeps its width at the right edge; a window too narrow for
    // both cuts the pane off rather than the viewer.
    const int w = m_pane->width();
    int left = width - w;
    if (left < w)
        left = w;
    m_pane->setGeometry(left, 0, w, height);
    m_viewer->setGeometry(0, 0, left, height);
    m_pane->UpdatePageDisplay();
}

void CRptWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutPaneAndViewer(event->size().width(), event->size().height());
}
