// The Report Window's page dialogs and Copy Page: Go To Page accepts a number
// only inside the range of its choice (printed numbers from the report's
// first page number, sequence numbers from 1, a book's numbered pages) and
// says which range otherwise; Select Page starts on the current page and
// refuses numbers that are no page; the copied page is the page at 100 % of
// the screen or at the window's zoom.

#include "report/ui/rptpagedlgs.h"
#include "report/ui/rptwnd.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "report/tests/reporttestsupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

TEST(RptGotoPageDlg, AcceptsOnlyNumbersInsideTheChosenRange)
{
    struct Case
    {
        const char *name;
        int firstPageNumber, pageCount;
        bool numberedMode;
        int numberedPages;
        bool sequence;   // the sequence choice clicked (when it is offered)
        const char *typed;
        bool accepted;
        unsigned number;
        const char *message;
    };
    const Case cases[] = {
        {"printed numbers from 1", 1, 10, false, 0, false, "10", true, 10, nullptr},
        {"past the last page", 1, 10, false, 0, false, "11", false, 0, "Please enter a number between 1 and 10"},
        {"printed numbers from 5", 5, 10, false, 0, false, "4", false, 0, "Please enter a number between 5 and 14"},
        {"printed number 14", 5, 10, false, 0, false, "14 ", true, 14, nullptr},
        {"sequence from 1", 5, 10, false, 0, true, "1", true, 1, nullptr},
        {"sequence past the end", 5, 10, false, 0, true, "11", false, 0, "Please enter a number between 1 and 10"},
        {"not a number", 1, 10, false, 0, false, "two", false, 0, "Please enter a number between 1 and 10"},
        {"book's numbered pages", 1, 12, true, 9, false, "10", false, 0, "Please enter a number between 1 and 9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CUtMessageScript messages;
        CRptGotoPageDlg dialog;
        dialog.firstPageNumber = c.firstPageNumber;
        dialog.pageCount = c.pageCount;
        dialog.numberedMode = c.numberedMode;
        dialog.numberedPageCount = c.numberedPages;
        dialog.number = 3;
        ASSERT_TRUE(dialog.Prepare());
        EXPECT_EQ(dialog.NumberEdit()->text(), QStringLiteral("3"));
        const bool offered = !dialog.BySequenceButton()->isHidden();
        EXPECT_EQ(offered, c.firstPageNumber != 1 || c.numberedMode);
        if (c.sequence) {
            dialog.BySequenceButton()->setChecked(true);
            EXPECT_EQ(dialog.NumberLabel()->text(), QStringLiteral("Sequence Number:"));
        }
        dialog.NumberEdit()->setText(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.number, c.number);
            EXPECT_EQ(dialog.bySequence, c.sequence);
            EXPECT_EQ(messages.Count(), 0);
        } else {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Texts().constFirst(), QString::fromLatin1(c.message));
        }
    }
    // No pages: nothing to go to.
    CRptGotoPageDlg empty;
    EXPECT_FALSE(empty.Prepare());
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

TEST(RptSelPageDlg, StartsOnThePresetPageAndRefusesNumbersThatAreNoPage)
{
    CUtMessageScript messages;
    CRptSelPageDlg dialog;
    dialog.pageCount = 4;
    dialog.page = 7;   // out of range: the first page
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.PageBox()->count(), 4);
    EXPECT_EQ(dialog.PageBox()->currentText(), QStringLiteral("1"));
    for (const char *typed : {"0", "5", "x"}) {
        dialog.PageBox()->setEditText(QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << typed;
    }
    EXPECT_EQ(messages.Count(), 3);
    EXPECT_EQ(messages.Texts().constLast(), QStringLiteral("Please enter a valid page number"));
    dialog.PageBox()->setEditText(QStringLiteral("3"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.page, 2);

    CRptSelPageDlg none;
    EXPECT_FALSE(none.Prepare());
}

TEST(RptCopyPage, CopiesThePageAtTheScreensInchOrAtTheZoom)
{
    Prefs::rptZoomType = 0;
    Prefs::rptZoomVal = 50;
    Prefs::rpt2Pages = false;
    CRptWnd window(nullptr, false);
    window.resize(900, 700);
    CUtMessageScript messages;
    // Without a report: nothing to copy.
    EXPECT_FALSE(window.AskCopyPage());
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts().constFirst(), QStringLiteral("No page to copy"));

    auto *report = new CFixtureReport;
    report->SetPeople(MorrowFamily());
    ASSERT_TRUE(report->Generate());
    window.SetReport(report);
    ASSERT_GT(window.PageCount(), 2);
    const QSizeF dips = window.PageSizeDips();
    const double screen = window.Viewer()->logicalDpiX() / 96.0;

    struct Case
    {
        int mode;
        double scale;
    };
    for (const Case &c : {Case{2, screen}, Case{0, screen}, Case{3, 0.5}}) {
        SCOPED_TRACE(c.mode);
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(window.Viewer()->CopyPageBitmap(1, c.mode));
        const QImage image = QGuiApplication::clipboard()->image();
        EXPECT_NEAR(image.width(), dips.width() * c.scale, 1.0);
        EXPECT_NEAR(image.height(), dips.height() * c.scale, 1.0);
    }
    // The page holds the report's text: not a blank sheet.
    const QImage page = window.Viewer()->PageImage(0, 2);
    bool inked = false;
    for (int y = 0; y < page.height() && !inked; y += 3)
        for (int x = 0; x < page.width() && !inked; x += 3)
            inked = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inked);

    EXPECT_FALSE(window.Viewer()->CopyPageBitmap(window.PageCount(), 2));
    EXPECT_EQ(messages.Texts().constLast(), QStringLiteral("Invalid page number.  Cannot copy."));

    // Copy Page... from the pane: Select Page on the current page, OK copies it.
    CUtDialogScript answers{QStringLiteral("ok")};
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(window.AskCopyPage(2));
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    ASSERT_EQ(answers.Starts().size(), 1);
    EXPECT_EQ(answers.Starts().constFirst(), QStringLiteral("Select Page"));
}

TEST(RptGoToPage, OkGoesToTheNumberTheDialogWasFilledWith)
{
    Prefs::rptZoomType = 0;
    Prefs::rptZoomVal = 50;
    Prefs::rpt2Pages = false;
    CRptWnd window(nullptr, false);
    window.resize(900, 700);
    window.show();
    auto *report = new CFixtureReport;
    report->SetPeople(MorrowFamily());
    report->options.startingPageNo = 7;
    ASSERT_TRUE(report->Generate());
    window.SetReport(report);
    ASSERT_GT(window.PageCount(), 3);
    EXPECT_EQ(window.GetPageNumber(0), 7);
    window.GoToPage(3, false);
    const int shown = window.Viewer()->CurrentPage();
    EXPECT_EQ(shown, 3);
    CUtDialogScript answers{QStringLiteral("ok"), QStringLiteral("cancel")};
    EXPECT_TRUE(window.AskGoToPage());
    EXPECT_EQ(window.Viewer()->CurrentPage(), shown);
    EXPECT_FALSE(window.AskGoToPage());
}
