// A load the user stops and saves cut short by a kill: the program must come
// back to what it had (the previous document, the old or the new project
// file) and leave no temporary files behind.

#include "appfixture.h"

#include "app/apptexts.h"
#include "app/mainframe.h"
#include "app/qkdoc.h"
#include "core/profile.h"
#include "core/ui/progressdlg.h"
#include "model/tree/datanode.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {

// A file of this program with the given number of individuals (each with a
// name, a sex and a birth), so that reading or writing it takes a while.
QByteArray GeneratedGedcom(int individuals)
{
    QByteArray out = "0 HEAD\r\n1 SOUR LINDOREL\r\n2 VERS 7.0\r\n1 GEDC\r\n2 VERS 5.5.1\r\n"
                     "2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n";
    out.reserve(qsizetype(individuals) * 80);
    for (int i = 1; i <= individuals; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "0 @I" + n + "@ INDI\r\n1 NAME Person" + n + " /Generated/\r\n1 SEX " + (i % 2 ? "M" : "F") +
               "\r\n1 BIRT\r\n2 DATE 1 JAN 1900\r\n2 PLAC Town " + n + "\r\n";
    }
    return out + "0 TRLR\r\n";
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TempFilesIn(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("~qk*")}, QDir::Files | QDir::Hidden);
    while (it.hasNext())
        out << QFileInfo(it.next()).fileName();
    return out;
}

} // namespace

class Interruptions : public AppTest
{
protected:
    // The Smith project, open; returns its GEDCOM file.
    QString StartWithSmith()
    {
        EXPECT_TRUE(StartAppOnSmith());
        return m_app->GetDocument()->GetPathName();
    }
};

// Catches a load that cannot be stopped, or one that stops but leaves a
// half-read file open (or its load report) instead of what was open before.
TEST_F(Interruptions, CancelledLoad_KeepsThePreviousDocument)
{
    const QString smith = StartWithSmith();
    ASSERT_FALSE(smith.isEmpty());
    ASSERT_EQ(CDataNode::GetRecordCount(0), 3);
    const QString logs = m_app->ProjectFolderPath(ProjectFolder::LogFiles);

    // A large file with a fault on its first record, so that a finished read
    // would write a load report.
    const QString big = Home() + QStringLiteral("/big/Big.ged");
    UtCreateFolderPath(QFileInfo(big).absolutePath());
    QByteArray bytes = GeneratedGedcom(300000);
    bytes.replace("1 SEX M\r\n", "1 SEX M\r\n3 JUNK level jump\r\n");
    WriteFile(big, bytes);

    // Presses Cancel in the progress window as soon as it is shown.
    bool pressed = false;
    QElapsedTimer sinceCancel;
    QTimer clicker;
    clicker.setInterval(10);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CUtProgressDlg *>(w);
            if (pressed || !dialog || !dialog->isVisible())
                continue;
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                button->click();
                pressed = true;
                sinceCancel.start();
            }
        }
    });
    clicker.start();
    m_app->OpenDocumentFile(big);
    clicker.stop();

    ASSERT_TRUE(pressed) << "no progress window with a Cancel button was shown";
    EXPECT_LT(sinceCancel.elapsed(), 5000);   // the re-read of the small project included
    EXPECT_FALSE(m_app->GetLastOpenResult());
    EXPECT_TRUE(Script().Texts().contains(QString::fromLatin1(AppText::kLoadCancelled).arg(big)))
        << Script().Texts().join(u'|').toStdString();
    // What was open before is open again, unchanged and not modified.
    CQkDoc *doc = m_app->GetDocument();
    EXPECT_EQ(doc->GetPathName(), smith);
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(CDataNode::GetRecordCount(0), 3);
    EXPECT_EQ(CDataNode::GetRecordCount(1), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(m_app->IsLoading());
    // No load report of the cancelled file anywhere it could be written.
    for (const QString &folder : {logs, QDir::tempPath(), QFileInfo(big).absolutePath()}) {
        QDirIterator it(folder, {QStringLiteral("Big Load Report*")}, QDir::Files);
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    }
    EXPECT_EQ(QDir(QFileInfo(big).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Big.ged")});
}

namespace {

// Individual records ("0 @X@ INDI") in the bytes of a GEDCOM file.
int CountIndividuals(const QByteArray &bytes)
{
    int count = 0;
    qsizetype at = 0;
    while ((at = bytes.indexOf(" INDI", at)) >= 0) {
        const qsizetype lineStart = bytes.lastIndexOf('\n', at) + 1;
        const qsizetype end = at + 5;
        if (bytes.mid(lineStart, 3) == "0 @" && (end == bytes.size() || bytes[end] == '\r' || bytes[end] == '\n'))
            ++count;
        at = end;
    }
    return count;
}

bool EndsWhole(const QByteArray &bytes)
{
    return bytes.endsWith("0 TRLR\r\n") || bytes.endsWith("0 TRLR\n");
}

// Starts the save helper on the project (offscreen, with the test's user
// folders) and waits for its "ready".
bool StartSaveHelper(QProcess &helper, const QStringList &arguments, QByteArray *out)
{
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(LINDOREL_SAVE_HELPER), arguments);
    if (!helper.waitForStarted(10000))
        return false;
    while (!out->contains("ready\n") && helper.state() == QProcess::Running) {
        helper.waitForReadyRead(100);
        *out += helper.readAllStandardOutput();
    }
    return out->contains("ready\n");
}

} // namespace

// Catches saves that, killed part-way (in the day's snapshot, the writing of
// the new file or its rename), leave a damaged project file, a damaged
// snapshot, or temporary files that nothing ever removes.
TEST_F(Interruptions, KilledSaves_LeaveOldOrNewFileAndNoDebrisAfterRestart)
{
    const QString source = LindorelTest::GeneratedGedcom(100000);
    if (source.isEmpty())
        GTEST_SKIP() << "the GEDCOM generator is not available";
    const QString folder = CopyFixture(QStringLiteral("Smith"));
    const QString project = folder + QStringLiteral("/Smith.qk_proj");
    const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
    const QString data = QFileInfo(gedcom).absolutePath();
    const QString snapshots = data + QStringLiteral("/Snapshots");
    QFile::remove(gedcom);
    ASSERT_TRUE(QFile::copy(source, gedcom));
    const int individuals = CountIndividuals(ReadFile(gedcom));
    ASSERT_EQ(individuals, 100000);

    // The generator's file is another program's: the first save turns it into
    // one of this program's, so that every helper after it loads it once.
    {
        QProcess first;
        QByteArray out;
        ASSERT_TRUE(StartSaveHelper(first, {project}, &out)) << first.readAllStandardError().toStdString();
        while (!out.contains("saved 1\n") && first.state() == QProcess::Running) {
            first.waitForReadyRead(100);
            out += first.readAllStandardOutput();
        }
        ::kill(pid_t(first.processId()), SIGKILL);
        ASSERT_TRUE(first.waitForFinished(10000));
        ASSERT_EQ(CountIndividuals(ReadFile(gedcom)), individuals);
    }

    int debrisSeen = 0;
    // Kill moments after the helper is ready: in the first save of the day
    // (which copies the old file into the Snapshots folder first), in the
    // writing and the rename of later saves, and between saves.
    for (int delay : {0, 30, 150, 400, 800, 1300, 2000, 3000}) {
        SCOPED_TRACE(delay);
        // Every round starts without the day's snapshot, so its first save makes one.
        QDir(snapshots).removeRecursively();
        UtDeleteProfileSection(nullptr, project, QStringLiteral("Snapshots"));
        QProcess helper;
        QByteArray out;
        ASSERT_TRUE(StartSaveHelper(helper, {project}, &out)) << helper.readAllStandardError().toStdString();
        QThread::msleep(delay);
        ::kill(pid_t(helper.processId()), SIGKILL);
        ASSERT_TRUE(helper.waitForFinished(10000));
        out += helper.readAllStandardOutput();

        // The project file is whole: the old one or one of the new ones.
        const QByteArray saved = ReadFile(gedcom);
        EXPECT_TRUE(EndsWhole(saved)) << saved.right(80).toStdString();
        EXPECT_EQ(CountIndividuals(saved), individuals);
        // A snapshot that has its name is whole too.
        for (const QString &name : QDir(snapshots).entryList({QStringLiteral("*.qkss")}, QDir::Files)) {
            const QByteArray snapshot = ReadFile(snapshots + QLatin1Char('/') + name);
            EXPECT_TRUE(EndsWhole(snapshot)) << name.toStdString();
            EXPECT_EQ(CountIndividuals(snapshot), individuals) << name.toStdString();
        }
        debrisSeen += TempFilesIn(data).size() + TempFilesIn(snapshots).size();

        // The next start of the program opens the project and clears what
        // the kill left.
        QProcess next;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        next.setProcessEnvironment(env);
        next.start(QStringLiteral(LINDOREL_SAVE_HELPER), {project, QStringLiteral("--open-only")});
        ASSERT_TRUE(next.waitForFinished(120000));
        EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
        EXPECT_TRUE(next.readAllStandardOutput().contains("open " + QByteArray::number(individuals) + "\n"));
        EXPECT_EQ(TempFilesIn(data), QStringList());
        EXPECT_EQ(TempFilesIn(snapshots), QStringList());
    }
    // Not a check: whether the kills landed inside a save depends on the machine.
    std::printf("kills that left temporary files: %d\n", debrisSeen);
}
