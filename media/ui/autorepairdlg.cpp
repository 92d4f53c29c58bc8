#include "media/ui/autorepairdlg.h"

#include "core/utpath.h"

#include "model/records/objrec.h"
#include "model/tree/datanode.h"
#include "model/tree/undolog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRepairMediaRecords = 7;
constexpr int kRepairUndoStep = 206;

} // namespace

CMeAutoRepairLinksDlg::CMeAutoRepairLinksDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Auto-Repair Broken Media Links"));
    setObjectName(QStringLiteral("951"));
    auto *layout = new QVBoxLayout(this);
    m_status = new QLabel(QStringLiteral("Searching for missing media files.  This may take some time..."), this);
    m_status->setObjectName(QStringLiteral("1317"));
    layout->addWidget(m_status);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1316"));
    m_bar->setRange(0, 0);   // moving, no end known
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Broken Media Links Repaired:"), this), 0, 0);
    m_repaired = new QLabel(this);
    m_repaired->setObjectName(QStringLiteral("2521"));
    grid->addWidget(m_repaired, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Folders Searched:"), this), 1, 0);
    m_searched = new QLabel(this);
    m_searched->setObjectName(QStringLiteral("2522"));
    grid->addWidget(m_searched, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    m_button = new QPushButton(QStringLiteral("Stop"), this);
    m_button->setObjectName(QStringLiteral("2"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_button);
    layout->addLayout(row);
    connect(m_button, &QPushButton::clicked, this, &CMeAutoRepairLinksDlg::OnStopOrClose);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CMeAutoRepairLinksDlg::UpdateProgress);
    setMinimumWidth(420);
}

CMeAutoRepairLinksDlg::~CMeAutoRepairLinksDlg()
{
    StopWorker();
}

QString CMeAutoRepairLinksDlg::StatusText() const { return m_status->text(); }
QString CMeAutoRepairLinksDlg::RepairedText() const { return m_repaired->text(); }
QString CMeAutoRepairLinksDlg::SearchedText() const { return m_searched->text(); }

void CMeAutoRepairLinksDlg::CollectBrokenLinks(QList<CMeAutoRepairLink> &out)
{
    CDataNode *root = CDataNode::GetRecordRoot(kRepairMediaRecords);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        auto *media = dynamic_cast<CObjRec *>(r);
        if (!media || media->HasEmbeddedData())
            continue;
        const QString stored = media->GetStoredPath();
        if (stored.isEmpty() || stored.contains(QLatin1String("://"))
            || stored.startsWith(QLatin1String("http:"), Qt::CaseInsensitive))
            continue;   // web addresses are not files
        const QString full = media->GetFilePath();
        if (!full.isEmpty() && !QFileInfo::exists(full))
            out.append(CMeAutoRepairLink::FromStoredPath(stored));
    }
}

QString CMeAutoRepairLinksDlg::StoredForm(const QString &fullPath, const QString &projectDataFolder)
{
    if (projectDataFolder.isEmpty())
        return fullPath;
    const QString media = QDir::cleanPath(projectDataFolder + QStringLiteral("/Media")) + u'/';
    const QString clean = QDir::cleanPath(fullPath);
    if (clean.startsWith(media, Qt::CaseInsensitive))
        return QStringLiteral("Media/") + clean.mid(media.size());
    return clean;
}

int CMeAutoRepairLinksDlg::ApplyRepairs(const QList<CMeAutoRepairLink> &found, const QString &projectDataFolder)
{
    CUndoStep step(kRepairUndoStep);
    int changed = 0;
    CDataNode *root = CDataNode::GetRecordRoot(kRepairMediaRecords);
    for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling()) {
        auto *media = dynamic_cast<CObjRec *>(r);
        if (!media || media->HasEmbeddedData())
            continue;
        const QString stored = media->GetStoredPath();
        if (stored.isEmpty())
            continue;
        const QString full = media->GetFilePath();
        if (QFileInfo::exists(full)) {
            // A file of the project's Media folder named by its full path is
            // stored in the "Media/" form, which moves with the project.
            const QString form = StoredForm(full, projectDataFolder);
            if (form.startsWith(QLatin1String("Media/"))
                && !UtToSlashes(stored).startsWith(QLatin1String("Media/"), Qt::CaseInsensitive)) {
                media->SetFilePath(form);
                ++changed;
            }
            continue;
        }
        for (const CMeAutoRepairLink &link : found) {
            if (link.foundFolder.isEmpty() || link.storedPath.compare(stored, Qt::CaseInsensitive) != 0)
                continue;
            media->SetFilePath(StoredForm(link.FoundPath(), projectDataFolder));
            ++changed;
            break;
        }
    }
    if (changed > 0)
        CDataNode::BroadcastAndCommit();
    return changed;
}

void CMeAutoRepairLinksDlg::StartSearch()
{
    if (m_started)
        return;
    m_started = true;
    if (!callerApplies) {
        links.clear();
        CollectBrokenLinks(links);
    }
    QString start = startFolder;
    if (start.isEmpty() || !QFileInfo(start).isDir()) {
        const QString media = projectDataFolder.isEmpty() ? QString() : projectDataFolder + QStringLiteral("/Media");
        start = !media.isEmpty() && QFileInfo(media).isDir() ? media
            : !projectDataFolder.isEmpty()                    ? projectDataFolder
                                                              : QDir::homePath();
    }
    m_search = std::make_unique<CMeRepairSearch>(links, start);
    m_searching = true;
    UpdateProgress();
    CMeRepairSearch *search = m_search.get();
    QPointer<CMeAutoRepairLinksDlg> self(this);
    m_thread = QThread::create([search, self] {
        search->Run();
        // The end goes to the dialog as a queued call (it may be gone).
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self] {
                if (self && self->m_searching)
                    self->Finish(false);
            },
            Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
    m_timer->start();
}

void CMeAutoRepairLinksDlg::UpdateProgress()
{
    if (!m_search)
        return;
    m_repaired->setText(QStringLiteral("%1 out of %2").arg(m_search->Repaired()).arg(m_search->Total()));
    m_searched->setText(QString::number(m_search->FoldersSearched()));
}

void CMeAutoRepairLinksDlg::StopWorker()
{
    m_timer->stop();
    if (!m_thread)
        return;
    if (m_search)
        m_search->RequestStop();
    if (m_thread->wait(10000)) {
        delete m_thread;
    } else {
        // Left to end on its own: the search object goes with it.
        QThread *thread = m_thread;
        CMeRepairSearch *search = m_search.release();
        connect(thread, &QThread::finished, thread, [thread, search] {
            delete search;
            thread->deleteLater();
        });
    }
    m_thread = nullptr;
}

void CMeAutoRepairLinksDlg::Finish(bool stopped)
{
    if (!m_searching)
        return;
    m_searching = false;
    m_button->setText(QStringLiteral("Close"));
    m_status->setText(stopped ? QStringLiteral("Stopped") : QStringLiteral("Search Completed"));
    m_bar->setRange(0, 1);
    m_bar->hide();
    StopWorker();
    UpdateProgress();
    if (m_search) {
        links = m_search->Links();
        repairedCount = m_search->Repaired();
    }
    if (!callerApplies)
        ApplyRepairs(links, projectDataFolder);
}

void CMeAutoRepairLinksDlg::OnStopOrClose()
{
    if (m_searching) {
        if (m_search)
            m_search->RequestStop();
        Finish(true);
        return;
    }
    accept();
}

void CMeAutoRepairLinksDlg::reject()
{
    // Esc while searching stops, as the button does; afterwards it closes.
    if (m_searching)
        OnStopOrClose();
    else
        QDialog::reject();
}

int CMeAutoRepairLinksDlg::exec()
{
    StartSearch();
    return QDialog::exec();
}
