#pragma once

// The website windows' registration and what they ask of the application.
//
// RegisterWebsiteUi adds the maker of the "Websites & Family Tree CD/DVDs"
// window (ToolWindow::WebsiteList), which View > Publish and the tool bar's
// Publish drop-down open. The windows reach the application through
// CWebUiHost (the registration adapts the project host to it; tests give
// their own). Modal dialogs of these windows run through WebExecDialog, so a
// test's CWebDialogDriver can fill and close them. UI thread only.

#include <QAbstractItemModel>
#include <QString>

#include <functional>

class CCommandRegistry;
class CProjectHost;
class QAbstractScrollArea;
class QDialog;
class QPaintEvent;
class QWidget;

class CWebUiHost
{
public:
    virtual ~CWebUiHost() = default;
    // The open project's Packages folder (empty outside a project).
    virtual QString PackagesFolder() const = 0;
    // The user's documents folder, where export starts browsing.
    virtual QString DocumentsFolder() const = 0;
    // File > Save of the open document; false when nothing was saved.
    virtual bool SaveDocument() = 0;
    virtual void ShowHelpTopic(const QString &topic) = 0;
    virtual QWidget *MainWindow() const = 0;
};

void RegisterWebsiteUi(CCommandRegistry &registry, CProjectHost *app);

// The host the windows use; null before registration. Not owned.
CWebUiHost *WebUiHost();
void SetWebUiHost(CWebUiHost *host);

// While one lives, its function runs every dialog given to WebExecDialog and
// returns the dialog's result (QDialog::Accepted or Rejected).
class CWebDialogDriver
{
public:
    using Function = std::function<int(QDialog &dialog)>;
    explicit CWebDialogDriver(Function function);
    ~CWebDialogDriver();
    CWebDialogDriver(const CWebDialogDriver &) = delete;
    CWebDialogDriver &operator=(const CWebDialogDriver &) = delete;
    static CWebDialogDriver *Active();
    int Run(QDialog &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CWebDialogDriver *m_previous = nullptr;
};

// Runs the dialog modally: the active driver's function, else AppExecDialog.
int WebExecDialog(QDialog *dialog);

// The folder operations of the package list, which tests make fail (a
// test running as root cannot be refused by permissions).
struct CWebFolderOps
{
    // Removes the package folder with its files; true when it is gone.
    std::function<bool(const QString &folder)> removeFolder;
    // Copies a folder recursively (copies writable); true when done.
    std::function<bool(const QString &source, const QString &target)> copyFolder;
    // Opens the home page with the desktop; true when it was handed over,
    // else the owner (the window the user works in) has said why.
    std::function<bool(QWidget *owner, const QString &page)> openPage;
};
CWebFolderOps &WebFolderOps();
void ResetWebFolderOps();

// Whether the document is one the wizard can remember its settings for:
// its header carries the file's id (a saved file). When not, the package
// list asks whether to save first.
bool WebDocumentHasFileId();

// Draws a list's text for no rows (greyed, at the top, centred) over its
// viewport; called from the list's paint event after its own painting.
void WebDrawEmptyText(QAbstractScrollArea *list, const QString &text);

// A list or tree view (QListView, QTreeWidget, ...) that shows a text while
// it has no rows.
template <class View>
class CWebEmptyTextView final : public View
{
public:
    CWebEmptyTextView(const QString &emptyText, QWidget *parent) : View(parent), m_emptyText(emptyText) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        View::paintEvent(event);
        if (!this->model() || this->model()->rowCount() == 0)
            WebDrawEmptyText(this, m_emptyText);
    }

private:
    QString m_emptyText;
};
