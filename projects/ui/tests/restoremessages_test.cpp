// File > Backup/Restore > Restore Backup... of a GEDCOM backup that cannot be
// unpacked: the user is told which of the things went wrong (the file
// chosen cannot be written, the zipped file is damaged where its entry
// starts, its data cannot be read whole), and nothing is left at the place
// chosen.

#include "projects/ui/zipbackup.h"

#include "core/ui/messageservice.h"
#include "core/utzip.h"
#include "testing/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString RestoreTempPath(const QString &name)
{
    const QString dir = LindorelTest::homeDir() + QStringLiteral("/restoremessages");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Bytes that do not compress, so damage lands in stored data.
QByteArray RestoreNoise(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = char(x);
    }
    return out;
}

QByteArray RmReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool RmWriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}   // namespace

TEST(RestoreMessages, EachFailureHasItsOwnMessage)
{
    // A GEDCOM backup: one .ged entry.
    const QByteArray gedcom = "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE " + RestoreNoise(60000).toBase64() + "\n0 TRLR\n";
    const QByteArray data = gedcom + RestoreNoise(200000);   // partly incompressible
    const QString good = RestoreTempPath(QStringLiteral("good.zip"));
    {
        CUtZipWriter writer;
        ASSERT_TRUE(writer.Open(good));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("Family.ged"), data));
        ASSERT_TRUE(writer.Close());
    }
    const QByteArray archive = RmReadAll(good);
    ASSERT_TRUE(archive.startsWith("PK\x03\x04"));

    // The entry's own header damaged: the directory still names it.
    QByteArray badHeader = archive;
    badHeader[2] = 0;
    badHeader[3] = 0;
    const QString headerZip = RestoreTempPath(QStringLiteral("header.zip"));
    ASSERT_TRUE(RmWriteAll(headerZip, badHeader));
    // Its stored data damaged: the check sum fails at the end.
    QByteArray badData = archive;
    const qsizetype at = badData.indexOf(RestoreNoise(200000).mid(100000, 32));
    ASSERT_GT(at, 0);
    for (int i = 0; i < 64; ++i)
        badData[at + i] = char(badData[at + i] ^ 0x5A);
    const QString dataZip = RestoreTempPath(QStringLiteral("data.zip"));
    ASSERT_TRUE(RmWriteAll(dataZip, badData));

    // A file where the chosen folder should be: nothing can be written there.
    const QString notAFolder = RestoreTempPath(QStringLiteral("plain file"));
    ASSERT_TRUE(RmWriteAll(notAFolder, "in the way"));

    const struct
    {
        const char *what;
        QString zip;
        QString target;
        const char *message;
    } cases[] = {
        {"target not writable", good, notAFolder + QStringLiteral("/Family.ged"),
         "Restore failed.  Unable to write to file specified."},
        {"entry header damaged", headerZip, RestoreTempPath(QStringLiteral("header.ged")),
         "Restore failed.  A file error has occurred with the zipped file."},
        {"entry data damaged", dataZip, RestoreTempPath(QStringLiteral("data.ged")),
         "Restore failed.  An error has occurred."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(IdentifyBackupZip(c.zip, nullptr), 2);
        QStringList said;
        CUtMessageScript messages;
        messages.SetResponder([&said](const QString &text, const QString &, int) {
            said.append(text);
            return int(kIdOk);
        });
        {
            CUtDialogScript files{c.target};
            RestoreBackupFile(nullptr, nullptr, c.zip);
        }
        ASSERT_EQ(said.size(), 1);
        // The message, then the reader's account of the file.
        EXPECT_TRUE(said.first().startsWith(QString::fromLatin1(c.message) + QStringLiteral("\n\n")))
            << said.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.target));
    }

    // The good archive restores whole, and says so.
    const QString restored = RestoreTempPath(QStringLiteral("restored.ged"));
    QStringList said;
    CUtMessageScript messages;
    messages.SetResponder([&said](const QString &text, const QString &, int) {
        said.append(text);
        return int(kIdCancel);   // not opened
    });
    {
        CUtDialogScript files{restored};
        RestoreBackupFile(nullptr, nullptr, good);
    }
    EXPECT_EQ(RmReadAll(restored), data);
    EXPECT_EQ(said, QStringList{QStringLiteral("Restore completed.  Do you wish to open the file you restored?")});
}

// The reader's own account of why an entry did not come out, which the
// restore turns into its words.
TEST(RestoreMessages, ReaderTellsWhatFailed)
{
    const QString zip = RestoreTempPath(QStringLiteral("reader.zip"));
    {
        CUtZipWriter writer;
        ASSERT_TRUE(writer.Open(zip));
        ASSERT_TRUE(writer.AddBytes(QStringLiteral("a.ged"), "0 HEAD\n0 TRLR\n"));
        ASSERT_TRUE(writer.Close());
    }
    const QString blocker = RestoreTempPath(QStringLiteral("blocker"));
    ASSERT_TRUE(RmWriteAll(blocker, "x"));
    CUtZipReader reader;
    ASSERT_TRUE(reader.Open(zip));
    EXPECT_FALSE(reader.ExtractEntry(QStringLiteral("missing.ged"), RestoreTempPath(QStringLiteral("m.ged"))));
    EXPECT_EQ(reader.LastFailure(), CUtZipReader::Failure::Entry);
    EXPECT_FALSE(reader.ExtractEntry(QStringLiteral("a.ged"), blocker + QStringLiteral("/a.ged")));
    EXPECT_EQ(reader.LastFailure(), CUtZipReader::Failure::Write);
    EXPECT_TRUE(RestoreFailureText(reader).startsWith(QStringLiteral("Restore failed.  Unable to write to file specified.")));
    ASSERT_TRUE(reader.ExtractEntry(QStringLiteral("a.ged"), RestoreTempPath(QStringLiteral("a.ged"))));
    EXPECT_EQ(reader.LastFailure(), CUtZipReader::Failure::None);
}
