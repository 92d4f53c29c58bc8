// Configure Columns and its two edit dialogs over the quiet model: the
// columns offered per record kind, list-membership columns, the edit
// dialog's refusals, Load from Query with only the record column, Restore
// Defaults and OK for a named list, moving a block of rows, and the records
// list's column set replaced on OK.

#include "query/ui/configcolsdlg.h"
#include "query/ui/tests/queryfolderstest.h"

#include "core/broadcasthint.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "prefs/prefs.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qrylists.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/configcolshook.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/uiappsink.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

struct CcHints : CUiAppSink
{
    std::vector<BroadcastHint> hints;
    QString AppFolder(int) override { return QString(); }
    void Broadcast(BroadcastHint hint, bool) override { hints.push_back(hint); }
};

class ConfigColsTest : public QueryFoldersTest
{
protected:
    static void SetUpTestSuite()
    {
        QueryFoldersTest::SetUpTestSuite();
        for (int kind = 0; kind < CPrefs::kColumnSetKinds; ++kind)
            CPrefs::SetDefaultColumnSet(kind);
        CreateNamedListIfAbsent(QStringLiteral("Bookmarks"), false);
    }
    void SetUp() override
    {
        QueryFoldersTest::SetUp();
        SetUiAppSink(&hints);
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        SetUiAppSink(nullptr);
    }
    static QStringList OfferedTexts(const CConfigColsDlg &dialog, int count)
    {
        QStringList out;
        for (int i = 0; i < dialog.OfferedBox()->topLevelItemCount() && i < count; ++i)
            out << dialog.OfferedBox()->topLevelItem(i)->text(0);
        return out;
    }
    static void Choose(CConfigColsDlg &dialog, const QString &offered)
    {
        QTreeWidgetItem *row = dialog.FindOffered(offered);
        ASSERT_NE(row, nullptr) << offered.toStdString();
        dialog.OfferedBox()->setCurrentItem(row);
        row->setSelected(true);
    }
    CcHints hints;
};

} // namespace

TEST_F(ConfigColsTest, EachRecordKindOffersItsColumns)
{
    CConfigColsDlg individuals;
    individuals.SetTarget(CConfigColsDlg::kRecordsList, 0);
    ASSERT_TRUE(individuals.Prepare());
    EXPECT_EQ(individuals.windowTitle(), QStringLiteral("Configure Columns for the Individual Records List"));
    EXPECT_EQ(OfferedTexts(individuals, 7),
              (QStringList{"Record Id", "Updated", "Dates", "Dates (est.)", "Surname", "Given Names", "Soundex"}));
    QTreeWidgetItem *birth = individuals.OfferedBox()->findItems(QStringLiteral("Birth Date"), Qt::MatchExactly).value(0);
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->text(1), QStringLiteral("Event"));
    // The last two rows are the free choices, after the named lists.
    const int n = individuals.OfferedBox()->topLevelItemCount();
    EXPECT_EQ(individuals.OfferedBox()->topLevelItem(n - 1)->text(0), QStringLiteral("<Other...>"));
    EXPECT_EQ(individuals.OfferedBox()->topLevelItem(n - 2)->text(0), QStringLiteral("<Other List Membership...>"));
    EXPECT_NE(individuals.FindOffered(QStringLiteral("\"Bookmarks\"")), nullptr);

    CConfigColsDlg media;
    media.SetTarget(CConfigColsDlg::kRecordsList, 7);
    ASSERT_TRUE(media.Prepare());
    Choose(media, QStringLiteral("Year"));
    ASSERT_TRUE(media.AddSelected());
    ASSERT_FALSE(media.Chosen().isEmpty());
    EXPECT_EQ(media.Chosen().last().expression, QStringLiteral("OBJE._DATE:YEAR"));
    EXPECT_FALSE(media.Chosen().last().ascending);
    EXPECT_EQ(media.ChosenBox()->topLevelItem(media.ChosenBox()->topLevelItemCount() - 1)->text(1),
              QStringLiteral("Desc"));

    // A records list of no kind cannot be configured.
    CConfigColsDlg none;
    none.SetTarget(CConfigColsDlg::kRecordsList, -1);
    EXPECT_FALSE(none.Prepare());

    // A named list of any kind offers only what every kind has.
    CConfigColsDlg list;
    list.SetTarget(CConfigColsDlg::kNamedList, -1, QStringLiteral("Bookmarks"));
    ASSERT_TRUE(list.Prepare());
    EXPECT_EQ(list.KindBox()->currentText(), QStringLiteral("<Any>"));
    EXPECT_EQ(OfferedTexts(list, 3), (QStringList{"Record Id", "Updated", "\"Bookmarks\""}));
}

TEST_F(ConfigColsTest, ListMembershipColumnsQuoteTheListName)
{
    CConfigColsDlg dialog;
    dialog.SetTarget(CConfigColsDlg::kRecordsList, 0);
    ASSERT_TRUE(dialog.Prepare());
    const int before = int(dialog.Chosen().size());
    Choose(dialog, QStringLiteral("\"Bookmarks\""));
    ASSERT_TRUE(dialog.AddSelected());
    const CPrefsColData &column = dialog.Chosen().last();
    EXPECT_EQ(column.heading, QStringLiteral("\"Bookmarks\""));
    EXPECT_EQ(column.expression, QStringLiteral("=IsInList(,\"Bookmarks\")"));
    EXPECT_EQ(CConfigColsDlg::ColumnType(column.expression), QStringLiteral("List Membership"));

    // "<Other List Membership...>": a list that does not exist is asked about first.
    TestModal().OnDialog([](QDialog *d) {
        auto *edit = qobject_cast<CConfigColsEditNLDlg *>(d);
        if (!edit)
            return int(QDialog::Rejected);
        edit->ListBox()->setEditText(QStringLiteral("  Cousins  "));
        edit->accept();
        return edit->result();
    });
    Choose(dialog, QStringLiteral("<Other List Membership...>"));
    {
        CUtMessageScript messages({kIdOk});
        ASSERT_TRUE(dialog.AddSelected());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("No list found with this name.")));
    }
    EXPECT_EQ(dialog.Chosen().last().expression, QStringLiteral("=IsInList(,\"Cousins\")"));
    EXPECT_EQ(dialog.Chosen().last().heading, QStringLiteral("\"Cousins\""));
    EXPECT_EQ(int(dialog.Chosen().size()), before + 2);
}

TEST_F(ConfigColsTest, TheEditDialogRefusesIncompleteColumns)
{
    const struct {
        const char *heading, *expression, *message;
    } cases[] = {
        {"  ", "%INDI.NAME%", "Column heading is missing"},
        {"Name", "   ", "Expression is missing"},
        {"Name", "=NoSuchFunction(", "Expression is not valid"},
        {"Name", "%INDI.NAME%", nullptr},
    };
    for (const auto &c : cases) {
        CConfigColsEditDlg edit(nullptr, true, 0);
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Add Column"));
        EXPECT_EQ(edit.OkButton()->text(), QStringLiteral("Add"));
        edit.HeadingEdit()->setText(QString::fromLatin1(c.heading));
        edit.ExpressionEdit()->setText(QString::fromLatin1(c.expression));
        edit.DescendingButton()->setChecked(true);
        CUtMessageScript messages({kIdOk});
        // Through the button: OK runs the dialog's own checks.
        edit.OkButton()->click();
        if (c.message) {
            ASSERT_EQ(messages.Count(), 1) << c.message;
            EXPECT_EQ(messages.Texts()[0].toStdString(), std::string(c.message));
            EXPECT_NE(edit.result(), int(QDialog::Accepted)) << c.message;
        } else {
            EXPECT_EQ(messages.Count(), 0);
            EXPECT_EQ(edit.result(), int(QDialog::Accepted));
            EXPECT_EQ(edit.heading, QStringLiteral("Name"));
            EXPECT_FALSE(edit.ascending);
        }
    }
    // OK is offered only while both boxes hold text.
    CConfigColsEditDlg edit(nullptr, false);
    EXPECT_FALSE(edit.OkButton()->isEnabled());
    edit.HeadingEdit()->setText(QStringLiteral("H"));
    EXPECT_FALSE(edit.OkButton()->isEnabled());
    edit.ExpressionEdit()->setText(QStringLiteral("=RecordId()"));
    EXPECT_TRUE(edit.OkButton()->isEnabled());
}

TEST_F(ConfigColsTest, LoadFromQuerySkipsTheRecordColumnAndHiddenOnes)
{
    auto write = [](const QString &name, const QByteArray &tags) {
        QFile f(QDir(GetQueryFolder(true)).filePath(name + QStringLiteral(".qkq")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Lindorel Query]\r\nVERSION=3.0\r\nTYPE=INDI\r\n" + tags);
    };
    write(QStringLiteral("Only the record"), "TAG=\"Individual\",\"INDI\"\r\n");
    write(QStringLiteral("Useful"), "TAG=\"Individual\",\"INDI\"\r\nTAG=\"Born\",\"INDI.BIRT.DATE\",,,160\r\n"
                                    "TAG=\"Listed\",\"=IsInList(,\"\"Bookmarks\"\")\"\r\n");
    QString pick;
    TestModal().OnDialog([&pick](QDialog *d) {
        auto *select = qobject_cast<CQrySelectDlg *>(d);
        if (!select)
            return int(QDialog::Rejected);
        select->List()->SelectQuery(pick, true);
        select->accept();
        return select->result();
    });
    CConfigColsDlg dialog;
    dialog.SetTarget(CConfigColsDlg::kRecordsList, 0);
    ASSERT_TRUE(dialog.Prepare());
    ASSERT_FALSE(dialog.Chosen().isEmpty());
    pick = QStringLiteral("Only the record");
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(dialog.LoadFromQuery());
        ASSERT_EQ(messages.Count(), 1);
        EXPECT_TRUE(messages.Texts()[0].startsWith(QStringLiteral("This query contains no columns that are suitable")));
        EXPECT_TRUE(dialog.Chosen().isEmpty());
    }
    pick = QStringLiteral("Useful");
    ASSERT_TRUE(dialog.LoadFromQuery());
    ASSERT_EQ(dialog.Chosen().size(), 2);
    EXPECT_EQ(dialog.Chosen()[0].heading, QStringLiteral("Born"));
    EXPECT_EQ(dialog.Chosen()[0].width, 40);
    EXPECT_FALSE(dialog.Chosen()[0].checkColumn);
    EXPECT_TRUE(dialog.Chosen()[1].checkColumn);
}

TEST_F(ConfigColsTest, OkReplacesTheColumnSetAndTellsTheWindows)
{
    // A named list: Restore Defaults leaves only the record id; OK stores it.
    CNamedList *bookmarks = FindNamedList(QStringLiteral("Bookmarks"));
    ASSERT_NE(bookmarks, nullptr);
    CConfigColsDlg list;
    list.SetTarget(CConfigColsDlg::kNamedList, 0, QStringLiteral("Bookmarks"));
    ASSERT_TRUE(list.Prepare());
    Choose(list, QStringLiteral("Surname"));
    list.AddSelected();
    list.RestoreDefaults();
    ASSERT_EQ(list.Chosen().size(), 1);
    EXPECT_EQ(list.Chosen()[0].heading, QStringLiteral("Record Id"));
    list.accept();
    ASSERT_EQ(bookmarks->GetColumnSet().size(), 2);
    EXPECT_EQ(bookmarks->GetColumnSet()[1].expression, QStringLiteral("=RecordId()"));
    EXPECT_EQ(hints.hints, std::vector<BroadcastHint>{BroadcastHint::ColumnsConfigured});

    // The individuals' list: the birth date added, moved to the top, OK.
    CPrefsColData first = CPrefs::GetColumnSet(0)->first();
    CConfigColsDlg records;
    records.SetTarget(CConfigColsDlg::kRecordsList, 0);
    ASSERT_TRUE(records.Prepare());
    const int count = int(records.Chosen().size());
    Choose(records, QStringLiteral("Birth Date"));
    ASSERT_TRUE(records.AddSelected());
    records.ChosenBox()->clearSelection();
    records.ChosenBox()->topLevelItem(count)->setSelected(true);
    for (int i = 0; i < count + 2; ++i)
        records.MoveSelected(true);
    EXPECT_EQ(records.Chosen()[0].heading, QStringLiteral("Birth Date"));
    EXPECT_EQ(records.ChosenBox()->topLevelItem(0)->text(0), QStringLiteral("Birth Date"));
    EXPECT_TRUE(records.ChosenBox()->topLevelItem(0)->isSelected());
    records.accept();
    const CPrefsColumnSet &saved = *CPrefs::GetColumnSet(0);
    ASSERT_EQ(saved.size(), count + 2);
    EXPECT_EQ(saved[0], first);
    EXPECT_EQ(saved[1].expression, QStringLiteral("INDI.BIRT.DATE:ABBREV2"));

    // OK with nothing chosen keeps only the fixed first column.
    CConfigColsDlg empty;
    empty.SetTarget(CConfigColsDlg::kRecordsList, 0);
    ASSERT_TRUE(empty.Prepare());
    empty.ChosenBox()->selectAll();
    ASSERT_TRUE(empty.RemoveSelected());
    {
        CUtMessageScript messages({kIdOk});
        EXPECT_FALSE(empty.RemoveSelected());
        EXPECT_EQ(messages.Texts().value(0), QStringLiteral("Nothing selected"));
    }
    empty.accept();
    EXPECT_EQ(CPrefs::GetColumnSet(0)->size(), 1);
    CPrefs::SetDefaultColumnSet(0);
}

TEST_F(ConfigColsTest, TheRecordListsReachTheDialogThroughTheRunner)
{
    // Registered with the query dialog services, as the application does.
    InstallQueryDialogServices();
    EXPECT_TRUE(HasConfigureColumnsRunner());
    bool opened = false;
    TestModal().OnDialog([&opened](QDialog *d) {
        if (auto *dialog = qobject_cast<CConfigColsDlg *>(d)) {
            opened = dialog->windowTitle().contains(QStringLiteral("Family"));
            d->reject();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(RunConfigureColumns(nullptr, CConfigColsDlg::kRecordsList, 1, QString()));
    EXPECT_TRUE(opened);
}
