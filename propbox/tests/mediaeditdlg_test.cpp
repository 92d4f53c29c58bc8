// The media item editor and the Unlink or Delete question: every field and
// link detail saved by OK as one undo step (undone to the very tree),
// Cancel and an unchanged OK leaving the tree alone, the layout for a record,
// a fact and a media record alone, the frame tools, the zoom box, and the
// question's wording; reached from the View/Edit Media window and the Media
// tab.

#include "propbox/panels/mediaeditdlg.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/pages/proppagemedia.h"
#include "propbox/tests/propboxfixture.h"
#include "propbox/tests/treedump.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "model/records/filenode.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/relations/relatives.h"
#include "model/tree/recordids.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "propbox/datactl.h"
#include "recordlists/ui/recdlgbase.h"
#include "ui/commands/commandids.h"
#include "testing/modalscript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using PropBoxTest::DumpWholeTree;

// Saves a picture of the window when LINDOREL_SHOT_DIR names a folder (to
// look at the layout).
void Shot(QWidget *w, const char *name)
{
    const QString folder = qEnvironmentVariable("LINDOREL_SHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"));
}

// Ida links O1 herself (with a face frame and a note) and from her birth
// (O2); O1 is linked twice in all, O2 once. O3 has no links.
QByteArray EditGedcom(const QString &picture)
{
    return QStringLiteral(R"(0 HEAD
1 SOUR LINDOREL
1 GEDC
2 VERS 5.5.1
2 FORM LINEAGE-LINKED
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Ida /Moor/
1 SEX F
1 OBJE @O1@
2 _RECT {10,20,50,60}
2 _FRAME Ida at the gate
1 BIRT
2 DATE 3 MAY 1860
2 OBJE @O2@
0 @I2@ INDI
1 NAME Olaf /Moor/
1 OBJE @O1@
0 @O1@ OBJE
1 FILE %1
2 FORM png
2 TITL Harvest
1 _DATE 1901
0 @O2@ OBJE
1 FILE %1
2 FORM png
2 TITL Mill
0 @O3@ OBJE
1 FILE %1
2 FORM png
2 TITL Loose
0 TRLR
)")
        .arg(picture)
        .toUtf8();
}

class MediaEditTest : public PropBoxTest::TextBoxFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        picture = dir.filePath(QStringLiteral("harvest.png"));
        QImage image(200, 120, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 60));
        ASSERT_TRUE(image.save(picture));
        const QByteArray gedcom = EditGedcom(picture);
        ReadTree(gedcom.constData(), QStringLiteral("mediaedit.ged"));
        StartUndo();
        ShowBox(600, QRect(300, 0, 600, 600));
        ida = FindIndRecById(1);
        ASSERT_NE(ida, nullptr);
        idaLink = ida->FindChild(CPdMediaEditDlg::kTypeLink);
        harvest = dynamic_cast<CObjRec *>(FindRecordById(7, 1));
        ASSERT_NE(idaLink, nullptr);
        ASSERT_NE(harvest, nullptr);
    }
    void TearDown() override
    {
        TestModal().OnDialog(nullptr);
        CloseBox();
        FreeTree();
    }
    static QString Text(const CDataNode *holder, int typeId)
    {
        const CDataNode *n = holder ? holder->FindChild(typeId) : nullptr;
        QString out;
        if (n)
            n->GetText(out);
        return out;
    }
    static CDataCtl *Control(CPdMediaEditDlg &dlg, int field)
    {
        CDataCtl *ctl = dlg.FieldControl(field);
        EXPECT_NE(ctl, nullptr) << field;
        return ctl;
    }
    static Rect FrameOf(const CDataNode *link)
    {
        auto *r = dynamic_cast<const CRectNode *>(link->FindChild(CPdMediaEditDlg::kTypeRect));
        return r ? r->GetRect() : Rect();
    }

    QTemporaryDir dir;
    QString picture;
    CDataNode *ida = nullptr;
    CDataNode *idaLink = nullptr;
    CObjRec *harvest = nullptr;
};

// The acceptance road: every field of the record and of the link changed,
// OK stores them all as one "Edit Media" step; undo gives the very tree back.
TEST_F(MediaEditTest, OkSavesRecordAndLink_OneUndoStep)
{
    const QString before = DumpWholeTree();
    const int steps = CUndoLog::GetStepCount();
    CPdMediaEditDlg dlg(box.get());
    dlg.SetInputs(ida, idaLink, harvest, FrameOf(idaLink));
    ASSERT_TRUE(dlg.Prepare());
    EXPECT_EQ(dlg.LinkCountLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(Control(dlg, CPdMediaEditDlg::FieldTitle)->GetText(), QStringLiteral("Harvest"));
    EXPECT_EQ(Control(dlg, CPdMediaEditDlg::FieldLinkNote)->GetText(), QStringLiteral("Ida at the gate"));
    EXPECT_FALSE(dlg.IsModified());

    Control(dlg, CPdMediaEditDlg::FieldTitle)->SetText(QStringLiteral("Harvest at Moorfield"));
    Control(dlg, CPdMediaEditDlg::FieldDate)->SetText(QStringLiteral("1902"));
    Control(dlg, CPdMediaEditDlg::FieldNote)->SetText(QStringLiteral("Taken by the miller."));
    Control(dlg, CPdMediaEditDlg::FieldKeywords)->SetText(QStringLiteral("harvest, farm"));
    Control(dlg, CPdMediaEditDlg::FieldLinkNote)->SetText(QStringLiteral("Ida, left"));
    dlg.OnFrameRectChanged(dlg.Viewer(), Rect(5, 6, 40, 44));
    dlg.ExcludeReports()->click();
    dlg.NoteAsCaption()->click();
    EXPECT_TRUE(dlg.IsModified());
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    QString undo;
    ASSERT_TRUE(CUndoLog::GetUndoText(&undo));
    EXPECT_TRUE(undo.contains(QStringLiteral("Edit Media"))) << undo.toStdString();
    EXPECT_EQ(Text(harvest->GetFileField(false), CPdMediaEditDlg::kTypeTitle), QStringLiteral("Harvest at Moorfield"));
    EXPECT_EQ(Text(harvest, CPdMediaEditDlg::kTypeDate), QStringLiteral("1902"));
    EXPECT_EQ(Text(harvest, CPdMediaEditDlg::kTypeNote), QStringLiteral("Taken by the miller."));
    EXPECT_FALSE(Text(harvest, CPdMediaEditDlg::kTypeKeywords).isEmpty());
    EXPECT_EQ(Text(idaLink, CPdMediaEditDlg::kTypeLinkNote), QStringLiteral("Ida, left"));
    EXPECT_EQ(FrameOf(idaLink), Rect(5, 6, 40, 44));
    EXPECT_NE(idaLink->FindChild(CPdMediaEditDlg::kTypeExclude), nullptr);
    EXPECT_NE(idaLink->FindChild(CPdMediaEditDlg::kTypeCaption), nullptr);

    ASSERT_TRUE(CUndoLog::Undo());
    EXPECT_EQ(DumpWholeTree(), before);
}

// Cancel writes nothing; an OK without changes adds no field.
TEST_F(MediaEditTest, CancelAndUnchangedOk_LeaveTheTree)
{
    const QString before = DumpWholeTree();
    {
        CPdMediaEditDlg dlg(box.get());
        dlg.SetInputs(ida, idaLink, harvest, FrameOf(idaLink));
        ASSERT_TRUE(dlg.Prepare());
        Control(dlg, CPdMediaEditDlg::FieldTitle)->SetText(QStringLiteral("Something else"));
        dlg.ExcludeDiagrams()->click();
        dlg.reject();
    }
    EXPECT_EQ(DumpWholeTree(), before);
    {
        CPdMediaEditDlg dlg(box.get());
        dlg.SetInputs(ida, idaLink, harvest, FrameOf(idaLink));
        ASSERT_TRUE(dlg.Prepare());
        dlg.accept();
    }
    EXPECT_EQ(DumpWholeTree(), before);
}

// What the link part shows for each holder.
TEST_F(MediaEditTest, LinkPart_ByHolder)
{
    CDataNode *birth = ida->FindChild(TypeId::BIRT);
    ASSERT_NE(birth, nullptr);
    CDataNode *birthLink = birth->FindChild(CPdMediaEditDlg::kTypeLink);
    ASSERT_NE(birthLink, nullptr);
    auto *mill = dynamic_cast<CObjRec *>(birthLink->GetLinkedRecord());
    auto *loose = dynamic_cast<CObjRec *>(FindRecordById(7, 3));
    ASSERT_NE(loose, nullptr);
    struct Case
    {
        const char *name;
        CDataNode *context, *link;
        CObjRec *media;
        bool faceShown, groupEnabled, optionsEnabled, linkNoteShown;
        const char *linkCount;
    };
    const Case cases[] = {
        {"a person's link", ida, idaLink, harvest, true, true, true, true, "2"},
        {"a fact's link", birth, birthLink, mill, false, true, true, true, "1"},
        {"a media record alone", nullptr, nullptr, loose, false, false, false, false, "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPdMediaEditDlg dlg(box.get());
        dlg.SetInputs(c.context, c.link, c.media, Rect());
        ASSERT_TRUE(dlg.Prepare());
        EXPECT_EQ(!dlg.LinkToFace()->isHidden(), c.faceShown);
        const auto *help = dlg.findChild<QLabel *>(QStringLiteral("faceHelp"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(!help->isHidden(), c.faceShown) << "the help link goes with the face";
        EXPECT_TRUE(help->text().contains(QStringLiteral(">How to Link People to Faces<")));
        EXPECT_EQ(dlg.LinkGroup()->isEnabled(), c.groupEnabled);
        EXPECT_EQ(dlg.ExcludeDiagrams()->isEnabled(), c.optionsEnabled);
        CDataCtl *note = dlg.FieldControl(CPdMediaEditDlg::FieldLinkNote);
        EXPECT_EQ(note && !note->isHidden(), c.linkNoteShown);
        EXPECT_EQ(dlg.LinkCountLabel()->text(), QLatin1String(c.linkCount));
        dlg.show();
        QApplication::processEvents();
        Shot(&dlg, c.name);
        if (!c.context)
            EXPECT_EQ(dlg.LinkGroup()->title(), QStringLiteral("Link Details: (not applicable)"));
    }
    // No media record: nothing to edit.
    CPdMediaEditDlg none(box.get());
    none.SetInputs(ida, idaLink, nullptr, Rect());
    EXPECT_FALSE(none.Prepare());
    EXPECT_EQ(none.Run(), QDialog::Rejected);
}

TEST_F(MediaEditTest, LinkGroupText_CutAtSixty)
{
    const QString sixty(60, u'a');
    EXPECT_EQ(CPdMediaEditDlg::LinkGroupText(QStringLiteral("Ida Moor")), QStringLiteral("Link to Ida Moor"));
    EXPECT_EQ(CPdMediaEditDlg::LinkGroupText(sixty), QStringLiteral("Link to ") + sixty);
    // The cut falls after blanks: they go before the dots.
    const QString blanks = QString(57, u'b') + QStringLiteral("   tail");
    EXPECT_EQ(CPdMediaEditDlg::LinkGroupText(blanks), QStringLiteral("Link to ") + QString(57, u'b') + QStringLiteral("..."));
}

// The frame tools: Delete removes the frame only while it is selected; an
// empty zoom text is 100 %.
TEST_F(MediaEditTest, FrameDeleteOnlyWhenSelected_EmptyZoomIs100)
{
    CPdMediaEditDlg dlg(box.get());
    dlg.SetInputs(ida, idaLink, harvest, FrameOf(idaLink));
    ASSERT_TRUE(dlg.Prepare());
    dlg.resize(720, 560);
    dlg.show();
    QApplication::processEvents();
    Shot(&dlg, "media-edit-person");
    EXPECT_TRUE(dlg.SelectFrame()->isEnabled());
    {
        CUtMessageScript script({kIdOk});
        dlg.OnDeleteKey(dlg.Viewer());   // mode 0: nothing asked
        EXPECT_EQ(script.Count(), 0);
    }
    EXPECT_EQ(dlg.Frame(), Rect(20, 10, 60, 50));
    dlg.OnSelectFrame();
    EXPECT_EQ(dlg.Viewer()->GetFrameDisplay(), CMeViewer::kModeEdit);
    EXPECT_TRUE(dlg.SelectFrame()->isChecked());
    {
        CUtMessageScript script({kIdOk});
        dlg.OnDeleteKey(dlg.Viewer());
    }
    EXPECT_TRUE(dlg.Frame().IsEmpty());
    EXPECT_EQ(dlg.Viewer()->GetFrameDisplay(), CMeViewer::kModeNormal);
    EXPECT_FALSE(dlg.SelectFrame()->isEnabled());

    // Link to Face draws a new frame (no question without one).
    dlg.OnLinkToFace();
    EXPECT_EQ(dlg.Viewer()->GetFrameDisplay(), CMeViewer::kModeReplace);
    dlg.OnLinkToFace();
    EXPECT_EQ(dlg.Viewer()->GetFrameDisplay(), CMeViewer::kModeNormal);

    dlg.ZoomBox()->setEditText(QStringLiteral("50%"));
    dlg.ApplyZoomText();
    EXPECT_EQ(dlg.Viewer()->GetZoom(), 50);
    dlg.ZoomBox()->setEditText(QStringLiteral("  "));
    dlg.ApplyZoomText();
    EXPECT_EQ(dlg.Viewer()->GetZoom(), 100);
    dlg.reject();
    // The removed frame was not saved.
    EXPECT_EQ(FrameOf(idaLink), Rect(20, 10, 60, 50));
}

// Escape in a field (which takes the key itself) cancels the dialog.
TEST_F(MediaEditTest, EscapeInAFieldCancels)
{
    CPdMediaEditDlg dlg(box.get());
    dlg.SetInputs(ida, idaLink, harvest, FrameOf(idaLink));
    ASSERT_TRUE(dlg.Prepare());
    dlg.show();
    QApplication::processEvents();
    QWidget *title = Control(dlg, CPdMediaEditDlg::FieldTitle)->GetEditWnd();
    ASSERT_NE(title, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(title, &press);
    QApplication::processEvents();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(MediaEditTest, UnlinkQuestion_SingularAndPlural)
{
    CPdMediaUnlinkDlg one(box.get(), dynamic_cast<CRecordNode *>(FindRecordById(7, 2)));
    EXPECT_TRUE(one.Question().startsWith(QStringLiteral("This Multimedia Record has 1 link.  ")));
    CPdMediaUnlinkDlg two(box.get(), harvest);
    two.show();
    QApplication::processEvents();
    Shot(&two, "unlink");
    EXPECT_TRUE(two.Question().startsWith(QStringLiteral("This Multimedia Record has 2 links.  ")));
    CPdMediaUnlinkDlg none(box.get(), dynamic_cast<CRecordNode *>(FindRecordById(7, 3)));
    EXPECT_TRUE(none.Question().startsWith(QStringLiteral("This Multimedia Record has 0 links.  ")));
    EXPECT_EQ(CPdMediaUnlinkDlg::Ask(box.get(), nullptr), 0);

    // The buttons end the dialog with their answers.
    TestModal().OnDialog([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("deleteRecord"))->click();
        return d->result();
    });
    EXPECT_EQ(CPdMediaUnlinkDlg::Ask(box.get(), harvest), int(CPdMediaUnlinkDlg::kDelete));
    TestModal().OnDialog([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("unlinkOnly"))->click();
        return d->result();
    });
    EXPECT_EQ(CPdMediaUnlinkDlg::Ask(box.get(), harvest), int(CPdMediaUnlinkDlg::kUnlinkOnly));
    TestModal().OnDialog([](QDialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
        return d->result();
    });
    EXPECT_EQ(CPdMediaUnlinkDlg::Ask(box.get(), harvest), 0);
}

// From the View/Edit Media window of the birth: Edit... (enabled now) opens
// the editor on the selected link; OK there is one step.
TEST_F(MediaEditTest, ViewWindow_EditOpensTheEditor)
{
    CDataNode *birth = ida->FindChild(TypeId::BIRT);
    CPdMediaViewDlg *view = box->ShowMediaViewer(birth);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Listed().size(), 1u);
    view->SetCurrentIndex(0);
    EXPECT_TRUE(view->Button(3)->isEnabled());
    const int steps = CUndoLog::GetStepCount();
    QString group;
    TestModal().OnDialog([&group](QDialog *d) {
        auto *editor = qobject_cast<CPdMediaEditDlg *>(d);
        if (!editor)
            return int(QDialog::Rejected);
        group = editor->LinkGroup()->title();
        editor->FieldControl(CPdMediaEditDlg::FieldTitle)->SetText(QStringLiteral("The old mill"));
        editor->ExcludeDiagrams()->click();
        editor->accept();
        return editor->result();
    });
    view->Button(3)->click();
    TestModal().OnDialog(nullptr);
    EXPECT_TRUE(group.startsWith(QStringLiteral("Link to "))) << group.toStdString();
    EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
    auto *mill = dynamic_cast<CObjRec *>(birth->FindChild(CPdMediaEditDlg::kTypeLink)->GetLinkedRecord());
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(Text(mill->GetFileField(false), CPdMediaEditDlg::kTypeTitle), QStringLiteral("The old mill"));
    EXPECT_EQ(Text(birth->FindChild(CPdMediaEditDlg::kTypeLink), CPdMediaEditDlg::kTypeExclude).isEmpty(), false);
}

} // namespace
