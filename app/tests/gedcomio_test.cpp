#include "appfixture.h"

#include "app/modelgedcomio.h"
#include "app/qkdoc.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/schema/typenode.h"
#include "testing/quietsink.h"

namespace {
QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's lines after the header record (the header names the file and
// the time of writing).
QStringList linesAfterHeader(const QString &path)
{
    QStringList lines = QString::fromUtf8(readFileBytes(path)).split(QStringLiteral("\r\n"));
    qsizetype i = 1;
    while (i < lines.size() && !lines[i].startsWith(QLatin1String("0 ")))
        ++i;
    return lines.mid(i);
}

// The record tree on the installed schema, without the rest of the application.
class GedcomIo : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(InitDataTree(&m_sink));
    }
    void TearDown() override
    {
        FreeDataTree();
        CTypeNode::FreeTree();
        AppTest::TearDown();
    }
    LindorelTest::QuietSink m_sink;
};
} // namespace

// Catches lines lost or changed between reading and writing (custom tags,
// note records with continuations, "@" in text, unknown record kinds): the
// writer puts the fields in the schema's order, so a file it wrote reads and
// writes back to the same lines.
TEST_F(GedcomIo, ReadWrite_SecondRoundTripKeepsEveryLine)
{
    const QString source = LindorelTest::dataDir() + QStringLiteral("/roundtrip.ged");
    CModelGedcomIo io;
    const GedcomIoResult result = io.Read(source, GedcomIoOptions());
    EXPECT_EQ(result.cause, 0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.versionClass, 1);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
    const QString first = Home() + QStringLiteral("/first.ged");
    QString error;
    bool exception = true;
    ASSERT_TRUE(io.Write(first, first, &error, &exception)) << error.toStdString();
    EXPECT_FALSE(exception);
    ClearAllData();
    ASSERT_EQ(io.Read(first, GedcomIoOptions()).status, 0);
    const QString second = Home() + QStringLiteral("/second.ged");
    ASSERT_TRUE(io.Write(second, second, &error, &exception)) << error.toStdString();
    const QStringList lines = linesAfterHeader(second);
    EXPECT_EQ(lines, linesAfterHeader(first));
    for (const char *kept : {"1 _PETNAME Nell", "1 CONT on two lines.", "1 NOTE Ellen kept a diary with an @@ sign in it.",
                             "0 @Z1@ _MYREC", "1 _WHAT kept as it is"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(kept))) << kept;
}

// Catches the reader's statuses: no records, no trailer, missing file.
TEST_F(GedcomIo, Read_StatusesOfDamagedFiles)
{
    const struct { const char *text; int status; } cases[] = {
        {"just some text\r\n", 1},
        {"0 HEAD\r\n1 SOUR LINDOREL\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n", 2},
        {"0 HEAD\r\n1 SOUR X\r\n0 @I1@ INDI\r\n0 TRLR\r\n", 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ClearAllData();
        const QString path = Home() + QStringLiteral("/case%1.ged").arg(++n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        file.close();
        CModelGedcomIo io;
        EXPECT_EQ(io.Read(path, GedcomIoOptions()).status, c.status);
    }
    CModelGedcomIo io;
    const GedcomIoResult missing = io.Read(Home() + QStringLiteral("/none.ged"), GedcomIoOptions());
    EXPECT_EQ(missing.cause, 2);
}

// Catches duplicate record ids silently merged or dropped.
TEST_F(GedcomIo, Read_DuplicateIds_FlaggedAndKept)
{
    const QString path = Home() + QStringLiteral("/dup.ged");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\r\n0 @I1@ INDI\r\n1 NAME A /B/\r\n0 @I1@ INDI\r\n1 NAME C /D/\r\n0 TRLR\r\n");
    file.close();
    CModelGedcomIo io;
    const GedcomIoResult result = io.Read(path, GedcomIoOptions());
    EXPECT_TRUE(result.duplicateIds);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 2);
}

// Catches a sample project that does not load cleanly or loses records or
// lines when saved.
TEST_F(GedcomIo, SampleProject_ReadsCleanlyAndWritesBackItsRecords)
{
    const QString sample = QStringLiteral(LINDOREL_BUILD_DATA_DIR
        "/Samples/Lindorel Sample Project/Lindorel Sample Project.qk_data/Lindorel Sample Project.ged");
    CModelGedcomIo io;
    const GedcomIoResult result = io.Read(sample, GedcomIoOptions());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.versionClass, 1);
    EXPECT_TRUE(result.errorText.isEmpty()) << result.errorText.toStdString();
    EXPECT_EQ(CDataNode::GetRecordCount(0), 40);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 14);
    EXPECT_EQ(CDataNode::GetRecordCount(3), 5);
    EXPECT_EQ(CDataNode::GetRecordCount(2), 2);
    const QString target = Home() + QStringLiteral("/sample.ged");
    QString error;
    ASSERT_TRUE(io.Write(target, target, &error, nullptr)) << error.toStdString();
    ClearAllData();
    ASSERT_EQ(io.Read(target, GedcomIoOptions()).status, 0);
    EXPECT_EQ(CDataNode::GetRecordCount(0), 40);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 14);
    const QString again = Home() + QStringLiteral("/again.ged");
    ASSERT_TRUE(io.Write(again, again, &error, nullptr)) << error.toStdString();
    EXPECT_EQ(linesAfterHeader(again), linesAfterHeader(target));
}

namespace {

// The real reader, counting the reads the document asks for and the reads
// of the file that each makes (its rereads for duplicate ids).
class CountingIo : public IGedcomIo
{
public:
    GedcomIoResult Read(const QString &path, const GedcomIoOptions &options) override
    {
        ++reads;
        GedcomIoOptions counted = options;
        counted.onHeader = [this, &options](int versionClass) {
            // The records are not read yet when the questions are asked.
            individualsAtHeader = CDataNode::GetRecordCount(0);
            return options.onHeader ? options.onHeader(versionClass) : true;
        };
        counted.beforeReread = [this, &options] {
            ++rereads;
            if (options.beforeReread)
                options.beforeReread();
        };
        return m_real.Read(path, counted);
    }
    bool Write(const QString &path, const QString &realPath, QString *error, bool *exception) override
    {
        return m_real.Write(path, realPath, error, exception);
    }
    int reads = 0;
    int rereads = 0;
    int individualsAtHeader = -1;

private:
    CModelGedcomIo m_real;
};

class DocumentOpen : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
};

} // namespace

// Catches a file read twice to learn its version (a read of the header, then
// the file with the options the version asks for), the version questions
// asked after the records were read, and the rereading of another program's
// file with duplicate ids lost: each file is read once, except that one.
TEST_F(DocumentOpen, LoadFile_ReadsOnceAndAsksAtTheHeader)
{
    ASSERT_TRUE(StartApp());
    m_app->SetSuppressWarningsOnLoad(true);
    auto io = std::make_unique<CountingIo>();
    CountingIo *counting = io.get();
    m_app->SetGedcomIo(std::move(io));
    struct Case
    {
        const char *name;
        const char *text;
        int rereads;
        int individuals;
        int firstId;
    };
    const Case cases[] = {
        {"own.ged", "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0\r\n0 @I4@ INDI\r\n0 @I4@ INDI\r\n0 TRLR\r\n", 0, 2, 4},
        {"earlier.ged", "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 6.0\r\n0 @I4@ INDI\r\n0 @I5@ INDI\r\n0 TRLR\r\n", 0, 2, 4},
        {"other.ged", "0 HEAD\r\n1 SOUR OTHERPROG\r\n0 @I4@ INDI\r\n0 @I5@ INDI\r\n0 TRLR\r\n", 0, 2, 4},
        {"otherdup.ged", "0 HEAD\r\n1 SOUR OTHERPROG\r\n0 @I4@ INDI\r\n0 @I4@ INDI\r\n0 TRLR\r\n", 1, 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Home() + QLatin1Char('/') + QString::fromLatin1(c.name);
        AppTestWriteFile(path, c.text);
        counting->reads = counting->rereads = 0;
        counting->individualsAtHeader = -1;
        EXPECT_TRUE(m_app->GetDocument()->LoadFile(path, nullptr));
        EXPECT_EQ(counting->reads, 1);
        EXPECT_EQ(counting->rereads, c.rereads);
        // At most the record line that ends the header is read.
        EXPECT_GE(counting->individualsAtHeader, 0);
        EXPECT_LE(counting->individualsAtHeader, 1);
        EXPECT_EQ(CDataNode::GetRecordCount(0), c.individuals);
        ASSERT_NE(CDataNode::GetRecordRoot(0)->GetFirstChild(), nullptr);
        EXPECT_EQ(static_cast<CRecordNode *>(CDataNode::GetRecordRoot(0)->GetFirstChild())->GetRecordId(), c.firstId);
    }
}
