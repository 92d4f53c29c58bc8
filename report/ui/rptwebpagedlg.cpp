#include "report/ui/rptwebpagedlg.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "core/ui/modalservice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CRptWebPageDlg::CRptWebPageDlg(QWidget *parent, const QString &baseFolder) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Web Page Name and Location"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_name = new QLineEdit(QStringLiteral("index"), this);
    m_name->setObjectName(QStringLiteral("2244"));
    QString folder = baseFolder;
    if (folder.isEmpty())
        folder = QDir::homePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_folder = new QLineEdit(folder + QStringLiteral("QK Web Page"), this);
    m_folder->setObjectName(QStringLiteral("2245"));
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("1390"));
    // A folder path wants the room: the field shows the offered one whole
    // (within reason), the "..." button only its dots.
    const QFontMetrics metrics = m_folder->fontMetrics();
    const int chars = metrics.averageCharWidth();
    m_folder->setMinimumWidth(
        std::clamp(metrics.horizontalAdvance(m_folder->text()) + 3 * chars, 40 * chars, 80 * chars));
    browse->setMaximumWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) +
                            browse->fontMetrics().averageCharWidth() * 4);
    grid->addWidget(new QLabel(QStringLiteral("Web page name:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    auto *tip = new QLabel(QStringLiteral("Tip: If you are planning to use this web page as a one-page website, you "
                                          "are recommended to leave the page name as the default 'index'."),
                           this);
    tip->setWordWrap(true);
    grid->addWidget(tip, 1, 0, 1, 3);
    auto *folderTip = new QLabel(QStringLiteral("Select the folder where you want the files to be created for your "
                                                "web page.  If the folder doesn't already exist, it will be created "
                                                "for you."),
                                 this);
    folderTip->setWordWrap(true);
    grid->addWidget(folderTip, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Folder:"), this), 3, 0);
    grid->addWidget(m_folder, 3, 1);
    grid->addWidget(browse, 3, 2);
    layout->addLayout(grid);
    m_view = new QCheckBox(QStringLiteral("View the new web page in a web browser"), this);
    m_view->setObjectName(QStringLiteral("2243"));
    m_view->setChecked(true);
    layout->addWidget(m_view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRptWebPageDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CRptWebPageDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CRptWebPageDlg::Browse);
    connect(m_view, &QCheckBox::toggled, this, [this](bool on) { m_viewPage = on; });
}

void CRptWebPageDlg::Browse()
{
    QString chosen;
    const QString current = m_folder->text().trimmed();
    if (UtBrowseForFolder(this, QStringLiteral("Select Folder"), &chosen, QString(), current))
        m_folder->setText(chosen);
}

bool CRptWebPageDlg::Validate()
{
    const QString name = m_name->text().trimmed();
    QString folder = m_folder->text().trimmed();
    m_name->setText(name);
    m_folder->setText(folder);
    auto refuse = [this](const QString &text, QLineEdit *focus) {
        UtMessageBox(this, text);
        if (focus)
            focus->setFocus();
        return false;
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Please supply a web page name"), m_name);
    if (folder.isEmpty())
        return refuse(QStringLiteral("Please supply a folder name"), m_folder);
    QString why;
    if (!UtValidateFileName(name, &why, true))
        return refuse(QStringLiteral("Invalid web page name.  The web page name ") + why.trimmed(), m_name);
    why.clear();
    if (folder.size() <= 3 || !UtValidatePathName(folder, &why, true))
        return refuse(QStringLiteral("Invalid folder name.  ") + (folder.size() <= 3 ? QString() : why.trimmed()), m_folder);
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(u'\\'))
        path += u'/';
    path += name;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QStringLiteral("htm"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QStringLiteral("html"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".html");
    const QFileInfo folderInfo(folder);
    if (folderInfo.isDir()) {
        if (QDir(folder).dirName().compare(QStringLiteral("QK Web Page"), Qt::CaseInsensitive) == 0) {
            const int answer = UtMessageBox(this,
                                            QStringLiteral("The folder \"%1\" already exists.  Would you like the "
                                                           "files it contains to be deleted before the web page is "
                                                           "created?")
                                                .arg(folder),
                                            QString(), kMbYesNoCancel);
            if (answer == kIdCancel)
                return false;
            if (answer == kIdYes) {
                // Files only; sub-folders are kept.
                QDir dir(folder);
                for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
                    dir.remove(file);
            }
        }
        if (QFileInfo::exists(path))
            return refuse(
                QStringLiteral("Cannot generate web page in specified folder.  File \"%1\" already exists.").arg(path),
                nullptr);
    } else if (!QDir().mkpath(folder)) {
        return refuse(QStringLiteral("Unable to create folder \"%1\"").arg(folder), nullptr);
    }
    m_outputPath = path;
    m_viewPage = m_view->isChecked();
    return true;
}

void CRptWebPageDlg::accept()
{
    if (Validate())
        QDialog::accept();
}

int CRptWebPageDlg::Run()
{
    return GetModalService().RunDialog(*this, [this] { return exec(); });
}
