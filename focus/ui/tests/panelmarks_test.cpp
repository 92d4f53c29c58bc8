// The family panels' record-hint badges and pictures, driven offscreen on a
// small family: which count a badge shows for the match-status preferences,
// the idle acquisition of entries, the record-hint broadcasts, hit testing
// and clicking the badge (a scripted popup), the flash of new matches, the
// record menu's internet-match items, and the pictures per preference.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"

#include "testing/diagramfixture.h"

#include "hints/wdclient.h"
#include "hints/wdlookupsink.h"
#include "hints/wdrecord.h"
#include "media/thumbloader.h"
#include "model/records/indrec.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/uiappsink.h"

#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Records the popup's openings; closing tells the sink, as the real one does.
class ScriptedPopup : public CWdRecordHintPopup
{
public:
    ScriptedPopup() { WdSetRecordHintPopup(this); }
    ~ScriptedPopup() override { WdSetRecordHintPopup(nullptr); }
    QRect Show(CWdLookupDlgSink *sink, CWdRec *entry, const QRect &badge, int slot, const QRect &, int count) override
    {
        m_sink = sink;
        shownEntry = entry;
        shownSlot = slot;
        shownCount = count;
        ++opened;
        m_rect = QRect(badge.bottomLeft(), QSize(200, 100));
        return m_rect;
    }
    void Close() override
    {
        if (CWdLookupDlgSink *sink = m_sink) {
            m_sink = nullptr;
            sink->OnLookupDlgClosed(m_rect);
        }
    }
    CWdLookupDlgSink *OpenSink() const override { return m_sink; }

    CWdRec *shownEntry = nullptr;
    int shownSlot = -1, shownCount = -1, opened = 0;

private:
    CWdLookupDlgSink *m_sink = nullptr;
    QRect m_rect;
};

class PanelMarksTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value <= 2 ? new CRsPageFamily(value == 1) : nullptr;
        });
        m_saved = {Prefs::wdFmpMatching, Prefs::wdMhMatching, Prefs::fwPicsPar, Prefs::fwPicsGPar, Prefs::fwPicsChild};
        m_savedInts = {Prefs::wdFmpMatchStatus, Prefs::wdMhMatchStatus, Prefs::wdFwProminence};
        SetServices(true, true);
    }
    void TearDown() override
    {
        m_wnd.reset();
        WdForgetEntries();
        CFocusWnd::RegisterPageFactory(nullptr);
        Prefs::wdFmpMatching = m_saved[0];
        Prefs::wdMhMatching = m_saved[1];
        Prefs::fwPicsPar = m_saved[2];
        Prefs::fwPicsGPar = m_saved[3];
        Prefs::fwPicsChild = m_saved[4];
        Prefs::wdFmpMatchStatus = m_savedInts[0];
        Prefs::wdMhMatchStatus = m_savedInts[1];
        Prefs::wdFwProminence = m_savedInts[2];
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

    // A couple 1 and 2 with children 3 and 4; 1's parents 5 and 6.
    static DiagramTest::Ged Family()
    {
        DiagramTest::Ged g;
        g.AddPerson(0);
        g.AddPerson(1);
        const int f = g.AddFamily(1, 2);
        g.AddChild(f, g.AddPerson(0));
        g.AddChild(f, g.AddPerson(1));
        const int fa = g.AddPerson(0);
        const int mo = g.AddPerson(1);
        g.AddChild(g.AddFamily(fa, mo), 1);
        return g;
    }
    void Open(int person = 1)
    {
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(900, 700);
        m_wnd->show();
        m_wnd->SetRoot(Ind(person), 0, 0, false);
    }
    // Tom and Ann Lee with their son Bob, Tom's parents Sam and Eve, every one
    // showing the picture O1 (a file that does not exist: the loader never
    // makes its thumbnail, the test hands it over).
    void ReadPictureFamily(const QString &png)
    {
        QByteArray ged = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n";
        const char *const people[] = {"1 NAME Tom /Lee/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n",
                                      "1 NAME Ann /Lee/\n1 SEX F\n1 FAMS @F1@\n",
                                      "1 NAME Bob /Lee/\n1 SEX M\n1 FAMC @F1@\n",
                                      "1 NAME Sam /Lee/\n1 SEX M\n1 FAMS @F2@\n",
                                      "1 NAME Eve /Lee/\n1 SEX F\n1 FAMS @F2@\n"};
        for (int i = 0; i < 5; ++i)
            ged += "0 @I" + QByteArray::number(i + 1) + "@ INDI\n" + people[i] + "1 OBJE @O1@\n";
        ged += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I4@\n1 WIFE @I5@\n"
               "1 CHIL @I1@\n0 @O1@ OBJE\n1 FILE " + png.toUtf8() + "\n2 FORM png\n0 TRLR\n";
        GedcomReadOptions options;
        options.reportFolder = m_reports.path();
        GedcomReadResult result;
        ReadGedcomBytes(ged, QStringLiteral("pics.ged"), options, &result);
    }
    // Hands the box's thumbnail over as the loader would, at the given size.
    void ArriveThumbnail(const CRsBox *box, int width, int height)
    {
        CThumbLoader::Lock();
        box->thumb->thumbnail = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
        box->thumb->loaderState = CThumbLoader::kReady;
        CThumbLoader::Unlock();
        m_wnd->OnThumbnailsReady();
    }
    CRsPageFamily *Page() const { return dynamic_cast<CRsPageFamily *>(m_wnd->GetCurrentPage()); }
    CRsFamilyWnd *Panel() const { return Page() ? Page()->Panel(0) : nullptr; }
    // Takes every waiting entry as the idle work would; the number taken.
    int AcquireAll()
    {
        int n = 0;
        while (m_wnd->DoRecordHintWork() && n < 100)
            ++n;
        return n;
    }

    std::unique_ptr<CFocusWnd> m_wnd;
    std::array<bool, 5> m_saved{};
    std::array<int, 3> m_savedInts{};
};

} // namespace

// The badge's count follows "WD-FMP MatchStatus" and "WD-MH MatchStatus",
// summing both services; a box shows a badge only with something to count,
// a refresh pending, or a lookup pending while progress is shown.
TEST_F(PanelMarksTest, BadgeCountsFollowTheMatchStatusPreferences)
{
    Load(Family());
    Open();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_EQ(AcquireAll(), 6);   // slots 4, 5, 0, 1 and the two children
    CWdRec *entry = Panel()->Box(CRsFamilyWnd::kSlotFirstChild)->hintEntry;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->recordId, Ind(3)->GetRecordId());

    struct Case
    {
        int fmpStatus, mhStatus, state, prominence;
        int fmpNew, fmpAccepted, fmpRejected;
        int mhPending, mhConfirmed, mhRejected;   // record matches; smart matches are one more each
        int count;
        bool shown;
    };
    const Case cases[] = {
        {1, 0, 2, 0, 3, 5, 7, 0, 0, 0, 3, true},
        {2, 0, 2, 0, 3, 5, 7, 0, 0, 0, 5, true},
        {3, 0, 2, 0, 3, 5, 7, 0, 0, 0, 8, true},
        {5, 0, 2, 0, 3, 5, 7, 0, 0, 0, 15, true},
        // Only new Findmypast matches, rejected ones wanted: nothing to show.
        {4, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, false},
        {0, 1, 2, 0, 0, 0, 0, 2, 4, 6, 3, true},
        {0, 3, 2, 0, 0, 0, 0, 2, 4, 6, 8, true},
        {0, 5, 2, 0, 0, 0, 0, 2, 4, 6, 15, true},
        {1, 4, 2, 0, 1, 0, 0, 0, 0, 6, 8, true},
        // Not answered: no count; a refresh shows an empty badge, a lookup
        // only while progress is shown.
        {5, 5, 3, 0, 3, 5, 7, 2, 4, 6, 0, true},
        {5, 5, 1, 0, 3, 5, 7, 2, 4, 6, 0, false},
        {5, 5, 1, 1, 3, 5, 7, 2, 4, 6, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.fmpStatus << "/" << c.mhStatus << " state " << c.state);
        Prefs::wdFmpMatchStatus = c.fmpStatus;
        Prefs::wdMhMatchStatus = c.mhStatus;
        Prefs::wdFwProminence = c.prominence;
        entry->state = c.state;
        entry->fmpNew = c.fmpNew;
        entry->fmpAccepted = c.fmpAccepted;
        entry->fmpRejected = c.fmpRejected;
        entry->mhRecordPending = c.mhPending;
        entry->mhRecordConfirmed = c.mhConfirmed;
        entry->mhRecordRejected = c.mhRejected;
        entry->mhSmartPending = c.mhPending ? 1 : 0;
        entry->mhSmartConfirmed = c.mhConfirmed ? 1 : 0;
        entry->mhSmartRejected = c.mhRejected ? 1 : 0;
        EXPECT_EQ(entry->CountShownMatches(), c.count);
        EXPECT_EQ(Panel()->Box(CRsFamilyWnd::kSlotFirstChild)->HasHintToShow(), c.shown);
        EXPECT_EQ(Panel()->CountBoxIcons(CRsFamilyWnd::kSlotFirstChild), c.shown ? 1 : 0);
    }

    // With both services off nothing shows, whatever the entry holds.
    Prefs::wdFmpMatchStatus = 5;
    entry->state = 2;
    SetServices(false, false);
    EXPECT_FALSE(Panel()->Box(CRsFamilyWnd::kSlotFirstChild)->HasHintToShow());
    EXPECT_EQ(Panel()->CountBoxIcons(CRsFamilyWnd::kSlotFirstChild), 0);
    EXPECT_EQ(CountIconKinds(), Prefs::fwIconPossProblem ? 1 : 0);
}

// Entries are taken one per idle call, the couple first, then the
// grandparents, then the children; with the services off nothing waits.
// The record-hint broadcasts release and take them again.
TEST_F(PanelMarksTest, EntriesAreTakenAtIdleAndFollowTheBroadcasts)
{
    Load(Family());
    Open();
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Page()->HasRecordHintWork());
    ASSERT_TRUE(m_wnd->DoRecordHintWork());
    EXPECT_NE(panel->Box(4)->hintEntry, nullptr);
    EXPECT_EQ(panel->Box(5)->hintEntry, nullptr);
    ASSERT_TRUE(m_wnd->DoRecordHintWork());
    EXPECT_NE(panel->Box(5)->hintEntry, nullptr);
    EXPECT_EQ(panel->Box(0)->hintEntry, nullptr);
    EXPECT_EQ(AcquireAll(), 4);
    EXPECT_FALSE(m_wnd->DoRecordHintWork());
    EXPECT_FALSE(Page()->HasRecordHintWork());
    // Empty grandparent boxes of the second partner hold nothing.
    EXPECT_EQ(panel->Box(2)->hintEntry, nullptr);
    // One entry per individual, however many boxes show him.
    const int refs = panel->Box(4)->hintEntry->refCount;

    m_wnd->OnUpdate(BroadcastHint::RecordHintsStopping, nullptr);
    for (int slot : {0, 1, 4, 5, 8, 9})
        EXPECT_EQ(panel->Box(slot)->hintEntry, nullptr) << slot;
    m_wnd->OnUpdate(BroadcastHint::RecordHintsRestarted, nullptr);
    for (int slot : {0, 1, 4, 5, 8, 9})
        EXPECT_NE(panel->Box(slot)->hintEntry, nullptr) << slot;
    EXPECT_EQ(panel->Box(4)->hintEntry->refCount, refs);
    EXPECT_FALSE(m_wnd->DoRecordHintWork());

    // Services off: a new focus person leaves nothing to take.
    SetServices(false, false);
    m_wnd->SetRoot(Ind(3), 0, 0, false);
    EXPECT_FALSE(Page()->HasRecordHintWork());
    EXPECT_FALSE(m_wnd->DoRecordHintWork());
    m_wnd->OnUpdate(BroadcastHint::RecordHintsRestarted, nullptr);
    EXPECT_EQ(Panel()->Box(4)->hintEntry, nullptr);
}

// The badge sits at the box's bottom right, one margin in; only its square
// is a hit. A click opens the popup (no selection), the popup's closing
// clears the popup slot; without a popup the counts show as a tip.
TEST_F(PanelMarksTest, ClickingTheBadgeOpensThePopupAndHitTestsFollowTheSquare)
{
    Load(Family());
    Open();
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    AcquireAll();
    Prefs::wdFmpMatchStatus = 1;
    for (int slot : {5, 8}) {
        CWdRec *e = const_cast<CWdRec *>(panel->Box(slot)->hintEntry);
        e->state = CWdRec::kAnswered;
        e->fmpNew = 4;
    }
    for (int slot : {5, 8}) {
        SCOPED_TRACE(slot);
        QRect box;
        ASSERT_TRUE(panel->GetSlotRect(slot, &box));
        const QRect badge = panel->GetIconRect(slot);
        ASSERT_FALSE(badge.isEmpty());
        EXPECT_EQ(badge.width(), badge.height());
        // One icon margin in from the bottom (and for boxes the right) edge.
        const int margin = qMax(badge.width() / 4, 4);
        EXPECT_EQ(badge.width() % 2, 1);
        EXPECT_EQ(badge.bottom(), box.bottom() - margin);
        if (slot < 8)
            EXPECT_EQ(badge.right(), box.right() - margin);
        EXPECT_TRUE(box.contains(badge));
        EXPECT_EQ(panel->HitTestHintIcon(badge.center()), slot);
        EXPECT_EQ(panel->HitTestHintIcon(badge.topLeft() - QPoint(2, 0)), -1);
        EXPECT_EQ(panel->HitTestHintIcon(badge.bottomRight() + QPoint(2, 0)), -1);
        EXPECT_EQ(panel->HitTestHintIcon(box.center()), -1);
        int hitSlot = -1;
        EXPECT_EQ(panel->HitTestIcon(badge.center(), &hitSlot), int(CRsFamilyWnd::kIconHint));
        EXPECT_EQ(hitSlot, slot);
        EXPECT_FALSE(panel->HintTip(slot).isEmpty());
    }
    // Boxes without matches have no badge to hit.
    EXPECT_EQ(panel->HitTestHintIcon(panel->GetIconRect(4).center()), -1);

    ScriptedPopup popup;
    panel->ClearSelection();
    const QRect badge = panel->GetIconRect(8);
    QTest::mouseClick(panel, Qt::LeftButton, {}, badge.center());
    EXPECT_EQ(popup.opened, 1);
    EXPECT_EQ(popup.shownSlot, 8);
    EXPECT_EQ(popup.shownEntry, panel->Box(8)->hintEntry);
    EXPECT_EQ(popup.shownCount, 4);
    EXPECT_EQ(panel->PopupSlot(), 8);
    EXPECT_EQ(panel->SelectedSlot(), -1);
    EXPECT_EQ(popup.OpenSink(), static_cast<CWdLookupDlgSink *>(panel));
    // Moving away from the popup and its badge closes it. The mouse goes to
    // the badge first: a move to where the last test left the mouse is no
    // move at all.
    QTest::mouseMove(panel, badge.center());
    EXPECT_EQ(panel->PopupSlot(), 8);
    QTest::mouseMove(panel, QPoint(5, 5));
    EXPECT_EQ(panel->PopupSlot(), -1);
    EXPECT_EQ(popup.OpenSink(), nullptr);

    // Resting on the badge opens it too.
    {
        QHelpEvent rest(QEvent::ToolTip, badge.center(), panel->mapToGlobal(badge.center()));
        QCoreApplication::sendEvent(panel, &rest);
    }
    EXPECT_EQ(popup.opened, 2);
    EXPECT_EQ(panel->PopupSlot(), 8);
    popup.Close();

    // A click beside the badge selects the row as usual and opens nothing.
    QTest::mouseClick(panel, Qt::LeftButton, {}, badge.center() - QPoint(badge.width() * 3, 0));
    EXPECT_EQ(popup.opened, 2);
    EXPECT_EQ(panel->SelectedSlot(), 8);

    // A panel that goes while its popup is open closes it first.
    QTest::mouseClick(panel, Qt::LeftButton, {}, badge.center());
    EXPECT_EQ(popup.OpenSink(), static_cast<CWdLookupDlgSink *>(panel));
    m_wnd->SetRoot(Ind(3), 0, 0, false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup.OpenSink(), nullptr);
}

// New answers: answered boxes repaint; with progress shown, entries answered
// again (not their first answer) flash and end un-highlighted.
TEST_F(PanelMarksTest, NewMatchesFlashOnlyWhenProgressIsShown)
{
    Load(Family());
    Open();
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    AcquireAll();
    CWdRec *again = const_cast<CWdRec *>(panel->Box(4)->hintEntry);
    CWdRec *first = const_cast<CWdRec *>(panel->Box(9)->hintEntry);
    again->changed = first->changed = true;
    again->firstResult = false;
    first->firstResult = true;

    Prefs::wdFwProminence = 0;
    EXPECT_FALSE(panel->MarkNewHints(Prefs::wdFwProminence == 1));
    EXPECT_FALSE(panel->Box(4)->hintHighlight);

    EXPECT_TRUE(panel->MarkNewHints(true));
    EXPECT_TRUE(panel->Box(4)->hintHighlight);
    EXPECT_FALSE(panel->Box(9)->hintHighlight);
    EXPECT_FALSE(panel->Box(5)->hintHighlight);

    Prefs::wdFwProminence = 1;
    Page()->OnRecordHintsChanged();
    EXPECT_FALSE(panel->Box(4)->hintHighlight);
    again->changed = first->changed = false;
}

// The record menu of a panel's person offers the internet-match items only
// with an entry and record hints on; "View Match Details..." waits for the
// popup.
TEST_F(PanelMarksTest, TheRecordMenuOffersInternetMatchesWithAnEntry)
{
    Load(Family());
    Open();
    AcquireAll();
    CWdRec *entry = const_cast<CWdRec *>(Panel()->Box(5)->hintEntry);
    ASSERT_NE(entry, nullptr);
    const auto items = [&](CWdRec *e) {
        QMenu menu;
        m_wnd->BuildRecordMenu(menu, Ind(2), nullptr, false, false, e);
        QMap<QString, bool> out;
        for (QAction *a : menu.actions())
            if (!a->isSeparator())
                out.insert(a->text(), a->isEnabled());
        return out;
    };
    EXPECT_FALSE(items(nullptr).contains(QStringLiteral("Refresh Internet Matches")));
    auto with = items(entry);
    EXPECT_TRUE(with.value(QStringLiteral("Refresh Internet Matches")));
    ASSERT_TRUE(with.contains(QStringLiteral("View Match Details...")));
    EXPECT_FALSE(with.value(QStringLiteral("View Match Details...")));
    {
        ScriptedPopup popup;
        EXPECT_TRUE(items(entry).value(QStringLiteral("View Match Details...")));
        m_wnd->OnRecordCommand(CFocusWnd::kRecordMenuMatchDetails, Ind(2), nullptr, false, entry, QPoint(10, 10));
        EXPECT_EQ(popup.opened, 1);
        EXPECT_EQ(popup.shownEntry, entry);
    }
    SetServices(false, false);
    EXPECT_FALSE(items(entry).contains(QStringLiteral("Refresh Internet Matches")));
}

// Pictures: the couple by "FW Pics-Par", the grandparents by "FW Pics-GPar"
// (held, drawn nowhere yet), the child rows by "FW Pics-Child"; placeholders
// of 3:4 until the thumbnail arrives, then the picture's own proportion.
TEST_F(PanelMarksTest, PanelPicturesFollowThePreferences)
{
    SetServices(false, false);
    const int savedRootPics = Prefs::fwMaxRootPics;
    Prefs::fwMaxRootPics = 0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReadPictureFamily(dir.filePath(QStringLiteral("gone.png")));

    struct Case
    {
        bool par, gpar, child;
    };
    bool arrived = false;
    for (const Case c : {Case{true, false, false}, Case{false, true, true}, Case{true, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.par << c.gpar << c.child);
        Prefs::fwPicsPar = c.par;
        Prefs::fwPicsGPar = c.gpar;
        Prefs::fwPicsChild = c.child;
        Open();
        CThumbLoader::Stop();
        CRsFamilyWnd *panel = Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->Box(4)->picture != nullptr, c.par);
        EXPECT_EQ(panel->Box(0)->picture != nullptr, c.gpar);
        EXPECT_EQ(panel->Box(8)->picture != nullptr, c.child);
        EXPECT_EQ(!panel->PictureRect(4).isEmpty(), c.par);
        EXPECT_EQ(!panel->PictureRect(8).isEmpty(), c.child);
        // The thumbnail handed over below stays with the media item.
        EXPECT_EQ(panel->HasPendingPictures(), (c.par || c.gpar || c.child) && !arrived);
        EXPECT_EQ(m_wnd->IsListeningForThumbnails(), panel->HasPendingPictures());
        if (c.par) {
            QRect box;
            panel->GetSlotRect(4, &box);
            const QRect pic = panel->PictureRect(4);
            // The focus person's box has its frame round the picture, not over it.
            const int frame = panel->RootSlot() == 4 ? CRsFamilyWnd::kFocusFrameWidth : 0;
            EXPECT_EQ(pic.right(), box.right() - frame);
            EXPECT_EQ(pic.top(), box.top() + frame);
            EXPECT_EQ(pic.height(), box.height() - 2 * frame);
            EXPECT_LE(pic.width(), 3 * box.height() / 4);
            // The badge moves left of the picture.
            EXPECT_LT(panel->GetIconRect(4).right(), pic.left());
        }
        const int placeholderWidth = panel->PictureRect(4).width();
        if (c.par || c.child) {
            // The thumbnail arrives: the boxes take its proportion.
            ArriveThumbnail(panel->Box(c.par ? 4 : 8), 40, 80);
            arrived = true;
            EXPECT_FALSE(panel->HasPendingPictures());
            EXPECT_FALSE(m_wnd->IsListeningForThumbnails());
            if (c.par) {
                QRect box;
                panel->GetSlotRect(4, &box);
                const int frame = panel->RootSlot() == 4 ? CRsFamilyWnd::kFocusFrameWidth : 0;
                EXPECT_EQ(panel->PictureRect(4).width(),
                          qMin(placeholderWidth, 40 * (box.height() - 2 * frame) / 80));
            }
        }
        // Painting with pictures and placeholders does not fail.
        panel->grab();
        m_wnd.reset();
    }
    Prefs::fwMaxRootPics = savedRootPics;
}

// A picture wider than its room keeps its proportion: narrowed to the room
// and lowered to match, centred on the box's or the row's height, never
// squeezed. The child rows' pictures stay inside the narrow "Rel." column.
TEST_F(PanelMarksTest, PicturesKeepTheirProportionInNarrowRoom)
{
    SetServices(false, false);
    const int savedRootPics = Prefs::fwMaxRootPics;
    Prefs::fwMaxRootPics = 0;
    Prefs::fwPicsPar = Prefs::fwPicsChild = true;
    Prefs::fwPicsGPar = false;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReadPictureFamily(dir.filePath(QStringLiteral("gone.png")));
    Open();
    CThumbLoader::Stop();
    CRsFamilyWnd *panel = Panel();
    ASSERT_NE(panel, nullptr);
    // Landscape (4:3, 3:1) and portrait (1:2): each in the couple's box and in
    // the child's row.
    const struct { int w, h; } sizes[] = {{160, 120}, {300, 100}, {40, 80}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        ArriveThumbnail(panel->Box(8), size.w, size.h);
        for (int slot : {4, 8}) {
            SCOPED_TRACE(slot);
            QRect area;
            ASSERT_TRUE(panel->GetSlotRect(slot, &area));
            const QRect pic = panel->PictureRect(slot);
            ASSERT_FALSE(pic.isEmpty());
            EXPECT_TRUE(area.contains(pic));
            // width / height as the thumbnail's, to a pixel of rounding.
            EXPECT_NEAR(double(pic.width()) * size.h / size.w, pic.height(), 1.0);
            // Centred on the height that is left.
            const int frame = panel->RootSlot() == slot ? CRsFamilyWnd::kFocusFrameWidth : 0;
            const int top = area.top() + frame, bottom = area.bottom() - frame;
            EXPECT_LE(std::abs((pic.top() - top) - (bottom - pic.bottom())), 1);
        }
        panel->grab();
    }
    m_wnd.reset();
    Prefs::fwMaxRootPics = savedRootPics;
}
