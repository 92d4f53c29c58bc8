#include "projects/ui/projectdlgs.h"

#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utfile.h"
#include "core/utpath.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "ui/dialogsize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

namespace {

CProjectModalDriver *g_projectModalDriver = nullptr;

const char kCopyNameInUse[] =
    "The copy name is already in use in this location.  Please choose another name or another location.";

QPushButton *projDlgButton(QDialogButtonBox *box, const QString &text, QDialogButtonBox::ButtonRole role, int id)
{
    QPushButton *b = box->addButton(text, role);
    b->setObjectName(QString::number(id));
    return b;
}

QLineEdit *projDlgEdit(int id, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace

// ---------------------------------------------------------------------------

CProjectModalDriver::CProjectModalDriver(Function function) : m_function(std::move(function))
{
    m_previous = g_projectModalDriver;
    g_projectModalDriver = this;
}

CProjectModalDriver::~CProjectModalDriver()
{
    g_projectModalDriver = m_previous;
}

CProjectModalDriver *CProjectModalDriver::Active()
{
    return g_projectModalDriver;
}

int RunProjectModal(QDialog &dialog)
{
    if (CProjectModalDriver *driver = CProjectModalDriver::Active())
        return driver->Run(dialog);
    if (!UtCanShowModalBoxes())
        return QDialog::Rejected;
    return dialog.exec();
}

// ---------------------------------------------------------------------------
// Copy

QString &CProjectCopyDlg::LastCopyLocation()
{
    static QString location;
    return location;
}

CProjectCopyDlg::CProjectCopyDlg(const QString &projectsFolder, const ProjectListEntry &entry, QWidget *parent)
    : QDialog(parent), m_projectsFolder(projectsFolder), m_entry(entry)
{
    setObjectName(QStringLiteral("671"));
    setWindowTitle(QStringLiteral("Copy Project"));
    auto *layout = new QVBoxLayout(this);
    auto *project = new QLabel(QStringLiteral("Project: ") + entry.Name(), this);
    project->setObjectName(QStringLiteral("2521"));
    layout->addWidget(project);

    auto *form = new QFormLayout;
    m_name = projDlgEdit(2522, this);
    m_name->setText(entry.Name());
    form->addRow(QStringLiteral("Name of Copy:"), m_name);
    auto *locationRow = new QHBoxLayout;
    m_locationEdit = projDlgEdit(2523, this);
    m_locationEdit->setText(LastCopyLocation().isEmpty() ? projectsFolder : LastCopyLocation());
    m_locationEdit->setMinimumWidth(440);
    m_locationEdit->setCursorPosition(0);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), this);
    browse->setObjectName(QStringLiteral("2460"));
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    locationRow->addWidget(m_locationEdit, 1);
    locationRow->addWidget(browse);
    form->addRow(QStringLiteral("Location for Copy:"), locationRow);
    m_items = new QComboBox(this);
    m_items->setObjectName(QStringLiteral("1998"));
    m_items->addItem(QStringLiteral("Entire Project Folder"));
    m_items->addItem(QStringLiteral("Project File and Project Data Subfolder Only"));
    m_items->setCurrentIndex(0);
    form->addRow(QStringLiteral("Items to Copy:"), m_items);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy = projDlgButton(buttons, QStringLiteral("Copy"), QDialogButtonBox::AcceptRole, 1);
    copy->setDefault(true);
    projDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    projDlgButton(buttons, QStringLiteral("Help"), QDialogButtonBox::HelpRole, 57670);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CProjectCopyDlg::OnBrowse()
{
    QString folder;
    if (UtBrowseForFolder(this, QStringLiteral("Choose Location for Copy"), &folder, m_locationEdit->text(),
                          QString()))
        m_locationEdit->setText(folder);
}

void CProjectCopyDlg::accept()
{
    QString location = m_locationEdit->text();
    QString name = m_name->text();
    UtTrimFileName(location, true);
    UtTrimFileName(name, true);
    const QString p = m_projectsFolder + QLatin1Char('/') + m_entry.Folder();
    if (!QFileInfo(p).isDir()) {
        UtMessageBox(this, QStringLiteral("An error has occurred.  Project folder not found."));
        return;
    }
    if (name.isEmpty() || location.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Please supply a name and location for the copied project"));
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, true)) {
        UtMessageBox(this, QStringLiteral("Copy name ") + error);
        m_name->setFocus();
        return;
    }
    const QString data = p + QLatin1Char('/') + m_entry.Name() + QStringLiteral(".qk_data");
    if (name.compare(m_entry.Name(), Qt::CaseInsensitive) != 0 &&
        (UtFileExists(p + QLatin1Char('/') + name + QStringLiteral(".qk_proj")) ||
         UtFileExists(p + QLatin1Char('/') + name + QStringLiteral(".qk_data")) ||
         UtFileExists(data + QLatin1Char('/') + name + QStringLiteral(".ged")))) {
        UtMessageBox(this, QString::fromLatin1(kCopyNameInUse));
        m_name->setFocus();
        return;
    }
    const bool inProjectsFolder =
        QDir::cleanPath(location).compare(QDir::cleanPath(m_projectsFolder), Qt::CaseInsensitive) == 0;
    if (inProjectsFolder) {
        if (name.compare(m_entry.Folder(), Qt::CaseInsensitive) == 0) {
            UtMessageBox(this, QStringLiteral("Please modify the copy name to make it unique in the location, or "
                                              "choose a different location"));
            return;
        }
    } else {
        if (UtIsPathWithin(location, p)) {
            UtMessageBox(this, QStringLiteral("The project cannot be copied into its own project folder"));
            return;
        }
        if (ProjectOps::IsInsideProjectFolder(location) &&
            UtMessageBox(this,
                         QStringLiteral("You have specified a folder location that appears to be within another "
                                        "project folder.  You are strongly recommended to Cancel and change the "
                                        "location.  If you wish to ignore this advice and proceed anyway, click OK"),
                         QString(), kMbOkCancel) != kIdOk)
            return;
        if (!QFileInfo(location).isDir()) {
            if (UtMessageBox(this,
                             QStringLiteral("The specified folder location does not exist.  Do you wish to create it?"),
                             QString(), kMbOkCancel) != kIdOk)
                return;
            if (!UtCreateFolderPath(location)) {
                UtMessageBox(this, QStringLiteral("Unable to create folder"));
                return;
            }
        }
    }
    if (UtFileExists(QDir::cleanPath(location) + QLatin1Char('/') + name)) {
        UtMessageBox(this, QString::fromLatin1(kCopyNameInUse));
        m_name->setFocus();
        return;
    }
    LastCopyLocation() = inProjectsFolder ? QString() : location;
    m_copyName = name;
    m_location = location;
    m_entire = m_items->currentIndex() == 0;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Delete

CProjectDeleteDlg::CProjectDeleteDlg(const QString &name, const QString &projectFolder, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("672"));
    setWindowTitle(QStringLiteral("Delete Project"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_census = ProjectOps::TakeProjectCensus(projectFolder);
    QApplication::restoreOverrideCursor();

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("2102"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto *names = new QVBoxLayout;
    auto *nameLabel = new QLabel(this);
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setText(QStringLiteral("Project: ") + name);
    QFont bold = nameLabel->font();
    bold.setBold(true);
    nameLabel->setFont(bold);
    auto *folderLabel = new QLabel(this);
    folderLabel->setTextFormat(Qt::PlainText);
    folderLabel->setText(QStringLiteral("Folder: ") + QDir::toNativeSeparators(projectFolder));
    folderLabel->setMinimumWidth(100);
    names->addWidget(nameLabel);
    names->addWidget(folderLabel);
    top->addLayout(names, 1);
    layout->addLayout(top);

    auto *summary = new QGroupBox(QStringLiteral("Summary"), this);
    auto *grid = new QGridLayout(summary);
    const std::pair<const char *, int> counts[] = {
        {"Project files:", m_census.projectFiles},   {"GEDCOM files:", m_census.gedcomFiles},
        {"Picture/multimedia files:", m_census.pictureFiles}, {"Document/text files:", m_census.documentFiles},
        {"Other files:", m_census.otherFiles},       {"Total:", m_census.Total()}};
    int i = 0;
    for (const auto &[label, value] : counts) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), summary), i % 3, (i / 3) * 2);
        auto *number = new QLabel(QString::number(value), summary);
        number->setObjectName(QStringLiteral("count%1").arg(i));
        grid->addWidget(number, i % 3, (i / 3) * 2 + 1);
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(summary);

    m_list = new CColBox;
    m_list->Create(0, true, Rect(0, 0, 400, 200), this, 1021, this, 0, 0);
    m_list->SetColumns(QStringLiteral("Files to be deleted\tType\tSubfolder\t"), 0, 3,
                       std::array<int, 3>{200, 280, -1}.data());
    m_list->Tree()->emptyText = QStringLiteral("Empty List");
    for (const QString &row : m_census.rows)
        m_list->Tree()->InsertItem(nullptr, 1, 0, false, row, 0, 0, 0, 0, true);
    m_list->Tree()->Refresh();
    m_list->setMinimumSize(300, 150);
    layout->addWidget(m_list, 1);

    m_confirm = new QCheckBox(ProjectOps::DeleteConfirmText(m_census.Total()), this);
    m_confirm->setObjectName(QStringLiteral("1642"));
    connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { OnConfirmToggled(on); });
    layout->addWidget(m_confirm);

    auto *buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    m_delete = projDlgButton(buttons, QStringLiteral("Delete All"), QDialogButtonBox::AcceptRole, 1);
    m_delete->setEnabled(false);
    QPushButton *cancel = projDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    cancel->setDefault(true);
    projDlgButton(buttons, QStringLiteral("Help"), QDialogButtonBox::HelpRole, 57670);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setSizeGripEnabled(true);
    resize(560, 460);
    SetColumnWidths();
}

void CProjectDeleteDlg::SetColumnWidths()
{
    if (!m_list || isMaximized())
        return;
    // Each column as wide as its heading and its texts; the names take the
    // room left over, and columns wider than the list scroll sideways.
    // The list's inside, less a vertical scroll bar's room.
    const int w = m_list->contentsRect().width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list) - 4;
    const QFontMetrics metrics(m_list->Tree()->font());
    const QStringList headings = {QStringLiteral("Files to be deleted"), QStringLiteral("Type"),
                                  QStringLiteral("Subfolder")};
    const int pad = metrics.horizontalAdvance(QStringLiteral("xxx"));
    int want[3];
    for (int c = 0; c < 3; ++c)
        want[c] = metrics.horizontalAdvance(headings[c]) + pad;
    for (const QString &row : m_census.rows) {
        const QStringList parts = row.split(u'\t');
        for (int c = 0; c < 3 && c < parts.size(); ++c)
            want[c] = std::max(want[c], metrics.horizontalAdvance(parts[c]) + pad);
    }
    want[0] = std::max(want[0], w - want[1] - want[2]);
    const int edges[3] = {want[0], want[0] + want[1], want[0] + want[1] + want[2]};
    m_list->SetColumns(QStringLiteral("Files to be deleted\tType\tSubfolder\t"), 0, 3, edges);
}

void CProjectDeleteDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    SetColumnWidths();
}

void CProjectDeleteDlg::OnConfirmToggled(bool on)
{
    if (on && (m_census.projectFiles > 1 || m_census.gedcomFiles > 1)) {
        if (UtMessageBox(this,
                         QStringLiteral("A Lindorel project should have one (main) project file and one GEDCOM file.  "
                                        "This project folder contains more than one project and/or GEDCOM file.  If "
                                        "you proceed with the delete, more than one project may be deleted.  Do you "
                                        "wish to cancel the delete?"),
                         QString(), kMbYesNo) == kIdYes) {
            reject();
            return;
        }
    }
    m_delete->setEnabled(on);
}

void CProjectDeleteDlg::accept()
{
    if (!m_confirm->isChecked())
        return;
    m_confirmed = true;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Name

CProjectPropertiesDlg::CProjectPropertiesDlg(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("661"));
    setWindowTitle(QStringLiteral("Project Name"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = projDlgEdit(2462, this);
    m_name->setText(name);
    m_name->setMinimumWidth(280);
    form->addRow(QStringLiteral("Name:"), m_name);
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(this);
    projDlgButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, 1)->setDefault(true);
    projDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    UiFixDialogSize(this, 400);
}

void CProjectPropertiesDlg::accept()
{
    QString name = m_name->text();
    UtTrimFileName(name, false);
    if (name.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Missing project name"));
        return;
    }
    QString error;
    if (!UtValidateFileName(name, &error, false)) {
        UtMessageBox(this, error);
        return;
    }
    m_nameText = name;
    QDialog::accept();
}

// ---------------------------------------------------------------------------
// Auto-save options

CProjAutosaveDlg::CProjAutosaveDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("646"));
    setWindowTitle(QStringLiteral("Autosave Options"));
    auto *layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(QStringLiteral("Enable Autosave"), this);
    m_enable->setObjectName(QStringLiteral("1781"));
    layout->addWidget(m_enable);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 0, 0);
    auto *every = new QLabel(QStringLiteral("Autosave every"), this);
    m_minutes = projDlgEdit(1782, this);
    m_minutes->setMaxLength(3);
    m_minutes->setValidator(new QIntValidator(0, 999, m_minutes));
    m_minutes->setFixedWidth(m_minutes->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    auto *unit = new QLabel(QStringLiteral("minutes"), this);
    unit->setObjectName(QStringLiteral("1784"));
    row->addWidget(every);
    row->addWidget(m_minutes);
    row->addWidget(unit);
    row->addStretch(1);
    layout->addLayout(row);
    m_onClose = new QCheckBox(QStringLiteral("Autosave on close"), this);
    m_onClose->setObjectName(QStringLiteral("2981"));
    auto *closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(20, 0, 0, 0);
    closeRow->addWidget(m_onClose);
    layout->addLayout(closeRow);
    m_minutesLabel = every;
    m_minutesUnit = unit;

    auto *buttons = new QDialogButtonBox(this);
    projDlgButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, 1)->setDefault(true);
    projDlgButton(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, 2);
    QPushButton *defaults = projDlgButton(buttons, QStringLiteral("Restore Defaults"), QDialogButtonBox::ResetRole, 3);
    connect(defaults, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_enable->setChecked(Prefs::enableAutosave);
    m_onClose->setChecked(Prefs::autosaveOnClose);
    m_minutes->setText(QString::number(Prefs::autosaveMins <= 0 ? 5 : Prefs::autosaveMins));
    connect(m_enable, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    UpdateEnabled();
    UiFixDialogSize(this);
}

void CProjAutosaveDlg::UpdateEnabled()
{
    const bool on = m_enable->isChecked();
    m_minutes->setEnabled(on);
    m_minutesLabel->setEnabled(on);
    m_minutesUnit->setEnabled(on);
    m_onClose->setEnabled(on);
}

void CProjAutosaveDlg::RestoreDefaults()
{
    m_enable->setChecked(true);
    m_onClose->setChecked(true);
    m_minutes->setText(QStringLiteral("5"));
}

void CProjAutosaveDlg::accept()
{
    const int minutes = m_minutes->text().trimmed().toInt();
    if (m_enable->isChecked() && minutes <= 0) {
        UtMessageBox(this, QStringLiteral("If Autosave is enabled, the Autosave Period must be greater than 0."));
        m_minutes->setFocus();
        return;
    }
    Prefs::enableAutosave = m_enable->isChecked();
    Prefs::autosaveMins = minutes;
    Prefs::autosaveOnClose = m_onClose->isChecked();
    CPrefs::Save();
    QDialog::accept();
}
