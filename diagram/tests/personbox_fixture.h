#pragma once

// Diagrams with measured person boxes: the default text scheme at 300 dpi,
// the project's own box icons, and the measurer registered for the test.

#include "diagram/engine/rtpersonbox.h"
#include "diagram/options/boxfeatures.h"
#include "diagram/textschemes/texttemplate.h"

#include "testing/diagramfixture.h"

#include <memory>

class PersonBoxFixture : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        m_icons = std::make_unique<DiagramTest::ScopedIconsFolder>(QStringLiteral(LINDOREL_ICONS_SOURCE));
        m_scheme = CTextTemplate::DefaultScheme();
        m_boxes = std::make_unique<CRtPersonBoxes>(&m_scheme, 300);
        SetRtBoxMeasurer(m_boxes.get());
    }
    void TearDown() override
    {
        SetRtBoxMeasurer(nullptr);
        m_icons.reset();
    }

    CTextTemplate m_scheme;
    std::unique_ptr<CRtPersonBoxes> m_boxes;
    std::unique_ptr<DiagramTest::ScopedIconsFolder> m_icons;
};
