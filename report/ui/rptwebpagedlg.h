#pragma once

// CRptWebPageDlg: "Web Page Name and Location": the page name and the folder
// that receive a report saved as a web page. OK checks the name and folder,
// offers to empty an existing "QK Web Page" folder, refuses to overwrite an
// existing page and creates a missing folder; every refusal keeps the dialog
// open. The caller reads OutputPath() and ViewPage() after OK.
// User-interface thread only.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

class CRptWebPageDlg : public QDialog
{
    Q_OBJECT
public:
    // baseFolder: the project's public folder or the open file's folder
    // (the home folder when empty); "QK Web Page" is appended.
    CRptWebPageDlg(QWidget *parent, const QString &baseFolder);

    QLineEdit *NameEdit() const { return m_name; }
    QLineEdit *FolderEdit() const { return m_folder; }
    QCheckBox *ViewCheck() const { return m_view; }
    const QString &OutputPath() const { return m_outputPath; }
    bool ViewPage() const { return m_viewPage; }

    // The checks of OK; true (and the path set) when the dialog may close.
    bool Validate();

    void accept() override;

    // Runs the dialog modally through the modal service (tests answer it
    // without a screen); the dialog's result code.
    int Run();

private:
    void Browse();

    QLineEdit *m_name = nullptr;     // children
    QLineEdit *m_folder = nullptr;
    QCheckBox *m_view = nullptr;
    QString m_outputPath;
    bool m_viewPage = true;
};
