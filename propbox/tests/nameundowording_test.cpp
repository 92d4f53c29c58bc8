// The Edit menu names the names window's steps: "Undo Make Name Primary",
// "Undo Add Alternate Name or Title", and redo says the same.
#include "propbox/panels/namesdlg.h"
#include "propbox/tests/propboxfixture.h"

#include "model/tree/undolog.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QLineEdit>

namespace {

const char kNameUndoGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                       "0 @I1@ INDI\n1 NAME Anna /Berg/\n1 NAME Anne /Bergson/\n1 SEX F\n1 TITL Countess\n"
                       "0 TRLR\n";

class NameUndoWordingTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kNameUndoGedcom, QStringLiteral("names.ged"));
        StartUndo();
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        CloseBox();
        FreeTree();
    }
    static QString UndoText()
    {
        QString text;
        CUndoLog::GetUndoText(&text);
        return text;
    }
    static QString RedoText()
    {
        QString text;
        CUndoLog::GetRedoText(&text);
        return text;
    }
};

TEST_F(NameUndoWordingTest, StepsCarryTheirNames)
{
    box->ShowRecord(Record(0, 1));
    CPdNamePlusDlg *dlg = box->OpenNamesDialog();
    ASSERT_TRUE(dlg);

    dlg->SelectRow(0);   // Anne Bergson, the alternate name
    ASSERT_TRUE(dlg->MakePrimary());
    EXPECT_EQ(UndoText(), QStringLiteral("Make Name Primary"));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(RedoText(), QStringLiteral("Make Name Primary"));

    TestModal().OnDialog([](QDialog *d) {
        if (auto *title = qobject_cast<CPdTitleDlg *>(d))
            title->Edit()->setText(QStringLiteral("Baroness"));
        d->accept();
        return d->result();
    });
    ASSERT_TRUE(dlg->AddItemOf(CPdNamePlusDlg::AddTitle));
    EXPECT_EQ(UndoText(), QStringLiteral("Add Alternate Name or Title"));
}

TEST(UndoWording, CitationAndRecordSteps)
{
    // The citations panel's Add Citation and Create Record steps.
    EXPECT_EQ(CUndoLog::GetKindText(253), QStringLiteral("Add Citation"));
    EXPECT_EQ(CUndoLog::GetKindText(539), QStringLiteral("Create Record"));
    EXPECT_EQ(CUndoLog::GetKindText(533), QStringLiteral("Delete Alternate Name or Title"));
}

} // namespace
