#include "ui/droptarget.h"

#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "ui/clipformats.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>

// ---------------------------------------------------------------- target

CUDropTarget::~CUDropTarget()
{
    Revoke();
}

bool CUDropTarget::Register(QWidget *window, CUDropTargetSink *sink)
{
    if (!window)
        return false;
    Revoke();
    m_sink = sink;
    m_window = window;
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    return true;
}

void CUDropTarget::Revoke()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        m_window = nullptr;
    }
}

namespace {

int keyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    int k = 0;
    if (buttons & Qt::LeftButton) k |= 1;
    if (buttons & Qt::RightButton) k |= 2;
    if (mods & Qt::ShiftModifier) k |= 4;
    if (mods & Qt::ControlModifier) k |= 8;
    if (buttons & Qt::MiddleButton) k |= 16;
    if (mods & Qt::AltModifier) k |= 32;
    return k;
}

void answer(QDropEvent *e, int effect)
{
    if (effect == 0) {
        e->ignore();
        return;
    }
    const Qt::DropAction action = Qt::DropAction(effect & (kDropEffectCopy | kDropEffectMove | kDropEffectLink));
    e->setDropAction(action);
    e->accept();
}

} // namespace

bool CUDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != static_cast<QObject *>(m_window))
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        const int keys = keyStateOf(e->buttons(), e->modifiers());
        const QPoint pt = e->position().toPoint();
        int effect = 0;
        if (m_sink)
            effect = event->type() == QEvent::DragEnter ? m_sink->OnDragEnter(m_window, e->mimeData(), keys, pt)
                                                         : m_sink->OnDragOver(m_window, e->mimeData(), keys, pt);
        answer(e, effect);
        return true;
    }
    case QEvent::DragLeave:
        if (m_sink)
            m_sink->OnDragLeave(m_window);
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        const bool dropped = m_sink && m_sink->OnDrop(m_window, e->mimeData(), int(e->dropAction()),
                                                      e->position().toPoint());
        if (dropped)
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------- source

QStringList CUDataSource::formats() const
{
    QStringList all = QMimeData::formats();
    for (const QString &f : m_delayed)
        if (!all.contains(f))
            all.append(f);
    return all;
}

bool CUDataSource::hasFormat(const QString &format) const
{
    return m_delayed.contains(format) || QMimeData::hasFormat(format);
}

QVariant CUDataSource::retrieveData(const QString &format, QMetaType type) const
{
    if (m_delayed.contains(format) && m_sink) {
        QByteArray out;
        if (m_sink->RenderGlobalData(format, &out))
            return out;
        return QVariant();
    }
    return QMimeData::retrieveData(format, type);
}

// ---------------------------------------------------------------- media sink

namespace {

class DefaultMediaSink : public CUMediaInsertSink
{
public:
    bool OnDropFiles(const UtMediaInsertRequest &) override { return false; }
    int InsertMediaFiles(const UtMediaInsertRequest &) override { return 0; }
};

DefaultMediaSink g_defaultMediaSink;
CUMediaInsertSink *g_mediaSink = nullptr;

bool hasPictureExtension(const QString &text)
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return false;
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    const int slash = text.lastIndexOf(QLatin1Char('\\'));
    if (dot < 0 || dot < slash)
        return false;
    const QString ext = text.mid(dot + 1).toLower();
    return ext == QLatin1String("jpg") || ext == QLatin1String("png") || ext == QLatin1String("gif");
}

bool startsWithHttp(const QString &text)
{
    return text.left(4).compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

QString readUrlFormat(const QMimeData *data)
{
    if (!data->hasFormat(kClipUrlW))
        return QString();
    const QByteArray raw = data->data(kClipUrlW);
    // The Windows form is UTF-16LE with a terminating NUL; text drops between
    // our own windows may carry UTF-8.
    QString s;
    if (raw.size() >= 2 && raw.size() % 2 == 0 && raw.at(1) == '\0')
        s = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
    else
        s = QString::fromUtf8(raw);
    const int nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s.trimmed();
}

} // namespace

void SetMediaInsertSink(CUMediaInsertSink *sink)
{
    g_mediaSink = sink;
}

CUMediaInsertSink &GetMediaInsertSink()
{
    return g_mediaSink ? *g_mediaSink : g_defaultMediaSink;
}

// ---------------------------------------------------------------- helpers

bool HasDropText(const QMimeData *data)
{
    return data && data->hasText();
}

void GetDropText(const QMimeData *data, QString &out)
{
    out = (data && data->hasText()) ? data->text() : QString();
}

bool GetDroppedFileList(const QMimeData *data, QStringList &out)
{
    out.clear();
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl &u : data->urls())
        if (u.isLocalFile())
            out.append(u.toLocalFile());
    return true;
}

bool CanDropFileOrUrl(const QMimeData *data)
{
    if (!data)
        return false;
    if (data->hasUrls() || data->hasFormat(kClipFileNameW) || data->hasFormat(kClipUrlW))
        return true;
    QString text;
    GetDropText(data, text);
    if (text.isEmpty())
        return false;
    return startsWithHttp(text) || hasPictureExtension(text);
}

bool ProcessDroppedData(const QMimeData *data, int mode, QWidget *window, void *context1,
                        void *context2, std::vector<void *> *results)
{
    if (!data)
        return false;
    UtMediaInsertRequest req;
    req.mode = mode;
    req.window = window;
    req.context1 = context1;
    req.context2 = context2;
    req.results = results;
    QStringList files;
    if (GetDroppedFileList(data, files) && !files.isEmpty()) {
        req.files = files;
        GetMediaInsertSink().OnDropFiles(req);
        return true;
    }
    QString text = readUrlFormat(data);
    // A picture dragged from a browser: its address in the URL list.
    bool fromUrlList = false;
    if (text.isEmpty() && data->hasUrls()) {
        for (const QUrl &url : data->urls())
            if (!url.isLocalFile()) {
                text = url.toString();
                fromUrlList = true;
                break;
            }
    }
    if (text.left(8).compare(QLatin1String("file:///"), Qt::CaseInsensitive) == 0) {
        const QString path = QUrl(text).toLocalFile();
        if (!path.isEmpty())
            text = path;
    }
    if (text.isEmpty())
        GetDropText(data, text);
    if (text.isEmpty())
        return false;
    if (!startsWithHttp(text)) {
        if (fromUrlList) {
            UtMessageBox(window, QStringLiteral("Only pictures from web addresses (http or https) or files can be "
                                                "dropped here:\n%1").arg(text));
            return false;
        }
        if (!hasPictureExtension(text))
            return false;
        req.files = QStringList{text};
        return GetMediaInsertSink().InsertMediaFiles(req) > 0;
    }
    QString temp;
    bool reported = false;
    if (!DownloadImageUrl(text, temp, 30000, &reported) || temp.isEmpty()) {
        if (!reported)
            UtMessageBox(window, QStringLiteral("The picture could not be downloaded from:\n%1").arg(text));
        return false;
    }
    QString title;
    UtGetFileNameOfPath(QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')), &title, true);
    req.files = QStringList{temp};
    req.fromTemporary = true;
    req.suggestedName = title;
    const int inserted = GetMediaInsertSink().InsertMediaFiles(req);
    UtDeleteFile(temp);
    return inserted > 0;
}

bool DownloadImageUrl(const QString &address, QString &tempPathOut, int timeoutMs, bool *reported)
{
    if (reported)
        *reported = false;
    tempPathOut.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorGuard { ~CursorGuard() { QApplication::restoreOverrideCursor(); } } guard;
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(address)};
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
    loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((reply->error() != QNetworkReply::NoError && status < 400) || status >= 400 || status == 0) {
        reply->deleteLater();
        return false;
    }
    // Several Content-Type headers arrive joined by commas; try at most ten.
    const QList<QByteArray> types = reply->rawHeader("Content-Type").split(',');
    QString ext;
    for (int i = 0; i < types.size() && i < 10 && ext.isEmpty(); ++i) {
        const QByteArray t = types[i].trimmed().toLower().split(';').front().trimmed();
        if (t == "image/png")
            ext = QStringLiteral("png");
        else if (t == "image/jpeg" || t == "image/jpg")
            ext = QStringLiteral("jpg");
        else if (t == "image/gif")
            ext = QStringLiteral("gif");
    }
    if (ext.isEmpty()) {
        reply->deleteLater();
        UtMessageBox(nullptr, QStringLiteral("Unrecognised image type"), QString(), kMbOk);
        if (reported)
            *reported = true;
        return false;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    QString path;
    UtGetTempFileName(ext, &path);
    if (path.isEmpty() || !UtSaveMemoryToFile(path, body))
        return false;
    tempPathOut = path;
    return true;
}

// ---------------------------------------------------------------- highlight

namespace {

class DropHighlight : public QWidget
{
public:
    DropHighlight(QWidget *parent, const QRect &frame, int pen)
        : QWidget(parent), m_frame(frame), m_pen(pen)
    {
        setObjectName(QStringLiteral("DropHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
    }
    QRect m_frame;
    int m_pen;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The frame's sides filled as rectangles inside the frame, so that
        // they cover whole pixels of the widget at any screen scale (a pen's
        // width centred on a line would spill half a pixel outwards at 150%).
        QPainter p(this);
        const QColor blue(0, 0, 255);
        const QRect f = m_frame;
        const int w = std::min(m_pen, (std::min(f.width(), f.height()) + 1) / 2);
        if (w <= 0)
            return;
        p.fillRect(QRect(f.left(), f.top(), f.width(), w), blue);
        p.fillRect(QRect(f.left(), f.bottom() - w + 1, f.width(), w), blue);
        p.fillRect(QRect(f.left(), f.top() + w, w, f.height() - 2 * w), blue);
        p.fillRect(QRect(f.right() - w + 1, f.top() + w, w, f.height() - 2 * w), blue);
    }
};

} // namespace

void DrawDropHighlight(QWidget *window, const QRect *rect, int penWidth)
{
    if (!window)
        return;
    EraseDropHighlight(window);
    auto *h = new DropHighlight(window, rect ? *rect : window->rect(), qMax(1, penWidth));
    h->show();
    h->raise();
}

void EraseDropHighlight(QWidget *window)
{
    if (!window)
        return;
    for (QWidget *w : window->findChildren<QWidget *>(QStringLiteral("DropHighlight"), Qt::FindDirectChildrenOnly))
        delete w;
    window->update();
}
