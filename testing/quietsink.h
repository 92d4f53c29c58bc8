#pragma once

// The record tree's notification sink for tests that need a record tree but no
// windows: every hint is dropped.

#include "model/datamodel.h"
#include "model/tree/datatree.h"

namespace LindorelTest {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

// Starts the program's data model (schema, fact sets, record classes) from
// the build's data folder with a quiet sink; false when it cannot start.
// Test programs only (LINDOREL_BUILD_DATA_DIR comes from the test target).
inline bool StartQuietModel()
{
    qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
    static QuietSink sink;
    return InitDataModel(&sink);
}

} // namespace LindorelTest
