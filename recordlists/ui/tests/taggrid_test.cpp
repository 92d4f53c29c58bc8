// The record grid over a small family (testing/data/family.ged):
//
//   I1 John Smith (b 1850 London, d 1910) = I2 Mary Jones (b 3 May 1850)  [F1]
//       I3 William Smith (b 1880), I4 Alice Smith (no birth)
//   I5 Pierre Dupont (b 1 Jun 1849), unrelated
//
// Rows by mode, columns from data references, sorting with three keys, link
// rows and their following, selection with real mouse events, the filter bar
// narrowing and clearing, and a screenshot of a small grid.

#include "ui/columnheader.h"
#include "recordlists/ui/taggrid.h"
#include "recordlists/ui/recordwindowoptions.h"
#include "ui/tests/uitestsupport.h"
#include "ui/treegridheaddlg.h"

#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/facts/factsentence.h"
#include "model/records/indrec.h"
#include "model/records/srcrec.h"
#include "model/records/srtrec.h"
#include "model/relations/relatives.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/values/namenode.h"
#include "model/values/valuenode.h"
#include "testing/scopedruns.h"
#include "testing/gedcomtest.h"
#include "recordlists/namedlist.h"
#include "testing/quietsink.h"
#include "testing/scopedsink.h"
#include "testing/smallfamily.h"
#include "testing/grab.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

struct GridSink : CTagGridSink
{
    int selChanged = 0;
    int sorted = 0;
    void OnSelChanged(CTagGrid *) override { ++selChanged; }
    void OnSorted(CTagGrid *, int, bool) override { ++sorted; }
};

class TagGridTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        LindorelTest::StartModelWithSmallFamily();
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        UiTest::UseSourceImages();
        RecordWindowOptions() = CRecordWindowOptions();
        RecordWindowOptions().loaded = true;
        parent.resize(640, 360);
        // The filter options as the dialog's Reset leaves them.
        Prefs::tgFiltHusbSurn = false;
        Prefs::tgFiltAltNames = Prefs::tgFiltAllFirst = Prefs::tgFiltAllSurname = true;
        Prefs::tgFiltEstDates = Prefs::tgFiltExUndated = true;
        Prefs::tgFiltSrcNameMatchScope = false;
        Prefs::tgFiltSrcNameMatchType = 1;
    }

    CTagGrid *Make(unsigned filterTemplate = 0, bool multi = false)
    {
        grid = new CTagGrid;
        EXPECT_TRUE(grid->Create(false, 0, Rect(0, 0, 640, 360), &parent, 600, false, 0, 0, &sink, multi, false,
                                 filterTemplate, false, 0));
        parent.show();
        return grid;
    }
    static CDataNode *Individuals() { return GetDataTreeSchema()->ListRoot(0); }
    static CRecordNode *Ind(int id) { return FindIndRecById(id); }
    static int IdOf(const CTreeBoxItem *row)
    {
        auto *n = reinterpret_cast<CDataNode *>(row->data);
        return n && n->IsRecord() ? static_cast<CRecordNode *>(n)->GetRecordId() : -1;
    }
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            ids << IdOf(grid->Box()->GetItemAtRow(i));
        return ids;
    }
    QStringList shownLabels() const
    {
        QStringList out;
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            out << grid->LabelText(grid->Box()->GetItemAtRow(i));
        return out;
    }
    CTreeBoxItem *rowOfLabel(const QString &label) const
    {
        for (int i = 0; i < grid->Box()->ShownRowCount(); ++i)
            if (grid->LabelText(grid->Box()->GetItemAtRow(i)) == label)
                return grid->Box()->GetItemAtRow(i);
        return nullptr;
    }
    QPoint labelPoint(CTreeBoxItem *row) const
    {
        return QPoint(grid->GetLabelLeft(row) + 4 - grid->Box()->HorizontalPosition(),
                      grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    }
    // On the value's text: past a link's box and its record's image.
    QPoint valuePoint(CTreeBoxItem *row) const
    {
        return QPoint(grid->Header()->EffectiveRight(0) + 2 * grid->Box()->ButtonHalfWidth() + 4 * grid->Box()->TextGap() + 16,
                      grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    }
    // The middle of a link row's link box, at the start of the value.
    QPoint linkBoxPoint(CTreeBoxItem *row) const
    {
        return QPoint(grid->Header()->EffectiveRight(0) + 4 + grid->Box()->ButtonHalfWidth() - grid->Box()->HorizontalPosition(),
                      grid->Box()->RowTop(row) + grid->Box()->RowHeight() / 2);
    }
    // Replaces whatever column set the record kind has by two columns.
    void addBirthColumns()
    {
        grid->ResetColumns();
        CPrefsColData date;
        date.heading = QStringLiteral("Birth Date");
        date.expression = QStringLiteral("%INDI.BIRT.DATE%");
        date.alignment = 11;
        date.pixelWidth = 120;
        ASSERT_TRUE(grid->AddColumnFromColData(date, 7));
        CPrefsColData place;
        place.heading = QStringLiteral("Birth Place");
        place.expression = QStringLiteral("%INDI.BIRT.PLAC%");
        place.alignment = 12;
        place.pixelWidth = 160;
        ASSERT_TRUE(grid->AddColumnFromColData(place, 7));
    }

    GridSink sink;   // outlives the parent, which destroys the grid
    QWidget parent;
    CTagGrid *grid = nullptr;
};

} // namespace

TEST_F(TagGridTest, SetRecord_OneRowPerRecordWithKindHeading)
{
    Make();
    ASSERT_TRUE(grid->SetRecord(Individuals(), true, false, false));
    EXPECT_EQ(grid->Mode(), 2);
    EXPECT_EQ(grid->Box()->RowCount(), 5u);
    EXPECT_EQ(grid->Header()->GetColumn(0)->text, QStringLiteral("Individual Records"));
    EXPECT_EQ(grid->Box()->emptyText, QStringLiteral("No Individual Records"));
    // Surnames first by default.
    EXPECT_TRUE(shownLabels().contains(QStringLiteral("Smith, John"), Qt::CaseInsensitive))
        << shownLabels().join(QLatin1Char('|')).toStdString();
    RecordWindowOptions().surnamesFirst = false;
    EXPECT_FALSE(shownLabels().contains(QStringLiteral("Smith, John"), Qt::CaseInsensitive));
    EXPECT_EQ(grid->Box()->Caret(), grid->Box()->GetItemAtRow(0));
    // A null list root leaves the grid empty in mode 1.
    grid->SetRecord(nullptr);
    EXPECT_EQ(grid->Mode(), 1);
    EXPECT_EQ(grid->Box()->RowCount(), 0u);
}

TEST_F(TagGridTest, FirstDataColumn_ReplacesThePlaceholder)
{
    Make();
    EXPECT_EQ(grid->Header()->GetColumnCount(), 2);
    EXPECT_EQ(grid->RecordColumn(1), nullptr);
    EXPECT_EQ(grid->Header()->GetColumn(1)->text, QStringLiteral("Values"));
    grid->SetRecord(Individuals(), true, false, false);
    addBirthColumns();
    EXPECT_EQ(grid->Header()->GetColumnCount(), 3);
    EXPECT_EQ(grid->Header()->GetColumn(1)->text, QStringLiteral("Birth Date"));
    EXPECT_EQ(grid->ColumnId(1), 11);
    CTreeBoxItem *john = grid->FindRecordRow(Ind(1));
    ASSERT_NE(john, nullptr);
    EXPECT_EQ(grid->CellText(john, 1), QStringLiteral("1850"));
    EXPECT_EQ(grid->CellText(john, 2), QStringLiteral("London, England"));
    grid->ResetColumns();
    EXPECT_EQ(grid->Header()->GetColumnCount(), 2);
    EXPECT_EQ(grid->RecordColumn(1), nullptr);
}

// A given column set: column 0's width, the data columns after it, and the
// kind's remembered sort keys when their columns exist.
TEST_F(TagGridTest, ColumnSet_AppliedWithRememberedSortKeys)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    CPrefsColumnSet set;
    set << CPrefsColData(QStringLiteral("Name"), QString(), 20, true);
    set.front().pixelWidth = 180;
    set << CPrefsColData(QStringLiteral("Born"), QStringLiteral("%INDI.BIRT.DATE%"), 12, true);
    set << CPrefsColData(QStringLiteral("Id"), QStringLiteral("=RecordId()"), 6, false);
    ASSERT_TRUE(grid->SetRecordType(GetDataTreeSchema()->RecordType(0), &set));
    EXPECT_EQ(grid->Header()->GetColumnCount(), 3);
    EXPECT_EQ(grid->GetColumnWidth(0), 180);
    EXPECT_EQ(grid->Header()->GetColumn(2)->text, QStringLiteral("Id"));
    EXPECT_FALSE(grid->RecordColumn(2)->sortSense);
    grid->Sort(1, false, 0, true);
    grid->SaveSortState();
    grid->Sort(0, false, 0, true);
    ASSERT_TRUE(grid->SetRecordType(GetDataTreeSchema()->RecordType(0), &set));
    EXPECT_EQ(grid->SortKeys()[0].column, 1);
    // A set with a broken expression leaves only the first two columns.
    set << CPrefsColData(QStringLiteral("Bad"), QStringLiteral("=NoSuchFunction("), 6, true);
    EXPECT_FALSE(grid->SetRecordType(GetDataTreeSchema()->RecordType(0), &set));
    EXPECT_EQ(grid->Header()->GetColumnCount(), 2);
}

// Without remembered keys, rows of one name go by the further keys the
// columns offer: individuals by their life dates, earliest first, then by
// record id; other records by record id.
TEST_F(TagGridTest, ColumnSet_NamesakesByLifeDatesThenRecordId)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    const CPrefsSortKey kept[3] = {CPrefs::GetSortKeys(0)[0], CPrefs::GetSortKeys(0)[1], CPrefs::GetSortKeys(0)[2]};
    CPrefs::GetSortKeys(0)[0] = CPrefsSortKey();
    CPrefsColumnSet set;
    set << CPrefsColData(QStringLiteral("Name"), QString(), 20, true);
    set << CPrefsColData(QStringLiteral("Id"), QStringLiteral("=RecordId()"), 6, true);
    set << CPrefsColData(QStringLiteral("Dates"), QStringLiteral("=LifeDates()"), 11, false);
    ASSERT_TRUE(grid->SetRecordType(GetDataTreeSchema()->RecordType(0), &set));
    EXPECT_EQ(grid->SortKeys()[0], (CPrefsSortKey{0, false}));
    EXPECT_EQ(grid->SortKeys()[1], (CPrefsSortKey{2, true}));
    EXPECT_EQ(grid->SortKeys()[2], (CPrefsSortKey{1, false}));
    // The second key alone orders the rows by their dates, earliest first
    // (no dates first): Alice, Pierre 1849, John and Mary 1850, William 1880.
    grid->Sort(2, true, 0, true);
    EXPECT_EQ(shownIds(), QList<int>({4, 5, 1, 2, 3}));
    // A family's further key is its record id.
    ASSERT_TRUE(grid->SetRecordType(GetDataTreeSchema()->RecordType(1), &set));
    EXPECT_EQ(grid->SortKeys()[1], (CPrefsSortKey{1, false}));
    EXPECT_EQ(grid->SortKeys()[2].column, -1);
    for (int i = 0; i < 3; ++i)
        CPrefs::GetSortKeys(0)[i] = kept[i];
}

TEST_F(TagGridTest, Sort_ByDateColumnAndKeysShift)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    addBirthColumns();
    grid->Sort(1, false, 0, true);
    // No birth date first, then by date: Pierre 1849, John 1850, Mary 3 May 1850, William 1880.
    EXPECT_EQ(shownIds(), QList<int>({4, 5, 1, 2, 3}));
    EXPECT_EQ(sink.sorted, 1);
    grid->Sort(1, true, 0, true);
    EXPECT_EQ(shownIds(), QList<int>({3, 2, 1, 5, 4}));
    // Sorting by column 2 keeps column 1 as the second key; sorting by
    // column 1 again makes it first and column 2 second.
    grid->Sort(2, false, 0, true);
    EXPECT_EQ(grid->SortKeys()[0].column, 2);
    EXPECT_EQ(grid->SortKeys()[1].column, 1);
    grid->Sort(1, false, 0, true);
    EXPECT_EQ(grid->SortKeys()[0].column, 1);
    EXPECT_EQ(grid->SortKeys()[1].column, 2);
    EXPECT_EQ(grid->SortKeys()[2].column, 0);
    // A header click with Alt on a column whose sort sense is descending sorts ascending.
    grid->RecordColumn(1)->sortSense = false;
    grid->Sort(1, true, 0, true);
    EXPECT_EQ(shownIds(), QList<int>({4, 5, 1, 2, 3}));
    grid->ResetView();
    EXPECT_EQ(grid->SortKeys()[0].column, 0);
}

TEST_F(TagGridTest, RecordList_ShowsFieldsAndFollowsLinks)
{
    RecordWindowOptions().showSpouse = 1;
    Make();
    grid->SetRecordList(Ind(1));
    EXPECT_EQ(grid->Mode(), 1);
    CTreeBoxItem *top = grid->Box()->HeadItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->expandState, 1);
    CTreeBoxItem *fams = rowOfLabel(QStringLiteral("Spouse family"));
    ASSERT_NE(fams, nullptr);
    EXPECT_TRUE(grid->CellText(fams, 1).startsWith(QStringLiteral("...with ")))
        << grid->CellText(fams, 1).toStdString();
    // A click on the link's box follows it: the family's fields appear,
    // without John's own HUSB link back.
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, linkBoxPoint(fams));
    EXPECT_TRUE(fams->key & CTagGrid::kRowLinkFollowed);
    QStringList children;
    for (CTreeBoxItem *c = fams->firstChild; c; c = c->nextSibling)
        children << QString::number(reinterpret_cast<CDataNode *>(c->data)->GetTypeId());
    EXPECT_TRUE(children.contains(QStringLiteral("3130")));     // WIFE
    EXPECT_FALSE(children.contains(QStringLiteral("3066")));    // HUSB back to John
    EXPECT_TRUE(children.contains(QStringLiteral("3029")));     // CHIL
    // Unfollowing removes them again.
    grid->ToggleLink(fams);
    EXPECT_FALSE(fams->key & CTagGrid::kRowLinkFollowed);
    EXPECT_EQ(fams->firstChild, nullptr);
    // Selecting a field inside the record by its node.
    CDataNode *birth = Ind(1)->FindChild(3019);
    ASSERT_NE(birth, nullptr);
    EXPECT_TRUE(grid->SelectNode(birth->GetFirstChild()));
    EXPECT_EQ(reinterpret_cast<CDataNode *>(grid->Box()->Caret()->data), birth->GetFirstChild());
}

// Catches a double click that opens one level only, or follows a link: on the
// lone selected row it closes what is shown under it, or opens its whole
// subtree; a link row opens its own sub-fields without following the link.
TEST_F(TagGridTest, DoubleClick_ClosesOrOpensTheWholeSubtree)
{
    Make();
    grid->SetRecordList(Ind(1));
    CTreeBoxItem *top = grid->Box()->HeadItem();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->firstChild, nullptr);
    QTest::mouseDClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, labelPoint(top));
    EXPECT_EQ(top->firstChild, nullptr) << "rows shown under it close";
    QTest::mouseDClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, labelPoint(top));
    CTreeBoxItem *birth = nullptr;
    for (CTreeBoxItem *c = top->firstChild; c; c = c->nextSibling)
        if (reinterpret_cast<CDataNode *>(c->data)->GetTypeId() == 3019)
            birth = c;
    ASSERT_NE(birth, nullptr);
    EXPECT_NE(birth->firstChild, nullptr) << "the birth's fields open too";
    CTreeBoxItem *fams = rowOfLabel(QStringLiteral("Spouse family"));
    ASSERT_NE(fams, nullptr);
    QTest::mouseDClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, labelPoint(fams));
    EXPECT_FALSE(fams->key & CTagGrid::kRowLinkFollowed);
}

// A child's parents' family lists the children: "Show Child Opt" 2 keeps the
// child itself (marked as a back-link) because the family has another child;
// 1 hides it; 0 shows it unmarked... as a back-link all the same.
TEST_F(TagGridTest, LinkFilter_ShowChildOption)
{
    struct Case { int option; int children; bool williamShown; };
    const Case cases[] = {{2, 2, true}, {1, 1, false}, {0, 2, true}};
    for (const Case &c : cases) {
        RecordWindowOptions().showChild = c.option;
        Make();
        grid->SetRecordList(Ind(3));
        CTreeBoxItem *famc = rowOfLabel(QStringLiteral("Parents family"));
        ASSERT_NE(famc, nullptr);
        grid->ToggleLink(famc);
        int children = 0;
        bool william = false;
        for (CTreeBoxItem *r = famc->firstChild; r; r = r->nextSibling) {
            CDataNode *n = reinterpret_cast<CDataNode *>(r->data);
            if (n->GetTypeId() != 3029)
                continue;
            ++children;
            if (n->GetLinkedRecord() == Ind(3)) {
                william = true;
                EXPECT_TRUE(r->key & CTagGrid::kRowBackLink) << c.option;
            }
        }
        EXPECT_EQ(children, c.children) << c.option;
        EXPECT_EQ(william, c.williamShown) << c.option;
        delete grid;
    }
}

TEST_F(TagGridTest, ValueClickOnALink_SelectsTheLinkedRecord)
{
    Make();
    grid->SetRecordList(Ind(3));
    CTreeBoxItem *famc = rowOfLabel(QStringLiteral("Parents family"));
    ASSERT_NE(famc, nullptr);
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, valuePoint(famc));
    bool via = false;
    CDataNode *object = grid->GetCaretObject(false, nullptr, nullptr, &via);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(via);
    EXPECT_TRUE(object->IsRecord());
    QTest::mouseClick(grid->Box()->viewport(), Qt::LeftButton, Qt::NoModifier, labelPoint(famc));
    EXPECT_EQ(grid->GetCaretObject(false, nullptr, nullptr, &via), reinterpret_cast<CDataNode *>(famc->data));
    EXPECT_FALSE(via);
}

TEST_F(TagGridTest, Mode3_AddRecordChecksDuplicates)
{
    Make();
    CTreeBoxItem *r1 = grid->AddRecord(Ind(2));
    EXPECT_EQ(grid->Mode(), 3);
    EXPECT_EQ(grid->AddRecord(Ind(2)), r1);
    EXPECT_NE(grid->AddRecord(Ind(2), true, true), r1);
    grid->AddRecord(Ind(5));
    EXPECT_EQ(grid->Box()->RowCount(), 3u);
    EXPECT_EQ(grid->AddRecord(nullptr), nullptr);
    EXPECT_EQ(grid->CollectRowIds(0), QList<int>({2, 2, 5}));
}

TEST_F(TagGridTest, BulkRows_MapIdsAndOrder)
{
    Make();
    QHash<quintptr, CTreeBoxItem *> map;
    CTreeBoxItem *last = nullptr;
    for (int id : {5, 1, 5, 3})
        grid->AddRecordRow(Ind(id), &last, false, false, true, false, &map);
    grid->Box()->Refresh();
    EXPECT_EQ(shownIds(), QList<int>({5, 1, 3}));   // the second 5 found in the map
    // Sorted insertion by column 0 (surname first: Dupont, Jones, Smith).
    grid->AddRecordRow(Ind(2), &last, false, false, true, true, &map);
    grid->Box()->Refresh();
    EXPECT_EQ(shownIds().indexOf(2), 1);
    grid->LoadRowsFromList({5, 99, 2}, 0);
    EXPECT_EQ(shownIds(), QList<int>({5, 2}));   // the unknown id is skipped
    CTreeBoxItem *it = nullptr;
    QList<CDataNode *> objects;
    while (CDataNode *n = grid->NextRowObject(&it))
        objects << n;
    EXPECT_EQ(objects, QList<CDataNode *>({Ind(5), Ind(2)}));
}

TEST_F(TagGridTest, Layout_SortKeysAndWidthsRoundTrip)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    addBirthColumns();
    grid->Sort(2, false, 0, true);
    grid->Sort(1, true, 0, true);
    CPrefsWndLayout layout;
    grid->SaveSortKeys(&layout, 1);
    EXPECT_EQ(layout.GetColumnWidths(1), QList<int>({-2, 3, 1}));
    grid->ResetView();
    grid->LoadSortKeys(&layout, 1);
    EXPECT_EQ(grid->SortKeys()[0].column, 1);
    EXPECT_TRUE(grid->SortKeys()[0].reverse);
    EXPECT_EQ(grid->SortKeys()[1].column, 2);
    EXPECT_EQ(shownIds(), QList<int>({3, 2, 1, 5, 4}));
    grid->SetColumnWidth(1, 133);
    grid->GetColumnWidths(&layout, 0);
    grid->SetColumnWidth(1, 60);
    EXPECT_TRUE(grid->ApplyColumnWidths(&layout, 0));
    EXPECT_EQ(grid->GetColumnWidth(1), 133);
    CPrefsColumnSet set;
    grid->StoreColumnWidths(set, true);
    ASSERT_EQ(set.size(), 3);
    EXPECT_EQ(set[1].pixelWidth, 133);
}

TEST_F(TagGridTest, Mouse_SingleCtrlAndShiftSelection)
{
    Make(0, true);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeBox *box = grid->Box();
    auto click = [&](int index, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(box->viewport(), Qt::LeftButton, mods, labelPoint(box->GetItemAtRow(index)));
    };
    auto selectedIndexes = [&] {
        QList<int> out;
        for (CTreeBoxItem *r = box->GetNextSelectedItem(nullptr); r; r = box->GetNextSelectedItem(r))
            out << r->displayIndex;
        return out;
    };
    click(1, Qt::NoModifier);
    EXPECT_EQ(selectedIndexes(), QList<int>({1}));
    click(3, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), QList<int>({1, 3}));
    bool several = false;
    grid->GetSelectedObject(&several);
    EXPECT_TRUE(several);
    click(1, Qt::ControlModifier);
    EXPECT_EQ(selectedIndexes(), QList<int>({3}));
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);   // the range from the anchor
    EXPECT_EQ(selectedIndexes(), QList<int>({1, 2, 3}));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    EXPECT_EQ(selectedIndexes(), QList<int>({4}));
    QTest::keyClick(box, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(selectedIndexes(), QList<int>({3, 4}));
    EXPECT_GT(sink.selChanged, 0);
}

// A window that is the grid's sink and holds it as a child: its sink part is
// gone when its QWidget part hides the grid (the rows lose the focus) and
// deletes it. Catches the grid calling into the dead owner (the sanitizer run
// reports an invalid object type).
TEST_F(TagGridTest, OwnerDeletedWhileTheRowsHaveTheFocus)
{
    struct Owner : QWidget, CTagGridSink
    {
        int notices = 0;
        CTagGrid *ownGrid = nullptr;
        void OnSelChanging(CTagGrid *) override { ++notices; }
        void OnSelChanged(CTagGrid *) override { ++notices; }
        void OnKillFocus(CTagGrid *) override { ++notices; }
        void OnItemDeleting(CTagGrid *, CTreeBoxItem *) override { ++notices; }
    };
    auto *owner = new Owner;
    owner->resize(400, 300);
    owner->ownGrid = new CTagGrid;
    ASSERT_TRUE(owner->ownGrid->Create(false, 0, Rect(0, 0, 400, 300), owner, 600, false, 0, 0, owner, true,
                                       false, 0, false, 0));
    ASSERT_TRUE(owner->ownGrid->SetRecord(Individuals(), true, false, false));
    owner->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner));
    owner->activateWindow();
    owner->ownGrid->Box()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(owner->ownGrid->Sink(), owner);
    delete owner;
    QApplication::processEvents();
}

TEST_F(TagGridTest, FilterBar_NarrowsAndClears)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("sm"));
    EXPECT_EQ(grid->Box()->ShownRowCount(), 3);
    QTest::keyClicks(bar->Field(1), QStringLiteral("Wi"));
    EXPECT_EQ(shownIds(), QList<int>({3}));
    EXPECT_EQ(grid->Box()->Caret(), grid->Box()->GetItemAtRow(0));
    bar->ClearFilter();
    EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
    QTest::keyClicks(bar->Field(4), QStringLiteral("5"));
    EXPECT_EQ(IdOf(grid->Box()->Caret()), 5);
    EXPECT_TRUE(grid->Box()->Caret()->selected);
}

// Catches the given-names field matching the first given name only: "William
// Lewis" found nobody named "William Lewis /Smith/".
TEST_F(TagGridTest, FilterBar_SeveralGivenNames)
{
    auto *name = dynamic_cast<CEditNode *>(Ind(3)->FindChild(TypeId::NAME));
    ASSERT_NE(name, nullptr);
    const QString was = name->GetValue();
    name->AssignValue(QStringLiteral("William Lewis /Smith/"));
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(1), QStringLiteral("william  lewis"));
    EXPECT_EQ(shownIds(), QList<int>({3}));
    bar->ClearFilter();
    QTest::keyClicks(bar->Field(1), QStringLiteral("William Lewis Henry"));
    EXPECT_EQ(shownIds(), QList<int>());
    bar->ClearFilter();
    QTest::keyClicks(bar->Field(1), QStringLiteral("Wi"));
    EXPECT_EQ(shownIds(), QList<int>({3}));
    name->AssignValue(was);
}

// Catches a filter that tests the hidden rows again while the user narrows it
// (or only the shown ones when the user widens it), and one that forgets a
// field that did not change: the table of old and new texts, then the same
// through real key presses.
TEST_F(TagGridTest, FilterBar_NarrowingAndWideningTexts)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    const struct
    {
        const char *what;
        const char *old[4];
        const char *now[4];
        bool narrowing;
        int unchanged;   // bit per field
    } cases[] = {
        {"nothing before", {"", "", "", ""}, {"s", "", "", ""}, false, 0},
        {"a letter more", {"s", "", "", ""}, {"sm", "", "", ""}, true, 0b1110},
        {"same text, other case", {"sm", "", "", ""}, {"SM", "", "", ""}, true, 0b1111},
        {"a letter less", {"sm", "", "", ""}, {"s", "", "", ""}, false, 0},
        {"other text of the same length", {"sm", "", "", ""}, {"sa", "", "", ""}, false, 0},
        {"a new field", {"sm", "", "", ""}, {"sm", "w", "", ""}, true, 0b1101},
        {"a field emptied", {"sm", "w", "", ""}, {"sm", "", "", ""}, false, 0},
        {"from year raised", {"", "", "1850", ""}, {"", "", "1870", ""}, true, 0b1011},
        {"from year lowered", {"", "", "1850", ""}, {"", "", "1840", ""}, false, 0},
        {"from year removed", {"", "", "1850", ""}, {"", "", "", ""}, false, 0},
        {"to year lowered", {"", "", "", "1900"}, {"", "", "", "1880"}, true, 0b0111},
        {"to year raised", {"", "", "", "1880"}, {"", "", "", "1900"}, false, 0},
        {"year first typed", {"s", "", "", ""}, {"s", "", "", "19"}, true, 0b0111},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bar->ClearFilter();
        for (int i = 0; i < 4; ++i)
            bar->SetFieldText(i, QString::fromLatin1(c.old[i]));
        QString now[4];
        for (int i = 0; i < 4; ++i)
            now[i] = QString::fromLatin1(c.now[i]);
        bool unchanged[4] = {};
        EXPECT_EQ(grid->IsNarrowingFilter(345, now, unchanged), c.narrowing);
        if (c.narrowing)
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(unchanged[i], bool(c.unchanged & (1 << i))) << "field " << i;
    }

    // Narrowing tests only the changed field on the rows still shown. Once
    // in one walk, once with the rows tested in runs of two on several
    // threads (name tests only).
    LindorelTest::ScopedRuns runs;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
        bar->ClearFilter();
        QTest::keyClicks(bar->Field(0), QStringLiteral("s"));
        EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));
        QTest::keyClicks(bar->Field(1), QStringLiteral("w"));
        EXPECT_EQ(shownIds(), QList<int>({3}));
        // A hidden record's row is found only when hidden rows are asked for.
        EXPECT_EQ(grid->FindRecordRow(Ind(1)), nullptr);
        CTreeBoxItem *hiddenRow = grid->FindRecordRowEvenHidden(Ind(1));
        ASSERT_NE(hiddenRow, nullptr);
        EXPECT_TRUE(hiddenRow->hidden);
        EXPECT_EQ(reinterpret_cast<CDataNode *>(hiddenRow->data), Ind(1));
        ASSERT_NE(grid->FindRecordRow(Ind(3)), nullptr);
        EXPECT_EQ(reinterpret_cast<CDataNode *>(grid->FindRecordRow(Ind(3))->data), Ind(3));
        QTest::keyClick(bar->Field(1), Qt::Key_I);
        EXPECT_EQ(shownIds(), QList<int>({3}));
        // Deleting back tests every row again.
        QTest::keyClick(bar->Field(1), Qt::Key_Backspace);
        QTest::keyClick(bar->Field(1), Qt::Key_Backspace);
        EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));
        EXPECT_TRUE(grid->Box()->HasHiddenRows());
        QTest::keyClick(bar->Field(0), Qt::Key_Backspace);
        EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
        EXPECT_FALSE(grid->Box()->HasHiddenRows());
        CTagGrid::FilterValues values;
        EXPECT_FALSE(grid->GetFilterValues(345, values));   // nothing typed, nothing hidden
    }
}

// Catches a narrowing step that tests its unchanged fields again, or that
// reads a zero year as a bound.
TEST_F(TagGridTest, FilterBar_ValuesOfANarrowingStep)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("Sm"));
    QTest::keyClicks(bar->Field(2), QStringLiteral("18"));
    // What the grid sees when the from year grows from 18 to 187.
    bar->Field(2)->blockSignals(true);
    bar->Field(2)->setText(QStringLiteral("187"));
    bar->Field(2)->blockSignals(false);
    CTagGrid::FilterValues v;
    ASSERT_TRUE(grid->GetFilterValues(345, v));
    EXPECT_TRUE(v.active);
    EXPECT_TRUE(v.narrowing);
    EXPECT_EQ(v.texts[0], QString());   // unchanged: not tested again
    EXPECT_EQ(v.fromYear, 187);
    EXPECT_EQ(v.toYear, 0);
    // A negative or zero year is no year.
    bar->Field(2)->blockSignals(true);
    bar->Field(2)->setText(QStringLiteral("0"));
    bar->Field(2)->blockSignals(false);
    ASSERT_TRUE(grid->GetFilterValues(345, v));
    EXPECT_EQ(v.fromYear, 0);
}

// The year fields through real keys, with the date options. Life dates of
// the small family with estimates: John 1850-1910, Mary 1850-~1950, William
// 1880-~1980, Alice ~1862-~1995, Pierre 1849-~1949; without them Mary,
// William and Pierre have only their births and Alice nothing.
TEST_F(TagGridTest, FilterBar_YearsThroughKeys)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    // Once in one walk, once with the shown rows of each narrowing step
    // found in runs of two on several threads.
    LindorelTest::ScopedRuns runs;
    const bool estimates = Prefs::tgFiltEstDates, excludeUndated = Prefs::tgFiltExUndated;
    for (const RecordChunks::Tuning &tuning : {runs.Saved(), LindorelTest::ScopedRuns::kSplitSmall}) {
        SCOPED_TRACE(tuning.minItems);
        RecordChunks::Settings() = tuning;
        Prefs::tgFiltEstDates = estimates;
        Prefs::tgFiltExUndated = excludeUndated;
        QTest::keyClicks(bar->Field(3), QStringLiteral("1860"));
        EXPECT_EQ(shownIds(), QList<int>({1, 2, 5}));
        QTest::keyClicks(bar->Field(2), QStringLiteral("1950"));
        EXPECT_EQ(shownIds(), QList<int>({2}));   // Mary by her estimated death
        Prefs::tgFiltEstDates = false;
        grid->RefreshFilter();
        EXPECT_EQ(shownIds(), QList<int>());
        bar->ClearFilter();
        QTest::keyClicks(bar->Field(2), QStringLiteral("1870"));
        EXPECT_EQ(shownIds(), QList<int>({1, 3}));   // John by his death, William by his birth
        Prefs::tgFiltExUndated = false;
        grid->RefreshFilter();
        EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));   // undated Alice kept
        QTest::keyClick(bar->Field(2), Qt::Key_Backspace);   // from 187: every dated row again
        EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
        bar->ClearFilter();
        EXPECT_EQ(grid->Box()->ShownRowCount(), 5);
    }
}

// A family passes when its first partner does, or else its second; one
// without partners fails any active filter.
TEST_F(TagGridTest, FilterBar_FamiliesByEitherPartner)
{
    CDataNode *families = GetDataTreeSchema()->ListRoot(1);
    CDataNode *empty = families->AddChild();
    ASSERT_NE(empty, nullptr);
    CDataNode::BroadcastAndCommit();
    Make(346);
    grid->SetRecord(families, true, false, false);
    ASSERT_EQ(grid->Box()->ShownRowCount(), 2);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("jon"));   // the wife's surname
    EXPECT_EQ(shownIds(), QList<int>({1}));
    bar->ClearFilter();
    EXPECT_EQ(grid->Box()->ShownRowCount(), 2);
    QTest::keyClicks(bar->Field(1), QStringLiteral("Jo"));    // the husband's given name
    EXPECT_EQ(shownIds(), QList<int>({1}));
    QTest::keyClicks(bar->Field(1), QStringLiteral("x"));
    EXPECT_EQ(shownIds(), QList<int>());
    bar->ClearFilter();
    grid->SetRecord(nullptr, true, false, false);
    families->DeleteChild(empty);
    CDataNode::BroadcastAndCommit();
}

// Catches a template that filters with the wrong record test or field: each
// record kind's list, filled with records of its own, narrowed through the
// field that template gives the test.
TEST_F(TagGridTest, FilterBar_EveryRecordKindsTemplate)
{
    std::vector<std::pair<CDataNode *, CDataNode *>> made;   // root, record
    auto add = [&](int kind, std::initializer_list<std::pair<int, const char *>> fields) {
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        CDataNode *record = root ? root->AddChild() : nullptr;
        EXPECT_NE(record, nullptr) << kind;
        if (!record)
            return;
        for (const auto &[typeId, text] : fields)
            record->SetChildText(typeId, QString::fromUtf8(text));
        made.emplace_back(root, record);
    };
    add(2, {{TypeId::TEXT, "Found in the attic"}});
    add(2, {});   // no text: fails any note filter
    add(8, {{TypeId::TEXT, "Leeds, Yorkshire"}});
    add(8, {{TypeId::TEXT, "York"}});
    add(4, {{TypeId::NAME, "West Riding Archive"}});
    add(4, {{TypeId::NAME, "Parish chest"}});
    add(9, {{TypeId::TEXT, "Census of 1851\nType: Census search\nStatus: Open"}});
    add(9, {{TypeId::TEXT, "Wills\nStatus: Closed"}});
    add(10, {{TypeId::NAME, "Census, England"}, {TypeId::CATG, "Census Records"}});
    add(10, {{TypeId::NAME, "Will"}, {TypeId::COLL, "Essentials"}});
    CDataNode::BroadcastAndCommit();
    const struct
    {
        int kind;
        unsigned templateId;
        int field;
        const char *text;
        int shown;
    } cases[] = {
        {2, 347, 0, "found", 1},     {2, 347, 0, "attic", 0},      // the start of the text only
        {3, 348, 0, "reg", 1},       {3, 348, 0, "regs", 0},       // start of any word (the default)
        {3, 348, 1, "a", 0},         // a source without template fails a template text
        {8, 349, 0, "york", 2},      {8, 349, 0, "lee", 1},
        {4, 772, 0, "riding", 1},    {4, 772, 1, "a", 0},          // no address
        {9, 1089, 0, "wills", 1},    {9, 1089, 1, "census", 1},    {9, 1089, 2, "closed", 1},
        {10, 1091, 0, "eng", 1},     {10, 1091, 1, "ess", 1},      {10, 1091, 2, "cens", 1},
        {10, 1092, 3, "x", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.templateId) + " " + c.text);
        delete grid;
        Make(c.templateId);
        grid->SetRecord(CDataNode::GetRecordRoot(c.kind), true, false, false);
        const int all = grid->Box()->ShownRowCount();
        EXPECT_EQ(all, c.kind == 3 ? 1 : 2);
        QTest::keyClicks(grid->FilterBar()->Field(c.field), QString::fromUtf8(c.text));
        EXPECT_EQ(grid->Box()->ShownRowCount(), c.shown);
        grid->FilterBar()->ClearFilter();
        EXPECT_EQ(grid->Box()->ShownRowCount(), all);
    }
    // Research notes have no name: their rows read as their titles (the
    // first line of the text), never blank.
    delete grid;
    Make(1089);
    grid->SetRecord(CDataNode::GetRecordRoot(9), true, false, false);
    QStringList titles = shownLabels();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Census of 1851"), QStringLiteral("Wills")}));
    delete grid;
    grid = nullptr;
    for (const auto &[root, record] : made)
        root->DeleteChild(record);
    CDataNode::BroadcastAndCommit();
}

// Catches the Options button that changes the preferences without filtering
// again: "Include Husbands' Surnames" adds Mary Jones to the Smiths.
TEST_F(TagGridTest, FilterBar_OptionsRefilterOnOk)
{
    class TickHusbandsSurnames final : public CTreeGridFilterOptionsSink
    {
    public:
        bool RunFilterOptions(QWidget *) override
        {
            if (!accept)
                return false;
            Prefs::tgFiltHusbSurn = true;
            return true;
        }
        bool accept = false;
    } dialog;
    LindorelTest::ScopedSink<CTreeGridFilterOptionsSink> use(SetTreeGridFilterOptionsSink,
                                                             GetTreeGridFilterOptionsSink, &dialog);
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("Smi"));
    EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));
    auto *options = bar->findChild<QPushButton *>(QStringLiteral("2759"));
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(options, Qt::LeftButton);   // cancelled
    EXPECT_EQ(shownIds(), QList<int>({1, 3, 4}));
    dialog.accept = true;
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_EQ(shownIds(), QList<int>({1, 2, 3, 4}));
    Prefs::tgFiltHusbSurn = false;
}

// Go To: the typed id selects the shown record and keeps it in view; an id
// no shown row has leaves the selection alone.
TEST_F(TagGridTest, FilterBar_GoToShownRecordsOnly)
{
    Make(345);
    grid->SetRecord(Individuals(), true, false, false);
    CTreeGridHeadDlg *bar = grid->FilterBar();
    QTest::keyClicks(bar->Field(0), QStringLiteral("Smith"));
    QTest::keyClicks(bar->Field(4), QStringLiteral("4"));
    EXPECT_EQ(IdOf(grid->Box()->Caret()), 4);
    EXPECT_TRUE(grid->Box()->Caret()->selected);
    const int selections = sink.selChanged;
    QTest::keyClick(bar->Field(4), Qt::Key_Backspace);
    QTest::keyClicks(bar->Field(4), QStringLiteral("5"));   // Pierre is filtered out
    EXPECT_EQ(IdOf(grid->Box()->Caret()), 4);
    QTest::keyClicks(bar->Field(4), QStringLiteral("0"));   // no record 50
    EXPECT_EQ(IdOf(grid->Box()->Caret()), 4);
    EXPECT_EQ(sink.selChanged, selections);
}

// Catches columns that cut their texts off while the grid had room to spare:
// with fitColumns they grow into it (not past it), and stop following once
// the user sizes a column.
TEST_F(TagGridTest, FitColumns_GrowIntoTheRoomUntilTheUserSizesOne)
{
    Make();
    grid->fitColumns = true;
    grid->SetRecord(Individuals(), false, false, false);
    addBirthColumns();
    grid->SetColumnWidth(0, 40);
    grid->Header()->SetColumnWidth(1, 30, false);
    grid->keepColumns = true;
    grid->Rebuild();
    CTreeBox *box = grid->Box();
    const QFontMetrics fm(box->font());
    for (CTreeBoxItem *r = box->HeadItem(); r; r = r->nextSibling) {
        EXPECT_GE(grid->GetColumnWidth(0), grid->GetLabelLeft(r) + fm.horizontalAdvance(grid->LabelText(r)))
            << grid->LabelText(r).toStdString();
        EXPECT_GE(grid->Header()->GetColumnWidth(1, true), fm.horizontalAdvance(grid->CellText(r, 1)))
            << grid->CellText(r, 1).toStdString();
    }
    EXPECT_LE(grid->GetColumnWidth(0) + grid->Header()->GetColumnWidth(1, true), box->viewport()->width());

    // A narrow grid: nothing grows past the room.
    grid->Header()->SetColumnWidth(1, 30, false);
    grid->SetColumnWidth(0, 40);
    parent.resize(120, 360);
    grid->resize(120, 360);
    QApplication::processEvents();
    EXPECT_LE(grid->GetColumnWidth(0) + grid->Header()->GetColumnWidth(1, true), 120);

    // Once the user has dragged a column's edge, a wider window leaves the
    // widths alone.
    CColumnHeader *header = grid->Header();
    const int edge = header->EffectiveRight(0) - header->ScrollOffset();
    const int y = header->height() / 2;
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(edge - 1, y));
    QTest::mouseMove(header, QPoint(edge + 10, y));
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(edge + 10, y));
    const int label = grid->GetColumnWidth(0);
    parent.resize(640, 360);
    grid->resize(640, 360);
    QApplication::processEvents();
    EXPECT_EQ(grid->GetColumnWidth(0), label);
    grid->keepColumns = false;
}

// A small grid rendered to a PNG: not blank, and each row's label is drawn
// where the hit test places that row.
TEST_F(TagGridTest, Screenshot_RowTextsWhereTheHitTestSays)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    addBirthColumns();
    grid->Sort(0, false, 0, true);
    QApplication::processEvents();
    const QImage image = LindorelTest::GrabImage(grid);
    const QString png = LindorelTest::homeDir() + QStringLiteral("/taggrid.png");
    ASSERT_TRUE(image.save(png));
    EXPECT_GT(UiTest::DistinctColours(image), 4);
    CTreeBox *box = grid->Box();
    const QImage rows = LindorelTest::GrabImage(box->viewport()).convertToFormat(QImage::Format_RGB32);
    const QRgb bg = rows.pixel(rows.width() - 3, rows.height() - 3);
    const QFontMetrics fm(box->font());
    for (int i = 1; i < box->ShownRowCount(); ++i) {   // row 0 is selected (highlight box)
        CTreeBoxItem *row = box->GetItemAtRow(i);
        const QPoint at = labelPoint(row);
        int part = -1;
        EXPECT_EQ(box->HitTest(at.x(), at.y(), &part), row);
        EXPECT_EQ(part, CTreeBox::kPartFirstColumn);
        // Ink spans the label's measured width within the row's band.
        const int top = box->RowTop(row);
        int first = -1, last = -1;
        for (int x = 0; x < grid->Header()->EffectiveRight(0) - 2; ++x)
            for (int y = top + 1; y < top + box->RowHeight() - 1; ++y)
                if (rows.pixel(x, y) != bg && x > grid->GetLabelLeft(row) - 2) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        const int width = fm.horizontalAdvance(grid->LabelText(row));
        EXPECT_GE(first, grid->GetLabelLeft(row) - 2) << i;
        // A selected row's box reaches the label text gap past the text.
        EXPECT_NEAR(last - first, width, row->selected ? 7 : 4) << i << " " << grid->LabelText(row).toStdString();
        // The date column holds ink exactly where a birth date exists.
        const bool hasDate = !grid->CellText(row, 1).isEmpty();
        int ink = 0;
        for (int x = grid->Header()->EffectiveRight(0) + 2; x < grid->Header()->EffectiveRight(1) - 2; ++x)
            for (int y = top + 1; y < top + box->RowHeight() - 1; ++y)
                ink += rows.pixel(x, y) != bg ? 1 : 0;
        EXPECT_EQ(ink > 0, hasDate) << i;
    }
}

// Catches a yes/no column written as a word instead of the tick image: the
// cell of a record for which the test holds shows exactly the built-in tick,
// the other cells nothing.
TEST_F(TagGridTest, BooleanColumn_DrawsTheTick)
{
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    grid->ResetColumns();
    CPrefsColData born;
    born.heading = QStringLiteral("Born?");
    born.expression = QStringLiteral("=Exists(%INDI.BIRT%)");
    born.pixelWidth = 80;
    ASSERT_TRUE(grid->AddColumnFromColData(born, 7));
    grid->Box()->DeselectAll(nullptr, false, false);
    QApplication::processEvents();
    CTreeBox *box = grid->Box();
    // Compared in screen pixels: the tick is drawn at the same place on a
    // picture of the same size and scale as the grabbed rows.
    const QPixmap grabbed = box->viewport()->grab();
    const qreal dpr = grabbed.devicePixelRatio();
    const QImage rows = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb bg = rows.pixel(rows.width() - 3, rows.height() - 3);
    const int size = box->BuiltInPixels();
    const int left = grid->Header()->EffectiveRight(0) + grid->Header()->AverageCharWidth() - box->HorizontalPosition();
    int ticks = 0, blanks = 0;
    for (int i = 0; i < box->ShownRowCount(); ++i) {
        CTreeBoxItem *row = box->GetItemAtRow(i);
        auto *record = reinterpret_cast<CDataNode *>(row->data);
        const bool born = record->FindChild(3019) != nullptr;
        const int top = box->RowTop(row) + box->RowHeight() / 2 - size / 2;
        QImage tick(rows.size(), QImage::Format_RGB32);
        tick.setDevicePixelRatio(dpr);
        tick.fill(bg);
        {
            QPainter p(&tick);
            ASSERT_TRUE(box->DrawImage(&p, 12, left, top));
        }
        const QRect cell(QPoint(int(std::floor(left * dpr)), int(std::floor(top * dpr))),
                         QPoint(int(std::ceil((left + size) * dpr)) - 1, int(std::ceil((top + size) * dpr)) - 1));
        bool same = true, blank = true;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb pixel = rows.pixel(x, y);
                same = same && pixel == tick.pixel(x, y);
                blank = blank && pixel == bg;
            }
        EXPECT_EQ(same, born) << i;
        EXPECT_EQ(blank, !born) << i;
        (born ? ticks : blanks) += 1;
    }
    EXPECT_GT(ticks, 0);
    EXPECT_GT(blanks, 0);
}

// Catches a named-list cell whose check cannot be clicked: a click on the
// check adds the row's record to the list, a second takes it out again.
TEST_F(TagGridTest, NamedListCell_ClickOnTheCheckToggles)
{
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Grid Friends"), false);
    ASSERT_NE(list, nullptr);
    list->RemoveAll();
    Make();
    grid->SetRecord(Individuals(), true, false, false);
    grid->ResetColumns();
    CPrefsColData member;
    member.heading = QStringLiteral("Friend");
    member.expression = QStringLiteral("=IsInList(,\"Grid Friends\")");
    member.pixelWidth = 80;
    ASSERT_TRUE(grid->AddColumnFromColData(member, 7));
    QApplication::processEvents();
    CTreeBox *box = grid->Box();
    CTreeBoxItem *row = box->GetItemAtRow(1);
    ASSERT_NE(row, nullptr);
    auto *record = reinterpret_cast<CRecordNode *>(row->data);
    const int size = box->BuiltInPixels();
    const QPoint check(grid->Header()->EffectiveRight(0) + grid->Header()->AverageCharWidth() + size / 2 -
                           box->HorizontalPosition(),
                       box->RowTop(row) + box->RowHeight() / 2);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, check);
    EXPECT_NE(list->FindItem(record), nullptr);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, check + QPoint(0, 0));
    EXPECT_EQ(list->FindItem(record), nullptr);
}

TEST(RecordWindowOptionsTest, DefaultsAndParts)
{
    CRecordWindowOptions o;
    EXPECT_TRUE(o.surnamesFirst);
    EXPECT_EQ(o.font.lfHeight, 100);
    EXPECT_EQ(o.font.lfFaceName, QStringLiteral("Tahoma"));
    EXPECT_EQ(o.KindColour(1, 1), Rgb(128, 64, 0));
    EXPECT_EQ(o.KindColour(3, 3), Rgb(255, 255, 191));
    EXPECT_EQ(o.KindColour(0, 3), ColorRef(-1));
    EXPECT_TRUE(o.colours[CRecordWindowOptions::kColourSentence].hasTransparent);
    EXPECT_EQ(o.tabSettings[1], 2);
    EXPECT_EQ(o.tabSettings[5], 1);
    CRecordWindowOptions other;
    other.showChild = 0;
    other.surnamesFirst = false;
    other.colours[0].colour = Rgb(1, 2, 3);
    o.Assign(other, CRecordWindowOptions::kPartBackLinks);
    EXPECT_EQ(o.showChild, 0);
    EXPECT_TRUE(o.surnamesFirst);
    EXPECT_EQ(o.colours[0].colour, Rgb(0, 0, 0));
    o.Assign(other, CRecordWindowOptions::kPartColours);
    EXPECT_EQ(o.colours[0].colour, Rgb(1, 2, 3));
    o.SetDefaults(CRecordWindowOptions::kPartColours);
    EXPECT_EQ(o.colours[0].colour, Rgb(0, 0, 0));
}

TEST(RecordWindowOptionsTest, SaveAndLoad_RoundTrip)
{
    CRecordWindowOptions o;
    o.showPedigree = false;
    o.showSpouse = 0;
    o.tabSettings[3] = 2;
    o.colours[5].colour = Rgb(10, 20, 30);
    o.colours[CRecordWindowOptions::kColourSentence].transparent = true;
    o.font.lfHeight = 120;
    o.font.lfFaceName = QStringLiteral("DejaVu Sans");
    o.Save();
    CRecordWindowOptions back;
    back.Load();
    EXPECT_TRUE(back.loaded);
    EXPECT_FALSE(back.showPedigree);
    EXPECT_EQ(back.showSpouse, 0);
    EXPECT_EQ(back.tabSettings[3], 2);
    EXPECT_EQ(back.colours[5].colour, Rgb(10, 20, 30));
    EXPECT_TRUE(back.colours[CRecordWindowOptions::kColourSentence].transparent);
    EXPECT_EQ(back.font.lfHeight, 120);
    EXPECT_EQ(back.font.lfFaceName, QStringLiteral("DejaVu Sans"));
    // Restore the defaults for the other tests.
    CRecordWindowOptions().Save();
}

// Row labels: a closed event row reads as its fact's sentence, an open one
// by its type; the record flags read as the flags set while closed.
TEST_F(TagGridTest, RowLabels_FactSentencesAndClosedFlags)
{
    Make();
    grid->SetRecordList(Ind(1));
    CDataNode *birth = Ind(1)->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    ASSERT_FALSE(FactSentenceTemplate(birth, false).isEmpty()) << "the fact set tells births in a sentence";
    const QString sentence = FactSentence(birth, static_cast<CIndRec *>(Ind(1)));
    ASSERT_FALSE(sentence.isEmpty());
    CTreeBoxItem *row = nullptr;
    for (CTreeBoxItem *r = grid->Box()->HeadItem()->firstChild; r && !row; r = r->nextSibling)
        if (reinterpret_cast<CDataNode *>(r->data) == birth)
            row = r;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->expandState, 1);
    EXPECT_EQ(grid->LabelText(row), sentence);
    grid->Box()->ExpandItem(row, true, 1);
    ASSERT_EQ(row->expandState, 1);
    EXPECT_EQ(grid->LabelText(row), birth->GetTypeLabel());
}

// A source-template field of a source without that template says so.
TEST_F(TagGridTest, RowLabels_UndefinedTemplateField)
{
    CDataNode *sources = GetDataTreeSchema()->ListRoot(3);
    ASSERT_NE(sources, nullptr);
    auto *source = dynamic_cast<CSrcRec *>(sources->GetFirstChild());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->GetTemplate(), nullptr);
    CSdFieldNode *field = CSdFieldNode::AddTo(source, 0, QStringLiteral("PAGE"), QStringLiteral("12"));
    ASSERT_NE(field, nullptr);
    Make();
    grid->SetRecordList(source);
    CTreeBoxItem *row = nullptr;
    for (CTreeBoxItem *r = grid->Box()->HeadItem()->firstChild; r && !row; r = r->nextSibling)
        if (reinterpret_cast<CDataNode *>(r->data) == field)
            row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(grid->LabelText(row), QStringLiteral("Undefined Template Field (PAGE)"));
    delete grid;
    grid = nullptr;
    source->DeleteChild(field);
    CDataNode::BroadcastAndCommit();
}

// A person's NAME row shows the name as its field edits it: with "Surname
// Slashes" set (the default) without the slashes where a plain name does
// not need them, otherwise as stored; an empty name reads as unnamed.
TEST_F(TagGridTest, NameRows_FollowTheSurnameSlashesPreference)
{
    auto *name = dynamic_cast<CNameNode *>(Ind(5)->FindChild(TypeId::NAME));
    ASSERT_NE(name, nullptr);
    const QString stored = name->GetValue();
    const int preference = CNameNode::surnameSlashes;
    Make();
    grid->SetRecordList(Ind(5));
    CTreeBoxItem *row = nullptr;
    for (CTreeBoxItem *r = grid->Box()->HeadItem()->firstChild; r && !row; r = r->nextSibling)
        if (reinterpret_cast<CDataNode *>(r->data) == name)
            row = r;
    ASSERT_NE(row, nullptr);

    struct Case
    {
        const char *stored;
        const char *withoutSlashes;   // "Surname Slashes" 1: only when necessary
        const char *withSlashes;      // 0: always
    };
    const Case cases[] = {
        {"Pierre /Dupont/", "Pierre Dupont", "Pierre /Dupont/"},
        {"Jean Pierre /Dupont/", "Jean Pierre Dupont", "Jean Pierre /Dupont/"},
        {"Jan /van der Berg/", "Jan /van der Berg/", "Jan /van der Berg/"},
        {"Pierre /Dupont/ Jr", "Pierre /Dupont/ Jr", "Pierre /Dupont/ Jr"},
        {"/Dupont/ Pierre", "/Dupont/ Pierre", "/Dupont/ Pierre"},
        {"Pierre //", "Pierre //", "Pierre //"},
        {"Pierre", "Pierre", "Pierre"},
        {"", "[unnamed person]", "[unnamed person]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        name->AssignValue(QString::fromUtf8(c.stored));
        CNameNode::surnameSlashes = 1;
        EXPECT_EQ(grid->CellText(row, 1), QString::fromUtf8(c.withoutSlashes));
        CNameNode::surnameSlashes = 0;
        EXPECT_EQ(grid->CellText(row, 1), QString::fromUtf8(c.withSlashes));
    }
    CNameNode::surnameSlashes = preference;
    name->AssignValue(stored);
}
