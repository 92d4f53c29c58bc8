// Websites and family-tree CD/DVDs, driven through the main window on the
// sample project: View > Publish > Websites & Family Tree CD/DVDs (and the
// tool bar's Publish drop-down) opens the package list; New... names a
// package and runs the wizard to Finish, which saves the package's settings
// in the project's Packages folder and builds its site; a contents item's
// report options, set through its Options..., reach the item's page.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/appids.h"
#include "core/ui/messageservice.h"
#include "model/tree/recordids.h"
#include "recordlists/ui/selectordlg.h"
#include "report/engine/newreport.h"
#include "report/options/rptsettings.h"
#include "report/ui/newbookdlg.h"
#include "report/ui/rptoptsdlg.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "website/ui/websitelistdlg.h"
#include "website/ui/websiteui.h"
#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"
#include "website/webpackagesettings.h"

#include <QDate>
#include <QFile>
#include <QListWidget>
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

// A Descendants By Generation item added on the contents step, its
// generations set to 2 through the item's Options...: the site's page of
// that item shows two generations, as the item dialog set, not the
// definition's own number.
TEST_F(WebsiteJourney, ContentsItemOptionsReachItsPage)
{
    ASSERT_TRUE(StartApp());   // the sample project
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(RunEnabledCommand(frame, CommandId::PublishWebsites));
    auto *list = qobject_cast<CWebSiteListDlg *>(m_app->GetToolWindow(ToolWindow::WebsiteList));
    ASSERT_NE(list, nullptr);
    Script().SetResponder([](const QString &text, const QString &, int) {
        if (text.startsWith(QStringLiteral("You are recommended to save")) ||
            text.startsWith(QStringLiteral("Package creation completed successfully")))
            return int(kIdNo);
        return int(kIdOk);
    });
    bool added = false, optionsShown = false, wizardFinished = false;
    QList<int> subjects;
    CWebDialogDriver driver([&](QDialog &dialog) {
        if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
            name->NameEdit()->setText(QStringLiteral("Generations Site"));
            name->accept();
        } else if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            auto *gens = sheet->findChild<QLineEdit *>(QStringLiteral("1847"));
            optionsShown = gens != nullptr;
            if (gens)
                gens->setText(QStringLiteral("2"));
            sheet->accept();
        } else if (auto *selector = qobject_cast<CSelectorDlg *>(&dialog)) {
            // "<< Select": the sample's first person, whose descendants run
            // past two generations.
            selector->AddRecords({FindRecordById(0, 1)});
            selector->accept();
        } else if (auto *item = qobject_cast<CWebTocRptDlg *>(&dialog)) {
            item->OnSelect();
            item->OptionsButton()->click();
            item->EntryEdit()->setText(QStringLiteral("Two generations"));
            item->accept();
        } else if (auto *wizard = qobject_cast<CWebWizSheet *>(&dialog)) {
            wizard->restart();
            wizard->next();
            static_cast<CWebWizPage1 *>(wizard->Step(1))->AddAll(false);
            while (wizard->currentId() < 7) {
                const int before = wizard->currentId();
                if (before == 3) {
                    auto *contents = static_cast<CWebWizPage3 *>(wizard->Step(3));
                    const int row = contents->FindAvailable(QStringLiteral("Descendants By Generation"));
                    added = row >= 0 && contents->AddAvailable(row);
                    for (CWebTocItem *i : wizard->Settings().tocItems)
                        if (auto *rpt = dynamic_cast<CWebTocRpt *>(i); rpt && rpt->entryText == QLatin1String("Two generations"))
                            subjects = rpt->recordIds;
                }
                if (before == 5)
                    wizard->Step(5)->findChild<QLineEdit *>(QStringLiteral("2266"))->setText(QStringLiteral("family@example.org"));
                wizard->next();
                if (wizard->currentId() == before)
                    break;
            }
            wizard->accept();
            wizardFinished = wizard->result() == QDialog::Accepted;
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    list->Button(CWebSiteListDlg::kNewId)->click();
    Settle();
    ASSERT_TRUE(added) << Script().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(optionsShown);
    ASSERT_TRUE(wizardFinished) << Script().Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(subjects, QList<int>{1});

    const QString folder = m_app->ProjectFolderPath(ProjectFolder::Packages) + QStringLiteral("/Generations Site");
    CWebPackageSettings saved;
    QString error;
    ASSERT_TRUE(saved.Load(folder + QStringLiteral("/Settings.qka"), error)) << error.toStdString();
    const CWebTocRpt *kept = nullptr;
    int number = 0;
    for (int i = 0; i < int(saved.tocItems.size()) && !kept; ++i)
        if (auto *rpt = dynamic_cast<const CWebTocRpt *>(saved.tocItems[i]);
            rpt && rpt->entryText == QLatin1String("Two generations")) {
            kept = rpt;
            number = i + 1;
        }
    ASSERT_NE(kept, nullptr);
    CRptSettings options;
    ASSERT_TRUE(options.FromText(kept->optionsText));
    EXPECT_EQ(options.gens, 2);
    QFile page(folder + QStringLiteral("/data files/toc%1.html").arg(number));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("Second Generation"))) << html.left(2000).toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Third Generation")));
}

} // namespace
