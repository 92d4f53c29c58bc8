// New... of the extended record picker for media records: hidden until the
// media library registers its maker; then it makes the record (the media
// file browser in the program), and the picker ends with it. A cancelled
// browser keeps the picker open.

#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recselexnew.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "model/tree/datanode.h"

#include <QPushButton>

namespace {

class RecSelExNewTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        CRecSelExDlg::ResetMemory();
    }
    void TearDown() override { SetRecSelExNewRecordMaker(7, nullptr); }
    static void Prepare(CRecSelExDlg &dialog)
    {
        CDataNode *root = CDataNode::GetRecordRoot(7);
        dialog.m_pListRoot = root;
        dialog.m_nRecordKind = 7;
        dialog.m_pTypeNode = root ? root->GetFieldType() : nullptr;
    }
};

TEST_F(RecSelExNewTest, MediaNewMakesTheRecordAndEnds)
{
    CDataNode *root = CDataNode::GetRecordRoot(7);
    ASSERT_TRUE(root);
    {
        CRecSelExDlg dialog;
        Prepare(dialog);
        ASSERT_TRUE(dialog.Initialise());
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("1512"));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->isVisibleTo(&dialog));
    }

    int calls = 0;
    bool cancel = true;
    SetRecSelExNewRecordMaker(7, [&](QWidget *) -> CDataNode * {
        ++calls;
        return cancel ? nullptr : root->AddChild();
    });
    CRecSelExDlg dialog;
    Prepare(dialog);
    ASSERT_TRUE(dialog.Initialise());
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("1512"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisibleTo(&dialog));

    button->click();   // the browser cancelled: the picker stays
    EXPECT_EQ(calls, 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_pResult, nullptr);

    cancel = false;
    const int before = CDataNode::GetRecordCount(7);
    button->click();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CDataNode::GetRecordCount(7), before + 1);
    ASSERT_TRUE(dialog.m_pResult);
    EXPECT_EQ(dialog.m_pResult->GetParent(), root);
}

} // namespace
