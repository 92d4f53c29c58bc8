#include "appfixture.h"

#include "app/qkdoc.h"
#include "core/profile.h"

#include <QFileInfo>

// Application folders: the XDG layout under LINDOREL_HOME and the id table.
class Folders : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_app = std::make_unique<CQkApp>();
        m_install = QFileInfo(QStringLiteral(LINDOREL_BUILD_DATA_DIR)).absoluteFilePath() + QLatin1Char('/');
        m_common = Home() + QStringLiteral("/shared/Brindlemoth/Lindorel/");
    }
    QString m_install;
    QString m_common;
};

// Catches ids mapped to the wrong base or subfolder (every caller relies on the numbers).
TEST_F(Folders, GetAppFolder_TableRows_GiveTheirPaths)
{
    const QString user = Home() + QStringLiteral("/data/Lindorel/");
    const struct { int id; QString expected; } cases[] = {
        {1, m_install + QStringLiteral("Program")},
        {11, m_install + QStringLiteral("Samples")},
        {14, m_install + QStringLiteral("Program/Lua")},
        {16, m_common + QStringLiteral("Diagrams/Standard")},
        {27, m_common + QStringLiteral("Fact Types/Custom")},
        {29, Home() + QStringLiteral("/shared/Brindlemoth/QK-WebView2")},
        {35, m_common + QStringLiteral("Plugins")},
        {54, m_common + QStringLiteral("Tutorial Files/")},
        {55, Home() + QStringLiteral("/Documents")},
        {56, user + QStringLiteral("Preferences")},
        {58, Home() + QStringLiteral("/Documents/Lindorel Projects")},
        {68, m_common + QStringLiteral("Log Files")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QString out;
        EXPECT_TRUE(m_app->GetAppFolder(c.id, out, false));
        EXPECT_EQ(out, c.expected);
    }
}

// Catches ids outside 1..68 answered with a path, and a doubled separator on id 15.
TEST_F(Folders, GetAppFolder_EdgeIds_FollowTheRules)
{
    QString out = QStringLiteral("junk");
    EXPECT_FALSE(m_app->GetAppFolder(0, out, false));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(m_app->GetAppFolder(69, out, true));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(m_app->GetAppFolder(15, out, true));
    EXPECT_EQ(out, m_common);
    // Project folders are empty while no project is open, but the call succeeds.
    EXPECT_TRUE(m_app->GetAppFolder(62, out, true));
    EXPECT_TRUE(out.isEmpty());
}

// Catches the "QK Root Folder" preference being ignored for the projects folder.
TEST_F(Folders, ProjectsFolder_PreferenceWins)
{
    Prefs::qkRootFolder = Home() + QStringLiteral("/elsewhere");
    EXPECT_EQ(m_app->AppFolder(58), Home() + QStringLiteral("/elsewhere"));
    Prefs::qkRootFolder.clear();
    EXPECT_EQ(m_app->AppFolder(58, true), Home() + QStringLiteral("/Documents/Lindorel Projects/"));
}

// Catches a missing installation answered with folders built on nothing.
TEST_F(Folders, MissingInstallation_GivesFalse)
{
    qputenv("LINDOREL_DATA_DIR", (Home() + QStringLiteral("/no-such-folder")).toUtf8());
    CQkApp app2;
    QString out;
    EXPECT_FALSE(app2.GetAppFolder(1, out, false));
    EXPECT_TRUE(out.isEmpty());
}

// Catches the project layout names (".qk_proj", ".qk_data", the ".ged" inside).
TEST_F(Folders, ProjectPaths_FromProjectFileAndBack)
{
    QString gedcom;
    EXPECT_TRUE(CQkApp::GetProjectGedcomPath(QStringLiteral("/p/Smith/Smith.QK_PROJ"), gedcom));
    EXPECT_EQ(gedcom, QStringLiteral("/p/Smith/Smith.qk_data/Smith.ged"));
    EXPECT_FALSE(CQkApp::GetProjectGedcomPath(QStringLiteral("/p/Smith/Smith.ged"), gedcom));
    EXPECT_EQ(gedcom, QStringLiteral("/p/Smith/Smith.ged"));

    const QString project = CopyFixture(QStringLiteral("Smith"));
    QString found;
    EXPECT_TRUE(CQkApp::FindProjectFileForGedcom(project + QStringLiteral("/Smith.qk_data/Smith.ged"), found));
    EXPECT_EQ(found, project + QStringLiteral("/Smith.qk_proj"));
    EXPECT_FALSE(CQkApp::FindProjectFileForGedcom(project + QStringLiteral("/Smith.qk_proj"), found));
    EXPECT_TRUE(found.isEmpty());
}

// Catches a new project made without its data, Media and Public folders or project file.
TEST_F(Folders, CreateProject_MakesLayoutAndVersion)
{
    const QString folder = Home() + QStringLiteral("/projects/Brook");
    QString data;
    ASSERT_TRUE(CQkApp::CreateProjectDataFolders(folder, data));
    EXPECT_EQ(data, folder + QStringLiteral("/Brook.qk_data"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Media")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Public")).isDir());
    ASSERT_TRUE(m_app->WriteNewProjectFile(folder));
    EXPECT_TRUE(m_app->IsProjectMode());
    EXPECT_EQ(UtGetProfileInt(nullptr, folder + QStringLiteral("/Brook.qk_proj"), QStringLiteral("Lindorel"),
                              QStringLiteral("Version"), 0),
              7);
}

// Catches a dialog folder default that ignores the mode (exports go to My Documents when no project is open).
TEST_F(Folders, DialogFolder_DefaultsAndRemembered)
{
    m_app->SetProjectMode(false);
    QString out;
    m_app->GetDialogFolder(1, out);
    EXPECT_EQ(out, Home() + QStringLiteral("/Documents"));
    m_app->GetDialogFolder(5, out);
    EXPECT_EQ(out, m_common + QStringLiteral("Plugins"));
    m_app->SetDialogFolder(2, QStringLiteral("/tmp/x"));
    m_app->GetDialogFolder(2, out);
    EXPECT_EQ(out, QStringLiteral("/tmp/x"));
    m_app->GetDialogFolder(6, out);
    EXPECT_TRUE(out.isEmpty());
}
