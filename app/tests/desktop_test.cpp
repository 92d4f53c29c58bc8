// The program on the desktop: the file types it gives the desktop at every
// start, drops on the main window, each window's own printer settings, the
// page range of a print job, the print preview over the main window, the PDF
// folder and Backup Options.

#include "app/tests/appfixture.h"

#include "diagram/ui/diagramsubview.h"
#include "diagram/ui/reltreeview.h"
#include "app/mainframe.h"
#include "app/navigationwnd.h"
#include "app/previewview.h"
#include "app/childframe.h"
#include "app/qkview.h"
#include "query/qkquery.h"
#include "query/ui/qrypagegen.h"
#include "query/ui/querysubview.h"
#include "workspace/printsetupdlg.h"
#include "workspace/subview.h"
#include "app/commandtable.h"
#include "core/ui/messageservice.h"
#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"
#include "ui/commands/commandids.h"
#include "ui/droptarget.h"
#include "ui/uiappsink.h"
#include "testing/printers.h"

#include <QMdiArea>
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPageSetupDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QXmlStreamReader>

#include <map>

namespace {

QByteArray DesktopReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The MIME package as type -> (comment, icon, glob); a type twice is a fault.
struct DesktopMimeType
{
    QString comment, icon, glob;
    int seen = 0;
};

std::map<QString, DesktopMimeType> DesktopParseMime(const QByteArray &xml)
{
    std::map<QString, DesktopMimeType> types;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        if (name == QLatin1String("mime-type")) {
            current = reader.attributes().value(QLatin1String("type")).toString();
            ++types[current].seen;
        } else if (name == QLatin1String("comment")) {
            types[current].comment = reader.readElementText();
        } else if (name == QLatin1String("icon")) {
            types[current].icon = reader.attributes().value(QLatin1String("name")).toString();
        } else if (name == QLatin1String("glob")) {
            types[current].glob = reader.attributes().value(QLatin1String("pattern")).toString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return types;
}

// The desktop entry's keys of its one group.
std::map<QString, QString> DesktopParseEntry(const QByteArray &text)
{
    std::map<QString, QString> keys;
    const QList<QByteArray> lines = text.split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("[Desktop Entry]"));
    for (const QByteArray &line : lines) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            keys[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return keys;
}

// A PNG picture's bytes.
QByteArray DesktopPngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves one picture over HTTP on 127.0.0.1 to every request.
class DesktopPictureServer : public QTcpServer
{
public:
    explicit DesktopPictureServer(const QByteArray &body) : m_body(body)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                  QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QByteArray m_request;

private:
    QByteArray m_body;
};

// A window of three pages that notes how each page is painted.
class DesktopPageProbe : public CSubView
{
public:
    DesktopPageProbe() : CSubView(nullptr) {}
    int GetPrintPageCount() const override { return 3; }
    void PrintPage(QPainter &painter, const QRect &pageRect, int page) override
    {
        pages.push_back(page);
        clipped.push_back(painter.hasClipping() && pageRect.contains(painter.clipBoundingRect().toAlignedRect()));
        // A drawing larger than the page, as a wide diagram's is.
        painter.fillRect(pageRect.adjusted(-500, -500, 500, 500), Qt::black);
    }
    std::vector<int> pages;
    std::vector<bool> clipped;
};

} // namespace

class Desktop : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_savedTmp = qgetenv("TMPDIR");
        m_savedPath = qgetenv("PATH");
        // The system's temporary folder of these tests lies inside their home.
        QDir().mkpath(Home() + QStringLiteral("/tmp"));
        qputenv("TMPDIR", (Home() + QStringLiteral("/tmp")).toUtf8());
        m_dialogs = std::make_unique<CUtDialogScript>();
    }
    void TearDown() override
    {
        StopApp();
        m_dialogs.reset();
        CQkApp::SetMediaInserter(nullptr);
        TestPrinters().SetDefaultPrinterMaker(nullptr);
        TestPrinters().SetPrinterExists(nullptr);
        qputenv("TMPDIR", m_savedTmp);
        qputenv("PATH", m_savedPath);
        AppTest::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(StartApp());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        ASSERT_TRUE(m_app->IsDataOpen());
        SpinIdle(5);
    }

    bool Enabled(int id)
    {
        m_frame->Commands()->Update(id);
        QAction *action = m_frame->Commands()->Action(id);
        return action && action->isEnabled();
    }
    bool Run(int id) { return Enabled(id) && m_frame->ExecuteCommand(id); }

    // Opens a Diagram Window on the file root; its sub-view.
    CSubViewRelTree *OpenDiagram()
    {
        if (!Run(CommandId::ChartAncestorsAndDescendants))
            return nullptr;
        SpinIdle(5);
        return dynamic_cast<CSubViewRelTree *>(m_app->GetActiveSubView());
    }

    // The Query Window opened on the stand-in printers, with its shipped
    // query (landscape); null when it did not open.
    CQuerySubView *OpenQueryWindowWithPrinters()
    {
        InstallPrinters();
        Start();
        if (HasFatalFailure() || !Run(CommandId::ViewQueryWindow))
            return nullptr;
        SpinIdle(5);
        auto *sub = dynamic_cast<CQuerySubView *>(m_app->GetActiveSubView());
        if (!sub || !sub->Window()->GetQuery())
            return nullptr;
        EXPECT_EQ(sub->Window()->GetQuery()->orientation, 0);   // landscape
        return sub->GetDefaultPrinter() ? sub : nullptr;
    }

    // Printers stand in for the system's: each one a PDF printer of its own.
    void InstallPrinters()
    {
        TestPrinters().SetDefaultPrinterMaker([this] {
            ++m_printersMade;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageOrientation(QPageLayout::Portrait);
            return printer;
        });
    }

    // Drags the data over the main window and drops it; whether the drag was
    // accepted and whether the drop was taken.
    std::pair<bool, bool> Drop(QMimeData &data)
    {
        const QPoint at = m_frame->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_frame, &drop);
        return {enter.isAccepted(), drop.isAccepted()};
    }

    CMainFrame *m_frame = nullptr;
    std::unique_ptr<CUtDialogScript> m_dialogs;
    int m_printersMade = 0;
    QByteArray m_savedTmp, m_savedPath;
};

// ---------------------------------------------------------------------------
// File types

// Catches a file type missing, twice, without its picture or comment, the
// GEDCOM type claimed against the preference, or a desktop entry that
// cannot start the program on the file.
TEST_F(Desktop, FileTypes_EveryTypeOnceWithItsPictureForBothGedcomStates)
{
    const QString program = QStringLiteral("/opt/Lindorel/bin/lindorel");
    for (const bool gedcom : {false, true}) {
        SCOPED_TRACE(gedcom ? "with GEDCOM" : "without GEDCOM");
        const auto types = DesktopParseMime(CQkApp::FileTypesMimeXml(gedcom).toUtf8());
        const auto entry = DesktopParseEntry(CQkApp::FileTypesDesktopEntry(gedcom, program).toUtf8());
        EXPECT_EQ(types.size(), gedcom ? 18u : 17u);
        QSet<QString> globs;
        for (const auto &[type, t] : types) {
            SCOPED_TRACE(type.toStdString());
            EXPECT_EQ(t.seen, 1);
            EXPECT_TRUE(type.startsWith(QLatin1String("application/x-lindorel-")));
            EXPECT_FALSE(t.comment.isEmpty());
            EXPECT_TRUE(t.icon.startsWith(QLatin1String("application-x-lindorel-")));
            EXPECT_TRUE(t.glob.startsWith(QLatin1String("*.")));
            globs.insert(t.glob);
        }
        EXPECT_EQ(globs.size(), int(types.size()));
        EXPECT_EQ(types.count(QStringLiteral("application/x-lindorel-gedcom")), gedcom ? 1u : 0u);
        EXPECT_EQ(globs.contains(QStringLiteral("*.ged")), gedcom);
        for (const char *glob : {"*.qk_proj", "*.qkdx", "*.qkd", "*.qkq", "*.qkr", "*.qklang", "*.kwt"})
            EXPECT_TRUE(globs.contains(QLatin1String(glob))) << glob;
        EXPECT_EQ(types.at(QStringLiteral("application/x-lindorel-project")).icon,
                  QStringLiteral("application-x-lindorel-project"));
        EXPECT_EQ(types.at(QStringLiteral("application/x-lindorel-project")).comment,
                  QStringLiteral("Lindorel Project File"));

        EXPECT_EQ(entry.at(QStringLiteral("Icon")), QStringLiteral("lindorel"));
        EXPECT_EQ(entry.at(QStringLiteral("Exec")), QStringLiteral("\"/opt/Lindorel/bin/lindorel\" %f"));
        QStringList listed = entry.at(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        EXPECT_EQ(listed.size(), int(types.size()));
        for (const auto &[type, t] : types)
            EXPECT_TRUE(listed.contains(type)) << type.toStdString();
    }
}

// Catches a program path that breaks the Exec key: blanks, quotes, dollars,
// backslashes and percent signs.
TEST_F(Desktop, FileTypes_ProgramPathQuotedForTheExecKey)
{
    const struct
    {
        const char *path, *exec;
    } cases[] = {
        {"/home/ann/my apps/lindorel", "\"/home/ann/my apps/lindorel\" %f"},
        {"/opt/a\"b/lindorel", "\"/opt/a\\\\\"b/lindorel\" %f"},
        {"/opt/$HOME/lindorel", "\"/opt/\\\\$HOME/lindorel\" %f"},
        {"/opt/100%/lindorel", "\"/opt/100%%/lindorel\" %f"},
        {"/opt/back\\slash/lindorel", "\"/opt/back\\\\\\\\slash/lindorel\" %f"},
    };
    for (const auto &c : cases) {
        const auto entry = DesktopParseEntry(CQkApp::FileTypesDesktopEntry(false, QString::fromUtf8(c.path)).toUtf8());
        EXPECT_EQ(entry.at(QStringLiteral("Exec")), QString::fromUtf8(c.exec)) << c.path;
    }
}

// Catches the types not written at start, the GEDCOM type kept after the
// preference was cleared, the pictures not installed, and a missing refresh
// program taken for a failure.
TEST_F(Desktop, FileTypes_WrittenAtStartFollowTheGedcomPreferenceAndInstallPictures)
{
    // No refresh program on the search path.
    const QString emptyBin = Home() + QStringLiteral("/emptybin");
    QDir().mkpath(emptyBin);
    qputenv("PATH", emptyBin.toUtf8());
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString data = Home() + QStringLiteral("/data");
    const QString mimePath = data + QStringLiteral("/mime/packages/lindorel.xml");
    const QString desktopPath = data + QStringLiteral("/applications/lindorel.desktop");
    ASSERT_TRUE(QFile::exists(mimePath));
    ASSERT_TRUE(QFile::exists(desktopPath));
    EXPECT_EQ(DesktopParseMime(DesktopReadFile(mimePath)).size(), Prefs::registerForGedcom ? 18u : 17u);

    Prefs::registerForGedcom = true;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    EXPECT_EQ(DesktopParseMime(DesktopReadFile(mimePath)).count(QStringLiteral("application/x-lindorel-gedcom")), 1u);
    Prefs::registerForGedcom = false;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    EXPECT_EQ(DesktopParseMime(DesktopReadFile(mimePath)).count(QStringLiteral("application/x-lindorel-gedcom")), 0u);
    EXPECT_FALSE(DesktopReadFile(desktopPath).contains("x-lindorel-gedcom"));

    // At start the shipped pictures were installed, one per file type.
    const QString icons = data + QStringLiteral("/icons/hicolor/scalable/");
    EXPECT_TRUE(QFile::exists(icons + QStringLiteral("apps/lindorel.svg")));
    EXPECT_TRUE(QFile::exists(icons + QStringLiteral("mimetypes/application-x-lindorel-report.svg")));

    // The image folder's pictures come first; the installation's fill the
    // rest.
    ASSERT_TRUE(QDir(data + QStringLiteral("/icons")).removeRecursively());
    const QString images = Home() + QStringLiteral("/images");
    AppTestWriteFile(images + QStringLiteral("/icons/hicolor/scalable/apps/lindorel.svg"), "<svg id='app'/>");
    AppTestWriteFile(images + QStringLiteral("/icons/hicolor/scalable/mimetypes/application-x-lindorel-query.svg"),
                     "<svg id='query'/>");
    const QString savedImages = UiImageFolder();
    UiSetImageFolder(images);
    const bool ok = m_app->RegisterFileTypes();
    UiSetImageFolder(savedImages);
    ASSERT_TRUE(ok);
    EXPECT_EQ(DesktopReadFile(icons + QStringLiteral("apps/lindorel.svg")), QByteArray("<svg id='app'/>"));
    EXPECT_EQ(DesktopReadFile(icons + QStringLiteral("mimetypes/application-x-lindorel-query.svg")),
              QByteArray("<svg id='query'/>"));
    QString installed;
    ASSERT_TRUE(m_app->GetInstallationFolder(installed));
    EXPECT_EQ(DesktopReadFile(icons + QStringLiteral("mimetypes/application-x-lindorel-report.svg")),
              DesktopReadFile(installed +
                              QStringLiteral("/Program/ui/icons/hicolor/scalable/mimetypes/application-x-lindorel-report.svg")));
}

// Catches the desktop's databases not refreshed after a change.
TEST_F(Desktop, FileTypes_RefreshProgramsRunOnTheUsersFolders)
{
    const QString bin = Home() + QStringLiteral("/bin");
    const QString log = Home() + QStringLiteral("/refresh.log");
    for (const char *program : {"update-mime-database", "update-desktop-database"}) {
        const QString path = bin + QLatin1Char('/') + QLatin1String(program);
        AppTestWriteFile(path, QStringLiteral("#!/bin/sh\necho \"%1 $1\" >> \"%2\"\n")
                                   .arg(QLatin1String(program), log)
                                   .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", (bin + QStringLiteral(":/bin:/usr/bin")).toUtf8());
    m_app = std::make_unique<CQkApp>();
    Prefs::registerForGedcom = true;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    const QString data = Home() + QStringLiteral("/data");
    QElapsedTimer timer;
    timer.start();
    QByteArray text;
    while (timer.elapsed() < 10000 * kAppTestSlowBuildFactor) {
        text = DesktopReadFile(log);
        if (text.count('\n') >= 2)
            break;
        QThread::msleep(20);
    }
    EXPECT_TRUE(text.contains(("update-mime-database " + data + "/mime\n").toUtf8())) << text.constData();
    EXPECT_TRUE(text.contains(("update-desktop-database " + data + "/applications\n").toUtf8())) << text.constData();
}

// Catches two runs of a refresh program on one folder at once: each writes
// the database and renames it into place, so the one that renames last wins,
// perhaps with the list it read before the later change. A change made while
// a refresh runs is refreshed once that run has ended, and the database
// (here a copy of the list the program read) ends with the last list.
TEST_F(Desktop, FileTypes_AChangeDuringARefreshIsRefreshedAfterIt)
{
    const QString bin = Home() + QStringLiteral("/slowbin");
    const QString log = Home() + QStringLiteral("/slow-refresh.log");
    for (const char *program : {"update-mime-database", "update-desktop-database"}) {
        const QString path = bin + QLatin1Char('/') + QLatin1String(program);
        AppTestWriteFile(path, QStringLiteral("#!/bin/sh\n"
                                              "echo \"start %1\" >> \"%2\"\n"
                                              "[ -f \"$1/packages/lindorel.xml\" ] && "
                                              "cp \"$1/packages/lindorel.xml\" \"$1/read.$$\"\n"
                                              "sleep 0.4\n"
                                              "[ -f \"$1/read.$$\" ] && mv \"$1/read.$$\" \"$1/database\"\n"
                                              "echo \"end %1\" >> \"%2\"\n")
                                   .arg(QLatin1String(program), log)
                                   .toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", (bin + QStringLiteral(":/bin:/usr/bin")).toUtf8());
    m_app = std::make_unique<CQkApp>();
    Prefs::registerForGedcom = false;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    // Changed at once, then asked again without a change (no third run).
    Prefs::registerForGedcom = true;
    ASSERT_TRUE(m_app->RegisterFileTypes());
    ASSERT_TRUE(m_app->RegisterFileTypes());
    QElapsedTimer timer;
    timer.start();
    QByteArray text;
    while (timer.elapsed() < 20000 * kAppTestSlowBuildFactor) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        text = DesktopReadFile(log);
        if (text.count("end ") >= 4)
            break;
        QThread::msleep(20);
    }
    CQkApp::FinishFileTypeRefresh();
    text = DesktopReadFile(log);
    for (const char *program : {"update-mime-database", "update-desktop-database"}) {
        SCOPED_TRACE(program);
        QStringList runs;
        for (const QByteArray &line : text.split('\n'))
            if (line.endsWith(QByteArray(" ") + program))
                runs << QString::fromLatin1(line.left(line.indexOf(' ')));
        EXPECT_EQ(runs, QStringList({"start", "end", "start", "end"})) << text.constData();
    }
    const QByteArray database = DesktopReadFile(Home() + QStringLiteral("/data/mime/database"));
    EXPECT_EQ(DesktopParseMime(database).count(QStringLiteral("application/x-lindorel-gedcom")), 1u);
}

// ---------------------------------------------------------------------------
// Drops on the main window

// Catches drops taken without a media insertion, refused with one, files
// in the temporary folder not marked so, a picture address not fetched, or
// plain text taken as a file.
TEST_F(Desktop, Drops_FilesPicturePathsAndAddressesGoToTheMediaInsertion)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString picture = Home() + QStringLiteral("/pictures/Ann.png");
    const QString temporary = Home() + QStringLiteral("/tmp/pasted.png");
    AppTestWriteFile(picture, DesktopPngBytes());
    AppTestWriteFile(temporary, DesktopPngBytes());
    {
        // The program's own insertion: two pictures become two media records
        // named after their files, in one undo step.
        const QString second = Home() + QStringLiteral("/pictures/Bob.png");
        AppTestWriteFile(second, DesktopPngBytes());
        CDataNode *media = CDataNode::GetRecordRoot(7);
        ASSERT_NE(media, nullptr);
        const int before = media->CountChildren(0);
        const int steps = CUndoLog::GetStepCount();
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(second)});
        m_dialogs->Push(QStringLiteral("link"));   // the copy question: link where they lie
        EXPECT_EQ(Drop(files), std::make_pair(true, true));
        ASSERT_EQ(media->CountChildren(0), before + 2);
        auto *last = dynamic_cast<CObjRec *>(media->GetLastChild());
        auto *previous = last ? dynamic_cast<CObjRec *>(last->GetPrevSibling()) : nullptr;
        ASSERT_TRUE(last && previous);
        EXPECT_EQ(previous->GetFilePath(), picture);
        EXPECT_EQ(last->GetFilePath(), second);
        EXPECT_EQ(previous->GetTitle(), QStringLiteral("Ann"));
        EXPECT_EQ(CUndoLog::GetStepCount(), steps + 1);
        ASSERT_TRUE(CUndoLog::Undo());
        EXPECT_EQ(media->CountChildren(0), before);
    }

    // A media insertion of the test's own from here on.
    std::vector<UtMediaInsertRequest> requests;
    QByteArray downloaded;
    CQkApp::SetMediaInserter([&](const UtMediaInsertRequest &r) {
        requests.push_back(r);
        downloaded = DesktopReadFile(r.files.value(0));
        return int(r.files.size());
    });

    // A file list.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(picture), QUrl::fromLocalFile(Home() + QStringLiteral("/pictures/B.jpg"))});
    EXPECT_EQ(Drop(files), std::make_pair(true, true));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].files, QStringList({picture, Home() + QStringLiteral("/pictures/B.jpg")}));
    EXPECT_FALSE(requests[0].fromTemporary);
    EXPECT_EQ(requests[0].window, m_frame);

    // A file in the system's temporary folder.
    QMimeData pasted;
    pasted.setUrls({QUrl::fromLocalFile(temporary)});
    EXPECT_EQ(Drop(pasted), std::make_pair(true, true));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[1].fromTemporary);

    // A path to a picture as text.
    QMimeData path;
    path.setText(picture);
    EXPECT_EQ(Drop(path), std::make_pair(true, true));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].files, QStringList{picture});

    // A picture's address: fetched, handed over as a temporary file named
    // after the address, removed afterwards.
    const QByteArray png = DesktopPngBytes();
    DesktopPictureServer server(png);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QMimeData address;
    address.setText(QStringLiteral("http://127.0.0.1:%1/photos/Wedding.png").arg(server.serverPort()));
    EXPECT_EQ(Drop(address), std::make_pair(true, true));
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(requests[3].fromTemporary);
    EXPECT_EQ(requests[3].suggestedName, QStringLiteral("Wedding"));
    EXPECT_EQ(downloaded, png);
    EXPECT_FALSE(QFile::exists(requests[3].files.value(0)));
    EXPECT_TRUE(server.m_request.startsWith("GET /photos/Wedding.png"));

    // Plain text is refused.
    QMimeData text;
    text.setText(QStringLiteral("Ann Ashworth, born 1850"));
    EXPECT_EQ(Drop(text), std::make_pair(false, false));
    EXPECT_EQ(requests.size(), 4u);
}

// Catches a picture from a temporary folder or a web address dropped on a
// stand-alone GEDCOM file adding nothing and saying nothing (there is no
// project Media folder): it is kept in the "Media" folder beside the file,
// or, while the file has no path, refused with the reason.
TEST_F(Desktop, Drops_TemporaryPicturesOnAStandaloneFileAreKeptBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const QString standalone = CopyFixture(QStringLiteral("standalone.ged"));
    m_dialogs->Push(standalone);
    ASSERT_TRUE(Run(CommandId::FileOpen));
    SpinIdle(5);
    ASSERT_EQ(m_app->GetDocPathName(), standalone);
    ASSERT_FALSE(m_app->IsProjectMode());
    const QString mediaFolder = QFileInfo(standalone).absolutePath() + QStringLiteral("/Media");
    CDataNode *media = CDataNode::GetRecordRoot(7);
    ASSERT_NE(media, nullptr);
    const QByteArray png = DesktopPngBytes();

    // A file in the temporary folder: copied beside the GEDCOM file.
    const QString temporary = Home() + QStringLiteral("/tmp/pasted.png");
    AppTestWriteFile(temporary, png);
    int before = media->CountChildren(0);
    QMimeData pasted;
    pasted.setUrls({QUrl::fromLocalFile(temporary)});
    EXPECT_EQ(Drop(pasted), std::make_pair(true, true));
    ASSERT_EQ(media->CountChildren(0), before + 1);
    auto *record = dynamic_cast<CObjRec *>(media->GetLastChild());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetFilePath(), mediaFolder + QStringLiteral("/pasted.png"));
    EXPECT_EQ(DesktopReadFile(record->GetFilePath()), png);

    // A picture's address: downloaded, kept under the address's name (a
    // second drop of the same name gets a number), the download removed.
    DesktopPictureServer server(png);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    for (const QString &expected : {QStringLiteral("/Wedding.png"), QStringLiteral("/Wedding (2).png")}) {
        SCOPED_TRACE(expected.toStdString());
        before = media->CountChildren(0);
        QMimeData address;
        address.setText(QStringLiteral("http://127.0.0.1:%1/photos/Wedding.png").arg(server.serverPort()));
        EXPECT_EQ(Drop(address), std::make_pair(true, true));
        ASSERT_EQ(media->CountChildren(0), before + 1);
        record = dynamic_cast<CObjRec *>(media->GetLastChild());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetFilePath(), mediaFolder + expected);
        EXPECT_EQ(DesktopReadFile(record->GetFilePath()), png);
    }
    EXPECT_TRUE(QDir(Home() + QStringLiteral("/tmp")).entryList({QStringLiteral("~qk*")}, QDir::Files).isEmpty());

    // A new file that was never saved has no folder: the drop says why.
    ASSERT_TRUE(Run(CommandId::FileNew));
    SpinIdle(5);
    ASSERT_FALSE(m_app->IsProjectMode());
    ASSERT_TRUE(m_app->GetDocPathName().isEmpty());
    media = CDataNode::GetRecordRoot(7);
    ASSERT_NE(media, nullptr);
    before = media->CountChildren(0);
    const int asked = Script().Count();
    AppTestWriteFile(temporary, png);
    EXPECT_EQ(Drop(pasted), std::make_pair(true, true));
    EXPECT_EQ(media->CountChildren(0), before);
    ASSERT_EQ(Script().Count(), asked + 1);
    EXPECT_TRUE(Script().Texts().last().startsWith(QStringLiteral("The picture could not be added.")));
    EXPECT_TRUE(Script().Texts().last().contains(QStringLiteral("Save the file and try again.")));
}

// Catches drops taken while the frame is disabled or no project is open.
TEST_F(Desktop, Drops_RefusedWhileTheFrameIsDisabledOrNoProjectIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    int inserted = 0;
    CQkApp::SetMediaInserter([&](const UtMediaInsertRequest &) { return ++inserted; });
    const QString picture = Home() + QStringLiteral("/pictures/Ann.png");
    AppTestWriteFile(picture, DesktopPngBytes());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(picture)});

    m_frame->setEnabled(false);
    EXPECT_EQ(Drop(files), std::make_pair(false, false));
    m_frame->setEnabled(true);
    EXPECT_EQ(Drop(files), std::make_pair(true, true));
    EXPECT_EQ(inserted, 1);

    m_app->CloseProject(false, true);
    SpinIdle(5);
    ASSERT_TRUE(m_app->IsProjectModeWithoutProject());
    EXPECT_EQ(Drop(files), std::make_pair(false, false));
    EXPECT_EQ(inserted, 1);
}

// ---------------------------------------------------------------------------
// Printing

// Catches one window's Print Setup changing another window's printer.
TEST_F(Desktop, Printers_EachWindowKeepsItsOwnSettings)
{
    InstallPrinters();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(Run(CommandId::ViewQueryWindow));
    SpinIdle(5);
    CSubView *query = m_app->GetActiveSubView();
    ASSERT_NE(query, nullptr);
    ASSERT_NE(query, diagram);
    ASSERT_TRUE(query->GetDefaultPrinter());
    // The Query Window's page follows its query's orientation: portrait.
    auto *queryWindow = dynamic_cast<CQuerySubView *>(query);
    ASSERT_NE(queryWindow, nullptr);
    QComboBox *orientation = queryWindow->Window()->GeneralPage()->OrientationBox();
    orientation->setCurrentIndex(1);
    emit orientation->activated(1);
    EXPECT_EQ(query->ReadOrientation(), 1);

    // Print Setup in the Diagram Window: landscape.
    ActivateViewFrame(diagram->GetParentView());
    SpinIdle(5);
    ASSERT_EQ(m_app->GetActiveSubView(), diagram);
    m_dialogs->Push(QStringLiteral("landscape"));
    ASSERT_TRUE(Run(CommandId::FilePrintSetup));
    EXPECT_EQ(diagram->GetPrintOrientation(), 2);
    EXPECT_EQ(diagram->ReadOrientation(), 2);
    EXPECT_EQ(diagram->GetPrinter()->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NE(diagram->GetPrinter(), query->GetPrinter());
    EXPECT_EQ(query->ReadOrientation(), 1);
    EXPECT_EQ(query->GetPrinter()->pageLayout().orientation(), QPageLayout::Portrait);

    // Cancelling Print Setup changes nothing.
    ASSERT_TRUE(Run(CommandId::FilePrintSetup));
    EXPECT_EQ(diagram->ReadOrientation(), 2);

    // The printer size follows the orientation: wider than tall now.
    int width = 0, height = 0;
    diagram->GetPrinterPageSize(width, height, false);
    EXPECT_GT(width, height);
    query->GetPrinterPageSize(width, height, false);
    EXPECT_LT(width, height);
    EXPECT_EQ(diagram->GetCachedPrinterDC(false), diagram->GetPrinter());
}

// Catches a Print Setup that is a print dialog instead of the page set-up,
// or one that forgets what was chosen: File > Print Setup's dialog is the
// page set-up of the window's printer, titled "Print Setup", and accepting it
// keeps the orientation and paper chosen in the printer.
TEST(PrintSetupDialog, IsAPageSetupThatKeepsOrientationAndPaper)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    std::unique_ptr<QDialog> dialog = MakePrintSetupDialog(&printer, nullptr);
    ASSERT_NE(qobject_cast<QPageSetupDialog *>(dialog.get()), nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Print Setup"));
    EXPECT_TRUE(dialog->findChildren<QPrintDialog *>().isEmpty());
    QString chosenPaper;
    QTimer::singleShot(0, dialog.get(), [&] {
        if (auto *landscape = dialog->findChild<QRadioButton *>(QStringLiteral("landscape")))
            landscape->click();
        if (auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("pageSizeCombo"))) {
            for (int i = 0; i < paper->count(); ++i)
                if (paper->itemText(i).contains(QLatin1String("Letter")) && !paper->itemText(i).contains(QLatin1String("Legal"))) {
                    paper->setCurrentIndex(i);
                    chosenPaper = paper->itemText(i);
                    break;
                }
        }
        dialog->accept();
    });
    ASSERT_EQ(dialog->exec(), int(QDialog::Accepted));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    ASSERT_FALSE(chosenPaper.isEmpty()) << "the dialog offers the paper sizes";
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
}

// Catches the Query Window printing in an orientation other than its query's:
// the printer follows the query (the shipped queries print landscape, the
// General page's choice turns it), and a Print Setup that turns the page
// gives the query the new orientation, shown on the General page.
TEST_F(Desktop, Printers_TheQueryWindowsPageFollowsItsQuery)
{
    CQuerySubView *sub = OpenQueryWindowWithPrinters();
    ASSERT_NE(sub, nullptr);
    CQkQuery *query = sub->Window()->GetQuery();
    ASSERT_EQ(query->orientation, 0);   // landscape; the stand-in printer is portrait
    EXPECT_EQ(sub->ReadOrientation(), 2);

    QComboBox *box = sub->Window()->GeneralPage()->OrientationBox();
    m_dialogs->Push(QStringLiteral("portrait"));
    ASSERT_TRUE(Run(CommandId::FilePrintSetup));
    EXPECT_EQ(sub->ReadOrientation(), 1);
    EXPECT_EQ(query->orientation, 1);
    EXPECT_EQ(box->currentText(), QStringLiteral("Portrait"));
    EXPECT_EQ(query->modifiedLists, 1);   // a standard query: marked, not written

    // Landscape chosen on the General page: the next print is landscape.
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(query->orientation, 0);
    EXPECT_TRUE(sub->IsReadyToPreview());
    EXPECT_EQ(sub->ReadOrientation(), 2);
    EXPECT_EQ(sub->GetPreviewPageLayout().orientation(), QPageLayout::Landscape);
}

// Catches a print job whose dialog turned the page without the query keeping
// it: the printer takes the query's orientation before the dialog, the job
// prints in the one the dialog ended with, and the query (and its General
// page) keeps that afterwards, so the next idle pass does not turn it back.
// A cancelled dialog changes nothing.
TEST_F(Desktop, Printers_TheQueryKeepsThePrintDialogsOrientation)
{
    CQuerySubView *sub = OpenQueryWindowWithPrinters();
    ASSERT_NE(sub, nullptr);
    CQkQuery *query = sub->Window()->GetQuery();
    ASSERT_EQ(query->orientation, 0);   // landscape
    QTemporaryDir dir;
    sub->GetPrinter()->setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
    QComboBox *box = sub->Window()->GeneralPage()->OrientationBox();

    const struct
    {
        const char *answer;   // empty: Cancel
        int after;            // the query's orientation afterwards (0 landscape, 1 portrait)
    } cases[] = {
        {"all portrait", 1},
        {"pages 1 landscape", 0},
        {"", 0},   // cancelled: as it was
        {"all", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        m_dialogs->Push(QString::fromLatin1(c.answer));
        const int dialogsBefore = int(m_dialogs->Starts().size());
        ASSERT_TRUE(Run(CommandId::FilePrint));
        ASSERT_EQ(int(m_dialogs->Starts().size()), dialogsBefore + 1);
        EXPECT_EQ(query->orientation, c.after);
        EXPECT_EQ(box->currentIndex(), c.after);
        SpinIdle(3);
        EXPECT_EQ(sub->ReadOrientation(), c.after == 1 ? 1 : 2);
        EXPECT_EQ(sub->GetPreviewPageLayout().orientation(),
                  c.after == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    }
}

// Catches a print dialog that fails on a printer removed since it was
// chosen instead of starting again from the default printer, and the size
// of a window without any printer.
TEST_F(Desktop, Printers_ARemovedPrinterIsReplacedByTheDefault)
{
    InstallPrinters();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubView *sub = m_app->GetActiveSubView();
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(sub->GetDefaultPrinter());
    QPrinter *before = sub->GetPrinter();
    const int made = m_printersMade;
    TestPrinters().SetPrinterExists([](const QString &) { return false; });
    m_dialogs->Push(QStringLiteral("landscape"));
    ASSERT_TRUE(sub->PrintSetup());
    EXPECT_EQ(m_printersMade, made + 1);
    EXPECT_NE(sub->GetPrinter(), before);
    EXPECT_EQ(sub->ReadOrientation(), 2);

    // No printer at all: no size unless the screen may stand in.
    TestPrinters().SetDefaultPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
    TestPrinters().SetPrinterExists(nullptr);
    ASSERT_FALSE(sub->GetDefaultPrinter());
    int width = -1, height = -1;
    sub->GetPrinterPageSize(width, height, false);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    sub->ReleaseCachedPrinterDC();
    sub->GetPrinterPageSize(width, height, true);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

// Catches a page range the dialog chose not reaching the job, a range past
// the window's pages, and a preview that asks for pages.
TEST_F(Desktop, Printing_PageRangesOfAJob)
{
    InstallPrinters();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubView *sub = m_app->GetActiveSubView();
    ASSERT_NE(sub, nullptr);
    const struct
    {
        const char *answer;   // nullptr: Cancel
        int minPage, maxPage;
        bool preview, ok;
        int from, to;
    } cases[] = {
        {"all", 1, 5, false, true, 1, 5},
        {"pages 2-3", 1, 5, false, true, 2, 3},
        {"pages 4", 1, 5, false, true, 4, 4},
        {"pages 0-9", 1, 5, false, true, 1, 5},
        {"pages 3-2", 1, 5, false, true, 3, 3},
        {nullptr, 1, 5, false, false, 0, 0},
        {"all", 3, 1, false, true, 3, 3},          // the last page raised to the first
        {nullptr, 1, 4, true, true, 1, 4},         // a preview asks nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(cancel)");
        CUtDialogScript script;
        if (c.answer)
            script.Push(QString::fromLatin1(c.answer));
        CSubViewPrintInfo info;
        info.minPage = c.minPage;
        info.maxPage = c.maxPage;
        info.preview = c.preview;
        EXPECT_EQ(sub->DoPreparePrinting(info), c.ok);
        EXPECT_EQ(script.Starts().size(), c.preview ? 0 : 1);
        if (!c.ok)
            continue;
        EXPECT_EQ(info.fromPage, c.from);
        EXPECT_EQ(info.toPage, c.to);
    }
}

// Catches a PDF page larger than the PDF road allows, or one that does not
// follow the window's paper and orientation.
TEST_F(Desktop, Pdf_PagesFollowTheWindowAndAreClamped)
{
    const struct
    {
        int width, length;
        double mmWidth, mmLength;
    } cases[] = {{2100, 2970, 210.0, 297.0}, {40000, 2970, 3276.7, 297.0}, {5000, 99999, 500.0, 3276.7}};
    for (const auto &c : cases) {
        const QSizeF size = CSubView::GetPdfPrinterDevice(c.width, c.length).pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(size.width(), c.mmWidth, 0.2) << c.width;
        EXPECT_NEAR(size.height(), c.mmLength, 0.2) << c.length;
    }
    InstallPrinters();
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubView *sub = m_app->GetActiveSubView();
    ASSERT_NE(sub, nullptr);
    sub->SetPrintOrientation(2, false);
    EXPECT_EQ(sub->MakePdfDeviceFromPrinter().orientation(), QPageLayout::Landscape);   // A4 without settings
    ASSERT_TRUE(sub->GetDefaultPrinter());
    sub->GetPrinter()->setPageSize(QPageSize(QPageSize::Letter));
    EXPECT_EQ(sub->MakePdfDeviceFromPrinter().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(sub->MakePdfDeviceFromPrinter().orientation(), QPageLayout::Landscape);
}

// Catches the PDF folder forgotten, or changed by a cancelled save.
TEST_F(Desktop, Pdf_FolderOfTheLastFileKeptAfterACancel)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    const QString folder = Home() + QStringLiteral("/pdfs");
    QDir().mkpath(folder);
    m_dialogs->Push(QStringLiteral("layout"));   // the pages of the page layout
    m_dialogs->Push(folder + QStringLiteral("/First.pdf"));
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    ASSERT_TRUE(QFile::exists(folder + QStringLiteral("/First.pdf")));
    EXPECT_EQ(diagram->GetPdfOutputFolder(), folder);
    QString remembered;
    m_app->GetDialogFolder(3, remembered);
    EXPECT_EQ(QDir::cleanPath(remembered), folder);

    // Cancelled: nothing written, the folder stays and is offered again.
    m_dialogs->Push(QStringLiteral("layout"));
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    m_app->GetDialogFolder(3, remembered);
    EXPECT_EQ(QDir::cleanPath(remembered), folder);
    m_dialogs->Push(QStringLiteral("layout"));
    ASSERT_TRUE(Run(CommandId::DiagramSaveAsPdf));
    ASSERT_FALSE(m_dialogs->Starts().isEmpty());
    EXPECT_TRUE(m_dialogs->Starts().constLast().startsWith(folder + QLatin1Char('/')))
        << m_dialogs->Starts().constLast().toStdString();
}

// ---------------------------------------------------------------------------
// Print preview

// The fault: a person box turned clipping off after drawing its text, so in
// the preview (pages recorded as pictures) every box and line after the first
// ran past the page's printable area. Each page, recorded and played back,
// leaves everything outside its area untouched.
TEST_F(Desktop, PrintPreview_DiagramPagesStayInsideTheirArea)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    const QRect area(0, 0, 600, 800);
    const int pages = diagram->GetPrintPageCount();
    ASSERT_GE(pages, 1);
    for (int page = 0; page < pages; ++page) {
        QPicture picture;
        {
            QPainter painter(&picture);
            painter.setClipRect(area);
            diagram->PrintPage(painter, area, page);
        }
        QImage played(area.width() + 200, area.height() + 200, QImage::Format_RGB32);
        played.fill(Qt::white);
        {
            QPainter painter(&played);
            painter.drawPicture(0, 0, picture);
        }
        int outside = 0;
        for (int y = 0; y < played.height(); ++y)
            for (int x = area.width(); x < played.width(); ++x)
                outside += played.pixel(x, y) != qRgb(255, 255, 255);
        for (int y = area.height(); y < played.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                outside += played.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(outside, 0) << "page " << page + 1;
    }
}

// Catches a preview that is offered where there are no pages, shows other
// pages than printing would, cannot page, or leaves the menus and the
// navigation bar of the preview behind.
TEST_F(Desktop, PrintPreview_ShowsTheDiagramsPagesAndRestoresTheFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(Enabled(CommandId::FilePrintPreview));   // the Focus Window has no pages
    EXPECT_FALSE(m_frame->Commands()->DisabledReason(CommandId::FilePrintPreview).isEmpty());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    m_frame->ShowNavigationBar(true);
    ASSERT_EQ(m_frame->GetMenuKind(), SubViewKind::Diagram);

    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    ASSERT_TRUE(m_frame->IsInPrintPreview());
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_FALSE(m_frame->GetNavigationBar()->isVisible());
    EXPECT_EQ(m_frame->GetMenuKind(), -1);
    EXPECT_FALSE(Enabled(CommandId::FilePrintPreview));   // one preview at a time
    EXPECT_EQ(preview->PageCount(), diagram->GetPrintPageCount());
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_FALSE(preview->Button(QStringLiteral("Previous"))->isEnabled());
    if (preview->PageCount() > 1) {
        preview->Button(QStringLiteral("Next"))->click();
        EXPECT_EQ(preview->CurrentPage(), 2);
        EXPECT_TRUE(preview->Button(QStringLiteral("Previous"))->isEnabled());
    }
    const qreal zoom = preview->View()->zoomFactor();
    preview->Button(QStringLiteral("ZoomIn"))->click();
    EXPECT_GT(preview->View()->zoomFactor(), zoom);

    // Switching windows meanwhile does not bring a window's menu back.
    m_frame->SetMenuForSubView(diagram);
    EXPECT_EQ(m_frame->GetMenuKind(), -1);

    preview->Button(QStringLiteral("Close"))->click();
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->PreviewFrame(), nullptr);
    EXPECT_TRUE(m_frame->GetNavigationBar()->isVisible());
    EXPECT_EQ(m_frame->GetMenuKind(), SubViewKind::Diagram);
    EXPECT_TRUE(Enabled(CommandId::FilePrintPreview));
}

// Catches a preview of a diagram of several pages that shows one page where
// two belong side by side, Next and Prev that skip or overrun pages, and a
// Two Page/One Page switch that does not switch: the preview opens on pages
// 1-2, Next moves one page, the last view shows the last two pages, One Page
// shows the current page alone; the Query Window (one page per view) opens on
// one page.
TEST_F(Desktop, PrintPreview_ShowsTwoPagesOfADiagramOfSeveral)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    diagram->View()->Options().scaling = 40000;
    diagram->View()->OnOptionsChanged(1, false);
    const int pages = diagram->GetPrintPageCount();
    ASSERT_GE(pages, 3) << "a diagram of several pages";
    EXPECT_EQ(diagram->GetPreviewPagesShown(), 2);

    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    CQkPreviewFrame *preview = m_frame->PreviewFrame();
    ASSERT_NE(preview, nullptr);
    SpinIdle(3);
    EXPECT_EQ(preview->PageCount(), pages);
    EXPECT_EQ(preview->PagesShown(), 2);
    ASSERT_NE(preview->SecondView(), nullptr);
    EXPECT_TRUE(preview->SecondView()->isVisibleTo(preview));
    EXPECT_EQ(preview->CurrentPage(), 1);
    EXPECT_EQ(preview->View()->currentPage(), 1);
    EXPECT_EQ(preview->SecondView()->currentPage(), 2);
    EXPECT_EQ(preview->Button(QStringLiteral("Pages"))->text(), QStringLiteral("&One Page"));
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("PageLabel"))->text(),
              QStringLiteral("Pages 1-2 of %1").arg(pages));

    preview->Button(QStringLiteral("Next"))->click();
    SpinIdle(2);
    EXPECT_EQ(preview->CurrentPage(), 2);
    EXPECT_EQ(preview->View()->currentPage(), 2);
    EXPECT_EQ(preview->SecondView()->currentPage(), 3);
    for (int i = 0; i < pages + 2; ++i)
        if (preview->Button(QStringLiteral("Next"))->isEnabled())
            preview->Button(QStringLiteral("Next"))->click();
    SpinIdle(2);
    EXPECT_EQ(preview->CurrentPage(), pages - 1) << "the last view shows the last two pages";
    EXPECT_EQ(preview->findChild<QLabel *>(QStringLiteral("PageLabel"))->text(),
              QStringLiteral("Pages %1-%2 of %2").arg(pages - 1).arg(pages));
    EXPECT_FALSE(preview->Button(QStringLiteral("Next"))->isEnabled());

    preview->Button(QStringLiteral("Pages"))->click();
    SpinIdle(2);
    EXPECT_EQ(preview->PagesShown(), 1);
    EXPECT_EQ(preview->View()->currentPage(), pages - 1);
    EXPECT_FALSE(preview->SecondView()->isVisibleTo(preview));
    EXPECT_EQ(preview->Button(QStringLiteral("Pages"))->text(), QStringLiteral("&Two Page"));
    EXPECT_TRUE(preview->Button(QStringLiteral("Next"))->isEnabled()) << "one page: the last page is still to come";
    preview->Button(QStringLiteral("Next"))->click();
    EXPECT_EQ(preview->CurrentPage(), pages);
    preview->Button(QStringLiteral("Pages"))->click();
    EXPECT_EQ(preview->PagesShown(), 2);
    EXPECT_EQ(preview->CurrentPage(), pages - 1);
    preview->Button(QStringLiteral("Close"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_frame->PreviewFrame(), nullptr);
}

// Catches a preview left pointing at a window that was closed.
TEST_F(Desktop, PrintPreview_EndsWhenItsWindowCloses)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    CSubViewRelTree *diagram = OpenDiagram();
    ASSERT_NE(diagram, nullptr);
    ASSERT_TRUE(Run(CommandId::FilePrintPreview));
    ASSERT_TRUE(m_frame->IsInPrintPreview());
    diagram->GetParentView()->GetFrame()->close();
    SpinIdle(5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SpinIdle(5);
    EXPECT_FALSE(m_frame->IsInPrintPreview());
    EXPECT_TRUE(m_frame->MdiArea()->isEnabled());
}

// ---------------------------------------------------------------------------
// Backup Options

// Catches Backup Options greyed or opening another dialog.
TEST_F(Desktop, BackupOptions_OpensThePreferences)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Enabled(CommandId::BackupOptions));
    m_dialogs->Push(QStringLiteral("cancel"));
    ASSERT_TRUE(Run(CommandId::BackupOptions));
    ASSERT_EQ(m_dialogs->Starts().size(), 1);
}

// Catches pages drawn past their printable area (into the margins), and a
// printer's page range not honoured.
TEST_F(Desktop, Printing_PagesClippedToTheirAreaAndRangeHonoured)
{
    DesktopPageProbe probe;
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QPdfWriter writer(&buffer);
    ASSERT_TRUE(probe.PrintTo(writer));
    EXPECT_EQ(probe.pages, std::vector<int>({0, 1, 2}));
    EXPECT_EQ(probe.clipped, std::vector<bool>({true, true, true}));

    DesktopPageProbe ranged;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Home() + QStringLiteral("/ranged.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_TRUE(ranged.PrintTo(printer));
    EXPECT_EQ(ranged.pages, std::vector<int>({1, 2}));
}

// Catches the application's printer orientation taken from a window's, lost,
// or reported portrait without any printer.
TEST_F(Desktop, Printers_TheApplicationsOrientationStandsApart)
{
    CQkApp::ForgetDefaultPrinterSettings();
    TestPrinters().SetDefaultPrinterMaker([] { return std::unique_ptr<QPrinter>(); });
    CQkApp::SetDefaultPrinterOrientation(true, false);
    EXPECT_TRUE(CQkApp::IsDefaultPrinterLandscape());   // no printer: nothing says portrait

    InstallPrinters();
    CQkApp::SetDefaultPrinterOrientation(false, false);
    EXPECT_FALSE(CQkApp::IsDefaultPrinterLandscape());  // the default printer's portrait
    CQkApp::SetDefaultPrinterOrientation(true, true);
    EXPECT_TRUE(CQkApp::IsDefaultPrinterLandscape());
    const int made = m_printersMade;
    CQkApp::SetDefaultPrinterOrientation(true, false);
    EXPECT_FALSE(CQkApp::IsDefaultPrinterLandscape());
    EXPECT_EQ(m_printersMade, made);                     // the settings are kept, not made again

    DesktopPageProbe window;
    window.SetPrintOrientation(2, true);
    EXPECT_EQ(window.ReadOrientation(), 2);
    EXPECT_FALSE(CQkApp::IsDefaultPrinterLandscape());
    CQkApp::ForgetDefaultPrinterSettings();
}
