// Pictures of the website windows for a person to look at, written into
// LINDOREL_WEB_SHOTS (a folder). Disabled: run it by hand under a real
// display, e.g.
//   DISPLAY=:87 QT_QPA_PLATFORM=xcb LINDOREL_WEB_SHOTS=/tmp/shots
//     lindorel_website_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*Shots*'
// It also leaves a generated site in <folder>/site for a browser's picture.

#include "webuifixture.h"

#include "website/ui/websitelistdlg.h"
#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"

#include "report/ui/newbookdlg.h"
#include "report/ui/picsizedlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QThread>

namespace WebShotsTests {
using namespace WebUiTest;

class WebShots : public WebUiFixture
{
protected:
    void Shoot(QWidget &w, const QString &name)
    {
        w.show();
        w.raise();
        w.activateWindow();
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        w.grab().save(QDir(out).filePath(name + QStringLiteral(".png")));
    }
    QString out;
};

TEST_F(WebShots, DISABLED_Shots)
{
    out = qEnvironmentVariable("LINDOREL_WEB_SHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "LINDOREL_WEB_SHOTS names no folder";
    QDir().mkpath(out);
    // A package built once, and one not yet built.
    QDir().mkpath(PackageFolder(QStringLiteral("Family Tree CD or DVD")));
    const QString home = WritePicture(temp.path(), QStringLiteral("home.png"), 800, 600);
    {
        CWebWizSheet sheet(nullptr, QStringLiteral("Our Family Website"), host.packages);
        sheet.Settings().contactAddress = QStringLiteral("The Ashworth Family\n1 High Street");
        sheet.Settings().contactEmail = QStringLiteral("family@example.org");
        sheet.Settings().homeTitle = QStringLiteral("The Ashworths and their relatives");
        sheet.Settings().welcomeText = QStringLiteral("Welcome to our family history pages.");
        sheet.restart();
        Shoot(sheet, QStringLiteral("wizard-1"));
        sheet.next();
        static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
        Shoot(sheet, QStringLiteral("wizard-2"));
        sheet.next();
        Shoot(sheet, QStringLiteral("wizard-3"));
        sheet.next();
        CWebDialogDriver driver([&](QDialog &d) {
            if (auto *p = qobject_cast<CWebTocPicDlg *>(&d)) {
                p->Edit(CWebTocPicDlg::kEntryId)->setText(QStringLiteral("The old farm"));
                p->Edit(CWebTocPicDlg::kPictureId)->setText(home);
                p->Edit(CWebTocPicDlg::kTitleId)->setText(QStringLiteral("The farm in 1920"));
                Shoot(*p, QStringLiteral("item-picture"));
                p->accept();
            } else if (auto *e = qobject_cast<CWebTocExtDlg *>(&d)) {
                e->Edit(CWebTocExtDlg::kEntryId)->setText(QStringLiteral("Family association"));
                e->Edit(CWebTocExtDlg::kAddressId)->setText(QStringLiteral("https://example.org/"));
                Shoot(*e, QStringLiteral("item-link-website"));
                e->accept();
            } else if (auto *n = qobject_cast<CWebTocDnlDlg *>(&d)) {
                n->Edit(CWebTocDnlDlg::kEntryId)->setText(QStringLiteral("Our GEDCOM file"));
                n->Edit(CWebTocDnlDlg::kFileId)->setText(WebTest::SampleGedcomPath());
                Shoot(*n, QStringLiteral("item-download"));
                n->accept();
            } else if (auto *l = qobject_cast<CWebTocIntDlg *>(&d)) {
                l->EntryEdit()->setText(QStringLiteral("Our founder"));
                l->SetPerson(1);
                Shoot(*l, QStringLiteral("item-link-page"));
                l->accept();
            } else if (auto *r = qobject_cast<CWebTocRptDlg *>(&d)) {
                r->EntryEdit()->setText(QStringLiteral("Descendants of the founder"));
                Shoot(*r, QStringLiteral("item-report"));
                d.reject();
            } else {
                d.reject();
            }
            return d.result();
        });
        CWebWizPage3 *contents = sheet.ContentsPage();
        for (const char *name : {"Picture", "Link to website", "Gedcom File or Other Download", "Link to page"})
            contents->AddAvailable(contents->FindAvailable(QString::fromLatin1(name)));
        contents->AddAvailable(contents->FindAvailable(QStringLiteral("Descendant Outline")));
        Shoot(sheet, QStringLiteral("wizard-4"));
        sheet.next();
        auto *page4 = static_cast<CWebWizPage4 *>(sheet.Step(4));
        page4->PictureEdit()->setText(home);
        page4->UpdateControls();
        Shoot(sheet, QStringLiteral("wizard-5"));
        sheet.next();
        Shoot(sheet, QStringLiteral("wizard-6"));
        sheet.next();
        Shoot(sheet, QStringLiteral("wizard-7"));
        sheet.next();
        Shoot(sheet, QStringLiteral("wizard-8"));
        CWebWizAdvDlg advanced;
        advanced.Prepare();
        Shoot(advanced, QStringLiteral("advanced"));
        ASSERT_TRUE(sheet.RunFinish()) << script.Texts().join(QLatin1Char('|')).toStdString();
        UtCopyFolderWritable(sheet.SiteFolder(), out + QStringLiteral("/site"), true);
    }
    CWebSiteListDlg list(&host);
    Shoot(list, QStringLiteral("list"));
    CWebSiteExportDlg exporter(&host);
    Shoot(exporter, QStringLiteral("export"));
    CNewBookDlg name(CNewBookDlg::kCreate, CNewBookDlg::kPackage, QString(), host.packages);
    Shoot(name, QStringLiteral("new-package"));
    CPicSizeDlg size;
    size.sourceWidth = 800;
    size.sourceHeight = 600;
    size.width = 640;
    size.height = 480;
    Shoot(size, QStringLiteral("picture-size"));
}

} // namespace WebShotsTests
