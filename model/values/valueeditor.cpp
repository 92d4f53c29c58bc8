#include "model/values/valueeditor.h"

#include "model/tree/editorfactory.h"
#include "model/values/datenode.h"

CValueEditor *GetValueEditor(CDataCtl *control)
{
    return control ? GetEditorFactory().GetEditor(control) : nullptr;
}

void DestroyValueControl(CDataCtl *control)
{
    if (control)
        GetEditorFactory().DestroyControl(control);
}

void CValueEditor::SetDateNode(const CDateNode *node)
{
    QString text;
    if (node)
        node->GetDisplayText(text, 7);
    SetText(text);
    ClearModified();
}
