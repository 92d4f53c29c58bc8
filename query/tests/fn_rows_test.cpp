// Every built row of the function table evaluates without crashing when its
// arguments are empty slots (the form the script interface fills), for every
// individual and for no record at all.

#include "functions_fixture.h"

namespace {

using QueryFnTest::FunctionsFixture;

class FnRowsTest : public FunctionsFixture {};

TEST_F(FnRowsTest, BuiltRowsSurviveEmptyArguments)
{
    int count = 0;
    const CQkFunctionRow *table = GetExprFunctionTable(&count);
    int built = 0;
    for (int i = 0; i < count; ++i) {
        const CQkFunctionRow &row = table[i];
        if (!row.body)
            continue;
        ++built;
        SCOPED_TRACE(row.id);
        CQkExpr expr;
        expr.FillFromRow(&row, true);
        for (int id = 0; id <= 10; ++id) {
            CQkEvalContext context{id ? Ind(id) : nullptr, 0, nullptr, nullptr};
            QString text;
            expr.TryEvaluateText(context, text, 100);
            EXPECT_LE(text.size(), 99);
        }
    }
    EXPECT_GE(built, 140);
}

} // namespace
