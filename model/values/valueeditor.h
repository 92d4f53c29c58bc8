#pragma once

// The value nodes' view of their editing controls.
//
// A value node makes, fills and reads back the control that edits its field in
// the Property Box. The controls are widgets of the UI library, which the model
// must not include; the node therefore works on a control through the small
// interface CValueEditor below, obtained from the editor factory that the UI
// library registers at start-up (tree/editorfactory.h, the one seam for
// controls: it also makes them, through CDataNode::CreateEditor). CValueEditor
// is what the value nodes ask of a control once it exists: its text, its list
// selection, its busy flag, focus and redraw, and its destruction when filling
// it fails.
//
// Without a registered factory the value nodes make no control (CreateEditor
// answers null) and an editor exchange does nothing.
//
// Threads: user-interface thread only.

#include <QString>

class CDataCtl;
class CDataNode;

// One editing control as the value nodes see it. The UI library implements it
// for each control class; the object belongs to the control (not owned here).
class CValueEditor
{
public:
    // Control kinds that change what a node does with the control.
    enum Kind : int {
        KindEdit = 0,        // single-line edit (CDataCtlEdit)
        KindFile = 1,        // file path with its browse button (CDataCtlFile)
        KindKeywords = 2,    // keyword list (CDataCtlKeywords)
        KindEnumEdit = 3,    // combo box with free text (CDataCtlEnumEdit)
        KindList = 4,        // multiple choice list (CDataCtlList)
        KindEditMulti = 5,   // multi-line text (CDataCtlEditMulti)
        KindEnum = 6,        // drop-down list (CDataCtlEnum, CDataCtlSex ...)
        KindName = 7,        // personal name (CDataCtlName)
        KindFlag = 8,        // record flag check mark (CDataCtlFlag)
        KindOther = 99,
    };

    virtual ~CValueEditor() = default;

    virtual int GetKind() const = 0;

    // The busy flag: set while the node commits from this control, so that the
    // reload the commit causes does not write back into the node.
    virtual bool IsBusy() const = 0;
    virtual void SetBusy(bool busy) = 0;

    // The text of the control (for a file control: its edit part).
    virtual QString GetText() const = 0;
    virtual void SetText(const QString &text) = 0;
    // Clears the edit window's modified mark.
    virtual void ClearModified() = 0;
    // Selects the whole text and scrolls the caret into view.
    virtual void SelectAll() = 0;
    // Puts the caret at the start of the text, no selection, scrolled into view.
    virtual void CaretToStart() = 0;
    // Multi-line controls: true when the control shows one line (line breaks as
    // pilcrows).
    virtual bool IsOneLineMode() const = 0;

    // List controls: the selected entry (-1 none), its setter, and the changed
    // mark that the control sets when the user picks an entry.
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual void ClearChanged() = 0;
    // Empties the control's selection and text.
    virtual void Clear() = 0;

    // Name controls: the control loads itself from the node, and reports (once)
    // that the typed name must be shown again in its tidy form.
    virtual void LoadFromNode(const CDataNode *node) = 0;
    virtual bool TakeRedisplayRequest() = 0;

    virtual void Redraw() = 0;
    // Shows, updates and focuses the control (its edit window where it has one).
    virtual void ShowAndFocus() = 0;
};

// The value face of a control through the registered factory; null without a
// factory or a control.
CValueEditor *GetValueEditor(CDataCtl *control);
// Destroys a half-made control through the factory (nothing without one).
void DestroyValueControl(CDataCtl *control);
