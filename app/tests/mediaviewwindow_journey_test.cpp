// The Property Box's View/Edit Media window, its View menu: "View All in
// Workspace Media Window" (nothing selected) and "View in Workspace Media
// Window" (an item selected) list the fact's media in the workspace Media
// Window, with the selected item selected there, and close the window; the
// item is greyed while the fact has no media. The window reopens where it was
// left, and its Insert From File... takes several files in one step. Files
// dropped on it become the fact's media (saved with the file), and the
// thumbnail size chosen on Preferences > Property Box reaches it at once.

#include "appfixture.h"
#include "propboxjourney.h"

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "core/ui/messageservice.h"
#include "media/ui/melistpane.h"
#include "media/ui/mediasubview.h"
#include "media/ui/mediawnd.h"
#include "model/schema/schematypeids.h"
#include "model/tree/recordids.h"
#include "model/tree/recordnode.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "prefsjourney.h"
#include "propbox/panels/mediaviewdlg.h"
#include "propbox/propertydlg.h"
#include "ui/cloudiconwnd.h"
#include "ui/commands/commandids.h"
#include "ui/commands/subviewkind.h"
#include "workspace/subview.h"
#include "testing/modalscript.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSlider>
#include <QUrl>

namespace {

const QByteArray kViewMediaTree = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
                                  "0 @I1@ INDI\n1 NAME Ada /Fenwick/\n1 SEX F\n"
                                  "1 BIRT\n2 DATE 1880\n2 OBJE @O2@\n2 OBJE @O1@\n"
                                  "1 DEAT\n2 DATE 1950\n"
                                  "0 @O1@ OBJE\n1 FILE Media/register.jpg\n2 FORM jpg\n2 TITL Register page\n"
                                  "0 @O2@ OBJE\n1 FILE Media/entry.jpg\n2 FORM jpg\n2 TITL Baptism entry\n"
                                  "0 @O3@ OBJE\n1 FILE Media/other.jpg\n2 FORM jpg\n2 TITL Unlinked\n"
                                  "0 TRLR\n";

} // namespace

class MediaViewWindowJourney : public PropBoxJourneyTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        TestModal().OnMenuId(nullptr);
        m_dialogs.reset();
        AppTest::TearDown();
    }
    void OpenTree()
    {
        ASSERT_NO_FATAL_FAILURE(StartAndOpenTree(*m_dialogs, kViewMediaTree, QStringLiteral("Fenwick.ged"), &m_frame));
    }
    // The fact's View/Edit Media window, as the Facts tab's Show Media opens it.
    CPdMediaViewDlg *ShowFactMedia(int factType)
    {
        CRecordNode *ada = FindRecordById(0, 1);
        CPropertyDlg *box = ada ? ShowPersonInPropertyBox(m_frame, ada) : nullptr;
        CDataNode *fact = ada ? ada->FindChild(factType) : nullptr;
        return box && fact ? box->ShowMediaViewer(fact) : nullptr;
    }
    // The View menu (the View button's), choosing the Media Window item; its
    // text and enabled state are reported.
    static void ChooseMediaWindowItem(CPdMediaViewDlg *dlg, QString *text, bool *enabled)
    {
        *enabled = false;
        text->clear();
        TestModal().OnMenuId([&](QMenu *menu) -> int {
            for (QAction *a : menu->actions())
                if (a->data().toInt() == CPdMediaViewDlg::ItemMediaWindow) {
                    *text = a->text();
                    *enabled = a->isEnabled();
                }
            return *enabled ? int(CPdMediaViewDlg::ItemMediaWindow) : 0;
        });
        dlg->ShowViewMenu(QPoint(0, 0), false);
        TestModal().OnMenuId(nullptr);
        SpinIdle(10);
    }
    // Small pictures in the tree's Media folder; the paths of those written.
    QStringList WritePictures(const QStringList &names) const
    {
        QStringList paths;
        for (const QString &name : names) {
            const QString path = Home() + QStringLiteral("/trees/Media/") + name;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            if (image.save(path))
                paths << path;
        }
        return paths;
    }
    CMeListPane *ActiveMediaList() const
    {
        CSubView *active = m_app->GetActiveSubView();
        auto *media = active ? dynamic_cast<CSubViewMedia *>(active) : nullptr;
        return media ? media->Window()->ListPane() : nullptr;
    }
    std::unique_ptr<CUtDialogScript> m_dialogs;
    CMainFrame *m_frame = nullptr;
};

TEST_F(MediaViewWindowJourney, ViewMenuListsTheFactsMediaInTheMediaWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CRecordNode *entry = FindRecordById(7, 2);
    CRecordNode *page = FindRecordById(7, 1);
    ASSERT_TRUE(entry && page);
    struct Case
    {
        int select;             // the item selected in the window (-1: none)
        const char *text;
        CRecordNode *selected;  // the row selected in the Media Window
    };
    const Case cases[] = {
        {-1, "View All in Workspace Media Window", nullptr},
        {1, "View in Workspace Media Window", page},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QPointer<CPdMediaViewDlg> dlg = ShowFactMedia(TypeId::BIRT);
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->Listed().size(), size_t(2));
        dlg->SetCurrentIndex(c.select);
        ASSERT_EQ(dlg->CurrentIndex(), c.select);
        QString text;
        bool enabled = false;
        ChooseMediaWindowItem(dlg, &text, &enabled);
        EXPECT_EQ(text, QLatin1String(c.text));
        ASSERT_TRUE(enabled);
        // The fact's two pictures, in the fact's order, and not the third.
        CMeListPane *list = ActiveMediaList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->RowCount(), 2);
        EXPECT_EQ(list->RowObject(0), entry);
        EXPECT_EQ(list->RowObject(1), page);
        if (c.selected) {
            EXPECT_EQ(list->GetSelectedMediaNode(), c.selected);
        }
        // The View/Edit Media window has closed.
        EXPECT_TRUE(!dlg || !dlg->isVisible());
    }
}

TEST_F(MediaViewWindowJourney, ViewMenuItemIsGreyedWithoutMedia)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CPdMediaViewDlg *dlg = ShowFactMedia(TypeId::DEAT);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->Listed().empty());
    QString text;
    bool enabled = true;
    ChooseMediaWindowItem(dlg, &text, &enabled);
    EXPECT_EQ(text, QStringLiteral("View All in Workspace Media Window"));
    EXPECT_FALSE(enabled);
    CSubView *active = m_app->GetActiveSubView();
    EXPECT_TRUE(!active || active->GetViewKind() != int(SubViewKind::Media));
    EXPECT_TRUE(dlg->isVisible());
}

// The window opens where the user last left it, with its floating help icon.
TEST_F(MediaViewWindowJourney, WindowReopensWhereItWasLeft)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CPrefsWndLayout *layout = CPrefs::GetWndLayout(11, 0);
    ASSERT_NE(layout, nullptr);
    layout->rect = Rect();
    QPointer<CPdMediaViewDlg> dlg = ShowFactMedia(TypeId::BIRT);
    ASSERT_NE(dlg, nullptr);
    SpinIdle(5);
    dlg->setGeometry(dlg->x() + 23, dlg->y() + 11, dlg->width() + 40, dlg->height() + 20);
    SpinIdle(5);
    const QRect left = dlg->geometry();
    EXPECT_EQ(layout->rect, Rect::FromQRect(left));
    // The floating help icon shows and hides with the window.
    ASSERT_NE(dlg->FloatIcon(), nullptr);
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    dlg->hide();
    EXPECT_FALSE(dlg->FloatIcon()->isVisible());
    dlg->show();
    SpinIdle(3);
    EXPECT_TRUE(dlg->FloatIcon()->isVisible());
    EXPECT_EQ(dlg->geometry(), left);
    dlg->close();
    SpinIdle(5);
    ASSERT_TRUE(dlg.isNull());
    layout->fitToScreen = false;
    dlg = ShowFactMedia(TypeId::BIRT);
    ASSERT_NE(dlg, nullptr);
    SpinIdle(5);
    EXPECT_EQ(dlg->geometry(), left);
}

// Add Media > Insert From File... takes several files at once from the
// picture file dialog and links them all to the fact as one undo step.
TEST_F(MediaViewWindowJourney, InsertFromFileTakesSeveralFilesAsOneStep)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    const QStringList files = WritePictures({QStringLiteral("first.png"), QStringLiteral("second.png")});
    ASSERT_EQ(files.size(), 2);
    CPdMediaViewDlg *dlg = ShowFactMedia(TypeId::DEAT);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->Listed().empty());
    const int mediaBefore = CDataNode::GetRecordCount(7);
    m_dialogs->Push(files.join(QLatin1Char('\n')));
    dlg->RunMenuItem(CPdMediaViewDlg::ItemInsertFile);
    SpinIdle(5);
    ASSERT_EQ(dlg->Listed().size(), size_t(2));
    EXPECT_EQ(CDataNode::GetRecordCount(7), mediaBefore + 2);
    // The first new item is the current one.
    EXPECT_EQ(dlg->CurrentIndex(), 0);
    ASSERT_TRUE(CUndoLog::Undo());
    CDataNode::BroadcastAndCommit();
    SpinIdle(5);
    EXPECT_TRUE(dlg->Listed().empty());
    EXPECT_EQ(CDataNode::GetRecordCount(7), mediaBefore);
}

// Two pictures of the project's Media folder dropped on the death's window:
// the program's drop road links them to the death, the window lists them at
// once, and the saved file holds the links under the death.
TEST_F(MediaViewWindowJourney, DroppedFilesBecomeTheFactsMediaAndAreSaved)
{
    QString treePath;
    ASSERT_NO_FATAL_FAILURE(
        StartAndOpenTree(*m_dialogs, kViewMediaTree, QStringLiteral("Fenwick.ged"), &m_frame, &treePath));
    QList<QUrl> urls;
    for (const QString &path : WritePictures({QStringLiteral("grave.png"), QStringLiteral("notice.png")}))
        urls << QUrl::fromLocalFile(path);
    ASSERT_EQ(urls.size(), 2);
    CPdMediaViewDlg *dlg = ShowFactMedia(TypeId::DEAT);
    ASSERT_NE(dlg, nullptr);
    SpinIdle(5);
    ASSERT_TRUE(dlg->Listed().empty());
    QMimeData files;
    files.setUrls(urls);
    // The test's home lies in the system's temporary folder, whose files a
    // drop takes as downloads; a user's own files lie elsewhere.
    const QByteArray savedTemp = qgetenv("TMPDIR");
    struct TempBack
    {
        QByteArray value;
        ~TempBack() { value.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", value); }
    } tempBack{savedTemp};
    ASSERT_TRUE(QDir().mkpath(Home() + QStringLiteral("/system-temp")));
    qputenv("TMPDIR", (Home() + QStringLiteral("/system-temp")).toLocal8Bit());
    const QPoint at = dlg->Viewer()->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg, &drop);
    SpinIdle(5);
    ASSERT_EQ(dlg->Listed().size(), size_t(2));
    EXPECT_EQ(dlg->CurrentIndex(), 0);
    CDataNode *death = FindRecordById(0, 1)->FindChild(TypeId::DEAT);
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->CountChildren(3088), 2);

    ASSERT_TRUE(m_frame->ExecuteCommand(CommandId::FileSave));
    const QByteArray saved = AppTestReadFile(treePath).replace("\r\n", "\n");
    const int at1 = saved.indexOf("1 DEAT\n");
    ASSERT_GE(at1, 0) << saved.constData();
    const int end = saved.indexOf("\n1 ", at1 + 1);
    const QByteArray deathLines = saved.mid(at1, end < 0 ? -1 : end - at1);
    EXPECT_EQ(deathLines.count("\n2 OBJE @"), 2) << deathLines.constData();
    EXPECT_TRUE(saved.contains("grave.png")) << saved.constData();
    EXPECT_TRUE(saved.contains("notice.png")) << saved.constData();
}

// Preferences > Property Box > Thumbnail Size: OK makes the open window's
// thumbnails take the new size.
TEST_F(MediaViewWindowJourney, ThumbnailSizeOfThePreferencesReachesTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenTree());
    CPdMediaViewDlg *dlg = ShowFactMedia(TypeId::BIRT);
    ASSERT_NE(dlg, nullptr);
    SpinIdle(5);
    const int before = dlg->Viewer()->ThumbStep();
    const int wanted = before >= 30 ? 1 : 4;   // the slider's steps 1-4 are sizes 10-40
    ASSERT_TRUE(RunPreferencesPageThroughMenu(m_frame, CPrefsDlg::kPagePropertyBox, [&](CPrefsPage *page) {
        auto *slider = qobject_cast<QSlider *>(page->Control(2424));
        ASSERT_NE(slider, nullptr);
        slider->setValue(wanted);
    }));
    EXPECT_EQ(Prefs::pdThumbsize, wanted * 10);
    EXPECT_EQ(dlg->Viewer()->ThumbStep(), wanted * 10);
}
