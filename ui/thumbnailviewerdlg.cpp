#include "ui/thumbnailviewerdlg.h"

#include "prefs/prefvalues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QRect g_rememberedGeometry;

// The picture kinds an icon may be (svg stands in for metafiles).
bool IsIconFile(const QFileInfo &info)
{
    const QString ext = info.suffix().toLower();
    return ext == QLatin1String("svg") || ext == QLatin1String("emf") || ext == QLatin1String("png") ||
           ext == QLatin1String("bmp");
}

} // namespace

CUThumbnailViewerDlg::CUThumbnailViewerDlg(const QString &folder, const QString &current, QWidget *parent)
    : QDialog(parent), m_folder(folder)
{
    setObjectName(QStringLiteral("1063"));
    setWindowTitle(QStringLiteral("Select Icon"));
    setSizeGripEnabled(true);
    while (m_folder.endsWith(QLatin1Char('/')) || m_folder.endsWith(QLatin1Char('\\')))
        m_folder.chop(1);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_categories = new QComboBox(this);
    m_categories->setObjectName(QStringLiteral("2974"));
    auto *label = new QLabel(QStringLiteral("Thumbnails:"), this);
    label->setObjectName(QStringLiteral("3060"));
    m_sizes = new QComboBox(this);
    m_sizes->setObjectName(QStringLiteral("1703"));
    m_sizes->addItems({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    top->addWidget(m_categories, 1);
    top->addWidget(label);
    top->addWidget(m_sizes);
    layout->addLayout(top);
    m_viewer = new CUThumbnailViewer(this);
    m_viewer->setObjectName(QStringLiteral("769"));
    m_viewer->SetThumbSize(Prefs::mwThumbsize, false);
    m_viewer->SetSink(this);
    layout->addWidget(m_viewer, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUThumbnailViewerDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CUThumbnailViewerDlg::reject);
    layout->addWidget(buttons);
    resize(560, 420);
    setMinimumSize(sizeHint().boundedTo(QSize(560, 420)));
    if (!g_rememberedGeometry.isEmpty())
        setGeometry(g_rememberedGeometry);

    m_categories->addItem(QStringLiteral("All"));
    QStringList subs = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subs.begin(), subs.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_categories->addItems(subs);
    m_sizes->setCurrentIndex(1);
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { ListPictures(); });
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int index) {
        static const int steps[3] = {20, 30, 40};
        m_viewer->SetThumbSize(steps[std::clamp(index, 0, 2)], true);
        ListPictures();
    });
    ListPictures();
    m_viewer->SelectByText(current);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
    m_opening = false;
}

CUThumbnailViewerDlg::~CUThumbnailViewerDlg()
{
    m_viewer->SetSink(nullptr);
}

void CUThumbnailViewerDlg::ListPictures()
{
    QStringList folders;
    if (m_categories->currentIndex() <= 0) {
        folders << m_folder;
        for (int i = 1; i < m_categories->count(); ++i)
            folders << m_folder + QLatin1Char('/') + m_categories->itemText(i);
    } else {
        folders << m_folder + QLatin1Char('/') + m_categories->currentText();
    }
    QStringList pictures;
    QStringList titles;
    for (const QString &f : folders) {
        for (const QFileInfo &info : QDir(f).entryInfoList(QDir::Files)) {
            if (!IsIconFile(info))
                continue;
            // Sorted by title without case, after any equal titles.
            const QString title = info.completeBaseName();
            qsizetype at = titles.size();
            for (qsizetype i = 0; i < titles.size(); ++i) {
                if (titles[i].compare(title, Qt::CaseInsensitive) > 0) {
                    at = i;
                    break;
                }
            }
            titles.insert(at, title);
            pictures.insert(at, info.filePath());
        }
    }
    m_viewer->SetItems(pictures);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
}

void CUThumbnailViewerDlg::DoubleClicked(CUThumbnailViewer *)
{
    accept();
}

void CUThumbnailViewerDlg::SelChanged(CUThumbnailViewer *viewer)
{
    m_ok->setEnabled(viewer->GetCurSel() >= 0);
}

void CUThumbnailViewerDlg::accept()
{
    if (m_viewer->GetCurSel() < 0)
        return;
    m_viewer->GetSelectedText(m_result);
    QDialog::accept();
}

QRect CUThumbnailViewerDlg::RememberedGeometry()
{
    return g_rememberedGeometry;
}

void CUThumbnailViewerDlg::ForgetGeometry()
{
    g_rememberedGeometry = QRect();
}

void CUThumbnailViewerDlg::Remember()
{
    if (!m_opening && isVisible() && !isMaximized())
        g_rememberedGeometry = geometry();
}

void CUThumbnailViewerDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    Remember();
}

void CUThumbnailViewerDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Remember();
}
