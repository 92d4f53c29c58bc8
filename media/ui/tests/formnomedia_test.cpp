// The Media Window's record page with no media record shown: the File and
// Location texts are empty, not the placeholders "(file)" and "(location)";
// the room of the Links tab's grid.

#include "media/ui/medisplaypane.h"
#include "ui/columnheader.h"
#include "ui/dlgtoolbar.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

TEST(MediaFormNoMedia, FileAndLocationAreEmpty)
{
    CMeForm form(nullptr);
    form.resize(600, 400);
    form.show();
    QApplication::processEvents();
    CMeFormPage1 *page = form.Page1();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->FileLink(), nullptr);
    ASSERT_NE(page->LocationLink(), nullptr);
    // As made, and after the form is told again that there is no media.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as made" : "no media set");
        if (pass == 1)
            form.SetMedia(nullptr);
        EXPECT_EQ(page->FileLink()->text(), QString());
        EXPECT_EQ(page->LocationLink()->text(), QString());
    }
}

// The Links tab's grid is never squashed to a row or two: it keeps room for
// its header, four rows and its tool bar, and above the picture in a split
// the tab opens with more room, taken from the picture while the picture
// keeps at least half.
TEST(MediaFormLinksTab, GridKeepsItsLeastHeightAndTheTabGrowsInTheSplit)
{
    for (const int total : {700, 460}) {
        SCOPED_TRACE(total);
        QSplitter splitter(Qt::Vertical);
        splitter.setChildrenCollapsible(false);
        auto *form = new CMeForm(nullptr, &splitter);
        auto *picture = new QWidget(&splitter);
        splitter.addWidget(form);
        splitter.addWidget(picture);
        splitter.resize(600, total);
        splitter.setSizes({120, total - 120});
        splitter.show();
        QApplication::processEvents();
        CMeFormPage2 *links = form->Page2();
        CMeLinksListTagGrid *grid = links->Grid();
        const int row = grid->Box()->RowHeight();
        ASSERT_GT(row, 0);
        const int least = links->GridLeastHeight();
        EXPECT_GE(least, grid->Header()->HeaderHeight() + 4 * row + grid->ToolBar()->sizeHint().height());
        EXPECT_GE(grid->minimumHeight(), least);
        // The split cannot squeeze the form below what the grid needs.
        EXPECT_GE(form->height(), least);

        form->SelectTab(1);
        QApplication::processEvents();
        EXPECT_EQ(form->CurrentTab(), 1);
        EXPECT_GE(grid->height(), least);
        const int split = form->height() + picture->height();
        EXPECT_GE(picture->height(), qMin(split / 2, split - form->minimumSizeHint().height()) - 1);
        if (total == 700)   // room to spare: more than the least
            EXPECT_GE(grid->height(), least + 3 * row);
    }
}
