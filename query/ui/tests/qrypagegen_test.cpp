// The Query Window's General page and the custom-query commands of its bar,
// over hand-written query folders: what a standard and a custom query let the
// user change, subtitle entries, the type-change question, groups through Add
// Group, Save As and New Custom Query through the Query Menu, and a query
// stored in one window reloading in another.

#include "query/ui/qrypagegen.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/querywnd.h"
#include "query/ui/queryui.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Hands every stored query file on to the other windows, as the application's broadcast does.
struct PgBroadcast : CQueryWndSink
{
    std::vector<CQueryWnd *> windows;
    CQueryWnd *self = nullptr;
    int listChanges = 0;
    void OnQueryStored(const QString &path) override
    {
        for (CQueryWnd *w : windows)
            if (w != self)
                w->OnQueryFileStored(path);
    }
    void OnQueryListChanged() override { ++listChanges; }
};

class QryPageGenTest : public QueryFoldersTest
{
protected:
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        Write(false, QStringLiteral("A standard"), "SUBTITLE=\"%x\"\r\n");
        Write(true, QStringLiteral("Mine"), "SUBTITLE=\"%X\"\r\nGROUP1=\"Events\"\r\n");
        Write(true, QStringLiteral("Locked"), "ATTR=READ_ONLY\r\n");
    }
    void TearDown() override { TestModal().OnDialog(nullptr); }
    static void Write(bool isCustom, const QString &name, const QByteArray &extra)
    {
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n" + extra + "TITLE=\"The title\"\r\n" +
                "TAG=\"Name\",\"INDI.NAME\"\r\n");
    }
    static std::unique_ptr<CQkQuery> Load(const QString &name, bool isCustom)
    {
        QString error;
        return std::unique_ptr<CQkQuery>(LoadQuery(name, isCustom, error));
    }
    static void Open(CQueryWnd &window, const QString &name, bool isCustom)
    {
        QString error;
        CQkQuery *query = LoadQuery(name, isCustom, error);
        ASSERT_NE(query, nullptr) << error.toStdString();
        window.SetQuery(query);
    }
};

TEST_F(QryPageGenTest, StandardQueryTakesPrintChangesOnly)
{
    CQueryWnd window;
    Open(window, QStringLiteral("A standard"), false);
    CQryPageGen *page = window.GeneralPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window.Tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(window.KindLabel()->text(), QStringLiteral("Standard Query (read only)"));
    EXPECT_EQ(window.KindLabel()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_FALSE(page->TypeBox()->isEnabled());
    EXPECT_EQ(page->TypeBox()->currentText(), QStringLiteral("Individual"));
    EXPECT_TRUE(page->DescriptionBox()->isReadOnly());
    EXPECT_TRUE(page->ReadOnlyBox()->isHidden());
    EXPECT_FALSE(page->TitleBox()->isReadOnly());
    EXPECT_TRUE(page->SubtitleBox()->isEnabled());
    EXPECT_EQ(page->SubtitleBox()->currentText(), QStringLiteral("Date (short format)"));
    EXPECT_TRUE(page->CustomSubtitleBox()->isHidden());
    EXPECT_EQ(page->TitleBox()->text(), QStringLiteral("The title"));

    // A title edit is stored when settled; the standard file is never written.
    page->TitleBox()->setText(QStringLiteral("New title"));
    page->CommitEdits();
    EXPECT_EQ(window.GetQuery()->title.Text(), QStringLiteral("New title"));
    EXPECT_EQ(Load(QStringLiteral("A standard"), false)->title.Text(), QStringLiteral("The title"));
    page->MultiPageBox()->setCurrentIndex(2);
    emit page->MultiPageBox()->activated(2);
    EXPECT_EQ(window.GetQuery()->multiPageHandling, 2);
}

TEST_F(QryPageGenTest, CustomQueryEditsAreSavedToItsFile)
{
    CQueryWnd window;
    Open(window, QStringLiteral("Mine"), true);
    CQryPageGen *page = window.GeneralPage();
    EXPECT_EQ(window.KindLabel()->text(), QStringLiteral("Custom Query"));
    EXPECT_EQ(window.KindLabel()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_TRUE(page->TypeBox()->isEnabled());
    EXPECT_FALSE(page->ReadOnlyBox()->isHidden());
    // "%X" is none of the four formats: Custom, with the box showing it.
    EXPECT_EQ(page->SubtitleBox()->currentIndex(), int(CQryPageGen::kSubCustom));
    EXPECT_FALSE(page->CustomSubtitleBox()->isHidden());
    EXPECT_EQ(page->CustomSubtitleBox()->text(), QStringLiteral("%X"));
    EXPECT_EQ(page->GroupBox(0)->currentText(), QStringLiteral("Events"));

    page->DescriptionBox()->setPlainText(QStringLiteral("Line one\nLine two"));
    page->CommitEdits();
    EXPECT_EQ(Load(QStringLiteral("Mine"), true)->descriptionText, QStringLiteral("Line one\r\nLine two"));
    EXPECT_EQ(window.GetQuery()->descriptionText, QStringLiteral("Line one\r\nLine two"));

    // The subtitle entries store their formats.
    const struct
    {
        int entry;
        const char *stored;
    } subtitles[] = {{CQryPageGen::kSubDateTime, "%#c"}, {CQryPageGen::kSubNone, ""}, {CQryPageGen::kSubDate, "%#x"}};
    for (const auto &c : subtitles) {
        page->SubtitleBox()->setCurrentIndex(c.entry);
        emit page->SubtitleBox()->activated(c.entry);
        EXPECT_EQ(Load(QStringLiteral("Mine"), true)->subtitle.Text(), QString::fromLatin1(c.stored));
    }
    page->OrientationBox()->setCurrentIndex(1);
    emit page->OrientationBox()->activated(1);
    EXPECT_EQ(Load(QStringLiteral("Mine"), true)->orientation, 1);

    // Read Only: the file keeps it and the page no longer edits the definition.
    page->ReadOnlyBox()->click();
    EXPECT_TRUE(Load(QStringLiteral("Mine"), true)->readOnly);
    EXPECT_EQ(window.KindLabel()->text(), QStringLiteral("Custom Query - read only"));
    EXPECT_EQ(window.KindLabel()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(page->TypeBox()->isEnabled());
    EXPECT_TRUE(page->DescriptionBox()->isReadOnly());
}

TEST_F(QryPageGenTest, TypeChangeAsksOnceWhenColumnsExist)
{
    CQueryWnd window;
    Open(window, QStringLiteral("Mine"), true);
    CQryPageGen *page = window.GeneralPage();
    window.GetQuery()->group[1] = QStringLiteral("Kept");
    const int family = page->TypeBox()->findText(QStringLiteral("Family"));
    const int source = page->TypeBox()->findText(QStringLiteral("Source"));
    {
        // Cancel: the type stays, and so do the columns.
        CUtMessageScript script({kIdCancel});
        page->TypeBox()->setCurrentIndex(family);
        emit page->TypeBox()->activated(family);
        EXPECT_EQ(script.Texts(),
                  QStringList{"If you change query type, existing row and column selections will be cleared."});
        EXPECT_EQ(page->TypeBox()->currentText(), QStringLiteral("Individual"));
        EXPECT_EQ(window.GetQuery()->columns.size(), 1u);
    }
    {
        CUtMessageScript script({kIdOk});
        page->TypeBox()->setCurrentIndex(family);
        emit page->TypeBox()->activated(family);
        EXPECT_EQ(window.GetQuery()->recordType, GetRecordTypeNode(1));
        EXPECT_TRUE(window.GetQuery()->columns.empty());
        // The general settings stay; the file has the new type.
        EXPECT_EQ(window.GetQuery()->title.Text(), QStringLiteral("The title"));
        EXPECT_EQ(window.GetQuery()->group[1], QStringLiteral("Kept"));
        EXPECT_EQ(Load(QStringLiteral("Mine"), true)->recordType, GetRecordTypeNode(1));
        // No columns now: no question.
        page->TypeBox()->setCurrentIndex(source);
        emit page->TypeBox()->activated(source);
        EXPECT_EQ(script.Count(), 1);
        EXPECT_EQ(window.GetQuery()->recordType, GetRecordTypeNode(3));
    }
}

TEST_F(QryPageGenTest, GroupsComeFromTheQueriesAndAddGroup)
{
    CQueryWnd window;
    Open(window, QStringLiteral("Mine"), true);
    CQryPageGen *page = window.GeneralPage();
    CQryGroupCombo *group2 = page->GroupBox(1);
    // Dropping the list offers the groups in use, then the two commands.
    emit group2->aboutToDrop();
    ASSERT_EQ(group2->count(), 3);
    EXPECT_EQ(group2->itemText(0), QStringLiteral("Events"));
    EXPECT_EQ(group2->itemText(1), QStringLiteral("<Add New...>"));
    EXPECT_EQ(group2->itemText(2), QStringLiteral("<Clear>"));

    TestModal().OnDialog([](QDialog *d) {
        auto *add = qobject_cast<CQryAddGroupDlg *>(d);
        add->Edit()->setText(QStringLiteral(" People |Parents "));
        add->accept();
        return add->result();
    });
    page->OnGroupChosen(1, 1);
    EXPECT_EQ(group2->currentText(), QStringLiteral("People | Parents"));
    EXPECT_EQ(group2->count(), 0);
    EXPECT_EQ(Load(QStringLiteral("Mine"), true)->group[1], QStringLiteral("People | Parents"));

    // Cancel in Add Group keeps the group as it was.
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    emit group2->aboutToDrop();
    page->OnGroupChosen(1, group2->findText(QStringLiteral("<Add New...>")));
    EXPECT_EQ(group2->currentText(), QStringLiteral("People | Parents"));
    emit group2->aboutToDrop();
    page->OnGroupChosen(1, group2->findText(QStringLiteral("<Clear>")));
    EXPECT_TRUE(Load(QStringLiteral("Mine"), true)->group[1].isEmpty());
}

TEST_F(QryPageGenTest, QueryMenuSavesAsAndMakesCustomQueries)
{
    PgBroadcast sink;
    CQueryWnd window(nullptr, &sink);
    Open(window, QStringLiteral("A standard"), false);
    CQryBarWnd *bar = window.QueryBar();
    ASSERT_TRUE(bar->IsCommandEnabled(kQryCmdSaveAsCustom));
    ASSERT_TRUE(bar->IsCommandEnabled(kQryCmdNewCustom));
    EXPECT_TRUE(bar->Action(kQryCmdNewCustom)->toolTip().indexOf(QStringLiteral("Not available")) < 0);

    TestModal().OnDialog([](QDialog *d) {
        if (auto *save = qobject_cast<CQrySaveDlg *>(d)) {
            save->NameEdit()->setText(QStringLiteral("My standard"));
            save->accept();
        } else if (auto *made = qobject_cast<CQryNewDlg *>(d)) {
            made->NameEdit()->setText(QStringLiteral("Fresh"));
            made->TypeBox()->setCurrentIndex(made->TypeBox()->findData(3));
            made->accept();
        }
        return d->result();
    });
    TestModal().OnMenuId([](QMenu *) { return int(kQryCmdSaveAsCustom); });
    bar->ShowQueryMenu();
    TestModal().OnMenuId(nullptr);
    EXPECT_EQ(window.GetQuery()->GetName(), QStringLiteral("My standard"));
    EXPECT_TRUE(window.GetQuery()->custom);
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("My standard (custom)"));
    EXPECT_EQ(window.KindLabel()->text(), QStringLiteral("Custom Query"));
    EXPECT_TRUE(Load(QStringLiteral("My standard"), true) != nullptr);
    EXPECT_EQ(sink.listChanges, 1);

    EXPECT_TRUE(bar->OnCommand(kQryCmdNewCustom));
    EXPECT_EQ(window.GetQuery()->GetName(), QStringLiteral("Fresh"));
    EXPECT_EQ(window.GetQuery()->recordType, GetRecordTypeNode(3));
    EXPECT_EQ(window.Tabs()->currentWidget(), window.GeneralPage());
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("Fresh (custom)"));
    EXPECT_EQ(sink.listChanges, 2);
}

TEST_F(QryPageGenTest, AQueryStoredInOneWindowReloadsInTheOther)
{
    PgBroadcast first, second;
    CQueryWnd a(nullptr, &first), b(nullptr, &second);
    first.self = &a;
    second.self = &b;
    first.windows = second.windows = {&a, &b};
    Open(a, QStringLiteral("Mine"), true);
    Open(b, QStringLiteral("Mine"), true);
    CQkQuery *before = b.GetQuery();
    a.GeneralPage()->TitleBox()->setText(QStringLiteral("From A"));
    a.GeneralPage()->CommitEdits();
    EXPECT_EQ(b.GetQuery(), before);   // read again in place
    EXPECT_EQ(b.GetQuery()->title.Text(), QStringLiteral("From A"));
    EXPECT_EQ(b.GeneralPage()->TitleBox()->text(), QStringLiteral("From A"));
    // A window showing another query is left alone.
    Open(b, QStringLiteral("Locked"), true);
    before = b.GetQuery();
    a.GeneralPage()->TitleBox()->setText(QStringLiteral("Again"));
    a.GeneralPage()->CommitEdits();
    EXPECT_EQ(b.GetQuery(), before);
}

TEST_F(QryPageGenTest, CustomQueriesChangedElsewhereRefillTheBox)
{
    CQueryWnd window;
    Open(window, QStringLiteral("Mine"), true);
    CQryBarWnd *bar = window.QueryBar();
    const CQkQuery *mine = window.GetQuery();
    // A new file joins; the window keeps its query (the same object).
    Write(true, QStringLiteral("Added later"), "");
    bar->RefreshQueryList();
    EXPECT_GE(bar->Combo()->FindQuery(QStringLiteral("Added later"), true), 0);
    EXPECT_EQ(window.GetQuery(), mine);
    EXPECT_EQ(bar->Combo()->currentText(), QStringLiteral("Mine (custom)"));
    // The window's own file deleted elsewhere: the box loses it and the first query is loaded.
    ASSERT_TRUE(QFile::remove(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Mine.qkq"))));
    bar->RefreshQueryList();
    EXPECT_LT(bar->Combo()->FindQuery(QStringLiteral("Mine"), true), 0);
    ASSERT_NE(window.GetQuery(), nullptr);
    EXPECT_EQ(window.GetQuery()->GetName(), QStringLiteral("A standard"));
    EXPECT_EQ(bar->Combo()->currentIndex(), 0);
}

} // namespace
