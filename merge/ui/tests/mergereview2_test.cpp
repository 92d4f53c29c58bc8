// The review window, offscreen, for what joins records to records: sorting by
// a column, the window layout and column widths it remembers, a family link
// discarded with its counterpart shown struck out on the other tab, the
// refusals of a record merge whose partners came with it, the record
// columns as wide as each tab's names, and the merged
// file's multimedia copied into the project through Merge... with its
// options and reported in the results.

#include "merge/mergesession.h"
#include "merge/ui/mergedialogs.h"
#include "merge/ui/mergereviewdlg.h"

#include "core/ui/messageservice.h"
#include "model/datamodel.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "testing/gedcomtest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace MergeKinds;

const char kSortCurrent[] = "0 HEAD\n"
                        "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n1 FAMS @F1@\n"
                        "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
                        "0 @I3@ INDI\n1 NAME Peter /Brown/\n1 SEX M\n"
                        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                        "0 TRLR\n";

const char kSortIncoming[] = "0 HEAD\n"
                         "0 @I7@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1 JAN 1900\n1 FAMS @F3@\n"
                         "0 @I8@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F3@\n"
                         "0 @I9@ INDI\n1 NAME Alice /Smith/\n1 SEX F\n1 FAMC @F3@\n"
                         "0 @F3@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n1 CHIL @I9@\n"
                         "0 @M1@ OBJE\n1 FILE pics/farm.jpg\n2 FORM jpg\n"
                         "0 TRLR\n";

class MergeReview2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("LINDOREL_DATA_DIR", LINDOREL_BUILD_DATA_DIR);
        ASSERT_TRUE(InitDataModel(nullptr));
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        m_dialog.reset();
        m_session.reset();
        FreeDataModel();
    }
    void Open(const char *text)
    {
        ASSERT_EQ(LindorelTest::ReadTestGedcom(QByteArray(text), QStringLiteral("current.ged")), 0);
        CDataNode::BroadcastAndCommit();
        CUndoLog::Clear();
        CUndoLog::Reset();
    }
    // The relative's file beside its pictures folder; the review.
    void StartFileMerge(const QString &projectFolder = QString(), const char *current = kSortCurrent,
                        const char *incoming = kSortIncoming)
    {
        ASSERT_NO_FATAL_FAILURE(Open(current));
        m_session = std::make_unique<CMergeSession>();
        GedcomReadOptions options;
        options.reportFolder = m_dir.path();
        GedcomReadResult result;
        ASSERT_EQ(m_session->ReadBytes(QByteArray(incoming), m_dir.path() + QStringLiteral("/cousin/cousin.ged"),
                                       options, &result),
                  0);
        ASSERT_TRUE(m_session->Match(true, nullptr));
        m_dialog = std::make_unique<CMrgDialog>(*m_session, projectFolder);
    }
    CRecordNode *Incoming(int kind, int nth) const
    {
        CDataNode *n = m_session->IncomingRoot(kind)->GetFirstChild();
        while (n && nth-- > 0)
            n = n->GetNextSibling();
        return static_cast<CRecordNode *>(n);
    }
    static CRecordNode *Rec(int kind, int id) { return CDataTree::LookupRecord(kind, id); }
    static QStringList Column(const QTreeWidget *tree, int column)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(column);
        return out;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CMergeSession> m_session;
    std::unique_ptr<CMrgDialog> m_dialog;
};

// Clicking a column's header sorts its tab's rows.
TEST_F(MergeReview2Test, SortingByColumns)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    QTreeWidget *people = m_dialog->Tree(kIndividual);
    ASSERT_TRUE(people);
    // The review's own order: current records, then the added ones.
    ASSERT_EQ(Column(people, CMrgDialog::kActionColumn),
              (QStringList{"Null Merge", "Null Merge", "Keep", "* Add *"}));
    struct Case
    {
        int column;
        int textColumn;
        QStringList texts;
    };
    const Case cases[] = {
        // Records' text; the rows without a current record last (by the other side).
        {CMrgDialog::kCurrentColumn, CMrgDialog::kCurrentColumn,
         {"[1] John SMITH", "[2] Mary JONES", "[3] Peter BROWN", ""}},
        // The incoming side's text; Peter (no incoming record) last.
        {CMrgDialog::kIncomingColumn, CMrgDialog::kCurrentColumn,
         {"", "[1] John SMITH", "[2] Mary JONES", "[3] Peter BROWN"}},
        {CMrgDialog::kActionColumn, CMrgDialog::kActionColumn, {"* Add *", "Keep", "Null Merge", "Null Merge"}},
        // The matched rows first, the one-sided ones after.
        {CMrgDialog::kMatchColumn, CMrgDialog::kActionColumn, {"Null Merge", "Null Merge", "* Add *", "Keep"}},
        // The rows with new fields on the left (the record only here) first.
        {CMrgDialog::kLeftNewColumn, CMrgDialog::kActionColumn, {"Keep", "Null Merge", "Null Merge", "* Add *"}},
        // Scores: the one-sided rows last.
        {CMrgDialog::kScoreColumn, CMrgDialog::kActionColumn, {"Null Merge", "Null Merge", "Keep", "* Add *"}},
    };
    for (const Case &c : cases) {
        people->header()->sectionClicked(c.column);
        QStringList texts = Column(people, c.textColumn);
        for (QString &t : texts)
            t = t.simplified();
        EXPECT_EQ(texts, c.texts) << "column " << c.column;
    }
    // Scores: best first.
    const QList<CMrgPair *> &pairs = m_session->Pairs(kIndividual);
    ASSERT_TRUE(pairs[0]->IsMatched() && pairs[1]->IsMatched());
    EXPECT_GE(pairs[0]->score, pairs[1]->score);
    // Checked rows first.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 3)));
    ASSERT_TRUE(m_dialog->OnCheck(true));
    people->header()->sectionClicked(CMrgDialog::kCheckedColumn);
    EXPECT_EQ(people->topLevelItem(0)->text(CMrgDialog::kCheckedColumn), QStringLiteral("Y"));
    EXPECT_EQ(m_session->Pairs(kIndividual).first()->current, Rec(kIndividual, 3));
}

// The buttons follow the selection.
TEST_F(MergeReview2Test, ButtonsFollowTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    auto enabled = [this] {
        QString out;
        for (const char *text : {"Match", "Unmatch", "Discard", "Retain", "Check", "Uncheck", "Go To"})
            out += m_dialog->Button(QLatin1String(text))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    };
    CRecordNode *alice = Incoming(kIndividual, 2);
    struct Case
    {
        const char *what;
        std::function<void()> select;
        const char *buttons;   // Match Unmatch Discard Retain Check Uncheck GoTo
    };
    const Case cases[] = {
        {"nothing", [this] { m_dialog->Tree(kIndividual)->clearSelection(); }, "0000000"},
        {"a matched pair", [this] { m_dialog->SelectRecord(Rec(kIndividual, 1)); }, "1100100"},
        {"a current record alone", [this] { m_dialog->SelectRecord(Rec(kIndividual, 3)); }, "1010100"},
        {"an added record", [&] { m_dialog->SelectRecord(alice); }, "1010100"},
        {"a discarded record",
         [&] {
             m_session->SetDiscarded(alice, true);
             m_dialog->SelectRecord(alice);
         },
         "1001100"},
        {"a matched field", [this] { m_dialog->SelectRecord(Rec(kIndividual, 1), true);
                                     m_dialog->SelectField(Rec(kIndividual, 1)->FindChild(TypeId::BIRT)); },
         "1100000"},
        {"checked rows",
         [this] {
             m_dialog->SelectRecord(Rec(kIndividual, 2));
             m_dialog->OnCheck(true);
         },
         "1100010"},
    };
    for (const Case &c : cases) {
        c.select();
        EXPECT_EQ(enabled(), QLatin1String(c.buttons)) << c.what;
    }
}

// The window's place and the columns' widths come back in the next review; a
// width changed on one tab is applied to every tab.
TEST_F(MergeReview2Test, LayoutIsRemembered)
{
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(3, 0);
    ASSERT_TRUE(layout);
    layout->rect = Rect();
    layout->columnWidths.clear();
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    m_dialog->show();
    m_dialog->setGeometry(40, 50, 900, 640);
    // The records' column is the left grid's; the list keeps its own widths.
    ASSERT_TRUE(m_dialog->Twin(kIndividual) && m_dialog->Twin(kFamily));
    QTreeView *people = m_dialog->Twin(kIndividual)->Grid(true);
    QTreeView *families = m_dialog->Twin(kFamily)->Grid(true);
    people->header()->resizeSection(CMrgDialog::kCurrentColumn, 211);
    EXPECT_EQ(families->header()->sectionSize(CMrgDialog::kCurrentColumn), 211);
    EXPECT_EQ(layout->GetColumnWidths(1).value(0), 211);
    m_dialog->Tree(kIndividual)->header()->resizeSection(CMrgDialog::kActionColumn, 77);
    EXPECT_EQ(m_dialog->Tree(kFamily)->header()->sectionSize(CMrgDialog::kActionColumn), 77);
    EXPECT_EQ(layout->GetColumnWidths(0).value(CMrgDialog::kActionColumn), 77);
    EXPECT_EQ(layout->rect.Width(), 900);
    m_dialog.reset();

    CMrgDialog again(*m_session, QString());
    EXPECT_EQ(again.geometry().size(), QSize(900, 640));
    EXPECT_EQ(again.Twin(kFamily)->Grid(true)->header()->sectionSize(CMrgDialog::kCurrentColumn), 211);
    EXPECT_EQ(again.Tree(kFamily)->header()->sectionSize(CMrgDialog::kActionColumn), 77);
    layout->rect = Rect();
    layout->columnWidths.clear();
}

// Each tab's record columns are as wide as its own names (the families'
// "...of <husband> and <wife>" whole beside the people's shorter names),
// however narrow the window: the grid scrolls sideways instead. The stretch
// of a grid's last column as the window is sized is no choice of the user's:
// no record column width is remembered from it, so the next review fits its
// own names again.
TEST_F(MergeReview2Test, RecordColumnsFitEachTabsNames)
{
    static const char kLongCurrent[] =
        "0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Fitzwilliam /Ashworth/\n1 SEX M\n1 FAMS @F1@\n"
        "0 @I2@ INDI\n1 NAME Constance /Pryce/\n1 SEX F\n1 FAMS @F1@\n"
        "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
        "0 TRLR\n";
    static const char kLongIncoming[] =
        "0 HEAD\n"
        "0 @I5@ INDI\n1 NAME Fitzwilliam /Ashworth/\n1 SEX M\n1 FAMS @F5@\n"
        "0 @I6@ INDI\n1 NAME Constance /Pryce/\n1 SEX F\n1 FAMS @F5@\n"
        "0 @I7@ INDI\n1 NAME Bartholomew /Hollins/\n1 SEX M\n1 FAMS @F6@\n"
        "0 @I8@ INDI\n1 NAME Wilhelmina /Tranter/\n1 SEX F\n1 FAMS @F6@\n"
        "0 @F5@ FAM\n1 HUSB @I5@\n1 WIFE @I6@\n"
        "0 @F6@ FAM\n1 HUSB @I7@\n1 WIFE @I8@\n"
        "0 TRLR\n";
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(3, 0);
    ASSERT_TRUE(layout);
    layout->rect = Rect();
    layout->columnWidths.clear();
    ASSERT_NO_FATAL_FAILURE(StartFileMerge(QString(), kLongCurrent, kLongIncoming));
    m_dialog->show();
    m_dialog->resize(700, 500);
    QTest::qWait(50);
    // A name shows whole when the column holds its text beside the branch mark.
    auto whole = [](const QTreeView *grid, int column) {
        const QAbstractItemModel *model = grid->model();
        const int room = grid->header()->sectionSize(column) - grid->indentation();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, column).data().toString();
            if (grid->fontMetrics().horizontalAdvance(text) > room)
                return text.toStdString();
        }
        return std::string();
    };
    for (int kind : {kIndividual, kFamily}) {
        ASSERT_TRUE(m_dialog->Twin(kind)) << kind;
        m_dialog->Tabs()->setCurrentWidget(m_dialog->Twin(kind));
        QTest::qWait(20);
        for (bool left : {true, false}) {
            const QTreeView *grid = m_dialog->Twin(kind)->Grid(left);
            const int column = left ? CMrgDialog::kCurrentColumn : CMrgDialog::kIncomingColumn;
            EXPECT_EQ(whole(grid, column), "") << kind << left;
        }
    }
    const int people = m_dialog->Twin(kIndividual)->Grid(false)->header()->sectionSize(CMrgDialog::kIncomingColumn);
    QTreeView *families = m_dialog->Twin(kFamily)->Grid(false);
    EXPECT_GT(families->header()->sectionSize(CMrgDialog::kIncomingColumn), people);
    // The narrow window's family grid scrolls to the record ids.
    EXPECT_GT(families->horizontalScrollBar()->maximum(), 0);
    const int familyNames = families->header()->sectionSize(CMrgDialog::kIncomingColumn);
    // Sizing the window stored the grids' widths but no record column's.
    m_dialog->resize(1000, 600);
    QTest::qWait(20);
    EXPECT_EQ(layout->GetColumnWidths(1).value(CMrgDialog::kCurrentColumn, 0), 0);
    EXPECT_EQ(layout->GetColumnWidths(2).value(CMrgDialog::kIncomingColumn, 0), 0);
    m_dialog.reset();
    CMrgDialog again(*m_session, QString());
    EXPECT_EQ(again.Twin(kFamily)->Grid(false)->header()->sectionSize(CMrgDialog::kIncomingColumn), familyNames);
    layout->rect = Rect();
    layout->columnWidths.clear();
}

// Discarding Alice's parent-family link in the review strikes out the
// family's child link too; Retain brings both back.
TEST_F(MergeReview2Test, FamilyLinkDiscardShowsOnTheFamilyTab)
{
    ASSERT_NO_FATAL_FAILURE(StartFileMerge());
    CUtMessageScript messages;
    CRecordNode *alice = Incoming(kIndividual, 2);
    CDataNode *famc = alice->FindChild(TypeId::FAMC);
    CDataNode *chil = Incoming(kFamily, 0)->FindChild(TypeId::CHIL);
    ASSERT_TRUE(famc && chil);
    ASSERT_TRUE(m_dialog->SelectRecord(alice, true));
    ASSERT_TRUE(m_dialog->SelectField(famc));
    ASSERT_TRUE(m_dialog->OnDiscard());
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kFamily, 1), true));
    QTreeWidgetItem *row = m_dialog->FieldRowOf(chil);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->font(CMrgDialog::kIncomingColumn).strikeOut());
    EXPECT_EQ(row->text(CMrgDialog::kActionColumn), QStringLiteral(">> Discard"));
    // The sex cannot be discarded.
    ASSERT_TRUE(m_dialog->SelectRecord(alice, true));
    ASSERT_TRUE(m_dialog->SelectField(alice->FindChild(TypeId::SEX)));
    EXPECT_FALSE(m_dialog->OnDiscard());
    EXPECT_EQ(messages.Texts(), QStringList{"The sex of an Individual cannot be flagged to be retained or discarded."});
    // Retain the child link: Alice's link comes back with it.
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kFamily, 1), true));
    ASSERT_TRUE(m_dialog->SelectField(chil));
    ASSERT_TRUE(m_dialog->OnRetain());
    EXPECT_FALSE(m_session->IsDiscarded(famc));
    EXPECT_FALSE(m_session->IsDiscarded(chil));
}

// A record merge of two families: their husbands are merged with them, and
// the buttons refuse what a record merge does not allow.
TEST_F(MergeReview2Test, RecordMergeRefusals)
{
    ASSERT_NO_FATAL_FAILURE(Open("0 HEAD\n"
                                 "0 @I1@ INDI\n1 NAME Tom /Hill/\n1 SEX M\n1 FAMS @F1@\n"
                                 "0 @I2@ INDI\n1 NAME Ann /Hill/\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n"
                                 "0 @I3@ INDI\n1 NAME Thomas /Hill/\n1 SEX M\n1 FAMS @F2@\n"
                                 "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
                                 "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n"
                                 "0 TRLR\n"));
    m_session = std::make_unique<CMergeSession>();
    QString why;
    ASSERT_TRUE(m_session->StartRecordMerge(Rec(kFamily, 1), Rec(kFamily, 2), &why)) << why.toStdString();
    m_dialog = std::make_unique<CMrgDialog>(*m_session, QString());
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Merge Records"));
    CUtMessageScript messages;
    messages.SetResponder([](const QString &, const QString &, int) { return kIdOk; });
    ASSERT_TRUE(m_dialog->SelectRecord(Rec(kIndividual, 1)));
    EXPECT_FALSE(m_dialog->OnUnmatch());
    EXPECT_FALSE(m_dialog->OnDiscard());
    EXPECT_FALSE(m_dialog->OnMatch());
    EXPECT_EQ(messages.Texts(),
              (QStringList{"Unmatching these records is not allowed as it would cause all other records to also be "
                           "unmatched. You should cancel the merge if you no longer wish to match any records.",
                           "You cannot flag records to be discarded in Basic Record or Branch Merging.",
                           "Invalid selection.  To match 2 fields or 2 records, you must select one item from the "
                           "centre pane and one item from the right pane only.  Only selections in the left column "
                           "of each pane are valid for these purposes.  You cannot match 2 items in the same pane."
                           "\n\nTip: To select the second item, without unselecting the first item, press and "
                           "hold the Ctrl key while clicking on the second item."}));
    // Merge: Thomas goes with his family; Ann keeps one link.
    CUtMessageScript ok{kIdOk};
    ASSERT_TRUE(m_dialog->OnMerge());
    CDataNode::BroadcastAndCommit();
    EXPECT_EQ(CDataNode::GetRecordCount(kIndividual), 2);
    EXPECT_EQ(CDataNode::GetRecordCount(kFamily), 1);
    int links = 0;
    for (CDataNode *n = Rec(kIndividual, 2)->FindChild(TypeId::FAMS); n; n = Rec(kIndividual, 2)->FindChild(TypeId::FAMS, n))
        ++links;
    EXPECT_EQ(links, 1);
}

// The source details: annotating higher levels is offered only while new
// fields are linked, and reaches the merge's options.
TEST_F(MergeReview2Test, AnnotateFollowsLinkingFields)
{
    CMrgDialogOpts dialog(QStringLiteral("cousin.ged"));
    EXPECT_TRUE(dialog.AnnotateBox()->isEnabled());
    EXPECT_FALSE(dialog.AnnotateBox()->isChecked());
    dialog.AnnotateBox()->setChecked(true);
    CMergeOptions options;
    dialog.Store(options);
    EXPECT_TRUE(options.annotateHigher);
    dialog.LinkFieldsBox()->setChecked(false);
    EXPECT_FALSE(dialog.AnnotateBox()->isEnabled());
    dialog.Store(options);
    EXPECT_FALSE(options.linkNewFields);
    EXPECT_FALSE(options.annotateHigher);
}

// Merge... with a project open: the options offer the media copy (checked),
// the relative's picture is copied into the project, the results say so.
// Without a project the option is off and cannot be chosen.
TEST_F(MergeReview2Test, MediaCopiedThroughMergeOptions)
{
    {
        CMergeOpts2Dlg none(false);
        EXPECT_FALSE(none.CopyMediaBox()->isEnabled());
        EXPECT_FALSE(none.CopyMedia());
        CMergeOpts2Dlg project(true);
        EXPECT_TRUE(project.CopyMediaBox()->isEnabled());
        EXPECT_TRUE(project.CopyMedia());
        // Each option's wrapped text toggles its box when clicked, and is
        // greyed with it.
        for (CMergeOpts2Dlg *dialog : {&none, &project}) {
            dialog->show();
            for (QCheckBox *box : {dialog->CopyMediaBox(), dialog->CreateSourceBox()}) {
                QLabel *text = nullptr;
                for (QLabel *label : dialog->findChildren<QLabel *>())
                    if (label->buddy() == box)
                        text = label;
                ASSERT_NE(text, nullptr);
                EXPECT_FALSE(text->text().isEmpty());
                EXPECT_EQ(text->isEnabled(), box->isEnabled());
                const bool was = box->isChecked();
                QTest::mouseClick(text, Qt::LeftButton);
                EXPECT_EQ(box->isChecked(), box->isEnabled() ? !was : was);
            }
        }
        project.CopyMediaBox()->setEnabled(false);
        for (QLabel *label : project.findChildren<QLabel *>())
            if (label->buddy() == project.CopyMediaBox())
                EXPECT_FALSE(label->isEnabled());
    }
    const QString picture = m_dir.path() + QStringLiteral("/cousin/pics/farm.jpg");
    QDir().mkpath(QFileInfo(picture).absolutePath());
    {
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("farm");
    }
    const QString project = m_dir.path() + QStringLiteral("/project");
    ASSERT_NO_FATAL_FAILURE(StartFileMerge(project));
    CUtMessageScript messages{kIdOk};
    CUtDialogScript dialogs{QStringLiteral("ok"), QStringLiteral("ok")};
    ASSERT_TRUE(m_dialog->OnMerge());
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/Media/farm.jpg")));
    CDataNode *file = Rec(kMedia, 1) ? Rec(kMedia, 1)->FindChild(TypeId::FILE) : nullptr;
    ASSERT_TRUE(file);
    QString link;
    file->GetDisplayText(link, 0);
    EXPECT_EQ(link, QStringLiteral("Media/farm.jpg"));
    EXPECT_EQ(m_dialog->Counts().mediaCopied, 1);
    CMrgResultsDlg results(m_dialog->Counts());
    ASSERT_TRUE(results.MediaLabel());
    EXPECT_EQ(results.MediaLabel()->text(), QStringLiteral("1 multimedia file(s) copied into the project folder."));
    EXPECT_EQ(results.CellText(kMedia, 2), QStringLiteral("1"));
}

} // namespace
