// The Property Box over a small family, driven with real key events: showing
// records (tabs kept for the same kind, rebuilt for another), typing a new
// name and a new occupation and leaving the fields, one undo step per edit,
// undo restoring box and tree, a field that comes into being with its first
// committed value, Escape, and docking with an edit in progress.

#include "propbox/datactledit.h"
#include "propbox/datactlenum.h"
#include "core/geometry.h"
#include <QComboBox>
#include <QLabel>
#include "propbox/proppage.h"
#include "propbox/tests/propboxfixture.h"

#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/values/valuenode.h"
#include "ui/commands/commandids.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QImage>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

using PropBoxTest::BoxFixture;

class PropertyBoxTest : public BoxFixture
{
protected:
    QLineEdit *Field(const char *path) const
    {
        auto *ctl = box->findChild<CDataCtlEdit *>(QString::fromLatin1(path));
        return ctl ? ctl->LineEdit() : nullptr;
    }
    // The edit window of any field's control (null when none).
    QWidget *Edit(const char *path) const
    {
        auto *ctl = box->findChild<CDataCtl *>(QString::fromLatin1(path));
        return ctl ? ctl->GetEditWnd() : nullptr;
    }
    // The text a field's control shows.
    QString Shown(const char *path) const
    {
        auto *ctl = box->findChild<CDataCtl *>(QString::fromLatin1(path));
        return ctl ? ctl->GetText() : QStringLiteral("<no control>");
    }
    // Selects the field's text, types over it and leaves with the key.
    void Type(const char *path, const QString &text, Qt::Key leaveWith)
    {
        auto *ctl = box->findChild<CDataCtl *>(QString::fromLatin1(path));
        QWidget *edit = ctl ? ctl->GetEditWnd() : nullptr;
        ASSERT_NE(edit, nullptr) << path;
        box->activateWindow();
        QApplication::setActiveWindow(box.get());
        edit->setFocus();
        ctl->SelectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, leaveWith);
    }
};

// An individual shows on its main tab: stored values loaded, missing fields empty.
TEST_F(PropertyBoxTest, ShowRecord_LoadsFieldsAndTitle)
{
    EXPECT_EQ(box->ShowRecord(Ind(1), true), 1);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->GetRecord(), Ind(1));
    ASSERT_NE(Field("INDI.NAME"), nullptr);
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("John Smith"));
    ASSERT_NE(Edit("INDI.OCCU[preferred]"), nullptr);
    EXPECT_TRUE(Shown("INDI.OCCU[preferred]").isEmpty());
    EXPECT_TRUE(box->windowTitle().startsWith(QStringLiteral("Individual")));

    box->ShowRecord(Ind(3));
    EXPECT_EQ(Shown("INDI.OCCU[preferred]"), QStringLiteral("Carpenter"));
    box->ShowNoRecord(false);
    EXPECT_EQ(box->GetRecord(), nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Record Properties"));
    EXPECT_TRUE(box->IsSyncPending());
}

// Another individual keeps the pages; a family rebuilds them.
TEST_F(PropertyBoxTest, ShowRecord_KeepsPagesForSameKind)
{
    box->ShowRecord(Ind(1));
    QWidget *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    box->ShowRecord(Ind(2));
    EXPECT_EQ(box->GetCurrentPage(), page);
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("Mary Jones"));
    CDataNode *family = FindRecordById(1, 1);
    ASSERT_NE(family, nullptr);
    box->ShowRecord(family);
    EXPECT_NE(box->GetCurrentPage(), nullptr);
    EXPECT_EQ(Field("INDI.NAME"), nullptr);
    EXPECT_EQ(box->TabText(0), QStringLiteral("Main"));
    EXPECT_NE(box->findChild<CDataCtl *>(QStringLiteral("FAM._STAT")), nullptr);
}

// Tabs come from the kind's layout file: the main tab, then the enabled
// custom tabs by position; a disabled tab and one without items stay out,
// and a bad line leaves the other items of its tab.
TEST_F(PropertyBoxTest, Tabs_FromLayoutFile)
{
    QTemporaryDir folder;
    QFile f(folder.filePath(QStringLiteral("PB-INDI.qkdata")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[.index]\r\nCustom Page Count=3\r\nCustomPage1=\"\"Later\",\"\r\nCustomPage2=\"\"Off\",\"\r\n"
            "CustomPage3=\"\"Empty\",\"\r\n"
            "[S-1]\r\nCount=3\r\nItem1=NAME\r\nItem2=IND_EVENT-NOSUCH\r\nItem3=SEX+OCCUP\r\n"
            "[C-1]\r\nPosition=4\r\nCount=1\r\nItem1=CUSTOM-\"RFN\",N,\"INDI.RFN\",\"RFN:\"\r\n"
            "[C-2]\r\nEnabled=0\r\nCount=1\r\nItem1=SEP\r\n[C-3]\r\nCount=0\r\n");
    f.close();
    box->SetLayoutFolder(folder.path());
    const auto tabs = box->GetTabLayout(0);
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_EQ(tabs[0].id, 1);
    EXPECT_EQ(tabs[1].pageKind, kPropPageFacts);
    EXPECT_EQ(tabs[2].pageKind, kPropPageNotes);
    EXPECT_EQ(tabs[3].name, QStringLiteral("Later"));   // fourth, as its position asks
    EXPECT_EQ(tabs[4].pageKind, kPropPageMedia);
    EXPECT_EQ(tabs[5].id, kPropAllTabNumber);
    box->ShowRecord(Ind(1));
    ASSERT_EQ(box->TabCount(), 6);
    EXPECT_EQ(box->TabText(3), QStringLiteral("Later"));
    EXPECT_NE(Field("INDI.NAME"), nullptr);
    EXPECT_NE(Edit("INDI.OCCU[preferred]"), nullptr);
    // A tab's page is made when it is first selected.
    EXPECT_EQ(Field("INDI.RFN"), nullptr);
    box->SelectTab(3);
    EXPECT_NE(Field("INDI.RFN"), nullptr);
}

// The main tab of an individual lays its rows out in aligned columns: every
// value of group 0 starts at the same x, below one another.
TEST_F(PropertyBoxTest, MainTab_AlignedRows)
{
    box->ShowRecord(Ind(1));
    auto *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    QStringList labels;
    for (QLabel *l : page->findChildren<QLabel *>())
        labels << l->text();
    for (const char *want : {"Name:", "Sex:", "Occupation:", "in"})
        EXPECT_TRUE(labels.contains(QLatin1String(want))) << want;
    EXPECT_GE(labels.count(QStringLiteral("in")), 4);
    auto *name = box->findChild<CDataCtl *>(QStringLiteral("INDI.NAME"));
    auto *sex = box->findChild<CDataCtl *>(QStringLiteral("INDI.SEX"));
    auto *occu = box->findChild<CDataCtl *>(QStringLiteral("INDI.OCCU[preferred]"));
    ASSERT_TRUE(name && sex && occu);
    EXPECT_EQ(name->x(), sex->x());
    EXPECT_LT(name->y(), sex->y());
    EXPECT_EQ(occu->y(), sex->y());
    EXPECT_GT(occu->x(), sex->x() + sex->width());
}

// The acceptance road: a new name left with Tab and a new occupation left with
// Enter reach the tree, one undo step and one DataChanged each; undo restores the
// tree and the box, step by step.
TEST_F(PropertyBoxTest, EditNameAndOccupation_UndoRestores)
{
    box->ShowRecord(Ind(1), true);
    const int steps = CUndoLog::GetStepCount();

    Type("INDI.NAME", QStringLiteral("Johnny /Smith/"), Qt::Key_Tab);
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("Johnny /Smith/"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_EQ(Hint1Count(), 1);

    Type("INDI.OCCU[preferred]", QStringLiteral("Blacksmith"), Qt::Key_Return);
    EXPECT_EQ(FieldText(Ind(1), TypeId::OCCU), QStringLiteral("Blacksmith"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
    EXPECT_EQ(Hint1Count(), 2);
    // Leaving the field after Enter commits nothing more.
    Field("INDI.NAME")->setFocus();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 2);
    EXPECT_EQ(Hint1Count(), 2);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Ind(1)->FindChild(TypeId::OCCU), nullptr);
    EXPECT_TRUE(Shown("INDI.OCCU[preferred]").isEmpty());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John /Smith/"));
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("John Smith"));
}

// Catches a caption that kept the old name after a rename in the box, and a
// name edit that left its given-names part behind or took two undo steps.
TEST_F(PropertyBoxTest, Rename_CaptionAndNamePartsFollow)
{
    CDataNode *name = Ind(1)->FindChild(TypeId::NAME);
    ASSERT_NE(name, nullptr);
    auto *givn = dynamic_cast<CEditNode *>(name->AddChildOfType(TypeId::GIVN, false, nullptr, false, false));
    ASSERT_NE(givn, nullptr);
    givn->AssignValue(QStringLiteral("John"));
    box->ShowRecord(Ind(1), true);
    ASSERT_TRUE(box->windowTitle().contains(QStringLiteral("John"))) << box->windowTitle().toStdString();
    const int steps = CUndoLog::GetStepCount();

    Type("INDI.NAME", QStringLiteral("John Henry Smith"), Qt::Key_Tab);
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John Henry /Smith/"));
    EXPECT_EQ(givn->GetValue(), QStringLiteral("John Henry"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    EXPECT_TRUE(box->windowTitle().contains(QStringLiteral("John Henry"))) << box->windowTitle().toStdString();

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John /Smith/"));
    EXPECT_EQ(givn->GetValue(), QStringLiteral("John"));
    EXPECT_FALSE(box->windowTitle().contains(QStringLiteral("Henry"))) << box->windowTitle().toStdString();
}

// A field that does not exist is made by the first commit, not by typing;
// Escape throws the typing away and leaving then changes nothing.
TEST_F(PropertyBoxTest, MissingField_CreatedOnCommitOnly_EscapeCancels)
{
    box->ShowRecord(Ind(2), true);
    QWidget *occu = Edit("INDI.OCCU[preferred]");
    ASSERT_NE(occu, nullptr);
    QApplication::setActiveWindow(box.get());
    occu->setFocus();
    QTest::keyClicks(occu, QStringLiteral("Weaver"));
    EXPECT_EQ(Ind(2)->FindChild(TypeId::OCCU), nullptr);
    QTest::keyClick(occu, Qt::Key_Escape);
    EXPECT_TRUE(Shown("INDI.OCCU[preferred]").isEmpty());
    Field("INDI.NAME")->setFocus();
    EXPECT_EQ(Ind(2)->FindChild(TypeId::OCCU), nullptr);
    EXPECT_EQ(Hint1Count(), 0);
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);

    Type("INDI.OCCU[preferred]", QStringLiteral("Weaver"), Qt::Key_Tab);
    EXPECT_EQ(FieldText(Ind(2), TypeId::OCCU), QStringLiteral("Weaver"));
    EXPECT_EQ(Hint1Count(), 1);
    // Escape on a stored value brings it back.
    QLineEdit *name = Field("INDI.NAME");
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Nobody"));
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), QStringLiteral("Mary Jones"));
}

// Showing another record commits the edit in progress first.
TEST_F(PropertyBoxTest, ShowRecord_CommitsPendingEdit)
{
    box->ShowRecord(Ind(1), true);
    QLineEdit *name = Field("INDI.NAME");
    QApplication::setActiveWindow(box.get());
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Jon /Smith/"));
    box->ShowRecord(Ind(5));
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("Jon /Smith/"));
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("Pierre Dupont"));
}

// Docking and floating keep the shown record and the typing in progress, and
// the toolbar's button names the switch it offers.
TEST_F(PropertyBoxTest, DockAndFloat_KeepRecordAndEdit)
{
    box->ShowRecord(Ind(1), true);
    QLineEdit *name = Field("INDI.NAME");
    QApplication::setActiveWindow(box.get());
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Half typed"));

    box->SetDocked(true);
    EXPECT_TRUE(box->IsDocked());
    EXPECT_EQ(box->parentWidget(), dockHost);
    EXPECT_EQ(box->GetRecord(), Ind(1));
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("Half typed"));
    EXPECT_EQ(FieldText(Ind(1), TypeId::NAME), QStringLiteral("John /Smith/"));
    QAction *floatButton = box->ToolBar()->findChild<QAction *>(QString::number(CommandId::PropFloat));
    ASSERT_NE(floatButton, nullptr);
    EXPECT_EQ(floatButton->toolTip(), QStringLiteral("Float Property Box"));

    floatButton->trigger();
    EXPECT_FALSE(box->IsDocked());
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(floatButton->toolTip(), QStringLiteral("Dock Property Box"));
    EXPECT_EQ(Field("INDI.NAME")->text(), QStringLiteral("Half typed"));
    EXPECT_EQ(Hint1Count(), 0);
}

// Docked, Tab from the box's last field goes round to its first (and
// Shift+Tab the other way): the focus never runs on into the main window's
// other windows, which would make one of them the active window.
TEST_F(PropertyBoxTest, DockedTabGoesRoundTheBoxFields)
{
    auto *outside = new QLineEdit(&frame);
    outside->setGeometry(10, 10, 200, 24);
    outside->show();
    box->SetDocked(true);
    ASSERT_TRUE(box->IsDocked());
    box->ShowRecord(Ind(1), true);
    QApplication::setActiveWindow(&frame);
    QLineEdit *name = Field("INDI.NAME");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    ASSERT_TRUE(name->hasFocus());
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Tab" : "Shift+Tab");
        bool cameRound = false;
        for (int i = 0; i < 80 && !cameRound; ++i) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            focus = QApplication::focusWidget();
            ASSERT_NE(focus, outside) << i;
            ASSERT_TRUE(focus && box->isAncestorOf(focus)) << i;
            cameRound = focus == name;
        }
        EXPECT_TRUE(cameRound);
    }
}

// The highlight a show request asks for: the docked box frames the current
// page's name field in the highlight colour (a band of 3 pixels round the
// field, painted behind it); a floating box takes none. A show without it,
// a change of the name's text, a size change and a docking switch take the
// frame off again.
TEST_F(PropertyBoxTest, Highlight_FramesNameFieldWhileDocked)
{
    box->SetDocked(true);
    QCoreApplication::processEvents();
    const QColor mark = box->palette().color(QPalette::Highlight);
    // The colour just outside the name field's top-left corner, inside the band.
    const auto bandColour = [&] {
        auto *name = box->findChild<CDataCtl *>(QStringLiteral("INDI.NAME"));
        if (!name)
            return QColor();
        // The grab is in device pixels (half as many again at 150%).
        const QImage shot = box->grab().toImage();
        const QPointF at = QPointF(name->mapTo(box.get(), QPoint(-2, -2))) * shot.devicePixelRatio();
        return shot.pixelColor(at.toPoint());
    };

    EXPECT_EQ(box->ShowRecord(Ind(1), false, nullptr, true), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->IsHighlighted());
    auto *name = box->findChild<CDataCtl *>(QStringLiteral("INDI.NAME"));
    ASSERT_NE(name, nullptr);
    CQkPropPage *page = box->GetCurrentPage();
    ASSERT_NE(page, nullptr);
    const QRect expected = QRect(name->mapTo(page, QPoint(0, 0)), name->size()).adjusted(-3, -3, 3, 3);
    EXPECT_EQ(box->HighlightRect(page), expected);
    EXPECT_EQ(bandColour(), mark);

    // Another individual without the highlight: the frame goes.
    box->ShowRecord(Ind(3));
    EXPECT_FALSE(box->IsHighlighted());
    EXPECT_TRUE(box->HighlightRect(page).isEmpty());
    EXPECT_NE(bandColour(), mark);

    // Typing into the name takes it off; so does a show that does not ask.
    box->ShowRecord(Ind(1), false, nullptr, true);
    ASSERT_TRUE(box->IsHighlighted());
    QApplication::setActiveWindow(box->window());
    Field("INDI.NAME")->setFocus();
    QTest::keyClick(Field("INDI.NAME"), Qt::Key_End);
    EXPECT_TRUE(box->IsHighlighted());
    QTest::keyClicks(Field("INDI.NAME"), QStringLiteral("x"));
    EXPECT_FALSE(box->IsHighlighted());
    QTest::keyClick(Field("INDI.NAME"), Qt::Key_Escape);

    // A size change, and a docking switch (even to the present layout).
    box->ShowRecord(Ind(2), false, nullptr, true);
    ASSERT_TRUE(box->IsHighlighted());
    dockHost->resize(dockHost->width(), dockHost->height() - 40);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->IsHighlighted());
    box->ShowRecord(Ind(1), false, nullptr, true);
    ASSERT_TRUE(box->IsHighlighted());
    box->SetDocked(true);
    EXPECT_FALSE(box->IsHighlighted());

    // A record without a name row: on, but nothing to frame.
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    ASSERT_NE(source, nullptr);
    box->ShowRecord(source, false, nullptr, true);
    EXPECT_TRUE(box->HighlightRect(box.get()).isEmpty());

    // Floating, the request is not taken up.
    box->SetDocked(false);
    box->ShowRecord(Ind(1), false, nullptr, true);
    EXPECT_FALSE(box->IsHighlighted());
    box->SetHighlight(true);
    EXPECT_FALSE(box->IsHighlighted());
}

} // namespace

namespace {

// The sex field shows the stored value by its display text. An arrow key
// changes the shown value only; Enter applies it as one undo step, and undo
// shows the old value. A pick from the open list commits at once.
TEST_F(PropertyBoxTest, EnumPick_CommitsAndUndoes)
{
    box->ShowRecord(Ind(1), true);
    auto *sex = box->findChild<CDataCtlEnum *>(QStringLiteral("INDI.SEX"));
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->GetText(), QStringLiteral("Male"));
    EXPECT_EQ(sex->GetItemText(sex->GetCurSel()), QStringLiteral("M"));
    QApplication::setActiveWindow(box.get());
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_Right);
    EXPECT_EQ(sex->GetText(), QStringLiteral("Female"));
    EXPECT_EQ(FieldText(Ind(1), TypeId::SEX), QStringLiteral("Male"));
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);
    QTest::keyClick(sex, Qt::Key_Return);
    EXPECT_EQ(FieldText(Ind(1), TypeId::SEX), QStringLiteral("Female"));
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
    EXPECT_EQ(Hint1Count(), 1);
    ASSERT_TRUE(CUndoLog::Undo());
    sex = box->findChild<CDataCtlEnum *>(QStringLiteral("INDI.SEX"));
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->GetText(), QStringLiteral("Male"));
}

// Catches a drop-down that needed two clicks (the first opened the list and
// the field's reload closed it again), a list that took the focus (leaving
// the field commits it), and a list a click outside did not close.
TEST_F(PropertyBoxTest, EnumDropDown_OneClickOpensThenPicks)
{
    box->ShowRecord(Ind(1), true);
    auto *sex = box->findChild<CDataCtlEnum *>(QStringLiteral("INDI.SEX"));
    ASSERT_NE(sex, nullptr);
    box->activateWindow();
    QApplication::setActiveWindow(box.get());
    Field("INDI.NAME")->setFocus();
    QTest::mouseClick(sex, Qt::LeftButton, {}, QPoint(5, sex->height() / 2));
    CDCE_DropListBox *list = sex->DropList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(sex->hasFocus());
    EXPECT_FALSE(list->hasFocus());
    // The box reloading while the list is open leaves the list as it is.
    int emptied = 0;
    QObject::connect(list->model(), &QAbstractItemModel::rowsRemoved, [&emptied] { ++emptied; });
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&emptied] { ++emptied; });
    box->RefreshAll();
    QApplication::processEvents();
    EXPECT_EQ(emptied, 0);
    ASSERT_EQ(sex->DropList(), list);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(Hint1Count(), 0);
    // Three items: three rows, no more.
    EXPECT_EQ(list->height(), 3 * list->ItemHeight() + 2);

    // A click outside both closes the list and changes nothing.
    QTest::mouseClick(Field("INDI.NAME"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(sex->DropList(), nullptr);
    EXPECT_EQ(FieldText(Ind(1), TypeId::SEX), QStringLiteral("Male"));
    EXPECT_EQ(CUndoLog::GetStepCount(), 0);

    // Open again; the release on Female picks it.
    QTest::mouseClick(sex->DropButton(), Qt::LeftButton);
    list = sex->DropList();
    ASSERT_NE(list, nullptr);
    const QRect female = list->visualItemRect(list->item(1));
    QTest::mouseMove(list->viewport(), female.center());
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, female.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, female.center());
    QApplication::processEvents();
    EXPECT_EQ(sex->DropList(), nullptr);
    EXPECT_EQ(FieldText(Ind(1), TypeId::SEX), QStringLiteral("Female"));
    EXPECT_EQ(CUndoLog::GetStepCount(), 1);
}

// The keys of the closed and the open list, the rows shown, and the custom
// text.
TEST(DataCtlEnumKeys, KeysRowsAndCustomText)
{
    CDataCtlEnum ctl;
    ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 120, 24), nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0));
    for (const char *name : {"Apple", "banana", "Cherry", "berry"})
        ctl.AddItem(QString::fromLatin1(name));
    ctl.show();
    QApplication::setActiveWindow(&ctl);
    ctl.setFocus();
    struct Step
    {
        Qt::Key key;
        const char *text;
        int index;
        bool open;
    };
    const Step steps[] = {
        {Qt::Key_Right, "", 0, false},   // nothing selected: the first
        {Qt::Key_End, "", 3, false},
        {Qt::Key_Right, "", 3, false},   // nothing after the last
        {Qt::Key_Up, "", 2, false},
        {Qt::Key_Home, "", 0, false},
        {Qt::Key_Left, "", 0, false},    // nothing before the first
        {Qt::Key_B, "B", 1, false},      // first item beginning with b, either case
        {Qt::Key_C, "c", 2, false},
        {Qt::Key_Down, "", 2, true},     // opens the list
        {Qt::Key_Down, "", 3, true},     // then moves
        {Qt::Key_Escape, "", 3, false},  // closes
        {Qt::Key_F4, "", 3, true},
        {Qt::Key_Home, "", 0, true},
        {Qt::Key_F4, "", 0, false},
    };
    for (const Step &s : steps) {
        QTest::keyClick(&ctl, s.key, Qt::NoModifier);
        Q_UNUSED(s.text);
        EXPECT_EQ(ctl.GetCurSel(), s.index) << "after key " << int(s.key);
        EXPECT_EQ(ctl.IsDropListOpen(), s.open) << "after key " << int(s.key);
        if (ctl.DropList())
            EXPECT_EQ(ctl.DropList()->currentRow(), s.index);
    }
    EXPECT_TRUE(ctl.IsModified());

    // Rows: one for an empty list, at most twelve with a scroll bar.
    CDataCtlEnum empty;
    ASSERT_TRUE(empty.Create(true, Rect(0, 0, 120, 24), nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0));
    empty.show();
    empty.OpenDropList();
    ASSERT_NE(empty.DropList(), nullptr);
    EXPECT_EQ(empty.DropList()->height(), empty.DropList()->ItemHeight() + 2);
    empty.CloseDropList();
    for (int i = 0; i < 30; ++i)
        empty.AddItem(QStringLiteral("Item %1").arg(i));
    empty.OpenDropList();
    ASSERT_NE(empty.DropList(), nullptr);
    EXPECT_EQ(empty.DropList()->height(), 12 * empty.DropList()->ItemHeight() + 2);
    EXPECT_EQ(empty.DropList()->count(), 30);
    // The list never holds the focus.
    EXPECT_FALSE(empty.DropList()->hasFocus());
    EXPECT_TRUE(empty.DropList()->testAttribute(Qt::WA_ShowWithoutActivating));
    empty.CloseDropList();

    // -2 shows the custom text; the count clears the selection.
    ctl.SetCustomText(QStringLiteral("(mixed)"));
    ctl.SetCurSel(CDataCtlEnum::kCustomText);
    EXPECT_EQ(ctl.GetText(), QStringLiteral("(mixed)"));
    ctl.SetCurSel(ctl.GetItemCount());
    EXPECT_EQ(ctl.GetCurSel(), CDataCtlEnum::kNoSelection);
}

// An owner-drawn list: its rows are as tall as MeasureListItem says and are
// painted by DrawListItem, told which row is selected.
TEST(DataCtlEnumKeys, OwnerDrawnRows)
{
    struct Drawn : CDataCtlEnum
    {
        int MeasureListItem(int index) const override { return index == 0 ? 30 : 20; }
        void DrawListItem(QPainter *, const QRect &rect, int index, bool selected) const override
        {
            drawn << QStringLiteral("%1:%2:%3").arg(index).arg(rect.height()).arg(selected);
        }
        mutable QStringList drawn;
    } ctl;
    ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 120, 24), nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0));
    ctl.SetOwnerDrawList(true);
    for (const char *name : {"Tall", "Short", "Short too"})
        ctl.AddItem(QString::fromLatin1(name));
    ctl.SetCurSel(1);
    ctl.show();
    ctl.OpenDropList();
    CDCE_DropListBox *list = ctl.DropList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->height(), 30 + 20 + 20 + 2);
    list->grab();   // paints the rows
    EXPECT_TRUE(ctl.drawn.contains(QStringLiteral("0:30:0"))) << ctl.drawn.join(u' ').toStdString();
    EXPECT_TRUE(ctl.drawn.contains(QStringLiteral("1:20:1"))) << ctl.drawn.join(u' ').toStdString();
    ctl.CloseDropList();
}

// Item bookkeeping: display texts searched without regard to case, removal
// moves the selection back, out-of-range selections become none.
TEST(DataCtlEnumItems, FindRemoveAndSelect)
{
    CDataCtlEnum ctl;
    ASSERT_TRUE(ctl.Create(true, Rect(0, 0, 120, 24), nullptr, nullptr, 1, nullptr, nullptr, nullptr, 0));
    ctl.AddItem(QStringLiteral("M"));
    ctl.AddItem(QStringLiteral("F"));
    ctl.AddItem(QStringLiteral("U"));
    ctl.GetDisplayItems() = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")};
    EXPECT_EQ(ctl.FindItem(QStringLiteral("female")), 1);
    EXPECT_EQ(ctl.FindItem(QStringLiteral("F")), -1);
    ctl.SetCurSel(2);
    ctl.RemoveItem(0);
    EXPECT_EQ(ctl.GetCurSel(), 1);
    EXPECT_EQ(ctl.GetText(), QStringLiteral("Unknown"));
    ctl.SetCurSel(7);
    EXPECT_EQ(ctl.GetCurSel(), -1);
    EXPECT_TRUE(ctl.IsEmpty());
    ctl.SetText(QStringLiteral("Other"));
    EXPECT_EQ(ctl.GetCurSel(), CDataCtlEnum::kCustomText);
    EXPECT_EQ(ctl.GetText(), QStringLiteral("Other"));
}

} // namespace

namespace {

// The box on an individual and on a family paints its caption, tabs, labels
// and fields (a blank or one-coloured grab means a broken layout). With
// LINDOREL_SHOT_DIR set the pictures are written there to be looked at.
TEST_F(PropertyBoxTest, Screenshot_IndividualAndFamily)
{
    box->SetDocked(true);
    dockHost->resize(380, 420);
    box->ShowRecord(Ind(1), true);
    QApplication::processEvents();
    const QString dir = qEnvironmentVariable("LINDOREL_SHOT_DIR");
    QImage ind = box->grab().toImage();
    EXPECT_GT(ind.width(), 200);
    EXPECT_GT(ind.height(), 150);
    if (!dir.isEmpty())
        ind.save(dir + QStringLiteral("/propbox-individual.png"));
    box->ShowRecord(FindRecordById(1, 1), true);
    QApplication::processEvents();
    QImage fam = box->grab().toImage();
    if (!dir.isEmpty())
        fam.save(dir + QStringLiteral("/propbox-family.png"));
    EXPECT_NE(ind, fam);
}

} // namespace
