// The generic source formats dialog offscreen: the check-box rules, the
// built formats with their separators, the bibliography without citation
// parts, custom text kept across formats, Restore Defaults of one format,
// the two layouts, and OK or Cancel on the preferences.

#include "sources/ui/genericsrcformatsdlg.h"

#include "prefs/prefs.h"
#include "prefs/prefssrcformat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using GsfF = CPrefsSrcFormat::Field;

QCheckBox *FormatBox(CGenericSrcFormatsDlg &dlg, GsfF field)
{
    return dlg.findChild<QCheckBox *>(QString::number(CGenericSrcFormatsDlg::CheckBoxId(field)));
}

QString FormatText(CGenericSrcFormatsDlg &dlg)
{
    return dlg.findChild<QPlainTextEdit *>(QString::number(CGenericSrcFormatsDlg::kText))->toPlainText();
}

void ChooseFormat(CGenericSrcFormatsDlg &dlg, int index)
{
    dlg.findChild<QComboBox *>(QString::number(CGenericSrcFormatsDlg::kFormat))->setCurrentIndex(index);
}

void PressButton(CGenericSrcFormatsDlg &dlg, int id)
{
    auto *button = dlg.findChild<QPushButton *>(QString::number(id));
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// Clicks the source, citation and repository boxes so that exactly the given
// ones are ticked (clearing first, so the rules between boxes do not undo it).
void TickOnly(CGenericSrcFormatsDlg &dlg, std::initializer_list<GsfF> on)
{
    for (int f = CPrefsSrcFormat::Author; f < CPrefsSrcFormat::Custom; ++f) {
        QCheckBox *box = FormatBox(dlg, GsfF(f));
        if (box->isChecked() && std::find(on.begin(), on.end(), GsfF(f)) == on.end())
            box->click();
    }
    for (GsfF f : on)
        if (!FormatBox(dlg, f)->isChecked())
            FormatBox(dlg, f)->click();
}

class GenericSrcFormats : public ::testing::Test
{
protected:
    void SetUp() override { CPrefs::ResetForTesting(); }
    void TearDown() override { CPrefs::ResetForTesting(); }
};

} // namespace

// The built text: parts joined by ", ", a blank only after ".", ",", ":" or
// ";", and no full stop after a group that ends in ";".
TEST_F(GenericSrcFormats, BuiltFormat_SeparatorsAndFullStops)
{
    const struct {
        std::initializer_list<GsfF> on;
        const char *expected;
    } cases[] = {
        {{GsfF::Author, GsfF::Title, GsfF::ShortTitle, GsfF::Publication},
         "{%SOUR.AUTH%}, {%SOUR.TITL%:TITLE}, {%SOUR.ABBR%:TITLE}, <({%SOUR.PUBL%})>."},
        {{GsfF::Author, GsfF::CustomId}, "{%SOUR.AUTH%}. <Custom Id: {%SOUR.REFN%}>;"},
        {{GsfF::CustomId, GsfF::TextFromSource}, "<Custom Id: {%SOUR.REFN%}>; <Text from Source: {%SOUR.TEXT%}>;"},
        {{GsfF::Title, GsfF::ShortTitleAsFallback, GsfF::CitationPage},
         "<{%SOUR.TITL%:TITLE}|{%SOUR.ABBR%:TITLE}>. <{%CUR~CITN.PAGE%}>."},
        {{GsfF::Author, GsfF::Repository, GsfF::Telephone, GsfF::Email},
         "{%SOUR.AUTH%}. {%SOUR.REPO%}, <Tel: {%SOUR.REPO>PHON%}>, <Email: {%SOUR.REPO>EMAIL%}>."},
        {{}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        CGenericSrcFormatsDlg dlg(nullptr);
        TickOnly(dlg, c.on);
        EXPECT_EQ(FormatText(dlg), QString::fromUtf8(c.expected));
    }
}

// Title, Short Title and Short Title if No Title keep each other consistent.
TEST_F(GenericSrcFormats, CheckBoxRules)
{
    const struct {
        std::initializer_list<GsfF> before;
        GsfF click;
        bool title, shortTitle, fallback;
    } cases[] = {
        {{GsfF::Title, GsfF::ShortTitleAsFallback}, GsfF::Title, false, false, false},
        {{GsfF::Title, GsfF::ShortTitleAsFallback}, GsfF::ShortTitle, true, true, false},
        {{GsfF::ShortTitle}, GsfF::ShortTitleAsFallback, true, false, true},
        {{GsfF::Title}, GsfF::ShortTitle, true, true, false},
    };
    for (const auto &c : cases) {
        CGenericSrcFormatsDlg dlg(nullptr);
        TickOnly(dlg, c.before);
        FormatBox(dlg, c.click)->click();
        EXPECT_EQ(FormatBox(dlg, GsfF::Title)->isChecked(), c.title);
        EXPECT_EQ(FormatBox(dlg, GsfF::ShortTitle)->isChecked(), c.shortTitle);
        EXPECT_EQ(FormatBox(dlg, GsfF::ShortTitleAsFallback)->isChecked(), c.fallback);
    }
    // The repository details follow "Include Repository Information".
    CGenericSrcFormatsDlg dlg(nullptr);
    EXPECT_TRUE(FormatBox(dlg, GsfF::Web)->isEnabled());
    FormatBox(dlg, GsfF::Repository)->click();
    EXPECT_FALSE(FormatBox(dlg, GsfF::Web)->isEnabled());
    EXPECT_FALSE(FormatText(dlg).contains(QStringLiteral("REPO")));
}

// The bibliography shows its stored citation flags unticked and disabled,
// never builds a citation part and stores the flags cleared.
TEST_F(GenericSrcFormats, Bibliography_NoCitationParts)
{
    CPrefsSrcFormat *stored = CPrefs::GetGenericSourceFormatRecord(CPrefsSrcFormat::Bibliography);
    for (GsfF f : {GsfF::CitationPage, GsfF::CitationDate, GsfF::Assessment, GsfF::CitationText, GsfF::CitationNote})
        stored->SetFlag(f, true);
    stored->formatText.clear();
    CGenericSrcFormatsDlg dlg(nullptr);
    EXPECT_TRUE(FormatText(dlg).contains(QStringLiteral("CUR~CITN")));   // the footnote has them
    ChooseFormat(dlg, CPrefsSrcFormat::Bibliography);
    EXPECT_FALSE(FormatText(dlg).contains(QStringLiteral("CUR~CITN")));
    EXPECT_FALSE(FormatBox(dlg, GsfF::CitationPage)->isChecked());
    EXPECT_FALSE(FormatBox(dlg, GsfF::CitationPage)->isEnabled());
    PressButton(dlg, CGenericSrcFormatsDlg::kOk);
    EXPECT_FALSE(stored->Flag(GsfF::CitationPage));
    EXPECT_FALSE(stored->Flag(GsfF::CitationNote));
    EXPECT_FALSE(CPrefs::GetGenericSourceFormat(CPrefsSrcFormat::Bibliography).contains(QStringLiteral("CUR~CITN")));
}

// A typed custom format survives a trip to another format; Customize opens
// the full layout; OK stores it and the next opening shows it in full.
TEST_F(GenericSrcFormats, CustomText_KeptAndStored)
{
    {
        CGenericSrcFormatsDlg dlg(nullptr);
        EXPECT_FALSE(dlg.FullLayout());
        ChooseFormat(dlg, CPrefsSrcFormat::ShortFootnote);
        const QString built = FormatText(dlg);
        FormatBox(dlg, GsfF::Custom)->click();
        EXPECT_TRUE(dlg.FullLayout());
        auto *text = dlg.findChild<QPlainTextEdit *>(QString::number(CGenericSrcFormatsDlg::kText));
        EXPECT_FALSE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText(), built);   // the start of the custom text
        EXPECT_FALSE(FormatBox(dlg, GsfF::Author)->isEnabled());
        text->setPlainText(QStringLiteral("{%SOUR.TITL%} only"));
        ChooseFormat(dlg, CPrefsSrcFormat::Footnote);
        EXPECT_TRUE(text->isReadOnly());
        ChooseFormat(dlg, CPrefsSrcFormat::ShortFootnote);
        EXPECT_EQ(FormatText(dlg), QStringLiteral("{%SOUR.TITL%} only"));
        PressButton(dlg, CGenericSrcFormatsDlg::kOk);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(CPrefs::GetGenericSourceFormat(CPrefsSrcFormat::ShortFootnote), QStringLiteral("{%SOUR.TITL%} only"));
    CGenericSrcFormatsDlg again(nullptr);
    EXPECT_TRUE(again.FullLayout());

    // Unticking Customize builds the format again over the custom text.
    ChooseFormat(again, CPrefsSrcFormat::ShortFootnote);
    FormatBox(again, GsfF::Custom)->click();
    EXPECT_EQ(FormatText(again), CPrefsSrcFormat(CPrefsSrcFormat::ShortFootnote).BuildFormat(false));
}

// Restore Defaults touches the current format only; Cancel keeps the stored
// formats as they were.
TEST_F(GenericSrcFormats, RestoreDefaultsOfOneFormat_CancelDiscards)
{
    CGenericSrcFormatsDlg dlg(nullptr);
    TickOnly(dlg, {GsfF::Author});
    ChooseFormat(dlg, CPrefsSrcFormat::ShortFootnote);
    TickOnly(dlg, {GsfF::Title});
    ChooseFormat(dlg, CPrefsSrcFormat::Bibliography);
    TickOnly(dlg, {GsfF::Publication});
    ChooseFormat(dlg, CPrefsSrcFormat::ShortFootnote);
    PressButton(dlg, CGenericSrcFormatsDlg::kRestoreDefaults);
    EXPECT_EQ(dlg.WorkingCopy(1).Flags(), CPrefsSrcFormat(CPrefsSrcFormat::ShortFootnote).Flags());
    EXPECT_EQ(FormatText(dlg), CPrefsSrcFormat(CPrefsSrcFormat::ShortFootnote).BuildFormat(false));
    EXPECT_EQ(dlg.WorkingCopy(0).BuildFormat(false), QStringLiteral("{%SOUR.AUTH%}."));
    EXPECT_EQ(dlg.WorkingCopy(2).BuildFormat(true), QStringLiteral("<({%SOUR.PUBL%})>."));

    const QString before = CPrefs::GetGenericSourceFormat(CPrefsSrcFormat::Footnote);
    PressButton(dlg, CGenericSrcFormatsDlg::kCancel);
    EXPECT_EQ(CPrefs::GetGenericSourceFormat(CPrefsSrcFormat::Footnote), before);
}
