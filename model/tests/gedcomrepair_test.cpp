// Files of other programs read and written back with nothing lost: one
// hand-written fixture per kind of damage or habit met in real exports
// (model/tests/data/gedio/repairs/), read into the model as the application
// sets it up, written back, and compared item by item; the load report must
// say what was repaired.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/objrec.h"
#include "model/stream/charset.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/values/datenode.h"
#include "model/values/namenode.h"

#include "gedcomio_fixture.h"
#include "testing/testenv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GedioTest;

namespace {

class GedcomRepair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("LINDOREL_DATA_DIR"))
            qputenv("LINDOREL_DATA_DIR", QFileInfo(SchemaTest::BuiltSchemaPath()).absolutePath().toLocal8Bit());
        ASSERT_TRUE(InitDataModel(&m_sink));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { FreeDataModel(); }

    // Reads a fixture; the report's text in m_report.
    GedcomReadResult Read(const QString &name)
    {
        GedcomReadOptions options;
        options.foreignFile = true;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomFile(FixturePath(QStringLiteral("repairs/") + name), options, &result);
        QFile report(result.reportPath);
        m_report = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
        return result;
    }

    NullSink m_sink;
    QTemporaryDir m_dir;
    QString m_report;
};

// Every item of the file comes back (values compared with line breaks read as
// blanks), the file reads without errors, and the report names the repair.
TEST_F(GedcomRepair, Fixtures_RoundTripWithEveryItemAndReportTheRepair)
{
    const struct
    {
        const char *file;
        const char *reported;   // a piece of the load report's text, or empty
        std::vector<const char *> written;   // lines the written file must hold
        const char *convertedAway = "";     // input items said another way (checked through `written`)
    } cases[] = {
        {"empty_events.ged", "", {"1 DEAT Y", "1 BURI Y", "1 MARR Y"}},
        {"same_level_continuation.ged", "CONC at the level of its line is joined to NOTE", {"1 NOTE first part joined on", "2 CONT second line"}},
        {"below_continuation.ged", "NOTE below a continuation line is kept", {"2 NOTE aside", "4 _TZ UTC", "3 _SRCPROG Elsewhere", "3 TIME 10:00:00"}},
        {"custom_breaks.ged", "", {"1 _STORY first line", "2 CONT second line", "2 CONT third line"}},
        {"kept_pointers.ged", "Pointer @SRC7@ in a record kept as it is now reads @S7@", {"1 SOUR @S7@", "0 @S7@ SOUR", "1 SOUR @S7@\r\n1 _WHO @I1@"}, "SRC7"},
        {"child_relationships.ged", "child relationship tags converted", {"2 _MREL Guardian", "2 _PEDI birth_father\r\n2 _PEDI guardian", "2 PEDI adopted", "2 _PEDI Step (mother)"}, "CHIL/_FREL|Natural"},
        {"codepage437.ged", "IBMPC", {"1 NAME José /Müller/"}},
        {"macroman.ged", "MACINTOSH", {"1 NAME René /Façade/"}},
        {"slashed_names.ged", "", {"1 NAME Hugh (4th/5th Baron) /Oakes/"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const GedcomReadResult result = Read(QString::fromLatin1(c.file));
        EXPECT_EQ(result.status, 0) << m_report.toStdString();
        if (*c.reported)
            EXPECT_TRUE(m_report.contains(QString::fromUtf8(c.reported))) << m_report.toStdString();
        const QByteArray out = WriteTreeToBytes();
        QByteArray in = ReadBytes(FixturePath(QStringLiteral("repairs/") + QString::fromLatin1(c.file)));
        GedcomCharsetDetection d = detectGedcomCharset(in);
        if (d.charset == GedcomCharset::Cp437 || d.charset == GedcomCharset::MacRoman)
            in = decodeGedcomText(d.charset, in).toUtf8().replace("CHAR IBMPC", "CHAR UTF-8").replace("CHAR MACINTOSH", "CHAR UTF-8");
        QStringList missing = MissingLines(in, out);
        // What the writer says another way counts as kept: an event line
        // written with "Y", a line below a continuation one level up (the
        // continuation is no field of its own), and an empty DATE.
        const auto outLines = LogicalLines(out);
        missing.removeIf([&](const QString &entry) {
            const QString key = entry.left(entry.lastIndexOf(QLatin1String("  (x")));
            const QString path = key.left(key.indexOf(u'|'));
            const QString value = key.mid(key.indexOf(u'|') + 1);
            if (value.isEmpty() && (outLines.count(path + QStringLiteral("|Y")) || path.endsWith(QLatin1String("/DATE"))))
                return true;
            QString up = key;
            up.replace(QLatin1String("/?/"), QLatin1String("/"));
            return up != key && outLines.count(up) > 0;
        });
        if (*c.convertedAway)
            missing.removeIf([&](const QString &l) { return l.contains(QLatin1String(c.convertedAway)); });
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString() << "\n" << out.toStdString();
        for (const char *line : c.written)
            EXPECT_TRUE(out.contains(QByteArray(line) + "\r\n")) << line << "\n" << out.toStdString();
    }
}

TEST_F(GedcomRepair, KeptRecords_PointToTheRenumberedRecord)
{
    Read(QStringLiteral("kept_pointers.ged"));
    const QByteArray out = WriteTreeToBytes();
    EXPECT_TRUE(out.contains("0 @X1@ _LOG\r\n1 SOUR @S7@\r\n1 _WHO @I1@\r\n")) << out.toStdString();
    EXPECT_FALSE(out.contains("SRC7"));
}

// Slashes before a well-formed surname are text: the name is kept and its
// surname is the one at the end.
TEST_F(GedcomRepair, SlashedGivenNames_SurnameIsTheLastPair)
{
    Read(QStringLiteral("slashed_names.ged"));
    const struct
    {
        const char *name;
        const char *surname;
    } cases[] = {{"Hugh (4th/5th Baron) /Oakes/", "Oakes"}, {"Ada/Bea /Corran/", "Corran"}};
    CDataNode *root = CDataNode::GetRecordRoot(0);
    ASSERT_NE(root, nullptr);
    int i = 0;
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling(), ++i) {
        ASSERT_LT(i, 2);
        CNameNode *name = nullptr;
        for (CDataNode *n = r->GetFirstChild(); n && !name; n = n->GetNextSibling())
            name = dynamic_cast<CNameNode *>(n);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetValue(), QString::fromUtf8(cases[i].name));
        EXPECT_EQ(name->GetSurname(), QString::fromUtf8(cases[i].surname));
    }
}

// Dates in files: what the GEDCOM grammar allows is a date; what a lenient
// reading would cut or re-read stays a phrase with all of its text.
TEST_F(GedcomRepair, Dates_GrammarFormsAreDatesAndTheRestKeepsItsText)
{
    Read(QStringLiteral("dates.ged"));
    const QByteArray out = WriteTreeToBytes();
    for (const char *line : {"2 DATE FEB 1708/09", "2 DATE 1708/09", "2 DATE ABT 1604/05", "2 DATE (2000-05-20)",
                             "2 DATE (5? BC)", "2 DATE (20.05.2000)", "2 DATE (1850 ABT and some words)",
                             "2 DATE ABT 1851", "2 DATE 44 B.C."})
        EXPECT_TRUE(out.contains(QByteArray(line) + "\r\n")) << line << "\n" << out.toStdString();
}

// A written event without date or place reads back as the event, not as text.
TEST_F(GedcomRepair, EmptyEvents_SurviveASecondRoundTrip)
{
    Read(QStringLiteral("empty_events.ged"));
    const QByteArray first = WriteTreeToBytes();
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(first, QStringLiteral("again.ged"), options, &result);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(WriteTreeToBytes(), first);
}

// Fields with many continuation lines take every line, in order.
TEST_F(GedcomRepair, Continuations_ManyLinesAllKept)
{
    QByteArray file = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NOTE l0\r\n";
    for (int i = 1; i < 2000; ++i)
        file += "2 CONT l" + QByteArray::number(i) + "\r\n";
    file += "1 BIRT\r\n2 DATE ABT\r\n3 CONC  1850\r\n0 TRLR\r\n";
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(file, QStringLiteral("many.ged"), options, &result);
    ASSERT_EQ(result.status, 0);
    const QByteArray out = WriteTreeToBytes();
    EXPECT_TRUE(out.contains("1 NOTE l0\r\n2 CONT l1\r\n"));
    EXPECT_TRUE(out.contains("2 CONT l1999\r\n"));
    EXPECT_TRUE(out.contains("2 DATE ABT 1850\r\n")) << out.toStdString();
}

// The last group of embedded data cut short still gives its whole bytes:
// "ABCDE" is one group of four characters and three characters for "DE".
TEST_F(GedcomRepair, Blob_LastPartialGroupIsDecoded)
{
    const QByteArray file = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @O1@ OBJE\r\n1 FORM bin\r\n1 BLOB\r\n2 CONT EI71F2I\r\n0 TRLR\r\n";
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(file, QStringLiteral("blob.ged"), options, &result);
    CDataNode *root = CDataNode::GetRecordRoot(7);
    auto *obj = dynamic_cast<CObjRec *>(root ? root->GetFirstChild() : nullptr);
    ASSERT_NE(obj, nullptr);
    CBlobNode *blob = obj->GetBlobField();
    ASSERT_NE(blob, nullptr);
    if (!blob->Chunks().isEmpty() || blob->GetDataPath().isEmpty())
        ASSERT_EQ(obj->DecodeBlobToFile(nullptr), 1);
    QFile data(blob->GetDataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), QByteArray("ABCDE"));
}

} // namespace

// Links are counted by the record they name, for small, far and hostile ids
// alike: two links to one note, one to a note numbered past the first
// thousands, one to a note with an id near the integer limit; deleting a link
// takes its count back.
TEST_F(GedcomRepair, LinkCounts_FollowLinksWhateverTheTargetsId)
{
    const QByteArray file = "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NOTE @N1@\r\n1 NOTE @N1@\r\n"
                            "1 NOTE @N70000@\r\n1 NOTE @N999999999@\r\n"
                            "0 @N1@ NOTE one\r\n0 @N70000@ NOTE far\r\n0 @N999999999@ NOTE hostile\r\n0 TRLR\r\n";
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(file, QStringLiteral("links.ged"), options, &result);
    ASSERT_EQ(result.status, 0);
    const int noteKind = int(RecordKind::Note);
    std::map<QString, int> idByText;
    CDataNode *root = CDataNode::GetRecordRoot(noteKind);
    ASSERT_NE(root, nullptr);
    for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling())
        idByText[RawText(r)] = static_cast<CRecordNode *>(r)->GetRecordId();
    ASSERT_EQ(idByText.size(), 3u);
    EXPECT_EQ(CGedcomReaderLink::CountLinksTo(noteKind, idByText[QStringLiteral("one")]), 2);
    EXPECT_EQ(CGedcomReaderLink::CountLinksTo(noteKind, idByText[QStringLiteral("far")]), 1);
    EXPECT_EQ(CGedcomReaderLink::CountLinksTo(noteKind, idByText[QStringLiteral("hostile")]), 1);
    EXPECT_EQ(CGedcomReaderLink::CountLinksTo(noteKind, 12345), 0);

    CDataNode *person = CDataTree::LookupRecord(int(RecordKind::Individual), 1);
    ASSERT_NE(person, nullptr);
    for (CDataNode *link = person->GetFirstChild(); link;) {
        CDataNode *next = link->GetNextSibling();
        if (dynamic_cast<CGedcomReaderLink *>(link))
            person->DeleteChild(link);
        link = next;
    }
    CDataNode::BroadcastAndCommit();
    for (const auto &[text, id] : idByText)
        EXPECT_EQ(CGedcomReaderLink::CountLinksTo(noteKind, id), 0) << text.toStdString();
}
