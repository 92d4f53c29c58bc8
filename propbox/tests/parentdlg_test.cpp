// The parents window: it follows the box's individual, pages through the
// parent families, creates a missing parent in one undo step that is closed
// on every path, and closes when the box shows another kind of record.

#include "propbox/panels/parentdlg.h"
#include "propbox/tests/propboxfixture.h"

#include "model/records/famrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "propbox/datactlenum.h"
#include "propbox/datactlname.h"
#include "propbox/propboxhost.h"

#include <QLabel>
#include <QMenu>

namespace {

using PropBoxTest::BoxFixture;

QString DumpRecords()
{
    QString out;
    for (int kind : {0, 1})
        for (CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling()) {
            if (r->IsDeleted())
                continue;
            out += QStringLiteral("record\n");
            for (const CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling()) {
                QString text;
                c->GetText(text);
                out += QString::number(c->GetTypeId()) + u' ' + text + u'\n';
            }
        }
    return out;
}

class ParentsWindowTest : public BoxFixture
{
protected:
    CIndRec *Person(int id) const { return static_cast<CIndRec *>(Ind(id)); }
    CQkParentDlg *Open(int id)
    {
        box->ShowRecord(Ind(id));
        return box->OpenParentsWindow();
    }
};

// A child with both parents: names, no add links, one family and "add set".
TEST_F(ParentsWindowTest, ChildWithParents_NamesAndNavigation)
{
    CQkParentDlg *dlg = Open(3);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->Individual(), Person(3));
    EXPECT_EQ(dlg->FamilyCount(), 1);
    EXPECT_FALSE(dlg->NameControl(true)->isHidden());
    EXPECT_TRUE(dlg->AddLink(true)->isHidden());
    EXPECT_TRUE(dlg->NameControl(true)->GetText().contains(QStringLiteral("John")));
    EXPECT_TRUE(dlg->NameControl(false)->GetText().contains(QStringLiteral("Mary")));
    EXPECT_FALSE(dlg->AddSetLink()->isHidden());
    EXPECT_TRUE(dlg->NextLink()->isHidden());
    EXPECT_TRUE(dlg->PositionLabel()->isHidden());
    // A new set: both add links, "< prev" back to the family.
    dlg->AddSet();
    EXPECT_EQ(dlg->CurrentFamily(), nullptr);
    EXPECT_FALSE(dlg->AddLink(true)->isHidden());
    EXPECT_FALSE(dlg->AddLink(false)->isHidden());
    EXPECT_FALSE(dlg->PrevLink()->isHidden());
    EXPECT_TRUE(dlg->AddSetLink()->isHidden());
    EXPECT_FALSE(dlg->RelationshipControl()->isEnabled());
    dlg->ShowPrevious();
    EXPECT_EQ(dlg->FamilyIndex(), 0);
}

// A person without parents: a new father makes the family and the father in
// one undo step; the step is closed; a second father is refused.
TEST_F(ParentsWindowTest, CreateParent_OneClosedStep)
{
    CQkParentDlg *dlg = Open(5);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->FamilyCount(), 0);
    EXPECT_TRUE(dlg->AddSetLink()->isHidden());
    const QString before = DumpRecords();
    const int steps = CUndoLog::GetStepCount();
    CIndRec *father = dlg->CreateParent(true);
    ASSERT_NE(father, nullptr);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(father->GetSex(), kSexMale);
    EXPECT_EQ(dlg->FamilyCount(), 1);
    EXPECT_EQ(dlg->CurrentFamily(), Person(5)->GetNextParentFamily());
    EXPECT_FALSE(dlg->NameControl(true)->isHidden());
    EXPECT_FALSE(dlg->AddLink(false)->isHidden());
    // The place is taken: nothing, and no step left open.
    EXPECT_EQ(dlg->CreateParent(true), nullptr);
    EXPECT_FALSE(CUndoLog::IsStepOpen());
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    // The mother joins the same family.
    CIndRec *mother = dlg->CreateParent(false);
    ASSERT_NE(mother, nullptr);
    EXPECT_EQ(Person(5)->CountParentFamilies(false), 1);
    ASSERT_TRUE(CUndoLog::Undo());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpRecords(), before);
    EXPECT_EQ(dlg->FamilyCount(), 0);
}

// A typed parent name goes into the parent's NAME.
TEST_F(ParentsWindowTest, NameEdit_GoesToTheParent)
{
    CQkParentDlg *dlg = Open(3);
    ASSERT_NE(dlg, nullptr);
    CDataCtlName *name = dlg->NameControl(false);
    name->SetText(QStringLiteral("Maria /Jones/"));
    dlg->OnCtlCommit(name, nullptr, true, false);
    QString text;
    Ind(2)->FindChild(TypeId::NAME)->GetText(text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Maria"))) << text.toStdString();
    ASSERT_TRUE(CUndoLog::Undo());
    Ind(2)->FindChild(TypeId::NAME)->GetText(text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Mary"))) << text.toStdString();
}

// The window follows the box: another person refreshes it, a family closes it;
// the tool bar button opens and closes it.
TEST_F(ParentsWindowTest, FollowsTheBox_ToolBarToggles)
{
    box->ShowRecord(Ind(3));
    bool enabled = false, checked = false;
    box->OnUpdateCmdUI(CPropertyDlg::CmdParentsWindow, &enabled, &checked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked);
    box->OnCmdMsg(CPropertyDlg::CmdParentsWindow);
    ASSERT_NE(box->ParentsWindow(), nullptr);
    box->OnUpdateCmdUI(CPropertyDlg::CmdParentsWindow, &enabled, &checked);
    EXPECT_TRUE(checked);
    box->ShowRecord(Ind(5));
    ASSERT_NE(box->ParentsWindow(), nullptr);
    EXPECT_EQ(box->ParentsWindow()->Individual(), Person(5));
    box->ShowRecord(FindRecordById(1, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box->ParentsWindow(), nullptr);
    box->OnUpdateCmdUI(CPropertyDlg::CmdParentsWindow, &enabled, &checked);
    EXPECT_FALSE(enabled);
    box->ShowRecord(Ind(3));
    box->OnCmdMsg(CPropertyDlg::CmdParentsWindow);
    box->OnCmdMsg(CPropertyDlg::CmdParentsWindow);
    EXPECT_EQ(box->ParentsWindow(), nullptr);
}

} // namespace
