#pragma once

// The record tree's notification sink for tests that need a record tree but no
// windows: every hint is dropped.

#include "model/tree/datatree.h"

namespace LindorelTest {

class QuietSink final : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override {}
};

} // namespace LindorelTest
