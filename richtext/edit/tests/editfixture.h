#pragma once

// Shared set-up of the control tests: a known editor font (Arial, 10 points)
// in the "RAZ Font" preference while a test runs, and a link table whose
// citation links 5 and 7 point at a source record.

#include "richtext/richlink.h"

#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <gtest/gtest.h>

#include <memory>

inline LogFont TenPointArial()
{
    LogFont font;
    font.lfHeight = 200;   // twips
    font.lfPitchAndFamily = 0x20;   // swiss
    font.lfFaceName = QStringLiteral("Arial");
    return font;
}

class EditFontFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = Prefs::razFont;
        Prefs::razFont = TenPointArial();
    }
    void TearDown() override { Prefs::razFont = m_saved; }

private:
    LogFont m_saved;
};

struct LinkedTable
{
    LinkedTable()
    {
        source = std::make_unique<CRecordNode>();
        links.SetMarkup(true);
        links.AddCitLink(5, source.get(), nullptr);
        links.AddCitLink(7, source.get(), nullptr);
    }
    std::unique_ptr<CRecordNode> source;
    CRichLinkTable links;
};
