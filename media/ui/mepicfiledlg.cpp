#include "media/ui/mepicfiledlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "media/isimage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

bool g_previewOn = true;   // the program-wide "Preview" check box

// Files larger than this are not previewed (a preview is a glance, not a wait).
constexpr qint64 kPreviewLargestFile = 256LL * 1024 * 1024;

} // namespace

// ---------------------------------------------------------------------------
// CMePicPreview

CMePicPreview::CMePicPreview(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("1230"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(160, 120);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

Size CMePicPreview::FittedSize(Size picture, Size area)
{
    if (picture.cx <= 0 || picture.cy <= 0 || area.cx <= 0 || area.cy <= 0)
        return Size(0, 0);
    if (picture.cx <= area.cx && picture.cy <= area.cy)
        return picture;
    // The side that is tighter decides; the other follows the proportions.
    if (qint64(picture.cx) * area.cy >= qint64(picture.cy) * area.cx)
        return Size(area.cx, std::max(1, int(qint64(picture.cy) * area.cx / picture.cx)));
    return Size(std::max(1, int(qint64(picture.cx) * area.cy / picture.cy)), area.cy);
}

void CMePicPreview::SetPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Reload();
}

void CMePicPreview::Reload()
{
    m_shown = QImage();
    const QRect inner = contentsRect().adjusted(1, 1, -1, -1);
    const QFileInfo info(m_path);
    if (m_path.isEmpty() || !info.isFile() || info.size() > kPreviewLargestFile || inner.isEmpty()) {
        update();
        return;
    }
    unsigned kind = CISImageEx::KindFromContents(m_path);
    if (kind == CISImageEx::kNone)
        kind = CISImageEx::KindFromExtension(m_path);
    if (kind != CISImageEx::kNone) {
        CISImageEx picture;
        // JPEG is decoded reduced (libjpeg scales while decoding); the other
        // kinds whole, then fitted.
        const bool jpeg = kind == CISImageEx::kJpeg || kind == CISImageEx::kJpegGrey;
        const int loaded =
            jpeg ? picture.LoadFileForThumbnail(m_path, kind, inner.height()) : picture.LoadFile(m_path, kind, 0, false);
        if (loaded == CISImageEx::kOk && !picture.Image().isNull()) {
            const QImage image = picture.ToQImage();
            const Size fitted =
                FittedSize(Size(image.width(), image.height()), Size(inner.width(), inner.height()));
            if (fitted.cx > 0)
                m_shown = fitted.cx == image.width() && fitted.cy == image.height()
                              ? image
                              : image.scaled(fitted.cx, fitted.cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    update();
}

QRect CMePicPreview::PictureRect() const
{
    if (m_shown.isNull())
        return QRect();
    const QRect inner = contentsRect().adjusted(1, 1, -1, -1);
    return QRect(inner.left() + (inner.width() - m_shown.width()) / 2,
                 inner.top() + (inner.height() - m_shown.height()) / 2, m_shown.width(), m_shown.height());
}

void CMePicPreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_shown.isNull() || !CMePicFileDlg::PreviewOn())
        return;
    QPainter painter(this);
    painter.drawImage(PictureRect().topLeft(), m_shown);
}

void CMePicPreview::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Reload();
}

// ---------------------------------------------------------------------------
// CMePicFileDlg

bool CMePicFileDlg::PreviewOn()
{
    return g_previewOn;
}

void CMePicFileDlg::SetPreviewOn(bool on)
{
    g_previewOn = on;
}

CMePicFileDlg::CMePicFileDlg(QWidget *parent, const QString &title, const QString &filter, const QString &start)
    : QFileDialog(parent, title, start, UtQtFileFilter(filter))
{
    setObjectName(QStringLiteral("236"));
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, true);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    m_side = new QWidget(this);
    auto *side = new QVBoxLayout(m_side);
    side->setContentsMargins(6, 0, 0, 0);
    m_preview = new CMePicPreview(m_side);
    m_preview->setMinimumSize(200, 160);
    m_check = new QCheckBox(QStringLiteral("Preview"), m_side);
    m_check->setObjectName(QStringLiteral("1229"));
    m_check->setChecked(g_previewOn);
    side->addWidget(m_preview, 1);
    side->addWidget(m_check);
    // Qt's dialog lays itself out in a grid: the preview takes a column of
    // its own on the right, as high as the file list.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_side, 0, grid->columnCount(), grid->rowCount() - 1, 1);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        g_previewOn = on;
        m_preview->update();
    });
    connect(this, &QFileDialog::currentChanged, this, [this](const QString &path) { OnCurrentChanged(path); });
    resize(std::max(width(), 820), std::max(height(), 440));
}

void CMePicFileDlg::DisablePreview()
{
    if (m_side)
        m_side->hide();
}

void CMePicFileDlg::OnCurrentChanged(const QString &path)
{
    // Several chosen files: the first one is previewed.
    QString first = path;
    first.remove(QLatin1Char('"'));
    m_preview->SetPath(QFileInfo(first).isFile() ? first : QString());
}

bool MePromptOpenPictures(QWidget *parent, const QString &title, const QString &filter, bool preview,
                          QStringList *out)
{
    if (CUtDialogScript::Active() || !UtCanShowModalBoxes())
        return AppPromptOpenFiles(parent, title, filter, QString(), out);
    CMePicFileDlg dialog(parent, title, filter, QString());
    if (!preview)
        dialog.DisablePreview();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    *out = files;
    return true;
}
