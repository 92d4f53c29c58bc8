#include "updates/ui/downloaddlg.h"

#include "core/utmd5.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// What the dialog and the worker share. Every field is read and written under
// the lock; the worker posts to the dialog only while holding it and only
// when the dialog is still attached.
struct CFileDialogProgressDlg::Job
{
    QMutex lock;
    CFileDialogProgressDlg *dialog = nullptr;   // null once the dialog let go
    QString url;
    QString destination;
    qint64 maxBytes = 0;     // the body may not grow past this
    int deadlineMs = 0;      // from the start to the last byte
    qint64 received = 0;
    bool completed = false;
    bool finished = false;
    QPointer<QThread> thread;                   // deletes itself when done
};

namespace {

// Tells the dialog that something changed; the caller holds the lock.
void downloadPostNews(CFileDialogProgressDlg::Job &job, std::function<void()> call)
{
    if (job.dialog)
        QMetaObject::invokeMethod(job.dialog, std::move(call), Qt::QueuedConnection);
}

class DownloadWorker : public QThread
{
public:
    DownloadWorker(std::shared_ptr<CFileDialogProgressDlg::Job> job, std::function<void()> news)
        : m_job(std::move(job)), m_news(std::move(news))
    {
    }

protected:
    void run() override
    {
        bool dataEnded = false;
        try {
            dataEnded = Transfer();
        } catch (...) {
            dataEnded = false;
        }
        QMutexLocker locker(&m_job->lock);
        if (dataEnded) {
            m_job->completed = true;
        }
        m_job->finished = true;
        downloadPostNews(*m_job, m_news);
    }

private:
    // True when the whole body arrived with a good status.
    bool Transfer()
    {
        QString url, destination;
        qint64 maxBytes = 0;
        int deadlineMs = 0;
        {
            QMutexLocker locker(&m_job->lock);
            url = m_job->url;
            destination = m_job->destination;
            maxBytes = m_job->maxBytes;
            deadlineMs = m_job->deadlineMs;
        }
        QFile file(destination);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QNetworkAccessManager network;
        QNetworkRequest request{QUrl(url)};
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // A server that stops sending ends the download instead of holding it.
        request.setTransferTimeout(60000);
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        bool gone = false;
        bool writeFailed = false;
        bool overLimit = false;   // too large, or the deadline passed
        qint64 written = 0;
        auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            if (status() >= 400)
                return;
            const QByteArray chunk = reply->readAll();
            written += chunk.size();
            if (written > maxBytes) {
                overLimit = true;
                reply->abort();
                return;
            }
            if (file.write(chunk) != chunk.size()) {
                writeFailed = true;
                reply->abort();
                return;
            }
            QMutexLocker locker(&m_job->lock);
            m_job->received += chunk.size();
            if (!m_job->dialog) {
                gone = true;
                reply->abort();
                return;
            }
            downloadPostNews(*m_job, m_news);
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The dialog may let go while no data comes: looked at ten times a second.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            QMutexLocker locker(&m_job->lock);
            if (!m_job->dialog) {
                gone = true;
                reply->abort();
            }
        });
        poll.start(100);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            overLimit = true;
            reply->abort();
        });
        deadline.start(deadlineMs);
        if (!reply->isFinished())
            loop.exec();
        poll.stop();
        deadline.stop();
        const bool good = !gone && !writeFailed && !overLimit && reply->error() == QNetworkReply::NoError &&
                          status() < 400 && written + reply->bytesAvailable() <= maxBytes;
        if (good && reply->bytesAvailable() > 0) {
            const QByteArray rest = reply->readAll();
            file.write(rest);
            QMutexLocker locker(&m_job->lock);
            m_job->received += rest.size();
        }
        reply->deleteLater();
        return file.flush() && good && (file.close(), file.error() == QFileDevice::NoError);
    }

    std::shared_ptr<CFileDialogProgressDlg::Job> m_job;
    std::function<void()> m_news;
};

} // namespace

CFileDialogProgressDlg::CFileDialogProgressDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Downloading"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(QStringLiteral("Downloading upgrade file..."), this);
    m_text->setObjectName(QStringLiteral("1317"));
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_text);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1316"));
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &CFileDialogProgressDlg::reject);
    setMinimumWidth(320);
}

CFileDialogProgressDlg::~CFileDialogProgressDlg()
{
    ReleaseWorker();
}

void CFileDialogProgressDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Start();
}

void CFileDialogProgressDlg::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_bar->setRange(0, int(qBound<qint64>(qint64(100), expectedSize, qint64(INT_MAX))));
    m_bar->setValue(0);
    m_job = std::make_shared<Job>();
    m_job->dialog = this;
    m_job->url = url;
    m_job->destination = destination;
    // A file of a known size may not grow past it; else the general limit.
    m_job->maxBytes = expectedSize > 0 ? expectedSize : maxBytes;
    m_job->deadlineMs = deadlineMs;
    auto *worker = new DownloadWorker(m_job, [this] { OnWorkerNews(); });
    // The worker object goes when its thread ends, whoever waited for it.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_job->thread = worker;
    worker->start();
}

int CFileDialogProgressDlg::ProgressMaximum() const { return m_bar->maximum(); }
int CFileDialogProgressDlg::ProgressValue() const { return m_bar->value(); }
QString CFileDialogProgressDlg::StatusText() const { return m_text->text(); }
QString CFileDialogProgressDlg::CancelText() const { return m_cancel->text(); }

void CFileDialogProgressDlg::OnWorkerNews()
{
    if (!m_job || m_finished)
        return;
    qint64 received = 0;
    bool completed = false, finished = false;
    {
        QMutexLocker locker(&m_job->lock);
        received = m_job->received;
        completed = m_job->completed;
        finished = m_job->finished;
    }
    m_bar->setValue(int(qMin<qint64>(received, m_bar->maximum())));
    if (completed) {
        m_finished = true;
        m_text->setText(QStringLiteral("Download completed"));
        m_cancel->setEnabled(false);
        m_cancel->repaint();
        QTimer::singleShot(1000, this, &CFileDialogProgressDlg::Verify);
        return;
    }
    if (finished) {
        m_finished = true;
        m_success = false;
        ReleaseWorker();
        m_text->setText(QStringLiteral("Download failed"));
        m_cancel->setText(QStringLiteral("Close"));
        QFile::remove(destination);
    }
}

void CFileDialogProgressDlg::Verify()
{
    bool good = true;
    if (!expectedMd5.isEmpty()) {
        QByteArray digest;
        good = UtMd5HexOfFile(destination, &digest, true) &&
               QString::fromLatin1(digest) == expectedMd5.trimmed().toLower();
    }
    ReleaseWorker();
    if (good) {
        m_success = true;
        accept();
        return;
    }
    m_success = false;
    m_text->setText(QStringLiteral("Download failed"));
    m_cancel->setText(QStringLiteral("Close"));
    m_cancel->setEnabled(true);
    QFile::remove(destination);
}

void CFileDialogProgressDlg::reject()
{
    ReleaseWorker();
    m_success = false;
    QDialog::reject();
}

void CFileDialogProgressDlg::ReleaseWorker()
{
    if (!m_job)
        return;
    QPointer<QThread> thread;
    {
        QMutexLocker locker(&m_job->lock);
        m_job->dialog = nullptr;
        thread = m_job->thread;
    }
    // The worker stops at its next look (a tenth of a second) or chunk.
    if (thread)
        thread->wait(10000);
    // A worker still running keeps its own share of the record.
    m_job.reset();
}
