#pragma once
// The data-node sink that test fixtures install: counts updates, does nothing else.
// One definition that every fixture brings in with a using-declaration.

#include "model/tree/datatree.h"

namespace FixtureSinks {

class NullSink : public CDataNodeSink
{
public:
    void OnDataNodeUpdate(void *, BroadcastHint, void *, bool) override { ++updates; }
    int updates = 0;
};

} // namespace FixtureSinks
