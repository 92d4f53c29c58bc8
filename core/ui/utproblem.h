#pragma once

// The catch every command and dialog puts around its whole body: whatever the
// body throws ends it, and the user is told kProblemOccurredText in a box over
// the window (core/uterror.h). Code that catches for a different end (a
// cleanup, another message, a quiet fallback) keeps its own catch.

#include "core/ui/messageservice.h"
#include "core/uterror.h"

#include <type_traits>
#include <utility>

class QWidget;

// Shows kProblemOccurredText over parent (null: the active window).
inline void UtShowProblem(QWidget *parent)
{
    UtMessageBox(parent, UtProblemText());
}

// Runs body. True when it ran to its end; false when it threw, after the
// problem was shown over parent.
template <typename Body>
bool UtRunOrShowProblem(QWidget *parent, Body &&body)
{
    static_assert(std::is_void_v<std::invoke_result_t<Body &>>,
                  "a body with a result takes the result to give when it throws");
    try {
        body();
        return true;
    } catch (...) {
        UtShowProblem(parent);
        return false;
    }
}

// Runs body and gives its result; when it threw, the problem is shown over
// parent and failed is given.
template <typename Body, typename Result>
std::invoke_result_t<Body &> UtRunOrShowProblem(QWidget *parent, Body &&body, Result failed)
{
    try {
        return body();
    } catch (...) {
        UtShowProblem(parent);
        return failed;
    }
}
