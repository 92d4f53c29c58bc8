#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Scripted answers reach both the widget API and the core API once the service is registered.
TEST(MessageService, Script_AnswersBothApis)
{
    CUtMessageSink *fallback = &UtGetMessageSink();
    UtInitMessageService();
    EXPECT_NE(&UtGetMessageSink(), fallback);
    CUtMessageScript script{kIdNo, kIdCancel};
    QWidget parent;
    EXPECT_EQ(UtMessageBox(&parent, "Save changes?", "Lindorel", kMbYesNoCancel), kIdNo);
    EXPECT_EQ(UtCoreMessageBox("From the model", "", kMbOkCancel), kIdCancel);
    EXPECT_EQ(UtMessageBox("Plain"), kIdOk);
    EXPECT_EQ(script.Texts(), (QStringList{"Save changes?", "From the model", "Plain"}));
    UtShutdownMessageService();
    EXPECT_EQ(&UtGetMessageSink(), fallback);
}

// Without a script on the offscreen platform no modal box opens: the default button answers.
TEST(MessageService, Offscreen_NoScript_NeverBlocks)
{
    ASSERT_FALSE(UtCanShowModalBoxes());
    UtInitMessageService();
    EXPECT_EQ(UtMessageBox(nullptr, "Continue?", "", kMbYesNo | kMbDefButton2), kIdNo);
    EXPECT_EQ(UtCoreMessageBox("Retry?", "", kMbRetryCancel), kIdRetry);
    UtShutdownMessageService();
}

// The chooser script answers in order and records where each chooser started.
TEST(MessageService, DialogScript_QueueAndStarts)
{
    CUtDialogScript script{"/a", ""};
    QString answer;
    EXPECT_TRUE(script.Answer("/start1", &answer));
    EXPECT_EQ(answer, QString("/a"));
    EXPECT_FALSE(script.Answer("/start2", &answer)); // empty = Cancel
    EXPECT_FALSE(script.Answer("/start3", &answer)); // queue empty = Cancel
    EXPECT_EQ(script.Starts(), (QStringList{"/start1", "/start2", "/start3"}));
    EXPECT_EQ(CUtDialogScript::Active(), &script);
}

} // namespace
