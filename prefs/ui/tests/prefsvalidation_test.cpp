// The Preferences dialog frame: opening at a page, Apply, the page veto,
// Escape, Help, and every validation the pages name (the page stays open with
// its message and nothing is stored).

#include "prefs/ui/tests/prefsuitestenv.h"

#include "core/startup.h"
#include "prefs/ui/prefsdlg.h"
#include "prefs/ui/prefspage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

QPushButton *FrameButton(CPrefsDlg &dlg, int id)
{
    return dlg.findChild<QPushButton *>(QString::number(id));
}

// Types a text into the page's control (an edit, or an editable list).
void TypeInto(CPrefsPage *page, int id, const QString &text)
{
    QWidget *w = page->Control(id);
    ASSERT_NE(w, nullptr) << id;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentText(text);
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(text == QLatin1String("1"));
    else
        FAIL() << "no edit " << id;
}

struct InvalidCase
{
    const char *name;
    int page;
    std::vector<std::pair<int, QString>> typed;
    QString message;
};

class PrefsValidation : public PrefsUiTest, public ::testing::WithParamInterface<InvalidCase>
{
};

// Catches validations that let a bad value through, show another message, or
// store anything before refusing.
TEST_P(PrefsValidation, InvalidValueKeepsThePageOpenWithItsMessage)
{
    const InvalidCase &c = GetParam();
    const QByteArray before = TestFilesSnapshot();
    CUtMessageScript script;
    CPrefsDlg dlg(c.page, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    ASSERT_NE(page, nullptr);
    for (const auto &[id, text] : c.typed)
        TypeInto(page, id, text);
    // Open another page first, so that OK must bring the failing page back.
    dlg.SelectPage(dlg.PageForNumber(c.page == 17 ? 19 : 17));
    const int script0 = script.Count();
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(script.Count(), script0 + 1);
    EXPECT_EQ(script.Texts().back(), c.message);
    EXPECT_EQ(dlg.GetCurrentPage(), page);
    EXPECT_EQ(TestFilesSnapshot(), before);
}

const std::vector<InvalidCase> kInvalidCases = {
    {"UndoDepthBelowTen", 0, {{2608, QStringLiteral("9")}}, QStringLiteral("Value may not be less than 10")},
    {"UndoDepthNotANumber", 0, {{2608, QStringLiteral("many")}}, QStringLiteral("Please enter an integer.")},
    {"PrefixWithColon", 19, {{2589, QStringLiteral("a:b")}},
     QStringLiteral("Prefix may not contain any of the characters \\/:*?\"<>|")},
    {"PrefixWithDot", 19, {{2591, QStringLiteral(".hidden")}}, QStringLiteral("Prefix may not begin with a .")},
    {"PrefixTooLong", 19, {{2590, QString(51, QLatin1Char('p'))}}, QStringLiteral("Prefix is too long")},
    {"BackupFolderMissing", 19, {{1537, QStringLiteral("/no/such/folder/here")}},
     QStringLiteral("Default backup folder was not found.")},
    {"AutosaveWithoutPeriod", 15, {{1781, QStringLiteral("1")}, {1782, QStringLiteral("0")}},
     QStringLiteral("If Autosave is enabled, the Auto-save Period must be greater than 0.")},
    {"StartupFileMissing", 1, {{1628, QStringLiteral("/no/such/file.ged")}},
     QStringLiteral("Default File was not found.")},
    {"FocusPicturesAboveRange", 3, {{2397, QStringLiteral("31")}},
     QStringLiteral("Please enter an integer between 0 and 30.")},
    {"FocusAncestorsBelowRange", 3, {{2399, QStringLiteral("1")}},
     QStringLiteral("Please enter an integer between 2 and 5.")},
    {"FocusDescendantsAboveRange", 3, {{2400, QStringLiteral("100")}},
     QStringLiteral("Please enter an integer between 2 and 99.")},
    {"AverageAboveMaximumLifespan", 17, {{1523, QStringLiteral("90")}, {1524, QStringLiteral("91")}},
     QStringLiteral("Minimum and average values must be less than or equal to maximum values")},
    {"MotherMaximumBelowMinimum", 17, {{2322, QStringLiteral("30")}, {1529, QStringLiteral("20")}},
     QStringLiteral("Minimum and average values must be less than or equal to maximum values")},
    {"DateRangeAboveRange", 17, {{1525, QStringLiteral("101")}}, QStringLiteral("Please enter an integer between 0 and 100.")},
    {"AgeZero", 17, {{1527, QStringLiteral("0")}}, QStringLiteral("Please enter an integer between 1 and 200.")},
    {"NamedListDuplicates", 18, {{1630, QStringLiteral("Living")}, {1539, QStringLiteral("  LIVING ")}},
     QStringLiteral("Auto-create Named Lists include one or more duplicates.")},
    {"NamedListTooLong", 18, {{1541, QString(201, QLatin1Char('n'))}},
     QStringLiteral("One or more Auto-create Named List names is too long.  The maximum allowed length is 200 characters, "
                    "including spaces.")},
    {"CountryCodeOfThree", 12, {{2857, QStringLiteral("GBR")}},
     QStringLiteral("Override country code must be 2 characters only (or blank).")},
};

INSTANTIATE_TEST_SUITE_P(EveryValidation, PrefsValidation, ::testing::ValuesIn(kInvalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase> &info) { return std::string(info.param.name); });

// Edge values that the checks must accept.
TEST_F(PrefsUiTest, Validation_BoundaryValuesAreAccepted)
{
    CUtMessageScript script;
    CPrefsDlg dlg(17, nullptr, false);
    CPrefsPage *page = dlg.GetCurrentPage();
    TypeInto(page, 1523, QStringLiteral("90"));
    TypeInto(page, 1524, QStringLiteral("90"));
    TypeInto(page, 1525, QStringLiteral("0"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(script.Count(), 0);
    RestartStore();
    EXPECT_EQ(Prefs::stdLifespanAvg, 90);
    EXPECT_EQ(Prefs::defaultYearRange, 0);
}

// Catches open-at numbers mapped to the wrong page.
TEST_F(PrefsUiTest, Frame_OpensAtTheAskedPage)
{
    {
        CPrefsDlg dlg(2, nullptr, false);
        ASSERT_NE(dlg.GetCurrentPage(), nullptr);
        EXPECT_EQ(dlg.GetCurrentPage()->Caption(), QStringLiteral("Display"));
        EXPECT_EQ(dlg.findChild<QTreeWidget *>(QStringLiteral("2696"))->currentItem()->text(0), QStringLiteral("Display"));
        EXPECT_EQ(dlg.findChild<CSAPrefsStatic *>(QStringLiteral("2698"))->Text(), QStringLiteral("Display"));
    }
    {
        CPrefsDlg dlg(5, nullptr, false);
        EXPECT_EQ(dlg.GetCurrentPage(), nullptr);
    }
    {
        CPrefsDlg dlg(25, nullptr, false);
        ASSERT_NE(dlg.GetCurrentPage(), nullptr);
        EXPECT_EQ(dlg.GetCurrentPage()->Caption(), QStringLiteral("General"));
    }
    CPrefsDlg dlg(0, nullptr, false);
    ASSERT_EQ(dlg.PageCount(), 21);
    const char *const order[] = {"General", "Display", "Startup", "Focus Window", "Internet Data Matches",
                                 "Property Box", "Notes", "Sources", "Diagrams", "Records Window", "Media",
                                 "Map Window", "Web Search Window", "Query Window", "File Load/Save", "Workspaces",
                                 "Estimates", "Named Lists", "Backup", "International", "Online Services"};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(dlg.PageAt(i)->Caption(), QString::fromLatin1(order[i]));
    EXPECT_FALSE(dlg.RegisterPage(dlg.PageAt(0), QStringLiteral("Again")) && dlg.isVisible());
}

// Catches Apply that stays enabled or stores nothing, and pages switched away
// from while invalid.
TEST_F(PrefsUiTest, Frame_ApplyAndThePageVeto)
{
    CUtMessageScript script;
    CPrefsDlg dlg(0, nullptr, false);
    QPushButton *apply = FrameButton(dlg, 4);
    EXPECT_FALSE(apply->isEnabled());
    CPrefsPage *general = dlg.GetCurrentPage();
    TypeInto(general, 2608, QStringLiteral("500"));
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(Prefs::maxUndoLevels, 500);

    // An invalid value: the tree refuses to leave the page.
    TypeInto(general, 2608, QStringLiteral("3"));
    auto *tree = dlg.findChild<QTreeWidget *>(QStringLiteral("2696"));
    tree->setCurrentItem(tree->topLevelItem(18));
    EXPECT_EQ(dlg.GetCurrentPage(), general);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("General"));
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("Value may not be less than 10"));
    // Pages never shown have no controls and store nothing.
    EXPECT_FALSE(dlg.PageForNumber(19)->HasWindow());
    TypeInto(general, 2608, QStringLiteral("20"));
    tree->setCurrentItem(tree->topLevelItem(18));
    EXPECT_EQ(dlg.GetCurrentPage(), dlg.PageForNumber(19));
}

// Catches Escape closing the dialog, and Cancel storing.
TEST_F(PrefsUiTest, Frame_EscapeIsSwallowedAndCancelStoresNothing)
{
    const int undo = Prefs::maxUndoLevels;
    CPrefsDlg dlg(0, nullptr, false);
    dlg.show();
    TypeInto(dlg.GetCurrentPage(), 2608, QStringLiteral("77"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    QTest::mouseClick(FrameButton(dlg, 2), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(Prefs::maxUndoLevels, undo);
}

// Catches Tab leaving a page into nowhere: past its last control it reaches
// OK, before its first control the tree of pages.
TEST_F(PrefsUiTest, Frame_TabLeavesThePageToOkAndTree)
{
    CPrefsDlg dlg(13, nullptr, false);   // Web Search Window: an edit, a list, a button
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    CPrefsPage *page = dlg.GetCurrentPage();
    QWidget *restore = page->Control(1704);
    restore->setFocus();
    QTest::keyClick(restore, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), FrameButton(dlg, 1));
    QWidget *start = page->Control(3187);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dlg.findChild<QTreeWidget *>(QStringLiteral("2696")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), start);
}

// Catches the wrong help context (0x20000 plus the current page's template).
TEST_F(PrefsUiTest, Frame_HelpNamesTheCurrentPage)
{
    CPrefsDlg dlg(19, nullptr, false);
    QTest::mouseClick(FrameButton(dlg, 3), Qt::LeftButton);
    ASSERT_EQ(sink.helpContexts.size(), 1u);
    EXPECT_EQ(sink.helpContexts[0], 0x20000 + 436);
}

// Catches cross links that do not switch the page.
TEST_F(PrefsUiTest, Frame_PageLinksSelectTheirPage)
{
    CPrefsDlg dlg(6, nullptr, false);
    auto *link = dlg.GetCurrentPage()->findChild<QLabel *>(QStringLiteral("2826"));
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(QStringLiteral("workspaces"));
    EXPECT_EQ(dlg.GetCurrentPage()->Caption(), QStringLiteral("Workspaces"));
}

// Catches advanced choices shown without Shift, or stored without it.
TEST_F(PrefsUiTest, Frame_AdvancedChoicesOnlyInAdvancedMode)
{
    sink.projectOpen = true;
    CPrefs::SetFindmypastSearch(true);
    {
        CPrefsDlg dlg(4, nullptr, false);
        EXPECT_FALSE(dlg.GetCurrentPage()->Control(2920)->isVisibleTo(dlg.GetCurrentPage()));
        static_cast<QCheckBox *>(dlg.GetCurrentPage()->Control(2920))->setChecked(true);
        dlg.accept();
        EXPECT_FALSE(Prefs::wdLoggingEnabled);
    }
    CPrefsDlg dlg(4, nullptr, true);
    EXPECT_TRUE(dlg.GetCurrentPage()->Control(2920)->isVisibleTo(dlg.GetCurrentPage()));
    static_cast<QCheckBox *>(dlg.GetCurrentPage()->Control(2920))->setChecked(true);
    dlg.accept();
    EXPECT_TRUE(Prefs::wdLoggingEnabled);
}

} // namespace
