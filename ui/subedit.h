#pragma once

// CUSubEdit: the edit box the program puts inside its composite controls
// (field editors, search boxes, code panes). A single- or multi-line edit
// that reports to its owner through CUSubEditSink instead of signals, accepts
// dropped text, offers the accent popup on a held key and adds clipboard
// short-cuts.
//
// The edit protocol: the owner fills it with SetTextQuiet; every change is
// reported (Changed); the edit ends when it loses the focus (KillFocus, the
// commit point), when the user types Tab or Enter (EndKey with the
// character), or on Escape (Escape, and EndKey too when the owner cleared the
// Escape-consumed flag). A paste or drop counts as a finished edit: Changed,
// KillFocus with afterPaste set, Pasted.
//
// A single-line edit never holds a line break: pasted and dropped line
// breaks are removed. CUSubEditNum accepts only numbers.
//
// The sink is not owned and may be null. UI thread only.

#include <QPlainTextEdit>

class CUSubEdit;

class CUSubEditSink
{
public:
    virtual ~CUSubEditSink() = default;
    // 0: every key press first (Qt key code); false: consumed, the edit does nothing.
    virtual bool KeyDown(CUSubEdit *edit, int key, int repeat, int flags) { return true; }
    // 1: Tab (9), Enter (13) and Escape (27), instead of the edit.
    virtual void EndKey(CUSubEdit *edit, int character) {}
    // 2
    virtual void SetFocus(CUSubEdit *edit) {}
    // 3: the commit point; after a paste or drop getting is null and afterPaste true.
    virtual void KillFocus(CUSubEdit *edit, QWidget *getting, bool afterPaste) {}
    // 4
    virtual void Changed(CUSubEdit *edit) {}
    // 5: while the thumb is dragged or released.
    virtual void VScroll(CUSubEdit *edit, int position) {}
    // 6: the Escape key, before the edit sees it.
    virtual void Escape(CUSubEdit *edit) {}
    // 7: false skips the edit's own handling.
    virtual bool LButtonDown(CUSubEdit *edit, int flags, int x, int y) { return true; }
    // 8: false skips the word selection.
    virtual bool LButtonDblClk(CUSubEdit *edit, int flags, int x, int y) { return true; }
    // 9
    virtual void Pasted(CUSubEdit *edit) {}
};

class CUSubEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CUSubEdit(QWidget *parent = nullptr, bool multiLine = false);
    ~CUSubEdit() override;

    void SetSink(CUSubEditSink *sink) { m_sink = sink; }
    CUSubEditSink *Sink() const { return m_sink; }
    bool IsMultiLine() const { return m_multiLine; }

    void SetFont(const QFont &font, bool owned = true, bool redraw = true);
    // Replaces the text (when it differs) with the setting-text flag raised.
    void SetTextQuiet(const QString &text);
    bool IsSettingText() const { return m_settingText; }
    QString Text() const { return toPlainText(); }
    void AppendText(const QString &text);
    QString GetSelectedText() const;
    QString GetWordAtCaret() const;
    void SelectLine(int line);
    void GoToLine(int line);
    // The paste operation of the edit (menu, Shift+Insert, Ctrl+V).
    virtual void Paste();
    void Copy() { copy(); }
    void Cut() { cut(); }

    void EnableClipboardShortcuts(bool on) { m_clipboardShortcuts = on; }
    void EnableCtrlA(bool on) { m_ctrlA = on; }
    void SetEscapeConsumed(bool on) { m_escapeConsumed = on; }
    void SetTabEnterEscapeToEdit(bool on) { m_keysToEdit = on; }
    void SetInsertAtPoint(bool on) { m_insertAtPoint = on; }
    void SetAccentPopupAllowed(bool on) { m_accentAllowed = on; }
    bool IsAccentPopupShowing() const { return m_accentShowing; }
    bool HasFocusFlag() const { return m_hasFocus; }
    bool IsDragAccepted() const { return m_dragAccepted; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // A typed character (not Tab, Enter, Escape): true when handled.
    virtual bool OnChar(QChar c, QKeyEvent *event);
    // Inserts plain text at the cursor (single-line: without line breaks).
    void insertPlain(const QString &text);
    // After a paste: Changed, then KillFocus(null, true) and Pasted.
    virtual void notifyPasted();
    // The accent popup for a typed character; true when it handled it.
    bool accentPopupOnChar(QChar c, bool autoRepeat);
    bool atOrAfterEnd(const QPoint &pos) const;

    CUSubEditSink *m_sink = nullptr;   // not owned
    bool m_clipboardShortcuts = false;
    bool m_ctrlA = false;
    bool m_hasFocus = false;
    bool m_escapeConsumed = true;
    bool m_keysToEdit = false;
    bool m_settingText = false;
    bool m_dragAccepted = false;
    bool m_insertAtPoint = true;
    bool m_accentAllowed = true;
    QChar m_lastChar;
    bool m_accentShowing = false;
    bool m_inPaste = false;
    bool m_multiLine = false;
    bool m_insertDown = false;   // the Insert key is held (accent popup mode 1)
};

// Accepts digits, the minus sign, Backspace and (when allowed) the decimal
// point; typed characters are not reported as changes.
class CUSubEditNum : public CUSubEdit
{
    Q_OBJECT
public:
    explicit CUSubEditNum(QWidget *parent = nullptr) : CUSubEdit(parent, false) {}
    void SetAllowDecimal(bool on) { m_allowDecimal = on; }

protected:
    bool OnChar(QChar c, QKeyEvent *event) override;

private:
    bool m_allowDecimal = false;
};
