// Program files put where the program expects documents (a log folder, a
// media path, an export name) are never started: every way of handing a local
// file to the desktop refuses them with a message naming the file, and no
// handler is even asked. Documents still reach the handler.

#include "core/ui/utshell.h"

#include "core/ui/messageservice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

struct HostileFile
{
    const char *name;
    QByteArray bytes;
    bool executable;
    const char *kind;   // empty: a document the desktop may open
};

class ProgramFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        UtSetDesktopOpener([this](const QUrl &url, QString *) {
            m_handed.append(url.toLocalFile());
            return true;
        });
    }
    void TearDown() override { UtSetDesktopOpener({}); }

    // The file, which when run as a program leaves "ran" beside itself.
    QString Make(const HostileFile &f)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (f.executable)
            permissions |= QFile::ExeOwner;
        file.setPermissions(permissions);
        return path;
    }
    bool Ran() const { return QFile::exists(m_dir.filePath(QStringLiteral("ran"))); }

    QTemporaryDir m_dir;
    QStringList m_handed;
};

QByteArray elf(const QByteArray &mark)
{
    QByteArray bytes("\x7f" "ELF\x02\x01\x01\x00", 8);
    bytes += mark;
    bytes += QByteArray(64, '\0');
    return bytes;
}

const QByteArray kScript = "#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n";

const HostileFile kFiles[] = {
    {"Load report.txt", kScript, true, "a script"},
    {"Trace log.txt", "a log\n", true, "marked as executable"},
    {"notes.txt", kScript, false, "a script"},
    {"viewer.desktop", "[Desktop Entry]\nType=Application\nExec=touch ran\n", false, "a desktop launcher"},
    {"Tool.AppImage", "not even a binary", false, "an AppImage"},
    {"tool", elf("AI\x02"), false, "an AppImage"},
    {"report.pdf", elf("\0\0"), false, "an executable program"},
    {"setup.exe", "MZ", false, "a Windows program"},
    {"plain.txt", "a log\n", false, ""},
    // A photo and a PDF on a drive that marks every file executable.
    {"photo.jpg", QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20), true, ""},
    {"census.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n", true, ""},
};

// Catches an executable log started by View, and any other program file
// handed to a handler that might start it, whichever helper a window calls.
TEST_F(ProgramFiles, EveryWayToOpenAFileRefusesPrograms)
{
    for (const HostileFile &f : kFiles) {
        SCOPED_TRACE(f.name);
        const QString path = Make(f);
        const bool program = *f.kind != '\0';
        EXPECT_EQ(UtProgramFileReason(path), QString::fromLatin1(f.kind));
        const QString refusal = QStringLiteral("\"%1\" was not opened: it is %2, and programs are never started "
                                               "from here.")
                                    .arg(QDir::toNativeSeparators(path), QString::fromLatin1(f.kind));
        m_handed.clear();
        CUtMessageScript script;

        // Callers that take the error text (Log Files, the help guides).
        QString error;
        EXPECT_EQ(UtShellExecute(nullptr, QStringLiteral("open"), path, QStringLiteral("--flag"), m_dir.path(), 1,
                                 &error),
                  program ? kUtShellAccessDenied : kUtShellOk);
        EXPECT_EQ(error, program ? QStringLiteral("Access denied.\n\n") + refusal : QString());
        // Callers that leave the message to the helper (exported diagrams,
        // query results, the project's public folder).
        EXPECT_EQ(UtShellExecute(nullptr, QString(), path, QString(), QString(), 1, nullptr),
                  program ? kUtShellAccessDenied : kUtShellOk);
        // Addresses from the file itself (media paths, web links).
        EXPECT_EQ(UtOpenUrl(nullptr, path), !program);
        EXPECT_EQ(UtOpenUrl(nullptr, QUrl::fromLocalFile(path).toString()), !program);
        // Direct hand-overs (report and help pages, rich-text links).
        QString reason;
        EXPECT_EQ(UtDesktopOpen(QUrl::fromLocalFile(path), &reason), !program);
        EXPECT_EQ(reason, program ? refusal : QString());

        if (program) {
            EXPECT_TRUE(m_handed.isEmpty()) << m_handed.join(QLatin1Char(' ')).toStdString();
            ASSERT_EQ(script.Count(), 3);
            EXPECT_EQ(script.Texts().at(0), QStringLiteral("Access denied.\n\n") + refusal);
            EXPECT_EQ(script.Texts().at(1), QStringLiteral("Unable to access web page.\n\n") + refusal);
        } else {
            EXPECT_EQ(m_handed.size(), 5);
            EXPECT_EQ(script.Count(), 0);
        }
        EXPECT_FALSE(Ran());
    }
}

// A folder or a missing file is no program: the folder opens, the missing
// file keeps its own message.
TEST_F(ProgramFiles, FoldersAndMissingFilesAreNoPrograms)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("Public"));
    EXPECT_EQ(UtProgramFileReason(m_dir.filePath(QStringLiteral("Public"))), QString());
    EXPECT_EQ(UtProgramFileReason(m_dir.filePath(QStringLiteral("gone.sh"))), QString());
    QString error;
    EXPECT_EQ(UtShellExecute(nullptr, "open", m_dir.filePath(QStringLiteral("Public")), "", "", 1, &error),
              kUtShellOk);
    EXPECT_EQ(UtShellExecute(nullptr, "open", m_dir.filePath(QStringLiteral("gone.sh")), "", "", 1, &error),
              kUtShellFileNotFound);
    EXPECT_EQ(error, QStringLiteral("The specified file was not found"));
}

} // namespace
