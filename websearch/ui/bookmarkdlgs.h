#pragma once

// The two small bookmark dialogs: Add Bookmark (a name for a page address) and
// Edit Bookmark (name, address, description and search template; in Add mode
// it reads "Add Bookmark" and its OK button "Add").

#include "ui/qkdialogex.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CAddBookmarkDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    explicit CAddBookmarkDlg(QWidget *parent = nullptr);
    void SetValues(const QString &name, const QString &address);
    QString Name() const { return m_name; }

    void accept() override;

private:
    QLineEdit *m_nameEdit = nullptr;   // child "1395"
    QLineEdit *m_urlEdit = nullptr;    // child "1396", read-only
    QString m_name;
};

class CEditBookmarkDlg : public CQkDialogEx
{
    Q_OBJECT
public:
    explicit CEditBookmarkDlg(QWidget *parent = nullptr);
    // Add mode: caption "Add Bookmark", OK button "Add" (set before it opens).
    void SetAddMode(bool on);
    void SetValues(const QString &name, const QString &address, const QString &description,
                   const QString &searchTemplate);
    QString Name() const { return m_name; }
    QString Address() const { return m_address; }
    QString Description() const { return m_description; }
    QString Template() const { return m_template; }

    void accept() override;

private:
    QLineEdit *m_nameEdit = nullptr;          // "1395"
    QLineEdit *m_urlEdit = nullptr;           // "1396"
    QPlainTextEdit *m_descEdit = nullptr;     // "2299"
    QLineEdit *m_templateEdit = nullptr;      // "1538"
    QPushButton *m_okButton = nullptr;        // "1"
    QString m_name, m_address, m_description, m_template;
};
