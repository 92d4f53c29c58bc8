// The record lists' filter tests: the individual's name search with the
// filter options, and the place, repository, research-note and
// source-template records' tests (case, accents, word starts, empty fields,
// year windows).

#include "model/records/matchscore.h"
#include "model/records/plarec.h"
#include "model/records/reprec.h"
#include "model/records/resnoterec.h"
#include "model/records/srtrec.h"
#include "model/schema/schematypeids.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"

#include "familyfixture.h"

#include <gtest/gtest.h>

namespace {

class RecordFilterTest : public FamilyTest::RecordsTest
{
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        for (const char *name : {"CPlaRec", "CRepRec", "CResNoteRec", "CSrtRec"})
            m_savedClasses.Save(name);
        RegisterNodeClass<CPlaRec>(QStringLiteral("CPlaRec"));
        RegisterNodeClass<CRepRec>(QStringLiteral("CRepRec"));
        RegisterNodeClass<CResNoteRec>(QStringLiteral("CResNoteRec"));
        RegisterNodeClass<CSrtRec>(QStringLiteral("CSrtRec"));
    }

    template <class Rec>
    Rec *NewRecord(int kind)
    {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        EXPECT_NE(root, nullptr) << kind;
        auto *record = root ? dynamic_cast<Rec *>(root->AddChild()) : nullptr;
        EXPECT_NE(record, nullptr) << kind;
        return record;
    }
};

// Bits of the table below: the "TG Filt" options.
enum : int { kMarried = 1, kAllNames = 2, kAllGiven = 4, kAllSurname = 8, kEstimates = 16, kNeedDates = 32 };

NameSearchOptions OptionsOf(int bits)
{
    NameSearchOptions o;
    o.tryMarriedNames = bits & kMarried;
    o.allNames = bits & kAllNames;
    o.givenWordStarts = bits & kAllGiven;
    o.surnameWordStarts = bits & kAllSurname;
    o.useEstimates = bits & kEstimates;
    o.requireDates = bits & kNeedDates;
    return o;
}

// The defaults of the options dialog: all but husbands' surnames.
constexpr int kDefaults = kAllNames | kAllGiven | kAllSurname | kEstimates | kNeedDates;

TEST_F(RecordFilterTest, NameSearch_Table)
{
    CIndRec *emile = Person(QStringLiteral("Émile Henri /Ashworth-Duval/"), kSexMale, QStringLiteral("1850"),
                            QStringLiteral("1910"));
    CIndRec *anne = Person(QStringLiteral("anne marie /de la Cour/"), kSexFemale, QStringLiteral("1820"));
    CIndRec *john = Person(QStringLiteral("John /Ash/"), kSexMale);   // no dates
    CIndRec *mary = Person(QStringLiteral("Mary Ann /Ashby/"), kSexFemale, QString(), QStringLiteral("1890"));
    CIndRec *jane = Person(QStringLiteral("Jane /Carter/"), kSexFemale, QStringLiteral("1830"));
    CIndRec *tom = Person(QStringLiteral("Tom /Ashford/"), kSexMale, QStringLiteral("1828"));
    CFamRec *fam = NewFamily();
    Partner(fam, tom);
    Partner(fam, jane);
    // A second name: found only with alternate names on.
    auto *alias = dynamic_cast<CNameNode *>(john->AddChildOfType(RecTypeId::Name, true));
    ASSERT_NE(alias, nullptr);
    alias->SetText(QStringLiteral("Jack /Ashe/"));
    CDataNode::BroadcastAndCommit();

    struct Case
    {
        const char *what;
        CIndRec *who;
        const char *surname;
        const char *given;
        int from, to;
        int options;
        bool match;
    };
    const Case cases[] = {
        {"empty fields pass", john, "", "", 0, 0, 0, true},
        {"surname prefix", emile, "Ash", "", 0, 0, 0, true},
        {"case ignored", emile, "aSHWO", "", 0, 0, 0, true},
        {"accented letters fold their case", emile, "", "éMI", 0, 0, 0, true},
        {"accents count", emile, "", "Emi", 0, 0, kDefaults, false},
        {"longer than the surname", john, "Ashes", "", 0, 0, kDefaults, false},
        {"later surname part without the option", emile, "Duv", "", 0, 0, 0, false},
        {"later surname part with it", emile, "Duv", "", 0, 0, kAllSurname, true},
        {"particle surname, later word", anne, "cour", "", 0, 0, kAllSurname, true},
        {"second given name without the option", emile, "", "Hen", 0, 0, 0, false},
        {"second given name with it", emile, "", "Hen", 0, 0, kAllGiven, true},
        {"all given names typed", emile, "", "Émile Henri", 0, 0, 0, true},
        {"both must match", emile, "Ash", "Hen", 0, 0, kAllGiven, true},
        {"both must match, given fails", emile, "Ash", "Jo", 0, 0, kDefaults, false},
        {"alternate name off", john, "Ashe", "Jac", 0, 0, 0, false},
        {"alternate name on", john, "Ashe", "Jac", 0, 0, kAllNames, true},
        {"married name off", jane, "Ashf", "", 0, 0, kDefaults, false},
        {"married name on", jane, "Ashf", "Ja", 0, 0, kDefaults | kMarried, true},
        {"men keep their own surname", tom, "Cart", "", 0, 0, kMarried, false},
        {"from year, born after", emile, "", "", 1840, 0, kDefaults, true},
        {"from year, died after", emile, "", "", 1900, 0, kDefaults, true},
        {"from year after death", emile, "", "", 1911, 0, kDefaults, false},
        {"to year before birth", emile, "", "", 0, 1849, kDefaults, false},
        {"window holding the birth", emile, "Ash", "", 1845, 1855, kDefaults, true},
        {"only a death year, inside", mary, "", "", 1880, 1900, kDefaults, true},
        {"only a death year, outside", mary, "", "", 1895, 0, kDefaults, false},
        {"undated excluded", john, "", "", 1800, 1900, kDefaults, false},
        {"undated kept", john, "", "", 1800, 1900, kDefaults & ~kNeedDates, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MatchesNameSearch(c.who, QString::fromUtf8(c.surname), QString::fromUtf8(c.given), c.from, c.to,
                                    OptionsOf(c.options)),
                  c.match);
    }
}

TEST_F(RecordFilterTest, Place_NameOrStandardizedAtWordStarts)
{
    auto *leeds = NewRecord<CPlaRec>(8);
    ASSERT_NE(leeds, nullptr);
    leeds->SetChildText(TypeId::TEXT, QStringLiteral("Leeds, Yorkshire, England"));
    auto *koln = NewRecord<CPlaRec>(8);
    ASSERT_NE(koln, nullptr);
    koln->SetChildText(TypeId::TEXT, QStringLiteral("Köln"));
    koln->SetChildText(TypeId::STAN, QStringLiteral("Cologne, Germany"));
    auto *empty = NewRecord<CPlaRec>(8);
    ASSERT_NE(empty, nullptr);
    const struct
    {
        CPlaRec *place;
        const char *text;
        bool match;
    } cases[] = {
        {leeds, "", true},          {leeds, "lee", true},      {leeds, "YORK", true},  {leeds, "shire", false},
        {leeds, "Leeds, Y", true},  {koln, "köl", true},       {koln, "KÖLN", true},   {koln, "Kol", false},
        {koln, "colo", true},       {koln, "germ", true},      {empty, "", true},      {empty, "a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.place->MatchesFilter(QString::fromUtf8(c.text)), c.match) << c.text;
}

TEST_F(RecordFilterTest, Repository_NameAndAnyAddressPart)
{
    auto *archive = NewRecord<CRepRec>(4);
    ASSERT_NE(archive, nullptr);
    archive->SetChildText(TypeId::NAME, QStringLiteral("West Riding Archive Service"));
    CDataNode *address = archive->AddChildOfType(TypeId::ADDR, true);
    ASSERT_NE(address, nullptr);
    address->SetChildText(3003, QStringLiteral("Newstead Road"));
    address->SetChildText(3032, QStringLiteral("Wakefield"));
    auto *bare = NewRecord<CRepRec>(4);
    ASSERT_NE(bare, nullptr);
    bare->SetChildText(TypeId::NAME, QStringLiteral("Parish chest"));
    const struct
    {
        CRepRec *repository;
        const char *name;
        const char *address;
        bool match;
    } cases[] = {
        {archive, "", "", true},          {archive, "riding", "", true},    {archive, "ARCH", "wake", true},
        {archive, "iding", "", false},    {archive, "", "newst", true},     {archive, "", "Road", true},
        {archive, "West", "Leeds", false}, {bare, "par", "", true},         {bare, "par", "a", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.repository->MatchesFilter(QString::fromUtf8(c.name), QString::fromUtf8(c.address)), c.match)
            << c.name << " / " << c.address;
}

TEST_F(RecordFilterTest, ResearchNote_TitleTypeAndStatusLines)
{
    auto *census = NewRecord<CResNoteRec>(9);
    ASSERT_NE(census, nullptr);
    census->SetChildText(TypeId::TEXT,
                         QStringLiteral("\n  Find the Ashworths in 1851\nType: Census search\nStatus: Open\n"));
    auto *blank = NewRecord<CResNoteRec>(9);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(census->GetTitle(), QStringLiteral("Find the Ashworths in 1851"));
    EXPECT_EQ(census->GetLabelledValue(QStringLiteral("Status:")), QStringLiteral("Open"));
    const struct
    {
        CResNoteRec *note;
        const char *title, *type, *status;
        bool match;
    } cases[] = {
        {census, "", "", "", true},          {census, "find", "", "", true},       {census, "ashw", "", "", true},
        {census, "", "search", "", true},    {census, "", "CENS", "op", true},     {census, "", "", "closed", false},
        {census, "Type", "", "", false},     // the labelled lines are not the title
        {census, "", "Open", "", false},     // nor is one label's value another's
        {blank, "", "", "", true},           {blank, "a", "", "", false},          {blank, "", "", "o", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.note->MatchesFilter(QString::fromUtf8(c.title), QString::fromUtf8(c.type),
                                        QString::fromUtf8(c.status)),
                  c.match)
            << c.title << " / " << c.type << " / " << c.status;
}

TEST_F(RecordFilterTest, SourceTemplate_FourFields)
{
    auto *tpl = NewRecord<CSrtRec>(10);
    ASSERT_NE(tpl, nullptr);
    tpl->SetChildText(TypeId::NAME, QStringLiteral("Census, England (1841-1911)"));
    tpl->SetChildText(TypeId::COLL, QStringLiteral("Essentials"));
    tpl->SetChildText(TypeId::CATG, QStringLiteral("Census Records"));
    tpl->SetChildText(TypeId::SUBC, QStringLiteral("National, Online"));
    auto *bare = NewRecord<CSrtRec>(10);
    ASSERT_NE(bare, nullptr);
    bare->SetChildText(TypeId::NAME, QStringLiteral("Letter"));
    const struct
    {
        CSrtRec *tpl;
        const char *name, *collection, *category, *subcategory;
        bool match;
    } cases[] = {
        {tpl, "", "", "", "", true},          {tpl, "eng", "", "", "", true},     {tpl, "1841", "", "", "", true},
        {tpl, "", "ESS", "rec", "onl", true}, {tpl, "", "", "", "line", false},   {tpl, "cens", "ess", "x", "", false},
        {bare, "let", "", "", "", true},      {bare, "", "e", "", "", false},     {bare, "", "", "", "n", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.tpl->MatchesFilter(QString::fromUtf8(c.name), QString::fromUtf8(c.collection),
                                       QString::fromUtf8(c.category), QString::fromUtf8(c.subcategory)),
                  c.match)
            << c.name << " / " << c.collection << " / " << c.category << " / " << c.subcategory;
}

} // namespace
