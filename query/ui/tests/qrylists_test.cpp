// The query lists over hand-written folders: a standard and a custom query
// of one name are two entries, listing again adds nothing, a type filter
// keeps unreadable files, a custom name ending in " (custom)" reads back
// whole, and the Select Query dialog names its kind and hands back the choice.

#include "query/ui/qrylists.h"

#include "core/startup.h"
#include "model/datamodel.h"
#include "model/schema/schema.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "recordlists/ui/recdlgbase.h"
#include "testing/quietsink.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class QryListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LindorelTest::StartQuietModel()); }
    static void TearDownTestSuite() { FreeDataModel(); }
    void SetUp() override
    {
        SetQueryFolders(QDir(root.path()).filePath(QStringLiteral("std")),
                        QDir(root.path()).filePath(QStringLiteral("cus")));
        QDir().mkpath(GetQueryFolder(false));
        QDir().mkpath(GetQueryFolder(true));
        Write(false, QStringLiteral("Everyone"), "INDI");
        Write(true, QStringLiteral("everyone"), "INDI");
        Write(false, QStringLiteral("Couples"), "FAM");
        Write(true, QStringLiteral("Odd (custom)"), "INDI");
        QFile broken(QDir(GetQueryFolder(true)).filePath(QStringLiteral("Broken.qkq")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a query");
    }
    static void Write(bool isCustom, const QString &name, const QByteArray &type)
    {
        QFile f(QDir(GetQueryFolder(isCustom)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=" + type + "\r\nTAG=\"Name\",\"" + type + "\"\r\n");
    }
    static QStringList Texts(const QComboBox &box)
    {
        QStringList out;
        for (int i = 0; i < box.count(); ++i)
            out << box.itemText(i);
        return out;
    }
    QTemporaryDir root;
};

TEST_F(QryListsTest, ComboListsBothKindsOnceAndReadsThemBack)
{
    CQryCombo box;
    ASSERT_TRUE(box.FillQueryList(true));
    const QStringList all{"Broken (custom)", "Couples", "Everyone", "everyone (custom)", "Odd (custom) (custom)"};
    EXPECT_EQ(Texts(box), all);
    // Again without emptying: nothing new.
    box.FillQueryList(false);
    EXPECT_EQ(Texts(box), all);

    QString name;
    bool custom = false;
    box.setCurrentIndex(-1);
    EXPECT_EQ(box.GetSelectedQuery(&name, &custom), -1);
    box.SelectQuery(QStringLiteral("Odd (custom)"), true);
    ASSERT_GE(box.GetSelectedQuery(&name, &custom), 0);
    EXPECT_EQ(name, QStringLiteral("Odd (custom)"));
    EXPECT_TRUE(custom);
    box.SelectQuery(QStringLiteral("EVERYONE"), false);
    box.GetSelectedQuery(&name, &custom);
    EXPECT_EQ(name, QStringLiteral("Everyone"));
    EXPECT_FALSE(custom);

    // A name known only as the other kind is added as its own entry, in its place.
    EXPECT_EQ(box.FindQuery(QStringLiteral("Couples"), true), -1);
    const int added = box.FindOrAddQuery(QStringLiteral("Couples"), true);
    EXPECT_EQ(box.itemText(added), QStringLiteral("Couples (custom)"));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(box.count(), 6);

    // A file that appears joins at the next drop-down; the choice stays.
    Write(true, QStringLiteral("Aardvark"), "INDI");
    box.FillQueryList(false);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Aardvark (custom)"));
    box.GetSelectedQuery(&name, &custom);
    EXPECT_EQ(name, QStringLiteral("Everyone"));
}

TEST_F(QryListsTest, TypeFilterKeepsFilesThatDoNotLoad)
{
    CQryListBox list;
    ASSERT_TRUE(list.FillQueryList(true, GetRecordTypeNode(1)));
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    EXPECT_EQ(texts, (QStringList{"Broken (custom)", "Couples"}));
}

TEST_F(QryListsTest, SelectQueryDialogNamesItsKindAndHandsBackTheChoice)
{
    {
        // From the Media Window: the note, the plain caption, every query.
        CQrySelectDlg dialog(nullptr, false);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Query"));
        EXPECT_NE(dialog.findChild<QLabel *>(QString::number(CQrySelectDlg::kNoteId)), nullptr);
        EXPECT_EQ(dialog.List()->count(), 5);
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
    }
    CQrySelectDlg families(nullptr, true, GetRecordTypeNode(1));
    EXPECT_EQ(families.windowTitle(), QStringLiteral("Select Family Query"));
    EXPECT_EQ(families.findChild<QLabel *>(QString::number(CQrySelectDlg::kNoteId)), nullptr);

    TestModal().OnDialog([](QDialog *d) {
        auto *select = qobject_cast<CQrySelectDlg *>(d);
        select->List()->SelectQuery(QStringLiteral("Odd (custom)"), true);
        EXPECT_TRUE(select->OkButton()->isEnabled());
        select->OkButton()->click();
        return select->result();
    });
    QString name;
    bool custom = false;
    EXPECT_TRUE(ChooseQueryDlg(nullptr, false, nullptr, &name, &custom));
    TestModal().OnDialog(nullptr);
    EXPECT_EQ(name, QStringLiteral("Odd (custom)"));
    EXPECT_TRUE(custom);
}

} // namespace

// With a large desktop font (here 2.4 times the usual) the note below the list
// wraps onto more lines; the
// window keeps room for all of them instead of drawing them over the list.
TEST(QrySelectLayout, NoteStaysBelowTheListAtALargeFont)
{
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSizeF(before.pointSizeF() * 2.4);
    QApplication::setFont(large);
    {
        CQrySelectDlg dialog(nullptr, false);
        dialog.show();
        QCoreApplication::processEvents();
        const auto *note = dialog.findChild<QLabel *>(QString::number(CQrySelectDlg::kNoteId));
        ASSERT_NE(note, nullptr);
        EXPECT_GE(note->geometry().top(), dialog.List()->geometry().bottom());
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    }
    QApplication::setFont(before);
}
