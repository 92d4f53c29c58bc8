// Not a check: with LINDOREL_SHOW_WINDOWS=<seconds> set, shows the Search the
// Internet dialog (expanded) and the Web Search window on a local page for that
// long, so that a person can look at them on a real display.

#include "websearch/ui/tests/wsfixture.h"

#include "prefs/prefvalues.h"
#include "websearch/ui/internetsearchdlg.h"
#include "websearch/ui/websearchdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace WsShowTests {

using ShowFixture = WsTest::SitesFixture;

TEST_F(ShowFixture, ShowWindowsForALook)
{
    const int seconds = qEnvironmentVariableIntValue("LINDOREL_SHOW_WINDOWS");
    if (seconds <= 0)
        GTEST_SKIP() << "set LINDOREL_SHOW_WINDOWS=<seconds> to look at the windows";
    QFile shipped(QStringLiteral(LINDOREL_SOURCE_DIR "/data/websearch/Standard.qki"));
    ASSERT_TRUE(QFile::copy(shipped.fileName(), WebSearchStandardSiteFile()));
    AddWebSearchBookmark("https://parish.example/", "Parish registers of Ashworth", "", "My own notes", false);
    QTemporaryDir pages;
    QFile page(pages.filePath("page.html"));
    page.open(QIODevice::WriteOnly);
    page.write("<html><head><title>Family notes</title></head><body style='font-family:sans-serif'>"
               "<h1>Family notes</h1><p>A local page shown in the Web Search window.</p></body></html>");
    page.close();
    Prefs::webStartPage = QUrl::fromLocalFile(page.fileName()).toString();

    CInternetSearchDlg dlg;
    dlg.move(20, 20);
    dlg.show();
    dlg.findChild<QPushButton *>("4")->click();
    dlg.findChild<QLineEdit *>("2291")->setText("William");
    dlg.findChild<QLineEdit *>("1536")->setText("Ashworth");
    dlg.findChild<QLineEdit *>("1537")->setText("1850");

    CWebSearchDlg window{QString()};
    window.setGeometry(20, 470, 900, 400);
    window.show();
    QTest::qWait(seconds * 1000);
}

} // namespace WsShowTests
