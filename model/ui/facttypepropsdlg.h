#pragma once

// The two dialogs that edit one fact type:
// - CFactTypePropertiesDlg ("Fact Definition") edits the fact type itself and
//   writes it to its fact set file (through CFactType's own saving);
// - CFactTypePropLangVarDlg ("Fact Definition Language Variant: <pack>") edits
//   the fact type's translation in one language pack's "lang_facts.qkf".
// The user moves between them with "Go To Language Variant..." and "Go To Fact
// Definition"; the Fact Types dialog runs that alternation (RunFactTypeEditors).

#include "model/facts/facttype.h"
#include "model/ui/roledlgs.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class CAddFactDlg;

class CFactTypePropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 444;
    // Dialog result when the user leaves for the language variant without saving.
    static constexpr int kResultGoToLanguage = 7;

    CFactTypePropertiesDlg(QWidget *parent, CFactType *factType);

    // After the dialog: the language chosen with "Go To Language Variant..."
    // (empty when none).
    QString languageCode() const { return m_language; }
    bool IsModified() const { return m_modified; }

    void Initialise();
    int exec() override;

    // The steps behind the buttons, for the tests (the menus they open are modal).
    // Saves the form; false (nothing saved) after a refusal.
    bool Save();
    void RestoreDefaults();
    // The text of "Old Versions..." (empty: none found).
    QString OldVersionsText() const;
    // What follows choosing a language in the "Go To Language Variant..." menu.
    void GoToLanguage(const QString &code);
    const std::vector<CFactRole> *WorkingRoles() const { return m_rolesMade ? &m_roles : nullptr; }
    // Replaces the working role list (as the Witness Roles dialog does).
    void SetWorkingRoles(const std::vector<CFactRole> &roles);
    QString AdvancedAutoNote() const { return m_autoNote; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadFrom(const CFactType &ft, const std::vector<CFactRole> &roles);
    void ShowRolesLine();
    void EnsureRoles();
    void OpenRoles();
    void OpenAdvanced();
    void ShowLanguageMenu();
    void ShowOldVersions();
    void SetModified() { m_modified = true; }

    CFactType *m_factType;   // not owned
    bool m_initialised = false;
    bool m_modified = false;
    bool m_loading = false;
    QString m_autoNote;        // LF line breaks
    QString m_summary;
    QString m_records;
    std::vector<CFactRole> m_roles;
    bool m_rolesMade = false;
    QString m_language;
    QElapsedTimer m_menuClosed;

    QComboBox *m_set = nullptr;        // 1948
    QComboBox *m_kind = nullptr;       // 1958
    QComboBox *m_record = nullptr;     // 1900
    QLineEdit *m_name = nullptr;       // 1395
    QLineEdit *m_label = nullptr;      // 1764
    QLineEdit *m_abbr = nullptr;       // 1537
    QLineEdit *m_template = nullptr;   // 1538
    QComboBox *m_timeFrame = nullptr;  // 1998
    std::array<QCheckBox *, 5> m_fields{};   // 2595, 2594, 1736, 1734, 1735
    QCheckBox *m_fastAdd = nullptr;    // 1960
    QCheckBox *m_hidden = nullptr;     // 1959
    QLineEdit *m_rolesLine = nullptr;  // 1539
    QPushButton *m_oldVersions = nullptr;   // 1705
    QPushButton *m_goLanguage = nullptr;    // 1013
};

class CFactTypePropLangVarDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1109;

    // owner: the Fact Types dialog for Previous and Next (may be null).
    CFactTypePropLangVarDlg(CAddFactDlg *owner, CFactType *factType, const QString &languageCode,
                            QWidget *parent = nullptr);

    // After the dialog: "Go To Fact Definition" was pressed.
    bool goToDefinition() const { return m_goToDefinition; }
    CFactType *FactType() const { return m_factType; }
    QString LanguageFile() const { return m_file; }
    bool IsModified() const { return m_modified; }

    // Checks and loads; false when the dialog cannot open (message shown).
    bool Initialise();
    int exec() override;

    // The steps behind the buttons, for the tests.
    bool SaveVariant();
    std::vector<CLangVarRoleRow> &Rows() { return m_rows; }
    QTreeWidget *RoleList() const { return m_list; }
    void DeleteSelectedRole();
    void EditSelectedRole();
    // Moves to the previous (-1) or next (1) fact type of the owner's list.
    void Step(int delta);
    void GoToDefinition();

public slots:
    void reject() override;

private:
    void LoadFactType(CFactType *ft);
    void FillRoles();
    void UpdateButtons();
    int SelectedRow() const;
    // Offers to save unsaved changes: false when the user cancelled.
    bool OfferSave();

    CAddFactDlg *m_owner;    // not owned
    CFactType *m_factType;   // not owned
    QString m_code;
    QString m_file;
    bool m_initialised = false;
    bool m_ok = false;
    bool m_modified = false;
    bool m_loading = false;
    bool m_goToDefinition = false;
    std::vector<CLangVarRoleRow> m_rows;
    QLineEdit *m_name = nullptr;         // 1395
    QLineEdit *m_label = nullptr;        // 1764
    QLineEdit *m_abbr = nullptr;         // 1537
    QLineEdit *m_stdSentence = nullptr;  // 1539
    QLineEdit *m_sentence = nullptr;     // 1538
    QLineEdit *m_stdSummary = nullptr;   // 1540
    QLineEdit *m_summary = nullptr;      // 1541
    QTreeWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr;       // 1713
    QPushButton *m_delete = nullptr;     // 1704
};

// The path of a language pack's fact definitions file; empty for no pack.
QString LanguageFactsFile(const QString &languageCode);

// Runs the Fact Definition dialog and the language variant dialog in turn for
// one fact type, starting with the language variant when language is given.
// owner (may be null) is the Fact Types dialog. True when the fact type was saved.
bool RunFactTypeEditors(QWidget *parent, CAddFactDlg *owner, CFactType *factType, QString language);
