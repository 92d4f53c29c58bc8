// Cancel Query clicked as the windowing system delivers a click: to the
// top-level window first, which hands it to the widget under the mouse. The
// filter that throws input away while a run waits must let the window pass it
// on, or the Cancel button never hears a click on screen (the run went on to
// its end). A click on the query box the same way still goes nowhere.

#include "query/ui/querywnd.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "query/ui/resultswin.h"
#include "testing/testenv.h"
#include "ui/tests/uitestsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

namespace QueryCancelClick {

constexpr int kPeople = 40000;

QByteArray People()
{
    QByteArray g = "0 HEAD\n1 CHAR UTF-8\n";
    g.reserve(kPeople * 80);
    for (int i = 1; i <= kPeople; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Ann" + QByteArray::number(i % 977) + " /Reed" +
             QByteArray::number(i % 31) + "/\n1 BIRT\n2 DATE " + QByteArray::number(1700 + i % 300) +
             "\n2 PLAC " + (i % 2 ? "London, England" : "York, England") + "\n";
    return g + "0 TRLR\n";
}

const char kQuery[] = "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n"
                      "TAG=\"Name\",\"INDI.NAME\",,ASC,160\r\n"
                      "TAG=\"Born\",\"INDI.BIRT.DATE\"\r\n"
                      "FILTER=GEN,ADD,IF,N,\"\",\"INDI.BIRT.PLAC\",,\"contains\",TEXT,\"London\"\r\n";

// A click at the middle of a widget, given to its top-level window.
void ClickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    const QPoint at = widget->mapTo(top, widget->rect().center());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace QueryCancelClick

class QueryCancelClickTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
            CPrefs::SetDefaultColumnSet(kind);
        s_folder = new QTemporaryDir;
        GedcomReadOptions options;
        options.reportFolder = s_folder->path();
        GedcomReadResult result;
        ReadGedcomBytes(QueryCancelClick::People(), QStringLiteral("reeds.ged"), options, &result);
        ASSERT_EQ(CDataNode::GetRecordCount(0), QueryCancelClick::kPeople);
        SetQueryFolders(s_folder->path(), s_folder->path());
        QFile f(QDir(s_folder->path()).filePath(QStringLiteral("london.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QueryCancelClick::kQuery);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete s_folder;
        s_folder = nullptr;
    }

    static inline QTemporaryDir *s_folder = nullptr;
};

TEST_F(QueryCancelClickTest, CancelClickedThroughTheWindowStopsTheRun)
{
    UiTest::UseSourceImages();
    CQueryWnd window(nullptr, nullptr);
    window.resize(800, 500);
    auto *query = new CQkQuery;
    QString error;
    ASSERT_TRUE(query->Load(QStringLiteral("london"), true, error)) << error.toStdString();
    window.SetQuery(query);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CQryBarWnd *bar = window.QueryBar();
    const QString chosenBefore = bar->Combo()->currentText();

    bool clicked = false, cancelled = false;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!bar->RunningQuery())
            return;
        tick.stop();
        QueryCancelClick::ClickThroughWindow(bar->Combo());
        QueryCancelClick::ClickThroughWindow(bar->ToolBar()->widgetForAction(bar->CancelAction()));
        clicked = true;
        cancelled = bar->RunningQuery() && bar->RunningQuery()->IsCancelled();
    });
    CUtMessageScript script({kIdOk});
    tick.start();
    bar->RunAction()->trigger();
    tick.stop();
    if (!clicked)
        GTEST_SKIP() << "the run ended before the click could be made";
    EXPECT_TRUE(cancelled) << "the click on Cancel did not reach the button";
    ASSERT_EQ(script.Texts().size(), 1);
    EXPECT_EQ(script.Texts().first(), QStringLiteral("Query cancelled"));
    EXPECT_EQ(window.ResultGrid()->GetRowCount(), 0);
    EXPECT_EQ(bar->Combo()->currentText(), chosenBefore);
    EXPECT_FALSE(bar->Combo()->view()->isVisible()) << "the click on the query box opened it";
}
