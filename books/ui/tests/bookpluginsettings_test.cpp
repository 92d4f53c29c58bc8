// Item Settings of a plugin report item in Edit Book: the sheet has the
// pages the item's script asks for (its options page with the script's
// controls, pictures with its categories) beside the item page, and what is
// typed on the options page reaches the report's definition. A script with
// its own options prompt is asked instead of the sheet: its OK marks the
// book for regeneration, its Cancel changes nothing.

#include "books/bookmodel.h"
#include "books/ui/booklistdlg.h"
#include "books/ui/booksettings.h"
#include "books/ui/booksui.h"
#include "core/profile.h"
#include "plugins/host/pluginhost.h"
#include "plugins/host/pluginreport.h"
#include "report/engine/reportfactory.h"
#include "report/ui/rptoptsdlg.h"
#include "testing/booksink.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PluginSettingsFolders final : public CRptFolderSink, public CPluginHostSink
{
public:
    QString AppFolder(int id) override { return folders.value(id); }
    QHash<int, QString> folders;
};

class BookPluginSettingsTest : public ::testing::Test
{
protected:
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
        TestBooks().SetHintFunction([this](int hint, CQkBook *) { m_hints.append(hint); });
    }
    void TearDown() override
    {
        TestBooks().SetHintFunction({});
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
    CQkBookItem *AddPluginItem(CQkBook *book, const QString &name)
    {
        CQkBookItem *item = book->NewItem(BookItemKind::Report);
        item->reportName = name;
        item->location = kRptPlugin;
        item->reportType = 14;
        item->recordKind = -1;
        item->heading = name;
        return item;
    }

    QTemporaryDir m_dir;
    PluginSettingsFolders m_folders;
    QList<int> m_hints;
};

QStringList TabTexts(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out.append(tabs->tabText(i));
    return out;
}

}   // namespace

TEST_F(BookPluginSettingsTest, SheetHasTheScriptsPages_OptionsReachTheDefinition)
{
    WritePlugin(QStringLiteral("Wedding Colours"),
                "--[[\n@title: Wedding Colours\n@type: report\n]]\n"
                "function QK_Requirements()\n"
                "  return { record_type = '', tabs = 'pictures', picture_categories = 'Brides,Grooms',\n"
                "           options = '~depth|Depth:|integer|4|40:20' }\n"
                "end\n"
                "function QK_GetMiscSectionsRequired() return 1 end\n"
                "function QK_GetMiscSectionContent(s, index) s:SetHeading(qkNewRichText('Colours')) end\n");
    CQkBook *book = CQkBook::CreateBook(QStringLiteral("Weddings"));
    ASSERT_NE(book, nullptr);
    AddPluginItem(book, QStringLiteral("Wedding Colours"));
    book->WriteBookData(true);

    QStringList tabs;
    bool hasDepth = false;
    CBookDialogDriver driver([&](QDialog &dialog) {
        auto *sheet = qobject_cast<CRptOptsDlg *>(&dialog);
        if (!sheet)
            return int(QDialog::Rejected);
        tabs = TabTexts(sheet->Tabs());
        // The script's control on its options page: a new depth typed.
        for (QLineEdit *edit : sheet->findChildren<QLineEdit *>()) {
            if (edit->text() == QStringLiteral("4")) {
                hasDepth = true;
                edit->setText(QStringLiteral("7"));
            }
        }
        dialog.accept();
        return dialog.result();
    });
    CEditBookDlg editor(book);   // takes the use
    editor.SelectItem(0);
    ASSERT_TRUE(editor.ItemSettings());
    // The item page, the script's Main page and its pictures; no page the
    // book's settings own.
    ASSERT_GE(tabs.size(), 3) << tabs.join(u',').toStdString();
    EXPECT_EQ(tabs.value(0), QStringLiteral("Item"));
    EXPECT_TRUE(tabs.contains(QStringLiteral("Main"))) << tabs.join(u',').toStdString();
    EXPECT_TRUE(tabs.contains(QStringLiteral("Pictures"))) << tabs.join(u',').toStdString();
    EXPECT_FALSE(tabs.contains(QStringLiteral("Privacy")));
    EXPECT_TRUE(hasDepth);
    QString definition;
    GetReportFilePath(QStringLiteral("Wedding Colours"), kRptPlugin, definition);
    ASSERT_FALSE(definition.isEmpty());
    EXPECT_EQ(UtGetProfileString(nullptr, definition, QStringLiteral("Plugin"), QStringLiteral("depth"), QString()),
              QStringLiteral("7"));
}

TEST_F(BookPluginSettingsTest, ScriptsOwnPromptTakesThePlaceOfTheSheet)
{
    const struct {
        const char *answer;
        bool ok;
    } cases[] = {{"true", true}, {"false", false}};
    for (const auto &c : cases) {
        WritePlugin(QStringLiteral("Asks"),
                    QByteArray("--[[\n@title: Asks\n@type: report\n]]\n"
                               "function QK_Requirements() return { record_type = '', options = '~a|A:|edit|x|40:20' } end\n"
                               "function QK_PromptUserOptions(callback) asked = (asked or 0) + 1 return ")
                        + c.answer + " end\n"
                                     "function QK_GetMiscSectionContent(s, index) end\n");
        CQkBook *book = CQkBook::CreateBook(QStringLiteral("Asking ") + QLatin1String(c.answer));
        ASSERT_NE(book, nullptr);
        AddPluginItem(book, QStringLiteral("Asks"));
        book->WriteBookData(true);
        int sheets = 0;
        CBookDialogDriver driver([&](QDialog &dialog) {
            ++sheets;
            dialog.accept();
            return dialog.result();
        });
        CEditBookDlg editor(book);   // takes the use
        editor.SelectItem(0);
        book->needsRegeneration = false;
        m_hints.clear();
        EXPECT_EQ(editor.ItemSettings(), c.ok) << c.answer;
        EXPECT_EQ(sheets, 0) << c.answer;
        EXPECT_EQ(book->needsRegeneration, c.ok) << c.answer;
        EXPECT_EQ(m_hints.contains(17), c.ok) << c.answer;
    }
}
