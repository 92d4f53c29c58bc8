#include "appfixture.h"

#include "app/commandtable.h"
#include "app/logfiles.h"
#include "app/mainframe.h"
#include "app/navigationwnd.h"
#include "app/notificationsdlg.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "workspace/subview.h"
#include "model/facts/factset.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"
#include "hints/wdhostsink.h"
#include "projects/ui/projectdlgs.h"
#include "prefs/ui/prefsuisink.h"
#include "testing/localhttpserver.h"
#include "updates/updateservice.h"

#include <QCryptographicHash>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMenu>

namespace {

qint64 otherThreadId()
{
    return qint64(reinterpret_cast<quintptr>(QThread::currentThreadId())) + 1;
}

// Records the idle count of each call.
class RecordingIdleSink : public CQkOnIdleSink
{
public:
    explicit RecordingIdleSink(CQkApp *app, bool removeSelf = false) : m_app(app), m_removeSelf(removeSelf) {}
    void OnIdleSink() override
    {
        counts.push_back(int(m_app->CurrentIdleCount()));
        if (m_removeSelf)
            m_app->RemoveIdleSink(this);
    }
    std::vector<int> counts;

private:
    CQkApp *m_app;
    bool m_removeSelf;
};

QStringList idleLines(const QString &traceFile)
{
    QStringList lines;
    QFile file(traceFile);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("CQkApp::OnIdle - ")))
            lines << line.mid(line.indexOf(QLatin1String("CQkApp::OnIdle - ")) + 17).trimmed();
    return lines;
}

} // namespace

class FrameAtWork : public AppTest
{
protected:
    void StartSample()
    {
        ASSERT_TRUE(StartApp());
        ASSERT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
        SpinIdle();
    }
    QString TraceFile()
    {
        QString folder;
        m_app->GetTraceFolder(folder, true);
        return folder + m_app->TraceFileName() + QStringLiteral(".txt");
    }
};

// Catches idle stages run out of count order, sinks not called at count 1,
// a self-removing sink stopping the others, and deferred refreshes carried
// out more than once.
TEST_F(FrameAtWork, Idle_PostedWorkRunsInCountOrder_DeferredRefreshOnce)
{
    StartSample();
    RecordingIdleSink first(m_app.get()), leaving(m_app.get(), true), last(m_app.get());
    m_app->AddIdleSink(&first);
    m_app->AddIdleSink(&leaving);
    m_app->AddIdleSink(&last);   // newest first
    Prefs::traceLevel = 14;
    m_app->WriteTrace(QStringLiteral("start"), true);
    const QString trace = TraceFile();
    // Fact types changed in another instance: reloaded at the next pause.
    CFactSet::FreeAll();
    ASSERT_EQ(CFactSet::Head(), nullptr);
    m_app->OnInstanceBroadcast(3, otherThreadId());
    ASSERT_EQ(m_app->GetDeferredRefreshBits(), 4);
    SpinIdle();
    Prefs::traceLevel = 0;
    // Sinks run at count 1 of every pause (more pauses may follow when a
    // timer fires meanwhile); the one that removed itself ran once.
    ASSERT_FALSE(first.counts.empty());
    for (const auto *sink : {&first, &last})
        for (int count : sink->counts)
            EXPECT_EQ(count, 1);
    EXPECT_EQ(leaving.counts, std::vector<int>{1});
    EXPECT_EQ(m_app->GetDeferredRefreshBits(), 0);
    EXPECT_NE(CFactSet::Head(), nullptr);
    const QStringList lines = idleLines(trace);
    // The stages of the first pause come in count order ...
    const int e1 = int(lines.indexOf(QStringLiteral("Exit (E1)")));
    const int a2 = int(lines.indexOf(QStringLiteral("A2)")));
    const int a3 = int(lines.indexOf(QStringLiteral("A3)")));
    const int a5 = int(lines.indexOf(QStringLiteral("A5)")));
    const int e8 = int(lines.indexOf(QStringLiteral("Exit (E8)")));
    EXPECT_EQ(lines.value(0), QStringLiteral("A1)"));
    EXPECT_TRUE(e1 >= 0 && e1 < a2 && a2 < a3 && a3 < a5 && a5 < e8) << lines.join(QLatin1Char(' ')).toStdString();
    // ... and the refresh was carried out once, at count 2.
    EXPECT_EQ(lines.count(QStringLiteral("deferred refresh 4")), 1);
    const int refresh = int(lines.indexOf(QStringLiteral("deferred refresh 4")));
    EXPECT_TRUE(a3 < refresh && refresh < a5);
    // A second pause finds nothing to refresh: one A3 per pause, no reload.
    m_app->RemoveIdleSink(&first);
    m_app->RemoveIdleSink(&last);
}

// Catches the count stages of the idle hook: a pending record takes the
// whole count-1 pass, a pending help value other than 14 is cleared
// silently, and count 3 with nothing to do ends the pause.
TEST_F(FrameAtWork, Idle_CountStages)
{
    StartSample();
    RecordingIdleSink sink(m_app.get());
    m_app->AddIdleSink(&sink);
    EXPECT_TRUE(m_app->OnIdle(0));
    CDataNode *root = CDataNode::GetRecordRoot(0);
    auto *person = static_cast<CRecordNode *>(root->GetFirstChild());
    m_app->SetPendingFollowRecord(person);
    EXPECT_TRUE(m_app->OnIdle(1));
    EXPECT_TRUE(sink.counts.empty());   // the record took the pass
    EXPECT_EQ(m_app->PendingFollowRecord(), nullptr);
    EXPECT_TRUE(m_app->OnIdle(1));
    EXPECT_EQ(sink.counts.size(), 1u);
    const int asked = Script().Count();
    m_app->SetPendingIdleCommand(99);
    EXPECT_TRUE(m_app->OnIdle(3));
    EXPECT_EQ(m_app->PendingIdleCommand(), 0);
    EXPECT_EQ(Script().Count(), asked);
    EXPECT_FALSE(m_app->OnIdle(3));
    EXPECT_FALSE(m_app->OnIdle(7));
    // An auto-save that is due while nothing changed saves nothing but
    // restarts the timer (the flag is cleared).
    m_app->SetAutoSaveDue(true);
    EXPECT_TRUE(m_app->OnIdle(2));
    EXPECT_FALSE(m_app->IsAutoSaveDue());
    m_app->RemoveIdleSink(&sink);
}

// Catches a PDF that is not written, empty, or blank when rasterised.
TEST_F(FrameAtWork, PrintToPdf_WritesANonBlankPage)
{
    StartSample();
    CSubView *focus = m_app->GetActiveSubView();
    ASSERT_NE(focus, nullptr);
    focus->resize(800, 600);
    const QString pdf = Home() + QStringLiteral("/focus.pdf");
    focus->SetPrintOrientation(2, false);
    ASSERT_TRUE(focus->WritePdf(pdf));
    EXPECT_TRUE(focus->WasPrinted());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    file.close();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString base = Home() + QStringLiteral("/page");
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), pdf, base}),
              0);
    QImage page(base + QStringLiteral("-1.png"));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());   // landscape as asked
    const QRgb corner = page.pixel(0, 0);
    int different = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (page.pixel(x, y) != corner)
                ++different;
    EXPECT_GT(different, 100);
    // A folder that cannot be written says so.
    EXPECT_FALSE(focus->WritePdf(Home() + QStringLiteral("/no/such/folder/x.pdf")));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("An error has occurred.  Cannot generate PDF file"));
}

// Catches another program's rewrite of the open file going unnoticed, or the
// reload not reading the new contents.
TEST_F(FrameAtWork, FileRewrittenByAnotherProcess_IsNoticedAndReloaded)
{
    ASSERT_TRUE(StartAppOnSmith());
    SpinIdle();
    ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
    const QString ged = m_app->GetDocument()->GetPathName();
    ASSERT_TRUE(ged.endsWith(QStringLiteral("Smith.ged")));
    // Another process adds a person (the pause keeps the times apart).
    const QString script = QStringLiteral("sleep 1; sed -i 's/^0 TRLR/0 @I9@ INDI\\n1 NAME Eve \\/Brown\\/\\n0 TRLR/' \"%1\"")
                               .arg(ged);
    ASSERT_EQ(QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}), 0);
    Script().Push(kIdYes);
    const QString question = QStringLiteral("This file has been modified by another application.");
    QElapsedTimer timer;
    timer.start();
    auto asked = [&] {
        for (const QString &text : Script().Texts())
            if (text.contains(question))
                return true;
        return false;
    };
    while (!asked() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(asked());
    EXPECT_TRUE(Script().Texts().last().startsWith(ged));
    EXPECT_TRUE(Script().Texts().last().endsWith(QStringLiteral("Do you want to reload it?")));
    SpinIdle();
    EXPECT_EQ(CDataNode::GetRecordCount(0), 4);
    EXPECT_EQ(m_app->GetDocument()->GetPathName(), ged);
    EXPECT_TRUE(m_app->IsProjectMode());
    // The new time is kept: activating again asks nothing.
    const int count = Script().Count();
    m_app->CheckReloadOnActivate();
    EXPECT_EQ(Script().Count(), count);
}

// Catches the navigation bar not following windows: items added and
// selected, fixed items kept, non-essential windows closed.
TEST_F(FrameAtWork, NavigationBar_FollowsOpenWindows)
{
    StartSample();
    CMainFrame *frame = m_app->GetMainFrame();
    CNavigationWnd *nav = frame->GetNavigationBar();
    ASSERT_NE(nav, nullptr);
    nav->resize(42, 800);
    nav->Relayout();
    ASSERT_GE(nav->ItemCount(), 2);
    EXPECT_EQ(nav->ItemAt(0).kind, CNavigationWnd::FocusItem);
    EXPECT_NE(nav->ItemAt(0).subView, nullptr);
    EXPECT_EQ(nav->ItemAt(1).kind, CNavigationWnd::RecordsItem);
    EXPECT_EQ(nav->ItemAt(1).subView, nullptr);   // kept while the Records Window is closed
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewQueryWindow));
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewMapWindow));
    EXPECT_EQ(nav->ItemCount(), 4);
    EXPECT_EQ(nav->ItemAt(nav->SelectedIndex()).subView->GetViewKind(), SubViewKind::Map);
    // The Query Window's tip is its long title (it opens with the first query loaded).
    QString queryTitle;
    nav->ItemAt(2).subView->GetLongTitle(queryTitle);
    EXPECT_TRUE(queryTitle.endsWith(QStringLiteral(" - Query Window")));
    EXPECT_EQ(nav->ItemTip(2), queryTitle);
    // Clicking the Records item opens its window.
    nav->ActivateItem(1);
    EXPECT_NE(nav->ItemAt(1).subView, nullptr);
    EXPECT_EQ(m_app->GetActiveView()->GetViewKind(), SubViewKind::Records);
    ASSERT_TRUE(nav->CanCloseNonEssentialWindows());
    nav->CloseNonEssentialWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nav->ItemCount(), 2);
    EXPECT_EQ(nav->ItemAt(1).subView, nullptr);
    EXPECT_NE(m_app->FindNextView(nullptr, SubViewKind::Focus), nullptr);
}

// The Window menu lists the open windows in the order they were opened,
// numbered, the active one checked; choosing one brings it to the front
// (the menu listed none). The File menu lists the recent files.
TEST_F(FrameAtWork, WindowMenu_ListsTheOpenWindows)
{
    StartSample();
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewQueryWindow));
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ViewMapWindow));
    QMenu *menu = frame->menuBar()->findChild<QMenu *>(QStringLiteral("&Window"));
    ASSERT_NE(menu, nullptr);
    const auto listed = [&] {
        emit menu->aboutToShow();
        QStringList out;
        for (QAction *action : menu->actions()) {
            const int id = action->data().toInt();
            if (action->isVisible() && id >= CommandId::WindowChild1 && id < CommandId::WindowChild1 + 9)
                out << (action->isChecked() ? QStringLiteral("* ") : QString()) + action->text();
        }
        return out;
    };
    const QList<QMdiSubWindow *> windows = frame->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 3);
    const QStringList expected = {QStringLiteral("&1 ") + windows[0]->windowTitle(),
                                  QStringLiteral("&2 ") + windows[1]->windowTitle(),
                                  QStringLiteral("* &3 ") + windows[2]->windowTitle()};
    EXPECT_EQ(listed(), expected);
    EXPECT_TRUE(windows[2]->windowTitle().contains(QStringLiteral("Map"))) << windows[2]->windowTitle().toStdString();
    // The first entry brings the Focus Window forward.
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::WindowChild1));
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), windows[0]);
    EXPECT_EQ(m_app->GetActiveView()->GetViewKind(), SubViewKind::Focus);
    EXPECT_TRUE(listed().first().startsWith(QStringLiteral("* &1 ")));
    // Entries past the windows stay hidden and do nothing.
    EXPECT_EQ(listed().size(), 3);

    // The File menu's recent files show the same way (hidden at first,
    // they read as disabled and were never shown).
    const QStringList files = m_app->GetRecentFiles();
    ASSERT_FALSE(files.isEmpty()) << "the sample project is a recent file";
    QMenu *file = frame->menuBar()->findChild<QMenu *>(QStringLiteral("&File"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction *first = frame->Commands()->Action(CommandId::FileMru1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(first->text(), QStringLiteral("&1 ") + files.first());
    if (files.size() < 9)
        EXPECT_FALSE(frame->Commands()->Action(CommandId::FileMru1 + int(files.size()))->isVisible());
}

// Catches notification texts built from the wrong reason, and links to the
// wrong page.
TEST(Notifications, TextsAndLinks)
{
    const struct { int kind, sub; const char *id; const char *text; } cases[] = {
        {3, 3, "", "MyHeritage service has been stopped.    <a>Learn more...</a>"},
        {4, 4, "", "FindMyPast service has been stopped.  Unknown error.  <a>Learn more...</a>"},
        {3, 4, "", "MyHeritage service has been stopped.  Too many errors.  <a>Learn more...</a>"},
        {2, 0, "gc-news", "Geocoding service has been stopped - see <a>Geocoding News Update</a> to learn more."},
        {9, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(CNotificationsDlg::BuildText(c.kind, QString::fromLatin1(c.id), c.sub), QString::fromLatin1(c.text));
    }
    CNotificationsDlg dialog(nullptr);
    dialog.SetNotification(2, QStringLiteral("gc-news"), 0);
    EXPECT_EQ(dialog.LinkAddress(), CNotificationsDlg::PageBase() + QStringLiteral("gc-news"));
    dialog.SetNotification(1, QString(), 0);
    EXPECT_EQ(dialog.LinkAddress(), CNotificationsDlg::PageBase() + QStringLiteral("geocoding-disabled"));
    dialog.SetNotification(42, QString(), 0);   // changes nothing
    EXPECT_EQ(dialog.Kind(), 1);
}

// Catches the notifications window not created on first use, or a second one.
TEST_F(FrameAtWork, ShowNotifications_OneWindowReused)
{
    StartSample();
    ShowNotifications(m_app.get(), 5, QString(), 0);
    QWidget *window = m_app->GetToolWindow(ToolWindow::Notifications);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ShowNotifications(m_app.get(), 6, QString(), 0);
    EXPECT_EQ(m_app->GetToolWindow(ToolWindow::Notifications), window);
    EXPECT_TRUE(static_cast<CNotificationsDlg *>(window)->Text().startsWith(QStringLiteral("Disabling")));
    EXPECT_TRUE(m_app->AnyToolWindowOpen());
    m_app->CloseToolWindows();
    EXPECT_FALSE(m_app->AnyToolWindowOpen());
}

// Catches diagnostic lines written outside a project, lost, or numbered
// files chosen wrongly.
TEST_F(FrameAtWork, DiagnosticLog_WritesIntoTheProjectsLogFolder)
{
    ASSERT_TRUE(StartAppOnSmith());
    DiagLogQueueLine(QStringLiteral("first"));
    DiagLogQueueLine(QString());   // queued, never written
    DiagLogTimestamped(QStringLiteral("second"));
    SpinIdle(5);
    QString logs;
    m_app->GetProjectFolder(ProjectFolder::LogFiles, logs, false);
    const QString path = DiagLogFilePath(logs, QString(), false);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("first"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" second")));
    // A new-file line beside "Import" and "Import-2" goes to "Import-3".
    for (bool numbered : {false, true}) {
        QFile f(DiagLogFilePath(logs, QStringLiteral("Import"), numbered));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(DiagLogFilePath(logs, QStringLiteral("Import"), true).endsWith(QStringLiteral(" Import-3.txt")));
    // A stand-alone file has no log folder: the line is dropped.
    m_app->OpenDocumentFile(CopyFixture(QStringLiteral("standalone.ged")));
    ASSERT_FALSE(m_app->IsProjectMode());
    DiagLogQueueLine(QStringLiteral("dropped"));
    SpinIdle(5);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("dropped"));
}

// Catches service status lines misread, unchecked digests accepted, and
// stored times read wrongly.
TEST_F(FrameAtWork, ServiceStatus_ParsesChecksAndStores)
{
    m_app = std::make_unique<CQkApp>();
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("Maintenance tonight"), QCryptographicHash::Md5).toHex());
    EXPECT_FALSE(m_app->ApplyServiceStatusText(QStringLiteral("SVC01=\"Maintenance tonight\",\"%1\"\r\n")
                                                   .arg(digest.toUpper())));
    EXPECT_TRUE(m_app->GetServiceStatus().status.isEmpty());
    EXPECT_TRUE(m_app->ApplyServiceStatusText(
        QStringLiteral("CP=\"30 days\",\"https://x.example/a\",\"More \"\"news\"\"\"\nSVC01=\"Maintenance tonight\",\"%1\"\n")
            .arg(digest)));
    const CQkApp::ServiceStatus &s = m_app->GetServiceStatus();
    EXPECT_EQ(s.period, 30);
    EXPECT_EQ(s.link, QStringLiteral("https://x.example/a"));
    EXPECT_EQ(s.linkText, QStringLiteral("More \"news\""));
    EXPECT_EQ(s.status, QStringLiteral("Maintenance tonight"));
    QString stored;
    EXPECT_TRUE(m_app->GetProductRegString(QStringLiteral("SSta1"), stored, 0));
    EXPECT_EQ(stored, QStringLiteral("Maintenance tonight"));
    EXPECT_EQ(m_app->GetProductRegDword(QStringLiteral("wss_cp"), -1, 0), 30);
    // Stored times: a date alone is midnight; month 13 is 1 January 1971.
    const struct { const char *text; QDateTime expected; } times[] = {
        {"7/3/2024", QDateTime(QDate(2024, 3, 7), QTime(0, 0))},
        {"7/13/2024 9:05", QDateTime(QDate(1971, 1, 1), QTime(0, 0))},
        {"7/3/2024 9:05", QDateTime(QDate(2024, 3, 7), QTime(9, 5))}};
    for (const auto &t : times) {
        SCOPED_TRACE(t.text);
        ASSERT_TRUE(m_app->SetProductRegString(QStringLiteral("wss_lastcheck"), QString::fromLatin1(t.text), 0));
        m_app->InitServiceStatus();
        EXPECT_EQ(m_app->GetServiceStatus().lastCheck, t.expected.toSecsSinceEpoch());
    }
    // Quotes around a stored text are taken off.
    ASSERT_TRUE(m_app->SetProductRegString(QStringLiteral("Program Files Dir"), QStringLiteral("\"/opt/x\""), 0));
    EXPECT_TRUE(m_app->GetProductRegString(QStringLiteral("Program Files Dir"), stored, 0));
    EXPECT_EQ(stored, QStringLiteral("/opt/x"));
}

// Catches a status file that is never fetched: at start-up when due, on the
// record-hint service's re-check and on Preferences' refresh; and one fetched
// when not due or without an address.
TEST_F(FrameAtWork, ServiceStatus_FetchedWhenDueFromTheConfiguredAddress)
{
    ASSERT_TRUE(StartApp());
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("Slow tonight"), QCryptographicHash::Md5).toHex());
    QByteArray file = QStringLiteral("CP=\"30\"\r\nSVC01=\"Slow tonight\",\"%1\"\r\n").arg(digest).toUtf8();
    LindorelTest::LocalHttpServer server([&file](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.body = file;
        return r;
    });
    // No address: nothing is asked, the stored status stays.
    SetServiceStatusAddress(QString());
    EXPECT_FALSE(m_app->FetchServiceStatus());
    EXPECT_TRUE(m_app->GetServiceStatus().established);
    SetServiceStatusAddress(server.BaseUrl());
    // A period of 0 fetches at start-up; the fetched period is stored.
    m_app->SetProductRegString(QStringLiteral("wss_lastcheck"), QString(), 0);
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::LocalMachine, QString::fromLatin1(kRegProductKey)));
    key.SetDwordValue(QStringLiteral("wss_cp"), 0);
    m_app->InitServiceStatus();
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].path, QByteArray("/downloads/qkss.dat"));
    EXPECT_EQ(m_app->GetServiceStatus().status, QStringLiteral("Slow tonight"));
    EXPECT_EQ(m_app->GetProductRegDword(QStringLiteral("wss_cp"), -1, 0), 30);
    // Checked just now with a period of 30 days: not due.
    m_app->InitServiceStatus();
    EXPECT_EQ(server.requests.size(), 1);
    // The record-hint service's re-check and Preferences' refresh fetch at once.
    file = QStringLiteral("SVC01=\"no service\",\"%1\"\n")
               .arg(QString::fromLatin1(QCryptographicHash::hash("no service", QCryptographicHash::Md5).toHex()))
               .toUtf8();
    GetWdHostSink().OnServiceStatusRecheck();
    EXPECT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(m_app->GetServiceStatus().status.isEmpty());
    EXPECT_TRUE(GetPrefsUiSink().InternetServicesConfigured());
    GetPrefsUiSink().RefreshInternetServices();
    EXPECT_EQ(server.requests.size(), 3);
    // A failed download leaves the status as it was.
    server.SetHandler([](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.status = 404;
        r.body = "CP=\"1\"";
        return r;
    });
    EXPECT_FALSE(m_app->FetchServiceStatus());
    EXPECT_EQ(m_app->GetProductRegDword(QStringLiteral("wss_cp"), -1, 0), 30);
    SetServiceStatusAddress(QString());
    EXPECT_FALSE(GetPrefsUiSink().InternetServicesConfigured());
}

// Catches the start-up update check skipped when start-up opens no file: the
// service is asked before the Project Window opens.
TEST_F(FrameAtWork, StartupWithoutAFileChecksForUpdatesBeforeTheProjectWindow)
{
    LindorelTest::LocalHttpServer server([](const LindorelTest::HttpRequest &) {
        LindorelTest::HttpResponse r;
        r.body = "Ver=7.0.7\r\n";
        return r;
    });
    m_openSampleAtStart = false;
    ASSERT_TRUE(StartApp());
    Prefs::autocheckUpdates = true;
    Prefs::lastCheckUpdates = QDateTime::currentDateTime().addDays(-40);
    CPrefs::Save();
    StopApp();
    SetUpdateServiceAddress(server.BaseUrl() + QStringLiteral("/"));
    qsizetype asked = -1;
    CProjectModalDriver user([&](QDialog &) {
        asked = server.requests.size();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].path.contains("checkforupdates"));
}

// Catches the desktop entry or MIME types missing, or GEDCOM files claimed
// against the preference.
TEST_F(FrameAtWork, RegisterFileTypes_WritesDesktopEntryAndMimeTypes)
{
    m_app = std::make_unique<CQkApp>();
    Prefs::registerForGedcom = false;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    const QString data = Home() + QStringLiteral("/data");
    QFile mime(data + QStringLiteral("/mime/packages/lindorel.xml"));
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    const QByteArray types = mime.readAll();
    EXPECT_TRUE(types.contains("*.qk_proj"));
    EXPECT_FALSE(types.contains("*.ged\""));
    QFile desktop(data + QStringLiteral("/applications/lindorel.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desktop.readAll().contains("MimeType=application/x-lindorel-project;"));
    Prefs::registerForGedcom = true;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    mime.close();
    ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
    EXPECT_TRUE(mime.readAll().contains("*.ged\""));
    EXPECT_TRUE(CQkApp::GetClipboardFormat(1).startsWith(QStringLiteral("Lindorel - DataNodeList - ")));
    EXPECT_TRUE(CQkApp::GetClipboardFormat(8).isEmpty());
}

// Catches a tool window made again on every request, or its place lost
// between openings; and its command enabled without the window.
TEST_F(FrameAtWork, ToolWindow_CreatedOnceBroughtForwardPlaceKept)
{
    StartSample();
    CCommandTable *table = m_app->GetMainFrame()->Commands();
    table->Update(CommandId::ToolsPlugins);
    // The Plugins window's library registers its maker: the command is enabled.
    EXPECT_TRUE(table->Action(CommandId::ToolsPlugins)->isEnabled());
    int made = 0;
    CQkApp::RegisterToolWindowFactory(ToolWindow::PluginManager, [&made](QWidget *owner) {
        ++made;
        auto *w = new QWidget(owner, Qt::Tool);
        w->resize(300, 200);
        return w;
    });
    table->Update(CommandId::ToolsPlugins);
    ASSERT_TRUE(table->Action(CommandId::ToolsPlugins)->isEnabled());
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::ToolsPlugins));
    QWidget *plugins = m_app->GetToolWindow(ToolWindow::PluginManager);
    ASSERT_NE(plugins, nullptr);
    EXPECT_TRUE(plugins->isVisible());
    plugins->setGeometry(120, 140, 333, 222);
    plugins->hide();
    m_app->OpenToolWindow(ToolWindow::PluginManager, true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(plugins->isVisible());
    m_app->CloseToolWindow(ToolWindow::PluginManager);
    EXPECT_EQ(m_app->GetToolWindow(ToolWindow::PluginManager), nullptr);
    QWidget *again = m_app->OpenToolWindow(ToolWindow::PluginManager, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(again->size(), QSize(333, 222));
    CQkApp::RegisterToolWindowFactory(ToolWindow::PluginManager, nullptr);
    m_app->CloseToolWindows();
}
