// The report subject dialog over the small family (I1 John Smith = I2 Mary
// Jones [F1], children I3 and I4, I5 Pierre Dupont): its title, the current
// record offered first, the empty-choice messages that keep it open, the
// family report's list of the current person's families (and any family
// through "Select..."), the generations field ("all" is 1000, 0 refused) and
// Cancel leaving the report untouched.

#include "report/ui/selectrptrootdlg.h"

#include "core/startup.h"
#include "model/records/indrec.h"
#include "model/tree/datanode.h"
#include "model/ui/comborec.h"
#include "recordlists/ui/selectordlg.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "recordlists/ui/tests/recwndfixture.h"
#include "report/engine/newreport.h"
#include "report/ui/rptoptsdlg.h"
#include "testing/modalscript.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using RecordsTest::FamilyWindowTest;

// A report of the given record kind whose generations setting counts when
// the type index is one of the generation reports (3, 4, 8, 9).
class CSubjectTestReport : public CNewReport
{
public:
    CSubjectTestReport(int typeIndex, const QString &name, int kind) : CNewReport(typeIndex, name, 1)
    {
        recordKind = kind;
    }
    QString GetDefinitionPath() const override { return path; }
    QString path;
};

class SubjectDialogTest : public FamilyWindowTest
{
protected:
    static CRecordNode *Record(int kind, int n)
    {
        CDataNode *r = CDataNode::GetRecordRoot(kind)->GetFirstChild();
        while (r && --n > 0)
            r = r->GetNextSibling();
        return dynamic_cast<CRecordNode *>(r);
    }
    static QPushButton *Ok(CSelectRptRootDlg &dialog) { return dialog.findChild<QPushButton *>(QStringLiteral("1")); }
};

}   // namespace

TEST(SubjectDialog, TitleAndGenerationsText)
{
    const struct
    {
        const char *name;
        const char *title;
    } titles[] = {
        {"Family Group Sheet", "Select Subject for Family Group Sheet"},
        {"Narrative", "Select Subject for Narrative Report"},
        {"Individual Summary Report", "Select Subject for Individual Summary Report"},
        {"Source Details", "Select Subject for Source Details"},
        {"my sheets", "Select Subject for my sheets"},
    };
    for (const auto &t : titles)
        EXPECT_EQ(CSelectRptRootDlg::TitleFor(QString::fromLatin1(t.name)), QString::fromLatin1(t.title));

    const struct
    {
        const char *text;
        int gens;
    } gens[] = {{"all", 1000}, {" All ", 1000}, {"5", 5}, {"999", 999}, {"0", -1}, {"1000", -1}, {"-2", -1},
                {"", -1}, {"ten", -1}};
    for (const auto &g : gens)
        EXPECT_EQ(CSelectRptRootDlg::ParseGenerations(QString::fromLatin1(g.text)), g.gens) << g.text;
    EXPECT_EQ(CSelectRptRootDlg::GenerationsText(1000), QStringLiteral("All"));
    EXPECT_EQ(CSelectRptRootDlg::GenerationsText(15), QStringLiteral("15"));
}

TEST_F(SubjectDialogTest, SingleRecord_CurrentOfferedEmptyChoiceRefused)
{
    CSubjectTestReport report(0, QStringLiteral("Individual Summary"), 0);
    CRecordNode *mary = Record(0, 2);
    {
        CSelectRptRootDlg dialog;
        dialog.report = &report;
        dialog.currentRecord = mary;
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Subject for Individual Summary Report"));
        EXPECT_FALSE(dialog.IsMultiple());
        EXPECT_EQ(dialog.TypeCombo()->count(), 2);
        EXPECT_EQ(dialog.TypeCombo()->itemText(0), QStringLiteral("Single Individual"));
        EXPECT_EQ(dialog.RecordCombo()->GetSelectedRecord(), mary);
        EXPECT_FALSE(dialog.GenerationsCombo()->isVisible());   // a summary has no generations
        EXPECT_FALSE(dialog.RecordList()->isVisible());
        Ok(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(report.GetSubjectIds(), QList<int>{mary->GetRecordId()});
    }
    {
        // No record chosen: the message, the dialog stays, the report keeps its subject.
        CSelectRptRootDlg dialog;
        dialog.report = &report;
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        dialog.RecordCombo()->AddRecord(nullptr, false, true);
        CUtMessageScript messages({kIdOk});
        Ok(dialog)->click();
        EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please select a subject for this report")});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(report.GetSubjectIds(), QList<int>{mary->GetRecordId()});

        // Switched to several records: an empty list has its own message.
        dialog.TypeCombo()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.IsMultiple());
        EXPECT_TRUE(dialog.RecordList()->isVisible());
        EXPECT_FALSE(dialog.RecordCombo()->isVisible());
        Ok(dialog)->click();
        EXPECT_EQ(messages.Texts().value(1), QStringLiteral("Please select one or more records"));
        EXPECT_TRUE(dialog.isVisible());

        // "Select..." fills the list from the selector, in its order.
        TestModal().OnDialog([&](QDialog *d) {
            auto *selector = dynamic_cast<CSelectorDlg *>(d);
            if (!selector)
                return int(QDialog::Rejected);
            selector->AddRecords({Record(0, 5), Record(0, 1)});
            return int(QDialog::Accepted);
        });
        dialog.SelectRecords();
        TestModal().OnDialog({});
        Ok(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(report.GetSubjectIds(), (QList<int>{Record(0, 5)->GetRecordId(), Record(0, 1)->GetRecordId()}));
    }
    {
        // Cancel changes nothing.
        CSelectRptRootDlg dialog;
        dialog.report = &report;
        dialog.currentRecord = Record(0, 3);
        ASSERT_TRUE(dialog.Initialise());
        dialog.findChild<QPushButton *>(QStringLiteral("2"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(report.GetSubjectIds(), (QList<int>{Record(0, 5)->GetRecordId(), Record(0, 1)->GetRecordId()}));
    }
}

TEST_F(SubjectDialogTest, FamilyReport_ListsTheCurrentPersonsFamilies)
{
    CSubjectTestReport report(1, QStringLiteral("Family Group Sheet"), 1);
    CSelectRptRootDlg dialog;
    dialog.report = &report;
    dialog.currentRecord = Record(0, 1);   // John, husband in F1
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    EXPECT_TRUE(dialog.IsMultiple());
    EXPECT_EQ(dialog.TypeCombo()->count(), 1);
    EXPECT_EQ(dialog.TypeCombo()->currentText(), QStringLiteral("Families"));
    EXPECT_FALSE(dialog.TypeCombo()->isEnabled());
    EXPECT_EQ(dialog.ListedRecords(), QList<CRecordNode *>{Record(1, 1)});
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(report.GetSubjectIds(), QList<int>{Record(1, 1)->GetRecordId()});
}

// The family report is not held to the current person's families: with a
// current person who has none the list starts empty (OK refused), and
// "Select..." offers the family records, any of which become the subjects.
TEST_F(SubjectDialogTest, FamilyReport_SelectPicksAnyFamily)
{
    CSubjectTestReport report(1, QStringLiteral("Family Group Sheet"), 1);
    CSelectRptRootDlg dialog;
    dialog.report = &report;
    dialog.currentRecord = Record(0, 5);   // Pierre, in no family
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    EXPECT_TRUE(dialog.ListedRecords().isEmpty());
    CUtMessageScript messages({kIdOk});
    Ok(dialog)->click();
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please select one or more records")});
    EXPECT_TRUE(dialog.isVisible());

    int offeredKind = -1;
    TestModal().OnDialog([&](QDialog *d) {
        auto *selector = dynamic_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        offeredKind = selector->RecordKind();
        selector->AddRecords({Record(1, 1)});
        return int(QDialog::Accepted);
    });
    dialog.SelectRecords();
    TestModal().OnDialog({});
    EXPECT_EQ(offeredKind, 1);
    EXPECT_EQ(dialog.ListedRecords(), QList<CRecordNode *>{Record(1, 1)});
    Ok(dialog)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(report.GetSubjectIds(), QList<int>{Record(1, 1)->GetRecordId()});
}

// The family list opens wide enough to show the kind's columns whole (record
// id, children, status, updated) where the screen has the room, not cut
// behind a horizontal scroll bar; where it has not, the list takes four
// fifths of the screen's width.
TEST_F(SubjectDialogTest, FamilyList_ShowsItsColumnsWhereTheScreenHasRoom)
{
    CSubjectTestReport report(1, QStringLiteral("Family Group Sheet"), 1);
    CSelectRptRootDlg dialog;
    dialog.report = &report;
    dialog.currentRecord = Record(0, 1);
    ASSERT_TRUE(dialog.Initialise());
    dialog.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    CTagGrid *list = dialog.RecordList();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->Header()->GetColumnCount(), 2);
    const int most = int(dialog.screen()->availableGeometry().width() * 0.8);
    if (list->width() < most - 1) {
        EXPECT_LE(list->ColumnsShortBy(), 0) << "list " << list->width() << " wide, the screen allows " << most;
        EXPECT_EQ(list->Box()->horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_GT(list->width(), 420);   // wider than the label and the choice together
    dialog.reject();
}

TEST_F(SubjectDialogTest, Generations_AllStoredAs1000ZeroRefusedEditSaved)
{
    QTemporaryDir dir;
    CSubjectTestReport report(4, QStringLiteral("Ancestor Outline"), 0);
    report.path = dir.filePath(QStringLiteral("Ancestor Outline.qkr"));
    report.options.gens = 5;
    {
        CSelectRptRootDlg dialog;
        dialog.report = &report;
        dialog.currentRecord = Record(0, 3);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();
        EXPECT_TRUE(dialog.GenerationsCombo()->isVisible());
        EXPECT_EQ(dialog.GenerationsCombo()->currentText(), QStringLiteral("5"));
        dialog.GenerationsCombo()->setEditText(QStringLiteral("0"));
        CUtMessageScript messages({kIdOk});
        Ok(dialog)->click();
        EXPECT_EQ(messages.Count(), 1);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(report.options.gens, 5);
        dialog.GenerationsCombo()->setEditText(QStringLiteral("all"));
        Ok(dialog)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(report.options.gens, 1000);
    }
    // The edit was saved with the definition: read back, it shows "All".
    CSubjectTestReport again(4, QStringLiteral("Ancestor Outline"), 0);
    again.path = report.path;
    again.options.Load(again.path);
    EXPECT_EQ(again.options.gens, 1000);
    CSelectRptRootDlg dialog;
    dialog.report = &again;
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.GenerationsCombo()->currentText(), QStringLiteral("All"));
}

// "More options..." opens the Report Options sheet for the report with the
// generations typed so far; OK there takes the options, which the dialog's
// OK then stores; the language link opens it on the Language page.
TEST_F(SubjectDialogTest, MoreOptionsOpensTheSheetAndItsChangesAreStoredWithOk)
{
    QTemporaryDir dir;
    CSubjectTestReport report(4, QStringLiteral("Ancestor Outline"), 0);
    report.path = dir.filePath(QStringLiteral("Ancestor Outline.qkr"));
    report.options.gens = 5;
    CSelectRptRootDlg dialog;
    dialog.report = &report;
    dialog.currentRecord = Record(0, 3);
    ASSERT_TRUE(dialog.Initialise());
    dialog.GenerationsCombo()->setEditText(QStringLiteral("7"));
    int seenGens = 0;
    QString firstPage;
    TestModal().OnDialog([&](QDialog *d) {
        auto *sheet = dynamic_cast<CRptOptsDlg *>(d);
        if (!sheet)
            return int(QDialog::Rejected);
        seenGens = sheet->Options().gens;
        firstPage = sheet->Tabs()->tabText(sheet->Tabs()->currentIndex());
        if (auto *layout = sheet->findChild<CRptPageLayout *>())
            layout->Margin(0)->setValue(1.25);
        sheet->accept();
        return sheet->result();
    });
    EXPECT_TRUE(dialog.OpenOptions(false));
    EXPECT_EQ(seenGens, 7);
    EXPECT_NE(firstPage, QStringLiteral("Language"));
    EXPECT_EQ(report.options.marginTop, 1250);
    EXPECT_TRUE(dialog.OpenOptions(true));
    EXPECT_EQ(firstPage, QStringLiteral("Language"));
    TestModal().OnDialog(nullptr);
    EXPECT_FALSE(QFile::exists(report.path));   // nothing stored before OK
    ASSERT_TRUE(dialog.TryAccept());
    CSubjectTestReport again(4, QStringLiteral("Ancestor Outline"), 0);
    again.options.Load(report.path);
    EXPECT_EQ(again.options.marginTop, 1250);
    EXPECT_EQ(again.options.gens, 7);
}
