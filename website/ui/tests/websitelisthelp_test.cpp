// The package list's Help works with and without a selected package.

#include "webuifixture.h"

#include "website/ui/websitelistdlg.h"

#include <QPushButton>
#include <QTreeWidget>

namespace WebSiteListHelpTests {
using namespace WebUiTest;

class WebSiteListHelpTest : public WebUiFixture
{
};

TEST_F(WebSiteListHelpTest, HelpOpensItsTopicWithAndWithoutPackages)
{
    CWebSiteListDlg list(&host);
    ASSERT_EQ(list.List()->topLevelItemCount(), 0);
    QPushButton *help = list.Button(CWebSiteListDlg::kHelpId);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(host.helpTopics, QStringList{QStringLiteral("websitesandfamilytreecddvdsdialog.html")});

    QDir().mkpath(PackageFolder(QStringLiteral("A site")));
    list.FillPackageList();
    ASSERT_EQ(list.SelectedPackage(), QStringLiteral("A site"));
    EXPECT_TRUE(help->isEnabled());
    list.List()->clearSelection();
    EXPECT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(host.helpTopics.size(), 2);
}

} // namespace WebSiteListHelpTests
