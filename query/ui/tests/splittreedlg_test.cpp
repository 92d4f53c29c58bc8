// The Split Tree Helper over a small hand-written file: the individuals a
// query finds (or misses) go, records left without links go pass after pass,
// facts by list, note fields, flags; a missing or broken query changes nothing.

#include "query/ui/splittreedlg.h"
#include "query/ui/tests/queryfolderstest.h"
#include "query/ui/markusingqrydlg.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/schema/schema.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "model/values/textnode.h"
#include "query/qkquery.h"
#include "query/ui/qrylists.h"
#include "query/ui/queryui.h"
#include "testing/quietsink.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Ann (with a rich note) and Bob Stone (with a flag and a plain note, both
// notes partly private), Cal Reed with a source
// whose repository nothing else cites; an unlinked note; a submitter.
const char kStFile[] =
    "0 HEAD\n1 SOUR LINDOREL\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Stone/\n1 BIRT\n2 DATE 1850\n1 OCCU Miller\n"
    "2 NOTE <b>Ran</b> the [[<i>leaky</i> ]]mill\n3 _FMT 1\n"
    "0 @I2@ INDI\n1 NAME Bob /Stone/\n1 NOTE Kept [[quietly]] in the family\n1 _FLGS\n2 __PRIVATE Y\n"
    "0 @I3@ INDI\n1 NAME Cal /Reed/\n1 BIRT\n2 SOUR @S1@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 REPO @R1@\n"
    "0 @R1@ REPO\n1 NAME County archive\n"
    "0 @N1@ NOTE Nobody points here\n"
    "0 @U1@ SUBM\n1 NAME Compiler\n"
    "0 @O1@ OBJE\n1 FILE ann.jpg\n1 _FRAME Ann at the mill door\n2 _FRID 1\n"
    "0 TRLR\n";

class SplitTreeTest : public QueryFoldersTest
{
protected:
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        Write(QStringLiteral("Stones"), "TYPE=INDI\r\nTAG=\"Name\",\"INDI.NAME\"\r\n"
                                        "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"Stone\"\r\n");
        Write(QStringLiteral("Broken"), "TYPE=NOSUCH\r\n");
        GedcomReadOptions options;
        options.reportFolder = root.path();
        GedcomReadResult result;
        ReadGedcomBytes(QByteArray(kStFile), QStringLiteral("split.ged"), options, &result);
        ASSERT_EQ(Count(0), 3);
    }
    static void Write(const QString &name, const QByteArray &body)
    {
        QFile f(QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\n" + body);
    }
    static int Count(int kind)
    {
        int n = 0;
        const CDataNode *r = CDataNode::GetRecordRoot(kind);
        for (const CDataNode *c = r ? r->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            n += !c->IsDeleted();
        return n;
    }
    static QStringList Names()
    {
        QStringList out;
        const CDataNode *r = CDataNode::GetRecordRoot(0);
        for (const CDataNode *c = r ? r->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            if (const CDataNode *name = c->FindChild(TypeId::NAME)) {
                QString text;
                out << name->GetText(text);
            }
        return out;
    }
    static void Choose(CDeleteUnwantedRecsDlg &dialog, const QString &query)
    {
        dialog.QueryBox()->SelectQuery(query, true);
    }
};

TEST_F(SplitTreeTest, DeletesTheIndividualsAQueryMissesThenUnlinkedRecords)
{
    CDeleteUnwantedRecsDlg dialog(nullptr);
    // Keeping the individuals needs no query: Perform is on.
    EXPECT_TRUE(dialog.IndividualsButton(0)->isChecked());
    EXPECT_TRUE(dialog.PerformButton()->isEnabled());
    EXPECT_FALSE(dialog.QueryBox()->isEnabled());
    dialog.IndividualsButton(2)->click();
    EXPECT_TRUE(dialog.QueryBox()->isEnabled());
    Choose(dialog, QStringLiteral("Stones"));
    for (int kind : {2, 3, 4})
        dialog.RecordBox(kind)->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeleteUnlinked);
    dialog.CheckBox(CDeleteUnwantedRecsDlg::kSubmittersId)->setChecked(true);
    ASSERT_TRUE(dialog.PerformTasks());
    // Cal went; his source then had no links, and after it the repository.
    EXPECT_EQ(Count(0), 2);
    EXPECT_EQ(Count(3), 0);
    EXPECT_EQ(Count(4), 0);
    EXPECT_EQ(Count(2), 0);
    EXPECT_EQ(Count(5), 0);
    EXPECT_FALSE(Names().join(u',').contains(QStringLiteral("Reed")));
}

TEST_F(SplitTreeTest, FactsNotesAndFlags)
{
    CDeleteUnwantedRecsDlg dialog(nullptr);
    // "All facts except the list" with an empty list: every event and attribute goes.
    dialog.FactsBox()->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeleteUnlisted);
    dialog.NoteFieldsBox()->setCurrentIndex(1);
    dialog.CheckBox(CDeleteUnwantedRecsDlg::kFlagsId)->setChecked(true);
    ASSERT_TRUE(dialog.PerformTasks());
    EXPECT_EQ(Count(0), 3);
    const CDataNode *r = CDataNode::GetRecordRoot(0);
    for (const CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling()) {
        for (const CDataNode *f = c->GetFirstChild(); f; f = f->GetNextSibling()) {
            const CTypeNode *type = f->GetFieldType();
            EXPECT_FALSE(type && (type->IsEvent() || type->IsAttribute())) << type->GetDisplayName().toStdString();
            EXPECT_NE(f->GetTypeId(), int(TypeId::NOTEInline));
            EXPECT_NE(f->GetTypeId(), int(TypeId::Flags));
        }
    }
    // The records of other kinds were kept.
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(Count(2), 1);
    // A media frame keeps its place with its note emptied.
    const CDataNode *media = CDataNode::GetRecordRoot(7)->GetFirstChild();
    ASSERT_NE(media, nullptr);
    const CDataNode *frame = media->FindChild(TypeId::MediaFrame);
    ASSERT_NE(frame, nullptr);
    QString text;
    EXPECT_TRUE(frame->GetText(text).isEmpty()) << qPrintable(text);
    EXPECT_NE(frame->FindChild(TypeId::FrameId), nullptr);
}

// The notes choices that edit the text of every note: private passages out,
// or markup out; one undo step brings the notes back.
TEST_F(SplitTreeTest, NoteTextChoices)
{
    struct Case
    {
        int choice;
        const char *ann;
        const char *bob;
    };
    const Case cases[] = {
        {CDeleteUnwantedRecsDlg::kDeletePrivateText, "<b>Ran</b> the mill", "Kept in the family"},
        {CDeleteUnwantedRecsDlg::kNotesToPlainText, "Ran the [[leaky ]]mill", "Kept [[quietly]] in the family"},
    };
    auto note = [](int id, bool fact) {
        const CDataNode *r = CDataNode::GetRecordRoot(0)->GetFirstChild();
        for (int i = 1; i < id; ++i)
            r = r->GetNextSibling();
        if (fact)
            r = r->FindChild(TypeId::OCCU);
        const auto *n = dynamic_cast<const CEditMultiNode *>(r->FindChild(TypeId::NOTEInline));
        return n ? n->GetValue() : QString();
    };
    const QString ann = note(1, true), bob = note(2, false);
    ASSERT_EQ(bob, QStringLiteral("Kept [[quietly]] in the family"));
    for (const Case &c : cases) {
        CDeleteUnwantedRecsDlg dialog(nullptr);
        ASSERT_EQ(dialog.NoteFieldsBox()->count(), 4);
        dialog.NoteFieldsBox()->setCurrentIndex(c.choice);
        ASSERT_TRUE(dialog.PerformTasks()) << c.choice;
        EXPECT_EQ(note(1, true), QString::fromUtf8(c.ann)) << c.choice;
        EXPECT_EQ(note(2, false), QString::fromUtf8(c.bob)) << c.choice;
        EXPECT_EQ(Count(0), 3);
        ASSERT_TRUE(CUndoLog::Undo());
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(note(1, true), ann) << c.choice;
        EXPECT_EQ(note(2, false), bob) << c.choice;
    }
}

TEST_F(SplitTreeTest, AMissingOrBrokenQueryChangesNothing)
{
    CDeleteUnwantedRecsDlg dialog(nullptr);
    dialog.IndividualsButton(1)->click();
    dialog.RecordBox(2)->setCurrentIndex(CDeleteUnwantedRecsDlg::kDeleteAll);
    dialog.QueryBox()->setCurrentIndex(-1);
    EXPECT_FALSE(dialog.PerformButton()->isEnabled());
    {
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(dialog.PerformTasks());
        EXPECT_EQ(script.Texts(), QStringList{"Error - no query has been selected"});
    }
    Choose(dialog, QStringLiteral("Broken"));
    {
        CUtMessageScript script({kIdOk});
        EXPECT_FALSE(dialog.PerformTasks());
        EXPECT_EQ(script.Count(), 1);
    }
    EXPECT_EQ(Count(0), 3);
    EXPECT_EQ(Count(2), 1);
}

// Set/Clear Marks using Query runs the chosen individual query into the
// opener's query and reports the choices; without a query it stays open.
TEST_F(SplitTreeTest, MarkUsingQueryRunsTheChosenQuery)
{
    CQkQuery query;
    CMarkUsingQryDlg dialog(nullptr, &query);
    // Only individual queries (and files that do not load) are offered.
    EXPECT_GE(dialog.QueryBox()->FindQuery(QStringLiteral("Stones"), true), 0);
    dialog.UnmarkButton()->click();
    EXPECT_FALSE(dialog.ClearFirstBox()->isEnabled());
    dialog.MarkButton()->click();
    EXPECT_TRUE(dialog.ClearFirstBox()->isEnabled());
    dialog.SelectMarkedBox()->setChecked(false);

    dialog.QueryBox()->setCurrentIndex(-1);
    {
        CUtMessageScript script({kIdOk});
        dialog.RunButton()->click();
        EXPECT_EQ(script.Texts(), QStringList{"Error - no query has been selected"});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    dialog.QueryBox()->SelectQuery(QStringLiteral("Stones"), true);
    dialog.RunButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(query.Rows().size(), 2u);
    EXPECT_TRUE(dialog.mark);
    EXPECT_TRUE(dialog.clearFirst);
    EXPECT_FALSE(dialog.selectMarked);
}

} // namespace
