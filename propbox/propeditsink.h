#pragma once

// How the Property Box reaches whatever editor is active (a page, later the
// citations panel, spouse tabs, the children grid): to end its pending edit
// and to learn which field it edits. Editors remove themselves from the box
// (CPropertyDlg::RemoveEditor) when they go.

class CDataNode;
class CDataRefPath;

class CQkPropEditSink
{
public:
    virtual ~CQkPropEditSink() = default;
    // The record, node (null when the field does not exist yet) and reference
    // path (null without an active control) of the field being edited.
    virtual void GetEditContext(CDataNode **record, CDataNode **node, CDataRefPath **path) = 0;
    // Commits the pending edit of the active control.
    virtual void EndEdit() = 0;
    // True only for the citations side panel.
    virtual bool IsCitationPanel() = 0;
};
