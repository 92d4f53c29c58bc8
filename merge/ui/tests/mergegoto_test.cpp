// Go To in the merge review, offscreen: a link's record id selected in a grid
// (its link part) leaves only Go To enabled, and Go To selects the linked
// record's row in its own tab in the grid of the same side, scrolled to;
// a record without a row answers "Record not found". A record row or a
// link's own label is no Go To selection.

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
#include "testing/gedcomtest.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace mergegoto {

using namespace MergeKinds;
using P = CMrgTwinListWnd;

const char kGoToCurrent[] = "0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                        "0 TRLR\n";

// The family of the other file is its fourth family: its row is found by
// the pair, not by the number.
const char kGoToIncoming[] = "0 HEAD\n"
                         "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F9@\n"
                         "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F9@\n"
                         "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F9@\n"
                         "0 @F9@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I9@\n"
                         "0 TRLR\n";

// Two copies of John in one file, each with his own family.
const char kGoToDuplicates[] = "0 HEAD\n"
                           "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                           "0 @I2@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F2@\n"
                           "0 @F1@ FAM\n1 HUSB @I1@\n"
                           "0 @F2@ FAM\n1 HUSB @I2@\n"
                           "0 TRLR\n";

CDataNode *GoToNodeAt(const QTreeWidgetItem *item, bool left)
{
    return reinterpret_cast<CDataNode *>(item->data(0, left ? Qt::UserRole + 1 : Qt::UserRole + 2).value<quintptr>());
}

class MergeGoToTest : public ::testing::Test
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
        ASSERT_NO_FATAL_FAILURE(Open(kGoToCurrent));
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(kGoToIncoming), QStringLiteral("cousin.ged"), options, &result), 0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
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
    // The line under a row whose node on either side has the type.
    static QTreeWidgetItem *Line(QTreeWidgetItem *parent, int typeId)
    {
        for (int i = 0; parent && i < parent->childCount(); ++i) {
            const CDataNode *c = GoToNodeAt(parent->child(i), true);
            const CDataNode *n = GoToNodeAt(parent->child(i), false);
            if ((c && c->GetTypeId() == typeId) || (n && n->GetTypeId() == typeId))
                return parent->child(i);
        }
        return nullptr;
    }
    // Match Unmatch Discard Retain Check Uncheck GoTo.
    QString Buttons() const
    {
        QString out;
        for (const char *text : {"Match", "Unmatch", "Discard", "Retain", "Check", "Uncheck", "Go To"})
            out += m_dialog->Button(QLatin1String(text))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
    // The record shown on a side of the one row selected in a grid of the
    // current tab; null when that grid has not exactly one row selected.
    const CDataNode *SelectedIn(P::Pane pane) const
    {
        const P *twin = m_dialog->Twin(m_dialog->CurrentKind());
        const QList<QTreeWidgetItem *> rows = twin ? twin->Selected(pane) : QList<QTreeWidgetItem *>();
        if (rows.size() != 1 || rows.first()->parent())
            return nullptr;
        const CMrgPair *pair = reinterpret_cast<const CMrgPair *>(rows.first()->data(0, Qt::UserRole).value<quintptr>());
        return pair ? (pane == P::kLeftPane ? pair->current : pair->incoming) : nullptr;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

// From John's spouse-family link on either side to the family's row on the
// Families tab, in the grid of that side, the other panes unselected; the
// link's record id names the linked record.
TEST_F(MergeGoToTest, ALinksRecordIdGoesToTheLinkedRecordsRow)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CRecordNode *theirFamily = Incoming(kFamily, 0);
    ASSERT_TRUE(m_session->PairOf(Rec(kFamily, 1)) && m_session->PairOf(Rec(kFamily, 1))->incoming == theirFamily);
    struct Case
    {
        const char *what;
        P::Pane pane;
        const CRecordNode *target;
        QString id;   // the link row's record id text on that side
    };
    const Case cases[] = {
        {"the current link", P::kLeftPane, Rec(kFamily, 1), QStringLiteral("1")},
        {"the merged file's link", P::kRightPane, theirFamily, QString::number(theirFamily->GetRecordId())},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true)) << c.what;
        QTreeWidgetItem *fams = Line(m_dialog->RowOf(Rec(kIndividual, 1)), TypeId::FAMS);
        ASSERT_TRUE(fams) << c.what;
        const bool left = c.pane == P::kLeftPane;
        EXPECT_EQ(fams->text(left ? CMrgDialog::kCurrentIdColumn : CMrgDialog::kIncomingIdColumn), c.id) << c.what;
        P *twin = m_dialog->Twin(kIndividual);
        // The link's label selects the field, not its record: no Go To.
        twin->Select(c.pane, fams);
        EXPECT_FALSE(twin->LinkPart(c.pane)) << c.what;
        EXPECT_EQ(Buttons().back(), QLatin1Char('0')) << c.what;
        EXPECT_FALSE(m_dialog->OnGoTo()) << c.what;
        EXPECT_EQ(m_dialog->CurrentKind(), kIndividual) << c.what;
        // Its record id: Go To alone.
        twin->SelectLinkPart(c.pane, fams);
        EXPECT_EQ(twin->LinkPart(c.pane), fams) << c.what;
        EXPECT_EQ(Buttons(), QStringLiteral("0000001")) << c.what;
        ASSERT_TRUE(m_dialog->OnGoTo()) << c.what;
        EXPECT_EQ(m_dialog->CurrentKind(), kFamily) << c.what;
        EXPECT_EQ(m_dialog->Tabs()->currentWidget(), m_dialog->Twin(kFamily)) << c.what;
        EXPECT_EQ(SelectedIn(c.pane), c.target) << c.what;
        P *families = m_dialog->Twin(kFamily);
        EXPECT_TRUE(families->Selected(P::kListPane).isEmpty()) << c.what;
        EXPECT_TRUE(families->Selected(left ? P::kRightPane : P::kLeftPane).isEmpty()) << c.what;
        // A record row is no Go To selection either.
        EXPECT_EQ(Buttons().back(), QLatin1Char('0')) << c.what;
    }
}

// Inside an expanded link, a link of the linked record goes on: the
// family's child link on the right to Alice's row, which the Individuals
// tab selects in the right grid.
TEST_F(MergeGoToTest, ALinkInsideAnExpandedLinkGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CRecordNode *alice = Incoming(kIndividual, 2);
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    P *twin = m_dialog->Twin(kIndividual);
    QTreeWidgetItem *fams = Line(m_dialog->RowOf(Rec(kIndividual, 1)), TypeId::FAMS);
    ASSERT_TRUE(fams);
    twin->SetExpanded(fams, true);
    QTreeWidgetItem *child = Line(fams, TypeId::CHIL);
    ASSERT_TRUE(child);
    EXPECT_FALSE(GoToNodeAt(child, true));
    // The left side of that line is empty: no link part there.
    twin->SelectLinkPart(P::kLeftPane, child);
    EXPECT_FALSE(twin->LinkPart(P::kLeftPane));
    twin->SelectLinkPart(P::kRightPane, child);
    ASSERT_EQ(twin->LinkPart(P::kRightPane), child);
    ASSERT_TRUE(m_dialog->OnGoTo());
    EXPECT_EQ(m_dialog->CurrentKind(), kIndividual);
    EXPECT_EQ(SelectedIn(P::kRightPane), alice);
    // Her row is the right grid's current one (where it scrolled to).
    EXPECT_EQ(twin->ItemAt(twin->Grid(false)->currentIndex().siblingAtColumn(0)), m_dialog->RowOf(alice));
}

// In a record merge only the records being merged have rows: a link to
// another record answers "Record not found" and the selection stays; a link
// of a linked record back to a merged one goes to its row.
TEST_F(MergeGoToTest, RecordMergeFindsOnlyTheMergedRecords)
{
    ASSERT_NO_FATAL_FAILURE(Open(kGoToDuplicates));
    m_session = std::make_unique<CMergeSession>();
    QString why;
    ASSERT_TRUE(m_session->StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 2), &why)) << why.toStdString();
    m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    P *twin = m_dialog->Twin(kIndividual);
    QTreeWidgetItem *john = m_dialog->RowOf(Rec(kIndividual, 1));
    // John's two spouse-family links, one on each side (not matched).
    QTreeWidgetItem *own = nullptr;
    QTreeWidgetItem *other = nullptr;
    for (int i = 0; i < john->childCount(); ++i) {
        if (const CDataNode *c = GoToNodeAt(john->child(i), true); c && c->GetTypeId() == TypeId::FAMS)
            own = john->child(i);
        if (const CDataNode *n = GoToNodeAt(john->child(i), false); n && n->GetTypeId() == TypeId::FAMS)
            other = john->child(i);
    }
    ASSERT_TRUE(own && other);
    for (auto [pane, row] : {std::pair(P::kLeftPane, own), std::pair(P::kRightPane, other)}) {
        twin->SelectLinkPart(pane, row);
        EXPECT_EQ(Buttons(), QStringLiteral("0000001"));
        CUtMessageScript messages;
        EXPECT_FALSE(m_dialog->OnGoTo());
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Record not found")});
        EXPECT_EQ(twin->LinkPart(pane), row);
    }
    // The family's husband link, shown inside the open link, leads back to
    // the second John: his row, in the right grid.
    twin->SetExpanded(other, true);
    QTreeWidgetItem *husband = Line(other, TypeId::HUSB);
    ASSERT_TRUE(husband);
    twin->SelectLinkPart(P::kRightPane, husband);
    ASSERT_TRUE(m_dialog->OnGoTo());
    EXPECT_EQ(SelectedIn(P::kRightPane), Rec(kIndividual, 2));
    EXPECT_TRUE(twin->Selected(P::kLeftPane).isEmpty());
}

} // namespace mergegoto
