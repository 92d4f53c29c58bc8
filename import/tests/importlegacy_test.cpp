// The Legacy importer on a database written by our own Jet 4 writer
// (import/tests/data/legacy_small.txt, made at build time): date codes and
// age words, coordinates, what each step makes with the tables' edge
// cases, versions 7 and 8, the older statements, Cancel, and that the
// dispatch does not offer it.

#include "import/legacy/importlegacy.h"
#include "import/importdispatch.h"

#include "jetwriter.h"

#include "model/dates/datevalue.h"
#include "model/dates/dtdate.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "testing/quietsink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Records the step texts; cancels once the given step has stepped n rows.
class LegacyProgress final : public CImportProgress
{
public:
    void SetTotal(int) override {}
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
    QStringList texts;
};

jetwriter::Table *findTable(QList<jetwriter::Table> &tables, const char *name)
{
    for (jetwriter::Table &t : tables)
        if (t.name == QLatin1String(name))
            return &t;
    return nullptr;
}

void dropColumn(QList<jetwriter::Table> &tables, const char *table, const char *column)
{
    jetwriter::Table *t = findTable(tables, table);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < t->columns.size(); ++i) {
        if (t->columns.at(i).name == QLatin1String(column)) {
            t->columns.removeAt(i);
            for (jetwriter::Row &row : t->rows)
                row.removeAt(i);
            return;
        }
    }
    FAIL() << column;
}

class ImportLegacyTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ClearAllData();
        m_project = m_dir.path() + QStringLiteral("/project");
        QDir().mkpath(m_project);
        QDir().mkpath(m_dir.path() + QStringLiteral("/db/pics"));
        m_db = m_dir.path() + QStringLiteral("/db/Family.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_LEGACY_FIXTURE), m_db));
        QFile photo(m_dir.path() + QStringLiteral("/db/pics/photo.jpg"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    }

    void Rewrite(const std::function<void(QList<jetwriter::Table> &)> &change)
    {
        QFile in(QStringLiteral(LINDOREL_TEST_DATA_DIR "/legacy_small.txt"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QList<jetwriter::Table> tables;
        QString error;
        ASSERT_TRUE(jetwriter::ParseDescription(QString::fromUtf8(in.readAll()), &tables, &error));
        change(tables);
        QFile::remove(m_db);
        ASSERT_TRUE(jetwriter::WriteDatabaseFile(tables, m_db, &error)) << error.toStdString();
    }
    void SetVersion(const char *version)
    {
        Rewrite([&](QList<jetwriter::Table> &tables) {
            findTable(tables, "tblHR")->rows[0][2] = QString::fromLatin1(version);
        });
    }

    std::unique_ptr<CImportLegacy> Run(bool copyMedia, LegacyProgress *progress = nullptr)
    {
        auto importer = std::make_unique<CImportLegacy>();
        importer->progress = progress;
        importer->dataFolder = m_project;
        importer->Run(m_db, copyMedia, nullptr, nullptr);
        return importer;
    }
    QString Gedcom() const
    {
        const QString path = m_dir.path() + QStringLiteral("/out.ged");
        EXPECT_EQ(WriteGedcomFile(path, path), 0);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    static QString Record(const QString &ged, const QString &xref)
    {
        const int at = int(ged.indexOf(QStringLiteral("0 @%1@").arg(xref)));
        if (at < 0)
            return QString();
        const int end = int(ged.indexOf(QStringLiteral("\n0 "), at));
        return ged.mid(at, end < 0 ? -1 : end - at);
    }

    QTemporaryDir m_dir;
    QString m_db;
    QString m_project;
};

TEST_F(ImportLegacyTest, DateCodesAndAgeWords)
{
    struct Case
    {
        const char *text;
        const char *gedcom;   // empty: no date
        const char *age;      // empty: no age word
    };
    const Case cases[] = {
        {"0015041872", "15 APR 1872", ""},
        {"0000001872", "1872", ""},
        {"0000041872", "APR 1872", ""},
        {"0000000000", "", ""},                               // year 0
        {"0015041872x", "15 APR 1872", ""},                   // one date: only the first
        {"1015041872", "ABT 15 APR 1872", ""},
        {"2015041872", "ABT 15 APR 1872", ""},
        {"3015041872", "BEF 15 APR 1872", ""},
        {"4015041872", "AFT 15 APR 1872", ""},
        {"5015041872", "AFT 15 APR 1872", ""},                // "5" with one date
        {"500101187031121875", "BET 1 JAN 1870 AND 31 DEC 1875", ""},
        {"000101187031121875", "FROM 1 JAN 1870 TO 31 DEC 1875", ""},
        {"300101187031121875", "FROM 1 JAN 1870 TO 31 DEC 1875", ""},
        {"0100000050", "50 B.C.", ""},
        {"0045131872", "1872", ""},                           // month 13: month and day left out
        {"0031021872", "FEB 1872", ""},                       // 31 February: the day left out
        {"00150418", "", ""},                                 // too short for a date
        {"0015x4187x", "187", ""},                            // digits up to the first other character
        {"0015 4-872", "", ""},                               // a negative year
        {"00", "", ""},
        {":in the war", "(in the war)", ""},
        {":", "", ""},
        {"c", "", "CHILD"},
        {"d", "", "INFANT"},
        {"e", "", "STILLBORN"},
        {"C", "", ""},                                        // age words are lower case
        {"6015041872", "", ""},                               // no such code
        {"abc", "", ""},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CDateValue date;
        QString age;
        const bool set = CImportLegacy::ConvertDateText(date, QString::fromLatin1(c.text), &age);
        EXPECT_EQ(set, *c.gedcom != 0);
        if (set)
            EXPECT_EQ(date.ToGedcom(), QString::fromLatin1(c.gedcom));
        EXPECT_EQ(age, QString::fromLatin1(c.age));
    }
}

TEST_F(ImportLegacyTest, CoordinatesAndAddressLines)
{
    struct Case
    {
        double latitude, longitude;
        const char *text;
    };
    const Case cases[] = {
        {513026.5, -730, "51\u00B030'26.5\"N, 0\u00B07'30\"W"},
        {-335206.123, 1511242, "33\u00B052'6.123\"S, 151\u00B012'42\"E"},
        {0, 22100, "0\u00B00'0\"N, 2\u00B021'0\"E"},   // one of them 0: still a text here
        {0, 0, ""},
        {0.0004, 0, "0\u00B00'0\"N, 0\u00B00'0\"E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CImportLegacy::FormatLatLong(c.latitude, c.longitude), QString::fromUtf8(c.text));
    }
    QString lines;
    CImportLegacy::AppendLinePart(lines, QString());
    EXPECT_EQ(lines, QString());
    CImportLegacy::AppendLinePart(lines, QStringLiteral("1 High St"));
    CImportLegacy::AppendLinePart(lines, QString());
    CImportLegacy::AppendLinePart(lines, QStringLiteral("Dover"));
    EXPECT_EQ(lines, QStringLiteral("1 High St\nDover"));
}

TEST_F(ImportLegacyTest, Version8ImportsEveryStepWithTheTablesEdgeCases)
{
    LegacyProgress progress;
    auto importer = Run(true, &progress);
    EXPECT_EQ(importer->Version(), 8);
    EXPECT_EQ(importer->LegacyVersionText(), QStringLiteral("8.0.0.1"));
    EXPECT_EQ(importer->SourceForm(), 2);
    EXPECT_EQ(importer->EventForm(), 2);
    const QStringList expected = {
        QStringLiteral("0/0 Starting Import"),
        QStringLiteral("1/8 Importing Place records"),
        QStringLiteral("2/8 Importing Repository records"),
        QStringLiteral("3/8 Importing Source records"),
        QStringLiteral("4/8 Importing Individual records"),
        QStringLiteral("5/8 Importing Family records"),
        QStringLiteral("6/8 Importing additional facts"),
        QStringLiteral("7/8 Importing shared events (witnesses)"),
        QStringLiteral("8/8 Importing multimedia"),
    };
    EXPECT_EQ(progress.texts, expected);
    const QString ged = Gedcom();

    // Places: an empty Location makes none; coordinates only when both are set.
    EXPECT_EQ(CDataNode::GetRecordCount(8), 3);
    EXPECT_TRUE(ged.contains(QStringLiteral("51\u00B030'26.5\"N, 0\u00B07'30\"W"))) << ged.toStdString();
    EXPECT_FALSE(ged.contains(QStringLiteral("2\u00B021'0\"E")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Capital")));

    // Repositories: Kind 2 only; address lines; lat/long after the notes.
    EXPECT_EQ(CDataNode::GetRecordCount(4), 2);
    EXPECT_TRUE(ged.contains(QStringLiteral("County Archive")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 ADDR 1 High St\n2 CONT Maidstone\n2 CONT ME1\n2 CONT England")))
        << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 PHON 0123\n1 PHON 0456")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Open Mondays\n2 CONT [[Lat/Long: 51\u00B015'0\"N, 0\u00B030'0\"W]]")));
    EXPECT_FALSE(ged.contains(QStringLiteral("0\u00B010'0\"E")));   // latitude 0: none
    EXPECT_FALSE(ged.contains(QStringLiteral("9 Far Rd")));

    // Sources: roll and call numbers before the note; type; the repository.
    EXPECT_EQ(CDataNode::GetRecordCount(3), 2);   // IDSR 0 makes none
    const QString parish = Record(ged, QStringLiteral("S1"));
    EXPECT_TRUE(parish.contains(QStringLiteral("1 TITL Parish register"))) << parish.toStdString();
    EXPECT_TRUE(parish.contains(QStringLiteral("Roll Number: R-12\n2 CONT Call Number: CN-7\n2 CONT A note")));
    EXPECT_TRUE(parish.contains(QStringLiteral("Book")));
    EXPECT_TRUE(parish.contains(QStringLiteral("1 AUTH The Vicar")));
    EXPECT_TRUE(parish.contains(QStringLiteral("1 REPO @R1@"))) << parish.toStdString();
    EXPECT_FALSE(ged.contains(QStringLiteral("Baptisms")));   // SrcTitle has no effect

    // Individuals: IDIR 0 none; names with prefix; the four facts.
    EXPECT_EQ(CDataNode::GetRecordCount(0), 4);
    const QString john = Record(ged, QStringLiteral("I1"));
    EXPECT_TRUE(john.contains(QStringLiteral("1 NAME John /Smith/\n2 NPFX Dr"))) << john.toStdString();
    EXPECT_TRUE(john.contains(QStringLiteral("1 SEX M")));
    EXPECT_TRUE(john.contains(QStringLiteral("1 BIRT\n2 DATE 15 APR 1872\n2 PLAC London\n2 ADDR 5 Mill Lane\n3 CONT Dover\n2 PHON 111\n2 PHON 222")))
        << john.toStdString();
    EXPECT_TRUE(john.contains(QStringLiteral("2 NOTE Born at home")));
    EXPECT_TRUE(john.contains(QStringLiteral("www.home.net")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 SOUR @S1@\n3 QUAY PRIMARY EVIDENCE\n3 NOTE page 4")));
    EXPECT_TRUE(john.contains(QStringLiteral("1 DEAT\n2 DATE (in the war)\n2 CAUS Wounds\n")));   // place 3 not made
    EXPECT_TRUE(john.contains(QStringLiteral("1 BURI\n2 AGE CHILD")));
    EXPECT_FALSE(john.contains(QStringLiteral("1 CHR")));
    const QString mary = Record(ged, QStringLiteral("I2"));
    EXPECT_TRUE(mary.contains(QStringLiteral("1 SEX F"))) << mary.toStdString();
    EXPECT_FALSE(mary.contains(QStringLiteral("1 BIRT")));   // only place 1: nothing
    EXPECT_TRUE(mary.contains(QStringLiteral("1 CHR\n2 DATE BET 1 JAN 1870 AND 31 DEC 1875\n2 PLAC London")));
    EXPECT_TRUE(mary.contains(QStringLiteral("1 DEAT\n2 DATE AFT 1 JAN 1870")));
    EXPECT_TRUE(mary.contains(QStringLiteral("Living")));
    EXPECT_FALSE(john.contains(QStringLiteral("Living")));
    const QString child = Record(ged, QStringLiteral("I3"));
    EXPECT_FALSE(child.contains(QStringLiteral("1 SEX"))) << child.toStdString();
    EXPECT_TRUE(child.contains(QStringLiteral("1 BIRT Y\n")));
    EXPECT_FALSE(child.contains(QStringLiteral("2 DATE")));   // year 0
    EXPECT_TRUE(child.contains(QStringLiteral("1 BURI\n2 PLAC Paris\n2 AGE STILLBORN")));

    // Families: a row each, partners found or left out, children by Order.
    EXPECT_EQ(CDataNode::GetRecordCount(1), 2);
    const QString family = Record(ged, QStringLiteral("F5"));
    EXPECT_TRUE(family.contains(QStringLiteral("1 HUSB @I1@\n1 WIFE @I2@"))) << family.toStdString();
    EXPECT_TRUE(family.contains(QStringLiteral("1 CHIL @I4@\n1 CHIL @I3@")));
    EXPECT_EQ(family.count(QStringLiteral("1 CHIL")), 2);   // a partner is not a child
    EXPECT_TRUE(family.contains(QStringLiteral("Married long")));
    const QString lone = Record(ged, QStringLiteral("F6"));
    EXPECT_TRUE(lone.contains(QStringLiteral("1 HUSB @I1@"))) << ged.toStdString();
    EXPECT_FALSE(lone.contains(QStringLiteral("WIFE")));

    // Facts: owner by IDIDOwner in form 2; "Alt." removed; place 1 is a
    // place here; family facts; citations with and without QUAY.
    EXPECT_TRUE(john.contains(QStringLiteral("Carpenter"))) << john.toStdString();
    EXPECT_TRUE(john.contains(QStringLiteral("2 DATE 1900")));
    EXPECT_TRUE(john.contains(QStringLiteral("Fact note")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 SOUR @S2@\n3 NOTE p. 9")));
    EXPECT_EQ(ged.count(QStringLiteral("QUAY")), 2);   // SrcSurety 0 and 9 set none
    EXPECT_TRUE(mary.contains(QStringLiteral("2 PLAC Home")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Alt.")));
    EXPECT_TRUE(family.contains(QStringLiteral("1 MARR\n2 DATE 15 JUN 1895\n2 _WITN @I3@\n3 ROLE Witness\n2 PLAC Paris"))) << family.toStdString();
    EXPECT_TRUE(family.contains(QStringLiteral("3 QUAY QUESTIONABLE")));

    // Witnesses: known people only, with the role.
    const int witnesses = int(ged.count(QStringLiteral("_WITN")));
    EXPECT_EQ(witnesses, 2) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("_WITN @I2@\n3 ROLE Witness")));
    EXPECT_TRUE(ged.contains(QStringLiteral("_WITN @I3@\n3 ROLE Witness")));

    // Media: a name is needed; the folder as stored; copied when found;
    // owner codes 0 (individual), 20 (family), 31 (none: no link).
    EXPECT_EQ(CDataNode::GetRecordCount(7), 3);
    EXPECT_TRUE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo.jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/photo.jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("C:\\Gone\\wed.jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("pics\\other.jpg")));
    EXPECT_EQ(importer->mediaNotFound, 2);
    EXPECT_EQ(importer->mediaNotCopied, 0);
    EXPECT_TRUE(ged.contains(QStringLiteral("F-1")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1901")));
    EXPECT_EQ(john.count(QStringLiteral("1 OBJE")), 1) << john.toStdString();
    EXPECT_EQ(family.count(QStringLiteral("1 OBJE")), 1);
    EXPECT_FALSE(ged.contains(QStringLiteral("zero.jpg")));   // IDIR 0
}

TEST_F(ImportLegacyTest, Version7HasSevenStepsAndNoWitnesses)
{
    SetVersion("7");
    LegacyProgress progress;
    auto importer = Run(false, &progress);
    EXPECT_EQ(importer->Version(), 7);
    ASSERT_EQ(progress.texts.size(), 8);
    EXPECT_EQ(progress.texts.at(7), QStringLiteral("7/7 Importing multimedia"));
    // Form 1 first: the owner is IDIR, so the rows of IDIR 0 find no one.
    EXPECT_EQ(importer->EventForm(), 1);
    const QString ged = Gedcom();
    EXPECT_EQ(ged.count(QStringLiteral("_WITN")), 0);
    EXPECT_TRUE(Record(ged, QStringLiteral("I1")).contains(QStringLiteral("Carpenter")));
    EXPECT_FALSE(ged.contains(QStringLiteral("1 MARR")));
    // Without copying the path stays as stored.
    EXPECT_TRUE(ged.contains(QStringLiteral("pics\\photo.jpg")));
    EXPECT_EQ(importer->mediaNotFound, 2);
}

TEST_F(ImportLegacyTest, OlderTablesUseTheShorterStatements)
{
    Rewrite([](QList<jetwriter::Table> &tables) {
        dropColumn(tables, "tblSR", "SrcMPub");
        dropColumn(tables, "tblSR", "SrcRollNum");
        dropColumn(tables, "tblER", "IDIDOwner");
    });
    LegacyProgress progress;
    auto importer = Run(false, &progress);
    EXPECT_EQ(importer->Version(), 8);
    EXPECT_EQ(importer->SourceForm(), 1);
    EXPECT_EQ(importer->EventForm(), 1);
    EXPECT_EQ(progress.texts.size(), 9);
    const QString ged = Gedcom();
    const QString parish = Record(ged, QStringLiteral("S1"));
    EXPECT_TRUE(parish.contains(QStringLiteral("1 NOTE Call Number: CN-7\n2 CONT A note"))) << parish.toStdString();
    EXPECT_FALSE(ged.contains(QStringLiteral("Roll Number")));
    EXPECT_TRUE(Record(ged, QStringLiteral("I1")).contains(QStringLiteral("Carpenter")));
    EXPECT_EQ(ged.count(QStringLiteral("_WITN")), 1);   // IDER 10's known witness
}

TEST_F(ImportLegacyTest, UnreadableVersionAndMissingTables)
{
    Rewrite([](QList<jetwriter::Table> &tables) {
        tables.removeIf([](const jetwriter::Table &t) {
            return t.name == QLatin1String("tblHR") || t.name == QLatin1String("tblAR") ||
                   t.name == QLatin1String("tblSX");
        });
    });
    LegacyProgress progress;
    auto importer = Run(false, &progress);
    // No version: 7 steps, and a step's missing table ends that step only.
    EXPECT_EQ(importer->Version(), 0);
    EXPECT_EQ(progress.texts.size(), 8);
    EXPECT_EQ(CDataNode::GetRecordCount(4), 0);
    EXPECT_EQ(CDataNode::GetRecordCount(3), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(7), 3);
    // The citations of the birth ended the individuals step at its first row.
    EXPECT_EQ(CDataNode::GetRecordCount(0), 1);
}

TEST_F(ImportLegacyTest, CancelEndsTheStepAndRunsNoLaterOne)
{
    LegacyProgress progress;
    progress.cancelStep = 4;
    progress.cancelAfter = 2;
    Run(false, &progress);
    EXPECT_EQ(progress.texts.last(), QStringLiteral("4/8 Importing Individual records"));
    EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(8), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 0);
}

TEST_F(ImportLegacyTest, NotOfferedByTheDispatchAndAnUnreadableFileMakesNothing)
{
    EXPECT_EQ(ImporterKindForPath(QStringLiteral("Family.mdb")), -1);
    EXPECT_EQ(ImporterKindForPath(QStringLiteral("Family.fdb")), -1);
    QFile bad(m_db);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    LegacyProgress progress;
    auto importer = Run(true, &progress);
    EXPECT_EQ(progress.texts, QStringList{QStringLiteral("0/0 Starting Import")});
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_EQ(importer->mediaNotFound, 0);
}

} // namespace
