#pragma once

// CImportMediaSubDlg: "Import - Information Needed" (742), asked once per
// Genbox media folder code before a project is made from a Genbox database.
// OK (enabled while the folder box is not empty) checks that the folder
// exists ("Folder not found") and, when the example file is not under it,
// asks whether to go on anyway; Skip leaves the code unresolved; Cancel
// abandons the project.
//
// RunImportMediaSubDialog runs it; an active CUtDialogScript answers instead
// (start "742"), one answer at a time until the dialog ends: a folder (typed
// into the box, then OK), "skip", or "cancel"; no answer left is Cancel.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CImportMediaSubDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 742;
    static constexpr int kSkip = 7;
    CImportMediaSubDlg(const QString &code, const QString &example, const QString &initialFolder,
                       QWidget *parent = nullptr);

    QString ChosenFolder() const { return m_chosen; }
    QString InitialFolder() const { return m_initialFolder; }
    QLineEdit *FolderEdit() const { return m_folder; }
    QPushButton *OkButton() const { return m_ok; }

    void OnOK();
    void OnSkip();
    void OnBrowse();

private:
    void UpdateOkButton();

    QString m_code;
    QString m_example;
    QString m_initialFolder;
    QString m_chosen;
    QLineEdit *m_folder = nullptr;   // child
    QPushButton *m_ok = nullptr;     // child
};

// kOk (1) with *folder, CImportMediaSubDlg::kSkip (7) or 2 for Cancel.
int RunImportMediaSubDialog(const QString &code, const QString &example, const QString &initialFolder,
                            QString *folder, QWidget *parent);

// Registers the Genbox importer's questions (the dialog above).
void RegisterGdbImportHooks();
