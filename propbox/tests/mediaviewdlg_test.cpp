// The media window of a fact (Show Media on the Facts tab): the list with
// the citation and source media by the two Include settings, each media
// record once; following the selected field; moves and unlink as one undo
// step each, undone to the very tree; a field that takes no media.

#include "propbox/panels/mediaviewdlg.h"
#include "propbox/pages/proppagefacts.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "core/startup.h"
#include "model/tree/recordids.h"
#include "model/schema/schematypeids.h"
#include "prefs/prefvalues.h"
#include "propbox/propeditsink.h"

#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/recselexdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using PropBoxTest::DumpWholeTree;

// I1's birth links O1 and O2 and cites S1 twice: the first citation links
// O1 again and O3; S1 links O4. Her death has no media; her name takes none.
const char kFactMediaGedcom[] = R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ida /Moor/
1 SEX F
1 BIRT
2 DATE 3 MAY 1860
2 OBJE @O1@
2 OBJE @O2@
2 SOUR @S1@
3 PAGE 12
3 OBJE @O1@
3 OBJE @O3@
2 SOUR @S1@
3 PAGE 13
1 DEAT
2 DATE 1920
0 @S1@ SOUR
1 TITL Parish register
1 OBJE @O4@
0 @O1@ OBJE
1 FILE Media/harvest.jpg
2 FORM jpg
2 TITL Harvest
0 @O2@ OBJE
1 FILE Media/mill.png
2 FORM png
2 TITL Mill
0 @O3@ OBJE
1 FILE Media/page.png
2 FORM png
2 TITL Page
0 @O4@ OBJE
1 FILE Media/register.png
2 FORM png
2 TITL Register
0 TRLR
)";

class MediaViewTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ReadTree(kFactMediaGedcom, QStringLiteral("factmedia.ged"));
        StartUndo();
        citations = Prefs::pdfmIncCitations;
        sources = Prefs::pdfmIncSources;
        sourceMedia = Prefs::pdcmShowSourceRecMed;
        ShowBox(600, QRect(300, 0, 600, 600));
        box->ShowRecord(FindIndRecById(1));
        birth = FindIndRecById(1)->FindChild(TypeId::BIRT);
    }
    void TearDown() override
    {
        SetRecordDialogHook(nullptr);
        Prefs::pdfmIncCitations = citations;
        Prefs::pdfmIncSources = sources;
        Prefs::pdcmShowSourceRecMed = sourceMedia;
        CloseBox();
        FreeTree();
    }
    static QString Titles(const CPdMediaViewDlg *dlg)
    {
        QStringList out;
        for (CDataNode *n : dlg->Listed()) {
            CDataNode *media = CPdMediaViewDlg::MediaRecordOf(n);
            QString text;
            if (media)
                media->GetDisplayText(text);
            out << text;
        }
        return out.join(u'|');
    }
    CDataNode *birth = nullptr;
    bool citations = true, sources = true, sourceMedia = true;
};

TEST_F(MediaViewTest, ListByIncludes_EachMediaOnce)
{
    ASSERT_NE(birth, nullptr);
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(box->MediaViewer(), dlg);
    const struct
    {
        bool citations, sources;
        const char *titles;
    } cases[] = {
        {false, false, "Harvest|Mill"},
        {true, false, "Harvest|Mill|Page"},
        {false, true, "Harvest|Mill|Register"},
        {true, true, "Harvest|Mill|Page|Register"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.titles);
        dlg->SetIncludes(c.citations, c.sources);
        EXPECT_EQ(Titles(dlg), QString::fromLatin1(c.titles));
        EXPECT_EQ(dlg->IncludeCitations()->isChecked(), c.citations);
        EXPECT_EQ(dlg->Viewer()->ItemCount(), int(dlg->Listed().size()));
    }
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Media for Fact - ")));
    EXPECT_EQ(dlg->CurrentIndex(), 0);

    // The window follows the field: the death has no media, the name takes none.
    CDataNode *death = FindIndRecById(1)->FindChild(TypeId::DEAT);
    dlg->SetContextFromNode(death->FindChild(TypeId::DATE), false);
    EXPECT_EQ(dlg->Owning(), death);
    EXPECT_TRUE(dlg->Listed().empty());
    EXPECT_TRUE(dlg->Button(2426)->isEnabled());
    dlg->SetContextFromNode(FindIndRecById(1)->FindChild(TypeId::NAME), false);
    EXPECT_EQ(dlg->Owning(), nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Media Viewer"));
    EXPECT_EQ(dlg->Viewer()->emptyText1, QStringLiteral("Select a fact or source citation to view media"));
    for (int id : {2426, 3, 1513, 1514, 1515, 4})
        EXPECT_FALSE(dlg->Button(id)->isEnabled()) << id;
    EXPECT_TRUE(dlg->Button(2)->isEnabled());
}

// Moving the fact's own links and unlinking: one step each, undone exactly;
// a citation's link neither moves nor unlinks here.
TEST_F(MediaViewTest, MoveAndUnlink_OneStepEach)
{
    Prefs::pdfmIncCitations = true;
    Prefs::pdfmIncSources = false;
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(Titles(dlg), QStringLiteral("Harvest|Mill|Page"));

    QString before = DumpWholeTree();
    int steps = CUndoLog::GetStepCount();
    dlg->SetCurrentIndex(1);
    EXPECT_FALSE(dlg->MoveCurrent(false));   // the next one is the citation's
    ASSERT_TRUE(dlg->MoveCurrent(true));
    EXPECT_EQ(Titles(dlg), QStringLiteral("Mill|Harvest|Page"));
    EXPECT_EQ(dlg->CurrentIndex(), 0);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
    EXPECT_EQ(Titles(dlg), QStringLiteral("Harvest|Mill|Page"));

    dlg->SetCurrentIndex(2);
    EXPECT_FALSE(dlg->Button(1514)->isEnabled());
    EXPECT_FALSE(dlg->MoveCurrent(true));

    // Unlink the last own link: the next item becomes current.
    before = DumpWholeTree();
    steps = CUndoLog::GetStepCount();
    dlg->SetCurrentIndex(1);
    {
        CUtDialogScript script({QStringLiteral("unlink")});
        ASSERT_TRUE(dlg->UnlinkOrDelete());
    }
    EXPECT_EQ(Titles(dlg), QStringLiteral("Harvest|Page"));
    EXPECT_EQ(dlg->CurrentIndex(), 1);
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
    // Cancel changes nothing.
    dlg->SetCurrentIndex(0);
    {
        CUtDialogScript script({QStringLiteral("cancel")});
        EXPECT_FALSE(dlg->UnlinkOrDelete());
    }
    EXPECT_EQ(DumpWholeTree(), before);
}

// New media for the death: two pictures from files, then an existing media
// record through the picker; each addition is one step that undo takes away,
// and the first new item becomes current.
TEST_F(MediaViewTest, AddFilesAndLinkExisting)
{
    CDataNode *death = FindIndRecById(1)->FindChild(TypeId::DEAT);
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(death);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->Owning(), death);
    EXPECT_EQ(dlg->Button(2426)->text(), QStringLiteral("Add Media\nfor Fact..."));
    const QString before = DumpWholeTree();
    QTemporaryDir folder;
    QStringList files;
    for (const char *name : {"Dance.png", "Fair.png"}) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(path, "PNG"));
        files << path;
    }
    EXPECT_EQ(dlg->InsertFiles(files), 2);
    EXPECT_EQ(Titles(dlg), QStringLiteral("Dance|Fair"));
    EXPECT_EQ(dlg->CurrentIndex(), 0);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
    EXPECT_TRUE(dlg->Listed().empty());

    CDataNode *register_ = FindRecordById(7, 4);
    ASSERT_NE(register_, nullptr);
    SetRecordDialogHook([register_](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = register_;
        return int(QDialog::Accepted);
    });
    const int steps = CUndoLog::GetStepCount();
    EXPECT_NE(dlg->LinkExisting(), nullptr);
    SetRecordDialogHook(nullptr);
    EXPECT_EQ(Titles(dlg), QStringLiteral("Register"));
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
}

// A citation: its source record's media or its own by the radio buttons;
// the choice is kept for the next citation.
TEST_F(MediaViewTest, Citation_SourceRecordOrOwnMedia)
{
    Prefs::pdcmShowSourceRecMed = true;
    CDataNode *first = birth->FindChild(3115);
    ASSERT_NE(first, nullptr);
    CDataNode *second = birth->FindChild(3115, first);
    ASSERT_NE(second, nullptr);
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(first);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->ContextKind(), int(CPdMediaViewDlg::ContextCitation));
    EXPECT_EQ(Titles(dlg), QStringLiteral("Register"));
    EXPECT_TRUE(dlg->Owning()->IsRecord());
    EXPECT_EQ(dlg->SourceRecordRadio()->text(), QStringLiteral("Source Record Media (1)"));
    EXPECT_EQ(dlg->CitationRadio()->text(), QStringLiteral("Citation Media (2)"));
    EXPECT_TRUE(dlg->SourceRecordRadio()->isChecked());
    EXPECT_FALSE(dlg->SourceRecordRadio()->isHidden());
    EXPECT_TRUE(dlg->IncludeCitations()->isHidden());
    EXPECT_TRUE(dlg->windowTitle().startsWith(QStringLiteral("Media for Citation to ")));
    EXPECT_EQ(dlg->Button(2426)->text(), QStringLiteral("Add Media\nfor Source Record..."));

    dlg->CitationRadio()->click();
    EXPECT_FALSE(Prefs::pdcmShowSourceRecMed);
    EXPECT_EQ(Titles(dlg), QStringLiteral("Harvest|Page"));
    EXPECT_EQ(dlg->Owning(), first);
    EXPECT_EQ(dlg->Button(2426)->text(), QStringLiteral("Add Media\nfor Citation..."));

    dlg->SetContextFromNode(second, false);
    EXPECT_EQ(dlg->Owning(), second);
    EXPECT_TRUE(dlg->Listed().empty());
    EXPECT_TRUE(dlg->CitationRadio()->isChecked());

    // Back on the fact: the fact's form.
    dlg->SetContextFromNode(birth, false);
    EXPECT_EQ(dlg->ContextKind(), int(CPdMediaViewDlg::ContextFact));
    EXPECT_TRUE(dlg->SourceRecordRadio()->isHidden());
    EXPECT_FALSE(dlg->IncludeCitations()->isHidden());
}

// An editor given the media context: the open window follows its node.
class FieldEditor final : public CQkPropEditSink
{
public:
    void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) override
    {
        *record = nullptr;
        *node = field;
        *path = nullptr;
    }
    void EndEdit() override {}
    bool IsCitationPanel() override { return false; }
    CDataNode *field = nullptr;
};

TEST_F(MediaViewTest, FollowsTheMediaEditor)
{
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    CDataNode *death = FindIndRecById(1)->FindChild(TypeId::DEAT);
    FieldEditor editor;
    editor.field = death->FindChild(TypeId::DATE);
    box->SetActiveEditor(&editor, false, true, false);
    QApplication::processEvents();
    EXPECT_EQ(dlg->Owning(), death);
    box->RemoveEditor(&editor);
}

// Show Media on the Facts tab opens the window on the selected fact.
TEST_F(MediaViewTest, FactsTab_ShowMedia)
{
    auto *page = ShowPageOf<CQkPropPageFacts>(FindIndRecById(1), kPropPageFacts);
    ASSERT_NE(page, nullptr);
    page->SelectFacts({birth});
    bool enabled = false, checked = false;
    ASSERT_TRUE(page->OnUpdateCmdUI(CQkPropPageFacts::CmdShowMedia, &enabled, &checked));
    EXPECT_TRUE(enabled);
    page->OnCmdMsg(CQkPropPageFacts::CmdShowMedia);
    ASSERT_NE(box->MediaViewer(), nullptr);
    EXPECT_EQ(box->MediaViewer()->Owning(), birth);
}

} // namespace
