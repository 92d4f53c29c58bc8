// The Media Window's "Media List" choice: its nine items read as the list
// kinds they show, and the citation lists hold exactly a citation's own media
// ("All Citation Media") or those and then every source record's own media
// ("All Source/Citation Media"). The Media menu's "Show Title Pane".

#include "appfixture.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediasubview.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/mediawnd.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "prefs/prefvalues.h"
#include "ui/commands/commandids.h"
#include "app/commandtable.h"
#include "workspace/subview.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>

#include <memory>
#include <set>

namespace {

// O1 hangs on a fact's citation, O2 on a record-level citation, O3 on a
// source record, O4 on the person, O5 on nothing.
const QByteArray kListKindsTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                                  "0 @I1@ INDI\n1 NAME Ada /Fenwick/\n1 OBJE @O4@\n"
                                  "1 BIRT\n2 DATE 1880\n2 SOUR @S1@\n3 PAGE folio 4\n3 OBJE @O1@\n"
                                  "1 SOUR @S2@\n2 OBJE @O2@\n"
                                  "0 @S1@ SOUR\n1 TITL Baptisms\n1 OBJE @O3@\n"
                                  "0 @S2@ SOUR\n1 TITL Census\n"
                                  "0 @O1@ OBJE\n1 FILE Media/o1.jpg\n2 FORM jpg\n2 TITL Entry\n"
                                  "0 @O2@ OBJE\n1 FILE Media/o2.jpg\n2 FORM jpg\n2 TITL Census page\n"
                                  "0 @O3@ OBJE\n1 FILE Media/o3.jpg\n2 FORM jpg\n2 TITL Register cover\n"
                                  "0 @O4@ OBJE\n1 FILE Media/o4.jpg\n2 FORM jpg\n2 TITL Portrait\n"
                                  "0 @O5@ OBJE\n1 FILE Media/o5.jpg\n2 FORM jpg\n2 TITL Loose\n"
                                  "0 TRLR\n";

} // namespace

class MediaListKindsJourney : public AppTest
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
    // Opens the tree through File > Open and shows it in the Media Window.
    void OpenTreeInMediaWindow()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kListKindsTree, QStringLiteral("Fenwick.ged"), &m_frame));
        ASSERT_TRUE(ChooseCommand(m_frame, CommandId::ViewMediaWindow));
        SpinIdle(5);
        auto *media = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
        ASSERT_NE(media, nullptr);
        m_wnd = media->Window();
    }

    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
    CMediaWnd *m_wnd = nullptr;
};

TEST_F(MediaListKindsJourney, MediaListItemsShowTheirKinds)
{
    ASSERT_NO_FATAL_FAILURE(OpenTreeInMediaWindow());
    CMediaWnd *wnd = m_wnd;
    CMeListPane *list = wnd->ListPane();
    QComboBox *combo = list->MediaListCombo();
    ASSERT_EQ(combo->count(), 9);

    struct Case
    {
        int item;
        const char *text;
        int kind;
        std::set<int> media;   // the media records' ids listed
    };
    const Case cases[] = {
        {0, "All Media", 1, {1, 2, 3, 4, 5}},
        {1, "All Individual Media", 2, {4}},
        {2, "All Family Media", 3, {}},
        {3, "All Event/Fact Media", 4, {}},
        {4, "All Place Media", 5, {}},
        {5, "All Source Media", 6, {3}},
        {6, "All Citation Media", 7, {1, 2}},
        {7, "All Source/Citation Media", 8, {1, 2, 3}},
        {8, "New/Unlinked Media", 9, {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(combo->itemText(c.item), QLatin1String(c.text));
        emit combo->activated(c.item);
        SpinIdle(2);
        EXPECT_EQ(wnd->ListKind(), c.kind);
        EXPECT_EQ(combo->currentText(), QLatin1String(c.text));
        std::set<int> listed;
        for (int row = 0; row < list->RowCount(); ++row)
            if (auto *record = dynamic_cast<CRecordNode *>(list->RowObject(row)))
                listed.insert(record->GetRecordId());
        EXPECT_EQ(listed, c.media);
        EXPECT_EQ(list->RowCount(), int(c.media.size()));
    }
}

// The Media menu names the window's commands in full; "Show Title Pane"
// hides and shows the display pane's title and links form while the viewer
// shows an item, and is greyed while the thumbnails show (unless the
// preference keeps the title pane with thumbnails).
TEST_F(MediaListKindsJourney, MediaMenuShowTitlePane)
{
    ASSERT_NO_FATAL_FAILURE(OpenTreeInMediaWindow());
    CMainFrame *frame = m_frame;
    CMediaWnd *wnd = m_wnd;
    QMenu *menu = frame->menuBar()->findChild<QMenu *>(QStringLiteral("243"));
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    for (const char *text : {"Show Title Pane", "Toggle Picture/Thumbnail View", "Lo&cate on Disk", "&Keywords...",
                             "Add Frame Link (e.g. to frame a person's face)", "Enable &Media Link Tool..."})
        EXPECT_TRUE(texts.contains(QLatin1String(text))) << text;

    QAction *title = frame->Commands()->Action(CommandId::MediaShowTitlePane);
    ASSERT_NE(title, nullptr);
    // The list shows all media; the first item goes to the viewer.
    CMeListPane *list = wnd->ListPane();
    ASSERT_GT(list->RowCount(), 0);
    ASSERT_TRUE(list->SelectMedia(list->RowObject(0)));
    list->OnSelChanged(list->Grid());
    if (!wnd->IsViewerShown())
        ASSERT_TRUE(ChooseCommand(frame, CommandId::MediaTogglePictureView));
    SpinIdle(3);
    ASSERT_TRUE(wnd->IsViewerShown());
    frame->Commands()->Update(CommandId::MediaShowTitlePane);
    EXPECT_TRUE(title->isEnabled());
    EXPECT_TRUE(title->isChecked());
    ASSERT_TRUE(ChooseCommand(frame, CommandId::MediaShowTitlePane));
    SpinIdle(3);
    EXPECT_TRUE(wnd->DisplayPane()->IsTitlePaneHidden());
    frame->Commands()->Update(CommandId::MediaShowTitlePane);
    EXPECT_FALSE(title->isChecked());
    ASSERT_TRUE(ChooseCommand(frame, CommandId::MediaShowTitlePane));
    SpinIdle(3);
    EXPECT_FALSE(wnd->DisplayPane()->IsTitlePaneHidden());

    // Thumbnails: greyed, unless the title pane stays with them.
    ASSERT_TRUE(ChooseCommand(frame, CommandId::MediaTogglePictureView));
    SpinIdle(3);
    ASSERT_FALSE(wnd->IsViewerShown());
    for (bool keep : {false, true}) {
        Prefs::enableTitlePaneWithThumbnails = keep;
        frame->Commands()->Update(CommandId::MediaShowTitlePane);
        EXPECT_EQ(title->isEnabled(), keep);
    }
    Prefs::enableTitlePaneWithThumbnails = false;
}
