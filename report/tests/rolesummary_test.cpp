// A fact row tells who else took part in the fact: each witness with the
// role it played after the value and the place; a witness the report leaves
// out (the "Private" flag under "Exclude private") is not named, a link
// labelled "{blank}" says nothing, and an event's bare "Y" is not its value.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/records/rolesummary.h"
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

// Ann's baptism (before 1801) was witnessed by John (godfather), Ivy
// (private) and Kit (a link with the blank label); her death is a bare "Y";
// she was a weaver.
const char kWitnessGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Dale/\n1 SEX F\n"
    "1 BAPM\n2 DATE BEF 1801\n2 PLAC St Mary, Leeds\n"
    "2 _WITN @I2@\n3 ROLE Godfather\n2 _WITN @I3@\n3 ROLE Godmother\n2 _WITN @I4@\n3 _SENT {blank}\n"
    "1 OCCU Weaver\n2 PLAC Leeds\n1 DEAT Y\n"
    "0 @I2@ INDI\n1 NAME John /Rigg/\n1 SEX M\n"
    "0 @I3@ INDI\n1 NAME Ivy /Rook/\n1 SEX F\n"
    "0 @I4@ INDI\n1 NAME Kit /Lowe/\n1 SEX M\n"
    "0 TRLR\n";

void Collect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += s->heading.text + u'\n' + s->body.text + u'\n';
        Collect(s->FirstChild(), out);
    }
}

class RoleSummaryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kWitnessGedcom), QStringLiteral("witness.ged")), 0);
        CTypeNode *flag = FindFlagType(QStringLiteral("Private"), false);
        ASSERT_NE(flag, nullptr);
        CDataNode *flags = Person(3)->AddChildOfType(TypeId::Flags);
        ASSERT_TRUE(flags && flags->AddChild(flag));
        CDataNode::BroadcastAndCommit();
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(FindRecordById(int(RecordKind::Individual), id)); }
};

TEST_F(RoleSummaryTest, ValuePlaceAndWitnesses)
{
    const CDataNode *bapm = Person(1)->FindChild(TypeId::BAPM);
    ASSERT_NE(bapm, nullptr);
    // Every witness but the blank-labelled one, in record order.
    const QString all = GetRoleSummary(bapm, QStringLiteral(", "));
    EXPECT_TRUE(all.startsWith(QStringLiteral("St Mary, Leeds, Godfather: John"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Godmother: Ivy"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Kit"))) << all.toStdString();
    // A witness the caller hides is left out with its role.
    const QString hidden = GetRoleSummary(bapm, QStringLiteral("; "), [](const CIndRec *w) {
        return w == Person(3) ? QString() : QStringLiteral("W");
    });
    EXPECT_EQ(hidden, QStringLiteral("St Mary, Leeds; Godfather: W"));

    struct Case { int type; const char *expected; } cases[] = {
        {TypeId::OCCU, "Weaver, Leeds"},
        {TypeId::DEAT, ""},   // "Y" only says that she died
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(GetRoleSummary(Person(1)->FindChild(c.type), QStringLiteral(", ")), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(GetRoleSummary(nullptr, QStringLiteral(", ")).isEmpty());
}

TEST_F(RoleSummaryTest, IndividualSummaryNamesWitnessesButNotTheExcluded)
{
    QString error;
    std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Witnesses"), kRptCustom, 0, 0, error));
    ASSERT_TRUE(report) << error.toStdString();
    report->options.excludePrivate = true;
    report->SetSingleSubject(Person(1));
    ASSERT_TRUE(report->Generate(nullptr, true));
    QString text;
    for (int i = 0; i < report->EntryCount(); ++i)
        Collect(report->Entry(i)->Sections(), text);
    EXPECT_TRUE(text.contains(QStringLiteral("Godfather: John"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ivy"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Godmother"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Kit"))) << text.toStdString();
}

// Outline lines: a fact with neither date nor place is told by its label; a
// witnessed fact has no label, so its date starts the line, capitalised.
TEST_F(RoleSummaryTest, OutlineLines_LabelAloneAndACapitalisedDate)
{
    const struct { int person; const char *present; const char *absent; } cases[] = {
        {1, "Death.", "Death,"},
        {2, "Bef 1801, Godfather at Baptism of Ann DALE.", "bef 1801"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present);
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(3, QStringLiteral("Outline"), kRptCustom, 0, 0, error));
        ASSERT_TRUE(report) << error.toStdString();
        report->options.includeSources = false;
        report->SetSingleSubject(Person(c.person));
        ASSERT_TRUE(report->Generate(nullptr, true));
        QString text;
        Collect(report->Entry(0)->Sections(), text);
        EXPECT_TRUE(text.contains(QLatin1String(c.present))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.absent))) << text.toStdString();
    }
}

} // namespace
