#include "report/ui/newbookdlg.h"

#include "core/ui/messageservice.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "core/utstring.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
CFolderRenameSink *g_folderRename = nullptr;   // not owned
} // namespace

void SetFolderRenameSink(CFolderRenameSink *sink)
{
    g_folderRename = sink;
}

CFolderRenameSink *GetFolderRenameSink()
{
    return g_folderRename;
}

CNewBookDlg::CNewBookDlg(int mode, int target, const QString &oldName, const QString &folder, QWidget *parent)
    : QDialog(parent), m_mode(mode), m_target(target), m_oldName(oldName), m_folder(folder)
{
    setObjectName(QString::number(kTemplateId));
    const QString noun = target == kPackage ? QStringLiteral("Package") : QStringLiteral("Book");
    QString caption;
    QString button;
    QString label;
    switch (mode) {
    case kRename:
        caption = QStringLiteral("Rename %1").arg(noun);
        button = QStringLiteral("Rename");
        label = QStringLiteral("New Name:");
        break;
    case kCopy:
        caption = QStringLiteral("Copy %1").arg(noun);
        button = QStringLiteral("Copy");
        label = QStringLiteral("Copy Name:");
        break;
    default:
        caption = QStringLiteral("Create %1").arg(noun);
        if (target == kPackage)
            caption += QStringLiteral(" for Website or Family Tree CD/DVD");
        button = QStringLiteral("Create");
        label = QStringLiteral("Name:");
        break;
    }
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *labelWidget = new QLabel(label, this);
    labelWidget->setObjectName(QString::number(kLabelId));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kNameId));
    m_edit->setMinimumWidth(280);
    if (mode == kRename)
        m_edit->setText(oldName);
    row->addWidget(labelWidget);
    row->addWidget(m_edit, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(button, this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_ok->setEnabled(!m_edit->text().isEmpty());
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &CNewBookDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewBookDlg::reject);
}

void CNewBookDlg::accept()
{
    QString name = m_edit->text();
    UtCollapseWhitespace(name);
    name = name.trimmed();
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a name"));
        return;
    }
    if (m_mode == kRename && name.compare(m_oldName, Qt::CaseInsensitive) == 0) {
        m_name = name;
        QDialog::accept();
        return;
    }
    QString why;
    if (!UtValidateFileName(name, &why, true)) {
        UtMessageBox(this, QStringLiteral("Name") + why);
        return;
    }
    const QString target = QDir(m_folder).filePath(name);
    // Names that differ only in case are taken as well: a copy on a disc or
    // memory stick could not hold both.
    bool taken = UtFileExists(target);
    const QStringList present = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : present)
        taken = taken || (entry.compare(name, Qt::CaseInsensitive) == 0 &&
                          !(m_mode == kRename && entry.compare(m_oldName, Qt::CaseInsensitive) == 0));
    if (taken) {
        UtMessageBox(this, QStringLiteral("Name is already in use.  Please choose another."));
        return;
    }
    if (m_mode == kRename) {
        const QString from = QDir(m_folder).filePath(m_oldName);
        CFolderRenameSink *rename = GetFolderRenameSink();
        const bool renamed = rename ? rename->RenameFolder(from, target) : TryRenameFile(from, target);
        if (!renamed || !UtFolderExists(target)) {
            UtMessageBox(this, QStringLiteral(
                                   "Rename failed.  Please close all applications that may be preventing the rename, and try again"));
            return;
        }
    }
    m_name = name;
    QDialog::accept();
}
