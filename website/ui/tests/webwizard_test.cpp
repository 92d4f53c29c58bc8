// The website wizard driven step by step: what each step refuses, that
// Cancel leaves the settings file as it was, and that Finish saves every
// field and builds a site whose pages parse and whose links resolve.

#include "webuifixture.h"

#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"

#include "model/records/indrec.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "report/ui/picsizedlg.h"
#include "report/ui/rptoptsdlg.h"
#include "core/utformat.h"
#include "core/ui/progressdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <QDate>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>

namespace WebWizardTests {
using namespace WebUiTest;

class WebWizardTest : public WebUiFixture
{
protected:
    // Goes forward to the step (0-7); false when a step refused.
    static bool GoTo(CWebWizSheet &sheet, int step)
    {
        while (sheet.currentId() < step) {
            const int before = sheet.currentId();
            sheet.next();
            if (sheet.currentId() == before)
                return false;
        }
        return sheet.currentId() == step;
    }
    template <typename T>
    static T *Control(CWebWizSheet &sheet, int step, int id)
    {
        return sheet.Step(step)->findChild<T *>(QString::number(id));
    }
};

// Each step's refusal keeps the user on it with its message.
TEST_F(WebWizardTest, EachStepRefusesWhatItCannotUse)
{
    const QString bigLogo = WritePicture(temp.path(), QStringLiteral("logo.png"), 200, 120);
    const struct
    {
        const char *name;
        int step;
        std::function<void(CWebWizSheet &)> spoil;
        const char *message;
    } cases[] = {
        {"missing flag name", 0,
         [](CWebWizSheet &s) {
             Control<QCheckBox>(s, 0, 2278)->setChecked(true);
             Control<QComboBox>(s, 0, 1998)->setCurrentText(QString());
         },
         "Missing flag name."},
        {"no featured individuals", 1, [](CWebWizSheet &s) { static_cast<CWebWizPage1 *>(s.Step(1))->SetRows({}, false); },
         "Please select the Individuals you wish to feature"},
        {"unreadable home picture", 4,
         [this](CWebWizSheet &s) { Control<QLineEdit>(s, 4, 1538)->setText(temp.path() + QStringLiteral("/none.jpg")); },
         "Picture file not found"},
        {"contact page without details", 5,
         [](CWebWizSheet &s) {
             Control<QCheckBox>(s, 5, 2268)->setChecked(true);
             Control<QPlainTextEdit>(s, 5, 2267)->setPlainText(QStringLiteral("   "));
             Control<QLineEdit>(s, 5, 2266)->clear();
         },
         "If you want a contact page you must supply some contact details."},
        {"logo over 96 pixels, not confirmed", 6,
         [bigLogo](CWebWizSheet &s) {
             Control<QRadioButton>(s, 6, 2269)->setChecked(true);
             Control<QLineEdit>(s, 6, 1537)->setText(bigLogo);
         },
         "The recommended maximum width or height for a logo is 96 pixels.  Your picture file is 120 pixels high, and "
         "200 pixels wide.  Proceed anyway?"},
        {"zero maximum size", 6,
         [](CWebWizSheet &s) { static_cast<CWebWizPage6 *>(s.Step(6))->SetChosenMaxSize(0, 600); },
         "Maximum width and height of full/enlarged picture must both be greater than zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CWebWizSheet sheet(nullptr, QStringLiteral("Refusals"), host.packages);
        sheet.Settings().contactPage = 0;   // on by default, with no details
        sheet.restart();
        CWebWizPage1 *people = static_cast<CWebWizPage1 *>(sheet.Step(1));
        if (c.step > 1) {
            ASSERT_TRUE(GoTo(sheet, 1));
            people->AddAll(false);
        }
        if (c.step > 3)
            script.Push(kIdOk);   // the empty contents question of step 4
        ASSERT_TRUE(GoTo(sheet, c.step));
        c.spoil(sheet);
        const int asked = script.Count();
        script.Push(kIdCancel);
        sheet.next();
        EXPECT_EQ(sheet.currentId(), c.step);
        ASSERT_GT(script.Count(), asked);
        EXPECT_EQ(script.Texts().last(), QString::fromLatin1(c.message));
    }
}

// A home page name with a colon: the check's own text follows "The name ",
// and the wizard stays open with nothing generated.
TEST_F(WebWizardTest, FinishRefusesAnInvalidHomePageName)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Bad Name"), host.packages);
    sheet.Settings().contactPage = 0;
    sheet.restart();
    ASSERT_TRUE(GoTo(sheet, 1));
    static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
    script.Push(kIdOk);
    ASSERT_TRUE(GoTo(sheet, 7));
    Control<QLineEdit>(sheet, 7, 2244)->setText(QStringLiteral("home:page"));
    EXPECT_FALSE(sheet.RunFinish());
    ASSERT_FALSE(script.Texts().isEmpty());
    EXPECT_TRUE(script.Texts().last().startsWith(QStringLiteral("Invalid name for home page.  The name  may not contain")))
        << script.Texts().last().toStdString();
    EXPECT_FALSE(sheet.Generated());
    EXPECT_FALSE(QFileInfo::exists(sheet.SettingsPath()));
}

// Cancel at any step leaves the settings file byte for byte as it was.
TEST_F(WebWizardTest, CancelAtAnyStepLeavesTheSettingsFile)
{
    CWebPackageSettings stored;
    stored.homeTitle = QStringLiteral("Kept");
    stored.featuredIds = {1, 2};
    QDir().mkpath(PackageFolder(QStringLiteral("Kept")));
    const QString path = PackageFolder(QStringLiteral("Kept")) + QStringLiteral("/Settings.qka");
    ASSERT_TRUE(stored.Save(path));
    const QByteArray before = ReadBytes(path);
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        CWebWizSheet sheet(nullptr, QStringLiteral("Kept"), host.packages);
        sheet.Settings().contactPage = 0;
        sheet.restart();
        ASSERT_TRUE(GoTo(sheet, std::min(step, 1)));
        if (step >= 1)
            static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
        if (step > 3)
            script.Push(kIdOk);
        ASSERT_TRUE(GoTo(sheet, step));
        sheet.Settings().homeTitle = QStringLiteral("Changed");
        sheet.reject();
        EXPECT_EQ(ReadBytes(path), before);
    }
}

// Finish with every step filled in: the file holds every field, and the site
// was built with pages that parse and links that resolve.
TEST_F(WebWizardTest, FinishSavesEveryFieldAndBuildsAValidSite)
{
    const QString home = WritePicture(temp.path(), QStringLiteral("home.png"), 800, 600);
    const QString logo = WritePicture(temp.path(), QStringLiteral("logo.png"), 60, 40);
    const QString tocPicture = WritePicture(temp.path(), QStringLiteral("toc.png"), 300, 200);
    CWebWizSheet sheet(nullptr, QStringLiteral("Full"), host.packages);
    CWebDialogDriver driver([&](QDialog &dialog) {
        if (auto *size = qobject_cast<CPicSizeDlg *>(&dialog)) {
            size->Prepare();
            size->WidthEdit()->setText(QStringLiteral("400"));
            emit size->WidthEdit()->textEdited(QStringLiteral("400"));
            size->accept();
        } else if (auto *picture = qobject_cast<CWebTocPicDlg *>(&dialog)) {
            picture->Edit(CWebTocPicDlg::kEntryId)->setText(QStringLiteral("Old photograph"));
            picture->Edit(CWebTocPicDlg::kPictureId)->setText(tocPicture);
            picture->Edit(CWebTocPicDlg::kTitleId)->setText(QStringLiteral("The farm"));
            picture->accept();
        } else if (auto *advanced = qobject_cast<CWebWizAdvDlg *>(&dialog)) {
            advanced->Prepare();
            advanced->Edit(CWebWizAdvDlg::kHeadEndId)->setPlainText(QStringLiteral("<meta name=\"x\" content=\"1\" />"));
            advanced->Edit(CWebWizAdvDlg::kBodyEndId)->setPlainText(QStringLiteral("<p>The end</p>"));
            advanced->accept();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    sheet.restart();
    // Step 1: flag combo with the record flags.
    auto *flag = Control<QComboBox>(sheet, 0, 1998);
    EXPECT_GT(flag->count(), 0);
    Control<QCheckBox>(sheet, 0, 2280)->setChecked(false);
    ASSERT_TRUE(GoTo(sheet, 1));
    static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
    const int people = Control<QListView>(sheet, 1, 2247)->model()->rowCount();
    EXPECT_GT(people, 10);
    // Each row shows its person's name, fetched when the list asks.
    auto *rows = Control<QListView>(sheet, 1, 2247);
    const int firstId = rows->model()->index(0, 0).data(Qt::UserRole).toInt();
    QString expectedName;
    FindRecordById(int(RecordKind::Individual), firstId)->GetDisplayText(expectedName);
    EXPECT_FALSE(expectedName.isEmpty());
    EXPECT_EQ(rows->model()->index(0, 0).data().toString(), expectedName);
    EXPECT_EQ(static_cast<CWebWizPage1 *>(sheet.Step(1))->TotalText(), UtFormatThousands(people));
    ASSERT_TRUE(GoTo(sheet, 3));
    // Step 3: the two web templates are chosen at first.
    EXPECT_EQ(Control<QComboBox>(sheet, 2, 1998)->currentText(), QStringLiteral("Family Group Sheet (for Web, CD or DVD)"));
    EXPECT_EQ(Control<QComboBox>(sheet, 2, 1999)->currentText(), QStringLiteral("Individual Summary Report (for Web, CD or DVD)"));
    // Step 4: a picture item.
    CWebWizPage3 *contents = sheet.ContentsPage();
    ASSERT_TRUE(contents->AddAvailable(contents->FindAvailable(QStringLiteral("Picture"))));
    ASSERT_EQ(contents->Contents()->count(), 1);
    ASSERT_TRUE(GoTo(sheet, 4));
    // Step 5: home picture with a chosen size.
    auto *page4 = static_cast<CWebWizPage4 *>(sheet.Step(4));
    Control<QLineEdit>(sheet, 4, 1319)->setText(QStringLiteral("Our Family"));
    page4->PictureEdit()->setText(home);
    page4->UpdateControls();
    page4->SizeCombo()->setCurrentIndex(page4->SizeCombo()->findData(-1));
    emit page4->SizeCombo()->activated(page4->SizeCombo()->currentIndex());
    EXPECT_EQ(page4->SizeCombo()->currentText(), QStringLiteral("400 x 300 pixels"));
    ASSERT_TRUE(GoTo(sheet, 5));
    Control<QPlainTextEdit>(sheet, 5, 2267)->setPlainText(QStringLiteral("1 High Street"));
    Control<QLineEdit>(sheet, 5, 2266)->setText(QStringLiteral("us@example.org"));
    ASSERT_TRUE(GoTo(sheet, 6));
    Control<QRadioButton>(sheet, 6, 2269)->setChecked(true);
    Control<QLineEdit>(sheet, 6, 1537)->setText(logo);
    Control<QLineEdit>(sheet, 6, 2270)->setText(QStringLiteral("The Ashworths"));
    Control<QComboBox>(sheet, 6, 1998)->setCurrentIndex(2);
    sheet.Settings().colours[5].colour = 0x00112233;
    ASSERT_TRUE(GoTo(sheet, 7));
    Control<QLineEdit>(sheet, 7, 2244)->setText(QStringLiteral("start"));
    static_cast<CWebWizPage7 *>(sheet.Step(7))->OnAdvanced();
    ASSERT_TRUE(sheet.RunFinish()) << script.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(sheet.Generated());

    CWebPackageSettings saved;
    QString error;
    ASSERT_TRUE(saved.Load(sheet.SettingsPath(), error));
    EXPECT_FALSE(saved.hidePrivateFacts);
    EXPECT_TRUE(saved.featureAll);
    EXPECT_EQ(saved.primaryReport, QStringLiteral("Family Group Sheet (for Web, CD or DVD)"));
    ASSERT_EQ(saved.tocItems.size(), 1);
    EXPECT_EQ(saved.tocItems[0]->kind, int(CWebTocItem::kPicture));
    EXPECT_EQ(saved.tocItems[0]->entryText, QStringLiteral("Old photograph"));
    EXPECT_EQ(saved.homeTitle, QStringLiteral("Our Family"));
    EXPECT_EQ(saved.homePicture, home);
    EXPECT_EQ(saved.pictureSizeMode, 2);
    EXPECT_EQ(saved.pictureWidth, 400);
    EXPECT_EQ(saved.pictureHeight, 300);
    EXPECT_EQ(saved.contactAddress, QStringLiteral("1 High Street"));
    EXPECT_EQ(saved.contactEmail, QStringLiteral("us@example.org"));
    EXPECT_EQ(saved.logoMode, 1);
    EXPECT_EQ(saved.logoFile, logo);
    EXPECT_EQ(saved.headerText, QStringLiteral("The Ashworths"));
    EXPECT_EQ(saved.clickAction, 3);
    EXPECT_EQ(saved.colours[5].colour, 0x00112233u);
    EXPECT_EQ(saved.homePageName, QStringLiteral("start"));
    EXPECT_EQ(saved.htmlHeadEnd, QStringLiteral("<meta name=\"x\" content=\"1\" />"));
    EXPECT_EQ(saved.htmlBodyEnd, QStringLiteral("<p>The end</p>"));

    const QString site = sheet.SiteFolder();
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/start.html")));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/toc1.html")));
    const SiteProblems check = CheckSite(site);
    EXPECT_GT(check.pages, people / 2);
    EXPECT_GT(check.links, 50);
    EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(QLatin1Char('\n')).toStdString();

    // A second Finish asks before emptying the site folder; Cancel keeps it.
    script.Push(kIdCancel);
    EXPECT_FALSE(sheet.RunFinish());
    EXPECT_EQ(script.Texts().last(), QStringLiteral("All data files previously created for this package will be deleted and re-created."));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/start.html")));
}

// "Add All" counts the private individuals it leaves out (message 185).
TEST_F(WebWizardTest, AddAllReportsThePrivateIndividualsLeftOut)
{
    ASSERT_TRUE(WebTest::SetPrivate(WebTest::Individual(1)));
    ASSERT_TRUE(WebTest::SetPrivate(WebTest::Individual(2)));
    CWebWizSheet sheet(nullptr, QStringLiteral("Private"), host.packages);
    sheet.restart();
    ASSERT_TRUE(GoTo(sheet, 1));
    auto *page = static_cast<CWebWizPage1 *>(sheet.Step(1));
    page->AddAll(true);
    ASSERT_FALSE(script.Texts().isEmpty());
    EXPECT_EQ(script.Texts().last(), QStringLiteral("2 Individual records were excluded because they had the Private flag set"));
    EXPECT_FALSE(page->RowIds().contains(1));
    EXPECT_TRUE(sheet.Settings().featureAll);
    page->SetRows({1, 3}, true);
    EXPECT_EQ(script.Texts().last(), QStringLiteral("1 Individual record was excluded because they had the Private flag set"));
    EXPECT_EQ(page->RowIds(), QList<int>{3});
    EXPECT_EQ(page->TotalText(), QStringLiteral("1"));
    EXPECT_FALSE(sheet.Settings().featureAll);
}

// Step 3: the report opened by "Options..." stays with its selection; a
// switch away from a report whose options were changed asks first, and
// Cancel brings the previous report back. A family report as primary type
// enables the secondary controls.
TEST_F(WebWizardTest, ReportTypeSwitchAsksBeforeGivingUpChangedOptions)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Reports"), host.packages);
    sheet.restart();
    ASSERT_TRUE(GoTo(sheet, 1));
    static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
    ASSERT_TRUE(GoTo(sheet, 2));
    auto *page = static_cast<CWebWizPage2 *>(sheet.Step(2));
    QComboBox *primary = page->Primary();
    ASSERT_GE(primary->count(), 2);
    int family = -1, other = -1;
    for (int i = 0; i < primary->count(); ++i)
        (primary->itemData(i).toInt() == 1 ? family : other) = i;
    ASSERT_GE(family, 0);
    ASSERT_GE(other, 0);
    primary->setCurrentIndex(family);
    EXPECT_TRUE(page->Secondary()->isEnabled());
    EXPECT_TRUE(Control<QWidget>(sheet, 2, 1705)->isEnabled());

    int sheets = 0;
    bool accept = false;
    CWebDialogDriver driver([&](QDialog &dialog) {
        if (auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog)) {
            ++sheets;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Report Options"));
            // The site's own privacy, index and language hold for its pages.
            for (int i = 0; i < sheet->PageCount(); ++i) {
                const QString title = sheet->Page(i)->Title();
                EXPECT_NE(title, QStringLiteral("Privacy"));
                EXPECT_NE(title, QStringLiteral("Index"));
                EXPECT_NE(title, QStringLiteral("Language"));
            }
            EXPECT_GT(sheet->PageCount(), 0);
        }
        if (accept)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    });
    // Options looked at and cancelled: the switch asks nothing.
    page->OnOptions(true);
    EXPECT_EQ(sheets, 1);
    ASSERT_NE(page->OpenedReport(true), nullptr);
    EXPECT_FALSE(page->OptionsChanged(true));
    const int asked = script.Count();
    primary->setCurrentIndex(other);
    EXPECT_EQ(script.Count(), asked);
    EXPECT_EQ(page->OpenedReport(true), nullptr);
    EXPECT_FALSE(page->Secondary()->isEnabled());

    // Options changed: the same report object is shown again, and a switch
    // asks; Cancel keeps the report and its selection, OK gives it up.
    primary->setCurrentIndex(family);
    accept = true;
    page->OnOptions(true);
    CNewReport *opened = page->OpenedReport(true);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(page->OptionsChanged(true));
    page->OnOptions(true);
    EXPECT_EQ(page->OpenedReport(true), opened);
    script.Push(kIdCancel);
    primary->setCurrentIndex(other);
    ASSERT_GT(script.Count(), asked);
    EXPECT_EQ(script.Texts().last(),
              QStringLiteral("You have made changes to the options for the current report type.  If you switch to "
                             "another report, your changes will not apply to the new report type.  Proceed anyway?"));
    EXPECT_EQ(primary->currentIndex(), family);
    EXPECT_EQ(page->OpenedReport(true), opened);
    EXPECT_TRUE(page->Secondary()->isEnabled());
    const int before = script.Count();
    script.Push(kIdOk);
    primary->setCurrentIndex(other);
    EXPECT_EQ(script.Count(), before + 1);
    EXPECT_EQ(primary->currentIndex(), other);
    EXPECT_EQ(page->OpenedReport(true), nullptr);
    EXPECT_FALSE(page->Secondary()->isEnabled());
}

// "Add All" over a large tree shows a progress window whose Cancel leaves
// the rows as they were; run to its end it lists every individual.
TEST_F(WebWizardTest, AddAllShowsProgressAndCancelKeepsTheRows)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Large"), host.packages);
    sheet.restart();
    ASSERT_TRUE(GoTo(sheet, 1));
    auto *page = static_cast<CWebWizPage1 *>(sheet.Step(1));
    page->SetRows({1}, false);
    const int saved = CWebWizPage1::ProgressFrom();
    CWebWizPage1::ProgressFrom() = 1;   // the sample tree counts as large
    bool shown = false;
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *progress = qobject_cast<CUtProgressDlg *>(w); progress && progress->isVisible())
                if (auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("2")); cancel && cancel->isEnabled()) {
                    shown = true;
                    cancel->click();
                    presser.stop();
                }
    });
    presser.start();
    const bool cancelledRun = page->AddAll(false);
    presser.stop();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(cancelledRun);
    EXPECT_EQ(page->RowIds(), QList<int>{1});
    EXPECT_FALSE(sheet.Settings().featureAll);

    EXPECT_TRUE(page->AddAll(false));
    CWebWizPage1::ProgressFrom() = saved;
    EXPECT_EQ(page->RowIds().size(), CDataNode::GetRecordCount(int(RecordKind::Individual)));
    EXPECT_TRUE(sheet.Settings().featureAll);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *progress = qobject_cast<CUtProgressDlg *>(w))
            EXPECT_FALSE(progress->isVisible());
}

// Options taken for the primary report on the page-type step are kept with
// the website for that report (and shown again by the next "Options..."
// of a new wizard on it); switching to another report drops them.
TEST_F(WebWizardTest, PageTypeOptionsAreKeptWithTheSite)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Kept"), host.packages);
    sheet.restart();
    ASSERT_TRUE(GoTo(sheet, 1));
    static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
    ASSERT_TRUE(GoTo(sheet, 2));
    auto *page = static_cast<CWebWizPage2 *>(sheet.Step(2));
    QComboBox *primary = page->Primary();
    const int descendants = primary->findText(QStringLiteral("Descendants By Generation"));
    ASSERT_GE(descendants, 0);
    primary->setCurrentIndex(descendants);
    CWebDialogDriver driver([](QDialog &dialog) {
        if (auto *options = qobject_cast<CRptOptsDlg *>(&dialog))
            if (auto *gens = options->findChild<QLineEdit *>(QStringLiteral("1847")))
                gens->setText(QStringLiteral("2"));
        dialog.accept();
        return dialog.result();
    });
    page->OnOptions(true);
    page->Store();
    const CWebPackageSettings &s = sheet.Settings();
    EXPECT_EQ(s.primaryReport, QStringLiteral("Descendants By Generation"));
    CRptSettings kept;
    ASSERT_TRUE(kept.FromText(s.primaryOptionsText));
    EXPECT_EQ(kept.gens, 2);

    // Another report: its definition's options.
    script.Push(kIdOk);   // give up the changed options
    primary->setCurrentIndex(descendants == 0 ? 1 : 0);
    page->Store();
    EXPECT_TRUE(sheet.Settings().primaryOptionsText.isEmpty());
}

// The first step's rule for the probably living, on by default, and the
// last step's count of the Individuals it treats as living (none said when
// the rule is off); Finish keeps the choice.
TEST_F(WebWizardTest, LastStepSaysHowManyAreTreatedAsLiving)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Living"), host.packages);
    sheet.Settings().contactPage = 0;
    sheet.restart();
    auto *living = Control<QCheckBox>(sheet, 0, 2283);
    ASSERT_TRUE(living);
    EXPECT_TRUE(living->isChecked());
    ASSERT_TRUE(GoTo(sheet, 1));
    static_cast<CWebWizPage1 *>(sheet.Step(1))->AddAll(false);
    script.Push(kIdOk);
    ASSERT_TRUE(GoTo(sheet, 7));
    auto *note = static_cast<CWebWizPage7 *>(sheet.Step(7))->LivingNote();
    const int count = sheet.Settings().CountTreatedAsLiving(QDate::currentDate().year());
    EXPECT_TRUE(note->text().startsWith(QString::number(count) + QStringLiteral(" Individual"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("basic details only"))) << note->text().toStdString();

    while (sheet.currentId() > 0)
        sheet.back();
    living->setChecked(false);
    script.Push(kIdOk);
    ASSERT_TRUE(GoTo(sheet, 7));
    EXPECT_TRUE(note->text().contains(QStringLiteral("shown in full"))) << note->text().toStdString();
    ASSERT_TRUE(sheet.RunFinish()) << script.Texts().join(QLatin1Char('|')).toStdString();
    CWebPackageSettings saved;
    QString error;
    ASSERT_TRUE(saved.Load(PackageFolder(QStringLiteral("Living")) + QStringLiteral("/Settings.qka"), error));
    EXPECT_FALSE(saved.basicDetailsLiving);
}

} // namespace WebWizardTests
