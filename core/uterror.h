#pragma once

// Error conventions shared by the whole program.
//
// Helpers report success as a bool and leave their outputs empty on failure.
// Unexpected failures throw the integer 0 (UtThrowError); binary readers throw -1
// on a short read. Commands and dialogs catch around their whole body and show
// kProblemOccurredText (UtRunOrShowProblem, core/ui/utproblem.h).

#include <QString>

namespace Lindorel {

// Shown by a command or dialog that caught an exception around its body.
inline constexpr const char kProblemOccurredText[] =
    "A problem occurred.  Task may not have completed correctly.";

// Thrown value of UtThrowError.
inline constexpr int kUtErrorThrown = 0;
// Thrown value of a binary reader that ran out of bytes.
inline constexpr int kUtShortRead = -1;

} // namespace Lindorel

// kProblemOccurredText as a QString: what a command or dialog shows (the user
// interface's UtShowProblem, core/ui/utproblem.h) or passes on as its error.
inline QString UtProblemText()
{
    return QString::fromLatin1(Lindorel::kProblemOccurredText);
}

// Throws the integer 0. Never returns.
[[noreturn]] void UtThrowError();

// Throws the integer -1 (short read of a binary file). Never returns.
[[noreturn]] void UtThrowShortRead();
