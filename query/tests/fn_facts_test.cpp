// Fact functions: names and kinds of facts, owners, facts by tag with a year
// or an index, witnesses and roles, date and place put into a template,
// sentences and timeline summaries.

#include "functions_fixture.h"

#include "model/records/extfact.h"
#include "query/qklanguagetext.h"
#include "testing/scopedsink.h"

namespace {

using QueryFnTest::FnCase;
using QueryFnTest::FunctionsFixture;

class FnFactsTest : public FunctionsFixture {};

TEST_F(FnFactsTest, NamesAndKinds)
{
    const FnCase cases[] = {
        {"=FactName(%INDI.BIRT%)", 1, "BIRT"},
        {"=FactLabel(%INDI.BIRT%)", 1, "Birth"},
        {"=FactName(%INDI.NAME%)", 1, ""},                    // no fact
        {"=FactLabel(%INDI.BIRT.DATE%)", 1, ""},
        {"=FactValue(%INDI.OCCU%)", 1, "Farmer"},
        {"=FactValue(%INDI.BIRT%)", 1, ""},                   // an event has no value
        {"=IsFact(%INDI.BIRT%)", 1, "Y"},
        {"=IsFact(%INDI.NAME%)", 1, ""},
        {"=IsEvent(%INDI.BIRT%)", 1, "Y"},
        {"=IsAttribute(%INDI.BIRT%)", 1, ""},
        {"=IsAttribute(%INDI.OCCU%)", 1, "Y"},
        {"=IsEvent(%INDI.OCCU%)", 1, ""},
        {"=IsIndividualFact(%INDI.BIRT%)", 1, "Y"},
        {"=IsFamilyFact(%INDI.BIRT%)", 1, ""},
        {"=IsFamilyFact(%INDI.FAMS>MARR%)", 1, "Y"},
        {"=IsIndividualFact(%INDI.FAMS>MARR%)", 1, ""},
        {"=IsFamilyFact(%INDI%)", 1, ""},
    };
    RunCases(cases);
    EXPECT_FALSE(Eval(QStringLiteral("=FactSet(%INDI.BIRT%)")).isEmpty());
    EXPECT_EQ(Eval(QStringLiteral("=FactSet(%INDI.NAME%)")), QString());
}

TEST_F(FnFactsTest, Owners)
{
    const FnCase cases[] = {
        {"=Name(FactOwner(%INDI.BIRT%,1))", 2, "Mary JONES"},
        {"=Name(FactOwner(%INDI.BIRT%,2))", 2, ""},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,1))", 1, "John SMITH"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,2))", 1, "Mary JONES"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,1,FEMALES_FIRST))", 1, "Mary JONES"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,2,FEMALES_FIRST))", 1, "John SMITH"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,1,FEMALES_ONLY))", 1, "Mary JONES"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,2,FEMALES_ONLY))", 1, ""},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,1,MALES_ONLY))", 1, "John SMITH"},
        {"=Name(FactOwner(%INDI.FAMS>MARR%,3))", 1, ""},       // n other than 1 and 2
        {"=Name(FactOwner(%INDI.FAMS>MARR%,0))", 1, ""},
        {"=Name(FactOwner(%INDI.NAME%,1))", 1, ""},             // no fact
    };
    RunCases(cases);
}

TEST_F(FnFactsTest, FactsBySpecification)
{
    const FnCase cases[] = {
        {"=FieldText(GetFact(%INDI%,\"CENS[year=1881]\"),'FACT.PLAC')", 1, "London"},
        {"=FieldText(GetFact(%INDI%,\"CENS[YEAR = 1891]\"),'FACT.PLAC')", 1, "Leeds"},
        {"=FieldText(GetFact(%INDI%,\"CENS[2]\"),'FACT.PLAC')", 1, "Leeds"},
        {"=FieldText(GetFact(%INDI%,\"CENS\"),'FACT.PLAC')", 1, "London"},
        {"=Exists(GetFact(%INDI%,\"CENS[year=1871]\"))", 1, ""},
        {"=Exists(GetFact(%INDI%,\"CENS[3]\"))", 1, ""},
        {"=Exists(GetFact(%INDI%,\"CENS[year 1881]\"))", 1, ""},   // no "="
        {"=Exists(GetFact(%INDI%,\"\"))", 1, ""},
        {"=Exists(GetFact(%INDI%,\"CENS\"))", 2, ""},              // Mary only witnessed it
        {"=GetRole(%INDI%,\"CENS[year=1881]\")", 2, "Informant"},
        {"=GetRole(%INDI%,\"CENS\")", 1, ""},                      // his own fact
        {"=GetRole(%INDI%,\"MARR\")", 6, "Best man"},
        {"=Name(Witness(%INDI.FAMS>MARR%,\"Best man\"))", 1, "Pierre DUPONT"},
        {"=Name(Witness(%INDI.FAMS>MARR%,\"best MAN\",0))", 1, "Pierre DUPONT"},
        {"=Name(Witness(%INDI.FAMS>MARR%,\"Best man\",2))", 1, ""},
        {"=Name(Witness(%INDI.FAMS>MARR%,\"Bride\"))", 1, ""},
        {"=Name(Witness(%INDI.FAMS>MARR%,\"\"))", 1, ""},
        {"=Name(Witness(%INDI.CENS%,\"Informant\"))", 1, "Mary JONES"},
    };
    RunCases(cases);
}

TEST_F(FnFactsTest, DateAndPlaceInATemplate)
{
    const FnCase cases[] = {
        {"=FactText(%INDI.BIRT%,\"LF\",\"E|born |, ||unknown\")", 6, "born 1 June 1849, Paris, France"},
        {"=FactText(%INDI.BIRT%,\"LF\",\"E|born |, ||unknown\")", 4, ""},       // no birth fact
        {"=FactText(%INDI.DEAT%,\"LF\",\"E|died |, ||unknown\")", 1, "died 12 January 1910"},
        {"=FactText(%INDI.BIRT%,\"YX\",\"E|born |, |.|unknown\")", 6, "born 1849."},
        {"=FactText(%INDI.BIRT%,\"XF\",\"E|born |, |.|unknown\")", 6, "born Paris, France."},
        {"=FactText(%INDI.BIRT%,\"XX\",\"E|born |, |.|unknown\")", 6, "unknown"},
        {"=FactText(%INDI.BIRT%,\"XXA\",\"E|born |, |.|unknown\")", 6, "born unknown"},
        {"=FactText(%INDI.OCCU%,\"YF\",\"A|: | in |, |.|none\")", 1, ": Farmer in 1881."},
        {"=FactText(%INDI.BIRT%,\"YF\",\"\")", 6, ""},
        {"=FactText(%INDI.BIRT%,\"YF\",\"Q|a|b\")", 6, ""},
        {"=FactText(%INDI.NAME%,\"YF\",\"E|a|b|c|d\")", 6, ""},
    };
    RunCases(cases);
}

// With a language in the context, the date, the place and an attribute's
// value come through the language; without one, as the project holds them.
TEST_F(FnFactsTest, FactTextInTheContextsLanguage)
{
    struct Words : CQkLanguageTextSink {
        bool FieldText(CQkLanguage *, const CDataNode &field, int size, int format, QString *out) override
        {
            QString own;
            field.GetFieldText(own, size, format);
            *out = QStringLiteral("<%1>").arg(own);
            return true;
        }
        bool AttributeValue(CQkLanguage *, const CDataNode &, QString *text) override
        {
            *text = QStringLiteral("Bauer");
            return true;
        }
    } words;
    LindorelTest::ScopedSink<CQkLanguageTextSink> use(SetQkLanguageTextSink, GetQkLanguageTextSink, &words);
    auto eval = [&](const QString &text, int individual, bool withLanguage) {
        CQkExpr expr;
        EXPECT_TRUE(expr.Compile(text));
        int stand = 0;   // the sink above never looks at the engine
        CQkEvalContext context{Ind(individual), 0, nullptr, nullptr};
        if (withLanguage)
            context.language = reinterpret_cast<CQkLanguage *>(&stand);
        return expr.EvaluateText(context, 500);
    };
    const QString birth = QStringLiteral("=FactText(%INDI.BIRT%,\"LF\",\"E|born |, ||unknown\")");
    EXPECT_EQ(eval(birth, 6, true), QStringLiteral("born <1 June 1849>, <Paris, France>"));
    EXPECT_EQ(eval(birth, 6, false), QStringLiteral("born 1 June 1849, Paris, France"));
    const QString job = QStringLiteral("=FactText(%INDI.OCCU%,\"YF\",\"A|: | in |, |.|none\")");
    EXPECT_EQ(eval(job, 1, true), QStringLiteral(": Bauer in <1881>."));
}

} // namespace

namespace {

class FnTimelineTest : public QueryFnTest::FunctionsFixture {};

TEST_F(FnTimelineTest, OrderAndAgeOnTheTimeline)
{
    const QueryFnTest::FnCase cases[] = {
        {"=TimelineFactOrder(%INDI.BIRT%,%INDI%)", 1, "1"},
        {"=TimelineFactOrder(%INDI.FAMS>MARR%,%INDI%)", 1, "2"},      // a family fact
        {"=TimelineFactOrder(GetFact(%INDI%,\"CENS[year=1881]\"),%INDI%)", 1, "3"},
        {"=TimelineFactOrder(%INDI.DEAT%,%INDI%)", 1, "6"},
        {"=TimelineFactOrder(%INDI.BIRT%,Record(2))", 1, ""},          // not on Mary's timeline
        {"=TimelineFactOrder(%INDI.NAME%,%INDI%)", 1, ""},             // no fact
        {"=TimelineFactAge(%INDI.DEAT%,%INDI%)", 1, "59-60"},   // born in 1850
        {"=TimelineFactAge(%INDI.FAMS>MARR%,%INDI%)", 2, "24-25"},
    };
    RunCases(cases);
}

// With the relatives' facts shown, those after the cut-off (death, or years
// after it) are not counted.
TEST_F(FnTimelineTest, RelativesFactsAfterTheCutOff)
{
    // The children's births only.
    class ChildrensBirths final : public CTimelineSettingsSink
    {
    public:
        TimelineChoices Choices() override
        {
            TimelineChoices children;
            children.fact[3][0] = true;
            return children;
        }
    } settings;
    const QString chris = QStringLiteral("=TimelineFactOrder(%INDI.BIRT%,Record(1))");   // born 1915
    const QString william = QStringLiteral("=TimelineFactOrder(%INDI.BIRT%,Record(1))"); // born 1880
    {
        LindorelTest::ScopedSink<CTimelineSettingsSink> use(SetTimelineSettingsSink, GetTimelineSettingsSink,
                                                            &settings);
        CQkFunctionSettings::showTimelineFacts = true;
        CQkFunctionSettings::timelineCutoff = -1;
        EXPECT_EQ(Eval(chris, 5), QStringLiteral("8"));
        EXPECT_EQ(Eval(william, 3), QStringLiteral("3"));
        CQkFunctionSettings::timelineCutoff = 0;   // John died in 1910
        EXPECT_EQ(Eval(chris, 5), QStringLiteral("7"));
        EXPECT_EQ(Eval(william, 3), QStringLiteral("3"));
        CQkFunctionSettings::timelineCutoff = 9;
        EXPECT_EQ(Eval(chris, 5), QStringLiteral("8"));
        CQkFunctionSettings::timelineCutoff = -1;
        CQkFunctionSettings::showTimelineFacts = false;
    }
    EXPECT_EQ(Eval(chris, 5), QString());   // not on his timeline without the relatives' facts
}

} // namespace

namespace {

class FnFactWordsTest : public QueryFnTest::FunctionsFixture {};

// The fact told as a sentence (principal or witness) and as its timeline
// entry's summary.
TEST_F(FnFactWordsTest, SentencesAndTimelineSummaries)
{
    const QueryFnTest::FnCase cases[] = {
        {"=FactSentence(%INDI.BIRT%,%INDI%)", 1, "John SMITH was born in 1850 in London, England."},
        {"=FactSentence(%INDI.DEAT%)", 1, "John SMITH died on 12 January 1910 (age 59-60)."},   // the owner
        {"=FactSentence(%INDI.BIRT%,Record(2))", 1, "John SMITH was born in 1850 in London, England."},
        {"=FactSentence(%INDI.FAMS>MARR%,Record(2))", 1,
         "John SMITH and Mary JONES were married in 1875 in London."},
        {"=FactSentence(%INDI.FAMS>MARR%)", 1, "John SMITH and Mary JONES were married in 1875 in London."},
        {"=FactSentence(%INDI.FAMS>MARR%,Record(6),WITNESS)", 1,
         "Pierre DUPONT was a best man at marriage of John SMITH and Mary JONES in 1875 in London."},
        {"=FactSentence(%INDI.CENS%,Record(2),WITNESS)", 1,
         "Mary JONES gave information about the census of John SMITH in 1881 in London."},
        {"=FactSentence(%INDI.CENS%,Record(3),WITNESS)", 1, ""},   // not a witness of it
        {"=FactSentence(%INDI.CENS%,Record(99),WITNESS)", 1, ""},  // no individual
        {"=FactSentence(%INDI.NAME%,%INDI%)", 1, ""},               // no fact
        {"=TimelineFactText(%INDI.FAMS>MARR%,%INDI%)", 1, "Marriage to Mary JONES"},
        {"=TimelineFactText(%INDI.FAMS>MARR%,Record(2))", 1, "Marriage to John SMITH"},
        // The role's own wording, with the witness and the principal named.
        {"=TimelineFactText(%INDI.CENS%,Record(2))", 1,
         "Mary JONES gave information about the Census of John SMITH 1881 in London"},
        {"=TimelineFactText(%INDI.BIRT%,Record(2))", 1, ""},        // not on Mary's timeline
        {"=TimelineFactText(%INDI.NAME%,%INDI%)", 1, ""},
        {"=TimelineFactText(%INDI.BIRT%,)", 1, "b. in London, England"},   // the one evaluated for
    };
    RunCases(cases);
}

// A sentence that does not fit is left out whole; a summary is cut.
TEST_F(FnFactWordsTest, ShortResults)
{
    EXPECT_EQ(Eval(QStringLiteral("=FactSentence(%INDI.BIRT%,%INDI%)"), 1, 48),
              QStringLiteral("John SMITH was born in 1850 in London, England."));
    EXPECT_EQ(Eval(QStringLiteral("=FactSentence(%INDI.BIRT%,%INDI%)"), 1, 47), QString());
    EXPECT_EQ(Eval(QStringLiteral("=TimelineFactText(%INDI.FAMS>MARR%,%INDI%)"), 1, 9), QStringLiteral("Marriage"));
}

} // namespace
