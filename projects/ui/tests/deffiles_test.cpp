// Definition files: picking a custom item for export, copying it out, the
// import hand-over to the installer, and the user credentials file.

#include "app/tests/appfixture.h"

#include "projects/ui/deffiles.h"
#include "core/profile.h"
#include "core/ui/messageservice.h"

#include <QFileInfo>
#include <QRegularExpression>

class DefinitionFiles : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(StartApp());
        queries = DefinitionFolder(m_app.get(), DefinitionKind::Query);
        ASSERT_FALSE(queries.isEmpty());
    }
    void TearDown() override
    {
        SetDefinitionInstallerSink(nullptr);
        AppTest::TearDown();
    }
    QString queries;
};

// Catches an export list that offers nothing to pick yet lets Export run, or
// lists other kinds' files.
TEST_F(DefinitionFiles, ExportSelect_ListsTheKindsFilesAndNeedsASelection)
{
    QDir(queries).removeRecursively();
    {
        CExportSelectDlg dialog(nullptr, m_app.get(), DefinitionKind::Query);
        EXPECT_TRUE(dialog.Names().isEmpty());
        EXPECT_EQ(dialog.EmptyText(), QStringLiteral("No saved queries"));
        EXPECT_FALSE(dialog.IsExportEnabled());
        dialog.accept();   // the keyboard's Enter
        EXPECT_EQ(Script().Texts().last(), QStringLiteral("Please select an item to export"));
        EXPECT_EQ(dialog.result(), 0);
    }
    AppTestWriteFile(queries + QStringLiteral("/Zeta.qkq"), "[Lindorel Query]\r\n");
    AppTestWriteFile(queries + QStringLiteral("/Alpha.v2.qkq"), "[Lindorel Query]\r\n");
    AppTestWriteFile(queries + QStringLiteral("/Other.qkr"), "x");
    CExportSelectDlg dialog(nullptr, m_app.get(), DefinitionKind::Query);
    EXPECT_EQ(dialog.LabelText(), QStringLiteral("Select query to export"));
    EXPECT_EQ(dialog.Names(), (QStringList{QStringLiteral("Alpha.v2"), QStringLiteral("Zeta")}));
    EXPECT_TRUE(dialog.EmptyText().isEmpty());
    dialog.SelectName(QStringLiteral("Alpha.v2"));
    EXPECT_TRUE(dialog.IsExportEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenPath(), queries + QStringLiteral("/Alpha.v2.qkq"));
}

// Catches an export that writes something else than the item, or a chart
// export offered outside a project.
TEST_F(DefinitionFiles, Export_CopiesTheItemWhereTheUserSays)
{
    AppTestWriteFile(queries + QStringLiteral("/Mine.qkq"), "[Lindorel Query]\r\nName=Mine\r\n");
    const QString target = Home() + QStringLiteral("/out/Shared.qkq");
    QDir().mkpath(QFileInfo(target).absolutePath());
    {
        CUtDialogScript dialogs{QStringLiteral("ok"), target};
        // The list dialog answers "ok" without a selection: nothing chosen.
        ExportDefinitionItem(nullptr, m_app.get(), DefinitionKind::Query);
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    {
        CUtDialogScript dialogs{target};
        EXPECT_TRUE(ExportDefinitionFile(nullptr, m_app.get(), DefinitionKind::Query, queries + QStringLiteral("/Mine.qkq")));
    }
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Lindorel Query]\r\nName=Mine\r\n"));
    QString folder;
    m_app->GetDialogFolder(1, folder);
    EXPECT_EQ(folder, QFileInfo(target).absolutePath());

    m_app->SetProjectMode(false);
    ExportDefinitionItem(nullptr, m_app.get(), DefinitionKind::Chart);
    EXPECT_EQ(Script().Texts().last(),
              QStringLiteral("This feature is only available within the context of a Lindorel project."));
    EXPECT_FALSE(ImportDefinitionFile(nullptr, m_app.get(), DefinitionKind::Chart, false));
}

// Catches an import that installs without the installer, or hands it the
// wrong kind.
TEST_F(DefinitionFiles, Import_HandsTheFileToTheInstaller)
{
    const QString source = Home() + QStringLiteral("/in/Shared.qkt");
    AppTestWriteFile(source, "[Text Scheme]\r\n");
    SetDefinitionInstallerSink(nullptr);   // start-up plugs the command line's in
    {
        CUtDialogScript dialogs{source};
        EXPECT_FALSE(ImportDefinitionFile(nullptr, m_app.get(), DefinitionKind::TextScheme, false));
    }
    struct Installer final : CDefinitionInstallerSink
    {
        QString path;
        int kind = 0;
        bool InstallDefinition(const QString &file, int fileKind, bool) override
        {
            path = file;
            kind = fileKind;
            return true;
        }
    } installer;
    QString &installedPath = installer.path;
    const int &installedKind = installer.kind;
    SetDefinitionInstallerSink(&installer);
    {
        CUtDialogScript dialogs{source};
        EXPECT_TRUE(ImportDefinitionFile(nullptr, m_app.get(), DefinitionKind::TextScheme, false));
    }
    EXPECT_EQ(installedPath, source);
    EXPECT_EQ(installedKind, DefinitionKind::TextScheme);
    QString folder;
    m_app->GetDialogFolder(2, folder);
    EXPECT_EQ(folder, QFileInfo(source).absolutePath());
    // Cancelled: nothing installed.
    installedPath.clear();
    {
        CUtDialogScript dialogs;
        EXPECT_FALSE(ImportDefinitionFile(nullptr, m_app.get(), DefinitionKind::FactSet, false));
    }
    EXPECT_TRUE(installedPath.isEmpty());
}

// Catches a user id that changes between calls or a credentials file that
// does not carry it.
TEST_F(DefinitionFiles, UserCredentials_CarryTheUserId)
{
    const QString id = GetUserId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(GetUserId(), id);
    const QString target = Home() + QStringLiteral("/creds/Me.qkcrd");
    QDir().mkpath(QFileInfo(target).absolutePath());
    AppTestWriteFile(target, "[Old]\r\nStale=1\r\n");
    {
        CUtDialogScript dialogs{target};
        EXPECT_TRUE(ExportUserCredentials(nullptr, m_app.get()));
    }
    EXPECT_EQ(UtGetProfileString(nullptr, target, QStringLiteral("User"), QStringLiteral("Id"), QString()), id);
    EXPECT_EQ(UtGetProfileString(nullptr, target, QStringLiteral("Old"), QStringLiteral("Stale"), QString()), QString());
}
