// The command line and the installation of definition files.

#include "appfixture.h"

#include "app/commandline.h"
#include "app/qkdoc.h"
#include "core/profile.h"
#include "diagram/textschemes/textschemelist.h"
#include "diagram/ui/reltreeview.h"
#include "diagram/ui/reltreefiles.h"
#include "projects/migration.h"
#include "projects/ui/deffiles.h"

class DefinitionInstall : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_openSampleAtStart = false;
    }
    QString Folder(int id)
    {
        QString out;
        m_app->GetAppFolder(id, out, true);
        UtCreateFolderPath(out);
        return out;
    }
    QString Source(const QString &name, const QByteArray &content = QByteArrayLiteral("[Lindorel Query]\nx=1\n"))
    {
        const QString path = Home() + QStringLiteral("/incoming/") + name;
        UtCreateFolderPath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
};

TEST(CommandLine, ParsesFileSwitchesAndStartupConfig)
{
    const CQkCommandLineInfo a =
        ParseQkCommandLine({QStringLiteral("-nosplash"), QStringLiteral("/ini:/tmp/start.ini"),
                            QStringLiteral("\" /home/u/My Tree.ged \""), QStringLiteral("second.ged")});
    EXPECT_EQ(a.startupConfig, QStringLiteral("/tmp/start.ini"));
    EXPECT_EQ(a.fileName, QStringLiteral("/home/u/My Tree.ged"));
    EXPECT_TRUE(ParseQkCommandLine({QStringLiteral("/dde")}).fileName.isEmpty());

    EXPECT_EQ(DefinitionFileKind(QStringLiteral("QKQ")), 3);
    EXPECT_EQ(DefinitionFileKind(QStringLiteral("qkd")), 5);
    EXPECT_EQ(DefinitionFileKind(QStringLiteral("qk_lua")), 8);
    EXPECT_EQ(DefinitionFileKind(QStringLiteral("ged")), 0);

    const std::pair<const char *, const char *> plugins[] = {
        {"Tidy (3)", "Tidy"}, {"My Plugin[3]", "My Plugin"}, {"Tidy", "Tidy"}, {"(3)", "(3)"}, {"Tidy ()", "Tidy ()"}};
    for (const auto &[in, out] : plugins)
        EXPECT_EQ(PluginInstallName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// Catches a query overwriting a standard one, a renamed install not named in
// the message, and a second install from the destination itself.
TEST_F(DefinitionInstall, QueryClashingWithStandardGetsANumber)
{
    ASSERT_TRUE(StartApp());
    QFile standard(Folder(18) + QStringLiteral("Birth.qkq"));
    ASSERT_TRUE(standard.open(QIODevice::WriteOnly));
    standard.close();
    const QString source = Source(QStringLiteral("Birth.qkq"));
    Script().Push(kIdOk);   // "Install 'Birth' as a Query?"
    Script().Push(kIdOk);   // the success message
    EXPECT_TRUE(m_app->InstallDefinitionFile(source, 3, 0, false));
    EXPECT_TRUE(QFileInfo(Folder(19) + QStringLiteral("Birth (2).qkq")).isFile());
    ASSERT_GE(Script().Count(), 2);
    EXPECT_EQ(Script().Texts()[Script().Count() - 2], QStringLiteral("Install 'Birth' as a Query?"));
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("\"Birth\" has been successfully installed as a Query, as \"Birth (2)\""));

    EXPECT_FALSE(m_app->InstallDefinitionFile(Folder(19) + QStringLiteral("Birth (2).qkq"), 3, 0, false));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("This file has already been installed."));
}

TEST_F(DefinitionInstall, PluginDropsItsNumberAndAsksToReplace)
{
    ASSERT_TRUE(StartApp());
    QFile existing(Folder(35) + QStringLiteral("Tidy.qk_lua"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    const QString source = Source(QStringLiteral("Tidy (3).qk_lua"), QByteArrayLiteral("-- new"));
    EXPECT_TRUE(m_app->InstallDefinitionFile(source, 8, 0, false));
    ASSERT_GE(Script().Count(), 3);
    EXPECT_EQ(Script().Captions()[0], QStringLiteral("Install Lindorel Plugin"));
    EXPECT_EQ(Script().Texts()[1],
              QStringLiteral("There is already a Plugin with this name.  The existing Plugin will be replaced."));
    QFile installed(Folder(35) + QStringLiteral("Tidy.qk_lua"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_EQ(installed.readAll(), QByteArrayLiteral("-- new"));
}

TEST_F(DefinitionInstall, StandardFactSetIsRenamed)
{
    ASSERT_TRUE(StartApp());
    const QString source = Source(QStringLiteral("Standard.qkf"), QByteArrayLiteral("[x]\n"));
    EXPECT_TRUE(m_app->InstallDefinitionFile(source, 2, 0, false));
    ASSERT_GE(Script().Count(), 2);
    EXPECT_TRUE(Script().Texts()[0].startsWith(
        QStringLiteral("When you import a standard fact set, it has to be imported as a custom fact set and renamed.  "
                       "Fact set will be installed as 'Standard")))
        << Script().Texts()[0].toStdString();
    EXPECT_TRUE(Script().Texts().last().startsWith(
        QStringLiteral("The fact set has been successfully installed as Standard")));
}

TEST_F(DefinitionInstall, UserCredentials)
{
    ASSERT_TRUE(StartApp());
    const QString empty = Source(QStringLiteral("me.qkcrd"), QByteArrayLiteral("[User]\nId=\n"));
    EXPECT_FALSE(m_app->InstallDefinitionFile(empty, 11, 0, false));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("No user credentials found in file"));
    const QString full = Source(QStringLiteral("you.qkcrd"), QByteArrayLiteral("[User]\nId=ABCDEF\n"));
    // Someone else's credentials replace the installed ones only when the user says so.
    SetUserId(QStringLiteral("OLDID"));
    Script().Push(kIdNo);
    EXPECT_FALSE(m_app->InstallDefinitionFile(full, 11, 0, false));
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("Other user credentials are installed.  Replace them with the ones in \"you.qkcrd\"?"));
    EXPECT_EQ(GetUserId(), QStringLiteral("OLDID"));
    Script().Push(kIdYes);
    EXPECT_TRUE(m_app->InstallDefinitionFile(full, 11, 0, false));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("User credentials successfully installed."));
    EXPECT_EQ(GetUserId(), QStringLiteral("ABCDEF"));
    EXPECT_FALSE(m_app->InstallDefinitionFile(full, 11, 0, false));
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("These user credentials have already been installed."));
}

// A definition file named on the command line is installed and the program ends.
TEST_F(DefinitionInstall, CommandLineInstallsAndEnds)
{
    const QString source = Source(QStringLiteral("Deaths.qkq"));
    EXPECT_FALSE(StartApp({source}));
    QString custom;
    m_app->GetAppFolder(19, custom, true);
    EXPECT_TRUE(QFileInfo(custom + QStringLiteral("Deaths.qkq")).isFile());
    EXPECT_EQ(Script().Texts().last(), QStringLiteral("\"Deaths\" has been successfully installed as a Query"));
}

// Catches an old ".qkd" diagram type named on the command line refused ("An
// error has occurred.  Cannot install..."): it is installed before the main
// window and its commands exist, so the converter must be in place without
// them, as in a program just started.
TEST_F(DefinitionInstall, CommandLineConvertsOldDiagramType)
{
    SetOldDiagramConverter(nullptr);
    const QString source = Source(QStringLiteral("Old Tree.qkd"),
                                  QByteArrayLiteral("[Diagram Options]\r\nTree Type=1\r\nGenerations=4\r\n"));
    EXPECT_FALSE(StartApp({source}));
    QString custom;
    m_app->GetAppFolder(17, custom, true);
    const QString installed = custom + QStringLiteral("Old Tree.qkdx");
    EXPECT_TRUE(QFileInfo(installed).isFile());
    CTreeOpts options;
    int code = 0;
    EXPECT_TRUE(CRelTreeFiles::ReadDiagramFileOptions(installed, &options, &code));
    ASSERT_FALSE(Script().Texts().isEmpty());
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("successfully installed")))
        << Script().Texts().last().toStdString();
}

// An installed text scheme joins the program's list at once, and a diagram
// whose options name it shows it; the shipped standard schemes are there too.
TEST_F(DefinitionInstall, TextSchemeJoinsTheListAndDiagrams)
{
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(TheTextSchemeList().Find(QStringLiteral("Full Details"), TextSchemeStandard));
    EXPECT_TRUE(TheTextSchemeList().FindDefault());
    const QString source = Source(QStringLiteral("My Scheme.qkt"),
                                  QByteArrayLiteral("[Lindorel Text Scheme]\r\nVersion=4\r\nItem count=1\r\n"
                                                    "[Line 1]\r\nType=TEXT\r\nTemplate=%INDI.NAME%\r\n"));
    Script().Push(kIdOk);   // the install question
    Script().Push(kIdOk);   // the success message
    EXPECT_TRUE(m_app->InstallDefinitionFile(source, 6, 0, false));
    EXPECT_TRUE(QFileInfo(Folder(23) + QStringLiteral("My Scheme.qkt")).isFile());
    CTextSchemeEntry *mine = TheTextSchemeList().Find(QStringLiteral("my scheme"), TextSchemeCustom);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->GetLineCount(), 1);

    CRelTreeView view;
    view.Options().textScheme = QStringLiteral("My Scheme");
    view.Options().textSchemeType = TextSchemeCustom;
    view.ApplyOptions();
    EXPECT_EQ(view.Options().textScheme, QStringLiteral("My Scheme"));
    EXPECT_EQ(view.Options().textSchemeType, TextSchemeCustom);
    // A name the list does not hold falls back to the default scheme.
    view.Options().textScheme = QStringLiteral("Gone");
    view.ApplyOptions();
    EXPECT_EQ(view.Options().textScheme, GetDefaultTextSchemeName());
    EXPECT_EQ(view.Options().textSchemeType, TextSchemeStandard);
}

// Catches an old ".qkd" diagram type refused at installation: the Diagram
// Window's converter makes it a ".qkdx" diagram type of the custom folder.
TEST_F(DefinitionInstall, OldDiagramTypeConvertedOnInstall)
{
    ASSERT_TRUE(StartApp());
    const QString source = Source(QStringLiteral("Old Tree.qkd"),
                                  QByteArrayLiteral("[Diagram Options]\r\nTree Type=1\r\nGenerations=4\r\n"));
    Script().Push(kIdOk);   // the install question
    Script().Push(kIdOk);   // the success message
    EXPECT_TRUE(m_app->InstallDefinitionFile(source, 5, 0, false));
    const QString installed = Folder(17) + QStringLiteral("Old Tree.qkdx");
    ASSERT_TRUE(QFileInfo(installed).isFile());
    EXPECT_FALSE(QFileInfo::exists(Folder(17) + QStringLiteral("Old Tree.qkd")));
    CTreeOpts options;
    int code = 0;
    EXPECT_TRUE(CRelTreeFiles::ReadDiagramFileOptions(installed, &options, &code));
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("successfully installed"))) << Script().Texts().last().toStdString();
}
