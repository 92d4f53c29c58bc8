// The individuals who are probably living (no death, burial or cremation;
// born, or married, within the last 100 years) in a report: by default shown
// with basic details only, counted in a note at the report's end; in full
// when "Hide Living" is off (no note then).

#include "model/datamodel.h"
#include "model/records/indrec.h"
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

// Old (born 1850 in York, no death) has Pat (born 1960 in Leeds, no death).
const char kLivingGedcom[] = "0 HEAD\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Old /Young/\n1 SEX M\n1 BIRT\n2 DATE 1850\n2 PLAC York\n"
                             "1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Pat /Young/\n1 SEX F\n1 BIRT\n2 DATE 12 MAR 1960\n2 PLAC Leeds\n"
                             "1 OCCU Nurse\n1 FAMC @F1@\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n"
                             "0 TRLR\n";

void LivingCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += s->heading.text + u'\n' + s->body.text + u'\n';
        LivingCollect(s->FirstChild(), out);
    }
}

class ReportLivingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kLivingGedcom), QStringLiteral("living.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
};

// Catches a living person's birth and occupation in a report by default, the
// option not reaching the report, or the dead withheld with the living.
TEST_F(ReportLivingTest, ProbablyLiving_BasicDetailsUnlessChosen)
{
    CRecordNode *old = FindRecordById(int(RecordKind::Individual), 1);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(CRptSettings().hideLiving) << "the default";
    struct Case
    {
        const char *name;
        int type;
    } kinds[] = {{"descendant outline", 3},
                 {"descendants by generation", 8},
                 {"individual narrative", 10},
                 {"how related", 12}};
    for (const Case &c : kinds) {
        for (const bool hideLiving : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (hideLiving ? " hidden" : " shown"));
            QString error;
            std::unique_ptr<CNewReport> report(CreateReport(c.type, QStringLiteral("Living"), kRptCustom, 0, 0, error));
            ASSERT_TRUE(report) << error.toStdString();
            report->options.hideLiving = hideLiving;
            report->options.flags[RptFlag::DatesWithNames] = true;
            report->options.gens = 3;
            if (auto *howRelated = dynamic_cast<CNewReportHowRelated *>(report.get()))
                howRelated->SetPersons(dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), 2)),
                                       dynamic_cast<CIndRec *>(old));
            else
                report->SetSingleSubject(old);
            ASSERT_TRUE(report->Generate(nullptr, true));
            QString text;
            for (int i = 0; i < report->EntryCount(); ++i)
                LivingCollect(report->Entry(i)->Sections(), text);
            EXPECT_TRUE(text.contains(QStringLiteral("1850"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Pat"))) << text.toStdString();
            const bool note = text.contains(QStringLiteral("Note: 1 individual who is probably living"));
            if (hideLiving) {
                for (const char *hidden : {"1960", "Leeds", "Nurse"})
                    EXPECT_FALSE(text.contains(QString::fromLatin1(hidden))) << hidden << "\n" << text.toStdString();
                EXPECT_TRUE(note) << text.toStdString();
                EXPECT_EQ(report->LivingWithheldCount(), 1);
            } else {
                EXPECT_TRUE(text.contains(QStringLiteral("1960"))) << text.toStdString();
                EXPECT_FALSE(note);
                EXPECT_EQ(report->LivingWithheldCount(), 0);
            }
        }
    }
}

}   // namespace
