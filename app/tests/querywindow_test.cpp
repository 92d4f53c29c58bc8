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
#include "query/qkfilter.h"
#include "query/qkquery.h"
#include "query/ui/filterwnd.h"
#include "query/ui/qrypagerow.h"
#include "query/ui/qryparamsdlg.h"
#include "model/tree/undolog.h"
#include "model/ui/comborec.h"
#include "query/qkresultset.h"
#include "recordlists/namedlist.h"
#include "query/ui/resultswin.h"
#include "report/ui/rptwnd.h"
#include "recordlists/ui/taggrid.h"
#include "ui/gridpane.h"
#include "ui/treebox.h"
#include "workspace/workspacehost.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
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
    EXPECT_EQ(m_app->PendingFollowRecord(), object);
    EXPECT_EQ(sub->GetCurrentObject("CRecordNode", nullptr), object);

    // A record deleted elsewhere leaves the result list with the commit,
    // and no longer waits for the Property Box.
    ASSERT_TRUE(object->GetParent()->DeleteChild(object));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(m_app->PendingFollowRecord(), nullptr);
    EXPECT_EQ(int(window->ResultRecords().size()), individuals - 1);
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), individuals - 1);

    // An opener that names a query and asks for a run gets its results at once.
    auto *opened = dynamic_cast<CQuerySubView *>(m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery, .name = QStringLiteral("All Individuals"), .run = true}));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(int(opened->Window()->ResultRecords().size()), individuals - 1);
}

// Stands in for the parameter dialog: sees what a query's prompts start
// from and answers OK or Cancel.
struct QwPromptRecorder final : CQkParameterPrompter
{
    bool answer = false;
    int asked = 0;
    QList<CDataNode *> individuals;   // each relationship filter's individual when asked
    bool AskParameters(CQkQuery &query) override
    {
        ++asked;
        for (const auto &filter : query.filters)
            if (auto *rels = dynamic_cast<CQkFilterRels *>(filter.get()))
                individuals << rels->individual;
        return answer;
    }
};

void QwWriteCustomQuery(const QString &name, const QByteArray &body)
{
    ASSERT_TRUE(QDir().mkpath(GetQueryFolder(true)));
    QFile f(QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n" + body);
}

// A query opened to run from the menus (View > Query's entries and All
// Custom Queries' Run both ask the application for it) asks its prompts
// before any window changes: the record prompt starts from the current
// person; Cancel opens nothing and leaves a reused window as it was; OK runs
// it without asking again.
// The sample project with a custom query "Ancestors of someone" that asks
// for its individual, the third person current, and the prompts answered by
// the recorder.
class QueryPromptApp : public QueryWindowApp
{
protected:
    void StartWithPromptedQuery()
    {
        ASSERT_TRUE(StartApp());   // the sample project
        ASSERT_NO_FATAL_FAILURE(QwWriteCustomQuery(QStringLiteral("Ancestors of someone"),
                                                   "FILTER=REL,ADD,IF,Y,\"Ancestors of\",ANC,ORG,\r\n"));
        person = QwIndividual(2);
        m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
        QApplication::processEvents();
        ASSERT_EQ(WorkspaceHost()->CurrentRecord(), person);
        SetQkParameterPrompter(&prompts);
    }
    void TearDown() override
    {
        InstallQueryParameterPrompter();
        QueryWindowApp::TearDown();
    }
    CRecordNode *person = nullptr;
    QwPromptRecorder prompts;
};

TEST_F(QueryPromptApp, QueryFromTheMenus_RecordPromptStartsFromTheCurrentPersonAndCancelOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPromptedQuery());

    EXPECT_EQ(m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery, .number = 1, .name = QStringLiteral("Ancestors of someone"), .run = true}), nullptr);
    EXPECT_EQ(prompts.asked, 1);
    EXPECT_EQ(prompts.individuals, QList<CDataNode *>{person});
    EXPECT_EQ(m_app->FindNextView(nullptr, SubViewKind::Query), nullptr) << "Cancel opens nothing";

    // A Query Window showing another query keeps it when the prompts are cancelled.
    CQuerySubView *sub = OpenQueryFromMenu();
    ASSERT_NE(sub, nullptr);
    const int at = sub->Window()->QueryBar()->Combo()->findText(QStringLiteral("All Individuals"));
    ASSERT_GE(at, 0);
    sub->Window()->QueryBar()->Combo()->setCurrentIndex(at);
    sub->Window()->QueryBar()->LoadSelectedQuery();
    CQkQuery *shown = sub->Window()->GetQuery();
    m_app->OpenWindow({.kind = SubViewKind::Records, .verb = WindowVerb::ShowRecord, .record = person});
    QApplication::processEvents();
    m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery, .number = 1, .name = QStringLiteral("Ancestors of someone"), .run = true});
    EXPECT_EQ(prompts.asked, 2);
    EXPECT_EQ(sub->Window()->GetQuery(), shown);
    EXPECT_EQ(sub->Window()->GetQuery()->GetName(), QStringLiteral("All Individuals"));

    // OK: the query runs at once from the person, without a second question.
    prompts.answer = true;
    auto *ran = dynamic_cast<CQuerySubView *>(m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery, .number = 1, .name = QStringLiteral("Ancestors of someone"), .run = true}));
    ASSERT_NE(ran, nullptr);
    EXPECT_EQ(prompts.asked, 3);
    ASSERT_NE(ran->Window()->GetQuery(), nullptr);
    EXPECT_EQ(ran->Window()->GetQuery()->GetName(), QStringLiteral("Ancestors of someone"));
    const std::vector<CDataNode *> rows = ran->Window()->ResultRecords();
    EXPECT_NE(std::find(rows.begin(), rows.end(), person), rows.end()) << "the person is included";
}

// The person a query's filter names is deleted and the undo history emptied
// in the running program: the commit's broadcast reached the Query Window,
// the filter no longer names anyone, and a click on its row and a run read
// nothing of the freed record.
TEST_F(QueryPromptApp, QueryFilterNamingADeletedPerson_ClickAndRunReadNothingOfIt)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPromptedQuery());
    prompts.answer = true;
    auto *sub = dynamic_cast<CQuerySubView *>(m_app->OpenWindow({.kind = SubViewKind::Query, .verb = WindowVerb::ShowQuery, .number = 1, .name = QStringLiteral("Ancestors of someone"), .run = true}));
    ASSERT_NE(sub, nullptr);
    CQueryWnd *window = sub->Window();
    auto *rels = dynamic_cast<CQkFilterRels *>(window->GetQuery()->filters.at(0).get());
    ASSERT_NE(rels, nullptr);
    ASSERT_EQ(rels->individual, person);
    window->SelectPage(window->RowsPage());
    window->RowsPage()->SelectRow(0);

    ASSERT_TRUE(person->GetParent()->DeleteChild(person));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();
    EXPECT_EQ(rels->individual, nullptr);
    EXPECT_TRUE(rels->IsValueMissing());
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    window->RowsPage()->SelectRow(-1);
    window->RowsPage()->SelectRow(0);
    EXPECT_EQ(window->RowsPage()->RelationsWindow()->RecordBox()->GetSelectedRecord(), nullptr);
    window->RunQuery();
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 0);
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
    // The run ended within half a second of the click, or before a whole
    // run would have on a machine slow enough for a whole run to take
    // longer (the box after it is answered at once). That the engine stops
    // at the flag is the query tests' (RunCancelledFromAnotherThread); the
    // speed itself is the benchmark's. Against the whole run alone it was
    // luck: beside other tests a 44 ms run was followed by a 48 ms cancel
    // (2-3 ms on a quiet machine), and 158 ms after a 266 ms run at load 47.
    EXPECT_GE(cancelToEnd, 0);
    EXPECT_LT(cancelToEnd, std::max<qint64>(wholeRunMs, 500));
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
    CSubView *opened = m_app->OpenWindow({.kind = SubViewKind::Report, .verb = WindowVerb::ShowReport, .name = QStringLiteral("Media Report")});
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
