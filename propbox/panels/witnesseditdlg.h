#pragma once

// "Edit Witness Details": edits one witness of a fact (the name of a
// name-only witness, the role and the note), sets one role for several
// witnesses at once, or makes a new name-only witness. The role list comes
// from the fact's fact type; "Create new role type..." adds a role to the
// fact type (through the Edit Role dialog), making the fact definition first
// when the fact's field has none. The dialog writes its own changes (one
// undo step) and commits; the caller reads nothing back.
//
// UI thread only; the nodes are not owned.

#include <QDialog>
#include <QString>

#include <vector>

class CDataNode;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CWitnessEditDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 914;

    explicit CWitnessEditDlg(QWidget *parent = nullptr);

    // Set before the dialog runs: the fact, and the members of one mode.
    CDataNode *fact = nullptr;
    CDataNode *witnessLink = nullptr;         // a linked witness
    CDataNode *nameOnly = nullptr;            // a name-only witness
    std::vector<CDataNode *> witnesses;       // several witnesses: their role
    bool newWitness = false;                  // a new name-only witness

    enum Mode : int { ModeNone, ModeLink, ModeNameOnly, ModeMultiple, ModeNew };
    Mode GetMode() const;

    // Fills the controls; false when the dialog must not open (no fact or mode).
    bool Initialise();
    int exec() override;

    // The role item chosen: a role, or the last item that makes a new one.
    void OnRoleChange(int index);
    // The first item beginning with the text (ignoring case) is selected; a
    // text without one is put first and selected. Empty: no selection.
    void SelectRole(const QString &role);
    // The role every listed witness has (ignoring case), else empty.
    QString GetCommonRole() const;

    QLineEdit *NameEdit() const { return m_name; }
    QComboBox *RoleList() const { return m_roles; }
    QPlainTextEdit *NoteEdit() const { return m_note; }
    // The witness made in new mode (after OK), else null.
    CDataNode *Created() const { return m_created; }

public slots:
    void accept() override;

private:
    void FillRoles();
    bool ApplyRoleAndNote(CDataNode *witness, const QString &role, const QString &note);

    QLineEdit *m_name = nullptr;        // 1395
    QComboBox *m_roles = nullptr;       // 2764
    QPlainTextEdit *m_note = nullptr;   // 1333
    CDataNode *m_created = nullptr;
    int m_selectedRole = -1;
    bool m_initialised = false;
    bool m_filling = false;
};
