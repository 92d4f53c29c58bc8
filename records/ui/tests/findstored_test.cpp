// The Find walk tests stored texts where they are kept (Latin-1 or UTF-16,
// without an upper-cased copy). It must find exactly what the plain search
// finds: upper-case the whole shown or stored text, then search it exactly.
// The fixture holds the characters whose upper case holds ASCII letters
// (sharp s, long s, dotless i, the "fi" and "ff" ligatures, the "n" after an
// apostrophe), others whose upper case does not, and dates that share their
// first date but differ in kind, qualifier or second date.

#include "records/ui/textsearch.h"

#include "model/tree/datanode.h"
#include "model/values/datenode.h"
#include "recordlists/tests/records_fixture.h"

#include <gtest/gtest.h>

namespace findstored {

const char kFile[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    // Latin-1 texts: sharp s (upper case SS), micro and y-diaeresis (upper
    // case outside Latin-1), accents.
    "0 @I1@ INDI\n1 NAME Hans /Ma\xC3\x9F" "e/\n1 OCCU \xC2\xB5-smith and \xC3\xBF" "e smith\n"
    "1 NOTE fa\xC3\xA7" "ade SMITH, smithy; stra\xC3\x9F" "e\n"
    "1 BIRT\n2 DATE 1 JAN 1850\n2 PLAC \xC3\x86r\xC3\xB8 Smithton\n"
    "1 DEAT\n2 DATE ABT 1850\n"
    // UTF-16 texts: long s, dotless i, ligatures, apostrophe-n, Kelvin sign,
    // Cyrillic and Greek letters that look like Latin ones.
    "0 @I2@ INDI\n1 NAME \xC5\xBF" "mith /\xC4\xB1" "vy/\n1 OCCU \xEF\xAC\x81" "sh \xEF\xAC\x80" "ord\n"
    "1 NOTE \xC5\x89" "orth, \xE2\x84\xAA" "elvin, \xD0\xA1\xD0\xBC\xD0\xB8th, \xCE\x91nn smith\n"
    "1 BIRT\n2 DATE BEF 1850\n2 PLAC Sm\xC4\xABth \xC4\xB0stanbul\n"
    "1 DEAT\n2 DATE BET 1850 AND 1860\n"
    "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 OCCU smith\n"
    "1 BIRT\n2 DATE AFT 1850\n1 DEAT\n2 DATE BET 1850 AND 1870\n"
    "1 BURI\n2 DATE FROM 1850 TO 1860\n1 CHR\n2 DATE EST 1850\n1 BAPM\n2 DATE CAL 1850\n"
    "1 RESI\n2 DATE (about Smith's time 1850)\n1 EVEN\n2 DATE INT 1850 (told by Smith)\n"
    "0 @I4@ INDI\n1 NAME Tom /Smithe/\n1 BIRT\n2 DATE 1 JAN 1850\n1 DEAT\n2 DATE 1 FEB 1850\n"
    "1 BURI\n2 DATE 1850 B.C.\n1 CHR\n2 DATE @#DJULIAN@ 1850\n1 BAPM\n2 DATE 1750/51\n"
    "1 RESI\n2 DATE ABT 1850\n1 EVEN\n2 DATE (about Smith's time 1850)\n"
    "0 @N1@ NOTE \xC3\x9F" "\xC3\x9F" " and ss, \xEF\xAC\x84" "y and FFLY\n"
    "0 TRLR\n";

int ReferenceMatch(const QString &text, const QString &matching, bool matchCase, bool wholeWord)
{
    if (matching.isEmpty())
        return -1;
    const QString hay = matchCase ? text : text.toUpper();
    qsizetype pos = 0;
    while (pos >= 0 && pos <= hay.size()) {
        const qsizetype at = hay.indexOf(matching, pos);
        if (at < 0)
            return -1;
        if (!wholeWord)
            return int(at);
        const qsizetype end = at + matching.size();
        const bool before = at == 0 || !hay.at(at - 1).isLetterOrNumber();
        const bool after = end >= hay.size() || !hay.at(end).isLetterOrNumber();
        if (before && after)
            return int(at);
        pos = -1;
        for (qsizetype i = at + 1; i < hay.size(); ++i)
            if (!hay.at(i).isLetterOrNumber()) {
                pos = i;
                break;
            }
    }
    return -1;
}

QList<CDataNode *> ReferenceWalk(const TextSearch::Options &options)
{
    QList<CDataNode *> found;
    const QString matching = options.MatchingText();
    auto test = [&](const QString &text) {
        return ReferenceMatch(text, matching, options.matchCase, options.wholeWord) >= 0;
    };
    for (int kind = 0; kind <= TextSearch::LastKindSearched(options.extended); ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record;
             record = record->GetNextSibling())
            for (CDataNode *node = record; node;) {
                const TextSearch::Target t = TextSearch::FindTarget(node);
                if (TextSearch::IsWanted(t, options.lookIn)) {
                    bool hit = false;
                    switch (t.mode) {
                    case TextSearch::TextMode::Value: hit = test(TextSearch::ValueText(t.textNode)); break;
                    case TextSearch::TextMode::Display: hit = test(TextSearch::DisplayText(t.textNode)); break;
                    case TextSearch::TextMode::DisplayThenValue:
                        hit = test(TextSearch::DisplayText(t.textNode)) || test(TextSearch::ValueText(t.textNode));
                        break;
                    }
                    if (hit)
                        found.append(node);
                }
                CDataNode *next = node->NextInTree(true);
                node = (next && next != record && next->IsDescendantOf(record)) ? next : nullptr;
            }
    }
    return found;
}

QList<CDataNode *> Walk(const TextSearch::Options &options)
{
    QList<CDataNode *> got;
    EXPECT_TRUE(TextSearch::FindWalk(options, [&got](CDataNode *field) { got.append(field); }, {}));
    return got;
}

class FindStoredTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override { ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kFile))); }
};

TEST_F(FindStoredTest, StoredTextsAndDatesFindWhatThePlainSearchFinds)
{
    const char *const words[] = {
        "smith", "SMITH", "smit", "mith", "s", "ss", "sss", "SS AND", "fish", "fi", "ff", "ffly", "ffl", "ford",
        "n", "north", "k", "kelvin", "i", "ivy", "istanbul", "ann", "e smith", "\xC3\x9F", "\xC2\xB5", "\xC3\xBF" "e",
        "ma\xC3\x9F" "e", "MASSE", "stra\xC3\x9F" "e", "1850", "1860", "1870", "abt", "bef", "aft", "and", "from",
        "to", "est", "cal", "jan", "feb", "b.c", "julian", "1750", "told", "about", "time", "(", "?", "-",
        "\xD0\xA1\xD0\xBC\xD0\xB8th", "\xCE\x91nn", "sm\xC4\xABth"};
    int nonEmpty = 0;
    for (const char *word : words)
        for (const bool matchCase : {false, true})
            for (const bool wholeWord : {false, true}) {
                TextSearch::Options options;
                options.searchText = QString::fromUtf8(word);
                options.matchCase = matchCase;
                options.wholeWord = wholeWord;
                const QList<CDataNode *> expected = ReferenceWalk(options);
                SCOPED_TRACE(testing::Message() << "'" << word << "' case " << matchCase << " whole " << wholeWord);
                EXPECT_EQ(Walk(options), expected);
                nonEmpty += expected.isEmpty() ? 0 : 1;
            }
    EXPECT_GT(nonEmpty, 80);
}

// Nothing is kept from one walk to the next: a date changed between two
// walks is found by its new text.
TEST_F(FindStoredTest, AChangedDateIsFoundByItsNewTextInTheNextWalk)
{
    TextSearch::Options options;
    options.searchText = QStringLiteral("1999");
    EXPECT_TRUE(Walk(options).isEmpty());
    CDataNode *person = CDataNode::GetRecordRoot(0)->GetFirstChild();
    CDateNode *date = nullptr;
    for (CDataNode *n = person; n && !date; n = n->NextInTree(false))
        date = dynamic_cast<CDateNode *>(n);
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->SetFromGedcomValue(QStringLiteral("1 JAN 1999")));
    EXPECT_EQ(Walk(options), QList<CDataNode *>{date});
    EXPECT_EQ(Walk(options), ReferenceWalk(options));
}

} // namespace findstored
