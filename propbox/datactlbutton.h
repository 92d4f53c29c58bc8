#pragma once

// CDataCtlButtonEdit: the composite field editor of a single-line edit and an
// ellipsis button on its right (dates, ages). The button, Ctrl+Space and a
// double-click in the edit run the control's dialog (OnButton). In the
// in-cell style the button shows only while the control has the focus; the
// borderless style has no button and the edit takes the whole width.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

class QLineEdit;
class QToolButton;

class CDataCtlButtonEdit : public CDataCtl
{
    Q_OBJECT
public:
    CDataCtlButtonEdit();
    ~CDataCtlButtonEdit() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    bool IsModified() const override;
    QWidget *GetEditWnd() const override;
    int GetSideButtonsWidth() const override;

    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;

    QLineEdit *LineEdit() const { return m_edit; }
    QToolButton *Button() const { return m_button; }
    bool HasButton() const { return m_button != nullptr; }

    // Shows a text without reporting a change (the text-edited notice stays
    // quiet and the modified mark is cleared).
    void SetTextQuiet(const QString &text);
    void SetModified(bool modified);
    // A text chosen in the control's dialog: shown, marked changed and
    // handed to the host at once.
    void CommitPickedText(const QString &text);

protected:
    // The dialog of the control (button, Ctrl+Space, double-click).
    virtual void OnButton() {}
    // The user (not the control) changed the text.
    virtual void OnTextEdited() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void HandleFocusIn() override;
    // In-cell style: the button follows the focus.
    void ShowCellButton(bool show);

private:
    QLineEdit *m_edit = nullptr;       // child window
    QToolButton *m_button = nullptr;   // child window; null without a button
};
