#include "model/values/valueeditor.h"

#include "model/tree/editorfactory.h"

CValueEditor *GetValueEditor(CDataCtl *control)
{
    return control ? GetEditorFactory().GetEditor(control) : nullptr;
}

void DestroyValueControl(CDataCtl *control)
{
    if (control)
        GetEditorFactory().DestroyControl(control);
}
