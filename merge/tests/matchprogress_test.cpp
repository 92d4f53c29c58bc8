// Suggesting matches tells where it is: "Preparing for matching...", then
// for each kind its records counted and the rows made in three steps, each a
// place where Cancel stops it ("Cancelling......"), leaving no pairs.

#include "merge/tests/mergefiletest.h"

namespace {

using namespace MergeKinds;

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

class MatchProgressTest : public MergeTest::MergeFileTest
{
protected:
    void SetUp() override
    {
        MergeFileTest::SetUp();
        Open(MergeTest::kCurrent);
    }
    void ReadIncoming(CMergeSession &session) { MergeFileTest::ReadIncoming(session, MergeTest::kIncoming); }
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
