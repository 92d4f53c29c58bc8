#include "projects/ui/newprojectwizard.h"

#include "import/importdispatch.h"

#include "core/ui/appmodal.h"

#include "projects/ui/projectops.h"
#include "core/startup.h"
#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/utpath.h"
#include "core/utstring.h"
#include "prefs/prefvalues.h"
#include "prefs/ui/prefsdialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit *wizardEdit(int id, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// A default project is set and its file is still there.
bool HasDefaultProject()
{
    const QString file = Prefs::defaultFile.trimmed();
    return !file.isEmpty() && QFileInfo(file).isFile();
}

} // namespace

CNewProjectDlg::CNewProjectDlg(const QString &location, QWidget *parent) : QWizard(parent)
{
    setObjectName(QStringLiteral("NewProjectWizard"));
    setWindowTitle(QStringLiteral("New Project"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setOption(QWizard::HaveHelpButton, false);
    m_settings.location = location;
    setPage(PageImport, new CProjPageImport(this));
    setPage(PageRoot, new CProjPageRoot(this));
    setPage(PageLoc, new CProjPageLoc(this));
    setPage(PageTmg, new CProjPageTmgWizard(this));
    setStartId(PageImport);
    setMinimumSize(640, 380);
}

// ---------------------------------------------------------------------------
// Import page

CProjPageImport::CProjPageImport(CNewProjectDlg *sheet) : QWizardPage(sheet), m_sheet(sheet)
{
    setObjectName(QStringLiteral("640"));
    setTitle(QStringLiteral("Choose Import File"));
    setSubTitle(QStringLiteral("A new project can start empty, or with the family tree of a GEDCOM file or "
                               "of another family tree program's file."));
    auto *layout = new QVBoxLayout(this);
    const std::pair<int, const char *> radios[4] = {{1110, "Start a new project (no import)"},
                                                    {2516, "Import a GEDCOM file"},
                                                    {2517, "Import from other family tree file"},
                                                    {2518, "Import from FamilySearch Family Tree"}};
    for (int i = 0; i < 4; ++i) {
        m_radios[i] = new QRadioButton(QString::fromLatin1(radios[i].second), this);
        m_radios[i]->setObjectName(QString::number(radios[i].first));
        layout->addWidget(m_radios[i]);
        connect(m_radios[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                SetMode(i);
        });
    }
    layout->addSpacing(12);
    m_label = new QLabel(QStringLiteral("GEDCOM File:"), this);
    m_label->setObjectName(QStringLiteral("1468"));
    layout->addWidget(m_label);
    auto *row = new QHBoxLayout;
    m_path = wizardEdit(2462, this);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QStringLiteral("2460"));
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    row->addWidget(m_path, 1);
    row->addWidget(m_browse);
    layout->addLayout(row);
    m_copyMedia = new QCheckBox(
        QStringLiteral("Copy any linked multimedia files into the new project folder (recommended)"), this);
    m_copyMedia->setObjectName(QStringLiteral("2464"));
    m_copyMedia->setChecked(true);
    layout->addWidget(m_copyMedia);
    // Another program's database may name its media by paths of another
    // machine ("C:\Photos\x.jpg"): they are looked for by name beside the
    // database and in this folder.
    layout->addSpacing(6);
    m_mediaFolderLabel = new QLabel(QStringLiteral("Also look for media files in this folder (optional):"), this);
    m_mediaFolderLabel->setObjectName(QStringLiteral("2466"));
    layout->addWidget(m_mediaFolderLabel);
    auto *mediaRow = new QHBoxLayout;
    m_mediaFolder = wizardEdit(2467, this);
    m_mediaBrowse = new QPushButton(QStringLiteral("Browse..."), this);
    m_mediaBrowse->setObjectName(QStringLiteral("2468"));
    connect(m_mediaBrowse, &QPushButton::clicked, this, [this] {
        QString folder;
        if (UtBrowseForFolder(this, QStringLiteral("Folder of the media files"), &folder, QString(),
                              m_mediaFolder->text().trimmed()))
            m_mediaFolder->setText(QDir::toNativeSeparators(folder));
    });
    mediaRow->addWidget(m_mediaFolder, 1);
    mediaRow->addWidget(m_mediaBrowse);
    layout->addLayout(mediaRow);
    layout->addStretch(1);
    m_radios[0]->setChecked(true);
    SetMode(0);
}

void CProjPageImport::SetMode(int mode)
{
    if (mode != m_mode)
        m_texts[m_mode] = m_path->text();
    m_mode = mode;
    if (!m_radios[mode]->isChecked())
        m_radios[mode]->setChecked(true);
    m_path->setText(m_texts[mode]);
    const bool file = mode == 1 || mode == 2;
    m_label->setVisible(file);
    m_path->setVisible(file);
    m_browse->setVisible(file);
    m_copyMedia->setVisible(file);
    for (QWidget *w : {static_cast<QWidget *>(m_mediaFolderLabel), static_cast<QWidget *>(m_mediaFolder),
                       static_cast<QWidget *>(m_mediaBrowse)})
        w->setVisible(mode == 2);
    m_label->setText(mode == 2 ? QStringLiteral("Family Tree File:") : QStringLiteral("GEDCOM File:"));
}

void CProjPageImport::BrowseGedcom()
{
    QString file;
    if (AppPromptOpenFile(this, QStringLiteral("Select GEDCOM file"),
                       QStringLiteral("GEDCOM files (*.ged)|*.ged|All Files (*.*)|*.*||"), m_path->text(), &file))
        m_path->setText(QDir::toNativeSeparators(file));
}

void CProjPageImport::OnBrowse()
{
    if (m_mode == 1) {
        if (m_sheet->RecentFiles().isEmpty()) {
            BrowseGedcom();
            return;
        }
        QMenu menu(this);
        QMenu *recent = menu.addMenu(QStringLiteral("Recently-used Gedcom Files"));
        int id = 2001;
        for (const QString &entry : m_sheet->RecentFiles()) {
            QString text = entry;
            UtDoubleChar(text, QLatin1Char('&'));
            QAction *a = recent->addAction(text);
            a->setData(id++);
        }
        menu.addAction(QStringLiteral("Browse for Gedcom File..."))->setData(2000);
        QAction *chosen = menu.exec(m_browse->mapToGlobal(QPoint(0, m_browse->height())));
        if (!chosen)
            return;
        const int choice = chosen->data().toInt();
        if (choice == 2000) {
            BrowseGedcom();
            return;
        }
        const QString entry = m_sheet->RecentFiles().value(choice - 2001);
        if (entry.trimmed().isEmpty())
            BrowseGedcom();
        else
            m_path->setText(entry);
        return;
    }
    if (m_mode == 2) {
        QString file;
        if (AppPromptOpenFile(this, QStringLiteral("Select Family Tree File"),
                           QStringLiteral("Family tree files|*.qk_proj;*.gdb;*.rmg;*.tmg;*.pjc|Lindorel project "
                                          "(.qk_proj)|*.qk_proj|Genbox (.gdb)|*.gdb|Roots Magic (.rmg)|*.rmg|The "
                                          "Master Genealogist (.tmg;.pjc)|*.tmg;*.pjc|All Files |*.*||"),
                           m_path->text(), &file))
            m_path->setText(QDir::toNativeSeparators(file));
    }
}

int CProjPageImport::nextId() const
{
    if (m_mode == 0)
        return CNewProjectDlg::PageRoot;
    if (m_mode == 3)
        return CNewProjectDlg::PageLoc;   // the people come from FamilySearch
    if (m_mode == 2) {
        const QString ext = UtGetFileExtension(m_path->text().trimmed()).toLower();
        if (ext == QLatin1String("pjc") || ext == QLatin1String("tmg"))
            return CNewProjectDlg::PageTmg;
    }
    return CNewProjectDlg::PageLoc;
}

bool CProjPageImport::validatePage()
{
    NewProjectSettings &s = m_sheet->Settings();
    s.importMode = m_mode;
    s.copyMedia = m_copyMedia->isChecked();
    const QString mediaFolder = m_mediaFolder->text().trimmed();
    s.mediaSearchFolder = m_mode == 2 ? QDir::fromNativeSeparators(mediaFolder) : QString();
    if (m_mode == 2 && !mediaFolder.isEmpty() && !QFileInfo(s.mediaSearchFolder).isDir()) {
        UtMessageBox(this, QStringLiteral("Folder not found: %1").arg(mediaFolder));
        return false;
    }
    const QString path = m_path->text().trimmed();
    s.importPath = m_mode == 0 || m_mode == 3 ? QString() : path;
    if (m_mode == 0 || m_mode == 3)
        return true;
    if (path.isEmpty()) {
        UtMessageBox(this, m_mode == 1 ? QStringLiteral("Missing GEDCOM file name")
                                       : QStringLiteral("Missing family tree file name"));
        return false;
    }
    if (!QFileInfo::exists(path)) {
        UtMessageBox(this, QStringLiteral("File not found"));
        return false;
    }
    if (m_mode == 2) {
        const QString ext = UtGetFileExtension(path).toLower();
        if (ext == QLatin1String("ged") || ext == QLatin1String("qk_proj"))
            return true;
        if (ext == QLatin1String("gdb") || ext == QLatin1String("rmg") || ext == QLatin1String("tmg") ||
            ext == QLatin1String("pjc")) {
            // A database this version has no importer for (or cannot read)
            // is refused here, before anything is closed, saying why.
            const QString reason = ImportUnavailableReason(path);
            if (reason.isEmpty())
                return true;
            UtMessageBox(this, QStringLiteral("Unable to import file '%1'\n\n%2").arg(path, reason));
            return false;
        }
        UtMessageBox(this, QStringLiteral("Unrecognised family tree file format"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// TMG import options page

CProjPageTmgWizard::CProjPageTmgWizard(CNewProjectDlg *sheet)
    : QWizardPage(sheet), m_sheet(sheet), m_options(std::make_unique<CTmgImportOptions>())
{
    setObjectName(QStringLiteral("947"));
    setTitle(QStringLiteral("TMG Import Options"));
    setSubTitle(QStringLiteral("How the TMG project's sentences, tag types, attributes and places are brought in."));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new CProjPageTmg(m_options.get(), this);
    layout->addWidget(m_page);
}

CProjPageTmgWizard::~CProjPageTmgWizard() = default;

bool CProjPageTmgWizard::validatePage()
{
    if (!m_page->OnWizardNext())
        return false;
    TmgImportOptions &o = m_sheet->Settings().tmg;
    o.sentenceMode = m_options->sentenceOption;
    o.tagTypeMode = m_options->tagTypeOption;
    o.language = m_options->language;
    o.languageChoice = m_options->languageMode;
    o.attributeValues = m_options->attributeValueOption;
    o.attributeNotesUnlessDuplicate = m_options->attributeNoteOption;
    o.placeCommas = m_options->placeCommas;
    o.principalRolesAsWitness = m_options->principalRoles;
    return true;
}

// ---------------------------------------------------------------------------
// Starting person page

CProjPageRoot::CProjPageRoot(CNewProjectDlg *sheet) : QWizardPage(sheet), m_sheet(sheet)
{
    setObjectName(QStringLiteral("641"));
    setTitle(QStringLiteral("Enter Details of Starting Person"));
    setSubTitle(QStringLiteral("The starting person is the first person of the new project.  The parents' names "
                               "may be left empty."));
    auto *form = new QFormLayout(this);
    m_person = wizardEdit(2236, this);
    m_father = wizardEdit(2476, this);
    m_mother = wizardEdit(2477, this);
    m_sex = new QComboBox(this);
    m_sex->setObjectName(QStringLiteral("1998"));
    m_sex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unknown")});
    m_sex->setCurrentIndex(-1);
    form->addRow(QStringLiteral("Starting Person:"), m_person);
    form->addRow(QStringLiteral("Sex:"), m_sex);
    form->addRow(QStringLiteral("Father:"), m_father);
    form->addRow(QStringLiteral("Mother:"), m_mother);
}

bool CProjPageRoot::validatePage()
{
    NewProjectSettings &s = m_sheet->Settings();
    s.personName = m_person->text().trimmed();
    s.fatherName = m_father->text().trimmed();
    s.motherName = m_mother->text().trimmed();
    if (s.personName.isEmpty()) {
        UtMessageBox(this, QStringLiteral("Enter the name of the starting person"));
        m_person->setFocus();
        return false;
    }
    if (m_sex->currentIndex() < 0) {
        UtMessageBox(this, QStringLiteral("Select the sex of the starting person.  If you don't know it, select "
                                          "'Unknown'."));
        m_sex->setFocus();
        return false;
    }
    s.sex = m_sex->currentIndex();
    return true;
}

// ---------------------------------------------------------------------------
// Name page

CProjPageLoc::CProjPageLoc(CNewProjectDlg *sheet) : QWizardPage(sheet), m_sheet(sheet)
{
    setObjectName(QStringLiteral("642"));
    setTitle(QStringLiteral("Enter Name for New Project"));
    setSubTitle(QStringLiteral("The project is created in the projects folder, in a folder of its own name."));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = wizardEdit(2462, this);
    m_name->setMaxLength(100);
    form->addRow(QStringLiteral("New Project Name:"), m_name);
    layout->addLayout(form);
    m_default = new QCheckBox(QStringLiteral("Make default"), this);
    m_default->setObjectName(QStringLiteral("2480"));
    // Ticked for the first project (no default project yet, or the default
    // one is gone): an import never takes the place of the user's default
    // project unless the user ticks it.
    m_default->setChecked(!HasDefaultProject());
    layout->addWidget(m_default);
    auto *note = new QLabel(QStringLiteral("The default project (shown with a tick in the Project List) is opened "
                                           "automatically each time you run Lindorel"),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_name, &QLineEdit::textChanged, this, &QWizardPage::completeChanged);
}

void CProjPageLoc::initializePage()
{
    const NewProjectSettings &s = m_sheet->Settings();
    if (m_proposed || s.importMode == 0 || s.importPath.isEmpty())
        return;
    m_proposed = true;
    const QString base = UtGetFileNameOfPath(QDir::fromNativeSeparators(s.importPath), true);
    m_name->setText(ProjectOps::ProposeProjectName(s.location, base));
}

bool CProjPageLoc::isComplete() const
{
    return !m_name->text().isEmpty();
}

bool CProjPageLoc::validatePage()
{
    QString name = m_name->text();
    UtTrimFileName(name, false);
    if (name.isEmpty())
        return false;
    QString error;
    if (!UtValidateFileName(name, &error, true)) {
        UtMessageBox(this, QStringLiteral("Project Name") + error);
        m_name->setFocus();
        return false;
    }
    NewProjectSettings &s = m_sheet->Settings();
    const QString location = s.location.endsWith(QLatin1Char('/')) ? s.location : s.location + QLatin1Char('/');
    const QString folder = location + name;
    const QFileInfo info(folder);
    if (info.exists()) {
        UtMessageBox(this, QStringLiteral("Cannot create project folder.  There is already a %1 with this name in "
                                          "the specified location.")
                               .arg(info.isDir() ? QStringLiteral("folder") : QStringLiteral("file")));
        return false;
    }
    s.name = name;
    s.folderPath = folder;
    s.makeDefault = m_default->isChecked();
    return true;
}
