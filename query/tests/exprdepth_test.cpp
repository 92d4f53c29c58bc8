// Expressions from files nested absurdly deep (30,000 parentheses, calls
// inside calls, a chain of 30,000 operators) are refused with a reason
// instead of exhausting the stack while compiled, freed or evaluated; real
// nesting still compiles. A query file holding one still loads.

#include "query_fixture.h"

#include "query/qkexpr.h"

namespace {

using QueryTest::QueryFixture;
class ExprDepthTest : public QueryFixture {};

QString Repeat(const char *piece, int count)
{
    return QString::fromLatin1(piece).repeated(count);
}

QString Parentheses(int depth)
{
    return QStringLiteral("=Number(") + Repeat("(", depth) + QStringLiteral("1") + Repeat(")", depth) +
           QStringLiteral(")");
}

QString Calls(int depth)
{
    return QStringLiteral("=Number(") + Repeat("Number(", depth) + QStringLiteral("1") + Repeat(")", depth) +
           QStringLiteral(")");
}

QString Chain(int terms)
{
    return QStringLiteral("=Number(1") + Repeat(" - 1", terms) + QStringLiteral(")");
}

// Catches the parser recursing once per parenthesis or call (a crash at
// 30,000) and an operator chain whose tree is freed recursively.
TEST_F(ExprDepthTest, DeepExpressionsAreRefusedWithAReason)
{
    const struct
    {
        const char *what;
        QString text;
        bool ok;
    } cases[] = {
        {"100 parentheses", Parentheses(100), true},
        {"30,000 parentheses", Parentheses(30000), false},
        {"100 calls", Calls(100), true},
        {"30,000 calls", Calls(30000), false},
        {"100 terms", Chain(100), true},
        {"30,000 terms", Chain(30000), false},
        {"100,000 unclosed parentheses", QStringLiteral("=Number(") + Repeat("(", 100000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CQkExpr expr;
        CQkCompileError error;
        EXPECT_EQ(expr.Compile(c.text, nullptr, &error), c.ok) << error.message.toStdString();
        if (!c.ok) {
            EXPECT_EQ(error.message, QStringLiteral("Expression is invalid: nested more than 500 levels deep"));
            EXPECT_TRUE(expr.IsEmpty());
        }
    }
    // What is left after a refusal compiles as before.
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(Chain(3)));
    EXPECT_EQ(expr.GetText(true), QStringLiteral("=Number(((1 - 1) - 1) - 1)"));
}

// A query file with such a column and filter loads without them.
TEST_F(ExprDepthTest, QueryFileWithADeepExpressionLoads)
{
    const QString text = QStringLiteral("[Lindorel Query]\r\nTYPE=INDI\r\nTAG=\"Good\",\"INDI.NAME\"\r\n"
                                        "TAG=\"Deep\",\"") +
                         Parentheses(30000) + QStringLiteral("\"\r\n");
    QFile f(QDir(GetQueryFolder(true)).filePath(QStringLiteral("deep.qkq")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    CQkQuery query;
    QString error;
    ASSERT_TRUE(query.Load(QStringLiteral("deep"), true, error)) << error.toStdString();
    ASSERT_EQ(query.columns.size(), 2u);
    EXPECT_TRUE(query.columns[0]->enabled);
    EXPECT_FALSE(query.columns[1]->enabled);
}

} // namespace
