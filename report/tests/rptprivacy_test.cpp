// Privacy in every report kind: an excluded person (the "Private" flag under
// "Exclude private") is named nowhere, and a withheld one (the "Living" flag
// under "Hide Details") is named without dates, facts, places or the facts
// of the family.

#include "model/datamodel.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/kinds/howrelated.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// George and Edith have Walter (withheld: born 1880 in Ashby, a miller,
// married Nora in 1905 at Kirkby) and Ivy (excluded: born 1887 in Keswick, a
// dyer); Walter and Nora have Alan; Ivy and Tom have Sam.
const char kPrivacyGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME George /Hale/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Edith /Marsh/\n1 SEX F\n1 BIRT\n2 DATE 1852\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Walter /Hale/\n1 SEX M\n1 BIRT\n2 DATE 3 MAR 1880\n2 PLAC Ashby\n1 OCCU Miller\n"
    "1 NOTE Walter kept bees\n1 FAMC @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Ivy /Hale/\n1 SEX F\n1 BIRT\n2 DATE 1887\n2 PLAC Keswick\n1 OCCU Dyer\n1 FAMC @F1@\n1 FAMS @F3@\n"
    "0 @I5@ INDI\n1 NAME Nora /Field/\n1 SEX F\n1 BIRT\n2 DATE 1882\n1 FAMS @F2@\n"
    "0 @I6@ INDI\n1 NAME Alan /Hale/\n1 SEX M\n1 BIRT\n2 DATE 1906\n1 FAMC @F2@\n"
    "0 @I7@ INDI\n1 NAME Tom /Pike/\n1 SEX M\n1 FAMS @F3@\n"
    "0 @I8@ INDI\n1 NAME Sam /Pike/\n1 SEX M\n1 BIRT\n2 DATE 1910\n1 FAMC @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I5@\n1 MARR\n2 DATE 1905\n2 PLAC Kirkby\n1 CHIL @I6@\n"
    "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I4@\n1 CHIL @I8@\n"
    "0 TRLR\n";

void PrivacyCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += s->heading.text + u'\n' + s->body.text + u'\n';
        PrivacyCollect(s->FirstChild(), out);
    }
}

class ReportPrivacyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kPrivacyGedcom), QStringLiteral("privacy.ged")), 0);
        for (const auto &[id, flagName] : {std::pair{3, "Living"}, std::pair{4, "Private"}}) {
            CTypeNode *flag = FindFlagType(QString::fromLatin1(flagName), false);
            ASSERT_NE(flag, nullptr) << flagName;
            CDataNode *flags = Person(id)->AddChildOfType(TypeId::Flags);
            ASSERT_TRUE(flags && flags->AddChild(flag));
        }
        CDataNode::BroadcastAndCommit();
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }
    static CFamRec *Family(int id) { return dynamic_cast<CFamRec *>(FindRecordById(int(RecordKind::Family), id)); }
};

TEST_F(ReportPrivacyTest, ExcludedNamedNowhereWithheldWithoutDetails)
{
    struct Case
    {
        const char *name;
        int type;
        int subIndex;
        bool family;   // the subject is family 1, else person subjectId
        int subjectId;
        bool namesWalter;   // the report reaches the withheld person
    } cases[] = {
        {"individual summary", 0, 0, false, 1, true},
        {"family group", 1, 0, true, 1, true},
        {"descendant outline", 3, 0, false, 1, true},
        {"ancestor outline", 4, 0, false, 6, true},
        {"descendants by generation", 8, 0, false, 1, true},
        {"ancestors by generation", 9, 0, false, 6, true},
        {"individual narrative", 10, 0, false, 1, true},
        {"individual details", 6, 0, false, 1, true},
        {"family details", 6, 1, true, 1, true},
        {"how related", 12, 0, false, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        std::unique_ptr<CNewReport> report(
            CreateReport(c.type, QStringLiteral("Privacy"), kRptCustom, c.subIndex, 0, error));
        ASSERT_TRUE(report) << error.toStdString();
        report->options.excludePrivate = true;
        report->options.hideDetails = true;
        report->options.hideDetailsFlag = QStringLiteral("Living");
        report->options.flags[RptFlag::DatesWithNames] = true;
        report->options.flags[RptFlag::SectionIndNotes] = true;
        report->options.flags[RptFlag::SpouseEvents] = true;
        report->options.gens = 4;
        if (auto *howRelated = dynamic_cast<CNewReportHowRelated *>(report.get()))
            howRelated->SetPersons(Person(8), Person(6));
        else if (c.family)
            report->SetSingleSubject(Family(c.subjectId));
        else
            report->SetSingleSubject(Person(c.subjectId));
        ASSERT_TRUE(report->Generate(nullptr, true));
        QString text;
        for (int i = 0; i < report->EntryCount(); ++i)
            PrivacyCollect(report->Entry(i)->Sections(), text);
        ASSERT_FALSE(text.trimmed().isEmpty());
        for (const char *hidden : {"Ivy", "1887", "Keswick", "Dyer", "1880", "Ashby", "Miller", "bees", "1905", "Kirkby"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden << "\n" << text.toStdString();
        if (c.namesWalter)
            EXPECT_TRUE(text.contains(QStringLiteral("Walter"))) << text.toStdString();
    }
}

} // namespace
