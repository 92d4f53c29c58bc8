// Double-clicks and the frame menu of the media viewer: on a picture, a
// double-click on a frame opens the Property Box and one beside the frames
// does nothing; any other file is opened by the desktop's handler; a note
// annotation's frame offers "Properties..." (the View Properties command),
// a link from a record does not.

#include "media/ui/meviewer.h"

#include "core/startup.h"
#include "core/ui/utshell.h"
#include "model/records/objrec.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datanode.h"
#include "model/tree/recordnode.h"
#include "model/tree/recordrefs.h"
#include "testing/gedcomtest.h"
#include "testing/quietsink.h"
#include "testing/workspacehoststub.h"
#include "ui/commands/commandids.h"
#include "ui/commands/commandregistry.h"
#include "workspace/workspacehost.h"
#include "testing/modalscript.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ClickRecordingHost : public CWorkspaceHostStub
{
public:
    bool RunFrameCommand(int id) override
    {
        commands.push_back(id);
        return true;
    }
    bool RequestWindow(const CWindowRequest &request) override
    {
        windows.push_back(request.kind);
        return true;
    }
    std::vector<int> commands;
    std::vector<int> windows;
};

// A frame over the whole picture; the current frame's link is the test's.
class FrameSink : public CMeViewerSink
{
public:
    bool onFrame = true;
    CDataNode *link = nullptr;
    int HitTestFrame(CMeViewer *, Point, Rect *rect) override
    {
        if (rect)
            *rect = Rect(0, 0, 60, 40);
        return onFrame ? 0 : -1;
    }
    CDataNode *GetCurrentFrameLink(CMeViewer *) override { return link; }
};

class ViewerClickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QImage picture(60, 40, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString png = m_dir.filePath(QStringLiteral("group.png"));
        ASSERT_TRUE(picture.save(png));
        m_letterPath = m_dir.filePath(QStringLiteral("letter.txt"));
        QFile f(m_letterPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a letter");
        f.close();
        ASSERT_TRUE(LindorelTest::StartQuietModel());
        const QByteArray gedcom = QStringLiteral("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME John /Smith/\n"
                                                 "0 @O1@ OBJE\n1 FILE %1\n2 FORM png\n0 @O2@ OBJE\n1 FILE %2\n"
                                                 "0 TRLR\n").arg(png, m_letterPath).toUtf8();
        ASSERT_GE(LindorelTest::ReadTestGedcom(gedcom, QStringLiteral("clicks.ged")), 0);
        m_picture = dynamic_cast<CObjRec *>(FindRecordByIdCode(QStringLiteral("O1")));
        m_letter = dynamic_cast<CObjRec *>(FindRecordByIdCode(QStringLiteral("O2")));
        ASSERT_NE(m_picture, nullptr);
        ASSERT_NE(m_letter, nullptr);
        SetWorkspaceHost(&m_host);
        UtSetDesktopOpener([this](const QUrl &url, QString *) {
            m_opened << url;
            return true;
        });
        m_viewer = std::make_unique<CMeViewer>();
        m_viewer->SetSink(&m_sink);
        m_viewer->resize(300, 200);
        m_viewer->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        m_viewer.reset();
        UtSetDesktopOpener({});
        SetWorkspaceHost(nullptr);
        FreeDataModel();
    }
    void DoubleClick()
    {
        QTest::mouseDClick(m_viewer->viewport(), Qt::LeftButton, {}, m_viewer->viewport()->rect().center());
    }

    QTemporaryDir m_dir;
    QString m_letterPath;
    ClickRecordingHost m_host;
    FrameSink m_sink;
    CObjRec *m_picture = nullptr;
    CObjRec *m_letter = nullptr;
    QList<QUrl> m_opened;
    std::unique_ptr<CMeViewer> m_viewer;
};

} // namespace

TEST_F(ViewerClickTest, DoubleClickOpensThePropertyBoxOrTheFile)
{
    m_viewer->SetMediaObject(m_picture);
    DoubleClick();
    EXPECT_EQ(m_host.windows, std::vector<int>{WindowKind::PropertyBox});
    m_sink.onFrame = false;
    DoubleClick();
    EXPECT_EQ(m_host.windows.size(), 1u);   // beside the frames: nothing
    EXPECT_TRUE(m_opened.isEmpty());

    m_viewer->SetMediaObject(m_letter);
    DoubleClick();
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first().toLocalFile(), m_letterPath);
    EXPECT_EQ(m_host.windows.size(), 1u);
}

TEST_F(ViewerClickTest, NoteAnnotationFrameOffersProperties)
{
    m_viewer->SetMediaObject(m_picture);
    const Rect frame(0, 0, 30, 20);
    m_viewer->SetCurrentFrame(&frame);
    CDataNode *note = m_picture->AddChildOfType(TypeId::MediaFrame);
    ASSERT_NE(note, nullptr);
    CDataNode *person = FindRecordByIdCode(QStringLiteral("I1"));
    ASSERT_NE(person, nullptr);
    struct Case
    {
        CDataNode *link;
        bool offered;
    };
    for (const Case &c : {Case{note, true}, Case{person, false}}) {
        m_sink.link = c.link;
        QStringList items;
        TestModal().OnMenu([&items](QMenu *menu) -> QAction * {
            QAction *properties = nullptr;
            for (QAction *a : menu->actions()) {
                items << a->text();
                if (a->text() == QLatin1String("Properties..."))
                    properties = a;
            }
            return properties;
        });
        m_host.commands.clear();
        const QPoint at = m_viewer->viewport()->rect().center();
        QTest::mousePress(m_viewer->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(m_viewer->viewport(), Qt::RightButton, {}, at);
        EXPECT_EQ(items.contains(QStringLiteral("Properties...")), c.offered) << qPrintable(items.join(u'|'));
        EXPECT_EQ(m_host.commands, c.offered ? std::vector<int>{CommandId::ViewProperties} : std::vector<int>{});
    }
    TestModal().OnMenu(nullptr);
}
