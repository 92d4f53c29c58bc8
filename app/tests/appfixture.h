#pragma once

// Fixture of the application-shell tests: every test gets its own user state
// (LINDOREL_HOME, XDG folders, registry store, preferences) and, when it
// starts the application object, a real main frame under the offscreen
// platform. Message boxes are answered by a CUtMessageScript.

#include "projects/ui/projectdlgs.h"
#include "projects/ui/projectwnd.h"
#include "diagram/ui/selectdgmrootdlg.h"
#include "updates/ui/updatecheck.h"
#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/qkapp.h"
#include "ui/commands/commandids.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/startup.h"
#include "core/utfile.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "testing/testenv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// How many times longer a wait may take in this build than in the release
// build: the sanitizer build (Debug, every memory access checked) runs several
// times slower. A test that bounds a delay multiplies its bound by this.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAppTestSlowBuildFactor = 10;
#else
constexpr int kAppTestSlowBuildFactor = 1;
#endif

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The file's bytes; empty when it cannot be read.
inline QByteArray AppTestReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a UTF-16 file written with its byte-order mark (as the
// diagram statistics are); null when the file is missing or has no mark.
inline QString AppTestReadUtf16WithMark(const QString &path)
{
    const QByteArray bytes = AppTestReadFile(path);
    if (bytes.size() < 2 || bytes.left(2) != QByteArray("\xff\xfe", 2))
        return QString();
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

// A written GEDCOM file with its line ends made "\n"; empty when it cannot
// be read.
inline QByteArray AppTestReadGedcom(const QString &path)
{
    return AppTestReadFile(path).replace("\r\n", "\n");
}

// A GEDCOM file's text without the header's save time and file name, so two
// saves compare equal.
inline QByteArray AppTestWithoutSaveTime(const QByteArray &bytes)
{
    QList<QByteArray> kept;
    bool inHead = false;
    for (const QByteArray &line : bytes.split('\n')) {
        if (line.startsWith("0 "))
            inHead = line.startsWith("0 HEAD");
        if (inHead && (line.startsWith("1 DATE") || line.startsWith("2 TIME") || line.startsWith("1 FILE")))
            continue;
        kept << line;
    }
    return kept.join('\n');
}

// Writes the file whole, making its folder first; a fatal failure when it
// cannot be opened.
inline void AppTestWriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class AppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("LINDOREL_HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedData = qgetenv("XDG_DATA_HOME");
        m_savedDataDir = qgetenv("LINDOREL_DATA_DIR");
        UtRegResetStore();
        qputenv("LINDOREL_HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
        qputenv("LINDOREL_DATA_DIR", QByteArrayLiteral(LINDOREL_BUILD_DATA_DIR));
        CPrefs::ResetForTesting();
        CPrefs::SetScreenForTesting(1280, 1024, 1280);
        m_script = std::make_unique<CUtMessageScript>();
        // Commands that ask the update service must never leave this machine:
        // nothing listens on the discard port.
        SetUpdateServiceAddress(QStringLiteral("http://127.0.0.1:9/"));
        // The user's choice in the Project Window that start-up shows when
        // nothing is open: the sample project, when it is listed. Any other
        // Project Window (and any dialog it opens) is closed without a choice.
        m_projectWindowUser = std::make_unique<CProjectModalDriver>([this](QDialog &dialog) {
            auto *window = dynamic_cast<CProjectDlg *>(&dialog);
            if (!window || !window->IsAtStartup() || !m_openSampleAtStart)
                return int(QDialog::Rejected);
            if (window->SelectProjectByName(QString::fromLatin1(kSampleProjectName)))
                window->OpenProject();
            return window->result();
        });
        // "Select Diagram Root" (the Charts menu's diagrams): accepted as it
        // opens, on the current person or couple with the kind's generations.
        m_rootDialogUser = std::make_unique<CSelectDgmRootDriver>([](CSelectDgmRootDlg &dialog) {
            QDialog &d = dialog;   // its own accept, called through the virtual table
            d.accept();
            return d.result();
        });
    }

    void TearDown() override
    {
        StopApp();
        m_rootDialogUser.reset();
        m_projectWindowUser.reset();
        m_script.reset();
        UtRegResetStore();
        CPrefs::ResetForTesting();
        restore("LINDOREL_HOME", m_savedHome);
        restore("XDG_CONFIG_HOME", m_savedConfig);
        restore("XDG_DATA_HOME", m_savedData);
        restore("LINDOREL_DATA_DIR", m_savedDataDir);
    }

    // Starts the application object with the arguments; the result of InitInstance.
    bool StartApp(const QStringList &arguments = QStringList())
    {
        m_app = std::make_unique<CQkApp>();
        const bool ok = m_app->InitInstance(arguments);
        QCoreApplication::processEvents();
        return ok;
    }

    void StopApp()
    {
        if (!m_app)
            return;
        m_app->ExitInstance();
        m_app.reset();
        // Frames closed on the way out are deleted by the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts the program with no file and opens the file through File > Open;
    // *frame is the main window.
    void StartAndOpenFile(const QString &file, CMainFrame **frame)
    {
        ASSERT_TRUE(StartApp());
        *frame = m_app->GetMainFrame();
        ASSERT_NE(*frame, nullptr);
        SpinIdle();
        CUtDialogScript files({file});
        QApplication::setActiveWindow(*frame);
        ASSERT_TRUE((*frame)->ExecuteCommand(CommandId::FileOpen));
        Settle();
        ASSERT_EQ(m_app->GetDocPathName(), file);
    }

    // Starts the program with no file, writes the tree to "trees/<name>"
    // under the home folder and opens it through File > Open, the file
    // dialog answered from dialogs; *frame is the main window, *path the file.
    void StartAndOpenTree(CUtDialogScript &dialogs, const QByteArray &tree, const QString &name, CMainFrame **frame,
                          QString *path = nullptr)
    {
        ASSERT_TRUE(StartApp());
        *frame = m_app->GetMainFrame();
        ASSERT_NE(*frame, nullptr);
        const QString file = Home() + QStringLiteral("/trees/") + name;
        ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(file, tree));
        dialogs.Push(file);
        ASSERT_TRUE(ChooseCommand(*frame, CommandId::FileOpen));
        SpinIdle(10);
        ASSERT_EQ(m_app->GetDocPathName(), file);
        if (path)
            *path = file;
    }

    // Starts the application on a fresh copy of the Smith sample project.
    bool StartAppOnSmith()
    {
        const QString folder = CopyFixture(QStringLiteral("Smith"));
        return StartApp({folder + QStringLiteral("/Smith.qk_proj")});
    }

    // Starts the application on a copy of the Smith project whose data is
    // the generated file of that many individuals; false when the generated
    // file is not available or the project did not open.
    bool StartAppOnGeneratedProject(int individuals)
    {
        const QString source = LindorelTest::GeneratedGedcom(individuals);
        if (source.isEmpty())
            return false;
        const QString folder = CopyFixture(QStringLiteral("Smith"));
        const QString gedcom = folder + QStringLiteral("/Smith.qk_data/Smith.ged");
        QFile::remove(gedcom);
        return QFile::copy(source, gedcom) && StartApp({folder + QStringLiteral("/Smith.qk_proj")});
    }

    // A copy of a fixture folder or file of app/tests/data (shared by the
    // feature folders' tests that drive the application) under the test's
    // home; its path.
    QString CopyFixture(const QString &name)
    {
        const QString source = QStringLiteral(LINDOREL_APP_TEST_DATA_DIR) + QLatin1Char('/') + name;
        const QString target = m_home.path() + QStringLiteral("/fixtures/") + name;
        if (QFileInfo(source).isDir()) {
            UtCreateFolderPath(target);
            EXPECT_TRUE(UtCopyFolder(source, target, true));
        } else {
            UtCreateFolderPath(QFileInfo(target).absolutePath());
            EXPECT_TRUE(QFile::copy(source, target));
        }
        return target;
    }

    // Lets the event loop run until the idle passes after the last burst of
    // events are done (bounded).
    static void SpinIdle(int rounds = 40)
    {
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents();
    }

    // The event loop run until the last step's idle work and deferred
    // deletes are done.
    static void Settle()
    {
        SpinIdle(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SpinIdle(2);
    }

    // A menu choice in the main window: the window active again (activations
    // still queued from the last step first), then the command, whatever
    // state the command reports.
    static bool ChooseCommand(CMainFrame *frame, int id)
    {
        SpinIdle(2);
        QApplication::setActiveWindow(frame);
        SpinIdle(2);
        const bool ran = frame->ExecuteCommand(id);
        Settle();
        return ran;
    }

    // As ChooseCommand, only when the command is enabled, as its menu entry
    // or button runs it.
    static bool RunEnabledCommand(CMainFrame *frame, int id)
    {
        frame->Commands()->Update(id);
        QAction *action = frame->Commands()->Action(id);
        return action && action->isEnabled() && ChooseCommand(frame, id);
    }

    // The command id of an item of a menu the main window fills as it opens
    // (a Reports submenu): its first id and the items before it; -1 when the
    // menu does not list it.
    static int DynamicMenuId(CMainFrame *frame, int first, const QString &text)
    {
        QMenu menu;
        frame->BuildDynamicMenu(&menu, first);
        int id = first;
        for (QAction *action : menu.actions()) {
            if (action->isSeparator())
                continue;
            if (action->text().remove(u'&') == text)
                return id;
            ++id;
        }
        return -1;
    }

    QString Home() const { return m_home.path(); }
    CUtMessageScript &Script() { return *m_script; }

    QTemporaryDir m_home;
    std::unique_ptr<CQkApp> m_app;
    std::unique_ptr<CUtMessageScript> m_script;
    std::unique_ptr<CProjectModalDriver> m_projectWindowUser;
    std::unique_ptr<CSelectDgmRootDriver> m_rootDialogUser;
    bool m_openSampleAtStart = true;

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_savedHome, m_savedConfig, m_savedData, m_savedDataDir;
};
