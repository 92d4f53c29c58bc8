// The table-of-contents step and its item dialogs: which reports are offered,
// the index question, links to people no longer featured, the question about
// reports of private people, the picture size selector and the item dialogs'
// refusals.

#include "webuifixture.h"

#include "website/ui/webwizard.h"
#include "website/ui/webwizcontents.h"
#include "website/webtocitem.h"

#include "model/tree/recordkind.h"
#include "report/ui/picsizedlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

namespace WebContentsTests {
using namespace WebUiTest;

class WebContentsTest : public WebUiFixture
{
protected:
    QStringList AvailableNames(CWebWizPage3 *page) const
    {
        QStringList names;
        for (int i = 0; i < page->Available()->topLevelItemCount(); ++i)
            names << page->Available()->topLevelItem(i)->text(0);
        return names;
    }
};

TEST_F(WebContentsTest, CommonlyUsedFlagNarrowsTheReportsOffered)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Toc"), host.packages);
    CWebWizPage3 *page = sheet.ContentsPage();
    page->CommonOnly()->setChecked(true);
    page->FillAvailable();
    QStringList names = AvailableNames(page);
    ASSERT_GE(names.size(), 6);
    EXPECT_EQ(names.mid(0, 4), (QStringList{QStringLiteral("Link to page"), QStringLiteral("Picture"),
                                            QStringLiteral("Gedcom File or Other Download"), QStringLiteral("Link to website")}));
    EXPECT_EQ(names.last(), QStringLiteral("Index"));
    EXPECT_TRUE(names.contains(QStringLiteral("Individual Summary Report (for Web, CD or DVD)")));
    EXPECT_TRUE(names.contains(QStringLiteral("Family Group Sheet (for Web, CD or DVD)")));
    EXPECT_TRUE(names.contains(QStringLiteral("Individual Narrative")));
    EXPECT_FALSE(names.contains(QStringLiteral("Individual Summary")));
    EXPECT_FALSE(names.contains(QStringLiteral("Source Summary")));
    EXPECT_FALSE(names.contains(QStringLiteral("List Report")));
    page->CommonOnly()->setChecked(false);   // refills
    names = AvailableNames(page);
    EXPECT_TRUE(names.contains(QStringLiteral("Individual Summary")));
    EXPECT_TRUE(names.contains(QStringLiteral("Source Summary")));
    EXPECT_FALSE(names.contains(QStringLiteral("List Report")));
}

TEST_F(WebContentsTest, IndexIsAddedOnlyWhenTheUserInsists)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Toc"), host.packages);
    CWebWizPage3 *page = sheet.ContentsPage();
    page->FillAvailable();
    const int index = page->FindAvailable(QStringLiteral("Index"));
    script.Push(kIdNo);
    EXPECT_FALSE(page->AddAvailable(index));
    EXPECT_TRUE(script.Texts().last().startsWith(QStringLiteral("It is not necessary to include an entry for the index")));
    EXPECT_EQ(page->Contents()->count(), 0);
    script.Push(kIdYes);
    EXPECT_TRUE(page->AddAvailable(index));
    ASSERT_EQ(page->Contents()->count(), 1);
    EXPECT_EQ(page->Contents()->item(0)->text(), QStringLiteral("Index"));
    page->Contents()->item(0)->setSelected(true);
    page->Contents()->setCurrentRow(0);
    page->EditSelected();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("No details to edit."));
}

// A link to a person who is no longer featured is dropped from the step and
// so from the saved contents; a featured one stays.
TEST_F(WebContentsTest, LinkToAnUnfeaturedPersonIsDropped)
{
    CWebWizSheet sheet(nullptr, QStringLiteral("Toc"), host.packages);
    for (int id : {1, 2}) {
        auto *link = new CWebTocInt;
        link->recordId = id;
        link->entryText = QStringLiteral("Person %1").arg(id);
        sheet.Settings().tocItems.append(link);
    }
    WebTest::Individual(1)->SetFlag(CWebPackageSettings::kFeaturedMark);
    WebTest::Individual(2)->ClearFlag(CWebPackageSettings::kFeaturedMark);
    CWebWizPage3 *page = sheet.ContentsPage();
    page->FillContents();
    ASSERT_EQ(page->Contents()->count(), 1);
    EXPECT_EQ(page->Contents()->item(0)->text(), QStringLiteral("Person 1"));
    page->StoreOrder();
    ASSERT_EQ(sheet.Settings().tocItems.size(), 1);
    EXPECT_EQ(static_cast<CWebTocInt *>(sheet.Settings().tocItems[0])->recordId, 1);

    // The dialog refuses a person who is not featured.
    CWebTocIntDlg dialog(nullptr, nullptr, QString());
    dialog.EntryEdit()->setText(QStringLiteral("Someone"));
    dialog.SetPerson(2);
    dialog.accept();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("The selected person is not one of the featured Individuals (see Step 2)."));
    EXPECT_EQ(dialog.Item(), nullptr);
    dialog.SetPerson(1);
    dialog.accept();
    ASSERT_NE(dialog.Item(), nullptr);
    EXPECT_EQ(dialog.Item()->recordId, 1);
    delete dialog.Item();
}

// Leaving the step with a report of only private people: the first question
// asks to remove them, the second names the report that would be empty;
// Cancel keeps the user on the step with the item, OK removes it. A report
// with others only loses its private people.
TEST_F(WebContentsTest, ReportsOfPrivatePeopleAreAskedAbout)
{
    ASSERT_TRUE(WebTest::SetPrivate(WebTest::Individual(1)));
    CWebWizSheet sheet(nullptr, QStringLiteral("Toc"), host.packages);
    sheet.Settings().omitPrivate = true;
    auto makeReport = [&](const QString &entry, const QList<int> &ids) {
        auto *r = new CWebTocRpt(CWebTocItem::kStandardReport);
        r->reportName = QStringLiteral("Individual Summary");
        r->reportType = 0;
        r->recordKind = int(RecordKind::Individual);
        r->recordIds = ids;
        r->recordCount = int(ids.size());
        r->entryText = entry;
        sheet.Settings().tocItems.append(r);
        return r;
    };
    CWebTocRpt *mixed = makeReport(QStringLiteral("Mixed"), {1, 2});
    makeReport(QStringLiteral("Only private"), {1});
    CWebWizPage3 *page = sheet.ContentsPage();
    page->FillContents();
    ASSERT_EQ(page->Contents()->count(), 2);
    script.Push(kIdOk);
    script.Push(kIdCancel);
    EXPECT_FALSE(page->validatePage());
    ASSERT_GE(script.Count(), 2);
    EXPECT_TRUE(script.Texts()[script.Count() - 2].startsWith(QStringLiteral("You have opted to omit all Individuals")));
    EXPECT_EQ(script.Texts().last(),
              QStringLiteral("The report \"Only private\" has no entries for non-Private Individuals and will be deleted."));
    EXPECT_EQ(page->Contents()->count(), 2);
    EXPECT_EQ(mixed->recordIds, QList<int>{2});
    script.Push(kIdOk);
    script.Push(kIdOk);
    // The mixed report lost its private person already: only the second is asked about.
    EXPECT_TRUE(page->validatePage());
    EXPECT_EQ(page->Contents()->count(), 1);
    EXPECT_EQ(sheet.Settings().tocItems.size(), 1);
}

// The selector's items and what it reads back.
TEST_F(WebContentsTest, PictureSizeSelector)
{
    const QString picture = WritePicture(temp.path(), QStringLiteral("p.png"), 1000, 500);
    const struct
    {
        int mode, width, height;
        const char *shown;
        int readMode, readWidth, readHeight;
    } cases[] = {
        {0, 10, 10, "Default", 0, 640, 480},
        {1, 10, 10, "Original", 1, 0, 0},
        {2, 320, 160, "320 x 160 pixels", 2, 320, 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        CWebPicSizeCombo combo;
        combo.Show(c.mode, c.width, c.height);
        EXPECT_EQ(combo.currentText(), QString::fromLatin1(c.shown));
        int mode = -1, width = -1, height = -1;
        combo.Read(mode, width, height);
        EXPECT_EQ(mode, c.readMode);
        EXPECT_EQ(width, c.readWidth);
        EXPECT_EQ(height, c.readHeight);
        EXPECT_EQ(combo.count(), c.mode == 2 ? 4 : 3);
    }
    // "Choose..." without a picture: message 74, the previous choice stays.
    CWebPicSizeCombo combo;
    combo.Show(1, 0, 0);
    combo.picturePath = [] { return QString(); };
    combo.setCurrentIndex(combo.findData(-1));
    emit combo.activated(combo.currentIndex());
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Picture not found or not recognised."));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Original"));
    // With a picture: the size dialog opens at the picture's own size and
    // keeps its proportions; its answer replaces any earlier chosen size.
    combo.picturePath = [picture] { return picture; };
    int opened[2] = {0, 0};
    CWebDialogDriver driver([&opened](QDialog &dialog) {
        auto *size = qobject_cast<CPicSizeDlg *>(&dialog);
        size->Prepare();
        opened[0] = size->WidthEdit()->text().toInt();
        opened[1] = size->HeightEdit()->text().toInt();
        size->HeightEdit()->setText(QStringLiteral("100"));
        emit size->HeightEdit()->textEdited(QStringLiteral("100"));
        size->accept();
        return size->result();
    });
    for (int round = 0; round < 2; ++round) {
        combo.setCurrentIndex(combo.findData(-1));
        emit combo.activated(combo.currentIndex());
    }
    EXPECT_EQ(opened[0], 200);
    EXPECT_EQ(opened[1], 100);
    EXPECT_EQ(combo.currentText(), QStringLiteral("200 x 100 pixels"));
    EXPECT_EQ(combo.count(), 4);
}

// The size dialog: proportions kept with a picture, free without one, both above zero.
TEST_F(WebContentsTest, PictureSizeDialog)
{
    const struct
    {
        int sw, sh, w, h, shownW, shownH;
    } opens[] = {{800, 600, 640, 640, 640, 480}, {600, 800, 640, 640, 480, 640}};
    for (const auto &c : opens) {
        CPicSizeDlg dialog;
        dialog.sourceWidth = c.sw;
        dialog.sourceHeight = c.sh;
        dialog.width = c.w;
        dialog.height = c.h;
        dialog.Prepare();
        EXPECT_EQ(dialog.WidthEdit()->text().toInt(), c.shownW);
        EXPECT_EQ(dialog.HeightEdit()->text().toInt(), c.shownH);
    }
    CPicSizeDlg free;
    free.width = 1000;
    free.height = 800;
    free.Prepare();
    EXPECT_EQ(free.windowTitle(), QStringLiteral("Choose Maximum Size"));
    free.WidthEdit()->setText(QStringLiteral("300"));
    emit free.WidthEdit()->textEdited(QStringLiteral("300"));
    EXPECT_EQ(free.HeightEdit()->text(), QStringLiteral("800"));
    free.HeightEdit()->setText(QStringLiteral("0"));
    free.accept();
    EXPECT_EQ(free.result(), QDialog::Rejected);
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Both width and height must be greater than zero"));
}

// The item dialogs' refusals, in the order they check.
TEST_F(WebContentsTest, ItemDialogRefusals)
{
    const QString picture = WritePicture(temp.path(), QStringLiteral("ok.png"), 50, 50);
    const QString notPicture = temp.path() + QStringLiteral("/text.png");
    WriteText(notPicture, "not a picture");
    const struct
    {
        const char *entry;
        const char *picture;
        const char *message;
    } pictures[] = {
        {"", "x", "Missing Table of Contents Entry"},
        {"Entry", "   ", "Please select a picture"},
        {"Entry", "@bad", "Picture not found"},
    };
    for (const auto &c : pictures) {
        SCOPED_TRACE(c.message);
        CWebTocPicDlg dialog(nullptr, nullptr);
        dialog.Edit(CWebTocPicDlg::kEntryId)->setText(QString::fromLatin1(c.entry));
        dialog.Edit(CWebTocPicDlg::kPictureId)->setText(QString::fromLatin1(c.picture) == QLatin1String("@bad") ? notPicture : QString::fromLatin1(c.picture));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(script.Texts().last(), QString::fromLatin1(c.message));
        EXPECT_EQ(dialog.Item(), nullptr);
    }
    CWebTocPicDlg good(nullptr, nullptr);
    good.Edit(CWebTocPicDlg::kEntryId)->setText(QStringLiteral("  Photo "));
    good.Edit(CWebTocPicDlg::kPictureId)->setText(picture);
    good.accept();
    ASSERT_NE(good.Item(), nullptr);
    EXPECT_EQ(good.Item()->entryText, QStringLiteral("Photo"));
    EXPECT_EQ(good.Item()->sizeMode, 0);
    delete good.Item();

    CWebTocDnlDlg download(nullptr, nullptr);
    download.Edit(CWebTocDnlDlg::kEntryId)->setText(QStringLiteral("Tree"));
    download.accept();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("Please select a file."));
    download.Edit(CWebTocDnlDlg::kFileId)->setText(temp.path() + QStringLiteral("/missing.ged"));
    download.accept();
    EXPECT_EQ(script.Texts().last(), QStringLiteral("File not found"));

    CWebTocExtDlg link(nullptr, nullptr);
    link.Edit(CWebTocExtDlg::kEntryId)->setText(QStringLiteral(" Elsewhere "));
    link.accept();   // the address may stay empty
    ASSERT_NE(link.Item(), nullptr);
    EXPECT_EQ(link.Item()->entryText, QStringLiteral("Elsewhere"));
    delete link.Item();
}

} // namespace WebContentsTests
