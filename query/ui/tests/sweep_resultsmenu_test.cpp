// The Result Set's cell menu (Properties on a record, the two Locate entries
// on a field, greyed on a computed cell), the checks before a print (an empty
// window, a query without shown columns, a query not yet run, a re-sorted
// grid) and the printed page's end line, footer and title codes.

#include "query/ui/resultsprint.h"
#include "query/ui/resultswin.h"

#include "core/startup.h"
#include "query/ui/tests/querytreetest.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/tree/datanode.h"
#include "prefs/prefs.h"
#include "query/qkquery.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "ui/gridpane.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kSwGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hale /Brannock/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Wenna /Brannock/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Oswy /Tarrant/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1880\n2 PLAC Kessel Cross\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 MARR\n2 DATE 1905\n2 PLAC Anvil Row\n"
    "0 TRLR\n";

const char kSwQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=FAM\r\n"
    "TAG=\"Husband\",\"FAM.HUSB>\",,ASC,160\r\n"
    "TAG=\"Place\",\"FAM.MARR.PLAC\",,,160\r\n"
    "TAG=\"Place Text\",\"=Text(%FAM.MARR.PLAC%)\"\r\n";

// The texts a page draws, with where they start.
class CSwTextEngine : public QPaintEngine
{
public:
    CSwTextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts.append(item.text());
        points.append(painter()->transform().map(p));
    }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
    QList<QPointF> points;
};

class CSwTextDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 1000;
        case PdmHeight: return 800;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 1;
        }
    }
    mutable CSwTextEngine engine;
};

class SweepResultsMenuTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kSwGedcom), QStringLiteral("sw.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(1), 2);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("couples.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSwQuery);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        delete folder;
    }

    struct Owner : CResultsWinOwner
    {
        CQkQuery *query = nullptr;
        CQkQuery *ResultsQuery() const override { return query; }
        void OnResultsProperties(CDataNode *record) override { properties.push_back(record); }
        void OnResultsLocateItem(CDataNode *item, bool allTab) override { located.push_back({item, allTab}); }
        std::vector<CDataNode *> properties;
        std::vector<std::pair<CDataNode *, bool>> located;
    };

    void SetUp() override
    {
        QString error;
        query.reset(LoadQuery(QStringLiteral("couples"), true, error));
        ASSERT_NE(query, nullptr) << error.toStdString();
        owner.query = query.get();
        host = new QWidget;
        host->resize(700, 300);
        grid = new CResultsWin(host, &owner);
        grid->resize(700, 300);
    }
    void TearDown() override
    {
        TestModal().OnMenuId({});
        delete host;
        query.reset();
    }
    void Load()
    {
        ASSERT_TRUE(query->Execute());
        grid->LoadFromQuery(query.get());
        query->ClearResult();
    }
    // A right click on a cell of the grid's pane.
    void RightClick(int row, int column)
    {
        Rect cell;
        ASSERT_TRUE(grid->Pane()->GetCellRect(&cell, row, column, false));
        QTest::mouseClick(grid->Pane(), Qt::RightButton, Qt::NoModifier,
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    }

    static inline QTemporaryDir *folder = nullptr;
    std::unique_ptr<CQkQuery> query;
    Owner owner;
    QWidget *host = nullptr;
    CResultsWin *grid = nullptr;   // child of host
};

TEST_F(SweepResultsMenuTest, CellMenuOffersPropertiesOnRecordsAndLocateOnFields)
{
    Load();
    host->show();
    QApplication::processEvents();
    ASSERT_EQ(grid->GetRowCount(), 2);
    // Row 0 is Brannock's family (the husbands sort by surname).
    CDataNode *husband = grid->GetCellItem(0, 0);
    CDataNode *place = grid->GetCellItem(0, 1);
    ASSERT_TRUE(husband && husband->IsRecord());
    ASSERT_TRUE(place && !place->IsRecord());
    QString placeText;
    EXPECT_EQ(place->GetText(placeText), QStringLiteral("Kessel Cross"));

    struct Case
    {
        int column;
        QStringList entries;
        std::vector<bool> enabled;
        int chosen;
    };
    const Case cases[] = {
        {0, {QStringLiteral("Properties")}, {true}, CResultsWin::kMenuProperties},
        {1, {QStringLiteral("Locate in Property Box"), QStringLiteral("Locate in All Tab")}, {true, true},
         CResultsWin::kMenuLocateAllTab},
        {1, {QStringLiteral("Locate in Property Box"), QStringLiteral("Locate in All Tab")}, {true, true},
         CResultsWin::kMenuLocate},
        // A computed cell: both entries greyed; nothing is chosen.
        {2, {QStringLiteral("Locate in Property Box"), QStringLiteral("Locate in All Tab")}, {false, false}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        owner.properties.clear();
        owner.located.clear();
        QStringList seen;
        std::vector<bool> enabled;
        TestModal().OnMenuId([&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                seen << action->text();
                enabled.push_back(action->isEnabled());
            }
            return c.chosen;
        });
        RightClick(0, c.column);
        // The click made the cell the anchor, as the menu's item.
        EXPECT_EQ(grid->GetAnchor().x, c.column);
        EXPECT_EQ(seen, c.entries);
        EXPECT_EQ(enabled, c.enabled);
        if (c.chosen == CResultsWin::kMenuProperties) {
            EXPECT_EQ(owner.properties, std::vector<CDataNode *>{husband});
            EXPECT_TRUE(owner.located.empty());
        } else if (c.chosen != 0) {
            ASSERT_EQ(owner.located.size(), 1u);
            EXPECT_EQ(owner.located[0].first, place);   // the field itself, not its record
            EXPECT_EQ(owner.located[0].second, c.chosen == CResultsWin::kMenuLocateAllTab);
            EXPECT_TRUE(owner.properties.empty());
        } else {
            EXPECT_TRUE(owner.located.empty());
            EXPECT_TRUE(owner.properties.empty());
        }
    }
}

TEST_F(SweepResultsMenuTest, PrintChecksRefuseEmptyWindowsAndRunOrRerunTheQuery)
{
    // An empty window: nothing to print.
    {
        Owner none;
        CResultsWin empty(host, &none);
        CUtMessageScript messages;
        EXPECT_FALSE(empty.ReadyToPrint());
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("No query - cannot print")});
    }
    // A query whose columns are all hidden.
    {
        QString error;
        std::unique_ptr<CQkQuery> hidden(LoadQuery(QStringLiteral("couples"), true, error));
        ASSERT_TRUE(hidden);
        for (int c = 0; c < hidden->CountColumns(false); ++c)
            hidden->GetColumn(c, false)->hidden = true;
        Owner owns;
        owns.query = hidden.get();
        CResultsWin grid2(host, &owns);
        CUtMessageScript messages;
        EXPECT_FALSE(grid2.ReadyToPrint());
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Query has no unhidden columns - nothing to print")});
    }
    // A query not yet run is run first, without a question.
    ASSERT_EQ(grid->GetRowCount(), 0);
    {
        CUtMessageScript messages;
        EXPECT_TRUE(grid->ReadyToPrint());
        EXPECT_TRUE(messages.Texts().isEmpty());
    }
    ASSERT_EQ(grid->GetRowCount(), 2);
    const std::vector<CDataNode *> original = grid->RowNodes();
    // A re-sorted grid: Cancel stops, No prints what is shown, Yes runs again.
    grid->SortByColumn(1, false);   // by place: Anvil Row first
    const std::vector<CDataNode *> resorted = grid->RowNodes();
    ASSERT_NE(resorted, original);
    const QString question = QStringLiteral("The result set has been re-sorted in the Results Window.  Do you wish to "
                                            "run the query again, prior to printing it (i.e. to revert to the "
                                            "original sort order)?");
    {
        CUtMessageScript messages({kIdCancel});
        EXPECT_FALSE(grid->ReadyToPrint());
        EXPECT_EQ(messages.Texts(), QStringList{question});
    }
    {
        CUtMessageScript messages({kIdNo});
        EXPECT_TRUE(grid->ReadyToPrint());
        EXPECT_EQ(grid->RowNodes(), resorted);
    }
    {
        CUtMessageScript messages({kIdYes});
        EXPECT_TRUE(grid->ReadyToPrint());
        EXPECT_EQ(grid->RowNodes(), original);
        EXPECT_FALSE(grid->IsResorted());
    }
}

TEST_F(SweepResultsMenuTest, PrintedPagesEndTheReportAndNumberThePagesOnTheRight)
{
    Load();
    CResultsPrint print(*grid, QStringLiteral("Couples"), QString(), 0);
    ASSERT_EQ(print.Paginate(QSizeF(1000, 720)), 1);
    CSwTextDevice device;
    {
        QPainter painter(&device);
        print.PaintPage(painter, QRect(0, 0, 1000, 720), 0);
    }
    const QStringList &texts = device.engine.texts;
    const qsizetype end = texts.indexOf(QStringLiteral("*** End of Report ***"));
    const qsizetype footer = texts.indexOf(QStringLiteral("Page 1 of 1"));
    ASSERT_GE(end, 0) << texts.join(u'|').toStdString();
    ASSERT_GE(footer, 0);
    // The end line comes below the last row's cells; the footer is on the
    // right half of the page.
    const qsizetype lastCell = texts.lastIndexOf(QStringLiteral("Kessel Cross"));
    ASSERT_GE(lastCell, 0);
    EXPECT_GT(device.engine.points[end].y(), device.engine.points[lastCell].y());
    EXPECT_GT(device.engine.points[footer].x(), 500);

    // A page a row high: each row on a page of its own, the end line only
    // under the last.
    CResultsPrint tall(*grid, QString(), QString(), 0);
    const int pages = tall.Paginate(QSizeF(1000, 60));
    ASSERT_GE(pages, 2);
    for (int page = 0; page < pages; ++page) {
        CSwTextDevice pageDevice;
        {
            QPainter painter(&pageDevice);
            tall.PaintPage(painter, QRect(0, 0, 1000, 60), page);
        }
        EXPECT_EQ(pageDevice.engine.texts.contains(QStringLiteral("*** End of Report ***")), page == pages - 1)
            << page;
        EXPECT_TRUE(pageDevice.engine.texts.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages)));
    }

    // A query with no rows still prints its one page with the end line.
    grid->Clear(false);
    CResultsPrint emptyPrint(*grid, QStringLiteral("Couples"), QString(), 0);
    ASSERT_EQ(emptyPrint.Paginate(QSizeF(1000, 720)), 1);
    CSwTextDevice emptyDevice;
    {
        QPainter painter(&emptyDevice);
        emptyPrint.PaintPage(painter, QRect(0, 0, 1000, 720), 0);
    }
    EXPECT_TRUE(emptyDevice.engine.texts.contains(QStringLiteral("*** End of Report ***")));
    EXPECT_TRUE(emptyDevice.engine.texts.contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(SweepResultsMenuTest, TitleCodesGiveTheTimeOfPrinting)
{
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7));
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"Printed %d/%m/%Y", "Printed 05/03/2026"},
        {"at %H:%M", "at 14:07"},
        {"100%q done", "100% done"},   // any other character after % prints a single %
        {"No codes", "No codes"},
        {"%#x", "Thursday, March 5, 2026"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CResultsPrint::ExpandDateCodes(QString::fromUtf8(c.text), when), QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace
