// The Preferences dialog keeps its width as the pages are shown: no page,
// built on first showing, makes the dialog wider than it opened.

#include "prefs/ui/tests/prefsuitestenv.h"

#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"

#include <QLayout>
#include <QTest>

namespace {

TEST_F(PrefsUiTest, Dialog_WidthSteadyAcrossEveryPage)
{
    sink.projectOpen = true;
    CPrefsDlg dlg(CPrefsDlg::kPageGeneral, nullptr, false);
    dlg.show();
    QTest::qWait(20);
    const int opened = dlg.width();
    const int pages[] = {CPrefsDlg::kPageDisplay,        CPrefsDlg::kPageStartup,   CPrefsDlg::kPageFocusWindow,
                         CPrefsDlg::kPageInternet,       CPrefsDlg::kPagePropertyBox, CPrefsDlg::kPageNotes,
                         CPrefsDlg::kPageSources,        CPrefsDlg::kPageDiagrams,  CPrefsDlg::kPageRecordsWindow,
                         CPrefsDlg::kPageMedia,          CPrefsDlg::kPageMapWindow, CPrefsDlg::kPageWebSearch,
                         CPrefsDlg::kPageQueryWindow,    CPrefsDlg::kPageFile,      CPrefsDlg::kPageWorkspaces,
                         CPrefsDlg::kPageEstimates,      CPrefsDlg::kPageNamedLists, CPrefsDlg::kPageBackup,
                         CPrefsDlg::kPageInternational, CPrefsDlg::kPageServices};
    for (int number : pages) {
        CPrefsPage *page = dlg.PageForNumber(number);
        ASSERT_TRUE(page) << number;
        ASSERT_TRUE(dlg.SelectPage(page)) << number;
        QTest::qWait(5);
        EXPECT_EQ(dlg.width(), opened) << page->Caption().toStdString();
        EXPECT_LE(dlg.minimumSizeHint().width(), opened) << page->Caption().toStdString();
    }
}

} // namespace
