#include "diagram/ui/chartlistdlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/utpath.h"
#include "diagram/ui/chartfile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CRtChartDlg::CRtChartDlg(QWidget *parent, const QString &name, const QString &folder, const QString &extension,
                         bool chart)
    : QDialog(parent), m_folder(folder), m_extension(extension), m_chart(chart)
{
    setWindowTitle(chart ? QStringLiteral("Save Chart") : QStringLiteral("Save Custom Diagram Type"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(chart ? QStringLiteral("Chart name:") : QStringLiteral("Diagram type name:"), this));
    m_edit = new QLineEdit(name, this);
    m_edit->setObjectName(QStringLiteral("name"));
    layout->addWidget(m_edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CRtChartDlg::accept()
{
    const QString name = m_edit->text().trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, m_chart ? QStringLiteral("Please enter new chart name")
                                   : QStringLiteral("Please enter a name for the diagram type"));
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtMessageBox(this, error);
        return;
    }
    const QString path = QDir(m_folder).filePath(name + QLatin1Char('.') + m_extension);
    if (QFileInfo::exists(path)) {
        const QString ask = m_chart
                                ? QStringLiteral("A chart with this name already exists.  Do you wish to replace it?")
                                : QStringLiteral("A diagram type with this name already exists.  Do you wish to "
                                                 "replace it?");
        if (UtMessageBox(this, ask, QString(), kMbOkCancel) != kIdOk)
            return;
    }
    m_name = name;
    QDialog::accept();
}

CRtChartListDlg::CRtChartListDlg(QWidget *parent, const QString &folder) : QDialog(parent), m_folder(folder)
{
    setWindowTitle(QStringLiteral("Saved Charts"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("charts"));
    m_list->addItems(RtListFiles(folder, QString::fromLatin1(RtChartFile::kExtension)));
    if (m_list->count())
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    if (!m_list->count())
        layout->addWidget(new QLabel(QStringLiteral("This project has no saved charts."), this));
    auto *buttons = new QDialogButtonBox(this);
    m_open = buttons->addButton(QStringLiteral("Open"), QDialogButtonBox::AcceptRole);
    m_openFixed = buttons->addButton(QStringLiteral("Open with Box Autosizing Disabled"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_open->setEnabled(m_list->count() > 0);
    m_openFixed->setEnabled(m_list->count() > 0);
    connect(m_open, &QPushButton::clicked, this, [this] { Choose(m_list->currentRow(), 0); });
    connect(m_openFixed, &QPushButton::clicked, this, [this] { Choose(m_list->currentRow(), 1); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Choose(m_list->currentRow(), 0); });
    layout->addWidget(buttons);
}

void CRtChartListDlg::Choose(int row, int mode)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item)
        return;
    m_path = QDir(m_folder).filePath(item->text() + QLatin1Char('.') + QString::fromLatin1(RtChartFile::kExtension));
    m_mode = mode;
    QDialog::accept();
}
