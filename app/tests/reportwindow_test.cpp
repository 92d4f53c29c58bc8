// The Report Window's printing: its pages are laid out on the window's
// printer's paper (Printer Setup lays them out again), Save as PDF writes
// that page size without any printer, Print without a system printer prints
// to a PDF file, and a PDF that cannot be written says so.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/notificationsdlg.h"
#include "app/qkapp.h"
#include "app/qkview.h"
#include "report/ui/reportsubview.h"
#include "core/ui/messageservice.h"
#include "report/engine/newreport.h"
#include "report/document/newrptformatter.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/ui/rptoptsdlg.h"
#include "report/ui/rptpagedlgs.h"
#include "report/ui/rptwnd.h"
#include "report/ui/selectrptrootdlg.h"
#include "model/ui/comborec.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"
#include "testing/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QLineEdit>
#include <QStatusBar>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The first page's media box of a PDF file (points), empty when unreadable.
QSizeF RwPdfMediaBox(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int RwPdfPageCount(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

class ReportWindowApp : public AppTest
{
protected:
    void TearDown() override
    {
        TestPrinters().SetDefaultPrinterMaker(nullptr);
        AppTest::TearDown();
    }

    // The Individual Summary of the fixture's current person.
    CReportSubView *OpenSummary()
    {
        auto *sub = dynamic_cast<CReportSubView *>(
            m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Individual Summary")}));
        return sub && sub->Window()->PageCount() > 0 ? sub : nullptr;
    }
    // The Individual Summary and its first picture that has a place on a page.
    const CRptPicItem *OpenSummaryPicture(CReportSubView *&sub)
    {
        sub = OpenSummary();
        CNewReport *report = sub ? sub->Window()->Report() : nullptr;
        if (!report)
            return nullptr;
        for (int i = 0; i < report->EntryCount(); ++i)
            for (CRptSection *s = report->Entry(i)->Sections(); s; s = s->NextSibling())
                for (const auto &p : s->pictures)
                    if (p->page >= 0)
                        return p.get();
        return nullptr;
    }
};

} // namespace

TEST_F(ReportWindowApp, PdfPageFollowsThePrinterSettings)
{
    struct Case
    {
        const char *name;
        QPageSize::PageSizeId paper;
        bool landscape;   // turned by Printer Setup
        QSizeF points;
    };
    const Case cases[] = {{"A4 portrait", QPageSize::A4, false, {595.3, 841.9}},
                          {"Letter landscape", QPageSize::Letter, true, {792.0, 612.0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestPrinters().SetDefaultPrinterMaker([paper = c.paper] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(paper));
            return printer;
        });
        ASSERT_TRUE(StartAppOnSmith());
        CReportSubView *sub = OpenSummary();
        ASSERT_NE(sub, nullptr);
        if (c.landscape) {
            CUtDialogScript answers{QStringLiteral("landscape")};
            ASSERT_TRUE(sub->PrintSetup());
        }
        // The window's pages turned with the printer before any PDF is made.
        const QSizeF dips = sub->Window()->PageSizeDips();
        EXPECT_NEAR(dips.width() * 72.0 / 96.0, c.points.width(), 1.0);
        EXPECT_NEAR(dips.height() * 72.0 / 96.0, c.points.height(), 1.0);

        const QString pdf = Home() + QStringLiteral("/out/") + QString::fromLatin1(c.name) + QStringLiteral(".pdf");
        QDir().mkpath(Home() + QStringLiteral("/out"));
        ASSERT_TRUE(sub->WritePdfFile(pdf));
        const QSizeF box = RwPdfMediaBox(pdf);
        EXPECT_NEAR(box.width(), c.points.width(), 1.0);
        EXPECT_NEAR(box.height(), c.points.height(), 1.0);
        EXPECT_EQ(RwPdfPageCount(pdf), sub->Window()->PageCount());
        StopApp();
    }
}

TEST_F(ReportWindowApp, PrintWithoutAnyPrinterPrintsToAPdfFileOfTheChosenPages)
{
    TestPrinters().SetDefaultPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    const QString folder = Home() + QStringLiteral("/printed");
    QDir().mkpath(folder);
    m_app->SetDialogFolder(3, folder);
    CMainFrame *frame = m_app->GetMainFrame();
    frame->Commands()->Update(CommandId::FilePrint);
    ASSERT_NE(frame->Commands()->Action(CommandId::FilePrint), nullptr);
    EXPECT_TRUE(frame->Commands()->Action(CommandId::FilePrint)->isEnabled());

    // The PDF file is offered first; No goes on to the print dialog, where
    // Cancel prints nothing.
    {
        m_script->Push(kIdNo);
        CUtDialogScript answers{QString()};
        EXPECT_FALSE(sub->PrintReport());
        ASSERT_EQ(m_script->Count(), 1);
        EXPECT_TRUE(m_script->Texts().constFirst().startsWith(QStringLiteral("No printer detected.  Cannot print.")));
    }
    QString title;
    sub->GetDefaultFileName(title);
    const QString pdf = QDir(folder).filePath(title + QStringLiteral(".pdf"));
    EXPECT_FALSE(QFile::exists(pdf));
    // Page 1 only: a one-page PDF named after the report, in the PDF folder.
    {
        // The window keeps its print-to-file printer: no second question.
        CUtDialogScript answers{QStringLiteral("pages 1")};
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::FilePrint));
    }
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_EQ(RwPdfPageCount(pdf), 1);
    EXPECT_EQ(m_script->Count(), 1) << m_script->Texts().join(QLatin1Char('|')).toStdString();
}

// A locked window says so in its title; the PDF it offers is still named
// after the report alone.
TEST_F(ReportWindowApp, LockedWindowTitleAndTheNameItsPdfIsOffered)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    const QString name = sub->Window()->DocumentTitle();
    ASSERT_FALSE(name.isEmpty());
    sub->GetParentView()->OnLockWindow();
    QString title;
    sub->GetShortTitle(title);
    EXPECT_EQ(title, name + QStringLiteral(" (LOCKED)"));
    const QString folder = Home() + QStringLiteral("/pdfs");
    QDir().mkpath(folder);
    m_app->SetDialogFolder(3, folder);
    CUtDialogScript answers{QString()};   // Cancel in the file chooser
    EXPECT_FALSE(sub->SaveAsPdf());
    ASSERT_EQ(answers.Starts().size(), 1);
    EXPECT_EQ(answers.Starts().constFirst(), QDir(folder).filePath(name + QStringLiteral(".pdf")));
    sub->GetParentView()->OnLockWindow();
    sub->GetShortTitle(title);
    EXPECT_EQ(title, name);
    sub->GetLongTitle(title);
    EXPECT_EQ(title, name + QStringLiteral(" - Report Window"));

    // Changed data marks the short title after the lock; the long title
    // (the window list's tip, the printed caption) has no mark.
    sub->GetParentView()->OnLockWindow();
    sub->OnUpdate(nullptr, BroadcastHint::DataChanged, nullptr);
    sub->GetShortTitle(title);
    EXPECT_EQ(title, name + QStringLiteral(" (LOCKED)*"));
    sub->GetLongTitle(title);
    EXPECT_EQ(title, name + QStringLiteral(" (LOCKED) - Report Window"));
    sub->GetParentView()->OnLockWindow();
}

// Options...: a footer and margins taken from the sheet regenerate the report
// and hold when the report is opened again; Cancel writes nothing; Restore
// Defaults brings back the report type's shipped layout.
TEST_F(ReportWindowApp, OptionsRegenerateTheReportAndHoldWhenItOpensAgain)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    CRptWnd *window = sub->Window();
    EXPECT_TRUE(window->Pane()->Button(RptCmd::Options)->isEnabled());
    const QString path = window->Report()->GetDefinitionPath();
    ASSERT_FALSE(path.isEmpty());
    QFile before(path);
    const QByteArray stored = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();

    // Cancel: the file stays as it was.
    {
        CUtDialogScript answers{QStringLiteral("cancel")};
        EXPECT_FALSE(window->AskOptions());
        ASSERT_EQ(answers.Starts().size(), 1);
        EXPECT_EQ(answers.Starts().constFirst(), QStringLiteral("Report Options"));
    }
    QFile after(path);
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), stored);

    // Wider margins and a footer of our own: the pages are laid out again,
    // and the options are kept in the definition.
    CRptSettings options = window->Report()->options;
    const CRptSettings shipped = options;
    options.marginLeft = options.marginRight = 2500;
    options.footerTexts[0] = QStringLiteral("Kept by =Page()");
    ASSERT_TRUE(window->ApplyReportOptions(options));
    ASSERT_NE(window->Report()->Paginator(), nullptr);
    EXPECT_NEAR(window->Report()->Paginator()->TextLeft(), 2.5f * 96.0f, 0.5f);
    CloseViewFrame(sub->GetParentView());
    SpinIdle(5);
    sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->Window()->Report()->options.marginLeft, 2500);
    EXPECT_EQ(sub->Window()->Report()->options.footerTexts[0], QStringLiteral("Kept by =Page()"));

    // Restore Defaults on the layout page: the shipped margins again, the
    // privacy page untouched.
    CRptSettings edited = sub->Window()->Report()->options;
    edited.excludePrivate = !shipped.excludePrivate;
    CRptOptsDlg dialog(nullptr, edited, QString());
    dialog.RestorePageDefaults(0);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    CRptSettings standard;
    QString standardPath;
    GetStdReportFilePath(QStringLiteral("Individual Summary"), standardPath);
    standard.Load(standardPath);
    EXPECT_EQ(dialog.Options().marginLeft, standard.marginLeft);
    EXPECT_EQ(dialog.Options().footerTexts[0], standard.footerTexts[0]);
    EXPECT_EQ(dialog.Options().excludePrivate, edited.excludePrivate);
}

// Records... asks the subject dialog again: another person there makes the
// report about that person; Cancel leaves the pages. The window's status bar
// shows the report's zoom.
TEST_F(ReportWindowApp, RecordsChoosesAnotherSubjectAndTheStatusBarShowsTheZoom)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    CRptWnd *window = sub->Window();
    QPushButton *records = window->Pane()->Button(RptCmd::Records);
    ASSERT_TRUE(records->isEnabled());
    CRecordNode *before = sub->SubjectRecord();
    ASSERT_NE(before, nullptr);
    CRecordNode *other = nullptr;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && !other; r = r->GetNextSibling())
        if (r != before)
            other = static_cast<CRecordNode *>(r);
    ASSERT_NE(other, nullptr);
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    records->click();
    EXPECT_EQ(sub->SubjectRecord(), before);
    TestModal().OnDialog([other](QDialog *dialog) {
        auto *subject = dynamic_cast<CSelectRptRootDlg *>(dialog);
        if (!subject || !subject->Initialise())
            return int(QDialog::Rejected);
        subject->RecordCombo()->AddRecord(other, false, true);
        subject->findChild<QPushButton *>(QStringLiteral("1"))->click();
        return subject->result();
    });
    records->click();
    EXPECT_EQ(sub->SubjectRecord(), other);
    EXPECT_GT(window->PageCount(), 0);

    // Page Records: the subject with its record id; Properties for it.
    QListWidget *pageRecords = window->Pane()->PageRecords();
    ASSERT_GE(pageRecords->count(), 1);
    EXPECT_TRUE(pageRecords->item(0)->text().endsWith(QStringLiteral(" [%1]").arg(other->GetRecordId())));
    EXPECT_FALSE(window->Pane()->PropertiesButton()->isEnabled());
    pageRecords->item(0)->setSelected(true);
    EXPECT_TRUE(window->Pane()->PropertiesButton()->isEnabled());
    EXPECT_EQ(window->Pane()->SelectedRecord(), other);
    EXPECT_TRUE(window->Pane()->ShowSelectedProperties());

    // The report window's own status bar, its zoom following the window's.
    sub->OnActivate(true, sub->GetParentView(), nullptr);
    QStatusBar *bar = m_app->GetMainFrame()->GetStatusBar(StatusBarId::Report);
    ASSERT_NE(bar, nullptr);
    auto *zoom = bar->findChild<QLabel *>(QString::number(PaneId::Zoom));
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(window->SetZoom(0, 75) || window->GetZoomPercent() == 75);
    EXPECT_EQ(zoom->text(), QStringLiteral("75%"));
    window->SetZoom(0, 120);
    EXPECT_EQ(zoom->text(), QStringLiteral("120%"));
}

// The Report menu's zoom commands step the zoom in tens and fit the page;
// they act on the active report window.
TEST_F(ReportWindowApp, ReportMenuZoomsTheActiveWindow)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    CRptWnd *window = sub->Window();
    SpinIdle(3);
    ASSERT_EQ(m_app->GetActiveSubView(), sub);
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(window->SetZoom(0, 75) || window->GetZoomPercent() == 75);
    const struct
    {
        int command, mode, percent;
    } steps[] = {{CommandId::ReportZoomIn, 0, 80},  {CommandId::ReportZoomIn, 0, 90},
                 {CommandId::ReportZoomOut, 0, 80}, {CommandId::ReportWholePage, 2, -1},
                 {CommandId::ReportPageWidth, 1, -1}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_TRUE(frame->ExecuteCommand(step.command));
        EXPECT_EQ(window->ZoomMode(), step.mode);
        if (step.percent > 0)
            EXPECT_EQ(window->GetZoomPercent(), step.percent);
    }
    // Zoom Out from a fitted zoom goes to the ten below what shows.
    const int fitted = window->GetZoomPercent();
    EXPECT_TRUE(frame->ExecuteCommand(CommandId::ReportZoomOut));
    EXPECT_EQ(window->ZoomMode(), 0);
    EXPECT_EQ(window->GetZoomPercent(), fitted % 10 == 0 ? fitted - 10 : fitted / 10 * 10);
}

// Custom Report Type...: names that cannot be used say why and keep the
// dialog open; a new name writes the definition, which Reports > Custom
// Reports then lists, and the window's report takes the name.
TEST_F(ReportWindowApp, SaveAsCustomReportTypeChecksTheNameAndListsTheCopy)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    struct Case
    {
        const char *typed;
        const char *message;   // null: saved
    };
    const Case cases[] = {
        {"   ", "Report name must be supplied"},
        {"individual SUMMARY", "This is the original report name.  Please pick another."},
        {"Smith: summary", nullptr},   // the validator's own text
        {"Taken", "A custom report with this name already exists.  Please choose another name"},
        {"  Smith Summary ", ""},
        {"Smith Summary", "This is the original report name.  Please pick another."},   // its name now
    };
    QString taken;
    GetReportFilePath(QStringLiteral("Taken"), kRptCustom, taken);
    ASSERT_FALSE(taken.isEmpty());
    QDir().mkpath(QFileInfo(taken).absolutePath());
    AppTestWriteFile(taken, QByteArrayLiteral("[Lindorel Report]\n"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        CUtMessageScript messages;
        CRptSaveAsCustomDlg dialog(nullptr, report);
        dialog.NameEdit()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.OkButton()->isEnabled(), !QString::fromLatin1(c.typed).trimmed().isEmpty());
        dialog.accept();
        if (c.message && !*c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(messages.Count(), 0);
            continue;
        }
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(messages.Count(), 1);
        if (c.message)
            EXPECT_EQ(messages.Texts().constFirst(), QString::fromLatin1(c.message));
        else
            EXPECT_TRUE(messages.Texts().constFirst().contains(QStringLiteral("may not contain")));
    }
    EXPECT_EQ(report->GetReportName(), QStringLiteral("Smith Summary"));
    EXPECT_EQ(report->Location(), int(kRptCustom));
    QStringList custom;
    ListReportFiles(custom, kRptCustom);
    EXPECT_TRUE(custom.contains(QStringLiteral("Smith Summary"))) << custom.join(QLatin1Char(',')).toStdString();
}

TEST_F(ReportWindowApp, PdfThatCannotBeWrittenSaysSo)
{
    ASSERT_TRUE(StartAppOnSmith());
    CReportSubView *sub = OpenSummary();
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->WritePdfFile(Home() + QStringLiteral("/no/such/folder/x.pdf")));
    ASSERT_EQ(m_script->Count(), 1);
    EXPECT_EQ(m_script->Texts().constFirst(), QStringLiteral("An error has occurred.  Cannot generate PDF file"));
}

TEST_F(ReportWindowApp, SummaryOfAPersonWithAPortraitShowsThePicture)
{
    // The sample project opens on its root person, who has a portrait.
    ASSERT_TRUE(StartApp());
    CReportSubView *sub = nullptr;
    const CRptPicItem *picture = OpenSummaryPicture(sub);
    ASSERT_NE(picture, nullptr);
    CNewReport *report = sub->Window()->Report();
    EXPECT_FALSE(picture->caption.isEmpty());
    const QImage image = sub->Window()->Viewer()->PageImage(picture->page, 2);
    ASSERT_FALSE(image.isNull());
    CNewRptFormatter *paginator = report->Paginator();
    const double scale = image.width() / double(paginator->PageWidth());
    const QRectF onPage = picture->pictureRect.translated(paginator->TextLeft(), paginator->TextTop());
    const QRect inside = QRectF(onPage.topLeft() * scale, onPage.bottomRight() * scale).toRect().adjusted(3, 3, -3, -3);
    ASSERT_FALSE(inside.isEmpty());
    int ink = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
    EXPECT_GT(ink, inside.width() * inside.height() / 2);

    // The PDF carries the picture as an image of its own.
    const QString pdf = Home() + QStringLiteral("/portrait.pdf");
    ASSERT_TRUE(sub->WritePdfFile(pdf));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/Subtype /Image"));
    StopApp();
}

// A picture that cannot be made when its page is drawn (memory runs out at
// every resolution): the notifications window says that images could not be
// processed, once the page is drawn.
TEST_F(ReportWindowApp, PictureThatCannotBeMadeShowsTheImageNotification)
{
    ASSERT_TRUE(StartApp());
    CReportSubView *sub = nullptr;
    const CRptPicItem *picture = OpenSummaryPicture(sub);
    ASSERT_NE(picture, nullptr);
    const int page = picture->page;
    EXPECT_EQ(m_app->GetToolWindow(ToolWindow::Notifications), nullptr);
    // Every reading runs out of memory; the rest goes to the application's sink.
    struct OutOfMemory final : CRptFormatterSink
    {
        void FreeDrawingResources() override { app->FreeDrawingResources(); }
        void ShowNotice(int kind) override { app->ShowNotice(kind); }
        bool DecidesBitmapMemory() const override { return true; }
        bool BitmapRunsOutOfMemory(int) override { return true; }
        CRptFormatterSink *app = &GetRptFormatterSink();
    } outOfMemory;
    SetRptFormatterSink(&outOfMemory);
    ASSERT_FALSE(sub->Window()->Viewer()->PageImage(page, 2).isNull());
    SetRptFormatterSink(outOfMemory.app);
    SpinIdle();
    auto *window = qobject_cast<CNotificationsDlg *>(m_app->GetToolWindow(ToolWindow::Notifications));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Kind(), 5);
    EXPECT_EQ(window->Text(), QStringLiteral("An error occurred processing one or more images"));
    StopApp();
}

// A report script put in the plugins folder: View > Publish > Custom Reports
// lists it among the custom reports, and choosing it opens a Report Window
// with the pages the script wrote; Options... shows its Main page.
TEST_F(ReportWindowApp, PluginReportFromCustomReportsMenu)
{
    ASSERT_TRUE(StartAppOnSmith());
    const QString plugins = m_app->AppFolder(35);
    ASSERT_FALSE(plugins.isEmpty());
    QDir().mkpath(plugins);
    AppTestWriteFile(plugins + QStringLiteral("/Family Overview.qk_lua"),
                     QByteArrayLiteral("--[[\n@title: Family Overview\n@type: report\n]]\n"
                                       "function QK_Requirements()\n"
                                       "  return { record_type = 'NONE', startup = 'none', title = 'Overview',\n"
                                       "           options = '~depth|Depth:|integer|4|40:20' }\n"
                                       "end\n"
                                       "function QK_GetMiscSectionContent(s, index)\n"
                                       "  s:SetHeading(qkNewRichText('Overview part ' .. index))\n"
                                       "  s:SetBodyText(qkNewRichText('Written by the script.'))\n"
                                       "end\n"));
    QMenu menu;
    m_app->GetMainFrame()->BuildDynamicMenu(&menu, CommandId::CustomReportsFirst);
    int id = 0;
    for (QAction *action : menu.actions())
        if (action->text() == QStringLiteral("Family Overview"))
            id = action->data().toInt();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(m_app->GetMainFrame()->RunDynamicCommand(id));
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    CNewReport *report = sub->Window()->Report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->TypeIndex(), 14);
    EXPECT_GT(sub->Window()->PageCount(), 0);
    EXPECT_EQ(report->Entry(0)->Sections()->heading.text, QStringLiteral("Overview part 1"));

    // Options...: the script's Main page first, then Page Layout.
    CRptOptsDlg dialog(nullptr, report->options, QString(), report->TypeIndex(), report->recordKind,
                       report->GetPlugin());
    ASSERT_GE(dialog.PageCount(), 2);
    EXPECT_EQ(dialog.Tabs()->tabText(0), QStringLiteral("Main"));
    EXPECT_EQ(dialog.Tabs()->tabText(1), QStringLiteral("Page Layout"));

    // Delete Custom Report... first says that plugin reports are not deleted
    // there; No goes no further.
    CUtMessageScript answers{kIdNo};
    EXPECT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::DeleteCustomReport));
    ASSERT_EQ(answers.Count(), 1);
    EXPECT_TRUE(answers.Texts().constFirst().startsWith(QStringLiteral("Custom reports generated by plugins")));
}
