// The merge engine's rules for linked records and multimedia: which records
// may be paired (sex, parent and child, families whose partners disagree),
// what unmatching or discarding a family link does to the other side of the
// link, a record merge of two families that takes their partners with it,
// and the multimedia files the merged file links to (copied into the project
// or checked). After every merge the record tree's family links are checked
// both ways.

#include "merge/tests/mergefiletest.h"

#include "model/records/indrec.h"
#include "model/schema/schematypeids.h"

#include <QDir>
#include <QFile>

namespace {

using namespace MergeKinds;

class MergeBranchTest : public MergeTest::MergeFileTest
{
protected:
    // Reads the incoming bytes as the file at path into the session and matches.
    ::testing::AssertionResult ReadAndMatch(CMergeSession &s, const QByteArray &incoming, const QString &path)
    {
        GedcomReadOptions readOptions;
        readOptions.reportFolder = m_reports.path();
        GedcomReadResult result;
        if (s.ReadBytes(incoming, path, readOptions, &result) != 0)
            return ::testing::AssertionFailure() << "the incoming file does not read";
        if (!s.Match(true, nullptr))
            return ::testing::AssertionFailure() << "no match";
        return ::testing::AssertionSuccess();
    }

    // Every family link of the open file has its counterpart pointing back,
    // and leads to a live record. Empty when so, else the first fault.
    static QString LinkFaults()
    {
        auto backTypes = [](int type) -> QList<int> {
            switch (type) {
            case TypeId::HUSB:
            case TypeId::WIFE: return {TypeId::FAMS};
            case TypeId::CHIL: return {TypeId::FAMC};
            case TypeId::FAMS: return {TypeId::HUSB, TypeId::WIFE};
            case TypeId::FAMC: return {TypeId::CHIL};
            default: return {};
            }
        };
        for (int kind : {kIndividual, kFamily}) {
            CDataNode *root = CDataNode::GetRecordRoot(kind);
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
                for (CDataNode *n = r->GetFirstChild(); n; n = n->GetNextSibling()) {
                    const QList<int> back = backTypes(n->GetTypeId());
                    if (back.isEmpty())
                        continue;
                    CRecordNode *target = n->GetLinkedRecord();
                    const QString where = GedcomXrefOf(static_cast<CRecordNode *>(r)) + u' ' + n->GetTypeTagText();
                    if (!target || target->IsDeleted())
                        return where + QStringLiteral(" leads nowhere");
                    bool found = false;
                    for (CDataNode *m = target->GetFirstChild(); m && !found; m = m->GetNextSibling())
                        found = back.contains(m->GetTypeId()) && m->GetLinkedRecord() == r;
                    if (!found)
                        return where + QStringLiteral(" has no link back from ") + GedcomXrefOf(target);
                }
            }
        }
        return QString();
    }
    static CMrgPair *RowOf(const CMergeSession &s, int kind, const QString &text)
    {
        for (CMrgPair *p : s.Pairs(kind))
            if (Xref(p->current) + u'=' + Xref(p->incoming) == text)
                return p;
        return nullptr;
    }
    static CDataNode *Field(const CRecordNode *record, int type)
    {
        return record ? record->FindChild(type) : nullptr;
    }
};

const char kCouple[] = "0 HEAD\n"
                       "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
                       "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                       "0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n"
                       "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                       "0 TRLR\n";

// Mary's surname differs here, so neither she nor the family is proposed.
const char kCoupleElsewhere[] = "0 HEAD\n"
                                "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F3@\n"
                                "0 @I8@ INDI\n1 NAME Mary /Ward/\n1 SEX F\n1 FAMS @F3@\n"
                                "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F3@\n"
                                "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I9@\n"
                                "0 TRLR\n";

// Matching by hand: the rules, and the family's links that follow the
// partners' pairs.
TEST_F(MergeBranchTest, ManualMatchRulesAndFamilyLinks)
{
    Open(kCouple);
    CMergeSession s;
    ReadIncoming(s, kCoupleElsewhere);
    ASSERT_TRUE(s.Match(true, nullptr));
    ASSERT_EQ(Rows(s, kIndividual), (QStringList{"I1=I7", "I2=-", "I3=-", "-=I8", "-=I9"}));
    ASSERT_EQ(Rows(s, kFamily), (QStringList{"F1=-", "-=F3"}));
    const QString familyRefused =
        QStringLiteral("Family match not allowed: Families can only be matched if the parents of the families are "
                       "already matched, or, at least, do not conflict (for example, a family with a missing mother "
                       "can be matched with any family in which the father matches).");
    const QString sexRefused =
        QStringLiteral("Individual match not allowed: Individuals can only be matched if the sexes of the individuals "
                       "are consistent.  For example, you can match a male to an Individual whose sex is not known; "
                       "but you cannot match a male to a female.");
    struct Case
    {
        int kind;
        const char *current, *incoming;
        QString refusal;
    };
    const Case cases[] = {
        {kFamily, "F1=-", "-=F3", familyRefused},                 // the wives are not paired
        {kIndividual, "I3=-", "-=I9", sexRefused},                // a man and a woman
        {kIndividual, "I1=I7", "-=I8",                            // a row already matched
         QStringLiteral("You cannot match fields or records that are already matched.  You must unmatch them first.")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(s.CanMatch(RowOf(s, c.kind, QLatin1String(c.current)), RowOf(s, c.kind, QLatin1String(c.incoming))),
                  c.refusal)
            << c.current << " with " << c.incoming;
    }
    EXPECT_EQ(s.MatchByHand(RowOf(s, kFamily, QStringLiteral("F1=-")), RowOf(s, kFamily, QStringLiteral("-=F3"))),
              nullptr);
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=-", "-=F3"}));

    // Mary matched by hand: now the families may be matched, and their wife
    // links (to paired records) are matched with them.
    ASSERT_TRUE(s.MatchByHand(RowOf(s, kIndividual, QStringLiteral("I2=-")),
                              RowOf(s, kIndividual, QStringLiteral("-=I8"))));
    CMrgPair *family =
        s.MatchByHand(RowOf(s, kFamily, QStringLiteral("F1=-")), RowOf(s, kFamily, QStringLiteral("-=F3")));
    ASSERT_TRUE(family);
    EXPECT_GT(family->score, 0);   // the family's own score
    EXPECT_EQ(s.PartnerOf(Field(Rec(kFamily, 1), TypeId::WIFE)), Field(Incoming(s, kFamily, 0), TypeId::WIFE));
    EXPECT_EQ(s.PartnerOf(Field(Rec(kFamily, 1), TypeId::HUSB)), Field(Incoming(s, kFamily, 0), TypeId::HUSB));
    // Mary's spouse-family link too.
    EXPECT_EQ(s.PartnerOf(Field(Rec(kIndividual, 2), TypeId::FAMS)), Field(Incoming(s, kIndividual, 1), TypeId::FAMS));

    // Unmatching a partner unmatches the family.
    ASSERT_TRUE(s.Unmatch(RowOf(s, kIndividual, QStringLiteral("I2=I8"))));
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=-", "-=F3"}));
    EXPECT_EQ(s.PartnerOf(Field(Rec(kFamily, 1), TypeId::HUSB)), nullptr);
    // John's pair stays.
    EXPECT_TRUE(RowOf(s, kIndividual, QStringLiteral("I1=I7")));
}

// A field type with a single place: the incoming field without a partner
// has no room while the current record's stands (struck out in the review,
// left out by the merge). A man may be matched with someone of unknown sex.
TEST_F(MergeBranchTest, SingleFieldWithoutRoom)
{
    Open("0 HEAD\n0 @I1@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n0 TRLR\n");
    CMergeSession s;
    ReadIncoming(s, "0 HEAD\n0 @I4@ INDI\n1 NAME Kim /Lowe/\n1 SEX U\n1 OCCU Smith\n0 TRLR\n");
    ASSERT_TRUE(s.Match(true, nullptr));
    ASSERT_EQ(Rows(s, kIndividual), (QStringList{"I1=-", "-=I4"}));
    CMrgPair *joined =
        s.MatchByHand(RowOf(s, kIndividual, QStringLiteral("I1=-")), RowOf(s, kIndividual, QStringLiteral("-=I4")));
    ASSERT_TRUE(joined);
    CDataNode *sex = Field(joined->incoming, TypeId::SEX);
    CDataNode *occupation = Field(joined->incoming, TypeId::OCCU);
    ASSERT_TRUE(sex && occupation);
    EXPECT_EQ(s.StateOf(sex), CMergeSession::NoRoom);
    EXPECT_EQ(s.StateOf(occupation), CMergeSession::Added);
    CMergeOptions options;
    options.createSource = false;
    CMergeCounts counts;
    ASSERT_TRUE(s.Execute(options, &counts, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(counts.fieldsWithoutRoom, 1);
    // The results say which: the record, the field and its value.
    ASSERT_EQ(counts.fieldsLeftOut.size(), 1);
    EXPECT_TRUE(counts.fieldsLeftOut[0].startsWith(QStringLiteral("Pat Reed"), Qt::CaseInsensitive)) << counts.fieldsLeftOut[0].toStdString();
    EXPECT_TRUE(counts.fieldsLeftOut[0].contains(QStringLiteral("Sex"))) << counts.fieldsLeftOut[0].toStdString();
    EXPECT_EQ(TreeText().toStdString(),
              std::string("0 @I1@ INDI\n1 NAME Pat /Reed/\n1 NAME Kim /Lowe/\n1 SEX M\n1 OCCU Smith\n0 TRLR"));
}

// A field added to a matched record that cannot hold a citation (a date
// added under a birth) is cited through its nearest ancestor, with a note
// naming it, only when asked; a field that can hold one is cited itself.
TEST_F(MergeBranchTest, CitationsOfAddedFields)
{
    struct Case
    {
        bool linkFields, annotate;
        const char *record;
    };
    const Case cases[] = {
        {true, false,
         "0 @I1@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 PLAC Leeds\n"
         "1 OCCU Smith\n2 SOUR @S1@\n"},
        {true, true,
         "0 @I1@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 PLAC Leeds\n2 SOUR @S1@\n"
         "3 NOTE Added: Date: 1900\n1 OCCU Smith\n2 SOUR @S1@\n"},
        {false, true, "0 @I1@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 PLAC Leeds\n1 OCCU Smith\n"},
    };
    for (const Case &c : cases) {
        Open("0 HEAD\n0 @I1@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n1 BIRT\n2 PLAC Leeds\n0 TRLR\n");
        CMergeSession s;
        ReadIncoming(s, "0 HEAD\n0 @I4@ INDI\n1 NAME Pat /Reed/\n1 SEX M\n1 BIRT\n2 DATE 1900\n2 PLAC Leeds\n"
                        "1 OCCU Smith\n0 TRLR\n");
        ASSERT_TRUE(s.Match(true, nullptr));
        ASSERT_EQ(Rows(s, kIndividual), (QStringList{"I1=I4"}));
        CMergeOptions options;
        options.title = QStringLiteral("Cousin");
        options.linkNewFields = c.linkFields;
        options.annotateHigher = c.annotate;
        ASSERT_TRUE(s.Execute(options, nullptr, nullptr));
        CDataNode::BroadcastAndCommit();
        const QString text = TreeText();
        EXPECT_TRUE(text.startsWith(QLatin1String(c.record))) << text.toStdString();
    }
}

// Discarding a family link discards its counterpart in the linked record;
// retaining takes both back. The merged tree's links agree both ways.
TEST_F(MergeBranchTest, FamilyLinkDiscardsTakeTheirCounterparts)
{
    Open(kCouple);
    CMergeSession s;
    ReadIncoming(s, kCoupleElsewhere);
    ASSERT_TRUE(s.Match(true, nullptr));
    CRecordNode *alice = Incoming(s, kIndividual, 2);
    CRecordNode *family = Incoming(s, kFamily, 0);
    CDataNode *famc = Field(alice, TypeId::FAMC);
    CDataNode *chil = Field(family, TypeId::CHIL);
    ASSERT_TRUE(famc && chil);
    ASSERT_EQ(s.CounterpartLink(famc), chil);
    ASSERT_EQ(s.CounterpartLink(chil), famc);

    struct Case
    {
        const char *what;
        CDataNode *node;
        bool discarded;
        bool counterpartDiscarded;
    };
    const Case cases[] = {
        {"discard Alice's parent-family link", famc, true, true},
        {"retain it", famc, false, false},
        {"discard the family's child link", chil, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(s.SetDiscarded(c.node, c.discarded)) << c.what;
        EXPECT_EQ(s.IsDiscarded(famc), c.discarded) << c.what;
        EXPECT_EQ(s.IsDiscarded(chil), c.counterpartDiscarded) << c.what;
    }
    // An individual's sex is never discarded.
    EXPECT_FALSE(s.SetDiscarded(Field(alice, TypeId::SEX), true));

    CMergeOptions options;
    options.createSource = false;
    ASSERT_TRUE(s.Execute(options, nullptr, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(LinkFaults(), QString()) << TreeText().toStdString();
    // Alice and the new family come in without the link between them.
    const QString text = TreeText();
    EXPECT_TRUE(text.contains(QLatin1String("1 NAME Alice /Smith/\n1 SEX F\n0 @"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("CHIL"))) << text.toStdString();
}

// Two records of the open file: what may be merged, and two families whose
// partners differ take their partners with them.
TEST_F(MergeBranchTest, RecordMergeRulesAndFamilyBranches)
{
    const char tree[] = "0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME Tom /Hill/\n1 SEX M\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Ann /Hill/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                        "0 @I3@ INDI\n1 NAME Thomas /Hill/\n1 SEX M\n1 BIRT\n2 DATE 1820\n1 FAMS @F2@\n"
                        "0 @I4@ INDI\n1 NAME Joe /Hill/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F3@\n"
                        "0 @I5@ INDI\n1 NAME Kit /Hill/\n1 SEX M\n1 FAMC @F2@\n"
                        "0 @I6@ INDI\n1 NAME Liz /Dale/\n1 SEX F\n1 FAMS @F3@\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n"
                        "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I5@\n"
                        "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I6@\n"
                        "0 TRLR\n";
    Open(tree);
    struct Case
    {
        int kind, keep, away;
        const char *refusal;   // empty: allowed
    };
    const Case cases[] = {
        {kIndividual, 1, 2,
         "Individuals can only be matched if the sexes of the individuals are consistent.  For example, you can match "
         "a male to an Individual whose sex is not known; but you cannot match a male to a female."},
        {kIndividual, 1, 4, "Parents cannot be matched with their own children."},
        {kIndividual, 4, 1, "Parents cannot be matched with their own children."},
        {kIndividual, 1, 1, "A record cannot be matched with itself."},
        {kFamily, 1, 3,   // Joe is a child of F1 and the husband of F3
         "Families can only be matched if the parents match or can be made to match.  In this case, one or both "
         "parents cannot be matched as part of this merge operation."},
        {kIndividual, 5, 3, "Parents cannot be matched with their own children."},
        {kIndividual, 4, 5, ""},
        {kFamily, 1, 2, ""},
    };
    for (const Case &c : cases) {
        CMergeSession s;
        QString why;
        const bool ok = s.StartRecordMerge(Rec(c.kind, c.keep), Rec(c.kind, c.away), &why);
        EXPECT_EQ(ok, QLatin1String(c.refusal).isEmpty()) << c.kind << ": " << c.keep << " " << c.away;
        EXPECT_EQ(why, QLatin1String(c.refusal)) << c.kind << ": " << c.keep << " " << c.away;
    }
    // A family's husband who is the child of the other family.
    {
        CMergeSession s;
        QString why;
        Open("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 SEX M\n1 FAMS @F1@\n1 FAMC @F2@\n"
             "0 @I2@ INDI\n1 NAME C /B/\n1 FAMS @F2@\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n0 @F2@ FAM\n1 WIFE @I2@\n1 CHIL @I1@\n0 TRLR\n");
        EXPECT_FALSE(s.StartRecordMerge(Rec(kFamily, 1), Rec(kFamily, 2), &why));
        EXPECT_EQ(why, QStringLiteral("Family records cannot be matched if to do so would cause one or more "
                                      "individuals to be linked as both parent and child."));
    }

    // F2 into F1: Thomas (F2's husband) is merged into Tom with it; Ann,
    // the wife of both, keeps one link; the children come together.
    Open(tree);
    const QByteArray before = Bytes();
    CMergeSession s;
    QString why;
    ASSERT_TRUE(s.StartRecordMerge(Rec(kFamily, 1), Rec(kFamily, 2), &why)) << why.toStdString();
    EXPECT_EQ(Rows(s, kFamily), (QStringList{"F1=F2"}));
    EXPECT_EQ(Rows(s, kIndividual), (QStringList{"I1=I3"}));
    EXPECT_EQ(s.Pairs(kIndividual).first()->step, 2);
    EXPECT_FALSE(s.HasSharedBranchRecords());
    ASSERT_TRUE(s.Execute(CMergeOptions(), nullptr, nullptr));
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(LinkFaults(), QString()) << TreeText().toStdString();
    EXPECT_EQ(TreeText().toStdString(),
              std::string("0 @I1@ INDI\n1 NAME Tom /Hill/\n1 NAME Thomas /Hill/\n1 SEX M\n1 BIRT\n2 DATE 1820\n"
                          "1 FAMS @F1@\n"
                          "0 @I2@ INDI\n1 NAME Ann /Hill/\n1 SEX F\n1 FAMS @F1@\n"
                          "0 @I4@ INDI\n1 NAME Joe /Hill/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F3@\n"
                          "0 @I5@ INDI\n1 NAME Kit /Hill/\n1 SEX M\n1 FAMC @F1@\n"
                          "0 @I6@ INDI\n1 NAME Liz /Dale/\n1 SEX F\n1 FAMS @F3@\n"
                          "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I4@\n1 CHIL @I5@\n"
                          "0 @F3@ FAM\n1 HUSB @I4@\n1 WIFE @I6@\n"
                          "0 TRLR"));
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(Bytes(), before);
}

// The multimedia files the merged file links to: copied into the project's
// Media folder (one copy per file, a free name), made absolute when only
// checked, left alone when missing; a file already in the project is linked
// relative to it. All in the merge's one undo step.
TEST_F(MergeBranchTest, MergedMediaCopiedOrChecked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString merged = dir.path() + QStringLiteral("/cousin");
    const QString project = dir.path() + QStringLiteral("/project");
    auto touch = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    touch(merged + QStringLiteral("/pics/wedding.jpg"), "wedding");
    touch(merged + QStringLiteral("/pics/farm.jpg"), "farm");
    touch(project + QStringLiteral("/Media/wedding.jpg"), "another wedding");   // the name is taken
    touch(project + QStringLiteral("/Media/house.jpg"), "house");
    const QString farmAbsolute = merged + QStringLiteral("/pics/farm.jpg");
    const QString houseInProject = project + QStringLiteral("/Media/house.jpg");
    const QByteArray incoming = QStringLiteral("0 HEAD\n"
                                               "0 @M1@ OBJE\n1 FILE pics/wedding.jpg\n2 FORM jpg\n"
                                               "0 @M2@ OBJE\n1 FILE %1\n2 FORM jpg\n"
                                               "0 @M3@ OBJE\n1 FILE pics/gone.jpg\n2 FORM jpg\n"
                                               "0 @M4@ OBJE\n1 FILE %2\n2 FORM jpg\n"
                                               "0 @M5@ OBJE\n1 FILE pics/wedding.jpg\n2 FORM jpg\n2 TITL Again\n"
                                               "0 TRLR\n")
                                    .arg(farmAbsolute, houseInProject)
                                    .toUtf8();
    struct Case
    {
        const char *what;
        bool copy;
        bool inProject;
        QStringList links;   // M1..M5 as merged
        int copied, notFound;
    };
    const Case cases[] = {
        {"copied into the project", true, true,
         {"Media/wedding (2).jpg", "Media/farm.jpg", "pics/gone.jpg", "Media/house.jpg", "Media/wedding (2).jpg"}, 2, 1},
        {"checked in the project", false, true,
         {merged + "/pics/wedding.jpg", farmAbsolute, "pics/gone.jpg", "Media/house.jpg", merged + "/pics/wedding.jpg"},
         0, 1},
        {"no project", true, false,
         {merged + "/pics/wedding.jpg", farmAbsolute, "pics/gone.jpg", houseInProject, merged + "/pics/wedding.jpg"},
         0, 1},
    };
    for (const Case &c : cases) {
        QDir(project + QStringLiteral("/Media")).remove(QStringLiteral("wedding (2).jpg"));
        QDir(project + QStringLiteral("/Media")).remove(QStringLiteral("farm.jpg"));
        Open("0 HEAD\n0 TRLR\n");
        const QByteArray before = Bytes();
        CMergeSession s;
        ASSERT_TRUE(ReadAndMatch(s, incoming, merged + QStringLiteral("/cousin.ged")));
        CMergeOptions options;
        options.createSource = false;
        options.copyMedia = c.copy;
        options.projectFolder = c.inProject ? project : QString();
        CMergeCounts counts;
        QString error;
        ASSERT_TRUE(s.Execute(options, &counts, &error)) << error.toStdString();
        CDataNode::BroadcastAndCommit();
        QStringList links;
        for (int id = 1; id <= 5; ++id) {
            CDataNode *file = Field(Rec(kMedia, id), TypeId::FILE);
            QString text;
            if (file)
                file->GetDisplayText(text, 0);
            links << text;
        }
        EXPECT_EQ(links, c.links) << c.what;
        EXPECT_EQ(counts.mediaCopied, c.copied) << c.what;
        EXPECT_EQ(counts.mediaNotFound, c.notFound) << c.what;
        if (c.copy && c.inProject) {
            QFile copy(project + QStringLiteral("/Media/wedding (2).jpg"));
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << c.what;
            EXPECT_EQ(copy.readAll(), QByteArray("wedding"));
        }
        // The links' changes are part of the merge's undo step.
        ASSERT_TRUE(CUndoLog::Undo());
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(Bytes(), before) << c.what;
    }
}

// Catches "copy media" copying any file the user can read into the project
// ("FILE /etc/hostname", "../../etc/passwd"): files outside the merged file's
// folder are listed and copied only when the user agrees.
TEST_F(MergeBranchTest, MediaFromOutsideTheMergedFilesFolderAreCopiedOnlyWhenAgreed)
{
    QTemporaryDir dir;
    const QString merged = dir.path() + QStringLiteral("/cousin");
    const QString project = dir.path() + QStringLiteral("/project");
    const QString secret = dir.path() + QStringLiteral("/private/secret.txt");
    for (const QString &path : {merged + QStringLiteral("/pics/a.jpg"), secret}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bytes");
    }
    QDir().mkpath(project + QStringLiteral("/Media"));
    const QByteArray incoming = QStringLiteral("0 HEAD\n0 @M1@ OBJE\n1 FILE pics/a.jpg\n"
                                               "0 @M2@ OBJE\n1 FILE ../private/secret.txt\n"
                                               "0 @M3@ OBJE\n1 FILE %1\n0 TRLR\n")
                                    .arg(secret)
                                    .toUtf8();
    struct Case
    {
        const char *what;
        int answer;   // -1 no question asked of anyone, 0 no, 1 yes
        int copied, outsideNotCopied;
    };
    const Case cases[] = {{"nobody to ask", -1, 1, 1}, {"refused", 0, 1, 1}, {"agreed", 1, 2, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : QDir(project + QStringLiteral("/Media")).entryList(QDir::Files))
            QFile::remove(project + QStringLiteral("/Media/") + name);
        Open("0 HEAD\n0 TRLR\n");
        CMergeSession s;
        ASSERT_TRUE(ReadAndMatch(s, incoming, merged + QStringLiteral("/cousin.ged")));
        CMergeOptions options;
        options.createSource = false;
        options.copyMedia = true;
        options.projectFolder = project;
        QList<QStringList> asked;
        if (c.answer >= 0)
            options.confirmCopyOutside = [&](const QStringList &files) {
                asked << files;
                return c.answer == 1;
            };
        CMergeCounts counts;
        QString error;
        ASSERT_TRUE(s.Execute(options, &counts, &error)) << error.toStdString();
        CDataNode::BroadcastAndCommit();
        EXPECT_EQ(counts.mediaCopied, c.copied);
        EXPECT_EQ(counts.mediaOutsideNotCopied, c.outsideNotCopied);
        if (c.answer >= 0) {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0], QStringList{QFileInfo(secret).canonicalFilePath()});
        }
        const bool secretCopied = QFileInfo::exists(project + QStringLiteral("/Media/secret.txt"));
        EXPECT_EQ(secretCopied, c.answer == 1);
        QString link;
        Field(Rec(kMedia, 2), TypeId::FILE)->GetDisplayText(link, 0);
        EXPECT_EQ(link, c.answer == 1 ? QStringLiteral("Media/secret.txt") : QFileInfo(secret).absoluteFilePath());
        ASSERT_TRUE(CUndoLog::Undo());
        CDataNode::BroadcastAndCommit();
    }
}

// Cancel while the files are copied stops the copying; the merge stays and
// the files not copied keep working links.
TEST_F(MergeBranchTest, CancelStopsTheMediaCopy)
{
    QTemporaryDir dir;
    const QString merged = dir.path() + QStringLiteral("/cousin");
    const QString project = dir.path() + QStringLiteral("/project");
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QDir().mkpath(merged);
        QFile f(merged + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    Open("0 HEAD\n0 TRLR\n");
    CMergeSession s;
    GedcomReadOptions readOptions;
    readOptions.reportFolder = m_reports.path();
    GedcomReadResult result;
    ASSERT_EQ(s.ReadBytes("0 HEAD\n0 @M1@ OBJE\n1 FILE a.jpg\n0 @M2@ OBJE\n1 FILE b.jpg\n"
                          "0 @M3@ OBJE\n1 FILE c.jpg\n0 TRLR\n",
                          merged + QStringLiteral("/cousin.ged"), readOptions, &result),
              0);
    ASSERT_TRUE(s.Match(true, nullptr));
    class CancelSecond final : public IMergeProgress
    {
    public:
        void SetStatus(const QString &text) override { statuses << text; }
        bool IsCancelled() override { return ++asked >= 2; }
        QStringList statuses;
        int asked = 0;
    } progress;
    CMergeOptions options;
    options.createSource = false;
    options.copyMedia = true;
    options.projectFolder = project;
    CMergeCounts counts;
    ASSERT_TRUE(s.Execute(options, &counts, nullptr, &progress));
    EXPECT_EQ(progress.statuses.first(), QStringLiteral("Copying multimedia files... 1/3"));
    EXPECT_TRUE(counts.mediaCancelled);
    EXPECT_EQ(counts.mediaCopied, 1);
    QStringList links;
    for (int id = 1; id <= 3; ++id) {
        QString text;
        Field(Rec(kMedia, id), TypeId::FILE)->GetDisplayText(text, 0);
        links << text;
    }
    EXPECT_EQ(links, (QStringList{"Media/a.jpg", merged + "/b.jpg", merged + "/c.jpg"}));
    EXPECT_EQ(CDataNode::GetRecordCount(kMedia), 3);
}

} // namespace
