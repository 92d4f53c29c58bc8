// Fact sentences and the narrative report kinds on a small family: the
// sentence builder's parts and texts, names and pronouns, ancestors and
// descendants by generation (numbering, pedigree collapse, "+" children,
// the couple's family told once) and privacy.

#include "model/datamodel.h"
#include "report/tests/sectiontext.h"
#include "model/facts/factsentence.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/noterec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// George and Edith have Walter and Ivy; Walter and Nora have Alan (who has
// a family) and June; Alan married Ivy, his aunt, so that Tom's pedigree
// meets George and Edith twice.
const char kNarrGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME George /Hale/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Edith /Marsh/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Walter /Hale/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1880\n2 PLAC Ashby\n"
    "1 OCCU Miller\n1 DEAT\n2 DATE 1950\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Ivy /Hale/\n1 SEX F\n1 BIRT\n2 DATE 1885\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Nora /Field/\n1 SEX F\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Alan /Hale/\n1 SEX M\n1 BIRT\n2 DATE 1906\n1 FAMC @F2@\n1 FAMS @F3@\n"
    "0 @I7@ INDI\n1 NAME June /Hale/\n1 SEX F\n1 BIRT\n2 DATE 1908\n2 PLAC Ashby\n1 FAMC @F2@\n"
    "0 @I8@ INDI\n1 NAME Tom /Hale/\n1 SEX M\n1 FAMC @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 MARR\n2 DATE 1905\n2 PLAC Ashby\n1 CHIL @I6@\n1 CHIL @I7@\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 WIFE @I4@\n1 CHIL @I8@\n"
    "0 @N1@ NOTE Mill accounts of the Hale family\n"
    // Couples without events, told by their status; a married couple with
    // facts of their own for the partner's paragraph; a birth with a note
    // of three paragraphs.
    "0 @I9@ INDI\n1 NAME Frank /Stone/\n1 SEX M\n1 FAMS @F4@\n"
    "0 @I10@ INDI\n1 NAME Rose /Bell/\n1 SEX F\n1 FAMS @F4@\n"
    "0 @I11@ INDI\n1 NAME Hugh /Dale/\n1 SEX M\n1 BIRT\n2 DATE 1870\n1 FAMS @F5@\n"
    "0 @I12@ INDI\n1 NAME Jane /Moss/\n1 SEX F\n1 FAMS @F5@\n1 FAMS @F7@\n"
    "0 @I13@ INDI\n1 NAME Paul /Ward/\n1 SEX M\n1 BIRT\n2 DATE 1900\n"
    "2 NOTE The family kept a mill.\n3 CONT It burnt down in 1910.\n3 CONT They moved to Leeds\n"
    "1 FAMS @F6@\n"
    "0 @I14@ INDI\n1 NAME Anne /Cole/\n1 SEX F\n1 BIRT\n2 DATE 1902\n1 FAMS @F6@\n"
    "0 @I15@ INDI\n1 NAME Carl /Moss/\n1 SEX M\n1 FAMS @F7@\n"
    "0 @F4@ FAM\n1 HUSB @I9@\n1 WIFE @I10@\n1 _STAT UNMARRIED\n"
    "0 @F5@ FAM\n1 HUSB @I11@\n1 WIFE @I12@\n1 _STAT NEVER_MARRIED\n"
    "0 @F6@ FAM\n1 HUSB @I13@\n1 WIFE @I14@\n1 MARR\n2 DATE 1925\n"
    "0 @F7@ FAM\n1 HUSB @I15@\n1 WIFE @I12@\n"
    "0 TRLR\n";

class NarrativeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kNarrGedcom), QStringLiteral("narr.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }
    static CFamRec *Family(int id) { return dynamic_cast<CFamRec *>(FindRecordById(int(RecordKind::Family), id)); }

    static std::unique_ptr<CNewReport> Make(int type)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, QStringLiteral("Narrative"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (report) {
            report->options.includeSources = false;
            report->options.flags[RptFlag::DatesWithNames] = false;
            report->options.flags[RptFlag::RecordIds] = false;
        }
        return report;
    }

    static QString Generate(CNewReport &report, CIndRec *subject)
    {
        report.SetSingleSubject(subject);
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString text;
        if (report.EntryCount() > 0)
            RptCollectSectionText(report.Entry(0)->Sections(), text);
        return text;
    }
};

}   // namespace

TEST_F(NarrativeTest, FactSentence_TemplatesExpandedForThePerson)
{
    CIndRec *walter = Person(3);
    ASSERT_TRUE(walter);
    auto fact = [&](const CRecordNode *record, int typeId) { return record->FindChild(typeId); };
    const struct
    {
        const char *name;
        const CDataNode *fact;
        const CIndRec *person;
        const char *sentence;
    } cases[] = {
        {"date and place", fact(walter, RecTypeId::Birt), walter, "Walter HALE was born on 3 March 1880 in Ashby."},
        {"date and age, no blank left by the place", fact(walter, RecTypeId::Deat), walter, "Walter HALE died in 1950 (age 69-70)."},
        {"optional value with a/an", fact(walter, TypeId::OCCU), walter, "Walter HALE was a Miller."},
        {"couple of a family fact", fact(Family(2), RecTypeId::Marr), walter,
         "Walter HALE and Nora FIELD were married in 1905 in Ashby."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.fact);
        EXPECT_EQ(FactSentence(c.fact, c.person).toStdString(), std::string(c.sentence));
    }
    // The part form: the person is a reference with its pronoun, the values text.
    QList<CSentencePart> parts;
    ASSERT_TRUE(BuildSentence(fact(walter, RecTypeId::Birt), walter, parts));
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts[0].kind, SentencePartKind::Individual);
    EXPECT_EQ(parts[0].record, walter);
    EXPECT_EQ(parts[0].pronoun, QStringLiteral("he"));
    EXPECT_TRUE(parts[0].capitalise);
    EXPECT_EQ(parts[1].kind, SentencePartKind::Literal);
    EXPECT_EQ(parts[1].text, QStringLiteral("was born"));
}

TEST_F(NarrativeTest, IndividualNarrative_NameThenPronounsFamiliesAndChildren)
{
    auto report = Make(10);
    ASSERT_TRUE(report);
    const QString text = Generate(*report, Person(3));
    SCOPED_TRACE(text.toStdString());
    // Parentage first, then the facts with pronouns.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Walter HALE\",text></b> was the son of George HALE and Edith MARSH.")));
    EXPECT_TRUE(text.contains(QStringLiteral(" He was born on 3 Mar 1880 in Ashby.")));
    EXPECT_TRUE(text.contains(QStringLiteral(" He died in 1950 (age 69-70). He and <rec=2,\"Nora FIELD\",text> were married in 1905 in Ashby.")));
    // The family: partner and the children told briefly.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Nora FIELD\",text> and Walter HALE had the following children:")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"June HALE (1908- )\",text>.   <i>June was born in 1908 in Ashby.</i>")));
}

TEST_F(NarrativeTest, AncestorsByGeneration_NumbersOnceThroughPedigreeCollapse)
{
    auto report = Make(9);
    ASSERT_TRUE(report);
    report->options.gens = 4;
    const QString text = Generate(*report, Person(8));
    SCOPED_TRACE(text.toStdString());
    // Tom 1; Alan 2, Ivy 3; Walter 4, Nora 5, George 6, Edith 7; George and
    // Edith met again as Walter's parents keep 6 and 7 and are told once.
    for (const char *heading : {"Second Generation", "Third Generation"})
        EXPECT_TRUE(text.contains(QLatin1String(heading)));
    EXPECT_FALSE(text.contains(QStringLiteral("Fourth Generation")));   // nobody new
    for (const auto &[number, name] : std::initializer_list<std::pair<int, const char *>>{
             {1, "Tom HALE"}, {2, "Alan HALE"}, {3, "Ivy HALE"}, {4, "Walter HALE"}, {5, "Nora FIELD"},
             {6, "George HALE"}, {7, "Edith MARSH"}}) {
        EXPECT_TRUE(text.contains(QStringLiteral("<row>%1.|<b><rec=").arg(number) + QString())
                    || text.contains(QStringLiteral("<row>%1.|").arg(number)))
            << number;
        EXPECT_EQ(text.count(QStringLiteral("<row>%1.|").arg(number)), 1) << name;
    }
    // The couple's family (Alan and Ivy, Tom's parents) is told after Ivy,
    // once; Tom is named there with his number.
    EXPECT_EQ(text.count(QStringLiteral("had the following children:")),
              text.count(QStringLiteral("<table=\"2tab|1tab|auto\"")));
    EXPECT_EQ(text.count(QStringLiteral("<align=\"r\">1||<indent=1,-1><rec=")), 1);
    // Walter's and Ivy's parents' family is told once, after Edith.
    EXPECT_EQ(text.count(QStringLiteral("<align=\"r\">4||<indent=1,-1><rec=")), 1);
    EXPECT_LT(text.indexOf(QStringLiteral("<row>7.|")), text.indexOf(QStringLiteral("<align=\"r\">4||")));
}

TEST_F(NarrativeTest, DescendantsByGeneration_ContinuedChildrenGetPlus)
{
    auto report = Make(8);
    ASSERT_TRUE(report);
    report->options.flags[RptFlag::OneSectionPer] = false;
    report->options.gens = 3;
    QString text = Generate(*report, Person(3));
    SCOPED_TRACE(text.toStdString());
    // Alan has a family: "+2" and his own block in the second generation;
    // June has none: "3", told briefly in italics.
    EXPECT_TRUE(text.contains(QStringLiteral("<align=\"r\">+2||")));
    EXPECT_TRUE(text.contains(QStringLiteral("<align=\"r\">3||")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n#1 Second Generation\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>2.|")));
    EXPECT_TRUE(text.contains(QStringLiteral(".   <i>June was born in 1908 in Ashby.</i>")));

    // One generation: no child is continued.
    report->options.gens = 1;
    text = Generate(*report, Person(3));
    EXPECT_FALSE(text.contains(QStringLiteral("\">+"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Second Generation")));
}

TEST_F(NarrativeTest, Privacy_ExcludedNamedNowhereWithheldWithoutDetails)
{
    CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false);
    ASSERT_NE(priv, nullptr);
    CIndRec *nora = Person(5);
    CIndRec *june = Person(7);
    for (CIndRec *who : {nora, june}) {
        CDataNode *flags = who->AddChildOfType(TypeId::Flags);
        ASSERT_NE(flags, nullptr);
        ASSERT_TRUE(flags->AddChild(priv));
    }
    CDataNode::BroadcastAndCommit();
    struct Cleanup {
        QList<CIndRec *> who;
        ~Cleanup()
        {
            for (CIndRec *w : who)
                if (CDataNode *f = w->FindChild(TypeId::Flags))
                    w->DeleteChild(f);
            CDataNode::BroadcastAndCommit();
        }
    } cleanup{{nora, june}};

    for (int type : {8, 9, 10}) {
        SCOPED_TRACE(type);
        auto report = Make(type);
        ASSERT_TRUE(report);
        report->options.excludePrivate = true;
        const QString text = Generate(*report, type == 9 ? Person(6) : Person(3));
        EXPECT_FALSE(text.contains(QStringLiteral("Nora"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("June"))) << text.toStdString();
    }
    // Withheld: June is named, without her birth.
    auto report = Make(10);
    report->options.hideDetails = true;
    report->options.hideDetailsFlag = QStringLiteral("Private");
    const QString text = Generate(*report, june);
    EXPECT_TRUE(text.contains(QStringLiteral("June HALE"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1908"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("born"))) << text.toStdString();
}

TEST_F(NarrativeTest, DataList_ValuesWithTheirUses)
{
    const struct
    {
        int list;
        const char *body;
    } cases[] = {
        // Ashby: Walter's birth, June's birth and the marriage.
        {0, "<table=\"auto|5em\",\"autostyle\",\"configcolindents noborder\">\n<row>Ashby|<align=r>3</row>\n</table>"},
        {1, "<table=\"auto|5em\",\"autostyle\",\"configcolindents noborder\">\n<row>Miller|<align=r>1</row>\n</table>"},
        {2, "\n\\<Empty List\\>\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(7, QStringLiteral("Data List"), kRptCustom, c.list, 0, error));
        ASSERT_TRUE(report);
        ASSERT_TRUE(report->Generate(nullptr, true));
        ASSERT_GE(report->EntryCount(), 1);
        const CNewRptEntry *entry = report->Entry(0);
        EXPECT_EQ(entry->kind, CNewRptEntry::kSpecial);
        ASSERT_TRUE(entry->Sections());
        EXPECT_EQ(entry->Sections()->body.text.toStdString(), std::string(c.body));
    }
    // A sub-index past the seven lists makes no report.
    QString error;
    EXPECT_EQ(CreateReport(7, QStringLiteral("Data List"), kRptCustom, 7, 0, error), nullptr);
}

TEST_F(NarrativeTest, RecordReport_FieldOutlineFollowsFamilyLinks)
{
    QString error;
    std::unique_ptr<CNewReport> report(CreateReport(6, QStringLiteral("Details"), kRptCustom, 0, 0, error));
    ASSERT_TRUE(report);
    report->options.flags[24] = true;   // "Show Graphics"
    report->options.flags[27] = true;   // "Linked Family Records"
    report->options.flags[RptFlag::RecordIds] = false;
    report->options.flags[RptFlag::DatesWithNames] = false;
    report->SetSingleSubject(Person(3));
    ASSERT_TRUE(report->Generate(nullptr, true));
    const QString body = report->Entry(0)->Sections()->body.text;
    SCOPED_TRACE(body.toStdString());
    EXPECT_TRUE(body.startsWith(QStringLiteral("\nWalter HALE\n\u2022 ")));
    EXPECT_TRUE(body.contains(QStringLiteral("\n>\u25E6 Place: Ashby")));       // a field of the birth
    // The parents' family, followed from the link: its fields one level in.
    EXPECT_TRUE(body.contains(QStringLiteral("\n>\u25BA ")));
    EXPECT_TRUE(body.contains(QStringLiteral(": George HALE")));

    // Without following families the link's line names the family, no more.
    report->options.flags[27] = false;
    ASSERT_TRUE(report->Generate(nullptr, true));
    EXPECT_FALSE(report->Entry(0)->Sections()->body.text.contains(QStringLiteral("\u25BA")));
}

TEST_F(NarrativeTest, RecordReport_LongNoteHeadingCutAtAWord)
{
    // Words of six letters and a blank: the blank before index 250 is at 244.
    QString words;
    for (int i = 1; i <= 60; ++i)
        words += QStringLiteral("w%1 ").arg(i, 5, 10, QLatin1Char('0'));
    words = words.trimmed();
    auto *note = dynamic_cast<CNoteRec *>(FindRecordById(int(RecordKind::Note), 1));
    ASSERT_TRUE(note && note->GetTextField());
    const QString shortText = QStringLiteral("Mill accounts of the Hale family");
    struct Case
    {
        QString text;
        QString heading;
    } cases[] = {
        {words, words.left(244) + QStringLiteral("...")},
        {words.left(250), words.left(250)},   // 250 characters: whole
        {QStringLiteral("x").repeated(260), QStringLiteral("x").repeated(250) + QStringLiteral("...")},   // no blank
        {shortText, shortText},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(note->GetTextField()->SetTextValue(c.text));
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(6, QStringLiteral("Note Details"), kRptCustom,
                                                        int(RecordKind::Note), 0, error));
        ASSERT_TRUE(report) << error.toStdString();
        report->options.flags[RptFlag::RecordIds] = false;
        report->SetSingleSubject(note);
        ASSERT_TRUE(report->Generate(nullptr, true));
        EXPECT_EQ(report->Entry(0)->Sections()->heading.text, c.heading) << c.text.size();
    }
    ASSERT_TRUE(note->GetTextField()->SetTextValue(shortText));
}

// With "Dates with Names", a person's first naming carries life dates
// however the paragraph opens: with the parentage phrase or straight with
// a fact sentence (a person without parents, an ancestor past the first
// generation); a partner named first in the children intro gets them too.
TEST_F(NarrativeTest, DatesWithNames_FirstMentionOfEveryoneCarriesLifeDates)
{
    const struct
    {
        const char *name;
        int type;
        int subject;
        bool dates;
        bool recordIds;
        std::vector<const char *> present;
        std::vector<const char *> absent;
    } cases[] = {
        {"no parents: opens with a fact", 10, 1, true, false,
         {"\"George HALE\",text></b> (1850- ) was born in 1850."},
         {}},
        {"dates before the record id", 10, 1, true, true,
         {"\"George HALE\",text></b> (1850- ) [1] was born in 1850."},
         {}},
        {"option off: no dates", 10, 1, false, false,
         {"\"George HALE\",text></b> was born in 1850."},
         {"</b> (1850- )"}},
        {"opens with parentage: dates once", 10, 3, true, false,
         {"\"Walter HALE\",text></b> (1880-1950) was the son of George HALE (1850- )",
          " He was born on 3 Mar 1880 in Ashby."},
         {"He (1880-1950)"}},
        {"partner first named in the couple's sentence, not again in the children intro", 10, 4, true, false,
         {"\"Ivy HALE\",text></b> (1885- ) was the daughter of",
          "She married <rec=2,\"Alan HALE\",text> (1906- ).",
          "\"Alan HALE\",text> and Ivy HALE had the following children:"},
         {}},
        {"ancestors past the first generation", 9, 8, true, false,
         {"<row>2.|<b><rec=1,\"Alan HALE\",text></b> (1906- ) was born in 1906.",
          "<row>3.|<b><rec=1,\"Ivy HALE\",text></b> (1885- ) was born in 1885.",
          "(1906- ).  She and Alan HALE had the following children:</row></table>"},
         // Ivy's row goes on with the couple's children; Alan, told just
         // above, is not named or dated again in a row of its own.
         {"\"Alan HALE\",text> (1906- ) and", "\"Alan HALE\",text> and Ivy HALE had"}},
        {"descendants: the continued child's own block", 8, 3, true, false,
         {"<row>2.|<b><rec=1,\"Alan HALE\",text></b> (1906- ) was born in 1906."},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Make(c.type);
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::DatesWithNames] = c.dates;
        report->options.flags[RptFlag::RecordIds] = c.recordIds;
        report->options.flags[RptFlag::ParentInfo] = false;   // later generations open with a fact
        report->options.gens = 2;
        const QString text = Generate(*report, Person(c.subject));
        SCOPED_TRACE(text.toStdString());
        for (const char *want : c.present)
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want;
        for (const char *not_wanted : c.absent)
            EXPECT_FALSE(text.contains(QString::fromUtf8(not_wanted))) << not_wanted;
    }

    // A withheld subject is named without dates.
    CTypeNode *priv = FindFlagType(QStringLiteral("Private"), false);
    ASSERT_NE(priv, nullptr);
    CIndRec *george = Person(1);
    CDataNode *flags = george->AddChildOfType(TypeId::Flags);
    ASSERT_TRUE(flags && flags->AddChild(priv));
    CDataNode::BroadcastAndCommit();
    auto report = Make(10);
    report->options.flags[RptFlag::DatesWithNames] = true;
    report->options.hideDetails = true;
    report->options.hideDetailsFlag = QStringLiteral("Private");
    const QString text = Generate(*report, george);
    george->DeleteChild(george->FindChild(TypeId::Flags));
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(text.contains(QStringLiteral("George HALE"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1850"))) << text.toStdString();
}

TEST_F(NarrativeTest, PartnerParagraph_OpensWithThePartnerNamedInBold)
{
    auto report = Make(10);
    ASSERT_TRUE(report);
    report->options.flags[RptFlag::SpouseEvents] = true;
    report->options.flags[RptFlag::IncFactNotes] = false;
    const QString text = Generate(*report, Person(13));
    SCOPED_TRACE(text.toStdString());
    // Paul's paragraph, then Anne's: she is named in bold at its start, and
    // the couple's marriage names Paul, not "She and ..." with nobody named.
    EXPECT_TRUE(text.contains(QStringLiteral("\"Paul WARD\",text></b> was born in 1900.")));
    EXPECT_TRUE(text.contains(QStringLiteral("<row>|<b><rec=")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Anne COLE\",text></b> was born in 1902. She and <rec=")));
    EXPECT_FALSE(text.contains(QStringLiteral("<row>|She was born")));
}

TEST_F(NarrativeTest, FamiliesWithoutEvents_ToldByTheirStatus)
{
    const struct
    {
        const char *name;
        int subject;
        bool virtualFacts;
        const char *present;
        const char *absent;
    } cases[] = {
        {"unmarried couple", 9, true, "\"Frank STONE\",text></b> and <rec=2,\"Rose BELL\",text> were an unmarried couple.",
         nullptr},
        {"never married, after a fact: the pronoun", 11, true,
         "was born in 1870. He had a relationship with <rec=2,\"Jane MOSS\",text>.", nullptr},
        {"no status: married; each family told", 12, true, "\"Jane MOSS\",text></b> had a relationship with <rec=",
         nullptr},
        {"no status: married", 12, true, ". She married <rec=3,\"Carl MOSS\",text>.", nullptr},
        {"option off: not told", 9, false, "\"Frank STONE\",text></b>", "unmarried couple"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto report = Make(10);
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::VirtualFacts] = c.virtualFacts;
        const QString text = Generate(*report, Person(c.subject));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.present))) << c.present;
        if (c.absent)
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << c.absent;
    }
}

TEST_F(NarrativeTest, NoteOfSeveralParagraphs_KeepsItsParagraphsAndABlankLineAfter)
{
    auto report = Make(10);
    ASSERT_TRUE(report);
    report->options.flags[RptFlag::IncFactNotes] = true;
    const QString text = Generate(*report, Person(13));
    SCOPED_TRACE(text.toStdString());
    // The note follows its sentence; its paragraphs stay apart and the next
    // sentence starts after a blank line.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "was born in 1900. The family kept a mill.\nIt burnt down in 1910.\nThey moved to Leeds.\n\n")));
}

TEST_F(NarrativeTest, NameOptions_ReachTheParagraph)
{
    auto report = Make(10);
    ASSERT_TRUE(report);
    report->options.flags[RptFlag::IncAltNames] = true;
    CIndRec *frank = Person(9);
    CDataNode *second = frank->AddChildOfType(RecTypeId::Name);
    ASSERT_NE(second, nullptr);
    second->SetTextValue(QStringLiteral("Francis /Stone/"));
    CDataNode::BroadcastAndCommit();
    const QString text = Generate(*report, frank);
    frank->DeleteChild(second);
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(text.contains(QStringLiteral("also known as Francis STONE"))) << text.toStdString();
}

// "Preferred Names": a child told in the children table is named by the
// given name used; a child told in a block of its own keeps the full name.
TEST_F(NarrativeTest, PreferredNames_ForAChildToldInTheTable)
{
    CDataNode *name = Person(7)->FindChild(RecTypeId::Name);
    ASSERT_NE(name, nullptr);
    CDataNode *used = name->AddChildOfType(RecTypeId::KnownAs);
    ASSERT_NE(used, nullptr);
    used->SetTextValue(QStringLiteral("Junie"));
    CDataNode::BroadcastAndCommit();
    for (const bool preferred : {true, false}) {
        SCOPED_TRACE(preferred);
        auto report = Make(10);
        ASSERT_TRUE(report);
        report->options.flags[RptFlag::PreferredNames] = preferred;
        const QString text = Generate(*report, Person(3));
        EXPECT_EQ(text.contains(QStringLiteral("\"Junie HALE (1908- )\",text>")), preferred) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("\"June HALE (1908- )\",text>")), !preferred) << text.toStdString();
    }
    name->DeleteChild(used);
    CDataNode::BroadcastAndCommit();
}
