// The record grid's default column widths, given in characters, hold their
// usual content at the default and at large fonts: a life-dates column
// shows "1893-1968" whole.

#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/tests/uitestsupport.h"

#include "model/datamodel.h"
#include "prefs/prefs.h"
#include "prefs/prefscoldata.h"
#include "model/tree/datanode.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

const char kDatesColumnFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Arthur /Ashworth/\n1 BIRT\n2 DATE 1893\n1 DEAT\n2 DATE 1968\n"
                     "0 @I2@ INDI\n1 NAME Elizabeth /Ashworth/\n1 BIRT\n2 DATE 1869\n1 DEAT\n2 DATE 1952\n"
                     "0 TRLR\n";

class GridColumnFontsTest : public ::testing::TestWithParam<double>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kDatesColumnFile), QStringLiteral("dates.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        saved = QApplication::font();
        QFont large = saved;
        large.setPointSizeF(saved.pointSizeF() * GetParam());
        QApplication::setFont(large);
        UiTest::UseSourceImages();
        RecordWindowOptions() = CRecordWindowOptions();
        RecordWindowOptions().loaded = true;
        // The individuals' columns as a new user has them.
        savedSet = *CPrefs::GetColumnSet(0);
        *CPrefs::GetColumnSet(0) = PrefsDefaultColumnSet(0);
    }
    void TearDown() override
    {
        *CPrefs::GetColumnSet(0) = savedSet;
        QApplication::setFont(saved);
    }
    QFont saved;
    CPrefsColumnSet savedSet;
};

TEST_P(GridColumnFontsTest, DefaultDatesColumnHoldsLifeDates)
{
    QWidget parent;
    parent.resize(900, 300);
    auto *grid = new CTagGrid;
    ASSERT_TRUE(grid->Create(true, 0, Rect(0, 0, 900, 300), &parent, 601, false, 16, 16, nullptr, true, false, 0,
                             false, 0));
    // The grid draws in its own font (the lists' preference), scaled here too.
    QFont font = grid->Box()->font();
    font.setPointSizeF(font.pointSizeF() * GetParam());
    grid->Box()->setFont(font);
    grid->SetRecord(CDataNode::GetRecordRoot(0));
    CColumnHeader *header = grid->Header();
    int dates = -1;
    for (int i = 0; i < header->GetColumnCount(); ++i)
        if (header->GetColumn(i)->text == QStringLiteral("Dates"))
            dates = i;
    ASSERT_GE(dates, 0);
    const QFontMetrics fm(grid->Box()->font());
    EXPECT_NEAR(grid->Box()->font().pointSizeF(), font.pointSizeF(), 0.01);
    // A cell's text starts one average character after the column's left edge.
    const int room = header->GetColumnWidth(dates, true) - fm.averageCharWidth() - 1;
    EXPECT_GE(room, fm.horizontalAdvance(QStringLiteral("1893-1968")));
}

INSTANTIATE_TEST_SUITE_P(Fonts, GridColumnFontsTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
