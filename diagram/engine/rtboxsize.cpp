#include "diagram/engine/rtboxsize.h"

#include "diagram/options/treeopts.h"

namespace {

class StandardSizeMeasurer : public CRtBoxMeasurer
{
public:
    QSize MeasureBox(const CRtNode &, const CTreeOpts &o) override
    {
        return QSize(qMax(1, o.Dim(kDimStdBoxWidth)), qMax(1, o.Dim(kDimStdBoxHeight)));
    }
};

StandardSizeMeasurer g_standard;
CRtBoxMeasurer *g_measurer = nullptr;

} // namespace

void SetRtBoxMeasurer(CRtBoxMeasurer *measurer)
{
    g_measurer = measurer;
}

CRtBoxMeasurer &GetRtBoxMeasurer()
{
    return g_measurer ? *g_measurer : g_standard;
}
