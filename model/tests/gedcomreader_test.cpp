// GEDCOM reader: typed nodes, pointers, repairs, status and version class, the
// load report, the second tree, cancellation, and damaged input.

#include "gedcomio_fixture.h"

#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/loadreport.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "core/utfile.h"

#include <QDir>
#include <QRandomGenerator>

using namespace GedioTest;

namespace {

QByteArray Ged(const char *text)
{
    return QByteArray(text);
}

QString ReportText(const GedcomReadResult &r)
{
    if (r.reportPath.isEmpty())
        return QString();
    return QString::fromUtf8(GedioTest::ReadBytes(r.reportPath));
}

QString TextOf(const CDataNode *node)
{
    return GedioTest::RawText(node);
}

class CancelAfter : public IGedcomProgress
{
public:
    explicit CancelAfter(int calls) : m_calls(calls) {}
    void SetProgressText(const QString &text) override { texts.append(text); }
    void SetProgress(qint64 done, qint64 total) override { ++progressCalls; }
    bool IsCancelled() override { return --m_calls < 0; }
    QStringList texts;
    int progressCalls = 0;

private:
    int m_calls;
};

} // namespace

class GedcomReader : public GedioTestBase
{
};

// Fields must be typed by the schema (not all plain custom nodes), pointers must
// reach their records, and inline twins must be chosen for non-pointer values.
TEST_F(GedcomReader, FullFixture_TypedNodesAndLinks)
{
    const GedcomReadResult r = ReadBytes(GedioTest::ReadBytes(FixturePath(QStringLiteral("full.ged"))));
    EXPECT_EQ(r.cause, 0);
    EXPECT_EQ(r.status, 0) << ReportText(r).toStdString();
    EXPECT_EQ(r.versionClass, 4);
    EXPECT_EQ(r.headerSource, QStringLiteral("OTHERPROG"));
    EXPECT_EQ(r.recordCounts[0], 3);
    EXPECT_EQ(r.recordCounts[1], 1);
    EXPECT_EQ(r.unknownRecords, 1);

    CRecordNode *john = FindRecordById(0, 1);
    ASSERT_NE(john, nullptr);
    CDataNode *fams = john->FindChild(TypeId::FAMS);
    ASSERT_NE(fams, nullptr);
    EXPECT_EQ(fams->GetLinkedRecord(), FindRecordById(1, 1));
    EXPECT_NE(john->FindChild(TypeId::NOTEInline), nullptr) << "inline note must take the inline twin";
    EXPECT_EQ(john->FindChild(TypeId::NOTE), nullptr);
    CDataNode *birth = john->FindChildByTag(QStringLiteral("BIRT"));
    ASSERT_NE(birth, nullptr);
    EXPECT_NE(birth->FindChild(TypeId::DATE), nullptr);
    EXPECT_EQ(birth->FindChild(TypeId::SOUR)->GetLinkedRecord(), FindRecordById(3, 1));
    // The custom tag is a custom type under the individual, its child under it.
    CDataNode *custom = john->FindChildByTag(QStringLiteral("_MYTAG"));
    ASSERT_NE(custom, nullptr);
    EXPECT_TRUE(custom->GetFieldType()->IsCustomTag());
    EXPECT_EQ(TextOf(custom), QStringLiteral("custom value"));
    EXPECT_NE(custom->FindChildByTag(QStringLiteral("_SUBTAG")), nullptr);
    // The change stamp became the record's change time.
    EXPECT_EQ(john->GetChangeTime(), QDateTime(QDate(2021, 5, 5), QTime(12, 34, 56)));
    // A pointer to a missing family keeps its text.
    CDataNode *famc = john->FindChild(TypeId::FAMC);
    ASSERT_NE(famc, nullptr);
    EXPECT_EQ(famc->GetLinkedRecord(), nullptr);
    EXPECT_EQ(TextOf(famc), QStringLiteral("@F99@"));
    EXPECT_TRUE(ReportText(r).contains(QStringLiteral("@F99@")));
    // A note record's text (record line, CONT and CONC).
    CRecordNode *note = FindRecordById(2, 1);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(TextOf(note->FindChild(TypeId::TEXT)).startsWith(QStringLiteral("A shared note")));
    EXPECT_EQ(RecordIdCounters::GetHighest(0), 3);
}

// Catches a change stamp read differently in its common spelling ("5 MAY 2021",
// "12:34:56", read without splitting) and in the others: a day or hour of one
// digit or two, a month in small letters, blanks doubled or trailing, a time
// without seconds or with a fraction; a date or time that is no stamp keeps
// the record without that part (midnight, or no change time at all).
TEST_F(GedcomReader, ChangeStamp_SpellingsGiveOneTime)
{
    struct Case
    {
        const char *date;
        const char *time;
        QDateTime expected;
    };
    const QDate may5(2021, 5, 5);
    const Case cases[] = {
        {"5 MAY 2021", "12:34:56", QDateTime(may5, QTime(12, 34, 56))},
        {"05 may 2021", "01:02:03", QDateTime(may5, QTime(1, 2, 3))},
        {"5  MAY 2021 ", "1:02:03", QDateTime(may5, QTime(1, 2, 3))},
        {"31 DEC 1999", "23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {"5 MAY 2021", "12:34", QDateTime(may5, QTime(12, 34))},
        {"5 MAY 2021", "12:34:56.25", QDateTime(may5, QTime(12, 34, 56))},
        {"5 MAY 2021", "1x:34:56", QDateTime(may5, QTime(0, 0))},
        {"5 MAY 2021", "25:00:00", QDateTime(may5, QTime(0, 0))},
        {"5 MAY 2021", "12:3:456", QDateTime(may5, QTime(0, 0))},
        {"5 MAI 2021", "12:34:56", QDateTime()},
        {"32 MAY 2021", "12:34:56", QDateTime()},
        {"005 MAY 2021", "12:34:56", QDateTime(may5, QTime(12, 34, 56))},
        {"5 MAY 02021", "12:34:56", QDateTime(may5, QTime(12, 34, 56))},
    };
    for (const Case &c : cases) {
        const QByteArray file = QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 CHAN\n2 DATE ") + c.date +
                                "\n3 TIME " + c.time + "\n0 TRLR\n";
        ReadBytes(file);
        const CRecordNode *person = FindRecordById(0, 1);
        ASSERT_NE(person, nullptr) << c.date << " " << c.time;
        if (c.expected.isValid())
            EXPECT_EQ(person->GetChangeTime(), c.expected) << c.date << " " << c.time;
        else
            EXPECT_FALSE(person->HasChangeTime()) << c.date << " " << c.time;
    }
}

// CONC joins without a blank and CONT with a line break; "@@" is one "@".
TEST_F(GedcomReader, Continuations_JoinedIntoValue)
{
    ReadBytes(Ged("0 HEAD\n0 @I1@ INDI\n1 NOTE first\n2 CONC  half\n2 CONT second a@@b\n0 TRLR\n"));
    CDataNode *note = FindRecordById(0, 1)->FindChild(TypeId::NOTEInline);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(TextOf(note), QStringLiteral("first half\nsecond a@b"));
}

// Status and version class for damaged and special files.
TEST_F(GedcomReader, StatusTable)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int status;
    };
    const Case cases[] = {
        {"complete", Ged("0 HEAD\n0 @I1@ INDI\n1 NAME A\n0 TRLR\n"), 0},
        {"header and trailer only", Ged("0 HEAD\n1 SOUR X\n0 TRLR\n"), 0},
        {"empty file", QByteArray(), 1},
        {"text that is no GEDCOM", Ged("hello world\nthis is a letter\n"), 1},
        {"no trailer", Ged("0 HEAD\n0 @I1@ INDI\n1 NAME A\n"), 2},
        {"cut in the middle of a line", Ged("0 HEAD\n0 @I1@ INDI\n1 NAME Jo"), 2},
        {"junk line part way", Ged("0 HEAD\n0 @I1@ INDI\n\x01\x02\xff\n0 TRLR\n"), 3},
        {"binary junk", GedioTest::ReadBytes(LindorelTest::dataDir() + QStringLiteral("/ged/junk.ged")), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GedcomReadResult r = ReadBytes(c.bytes);
        EXPECT_EQ(r.cause, 0);
        EXPECT_EQ(r.status, c.status) << ReportText(r).toStdString();
        if (c.status >= 2)
            EXPECT_FALSE(r.reportPath.isEmpty()) << "a damaged file must get a load report";
    }
}

// What can be read of a damaged file is kept, and the report names the lines.
TEST_F(GedcomReader, DamagedFile_KeepsReadableDataAndReportsLines)
{
    const GedcomReadResult r =
        ReadBytes(Ged("0 HEAD\n0 @I1@ INDI\n1 NAME Anna\n\x01\x02 junk\n1 SEX F\n5 DATE 1900\n0 @I2@ INDI\n1 NAME Bo"));
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(FindRecordById(0, 1), nullptr);
    EXPECT_NE(FindRecordById(0, 1)->FindChild(TypeId::SEX), nullptr);
    ASSERT_NE(FindRecordById(0, 2), nullptr);
    EXPECT_EQ(TextOf(FindRecordById(0, 2)->FindChildByTag(QStringLiteral("NAME"))).trimmed(), QStringLiteral("Bo"));
    const QString report = ReportText(r);
    EXPECT_TRUE(report.contains(QStringLiteral("Line 6:"))) << report.toStdString();   // the level jump
    EXPECT_TRUE(report.contains(QStringLiteral("trailer")));
}

// Lines without a level: joined with a blank when word-wrap repair is on, kept as
// a new line otherwise; never dropped while a text field can take them.
TEST_F(GedcomReader, WordWrapRepair_JoinsUnleveledLines)
{
    const QByteArray bytes = Ged("0 HEAD\n0 @I1@ INDI\n1 NOTE the quick brown\nfox jumps\n0 TRLR\n");
    GedcomReadOptions repair;
    repair.repairWordWrap = true;
    ReadBytes(bytes, repair);
    EXPECT_EQ(TextOf(FindRecordById(0, 1)->FindChild(TypeId::NOTEInline)), QStringLiteral("the quick brown fox jumps"));
    ReadBytes(bytes);
    EXPECT_EQ(TextOf(FindRecordById(0, 1)->FindChild(TypeId::NOTEInline)), QStringLiteral("the quick brown\nfox jumps"));
}

// Duplicate ids: both records kept, the second renumbered, pointers go to the
// first, the re-read is requested only outside the duplicate-id mode.
TEST_F(GedcomReader, DuplicateIds_KeepBothAndAskForReRead)
{
    const QByteArray bytes =
        Ged("0 HEAD\n0 @I1@ INDI\n1 NAME First\n0 @I1@ INDI\n1 NAME Second\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    GedcomReadResult r = ReadBytes(bytes);
    EXPECT_TRUE(r.duplicateIds);
    EXPECT_TRUE(r.reReadRequest);
    EXPECT_EQ(r.recordCounts[0], 2);
    EXPECT_EQ(TextOf(FindRecordById(0, 1)->FindChildByTag(QStringLiteral("NAME"))).trimmed(), QStringLiteral("First"));
    EXPECT_NE(FindRecordById(0, 2), nullptr);
    EXPECT_EQ(FindRecordById(1, 1)->FindChild(TypeId::HUSB)->GetLinkedRecord(), FindRecordById(0, 1));
    EXPECT_TRUE(ReportText(r).contains(QStringLiteral("Duplicate record id @I1@")));

    GedcomReadOptions again;
    again.duplicateIdMode = true;
    r = ReadBytes(bytes, again);
    EXPECT_TRUE(r.duplicateIds);
    EXPECT_FALSE(r.reReadRequest);
    EXPECT_EQ(r.recordCounts[0], 2);
}

// Catches a cross-reference index that confuses ids of one number in other
// forms ("I012" and "I12", another prefix) or loses one far beyond the others.
TEST_F(GedcomReader, XrefForms_EachFindsItsOwnRecord)
{
    ReadBytes(Ged("0 HEAD\n"
                  "0 @F1@ FAM\n1 HUSB @I12@\n1 WIFE @I012@\n1 CHIL @P12@\n1 CHIL @I1999999999@\n1 CHIL @X@\n"
                  "0 @I12@ INDI\n1 NAME Twelve\n0 @I012@ INDI\n1 NAME Zero twelve\n"
                  "0 @P12@ INDI\n1 NAME Person twelve\n0 @I1999999999@ INDI\n1 NAME Far\n"
                  "0 @X@ INDI\n1 NAME Letter\n0 TRLR\n"));
    CRecordNode *fam = FindRecordById(1, 1);
    ASSERT_NE(fam, nullptr);
    QStringList names;
    for (CDataNode *n = fam->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (CRecordNode *ind = n->GetLinkedRecord())
            names << TextOf(ind->FindChildByTag(QStringLiteral("NAME"))).trimmed();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Twelve"), QStringLiteral("Zero twelve"),
                                  QStringLiteral("Person twelve"), QStringLiteral("Far"),
                                  QStringLiteral("Letter")}));
}

// Catches a pointer whose text is kept in another form than the file's while
// the links wait to be resolved (the usual form is kept packed into a word):
// pointers to records the file lacks, at the edges of that form and past
// them, each reported and written back as the file wrote it.
TEST_F(GedcomReader, MissingTargets_PointerTextsKeptAsWritten)
{
    const QStringList forms = {QStringLiteral("I1"),          QStringLiteral("ABCD123456789"),
                               QStringLiteral("ABCDE1"),      QStringLiteral("I0"),
                               QStringLiteral("I07"),         QStringLiteral("I1234567890"),
                               QStringLiteral("\u00C95"),     QStringLiteral("a b7"),
                               QStringLiteral("_9"),          QStringLiteral("I999999999"),
                               QStringLiteral("F12X3"),       QStringLiteral("F")};
    QByteArray text = "0 HEAD\n1 CHAR UTF-8\n0 @F1@ FAM\n";
    for (const QString &form : forms)
        text += "1 CHIL @" + form.toUtf8() + "@\n";
    text += "0 TRLR\n";
    const GedcomReadResult r = ReadBytes(text);
    const QString report = ReportText(r);
    const QByteArray written = WriteToBytes();
    for (const QString &form : forms) {
        SCOPED_TRACE(form.toStdString());
        EXPECT_TRUE(report.contains(QStringLiteral("Pointer to a missing record @%1@ is kept").arg(form)))
            << report.toStdString();
        EXPECT_TRUE(written.contains("1 CHIL @" + form.toUtf8() + "@\r\n") ||
                    written.contains("1 CHIL @" + form.toUtf8() + "@\n"))
            << written.toStdString();
    }
}

// Cross-references without digits get new ids and their pointers follow.
TEST_F(GedcomReader, NonNumericXrefs_GetIdsAndLinksFollow)
{
    ReadBytes(Ged("0 HEAD\n0 @JOHN@ INDI\n1 FAMS @FAM@\n0 @FAM@ FAM\n1 HUSB @JOHN@\n0 TRLR\n"));
    CRecordNode *john = FindRecordById(0, 1);
    CRecordNode *fam = FindRecordById(1, 1);
    ASSERT_NE(john, nullptr);
    ASSERT_NE(fam, nullptr);
    EXPECT_EQ(john->FindChild(TypeId::FAMS)->GetLinkedRecord(), fam);
    EXPECT_EQ(TextOf(fam->FindChild(TypeId::HUSB)), QStringLiteral("@I1@"));
}

TEST_F(GedcomReader, VersionClassTable)
{
    struct Case
    {
        const char *source;
        const char *version;
        int expected;
    };
    const Case cases[] = {
        {"LINDOREL", "7.0", 1},   {"lindorel", "7.0.3", 1}, {"LINDOREL", "6.5", 2}, {"LINDOREL", "", 2},
        {"LINDOREL", "7.1", 3},   {"LINDOREL", "8.0", 3},   {"OTHER", "7.0", 4},    {"", "", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.version);
        EXPECT_EQ(GedcomVersionClass(QString::fromLatin1(c.source), QString::fromLatin1(c.version)), c.expected);
    }
}

// The version probe stops after the header of a file of another version and
// leaves the tree empty; a current file is read whole.
TEST_F(GedcomReader, VersionProbe_StopsUnlessCurrent)
{
    GedcomReadOptions probe;
    probe.versionProbe = true;
    GedcomReadResult r = ReadBytes(Ged("0 HEAD\n1 SOUR OTHER\n0 @I1@ INDI\n0 TRLR\n"), probe);
    EXPECT_TRUE(r.probeStopped);
    EXPECT_EQ(r.versionClass, 4);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    r = ReadBytes(Ged("0 HEAD\n1 SOUR LINDOREL\n2 VERS 7.0\n0 @I1@ INDI\n0 TRLR\n"), probe);
    EXPECT_FALSE(r.probeStopped);
    EXPECT_EQ(r.versionClass, 1);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
}

// A second tree is read into its own roots and leaves the open tree alone.
TEST_F(GedcomReader, SecondTree_SeparateRoots)
{
    ReadBytes(Ged("0 HEAD\n0 @I1@ INDI\n1 NAME Open\n0 TRLR\n"));
    GedcomRootSet set;
    GedcomReadResult r;
    ReadGedcomBytes(Ged("0 HEAD\n0 @I1@ INDI\n1 NAME New\n0 @I2@ INDI\n1 FAMS @F1@\n0 @F1@ FAM\n0 TRLR\n"),
                    QStringLiteral("second.ged"), m_options, &r, nullptr, &set);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
    EXPECT_EQ(TextOf(FindRecordById(0, 1)->FindChildByTag(QStringLiteral("NAME"))).trimmed(), QStringLiteral("Open"));
    ASSERT_NE(set.roots[0], nullptr);
    int count = 0;
    for (CDataNode *n = set.roots[0]->GetFirstChild(); n; n = n->GetNextSibling())
        ++count;
    EXPECT_EQ(count, 2);
    FreeSecondTree(set, false);
    EXPECT_EQ(set.roots[0], nullptr);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
}

// Cancelling empties what was read (status 4); progress is reported.
TEST_F(GedcomReader, Cancel_EmptiesData)
{
    QByteArray bytes("0 HEAD\n");
    for (int i = 1; i <= 20000; ++i)
        bytes += "0 @I" + QByteArray::number(i) + "@ INDI\n1 NAME X\n";
    bytes += "0 TRLR\n";
    CancelAfter progress(1);
    GedcomReadResult r;
    ReadGedcomBytes(bytes, QStringLiteral("big.ged"), m_options, &r, &progress);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_GT(progress.progressCalls, 0);
}

// Each charset fixture reads to the same names (decoding reaches the tree).
TEST_F(GedcomReader, Charsets_ReadToSameText)
{
    const char *files[] = {"ansel-crlf.ged", "ansi-lfcr.ged", "utf16be-bom-cr.ged", "utf16le-bom-crlf.ged",
                           "utf16le-nobom-lf.ged", "utf8-bom-crlf.ged", "utf8-lf.ged"};
    for (const char *f : files) {
        SCOPED_TRACE(f);
        const GedcomReadResult r =
            ReadBytes(GedioTest::ReadBytes(FixturePath(QStringLiteral("charsets/") + QLatin1String(f))));
        EXPECT_EQ(r.status, 0) << ReportText(r).toStdString();
        CRecordNode *i1 = FindRecordById(0, 1);
        ASSERT_NE(i1, nullptr);
        EXPECT_TRUE(TextOf(i1->FindChildByTag(QStringLiteral("NAME"))).contains(QStringLiteral("Müller"), Qt::CaseInsensitive));
        EXPECT_TRUE(TextOf(i1->FindChild(TypeId::NOTEInline)).contains(QStringLiteral("Straße")));
    }
}

// Random bytes and random cuts of a good file never crash, and a cut file keeps
// the records before the cut.
TEST_F(GedcomReader, RandomDamage_NeverCrashes)
{
    const QByteArray good = GedioTest::ReadBytes(FixturePath(QStringLiteral("full.ged")));
    QRandomGenerator rng(7);
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes = good.left(rng.bounded(good.size()));
        for (int j = 0; j < 5 && !bytes.isEmpty(); ++j)
            bytes[rng.bounded(int(bytes.size()))] = char(rng.bounded(256));
        const GedcomReadResult r = ReadBytes(bytes);
        EXPECT_NE(r.status, 4);
    }
    const GedcomReadResult r = ReadBytes(good.left(good.indexOf("0 @F1@ FAM") + 15));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.recordCounts[0], 3);
    EXPECT_EQ(r.recordCounts[1], 1);
}

// The load report: entries beyond the limit are counted, not kept.
TEST(LoadReport, LimitAndText)
{
    CLoadReport report(2);
    report.Error(3, QStringLiteral("bad"));
    report.Warn(4, QStringLiteral("odd"));
    report.Note(0, QStringLiteral("fixed"));
    EXPECT_EQ(report.Count(), 3);
    EXPECT_EQ(report.Entries().size(), 2u);
    const QString text = report.ToText(QStringLiteral("/x/f.ged"));
    EXPECT_TRUE(text.contains(QStringLiteral("Line 3: Error: bad")));
    EXPECT_TRUE(text.contains(QStringLiteral("1 more")));
}

// Foreign files: CONC joins inside a word are collected as word-split
// candidates; with the uncategorised-data preference off, unknown tags are left
// out (and reported), otherwise kept.
TEST_F(GedcomReader, ForeignFile_WordSplitsAndCustomTags)
{
    const QByteArray bytes = Ged("0 HEAD\n0 @I1@ INDI\n1 NOTE a long sente\n2 CONC nce here\n1 _XTAG x\n0 TRLR\n");
    GedcomReadOptions foreign;
    foreign.foreignFile = true;
    GedcomReadResult r = ReadBytes(bytes, foreign);
    EXPECT_TRUE(GedcomWordSplitCandidates().contains(QStringLiteral("sente-nce")))
        << GedcomWordSplitCandidates().join(u',').toStdString();
    EXPECT_NE(FindRecordById(0, 1)->FindChildByTag(QStringLiteral("_XTAG")), nullptr);
    foreign.excludeCustomTags = true;
    r = ReadBytes(bytes, foreign);
    EXPECT_EQ(FindRecordById(0, 1)->FindChildByTag(QStringLiteral("_XTAG")), nullptr);
    EXPECT_TRUE(ReportText(r).contains(QStringLiteral("_XTAG")));
}

// Load passes run after the file is read, in order, with their progress text;
// a cancelled pass empties the data.
TEST_F(GedcomReader, LoadPasses_RunInOrderWithProgress)
{
    QStringList ran;
    const int a = AddGedcomLoadPass({QStringLiteral("Second..."), 2, [&](GedcomLoadContext &c) {
                                         ran.append(QStringLiteral("b"));
                                         EXPECT_EQ(c.result->recordCounts[0], 1);
                                     }});
    const int b = AddGedcomLoadPass({QStringLiteral("First..."), 1, [&](GedcomLoadContext &c) {
                                         ran.append(QStringLiteral("a"));
                                         EXPECT_FALSE(c.secondTree);
                                     }});
    CancelAfter progress(1000);
    GedcomReadResult r;
    ReadGedcomBytes(Ged("0 HEAD\n0 @I1@ INDI\n0 TRLR\n"), QStringLiteral("p.ged"), m_options, &r, &progress);
    RemoveGedcomLoadPass(a);
    RemoveGedcomLoadPass(b);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("First...")));
    EXPECT_EQ(progress.texts.indexOf(QStringLiteral("First...")) + 1, progress.texts.indexOf(QStringLiteral("Second...")));
}

// The five-byte option form: the flags out come from the same read.
TEST_F(GedcomReader, OptionBytesForm_FillsOutputs)
{
    const QString path = TempPath(QStringLiteral("dup.ged"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0 HEAD\n1 SOUR LINDOREL\n2 VERS 6.1\n0 @I1@ INDI\n0 @I1@ INDI\n1 OBJE\n2 FILE a.jpg\n");
    f.close();
    const quint8 options[5] = {0, 0, 0, 0, 0};
    int status = -1, versionClass = 0;
    bool dup = false, media = false, blobs = true;
    QString report;
    EXPECT_EQ(ReadGedcomFile(path, options, &status, &dup, &media, &blobs, &report, nullptr, &versionClass, nullptr), 0);
    EXPECT_EQ(status, 2);   // no trailer; the duplicate id is repaired and reported
    EXPECT_TRUE(dup);
    EXPECT_TRUE(media);
    EXPECT_FALSE(blobs);
    EXPECT_EQ(versionClass, 2);
    EXPECT_FALSE(report.isEmpty());
    // A missing file is a file error, not a status.
    EXPECT_EQ(ReadGedcomFile(TempPath(QStringLiteral("none.ged")), options, &status, &dup, &media, &blobs, &report,
                             nullptr, &versionClass, nullptr),
              int(UtFileErrorCause::FileNotFound));
}

// Nesting deeper than GEDCOM's 99 levels is kept at level 99, so that walks over
// the tree (writer, destructor) do not recurse without bound.
TEST_F(GedcomReader, DeepNesting_CappedAndWritable)
{
    QByteArray bytes("0 HEAD\n1 SOUR OLDPROG\n2 VERS 2.0\n0 @I1@ INDI\n");
    for (int level = 1; level <= 3000; ++level)
        bytes += QByteArray::number(level) + " _DEEP x\n";
    bytes += "0 TRLR\n";
    const GedcomReadResult r = ReadBytes(bytes);
    EXPECT_NE(r.status, 4);
    EXPECT_EQ(GetLoadedGedcomHeader().source, QStringLiteral("OLDPROG"));
    EXPECT_EQ(GetLoadedGedcomHeader().version, QStringLiteral("2.0"));
    int depth = 0;
    for (const CDataNode *n = FindRecordById(0, 1); n; n = n->GetFirstChild())
        ++depth;
    EXPECT_LE(depth, 101);
    const QByteArray out = WriteToBytes();
    EXPECT_EQ(out.count("_DEEP x"), 3000);
}

// Every damaged input kept in gedio/fuzz (hand-made cases and whatever the fuzz
// target found) reads without a crash and writes back without one.
TEST_F(GedcomReader, FuzzFindings_ReadAndWrite)
{
    const QDir dir(FixturePath(QStringLiteral("fuzz")));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const GedcomReadResult r = ReadBytes(GedioTest::ReadBytes(dir.filePath(f)));
        EXPECT_NE(r.status, 4);
        const QByteArray out = WriteToBytes();
        EXPECT_TRUE(out.endsWith("0 TRLR\r\n"));
        // What this program wrote reads back without new problems.
        const GedcomReadResult again = ReadBytes(out);
        EXPECT_EQ(again.status, 0) << ReportText(again).toStdString();
    }
}

// A record whose text is its TEXT field (research notes) may come with that
// field on its own line, "1 TEXT ..." with continuations under it, as well as
// on the record line. Both forms keep the whole text and write it back.
TEST_F(GedcomReader, RecordTextOnItsOwnLine_KeptWithContinuations)
{
    const GedcomReadResult r = ReadBytes(Ged("0 HEAD\n1 CHAR UTF-8\n"
                                             "0 @E1@ _RNOT\n1 TEXT First line\n2 CONT Second line\n2 CONC  joined\n"
                                             "0 @E2@ _RNOT Head text\n1 CONT more\n"
                                             "0 @E3@ _RNOT\n"
                                             "0 TRLR\n"));
    EXPECT_EQ(r.cause, 0);
    const struct
    {
        int id;
        const char *text;
    } cases[] = {{1, "First line\nSecond line joined"}, {2, "Head text\nmore"}, {3, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        CRecordNode *note = FindRecordById(9, c.id);
        ASSERT_NE(note, nullptr);
        const CDataNode *text = note->FindChild(TypeId::TEXT);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TextOf(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QString::fromUtf8(c.text));
        int texts = 0;
        for (const CDataNode *n = note->GetFirstChild(); n; n = n->GetNextSibling())
            texts += n->GetTypeId() == TypeId::TEXT;
        EXPECT_EQ(texts, 1);
    }
    const QByteArray written = WriteToBytes();
    EXPECT_TRUE(written.contains("Second line joined")) << written.constData();
    EXPECT_TRUE(written.contains("First line")) << written.constData();
}

// A line longer than the stream's line limit (a value of megabytes at the
// default limit) is read in parts and kept whole: the rest used to be cut off
// and the file read with status 3. Each case writes back every line it read.
TEST_F(GedcomReader, LongLines_ReadInPartsAndKeptWhole)
{
    QByteArray digits;
    for (int i = 0; digits.size() < 1000; ++i)
        digits += QByteArray::number(i) + ' ';
    const QByteArray ats = QByteArray(247, 'a') + "@@@@" + QByteArray(300, 'b');   // "@@" at a part's end
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString noteText;   // the inline note of @I1@, when the case has one
    };
    const Case cases[] = {
        {"field value", "0 HEAD\n0 @I1@ INDI\n1 NOTE " + digits + "\n1 SEX M\n0 TRLR\n", QString::fromLatin1(digits)},
        {"record text", "0 HEAD\n0 @N1@ NOTE " + digits + "\n1 CONC end\n0 TRLR\n", QString()},
        {"continuation line", "0 HEAD\n0 @I1@ INDI\n1 NOTE start\n2 CONC " + digits + "\n2 CONT next\n0 TRLR\n",
         QStringLiteral("start") + QString::fromLatin1(digits) + QStringLiteral("\nnext")},
        {"doubled @ at the cut", "0 HEAD\n0 @I1@ INDI\n1 NOTE " + ats + "\n0 TRLR\n",
         QString::fromLatin1(QByteArray(247, 'a') + "@@" + QByteArray(300, 'b'))},
        {"custom tag", "0 HEAD\n0 @I1@ INDI\n1 _MINE " + digits + "\n0 TRLR\n", QString()},
        {"unknown record", "0 HEAD\n0 @X1@ _THING\n1 _TXT " + digits + "\n0 @I1@ INDI\n0 TRLR\n", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GedcomReadOptions options;
        options.linePartLength = 256;
        const GedcomReadResult r = ReadBytes(c.bytes, options);
        EXPECT_EQ(r.status, 0) << ReportText(r).toStdString();
        EXPECT_TRUE(ReportText(r).contains(QStringLiteral("read in parts"))) << ReportText(r).toStdString();
        if (!c.noteText.isNull()) {
            CDataNode *note = FindRecordById(0, 1)->FindChild(TypeId::NOTEInline);
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(TextOf(note), c.noteText);
        }
        const QStringList missing = MissingLines(c.bytes, WriteToBytes());
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    }

    // Binary junk without a level is not a value: only its start is reported,
    // and the line after it is read.
    GedcomReadOptions options;
    options.linePartLength = 256;
    const GedcomReadResult r =
        ReadBytes("0 HEAD\n0 @I1@ INDI\n\x01\x02" + QByteArray(2000, '\x03') + "\n1 SEX F\n0 TRLR\n", options);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(FindRecordById(0, 1)->FindChild(TypeId::SEX), nullptr);
}
