#pragma once

// Where a load's time goes: passes that only read the clock, placed between
// the program's own load passes by their order, split a load into the read
// (lines, ids, links, the per-family repairs), the media passes (embedded
// pictures, the upgrade of older files), the family links (duplicates merged,
// back-links repaired), and the checks (partner roles, ancestry loops and the
// shared-value lists side by side, the load report).

#include "model/gedcom/gedcomreader.h"

#include <QElapsedTimer>

#include <climits>

namespace PassClock {

inline constexpr int kSteps = 4;
inline const char *const kStepNames[kSteps] = {"read", "media", "links", "checks"};

struct State
{
    QElapsedTimer timer;
    qint64 at[kSteps] = {};
};

inline State &Clock()
{
    static State state;
    return state;
}

// Once, after the model has registered its passes.
inline void Install()
{
    // None between the checks: a pass there would keep them from running
    // side by side.
    const int orders[kSteps - 1] = {INT_MIN, -120, -95};
    for (int i = 0; i < kSteps - 1; ++i) {
        GedcomLoadPass pass;
        pass.order = orders[i];
        pass.run = [i](GedcomLoadContext &) { Clock().at[i] = Clock().timer.nsecsElapsed(); };
        AddGedcomLoadPass(pass);
    }
}

// Around each load.
inline void Start()
{
    for (qint64 &t : Clock().at)
        t = 0;
    Clock().timer.start();
}
inline void Stop()
{
    Clock().at[kSteps - 1] = Clock().timer.nsecsElapsed();
}

// Milliseconds of one step (0 when the load ended before it).
inline double StepMs(int step)
{
    const qint64 *at = Clock().at;
    if (!at[step] || (step > 0 && !at[step - 1]))
        return 0;
    return double(at[step] - (step ? at[step - 1] : 0)) / 1e6;
}

} // namespace PassClock
