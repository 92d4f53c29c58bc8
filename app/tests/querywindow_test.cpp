// The application's wiring of named lists and of the Query and Report
// Windows: lists survive a save and reload of the project and lose the items
// of deleted records; the Query Window opens from its menu command, runs a
// query on the open project and drives the Property Box; a run on 100,000
// individuals started through the application keeps the event loop turning
// and stops soon after Cancel Query; the Report Window opens with its
// placeholder page when no report can be made.

#include "app/tests/appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "query/ui/querysubview.h"
#include "report/ui/reportsubview.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "recordlists/namedlist.h"
#include "query/ui/resultswin.h"
#include "report/ui/rptwnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/gridpane.h"
#include "ui/treebox.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

QByteArray QwReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CRecordNode *QwIndividual(int n)
{
    CDataNode *node = CDataNode::GetRecordRoot(0)->GetFirstChild();
    for (int i = 0; node && i < n; ++i)
        node = node->GetNextSibling();
    return static_cast<CRecordNode *>(node);
}

class QueryWindowApp : public AppTest
{
protected:
    CQuerySubView *OpenQueryFromMenu()
    {
        CMainFrame *frame = m_app->GetMainFrame();
        if (!frame || !frame->ExecuteCommand(CommandId::ViewQueryWindow))
            return nullptr;
        CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Query);
        return view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
    }
    QWidget *Button(CQryBarWnd *bar, QAction *action) const { return bar->ToolBar()->widgetForAction(action); }
};

} // namespace

TEST_F(QueryWindowApp, NamedLists_SurviveSaveAndReloadAndLoseDeletedRecords)
{
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString project = folder + QStringLiteral("/Smith.qk_proj");
    ASSERT_TRUE(StartApp({project}));
    CQkDoc *doc = m_app->GetDocument();
    const QString gedcom = doc->GetPathName();
    ASSERT_FALSE(gedcom.isEmpty());
    ASSERT_GE(CDataNode::GetRecordCount(0), 3);
    CRecordNode *first = QwIndividual(0);
    CRecordNode *third = QwIndividual(2);
    const int firstId = first->GetRecordId();
    const int thirdId = third->GetRecordId();

    doc->SetModifiedFlag(false);
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Cousins"), true);
    ASSERT_NE(list, nullptr);
    // The change notice marks the project modified.
    EXPECT_TRUE(doc->IsModified());
    list->SetText(QStringLiteral("Checked in\nthe parish books"));
    list->AddRecord(third, true, true);
    list->AddRecord(first, true, true);
    list->GetItems().back().text = QStringLiteral("Baptism only");
    ASSERT_TRUE(doc->DoFileSave());
    const qsizetype listsSaved = QwReadFile(gedcom).count("1 _LIST");
    EXPECT_EQ(QwReadFile(gedcom).count("1 _LIST Cousins"), 1);

    StopApp();
    ASSERT_TRUE(StartApp({project}));
    CNamedList *reread = FindNamedList(QStringLiteral("Cousins"));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetText(), QStringLiteral("Checked in\nthe parish books"));
    ASSERT_EQ(reread->GetCount(), 2);
    EXPECT_EQ(reread->GetItems().front().record->GetRecordId(), thirdId);
    EXPECT_EQ(reread->GetItems().back().record->GetRecordId(), firstId);
    EXPECT_EQ(reread->GetItems().back().text, QStringLiteral("Baptism only"));

    // The load took the lists out of the header: a second save writes them once.
    ASSERT_TRUE(m_app->GetDocument()->DoFileSave());
    EXPECT_EQ(QwReadFile(gedcom).count("1 _LIST"), listsSaved);
    EXPECT_EQ(QwReadFile(gedcom).count("1 _LIST Cousins"), 1);

    // A deleted record leaves the list with the commit.
    CRecordNode *gone = reread->GetItems().front().record;
    ASSERT_TRUE(gone->GetParent()->DeleteChild(gone));
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(reread->GetCount(), 1);
    EXPECT_EQ(reread->GetItems().front().record->GetRecordId(), firstId);

    // A new project has no lists of the old one.
    StopApp();
    EXPECT_EQ(FindNamedList(QStringLiteral("Cousins")), nullptr);
}

// A result set handed to the application (a plugin's or a record tool's) is
// shown on the Result Set page with its own columns and name.
TEST_F(QueryWindowApp, HandedOverResultSet_ShownInTheQueryWindow)
{
    ASSERT_TRUE(StartApp());   // the sample project
    auto *set = new CQkResultSet;
    set->name = QStringLiteral("Everyone found");
    auto *who = new CQkResultSetColumn;
    who->SetType(CQkResultSetColumn::Items);
    who->heading = QStringLiteral("Who");
    auto *count = new CQkResultSetColumn;
    count->SetType(CQkResultSetColumn::Integers);
    count->heading = QStringLiteral("Count");
    int rows = 0;
    for (CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild(); r && rows < 5; r = r->GetNextSibling(), ++rows) {
        who->AddItem(r);
        count->AddInteger(rows, false);
    }
    set->AddColumn(who);
    set->AddColumn(count);
    m_app->OpenResultSet(set);
    CQkView *view = m_app->FindNextView(nullptr, SubViewKind::Query);
    auto *sub = view ? dynamic_cast<CQuerySubView *>(view->GetSubView()) : nullptr;
    ASSERT_NE(sub, nullptr);
    CResultsWin *grid = sub->Window()->ResultGrid();
    ASSERT_EQ(grid->ResultSet(), set);
    EXPECT_EQ(grid->GetRowCount(), 5);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    QString title;
    sub->GetLongTitle(title);
    EXPECT_EQ(title, QStringLiteral("Everyone found - Query Window"));
    EXPECT_EQ(sub->Window()->GetQuery(), nullptr);
}

TEST_F(QueryWindowApp, QueryWindow_OpensFromItsMenuRunsAQueryAndDrivesThePropertyBox)
{
    ASSERT_TRUE(StartApp());   // the sample project
    ASSERT_FALSE(m_app->GetDocument()->GetPathName().isEmpty());
    CQuerySubView *sub = OpenQueryFromMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Query));
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();

    // The box offers the standard queries; choose "All Individuals" and run it.
    const int at = bar->Combo()->findText(QStringLiteral("All Individuals"));
    ASSERT_GE(at, 0);
    bar->Combo()->setCurrentIndex(at);
    bar->LoadSelectedQuery();
    ASSERT_NE(window->GetQuery(), nullptr);
    QString title;
    sub->GetLongTitle(title);
    EXPECT_EQ(title, QStringLiteral("All Individuals - Query Window"));
    QTest::mouseClick(Button(bar, bar->RunAction()), Qt::LeftButton);
    const int individuals = CDataNode::GetRecordCount(0);
    ASSERT_GT(individuals, 0);
    EXPECT_EQ(int(window->ResultRecords().size()), individuals);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), individuals);

    // A row clicked in the result list is shown in the Property Box.
    CResultsWin *grid = window->ResultGrid();
    auto *object = static_cast<CDataNode *>(grid->GetRowData(1));
    Rect cell;
    ASSERT_TRUE(grid->GetCellRect(1, 0, &cell));
    const QPoint point = grid->Pane()->mapFromGlobal(QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QTest::mouseClick(grid->Pane(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(m_app->PendingPropertyBoxRecord(), object);
    EXPECT_EQ(sub->GetCurrentObject("CRecordNode", nullptr), object);

    // A record deleted elsewhere leaves the result list with the commit.
    ASSERT_TRUE(object->GetParent()->DeleteChild(object));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(int(window->ResultRecords().size()), individuals - 1);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), individuals - 1);

    // An opener that names a query and asks for a run gets its results at once.
    auto *opened = dynamic_cast<CQuerySubView *>(m_app->OpenQueryWindow(QStringLiteral("All Individuals"), true, false));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(int(opened->Window()->ResultRecords().size()), individuals - 1);
}

TEST_F(QueryWindowApp, QueryRunOn100kIndividuals_KeepsTheEventLoopTurningAndCancelStopsIt)
{
    const QString source = LindorelTest::GeneratedGedcom(100000);
    if (source.isEmpty())
        GTEST_SKIP() << "the GEDCOM generator is not available";
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString project = folder + QStringLiteral("/Smith.qk_proj");
    const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    QFile::remove(gedcom);
    ASSERT_TRUE(QFile::copy(source, gedcom));
    ASSERT_TRUE(StartApp({project}));
    ASSERT_EQ(CDataNode::GetRecordCount(0), 100000);

    // A query that every individual passes through: a filter on a fact.
    CQuerySubView *sub = OpenQueryFromMenu();
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    CQryBarWnd *bar = window->QueryBar();
    const int at = bar->Combo()->findText(QStringLiteral("All Individuals"));
    ASSERT_GE(at, 0);
    bar->Combo()->setCurrentIndex(at);
    bar->LoadSelectedQuery();

    // 1. A whole run: a timer posted during it is served while the worker runs.
    bool servedWhileRunning = false;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (bar->RunningQuery()) {
            servedWhileRunning = true;
            tick.stop();
        }
    });
    tick.start();
    QElapsedTimer wholeRun;
    wholeRun.start();
    QTest::mouseClick(Button(bar, bar->RunAction()), Qt::LeftButton);
    const qint64 wholeRunMs = wholeRun.elapsed();
    tick.stop();
    EXPECT_TRUE(servedWhileRunning);
    EXPECT_EQ(int(window->ResultRecords().size()), 100000);

    // 2. Cancel Query, clicked from a timer during the run, ends it soon.
    qint64 cancelToEnd = -1;
    QElapsedTimer sinceCancel;
    bool clicked = false;
    QTimer cancelTick;
    cancelTick.setInterval(1);
    QObject::connect(&cancelTick, &QTimer::timeout, [&] {
        if (!bar->RunningQuery())
            return;
        cancelTick.stop();
        QTest::mouseClick(Button(bar, bar->CancelAction()), Qt::LeftButton);
        clicked = true;
        sinceCancel.start();
    });
    const int boxesBefore = int(Script().Texts().size());
    cancelTick.start();
    bar->RunAction()->trigger();
    cancelTick.stop();
    if (sinceCancel.isValid())
        cancelToEnd = sinceCancel.elapsed();
    ASSERT_TRUE(clicked);
    // The run ended well before a whole run would have (the box after it is
    // answered at once). Measured against the whole run on the same machine,
    // so a busy machine slows both; the speed itself is the benchmark's.
    EXPECT_GE(cancelToEnd, 0);
    EXPECT_LT(cancelToEnd, std::max<qint64>(wholeRunMs / 2, 20));
    RecordProperty("cancel_to_end_ms", int(cancelToEnd));
    ASSERT_GT(int(Script().Texts().size()), boxesBefore);
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("Query cancelled"));

    // 3. The main window's close box during a run asks first (it quit at
    // once): No lets the query run to its end and keeps the window; Yes
    // stops the query, and the window closes once it has stopped.
    const QString question = QStringLiteral("A query is running.  Stop the query and close Lindorel?");
    CMainFrame *frame = m_app->GetMainFrame();
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Yes" : "No");
        bool closed = false;
        QTimer closeTick;
        closeTick.setInterval(1);
        QObject::connect(&closeTick, &QTimer::timeout, [&] {
            if (!bar->RunningQuery())
                return;
            closeTick.stop();
            Script().Push(stop ? kIdYes : kIdNo);
            closed = frame->close();
        });
        const int asked = int(Script().Texts().size());
        closeTick.start();
        bar->RunAction()->trigger();
        closeTick.stop();
        Settle();
        ASSERT_GT(int(Script().Texts().size()), asked) << "the close box asked nothing";
        EXPECT_EQ(Script().Texts().at(asked), question);
        EXPECT_FALSE(closed) << "the window went before the query had stopped";
        if (!stop) {
            EXPECT_EQ(int(window->ResultRecords().size()), 100000) << "the query did not run to its end";
            EXPECT_TRUE(frame->isVisible());
        } else {
            EXPECT_FALSE(frame->isVisible()) << "the window stayed after the query stopped";
        }
    }
}

TEST_F(QueryWindowApp, ReportWindow_ShowsItsPlaceholderAndZoomsByWheelSteps)
{
    ASSERT_TRUE(StartApp());
    // The media report has no report kind here yet.
    CSubView *opened = m_app->OpenReportWindow(QStringLiteral("Media Report"), 0);
    auto *sub = dynamic_cast<CReportSubView *>(opened);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Report));
    EXPECT_EQ(sub->GetSubKind(), 1);
    EXPECT_EQ(sub->GetPlacementIndex(), 4);
    CRptWnd *window = sub->Window();
    // No report kind can make this report here: the placeholder, no pages.
    EXPECT_EQ(window->Report(), nullptr);
    EXPECT_EQ(window->PageCount(), 0);
    EXPECT_FALSE(window->Pane()->Button(RptCmd::Print)->isEnabled());
    EXPECT_FALSE(window->Pane()->PageSpin()->isEnabled());

    // Zoom by whole wheel notches: tens up and down, limited to 5 and 500.
    struct Case { int from; int steps; int expected; };
    const Case cases[] = {{75, 1, 80}, {75, -1, 70}, {80, -1, 70}, {10, -2, 5}, {495, 3, 500}};
    for (const Case &c : cases) {
        window->SetZoom(0, c.from);
        window->ZoomByWheel(c.steps);
        EXPECT_EQ(window->GetZoomPercent(), c.expected) << c.from << " by " << c.steps;
    }
    EXPECT_EQ(Prefs::rptZoomType, 0);
    EXPECT_EQ(Prefs::rptZoomVal, 500);

    // A window too narrow for viewer and pane keeps the viewer the pane's width.
    const int w = window->Pane()->width();
    window->LayoutPaneAndViewer(w + 40, 400);
    EXPECT_EQ(window->Pane()->x(), w);
    EXPECT_EQ(window->Viewer()->width(), w);
    window->LayoutPaneAndViewer(w * 3, 400);
    EXPECT_EQ(window->Pane()->x(), 2 * w);

    // Close from the pane closes the window.
    QTest::mouseClick(window->Pane()->Button(RptCmd::Close), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpinIdle(5);
    EXPECT_EQ(m_app->FindNextView(nullptr, SubViewKind::Report), nullptr);
}
