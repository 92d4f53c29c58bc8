// The Links page of the Media Window on the Smith sample project: a link's
// note is edited with the Property Box's rich-text control and stored in the
// link as the record page stores its note; a click where two frames overlap
// picks the link with the smaller order number.

#include "appfixture.h"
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

namespace {

// The lines of one record ("0 @I1@ INDI") up to the next record.
QByteArray LinkNoteRecordLines(const QByteArray &file, const QByteArray &head)
{
    const qsizetype at = file.indexOf("\n" + head + "\n");
    if (at < 0)
        return QByteArray();
    QByteArray out = head + '\n';
    for (const QByteArray &line : file.mid(at + 1).split('\n').mid(1)) {
        if (line.startsWith("0 "))
            break;
        out += line + '\n';
    }
    return out;
}

QString LinkNoteWritePicture(const QString &path, int w, int h)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    image.save(path);
    return path;
}

} // namespace

class MediaLinkNoteJourney : public PropBoxJourneyTest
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

    // The program on the Smith project with an unlinked picture, added from
    // the Media Window (linked where it lies), shown in the viewer.
    void StartWithPicture()
    {
        ASSERT_TRUE(StartAppOnSmith());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        Settle();
        m_john = FindRecordById(0, 1);
        ASSERT_NE(m_john, nullptr);
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
        m_dialogs->Push(LinkNoteWritePicture(Home() + QStringLiteral("/outside/Outing.png"), 400, 300));
        m_dialogs->Push(QStringLiteral("link"));   // the copy question: link only
        ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::AddPictures));
        Settle();
        auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
        ASSERT_NE(sub, nullptr);
        m_wnd = sub->Window();
        ASSERT_NE(m_wnd, nullptr);
        m_wnd->resize(1000, 700);
        if (!m_wnd->IsViewerShown())
            m_wnd->ToggleViewPicture();
        Settle();
        m_viewer = m_wnd->Viewer();
        ASSERT_NE(m_viewer, nullptr);
        m_media = dynamic_cast<CObjRec *>(m_viewer->GetMediaObject());
        ASSERT_NE(m_media, nullptr);
        ASSERT_EQ(m_media->GetBackLinks().size(), 0) << "unlinked";
        m_before = Save();
    }

    QByteArray Save()
    {
        EXPECT_TRUE(ChooseCommand(m_frame, CommandId::FileSave));
        return AppTestWithoutSaveTime(AppTestReadGedcom(m_app->GetDocPathName()));
    }

    // Drops the records on the viewer as a drag from the Records Window does,
    // picking the menu item that begins with pick (empty: the menu is closed).
    QStringList DropOnViewer(const QList<CRecordNode *> &records, const QString &pick)
    {
        QStringList items;
        m_viewer->dropMenuRunner = [&](QMenu &menu, QPoint) -> QAction * {
            QAction *chosen = nullptr;
            for (QAction *a : menu.actions()) {
                items << a->text();
                if (!pick.isEmpty() && a->text().startsWith(pick))
                    chosen = a;
            }
            return chosen;
        };
        QMimeData data;
        data.setData(UtClipboardFormatName(kClipDataNodeList), EncodeRecordRefList(records));
        QWidget *port = m_viewer->viewport();
        QDragEnterEvent enter(QPoint(50, 50), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &drop);
        Settle();
        m_viewer->dropMenuRunner = nullptr;
        return items;
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    CRecordNode *m_john = nullptr;
    CMediaWnd *m_wnd = nullptr;
    CMeViewer *m_viewer = nullptr;
    CObjRec *m_media = nullptr;
    QByteArray m_before;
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
    const QByteArray john = LinkNoteRecordLines(Save(), "0 @I1@ INDI");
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
