#pragma once

// The plain-text data-entry controls.
//
// CDataCtlEdit is a single-line text box (at most 5000 characters);
// CDataCtlEditMulti a composite control whose edit shows text that may hold
// line breaks - as real lines in multi-line style, as pilcrows (U+00B6) in one
// line otherwise - with an ellipsis button that opens a larger text dialog.
// The text nodes convert between stored line feeds and the shown form.
//
// Threads: user-interface thread only.

#include "propbox/datactl.h"

#include "ui/subeditmulti.h"

class QLineEdit;
class QToolButton;

class CDataCtlEdit : public CDataCtl
{
    Q_OBJECT
public:
    static constexpr int kMaxText = 5000;

    CDataCtlEdit();
    ~CDataCtlEdit() override;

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

    int GetKind() const override { return KindEdit; }
    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;

    QLineEdit *LineEdit() const { return m_edit; }
    // Text dropped on the field at a point: over the text it replaces the
    // whole text, at or after its end it is appended after one blank (none
    // when the text ends with one); line breaks are dropped. The field is
    // left modified, to be stored when it is left.
    bool DropReplaces(const QPoint &at) const;
    void DropText(const QString &dropped, bool replace);
    // The field's type is marked not editable by the user (a header's file
    // name): the control stays read-only whatever its host asks.
    bool IsTypeReadOnly() const { return m_typeReadOnly; }
    // While read-only the text is drawn in the grey-text colour and the
    // mouse shows the arrow (on by default); a host that greys nothing
    // turns it off.
    void SetGreyText(bool grey);
    bool IsGreyText() const { return m_greyText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;   // child window
    bool m_typeReadOnly = false;
    bool m_greyText = true;
    bool m_greyShown = false;   // the grey look is applied now
};

class CDataCtlEditMulti : public CDataCtl, public CUSubEditMultiOwner
{
    Q_OBJECT
public:
    static constexpr int kMaxText = 500000;

    // borderless: the frame gets no border even in a bordered style.
    explicit CDataCtlEditMulti(bool borderless = false);
    ~CDataCtlEditMulti() override;

    bool Create(bool owned, const Rect &rect, QWidget *parent, CDataNode *node, int id, const QFont *font,
                CDataCtlSink *sink, CDataRefPath *path, int style) override;
    void Clear() override;
    void SetReadOnly(bool readOnly) override;
    bool IsEmpty() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    bool OnReturnKey() override;
    bool IsModified() const override;
    QWidget *GetEditWnd() const override;

    // CUSubEditMultiOwner
    bool ShowsLineBreaks() const override { return m_multiLine; }
    void OnEditHot(bool) override {}
    void OnEditDoubleClick() override;

    // Shows a text without reporting a change.
    void SetText(const QString &text) override;
    virtual bool OnAltButtonClicked() { return false; }
    virtual void ShowTextDialog();

    int GetKind() const override { return KindEditMulti; }
    bool IsOneLineMode() const override { return !m_multiLine; }
    void ClearModified() override;
    void SelectAll() override;
    void CaretToStart() override;

    void SetCaption(const QString &caption) { m_caption = caption; }
    // The dialog's title: the caption, else the field's label, else "Note".
    QString DialogTitle() const;
    void SetEditFont(const QFont *font);
    QToolButton *Button() const { return m_button; }
    CUSubEditMulti *Edit() const { return m_edit; }
    // The text dialog runs through this hook when set (tests answer it):
    // gets the title and text, returns true for OK with the new text in text.
    using TextDialogHook = bool (*)(const QString &title, QString &text, bool readOnly);
    static void SetTextDialogHook(TextDialogHook hook);
    // The larger text dialog (or the tests' hook); true for OK with the new
    // text in text.
    static bool RunTextDialog(QWidget *parent, const QString &title, QString &text, bool readOnly);

protected:
    void OnHelperButtonsShown() override { Relayout(); }
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool m_altButton = false;

private:
    void Relayout();

    QString m_caption;
    CUSubEditMulti *m_edit = nullptr;   // child window
    QToolButton *m_button = nullptr;    // child window
    bool m_borderless = false;
    bool m_multiLine = false;
    bool m_dialogOpen = false;
};
