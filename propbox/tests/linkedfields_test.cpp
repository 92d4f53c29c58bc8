// Fields on the Property Box that belong to another record than the one
// shown: a custom item showing the father's birth date stays read-only
// after the page loads its record, and typing into it changes neither
// record; the spouse's name row on a spouse tab goes to the spouse's own
// record instead of opening the shown person's names.

#include "propbox/datactl.h"
#include "propbox/panels/spousetab.h"
#include "ui/utextlink.h"
#include "propbox/tests/propboxfixture.h"

#include "model/schema/schematypeids.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

using PropBoxTest::BoxFixture;

class LinkedFieldsTest : public BoxFixture
{
protected:
    // A layout whose custom tab shows the father's birth date.
    void UseFatherLayout()
    {
        QFile f(folder.filePath(QStringLiteral("PB-INDI.qkdata")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[.index]\r\nCustom Page Count=1\r\nCustomPage1=\"\"Father\",\"\r\n"
                "[S-1]\r\nCount=1\r\nItem1=NAME\r\n"
                "[C-1]\r\nPosition=2\r\nCount=2\r\n"
                "Item1=CUSTOM-\"Father born\",N,\"INDI.~FATHER.BIRT.DATE\",\"Father born:\",0,0,67,N,100,F\r\n"
                "Item2=CUSTOM-\"Own birth\",N,\"INDI.BIRT.DATE\",\"Born:\",0,0,67,N,100,F\r\n");
        f.close();
        box->SetLayoutFolder(folder.path());
    }
    CDataCtl *Control(const char *path) const { return box->findChild<CDataCtl *>(QString::fromLatin1(path)); }
    static QString BirthDate(CDataNode *ind)
    {
        CDataNode *birt = ind ? ind->FindChild(TypeId::BIRT) : nullptr;
        CDataNode *date = birt ? birt->FindChild(TypeId::DATE) : nullptr;
        QString text;
        if (date)
            date->GetText(text);
        return text;
    }
    QTemporaryDir folder;
};

TEST_F(LinkedFieldsTest, FathersBirthDate_StaysReadOnlyAndRefusesTyping)
{
    UseFatherLayout();
    box->ShowRecord(Ind(3));
    int tab = -1;
    for (int i = 0; i < box->TabCount(); ++i)
        if (box->TabText(i) == QStringLiteral("Father"))
            tab = i;
    ASSERT_GE(tab, 0);
    box->SelectTab(tab);
    CDataCtl *father = Control("INDI.~FATHER.BIRT.DATE");
    CDataCtl *own = Control("INDI.BIRT.DATE");
    ASSERT_TRUE(father && own);
    // Loaded from the father's record, and read-only after the load.
    EXPECT_EQ(father->GetText(), QStringLiteral("1850"));
    EXPECT_TRUE(father->IsReadOnly());
    EXPECT_FALSE(own->IsReadOnly());
    auto *edit = qobject_cast<QLineEdit *>(father->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());

    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("1901"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(BirthDate(Ind(1)), QStringLiteral("1850"));
    EXPECT_EQ(BirthDate(Ind(3)), QStringLiteral("1880"));

    // Another record of the same kind reloads the page: still read-only.
    box->ShowRecord(Ind(4));
    father = Control("INDI.~FATHER.BIRT.DATE");
    ASSERT_NE(father, nullptr);
    EXPECT_TRUE(father->IsReadOnly());
}

// A field whose type the user may not edit (the header's file name) is
// read-only on its tab, whatever the page's load asks, and refuses typing;
// its neighbours are editable.
TEST_F(LinkedFieldsTest, HeaderFileName_TypeNotEditable_StaysReadOnly)
{
    CDataNode *headers = CDataNode::GetRecordRoot(11);
    CRecordNode *header = headers ? dynamic_cast<CRecordNode *>(headers->GetFirstChild()) : nullptr;
    ASSERT_NE(header, nullptr);
    box->ShowRecord(header);
    CDataCtl *file = Control("HEAD.FILE");
    CDataCtl *copyright = Control("HEAD.COPR");
    ASSERT_TRUE(file && copyright);
    EXPECT_TRUE(file->IsReadOnly());
    EXPECT_FALSE(copyright->IsReadOnly());
    auto *edit = qobject_cast<QLineEdit *>(file->GetEditWnd());
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("other.ged"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(header->FindChild(3060), nullptr);
    // Asked to be editable (a reload), it stays read-only.
    file->SetReadOnly(false);
    EXPECT_TRUE(file->IsReadOnly());
    EXPECT_TRUE(edit->isReadOnly());
}

// The spouse's name row: no "more..." link (that opens the names of the
// person shown), a button that shows the spouse.
TEST_F(BoxFixture, SpouseNameRow_ButtonShowsTheSpouse)
{
    box->ShowRecord(Ind(1));
    auto *spouses = box->findChild<CQkSpouseTab *>();
    ASSERT_NE(spouses, nullptr);
    ASSERT_EQ(spouses->GetSelectedSpouse(), Ind(2));
    QWidget *area = spouses->findChild<QWidget *>(QStringLiteral("spouseArea"));
    ASSERT_NE(area, nullptr);
    for (CUTextLink *link : area->findChildren<CUTextLink *>())
        EXPECT_FALSE(link->Text().startsWith(QStringLiteral("more"))) << link->Text().toStdString();
    auto *button = area->findChild<QToolButton *>(QStringLiteral("spouseRecordButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    auto *name = area->findChild<CDataCtl *>(QStringLiteral("INDI.NAME"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->GetText().startsWith(QStringLiteral("Mary"))) << name->GetText().toStdString();
    // The button stands just after the spouse's name, on its row.
    EXPECT_GE(button->x(), name->geometry().right());
    EXPECT_LT(button->y(), name->geometry().bottom());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(box->GetRecord(), Ind(2));
}

} // namespace
