// The Media Window hosted in a view, on the sample project: its pictures show
// as thumbnails from the background loader; a frame drawn on a picture with
// the Media Link Tool links it to a person through the model, and the link
// with its frame survives saving and reopening the project.

#include "app/tests/appfixture.h"
#include "ui/dlgtoolbar.h"

#include "app/mainframe.h"
#include "media/ui/mediasubview.h"
#include "app/qkapp.h"
#include "app/qkdoc.h"
#include "app/qkview.h"
#include "app/propertyboxhost.h"
#include "propbox/propertydlg.h"
#include "app/tests/urlcatcher.h"
#include "core/ui/messageservice.h"
#include "media/thumbloader.h"
#include "media/ui/mediawnd.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/mefilterdlgs.h"
#include "media/ui/melinktooldlg.h"
#include "media/ui/mediainsert.h"
#include "recordlists/namedlist.h"
#include "recordlists/ui/namedlistswnd.h"
#include "recordlists/ui/closerelsdlg.h"
#include "media/ui/melistpane.h"
#include "propbox/datactlrich.h"
#include "model/records/filenode.h"
#include "model/records/indrec.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefssinks.h"
#include "prefs/prefvalues.h"
#include "query/qkquery.h"
#include "query/ui/qrydlgs.h"
#include "query/ui/qrylists.h"
#include "recordlists/ui/recdlgbase.h"
#include "recordlists/ui/selectordlg.h"
#include "ui/commands/commandids.h"
#include "recordlists/ui/taggrid.h"
#include "ui/treebox.h"
#include "testing/modalscript.h"

#include <QDesktopServices>
#include <QUrl>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QFile>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QCheckBox>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace {

class MediaWindowTest : public AppTest
{
protected:
    void TearDown() override
    {
        Prefs::enableMediaLinkTool = false;
        AppTest::TearDown();
    }

    CSubViewMedia *OpenMedia()
    {
        CQkView *view = m_app->OpenView(SubViewKind::Media);
        if (!view)
            return nullptr;
        view->window()->resize(1100, 760);
        auto *sub = dynamic_cast<CSubViewMedia *>(view->GetSubView());
        if (sub) {
            sub->resize(1000, 700);
            SpinIdle(5);
        }
        return sub;
    }

    static void Drain()
    {
        QElapsedTimer t;
        t.start();
        while ((CThumbLoader::IsRunning() || CThumbLoader::QueueLength() > 0) && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        SpinIdle(10);
    }

    static CIndRec *Person(const QString &name)
    {
        CDataNode *root = CDataNode::GetRecordRoot(0);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            auto *ind = dynamic_cast<CIndRec *>(r);
            if (ind && ind->GetDisplayName(DisplayNameOptions()).contains(name))
                return ind;
        }
        return nullptr;
    }

    static CObjRec *MediaTitled(const QString &title)
    {
        CDataNode *root = CDataNode::GetRecordRoot(7);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
            if (auto *m = dynamic_cast<CObjRec *>(r); m && m->GetTitle() == title)
                return m;
        return nullptr;
    }

    // The media links of a record to a media record, with their frames.
    static QList<Rect> FramesOfLinks(const CDataNode *holder, const CObjRec *media)
    {
        QList<Rect> frames;
        for (const CDataNode *c = holder->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (c->GetTypeId() != 3088 || c->GetLinkedRecord() != media)
                continue;
            auto *r = dynamic_cast<const CRectNode *>(c->FindChild(3133));
            frames.append(r ? r->GetRect() : Rect());
        }
        return frames;
    }
};

} // namespace

// The sample project's four pictures are listed and their thumbnails made in
// the background; the window keeps placement slot 6, a second one slot 7.
TEST_F(MediaWindowTest, SampleProject_PicturesShowAsThumbnails)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetViewKind(), int(SubViewKind::Media));
    EXPECT_EQ(sub->GetPlacementIndex(), 6);
    CMediaWnd *wnd = sub->Window();
    EXPECT_EQ(wnd->ListKind(), 1);
    ASSERT_EQ(wnd->ListPane()->RowCount(), 4);
    CMeThumbnailViewer *grid = wnd->Thumbnails();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->ItemCount(), 4);
    Drain();
    int made = 0;
    for (const CMeThumbItem &item : grid->Items()) {
        if (!item.media)
            continue;
        ASSERT_NE(item.entry, nullptr);
        EXPECT_FALSE(item.pending);
        ASSERT_TRUE(item.entry->thumbnail) << item.media->GetFilePath().toStdString();
        EXPECT_LE(item.entry->thumbnail->height(), CThumbLoader::kThumbHeight);
        ++made;
    }
    EXPECT_EQ(made, 4);
    EXPECT_FALSE(grid->IsListening());
    EXPECT_FALSE(m_app->GetDocument()->IsModified());

    CQkView *second = m_app->OpenView(SubViewKind::Media);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSubView()->GetPlacementIndex(), 7);

    // Media of individuals: the group photograph (two people) and the portrait.
    wnd->ShowMediaOfKind(0, false);
    EXPECT_EQ(wnd->ListKind(), 2);
    EXPECT_EQ(wnd->ListPane()->RowCount(), 2);
    // New/unlinked media: only the cottages.
    wnd->SetKindAndFill(9, false, false);
    ASSERT_EQ(wnd->ListPane()->RowCount(), 1);
    EXPECT_EQ(CMeListPane::MediaOf(wnd->ListPane()->RowObject(0))->GetTitle(), QStringLiteral("Mill Lane cottages"));
}

// A frame drawn on the group photograph with the link tool links it to the
// chosen person through the model; saved and reopened, the link keeps its frame.
TEST_F(MediaWindowTest, FrameDrawnWithLinkTool_LinksPersonAndSurvivesSaveAndReload)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CObjRec *photo = MediaTitled(QStringLiteral("The Ashworth family, about 1890"));
    ASSERT_NE(photo, nullptr);
    CIndRec *william = Person(QStringLiteral("William"));
    ASSERT_NE(william, nullptr);
    EXPECT_TRUE(FramesOfLinks(william, photo).isEmpty());

    // Show the photograph in the viewer.
    ASSERT_TRUE(wnd->ListPane()->SelectMedia(photo));
    wnd->ListPane()->OnSelChanged(wnd->ListPane()->Grid());
    wnd->OnCommand(MediaCmd::TogglePictureView);
    ASSERT_TRUE(wnd->IsViewerShown());
    CMeViewer *viewer = wnd->Viewer();
    ASSERT_EQ(viewer->GetMediaObject(), photo);
    EXPECT_EQ(viewer->NaturalSize(), Size(640, 430));
    // The links the file brought: Thomas and Mary, each with a frame.
    EXPECT_EQ(wnd->DisplayPane()->Form()->Page2()->RowCount(), 2);

    // The link tool: individuals, William selected, frame mode.
    wnd->OnCommand(MediaCmd::EnableLinkTool);
    ASSERT_TRUE(Prefs::enableMediaLinkTool);
    CMeLinkToolDlg *tool = wnd->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    tool->UpdateAvailability();
    ASSERT_TRUE(tool->IsAvailable());
    ASSERT_TRUE(tool->GetActiveList()->SelectObjectRow(william));
    tool->OnSelChanged(tool->GetActiveList());   // as a click in the grid tells the tool
    // Beside the grid: William's close relatives, his parents first.
    ASSERT_NE(tool->CloseRelatives(), nullptr);
    EXPECT_EQ(tool->CloseRelatives()->Current(), william);
    EXPECT_EQ(tool->CloseRelatives()->RowTexts().value(0), QStringLiteral("Parents:"));
    EXPECT_FALSE(tool->CloseRelatives()->UsedLast());
    ASSERT_TRUE(tool->FrameButton()->isEnabled()) << tool->FrameButton()->text().toStdString();
    EXPECT_TRUE(tool->FrameButton()->text().startsWith(QStringLiteral("Add Frame Link to William")));
    // Frame mode on first offers the beginners' help on drawing the box.
    struct HelpSeen final : CPrefsHelpSink
    {
        CPrefsHelpSink &program = GetPrefsHelpSink();
        std::vector<std::pair<int, QString>> seen;
        QString LoadResourceString(int id) override { return program.LoadResourceString(id); }
        bool ShowOptionalInfo(int number, const QString &text, const QString &) override
        {
            seen.emplace_back(number, text);
            return true;
        }
    } help;
    SetPrefsHelpSink(&help);
    const bool helpOn = CPrefs::IsBeginnersHelpOn(11);
    CPrefs::SetBeginnersHelpOn(11, true);
    QTest::mouseClick(tool->FrameButton(), Qt::LeftButton);
    SetPrefsHelpSink(&help.program);
    CPrefs::SetBeginnersHelpOn(11, helpOn);
    ASSERT_EQ(help.seen.size(), 1u);
    EXPECT_EQ(help.seen[0].first, 11);
    EXPECT_TRUE(help.seen[0].second.startsWith(QLatin1String("Click-and-drag on the picture to draw a stretchy box")))
        << help.seen[0].second.toStdString();
    ASSERT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeRecordFrame));

    // Draw the band round the third figure's face.
    const Rect faceContent = viewer->PictureToContent(Rect(350, 120, 410, 200));
    const Rect expected = viewer->ContentToPicture(faceContent);
    QWidget *vp = viewer->viewport();
    const QPoint from(faceContent.left, faceContent.top), to(faceContent.right, faceContent.bottom);
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, (from + to) / 2);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    SpinIdle(5);

    QList<Rect> frames = FramesOfLinks(william, photo);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), expected);
    EXPECT_NEAR(frames.first().left, 350, 3);
    EXPECT_NEAR(frames.first().bottom, 200, 3);
    EXPECT_FALSE(tool->FrameMode());
    EXPECT_EQ(wnd->DisplayPane()->Form()->Page2()->RowCount(), 3);
    EXPECT_EQ(viewer->GetCurrentFrame(), expected);
    // The new frame waits with its handles, so that the user can adjust it.
    EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeEdit));
    EXPECT_TRUE(photo->GetLinkFrameRects().contains(expected));
    EXPECT_TRUE(m_app->GetDocument()->IsModified());

    // Thomas is linked already: after the question, the second link's frame
    // is the current one, with its handles.
    CIndRec *thomas = Person(QStringLiteral("Thomas"));
    ASSERT_NE(thomas, nullptr);
    ASSERT_EQ(FramesOfLinks(thomas, photo).size(), 1);
    ASSERT_TRUE(tool->GetActiveList()->SelectObjectRow(thomas));
    tool->OnSelChanged(tool->GetActiveList());
    QTest::mouseClick(tool->FrameButton(), Qt::LeftButton);
    ASSERT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeRecordFrame));
    {
        CUtMessageScript script({kIdOk});
        const Rect band = viewer->PictureToContent(Rect(500, 100, 560, 170));
        const QPoint a(band.left, band.top), b(band.right, band.bottom);
        QTest::mousePress(vp, Qt::LeftButton, {}, a);
        QTest::mouseMove(vp, (a + b) / 2);
        QTest::mouseMove(vp, b);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, b);
        SpinIdle(5);
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("You already have a link to this item.  Proceed anyway?")});
        const Rect second = viewer->ContentToPicture(band);
        const QList<Rect> thomasFrames = FramesOfLinks(thomas, photo);
        ASSERT_EQ(thomasFrames.size(), 2);
        EXPECT_EQ(thomasFrames.last(), second);
        EXPECT_EQ(viewer->GetCurrentFrame(), second);
        EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeEdit));
        // On screen the question's box closes after the band is done and
        // the links grid, which took the new row, gets the focus back with
        // the window: the frame keeps its handles. The user clicking into a
        // grid ends the frame editing.
        QWidget *links = wnd->DisplayPane()->Form()->Page2()->Grid()->Box();
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(links, &back);
        EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeEdit));
        EXPECT_EQ(viewer->GetCurrentFrame(), second);
        QFocusEvent clicked(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(links, &clicked);
        EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeNormal));
    }

    // Saved and reopened: William's media data still holds the framed link.
    ASSERT_TRUE(m_app->GetDocument()->DoFileSave());
    StopApp();
    ASSERT_TRUE(StartApp());
    photo = MediaTitled(QStringLiteral("The Ashworth family, about 1890"));
    william = Person(QStringLiteral("William"));
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(william, nullptr);
    frames = FramesOfLinks(william, photo);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), expected);
    EXPECT_TRUE(photo->GetLinkFrameRects().contains(expected));
}

// Adding a frame link through the form asks for the target (scripted here);
// a band of 3 pixels or less makes no frame.
TEST_F(MediaWindowTest, AddFrameLinkCommand_UsesTheChosenTarget)
{
    class Chooser : public CMeLinkTargetChooser
    {
    public:
        CRecordNode *answer = nullptr;
        int asked = 0;
        bool ChooseLinkTarget(QWidget *, bool, bool, CRecordNode **target) override
        {
            ++asked;
            *target = answer;
            return answer != nullptr;
        }
    } chooser;
    SetMeLinkTargetChooser(&chooser);
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CObjRec *photo = MediaTitled(QStringLiteral("Mill Lane cottages"));
    ASSERT_NE(photo, nullptr);
    chooser.answer = Person(QStringLiteral("Sarah"));
    ASSERT_NE(chooser.answer, nullptr);
    ASSERT_TRUE(wnd->ListPane()->SelectMedia(photo));
    wnd->ListPane()->OnSelChanged(wnd->ListPane()->Grid());
    wnd->OnCommand(MediaCmd::TogglePictureView);
    CMeViewer *viewer = wnd->Viewer();
    ASSERT_EQ(viewer->GetMediaObject(), photo);

    bool enabled = false, checked = false;
    ASSERT_TRUE(wnd->OnUpdateCommand(MediaCmd::AddFrameLink, &enabled, &checked));
    EXPECT_TRUE(enabled);
    wnd->OnCommand(MediaCmd::AddFrameLink);
    EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeNewFrame));
    QWidget *vp = viewer->viewport();
    const Rect tiny = viewer->PictureToContent(Rect(100, 100, 102, 102));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(tiny.left, tiny.top));
    QTest::mouseMove(vp, QPoint(tiny.left + 2, tiny.top + 2));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(tiny.left + 2, tiny.top + 2));
    EXPECT_EQ(chooser.asked, 0);
    EXPECT_EQ(viewer->GetFrameDisplay(), int(CMeViewer::kModeNormal));

    wnd->OnCommand(MediaCmd::AddFrameLink);
    const Rect band = viewer->PictureToContent(Rect(120, 250, 160, 360));
    const Rect bandPicture = viewer->ContentToPicture(band);
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(band.left, band.top));
    QTest::mouseMove(vp, QPoint(band.right, band.bottom));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(band.right, band.bottom));
    EXPECT_EQ(chooser.asked, 1);
    const QList<Rect> frames = FramesOfLinks(chooser.answer, photo);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.first(), bandPicture);
    // The link with its frame is one undo step: undone, nothing of it is left.
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    EXPECT_TRUE(FramesOfLinks(chooser.answer, photo).isEmpty());
    EXPECT_TRUE(photo->GetBackLinks().isEmpty());
    SetMeLinkTargetChooser(nullptr);
}

// The link tool is only available while the viewer shows a media record; two
// media records selected in the list disable both of its buttons.
TEST_F(MediaWindowTest, LinkTool_AvailabilityAndButtons)
{
    ASSERT_TRUE(StartApp());
    Prefs::enableMediaLinkTool = true;
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeLinkToolDlg *tool = wnd->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(wnd->ListPane()->CurrentTab(), 0);   // the first fill shows the list
    wnd->ListPane()->SelectTab(1);
    tool->UpdateAvailability();
    EXPECT_FALSE(tool->IsAvailable());
    EXPECT_FALSE(tool->FrameButton()->isVisibleTo(tool));
    EXPECT_TRUE(tool->findChild<QWidget *>(QStringLiteral("2765"))->isVisibleTo(tool));

    wnd->ListPane()->SelectRow(0, true, true, true);
    wnd->OnCommand(MediaCmd::TogglePictureView);
    tool->UpdateAvailability();
    EXPECT_TRUE(tool->IsAvailable());
    ASSERT_TRUE(tool->GetActiveList()->SelectObjectRow(Person(QStringLiteral("Walter"))));
    tool->UpdateButtons();
    EXPECT_TRUE(tool->SimpleButton()->isEnabled());
    EXPECT_EQ(tool->SimpleButton()->text(), QStringLiteral("Add Simple Link to Walter ASHWORTH >>"));

    wnd->ListPane()->SelectRow(1, true, false, true);   // a second media record
    tool->UpdateButtons();
    EXPECT_FALSE(tool->FrameButton()->isEnabled());
    EXPECT_FALSE(tool->SimpleButton()->isEnabled());
    EXPECT_EQ(tool->FrameButton()->text(), QStringLiteral("Add Frame Link >>"));
}

// A record row clicked in the link tool's list, or a media record clicked in
// the media list, is shown in the Property Box once the program is idle.
TEST_F(MediaWindowTest, PropertyBoxFollowsTheLinkToolAndTheMediaList)
{
    ASSERT_TRUE(StartApp());
    Prefs::enableMediaLinkTool = true;
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    m_app->OpenWindow({.kind = WindowKind::PropertyBox});
    CPropertyDlg *box = FindPropertyBox(m_app.get());
    ASSERT_NE(box, nullptr);
    auto clickRow = [](CTagGrid *grid, const CDataNode *object) {
        CTreeBoxItem *row = grid->FindRecordRow(object);
        if (!row)
            return false;
        CTreeBox *tree = grid->Box();
        tree->EnsureVisible(row);
        Rect r;
        if (!tree->GetItemRect(row, &r, 1))
            return false;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return true;
    };

    wnd->ListPane()->SelectRow(0, true, true, true);
    wnd->OnCommand(MediaCmd::TogglePictureView);
    wnd->ListPane()->SelectTab(1);
    CMeLinkToolDlg *tool = wnd->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    tool->UpdateAvailability();
    ASSERT_TRUE(tool->IsAvailable());
    for (const QString &name : {QStringLiteral("Walter"), QStringLiteral("Thomas")}) {
        CIndRec *person = Person(name);
        ASSERT_NE(person, nullptr);
        ASSERT_TRUE(clickRow(tool->GetActiveList(), person)) << name.toStdString();
        SpinIdle(10);
        EXPECT_EQ(box->GetRecord(), person) << name.toStdString();
    }

    // The media list: its second record.
    wnd->ListPane()->SelectTab(0);
    CObjRec *cottages = MediaTitled(QStringLiteral("Mill Lane cottages"));
    ASSERT_NE(cottages, nullptr);
    ASSERT_TRUE(clickRow(wnd->ListPane()->Grid(), cottages));
    SpinIdle(10);
    EXPECT_EQ(box->GetRecord(), cottages);
}

// The link tool's fifth selector entry picks from the named lists: the
// records of the chosen list are link targets like the other lists' rows.
// Every list made so far follows change broadcasts: a deleted person leaves
// them and the buttons.
TEST_F(MediaWindowTest, LinkTool_NamedListsAndDeletedRecords)
{
    ASSERT_TRUE(StartApp());
    Prefs::enableMediaLinkTool = true;
    CIndRec *walter = Person(QStringLiteral("Walter"));
    ASSERT_NE(walter, nullptr);
    CNamedList *list = FindOrCreateNamedList(QStringLiteral("Framed people"), true);
    ASSERT_NE(list, nullptr);
    list->AddRecord(walter, true, true);
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeLinkToolDlg *tool = wnd->ListPane()->LinkTool();
    ASSERT_NE(tool, nullptr);
    wnd->ListPane()->SelectTab(1);
    wnd->ListPane()->SelectRow(0, true, true, true);
    wnd->OnCommand(MediaCmd::TogglePictureView);
    tool->UpdateAvailability();
    ASSERT_TRUE(tool->IsAvailable());

    auto *selector = tool->findChild<QComboBox *>(QStringLiteral("2764"));
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->count(), 5);
    EXPECT_EQ(selector->itemText(4), QStringLiteral("Named Lists"));
    // The individuals' grid is made first; Walter is one of its rows.
    ASSERT_TRUE(tool->GetActiveList()->SelectObjectRow(walter));
    selector->setCurrentIndex(CMeLinkToolDlg::kNamedListsEntry);
    CNamedListsWnd *lists = tool->NamedLists();
    ASSERT_NE(lists, nullptr);
    EXPECT_TRUE(lists->isVisibleTo(tool));
    EXPECT_TRUE(lists->IsReadOnly());
    lists->SelectList(list);
    ASSERT_EQ(tool->GetActiveList(), lists->Grid());
    ASSERT_TRUE(lists->Grid()->SelectObjectRow(walter));
    tool->OnNamedListsSelChanged(lists);
    EXPECT_EQ(tool->GetSelectedObject(), walter);
    EXPECT_TRUE(tool->SimpleButton()->isEnabled());
    EXPECT_EQ(tool->SimpleButton()->text(), QStringLiteral("Add Simple Link to Walter ASHWORTH >>"));
    EXPECT_TRUE(tool->FrameButton()->isEnabled());

    // Walter deleted elsewhere: no list of the tool offers him any more.
    ASSERT_TRUE(walter->GetParent()->DeleteChild(walter));
    CDataNode::BroadcastAndCommit();
    SpinIdle(5);
    EXPECT_NE(tool->GetSelectedObject(), walter);
    EXPECT_FALSE(tool->SimpleButton()->isEnabled());
    EXPECT_FALSE(lists->Grid()->SelectObjectRow(walter));
    selector->setCurrentIndex(0);
    EXPECT_FALSE(tool->GetActiveList()->SelectObjectRow(walter));
}

// A picture file added as a new media record brings its own title, comment,
// keywords and date taken when "Import Image Properties" is on; with it off
// the record has only the file's name as its title.
TEST_F(MediaWindowTest, AddedPictureBringsItsPropertiesWhenAsked)
{
    ASSERT_TRUE(StartApp());
    const auto writeTagged = [this](const QString &name) {
        const QString path = QDir(Home()).filePath(name);
        QImage img(40, 30, QImage::Format_RGB888);
        img.fill(Qt::darkCyan);
        EXPECT_TRUE(img.save(path, "JPEG"));
        auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        image->readMetadata();
        const auto xp = [](const QString &text) {
            QByteArray bytes;
            for (QChar c : text + QChar(0)) {
                bytes.append(char(c.unicode() & 0xff));
                bytes.append(char(c.unicode() >> 8));
            }
            Exiv2::DataValue value(Exiv2::unsignedByte);
            value.read(reinterpret_cast<const Exiv2::byte *>(bytes.constData()), long(bytes.size()));
            return value;
        };
        image->exifData()["Exif.Image.XPTitle"] = xp(QStringLiteral("Outing to the coast"));
        image->exifData()["Exif.Image.XPComment"] = xp(QStringLiteral("Taken by Uncle Fred"));
        image->exifData()["Exif.Image.XPKeywords"] = xp(QStringLiteral("Coast; Family ;"));
        image->exifData()["Exif.Photo.DateTimeOriginal"] = std::string("1956:07:21 14:03:00");
        image->writeMetadata();
        return path;
    };
    const bool was = CObjRec::importImageProperties;
    struct Case
    {
        bool import;
        const char *file;
        QString title;
    };
    const Case cases[] = {{true, "coast.jpg", QStringLiteral("Outing to the coast")},
                          {false, "plain.jpg", QStringLiteral("plain")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        CObjRec::importImageProperties = c.import;
        std::vector<CDataNode *> made;
        ASSERT_EQ(MeInsertMediaFiles({writeTagged(QLatin1String(c.file))}, nullptr, false, QString(), &made), 1);
        auto *record = dynamic_cast<CObjRec *>(made.front());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetTitle(), c.title);
        CDataNode *note = record->FindChild(3085);
        CDataNode *date = record->FindChild(3134);
        QString text;
        if (c.import) {
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->GetText(text), QStringLiteral("Taken by Uncle Fred"));
            EXPECT_TRUE(record->HasKeyword(QStringLiteral("Coast")));
            EXPECT_TRUE(record->HasKeyword(QStringLiteral("Family")));
            ASSERT_NE(date, nullptr);
            EXPECT_EQ(date->GetText(text), QStringLiteral("21 July 1956"));
        } else {
            EXPECT_EQ(note, nullptr);
            EXPECT_EQ(date, nullptr);
            EXPECT_FALSE(record->HasKeyword(QStringLiteral("Coast")));
        }
    }
    CObjRec::importImageProperties = was;
}

// The keyword filter keeps media records with a chosen keyword; "(no
// keywords)" keeps only those without; the text search finds titles with all
// the words.
TEST_F(MediaWindowTest, KeywordFilterAndTextSearch)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeListPane *list = wnd->ListPane();
    const QStringList keywords = CMediaWnd::CollectMediaKeywords();
    EXPECT_EQ(keywords, (QStringList{QStringLiteral("Audio"), QStringLiteral("Document"), QStringLiteral("Picture"),
                                     QStringLiteral("Video")}));

    list->Filter().active = true;
    list->Filter().keywords = {QStringLiteral("document")};
    list->Filter().includeWithoutKeywords = false;
    wnd->Refill(true);
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(CMeListPane::MediaOf(list->RowObject(0))->GetTitle(), QStringLiteral("Baptism register, 1842"));
    EXPECT_TRUE(wnd->LongTitle().contains(QStringLiteral("(filtered)")));
    list->Filter().keywords.clear();
    list->Filter().includeWithoutKeywords = true;
    wnd->Refill(true);
    EXPECT_EQ(list->RowCount(), 0);   // every sample record has a keyword
    wnd->Refill(false);
    EXPECT_EQ(list->RowCount(), 4);
    EXPECT_FALSE(list->Filter().active);

    EXPECT_EQ(CMeListPane::FindMedia(QStringLiteral("ashworth"), true, false).size(), 2);
    EXPECT_EQ(CMeListPane::FindMedia(QStringLiteral("ashworth family"), true, false).size(), 1);
    EXPECT_EQ(CMeListPane::FindMedia(QStringLiteral("ASHWORTH"), true, true).size(), 0);
    EXPECT_EQ(CMeListPane::FindMedia(QStringLiteral("Document"), false, false).size(), 1);   // the keywords field
    EXPECT_EQ(CMeListPane::FindMedia(QStringLiteral("Document"), true, false).size(), 0);
}

// The active Media Window owns the main frame's zoom box: a zoom typed there
// (leading blanks allowed, empty for 100) reaches the viewer, and the viewer's
// zoom shows there.
TEST_F(MediaWindowTest, ZoomBox_FollowsTheViewer)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    wnd->ListPane()->SelectRow(0, true, true, true);
    wnd->OnCommand(MediaCmd::TogglePictureView);
    sub->OnActivate(true, sub->GetParentView(), nullptr);
    auto *box = m_app->GetMainFrame()->findChild<QComboBox *>(QString::number(CommandId::MediaZoomBox));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    emit box->textActivated(QStringLiteral("  150"));
    EXPECT_EQ(wnd->Viewer()->GetZoom(), 150);
    EXPECT_EQ(box->currentText(), QStringLiteral("150%"));
    wnd->OnCommand(MediaCmd::ZoomIn);
    EXPECT_EQ(box->currentText(), QStringLiteral("155%"));
    emit box->textActivated(QString());
    EXPECT_EQ(wnd->Viewer()->GetZoom(), 100);
    sub->OnActivate(false, nullptr, sub->GetParentView());
    emit box->textActivated(QStringLiteral("50"));
    EXPECT_EQ(wnd->Viewer()->GetZoom(), 100);   // no longer listening
}

// The Links page of the sample group photograph: the two framed links are rows
// of the record grid; Move Down renumbers every row; the row menu sets the
// exclusion and is greyed for a note row; Show All Frames selects every framed
// row; Delete Link asks first and removes only the chosen link.
TEST_F(MediaWindowTest, LinksPage_MoveMenuShowAllFramesAndDelete)
{
    class NoteChooser : public CMeLinkTargetChooser
    {
    public:
        bool ChooseLinkTarget(QWidget *, bool, bool allowNoteOnly, CRecordNode **target) override
        {
            *target = nullptr;
            return allowNoteOnly;
        }
    } chooser;
    SetMeLinkTargetChooser(&chooser);
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CObjRec *photo = MediaTitled(QStringLiteral("The Ashworth family, about 1890"));
    ASSERT_NE(photo, nullptr);
    ASSERT_TRUE(wnd->ListPane()->SelectMedia(photo));
    wnd->ListPane()->OnSelChanged(wnd->ListPane()->Grid());
    wnd->OnCommand(MediaCmd::TogglePictureView);
    CMeForm *form = wnd->DisplayPane()->Form();
    form->SelectTab(1);
    SpinIdle(3);
    CMeFormPage2 *page = form->Page2();
    ASSERT_EQ(page->RowCount(), 2);
    CMeLinksListTagGrid *grid = page->Grid();
    EXPECT_EQ(grid->objectName(), QStringLiteral("108"));
    CTreeBox *box = grid->Box();
    const QString first = grid->LabelText(box->GetTopLevelItemAt(0));
    const QString second = grid->LabelText(box->GetTopLevelItemAt(1));
    EXPECT_TRUE(first.contains(QStringLiteral("Thomas")) || first.contains(QStringLiteral("Mary"))) << first.toStdString();
    CDataNode *a0 = page->RowAnnotation(0);
    CDataNode *a1 = page->RowAnnotation(1);

    auto orderOf = [](CDataNode *a) {
        QString t;
        if (CDataNode *o = a->FindChild(3172))
            o->GetText(t);
        return t.toInt();
    };
    // Move Down on the first row: the rows swap and get 1 and 2.
    ASSERT_TRUE(page->SelectRow(0, false));
    EXPECT_FALSE(page->CanMove(true));
    EXPECT_TRUE(page->CanMove(false));
    // The links tool bar follows at idle time: Move Up greyed on the first row.
    {
        CDlgToolBar *bar = grid->ToolBar();
        ASSERT_NE(bar, nullptr);
        QAction *up = nullptr, *down = nullptr;
        for (QAction *a : bar->actions()) {
            if (a->data().toInt() == MeLinksCmd::MoveUp)
                up = a;
            if (a->data().toInt() == MeLinksCmd::MoveDown)
                down = a;
        }
        ASSERT_TRUE(up && down);
        m_app->ActivateSubViewFrame(sub->GetParentView());
        // A pass that hands a selected record to the Property Box does nothing
        // else; whether the idle driver took it already depends on the timing,
        // so the passes run until the tool bar had its turn.
        for (int pass = 0; pass < 3 && up->isEnabled(); ++pass)
            m_app->OnIdle(1);
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(down->isEnabled());
    }
    bool enabled = false, checked = false;
    ASSERT_TRUE(page->OnUpdateCmdUI(MeLinksCmd::MoveDown, &enabled, &checked));
    EXPECT_TRUE(enabled);
    page->OnCmdMsg(MeLinksCmd::MoveDown);
    ASSERT_EQ(page->RowCount(), 2);
    EXPECT_EQ(page->RowAnnotation(0), a1);
    EXPECT_EQ(page->RowAnnotation(1), a0);
    EXPECT_EQ(orderOf(a1), 1);
    EXPECT_EQ(orderOf(a0), 2);
    EXPECT_EQ(grid->LabelText(box->GetTopLevelItemAt(0)), second);
    EXPECT_EQ(page->SelectedAnnotation(), a0);   // the moved row stays selected

    // The row menu: "No Exclusions" is checked; "Exclude From All Publications" sets "both".
    {
        std::unique_ptr<QMenu> menu(page->BuildRowMenu(1));
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction *act : menu->actions()) {
            if (act->isSeparator())
                continue;
            texts << act->text();
            EXPECT_TRUE(act->isEnabled());
            if (act->data().toInt() == MeLinksCmd::MenuNoExclusions)
                EXPECT_TRUE(act->isChecked());
        }
        EXPECT_EQ(texts.size(), 6);
        EXPECT_EQ(texts.last(), QStringLiteral("Properties"));
    }
    page->RunRowMenuItem(1, MeLinksCmd::MenuExcludeAll);
    ASSERT_NE(a0->FindChild(3145), nullptr);
    EXPECT_EQ(page->ExcludeCombo()->currentIndex(), 2);
    page->RunRowMenuItem(1, MeLinksCmd::MenuNoteAsCaption);
    EXPECT_NE(a0->FindChild(3146), nullptr);
    EXPECT_TRUE(page->CaptionCheck()->isChecked());
    page->RunRowMenuItem(1, MeLinksCmd::MenuNoExclusions);
    EXPECT_EQ(a0->FindChild(3145), nullptr);

    // Show All Frames: both framed rows are selected and marked on the viewer.
    page->OnCmdMsg(MeLinksCmd::ShowAllFrames);
    EXPECT_TRUE(page->IsShowingAllFrames());
    EXPECT_EQ(page->SelectedRows(), (QList<int>{0, 1}));
    EXPECT_EQ(page->SelectedAnnotation(), nullptr);
    ASSERT_TRUE(page->OnUpdateCmdUI(MeLinksCmd::ShowAllFrames, &enabled, &checked));
    EXPECT_TRUE(checked);
    page->OnCmdMsg(MeLinksCmd::ShowAllFrames);
    EXPECT_FALSE(page->IsShowingAllFrames());
    EXPECT_TRUE(page->SelectedRows().isEmpty());

    // A note of the media record itself: its row reads "Note" and its menu is greyed.
    page->OnCmdMsg(MeLinksCmd::AddSimpleLink);
    ASSERT_EQ(page->RowCount(), 3);
    CDataNode *note = page->RowAnnotation(2);
    ASSERT_EQ(note->GetTypeId(), 3171);
    EXPECT_EQ(grid->LabelText(box->GetTopLevelItemAt(2)), QStringLiteral("Note"));
    EXPECT_EQ(orderOf(note), 3);
    {
        std::unique_ptr<QMenu> menu(page->BuildRowMenu(2));
        for (QAction *act : menu->actions()) {
            EXPECT_NE(act->text(), QStringLiteral("Properties"));
            if (!act->isSeparator())
                EXPECT_FALSE(act->isEnabled());
        }
    }
    // Its note is typed into the link note and stored when the row changes.
    QWidget *noteEdit = page->NoteEdit();
    if (CMeFieldControl *control = page->NoteControl()) {
        auto *ctl = qobject_cast<CDataCtlEditRich *>(control->Widget());
        ASSERT_NE(ctl, nullptr);
        noteEdit = ctl->RichEdit();
    }
    ASSERT_NE(noteEdit, nullptr);
    noteEdit->setFocus();
    QTest::keyClicks(noteEdit, QStringLiteral("Bottom left corner"));
    page->SelectRow(0, false);
    QString noteText;
    note->GetText(noteText);
    EXPECT_EQ(noteText, QStringLiteral("Bottom left corner"));

    // Delete Link: Cancel keeps the link, OK removes it and selects the same index.
    {
        CUtMessageScript script{kIdCancel};
        page->OnCmdMsg(MeLinksCmd::DeleteLink);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().first().startsWith(QStringLiteral("Delete link to ")));
        EXPECT_EQ(script.Captions().first(), QStringLiteral("Delete Link"));
        EXPECT_EQ(page->RowCount(), 3);
    }
    {
        CUtMessageScript script{kIdOk};
        page->OnCmdMsg(MeLinksCmd::DeleteLink);
        EXPECT_EQ(script.Count(), 1);
    }
    ASSERT_EQ(page->RowCount(), 2);
    EXPECT_EQ(page->RowAnnotation(0), a0);
    EXPECT_EQ(page->SelectedRows(), (QList<int>{0}));
    EXPECT_EQ(photo->GetBackLinks().size(), 1);
    {
        // The note row asks its own question.
        CUtMessageScript script{kIdOk};
        page->SelectRow(1, false);
        page->OnCmdMsg(MeLinksCmd::DeleteLink);
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().first(), QStringLiteral("Delete selected note?"));
    }
    EXPECT_EQ(page->RowCount(), 1);
    SetMeLinkTargetChooser(nullptr);
}

// Opening a project queues every picture's thumbnail from the idle work, once,
// without any Media Window; "Thumbnails" 2 keeps the loader idle.
TEST_F(MediaWindowTest, ProjectOpen_PreloadsEveryPictureThumbnail)
{
    const int before = Prefs::thumbnails;
    auto thumbnailsMade = [] {
        int made = 0, pictures = 0;
        CDataNode *root = CDataNode::GetRecordRoot(7);
        for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
            auto *m = dynamic_cast<CObjRec *>(r);
            if (!m || m->GetKind() != CMediaObject::KindPicture)
                continue;
            ++pictures;
            if (m->GetFirstFrame() && m->GetFirstFrame()->thumbnail)
                ++made;
        }
        return std::make_pair(made, pictures);
    };
    Prefs::thumbnails = 0;
    ASSERT_TRUE(StartApp());
    // The first pass may be taken by the Property Box's pending record.
    m_app->OnIdle(1);
    m_app->OnIdle(1);
    Drain();
    const auto [made, pictures] = thumbnailsMade();
    EXPECT_EQ(pictures, 4);
    EXPECT_EQ(made, pictures);

    // Switched off: the next opening queues nothing.
    Prefs::thumbnails = 2;
    StopApp();
    ASSERT_TRUE(StartApp());
    if (Prefs::thumbnails == 2) {
        m_app->OnIdle(1);
        m_app->OnIdle(1);
        Drain();
        EXPECT_EQ(thumbnailsMade().first, 0);
    }
    Prefs::thumbnails = before;
}

// "(custom)..." in the keyword control opens the keyword filter dialog: its
// result filters the list; Cancel returns the control to the earlier choice.
// "Media Linked to Selected Individuals" asks which links count first.
TEST_F(MediaWindowTest, CustomKeywordFilterAndLinkedMedia)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeListPane *list = wnd->ListPane();
    QComboBox *keywords = list->KeywordCombo();
    const int custom = keywords->findText(QStringLiteral("(custom)..."));
    ASSERT_GT(custom, 0);

    // Only "Document" ticked.
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<CMeKeywordFilterDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->SetAll(false);
        for (int i = 0; i < dlg->List()->count(); ++i)
            if (dlg->List()->item(i)->text() == QLatin1String("Document"))
                dlg->List()->item(i)->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    keywords->setCurrentIndex(custom);
    emit keywords->activated(custom);
    EXPECT_TRUE(list->Filter().active);
    EXPECT_EQ(list->Filter().keywords, QStringList{QStringLiteral("Document")});
    EXPECT_FALSE(list->Filter().includeWithoutKeywords);
    ASSERT_EQ(list->RowCount(), 1);
    EXPECT_EQ(keywords->currentText(), QStringLiteral("Document"));

    // Cancel: the control shows the earlier choice again and the filter stays.
    QTimer::singleShot(0, [] {
        if (auto *dlg = qobject_cast<CMeKeywordFilterDlg *>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    keywords->setCurrentIndex(custom);
    emit keywords->activated(custom);
    EXPECT_EQ(keywords->currentText(), QStringLiteral("Document"));
    EXPECT_EQ(list->RowCount(), 1);

    // Media linked to Thomas, the record itself only, after "No" to the filter.
    CIndRec *thomas = Person(QStringLiteral("Thomas"));
    ASSERT_NE(thomas, nullptr);
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<CMeSelectLinkTypesDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        for (int i = 1; i < 5; ++i)
            dlg->Box(i)->setChecked(false);
        dlg->accept();
    });
    Script().Push(kIdNo);
    ASSERT_TRUE(list->ShowMediaLinkedTo({thomas}, false));
    EXPECT_EQ(wnd->ListKind(), 16);
    EXPECT_FALSE(list->Filter().active);
    EXPECT_FALSE(Prefs::mwLinkFacts);
    ASSERT_GE(list->RowCount(), 1);
    for (int i = 0; i < list->RowCount(); ++i)
        EXPECT_TRUE(CMediaWnd::HasLinkTo(thomas, dynamic_cast<CObjRec *>(list->RowObject(i))));
}

// "Find Using Query": a stored query of individuals lists their own media.
TEST_F(MediaWindowTest, FindUsingQuery_ListsTheMediaOfTheResult)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeListPane *list = wnd->ListPane();
    const QString folder = GetQueryFolder(true);
    ASSERT_FALSE(folder.isEmpty());
    QDir().mkpath(folder);
    const QString text = QStringLiteral("[Lindorel Query]\r\nTYPE=INDI\r\n"
                                        "FILTER=GEN,ADD,IF,N,\"\",\"INDI.NAME\",,\"contains\",TEXT,\"Thomas\"\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    QFile f(QDir(folder).filePath(QStringLiteral("thomas.qkq")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    CQkQuery query;
    QString error;
    ASSERT_TRUE(query.Load(QStringLiteral("thomas"), true, error)) << error.toStdString();
    ASSERT_TRUE(list->ListQueryResults(query));
    EXPECT_EQ(wnd->ListKind(), 19);
    EXPECT_EQ(list->MediaListCombo()->currentText(), QStringLiteral("Selected Media"));
    CIndRec *thomas = Person(QStringLiteral("Thomas"));
    ASSERT_NE(thomas, nullptr);
    ASSERT_GE(list->RowCount(), 1);
    for (int i = 0; i < list->RowCount(); ++i)
        EXPECT_TRUE(CMediaWnd::HasLinkTo(thomas, dynamic_cast<CObjRec *>(list->RowObject(i))));

    // From the Find menu: Select Query lists the stored queries with the
    // Media Window's note; the chosen one fills the list, Cancel leaves it.
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } hookReset;
    const int rows = list->RowCount();
    list->ClearList();
    ASSERT_EQ(list->RowCount(), 0);
    TestModal().OnDialog([](QDialog *d) {
        auto *select = dynamic_cast<CQrySelectDlg *>(d);
        if (!select || !select->findChild<QLabel *>(QString::number(CQrySelectDlg::kNoteId)))
            return int(QDialog::Rejected);
        select->List()->SelectQuery(QStringLiteral("thomas"), true);
        select->accept();
        return select->result();
    });
    list->FindUsingQuery();
    EXPECT_EQ(wnd->ListKind(), 19);
    EXPECT_EQ(list->RowCount(), rows);
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    list->FindUsingQuery();
    EXPECT_EQ(list->RowCount(), rows);
}

// "Media For Selected..." and "Select...": the record selector chooses the
// records (its media kind with the viewer beside the selection), then their
// media are listed; Cancel leaves the list as it was.
TEST_F(MediaWindowTest, MediaForSelectedAndSelect_ListWhatTheSelectorChose)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CMeListPane *list = wnd->ListPane();
    struct HookReset
    {
        ~HookReset() { TestModal().OnDialog({}); }
    } hookReset;
    CIndRec *thomas = Person(QStringLiteral("Thomas"));
    ASSERT_NE(thomas, nullptr);
    static int askedKind;
    static bool hadViewer;
    static std::vector<CDataNode *> chosen;
    askedKind = -1;
    chosen = {thomas};
    TestModal().OnDialog([](QDialog *d) {
        auto *selector = dynamic_cast<CSelectorDlg *>(d);
        if (!selector)
            return int(QDialog::Rejected);
        askedKind = selector->RecordKind();
        hadViewer = selector->Viewer() != nullptr;
        if (chosen.empty())
            selector->AddAll();
        else
            selector->AddRecords(chosen);
        selector->accept();
        return selector->result();
    });
    ASSERT_TRUE(list->ShowMediaForSelected(0, false));
    EXPECT_EQ(askedKind, 0);
    EXPECT_FALSE(hadViewer);
    EXPECT_EQ(wnd->ListKind(), 11);
    EXPECT_EQ(list->MediaListCombo()->currentText(), QStringLiteral("Selected Individual Media"));
    ASSERT_GE(list->RowCount(), 1);
    for (int i = 0; i < list->RowCount(); ++i)
        EXPECT_TRUE(CMediaWnd::HasLinkTo(thomas, dynamic_cast<CObjRec *>(list->RowObject(i))));

    // Every media record through "Select...", in the selector's order.
    chosen.clear();
    ASSERT_TRUE(list->SelectMediaRecords());
    EXPECT_EQ(askedKind, 7);
    EXPECT_TRUE(hadViewer);
    EXPECT_EQ(wnd->ListKind(), 18);
    EXPECT_EQ(list->RowCount(), CDataNode::GetRecordCount(7));

    // Cancel: nothing changes.
    const int rows = list->RowCount();
    TestModal().OnDialog([](QDialog *) { return int(QDialog::Rejected); });
    EXPECT_FALSE(list->ShowMediaForSelected(3, false));
    EXPECT_FALSE(list->SelectMediaRecords());
    EXPECT_EQ(wnd->ListKind(), 18);
    EXPECT_EQ(list->RowCount(), rows);
    // Only individuals and families have linked media lists.
    EXPECT_FALSE(list->ShowMediaForSelected(8, true));
}

// The fault: "Open in editor" and "Locate" handed the media path from the file
// straight to the desktop opener, so a GEDCOM file could have a program or a
// desktop launcher started. They go through the shell helpers, which refuse
// both; a picture still opens and Locate shows its folder.
TEST_F(MediaWindowTest, OpenInEditorAndLocate_NeverStartProgramsFromTheFile)
{
    ASSERT_TRUE(StartApp());
    CSubViewMedia *sub = OpenMedia();
    ASSERT_NE(sub, nullptr);
    CMediaWnd *wnd = sub->Window();
    CObjRec *photo = MediaTitled(QStringLiteral("The Ashworth family, about 1890"));
    ASSERT_NE(photo, nullptr);
    const QString folder = Home() + QStringLiteral("/media-open");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto makeFile = [&folder](const QString &name, bool executable) {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The picture is a picture; a "#!" script is a program whatever its name.
        file.write(name == QLatin1String("plain.png") ? QByteArray("\x89PNG\r\n\x1a\n", 8)
                                                      : QByteArray("#!/bin/sh\necho hello\n"));
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return file.fileName();
    };
    const QString tool = makeFile(QStringLiteral("tool.png"), true);
    const QString launcher = makeFile(QStringLiteral("open.desktop"), false);
    const QString picture = makeFile(QStringLiteral("plain.png"), false);

    UrlCatcher opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    CUtMessageScript script;
    const struct { QString path; int command; QString expected; } cases[] = {
        {tool, MediaCmd::OpenInEditor, QString()},
        {launcher, MediaCmd::OpenInEditor, QString()},
        {picture, MediaCmd::OpenInEditor, QUrl::fromLocalFile(picture).toString()},
        {picture, MediaCmd::LocateOnDisk, QUrl::fromLocalFile(folder).toString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        opened.urls.clear();
        photo->SetFilePath(c.path);
        ASSERT_EQ(photo->GetFilePath(), c.path);
        ASSERT_TRUE(wnd->ListPane()->SelectMedia(photo));
        wnd->ListPane()->OnSelChanged(wnd->ListPane()->Grid());
        wnd->OnCommand(c.command);
        EXPECT_EQ(opened.urls, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}
