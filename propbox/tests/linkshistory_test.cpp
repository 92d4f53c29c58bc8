// Going back in the Property Box's history to a media record's Links tab
// brings back the links grid as it was left: its selected rows and the row
// at its top.

#include "propbox/pages/proppageobjlinks.h"
#include "propbox/prophistory.h"
#include "propbox/tests/propboxfixture.h"

#include "media/ui/medisplaypane.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"

#include <memory>

namespace {

// O1 is linked by forty people, more than the grid shows at once.
QByteArray LhGedcom()
{
    QByteArray g = "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    for (int i = 1; i <= 40; ++i)
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME Person" + QByteArray::number(i) + " /Berg/\n1 OBJE @O1@\n";
    g += "0 @O1@ OBJE\n1 FILE Media/market.jpg\n2 FORM jpg\n2 TITL Market day\n0 TRLR\n";
    return g;
}

class LinksHistoryTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        m_gedcom = LhGedcom();
        ReadTree(m_gedcom.constData(), QStringLiteral("links.ged"));
        StartUndo();
        ShowBox(700, QRect(300, 0, 600, 700));
    }
    void TearDown() override
    {
        CloseBox();
        FreeTree();
    }
    QByteArray m_gedcom;
};

TEST_F(LinksHistoryTest, BackRestoresTheSelectedRowsAndTheTopRow)
{
    auto *page = ShowPageOf<CQkPropPageObjLinks>(Record(7, 1), kPropPageObjLinks);
    ASSERT_NE(page, nullptr);
    CMeFormPage2 *form = page->Form()->Page2();
    ASSERT_EQ(form->RowCount(), 40);
    CTreeBox *grid = form->Grid()->Box();
    grid->SetTopRow(25);
    page->Form()->SelectLinkRow(27, false);
    const int topBefore = grid->TopIndex();
    ASSERT_GT(topBefore, 0);
    std::unique_ptr<CPropGoBackRec> entry(page->CreateGoBackRec(Record(7, 1), nullptr, 0));
    ASSERT_NE(entry, nullptr);

    // Elsewhere in the grid, then back.
    page->Form()->SelectLinkRow(0, false);
    grid->SetTopRow(0);
    page->RestoreGoBackRec(entry.get());
    EXPECT_EQ(form->SelectedRows(), QList<int>{27});
    EXPECT_EQ(grid->TopIndex(), topBefore);

    // Left at the first row: back at the first row.
    grid->SetTopRow(0);
    page->UpdateGoBackRec(entry.get());
    grid->SetTopRow(30);
    page->RestoreGoBackRec(entry.get());
    EXPECT_EQ(grid->TopIndex(), 0);
}

} // namespace
