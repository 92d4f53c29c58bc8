// The program's open of a GEDCOM file (OpenGedcomFile): one read whose header
// decides how the rest is read, against the two reads it replaces (a read of
// the header for the version, then the whole file with the options the
// version asks for).

#include "gedcomio_fixture.h"

#include "model/gedcom/gedcomopen.h"
#include "model/tree/recordids.h"


using namespace GedioTest;

namespace {

QString ReportOf(const GedcomReadResult &r)
{
    return r.reportPath.isEmpty() ? QString() : QString::fromUtf8(ReadBytes(r.reportPath));
}

// What a read leaves: the tree written back, the load report, the word-split
// candidates and the status.
struct Outcome
{
    QByteArray written;
    QString report;
    QStringList wordSplits;
    int status = -1;
    int versionClass = 0;
};

class GedcomOpen : public GedioTestBase
{
protected:
    // A fresh schema and tree: a read adds custom tag types to the schema,
    // which the next read then finds (a "_PEDI" kept as text makes the next
    // file's "_PEDI" uncategorised data), so each compared read starts alike.
    void Renew()
    {
        FreeDataTree();
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
    }

    Outcome Finish(const GedcomReadResult &r)
    {
        Outcome o;
        o.written = r.status == 4 || r.status == 1 ? QByteArray() : WriteToBytes();
        o.report = ReportOf(r);
        o.wordSplits = GedcomWordSplitCandidates();
        o.wordSplits.sort();
        o.status = r.status;
        o.versionClass = r.versionClass;
        if (!r.reportPath.isEmpty())
            QFile::remove(r.reportPath);
        return o;
    }

    // The two reads the open used to make: the header alone, then the whole
    // file with the options its version asks for.
    Outcome TwoReads(const QString &path, bool exclude)
    {
        Renew();
        GedcomReadOptions probe;
        probe.reportFolder = m_dir.path();
        probe.versionProbe = true;
        GedcomReadResult r;
        ReadGedcomFile(path, probe, &r);
        if (r.probeStopped) {
            GedcomReadOptions whole;
            whole.reportFolder = m_dir.path();
            whole.foreignFile = r.versionClass == 4;
            whole.excludeCustomTags = whole.foreignFile && exclude;
            ReadGedcomFile(path, whole, &r);
            if (r.duplicateIds && r.status != 4 && r.status != 1) {
                whole.duplicateIdMode = true;
                ReadGedcomFile(path, whole, &r);
            }
        }
        return Finish(r);
    }

    Outcome OneRead(const QString &path, bool exclude, GedcomOpenResult *out = nullptr)
    {
        Renew();
        GedcomOpenOptions options;
        options.reportFolder = m_dir.path();
        options.excludeCustomTags = [exclude] { return exclude; };
        GedcomOpenResult r;
        EXPECT_EQ(OpenGedcomFile(path, options, &r), 0);
        if (out)
            *out = r;
        return Finish(r.read);
    }
};

} // namespace

// Catches a header read again with the wrong options, lines of the header lost
// or doubled by the replay, and report entries given twice or not at all: on
// every fixture, with the uncategorised-data preference off and on, one read
// writes the same bytes, reports the same lines and finds the same word splits
// as the two reads did.
TEST_F(GedcomOpen, EveryFixture_OneReadLeavesWhatTwoReadsLeft)
{
    const QStringList files = AllGedcomFixtures();
    ASSERT_GT(files.size(), 20);
    for (const QString &file : files) {
        for (const bool exclude : {false, true}) {
            SCOPED_TRACE(file.toStdString() + (exclude ? " (custom tags left out)" : ""));
            const Outcome two = TwoReads(file, exclude);
            const Outcome one = OneRead(file, exclude);
            EXPECT_EQ(one.status, two.status);
            EXPECT_EQ(one.versionClass, two.versionClass);
            EXPECT_EQ(one.written, two.written);
            EXPECT_EQ(one.report, two.report);
            EXPECT_EQ(one.wordSplits, two.wordSplits);
        }
    }
}

// Catches a value that another program's file stores differently from the
// same value in ours (the compact text path and the general one disagreeing
// on "@@", blanks or continuations): read as foreign or not, every fixture
// writes back the same bytes. Periods that run backwards differ on purpose:
// another program's keep their words, as date phrases; this program's own
// stay the dates the user let stand.
TEST_F(GedcomOpen, EveryFixture_ForeignReadingStoresTheSameValues)
{
    for (const QString &file : AllGedcomFixtures()) {
        SCOPED_TRACE(file.toStdString());
        if (file.endsWith(QLatin1String("/backwards_period.ged")) ||
            file.endsWith(QLatin1String("/julian_gregorian_range.ged")))
            continue;
        Renew();
        GedcomReadOptions own;
        own.writeReport = false;
        GedcomReadResult r;
        ReadGedcomFile(file, own, &r);
        const QByteArray ownBytes = r.status == 4 || r.status == 1 ? QByteArray() : WriteToBytes();
        GedcomReadOptions foreign = own;
        foreign.foreignFile = true;
        Renew();
        ReadGedcomFile(file, foreign, &r);
        const QByteArray foreignBytes = r.status == 4 || r.status == 1 ? QByteArray() : WriteToBytes();
        EXPECT_EQ(foreignBytes, ownBytes);
    }
}

// Catches word-split candidates lost on the compact text path (the value is
// no longer copied): a CONC between letters or digits gives the two sides
// joined by a hyphen,
// in a field, a record's text, a value with "@@" and the header itself (which
// the one read reads again as foreign); a CONC after a blank or a mark gives none.
TEST_F(GedcomOpen, ForeignFile_WordSplitsFromEveryKindOfValue)
{
    const QString path = WriteTempFile(QStringLiteral("splits.ged"),
                                   "0 HEAD\r\n1 SOUR OTHERPROG\r\n1 NOTE Made by Wash\r\n2 CONC ington\r\n"
                                   "1 CHAR UTF-8\r\n"
                                   "0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n1 OCCU Black\r\n2 CONC smith\r\n"
                                   "1 NOTE mail a@@b\r\n2 CONC c and 12\r\n2 CONC 34\r\n"
                                   "1 EDUC High \r\n2 CONC school\r\n1 RELI mark-\r\n2 CONC less\r\n"
                                   "0 @N1@ NOTE Stone\r\n1 CONC henge\r\n0 TRLR\r\n");
    GedcomOpenResult r;
    const Outcome one = OneRead(path, false, &r);
    EXPECT_TRUE(r.foreignFile);
    EXPECT_EQ(one.status, 0) << one.report.toStdString();
    const QStringList expected = {QStringLiteral("12-34"), QStringLiteral("Black-smith"), QStringLiteral("Stone-henge"),
                                  QStringLiteral("Wash-ington"), QStringLiteral("b-c")};
    EXPECT_EQ(one.wordSplits, expected);
}

// Catches the header's decision taken too late or not at all: onHeader is
// asked once with the version class; refusing keeps nothing of the file; a
// file of another program reads as foreign (custom tags of its header left
// out when the preference is asked after the question); a file with nothing
// after its header is asked at its end; a text with no records is not asked.
TEST_F(GedcomOpen, HeaderDecision_AskedOnceAndObeyed)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool accept;
        int asks;
        int versionClass;
        int individuals;
        bool foreign;
        bool refused;
        int status;
    };
    const Case cases[] = {
        {"current", "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0\r\n0 @I1@ INDI\r\n0 TRLR\r\n", true, 1, 1, 1, false, false, 0},
        {"later refused", "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 9.0\r\n0 @I1@ INDI\r\n0 TRLR\r\n", false, 1, 3, 0, false,
         true, 0},
        {"earlier", "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 6.0\r\n0 @I1@ INDI\r\n0 @I2@ INDI\r\n0 TRLR\r\n", true, 1, 2, 2,
         false, false, 0},
        {"other program", "0 HEAD\r\n1 SOUR OTHERPROG\r\n1 _MINE x\r\n0 @I1@ INDI\r\n0 TRLR\r\n", true, 1, 4, 1, true,
         false, 0},
        {"no header", "0 @I1@ INDI\r\n1 NAME A /B/\r\n0 TRLR\r\n", true, 1, 4, 1, true, false, 0},
        {"header only", "0 HEAD\r\n1 SOUR OTHERPROG\r\n", true, 1, 4, 0, true, false, 2},
        {"no records", "just some text\r\n", true, 0, 4, 0, false, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteTempFile(QString::fromLatin1(c.name) + QStringLiteral(".ged"), c.text);
        QStringList calls;
        GedcomOpenOptions options;
        options.reportFolder = m_dir.path();
        options.onHeader = [&](const GedcomReadResult &header) {
            calls.append(QStringLiteral("header %1").arg(header.versionClass));
            return c.accept;
        };
        options.excludeCustomTags = [&] {
            calls.append(QStringLiteral("exclude"));
            return true;
        };
        GedcomOpenResult r;
        EXPECT_EQ(OpenGedcomFile(path, options, &r), 0);
        EXPECT_EQ(calls.filter(QStringLiteral("header")).size(), c.asks) << calls.join(u',').toStdString();
        if (c.asks)
            EXPECT_EQ(calls.first(), QStringLiteral("header %1").arg(c.versionClass));
        EXPECT_EQ(calls.contains(QStringLiteral("exclude")), c.foreign);
        EXPECT_EQ(r.foreignFile, c.foreign);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.read.status, c.status);
        EXPECT_EQ(CDataNode::GetRecordCount(0), c.individuals);
        if (c.foreign && CDataNode::GetRecordRoot(11)->GetFirstChild())
            EXPECT_EQ(CDataNode::GetRecordRoot(11)->GetFirstChild()->FindChildByTag(QStringLiteral("_MINE")), nullptr)
                << "the header's custom tag is left out";
    }
}

// Catches the second read of a file with duplicate ids made for the
// program's own current files (their ids stay) or skipped for other files
// (every record is numbered anew, the links follow).
TEST_F(GedcomOpen, DuplicateIds_ReadAgainOnlyForOtherVersions)
{
    for (const bool current : {true, false}) {
        SCOPED_TRACE(current ? "current version" : "other program");
        const QByteArray text = QByteArray("0 HEAD\r\n1 SOUR ") + (current ? "LINDOREL\r\n2 VERS 7.0" : "OTHERPROG") +
                                "\r\n0 @I5@ INDI\r\n1 NAME A /B/\r\n0 @I5@ INDI\r\n1 NAME C /D/\r\n0 TRLR\r\n";
        const QString path = WriteTempFile(current ? QStringLiteral("dup1.ged") : QStringLiteral("dup2.ged"), text);
        int rereads = 0;
        GedcomOpenOptions options;
        options.reportFolder = m_dir.path();
        options.beforeReread = [&] { ++rereads; };
        GedcomOpenResult r;
        ASSERT_EQ(OpenGedcomFile(path, options, &r), 0);
        EXPECT_EQ(r.reread, !current);
        EXPECT_EQ(rereads, current ? 0 : 1);
        EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
        // Duplicate-id mode numbers every record from 1.
        EXPECT_EQ(FindRecordById(0, 1) != nullptr, !current);
        EXPECT_EQ(FindRecordById(0, 5) != nullptr, current);
    }
}

// Catches the word-split question asked for the wrong files or its answer
// ignored: a foreign file whose CONC joins fall between letters is asked about
// with the joins as hyphenated samples; Yes reads it again with the lost blanks
// put back, No leaves exactly the bytes of a read without the question; a file
// of this program, or one without such joins, is never asked about.
TEST_F(GedcomOpen, ForeignFile_WordSplitQuestionRepairsOnYesOnly)
{
    const QByteArray note = "1 NOTE She kept the\r\n2 CONC animals of the farm and was a fine horse\r\n2 CONC woman\r\n"
                            "1 OCCU Black \r\n2 CONC smith\r\n";
    const QString foreign = WriteTempFile(QStringLiteral("wrapped.ged"),
                                      "0 HEAD\r\n1 SOUR OTHERPROG\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Lee/\r\n" +
                                          note + "0 TRLR\r\n");
    const Outcome plain = OneRead(foreign, false);
    ASSERT_TRUE(plain.written.contains("She kept theanimals of the farm and was a fine horsewoman"))
        << plain.written.toStdString();

    struct Case {
        const char *name;
        QString path;
        bool answer;
        bool asked, repaired;
    } const cases[] = {
        {"foreign, No", foreign, false, true, false},
        {"foreign, Yes", foreign, true, true, true},
        {"this program's file", WriteTempFile(QStringLiteral("own.ged"),
                                          "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0\r\n0 @I1@ INDI\r\n" + note +
                                              "0 TRLR\r\n"),
         true, false, false},
        {"foreign without cut words", WriteTempFile(QStringLiteral("clean.ged"),
                                                "0 HEAD\r\n1 SOUR OTHERPROG\r\n0 @I1@ INDI\r\n1 NOTE a \r\n"
                                                "2 CONC b\r\n0 TRLR\r\n"),
         true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        QStringList samples;
        int rereads = 0;
        GedcomOpenOptions options;
        options.reportFolder = m_dir.path();
        options.beforeReread = [&] { ++rereads; };
        options.askWordSplitRepair = [&](const QStringList &s) {
            samples = s;
            return c.answer;
        };
        GedcomOpenResult r;
        ASSERT_EQ(OpenGedcomFile(c.path, options, &r), 0);
        const Outcome o = Finish(r.read);
        EXPECT_EQ(!samples.isEmpty(), c.asked);
        EXPECT_EQ(r.wordWrapRepaired, c.repaired);
        EXPECT_EQ(rereads, c.repaired ? 1 : 0);
        if (c.asked)
            EXPECT_EQ(samples, (QStringList{QStringLiteral("horse-woman"), QStringLiteral("the-animals")}));
        if (c.path == foreign && !c.repaired)
            EXPECT_EQ(o.written, plain.written);
        if (c.repaired) {
            EXPECT_TRUE(o.written.contains("She kept the animals of the farm and was a fine horse woman"))
                << o.written.toStdString();
            // A join after a blank was never cut: it keeps its one blank.
            EXPECT_TRUE(o.written.contains("1 OCCU Black smith")) << o.written.toStdString();
            EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
        }
    }
}
