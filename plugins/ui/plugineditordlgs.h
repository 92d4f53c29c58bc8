#pragma once

// The plugin editor's dialogs: Find and Replace (modeless, one across all
// editors), Go To Line, the variable inspector, the debugger options and the
// help-page chooser; and the lookup of a script API name in the
// registration tables for the help.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class CPluginEditorWnd;

// The search settings shared by every editor window until the program ends.
struct PluginSearchSettings
{
    QString lastSearchText;
    bool findWholeWord = false;
    bool findMatchCase = false;
    bool findDown = true;
    bool replaceWholeWord = false;
    bool replaceMatchCase = false;
    QPoint findOffset;
    QPoint replaceOffset;
};
PluginSearchSettings &PluginSearch();
// Closes every editor's Find and Replace dialog.
void CloseAllPluginFindDialogs();

class CPluginFindDlg : public QDialog
{
    Q_OBJECT
public:
    CPluginFindDlg(CPluginEditorWnd *editor, const QString &text);
    QLineEdit *What() const { return m_what; }
    QCheckBox *WholeWord() const { return m_wholeWord; }
    QCheckBox *MatchCase() const { return m_matchCase; }
    QRadioButton *Up() const { return m_up; }
    QPushButton *FindNextButton() const { return m_findNext; }
    void OnFindNext();

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    QPointer<CPluginEditorWnd> m_editor;
    QLineEdit *m_what = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QRadioButton *m_up = nullptr;
    QRadioButton *m_down = nullptr;
    QPushButton *m_findNext = nullptr;
    bool m_creating = true;
};

class CPluginReplaceDlg : public QDialog
{
    Q_OBJECT
public:
    CPluginReplaceDlg(CPluginEditorWnd *editor, const QString &text);
    QLineEdit *What() const { return m_what; }
    QLineEdit *With() const { return m_with; }
    QCheckBox *WholeWord() const { return m_wholeWord; }
    QCheckBox *MatchCase() const { return m_matchCase; }
    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    bool Store();
    QPointer<CPluginEditorWnd> m_editor;
    QLineEdit *m_what = nullptr;
    QLineEdit *m_with = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAll = nullptr;
    bool m_creating = true;
};

class CGotoLineDlg : public QDialog
{
    Q_OBJECT
public:
    CGotoLineDlg(QWidget *parent, int lineCount, int line);
    QLineEdit *Edit() const { return m_edit; }
    int Line() const { return m_line; }
    void accept() override;

private:
    QLineEdit *m_edit = nullptr;
    int m_lineCount = 0;
    int m_line = 0;
};

class CPluginVarDlg : public QDialog
{
    Q_OBJECT
public:
    CPluginVarDlg(QWidget *parent, const QString &name, const QString &scope, const QString &value);
    QString Text() const;
    QString Label() const;

private:
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_edit = nullptr;
};

class CPluginOptsDlg : public QDialog
{
    Q_OBJECT
public:
    CPluginOptsDlg(QWidget *parent, int localMask, int globalMask, bool hideVersion);
    int LocalMask() const;
    int GlobalMask() const;
    bool HideVersion() const;
    void RestoreDefaults();

private:
    void SetBoxes(int localMask, int globalMask, bool hideVersion);
    QVector<QCheckBox *> m_local;
    QVector<QCheckBox *> m_global;
    QCheckBox *m_hideVersion = nullptr;
};

class CChooseHelpPageDlg : public QDialog
{
    Q_OBJECT
public:
    CChooseHelpPageDlg(QWidget *parent, const QString &name, const QString &letters);
    QTreeWidget *List() const { return m_list; }
    QChar Chosen() const;

private:
    QTreeWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
};

// ---- help lookup ----

// Finds a name (case ignored) in the registration tables in the order F
// (global functions), P (item pointer), D (date), A (date point), G (age),
// T (rich text), S (section). Returns the letters of the tables that hold
// it; name takes the registered spelling of the first.
QString LookUpApiHelp(QString &name);
// The help topic of a name and letter: "api/Functions/qkGetItemText.htm" etc.
QString ApiHelpTopic(const QString &name, QChar letter);
// The chooser's row text of a letter ("QK Function", ...).
QString ApiHelpCategoryText(QChar letter);
