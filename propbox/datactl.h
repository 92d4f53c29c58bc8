#pragma once

// The data-entry control base and its host interface.
//
// A data-entry control shows and edits one field of the record tree in place:
// it is bound to a CDataNode, or, when the field does not exist yet, to a
// CDataRefPath that names it relative to the host's record. Everything that
// happens in the control (typing, keys, focus, a value to commit) is reported
// to one host through CDataCtlSink. The node moves values in and out of the
// control through the control's value face (CValueEditor, which the control
// implements); the model never sees the widget.
//
// Ownership: a control made by a node (owned = false) deletes itself when it
// ends; a host that keeps a control passes owned = true and deletes it itself,
// but EndEdit still ends (and deletes) any control. The reference path is owned
// by the control.
//
// Threads: user-interface thread only.

#include "model/tree/datactlsink.h"
#include "model/values/valueeditor.h"

#include <QString>
#include <QPointer>
#include <QWidget>

class CDataCtl;
class CDataNode;
class CDataRefPath;
class CTypeNode;
struct Rect;

// The common base of the field editors. Subclasses create their windows in
// Create and name the window that holds their text in GetEditWnd; the base
// watches that window's keys and focus and reports them to the host.
class CDataCtl : public QWidget, public CValueEditor
{
    Q_OBJECT
public:
    // The ninth argument of Create.
    enum Style : int { StyleNormal = 0, StyleMultiLine = 2, StyleInCell = 3, StyleBorderless = 4 };
    // Modes of EndEdit.
    enum EndMode : int { EndDiscard = 0, EndCommit = 1, EndCommitNoTitle = 2 };

    CDataCtl();
    ~CDataCtl() override;
    Q_DISABLE_COPY_MOVE(CDataCtl)

    // Binds the control (path is taken over) and places it at rect in parent;
    // subclasses then make their windows. False when a window cannot be made.
    virtual bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id,
                        const QFont *font, CDataCtlSink *sink, CDataRefPath *path, int style);
    virtual void Clear() override {}
    virtual void SetReadOnly(bool readOnly);
    virtual void SetReadOnlyColours(const QColor &colour);
    virtual bool IsEmpty() const { return false; }
    virtual void Cut() {}
    virtual void Copy() {}
    virtual void Paste() {}
    // Enter was pressed; true when the control consumed it.
    virtual bool OnReturnKey() { return false; }
    // Tidies the shown text before its value is taken.
    virtual void PrepareCommit() {}
    virtual void RefreshState() {}
    // The shown value differs from the node's.
    virtual bool IsModified() const { return false; }
    virtual void OnFocusPlaced() {}
    virtual bool Validate() { return true; }
    // The window that holds the control's text; null when it has none.
    virtual QWidget *GetEditWnd() const { return nullptr; }
    // The width the control's own buttons take beside its text (pages add
    // it to a field's least width, which is room for the text).
    virtual int GetSideButtonsWidth() const { return 0; }

    // Ends editing: mode 0 discards, 1 and 2 write the value back and commit
    // (2 without refreshing an automatic citation title). The control is
    // deleted (later, from the event loop) unless kept alive. False when the
    // control was already ending.
    bool EndEdit(int mode);
    // Asks the host whether the shown value may be committed.
    bool ValidateWithHost();
    const CTypeNode *GetFieldType() const;
    void GetEditText(QString &out) const;
    void SetEditText(const QString &text);

    CDataNode *GetNode() const { return m_node; }
    void SetNode(CDataNode *node) { m_node = node; }
    CDataRefPath *GetRefPath() const { return m_path; }
    CDataCtlSink *GetSink() const { return m_sink; }
    void SetSink(CDataCtlSink *sink) { m_sink = sink; }
    int GetControlId() const { return m_id; }
    int GetStyle() const { return m_style; }
    bool IsReadOnly() const { return m_readOnly; }
    bool IsEnding() const { return m_ending; }
    bool HasFocusFlag() const { return m_hasFocus; }
    bool IsBusyFlag() const { return m_busy; }
    // Hosts raise the busy flag while they run a modal dialog for the control.
    void SetBusyFlag(bool busy) { m_busy = busy; }
    void SetKeepAlive(bool keep) { m_keepAlive = keep; }
    bool IsCommitting() const { return m_committing; }

    // CValueEditor: the face the value nodes see. Subclasses override the
    // text and list parts they have.
    int GetKind() const override { return KindOther; }
    bool IsBusy() const override { return m_committing; }
    void SetBusy(bool busy) override { m_committing = busy; }
    QString GetText() const override;
    void SetText(const QString &text) override { SetEditText(text); }
    void ClearModified() override {}
    void SelectAll() override {}
    void CaretToStart() override {}
    bool IsOneLineMode() const override { return true; }
    int GetCurSel() const override { return -1; }
    void SetCurSel(int) override {}
    void ClearChanged() override {}
    void LoadFromNode(const CDataNode *node) override;
    bool TakeRedisplayRequest() override { return false; }
    void Redraw() override { update(); }
    void ShowAndFocus() override;

    // Whether the helper buttons show only while the mouse is over the
    // control or its edit has the focus (the Property Box preference "Show
    // field helper buttons when mouse over"; never for in-cell editors).
    bool HasHoverOnlyButtons() const;

protected:
    // The helper buttons beside the edit (ellipsis, select, clear, menu):
    // with hover-only buttons they are hidden until the mouse is over the
    // control or its edit has the focus. Called once the buttons exist.
    void SetHelperButtons(const QList<QWidget *> &buttons);
    // Shows or hides the helper buttons as the mouse and the focus say;
    // nothing while the control is read-only or its dialog is open.
    void UpdateButtonVisibility();
    // The helper buttons were shown or hidden: a control that places its
    // parts itself places them again.
    virtual void OnHelperButtonsShown() {}
    // Watches the edit window (and the control itself) for keys and focus.
    void WatchWindow(QWidget *w);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Key handling shared by the control and its edit; true = swallowed.
    bool HandleKey(QKeyEvent *event);
    virtual void HandleFocusIn();
    virtual void HandleFocusOut();
    // Reports a focus loss to the host (the commit point), as HandleFocusOut
    // does after its checks.
    void ReportFocusLost();
    bool IsKeptAlive() const { return m_keepAlive; }
    // The read-only background of the edit windows.
    QColor ReadOnlyColour() const { return m_readOnlyColour; }

private:
    QWidget *m_parentWnd = nullptr;   // not owned
    CDataNode *m_node = nullptr;      // not owned
    CDataRefPath *m_path = nullptr;   // owned
    CDataCtlSink *m_sink = nullptr;   // not owned
    int m_id = 0;
    int m_style = StyleNormal;
    QColor m_readOnlyColour = QColor(255, 255, 255);
    bool m_ending = false;
    bool m_autoDelete = false;
    bool m_busy = false;
    bool m_keepAlive = false;
    bool m_readOnly = false;
    bool m_committing = false;
    bool m_hasFocus = false;
    QList<QPointer<QWidget>> m_helperButtons;   // children of the control
    bool m_mouseInside = false;   // the mouse is over the control or one of its parts
    bool m_editFocus = false;     // the edit has the focus
};

// True when the focus is in w or in a direct child of it.
bool IsFocusInWindow(QWidget *w);
// Sets a window's text only when it differs (no change notice otherwise).
void SetWindowTextIfChanged(QWidget *w, const QString &text);
// The side button's width, scaled by the screen's DPI.
int GetDataCtlButtonSize(bool small);
// The smallest width of a composite control's edit part.
int GetDataCtlMinEditWidth();
