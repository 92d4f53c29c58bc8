#pragma once

// Puts back the record walks' split (RecordChunks::Settings) when a test's
// scope ends, so that a test that splits a small tree into runs of a few
// records leaves the next one the split it found.
//
//     LindorelTest::ScopedRuns runs;
//     for (const RecordChunks::Tuning &t : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) ...

#include "model/tree/recordchunks.h"

namespace LindorelTest {

class ScopedRuns
{
public:
    // Runs of two items from the first item, light passes too: a handful of
    // records goes through the same split as a large tree.
    static constexpr RecordChunks::Tuning kSplitSmall{1, 2, 16, 1};

    ScopedRuns() : m_saved(RecordChunks::Settings()) {}
    ~ScopedRuns() { RecordChunks::Settings() = m_saved; }
    ScopedRuns(const ScopedRuns &) = delete;
    ScopedRuns &operator=(const ScopedRuns &) = delete;
    const RecordChunks::Tuning &Saved() const { return m_saved; }

private:
    RecordChunks::Tuning m_saved;
};

} // namespace LindorelTest
