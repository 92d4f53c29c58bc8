// The Plugins window driven with QTest: the list of enabled and disabled
// plugin files, More/Less, the Tools-menu mark, re-enabling, Rename and Delete
// with their questions scripted.

#include "plugins/ui/pluginmanagerdlg.h"

#include "plugins/host/pluginfiles.h"
#include "plugins/host/pluginhost.h"

#include "core/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class FolderSink : public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

class PluginManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int id : {35, 36}) {
            const QString folder = m_dir.filePath(QStringLiteral("f%1").arg(id));
            QDir().mkpath(folder);
            m_sink.folders.insert(id, folder);
        }
        SetPluginHostSink(&m_sink);
        FreePluginList();
        Write(QStringLiteral("Birthdays.qk_lua"), "--[[\n@title: Birthdays\n@author: Ann\n@version: 2\n"
                                                  "@type: standard\n@description: Lists birthdays\n]]\n");
        Write(QStringLiteral("Old.qk_lua"), "-- old\n");
        Write(QStringLiteral("Old.disabled_qk_lua"), "-- disabled\n");
        Write(QStringLiteral("Old.qkr"), "report\n");
    }
    void TearDown() override
    {
        FreePluginList();
        SetPluginHostSink(nullptr);
    }
    void Write(const QString &name, const QByteArray &text)
    {
        QFile f(m_sink.folders.value(35) + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    bool Exists(const QString &name) const { return QFile::exists(m_sink.folders.value(35) + QLatin1Char('/') + name); }
    static QStringList Rows(QTreeWidget *list)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1);
        return rows;
    }
    static void Select(QTreeWidget *list, const QString &name, const QString &state = QString())
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name && list->topLevelItem(i)->text(1) == state)
                list->setCurrentItem(list->topLevelItem(i));
    }
    template <typename T>
    static T *Child(QWidget *parent, const char *id)
    {
        return parent->findChild<T *>(QLatin1String(id));
    }

    QTemporaryDir m_dir;
    FolderSink m_sink;
};

TEST_F(PluginManagerTest, ListsEnabledAndDisabledPluginsWithDetails)
{
    CPlugInDlg dialog(nullptr);
    dialog.show();
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Rows(list), QStringList({QStringLiteral("Birthdays|"), QStringLiteral("Old|"),
                                       QStringLiteral("Old|Disabled")}));
    Select(list, QStringLiteral("Birthdays"));
    EXPECT_EQ(Child<QLabel>(&dialog, "2600")->text(), QStringLiteral("Birthdays"));
    EXPECT_EQ(Child<QLabel>(&dialog, "2601")->text(), QStringLiteral("Ann"));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "2548")->isEnabled());
    // Narrow: the right-hand buttons are hidden; More >> shows them.
    auto *more = Child<QPushButton>(&dialog, "3");
    auto *rename = Child<QPushButton>(&dialog, "1714");
    EXPECT_FALSE(rename->isVisible());
    const int narrow = dialog.width();
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_TRUE(rename->isVisible());
    EXPECT_GT(dialog.width(), narrow);
    EXPECT_EQ(more->text(), QStringLiteral("<< Less"));
    // New... and Edit... of an enabled plugin open the plugin editor (its
    // own tests); Edit... of a disabled one re-enables it.
    EXPECT_TRUE(Child<QPushButton>(&dialog, "1702")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "1713")->isEnabled());
    Select(list, QStringLiteral("Old"), QStringLiteral("Disabled"));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "1713")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(&dialog, "2607")->isEnabled());
    dialog.MarkRunning(QStringLiteral("birthdays"), true);
    EXPECT_TRUE(Rows(list).contains(QStringLiteral("Birthdays|Running")));
    dialog.MarkRunning(QStringLiteral("Birthdays"), false);
    EXPECT_TRUE(Rows(list).contains(QStringLiteral("Birthdays|")));
    QTest::mouseClick(more, Qt::LeftButton);
}

TEST_F(PluginManagerTest, EmptyFolderAndAddOrSelect)
{
    QDir(m_sink.folders.value(35)).removeRecursively();
    QDir().mkpath(m_sink.folders.value(35));
    CPlugInDlg dialog(nullptr);
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(&dialog, "2548")->isEnabled());
    dialog.AddOrSelectRow(QStringLiteral("New one"));
    EXPECT_EQ(Rows(list), QStringList({QStringLiteral("New one|")}));
    EXPECT_TRUE(Child<QPushButton>(&dialog, "2548")->isEnabled());
}

TEST_F(PluginManagerTest, ReEnableTakesANumberedNameWhenTaken)
{
    int told = 0;
    CPluginManagerHost host;
    host.pluginsChanged = [&told] { ++told; };
    CPlugInDlg dialog(nullptr, host);
    dialog.SetExpanded(true);
    dialog.show();
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    Select(list, QStringLiteral("Old"), QStringLiteral("Disabled"));
    CUtMessageScript script({kIdOk, kIdOk});
    QTest::mouseClick(Child<QPushButton>(&dialog, "1713"), Qt::LeftButton);
    ASSERT_EQ(script.Count(), 2);
    EXPECT_EQ(script.Texts().at(1), QStringLiteral("Plugin has been re-enabled"));
    EXPECT_TRUE(Exists(QStringLiteral("Old (2).qk_lua")));
    EXPECT_FALSE(Exists(QStringLiteral("Old.disabled_qk_lua")));
    EXPECT_TRUE(Rows(list).contains(QStringLiteral("Old (2)|")));
    EXPECT_EQ(told, 1);   // the other windows and instances are told
    // Re-enabling a plugin whose file is gone fails, and tells nobody.
    EXPECT_TRUE(dialog.ReEnable(QStringLiteral("Missing")).isEmpty());
    EXPECT_EQ(told, 1);
}

// The refresh another instance asks for lists the files as they are now and
// keeps the selected plugin selected.
TEST_F(PluginManagerTest, RefreshAllListsNewFilesAndKeepsTheSelection)
{
    CPlugInDlg dialog(nullptr);
    dialog.show();
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    Select(list, QStringLiteral("Old"), QString());
    Write(QStringLiteral("Added.qk_lua"), "-- from elsewhere\n");
    dialog.RefreshAll();
    EXPECT_TRUE(Rows(list).contains(QStringLiteral("Added|")));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("Old"));
    EXPECT_EQ(list->currentItem()->text(1), QString());
}

TEST_F(PluginManagerTest, ToolsMenuMarkRenameAndDelete)
{
    CPlugInDlg dialog(nullptr);
    dialog.SetExpanded(true);
    dialog.show();
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    Select(list, QStringLiteral("Old"));
    auto *tools = Child<QCheckBox>(&dialog, "2607");
    ASSERT_TRUE(tools->isEnabled());
    QTest::mouseClick(tools, Qt::LeftButton);
    EXPECT_EQ(ToolsMenuPluginNames(), QStringList({QStringLiteral("Old")}));

    // Rename: the name dialog refuses a name whose file exists (other capitals too).
    CUtMessageScript script;
    int step = 0;
    QTimer::singleShot(0, [&] {
        auto *name = qobject_cast<CPlugInNameDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(name, nullptr);
        auto *edit = name->findChild<QLineEdit *>(QStringLiteral("1395"));
        edit->setText(QStringLiteral("BIRTHDAYS"));
        name->accept();
        ++step;
        edit->setText(QStringLiteral(" Old renamed "));
        name->accept();
    });
    QTest::mouseClick(Child<QPushButton>(&dialog, "1714"), Qt::LeftButton);
    EXPECT_EQ(step, 1);
    ASSERT_GE(script.Count(), 1);
    EXPECT_EQ(script.Texts().first(), QStringLiteral("File already exists.  Please choose another name"));
    EXPECT_TRUE(Exists(QStringLiteral("Old renamed.qk_lua")));
    EXPECT_EQ(ToolsMenuPluginNames(), QStringList({QStringLiteral("Old renamed")}));

    // Delete: confirmed, the file, its menu entry and its report definition go.
    Write(QStringLiteral("Old renamed.qkr"), "r\n");
    Select(list, QStringLiteral("Old renamed"));
    CUtMessageScript confirm({kIdOk});
    QTest::mouseClick(Child<QPushButton>(&dialog, "1733"), Qt::LeftButton);
    EXPECT_EQ(confirm.Texts().first(), QStringLiteral("Plugin \"Old renamed\" will be deleted"));
    EXPECT_FALSE(Exists(QStringLiteral("Old renamed.qk_lua")));
    EXPECT_FALSE(Exists(QStringLiteral("Old renamed.qkr")));
    EXPECT_TRUE(ToolsMenuPluginNames().isEmpty());
    EXPECT_FALSE(Rows(list).contains(QStringLiteral("Old renamed|")));
}

TEST_F(PluginManagerTest, RunOfADisabledPluginExplains)
{
    CPlugInDlg dialog(nullptr);
    auto *list = Child<QTreeWidget>(&dialog, "1021");
    Select(list, QStringLiteral("Old"), QStringLiteral("Disabled"));
    CUtMessageScript script;
    QTest::mouseClick(Child<QPushButton>(&dialog, "2548"), Qt::LeftButton);
    ASSERT_EQ(script.Count(), 1);
    EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("The selected plugin has been disabled")));
}

} // namespace
