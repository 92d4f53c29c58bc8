// The column widths of the Map Window's places list: a width the user drags
// is kept with the window layouts, every later places list starts with it,
// and reversing the name parts keeps it.

#include "map/geocoder.h"
#include "map/tests/map_fixture.h"
#include "map/tileprovider.h"
#include "map/ui/markerset.h"
#include "map/ui/mapwindow.h"

#include "model/records/plarec.h"
#include "prefs/prefs.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "ui/colbox.h"
#include "ui/columnheader.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"
#include "testing/modalscript.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace MapPlacesColumnsTests {
using namespace MapTest;

class ColumnsAppSink : public CUiAppSink
{
public:
    QString folder;
    QString AppFolder(int id) override { return id == 33 ? folder : QString(); }
    void Broadcast(BroadcastHint, bool) override {}
};

class MapPlacesColumnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartMapModel());
        const QString path = LindorelTest::dataDir()
                             + QStringLiteral("/../../../../data/sample/Lindorel Sample Project/"
                                              "Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
        const QByteArray bytes = TestFiles::ReadBytes(QDir::cleanPath(path));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(ReadMapGedcom(bytes));
        layout = CPrefs::GetWndLayout(kMapPlacesListLayout, 0);
        ASSERT_TRUE(layout);
        savedWidths = layout->columnWidths;
        layout->columnWidths.clear();
        savedColumns = Prefs::atomListPlaceCols;
        Prefs::atomListPlaceCols = 3;
        sink.folder = dir.path();
        SetUiAppSink(&sink);
        UiSetImageFolder(QDir::cleanPath(LindorelTest::dataDir() + QStringLiteral("/../../../../data/ui")));
        Prefs::mapAutoGeocoding = false;
        Prefs::mapZoomAnimation = false;
        CGeoClient::Instance().SetServerAddress(QString());
        MapWriteSetting(QStringLiteral("Map-Tile Server Mapnik"), QString());
        window = std::make_unique<CMapDlg>();
        window->resize(1000, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        layout->columnWidths = savedWidths;
        Prefs::atomListPlaceCols = savedColumns;
        SetUiAppSink(nullptr);
        FreeDataModel();
    }

    CColBox *PlacesList() const { return qobject_cast<CColBox *>(window->CurrentSet()->ListWidget()); }

    // What the header does when the user lets go of a column's edge.
    static void UserResizes(CColBox *box, int column, int width)
    {
        box->Header()->SetColumnWidth(column, width, false);
        box->Header()->Sink()->EndResize(box->Header(), column);
    }

    QTemporaryDir dir;
    ColumnsAppSink sink;
    std::unique_ptr<CMapDlg> window;
    CPrefsWndLayout *layout = nullptr;
    QString savedWidths;
    int savedColumns = 0;
};

TEST_F(MapPlacesColumnsTest, DraggedWidthIsKeptForLaterListsAndReversal)
{
    window->ShowAllPlaces();
    CColBox *first = PlacesList();
    ASSERT_TRUE(first);
    const int builtIn = first->Header()->GetColumnWidth(0, true);
    const int builtInNote = first->Header()->GetColumnWidth(6, true);
    EXPECT_TRUE(layout->GetColumnWidths().isEmpty());   // nothing kept before the user drags

    UserResizes(first, 0, builtIn + 77);
    const int dragged = first->Header()->GetColumnWidth(0, true);
    EXPECT_GT(dragged, builtIn + 60);
    const QList<int> kept = layout->GetColumnWidths();
    ASSERT_EQ(kept.size(), first->Header()->GetColumnCount());
    EXPECT_EQ(kept[0], dragged);
    EXPECT_EQ(kept[6], builtInNote);

    // A second places list starts with the kept widths.
    window->ShowAllPlaces();
    CColBox *second = PlacesList();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Header()->GetColumnWidth(0, true), dragged);

    // Reverse Display Order rebuilds the headings and puts the kept widths back,
    // also over a width changed without the user letting go of an edge.
    second->Header()->SetColumnWidth(0, 30, false);
    window->CurrentSet()->SetReverseOrder(true);
    EXPECT_EQ(second->Header()->GetColumn(0)->text, QStringLiteral("Last"));
    EXPECT_EQ(second->Header()->GetColumnWidth(0, true), dragged);
}

TEST_F(MapPlacesColumnsTest, NothingKeptLeavesTheBuiltInWidths)
{
    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    ASSERT_TRUE(box);
    const int builtIn = box->Header()->GetColumnWidth(0, true);
    window->CurrentSet()->SetReverseOrder(true);
    EXPECT_EQ(box->Header()->GetColumnWidth(0, true), builtIn);
    EXPECT_TRUE(layout->GetColumnWidths().isEmpty());
}

// The rows' cells of one column, top to bottom.
QStringList ColumnCells(CColBox *box, int column)
{
    QStringList cells;
    for (CTreeBoxItem *row = box->Tree()->HeadItem(); row; row = row->nextSibling)
        cells << row->text.split(QLatin1Char('\t')).value(column);
    return cells;
}

// A header click sorts the places list by that column (the list's own
// order, not the text order of the cells): name parts from the clicked one
// ascending, higher usage first, north to south with the places without
// coordinates last.
TEST_F(MapPlacesColumnsTest, HeaderClickSortsTheRows)
{
    window->ShowAllPlaces();
    CColBox *box = PlacesList();
    ASSERT_TRUE(box);
    ASSERT_GE(ColumnCells(box, 0).size(), 10);

    // Part 2 (the county), then Part 1 within one county.
    box->OnHeaderClick(1);
    const QStringList part1 = ColumnCells(box, 0), part2 = ColumnCells(box, 1);
    for (int i = 1; i < part2.size(); ++i) {
        const int c = part2[i - 1].compare(part2[i], Qt::CaseInsensitive);
        EXPECT_LE(c, 0) << qPrintable(part2.join(QLatin1Char('|')));
        if (c == 0 && !part2[i].isEmpty())
            EXPECT_LE(part1[i - 1].compare(part1[i], Qt::CaseInsensitive), 0) << qPrintable(part1.join(QLatin1Char('|')));
    }
    EXPECT_NE(part1, [&] { QStringList sorted = part1; std::sort(sorted.begin(), sorted.end()); return sorted; }());

    box->OnHeaderClick(3);   // Used
    const QStringList used = ColumnCells(box, 3);
    for (int i = 1; i < used.size(); ++i)
        EXPECT_GE(used[i - 1].toInt(), used[i].toInt()) << qPrintable(used.join(QLatin1Char('|')));
    EXPECT_NE(used.first(), used.last());

    box->OnHeaderClick(5);   // Latitude/Longitude
    QList<double> latitudes;
    for (CTreeBoxItem *row = box->Tree()->HeadItem(); row; row = row->nextSibling) {
        double lat = 0, lon = 0;
        if (reinterpret_cast<CPlaRec *>(row->data)->GetLatLong(&lat, &lon))
            latitudes << lat;
        else
            latitudes << -1000;
    }
    for (int i = 1; i < latitudes.size(); ++i)
        EXPECT_GE(latitudes[i - 1], latitudes[i]);
}

// "Records..." is the program's record selector, started with the listed
// places (not the active window's selection); OK lists the chosen places in
// the selector's order, Cancel keeps the list.
TEST_F(MapPlacesColumnsTest, RecordsButtonUsesTheSelectorInItsOrder)
{
    window->ShowAllPlaces();
    CMarkerSet *set = window->CurrentSet();
    const QList<CRecordNode *> all = set->ListedRecords();
    ASSERT_GE(all.size(), 3);
    std::vector<CDataNode *> prefilled;
    int answer = QDialog::Rejected;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *selector = dynamic_cast<CSelectorDlg *>(dialog);
        EXPECT_NE(selector, nullptr);
        if (!selector)
            return int(QDialog::Rejected);
        prefilled = selector->Rows();
        selector->RemoveAll();
        // The user's own order: the third place before the first.
        selector->CustomOrderButton()->click();
        selector->AddRecords({all[2], all[0]});
        return answer;
    });
    QPushButton *records = window->findChild<QPushButton *>(QStringLiteral("2451"));
    ASSERT_NE(records, nullptr);
    records->click();
    EXPECT_EQ(int(prefilled.size()), all.size());
    EXPECT_EQ(set->ListedRecords(), all);   // cancelled: unchanged

    answer = QDialog::Accepted;
    records->click();
    TestModal().OnDialog({});
    EXPECT_EQ(set->ListedRecords(), (QList<CRecordNode *>{all[2], all[0]}));
}

} // namespace MapPlacesColumnsTests
