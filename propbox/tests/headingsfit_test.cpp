// Headings that stay whole with a large font: the names and titles window's
// columns keep their headings, the names' column giving the room.

#include "propbox/panels/namesdlg.h"
#include "propbox/tests/propboxfixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

const char kGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NAME Anne /Bergson/\n1 TITL Countess\n0 TRLR\n";

class HeadingsFitTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kGedcom, QStringLiteral("headings.ged"));
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
    }
    static QFont Larger(const QFont &font, double factor)
    {
        QFont f = font;
        f.setPointSizeF(f.pointSizeF() * factor);
        return f;
    }
};

TEST_F(HeadingsFitTest, NamesWindow_HeadingsWholeAtLargeFonts)
{
    box->ShowRecord(Record(0, 1));
    CPdNamePlusDlg *dlg = box->OpenNamesDialog();
    ASSERT_NE(dlg, nullptr);
    for (const double factor : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(factor);
        dlg->List()->setFont(Larger(QApplication::font(), factor));
        dlg->resize(560, 360);
        QApplication::processEvents();
        // A resize of the list's view lays its columns out again.
        dlg->resize(561, 360);
        QApplication::processEvents();
        QHeaderView *header = dlg->List()->header();
        for (int c = 1; c < 5; ++c)
            EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c))
                << "\"" << dlg->List()->headerItem()->text(c).toStdString() << "\" is cut";
    }
}

} // namespace
