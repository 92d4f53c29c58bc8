// The list field and its item chooser: the value split into items, the
// chooser checking what the value names and giving the checked items in its
// order, its remembered place, and the keys that open it.

#include "propbox/controls/listchooserdlg.h"
#include "propbox/datactllist.h"
#include "propbox/tests/propboxfixture.h"

#include "core/geometry.h"
#include "model/tree/datarefpath.h"
#include "ui/checklistbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using PropBoxTest::FamilyFixture;

TEST(ListCtl, SplitValue)
{
    const struct {
        const char *value;
        std::vector<const char *> items;
    } cases[] = {
        {"b, a", {"b", "a"}},
        {"  one ,, two\tthree\nfour ", {"one", "two", "three", "four"}},
        {"", {}},
        {" , ,", {}},
    };
    for (const auto &c : cases) {
        QStringList want;
        for (const char *item : c.items)
            want << QString::fromLatin1(item);
        EXPECT_EQ(CDataCtlList::SplitValue(QString::fromLatin1(c.value)), want) << c.value;
    }
    // An item is cut at 50 characters.
    EXPECT_EQ(CDataCtlList::SplitValue(QString(60, u'x')).value(0).size(), 50);
}

// The value "b, a" opens with a and b checked; OK gives them in the list's
// order; an item the type no longer has is lost; Select All and Unselect All.
TEST(ListChooser, ChecksNamedItems_OkInListOrder)
{
    CDataCtlListDlg::ResetMemory();
    {
        CDataCtlListDlg dialog;
        dialog.allItems = {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
        dialog.checkedItems = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("gone")};
        dialog.Initialise();
        CUCheckListBox *list = dialog.List();
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("a"));
        EXPECT_EQ(list->GetCheck(0), 1);
        EXPECT_EQ(list->GetCheck(1), 1);
        EXPECT_EQ(list->GetCheck(2), 0);
        dialog.accept();
        EXPECT_EQ(dialog.checkedItems, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }
    {
        CDataCtlListDlg dialog;
        dialog.allItems = {QStringLiteral("Beta"), QStringLiteral("alpha")};
        dialog.Initialise();
        dialog.findChild<QPushButton *>(QStringLiteral("1264"))->click();
        dialog.accept();
        EXPECT_EQ(dialog.checkedItems, (QStringList{QStringLiteral("alpha"), QStringLiteral("Beta")}));
        dialog.checkedItems = {QStringLiteral("alpha")};
        dialog.Initialise();
        dialog.findChild<QPushButton *>(QStringLiteral("1265"))->click();
        dialog.accept();
        EXPECT_TRUE(dialog.checkedItems.isEmpty());
    }
}

// The chooser opens again where and as large as it was last closed.
TEST(ListChooser, ReopensAtLastPlace)
{
    CDataCtlListDlg::ResetMemory();
    QRect closedAt;
    {
        CDataCtlListDlg dialog;
        dialog.allItems = {QStringLiteral("a")};
        dialog.Initialise();
        dialog.show();
        dialog.setGeometry(QRect(120, 90, 420, 380));
        QApplication::processEvents();
        closedAt = dialog.geometry();
        dialog.accept();
    }
    CDataCtlListDlg again;
    again.allItems = {QStringLiteral("a")};
    again.Initialise();
    EXPECT_EQ(again.geometry().size(), closedAt.size());
    EXPECT_EQ(again.geometry().topLeft(), closedAt.topLeft());
    CDataCtlListDlg::ResetMemory();
}

class ListCommitSink : public CDataCtlSink
{
public:
    void OnCtlCommit(CDataCtl *, QWidget *, bool, bool) override { ++commits; }
    int commits = 0;
};

int g_listChooserRuns = 0;
QStringList g_listOffered;
QStringList g_listCheckedIn;
bool g_listChooserOk = true;
bool AnswerListChooser(const QStringList &all, QStringList &checked)
{
    ++g_listChooserRuns;
    g_listOffered = all;
    g_listCheckedIn = checked;
    checked = {QStringLiteral("Unmarried couple"), QStringLiteral("Divorced")};
    return g_listChooserOk;
}

class ListCtlTest : public FamilyFixture
{
protected:
    void SetUp() override
    {
        FamilyFixture::SetUp();
        g_listChooserRuns = 0;
        g_listChooserOk = true;
        CDataCtlList::SetChooseHook(&AnswerListChooser);
    }
    void TearDown() override
    {
        CDataCtlList::SetChooseHook(nullptr);
        FamilyFixture::TearDown();
    }
    // A list field over a reference; null when it cannot be made.
    CDataCtlList *Make(const char *ref)
    {
        auto path = std::make_unique<CDataRefPath>();
        if (!path->Parse(QString::fromLatin1(ref)))
            return nullptr;
        auto *ctl = new CDataCtlList;
        if (!ctl->Create(true, Rect{0, 0, 260, 24}, &frame, nullptr, 1, nullptr, &counting, path.release(),
                         CDataCtl::StyleNormal)) {
            delete ctl;
            return nullptr;
        }
        return ctl;
    }
    QWidget frame;
    ListCommitSink counting;
};

// The chooser gets the type's items (as shown) and the value's items; OK
// shows the chosen list, marked changed but not committed; Cancel keeps the
// value; Space and F4 open the chooser, letters do nothing; a type without
// values opens nothing.
TEST_F(ListCtlTest, ChooserFromTypeItems_KeysOpenIt_NoCommit)
{
    std::unique_ptr<CDataCtlList> ctl(Make("FAM._STAT"));
    ASSERT_NE(ctl, nullptr);
    ctl->SetTextQuiet(QStringLiteral("Separated, Never married"));
    ctl->ChooseItems();
    ASSERT_EQ(g_listChooserRuns, 1);
    EXPECT_TRUE(g_listOffered.contains(QStringLiteral("Divorced")));
    EXPECT_EQ(g_listCheckedIn, (QStringList{QStringLiteral("Separated"), QStringLiteral("Never married")}));
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("Unmarried couple, Divorced"));
    EXPECT_TRUE(ctl->IsModified());
    EXPECT_EQ(counting.commits, 0);

    g_listChooserOk = false;
    ctl->SetTextQuiet(QStringLiteral("Separated"));
    ctl->ChooseItems();
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("Separated"));
    EXPECT_FALSE(ctl->IsModified());

    frame.show();
    QApplication::setActiveWindow(&frame);
    ctl->LineEdit()->setFocus();
    const int before = g_listChooserRuns;
    QTest::keyClicks(ctl->LineEdit(), QStringLiteral("xy"));
    EXPECT_EQ(g_listChooserRuns, before);
    EXPECT_EQ(ctl->LineEdit()->text(), QStringLiteral("Separated"));
    QTest::keyClick(ctl->LineEdit(), Qt::Key_Space);
    QTest::keyClick(ctl->LineEdit(), Qt::Key_F4);
    EXPECT_EQ(g_listChooserRuns, before + 2);

    ctl->SetReadOnly(true);
    ctl->ChooseItems();
    EXPECT_EQ(g_listChooserRuns, before + 2);

    std::unique_ptr<CDataCtlList> plain(Make("INDI.NAME"));
    ASSERT_NE(plain, nullptr);
    plain->ChooseItems();
    EXPECT_EQ(g_listChooserRuns, before + 2);
}

} // namespace
