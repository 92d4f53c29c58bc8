// Report plugins for books: the report list of a book (the plugin location's
// list of definitions) offers the report plugins of the plugins folder and
// no other kind of plugin. (books/tests/bookplugin_test.cpp generates them.)

#include "plugins_fixture.h"

#include "plugins/host/pluginreport.h"

#include "report/engine/reportfactory.h"
#include "report/engine/rptopen.h"

namespace PluginTest {

namespace {

class BookFolderSink final : public CRptFolderSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

}   // namespace

class BookPluginTest : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        m_folders.folders.insert(35, m_host.folders.value(35));
        const QString program = m_dir.filePath(QStringLiteral("Reports"));
        QDir().mkpath(program + QStringLiteral("/special"));
        QFile templ(program + QStringLiteral("/special/Plugin Report.qkr"));
        ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
        templ.write("[Lindorel Report]\nVersion=7\nTemplate=Plugin Report\nClass=Plugin\n\n[Plugin]\n");
        templ.close();
        m_folders.folders.insert(3, program);
        SetRptFolderSink(&m_folders);
        RegisterPluginReportKind();
    }
    void TearDown() override
    {
        UnregisterPluginReportKind();
        SetRptFolderSink(nullptr);
        PluginFixture::TearDown();
    }

    BookFolderSink m_folders;
};

TEST_F(BookPluginTest, ReportListOffersReportPluginsOnly)
{
    WritePlugin(QStringLiteral("Zebra Report"), "--[[\n@Title: Zebra\n@Type: Report\n]]\n");
    WritePlugin(QStringLiteral("apple report"), "--[[\n@Title: Apple\n@Type: report\n]]\n");
    WritePlugin(QStringLiteral("Tidy Names"), "--[[\n@Title: Tidy\n@Type: Standard\n]]\n");
    QStringList names;
    ListReportFiles(names, kRptPlugin);
    EXPECT_EQ(names, (QStringList{QStringLiteral("apple report"), QStringLiteral("Zebra Report")}));
    // Without the plugin kind registered there is nothing to list.
    UnregisterPluginReportKind();
    ListReportFiles(names, kRptPlugin);
    EXPECT_TRUE(names.isEmpty());
    RegisterPluginReportKind();
}

} // namespace PluginTest
