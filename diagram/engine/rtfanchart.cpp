#include "diagram/engine/rtfanchart.h"

#include "diagram/engine/rthelpers.h"
#include "diagram/engine/rtitempie.h"
#include "diagram/engine/rtitems.h"
#include "model/records/indrec.h"

#include <algorithm>

namespace {

constexpr quint32 FanRgb(int r, int g, int b)
{
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

} // namespace

std::array<quint32, 7> CRtFanSettings::DefaultColours()
{
    return {FanRgb(164, 223, 165), FanRgb(108, 176, 251), FanRgb(232, 154, 121), FanRgb(148, 198, 252),
            FanRgb(191, 221, 253), FanRgb(237, 176, 150), FanRgb(241, 196, 175)};
}

int FanSweep(int fromAngle, int toAngle)
{
    const int sweep = ((toAngle - fromAngle) % 3600 + 3600) % 3600;
    return sweep == 0 ? 3600 : sweep;
}

int FanMiddleAngle(int fromAngle, int toAngle)
{
    return (fromAngle + FanSweep(fromAngle, toAngle) / 2) % 3600;
}

CRtFanChartBuilder::CRtFanChartBuilder(const CRtFanSettings &settings, int logicalDpi)
    : m_s(settings), m_dpi(std::max(1, logicalDpi))
{
    m_s.generations = std::clamp(m_s.generations, 2, 10);
    m_ring = std::max(1, RtMulDiv(m_dpi, m_s.generationDepth, 1000));
}

quint32 CRtFanChartBuilder::ColourOf(int index) const
{
    if (m_s.colourScheme == 0)
        return 0xffffff;
    return m_s.colours[size_t(std::clamp(index, 0, 6))];
}

std::unique_ptr<CRtItemGroup> CRtFanChartBuilder::BuildFanChart()
{
    auto group = std::make_unique<CRtItemGroup>();
    group->lockAspect = true;
    group->lockPosition = true;
    m_group = group.get();
    try {
        auto root = std::make_unique<CRtItemTextPie>();
        root->rect = RtRect{-m_ring, 2 * m_ring, m_ring, 0};
        root->quality = m_dpi;
        root->SetText(m_s.segmentTemplate);
        root->basePersonId = m_s.rootPerson ? m_s.rootPerson->GetRecordId() : 0;
        root->filled = 1;
        root->fillColour = m_s.colourScheme == 0 ? 0xffffff : m_s.colours[0];
        switch (m_s.chartType) {
        case 1: root->toAngle = 900, root->fromAngle = 0; break;
        case 2: root->toAngle = 1800, root->fromAngle = 1800; break;
        default: root->toAngle = 900, root->fromAngle = 2700; break;
        }
        auto *parent = static_cast<CRtItemTextPie *>(m_group->AppendChild(std::move(root)));
        AddFanRing(parent, 0, m_ring, QStringLiteral("INDI."), 2, m_s.generations);
    } catch (...) {
        // What was made so far stays.
    }
    m_group->ClearCachedExtent();
    m_group = nullptr;
    return group;
}

void CRtFanChartBuilder::AddFanRing(CRtItemTextPie *parent, int c, int ringWidth, const QString &prefix, int g,
                                    int last)
{
    if (!m_group)
        return;
    RtRect ring = parent->rect;
    ring.left -= ringWidth;
    ring.right += ringWidth;
    ring.top += ringWidth;
    ring.bottom -= ringWidth;
    const int middle = FanMiddleAngle(parent->fromAngle, parent->toAngle);
    const int inner = RtMulDiv(parent->rect.Width() / 2, 1000, m_dpi);
    struct Side
    {
        const char *hop;
        bool mother;
    };
    for (const Side side : {Side{"FAMC>WIFE>", true}, Side{"FAMC>HUSB>", false}}) {
        auto segment = std::make_unique<CRtItemTextPie>();
        segment->rect = ring;
        segment->quality = m_dpi;
        segment->text = parent->text;
        segment->font = parent->font;
        segment->needsLayout = true;
        const QString path = prefix + QLatin1String(side.hop);
        segment->relation = QLatin1Char('%') + path + QLatin1Char('%');
        segment->basePersonId = parent->basePersonId;
        segment->filled = 1;
        // The inner radius keeps the text in the ring.
        segment->margins[2] = inner;
        if (side.mother) {
            segment->toAngle = parent->toAngle;
            segment->fromAngle = middle;
        } else {
            segment->toAngle = middle;
            segment->fromAngle = parent->fromAngle;
        }
        int index = c;
        if (m_s.colourScheme >= 2 && g == 2)
            index = side.mother ? 2 : 1;
        else if (m_s.colourScheme == 3 && g == 3)
            index = side.mother ? 2 * c + 2 : 2 * c + 1;
        if (index < 0 || index > 6)
            index = 0;
        segment->fillColour = ColourOf(m_s.colourScheme == 1 ? 0 : index);
        auto *made = static_cast<CRtItemTextPie *>(m_group->AppendChild(std::move(segment)));
        if (g < last)
            AddFanRing(made, index, ringWidth, path, g + 1, last);
    }
}
