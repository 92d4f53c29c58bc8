// The names and titles window's list: its columns fit the list at every
// width the window is given, so no needless sideways scroll bar shows under
// two short rows, and each heading stays whole.

#include "propbox/panels/namesdlg.h"
#include "propbox/tests/propboxfixture.h"

#include "model/values/namenode.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

const char kColumnsGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NAME Anne /Bergson/\n1 SEX F\n1 TITL Countess\n"
                            "0 TRLR\n";

class NamesColumnsTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kColumnsGedcom, QStringLiteral("names.ged"));
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
    }
};

} // namespace

TEST_F(NamesColumnsTest, ColumnsFitTheListAtEveryWidth)
{
    box->ShowRecord(Record(0, 1));
    CPdNamePlusDlg *dlg = box->OpenNamesDialog();
    ASSERT_NE(dlg, nullptr);
    dlg->show();
    QApplication::processEvents();
    QTreeWidget *list = dlg->List();
    for (const int width : {640, 900, 560, 700}) {
        dlg->resize(width, 360);
        QApplication::processEvents();
        QApplication::processEvents();
        const int room = list->viewport()->width();
        int total = 0;
        for (int c = 0; c < list->columnCount(); ++c) {
            EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c) - 1) << "column " << c << " at " << width;
            total += list->header()->sectionSize(c);
        }
        EXPECT_LE(total, room) << "window " << width;
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "window " << width;
    }
}
