// The tree import walk against the stub service: records and families
// created from GEDCOM X replies, facts, generations and relative types,
// persons already in the project, HTTP 429 waits, cancel, and failures that
// leave the tree as it was. Also the match test and the reply helpers that
// need the schema.

#include "familysearch/fsclient.h"
#include "familysearch/fsgedcomx.h"
#include "familysearch/fsimportwalk.h"
#include "familysearch/fsrequest.h"
#include "model/datamodel.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/relations/relatives.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"

#include "fsstubserver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using FsTest::RecordingWait;
using FsTest::StubServer;

const QString kP1Path = QStringLiteral("/platform/tree/persons/P1");

// The walk's progress window: counts what it is asked, cancels on demand.
class ScriptedProgress : public CFsImportProgress
{
public:
    bool cancelled = false;
    int pumps = 0;
    int seconds = 0;
    QStringList counts;
    std::function<void(ScriptedProgress &)> onWait;
    std::function<void(ScriptedProgress &)> onCount;
    bool IsCancelled() const override { return cancelled; }
    void Pump() override { ++pumps; }
    void SetCountText(const QString &text) override
    {
        counts << text;
        if (onCount)
            onCount(*this);
    }
    void WaitOneSecond() override
    {
        ++seconds;
        if (onWait)
            onWait(*this);
    }
};

class FsImportTest : public ::testing::Test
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

    static QList<CIndRec *> Individuals()
    {
        QList<CIndRec *> out;
        for (CDataNode *n = CDataNode::GetRecordRoot(0)->GetFirstChild(); n; n = n->GetNextSibling())
            if (auto *ind = dynamic_cast<CIndRec *>(n))
                out << ind;
        return out;
    }
    static QStringList Ids()
    {
        QStringList out;
        for (CIndRec *ind : Individuals())
            out << GetFamilySearchId(ind);
        return out;
    }
    static CIndRec *Ind(const char *id) { return FindByFamilySearchId(QString::fromLatin1(id)); }
    static QString FieldText(const CDataNode *node)
    {
        QString out;
        if (node)
            node->GetDisplayText(out);
        return out;
    }
    static QString NameOf(const CIndRec *ind) { return ind ? FieldText(ind->FindChild(3078)) : QString(); }
    static QString IdOf(const CIndRec *ind) { return ind ? GetFamilySearchId(ind) : QString(); }
    // "father+mother" of the first parent family, by FamilySearch Id.
    static QString ParentsOf(const CIndRec *ind)
    {
        CFamRec *family = ind ? ind->GetNextParentFamily(nullptr) : nullptr;
        if (!family)
            return QStringLiteral("none");
        CIndRec *a = nullptr, *b = nullptr;
        family->GetPartners(&a, &b);
        return IdOf(a) + QLatin1Char('+') + IdOf(b);
    }
    // A new individual already in the project, committed.
    static CIndRec *Existing(const QString &fsId, int sex)
    {
        auto *ind = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
        ind->SetChildText(3078, QStringLiteral("Old Record"));
        ind->SetSex(sex);
        SetFamilySearchId(ind, fsId);
        CDataNode::BroadcastAndCommit();
        return ind;
    }

    StubServer server;
    RecordingWait wait;
    ScriptedProgress progress;
    CFsImportWalk walk;
    QString m_savedToken, m_savedApi;
};

// All relatives, one generation: the starting person with parents, partner
// and child, linked through two families; the partner and the father read once
// more for the couple facts; nobody else expanded.
TEST_F(FsImportTest, AllRelatives_OneGeneration)
{
    server.Persons({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                    QStringLiteral("P5")});
    const int stepsBefore = CUndoLog::GetStepCount();
    bool failed = true;
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 1, &failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(john);
    EXPECT_EQ(IdOf(john), QStringLiteral("P1"));
    EXPECT_EQ(NameOf(john), QStringLiteral("John Smith"));
    EXPECT_EQ(john->GetSex(), kSexMale);
    EXPECT_EQ(Ids(), (QStringList{"P1", "P4", "P2", "P3", "P5"}));
    EXPECT_EQ(server.Paths(), (QStringList{kP1Path, "/platform/tree/persons/P4", "/platform/tree/persons/P2"}));
    EXPECT_EQ(walk.ImportedCount(), 5);
    EXPECT_EQ(walk.FirstImportedId(), john->GetRecordId());
    EXPECT_EQ(walk.LastImportedId(), Ind("P5")->GetRecordId());
    EXPECT_EQ(progress.counts.last(), QStringLiteral("5 Individual records imported"));

    EXPECT_EQ(ParentsOf(john), QStringLiteral("P2+P3"));
    CFamRec *parents = john->GetNextParentFamily(nullptr);
    const CDataNode *marr45 = parents->FindChild(3075);
    ASSERT_TRUE(marr45);
    EXPECT_EQ(FieldText(marr45->FindChild(3042)), QStringLiteral("1845"));
    EXPECT_EQ(FieldText(marr45->FindChild(3096)), QStringLiteral("Halifax"));

    CFamRec *marriage = john->GetNextSpouseFamily(nullptr);
    ASSERT_TRUE(marriage);
    EXPECT_EQ(john->GetSpouseInFamily(marriage), Ind("P4"));
    EXPECT_EQ(marriage->GetNextChild(nullptr), Ind("P5"));
    ASSERT_TRUE(marriage->FindChild(3075));
    EXPECT_TRUE(FieldText(marriage->FindChild(3075)->FindChild(3042)).contains(QStringLiteral("1875")));

    // One undo step takes the whole import back.
    EXPECT_EQ(CUndoLog::GetStepCount(), stepsBefore + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(Individuals().isEmpty());
}

// Facts of a person: dates in the compact style (a normalized date when the
// original is missing; a text that does not parse kept as it came), places,
// values only on attributes other than Residence, couple and unknown types
// skipped, a custom type created from a data URI.
TEST_F(FsImportTest, PersonFacts)
{
    server.Persons({QStringLiteral("P1")});
    server.Json(QStringLiteral("/platform/tree/persons/P4"), "{}", 500);
    server.Json(QStringLiteral("/platform/tree/persons/P2"), "{}", 500);
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 1);
    ASSERT_TRUE(john);
    EXPECT_EQ(walk.ServerErrorCount(), 1);   // the partner's read; the father's only loses facts
    EXPECT_EQ(progress.counts.last(), QStringLiteral("4 Individual records imported (1 server error)"));
    const CDataNode *birth = john->FindChild(3019);
    ASSERT_TRUE(birth);
    const QString birthDate = FieldText(birth->FindChild(3042));
    EXPECT_TRUE(birthDate.startsWith(QStringLiteral("3 Mar")) && birthDate.endsWith(QStringLiteral("1850"))) << birthDate.toStdString();
    EXPECT_EQ(FieldText(birth->FindChild(3096)), QStringLiteral("Leeds, England"));
    const CDataNode *occupation = john->FindChild(3090);
    ASSERT_TRUE(occupation);
    EXPECT_EQ(FieldText(occupation), QStringLiteral("Carpenter"));
    EXPECT_EQ(FieldText(occupation->FindChild(3042)), QStringLiteral("1881"));
    const CDataNode *residence = john->FindChild(3106);
    ASSERT_TRUE(residence);
    EXPECT_EQ(FieldText(residence), QString());
    EXPECT_EQ(FieldText(residence->FindChild(3096)), QStringLiteral("York"));
    const CDataNode *death = john->FindChild(3043);
    ASSERT_TRUE(death);
    EXPECT_TRUE(FieldText(death->FindChild(3042)).contains(QStringLiteral("some time after the war")));
    EXPECT_FALSE(john->FindChild(3075));
    const CTypeNode *song = CTypeNode::FindFactType(true, false, QStringLiteral("Favourite Song"), false);
    ASSERT_TRUE(song);
    EXPECT_EQ(FieldText(john->FindChild(song->TypeId())), QStringLiteral("Danny Boy"));
}

// A person with a birth name, a married name and an alternate name keeps all
// three, each in its own NAME field, in the reply's order.
TEST_F(FsImportTest, EveryNameBecomesItsOwnField)
{
    server.Persons({QStringLiteral("P7")});
    CIndRec *mary = walk.Run(nullptr, QStringLiteral("P7"), kFsAncestors, 1);
    ASSERT_TRUE(mary);
    QStringList names;
    for (const CDataNode *n = mary->FindChild(3078); n; n = mary->FindChild(3078, n))
        names << FieldText(n);
    EXPECT_EQ(names, (QStringList{"Mary Brown", "Mary Smith", "Polly Brown"}));
}

// Ancestors over three generations: no partners or children followed; a
// child-and-parents relationship with a father only gives a one-parent family
// and no couple read.
TEST_F(FsImportTest, Ancestors_ThreeGenerations)
{
    server.Persons({"P1", "P2", "P3", "P6"});
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAncestors, 3);
    ASSERT_TRUE(john);
    EXPECT_EQ(Ids(), (QStringList{"P1", "P2", "P3", "P6"}));
    EXPECT_FALSE(john->GetNextSpouseFamily(nullptr));
    EXPECT_EQ(ParentsOf(Ind("P2")), QStringLiteral("P6+"));
    EXPECT_EQ(server.Paths(), (QStringList{kP1Path, "/platform/tree/persons/P2", "/platform/tree/persons/P2",
                                           "/platform/tree/persons/P6", "/platform/tree/persons/P3"}));
    // The couple facts still came through the father's reply.
    EXPECT_TRUE(john->GetNextParentFamily(nullptr)->FindChild(3075));
}

// A person already in the project (id compared ignoring case) is neither
// created nor linked, and is listed each time it is met.
TEST_F(FsImportTest, PersonAlreadyInProject)
{
    CIndRec *old = Existing(QStringLiteral("p2"), kSexMale);
    server.Persons({"P1", "P2", "P3", "P4", "P5"});
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 1);
    ASSERT_TRUE(john);
    EXPECT_EQ(walk.NotImportedIds(), QStringList{"P2"});
    EXPECT_EQ(Ids().count(QStringLiteral("P2")) + Ids().count(QStringLiteral("p2")), 1);
    EXPECT_EQ(ParentsOf(john), QStringLiteral("+P3"));
    EXPECT_FALSE(old->GetNextSpouseFamily(nullptr));
    EXPECT_EQ(walk.ImportedCount(), 4);
}

// Starting from a record that is already matched: it is expanded (its marks
// cleared for the start) and the new relatives join it.
TEST_F(FsImportTest, StartFromExistingRecord)
{
    CIndRec *old = Existing(QStringLiteral("P1"), kSexMale);
    server.Persons({"P1", "P2", "P3", "P4", "P5"});
    EXPECT_EQ(walk.Run(old, QStringLiteral("P1"), kFsAncestors, 1), old);
    EXPECT_EQ(ParentsOf(old), QStringLiteral("P2+P3"));
    EXPECT_EQ(walk.ImportedCount(), 2);
    EXPECT_TRUE(walk.NotImportedIds().isEmpty());
}

// A 429 with Retry-After: 5 waits five one-second steps, serving the progress
// window, then sends again.
TEST_F(FsImportTest, TooManyRequests_WaitsInSecondSteps)
{
    server.TooMany(kP1Path, "5");
    server.Persons({"P1", "P2", "P3"});
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAncestors, 1);
    ASSERT_TRUE(john);
    EXPECT_EQ(progress.seconds, 5);
    EXPECT_TRUE(wait.waits.isEmpty());
    EXPECT_EQ(server.CountOf(kP1Path), 2);
}

// Cancel during the wait ends the walk: nothing requested again, nothing made.
TEST_F(FsImportTest, TooManyRequests_CancelDuringWait)
{
    server.TooMany(kP1Path, "30");
    server.Persons({"P1"});
    progress.onWait = [](ScriptedProgress &p) {
        if (p.seconds == 2)
            p.cancelled = true;
    };
    EXPECT_EQ(walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 5), nullptr);
    EXPECT_EQ(progress.seconds, 2);
    EXPECT_EQ(server.CountOf(kP1Path), 1);
    EXPECT_TRUE(Individuals().isEmpty());
}

// Cancel in the progress window keeps (and commits) what was imported so far.
TEST_F(FsImportTest, CancelKeepsWhatWasImported)
{
    server.Persons({"P1", "P2", "P3", "P4", "P5"});
    progress.onCount = [](ScriptedProgress &p) { p.cancelled = true; };
    CIndRec *john = walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 3);
    ASSERT_TRUE(john);
    // John alone: the partner's read was under way when Cancel came, and is
    // not used.
    EXPECT_EQ(Individuals(), QList<CIndRec *>{john});
    EXPECT_EQ(server.Paths(), (QStringList{kP1Path, "/platform/tree/persons/P4"}));
    EXPECT_FALSE(CUndoLog::IsStepOpen());
}

// The starting person cannot be read (server error, expired token, a reply
// that is not JSON, no answer at all): the tree stays as it was.
TEST_F(FsImportTest, FailedStartLeavesTreeUnchanged)
{
    CIndRec *old = Existing(QStringLiteral("X9"), kSexFemale);
    const struct { int status; QByteArray body; } cases[] = {
        {500, "{}"},
        {401, FsTest::ReadFixture(QStringLiteral("expired.json"))},
        {200, "<html>Service Unavailable</html>"},
        {200, "{\"persons\":[{\"id\":\"P1\""},
        {200, "{\"persons\":[]}"},
    };
    for (const auto &c : cases) {
        StubServer local;
        local.UseForClient();
        local.Json(kP1Path, c.body, c.status);
        CFsImportWalk fresh;
        fresh.SetProgress(&progress);
        const int steps = CUndoLog::GetStepCount();
        EXPECT_EQ(fresh.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 3), nullptr);
        EXPECT_EQ(Individuals(), QList<CIndRec *>{old}) << c.body.toStdString();
        EXPECT_EQ(fresh.ImportedCount(), 0);
        EXPECT_EQ(CUndoLog::GetStepCount(), steps);
    }
}

// Signed out: no request is made, nothing changes.
TEST_F(FsImportTest, SignedOutDoesNothing)
{
    FsSignOut();
    EXPECT_EQ(walk.Run(nullptr, QStringLiteral("P1"), kFsAllRelatives, 3), nullptr);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(Individuals().isEmpty());
}

// The match test reads only the first FamilySearch Id field.
TEST_F(FsImportTest, MatchedToFamilySearch)
{
    auto *ind = dynamic_cast<CIndRec *>(CDataNode::GetRecordRoot(0)->AddChild());
    ASSERT_TRUE(ind);
    EXPECT_FALSE(ind->IsMatchedToFamilySearch());
    CDataNode *first = ind->AddChildOfType(3185);
    ASSERT_TRUE(first);
    EXPECT_FALSE(ind->IsMatchedToFamilySearch());
    if (CDataNode *second = ind->AddChildOfType(3185, false, first)) {
        second->SetTextValue(QStringLiteral("KWJ4-ABC"));
        EXPECT_FALSE(ind->IsMatchedToFamilySearch());
    }
    first->SetTextValue(QStringLiteral("any text at all"));
    EXPECT_TRUE(ind->IsMatchedToFamilySearch());
    CDataNode::BroadcastAndCommit();
}

// Fact types: the table (names ignore case, the namespace must match), couple
// types flagged, parent-child types and unknown URIs unmapped, custom data URIs.
TEST_F(FsImportTest, FactTypeFromUri)
{
    const struct { const char *uri; bool value; int id; bool family; } cases[] = {
        {"http://gedcomx.org/Birth", false, 3019, false},
        {"HTTP://GEDCOMX.ORG/birth", false, 3019, false},
        {"http://gedcomx.org/Marriage", false, 3075, true},
        {"http://familysearch.org/v1/Marriage", false, 0, false},
        {"http://familysearch.org/v1/TitleOfNobility", true, 3127, false},
        {"http://gedcomx.org/BiologicalParent", false, 0, false},
        {"http://example.org/Birth", false, 0, false},
        {"data:,", true, 0, false},
        {"data", true, 0, false},
    };
    for (const auto &c : cases) {
        bool family = !c.family;
        EXPECT_EQ(FsFactTypeFromUri(QString::fromLatin1(c.uri), c.value, &family), c.id) << c.uri;
        EXPECT_EQ(family, c.family) << c.uri;
    }
    bool family = true;
    const int custom = FsFactTypeFromUri(QStringLiteral("data:,My%20Fact"), true, &family);
    EXPECT_NE(custom, 0);
    EXPECT_FALSE(family);
    const CTypeNode *made = CTypeNode::FindFactType(true, false, QStringLiteral("My Fact"), false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->TypeId(), custom);
    EXPECT_TRUE(made->IsAttribute());
    // Rows without an id find or make the program's type by label.
    const int military = FsFactTypeFromUri(QStringLiteral("http://gedcomx.org/MilitaryService"), false, &family);
    EXPECT_NE(military, 0);
    EXPECT_EQ(FsFactTypeFromUri(QStringLiteral("http://gedcomx.org/MilitaryService"), false, &family), military);
}

// The person summary: parents only where the subject is the child, partners
// once each, relatives of unknown gender or missing from "persons" left out,
// dates in the display style or as received.
TEST_F(FsImportTest, PersonSummary)
{
    const char *reply = R"({"persons":[
      {"id":"S","display":{"name":"Sam","gender":"Male","birthDate":"3 March 1850","deathDate":"not a date at all"}},
      {"id":"F","display":{"name":"Fred","gender":"male"}},
      {"id":"M","display":{"name":"Mary","gender":"Female"}},
      {"id":"W1","display":{"name":"Mary Ann","gender":"Female"}},
      {"id":"W2","display":{"name":"Jane","gender":"Female"}},
      {"id":"U","display":{"name":"Pat","gender":"Unknown"}},
      {"id":"C","display":{"name":"Kid","gender":"Male"}}],
     "relationships":[
      {"type":"http://gedcomx.org/ParentChild","person1":{"resourceId":"F"},"person2":{"resourceId":"S"}},
      {"type":"http://gedcomx.org/ParentChild","person1":{"resourceId":"M"},"person2":{"resourceId":"S"}},
      {"type":"http://gedcomx.org/ParentChild","person1":{"resourceId":"S"},"person2":{"resourceId":"C"}},
      {"type":"http://gedcomx.org/Couple","person1":{"resourceId":"S"},"person2":{"resourceId":"W2"}},
      {"type":"http://gedcomx.org/Couple","person1":{"resourceId":"W2"},"person2":{"resourceId":"S"}},
      {"type":"http://gedcomx.org/Couple","person1":{"resourceId":"W1"},"person2":{"resourceId":"S"}},
      {"type":"http://gedcomx.org/Couple","person1":{"resourceId":"S"},"person2":{"resourceId":"U"}},
      {"type":"http://gedcomx.org/Couple","person1":{"resourceId":"S"},"person2":{"resourceId":"GONE"}}]})";
    CJsonObject doc;
    ASSERT_TRUE(doc.Parse(QString::fromUtf8(reply)));
    ASSERT_TRUE(FsAddPersonSummary(&doc));
    EXPECT_FALSE(FsAddPersonSummary(nullptr));
    const CJsonMember *last = doc.GetMember(doc.GetMemberCount() - 1);
    EXPECT_EQ(last->GetName(), QStringLiteral("~qk"));
    const CJsonObject *qk = last->GetValue().GetObject();
    ASSERT_TRUE(qk);
    QStringList names;
    for (const CJsonMember &m : *qk)
        names << m.GetName();
    EXPECT_EQ(names, (QStringList{"father", "mother", "spouse", "birthDate", "deathDate"}));
    const auto get = [&](const char *name) {
        QString out;
        qk->GetString(QString::fromLatin1(name), &out);
        return out;
    };
    EXPECT_EQ(get("father"), QStringLiteral("Fred"));
    EXPECT_EQ(get("mother"), QStringLiteral("Mary"));
    EXPECT_EQ(get("spouse"), QStringLiteral("Jane; Mary Ann"));
    EXPECT_EQ(get("deathDate"), QStringLiteral("not a date at all"));
    EXPECT_TRUE(get("birthDate").contains(QStringLiteral("1850")));
    EXPECT_NE(get("birthDate"), QStringLiteral("3 March 1850"));

    // A reply without display or relationships still gets empty values.
    CJsonObject bare;
    ASSERT_TRUE(bare.Parse(u"{\"persons\":[{\"id\":\"S\"}]}"));
    ASSERT_TRUE(FsAddPersonSummary(&bare));
    QString spouse = QStringLiteral("x");
    EXPECT_TRUE(bare.GetStringAtPath(&spouse, u"~qk.spouse"));
    EXPECT_TRUE(spouse.isEmpty());
}

TEST(FsNameList, PrefixItemsMatch)
{
    EXPECT_TRUE(FsNameListHas(QStringLiteral("Mary"), QStringLiteral("Mary Ann")));
    EXPECT_TRUE(FsNameListHas(QStringLiteral("Jane; Mary"), QStringLiteral("Mary")));
    EXPECT_FALSE(FsNameListHas(QStringLiteral("Mary Ann"), QStringLiteral("Mary")));
    EXPECT_FALSE(FsNameListHas(QStringLiteral("mary"), QStringLiteral("Mary")));
    EXPECT_FALSE(FsNameListHas(QString(), QStringLiteral("Mary")));
}

} // namespace
