#include "prefs/ui/prefsdialogs.h"
#include "core/appids.h"

#include "core/ui/messageservice.h"
#include "prefs/ui/prefspage.h"
#include "prefs/ui/prefsuisink.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const char *const kSilhouetteNames[2] = {"Silhouette_M.jpg", "Silhouette_F.jpg"};

QString SilhouetteIn(int folder, int sex)
{
    const QString dir = GetPrefsUiSink().AppFolder(folder);
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QString::fromLatin1(kSilhouetteNames[sex]));
}

} // namespace

CPrefsSilhouetteDlg::CPrefsSilhouetteDlg(QWidget *parent, const QString &malePath, const QString &femalePath)
    : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Choose Silhouettes for Diagrams"));
    m_path[0] = malePath;
    m_path[1] = femalePath;
    m_firstUse = malePath.isEmpty() && femalePath.isEmpty();
    for (int sex = 0; sex < 2; ++sex) {
        if (m_path[sex].isEmpty()) {
            const QString own = SilhouetteIn(36, sex);
            m_path[sex] = QFileInfo::exists(own) ? own : SilhouetteIn(1, sex);
        }
        m_image[sex].load(m_path[sex]);
    }

    auto *top = new QVBoxLayout(this);
    auto *intro = new QLabel(QStringLiteral("Silhouettes may optionally be used in diagrams for Individuals with no "
                                            "picture, or instead of a picture"), this);
    intro->setWordWrap(true);
    top->addWidget(intro);
    auto *row = new QHBoxLayout;
    const int frameIds[2] = {2585, 2586};
    const int browseIds[2] = {1702, 1703};
    for (int sex = 0; sex < 2; ++sex) {
        auto *group = new QGroupBox(sex == 0 ? QStringLiteral("Male") : QStringLiteral("Female"), this);
        auto *box = new QVBoxLayout(group);
        m_frame[sex] = new QWidget(group);
        m_frame[sex]->setObjectName(QString::number(frameIds[sex]));
        m_frame[sex]->setMinimumSize(150, 170);
        m_frame[sex]->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(m_frame[sex], 1);
        auto *browse = new QPushButton(QStringLiteral("Browse..."), group);
        browse->setObjectName(QString::number(browseIds[sex]));
        browse->setAutoDefault(false);
        connect(browse, &QPushButton::clicked, this, [this, sex] { Browse(sex); });
        box->addWidget(browse, 0, Qt::AlignHCenter);
        row->addWidget(group);
    }
    top->addLayout(row, 1);
    top->addWidget(PrefsDialogButtons(this, QStringLiteral("Restore Defaults"), 3, [this] { RestoreDefaults(); }));
}

void CPrefsSilhouetteDlg::Browse(int sex)
{
    QString start = m_lastFolder;
    if (start.isEmpty())
        start = GetPrefsUiSink().AppFolder(m_firstUse ? 55 : 36);
    if (!QFileInfo(start).isDir())
        start.clear();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select Image"), start,
                                                      QStringLiteral("JPEG Files (.jpg) (*.jpg)"));
    if (path.isEmpty())
        return;
    QImage image;
    if (!image.load(path)) {
        UtMessageBox(this, QStringLiteral("Image failed to load"));
        return;
    }
    m_image[sex] = image;
    m_path[sex] = path;
    m_lastFolder = QFileInfo(path).absolutePath();
    m_changed[sex] = true;
    update();
}

void CPrefsSilhouetteDlg::RestoreDefaults()
{
    for (int sex = 0; sex < 2; ++sex) {
        m_path[sex] = SilhouetteIn(1, sex);
        m_image[sex] = QImage();
        m_image[sex].load(m_path[sex]);
        m_changed[sex] = true;
    }
    m_lastFolder = GetPrefsUiSink().AppFolder(AppFolder::MyDocuments);
    update();
}

void CPrefsSilhouetteDlg::accept()
{
    for (int sex = 0; sex < 2; ++sex) {
        if (!m_changed[sex] || m_path[sex].isEmpty())
            continue;
        const QString target = SilhouetteIn(36, sex);
        if (target.isEmpty() || QFileInfo(m_path[sex]).absoluteFilePath().compare(
                                    QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0)
            continue;
        // Copy failures leave the old silhouette in place.
        QDir().mkpath(QFileInfo(target).absolutePath());
        const QString temp = target + QStringLiteral(".new");
        QFile::remove(temp);
        if (QFile::copy(m_path[sex], temp)) {
            QFile::remove(target);
            QFile::rename(temp, target);
        }
    }
    QDialog::accept();
}

void CPrefsSilhouetteDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    for (int sex = 0; sex < 2; ++sex) {
        QWidget *frame = m_frame[sex];
        const QRect r = QRect(frame->mapTo(this, QPoint(0, 0)), frame->size()).adjusted(2, 2, -2, -2);
        if (m_image[sex].isNull()) {
            p.fillRect(r, palette().color(QPalette::Button));
            p.setPen(palette().color(QPalette::Dark));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(palette().color(QPalette::Light));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            continue;
        }
        QSize size = m_image[sex].size();
        if (size.width() > r.width() || size.height() > r.height())
            size.scale(r.size(), Qt::KeepAspectRatio);
        const QRect target(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                           size.height());
        p.drawImage(target, m_image[sex]);
    }
}
