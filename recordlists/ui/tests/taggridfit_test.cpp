// The names column of a fitted record list (the Records Window, the pickers)
// beside short columns: a long family name or source title takes the room
// the other columns do not need instead of stopping at half the grid, while
// a column after it that wants room still gets its share.

#include "recordlists/ui/taggrid.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/columnheader.h"
#include "ui/tests/uitestsupport.h"
#include "ui/treebox.h"

#include "prefs/prefswndlayout.h"
#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// One person whose name is far longer than half a picker, one with a short
// name; a birth place that is long too, for the middle column.
const char kFamily[] = "0 HEAD\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Alexandrina Wilhelmina Theodora /Montgomery-Fitzwilliam-Ashworth/\n"
                       "1 BIRT\n2 DATE 1850\n2 PLAC St Mary the Virgin, Heptonstall, Yorkshire, England\n"
                       "0 @I2@ INDI\n1 NAME Ann /Lee/\n1 BIRT\n2 DATE 1851\n"
                       "0 TRLR\n";

class TagGridFitTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        LindorelTest::ReadTestGedcom(QByteArray(kFamily), QStringLiteral("fit.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 2);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        UiTest::UseSourceImages();
        RecordWindowOptions() = CRecordWindowOptions();
        RecordWindowOptions().loaded = true;
    }

    // A fitted list of the individuals, width pixels wide, with the given
    // columns after the names (heading, data reference), each columnWidth
    // pixels wide to start with; moveButtons: the header's scroll buttons at
    // its right end (the Records Window's lists).
    CTagGrid *Make(int width, const QList<QPair<QString, QString>> &columns, int columnWidth = 60,
                   bool moveButtons = false)
    {
        parent.resize(width, 300);
        grid = new CTagGrid;
        EXPECT_TRUE(grid->Create(false, 0, Rect(0, 0, width, 300), &parent, 600, false, 0, 0, nullptr, false,
                                 moveButtons, 0, false, 0));
        grid->fitColumns = true;
        grid->SetRecord(GetDataTreeSchema()->ListRoot(0), false, false, false);
        grid->ResetColumns();
        for (const auto &c : columns) {
            CPrefsColData data;
            data.heading = c.first;
            data.expression = c.second;
            data.pixelWidth = columnWidth;
            EXPECT_TRUE(grid->AddColumnFromColData(data, 7));
        }
        grid->SetColumnWidth(0, 80);
        grid->keepColumns = true;
        grid->Rebuild();
        parent.show();
        QApplication::processEvents();
        return grid;
    }
    // The widest label of the rows: what the names column must show.
    int LongestLabel() const
    {
        CTreeBox *box = grid->Box();
        const QFontMetrics fm(box->font());
        int widest = 0;
        for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling)
            widest = qMax(widest, grid->GetLabelLeft(r) + fm.horizontalAdvance(grid->LabelText(r)));
        return widest;
    }
    int Width(int column) const { return grid->Header()->GetColumnWidth(column, true); }

    QWidget parent;
    CTagGrid *grid = nullptr;
};

} // namespace

// Catches the names column held to half the grid while the columns beside it
// needed far less: the long name was cut in a picker with room to spare.
TEST_F(TagGridFitTest, NamesColumnTakesTheRoomTheOthersDoNotNeed)
{
    const QString date = QStringLiteral("%INDI.BIRT.DATE%");
    const struct
    {
        int width;
        QList<QPair<QString, QString>> columns;
        int columnWidth;
    } cases[] = {
        {760, {{QStringLiteral("Born"), date}}, 60},
        {760, {{QStringLiteral("Born"), date}, {QStringLiteral("Sex"), QStringLiteral("%INDI.SEX%")}}, 60},
        // The columns after the names were made far wider than their texts:
        // the names take what they do not use.
        {700, {{QStringLiteral("Born"), date}, {QStringLiteral("Sex"), QStringLiteral("%INDI.SEX%")}}, 260},
    };
    for (const auto &c : cases) {
        Make(c.width, c.columns, c.columnWidth);
        const int room = grid->Box()->viewport()->width();
        const int label = LongestLabel();
        ASSERT_GT(label, room / 2) << "the name must want more than half the grid";
        EXPECT_GE(grid->GetColumnWidth(0), label) << c.width << " px, " << c.columns.size() << " columns of " << c.columnWidth;
        int total = 0;
        for (int i = 0; i < grid->Header()->GetColumnCount(); ++i)
            total += Width(i);
        // What the names took from the others leaves their own texts whole
        // (the last column stretches to the edge).
        const QFontMetrics fm(grid->Box()->font());
        for (int i = 1; i < grid->Header()->GetColumnCount() - 1; ++i)
            for (CTreeBoxItem *r = grid->Box()->HeadItem(); r; r = r->nextSibling)
                EXPECT_GE(Width(i), fm.horizontalAdvance(grid->CellText(r, i))) << grid->CellText(r, i).toStdString() << " in column " << i << " of case " << c.columnWidth << "/" << c.columns.size();
        EXPECT_LE(total - Width(grid->Header()->GetColumnCount() - 1) + 30, room)
            << "the last column keeps room for its heading";
        delete grid;
        grid = nullptr;
    }
}

// The names column does not starve a middle column that wants room too: the
// long birth place gets at least what it got before the names could grow
// past half, and nothing grows past the grid.
TEST_F(TagGridFitTest, MiddleColumnKeepsItsShareBesideALongName)
{
    Make(600, {{QStringLiteral("Birth place"), QStringLiteral("%INDI.BIRT.PLAC%")},
               {QStringLiteral("Born"), QStringLiteral("%INDI.BIRT.DATE%")}});
    const int room = grid->Box()->viewport()->width();
    const QFontMetrics fm(grid->Box()->font());
    const int place = fm.horizontalAdvance(
        QStringLiteral("St Mary the Virgin, Heptonstall, Yorkshire, England"));
    // Both want more than the room leaves: the names column got its half,
    // the place column what was left after it, not nothing.
    EXPECT_GE(grid->GetColumnWidth(0), qMin(LongestLabel(), room / 2));
    EXPECT_GE(Width(1), qMin(place, room - room / 2 - 120));
    EXPECT_LE(grid->GetColumnWidth(0) + Width(1), room);
}

// Catches a short column (a picker's Dates, "aft1869-1..." ) left cut at its
// first width while a column of long texts beside it took the room: with
// less room than every column wants, the short texts and their heading show
// whole and the long place gives what they lack, keeping its start.
TEST_F(TagGridFitTest, ShortColumnWholeBeforeALongOneCutAnyway)
{
    for (int width : {700, 800}) {
        Make(width, {{QStringLiteral("Birth place"), QStringLiteral("%INDI.BIRT.PLAC%")},
                     {QStringLiteral("Birth date"), QStringLiteral("%INDI.BIRT.DATE%")},
                     {QStringLiteral("Sex"), QStringLiteral("%INDI.SEX%")}},
             40);
        const int room = grid->Box()->viewport()->width();
        const QFontMetrics fm(grid->Box()->font());
        const QFontMetrics hm(grid->Header()->font());
        const int place = fm.horizontalAdvance(QStringLiteral("St Mary the Virgin, Heptonstall, Yorkshire, England"));
        ASSERT_GT(LongestLabel() + place, room) << "the names and the place must want more than the grid";
        EXPECT_GE(Width(2), hm.horizontalAdvance(QStringLiteral("Birth date"))) << width;
        for (CTreeBoxItem *r = grid->Box()->HeadItem(); r; r = r->nextSibling)
            EXPECT_GE(Width(2), fm.horizontalAdvance(grid->CellText(r, 2))) << width;
        EXPECT_GE(Width(1), 8 * grid->Header()->AverageCharWidth()) << width;
        EXPECT_LE(grid->GetColumnWidth(0) + Width(1) + Width(2), room) << width;
        delete grid;
        grid = nullptr;
    }
}

// Catches the names column cut beside columns nobody has a value in (no
// occupation, no religion in the family): they kept their headings' width
// while the long name was cut. Every column that has a text keeps it whole.
TEST_F(TagGridFitTest, NamesColumnTakesTheRoomOfEmptyColumns)
{
    const QString date = QStringLiteral("%INDI.BIRT.DATE%");
    const QString occupation = QStringLiteral("%INDI.OCCU%");
    const QString religion = QStringLiteral("%INDI.RELI%");
    const struct
    {
        int width;
        QList<QPair<QString, QString>> columns;
    } cases[] = {
        {700, {{QStringLiteral("Born"), date}, {QStringLiteral("Occupation"), occupation},
               {QStringLiteral("Religion"), religion}}},
        // The empty columns before a column with text, the last one.
        {700, {{QStringLiteral("Occupation"), occupation}, {QStringLiteral("Religion"), religion},
               {QStringLiteral("Born"), date}}},
    };
    for (const auto &c : cases) {
        Make(c.width, c.columns, 100);
        const int room = grid->Box()->viewport()->width();
        int emptyWidths = 0;
        for (int i = 1; i < grid->Header()->GetColumnCount(); ++i)
            if (grid->CellText(grid->Box()->HeadItem(), i).isEmpty())
                emptyWidths += Width(i);
        EXPECT_GE(grid->GetColumnWidth(0), LongestLabel()) << "room " << room;
        const QFontMetrics fm(grid->Box()->font());
        for (int i = 1; i < grid->Header()->GetColumnCount(); ++i) {
            // As shown: the last column stretches to the edge.
            const int shown = grid->Header()->GetColumnWidth(i, false);
            EXPECT_GT(shown, 0) << "column " << i;
            for (CTreeBoxItem *r = grid->Box()->HeadItem(); r; r = r->nextSibling)
                EXPECT_GE(shown, fm.horizontalAdvance(grid->CellText(r, i))) << "column " << i;
        }
        EXPECT_LT(emptyWidths, 200) << "the empty columns gave room";
        delete grid;
        grid = nullptr;
    }
}

// Catches the columns after a long name pushed out of view when the grid grew
// narrower after it was fitted (the Property Box docked beside the Records
// Window): a name cut anyway gives back what it took past half the grid; a
// name shown whole stays whole (the selector's family names).
TEST_F(TagGridFitTest, NamesColumnGivesBackRoomWhenTheGridNarrows)
{
    const struct
    {
        int before, after;
        bool wholeBefore;
    } cases[] = {{520, 400, false}, {900, 480, true}};
    for (const auto &c : cases) {
        Make(c.before, {{QStringLiteral("Born"), QStringLiteral("%INDI.BIRT.DATE%")},
                        {QStringLiteral("Sex"), QStringLiteral("%INDI.SEX%")}});
        if (c.wholeBefore)
            ASSERT_GE(grid->GetColumnWidth(0), LongestLabel()) << c.before;
        grid->resize(c.after, 300);
        QApplication::processEvents();
        const int room = grid->Box()->viewport()->width();
        const int columns = grid->Header()->GetColumnCount();
        if (c.wholeBefore) {
            EXPECT_GE(grid->GetColumnWidth(0), LongestLabel()) << "a whole name stays whole";
        } else {
            int beforeLast = 0;
            for (int i = 0; i < columns - 1; ++i)
                beforeLast += Width(i);
            EXPECT_LE(beforeLast + grid->FitWantedWidth(columns - 1), room) << "the last column shows whole";
            EXPECT_GE(grid->GetColumnWidth(0), room / 2) << "the names keep half";
        }
        delete grid;
        grid = nullptr;
    }
}

// Catches the last column's heading cut under the header's scroll buttons
// (the Records Window's Notes tab cut "Updated"): the header is narrower than
// the rows below it, and the columns were fitted to the rows' width. With a
// long first column taking all that is spare, the last heading must still
// show whole in the header, with or without the buttons, wide or narrow.
TEST_F(TagGridFitTest, LastHeadingShowsWholeBesideTheHeaderButtons)
{
    const struct
    {
        int width;
        bool buttons;
        QString heading;
        QString expression = QStringLiteral("%INDI.BIRT.DATE%");
    } cases[] = {
        {460, true, QStringLiteral("Updated")},
        {520, true, QStringLiteral("Updated")},
        {460, false, QStringLiteral("Updated")},
        {600, true, QStringLiteral("Date of birth or baptism")},
        // The last column empty in every row (no one has a religion), as
        // the Notes list's "Updated" is in a project never edited.
        {460, true, QStringLiteral("Updated"), QStringLiteral("%INDI.RELI%")},
        {460, false, QStringLiteral("Religion"), QStringLiteral("%INDI.RELI%")},
    };
    for (const auto &c : cases) {
        Make(c.width, {{QStringLiteral("Sex"), QStringLiteral("%INDI.SEX%")}, {c.heading, c.expression}}, 40,
             c.buttons);
        const int columns = grid->Header()->GetColumnCount();
        ASSERT_EQ(columns, 3);
        int beforeLast = 0;
        for (int i = 0; i < columns - 1; ++i)
            beforeLast += Width(i);
        const QFontMetrics hm(grid->Header()->font());
        const int heading = hm.horizontalAdvance(c.heading);
        ASSERT_GT(grid->FitWantedWidth(columns - 1), heading);
        EXPECT_LE(beforeLast + grid->FitWantedWidth(columns - 1), grid->Header()->width())
            << c.width << " px, buttons " << c.buttons;
        // The first column did take the spare room: the test is not passed
        // by a fitting that did nothing.
        EXPECT_GT(grid->GetColumnWidth(0), 80) << c.width;
        delete grid;
        grid = nullptr;
    }
}
