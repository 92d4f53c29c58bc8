#include "website/ui/webrun.h"

#include "website/webgenerator.h"
#include "website/webpackagesettings.h"

#include "core/ui/progressdlg.h"

#include <QDir>
#include <QThread>

namespace {
class CWebRunSteps final : public CWebProgressText
{
public:
    explicit CWebRunSteps(CUtProgressDlg &dialog) : m_dialog(dialog) {}
    void SetStepText(const QString &text) override { m_dialog.SetStepText(text); }

private:
    CUtProgressDlg &m_dialog;
};
} // namespace

bool WebRunGenerator(QWidget *parent, const QString &packageName, CWebPackageSettings &settings,
                     const QString &siteFolder, const QString &homePagePath, QString &error, bool &cancelled)
{
    cancelled = false;
    CUtProgressDlg progress(parent);
    progress.setWindowTitle(QStringLiteral("Creating %1").arg(packageName));
    if (!progress.CreateModeless(parent, true, false))
        return false;
    CWebRunSteps steps(progress);
    bool ok = false;
    try {
        ok = GenerateWebSite(packageName, settings, siteFolder, homePagePath, error, cancelled, &progress, &steps);
    } catch (...) {
        ok = false;
    }
    if (!cancelled && progress.IsCancelled())
        cancelled = true;
    if (!cancelled)
        progress.FillBar();
    progress.Close();
    return ok;
}

QString WebPackageFolder(const QString &packagesFolder, const QString &name)
{
    return QDir(packagesFolder).filePath(name);
}

QString WebSiteFolder(const QString &packagesFolder, const QString &name)
{
    return WebPackageFolder(packagesFolder, name) + QStringLiteral("/data files");
}

QString WebSettingsPath(const QString &packagesFolder, const QString &name)
{
    return WebPackageFolder(packagesFolder, name) + QStringLiteral("/Settings.qka");
}
