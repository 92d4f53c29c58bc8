#include "core/ui/utproblem.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <stdexcept>

namespace {

const QString kProblem = QStringLiteral("A problem occurred.  Task may not have completed correctly.");

// Whatever the body throws, it ends there and the one problem text is shown, once.
TEST(UtProblem, AnyThrow_ShowsTheProblemOnce_AndReportsFailure)
{
    struct Case
    {
        const char *name;
        void (*thrower)();
    };
    const Case cases[] = {
        {"UtThrowError", [] { UtThrowError(); }},
        {"short read", [] { UtThrowShortRead(); }},
        {"std exception", [] { throw std::runtime_error("disk"); }},
        {"bad_alloc", [] { throw std::bad_alloc(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CUtMessageScript script;
        QWidget parent;
        bool after = false;
        EXPECT_FALSE(UtRunOrShowProblem(&parent, [&] {
            c.thrower();
            after = true;
        }));
        EXPECT_FALSE(after);
        EXPECT_EQ(script.Texts(), QStringList{kProblem});
        EXPECT_EQ(script.Flags(), std::vector<int>{kMbOk});
        // The value form gives the fallback.
        EXPECT_EQ(UtRunOrShowProblem(&parent, [&]() -> int {
                      c.thrower();
                      return 7;
                  }, -1),
                  -1);
        EXPECT_EQ(script.Count(), 2);
    }
}

// A body that ends normally (also by returning early) shows nothing and gives its own result.
TEST(UtProblem, NoThrow_NoMessage_BodyResult)
{
    CUtMessageScript script;
    int steps = 0;
    EXPECT_TRUE(UtRunOrShowProblem(nullptr, [&] {
        ++steps;
        if (steps == 1)
            return;
        ++steps;
    }));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(UtRunOrShowProblem(nullptr, [] { return true; }, false));
    EXPECT_FALSE(UtRunOrShowProblem(nullptr, [] { return false; }, true));
    EXPECT_EQ(UtRunOrShowProblem(nullptr, [] { return QStringLiteral("done"); }, QString()), QStringLiteral("done"));
    EXPECT_EQ(script.Count(), 0);
}

// The shared text is the one the boxes showed before it was named.
TEST(UtProblem, ProblemText_IsTheNamedText)
{
    EXPECT_EQ(UtProblemText(), kProblem);
    CUtMessageScript script;
    UtShowProblem(nullptr);
    EXPECT_EQ(script.Texts(), QStringList{kProblem});
}

} // namespace
