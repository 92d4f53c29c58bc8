// Undo log: steps, automatic steps, nesting, cancel, trimming, texts.

#include "recordtree_fixture.h"

using namespace TreeTest;

namespace {

QString ProviderText(int kind)
{
    return kind == 900 ? QStringLiteral("Custom %s Step [%d]") : QString();
}

} // namespace

// Catches setters each making their own step: the field edits of one burst
// (before the commit) form one automatic step, undone together.
TEST_F(RecordTreeTest, AutoStep_BurstFormsOneStep)
{
    CRecordNode *a = AddIndividual(QStringLiteral("A"));
    AddFact(a, kBirt, QStringLiteral("1900"), {});
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();

    CDataNode *name = a->FindChild(kName);
    CDataNode *date = a->FindChild(kBirt)->FindChild(kDate);
    const quint32 counter = CUndoLog::GetStepCounter();
    name->SetTextValue(QStringLiteral("B"));
    EXPECT_EQ(CUndoLog::GetOpenStepKind(), CUndoLog::kAutoStep);
    EXPECT_TRUE(CUndoLog::HasPendingChanges());
    date->SetTextValue(QStringLiteral("1901"));
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    EXPECT_EQ(CUndoLog::StepsSince(counter), 1);
    QString text;
    ASSERT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_EQ(text, QStringLiteral("Edit"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Text(name), QStringLiteral("A"));
    EXPECT_EQ(Text(date), QStringLiteral("1900"));
    EXPECT_TRUE(CUndoLog::GetReplayMarker());
}

// Catches an inner guard closing the outer step, and a step closed before its
// changes were committed.
TEST_F(RecordTreeTest, UndoStep_NestsAndEndsAtCommit)
{
    {
        CUndoStep outer(488);
        EXPECT_TRUE(outer.Began());
        {
            CUndoStep inner(126);
            EXPECT_FALSE(inner.Began());
            AddIndividual();
        }
        EXPECT_TRUE(CUndoLog::IsStepOpen());
        EXPECT_EQ(CUndoLog::GetOpenStepKind(), 488);
        AddIndividual();
    }
    EXPECT_TRUE(CUndoLog::IsStepOpen());   // ended, waiting for the commit
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);

    // A step without changes leaves nothing.
    {
        CUndoStep empty(126);
    }
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);

    // An exception passing the guard still ends the step.
    try {
        CUndoStep step(126);
        AddIndividual();
        throw 0;
    } catch (int) {
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), 2);
}

// Catches cancel leaving added nodes in the tree or edited values changed.
TEST_F(RecordTreeTest, UndoStep_CancelRollsBack)
{
    CRecordNode *a = AddIndividual(QStringLiteral("Keep"));
    CDataNode::BroadcastAndCommit();
    const int steps = CUndoLog::GetStepCount();
    {
        CUndoStep step(488);
        a->FindChild(kName)->SetTextValue(QStringLiteral("Changed"));
        AddFact(a, kBirt, QStringLiteral("1900"), QStringLiteral("Leeds"));
        AddIndividual(QStringLiteral("New"));
        a->DeleteChild(a->FindChild(kName));
        step.cancel();
    }
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
    EXPECT_EQ(ChildText(a, kName), QStringLiteral("Keep"));
    EXPECT_EQ(a->FindChild(kBirt), nullptr);
    EXPECT_EQ(GetNodePoolStats().liveNodes, m_liveAtStart + 2 + 1);   // record, name, the first step's snapshot
}

// Catches trimming that drops the newest steps instead of the oldest, and a
// reset that ignores the undo-level setting.
TEST_F(RecordTreeTest, UndoLog_TrimAndReset)
{
    for (int i = 0; i < 3; ++i) {
        {
            CUndoStep step(488);
            AddIndividual();
        }
        CDataNode::BroadcastAndCommit();
    }
    EXPECT_EQ(CUndoLog::GetStepCount(), 3);
    CUndoLog::TrimToLevel(2);
    EXPECT_EQ(CUndoLog::GetStepCount(), 2);
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(CUndoLog::Undo());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);   // the oldest addition stays

    CUndoLog::Clear();
    EXPECT_FALSE(CUndoLog::IsRecordingOn());
    EXPECT_EQ(CUndoLog::GetRedoCount(), 0);
    CUndoLog::SetMaxLevels(0);
    CUndoLog::Reset();
    EXPECT_FALSE(CUndoLog::IsRecording());
    AddIndividual();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    CUndoLog::SetMaxLevels(50);
    CUndoLog::Reset();
    EXPECT_TRUE(CUndoLog::IsRecording());
}

// Catches descriptions with unfilled placeholders.
TEST_F(RecordTreeTest, UndoText_FillsKindAndId)
{
    CUndoLog::SetTextProvider(&ProviderText);
    struct Case {
        int kind;
        bool addFamily;
        const char *text;
    };
    const Case cases[] = {
        {488, true, "Create Family Record [1]"},
        {900, false, "Custom Record Step"},      // nothing added: no kind, no id
        {517, false, "Change Sibling Order"},
        {49, false, "Plugin Updates"},   // a plugin run's one step
        {494, false, "Paste"},           // records pasted into a record list
    };
    CRecordNode *a = AddIndividual();
    CDataNode::BroadcastAndCommit();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        {
            CUndoStep step(c.kind);
            if (c.addFamily)
                AddFamily();
            else
                a->SetChildText(kSex, QString::number(c.kind));
        }
        CDataNode::BroadcastAndCommit();
        QString text;
        ASSERT_TRUE(CUndoLog::GetUndoText(&text));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
    CUndoLog::SetTextProvider(nullptr);
}

// Catches a failure to snapshot a value being ignored: recording must stop and
// a reset be requested rather than record an undo that cannot restore.
TEST_F(RecordTreeTest, RecordNodeEdit_UnknownClassStopsRecording)
{
    struct Unregistered : CDataNode
    {
        const char *GetClassName() const override { return "UnregisteredNode"; }
    };
    Unregistered node;
    CUndoStep step(488);
    CUndoLog::RecordNodeEdit(&node);
    EXPECT_FALSE(CUndoLog::IsRecording());
    EXPECT_TRUE(CUndoLog::IsResetRequested());
    step.cancel();
    CUndoLog::Reset();
    EXPECT_TRUE(CUndoLog::IsRecording());
}
