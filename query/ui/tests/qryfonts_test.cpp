// The Query Window fonts: defaults for missing keys, the Fonts sheet's list,
// an edited font stored in tenths of a point, Cancel changing nothing and OK
// saving and telling every window; the grid and the printed pages use them.

#include "query/ui/qryfonts.h"

#include "core/profile.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "ui/uiappsink.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace {

struct QfSink : CUiAppSink
{
    std::vector<BroadcastHint> hints;
    QString AppFolder(int) override { return QString(); }
    void Broadcast(BroadcastHint hint, bool) override { hints.push_back(hint); }
};

class QryFontsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUiAppSink(&sink);
        for (int i = 0; i < CQryFonts::kCount; ++i)
            UtDeleteProfileKey(UtTheAppProfile(), QString(), QStringLiteral("Query Window Options"),
                               CQryFonts::KeyOf(i));
        CQryFonts::Global() = CQryFonts();
    }
    void TearDown() override { SetUiAppSink(nullptr); }
    QfSink sink;
};

TEST_F(QryFontsTest, MissingKeysGiveTheDefaults)
{
    LogFont rows;
    rows.lfHeight = 95;
    rows.lfWeight = 400;
    rows.lfFaceName = QStringLiteral("Serifa");
    ASSERT_TRUE(UtWriteProfileLogFont(UtTheAppProfile(), QString(), QStringLiteral("Query Window Options"),
                                      QStringLiteral("Row Font"), rows));
    const CQryFonts &fonts = CQryFonts::Loaded();
    EXPECT_TRUE(fonts.loaded);
    EXPECT_EQ(fonts.fonts[CQryFonts::kRow].lfFaceName, QStringLiteral("Serifa"));
    EXPECT_EQ(fonts.fonts[CQryFonts::kRow].lfHeight, 95);
    // The others as shipped: 13 point bold title, 7 point italic small text.
    EXPECT_EQ(fonts.fonts[CQryFonts::kMainTitle].lfHeight, 130);
    EXPECT_EQ(fonts.fonts[CQryFonts::kMainTitle].lfWeight, 700);
    EXPECT_EQ(fonts.fonts[CQryFonts::kSmall].lfItalic, 1);
    EXPECT_EQ(fonts.fonts[CQryFonts::kResults].lfFaceName, QStringLiteral("Tahoma"));
}

TEST_F(QryFontsTest, SheetEditsACopyAndOkSavesAndTells)
{
    {
        CQryOptsDlg sheet(QStringLiteral("Fonts"), nullptr);
        QTreeWidget *list = sheet.List();
        ASSERT_EQ(list->topLevelItemCount(), 6);
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << list->topLevelItem(1)->text(c);
        EXPECT_EQ(row, (QStringList{"Report Main Title", "Tahoma", "13", "Bold", "", "", ""}));
        auto *edit = sheet.findChild<QPushButton *>(QString::number(CQryOptsDlg::kEditId));
        EXPECT_FALSE(edit->isEnabled());
        list->setCurrentItem(list->topLevelItem(4));
        EXPECT_TRUE(edit->isEnabled());
        // The chooser answers in pixels of a 96 dpi screen: 16 px is 12 point.
        CUtDialogScript chooser({QStringLiteral("-16,0,0,0,700,1,0,0,0,1,2,5,32,Verdana")});
        edit->click();
        EXPECT_EQ(sheet.working.fonts[CQryFonts::kRow].lfHeight, 120);
        EXPECT_EQ(list->topLevelItem(4)->text(1), QStringLiteral("Verdana"));
        EXPECT_EQ(list->topLevelItem(4)->text(2), QStringLiteral("12"));
        EXPECT_EQ(list->topLevelItem(4)->text(4), QStringLiteral("Italic"));
        // Cancel: nothing changes, nobody is told.
        sheet.reject();
    }
    EXPECT_EQ(CQryFonts::Loaded().fonts[CQryFonts::kRow].lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_TRUE(sink.hints.empty());

    CQryOptsDlg sheet(QStringLiteral("Fonts"), nullptr);
    sheet.List()->setCurrentItem(sheet.List()->topLevelItem(0));
    CUtDialogScript chooser({QStringLiteral("-20,0,0,0,400,0,0,0,0,1,2,5,32,Verdana")});
    ASSERT_TRUE(sheet.EditSelected());
    sheet.accept();
    EXPECT_EQ(sink.hints, std::vector<BroadcastHint>{BroadcastHint::FontsChanged});
    // Saved: a fresh load reads it back.
    CQryFonts fresh;
    fresh.Load();
    EXPECT_EQ(fresh.fonts[CQryFonts::kResults].lfFaceName, QStringLiteral("Verdana"));
    EXPECT_EQ(fresh.fonts[CQryFonts::kResults].lfHeight, 150);

    // Restore Defaults in a new sheet puts Tahoma back in the copy.
    CQryOptsDlg again(QStringLiteral("Fonts"), nullptr);
    again.findChild<QPushButton *>(QString::number(CQryOptsDlg::kRestoreId))->click();
    EXPECT_EQ(again.working.fonts[CQryFonts::kResults].lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(CQryFonts::Loaded().fonts[CQryFonts::kResults].lfFaceName, QStringLiteral("Verdana"));
}

// Catches a font chosen at a half point stored rounded through whole pixels
// (11.5 point as 113, 10 point as 98): the record takes the chooser's size
// in tenths of a point and the list shows whole points; the chooser opens at
// the row's own size.
TEST_F(QryFontsTest, ChosenSizeKeptInTenthsOfAPoint)
{
    const struct
    {
        const char *answer;
        int stored;
        const char *shown;
    } cases[] = {
        {"115;-15,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 115, "11"},
        {"100;-13,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 100, "10"},
        {"75;-10,0,0,0,400,0,0,0,0,1,2,5,32,Tahoma", 75, "7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        CQryOptsDlg sheet(QStringLiteral("Fonts"), nullptr);
        sheet.working.fonts[CQryFonts::kResults].lfHeight = 115;
        sheet.FillList();
        sheet.List()->setCurrentItem(sheet.List()->topLevelItem(0));
        CUtDialogScript chooser({QString::fromLatin1(c.answer)});
        ASSERT_TRUE(sheet.EditSelected());
        EXPECT_TRUE(chooser.Starts().at(0).startsWith(QStringLiteral("115;-15,")));
        EXPECT_EQ(sheet.working.fonts[CQryFonts::kResults].lfHeight, c.stored);
        EXPECT_EQ(sheet.List()->topLevelItem(0)->text(2), QString::fromLatin1(c.shown));
        sheet.accept();
        CQryFonts fresh;
        fresh.Load();
        EXPECT_EQ(fresh.fonts[CQryFonts::kResults].lfHeight, c.stored);
    }
}

} // namespace
