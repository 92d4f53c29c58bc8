#include "books/ui/booksui.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "books/ui/bookchart.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/bookwindow.h"
#include "books/ui/publishfinderdlg.h"
#include "core/appids.h"
#include "core/ui/appmodal.h"
#include "projects/projecthost.h"
#include "report/ui/reportsubview.h"
#include "workspace/subview.h"
#include "workspace/workspacehost.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"

#include <QPointer>

namespace {

struct BooksState
{
    CCommandRegistry *registry = nullptr;
    CProjectHost *app = nullptr;
    QPointer<CBookWindow> window;
};

BooksState &state()
{
    static BooksState s;
    return s;
}

// The program's answers to the books: the open project's folders, the
// charts drawn by an off-screen diagram view, and book hints to every window.
class CBooksUiSink final : public CBookSink
{
public:
    QString BooksFolder() override { return ProjectPath(ProjectFolder::Books); }
    QString ChartsFolder() override { return ProjectPath(ProjectFolder::Charts); }
    bool DrawsCharts() const override { return true; }
    bool DrawChartImages(const QString &chartPath, const QList<int> &pages, const QStringList &imagePaths,
                         QSize pixels, int dpi) override
    {
        return BookDrawChartImages(chartPath, pages, imagePaths, pixels, dpi);
    }
    void OnBookHint(int hint, CQkBook *book) override { emit CBookHints::Instance()->BookHint(hint, book); }

private:
    static QString ProjectPath(int folder)
    {
        CProjectHost *app = state().app;
        if (!app || !app->IsProjectMode() || !app->IsProjectOpen())
            return QString();
        return app->ProjectFolderPath(folder);
    }
};
CBooksUiSink g_booksUiSink;

// A Book Window's book: the books' own window.
class CBookPanels final : public CReportBookPanelSink
{
public:
    CReportBookPanel *MakeBookPanel(QWidget *parent) override { return new CBookWindow(parent); }
};
CBookPanels g_bookPanels;

CBookDialogDriver *&driver()
{
    static CBookDialogDriver *d = nullptr;
    return d;
}

}   // namespace

CBookDialogDriver::CBookDialogDriver(Function function) : m_function(std::move(function)), m_previous(driver())
{
    driver() = this;
}

CBookDialogDriver::~CBookDialogDriver()
{
    driver() = m_previous;
}

CBookDialogDriver *CBookDialogDriver::Active()
{
    return driver();
}

int BookExecDialog(QDialog *dialog)
{
    if (CBookDialogDriver *d = CBookDialogDriver::Active())
        return d->Run(*dialog);
    return AppExecDialog(dialog);
}

CBookHints *CBookHints::Instance()
{
    static CBookHints hints;
    return &hints;
}

CCommandRegistry *BooksRegistry()
{
    return state().registry;
}

CProjectHost *BooksProjectHost()
{
    return state().app;
}

namespace {

// The book windows in the main window's workspace, in the order they opened.
QList<CBookWindow *> WorkspaceBookWindows()
{
    QList<CBookWindow *> windows;
    CWorkspaceHost *host = WorkspaceHost();
    if (!host)
        return windows;
    for (CSubView *w = host->NextWindow(SubViewKind::Report, nullptr); w; w = host->NextWindow(SubViewKind::Report, w))
        if (auto *report = dynamic_cast<CReportSubView *>(w))
            if (auto *book = qobject_cast<CBookWindow *>(report->BookPanel()))
                windows.append(book);
    return windows;
}

CReportSubView *HolderOf(CBookWindow *window)
{
    for (QWidget *w = window ? window->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *report = dynamic_cast<CReportSubView *>(w))
            return report;
    return nullptr;
}

}   // namespace

CBookWindow *FindBookWindow(const CQkBook *book)
{
    for (CBookWindow *window : WorkspaceBookWindows())
        if (!book || window->Book() == book)
            return window;
    // A window of its own (opened without the main window).
    CBookWindow *own = state().window.data();
    return own && (!book || own->Book() == book) ? own : nullptr;
}

CBookWindow *OpenBookWindow(CQkBook *book, bool fullRebuild, const void *item)
{
    if (!book)
        return nullptr;
    CWorkspaceHost *host = WorkspaceHost();
    CBookWindow *window = FindBookWindow(book);
    if (!window && host) {
        // A new Book Window in the main window's workspace.
        CSubView *opened = host->OpenWindowWithArgument(SubViewKind::Report, book);
        auto *report = dynamic_cast<CReportSubView *>(opened);
        window = report ? qobject_cast<CBookWindow *>(report->BookPanel()) : nullptr;
        if (!window) {
            if (opened)
                host->CloseView(opened->GetParentView(), false);
            return nullptr;
        }
        if (!window->SetBook(book, fullRebuild) && !window->Document()) {
            // Failed or cancelled: the window goes as if never asked for.
            host->CloseView(opened->GetParentView(), false);
            return nullptr;
        }
    } else if (!window) {
        // No main window (tests of the book windows alone): a window of its own.
        window = new CBookWindow(nullptr);
        state().window = window;
        if (!window->SetBook(book, fullRebuild) && !window->Document()) {
            window->close();
            return nullptr;
        }
    } else if (window->OutOfDate()) {
        window->GenerateBook(fullRebuild);
    }
    if (item && window->Document()) {
        const int page = window->Document()->FirstPageOfItem(static_cast<const CQkBookItem *>(item));
        if (page >= 0)
            window->ShowPage(page);
    }
    ActivateBookWindow(window);
    return window;
}

void ActivateBookWindow(CBookWindow *window)
{
    if (!window)
        return;
    CWorkspaceHost *host = WorkspaceHost();
    if (CReportSubView *holder = HolderOf(window); holder && host) {
        host->ShowWindowFrame(holder, false);
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void RegisterBooksUi(CCommandRegistry &registry, CProjectHost *app)
{
    state().registry = &registry;
    state().app = app;
    SetBookSink(&g_booksUiSink);
    if (app)
        CQkBook::SetDefaultOptionsPath(app->AppFolder(AppFolder::ProgramBooks) + QStringLiteral("/book.qkb"));
    // A Book Window (the Report kind's sub-kind 2) shows its book through
    // the books' own window.
    SetReportBookPanelSink(&g_bookPanels);

    // View > Publish > Books & Booklets... and View > Book Window (the shell's
    // command opens this tool window in project mode).
    registry.AddToolWindow(ToolWindow::BookList, [](QWidget *owner) -> QWidget * {
        auto *window = new CBookListDlg(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    // The tool bar's Publish drop-down: Books.
    registry.AddCommand(
        CommandId::PublishBooks, [&registry] { registry.ExecuteCommand(CommandId::ViewBookWindow); },
        [&registry](CCmdUI &ui) {
            QString reason;
            ui.enabled = registry.IsCommandEnabled(CommandId::ViewBookWindow, &reason);
            ui.reason = reason;
        });
    RegisterPublishFinder(registry);
}
