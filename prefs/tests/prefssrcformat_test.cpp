#include "prefs/prefssrcformat.h"

#include "prefs/prefs.h"
#include "prefs/tests/qstringprint.h"

#include "core/registry.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Catches separators or sentence ends put in the wrong places of the built
// footnote, which every generic citation shows.
TEST(CPrefsSrcFormat_BuildFormat_DefaultFootnote, ExactText)
{
    const CPrefsSrcFormat footnote(CPrefsSrcFormat::Footnote);
    EXPECT_EQ(footnote.BuildFormat(false),
              QStringLiteral("{%SOUR.AUTH%}, <{%SOUR.TITL%:TITLE}|{%SOUR.ABBR%:TITLE}>, <({%SOUR.PUBL%})>. "
                             "<Custom Id: {%SOUR.REFN%}>; <{%CUR~CITN.PAGE%}>. <Cit. Date: {%CUR~CITN.DATA.DATE%}>. "
                             "{%SOUR.REPO%}, <{%SOUR.REPO>ADDR%}>. <Tel: {%SOUR.REPO>PHON%}>, "
                             "<Email: {%SOUR.REPO>EMAIL%}>, <Web: {%SOUR.REPO>WWW%}>, "
                             "<Call Number: {%SOUR.REPO.CALN%}>, <({%SOUR.REPO.CALN.MEDI%})>."));
    const CPrefsSrcFormat shortFootnote(CPrefsSrcFormat::ShortFootnote);
    EXPECT_FALSE(shortFootnote.BuildFormat(false).contains(QStringLiteral("Tel:")));
    EXPECT_TRUE(shortFootnote.BuildFormat(false).contains(QStringLiteral("{%SOUR.REPO%}")));
}

// Catches repository details or citation items leaking into texts that exclude them.
TEST(CPrefsSrcFormat_BuildFormat_ExclusionsHold, RepositoryAndBibliography)
{
    CPrefsSrcFormat format;
    format.SetAllFlags(true);
    format.SetFlag(CPrefsSrcFormat::Custom, false);
    format.SetFlag(CPrefsSrcFormat::Repository, false);
    const QString noRepository = format.BuildFormat(false);
    EXPECT_FALSE(noRepository.contains(QStringLiteral("REPO")));
    EXPECT_TRUE(noRepository.contains(QStringLiteral("CUR~CITN")));
    EXPECT_FALSE(format.BuildFormat(true).contains(QStringLiteral("CUR~CITN")));

    CPrefsSrcFormat empty;
    empty.SetAllFlags(false);
    EXPECT_TRUE(empty.BuildFormat(false).isEmpty()); // no "." on an empty text
    empty.SetFlag(CPrefsSrcFormat::CustomId, true);
    EXPECT_EQ(empty.BuildFormat(false), QStringLiteral("<Custom Id: {%SOUR.REFN%}>;"));

    CPrefsSrcFormat custom;
    custom.SetFlag(CPrefsSrcFormat::Custom, true);
    custom.formatText = QStringLiteral("{%SOUR.TITL%}");
    EXPECT_EQ(custom.BuildFormat(false), QStringLiteral("{%SOUR.TITL%}"));
}

class SrcFormatStore : public testing::Test
{
protected:
    void SetUp() override
    {
        UtRegResetStore();
        QFile::remove(UtRegStoreFile(RegHive::CurrentUser));
        QFile::remove(UtRegStoreFile(RegHive::LocalMachine));
        UtRegResetStore();
        CPrefs::ResetForTesting();
    }
    void TearDown() override
    {
        CPrefs::ResetForTesting();
        UtRegResetStore();
    }
};

// Catches long custom formats cut at the 500-character buffer and flag
// combinations that cannot both hold surviving a load.
TEST_F(SrcFormatStore, LoadAndSave_CustomAndFlags_FollowTheRules)
{
    const QString prefsPath = QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Preferences");
    {
        CRegKey prefs;
        ASSERT_TRUE(prefs.Create(RegHive::LocalMachine, prefsPath));
        CRegKey footnote;
        ASSERT_TRUE(footnote.Create(prefs, QStringLiteral("Generic Src Fmt Footnote")));
        UtRegSetDword(footnote, QStringLiteral("Flags"),
                      (1u << CPrefsSrcFormat::ShortTitle) | (1u << CPrefsSrcFormat::ShortTitleAsFallback)
                          | (1u << CPrefsSrcFormat::Title));
        UtRegSetString(footnote, QStringLiteral("Format"), QStringLiteral("ignored without custom"));
        CRegKey bibliography;
        ASSERT_TRUE(bibliography.Create(prefs, QStringLiteral("Generic Src Fmt Bibliography")));
        UtRegSetDword(bibliography, QStringLiteral("Flags"), 1u << CPrefsSrcFormat::Custom);
        UtRegSetString(bibliography, QStringLiteral("Format"), QString(700, u'x'));
    }
    CPrefs::Initialise();
    const CPrefsSrcFormat *footnote = CPrefs::GetGenericSourceFormatRecord(0);
    EXPECT_FALSE(footnote->Flag(CPrefsSrcFormat::ShortTitle));
    EXPECT_TRUE(footnote->Flag(CPrefsSrcFormat::ShortTitleAsFallback));
    EXPECT_TRUE(footnote->formatText.isEmpty());
    EXPECT_EQ(CPrefs::GetGenericSourceFormat(0), QStringLiteral("<{%SOUR.TITL%:TITLE}|{%SOUR.ABBR%:TITLE}>."));
    EXPECT_EQ(CPrefs::GetGenericSourceFormat(2).size(), 700);
    // The short footnote's key is missing: its defaults stand.
    EXPECT_EQ(*CPrefs::GetGenericSourceFormatRecord(1), CPrefsSrcFormat(CPrefsSrcFormat::ShortFootnote));
    EXPECT_EQ(CPrefs::GetGenericSourceFormatRecord(3), nullptr);

    CPrefs::Save();
    UtRegResetStore();
    CPrefs::ResetForTesting();
    CPrefs::Initialise();
    EXPECT_EQ(CPrefs::GetGenericSourceFormat(2), QString(700, u'x'));
    CRegKey prefs;
    ASSERT_TRUE(prefs.Open(RegHive::LocalMachine, prefsPath + QStringLiteral("\\Generic Src Fmt Footnote"),
                           RegAccess::Read));
    // Without custom the cached built text is not stored.
    EXPECT_TRUE(UtRegQueryString(prefs, QStringLiteral("Format"), QStringLiteral("?")).isEmpty());
}

} // namespace
