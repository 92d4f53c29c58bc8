// The Report menu's commands go to the active Report or Book Window: each
// is enabled by what that window shows (pages, a report, a report that is
// not a book), and a disabled one does nothing when chosen.

#include "app/tests/appfixture.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "core/ui/messageservice.h"
#include "report/ui/reportsubview.h"
#include "report/ui/rptwnd.h"
#include "ui/commands/commandids.h"
#include "workspace/subview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class ReportWindowCommandsApp : public AppTest
{
protected:
    bool IsEnabled(int id)
    {
        CMainFrame *frame = m_app->GetMainFrame();
        frame->Commands()->Update(id);
        QAction *action = frame->Commands()->Action(id);
        return action && action->isEnabled();
    }

    // A Report Window (book: a Book Window) opened on a report by name, and
    // made the active one.
    CReportSubView *OpenWindow(const QString &reportName, bool book)
    {
        static int bookArgument = 0;
        CQkView *view = m_app->OpenView(SubViewKind::Report, book ? &bookArgument : nullptr);
        auto *sub = view ? dynamic_cast<CReportSubView *>(view->GetSubView()) : nullptr;
        if (!sub)
            return nullptr;
        CSubViewOpenRequest request;
        request.action = CSubViewOpenRequest::Report;
        request.name = reportName;
        sub->OpenRequest(request);
        m_app->ActivateSubViewFrame(view);
        SpinIdle(3);
        return m_app->GetActiveSubView() == sub ? sub : nullptr;
    }
};

} // namespace

TEST_F(ReportWindowCommandsApp, CommandsFollowWhatTheActiveWindowShows)
{
    const int commands[] = {CommandId::ReportSaveAsPdf, CommandId::FilePrint,       CommandId::ReportCopyPage,
                            CommandId::ReportGoToPage,  CommandId::ReportSaveRtf,   CommandId::ReportSaveHtml,
                            CommandId::ReportSaveText,  CommandId::ReportRefresh,   CommandId::ReportZoomIn,
                            CommandId::ReportZoomOut,   CommandId::ReportZoom100,   CommandId::ReportWholePage,
                            CommandId::ReportPageWidth, CommandId::ReportOptions,   CommandId::ReportCustomType,
                            CommandId::ReportChooseRecords};
    const struct Case
    {
        const char *name;
        const char *report;
        bool book;
        bool pages;        // Save as PDF, Print, Copy Page
        bool viewing;      // Refresh and the zooms
        bool reportOnly;   // Options, Custom Report Type, Records
    } cases[] = {
        {"a report", "Individual Summary", false, true, true, true},
        // A Book Window shows its book only: before one is shown, nothing.
        {"a Book Window asked for a report", "Individual Summary", true, false, false, false},
        {"a report that could not be made", "No Such Report", false, false, false, false},
    };
    ASSERT_TRUE(StartAppOnSmith());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CReportSubView *sub = OpenWindow(QString::fromLatin1(c.report), c.book);
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(sub->Window()->IsBook(), c.book);
        for (int id : commands) {
            SCOPED_TRACE(id);
            const bool pages = id == CommandId::ReportSaveAsPdf || id == CommandId::FilePrint ||
                               id == CommandId::ReportCopyPage || id == CommandId::ReportGoToPage ||
                               id == CommandId::ReportSaveRtf || id == CommandId::ReportSaveHtml ||
                               id == CommandId::ReportSaveText;
            const bool reportOnly = id == CommandId::ReportOptions || id == CommandId::ReportCustomType ||
                                    id == CommandId::ReportChooseRecords;
            EXPECT_EQ(IsEnabled(id), pages ? c.pages : reportOnly ? c.reportOnly : c.viewing);
        }
    }
}

TEST_F(ReportWindowCommandsApp, DisabledZoomDoesNotChangeTheWindow)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenWindow(QStringLiteral("No Such Report"), false);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->Window()->Report(), nullptr);
    CMainFrame *frame = m_app->GetMainFrame();
    const int percent = sub->Window()->GetZoomPercent();
    const int mode = sub->Window()->ZoomMode();
    for (int id : {CommandId::ReportZoomIn, CommandId::ReportZoomOut, CommandId::ReportWholePage,
                   CommandId::ReportPageWidth}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(frame->ExecuteCommand(id));
        EXPECT_EQ(sub->Window()->GetZoomPercent(), percent);
        EXPECT_EQ(sub->Window()->ZoomMode(), mode);
    }
    // With a report the same command zooms the window.
    CReportSubView *shown = OpenWindow(QStringLiteral("Individual Summary"), false);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->Window()->SetZoom(0, 80) || shown->Window()->GetZoomPercent() == 80);
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::ReportZoomIn));
    EXPECT_EQ(shown->Window()->GetZoomPercent(), 90);
}

// The Report menu lists Go To Page and Set Zoom to 100% beside the zooms, as
// the pane offers them: Set Zoom to 100% gives a fixed 100%, Go To Page opens
// the pane's Go To Page dialog.
TEST_F(ReportWindowCommandsApp, ReportMenuGoesToPageAndZoomsTo100)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenWindow(QStringLiteral("Individual Summary"), false);
    ASSERT_NE(sub, nullptr);
    CMainFrame *frame = m_app->GetMainFrame();
    QMenu *menu = frame->FindMenuPath(QStringLiteral("&Report"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    for (const char *text : {"&Go To Page...", "Set Zoom to 100%"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text << " in " << texts.join(u'|').toStdString();
    ASSERT_TRUE(sub->Window()->SetZoom(2, 0) || sub->Window()->ZoomMode() == 2);
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::ReportZoom100));
    EXPECT_EQ(sub->Window()->ZoomMode(), 0);
    EXPECT_EQ(sub->Window()->GetZoomPercent(), 100);
    CUtDialogScript answers{QStringLiteral("cancel")};
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::ReportGoToPage));
    EXPECT_EQ(answers.Starts(), QStringList{QStringLiteral("Go To Page")});
}

// Copy Report Page to Clipboard, a submenu of the Report menu: each of its
// commands asks the page (Select Page) and copies it, at 100 % of the
// screen or at the window's zoom; without pages it says there is none.
TEST_F(ReportWindowCommandsApp, CopySubmenuCopiesThePageAtItsZoom)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenWindow(QStringLiteral("Individual Summary"), false);
    ASSERT_NE(sub, nullptr);
    ASSERT_GT(sub->Window()->PageCount(), 0);
    CMainFrame *frame = m_app->GetMainFrame();
    QMenu *copy = frame->FindMenuPath(QStringLiteral("&Report|Copy Report Page to Clipboard"));
    ASSERT_NE(copy, nullptr);
    QStringList texts;
    for (QAction *a : copy->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("...in &default formats"), QStringLiteral("...as &bitmap (100% zoom)"),
                                  QStringLiteral("...as bitmap (current &zoom)")}));

    ASSERT_TRUE(sub->Window()->SetZoom(0, 50) || sub->Window()->GetZoomPercent() == 50);
    const QSizeF dips = sub->Window()->PageSizeDips();
    const double screen = sub->Window()->Viewer()->logicalDpiX() / 96.0;
    const struct
    {
        int id;
        double scale;
    } cases[] = {{CommandId::ReportCopyPageDefault, screen},
                 {CommandId::ReportCopyPageBitmap, screen},
                 {CommandId::ReportCopyPageZoomed, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(IsEnabled(c.id));
        QGuiApplication::clipboard()->clear();
        CUtDialogScript answers{QStringLiteral("ok")};
        EXPECT_TRUE(frame->ExecuteCommand(c.id));
        EXPECT_EQ(answers.Starts(), QStringList{QStringLiteral("Select Page")});
        const QImage image = QGuiApplication::clipboard()->image();
        EXPECT_NEAR(image.width(), dips.width() * c.scale, 1.0);
        EXPECT_NEAR(image.height(), dips.height() * c.scale, 1.0);
    }

    // A window without pages: the commands stay offered and say why nothing
    // is copied.
    CReportSubView *empty = OpenWindow(QStringLiteral("No Such Report"), false);
    ASSERT_NE(empty, nullptr);
    CUtMessageScript messages;
    EXPECT_TRUE(IsEnabled(CommandId::ReportCopyPageBitmap));
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::ReportCopyPageBitmap));
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("No page to copy")});
}
