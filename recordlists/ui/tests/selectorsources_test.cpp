// The multi-record selector's other sources over the small family (John and
// Mary Smith with William and Alice in F1; Pierre alone): relatives by
// generations and spouses, records dropped on the selection, the read-only
// named-lists page, the "M" menu and the family query's type question.

#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/selrelsdlg.h"
#include "recordlists/ui/tests/recwndfixture.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/tree/datanode.h"
#include "model/tree/recordrefs.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"
#include "ui/clipformats.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"
#include "testing/activeselection.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <set>

namespace {

using RecordsTest::FamilyWindowTest;

class SelectorSourcesTest : public FamilyWindowTest
{
protected:
    void TearDown() override
    {
        TestModal().OnDialog({});
        TestModal().OnMenuId({});
        SetSelectorFamilyQueryTypeAsker(nullptr);
        FamilyWindowTest::TearDown();
    }
    static CDataNode *Rec(int kind, int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return r;
    }
    // Selects one row of a grid and puts the caret on it.
    static void PutCaret(CTagGrid *grid, const CDataNode *record)
    {
        grid->Box()->DeselectAll(nullptr, true, false);
        CTreeBoxItem *row = grid->FindRecordRow(record);
        ASSERT_NE(row, nullptr);
        grid->Box()->SelectItem(row, true, true);
        grid->Box()->SetCaretItem(row, true);
    }
    static std::set<CDataNode *> AsSet(const std::vector<CDataNode *> &rows)
    {
        return std::set<CDataNode *>(rows.begin(), rows.end());
    }
    static QMimeData *Dragged(std::initializer_list<CDataNode *> records)
    {
        QList<CRecordNode *> list;
        for (CDataNode *r : records)
            list.append(static_cast<CRecordNode *>(r));
        auto *data = new QMimeData;
        data->setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList(list));
        return data;
    }
};

} // namespace

TEST_F(SelectorSourcesTest, RelativesAreAddedByGenerationsAndSpouses)
{
    // answer: "all", a number of generations, or "" for Cancel; spouses ticks the box.
    const struct {
        int kind, subject;
        CSelectorDlg::Relatives which;
        const char *answer;
        bool spouses;
        std::vector<std::pair<int, int>> expected;   // (kind, n)
    } cases[] = {
        {0, 3, CSelectorDlg::kAncestors, "all", false, {{0, 3}, {0, 1}, {0, 2}}},
        {0, 3, CSelectorDlg::kAncestors, "1", false, {{0, 3}}},
        {0, 1, CSelectorDlg::kDescendants, "all", false, {{0, 1}, {0, 3}, {0, 4}}},
        {0, 1, CSelectorDlg::kDescendants, "all", true, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {0, 1, CSelectorDlg::kDescendants, "", false, {}},
        {0, 2, CSelectorDlg::kSpouses, nullptr, false, {{0, 2}, {0, 1}}},
        {0, 5, CSelectorDlg::kSpouses, nullptr, false, {{0, 5}}},
        // Families: the collected individuals' spouse families.
        {1, 3, CSelectorDlg::kAncestors, "all", false, {{1, 1}}},
        {1, 1, CSelectorDlg::kSpouses, nullptr, false, {{1, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " subject " << c.subject << " which " << c.which
                                        << " answer " << (c.answer ? c.answer : "-"));
        CSelectorDlg dialog(c.kind);
        ASSERT_TRUE(dialog.Prepare());
        if (c.kind == 1)
            dialog.SelectPage(dialog.IndividualsPage());
        CTagGrid *page = c.kind == 1 ? dialog.IndividualsGrid() : dialog.AvailableGrid();
        PutCaret(page, Rec(0, c.subject));
        ASSERT_EQ(dialog.RelativesSubject(), Rec(0, c.subject));
        QString label;
        TestModal().OnDialog([&](QDialog *d) {
            auto *ask = dynamic_cast<CSelRelsDlg *>(d);
            if (!ask || !ask->Initialise() || !c.answer || !*c.answer)
                return int(QDialog::Rejected);
            label = ask->Label()->text();
            if (QString::fromLatin1(c.answer) != QLatin1String("all")) {
                ask->CountEdit()->setText(QString::fromLatin1(c.answer));
                ask->MaxButton()->setChecked(true);
            }
            ask->SpousesBox()->setChecked(c.spouses);
            ask->accept();
            return ask->result();
        });
        CUtMessageScript messages({kIdOk});
        const int added = dialog.AddRelatives(c.which);
        std::set<CDataNode *> want;
        for (const auto &e : c.expected)
            want.insert(Rec(e.first, e.second));
        EXPECT_EQ(AsSet(dialog.Rows()), want);
        EXPECT_EQ(added, int(want.size()));
        if (c.which == CSelectorDlg::kSpouses) {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Captions().value(0), QStringLiteral("Add Spouses"));
            EXPECT_TRUE(messages.Texts()[0].startsWith(c.kind == 1 ? QStringLiteral("Add families (as spouse) of ")
                                                                    : QStringLiteral("Add ")));
        } else if (c.answer && *c.answer) {
            EXPECT_TRUE(label.contains(c.which == CSelectorDlg::kAncestors ? QStringLiteral("ancestors")
                                                                            : QStringLiteral("descendants")))
                << label.toStdString();
        }
        // Asking again adds nothing twice.
        PutCaret(page, Rec(0, c.subject));
        CUtMessageScript again({kIdOk});
        EXPECT_EQ(dialog.AddRelatives(c.which), 0);
        EXPECT_EQ(int(dialog.Rows().size()), int(want.size()));
    }
}

TEST_F(SelectorSourcesTest, RelativesNeedOneIndividualCaret)
{
    CSelectorDlg dialog(0);
    ASSERT_TRUE(dialog.Prepare());
    dialog.AvailableGrid()->Box()->DeselectAll(nullptr, true, false);
    EXPECT_EQ(dialog.RelativesSubject(), nullptr);
    dialog.AddRecords({Rec(0, 1)});
    PutCaret(dialog.SelectionGrid(), Rec(0, 1));
    EXPECT_EQ(dialog.RelativesSubject(), Rec(0, 1));
    // A caret on the page as well: no subject, the button is disabled.
    PutCaret(dialog.AvailableGrid(), Rec(0, 2));
    EXPECT_EQ(dialog.RelativesSubject(), nullptr);
    dialog.AvailableGrid()->Box()->DeselectAll(nullptr, true, false);
    dialog.SelectionGrid()->Box()->DeselectAll(nullptr, true, false);
    EXPECT_FALSE(dialog.RelativesButton()->isEnabled());
    // Sources never offer it.
    CSelectorDlg sources(3);
    ASSERT_TRUE(sources.Prepare());
    sources.AddRecords({Rec(3, 1)});
    PutCaret(sources.SelectionGrid(), Rec(3, 1));
    EXPECT_EQ(sources.RelativesSubject(), nullptr);
    // The menu: Cancel there adds nothing.
    PutCaret(dialog.AvailableGrid(), Rec(0, 3));
    QStringList entries;
    TestModal().OnMenuId([&entries](QMenu *menu) {
        for (QAction *a : menu->actions())
            entries << a->text();
        return 0;
    });
    EXPECT_EQ(dialog.AddRelativesFromMenu(), 0);
    EXPECT_EQ(entries, (QStringList{"Ancestors...", "Descendants...", "Spouses..."}));
}

TEST_F(SelectorSourcesTest, GenerationsDialogRefusesMissingOrBadCounts)
{
    const struct {
        const char *text;
        const char *message;   // null: accepted
        int generations;
    } cases[] = {
        {"", "Missing number of generations", 0},
        {"   ", "Missing number of generations", 0},
        {"0", "Invalid number of generations.", 0},
        {"-2", "Invalid number of generations.", 0},
        {"two", "Invalid number of generations.", 0},
        {" 3 ", nullptr, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        CSelRelsDlg dialog;
        dialog.subject = static_cast<CIndRec *>(Rec(0, 2));
        dialog.ancestors = false;
        dialog.families = true;
        ASSERT_TRUE(dialog.Initialise());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add Descendants"));
        EXPECT_TRUE(dialog.Label()->text().startsWith(QStringLiteral("Add families of ")));
        EXPECT_TRUE(dialog.Label()->text().endsWith(QStringLiteral(" and her descendants")));
        EXPECT_EQ(dialog.SpousesBox()->text(), QStringLiteral("Include Families of Spouses"));
        EXPECT_TRUE(dialog.AllButton()->isChecked());
        // Typing a number chooses "Max Generations:".
        dialog.CountEdit()->setFocus();
        dialog.CountEdit()->selectAll();
        dialog.CountEdit()->insert(QString::fromLatin1(c.text));
        EXPECT_TRUE(dialog.MaxButton()->isChecked());
        CUtMessageScript messages({kIdOk});
        dialog.accept();
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1);
            EXPECT_EQ(messages.Texts()[0], QString::fromLatin1(c.message));
            EXPECT_NE(dialog.result(), int(QDialog::Accepted));
        } else {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
            EXPECT_FALSE(dialog.allGenerations);
            EXPECT_EQ(dialog.generations, c.generations);
        }
    }
    // "All" empties the number; no subject ends the dialog.
    CSelRelsDlg all;
    all.subject = static_cast<CIndRec *>(Rec(0, 1));
    ASSERT_TRUE(all.Initialise());
    EXPECT_TRUE(all.Label()->text().endsWith(QStringLiteral(" and his ancestors")));
    all.CountEdit()->insert(QStringLiteral("4"));
    all.AllButton()->click();
    EXPECT_TRUE(all.CountEdit()->text().isEmpty());
    EXPECT_TRUE(all.AllButton()->isChecked());
    CSelRelsDlg none;
    EXPECT_FALSE(none.Initialise());
}

TEST_F(SelectorSourcesTest, DroppedRecordsAreAddedOnceWithTheirMessages)
{
    CSelectorDlg people(0);
    ASSERT_TRUE(people.Prepare());
    std::unique_ptr<QMimeData> drop(Dragged({Rec(0, 1), Rec(0, 1), Rec(1, 1), Rec(0, 4)}));
    // The selection takes the node-list format.
    EXPECT_NE(people.SelectionGrid()->OnDragEnter(nullptr, drop.get(), 0, QPoint()), 0);
    CUtMessageScript messages({kIdOk, kIdOk});
    EXPECT_EQ(people.DropRecords(drop.get()), 2);
    EXPECT_EQ(people.DropRecords(drop.get()), 0);
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(AsSet(people.Rows()), (std::set<CDataNode *>{Rec(0, 1), Rec(0, 4)}));
    std::unique_ptr<QMimeData> source(Dragged({Rec(3, 1)}));
    EXPECT_EQ(people.DropRecords(source.get()), 0);
    EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Selection includes no records of the required type"));

    CSelectorDlg families(1);
    ASSERT_TRUE(families.Prepare());
    std::unique_ptr<QMimeData> couple(Dragged({Rec(0, 1), Rec(0, 2)}));
    EXPECT_EQ(families.DropRecords(couple.get()), 1);
    EXPECT_EQ(families.Rows(), (std::vector<CDataNode *>{Rec(1, 1)}));
    std::unique_ptr<QMimeData> single(Dragged({Rec(0, 5)}));
    EXPECT_EQ(families.DropRecords(single.get()), 0);
    EXPECT_EQ(messages.Texts().value(1), QStringLiteral("The individual(s) in the selection have no spouse families"));
    // Text is not a record list.
    QMimeData text;
    text.setText(QStringLiteral("John"));
    EXPECT_EQ(families.DropRecords(&text), 0);
    EXPECT_EQ(messages.Count(), 2);
}

TEST_F(SelectorSourcesTest, NamedListsPageIsASourceAndMFillsAList)
{
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Selector source"), false);
    ASSERT_NE(list, nullptr);
    list->RemoveAll();
    for (int i : {2, 5})
        list->AddRecord(static_cast<CRecordNode *>(Rec(0, i)), false, true);
    list->AddRecord(static_cast<CRecordNode *>(Rec(1, 1)), false, true);

    const struct {
        int kind;
        std::vector<std::pair<int, int>> expected;
    } cases[] = {{0, {{0, 2}, {0, 5}}}, {1, {{1, 1}}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        CSelectorDlg dialog(c.kind);
        ASSERT_TRUE(dialog.Prepare());
        ASSERT_GE(dialog.NamedListsPage(), 0);
        EXPECT_EQ(dialog.Tabs()->tabText(dialog.NamedListsPage()), QStringLiteral("Named Lists"));
        EXPECT_TRUE(dialog.NamedListsPane()->IsReadOnly());
        dialog.SelectPage(dialog.NamedListsPage());
        EXPECT_GT(dialog.NamedListsPane()->Box()->Tree()->RowCount(), 0u);
        dialog.NamedListsPane()->SelectList(list);
        EXPECT_EQ(dialog.AddAll(), int(c.expected.size()));
        std::set<CDataNode *> want;
        for (const auto &e : c.expected)
            want.insert(Rec(e.first, e.second));
        EXPECT_EQ(AsSet(dialog.Rows()), want);
        EXPECT_EQ(dialog.AddAll(), 0);
    }
    // The FamilySearch purpose has no named-lists page.
    CSelectorDlg matched(0, nullptr, CSelectorDlg::kFamilySearch);
    ASSERT_TRUE(matched.Prepare());
    EXPECT_EQ(matched.NamedListsPage(), -1);

    // "M" > Add All puts the selection into a new list.
    CSelectorDlg dialog(0);
    ASSERT_TRUE(dialog.Prepare());
    dialog.AddRecords({Rec(0, 1), Rec(0, 3)});
    TestModal().OnMenuId([](QMenu *menu) {
        for (QAction *a : menu->actions())
            if (a->data().toInt() == 2001 && a->isEnabled())
                return 2001;
        return 0;
    });
    TestModal().OnDialog([](QDialog *d) {
        auto *chooser = dynamic_cast<CRecDlgBase *>(d);
        if (!chooser || !chooser->Initialise())
            return int(QDialog::Rejected);
        chooser->findChild<QComboBox *>(QStringLiteral("1840"))->setEditText(QStringLiteral("Chosen by selector"));
        chooser->accept();
        return chooser->result();
    });
    CUtMessageScript messages({kIdOk});
    dialog.MenuButton()->click();
    CNamedList *made = FindNamedList(QStringLiteral("Chosen by selector"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetCount(), 2);
    EXPECT_NE(made->FindItem(static_cast<CRecordNode *>(Rec(0, 3))), nullptr);
}

TEST_F(SelectorSourcesTest, FamilyQueriesAskTheirTypeFirst)
{
    static const CTypeNode *offered;
    static int asked;
    static bool answerIndividuals, answerCancel;
    offered = nullptr;
    asked = 0;
    SetSelectorQueryChooser([](QWidget *, const CTypeNode *type, QString *, bool *) {
        offered = type;
        return false;
    });
    SetSelectorFamilyQueryTypeAsker([](QWidget *, bool *individuals) {
        ++asked;
        *individuals = answerIndividuals;
        return !answerCancel;
    });
    const struct {
        int kind;
        bool individuals, cancel;
        int wantAsked, offeredKind;   // offeredKind -1: the chooser is not reached
    } cases[] = {
        {1, true, false, 1, 0},
        {1, false, false, 1, 1},
        {1, true, true, 1, -1},
        {0, false, false, 0, 0},
    };
    for (const auto &c : cases) {
        offered = nullptr;
        asked = 0;
        answerIndividuals = c.individuals;
        answerCancel = c.cancel;
        CSelectorDlg dialog(c.kind);
        ASSERT_TRUE(dialog.Prepare());
        EXPECT_FALSE(dialog.AddUsingQuery(false));
        EXPECT_EQ(asked, c.wantAsked);
        EXPECT_EQ(offered, c.offeredKind < 0 ? nullptr : GetRecordTypeNode(c.offeredKind));
    }
    SetSelectorQueryChooser(nullptr);
}

TEST_F(SelectorSourcesTest, ThumbnailsPageAddsTheCurrentThumbnailsRecord)
{
    // A stand-in page (the media windows register the real one): the record
    // of its "current thumbnail" is what ">" and a double click add.
    class FakeThumbs : public CSelectorThumbs
    {
    public:
        explicit FakeThumbs(QWidget *parent) : m_widget(new QWidget(parent)) {}
        QWidget *Widget() override { return m_widget; }
        CDataNode *CurrentRecord() const override { return current; }
        void Refresh() override { ++refreshed; }
        CDataNode *current = nullptr;
        int refreshed = 0;

    private:
        QWidget *m_widget;
    };
    static FakeThumbs *made;
    static std::function<void()> activate;
    made = nullptr;
    SetSelectorThumbsMaker([](QWidget *parent, CTagGrid *, std::function<void()> activated) -> CSelectorThumbs * {
        made = new FakeThumbs(parent);
        activate = std::move(activated);
        return made;
    });
    // Only media selections get the page; individuals here stand for media
    // records (the fixture has none), so the kind is checked by refusal.
    CSelectorDlg people(0);
    ASSERT_TRUE(people.Prepare());
    EXPECT_EQ(people.ThumbnailsPage(), -1);
    EXPECT_EQ(made, nullptr);
    CSelectorDlg media(7);
    ASSERT_TRUE(media.Prepare());
    SetSelectorThumbsMaker(nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(media.ThumbnailsPage(), 1);
    EXPECT_EQ(media.Tabs()->tabText(1), QStringLiteral("Thumbnails"));
    media.SelectPage(media.ThumbnailsPage());
    EXPECT_GE(made->refreshed, 1);
    // A record of another kind is not added; none at all adds nothing.
    made->current = Rec(0, 1);
    EXPECT_EQ(media.AddSelected(false), 0);
    activate();
    made->current = nullptr;
    EXPECT_EQ(media.AddSelected(false), 0);
    EXPECT_EQ(media.RowCount(), 0);
}

TEST_F(SelectorSourcesTest, PrefillTakesTheActiveWindowsSelectionByPurposeAndKind)
{
    CDataNode *john = Rec(0, 1), *mary = Rec(0, 2), *william = Rec(0, 3), *pierre = Rec(0, 5);
    CDataNode *family = Rec(1, 1), *source = Rec(3, 1);
    auto rec = [](CDataNode *n) { return static_cast<CRecordNode *>(n); };
    const struct
    {
        int kind, purpose;
        QList<CRecordNode *> active;
        std::vector<CDataNode *> want;
    } cases[] = {
        // Records of the kind in the window's order, never twice.
        {0, CSelectorDlg::kGeneral, {rec(family), rec(mary), rec(john), rec(mary), rec(source)}, {mary, john}},
        // The two-record purposes take the first two of the kind only.
        {0, CSelectorDlg::kTwoIndividuals, {rec(william), rec(family), rec(john), rec(mary)}, {william, john}},
        // Families: selected individuals stand for their spouse families,
        // once each; one without a family gives nothing.
        {1, CSelectorDlg::kGeneral, {rec(john), rec(pierre), rec(mary)}, {family}},
        {1, CSelectorDlg::kGeneral, {rec(pierre)}, {}},
        // A family first: only the families are taken.
        {1, CSelectorDlg::kGeneral, {rec(family), rec(john)}, {family}},
        {3, CSelectorDlg::kGeneral, {rec(john)}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.purpose);
        LindorelTest::SelectedRecords active(c.active);
        CSelectorDlg dialog(c.kind, nullptr, c.purpose);
        ASSERT_TRUE(dialog.Prepare());
        EXPECT_EQ(dialog.Rows(), c.want);
        // A selection that starts filled keeps its given order.
        EXPECT_EQ(dialog.CustomOrderButton()->isChecked(), !c.want.empty());
    }
    // A caller that fills the selection itself asks for no pre-fill.
    LindorelTest::SelectedRecords active({rec(john)});
    CSelectorDlg own(0);
    own.prefillFromActive = false;
    ASSERT_TRUE(own.Prepare());
    EXPECT_EQ(own.RowCount(), 0);
    EXPECT_TRUE(own.DefaultOrderButton()->isChecked());
}

namespace {

// John has a picture linked; a second picture stands alone; Mary has none.
const char kSelectorMediaGedcom[] = "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n"
                                    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 OBJE @O1@\n1 FAMS @F1@\n"
                                    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 OBJE @O2@\n"
                                    "0 @O1@ OBJE\n1 FILE john.jpg\n2 FORM jpg\n2 TITL John\n"
                                    "0 @O2@ OBJE\n1 FILE wedding.jpg\n2 FORM jpg\n2 TITL Wedding\n"
                                    "0 @O3@ OBJE\n1 FILE alone.jpg\n2 FORM jpg\n2 TITL Alone\n0 TRLR\n";

// A stand-in for the media windows' viewer: remembers what it was told.
class FakeSelectorViewer : public CSelectorViewer
{
public:
    explicit FakeSelectorViewer(QWidget *parent) : m_widget(new QWidget(parent)) {}
    QWidget *Widget() override { return m_widget; }
    void Show(CDataNode *record) override
    {
        shown = record;
        ++calls;
    }
    CDataNode *Shown() const override { return shown; }
    CDataNode *shown = nullptr;
    int calls = 0;

private:
    QWidget *m_widget;
};

FakeSelectorViewer *g_fakeViewer = nullptr;

} // namespace

TEST_F(SelectorSourcesTest, MediaSelectionPrefillsLinkedMediaAndItsViewerFollowsTheFocus)
{
    ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kSelectorMediaGedcom)));
    CDataNode *john = Rec(0, 1), *mary = Rec(0, 2), *family = Rec(1, 1);
    CDataNode *o1 = Rec(7, 1), *o2 = Rec(7, 2), *o3 = Rec(7, 3);
    ASSERT_NE(o3, nullptr);
    auto rec = [](CDataNode *n) { return static_cast<CRecordNode *>(n); };
    // Media records themselves, and the media the other records link to.
    auto active = std::make_unique<LindorelTest::SelectedRecords>(
        QList<CRecordNode *>{rec(o3), rec(john), rec(mary), rec(family), rec(o1)});
    g_fakeViewer = nullptr;
    SetSelectorViewerMaker([](QWidget *parent) -> CSelectorViewer * { return g_fakeViewer = new FakeSelectorViewer(parent); });
    CSelectorDlg people(0);
    ASSERT_TRUE(people.Prepare());
    EXPECT_EQ(people.Viewer(), nullptr);   // only media selections have one
    EXPECT_EQ(g_fakeViewer, nullptr);
    CSelectorDlg media(7);
    ASSERT_TRUE(media.Prepare());
    SetSelectorViewerMaker(nullptr);
    active.reset();
    ASSERT_NE(g_fakeViewer, nullptr);
    EXPECT_EQ(media.Viewer(), g_fakeViewer);
    EXPECT_EQ(media.Rows(), (std::vector<CDataNode *>{o3, o1, o2}));
    // The selection's first heading says what it holds.
    EXPECT_EQ(media.SelectionGrid()->Header()->GetColumn(0)->text,
              QStringLiteral("Selected ") + media.AvailableGrid()->Header()->GetColumn(0)->text);

    // Focus on the sources: the caret record of the current page.
    EXPECT_FALSE(media.FocusInSelection());
    PutCaret(media.AvailableGrid(), o2);
    media.UpdateViewer();
    EXPECT_EQ(g_fakeViewer->shown, o2);
    // Focus in the selection: its only selected row; with two, nothing.
    media.SelectionGrid()->Box()->setFocus();
    media.SelectionGrid()->OnSetFocus(media.SelectionGrid()->Box());
    ASSERT_TRUE(media.FocusInSelection());
    PutCaret(media.SelectionGrid(), o3);
    media.UpdateViewer();
    EXPECT_EQ(g_fakeViewer->shown, o3);
    media.SelectionGrid()->Box()->SelectItem(media.SelectionGrid()->FindRecordRow(o1), true, false);
    media.UpdateViewer();
    EXPECT_EQ(g_fakeViewer->shown, nullptr);
    // Back on the sources.
    media.AvailableGrid()->OnSetFocus(media.AvailableGrid()->Box());
    EXPECT_FALSE(media.FocusInSelection());
    EXPECT_EQ(g_fakeViewer->shown, o2);
}
