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
#include "model/ui/recordcaption.h"
#include "prefs/prefvalues.h"
#include "propbox/propeditsink.h"

#include "media/ui/mediainsert.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "ui/uiimages.h"
#include "recordlists/ui/recselexdlg.h"
#include "testing/grab.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QCheckBox>
#include <QColor>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using PropBoxTest::DumpWholeTree;

// I1's birth links O1 and O2 and cites S1 twice: the first citation links
// O1 again and O3; S1 links O4. Her death has no media; her name takes none.
// Her burial has no date and links O2; she cites S1 herself too.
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
1 BURI
2 PLAC Hull
2 OBJE @O2@
1 SOUR @S1@
2 PAGE 9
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
        TestModal().OnDialog(nullptr);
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
    EXPECT_TRUE(dlg->IncludeCitations()->isHidden()) << "the Include boxes are a fact's";
    EXPECT_TRUE(dlg->IncludeSources()->isHidden());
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
    TestModal().OnDialog([register_](QDialog *d) {
        auto *picker = dynamic_cast<CRecSelExDlg *>(d);
        if (!picker)
            return int(QDialog::Rejected);
        picker->m_pResult = register_;
        return int(QDialog::Accepted);
    });
    const int steps = CUndoLog::GetStepCount();
    EXPECT_NE(dlg->LinkExisting(), nullptr);
    TestModal().OnDialog(nullptr);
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
    // Its window bears the command's picture.
    CPdMediaViewDlg *dlg = box->MediaViewer();
    const QIcon icon = UiCommandIcon(CommandId::FactShowMedia, dlg->devicePixelRatioF());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(dlg->windowIcon().pixmap(16).toImage(), icon.pixmap(16).toImage());
}

// The titles: the fact type's name, the date or the blank-date text, the
// record as the box's caption names it; a citation is for the field that
// holds it, or for the record by its name.
TEST_F(MediaViewTest, Titles_FactsAndCitations)
{
    CIndRec *ida = FindIndRecById(1);
    const QString caption = RecordCaptionTitle(ida);
    ASSERT_FALSE(caption.isEmpty());
    QString name;
    ida->GetDisplayText(name);
    QString birthDate;
    birth->FindChild(TypeId::DATE)->GetDisplayText(birthDate);
    QString citationText;
    birth->FindChild(3115)->GetDisplayText(citationText);
    CDataNode *ownCitation = ida->FindChild(3115);
    ASSERT_NE(ownCitation, nullptr);
    Prefs::pdcmShowSourceRecMed = true;
    const struct
    {
        CDataNode *node;
        QString title;
    } cases[] = {
        {birth, QStringLiteral("Media for Fact - Birth (%1) - %2").arg(birthDate, caption)},
        {ida->FindChild(TypeId::BURI), QStringLiteral("Media for Fact - Burial (____) - %1").arg(caption)},
        {birth->FindChild(3115),
         QStringLiteral("Media for Citation to %1 ... as Source for %2").arg(citationText, birth->GetFieldLabel(250))},
        {ownCitation, QStringLiteral("Media for Citation to %1 ... as Source for %2").arg(citationText, name)},
        {ida->FindChild(TypeId::NAME), QStringLiteral("Media Viewer")},
    };
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    for (const auto &c : cases) {
        ASSERT_NE(c.node, nullptr);
        SCOPED_TRACE(c.title.toStdString());
        dlg->SetContextFromNode(c.node, true);
        EXPECT_EQ(dlg->windowTitle().toStdString(), c.title.toStdString());
    }
}

// Files dragged over the window: taken only while an item is shown, with a
// 5-pixel blue frame 2 pixels inside the thumbnails while over it (gone when
// the drag leaves); the drop goes the program's drop road for the shown
// fact, and the new media show at once, the first of them current.
TEST_F(MediaViewTest, DragAndDrop_FrameAndDropRoad)
{
    struct Inserter : CUMediaInsertSink
    {
        bool OnDropFiles(const UtMediaInsertRequest &r) override { return InsertMediaFiles(r) > 0; }
        int InsertMediaFiles(const UtMediaInsertRequest &r) override
        {
            target = static_cast<CDataNode *>(r.context1);
            std::vector<CDataNode *> made;
            const int n = MeInsertMediaFiles(r.files, target, r.fromTemporary, r.suggestedName, &made);
            for (CDataNode *m : made)
                r.results->push_back(m);
            return n;
        }
        CDataNode *target = nullptr;
    } inserter;
    SetMediaInsertSink(&inserter);
    CIndRec *ida = FindIndRecById(1);
    CDataNode *death = ida->FindChild(TypeId::DEAT);
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(ida->FindChild(TypeId::NAME));
    ASSERT_NE(dlg, nullptr);
    dlg->resize(600, 400);
    QApplication::processEvents();
    QTemporaryDir folder;
    QList<QUrl> urls;
    for (const char *name : {"Wake.png", "Stone.png"}) {
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(QColor(90, 60, 30));
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(image.save(path, "PNG"));
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData files;
    files.setUrls(urls);
    QMimeData text;
    text.setText(QStringLiteral("Ida at the wake"));
    const QPoint at = dlg->Viewer()->geometry().center();
    auto enter = [&](QMimeData *data) {
        QDragEnterEvent e(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dlg, &e);
        return e.isAccepted();
    };
    auto highlight = [&] {
        return dlg->Viewer()->viewport()->findChild<QWidget *>(QStringLiteral("DropHighlight"));
    };
    EXPECT_FALSE(enter(&files)) << "nothing shown: nowhere to put them";

    dlg->SetContextFromNode(death, false);
    ASSERT_EQ(dlg->Owning(), death);
    EXPECT_FALSE(enter(&text)) << "plain text is no media";
    ASSERT_TRUE(enter(&files));
    QDragMoveEvent move(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &move);
    EXPECT_TRUE(move.isAccepted());
    ASSERT_NE(highlight(), nullptr);
    EXPECT_EQ(dlg->DropFrame(), dlg->Viewer()->viewport()->rect().adjusted(2, 2, -2, -2));
    {
        const QImage shot = LindorelTest::GrabImage(dlg->Viewer()->viewport());
        const int y = shot.height() / 2;
        const QColor blue(0, 0, 255);
        for (int x : {2, 4, 6})
            EXPECT_EQ(shot.pixelColor(x, y), blue) << x;
        for (int x : {1, 7})
            EXPECT_NE(shot.pixelColor(x, y), blue) << x;
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, 4), blue);
    }
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(dlg, &leave);
    EXPECT_EQ(highlight(), nullptr);

    const int steps = CUndoLog::GetStepCount();
    ASSERT_TRUE(enter(&files));
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &drop);
    SetMediaInsertSink(nullptr);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(highlight(), nullptr);
    EXPECT_EQ(inserter.target, death);
    EXPECT_EQ(death->CountChildren(3088), 2);
    EXPECT_EQ(Titles(dlg), QStringLiteral("Wake|Stone"));
    EXPECT_EQ(dlg->Viewer()->ItemCount(), 2);
    EXPECT_EQ(dlg->CurrentIndex(), 0);
    EXPECT_TRUE(dlg->Button(1513)->isEnabled());
    EXPECT_GT(CUndoLog::GetStepCount(), steps);
}

// The box's thumbnail size reaches the window's thumbnails when the box is
// told of its change, and only then.
TEST_F(MediaViewTest, ThumbnailSize_FollowsTheBoxHint)
{
    const int saved = Prefs::pdThumbsize;
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->Viewer()->ThumbStep(), saved);
    const int width = dlg->Viewer()->BoxSize().cx;
    Prefs::pdThumbsize = saved == 40 ? 10 : 40;
    box->OnUpdate(nullptr, BroadcastHint::DataChanged, nullptr);
    EXPECT_EQ(dlg->Viewer()->ThumbStep(), saved);
    box->OnUpdate(nullptr, BroadcastHint::PropertyBoxThumbnailSizeChanged, nullptr);
    EXPECT_EQ(dlg->Viewer()->ThumbStep(), Prefs::pdThumbsize);
    EXPECT_NE(dlg->Viewer()->BoxSize().cx, width);
    Prefs::pdThumbsize = saved;
}

// The thumbnails taking the focus make the window the box's active editor;
// closing the window leaves the box no editor that is gone.
TEST_F(MediaViewTest, ViewerFocus_ActiveEditorUntilClosed)
{
    CPdMediaViewDlg *dlg = box->ShowMediaViewer(birth);
    ASSERT_NE(dlg, nullptr);
    dlg->activateWindow();
    dlg->Viewer()->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    if (!dlg->Viewer()->hasFocus())
        dlg->OnViewerFocus(dlg->Viewer(), nullptr);   // no window focus on this platform
    EXPECT_EQ(box->GetCommitEditor(), static_cast<CQkPropEditSink *>(dlg));
    CDataNode *record = birth, *node = birth;
    CDataRefPath *path = nullptr;
    dlg->GetEditContext(&record, &node, &path);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(node, nullptr);
    box->CommitEdits(true);   // nothing of its own to commit
    box->CloseMediaViewer();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box->MediaViewer(), nullptr);
    EXPECT_NE(box->GetCommitEditor(), static_cast<CQkPropEditSink *>(dlg));
}

// Esc and the Close button end the window for good (it is made afresh on
// the next Show Media), not merely hide it.
TEST_F(MediaViewTest, EscAndClose_EndTheWindow)
{
    for (const bool esc : {true, false}) {
        SCOPED_TRACE(esc ? "Esc" : "Close");
        QPointer<CPdMediaViewDlg> dlg = box->ShowMediaViewer(birth);
        ASSERT_NE(dlg, nullptr);
        if (esc)
            QTest::keyClick(dlg, Qt::Key_Escape);
        else
            dlg->Button(2)->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull());
        EXPECT_EQ(box->MediaViewer(), nullptr);
    }
}

} // namespace
