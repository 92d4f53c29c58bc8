#include "media/pictureloader.h"

#include "media/isimage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThread>
#include <QTransform>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct PicLoaderJob
{
    CPictureRequest request;
    std::vector<quint64> clients;   // ids of the clients that wait for it
};

struct PicLoaderState
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PicLoaderJob> queue;
    bool busy = false;                   // the worker decodes one job
    bool stopping = false;
    std::thread worker;
    std::atomic<int> inFlight{0};        // posted results not yet delivered
    void (*beforeDecode)() = nullptr;
    // User-interface thread only: the live clients by id.
    std::vector<std::pair<quint64, CPictureClient *>> clients;
    quint64 nextId = 1;

    ~PicLoaderState()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
    }
};

PicLoaderState &PicLoader()
{
    static PicLoaderState state;
    return state;
}

quint64 PicClientId(CPictureClient *client, bool add)
{
    PicLoaderState &g = PicLoader();
    for (const auto &c : g.clients)
        if (c.second == client)
            return c.first;
    if (!add)
        return 0;
    g.clients.emplace_back(g.nextId, client);
    return g.nextId++;
}

CPictureClient *PicClientById(quint64 id)
{
    for (const auto &c : PicLoader().clients)
        if (c.first == id)
            return c.second;
    return nullptr;
}

void PicDeliver(const CPictureResult &result, const std::vector<quint64> &ids)
{
    PicLoaderState &g = PicLoader();
    g.inFlight.fetch_sub(1);
    // A client may go away while another hears of the result: look each up
    // again.
    for (quint64 id : ids)
        if (CPictureClient *client = PicClientById(id))
            client->PictureLoaded(result);
}

void PicWorkerLoop()
{
    PicLoaderState &g = PicLoader();
    for (;;) {
        PicLoaderJob job;
        {
            std::unique_lock<std::mutex> lock(g.mutex);
            g.wake.wait(lock, [&] { return g.stopping || !g.queue.empty(); });
            if (g.stopping)
                return;
            job = std::move(g.queue.front());
            g.queue.pop_front();
            g.busy = true;
        }
        if (g.beforeDecode)
            g.beforeDecode();
        CPictureResult result = CPictureLoader::Decode(job.request);
        std::lock_guard<std::mutex> lock(g.mutex);
        g.busy = false;
        if (g.stopping)
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            continue;
        g.inFlight.fetch_add(1);
        QMetaObject::invokeMethod(
            app, [result = std::move(result), ids = std::move(job.clients)] { PicDeliver(result, ids); },
            Qt::QueuedConnection);
    }
}

} // namespace

CPictureClient::~CPictureClient()
{
    CPictureLoader::RemoveClient(this);
}

bool CPictureLoader::Request(const CPictureRequest &request, CPictureClient *client)
{
    if (!client || request.path.isEmpty())
        return false;
    PicLoaderState &g = PicLoader();
    const quint64 id = PicClientId(client, true);
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        bool joined = false;
        for (PicLoaderJob &job : g.queue) {
            if (!job.request.SameAs(request))
                continue;
            for (quint64 c : job.clients)
                if (c == id)
                    return false;
            job.clients.push_back(id);
            joined = true;
            break;
        }
        if (!joined)
            g.queue.push_back(PicLoaderJob{request, {id}});
        if (!g.worker.joinable()) {
            g.stopping = false;
            g.worker = std::thread(PicWorkerLoop);
        }
    }
    g.wake.notify_one();
    return true;
}

void CPictureLoader::RemoveClient(CPictureClient *client)
{
    PicLoaderState &g = PicLoader();
    const quint64 id = PicClientId(client, false);
    if (!id)
        return;
    std::erase_if(g.clients, [id](const auto &c) { return c.first == id; });
    std::lock_guard<std::mutex> lock(g.mutex);
    for (PicLoaderJob &job : g.queue)
        std::erase(job.clients, id);
    std::erase_if(g.queue, [](const PicLoaderJob &job) { return job.clients.empty(); });
}

int CPictureLoader::Pending()
{
    PicLoaderState &g = PicLoader();
    std::lock_guard<std::mutex> lock(g.mutex);
    return int(g.queue.size()) + (g.busy ? 1 : 0) + g.inFlight.load();
}

bool CPictureLoader::WaitIdle(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (Pending() > 0) {
        if (t.elapsed() >= milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

void CPictureLoader::SetBeforeDecodeHook(void (*hook)())
{
    PicLoader().beforeDecode = hook;
}

bool DecodePictureFile(const QString &path, int turn, QImage *out, QString *error)
{
    CISImageEx picture;
    int r = picture.LoadFile(path, CISImageEx::kNone, 0, false, false);
    if (r == CISImageEx::kOk && turn != 0)
        r = picture.Rotate(turn);
    if (r != CISImageEx::kOk || picture.IsEmpty()) {
        if (error)
            *error = CISImageEx::ErrorText(r != CISImageEx::kOk ? r : CISImageEx::kMisc);
        *out = QImage();
        return false;
    }
    // The resolution read from the file, turned with the picture.
    const bool across = turn == 90 || turn == 270;
    const int dx = across ? picture.readYRes : picture.readXRes;
    const int dy = across ? picture.readXRes : picture.readYRes;
    *out = picture.ToQImage();
    out->setDotsPerMeterX(dx > 0 ? qRound(dx / 0.0254) : 0);
    out->setDotsPerMeterY(dy > 0 ? qRound(dy / 0.0254) : 0);
    return true;
}

CPictureResult CPictureLoader::Decode(const CPictureRequest &request)
{
    CPictureResult result;
    result.request = request;
    QImage image;
    if (!DecodePictureFile(request.path, request.turn, &image, &result.error)) {
        if (result.error.isEmpty())
            result.error = QStringLiteral("Unable to load the picture.");
        return result;
    }
    result.pixels = image.size();
    const int dx = qRound(image.dotsPerMeterX() * 0.0254);
    const int dy = qRound(image.dotsPerMeterY() * 0.0254);
    result.resolution = QSize(dx > 0 ? dx : 300, dy > 0 ? dy : 300);
    if (!request.frame.IsEmpty()) {
        // The frame clamped into the picture; nothing left is no picture.
        const int l = std::max(0, request.frame.left), t = std::max(0, request.frame.top);
        const int r = std::min(image.width(), request.frame.right), b = std::min(image.height(), request.frame.bottom);
        if (r <= l || b <= t) {
            result.error = QStringLiteral("The frame lies outside the picture.");
            return result;
        }
        image = image.copy(l, t, r - l, b - t);
    }
    if (request.maxHeight > 0 && image.height() > request.maxHeight) {
        const int w = std::max(1, int((qint64(image.width()) * request.maxHeight + image.height() / 2) / image.height()));
        CISImageEx whole, shrunk;
        whole.SetImage(image);
        if (shrunk.ResizeFrom(whole, Size(w, request.maxHeight), CISImageEx::kResizeMethod) == CISImageEx::kOk)
            image = shrunk.ToQImage();
        else
            image = image.scaled(w, request.maxHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    result.image = std::move(image);
    result.ok = !result.image.isNull();
    return result;
}
