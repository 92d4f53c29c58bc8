#pragma once

// Shared setup of the record-list window tests.
//
// FamilyWindowTest: the records model started once per suite, the small
// family read afresh for every test, the window options at their defaults
// (as loaded) and the source-tree images. A test that changes the options
// does so after this SetUp.
//
// GridHost: the window options at their defaults and a parent window for a
// tag grid made on the spot (MakeGrid), over whatever model the suite runs.

#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/tests/uitestsupport.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace RecordsTest {

inline void ResetWindowOptions()
{
    RecordWindowOptions() = CRecordWindowOptions();
    RecordWindowOptions().loaded = true;
}

class FamilyWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartRecordsModel()); }
    static void TearDownTestSuite() { StopRecordsModel(); }
    void SetUp() override
    {
        UiTest::UseSourceImages();
        ASSERT_TRUE(ReadRecordsGedcom(FamilyBytes()));
        ResetWindowOptions();
    }
};

class GridHost
{
protected:
    void SetUpGridHost()
    {
        UiTest::UseSourceImages();
        ResetWindowOptions();
        parent.resize(640, 360);
    }
    // A grid filling the parent, shown; multi lets it select several rows.
    template <class Grid = CTagGrid>
    Grid *MakeGrid(bool multi = false, unsigned filterTemplate = 0)
    {
        auto *g = new Grid;
        EXPECT_TRUE(g->Create(false, 0, Rect(0, 0, 640, 360), &parent, 600, false, 0, 0, nullptr, multi, false,
                              filterTemplate, false, 0));
        parent.show();
        return g;
    }

    QWidget parent;
};

} // namespace RecordsTest
