#include "media/ui/meselecticondlg.h"

#include "media/ui/methumbnailviewer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// The grid asks the dialog for its pictures, one file per cell.
class CMeSelectIconDlg::Sink final : public CMeThumbnailViewerSink
{
public:
    explicit Sink(CMeSelectIconDlg *dlg) : m_dlg(dlg) {}

    int GetItemCount(CMeThumbnailViewer *) override { return int(m_dlg->m_pictures.size()); }
    int GetItems(CMeThumbnailViewer *, std::vector<CMeThumbItem> &items, int first, bool *) override
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const qsizetype at = first + qsizetype(i);
            if (first >= 0 && at < m_dlg->m_pictures.size())
                items[i].SetFile(m_dlg->m_pictures[at]);
            else
                items[i].Clear();
        }
        return int(items.size());
    }
    void OnCurrentChanged(CMeThumbnailViewer *, int index) override { m_dlg->m_ok->setEnabled(index >= 0); }
    void OnItemActivated(CMeThumbnailViewer *) override { m_dlg->accept(); }
    void OnMouseDown(CMeThumbnailViewer *) override {}

private:
    CMeSelectIconDlg *m_dlg;   // not owned
};

CMeSelectIconDlg::CMeSelectIconDlg(const QString &folder, const QString &current, QWidget *parent)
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
    m_sinkImpl = new Sink(this);
    m_viewer = new CMeThumbnailViewer(this);
    m_viewer->setObjectName(QStringLiteral("769"));
    m_viewer->setFrameShape(QFrame::StyledPanel);
    m_viewer->SetSink(m_sinkImpl);
    m_viewer->SetSquareCells(true);
    m_viewer->SetThumbSize(30, false);
    layout->addWidget(m_viewer, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMeSelectIconDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMeSelectIconDlg::reject);
    layout->addWidget(buttons);
    resize(560, 420);
    setMinimumSize(320, 240);

    m_categories->addItem(QStringLiteral("All"));
    QStringList subs = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subs.begin(), subs.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_categories->addItems(subs);
    m_sizes->setCurrentIndex(1);
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { ListPictures(); });
    connect(m_sizes, &QComboBox::currentIndexChanged, this, [this](int index) {
        static const int steps[3] = {20, 30, 40};
        m_viewer->SetThumbSize(steps[std::clamp(index, 0, 2)], true);
        ListPictures();
    });
    ListPictures();
    SelectPicture(current);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
}

CMeSelectIconDlg::~CMeSelectIconDlg()
{
    m_viewer->SetSink(nullptr);
    delete m_sinkImpl;
}

QString CMeSelectIconDlg::CurrentPicture() const
{
    const int i = m_viewer->GetCurSel();
    return i >= 0 && i < m_pictures.size() ? m_pictures[i] : QString();
}

// Without regard to case; no match (or no path) leaves nothing selected.
void CMeSelectIconDlg::SelectPicture(const QString &path)
{
    int found = -1;
    if (!path.isEmpty()) {
        for (qsizetype i = 0; i < m_pictures.size(); ++i) {
            if (m_pictures[i].compare(path, Qt::CaseInsensitive) == 0) {
                found = int(i);
                break;
            }
        }
    }
    m_viewer->SetCurSel(found, false);
}

void CMeSelectIconDlg::ListPictures()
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
    for (const QString &f : folders) {
        for (const QFileInfo &info : QDir(f).entryInfoList(QDir::Files)) {
            const QString ext = info.suffix().toLower();
            if (ext != QLatin1String("emf") && ext != QLatin1String("png") && ext != QLatin1String("bmp"))
                continue;
            // Sorted by title, after any equal titles.
            const QString title = info.completeBaseName();
            qsizetype at = pictures.size();
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                if (QFileInfo(pictures[i]).completeBaseName().compare(title, Qt::CaseInsensitive) > 0) {
                    at = i;
                    break;
                }
            }
            pictures.insert(at, info.filePath());
        }
    }
    m_pictures = pictures;
    m_viewer->Refresh(true);
    // A new list starts at its first picture.
    m_viewer->SetCurSel(m_pictures.isEmpty() ? -1 : 0, false);
    m_ok->setEnabled(m_viewer->GetCurSel() >= 0);
}

void CMeSelectIconDlg::accept()
{
    if (m_viewer->GetCurSel() < 0)
        return;
    m_result = CurrentPicture();
    QDialog::accept();
}
