#include "books/ui/bookwindow.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookdlgs.h"
#include "books/ui/booksui.h"
#include "core/startup.h"
#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/progressdlg.h"
#include "core/ui/utshell.h"
#include "projects/projecthost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

#include <climits>

namespace {

// The page-by-page progress of an output, with Cancel.
class CPageProgress
{
public:
    CPageProgress(QWidget *parent, const QString &text) : m_dlg(parent)
    {
        m_dlg.CreateModeless(parent, true, false);
        m_dlg.SetStepText(text);
    }
    ~CPageProgress() { m_dlg.Close(); }
    bool Step(int done, int total)
    {
        if (!m_started) {
            m_dlg.SetTotal(total);
            m_started = true;
        }
        m_dlg.AdvanceTo(done);
        m_dlg.PumpMessages();
        return !m_dlg.IsCancelled();
    }
    bool Cancelled() const { return m_dlg.IsCancelled(); }

private:
    CUtProgressDlg m_dlg;
    bool m_started = false;
};

QString DocumentsFolder()
{
    CProjectHost *host = BooksProjectHost();
    const QString folder = host ? host->GetDocFolder(false) : QString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

}   // namespace

CBookWindow::CBookWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("BookWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 900);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &text, const char *name, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Refresh Book..."), "refresh", [this] { RefreshBook(); });
    button(QStringLiteral("Print..."), "print", [this] { PrintBook(); });
    button(QStringLiteral("PDF File..."), "pdf", [this] { SaveAsPdf(); });
    button(QStringLiteral("RTF File..."), "rtf", [this] { SaveAsRtf(); });
    bar->addSpacing(16);
    button(QStringLiteral("|<"), "first", [this] { ShowPage(0); });
    button(QStringLiteral("<"), "previous", [this] { ShowPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(160);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    button(QStringLiteral(">"), "next", [this] { ShowPage(m_page + 1); });
    button(QStringLiteral(">|"), "last", [this] { ShowPage(m_doc ? m_doc->PageCount() - 1 : 0); });
    bar->addStretch(1);
    m_autoRefresh = new QCheckBox(QStringLiteral("Book Autorefresh"), this);
    m_autoRefresh->setChecked(QSettings().value(QStringLiteral("Books/Autorefresh"), false).toBool());
    connect(m_autoRefresh, &QCheckBox::toggled, this, [this](bool on) {
        QSettings().setValue(QStringLiteral("Books/Autorefresh"), on);
        if (on && m_outOfDate)
            GenerateBook(false);
    });
    bar->addWidget(m_autoRefresh);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Always there, so that drawing the page taller never narrows the area.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(this);
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("page"));
    m_scroll->setWidget(m_pageView);
    layout->addWidget(m_scroll, 1);
    connect(CBookHints::Instance(), &CBookHints::BookHint, this, &CBookWindow::OnHint);
    UpdateControls();
}

CBookWindow::~CBookWindow()
{
    m_doc.reset();
    if (m_book)
        m_book->Release();
}

QPushButton *CBookWindow::Button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

bool CBookWindow::SetBook(CQkBook *book, bool fullRebuild)
{
    if (book)
        book->AddUse();
    m_doc.reset();
    if (m_book)
        m_book->Release();
    m_book = book;
    setWindowTitle(book ? QStringLiteral("Book Window - %1").arg(book->Name()) : QStringLiteral("Book Window"));
    return book ? GenerateBook(fullRebuild) : false;
}

bool CBookWindow::GenerateBook(bool fullRebuild)
{
    if (!m_book)
        return false;
    auto doc = std::make_unique<CBookDocument>();
    QString error;
    bool ok = false;
    {
        CUtProgressDlg progress(window());
        progress.CreateModeless(window(), true, false);
        progress.SetStepText(QStringLiteral("Generating Book..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = doc->Generate(*m_book, &progress, &error, fullRebuild);
        QApplication::restoreOverrideCursor();
        progress.Close();
    }
    if (!ok) {
        // A cancelled build keeps the pages shown before.
        if (!doc->Cancelled())
            UtMessageBox(this, error.isEmpty() ? QStringLiteral("A problem occurred.  Task may not have completed "
                                                                "correctly.")
                                               : error);
        UpdateControls();
        return false;
    }
    m_doc = std::move(doc);
    m_outOfDate = false;
    ShowPage(std::min(m_page, m_doc->PageCount() - 1));
    return true;
}

bool CBookWindow::RefreshBook()
{
    if (!m_book)
        return false;
    CBookBuildDlg dlg(false, this);
    if (BookExecDialog(&dlg) != QDialog::Accepted)
        return false;
    return GenerateBook(dlg.FullRebuild());
}

void CBookWindow::OnHint(int hint, CQkBook *book)
{
    if (book != m_book)
        return;
    if (hint == 18) {
        m_doc.reset();
        m_book->Release();
        m_book = nullptr;
        close();
        return;
    }
    m_outOfDate = true;
    if (m_autoRefresh->isChecked())
        GenerateBook(false);
    else
        UpdateControls();
}

QImage CBookWindow::RenderPage(int page, int width) const
{
    if (!m_doc || page < 0 || page >= m_doc->PageCount() || width < 1)
        return QImage();
    const QSizeF size = m_doc->PageSize();
    const double scale = width / size.width();
    QImage image(width, int(size.height() * scale + 0.5), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    m_doc->DrawPage(painter, page);
    painter.end();
    return image;
}

void CBookWindow::ShowPage(int page)
{
    if (!m_doc || m_doc->PageCount() <= 0) {
        m_page = 0;
        m_pageView->clear();
        UpdateControls();
        return;
    }
    m_page = std::clamp(page, 0, m_doc->PageCount() - 1);
    m_shownWidth = m_scroll->viewport()->width();
    const int width = std::max(200, m_shownWidth - 24);
    const QImage image = RenderPage(m_page, width);
    m_pageView->setPixmap(QPixmap::fromImage(image));
    m_pageView->resize(image.size());
    UpdateControls();
}

bool CBookWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_doc &&
        m_scroll->viewport()->width() != m_shownWidth)
        ShowPage(m_page);
    return QWidget::eventFilter(watched, event);
}

void CBookWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_doc)
        ShowPage(m_page);
}

void CBookWindow::UpdateControls()
{
    const int pages = m_doc ? m_doc->PageCount() : 0;
    QString text;
    if (pages > 0) {
        const QString printed = m_doc->PageNumberText(m_page);
        text = QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(pages);
        if (!printed.isEmpty())
            text += QStringLiteral(" (p. %1)").arg(printed);
    } else {
        text = QStringLiteral("No pages");
    }
    if (m_outOfDate)
        text += QStringLiteral(" - out of date");
    m_pageLabel->setText(text);
    for (const char *name : {"print", "pdf", "rtf", "first", "previous", "next", "last"})
        if (QPushButton *b = Button(QString::fromLatin1(name)))
            b->setEnabled(pages > 0);
    if (QPushButton *b = Button(QStringLiteral("refresh")))
        b->setEnabled(m_book != nullptr);
}

bool CBookWindow::SaveAsPdf(QString path)
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    if (path.isEmpty() &&
        !UtPromptSaveFileName(this, QStringLiteral("Save As PDF"), QStringLiteral("pdf"),
                              QStringLiteral("PDF Files (*.pdf)|*.pdf||"), &path,
                              QDir(DocumentsFolder()).filePath(m_book->Name() + QStringLiteral(".pdf"))))
        return false;
    QString error;
    CPageProgress progress(window(), QStringLiteral("Creating PDF..."));
    const bool ok = m_doc->WritePdf(path, &error, [&](int done, int total) { return progress.Step(done, total); });
    if (!ok && !progress.Cancelled())
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot generate PDF file"));
    return ok;
}

bool CBookWindow::SaveAsRtf(QString path)
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    if (path.isEmpty() &&
        !UtPromptSaveFileName(this, QStringLiteral("Save As"), QStringLiteral("rtf"),
                              QStringLiteral("Rich Text Format (*.rtf)|*.rtf||"), &path,
                              QDir(DocumentsFolder()).filePath(m_book->Name() + QStringLiteral(".rtf"))))
        return false;
    QString error;
    CPageProgress progress(window(), QStringLiteral("Creating RTF File..."));
    const bool ok = m_doc->WriteRtf(path, &error, [&](int done, int total) { return progress.Step(done, total); });
    if (!ok && !progress.Cancelled() && !error.isEmpty())
        UtMessageBox(this, error);
    return ok;
}

bool CBookWindow::PrintBook()
{
    if (!m_doc || m_doc->PageCount() <= 0)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    m_book->print.ApplyToPrinter(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_doc->PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (BookExecDialog(&dialog) != QDialog::Accepted)
        return false;
    // The printer chosen is remembered with the book; another paper lays
    // the book out again before it is printed.
    const CPrintSettings before = m_book->print;
    m_book->print.SyncFromPrinter(printer);
    m_book->WriteBookData(false);
    if (!m_book->print.SameMetrics(before) && !GenerateBook(false))
        return false;
    int first = 0;
    int last = m_doc->PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, std::max(first, printer.toPage() - 1));
    }
    CPageProgress progress(window(), QStringLiteral("Printing..."));
    const bool ok = m_doc->Print(printer, first, last, [&](int done, int total) { return progress.Step(done, total); });
    if (!ok && !progress.Cancelled())
        UtMessageBox(this, QStringLiteral("An error has occurred.  Cannot print."));
    return ok;
}
