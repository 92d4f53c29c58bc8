// The Find walk's quick paths (case-blind ASCII search without an upper-cased
// copy, message pumping paced by time) must find exactly what the plain walk
// found: every field, in tree order, for every option. The plain walk and its
// matching are kept here as the reference: upper-case the whole text, then an
// exact search.

#include "records/ui/finddlg.h"
#include "records/ui/textsearch.h"

#include "model/tree/datanode.h"
#include "recordlists/tests/records_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace findwalk {

// ASCII and non-ASCII texts side by side: letters whose upper case is longer
// (ß), a Kelvin sign (upper case of nothing ASCII), dotted and dotless i,
// accents, and words glued to letters and digits.
const char kFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /Stra\xC3\x9F" "e/\n1 SEX M\n"
                     "1 OCCU Smith of Smithfield\n1 RESI\n2 ADDR 12 Smith Street\n"
                     "1 BIRT\n2 DATE 1880\n2 PLAC \xC3\x86r\xC3\xB8, Kelvin\n"
                     "1 NOTE A smith's forge, SMITHY and blacksmiths; 5\xE2\x84\xAA" "elvin\n"
                     "0 @I2@ INDI\n1 NAME Ann /Strasse/\n1 SEX F\n1 OCCU weaver\n"
                     "1 DEAT\n2 DATE 1950\n2 PLAC \xC4\xB0stanbul\n"
                     "1 NOTE istanbul, \xC4\xB1stanbul and Smith2 smith-Smith\n"
                     "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 BIRT\n2 PLAC Smithfield\n1 RESI\n2 PLAC Gro\xC3\x9F" "stadt\n"
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 PLAC Kelvin\n"
                     "0 @N1@ NOTE Straße und Strasse, caf\xC3\xA9 and CAFE\n"
                     "0 TRLR\n";

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

int ReferenceMatch(const QString &text, const QString &matching, bool matchCase, bool wholeWord, int from = 0)
{
    if (matching.isEmpty())
        return -1;
    const QString hay = matchCase ? text : text.toUpper();
    int pos = from;
    while (pos >= 0 && pos <= hay.size()) {
        const int at = int(hay.indexOf(matching, pos));
        if (at < 0)
            return -1;
        if (!wholeWord)
            return at;
        const int end = at + int(matching.size());
        const bool before = at == 0 || !IsWordChar(hay.at(at - 1));
        const bool after = end >= hay.size() || !IsWordChar(hay.at(end));
        if (before && after)
            return at;
        pos = -1;
        for (int i = at + 1; i < hay.size(); ++i)
            if (!IsWordChar(hay.at(i))) {
                pos = i;
                break;
            }
    }
    return -1;
}

bool ReferenceField(const TextSearch::Target &t, const QString &matching, const TextSearch::Options &o)
{
    auto test = [&](const QString &text) { return ReferenceMatch(text, matching, o.matchCase, o.wholeWord) >= 0; };
    switch (t.mode) {
    case TextSearch::TextMode::Value:
        return test(TextSearch::ValueText(t.textNode));
    case TextSearch::TextMode::Display:
        return test(TextSearch::DisplayText(t.textNode));
    case TextSearch::TextMode::DisplayThenValue:
        return test(TextSearch::DisplayText(t.textNode)) || test(TextSearch::ValueText(t.textNode));
    }
    return false;
}

QList<CDataNode *> ReferenceWalk(const TextSearch::Options &options)
{
    QList<CDataNode *> found;
    const QString matching = options.MatchingText();
    for (int kind = 0; kind <= TextSearch::LastKindSearched(options.extended); ++kind) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        for (CDataNode *record = root ? root->GetFirstChild() : nullptr; record;
             record = record->GetNextSibling()) {
            for (CDataNode *node = record; node;) {
                const TextSearch::Target target = TextSearch::FindTarget(node);
                if (TextSearch::IsWanted(target, options.lookIn) && ReferenceField(target, matching, options))
                    found.append(node);
                CDataNode *next = node->NextInTree(true);
                node = (next && next != record && next->IsDescendantOf(record)) ? next : nullptr;
            }
        }
    }
    return found;
}

const char *const kWords[] = {"smith", "Smith", "SMITH", "  smith ", "stra\xC3\x9F" "e", "STRASSE", "ss",
                              "kelvin", "\xE2\x84\xAA" "elvin", "istanbul", "\xC4\xB0STANBUL", "caf\xC3\xA9",
                              "cafe", "\xC3\xA6r\xC3\xB8", "1880", "a", "s", "h S"};

struct LookInCase
{
    const char *what;
    unsigned lookIn;
};
const LookInCase kLookIns[] = {
    {"all", TextSearch::AllBoxes},         {"names", TextSearch::Names},
    {"addresses", TextSearch::Addresses},  {"places", TextSearch::Places},
    {"facts", TextSearch::FactValues},     {"notes", TextSearch::Notes},
    {"other", TextSearch::OtherFields},    {"names+notes", TextSearch::Names | TextSearch::Notes},
};

class FindWalkTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override { ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kFile))); }
};

TEST_F(FindWalkTest, MatchesEqualThePlainSearchForEveryOption)
{
    int nonEmpty = 0;
    for (const char *word : kWords)
        for (const LookInCase &look : kLookIns)
            for (const bool matchCase : {false, true})
                for (const bool wholeWord : {false, true}) {
                    TextSearch::Options options;
                    options.searchText = QString::fromUtf8(word);
                    options.lookIn = look.lookIn;
                    options.matchCase = matchCase;
                    options.wholeWord = wholeWord;
                    const QList<CDataNode *> expected = ReferenceWalk(options);
                    QList<CDataNode *> got;
                    const bool done = TextSearch::FindWalk(
                        options, [&got](CDataNode *field) { got.append(field); }, {});
                    SCOPED_TRACE(testing::Message() << "word '" << word << "' in " << look.what << " case "
                                                    << matchCase << " whole " << wholeWord);
                    EXPECT_TRUE(done);
                    EXPECT_EQ(got, expected);
                    nonEmpty += expected.isEmpty() ? 0 : 1;
                }
    // The fixture exercises matches, not only misses.
    EXPECT_GT(nonEmpty, 100);
}

// Single texts where upper-casing changes length or maps outside ASCII, and
// searches that start later in the text.
TEST_F(FindWalkTest, FindMatchEqualsTheUpperCasedSearch)
{
    const char *const texts[] = {"Smith", "blacksmith's", "Stra\xC3\x9F" "e", "STRASSE", "5\xE2\x84\xAA" "elvin",
                                 "\xC4\xB1stanbul", "\xC4\xB0stanbul", "caf\xC3\xA9 CAFE", "a-a a", "", "smith2 smith"};
    for (const char *text : texts)
        for (const char *word : kWords)
            for (const bool matchCase : {false, true})
                for (const bool wholeWord : {false, true})
                    for (const int from : {0, 1, 3}) {
                        TextSearch::Options options;
                        options.searchText = QString::fromUtf8(word);
                        options.matchCase = matchCase;
                        options.wholeWord = wholeWord;
                        const QString hay = QString::fromUtf8(text);
                        const QString matching = options.MatchingText();
                        const int expected = ReferenceMatch(hay, matching, matchCase, wholeWord, from);
                        SCOPED_TRACE(testing::Message() << "'" << word << "' in '" << text << "' from " << from);
                        EXPECT_EQ(TextSearch::FindMatch(hay, matching, from, matchCase, wholeWord), expected);
                    }
}

// The Find window lists what the walk finds, with its pumping paced.
TEST_F(FindWalkTest, FindWindowListsTheReferenceMatches)
{
    struct Case
    {
        const char *word;
        bool matchCase, wholeWord;
    };
    const Case cases[] = {{"smith", false, false}, {"Smith", true, true}, {"ss", false, false},
                          {"\xC4\xB0STANBUL", false, false}, {"cafe", false, true}};
    for (const Case &c : cases) {
        CQkFindDlg dialog;
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QString::fromUtf8(c.word));
        dialog.findChild<QCheckBox *>(QStringLiteral("1358"))->setChecked(c.matchCase);
        dialog.findChild<QCheckBox *>(QStringLiteral("2561"))->setChecked(c.wholeWord);
        dialog.FindNow();
        TextSearch::Options options;
        options.searchText = QString::fromUtf8(c.word);
        options.matchCase = c.matchCase;
        options.wholeWord = c.wholeWord;
        const QList<CDataNode *> expected = ReferenceWalk(options);
        SCOPED_TRACE(c.word);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(dialog.ResultFields(), expected);
        EXPECT_EQ(dialog.MatchCount(), int(expected.size()));
    }
}

// A walk told to stop after a record stops there and says so.
TEST_F(FindWalkTest, AfterRecordStopsTheWalk)
{
    TextSearch::Options options;
    options.searchText = QStringLiteral("smith");
    int records = 0;
    QList<CDataNode *> got;
    EXPECT_FALSE(TextSearch::FindWalk(
        options, [&got](CDataNode *field) { got.append(field); },
        [&records](int visited) {
            records = visited;
            return visited < 1;
        }));
    EXPECT_EQ(records, 1);
    // Only the first person's fields.
    for (CDataNode *field : got)
        EXPECT_EQ(TextSearch::RecordOf(field), CDataNode::GetRecordRoot(0)->GetFirstChild());
    EXPECT_FALSE(got.isEmpty());
}

} // namespace findwalk
