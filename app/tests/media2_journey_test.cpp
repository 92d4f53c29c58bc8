// The Media Window on the Smith sample project, each step ending in the file
// written by File > Save:
//
// - a person dragged from the Records Window onto the picture: "Add Simple
//   Link to John Smith" links him at once, "Add Frame Link to John Smith"
//   lets the user draw the frame, which becomes his link with its rectangle;
//   each is one undo step; two records at once are refused;
// - the "Media Record" page edits the title, date, keywords and note with the
//   Property Box's data-entry controls: a typed date is stored as a date.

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
#include "propbox/datactl.h"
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
QByteArray Media2RecordLines(const QByteArray &file, const QByteArray &head)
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

QString Media2WritePicture(const QString &path, int w, int h)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(120, 90, 60));
    image.save(path);
    return path;
}

} // namespace

class Media2Journey : public PropBoxJourneyTest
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
        m_dialogs->Push(Media2WritePicture(Home() + QStringLiteral("/outside/Outing.png"), 400, 300));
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

TEST_F(Media2Journey, PersonDroppedOnThePicture_SimpleAndFrameLinks)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    const QByteArray mediaHead = "0 @O" + QByteArray::number(m_media->GetRecordId()) + "@ OBJE";
    const QByteArray pointer = "1 OBJE @O" + QByteArray::number(m_media->GetRecordId()) + "@\n";

    // Two people at once: refused, nothing linked.
    {
        CUtMessageScript script;
        DropOnViewer({m_john, FindRecordById(0, 2)}, QString());
        EXPECT_EQ(script.Texts(),
                  QStringList{QStringLiteral("You can only drag-and-drop one item at a time onto the media viewer")});
    }
    EXPECT_EQ(m_media->GetBackLinks().size(), 0);

    // A simple link, one undo step.
    const QStringList items = DropOnViewer({m_john}, QStringLiteral("Add Simple Link"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("Add Frame Link to John SMITH"),
                                  QStringLiteral("Add Simple Link to John SMITH")}));
    ASSERT_EQ(m_media->GetBackLinks().size(), 1);
    QByteArray john = Media2RecordLines(Save(), "0 @I1@ INDI");
    EXPECT_TRUE(john.contains(pointer)) << john.toStdString();
    EXPECT_EQ(m_wnd->DisplayPane()->Form()->Page2()->RowCount(), 1) << "the Links page lists him";
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), m_before);

    // A frame link: the viewer waits for the frame, which the user draws.
    DropOnViewer({m_john}, QStringLiteral("Add Frame Link"));
    ASSERT_EQ(m_viewer->GetFrameDisplay(), int(CMeViewer::kModeRecordFrame));
    EXPECT_EQ(m_viewer->GetFrameDisplayRecord(), m_john);
    const Rect shown = m_viewer->PictureToContent(Rect(0, 0, 400, 300));
    const QPoint scroll(m_viewer->horizontalScrollBar()->value(), m_viewer->verticalScrollBar()->value());
    const QPoint from = QPoint(shown.left + 40, shown.top + 30) - scroll;
    const QPoint to = QPoint(shown.left + 160, shown.top + 150) - scroll;
    QWidget *port = m_viewer->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, from);
    QTest::mouseMove(port, (from + to) / 2);
    QTest::mouseMove(port, to);
    QTest::mouseRelease(port, Qt::LeftButton, {}, to);
    Settle();
    ASSERT_EQ(m_media->GetBackLinks().size(), 1);
    john = Media2RecordLines(Save(), "0 @I1@ INDI");
    EXPECT_TRUE(john.contains(pointer)) << john.toStdString();
    EXPECT_TRUE(john.contains("2 _RECT {")) << "the drawn frame is his link's: " << john.toStdString();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), m_before);
    EXPECT_FALSE(Media2RecordLines(m_before, mediaHead).isEmpty());
}

TEST_F(Media2Journey, RecordPage_DataEntryControlsStoreTheFields)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    CMeFormPage1 *page = m_wnd->DisplayPane()->Form()->Page1();
    ASSERT_NE(page, nullptr);
    struct Case
    {
        int field;
        const char *controlClass;
        QString typed;
        QByteArray line;   // in the media record as saved
    };
    const Case cases[] = {
        {CMeFormPage1::FieldTitle, "CDataCtlEdit", QStringLiteral("Outing to the coast"), "2 TITL Outing to the coast\n"},
        {CMeFormPage1::FieldDate, "CDataCtlDate", QStringLiteral("12 mar 1901"), "1 _DATE 12 MAR 1901\n"},
        {CMeFormPage1::FieldKeywords, "CDataCtlKeywords", QStringLiteral("Coast, Family"), "Coast, Family"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.controlClass);
        CMeFieldControl *control = page->FieldControl(c.field);
        ASSERT_NE(control, nullptr) << "a data-entry control, not a plain text box";
        auto *ctl = qobject_cast<CDataCtl *>(control->Widget());
        ASSERT_NE(ctl, nullptr);
        EXPECT_STREQ(ctl->metaObject()->className(), c.controlClass);
        QWidget *edit = ctl->GetEditWnd() ? ctl->GetEditWnd() : ctl;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);   // over what the field had
        QTest::keyClicks(edit, c.typed);
        EXPECT_TRUE(control->IsModified());
        page->CommitFocused();
        const QByteArray record = Media2RecordLines(Save(), "0 @O" + QByteArray::number(m_media->GetRecordId()) + "@ OBJE");
        EXPECT_TRUE(record.contains(c.line)) << record.toStdString();
        EXPECT_FALSE(control->IsModified());
    }
    EXPECT_NE(page->FieldControl(CMeFormPage1::FieldNote), nullptr);
}
