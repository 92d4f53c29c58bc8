// The Automatic Source Citations pane offscreen: the refusal to switch on
// without a source, the source box setting the prepared citation's source,
// a field of the citation block written as one undo step, the "v" menu's
// states and its guard, the "Select" guard, Add New Generic Source, Clone,
// paste switching citing off, more/less with and without details, and a
// deleted source clearing the pane at the commit.

#include "sources/ui/autocitationbar.h"

#include "core/json.h"
#include "core/startup.h"
#include "model/datamodel.h"
#include "model/records/autocitation.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AutoCitationPane : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ClearAllData();
        RegisterDataCtlFactory();
        AutoCitation::RegisterServices();
        LindorelTest::ReadTestGedcom(QByteArray("0 HEAD\n0 @S1@ SOUR\n1 TITL Parish Register\n"
                                                "0 @S2@ SOUR\n1 TITL Census 1851\n1 AUTH Registrar\n"
                                                "0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n"),
                                     QStringLiteral("t.ged"));
        CUndoLog::Clear();
        CUndoLog::Reset();
        pane = std::make_unique<CAutoCitationDlgBar>();
        AutoCitationPaneHost host;
        host.close = [this] { ++closed; };
        host.runMenu = [this](QMenu *menu, const QPoint &) {
            ++menus;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    menuStates << QStringLiteral("%1=%2").arg(a->data().toInt()).arg(a->isEnabled() ? 1 : 0);
            return menuAnswer;
        };
        pane->SetHost(host);
        pane->resize(900, 120);
        pane->show();
        pane->Activate(true);
    }
    void TearDown() override
    {
        pane.reset();
        AutoCitation::UnregisterServices();
        UnregisterDataCtlFactory();
        ClearAllData();
    }
    static CRecordNode *Source(int id) { return CDataTree::LookupRecord(int(RecordKind::Source), id); }
    void Choose(int id)
    {
        pane->SourceBox()->TypeText(CComboSrcRec::EntryText(Source(id)).left(4));
        const int index = pane->SourceBox()->GetEntries().records.indexOf(Source(id));
        ASSERT_GE(index, 0);
        pane->SourceBox()->ChooseEntry(index);
    }

    std::unique_ptr<CAutoCitationDlgBar> pane;
    int closed = 0;
    int menus = 0;
    int menuAnswer = 0;
    QStringList menuStates;
};

TEST_F(AutoCitationPane, SwitchingOnNeedsASource)
{
    CUtMessageScript script;
    pane->ToggleButton()->click();
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().at(0), QStringLiteral("Please choose a source record or create a new one."));
    EXPECT_FALSE(pane->ToggleButton()->isChecked());

    Choose(1);
    EXPECT_EQ(AutoCitation::PreparedSource(), Source(1));
    pane->ToggleButton()->click();
    EXPECT_TRUE(CDataNode::IsAutoCitationOn());
    EXPECT_TRUE(pane->ToggleButton()->isChecked());
    EXPECT_EQ(script.Count(), 1);

    // Typing in the box forgets the source at the first key: citing goes off.
    pane->SourceBox()->TypeText(QStringLiteral("C"));
    EXPECT_EQ(AutoCitation::PreparedSource(), nullptr);
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());

    pane->OnClose();
    EXPECT_EQ(closed, 1);
}

TEST_F(AutoCitationPane, BlockFieldIsWrittenAsOneStep)
{
    Choose(2);
    CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"));
    ASSERT_NE(page, nullptr);
    const int steps = CUndoLog::GetStepCount();
    page->SetText(QStringLiteral("folio 3"));
    pane->OnCtlCommit(page, nullptr, true, false);
    const CDataNode *field = CDataNode::GetAutoCitation()->FindChild(TypeId::PAGE);
    ASSERT_NE(field, nullptr);
    QString text;
    field->GetText(text);
    EXPECT_EQ(text, QStringLiteral("folio 3"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_TRUE(AutoCitation::PreparedHasDetails());
    // An empty field is not created.
    CDataCtl *date = pane->BlockControl(QStringLiteral("~SOUR.DATA.DATE"));
    if (date) {
        pane->OnCtlCommit(date, nullptr, true, false);
        EXPECT_EQ(CDataNode::GetAutoCitation()->FindChild(TypeId::DATA), nullptr);
    }
    EXPECT_TRUE(pane->LinksText().contains(QStringLiteral("Citation Notes: 0")));
}

TEST_F(AutoCitationPane, MenuStatesAndGuard)
{
    // (what is chosen, then the menu's items as command=enabled)
    pane->OnMenu();
    EXPECT_EQ(menuStates, (QStringList{QStringLiteral("3002=0"), QStringLiteral("3003=0"), QStringLiteral("3004=0"),
                                       QStringLiteral("3005=0")}));
    // Clicked again while its guard holds: no second menu.
    pane->OnMenu();
    EXPECT_EQ(menus, 1);
    QTest::qWait(CAutoCitationDlgBar::kMenuGuardMs + 100);

    Choose(1);
    menuStates.clear();
    menuAnswer = CAutoCitationDlgBar::kCopyPrepared;
    pane->OnMenu();
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(menuStates, (QStringList{QStringLiteral("3002=1"), QStringLiteral("3003=1"), QStringLiteral("3004=0"),
                                       QStringLiteral("3005=1")}));
    EXPECT_TRUE(CitationClipboardHasOne());
    EXPECT_TRUE(pane->IsMenuCommandEnabled(CAutoCitationDlgBar::kPastePrepared));
}

TEST_F(AutoCitationPane, SelectIsIgnoredRightAfterItsMenuClosed)
{
    pane->OnSelect();
    pane->OnSelect();
    EXPECT_EQ(menus, 1);
    QTest::qWait(CAutoCitationDlgBar::kSelectGuardMs + 100);
    pane->OnSelect();
    EXPECT_EQ(menus, 2);
}

TEST_F(AutoCitationPane, NewGenericSourceAndCloneAreUndoable)
{
    CUtMessageScript script({kIdOk, kIdOk, kIdOk});
    const int before = CDataNode::GetRecordCount(int(RecordKind::Source));
    pane->RunSelectCommand(CAutoCitationDlgBar::kAddGeneric);
    EXPECT_EQ(CDataNode::GetRecordCount(int(RecordKind::Source)), before + 1);
    CRecordNode *made = AutoCitation::PreparedSource();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(pane->SourceBox()->GetRecord(), made);
    EXPECT_TRUE(script.Texts().contains(QStringLiteral("New source record created")));
    QString text;
    ASSERT_TRUE(CUndoLog::GetUndoText(&text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Create"))) << text.toStdString();

    Choose(2);
    pane->RunMenuCommand(CAutoCitationDlgBar::kCloneSource);
    EXPECT_EQ(CDataNode::GetRecordCount(int(RecordKind::Source)), before + 2);
    CRecordNode *copy = AutoCitation::PreparedSource();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, Source(2));
    QString author;
    if (const CDataNode *a = copy->FindChild(TypeId::AUTH))
        a->GetText(author);
    EXPECT_EQ(author, QStringLiteral("Registrar"));
    EXPECT_TRUE(script.Texts().contains(QStringLiteral("Create a copy of Source Record (title: \"Census 1851\")?")));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(CDataNode::GetRecordCount(int(RecordKind::Source)), before + 1);
    EXPECT_EQ(AutoCitation::PreparedSource(), Source(2));
}

TEST_F(AutoCitationPane, PasteSwitchesOffAndMoreLessShowsDetails)
{
    Choose(1);
    CDataCtl *page = pane->BlockControl(QStringLiteral("~SOUR.PAGE"));
    ASSERT_NE(page, nullptr);
    page->SetText(QStringLiteral("folio 3"));
    pane->OnCtlCommit(page, nullptr, true, false);
    pane->RunMenuCommand(CAutoCitationDlgBar::kCopyPrepared);
    pane->ToggleButton()->click();
    ASSERT_TRUE(CDataNode::IsAutoCitationOn());

    pane->RunMenuCommand(CAutoCitationDlgBar::kPastePrepared);
    EXPECT_FALSE(CDataNode::IsAutoCitationOn());
    EXPECT_FALSE(pane->ToggleButton()->isChecked());
    EXPECT_EQ(AutoCitation::PreparedSource(), Source(1));

    // Collapsed: "more (+) " only while the prepared citation holds details.
    pane->OnMoreLess();
    EXPECT_TRUE(pane->IsCollapsed());
    EXPECT_EQ(pane->Button(CAutoCitationDlgBar::kMoreLess)->text(), QStringLiteral("more (+) "));
    EXPECT_EQ(pane->BlockControl(QStringLiteral("~SOUR.PAGE")), nullptr);
    pane->RunMenuCommand(CAutoCitationDlgBar::kClearPrepared);
    CDataNode *prepared = CDataNode::GetAutoCitation();
    prepared->DeleteChild(prepared->FindChild(TypeId::PAGE));
    CDataNode::BroadcastAndCommit();
    pane->OnBroadcast(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(pane->Button(CAutoCitationDlgBar::kMoreLess)->text(), QStringLiteral("more "));
    pane->OnMoreLess();
    EXPECT_EQ(pane->Button(CAutoCitationDlgBar::kMoreLess)->text(), QStringLiteral("less "));
}

TEST_F(AutoCitationPane, DeletedSourceClearsThePaneAtTheCommit)
{
    Choose(2);
    ASSERT_EQ(pane->SourceBox()->GetRecord(), Source(2));
    CDataNode::GetRecordRoot(int(RecordKind::Source))->DeleteChild(Source(2));
    CDataNode::BroadcastAndCommit();
    pane->OnBroadcast(BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(pane->SourceBox()->GetRecord(), nullptr);
    EXPECT_EQ(AutoCitation::PreparedSource(), nullptr);
    EXPECT_FALSE(pane->Button(CAutoCitationDlgBar::kClear)->isEnabled());
}

} // namespace
