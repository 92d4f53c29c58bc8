#pragma once

// The small modal dialogs of the Project Window: copy a project, delete a
// project (with the census of its files), the project name, and the
// auto-save options. Each is filled by its task before it runs and read after.
//
// Every modal window of the Project Window runs through RunProjectModal, so
// tests can drive them: while a CProjectModalDriver lives, its function gets
// the dialog instead of exec() and returns the result; without one, on a
// platform without a screen, the dialog is not run and answers Rejected.

#include "projects/ui/projectops.h"
#include "ui/colbox.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

int RunProjectModal(QDialog &dialog);

class CProjectModalDriver
{
public:
    using Function = std::function<int(QDialog &)>;
    explicit CProjectModalDriver(Function function);
    ~CProjectModalDriver();
    CProjectModalDriver(const CProjectModalDriver &) = delete;
    CProjectModalDriver &operator=(const CProjectModalDriver &) = delete;
    static CProjectModalDriver *Active();
    int Run(QDialog &dialog) { return m_function(dialog); }

private:
    Function m_function;
    CProjectModalDriver *m_previous = nullptr;
};

// "Copy Project" (671).
class CProjectCopyDlg : public QDialog
{
    Q_OBJECT
public:
    CProjectCopyDlg(const QString &projectsFolder, const ProjectListEntry &entry, QWidget *parent);

    QString CopyName() const { return m_copyName; }
    QString Location() const { return m_location; }
    bool EntireFolder() const { return m_entire; }
    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *LocationEdit() const { return m_locationEdit; }
    QComboBox *ItemsCombo() const { return m_items; }

    // The location of the last copy made in this run (empty: the projects folder).
    static QString &LastCopyLocation();

    void accept() override;

private:
    void OnBrowse();

    QString m_projectsFolder;
    ProjectListEntry m_entry;
    QLineEdit *m_name = nullptr;          // child
    QLineEdit *m_locationEdit = nullptr;  // child
    QComboBox *m_items = nullptr;         // child
    QString m_copyName, m_location;
    bool m_entire = true;
};

// "Delete Project" (672).
class CProjectDeleteDlg : public QDialog, public CColBoxSink
{
    Q_OBJECT
public:
    CProjectDeleteDlg(const QString &name, const QString &projectFolder, QWidget *parent);

    bool IsConfirmed() const { return m_confirmed; }
    const ProjectOps::ProjectCensus &Census() const { return m_census; }
    QCheckBox *ConfirmBox() const { return m_confirm; }
    QPushButton *DeleteButton() const { return m_delete; }
    CColBox *FileList() const { return m_list; }

    void accept() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnConfirmToggled(bool on);
    void SetColumnWidths();

    ProjectOps::ProjectCensus m_census;
    CColBox *m_list = nullptr;         // child
    QCheckBox *m_confirm = nullptr;    // child
    QPushButton *m_delete = nullptr;   // child
    bool m_confirmed = false;
};

// "Project Name" (661).
class CProjectPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    CProjectPropertiesDlg(const QString &name, QWidget *parent);
    QString Name() const { return m_nameText; }
    QLineEdit *NameEdit() const { return m_name; }
    void accept() override;

private:
    QLineEdit *m_name = nullptr;   // child
    QString m_nameText;
};

// "Autosave Options" (646): edits "Enable Autosave", "Autosave Mins" and
// "Autosave on Close"; OK stores them.
class CProjAutosaveDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CProjAutosaveDlg(QWidget *parent);
    QCheckBox *EnableBox() const { return m_enable; }
    QLineEdit *MinutesEdit() const { return m_minutes; }
    QCheckBox *OnCloseBox() const { return m_onClose; }
    void RestoreDefaults();
    void accept() override;

private:
    void UpdateEnabled();

    QCheckBox *m_enable = nullptr;    // child
    QLineEdit *m_minutes = nullptr;   // child
    QCheckBox *m_onClose = nullptr;   // child
    QWidget *m_minutesLabel = nullptr;
    QWidget *m_minutesUnit = nullptr;
};
