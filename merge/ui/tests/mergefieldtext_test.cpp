// Merging two copies of a person: every line of the review names its field,
// the lines with discards as well as the kept ones. An event has no value of
// its own, so its line tells it by its date and place ("Birth: 1850, Leeds"):
// otherwise a "Discards" line reads only "Birth" and the user cannot tell
// which birth loses its date and place.

#include "merge/mergesession.h"
#include "merge/ui/mergereviewdlg.h"
#include "merge/ui/mergetwinlist.h"

#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace MergeKinds;

// Thomas entered twice: the second copy from a cousin's notes, with another
// birth and an occupation.
const char kTwoThomases[] = "0 HEAD\n"
                            "0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n"
                            "1 BIRT\n2 DATE 12 MAR 1842\n2 PLAC Heptonstall\n"
                            "1 DEAT\n2 DATE 3 NOV 1911\n"
                            "1 OCCU Fustian cutter\n"
                            "0 @I2@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n"
                            "1 BIRT\n2 DATE 1850\n2 PLAC Leeds\n"
                            "1 DEAT\n"
                            "1 BURI\n2 PLAC Heptonstall\n"
                            "0 TRLR\n";

class MergeFieldText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(kTwoThomases), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_session = std::make_unique<CMergeSession>();
        QString why;
        ASSERT_TRUE(m_session->StartRecordMerge(Rec(1), Rec(2), &why)) << why.toStdString();
        m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
        ASSERT_TRUE(m_dialog->SelectRecord(Rec(1), true));
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    static CRecordNode *Rec(int id) { return CDataTree::LookupRecord(kIndividual, id); }
    // The copy merged from: in a record merge, the second record itself.
    static CRecordNode *Incoming() { return Rec(2); }
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

} // namespace

TEST_F(MergeFieldText, EveryLineNamesItsField)
{
    ASSERT_TRUE(Incoming());
    struct Case
    {
        const char *what;
        const CDataNode *node;
        bool left;
        QString text;
        QString match;   // the list's Match column on that line
    };
    const Case cases[] = {
        {"the kept birth", Rec(1)->FindChild(TypeId::BIRT), true, "Birth: 12 March 1842, Heptonstall", "Discards"},
        {"the birth whose date and place go", Incoming()->FindChild(TypeId::BIRT), false, "Birth: 1850, Leeds",
         "Discards"},
        {"an event with a date only", Rec(1)->FindChild(TypeId::DEAT), true, "Death: 3 November 1911", "Subset"},
        {"an event with neither", Incoming()->FindChild(TypeId::DEAT), false, "Death", "Subset"},
        {"an event with a place only", Incoming()->FindChild(TypeId::BURI), false, "Burial: Heptonstall", QString()},
        {"a fact with a value of its own", Rec(1)->FindChild(TypeId::OCCU), true, "Occupation: Fustian cutter",
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.node);
        QTreeWidgetItem *row = m_dialog->FieldRowOf(c.node);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(c.left ? CMrgDialog::kCurrentColumn : CMrgDialog::kIncomingColumn), c.text);
        EXPECT_EQ(row->text(CMrgDialog::kMatchColumn), c.match);
        // Its date and place are not a value of its own: nothing of the
        // line is struck out (the discarded sub-fields are, on their lines).
        EXPECT_FALSE(row->data(CMrgDialog::kIncomingColumn, CMrgTwinListWnd::kStrikeFromRole).isValid());
    }
    // The discarded date and place themselves name their fields too.
    const CDataNode *birth = Incoming()->FindChild(TypeId::BIRT);
    for (const auto &[type, text] : {std::pair{int(TypeId::DATE), QStringLiteral("Date: 1850")},
                                     std::pair{int(TypeId::PLAC), QStringLiteral("Place: Leeds")}}) {
        const CDataNode *field = birth->FindChild(type);
        ASSERT_TRUE(field);
        ASSERT_TRUE(m_session->IsDiscarded(field) || m_session->StateOf(field) == CMergeSession::NoRoom);
        QTreeWidgetItem *row = m_dialog->FieldRowOf(field);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(CMrgDialog::kIncomingColumn), text);
        EXPECT_EQ(row->text(CMrgDialog::kActionColumn), QStringLiteral(">> Discard"));
    }
}
