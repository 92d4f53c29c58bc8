// Sorting the record grid with keys made once per row gives the order the
// nodes' own comparisons give: the tricky rows (recordlists/tests/
// sortrows_fixture.h) sorted by name, by birth date with the name breaking
// ties, by a death-date column the keys leave to the nodes (Hebrew among
// Gregorian dates), each forwards and reversed, and a families' list.

#include "recordlists/tests/sortrows_fixture.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "recordlists/ui/taggrid.h"
#include "ui/tests/uitestsupport.h"

#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/datarefpath.h"
#include "model/tree/datatree.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SortedGridTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(SortRowsTest::SortRowsGedcom(), QStringLiteral("sortrows.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        UiTest::UseSourceImages();
        RecordWindowOptions() = CRecordWindowOptions();
        RecordWindowOptions().loaded = true;
        parent.resize(640, 360);
        grid = new CTagGrid;
        ASSERT_TRUE(grid->Create(false, 0, Rect(0, 0, 640, 360), &parent, 600, false, 0, 0, nullptr, false, false,
                                 0, false, 0));
    }

    void addColumn(const char *heading, const char *expression)
    {
        CPrefsColData c;
        c.heading = QString::fromLatin1(heading);
        c.expression = QString::fromLatin1(expression);
        c.pixelWidth = 120;
        ASSERT_TRUE(grid->AddColumnFromColData(c, 7));
    }

    std::vector<CDataNode *> rows() const
    {
        std::vector<CDataNode *> out;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            out.push_back(reinterpret_cast<CDataNode *>(grid->Box()->GetItemAtRow(i)->data));
        return out;
    }

    QWidget parent;
    CTagGrid *grid = nullptr;   // owned by parent
};

int SgSign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// The comparison of one column as the grid made it before it had keys:
// label columns by the records, data-reference columns by the nodes the
// path reaches (a row without one first).
struct SgKey
{
    QString path;   // empty: the label
    bool reverse = false;
    int compare(CDataNode *a, CDataNode *b) const
    {
        if (reverse)
            std::swap(a, b);
        if (path.isEmpty())
            return SgSign(a->CompareText(b));
        CDataRefPath p;
        p.Parse(path);
        CDataNode *x = p.Evaluate(a);
        CDataNode *y = p.Evaluate(b);
        return (!x || !y) ? (x == y ? 0 : (!x ? -1 : 1)) : SgSign(x->CompareText(y));
    }
};

std::vector<CDataNode *> SgReferenceSort(std::vector<CDataNode *> order, const std::vector<SgKey> &keys)
{
    std::stable_sort(order.begin(), order.end(), [&keys](CDataNode *a, CDataNode *b) {
        for (const SgKey &k : keys)
            if (const int r = k.compare(a, b))
                return r < 0;
        return false;
    });
    return order;
}

TEST_F(SortedGridTest, Individuals_SortedAsTheNodesCompare)
{
    grid->SetRecord(GetDataTreeSchema()->ListRoot(0), true, false, false);
    grid->ResetColumns();   // whatever column set earlier tests left
    addColumn("Birth Date", "%INDI.BIRT.DATE%");
    addColumn("Death Date", "%INDI.DEAT.DATE%");
    ASSERT_EQ(grid->Header()->GetColumnCount(), 3);
    ASSERT_EQ(grid->Box()->ShownRowCount(), 22);
    const SgKey name{QString(), false};
    const SgKey birth{QStringLiteral("INDI.BIRT.DATE"), false};
    const SgKey death{QStringLiteral("INDI.DEAT.DATE"), false};
    auto reversed = [](SgKey k) {
        k.reverse = !k.reverse;
        return k;
    };

    // Each step: the column clicked, reversed or not, and the keys the grid
    // then holds (the clicked one first, the earlier ones after it).
    grid->Sort(0, false, 0, true);
    std::vector<CDataNode *> want = SgReferenceSort(rows(), {name});
    EXPECT_EQ(rows(), want) << "by name";
    grid->Sort(1, false, 0, true);
    want = SgReferenceSort(want, {birth, name});
    EXPECT_EQ(rows(), want) << "by birth date, then name";
    grid->Sort(1, true, 0, true);
    want = SgReferenceSort(want, {reversed(birth), name});
    EXPECT_EQ(rows(), want) << "by birth date reversed, then name";
    grid->Sort(2, false, 0, true);
    want = SgReferenceSort(want, {death, reversed(birth), name});
    EXPECT_EQ(rows(), want) << "by death date, birth date reversed, name";
    grid->Sort(0, true, 0, true);
    want = SgReferenceSort(want, {reversed(name), death, reversed(birth)});
    EXPECT_EQ(rows(), want) << "by name reversed, death date, birth date reversed";
}

TEST_F(SortedGridTest, Families_SortedAsTheNodesCompare)
{
    grid->SetRecord(GetDataTreeSchema()->ListRoot(1), true, false, false);
    ASSERT_EQ(grid->Box()->ShownRowCount(), 7);
    grid->Sort(0, true, 0, true);
    const std::vector<CDataNode *> reversedOrder = SgReferenceSort(rows(), {{QString(), true}});
    EXPECT_EQ(rows(), reversedOrder);
    grid->Sort(0, false, 0, true);
    EXPECT_EQ(rows(), SgReferenceSort(reversedOrder, {{QString(), false}}));
}

} // namespace
