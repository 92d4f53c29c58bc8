// How the report kinds tell relationships, on a small file
// (app/tests/data/Hartley.ged): William and Ellen with a birth son (James),
// an adopted son (Robert, "PEDI adopted", "_FREL/_MREL Adopted") and a
// step-daughter (Alice, "_FREL Step"); George, who witnessed their marriage
// and has a marriage of his own with Sarah; Thomas, married with no wife
// recorded; William's residence recorded at "AGE 38y".
#include "model/datamodel.h"
#include "report/tests/sectiontext.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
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

class RelationshipsReport : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_APP_TEST_DATA_DIR "/Hartley.ged"));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("Hartley.ged")), 0);
    }
    static void TearDownTestSuite()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }
    static CRecordNode *Record(RecordKind kind, int id) { return FindRecordById(int(kind), id); }
    static CIndRec *Person(int id) { return dynamic_cast<CIndRec *>(Record(RecordKind::Individual, id)); }
    static CFamRec *Family(int id) { return dynamic_cast<CFamRec *>(Record(RecordKind::Family, id)); }

    // The report's markup: every section's heading and body, depth first.
    static QString Text(int type, const QString &name, CRecordNode *subject)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(type, name, kRptStandard, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        if (!report)
            return QString();
        report->options.includeSources = false;
        report->SetSingleSubject(subject);
        EXPECT_TRUE(report->Generate(nullptr, true));
        QString text;
        if (report->EntryCount() > 0)
            RptCollectSectionText(report->Entry(0)->Sections(), text);
        return text;
    }
};

}   // namespace

// The text of the section whose heading starts with the given text, up to
// the next section.
QString SectionOf(const QString &text, const QString &heading)
{
    const qsizetype at = text.indexOf(QStringLiteral("\n#1 ") + heading);
    if (at < 0)
        return QString();
    const qsizetype next = text.indexOf(QStringLiteral("\n#"), at + 1);
    return text.mid(at, next < 0 ? -1 : next - at);
}

// Catches a child whose link to the family is not a birth link (adopted,
// step) shown without parents: "Father:" and "Mother:" name the family's
// husband and wife for every child.
TEST_F(RelationshipsReport, FamilyGroupSheet_EveryChildNamesTheFamilysParents)
{
    const QString text = Text(1, QStringLiteral("Family Group Sheet"), Family(1));
    SCOPED_TRACE(text.toStdString());
    for (const char *child : {"Child 1: ", "Child 2: ", "Child 3: "}) {
        SCOPED_TRACE(child);
        const QString section = SectionOf(text, QString::fromLatin1(child));
        ASSERT_FALSE(section.isEmpty());
        EXPECT_TRUE(section.contains(QStringLiteral("<row>Father:|<rec=")) &&
                    section.contains(QStringLiteral("\"William HARTLEY (1840- )\",text><|></row>")))
            << section.toStdString();
        EXPECT_TRUE(section.contains(QStringLiteral("<row>Mother:|<rec=")) &&
                    section.contains(QStringLiteral("\"Ellen BROOK ( - )\",text><|></row>")))
            << section.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("|-<|>"))) << section.toStdString();
    }
}

// Catches a witnessed marriage listed as the witness's own ("Marriage") and
// the witness's own marriage left out where the report lists the person's
// family facts: the witnessed fact's row carries the role and whose fact it
// was; his own marriage keeps its "Marriage" row.
TEST_F(RelationshipsReport, WitnessedMarriageIsToldAsWitnessed)
{
    const QString witnessed = QStringLiteral("Witness at Marriage of William HARTLEY to Ellen BROOK");
    const struct
    {
        const char *what;
        int type;
        const char *name;
        CRecordNode *subject;
        const char *section;   // the part of the text to look at
        QStringList present, absent;
    } cases[] = {
        {"individual summary, events", 0, "Individual Summary", Person(6), "Individual Events and Attributes",
         {QStringLiteral("<row>Marriage|1860|Leeds</row>"), QStringLiteral("<row>Witness|1865|") + witnessed + QStringLiteral("</row>")},
         {QStringLiteral("<row>Marriage|1865")}},
        {"family group sheet, the witness's member section", 1, "Family Group Sheet", Family(2), "Husband: ",
         {QStringLiteral("<row>Witness|1865|") + witnessed + QStringLiteral("</row>")},
         {QStringLiteral("<row>Marriage|1865")}},
        {"family group sheet, the family's own marriage", 1, "Family Group Sheet", Family(2), "",
         {QStringLiteral("<row>Marriage|1860|Leeds</row>")}, {}},
        {"descendant outline", 3, "Descendant Outline", Person(6), "",
         {QStringLiteral("Marriage Sarah PLATT 1860, Leeds."), QStringLiteral("1865, ") + witnessed + u'.'},
         {QStringLiteral("Marriage 1865")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = Text(c.type, QString::fromLatin1(c.name), c.subject);
        const QString part = *c.section ? SectionOf(text, QString::fromLatin1(c.section)) : text;
        ASSERT_FALSE(part.isEmpty()) << text.toStdString();
        for (const QString &p : c.present)
            EXPECT_TRUE(part.contains(p)) << p.toStdString() << "\n" << part.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(part.contains(a)) << a.toStdString() << "\n" << part.toStdString();
    }
}

// Catches the couple of a family with one partner told as "Thomas ASHWORTH
// were married" and a recorded age shown as stored ("(age 38y)"): the
// partner who is not named is the person's "wife", the age is worded.
TEST_F(RelationshipsReport, IndividualNarrative_OnePartnerAndRecordedAge)
{
    const struct
    {
        int person;
        const char *says;
        const char *notSays;
    } cases[] = {
        {8, "</b> [8] and his wife were married in 1870 in Bradford.", "</b> [8] were married"},
        {1, " He lived in 1878 in Halifax (age 38).", "38y"},
        // With both partners the partner is named as before.
        {1, " He and <rec=2,\"Ellen BROOK\",text> [2] were married in 1865 in Halifax.", "his wife"},
        {6, "</b> [6] and <rec=2,\"Sarah PLATT\",text> [7] were married in 1860 in Leeds.", "his wife"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        const QString text = Text(10, QStringLiteral("Individual Narrative"), Person(c.person));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.says))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(c.notSays))) << text.toStdString();
    }
}
