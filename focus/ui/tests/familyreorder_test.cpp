// The family pages' re-ordering, sibling linking and the "Add More Relatives
// for" link: Move Up and Move Down of spouse families and children (each one
// undo step of the record operation), the undo kind of a linked or created
// sibling, and the link's menu reaching the Add menu's road through the host.

#include "focus/ui/focuswnd.h"
#include "focus/ui/rsfamilywnd.h"
#include "focus/ui/rspagefamily.h"

#include "testing/diagramfixture.h"
#include "testing/workspacehoststub.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/linking.h"
#include "model/tree/undolog.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/uiappsink.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

using DiagramTest::Ged;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// A host that only records what the family page asks of it.
class ReorderRecordingHost : public CWorkspaceHostStub
{
public:
    // The Add menu's road is asked for by kind: the person and the relative's kind.
    bool RequestWindow(const CWindowRequest &request) override
    {
        if (request.kind != WindowKind::AddRelative)
            return false;
        asked.push_back({static_cast<CIndRec *>(request.record.Get()), request.number});
        return true;
    }
    std::vector<std::pair<CIndRec *, int>> asked;
};
#pragma GCC diagnostic pop

// Answers the record picker with a set individual (null: cancelled).
class ReorderPickSink : public CRecordUiSink
{
public:
    explicit ReorderPickSink(CIndRec *answer) : m_answer(answer) { SetRecordUiSink(this); }
    ~ReorderPickSink() override { SetRecordUiSink(nullptr); }
    int AskSex(const QString &) override { return 0; }
    CIndRec *PickIndividual(const QString &title, int, const CIndRec *, const CFamRec *) override
    {
        titles << title;
        return m_answer;
    }
    CFamRec *ChooseFamily(int, const QList<CFamRec *> &, CIndRec *, CIndRec *, int *, bool *cancelled) override
    {
        if (cancelled)
            *cancelled = false;
        return nullptr;
    }
    CFamRec *PickFamily(const QString &, const QList<CFamRec *> &) override { return nullptr; }
    bool ShowMessage(const QString &, bool) override { return true; }
    QStringList titles;

private:
    CIndRec *m_answer;
};

class FamilyReorderTest : public DiagramTest::DiagramFixture
{
protected:
    void SetUp() override
    {
        DiagramFixture::SetUp();
        UiSetImageFolder(QDir::cleanPath(QStringLiteral(LINDOREL_TEST_DATA_DIR "/../../../../data/ui")));
        CFocusWnd::RegisterPageFactory([](int value) -> CRsPageWnd * {
            return value <= 2 ? new CRsPageFamily(value == 1) : nullptr;
        });
        CUndoLog::SetMaxLevels(50);
        CUndoLog::Reset();
    }
    void TearDown() override
    {
        m_wnd.reset();
        CFocusWnd::RegisterPageFactory(nullptr);
        TestModal().OnMenuId(nullptr);
        CUndoLog::Clear();
    }
    void Open(const Ged &g, int person, int tab)
    {
        Load(g);
        CUndoLog::Reset();
        m_wnd = std::make_unique<CFocusWnd>();
        m_wnd->resize(900, 1400);
        m_wnd->show();
        m_wnd->SetRoot(Ind(person), tab, 0, false);
    }
    CRsPageFamily *Page() const { return dynamic_cast<CRsPageFamily *>(m_wnd->GetCurrentPage()); }
    // The record tree's change broadcast, as the application sends it.
    void Broadcast() { m_wnd->OnUpdate(BroadcastHint::DataChanged, nullptr); }
    static QString UndoText()
    {
        QString text;
        CUndoLog::GetUndoText(&text);
        return text;
    }

    std::unique_ptr<CFocusWnd> m_wnd;
};

// A man (1) with three wives, each family with one child; the first
// family has three children.
Ged ReorderThreeMarriages()
{
    Ged g;
    const int man = g.AddPerson(0);
    for (int i = 0; i < 3; ++i) {
        const int f = g.AddFamily(man, g.AddPerson(1));
        g.AddChild(f, g.AddPerson(0));
        if (i == 0) {
            g.AddChild(f, g.AddPerson(1));
            g.AddChild(f, g.AddPerson(0));
        }
    }
    return g;
}

} // namespace

// Children: Move Down on the middle row moves the child one place, the
// selection follows it, one Undo ("Change Sibling Order") puts it back; the
// first row cannot move up and the last cannot move down.
TEST_F(FamilyReorderTest, MoveUpAndDownReorderTheChildrenOfAFamily)
{
    Open(ReorderThreeMarriages(), 1, 0);
    ASSERT_NE(Page(), nullptr);
    CRsFamilyWnd *panel = Page()->Panel(0);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->ChildRowCount(), 3);
    const QList<CIndRec *> before = panel->Family()->GetChildren();
    struct Case
    {
        int row;
        bool up, down;
    };
    const Case cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        panel->SelectSlot(CRsFamilyWnd::kSlotFirstChild + c.row);
        EXPECT_EQ(m_wnd->CanMoveUp(), c.up);
        EXPECT_EQ(m_wnd->CanMoveDown(), c.down);
    }
    // Move Up on the first row does nothing.
    panel->SelectSlot(CRsFamilyWnd::kSlotFirstChild);
    const int steps = CUndoLog::GetStepCount();
    m_wnd->MoveUp();
    EXPECT_EQ(panel->Family()->GetChildren(), before);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps);

    panel->SelectSlot(CRsFamilyWnd::kSlotFirstChild + 1);
    m_wnd->MoveDown();
    Broadcast();
    const QList<CIndRec *> after = panel->Family()->GetChildren();
    EXPECT_EQ(after, QList<CIndRec *>({before[0], before[2], before[1]}));
    EXPECT_EQ(panel->SelectedSlot(), CRsFamilyWnd::kSlotFirstChild + 2);
    EXPECT_EQ(panel->GetSlotPerson(CRsFamilyWnd::kSlotFirstChild + 2), before[1]);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(UndoText(), QStringLiteral("Change Sibling Order"));
    // A broadcast that leaves the selected child in place says nothing.
    QSignalSpy followed(m_wnd.get(), &CFocusWnd::currentRecordChanged);
    Broadcast();
    EXPECT_EQ(followed.count(), 0);
    ASSERT_TRUE(CUndoLog::Undo());
    Broadcast();
    EXPECT_EQ(panel->Family()->GetChildren(), before);
    EXPECT_EQ(panel->GetSlotPerson(CRsFamilyWnd::kSlotFirstChild + 1), before[1]);
    // The undo put another child on the selected row: the window tells its
    // host (the Property Box follows the row the user sees selected).
    EXPECT_EQ(panel->SelectedSlot(), CRsFamilyWnd::kSlotFirstChild + 2);
    EXPECT_EQ(m_wnd->GetCurrentObject("CIndRec"), static_cast<void *>(before[2]));
    EXPECT_EQ(followed.count(), 1);
}

// Spouse families: Move Up on the second family's partner box puts that
// family first (the panels follow), one Undo ("Move Spouse") restores the
// order; the first family's status band cannot move up, the last family
// cannot move down.
TEST_F(FamilyReorderTest, MoveUpAndDownReorderTheSpouseFamilies)
{
    Open(ReorderThreeMarriages(), 1, 0);
    ASSERT_EQ(Page()->PanelCount(), 3);
    const QList<CFamRec *> before = Ind(1)->GetSpouseFamilies();
    Page()->Panel(0)->SelectSlot(CRsFamilyWnd::kSlotStatus);
    EXPECT_FALSE(m_wnd->CanMoveUp());
    EXPECT_TRUE(m_wnd->CanMoveDown());
    Page()->Panel(2)->SelectSlot(CRsFamilyWnd::kSlotPartner2);
    EXPECT_TRUE(m_wnd->CanMoveUp());
    EXPECT_FALSE(m_wnd->CanMoveDown());
    // The grandparent places never move.
    Page()->Panel(1)->SelectSlot(CRsFamilyWnd::kSlotFather1);
    EXPECT_FALSE(m_wnd->CanMoveUp());
    EXPECT_FALSE(m_wnd->CanMoveDown());

    Page()->Panel(1)->SelectSlot(CRsFamilyWnd::kSlotPartner2);
    const int steps = CUndoLog::GetStepCount();
    m_wnd->MoveUp();
    Broadcast();
    EXPECT_EQ(Ind(1)->GetSpouseFamilies(), QList<CFamRec *>({before[1], before[0], before[2]}));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(UndoText(), QStringLiteral("Move Spouse"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Page()->Panel(i)->Family(), Ind(1)->GetSpouseFamilies()[i]);

    // The moved family's panel keeps the selection and moves on down.
    EXPECT_EQ(Page()->Panel(0)->SelectedSlot(), CRsFamilyWnd::kSlotPartner2);
    m_wnd->MoveDown();
    Broadcast();
    m_wnd->MoveDown();
    Broadcast();
    EXPECT_EQ(Ind(1)->GetSpouseFamilies(), QList<CFamRec *>({before[0], before[2], before[1]}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_FALSE(CUndoLog::Undo());
    EXPECT_EQ(Ind(1)->GetSpouseFamilies(), before);
}

// "Add Sibling for ..." on the "Parents & Siblings" page: linking an
// existing person is one step "Link Individual [n] as Sibling" with the
// chooser titled after the focus person; creating one is "Create Sibling".
TEST_F(FamilyReorderTest, AddedSiblingsAreOneUndoStepOfTheirKind)
{
    Ged g = ReorderThreeMarriages();
    const int loner = g.AddPerson(1);
    Open(g, 3, 1);   // the first family's first child
    CRsFamilyWnd *panel = Page()->Panel(0);
    ASSERT_NE(panel, nullptr);
    const int rows = panel->ChildRowCount();
    {
        ReorderPickSink pick(Ind(loner));
        CUtDialogScript script({QStringLiteral("104")});
        EXPECT_EQ(panel->AddRelativeForSlot(CRsFamilyWnd::kSlotAddRow), Ind(loner));
        ASSERT_EQ(pick.titles.size(), 1);
        EXPECT_TRUE(pick.titles[0].startsWith(QStringLiteral("Select Individual to Link as ")));
        EXPECT_TRUE(pick.titles[0].endsWith(QStringLiteral("'s Sibling"))) << pick.titles[0].toStdString();
    }
    EXPECT_EQ(panel->ChildRowCount(), rows + 1);
    EXPECT_TRUE(UndoText().startsWith(QStringLiteral("Link Individual"))) << UndoText().toStdString();
    EXPECT_TRUE(UndoText().endsWith(QStringLiteral("as Sibling"))) << UndoText().toStdString();
    {
        ReorderPickSink answers(nullptr);
        CUtDialogScript script({QStringLiteral("103")});
        ASSERT_NE(panel->AddRelativeForSlot(CRsFamilyWnd::kSlotAddRow), nullptr);
    }
    EXPECT_TRUE(UndoText().startsWith(QStringLiteral("Create Sibling"))) << UndoText().toStdString();
    EXPECT_EQ(panel->ChildRowCount(), rows + 2);
    // One Undo each.
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(panel->Family()->GetChildren().size(), rows);
}

// The link below the last panel names the focus person; its menu offers
// Add Parent, Spouse and Child and hands the choice to the host's road;
// Cancel or no choice asks nothing.
TEST_F(FamilyReorderTest, TheAddMoreRelativesLinkOffersTheAddMenu)
{
    ReorderRecordingHost host;
    SetWorkspaceHost(&host);
    Open(ReorderThreeMarriages(), 1, 0);
    QCoreApplication::processEvents();
    CUTextLink *link = Page()->AddLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisible());
    EXPECT_TRUE(link->Text().startsWith(QStringLiteral("Add More Relatives for ")));
    EXPECT_EQ(link->Text().mid(23), Ind(1)->GetName(0, QStringLiteral("[unnamed person]")));
    CRsFamilyWnd *last = Page()->Panel(Page()->PanelCount() - 1);
    EXPECT_EQ(link->geometry().top(), last->geometry().bottom() + 1 + 4);
    EXPECT_EQ(link->geometry().left(), last->geometry().left());
    // A page made narrow and wide again shows the whole link, not "Add ...":
    // the text, in the font the link draws it with, fits between the link's
    // margins of 4 pixels.
    const QSize wide = Page()->size();
    Page()->resize(60, wide.height());
    QCoreApplication::processEvents();
    Page()->resize(wide);
    QCoreApplication::processEvents();
    EXPECT_GE(link->width() - 8, QFontMetrics(link->PaintFont()).horizontalAdvance(link->Text()));
    EXPECT_EQ(link->font(), link->PaintFont());

    struct Case
    {
        int answer;
        int kind;   // -1: nothing asked
    };
    const Case cases[] = {{CRsPageFamily::kAddMenuParent, 0}, {CRsPageFamily::kAddMenuSpouse, 1},
                          {CRsPageFamily::kAddMenuChild, 2}, {CRsPageFamily::kAddMenuCancel, -1}, {0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        QStringList items;
        TestModal().OnMenuId([&](QMenu *menu) {
            for (QAction *a : menu->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return c.answer;
        });
        host.asked.clear();
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        EXPECT_EQ(items, QStringList({"Add Parent...", "Add Spouse...", "Add Child...", "-", "Cancel"}));
        if (c.kind < 0) {
            EXPECT_TRUE(host.asked.empty());
        } else {
            ASSERT_EQ(host.asked.size(), 1u);
            EXPECT_EQ(host.asked[0].first, Ind(1));
            EXPECT_EQ(host.asked[0].second, c.kind);
        }
    }
    // Return on the link opens the same menu.
    int opened = 0;
    TestModal().OnMenuId([&](QMenu *) {
        ++opened;
        return 0;
    });
    link->setFocus();
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    m_wnd.reset();
    SetWorkspaceHost(nullptr);
}
