#pragma once

// What the benchmarks of the whole program (open_*) set up before they start
// the application object: a fresh user folder (home), the build's data
// folder, the stores reset, a screen of the usual size and no update service
// to reach. Questions are answered as a user who wants the file and nothing
// else does (No to Yes/No questions, OK to notices), each printed with the
// label's width.

#include "core/registry.h"
#include "core/startup.h"
#include "prefs/prefs.h"
#include "updates/ui/updatecheck.h"

#include <QTemporaryDir>

#include <cstdio>

namespace AppBench {

// False when no user folder could be made.
inline bool PrepareEnvironment(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("LINDOREL_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    UtRegResetStore();
    CPrefs::ResetForTesting();
    CPrefs::SetScreenForTesting(1280, 1024, 1280);
    // Nothing leaves the machine: nothing listens on the discard port.
    SetUpdateServiceAddress(QStringLiteral("http://127.0.0.1:9/"));
    return true;
}

inline void AnswerQuestions(CUtMessageScript &script, int labelWidth)
{
    script.SetResponder([labelWidth](const QString &text, const QString &, int flags) {
        std::printf("%-*s%s\n", labelWidth, "question", qPrintable(text.left(100).simplified()));
        const int buttons = flags & 0xF;
        return buttons == kMbYesNo || buttons == kMbYesNoCancel ? int(kIdNo) : int(kIdOk);
    });
}

} // namespace AppBench
