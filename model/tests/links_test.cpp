// Witness and media links: the individual's list of witness links and the
// media record's chain of frame links follow every way a link comes and goes
// (linking, deleting the link or its target, undo, redo, loading), and files
// with such links write back unchanged.

#include "gedcomio_fixture.h"
#include "mediamixin_fixture.h"

#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/indrec.h"
#include "model/records/medialinknode.h"
#include "model/schema/typenode.h"
#include "model/records/witnesslinknode.h"
#include "testing/testenv.h"

#include <QFile>

using namespace MediaTest;

namespace {

enum : int { kTypeWitness = 3157, kTypeRole = 3111, kTypeMediaLink = 3088 };

class LinksTest : public MediaSourceTest
{
protected:
    void SetUp() override
    {
        MediaSourceTest::SetUp();
        m_savedOwn.SaveAll(kOwn);
        UseRecordClasses();
    }
    void TearDown() override
    {
        MediaSourceTest::TearDown();
        m_savedOwn.Restore();
    }

    // Reads the text and starts a clean undo history.
    void Load(const QString &text)
    {
        const GedcomReadResult r = Read(text);
        ASSERT_EQ(r.status, 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    static QString Fixture()
    {
        QFile file(LindorelTest::dataDir() + QStringLiteral("/links_roundtrip.ged"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }
    static CIndRec *Ind(int id) { return dynamic_cast<CIndRec *>(CDataTree::LookupRecord(kIndiKind, id)); }
    static CObjRec *Media(int id) { return dynamic_cast<CObjRec *>(CDataTree::LookupRecord(kMediaKind, id)); }
    static CDataNode *Fact(CRecordNode *record, const char *tag)
    {
        for (CDataNode *n = record->GetFirstChild(); n; n = n->GetNextSibling()) {
            if (n->GetFieldType() && n->GetFieldType()->GetGedcomTag() == QLatin1String(tag))
                return n;
        }
        return nullptr;
    }
    static QList<CDataNode *> Children(const CDataNode *parent, int typeId)
    {
        QList<CDataNode *> list;
        for (CDataNode *n = parent->FindChild(typeId); n; n = parent->FindChild(typeId, n))
            list.append(n);
        return list;
    }
    static QByteArray WriteAll() { return GedioTest::WriteTreeToBytes(); }

private:
    static constexpr const char *kOwn[] = {"CWitnessLinkNode", "CMediaAnnotLinkNode"};
    SavedNodeClasses m_savedOwn;
};

} // namespace

// Catches witness links read from a file that never reach the witness's list
// (the list fed the individual's "witnessed facts"), or a link class that
// loses the role.
TEST_F(LinksTest, WitnessLink_ReadFromFile_BackLinksPresent)
{
    Load(Fixture());
    CIndRec *anna = Ind(1);
    CIndRec *bert = Ind(2);
    CIndRec *carl = Ind(3);
    ASSERT_TRUE(anna && bert && carl);
    CDataNode *birth = Fact(anna, "BIRT");
    ASSERT_NE(birth, nullptr);
    const QList<CDataNode *> witnesses = Children(birth, kTypeWitness);
    ASSERT_EQ(witnesses.size(), 3);
    auto *toBert = dynamic_cast<CWitnessLinkNode *>(witnesses.at(0));
    ASSERT_NE(toBert, nullptr);
    EXPECT_EQ(toBert->GetWitness(), bert);
    QString role;
    toBert->GetRoleLabel(role);
    EXPECT_EQ(role, QStringLiteral("Godfather"));
    // Bert witnessed Anna's birth and Carl's death, Carl only Anna's birth.
    EXPECT_EQ(bert->GetWitnessBackLinks().size(), 2);
    EXPECT_TRUE(bert->GetWitnessBackLinks().contains(toBert));
    EXPECT_TRUE(bert->GetWitnessBackLinks().contains(Children(Fact(carl, "DEAT"), kTypeWitness).value(0)));
    ASSERT_EQ(carl->GetWitnessBackLinks().size(), 1);
    EXPECT_EQ(carl->GetWitnessBackLinks().at(0), witnesses.at(1));
    QString plain;
    static_cast<CWitnessLinkNode *>(witnesses.at(1))->GetRoleLabel(plain);
    EXPECT_EQ(plain, QStringLiteral("Witness"));
    // The pointer to a missing individual is kept as read.
    EXPECT_NE(dynamic_cast<CGedcomReaderLink *>(witnesses.at(2)), nullptr);
    EXPECT_TRUE(anna->GetWitnessBackLinks().isEmpty());
}

// Catches a witness list that keeps a deleted link (a dangling pointer once it
// is freed) or misses it again after undo or redo.
TEST_F(LinksTest, WitnessLink_AddDeleteUndoRedo_BackLinkFollows)
{
    Load(Fixture());
    CIndRec *anna = Ind(1);
    CIndRec *carl = Ind(3);
    CDataNode *birth = Fact(anna, "BIRT");
    ASSERT_NE(birth, nullptr);
    ASSERT_EQ(carl->GetWitnessBackLinks().size(), 1);

    // Add.
    CDataNode *added = birth->AddChildOfType(kTypeWitness);
    auto *link = dynamic_cast<CWitnessLinkNode *>(added);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->LinkIndividual(carl));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(carl->GetWitnessBackLinks().size(), 2);
    EXPECT_EQ(carl->GetWitnessBackLinks().value(0), link);   // newest first
    EXPECT_FALSE(link->LinkIndividual(nullptr));

    // Delete.
    birth->DeleteChild(link);
    CDataNode::BroadcastAndCommit();
    EXPECT_FALSE(carl->GetWitnessBackLinks().contains(link));
    EXPECT_EQ(carl->GetWitnessBackLinks().size(), 1);

    // Undo the deletion, redo it, undo it again.
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_TRUE(carl->GetWitnessBackLinks().contains(link));
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_FALSE(carl->GetWitnessBackLinks().contains(link));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_TRUE(carl->GetWitnessBackLinks().contains(link));
    // Undo the link itself: the field goes and so does the back-link.
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(carl->GetWitnessBackLinks().size(), 1);
    EXPECT_FALSE(carl->GetWitnessBackLinks().contains(link));
}

// Catches a re-pointed witness link that stays in the old witness's list.
TEST_F(LinksTest, WitnessLink_Repointed_MovesBetweenLists)
{
    Load(Fixture());
    CIndRec *anna = Ind(1);
    CIndRec *bert = Ind(2);
    CIndRec *carl = Ind(3);
    auto *link = dynamic_cast<CWitnessLinkNode *>(Children(Fact(anna, "BIRT"), kTypeWitness).value(1));
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->GetWitness(), carl);
    ASSERT_TRUE(link->LinkIndividual(bert));
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(carl->GetWitnessBackLinks().isEmpty());
    EXPECT_TRUE(bert->GetWitnessBackLinks().contains(link));
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(link->GetWitness(), carl);
    EXPECT_TRUE(carl->GetWitnessBackLinks().contains(link));
    EXPECT_FALSE(bert->GetWitnessBackLinks().contains(link));
}

// Catches witness links left pointing at a deleted individual (freed at the
// commit) and links that do not come back with the individual on undo.
TEST_F(LinksTest, WitnessLink_WitnessDeleted_LinksGoAndComeBack)
{
    Load(Fixture());
    CIndRec *anna = Ind(1);
    CIndRec *bert = Ind(2);
    CIndRec *carl = Ind(3);
    CDataNode *birth = Fact(anna, "BIRT");
    CDataNode *death = Fact(carl, "DEAT");
    ASSERT_EQ(Children(birth, kTypeWitness).size(), 3);
    CDataNode::GetRecordRoot(kIndiKind)->DeleteChild(bert);
    CDataNode::BroadcastAndCommit();
    for (const CDataNode *n : Children(birth, kTypeWitness))
        EXPECT_NE(n->GetLinkedRecord(), bert);
    EXPECT_EQ(Children(birth, kTypeWitness).size(), 2);
    EXPECT_TRUE(Children(death, kTypeWitness).isEmpty());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Children(birth, kTypeWitness).size(), 3);
    EXPECT_EQ(Children(death, kTypeWitness).size(), 1);
    EXPECT_EQ(bert->GetWitnessBackLinks().size(), 2);
    EXPECT_EQ(Children(birth, kTypeWitness).value(0)->GetLinkedRecord(), bert);
}

// Catches media links read from a file that are missing from the media
// record's chain of frame links.
TEST_F(LinksTest, MediaLink_ReadFromFile_ChainPresent)
{
    Load(Fixture());
    CObjRec *family = Media(1);
    CObjRec *house = Media(2);
    ASSERT_TRUE(family && house);
    const QList<CDataNode *> annaLinks = Children(Ind(1), kTypeMediaLink);
    ASSERT_EQ(annaLinks.size(), 2);
    ASSERT_NE(dynamic_cast<CMediaAnnotLinkNode *>(annaLinks.at(0)), nullptr);
    EXPECT_EQ(family->GetBackLinks().size(), 2);
    EXPECT_TRUE(family->GetBackLinks().contains(annaLinks.at(0)));
    EXPECT_TRUE(family->GetBackLinks().contains(Children(Ind(2), kTypeMediaLink).value(0)));
    EXPECT_EQ(house->GetBackLinks(), QList<CDataNode *>{annaLinks.at(1)});
    EXPECT_EQ(family->CollectFrames(true, false).size(), 2);
    auto *first = static_cast<CMediaAnnotLinkNode *>(family->GetBackLinks().at(0));
    EXPECT_EQ(first->GetNextFrameLink(), family->GetBackLinks().at(1));
    EXPECT_EQ(static_cast<CMediaAnnotLinkNode *>(family->GetBackLinks().at(1))->GetNextFrameLink(), nullptr);
}

// Catches a media link made, deleted or undone without the media record's
// chain following (frame lists and the frame editor read the chain).
TEST_F(LinksTest, MediaLink_AddDeleteUndo_ChainFollows)
{
    Load(Fixture());
    CObjRec *house = Media(2);
    CIndRec *carl = Ind(3);
    ASSERT_EQ(house->GetBackLinks().size(), 1);
    CDataNode *link = house->LinkRecordToMedia(carl, QStringLiteral("Carl's house"));
    ASSERT_NE(dynamic_cast<CMediaAnnotLinkNode *>(link), nullptr);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(link->GetLinkedRecord(), house);
    EXPECT_EQ(house->GetBackLinks().value(0), link);
    EXPECT_EQ(house->GetBackLinks().size(), 2);

    carl->DeleteChild(link);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(house->GetBackLinks().size(), 1);
    EXPECT_FALSE(house->GetBackLinks().contains(link));

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_TRUE(house->GetBackLinks().contains(link));
    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_FALSE(house->GetBackLinks().contains(link));
}

// Catches media links left pointing at a deleted media record, and a media
// record's own "Continued In" link counted as a frame of the next record.
TEST_F(LinksTest, MediaLink_MediaDeleted_LinksGoAndComeBack)
{
    Load(Fixture());
    CObjRec *family = Media(1);
    CObjRec *house = Media(2);
    CIndRec *anna = Ind(1);
    CDataNode *own = family->AddChildOfType(kTypeMediaLink);
    ASSERT_NE(dynamic_cast<CMediaAnnotLinkNode *>(own), nullptr);
    static_cast<CAssocNode *>(own)->SetTarget(house);
    EXPECT_FALSE(house->GetBackLinks().contains(own));
    CDataNode::BroadcastAndCommit();
    CUndoLog::Clear();
    CUndoLog::Reset();

    CDataNode::GetRecordRoot(kMediaKind)->DeleteChild(family);
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Children(anna, kTypeMediaLink).size(), 1);
    EXPECT_TRUE(Children(Ind(2), kTypeMediaLink).isEmpty());
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(Children(anna, kTypeMediaLink).size(), 2);
    EXPECT_EQ(family->GetBackLinks().size(), 2);
    EXPECT_EQ(Children(anna, kTypeMediaLink).value(0)->GetLinkedRecord(), family);
}

// Catches link classes that write their pointers differently from how they
// were read (or drop a pointer to a missing record): a written file reads
// back and writes the same bytes, with every link line in it.
TEST_F(LinksTest, RoundTrip_WitnessAndMediaLinks_ByteIdentical)
{
    Load(Fixture());
    const QByteArray first = WriteAll();
    for (const char *line : {"2 _WITN @I2@", "3 ROLE Godfather", "2 _WITN @I3@", "2 _WITN @I99@", "1 OBJE @O1@",
                             "2 _FRID 1", "1 OBJE @O2@"}) {
        EXPECT_TRUE(first.contains(QByteArray(line) + "\r\n")) << line;
    }
    Load(QString::fromUtf8(first));
    EXPECT_EQ(Ind(2)->GetWitnessBackLinks().size(), 2);
    EXPECT_EQ(Media(1)->GetBackLinks().size(), 2);
    const QByteArray second = WriteAll();
    EXPECT_EQ(first, second);
}

// Catches an export of marked records that writes witness and media pointers
// to records it leaves out.
TEST_F(LinksTest, Export_MarkedOnly_SkipsLinksToUnmarked)
{
    Load(Fixture());
    Ind(1)->SetFlag(kNodeMarked);
    Media(1)->SetFlag(kNodeMarked);
    GedcomExportSettings settings;
    settings.markedOnly = true;
    const QString path = m_dir.filePath(QStringLiteral("export.ged"));
    QString error;
    ASSERT_EQ(ExportGedcomFile(path, settings, nullptr, &error), 0) << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("1 OBJE @O1@")));
    EXPECT_FALSE(lines.contains(QStringLiteral("1 OBJE @O2@")));
    EXPECT_FALSE(lines.contains(QStringLiteral("2 _WITN @I2@")));
    // A link with sub-fields keeps its line, without the pointer.
    EXPECT_TRUE(lines.contains(QStringLiteral("2 _WITN"))) << lines.join(u'|').toStdString();
}
