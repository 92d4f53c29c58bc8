// CQkValue: display texts, the text form of FILTER lines and deep copies.

#include "query_fixture.h"

#include "query/qkvalue.h"

namespace {

using QueryTest::QueryFixture;
class ValueTest : public QueryFixture {};

TEST_F(ValueTest, TextFormRoundTrips)
{
    struct Case { const char *name; CQkValue value; const char *text; const char *display; };
    std::vector<Case> cases;
    auto add = [&](const char *name, auto set, const char *text, const char *display) {
        Case c{name, CQkValue(), text, display};
        set(c.value);
        cases.push_back(c);
    };
    add("text with quote", [](CQkValue &v) { v.SetText(QStringLiteral("say \"hi\"")); }, ",TEXT,\"say \"\"hi\"\"\"", "say \"hi\"");
    add("number", [](CQkValue &v) { v.SetNumber(-42); }, ",NUMBER,-42", "-42");
    add("span", [](CQkValue &v) { v.SetSpan(0, 2, 3); }, ",SPAN,0:2:3", "2 months 3 days");
    add("span years", [](CQkValue &v) { v.SetSpan(1, 0, 5); }, ",SPAN,1:0:5", "1 years 0 months 5 days");
    add("month day", [](CQkValue &v) { v.SetMonthDay(5, 17); }, ",MMDD,5/17", "5/17");
    add("bool", [](CQkValue &v) { v.SetBool(true); }, ",BOOL,True", "True");
    add("float", [](CQkValue &v) { v.SetFloat(2.5); }, ",FLOAT,2.500000", "2.5");
    add("date", [](CQkValue &v) { v.SetDate(DTDate::make(3, 5, 1850)); }, ",DATE,\"3 MAY 1850\"", "3 MAY 1850");
    add("none", [](CQkValue &v) { v.Clear(); }, ",NONE,", "<error>");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        c.value.AppendToText(text);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(c.value.GetDisplayText(), QString::fromUtf8(c.display));
        if (c.value.IsNone())
            continue;
        CQkValue back;
        int pos = 1;   // after the leading comma
        back.ReadFromText(text, pos);
        QString again;
        back.AppendToText(again);
        EXPECT_EQ(again, text);
    }
}

TEST_F(ValueTest, ReadingBadTextGivesNone)
{
    struct Case { const char *text; int kind; };
    const Case cases[] = {
        {"NUMBER", CQkValue::NONE},         // nothing after the name
        {"NUMBER , 42", CQkValue::NUMBER},  // blanks around the comma
        {"BOOL,False", CQkValue::BOOL},
        {"BOOL,Maybe", CQkValue::NONE},
        {"TEXT,unquoted", CQkValue::NONE},
        {"MMDD,5 17", CQkValue::NONE},
        {"SPAN,1:2", CQkValue::NONE},
        {"ENUM,\"M\"", CQkValue::NONE},     // no field type to look it up
        {"RECORD,", CQkValue::NONE},
        {"WHATEVER,1", CQkValue::NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CQkValue v;
        int pos = 0;
        v.ReadFromText(QString::fromUtf8(c.text), pos);
        EXPECT_EQ(v.Kind(), c.kind);
    }
    CQkValue v;
    int pos = 0;
    v.ReadFromText(QStringLiteral("NUMBER , 42"), pos);
    EXPECT_EQ(v.GetNumber(), 42);
}

TEST_F(ValueTest, AccessorOfAnotherKindThrows)
{
    CQkValue v;
    v.SetNumber(1);
    EXPECT_THROW(v.GetTextPtr(), CQkAbandon);
    EXPECT_NO_THROW(v.GetNumber());
}

TEST_F(ValueTest, CopyOfFunctionIsDeep)
{
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Number([\"How many\"])")));
    CQkValue a;
    a.SetFunctionCopy(expr);
    CQkValue b = a;
    CQkValue n;
    n.SetNumber(7);
    ASSERT_TRUE(b.GetFunction()->SetParameterValue(0, n));
    EXPECT_TRUE(a.GetFunction()->HasEmptyParameter());
    EXPECT_FALSE(b.GetFunction()->HasEmptyParameter());
}

} // namespace
