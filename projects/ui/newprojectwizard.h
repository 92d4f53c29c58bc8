#pragma once

#include "import/importdispatch.h"

#include <memory>

// The new-project wizard (CNewProjectDlg) and the creation of a project from
// its answers (CreateNewProject). The wizard asks whether to start an empty
// project, import a GEDCOM file or import another program's family tree file,
// asks for the starting person of an empty project and for the new project's
// name; CreateNewProject then builds the project folder, saves the data as
// the project's GEDCOM file, copies the import reports into "Log Files" and
// opens the new project.

#include <QString>
#include <QWizard>
#include <QWizardPage>

#include <functional>

class CProjectHost;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the wizard leaves for the creation (all trimmed before use).
struct NewProjectSettings
{
    int importMode = 0;          // 0 new, 1 GEDCOM file, 2 other family tree file, 3 FamilySearch
                                 // Family Tree (an empty project, then the FamilySearch import)
    QString importPath;
    bool copyMedia = true;
    QString mediaSearchFolder;   // another program's database: where its media may also be
    QString personName, fatherName, motherName;
    int sex = 3;                 // 0 male, 1 female, 2 unknown, 3 not chosen
    QString name;                // the new project's name
    QString folderPath;          // location + "/" + name
    bool makeDefault = true;
    QString location;            // the projects folder
    TmgImportOptions tmg;        // the "TMG Import Options" page's choices (a TMG project)
};

class CNewProjectDlg : public QWizard
{
    Q_OBJECT
public:
    enum PageId : int { PageImport = 640, PageRoot = 641, PageLoc = 642, PageTmg = 947 };

    CNewProjectDlg(const QString &location, QWidget *parent);
    NewProjectSettings &Settings() { return m_settings; }
    const NewProjectSettings &Settings() const { return m_settings; }
    // The recently used GEDCOM files offered by "Browse..." (newest first).
    void SetRecentFiles(const QStringList &files) { m_recent = files; }
    const QStringList &RecentFiles() const { return m_recent; }

private:
    NewProjectSettings m_settings;
    QStringList m_recent;
};

// "Choose Import File" (640).
class CProjPageImport : public QWizardPage
{
    Q_OBJECT
public:
    explicit CProjPageImport(CNewProjectDlg *sheet);
    void SetMode(int mode);
    int Mode() const { return m_mode; }
    QLineEdit *PathEdit() const { return m_path; }
    QLineEdit *MediaFolderEdit() const { return m_mediaFolder; }
    int nextId() const override;
    bool validatePage() override;

private:
    void OnBrowse();
    void BrowseGedcom();

    CNewProjectDlg *m_sheet;           // not owned
    QRadioButton *m_radios[4] = {};    // children
    QLabel *m_label = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_browse = nullptr;
    QCheckBox *m_copyMedia = nullptr;
    QLabel *m_mediaFolderLabel = nullptr;
    QLineEdit *m_mediaFolder = nullptr;
    QPushButton *m_mediaBrowse = nullptr;
    QString m_texts[4];                // the path typed for each mode
    int m_mode = 0;
};

// "TMG Import Options" (947): shown after a TMG project (".pjc", ".tmg") was
// chosen on the import page; its choices go to the import.
class CProjPageTmg;
struct CTmgImportOptions;
class CProjPageTmgWizard : public QWizardPage
{
    Q_OBJECT
public:
    explicit CProjPageTmgWizard(CNewProjectDlg *sheet);
    ~CProjPageTmgWizard() override;
    CProjPageTmg *Page() const { return m_page; }
    int nextId() const override { return CNewProjectDlg::PageLoc; }
    bool validatePage() override;

private:
    CNewProjectDlg *m_sheet;                      // not owned
    std::unique_ptr<CTmgImportOptions> m_options;
    CProjPageTmg *m_page = nullptr;               // child
};

// "Enter Details of Starting Person" (641).
class CProjPageRoot : public QWizardPage
{
    Q_OBJECT
public:
    explicit CProjPageRoot(CNewProjectDlg *sheet);
    QLineEdit *PersonEdit() const { return m_person; }
    QLineEdit *FatherEdit() const { return m_father; }
    QLineEdit *MotherEdit() const { return m_mother; }
    QComboBox *SexCombo() const { return m_sex; }
    int nextId() const override { return CNewProjectDlg::PageLoc; }
    bool validatePage() override;

private:
    CNewProjectDlg *m_sheet;   // not owned
    QLineEdit *m_person = nullptr, *m_father = nullptr, *m_mother = nullptr;
    QComboBox *m_sex = nullptr;
};

// "Enter Name for New Project" (642).
class CProjPageLoc : public QWizardPage
{
    Q_OBJECT
public:
    explicit CProjPageLoc(CNewProjectDlg *sheet);
    QLineEdit *NameEdit() const { return m_name; }
    QCheckBox *DefaultBox() const { return m_default; }
    void initializePage() override;
    void cleanupPage() override {}
    bool isComplete() const override;
    int nextId() const override { return -1; }
    bool validatePage() override;

private:
    CNewProjectDlg *m_sheet;   // not owned
    QLineEdit *m_name = nullptr;
    QCheckBox *m_default = nullptr;
    bool m_proposed = false;
};

// Builds and opens the project the settings describe (the Project Window's
// "New Project..." after the wizard). True when the new project is open.
// opened runs as soon as the new project is open, before the messages that
// end an import, so that the window behind them shows the new project.
bool CreateNewProject(CProjectHost *app, const NewProjectSettings &settings, QWidget *owner,
                      const std::function<void()> &opened = {});
