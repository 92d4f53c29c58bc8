// The keyword filter dialog turns its ticked lines into a filter (every line
// ticked: no filter) and refuses OK with nothing ticked; the "Select Linked
// Media" dialog stores its boxes into the five preferences on OK only.

#include "media/ui/mefilterdlgs.h"

#include "core/startup.h"
#include "prefs/prefvalues.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList MeFilterDlgLines(const CMeKeywordFilterDlg &dlg)
{
    QStringList out;
    for (int i = 0; i < dlg.List()->count(); ++i)
        out << dlg.List()->item(i)->text() + (dlg.List()->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return out;
}

void MeFilterDlgTick(CMeKeywordFilterDlg &dlg, const QString &text, bool on)
{
    for (int i = 0; i < dlg.List()->count(); ++i)
        if (dlg.List()->item(i)->text() == text)
            dlg.List()->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TEST(MeKeywordFilterDlgTest, LinesTicksAndResults)
{
    const QStringList offered = {QStringLiteral("Picture"), QStringLiteral("audio"), QStringLiteral("Wedding")};
    struct Case
    {
        const char *name;
        CMeKeywordFilter filter;
        QStringList lines;
    };
    CMeKeywordFilter none;
    CMeKeywordFilter wedding;
    wedding.active = true;
    wedding.keywords = {QStringLiteral("wedding"), QStringLiteral("Graves")};
    wedding.includeWithoutKeywords = false;
    const Case cases[] = {
        // No filter: every line ticked.
        {"inactive", none, {"audio+", "Picture+", "Wedding+", "(no keywords)+"}},
        // An active filter ticks its own keywords (added when missing) only.
        {"active", wedding, {"audio-", "Graves+", "Picture-", "Wedding+", "(no keywords)-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CMeKeywordFilterDlg dlg(offered, c.filter);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Keyword Filter"));
        EXPECT_EQ(MeFilterDlgLines(dlg), c.lines);
    }

    // All ticked: the result is no filter.
    {
        CMeKeywordFilterDlg dlg(offered, wedding);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1264")), Qt::LeftButton);
        dlg.accept();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_FALSE(dlg.Result().active);
        EXPECT_TRUE(dlg.Result().includeWithoutKeywords);
    }
    // Some ticked: an active filter of those, with media without keywords as ticked.
    {
        CMeKeywordFilterDlg dlg(offered, none);
        MeFilterDlgTick(dlg, QStringLiteral("audio"), false);
        MeFilterDlgTick(dlg, QStringLiteral("Picture"), false);
        dlg.accept();
        EXPECT_TRUE(dlg.Result().active);
        EXPECT_EQ(dlg.Result().keywords, QStringList{QStringLiteral("Wedding")});
        EXPECT_TRUE(dlg.Result().includeWithoutKeywords);
    }
    // Nothing ticked: OK is disabled and an OK anyway is refused with the message.
    {
        CMeKeywordFilterDlg dlg(offered, none);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("1265")), Qt::LeftButton);
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        CUtMessageScript script{kIdOk};
        dlg.accept();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().first(), QStringLiteral("You must tick at least one box"));
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
        MeFilterDlgTick(dlg, QStringLiteral("(no keywords)"), true);
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        dlg.accept();
        EXPECT_TRUE(dlg.Result().active);
        EXPECT_TRUE(dlg.Result().keywords.isEmpty());
        EXPECT_TRUE(dlg.Result().includeWithoutKeywords);
    }
}

TEST(MeSelectLinkTypesDlgTest, OkStoresTheBoxesCancelLeavesThem)
{
    Prefs::mwLinkRecs = Prefs::mwLinkFacts = Prefs::mwLinkPlaces = Prefs::mwLinkSources = Prefs::mwIncFamsWithInds = true;
    {
        CMeSelectLinkTypesDlg dlg;
        EXPECT_EQ(dlg.Box(2)->text(), QStringLiteral("Associated Sources && Source Citations"));
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(dlg.Box(i)->isChecked());
        dlg.Box(0)->setChecked(false);
        dlg.Box(2)->setChecked(false);
        dlg.reject();
    }
    EXPECT_TRUE(Prefs::mwLinkRecs);
    {
        CMeSelectLinkTypesDlg dlg;
        dlg.Box(0)->setChecked(false);
        dlg.Box(2)->setChecked(false);
        dlg.accept();
    }
    EXPECT_FALSE(Prefs::mwLinkRecs);
    EXPECT_TRUE(Prefs::mwLinkFacts);
    EXPECT_FALSE(Prefs::mwLinkSources);
    EXPECT_TRUE(Prefs::mwLinkPlaces);
    EXPECT_TRUE(Prefs::mwIncFamsWithInds);
    Prefs::mwLinkRecs = Prefs::mwLinkSources = true;
}
