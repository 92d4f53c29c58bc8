#include "website/ui/websiteui.h"

#include "website/ui/websitelistdlg.h"

#include "core/appids.h"
#include "core/ui/appmodal.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "projects/projecthost.h"
#include "ui/commands/commandregistry.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QDir>
#include <QPainter>

namespace {

CWebUiHost *&webHost()
{
    static CWebUiHost *host = nullptr;
    return host;
}

CWebDialogDriver *&webDriver()
{
    static CWebDialogDriver *driver = nullptr;
    return driver;
}

// The project host as the website windows see it.
class CWebProjectHost final : public CWebUiHost
{
public:
    void SetApp(CProjectHost *app) { m_app = app; }
    QString PackagesFolder() const override
    {
        return m_app && m_app->IsProjectMode() ? m_app->ProjectFolderPath(ProjectFolder::Packages) : QString();
    }
    QString DocumentsFolder() const override
    {
        return m_app ? m_app->AppFolder(AppFolder::MyDocuments) : QDir::homePath();
    }
    bool SaveDocument() override { return m_app && m_app->SaveDocument(); }
    void ShowHelpTopic(const QString &topic) override
    {
        if (m_app)
            m_app->ShowHelpTopic(topic);
    }
    QWidget *MainWindow() const override { return m_app ? m_app->MainWindow() : nullptr; }

private:
    CProjectHost *m_app = nullptr;   // not owned (the application)
};

} // namespace

CWebUiHost *WebUiHost()
{
    return webHost();
}

void SetWebUiHost(CWebUiHost *host)
{
    webHost() = host;
}

void RegisterWebsiteUi(CCommandRegistry &registry, CProjectHost *app)
{
    static CWebProjectHost host;
    host.SetApp(app);
    SetWebUiHost(&host);
    // View > Publish > Websites & Family Tree CD/DVDs (the shell's command
    // converts old settings files, then opens this window).
    registry.AddToolWindow(ToolWindow::WebsiteList, [](QWidget *owner) -> QWidget * {
        auto *window = new CWebSiteListDlg(WebUiHost(), owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
}

CWebDialogDriver::CWebDialogDriver(Function function) : m_function(std::move(function)), m_previous(webDriver())
{
    webDriver() = this;
}

CWebDialogDriver::~CWebDialogDriver()
{
    webDriver() = m_previous;
}

CWebDialogDriver *CWebDialogDriver::Active()
{
    return webDriver();
}

int WebExecDialog(QDialog *dialog)
{
    if (CWebDialogDriver *driver = CWebDialogDriver::Active())
        return driver->Run(*dialog);
    return AppExecDialog(dialog);
}

namespace {
CWebFolderOps &webOpsStore()
{
    static CWebFolderOps ops;
    return ops;
}
} // namespace

CWebFolderOps &WebFolderOps()
{
    if (!webOpsStore().removeFolder)
        ResetWebFolderOps();
    return webOpsStore();
}

void ResetWebFolderOps()
{
    CWebFolderOps &ops = webOpsStore();
    ops.removeFolder = [](const QString &folder) {
        UtDeleteFolderTree(folder, QString(), 3, true);
        QDir().rmdir(folder);
        return !UtFolderExists(folder);
    };
    ops.copyFolder = [](const QString &source, const QString &target) {
        return UtCopyFolderWritable(source, target, true);
    };
    ops.openPage = [](QWidget *owner, const QString &page) {
        // A failure is told over the window the user works in (a message
        // under the main window would stand behind the dialog).
        if (!owner)
            owner = webHost() ? webHost()->MainWindow() : nullptr;
        return UtShellExecute(owner, QString(), page, QString(), QString(), 1, nullptr) == kUtShellOk;
    };
}

bool WebDocumentHasFileId()
{
    CRecordNode *header = GetHeaderRecord(false);
    return header && header->FindChild(3150);
}

void WebDrawEmptyText(QAbstractScrollArea *list, const QString &text)
{
    QPainter painter(list->viewport());
    painter.setPen(list->palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(list->viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop, text);
}
