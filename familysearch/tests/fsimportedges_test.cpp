// Edges of the tree import walk that the family fixture does not reach: a
// child whose relationship names only a mother, and a partner whose sex is
// unknown (imported, never linked as a spouse).

#include "familysearch/fsclient.h"
#include "familysearch/fsimportwalk.h"
#include "familysearch/fsrequest.h"
#include "model/datamodel.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"

#include "fsstubserver.h"

#include <gtest/gtest.h>

namespace FsImportEdges {

class QuietProgress : public CFsImportProgress
{
public:
    bool IsCancelled() const override { return false; }
    void Pump() override {}
    void SetCountText(const QString &) override {}
    void WaitOneSecond() override {}
};

QByteArray Person(const char *id, const char *name, const char *gender)
{
    return QByteArray(R"({"id":")") + id + R"(","names":[{"nameForms":[{"fullText":")" + name
           + R"("}]}],"display":{"name":")" + name + R"(","gender":")" + gender + R"("}})";
}

class FsImportEdgesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        m_savedToken = Prefs::wdFsTokenAddress;
        m_savedApi = Prefs::wdFsApiAddress;
        server.UseForClient();
        FsSignOut();
        ASSERT_TRUE(FsAdoptAccessToken(QStringLiteral("TOKEN-1")));
        SetFsWaitSink(&wait);
        FsSetRequestTimeout(10000);
        walk.SetProgress(&progress);
    }
    void TearDown() override
    {
        SetFsWaitSink(nullptr);
        FsSignOut();
        Prefs::wdFsTokenAddress = m_savedToken;
        Prefs::wdFsApiAddress = m_savedApi;
        FreeDataModel();
    }
    static CIndRec *Ind(const char *id) { return FindByFamilySearchId(QString::fromLatin1(id)); }

    FsTest::StubServer server;
    FsTest::RecordingWait wait;
    QuietProgress progress;
    CFsImportWalk walk;
    QString m_savedToken, m_savedApi;
};

// The child's relationship names only a mother: a family with her alone.
TEST_F(FsImportEdgesTest, OnlyAMother_OneParentFamily)
{
    const QByteArray reply = "{\"persons\":[" + Person("C1", "Ada Lee", "Female") + "," + Person("M1", "Rose Lee", "Female")
                             + R"(],"childAndParentsRelationships":[{"mother":{"resourceId":"M1"},"child":{"resourceId":"C1"}}]})";
    server.Json(QStringLiteral("/platform/tree/persons/C1"), reply);
    server.Json(QStringLiteral("/platform/tree/persons/M1"), "{\"persons\":[" + Person("M1", "Rose Lee", "Female") + "]}");
    bool failed = true;
    CIndRec *ada = walk.Run(nullptr, QStringLiteral("C1"), kFsAncestors, 1, &failed);
    EXPECT_FALSE(failed);
    ASSERT_NE(ada, nullptr);
    CFamRec *family = ada->GetNextParentFamily(nullptr);
    ASSERT_NE(family, nullptr);
    CIndRec *father = nullptr, *mother = nullptr;
    family->GetPartners(&father, &mother);
    EXPECT_EQ(father, nullptr);
    EXPECT_EQ(mother, Ind("M1"));
    EXPECT_EQ(family->GetNextChild(nullptr), ada);
    EXPECT_EQ(family->CountPartners(), 1);
}

// A partner of unknown sex is imported but no spouse family is made with him.
TEST_F(FsImportEdgesTest, PartnerOfUnknownSex_ImportedNotLinked)
{
    const QByteArray reply = "{\"persons\":[" + Person("A1", "Sam Reed", "Male") + "," + Person("B1", "Kim Reed", "Unknown")
                             + R"(],"relationships":[{"type":"http://gedcomx.org/Couple","person1":{"resourceId":"A1"},"person2":{"resourceId":"B1"}}]})";
    server.Json(QStringLiteral("/platform/tree/persons/A1"), reply);
    server.Json(QStringLiteral("/platform/tree/persons/B1"), reply);
    CIndRec *sam = walk.Run(nullptr, QStringLiteral("A1"), kFsAllRelatives, 1);
    ASSERT_NE(sam, nullptr);
    CIndRec *kim = Ind("B1");
    ASSERT_NE(kim, nullptr) << "the partner is imported";
    EXPECT_EQ(kim->GetSex(), kSexUnknown);
    EXPECT_EQ(sam->GetNextSpouseFamily(nullptr), nullptr) << "no family with a partner of unknown sex";
    EXPECT_EQ(kim->GetNextSpouseFamily(nullptr), nullptr);
    // One undo step still takes both records back.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Ind("A1"), nullptr);
    EXPECT_EQ(Ind("B1"), nullptr);
}

} // namespace FsImportEdges
