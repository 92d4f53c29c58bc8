#pragma once

// Two small dialogs of the application's menus: "File Statistics" (the open
// file's path and its record counts) and "Find Uncategorised Data" (collects
// every record holding uncategorised data fields into a named list).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

// "File Statistics" (428).
class CFileStatsDlg : public QDialog
{
    Q_OBJECT
public:
    // path: the open file (empty for an untitled file).
    CFileStatsDlg(const QString &path, QWidget *parent);
    QPlainTextEdit *TextBox() const { return m_text; }
    // The text shown: the path and the record counts of kinds 0 to 8.
    static QString StatisticsText(const QString &path);

private:
    QPlainTextEdit *m_text = nullptr;   // child
};

// "Find Uncategorised Data" (411).
class CFindUdfsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFindUdfsDlg(QWidget *parent);
    QComboBox *ListCombo() const { return m_list; }
    QCheckBox *ReplaceBox() const { return m_replace; }
    QPushButton *CreateButton() const { return m_create; }
    QString ListName() const { return m_listName; }
    int Count() const { return m_count; }
    void accept() override;
    // The message the command shows after the dialog.
    static QString ResultText(int count, const QString &listName);

private:
    void UpdateCreateButton();

    QComboBox *m_list = nullptr;       // child
    QCheckBox *m_replace = nullptr;    // child
    QPushButton *m_create = nullptr;   // child
    QString m_listName;
    int m_count = 0;
};
