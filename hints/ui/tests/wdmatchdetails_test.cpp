// The match-details window: its count links open the services' hint pages of
// the right kind in the desktop browser, through the window's link sink, and
// nothing else is opened.

#include "hints/ui/wdlookupdlg.h"
#include "hints/wdclient.h"
#include "hints/wdrecord.h"
#include "testing/webfixture.h"

#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "ui/commands/commandids.h"
#include "ui/uiappsink.h"
#include "ui/uiimages.h"
#include "core/ui/utshell.h"
#include "testing/modalscript.h"
#include "hints/ui/tests/pagerecorder.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

namespace WdMatchDetailsTests {

const QByteArray kPeople = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann /Hint/\n0 @I2@ INDI\n1 NAME Bob /Hint/\n0 TRLR\n";

class WdMatchDetailsTest : public WebTest::WebModelTest
{
protected:
    void SetUp() override
    {
        WebTest::WebModelTest::SetUp();
        ASSERT_TRUE(WebTest::ReadWebGedcom(kPeople));
        Prefs::wdFmpMatching = true;
        Prefs::wdMhMatching = true;
        Prefs::wdProviderRankings[0] = 1000;
        Prefs::wdProviderRankings[1] = 2000;
        Prefs::wdLinksInExternalBrowser = false;   // the details open in the browser all the same
        CPrefs::SetFindmypastSearch(true);
        CPrefs::SetMyHeritageSearch(true);
        entry = CWdRec::Acquire(WebTest::Individual(1));
        ASSERT_NE(entry, nullptr);
        entry->state = CWdRec::kAnswered;
        entry->fmpAnswered = entry->mhAnswered = true;
        entry->fmpNew = 4;
        entry->fmpAccepted = 1;
        entry->fmpRejected = 2;
        entry->fmpLink = QStringLiteral("?id=77");
        entry->mhRecordPending = 3;
        entry->mhLink = QStringLiteral("https://mh.test/matches");
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        CWdRec::Release(entry);
        WdForgetEntries();
        Prefs::wdLinksInExternalBrowser = true;
        WebTest::WebModelTest::TearDown();
    }

    CWdRec *entry = nullptr;
    HintsTest::CPageRecorder recorder;   // the desktop's opener too
    QList<QPair<QString, bool>> &opened = recorder.opened;
};

// Each link address gives the page of its service and kind, always in the
// desktop browser; other addresses and links that are no web address open
// nothing.
TEST_F(WdMatchDetailsTest, LinkAddressesOpenThePagesOfTheirKind)
{
    struct Case
    {
        const char *address;
        bool opens;
        const char *pageContains;
    } cases[] = {
        {"FP-N", true, "/hints-ui?id=77&status=New"},
        {"FP-A", true, "/hints-ui?id=77&status=Accepted"},
        {"FP-R", true, "/hints-ui?id=77&status=Rejected"},
        {"MH-N", true, "https://mh.test/matches?match_status=pending"},
        {"MH-A", true, "https://mh.test/matches?match_status=confirmed"},
        {"MH-R", true, "https://mh.test/matches?match_status=rejected"},
        {"fp-n", false, ""},
        {"MH-X", false, ""},
        {"", false, ""},
        {"https://elsewhere.test/", false, ""},
    };
    for (const Case &c : cases) {
        opened.clear();
        EXPECT_EQ(WdOnDetailsLinkClicked(entry, QString::fromLatin1(c.address)), c.opens) << c.address;
        if (!c.opens) {
            EXPECT_TRUE(opened.isEmpty()) << c.address;
            continue;
        }
        ASSERT_EQ(opened.size(), 1) << c.address;
        EXPECT_TRUE(opened[0].first.contains(QLatin1String(c.pageContains))) << opened[0].first.toStdString();
        EXPECT_TRUE(opened[0].second) << "in the desktop browser: " << c.address;
    }

    // A relay's link that is no web address is never opened.
    entry->mhLink = QStringLiteral("javascript:alert(1)");
    opened.clear();
    EXPECT_FALSE(WdOnDetailsLinkClicked(entry, QStringLiteral("MH-N")));
    EXPECT_TRUE(opened.isEmpty());
    // Without a link there is no page.
    entry->fmpLink.clear();
    EXPECT_FALSE(WdOnDetailsLinkClicked(entry, QStringLiteral("FP-N")));
    EXPECT_FALSE(WdOnDetailsLinkClicked(nullptr, QStringLiteral("FP-N")));
}

// The real window: a click on each count link of the text reaches the entry's
// pages through the window's link sink; the window never tries to open
// "FP-N" itself.
TEST_F(WdMatchDetailsTest, WindowLinksAreFollowed)
{
    // The program's pictures, as the program finds them.
    const QString images = UiImageFolder();
    UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
    const auto restore = qScopeGuard([&] { UiSetImageFolder(images); });
    QStringList hrefs;
    QString caption;
    TestModal().OnDialog([&](QDialog *dialog) {
        auto *window = qobject_cast<CQkRichEditDlg *>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        caption = window->windowTitle();
        // The Info window's picture, not the note window's.
        EXPECT_FALSE(window->windowIcon().isNull());
        // Its size is remembered apart from the rich-text display box's.
        EXPECT_EQ(window->WndLayout(), CPrefs::GetWndLayout(16, 0));
        EXPECT_NE(window->WndLayout(), CPrefs::GetWndLayout(CQkRichEditDlg::kDetailsLayout, 0));
        EXPECT_EQ(window->windowIcon().pixmap(16).toImage(),
                  UiCommandIcon(CommandId::InfoWindow, window->devicePixelRatioF()).pixmap(16).toImage());
        EXPECT_NE(window->LinkSink(), nullptr);
        EXPECT_TRUE(window->FormatBar()->isHidden()) << "read-only, without the editing tool bar";
        EXPECT_TRUE(window->FontBox()->isHidden());
        const QTextDocument *doc = window->RichEdit()->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty() && !hrefs.contains(href))
                    hrefs << href;
        for (const QString &href : std::as_const(hrefs))
            window->RichEdit()->OnLinkNotify(Qt::LeftButton, href, QPoint());
        return int(QDialog::Rejected);
    });
    const int refs = entry->refCount;
    WdShowMatchDetails(entry, nullptr, nullptr);
    EXPECT_EQ(entry->refCount, refs) << "the window's reference is given back";
    EXPECT_EQ(caption, "Automatic Internet Data Matching");
    EXPECT_EQ(hrefs.size(), 6) << hrefs.join(QLatin1Char(' ')).toStdString();
    QStringList pages;
    for (const auto &o : std::as_const(opened)) {
        pages << o.first;
        EXPECT_TRUE(o.second);
    }
    EXPECT_EQ(pages.size(), 6) << pages.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(pages.join(QLatin1Char(' ')).contains(QLatin1String("status=Rejected")));
    EXPECT_TRUE(pages.join(QLatin1Char(' ')).contains(QLatin1String("match_status=confirmed")));
    // Only the six pages reached the desktop: the window never opened a link
    // address such as "FP-N" itself.
    for (const QString &page : std::as_const(pages))
        EXPECT_TRUE(page.startsWith(QLatin1String("https://"))) << page.toStdString();

    // Another individual than the entry's: no window.
    hrefs.clear();
    ASSERT_NE(WebTest::Individual(2), nullptr);
    WdShowMatchDetails(entry, WebTest::Individual(2), nullptr);
    EXPECT_TRUE(hrefs.isEmpty());
}

} // namespace WdMatchDetailsTests
