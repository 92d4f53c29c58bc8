#include "app/apppluginservices.h"

#include "app/broadcastsink.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"

#include "import/importdispatch.h"
#include "language/engine/qklanguage.h"
#include "language/packs/langfiles.h"
#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/qkplugin.h"
#include "plugins/ui/pluginmanagerdlg.h"
#include "propbox/propertydlg.h"
#include "model/tree/recordnode.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

CQkApp *g_pluginApp = nullptr;

void EnableAppMainWindows(bool enable)
{
    if (!g_pluginApp)
        return;
    if (CMainFrame *frame = g_pluginApp->GetMainFrame())
        frame->setEnabled(enable);
    for (int id = 0; id < ToolWindow::Count; ++id) {
        if (QWidget *window = g_pluginApp->GetToolWindow(id))
            window->setEnabled(enable);
    }
}

// The small window that appears when a plugin has run for a second: its Stop
// button asks the script to stop at its next instruction check. It has no
// parent, so it stays enabled while the main windows are disabled.
class CPluginRunWindow : public QDialog
{
public:
    CPluginRunWindow() : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    {
        setObjectName(QStringLiteral("PluginRunWindow"));
        setWindowTitle(QStringLiteral("Lindorel Plugin"));
        auto *layout = new QVBoxLayout(this);
        const QString name = QFileInfo(RunningPluginPath()).completeBaseName();
        auto *label = new QLabel(name.isEmpty() ? QStringLiteral("The plugin is running...")
                                                : QStringLiteral("The plugin \"%1\" is running...").arg(name),
                                 this);
        label->setObjectName(QStringLiteral("1001"));
        layout->addWidget(label);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        auto *stop = new QPushButton(QStringLiteral("Stop"), this);
        stop->setObjectName(QStringLiteral("1"));
        buttons->addWidget(stop);
        layout->addLayout(buttons);
        setMinimumWidth(320);
        connect(stop, &QPushButton::clicked, this, [stop] {
            RequestPluginStop();
            stop->setEnabled(false);
        });
    }
};

class CAppPluginHostSink : public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return g_pluginApp ? g_pluginApp->AppFolder(id, false) : QString(); }
    bool HasMainWindow() override { return g_pluginApp && g_pluginApp->GetMainFrame(); }
    void EnableMainWindows(bool enable) override
    {
        EnableAppMainWindows(enable);
        if (enable) {
            m_window.reset();
            m_clock.invalidate();
        } else {
            m_clock.start();
        }
    }
    void OpenResultSet(CQkResultSet *resultSet) override
    {
        if (g_pluginApp)
            g_pluginApp->OpenResultSet(resultSet);
        else
            CPluginHostSink::OpenResultSet(resultSet);
    }
    void FocusWindow(void *window) override
    {
        if (window)
            static_cast<QWidget *>(window)->setFocus();
    }
    void PluginRunning(const QString &name, bool running) override
    {
        if (CPlugInDlg *window = CPlugInDlg::Instance())
            window->MarkRunning(name, running);
    }
    void *MainWindowHandle() override { return g_pluginApp ? g_pluginApp->GetMainFrame() : nullptr; }
    QList<CDataNode *> SelectedRecords() override
    {
        QList<CDataNode *> records;
        if (g_pluginApp)
            for (CRecordNode *record : g_pluginApp->GetSelectedRecords())
                records.append(record);
        return records;
    }
    CDataNode *PropertyBoxRecord() override
    {
        if (!g_pluginApp || !g_pluginApp->IsPropertyBoxOpen())
            return nullptr;
        auto *box = qobject_cast<CPropertyDlg *>(g_pluginApp->GetToolWindow(ToolWindow::PropertyBox));
        return box ? box->GetRecord() : nullptr;
    }
    bool HasUnsavedChanges(bool *projectOpen) override
    {
        if (projectOpen)
            *projectOpen = g_pluginApp && g_pluginApp->IsProjectOpen();
        CQkDoc *doc = g_pluginApp ? g_pluginApp->GetDocument() : nullptr;
        return doc && doc->IsModified();
    }
    bool SaveDocument() override { return g_pluginApp && g_pluginApp->SaveDocument(); }
    QString ContextInfo(const QString &key) override
    {
        if (!g_pluginApp)
            return CPluginHostSink::ContextInfo(key);
        const bool project = g_pluginApp->IsProjectOpen();
        QString out;
        if (key == QLatin1String("CI_PROJECT_NAME") && project)
            g_pluginApp->GetProjectName(out);
        else if (key == QLatin1String("CI_PROJECT_FILE") && project)
            g_pluginApp->GetProjectFilePath(out);
        else if (key == QLatin1String("CI_GEDCOM_FILE"))
            out = g_pluginApp->GetDocPathName();
        else if (key == QLatin1String("CI_PROJECT_PUBLIC_FOLDER") && project)
            g_pluginApp->GetProjectFolder(9, out, false);
        else if (key == QLatin1String("CI_PROJECT_PLUGIN_DATA_FOLDER") && project)
            g_pluginApp->GetProjectFolder(7, out, false);
        else if (key == QLatin1String("CI_PROJECT_DATA_FOLDER") && project)
            g_pluginApp->GetProjectDataFolder(out, false);
        else if (key == QLatin1String("CI_APP_MODE"))
            out = project ? QStringLiteral("Project Mode")
                          : (g_pluginApp->GetDocPathName().isEmpty() ? QStringLiteral("Gedcom Mode (New)")
                                                                    : QStringLiteral("Gedcom Mode"));
        return out;
    }
    void KeepResponsive() override
    {
        if (!m_window && m_clock.isValid() && m_clock.elapsed() >= 1000 && QApplication::instance() &&
            qobject_cast<QApplication *>(QCoreApplication::instance())) {
            m_window = std::make_unique<CPluginRunWindow>();
            m_window->show();
        }
        CPluginHostSink::KeepResponsive();
    }

private:
    std::unique_ptr<CPluginRunWindow> m_window;
    QElapsedTimer m_clock;
};

class CAppLangHostSink : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return g_pluginApp ? g_pluginApp->AppFolder(52, false) : QString(); }
    QString ProgramLanguageFolder() override { return g_pluginApp ? g_pluginApp->AppFolder(53, false) : QString(); }
    // The open project's (or GEDCOM file's) language: its header's LANG field.
    QString ProjectLanguageCode() override
    {
        return g_pluginApp && g_pluginApp->IsDataOpen() ? LangHeaderLanguageCode() : QString();
    }
};

class CAppImportHostSink : public CImportHostSink
{
public:
    void EnableWindow(void *window, bool enable) override { static_cast<QWidget *>(window)->setEnabled(enable); }
    void EnableMainWindows(bool enable) override { EnableAppMainWindows(enable); }
    void ShowHelpTopic(const QString &topic) override
    {
        if (g_pluginApp)
            g_pluginApp->ShowHelpTopic(topic);
    }
};

// Script objects forget deleted records after each commit.
class CPluginCommitListener : public CQkBroadcastSink
{
public:
    void OnBroadcastUpdate(CQkView *, BroadcastHint hint, void *) override
    {
        if (hint == BroadcastHint::DataChanged)
            DropDeletedReferencesAll();
    }
};

CAppPluginHostSink g_appPluginHostSink;
CAppLangHostSink g_appLangHostSink;
CAppImportHostSink g_appImportHostSink;
std::unique_ptr<CPluginCommitListener> g_pluginCommitListener;

} // namespace

void RegisterAppPluginServices(CQkApp *app)
{
    g_pluginApp = app;
    SetPluginHostSink(&g_appPluginHostSink);
    SetLangHostSink(&g_appLangHostSink);
    SetImportHostSink(&g_appImportHostSink);
    RegisterPluginServices();
    RegisterReportLanguages();
    g_pluginCommitListener = std::make_unique<CPluginCommitListener>();
}

void UnregisterAppPluginServices()
{
    LangUnloadCurrent();
    FreePluginList();
    ShutdownPlugins();
    g_pluginCommitListener.reset();
    UnregisterReportLanguages();
    UnregisterPluginServices();
    if (&GetImportHostSink() == &g_appImportHostSink)
        SetImportHostSink(nullptr);
    if (&GetLangHostSink() == &g_appLangHostSink)
        SetLangHostSink(nullptr);
    if (&GetPluginHostSink() == &g_appPluginHostSink)
        SetPluginHostSink(nullptr);
    g_pluginApp = nullptr;
}
