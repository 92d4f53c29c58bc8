#include "media/ui/mepicfiledlg.h"

#include "core/ui/appmodal.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "media/isimage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

bool g_previewOn = true;   // the program-wide "Preview" check box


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
    return PictureFittedSize(picture, area);
}

void CMePicPreview::SetPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    Reload();
}

void CMePicPreview::SetTransparentDrawing(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    Reload();
}

void CMePicPreview::Reload()
{
    const QRect inner = contentsRect().adjusted(1, 1, -1, -1);
    m_preview.Prepare(m_path, Rect(inner.left(), inner.top(), inner.right() + 1, inner.bottom() + 1), m_transparent);
    update();
}

QRect CMePicPreview::PictureRect() const
{
    const Rect r = m_preview.PictureRect();
    return r.IsEmpty() ? QRect() : r.ToQRect();
}

void CMePicPreview::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!CMePicFileDlg::PreviewOn())
        return;
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    m_preview.Paint(painter);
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
    // With the preview beside it the detail list is narrow: the size, type
    // and date columns are as wide as their texts ("31.2 KiB", not
    // "31....KiB") and the names take the rest.
    if (auto *details = findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < 4; ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    resize(std::max(width(), 820), std::max(height(), 440));
}

void CMePicFileDlg::SetTransparentDrawing(bool on)
{
    m_preview->SetTransparentDrawing(on);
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
