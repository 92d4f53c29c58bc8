// What new users met on a desktop that opens nothing, and with a file whose
// places carry coordinates: the map shows a marker for every place with
// coordinates; a report the user asked to see comes to the front; every
// "view this file" says so when the desktop cannot open it, or shows the file
// in the program's own viewer or browser; and a local path typed in the Web
// Search window's address box opens that file instead of searching for it.
//
// The desktop is made to fail as it did for those users: xdg-open is a script
// on PATH that answers "xdg-open: x-terminal-emulator: not found" and exits
// with an error, run through the desktop helper's real handler.

#include "appfixture.h"

#include "app/apptexts.h"
#include "app/commandtable.h"
#include "app/helpservice.h"
#include "app/mainframe.h"
#include "map/ui/mapsubview.h"
#include "app/qkdoc.h"
#include "report/ui/reportsubview.h"
#include "workspace/subview.h"
#include "websearch/ui/websearchsubview.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"
#include "model/records/plarec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "recordlists/ui/recdlgbase.h"
#include "records/ui/filelistdlgs.h"
#include "report/ui/rptwebpagedlg.h"
#include "report/ui/rptwnd.h"
#include "ui/commands/commandids.h"
#include "websearch/ui/browserhost.h"
#include "websearch/ui/browsermodule.h"
#include "websearch/ui/websearchdlg.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace {

// Another program's file: two places with coordinates under the events
// (one of them twice, once without them), one without, and a Place record of
// this program whose coordinates are written "53.7421N, 2.0143W".
const char kPlacesFile[] =
    "0 HEAD\n1 SOUR OTHERPROG\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Lowe/\n1 SEX F\n"
    "1 BIRT\n2 DATE 1 MAR 1850\n2 PLAC London, England\n3 MAP\n4 LATI N51.5072\n4 LONG W0.1276\n"
    "1 DEAT\n2 DATE 1920\n2 PLAC Paris, France\n3 MAP\n4 LATI N48.8566\n4 LONG E2.3522\n"
    "0 @I2@ INDI\n1 NAME Bert /Lowe/\n1 SEX M\n"
    "1 BIRT\n2 DATE 1848\n2 PLAC London, England\n"
    "1 RESI\n2 PLAC Nowhere Known\n"
    "1 BURI\n2 PLAC Hebden Bridge, Yorkshire, England\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 MARR\n2 DATE 1870\n2 PLAC Paris, France\n"
    "3 MAP\n4 LATI N48.8566\n4 LONG E2.3522\n"
    "0 @P1@ _PLAC\n1 TEXT Hebden Bridge, Yorkshire, England\n1 LATLONG 53.7421N, 2.0143W\n"
    "0 TRLR\n";

struct Where
{
    const char *place;
    double latitude, longitude;
};
const Where kExpected[] = {{"London, England", 51.5072, -0.1276},
                           {"Paris, France", 48.8566, 2.3522},
                           {"Hebden Bridge, Yorkshire, England", 53.7421, -2.0143}};

QList<QDialog *> VisibleViewers()
{
    QList<QDialog *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("textFileViewer") && w->isVisible())
            if (auto *dialog = qobject_cast<QDialog *>(w))
                found << dialog;
    // The log viewer opens inside the Log Files dialog.
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("textFileViewer") && w->isVisible() && !w->isWindow())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && !found.contains(dialog))
                found << dialog;
    return found;
}

void CloseViewers()
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("textFileViewer"))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class ViewersMap : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_savedPath = qgetenv("PATH");
        // Questions of a load (view the report? run the checks?) are answered No
        // unless a test says otherwise.
        Script().SetResponder([this](const QString &text, const QString &, int flags) {
            if (m_yesToReport && text == QLatin1String(AppText::kViewReport))
                return int(kIdYes);
            // A question's box runs the event loop while it is up and, as it
            // closes, gives the activation back to the main window it belongs to.
            SpinIdle(3);
            if (m_app && m_app->GetMainFrame())
                QApplication::setActiveWindow(m_app->GetMainFrame());
            return (flags & kMbYesNo) == kMbYesNo ? int(kIdNo) : -1;
        });
    }
    void TearDown() override
    {
        CloseViewers();
        UtSetDesktopOpener({});
        StopApp();
        BrowserModule::SetCandidatesForTesting({});
        qputenv("PATH", m_savedPath);
        AppTest::TearDown();
    }

    // The desktop of the issue: its xdg-open finds the file's program but not
    // the terminal that program needs. Every address handed to the desktop
    // goes through the helper's real handler run and is noted.
    void BreakTheDesktop()
    {
        const QString bin = Home() + QStringLiteral("/brokenbin");
        AppTestWriteFile(bin + QStringLiteral("/xdg-open"),
                         "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/asked\"\n"
                         "echo \"xdg-open: x-terminal-emulator: not found\" >&2\nexit 3\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", (bin + QStringLiteral(":/bin:/usr/bin")).toUtf8());
        m_asked = bin + QStringLiteral("/asked");
        UtSetDesktopOpener([](const QUrl &url, QString *reason) { return UtRunDesktopHandler(url, reason); });
    }
    // What the broken desktop was asked to open, in order.
    QStringList AskedOfDesktop() const
    {
        QFile file(m_asked);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void Open(const QString &path)
    {
        CUtDialogScript chooser{path};
        ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::FileOpen));
        SpinIdle(5);
        ASSERT_EQ(m_app->GetDocPathName(), path);
    }

    // Chooses the item of the main tool bar's map button.
    CMapDlg *MapFromToolBar(const QString &item)
    {
        QMenu menu;
        if (!m_app->GetMainFrame()->FillDropDownMenu(&menu, CommandId::ViewMapWindow))
            return nullptr;
        for (QAction *action : menu.actions())
            if (action->text() == item && action->isEnabled()) {
                action->trigger();
                SpinIdle(5);
                auto *sub = dynamic_cast<CSubViewMap *>(m_app->GetActiveSubView());
                return sub ? sub->Window() : nullptr;
            }
        return nullptr;
    }

    // Texts of the messages shown since the mark.
    QStringList MessagesSince(int mark) const { return m_script->Texts().mid(mark); }

    QByteArray m_savedPath;
    QString m_asked;
    bool m_yesToReport = false;
};

// ---------------------------------------------------------------------------
// The map

// Catches a map that stays empty for a file whose places carry their
// coordinates under the events (PLAC > MAP > LATI/LONG), and a Place record
// whose coordinates are written in a form the field editor takes but the map
// did not: both tool-bar choices show one marker per place with coordinates,
// at those coordinates, and opening the file changed nothing to save.
TEST_F(ViewersMap, MapShowsEveryPlaceWithCoordinatesFromTheFileAndItsPlaceRecords)
{
    ASSERT_TRUE(StartApp());
    const QString path = Home() + QStringLiteral("/files/Lowe.ged");
    AppTestWriteFile(path, kPlacesFile);
    Open(path);
    EXPECT_FALSE(m_app->GetDocument()->IsModified());

    struct Case
    {
        const char *item;
        int kind;
    };
    for (const Case &c : {Case{"Map All Places", CMarkerSet::Places},
                          Case{"Map Places for All Individuals", CMarkerSet::Individuals}}) {
        SCOPED_TRACE(c.item);
        CMapDlg *map = MapFromToolBar(QString::fromLatin1(c.item));
        ASSERT_NE(map, nullptr);
        CMarkerSet *set = map->CurrentSet();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->Kind(), c.kind);
        QMap<QString, QPair<double, double>> shown;
        for (const auto &element : set->MarkerArray()) {
            ASSERT_NE(element->place, nullptr);
            double lat = 0, lon = 0;
            ASSERT_TRUE(element->place->GetLatLong(&lat, &lon));
            shown.insert(element->place->GetPlaceName(), {lat, lon});
        }
        EXPECT_EQ(shown.size(), int(std::size(kExpected))) << QStringList(shown.keys()).join(u'|').toStdString();
        for (const Where &w : kExpected) {
            SCOPED_TRACE(w.place);
            ASSERT_TRUE(shown.contains(QString::fromLatin1(w.place)));
            EXPECT_NEAR(shown.value(QString::fromLatin1(w.place)).first, w.latitude, 1e-6);
            EXPECT_NEAR(shown.value(QString::fromLatin1(w.place)).second, w.longitude, 1e-6);
        }
        // Every location of every set shown is a marker of the map.
        int locations = 0;
        for (int i = 0; i < map->SetCount(); ++i)
            locations += int(map->SetAt(i)->MarkerArray().size());
        EXPECT_EQ(locations, int(std::size(kExpected)) * map->SetCount());
        EXPECT_EQ(map->MapCtrl()->Markers().Count(), locations);
    }
    // The place without coordinates is listed by the people's set but has no marker.
    EXPECT_EQ(FindPlaceRecordByText(QStringLiteral("Nowhere Known")), nullptr);
    EXPECT_FALSE(m_app->GetDocument()->IsModified());
}

// ---------------------------------------------------------------------------
// Viewers and the desktop

// Catches the load report's viewer left behind the main window: after "View
// the report?" Yes, the checks question that follows closes onto the main
// window; the viewer is still the active window once the load is done.
TEST_F(ViewersMap, LoadReportViewerComesToTheFront)
{
    ASSERT_TRUE(StartApp());
    const QString path = Home() + QStringLiteral("/files/Odd.ged");
    // A record kind this program does not know: a load report is written.
    AppTestWriteFile(path, "0 HEAD\n1 SOUR OTHERPROG\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Cy /Odd/\n"
                           "0 @Z1@ _ZZQ\n1 NOTE kept\n0 TRLR\n");
    m_yesToReport = true;
    QApplication::setActiveWindow(m_app->GetMainFrame());
    Open(path);
    SpinIdle(10);
    const QList<QDialog *> viewers = VisibleViewers();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(QApplication::activeWindow(), viewers.first());
}

// Catches Window > Log Files... > View doing nothing, or naming no file, when
// the desktop cannot open a text file: the log shows in the program's own
// viewer (its text the file's), after the desktop was asked.
TEST_F(ViewersMap, LogFileViewShowsTheLogInTheProgramsViewerWhenTheDesktopCannot)
{
    ASSERT_TRUE(StartApp());
    const QString folder = Home() + QStringLiteral("/logs");
    const QString log = folder + QStringLiteral("/2026-12-01 10.00 Load report for Lowe.ged.txt");
    AppTestWriteFile(log, "Load report for Lowe.ged\n\nLine 3: unknown record kind _ZZQ\n");
    BreakTheDesktop();
    QString shown;
    QStringList messages;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *list = dynamic_cast<CLogFilesDlg *>(dialog);
        if (!list)
            return int(QDialog::Rejected);
        list->m_strProjectLogFolder.clear();
        list->m_strTraceFolder = folder;
        if (!list->Initialise())
            return int(QDialog::Rejected);
        list->show();
        list->SelectRows({QFileInfo(log).completeBaseName()});
        const int mark = Script().Count();
        list->findChild<QPushButton *>(QStringLiteral("2511"))->click();
        messages = MessagesSince(mark);
        for (QDialog *viewer : VisibleViewers())
            if (auto *text = viewer->findChild<QTextEdit *>(QStringLiteral("text")))
                shown = text->toPlainText();
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::WindowLogFiles));
    TestModal().OnDialog({});
    EXPECT_EQ(AskedOfDesktop(), QStringList{log});
    EXPECT_TRUE(shown.contains(QLatin1String("unknown record kind _ZZQ"))) << messages.join(u'|').toStdString();
}

// Catches a Help button that does nothing when the desktop cannot show the
// page: a message names the page's file and the desktop's reason.
TEST_F(ViewersMap, HelpWithoutADesktopHandlerSaysWhichPageAndWhy)
{
    ASSERT_TRUE(StartApp());
    BreakTheDesktop();
    QDialog dialog(m_app->GetMainFrame());
    auto *help = new QPushButton(QStringLiteral("&Help"), &dialog);
    dialog.show();
    SpinIdle(3);
    const int mark = Script().Count();
    help->click();
    const QStringList messages = MessagesSince(mark);
    const QString page = QString::fromLatin1(HelpPage::Contents);
    ASSERT_EQ(AskedOfDesktop().size(), 1);
    EXPECT_TRUE(AskedOfDesktop().first().endsWith(page)) << AskedOfDesktop().first().toStdString();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(page)) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QLatin1String("x-terminal-emulator: not found")))
        << messages.first().toStdString();
}

// Catches "View the new web page in a web browser" failing silently: the
// desktop is asked first; then the page opens in the program's own browser
// (the Web Search window on the page's address) when it has one, and
// otherwise (as here) a message names the page and the desktop's reason. The same for a
// text file the user asked to view.
TEST_F(ViewersMap, ReportViewInBrowserUsesTheProgramsBrowserOrSaysWhy)
{
    // Without the embedded browser: the browser engine, once started, keeps
    // the event loop of this test program busy for the tests that follow.
    BrowserModule::SetCandidatesForTesting({Home() + QStringLiteral("/none/lindorel_webengine.so")});
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    frame->Commands()->Update(CommandId::ReportIndividualSummary);
    ASSERT_TRUE(frame->ExecuteCommand(CommandId::ReportIndividualSummary));
    SpinIdle(5);
    auto *sub = dynamic_cast<CReportSubView *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->Window()->Report(), nullptr);
    QPushButton *saveAs = sub->Window()->Pane()->Button(RptCmd::SaveAs);
    ASSERT_NE(saveAs, nullptr);
    auto action = [&](RptExportKind kind) {
        return saveAs->menu()->findChild<QAction *>(QStringLiteral("Export%1").arg(int(kind)));
    };
    BreakTheDesktop();
    const QString out = Home() + QStringLiteral("/out/My Site");
    TestModal().OnDialogOf<CRptWebPageDlg>([&](CRptWebPageDlg &dialog) {
        dialog.FolderEdit()->setText(out);
        dialog.ViewCheck()->setChecked(true);
        dialog.accept();
        return dialog.result();
    });
    int mark = Script().Count();
    action(RptExportKind::Html)->trigger();
    TestModal().OnDialogOf<CRptWebPageDlg>(nullptr);
    SpinIdle(5);
    const QString page = out + QStringLiteral("/index.html");
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_EQ(AskedOfDesktop(), QStringList{page});
    QStringList messages = MessagesSince(mark);
    if (CQkWebView2::IsBrowserAvailable()) {
        auto *web = dynamic_cast<CSubViewWebSearch *>(m_app->GetActiveSubView());
        ASSERT_NE(web, nullptr) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().contains(page)) << messages.first().toStdString();
        EXPECT_TRUE(messages.first().contains(QLatin1String("x-terminal-emulator: not found")));
    }

    // A text file: Yes to viewing it; the desktop fails; a message says so.
    const QString text = Home() + QStringLiteral("/out/Summary.txt");
    CUtDialogScript chooser{text};
    Script().Push(kIdYes);
    mark = Script().Count();
    action(RptExportKind::Text)->trigger();
    messages = MessagesSince(mark);
    ASSERT_TRUE(QFile::exists(text));
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages.first(), QStringLiteral("Do you wish to view the new file?"));
    EXPECT_TRUE(messages.last().contains(text)) << messages.last().toStdString();
    EXPECT_EQ(AskedOfDesktop().last(), text);
}

// Catches a local path typed in the Web Search window's address box going
// to the search engine: the path (blanks and all, or as a "file:" address
// with blanks) becomes the file's address, and without the embedded browser
// the file goes to the desktop, which here says it cannot open it.
TEST_F(ViewersMap, TypedLocalPathOpensTheFileNotASearch)
{
    const QString page = Home() + QStringLiteral("/My Pages/family tree.html");
    AppTestWriteFile(page, "<html><head><title>Tree</title></head><body>Tree</body></html>");
    const QString fileAddress = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);

    // What the address box makes of typed text.
    struct Case
    {
        QString typed, opened;
    };
    const Case cases[] = {
        {page, fileAddress},
        {QStringLiteral("  ") + page + QStringLiteral(" "), fileAddress},
        {QStringLiteral("file://") + page, fileAddress},
        {QStringLiteral("/tmp/../tmp/a.html"), QStringLiteral("file:///tmp/a.html")},
        {QStringLiteral("two words"), CQkWebView2::FallbackAddress(QStringLiteral("two words"))},
        {QStringLiteral("http://127.0.0.1:9/x"), QStringLiteral("http://127.0.0.1:9/x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(CQkWebView2::AddressToOpen(c.typed.trimmed()), c.opened);
    }

    // In the window, without the embedded browser.
    BrowserModule::SetCandidatesForTesting({Home() + QStringLiteral("/none/lindorel_webengine.so")});
    ASSERT_TRUE(StartApp());
    BreakTheDesktop();
    ASSERT_TRUE(m_app->GetMainFrame()->ExecuteCommand(CommandId::InternetOpenWebSearch));
    SpinIdle(5);
    auto *web = dynamic_cast<CSubViewWebSearch *>(m_app->GetActiveSubView());
    ASSERT_NE(web, nullptr);
    QLineEdit *box = web->Window()->AddressBox();
    box->setText(page);
    const int mark = Script().Count();
    QTest::keyClick(box, Qt::Key_Return);
    SpinIdle(3);
    EXPECT_EQ(box->text(), fileAddress);
    EXPECT_EQ(AskedOfDesktop(), QStringList{page});
    const QStringList messages = MessagesSince(mark);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(page)) << messages.first().toStdString();
}
