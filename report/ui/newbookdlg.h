#pragma once

// CNewBookDlg ("Create Book", "Rename Package", ...): asks for the name of a
// new, copied or renamed book or package. The name is trimmed with inner runs
// of blanks collapsed; an empty name, one that is not a valid file name and
// one already used in the target folder are refused. In rename mode the
// dialog renames the folder itself (folder/old name to folder/new name). UI
// thread only; run with AppExecDialog and read Name() after OK.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Renames the folder of a book or website in place of the file system (for
// tests): true when renamed.
class CFolderRenameSink
{
public:
    virtual ~CFolderRenameSink() = default;
    virtual bool RenameFolder(const QString &from, const QString &to) = 0;
};
void SetFolderRenameSink(CFolderRenameSink *sink);   // not owned; null: the file system's
CFolderRenameSink *GetFolderRenameSink();            // null when none is set

class CNewBookDlg : public QDialog
{
    Q_OBJECT
public:
    enum : int { kTemplateId = 715, kNameId = 1178, kLabelId = 1500 };
    enum Mode : int { kCreate = 0, kRename = 1, kCopy = 2 };
    enum Target : int { kBook = 0, kPackage = 1 };

    // folder: the Books or Packages folder that holds the old name and receives the new one.
    CNewBookDlg(int mode, int target, const QString &oldName, const QString &folder, QWidget *parent = nullptr);

    QString Name() const { return m_name; }
    QLineEdit *NameEdit() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }
    void accept() override;

    // The folder is renamed by the rename sink when one is set (tests make
    // it fail), else by the file system.

private:
    int m_mode;
    int m_target;
    QString m_oldName;
    QString m_folder;
    QString m_name;
    QLineEdit *m_edit = nullptr;   // owned by the dialog
    QPushButton *m_ok = nullptr;   // owned by the dialog
};
