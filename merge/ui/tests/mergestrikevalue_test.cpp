// The merged file's values that give way, offscreen: on the right, every
// matched field beside a current field has its value (not its label) struck
// out, equal to the current value or not, except links, places and fields
// whose value is their sub-fields; nothing on the left, nothing unmatched,
// nothing where both sides show the same field; in a record merge only
// inside the merged records. The grid draws such a value struck out.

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

#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace mergestrikevalue {

using namespace MergeKinds;

const char kValueCurrent[] = "0 HEAD\n"
                             "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC London\n"
                             "1 OCCU Baker\n1 FAMS @F1@\n"
                             "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                             "0 TRLR\n";

const char kValueIncoming[] = "0 HEAD\n"
                              "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n"
                              "2 PLAC London\n1 OCCU Miller\n1 DEAT\n2 DATE 1970\n1 FAMS @F3@\n"
                              "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                              "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n"
                              "0 TRLR\n";

CDataNode *ValueNodeAt(const QTreeWidgetItem *item, bool left)
{
    return reinterpret_cast<CDataNode *>(item->data(0, left ? Qt::UserRole + 1 : Qt::UserRole + 2).value<quintptr>());
}

class MergeStrikeValueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kValueCurrent), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_session = std::make_unique<CMergeSession>();
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    // "label|struck value" of a line's right side: the text split where the
    // strike-out begins ("" when nothing is struck); the left side never is.
    static QString Split(const QTreeWidgetItem *row)
    {
        EXPECT_FALSE(row->data(CMrgDialog::kCurrentColumn, CMrgTwinListWnd::kStrikeFromRole).toInt() > 0);
        const int from = row->data(CMrgDialog::kIncomingColumn, CMrgTwinListWnd::kStrikeFromRole).toInt();
        const QString text = row->text(CMrgDialog::kIncomingColumn);
        return from > 0 ? text.left(from) + u'|' + text.mid(from) : QString();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

TEST_F(MergeStrikeValueTest, MatchedValuesOfTheMergedFileGiveWay)
{
    GedcomReadOptions options;
    options.reportFolder = m_dir.path();
    GedcomReadResult result;
    ASSERT_EQ(m_session->ReadBytes(QByteArray(kValueIncoming), QStringLiteral("cousin.ged"), options, &result), 0);
    ASSERT_TRUE(m_session->Match(true, nullptr));
    m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    CRecordNode *theirs = static_cast<CRecordNode *>(m_session->IncomingRoot(kIndividual)->GetFirstChild());
    ASSERT_EQ(m_session->PartnerOf(theirs), Rec(kIndividual, 1));
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    CDataNode *birth = theirs->FindChild(TypeId::BIRT);
    CDataNode *occupation = theirs->FindChild(TypeId::OCCU);
    CDataNode *mine = Rec(kIndividual, 1)->FindChild(TypeId::OCCU);
    // The two occupations differ: matched by hand they are on one line.
    ASSERT_TRUE(m_dialog->SelectInGrid(mine, true));
    ASSERT_TRUE(m_dialog->SelectInGrid(occupation, false, true));
    ASSERT_TRUE(m_dialog->OnMatch());
    struct Case
    {
        const char *what;
        const CDataNode *node;   // of the merged file
        bool struck;
    };
    const Case cases[] = {
        {"the name, equal", theirs->FindChild(TypeId::NAME), true},
        {"the sex, equal", theirs->FindChild(TypeId::SEX), true},
        {"the birth, whose value is its sub-fields", birth, false},
        {"the birth date, equal", birth->FindChild(TypeId::DATE), true},
        {"the birth place", birth->FindChild(TypeId::PLAC), false},
        {"the occupation, different and matched by hand", occupation, true},
        {"the death, added", theirs->FindChild(TypeId::DEAT), false},
        {"the spouse-family link", theirs->FindChild(TypeId::FAMS), false},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(c.node) << c.what;
        QTreeWidgetItem *row = m_dialog->FieldRowOf(c.node);
        ASSERT_TRUE(row) << c.what;
        ASSERT_EQ(ValueNodeAt(row, false), c.node) << c.what;
        const QString split = Split(row);
        EXPECT_EQ(!split.isEmpty(), c.struck) << c.what << " " << split.toStdString();
        if (c.struck) {
            // The label stays readable; only the value is struck.
            EXPECT_TRUE(split.startsWith(c.node->GetTypeLabel() + QStringLiteral(": |"))) << c.what;
            EXPECT_FALSE(row->font(CMrgDialog::kIncomingColumn).strikeOut()) << c.what;
        }
    }
    // Drawn: the grid paints such a row (offscreen) without trouble.
    m_dialog->show();
    EXPECT_FALSE(m_dialog->Twin(kIndividual)->Grid(false)->grab().isNull());
}

// A record merge: the merged record's matched name gives way; inside the
// opened parent-family link both sides show the same family, whose fields
// stay.
TEST_F(MergeStrikeValueTest, RecordMergeOnlyInsideTheMergedRecords)
{
    // John twice: merge the first copy's twin into it.
    ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray("0 HEAD\n"
                                                      "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMC @F1@\n"
                                                      "0 @I2@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMC @F1@\n"
                                                      "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                                                      "0 @F1@ FAM\n1 HUSB @I3@\n1 CHIL @I1@\n1 CHIL @I2@\n"
                                                      "1 MARR\n2 DATE 1925\n"
                                                      "0 TRLR\n"),
                                           QStringLiteral("twins.ged")),
              0);
    CDataNode::BroadcastAndCommit();
    QString why;
    ASSERT_TRUE(m_session->StartRecordMerge(Rec(kIndividual, 1), Rec(kIndividual, 2), &why)) << why.toStdString();
    m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1), true));
    QTreeWidgetItem *name = m_dialog->FieldRowOf(Rec(kIndividual, 2)->FindChild(TypeId::NAME));
    ASSERT_TRUE(name);
    EXPECT_FALSE(Split(name).isEmpty());
    QTreeWidgetItem *fams = m_dialog->FieldRowOf(Rec(kIndividual, 2)->FindChild(TypeId::FAMC));
    ASSERT_TRUE(fams);
    ASSERT_EQ(ValueNodeAt(fams, true), Rec(kIndividual, 1)->FindChild(TypeId::FAMC));
    m_dialog->Twin(kIndividual)->SetExpanded(fams, true);
    ASSERT_GT(fams->childCount(), 0);
    for (int i = 0; i < fams->childCount(); ++i) {
        QTreeWidgetItem *line = fams->child(i);
        EXPECT_EQ(ValueNodeAt(line, true), ValueNodeAt(line, false)) << i;
        EXPECT_TRUE(Split(line).isEmpty()) << i;
        for (int j = 0; j < line->childCount(); ++j)
            EXPECT_TRUE(Split(line->child(j)).isEmpty()) << i << "/" << j;
    }
}

} // namespace mergestrikevalue
