// Reading a large file in parts on several threads: whatever the file holds,
// the tree written back, the load report, the word-split candidates, the
// counts and the status are those of a read on one thread. Parts are made
// as small as one record here, so that every boundary case meets a border.

#include "gedcomio_fixture.h"

#include "model/datamodel.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/objrec.h"
#include "model/tree/recordkind.h"

#include <algorithm>
#include <atomic>

using namespace GedioTest;

namespace {

struct PartsOutcome
{
    QByteArray written;
    QString report;
    QStringList wordSplits;
    int status = -1;
    qint64 lines = 0;
    qint64 problems = 0;
    bool duplicateIds = false;
    std::vector<int> counts;
    int partsRead = 0;
    QStringList mediaLinks;   // per media record, the records of the links to it, in its list's order
    std::vector<int> linkCounts;   // every record's count of links to it, kind by kind
    std::vector<int> pointerCounts;   // the same of the reader's own links (citations)
};

class GedcomParts : public GedioTestBase
{
protected:
    // A fresh schema and tree for each read: a read adds custom tag types to
    // the schema, which would change how the next read sees them.
    virtual void Renew()
    {
        FreeDataTree();
        m_schema = std::make_unique<CSchema>();
        QString error;
        ASSERT_TRUE(m_schema->LoadFile(SchemaTest::BuiltSchemaPath(), &error)) << error.toStdString();
        ASSERT_TRUE(InitDataTree(&m_sink, m_schema.get()));
    }

    // partBytes 1: a part per record.
    PartsOutcome Read(const QString &path, GedcomReadOptions options, int threads, IGedcomProgress *progress = nullptr,
                      qint64 partBytes = 1)
    {
        Renew();
        options.reportFolder = m_dir.path();
        options.readThreads = threads;
        options.readPartBytes = partBytes;
        GedcomReadResult r;
        ReadGedcomFile(path, options, &r, progress);
        PartsOutcome o;
        o.written = r.status == 4 || r.status == 1 ? QByteArray() : WriteToBytes();
        if (!r.reportPath.isEmpty()) {
            QFile report(r.reportPath);
            EXPECT_TRUE(report.open(QIODevice::ReadOnly));
            o.report = QString::fromUtf8(report.readAll());
            report.close();
            QFile::remove(r.reportPath);
        }
        o.wordSplits = GedcomWordSplitCandidates();
        o.wordSplits.sort();
        o.status = r.status;
        o.lines = r.lineCount;
        o.problems = r.problemCount;
        o.duplicateIds = r.duplicateIds;
        o.counts.assign(std::begin(r.recordCounts), std::end(r.recordCounts));
        o.partsRead = r.partsRead;
        for (int k = 0; k < kRecordKindCount; ++k) {
            const CDataNode *root = CDataNode::GetRecordRoot(k);
            for (const CDataNode *n = root ? root->GetFirstChild() : nullptr; n; n = n->GetNextSibling())
            {
                o.linkCounts.push_back(static_cast<const CRecordNode *>(n)->GetLinkCount());
                o.pointerCounts.push_back(
                    CGedcomReaderLink::CountLinksTo(k, static_cast<const CRecordNode *>(n)->GetRecordId()));
            }
        }
        if (const CDataNode *media = CDataNode::GetRecordRoot(int(RecordKind::Media))) {
            for (const CDataNode *n = media->GetFirstChild(); n; n = n->GetNextSibling()) {
                const auto *record = dynamic_cast<const CObjRec *>(n);
                if (!record)
                    continue;   // the bare tree of most fixtures has no media class
                QStringList owners;
                for (const CDataNode *link : record->GetBackLinks()) {
                    const CRecordNode *owner = link->GetOwnerRecord();
                    owners.append(owner ? QString::number(owner->GetRecordId()) : QStringLiteral("-"));
                }
                o.mediaLinks.append(owners.join(u','));
            }
        }
        return o;
    }

    // Reads path on one thread and in parts; expects the same outcome and
    // gives the parts' read.
    PartsOutcome Compare(const QString &path, const GedcomReadOptions &options, qint64 partBytes = 1)
    {
        const PartsOutcome one = Read(path, options, 1);
        const PartsOutcome parts = Read(path, options, 4, nullptr, partBytes);
        EXPECT_EQ(one.partsRead, 0);
        EXPECT_EQ(parts.status, one.status);
        EXPECT_EQ(parts.lines, one.lines);
        EXPECT_EQ(parts.problems, one.problems);
        EXPECT_EQ(parts.duplicateIds, one.duplicateIds);
        EXPECT_EQ(parts.counts, one.counts);
        EXPECT_EQ(parts.report, one.report);
        EXPECT_EQ(parts.wordSplits, one.wordSplits);
        EXPECT_EQ(parts.mediaLinks, one.mediaLinks);
        EXPECT_EQ(parts.linkCounts, one.linkCounts);
        EXPECT_EQ(parts.pointerCounts, one.pointerCounts);
        EXPECT_TRUE(parts.written == one.written) << "written:\n"
                                                  << parts.written.left(3000).toStdString() << "\none thread:\n"
                                                  << one.written.left(3000).toStdString();
        return parts;
    }
};

QByteArray Head(const char *source = "OTHERPROG")
{
    return QByteArray("0 HEAD\r\n1 SOUR ") + source + "\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n";
}

// n people with a family for every two, notes with continuations, dates,
// places, sources and links; `at(i)` may add lines to person i.
QByteArray People(int n, const std::function<QByteArray(int)> &at = {})
{
    QByteArray out;
    for (int i = 1; i <= n; ++i) {
        out += "0 @I" + QByteArray::number(i) + "@ INDI\r\n1 NAME Ann" + QByteArray::number(i) + " /Lee/\r\n";
        out += "1 SEX " + QByteArray(i % 2 ? "F" : "M") + "\r\n1 BIRT\r\n2 DATE " + QByteArray::number(1 + i % 28) +
               " MAR 18" + QByteArray::number(10 + i % 80) + "\r\n2 PLAC Town" + QByteArray::number(i % 7) + "\r\n";
        out += "1 NOTE First line of a long word" + QByteArray::number(i) + "\r\n2 CONC part\r\n2 CONT next\r\n";
        out += "1 FAMS @F" + QByteArray::number((i + 1) / 2) + "@\r\n";
        if (at)
            out += at(i);
        out += "1 CHAN\r\n2 DATE 5 MAY 2021\r\n3 TIME 12:34:56\r\n";
    }
    for (int f = 1; f <= (n + 1) / 2; ++f) {
        out += "0 @F" + QByteArray::number(f) + "@ FAM\r\n1 WIFE @I" + QByteArray::number(2 * f - 1) + "@\r\n";
        if (2 * f <= n)
            out += "1 HUSB @I" + QByteArray::number(2 * f) + "@\r\n";
        out += "1 MARR\r\n2 DATE ABT 1850\r\n";
    }
    out += "0 @N1@ NOTE A shared note\r\n1 CONC  and more\r\n0 @S1@ SOUR\r\n1 TITL A source\r\n";
    return out;
}

} // namespace

// Catches any difference between the two ways of reading on the files the
// reader tests keep (damaged ones among them), read as this program's file
// and as another's, custom tags kept and left out.
TEST_F(GedcomParts, EveryFixture_PartsReadAsOneThread)
{
    const QStringList files = AllGedcomFixtures();
    ASSERT_GT(files.size(), 20);
    int withParts = 0;
    for (const QString &file : files) {
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(file.toStdString() + " mode " + std::to_string(mode));
            GedcomReadOptions options;
            options.foreignFile = mode > 0;
            options.excludeCustomTags = mode == 2;
            withParts += Compare(file, options).partsRead > 0;
        }
    }
    EXPECT_GT(withParts, 10);
}

// Catches a border case read differently in parts: each file has what a part
// cannot read on its own somewhere in its middle (the reader of the whole file
// reads on from there), or what the parts must join in the file's order.
TEST_F(GedcomParts, BorderCases_ReadAsOneThread)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        bool foreign;
        bool partsTakenIn;   // at least one part read elsewhere is taken in
    };
    const auto middle = [](QByteArray lines) {
        return [lines](int i) { return i == 6 ? lines : QByteArray(); };
    };
    QByteArray manyMessages;
    for (int i = 0; i < 6000; ++i)
        manyMessages += "2 DATE 31 FEB 18" + QByteArray::number(10 + i % 80) + "\r\n";
    const Case cases[] = {
        {"plain", Head() + People(12) + "0 TRLR\r\n", true, true},
        {"own file", Head("LINDOREL") + People(12) + "0 TRLR\r\n", false, true},
        {"custom tag", Head() + People(12, middle("1 _UID 1234\r\n2 _X y\r\n")) + "0 TRLR\r\n", true, true},
        {"custom tag everywhere", Head() + People(12, [](int) { return QByteArray("1 _UID 1\r\n"); }) + "0 TRLR\r\n",
         true, false},
        {"pedigree word", Head() + People(12, middle("1 FAMC @F1@\r\n2 _PEDI step\r\n")) + "0 TRLR\r\n", true, true},
        {"unknown record", Head() + People(6) + "0 @X1@ _PLAC\r\n1 NAME Here @I1@\r\n" + People(4) + "0 TRLR\r\n",
         true, true},
        {"second header", Head() + People(6) + Head() + People(3) + "0 TRLR\r\n", true, true},
        {"trailer in the middle", Head() + People(6) + "0 TRLR\r\n" + People(3) + "0 TRLR\r\n", true, true},
        {"no trailer", Head() + People(8), true, true},
        {"duplicate ids", Head() + People(8) + People(3) + "0 TRLR\r\n", true, true},
        {"duplicate id and its record's own warnings", Head() + People(4) +
                                                           "0 @I2@ INDI\r\n1 DEAT\r\n2 DATE BET 1900 AND 1800\r\n"
                                                           "1 OCCU Baker\r\n4 DATE 1850\r\n0 INDI\r\n1 OCCU x\r\n4 NOTE y\r\n"
                                                           "0 TRLR\r\n",
         true, true},
        {"records without id", Head() + People(4) + "0 INDI\r\n1 NAME No /Id/\r\n" + People(3) + "0 INDI\r\n0 TRLR\r\n",
         true, true},
        {"ids in other forms", Head() + "0 @I012@ INDI\r\n0 @I12@ INDI\r\n0 @P5@ INDI\r\n0 @X@ INDI\r\n" + People(5) +
                                   "0 TRLR\r\n",
         true, true},
        {"missing targets", Head() + People(6, middle("1 FAMC @F99@\r\n1 ASSO @I77@\r\n2 RELA Friend\r\n")) +
                                "0 TRLR\r\n",
         true, true},
        {"NUL byte", Head() + People(8, middle(QByteArray("1 OCCU Ba\0ker\r\n", 15))) + "0 TRLR\r\n", true, true},
        {"bad bytes", Head() + People(8, middle("1 OCCU Ba\xff\xfeker\r\n")) + "0 TRLR\r\n", true, true},
        {"non-ASCII", Head() + People(8, middle("1 OCCU B\xc3\xa4" "cker\r\n2 CONC \xc3\xa9t\xc3\xa9\r\n")) + "0 TRLR\r\n",
         true, true},
        {"line without level", Head() + People(8, middle("1 OCCU Baker\r\nof bread\r\n")) + "0 TRLR\r\n", true, true},
        {"level jump", Head() + People(8, middle("1 OCCU Baker\r\n4 DATE 1850\r\n")) + "0 TRLR\r\n", true, true},
        {"bad dates", Head() + People(8, middle("1 DEAT\r\n2 DATE 31 FEB 1850\r\n2 DATE BET 1900 AND 1800\r\n")) +
                          "0 TRLR\r\n",
         true, true},
        {"flood of messages", Head() + People(3) + "0 @I100@ INDI\r\n1 DEAT\r\n" + manyMessages + People(3) + "0 TRLR\r\n",
         true, true},
        {"blank lines and CR only", Head() + "\r\n  \r\n" + People(6).replace("\r\n", "\r") + "0 TRLR\r", true, true},
        {"LF CR line ends", Head() + People(6).replace("\r\n", "\n\r") + "0 TRLR\n\r", true, true},
        {"LF line ends", Head() + People(6).replace("\r\n", "\n") + "0 TRLR", true, true},
        {"change stamps", Head() + People(6, middle("1 RESI\r\n2 DATE 1850\r\n")) + "0 @I50@ INDI\r\n1 CHAN\r\n2 DATE 5 MAY 2021\r\n"
                                 "3 TIME 12:34\r\n3 _TZ UTC\r\n0 TRLR\r\n",
         true, true},
        {"a record line's value", Head() + People(4) + "0 @N5@ NOTE text on\r\n1 CONC  the line\r\n1 CONT more\r\n"
                                          "0 @N6@ NOTE\r\n1 CONT only\r\n0 TRLR\r\n",
         true, true},
        {"word splits", Head() + People(12, [](int i) {
             return "1 OCCU Black" + QByteArray::number(i % 3) + "\r\n2 CONC smith" + QByteArray::number(i % 5) + "\r\n";
         }) + "0 TRLR\r\n",
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GedcomReadOptions options;
        options.foreignFile = c.foreign;
        const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("border.ged"), c.text), options);
        EXPECT_EQ(parts.partsRead > 0, c.partsTakenIn);
    }
}

// Catches the word-split list cut at its bound in another order than one
// thread's read cuts it: more distinct candidates than the list keeps, spread
// over many parts.
TEST_F(GedcomParts, WordSplitBound_TheFirstOnesOfTheFile)
{
    const QByteArray text = Head() + People(1500, [](int i) {
                                return "1 OCCU W" + QByteArray::number(i) + "\r\n2 CONC x\r\n";
                            }) + "0 TRLR\r\n";
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("splits.ged"), text), options);
    EXPECT_EQ(parts.wordSplits.size(), 1000);
    EXPECT_GT(parts.partsRead, 100);
}

// Catches a part that stops (and leaves the rest of the file to one thread) at
// a flood of repairs, or whose entries past the report's room come out in
// other numbers or another order than one thread's: large parts of several
// thousand entries each, notes, warnings and errors among them, duplicate ids
// and records without id past the room (their entries made when the parts are
// joined).
TEST_F(GedcomParts, ReportPastItsRoom_PartsReadOnAndCount)
{
    const QByteArray text = Head() + People(6000, [](int i) {
                                QByteArray lines = "1 DEAT\r\n2 DATE 31 FEB 1850\r\n1 BURI\r\n2 DATE 30 FEB 1850\r\n"
                                                   "1 OCCU Baker\r\n3 DATE 1850\r\n";
                                if (i % 500 == 0)
                                    lines += "0 INDI\r\n1 NAME No /Id/\r\n0 @I" + QByteArray::number(i / 2) +
                                             "@ INDI\r\n0 @N" + QByteArray::number(i) + "@ INDI a value\r\n";
                                return lines;
                            }) + "0 TRLR\r\n";
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("repairs.ged"), text), options, 512 * 1024);
    EXPECT_GT(parts.problems, 3 * 5000);
    // Every part taken in: none stopped at its room.
    EXPECT_GE(parts.partsRead, 3);
    EXPECT_TRUE(parts.report.contains(QStringLiteral("more.")));
    EXPECT_EQ(parts.counts[0], 6000 + 3 * 12);
}

// The program's whole model: record classes, link classes and sinks, load
// passes (a bare tree has none of them).
class GedcomPartsModel : public GedcomParts
{
protected:
    void SetUp() override
    {
        GedcomParts::SetUp();
        FreeDataTree();
        m_schema.reset();
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
    }
    void TearDown() override { FreeDataModel(); }
    void Renew() override
    {
        FreeDataModel();
        ASSERT_TRUE(InitDataModel(&m_sink));
    }
};

// Catches the threads' own pools going wrong once a thread needs more than
// its first block of memory (each block taken from the shared pools under a
// lock): a file whose parts make several megabytes of nodes on each thread;
// and links resolved on several threads ending otherwise than in the file's
// order (the records' link counts, the media records' lists of links).
TEST_F(GedcomPartsModel, LargeParts_ManyBlocksPerThread)
{
    // Links of every sort among them: to media (whose records list the links
    // to them in order), to missing records, associations.
    const QByteArray text = Head() + People(12000, [](int i) {
                                if (i % 97 == 0)
                                    return QByteArray("1 OBJE @M1@\r\n1 OBJE @M2@\r\n");
                                if (i % 101 == 0)
                                    return "1 FAMC @F9" + QByteArray::number(i) + "@\r\n1 ASSO @I" +
                                           QByteArray::number(i / 2) + "@\r\n2 RELA Friend\r\n";
                                // Citations: the reader's own links, resolved
                                // on several threads, their counts added after.
                                if (i % 3 == 0)
                                    return QByteArray("1 DEAT\r\n2 SOUR @S1@\r\n3 PAGE p. 4\r\n1 SOUR @S1@\r\n");
                                return QByteArray();
                            }) + "0 @M1@ OBJE\r\n1 FILE a.jpg\r\n0 @M2@ OBJE\r\n1 FILE b.jpg\r\n0 TRLR\r\n";
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("large.ged"), text), options, 256 * 1024);
    EXPECT_GT(parts.partsRead, 8);
    EXPECT_EQ(parts.counts[0], 12000);
    ASSERT_EQ(parts.mediaLinks.size(), 2);
    EXPECT_EQ(parts.mediaLinks[0].count(u',') + 1, 12000 / 97);
    EXPECT_GT(*std::max_element(parts.pointerCounts.begin(), parts.pointerCounts.end()), 7000);
}

// Catches the readers' shared room for their lists (taken while a file of
// 8 MB or more is read) going wrong: lists of links, pointer texts and part
// records spread over many blocks taken by several threads in turn, freed and
// taken again by the next read (Compare reads the file twice).
TEST_F(GedcomPartsModel, FileOfManyMegabytes_ReadersShareTheirRoom)
{
    // Pointers of a form that is not packed into a word keep their texts.
    const QByteArray text = Head() + People(42000, [](int i) {
                                if (i % 5 == 0)
                                    return "1 ASSO @PERSON_" + QByteArray::number(i / 2) + "_X@\r\n2 RELA Friend\r\n";
                                return QByteArray("1 SOUR @S1@\r\n");
                            }) + "0 TRLR\r\n";
    ASSERT_GT(text.size(), 8 << 20);
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("many.ged"), text), options, 512 * 1024);
    EXPECT_GT(parts.partsRead, 8);
    EXPECT_EQ(parts.counts[0], 42000);
    EXPECT_EQ(*std::max_element(parts.pointerCounts.begin(), parts.pointerCounts.end()), 42000 - 42000 / 5);
}

// Catches parts that find their own ends going wrong: a record several parts
// long leaves the parts that fall inside it with no record line of their own
// (nothing to read there), and the part before it reads it whole.
TEST_F(GedcomParts, RecordLongerThanParts_ReadAsOneThread)
{
    QByteArray longNote = "0 @N9@ NOTE The start of a long note\r\n";
    for (int i = 0; i < 6000; ++i)
        longNote += "1 CONT line " + QByteArray::number(i) + " of a note that runs over several parts of the file\r\n";
    const QByteArray text = Head() + People(600) + longNote + People(600) + "0 TRLR\r\n";
    ASSERT_GT(longNote.size(), 4 * 64 * 1024);
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome parts = Compare(WriteTempFile(QStringLiteral("longrecord.ged"), text), options, 64 * 1024);
    EXPECT_GT(parts.partsRead, 3);
    EXPECT_EQ(parts.counts[0], 1200);
}

namespace {

// Cancels as soon as it is asked.
class CancellingProgress : public IGedcomProgress
{
public:
    void SetProgressText(const QString &) override {}
    void SetProgress(qint64, qint64) override {}
    bool IsCancelled() override
    {
        ++asked;
        return true;
    }
    std::atomic<int> asked{0};
};

} // namespace

// Catches a cancel that leaves part of the file behind or reads on: the user
// cancels while the parts are read; nothing stays, the read says so.
TEST_F(GedcomParts, Cancel_WhileReadingParts_LeavesNothing)
{
    const QString path = WriteTempFile(QStringLiteral("cancel.ged"), Head() + People(400) + "0 TRLR\r\n");
    CancellingProgress progress;
    GedcomReadOptions options;
    options.foreignFile = true;
    const PartsOutcome o = Read(path, options, 4, &progress);
    // The read asked the user's cancel (whether a progress step was shown
    // before it depends on which part's thread asks first).
    EXPECT_EQ(o.status, 4);
    EXPECT_GT(progress.asked.load(), 0);
    for (int k = 0; k < kRecordKindCount; ++k) {
        const CDataNode *root = CDataNode::GetRecordRoot(k);
        EXPECT_TRUE(!root || !root->GetFirstChild()) << k;
    }
}
