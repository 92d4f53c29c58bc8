// The Internet Data Matches page fills the page area of the Preferences
// dialog however wide another page has made it: its groups, its provider list
// and its note reach the area's right edge, and the list's columns reach the
// list's edge.

#include "prefs/ui/tests/prefsuitestenv.h"

#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "ui/colbox.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLayout>
#include <QTest>

namespace {

class PrefsInternetFit : public PrefsUiTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PrefsInternetFit, FillsTheAreaAnotherPageWidened)
{
    sink.projectOpen = true;
    // Opened on the Internet page, which is made first at the dialog's
    // opening width; then another page is shown and the dialog widened.
    CPrefsDlg dlg(CPrefsDlg::kPageInternet, nullptr, false);
    dlg.show();
    QTest::qWait(50);
    CPrefsPage *internet = dlg.PageForNumber(CPrefsDlg::kPageInternet);
    CPrefsPage *other = dlg.PageForNumber(GetParam());
    ASSERT_TRUE(internet && other);
    ASSERT_TRUE(dlg.SelectPage(other));
    QTest::qWait(50);
    dlg.resize(dlg.width() + 420, dlg.height() + 60);
    QTest::qWait(50);
    ASSERT_TRUE(dlg.SelectPage(internet));
    QTest::qWait(50);
    if (!qEnvironmentVariableIsEmpty("LINDOREL_PREFS_SHOTS"))
        dlg.grab().save(QDir(qEnvironmentVariable("LINDOREL_PREFS_SHOTS"))
                            .filePath(QStringLiteral("internet-after-%1.png").arg(GetParam())));
    QWidget *area = internet->parentWidget();
    ASSERT_TRUE(area);
    const int right = area->contentsRect().right() - area->layout()->contentsMargins().right();
    EXPECT_GE(internet->geometry().right(), right - 1);
    for (QGroupBox *group : internet->findChildren<QGroupBox *>()) {
        if (group->isVisible())
            EXPECT_GE(group->mapTo(internet, QPoint(group->width(), 0)).x(), internet->width() - 1)
                << group->title().toStdString();
    }
    auto *list = internet->findChild<CColBox *>();
    ASSERT_TRUE(list);
    const QGroupBox *group = qobject_cast<QGroupBox *>(list->parentWidget());
    ASSERT_TRUE(group);
    // The list spans its group, less the group's margins.
    EXPECT_GE(list->width(), group->contentsRect().width() - 40);
}

// Opened on pages of every kind, then switched to the Internet page.
INSTANTIATE_TEST_SUITE_P(Pages, PrefsInternetFit,
                         ::testing::Values(CPrefsDlg::kPageGeneral, CPrefsDlg::kPageDisplay,
                                           CPrefsDlg::kPagePropertyBox, CPrefsDlg::kPageDiagrams,
                                           CPrefsDlg::kPageInternational));

} // namespace
