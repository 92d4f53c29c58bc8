#pragma once

// "Configure Language & Accent Characters": edits the popup accent lists, one
// per hold key (the 63 keys of the accent popup), merges in or saves named
// accent sets (".qkacc" files in the International folder) and opens the
// system's character map. OK writes the lists into the user's accent list
// file (a copy of the program's is made first). Reached from the accent
// popup's options button and the Property Box menu.
//
// CAccentEditDlg edits one list (at most 20 characters, none below 32);
// CAccentSetNameDlg asks for a set's name. UI thread only.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

inline constexpr int kAccentHoldKeys = 63;
inline constexpr int kAccentListMaxLength = 20;

// The hold key of an index (0..62): its character and the accent list key
// ("la", "UA", ... "dollar" ... "slash"). A index outside gives character 0
// and an empty key.
QChar AccentHoldKey(int index, QString *keyName = nullptr);
// Appends each character of text that list lacks.
void AccentMergeList(QString &list, const QString &text);
// The character map program (gucharmap or kcharselect); empty when neither
// is installed.
QString AccentCharacterMapProgram();
// Opens the accent options over parent (modal); true when closed with OK.
bool RunAccentOptions(QWidget *parent);

class CAccentEditDlg : public QDialog
{
    Q_OBJECT
public:
    CAccentEditDlg(QWidget *parent, QChar held, const QString &list);
    QString List() const { return m_list; }
    QLineEdit *ListEdit() const { return m_edit; }
    QPushButton *PasteButton() const { return m_paste; }
    // Checks the edited list: trimmed, no character below 32, at most 20.
    // Refused: the message and the dialog stays open.
    void accept() override;

private:
    void UpdatePaste();
    QString m_list;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_paste = nullptr;
};

class CAccentSetNameDlg : public QDialog
{
    Q_OBJECT
public:
    CAccentSetNameDlg(QWidget *parent, const QString &folder);
    QString Name() const { return m_name; }
    QLineEdit *NameEdit() const { return m_edit; }
    // The name trimmed and checked as a file name; an existing set is
    // replaced only after asking.
    void accept() override;

private:
    QString m_folder;
    QString m_name;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_save = nullptr;
};

class CUtAccentOptsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CUtAccentOptsDlg(QWidget *parent);

    // The 63 working lists, in hold-key order.
    const QStringList &Lists() const { return m_lists; }
    void SetList(int index, const QString &list);
    bool AllListsEmpty() const;
    QTreeWidget *List() const { return m_list; }
    QCheckBox *HideUnused() const { return m_hide; }
    QPushButton *Button(int id) const;

    // Fills the lists from the accent list file in use (defaults: the program's).
    void LoadLists(bool defaults);
    // Writes the lists into an INI file (an empty list removes its key).
    bool WriteLists(const QString &file, const QString &section) const;
    void FillList();
    // The row text of an index ("e\tèéêë", "(space)\t...").
    QString RowText(int index) const;

    // The buttons' commands (tests call them; the dialogs inside go through
    // the dialog script).
    void OnEdit();
    // Add Accent Set...: chosen is the set's name (tests); empty shows the menu.
    void OnAddSet(const QString &chosen = QString());
    void OnSaveSet();
    void OnClearAll();
    void OnRestoreDefaults();
    void OnHideUnused();
    void OnCharacterMap();
    // OK: the user's accent list file (copied from the program's when
    // missing) gets the lists; stays open when that file cannot be had.
    void accept() override;

    // The accent sets' folder (International) and its set names, sorted.
    static QString SetsFolder();
    static QStringList SetNames();
    // The user's accent list file (Preferences folder).
    static QString UserListFile();

private:
    void UpdateButtons();

    QStringList m_lists;
    bool m_hideUnused = true;
    QTreeWidget *m_list = nullptr;
    QCheckBox *m_hide = nullptr;
};
