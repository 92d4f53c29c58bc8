// Suggesting matches tells where it is: "Preparing for matching...", then
// for each kind its records counted and the rows made in three steps, each a
// place where Cancel stops it ("Cancelling......"), leaving no pairs.

#include "merge/mergesession.h"

#include "model/datamodel.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace MergeKinds;

const char *const kMpCurrent = "0 HEAD\n"
                             "1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n"
                             "1 NAME John /Smith/\n"
                             "1 SEX M\n"
                             "1 BIRT\n"
                             "2 DATE 1 JAN 1900\n"
                             "1 FAMS @F1@\n"
                             "0 @I2@ INDI\n"
                             "1 NAME Mary /Jones/\n"
                             "1 SEX F\n"
                             "1 FAMS @F1@\n"
                             "0 @I3@ INDI\n"
                             "1 NAME Peter /Brown/\n"
                             "1 SEX M\n"
                             "0 @F1@ FAM\n"
                             "1 HUSB @I1@\n"
                             "1 WIFE @I2@\n"
                             "0 @S1@ SOUR\n"
                             "1 TITL Parish register\n"
                             "0 TRLR\n";

const char *const kMpIncoming = "0 HEAD\n"
                              "1 SOUR OTHER\n"
                              "1 CHAR UTF-8\n"
                              "0 @I7@ INDI\n"
                              "1 NAME John /Smith/\n"
                              "1 SEX M\n"
                              "1 BIRT\n"
                              "2 DATE 1 JAN 1900\n"
                              "1 DEAT\n"
                              "2 DATE 1970\n"
                              "1 FAMS @F3@\n"
                              "0 @I8@ INDI\n"
                              "1 NAME Mary /Jones/\n"
                              "1 SEX F\n"
                              "1 FAMS @F3@\n"
                              "0 @I9@ INDI\n"
                              "1 NAME Alice /Smith/\n"
                              "1 SEX F\n"
                              "1 FAMC @F3@\n"
                              "1 SOUR @S5@\n"
                              "2 PAGE p. 7\n"
                              "0 @F3@ FAM\n"
                              "1 HUSB @I7@\n"
                              "1 WIFE @I8@\n"
                              "1 CHIL @I9@\n"
                              "0 @S2@ SOUR\n"
                              "1 TITL Parish register\n"
                              "0 @S5@ SOUR\n"
                              "1 TITL Census 1911\n"
                              "0 TRLR\n";

// Cancels once the status ends with the text given (never with none).
class CancelOnStatus : public IMergeProgress
{
public:
    explicit CancelOnStatus(const QString &at) : m_at(at) {}
    void SetStatus(const QString &text) override
    {
        statuses << text;
        if (!m_at.isEmpty() && text.endsWith(m_at))
            m_cancel = true;
    }
    bool IsCancelled() override { return m_cancel; }
    QStringList statuses;

private:
    QString m_at;
    bool m_cancel = false;
};

class MatchProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kMpCurrent), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    void TearDown() override { FreeDataModel(); }
    void ReadIncoming(CMergeSession &session)
    {
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ASSERT_EQ(session.ReadBytes(QByteArray(kMpIncoming), QStringLiteral("incoming.ged"), options, &result), 0);
        ASSERT_EQ(result.status, 0);
    }
    QTemporaryDir m_reports;
};

}   // namespace

TEST_F(MatchProgressTest, StatusesInOrder)
{
    CMergeSession s;
    ReadIncoming(s);
    CancelOnStatus progress{QString()};
    ASSERT_TRUE(s.Match(true, &progress));
    ASSERT_FALSE(progress.statuses.isEmpty());
    EXPECT_EQ(progress.statuses.first(), QStringLiteral("Preparing for matching..."));
    const QString matching = QStringLiteral("Matching Individual records: ");
    const qsizetype start = progress.statuses.indexOf(matching);
    ASSERT_GE(start, 0);
    const QStringList expected{matching, matching + QStringLiteral("completing (1/3)"),
                               matching + QStringLiteral("completing (2/3)"),
                               matching + QStringLiteral("completing (3/3)")};
    EXPECT_EQ(progress.statuses.mid(start, 4), expected);
    EXPECT_FALSE(progress.statuses.contains(QStringLiteral("Cancelling......")));
}

TEST_F(MatchProgressTest, CancelAtEachStepLeavesNoPairs)
{
    for (const char *step : {"completing (1/3)", "completing (2/3)", "completing (3/3)"}) {
        SCOPED_TRACE(step);
        CMergeSession s;
        ReadIncoming(s);
        CancelOnStatus progress{QString::fromLatin1(step)};
        EXPECT_FALSE(s.Match(true, &progress));
        for (int kind = 0; kind < MergeKinds::kCount; ++kind)
            EXPECT_TRUE(s.Pairs(kind).isEmpty());
        // Told while the pairs not yet in the rows are freed.
        const qsizetype at = progress.statuses.indexOf(QStringLiteral("Cancelling......"));
        ASSERT_GE(at, 1);
        EXPECT_TRUE(progress.statuses[at - 1].endsWith(QString::fromLatin1(step)));
        EXPECT_EQ(progress.statuses.value(at + 1), QStringLiteral("Cancelling........."));
    }
}
