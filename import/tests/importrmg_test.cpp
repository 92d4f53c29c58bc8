// The Roots Magic importer on table sets written by our own writer
// (dbfwriter_testutil.h): what each step makes, the edge cases of the
// database's packed texts, Cancel, and damaged or missing tables.

#include "import/importdispatch.h"
#include "import/rootsmagic/importrmg.h"

#include "import/tests/dbfwriter_testutil.h"

#include "model/dates/datevalue.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "testing/quietsink.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DbfTest::Col;

const QChar FF(12);
QString packed(std::initializer_list<const char *> parts)
{
    QStringList list;
    for (const char *p : parts)
        list.append(QString::fromUtf8(p));
    return list.join(FF);
}

// A progress that cancels once the given step has stepped n rows.
class ScriptedProgress final : public CImportProgress
{
public:
    void SetTotal(int total) override { totals.append(total); }
    void StepIt() override
    {
        if (step == cancelStep && ++rows >= cancelAfter)
            cancelled = true;
    }
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return cancelled; }
    void SetStepText(const QString &text, bool, int n, int of) override
    {
        step = n;
        texts.append(QStringLiteral("%1/%2 %3").arg(n).arg(of).arg(text));
    }
    int cancelStep = -1;
    int cancelAfter = 0;
    int step = 0;
    int rows = 0;
    bool cancelled = false;
    QList<int> totals;
    QStringList texts;
};

class ImportRmgTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ClearAllData();
        m_db = m_dir.path() + QStringLiteral("/db");
        m_project = m_dir.path() + QStringLiteral("/project");
        QDir().mkpath(m_db);
        QDir().mkpath(m_project);
    }
    void TearDown() override { ClearAllData(); }

    bool Table(const char *letter, const QList<Col> &cols, const QList<QVariantList> &rows)
    {
        return DbfTest::Write(m_db + QStringLiteral("/Smith_") + QLatin1String(letter) + QStringLiteral(".dbf"), cols,
                              rows);
    }
    // The whole database of the tests (tables may be replaced by a test).
    void WriteDatabase()
    {
        const QString photo = m_db + QStringLiteral("/photo.jpg");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(photo, "JPEG"));
        // A file of that name is in the project's Media folder already.
        QDir().mkpath(m_project + QStringLiteral("/Media"));
        ASSERT_TRUE(QFile::copy(photo, m_project + QStringLiteral("/Media/photo.jpg")));

        ASSERT_TRUE(Table("I",
                          {Col{QStringLiteral("Personid"), 'I', 4}, Col{QStringLiteral("Sex"), 'C', 1},
                           Col{QStringLiteral("Prefix"), 'C', 10}, Col{QStringLiteral("Given"), 'C', 30},
                           Col{QStringLiteral("Surname"), 'C', 30}, Col{QStringLiteral("Nickname"), 'C', 20},
                           Col{QStringLiteral("Living"), 'C', 1}, Col{QStringLiteral("Note"), 'M', 4}},
                          {{1, "m", "Dr", " John ", "Smith", "Jack", "N", "A note"},
                           {2, "F", "", "Mary", "", "", "y", ""},
                           {3, "x", "", "", "Jones", "", "", ""},
                           {4, "", "", "", "", "", "", ""},
                           {5, "M", "", "Tom", "Smith", "", "", ""},
                           {6, "F", "", "Ann", "Smith", "", "", ""}}));
        ASSERT_TRUE(Table("F",
                          {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Fatherid"), 'I', 4},
                           Col{QStringLiteral("Motherid"), 'I', 4}},
                          {{10, 1, 2}, {11, 1, 2}, {12, 99, 98}, {13, 3, 0}}));
        ASSERT_TRUE(Table("C",
                          {Col{QStringLiteral("Familyid"), 'I', 4}, Col{QStringLiteral("Childid"), 'I', 4},
                           Col{QStringLiteral("Childorder"), 'I', 4}},
                          {{10, 6, 2}, {10, 5, 1}, {10, 1, 3}, {11, 4, 1}, {12, 3, 1}}));
        ASSERT_TRUE(Table("T",
                          {Col{QStringLiteral("Facttypeid"), 'I', 4}, Col{QStringLiteral("Ownertype"), 'C', 1},
                           Col{QStringLiteral("Name"), 'C', 20}, Col{QStringLiteral("Abbrev"), 'C', 10},
                           Col{QStringLiteral("Gedcomtag"), 'C', 10}, Col{QStringLiteral("Details"), 'C', 10}},
                          {{1, "P", "Birth", "Birth", "BIRT", ""},
                           {2, "P", "Death", "Death", "DEAT", ""},
                           {3, "P", "Occupation", "Occ", "OCCU", "Y"},
                           {4, "P", "Residence", "Res", "RESI", "Y"},
                           {5, "F", "Marriage", "Marr", "MARR", ""},
                           {6, "P", "Hobby", "Hobby", "", "Y"}}));
        ASSERT_TRUE(Table("P",
                          {Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Name"), 'C', 40}},
                          {{1, "London, England"}}));
        ASSERT_TRUE(Table("E",
                          {Col{QStringLiteral("Eventid"), 'I', 4}, Col{QStringLiteral("Eventtype"), 'I', 4},
                           Col{QStringLiteral("Ownertype"), 'C', 2}, Col{QStringLiteral("Ownerid"), 'I', 4},
                           Col{QStringLiteral("Date"), 'C', 30}, Col{QStringLiteral("Placetype"), 'C', 1},
                           Col{QStringLiteral("Placeid"), 'I', 4}, Col{QStringLiteral("Primary"), 'L', 1},
                           Col{QStringLiteral("Private"), 'L', 1}, Col{QStringLiteral("Details"), 'M', 4},
                           Col{QStringLiteral("Note"), 'M', 4}},
                          {{100, 1, "P", 1, "D.185001032.00000000", "P", 1, true, false, "", "Born at home"},
                           {101, 2, "P", 1, "D.191000005.19120000", "", 0, false, false, "Fever", ""},
                           {102, 3, "P", 1, "", "", 0, false, false, "Blacksmith", ""},
                           {103, 3, "P", 2, "", "", 0, false, false, "Cook\r\nand maid", ""},
                           {104, 4, "P", 1, "", "", 0, false, false, "Main Street", ""},
                           {105, 5, "F", 10, "TIn the spring", "", 0, false, false, "", ""},
                           {106, 1, "p", 5, "", "", 0, false, false, "", ""},
                           {107, 1, "PP", 5, "", "", 0, false, false, "", ""},
                           {108, 6, "P", 5, "", "", 0, false, false, "Chess", ""}}));
        ASSERT_TRUE(Table("S",
                          {Col{QStringLiteral("sourceid"), 'I', 4}, Col{QStringLiteral("name"), 'C', 40},
                           Col{QStringLiteral("refnumber"), 'C', 10}, Col{QStringLiteral("text"), 'M', 4},
                           Col{QStringLiteral("details"), 'M', 4}},
                          {{1, "Parish register", "R1", "Text of it", "Details of it"}, {0, "Never", "", "", ""}}));
        ASSERT_TRUE(Table("A",
                          {Col{QStringLiteral("addressid"), 'I', 4}, Col{QStringLiteral("addrtype"), 'C', 5},
                           Col{QStringLiteral("name"), 'C', 30}, Col{QStringLiteral("address"), 'M', 4}},
                          {{1, "R", "County Archive",
                            packed({"1 High St", "", "Town", "Shire", "UK", "0123", "a@b.org", "0456", "www.a.org",
                                    "Open Mondays"})},
                           {2, "", "Library", packed({"2 Low St", "City"})}}));
        ASSERT_TRUE(Table("L",
                          {Col{QStringLiteral("linkid"), 'I', 4}, Col{QStringLiteral("linktype"), 'I', 4},
                           Col{QStringLiteral("subtype"), 'I', 4}, Col{QStringLiteral("id1"), 'I', 4},
                           Col{QStringLiteral("id2"), 'I', 4}, Col{QStringLiteral("id3"), 'I', 4},
                           Col{QStringLiteral("details"), 'M', 4}},
                          {{500, 1, 1, 1, 1, 0, packed({"2", "p. 12", "Seen in 1990", "John, son of"})},
                           {501, 1, 3, 1, 100, 0, packed({"3"})},
                           {502, 1, 2, 1, 10, 0, packed({"9", "p. 3"})},
                           {503, 1, 1, 77, 1, 0, packed({"1"})},
                           {504, 2, 1, 1, 2, 0, packed({"1"})}}));
        ASSERT_TRUE(Table("M",
                          {Col{QStringLiteral("mediaid"), 'I', 4}, Col{QStringLiteral("mediatype"), 'I', 4},
                           Col{QStringLiteral("caption"), 'C', 30}, Col{QStringLiteral("refnumber"), 'C', 10},
                           Col{QStringLiteral("date"), 'C', 30}, Col{QStringLiteral("details"), 'M', 4},
                           Col{QStringLiteral("ownertype"), 'C', 1}, Col{QStringLiteral("ownerid"), 'I', 4},
                           Col{QStringLiteral("primary"), 'L', 1}, Col{QStringLiteral("sortorder"), 'I', 4},
                           Col{QStringLiteral("include1"), 'L', 1}, Col{QStringLiteral("include2"), 'L', 1},
                           Col{QStringLiteral("include3"), 'L', 1}},
                          {{1, 1, "Portrait", "M1", "D.190000002.00000000",
                            packed({"photo.jpg", "Taken in the garden"}), "P", 1, true, 1, false, false, false},
                           {2, 1, "Lost", "", "", packed({"C:\\Pictures\\gone.jpg"}), "C", 500, false, 2, false,
                            false, false},
                           {3, 2, "Sound", "", "", packed({"x.wav"}), "P", 1, false, 3, false, false, false}}));
    }
    // Runs the importer as the dispatch does.
    std::unique_ptr<CImportRmg> Run(bool copyMedia, ScriptedProgress *progress = nullptr,
                                    const QString &file = QStringLiteral("Smith.rmg"))
    {
        auto importer = std::make_unique<CImportRmg>();
        importer->progress = progress;
        importer->dataFolder = m_project;
        importer->Run(m_db + QLatin1Char('/') + file, copyMedia, nullptr, nullptr);
        return importer;
    }
    // The project as GEDCOM text (records in their lists' order).
    QString Gedcom() const
    {
        const QString path = m_dir.path() + QStringLiteral("/out.ged");
        EXPECT_EQ(WriteGedcomFile(path, path), 0);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    QTemporaryDir m_dir;
    QString m_db;
    QString m_project;
};

TEST_F(ImportRmgTest, PackedDatesAndPhrases)
{
    struct Case
    {
        const char *text;
        const char *gedcom;   // empty: no date
    };
    const Case cases[] = {
        {"D.185001032.00000000", "3 JAN 1850"},
        {"D.185000032.00000000", "1850"},           // month 0: no day either
        {"D.185013002.00000000", "1850"},           // a month beyond 12 is dropped
        {"D.185002312.00000000", "FEB 1850"},       // a day beyond the month is dropped
        {"D0185000002.00000000", "1850 B.C."},
        {"D.185000001.00000000", "BEF 1850"},
        {"D.185000003.00000000", "ABT 1850"},
        {"D.185000004.00000000", "EST 1850"},
        {"D.185000006.00000000", "EST 1850"},
        {"D.185000008.00000000", "AFT 1850"},
        {"D.185000005.18600000", "BET 1850 AND 1860"},
        {"D.185000007.18600500", "FROM 1850 TO MAY 1860"},
        {"D.185000005.00000000", ""},               // no second year: no date at all
        {"D.000000002.00000000", ""},               // year 0
        {"D.185000009.00000000", ""},               // unknown kind
        {"D.18500000200000000", ""},                // 19 characters
        {"TAbout Easter", "(About Easter)"},
        {"T", ""},
        {"", ""},
        {"1850", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CDateValue date;
        const bool set = RmgConvertDate(date, QString::fromLatin1(c.text));
        EXPECT_EQ(set, *c.gedcom != 0);
        if (set)
            EXPECT_EQ(date.ToGedcom(), QString::fromLatin1(c.gedcom));
        else
            EXPECT_TRUE(date.IsEmpty());
    }
}

TEST_F(ImportRmgTest, ImportsPeopleFamiliesFactsSourcesCitationsAndMedia)
{
    WriteDatabase();
    ScriptedProgress progress;
    auto importer = Run(true, &progress);
    const QString ged = Gedcom();
    // Steps reported in order, each with its total.
    ASSERT_EQ(progress.texts.size(), 8);
    EXPECT_EQ(progress.texts.at(1), QStringLiteral("1/7 Importing Individual records"));
    EXPECT_EQ(progress.texts.at(7), QStringLiteral("7/7 Importing Media"));
    // Names, prefixes, nicknames, sex in any case, the Living flag, notes.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME John /Smith/\n2 NPFX Dr\n2 NICK Jack"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Mary //")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME /Jones/")));
    // "m" and "M"; "x" is none, but Jones, a lone partner, is made the husband.
    EXPECT_EQ(ged.count(QStringLiteral("1 SEX M")), 3);
    EXPECT_EQ(ged.count(QStringLiteral("1 SEX F")), 2);
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Mary //\n1 SEX F\n1 _FLGS\n2 __LIVING")));
    EXPECT_EQ(ged.count(QStringLiteral("0 @I")), 6);
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NOTE A note")));
    // Families: two rows of one couple are one family, with the children of
    // both in their order; a partner is not his own child; a row whose
    // partners are unknown makes nothing; a lone partner has his own family.
    EXPECT_EQ(ged.count(QStringLiteral("0 @F")), 2);
    const int fam = int(ged.indexOf(QStringLiteral("1 HUSB")));
    ASSERT_GE(fam, 0);
    const QString family = ged.mid(fam, ged.indexOf(QStringLiteral("\n0 "), fam) - fam);
    EXPECT_EQ(family.count(QStringLiteral("1 CHIL")), 3) << family.toStdString();
    // Facts: dates, places, details routed by kind, notes, owners.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT\n2 DATE 3 JAN 1850\n2 PLAC London, England"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 DEAT\n2 DATE BET 1910 AND 1912\n2 CAUS Fever")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 OCCU Blacksmith")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 OCCU\n2 NOTE Cook\n3 CONT and maid")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 RESI\n2 NOTE Main Street")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 MARR\n2 DATE (In the spring)")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Born at home")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Chess")));       // a fact type found by name
    EXPECT_EQ(ged.count(QStringLiteral("1 BIRT")), 1);          // "p" and "PP" owners skipped
    // Sources and repositories.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Parish register")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 REFN R1")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Never")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Text of it")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME County Archive")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 ADDR 1 High St, Town, Shire, UK")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 PHON 0123")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 EMAIL a@@b.org")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NOTE Fax=0456\n2 CONT\n2 CONT Open Mondays")));
    EXPECT_TRUE(ged.contains(QStringLiteral("www.a.org")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Open Mondays")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 ADDR 2 Low St, City")));
    // Citations: page, note, text, quality; a quality beyond the list is
    // dropped; unknown sources and other link types make none.
    EXPECT_TRUE(ged.contains(QStringLiteral("2 PAGE p. 12"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("3 TEXT John, son of")));
    EXPECT_TRUE(ged.contains(QStringLiteral("2 QUAY 2")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 QUAY 3")));   // on the birth fact
    EXPECT_FALSE(ged.contains(QStringLiteral("QUAY 9")));
    EXPECT_TRUE(ged.contains(QStringLiteral("2 PAGE p. 3")));
    EXPECT_EQ(ged.count(QStringLiteral(" SOUR @S")), 3);
    // Media: copied under a numbered name beside the file already there,
    // a missing file counted and kept as read, other media types skipped.
    EXPECT_TRUE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo (2).jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/photo (2).jpg"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("C:\\Pictures\\gone.jpg")));
    EXPECT_FALSE(ged.contains(QStringLiteral("x.wav")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Taken in the garden")));
    EXPECT_EQ(importer->mediaNotFound, 1);
    EXPECT_EQ(importer->mediaNotCopied, 0);
    // The log in the project's log folder.
    QFile log(m_project + QStringLiteral("/Log Files/Roots Magic import log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logText = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logText.contains(QStringLiteral("Individuals: 6")));
    EXPECT_TRUE(logText.contains(QStringLiteral("gone.jpg")));
}

TEST_F(ImportRmgTest, MediaNotCopiedKeepTheirPath)
{
    WriteDatabase();
    auto importer = Run(false);
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 FILE photo.jpg"))) << ged.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo (2).jpg")));
    EXPECT_EQ(importer->mediaNotFound, 1);
}

// A Windows path found nowhere as it stands is looked for by its name in
// the folder the user named; linked without copying, the record names the
// file found there.
TEST_F(ImportRmgTest, WindowsMediaPathFoundInTheNamedFolder)
{
    WriteDatabase();
    const QString search = m_dir.path() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(search));
    QFile picture(search + QStringLiteral("/gone.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
    picture.close();
    auto importer = std::make_unique<CImportRmg>();
    importer->dataFolder = m_project;
    importer->mediaSearchFolder = search;
    importer->Run(m_db + QStringLiteral("/Smith.rmg"), false, nullptr, nullptr);
    EXPECT_EQ(importer->mediaNotFound, 0);
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 FILE ") + search + QStringLiteral("/gone.jpg"))) << ged.toStdString();
}

TEST_F(ImportRmgTest, CancelInTheFactStepKeepsWhatWasMadeAndRunsNoLaterStep)
{
    WriteDatabase();
    ScriptedProgress progress;
    progress.cancelStep = 3;
    progress.cancelAfter = 2;
    auto importer = Run(true, &progress);
    EXPECT_EQ(importer->LastStep(), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT")));
    EXPECT_FALSE(ged.contains(QStringLiteral("1 OCCU")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Parish register")));
    EXPECT_TRUE(importer->LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Cancelled during step 3")));
}

TEST_F(ImportRmgTest, MissingOrDamagedTablesEndTheStepOrTheImport)
{
    WriteDatabase();
    // A damaged source table ends the source step only; citations of its
    // sources find none, the media step still runs.
    QFile bad(m_db + QStringLiteral("/Smith_S.dbf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a table");
    bad.close();
    {
        auto importer = Run(false);
        const QString ged = Gedcom();
        EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
        EXPECT_FALSE(ged.contains(QStringLiteral("Parish register")));
        EXPECT_TRUE(ged.contains(QStringLiteral("County Archive")));
        EXPECT_TRUE(ged.contains(QStringLiteral("Portrait")));
        EXPECT_TRUE(importer->LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Step 4")));
    }
    ClearAllData();
    // A missing family table ends the import after the individuals.
    QFile::remove(m_db + QStringLiteral("/Smith_F.dbf"));
    auto importer = Run(false);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 0);
    EXPECT_EQ(importer->LastStep(), 2);
    EXPECT_FALSE(Gedcom().contains(QStringLiteral("1 BIRT")));
}

TEST_F(ImportRmgTest, AOneLetterNameOrAMissingFolderImportsNothing)
{
    WriteDatabase();
    ASSERT_TRUE(QFile::copy(m_db + QStringLiteral("/Smith_I.dbf"), m_db + QStringLiteral("/S_I.dbf")));
    auto importer = Run(false, nullptr, QStringLiteral("S.rmg"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_EQ(importer->LastStep(), 0);
    // Tables named in another case are found.
    const QStringList files = QDir(m_db).entryList({QStringLiteral("Smith_*")});
    for (const QString &f : files)
        QFile::rename(m_db + QLatin1Char('/') + f, m_db + QLatin1Char('/') + f.toUpper());
    Run(false, nullptr, QStringLiteral("smith.RMG"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
}

TEST_F(ImportRmgTest, TheDispatchRunsItForRmgFiles)
{
    WriteDatabase();
    RegisterRootsMagicImporter();
    EXPECT_EQ(ImportUnavailableReason(m_db + QStringLiteral("/Smith.rmg")), QString());
    EXPECT_FALSE(ImportUnavailableReason(m_db + QStringLiteral("/Smith.gdb")).isEmpty());
    int notFound = -1, notCopied = -1;
    ImportFromOtherProgram(nullptr, m_db + QStringLiteral("/Smith.rmg"), nullptr, true, &notFound, &notCopied,
                           nullptr, nullptr, m_project);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(notCopied, 0);
    RegisterImporter(CImporter::kRootsMagic, nullptr);
}

} // namespace
