#include "projects/ui/restoredlg.h"

#include "core/ui/messageservice.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

CRestoreLocationDlg::CRestoreLocationDlg(QWidget *parent, const QString &originalName, const QString &location)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("706"));
    setWindowTitle(QStringLiteral("Restore Project From Backup"));
    auto *form = new QFormLayout(this);
    auto *original = new QLabel(originalName, this);
    original->setObjectName(QStringLiteral("2592"));
    form->addRow(QStringLiteral("Original Project Name:"), original);
    m_name = new QLineEdit(ProposeName(location, originalName), this);
    m_name->setObjectName(QStringLiteral("2591"));
    m_name->setMaxLength(100);
    form->addRow(QStringLiteral("New Project Name:"), m_name);
    auto *row = new QHBoxLayout;
    m_location = new QLineEdit(location, this);
    m_location->setObjectName(QStringLiteral("2245"));
    m_location->setMaxLength(512);
    // Wide enough for the projects folder's path as it usually is (up to
    // about 60 characters).
    const QFontMetrics metrics = m_location->fontMetrics();
    m_location->setMinimumWidth(std::clamp(metrics.horizontalAdvance(location) + metrics.averageCharWidth() * 3, 300,
                                           metrics.averageCharWidth() * 64));
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("2460"));
    connect(browse, &QPushButton::clicked, this, [this] {
        QString folder;
        if (UtBrowseForFolder(this, QStringLiteral("Choose Location for Restore"), &folder, m_location->text(),
                              m_location->text()))
            m_location->setText(folder);
    });
    row->addWidget(m_location, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Location:"), row);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("1"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString CRestoreLocationDlg::ProposeName(const QString &location, const QString &name)
{
    auto taken = [&](const QString &candidate) {
        return QFileInfo::exists(location + QLatin1Char('/') + candidate);
    };
    if (!taken(name))
        return name;
    for (int n = 2; n <= 998; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
    return name;
}

QString CRestoreLocationDlg::NewName() const { return m_name->text().trimmed(); }
QString CRestoreLocationDlg::Location() const { return m_location->text().trimmed(); }

void CRestoreLocationDlg::accept()
{
    if (NewName().isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a name for the restored project"));
        return;
    }
    if (Location().isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a location to restore to"));
        return;
    }
    if (QFileInfo::exists(Location() + QLatin1Char('/') + NewName())) {
        UtMessageBox(this, QStringLiteral("There is already a file or folder with the specified project name at the "
                                          "specfied location.  Please choose another project name or another "
                                          "location."));
        return;
    }
    QDialog::accept();
}
