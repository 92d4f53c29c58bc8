// The TMG importer on projects written by our own writer
// (tmgwriter_testutil.h): opening rules (version, prefix, data sets,
// temporary copies and their removal), what the steps make of a small
// project, and the edge cases of names, families, dates and places.

#include "import/tmg/importtmg.h"

#include "import/tmg/tests/tmgwriter_testutil.h"

#include "core/startup.h"
#include "model/dates/datevalue.h"
#include "model/gedcom/gedcomwriter.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "testing/quietsink.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A progress that cancels when a step text containing the word shows.
class ScriptedProgress final : public CImportProgress
{
public:
    void SetTotal(int) override {}
    void StepIt() override {}
    bool PumpMessages() override { return true; }
    bool IsCancelled() const override { return cancelled; }
    void SetStepText(const QString &text, bool, int n, int of) override
    {
        texts.append(of > 0 ? QStringLiteral("Step %1 of %2: %3").arg(n).arg(of).arg(text) : text);
        if (!cancelAt.isEmpty() && text.contains(cancelAt))
            cancelled = true;
    }
    QString cancelAt;
    bool cancelled = false;
    QStringList texts;
};

class Hooks final : public CTmgImportHooks
{
public:
    bool ChooseDataset(const QList<TmgDataset> &datasets, int *id) override
    {
        offered = datasets;
        ++asked;
        if (answer < 0)
            return false;
        *id = answer;
        return true;
    }
    QString CodeMapPath() override { return codeMap; }
    QList<TmgDataset> offered;
    int asked = 0;
    int answer = -1;
    QString codeMap;
};

class ImportTmgTest : public ::testing::Test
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
        // The importer's temporary copies go to a temporary folder of this test's
        // own, so that other test programs running beside it (their own imports,
        // a second clone's run) neither add to nor take from what is counted.
        m_oldTmp = qgetenv("TMPDIR");
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        const QString tmp = m_dir.path() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        qputenv("TMPDIR", tmp.toLocal8Bit());
        SetTmgImportHooks(&m_hooks);
    }
    void TearDown() override
    {
        SetTmgImportHooks(nullptr);
        ClearAllData();
        if (m_hadTmp)
            qputenv("TMPDIR", m_oldTmp);
        else
            qunsetenv("TMPDIR");
    }
    int Import(const QString &path, CImportTmg &importer, const TmgImportOptions &options = TmgImportOptions(),
               CImportProgress *p = nullptr)
    {
        importer.progress = p ? p : &m_progress;
        importer.dataFolder = m_project;
        return importer.Import(path, true, options);
    }
    QString Gedcom() const
    {
        const QString path = m_dir.path() + QStringLiteral("/out.ged");
        EXPECT_EQ(WriteGedcomFile(path, path), 0);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    // Temporary folders of the importer left in the temporary folder.
    static QStringList TempCopies()
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("lindorel-tmg-*")}, QDir::Dirs);
    }
    QTemporaryDir m_dir;
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
    QString m_db;
    QString m_project;
    ScriptedProgress m_progress;
    Hooks m_hooks;
};

TEST_F(ImportTmgTest, VersionAndPrefixRules)
{
    struct Case
    {
        const char *name;
        const char *file;      // the version file beside the project, or ""
        const char *content;
        int major, minor;
        bool narrowSeparator;  // U+00FF
    };
    const Case cases[] = {
        {"6.2 from the .VER", "Smith__.VER", "TMG Version 6.2\r\nrest", 6, 2, false},
        {"PJC stamp 10 is 8", "", "[Stamp]\r\nPjcVersion=10\r\n", 8, 0, false},
        {"PJC stamp 6 is 6", "", "[Other]\r\nx=1\r\n[stamp]\r\npjcversion=6\r\n", 6, 0, false},
        {"PJC stamp 11 is 9", "", "[Stamp]\r\nPjcVersion=11\r\n", 9, 0, false},
        {"no digit after the words", "Smith_.TMG", "TMG Version", 7, 0, false},
        {"lower case words", "Smith__.TMG", "tmg version 9", 9, 0, false},
        {"version 1.2", "smith__.ver", "TMG Version 1.2", 1, 2, true},
        {"nothing at all", "", "", 7, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString pjc = dir.path() + QStringLiteral("/Smith__.PJC");
        ASSERT_TRUE(TmgTest::WriteText(pjc, *c.file ? QByteArray() : QByteArray(c.content)));
        if (*c.file)
            ASSERT_TRUE(TmgTest::WriteText(dir.path() + QLatin1Char('/') + QLatin1String(c.file), c.content));
        CImportTmg importer;
        importer.SetPrefixForTest(QStringLiteral("Smith_"));
        importer.ReadVersion(dir.path());
        EXPECT_EQ(importer.MajorVersion(), c.major);
        EXPECT_EQ(importer.MinorVersion(), c.minor);
        EXPECT_EQ(importer.FieldSeparator(), c.narrowSeparator ? QString(QChar(0xFF)) : QStringLiteral("$!&"));
    }
}

TEST_F(ImportTmgTest, SmallProjectBecomesRecordsWithLog)
{
    const QString pjc = TmgTest::WriteSmallProject(m_db);
    ASSERT_FALSE(pjc.isEmpty());
    m_hooks.codeMap = QStringLiteral(LINDOREL_SOURCE_DIR "/data/general/tmg_code_map.qkdata");
    CImportTmg importer;
    TmgImportOptions options;
    options.languageChoice = 3;
    options.language = QStringLiteral("ENGLISH");
    ASSERT_EQ(Import(pjc, importer, options), CImporter::kCompleted) << importer.Problems().join(u'\n').toStdString();
    EXPECT_EQ(importer.TablePrefix(), QStringLiteral("Penrose_"));
    EXPECT_EQ(importer.MajorVersion(), 9);
    EXPECT_TRUE(m_progress.texts.contains(QStringLiteral("Step 1 of 13: Importing Repository records")));
    EXPECT_TRUE(m_progress.texts.contains(QStringLiteral("Step 13 of 13: Importing tag type definitions")))
        << m_progress.texts.join(u'|').toStdString();
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1);
    const QString ged = Gedcom();
    // Names with their parts, sex, reference, flags.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Arthur /Penrose/\n2 NPFX Rev."))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 REFN AP-1")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Printed"))) << "the custom flag";
    EXPECT_TRUE(ged.contains(QStringLiteral("Living")));
    // The family of the marriage with the child; the marriage fact.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 MARR\n2 DATE ABT 1901\n2 PLAC Truro, Cornwall")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 CHIL @I3@")));
    // The birth with its date, place, citation (reference, surety) and witness.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT\n2 DATE 12 APR 1905\n2 PLAC Truro, Cornwall")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 PAGE folio 7")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 QUAY 3")));
    EXPECT_TRUE(ged.contains(QStringLiteral("4 TEXT Entry 7")) || ged.contains(QStringLiteral("TEXT Entry 7")));
    EXPECT_TRUE(ged.contains(QStringLiteral("3 ROLE Witness")));
    EXPECT_TRUE(ged.contains(QStringLiteral("{individual} held the baby {date}"))) << ged.toStdString();
    // The source: title, type, note from its elements, repository with call number.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Truro parish registers")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Author: Rev. Hicks")));
    EXPECT_TRUE(ged.contains(QStringLiteral("2 CALN P/12")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 NAME Kresen Kernow")));
    // The exhibit's embedded picture as a file of the project.
    EXPECT_TRUE(QFileInfo(m_project + QStringLiteral("/Media/Image001.jpg")).isFile());
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/Image001.jpg")));
    // The log, with the converted witness sentence.
    if (qEnvironmentVariableIsSet("TMG_TEST_DUMP"))
        std::fprintf(stderr, "%s\n%s\n", qPrintable(ged), qPrintable(importer.Problems().join(u'\n')));
    ASSERT_FALSE(importer.LogPath().isEmpty());
    EXPECT_TRUE(importer.LogPath().startsWith(m_project + QStringLiteral("/Log Files/")));
    EXPECT_TRUE(importer.LogPath().endsWith(QStringLiteral(" Import Log.kwt")));
    QFile log(importer.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Import from TMG, ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Local Sentences")));
    EXPECT_TRUE(text.contains(QStringLiteral("| [W] held the baby[D] | {individual} held the baby {date} </row>")))
        << text.toStdString();
    EXPECT_TRUE(TempCopies().isEmpty());
}

TEST_F(ImportTmgTest, DatasetsAndCancelLeaveNoTemporaryCopies)
{
    struct Case
    {
        const char *name;
        bool two;
        int answer;          // the dialog's answer; -1 Cancel
        const char *version; // "" version 9 (no copies), else the .VER line
        int result;
        int asked;
        int people;
    };
    const Case cases[] = {
        {"two data sets, first chosen", true, 1, "", CImporter::kCompleted, 1, 3},
        {"two data sets, second chosen (empty)", true, 2, "", CImporter::kCompleted, 1, 0},
        {"two data sets, cancelled", true, -1, "", CImporter::kCancelled, 1, 0},
        {"old project, cancelled choice", true, -1, "TMG Version 6.2", CImporter::kCancelled, 1, 0},
        {"old project, one data set list missing", false, -1, "TMG Version 6.2", CImporter::kCompleted, 0, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllData();
        QTemporaryDir dir;
        const QString pjc = TmgTest::WriteSmallProject(dir.path(), c.two);
        if (*c.version)
            TmgTest::WriteText(dir.path() + QStringLiteral("/Penrose__.VER"), c.version);
        m_hooks = Hooks();
        m_hooks.answer = c.answer;
        CImportTmg importer;
        EXPECT_EQ(Import(pjc, importer), c.result);
        EXPECT_EQ(m_hooks.asked, c.asked);
        if (c.two) {
            ASSERT_EQ(m_hooks.offered.size(), 2);
        }
        EXPECT_EQ(CDataNode::GetRecordCount(0), c.people);
        EXPECT_TRUE(importer.TempFolder().isEmpty());
        EXPECT_TRUE(TempCopies().isEmpty()) << TempCopies().join(u',').toStdString();
    }
}

TEST_F(ImportTmgTest, CancelDuringTheTemporaryCopyRemovesIt)
{
    const QString pjc = TmgTest::WriteSmallProject(m_db);
    TmgTest::WriteText(m_db + QStringLiteral("/Penrose__.VER"), "TMG Version 7.0");
    ScriptedProgress progress;
    progress.cancelAt = QStringLiteral("temporary");
    CUtMessageScript messages;
    CImportTmg importer;
    EXPECT_EQ(Import(pjc, importer, TmgImportOptions(), &progress), CImporter::kCancelled);
    EXPECT_EQ(messages.Count(), 0) << "no disk-space message after Cancel";
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_TRUE(TempCopies().isEmpty());
}

TEST_F(ImportTmgTest, DatesByVersion)
{
    struct Case
    {
        int major, minor;
        const char *text;
        const char *gedcom;   // "" no date
    };
    const Case cases[] = {
        {6, 0, "119650115000000000000", "BEF 15 JAN 1965"},
        {3, 2, "119650115020000000000", "ABT 15 JAN 1965"},
        {3, 2, "119650115070000000000", "15 JAN 1965"},
        {6, 0, "119650115050000000000", "AFT 15 JAN 1965"},
        {6, 0, "119650115070000000000", "FROM 15 JAN 1965"},
        {6, 0, "119650115051970000000", "BET 15 JAN 1965 AND 1970"},
        {6, 0, "11965011503000000000?", "ABT 15 JAN 1965"},
        {6, 0, "119650115030000000000", "15 JAN 1965"},
        {6, 0, "119650000030000000000", "1965"},
        {6, 0, "0circa 1850", "(circa 1850)"},
        {6, 0, "1196501150", ""},
        {6, 0, "100000115030000000000", ""},
        {6, 0, "", ""},
        {6, 0, "2whatever", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CImportTmg importer;
        importer.SetVersionForTest(c.major, c.minor);
        CDateValue date;
        const bool set = importer.ConvertDate(QString::fromLatin1(c.text), date);
        EXPECT_EQ(set, *c.gedcom != 0);
        if (set && *c.gedcom)
            EXPECT_EQ(date.ToGedcom(), QString::fromLatin1(c.gedcom));
    }
}

TEST_F(ImportTmgTest, OldNamesAndAttributeValues)
{
    CImportTmg importer;
    importer.SetVersionForTest(4, 0);
    struct NameCase
    {
        const char *text, *name, *prefix, *suffix;
    };
    const NameCase names[] = {
        {"Smith$!&Dr$!&John Paul$!&Jr", "John Paul /Smith/", "Dr", "Jr"},
        {"$!&$!&John", "John //", "", ""},
        {"", "", "", ""},
        {"Smith$!&$!&$!&$!&dropped", "/Smith/", "", ""},
    };
    for (const NameCase &c : names) {
        SCOPED_TRACE(c.text);
        QString prefix, given, suffix;
        EXPECT_EQ(importer.SplitOldName(QString::fromLatin1(c.text), &prefix, &given, &suffix), QLatin1String(c.name));
        EXPECT_EQ(prefix, QLatin1String(c.prefix));
        EXPECT_EQ(suffix, QLatin1String(c.suffix));
    }
    struct ValueCase
    {
        int option;
        const char *memo, *value;
    };
    const ValueCase values[] = {
        {0, "Blacksmith. Later moved to York.", "Blacksmith."},
        {0, "Cook\r\nand maid", "Cook"},
        {1, "Cook. Maid\nlater", "Cook. Maid"},
        {2, "Anything", ""},
    };
    for (const ValueCase &c : values) {
        SCOPED_TRACE(c.memo);
        TmgImportOptions o;
        o.attributeValues = c.option;
        importer.SetOptionsForTest(o);
        EXPECT_EQ(importer.AttributeValueFromMemo(QString::fromLatin1(c.memo)), QLatin1String(c.value));
    }
}

TEST_F(ImportTmgTest, FamiliesFlagsAndPlaceParts)
{
    const QString p = QStringLiteral("Smith_");
    const QString pjc = m_db + QStringLiteral("/Smith__.pjc");
    ASSERT_TRUE(TmgTest::WriteText(pjc, "[Stamp]\r\nPjcVersion=12\r\n"));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("$"),
                               {{{"Per_no", 1}, {"Ref_id", 1}, {"Sex", "M"}, {"Living", "Y"}},
                                {{"Per_no", 2}, {"Ref_id", 2}, {"Sex", "F"}, {"Multibirth", "10"}, {"Ance_int", "0"}},
                                {{"Per_no", 3}, {"Ref_id", 3}, {"Father", 1}, {"Mother", 2}, {"Birthorder", "2"}},
                                {{"Per_no", 4}, {"Ref_id", 4}, {"Father", 1}, {"Mother", 2}, {"Birthorder", "1"},
                                 {"Adopted", "y"}, {"Flag2", "x"}},
                                {{"Per_no", 5}, {"Ref_id", 5}, {"Father", 1}, {"Mother", 2}, {"Birthorder", "3"}},
                                {{"Per_no", 6}, {"Ref_id", 6}, {"Mother", 7}, {"Flag1", "Y"}},
                                {{"Per_no", 7}, {"Ref_id", 7}, {"Sex", "F"}},
                                {{"Per_no", 8}, {"Ref_id", 8}, {"Sex", "M"}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("N"), {}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("ND"), {}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("NPV"), {}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("T"),
                               {{{"Etypenum", 1004}, {"Gedcom_tag", "MARR"}, {"Etypename", "Marriage"}},
                                {{"Etypenum", 2}, {"Gedcom_tag", "BIRT"}, {"Etypename", "Baptism of Adult"}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("G"),
                               {{{"Recno", 1}, {"Etype", 1004}, {"Per1", 1}, {"Per2", 2}},
                                {{"Recno", 2}, {"Etype", 1004}, {"Per1", 1}, {"Per2", 2}, {"Placenum", 5}},
                                {{"Recno", 3}, {"Etype", 2}, {"Per1", 8}, {"Per2", 1}}}));
    // Place parts of types 1, 2 and 4; a comma inside a part.
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("PD"),
                               {{{"Uid", 1}, {"Value", "Truro"}}, {{"Uid", 2}, {"Value", "Kenwyn, St Clement"}},
                                {{"Uid", 3}, {"Value", "England"}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("PPV"),
                               {{{"Recno", 5}, {"Uid", 3}, {"Type", 4}}, {{"Recno", 5}, {"Uid", 1}, {"Type", 1}},
                                {{"Recno", 5}, {"Uid", 2}, {"Type", 2}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("F"), {{{"Child", 6}, {"Parent", 8}}, {{"Child", 3}, {"Parent", 1}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("C"),
                               {{{"Flaglabel", "Living"}, {"Flagfield", "FLAG1"}},
                                {{"Flaglabel", "Research status"}, {"Flagfield", "FLAG2"}},
                                {{"Flaglabel", "Bad"}, {"Flagfield", "FLAG1; x"}}}));
    CImportTmg importer;
    ASSERT_EQ(Import(pjc, importer), CImporter::kCompleted) << importer.Problems().join(u'\n').toStdString();
    EXPECT_TRUE(importer.HasPlaceParts());
    const QString ged = Gedcom();
    // Two marriages of one couple: one family with both marriages, the place by its parts.
    EXPECT_EQ(ged.count(QStringLiteral("0 @F")), 3) << ged.toStdString();
    EXPECT_EQ(ged.count(QStringLiteral("1 MARR")), 2);
    EXPECT_TRUE(ged.contains(QStringLiteral("2 PLAC Truro, Kenwyn; St Clement,, England"))) << ged.toStdString();
    // Birth order 2, 1, 3 read in that order: 4, 3, 5.
    const int c4 = ged.indexOf(QStringLiteral("1 CHIL @I4@")), c3 = ged.indexOf(QStringLiteral("1 CHIL @I3@")),
              c5 = ged.indexOf(QStringLiteral("1 CHIL @I5@"));
    EXPECT_TRUE(c4 >= 0 && c4 < c3 && c3 < c5) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("PEDI adopted")) || ged.contains(QStringLiteral("PEDI Adopted")));
    // Person 6: mother 7 alone, and father 8 alone from the parent-child row.
    EXPECT_TRUE(ged.contains(QStringLiteral("Living2"))) << "a flag label taken by a visible flag";
    EXPECT_TRUE(ged.contains(QStringLiteral("Research st_x")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Multibirth")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Ancestor Interest")));
    // A birth tag with another name becomes a custom event; the second
    // principal is a witness "Principal 2".
    EXPECT_TRUE(ged.contains(QStringLiteral("Baptism of Adult")));
    EXPECT_TRUE(ged.contains(QStringLiteral("ROLE Principal 2")));
}

TEST_F(ImportTmgTest, WitnessRowsBySentenceMode)
{
    struct Case
    {
        int mode;
        bool withSentenceColumn;
        int sentences;   // sentence overrides made
        int spouses;     // witnesses "Spouse"
        int seconds;     // witnesses "Principal 2"
    };
    // Without sentences (mode 3) a principal's row without a memo writes nothing.
    const Case cases[] = {{2, true, 4, 3, 2}, {3, false, 0, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ClearAllData();
        QTemporaryDir dir;
        const QString db = dir.path();
        const QString p = QStringLiteral("Smith_");
        const QString pjc = db + QStringLiteral("/Smith__.pjc");
        ASSERT_TRUE(TmgTest::WriteText(pjc, "[Stamp]\r\nPjcVersion=12\r\n"));
        ASSERT_TRUE(TmgTest::Write(db, p, QStringLiteral("$"),
                                   {{{"Per_no", 1}, {"Ref_id", 1}, {"Sex", "M"}},
                                    {{"Per_no", 2}, {"Ref_id", 2}, {"Sex", "F"}},
                                    {{"Per_no", 3}, {"Ref_id", 3}, {"Sex", "M"}},
                                    {{"Per_no", 4}, {"Ref_id", 4}, {"Sex", "F"}}}));
        for (const char *t : {"N", "ND", "NPV"})
            ASSERT_TRUE(TmgTest::Write(db, p, QString::fromLatin1(t), {}));
        ASSERT_TRUE(TmgTest::Write(db, p, QStringLiteral("T"),
                                   {{{"Etypenum", 1004}, {"Gedcom_tag", "MARR"}, {"Etypename", "Marriage"}},
                                    {{"Etypenum", 2}, {"Gedcom_tag", "EVEN"}, {"Etypename", "Meeting"}},
                                    {{"Etypenum", 3}, {"Gedcom_tag", "BIRT"}, {"Etypename", "Birth"}}}));
        ASSERT_TRUE(TmgTest::Write(db, p, QStringLiteral("G"),
                                   {{{"Recno", 10}, {"Etype", 2}, {"Per1", 1}, {"Per2", 3}},
                                    {{"Recno", 11}, {"Etype", 1004}, {"Per1", 1}, {"Per2", 2}},
                                    {{"Recno", 12}, {"Etype", 3}, {"Per1", 4}, {"Efoot", "Born at home"}}}));
        QStringList drop;
        if (!c.withSentenceColumn)
            drop << QStringLiteral("Wsentence");
        ASSERT_TRUE(TmgTest::Write(
            db, p, QStringLiteral("E"),
            {// The second principal's row: onto the fact's witness "Principal 2".
             {{"Eper", 3}, {"Gnum", 10}, {"Role", "00001"}, {"Wsentence", "[P] met [PO]"}, {"Witmemo", "memo3"}},
             // The first principal's row without sentence or memo: nothing.
             {{"Eper", 1}, {"Gnum", 10}, {"Role", "00001"}},
             // Both spouses of the marriage with sentences: two witnesses "Spouse".
             {{"Eper", 1}, {"Gnum", 11}, {"Role", "00001"}, {"Wsentence", "[P] married [PO]"}},
             {{"Eper", 2}, {"Gnum", 11}, {"Role", "00001"}, {"Wsentence", "x"}},
             // A role "principal" of someone else on a family fact: "Spouse".
             {{"Eper", 3}, {"Gnum", 11}, {"Role", "principal"}},
             // The principal's own sentence on a fact that has a note: a witness "Principal 2".
             {{"Eper", 4}, {"Gnum", 12}, {"Role", "00001"}, {"Wsentence", "[P] was born"}}},
            drop));
        CImportTmg importer;
        TmgImportOptions options;
        options.sentenceMode = c.mode;
        options.languageChoice = 0;
        ASSERT_EQ(Import(pjc, importer, options), CImporter::kCompleted) << importer.Problems().join(u'\n').toStdString();
        const QString ged = Gedcom();
        EXPECT_EQ(ged.count(QStringLiteral("ROLE Spouse")), c.spouses) << ged.toStdString();
        EXPECT_EQ(ged.count(QStringLiteral("ROLE Principal 2")), c.seconds) << ged.toStdString();
        EXPECT_EQ(ged.count(QStringLiteral("_SENT")), c.sentences) << ged.toStdString();
        EXPECT_TRUE(ged.contains(QStringLiteral("memo3")));
        if (c.sentences)
            EXPECT_TRUE(ged.contains(QStringLiteral("_SENT [P] met [PO]")));
    }
}

TEST_F(ImportTmgTest, ExhibitsWithCountersAndCopies)
{
    const QString p = QStringLiteral("Smith_");
    const QString pjc = m_db + QStringLiteral("/Smith__.pjc");
    ASSERT_TRUE(TmgTest::WriteText(pjc, "[Stamp]\r\nPjcVersion=12\r\n"));
    ASSERT_TRUE(TmgTest::WriteText(m_db + QStringLiteral("/photo.jpg"), TmgTest::Jpeg()));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("$"), {{{"Per_no", 1}, {"Ref_id", 1}, {"Sex", "F"}}}));
    for (const char *t : {"N", "ND", "NPV", "E", "S", "M", "R", "W", "U", "A", "C", "F"})
        ASSERT_TRUE(TmgTest::Write(m_db, p, QString::fromLatin1(t), {}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("T"), {{{"Etypenum", 1}, {"Gedcom_tag", "BIRT"}, {"Etypename", "Birth"}}}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("G"), {{{"Recno", 5}, {"Etype", 1}, {"Per1", 1}}}));
    ASSERT_TRUE(TmgTest::Write(
        m_db, p, QStringLiteral("I"),
        {// An embedded picture and a file: two media records, both the person's (not the event's).
         {{"Xname", "Portrait"}, {"Image", TmgTest::Jpeg()}, {"Ifilename", "photo.jpg"}, {"Id_person", 1},
          {"Id_event", 5}, {"Descript", "Studio"}},
         // The same file again: a numbered copy.
         {{"Ifilename", "photo.jpg"}, {"Id_event", 5}},
         // A missing file keeps its path and is counted.
         {{"Afilename", "C:\\gone\\lost.wav"}},
         // An embedded text: its title, no note from the description.
         {{"Xname", "Letter"}, {"Text", "Dear Ivy"}, {"Descript", "Not a note"}}}));
    CImportTmg importer;
    ASSERT_EQ(Import(pjc, importer), CImporter::kCompleted) << importer.Problems().join(u'\n').toStdString();
    EXPECT_EQ(importer.mediaNotFound, 1);
    EXPECT_EQ(importer.mediaNotCopied, 0);
    for (const char *file : {"Image001.jpg", "photo.jpg", "photo (2).jpg", "TextFile001.txt"})
        EXPECT_TRUE(QFileInfo(m_project + QStringLiteral("/Media/") + QLatin1String(file)).isFile()) << file;
    EXPECT_EQ(CDataNode::GetRecordCount(7), 5);
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("lost.wav"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/photo (2).jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("TITL Letter")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Not a note")));
    EXPECT_EQ(ged.count(QStringLiteral("NOTE Studio")), 2) << "the picture and the file of the first exhibit";
    const int person = ged.indexOf(QStringLiteral("0 @I1@ INDI"));
    const int next = ged.indexOf(QStringLiteral("\n0 "), person + 1);
    EXPECT_EQ(ged.mid(person, next - person).count(QStringLiteral("1 OBJE")), 2) << ged.toStdString();
}

// Exhibits written on Windows: "C:\Photos\x.jpg" with x.jpg beside the
// project is imported (copied into the project's Media folder), a share's
// path is found in the folder the user named, and a file found nowhere is
// counted and named in the import log.
TEST_F(ImportTmgTest, WindowsExhibitPathsFoundBesideTheProjectOrInTheNamedFolder)
{
    const QString p = QStringLiteral("Smith_");
    const QString pjc = m_db + QStringLiteral("/Smith__.pjc");
    const QString search = m_dir.path() + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(search));
    ASSERT_TRUE(TmgTest::WriteText(pjc, "[Stamp]\r\nPjcVersion=12\r\n"));
    ASSERT_TRUE(TmgTest::WriteText(m_db + QStringLiteral("/x.jpg"), TmgTest::Jpeg()));
    ASSERT_TRUE(TmgTest::WriteText(search + QStringLiteral("/y.jpg"), TmgTest::Jpeg()));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("$"), {{{"Per_no", 1}, {"Ref_id", 1}, {"Sex", "F"}}}));
    for (const char *t : {"N", "ND", "NPV", "E", "S", "M", "R", "W", "U", "A", "C", "F", "T", "G"})
        ASSERT_TRUE(TmgTest::Write(m_db, p, QString::fromLatin1(t), {}));
    ASSERT_TRUE(TmgTest::Write(m_db, p, QStringLiteral("I"),
                               {{{"Xname", "Portrait"}, {"Ifilename", "C:\\Photos\\x.jpg"}, {"Id_person", 1}},
                                {{"Xname", "Wedding"}, {"Ifilename", "\\\\server\\share\\y.jpg"}, {"Id_person", 1}},
                                {{"Xname", "Gone"}, {"Ifilename", "C:\\Photos\\z.jpg"}, {"Id_person", 1}}}));
    CImportTmg importer;
    importer.mediaSearchFolder = search;
    ASSERT_EQ(Import(pjc, importer), CImporter::kCompleted) << importer.Problems().join(u'\n').toStdString();
    EXPECT_EQ(importer.mediaNotFound, 1);
    EXPECT_EQ(importer.mediaNotCopied, 0);
    for (const char *file : {"x.jpg", "y.jpg"})
        EXPECT_TRUE(QFileInfo(m_project + QStringLiteral("/Media/") + QLatin1String(file)).isFile()) << file;
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("FILE Media/x.jpg"))) << ged.toStdString();
    EXPECT_TRUE(ged.contains(QStringLiteral("FILE Media/y.jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("C:\\Photos\\z.jpg")));
    QFile log(importer.LogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << importer.LogPath().toStdString();
    const QString logText = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logText.contains(QStringLiteral("z.jpg"))) << logText.toStdString();
    EXPECT_FALSE(logText.contains(QStringLiteral("Not found: C:\\Photos\\x.jpg")));
}

TEST_F(ImportTmgTest, InfoFieldsAndSurety)
{
    const QString info = QStringLiteral("A$!&$!&C");
    int position = 0, group = 0;
    QString value;
    CImportTmg::NextInfoField(info, &position, &group, &value);
    EXPECT_EQ(value, QStringLiteral("A"));
    EXPECT_EQ(group, 1);
    CImportTmg::NextInfoField(info, &position, &group, &value);
    EXPECT_EQ(value, QStringLiteral("C"));
    EXPECT_EQ(group, 3);
    CImportTmg::NextInfoField(info, &position, &group, &value);
    EXPECT_EQ(group, -1);
    int lowest = 4;
    for (const char *s : {"3", "2", "-", "", " "})
        lowest = CImportTmg::LowerSurety(QString::fromLatin1(s), lowest);
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(CImportTmg::LowerSurety(QString(), 4), 4);
}

} // namespace
