// A report whose subjects or cited sources are deleted between two
// generations: the Report Window's data-changed handler runs while the
// deleted records wait to be freed; after the commit frees them the report
// holds none of them, and regenerating writes about the others only.

#include "model/datamodel.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "query/queryservices.h"
#include "report/engine/newreport.h"
#include "report/engine/reportfactory.h"
#include "report/engine/rptsection.h"
#include "report/engine/rptsrcarr.h"
#include "report/kinds/rptkind.h"
#include "testing/gedcomtest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three people, each citing a source of their own; Bea and Carl are a couple.
const char kDeletedGedcom[] =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alma /Frost/\n1 SEX F\n1 BIRT\n2 DATE 1901\n2 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Bea /Gale/\n1 SEX F\n1 BIRT\n2 DATE 1902\n2 SOUR @S2@\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Carl /Hume/\n1 SEX M\n1 BIRT\n2 DATE 1903\n2 SOUR @S3@\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n"
    "0 @S1@ SOUR\n1 TITL Register One\n"
    "0 @S2@ SOUR\n1 TITL Register Two\n"
    "0 @S3@ SOUR\n1 TITL Register Three\n"
    "0 TRLR\n";

void DeletedCollect(const CRptSection *s, QString &out)
{
    for (; s; s = s->NextSibling()) {
        out += s->heading.text + u'\n' + s->body.text + u'\n';
        DeletedCollect(s->FirstChild(), out);
    }
}

class ReportDeletedTest : public ::testing::Test
{
protected:
    static void Load()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        RegisterQueryServices();
        RegisterStandardReportKinds();
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kDeletedGedcom), QStringLiteral("deleted.ged")), 0);
    }
    static void Unload()
    {
        FreeDataModel();
        UnregisterQueryServices();
    }

    static CRecordNode *Record(int kind, int id) { return dynamic_cast<CRecordNode *>(FindRecordById(kind, id)); }
    static void Delete(CRecordNode *record)
    {
        ASSERT_TRUE(record);
        ASSERT_TRUE(CDataNode::GetRecordRoot(int(record->GetRecordKind()))->DeleteChild(record));
    }

    static std::unique_ptr<CNewReport> Summary(bool sharedList)
    {
        QString error;
        std::unique_ptr<CNewReport> report(CreateReport(0, QStringLiteral("Summary"), kRptCustom, 0, 0, error));
        EXPECT_TRUE(report) << error.toStdString();
        report->options.includeSources = true;
        report->options.sourcesEndEntry = !sharedList;
        report->SetSubjectsFromIds({1, 2, 3}, int(RecordKind::Individual));
        return report;
    }

    static QString AllText(const CNewReport &report)
    {
        QString text;
        for (int i = 0; i < report.EntryCount(); ++i)
            DeletedCollect(report.Entry(i)->Sections(), text);
        return text;
    }

    static int Subjects(const CNewReport &report)
    {
        int n = 0;
        for (int i = 0; i < report.EntryCount(); ++i)
            n += report.Entry(i)->kind == CNewRptEntry::kSubject;
        return n;
    }
};

TEST_F(ReportDeletedTest, DeletedSubjectIsDroppedAtTheNextGeneration)
{
    for (const bool handlerRuns : {true, false}) {
        SCOPED_TRACE(handlerRuns ? "the window's handler ran" : "regenerated while pending");
        Load();
        auto report = Summary(false);
        ASSERT_TRUE(report->Generate(nullptr, true));
        ASSERT_EQ(Subjects(*report), 3);
        ASSERT_TRUE(AllText(*report).contains(QStringLiteral("Bea")));

        Delete(Record(int(RecordKind::Individual), 2));
        if (handlerRuns) {
            report->OnRecordsDeleted();
            EXPECT_EQ(report->Entry(1)->record, nullptr);
            // Her entry's citation list has lost nothing of the others.
            EXPECT_EQ(report->Entry(0)->citations->Count(), 1);
            CDataNode::BroadcastAndCommit();   // frees her record
        }
        ASSERT_TRUE(report->Generate(nullptr, true));
        EXPECT_EQ(Subjects(*report), 2);
        const QString text = AllText(*report);
        EXPECT_FALSE(text.contains(QStringLiteral("Bea"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Register Two")));
        EXPECT_TRUE(text.contains(QStringLiteral("Alma")));
        EXPECT_TRUE(text.contains(QStringLiteral("Carl")));
        report.reset();
        Unload();
    }
}

TEST_F(ReportDeletedTest, CitationsOfDeletedSourcesAndRecordsLeaveTheLists)
{
    for (const bool sharedList : {false, true}) {
        SCOPED_TRACE(sharedList ? "whole-report list" : "per-entry lists");
        Load();
        auto report = Summary(sharedList);
        ASSERT_TRUE(report->Generate(nullptr, true));
        auto count = [&]() {
            if (sharedList)
                return report->SharedCitations() ? report->SharedCitations()->Count() : -1;
            int n = 0;
            for (int i = 0; i < report->EntryCount(); ++i)
                if (report->Entry(i)->citations)
                    n += report->Entry(i)->citations->Count();
            return n;
        };
        ASSERT_EQ(count(), 3);
        // The first source goes, and Carl with the citation inside his record.
        Delete(Record(int(RecordKind::Source), 1));
        Delete(Record(int(RecordKind::Individual), 3));
        report->OnRecordsDeleted();
        EXPECT_EQ(count(), 1);
        CDataNode::BroadcastAndCommit();
        ASSERT_TRUE(report->Generate(nullptr, true));
        const QString text = AllText(*report);
        EXPECT_FALSE(text.contains(QStringLiteral("Register One"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Register Three")));
        EXPECT_TRUE(text.contains(QStringLiteral("Register Two")));
        report.reset();
        Unload();
    }
}

TEST_F(ReportDeletedTest, NothingPendingChangesNothing)
{
    Load();
    auto report = Summary(false);
    ASSERT_TRUE(report->Generate(nullptr, true));
    report->OnRecordsDeleted();
    EXPECT_EQ(Subjects(*report), 3);
    EXPECT_NE(report->Entry(0)->record, nullptr);
    EXPECT_EQ(report->Entry(0)->citations->Count(), 1);
    report.reset();
    Unload();
}

} // namespace
