// Links without a reciprocal (associates, research notes, citations, note and
// repository links) go when their target record is deleted, in the same undo
// step, so that nothing reads, writes or shows a record freed by the commit;
// undo brings the record and the links back.

#include "mediamixin_fixture.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"

using namespace MediaTest;

namespace {

enum : int { kFamilyKind = 1, kRepoKind = 4, kResearchNoteKind = 9, kTypeAlias = 3009 };

const char *const kDeleteLinksFixture = "0 HEAD\n"
                             "1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n"
                             "1 NAME Anna /Berg/\n"
                             "1 SEX F\n"
                             "1 ASSO @I2@\n"
                             "2 RELA Godmother\n"
                             "1 SOUR @S1@\n"
                             "2 PAGE p. 5\n"
                             "1 NOTE @N1@\n"
                             "1 _RNOT @E1@\n"
                             "0 @I2@ INDI\n"
                             "1 NAME Bert /Berg/\n"
                             "1 SEX M\n"
                             "0 @I3@ INDI\n"
                             "1 NAME Carl /Dahl/\n"
                             "1 SEX M\n"
                             "1 FAMS @F1@\n"
                             "0 @F1@ FAM\n"
                             "1 HUSB @I3@\n"
                             "0 @S1@ SOUR\n"
                             "1 TITL Parish book\n"
                             "1 REPO @R1@\n"
                             "2 CALN 12-A\n"
                             "1 NOTE @N1@\n"
                             "0 @R1@ REPO\n"
                             "1 NAME City archive\n"
                             "0 @N1@ NOTE Found in the attic\n"
                             "0 @E1@ _RNOT\n"
                             "1 TEXT Ask the archive\n"
                             "0 TRLR\n";

class DeleteLinksTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        UseRecordClasses();
        const GedcomReadResult r = Read(QString::fromLatin1(kDeleteLinksFixture));
        ASSERT_EQ(r.status, 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }

    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    // The record as written, without its change stamp (edits renew it).
    static QString Written(int kind, int id)
    {
        const CRecordNode *record = Rec(kind, id);
        QString text = record ? Write(record).join(u'\n') : QString();
        const qsizetype stamp = text.indexOf(QLatin1String("\n1 CHAN"));
        return stamp >= 0 ? text.left(stamp) : text;
    }
    // The record's fields that point at target (by pointer or by kind and id).
    static int LinksTo(const CDataNode *node, const CRecordNode *target)
    {
        int count = 0;
        for (const CDataNode *n = node->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->IsLinkType() && n->GetLinkedRecord() == target)
                ++count;
            count += LinksTo(n, target);
        }
        return count;
    }
};

struct LinkCase
{
    const char *name;
    int targetKind;
    int targetId;
    int ownerKind;
    int ownerId;
    const char *line;   // the link line written in the owner
};

const LinkCase kCases[] = {
    {"ASSO", kIndiKind, 2, kIndiKind, 1, "1 ASSO @I2@"},
    {"_RNOT", kResearchNoteKind, 1, kIndiKind, 1, "1 _RNOT @E1@"},
    {"SOUR", kSourceKind, 1, kIndiKind, 1, "1 SOUR @S1@"},
    {"NOTE", kNoteKind, 1, kIndiKind, 1, "1 NOTE @N1@"},
    {"REPO", kRepoKind, 1, kSourceKind, 1, "1 REPO @R1@"},
};

class DeleteLinksCaseTest : public DeleteLinksTest, public ::testing::WithParamInterface<LinkCase>
{
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, DeleteLinksCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkCase> &info) {
                             return std::string(info.param.name[0] == '_' ? info.param.name + 1 : info.param.name);
                         });

// Catches a link left pointing at a deleted record: a use-after-free once the
// commit frees it (seen under AddressSanitizer when the owner is written), or
// a stand-in link that silently names the next record given the freed id; and
// a deletion whose undo does not bring the link back with its sub-fields.
TEST_P(DeleteLinksCaseTest, TargetDeleted_LinkGoesAndUndoRestoresIt)
{
    const LinkCase &c = GetParam();
    CRecordNode *target = Rec(c.targetKind, c.targetId);
    CRecordNode *owner = Rec(c.ownerKind, c.ownerId);
    ASSERT_TRUE(target && owner);
    const QString before = Written(c.ownerKind, c.ownerId);
    ASSERT_TRUE(before.contains(QLatin1String(c.line))) << before.toStdString();
    ASSERT_EQ(LinksTo(owner, target), 1);

    ASSERT_TRUE(CDataNode::GetRecordRoot(c.targetKind)->DeleteChild(target));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Rec(c.targetKind, c.targetId), nullptr);
    QString shown;
    for (const CDataNode *n = owner->GetFirstChild(); n; n = n->GetNextSibling())
        n->GetDisplayText(shown);   // reads every remaining field
    const QString after = Written(c.ownerKind, c.ownerId);
    EXPECT_FALSE(after.contains(QLatin1String(c.line))) << after.toStdString();

    // A new record takes the freed id: nothing may point at it.
    CRecordNode *fresh = NewRecord(c.targetKind);
    ASSERT_NE(fresh, nullptr);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(LinksTo(owner, fresh), 0);
    EXPECT_FALSE(Written(c.ownerKind, c.ownerId).contains(QLatin1String(c.line)));
    ASSERT_TRUE(CUndoLog::Undo());   // the new record
    CDataNode::BroadcastAndCommit();

    ASSERT_TRUE(CUndoLog::Undo());   // the deletion
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(Rec(c.targetKind, c.targetId), target);
    EXPECT_EQ(LinksTo(owner, target), 1);
    EXPECT_EQ(Written(c.ownerKind, c.ownerId).toStdString(), before.toStdString());

    // Redo deletes both again; a second undo restores both again.
    ASSERT_TRUE(CUndoLog::Redo());
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(Written(c.ownerKind, c.ownerId).contains(QLatin1String(c.line)));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Written(c.ownerKind, c.ownerId).toStdString(), before.toStdString());

    // The restored link counts again: a fresh deletion finds it.
    ASSERT_TRUE(CDataNode::GetRecordRoot(c.targetKind)->DeleteChild(target));
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(Written(c.ownerKind, c.ownerId).contains(QLatin1String(c.line)));
    EXPECT_EQ(LinksTo(owner, target), 0);
}

// Catches links in several records (a note linked from an individual and a
// source) of which only the first is removed, or other links removed too.
TEST_F(DeleteLinksTest, TargetLinkedFromSeveralRecords_AllGoAndFileSaves)
{
    CRecordNode *note = Rec(kNoteKind, 1);
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(CDataNode::GetRecordRoot(kNoteKind)->DeleteChild(note));
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(Written(kIndiKind, 1).contains(QLatin1String("NOTE @N1@")));
    EXPECT_FALSE(Written(kSourceKind, 1).contains(QLatin1String("NOTE @N1@")));
    // The other links of the records stay.
    EXPECT_TRUE(Written(kIndiKind, 1).contains(QLatin1String("1 SOUR @S1@")));
    EXPECT_TRUE(Written(kSourceKind, 1).contains(QLatin1String("1 REPO @R1@")));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(Written(kIndiKind, 1).contains(QLatin1String("1 NOTE @N1@")));
    EXPECT_TRUE(Written(kSourceKind, 1).contains(QLatin1String("1 NOTE @N1@")));
}

// Catches a link made as an edit (a pointer link counted in the target's
// link count) that outlives its target, and a count that drifts over
// delete, undo and redo so that a later deletion skips the link.
TEST_F(DeleteLinksTest, LinkMadeAsEdit_TargetDeletedTwice_NoLinkLeft)
{
    CRecordNode *bert = Rec(kIndiKind, 2);
    CRecordNode *research = Rec(kResearchNoteKind, 1);
    ASSERT_TRUE(bert && research);
    const int countBefore = research->GetLinkCount();
    auto *link = dynamic_cast<CAssocNode *>(bert->AddChildOfType(TypeId::ResearchNote));
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->LinkToRecord(research), 1);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(research->GetLinkCount(), countBefore + 1);

    ASSERT_TRUE(CDataNode::GetRecordRoot(kResearchNoteKind)->DeleteChild(research));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(LinksTo(bert, research), 0);
    EXPECT_FALSE(Written(kIndiKind, 2).contains(QLatin1String("_RNOT")));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(research->GetLinkCount(), countBefore + 1);
    EXPECT_EQ(LinksTo(bert, research), 1);

    // Deleted again as a fresh edit after the undo.
    ASSERT_TRUE(CDataNode::GetRecordRoot(kResearchNoteKind)->DeleteChild(research));
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(Written(kIndiKind, 1).contains(QLatin1String("_RNOT")));
    EXPECT_FALSE(Written(kIndiKind, 2).contains(QLatin1String("_RNOT")));
}

// Catches the use-after-free itself: once the undo history lets go of the
// deleted records they are freed, and a save that still follows a link to
// one reads freed memory (AddressSanitizer) or writes a pointer to nothing.
TEST_F(DeleteLinksTest, TargetsDeletedAndHistoryCleared_SaveWritesNoLinkToThem)
{
    // The repository first while its source still holds the link, then the rest.
    for (bool sourceRound : {false, true}) {
        for (const LinkCase &c : kCases) {
            if ((c.targetKind == kSourceKind) != sourceRound)
                continue;
            CRecordNode *target = Rec(c.targetKind, c.targetId);
            ASSERT_NE(target, nullptr) << c.name;
            ASSERT_TRUE(CDataNode::GetRecordRoot(c.targetKind)->DeleteChild(target));
        }
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();   // frees the deleted records
        CUndoLog::Reset();
        for (const LinkCase &c : kCases) {
            if (!Rec(c.ownerKind, c.ownerId))
                continue;
            const QString owner = Written(c.ownerKind, c.ownerId);
            if (c.targetKind != kSourceKind || sourceRound)
                EXPECT_FALSE(owner.contains(QLatin1String(c.line))) << c.name << "\n" << owner.toStdString();
            QString shown;
            for (const CDataNode *n = Rec(c.ownerKind, c.ownerId)->GetFirstChild(); n; n = n->GetNextSibling())
                n->GetDisplayText(shown);
        }
    }
    EXPECT_TRUE(Written(kIndiKind, 1).contains(QLatin1String("1 NAME Anna /Berg/")));

    // The whole file saves and names none of the deleted records.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    ASSERT_TRUE(stream.openWrite(&buffer, GedcomCharset::Utf8, false));
    GedcomWriteSettings settings;
    settings.realPath = m_dir.filePath(QStringLiteral("out.ged"));
    settings.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(WriteGedcomTree(stream, settings));
    stream.close();
    const QByteArray file = buffer.data();
    EXPECT_TRUE(file.contains("0 @I1@ INDI"));
    for (const char *xref : {"@I2@", "@E1@", "@S1@", "@N1@", "@R1@"})
        EXPECT_FALSE(file.contains(xref)) << xref << "\n" << file.toStdString();
}

// Catches a deletion that skips the look-up because the individual's family
// links account for part of its link count, leaving another pointer link (an
// alias made as an edit) pointing at the freed record.
TEST_F(DeleteLinksTest, FamilyMemberWithAliasLink_BothKindsGo)
{
    CRecordNode *anna = Rec(kIndiKind, 1);
    CRecordNode *carl = Rec(kIndiKind, 3);
    CRecordNode *family = Rec(kFamilyKind, 1);
    ASSERT_TRUE(anna && carl && family);
    auto *alias = dynamic_cast<CAssocNode *>(anna->AddChildOfType(kTypeAlias));
    ASSERT_NE(alias, nullptr);
    ASSERT_EQ(alias->LinkToRecord(carl), 1);
    CDataNode::BroadcastAndCommit();
    ASSERT_EQ(LinksTo(anna, carl), 1);
    ASSERT_EQ(LinksTo(family, carl), 1);

    ASSERT_TRUE(CDataNode::GetRecordRoot(kIndiKind)->DeleteChild(carl));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();   // frees Carl
    CUndoLog::Reset();
    const QString annaText = Written(kIndiKind, 1);
    const QString familyText = Written(kFamilyKind, 1);
    EXPECT_FALSE(annaText.contains(QLatin1String("ALIA"))) << annaText.toStdString();
    EXPECT_FALSE(familyText.contains(QLatin1String("HUSB"))) << familyText.toStdString();
}

// Catches the family case going wrong the other way: an individual whose
// only links are family links is deleted with its partner link and restored
// whole by undo.
TEST_F(DeleteLinksTest, FamilyMemberOnly_DeleteAndUndo_FamilyLinkFollows)
{
    CRecordNode *carl = Rec(kIndiKind, 3);
    CRecordNode *family = Rec(kFamilyKind, 1);
    ASSERT_TRUE(carl && family);
    ASSERT_TRUE(CDataNode::GetRecordRoot(kIndiKind)->DeleteChild(carl));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(family->FindChild(RecTypeId::Husb), nullptr);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    const CDataNode *husband = family->FindChild(RecTypeId::Husb);
    ASSERT_NE(husband, nullptr);
    EXPECT_EQ(husband->GetLinkedRecord(), carl);
    EXPECT_EQ(LinksTo(carl, family), 1);
}
