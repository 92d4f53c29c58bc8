// The package list: its buttons with and without packages, new, rename,
// copy and delete with their failures, preview of a package never built,
// rebuild, and export as a website and as a CD/DVD.

#include "webuifixture.h"

#include "website/ui/websitelistdlg.h"
#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "report/ui/newbookdlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace WebSiteListTests {
using namespace WebUiTest;

class WebSiteListTest : public WebUiFixture
{
protected:
    // A package with a built site: settings with two featured people and
    // the given home page name.
    void MakeBuiltPackage(const QString &name, const QString &homeName)
    {
        CWebPackageSettings s;
        s.featuredIds = {1, 2};
        s.homePageName = homeName;
        QDir().mkpath(PackageFolder(name) + QStringLiteral("/data files"));
        ASSERT_TRUE(s.Save(PackageFolder(name) + QStringLiteral("/Settings.qka")));
        CWebSiteListDlg list(&host);
        ASSERT_TRUE(list.SelectPackage(name));
        if (!WebDocumentHasFileId())
            script.Push(kIdNo);   // do not save the file first
        script.Push(kIdOk);   // delete and re-create
        script.Push(kIdNo);   // do not view it
        list.RebuildPackage();
        ASSERT_TRUE(list.LastRunGenerated()) << script.Texts().join(QLatin1Char('|')).toStdString();
    }
    // Answers the name dialog with the text.
    static CWebDialogDriver::Function NameAnswer(const QString &text)
    {
        return [text](QDialog &dialog) {
            if (auto *name = qobject_cast<CNewBookDlg *>(&dialog)) {
                name->NameEdit()->setText(text);
                name->accept();
            } else {
                dialog.reject();
            }
            return dialog.result();
        };
    }
};

TEST_F(WebSiteListTest, WithoutPackagesOnlyNewAndCloseWork)
{
    CWebSiteListDlg list(&host);
    EXPECT_EQ(list.List()->topLevelItemCount(), 0);
    for (int id : {CWebSiteListDlg::kEditId, CWebSiteListDlg::kRebuildId, CWebSiteListDlg::kRenameId, CWebSiteListDlg::kCopyId,
                   CWebSiteListDlg::kDeleteId, CWebSiteListDlg::kPreviewId, CWebSiteListDlg::kExportId})
        EXPECT_FALSE(list.Button(id)->isEnabled()) << id;
    EXPECT_TRUE(list.Button(CWebSiteListDlg::kNewId)->isEnabled());
    EXPECT_TRUE(list.Button(CWebSiteListDlg::kCloseId)->isEnabled());

    QDir().mkpath(PackageFolder(QStringLiteral("b site")));
    QDir().mkpath(PackageFolder(QStringLiteral("A site")));
    QDir().mkpath(PackageFolder(QStringLiteral(".hidden")));
    list.FillPackageList();
    ASSERT_EQ(list.List()->topLevelItemCount(), 2);
    EXPECT_EQ(list.List()->topLevelItem(0)->text(0), QStringLiteral("A site"));
    EXPECT_EQ(list.List()->topLevelItem(0)->text(1), QStringLiteral(" -"));
    EXPECT_EQ(list.SelectedPackage(), QStringLiteral("A site"));
    EXPECT_TRUE(list.Button(CWebSiteListDlg::kExportId)->isEnabled());
}

// A floating window: its mark beside the caption buttons comes and goes
// with it (kept hidden between openings), and it carries the command's
// own picture.
TEST_F(WebSiteListTest, FloatingMarkFollowsTheWindowAndTheIconIsTheCommands)
{
    // The program's pictures, as the program finds them.
    const QString images = UiImageFolder();
    UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
    const auto restore = qScopeGuard([&] { UiSetImageFolder(images); });
    CWebSiteListDlg list(&host);
    EXPECT_FALSE(list.windowIcon().isNull());
    EXPECT_EQ(list.windowIcon().pixmap(16).toImage(),
              UiCommandIcon(CommandId::PublishWebsites, list.devicePixelRatioF()).pixmap(16).toImage());
    EXPECT_EQ(list.FloatIcon(), nullptr);
    list.show();
    ASSERT_NE(list.FloatIcon(), nullptr);
    EXPECT_TRUE(list.FloatIcon()->isVisible());
    list.hide();
    EXPECT_FALSE(list.FloatIcon()->isVisible());
    list.showMinimized();
    EXPECT_FALSE(list.FloatIcon()->isVisible());
    list.showNormal();
    EXPECT_TRUE(list.FloatIcon()->isVisible());
    {
        // A modal window over it: the mark must not float over that window.
        QDialog modal(&list);
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        EXPECT_FALSE(list.FloatIcon()->isVisible());
    }
    EXPECT_TRUE(list.FloatIcon()->isVisible());
}

// The name dialog's refusals, in the order it checks them.
TEST_F(WebSiteListTest, NameDialogRefusals)
{
    QDir().mkpath(PackageFolder(QStringLiteral("Taken")));
    const struct
    {
        int mode;
        const char *typed;
        const char *message;   // empty: accepted
    } cases[] = {
        {CNewBookDlg::kCreate, "   ", "Please supply a name"},
        {CNewBookDlg::kCreate, "a/b", "Name may not contain any of the characters \\/:*?\"<>|"},
        {CNewBookDlg::kCreate, "taken", "Name is already in use.  Please choose another."},
        {CNewBookDlg::kCopy, "  New   copy ", ""},
        {CNewBookDlg::kRename, "TAKEN", ""},   // the same name in other case: nothing to do
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CNewBookDlg dialog(c.mode, CNewBookDlg::kPackage, QStringLiteral("Taken"), host.packages);
        dialog.NameEdit()->setText(QString::fromLatin1(c.typed));
        const int before = script.Count();
        dialog.accept();
        if (*c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            ASSERT_EQ(script.Count(), before + 1);
            EXPECT_EQ(script.Texts().last(), QString::fromLatin1(c.message));
        } else {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(script.Count(), before);
        }
    }
    CNewBookDlg create(CNewBookDlg::kCreate, CNewBookDlg::kPackage, QString(), host.packages);
    EXPECT_EQ(create.windowTitle(), QStringLiteral("Create Package for Website or Family Tree CD/DVD"));
}

TEST_F(WebSiteListTest, RenameCopyAndDeleteWithTheirFailures)
{
    QDir().mkpath(PackageFolder(QStringLiteral("Site")) + QStringLiteral("/data files"));
    WriteText(PackageFolder(QStringLiteral("Site")) + QStringLiteral("/data files/page.html"), "<p>page</p>");
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Site")));

    // Rename: the folder is renamed; a failed rename keeps the dialog open with its message.
    {
        struct Refuse final : CFolderRenameSink
        {
            bool RenameFolder(const QString &, const QString &) override { return false; }
        } refuse;
        SetFolderRenameSink(&refuse);
        bool refused = false;
        CWebDialogDriver driver([&](QDialog &dialog) {
            auto *name = qobject_cast<CNewBookDlg *>(&dialog);
            name->NameEdit()->setText(QStringLiteral("Renamed"));
            name->accept();
            refused = name->result() != QDialog::Accepted;
            return name->result();
        });
        list.OnRename();
        SetFolderRenameSink(nullptr);
        EXPECT_TRUE(refused);
        EXPECT_TRUE(script.Texts().last().startsWith(QStringLiteral("Rename failed.")));
        EXPECT_EQ(list.SelectedPackage(), QStringLiteral("Site"));
    }
    {
        CWebDialogDriver driver(NameAnswer(QStringLiteral("Renamed")));
        list.OnRename();
        EXPECT_EQ(list.SelectedPackage(), QStringLiteral("Renamed"));
        EXPECT_TRUE(QFileInfo::exists(PackageFolder(QStringLiteral("Renamed")) + QStringLiteral("/data files/page.html")));
        EXPECT_FALSE(QFileInfo::exists(PackageFolder(QStringLiteral("Site"))));
    }
    // Copy: a whole copy with a row of its own; a failed copy answers false.
    {
        CWebDialogDriver driver(NameAnswer(QStringLiteral("Copied")));
        EXPECT_TRUE(list.CopyPackage());
        EXPECT_EQ(list.SelectedPackage(), QStringLiteral("Copied"));
        EXPECT_TRUE(QFileInfo::exists(PackageFolder(QStringLiteral("Copied")) + QStringLiteral("/data files/page.html")));
        EXPECT_EQ(list.List()->currentItem()->text(1), QString());   // no build time until opened again
    }
    {
        WebFolderOps().copyFolder = [](const QString &, const QString &) { return false; };
        CWebDialogDriver driver(NameAnswer(QStringLiteral("Failed copy")));
        EXPECT_FALSE(list.CopyPackage());
        ResetWebFolderOps();
    }
    // Delete: a folder that stays keeps its row with the message.
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Copied")));
    const int rows = list.List()->topLevelItemCount();
    WebFolderOps().removeFolder = [](const QString &) { return false; };
    script.Push(kIdOk);
    list.OnDelete();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Unable to delete folder.  Please close close all applications accessing the files and retry."));
    EXPECT_EQ(list.List()->topLevelItemCount(), rows);
    ResetWebFolderOps();
    script.Push(kIdCancel);
    list.OnDelete();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Are you sure you want to delete \"Copied\"?"));
    EXPECT_EQ(list.List()->topLevelItemCount(), rows);
    script.Push(kIdOk);
    list.OnDelete();
    EXPECT_EQ(list.List()->topLevelItemCount(), rows - 1);
    EXPECT_FALSE(QFileInfo::exists(PackageFolder(QStringLiteral("Copied"))));
}

// Preview of a package never built asks whether to build it; Cancel opens nothing.
TEST_F(WebSiteListTest, PreviewOfAnUnbuiltPackageAsks)
{
    QDir().mkpath(PackageFolder(QStringLiteral("Fresh")));
    QStringList opened;
    WebFolderOps().openPage = [&opened](QWidget *, const QString &page) {
        opened << page;
        return true;
    };
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Fresh")));
    script.Push(kIdCancel);
    list.OnPreview();
    EXPECT_EQ(script.Texts().last(),
              QStringLiteral("The package files do not appear to have been generated yet.  Do you wish to generate them now?"));
    EXPECT_TRUE(opened.isEmpty());
}

// Rebuild writes the site again; preview then opens its home page.
TEST_F(WebSiteListTest, RebuildThenPreviewOpensTheHomePage)
{
    MakeBuiltPackage(QStringLiteral("Built"), QStringLiteral("welcome"));
    QStringList opened;
    WebFolderOps().openPage = [&opened](QWidget *, const QString &page) {
        opened << page;
        return true;
    };
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Built")));
    EXPECT_NE(list.List()->currentItem()->text(1), QStringLiteral(" -"));
    list.OnPreview();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], PackageFolder(QStringLiteral("Built")) + QStringLiteral("/data files/welcome.html"));
    const SiteProblems check = CheckSite(PackageFolder(QStringLiteral("Built")) + QStringLiteral("/data files"));
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
}

// "Do you wish to view it now?" answered Yes when no program can open the
// page: the user is told why and where the page is, over the list.
TEST_F(WebSiteListTest, ViewAfterBuildWithoutABrowserSaysWhy)
{
    MakeBuiltPackage(QStringLiteral("Built"), QStringLiteral("welcome"));
    UtSetDesktopOpener([](const QUrl &, QString *reason) {
        *reason = QStringLiteral("no browser here");
        return false;
    });
    const auto reset = qScopeGuard([] { UtSetDesktopOpener({}); });
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Built")));
    if (!WebDocumentHasFileId())
        script.Push(kIdNo);   // do not save the file first
    script.Push(kIdOk);    // delete and re-create
    script.Push(kIdYes);   // view it now
    const int before = script.Count();
    list.RebuildPackage();
    ASSERT_TRUE(list.LastRunGenerated());
    const QStringList told = script.Texts().mid(before);
    ASSERT_FALSE(told.isEmpty());
    const QString last = told.last();
    EXPECT_TRUE(last.contains(QStringLiteral("no browser here"))) << told.join(u'|').toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("welcome.html"))) << last.toStdString();
}

// Export as a website into a folder that has the name already gives " (2)";
// as a CD/DVD the support files stand at the root and the home page becomes
// data/index.html.
TEST_F(WebSiteListTest, ExportAsWebsiteAndAsCd)
{
    MakeBuiltPackage(QStringLiteral("Family"), QStringLiteral("welcome"));
    const QString target = temp.path() + QStringLiteral("/Out");
    QDir().mkpath(target + QStringLiteral("/Family"));
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Family")));
    for (const bool cd : {false, true}) {
        SCOPED_TRACE(cd);
        CUtDialogScript folders({target});
        CWebDialogDriver driver([cd](QDialog &dialog) {
            if (auto *exporter = qobject_cast<CWebSiteExportDlg *>(&dialog)) {
                (cd ? exporter->CdButton() : exporter->WebsiteButton())->setChecked(true);
                exporter->accept();
            } else {
                dialog.reject();
            }
            return dialog.result();
        });
        ASSERT_TRUE(list.ExportPackage()) << script.Texts().join(QLatin1Char('|')).toStdString();
        const QString made = target + (cd ? QStringLiteral("/Family (3)") : QStringLiteral("/Family (2)"));
        EXPECT_EQ(script.Texts().last(),
                  QStringLiteral("The package files have been copied to a new folder \"%1\" in the location specified.")
                      .arg(QFileInfo(made).fileName()));
        if (!cd) {
            EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("/welcome.html")));
            EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("/qkstyle.css")));
            continue;
        }
        for (const char *file : {"start.html", "autorun.inf", "qk.ico"})
            EXPECT_TRUE(QFileInfo::exists(made + QLatin1Char('/') + QLatin1String(file))) << file;
        EXPECT_TRUE(QFileInfo::exists(made + QStringLiteral("/data/index.html")));
        EXPECT_FALSE(QFileInfo::exists(made + QStringLiteral("/data/welcome.html")));
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(made + QStringLiteral("/autorun.inf"))).contains(QStringLiteral("shellexecute=start.html")));
        EXPECT_TRUE(QString::fromUtf8(ReadBytes(made + QStringLiteral("/start.html"))).contains(QStringLiteral("data/index.html")));
        const SiteProblems check = CheckSite(made + QStringLiteral("/data"));
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();
    }
}

// A CD/DVD of a package whose home page is "INDEX" keeps the file's name.
TEST_F(WebSiteListTest, CdOfAnIndexHomePageIsNotRenamed)
{
    MakeBuiltPackage(QStringLiteral("Upper"), QStringLiteral("INDEX"));
    const QString target = temp.path() + QStringLiteral("/Disc");
    QDir().mkpath(target);
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Upper")));
    CUtDialogScript folders({target});
    CWebDialogDriver driver([](QDialog &dialog) {
        if (auto *exporter = qobject_cast<CWebSiteExportDlg *>(&dialog)) {
            exporter->CdButton()->setChecked(true);
            exporter->accept();
        }
        return dialog.result();
    });
    ASSERT_TRUE(list.ExportPackage());
    EXPECT_TRUE(QDir(target + QStringLiteral("/Upper/data")).entryList().contains(QStringLiteral("INDEX.html")));
}

// The save question before a build says it is asked once only: Yes gives the
// file (the sample has no file id) its id and saves it, so the next build
// goes ahead without the question; No builds without asking to save and asks
// again next time; Cancel builds nothing.
TEST_F(WebSiteListTest, SaveQuestionBeforeABuildIsAskedOnceAfterYes)
{
    ASSERT_FALSE(WebDocumentHasFileId());
    CWebPackageSettings s;
    s.featuredIds = {1, 2};
    QDir().mkpath(PackageFolder(QStringLiteral("Once")) + QStringLiteral("/data files"));
    ASSERT_TRUE(s.Save(PackageFolder(QStringLiteral("Once")) + QStringLiteral("/Settings.qka")));
    CWebSiteListDlg list(&host);
    ASSERT_TRUE(list.SelectPackage(QStringLiteral("Once")));
    const auto asked = [this] {
        return int(script.Texts().filter(QStringLiteral("You are recommended to save")).size());
    };

    script.Push(kIdCancel);
    list.RebuildPackage();
    EXPECT_FALSE(list.LastRunGenerated());
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(host.saves, 0);

    script.Push(kIdNo);   // do not save
    script.Push(kIdOk);   // delete and re-create
    script.Push(kIdNo);   // do not view it
    list.RebuildPackage();
    EXPECT_TRUE(list.LastRunGenerated());
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(host.saves, 0);
    EXPECT_FALSE(WebDocumentHasFileId());

    script.Push(kIdYes);
    script.Push(kIdOk);
    script.Push(kIdNo);
    list.RebuildPackage();
    EXPECT_TRUE(list.LastRunGenerated());
    EXPECT_EQ(asked(), 3);
    EXPECT_EQ(host.saves, 1);
    EXPECT_TRUE(WebDocumentHasFileId());

    script.Push(kIdOk);
    script.Push(kIdNo);
    list.RebuildPackage();
    EXPECT_TRUE(list.LastRunGenerated()) << script.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked(), 3) << "asked again after the file was saved with Yes";
    EXPECT_EQ(host.saves, 1);
}

} // namespace WebSiteListTests
