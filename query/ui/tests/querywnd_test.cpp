// The Query Window's threaded run over 100,000 generated individuals: the
// event loop keeps turning while the worker runs (a timer posted during the
// run is served), input outside the tool bar is thrown away, Cancel Query
// stops the run, and a finished run fills the result list.

#include "query/ui/querywnd.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "query/qkresultset.h"
#include "testing/testenv.h"
#include "testing/quietsink.h"
#include "query/ui/resultswin.h"
#include "ui/gridpane.h"
#include "ui/tests/uitestsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <random>

namespace {

constexpr int kQryTestIndividuals = 100000;

QByteArray QryTestGedcom()
{
    std::mt19937 rng(11);
    static const char *const kGiven[] = {"John", "Mary", "William", "Elizabeth", "Thomas", "Sarah"};
    static const char *const kSurnames[] = {"Smith", "Jones", "Taylor", "Brown", "Wilson", "Evans", "Walker"};
    static const char *const kPlaces[] = {"London, England", "Leeds, England", "York, England", "Bath, England"};
    QByteArray g = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    g.reserve(kQryTestIndividuals * 100);
    for (int i = 1; i <= kQryTestIndividuals; ++i) {
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + kGiven[rng() % 6] + " /" + kSurnames[rng() % 7] +
             "/\n1 BIRT\n2 DATE " + QByteArray::number(1700 + int(rng() % 300)) + "\n2 PLAC " + kPlaces[rng() % 4] +
             "\n";
        if (rng() % 3)
            g += "1 DEAT\n2 DATE 1900\n";
    }
    g += "0 TRLR\n";
    return g;
}

// Two filters and a sorted name column: long enough on 100,000 records for
// events to arrive while it runs.
const char kQryTestQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
    "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
    "TAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
    "TAG=\"Birth Place\",\"INDI.BIRT.PLAC\"\r\n"
    "FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"London\"\r\n"
    "FILTER=GEN,EXC,IF,N,\"\",\"INDI.DEAT\",,\"exists\"\r\n";

struct StatusSink : CQueryWndSink
{
    QStringList texts;
    void SetStatusText(const QString &text) override { texts.append(text); }
};

class QueryWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QryTestGedcom(), QStringLiteral("big.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(0), kQryTestIndividuals);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("london.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kQryTestQuery);
        f.close();
        // What the run must find, from a run on this thread.
        CQkQuery *reference = LoadQuery();
        ASSERT_NE(reference, nullptr);
        ASSERT_TRUE(reference->Execute());
        expectedRows = int(reference->Rows().size());
        firstRow = reference->Rows().front();
        delete reference;
        ASSERT_GT(expectedRows, 1000);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }
    static CQkQuery *LoadQuery()
    {
        auto *query = new CQkQuery;
        QString error;
        if (!query->Load(QStringLiteral("london"), true, error)) {
            delete query;
            return nullptr;
        }
        return query;
    }
    void SetUp() override
    {
        UiTest::UseSourceImages();
        window = new CQueryWnd(nullptr, &status);
        window->resize(800, 500);
        window->SetQuery(LoadQuery());
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { delete window; }
    QWidget *Button(QAction *action) const { return window->QueryBar()->ToolBar()->widgetForAction(action); }

    static inline QTemporaryDir *folder = nullptr;
    static inline int expectedRows = 0;
    static inline CDataNode *firstRow = nullptr;
    StatusSink status;
    CQueryWnd *window = nullptr;
};

TEST_F(QueryWindowTest, RunKeepsTheEventLoopTurningAndFillsTheList)
{
    CQryBarWnd *bar = window->QueryBar();
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("london (custom)"));
    EXPECT_TRUE(bar->RunAction()->isEnabled());
    EXPECT_FALSE(bar->CancelAction()->isEnabled());

    bool served = false;
    bool servedWhileRunning = false;
    bool cancelEnabledWhileRunning = false;
    bool comboEnabledWhileRunning = true;
    // A timer that ticks until it is served during the run.
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!bar->RunningQuery())
            return;
        tick.stop();
        served = true;
        servedWhileRunning = true;
        cancelEnabledWhileRunning = bar->CancelAction()->isEnabled();
        comboEnabledWhileRunning = bar->Combo()->isEnabled();
    });
    tick.start();
    QTest::mouseClick(Button(bar->RunAction()), Qt::LeftButton);
    tick.stop();
    EXPECT_TRUE(served);
    EXPECT_TRUE(servedWhileRunning);
    EXPECT_TRUE(cancelEnabledWhileRunning);
    EXPECT_FALSE(comboEnabledWhileRunning);

    EXPECT_EQ(bar->RunningQuery(), nullptr);
    EXPECT_TRUE(bar->Combo()->isEnabled());
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), expectedRows);
    EXPECT_EQ(window->ResultGrid()->GetRowData(0), firstRow);
    EXPECT_EQ(status.texts, (QStringList{"To cancel query, click the cancel button on the query toolbar",
                                         "For Help, press F1"}));
    // The run's state is gone; the list keeps its rows.
    EXPECT_TRUE(window->GetQuery()->ResultSet().isEmpty());
    EXPECT_FALSE(window->GetQuery()->invert);

    // The window as drawn (LINDOREL_SHOT_DIR keeps a copy to look at).
    QApplication::processEvents();
    const QImage image = window->grab().toImage();
    EXPECT_GT(UiTest::DistinctColours(image), 4);
    if (const QByteArray dir = qgetenv("LINDOREL_SHOT_DIR"); !dir.isEmpty())
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/query-window.png"));
}

TEST_F(QueryWindowTest, CancelStopsTheRunAndOtherInputIsThrownAway)
{
    CQryBarWnd *bar = window->QueryBar();
    const int entriesBefore = bar->Combo()->count();
    const QString chosenBefore = bar->Combo()->currentText();
    bool cancelledFromTimer = false;
    QString diag;
    qint64 cancelToEndMs = -1;
    QElapsedTimer sinceCancel;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!bar->RunningQuery())
            return;
        tick.stop();
        // Keys and clicks outside the tool bar go nowhere while the run waits.
        QTest::keyClick(bar->Combo(), Qt::Key_Down);
        QTest::mouseClick(bar->Combo(), Qt::LeftButton);
        QWidget *cancel = Button(bar->CancelAction());
        diag = QStringLiteral("enabled %1 visible %2 action %3")
                   .arg(cancel->isEnabled()).arg(cancel->isVisible()).arg(bar->CancelAction()->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelledFromTimer = bar->RunningQuery() && bar->RunningQuery()->IsCancelled();
        sinceCancel.start();
    });
    CUtMessageScript script({kIdOk});
    tick.start();
    QTest::mouseClick(Button(bar->RunAction()), Qt::LeftButton);
    tick.stop();
    if (sinceCancel.isValid())
        cancelToEndMs = sinceCancel.elapsed();
    ASSERT_TRUE(cancelledFromTimer) << diag.toStdString();
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts().first(), QStringLiteral("Query cancelled"));
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), 0);
    // The key and the click on the query box changed nothing.
    EXPECT_EQ(bar->Combo()->count(), entriesBefore);
    EXPECT_EQ(bar->Combo()->currentText(), chosenBefore);
    RecordProperty("cancel_to_end_ms", int(cancelToEndMs));

    // The next run is not hindered by the cancelled one (triggered: a second
    // click at once would be a double-click).
    bar->RunAction()->trigger();
    EXPECT_EQ(window->ResultGrid()->GetRowCount(), expectedRows);
}

} // namespace

namespace {

struct SelectionSink : CQueryWndSink
{
    QList<CRecordNode *> selected;
    void OnRecordSelected(CRecordNode *record) override { selected.append(record); }
};

// The query box lists the standard and the custom queries; choosing an entry
// loads that query. A row picked in the result list reaches the owner.
// A result set shown without a query has no kind: the box at the bar's right
// goes rather than standing empty, and comes back with the next query. The
// set is called by its name, else by its title.
TEST_F(QueryWindowTest, ResultSetWithoutQueryHidesTheKindBox)
{
    auto *kind = window->findChild<QLabel *>(QString::number(CQueryWnd::kKindLabelId));
    ASSERT_NE(kind, nullptr);
    EXPECT_TRUE(kind->isVisible());
    EXPECT_FALSE(kind->text().isEmpty());

    auto *set = new CQkResultSet;
    auto *column = new CQkResultSetColumn;
    ASSERT_TRUE(column->SetType(CQkResultSetColumn::Texts));
    column->heading = QStringLiteral("Fact");
    set->AddColumn(column);
    set->title = QStringLiteral("Fact/Witness Sentences");
    EXPECT_EQ(set->ShownName(), QStringLiteral("Fact/Witness Sentences"));
    window->ShowResultSet(set);
    QApplication::processEvents();
    EXPECT_FALSE(kind->isVisible());
    EXPECT_GE(window->QueryBar()->geometry().right(), window->width() - 2);

    window->SetQuery(LoadQuery());
    QApplication::processEvents();
    EXPECT_TRUE(kind->isVisible());
    EXPECT_FALSE(kind->text().isEmpty());
}

TEST(ResultSetShownName, NameElseTitle)
{
    CQkResultSet set;
    EXPECT_EQ(set.ShownName(), QString());
    set.title = QStringLiteral("Find & Replace Results");
    EXPECT_EQ(set.ShownName(), QStringLiteral("Find & Replace Results"));
    set.name = QStringLiteral("Saved set");
    EXPECT_EQ(set.ShownName(), QStringLiteral("Saved set"));
    set.name = QStringLiteral("  ");
    EXPECT_EQ(set.ShownName(), QStringLiteral("Find & Replace Results"));
}

TEST_F(QueryWindowTest, QueryBoxLoadsTheChosenQueryAndSelectionReachesTheOwner)
{
    SelectionSink sink;
    CQueryWnd fresh(nullptr, &sink);
    fresh.resize(800, 500);
    fresh.show();
    QComboBox *box = fresh.QueryBar()->Combo();
    // The one folder serves as both: its query is offered twice.
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), QStringLiteral("london"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("london (custom)"));
    // The first entry is loaded at once, ready to run.
    ASSERT_NE(fresh.GetQuery(), nullptr);
    EXPECT_FALSE(fresh.GetQuery()->custom);

    box->setCurrentIndex(1);
    fresh.QueryBar()->LoadSelectedQuery();
    ASSERT_NE(fresh.GetQuery(), nullptr);
    EXPECT_TRUE(fresh.GetQuery()->custom);
    EXPECT_EQ(box->currentText(), QStringLiteral("london (custom)"));

    fresh.QueryBar()->RunAction()->trigger();
    ASSERT_EQ(int(fresh.ResultRecords().size()), expectedRows);
    CResultsWin *grid = fresh.ResultGrid();
    fresh.show();
    QApplication::processEvents();
    Rect cell;
    ASSERT_TRUE(grid->GetCellRect(2, 0, &cell));
    const QPoint at = grid->Pane()->mapFromGlobal(QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    QTest::mouseClick(grid->Pane(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_FALSE(sink.selected.isEmpty());
    EXPECT_EQ(static_cast<CDataNode *>(sink.selected.last()), grid->GetRowData(2));
}

} // namespace
