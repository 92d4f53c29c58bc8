// The review's three panes, offscreen: the pair list and the two grids show
// the same lines (expanding a record on one side expands its partner on the
// other, matched fields on one line, each side's fields in their record's
// order), scroll together and keep their own selection; fields matched and
// unmatched by hand with the grids, with the refusals' messages; the open
// rows and the selection kept over a refresh; the Help buttons of the review
// and of the source details.

#include "merge/mergesession.h"
#include "merge/ui/mergedialogs.h"
#include "merge/ui/mergereviewdlg.h"
#include "merge/ui/mergetwinlist.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"
#include "ui/dialoghelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace MergeKinds;

const char kTwinCurrent[] = "0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC York\n"
                        "1 OCCU Farmer\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                        "0 TRLR\n";

const char kTwinIncoming[] = "0 HEAD\n"
                         "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 2 JAN 1900\n2 PLAC York\n"
                         "1 DEAT\n2 DATE 1970\n1 OCCU Weaver\n1 FAMS @F3@\n"
                         "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                         "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F3@\n"
                         "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I9@\n"
                         "0 TRLR\n";

class MergeTwinListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kTwinCurrent), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(kTwinIncoming), QStringLiteral("cousin.ged"), options, &result), 0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
        m_twin = m_dialog->Twin(kIndividual);
        ASSERT_TRUE(m_twin);
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    CRecordNode *Incoming(int kind, int nth) const
    {
        CDataNode *n = m_session->IncomingRoot(kind)->GetFirstChild();
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    QModelIndex IndexOf(QTreeWidgetItem *item) const { return m_twin->List()->indexFromItem(item, 0); }
    static CDataNode *Role(const QTreeWidgetItem *item, int role)
    {
        return reinterpret_cast<CDataNode *>(item->data(0, role).value<quintptr>());
    }
    static CDataNode *CurrentOf(const QTreeWidgetItem *item) { return Role(item, Qt::UserRole + 1); }
    static CDataNode *IncomingOf(const QTreeWidgetItem *item) { return Role(item, Qt::UserRole + 2); }
    bool ButtonOn(const char *text) const { return m_dialog->Button(QLatin1String(text))->isEnabled(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
    CMrgTwinListWnd *m_twin = nullptr;
};

// The three panes with their ids and columns; expanding in one grid opens
// the row in the other two; matched fields share a line, each side's fields
// keep their record's order and every line holds partners or one side only.
TEST_F(MergeTwinListTest, LinkedGridsExpandTogetherWithMatchedFieldsOnOneLine)
{
    EXPECT_EQ(m_twin->List()->objectName().isEmpty(), false);
    EXPECT_EQ(m_twin->Grid(true)->objectName(), QStringLiteral("501"));
    EXPECT_EQ(m_twin->Grid(false)->objectName(), QStringLiteral("502"));
    EXPECT_EQ(m_twin->Splitter()->count(), 3);
    // The list shows the action first; each grid its own side's records.
    QHeaderView *listHeader = m_twin->List()->header();
    EXPECT_EQ(listHeader->logicalIndex(0), int(CMrgDialog::kActionColumn));
    EXPECT_TRUE(m_twin->List()->isColumnHidden(CMrgDialog::kCurrentColumn));
    EXPECT_FALSE(m_twin->Grid(true)->isColumnHidden(CMrgDialog::kCurrentColumn));
    EXPECT_TRUE(m_twin->Grid(true)->isColumnHidden(CMrgDialog::kIncomingColumn));
    EXPECT_FALSE(m_twin->Grid(false)->isColumnHidden(CMrgDialog::kIncomingColumn));
    EXPECT_EQ(m_twin->Grid(false)->treePosition(), int(CMrgDialog::kIncomingColumn));

    QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
    ASSERT_TRUE(john);
    EXPECT_EQ(john->text(CMrgDialog::kCurrentIdColumn), QStringLiteral("1"));
    EXPECT_FALSE(john->text(CMrgDialog::kScoreColumn).isEmpty());
    EXPECT_EQ(john->text(CMrgDialog::kRightNewColumn), QStringLiteral("Y"));   // the death
    m_twin->Grid(true)->expand(IndexOf(john));
    EXPECT_TRUE(m_twin->Grid(false)->isExpanded(IndexOf(john)));
    EXPECT_TRUE(m_twin->List()->isExpanded(IndexOf(john)));
    ASSERT_GT(john->childCount(), 0);

    QList<CDataNode *> left, right;
    for (int i = 0; i < john->childCount(); ++i) {
        CDataNode *c = CurrentOf(john->child(i));
        CDataNode *n = IncomingOf(john->child(i));
        ASSERT_TRUE(c || n) << i;
        if (c && n)
            EXPECT_EQ(m_session->PartnerOf(c), n) << i;
        if (c)
            left << c;
        if (n)
            right << n;
    }
    auto children = [](const CDataNode *record) {
        QList<CDataNode *> out;
        for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->GetTypeTagText() != QLatin1String("CHAN"))
                out << c;
        return out;
    };
    EXPECT_EQ(left, children(Rec(kIndividual, 1)));
    EXPECT_EQ(right, children(Incoming(kIndividual, 0)));
    // The matched birth on one line; its differing dates each alone.
    QTreeWidgetItem *birth = m_dialog->FieldRowOf(Rec(kIndividual, 1)->FindChild(TypeId::BIRT));
    ASSERT_TRUE(birth);
    EXPECT_TRUE(CurrentOf(birth) && IncomingOf(birth));
    int dateLines = 0;
    for (int i = 0; i < birth->childCount(); ++i)
        if ((CurrentOf(birth->child(i)) ? CurrentOf(birth->child(i)) : IncomingOf(birth->child(i)))->GetTypeId()
            == TypeId::DATE) {
            ++dateLines;
            EXPECT_FALSE(CurrentOf(birth->child(i)) && IncomingOf(birth->child(i)));
        }
    EXPECT_EQ(dateLines, 2);

    // Collapsing in the right grid closes the row everywhere.
    m_twin->Grid(false)->collapse(IndexOf(john));
    EXPECT_FALSE(m_twin->Grid(true)->isExpanded(IndexOf(john)));
    EXPECT_FALSE(m_twin->List()->isExpanded(IndexOf(john)));
}

// Scrolling any pane scrolls the others to the same top line.
TEST_F(MergeTwinListTest, PanesScrollTogether)
{
    m_dialog->resize(900, 260);
    m_dialog->show();
    for (int i = 0; i < m_twin->List()->topLevelItemCount(); ++i)
        m_twin->SetExpanded(m_twin->List()->topLevelItem(i), true);
    QApplication::processEvents();
    QScrollBar *bar = m_twin->Grid(false)->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    bar->setValue(2);
    EXPECT_EQ(m_twin->Grid(true)->verticalScrollBar()->value(), 2);
    EXPECT_EQ(m_twin->List()->verticalScrollBar()->value(), 2);
    m_twin->List()->verticalScrollBar()->setValue(1);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(m_twin->Grid(true)->verticalScrollBar()->value(), 1);
}

// Each pane keeps its own selection: a list row clears the grids, a grid
// row clears the list and the other grid, unless added (Ctrl); the buttons
// follow a grid selection.
TEST_F(MergeTwinListTest, SelectionBelongsToOnePaneUnlessAdded)
{
    using P = CMrgTwinListWnd;
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 3)));
    EXPECT_EQ(m_twin->Selected(P::kListPane).size(), 1);
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 3), true));
    EXPECT_TRUE(m_twin->Selected(P::kListPane).isEmpty());
    EXPECT_EQ(m_twin->Selected(P::kLeftPane).size(), 1);
    // Peter alone in the centre: match, discard, check (Go To takes only a
    // link's record id).
    EXPECT_TRUE(ButtonOn("Match"));
    EXPECT_FALSE(ButtonOn("Unmatch"));
    EXPECT_TRUE(ButtonOn("Discard"));
    EXPECT_FALSE(ButtonOn("Retain"));
    EXPECT_FALSE(ButtonOn("Go To"));
    ASSERT_TRUE(m_dialog->SelectInGrid(Incoming(kIndividual, 2), false, true));
    EXPECT_EQ(m_twin->Selected(P::kLeftPane).size(), 1);
    EXPECT_EQ(m_twin->Selected(P::kRightPane).size(), 1);
    EXPECT_FALSE(ButtonOn("Go To"));
    ASSERT_TRUE(m_dialog->SelectInGrid(Incoming(kIndividual, 2), false));
    EXPECT_TRUE(m_twin->Selected(P::kLeftPane).isEmpty());
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1)));
    EXPECT_TRUE(m_twin->Selected(P::kRightPane).isEmpty());
}

// Two differing birth dates matched by hand through the grids, then
// unmatched: the incoming date has no room beside the current one and is
// struck out. While matched the incoming date is struck out beside the kept
// one. John stays open and the current date selected throughout.
TEST_F(MergeTwinListTest, FieldsMatchedAndUnmatchedInTheGrids)
{
    CDataNode *date = Rec(kIndividual, 1)->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
    CDataNode *theirs = Incoming(kIndividual, 0)->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(date, true));
    ASSERT_TRUE(m_dialog->SelectInGrid(theirs, false, true));
    CUtMessageScript messages;
    ASSERT_TRUE(m_dialog->OnMatch());
    EXPECT_EQ(messages.Count(), 0);
    QTreeWidgetItem *row = m_dialog->FieldRowOf(date);
    ASSERT_TRUE(row);
    EXPECT_EQ(IncomingOf(row), theirs);
    EXPECT_EQ(row->text(CMrgDialog::kActionColumn), QStringLiteral(">> Null Merge"));
    // The current date stays: the other one's value is struck out beside it.
    EXPECT_GT(row->data(CMrgDialog::kIncomingColumn, CMrgTwinListWnd::kStrikeFromRole).toInt(), 0);
    EXPECT_FALSE(row->font(CMrgDialog::kCurrentColumn).strikeOut());
    QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
    EXPECT_TRUE(m_twin->Grid(false)->isExpanded(IndexOf(john)));
    ASSERT_EQ(m_twin->Selected(CMrgTwinListWnd::kLeftPane).size(), 1);
    EXPECT_EQ(CurrentOf(m_twin->Selected(CMrgTwinListWnd::kLeftPane).first()), date);
    EXPECT_TRUE(ButtonOn("Unmatch"));

    ASSERT_TRUE(m_dialog->OnUnmatch());
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_EQ(m_session->PartnerOf(date), nullptr);
    QTreeWidgetItem *theirRow = m_dialog->FieldRowOf(theirs);
    ASSERT_TRUE(theirRow);
    EXPECT_EQ(CurrentOf(theirRow), nullptr);
    EXPECT_TRUE(theirRow->font(CMrgDialog::kIncomingColumn).strikeOut());
    EXPECT_EQ(theirRow->text(CMrgDialog::kActionColumn), QStringLiteral(">> Discard"));
}

// The incoming birth date, which differs from the current one, is left out
// for want of room and reads as discarded, in the list and in its grid:
// Retain takes it and says what keeps it out, Discard does not (Retain was
// off until Discard was pressed).
TEST_F(MergeTwinListTest, AFieldLeftOutForWantOfRoomIsRetainedNotDiscarded)
{
    CDataNode *theirs = Incoming(kIndividual, 0)->FindChild(TypeId::BIRT)->FindChild(TypeId::DATE);
    ASSERT_EQ(m_session->StateOf(theirs), CMergeSession::NoRoom);
    ASSERT_FALSE(m_session->IsDiscarded(theirs));
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    CUtMessageScript messages;
    const struct
    {
        const char *where;
        std::function<bool()> select;
    } selections[] = {{"list", [&] { return m_dialog->SelectField(theirs); }},
                      {"grid", [&] { return m_dialog->SelectInGrid(theirs, false); }}};
    for (const auto &selection : selections) {
        SCOPED_TRACE(selection.where);
        ASSERT_TRUE(selection.select());
        EXPECT_TRUE(ButtonOn("Retain"));
        EXPECT_FALSE(ButtonOn("Discard"));
        const int before = messages.Count();
        EXPECT_FALSE(m_dialog->OnRetain());
        ASSERT_EQ(messages.Count(), before + 1);
        EXPECT_TRUE(messages.Texts().last().startsWith(
            QStringLiteral("The maximum no. of permitted instances of this field (within its parent field) is 1.")))
            << messages.Texts().last().toStdString();
        EXPECT_EQ(m_session->StateOf(theirs), CMergeSession::NoRoom);
        EXPECT_FALSE(m_session->IsDiscarded(theirs));
    }
}

// A matched field discarded from the right grid is split from its partner
// first: the current place stays, the incoming one is struck out.
TEST_F(MergeTwinListTest, DiscardInAGridSplitsAMatchedField)
{
    CDataNode *plac = Rec(kIndividual, 1)->FindChild(TypeId::BIRT)->FindChild(TypeId::PLAC);
    CDataNode *theirs = Incoming(kIndividual, 0)->FindChild(TypeId::BIRT)->FindChild(TypeId::PLAC);
    ASSERT_EQ(m_session->PartnerOf(plac), theirs);
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(theirs, false));
    CUtMessageScript messages;
    ASSERT_TRUE(m_dialog->OnDiscard());
    EXPECT_EQ(messages.Count(), 0);
    EXPECT_TRUE(m_session->IsDiscarded(theirs));
    EXPECT_FALSE(m_session->IsDiscarded(plac));
    EXPECT_TRUE(m_dialog->FieldRowOf(theirs)->font(CMrgDialog::kIncomingColumn).strikeOut());
    EXPECT_FALSE(m_dialog->FieldRowOf(plac)->font(CMrgDialog::kCurrentColumn).strikeOut());
}

// The refusals of Match and Unmatch with grid selections, each with its
// message and nothing changed.
TEST_F(MergeTwinListTest, GridRefusalsSayWhy)
{
    CRecordNode *john = Rec(kIndividual, 1);
    CRecordNode *theirJohn = Incoming(kIndividual, 0);
    ASSERT_TRUE(m_dialog->SelectRecord(john, true));
    struct Case
    {
        const char *what;
        std::function<void()> select;
        bool match;   // else Unmatch
        const char *starts;
    };
    const Case cases[] = {
        {"two in one pane",
         [&] {
             m_dialog->SelectInGrid(john->FindChild(TypeId::OCCU), true);
             m_dialog->SelectInGrid(john->FindChild(TypeId::NAME), true, true);
         },
         true, "Invalid selection.  To match 2 fields or 2 records, you must select one item from the centre pane"},
        {"already matched",
         [&] {
             m_dialog->SelectInGrid(john->FindChild(TypeId::NAME), true);
             m_dialog->SelectInGrid(theirJohn->FindChild(TypeId::OCCU), false, true);
         },
         true, "You cannot match fields or records that are already matched.  You must unmatch them first."},
        {"different types",
         [&] {
             m_dialog->SelectInGrid(john->FindChild(TypeId::OCCU), true);
             m_dialog->SelectInGrid(theirJohn->FindChild(TypeId::DEAT), false, true);
         },
         true, "Invalid selection.  Only items of the same type can be matched."},
        {"the sex", [&] { m_dialog->SelectInGrid(john->FindChild(TypeId::SEX), true); }, false,
         "You cannot match or 'unmatch' the sex of an individual."},
        {"a spouse-family link", [&] { m_dialog->SelectInGrid(john->FindChild(TypeId::FAMS), false); }, false,
         "Only one of these links is allowed.  Consequently they cannot be unmatched."},
        {"rows apart",
         [&] {
             m_dialog->SelectInGrid(john->FindChild(TypeId::NAME), true);
             m_dialog->SelectInGrid(theirJohn->FindChild(TypeId::OCCU), false, true);
         },
         false, "Invalid selection:  For 'unmatching' purposes, you cannot select different rows"},
        {"list and grid",
         [&] {
             m_dialog->SelectRecord(john);
             m_dialog->SelectInGrid(theirJohn->FindChild(TypeId::OCCU), false, true);
         },
         false, "Invalid selection:  For 'unmatching' purposes, you cannot combine a selection"},
    };
    for (const Case &c : cases) {
        m_dialog->SelectRecord(john, true);
        c.select();
        CUtMessageScript messages;
        EXPECT_FALSE(c.match ? m_dialog->OnMatch() : m_dialog->OnUnmatch()) << c.what;
        ASSERT_EQ(messages.Count(), 1) << c.what;
        EXPECT_TRUE(messages.Texts().first().startsWith(QLatin1String(c.starts)))
            << c.what << ": " << messages.Texts().first().toStdString();
    }
    EXPECT_TRUE(m_session->PairOfCurrent(john)->IsMatched());
    EXPECT_EQ(m_session->PartnerOf(john->FindChild(TypeId::SEX)), theirJohn->FindChild(TypeId::SEX));
}

// A refresh (here: a record discarded from the list) keeps the open rows,
// the grids' selection and the top line.
TEST_F(MergeTwinListTest, RefreshKeepsOpenRowsAndSelection)
{
    CDataNode *occu = Incoming(kIndividual, 0)->FindChild(TypeId::OCCU);
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(occu, false));
    const auto saved = m_twin->SaveSelection([](const QTreeWidgetItem *item) {
        return QList<quintptr>{item->data(0, Qt::UserRole).value<quintptr>() ? item->data(0, Qt::UserRole).value<quintptr>()
                                                                               : item->data(0, Qt::UserRole + 2).value<quintptr>()};
    });
    EXPECT_EQ(saved.selected[CMrgTwinListWnd::kRightPane].size(), 1);
    m_dialog->AlignRows(m_dialog->RowOf(Rec(kIndividual, 1)));
    QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
    EXPECT_TRUE(m_twin->Grid(true)->isExpanded(IndexOf(john)));
    ASSERT_EQ(m_twin->Selected(CMrgTwinListWnd::kRightPane).size(), 1);
    EXPECT_EQ(IncomingOf(m_twin->Selected(CMrgTwinListWnd::kRightPane).first()), occu);

    // Discard Peter from the list: the lists are rebuilt.
    m_twin->Select(CMrgTwinListWnd::kListPane, m_dialog->RowOf(Rec(kIndividual, 3)));
    CUtMessageScript messages;
    ASSERT_TRUE(m_dialog->OnDiscard());
    john = m_dialog->RowOf(Rec(kIndividual, 1));
    EXPECT_TRUE(john->isExpanded());
    EXPECT_TRUE(m_twin->Grid(false)->isExpanded(IndexOf(john)));
    EXPECT_TRUE(m_dialog->RowOf(Rec(kIndividual, 3))->isSelected());
}

// The Help buttons answer nothing of their own: the program's help opens
// the dialogs' pages by their ids.
TEST_F(MergeTwinListTest, HelpButtonsAreTheProgramsOwn)
{
    CMrgDialogOpts source(QStringLiteral("cousin.ged"));
    const QAbstractButton *help = source.findChild<QAbstractButton *>(QStringLiteral("57670"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(IsDialogHelpButton(help));
    EXPECT_FALSE(HelpButtonHasHandler(help));
    EXPECT_EQ(DialogHelpButton(&source), help);
    const QAbstractButton *review = m_dialog->findChild<QAbstractButton *>(QStringLiteral("57670"));
    ASSERT_TRUE(review);
    EXPECT_TRUE(IsDialogHelpButton(review));
}

} // namespace
