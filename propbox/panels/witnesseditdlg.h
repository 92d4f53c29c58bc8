#pragma once

// "Edit Witness Details": edits one witness of a fact (the name of a
// name-only witness, the role and the note), sets one role for several
// witnesses at once, or makes a new name-only witness. The role list comes
// from the fact's fact type; "Create new role type..." adds a role to the
// fact type (through the Edit Role dialog), making the fact definition first
// when the fact's field has none. The dialog writes its own changes (one
// undo step) and commits; the caller reads nothing back. The note is rich
// text with its links (the field's markup); its button opens the rich-text
// editor; blanks added or taken away at its ends alone are no change.
//
// UI thread only; the nodes are not owned.

#include "model/tree/datactlsink.h"
#include "propbox/datactlrich.h"

#include <QDialog>
#include <QString>

#include <vector>

class CDataNode;
class CFactType;
class CFactRole;
class CQkRichEditCtrl;
class CRichText;
class QComboBox;
class QLineEdit;

class CWitnessEditDlg : public QDialog, public CDataCtlSink, public CDataCtlEditRichSink
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 914;

    explicit CWitnessEditDlg(QWidget *parent = nullptr);
    ~CWitnessEditDlg() override;

    // Set before the dialog runs: the fact, and the members of one mode.
    CDataNode *fact = nullptr;
    CDataNode *witnessLink = nullptr;         // a linked witness
    CDataNode *nameOnly = nullptr;            // a name-only witness
    std::vector<CDataNode *> witnesses;       // several witnesses: their role
    bool newWitness = false;                  // a new name-only witness

    enum Mode : int { ModeNone, ModeLink, ModeNameOnly, ModeMultiple, ModeNew };
    // The window-layout record that keeps the dialog's rectangle.
    enum : int { kLayoutKind = 10 };
    Mode GetMode() const;

    // Fills the controls; false when the dialog must not open (no fact or mode).
    bool Initialise();
    int exec() override;

    // The role item chosen: a role, or the last item that makes a new one.
    void OnRoleChange(int index);
    // A role the Edit Role dialog gave: listed before the last item and
    // selected, appended to the fact type's roles, the fact type's sentence
    // template built again so that it tells the role's holders, and saved.
    void AddNewRole(CFactType *type, const CFactRole &role);
    // The first item beginning with the text (ignoring case) is selected; a
    // text without one is put first and selected. Empty: no selection.
    void SelectRole(const QString &role);
    // The role every listed witness has (ignoring case), else empty.
    QString GetCommonRole() const;

    QLineEdit *NameEdit() const { return m_name; }
    QComboBox *RoleList() const { return m_roles; }
    // The note's rich edit (null before the control exists).
    CQkRichEditCtrl *NoteEdit() const { return m_note ? m_note->RichEdit() : nullptr; }
    CDataCtlEditRich *NoteControl() const { return m_note; }
    // The note's button: the rich-text editor on the note (or the tests'
    // hook); false, so that the Note Window never opens from here.
    bool OnEditRichButton(CDataCtlEditRich *ctl) override;
    // Tests answer the rich-text editor: markup and links in, true for OK
    // with the new value.
    using NoteEditorHook = bool (*)(CRichText &value);
    static void SetNoteEditorHook(NoteEditorHook hook);
    // The witness made in new mode (after OK), else null.
    CDataNode *Created() const { return m_created; }

public slots:
    void accept() override;

private:
    void FillRoles();
    // note null: the note is left alone.
    bool ApplyRoleAndNote(CDataNode *witness, const QString &role, const CRichText *note);
    void LoadNote(CDataNode *witness);

    QLineEdit *m_name = nullptr;        // 1395
    QComboBox *m_roles = nullptr;       // 2764
    CDataCtlEditRich *m_note = nullptr; // 1333
    CDataNode *m_created = nullptr;
    int m_selectedRole = -1;
    bool m_initialised = false;
    bool m_filling = false;
};
