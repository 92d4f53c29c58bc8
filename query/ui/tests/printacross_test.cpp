// Printing a Query Window's results with "Max. one page across": every
// column stays on the one page across at the size it has on the other
// handlings (nothing is shrunk); what passes the page's right edge is cut
// off there. The other handlings split the columns over pages.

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

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char kPaGedcom[] =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Hale /Brannock/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Wenna /Brannock/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Oswy /Tarrant/\n1 SEX M\n1 FAMS @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1880\n2 PLAC Kessel Cross\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 MARR\n2 DATE 1905\n2 PLAC Anvil Row\n"
    "0 TRLR\n";

const char kPaQuery[] =
    "[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=FAM\r\n"
    "TAG=\"Husband\",\"FAM.HUSB>\",,ASC,160\r\n"
    "TAG=\"Place\",\"FAM.MARR.PLAC\",,,160\r\n"
    "TAG=\"Place Text\",\"=Text(%FAM.MARR.PLAC%)\"\r\n";

// The texts a page draws, with where they start.
class CPaTextEngine : public QPaintEngine
{
public:
    CPaTextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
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

class CPaTextDevice : public QPaintDevice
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
    mutable CPaTextEngine engine;
};

class PrintAcrossTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NO_FATAL_FAILURE(StartQueryTree(QByteArray(kPaGedcom), QStringLiteral("pa.ged"), &folder));
        ASSERT_EQ(CDataNode::GetRecordCount(1), 2);
        SetQueryFolders(folder->path(), folder->path());
        QFile f(QDir(folder->path()).filePath(QStringLiteral("couples.qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPaQuery);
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

TEST_F(PrintAcrossTest, OnePageAcrossKeepsTheColumnsAtTheirSize)
{
    Load();
    ASSERT_EQ(grid->GetColumnCount(), 3);
    const QSizeF narrow(200, 720);   // room for one column and part of the next
    struct Printed
    {
        int pages = 0;
        int firstColumn = 0;
        int lastColumn = 0;
        QStringList texts;
        QList<QPointF> points;
    };
    auto print = [&](int handling) {
        Printed out;
        CResultsPrint layout(*grid, QStringLiteral("Couples"), QString(), handling);
        out.pages = layout.Paginate(narrow);
        out.firstColumn = layout.PageAt(0).firstColumn;
        out.lastColumn = layout.PageAt(0).lastColumn;
        CPaTextDevice device;
        {
            QPainter painter(&device);
            layout.PaintPage(painter, QRect(0, 0, 200, 720), 0);
        }
        out.texts = device.engine.texts;
        out.points = device.engine.points;
        return out;
    };
    const QString firstCell = grid->CellText(0, 0);
    ASSERT_FALSE(firstCell.isEmpty());
    const Printed down = print(0);
    // The columns do not fit across the narrow page.
    ASSERT_GE(down.pages, 2);
    const qsizetype downRow = down.texts.indexOf(firstCell);
    ASSERT_GE(downRow, 0);
    const struct
    {
        int handling;
        bool onePage;
    } cases[] = {
        {0, false},   // down then across: the columns split over pages
        {1, false},   // across then down
        {2, true},    // one page across: every column on the one page
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.handling);
        const Printed p = print(c.handling);
        EXPECT_EQ(p.pages, c.onePage ? 1 : down.pages);
        EXPECT_EQ(p.firstColumn, 0);
        EXPECT_EQ(p.lastColumn == 2, c.onePage);
        EXPECT_TRUE(p.texts.contains(QStringLiteral("Husband")));
        // Nothing drawn starts past the page's right edge.
        for (const QPointF &at : p.points)
            EXPECT_LT(at.x(), 200.0);
        // Rows keep their height: the first row is where it is on the
        // handling that splits the columns.
        const qsizetype row = p.texts.indexOf(firstCell);
        ASSERT_GE(row, 0) << p.texts.join(u'|').toStdString();
        EXPECT_DOUBLE_EQ(p.points[row].y(), down.points[downRow].y());
    }
}

} // namespace
