// Record and field functions on the functions fixture: names, ids, types,
// records by id, fields by path and path text, link, media and child counts,
// keywords, named lists, flags and the sex texts.

#include "functions_fixture.h"

#include "query/qkfilter.h"

#include "model/records/famrec.h"
#include "model/tree/recordkind.h"

namespace {

using QueryFnTest::FnCase;
using QueryFnTest::FunctionsFixture;

class FnRecordsTest : public FunctionsFixture {};

TEST_F(FnRecordsTest, NamesIdsAndTypes)
{
    const FnCase cases[] = {
        {"=Name(%INDI%)", 1, "John SMITH"},
        {"=RecordName(%INDI%)", 2, "Mary JONES"},
        {"=RecordId(%INDI%)", 6, "6"},
        {"=RecordType(%INDI%)", 1, "I"},
        {"=RecordType(Record(1, \"F\"))", 1, "F"},
        {"=RecordType(Record(1, \"S\"))", 1, "S"},
        {"=RecordType(Record(1, \"O\"))", 1, "O"},
        {"=RecordType(Record(1, \"N\"))", 1, "N"},
        {"=RecordId(Record(6))", 1, "6"},
        {"=Name(Record(3))", 1, "William SMITH"},
        {"=RecordId(Record(2, \"F\"))", 1, "2"},
        {"=RecordId(Record(2, \"FF\"))", 1, ""},      // two letters
        {"=RecordId(Record(2, \"Q\"))", 1, ""},       // unknown letter
        {"=RecordId(Record(99))", 1, ""},             // no such individual
        {"=RecordId(Record(2, \"\"))", 1, ""},
        {"=Name(Individual(%INDI%))", 3, "William SMITH"},
        {"=Name(Record(1, \"F\"))", 1, ""},           // a family is no individual
        {"=RecordId(GetRecord(%INDI.BIRT.DATE%))", 2, "2"},
        {"=RecordId(GetRecord(%INDI%))", 2, "2"},
        {"=RecordId(%INDI.BIRT%)", 2, "<compile error>"},   // a field is no record
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, FieldsByPathAndPathText)
{
    const FnCase cases[] = {
        {"=FieldText(%INDI%,'INDI.BIRT.DATE:YEAR')", 2, "1850"},
        {"=FieldText(%INDI%,'INDI.BIRT.PLAC')", 6, "Paris, France"},
        {"=GetFieldText(%INDI%,\"INDI.BIRT.DATE:YEAR\")", 2, "1850"},
        {"=GetFieldText(%INDI%,\"INDI.CENS[2].PLAC\")", 1, "Leeds"},
        {"=GetFieldText(%INDI%,\"INDI.NOPE.DATE\")", 1, ""},          // does not parse
        {"=GetFieldText(%INDI%,\"\")", 1, ""},
        {"=GetFieldText(Record(1,\"F\"),\"INDI.BIRT.DATE:YEAR\")", 1, ""},  // not of the path's type
        {"=GetFieldText(Record(1,\"F\"),\"FAM.MARR.DATE\")", 1, "1875"},
        {"=FieldText(Field(%INDI%,'INDI.BIRT'),'FACT.PLAC')", 3, "London, England"},
        {"=Exists(GetField(%INDI%,\"INDI.DEAT\"))", 1, "Y"},
        {"=Exists(GetField(%INDI%,\"INDI.DEAT\"))", 2, ""},
        {"=RecordId(GetLinkedItem(%INDI.FAMS%))", 1, "1"},
        {"=RecordId(GetLinkedItem(%INDI.FAMC%))", 2, "2"},
        {"=FieldText(GetParentItem(%INDI.BIRT.DATE%),'FACT.PLAC')", 2, "Leeds, England"},
        {"=Exists(GetParentItem(%INDI%))", 1, ""},    // a record has no parent item
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, FieldTextInABufferOfOneCharacterIsEmpty)
{
    EXPECT_EQ(Eval(QStringLiteral("=FieldText(%INDI%,'INDI.BIRT.PLAC')"), 6, 1), QString());
    EXPECT_EQ(Eval(QStringLiteral("=FieldText(%INDI%,'INDI.BIRT.PLAC')"), 6, 6), QStringLiteral("Paris"));
}

TEST_F(FnRecordsTest, Counts)
{
    const FnCase cases[] = {
        {"=ChildCount(%INDI%)", 1, "3"},
        {"=ChildCount(%INDI%)", 3, "0"},
        {"=ChildCount(Record(1,\"F\"))", 1, "3"},
        {"=ChildCount(Record(2,\"F\"))", 1, "1"},
        {"=ChildCount(Record(1,\"S\"))", 1, ""},      // a source has no child count
        {"=MediaCount(%INDI%)", 1, "1"},
        {"=MediaCount(%INDI%)", 2, "0"},
        {"=LinksTo(Record(1,\"F\"))", 1, "5"},        // two spouse links, three child links
        {"=LinksTo(%INDI%)", 5, "1"},
        {"=LinksTo(Record(1,\"N\"))", 1, "1"},      // a note's link read from the file
        {"=LinksFrom(%INDI%,Record(1,\"S\"))", 6, "2"},
        {"=LinksFrom(%INDI%,Record(1,\"S\"))", 1, "1"},
        {"=LinksFrom(%INDI%,Record(1,\"S\"),EXT)", 1, "2"},   // plus the marriage's citation
        {"=LinksFrom(%INDI%,Record(1,\"S\"))", 3, "0"},
        {"=SourceLinks(Record(1,\"S\"),%INDI%)", 6, "2"},
        {"=SourceLinks(Record(1,\"S\"),Record(1,\"F\"))", 1, "1"},
        {"=SourceLinks(%INDI%,%INDI%)", 6, "<compile error>"},   // the first is no source
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, LinksToASourceLeaveOutTheAutomaticCitation)
{
    auto *source = FindRecordById(int(RecordKind::Source), 1);
    ASSERT_NE(source, nullptr);
    // The file's four citations of the source count; the header's automatic
    // citation, read with them, does not.
    EXPECT_EQ(Eval(QStringLiteral("=LinksTo(Record(1,\"S\"))")), QStringLiteral("4"));
    const int before = source->GetLinkCount();
    source->AddLinkCount(3 - before);   // three links made since
    EXPECT_EQ(Eval(QStringLiteral("=LinksTo(Record(1,\"S\"))")), QStringLiteral("7"));
    source->AddLinkCount(before - 3);
}

TEST_F(FnRecordsTest, MediaKeywords)
{
    const FnCase cases[] = {
        {"=KeywordCount(Record(1,\"O\"))", 1, "2"},
        {"=GetKeyword(Record(1,\"O\"),2)", 1, "Church"},
        {"=GetKeyword(Record(1,\"O\"),0)", 1, ""},
        {"=GetKeyword(Record(1,\"O\"),3)", 1, ""},
        {"=HasKeyword(Record(1,\"O\"),\"wedding\")", 1, "Y"},
        {"=HasKeyword(Record(1,\"O\"),\"Wed\")", 1, ""},
        {"=HasKeyword(Record(1,\"O\"),\"\")", 1, ""},
        {"=KeywordCount(%INDI%)", 1, "<compile error>"},
        {"=MediaType(Record(1,\"O\"))", 1, "Picture"},
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, FlagsByName)
{
    const FnCase cases[] = {
        {"=HasFlag(%INDI%,\"Private\")", 1, "Y"},
        {"=HasFlag(%INDI%,\"private\")", 1, "Y"},
        {"=HasFlag(%INDI%,\"Private\")", 2, ""},
        {"=HasFlag(%INDI%,\"Living\")", 1, ""},
        {"=HasFlag(%INDI%,\"\")", 1, ""},
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, SexTexts)
{
    const FnCase cases[] = {
        {"=Sex(%INDI%)", 1, "male"},
        {"=Sex(%INDI%)", 2, "female"},
        {"=Sex(%INDI%)", 5, "male"},                              // unknown, no third text
        {"=Sex(%INDI%,\"he\",\"she\")", 5, "he"},
        {"=Sex(%INDI%,\"he\",\"she\",\"they\")", 5, "they"},
        {"=Sex(%INDI%,\"\",\"she\")", 1, ""},
        {"=Sex(%INDI%,\"he\",\"she\")", 4, "she"},
        {"=Sex(Record(99),\"he\",\"she\")", 4, ""},            // no individual
    };
    RunCases(cases);
    // Copied only when it fits whole.
    EXPECT_EQ(Eval(QStringLiteral("=Sex(%INDI%)"), 2, 6), QString());
    EXPECT_EQ(Eval(QStringLiteral("=Sex(%INDI%)"), 2, 7), QStringLiteral("female"));
}

class FnTestLists : public CQkNamedListSource
{
public:
    bool ListExists(const QString &name) const override { return name == QLatin1String("Kin"); }
    bool ListContains(const QString &name, const CDataNode *record) const override
    {
        return name == QLatin1String("Kin") && (record == FindIndRecById(1) || record == FindIndRecById(2));
    }
    QString ListItemNote(const QString &name, const CDataNode *record) const override
    {
        return ListContains(name, record) && record == FindIndRecById(2) ? QStringLiteral("cousin") : QString();
    }
};

TEST_F(FnRecordsTest, NamedLists)
{
    const FnCase withoutSource[] = {
        {"=IsInList(%INDI%,\"Kin\")", 1, ""},
    };
    RunCases(withoutSource);
    FnTestLists lists;
    SetQkNamedListSource(&lists);
    const FnCase cases[] = {
        {"=IsInList(%INDI%,\"Kin\")", 1, "Y"},
        {"=IsInList(%INDI%,\"Kin\")", 3, ""},
        {"=IsInList(%INDI%,\"Other\")", 1, ""},
        {"=HasNoteInList(%INDI%,\"Kin\")", 1, ""},
        {"=HasNoteInList(%INDI%,\"Kin\")", 2, "Y"},
    };
    RunCases(cases);
    SetQkNamedListSource(nullptr);
}

TEST_F(FnRecordsTest, TitlesOfItems)
{
    const FnCase cases[] = {
        {"=GetDisplayText(%INDI.BIRT%)", 6, "Birth 1 June 1849, Pierre DUPONT"},
        {"=GetDisplayText(%INDI.BIRT%,MIN)", 6, "Birth 1 June 1849"},
        {"=GetDisplayText(%INDI.FAMS>MARR%)", 1, "Marriage 1875, ...of John SMITH and Mary JONES"},
        {"=GetDisplayText(%INDI%)", 2, "Mary JONES"},
        {"=GetDisplayText(%INDI.DEAT%)", 2, ""},
    };
    RunCases(cases);
}

TEST_F(FnRecordsTest, DataWarnings)
{
    const FnCase cases[] = {
        {"=GetDataWarning(%INDI.CENS.DATE%,1)", 6, "Date is earlier than the individual's birth date."},
        {"=GetDataWarning(%INDI.CENS.DATE%,2)", 6, ""},
        // After the date's own warning (it lies in the gap of the 1752 changeover).
        {"=GetDataWarning(%INDI.RESI.DATE%,2)", 6, "Date is earlier than the individual's birth date."},
        {"=GetDataWarning(%INDI.BIRT.DATE%,1)", 3, ""},
    };
    RunCases(cases);
    EXPECT_TRUE(Eval(QStringLiteral("=GetDataWarning(%INDI.RESI.DATE%,1)"), 6)
                    .startsWith(QStringLiteral("The date entered is not valid.")));
}

TEST_F(FnRecordsTest, DataWarningOfAValidDateIsEmpty)
{
    EXPECT_EQ(Eval(QStringLiteral("=GetDataWarning(%INDI.BIRT.DATE%,1)"), 2), QString());
    EXPECT_EQ(Eval(QStringLiteral("=GetDataWarning(%INDI.BIRT%,1)"), 2), QString());
}

} // namespace

namespace {

class FnDistanceTest : public QueryFnTest::FunctionsFixture {};

TEST_F(FnDistanceTest, DistancesBetweenPlaces)
{
    const QueryFnTest::FnCase cases[] = {
        {"=DistanceBetween(Record(1,\"P\"),Record(2,\"P\"),KMS)", 1, "1"},
        {"=DistanceBetween(Record(1,\"P\"),Record(2,\"P\"),MILES)", 1, "1"},   // 0.62 rounds up
        {"=DistanceBetween(Record(1,\"P\"),Record(3,\"P\"),MILES)", 1, "0"},   // 0.43 rounds down
        {"=DistanceBetween(Record(1,\"P\"),Record(3,\"P\"),KMS)", 1, "1"},
        {"=DistanceBetween(Record(1,\"P\"),Record(1,\"P\"),KMS)", 1, "0"},
        {"=DistanceBetween(Record(1,\"P\"),Record(4,\"P\"),KMS)", 1, ""},      // no map position
        {"=DistanceBetween(Record(1,\"P\"),Record(5,\"P\"),KMS)", 1, ""},      // latitude 91
        {"=DistanceBetween(%INDI%,Record(1,\"P\"),KMS)", 1, ""},
    };
    RunCases(cases);
}

} // namespace

#include "model/facts/templatestring.h"
#include "query/queryservices.h"

namespace {

class FnCaptionTest : public QueryFnTest::FunctionsFixture {};

// The Property Box's caption template shows the record's id once RecordId exists.
TEST_F(FnCaptionTest, CaptionTemplatesShowTheRecordId)
{
    RegisterQueryServices();
    CTemplateString caption(QStringLiteral("Individual: %INDI% [=RecordId()]"));
    ASSERT_TRUE(caption.HasTemplate());
    EXPECT_EQ(caption.Expand(Ind(3)), QStringLiteral("Individual: William SMITH [3]"));
    CTemplateString dates(QStringLiteral("%INDI.NAME% (=LifeDates())"));
    EXPECT_EQ(dates.Expand(Ind(1)), QStringLiteral("John SMITH (1850-1910)"));
    UnregisterQueryServices();
}

} // namespace
