// The Links page of the Media Window on the Smith sample project: a link's
// note is edited with the Property Box's rich-text control and stored in the
// link as the record page stores its note; a click where two frames overlap
// picks the link with the smaller order number.

#include "appfixture.h"
#include "mediajourney.h"
#include "propboxjourney.h"

#include "app/qkview.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "media/ui/meviewer.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "propbox/datactlrich.h"
#include "ui/clipformats.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

class MediaLinkNoteJourney : public MediaJourneyTest
{
};

TEST_F(MediaLinkNoteJourney, LinkNote_RichTextControlStoresInTheLink)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    DropOnViewer({m_john}, QStringLiteral("Add Simple Link"));
    ASSERT_EQ(m_media->GetBackLinks().size(), 1);
    CMeFormPage2 *page = m_wnd->DisplayPane()->Form()->Page2();
    ASSERT_EQ(page->RowCount(), 1);
    CMeFieldControl *control = page->NoteControl();
    ASSERT_NE(control, nullptr) << "the rich-text control, not a plain text box";
    EXPECT_EQ(page->NoteEdit(), nullptr);
    auto *ctl = qobject_cast<CDataCtlEditRich *>(control->Widget());
    ASSERT_NE(ctl, nullptr) << control->Widget()->metaObject()->className();
    EXPECT_EQ(ctl->objectName(), QStringLiteral("109"));
    page->SelectRow(-1, false);
    EXPECT_FALSE(control->Widget()->isEnabled()) << "no row selected";

    ASSERT_TRUE(page->SelectRow(0, false));
    EXPECT_TRUE(control->Widget()->isEnabled());
    QWidget *edit = ctl->RichEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Standing at the back"));
    EXPECT_TRUE(control->IsModified());
    page->CommitNote();
    EXPECT_FALSE(control->IsModified());
    const QByteArray john = MediaJourneyRecordLines(Save(), "0 @I1@ INDI");
    EXPECT_TRUE(john.contains("2 _FRAME Standing at the back")) << john.toStdString();

    // Shown again when the row is selected again.
    page->SelectRow(-1, false);
    ASSERT_TRUE(page->SelectRow(0, false));
    QString shown;
    CDataNode *note = page->RowAnnotation(0)->FindChild(3171);
    ASSERT_NE(note, nullptr);
    note->GetText(shown);
    EXPECT_EQ(shown, QStringLiteral("Standing at the back"));
    EXPECT_FALSE(control->IsEmpty());

    // A second link; the first link's frame holds the whole group, the
    // second's a face inside it: a click on the face picks the link with the
    // smaller order number, the group's.
    DropOnViewer({FindRecordById(0, 2)}, QStringLiteral("Add Simple Link"));
    ASSERT_EQ(page->RowCount(), 2);
    auto orderOf = [](CDataNode *a) {
        QString t;
        if (CDataNode *o = a->FindChild(3172))
            o->GetText(t);
        return t.toInt();
    };
    const int firstRow = orderOf(page->RowAnnotation(0)) < orderOf(page->RowAnnotation(1)) ? 0 : 1;
    ASSERT_GT(orderOf(page->RowAnnotation(firstRow)), 0);
    ASSERT_TRUE(page->SelectRow(firstRow, false));
    page->SetSelectedLinkFrame(Rect(0, 0, 300, 250));
    ASSERT_TRUE(page->SelectRow(1 - firstRow, false));
    page->SetSelectedLinkFrame(Rect(100, 100, 160, 160));
    Rect hit;
    EXPECT_EQ(m_wnd->HitTestFrame(m_viewer, Point(120, 120), &hit), firstRow);
    EXPECT_EQ(hit, Rect(0, 0, 300, 250));
    EXPECT_EQ(m_wnd->HitTestFrame(m_viewer, Point(350, 280), &hit), -1);
}
