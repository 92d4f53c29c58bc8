#pragma once

// CRenameDlg ("Edit"): renames one entry of the external file links manager
// (a drive, a folder or a file). It checks the new name's form and whether
// another entry under the same parent already has it; the manager applies
// the name when the dialog ends with OK.
//
// Drive names are "C:" (a letter and a colon) or a network share
// "\\server\share". Folder and file names may not hold \ / : * ? " < >.
// A drive or folder may not take a sibling's name (case ignored); a file may,
// after the user agrees that two links will then share a file name.
//
// User-interface thread only.

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

class CRenameDlg : public QDialog
{
    Q_OBJECT
public:
    enum Kind : int { File = 1, Folder = 2, Drive = 4 };

    explicit CRenameDlg(QWidget *parent = nullptr);

    // Inputs: the entry's kind, its current name, the names of the other
    // entries under the same parent (top-level entries when it has none).
    void Setup(int kind, const QString &currentName, const QStringList &siblingNames);
    // The result: the trimmed name.
    QString Name() const { return m_result; }

    void accept() override;

    // Whether a drive name has one of the two valid forms.
    static bool IsValidDriveName(const QString &name);

private:
    void UpdateOk();

    int m_kind = File;
    QString m_current;
    QStringList m_siblings;
    QString m_result;
    QLabel *m_label = nullptr;     // 1002
    QLineEdit *m_name = nullptr;   // 1395
    QPushButton *m_ok = nullptr;   // 1
};
