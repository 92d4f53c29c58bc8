#include "map/ui/mapuisink.h"

namespace {

class CMapUiSinkDefault : public CMapUiSink
{
public:
    void ShowInPropertyBox(CDataNode *) override {}
};

CMapUiSinkDefault g_mapUiSinkDefault;
CMapUiSink *g_mapUiSink = nullptr;

} // namespace

void SetMapUiSink(CMapUiSink *sink)
{
    g_mapUiSink = sink;
}

CMapUiSink &GetMapUiSink()
{
    return g_mapUiSink ? *g_mapUiSink : g_mapUiSinkDefault;
}
