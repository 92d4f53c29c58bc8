#include "ui/fontsettings.h"
#include "ui/uiservices.h"

#include "core/geometry.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "ui/colours.h"
#include "ui/qkfontdlg.h"
#include "uitestsupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

namespace {

class FontSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { InitFontSettings(); }
    void TearDown() override { InitFontSettings(); }
};

TEST_F(FontSettingsTest, Defaults_AndUnderlinedForms)
{
    const QFont *link = GetPrefFont(FontLink);
    const QFont *underlined = GetPrefFont(FontLinkUnderlined);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(underlined, nullptr);
    EXPECT_EQ(underlined->family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(underlined->pointSizeF(), 9.0);
    EXPECT_TRUE(underlined->underline());
    EXPECT_FALSE(link->underline());
    EXPECT_TRUE(GetPrefFont(FontHeadingUnderlined)->underline());
    EXPECT_EQ(GetPrefFont(3)->weight(), QFont::Bold);
    EXPECT_TRUE(GetPrefFont(24)->underline());
    EXPECT_EQ(GetPrefFont(27), nullptr);
    EXPECT_EQ(GetPrefFont(-1), nullptr);
    // The cache hands out the same object until it is emptied.
    EXPECT_EQ(GetPrefFont(FontLink), link);
    EXPECT_EQ(FontSettingValueName(FontLink), QStringLiteral("Link-2"));
    EXPECT_EQ(FontSettingValueName(FontLinkUnderlined), QString());
}

TEST_F(FontSettingsTest, GetPrefLogFont)
{
    LogFont lf;
    EXPECT_FALSE(GetPrefLogFont(27, &lf));
    ASSERT_TRUE(GetPrefLogFont(13, &lf));
    EXPECT_EQ(lf.lfHeight, 240);   // twentieths of a point, converted by the caller
    EXPECT_EQ(lf.lfFaceName, QStringLiteral("Courier New"));
    EXPECT_EQ(lf.lfPitchAndFamily, 0x31);
    EXPECT_EQ(lf.lfOutPrecision, 3);
}

TEST(FontSettingValue, Parse)
{
    const struct { const char *text; bool ok; int size; const char *face; } cases[] = {
        {"v3:200,700,1,0,0,0,34,Verdana", true, 200, "Verdana"},
        {"220,400,0,0,0,0,34,Georgia", true, 220, "Georgia"},    // no prefix: accepted
        {"v2:200,700,1,0,0,0,34,Verdana", false, 0, ""},         // another version: ignored
        {"v3:200,700,1", false, 0, ""},                          // too short
        {"v3:x,700,1,0,0,0,34,Verdana", false, 0, ""},
        {"v3:200,400,0,0,0,0,34,ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij", true, 200,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"},                     // 31 characters at most
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        FontSetting s = DefaultFontSetting(0);
        EXPECT_EQ(ParseFontSettingValue(QString::fromLatin1(c.text), &s), c.ok);
        if (c.ok) {
            EXPECT_EQ(s.size, c.size);
            EXPECT_EQ(s.face, QString::fromLatin1(c.face));
        } else {
            EXPECT_EQ(s.size, 280);   // untouched
        }
    }
    FontSetting s = DefaultFontSetting(9);
    EXPECT_EQ(FormatFontSettingValue(s), QStringLiteral("v3:180,400,0,0,0,0,34,Arial"));
    EXPECT_EQ(FormatFontSetting(DefaultFontSetting(3)), QStringLiteral("Grandparent\tArial\t12\tBold\t\t\t"));
}

// Font settings and colours saved with the preferences come back after a
// restart: fresh store, fresh tables, preferences loaded again.
TEST(KitPreferences, FontsAndColours_SurviveRestart)
{
    UiTest::RecordingAppSink sink;
    RegisterUiServices();
    CPrefs::ResetForTesting();
    CPrefs::Initialise();
    FontSettingsTable()[FontLink].face = QStringLiteral("Verdana");
    FontSettingsTable()[FontLink].size = 240;
    FontSettingsTable()[13].weight = 700;
    Col_Set(51, Rgb(1, 200, 3));
    CPrefs::Save();
    UtRegFlushAll();

    UtRegResetStore();
    CPrefs::ResetForTesting();
    InitFontSettings();
    Col_Init();
    ASSERT_EQ(FontSettingsTable()[FontLink].face, QStringLiteral("Arial"));
    CPrefs::Initialise();
    EXPECT_EQ(FontSettingsTable()[FontLink].face, QStringLiteral("Verdana"));
    EXPECT_EQ(FontSettingsTable()[FontLink].size, 240);
    EXPECT_EQ(FontSettingsTable()[13].weight, 700);
    EXPECT_EQ(GetPrefFont(FontLinkUnderlined)->family(), QStringLiteral("Verdana"));
    EXPECT_EQ(Col_Get(51), Rgb(1, 200, 3));
    UnregisterUiServices();
    CPrefs::ResetForTesting();
    InitFontSettings();
    Col_Init();
}

// A stored value of another version leaves the setting at its default.
TEST_F(FontSettingsTest, LoadFontSettings_IgnoresOtherVersions)
{
    CRegKey key;
    ASSERT_TRUE(key.Create(RegHive::CurrentUser, QStringLiteral("Software\\Test\\Fonts2")));
    key.SetStringValue(QStringLiteral("Hint"), QStringLiteral("v9:300,700,0,0,0,0,34,Impact"));
    key.SetStringValue(QStringLiteral("Parent"), QStringLiteral("300,400,0,0,0,0,34,Georgia"));
    key.SetDwordValue(QStringLiteral("Child"), 5);
    LoadFontSettings(key);
    EXPECT_EQ(FontSettingsTable()[FontHint].face, QStringLiteral("Arial"));
    EXPECT_EQ(FontSettingsTable()[4].face, QStringLiteral("Georgia"));
    EXPECT_EQ(FontSettingsTable()[6].size, 200);
}

class RecordingFontSink : public CQkFontPageSink
{
public:
    bool OnFontsApplying(CQkFontPage *, const FontSetting *, int count) override
    {
        ++applying;
        lastCount = count;
        return allow;
    }
    bool allow = true;
    int applying = 0;
    int lastCount = 0;
};

// Edit... through the (scripted) font chooser, then OK: the table changes,
// the link fonts are renewed and every window is told (FontsChanged).
TEST_F(FontSettingsTest, FontPage_EditAndApply)
{
    UiTest::RecordingAppSink sink;
    const QFont *oldUnderlined = GetPrefFont(FontLinkUnderlined);
    const QString oldFamily = oldUnderlined->family();
    CQkFontDlg dialog(QStringLiteral("Fonts"));
    CQkFontPage *page = dialog.Page();
    page->SetFontSlots({0, 9, 10, 11});
    page->SetFontSlots({1});   // ignored
    ASSERT_EQ(page->Slots(), (QList<int>{0, 9, 11}));   // 10 has no row
    QTreeWidget *list = page->findChild<QTreeWidget *>(QStringLiteral("1449"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Link"));
    auto *edit = page->findChild<QPushButton *>(QStringLiteral("1713"));
    EXPECT_FALSE(edit->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(edit->isEnabled());

    LogFont chosen;
    chosen.lfHeight = -16;   // 12 points at 96 dpi
    chosen.lfWeight = 700;
    chosen.lfFaceName = QStringLiteral("Verdana");
    CUtDialogScript script({UtFormatLogFont(chosen)});
    edit->click();
    EXPECT_TRUE(page->IsChanged());
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Verdana"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("12"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("Bold"));
    EXPECT_EQ(FontSettingsTable()[FontLink].face, QStringLiteral("Arial"));   // not before OK

    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FontSettingsTable()[FontLink].face, QStringLiteral("Verdana"));
    EXPECT_EQ(FontSettingsTable()[FontLink].size, 240);
    EXPECT_EQ(sink.hints, std::vector<BroadcastHint>{BroadcastHint::FontsChanged});
    EXPECT_EQ(sink.redraws, 1);
    const QFont *renewed = GetPrefFont(FontLinkUnderlined);
    EXPECT_EQ(renewed->family(), QStringLiteral("Verdana"));
    EXPECT_TRUE(renewed->underline());
    EXPECT_NE(oldFamily, renewed->family());
}

// Cancelling the system chooser leaves the row and the page unchanged; a
// refusing sink keeps the dialog open.
TEST_F(FontSettingsTest, FontPage_CancelAndRefusal)
{
    UiTest::RecordingAppSink sink;
    CQkFontDlg dialog(QStringLiteral("Fonts"));
    RecordingFontSink fontSink;
    dialog.Page()->SetSink(&fontSink);
    dialog.Page()->SetFontSlots({13, 14});
    QTreeWidget *list = dialog.Page()->List();
    list->setCurrentItem(list->topLevelItem(0));
    {
        CUtDialogScript script({QString()});   // Cancel
        EXPECT_FALSE(dialog.Page()->EditSelected());
    }
    EXPECT_FALSE(dialog.Page()->IsChanged());
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Courier New"));

    FontSettingsTable()[13].face = QStringLiteral("Mono");
    dialog.Page()->findChild<QPushButton *>(QStringLiteral("1617"))->click();   // Restore Defaults
    EXPECT_TRUE(dialog.Page()->IsChanged());
    fontSink.allow = false;
    dialog.accept();
    EXPECT_EQ(fontSink.applying, 1);
    EXPECT_EQ(fontSink.lastCount, 2);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FontSettingsTable()[13].face, QStringLiteral("Mono"));
    fontSink.allow = true;
    dialog.accept();
    EXPECT_EQ(FontSettingsTable()[13].face, QStringLiteral("Courier New"));
    EXPECT_EQ(sink.hints, std::vector<BroadcastHint>{BroadcastHint::FontsChanged});
}

// Catches the Text Pane taking a proportional font: its chooser offers only
// fixed-pitch fonts, and another row is not limited.
TEST_F(FontSettingsTest, FontPage_TextPaneFixedPitchOnly)
{
    UiTest::RecordingAppSink sink;
    CQkFontDlg dialog(QStringLiteral("Fonts"));
    dialog.Page()->SetFontSlots({FontTextPane, 14});
    QTreeWidget *list = dialog.Page()->List();
    const QString proportional = QStringLiteral("-16,0,0,0,400,0,0,0,0,1,2,5,34,Verdana");   // variable pitch, Swiss
    const QString fixed = QStringLiteral("-16,0,0,0,400,0,0,0,0,1,2,5,49,Mono");            // fixed pitch, modern
    list->setCurrentItem(list->topLevelItem(0));
    {
        CUtDialogScript script({proportional});
        EXPECT_FALSE(dialog.Page()->EditSelected());
    }
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Courier New"));
    {
        CUtDialogScript script({fixed});
        EXPECT_TRUE(dialog.Page()->EditSelected());
    }
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Mono"));
    list->setCurrentItem(list->topLevelItem(1));
    {
        CUtDialogScript script({proportional});
        EXPECT_TRUE(dialog.Page()->EditSelected());
    }
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("Verdana"));
}

// Catches a half point lost through the chooser's pixels: 11.5 point is kept
// as 230 twentieths (its 15 pixels read back 11.3 point), and the chooser
// opens at the row's own size.
TEST_F(FontSettingsTest, FontPage_HalfPointKept)
{
    UiTest::RecordingAppSink sink;
    CQkFontDlg dialog(QStringLiteral("Fonts"));
    dialog.Page()->SetFontSlots({0});
    QTreeWidget *list = dialog.Page()->List();
    list->setCurrentItem(list->topLevelItem(0));
    const int before = FontSettingsTable()[0].size;
    CUtDialogScript script({QStringLiteral("115;-15,0,0,0,400,0,0,0,0,1,2,5,32,Verdana")});
    ASSERT_TRUE(dialog.Page()->EditSelected());
    EXPECT_TRUE(script.Starts().at(0).startsWith(QString::number(before / 2) + QLatin1Char(';')));
    dialog.accept();
    EXPECT_EQ(FontSettingsTable()[0].size, 230);
    EXPECT_EQ(FontSettingsTable()[0].face, QStringLiteral("Verdana"));
}

} // namespace
