// Drops into a registered window: the sink sees enter, over, leave and drop
// with the offered formats; the drop helpers decide, read and insert.

#include "ui/droptarget.h"

#include "core/startup.h"
#include "ui/clipformats.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

namespace {

struct DropSink : CUDropTargetSink
{
    std::vector<std::string> calls;
    QStringList formats;
    QByteArray nodeList;
    QString text;
    int effect = kDropEffectCopy;

    int OnDragEnter(QWidget *, const QMimeData *d, int, const QPoint &) override
    {
        calls.push_back("enter");
        formats = d->formats();
        return effect;
    }
    int OnDragOver(QWidget *, const QMimeData *, int keys, const QPoint &) override
    {
        calls.push_back("over:" + std::to_string(keys));
        return effect;
    }
    void OnDragLeave(QWidget *) override { calls.push_back("leave"); }
    bool OnDrop(QWidget *, const QMimeData *d, int, const QPoint &) override
    {
        calls.push_back("drop");
        nodeList = d->data(UtClipboardFormatName(kClipDataNodeList));
        GetDropText(d, text);
        return true;
    }
};

// The dragging window renders its record reference only when asked.
struct SourceSink : CUDataSourceSink
{
    int renders = 0;
    bool RenderGlobalData(const QString &format, QByteArray *out) override
    {
        ++renders;
        if (format != UtClipboardFormatName(kClipDataNodeList))
            return false;
        *out = QByteArray("\x01\x00\x00\x00\x2a\x00\x00\x00", 8); // one node, id 42
        return true;
    }
};

// Delivers the events a drag loop would (offscreen cannot run one).
struct DragDriver
{
    QWidget *target;
    Qt::DropAction lastAction = Qt::IgnoreAction;
    bool lastAccepted = false;

    void enter(QMimeData *data, Qt::KeyboardModifiers mods = {})
    {
        QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
        QApplication::sendEvent(target, &e);
        lastAccepted = e.isAccepted();
        lastAction = e.dropAction();
    }
    void over(QMimeData *data, Qt::KeyboardModifiers mods = {})
    {
        QDragMoveEvent e(QPoint(12, 12), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, mods);
        QApplication::sendEvent(target, &e);
        lastAccepted = e.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent e;
        QApplication::sendEvent(target, &e);
    }
    void drop(QMimeData *data)
    {
        QDropEvent e(QPointF(12, 12), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &e);
        lastAccepted = e.isAccepted();
    }
};

struct MediaSink : CUMediaInsertSink
{
    std::vector<UtMediaInsertRequest> inserts;
    int dropFiles = 0;
    int answer = 1;
    bool OnDropFiles(const UtMediaInsertRequest &r) override { ++dropFiles; inserts.push_back(r); return true; }
    int InsertMediaFiles(const UtMediaInsertRequest &r) override { inserts.push_back(r); return answer; }
};

} // namespace

// Text and a record reference dragged onto a registered window: the sink
// hears every step and reads both formats; the reference is rendered late.
TEST(CUDropTarget_Drag_ReachesSinkWithFormats, TextAndRecordReference)
{
    DropSink sink;
    SourceSink source;
    QWidget window;
    CUDropTarget target;
    ASSERT_TRUE(target.Register(&window, &sink));
    EXPECT_TRUE(window.acceptDrops());

    auto *data = new CUDataSource(&source);
    data->setText(QStringLiteral("Born in York"));
    data->DelayRenderData(UtClipboardFormatName(kClipDataNodeList));
    std::unique_ptr<QMimeData> owner(data);
    EXPECT_EQ(source.renders, 0);

    DragDriver drag{&window};
    drag.enter(data);
    EXPECT_TRUE(drag.lastAccepted);
    EXPECT_EQ(drag.lastAction, Qt::CopyAction);
    drag.over(data, Qt::ControlModifier);
    drag.leave();
    drag.enter(data);
    drag.drop(data);
    EXPECT_TRUE(drag.lastAccepted);

    EXPECT_EQ(sink.calls, std::vector<std::string>({"enter", "over:9", "leave", "enter", "drop"}));
    EXPECT_TRUE(sink.formats.contains(QStringLiteral("text/plain")));
    EXPECT_TRUE(sink.formats.contains(UtClipboardFormatName(kClipDataNodeList)));
    EXPECT_EQ(sink.text, QStringLiteral("Born in York"));
    EXPECT_EQ(sink.nodeList.size(), 8);
    EXPECT_EQ(sink.nodeList.at(4), '\x2a');
    EXPECT_GE(source.renders, 1);
}

// A sink that answers no effect refuses the drag; without a sink nothing is taken.
TEST(CUDropTarget_Drag_RefusedWithoutEffect, NoEffectAndNoSink)
{
    DropSink sink;
    QWidget window;
    sink.effect = kDropEffectNone;
    CUDropTarget target;
    target.Register(&window, &sink);
    QMimeData data;
    data.setText(QStringLiteral("x"));
    DragDriver drag{&window};
    drag.enter(&data);
    EXPECT_FALSE(drag.lastAccepted);

    CUDropTarget bare;
    QWidget other;
    bare.Register(&other, nullptr);
    DragDriver drag2{&other};
    drag2.drop(&data);
    EXPECT_FALSE(drag2.lastAccepted);
    EXPECT_FALSE(target.Register(nullptr, &sink));
}

TEST(ClipFormats_Names, KindsAndProcessId)
{
    EXPECT_EQ(UtClipboardFormatName(kClipDataNodeList),
              QStringLiteral("Lindorel - DataNodeList - %1").arg(QCoreApplication::applicationPid()));
    EXPECT_EQ(UtClipboardFormatName(2), QStringLiteral("Lindorel KWT"));
    EXPECT_EQ(UtClipboardFormatName(7), QStringLiteral("Lindorel Source Template Fields"));
    EXPECT_TRUE(UtClipboardFormatName(0).isEmpty());
    EXPECT_TRUE(UtClipboardFormatName(8).isEmpty());
}

TEST(CanDropFileOrUrl_Decides, Table)
{
    struct Case { const char *text; bool ok; };
    const Case cases[] = {
        {"C:\\Pictures\\Photo.JPG", true},
        {"/home/a/photo.png", true},
        {"C:\\Pictures\\Photo.bmp", false},
        {"a.jpg\nb.jpg", false},           // two lines
        {"HTTPS://example.org/page", true},
        {"C:\\dir.png\\file", false},       // the dot lies before the last backslash
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QMimeData d;
        d.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(CanDropFileOrUrl(&d), c.ok);
    }
    QMimeData fileName;
    fileName.setData(kClipFileNameW, QByteArray("x"));
    EXPECT_TRUE(CanDropFileOrUrl(&fileName));
    EXPECT_FALSE(CanDropFileOrUrl(nullptr));
}

// A shell file list wins over text; a picture path is inserted; a file name
// format alone is accepted at enter but inserts nothing.
TEST(ProcessDroppedData_Routes, FilesPathsAndFileName)
{
    MediaSink media;
    SetMediaInsertSink(&media);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.jpg")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))});
    files.setText(QStringLiteral("ignored text"));
    EXPECT_TRUE(ProcessDroppedData(&files, 1, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(media.dropFiles, 1);
    EXPECT_EQ(media.inserts.back().files, QStringList({"/tmp/a.jpg", "/tmp/b.png"}));
    EXPECT_EQ(media.inserts.back().mode, 1);

    QMimeData path;
    path.setText(QStringLiteral("/pics/Photo.JPG"));
    EXPECT_TRUE(ProcessDroppedData(&path, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(media.inserts.back().files, QStringList({"/pics/Photo.JPG"}));
    media.answer = 0;
    EXPECT_FALSE(ProcessDroppedData(&path, 1, nullptr, nullptr, nullptr, nullptr));

    QMimeData fileUrl;
    const QString url = QUrl::fromLocalFile(QStringLiteral("/pics/map.png")).toString();
    fileUrl.setData(kClipUrlW, url.toUtf8());
    media.answer = 1;
    EXPECT_TRUE(ProcessDroppedData(&fileUrl, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(media.inserts.back().files, QStringList({"/pics/map.png"}));

    // Paths longer than the old 260-character limit arrive whole.
    const QString deep = QStringLiteral("/pics/") + QString(300, u'd') + QStringLiteral("/photo.jpg");
    QMimeData longFile;
    longFile.setUrls({QUrl::fromLocalFile(deep)});
    EXPECT_TRUE(ProcessDroppedData(&longFile, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(media.inserts.back().files, QStringList({deep}));
    QMimeData longUrl;
    longUrl.setData(kClipUrlW, QUrl::fromLocalFile(deep).toString().toUtf8());
    EXPECT_TRUE(ProcessDroppedData(&longUrl, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(media.inserts.back().files, QStringList({deep}));

    const size_t before = media.inserts.size();
    QMimeData nameOnly;
    nameOnly.setData(kClipFileNameW, QByteArray("x"));
    EXPECT_FALSE(ProcessDroppedData(&nameOnly, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(media.inserts.size(), before);
    SetMediaInsertSink(nullptr);
}

namespace {
// A one-shot HTTP server on the loopback interface.
class TinyServer
{
public:
    TinyServer(QByteArray status, QByteArray type, QByteArray body)
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [=, this] {
            QTcpSocket *s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [=] {
                s->readAll();
                QByteArray reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type
                                   + "\r\nContent-Length: " + QByteArray::number(body.size())
                                   + "\r\nConnection: close\r\n\r\n" + body;
                s->write(reply);
                s->disconnectFromHost();
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/pics/Old%20Mill.png").arg(server.serverPort()); }
    QTcpServer server;
};
} // namespace

TEST(DownloadImageUrl_Replies, PictureNotFoundAndPage)
{
    {
        TinyServer srv("200 OK", "image/png", QByteArray("\x89PNG data", 9));
        CUtMessageScript script;
        QString temp;
        ASSERT_TRUE(DownloadImageUrl(srv.url(), temp, 5000));
        EXPECT_TRUE(temp.endsWith(QStringLiteral(".png")));
        QFile f(temp);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("\x89PNG data", 9));
        f.remove();
        EXPECT_EQ(script.Count(), 0);
    }
    {
        TinyServer srv("404 Not Found", "text/html", "gone");
        CUtMessageScript script;
        QString temp;
        EXPECT_FALSE(DownloadImageUrl(srv.url(), temp, 5000));
        EXPECT_EQ(script.Count(), 0); // silent
    }
    {
        TinyServer srv("200 OK", "text/html; charset=utf-8", "<html></html>");
        CUtMessageScript script;
        QString temp;
        EXPECT_FALSE(DownloadImageUrl(srv.url(), temp, 5000));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_EQ(script.Texts().front(), QStringLiteral("Unrecognised image type"));
    }
}

// A dropped address is downloaded, inserted as a temporary file with the
// address's file name as its title, and the temporary file removed.
TEST(ProcessDroppedData_Address, DownloadsInsertsAndDeletes)
{
    TinyServer srv("200 OK", "image/jpeg", "JFIF");
    MediaSink media;
    SetMediaInsertSink(&media);
    QMimeData d;
    d.setText(srv.url());
    EXPECT_TRUE(ProcessDroppedData(&d, 1, nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(media.inserts.size(), 1u);
    EXPECT_TRUE(media.inserts[0].fromTemporary);
    EXPECT_EQ(media.inserts[0].suggestedName, QStringLiteral("Old%20Mill"));
    EXPECT_FALSE(QFile::exists(media.inserts[0].files.front()));
    SetMediaInsertSink(nullptr);
}

// Catches a picture dragged from a browser (a URL list) accepted on entering
// and then ignored: it is downloaded; an address that gives no picture or is
// no web address is refused with a message.
TEST(ProcessDroppedData_UrlList, DownloadedOrRefusedWithAMessage)
{
    MediaSink media;
    SetMediaInsertSink(&media);
    {
        TinyServer srv("200 OK", "image/png", QByteArray("\x89PNG data", 9));
        QMimeData d;
        d.setUrls({QUrl(srv.url())});
        ASSERT_TRUE(CanDropFileOrUrl(&d));
        CUtMessageScript script;
        EXPECT_TRUE(ProcessDroppedData(&d, 1, nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(media.inserts.size(), 1u);
        EXPECT_TRUE(media.inserts[0].fromTemporary);
        EXPECT_EQ(script.Count(), 0);
    }
    {
        TinyServer srv("404 Not Found", "text/html", "gone");
        QMimeData d;
        d.setUrls({QUrl(srv.url())});
        CUtMessageScript script;
        EXPECT_FALSE(ProcessDroppedData(&d, 1, nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().startsWith(QStringLiteral("The picture could not be downloaded from:")));
    }
    {
        TinyServer srv("200 OK", "text/html", "<html></html>");
        QMimeData d;
        d.setUrls({QUrl(srv.url())});
        CUtMessageScript script;
        EXPECT_FALSE(ProcessDroppedData(&d, 1, nullptr, nullptr, nullptr, nullptr));
        EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("Unrecognised image type")});   // said once
    }
    {
        QMimeData d;
        d.setUrls({QUrl(QStringLiteral("ftp://example.invalid/pic.jpg"))});
        CUtMessageScript script;
        EXPECT_FALSE(ProcessDroppedData(&d, 1, nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(script.Count(), 1);
        EXPECT_TRUE(script.Texts().front().startsWith(QStringLiteral("Only pictures from web addresses")));
    }
    EXPECT_EQ(media.inserts.size(), 1u);
    SetMediaInsertSink(nullptr);
}

TEST(DrawDropHighlight_Overlay, DrawnAndErased)
{
    QWidget w;
    w.resize(100, 80);
    DrawDropHighlight(&w, nullptr, 3);
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("DropHighlight")).size(), 1);
    QRect r(10, 10, 20, 20);
    DrawDropHighlight(&w, &r, 1);
    EXPECT_EQ(w.findChildren<QWidget *>(QStringLiteral("DropHighlight")).size(), 1);
    EraseDropHighlight(&w);
    EXPECT_TRUE(w.findChildren<QWidget *>(QStringLiteral("DropHighlight")).isEmpty());
}
