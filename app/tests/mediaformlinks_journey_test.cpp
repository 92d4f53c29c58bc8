// The Media Window's "Media Record" page shows where the media file is as two
// links: the file's name and its folder as stored (a web address whole, with
// "web location"), "File not found - " or "File name missing" in the error
// look when the file is not there, the folder in the error look too when it
// is missing. A click on the file link opens the file, one on the location
// link shows its folder.

#include "appfixture.h"
#include "urlcatcher.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "media/ui/medisplaypane.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "media/ui/meviewer.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "ui/commands/commandids.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QUrl>

#include <memory>

namespace {

// O1 is there, O2 is missing from a folder that is there, O3 from a folder
// that is not, O4 has no file name, O5 is on the web.
const QByteArray kFormLinksTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                                  "0 @I1@ INDI\n1 NAME Ada /Fenwick/\n"
                                  "0 @O1@ OBJE\n1 FILE Media/here.png\n2 FORM png\n2 TITL Here\n"
                                  "0 @O2@ OBJE\n1 FILE Media/gone.png\n2 FORM png\n2 TITL Gone\n"
                                  "0 @O3@ OBJE\n1 FILE Lost/gone.png\n2 FORM png\n2 TITL Lost\n"
                                  "0 @O4@ OBJE\n1 FILE\n2 FORM png\n2 TITL Nameless\n"
                                  "0 @O5@ OBJE\n1 FILE https://example.org/pics/web.png\n2 FORM png\n2 TITL Web\n"
                                  "0 TRLR\n";

} // namespace

class MediaFormLinksJourney : public AppTest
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
    // Shows the media record in the Media Window's viewer, with its form.
    static void ShowInViewer(CMediaWnd *wnd, CRecordNode *media)
    {
        CMeListPane *list = wnd->ListPane();
        ASSERT_TRUE(list->SelectMedia(media));
        list->OnSelChanged(list->Grid());
        if (!wnd->IsViewerShown())
            wnd->OnCommand(MediaCmd::TogglePictureView);
        SpinIdle(3);
        ASSERT_TRUE(wnd->IsViewerShown());
    }
    std::unique_ptr<CUtDialogScript> m_dialogs;
};

TEST_F(MediaFormLinksJourney, FileAndLocationLinksSayWhereTheFileIs)
{
    ASSERT_TRUE(StartApp());
    CMainFrame *frame = m_app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const QString folder = Home() + QStringLiteral("/trees");
    const QString path = folder + QStringLiteral("/Forms.ged");
    ASSERT_NO_FATAL_FAILURE(AppTestWriteFile(path, kFormLinksTree));
    QDir().mkpath(folder + QStringLiteral("/Media"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    const QString here = folder + QStringLiteral("/Media/here.png");
    ASSERT_TRUE(image.save(here));
    m_dialogs->Push(path);
    ASSERT_TRUE(ChooseCommand(frame, CommandId::FileOpen));
    SpinIdle(10);
    ASSERT_TRUE(ChooseCommand(frame, CommandId::ViewMediaWindow));
    SpinIdle(5);
    auto *media = dynamic_cast<CSubViewMedia *>(m_app->GetActiveSubView());
    ASSERT_NE(media, nullptr);
    CMediaWnd *wnd = media->Window();
    CMeFormPage1 *page = wnd->DisplayPane()->Form()->Page1();
    ASSERT_NE(page, nullptr);

    struct Case
    {
        int id;
        const char *file;
        const char *location;
        bool fileError;
        bool locationError;
    };
    const Case cases[] = {
        {1, "here.png", "Media", false, false},
        {2, "File not found - gone.png", "Media", true, false},
        {3, "File not found - gone.png", "Lost", true, true},
        {4, "File name missing", "", true, false},
        {5, "https://example.org/pics/web.png", "web location", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        CRecordNode *record = FindRecordById(7, c.id);
        ASSERT_NE(record, nullptr);
        ASSERT_NO_FATAL_FAILURE(ShowInViewer(wnd, record));
        EXPECT_EQ(page->FileText(), QLatin1String(c.file));
        EXPECT_EQ(QDir::fromNativeSeparators(page->LocationText()), QLatin1String(c.location));
        EXPECT_EQ(page->IsFileLinkError(), c.fileError);
        EXPECT_EQ(page->IsLocationLinkError(), c.locationError);
    }

    // The file link opens the file; the location link shows its folder.
    ASSERT_NO_FATAL_FAILURE(ShowInViewer(wnd, FindRecordById(7, 1)));
    ScopedUrlCatcher files(QStringLiteral("file"));
    emit page->FileLink()->linkActivated(QStringLiteral("link"));
    SpinIdle(3);
    ASSERT_EQ(files.urls.size(), 1);
    EXPECT_EQ(QUrl(files.urls.first()).toLocalFile(), QFileInfo(here).absoluteFilePath());
    emit page->LocationLink()->linkActivated(QStringLiteral("link"));
    SpinIdle(3);
    ASSERT_EQ(files.urls.size(), 2);
    EXPECT_EQ(QDir::cleanPath(QUrl(files.urls.last()).toLocalFile()), QFileInfo(here).absolutePath());
}
