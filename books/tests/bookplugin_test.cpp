// Report plugins as book items: a book with plugin report items generates
// them with their book context. The script sees that it runs in a book and
// its item's heading; a plugin about no records writes its whole report
// once; a plugin about people writes every person of its item; the book
// file keeps the plugin location.

#include "books/bookgen.h"
#include "books/bookmodel.h"
#include "core/stdiofile.h"
#include "model/datamodel.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginreport.h"
#include "report/engine/reportfactory.h"
#include "testing/gedcomtest.h"
#include "testing/booksink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PluginBookFolders final : public CRptFolderSink, public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

class BookPluginItemsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        const QByteArray bytes = LindorelTest::ReadTestFile(QStringLiteral(LINDOREL_SAMPLE_GEDCOM));
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_EQ(LindorelTest::ReadTestGedcom(bytes, QStringLiteral("sample.ged")), 0);
    }
    static void TearDownTestSuite() { FreeDataModel(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString plugins = m_dir.filePath(QStringLiteral("Plugins"));
        const QString program = m_dir.filePath(QStringLiteral("Reports"));
        QDir().mkpath(plugins);
        QDir().mkpath(program + QStringLiteral("/special"));
        QFile templ(program + QStringLiteral("/special/Plugin Report.qkr"));
        ASSERT_TRUE(templ.open(QIODevice::WriteOnly));
        templ.write("[Lindorel Report]\nVersion=7\nTemplate=Plugin Report\nClass=Plugin\n\n[Plugin]\n");
        templ.close();
        m_folders.folders.insert(35, plugins);
        m_folders.folders.insert(3, program);
        SetRptFolderSink(&m_folders);
        SetPluginHostSink(&m_folders);
        RegisterPluginReportKind();
        const QString books = m_dir.filePath(QStringLiteral("Books"));
        QDir().mkpath(books);
        TestBooks().SetBooksFolderFunction([books] { return books; });
    }
    void TearDown() override
    {
        TestBooks().SetBooksFolderFunction({});
        UnregisterPluginReportKind();
        SetPluginHostSink(nullptr);
        SetRptFolderSink(nullptr);
    }
    void WritePlugin(const QString &name, const QByteArray &text)
    {
        QFile f(m_folders.folders.value(35) + u'/' + name + QStringLiteral(".qk_lua"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir m_dir;
    PluginBookFolders m_folders;
};

}   // namespace

TEST_F(BookPluginItemsTest, PluginItemsSeeTheirBookAndHeading)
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
    // The heading as the book shows it (chapters are numbered).
    const QString wholeHeading = whole->NumberedHeading(whole->heading);
    const QString peopleHeading = people->NumberedHeading(people->heading);
    EXPECT_EQ(wholeHeading, QStringLiteral("1.  Family Notes"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Whole 1 in book true as ") + wholeHeading)) << rtf.left(3000).toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Person #1 under ") + peopleHeading));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Person #2 under ") + peopleHeading));
    EXPECT_FALSE(rtf.contains(QStringLiteral("in book false")));
    EXPECT_GT(doc.PageCount(), 0);
    book->Release();
}


// A plugin report item is known in the book's list by its script's report
// name (its "title" requirement), as the report itself shows it; a script
// without one by its file name, as is a script that cannot be started.
TEST_F(BookPluginItemsTest, PluginItemKindNamesTheScriptsReportName)
{
    WritePlugin(QStringLiteral("wedcol"),
                "--[[\n@Title: Wedding Colours\n@Type: Report\n]]\n"
                "function QK_Requirements() return { record_type = 'INDI', title = 'Wedding Colours Report' } end\n");
    WritePlugin(QStringLiteral("untitled"),
                "--[[\n@Title: Untitled\n@Type: Report\n]]\n"
                "function QK_Requirements() return { record_type = 'INDI' } end\n");
    WritePlugin(QStringLiteral("broken"), "--[[\n@Title: Broken\n@Type: Report\n]]\nthis is not lua\n");
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Named"));
    ASSERT_NE(book, nullptr);
    struct Case
    {
        const char *file;
        const char *kindName;
    } cases[] = {
        {"wedcol", "Report (Wedding Colours Report)"},
        {"untitled", "Report (untitled)"},
        {"broken", "Report (broken)"},
    };
    for (const Case &c : cases) {
        CQkBookItem *item = book->NewItem(BookItemKind::Report);
        item->reportName = QString::fromLatin1(c.file);
        item->location = kRptPlugin;
        item->reportType = CQkBookItem::kPluginReportType;
        item->recordKind = 0;
        EXPECT_EQ(item->KindName(), QString::fromLatin1(c.kindName)) << c.file;
    }
    // Other report kinds keep their definition's name.
    CQkBookItem *summary = book->NewItem(BookItemKind::Report);
    summary->reportName = QStringLiteral("Individual Summary");
    EXPECT_EQ(summary->KindName(), QStringLiteral("Report (Individual Summary)"));
    book->Release();
}

// The list asks every plugin item for its name each time it is filled: the
// script is started once per file and again only when the file changes
// (a name the cache still gives after the script was rewritten, keeping its
// time and size, shows that it was not started again).
TEST_F(BookPluginItemsTest, PluginItemNameIsKeptUntilTheScriptChanges)
{
    const auto script = [](const char *title) {
        return QByteArray("--[[\n@Title: Cached\n@Type: Report\n]]\n"
                          "function QK_Requirements() return { record_type = 'INDI', title = '") +
               title + "' } end\n";
    };
    WritePlugin(QStringLiteral("cached"), script("Colours One"));
    const QString path = m_folders.folders.value(35) + QStringLiteral("/cached.qk_lua");
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Cached"));
    ASSERT_NE(book, nullptr);
    const auto newItem = [book] {
        CQkBookItem *item = book->NewItem(BookItemKind::Report);
        item->reportName = QStringLiteral("cached");
        item->location = kRptPlugin;
        item->reportType = CQkBookItem::kPluginReportType;
        return item;
    };
    CQkBookItem *first = newItem();
    EXPECT_EQ(first->KindName(), QStringLiteral("Report (Colours One)"));

    // Same size, same time: another item of the same script is not started.
    QDateTime stamp;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        stamp = f.fileTime(QFileDevice::FileModificationTime);
        f.resize(0);
        f.write(script("Colours Two"));
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(newItem()->KindName(), QStringLiteral("Report (Colours One)"));
    EXPECT_EQ(first->KindName(), QStringLiteral("Report (Colours One)"));

    // A changed file is started again, for every item of it.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(first->KindName(), QStringLiteral("Report (Colours Two)"));
    EXPECT_EQ(newItem()->KindName(), QStringLiteral("Report (Colours Two)"));

    // A script taken away leaves the file name.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(first->KindName(), QStringLiteral("Report (cached)"));
    book->Release();
}
