// Pictures of every page and dialog for looking at them: runs only when
// LINDOREL_PREFS_SHOTS names a folder (run it on a real display).

#include "prefs/ui/tests/prefsuitestenv.h"

#include "prefs/ui/prefsdialogs.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefsfamilysearchlogin.h"
#include "prefs/ui/prefspage.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace {

void Shoot(QWidget *w, const QString &name)
{
    w->show();
    QTest::qWait(150);
    w->grab().save(QDir(qEnvironmentVariable("LINDOREL_PREFS_SHOTS")).filePath(name + QStringLiteral(".png")));
}

TEST_F(PrefsUiTest, Shots_EveryPageAndDialog)
{
    if (qEnvironmentVariableIsEmpty("LINDOREL_PREFS_SHOTS"))
        GTEST_SKIP() << "set LINDOREL_PREFS_SHOTS to a folder to take pictures";
    sink.projectOpen = true;
    const int numbers[] = {0, 2, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int n : numbers) {
        CPrefsDlg dlg(n, nullptr, true);
        Shoot(&dlg, QStringLiteral("page-%1").arg(n, 2, 10, QLatin1Char('0')));
    }
    {
        CPrefsOptInfoDlg dlg(3, QStringLiteral("Tip: a beginners help message."), QString());
        Shoot(&dlg, QStringLiteral("dlg-optinfo"));
    }
    {
        CPrefsInitialDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-initial"));
    }
    {
        CPrefsSilhouetteDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-silhouettes"));
    }
    {
        CPrefsTgFilterOptsIndDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-filter"));
    }
    {
        CPrefsThesaurusDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-lookup"));
    }
    {
        CTimelineFactsDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-timeline"));
    }
    {
        CTmgImportOptions options;
        CProjPageTmg page(&options);
        Shoot(&page, QStringLiteral("dlg-tmg"));
    }
    {
        CPrefsPageInternetFsDlg dlg;
        Shoot(&dlg, QStringLiteral("dlg-fslogin"));
    }
}

} // namespace
