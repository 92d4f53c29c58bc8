// The link field: allowed kinds, records of other kinds never shown, the
// kind asked first when several are allowed, the link menu's items, storing
// a pick and a clear through the field's node (undo restores), and a source's
// template link on its main tab that only goes to the template.

#include "propbox/datactlassoc.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/records/linking.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

using PropBoxTest::BoxFixture;

const QByteArray kLinks = "0 HEAD\n"
                          "1 CHAR UTF-8\n"
                          "0 @I1@ INDI\n"
                          "1 NAME Ann /Hale/\n"
                          "1 ALIA @I2@\n"
                          "0 @I2@ INDI\n"
                          "1 NAME Nan /Hale/\n"
                          "0 @I3@ INDI\n"
                          "1 NAME Annie /Hale/\n"
                          "0 @T1@ _SRCT\n"
                          "1 NAME Census Return\n"
                          "0 @S1@ SOUR\n"
                          "1 TITL Census 1881\n"
                          "1 _SRCT @T1@\n"
                          "0 TRLR\n";

QList<int> g_linkKindsOffered;
int g_linkKindAnswer = -1;
int g_linkPickKind = -1;
CDataNode *g_linkPickAnswer = nullptr;
QStringList g_linkMenuItems;
QList<bool> g_linkMenuEnabled;
int g_linkMenuAnswer = -1;
CDataNode *g_linkWentTo = nullptr;

int AnswerLinkKind(const QList<int> &kinds)
{
    g_linkKindsOffered = kinds;
    return g_linkKindAnswer;
}
CDataNode *AnswerLinkPick(int kind, CDataNode *)
{
    g_linkPickKind = kind;
    return g_linkPickAnswer;
}
int AnswerLinkMenu(const QStringList &items, const QList<bool> &enabled)
{
    g_linkMenuItems = items;
    g_linkMenuEnabled = enabled;
    return g_linkMenuAnswer;
}
void RecordLinkGoTo(CDataNode *record)
{
    g_linkWentTo = record;
}

class AssocCtlTest : public BoxFixture
{
protected:
    void SetUp() override
    {
        BoxFixture::SetUp();
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&sink));
        LindorelTest::ReadTestGedcom(kLinks, QStringLiteral("links.ged"));
        CUndoLog::Reset();
        CDataCtlAssoc::SetHooks(&AnswerLinkKind, &AnswerLinkPick, &AnswerLinkMenu, &RecordLinkGoTo);
        g_linkKindsOffered.clear();
        g_linkKindAnswer = -1;
        g_linkPickKind = -1;
        g_linkPickAnswer = nullptr;
        g_linkMenuAnswer = -1;
        g_linkWentTo = nullptr;
    }
    void TearDown() override
    {
        CDataCtlAssoc::SetHooks(nullptr, nullptr, nullptr, nullptr);
        BoxFixture::TearDown();
    }
    std::unique_ptr<CDataCtlAssoc> Make(CDataNode *node, bool oneButton = false)
    {
        auto ctl = std::make_unique<CDataCtlAssoc>();
        ctl->SetOneButtonForm(oneButton);
        if (!ctl->Create(true, Rect{0, 0, 260, 24}, &host, node, 1, nullptr, nullptr, nullptr,
                         CDataCtl::StyleNormal))
            return nullptr;
        return ctl;
    }
    static CRecordNode *Source() { return FirstOf("SOUR"); }
    static CRecordNode *FirstOf(const char *tag)
    {
        CDataNode *root = CDataNode::GetRecordRootByTag(QString::fromLatin1(tag));
        return root ? static_cast<CRecordNode *>(root->GetFirstChild()) : nullptr;
    }
    QWidget host;
};

TEST_F(AssocCtlTest, AllowedKinds)
{
    auto ctl = Make(nullptr);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->GetSingleKind(), -1);
    ctl->AllowKind(3, false);
    EXPECT_EQ(ctl->GetSingleKind(), 3);
    EXPECT_TRUE(ctl->IsKindAllowed(3, true));
    ctl->AllowKind(0, false);
    EXPECT_EQ(ctl->GetSingleKind(), -1);
    EXPECT_TRUE(ctl->IsKindAllowed(3, false));
    EXPECT_FALSE(ctl->IsKindAllowed(3, true));
    ctl->AllowKind(12, false);
    ctl->AllowKind(-1, false);
    EXPECT_FALSE(ctl->IsKindAllowed(12, false));
    ctl->AllowKind(7, true);
    EXPECT_EQ(ctl->GetSingleKind(), 7);
    ctl->AllowAllKinds(false);
    EXPECT_TRUE(ctl->IsKindAllowed(10, false));
    EXPECT_FALSE(ctl->IsKindAllowed(11, false));
    ctl->AllowAllKinds(true);
    EXPECT_TRUE(ctl->IsKindAllowed(11, false));
}

// The alias link allows individuals only: a source is never shown; with two
// kinds Select asks for the kind first and picks among that kind.
TEST_F(AssocCtlTest, OtherKindsNeverShown_SeveralKindsAskedFirst)
{
    CRecordNode *ann = Ind(1);
    ASSERT_NE(ann, nullptr);
    CDataNode *alias = ann->FindChild(TypeId::ALIA);
    ASSERT_NE(alias, nullptr);
    auto ctl = Make(alias);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->GetSingleKind(), 0);
    ctl->SetLinkedRecord(Ind(2));
    EXPECT_EQ(ctl->Edit()->text().contains(QStringLiteral("Nan")), true);
    ctl->SetLinkedRecord(Source());
    EXPECT_EQ(ctl->GetLinkedRecord(), nullptr);
    EXPECT_TRUE(ctl->Edit()->text().isEmpty());

    ctl->AllowKind(3, false);
    g_linkKindAnswer = -1;
    ctl->SelectRecord();
    EXPECT_EQ(g_linkKindsOffered, (QList<int>{0, 3}));
    EXPECT_EQ(g_linkPickKind, -1);   // cancelled at the kind
    g_linkKindAnswer = 3;
    g_linkPickAnswer = Source();
    ctl->SelectRecord();
    EXPECT_EQ(g_linkPickKind, 3);
    EXPECT_EQ(ctl->GetLinkedRecord(), Source());
    EXPECT_TRUE(ctl->IsModified());
}

// A pick and a clear are stored through the field's node, one undo step
// each; undo brings the earlier link back.
TEST_F(AssocCtlTest, PickAndClearStored_UndoRestores)
{
    CDataNode *alias = Ind(1)->FindChild(TypeId::ALIA);
    ASSERT_NE(alias, nullptr);
    auto ctl = Make(alias);
    ASSERT_NE(ctl, nullptr);
    alias->LoadEditor(ctl.get(), false, false);
    EXPECT_EQ(ctl->GetLinkedRecord(), Ind(2));

    g_linkPickAnswer = Ind(3);
    ctl->SelectRecord();
    const int steps = CUndoLog::GetStepCount();
    // Each store is committed as the box commits a field's edit.
    ASSERT_TRUE(alias->LoadEditor(ctl.get(), true, false));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(alias->GetLinkedRecord(), Ind(3));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);

    ctl->ClearLink();
    ASSERT_TRUE(alias->LoadEditor(ctl.get(), true, false));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(alias->GetLinkedRecord(), nullptr);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Ind(1)->FindChild(TypeId::ALIA)->GetLinkedRecord(), Ind(3));
}

// The menu for one kind: Select, Clear (greyed without a link), Go to
// (greyed without a link); a template link offers only Go to.
TEST_F(AssocCtlTest, LinkMenuItems)
{
    auto ctl = Make(nullptr, true);
    ASSERT_NE(ctl, nullptr);
    ASSERT_NE(ctl->MenuButton(), nullptr);
    ctl->AllowKind(0, true);
    QList<bool> enabled;
    QStringList items = ctl->LinkMenuItems(&enabled);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], QStringLiteral("Select %1...").arg(GetRecordKindName(0, false, false)));
    EXPECT_EQ(enabled, (QList<bool>{true, false, false, false}));
    ctl->SetLinkedRecord(Ind(2));
    ctl->LinkMenuItems(&enabled);
    EXPECT_EQ(enabled, (QList<bool>{true, true, false, true}));
    g_linkMenuAnswer = 3;
    ctl->ShowLinkMenu();
    EXPECT_EQ(g_linkWentTo, Ind(2));

    ctl->AllowKind(10, true);
    ctl->SetLinkedRecord(FirstOf("_SRCT"));
    items = ctl->LinkMenuItems(&enabled);
    ASSERT_EQ(items.size(), 1);
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("Go to ")));
    EXPECT_EQ(enabled, (QList<bool>{true}));
}

// On a source's main tab the template link shows the template and offers
// only to go to it.
TEST_F(AssocCtlTest, SourceTemplateOnMainTab_GoToOnly)
{
    box->ShowRecord(Source(), true);
    auto *link = box->findChild<CDataCtlAssoc *>(QStringLiteral("SOUR._SRCT"));
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->IsOneButtonForm());
    EXPECT_EQ(link->GetLinkedRecord(), FirstOf("_SRCT"));
    EXPECT_TRUE(link->Edit()->text().contains(QStringLiteral("Census Return"))) << link->Edit()->text().toStdString();
    g_linkMenuAnswer = 0;
    link->ShowLinkMenu();
    ASSERT_EQ(g_linkMenuItems.size(), 1);
    EXPECT_EQ(g_linkWentTo, FirstOf("_SRCT"));
}

} // namespace
