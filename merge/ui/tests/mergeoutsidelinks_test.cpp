// A record merge's family links of records outside the merge, offscreen:
// inside an expanded link, a family's link to the record merged away is
// struck out when that record's link back is matched (the kept record has
// it already), and a link whose counterpart in a merged record is discarded
// is struck out with it; the merge then drops exactly those links, so the
// file holds no one-way family link.

#include "merge/mergesession.h"
#include "merge/ui/mergereviewdlg.h"
#include "merge/ui/mergetwinlist.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace mergeoutside {

using namespace MergeKinds;
using P = CMrgTwinListWnd;

// Two copies of John, both children of F3: the first married Mary (F1),
// the second Ann (F2).
const char kOutsideFile[] = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F3@\n"
                            "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F2@\n1 FAMC @F3@\n"
                            "0 @I4@ INDI\n1 NAME Ann /Brown/\n1 SEX F\n1 FAMS @F2@\n"
                            "0 @I5@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMS @F3@\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                            "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n"
                            "0 @F3@ FAM\n1 HUSB @I5@\n1 CHIL @I1@\n1 CHIL @I3@\n"
                            "0 TRLR\n";

CDataNode *OutsideNodeAt(const QTreeWidgetItem *item, bool left)
{
    return reinterpret_cast<CDataNode *>(item->data(0, left ? Qt::UserRole + 1 : Qt::UserRole + 2).value<quintptr>());
}

class MergeOutsideLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kOutsideFile), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_session = std::make_unique<CMergeSession>();
        QString why;
        ASSERT_TRUE(m_session->StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 3), &why))
            << why.toStdString();
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    static CDataNode *LinkTo(const CDataNode *record, int typeId, const CRecordNode *target)
    {
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
            if (n->GetTypeId() == typeId && n->GetLinkedRecord() == target)
                return n;
        return nullptr;
    }
    static int Links(const CDataNode *record, int typeId)
    {
        int count = 0;
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling())
            count += n->GetTypeId() == typeId ? 1 : 0;
        return count;
    }
    // John's line whose node on a side is the field, opened on the linked
    // record's fields.
    QTreeWidgetItem *OpenLink(const CDataNode *field, bool left)
    {
        QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
        for (int i = 0; john && i < john->childCount(); ++i) {
            if (OutsideNodeAt(john->child(i), left) == field) {
                m_dialog->Twin(kIndividual)->SetExpanded(john->child(i), true);
                return john->child(i);
            }
        }
        return nullptr;
    }
    // Whether the line showing the node (on either side) is struck out on
    // each side where it shows: "L", "R", "LR" or "".
    static QString Struck(const QTreeWidgetItem *parent, const CDataNode *node)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            const QTreeWidgetItem *line = parent->child(i);
            const CDataNode *c = OutsideNodeAt(line, true);
            const CDataNode *n = OutsideNodeAt(line, false);
            if (c != node && n != node)
                continue;
            QString out;
            if (c == node && line->font(CMrgDialog::kCurrentColumn).strikeOut())
                out += u'L';
            if (n == node && line->font(CMrgDialog::kIncomingColumn).strikeOut())
                out += u'R';
            return out;
        }
        return QStringLiteral("missing");
    }

    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

TEST_F(MergeOutsideLinksTest, LinksWhoseCounterpartGoesAreStruckOutAndDropped)
{
    CRecordNode *john = Rec(kIndividual, 1), *away = Rec(kIndividual, 3);
    CRecordNode *mary = Rec(kIndividual, 2), *ann = Rec(kIndividual, 4);
    CRecordNode *f1 = Rec(kFamily, 1), *f2 = Rec(kFamily, 2), *f3 = Rec(kFamily, 3);
    ASSERT_TRUE(m_session->PartnerOf(john->FindChild(TypeId::FAMC)));   // both lead to F3
    ASSERT_TRUE(m_dialog->SelectRecord(john, true));

    // F3 on both sides (the same record): the child link to the second John
    // goes (his link back is matched with the first John's); the first
    // John's and the father's stay.
    QTreeWidgetItem *parents = OpenLink(john->FindChild(TypeId::FAMC), true);
    ASSERT_TRUE(parents);
    struct Case
    {
        const char *what;
        const CDataNode *node;
        const char *struck;
    };
    const Case before[] = {
        {"F3's child link to the John merged away", LinkTo(f3, TypeId::CHIL, away), "LR"},
        {"F3's child link to the John kept", LinkTo(f3, TypeId::CHIL, john), ""},
        {"F3's husband, outside the merge", LinkTo(f3, TypeId::HUSB, Rec(kIndividual, 5)), ""},
    };
    for (const Case &c : before)
        EXPECT_EQ(Struck(parents, c.node), QLatin1String(c.struck)) << c.what;

    // Each John's spouse-family link discarded: the family's husband link
    // back to him is struck out inside the opened link, the wife's is not.
    for (CRecordNode *who : {john, away}) {
        CDataNode *fams = who->FindChild(TypeId::FAMS);
        const bool left = who == john;
        ASSERT_TRUE(m_dialog->SelectInGrid(fams, left));
        ASSERT_TRUE(m_dialog->OnDiscard());
    }
    ASSERT_TRUE(m_dialog->SelectRecord(john, true));
    const Case after[] = {
        {"F1's husband link to the John kept", LinkTo(f1, TypeId::HUSB, john), "L"},
        {"F1's wife link", LinkTo(f1, TypeId::WIFE, mary), ""},
        {"F2's husband link to the John merged away", LinkTo(f2, TypeId::HUSB, away), "R"},
        {"F2's wife link", LinkTo(f2, TypeId::WIFE, ann), ""},
    };
    for (const Case &c : after) {
        const CDataNode *owner = c.node->GetParent();
        const bool left = owner == f1;
        QTreeWidgetItem *opened = OpenLink((left ? john : away)->FindChild(TypeId::FAMS), left);
        ASSERT_TRUE(opened) << c.what;
        EXPECT_EQ(Struck(opened, c.node), QLatin1String(c.struck)) << c.what;
    }

    // The merge drops what was struck out and nothing else.
    ASSERT_TRUE(m_session->Execute(CMergeOptions(), nullptr, nullptr));
    EXPECT_FALSE(Rec(kIndividual, 3));
    EXPECT_EQ(Links(john, TypeId::FAMS), 0);
    EXPECT_EQ(Links(f1, TypeId::HUSB), 0);
    EXPECT_EQ(Links(f2, TypeId::HUSB), 0);
    EXPECT_TRUE(LinkTo(f1, TypeId::WIFE, mary));
    EXPECT_TRUE(LinkTo(f2, TypeId::WIFE, ann));
    EXPECT_EQ(Links(f3, TypeId::CHIL), 1);
    EXPECT_TRUE(LinkTo(f3, TypeId::CHIL, john));
    EXPECT_TRUE(LinkTo(john, TypeId::FAMC, f3));
    // Undo takes the whole merge back.
    CUndoLog::Undo();
    EXPECT_TRUE(Rec(kIndividual, 3));
    EXPECT_EQ(Links(f2, TypeId::HUSB), 1);
    EXPECT_EQ(Links(f3, TypeId::CHIL), 2);
}

} // namespace mergeoutside
