// The custom query dialogs over hand-written query folders: Save As Custom
// Query and New Custom Query refuse bad names with their messages and stay
// open, a declined replace keeps the typed name; Add Group tidies paths;
// Custom Queries lists, sorts, runs, views and deletes.

#include "query/ui/qrydlgs.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "query/qkquery.h"
#include "query/ui/queryui.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "testing/workspacehoststub.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class QryDlgsTest : public QueryFoldersTest
{
protected:
    static void Write(bool isCustom, const QString &name, const QByteArray &extra = QByteArray())
    {
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n" + extra + "TAG=\"Name\",\"INDI.NAME\"\r\n");
    }
    static bool CustomExists(const QString &name)
    {
        return QFileInfo::exists(QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq")));
    }
    static std::unique_ptr<CQkQuery> Load(const QString &name, bool isCustom)
    {
        QString error;
        return std::unique_ptr<CQkQuery>(LoadQuery(name, isCustom, error));
    }
};

TEST_F(QryDlgsTest, SaveAsRefusesBadNamesAndStaysOpen)
{
    Write(false, QStringLiteral("Everyone"));
    std::unique_ptr<CQkQuery> query = Load(QStringLiteral("Everyone"), false);
    ASSERT_TRUE(query);
    const struct
    {
        const char *typed;
        const char *message;
    } cases[] = {
        {"   ", "Query name must be supplied"},
        {"a/b", "Name may not contain any of the characters \\/:*?\"<>|"},
        {".hidden", "Name may not begin with a ."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CQrySaveDlg dialog(nullptr, query.get());
        dialog.show();
        dialog.NameEdit()->setText(QString::fromUtf8(c.typed));
        EXPECT_TRUE(dialog.SaveButton()->isEnabled());
        CUtMessageScript script({kIdOk});
        dialog.SaveButton()->click();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0], QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(QDir(GetQueryFolder(true)).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(query->custom);

    // Save is offered only while the box holds a text.
    CQrySaveDlg empty(nullptr, query.get());
    empty.show();
    EXPECT_FALSE(empty.SaveButton()->isEnabled());
}

TEST_F(QryDlgsTest, SaveAsWritesACustomCopyAndAsksBeforeReplacing)
{
    Write(false, QStringLiteral("Everyone"), "TITLE=\"All of them\"\r\n");
    Write(true, QStringLiteral("Everyone"), "TITLE=\"My own\"\r\n");
    std::unique_ptr<CQkQuery> query = Load(QStringLiteral("Everyone"), false);
    ASSERT_TRUE(query);
    {
        // The standard query saved under its own name lands on the custom
        // query of that name: declining keeps the dialog open with the name.
        CQrySaveDlg dialog(nullptr, query.get());
        dialog.show();
        dialog.NameEdit()->setText(QStringLiteral("  Everyone "));
        CUtMessageScript script({kIdCancel});
        dialog.SaveButton()->click();
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts()[0],
                  QStringLiteral("A custom query with this name already exists.  Do you wish to replace it?"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("  Everyone "));
        EXPECT_EQ(Load(QStringLiteral("Everyone"), true)->title.Text(), QStringLiteral("My own"));
    }
    // Under a new name it is written at once, as a writable custom query.
    int asked = 0;
    TestModal().OnDialog([&asked](QDialog *d) {
        auto *save = qobject_cast<CQrySaveDlg *>(d);
        ++asked;
        EXPECT_EQ(save->NameEdit()->text(), QStringLiteral("Everyone"));
        save->NameEdit()->setText(QStringLiteral("Everyone mine"));
        save->accept();
        return save->result();
    });
    EXPECT_TRUE(QrySaveWithDialog(nullptr, query.get(), true));
    TestModal().OnDialog(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(query->custom);
    EXPECT_FALSE(query->readOnly);
    EXPECT_EQ(query->GetName(), QStringLiteral("Everyone mine"));
    std::unique_ptr<CQkQuery> saved = Load(QStringLiteral("Everyone mine"), true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->title.Text(), QStringLiteral("All of them"));
    EXPECT_FALSE(saved->readOnly);
    // A saved query is written without the dialog.
    query->title.SetText(QStringLiteral("Changed"));
    EXPECT_TRUE(QrySaveWithDialog(nullptr, query.get(), false));
    EXPECT_EQ(Load(QStringLiteral("Everyone mine"), true)->title.Text(), QStringLiteral("Changed"));
}

TEST_F(QryDlgsTest, FirstSaveMakesTheCustomFolder)
{
    Write(false, QStringLiteral("Everyone"));
    // A new user: the custom queries folder does not exist yet.
    const QString fresh = QDir(root.path()).filePath(QStringLiteral("new/Custom"));
    SetQueryFolders(GetQueryFolder(false), fresh);
    std::unique_ptr<CQkQuery> query = Load(QStringLiteral("Everyone"), false);
    ASSERT_TRUE(query);
    CQrySaveDlg dialog(nullptr, query.get());
    dialog.show();
    dialog.NameEdit()->setText(QStringLiteral("First of mine"));
    CUtMessageScript script;
    dialog.SaveButton()->click();
    EXPECT_EQ(script.Count(), 0) << script.Texts().join(u'|').toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(QDir(fresh).filePath(QStringLiteral("First of mine.qkq"))));
}

TEST_F(QryDlgsTest, NewCustomQueryChecksNameAndTypeThenCreates)
{
    {
        CQryNewDlg dialog(nullptr);
        dialog.show();
        EXPECT_FALSE(dialog.CreateButton()->isEnabled());
        // Every kind and the facts; Individual chosen when nothing is preset.
        EXPECT_EQ(dialog.TypeBox()->count(), 12);
        EXPECT_EQ(dialog.TypeBox()->currentData().toInt(), 0);
        EXPECT_GE(dialog.TypeBox()->findText(QStringLiteral("Fact (event or attribute)")), 0);
        const struct
        {
            const char *typed;
            const char *message;
        } bad[] = {
            {" ", "Missing Query name."},
            {"x:y", "Name may not contain any of the characters \\/:*?\"<>|"},
            {".q", "Name may not begin with a ."},
        };
        for (const auto &c : bad) {
            SCOPED_TRACE(c.typed);
            dialog.NameEdit()->setText(QString::fromLatin1(c.typed));
            CUtMessageScript script({kIdOk});
            dialog.CreateButton()->click();
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts()[0], QString::fromLatin1(c.message));
            EXPECT_TRUE(dialog.isVisible());
        }
        dialog.NameEdit()->setText(QStringLiteral("Family ties"));
        dialog.TypeBox()->setCurrentIndex(dialog.TypeBox()->findData(1));
        dialog.CreateButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        std::unique_ptr<CQkQuery> made(dialog.TakeQuery());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->recordType, GetRecordTypeNode(1));
        EXPECT_TRUE(CustomExists(QStringLiteral("Family ties")));
        std::unique_ptr<CQkQuery> loaded = Load(QStringLiteral("Family ties"), true);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->recordType, GetRecordTypeNode(1));
        EXPECT_FALSE(loaded->columns.empty());
    }
    {
        // A fixed preset offers that kind alone; facts are a kind of their own.
        CQryNewDlg dialog(nullptr, kRecordKindFact, true);
        ASSERT_EQ(dialog.TypeBox()->count(), 1);
        EXPECT_EQ(dialog.TypeBox()->itemText(0), QStringLiteral("Fact (event or attribute)"));
        dialog.show();
        dialog.NameEdit()->setText(QStringLiteral("Events"));
        dialog.CreateButton()->click();
        std::unique_ptr<CQkQuery> made(dialog.TakeQuery());
        ASSERT_TRUE(made);
        EXPECT_EQ(made->recordType, CSchema::Global().FactGroup());
    }
}

TEST_F(QryDlgsTest, AddGroupTidiesOrRefuses)
{
    const struct
    {
        const char *typed;
        bool ok;
        const char *out;   // tidied text, or the message
    } cases[] = {
        {"  Events |  Births  ", true, "Events | Births"},
        {"|Events||Births|", true, "Events | Births"},
        {"Places", true, "Places"},
        {".Hidden", false, "Group name may not begin with a ."},
        {"a/b", false, "Group name may not contain any of the characters \\/:*?\"<>"},
        {"   ", false, "No value supplied"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CQryAddGroupDlg dialog(nullptr);
        dialog.text = QStringLiteral("old");
        dialog.show();
        EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("old"));
        dialog.Edit()->setText(QString::fromLatin1(c.typed));
        CUtMessageScript script({kIdOk});
        dialog.OkButton()->click();
        if (c.ok) {
            EXPECT_EQ(script.Count(), 0);
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.text, QString::fromLatin1(c.out));
        } else {
            // One message, and the dialog stays.
            ASSERT_EQ(script.Count(), 1);
            EXPECT_EQ(script.Texts()[0], QString::fromLatin1(c.out));
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.text, QStringLiteral("old"));
        }
    }
}

TEST_F(QryDlgsTest, CustomQueryListRunsViewsSortsAndDeletes)
{
    for (const char *n : {"beta", "Alpha", "gamma"})
        Write(true, QString::fromLatin1(n));
    Write(false, QStringLiteral("Standard one"));
    // Distinct times: gamma newest, beta oldest.
    const QDateTime now = QDateTime::currentDateTime();
    const struct
    {
        const char *name;
        int age;
    } ages[] = {{"beta", 300}, {"Alpha", 200}, {"gamma", 100}};
    for (const auto &a : ages) {
        QFile f(QDir(GetQueryFolder(true)).filePath(QString::fromLatin1(a.name) + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-a.age), QFileDevice::FileModificationTime));
    }

    CCustomQueryListDlg dialog(nullptr);
    QTreeWidget *list = dialog.List();
    auto names = [list] {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    };
    // Custom queries only, sorted; each with its date.
    EXPECT_EQ(names(), (QStringList{"Alpha", "beta", "gamma"}));
    EXPECT_FALSE(list->topLevelItem(0)->text(1).isEmpty());
    auto *run = dialog.findChild<QPushButton *>(QString::number(CCustomQueryListDlg::kRunId));
    auto *del = dialog.findChild<QPushButton *>(QString::number(CCustomQueryListDlg::kDeleteId));
    ASSERT_TRUE(run && del);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    dialog.SortBy(1, false);
    EXPECT_EQ(names(), (QStringList{"gamma", "Alpha", "beta"}));   // newest first
    dialog.SortBy(1, true);
    EXPECT_EQ(names(), (QStringList{"beta", "Alpha", "gamma"}));
    dialog.SortBy(0, true);
    EXPECT_EQ(names()[2], QStringLiteral("Alpha"));

    // Two selected: Run is off, Delete on; Cancel deletes nothing.
    list->topLevelItem(0)->setSelected(true);
    list->topLevelItem(2)->setSelected(true);
    EXPECT_FALSE(run->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    const QString first = list->topLevelItem(0)->text(0), last = list->topLevelItem(2)->text(0);
    {
        CUtMessageScript script({kIdCancel});
        del->click();
        EXPECT_EQ(script.Texts(),
                  QStringList{"Selected custom queries will be deleted.  This action cannot be undone."});
        EXPECT_EQ(list->topLevelItemCount(), 3);
    }
    {
        CUtMessageScript script({kIdOk});
        del->click();
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("beta")});
    EXPECT_FALSE(CustomExists(first));
    EXPECT_FALSE(CustomExists(last));
    EXPECT_TRUE(CustomExists(QStringLiteral("beta")));

    list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(run->isEnabled());
    run->click();
    EXPECT_EQ(dialog.result(), CCustomQueryListDlg::kResultRun);
    EXPECT_EQ(dialog.chosenName, QStringLiteral("beta"));

    // An empty folder says so and offers nothing.
    QFile::remove(QDir(GetQueryFolder(true)).filePath(QStringLiteral("beta.qkq")));
    CCustomQueryListDlg none(nullptr);
    ASSERT_EQ(none.List()->topLevelItemCount(), 1);
    EXPECT_EQ(none.List()->topLevelItem(0)->text(0), QStringLiteral("No custom queries found"));
    EXPECT_FALSE(none.List()->topLevelItem(0)->flags() & Qt::ItemIsSelectable);
}

TEST_F(QryDlgsTest, MenuCommandsOpenTheChosenQuery)
{
    Write(true, QStringLiteral("Mine"));
    // The dialogs ask for the Query Window by its kind.
    struct RecordingHost : CWorkspaceHostStub
    {
        QStringList opened;
        bool RequestWindow(const CWindowRequest &request) override
        {
            if (request.kind == SubViewKind::Query && request.verb == WindowVerb::ShowQuery)
                opened << QStringLiteral("%1 custom=%2 run=%3").arg(request.name).arg(request.number).arg(request.run);
            return true;
        }
    } host;
    CWorkspaceHost *before = WorkspaceHost();
    SetWorkspaceHost(&host);
    const QStringList &opened = host.opened;
    // View opens without running; a new query opens once made.
    TestModal().OnDialog([](QDialog *d) {
        if (auto *list = qobject_cast<CCustomQueryListDlg *>(d)) {
            list->List()->topLevelItem(0)->setSelected(true);
            list->View();
        } else if (auto *made = qobject_cast<CQryNewDlg *>(d)) {
            made->NameEdit()->setText(QStringLiteral("Brand new"));
            made->accept();
        }
        return d->result();
    });
    ShowCustomQueryList(nullptr);
    NewCustomQueryFromMenu(nullptr);
    TestModal().OnDialog(nullptr);
    SetWorkspaceHost(before);
    EXPECT_EQ(opened, (QStringList{"Mine custom=1 run=0", "Brand new custom=1 run=0"}));
    EXPECT_TRUE(CustomExists(QStringLiteral("Brand new")));
}

} // namespace
