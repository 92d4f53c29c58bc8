#pragma once

// The book windows' registration and what they ask of the application.
//
// RegisterBooksUi adds the maker of the Books & Booklets window
// (ToolWindow::BookList, opened by View > Publish > Books & Booklets..., View
// > More Workspace Windows > Book Window and the tool bar's Publish
// drop-down), the drop-down's Books command and View > Publish > Publishing
// Tools Finder.... It points the book engine at the open project's Books
// folder and relays the book hints (17 changed, 18 about to be deleted) to
// the open book windows through CBookHints. UI thread only.

#include <QObject>

#include <functional>

class CCommandRegistry;
class CProjectHost;
class CQkBook;
class CRecordNode;
class QDialog;
class QWidget;

void RegisterBooksUi(CCommandRegistry &registry, CProjectHost *app);

// What the book windows ask of the application (null before registration).
CCommandRegistry *BooksRegistry();
CProjectHost *BooksProjectHost();

// The relay of book hints to the windows.
class CBookHints : public QObject
{
    Q_OBJECT
public:
    static CBookHints *Instance();
signals:
    void BookHint(int hint, CQkBook *book);
};

// The Book Window showing a book (any book when null; null when none), and
// one opened for a book: a workspace window of the main window (the Report
// kind, sub-kind 2), a window already showing the book brought forward. The
// window takes a use of the book; fullRebuild chooses the build type of its
// generation; item (optional) is the item whose first page is shown.
class CBookWindow;
CBookWindow *FindBookWindow(const CQkBook *book = nullptr);
CBookWindow *OpenBookWindow(CQkBook *book, bool fullRebuild, const void *item = nullptr);
// Brings a Book Window forward (its workspace window activated).
void ActivateBookWindow(CBookWindow *window);

// While one lives, its function runs every dialog given to BookExecDialog and
// returns the dialog's result (QDialog::Accepted or Rejected): tests fill
// and close the book dialogs through it.
class CBookDialogDriver
{
public:
    using Function = std::function<int(QDialog &dialog)>;
    explicit CBookDialogDriver(Function function);
    ~CBookDialogDriver();
    CBookDialogDriver(const CBookDialogDriver &) = delete;
    CBookDialogDriver &operator=(const CBookDialogDriver &) = delete;
    static CBookDialogDriver *Active();
    int Run(QDialog &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CBookDialogDriver *m_previous = nullptr;
};

// Runs a book dialog modally: the active driver's function, else AppExecDialog.
int BookExecDialog(QDialog *dialog);
