#pragma once

// The witness-role dialogs of a fact type:
// - CRolesDlg ("Witness Roles for <label>") lists and orders the roles of a
//   working role list (the Fact Definition dialog's copy);
// - CRoleEditDlg ("Edit Role" / "New Role") creates or edits one role, with
//   the name unique in its list and the reserved names refused;
// - CRoleEditLangVarDlg ("Edit Role - Language Variant") edits one role row
//   of the fact definition's language variant.
// None of them writes a file: the openers save.

#include "model/facts/facttype.h"

#include <QDialog>
#include <QString>

#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

// One role of the language variant dialog (a role of the language file, of the
// fact type, or both).
struct CLangVarRoleRow
{
    QString name;
    QString translation;        // "-Verb"
    QString variantSentence;    // "-Sentence"
    QString variantSummary;     // "-Fact Tab"
    QString standardSentence;   // the fact type's own templates of the role
    QString standardSummary;
    bool active = false;        // the fact type has this role
    bool present = false;       // the role is in the language file
    bool deleted = false;
};

class CRoleEditDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 912;

    CRoleEditDlg(const CFactType *factType, QWidget *parent = nullptr);

    // The role to edit (copied in), or none for a new role.
    void SetRole(const CFactRole *role);
    // The roles the name must differ from, and which of them is the one being
    // edited (-1: none). The list is not owned and must outlive the dialog.
    void SetUniquenessList(const std::vector<CFactRole> *roles, int editing);

    // After OK: the four texts.
    CFactRole role;
    bool IsNew() const { return m_new; }

    void Initialise();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const CFactType *m_factType;                     // not owned
    const std::vector<CFactRole> *m_list = nullptr;  // not owned
    int m_editing = -1;
    bool m_new = true;
    bool m_initialised = false;
    QString m_summary;
    QLineEdit *m_name = nullptr;       // 2869
    QLineEdit *m_past = nullptr;       // 1536
    QLineEdit *m_sentence = nullptr;   // 1537
    QPushButton *m_ok = nullptr;
};

class CRolesDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 911;

    CRolesDlg(const CFactType *factType, QWidget *parent = nullptr);

    // The role list edited (not owned); without one the dialog cancels.
    void SetRoles(std::vector<CFactRole> *roles) { m_roles = roles; }
    // After the dialog: the list changed.
    bool Changed() const { return m_changed; }

    void Initialise();
    int exec() override;

    // The actions of the buttons (the tests drive them directly, since the
    // edit dialogs they open are modal).
    void AddRole(const CFactRole &role);
    void ReplaceRole(int row, const CFactRole &role);
    void DeleteSelected();
    void MoveSelected(int delta);
    QTreeWidget *List() const { return m_list; }
    // The rows in their order (what Close hands back).
    std::vector<CFactRole> Rows() const { return m_rows; }

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    void FitWidth();
    void UpdateButtons();
    void EditSelected();
    void AddNew();
    int SelectedRow() const;

    const CFactType *m_factType;                 // not owned
    std::vector<CFactRole> *m_roles = nullptr;   // not owned
    std::vector<CFactRole> m_rows;
    bool m_changed = false;
    bool m_initialised = false;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_edit = nullptr, *m_delete = nullptr, *m_up = nullptr, *m_down = nullptr;
};

class CRoleEditLangVarDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 1111;

    CRoleEditLangVarDlg(const CFactType *factType, QWidget *parent = nullptr);

    // The row edited (not owned); without one the dialog cancels.
    void SetRow(CLangVarRoleRow *row) { m_row = row; }

    void Initialise();
    int exec() override;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    const CFactType *m_factType;        // not owned
    CLangVarRoleRow *m_row = nullptr;   // not owned
    bool m_initialised = false;
    QLineEdit *m_stdSentence = nullptr;   // 3089
    QLineEdit *m_stdSummary = nullptr;    // 3090
    QLineEdit *m_name = nullptr;
    QLineEdit *m_translation = nullptr;   // 1536
    QLineEdit *m_sentence = nullptr;      // 1537
    QLineEdit *m_summary = nullptr;       // 1538
};
