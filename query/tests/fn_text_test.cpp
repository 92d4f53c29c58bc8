// Text functions: cutting, searching, comma parts and sections, the combining
// formats, existence texts, word search and the lines of text fields.

#include "functions_fixture.h"

namespace {

using QueryFnTest::FnCase;
using QueryFnTest::FunctionsFixture;

class FnTextTest : public FunctionsFixture {};

TEST_F(FnTextTest, CuttingAndSearching)
{
    const FnCase cases[] = {
        {"=ToUpper(\"London, England\")", 1, "LONDON, ENGLAND"},
        {"=ToLower(%INDI.NAME%)", 1, "john smith"},
        {"=LeftText(\"The quick brown fox\", 14, \"ELLIPSIS\")", 1, "The quick..."},
        {"=LeftText(\"The quick brown fox\", 14, \"ellipsis\")", 1, "The quick..."},
        {"=LeftText(\"The quick brown fox\", 14)", 1, "The quick brow"},
        {"=LeftText(\"The quick brown fox\", 30, \"ELLIPSIS\")", 1, "The quick brown fox"},
        {"=LeftText(\"The quick\", 0)", 1, ""},
        {"=LeftText(\"The quick\", -2)", 1, ""},
        {"=RightText(\"The quick\", 5)", 1, "quick"},
        {"=RightText(\"The quick\", 50)", 1, "The quick"},
        {"=RightText(\"The quick\", 0)", 1, ""},
        {"=MidText(\"The quick\", 5)", 1, "quick"},
        {"=MidText(\"The quick\", 5, 3)", 1, "qui"},
        {"=MidText(\"The quick\", 0, 3)", 1, ""},
        {"=MidText(\"The quick\", 2, -1)", 1, ""},
        {"=TextLen(\"banana\")", 1, "6"},
        {"=TextLen(\"\")", 1, ""},
        {"=TextLen(%INDI.BIRT.PLAC%)", 4, ""},
        {"=FindText(\"banana\", \"an\", 3)", 1, "4"},
        {"=FindText(\"banana\", \"an\")", 1, "2"},
        {"=FindText(\"banana\", \"x\")", 1, "0"},
        {"=FindText(\"banana\", \"\")", 1, "0"},
        {"=FindText(\"banana\", \"an\", 0)", 1, "0"},
        {"=FindText(\"banana\", \"an\", Year(%INDI.BIRT.DATE%))", 4, ""},   // a null start
    };
    RunCases(cases);
}

TEST_F(FnTextTest, CommaPartsAndSections)
{
    const FnCase cases[] = {
        {"=TextPart(\"London, Middlesex, England\", 1)", 1, "London"},
        {"=TextPart(\"London, Middlesex, England\", -1)", 1, "England"},
        {"=TextPart(\"London, Middlesex, England\", 2, 0)", 1, "Middlesex, England"},
        {"=TextPart(\"London, Middlesex, England\", -1, 2)", 1, "Middlesex, England"},
        {"=TextPart(\"London, Middlesex, England\", 1, 0, REV)", 1, "England, Middlesex, London"},
        {"=TextPart(\"London, Middlesex, England\", 1, 2)", 1, "London, Middlesex"},
        {"=TextPart(\"London, Middlesex, England\", -2, 0)", 1, "London, Middlesex"},
        {"=TextPart(\"London, Middlesex, England\", -5, 1)", 1, ""},
        {"=TextPart(\"London, Middlesex, England\", 4)", 1, ""},
        {"=TextPart(\"London, Middlesex, England\", 0)", 1, ""},
        {"=TextPart(\"London, Middlesex, England\", 1, -1)", 1, ""},
        {"=TextPart(\"London, , England\", 1, 0, TIDY)", 1, "London, England"},
        {"=TextPart(\"London, , England\", 1, 0, TIDY_REV)", 1, "England, London"},
        {"=TextPart(\"London, , England\", 1, 1, TIDY)", 1, "London"},
        {"=TextPart(%INDI.BIRT.PLAC%, -1)", 6, "France"},
        {"=Section(\"a;b;c\", 2, \";\")", 1, "b"},
        {"=Section(\"a;b;c\", 4, \";\")", 1, ""},
        {"=Section(\"a;b;c\", 0, \";\")", 1, "a"},
        {"=Section(\"a, b,c\", 2)", 1, " b"},
        {"=Section(\"a::b::c\", 3, \"::\")", 1, "c"},
        {"=Section(\"a;b\", 1, \"\")", 1, ""},
    };
    RunCases(cases);
}

TEST_F(FnTextTest, CombiningFormats)
{
    const FnCase cases[] = {
        {"=CombineText_AB(\"1850\", \"London\", \"1|born | in |.|none\")", 1, "born 1850 in London."},
        {"=CombineText_AB(\"1850\", \"\", \"1|born | in |.|none\")", 1, "born 1850."},
        {"=CombineText_AB(\"\", \"\", \"1|born | in |.|none\")", 1, "none"},
        {"=CombineText_AB(\"x\", \"y\", \"2|#A only|#A and #B|#B only|none\")", 1, "x and y"},
        {"=CombineText_AB(\"\", \"y\", \"2|#A only|#A and #B|#B only|none\")", 1, "y only"},
        {"=CombineText_AB(\"\", \"\", \"2|#A only|#A and #B|#B only|none\")", 1, "none"},
        {"=CombineText_AB(\"x\", \"y\", \"3|a|b|c|d\")", 1, ""},       // unknown mode
        {"=CombineText_AB(\"x\", \"y\", \"12|a\")", 1, ""},            // a digit as separator
        {"=CombineText_AB(%INDI.BIRT.DATE:YEAR%, %INDI.BIRT.PLAC%, \"1/born / in //\")", 6,
         "born 1849 in Paris, France"},
        {"=CombineText(\"b. \", %INDI.BIRT.DATE:YEAR%, \";\", \"no birth\")", 1, "b. 1850;"},
        {"=CombineText(\"b. \", %INDI.BIRT.DATE:YEAR%, \";\", \"no birth\")", 4, "no birth"},
        {"=ExistsText(%INDI.DEAT%, \"deceased\")", 1, "deceased"},
        {"=ExistsText(%INDI.DEAT%, \"deceased\")", 2, ""},
        {"=NotExistsText(%INDI.DEAT%, \"no death\")", 2, "no death"},
        {"=NotExistsText(%INDI.DEAT%, \"no death\")", 1, ""},
    };
    RunCases(cases);
}

TEST_F(FnTextTest, CombiningMode2CopiesOnlyAWholeResult)
{
    const QString expr = QStringLiteral("=CombineText_AB(\"x\", \"y\", \"2|#A|#A and #B|#B|none\")");
    EXPECT_EQ(Eval(expr, 1, 8), QStringLiteral("x and y"));
    EXPECT_EQ(Eval(expr, 1, 7), QString());
}

TEST_F(FnTextTest, WordSearch)
{
    const FnCase cases[] = {
        {"=ContainsText(%INDI%, \"john smith\")", 1, "Y"},
        {"=ContainsText(%INDI%, \"john dupont\")", 1, ""},    // every word must occur
        {"=ContainsText(%INDI%, \"Leeds\")", 1, "Y"},         // the census place
        {"=ContainsText(%INDI%, \"\")", 1, ""},
        {"=ContainsText(%INDI%, \"third line\")", 1, ""},         // only in the linked note
        {"=ContainsText(%INDI%, \"third line\", EXT)", 1, "Y"},
        {"=ContainsText(%INDI%, \"third line\", EXT)", 2, ""},
    };
    RunCases(cases);
}

TEST_F(FnTextTest, LinesOfTextFields)
{
    const FnCase cases[] = {
        {"=GetParagraph(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), 2)", 1, "Occupation: farmer"},
        {"=GetParagraph(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), 3)", 1, "Third line"},
        {"=GetParagraph(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), 4)", 1, ""},
        {"=GetParagraph(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), 0)", 1, ""},
        {"=GetLabelledText(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), \"occupation:\")", 1, "farmer"},
        {"=GetLabelledText(GetField(Record(1,\"N\"),\"NOTE.TEXT\"), \"Religion:\")", 1, ""},
        {"=GetParagraph(%INDI.BIRT.DATE%, 1)", 1, ""},     // a date is no text field
        {"=GetParagraph(%INDI.BIRT.PLAC%, 1)", 1, ""},     // nor a place
    };
    RunCases(cases);
}

} // namespace
