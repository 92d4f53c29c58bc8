// Report plugins as book items: the report list of a book offers the
// report plugins of the plugins folder (and no other kind of plugin), and a
// book with plugin report items generates them with their book context: the
// script sees that it runs in a book and its item's heading, a plugin about
// no records writes its whole report once, and a plugin about people writes
// every person of its item.

#include "plugins_fixture.h"

#include "plugins/host/pluginreport.h"

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "core/stdiofile.h"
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
        const QString books = m_dir.filePath(QStringLiteral("Books"));
        QDir().mkpath(books);
        CQkBook::SetBooksFolderFunction([books] { return books; });
    }
    void TearDown() override
    {
        CQkBook::SetBooksFolderFunction({});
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

TEST_F(BookPluginTest, PluginItemsSeeTheirBookAndHeading)
{
    // Whole report: no record type, one miscellaneous section.
    WritePlugin(QStringLiteral("Whole"),
                "--[[\n@Title: Whole\n@Type: Report\n]]\n"
                "function QK_Requirements() return { record_type = '' } end\n"
                "function QK_GetMiscSectionsRequired() return 1 end\n"
                "function QK_GetMiscSectionContent(s, index)\n"
                "  s:SetHeading(qkNewRichText('Whole ' .. index .. ' in book ' ..\n"
                "    tostring(qkGetContextInfo('CI_BOOK_CONTEXT')) .. ' as ' .. qkGetContextInfo('CI_BOOK_ITEM_HEADING')))\n"
                "end\n");
    // People: one section per person of the item.
    WritePlugin(QStringLiteral("People"),
                "--[[\n@Title: People\n@Type: Report\n]]\n"
                "function QK_Requirements() return { record_type = 'INDI' } end\n"
                "function QK_GetRecordSectionContent(s, rec, index, count)\n"
                "  s:SetHeading(qkNewRichText('Person #' .. qkGetRecordId(rec) .. ' under ' ..\n"
                "    qkGetContextInfo('CI_BOOK_ITEM_HEADING')))\n"
                "end\n");
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Plugins"));
    ASSERT_NE(book, nullptr);
    CQkBookItem *whole = book->NewItem(BookItemKind::Report);
    whole->reportName = QStringLiteral("Whole");
    whole->location = kRptPlugin;
    whole->reportType = 14;
    whole->recordKind = -1;
    whole->heading = QStringLiteral("Family Notes");
    CQkBookItem *people = book->NewItem(BookItemKind::Report);
    people->reportName = QStringLiteral("People");
    people->location = kRptPlugin;
    people->reportType = 14;
    people->recordKind = 0;
    people->subjectIds = {1, 2};
    people->heading = QStringLiteral("Two Persons");
    ASSERT_TRUE(book->WriteBookData(false));

    // The book file keeps the plugin location.
    CQkBook *copy = CQkBook::CreateBook(QStringLiteral("Plugins read"));
    ASSERT_NE(copy, nullptr);
    CUtStdioFile file;
    ASSERT_TRUE(file.Open(book->DataFilePath(), CUtStdioFile::ModeRead));
    ASSERT_TRUE(copy->ReadFrom(file, nullptr));
    ASSERT_EQ(copy->LiveItems().size(), 2);
    EXPECT_EQ(copy->LiveItems()[0]->location, int(kRptPlugin));
    EXPECT_EQ(copy->LiveItems()[1]->subjectIds, (QList<int>{1, 2}));
    copy->Release();

    CBookDocument doc;
    QString error;
    ASSERT_TRUE(doc.Generate(*book, nullptr, &error)) << error.toStdString();
    const QString rtf = doc.BuildRtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Whole 1 in book true as Family Notes"))) << rtf.left(3000).toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("Whole 1 in book")), 1);
    EXPECT_TRUE(rtf.contains(QStringLiteral("Person #1 under Two Persons")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Person #2 under Two Persons")));
    EXPECT_GT(doc.PageCount(), 0);
    book->Release();
}

} // namespace PluginTest
