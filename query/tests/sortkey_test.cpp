// Sort keys taken once per record order records exactly as comparing the
// records themselves does, for each kind of result: text (ignoring case),
// dates, numbers, items, true/false and the life dates.

#include "functions_fixture.h"

namespace {

using QueryFnTest::FunctionsFixture;

class SortKeyTest : public FunctionsFixture {};

TEST_F(SortKeyTest, KeysOrderAsTheRecordsCompare)
{
    const char *expressions[] = {
        "=Text(%INDI.NAME%)",          // text
        "=RecordType(%INDI%)",
        "=Date(%INDI.BIRT.DATE%)",     // date
        "=Year(%INDI.BIRT.DATE%)",     // number
        "=NextSib(%INDI%)",            // item, by its display text
        "=Field(%INDI%,'INDI.NAME')",  // item, by its own text
        "=Individual(%INDI%)",         // item, by its own text
        "=IsFact(%INDI.BIRT%)",        // true/false
        "=LifeDates(%INDI%)",          // ordered by the dates it shows
    };
    const int count = CDataNode::GetRecordCount(0);
    for (const char *text : expressions) {
        SCOPED_TRACE(text);
        CQkExpr expr;
        ASSERT_TRUE(expr.Compile(QString::fromLatin1(text)));
        for (int a = 1; a <= count; ++a) {
            for (int b = 1; b <= count; ++b) {
                const CQkEvalContext ca{Ind(a), 0, nullptr, nullptr};
                const CQkEvalContext cb{Ind(b), 0, nullptr, nullptr};
                EXPECT_EQ(expr.CompareSortKeys(expr.MakeSortKey(ca), expr.MakeSortKey(cb)),
                          expr.CompareRecords(ca, cb))
                    << "records " << a << " and " << b;
            }
        }
    }
}

} // namespace
