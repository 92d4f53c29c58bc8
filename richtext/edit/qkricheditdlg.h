#pragma once

// CQkRichEditDlg, the Note Window: one rich edit control with OK, Apply and
// Close/Cancel, in two uses.
//
// - Modeless, kept by the application (at most one): bound to one rich-text
//   field of a record with SetData, it loads the field's markup and links and
//   writes the edited text back with Apply or OK, in one undo step, followed
//   by the commit and its broadcast. A field that does not exist yet is made
//   on the first apply of a non-empty text; applying an empty text deletes
//   the field.
// - Constrained mode, modal: the caller gives a value with SetInitialText,
//   runs DoModal and takes the edited value back with GetResultText. Link
//   clicks show a message there and no record links can be added.
//
// The format bar, spelling and find come later; Ctrl+B, Ctrl+I and Ctrl+U
// format the selection already. UI thread only.

#include "core/broadcasthint.h"
#include "richtext/edit/qkricheditctrl.h"

#include <QDialog>

#include <memory>

class CDataNode;
class CRichText;
class QPushButton;

class CQkRichEditDlg : public QDialog, public CQkRichEditCtrlSink, public CQkRichEditOwner
{
    Q_OBJECT
public:
    enum : int { kIdText = 2911, kIdOk = 1, kIdApply = 4, kIdClose = 2968 };

    explicit CQkRichEditDlg(QWidget *parent = nullptr);
    ~CQkRichEditDlg() override;

    // ---- the modeless window ----
    // Binds the window to a rich-text field: the node itself (typeA 0), its
    // child of typeA, or that child's child of typeB (made on the first
    // non-empty apply when missing). With unapplied edits the user is asked
    // whether to keep them (Cancel: false, nothing changes). A null node
    // closes the window. False when the field is not rich text (the window
    // is then emptied and read-only) or in constrained mode.
    bool SetData(CDataNode *node, int typeA, int typeB, bool newResearchNote);
    // Writes the text back (constrained mode: keeps it as the result). False
    // after a failure, which is reported.
    bool ApplyChanges();
    bool IsEditingField(const CDataNode *node, int typeA, int typeB) const;
    void GetTarget(CDataNode **node, int *typeA, int *typeB) override;
    void FindOrCreateTarget();
    bool CanAcceptNewText() const { return true; }
    bool IsBound() const { return m_target || m_owner; }
    bool IsClosing() const { return m_closing; }
    // The application's broadcast (through the control).
    void OnOwnerBroadcast(BroadcastHint hint) override;

    // ---- constrained mode ----
    bool SetInitialText(const QString &text, const CRichLinkTable *links);
    bool GetResultText(QString &text, CRichLinkTable &links) const;
    void SetCaption(const QString &caption) { m_caption = caption; }
    void SetEditable(bool editable) { m_editable = editable; }
    // Runs the constrained window modally (a test hook of RunRichEditDialog
    // may answer): Accepted after OK.
    int DoModal();

    CQkRichEditCtrl *RichEdit() const { return m_rich; }
    bool IsTextModified() const { return m_modified; }
    bool EditButtonsShown() const { return m_editButtonsShown; }

    // CQkRichEditOwner
    void OnOwnerCommand(int commandId) override;
    void OpenFindDialog() override {}

    // The buttons' commands (also reached through their control ids).
    void OnOk();
    void OnApply();
    void OnCloseButton();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;   // Escape does nothing
    void showEvent(QShowEvent *event) override;

private:
    void ResetState();
    void UpdateCaption();
    void ShowEditButtons(bool show);
    void OnTextChanged();
    bool LoadTarget();
    bool LoadInitialText();
    bool StoreResult();
    void FailBinding();
    void Destroy();
    static bool IsLinkableTextField(const CDataNode *field);

    CQkRichEditCtrl *m_rich = nullptr;   // child window 2911
    QPushButton *m_ok = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;
    CDataNode *m_owner = nullptr;        // not owned
    CDataNode *m_target = nullptr;       // not owned: the rich-text field
    int m_typeA = 0;
    int m_typeB = 0;
    std::unique_ptr<CRichText> m_pending;   // constrained mode's value
    QString m_caption;
    bool m_constrained = false;
    bool m_editable = true;
    bool m_editButtonsShown = true;
    bool m_modified = false;
    bool m_suppressReload = false;
    bool m_loading = false;
    bool m_closing = false;
    bool m_researchHintPending = false;
};

// A modal, read-only display of a value with a caption ("Details" when empty).
void DisplayRichTextBox(QWidget *parent, const CRichText &value, const QString &caption);
