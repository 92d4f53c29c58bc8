// GEDCOM writer: round trips (no line lost, write-read-write byte-identical),
// the header the program owns, and saving over a file without ever leaving it
// half-written.

#include "gedcomio_fixture.h"

#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"

#include <QDir>
#include <QFileInfo>

using namespace GedioTest;

class GedcomWriter : public GedioTestBase
{
protected:
    // Read, write, and the lines of the input missing from the output.
    QStringList RoundTripMissing(const QByteArray &input, QByteArray *written = nullptr)
    {
        const GedcomReadResult r = ReadBytes(input);
        EXPECT_NE(r.status, 4);
        const QByteArray out = WriteToBytes();
        if (written)
            *written = out;
        return MissingLines(input, out);
    }
};

// Every line of the rich fixture (all record kinds, CONC/CONT, long lines,
// custom tags, pointers to missing records, an unknown record kind) comes back.
TEST_F(GedcomWriter, FullFixture_LosesNoLine)
{
    QByteArray out;
    const QStringList missing = RoundTripMissing(GedioTest::ReadBytes(FixturePath(QStringLiteral("full.ged"))), &out);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString() << "\n---\n" << out.toStdString();
}

// Files in every charset lose nothing when read and written again.
TEST_F(GedcomWriter, Charsets_LoseNoLine)
{
    const QStringList files = QDir(FixturePath(QStringLiteral("charsets"))).entryList({QStringLiteral("*.ged")});
    ASSERT_FALSE(files.isEmpty());
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QByteArray in = GedioTest::ReadBytes(FixturePath(QStringLiteral("charsets/") + f));
        // Compare decoded text: the output is UTF-8 whatever the input was.
        GedcomStream s;
        s.openReadBytes(in);
        QString text;
        GedcomLine line;
        while (s.readLine(line))
            text += line.raw.toString() + u'\n';
        const QStringList missing = RoundTripMissing(text.toUtf8());
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    }
}

// A file this program wrote reads back to the same tree: write, read, write
// gives the same bytes.
TEST_F(GedcomWriter, WriteReadWrite_ByteIdentical)
{
    const char *inputs[] = {"full.ged", "charsets/ansel-crlf.ged"};
    for (const char *name : inputs) {
        SCOPED_TRACE(name);
        ReadBytes(GedioTest::ReadBytes(FixturePath(QString::fromLatin1(name))));
        const QByteArray first = WriteToBytes();
        const GedcomReadResult r = ReadBytes(first);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.versionClass, 1);
        const QByteArray second = WriteToBytes();
        EXPECT_EQ(first, second);
    }
}

// The header names this program, the real path, and 5.5.1 in UTF-8; the
// header's other fields (the copyright after the file, as GEDCOM places it)
// and the root individual are kept.
TEST_F(GedcomWriter, Header_OwnedFieldsAndRootIndividual)
{
    ReadBytes("0 HEAD\n1 SOUR OTHER\n2 VERS 9\n1 FILE /elsewhere/old.ged\n1 COPR Mine\n1 CHAR ANSEL\n"
              "0 @I1@ INDI\n0 @I2@ INDI\n0 TRLR\n");
    SetRootIndividual(FindRecordById(0, 2));
    const QString out = QString::fromUtf8(WriteToBytes());
    EXPECT_TRUE(out.startsWith(QStringLiteral("0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0.7\r\n2 NAME Lindorel\r\n"
                                              "1 DATE 2 JAN 2026\r\n2 TIME 03:04:05\r\n1 FILE /projects/test.ged\r\n"
                                              "1 COPR Mine\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n")))
        << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("OTHER")));
    EXPECT_FALSE(out.contains(QStringLiteral("old.ged")));
    EXPECT_TRUE(out.contains(QStringLiteral("1 COPR Mine\r\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("1 _ROOT @I2@\r\n")));
    EXPECT_TRUE(out.endsWith(QStringLiteral("0 TRLR\r\n")));
    // Read back, the root individual is restored and not kept as a field.
    ReadBytes(out.toUtf8());
    EXPECT_EQ(GetStoredRootIndividual(), FindRecordById(0, 2));
    EXPECT_FALSE(QString::fromUtf8(WriteToBytes()).contains(QStringLiteral("_ROOT @I2@\r\n1 _ROOT")));
}

// Long values are re-split on CONC/CONT lines no longer than the GEDCOM limit.
TEST_F(GedcomWriter, LongLines_SplitWithinLimit)
{
    const QString longText = QString(QStringLiteral("word ")).repeated(200).trimmed();
    const QByteArray in = ("0 HEAD\n0 @I1@ INDI\n1 NOTE " + longText.toUtf8() + "\n0 TRLR\n");
    QByteArray out;
    EXPECT_TRUE(RoundTripMissing(in, &out).isEmpty());
    for (const QByteArray &l : out.split('\n'))
        EXPECT_LE(l.size(), 256);
}

// Single-line values too long for a GEDCOM line (a 5,000-character name, a
// long occupation with at-signs) are continued on CONC lines within the
// limit and read back whole; they were written as one line of 5,011
// characters.
TEST_F(GedcomWriter, LongSingleLineValues_ContinuedOnConcLines)
{
    const QString name = QString(QStringLiteral("Bartholomew")).repeated(450) + QStringLiteral(" /Longname/");
    const QString occupation = QString(QStringLiteral("cooper@mill and ")).repeated(30).trimmed();
    const QByteArray in = "0 HEAD\n0 @I1@ INDI\n1 NAME " + name.toUtf8() + "\n1 OCCU " +
                          QString(occupation).replace(QStringLiteral("@"), QStringLiteral("@@")).toUtf8() +
                          "\n0 TRLR\n";
    ReadBytes(in);
    const QByteArray out = WriteToBytes();
    int conc = 0;
    for (const QByteArray &l : out.split('\n')) {
        EXPECT_LE(l.trimmed().size(), 255) << l.left(40).toStdString();
        conc += l.startsWith("2 CONC ");
    }
    EXPECT_GT(conc, 20);
    ReadBytes(out);
    CDataNode *person = FindRecordById(0, 1);
    ASSERT_NE(person, nullptr);
    QString readName, readOccupation;
    ASSERT_NE(person->FindChild(TypeId::NAME), nullptr);
    person->FindChild(TypeId::NAME)->GetText(readName);
    ASSERT_NE(person->FindChild(TypeId::OCCU), nullptr);
    person->FindChild(TypeId::OCCU)->GetText(readOccupation);
    EXPECT_EQ(readName, name);
    EXPECT_EQ(readOccupation, occupation);
}

// Saving replaces the target through a temporary file: the FILE line names the
// target, no temporary file is left, and a failed write leaves the old file.
TEST_F(GedcomWriter, Save_ReplacesTargetAndLeavesNoTemporaryFile)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 NAME New /Data/\n0 TRLR\n");
    const QString target = TempPath(QStringLiteral("project.ged"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    bool exception = true;
    QString error;
    EXPECT_EQ(SaveGedcomFile(target, &exception, &error), 0) << error.toStdString();
    EXPECT_FALSE(exception);
    const QByteArray saved = GedioTest::ReadBytes(target);
    EXPECT_TRUE(saved.contains("1 FILE " + target.toUtf8()));
    EXPECT_TRUE(saved.contains("1 NAME New /Data/"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1) << "temporary file left behind";

    // A path whose folder does not exist: an error, nothing written.
    const QString bad = TempPath(QStringLiteral("missing/folder/x.ged"));
    EXPECT_NE(WriteGedcomFile(bad, bad, &exception), 0);
    EXPECT_FALSE(QFileInfo::exists(bad));
}

// Records this program made (new ids, links set in the tree) are written with
// their cross-references; a link to a deleted record is not written dangling.
TEST_F(GedcomWriter, LinksFollowRecordIds)
{
    ReadBytes("0 HEAD\n0 @JOHN@ INDI\n1 FAMS @F7@\n0 @F7@ FAM\n1 HUSB @JOHN@\n0 TRLR\n");
    const QString out = QString::fromUtf8(WriteToBytes());
    EXPECT_TRUE(out.contains(QStringLiteral("0 @I1@ INDI\r\n1 FAMS @F7@\r\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("0 @F7@ FAM\r\n1 HUSB @I1@\r\n")));
}

// A change date the reader could not read stays in the CHAN block (with what is
// below it) instead of being dropped; a read change time is written as before.
TEST_F(GedcomWriter, ChangeStamp_UnreadDateKeptReadDateRewritten)
{
    const char *in = "0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 CHAN\n2 DATE not a date\n3 TIME 12:00\n"
                     "0 @I2@ INDI\n1 CHAN\n2 DATE 5 MAR 2021\n3 TIME 09:08:07\n0 TRLR\n";
    ReadBytes(in);
    const QByteArray first = WriteToBytes();
    const QString out = QString::fromUtf8(first);
    // The date field writes a text it cannot read as a GEDCOM date phrase.
    EXPECT_TRUE(out.contains(QStringLiteral("0 @I1@ INDI\r\n1 NAME A /B/\r\n1 CHAN\r\n2 DATE (not a date)\r\n"
                                            "3 TIME 12:00\r\n0 @I2@")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("0 @I2@ INDI\r\n1 CHAN\r\n2 DATE 5 MAR 2021\r\n3 TIME 09:08:07\r\n")))
        << out.toStdString();
    ReadBytes(first);
    EXPECT_EQ(WriteToBytes(), first);
}

#include "model/records/filenode.h"
#include "model/records/linking.h"
#include "model/tree/nodefactory.h"

#include "nodeclass_saver.h"
#include "model/records/reprec.h"
#include "model/records/resnoterec.h"
#include "model/records/srtrec.h"

// The same round trips with the record classes registered (families, links,
// notes, media, sources): the reader's seams must keep every line there too.
class GedcomWriterWithRecords : public GedcomWriter
{
protected:
    void SetUp() override
    {
        m_saved.SaveAll(kClasses);
        m_savedLinkSink = &GetGedcomLinkSink();
        RegisterRecordNodeClasses();
        RegisterFileNodeClasses();
        GedcomWriter::SetUp();
    }
    void TearDown() override
    {
        GedcomWriter::TearDown();
        SetGedcomLinkSink(m_savedLinkSink);
        m_saved.Restore();
    }

    static constexpr const char *kClasses[] = {
        "CIndRec",   "CFamRec",   "CAssocNode", "CAssocFamcNode", "CAssocChilNode", "CFileNode",
        "CFormatNode", "CKeywordsNode", "CNumberNode", "CAutoTitleNode", "CRectNode", "CObjNode",
        "CBlobNode", "CNoteRec",  "CObjRec",    "CSrcRec", "CWitnessLinkNode", "CMediaAnnotLinkNode",
        "CAssocNoteNode", "CCitationNode", "CPlaRec", "CRepRec", "CResNoteRec", "CSrtRec"};
    SavedNodeClasses m_saved;
    CGedcomLinkSink *m_savedLinkSink = nullptr;   // not owned
};

TEST_F(GedcomWriterWithRecords, FullFixture_LosesNoLineAndRereadsIdentically)
{
    QByteArray out;
    QStringList missing = RoundTripMissing(GedioTest::ReadBytes(FixturePath(QStringLiteral("full.ged"))), &out);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString() << "\n---\n" << out.toStdString();
    // Links are the record classes' own.
    CDataNode *fams = FindRecordById(0, 1)->FindChild(TypeId::FAMS);
    ASSERT_NE(fams, nullptr);
    EXPECT_EQ(fams->GetLinkedRecord(), FindRecordById(1, 1));
    ReadBytes(out);
    EXPECT_EQ(WriteToBytes(), out);
}

// Catches the research note's own class losing its text: the text on the
// record's head line and its continuations is read into the text field and
// written back as the generic record with a text field always was, and an
// empty note still gets the field.
TEST_F(GedcomWriterWithRecords, ResearchNotesRepositoriesAndTemplates_LoseNoLine)
{
    const QByteArray input = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                             "0 @E1@ _RNOT Find the Ashworths in 1851\n1 CONT Type: Census search\n"
                             "1 CONT Status: Open\n"
                             "0 @E2@ _RNOT\n"
                             "0 @R1@ REPO\n1 NAME West Riding Archive Service\n1 ADDR Newstead Road\n2 CITY Wakefield\n"
                             "0 @T1@ _SRCT\n1 NAME Census, England\n1 CATG Census Records\n1 COLL Essentials\n"
                             "0 TRLR\n";
    QByteArray out;
    const QStringList missing = RoundTripMissing(input, &out);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString() << "\n---\n" << out.toStdString();
    auto *note = dynamic_cast<CResNoteRec *>(FindRecordById(9, 1));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetLabelledValue(QStringLiteral("Type:")), QStringLiteral("Census search"));
    auto *empty = dynamic_cast<CResNoteRec *>(FindRecordById(9, 2));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty->GetTextField(), nullptr);
    EXPECT_NE(dynamic_cast<CRepRec *>(FindRecordById(4, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CSrtRec *>(FindRecordById(10, 1)), nullptr);
    ReadBytes(out);
    EXPECT_EQ(WriteToBytes(), out);
}

// The same change-stamp round trip through the individual's own writer.
TEST_F(GedcomWriterWithRecords, ChangeStamp_UnreadDateKept)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 NAME A /B/\n1 CHAN\n2 DATE not a date\n3 TIME 12:00\n0 TRLR\n");
    const QString out = QString::fromUtf8(WriteToBytes());
    EXPECT_TRUE(out.contains(QStringLiteral("1 CHAN\r\n2 DATE (not a date)\r\n3 TIME 12:00\r\n"))) << out.toStdString();
}

// Change times over two years, every 7 hours and 13 minutes (every hour of the
// day, both sides of any zone transition): the written DATE and TIME are the
// record's local change time.
TEST_F(GedcomWriter, ChangeStamp_WrittenAsLocalTime)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n0 TRLR\n");
    CRecordNode *record = FindRecordById(0, 1);
    ASSERT_NE(record, nullptr);
    static const char *const months[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const qint64 start = QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    for (qint64 secs = start; secs < start + 2 * 366 * 86400; secs += 7 * 3600 + 13 * 60 + 1) {
        record->SetChangeTime(QDateTime::fromSecsSinceEpoch(secs, Qt::UTC));
        const QDateTime local = record->GetChangeTime();
        const QString expected = QStringLiteral("1 CHAN\r\n2 DATE %1 %2 %3\r\n3 TIME %4\r\n")
                                     .arg(local.date().day())
                                     .arg(QLatin1String(months[local.date().month() - 1]))
                                     .arg(local.date().year())
                                     .arg(local.time().toString(QStringLiteral("hh:mm:ss")));
        const QString out = QString::fromUtf8(WriteToBytes());
        ASSERT_TRUE(out.contains(expected)) << secs << "\n" << out.toStdString();
    }
}

// A marked-only export leaves out the record classes' links (family, child,
// association) to records it does not write, and keeps those to marked ones.
TEST_F(GedcomWriterWithRecords, MarkedOnlyExport_DropsLinksToUnmarkedRecords)
{
    ReadBytes("0 HEAD\n0 @I1@ INDI\n1 FAMS @F1@\n1 ASSO @I2@\n2 RELA Friend\n0 @I2@ INDI\n1 NAME Hidden\n"
              "1 FAMC @F1@\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n");
    FindRecordById(0, 1)->SetFlag(kNodeMarked);
    FindRecordById(1, 1)->SetFlag(kNodeMarked);
    GedcomExportSettings settings;
    settings.markedOnly = true;
    const QString path = TempPath(QStringLiteral("export.ged"));
    bool internal = true;
    QString error;
    ASSERT_EQ(ExportGedcomFile(path, settings, &internal, &error), 0) << error.toStdString();
    const QString out = QString::fromUtf8(GedioTest::ReadBytes(path));
    EXPECT_TRUE(out.contains(QStringLiteral("1 FAMS @F1@\r\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1 HUSB @I1@\r\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("@I2@"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Hidden")));
    // A link with sub-fields keeps them under its bare tag.
    EXPECT_TRUE(out.contains(QStringLiteral("1 ASSO\r\n2 RELA Friend\r\n"))) << out.toStdString();
    // An ordinary save after the export writes every link again.
    const QString saved = QString::fromUtf8(WriteToBytes());
    EXPECT_TRUE(saved.contains(QStringLiteral("1 CHIL @I2@\r\n"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("1 ASSO @I2@\r\n"))) << saved.toStdString();
}

#include "model/tree/recordchunks.h"

namespace {

// A tree whose save exercises what a side-by-side write must keep: records
// out of id order (and the families given first, which the save puts after
// the individuals, as the "File Out Families First" preference is off), names and
// notes outside ASCII (accents, CJK, a surrogate pair), long notes continued
// on CONC lines (at-signs doubled, counted twice), line breaks on CONT lines,
// note records with their text on the record line, a place record, a deleted
// record.
QByteArray SideBySideTree()
{
    QByteArray t = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n";
    const int people = 90;
    for (int f = 1; f <= people / 3; ++f)
        t += QStringLiteral("0 @F%1@ FAM\n1 HUSB @I%2@\n1 WIFE @I%3@\n1 CHIL @I%4@\n1 MARR\n2 DATE %5 JUN 18%6\n")
                 .arg(f).arg(3 * f - 2).arg(3 * f - 1).arg(3 * f).arg(f % 28 + 1).arg(f % 90 + 10).toUtf8();
    for (int k = 0; k < people; ++k) {
        const int i = (k * 37) % people + 1;   // every id once, out of order
        QString note = QStringLiteral("Née à Zürich, 漢字 %1 \U0001F600 ").arg(i);
        for (int r = 0; r < i % 5; ++r)
            note += QStringLiteral("a long line of text with mail@example.org and more words, ") + QString(i % 7 + 20, u'x');
        t += QStringLiteral("0 @I%1@ INDI\n1 NAME Åsa%1 /Ørsted/\n1 SEX %2\n1 BIRT\n2 DATE %3 MAR 17%4\n2 PLAC Città %5\n"
                            "1 NOTE %6\n1 NOTE @N%7@\n1 FAM%8 @F%9@\n")
                 .arg(i).arg(i % 2 ? u'M' : u'F').arg(i % 28 + 1).arg(i % 90 + 10).arg(i % 9).arg(note)
                 .arg(i % 10 + 1).arg((i - 1) % 3 == 2 ? QStringLiteral("C") : QStringLiteral("S")).arg((i - 1) / 3 + 1)
                 .toUtf8();
        if (i % 4 == 0)
            t += "2 CONT second line\n2 CONT\n2 CONT fourth line after an empty one\n";
    }
    for (int n = 1; n <= 10; ++n)
        t += QStringLiteral("0 @N%1@ NOTE Shared note %1 – ").arg(n).toUtf8() + QByteArray(300 + n * 40, 'n') +
             "\n1 CONT ünïcødé line\n";
    t += "0 @P1@ _PLAC Città 1\n0 TRLR\n";
    return t;
}

// The walks' split set for the life of a scope.
struct ChunkSettings
{
    explicit ChunkSettings(RecordChunks::Tuning tuning) : saved(RecordChunks::Settings())
    {
        RecordChunks::Settings() = tuning;
    }
    ~ChunkSettings() { RecordChunks::Settings() = saved; }
    RecordChunks::Tuning saved;
};

// The tree written in a charset; *stops counts how often the write asked
// whether to stop, stopAt (> 0) makes that ask say true.
QByteArray WriteTree(GedcomCharset charset, int *stops = nullptr, int stopAt = 0, bool *ok = nullptr)
{
    int asked = 0;
    GedcomWriteStopScope stop([&asked, stopAt] { return ++asked == stopAt; });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    GedcomStream stream;
    EXPECT_TRUE(stream.openWrite(&buffer, charset, charset != GedcomCharset::Utf8));
    GedcomWriteSettings settings;
    settings.charset = charset;
    settings.realPath = QStringLiteral("/projects/test.ged");
    settings.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    const bool written = WriteGedcomTree(stream, settings);
    stream.close();
    if (stops)
        *stops = asked;
    if (ok)
        *ok = written;
    return buffer.data();
}

} // namespace

// A save writes the records side by side on the walks' threads, in blocks
// joined in order: the file is byte for byte the one a write in order makes,
// in UTF-8 and UTF-16, for the fixtures and a tree of long, continued and
// non-ASCII texts (runs of one record, blocks of sixteen, so that every
// record and every block boundary is a join).
TEST_F(GedcomWriterWithRecords, SideBySideSave_SameBytesAsWriteInOrder)
{
    if (ChunkSettings probe({1, 1, 16}); RecordChunks::RunsFor(64) < 2)
        GTEST_SKIP() << "one processor: nothing is written side by side";
    struct Case
    {
        const char *name;
        QByteArray input;
        bool split;   // a list of more than one record: written side by side
    };
    const Case cases[] = {
        {"full.ged", GedioTest::ReadBytes(FixturePath(QStringLiteral("full.ged"))), true},
        {"ansel-crlf.ged (one record)", GedioTest::ReadBytes(FixturePath(QStringLiteral("charsets/ansel-crlf.ged"))),
         false},
        {"generated", SideBySideTree(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.input.isEmpty());
        ReadBytes(c.input);
        if (QByteArrayView(c.name) == "generated") {
            CRecordNode *gone = FindRecordById(0, 45);
            ASSERT_NE(gone, nullptr);
            gone->SetFlag(kNodeDeleted);
        }
        for (const GedcomCharset charset : {GedcomCharset::Utf8, GedcomCharset::Utf16Le}) {
            QByteArray inOrder;
            {
                ChunkSettings one({RecordChunks::kMinParallel, RecordChunks::kMinParallel / 2, 1});
                inOrder = WriteTree(charset);
            }
            ChunkSettings split({1, 1, 16});
            int stops = 0;
            const QByteArray sideBySide = WriteTree(charset, &stops);
            EXPECT_EQ(stops > 0, c.split) << "the records were not written as the list's length asks";
            EXPECT_EQ(sideBySide, inOrder);
            if (QByteArrayView(c.name) == "generated" && charset == GedcomCharset::Utf8) {
                const QString text = QString::fromUtf8(sideBySide);
                EXPECT_TRUE(text.contains(QStringLiteral("1 NAME Åsa7 /Ørsted/\r\n"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("mail@@example.org"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("\r\n2 CONC "))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("2 CONT fourth line after an empty one\r\n")));
                EXPECT_FALSE(text.contains(QStringLiteral("0 @I45@ INDI")));
                EXPECT_LT(text.indexOf(QStringLiteral("0 @I1@ INDI")), text.indexOf(QStringLiteral("0 @F1@ FAM")));
                EXPECT_LT(text.indexOf(QStringLiteral("0 @I38@ INDI")), text.indexOf(QStringLiteral("0 @I2@ INDI")));
            }
        }
    }
}

// A write the user stopped between two blocks fails, as one in order does.
TEST_F(GedcomWriterWithRecords, SideBySideSave_StopEndsTheWriteFailed)
{
    ChunkSettings split({1, 1, 16});
    if (RecordChunks::RunsFor(64) < 2)
        GTEST_SKIP() << "one processor: nothing is written side by side";
    ReadBytes(SideBySideTree());
    bool ok = true;
    int stops = 0;
    const QByteArray out = WriteTree(GedcomCharset::Utf8, &stops, 3, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(stops, 3);
    EXPECT_FALSE(out.contains("0 TRLR"));
}
