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
#include "ui/commandids.h"
#include "ui/commandregistry.h"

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

CBookWindow *FindBookWindow()
{
    return state().window.data();
}

CBookWindow *OpenBookWindow(CQkBook *book, bool fullRebuild, const void *item)
{
    if (!book)
        return nullptr;
    CBookWindow *window = FindBookWindow();
    if (window && window->Book() != book) {
        window->close();
        window = nullptr;
    }
    if (!window) {
        QWidget *owner = state().registry ? state().registry->MainWindow() : nullptr;
        window = new CBookWindow(owner);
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
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void RegisterBooksUi(CCommandRegistry &registry, CProjectHost *app)
{
    state().registry = &registry;
    state().app = app;
    CQkBook::SetBooksFolderFunction([app]() -> QString {
        if (!app || !app->IsProjectMode() || !app->IsProjectOpen())
            return QString();
        return app->ProjectFolderPath(ProjectFolder::Books);
    });
    if (app)
        CQkBook::SetDefaultOptionsPath(app->AppFolder(4) + QStringLiteral("/book.qkb"));
    SetBookChartsFolderFunction([app]() -> QString {
        if (!app || !app->IsProjectMode() || !app->IsProjectOpen())
            return QString();
        return app->ProjectFolderPath(ProjectFolder::Charts);
    });
    RegisterBookCharts();
    CQkBook::SetHintFunction([](int hint, CQkBook *book) { emit CBookHints::Instance()->BookHint(hint, book); });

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
