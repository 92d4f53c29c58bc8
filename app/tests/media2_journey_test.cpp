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
#include "propbox/datactl.h"
#include "ui/clipformats.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

class Media2Journey : public MediaJourneyTest
{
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
    QByteArray john = MediaJourneyRecordLines(Save(), "0 @I1@ INDI");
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
    john = MediaJourneyRecordLines(Save(), "0 @I1@ INDI");
    EXPECT_TRUE(john.contains(pointer)) << john.toStdString();
    EXPECT_TRUE(john.contains("2 _RECT {")) << "the drawn frame is his link's: " << john.toStdString();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::EditUndoStep));
    EXPECT_EQ(Save(), m_before);
    EXPECT_FALSE(MediaJourneyRecordLines(m_before, mediaHead).isEmpty());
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
        const QByteArray record = MediaJourneyRecordLines(Save(), "0 @O" + QByteArray::number(m_media->GetRecordId()) + "@ OBJE");
        EXPECT_TRUE(record.contains(c.line)) << record.toStdString();
        EXPECT_FALSE(control->IsModified());
    }
    EXPECT_NE(page->FieldControl(CMeFormPage1::FieldNote), nullptr);
}

// Catches the Media Window's bars forgotten: the one between the list and the
// display pane and the one below the title and links form start, in the next
// run's Media Window, where the user dragged them.
TEST_F(Media2Journey, SplitBarsStartWhereTheUserLeftThem)
{
    StartWithPicture();
    auto splitters = [this] {
        auto *outer = m_wnd->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly);
        auto *pane = m_wnd->findChild<CMeDisplayPane *>();
        auto *inner = pane ? pane->findChild<QSplitter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        return std::make_pair(outer, inner);
    };
    auto drag = [](QSplitter *splitter, int delta) {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        const QPoint to = from + (splitter->orientation() == Qt::Horizontal ? QPoint(delta, 0) : QPoint(0, delta));
        QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &press);
        QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &release);
    };
    auto [outer, inner] = splitters();
    ASSERT_TRUE(outer && inner);
    ASSERT_TRUE(inner->widget(0)->isVisible()) << "the form shows over the picture";
    const int list = outer->sizes()[0], form = inner->sizes()[0];
    drag(outer, 70);
    drag(inner, 40);
    const int listDragged = outer->sizes()[0], formDragged = inner->sizes()[0];
    ASSERT_GT(listDragged, list + 30);
    ASSERT_GT(formDragged, form + 20);

    // Closing the main window keeps them with the preferences (recorded
    // before any question it asks).
    m_frame->close();
    StopApp();
    ASSERT_TRUE(StartAppOnSmith());
    m_frame = m_app->GetMainFrame();
    ASSERT_TRUE(RunEnabledCommand(m_frame, CommandId::ViewMediaWindow));
    Settle();
    auto *sub = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(sub, nullptr);
    m_wnd = sub->Window();
    m_wnd->resize(1000, 700);
    if (!m_wnd->IsViewerShown())
        m_wnd->ToggleViewPicture();
    Settle();
    std::tie(outer, inner) = splitters();
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->sizes()[0], listDragged);
    EXPECT_EQ(inner->sizes()[0], formDragged);
}
