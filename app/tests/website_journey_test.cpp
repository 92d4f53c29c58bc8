// Websites and family-tree CD/DVDs, driven through the main window on the
// sample project: View > Publish > Websites & Family Tree CD/DVDs (and the
// tool bar's Publish drop-down) opens the package list; New... names a
// package and runs the wizard to Finish, which saves the package's settings
// in the project's Packages folder and builds its site.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "report/ui/newbookdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "website/ui/websitelistdlg.h"
#include "website/ui/websiteui.h"
#include "website/ui/webwizard.h"
#include "website/webpackagesettings.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTreeWidget>

namespace {

class WebsiteJourney : public AppTest
{
};

TEST_F(WebsiteJourney, NewPackageFromThePublishMenuIsBuiltAndListed)
{
    ASSERT_TRUE(StartApp());   // the sample project
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // The tool bar's Publish drop-down offers the command, enabled.
    QMenu dropDown;
    ASSERT_TRUE(frame->FillDropDownMenu(&dropDown, CommandId::PublishDropDown));
    QAction *offered = nullptr;
    for (QAction *a : dropDown.actions()) {
        if (a->text().remove(u'&').startsWith(QStringLiteral("Websites")))
            offered = a;
    }
    ASSERT_NE(offered, nullptr);
    frame->Commands()->Update(CommandId::PublishWebsites);
    EXPECT_TRUE(frame->Commands()->Action(CommandId::PublishWebsites)->isEnabled());

    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::PublishWebsites));
    auto *list = qobject_cast<CWebSiteListDlg *>(m_app->GetToolWindow(ToolWindow::WebsiteList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    const QString packages = m_app->ProjectFolderPath(ProjectFolder::Packages);
    EXPECT_EQ(list->GetPackagesFolder(), packages);

    Script().SetResponder([](const QString &text, const QString &, int) {
        if (text.startsWith(QStringLiteral("You are recommended to save")))
            return int(kIdNo);
        if (text.startsWith(QStringLiteral("Package creation completed successfully")))
            return int(kIdNo);
        return int(kIdOk);
    });
    bool wizardFinished = false;
    int reached = -1;
    QString livingNote;
    CWebDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Journey Site"));
            name->accept();
        } else if (auto *wizard = qobject_cast<CWebWizSheet *>(&dialog)) {
            wizard->restart();
            wizard->next();
            static_cast<CWebWizPage1 *>(wizard->Step(1))->AddAll(false);
            while (wizard->currentId() < 7) {
                const int before = wizard->currentId();
                // The contact page is on at first: it needs some contact details.
                if (before == 5)
                    wizard->Step(5)->findChild<QLineEdit *>(QStringLiteral("2266"))->setText(QStringLiteral("family@example.org"));
                wizard->next();
                if (wizard->currentId() == before)
                    break;
            }
            reached = wizard->currentId();
            if (reached == 7)
                livingNote = static_cast<CWebWizPage7 *>(wizard->Step(7))->LivingNote()->text();
            wizard->accept();
            wizardFinished = wizard->result() == QDialog::Accepted;
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    list->Button(CWebSiteListDlg::kNewId)->click();
    Settle();
    EXPECT_TRUE(wizardFinished) << reached << ' ' << Script().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(list->LastRunGenerated());
    EXPECT_EQ(list->SelectedPackage(), QStringLiteral("Journey Site"));
    EXPECT_NE(list->List()->currentItem()->text(1), QStringLiteral(" -"));
    EXPECT_TRUE(Script().Texts().contains(QStringLiteral("Package creation completed successfully.  Do you wish to view it now?")));

    const QString folder = packages + QStringLiteral("/Journey Site");
    CWebPackageSettings saved;
    QString error;
    ASSERT_TRUE(saved.Load(folder + QStringLiteral("/Settings.qka"), error));
    EXPECT_TRUE(saved.featureAll);
    // The last step said how many the site treats as living (basic details only).
    EXPECT_TRUE(saved.basicDetailsLiving);
    const int living = saved.CountTreatedAsLiving(QDate::currentDate().year());
    EXPECT_TRUE(livingNote.startsWith(QString::number(living) + QStringLiteral(" Individual"))) << livingNote.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data files/index.html")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data files/_nameindex.html")));

    // Opened again, the list shows the package.
    list->close();
    Settle();
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::PublishWebsites));
    list = qobject_cast<CWebSiteListDlg *>(m_app->GetToolWindow(ToolWindow::WebsiteList));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->SelectPackage(QStringLiteral("Journey Site")));
}

} // namespace
