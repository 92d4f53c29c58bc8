#include "projects/ui/deffiles.h"

#include "core/ui/appmodal.h"
#include "core/ui/appmodal.h"
#include "core/appids.h"
#include "projects/projecthost.h"
#include "core/profile.h"
#include "core/registry.h"
#include "core/ui/messageservice.h"
#include "core/ui/utproblem.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utguid.h"
#include "core/utpath.h"
#include "model/facts/factset.h"
#include "ui/colours.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kDefProjectOnly[] = "This feature is only available within the context of a Lindorel project.";
const char kDefExportFailed[] = "An error has occurred.  Export failed.";

CDefinitionInstallerSink *g_definitionInstaller = nullptr;   // not owned

struct DefKindInfo
{
    int kind;
    int appFolder;         // 0: none
    const char *word;      // export list's label word
    const char *extension; // export extension
    const char *saveFilter;
    const char *saveTitle;
    const char *openFilter;
    const char *openTitle;
};

const DefKindInfo kDefKinds[] = {
    {2, 27, "fact set", "qkf", "Lindorel Fact Set Files|*.qkf||", "Export Lindorel Fact Set",
     "Lindorel Fact Set Files|*.qkf|All Files (*.*)|*.*||", "Import Lindorel Fact Set"},
    {3, 19, "query", "qkq", "Lindorel Query Files|*.qkq||", "Export Lindorel Query",
     "Lindorel Query Files|*.qkq|All Files (*.*)|*.*||", "Import Lindorel Query"},
    {4, 63, "chart", "qkc", "Lindorel Chart Files|*.qkc||", "Export Lindorel Chart",
     "Lindorel Chart Files|*.qkc|All Files (*.*)|*.*||", "Import Lindorel Chart"},
    {5, 17, "diagram type", "qkdx", "Lindorel Diagram Type Files|*.qkdx||", "Export Lindorel Diagram Type",
     "Lindorel Diagram Type Files|*.qkd;*.qkdx|All Files (*.*)|*.*||", "Import Lindorel Diagram Type"},
    {6, 23, "text scheme", "qkt", "Lindorel Text Scheme Files|*.qkt||", "Export Lindorel Text Scheme",
     "Lindorel Text Scheme Files|*.qkt|All Files (*.*)|*.*||", "Import Lindorel Text Scheme"},
    {7, 21, "report type", "qkr", "Lindorel Report Type Files|*.qkr||", "Export Lindorel Report Type",
     "Lindorel Report Type Files|*.qkr|All Files (*.*)|*.*||", "Import Lindorel Report Type"},
    {8, 35, "plugin", "qk_lua", "Lindorel Plugin Files|*.qk_lua||", "Export Lindorel Plugin",
     "Lindorel Plugin Files|*.qk_lua|All Files (*.*)|*.*||", "Import Lindorel Plugin"},
    {9, 0, nullptr, "qkpbt", nullptr, nullptr, "Lindorel Property Box Tab Files|*.qkpbt|All Files (*.*)|*.*||",
     "Import Lindorel Property Box Tab"},
    {10, 0, nullptr, "qkcol", "Lindorel Colour Scheme Files|*.qkcol||", "Export Lindorel Colour Scheme",
     "Lindorel Colour Scheme|*.qkcol|All Files (*.*)|*.*||", "Import Lindorel Colour Scheme"},
    {11, 0, nullptr, "qkcrd", "Lindorel User Credential Files|*.qkcrd||", "Export Lindorel User Credentials",
     "Lindorel User Credential Files|*.qkcrd|All Files (*.*)|*.*||", "Import Lindorel User Credentials"},
    {12, 32, "accent set", "qkacc", "Lindorel Accent Set Files|*.qkacc||", "Export Lindorel Accent Set",
     "Lindorel Accent Set Files|*.qkacc|All Files (*.*)|*.*||", "Import Lindorel Accent Set"},
    {13, 25, "source template collection", "qkst", "Lindorel Source Template Collections|*.qkst||",
     "Export Lindorel Source Template Collection", "Lindorel Source Template Collections|*.qkst|All Files (*.*)|*.*||",
     "Import Lindorel Source Template Collection"},
};

const DefKindInfo *defKind(int kind)
{
    for (const DefKindInfo &info : kDefKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

bool defChartOutsideProject(QWidget *parent, CProjectHost *app, int kind)
{
    if (kind != DefinitionKind::Chart || (app && app->IsProjectMode()))
        return false;
    UtMessageBox(parent, QString::fromLatin1(kDefProjectOnly));
    return true;
}

// The open-file chooser (scripted in tests). *out is empty when nothing was chosen.
bool defPromptOpen(QWidget *parent, const QString &title, const QString &folder, const QString &filter, QString *out)
{
    out->clear();
    return AppPromptOpenFile(parent, title, filter, folder, out, QFileDialog::ReadOnly);
}

} // namespace

// ---------------------------------------------------------------------------

QString CExportSelectDlg::KindExtension(int kind)
{
    const DefKindInfo *info = defKind(kind);
    return info && info->word ? QString::fromLatin1(info->extension) : QString();
}

QString CExportSelectDlg::KindWord(int kind)
{
    const DefKindInfo *info = defKind(kind);
    return info && info->word ? QString::fromLatin1(info->word) : QString();
}

CExportSelectDlg::CExportSelectDlg(QWidget *parent, CProjectHost *app, int kind) : QDialog(parent)
{
    setObjectName(QString::number(kTemplateId));
    setWindowTitle(QStringLiteral("Select for Export"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("Select Item to Export"), this);
    m_label->setObjectName(QStringLiteral("2242"));
    layout->addWidget(m_label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("2241"));
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(this);
    m_export = buttons->addButton(QStringLiteral("Export"), QDialogButtonBox::AcceptRole);
    m_export->setObjectName(QStringLiteral("1"));
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CExportSelectDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CExportSelectDlg::UpdateButton);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CExportSelectDlg::accept);

    m_extension = KindExtension(kind);
    m_folder = m_extension.isEmpty() ? QString() : DefinitionFolder(app, kind);
    m_usable = !m_folder.isEmpty();
    if (m_usable) {
        m_label->setText(QStringLiteral("Select ") + KindWord(kind) + QStringLiteral(" to export"));
        const QStringList files =
            QDir(m_folder).entryList({QStringLiteral("*.") + m_extension}, QDir::Files | QDir::Hidden);
        for (const QString &file : files)
            m_list->addItem(file.left(file.lastIndexOf(QLatin1Char('.'))));
        if (files.isEmpty()) {
            // The empty list says so in a row that cannot be chosen.
            QString plural = KindWord(kind);
            if (plural.endsWith(QLatin1Char('y')))
                plural = plural.chopped(1) + QStringLiteral("ie");
            auto *none = new QListWidgetItem(QStringLiteral("No saved ") + plural + QLatin1Char('s'), m_list);
            none->setFlags(Qt::NoItemFlags);
            none->setData(Qt::UserRole, true);
        }
    }
    UpdateButton();
    resize(320, 300);
}

QStringList CExportSelectDlg::Names() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->data(Qt::UserRole).toBool())
            out << m_list->item(i)->text();
    return out;
}

QString CExportSelectDlg::LabelText() const { return m_label->text(); }

QString CExportSelectDlg::EmptyText() const
{
    QListWidgetItem *first = m_list->count() == 1 ? m_list->item(0) : nullptr;
    return first && first->data(Qt::UserRole).toBool() ? first->text() : QString();
}
bool CExportSelectDlg::IsExportEnabled() const { return m_export->isEnabled(); }

void CExportSelectDlg::SelectName(const QString &name)
{
    const QList<QListWidgetItem *> found = m_list->findItems(name, Qt::MatchExactly);
    m_list->clearSelection();
    if (!found.isEmpty()) {
        found.first()->setSelected(true);
        m_list->setCurrentItem(found.first());
    }
    UpdateButton();
}

void CExportSelectDlg::UpdateButton()
{
    m_export->setEnabled(!m_list->selectedItems().isEmpty());
}

void CExportSelectDlg::accept()
{
    if (!m_usable) {
        QDialog::reject();
        return;
    }
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please select an item to export"));
        return;
    }
    m_path = m_folder + QLatin1Char('/') + selected.first()->text() + QLatin1Char('.') + m_extension;
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void SetDefinitionInstallerSink(CDefinitionInstallerSink *sink)
{
    g_definitionInstaller = sink;
}

CDefinitionInstallerSink *GetDefinitionInstallerSink()
{
    return g_definitionInstaller;
}

bool HasDefinitionInstaller()
{
    return g_definitionInstaller != nullptr;
}

QString DefinitionFolder(CProjectHost *app, int kind)
{
    const DefKindInfo *info = defKind(kind);
    if (!app || !info || info->appFolder == 0)
        return QString();
    if (kind == DefinitionKind::Chart)
        return app->IsProjectOpen() ? app->ProjectFolderPath(ProjectFolder::Charts) : QString();
    return app->AppFolder(info->appFolder);
}

void ExportDefinitionItem(QWidget *parent, CProjectHost *app, int kind)
{
    if (defChartOutsideProject(parent, app, kind))
        return;
    CExportSelectDlg dialog(parent, app, kind);
    if (!dialog.IsUsable())
        return;
    if (AppExecDialog(&dialog) != QDialog::Accepted || dialog.ChosenPath().isEmpty())
        return;
    ExportDefinitionFile(parent, app, kind, dialog.ChosenPath());
}

bool ExportDefinitionFile(QWidget *parent, CProjectHost *app, int kind, const QString &source)
{
    const DefKindInfo *info = defKind(kind);
    if (!info || !info->saveFilter || kind == DefinitionKind::UserCredentials)
        return false;
    if (defChartOutsideProject(parent, app, kind))
        return false;
    QString folder;
    if (app)
        app->GetDialogFolder(1, folder);
    QString name = kind == DefinitionKind::ColourScheme ? QString() : QFileInfo(source).completeBaseName();
    if (!folder.isEmpty() && !name.isEmpty())
        name = folder + QLatin1Char('/') + name;
    if (!UtPromptSaveFileName(parent, QString::fromLatin1(info->saveTitle), QString::fromLatin1(info->extension),
                              QString::fromLatin1(info->saveFilter), &name, folder))
        return false;
    if (app)
        app->SetDialogFolder(1, QFileInfo(name).absolutePath());
    if (kind == DefinitionKind::ColourScheme) {
        // The colours in use, written afresh: keys of an older file do not stay.
        if ((QFileInfo::exists(name) && !QFile::remove(name)) || !SaveColourSchemeFile(name) ||
            !UtFlushProfile(nullptr, name) || !QFileInfo::exists(name)) {
            UtMessageBox(parent, QString::fromLatin1(kDefExportFailed));
            return false;
        }
        return true;
    }
    if (!UtCopyFile(source, name, false)) {
        UtMessageBox(parent, QString::fromLatin1(kDefExportFailed));
        return false;
    }
    return true;
}

bool ImportDefinitionFile(QWidget *parent, CProjectHost *app, int kind, bool quiet)
{
    if (defChartOutsideProject(parent, app, kind))
        return false;
    const DefKindInfo *info = defKind(kind);
    if (!info)
        return false;
    QString folder;
    if (app)
        app->GetDialogFolder(2, folder);
    QString path;
    if (!defPromptOpen(parent, QString::fromLatin1(info->openTitle), folder, QString::fromLatin1(info->openFilter),
                       &path))
        return false;
    if (app)
        app->SetDialogFolder(2, QFileInfo(path).absolutePath());
    CDefinitionInstallerSink *installer = GetDefinitionInstallerSink();
    if (!installer) {
        UtShowProblem(parent);
        return false;
    }
    if (!installer->InstallDefinition(path, kind, quiet))
        return false;
    if (kind == DefinitionKind::FactSet) {
        ReloadAllFactSetsAndBind();
        if (app)
            app->RedrawAllWindows(false);
    } else if (kind == DefinitionKind::TextScheme && app) {
        // The Diagram Window reads its text schemes when it draws next.
        app->RedrawAllWindows(false);
    }
    return true;
}

bool ExportUserCredentials(QWidget *parent, CProjectHost *app)
{
    const DefKindInfo *info = defKind(DefinitionKind::UserCredentials);
    const QString folder = app ? app->AppFolder(app->IsProjectMode() ? AppFolder::ProjectPublic : AppFolder::MyDocuments)
                               : QString();
    QString name = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("QK User Credentials");
    if (!UtPromptSaveFileName(parent, QString::fromLatin1(info->saveTitle), QStringLiteral("qkcrd"),
                              QString::fromLatin1(info->saveFilter), &name, folder))
        return false;
    const QString id = GetUserId();
    if (id.isEmpty()) {
        UtShowProblem(parent);
        return false;
    }
    if (QFileInfo::exists(name))
        QFile::remove(name);
    if (!UtWriteProfileString(nullptr, name, QStringLiteral("User"), QStringLiteral("Id"), id) ||
        !UtFlushProfile(nullptr, name)) {
        UtMessageBox(parent, QString::fromLatin1(kDefExportFailed));
        return false;
    }
    return true;
}

QString GetUserId()
{
    CRegKey key;
    QString id;
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        key.QueryStringValue(QStringLiteral("UserId"), &id);
        key.Close();
    }
    if (!id.trimmed().isEmpty())
        return id.trimmed();
    SetUserId(UtNewGuidHex32());
    if (key.Open(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey), RegAccess::Read)) {
        key.QueryStringValue(QStringLiteral("UserId"), &id);
        key.Close();
    }
    return id.trimmed();
}

void SetUserId(const QString &id)
{
    CRegKey key;
    if (key.Create(RegHive::CurrentUser, QString::fromLatin1(kRegProductKey))) {
        key.SetStringValue(QStringLiteral("UserId"), id);
        key.Close();
    }
}
