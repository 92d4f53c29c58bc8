// The Fact Sets dialog over temporary fact-set folders: the rows and which
// buttons each row allows, moves refused across the project/system line,
// copies, renames and moves between scopes with their order files, reset of
// the Standard set from the program's copy, deletion with its question.

#include "records/ui/groupsdlg.h"

#include "core/profile.h"
#include "core/startup.h"
#include "model/facts/factset.h"
#include "model/ui/factsetnamedlg.h"
#include "model/ui/tests/factdlg_fixture.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/modalscript.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using FactDlgTest::CurrentDlgFolders;

QByteArray FileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

class GroupsDlgTest : public FactDlgTest::FactDlgEnv
{
protected:
    void SetUp() override
    {
        FactDlgEnv::SetUp();
        CurrentDlgFolders().project = m_dir.path() + QStringLiteral("/project/Fact Types");
        ASSERT_TRUE(CreateCustomFactType(QStringLiteral("Alpha"), false, QStringLiteral("Falconry"), false, false));
        ASSERT_TRUE(CreateCustomFactType(QStringLiteral("Beta"), false, QStringLiteral("Weaving"), false, false));
        ASSERT_TRUE(CreateCustomFactType(QStringLiteral("Local"), true, QStringLiteral("Milling"), false, false));
        // A known order to start from: the project's set, Standard, Alpha, Beta.
        ApplySetOrder({FindSet(QStringLiteral("Local"), true), CFactSet::GetFirstStandard(),
                       FindSet(QStringLiteral("Alpha"), false), FindSet(QStringLiteral("Beta"), false)});
        ReloadAllFactSetsAndBind();
    }
    void TearDown() override
    {
        TestModal().OnDialog({});
        FactDlgEnv::TearDown();
    }

    std::unique_ptr<CGroupsDlg> Open()
    {
        auto dlg = std::make_unique<CGroupsDlg>(nullptr, [this] { ++m_reloads, ReloadAllFactSetsAndBind(); });
        EXPECT_TRUE(dlg->Initialise());
        dlg->show();
        return dlg;
    }
    static QPushButton *Button(CGroupsDlg *dlg, int id)
    {
        return dlg->findChild<QPushButton *>(QString::number(id));
    }
    static int RowOf(CGroupsDlg *dlg, const QString &text) { return int(dlg->RowTexts().indexOf(text)); }
    // Answers the fact-set name dialog with a name and scope.
    void AnswerName(const QString &name, bool project, int result = QDialog::Accepted)
    {
        TestModal().OnDialog([=, this](QDialog *d) {
            auto *names = qobject_cast<CFactSetNameDlg *>(d);
            EXPECT_TRUE(names);
            if (!names)
                return int(QDialog::Rejected);
            m_offeredEditable = names->editable;
            m_offeredName = names->name;
            names->name = name;
            names->project = project;
            return result;
        });
    }
    static int Order(bool project, const QString &name)
    {
        return UtGetProfileInt(nullptr, GetGroupIndexPath(project), QStringLiteral("groups"), name, -1);
    }
    QString ProjectPath(const QString &set) const
    {
        return CurrentDlgFolders().project + QLatin1Char('/') + set + QStringLiteral(".qkf");
    }

    int m_reloads = 0;
    bool m_offeredEditable = false;
    QString m_offeredName;
};

TEST_F(GroupsDlgTest, RowsInListOrderAndTheButtonsEachRowAllows)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->RowTexts(), (QStringList{QStringLiteral("Local\tProject"), QStringLiteral("Standard\tSystem"),
                                            QStringLiteral("Alpha\tSystem"), QStringLiteral("Beta\tSystem")}));
    EXPECT_EQ(dlg->CurrentRow(), 0);

    struct Case {
        const char *row;
        bool reset, remove, up, down;
    } const cases[] = {
        {"Local\tProject", false, true, false, true},
        {"Standard\tSystem", true, false, true, true},
        {"Alpha\tSystem", false, true, true, true},
        {"Beta\tSystem", false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        dlg->SelectRow(RowOf(dlg.get(), QString::fromUtf8(c.row)));
        EXPECT_TRUE(Button(dlg.get(), CGroupsDlg::kSettingsId)->isEnabled());
        EXPECT_TRUE(Button(dlg.get(), CGroupsDlg::kCopyId)->isEnabled());
        EXPECT_EQ(Button(dlg.get(), CGroupsDlg::kResetId)->isEnabled(), c.reset);
        EXPECT_EQ(Button(dlg.get(), CGroupsDlg::kDeleteId)->isEnabled(), c.remove);
        EXPECT_EQ(Button(dlg.get(), CGroupsDlg::kMoveUpId)->isEnabled(), c.up);
        EXPECT_EQ(Button(dlg.get(), CGroupsDlg::kMoveDownId)->isEnabled(), c.down);
    }
}

TEST_F(GroupsDlgTest, MovesAcrossTheProjectLineAreRefusedAndChangeNothing)
{
    auto dlg = Open();
    const QStringList before = dlg->RowTexts();
    const QByteArray systemIndex = FileHash(GetGroupIndexPath(false));
    const QByteArray projectIndex = FileHash(GetGroupIndexPath(true));
    struct Case {
        const char *row;
        int button;
    } const cases[] = {{"Local\tProject", CGroupsDlg::kMoveDownId}, {"Standard\tSystem", CGroupsDlg::kMoveUpId}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        CUtMessageScript messages;
        const int row = RowOf(dlg.get(), QString::fromUtf8(c.row));
        dlg->SelectRow(row);
        Button(dlg.get(), c.button)->click();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_EQ(messages.Texts().front(), QStringLiteral("Cannot move item.  Project-specific fact sets must alway "
                                                           "come before system fact sets."));
        EXPECT_EQ(dlg->RowTexts(), before);
        EXPECT_EQ(dlg->CurrentRow(), row);
        EXPECT_TRUE(dlg->isVisible());
    }
    EXPECT_EQ(m_reloads, 0);
    EXPECT_EQ(FileHash(GetGroupIndexPath(false)), systemIndex);
    EXPECT_EQ(FileHash(GetGroupIndexPath(true)), projectIndex);
}

TEST_F(GroupsDlgTest, MovesWithinAScopeReorderTheSetsAndTheirOrderFile)
{
    auto dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Beta\tSystem")));
    Button(dlg.get(), CGroupsDlg::kMoveUpId)->click();
    Button(dlg.get(), CGroupsDlg::kMoveUpId)->click();
    EXPECT_EQ(dlg->RowTexts(), (QStringList{QStringLiteral("Local\tProject"), QStringLiteral("Beta\tSystem"),
                                            QStringLiteral("Standard\tSystem"), QStringLiteral("Alpha\tSystem")}));
    EXPECT_EQ(dlg->CurrentRow(), 1);
    EXPECT_EQ(Order(false, QStringLiteral("Beta")), 1);
    EXPECT_EQ(Order(false, QStringLiteral("Standard")), 2);
    EXPECT_EQ(Order(false, QStringLiteral("Alpha")), 3);
    // The order survives a restart of the program.
    Restart();
    ReloadProjectSets();
    QStringList names;
    for (CFactSet *s = CFactSet::Head(); s; s = s->Next())
        names << s->Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Local"), QStringLiteral("Beta"), QStringLiteral("Standard"),
                                  QStringLiteral("Alpha")}));
}

TEST_F(GroupsDlgTest, CopyMakesANewFirstSetOfItsScope)
{
    auto dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Beta\tSystem")));
    AnswerName(QStringLiteral("Gamma"), false);
    Button(dlg.get(), CGroupsDlg::kCopyId)->click();
    EXPECT_EQ(m_offeredName, QStringLiteral("Beta"));
    EXPECT_EQ(FileHash(CustomPath(QStringLiteral("Gamma"))), FileHash(CustomPath(QStringLiteral("Beta"))));
    EXPECT_EQ(dlg->RowTexts().mid(1, 2), (QStringList{QStringLiteral("Gamma\tSystem"), QStringLiteral("Standard\tSystem")}));
    EXPECT_EQ(dlg->CurrentRow(), 1);
    EXPECT_EQ(Order(false, QStringLiteral("Gamma")), 1);
    CFactSet *gamma = FindSet(QStringLiteral("Gamma"), false);
    ASSERT_TRUE(gamma);
    EXPECT_TRUE(gamma->FindFactType(QStringLiteral("Weaving"), false, false));

    // A copy into the project.
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Alpha\tSystem")));
    AnswerName(QStringLiteral("Alpha"), true);
    Button(dlg.get(), CGroupsDlg::kCopyId)->click();
    EXPECT_TRUE(QFile::exists(ProjectPath(QStringLiteral("Alpha"))));
    EXPECT_EQ(dlg->RowTexts().mid(0, 2), (QStringList{QStringLiteral("Alpha\tProject"), QStringLiteral("Local\tProject")}));
    EXPECT_EQ(dlg->CurrentRow(), 0);
}

TEST_F(GroupsDlgTest, CopyOntoAFileThatIsNotALoadedSetIsRefusedAndKeepsIt)
{
    const QString stray = CustomPath(QStringLiteral("Stray"));
    QFile f(stray);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a fact set");
    f.close();
    auto dlg = Open();
    const QStringList before = dlg->RowTexts();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Alpha\tSystem")));
    AnswerName(QStringLiteral("Stray"), false);
    CUtMessageScript messages;
    Button(dlg.get(), CGroupsDlg::kCopyId)->click();
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(dlg->RowTexts(), before);
    QFile check(stray);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("not a fact set"));
}

TEST_F(GroupsDlgTest, SettingsRenamesInItsScopeAndMovesToTheOtherScopeFirst)
{
    auto dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Alpha\tSystem")));
    const int alphaOrder = Order(false, QStringLiteral("Alpha"));
    AnswerName(QStringLiteral("Hunting"), false);
    Button(dlg.get(), CGroupsDlg::kSettingsId)->click();
    EXPECT_TRUE(m_offeredEditable);
    EXPECT_FALSE(QFile::exists(CustomPath(QStringLiteral("Alpha"))));
    EXPECT_TRUE(QFile::exists(CustomPath(QStringLiteral("Hunting"))));
    EXPECT_EQ(Order(false, QStringLiteral("Alpha")), -1);
    EXPECT_EQ(Order(false, QStringLiteral("Hunting")), alphaOrder);
    EXPECT_EQ(dlg->RowTexts().at(dlg->CurrentRow()), QStringLiteral("Hunting\tSystem"));

    // Beta moves into the project, ahead of its sets.
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Beta\tSystem")));
    AnswerName(QStringLiteral("Beta"), true);
    Button(dlg.get(), CGroupsDlg::kSettingsId)->click();
    EXPECT_FALSE(QFile::exists(CustomPath(QStringLiteral("Beta"))));
    EXPECT_TRUE(QFile::exists(ProjectPath(QStringLiteral("Beta"))));
    EXPECT_EQ(Order(false, QStringLiteral("Beta")), -1);
    EXPECT_EQ(Order(true, QStringLiteral("Beta")), 1);
    EXPECT_EQ(Order(true, QStringLiteral("Local")), 2);
    EXPECT_EQ(dlg->RowTexts(), (QStringList{QStringLiteral("Beta\tProject"), QStringLiteral("Local\tProject"),
                                            QStringLiteral("Standard\tSystem"), QStringLiteral("Hunting\tSystem")}));
    EXPECT_EQ(dlg->CurrentRow(), 0);
}

TEST_F(GroupsDlgTest, StandardSetKeepsItsNameAndAMoveIntoNoProjectIsRefused)
{
    auto dlg = Open();
    const QStringList before = dlg->RowTexts();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Standard\tSystem")));
    AnswerName(QStringLiteral("Mine"), false);
    Button(dlg.get(), CGroupsDlg::kSettingsId)->click();
    EXPECT_FALSE(m_offeredEditable);
    EXPECT_EQ(dlg->RowTexts(), before);
    EXPECT_TRUE(QFile::exists(GetUserStandardPath()));

    // Without a project a system set cannot go into one.
    CurrentDlgFolders().project.clear();
    ReloadAllFactSetsAndBind();
    dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Alpha\tSystem")));
    AnswerName(QStringLiteral("Alpha"), true);
    CUtMessageScript messages;
    Button(dlg.get(), CGroupsDlg::kSettingsId)->click();
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(QFile::exists(CustomPath(QStringLiteral("Alpha"))));
    EXPECT_EQ(dlg->RowTexts().at(dlg->CurrentRow()), QStringLiteral("Alpha\tSystem"));
}

TEST_F(GroupsDlgTest, ResetCopiesTheProgramsStandardSetBackAfterTheQuestion)
{
    const QString user = GetUserStandardPath();
    const QString master = CurrentDlgFolders().program + QStringLiteral("/Standard.qkf");
    ASSERT_TRUE(UtWriteProfileString(nullptr, user, QStringLiteral(".index"), QStringLiteral("Note"),
                                     QStringLiteral("changed by hand")));
    ASSERT_NE(FileHash(user), FileHash(master));
    auto dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Standard\tSystem")));
    {
        CUtMessageScript messages{kIdCancel};
        Button(dlg.get(), CGroupsDlg::kResetId)->click();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts().front().contains(QStringLiteral("reset the Standard fact set?")));
        EXPECT_NE(FileHash(user), FileHash(master));
    }
    CUtMessageScript messages{kIdOk};
    Button(dlg.get(), CGroupsDlg::kResetId)->click();
    EXPECT_EQ(FileHash(user), FileHash(master));
    EXPECT_EQ(dlg->RowTexts().at(dlg->CurrentRow()), QStringLiteral("Standard\tSystem"));
}

TEST_F(GroupsDlgTest, DeleteAsksThenRemovesTheFileAndSelectsTheNextRow)
{
    auto dlg = Open();
    dlg->SelectRow(RowOf(dlg.get(), QStringLiteral("Alpha\tSystem")));
    {
        CUtMessageScript messages{kIdCancel};
        Button(dlg.get(), CGroupsDlg::kDeleteId)->click();
        EXPECT_EQ(messages.Count(), 1);
        EXPECT_TRUE(QFile::exists(CustomPath(QStringLiteral("Alpha"))));
        EXPECT_EQ(m_reloads, 0);
    }
    CUtMessageScript messages{kIdOk, kIdOk};
    Button(dlg.get(), CGroupsDlg::kDeleteId)->click();
    EXPECT_FALSE(QFile::exists(CustomPath(QStringLiteral("Alpha"))));
    EXPECT_EQ(Order(false, QStringLiteral("Alpha")), -1);
    EXPECT_EQ(dlg->RowTexts(), (QStringList{QStringLiteral("Local\tProject"), QStringLiteral("Standard\tSystem"),
                                            QStringLiteral("Beta\tSystem")}));
    EXPECT_EQ(dlg->RowTexts().at(dlg->CurrentRow()), QStringLiteral("Beta\tSystem"));
    // The last row deleted: the new last row is selected.
    Button(dlg.get(), CGroupsDlg::kDeleteId)->click();
    EXPECT_EQ(dlg->RowTexts().at(dlg->CurrentRow()), QStringLiteral("Standard\tSystem"));
}

} // namespace
