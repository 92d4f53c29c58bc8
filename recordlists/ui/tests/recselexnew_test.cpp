// New... of the extended record picker for media records: hidden until the
// media library registers its maker; then it makes the record (the media
// file browser in the program), and the picker ends with it. A cancelled
// browser keeps the picker open.

#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/recselexnew.h"
#include "recordlists/ui/tests/recwndfixture.h"
#include "testing/newrecordmaker.h"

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
    LindorelTest::ScopedNewRecordMaker maker(7, [&](QWidget *) -> CDataNode * {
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

#include "model/schema/schematypeids.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>

namespace {

QStringList MenuTexts(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Research notes: New... offers the templates of the research-note folder
// (sub-folders first, as sub-menus), a separator and the empty note; the
// chosen template's path reaches the maker and the picker ends with the note.
TEST_F(RecSelExNewTest, ResearchNoteTemplatesAreOfferedAndMakeTheNote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Family")));
    for (const QString &name : {QStringLiteral("Census.kwt"), QStringLiteral("Family/Will.kwt")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
    }
    CDataNode *root = CDataNode::GetRecordRoot(9);
    ASSERT_TRUE(root);
    // The templates in dir; each note made is recorded.
    struct Notes final : CRecSelExResearchNoteSink
    {
        QString ResearchTemplatesFolder() override { return folder; }
        CDataNode *MakeResearchNote(const QString &path) override
        {
            made << path;
            return root->AddChild();
        }
        ~Notes() override { SetRecSelExResearchNoteSink(nullptr); }
        QString folder;
        CDataNode *root = nullptr;
        QStringList made;
    } notes;
    notes.folder = dir.path();
    notes.root = root;
    const QStringList &made = notes.made;
    SetRecSelExResearchNoteSink(&notes);

    CRecSelExDlg dialog;
    dialog.m_pListRoot = root;
    dialog.m_nRecordKind = 9;
    dialog.m_pTypeNode = root->GetFieldType();
    ASSERT_TRUE(dialog.Initialise());
    QMenu menu;
    dialog.AddResearchTemplateMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    QMenu *sub = menu.actions().front()->menu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(menu.actions().front()->text(), QStringLiteral("Create Research Note"));
    EXPECT_EQ(MenuTexts(sub), (QStringList{QStringLiteral("Family"), QStringLiteral("Census"), QStringLiteral("-"),
                                           QStringLiteral("<Empty Research Note>")}));

    dialog.CreateResearchNote(1);   // Census: after the sub-folder's one file
    EXPECT_EQ(made, QStringList{dir.filePath(QStringLiteral("Census.kwt"))});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.m_pResult);
    EXPECT_EQ(dialog.m_pResult->GetParent(), root);

    CRecSelExDlg second;
    second.m_pListRoot = root;
    second.m_nRecordKind = 9;
    second.m_pTypeNode = root->GetFieldType();
    ASSERT_TRUE(second.Initialise());
    second.CreateResearchNote(-1);   // the empty note
    EXPECT_EQ(made.size(), 2);
    EXPECT_EQ(made.back(), QString());
    EXPECT_EQ(second.result(), QDialog::Accepted);
}

// Source templates picked from their list show the caret template's
// description under the grid, "(no description)" without one.
TEST_F(RecSelExNewTest, SourceTemplatePickerShowsTheDescription)
{
    CDataNode *root = CDataNode::GetRecordRoot(10);
    ASSERT_TRUE(root);
    CDataNode *described = root->AddChild();
    CDataNode *bare = root->AddChild();
    ASSERT_TRUE(described && bare);
    CDataNode *desc = described->AddChildOfType(TypeId::DESC);
    ASSERT_TRUE(desc);
    desc->SetTextValue(QStringLiteral("Parish registers of baptisms"));
    CDataNode::BroadcastAndCommit();

    CRecSelExDlg dialog;
    dialog.m_pListRoot = root;
    dialog.m_nRecordKind = 10;
    dialog.m_pTypeNode = root->GetFieldType();
    dialog.m_pResult = described;
    ASSERT_TRUE(dialog.Initialise());
    ASSERT_TRUE(dialog.IsDescriptionPaneShown());
    ASSERT_TRUE(dialog.DescriptionPane());
    EXPECT_EQ(dialog.DescriptionPane()->toPlainText(), QStringLiteral("Parish registers of baptisms"));
    CTreeBoxItem *row = dialog.Grid()->FindRecordRow(bare);
    ASSERT_TRUE(row);
    dialog.Grid()->SelectRow(row, false, true, true);
    EXPECT_EQ(dialog.DescriptionPane()->toPlainText(), QStringLiteral("(no description)"));
}

} // namespace
