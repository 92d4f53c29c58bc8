// The Genbox importer on a database written by our own Jet 4 writer
// (import/tests/data/genbox_small.txt, made at build time): dates and
// places, what each step makes with the edge cases of the tables, the
// template fallback, Cancel, media folder codes and the dispatch.

#include "import/genbox/importgdb.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A progress that cancels once the given step has stepped n rows.
class GdbProgress final : public CImportProgress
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

// Answers the media folder questions from a list ("" skip, "!" cancel).
class GdbHooks final : public CGdbImportHooks
{
public:
    int AskMediaFolder(const QString &code, const QString &, const QString &initial, QString *folder) override
    {
        asked.append(code);
        initials.append(initial);
        const QString answer = answers.isEmpty() ? QStringLiteral("!") : answers.takeFirst();
        if (answer == QLatin1String("!"))
            return kCancel;
        if (answer.isEmpty())
            return kSkip;
        *folder = answer;
        return kOk;
    }
    QStringList answers;
    QStringList asked;
    QStringList initials;
};

class ImportGdbTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        ClearAllData();
        m_project = m_dir.path() + QStringLiteral("/project");
        QDir().mkpath(m_project);
        m_gdb = m_dir.path() + QStringLiteral("/db/Data.GDB");
        QDir().mkpath(m_dir.path() + QStringLiteral("/db"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINDOREL_GENBOX_FIXTURE), m_gdb));
        // The media the database names: "Pics" under pics/, one absent.
        m_pics = m_dir.path() + QStringLiteral("/pics");
        QDir().mkpath(m_pics + QStringLiteral("/sub"));
        for (const QString &f : {QStringLiteral("/photo.jpg"), QStringLiteral("/sub/photo.jpg")}) {
            QFile out(m_pics + f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("jpeg");
        }
    }
    void TearDown() override { SetGdbImportHooks(nullptr); }

    // The fixture's tables, changed by the caller, written as Data.GDB.
    void Rewrite(const std::function<void(QList<jetwriter::Table> &)> &change)
    {
        QFile in(QStringLiteral(LINDOREL_TEST_DATA_DIR "/genbox_small.txt"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QList<jetwriter::Table> tables;
        QString error;
        ASSERT_TRUE(jetwriter::ParseDescription(QString::fromUtf8(in.readAll()), &tables, &error));
        change(tables);
        QFile::remove(m_gdb);
        ASSERT_TRUE(jetwriter::WriteDatabaseFile(tables, m_gdb, &error)) << error.toStdString();
    }

    std::unique_ptr<CImportGdb> Run(bool copyMedia, GdbProgress *progress = nullptr,
                                    ImportMediaFolderList *list = nullptr)
    {
        auto importer = std::make_unique<CImportGdb>();
        importer->progress = progress;
        importer->dataFolder = m_project;
        importer->Run(m_gdb, copyMedia, list, nullptr);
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
    // The GEDCOM text of the record with that cross-reference ("I1").
    static QString Record(const QString &ged, const QString &xref)
    {
        const int at = int(ged.indexOf(QStringLiteral("0 @%1@").arg(xref)));
        if (at < 0)
            return QString();
        const int end = int(ged.indexOf(QStringLiteral("\n0 "), at));
        return ged.mid(at, end < 0 ? -1 : end - at);
    }

    QTemporaryDir m_dir;
    QString m_gdb;
    QString m_project;
    QString m_pics;
};

TEST_F(ImportGdbTest, SortDatesAndDateTexts)
{
    struct Case
    {
        int sortDate;
        const char *text;
        const char *gedcom;   // empty: no date
    };
    const Case cases[] = {
        {187204152, "", "15 APR 1872"},
        {187204150, "", "BEF 15 APR 1872"},
        {187200009, "", "AFT 1872"},
        {187204151, "", "TO 15 APR 1872"},
        {187204153, "", "CAL 15 APR 1872"},
        {187204154, "", "EST 15 APR 1872"},
        {187204155, "", "ABT 15 APR 1872"},
        {187204152, "about Easter", "INT 15 APR 1872 (about Easter)"},
        {187204152, "(about Easter)", "INT 15 APR 1872 (about Easter)"},
        {187001017, "187512310", "BET 1 JAN 1870 AND 31 DEC 1875"},
        {187001017, "sometime", ""},
        {187001017, "", ""},
        {187001018, "", "FROM 1 JAN 1870"},
        {187001018, "187512310", "FROM 1 JAN 1870 TO 31 DEC 1875"},
        {-5000002, "", "50 B.C."},
        {0, "in the spring", "(in the spring)"},
        {0, "", ""},
        {0, "|E|x|in winter", "(|E|x|in winter)"},          // sort date 0: the whole text
        {187204152, "|E|x|in winter", "(in winter)"},        // a text date: after the last "|"
        {187204152, "|Q", ""},                               // a text date of no known form
        {187204156, "a phrase", "(a phrase)"},
        {187204156, "", ""},
        {187204332, "", "APR 1872"},                         // a day of 32 or more is none
        {2, "", ""},                                         // year 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.sortDate) + " " + c.text);
        CDateValue date;
        const bool set = GdbDecodeDate(date, c.sortDate, QString::fromUtf8(c.text));
        EXPECT_EQ(set, *c.gedcom != 0);
        if (set)
            EXPECT_EQ(date.ToGedcom(), QString::fromLatin1(c.gedcom));
    }
    // "|%|" marks the year dual-dated.
    CDateValue dual;
    ASSERT_TRUE(GdbDecodeDate(dual, 172103152, QStringLiteral("|%|")));
    ASSERT_NE(dual.GetSingleDate(), nullptr);
    EXPECT_TRUE(dual.GetSingleDate()->dual);
}

TEST_F(ImportGdbTest, PlaceLevelsSplitAddressAndPlace)
{
    CImportGdb importer;
    QHash<int, CImportGdb::Place> places;
    places.insert(1, {0, 0, QStringLiteral("World")});
    places.insert(2, {1, 1, QStringLiteral("England")});
    places.insert(3, {2, 3, QStringLiteral("Kent")});
    places.insert(4, {3, 5, QStringLiteral("Canterbury")});
    places.insert(5, {4, 6, QStringLiteral("St Mary parish")});
    places.insert(6, {5, 7, QStringLiteral("High Street")});
    places.insert(7, {3, 4, QStringLiteral("Some Town")});
    // A loop of places stops after 14 names.
    places.insert(20, {21, 7, QStringLiteral("A")});
    places.insert(21, {20, 7, QStringLiteral("B")});
    importer.SetPlaces(places);
    const auto compose = [&](int id) {
        QString address, place;
        const int next = importer.ComposePlaceText(id, &address, false, false, 6, 1);
        if (next)
            importer.ComposePlaceText(next, &place, true, true, 1, 1);
        return QStringList{address, place};
    };
    EXPECT_EQ(compose(6), (QStringList{QStringLiteral("High Street, St Mary parish"),
                                       QStringLiteral("Canterbury, Kent, England")}));
    EXPECT_EQ(compose(7), (QStringList{QString(), QStringLiteral("Some Town, Kent, England")}));
    EXPECT_EQ(compose(99), (QStringList{QString(), QString()}));
    EXPECT_EQ(compose(20).first().count(QLatin1Char(',')), 13);
}

TEST_F(ImportGdbTest, ImportsEveryStepWithTheTablesEdgeCases)
{
    ImportMediaFolderList list;
    list.Add(QStringLiteral("Pics"), m_pics, QStringLiteral("\"Pics\"\\photo.jpg"));
    list.Add(QStringLiteral("Docs"), QString(), QStringLiteral("\"Docs\"\\will.pdf"));
    GdbProgress progress;
    auto importer = Run(true, &progress, &list);
    const QString ged = Gedcom();
    // Seventeen steps in order.
    ASSERT_EQ(progress.texts.size(), 18) << progress.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(progress.texts.at(1), QStringLiteral("1/17 Importing individual records"));
    EXPECT_EQ(progress.texts.at(17), QStringLiteral("17/17 Checking data ordering for families"));
    // Individuals: ID 0 makes none; ids kept; sex letters in any case.
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    const QString john = Record(ged, QStringLiteral("I1"));
    EXPECT_TRUE(john.startsWith(QStringLiteral("0 @I1@ INDI\n1 NAME Johnny /Smith/\n1 NAME John /Smith/")))
        << john.toStdString();
    EXPECT_TRUE(john.contains(QStringLiteral("1 SEX M")));
    EXPECT_TRUE(john.contains(QStringLiteral("1 REFN REF-1")));
    EXPECT_TRUE(john.contains(QStringLiteral("AFN-9")));
    EXPECT_TRUE(Record(ged, QStringLiteral("I2")).contains(QStringLiteral("1 SEX F")));
    EXPECT_FALSE(Record(ged, QStringLiteral("I3")).contains(QStringLiteral("1 SEX")));
    EXPECT_TRUE(Record(ged, QStringLiteral("I4")).contains(QStringLiteral("1 SSN 123-45")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Ghost")));
    // Families: two rows of one couple are one family under the later id,
    // with the children of both; a partner is not his own child; a row
    // without known partners makes none; a lone partner has his own.
    EXPECT_EQ(CDataNode::GetRecordCount(1), 2);
    const QString family = Record(ged, QStringLiteral("F11"));
    ASSERT_FALSE(family.isEmpty()) << ged.toStdString();
    EXPECT_EQ(family.count(QStringLiteral("1 CHIL")), 2);
    EXPECT_TRUE(family.contains(QStringLiteral("Family note")));
    EXPECT_TRUE(family.contains(QStringLiteral("2 PAGE family page")));
    EXPECT_TRUE(family.contains(QStringLiteral("1 MARR\n2 DATE BET 1 JAN 1870 AND 31 DEC 1875")));
    EXPECT_TRUE(Record(ged, QStringLiteral("F13")).contains(QStringLiteral("1 MARR\n2 DATE 1900")));
    // Sources: Name is the title, Title a note; with no name the title;
    // the template's name; a source of ID 0 is still made.
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Parish register")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Title: Baptisms 1800-1850")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Census 1851")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Church Record")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Zero source")));
    EXPECT_TRUE(ged.contains(QStringLiteral("1 AUTH The Vicar")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Source note")));
    // Facts: dates, place and address by level, text by kind, ages.
    EXPECT_TRUE(john.contains(QStringLiteral("1 BIRT\n2 DATE 15 APR 1872\n2 PLAC Canterbury, Kent, England\n")))
        << john.toStdString();
    EXPECT_TRUE(john.contains(QStringLiteral("2 ADDR High Street, St Mary parish")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 NOTE Born at home")));
    EXPECT_TRUE(john.contains(QStringLiteral("Fact note")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 CAUS Fever")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 AGE 34y")));
    EXPECT_EQ(john.count(QStringLiteral("2 AGE")), 1);   // "0" adds none
    EXPECT_TRUE(john.contains(QStringLiteral("1 OCCU Blacksmith\n2 DATE (in the spring)")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Not an event row")));
    const QString mary = Record(ged, QStringLiteral("I2"));
    EXPECT_TRUE(mary.contains(QStringLiteral("Chess game"))) << mary.toStdString();
    EXPECT_TRUE(mary.contains(QStringLiteral("Grandmaster")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Title held")));
    EXPECT_TRUE(mary.contains(QStringLiteral("INT 1850 (about Easter)")));
    EXPECT_TRUE(Record(ged, QStringLiteral("I3")).contains(QStringLiteral("50 B.C.")));
    const QString anne = Record(ged, QStringLiteral("I4"));
    EXPECT_TRUE(anne.contains(QStringLiteral("1 CENS\n2 DATE 1 APR 1901\n2 PLAC Canterbury, Kent, England\n")))
        << anne.toStdString();
    EXPECT_TRUE(anne.contains(QStringLiteral("2 NOTE Line one\n3 CONT Line two")));
    EXPECT_TRUE(anne.contains(QStringLiteral("2 AGE 12")));
    // Notes: research notes marked, two notes joined by a blank line.
    EXPECT_TRUE(john.contains(QStringLiteral("[[Research Note: check census]]\n2 CONT\n2 CONT second note")))
        << john.toStdString();
    // Citations: page, lead text as note, excerpt; on facts, people, families.
    EXPECT_TRUE(john.contains(QStringLiteral("3 PAGE p. 12")));
    EXPECT_TRUE(john.contains(QStringLiteral("4 TEXT John, son of")));
    EXPECT_TRUE(john.contains(QStringLiteral("Lead words")));
    EXPECT_TRUE(john.contains(QStringLiteral("2 PAGE p. 3")));
    EXPECT_FALSE(ged.contains(QStringLiteral("never here")));
    // Witnesses with their role; a witness link takes no citation here, so
    // the witness's citation is listed in the log instead.
    EXPECT_TRUE(john.contains(QStringLiteral("2 _WITN @I2@\n3 ROLE Godmother"))) << john.toStdString();
    EXPECT_FALSE(ged.contains(QStringLiteral("witness page")));
    EXPECT_TRUE(importer->LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("witness page")));
    // Media: copied through the code's folder, numbered when the name is
    // taken; a skipped code and a missing file keep the path as read.
    EXPECT_TRUE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo.jpg")));
    EXPECT_TRUE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo (2).jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("Media/photo (2).jpg")));
    EXPECT_TRUE(ged.contains(QStringLiteral("\"Docs\"\\will.pdf")));
    EXPECT_TRUE(ged.contains(QStringLiteral("C:\\Missing\\gone.jpg")));
    EXPECT_EQ(importer->mediaNotFound, 2);
    EXPECT_EQ(importer->mediaNotCopied, 0);
    EXPECT_EQ(CDataNode::GetRecordCount(7), 4);   // the empty row makes none
    // Media links: the primary picture first; "Family" is the family.
    const int first = int(john.indexOf(QStringLiteral("1 OBJE @O1@")));
    const int other = int(john.indexOf(QStringLiteral("1 OBJE @O3@")));
    EXPECT_GE(first, 0) << john.toStdString();
    EXPECT_GT(other, first);
    EXPECT_TRUE(family.contains(QStringLiteral("1 OBJE @O1@")));
}

// Catches "copy media" copying any file the database names into the project:
// only files inside the database's folder or a folder the user gave for a
// media code are copied; the others keep their links and are logged.
TEST_F(ImportGdbTest, MediaOutsideTheDatabaseAndItsFoldersAreNotCopied)
{
    const QString secret = m_dir.path() + QStringLiteral("/private/secret.txt");
    QDir().mkpath(QFileInfo(secret).absolutePath());
    {
        QFile out(secret);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("secret");
    }
    ASSERT_NO_FATAL_FAILURE(Rewrite([&](QList<jetwriter::Table> &tables) {
        for (jetwriter::Table &t : tables) {
            if (t.name != QStringLiteral("Multimedia"))
                continue;
            t.rows.append({6, QStringLiteral("Abs"), QVariant(), QStringLiteral("txt"), secret, QVariant(), QVariant()});
            t.rows.append({7, QStringLiteral("Rel"), QVariant(), QStringLiteral("txt"),
                           QStringLiteral("..\\private\\secret.txt"), QVariant(), QVariant()});
        }
    }));
    ImportMediaFolderList list;
    list.Add(QStringLiteral("Pics"), m_pics, QStringLiteral("\"Pics\"\\photo.jpg"));
    GdbProgress progress;
    auto importer = Run(true, &progress, &list);
    EXPECT_TRUE(QFileInfo::exists(m_project + QStringLiteral("/Media/photo.jpg")));
    EXPECT_FALSE(QFileInfo::exists(m_project + QStringLiteral("/Media/secret.txt")));
    EXPECT_EQ(importer->mediaNotCopied, 2);
    const QString log = importer->LogLines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("Media file outside the database's folder not copied: ") + secret))
        << log.toStdString();
    EXPECT_TRUE(Gedcom().contains(secret));
}

TEST_F(ImportGdbTest, WithoutTemplatesTheSourcesStepRunsAgain)
{
    Rewrite([](QList<jetwriter::Table> &tables) {
        tables.removeIf([](const jetwriter::Table &t) { return t.name == QLatin1String("Source Templates"); });
    });
    GdbProgress progress;
    Run(false, &progress);
    EXPECT_EQ(progress.texts.count(QStringLiteral("4/17 Importing source records")), 2);
    const QString ged = Gedcom();
    EXPECT_TRUE(ged.contains(QStringLiteral("1 TITL Parish register")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Letters")));   // [Ref Type] 'X'
    EXPECT_FALSE(ged.contains(QStringLiteral("Church Record")));
    EXPECT_EQ(progress.texts.size(), 19);
}

TEST_F(ImportGdbTest, CancelInTheFactStepKeepsWhatWasMade)
{
    GdbProgress progress;
    progress.cancelStep = 7;
    progress.cancelAfter = 2;
    Run(false, &progress);
    EXPECT_EQ(progress.texts.last(), QStringLiteral("7/17 Importing individual and family facts"));
    const QString ged = Gedcom();
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    EXPECT_TRUE(ged.contains(QStringLiteral("1 BIRT")));
    EXPECT_FALSE(ged.contains(QStringLiteral("OCCU")));
    EXPECT_FALSE(ged.contains(QStringLiteral("Research Note")));
    EXPECT_FALSE(ged.contains(QStringLiteral("PAGE")));
    EXPECT_EQ(CDataNode::GetRecordCount(7), 0);
}

TEST_F(ImportGdbTest, MediaFolderCodesAreAskedOnceEachLastFoundFirst)
{
    GdbHooks hooks;
    hooks.answers = {QString(), m_pics};   // skip Docs, Pics is the pictures' folder
    SetGdbImportHooks(&hooks);
    CImportGdb importer;
    ImportMediaFolderList list;
    bool cancelled = false;
    ASSERT_TRUE(importer.AskMediaFolders(m_gdb, &list, &cancelled));
    EXPECT_EQ(hooks.asked, (QStringList{QStringLiteral("Docs"), QStringLiteral("Pics")}));
    // The first question starts at the database's folder; a skipped code
    // leaves the start alone.
    EXPECT_EQ(hooks.initials.first(), m_dir.path() + QStringLiteral("/db"));
    EXPECT_EQ(hooks.initials.last(), m_dir.path() + QStringLiteral("/db"));
    ASSERT_NE(list.Find(QStringLiteral("PICS")), nullptr);
    EXPECT_EQ(list.Find(QStringLiteral("pics"))->folder, m_pics);
    EXPECT_EQ(list.Find(QStringLiteral("Pics"))->example, QStringLiteral("\"Pics\"\\photo.jpg"));
    EXPECT_TRUE(list.Find(QStringLiteral("Docs"))->folder.isEmpty());

    // Cancel in the first question abandons: nothing later is asked.
    GdbHooks cancel;
    cancel.answers = {QStringLiteral("!")};
    SetGdbImportHooks(&cancel);
    ImportMediaFolderList second;
    EXPECT_FALSE(importer.AskMediaFolders(m_gdb, &second, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(cancel.asked.size(), 1);
}

TEST_F(ImportGdbTest, TheDispatchRunsItAndADamagedFileLeavesAnEmptyProject)
{
    RegisterGenboxImporter();
    EXPECT_EQ(ImportUnavailableReason(m_gdb), QString());
    int notFound = -1, notCopied = -1;
    ImportFromOtherProgram(nullptr, m_gdb, nullptr, false, &notFound, &notCopied, nullptr, nullptr, m_project);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 6);
    EXPECT_EQ(notFound, 4);   // no folders given for the codes
    ClearAllData();
    QFile bad(m_gdb);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    bool cancelled = false;
    ImportMediaFolderList list;
    EXPECT_TRUE(PrepareImportFromOtherProgram(nullptr, m_gdb, &list, &cancelled));
    ImportFromOtherProgram(nullptr, m_gdb, &list, false, &notFound, &notCopied, nullptr, nullptr, m_project);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 0);
    EXPECT_EQ(notFound, 0);
    RegisterImporter(CImporter::kGenbox, nullptr);
}

} // namespace
