// Fields paired and split by hand, and the multimedia files of a merge under
// undo: a manual pair survives later changes of the pairs and keeps the
// current value in the merge, a split pair is not paired again by the
// automatic matching, an incoming field without room once split is left
// out, the refusals name why; undoing a merge removes exactly the files it
// copied into the project, redoing it brings them back.

#include "merge/mergesession.h"

#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "testing/gedcomtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace MergeKinds;

const char kFieldsCurrent[] = "0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC York\n"
                        "1 OCCU Farmer\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                        "0 TRLR\n";

const char kFieldsIncoming[] = "0 HEAD\n"
                         "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 2 JAN 1900\n2 PLAC York\n"
                         "1 OCCU Weaver\n1 FAMS @F3@\n"
                         "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                         "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n"
                         "0 TRLR\n";

class MergeFieldsTest : public ::testing::Test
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
        m_session.reset();
        FreeDataModel();
    }
    void Start(const char *current = kFieldsCurrent, const char *incoming = kFieldsIncoming,
               const QString &name = QStringLiteral("incoming.ged"))
    {
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(current), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(incoming), name, options, &result), 0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
    }
    CRecordNode *Incoming(int kind, int nth) const
    {
        CDataNode *n = m_session->IncomingRoot(kind)->GetFirstChild();
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    static CDataNode *Path(CDataNode *from, std::initializer_list<int> types)
    {
        for (int type : types)
            from = from ? from->FindChild(type) : nullptr;
        return from;
    }
    static QString Text(const CDataNode *node)
    {
        QString out;
        if (node)
            node->GetDisplayText(out, 0);
        return out;
    }
    static int CountOf(const CDataNode *parent, int type)
    {
        int n = 0;
        for (const CDataNode *c = parent ? parent->GetFirstChild() : nullptr; c; c = c->GetNextSibling())
            n += c->GetTypeId() == type ? 1 : 0;
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
};

// Two birth dates that differ are not paired automatically; paired by hand
// they stay paired when other pairs change, the merge keeps the current date
// and adds no second one.
TEST_F(MergeFieldsTest, ManualFieldPairSurvivesAndKeepsTheCurrentValue)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CDataNode *date = Path(Rec(kIndividual, 1), {TypeId::BIRT, TypeId::DATE});
    CDataNode *theirs = Path(Incoming(kIndividual, 0), {TypeId::BIRT, TypeId::DATE});
    ASSERT_TRUE(date && theirs);
    ASSERT_TRUE(m_session->PartnerOf(Rec(kIndividual, 1)->FindChild(TypeId::BIRT)));   // the events pair
    EXPECT_EQ(m_session->PartnerOf(date), nullptr);
    EXPECT_EQ(m_session->StateOf(theirs), CMergeSession::NoRoom);

    EXPECT_EQ(m_session->MatchFields(date, theirs), QString());
    EXPECT_EQ(m_session->PartnerOf(date), theirs);
    EXPECT_EQ(m_session->PartnerOf(theirs), date);
    // Unmatching and matching Mary again refreshes every field match.
    CMrgPair *mary = m_session->PairOfCurrent(Rec(kIndividual, 2));
    ASSERT_TRUE(mary && mary->IsMatched());
    CMrgPair *away = m_session->Unmatch(mary);
    ASSERT_TRUE(away);
    EXPECT_EQ(m_session->PartnerOf(date), theirs);
    ASSERT_TRUE(m_session->MatchByHand(mary, away));
    EXPECT_EQ(m_session->PartnerOf(date), theirs);

    CMergeOptions options;
    options.createSource = false;
    QString error;
    ASSERT_TRUE(m_session->Execute(options, nullptr, &error)) << error.toStdString();
    CDataNode::BroadcastAndCommit();
    CDataNode *birth = Rec(kIndividual, 1)->FindChild(TypeId::BIRT);
    EXPECT_EQ(CountOf(birth, TypeId::DATE), 1);
    EXPECT_EQ(Text(birth->FindChild(TypeId::DATE)), Text(date));
    EXPECT_EQ(CountOf(Rec(kIndividual, 1), TypeId::OCCU), 2);   // the weaver is added beside the farmer
}

// A split pair stays split: the automatic matching does not pair it again,
// an incoming field of a type that allows one per parent is left out once
// split, one of a repeatable type is added; pairing them by hand again works.
TEST_F(MergeFieldsTest, SplitFieldsStayApartAndLoseTheirRoom)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CDataNode *plac = Path(Rec(kIndividual, 1), {TypeId::BIRT, TypeId::PLAC});
    CDataNode *theirPlac = Path(Incoming(kIndividual, 0), {TypeId::BIRT, TypeId::PLAC});
    CDataNode *name = Rec(kIndividual, 1)->FindChild(TypeId::NAME);
    CDataNode *theirName = Incoming(kIndividual, 0)->FindChild(TypeId::NAME);
    ASSERT_TRUE(plac && theirPlac && name && theirName);
    ASSERT_EQ(m_session->PartnerOf(plac), theirPlac);
    ASSERT_EQ(m_session->PartnerOf(name), theirName);

    EXPECT_EQ(m_session->UnmatchFields(theirPlac, plac), QString());   // either order
    EXPECT_EQ(m_session->PartnerOf(plac), nullptr);
    EXPECT_TRUE(m_session->IsDiscarded(theirPlac));   // a birth has one place
    EXPECT_EQ(m_session->UnmatchFields(name, theirName), QString());
    EXPECT_FALSE(m_session->IsDiscarded(theirName));   // names repeat
    EXPECT_EQ(m_session->StateOf(theirName), CMergeSession::Added);

    // Another change of the pairs refreshes the field matching: still apart.
    CMrgPair *mary = m_session->PairOfCurrent(Rec(kIndividual, 2));
    CMrgPair *away = m_session->Unmatch(mary);
    ASSERT_TRUE(m_session->MatchByHand(mary, away));
    EXPECT_EQ(m_session->PartnerOf(plac), nullptr);
    EXPECT_EQ(m_session->PartnerOf(name), nullptr);
    EXPECT_EQ(m_session->UnmatchFields(name, theirName), QStringLiteral("Selection includes no matches.  No Unmatching will occur."));

    EXPECT_EQ(m_session->MatchFields(plac, theirPlac), QString());
    EXPECT_EQ(m_session->PartnerOf(plac), theirPlac);
    EXPECT_FALSE(m_session->IsDiscarded(theirPlac));
}

// The refusals, each leaving the pairs as they were.
TEST_F(MergeFieldsTest, MatchFieldsRefusals)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CRecordNode *john = Rec(kIndividual, 1);
    CRecordNode *theirJohn = Incoming(kIndividual, 0);
    CDataNode *date = Path(john, {TypeId::BIRT, TypeId::DATE});
    CDataNode *theirDate = Path(theirJohn, {TypeId::BIRT, TypeId::DATE});
    CDataNode *occu = john->FindChild(TypeId::OCCU);
    CDataNode *theirOccu = theirJohn->FindChild(TypeId::OCCU);
    CDataNode *theirMarySex = Incoming(kIndividual, 1)->FindChild(TypeId::SEX);
    CDataNode *name = john->FindChild(TypeId::NAME);
    CDataNode *theirName = theirJohn->FindChild(TypeId::NAME);
    ASSERT_TRUE(date && theirDate && occu && theirOccu && theirMarySex && name && theirName);
    struct Case
    {
        const char *what;
        CDataNode *current;
        CDataNode *incoming;
        const char *starts;
    };
    const Case cases[] = {
        {"already matched", name, theirName, "You cannot match fields or records that are already matched."},
        {"different types", occu, theirDate, "Invalid selection.  Only items of the same type can be matched."},
        {"a matched sex", john->FindChild(TypeId::SEX), theirMarySex, "You cannot match fields or records"},
        {"two of one side", date, date, "Select one field of the current file and one of the file being merged."},
    };
    for (const Case &c : cases) {
        const QString why = m_session->MatchFields(c.current, c.incoming);
        EXPECT_TRUE(why.startsWith(QLatin1String(c.starts))) << c.what << ": " << why.toStdString();
    }
    EXPECT_EQ(m_session->PartnerOf(date), nullptr);
    EXPECT_EQ(m_session->PartnerOf(occu), nullptr);
    // Topmost fields of records that are not matched.
    CMrgPair *john2 = m_session->PairOfCurrent(john);
    CMrgPair *away = m_session->Unmatch(john2);
    ASSERT_TRUE(away);
    EXPECT_TRUE(m_session->MatchFields(occu, theirOccu).startsWith(QLatin1String("Invalid selection.  Fields can only "
                                                                                 "be matched if they are 'children'")));
    ASSERT_TRUE(m_session->MatchByHand(john2, away));
    EXPECT_EQ(m_session->MatchFields(occu, theirOccu), QString());
}

// Splitting a family's husband links splits the family pair.
TEST_F(MergeFieldsTest, SplittingAHusbandLinkSplitsTheFamily)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CMrgPair *family = m_session->PairOfCurrent(Rec(kFamily, 1));
    ASSERT_TRUE(family && family->IsMatched());
    CDataNode *husb = Rec(kFamily, 1)->FindChild(TypeId::HUSB);
    CDataNode *theirHusb = m_session->PartnerOf(husb);
    ASSERT_TRUE(theirHusb);
    EXPECT_EQ(m_session->UnmatchFields(husb, theirHusb), QString());
    EXPECT_FALSE(m_session->PairOfCurrent(Rec(kFamily, 1))->IsMatched());
    EXPECT_TRUE(m_session->PairOfCurrent(Rec(kIndividual, 1))->IsMatched());   // John himself stays
}

// Undo of a merge that copied files into the project's Media folder removes
// those files and only those (a file that was there before stays, as does a
// file the merged file linked inside the project); redo puts them back with
// the links that name them; Cancel of the merge itself removes them at once.
TEST_F(MergeFieldsTest, UndoRemovesTheCopiedMediaAndRedoBringsThemBack)
{
    const QString cousin = m_dir.path() + QStringLiteral("/cousin");
    const QString project = m_dir.path() + QStringLiteral("/project");
    ASSERT_TRUE(QDir().mkpath(cousin + QStringLiteral("/pics")));
    ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/Media")));
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(cousin + QStringLiteral("/pics/farm.jpg"), "farm"));
    ASSERT_TRUE(write(cousin + QStringLiteral("/pics/mill.jpg"), "mill"));
    // A file of the same name already in the project: the copy takes a free name.
    ASSERT_TRUE(write(project + QStringLiteral("/Media/farm.jpg"), "mine"));
    ASSERT_TRUE(write(project + QStringLiteral("/Media/old.jpg"), "old"));
    const QByteArray incoming = QByteArray(kFieldsIncoming).replace(
        "0 TRLR\n", "0 @M1@ OBJE\n1 FILE pics/farm.jpg\n2 FORM jpg\n0 @M2@ OBJE\n1 FILE pics/mill.jpg\n2 FORM jpg\n"
                    "0 @M3@ OBJE\n1 FILE " + project.toUtf8() + "/Media/old.jpg\n2 FORM jpg\n0 TRLR\n");
    ASSERT_NO_FATAL_FAILURE(Start(kFieldsCurrent, incoming.constData(), cousin + QStringLiteral("/cousin.ged")));
    const QStringList before = QDir(project + QStringLiteral("/Media")).entryList(QDir::Files, QDir::Name);

    CMergeOptions options;
    options.createSource = false;
    options.copyMedia = true;
    options.projectFolder = project;
    CMergeCounts counts;
    QString error;
    ASSERT_TRUE(m_session->Execute(options, &counts, &error)) << error.toStdString();
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(counts.mediaCopied, 2);
    const QStringList merged = QDir(project + QStringLiteral("/Media")).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(merged.size(), before.size() + 2);
    auto links = [] {
        QStringList out;
        for (int id = 1; id <= 3; ++id)
            if (CRecordNode *m = Rec(kMedia, id))
                out << Text(m->FindChild(TypeId::FILE));
        return out;
    };
    const QStringList mergedLinks = links();
    ASSERT_EQ(mergedLinks.size(), 3);
    for (const QString &link : mergedLinks)
        if (link.startsWith(QLatin1String("Media/")))
            EXPECT_TRUE(QFileInfo::exists(project + u'/' + link)) << link.toStdString();

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(QDir(project + QStringLiteral("/Media")).entryList(QDir::Files, QDir::Name), before);
    EXPECT_EQ(Rec(kMedia, 1), nullptr);
    QFile mine(project + QStringLiteral("/Media/farm.jpg"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    mine.close();

    ASSERT_TRUE(CUndoLog::Redo());
    EXPECT_EQ(QDir(project + QStringLiteral("/Media")).entryList(QDir::Files, QDir::Name), merged);
    EXPECT_EQ(links(), mergedLinks);
    for (const QString &link : links())
        if (link.startsWith(QLatin1String("Media/")))
            EXPECT_TRUE(QFileInfo::exists(project + u'/' + link)) << link.toStdString();
    // Undo again: the same files go.
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(QDir(project + QStringLiteral("/Media")).entryList(QDir::Files, QDir::Name), before);
}

} // namespace
