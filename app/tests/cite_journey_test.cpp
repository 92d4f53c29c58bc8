// Two things a researcher does to a small tree through the running program,
// each ending in the file written by File > Save:
//
// - a citation copied from one fact and pasted on another (the Property Box
//   on the person, Show Sources, the citations panel's Copy and Paste
//   buttons): the pasted citation is written as the copied one, quality
//   assessment included;
// - Edit > Find and Replace... on a place name: the Place record follows its
//   events, renamed when every use changes, or joined by a new Place record
//   with the coordinates when only some do.
//
// Edit > Undo gives the file back as it was, byte for byte.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/commandtable.h"
#include "app/mainframe.h"
#include "app/propertyboxhost.h"
#include "app/qkview.h"
#include "recordlists/ui/recordssubview.h"
#include "core/ui/messageservice.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "propbox/datactl.h"
#include "propbox/datactldate.h"
#include "propbox/panels/citationlistwnd.h"
#include "propbox/propertydlg.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/reclistswnd.h"
#include "recordlists/ui/taggrid.h"
#include "records/ui/searchreplacedlg.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolBar>

namespace {

const QByteArray kCiteTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                             "0 @I1@ INDI\n1 NAME Mary /Greenwood/\n1 SEX F\n"
                             "1 BIRT\n2 DATE 4 APR 1870\n2 SOUR @S1@\n"
                             "3 PAGE Marriages 1891, entry 212\n3 QUAY Original Primary Direct\n"
                             "1 DEAT\n2 DATE 9 MAY 1931\n"
                             "0 @S1@ SOUR\n1 TITL Parish Register of Todmorden\n"
                             "0 TRLR\n";

// The citation lines under a fact ("1 DEAT"): from its "2 SOUR" to the next
// line of level 2 or less.
QByteArray CiteLinesUnder(const QByteArray &file, const QByteArray &fact)
{
    const qsizetype at = file.indexOf("\n" + fact + "\n");
    if (at < 0)
        return QByteArray();
    QByteArray out;
    bool inCitation = false;
    for (const QByteArray &line : file.mid(at + 1).split('\n').mid(1)) {
        if (line.startsWith("0 ") || line.startsWith("1 "))
            break;
        if (line.startsWith("2 ")) {
            if (inCitation)
                break;
            inCitation = line.startsWith("2 SOUR");
        }
        if (inCitation)
            out += line + '\n';
    }
    return out;
}

} // namespace

class ResearcherJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        m_dialogs.reset();
        AppTest::TearDown();
    }

    // The program started, the tree opened with File > Open.
    void OpenTree(const QByteArray &tree)
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, tree, QStringLiteral("Greenwood.ged"), &m_frame, &m_path));
    }

    bool Run(int id) { return RunEnabledCommand(m_frame, id); }

    QByteArray SaveAndRead()
    {
        EXPECT_TRUE(Run(CommandId::FileSave));
        return AppTestReadGedcom(m_path);
    }

    CPropertyDlg *ShowInPropertyBox(CRecordNode *person)
    {
        return ShowPersonInPropertyBox(m_frame, person);
    }

    // The box's Show Sources button: the citations panel beside the pages.
    static CCitationListWnd *ShowSources(CPropertyDlg *box)
    {
        QAction *showSources = nullptr;
        for (QAction *a : box->ToolBar()->actions())
            if (a->data().toInt() == CPropertyDlg::CmdShowSources)
                showSources = a;
        if (!showSources || !showSources->isEnabled())
            return nullptr;
        if (!box->SidePanel())
            showSources->trigger();
        SpinIdle(5);
        return dynamic_cast<CCitationListWnd *>(box->SidePanel());
    }

    // The focus in a date field of the box: the panel lists that fact's citations.
    static bool FocusDate(CPropertyDlg *box, const char *name)
    {
        auto *date = box->findChild<CDataCtlDate *>(QString::fromLatin1(name));
        if (!date || !date->isVisible())
            return false;
        QApplication::setActiveWindow(box->window());
        date->LineEdit()->setFocus();
        SpinIdle(10);
        return true;
    }

    // A button of the panel's tool bar, as the user clicks it.
    static bool ClickPanelButton(CCitationListWnd *panel, int command)
    {
        panel->UpdateCommandState();
        for (QAction *a : panel->ToolBar()->actions()) {
            if (a->data().toInt() == command && a->isEnabled()) {
                a->trigger();
                SpinIdle(5);
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    QString m_path;
};

// The citation: "Marriages 1891, entry 212" assessed Original Primary
// Direct, copied from the birth and pasted on the death. The death's citation
// is written with the same page and the same quality; Undo takes it away and
// the file saved again is the file saved before the paste.
TEST_F(ResearcherJourney, CopiedCitationPastedOnAnotherFact_KeepsItsQualityAssessment)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree(kCiteTree));
    const QByteArray before = SaveAndRead();
    const QByteArray copied = CiteLinesUnder(before, "1 BIRT");
    ASSERT_EQ(copied, QByteArray("2 SOUR @S1@\n3 PAGE Marriages 1891, entry 212\n3 QUAY Original Primary Direct\n"));

    CRecordNode *mary = FindRecordById(0, 1);
    ASSERT_NE(mary, nullptr);
    CPropertyDlg *box = ShowInPropertyBox(mary);
    ASSERT_NE(box, nullptr);
    CCitationListWnd *panel = ShowSources(box);
    ASSERT_NE(panel, nullptr);

    // Copy on the birth's citation.
    ASSERT_TRUE(FocusDate(box, "INDI.BIRT[preferred].DATE"));
    ASSERT_EQ(panel->CurrentField(), mary->FindChild(TypeId::BIRT));
    ASSERT_EQ(panel->RowCount(), 1);
    panel->SelectRow(0);
    ASSERT_NE(panel->CurrentCitation(), nullptr);
    ASSERT_TRUE(ClickPanelButton(panel, CCitationListWnd::CmdCopy));

    // Paste on the death.
    ASSERT_TRUE(FocusDate(box, "INDI.DEAT[preferred].DATE"));
    ASSERT_EQ(panel->CurrentField(), mary->FindChild(TypeId::DEAT));
    ASSERT_EQ(panel->RowCount(), 0);
    ASSERT_TRUE(ClickPanelButton(panel, CCitationListWnd::CmdPaste));
    EXPECT_EQ(panel->RowCount(), 1);

    const QByteArray pasted = SaveAndRead();
    EXPECT_EQ(CiteLinesUnder(pasted, "1 DEAT").toStdString(), copied.toStdString());
    EXPECT_EQ(CiteLinesUnder(pasted, "1 BIRT").toStdString(), copied.toStdString());

    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    EXPECT_EQ(AppTestWithoutSaveTime(SaveAndRead()).toStdString(), AppTestWithoutSaveTime(before).toStdString());
}

namespace {

// Three events at Todmorden, the place's record with its coordinates, and a
// place with a record of its own that no event uses.
const QByteArray kPlacesTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                               "0 @I1@ INDI\n1 NAME John /Fielden/\n1 SEX M\n"
                               "1 BIRT\n2 DATE 1840\n2 PLAC Todmorden, Yorkshire, England\n"
                               "1 DEAT\n2 DATE 1901\n2 PLAC Todmorden, Yorkshire, England\n"
                               "0 @I2@ INDI\n1 NAME Ann /Fielden/\n1 SEX F\n"
                               "1 BIRT\n2 DATE 1845\n2 PLAC Todmorden, Yorkshire, England\n"
                               "0 @P11@ _PLAC Todmorden, Yorkshire, England\n1 LATLONG N53.713800 W2.098100\n"
                               "0 @P12@ _PLAC Halifax, Yorkshire, England\n1 LATLONG N53.721000 W1.860000\n"
                               "0 TRLR\n";

// The Place records of a written file ("0 @P..@ _PLAC" up to the next
// record or the end), in the file's order.
QByteArray PlaceRecords(const QByteArray &file)
{
    QByteArray out;
    bool inPlace = false;
    for (const QByteArray &line : file.split('\n')) {
        if (line.startsWith("0 "))
            inPlace = line.contains(" _PLAC ");
        if (inPlace && !line.startsWith("1 CHAN") && !line.startsWith("2 DATE") && !line.startsWith("3 TIME"))
            out += line + '\n';
    }
    return out;
}

struct PlaceRenameCase
{
    const char *name;
    const char *search;
    const char *replace;
    // The answers to the confirmations, in order (empty: no confirmations).
    std::vector<CTextReplaceRun::Answer> answers;
    const char *newPlace;       // the events' place afterwards
    int eventsMoved;            // events at newPlace
    const char *placeRecords;   // as written afterwards (change stamps left out)
};

} // namespace

class PlaceRenameJourney : public ResearcherJourney, public ::testing::WithParamInterface<PlaceRenameCase>
{
};

// Edit > Find and Replace... on the place text. Every event moved: the Place
// record takes the new name with its coordinates. Only some moved (the others
// skipped): a new Place record of the new name carries the coordinates and
// the old one stays for the events left. A new name that has a Place record
// already: the events use it, nothing is made or renamed.
TEST_P(PlaceRenameJourney, FindAndReplaceOnAPlaceName_ThePlaceRecordFollows)
{
    const PlaceRenameCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenTree(kPlacesTree));
    const QByteArray before = SaveAndRead();

    TestModal().OnDialog([&c](QDialog *dialog) {
        auto *options = qobject_cast<CQkSearchReplaceDlg *>(dialog);
        if (!options)
            return int(QDialog::Rejected);
        options->findChild<QLineEdit *>(QStringLiteral("2786"))->setText(QString::fromUtf8(c.search));
        options->findChild<QLineEdit *>(QStringLiteral("2562"))->setText(QString::fromUtf8(c.replace));
        options->findChild<QCheckBox *>(QStringLiteral("1642"))->setChecked(!c.answers.empty());
        options->accept();
        return options->result();
    });
    size_t asked = 0;
    CQkSearchReplaceConfirmDlg::SetScript([&c, &asked](CQkSearchReplaceConfirmDlg &) {
        return asked < c.answers.size() ? c.answers[asked++] : CTextReplaceRun::Answer::Cancel;
    });
    {
        CUtMessageScript messages({kIdNo});
        ASSERT_TRUE(Run(CommandId::EditFindAndReplace));
    }
    TestModal().OnDialog({});
    CQkSearchReplaceConfirmDlg::SetScript({});
    EXPECT_EQ(asked, c.answers.size());

    const QByteArray after = SaveAndRead();
    EXPECT_EQ(int(after.count("2 PLAC " + QByteArray(c.newPlace) + '\n')), c.eventsMoved);
    EXPECT_EQ(PlaceRecords(after).toStdString(), std::string(c.placeRecords));

    ASSERT_TRUE(Run(CommandId::EditUndoStep));
    EXPECT_EQ(AppTestWithoutSaveTime(SaveAndRead()).toStdString(), AppTestWithoutSaveTime(before).toStdString());
}

using Answer = CTextReplaceRun::Answer;

INSTANTIATE_TEST_SUITE_P(
    Places, PlaceRenameJourney,
    ::testing::Values(
        PlaceRenameCase{"EveryUseChanges", "Todmorden, Yorkshire", "Todmorden, West Riding", {},
                        "Todmorden, West Riding, England", 3,
                        "0 @P11@ _PLAC Todmorden, West Riding, England\n1 LATLONG N53.713800 W2.098100\n"
                        "0 @P12@ _PLAC Halifax, Yorkshire, England\n1 LATLONG N53.721000 W1.860000\n"},
        PlaceRenameCase{"SomeUsesChange", "Todmorden, Yorkshire", "Todmorden, West Riding",
                        {Answer::Replace, Answer::Skip, Answer::Replace}, "Todmorden, West Riding, England", 2,
                        "0 @P11@ _PLAC Todmorden, Yorkshire, England\n1 LATLONG N53.713800 W2.098100\n"
                        "0 @P12@ _PLAC Halifax, Yorkshire, England\n1 LATLONG N53.721000 W1.860000\n"
                        "0 @P13@ _PLAC Todmorden, West Riding, England\n1 LATLONG N53.713800 W2.098100\n"},
        PlaceRenameCase{"NewNameHasItsRecord", "Todmorden", "Halifax", {}, "Halifax, Yorkshire, England", 3,
                        "0 @P11@ _PLAC Todmorden, Yorkshire, England\n1 LATLONG N53.713800 W2.098100\n"
                        "0 @P12@ _PLAC Halifax, Yorkshire, England\n1 LATLONG N53.721000 W1.860000\n"}),
    [](const ::testing::TestParamInfo<PlaceRenameCase> &info) { return std::string(info.param.name); });
