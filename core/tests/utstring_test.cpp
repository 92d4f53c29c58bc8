#include "core/utstring.h"

#include "core/textfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// ---------------------------------------------------------------------------
// Quotes, ats, punctuation

TEST(UtQuotes, AddStripAndIsQuoted)
{
    QString t = S("a\"b");
    UtAddOrStripQuotes(t, false);
    EXPECT_EQ(t, S("ab"));
    UtAddOrStripQuotes(t, true);
    EXPECT_EQ(t, S("\"ab\""));

    bool closed = true;
    EXPECT_TRUE(UtIsQuoted(S("'x'"), &closed));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(UtIsQuoted(S("\"x'"), &closed));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(UtIsQuoted(S("\""), &closed)); // one quote opens but does not close
    EXPECT_FALSE(closed);
    EXPECT_FALSE(UtIsQuoted(S("x"), &closed));
}

// The two stored quoting forms differ; mixing them breaks record links or property items.
TEST(UtQuotes, QuoteStringStylesRoundTrip)
{
    const QString text = S("say \"hi\" \\ there");
    EXPECT_EQ(UtQuoteString(text, UtQuoteStyle::Backslash), S("\"say \\\"hi\\\" \\\\ there\""));
    const QString doubled = UtQuoteString(text, UtQuoteStyle::DoubledQuote);
    EXPECT_EQ(doubled, S("\"say \"\"hi\"\" \\ there\""));
    int pos = 0;
    QString back;
    ASSERT_TRUE(UtParseQuotedString(doubled + S(",rest"), pos, back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(pos, doubled.size());
}

TEST(UtQuotes, ParseQuotedString_FailureLeavesCursor)
{
    int pos = 0;
    QString out = S("keep");
    EXPECT_FALSE(UtParseQuotedString(S("\"unclosed"), pos, out));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(out, S("keep"));
    EXPECT_FALSE(UtParseQuotedString(S("plain"), pos, out));
    pos = 2;
    ASSERT_TRUE(UtParseQuotedString(S("x=\"\"+"), pos, out));
    EXPECT_EQ(out, QString());
    EXPECT_EQ(pos, 4);
}

TEST(UtAts, AppendCollapsingAts)
{
    QString d = S(">");
    UtAppendCollapsingAts(d, S("a@@b@c@@@@"));
    EXPECT_EQ(d, S(">a@b@c@@"));
}

TEST(UtPunctuation, AppendUnlessPunctuated)
{
    struct Case { const char* in; bool trim; const char* out; };
    const Case cases[] = {{"Born", false, "Born."}, {"Born.", false, "Born."},
                          {"Born  ", true, "Born."}, {"Born  ", false, "Born  ."},
                          {"see <x>", false, "see <x>"}, {"line\n", false, "line\n"},
                          {"", false, "."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString t = S(c.in);
        UtAppendUnlessPunctuated(t, c.trim, QLatin1Char('.'));
        EXPECT_EQ(t, S(c.out));
    }
}

TEST(UtPunctuation, EndSentence)
{
    struct Case { const char* in; bool two; const char* out; };
    const Case cases[] = {{"He died", false, "He died."}, {"He died", true, "He died.  "},
                          {"Really?  ", false, "Really?"}, {"Really?", true, "Really?  "},
                          {"Items:", true, "Items: "}, {"Items:", false, "Items:"},
                          {"", true, ""}, {"line\r\n", true, "line\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString t = S(c.in);
        UtEndSentence(t, c.two);
        EXPECT_EQ(t, S(c.out));
    }
    EXPECT_TRUE(UtEndsWithPunctuation(QString()));
    EXPECT_TRUE(UtEndsWithPunctuation(S("a;")));
    EXPECT_FALSE(UtEndsWithPunctuation(S("a>")));
}

TEST(UtWhitespace, CollapseAndBlankOut)
{
    QString t = S(" \ta  b\t\tc ");
    EXPECT_TRUE(UtCollapseWhitespace(t));
    EXPECT_EQ(t, S("a b c"));
    EXPECT_FALSE(UtCollapseWhitespace(t));

    QString b = S("a-b_c (d) é-");
    UtBlankOutChars(b, S("-()é"));
    EXPECT_EQ(b, S("a b_c  d  é ")); // letters survive even when listed
}

TEST(UtCase, CapitaliseAndLower)
{
    QString t = S("élan vital  x");
    UtCapitaliseWords(t);
    EXPECT_EQ(t, S("Élan Vital  X"));
    UtLowerFirst(t);
    EXPECT_EQ(t, S("élan Vital  X"));
    UtCapitaliseFirst(t);
    EXPECT_EQ(t, S("Élan Vital  X"));
    QString empty;
    UtCapitaliseFirst(empty); // must not touch index 0 of an empty text
    EXPECT_TRUE(empty.isEmpty());
}

// ---------------------------------------------------------------------------
// Searching

TEST(UtSearch, FindNoCase)
{
    EXPECT_EQ(UtFindNoCase(S("Page &P of &N"), S("&n")), 11);
    EXPECT_EQ(UtFindNoCase(S("abc"), S("CX"), 1), 2);
    EXPECT_EQ(UtFindNoCase(S("abc"), QString()), -1);
    EXPECT_EQ(UtFindNoCase(QString(), S("a")), -1);
    EXPECT_EQ(UtStrStrNoCase(S("Müller"), S("MÜL")), 0);
}

// Matching inside a word ("son" in "Johnson") is the fault this guards against.
TEST(UtSearch, ContainsWordNoCase)
{
    EXPECT_TRUE(UtContainsWordNoCase(S("son"), S("John Son")));
    EXPECT_FALSE(UtContainsWordNoCase(S("son"), S("Johnson")));
    EXPECT_TRUE(UtContainsWordNoCase(S("son"), S("Johnson (son)")));
    EXPECT_TRUE(UtContainsWordNoCase(S("smith"), S("C:\\smith")));
    EXPECT_TRUE(UtContainsWordNoCase(S("smith"), S("\"Smith\"")));
    EXPECT_TRUE(UtContainsWordNoCase(S("jo"), S("Jo")));
    EXPECT_FALSE(UtContainsWordNoCase(QString(), S("x")));
}

TEST(UtSearch, CasePairAndReverseFindEnd)
{
    int at = 0;
    EXPECT_TRUE(UtFindWithCasePair(S("xxHeLLo"), S("hello"), S("HELLO"), &at));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(UtFindWithCasePair(S("hell"), S("hello"), S("HELLO"), &at));

    EXPECT_EQ(UtReverseFindEnd(S("ab ab ab"), S("ab"), 7), 5);
    EXPECT_EQ(UtReverseFindEnd(S("ab ab ab"), S("ab"), 8), 8);
    EXPECT_EQ(UtReverseFindEnd(S("ab"), S("ab"), 1), -1);
    EXPECT_EQ(UtReverseFindEnd(S("ab"), QString(), 2), -1);
}

TEST(UtSearch, KeywordAndIntParam)
{
    QString v;
    EXPECT_TRUE(UtFindKeywordValue(S("x CHARSET = UTF-8; y"), S("charset"), v));
    EXPECT_EQ(v, S("UTF-8"));
    EXPECT_FALSE(UtFindKeywordValue(S("abc"), S("charset"), v));

    int n = 7;
    EXPECT_TRUE(UtFindIntParam(S("width = 120px"), S("width"), n, QLatin1Char('=')));
    EXPECT_EQ(n, 120);
    EXPECT_TRUE(UtFindIntParam(S("count 3"), S("count"), n, QChar()));
    EXPECT_EQ(n, 3);
    EXPECT_FALSE(UtFindIntParam(S("width: 12"), S("width"), n, QLatin1Char('=')));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(UtFindIntParam(S("width=x"), S("width"), n, QLatin1Char('=')));
}

// ---------------------------------------------------------------------------
// Letters

TEST(UtLetters, FoldAccent)
{
    EXPECT_EQ(UtFoldAccent(QChar(0x00C5)), QLatin1Char('A'));
    EXPECT_EQ(UtFoldAccent(QChar(0x00E7)), QLatin1Char('c'));
    EXPECT_EQ(UtFoldAccent(QChar(0x00FF)), QLatin1Char('y'));
    EXPECT_EQ(UtFoldAccent(QChar(0x00D8)), QLatin1Char('O'));
    EXPECT_EQ(UtFoldAccent(QChar(0x00D7)), QChar(0x00D7)); // multiplication sign stays
    EXPECT_EQ(UtFoldAccent(QChar(0x00DF)), QChar(0x00DF));
    EXPECT_EQ(UtFoldAccent(QLatin1Char('z')), QLatin1Char('z'));
}

TEST(UtLetters, FoldToAsciiAndVowels)
{
    QString t = S("Żółć x² – Ørsted\tĽ");
    UtFoldToAscii(t);
    EXPECT_EQ(t, S("Zolc x2  OrstedL")); // dash and tab dropped
    EXPECT_TRUE(UtIsVowel(QLatin1Char('E')));
    EXPECT_TRUE(UtIsVowel(QChar(0x00E9)));
    EXPECT_FALSE(UtIsVowel(QLatin1Char('y')));
    EXPECT_FALSE(UtIsVowel(QChar(0x00E7)));
    EXPECT_TRUE(UtIsAllDigits(QString()));
    EXPECT_TRUE(UtIsAllDigits(S("0123")));
    EXPECT_FALSE(UtIsAllDigits(S("12a")));
    EXPECT_FALSE(UtIsAllDigits(S("١٢"))); // other scripts' digits are not 0-9
}

// ---------------------------------------------------------------------------
// Lines and labels

TEST(UtLines, ParagraphAndDisplayLine)
{
    const QString text = S("one\r\n  two [[secret]] end\n\rthree\rfour");
    EXPECT_EQ(UtGetParagraph(text, 0), S("one"));
    EXPECT_EQ(UtGetParagraph(text, 2), S("three"));
    EXPECT_EQ(UtGetParagraph(text, 3), S("four"));
    EXPECT_FALSE(UtGetParagraph(text, 4));
    EXPECT_FALSE(UtGetParagraph(text, -1));
    EXPECT_EQ(UtGetDisplayLine(text, 1), S("two end"));
    EXPECT_FALSE(UtGetParagraph(S("a\n"), 1)); // a final break does not open a line
    EXPECT_EQ(UtGetParagraph(QString(), 0), QString());
}

TEST(UtLines, RemovePrivateText)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {{"a [[x]] b", "a b"},     {"a[[x]]b", "ab"},
                          {"[[x]] b", " b"},        {"a [[x]]", "a "},
                          {"a [[x]] [[y]] b", "a b"}, {"a [[open b", "a "},
                          {"no private", "no private"}, {"a ]] [[", "a ]] "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString t = S(c.in);
        UtRemovePrivateText(t);
        EXPECT_EQ(t, S(c.out));
    }
}

TEST(UtLabels, GetAndFind)
{
    const QString text = S("Name: John\r\nBORN:   1900 [[guess]] x\nEmpty:");
    EXPECT_EQ(UtGetLabelledLine(text, S("born:"), false), S("1900 [[guess]] x"));
    EXPECT_EQ(UtGetLabelledLine(text, S("born:"), true), S("1900 x"));
    EXPECT_EQ(UtGetLabelledLine(text, S("Empty:"), false), QString());
    EXPECT_FALSE(UtGetLabelledLine(text, S("Died:"), false));
    EXPECT_FALSE(UtGetLabelledLine(text, QString(), false));
    EXPECT_EQ(UtFindLabelledText(text, S("name:")), S("John"));
    EXPECT_FALSE(UtFindLabelledText(QString(), S("name:")));
}

// Setting a label must change only that line and never leave a text without its line end.
TEST(UtLabels, SetLabelledLine)
{
    const QString text = S("A: 1\nB: 2\n");
    QString out;
    const QString v3 = S("3");
    EXPECT_TRUE(UtSetLabelledLine(text, out, S("B:"), &v3));
    EXPECT_EQ(out, S("A: 1\nB: 3\n"));
    EXPECT_TRUE(UtSetLabelledLine(text, out, S("A:"), nullptr));
    EXPECT_EQ(out, S("B: 2\n"));
    EXPECT_TRUE(UtSetLabelledLine(S("A: 1"), out, S("C:"), &v3));
    EXPECT_EQ(out, S("A: 1\nC: 3\n"));
    const QString v2 = S("2");
    EXPECT_FALSE(UtSetLabelledLine(text, out, S("B:"), &v2)); // no change
    EXPECT_FALSE(UtSetLabelledLine(text, out, S("Z:"), nullptr));
    const QString bad = S("x\ny");
    EXPECT_FALSE(UtSetLabelledLine(text, out, S("B:"), &bad));
    EXPECT_EQ(out, text);
    EXPECT_FALSE(UtSetLabelledLine(text, out, QString(), &v3));
}

// ---------------------------------------------------------------------------
// Line breaks

TEST(UtBreaks, NormaliseToLf)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {{"a\r\nb", "a\nb"},     {"a\n\rb", "a\nb"},    {"a\rb", "a\nb"},
                          {"a\r\n\r\nb", "a\n\nb"}, {"a\n\nb", "a\n\nb"}, {"\r", "\n"},
                          {"a\r\n\n", "a\n\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString t = S(c.in);
        UtNormaliseToLf(t);
        EXPECT_EQ(t, S(c.out));
    }
}

// Text that already has CR LF must not get a second CR.
TEST(UtBreaks, LfToCrLfAndBack)
{
    QString t = S("a\nb\r\nc\n");
    UtLfToCrLf(t);
    EXPECT_EQ(t, S("a\r\nb\r\nc\r\n"));
    UtNormaliseToLf(t);
    EXPECT_EQ(t, S("a\nb\nc\n"));
    QByteArray a("x\ny");
    UtLfToCrLfA(a);
    EXPECT_EQ(a, QByteArray("x\r\ny"));
}

TEST(UtBreaks, PilcrowsBlanksCommas)
{
    QString t = S("a\nb");
    UtLfToPilcrow(t);
    EXPECT_EQ(t, S("a¶b"));
    UtPilcrowsToLineFeeds(t);
    EXPECT_EQ(t, S("a\nb"));

    QString r = S("a\r\nb\rc");
    UtRemoveLineBreaks(r);
    EXPECT_EQ(r, S("abc"));

    QString b = S("\r\nfirst\r\n\r\nsecond\n");
    UtLineBreaksToBlanks(b);
    EXPECT_EQ(b, S("first second "));

    QString c = S("\nLondon\r\nEngland.\nUK");
    UtLineBreaksToCommas(c);
    EXPECT_EQ(c, S("London, England. UK"));

    QString l = S("\na\nb\n");
    EXPECT_EQ(CollapseLineBreaks(l), 2);
    EXPECT_EQ(l, S("\nab"));

    QString tabs = S("a\tb");
    UtExpandTabs(tabs, 3);
    EXPECT_EQ(tabs, S("a   b"));
    UtExpandTabs(tabs, -1);
    EXPECT_EQ(tabs, S("a   b"));
}

// ---------------------------------------------------------------------------
// Fields

TEST(UtFields, NextCommaField)
{
    const QString text = S("  alpha , beta\tgamma,,toolongvalue,last  ");
    int pos = 0;
    QString f;
    QStringList got;
    while (UtNextCommaField(text, pos, f, 8))
        got << f;
    EXPECT_EQ(got, (QStringList{S("alpha"), S("beta"), S("gamma"), QString(), S("toolongv"), S("last")}));
    EXPECT_FALSE(UtNextCommaField(text, pos, f, 8));
    EXPECT_TRUE(f.isEmpty());
    pos = -1;
    EXPECT_FALSE(UtNextCommaField(text, pos, f, 8));
}

TEST(UtFields, NextFieldTokenWord)
{
    QString f;
    int pos = 0;
    QStringList got;
    while (UtNextField(S("a;;b c;"), f, pos, QLatin1Char(';')))
        got << f;
    EXPECT_EQ(got, (QStringList{S("a"), QString(), S("b c")}));
    pos = -2;
    EXPECT_FALSE(UtNextField(S("x"), f, pos, QLatin1Char(';')));

    pos = 0;
    got.clear();
    while (UtNextToken(S("a\\,b,c|d\\"), pos, f, QLatin1Char(','), QLatin1Char('|')))
        got << f;
    EXPECT_EQ(got, (QStringList{S("a,b"), S("c"), S("d\\")}));

    pos = 0;
    got.clear();
    while (UtNextWord(S("  one\ttwo  "), f, pos))
        got << f;
    EXPECT_EQ(got, (QStringList{S("one"), S("two")}));
    EXPECT_TRUE(f.isEmpty());
}

TEST(UtFields, DelimitedAndCommaLists)
{
    QString out;
    EXPECT_TRUE(UtGetCommaItem(S("a, b,c"), 1, out));
    EXPECT_EQ(out, S(" b"));
    EXPECT_FALSE(UtGetCommaItem(S("a,b"), 2, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(UtGetDelimitedField(QString(), out, 0, QLatin1Char('|')));
    EXPECT_TRUE(UtGetDelimitedField(S("x|y|"), out, 2, QLatin1Char('|')));
    EXPECT_EQ(out, QString());

    EXPECT_TRUE(UtInCommaList(S("GEDCOM, Csv ,txt"), S("csv")));
    EXPECT_FALSE(UtInCommaList(S("GEDCOM,Csv"), S("cs")));

    QString tidy = S("old");
    UtTidyList(S(" ,a b,  c\td  e,"), tidy, true);
    EXPECT_EQ(tidy, S("old, a b, c, d, e"));
    UtTidyList(S("x"), tidy, false);
    EXPECT_EQ(tidy, S("x"));
}

// GEDCOM CONC/CONT lines: joining the pieces must give the text back exactly,
// and no piece may exceed the budget once at-signs are doubled.
TEST(UtSplitNextLine, PiecesRejoinAndRespectBudget)
{
    const QString text = S("The quick brown fox jumps over the lazy dog @ home and beyond all that\r\n"
                           "second line\nthird");
    const int budget = 12;
    int pos = 0;
    QString piece;
    bool atBreak = false;
    QString rejoined;
    int breaks = 0;
    while (UtSplitNextLine(budget, text, pos, piece, atBreak)) {
        int counted = 0;
        for (QChar c : piece)
            counted += c == QLatin1Char('@') ? 2 : 1;
        EXPECT_LE(counted, budget - 1) << qPrintable(piece);
        EXPECT_FALSE(piece.startsWith(QLatin1Char(' ')) && !atBreak && piece.size() > 1
                     && rejoined.endsWith(QLatin1Char(' ')));
        rejoined += piece;
        if (atBreak) {
            rejoined += QLatin1Char('\n');
            ++breaks;
        }
    }
    QString expected = text;
    expected.replace(S("\r\n"), S("\n"));
    EXPECT_EQ(rejoined, expected);
    EXPECT_EQ(breaks, 2);
}

TEST(UtSplitNextLine, CutsBetweenNonBlanks)
{
    int pos = 0;
    QString piece;
    bool atBreak = true;
    ASSERT_TRUE(UtSplitNextLine(8, S("abc defghij"), pos, piece, atBreak));
    // The cut may not sit next to the blank: "abc def|ghij" keeps the blank inside a piece.
    EXPECT_EQ(piece, S("abc def"));
    EXPECT_FALSE(atBreak);
    ASSERT_TRUE(UtSplitNextLine(8, S("abc defghij"), pos, piece, atBreak));
    EXPECT_EQ(piece, S("ghij"));
    EXPECT_FALSE(UtSplitNextLine(8, S("abc defghij"), pos, piece, atBreak));

    pos = 0;
    ASSERT_TRUE(UtSplitNextLine(4, S("@@@@"), pos, piece, atBreak));
    EXPECT_EQ(piece, S("@")); // each at-sign counts two
    pos = 0;
    ASSERT_TRUE(UtSplitNextLine(1, S("xy"), pos, piece, atBreak)); // tiny budget still progresses
    EXPECT_EQ(piece, S("x"));
    pos = 0;
    ASSERT_TRUE(UtSplitNextLine(5, S("ab\n\rc"), pos, piece, atBreak));
    EXPECT_EQ(piece, S("ab"));
    EXPECT_TRUE(atBreak);
    EXPECT_EQ(pos, 4); // LF CR is one break
}

// ---------------------------------------------------------------------------
// Characters and replacing

TEST(UtReplace, AllFirstCharRemove)
{
    QString t = S("aaa");
    EXPECT_TRUE(UtReplaceAll(t, S("aa"), S("a")));
    EXPECT_EQ(t, S("aaaaaa")); // one pass: replacements are not searched again
    t = S("abcabc");
    EXPECT_TRUE(UtReplaceAll(t, S("X"), S("bcz"), 2));
    EXPECT_EQ(t, S("aXaX"));
    EXPECT_FALSE(UtReplaceAll(t, S("X"), QString()));
    EXPECT_TRUE(UtReplaceFirst(t, S("--"), S("X")));
    EXPECT_EQ(t, S("a--aX"));
    EXPECT_FALSE(UtReplaceFirst(t, S("--"), S("zz")));
    EXPECT_TRUE(UtReplaceChar(t, QLatin1Char('-'), QLatin1Char('+')));
    EXPECT_FALSE(UtReplaceChar(t, QLatin1Char('-'), QLatin1Char('+')));
    UtRemoveChar(t, QLatin1Char('+'));
    EXPECT_EQ(t, S("aaX"));
}

TEST(UtReplace, DoubleUndoubleEscape)
{
    QString t = S("R&D && more");
    UtDoubleChar(t, QLatin1Char('&'));
    EXPECT_EQ(t, S("R&&D &&&& more"));
    UtUndoubleChar(t, QLatin1Char('&'));
    EXPECT_EQ(t, S("R&D && more"));

    QString e = S("a\\,b\\\\c\\");
    UtRemoveEscapeChar(e, QLatin1Char('\\'));
    EXPECT_EQ(e, S("a,b\\c"));

    QString q = S("say \"x\" \\");
    UtEscapeForQuotedString(q);
    EXPECT_EQ(q, S("say \\\"x\\\" \\\\"));
}

TEST(UtLists, InsertSortedContainsNumbered)
{
    QStringList list;
    UtInsertSorted(list, S("beta"));
    UtInsertSorted(list, S("Alpha"));
    UtInsertSorted(list, S("gamma"));
    UtInsertSorted(list, S("BETA"));
    EXPECT_EQ(list, (QStringList{S("Alpha"), S("beta"), S("BETA"), S("gamma")}));
    EXPECT_TRUE(UtListContainsNoCase(list, S("GAMMA")));
    EXPECT_FALSE(UtListContainsNoCase(list, S("delta")));

    QString base;
    int n = -1;
    UtSplitNumberedName(S("  Report (12) "), base, n);
    EXPECT_EQ(base, S("Report"));
    EXPECT_EQ(n, 12);
    UtSplitNumberedName(S("(3)"), base, n); // "(" may not be the first character
    EXPECT_EQ(base, S("(3)"));
    EXPECT_EQ(n, 0);
    UtSplitNumberedName(S("Report ()"), base, n);
    EXPECT_EQ(n, 0);
    UtSplitNumberedName(S("Report (x3)"), base, n);
    EXPECT_EQ(base, S("Report (x3)"));

    QString buf;
    EXPECT_EQ(UtCopyToBuffer(S("abcdef"), buf, 4), 3);
    EXPECT_EQ(buf, S("abc"));
    EXPECT_EQ(UtCopyToBuffer(S("abc"), buf, 0), 0);
}

TEST(UtTruncateText, EllipsisCutsAtWordEnd)
{
    EXPECT_EQ(UtTruncateText(S("short"), 10, true), S("short"));
    EXPECT_EQ(UtTruncateText(S("abcdef"), 3, true), S("abc"));
    EXPECT_EQ(UtTruncateText(S("The quick brown fox"), 14, true), S("The quick..."));
    EXPECT_EQ(UtTruncateText(S("The quick brown fox"), 14, false), S("The quick brow"));
    // A cut right after a word end stays where it is.
    EXPECT_EQ(UtTruncateText(S("The quick brown fox"), 12, true), S("The quick..."));
    // Backing up more than 20 characters is not allowed: hard cut.
    EXPECT_EQ(UtTruncateText(S("a ") + QString(40, QLatin1Char('x')), 30, true),
              S("a ") + QString(25, QLatin1Char('x')) + S("..."));
}

// ---------------------------------------------------------------------------
// Names and places

TEST(UtNames, TidinessTest)
{
    struct Case { const char* name; bool untidy; };
    const Case cases[] = {{"", false},           {"John /Smith/", false}, {"/Smith/ John", false},
                          {"John //", false},    {"John /Smith/ Jr", false},
                          {"John", true},        {" John /Smith/", true}, {"John /Smith/ ", true},
                          {"John  /Smith/", true}, {"John\t/Smith/", true}, {"John /Smith", true},
                          {"John/Smith/", true}, {"John / Smith/", true}, {"John /Smith /", true},
                          {"John /Smith/Jr", true}, {"John /Smith/ /x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UtIsNameUntidy(S(c.name)), c.untidy);
    }
}

// Every normalised name must pass the tidiness test (or the editor loops on it).
TEST(UtNames, NormaliseGivesTidyNames)
{
    struct Case { const char* in; int mode; const char* out; };
    const Case cases[] = {
        {"John Smith", 1, "John /Smith/"},     {"John Smith", 0, "John Smith //"},
        {"John", 1, "John //"},                {"  John\t /Smith ", 0, "John /Smith/"},
        {"John/ Smith /Jr", 0, "John /Smith/ Jr"}, {"a /b/ c/d/e", 0, "a /b/ c d e"},
        {"John /  /", 0, "John //"},           {"/Smith/John", 0, "/Smith/ John"},
        {"Mary Ann  Jones", 1, "Mary Ann /Jones/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        QString n = S(c.in);
        UtNormaliseNameSlashes(n, c.mode);
        EXPECT_EQ(n, S(c.out));
        EXPECT_FALSE(UtIsNameUntidy(n));
    }
}

TEST(UtPlaces, NormaliseReverseTidy)
{
    QString out = S("junk");
    UtNormalisePlaceText(S(" ,London ,England\tUK  New  York "), out, false);
    EXPECT_EQ(out, S("London, England, UK New York"));

    QString rev = S("Leeds, Yorkshire ,England");
    UtReversePlaceText(rev);
    EXPECT_EQ(rev, S("England, Yorkshire, Leeds"));

    QString tidy = S(" ,Leeds,, ,England, ");
    UtTidyPlaceText(tidy);
    EXPECT_EQ(tidy, S("Leeds, England"));

    QString longText = QString(501, QLatin1Char('a')) + S(",b");
    const QString before = longText;
    UtTidyPlaceText(longText);
    UtReversePlaceText(longText);
    EXPECT_EQ(longText, before);
}

// ---------------------------------------------------------------------------
// HTML, URL, RTF

TEST(UtHtml, EncodeOptions)
{
    EXPECT_EQ(UtHtmlEncode(S("a<b>&\"c\""), false, false, false, false), S("a&lt;b&gt;&amp;\"c\""));
    EXPECT_EQ(UtHtmlEncode(S("\"q\""), false, false, false, true), S("&quot;q&quot;"));
    EXPECT_EQ(UtHtmlEncode(S("x ( -1- ) y"), false, false, true, false), S("x (&nbsp;-1-&nbsp;) y"));
    const QString wrapped = UtHtmlEncode(QString(85, QLatin1Char('a')) + S(" b c"), false, true, false, false);
    EXPECT_EQ(wrapped, QString(85, QLatin1Char('a')) + S(" \nb c"));
}

TEST(UtHtml, Linkify)
{
    EXPECT_EQ(UtHtmlEncode(S("See https://ex.org/a?b=1&c=2."), true, false, false, false),
              S("See <a class=\"qkextlink\" href=\"https://ex.org/a?b=1&amp;c=2\">"
                "https://ex.org/a?b=1&amp;c=2</a>."));
    EXPECT_EQ(UtHtmlEncode(S("(www.ex.org)"), true, false, false, false),
              S("(<a class=\"qkextlink\" href=\"http://www.ex.org\">www.ex.org</a>)"));
    // An address that tries to break out of the attribute stays inert.
    EXPECT_EQ(UtHtmlEncode(S("http://x.org/\"onmouseover=\"a"), true, false, false, false),
              S("<a class=\"qkextlink\" href=\"http://x.org/\">http://x.org/</a>\"onmouseover=\"a"));
    EXPECT_EQ(UtHtmlEncode(S("nohttp://x"), true, false, false, false), S("nohttp://x"));
}

TEST(UtHtml, ParagraphsAndStrip)
{
    EXPECT_EQ(UtHtmlParagraphs(S("a<b\r\n\r\n  c\n"), true),
              S("<p>a&lt;b</p>\n<p>&nbsp;</p>\n<p>&nbsp;&nbsp;c</p>\n"));
    QString h = S("<p class=\"x\">&#8220;Hi&#8221; &#8211; <b>there</b></p>");
    UtStripHtml(h);
    EXPECT_EQ(h, S("\"Hi\" - there"));
    QString open = S("a < b");
    UtStripHtml(open);
    EXPECT_EQ(open, S("a < b"));
}

TEST(UtUrl, PercentEncodeDecodeRoundTrip)
{
    const QString original = S("a b\"#%&/:;<=>?@[\\]^`{|}~+é");
    QString t = original;
    UtPercentEncode(t);
    EXPECT_EQ(t, S("a%20b%22%23%25%26%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D%7E+é"));
    UtPercentDecode(t);
    EXPECT_EQ(t, original);

    QString d = S("%41%2f%2F%25%zz%");
    UtPercentDecode(d);
    EXPECT_EQ(d, S("%41%2f/%%zz%")); // only the encoded set, upper-case hex

    QString u = S("a+b c/é~");
    UtUrlEncode(u, false);
    EXPECT_EQ(u, S("a%2Bb%20c%2F%C3%A9~"));
    u = S("a+b");
    UtUrlEncode(u, true);
    EXPECT_EQ(u, S("a+b"));
}

TEST(UtRtf, StripCodesAndEscape)
{
    QString t = S("\\b Bold\\b0  and \\i it\\i0\\par next\\tab x \\\\ \\bullet\\par\\par");
    UtStripRtfCodes(t);
    EXPECT_EQ(t, S("Bold and it\r\nnext\t x \\ \\bullet\r\n")); // only removed codes and \\par eat their blank
    QString lead = S("\\par x");
    UtStripRtfCodes(lead);
    EXPECT_EQ(lead, S("x"));
    EXPECT_EQ(UtEscapeRtfText(S("a{b}\\c")), S("a\\{b\\}\\\\c"));
    EXPECT_EQ(UtEscapeRtfText(S("plain")), S("plain"));
}

TEST(UtSpelling, AmericanForms)
{
    QString t = S("Colour and coloured centre; Centred text, Behaviour");
    UtToAmericanSpelling(t);
    EXPECT_EQ(t, S("Color and colored center; Centered text, Behavior"));
}

TEST(UtLists, FindStringNoCase)
{
    const QStringList list{S("Alpha"), S("beta"), S("BETA")};
    EXPECT_EQ(UtFindStringNoCase(list, S("Beta")), 1);
    EXPECT_EQ(UtFindStringNoCase(list, S("gamma")), -1);
    EXPECT_EQ(UtFindStringNoCase(list, QString()), -1);
}

// The welcome and contact pages are written through the text file; the paragraphs must arrive intact.
TEST(UtHtml, WriteHtmlParagraphsToFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(S("page.html"));
    {
        CUtTextFile file(CUtTextFile::Utf8);
        ASSERT_TRUE(file.Open(path, CUtTextFile::Write));
        EXPECT_TRUE(UtWriteHtmlParagraphs(file, S("Tom & Jerry\n\n x"), true));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QChar(0xFEFF));
    text.remove(QLatin1Char('\r'));
    EXPECT_EQ(text, S("<p>Tom &amp; Jerry</p>\n<p>&nbsp;</p>\n<p>&nbsp;x</p>\n"));
}
