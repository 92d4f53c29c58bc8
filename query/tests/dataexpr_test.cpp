// Data expressions: parsing with and without a rest, evaluation to text,
// context checks and the rewrite of obsolete tokens; the template evaluator.

#include "query_fixture.h"

#include "query/qkdataexpr.h"
#include "model/facts/templatestring.h"
#include "query/queryservices.h"

#include "model/schema/typenode.h"
#include "model/tree/datarefpath.h"

namespace {

using QueryTest::QueryFixture;
class DataExprTest : public QueryFixture {};

TEST_F(DataExprTest, ParseWithAndWithoutRest)
{
    CQkDataExpr e;
    EXPECT_FALSE(e.Parse(QString()));
    EXPECT_EQ(e.Kind(), int(CQkDataExpr::Empty));
    ASSERT_TRUE(e.Parse(QStringLiteral("=Number(1)")));
    EXPECT_EQ(e.Kind(), int(CQkDataExpr::Expression));
    EXPECT_FALSE(e.Parse(QStringLiteral("=Number(1) word")));
    EXPECT_EQ(e.Kind(), int(CQkDataExpr::Empty));
    int rest = 0;
    ASSERT_TRUE(e.Parse(QStringLiteral("=Number(1) word"), &rest));
    EXPECT_EQ(rest, 11);
    ASSERT_TRUE(e.Parse(QStringLiteral("%INDI.NAME%, more"), &rest));
    EXPECT_EQ(rest, 11);
    EXPECT_EQ(e.Kind(), int(CQkDataExpr::DataRef));
    EXPECT_FALSE(e.Parse(QStringLiteral("INDI.NAME, more"), &rest));   // no leading "%"
    EXPECT_EQ(e.Kind(), int(CQkDataExpr::Empty));
    EXPECT_EQ(rest, -1);
    ASSERT_TRUE(e.Parse(QStringLiteral("INDI.BIRT.DATE")));
    EXPECT_EQ(e.GetStoredText(), QStringLiteral("INDI.BIRT.DATE"));
    EXPECT_TRUE(e.StartsAtRecordType(CTypeNode::FindRecordType(QStringLiteral("INDI"))));
    EXPECT_FALSE(e.StartsAtRecordType(CTypeNode::FindRecordType(QStringLiteral("FAM"))));
}

TEST_F(DataExprTest, EvaluatesToTextAndCutsAt499)
{
    CQkDataExpr e;
    ASSERT_TRUE(e.Parse(QStringLiteral("INDI.BIRT.PLAC")));
    EXPECT_EQ(e.GetText(Ind(5)), QStringLiteral("Paris, France"));
    EXPECT_EQ(e.GetText(Ind(4)), QString());
    EXPECT_EQ(e.GetText(nullptr), QString());
    CQkDataExpr copy(e);
    EXPECT_EQ(copy.GetText(Ind(1)), QStringLiteral("London, England"));
    ASSERT_TRUE(e.Parse(QStringLiteral("=Text(\"") + QString(600, u'x') + QStringLiteral("\")")));
    EXPECT_EQ(e.GetText(Ind(1)).size(), 499);
    // An abandoned evaluation (decimals that are no number literal) gives the empty text.
    ASSERT_TRUE(e.Parse(QStringLiteral("=FormatFloat(Float(1), Number(2), 2)")));
    EXPECT_EQ(e.GetText(Ind(1)), QString());
}

TEST_F(DataExprTest, ContextChecks)
{
    struct Case { const char *text; bool params; int context; bool ok; const char *message; };
    const Case cases[] = {
        {"%INDI.NAME%", false, 0, true, ""},
        {"=Bogus(", false, 0, false, "Expression is invalid"},
        {"%CUR_FILE_ROOT.NAME%", false, 0, true, ""},
        {"%CUR_FILE_ROOT.NAME%", false, 1, true, ""},
        {"%CUR_FILE_ROOT.NAME%", false, 3, false, "Expression is not valid for this context"},
        {"%CUR_FILE_ROOT.NAME%", false, 7, false, "Expression is not valid for this context"},
        {"%CUR_DGM_ROOT.NAME%", false, 1, true, ""},
        {"%CUR_DGM_ROOT.NAME%", false, 2, true, ""},
        {"%CUR_DGM_ROOT.NAME%", false, 0, false, "Expression is not valid for this context"},
        {"%CUR~CITN.PAGE%", false, 0, false, "Expression is not valid for this context"},
        {"=Text([\"Ask\"])", true, 0, true, ""},
        {"=Text([\"Ask\"])", false, 1, false, "Expression is not valid for this context"},
        {"=Number(1)", false, 3, false, "Only expressions which link one individual to another, are valid in this context."},
        {"%INDI.FAMC>HUSB>%", false, 3, true, ""},
        {"%FAM.MARR.DATE%", false, 0, false, "Expression is not valid for this context"},   // mask: individuals only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString message;
        EXPECT_EQ(CheckDataExprText(QString::fromUtf8(c.text), message, c.params, c.context, 1), c.ok);
        if (!c.ok)
            EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

TEST_F(DataExprTest, LegacyTokensAreRewritten)
{
    struct Case { const char *in; int context; const char *out; bool changed; };
    const Case cases[] = {
        {"%fam.marr.date%", 1, "%CUR~FAMS>marr.date%", true},
        {"%INDI.~CURSPOU.NAME%", 1, "%CUR~SPOU.NAME%", true},
        {"%_INSTANCE_%", 1, "=GetContextInfo(DGM_MARR_INSTANCE)", true},
        {"[\"<ROOT>\"] and %HEAD.SOUR%", 2, "%CUR_DGM_ROOT% and %CUR_FILE_HEADER.SOUR%", true},
        {"%FAM.MARR% [\"<BASE>\"]", 2, "%CUR_DGM_ROOT_COUPLE_FAM.MARR% %CUR_BASE%", true},
        {"%INDI[2].NAME%", 4, "%CUR_OTHER_INDI.NAME%", true},
        {"%INDI[1].NAME%", 4, "%INDI.NAME%", true},
        // Text before the token that grows when upper-cased ("ß" is "SS") stays intact.
        {"Straße %fam.marr.date%", 1, "Straße %CUR~FAMS>marr.date%", true},
        {"Größe ßß [\"<base>\"]", 2, "Größe ßß %CUR_BASE%", true},
        {"%HEAD.SOUR%", 1, "%HEAD.SOUR%", false},   // a pattern of another context
        {"", 1, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(UpgradeLegacyExprText(text, c.context), c.changed);
        EXPECT_EQ(text, QString::fromUtf8(c.out));
    }
}

TEST_F(DataExprTest, TemplateStringsExpandThroughTheRegisteredEvaluator)
{
    RegisterQueryServices();
    CTemplateString t(QStringLiteral("Born %INDI.BIRT.PLAC% (=Number(2 * 3)) 100% sure"));
    EXPECT_TRUE(t.HasTemplate());
    EXPECT_EQ(t.Expand(Ind(5)), QStringLiteral("Born Paris, France (6) 100% sure"));
    CTemplateString plain(QStringLiteral("no = expressions % here"));
    EXPECT_FALSE(plain.HasTemplate());
    UnregisterQueryServices();
}

// The caller's context sink reaches the expressions of a template: "the
// other individual" is whoever the sink names, and nobody without a sink.
TEST_F(DataExprTest, TemplateStringsPassTheCallersContextSink)
{
    struct OtherSink : CDataRefSink
    {
        CDataNode *other = nullptr;
        QList<int> asked;
        CDataNode *GetContextObject(int rootKind) override
        {
            asked.append(rootKind);
            return rootKind == kRefRootOtherIndividual ? other : nullptr;
        }
    } sink;
    sink.other = Ind(5);
    RegisterQueryServices();
    CTemplateString t(QStringLiteral("[%CUR_OTHER_INDI.BIRT.PLAC%] [%CUR_BASE.BIRT.PLAC%]"));
    EXPECT_EQ(t.ExpandWithSink(Ind(1), &sink), QStringLiteral("[Paris, France] []"));
    EXPECT_TRUE(sink.asked.contains(kRefRootOtherIndividual));
    EXPECT_EQ(t.Expand(Ind(1)), QStringLiteral("[] []"));
    EXPECT_EQ(t.ExpandWithSink(Ind(1), nullptr), QStringLiteral("[] []"));
    UnregisterQueryServices();
}

} // namespace
