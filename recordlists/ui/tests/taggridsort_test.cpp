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

#include "testing/scopedruns.h"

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
    // Once in one walk, once with the rows' keys read in runs of two.
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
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


// Rows whose every key gives a number (names that all pack, Gregorian dates
// among undated phrases, a text column): the grid orders them one key at a
// time, and the order is still the stable one of the nodes' comparisons.
// Many rows share a name, a date or a place, so the later keys decide.
QByteArray NumberedRowsGedcom()
{
    static const char *const given[] = {"John", "john", "Mary", "Émile", "Anna Maria", "Zoë"};
    static const char *const surnames[] = {"Smith", "SMITH", "Durand", "Ünal", "O'Neil", "Oneil", "Test"};
    static const char *const dates[] = {"1850", "ABT 1850", "12 JAN 1850", "JAN 1850", "BET 1840 AND 1845",
                                        "44 B.C.", "(unknown)", "not a date", "", "1750/51", "AFT 1850", nullptr};
    static const char *const places[] = {"London", "london", "Île-de-France", "Paris", "", nullptr};
    QByteArray g = "0 HEAD\n1 SOUR Test\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
    unsigned v = 12345;
    auto next = [&v](unsigned n) {
        v = v * 1103515245u + 12345u;
        return (v >> 16) % n;
    };
    for (int i = 1; i <= 120; ++i) {
        g += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME " + given[next(6)] + " /" + surnames[next(7)] + "/\n";
        const char *date = dates[next(12)];
        const char *place = places[next(6)];
        if (date || place) {
            g += "1 BIRT\n";
            if (date)
                g += QByteArray("2 DATE ") + date + "\n";
            if (place)
                g += QByteArray("2 PLAC ") + place + "\n";
        }
    }
    return g + "0 TRLR\n";
}

class NumberedGridTest : public SortedGridTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(NumberedRowsGedcom(), QStringLiteral("numbered.ged")), 0);
    }
};

TEST_F(NumberedGridTest, SortedAsTheNodesCompare)
{
    grid->SetRecord(GetDataTreeSchema()->ListRoot(0), true, false, false);
    grid->ResetColumns();
    addColumn("Birth Date", "%INDI.BIRT.DATE%");
    addColumn("Birth Place", "%INDI.BIRT.PLAC%");
    ASSERT_EQ(grid->Box()->ShownRowCount(), 120);
    const SgKey name{QString(), false};
    const SgKey birth{QStringLiteral("INDI.BIRT.DATE"), false};
    const SgKey place{QStringLiteral("INDI.BIRT.PLAC"), false};
    auto reversed = [](SgKey k) {
        k.reverse = !k.reverse;
        return k;
    };
    // The column clicked, reversed or not, and the keys the grid then holds.
    const struct
    {
        int column;
        bool reverse;
        std::vector<SgKey> keys;
        const char *what;
    } steps[] = {
        {0, false, {name}, "name"},
        {1, false, {birth, name}, "birth date, name"},
        {2, true, {reversed(place), birth, name}, "place reversed, birth date, name"},
        {0, true, {reversed(name), reversed(place), birth}, "name reversed, place reversed, birth date"},
        {1, true, {reversed(birth), reversed(name), reversed(place)}, "birth date reversed, name reversed, place reversed"},
        {2, false, {place, reversed(birth), reversed(name)}, "place, birth date reversed, name reversed"},
    };
    std::vector<CDataNode *> want = rows();
    for (const auto &step : steps) {
        grid->Sort(step.column, step.reverse, 0, true);
        want = SgReferenceSort(want, step.keys);
        EXPECT_EQ(rows(), want) << step.what;
    }
}

} // namespace
