// What the pages do beyond their table rows: two preferences behind one list,
// values kept within limits, follow-up broadcasts, project flags, dialogs
// opened from a page.

#include "core/appids.h"
#include "prefs/ui/tests/prefsuitestenv.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"
#include "ui/colbox.h"
#include "ui/treebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

template <typename T>
T *Ctl(CPrefsPage *page, int id)
{
    T *w = qobject_cast<T *>(page->Control(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Runs f on the next modal dialog once it is shown.
void WhenModal(std::function<void(QDialog *)> f)
{
    QTimer::singleShot(0, [f] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        f(dlg);
    });
}

bool HasHint(const CPrefsUiRecordingSink &sink, BroadcastHint hint)
{
    return std::find(sink.hints.begin(), sink.hints.end(), hint) != sink.hints.end();
}

// Catches the list index mapped to the wrong order or separator.
TEST_F(PrefsUiTest, General_ShortDateIsOrderAndSeparator)
{
    {
        CPrefsDlg dlg(0, nullptr, false);
        Ctl<QComboBox>(dlg.GetCurrentPage(), 1894)->setCurrentIndex(5); // yyyy.mm.dd
        dlg.accept();
    }
    RestartStore();
    EXPECT_EQ(Prefs::shortDateFmt, 3);
    EXPECT_EQ(Prefs::shortDateSep, QLatin1Char('.'));
    EXPECT_EQ(sink.propertyBox, std::vector<bool>{true});
    // A separator that is none of the three shows as the '/' form of its order.
    Prefs::shortDateFmt = 1;
    Prefs::shortDateSep = QLatin1Char('*');
    CPrefsDlg dlg(0, nullptr, false);
    EXPECT_EQ(Ctl<QComboBox>(dlg.GetCurrentPage(), 1894)->currentIndex(), 1);
}

// Catches the Advanced dialog's DPI limits and question, and its values lost on the way to the store.
TEST_F(PrefsUiTest, General_AdvancedDialogLimitsTheDpiAndAsksAboveThreeHundred)
{
    CUtMessageScript script({kIdCancel, kIdOk});
    CPrefsDlg dlg(0, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    WhenModal([](QDialog *adv) {
        adv->findChild<QComboBox *>(QStringLiteral("2000"))->setCurrentText(QStringLiteral("No Max"));
        adv->findChild<QSpinBox *>(QStringLiteral("3098"))->setValue(12);
        adv->accept();                       // asked; Cancel keeps it open
        EXPECT_TRUE(adv->isVisible());
        adv->accept();                       // asked again; OK
    });
    QTest::mouseClick(Ctl<QPushButton>(page, 1012), Qt::LeftButton);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("Setting the image DPI to anything greater than 300")));
    dlg.accept();
    RestartStore();
    EXPECT_EQ(Prefs::dgmRptPicDpi, 0);
    EXPECT_EQ(Prefs::maxRecentlyUsedItems, 12);

    CPrefsDlg again(0, nullptr, false);
    WhenModal([](QDialog *adv) {
        adv->findChild<QComboBox *>(QStringLiteral("2000"))->setCurrentText(QStringLiteral("50"));
        // Without Shift the trace level is neither shown nor taken.
        EXPECT_FALSE(adv->findChild<QLineEdit *>(QStringLiteral("3148"))->isVisibleTo(adv));
        adv->findChild<QLineEdit *>(QStringLiteral("3148"))->setText(QStringLiteral("7"));
        adv->accept();
    });
    QTest::mouseClick(Ctl<QPushButton>(again.GetCurrentPage(), 1012), Qt::LeftButton);
    again.accept();
    EXPECT_EQ(Prefs::dgmRptPicDpi, 75);
    EXPECT_EQ(Prefs::traceLevel, 0);
}

// Catches "Refresh Internet Services" that does nothing when ticked, or that
// looks usable when the program has no service status address.
TEST_F(PrefsUiTest, General_AdvancedRefreshInternetServices)
{
    for (bool configured : {true, false}) {
        SCOPED_TRACE(configured);
        sink.servicesConfigured = configured;
        sink.internetRefreshes = 0;
        CPrefsDlg dlg(0, nullptr, false);
        WhenModal([configured](QDialog *adv) {
            auto *refresh = adv->findChild<QCheckBox *>(QStringLiteral("2329"));
            EXPECT_EQ(refresh->isEnabled(), configured);
            EXPECT_EQ(refresh->text().contains(QStringLiteral("no service status address")), !configured);
            if (configured)
                refresh->setChecked(true);
            adv->accept();
        });
        QTest::mouseClick(Ctl<QPushButton>(dlg.GetCurrentPage(), 1012), Qt::LeftButton);
        EXPECT_EQ(sink.internetRefreshes, configured ? 1 : 0);
        dlg.reject();
    }
}

// Catches a chosen colour scheme that is not applied, or re-applied needlessly.
TEST_F(PrefsUiTest, General_ColourSchemeBroadcastsOnlyWhenChanged)
{
    QTemporaryDir themes;
    QFile(themes.filePath(QStringLiteral("Dark.qkcol"))).open(QIODevice::WriteOnly);
    QFile(themes.filePath(QStringLiteral("default.qkcol"))).open(QIODevice::WriteOnly);
    sink.folders[41] = themes.path();
    {
        CPrefsDlg dlg(0, nullptr, false);
        auto *schemes = Ctl<QComboBox>(dlg.GetCurrentPage(), 1891);
        ASSERT_EQ(schemes->count(), 2);   // "Default" and "Dark"; the file named default is left out
        EXPECT_EQ(schemes->currentText(), QStringLiteral("Default"));
        schemes->setCurrentIndex(1);
        dlg.accept();
    }
    EXPECT_EQ(Prefs::colourScheme, QStringLiteral("Dark"));
    EXPECT_TRUE(HasHint(sink, BroadcastHint::ColoursChanged));
    sink.hints.clear();
    CPrefsDlg dlg(0, nullptr, false);
    EXPECT_EQ(Ctl<QComboBox>(dlg.GetCurrentPage(), 1891)->currentText(), QStringLiteral("Dark"));
    dlg.accept();
    EXPECT_FALSE(HasHint(sink, BroadcastHint::ColoursChanged));
}

// Catches the numeric-date list mapped wrongly and an empty separator overwriting the old one.
TEST_F(PrefsUiTest, File_NumericDatesAndSeparator)
{
    {
        CPrefsDlg dlg(15, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        Ctl<QComboBox>(page, 1999)->setCurrentIndex(4);   // "No"
        EXPECT_FALSE(page->Control(1387)->isEnabled());
        Ctl<QLineEdit>(page, 1387)->clear();
        Ctl<QCheckBox>(page, 1781)->setChecked(false);
        Ctl<QLineEdit>(page, 1782)->setText(QStringLiteral("0"));
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    RestartStore();
    EXPECT_FALSE(Prefs::allowNumericDates);
    EXPECT_EQ(Prefs::numericDateFormat, 0);
    EXPECT_EQ(Prefs::numericDateSeparator, QLatin1Char('/'));
    EXPECT_EQ(Prefs::autosaveMins, 0);
    CPrefsDlg dlg(15, nullptr, false);
    EXPECT_EQ(Ctl<QLineEdit>(dlg.GetCurrentPage(), 1782)->text(), QStringLiteral("5"));
}

// Catches zoom texts read wrongly and an empty start page stored as empty.
TEST_F(PrefsUiTest, WebSearch_ZoomAndStartPage)
{
    const struct
    {
        const char *typed;
        int stored;
    } cases[] = {{"  175", 175}, {"abc", 100}, {"250%", 250}, {"0", 100}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CPrefsDlg dlg(13, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        Ctl<QComboBox>(page, 1558)->setCurrentText(QString::fromLatin1(c.typed));
        Ctl<QLineEdit>(page, 3187)->setText(QStringLiteral("   "));
        dlg.accept();
        RestartStore();
        EXPECT_EQ(Prefs::webZoom, c.stored);
        // The maker's own notice board, the page the Web Search window opens
        // when no start page is set.
        EXPECT_EQ(Prefs::webStartPage, QString::fromLatin1(kMakerWebSite) + QStringLiteral("notice-board"));
    }
}

// Catches reuse stored off for the Focus and Records Windows, rows mapped to
// the wrong records, and the management switch-off.
TEST_F(PrefsUiTest, Workspaces_RowsRecordsAndDisabling)
{
    Prefs::workspaceReuse[0] = false;
    Prefs::workspaceReuse[1] = false;
    {
        CPrefsDlg dlg(16, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        Ctl<QComboBox>(page, 2438)->setCurrentIndex(1);   // Query Window row: position docked
        Ctl<QComboBox>(page, 2435)->setCurrentIndex(0);   // Report/Book row: none
        dlg.accept();
    }
    RestartStore();
    EXPECT_TRUE(Prefs::workspaceReuse[0]);
    EXPECT_TRUE(Prefs::workspaceReuse[1]);
    EXPECT_EQ(Prefs::workspacePosition[4], 1);
    EXPECT_EQ(Prefs::workspacePosition[5], 0);
    {
        CPrefsDlg dlg(16, nullptr, false);
        QTest::mouseClick(Ctl<QPushButton>(dlg.GetCurrentPage(), 1705), Qt::LeftButton);
        dlg.accept();
    }
    RestartStore();
    for (int k = 0; k < Prefs::kWorkspaceCount; ++k) {
        EXPECT_EQ(Prefs::workspacePosition[k], 0);
        EXPECT_EQ(Prefs::workspaceAction[k], 0);
    }
    EXPECT_EQ(Prefs::pdSwitchOpt, 1);
}

// Catches thumbnail sizes that are not one of the four steps, and the hint missing.
TEST_F(PrefsUiTest, Media_ThumbnailSizeSteps)
{
    Prefs::mwThumbsize = 25;
    CPrefsDlg dlg(11, nullptr, false);
    EXPECT_EQ(Ctl<QSlider>(dlg.GetCurrentPage(), 2424)->value(), 2);
    dlg.accept();
    EXPECT_EQ(Prefs::mwThumbsize, 20);
    EXPECT_TRUE(HasHint(sink, BroadcastHint::MediaThumbnailSizeChanged));
}

// Catches both quote styles on at once, and a second store without a change.
TEST_F(PrefsUiTest, Sources_QuotesExcludeEachOtherAndApplyOnce)
{
    CPrefsDlg dlg(8, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    QTest::mouseClick(Ctl<QCheckBox>(page, 1736), Qt::LeftButton);   // Book single quotes
    QTest::mouseClick(Ctl<QCheckBox>(page, 1737), Qt::LeftButton);   // Book double quotes
    EXPECT_FALSE(Ctl<QCheckBox>(page, 1736)->isChecked());
    dlg.Apply();
    dlg.accept();
    EXPECT_EQ(Prefs::reportFootnoteStyleBook, 1 | 32);
    EXPECT_EQ(Prefs::reportFootnoteStyleTitle, 1);
    EXPECT_EQ(std::count(sink.hints.begin(), sink.hints.end(), BroadcastHint::CitationStylesChanged), 1);
}

// Catches the country code kept with blanks or small letters, and MapOptionsChanged for a map type change.
TEST_F(PrefsUiTest, Map_CountryCodeAndHint)
{
    CUtMessageScript script;
    {
        CPrefsDlg dlg(12, nullptr, false);
        Ctl<QLineEdit>(dlg.GetCurrentPage(), 2857)->setText(QStringLiteral(" gb "));
        Ctl<QComboBox>(dlg.GetCurrentPage(), 1890)->setCurrentIndex(1);
        dlg.accept();
    }
    EXPECT_EQ(Prefs::mapCountryCode, QStringLiteral("GB"));
    EXPECT_EQ(Prefs::mapPrefType, 1);
    EXPECT_FALSE(HasHint(sink, BroadcastHint::MapOptionsChanged));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts()[0], QStringLiteral("Changes to the country code will take effect the next time you start Lindorel"));
    CPrefsDlg dlg(12, nullptr, false);
    Ctl<QComboBox>(dlg.GetCurrentPage(), 1889)->setCurrentIndex(1);
    Ctl<QCheckBox>(dlg.GetCurrentPage(), 2850)->setChecked(false);
    EXPECT_FALSE(dlg.GetCurrentPage()->Control(2764)->isEnabled());
    dlg.accept();
    EXPECT_TRUE(HasHint(sink, BroadcastHint::MapOptionsChanged));
}

// Catches names stored untidy, and missing lists not created on Yes.
TEST_F(PrefsUiTest, NamedLists_TidyNamesAndCreation)
{
    sink.projectOpen = true;
    sink.namedLists = {QStringLiteral("Living")};
    CUtMessageScript script({kIdYes});
    CPrefsDlg dlg(18, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    Ctl<QLineEdit>(page, 1630)->setText(QStringLiteral("  My \t  Cousins  "));
    Ctl<QLineEdit>(page, 1540)->setText(QStringLiteral("living"));
    dlg.accept();
    EXPECT_EQ(Prefs::autoNamedList[0], QStringLiteral("My Cousins"));
    EXPECT_TRUE(sink.created.contains(QStringLiteral("My Cousins")));
    EXPECT_FALSE(sink.created.contains(QStringLiteral("living"), Qt::CaseInsensitive));
    EXPECT_TRUE(HasHint(sink, BroadcastHint::NamedListsChanged));
}

// Catches the project-only choice changing the global flag, and rank swaps lost.
TEST_F(PrefsUiTest, Internet_ProjectOnlyDisableAndOrder)
{
    sink.projectOpen = true;
    CPrefs::SetFindmypastSearch(true);
    CPrefs::SetMyHeritageSearch(true);
    Prefs::wdMhMatching = true;
    {
        CPrefsDlg dlg(4, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        auto *box = page->findChild<CColBox *>(QStringLiteral("1279"));
        ASSERT_NE(box, nullptr);
        CTreeBox *tree = box->Tree();
        ASSERT_EQ(tree->ShownRowCount(), 2);
        EXPECT_EQ(box->GetCellText(tree->GetItemAtRow(0), 0), QStringLiteral("FindMyPast"));
        EXPECT_EQ(box->GetCellText(tree->GetItemAtRow(1), 1), QStringLiteral("Enabled"));
        // MyHeritage's settings: disable for this project only.
        tree->SetCaretItem(tree->GetItemAtRow(1), true);
        WhenModal([](QDialog *settings) {
            EXPECT_EQ(settings->objectName(), QStringLiteral("955"));
            settings->findChild<QComboBox *>(QStringLiteral("2752"))->setCurrentIndex(2);
            settings->accept();
        });
        EXPECT_TRUE(page->OnPageCommand(QStringLiteral("Settings...")));
        EXPECT_EQ(box->GetCellText(tree->GetItemAtRow(1), 1), QStringLiteral("Disabled (this project only)"));
        // FindMyPast moves below MyHeritage.
        tree->SetCaretItem(tree->GetItemAtRow(0), true);
        EXPECT_TRUE(page->OnPageCommand(QStringLiteral("Move Down")));
        dlg.accept();
    }
    EXPECT_FALSE(CPrefs::GetMyHeritageSearch());
    EXPECT_TRUE(Prefs::wdMhMatching);
    EXPECT_EQ(sink.webServiceApplies, 1);
    RestartStore();
    EXPECT_GT(Prefs::wdProviderRankings[0], Prefs::wdProviderRankings[1]);
}

// Catches hint settings stored, or providers offered, without a project.
TEST_F(PrefsUiTest, Internet_WithoutAProjectNothingIsStored)
{
    CPrefsDlg dlg(4, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    auto *box = page->findChild<CColBox *>(QStringLiteral("1279"));
    ASSERT_NE(box, nullptr);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(box->GetCellText(box->Tree()->GetItemAtRow(row), 1), QStringLiteral("Disabled (requires project)"));
    EXPECT_FALSE(page->Control(1702)->isEnabled());
    // Restore Defaults leaves every control as it is.
    Ctl<QComboBox>(page, 2755)->setCurrentIndex(1);
    auto *progress = page->findChild<QCheckBox *>(QStringLiteral("2892"));
    ASSERT_NE(progress, nullptr);
    const bool progressShown = progress->isChecked();
    progress->setChecked(!progressShown);
    ASSERT_TRUE(Ctl<QPushButton>(page, 1704)->isEnabled());
    QTest::mouseClick(Ctl<QPushButton>(page, 1704), Qt::LeftButton);
    EXPECT_EQ(Ctl<QComboBox>(page, 2755)->currentIndex(), 1);
    EXPECT_EQ(progress->isChecked(), !progressShown);
    dlg.accept();
    EXPECT_EQ(Prefs::wdFwClickAction, 0);
}

// Catches a click-action change that re-applies the hint services.
TEST_F(PrefsUiTest, Internet_ClickActionAloneIsJustStored)
{
    sink.projectOpen = true;
    CPrefs::SetFindmypastSearch(true);
    CPrefs::SetMyHeritageSearch(true);
    CPrefs::SetFamilySearchHints(true);
    CPrefsDlg dlg(4, nullptr, false);
    Ctl<QComboBox>(dlg.GetCurrentPage(), 2755)->setCurrentIndex(1);
    dlg.accept();
    EXPECT_EQ(Prefs::wdFwClickAction, 1);
    EXPECT_EQ(sink.webServiceApplies, 0);
    EXPECT_EQ(sink.redraws, 0);
}

// Catches a stored language id of a removed pack kept, and the follow-up missing.
TEST_F(PrefsUiTest, International_RemovedPackFallsBackToDefault)
{
    Prefs::outputLanguageId = QStringLiteral("cy");
    sink.packs = {{QStringLiteral("de"), QStringLiteral("German"), QStringLiteral("Deutsch")}};
    CPrefsDlg dlg(20, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    auto *output = Ctl<QComboBox>(page, 1999);
    ASSERT_EQ(output->count(), 2);
    EXPECT_EQ(output->currentIndex(), 0);
    EXPECT_EQ(Ctl<QLineEdit>(page, 3110)->text(), QStringLiteral("ENG"));
    output->setCurrentIndex(1);
    Ctl<QComboBox>(page, 2001)->setCurrentIndex(1);   // untranslated names keep the selection
    EXPECT_EQ(output->currentIndex(), 1);
    EXPECT_EQ(output->currentText(), QStringLiteral("Deutsch"));
    output->setCurrentIndex(0);
    dlg.accept();
    EXPECT_EQ(Prefs::outputLanguageId, QString());
    EXPECT_EQ(sink.languageUnloads, 1);
    EXPECT_TRUE(HasHint(sink, BroadcastHint::OutputLanguageChanged));
}

// Catches font heights kept in the wrong unit.
TEST_F(PrefsUiTest, PropertyBox_ChosenFontIsKeptInTwentieths)
{
    // The chooser answers a 9-point Arial (12 pixels at 96 dpi).
    CUtDialogScript fonts({QStringLiteral("-12,0,0,0,400,0,0,0,0,0,0,0,0,Arial")});
    CPrefsDlg dlg(6, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    QTest::mouseClick(Ctl<QPushButton>(page, 1012), Qt::LeftButton);
    EXPECT_EQ(Ctl<QLabel>(page, 1884)->text(), QStringLiteral("Arial, 9 pt"));
    dlg.accept();
    EXPECT_EQ(Prefs::razFont.lfHeight, 180);
    EXPECT_EQ(Prefs::razFont.lfFaceName, QStringLiteral("Arial"));
    EXPECT_TRUE(HasHint(sink, BroadcastHint::PropertyBoxFontsChanged));
}

// Catches a half point lost through the chooser's pixels: 11.5 point is
// 230 twentieths, not the 226 of its 15 pixels.
TEST_F(PrefsUiTest, PropertyBox_ChosenHalfPointKept)
{
    CUtDialogScript fonts({QStringLiteral("115;-15,0,0,0,400,0,0,0,0,0,0,0,0,Arial")});
    CPrefsDlg dlg(6, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    QTest::mouseClick(Ctl<QPushButton>(page, 1012), Qt::LeftButton);
    EXPECT_EQ(Ctl<QLabel>(page, 1884)->text(), QStringLiteral("Arial, 11 pt"));
    dlg.accept();
    EXPECT_EQ(Prefs::razFont.lfHeight, 230);
}

// Catches a changed caption not stored, or stored without re-creating the Property Box.
TEST_F(PrefsUiTest, PropertyBox_CaptionsDialog)
{
    CPrefsDlg dlg(6, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    WhenModal([](QDialog *captions) {
        captions->findChild<QLineEdit *>(QStringLiteral("1439"))->setText(QStringLiteral("family: %FAM%"));
        captions->accept();
    });
    QTest::mouseClick(Ctl<QPushButton>(page, 1702), Qt::LeftButton);
    dlg.accept();
    RestartStore();
    EXPECT_EQ(Prefs::pdCaption[1], QStringLiteral("family: %FAM%"));
    EXPECT_EQ(sink.propertyBox, std::vector<bool>{true});
}

// Catches the dictionary choice stored under the wrong names.
TEST_F(PrefsUiTest, Notes_DictionaryChoices)
{
    QTemporaryDir dicts;
    QTemporaryDir packs;
    for (const char *name : {"en_US.dic", "en_US.aff", "nl_NL.dic", "nl_NL.aff", "xx.dic"})
        QFile(dicts.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    QDir(packs.path()).mkpath(QStringLiteral("fr/spellcheck"));
    for (const char *name : {"fr/spellcheck/fr_FR.dic", "fr/spellcheck/fr_FR.aff", "fr/spellcheck/fr_CA.dic",
                             "fr/spellcheck/fr_CA.aff"})
        QFile(packs.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    sink.folders[42] = dicts.path();
    sink.folders[52] = packs.path();
    sink.packs = {{QStringLiteral("fr"), QStringLiteral("French"), QStringLiteral("Français")}};
    {
        CPrefsDlg dlg(7, nullptr, false);
        auto *list = Ctl<QComboBox>(dlg.GetCurrentPage(), 2765);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        // The pair without its ".aff" is not listed; the pack's second dictionary carries (2).
        EXPECT_EQ(items, (QStringList{QStringLiteral("Default"), QStringLiteral("English (U.K.)"),
                                      QStringLiteral("English (U.S.)"), QStringLiteral("nl_NL"), QStringLiteral("French"),
                                      QStringLiteral("French (2)")}));
        list->setCurrentIndex(5);
        dlg.accept();
    }
    EXPECT_EQ(Prefs::spellcheckLangId, QStringLiteral("fr"));
    EXPECT_EQ(Prefs::spellcheckDic, QStringLiteral("fr_FR"));
    EXPECT_EQ(sink.spellReloads, 1);
    CPrefsDlg dlg(7, nullptr, false);
    auto *list = Ctl<QComboBox>(dlg.GetCurrentPage(), 2765);
    EXPECT_EQ(list->currentIndex(), 5);
    list->setCurrentIndex(2);
    dlg.accept();
    EXPECT_EQ(Prefs::spellcheckDic, QStringLiteral("en_US"));
    EXPECT_EQ(Prefs::spellcheckLangId, QString());
}

// Catches record window options not written back or the hint sent without a change.
TEST_F(PrefsUiTest, RecordsWindow_OptionsAndAdvancedCodes)
{
    {
        CPrefsDlg dlg(10, nullptr, false);
        dlg.accept();
        EXPECT_FALSE(HasHint(sink, BroadcastHint::RecordDisplayChanged));
    }
    CPrefsDlg dlg(10, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    WhenModal([](QDialog *adv) {
        QTest::mouseClick(adv->findChild<QCheckBox *>(QStringLiteral("1051")), Qt::LeftButton);
        QTest::mouseClick(adv->findChild<QCheckBox *>(QStringLiteral("1052")), Qt::LeftButton);
        EXPECT_FALSE(adv->findChild<QCheckBox *>(QStringLiteral("1051"))->isChecked());
        adv->accept();
    });
    QTest::mouseClick(Ctl<QPushButton>(page, 1014), Qt::LeftButton);
    Ctl<QComboBox>(page, 1252)->setCurrentIndex(2);
    dlg.accept();
    EXPECT_TRUE(HasHint(sink, BroadcastHint::RecordDisplayChanged));
    RestartStore();
    CRecordWindowOptions &options = RecordWindowOptions();
    options.Load();
    EXPECT_EQ(options.showChild, 2);
    EXPECT_EQ(options.tabSettings[3], 2);
}

// Catches a page that broadcasts its change before the new values reach the
// program: the windows would redraw with the old ones (the records keep their
// own copy of the short-title choice, for one).
TEST_F(PrefsUiTest, PagesApplyTheirValuesBeforeTheyBroadcast)
{
    const struct
    {
        int page;
        int checkBox;
        BroadcastHint hint;
    } cases[] = {
        {10, 1054, BroadcastHint::RecordDisplayChanged},  // Records Window: short titles
        {8, 1733, BroadcastHint::CitationStylesChanged},  // Sources: Book in bold
        {12, 2851, BroadcastHint::MapOptionsChanged},     // Map Window: zoom animation
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        sink.hints.clear();
        sink.changesAtHint.clear();
        const int before = sink.preferenceChanges;
        CPrefsDlg dlg(c.page, nullptr, false);
        auto *box = Ctl<QCheckBox>(dlg.GetCurrentPage(), c.checkBox);
        ASSERT_NE(box, nullptr);
        box->click();
        dlg.accept();
        const auto at = std::find(sink.hints.begin(), sink.hints.end(), c.hint);
        ASSERT_NE(at, sink.hints.end());
        EXPECT_GT(sink.changesAtHint[size_t(at - sink.hints.begin())], before);
    }
}

} // namespace

namespace {

QString SundryValue(const QString &name)
{
    CRegKey key;
    QString value = QStringLiteral("<none>");
    if (key.Open(RegHive::CurrentUser, QStringLiteral("Software\\Brindlemoth\\Lindorel\\2.0\\Preferences\\Sundry"),
                 RegAccess::Read))
        key.QueryStringValue(name, &value);
    return value;
}

} // namespace

// The Online Services page: the built-in tile server shows until changed;
// what OK stores is what the map, the geocoder and the hint workers read (the
// values of the Sundry key); an address that is none is refused; Test asks about the typed address, not the stored one.
TEST_F(PrefsUiTest, Services_AddressesAreTheValuesTheServicesRead)
{
    CUtMessageScript script;
    {
        CPrefsDlg dlg(CPrefsDlg::kPageServices, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Caption(), QStringLiteral("Online Services"));
        EXPECT_EQ(Ctl<QLineEdit>(page, 3954)->text(), QStringLiteral("https://tile.openstreetmap.org"));
        EXPECT_TRUE(Ctl<QLineEdit>(page, 3951)->text().isEmpty());

        Ctl<QLineEdit>(page, 3951)->setText(QStringLiteral(" http://127.0.0.1:8123 "));
        Ctl<QPushButton>(page, 3953)->click();
        EXPECT_EQ(sink.geoTests, QStringList{QStringLiteral("http://127.0.0.1:8123")});
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QStringLiteral("answered"));

        Ctl<QLineEdit>(page, 3955)->setText(QStringLiteral("tiles.example.org"));
        EXPECT_FALSE(page->Validate());
        ASSERT_EQ(script.Count(), 2);
        EXPECT_TRUE(script.Texts()[1].startsWith(QStringLiteral("A service address starts with http://")));
        Ctl<QLineEdit>(page, 3955)->setText(QStringLiteral("https://tiles.example.org/nls"));
        Ctl<QLineEdit>(page, 3952)->setText(QStringLiteral("s3cret"));
        Ctl<QLineEdit>(page, 3954)->clear();
        Ctl<QLineEdit>(page, 3957)->setText(QStringLiteral("https://mh.example.org"));
        dlg.accept();
    }
    EXPECT_EQ(SundryValue(QStringLiteral("Map-Geocoding Server")), QStringLiteral("http://127.0.0.1:8123"));
    EXPECT_EQ(SundryValue(QStringLiteral("Map-Geocoding Key")), QStringLiteral("s3cret"));
    EXPECT_EQ(SundryValue(QStringLiteral("Map-Tile Server Mapnik")), QString());   // cleared: no server
    EXPECT_EQ(SundryValue(QStringLiteral("Map-Tile Server NLS")), QStringLiteral("https://tiles.example.org/nls"));
    EXPECT_EQ(SundryValue(QStringLiteral("WD-FMP Server Address")), QString());
    EXPECT_EQ(SundryValue(QStringLiteral("WD-MH Server Address")), QStringLiteral("https://mh.example.org"));
    EXPECT_TRUE(HasHint(sink, BroadcastHint::MapOptionsChanged));
    EXPECT_GE(sink.webServiceApplies, 1);

    // Shown again as stored; Restore Defaults brings the built-in tile server back.
    RestartStore();
    CPrefsDlg dlg(CPrefsDlg::kPageServices, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    EXPECT_TRUE(Ctl<QLineEdit>(page, 3954)->text().isEmpty());
    EXPECT_EQ(Ctl<QLineEdit>(page, 3951)->text(), QStringLiteral("http://127.0.0.1:8123"));
    page->RestoreDefaults();
    EXPECT_EQ(Ctl<QLineEdit>(page, 3954)->text(), QStringLiteral("https://tile.openstreetmap.org"));
    EXPECT_TRUE(Ctl<QLineEdit>(page, 3951)->text().isEmpty());
}

// The record-hint services' keys: none is built in; what OK stores is the
// value the hint requests read; a key shows in the clear only while edited;
// a value that is no key is refused without being repeated in the message.
TEST_F(PrefsUiTest, Services_HintKeysAreSettingsWithoutDefault)
{
    CUtMessageScript script;
    {
        CPrefsDlg dlg(CPrefsDlg::kPageServices, nullptr, false);
        CPrefsPage *page = dlg.GetCurrentPage();
        ASSERT_NE(page, nullptr);
        for (int id : {3958, 3959}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Ctl<QLineEdit>(page, id)->text().isEmpty()) << "no key is built in";
            EXPECT_EQ(Ctl<QLineEdit>(page, id)->echoMode(), QLineEdit::PasswordEchoOnEdit);
        }
        Ctl<QLineEdit>(page, 3959)->setText(QStringLiteral("my key\r\nX: 1"));
        EXPECT_FALSE(page->Validate());
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts()[0].startsWith(QStringLiteral("A service key is letters")));
        EXPECT_FALSE(script.Texts()[0].contains(QStringLiteral("my key")));
        Ctl<QLineEdit>(page, 3958)->setText(QStringLiteral(" FMP-KEY-0001 "));
        Ctl<QLineEdit>(page, 3959)->setText(QStringLiteral("0a1b2c3d"));
        dlg.accept();
    }
    EXPECT_EQ(SundryValue(QStringLiteral("WD-FMP API Key")), QStringLiteral("FMP-KEY-0001"));
    EXPECT_EQ(SundryValue(QStringLiteral("WD-MH Client Key")), QStringLiteral("0a1b2c3d"));

    RestartStore();
    CPrefsDlg dlg(CPrefsDlg::kPageServices, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    EXPECT_EQ(Ctl<QLineEdit>(page, 3959)->text(), QStringLiteral("0a1b2c3d"));
    EXPECT_NE(Ctl<QLineEdit>(page, 3959)->displayText(), QStringLiteral("0a1b2c3d")) << "masked when not edited";
    page->RestoreDefaults();
    EXPECT_TRUE(Ctl<QLineEdit>(page, 3958)->text().isEmpty());
    EXPECT_TRUE(Ctl<QLineEdit>(page, 3959)->text().isEmpty());
}
