// Columns that must hold their words at a large desktop font: the Find
// dialog's short columns and the label column of the family grid of the
// add-relative questions, which the dialog's layout widens after creation.

#include "records/ui/addreldlgs.h"
#include "records/ui/finddlg.h"
#include "records/ui/recordtoolsui.h"

#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/schema/schema.h"
#include "model/tree/recordids.h"
#include "model/tree/recordkind.h"
#include "recordlists/tests/records_fixture.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/taggrid.h"
#include "ui/columnheader.h"
#include "ui/treebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

const char kLargeFontFile[] = "0 HEAD\n1 CHAR UTF-8\n"
                     "0 @I1@ INDI\n1 NAME Thomas /Ashworth/\n1 SEX M\n1 FAMS @F1@\n"
                     "0 @I2@ INDI\n1 NAME Mary /Pryce/\n1 SEX F\n1 FAMS @F1@\n"
                     "0 @I3@ INDI\n1 NAME William /Ashworth/\n1 SEX M\n1 FAMC @F1@\n"
                     "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
                     "0 @R1@ REPO\n1 NAME Parish Chest of St James\n"
                     "0 TRLR\n";

class LargeFontHost : public CRecordToolsHost
{
public:
    void OpenResultSet(CQkResultSet *) override {}
    void ShowNamedList(const QString &) override {}
    void CommitAllEdits() override {}
    void ListenToBroadcasts(QObject *, std::function<void(BroadcastHint)>) override {}
    bool IsProjectOpen() const override { return false; }
    void RunValidation(int) override {}
};

class LargeFontColumnsTest : public ::testing::TestWithParam<double>
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RecordsTest::StartRecordsModel()); }
    static void TearDownTestSuite() { RecordsTest::StopRecordsModel(); }
    void SetUp() override
    {
        ASSERT_TRUE(RecordsTest::ReadRecordsGedcom(QByteArray(kLargeFontFile)));
        SetRecordToolsHost(&host);
        saved = QApplication::font();
        QFont large = saved;
        large.setPointSizeF(saved.pointSizeF() * GetParam());
        QApplication::setFont(large);
    }
    void TearDown() override
    {
        QApplication::setFont(saved);
        SetRecordToolsHost(nullptr);
    }
    LargeFontHost host;
    QFont saved;
};

// Each short column of Find's list holds its heading, and the two type
// columns the longest record-kind word, at the default and at large fonts.
TEST_P(LargeFontColumnsTest, FindDialog_ShortColumnsHoldTheirWords)
{
    CQkFindDlg dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("Ashworth"));
    dialog.FindNow();
    ASSERT_GT(dialog.MatchCount(), 0);
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("1021"));
    ASSERT_NE(list, nullptr);
    const QFontMetrics cells = list->fontMetrics();
    int kindWord = 0;
    for (int kind = 0; kind < kRecordKindCount; ++kind)
        kindWord = qMax(kindWord, cells.horizontalAdvance(GetRecordKindName(kind, false, true)));
    for (int column : {1, 3, 4}) {
        EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column))
            << "heading of column " << column << " cut";
    }
    EXPECT_GT(list->columnWidth(1), kindWord);
    EXPECT_GT(list->columnWidth(3), kindWord);
    // The two name columns share the rest, and keep room for a name even
    // when the short columns take most of the list.
    EXPECT_EQ(list->columnWidth(0), list->columnWidth(2));
    EXPECT_GE(list->columnWidth(0), cells.horizontalAdvance(QStringLiteral("Thomas ASHWORTH")));
}

// The Type column takes what its longest field type needs ("Individual Name
// Surname") up to a third of a roomy list, while the name columns keep
// room for a name.
TEST_P(LargeFontColumnsTest, FindDialog_TypeColumnFitsLongFieldTypes)
{
    CQkFindDlg dialog;
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QStringLiteral("e"));
    dialog.FindNow();
    ASSERT_GT(dialog.MatchCount(), 0);
    auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("1021"));
    ASSERT_NE(list, nullptr);
    const QFontMetrics cells = list->fontMetrics();
    int longest = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        longest = qMax(longest, cells.horizontalAdvance(list->topLevelItem(i)->text(1)));
    const int width = list->viewport()->width();
    EXPECT_LE(list->columnWidth(1), qMax(width / 3, width * 10 / 100));
    if (longest + cells.averageCharWidth() <= width / 3)
        EXPECT_GT(list->columnWidth(1), longest) << "type text cut in a roomy list";
    EXPECT_GE(list->columnWidth(0), cells.horizontalAdvance(QStringLiteral("Thomas ASHWORTH")));
}

// The family names keep half the grid (or all their text needs) when the
// dialog's layout (or the user) makes the grid wider than its creation size,
// without pushing the columns after them out of sight.
TEST_P(LargeFontColumnsTest, LinkChoice_FamilyNamesKeepHalfTheGrid)
{
    CLinkChoiceDlg choice;
    choice.m_nMode = CLinkChoiceDlg::kParentMode;
    choice.m_pPerson = dynamic_cast<CIndRec *>(FindRecordById(0, 1));
    choice.m_pIndividual = dynamic_cast<CIndRec *>(FindRecordById(0, 3));
    auto *family = dynamic_cast<CFamRec *>(FindRecordById(1, 1));
    ASSERT_NE(family, nullptr);
    choice.m_families = {family};
    ASSERT_TRUE(choice.Initialise());
    choice.show();
    for (int width : {700, 1000}) {
        choice.resize(width, choice.height());
        QApplication::processEvents();
        CTagGrid *grid = choice.Grid();
        ASSERT_NE(grid, nullptr);
        CColumnHeader *header = grid->Header();
        const int names = grid->FitWantedWidth(0);
        ASSERT_GT(names, 0);
        EXPECT_GE(header->GetColumnWidth(0, true), qMin(grid->width() / 2 - 1, names)) << "dialog width " << width;
        int wanted = 0;
        int total = 0;
        for (int i = 0; i < header->GetColumnCount(); ++i) {
            wanted += grid->FitWantedWidth(i);
            total += header->GetColumnWidth(i, true);
        }
        if (wanted <= grid->Box()->viewport()->width())
            EXPECT_LE(total, grid->Box()->viewport()->width() + 1) << "columns cut at dialog width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, LargeFontColumnsTest, ::testing::Values(1.0, 1.5, 2.0));

} // namespace
