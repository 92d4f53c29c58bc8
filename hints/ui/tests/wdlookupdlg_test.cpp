// The matches callout: which lines it shows for an entry and how they read,
// how it follows answers, its menu, its links, its shape, and the details text.

#include "hints/ui/wdlookupdlg.h"
#include "hints/wdclient.h"
#include "hints/wdhttp.h"
#include "hints/wdrequest.h"
#include "hints/wdrecord.h"
#include "testing/webfixture.h"

#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "testing/modalscript.h"
#include "hints/ui/tests/pagerecorder.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/qkricheditctrl.h"

#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace WdLookupDlgTests {

const QByteArray kPeople = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Hint/\n0 @I2@ INDI\n1 NAME Bob /Hint/\n0 TRLR\n";

class RecordingSink : public CWdLookupDlgSink
{
public:
    void OnLookupDlgClosed(const QRect &) override { ++closed; }
    int closed = 0;
};

class WdLookupDlgTest : public WebTest::WebModelTest
{
protected:
    void SetUp() override
    {
        WebTest::WebModelTest::SetUp();
        ASSERT_TRUE(WebTest::ReadWebGedcom(kPeople));
        Prefs::wdFmpMatching = true;
        Prefs::wdMhMatching = true;
        Prefs::wdFmpMatchStatus = 1;
        Prefs::wdMhMatchStatus = 1;
        Prefs::wdProviderRankings[0] = 1000;
        Prefs::wdProviderRankings[1] = 2000;
        Prefs::wdLinksInExternalBrowser = true;
        CPrefs::SetFindmypastSearch(true);
        CPrefs::SetMyHeritageSearch(true);
        // Both services have an address and a key (never reached: nothing is queued here).
        WdSetServiceAddress(WdService::Findmypast, QStringLiteral("https://fmp.test"));
        WdSetServiceAddress(WdService::MyHeritage, QStringLiteral("https://mh.test"));
        WdSetServiceKey(WdService::Findmypast, QStringLiteral("FMP-TEST-KEY"));
        WdSetServiceKey(WdService::MyHeritage, QStringLiteral("mhtestkey"));
        // The details window, as the modal service runs it: its caption and text.
        TestModal().OnDialog([this](QDialog *dialog) {
            if (auto *window = qobject_cast<CQkRichEditDlg *>(dialog))
                details.append(window->windowTitle() + u'|' + window->RichEdit()->document()->toPlainText());
            return int(QDialog::Rejected);
        });
        entry = CWdRec::Acquire(WebTest::Individual(1));   // no request kinds: made answered
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override
    {
        popup.reset();
        CWdRec::Release(entry);
        WdForgetEntries();
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
        Prefs::wdProviderRankings[1] = 2000;
        WebTest::WebModelTest::TearDown();
    }
    void Answer(int fmpNew, int mhPending)
    {
        entry->state = CWdRec::kAnswered;
        entry->fmpAnswered = entry->mhAnswered = true;
        entry->fmpNew = fmpNew;
        entry->mhRecordPending = mhPending;
    }
    CWdLookupDlg &Open()
    {
        if (!popup)
            popup = std::make_unique<CWdLookupDlg>();
        popup->Show(&sink, entry, QRect(300, 300, 16, 16), 1, QRect(250, 280, 120, 40), entry->CountShownMatches());
        return *popup;
    }

    CWdRec *entry = nullptr;
    std::unique_ptr<CWdLookupDlg> popup;
    RecordingSink sink;
    HintsTest::CPageRecorder recorder;
    QList<QPair<QString, bool>> &opened = recorder.opened;
    QStringList details;   // caption|text of each details window
};

// Waiting: both services searching, no menu; the answer arriving while it is
// open fills the lines in.
TEST_F(WdLookupDlgTest, Waiting_ThenAnswerArrivesWhileOpen)
{
    entry->state = CWdRec::kLookupPending;
    CWdLookupDlg &dlg = Open();
    EXPECT_EQ(dlg.LineTexts(), QStringList({"Findmypast searching...", "MyHeritage searching..."}));
    EXPECT_FALSE(dlg.IsMenuEnabled());
    EXPECT_FALSE(dlg.IsLineClickable(0));
    EXPECT_TRUE(dlg.isVisible());

    Answer(4, 2);
    entry->mhSmartPending = 1;
    dlg.OnEntryUpdated();
    EXPECT_EQ(dlg.LineTexts(), QStringList({"Findmypast matches (new): 4", "MyHeritage matches (pending): 3"}));
    EXPECT_TRUE(dlg.IsMenuEnabled());
    EXPECT_TRUE(dlg.IsLineClickable(1));
}

// A service without an address is never asked: its line says hints are off
// and where the address is set, instead of a count of zero, and leads
// nowhere; the other service's line is as usual.
TEST_F(WdLookupDlgTest, ServiceWithoutAddressSaysHintsAreOff)
{
    WdSetServiceAddress(WdService::Findmypast, QString());
    Answer(0, 2);
    CWdLookupDlg &dlg = Open();
    EXPECT_EQ(dlg.LineTexts(), QStringList({WdHintsOffText(true), QStringLiteral("MyHeritage matches (pending): 2")}));
    EXPECT_TRUE(WdHintsOffText(true).contains(QStringLiteral("\"Online Services\"")));
    EXPECT_FALSE(dlg.IsLineClickable(0));
    EXPECT_TRUE(dlg.IsLineClickable(1));
    WdSetServiceAddress(WdService::MyHeritage, QString());
    popup.reset();   // as the settings' change drops the windows' entries
    CWdLookupDlg &again = Open();
    EXPECT_EQ(again.LineTexts(), QStringList({WdHintsOffText(true), WdHintsOffText(false)}));
    EXPECT_FALSE(again.IsMenuEnabled());
}

// No key is built in: a service with its address but without its key (or
// with one that is no key) is off too, and its line says which is missing.
TEST_F(WdLookupDlgTest, ServiceWithoutKeySaysWhichIsMissing)
{
    const struct
    {
        const char *fmpKey, *mhKey;
        const char *fmpLine, *mhLine;
    } cases[] = {
        {"", "mhtestkey", "Findmypast hints are off: no API key is set", "MyHeritage matches (pending): 2"},
        {"FMP-TEST-KEY", "", "Findmypast matches (new): 3", "MyHeritage hints are off: no client key is set"},
        {"FMP-TEST-KEY", "key\r\nX-Injected: 1", "Findmypast matches (new): 3",
         "MyHeritage hints are off: no client key is set"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mhKey);
        WdSetServiceKey(WdService::Findmypast, QString::fromLatin1(c.fmpKey));
        WdSetServiceKey(WdService::MyHeritage, QString::fromLatin1(c.mhKey));
        Answer(3, 2);
        popup.reset();
        CWdLookupDlg &dlg = Open();
        const QStringList lines = dlg.LineTexts();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.join(u'|').contains(QString::fromLatin1(c.fmpLine))) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines.join(u'|').contains(QString::fromLatin1(c.mhLine))) << lines.join(u'|').toStdString();
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_EQ(dlg.IsLineClickable(i), !lines[i].contains(QLatin1String("hints are off")));
    }
}

// Which lines show, in which order, with what wording.
TEST_F(WdLookupDlgTest, LinesByCountsRanksAndStatusKinds)
{
    struct Case
    {
        const char *what;
        int fmpNew, fmpAccepted, mhPending;
        int fmpKind, mhKind, mhRank;
        QString valueAdd;
        QStringList lines;
        QString valueAddShown;
    };
    const Case cases[] = {
        {"both", 4, 0, 2, 1, 1, 2000, {}, {"Findmypast matches (new): 4", "MyHeritage matches (pending): 2"}, {}},
        {"MyHeritage ranked first", 4, 0, 2, 1, 1, 500, {},
         {"MyHeritage matches (pending): 2", "Findmypast matches (new): 4"}, {}},
        {"Findmypast none of the kind: hidden", 0, 3, 2, 1, 1, 2000, {}, {"MyHeritage matches (pending): 2"}, {}},
        {"Findmypast accepted kind", 0, 3, 2, 2, 1, 2000, {},
         {"Findmypast accepted matches: 3", "MyHeritage matches (pending): 2"}, {}},
        {"nothing anywhere", 0, 0, 0, 1, 1, 2000, {}, {}, {}},
        {"value added", 1, 0, 2, 3, 5, 2000, QStringLiteral("Adds: birth date"),
         {"Findmypast matches (ex. rejects): 1", "MyHeritage matches (any): 2 *"}, QStringLiteral("* Adds: birth date")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.fmpNew, c.mhPending);
        entry->fmpAccepted = c.fmpAccepted;
        entry->mhValueAddText = c.valueAdd;
        Prefs::wdFmpMatchStatus = c.fmpKind;
        Prefs::wdMhMatchStatus = c.mhKind;
        Prefs::wdProviderRankings[1] = c.mhRank;
        CWdLookupDlg &dlg = Open();
        EXPECT_EQ(dlg.LineTexts(), c.lines);
        EXPECT_EQ(dlg.ValueAddText(), c.valueAddShown);
        dlg.Hide();
    }
}

// A line opens its page (external browser by the preference) and closes the
// callout; a line whose service gave no link does nothing.
TEST_F(WdLookupDlgTest, LinkClicks_OpenPagesOnlyWithLinks)
{
    Answer(4, 2);
    CWdLookupDlg &dlg = Open();
    dlg.ClickLine(0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dlg.isVisible()) << "no link yet: nothing happens";

    entry->mhLink = QStringLiteral("https://mh.test/matches");
    Prefs::wdLinksInExternalBrowser = false;
    dlg.ClickLine(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, QStringLiteral("https://mh.test/matches?match_status=pending"));
    EXPECT_FALSE(opened[0].second) << "in the Web Search window";
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(sink.closed, 1);

    // A link that is no web address is never opened.
    entry->mhLink = QStringLiteral("file:///etc/passwd");
    Open().ClickLine(1);
    EXPECT_EQ(opened.size(), 1);
}

// The menu: Refresh Matches shows "refreshing..." (one line: MyHeritage when
// Findmypast is off) and asks again; View Match Details opens the details.
TEST_F(WdLookupDlgTest, Menu_RefreshAndDetails)
{
    Answer(4, 2);
    Prefs::wdFmpMatching = false;
    QStringList items;
    int answer = CWdLookupDlg::kRefreshMatches;
    TestModal().OnMenuId([&](QMenu *menu) {
        for (QAction *a : menu->actions())
            items << a->text();
        return answer;
    });
    CWdLookupDlg &dlg = Open();
    ASSERT_TRUE(dlg.IsMenuEnabled());
    auto *button = dlg.findChild<QToolButton *>(QStringLiteral("9999"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(items, QStringList({"Refresh Matches", "View Match Details..."}));
    EXPECT_EQ(dlg.LineTexts(), QStringList({"refreshing..."}));
    EXPECT_FALSE(dlg.IsMenuEnabled());
    EXPECT_EQ(entry->state, CWdRec::kAnswered) << "nothing could be asked: answered again";
    dlg.OnEntryUpdated();
    EXPECT_EQ(dlg.LineTexts(), QStringList({"MyHeritage matches (pending): 2"}));

    dlg.RunMenuCommand(CWdLookupDlg::kViewDetails);
    ASSERT_EQ(details.size(), 1);
    EXPECT_TRUE(details[0].startsWith(QStringLiteral("Automatic Internet Data Matching|Match Details for ")))
        << details[0].toStdString();
}

// The callout sits under its badge with the pointer up to it; with two lines
// it is taller than with one.
TEST_F(WdLookupDlgTest, Layout_UnderTheBadgeAndSizedToTheLines)
{
    Answer(4, 0);
    CWdLookupDlg &dlg = Open();
    const int oneLine = dlg.height();
    const QRect outline = dlg.GetOutlineScreenRect();
    EXPECT_EQ(dlg.geometry().top(), 316) << "the pointer starts at the badge's bottom";
    EXPECT_NEAR(dlg.geometry().center().x(), 308, 2);
    EXPECT_TRUE(dlg.mask().contains(QPoint(dlg.width() / 2, 2))) << "the pointer";
    EXPECT_FALSE(dlg.mask().contains(QPoint(1, 1))) << "beside the pointer";
    EXPECT_EQ(outline.top(), dlg.geometry().top());
    Answer(4, 2);
    dlg.OnEntryUpdated();
    EXPECT_GT(dlg.height(), oneLine);
    entry->mhValueAddText = QStringLiteral("Adds: birth date");
    dlg.Hide();
    const int twoLines = Open().height();
    EXPECT_GT(twoLines, 0);
}

// The details text, markup for markup, in ranking order.
TEST_F(WdLookupDlgTest, DetailsMarkup)
{
    Answer(4, 2);
    entry->fmpAccepted = 1;
    entry->mhSmartConfirmed = 3;
    entry->mhLink = QStringLiteral("https://mh.test/m");
    entry->mhValueAddText = QStringLiteral("Adds: photo");
    EXPECT_EQ(WdMatchDetailsMarkup(entry, QStringLiteral("Ann Hint")),
              QStringLiteral("<fs=\"+10\"><font=\"Calibri\",\"Swiss\",0>Match Details for Ann Hint</font></fs>\n"
                             "\n<b>Findmypast matches</b>\n>New:      \t0\n>Accepted: \t0\n>Rejected: \t0\n"
                             "\n<b>MyHeritage matches</b>\n>Pending:   \t<web=\"MH-N\",\"2\">\n>Confirmed: \t<web=\"MH-A\",\"3\">"
                             "\n>Rejected:  \t<web=\"MH-R\",\"0\">\n><i>Adds: photo</i>\n"));
    Prefs::wdProviderRankings[1] = 500;
    EXPECT_TRUE(WdMatchDetailsMarkup(entry, QStringLiteral("A")).indexOf(QLatin1String("MyHeritage"))
                < WdMatchDetailsMarkup(entry, QStringLiteral("A")).indexOf(QLatin1String("Findmypast")));
}

// A service that is never asked (no address, no key) shows in the details
// why, not counts of zero.
TEST_F(WdLookupDlgTest, DetailsMarkup_ServiceOffSaysWhy)
{
    Answer(4, 2);
    WdSetServiceKey(WdService::MyHeritage, QString());
    const QString text = WdMatchDetailsMarkup(entry, QStringLiteral("Ann Hint"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n<b>MyHeritage matches</b>\n>MyHeritage hints are off: no client key is "
                                             "set (Tools > Preferences, page \"Online Services\")\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Pending:")));
    EXPECT_TRUE(text.contains(QLatin1String(">New:      \t")));
    WdSetServiceAddress(WdService::Findmypast, QString());
    EXPECT_TRUE(WdMatchDetailsMarkup(entry, QStringLiteral("Ann Hint"))
                    .contains(QStringLiteral("\n<b>Findmypast matches</b>\n>Findmypast hints are off: no service address is set")));
}

// The record menu's View Match Details... (no badge) opens the details, not the callout.
TEST_F(WdLookupDlgTest, ShowWithoutBadge_OpensDetails)
{
    Answer(1, 1);
    CWdLookupDlg dlg;
    EXPECT_TRUE(dlg.Show(nullptr, entry, QRect(10, 10, 1, 1), -1, QRect(), 2).isEmpty());
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(details.size(), 1);
}

} // namespace WdLookupDlgTests

namespace WdLookupDlgTests {

// The program's callout stays on top of its windows: another window taking
// the focus (here a dialog) closes it, so it never covers the dialog.
TEST_F(WdLookupDlgTest, AnotherWindowTakingTheFocusClosesTheCallout)
{
    Answer(4, 2);
    QWidget main;
    main.resize(400, 300);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    RegisterRecordHintsUi(&main);
    auto *callout = dynamic_cast<CWdLookupDlg *>(WdGetRecordHintPopup());
    ASSERT_NE(callout, nullptr);
    callout->Show(&sink, entry, QRect(300, 300, 16, 16), 1, QRect(250, 280, 120, 40), entry->CountShownMatches());
    ASSERT_TRUE(callout->isVisible());
    QWidget dialog;
    dialog.setWindowTitle(QStringLiteral("Login"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(callout->isVisible());
    UnregisterRecordHintsUi();
}

} // namespace WdLookupDlgTests
