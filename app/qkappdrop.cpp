// Files and pictures dropped on the main window: the frame's drop target,
// the application's side of the drop helpers (ui/droptarget.h) and the road
// to the media insertion, which the media feature registers.

#include "app/mainframe.h"
#include "app/qkapp.h"
#include "media/ui/copytoprojdlg.h"
#include "media/ui/mediainsert.h"
#include "model/tree/datanode.h"
#include "ui/droptarget.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

std::function<int(const UtMediaInsertRequest &)> &mediaInserter()
{
    static std::function<int(const UtMediaInsertRequest &)> inserter;
    return inserter;
}

// What the drop helpers hand to the application.
class AppMediaInsertSink : public CUMediaInsertSink
{
public:
    bool OnDropFiles(const UtMediaInsertRequest &request) override
    {
        CQkApp *app = QkApp();
        return app && app->OnDropFiles(request);
    }
    int InsertMediaFiles(const UtMediaInsertRequest &request) override
    {
        CQkApp *app = QkApp();
        return app ? app->InsertMediaFiles(request) : 0;
    }
};

AppMediaInsertSink g_appMediaSink;

// The main frame's drop target: files, picture paths and picture addresses,
// while the application can take them.
class MainFrameDropSink : public QObject, public CUDropTargetSink
{
public:
    MainFrameDropSink(CQkApp *app, QObject *parent) : QObject(parent), m_app(app) {}

    int OnDragEnter(QWidget *, const QMimeData *data, int, const QPoint &) override { return effect(data); }
    int OnDragOver(QWidget *, const QMimeData *data, int, const QPoint &) override { return effect(data); }
    bool OnDrop(QWidget *window, const QMimeData *data, int, const QPoint &) override
    {
        if (!effect(data))
            return false;
        return ProcessDroppedData(data, 1, window, nullptr, nullptr, nullptr);
    }

private:
    int effect(const QMimeData *data) const
    {
        return m_app->CanAcceptDrops() && CanDropFileOrUrl(data) ? kDropEffectCopy : kDropEffectNone;
    }

    CQkApp *m_app;   // not owned; outlives the frame
};

// The program's media insertion: every file a new media record, linked
// from the node the caller names (none for a drop on the main frame).
int InsertDroppedMedia(const UtMediaInsertRequest &request)
{
    std::vector<CDataNode *> created;
    QStringList files = request.files;
    if (!request.fromTemporary
        && !MeAskCopyIntoProject(request.window, files, static_cast<CDataNode *>(request.context1)))
        return 0;
    const int made = MeInsertMediaFiles(files, static_cast<CDataNode *>(request.context1),
                                        request.fromTemporary, request.suggestedName, &created);
    if (request.results) {
        for (CDataNode *record : created)
            request.results->push_back(record);
    }
    return made;
}

// Whether the path lies in the system's temporary folder.
bool liesInTemporaryFolder(const QString &path)
{
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    QString folder = QFileInfo(path).absolutePath();
    const QString canonical = QDir(folder).canonicalPath();
    if (!canonical.isEmpty())
        folder = canonical;
    if (temp.isEmpty())
        return false;
    return folder.compare(temp, Qt::CaseSensitive) == 0 ||
           folder.startsWith(temp + QLatin1Char('/'), Qt::CaseSensitive);
}

} // namespace

void CQkApp::SetMediaInserter(std::function<int(const UtMediaInsertRequest &)> inserter)
{
    mediaInserter() = std::move(inserter);
}

bool CQkApp::HasMediaInserter()
{
    return bool(mediaInserter());
}

void CQkApp::InstallDropHandling()
{
    SetMediaInsertSink(&g_appMediaSink);
    // The program's own insertion, unless one is set already (tests).
    if (!HasMediaInserter())
        SetMediaInserter(&InsertDroppedMedia);
    if (CMainFrame *frame = GetMainFrame())
        frame->RegisterDropTarget();
}

bool CQkApp::CanAcceptDrops() const
{
    const CMainFrame *frame = GetMainFrame();
    return HasMediaInserter() && frame && frame->isEnabled() && !IsProjectModeWithoutProject();
}

bool CQkApp::OnDropFiles(const UtMediaInsertRequest &request)
{
    if (!CanAcceptDrops() || request.files.isEmpty())
        return false;
    if (request.window) {
        request.window->window()->raise();
        request.window->window()->activateWindow();
    }
    UtMediaInsertRequest insert = request;
    insert.fromTemporary = request.fromTemporary || liesInTemporaryFolder(insert.files.constFirst());
    InsertMediaFiles(insert);
    return true;
}

int CQkApp::InsertMediaFiles(const UtMediaInsertRequest &request)
{
    if (request.files.isEmpty() || !mediaInserter())
        return 0;
    return mediaInserter()(request);
}

void CMainFrame::RegisterDropTarget()
{
    if (findChild<CUDropTarget *>(QStringLiteral("MainFrameDropTarget"), Qt::FindDirectChildrenOnly))
        return;
    auto *target = new CUDropTarget;
    target->setParent(this);
    target->setObjectName(QStringLiteral("MainFrameDropTarget"));
    target->Register(this, new MainFrameDropSink(m_app, target));
}
