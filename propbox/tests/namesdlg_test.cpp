// The names and titles window: the primary name edited in place, the
// alternate names and titles listed, each command one undo step that undoes
// to the very tree, names moved only among names and titles among titles,
// and the window following the box.

#include "propbox/panels/namesdlg.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "core/startup.h"
#include "model/schema/schematypeids.h"
#include "model/values/namenode.h"
#include "propbox/datactl.h"
#include "propbox/propboxhost.h"
#include "propbox/proppage.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/utextlink.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QTest>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

using PropBoxTest::DumpWholeTree;

// I1 has a primary name with a prefix, two alternate names (the second with
// a prefix and a surname of two words, which is shown with its slashes) and
// two titles; I2 has no name at all.
const char kNamesGedcom[] = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Anna /Berg/\n2 NPFX Dr\n1 NAME Anne /Bergson/\n"
                            "1 NAME Ann /van Berg/\n2 NPFX Mrs\n1 SEX F\n1 TITL Countess\n1 TITL Lady\n"
                            "0 @I2@ INDI\n1 SEX M\n"
                            "0 @F1@ FAM\n1 WIFE @I1@\n0 TRLR\n";

class NamesWindowTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kNamesGedcom, QStringLiteral("names.ged"));
        ASSERT_EQ(CDataNode::GetRecordCount(0), 2);
        StartUndo();
        slashes = CNameNode::surnameSlashes;
        CNameNode::surnameSlashes = 1;
        ShowBox(600, QRect(300, 0, 600, 600));
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        CNameNode::surnameSlashes = slashes;
        CloseBox();
        FreeTree();
    }
    CPdNamePlusDlg *Open(int id)
    {
        box->ShowRecord(Record(0, id));
        return box->OpenNamesDialog();
    }
    // What a control shows (its text is the stored form).
    static QString Shown(CDataCtl *ctl)
    {
        auto *edit = qobject_cast<QLineEdit *>(ctl->GetEditWnd());
        return edit ? edit->text() : QString();
    }
    static QStringList Rows(CPdNamePlusDlg *dlg)
    {
        QStringList out;
        for (int i = 0; i < dlg->RowCount(); ++i)
            out << dlg->List()->topLevelItem(i)->text(0);
        return out;
    }
    // Answers the next modal dialog: fill runs on it, then OK.
    static void AnswerDialogs(std::function<void(QDialog *)> fill)
    {
        TestModal().OnDialog([fill](QDialog *d) {
            fill(d);
            d->accept();
            return d->result();
        });
    }
    void ExpectOneStepUndone(const QString &before, int steps)
    {
        EXPECT_FALSE(CUndoLog::IsStepOpen());
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(DumpWholeTree(), before);
    }

    int slashes = 1;
};

// Opening: the primary name and its prefix in place; the list holds the
// alternate names, then the titles; the caption names the person.
TEST_F(NamesWindowTest, Opening_PrimaryNameAndList)
{
    CPdNamePlusDlg *dlg = Open(1);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Shown(dlg->PrimaryControl(CPdNamePlusDlg::CtlName)), QStringLiteral("Anna Berg"));
    EXPECT_EQ(dlg->PrimaryControl(CPdNamePlusDlg::CtlPrefix)->GetText(), QStringLiteral("Dr"));
    EXPECT_TRUE(dlg->PrimaryControl(CPdNamePlusDlg::CtlNickname)->GetText().isEmpty());
    EXPECT_EQ(Rows(dlg), (QStringList{QStringLiteral("Anne Bergson"), QStringLiteral("Ann /van Berg/"),
                                      QStringLiteral("Countess"), QStringLiteral("Lady")}));
    EXPECT_EQ(dlg->List()->topLevelItem(1)->text(1), QStringLiteral("Mrs"));
    EXPECT_EQ(dlg->List()->topLevelItem(2)->text(5), QStringLiteral("Title"));
    EXPECT_EQ(dlg->RowTag(0), CPdNamePlusDlg::TagName);
    EXPECT_EQ(dlg->RowTag(3), CPdNamePlusDlg::TagTitle);
    EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("Anna")));
    EXPECT_FALSE(dlg->Button(CPdNamePlusDlg::BtnEdit)->isEnabled());
    dlg->SelectRow(0);
    EXPECT_TRUE(dlg->Button(CPdNamePlusDlg::BtnEdit)->isEnabled());
    EXPECT_FALSE(dlg->Button(CPdNamePlusDlg::BtnUp)->isEnabled());
    EXPECT_TRUE(dlg->Button(CPdNamePlusDlg::BtnDown)->isEnabled());
}

// No names: an empty primary name and the list's empty text; typing a name
// makes the name field in one step.
TEST_F(NamesWindowTest, NoNames_TypingCreatesTheName)
{
    CPdNamePlusDlg *dlg = Open(2);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->RowCount(), 0);
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0), QStringLiteral("No Alternate Names/Titles"));
    CDataCtl *name = dlg->PrimaryControl(CPdNamePlusDlg::CtlName);
    EXPECT_TRUE(name->GetText().isEmpty());
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    // An empty control stores nothing.
    dlg->CommitFields();
    EXPECT_EQ(DumpWholeTree(), before);
    // A nickname alone makes the primary name and its nickname.
    CDataCtl *nick = dlg->PrimaryControl(CPdNamePlusDlg::CtlNickname);
    nick->SetText(QStringLiteral("Bo"));
    dlg->OnCtlCommit(nick, nullptr, true, false);
    CDataNode *made = Record(0, 2)->FindChild(TypeId::NAME);
    ASSERT_NE(made, nullptr);
    QString text;
    ASSERT_NE(made->FindChild(TypeId::NICK), nullptr);
    made->FindChild(TypeId::NICK)->GetText(text);
    EXPECT_EQ(text, QStringLiteral("Bo"));
    ExpectOneStepUndone(before, steps);
}

// Moves: the last name down and the first title up are refused with the
// message; a name among names moves one place in one step.
TEST_F(NamesWindowTest, Moves_RefusedAcrossKinds)
{
    CPdNamePlusDlg *dlg = Open(1);
    ASSERT_NE(dlg, nullptr);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    const struct
    {
        int row;
        bool up;
    } refused[] = {{1, false}, {2, true}};
    for (const auto &c : refused) {
        CUtMessageScript script({kIdOk});
        dlg->SelectRow(c.row);
        EXPECT_FALSE(dlg->MoveSelected(c.up));
        ASSERT_EQ(script.Texts().size(), 1);
        EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("You can move names with respect to other names")));
        EXPECT_EQ(DumpWholeTree(), before);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    }
    dlg->SelectRow(0);
    EXPECT_TRUE(dlg->MoveSelected(false));
    EXPECT_EQ(Rows(dlg).mid(0, 2), (QStringList{QStringLiteral("Ann /van Berg/"), QStringLiteral("Anne Bergson")}));
    EXPECT_EQ(dlg->CurrentRow(), 1);
    dlg->SelectRow(3);
    EXPECT_TRUE(dlg->MoveSelected(true));
    EXPECT_EQ(Rows(dlg).mid(2), (QStringList{QStringLiteral("Lady"), QStringLiteral("Countess")}));
    ASSERT_TRUE(CUndoLog::Undo());
    ExpectOneStepUndone(before, steps);
    EXPECT_EQ(dlg->RowNode(0), Record(0, 1)->FindChild(TypeId::NAME, Record(0, 1)->FindChild(TypeId::NAME)));
}

// Make Primary: refused for a title; a name becomes the first name field and
// the primary controls show it.
TEST_F(NamesWindowTest, MakePrimary)
{
    CPdNamePlusDlg *dlg = Open(1);
    ASSERT_NE(dlg, nullptr);
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    {
        CUtMessageScript script({kIdOk});
        dlg->SelectRow(2);
        EXPECT_FALSE(dlg->MakePrimary());
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("This command can only be used with names")});
    }
    dlg->SelectRow(1);
    EXPECT_TRUE(dlg->MakePrimary());
    QString first;
    Record(0, 1)->FindChild(TypeId::NAME)->GetText(first);
    EXPECT_EQ(first, QStringLiteral("Ann /van Berg/"));
    EXPECT_EQ(Shown(dlg->PrimaryControl(CPdNamePlusDlg::CtlName)), QStringLiteral("Ann /van Berg/"));
    EXPECT_EQ(dlg->PrimaryControl(CPdNamePlusDlg::CtlPrefix)->GetText(), QStringLiteral("Mrs"));
    EXPECT_EQ(Rows(dlg).first(), QStringLiteral("Anna Berg"));
    ExpectOneStepUndone(before, steps);
}

// Add: a name goes before the first title, its empty nickname adds no field;
// a title goes last; Edit clearing a prefix leaves the prefix field empty;
// Delete asks first. Each one step.
TEST_F(NamesWindowTest, AddEditDelete)
{
    CPdNamePlusDlg *dlg = Open(1);
    ASSERT_NE(dlg, nullptr);
    const QString before = DumpWholeTree();
    int steps = CUndoLog::GetStepCount();

    AnswerDialogs([](QDialog *d) {
        auto *names = qobject_cast<CPdNameDetsDlg *>(d);
        ASSERT_NE(names, nullptr);
        names->Edit(CPdNameDetsDlg::FieldName)->setText(QStringLiteral("  Annie Berg "));
        names->Edit(CPdNameDetsDlg::FieldSuffix)->setText(QStringLiteral("Jr"));
    });
    ASSERT_TRUE(dlg->AddItemOf(CPdNamePlusDlg::AddName));
    EXPECT_EQ(dlg->CurrentRow(), 2);
    EXPECT_EQ(dlg->RowTag(2), CPdNamePlusDlg::TagName);
    EXPECT_EQ(dlg->RowTag(3), CPdNamePlusDlg::TagTitle);
    CDataNode *added = dlg->RowNode(2);
    EXPECT_EQ(added->FindChild(TypeId::NICK), nullptr);
    ASSERT_NE(added->FindChild(TypeId::NSFX), nullptr);
    ExpectOneStepUndone(before, steps);

    AnswerDialogs([](QDialog *d) {
        auto *title = qobject_cast<CPdTitleDlg *>(d);
        ASSERT_NE(title, nullptr);
        title->Edit()->setText(QStringLiteral("Baroness"));
    });
    ASSERT_TRUE(dlg->AddItemOf(CPdNamePlusDlg::AddTitle));
    EXPECT_EQ(Rows(dlg).last(), QStringLiteral("Baroness"));
    ExpectOneStepUndone(before, steps);

    AnswerDialogs([](QDialog *d) {
        auto *names = qobject_cast<CPdNameDetsDlg *>(d);
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->Text(CPdNameDetsDlg::FieldPrefix), QStringLiteral("Mrs"));
        names->Edit(CPdNameDetsDlg::FieldPrefix)->clear();
    });
    dlg->SelectRow(1);
    ASSERT_TRUE(dlg->EditSelected());
    CDataNode *edited = dlg->RowNode(1);
    ASSERT_NE(edited->FindChild(TypeId::NPFX), nullptr);
    QString prefix = QStringLiteral("x");
    edited->FindChild(TypeId::NPFX)->GetText(prefix);
    EXPECT_TRUE(prefix.isEmpty());
    // The name left alone keeps its surname of several words.
    QString stored;
    edited->GetText(stored);
    EXPECT_EQ(stored, QStringLiteral("Ann /van Berg/"));
    ExpectOneStepUndone(before, steps);

    {
        CUtMessageScript script({kIdCancel});
        dlg->SelectRow(0);
        EXPECT_FALSE(dlg->DeleteSelected());
        EXPECT_EQ(DumpWholeTree(), before);
    }
    CUtMessageScript script({kIdOk});
    dlg->SelectRow(0);
    EXPECT_TRUE(dlg->DeleteSelected());
    EXPECT_EQ(dlg->RowCount(), 3);
    ExpectOneStepUndone(before, steps);
}

// The entry dialogs refuse empty entries and stay open.
TEST_F(NamesWindowTest, EntryDialogs_RefuseEmpty)
{
    CUtMessageScript script({kIdOk, kIdOk});
    CPdNameDetsDlg names(nullptr, nullptr);
    names.Edit(CPdNameDetsDlg::FieldNickname)->setText(QStringLiteral("   "));
    names.accept();
    EXPECT_NE(names.result(), QDialog::Accepted);
    CPdTitleDlg title(nullptr, QStringLiteral("  "));
    title.accept();
    EXPECT_NE(title.result(), QDialog::Accepted);
    EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("Missing name details"), QStringLiteral("Missing Title")}));
}

// The "more..." link opens the window; it follows the box to another person
// and closes when the box shows a family.
TEST_F(NamesWindowTest, FollowsTheBox)
{
    box->ShowRecord(Record(0, 1));
    CQkPropPage *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    CUTextLink *more = nullptr;
    for (CUTextLink *link : page->findChildren<CUTextLink *>())
        if (link->Text().startsWith(QStringLiteral("more")))
            more = link;
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->IsClickable());
    EXPECT_EQ(more->Text(), QStringLiteral("more (+)..."));
    QTest::mouseClick(more, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    CPdNamePlusDlg *dlg = box->NamesWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->RowCount(), 4);
    box->ShowRecord(Record(0, 2));
    ASSERT_EQ(box->NamesWindow(), dlg);
    EXPECT_EQ(dlg->Individual(), Record(0, 2));
    EXPECT_EQ(dlg->RowCount(), 0);
    box->ShowRecord(Record(1, 1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box->NamesWindow(), nullptr);
}

} // namespace

namespace {

// A name typed on the box's main tab reaches the open names window at once:
// the box's own commit is passed on to its side windows like any other.
TEST_F(NamesWindowTest, FollowsANameEditedInTheBox)
{
    CPdNamePlusDlg *dlg = Open(1);
    ASSERT_NE(dlg, nullptr);
    CQkPropPage *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    auto *ctl = page->findChild<CDataCtl *>(QStringLiteral("INDI.NAME"));
    ASSERT_NE(ctl, nullptr);
    QWidget *edit = ctl->GetEditWnd();
    ASSERT_NE(edit, nullptr);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    edit->setFocus();
    ctl->SelectAll();
    QTest::keyClicks(edit, QStringLiteral("Anna Maria /Berg/"));
    QTest::keyClick(edit, Qt::Key_Tab);
    CDataNode *name = Record(0, 1)->FindChild(TypeId::NAME);
    ASSERT_NE(name, nullptr);
    QString stored;
    name->GetText(stored);
    ASSERT_EQ(stored, QStringLiteral("Anna Maria /Berg/"));
    EXPECT_EQ(Shown(dlg->PrimaryControl(CPdNamePlusDlg::CtlName)), QStringLiteral("Anna Maria Berg"));
    EXPECT_TRUE(dlg->windowTitle().contains(QStringLiteral("Anna Maria"))) << dlg->windowTitle().toStdString();
}

} // namespace

namespace {

// Emptying the box closes the windows that follow its record, and the box
// says why it is empty.
TEST_F(NamesWindowTest, ShowNoRecord_ClosesTheWindowAndSaysWhy)
{
    const struct
    {
        bool multiple;
        const char *text;
    } cases[] = {{false, "No record selection"}, {true, "Multiple record selection"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(Open(1), nullptr);
        box->ShowNoRecord(c.multiple);
        EXPECT_EQ(box->NamesWindow(), nullptr);
        EXPECT_EQ(box->GetRecord(), nullptr);
        EXPECT_EQ(box->TabCount(), 0);
        EXPECT_EQ(box->EmptyBoxText(), QString::fromLatin1(c.text));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
