// The How Related report's pictures (the two people in the summary, the
// people of each path in its detail section), choosing the two people in the
// selector, and a person of a path deleted before the next generation.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/relations/relcache.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"
#include "report/engine/rptsection.h"
#include "report/kinds/howrelated.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Frank and Hazel are first cousins through Bernard, Albert and Dora (Albert
// and Clara's children). Bernard has two portraits, everyone else one; Dora
// is withheld ("Living").
const char kHrPics[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Albert /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 OBJE @O1@\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Clara /Wynn/\n1 SEX F\n1 BIRT\n2 DATE 1822\n1 OBJE @O2@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Bernard /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 OBJE @O3@\n1 OBJE @O4@\n"
    "1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Dora /Fenwick/\n1 SEX F\n1 BIRT\n2 DATE 1852\n1 OBJE @O5@\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I6@ INDI\n1 NAME Frank /Fenwick/\n1 SEX M\n1 BIRT\n2 DATE 1880\n1 OBJE @O6@\n1 FAMC @F2@\n"
    "0 @I8@ INDI\n1 NAME Hazel /Pell/\n1 SEX F\n1 BIRT\n2 DATE 1882\n1 OBJE @O7@\n1 FAMC @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 WIFE @I4@\n1 CHIL @I8@\n"
    "0 @O1@ OBJE\n1 FILE albert.jpg\n2 FORM jpg\n2 TITL Albert\n"
    "0 @O2@ OBJE\n1 FILE clara.jpg\n2 FORM jpg\n2 TITL Clara\n"
    "0 @O3@ OBJE\n1 FILE bernard1.jpg\n2 FORM jpg\n2 TITL Bernard young\n"
    "0 @O4@ OBJE\n1 FILE bernard2.jpg\n2 FORM jpg\n2 TITL Bernard old\n"
    "0 @O5@ OBJE\n1 FILE dora.jpg\n2 FORM jpg\n2 TITL Dora\n"
    "0 @O6@ OBJE\n1 FILE frank.jpg\n2 FORM jpg\n2 TITL Frank\n"
    "0 @O7@ OBJE\n1 FILE hazel.jpg\n2 FORM jpg\n2 TITL Hazel\n"
    "0 TRLR\n";

// Per section: heading and the picture files' base names.
void HrPicCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += QStringLiteral("[%1:%2]").arg(s->heading.text).arg(s->PictureCount());
        HrPicCollect(s->FirstChild(), out);
    }
}

void HrTextCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += s->heading.text + u'\n' + s->body.text + u'\n';
        HrTextCollect(s->FirstChild(), out);
    }
}

class ScriptedSelector : public CRptOpenSink
{
public:
    QList<CRecordNode *> answer;
    bool accept = true;
    bool askedTwo = false;
    bool SelectRecords(int recordKind, bool twoPersons, QList<CRecordNode *> &records) override
    {
        askedTwo = recordKind == 0 && twoPersons;
        if (accept)
            records = answer;
        return accept;
    }
};

class HowRelatedPicturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kHrPics), QStringLiteral("hrpics.ged")), 0);
        CTypeNode *living = FindFlagType(QStringLiteral("Living"), false);
        ASSERT_NE(living, nullptr);
        CDataNode *flags = Person(4)->AddChildOfType(TypeId::Flags);
        ASSERT_TRUE(flags && flags->AddChild(living));
        CDataNode::BroadcastAndCommit();
        ClearRelCaches(true, false);
    }
    void TearDown() override
    {
        SetRptOpenSink(nullptr);
        ClearRelCaches(true, false);
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }

    static std::unique_ptr<CNewReportHowRelated> Make()
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(12, QStringLiteral("How Related"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        auto *hr = dynamic_cast<CNewReportHowRelated *>(report.release());
        hr->options.hideDetails = true;
        hr->options.hideDetailsFlag = QStringLiteral("Living");
        hr->options.maxPics[0] = 2;   // "Max Pics Individuals"
        hr->options.maxPics[2] = 1;   // "Max Pics Children": the path's people
        return std::unique_ptr<CNewReportHowRelated>(hr);
    }

    static QString Generate(CNewReportHowRelated &report, QString *text = nullptr)
    {
        EXPECT_TRUE(report.Generate(nullptr, true));
        QString out;
        if (report.EntryCount() > 0 && report.Entry(0)->Sections())
            HrPicCollect(report.Entry(0)->Sections()->FirstChild(), out);   // the root has none
        if (text) {
            text->clear();
            HrTextCollect(report.Entry(0)->Sections(), *text);
        }
        return out;
    }
};

TEST_F(HowRelatedPicturesTest, SummaryAndPathPictures)
{
    struct Case
    {
        bool picFacts;
        const char *expected;
    } cases[] = {
        // Summary: Frank and Hazel. Path Frank, Bernard (one of two), Albert,
        // Dora (withheld: none), Hazel.
        {true, "[Summary:2][Details:4]"},
        {false, "[Summary:2][Details:2]"},
    };
    for (const Case &c : cases) {
        auto report = Make();
        report->options.picFacts = c.picFacts;
        report->SetPersons(Person(6), Person(8));
        EXPECT_EQ(Generate(*report).toStdString(), c.expected) << c.picFacts;
    }
}

TEST_F(HowRelatedPicturesTest, ChooseSubjectsInTheSelector)
{
    ScriptedSelector sink;
    SetRptOpenSink(&sink);
    auto report = Make();
    report->SetPersons(Person(1), Person(2));

    sink.accept = false;   // Cancel: nothing changes
    EXPECT_FALSE(report->ChooseSubjects());
    EXPECT_TRUE(sink.askedTwo);
    EXPECT_EQ(report->FirstPerson(), Person(1));
    EXPECT_EQ(report->SecondPerson(), Person(2));

    sink.accept = true;
    sink.answer = {Person(6), Person(8)};
    EXPECT_TRUE(report->ChooseSubjects());
    EXPECT_EQ(report->FirstPerson(), Person(6));
    EXPECT_EQ(report->SecondPerson(), Person(8));
    EXPECT_EQ(report->GetSubjectText(), QStringLiteral("6,8"));

    sink.answer = {Person(3), Person(3)};   // the same one twice
    EXPECT_TRUE(report->ChooseSubjects());
    EXPECT_EQ(report->FirstPerson(), Person(3));
    EXPECT_EQ(report->SecondPerson(), nullptr);
}

TEST_F(HowRelatedPicturesTest, PathPersonDeletedBeforeRegeneration)
{
    auto report = Make();
    report->SetPersons(Person(6), Person(8));
    QString text;
    Generate(*report, &text);
    ASSERT_TRUE(text.contains(QStringLiteral("Bernard"))) << text.toStdString();

    CIndRec *bernard = Person(3);
    ASSERT_TRUE(CDataNode::GetRecordRoot(int(RecordKind::Individual))->DeleteChild(bernard));
    report->OnRecordsDeleted();
    CDataNode::BroadcastAndCommit();   // frees him
    ClearRelCaches(true, false);
    Generate(*report, &text);
    EXPECT_FALSE(text.contains(QStringLiteral("Bernard"))) << text.toStdString();
    EXPECT_EQ(report->FirstPerson(), Person(6));
    EXPECT_EQ(report->SecondPerson(), Person(8));

    // The first person deleted: forgotten, the report still generates.
    CIndRec *frank = Person(6);
    ASSERT_TRUE(CDataNode::GetRecordRoot(int(RecordKind::Individual))->DeleteChild(frank));
    report->OnRecordsDeleted();
    CDataNode::BroadcastAndCommit();
    ClearRelCaches(true, false);
    EXPECT_EQ(report->FirstPerson(), nullptr);
    Generate(*report, &text);
    EXPECT_FALSE(text.contains(QStringLiteral("Frank")));
}

} // namespace
