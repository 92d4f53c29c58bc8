// The extended record picker over source templates: its New... reads "Find
// More...", runs the template collections (registered by the sources
// library) and keeps the picker open, now listing the templates the user
// added to the project. Without a registered browser the button is hidden.

#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recselexnew.h"
#include "recordlists/ui/tests/recwndfixture.h"
#include "testing/newrecordmaker.h"

#include "model/tree/datanode.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kTemplateKind = 10;

class RecSelExFindMoreTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        CRecSelExDlg::ResetMemory();
    }
    void TearDown() override { SetRecSelExNewRecordMaker(kTemplateKind, nullptr); }
    static void Prepare(CRecSelExDlg &dialog)
    {
        CDataNode *root = CDataNode::GetRecordRoot(kTemplateKind);
        dialog.m_pListRoot = root;
        dialog.m_nRecordKind = kTemplateKind;
        dialog.m_pTypeNode = root ? root->GetFieldType() : nullptr;
    }
    static QPushButton *NewButton(CRecSelExDlg &dialog)
    {
        return dialog.findChild<QPushButton *>(QStringLiteral("1512"));
    }
};

TEST_F(RecSelExFindMoreTest, FindMoreRunsTheCollectionsAndKeepsThePickerOpenWithTheNewTemplates)
{
    CDataNode *root = CDataNode::GetRecordRoot(kTemplateKind);
    ASSERT_TRUE(root);
    {
        CRecSelExDlg dialog;
        Prepare(dialog);
        ASSERT_TRUE(dialog.Initialise());
        ASSERT_TRUE(NewButton(dialog));
        EXPECT_FALSE(NewButton(dialog)->isVisibleTo(&dialog));
    }

    int calls = 0;
    CDataNode *added = nullptr;
    LindorelTest::ScopedNewRecordMaker maker(kTemplateKind, [&](QWidget *parent) -> CDataNode * {
        ++calls;
        EXPECT_NE(parent, nullptr);
        // What "Add to Project" does: a template record joins the project.
        added = root->AddChild();
        CDataNode::BroadcastAndCommit();
        return nullptr;
    });
    CRecSelExDlg dialog;
    Prepare(dialog);
    ASSERT_TRUE(dialog.Initialise());
    QPushButton *button = NewButton(dialog);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisibleTo(&dialog));
    EXPECT_EQ(button->text(), QStringLiteral("Find More..."));
    const int before = dialog.Grid()->Box()->ShownRowCount();

    button->click();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(added, nullptr);
    // The picker is still open, nothing chosen, and lists the new template.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_pResult, nullptr);
    EXPECT_FALSE(dialog.m_bNewSource);
    EXPECT_EQ(dialog.Grid()->Box()->ShownRowCount(), before + 1);
    EXPECT_NE(dialog.Grid()->FindRecordRow(added), nullptr);
}

TEST_F(RecSelExFindMoreTest, OtherKindsKeepTheirNewText)
{
    LindorelTest::ScopedNewRecordMaker maker(kTemplateKind, [](QWidget *) -> CDataNode * { return nullptr; });
    CRecSelExDlg dialog;
    CDataNode *root = CDataNode::GetRecordRoot(4);   // repositories
    ASSERT_TRUE(root);
    dialog.m_pListRoot = root;
    dialog.m_nRecordKind = 4;
    dialog.m_pTypeNode = root->GetFieldType();
    ASSERT_TRUE(dialog.Initialise());
    ASSERT_TRUE(NewButton(dialog));
    EXPECT_EQ(NewButton(dialog)->text(), QStringLiteral("New..."));
}

} // namespace
