#pragma once

// Shared set-up of the control tests: a known editor font (Arial, 10 points)
// in the "RAZ Font" preference while a test runs, a control under test with
// the reading and selecting every test does, and a link table whose citation
// links 5 and 7 point at a source record.

#include "richtext/edit/qkricheditctrl.h"
#include "richtext/richlink.h"
#include "richtext/richtext.h"

#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"

#include <QApplication>
#include <QClipboard>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// The font fixture and a control, which the test's SetUp makes (its size and
// whether it shows differ); TearDown drops it and empties the clipboard.
class EditCtrlFixture : public EditFontFixture
{
protected:
    void TearDown() override
    {
        ctrl.reset();
        QApplication::clipboard()->clear();
        EditFontFixture::TearDown();
    }

public:
    // As a standard string, so that failures print the markup.
    std::string Markup()
    {
        CRichText out;
        EXPECT_TRUE(ctrl->GetRichTextValue(out, false));
        return out.text.toStdString();
    }
    void Select(int from, int to)
    {
        QTextCursor c(ctrl->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        ctrl->setTextCursor(c);
    }

    std::unique_ptr<CQkRichEditCtrl> ctrl;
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
