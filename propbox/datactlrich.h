#pragma once

// The rich-text field control: notes, texts from sources, descriptions.
//
// CDataCtlEditRich hosts the program's rich edit control (CQkRichEditCtrl)
// beside a small button that opens the field in the Note Window. Pages make
// it for every field whose schema class is rich text; the field's node loads
// its markup and links into the rich edit and takes them back through
// LoadRichEditor, as one undo step, when the focus leaves.
//
// The control watches no edit window of its own (GetEditWnd is null): keys,
// focus and double clicks reach it through the rich edit's sink.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"
#include "richtext/edit/qkricheditctrl.h"

class CDataCtlEditRich;
class CEditRichNode;
class QLabel;
class QToolButton;

// An owning dialog that handles the button itself answers false.
class CDataCtlEditRichSink
{
public:
    virtual ~CDataCtlEditRichSink() = default;
    virtual bool OnEditRichButton(CDataCtlEditRich *ctl) { return true; }
};

class CDataCtlEditRich : public CDataCtl, public CQkRichEditCtrlSink
{
    Q_OBJECT
public:
    // Id offsets of the parts from the control's id.
    enum : int { kButtonIdOffset = 1, kEditIdOffset = 2 };

    explicit CDataCtlEditRich(bool borderless = false);
    ~CDataCtlEditRich() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    bool OnReturnKey() override { return true; }
    bool IsModified() const override;
    // Locks the control while the Note Window edits its field: the text
    // gives way to "(see Note Window)" (a double click there brings the
    // window forward); unlocks when the window leaves the field.
    void RefreshState() override;
    bool IsLocked() const { return m_locked; }
    QLabel *LockLabel() const { return m_label; }
    QWidget *GetEditWnd() const override { return nullptr; }

    // CValueEditor: the plain text of the value (nodes exchange markup
    // through LoadRichEditor, not through these).
    QString GetText() const override;
    void SetText(const QString &text) override;
    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;
    bool IsOneLineMode() const override { return false; }
    void ShowAndFocus() override;

    // Stores the text, then opens the Note Window on the field (through the
    // rich edit's application sink; without one the button is disabled).
    // With Alt and Ctrl held the button runs EditRawText instead (Shift
    // too: the plain view).
    virtual void ShowHelperDlg();
    // The field's stored markup in the text dialog, written back on OK (the
    // field made when it did not exist, its rich-text mark kept as it was);
    // plainView: the field's plain text, read-only, nothing written. False
    // when nothing was written.
    bool EditRawText(bool plainView);
    static bool IsNoteWindowAvailable();

    CQkRichEditCtrl *RichEdit() const { return m_rich; }
    QToolButton *Button() const { return m_button; }
    void SetPanelForm(bool on) { m_panelForm = on; }
    void SetButtonSink(CDataCtlEditRichSink *sink) { m_buttonSink = sink; }   // not owned
    void SetCaption(const QString &caption) { m_caption = caption; }

    // CQkRichEditCtrlSink
    void OnRichEditSetFocus(CQkRichEditCtrl *ctrl) override;
    void OnRichEditKillFocus(CQkRichEditCtrl *ctrl, QWidget *newFocus, int reserved) override;
    bool OnRichEditDblClk(CQkRichEditCtrl *ctrl, Qt::KeyboardModifiers flags, int x, int y) override;
    bool OnRichEditKey(CQkRichEditCtrl *ctrl, int character, int repeat, Qt::KeyboardModifiers flags) override;
    void GetRichEditCitationTarget(CDataNode **node, int *typeA, int *typeB) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Relayout();
    void OnButtonClicked();

    CQkRichEditCtrl *m_rich = nullptr;   // child window
    QToolButton *m_button = nullptr;     // child window
    QLabel *m_label = nullptr;           // child window: "(see Note Window)"
    CDataCtlEditRichSink *m_buttonSink = nullptr;   // not owned
    QString m_caption;
    bool m_borderless = false;
    bool m_panelForm = false;
    bool m_dialogOpen = false;
    bool m_loading = false;
    bool m_locked = false;
    Qt::KeyboardModifiers m_clickModifiers;   // of the last press on the button
};

// Moves a rich-text field's value between node and control: markup and links
// into the rich edit, or back into the node (text, format marker and link
// children in one undo step, only when something changed). False when the
// control's content could not be read or loaded.
bool LoadRichEditor(CEditRichNode *node, CDataCtlEditRich *control, bool toNode, bool commit);
