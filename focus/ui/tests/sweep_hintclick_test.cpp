// A click on a family panel's record-hint badge under the "Hint Click Action"
// preference: "Activate Link" opens the matches of the one service that has
// them at once; with both services, or "Open Popup", the popup opens.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"

#include "testing/diagramfixture.h"

#include "hints/wdclient.h"
#include "hints/wdlookupsink.h"
#include "hints/wdrecord.h"
#include "model/records/indrec.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QTest>

#include <array>

#include <memory>

namespace {

// Records what the badge asked for: the popup or one service's page.
class RecordingPopup : public CWdRecordHintPopup
{
public:
    RecordingPopup() { WdSetRecordHintPopup(this); }
    ~RecordingPopup() override { WdSetRecordHintPopup(nullptr); }
    QRect Show(CWdLookupDlgSink *sink, CWdRec *, const QRect &badge, int, const QRect &, int) override
    {
        m_sink = sink;
        ++popups;
        return QRect(badge.bottomLeft(), QSize(200, 100));
    }
    void Close() override
    {
        ++closes;
        if (CWdLookupDlgSink *sink = m_sink) {
            m_sink = nullptr;
            sink->OnLookupDlgClosed(QRect());
        }
    }
    CWdLookupDlgSink *OpenSink() const override { return m_sink; }
    bool OpenServiceMatches(CWdRec *entry, bool myHeritage) override
    {
        pages.append(myHeritage ? QStringLiteral("MH") : QStringLiteral("FMP"));
        pageEntry = entry;
        return true;
    }

    int popups = 0;
    int closes = 0;
    QStringList pages;
    CWdRec *pageEntry = nullptr;

private:
    CWdLookupDlgSink *m_sink = nullptr;
};

class HintClickSweep : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value <= 2 ? new CRsPageFamily(value == 1) : nullptr;
        });
        m_saved = {Prefs::wdFmpMatching, Prefs::wdMhMatching};
        m_savedStatus = Prefs::wdFmpMatchStatus;
        m_savedAction = Prefs::wdFwClickAction;
    }
    void TearDown() override
    {
        m_wnd.reset();
        WdForgetEntries();
        CFocusWnd::RegisterPageFactory(nullptr);
        Prefs::wdFmpMatching = m_saved[0];
        Prefs::wdMhMatching = m_saved[1];
        Prefs::wdFmpMatchStatus = m_savedStatus;
        Prefs::wdFwClickAction = m_savedAction;
        CPrefs::SetFindmypastSearch(false);
        CPrefs::SetMyHeritageSearch(false);
    }
    static void SetServices(bool fmp, bool mh)
    {
        Prefs::wdFmpMatching = fmp;
        Prefs::wdMhMatching = mh;
        CPrefs::SetFindmypastSearch(fmp);
        CPrefs::SetMyHeritageSearch(mh);
    }

    std::unique_ptr<CFocusWnd> m_wnd;
    std::array<bool, 2> m_saved{};
    int m_savedStatus = 0;
    int m_savedAction = 0;
};

} // namespace

TEST_F(HintClickSweep, ActivateLinkOpensTheOneServicesMatchesElseThePopup)
{
    DiagramTest::Ged g;
    g.AddPerson(0);
    g.AddPerson(1);
    const int f = g.AddFamily(1, 2);
    g.AddChild(f, g.AddPerson(0));
    Load(g);
    SetServices(true, true);
    m_wnd = std::make_unique<CFocusWnd>();
    m_wnd->resize(900, 700);
    m_wnd->show();
    m_wnd->SetRoot(Ind(1), 0, 0, false);
    auto *page = dynamic_cast<CRsPageFamily *>(m_wnd->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    CRsFamilyWnd *panel = page->Panel(0);
    ASSERT_NE(panel, nullptr);
    for (int n = 0; m_wnd->DoRecordHintWork() && n < 100; ++n) {
    }
    const int slot = CRsFamilyWnd::kSlotFirstChild;
    ASSERT_NE(panel->Box(slot), nullptr);
    auto *entry = const_cast<CWdRec *>(panel->Box(slot)->hintEntry);
    ASSERT_NE(entry, nullptr);
    Prefs::wdFmpMatchStatus = 1;
    entry->state = CWdRec::kAnswered;
    entry->fmpNew = 4;

    struct Case
    {
        int action;                 // "WD-FW Click Action"
        bool fmpLink, mhLink;       // the services' texts of the entry
        bool fmpOn, mhOn;           // the services switched on
        QString page;               // the page opened at once, or empty: the popup
    };
    const Case cases[] = {
        {0, true, false, true, true, QStringLiteral("FMP")},
        {0, false, true, true, true, QStringLiteral("MH")},
        {0, true, true, true, true, QString()},
        // A service switched off does not count, whatever its text.
        {0, true, true, true, false, QStringLiteral("FMP")},
        {1, true, false, true, true, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << " fmp " << c.fmpLink << " mh " << c.mhLink);
        RecordingPopup popup;
        Prefs::wdFwClickAction = c.action;
        SetServices(c.fmpOn, c.mhOn);
        entry->fmpLink = c.fmpLink ? QStringLiteral("fmp-hints") : QString();
        entry->mhLink = c.mhLink ? QStringLiteral("https://www.myheritage.com/x") : QString();
        entry->fmpNew = 4;
        ASSERT_GT(entry->CountShownMatches(), 0);
        panel->ClearSelection();
        const QRect badge = panel->GetIconRect(slot);
        ASSERT_FALSE(badge.isEmpty());
        QTest::mouseClick(panel, Qt::LeftButton, {}, badge.center());
        if (c.page.isEmpty()) {
            EXPECT_EQ(popup.popups, 1);
            EXPECT_TRUE(popup.pages.isEmpty());
            popup.Close();
        } else {
            EXPECT_EQ(popup.popups, 0);
            EXPECT_EQ(popup.pages, QStringList{c.page});
            EXPECT_EQ(popup.pageEntry, entry);
        }
        QTest::mouseMove(panel, QPoint(5, 5));
    }
}
