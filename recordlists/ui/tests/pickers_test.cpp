// The record pickers, choosers, flag dialogs and the record-links list over
// the small family (records_fixture.h), driven by control id (objectName)
// with the message service's scripted answers: each refusal shows its
// message, keeps the dialog open and changes nothing.

#include "recordlists/ui/tests/recwndfixture.h"
#include "recordlists/ui/assoclistdlg.h"
#include "recordlists/ui/flagaddcustomdlg.h"
#include "recordlists/ui/namedlistsflagsdlg.h"
#include "recordlists/ui/newfamdlg.h"
#include "recordlists/ui/newrepodlg.h"
#include "richtext/edit/qkricheditctrl.h"
#include "richtext/edit/qkricheditdlg.h"
#include "richtext/edit/richeditapp.h"
#include "model/values/textnode.h"
#include "recordlists/ui/recordflagsdlg.h"
#include "recordlists/ui/recseldlg.h"
#include "recordlists/ui/recselexdlg.h"
#include "recordlists/ui/selectfamdlg.h"
#include "recordlists/ui/selectnamedlistdlg.h"
#include "recordlists/ui/selectrectypedlg.h"
#include "recordlists/ui/setorclearflagdlg.h"
#include "recordlists/ui/sexseldlg.h"

#include "core/startup.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/customtypes.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "recordlists/flagops.h"
#include "recordlists/namedlist.h"
#include "recordlists/recentrecords.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/checklistbox.h"
#include "ui/tests/uitestsupport.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QRadioButton>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextCharFormat>

namespace {

CIndRec *Ind(int id)
{
    return dynamic_cast<CIndRec *>(FindRecordById(0, id));
}

CFamRec *Fam(int id)
{
    return dynamic_cast<CFamRec *>(FindRecordById(1, id));
}

QString Display(const CDataNode *record)
{
    QString text;
    record->GetDisplayText(text, 0);
    return text;
}

int CountRecords(int kind)
{
    int n = 0;
    for (CDataNode *c = CDataNode::GetRecordRoot(kind)->GetFirstChild(); c; c = c->GetNextSibling())
        if (!c->IsDeleted())
            ++n;
    return n;
}

template <typename T>
T *Child(QWidget *dialog, const char *id)
{
    T *child = dialog->findChild<T *>(QString::fromLatin1(id));
    EXPECT_NE(child, nullptr) << id;
    return child;
}

void Press(QWidget *dialog, const char *id)
{
    if (auto *button = Child<QPushButton>(dialog, id))
        button->click();
}

QList<int> ShownIds(CTagGrid *grid)
{
    QList<int> ids;
    CTreeBoxItem *row = nullptr;
    while (CDataNode *object = grid->NextRowObject(&row))
        ids.append(static_cast<CRecordNode *>(object)->GetRecordId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

class PickersTest : public RecordsTest::FamilyWindowTest
{
protected:
    void SetUp() override
    {
        FamilyWindowTest::SetUp();
        CRecSelDlg::ResetMemory();
        CRecSelExDlg::ResetMemory();
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
    }
};

// A new list's name: 200 characters are taken (after the question), 201 are
// refused; an empty name is refused; an existing list needs no question.
TEST_F(PickersTest, NamedListNameLengthAndRefusals)
{
    const struct
    {
        QString name;
        bool accepted;
        const char *message;
    } cases[] = {
        {QString(200, QLatin1Char('a')), true, "No list found with this name.  Create new one?"},
        {QString(201, QLatin1Char('b')), false,
         "Name is too long.  The maximum allowed length is 200 characters, including spaces."},
        {QStringLiteral("   "), false, "Please select a Named List or enter the name of a new one"},
        {QStringLiteral(" bookmarks "), true, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.left(12).toStdString());
        CUtMessageScript script({kIdOk});
        CSelectNamedListDlg dialog(nullptr, false);
        ASSERT_TRUE(dialog.Initialise());
        Child<QComboBox>(&dialog, "1840")->setEditText(c.name);
        Press(&dialog, "1");
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(script.Count(), c.message ? 1 : 0);
        if (c.message && script.Count())
            EXPECT_EQ(script.Texts().front(), QString::fromLatin1(c.message));
        EXPECT_EQ(dialog.listName, c.accepted ? c.name.trimmed() : QString());
    }
    // Nothing was created by the dialog itself.
    EXPECT_EQ(FindNamedList(QString(200, QLatin1Char('a'))), nullptr);
}

TEST_F(PickersTest, LinkPickerOffersTheLinkFilterAndChecksTheChoice)
{
    CRecSelDlg dialog;
    dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
    dialog.m_nLinkType = TypeId::HUSB;
    dialog.m_bOfferFilter = true;
    dialog.m_pExcluded = Ind(5);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Individual Record"));
    auto *filter = Child<QComboBox>(&dialog, "1039");
    ASSERT_EQ(filter->count(), 2);
    EXPECT_EQ(filter->currentText(), QStringLiteral("No Females"));
    EXPECT_EQ(ShownIds(dialog.Grid()), (QList<int>{1, 3}));
    filter->setCurrentIndex(0);
    EXPECT_EQ(ShownIds(dialog.Grid()), (QList<int>{1, 2, 3, 4, 5}));

    // The excluded record and a woman as husband are refused; the dialog stays.
    const struct
    {
        int id;
        const char *message;
    } refusals[] = {{5, "Invalid selection"}, {2, "Wrong sex"}};
    for (const auto &r : refusals) {
        CUtMessageScript script;
        ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(r.id)));
        EXPECT_TRUE(Child<QPushButton>(&dialog, "1")->isEnabled());
        Press(&dialog, "1");
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QString::fromLatin1(r.message));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.m_pResult, nullptr);
    }
    ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(3)));
    Press(&dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_pResult, Ind(3));
}

TEST_F(PickersTest, LinkPickerAsksForASecondParentFamilyAndNoKeepsItOpen)
{
    CRecSelDlg dialog;
    dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
    dialog.m_nLinkType = TypeId::CHIL;
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(Child<QComboBox>(&dialog, "1039")->count(), 1);   // no filter offered
    ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(4)));
    {
        CUtMessageScript script({kIdNo});
        Press(&dialog, "1");
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    CUtMessageScript script({kIdYes});
    Press(&dialog, "1");
    EXPECT_EQ(dialog.m_pResult, Ind(4));
    // Without a list root the picker ends at once.
    CRecSelDlg empty;
    EXPECT_FALSE(empty.Initialise());
}

TEST_F(PickersTest, ExtendedPickerRefusesTheWrongSexAndRemembersTheChoice)
{
    const int saved = Prefs::maxRecentlyUsedItems;
    Prefs::maxRecentlyUsedItems = 5;
    ClearRecentRecordLists();
    CRecSelExDlg dialog;
    dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
    dialog.m_nRequiredSex = 1;
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Individual Record"));
    ASSERT_NE(dialog.ViewToolBar(), nullptr);
    {
        CUtMessageScript script;
        ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(1)));
        Press(&dialog, "1");
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Please select a female"));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(GetRecentRecordList(0).isEmpty());
    }
    ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(2)));
    Press(&dialog, "1");
    EXPECT_EQ(dialog.m_pResult, Ind(2));
    EXPECT_EQ(GetRecentRecordList(0), (QList<CDataNode *>{Ind(2)}));
    Prefs::maxRecentlyUsedItems = saved;
}

// The extended picker's rectangle is kept in the preferences' layout record
// of its record kind, and the next picker of that kind opens there; another
// kind keeps its own.
TEST_F(PickersTest, ExtendedPickerKeepsItsRectangleInThePreferences)
{
    CPrefsWndLayout *individuals = CPrefs::GetWndLayout(17, 0);
    CPrefsWndLayout *sources = CPrefs::GetWndLayout(17, 3);
    ASSERT_TRUE(individuals && sources);
    const CPrefsWndLayout savedIndividuals = *individuals, savedSources = *sources;
    *individuals = CPrefsWndLayout();
    *sources = CPrefsWndLayout();
    QRect kept;
    {
        CRecSelExDlg dialog;
        dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        QCoreApplication::processEvents();
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        QCoreApplication::processEvents();
        kept = dialog.geometry();
        EXPECT_EQ(individuals->rect.ToQRect().size(), kept.size());
    }
    EXPECT_TRUE(sources->rect.ToQRect().isEmpty());
    CRecSelExDlg again;
    again.m_pListRoot = CDataNode::GetRecordRoot(0);
    ASSERT_TRUE(again.Initialise());
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.size(), kept.size());
    again.hide();
    *individuals = savedIndividuals;
    *sources = savedSources;
}

TEST_F(PickersTest, BookmarksAreAddedOnceAndShownByTheBookmarkView)
{
    CRecSelExDlg dialog;
    dialog.m_pListRoot = CDataNode::GetRecordRoot(0);
    ASSERT_TRUE(dialog.Initialise());
    if (CNamedList *list = FindNamedList(QStringLiteral("Bookmarks")))
        list->RemoveAll();
    dialog.SetViewMode(CRecSelExDlg::kViewBookmarks);
    EXPECT_EQ(dialog.Grid()->Box()->emptyText, QStringLiteral("No bookmarked ") + GetRecordKindPluralName(0));
    EXPECT_TRUE(ShownIds(dialog.Grid()).isEmpty());
    dialog.SetViewMode(CRecSelExDlg::kViewAll);
    ASSERT_TRUE(dialog.Grid()->SelectObjectRow(Ind(3)));
    QList<bool> addEnabled;
    TestModal().OnMenuId([&addEnabled](QMenu *menu) {
        addEnabled.append(menu->actions().front()->isEnabled());
        return int(CRecSelExDlg::kAddBookmark);
    });
    dialog.ShowContextMenu(QPoint(), false);
    dialog.ShowContextMenu(QPoint(), false);
    EXPECT_EQ(addEnabled, (QList<bool>{true, false}));
    CNamedList *bookmarks = FindNamedList(QStringLiteral("Bookmarks"));
    ASSERT_NE(bookmarks, nullptr);
    EXPECT_EQ(bookmarks->GetCount(), 1);
    dialog.SetViewMode(CRecSelExDlg::kViewBookmarks);
    EXPECT_EQ(ShownIds(dialog.Grid()), (QList<int>{3}));
}

// One of three has the flag: indeterminate; left so nothing changes; checked
// it is set on the others; unchecked it goes, and with it the empty _FLGS.
TEST_F(PickersTest, RecordFlagsThreeStates)
{
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), true);
    ASSERT_NE(flag, nullptr);
    ASSERT_TRUE(SetIndividualFlag(Ind(1), flag));
    const QList<CIndRec *> three{Ind(1), Ind(2), Ind(3)};
    auto run = [&](int check) {
        CRecordFlagsDlg dialog(nullptr, three);
        EXPECT_TRUE(dialog.Initialise());
        CUACheckListBox *list = dialog.List();
        int row = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == flag->GetDisplayName())
                row = i;
        EXPECT_GE(row, 0);
        const int before = list->GetCheck(row);
        if (check >= 0)
            list->SetCheck(row, check);
        Press(&dialog, "1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return before;
    };
    auto holders = [&] {
        QList<int> ids;
        for (CIndRec *ind : three)
            if (IndividualHasFlag(ind, flag))
                ids.append(ind->GetRecordId());
        return ids;
    };
    EXPECT_EQ(run(-1), 2);   // indeterminate, left alone
    EXPECT_EQ(holders(), (QList<int>{1}));
    EXPECT_EQ(run(1), 2);
    EXPECT_EQ(holders(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(run(0), 1);
    EXPECT_TRUE(holders().isEmpty());
    for (CIndRec *ind : three)
        EXPECT_EQ(ind->FindChild(TypeId::Flags), nullptr);
}

TEST_F(PickersTest, FlagChooserRefusals)
{
    CSetOrClearFlagDlg clear;
    clear.clearMode = true;
    ASSERT_TRUE(clear.Initialise());
    EXPECT_TRUE(Child<QPushButton>(&clear, "1")->isEnabled());
    const struct
    {
        const char *typed;
        const char *message;
    } cases[] = {{"  ", "You must supply a flag name"}, {"No such flag", "Flag not found"}};
    for (const auto &c : cases) {
        CUtMessageScript script;
        Child<QComboBox>(&clear, "2200")->setEditText(QString::fromLatin1(c.typed));
        Press(&clear, "1");
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QString::fromLatin1(c.message));
        EXPECT_EQ(clear.result(), QDialog::Rejected);
    }
    // A new flag name: too similar to an existing one.
    CFlagAddCustomDlg add;
    ASSERT_TRUE(add.Initialise());
    CUtMessageScript script;
    Child<QLineEdit>(&add, "2023")->setText(QStringLiteral("Private:"));
    Press(&add, "1");
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("Name must not end with a colon."));
    EXPECT_EQ(add.result(), QDialog::Rejected);
}

TEST_F(PickersTest, NewFamilyWarnsOfASecondFamilyOfTheCouple)
{
    const int families = CountRecords(1);
    CNewFamDlg dialog;
    dialog.individual = Ind(1);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(Child<QLineEdit>(&dialog, "1953")->text(), Display(Ind(1)));
    // Select... picks Mary, already John's wife in F1.
    TestModal().OnDialog([](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelDlg *>(d);
        EXPECT_NE(picker, nullptr);
        if (!picker || !picker->Initialise())
            return int(QDialog::Rejected);
        EXPECT_EQ(Child<QComboBox>(picker, "1039")->currentText(), QStringLiteral("No Males"));
        picker->Grid()->SelectObjectRow(Ind(2));
        picker->accept();
        return picker->result();
    });
    dialog.OnPartnerCommand(CNewFamDlg::kPartnerSelect);
    EXPECT_EQ(dialog.partner, Ind(2));
    {
        CUtMessageScript script({kIdCancel});
        Press(&dialog, "1");
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().startsWith(
            QStringLiteral("There is already a family record for %1 and %2").arg(Display(Ind(1)), Display(Ind(2)))));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(CountRecords(1), families);
    }
    CUtMessageScript script({kIdOk});
    Press(&dialog, "1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CountRecords(1), families + 1);
    ASSERT_NE(dialog.family, nullptr);
    EXPECT_TRUE(dialog.family->HasPartner(Ind(1)) && dialog.family->HasPartner(Ind(2)));
}

TEST_F(PickersTest, NewFamilyOffersThePartnersFamilyWithoutAHusband)
{
    // Alice alone in a family: John joins it instead of a new family.
    auto *alone = dynamic_cast<CFamRec *>(CDataNode::GetRecordRoot(1)->AddChild());
    ASSERT_TRUE(alone && alone->AddSpouseLink(Ind(4), kSexFemale));
    const int families = CountRecords(1);
    CNewFamDlg dialog;
    dialog.individual = Ind(5);
    ASSERT_TRUE(dialog.Initialise());
    dialog.partner = Ind(4);
    QString explanation;
    TestModal().OnDialog([&explanation, alone](QDialog *d) {
        auto *chooser = dynamic_cast<CSelectFamDlg *>(d);
        EXPECT_NE(chooser, nullptr);
        if (!chooser || !chooser->Initialise())
            return int(QDialog::Rejected);
        explanation = chooser->m_strExplanation;
        EXPECT_EQ(Child<QPushButton>(chooser, "1512")->text(), QStringLiteral("New"));
        EXPECT_EQ(ShownIds(chooser->Grid()), (QList<int>{alone->GetRecordId()}));
        EXPECT_FALSE(Child<QPushButton>(chooser, "1")->isEnabled());
        chooser->Grid()->SelectObjectRow(alone);
        chooser->accept();
        return chooser->result();
    });
    CUtMessageScript script;
    Press(&dialog, "1");
    EXPECT_TRUE(explanation.contains(QStringLiteral("is already a wife/female partner")));
    EXPECT_EQ(dialog.family, alone);
    EXPECT_EQ(CountRecords(1), families);
    EXPECT_TRUE(alone->HasPartner(Ind(5)));
}

TEST_F(PickersTest, SexAndFamilyChoosers)
{
    CSexSelDlg sex;
    sex.name = QStringLiteral("new parent");
    ASSERT_TRUE(sex.Initialise());
    EXPECT_EQ(Child<QLabel>(&sex, "1002")->text(), QStringLiteral("new parent"));
    Press(&sex, "1001");
    EXPECT_EQ(sex.sex, 1);
    EXPECT_EQ(sex.result(), QDialog::Accepted);

    CSelectFamDlg parents(nullptr, Ind(3), CSelectFamDlg::kParentFamilies);
    ASSERT_TRUE(parents.Initialise());
    EXPECT_FALSE(Child<QPushButton>(&parents, "1512")->isVisibleTo(&parents));
    EXPECT_FALSE(Child<QPushButton>(&parents, "1")->isEnabled());
    EXPECT_EQ(ShownIds(parents.Grid()), (QList<int>{1}));
    CSelectFamDlg none(nullptr, Ind(5), CSelectFamDlg::kParentFamilies);
    ASSERT_TRUE(none.Initialise());
    EXPECT_EQ(none.Grid()->Box()->emptyText, QStringLiteral("No Families Found"));
    CSelectFamDlg spouses(nullptr, Ind(1), CSelectFamDlg::kSpouseFamilies);
    ASSERT_TRUE(spouses.Initialise());
    EXPECT_TRUE(Child<QPushButton>(&spouses, "1")->isEnabled());
    Press(&spouses, "1");
    EXPECT_EQ(spouses.m_pResult, Fam(1));
}

TEST_F(PickersTest, RecordLinksListsEachLinkingRecordOnceAndFillsANamedList)
{
    CDataNode *source = CDataNode::GetRecordRoot(3)->GetFirstChild();
    ASSERT_NE(source, nullptr);
    CAssocListDlg dialog;
    dialog.m_pRecord = source;
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(ShownIds(dialog.Grid()), (QList<int>{5}));
    EXPECT_EQ(dialog.Grid()->CellText(dialog.Grid()->Box()->HeadItem(), 2), QStringLiteral("1"));
    // The families' filter: none of them cites it.
    auto *types = dialog.TypeFilter();
    types->setCurrentIndex(types->findText(GetRecordTypeNode(1)->GetDisplayName()));
    EXPECT_TRUE(ShownIds(dialog.Grid()).isEmpty());
    EXPECT_EQ(dialog.Grid()->Box()->emptyText, QStringLiteral("No records found"));
    types->setCurrentIndex(0);
    // "M" > Add All to Named List... into a new list.
    TestModal().OnMenuId([](QMenu *) { return 2001; });
    TestModal().OnDialog([](QDialog *d) {
        auto *chooser = dynamic_cast<CSelectNamedListDlg *>(d);
        if (!chooser || !chooser->Initialise())
            return int(QDialog::Rejected);
        Child<QComboBox>(chooser, "1840")->setEditText(QStringLiteral("Cited"));
        chooser->accept();
        return chooser->result();
    });
    CUtMessageScript script({kIdOk});
    Child<QToolButton>(&dialog, "1843")->click();
    CNamedList *list = FindNamedList(QStringLiteral("Cited"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetItems().front().record, Ind(5));
    // Go To ends the dialog with the record.
    dialog.Grid()->SelectObjectRow(Ind(5));
    Press(&dialog, "1107");
    EXPECT_EQ(dialog.m_pGoTo, Ind(5));
}

TEST_F(PickersTest, NewRepositoryRefusesABlankNameAndTrimsTheAddressEnd)
{
    const int repositories = CountRecords(4);
    CNewRepoDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_FALSE(Child<QPushButton>(&dialog, "1")->isEnabled());
    Child<QLineEdit>(&dialog, "1395")->setText(QStringLiteral("   "));
    {
        CUtMessageScript script;
        Press(&dialog, "1");
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("You must supply a name for the new repository."));
        EXPECT_EQ(CountRecords(4), repositories);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    Child<QLineEdit>(&dialog, "1395")->setText(QStringLiteral(" County Archive "));
    Child<QPlainTextEdit>(&dialog, "1396")->setPlainText(QStringLiteral("  1 High St\r\nLeeds \n "));
    Child<QLineEdit>(&dialog, "1397")->setText(QStringLiteral("   "));
    Press(&dialog, "1");
    ASSERT_NE(dialog.created, nullptr);
    EXPECT_EQ(CountRecords(4), repositories + 1);
    QString name;
    dialog.created->FindChild(TypeId::NAME)->GetText(name);
    EXPECT_EQ(name, QStringLiteral("County Archive"));
    QString address;
    dialog.created->FindChild(TypeId::ADDR)->GetText(address);
    EXPECT_EQ(address, QStringLiteral("  1 High St\nLeeds"));
    EXPECT_EQ(dialog.created->FindChild(TypeId::PHON), nullptr);
}

// The new repository's note is rich text: a bold word keeps its formatting
// in the stored note, and characters that the markup uses are kept as text.
TEST_F(PickersTest, NewRepositoryNoteIsRichText)
{
    CNewRepoDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    Child<QLineEdit>(&dialog, "1395")->setText(QStringLiteral("Parish Chest"));
    auto *note = Child<CQkRichEditCtrl>(&dialog, "1333");
    note->setPlainText(QStringLiteral("Open <Tuesdays> only"));
    QTextCursor cursor(note->document());
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    Press(&dialog, "1");
    ASSERT_NE(dialog.created, nullptr);
    auto *field = dynamic_cast<CEditRichNode *>(dialog.created->FindChild(TypeId::NOTEInline));
    ASSERT_NE(field, nullptr);
    const QString markup = field->GetValue();
    EXPECT_NE(markup, QStringLiteral("Open <Tuesdays> only")) << qPrintable(markup);   // formatted, not plain
    // Read back through the control: the same words, the first one bold.
    CQkRichEditCtrl back;
    ASSERT_TRUE(back.SetRichText(&markup, field, true));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Open <Tuesdays> only"));
    QTextCursor first(back.document());
    first.setPosition(2);
    EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
    QTextCursor later(back.document());
    later.setPosition(9);
    EXPECT_NE(later.charFormat().fontWeight(), QFont::Bold);
}

// The "..." button beside the new repository's note opens the Note Window on
// the note: OK brings the edited text back into the field (and so into the
// record), Cancel leaves the field as it was.
TEST_F(PickersTest, NewRepositoryNoteButtonOpensTheNoteWindow)
{
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } reset;
    CNewRepoDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    Child<QLineEdit>(&dialog, "1395")->setText(QStringLiteral("Record Office"));
    auto *note = Child<CQkRichEditCtrl>(&dialog, "1333");
    note->setPlainText(QStringLiteral("Closed on Mondays"));
    auto *button = Child<QToolButton>(&dialog, "1334");
    ASSERT_TRUE(button->isEnabled());

    QStringList seen;
    bool accept = false;
    TestModal().OnDialog([&](QDialog *d) {
        auto *window = dynamic_cast<CQkRichEditDlg *>(d);
        if (!window)
            return int(QDialog::Rejected);
        seen << window->RichEdit()->toPlainText();
        window->RichEdit()->setPlainText(QStringLiteral("Closed on Mondays and Fridays"));
        // The window's own OK (which keeps the text) or Cancel.
        auto *button = d->findChild<QPushButton *>(QString::number(accept ? CQkRichEditDlg::kIdOk
                                                                          : CQkRichEditDlg::kIdClose));
        if (!button)
            return int(QDialog::Rejected);
        button->click();
        return d->result();
    });
    button->click();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Closed on Mondays")}) << "the window opens on the note";
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Closed on Mondays")) << "Cancel keeps the field";
    accept = true;
    button->click();
    EXPECT_EQ(note->toPlainText(), QStringLiteral("Closed on Mondays and Fridays"));
    Press(&dialog, "1");
    ASSERT_NE(dialog.created, nullptr);
    auto *field = dynamic_cast<CEditRichNode *>(dialog.created->FindChild(TypeId::NOTEInline));
    ASSERT_NE(field, nullptr);
    CQkRichEditCtrl back;
    const QString markup = field->GetValue();
    ASSERT_TRUE(back.SetRichText(&markup, field, true));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Closed on Mondays and Fridays"));
}

TEST_F(PickersTest, NamedListsAndFlagsCopiesFlaggedIndividualsOnce)
{
    const CTypeNode *flag = FindFlagType(QStringLiteral("Private"), true);
    ASSERT_TRUE(SetIndividualFlag(Ind(2), flag));
    CNamedListsAndFlagsDlg dialog;
    ASSERT_TRUE(dialog.Initialise());
    Child<QRadioButton>(&dialog, "2025")->setChecked(true);   // task 4
    Child<QComboBox>(&dialog, "1842")->setEditText(flag->GetDisplayName());
    QCoreApplication::processEvents();
    // The task needs a list: Perform Action waits for one.
    EXPECT_FALSE(Child<QPushButton>(&dialog, "1")->isEnabled());
    Child<QComboBox>(&dialog, "1840")->setEditText(QStringLiteral("Private ones"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Child<QPushButton>(&dialog, "1")->isEnabled());
    {
        CUtMessageScript script({kIdOk, kIdOk});
        Press(&dialog, "1");
        EXPECT_EQ(script.Texts(), (QStringList{QStringLiteral("List not found.  Create a new list?"),
                                               QStringLiteral("Task completed.  1 record has been added to the list.")}));
    }
    CUtMessageScript script({kIdOk});
    Press(&dialog, "1");
    EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Task completed.  0 records have been added to the list.")});
    EXPECT_EQ(FindNamedList(QStringLiteral("Private ones"))->GetCount(), 1);
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted);
}

// The link picker's marked-only list; the record-type chooser never offers
// the header unless allowed and opens on its first row for a kind it does not
// offer; the named-list chooser without a matching name selects the first
// list, and without lists keeps OK disabled; a standard flag's status cannot
// change.
TEST_F(PickersTest, MarkedRecordsRecordTypesListChooserAndFlagStatus)
{
    Ind(2)->SetFlag(kNodeMarked);
    Ind(4)->SetFlag(kNodeMarked);
    CRecSelDlg marked;
    marked.m_pListRoot = CDataNode::GetRecordRoot(0);
    marked.m_bMarkedOnly = true;
    ASSERT_TRUE(marked.Initialise());
    EXPECT_EQ(ShownIds(marked.Grid()), (QList<int>{2, 4}));
    Ind(2)->ClearFlag(kNodeMarked);
    Ind(4)->ClearFlag(kNodeMarked);

    CSelectRecTypeDlg types;
    types.recordKind = 11;
    ASSERT_TRUE(types.Initialise());
    auto *list = Child<QListWidget>(&types, "1926");
    ASSERT_EQ(list->count(), 11);
    EXPECT_EQ(list->currentRow(), 0);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_NE(list->item(i)->data(Qt::UserRole).toInt(), 11);
    list->setCurrentRow(3);
    Press(&types, "1");
    EXPECT_EQ(types.recordKind, 3);

    CNamedListSelDlg chooser;
    chooser.name = QStringLiteral("No such list");
    ASSERT_TRUE(chooser.Initialise());
    ASSERT_GT(chooser.Box()->topLevelItemCount(), 0);
    EXPECT_EQ(chooser.Box()->currentItem(), chooser.Box()->topLevelItem(0));
    Press(&chooser, "1");
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.name, chooser.Box()->topLevelItem(0)->text(0));
    ResetNamedLists(true);
    CNamedListSelDlg empty;
    ASSERT_TRUE(empty.Initialise());
    EXPECT_FALSE(Child<QPushButton>(&empty, "1")->isEnabled());
    EXPECT_EQ(empty.Box()->topLevelItem(0)->text(0), QStringLiteral("No Named Lists"));
    CreateMissingAutoNamedLists();

    CRecordFlagStatusDlg status(nullptr, FindFlagType(QStringLiteral("Private"), true));
    ASSERT_TRUE(status.Initialise());
    auto *include = Child<QCheckBox>(&status, "2380");
    const bool before = include->isChecked();
    CUtMessageScript script;
    include->click();
    ASSERT_EQ(script.Count(), 1);
    EXPECT_EQ(script.Texts().front(), QStringLiteral("You cannot change the status of standard record flags"));
    EXPECT_EQ(include->isChecked(), before);
}

} // namespace
