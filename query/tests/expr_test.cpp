// Function expressions: compile and write back, evaluation of the general
// functions and operators on the fixture family, compile errors with their
// positions, parameters and sorting comparisons.

#include "query_fixture.h"

#include "query/qkdataexpr.h"

namespace {

using QueryTest::QueryFixture;
class ExprTest : public QueryFixture {};

TEST_F(ExprTest, CompiledTextIsWrittenBack)
{
    struct Case { const char *in; const char *out; };
    const Case cases[] = {
        {"=Date(1900)", "=Date(1900,0,0)"},                          // three-integer row before a digit
        {"=Date( 1900 )", "=Date(1900,0,0)"},
        {"=date(1900)", "=Date(1900,0,0)"},                          // the table's spelling
        {"=Date(%INDI.BIRT.DATE%)", "=Date(%INDI.BIRT.DATE%)"},      // the one-date row
        {"=Diff(1 2)", "=Diff(1,2)"},                                // a missing comma is tolerated
        {"=Number(1 + 2 * 3)", "=Number(1 + (2 * 3))"},   // a different operator inside "+" is bracketed
        {"=Number((1 + 2) * 3)", "=Number((1 + 2) * 3)"},
        {"=Number(10 - 2 - 3)", "=Number((10 - 2) - 3)"},
        {"=Number(10 - (2 - 3))", "=Number(10 - (2 - 3))"},
        {"=Number(1 + (2 + 3))", "=Number(1 + 2 + 3)"},
        {"=Bool(1 = 1 and 2 = 2)", "=Bool((1 = 1) and (2 = 2))"},
        {"=Number(7 MOD 2)", "=Number(7 mod 2)"},
        {"=Float(1)", "=Float(1)"},
        {"=LifeDates(%INDI%)", "=LifeDates(%INDI%,STD)"},            // default written as its value
        {"=Relationship(%INDI%,%INDI%)", "=Relationship(%INDI%,%INDI%,TEXT,1)"},
        {"=Text(\"a\" . \"b\")", "=Text(\"a\" . \"b\")"},
        {"=TextIf(true,\"y\",\"n\")", "=TextIf(True,\"y\",\"n\")"},
        {"=Bool(%INDI.BIRT.DATE% <= Date(1850))", "=Bool(%INDI.BIRT.DATE% <= Date(1850,0,0))"},
        {"=Name()", "=Name()"},
        {"=Text([\"Say \"\"when\"\"\"])", "=Text([\"Say \"\"when\"\"\"])"},
        {"=Item([individual: \"Who\"])", "=Item([Individual: \"Who\"])"},
        {"=GetContextInfo(dgm_marr_instance)", "=GetContextInfo(DGM_MARR_INSTANCE)"},
        {"=Field(%INDI%,'INDI.BIRT.DATE')", "=Field(%INDI%,'INDI.BIRT.DATE')"},
        {"=FormatFloat(Float(2) / Float(3))", "=FormatFloat(Float(2) / Float(3),2,2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        CQkExpr expr;
        CQkCompileError error;
        ASSERT_TRUE(expr.Compile(QString::fromUtf8(c.in), nullptr, &error)) << error.message.toStdString();
        EXPECT_EQ(expr.GetText(true), QString::fromUtf8(c.out));
        // What is written compiles to the same text again.
        CQkExpr again;
        ASSERT_TRUE(again.Compile(expr.GetText(true)));
        EXPECT_EQ(again.GetText(true), expr.GetText(true));
        // And a copy writes the same.
        CQkExpr copy(expr);
        EXPECT_EQ(copy.GetText(true), expr.GetText(true));
    }
}

TEST_F(ExprTest, GeneralFunctionsOnTheFamily)
{
    struct Case { const char *text; int individual; const char *value; };
    const Case cases[] = {
        {"=Number(1 + 2 * 3)", 1, "7"},
        {"=Number((1 + 2) * 3)", 1, "9"},
        {"=Number(10 - 2 - 3)", 1, "5"},
        {"=Number(7 / 0)", 1, ""},
        {"=Number(7 mod 0)", 1, ""},
        {"=Number(-7 / 2)", 1, "-3"},
        {"=Number(-7 mod 2)", 1, "-1"},
        {"=Number(2147483647 + 1)", 1, "-2147483648"},
        {"=Number(-2147483648 / -1)", 1, ""},
        {"=Diff(3, 10)", 1, "7"},
        {"=Calc(5)", 1, "5"},
        {"=Float(Float(1) / Float(0))", 1, ""},
        {"=FormatFloat(Float(2) / Float(3))", 1, "0.67"},
        {"=FormatFloat(Float(1) / Float(1000), 2, 4)", 1, "0.001"},
        {"=FormatFloat(Float(5), 2, 2)", 1, "5"},
        {"=FormatFloat(Float(1), Number(2), 2)", 1, "<abandoned>"},
        {"=Float(Float(3) * Float(1))", 1, "3"},
        {"=Bool(Float(1) < Float(2))", 1, "Y"},
        {"=Bool(1 = 1 and 2 = 2)", 1, "Y"},
        {"=Bool(1 = 2 or 2 = 2)", 1, "Y"},
        {"=Not(1 = 1)", 1, ""},
        {"=IsTrue(3 >= 3)", 1, "Y"},
        {"=TextToNumber(\"  42abc\")", 1, "42"},
        {"=TextToNumber(\"\")", 1, ""},
        {"=TextToNumber(\"abc\")", 1, "0"},
        {"=TextToNumber(\"-12\")", 1, "-12"},
        {"=Text(\"a\" . \"b\")", 1, "ab"},
        {"=Bool(\"Abc\" = \"aBC\")", 1, "Y"},
        {"=TextIf(%INDI.NAME% = \"john smith\", \"me\", \"other\")", 1, "me"},
        {"=TextIf(Exists(%INDI.DEAT%), \"dead\", \"living\")", 3, "living"},
        {"=NumberIf(Exists(%INDI.BIRT%), 1, 2)", 4, "2"},
        {"=Text(%INDI.NAME%)", 2, "Mary JONES"},
        {"=ForceText(Number(12))", 1, "12"},
        {"=Exists(%INDI.BIRT.DATE%)", 4, ""},
        {"=Exists(%INDI.BIRT.DATE%)", 3, "Y"},
        {"=IsSet(%INDI.BIRT.PLAC%)", 5, "Y"},
        {"=IsEmpty(%INDI.BIRT%)", 4, "Y"},
        {"=IsSameItem(%INDI%, Item())", 1, "Y"},
        {"=IsSameItem(%INDI%, %INDI.FAMS>HUSB>%)", 2, ""},
        {"=Bool(%INDI.BIRT.DATE% <= Date(1850))", 2, "Y"},   // 3 May 1850 against 1850
        {"=Bool(%INDI.BIRT.DATE% = Date(1850))", 2, ""},
        {"=Bool(%INDI.BIRT.DATE% = Date(1850))", 1, "Y"},
        {"=Bool(%INDI.BIRT.DATE% < Date(1850))", 5, "Y"},
        {"=Bool(%INDI.BIRT.DATE% > Date(1850))", 3, "Y"},
        {"=DateIf(1 = 1, %INDI.BIRT.DATE%, %INDI.DEAT.DATE%)", 1, "1850"},
        {"=GetContextInfo(DGM_MARR_INSTANCE)", 1, ""},       // no sink
        {"=GetContextItem(WITNESS)", 1, ""},
        {"=Name()", 1, "John SMITH"},                        // the record evaluated for
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool compiled = false;
        EXPECT_EQ(Eval(QString::fromUtf8(c.text), c.individual, &compiled), QString::fromUtf8(c.value));
        EXPECT_TRUE(compiled);
    }
}

TEST_F(ExprTest, ErrorsGiveTheMessageAndThePosition)
{
    struct Case { const char *text; int position; const char *reason; };
    const Case cases[] = {
        {"=Frobnicate(1)", 1, "unknown function \"Frobnicate\""},
        {"=Text(Frob(1))", 6, "unknown function \"Frob\""},
        {"=Number(\"x\")", 8, "wrong kind"},
        {"=Number(1 + 2", 13, "unclosed parenthesis"},
        {"=Number((1 + 2)", 15, "unclosed parenthesis"},
        {"=TextLen(%INDI.NAME% = 1)", 23, "must be of one kind"},
        {"=Float(1 + 2)", 7, "wrong kind"},
        {"=Number([\"n\"] = 1)", 14, "\")\" expected"},
        {"=Text(\"open)", 6, "unclosed text"},
        {"=Text(%INDI.NAME)", 6, "unclosed data reference"},
        {"=Item([Research Note: \"x\"])", 7, "bad record type name"},
        {"=Item([Individualxxxxxxxxxxxxxxxxxxxxxxxx: \"x\"])", 7, "bad record type name"},
        {"=Text(\"a\") more", 11, "unexpected text"},
        {"Text(1)", 0, "\"=\" expected"},
        {"=Date(%INDI.NAME%)", 6, "wrong kind"},
        {"=Relationship(%INDI.NAME%, %INDI%)", 14, "wrong kind"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CQkExpr expr;
        CQkCompileError error;
        EXPECT_FALSE(expr.Compile(QString::fromUtf8(c.text), nullptr, &error));
        EXPECT_TRUE(expr.IsEmpty());
        EXPECT_EQ(error.position, c.position);
        EXPECT_TRUE(error.message.startsWith(QStringLiteral("Expression is invalid"))) << error.message.toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.reason))) << error.message.toStdString();
    }
}

TEST_F(ExprTest, RestPointsAfterTheExpression)
{
    CQkExpr expr;
    int rest = 0;
    EXPECT_FALSE(expr.Compile(QStringLiteral("=Number(1)  word")));
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Number(1)  word"), &rest));
    EXPECT_EQ(rest, 12);
}

TEST_F(ExprTest, EveryTableRowCompilesAndUnbuiltRowsAbandonCleanly)
{
    int count = 0;
    const CQkFunctionRow *table = GetExprFunctionTable(&count);
    ASSERT_EQ(count, 154);
    QSet<int> ids;
    int built = 0;
    for (int i = 0; i < count; ++i) {
        const CQkFunctionRow &row = table[i];
        EXPECT_FALSE(ids.contains(row.id));
        ids.insert(row.id);
        if (!row.name)
            continue;
        CQkExpr node;
        ASSERT_GE(CallBuiltInFunctionByName(node, QString::fromUtf16(row.name)), 0);
        if (row.body) {
            ++built;
            continue;
        }
        // An unbuilt row: every evaluation form abandons without crashing.
        CQkExpr expr;
        expr.FillFromRow(&row, true);
        CQkEvalContext context{Ind(1), 0, nullptr, nullptr};
        QString text;
        EXPECT_FALSE(expr.TryEvaluateText(context, text, 100) && row.result == kQkResText) << row.id;
        EXPECT_THROW(expr.EvaluateText(context, 100), CQkAbandon) << row.id;
        EXPECT_FALSE(IsExprFunctionBuilt(row.id));
    }
    EXPECT_FALSE(ids.contains(8));
    EXPECT_GT(built, 20);
}

TEST_F(ExprTest, TextOfResultTypesAndBufferSizes)
{
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Number(123)")));
    CQkEvalContext context{Ind(1), 0, nullptr, nullptr};
    EXPECT_EQ(expr.EvaluateText(context, 19), QString());   // integers need 20 characters
    EXPECT_EQ(expr.EvaluateText(context, 20), QStringLiteral("123"));
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Date(%INDI.BIRT.DATE%)")));
    EXPECT_EQ(expr.EvaluateText(CQkEvalContext{Ind(2), 0, nullptr, nullptr}, 5), QString());   // never a cut date
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Text(\"abcdef\")")));
    EXPECT_EQ(expr.EvaluateText(context, 4), QStringLiteral("abc"));
    // The record-type check: a family is not what %INDI...% applies to.
    ASSERT_TRUE(expr.Compile(QStringLiteral("=Text(%INDI.NAME%)")));
    CDataNode *family = CDataNode::GetRecordRoot(1)->GetFirstChild();
    EXPECT_EQ(expr.EvaluateText(CQkEvalContext{family, 0, nullptr, nullptr}, 100, true), QString());
    EXPECT_EQ(expr.EvaluateText(context, 100, true), QStringLiteral("John SMITH"));
}

TEST_F(ExprTest, ParametersAreCountedFoundAndSet)
{
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=TextIf([\"Flag\"], Text([\"A\"]), [\"B\"])")));
    EXPECT_EQ(expr.CountParameters(), 3);
    EXPECT_TRUE(expr.HasEmptyParameter());
    int kind = 0;
    const CTypeNode *type = nullptr;
    CQkValue value;
    QString prompt;
    ASSERT_TRUE(expr.GetParameter(1, kind, type, value, prompt));
    EXPECT_EQ(prompt, QStringLiteral("A"));   // depth first: the nested call's prompt comes second
    EXPECT_EQ(kind, int(CQkValue::TEXT));
    CQkValue yes;
    yes.SetBool(true);
    CQkValue a;
    a.SetText(QStringLiteral("chosen"));
    CQkValue b;
    b.SetText(QStringLiteral("other"));
    EXPECT_TRUE(expr.SetParameterValue(0, yes));
    EXPECT_TRUE(expr.SetParameterValue(1, a));
    EXPECT_TRUE(expr.SetParameterValue(2, b));
    EXPECT_FALSE(expr.SetParameterValue(3, b));
    EXPECT_FALSE(expr.HasEmptyParameter());
    EXPECT_EQ(expr.EvaluateText(CQkEvalContext{Ind(1), 0, nullptr, nullptr}, 100), QStringLiteral("chosen"));

    // A record value is dropped when the tree is replaced (ClearContents).
    CQkExpr item;
    ASSERT_TRUE(item.Compile(QStringLiteral("=Item([Individual: \"Who\"])")));
    CQkValue who;
    who.SetRecord(Ind(3));
    ASSERT_TRUE(item.SetParameterValue(0, who));
    ASSERT_TRUE(item.GetParameter(0, kind, type, value, prompt));
    EXPECT_EQ(kind, int(CQkValue::DATANODE));
    EXPECT_EQ(value.NodeOrNull(), Ind(3));
    item.DropRecordValues(BroadcastHint::ClearContents);
    ASSERT_TRUE(item.GetParameter(0, kind, type, value, prompt));
    EXPECT_TRUE(value.IsNone());
}

TEST_F(ExprTest, CompareRecordsPutsEmptyFirstAndTrueFirst)
{
    auto compare = [&](const char *text, int a, int b) {
        CQkExpr expr;
        EXPECT_TRUE(expr.Compile(QString::fromUtf8(text)));
        return expr.CompareRecords(CQkEvalContext{Ind(a), 0, nullptr, nullptr},
                                   CQkEvalContext{Ind(b), 0, nullptr, nullptr});
    };
    EXPECT_EQ(compare("=Text(%INDI.BIRT.PLAC%)", 4, 1), -1);   // Alice has no birth place
    EXPECT_EQ(compare("=Text(%INDI.BIRT.PLAC%)", 1, 2), 1);    // London after Leeds
    EXPECT_EQ(compare("=Date(%INDI.BIRT.DATE%)", 5, 3), -1);
    EXPECT_EQ(compare("=Exists(%INDI.DEAT%)", 1, 2), -1);      // true before false
    EXPECT_EQ(compare("=Number(1)", 1, 2), 0);
}

// Which expressions may be worked out for several records at once: text
// functions over texts and references that only read fields; and which
// fields' texts only read themselves.
TEST_F(ExprTest, FieldTextExpressionsAreTold)
{
    struct Case { const char *text; bool fieldTexts; int paths; };
    const Case cases[] = {
        {"=Text(%INDI.NAME%)", true, 1},
        {"=ToUpper(%INDI.NAME:SURNAME%)", true, 1},
        {"=CombineText(\"(\", %INDI.BIRT.DATE%, \")\", \"none\")", true, 1},
        {"=Text(ToLower(%INDI.NAME%) . %INDI.BIRT.PLAC%)", false, 0},   // the text operator is not one of them
        {"=ForceText(ToLower(%INDI.NAME%))", true, 1},
        {"=Text(\"a\")", true, 0},
        {"=Relationship(%INDI%,%INDI%)", false, 0},
        {"=Name(%INDI%)", false, 0},
        {"=Text(Name(%INDI%))", false, 0},
        {"=Text([\"Say when\"])", false, 0},   // a parameter
        {"=Date(%INDI.BIRT.DATE%)", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CQkExpr expr;
        CQkCompileError error;
        ASSERT_TRUE(expr.Compile(QString::fromUtf8(c.text), nullptr, &error)) << error.message.toStdString();
        std::vector<const CDataRefPath *> paths;
        EXPECT_EQ(expr.ReadsFieldTextsOnly(paths), c.fieldTexts);
        if (c.fieldTexts)
            EXPECT_EQ(int(paths.size()), c.paths);
    }
    CDataRefPath name, date, place;
    ASSERT_TRUE(name.Parse(QStringLiteral("INDI.NAME")));
    ASSERT_TRUE(date.Parse(QStringLiteral("INDI.BIRT.DATE")));
    ASSERT_TRUE(place.Parse(QStringLiteral("INDI.BIRT.PLAC")));
    ASSERT_NE(name.Evaluate(Ind(1)), nullptr);
    ASSERT_NE(date.Evaluate(Ind(1)), nullptr);
    ASSERT_NE(place.Evaluate(Ind(1)), nullptr);
    EXPECT_TRUE(CQkExpr::FieldTextReadsOnly(name.Evaluate(Ind(1))));
    EXPECT_TRUE(CQkExpr::FieldTextReadsOnly(date.Evaluate(Ind(1))));
    EXPECT_FALSE(CQkExpr::FieldTextReadsOnly(place.Evaluate(Ind(1))));
    EXPECT_FALSE(CQkExpr::FieldTextReadsOnly(Ind(1)));   // a record names itself through its fields
    EXPECT_TRUE(CQkExpr::FieldTextReadsOnly(nullptr));
}

} // namespace

namespace {

TEST_F(ExprTest, FormatCodesAreCollectedAndSet)
{
    CQkExpr expr;
    ASSERT_TRUE(expr.Compile(QStringLiteral("=DateIf(True,%INDI.BIRT.DATE:COMPACT%,%INDI.DEAT.DATE%)")));
    int name = 0, date = 0, place = 0;
    expr.GetFormatCodes(name, date, place);
    EXPECT_EQ(date, -1);   // COMPACT and the default LONG: mixed
    expr.SetFormatCodes(12, 6);   // YEAR for every date
    EXPECT_EQ(expr.GetText(true), QStringLiteral("=DateIf(True,%INDI.BIRT.DATE:YEAR%,%INDI.DEAT.DATE:YEAR%)"));
    name = date = place = 0;
    expr.GetFormatCodes(name, date, place);
    EXPECT_EQ(date, 6);
    // FactText: a "0" date letter stays; a named one takes the new format.
    CQkExpr fact;
    ASSERT_TRUE(fact.Compile(QStringLiteral("=FactText(%INDI.BIRT%,\"0SA\",\"\")")));
    fact.SetFormatCodes(12, 7);
    fact.SetFormatCodes(9, 39);
    EXPECT_EQ(fact.GetText(true), QStringLiteral("=FactText(%INDI.BIRT%,\"0FA\",\"\")"));
    ASSERT_TRUE(fact.Compile(QStringLiteral("=FactText(%INDI.BIRT%,\"YM\",\"\")")));
    fact.SetFormatCodes(12, 8);
    EXPECT_EQ(fact.GetText(true), QStringLiteral("=FactText(%INDI.BIRT%,\"CM\",\"\")"));
}

} // namespace
