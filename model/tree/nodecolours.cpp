#include "model/tree/nodecolours.h"

#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"

namespace {

class CBlackNodeColours final : public CNodeColourSink
{
public:
    ColorRef KindColour(int, int) const override { return Rgb(0, 0, 0); }
};
const CBlackNodeColours g_blackNodeColours;
const CNodeColourSink *g_nodeColourSink = &g_blackNodeColours;

} // namespace

void SetNodeColourSink(const CNodeColourSink *sink)
{
    g_nodeColourSink = sink ? sink : &g_blackNodeColours;
}

const CNodeColourSink &GetNodeColourSink()
{
    return *g_nodeColourSink;
}

ColorRef GetNodeDisplayColours(const CDataNode *node, ColorRef *second)
{
    if (!node) {
        if (second)
            *second = Rgb(0, 0, 0);
        return Rgb(0, 0, 0);
    }
    const CRecordNode *record = node->IsRecord() ? static_cast<const CRecordNode *>(node) : node->GetOwnerRecord();
    const int kind = record ? record->GetRecordKind() : -1;
    const CNodeColourSink &sink = GetNodeColourSink();
    if (node->IsRecord()) {
        const ColorRef colour = sink.KindColour(kind, 0);
        if (second)
            *second = colour;
        return colour;
    }
    if (second)
        *second = sink.KindColour(kind, 2);
    return sink.KindColour(kind, 1);
}
