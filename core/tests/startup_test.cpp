#include "core/startup.h"

#include <gtest/gtest.h>

namespace {

// Messages asked under a script are recorded and answered without showing anything.
TEST(UtMessages, Script_RecordsAndAnswers)
{
    {
        CUtMessageScript script{kIdNo};
        EXPECT_EQ(UtCoreMessageBox("Delete it?", "Lindorel", kMbYesNo | kMbIconQuestion), kIdNo);
        EXPECT_EQ(UtCoreMessageBox("Again?", "", kMbYesNo | kMbDefButton2), kIdNo); // default
        EXPECT_EQ(UtCoreMessageBox("Done."), kIdOk);
        {
            CUtMessageScript inner{kIdCancel};
            EXPECT_EQ(UtCoreMessageBox("Inner", "", kMbYesNoCancel), kIdCancel);
            EXPECT_EQ(inner.Count(), 1);
        }
        EXPECT_EQ(script.Texts(), (QStringList{"Delete it?", "Again?", "Done."}));
        EXPECT_EQ(script.Captions().at(0), QString("Lindorel"));
    }
    EXPECT_EQ(CUtMessageScript::Active(), nullptr);
}

// Without a user interface a message is logged and the default answer returned.
TEST(UtMessages, NoSink_DefaultAnswers)
{
    struct Case { int flags; int answer; };
    const Case cases[] = {
        {kMbOk, kIdOk},
        {kMbYesNo, kIdYes},
        {kMbYesNo | kMbDefButton2, kIdNo},
        {kMbYesNoCancel | kMbDefButton3, kIdCancel},
        {kMbOkCancel | kMbDefButton2, kIdCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(UtDefaultMessageAnswer(c.flags), c.answer);
        EXPECT_EQ(UtCoreMessageBox("text", "", c.flags), c.answer);
    }
}

// A registered sink receives the message; shut-down unregisters it.
TEST(UtMessages, Sink_ReceivesAndShutdownUnregisters)
{
    struct Sink : CUtMessageSink
    {
        QString last;
        int ShowMessage(void *, const QString &text, const QString &, int) override
        {
            last = text;
            return kIdRetry;
        }
    } sink;
    CUtMessageSink *fallback = &UtGetMessageSink();
    UtCoreInit();
    EXPECT_TRUE(UtCoreIsInitialised());
    const QDateTime start = UtSessionStartTime();
    UtCoreInit(); // second call changes nothing
    EXPECT_EQ(UtSessionStartTime(), start);
    UtSetMessageSink(&sink);
    EXPECT_EQ(UtCoreMessageBox("to sink", "", kMbRetryCancel), kIdRetry);
    EXPECT_EQ(sink.last, QString("to sink"));
    UtCoreShutdown();
    EXPECT_FALSE(UtCoreIsInitialised());
    EXPECT_EQ(&UtGetMessageSink(), fallback);
    UtCoreShutdown(); // twice is harmless
}

} // namespace
