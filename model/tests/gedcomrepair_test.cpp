// Files of other programs read and written back with nothing lost: one
// hand-written fixture per kind of damage or habit met in real exports
// (model/tests/data/gedio/repairs/), read into the model as the application
// sets it up, written back, and compared item by item; the load report must
// say what was repaired.

#include "model/datamodel.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/gedcom/gedcomvalidate.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/recordids.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/records/objrec.h"
#include "model/stream/charset.h"
#include "model/tree/datatree.h"
#include "model/tree/recordkind.h"
#include "model/values/datenode.h"
#include "model/values/enumnode.h"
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
        ASSERT_TRUE(SchemaTest::InitBuiltDataModel(&m_sink));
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
        {"child_relationships.ged", "child relationship tags converted", {"1 CHIL @I3@\r\n2 _FREL Natural\r\n2 _MREL Guardian", "1 FAMC @F1@\r\n0 @I4@ INDI", "2 PEDI adopted", "2 _PEDI Step (mother)"}, "CHIL/_FREL|Natural"},
        {"codepage437.ged", "IBMPC", {"1 NAME José /Müller/"}},
        {"macroman.ged", "MACINTOSH", {"1 NAME René /Façade/"}},
        {"slashed_names.ged", "", {"1 NAME Hugh (4th/5th Baron) /Oakes/"}},
        // The standard's French escape is written; our earlier spelling is read.
        {"french_escape.ged", "", {"2 DATE @#DFRENCH R@ 11 FRIM 13", "2 DATE @#DFRENCH R@ 3 VEND 11",
                                   "2 DATE ABT @#DFRENCH R@ GERM 12"}, "@#DFRENCH@ 3 VEND"},
        // B.C. and dual years of the Julian calendar stay dates.
        {"julian_years.ged", "", {"2 DATE @#DJULIAN@ 15 MAR 44 B.C.", "2 DATE @#DJULIAN@ 11 FEB 1731/32",
                                  "2 DATE BET @#DJULIAN@ 1699/00 AND @#DJULIAN@ 1701/02", "2 DATE @#DJULIAN@ 20 B.C."}},
        // Four- and one-digit dual years are written in GEDCOM's two-digit form.
        {"dual_years.ged", "", {"2 DATE 11 FEB 1637/38", "2 DATE 20 FEB 1637/38", "2 DATE 3 MAR 1699/00"}, "/DATE|"},
        // Days a calendar does not have stay as written (a date phrase).
        {"impossible_days.ged", "names a day its calendar does not have",
         {"2 DATE (@@#DHEBREW@@ 30 ELL 5760)", "2 DATE (@@#DHEBREW@@ 1 ADS 5761)", "2 DATE (@@#DFRENCH R@@ 31 VEND 3)",
          "2 DATE @#DHEBREW@ 29 ELL 5760"}, "DATE|@#D"},
        // Other programs would read another span: kept in the file's words.
        {"backwards_period.ged", "runs backwards", {"2 DATE (FROM 18 TO 26 B.C.)", "2 DATE (FROM 1850 TO 1840)"},
         "/DATE|FROM"},
        // Partners of one sex keep the file's roles: one HUSB and one WIFE.
        {"partner_roles.ged", "keep the roles the file gives them", {"1 HUSB @I1@\r\n1 WIFE @I2@", "1 HUSB @I3@\r\n1 WIFE @I4@"}},
        // Per-parent relationships go back under CHIL; PEDI where both agree.
        {"per_parent_relationships.ged", "child relationship tags converted",
         {"1 CHIL @I3@\r\n2 _FREL Step\r\n2 _MREL Natural", "1 CHIL @I4@\r\n2 _FREL Adopted\r\n2 _MREL Adopted",
          "1 CHIL @I5@\r\n2 _FREL Natural\r\n2 _MREL Foster", "1 FAMC @F1@\r\n2 PEDI adopted"}},
        {"unsplit_names.ged", "has more slashes than a surname needs",
         {"1 NAME Chalpaidis /(Alpa\xc3\xaf" "de / Alpais)/ de Bruyeres", "1 NAME Odo/Ferrand/of/Brie",
          "1 NAME William Jefferson /Blythe/ II"}},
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

// An embedded picture of a GEDCOM 5.5 media record read without a media
// folder stays embedded: the same bytes after a save and a second read, and
// the load report says it was kept.
TEST_F(GedcomRepair, EmbeddedPicture_KeptAsBlobAndReported)
{
    auto bytesOfFirstMedia = [] {
        CDataNode *root = CDataNode::GetRecordRoot(7);
        auto *obj = dynamic_cast<CObjRec *>(root ? root->GetFirstChild() : nullptr);
        QFile data(obj ? obj->GetEmbeddedDataPath() : QString());
        return data.open(QIODevice::ReadOnly) ? data.readAll() : QByteArray();
    };
    QByteArray expected;
    for (int i = 0; i < 90; ++i)
        expected += char(i);
    Read(QStringLiteral("embedded_picture.ged"));
    EXPECT_TRUE(m_report.contains(QStringLiteral("@O1@: the embedded picture is kept as embedded data (BLOB)")))
        << m_report.toStdString();
    EXPECT_EQ(bytesOfFirstMedia(), expected);
    const QByteArray out = WriteTreeToBytes();
    EXPECT_TRUE(out.contains("1 OBJE @O1@\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("2 TITL Carrow portrait\r\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("1 BLOB\r\n2 CONT ..20")) << out.toStdString();
    GedcomReadOptions options;
    options.writeReport = false;
    GedcomReadResult result;
    ReadGedcomBytes(out, QStringLiteral("again.ged"), options, &result);
    EXPECT_EQ(bytesOfFirstMedia(), expected);
}

// Every oddity of a file is named in the load report, one entry per field.
TEST_F(GedcomRepair, KeptOddities_OneReportEntryEach)
{
    const struct
    {
        const char *file;
        const char *piece;
        int count;
    } cases[] = {
        {"impossible_days.ged", "names a day its calendar does not have", 3},
        {"backwards_period.ged", "runs backwards", 2},
        {"partner_roles.ged", "keep the roles the file gives them", 2},
        {"unsplit_names.ged", "has more slashes than a surname needs", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        Read(QString::fromLatin1(c.file));
        EXPECT_EQ(m_report.count(QString::fromLatin1(c.piece)), c.count) << m_report.toStdString();
    }
    // Read again from what was written: the same values, the same text.
    for (const char *file : {"impossible_days.ged", "julian_years.ged", "dual_years.ged", "french_escape.ged",
                             "per_parent_relationships.ged", "partner_roles.ged", "unsplit_names.ged"}) {
        SCOPED_TRACE(file);
        Read(QString::fromLatin1(file));
        const QByteArray once = WriteTreeToBytes();
        GedcomReadOptions options;
        options.writeReport = false;
        GedcomReadResult result;
        ReadGedcomBytes(once, QStringLiteral("again.ged"), options, &result);
        EXPECT_EQ(WriteTreeToBytes(), once);
    }
}

// A step-child read from "_FREL Step" stays a step-child of the father (not a
// birth child) through a save; the model keeps it as a pedigree value.
TEST_F(GedcomRepair, PerParentRelationships_KeptAsPedigreeAndWrittenUnderChil)
{
    Read(QStringLiteral("per_parent_relationships.ged"));
    CDataNode *root = CDataNode::GetRecordRoot(0);
    ASSERT_NE(root, nullptr);
    auto pedigreeOf = [&](int id) {
        QStringList words;
        for (CDataNode *r = root->GetFirstChild(); r; r = r->GetNextSibling()) {
            if (static_cast<CRecordNode *>(r)->GetRecordId() != id)
                continue;
            CDataNode *famc = r->FindChildByTag(QStringLiteral("FAMC"));
            for (CDataNode *p = famc ? famc->GetFirstChild() : nullptr; p; p = p->GetNextSibling())
                if (auto *e = dynamic_cast<CEnumNode *>(p))
                    words << e->GetStoredWord();
        }
        return words.join(u',').toStdString();
    };
    EXPECT_EQ(pedigreeOf(3), "step_father,birth_mother");
    EXPECT_EQ(pedigreeOf(4), "adopted");
    EXPECT_EQ(pedigreeOf(5), "birth_father,foster_mother");
    const QByteArray out = WriteTreeToBytes();
    EXPECT_FALSE(out.contains("_PEDI")) << out.toStdString();
    EXPECT_FALSE(out.contains("2 PEDI birth")) << out.toStdString();
}

// Individuals are written before families (a FAMC inside an ADOP fact is then
// resolved by readers that look forward); the preference puts families first.
TEST_F(GedcomRepair, RecordOrder_IndividualsBeforeFamilies)
{
    Read(QStringLiteral("partner_roles.ged"));
    QByteArray out = WriteTreeToBytes();
    EXPECT_LT(out.indexOf("0 @I4@ INDI"), out.indexOf("0 @F1@ FAM"));
    SetGedcomFamiliesFirst(true);
    out = WriteTreeToBytes();
    SetGedcomFamiliesFirst(false);
    EXPECT_LT(out.indexOf("0 @F2@ FAM"), out.indexOf("0 @I1@ INDI"));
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

// Dates in files: what the GEDCOM grammar allows is a date, and so is an ISO
// date (2000-05-20, one day whatever the reader's date order); what a lenient
// reading would cut or re-read stays a phrase with all of its text.
TEST_F(GedcomRepair, Dates_GrammarFormsAreDatesAndTheRestKeepsItsText)
{
    Read(QStringLiteral("dates.ged"));
    const QByteArray out = WriteTreeToBytes();
    for (const char *line : {"2 DATE FEB 1708/09", "2 DATE 1708/09", "2 DATE ABT 1604/05", "2 DATE 20 MAY 2000",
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

namespace {

// Catches the media records made from another program's local media objects
// (on a new project's import) not knowing their kind until the project was
// read again: the import's step that gives every media record the keyword of
// its kind then gave them none ("Picture" missing on the photo of an inline
// OBJE, while the photo of an OBJE record had it).
TEST_F(GedcomRepair, LocalMediaObjects_RecordsKnowTheirKind)
{
    GedcomReadOptions options;
    options.foreignFile = true;
    options.reportFolder = m_dir.path();
    GedcomReadResult result;
    ReadGedcomBytes("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                    "0 @I1@ INDI\n1 NAME John /Smith/\n"
                    "1 OBJE\n2 FILE C:\\Pictures\\boat.jpg\n3 FORM jpg\n4 TYPE photo\n3 TITL On his boat\n"
                    "1 OBJE\n2 FILE song.wav\n3 FORM wav\n"
                    "1 OBJE\n2 FORM bmp\n2 FILE house.bmp\n"
                    "0 TRLR\n",
                    QStringLiteral("other.ged"), options, &result);
    int count = 0;
    CheckLocalMediaObjects(nullptr, false, &count);
    ASSERT_EQ(count, 3);
    const struct
    {
        const char *file;
        int kind;
        const char *keyword;
    } cases[] = {{"C:\\Pictures\\boat.jpg", CMediaObject::KindPicture, "Picture"},
                 {"song.wav", CMediaObject::KindOther, "Audio"},
                 {"house.bmp", CMediaObject::KindPicture, "Picture"}};
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Media));
    ASSERT_NE(root, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        CObjRec *media = nullptr;
        for (CDataNode *n = root->GetFirstChild(); n && !media; n = n->GetNextSibling()) {
            auto *m = dynamic_cast<CObjRec *>(n);
            if (m && m->GetStoredPath() == QString::fromLatin1(c.file))
                media = m;
        }
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->GetKind(), c.kind);
        ASSERT_EQ(media->GetKeywordCount(), 0);
        media->SetTypeKeyword();
        EXPECT_TRUE(media->HasKeyword(QString::fromLatin1(c.keyword)));
    }
}

} // namespace

namespace {

// Catches another program's tags going out of sight on the second file of a
// session: every reset of the record tree hides the custom types no fact type
// binds, and the reader took the hidden tag type of the first file again, so
// the Records Window and the All tab left the fields out (they were still
// written back). Read twice, as opening a second file does, the fields' types
// stay shown.
TEST_F(GedcomRepair, CustomTagsOfAnEarlierFile_ShownAgain)
{
    const QByteArray file = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
                            "0 @I1@ INDI\n1 NAME Agnes /Smith/\n2 _MARNM Laidlaw\n1 _UID 3542AC61A3\n0 TRLR\n";
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        GedcomReadOptions options;
        options.foreignFile = true;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ReadGedcomBytes(file, QStringLiteral("other.ged"), options, &result);
        CRecordNode *person = FindRecordById(0, 1);
        ASSERT_NE(person, nullptr);
        CDataNode *uid = person->FindChildByTag(QStringLiteral("_UID"));
        CDataNode *name = person->FindChild(TypeId::NAME);
        CDataNode *married = name ? name->FindChildByTag(QStringLiteral("_MARNM")) : nullptr;
        for (CDataNode *field : {uid, married}) {
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(field->GetFieldType()->IsCustomTag());
            EXPECT_FALSE(field->GetFieldType()->IsHidden()) << field->GetFieldType()->Tag().toStdString();
        }
        EXPECT_TRUE(name->HasVisibleChild());
    }
}

} // namespace
