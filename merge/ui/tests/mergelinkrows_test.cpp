// The review's lines, offscreen: an expanded link shows the fields of the
// records it leads to (">>>>", "(matched rec)" / "(same rec)", the rule above
// the first of them), kept open over a refresh; the list's texts for each
// kind of line (Action, Match, Score, Chk, L+ L- R+ R-); the splitter's place
// remembered for the next review and applied to every tab; the buttons for
// one list row; the refusals and questions of several list rows; and branch
// merging in a record merge: two spouse-family links matched by merging
// their families (and the wives with them), unmatched step by step, merged.

#include "merge/mergesession.h"
#include "merge/ui/mergereviewdlg.h"
#include "merge/ui/mergetwinlist.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "testing/gedcomtest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace MergeKinds;

const char kLinkCurrent[] = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n1 FAMS @F1@\n"
                            "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n"
                            "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1925\n"
                            "0 TRLR\n";

const char kLinkIncoming[] = "0 HEAD\n"
                             "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n"
                             "1 DEAT\n2 DATE 1970\n1 FAMS @F3@\n"
                             "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                             "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F3@\n"
                             "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 MARR\n2 DATE 1925\n1 CHIL @I9@\n"
                             "0 TRLR\n";

// Two copies of a couple in one file: John and Mary (F1, with their son)
// and John and Mary again (F2).
const char kDuplicates[] = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                           "0 @I3@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1900\n1 FAMS @F2@\n"
                           "0 @I4@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F2@\n"
                           "0 @I5@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMC @F1@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I5@\n"
                           "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I4@\n1 MARR\n2 DATE 1925\n"
                           "0 TRLR\n";

CDataNode *NodeOf(const QTreeWidgetItem *item, bool left)
{
    return reinterpret_cast<CDataNode *>(item->data(0, left ? Qt::UserRole + 1 : Qt::UserRole + 2).value<quintptr>());
}

class MergeLinkRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    void Open(const char *text)
    {
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(text), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    void StartFileMerge()
    {
        ASSERT_NO_FATAL_FAILURE(Open(kLinkCurrent));
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(kLinkIncoming), QStringLiteral("cousin.ged"), options, &result), 0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    }
    void StartRecordMerge()
    {
        ASSERT_NO_FATAL_FAILURE(Open(kDuplicates));
        m_session = std::make_unique<CMergeSession>();
        QString why;
        ASSERT_TRUE(m_session->StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 3), &why)) << why.toStdString();
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    }
    CRecordNode *Incoming(int kind, int nth) const
    {
        CDataNode *n = m_session->IncomingRoot(kind)->GetFirstChild();
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    static int Count(int kind)
    {
        int n = 0;
        for (CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild(); r; r = r->GetNextSibling())
            ++n;
        return n;
    }
    // The list's texts of a line: Action|Match|Score|Chk|L+|L-|R+|R-.
    static QString Texts(const QTreeWidgetItem *row)
    {
        QStringList out;
        for (int c : {CMrgDialog::kActionColumn, CMrgDialog::kMatchColumn, CMrgDialog::kScoreColumn,
                      CMrgDialog::kCheckedColumn, CMrgDialog::kLeftNewColumn, CMrgDialog::kLeftDiscardsColumn,
                      CMrgDialog::kRightNewColumn, CMrgDialog::kRightDiscardsColumn})
            out << (c == CMrgDialog::kScoreColumn && !row->text(c).isEmpty() ? QStringLiteral("n") : row->text(c));
        return out.join(u'|');
    }
    QTreeWidgetItem *LinkRow(QTreeWidgetItem *parent, int typeId) const
    {
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            const CDataNode *c = NodeOf(parent->child(i), true);
            const CDataNode *n = NodeOf(parent->child(i), false);
            if ((c && c->GetTypeId() == typeId) || (n && n->GetTypeId() == typeId))
                return parent->child(i);
        }
        return nullptr;
    }
    QString Buttons() const
    {
        QString out;
        for (const char *text : {"Match", "Unmatch", "Discard", "Retain", "Check", "Uncheck"})
            out += m_dialog->Button(QLatin1String(text))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

// John's spouse-family link expanded: the two families' fields follow on
// their own lines, matched ones together, the child only on the right; they
// read ">>>>" and "(matched rec)" and the first carries the rule; the link
// stays open, with its lines, over a refresh.
TEST_F(MergeLinkRowsTest, AnExpandedLinkShowsTheLinkedRecordsFields)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CMrgTwinListWnd *twin = m_dialog->Twin(kIndividual);
    ASSERT_TRUE(twin);
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
    QTreeWidgetItem *fams = LinkRow(john, TypeId::FAMS);
    ASSERT_TRUE(fams);
    EXPECT_EQ(fams->childCount(), 0);
    EXPECT_EQ(fams->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    // Expanding in the right grid opens it in all three panes.
    twin->Grid(false)->setExpanded(twin->List()->indexFromItem(fams, 0), true);
    EXPECT_TRUE(twin->Grid(true)->isExpanded(twin->List()->indexFromItem(fams, 0)));
    CDataNode *family = Rec(kFamily, 1);
    CDataNode *theirs = Incoming(kFamily, 0);
    ASSERT_EQ(fams->childCount(), 4);   // husband, wife, marriage, child
    QStringList lines;
    for (int i = 0; i < fams->childCount(); ++i) {
        QTreeWidgetItem *line = fams->child(i);
        const CDataNode *c = NodeOf(line, true);
        const CDataNode *n = NodeOf(line, false);
        EXPECT_TRUE(!c || c->GetParent() == family) << i;
        EXPECT_TRUE(!n || n->GetParent() == theirs) << i;
        EXPECT_EQ(line->text(CMrgDialog::kActionColumn), QStringLiteral(">>>>")) << i;
        EXPECT_EQ(line->text(CMrgDialog::kMatchColumn), QStringLiteral("(matched rec)")) << i;
        EXPECT_EQ(line->data(0, CMrgTwinListWnd::kRowMarkRole).toInt(),
                  i == 0 ? int(CMrgTwinListWnd::kLinkedStart) : int(CMrgTwinListWnd::kLinkedRow))
            << i;
        lines << QString::fromLatin1(c ? "L" : "-") + QString::fromLatin1(n ? "R" : "-");
    }
    EXPECT_EQ(lines, (QStringList{"LR", "LR", "LR", "-R"}));
    // The marriage's date lies under the marriage line, a linked row too.
    QTreeWidgetItem *marriage = fams->child(2);
    ASSERT_EQ(marriage->childCount(), 1);
    EXPECT_EQ(marriage->child(0)->text(CMrgDialog::kActionColumn), QStringLiteral(">>>>"));
    // The husband's link inside opens again on John's own fields.
    QTreeWidgetItem *husband = fams->child(0);
    twin->SetExpanded(husband, true);
    ASSERT_GT(husband->childCount(), 0);
    EXPECT_EQ(NodeOf(husband->child(0), true)->GetParent(), Rec(kIndividual, 1));

    // A refresh (Check) rebuilds the rows: the link is open again with its lines.
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->OnCheck(true));
    ASSERT_TRUE(m_dialog->SelectInGrid(Incoming(kIndividual, 0)->FindChild(TypeId::DEAT), false));
    ASSERT_TRUE(m_dialog->OnDiscard());
    john = m_dialog->RowOf(Rec(kIndividual, 1));
    fams = LinkRow(john, TypeId::FAMS);
    ASSERT_TRUE(fams);
    EXPECT_TRUE(twin->Grid(true)->isExpanded(twin->List()->indexFromItem(fams, 0)));
    EXPECT_EQ(fams->childCount(), 4);
}

// The list's texts for every kind of line, and what a discard turns them into.
TEST_F(MergeLinkRowsTest, ActionAndMatchTexts)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CRecordNode *alice = Incoming(kIndividual, 2);
    struct Case
    {
        const char *what;
        std::function<void()> change;   // before the texts are read
        std::function<QTreeWidgetItem *()> row;
        const char *texts;   // Action|Match|Score|Chk|L+|L-|R+|R-
    };
    auto record = [this](const CRecordNode *r) { return [this, r] { return m_dialog->RowOf(r); }; };
    auto field = [this](CDataNode *n) {
        return [this, n] {
            m_dialog->SelectRecord(static_cast<const CRecordNode *>(n->GetOwnerRecord()), true);
            return m_dialog->FieldRowOf(n);
        };
    };
    CDataNode *death = Incoming(kIndividual, 0)->FindChild(TypeId::DEAT);
    const Case cases[] = {
        {"John: the other file adds a death", nullptr, record(Rec(kIndividual, 1)), "* Merge *|Compatible|n||||Y|"},
        {"Mary: the same on both sides", nullptr, record(Rec(kIndividual, 2)), "Null Merge|All|n|||||"},
        {"Peter: only here", nullptr, record(Rec(kIndividual, 3)), "Keep||||Y|||"},
        {"Alice: only there", nullptr, record(alice), "* Add *||||||Y|"},
        {"the birth on both sides", nullptr, field(Rec(kIndividual, 1)->FindChild(TypeId::BIRT)),
         ">> Null Merge|All||||||"},
        {"the death to be added", nullptr, field(death), ">> * Add *|||||||"},
        {"the death discarded", [this, death] { m_session->SetDiscarded(death, true); }, field(death),
         ">> Discard|||||||"},
        {"John with the death discarded", nullptr, record(Rec(kIndividual, 1)), "Null Merge|Discards|n|||||Y"},
        {"Alice discarded", [this, alice] { m_session->SetDiscarded(alice, true); }, record(alice),
         "Discard|||||||Y"},
        {"Peter discarded", [this] { m_session->SetDiscarded(Rec(kIndividual, 3), true); },
         record(Rec(kIndividual, 3)), "* Delete *|||||Y||"},
        {"Peter checked", [this] { m_session->PairOf(Rec(kIndividual, 3))->checked = true; },
         record(Rec(kIndividual, 3)), "* Delete *|||Y||Y||"},
    };
    for (const Case &c : cases) {
        if (c.change) {
            c.change();
            m_dialog->AlignRows(m_dialog->RowOf(Rec(kIndividual, 1)));
            m_dialog->AlignRows(m_dialog->RowOf(Rec(kIndividual, 3)));
            m_dialog->AlignRows(m_dialog->RowOf(alice));
        }
        QTreeWidgetItem *row = c.row();
        ASSERT_TRUE(row) << c.what;
        EXPECT_EQ(Texts(row), QLatin1String(c.texts)) << c.what;
        // What the merge changes is drawn bold.
        EXPECT_EQ(row->font(CMrgDialog::kActionColumn).bold(), row->text(CMrgDialog::kActionColumn).contains(u'*'))
            << c.what;
    }
}

// The splitter's place: moved on one tab, it moves on all and comes back in
// the next review.
TEST_F(MergeLinkRowsTest, SplitterPlaceIsRemembered)
{
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(3, 0);
    ASSERT_TRUE(layout);
    layout->rect = Rect();
    layout->columnWidths.clear();
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    m_dialog->show();
    m_dialog->setGeometry(40, 50, 1000, 600);
    QSplitter *people = m_dialog->Twin(kIndividual)->Splitter();
    QSplitter *families = m_dialog->Twin(kFamily)->Splitter();
    const int total = people->sizes().value(0) + people->sizes().value(1) + people->sizes().value(2);
    people->setSizes({total / 2, total / 4, total - total / 2 - total / 4});
    const QList<int> moved = people->sizes();
    emit people->splitterMoved(moved[0], 1);
    EXPECT_EQ(layout->GetColumnWidths(3), moved);
    m_dialog->Tabs()->setCurrentWidget(m_dialog->Twin(kFamily));
    EXPECT_EQ(families->sizes(), moved);
    m_dialog.reset();

    CMrgDialog again(*m_session, QString());
    again.show();
    EXPECT_EQ(again.geometry().size(), QSize(1000, 600));
    EXPECT_EQ(again.Twin(kIndividual)->Splitter()->sizes(), moved);
    again.Tabs()->setCurrentWidget(again.Twin(kFamily));
    EXPECT_EQ(again.Twin(kFamily)->Splitter()->sizes(), moved);
    layout->rect = Rect();
    layout->columnWidths.clear();
}

// One list row: which buttons it allows.
TEST_F(MergeLinkRowsTest, ButtonsForOneListRow)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CRecordNode *alice = Incoming(kIndividual, 2);
    CDataNode *death = Incoming(kIndividual, 0)->FindChild(TypeId::DEAT);
    struct Case
    {
        const char *what;
        std::function<void()> select;
        const char *buttons;   // Match Unmatch Discard Retain Check Uncheck
    };
    const Case cases[] = {
        {"a matched pair", [this] { m_dialog->SelectRecord(Rec(kIndividual, 1)); }, "110010"},
        {"a record alone", [this] { m_dialog->SelectRecord(Rec(kIndividual, 3)); }, "101010"},
        {"two matched fields",
         [this] {
             m_dialog->SelectRecord(Rec(kIndividual, 1), true);
             m_dialog->SelectField(Rec(kIndividual, 1)->FindChild(TypeId::BIRT));
         },
         "110000"},
        {"a field alone", [this, death] { m_dialog->SelectField(death); }, "101000"},
        {"a discarded field",
         [this, death] {
             m_session->SetDiscarded(death, true);
             m_dialog->AlignRows(m_dialog->RowOf(Rec(kIndividual, 1)));
             m_dialog->SelectField(death);
         },
         "100100"},
        {"a discarded record",
         [this, alice] {
             m_session->SetDiscarded(alice, true);
             m_dialog->SelectRecord(alice);
         },
         "100110"},
        {"two rows", [this, alice] { m_dialog->AddToSelection(Rec(kIndividual, 3)); }, "111111"},
        {"the Headers tab",
         [this] { m_dialog->Tabs()->setCurrentWidget(m_dialog->Twin(kHeader)); }, "000000"},
    };
    for (const Case &c : cases) {
        c.select();
        EXPECT_EQ(Buttons(), QLatin1String(c.buttons)) << c.what;
    }
}

// Several list rows: each button's refusal or question, then what it did.
TEST_F(MergeLinkRowsTest, SeveralListRows)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CRecordNode *alice = Incoming(kIndividual, 2);
    struct Case
    {
        const char *what;
        QList<const CRecordNode *> rows;
        std::function<bool()> action;
        QList<int> answers;
        QStringList messages;
        std::function<bool()> after;
    };
    const auto discard = [this] { return m_dialog->OnDiscard(); };
    const auto retain = [this] { return m_dialog->OnRetain(); };
    const auto unmatch = [this] { return m_dialog->OnUnmatch(); };
    const QString noneToRetain = QStringLiteral("Only records and fields which are currently flagged to be discarded "
                                                "can be 'retained'.  The current selection includes no suitable "
                                                "items.");
    const Case cases[] = {
        {"retain, nothing discarded", {Rec(kIndividual, 3), alice}, retain, {}, {noneToRetain}, nullptr},
        {"unmatch, no pair", {Rec(kIndividual, 3), alice}, unmatch, {},
         {"Selection includes no matches.  No Unmatching will occur."}, nullptr},
        {"discard, cancelled at the first question",
         {Rec(kIndividual, 1), Rec(kIndividual, 3), alice},
         discard,
         {kIdCancel},
         {"Only records and fields which are 'unmatched' (and not already marked as 'discarded') can be flagged as "
          "'discarded'.  The current selection includes 1 row which does not meet these criteria and which will be "
          "ignored."},
         [this, alice] { return !m_session->IsDiscarded(alice) && !m_session->IsDiscarded(Rec(kIndividual, 3)); }},
        {"discard, both questions answered",
         {Rec(kIndividual, 1), Rec(kIndividual, 3), alice},
         discard,
         {kIdOk, kIdOk},
         {"Only records and fields which are 'unmatched' (and not already marked as 'discarded') can be flagged as "
          "'discarded'.  The current selection includes 1 row which does not meet these criteria and which will be "
          "ignored.",
          "The selection includes 1 record from the current tree file which will be flagged to be discarded (as well "
          "as 1 record from the 'new' tree file being merged into the current tree file, which will also be flagged "
          "to be discarded)."},
         [this, alice] { return m_session->IsDiscarded(alice) && m_session->IsDiscarded(Rec(kIndividual, 3)); }},
        {"discard again: nothing suitable",
         {Rec(kIndividual, 3), alice},
         discard,
         {},
         {"Only records and fields which are 'unmatched' (and not already marked as 'discarded') can be flagged as "
          "'discarded'.  The current selection includes no suitable items.\n\nIf you wish to mark matched items to "
          "be discarded, you must unmatch them first.\n"},
         nullptr},
        {"retain with one row not discarded",
         {Rec(kIndividual, 1), alice},
         retain,
         {kIdOk},
         {"Only records and fields which are currently flagged to be discarded can be 'retained'.  The current "
          "selection includes 1 row which does not meet this criterion and which will be ignored."},
         [this, alice] { return !m_session->IsDiscarded(alice) && m_session->IsDiscarded(Rec(kIndividual, 3)); }},
        {"unmatch two pairs and a record alone",
         {Rec(kIndividual, 1), Rec(kIndividual, 2), alice},
         unmatch,
         {kIdOk},
         {"Only matched pairs can be 'unmatched'.  Selection includes 1 row which does not contain a matched pair "
          "and which will be ignored."},
         [this] {
             return !m_session->PairOf(Rec(kIndividual, 1))->IsMatched()
                    && !m_session->PairOf(Rec(kIndividual, 2))->IsMatched();
         }},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(m_dialog->SelectRecord(c.rows.first())) << c.what;
        for (qsizetype i = 1; i < c.rows.size(); ++i)
            ASSERT_TRUE(m_dialog->AddToSelection(c.rows[i])) << c.what;
        CUtMessageScript messages;
        for (int answer : c.answers)
            messages.Push(answer);
        c.action();
        EXPECT_EQ(messages.Texts(), c.messages) << c.what;
        if (c.after)
            EXPECT_TRUE(c.after()) << c.what;
    }
    // A field row among several rows, and selections in two panes.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 2), true));
    ASSERT_TRUE(m_dialog->SelectField(Rec(kIndividual, 2)->FindChild(TypeId::NAME)));
    ASSERT_TRUE(m_dialog->AddToSelection(Rec(kIndividual, 3)));
    ASSERT_TRUE(m_dialog->SelectInGrid(alice, false, true));
    CUtMessageScript messages;
    EXPECT_FALSE(m_dialog->OnDiscard());
    m_dialog->Twin(kIndividual)->Grid(false)->clearSelection();
    EXPECT_FALSE(m_dialog->OnDiscard());
    EXPECT_EQ(messages.Texts(),
              (QStringList{"Invalid selection:  All your selections must be in one pane only for this action.",
                           "Invalid selection: multiple selection includes fields.\n\nMultiple selection is valid "
                           "when flagging items to be discarded; but only if the selection includes records only (no "
                           "fields).  Single selection must be used to 'discard' fields.\n\nA 'field' is effectively "
                           "any row which is indented in the centre or right-hand pane."}));
}

// Branch merging: in the review of two Johns, matching their spouse-family
// links merges the two families and, with them, the two Marys (steps 2 and
// 3); unmatching the families asks first and takes both back; merged, one
// couple with one family and the son remains.
TEST_F(MergeLinkRowsTest, BranchMergingInARecordMerge)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordMerge());
    ASSERT_FALSE(m_dialog->Twin(kFamily));
    CRecordNode *john = Rec(kIndividual, 1);
    CRecordNode *other = Rec(kIndividual, 3);
    CDataNode *mine = john->FindChild(TypeId::FAMS);
    CDataNode *theirs = other->FindChild(TypeId::FAMS);
    auto matchLinks = [&] {
        m_dialog->Tabs()->setCurrentWidget(m_dialog->Twin(kIndividual));
        EXPECT_TRUE(m_dialog->SelectRecord(john, true));
        EXPECT_TRUE(m_dialog->SelectInGrid(mine, true));
        EXPECT_TRUE(m_dialog->SelectInGrid(theirs, false, true));
        return m_dialog->OnMatch();
    };
    const QString question = QStringLiteral(
        "You can only match the selected links if you also match the records they link to.  In this case, the linked "
        "records are family records and if they are matched the respective wife (mother) records must also be "
        "matched.  Do you wish these records to be matched?");
    {
        CUtMessageScript messages({kIdNo});
        EXPECT_FALSE(matchLinks());
        EXPECT_EQ(messages.Texts(), QStringList{question});
        EXPECT_EQ(m_session->MaxStep(), 1);
    }
    {
        CUtMessageScript messages({kIdYes});
        EXPECT_TRUE(matchLinks());
        EXPECT_EQ(messages.Texts(), QStringList{question});
    }
    ASSERT_TRUE(m_dialog->Twin(kFamily));
    CMrgPair *families = m_session->PairOf(Rec(kFamily, 1));
    CMrgPair *wives = m_session->PairOf(Rec(kIndividual, 2));
    ASSERT_TRUE(families && families->IsMatched() && families->incoming == Rec(kFamily, 2));
    ASSERT_TRUE(wives && wives->IsMatched() && wives->incoming == Rec(kIndividual, 4));
    EXPECT_EQ(families->step, 2);
    EXPECT_EQ(wives->step, 3);
    // The two links are one line now.
    QTreeWidgetItem *line = m_dialog->FieldRowOf(mine);
    ASSERT_TRUE(line);
    EXPECT_EQ(NodeOf(line, false), theirs);

    // Unmatching: the first step never goes; the families, or the wives
    // (who came with them), go together after a question.
    struct Case
    {
        const char *what;
        const CRecordNode *record;
        QList<int> answers;
        QStringList messages;
        int maxStep;
    };
    const QString later = QStringLiteral("If you unmatch these records all records that were matched at the same time "
                                         "as these records, or later, will also be unmatched.  Do you wish to do "
                                         "this?");
    const Case cases[] = {
        {"the Johns", john, {}, {"Unmatching these records is not allowed as it would cause all other records to "
                                 "also be unmatched. You should cancel the merge if you no longer wish to match any "
                                 "records."}, 3},
        {"the families, cancelled", Rec(kFamily, 1), {kIdCancel}, {later}, 3},
        // The wives came with the family just before them: it goes too.
        {"the wives, cancelled", Rec(kIndividual, 2), {kIdCancel}, {later}, 3},
        {"the wives", Rec(kIndividual, 2), {kIdOk}, {later}, 1},
        {"the Johns alone", john, {}, {"Unmatching these records is not allowed as it would leave no matched "
                                       "records. You should cancel the merge if you no longer wish to match any "
                                       "records."}, 1},
    };
    for (const Case &c : cases) {
        CUtMessageScript messages;
        for (int answer : c.answers)
            messages.Push(answer);
        ASSERT_TRUE(m_dialog->SelectRecord(c.record)) << c.what;
        m_dialog->OnUnmatch();
        EXPECT_EQ(messages.Texts(), c.messages) << c.what;
        EXPECT_EQ(m_session->MaxStep(), c.maxStep) << c.what;
    }
    EXPECT_FALSE(m_dialog->Twin(kFamily));

    // Matched again and merged: one John, one Mary, one family with the son.
    {
        CUtMessageScript messages({kIdYes});
        ASSERT_TRUE(matchLinks());
    }
    {
        CUtMessageScript messages({kIdOk});
        ASSERT_TRUE(m_dialog->OnMerge());
    }
    EXPECT_EQ(Count(kIndividual), 3);
    EXPECT_EQ(Count(kFamily), 1);
    CRecordNode *family = Rec(kFamily, 1);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->FindChild(TypeId::HUSB)->GetLinkedRecord(), john);
    EXPECT_EQ(family->FindChild(TypeId::WIFE)->GetLinkedRecord(), Rec(kIndividual, 2));
    EXPECT_EQ(family->FindChild(TypeId::CHIL)->GetLinkedRecord(), Rec(kIndividual, 5));
    EXPECT_TRUE(family->FindChild(TypeId::MARR));
    // Each of the couple links to the family once.
    for (const CRecordNode *person : {john, Rec(kIndividual, 2)}) {
        int links = 0;
        for (CDataNode *n = person->FindChild(TypeId::FAMS); n; n = person->FindChild(TypeId::FAMS, n))
            links += n->GetLinkedRecord() == family ? 1 : 0;
        EXPECT_EQ(links, 1);
    }
    EXPECT_TRUE(john->FindChild(TypeId::BIRT));
}

// In a record merge, the fields of a record shown inside an expanded link
// (not one of the records being merged) are out of reach of the buttons.
TEST_F(MergeLinkRowsTest, RecordMergeActsOnlyInsideTheMergedRecords)
{
    ASSERT_NO_FATAL_FAILURE(StartRecordMerge());
    CRecordNode *john = Rec(kIndividual, 1);
    ASSERT_TRUE(m_dialog->SelectRecord(john, true));
    QTreeWidgetItem *fams = LinkRow(m_dialog->RowOf(john), TypeId::FAMS);
    ASSERT_TRUE(fams);
    m_dialog->Twin(kIndividual)->SetExpanded(fams, true);
    ASSERT_GT(fams->childCount(), 0);
    CDataNode *husband = NodeOf(fams->child(0), true);
    ASSERT_TRUE(husband && husband->GetParent() == Rec(kFamily, 1));
    m_dialog->Twin(kIndividual)->Select(CMrgTwinListWnd::kLeftPane, fams->child(0));
    CUtMessageScript messages;
    EXPECT_FALSE(m_dialog->OnDiscard());
    EXPECT_FALSE(m_dialog->OnUnmatch());
    EXPECT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Texts().value(0),
              QStringLiteral("Selection includes one or more fields which belong to records that are not matched.  "
                             "You cannot perform any actions (match, unmatch, discard or retain) on fields which do "
                             "not belong to matched records."));
    EXPECT_FALSE(m_session->IsDiscarded(husband));
    // John's own birth (on the right only) is within reach.
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 3)->FindChild(TypeId::BIRT), false));
    EXPECT_TRUE(m_dialog->OnDiscard());
    EXPECT_TRUE(m_session->IsDiscarded(Rec(kIndividual, 3)->FindChild(TypeId::BIRT)));
}

// A link that is not a family link cannot pull its records into the merge.
TEST_F(MergeLinkRowsTest, OnlyFamilyLinksBranch)
{
    ASSERT_NO_FATAL_FAILURE(Open("0 HEAD\n"
                                 "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 NOTE @N1@\n"
                                 "0 @I2@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 NOTE @N2@\n"
                                 "0 @N1@ NOTE one\n0 @N2@ NOTE two\n0 TRLR\n"));
    m_session = std::make_unique<CMergeSession>();
    QString why;
    ASSERT_TRUE(m_session->StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 2), &why));
    m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 1)->FindChild(TypeId::NOTE), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 2)->FindChild(TypeId::NOTE), false, true));
    CUtMessageScript messages;
    EXPECT_FALSE(m_dialog->OnMatch());
    EXPECT_EQ(messages.Texts(),
              QStringList{"Match not allowed: You can only match links if they are links to the same record, or to "
                          "already-matched records, or if you force the linked records to be matched now.  Forcing "
                          "linked records to be matched is only supported for links to Individual and Family records "
                          "(it enables \"Branch Merging\" - see Help).  It is not an option in this case."});
    EXPECT_EQ(m_session->MaxStep(), 1);
}

} // namespace

namespace {

// A picture of the review for a person to look at, only when
// LINDOREL_MERGE_SHOTS names a folder (run it under a real display): John
// expanded in both grids with his family link open, the cousin's death
// struck out.
TEST_F(MergeLinkRowsTest, ReviewPicture)
{
    const QString folder = qEnvironmentVariable("LINDOREL_MERGE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "LINDOREL_MERGE_SHOTS is not set";
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    m_dialog->setGeometry(20, 20, 1500, 900);
    m_dialog->show();
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    ASSERT_TRUE(m_dialog->SelectInGrid(Incoming(kIndividual, 0)->FindChild(TypeId::DEAT), false));
    ASSERT_TRUE(m_dialog->OnDiscard());
    QTreeWidgetItem *fams = LinkRow(m_dialog->RowOf(Rec(kIndividual, 1)), TypeId::FAMS);
    ASSERT_TRUE(fams);
    m_dialog->Twin(kIndividual)->SetExpanded(fams, true);
    ASSERT_TRUE(m_dialog->SelectInGrid(Rec(kIndividual, 1)->FindChild(TypeId::BIRT), true));
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 1500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(m_dialog->grab().save(folder + QStringLiteral("/merge-review.png")));
    // Time for a picture of the whole screen.
    while (wait.elapsed() < 6000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace
