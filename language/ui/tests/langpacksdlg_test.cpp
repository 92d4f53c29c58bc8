// The Language Packs window and its dialogs, driven for real offscreen with
// scripted answers: a new pack in two steps, clone, header with a variant
// (the folder renamed), delete, export and import through the window, the
// translation-item dialog's rules, and the plugin store's pages.

#include "language/packs/langfiles.h"
#include "language/packs/langpackops.h"
#include "language/ui/langnewpackdlg.h"
#include "language/ui/langpackdlg.h"
#include "language/ui/langpacksdlg.h"
#include "language/ui/langstoredlg.h"
#include "language/ui/langtablesdlg.h"
#include "language/ui/languagepacksui.h"

#include "core/startup.h"
#include "core/utzip.h"
#include "core/ui/messageservice.h"
#include "prefs/prefvalues.h"
#include "ui/accentpopup.h"
#include "ui/cloudiconwnd.h"
#include "testing/localhttpserver.h"
#include "testing/modalscript.h"

#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class PacksUiFolders : public CLangHostSink
{
public:
    QString LanguagePacksFolder() override { return packs; }
    QString ProgramLanguageFolder() override { return program; }
    QString packs;
    QString program;
};

class PacksUiHost : public CLanguageUiHost
{
public:
    void Broadcast(BroadcastHint hint) override { hints.append(int(hint)); }
    QString PluginStoreAddress() override { return store; }
    void ShowHelpTopic(const QString &topic) override { help.append(topic); }
    QList<int> hints;
    QStringList help;
    QString store;
};

class LangPacksDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folders.packs = m_dir.filePath(QStringLiteral("Lang"));
        m_folders.program = QStringLiteral(LINDOREL_LANG_SOURCE);
        QDir().mkpath(m_folders.packs);
        SetLangHostSink(&m_folders);
        SetLanguageUiHost(&m_host);
        LangReadLanguageTable();
    }
    void TearDown() override
    {
        TestModal().Prepare(nullptr);
        SetLanguageUiHost(nullptr);
        SetLangHostSink(nullptr);
        LangReadLanguageTable();
    }
    QString PackPath(const QString &relative) const { return m_folders.packs + u'/' + relative; }

    // Runs New with the header of lang and translations; answers every
    // question OK/No.
    void CreatePack(CQkLangPacksDlg &window, const QString &lang, const QString &variant = QString())
    {
        TestModal().Prepare([&](QDialog *dialog) {
            if (auto *header = qobject_cast<CQkLangPackDlg *>(dialog)) {
                header->SelectLanguage(lang);
                header->Field(3095)->setText(variant);
                header->Description()->setPlainText(QStringLiteral("Made by a test"));
                // "&Description" names its box's key, not a literal ampersand.
                bool labelled = false;
                for (QLabel *label : header->findChildren<QLabel *>())
                    labelled = labelled || label->buddy() == header->Description();
                EXPECT_TRUE(labelled);
            } else if (auto *words = qobject_cast<CQkLangNewPackWizardDlg *>(dialog)) {
                words->Preposition()->setText(QStringLiteral("à"));
                words->SetTranslation(0, QStringLiteral("Né"));
                words->SetTranslation(3, QStringLiteral("Décédé"));
            }
        });
        CUtDialogScript dialogs({QStringLiteral("ok"), QStringLiteral("ok")});
        CUtMessageScript messages({kIdOk, kIdNo});
        window.OnNew();
        EXPECT_EQ(messages.Count(), 2);
        if (messages.Count() == 2) {
            EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("22 items in the list have not been translated")));
            EXPECT_TRUE(messages.Texts()[1].startsWith(QStringLiteral("Language pack has been created.")));
        }
        TestModal().Prepare(nullptr);
    }

    QTemporaryDir m_dir;
    PacksUiFolders m_folders;
    PacksUiHost m_host;
};

TEST_F(LangPacksDlgTest, NewCloneHeaderDelete)
{
    CQkLangPacksDlg window;
    EXPECT_EQ(window.List()->topLevelItemCount(), 0);
    CreatePack(window, QStringLiteral("FRA"));
    ASSERT_EQ(window.SelectedIds(), QStringList{QStringLiteral("FRA")});
    EXPECT_EQ(window.List()->topLevelItem(0)->text(0), QStringLiteral("French (FRA)"));
    // The text schemes carry the translated words.
    QFile scheme(PackPath(QStringLiteral("FRA/Text Schemes/Birth, Marr, Death with Places.qkt")));
    ASSERT_TRUE(scheme.open(QIODevice::ReadOnly));
    const QByteArray bytes = scheme.readAll();
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Décédé %INDI.DEAT.DATE% à %INDI.DEAT.PLAC%")));
    EXPECT_TRUE(text.contains(QStringLiteral("Married %FAM.MARR.DATE%")));   // untranslated: English

    // A second FRA without a variant is refused in step 1.
    {
        TestModal().Prepare([](QDialog *dialog) {
            if (auto *header = qobject_cast<CQkLangPackDlg *>(dialog))
                header->SelectLanguage(QStringLiteral("FRA"));
        });
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages;
        window.OnNew();
        ASSERT_GE(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("A language pack with the specified")));
        TestModal().Prepare(nullptr);
    }

    // Clone: FRA 2, then FRA 3 from FRA 2's clone... and selected.
    {
        CUtMessageScript messages({kIdOk});
        window.OnClone();
    }
    EXPECT_EQ(window.SelectedIds(), QStringList{QStringLiteral("FRA 2")});
    {
        CUtMessageScript messages({kIdCancel});
        window.OnClone();
    }
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("FRA 3"))));

    // Header: a variant renames the folder; the list shows the new id.
    window.SelectId(QStringLiteral("FRA 2"));
    window.List()->clearSelection();
    window.SelectId(QStringLiteral("FRA 2"));
    TestModal().Prepare([](QDialog *dialog) {
        if (auto *header = qobject_cast<CQkLangPackDlg *>(dialog)) {
            EXPECT_EQ(header->Field(3095)->text(), QStringLiteral("2"));
            header->Field(3095)->setText(QStringLiteral("Québec"));
            header->Field(1395)->setText(QStringLiteral("French (Quebec)"));
        }
    });
    {
        CUtDialogScript dialogs({QStringLiteral("ok")});
        CUtMessageScript messages;
        window.OnHeader();
        EXPECT_EQ(messages.Count(), 0) << (messages.Count() ? messages.Texts()[0].toStdString() : std::string());
    }
    TestModal().Prepare(nullptr);
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("FRA 2"))));
    EXPECT_TRUE(QFileInfo::exists(PackPath(QStringLiteral("FRA Québec/lang_main.qka"))));
    EXPECT_EQ(window.SelectedIds(), QStringList{QStringLiteral("FRA Québec")});

    // Two rows selected: only New, Import, Close and Help.
    window.List()->selectAll();
    for (int id : {1716, 2068, 3004, 1713, 1704, 1705})
        EXPECT_FALSE(window.Button(id)->isEnabled()) << id;
    for (int id : {1702, 1708, 1703, 57670})
        EXPECT_TRUE(window.Button(id)->isEnabled()) << id;

    // Delete asks with the file count; Cancel keeps, OK removes.
    window.List()->clearSelection();
    window.SelectId(QStringLiteral("FRA Québec"));
    {
        CUtMessageScript messages({kIdCancel});
        window.OnDelete();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("\"FRA Québec\"? 8 files will be deleted.")))
            << messages.Texts()[0].toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(PackPath(QStringLiteral("FRA Québec"))));
    {
        CUtMessageScript messages({kIdOk});
        window.OnDelete();
    }
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("FRA Québec"))));
    EXPECT_EQ(window.List()->topLevelItemCount(), 1);
}

TEST_F(LangPacksDlgTest, ExportAndImportThroughTheWindow)
{
    CQkLangPacksDlg window;
    CreatePack(window, QStringLiteral("DEU"));
    const QString archive = m_dir.filePath(QStringLiteral("German (DEU).qklang"));
    {
        CUtDialogScript dialogs({archive});
        CUtMessageScript messages;
        window.OnExport();
        EXPECT_EQ(messages.Count(), 0);
    }
    ASSERT_TRUE(QFileInfo::exists(archive));
    // The pack carries scripts: the import says so first, and Cancel imports nothing.
    {
        CUtDialogScript dialogs({archive});
        CUtMessageScript messages({kIdCancel});
        window.OnImportFromFile();
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This language pack carries Lua scripts (")))
            << messages.Texts()[0].toStdString();
        EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("lang.qk_lua")));
    }
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("DEU 2"))));
    {
        CUtDialogScript dialogs({archive});
        CUtMessageScript messages({kIdOk, kIdOk});
        window.OnImportFromFile();
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_EQ(messages.Texts()[1],
                  QStringLiteral("Language pack has been imported successfully.  The new pack has language id "
                                 "'DEU 2'."));
    }
    EXPECT_EQ(window.SelectedIds(), QStringList{QStringLiteral("DEU 2")});
    // An archive that names an entry outside the pack fails with the message.
    const QString evil = m_dir.filePath(QStringLiteral("evil.qklang"));
    {
        CUtZipWriter writer;
        ASSERT_TRUE(writer.Open(evil));
        writer.AddBytes(QStringLiteral("lang_main.qka"), "[lang]\nlangid=EVL\n");
        writer.AddBytes(QStringLiteral("../../escaped.txt"), "x");
        ASSERT_TRUE(writer.Close());
    }
    CUtMessageScript messages;
    EXPECT_FALSE(window.ImportPack(evil));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_EQ(messages.Texts()[0], QStringLiteral("Language pack import failed"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("EVL"))));
}

// Catches the item dialog's texts typed without the accent popup: a held key
// in Translate From or Translate To opens it, and the chosen character takes
// the typed one's place.
TEST_F(LangPacksDlgTest, TranslationItemTextsTakeTheAccentPopup)
{
    ASSERT_TRUE(LangCreatePack(QStringLiteral("FRA"), {QStringLiteral("FRA"), QStringLiteral("French"),
                                                       QStringLiteral("Fran\u00e7ais"), QString(), QString()},
                               QString(), QStringList()));
    CQkLangPackTablesDlg tables(nullptr, QStringLiteral("FRA"));
    CQkLangTransItemDlg item(&tables, -1);
    struct Popup final : CAccentPopupSink
    {
        bool ShowAccentPopup(QWidget *edit, const QPoint &, QChar typed, QChar *chosen) override
        {
            asked.append(edit->objectName() + u':' + typed);
            *chosen = QChar(0x00E9);
            return true;
        }
        QStringList asked;
    } popup;
    SetAccentPopupSink(&popup);
    const int savedMode = Prefs::accentPopup;
    Prefs::accentPopup = 0;   // a held key
    for (QLineEdit *edit : {item.From(), item.To()}) {
        edit->setText(QStringLiteral("n"));
        QKeyEvent first(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
        QApplication::sendEvent(edit, &first);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"), true);
        QApplication::sendEvent(edit, &repeat);
        EXPECT_EQ(edit->text(), QStringLiteral("n\u00e9")) << edit->objectName().toStdString();
    }
    EXPECT_EQ(popup.asked, (QStringList{QStringLiteral("3104:e"), QStringLiteral("3105:e")}));
    // The special case's label leads to its list (it showed its "&" as text).
    auto *form = item.findChild<QFormLayout *>();
    ASSERT_TRUE(form);
    auto *specialLabel = qobject_cast<QLabel *>(form->labelForField(form->itemAt(2, QFormLayout::FieldRole)->layout()));
    ASSERT_TRUE(specialLabel);
    EXPECT_EQ(specialLabel->buddy(), item.Special());
    Prefs::accentPopup = savedMode;
    SetAccentPopupSink(nullptr);
}

TEST_F(LangPacksDlgTest, TranslationItemRules)
{
    ASSERT_TRUE(LangCreatePack(QStringLiteral("FRA"), {QStringLiteral("FRA"), QStringLiteral("French"),
                                                       QStringLiteral("Français"), QString(), QString()},
                               QString(), QStringList()));
    CQkLangPackTablesDlg tables(nullptr, QStringLiteral("FRA"));
    EXPECT_EQ(tables.windowTitle(), QStringLiteral("Edit Translation Tables for FRA"));
    struct Case
    {
        const char *from;
        const char *to;
        int specialEntry;     // 0..3 predefined, 4 custom, 5 none
        const char *custom;
        const char *message;  // null: added ("Item added")
    };
    const Case cases[] = {
        {"son of", "fils de", 5, "", nullptr},
        {"son of", "fils de", 5, "", "This translation already exists"},
        {"son of", "fille de", 0, "", nullptr},                           // another special case
        {"son of", "x", 4, "female", "This translation already exists"},   // the same, other letter case
        {"Born:", "Né:", 5, "", nullptr},                                   // stored without the colon
        {"", "vide", 5, "", "The 'To' value may be left blank, but the 'From' value must be supplied."},
        {"word", "mot", 4, "TWO WORDS", "Special case values may only contain alphanumeric characters and underscores"},
    };
    for (const Case &c : cases) {
        CQkLangTransItemDlg item(&tables, -1);
        item.From()->setText(QString::fromUtf8(c.from));
        item.To()->setText(QString::fromUtf8(c.to));
        item.Special()->setCurrentIndex(c.specialEntry);
        item.Custom()->setText(QString::fromUtf8(c.custom));
        CUtMessageScript messages;
        const bool added = item.OnCreateOrSave();
        ASSERT_EQ(messages.Count(), 1) << c.from;
        EXPECT_EQ(added, c.message == nullptr) << c.from;
        EXPECT_EQ(messages.Texts()[0], c.message ? QString::fromUtf8(c.message) : QStringLiteral("Item added"));
    }
    ASSERT_EQ(tables.Items().size(), 3);
    EXPECT_EQ(tables.Items()[2].from, QStringLiteral("Born"));
    EXPECT_EQ(tables.Items()[2].to, QStringLiteral("Né"));
    EXPECT_EQ(tables.Items()[1].special, QStringLiteral("FEMALE"));
    // Written at once, after the file's comment lines.
    QList<CLangTransItem> read;
    ASSERT_TRUE(LangReadTransTable(PackPath(QStringLiteral("FRA/lang_trans_misc.qk_lua")), QStringLiteral("g_trans_misc"),
                                   read));
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].to, QStringLiteral("fils de"));
    QFile file(PackPath(QStringLiteral("FRA/lang_trans_misc.qk_lua")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("--"));

    // Sorted by a column: no moves, and a new item goes to the end of the file.
    tables.SelectItem(0);
    EXPECT_TRUE(tables.Button(1737)->isEnabled());
    tables.List()->sortItems(0, Qt::AscendingOrder);
    emit tables.List()->header()->sectionClicked(0);
    tables.SelectItem(0);
    EXPECT_TRUE(tables.IsSorted());
    EXPECT_FALSE(tables.Button(1736)->isEnabled());
    EXPECT_FALSE(tables.Button(1737)->isEnabled());
    {
        CQkLangTransItemDlg item(&tables, -1);
        item.From()->setText(QStringLiteral("and"));
        item.To()->setText(QStringLiteral("et"));
        CUtMessageScript messages;
        EXPECT_TRUE(item.OnCreateOrSave());
    }
    EXPECT_EQ(tables.Items().last().from, QStringLiteral("and"));

    // Update mode: Save changes the item; Delete asks and removes it.
    {
        CQkLangTransItemDlg item(&tables, 0);
        EXPECT_FALSE(item.IsCreateMode());
        EXPECT_EQ(item.From()->text(), QStringLiteral("son of"));
        item.To()->setText(QStringLiteral("fils du"));
        CUtMessageScript messages({kIdOk});
        EXPECT_TRUE(item.OnCreateOrSave());
        EXPECT_EQ(tables.Items()[0].to, QStringLiteral("fils du"));
        item.OnClearOrDelete();
        EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Delete item?"));
    }
    EXPECT_EQ(tables.Items().size(), 3);
    EXPECT_EQ(tables.Items()[0].special, QStringLiteral("FEMALE"));
}

QByteArray StorePage(int first, int count, int drafts)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        QJsonObject entry;
        entry.insert(QStringLiteral("status"), i < drafts ? QStringLiteral("draft") : QStringLiteral("Publish"));
        entry.insert(QStringLiteral("language_name"), QStringLiteral("&#8220;Lang&#8221; %1").arg(first + i));
        entry.insert(QStringLiteral("language_id"), QStringLiteral("L%1").arg(first + i));
        entry.insert(QStringLiteral("submitter"), QStringLiteral("A &#8211; B"));
        entry.insert(QStringLiteral("version"), QStringLiteral("1.0"));
        entry.insert(QStringLiteral("internal_name"), QStringLiteral("Int"));
        QJsonObject file;
        file.insert(QStringLiteral("guid"), QStringLiteral("http://127.0.0.1:1/pack%1.qklang").arg(first + i));
        entry.insert(QStringLiteral("pack_file"), file);
        array.append(entry);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

TEST_F(LangPacksDlgTest, StoreReadsPagesUntilOneIsShort)
{
    struct Case
    {
        QList<int> pageSizes;
        int drafts;            // drafts at the start of the first page
        int pagesAsked;
        int listed;
    };
    const Case cases[] = {
        {{100, 100, 50}, 0, 3, 250},
        {{100, 20}, 7, 2, 113},
        {{0}, 0, 1, 0},
    };
    for (const Case &c : cases) {
        int asked = 0;
        LindorelTest::LocalHttpServer server([&](const LindorelTest::HttpRequest &request) {
            LindorelTest::HttpResponse response;
            const QUrlQuery query(QUrl(QString::fromLatin1(request.path)).query());
            const int page = query.queryItemValue(QStringLiteral("page")).toInt();
            EXPECT_EQ(query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("100"));
            ++asked;
            response.contentType = "application/json";
            response.body = StorePage((page - 1) * 100, c.pageSizes.value(page - 1), page == 1 ? c.drafts : 0);
            return response;
        });
        m_host.store = server.BaseUrl();
        CQkLangPluginStorePacksDlg store(nullptr);
        EXPECT_TRUE(store.ListPacks());
        EXPECT_EQ(asked, c.pagesAsked);
        EXPECT_EQ(store.Packs().size(), c.listed);
        if (c.listed > 0) {
            EXPECT_TRUE(store.Packs()[0].languageName.startsWith(QStringLiteral("\"Lang\"")));
            EXPECT_EQ(store.Packs()[0].submitter, QStringLiteral("A - B"));
        } else {
            EXPECT_EQ(store.EmptyText(), QStringLiteral("No Language Packs Found"));
        }
    }
    // An unreachable store.
    m_host.store = QStringLiteral("http://127.0.0.1:1");
    CQkLangPluginStorePacksDlg store(nullptr);
    EXPECT_FALSE(store.ListPacks());
    EXPECT_EQ(store.EmptyText(), QStringLiteral("Unable to access Plugin Store"));
}

// Import from the store: the chosen pack is downloaded and installed through
// the window; a failed download leaves the store open with nothing installed.
TEST_F(LangPacksDlgTest, StoreImportDownloadsAndInstalls)
{
    QByteArray archive;
    {
        const QString path = m_dir.filePath(QStringLiteral("served.qklang"));
        CUtZipWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.AddBytes(QStringLiteral("lang_main.qka"), "[lang]\nname=Italian\nendonym=Italiano\nlangid=ITA\n");
        writer.AddBytes(QStringLiteral("lang_trans_misc.qk_lua"), "g_trans_misc['son of'] = 'figlio di'\n");
        ASSERT_TRUE(writer.Close());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        archive = f.readAll();
    }
    LindorelTest::LocalHttpServer server([&](const LindorelTest::HttpRequest &request) {
        LindorelTest::HttpResponse response;
        if (request.path.startsWith("/wp-json/")) {
            response.contentType = "application/json";
            const QString base = QStringLiteral("http://") + QString::fromLatin1(request.headers.value("host"));
            response.body = QStringLiteral("[{\"status\":\"publish\",\"language_name\":\"Italian\",\"language_id\":"
                                           "\"ITA\",\"pack_file\":{\"guid\":\"%1/ita.qklang\"}},"
                                           "{\"status\":\"publish\",\"language_name\":\"Broken\",\"language_id\":"
                                           "\"BRK\",\"pack_file\":{\"guid\":\"%1/missing.qklang\"}}]")
                                .arg(base)
                                .toUtf8();
        } else if (request.path == "/ita.qklang") {
            response.body = archive;
        } else {
            response.status = 404;
        }
        return response;
    });
    m_host.store = server.BaseUrl();
    CQkLangPacksDlg window;
    CQkLangPluginStorePacksDlg store(&window);
    ASSERT_TRUE(store.ListPacks());
    ASSERT_EQ(store.List()->topLevelItemCount(), 2);
    store.List()->topLevelItem(1)->setSelected(true);
    {
        CUtMessageScript messages;
        EXPECT_FALSE(store.ImportSelected());
        EXPECT_EQ(messages.Count(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(PackPath(QStringLiteral("BRK"))));
    store.List()->clearSelection();
    store.List()->topLevelItem(0)->setSelected(true);
    {
        CUtMessageScript messages({kIdOk, kIdOk});
        EXPECT_TRUE(store.ImportSelected());
        ASSERT_EQ(messages.Count(), 2);
        EXPECT_TRUE(messages.Texts()[0].contains(QStringLiteral("(lang_trans_misc.qk_lua)")));
        EXPECT_TRUE(messages.Texts()[1].contains(QStringLiteral("'ITA'")));
    }
    EXPECT_TRUE(QFileInfo::exists(PackPath(QStringLiteral("ITA/lang_trans_misc.qk_lua"))));
    EXPECT_EQ(window.SelectedIds(), QStringList{QStringLiteral("ITA")});
}

} // namespace

// The window floats: its mark sits at its top-right corner while it is shown,
// and it cannot be made smaller than it opens.
TEST_F(LangPacksDlgTest, FloatingMarkAndMinimumSize)
{
    CQkLangPacksDlg window;
    const QSize opened = window.size();
    EXPECT_EQ(window.minimumSize(), opened);
    EXPECT_EQ(window.FloatIcon(), nullptr);
    window.show();
    ASSERT_NE(window.FloatIcon(), nullptr);
    EXPECT_TRUE(window.FloatIcon()->isVisible());
    window.hide();
    EXPECT_FALSE(window.FloatIcon()->isVisible());
}

// One Edit Translation dialog adds several items in a row: after "Item
// added" it stays in create mode (Create, Clear), the next item goes after
// the one just made, and Update Existing then shows the item just made.
TEST_F(LangPacksDlgTest, TranslationItemDialogStaysInCreateMode)
{
    ASSERT_TRUE(LangCreatePack(QStringLiteral("FRA"), {QStringLiteral("FRA"), QStringLiteral("French"),
                                                       QStringLiteral("Français"), QString(), QString()},
                               QString(), QStringList()));
    CQkLangPackTablesDlg tables(nullptr, QStringLiteral("FRA"));
    EXPECT_TRUE(tables.List()->topLevelItemCount() == 0);
    EXPECT_FALSE(tables.EmptyText()->isHidden());   // "No Translations"
    EXPECT_EQ(tables.EmptyText()->text(), QStringLiteral("No Translations"));
    const auto add = [](CQkLangTransItemDlg &item, const char *from, const char *to) {
        item.From()->setText(QString::fromUtf8(from));
        item.To()->setText(QString::fromUtf8(to));
        CUtMessageScript messages;
        EXPECT_TRUE(item.OnCreateOrSave()) << from;
        EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Item added"));
    };
    {
        CQkLangTransItemDlg item(&tables, -1);
        add(item, "and", "et");
        add(item, "or", "ou");
        EXPECT_TRUE(item.IsCreateMode());
        EXPECT_EQ(item.findChild<QPushButton *>(QStringLiteral("1"))->text(), QStringLiteral("Create"));
        EXPECT_EQ(item.findChild<QPushButton *>(QStringLiteral("1704"))->text(), QStringLiteral("Clear"));
    }
    EXPECT_TRUE(tables.EmptyText()->isHidden());
    // New with "and" selected: the new items go after it, each after the last.
    tables.SelectItem(0);
    {
        CQkLangTransItemDlg item(&tables, -1);
        add(item, "but", "mais");
        add(item, "yet", "pourtant");
        // Creating checks the special case before the from text.
        item.From()->clear();
        item.Special()->setCurrentIndex(4);
        item.Custom()->setText(QStringLiteral("TWO WORDS"));
        {
            CUtMessageScript messages;
            EXPECT_FALSE(item.OnCreateOrSave());
            EXPECT_EQ(messages.Texts().value(0),
                      QStringLiteral("Special case values may only contain alphanumeric characters and underscores"));
        }
        // Update Existing: the item just made, not the first row.
        item.SetCreateMode(false);
        EXPECT_FALSE(item.IsCreateMode());
        EXPECT_EQ(item.From()->text(), QStringLiteral("yet"));
        EXPECT_EQ(item.findChild<QPushButton *>(QStringLiteral("1"))->text(), QStringLiteral("Save"));
    }
    QStringList order;
    for (const CLangTransItem &i : tables.Items())
        order.append(i.from);
    EXPECT_EQ(order, (QStringList{QStringLiteral("and"), QStringLiteral("but"), QStringLiteral("yet"),
                                  QStringLiteral("or")}));
    // Saving checks the from text before the special case.
    {
        CQkLangTransItemDlg item(&tables, 0);
        item.From()->clear();
        item.Special()->setCurrentIndex(4);
        item.Custom()->setText(QStringLiteral("TWO WORDS"));
        CUtMessageScript messages({kIdNo});
        EXPECT_FALSE(item.OnCreateOrSave());
        EXPECT_EQ(messages.Texts().value(0),
                  QStringLiteral("The 'To' value may be left blank, but the 'From' value must be supplied."));
    }
}
