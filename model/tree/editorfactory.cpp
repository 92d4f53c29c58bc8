#include "model/tree/editorfactory.h"

namespace {

class CNoEditors final : public CEditorFactory
{
public:
    CDataCtl *CreateEditor(CDataNode *, const Rect &, QWidget *, int, const QFont *, CDataCtlSink *) override
    {
        return nullptr;
    }
    bool LoadEditor(CDataNode *, CDataCtl *, bool, bool) override { return true; }
    CDataCtl *CreateControl(const QString &, const CTypeNode *) override { return nullptr; }
    CValueEditor *GetEditor(CDataCtl *) override { return nullptr; }
    void DestroyControl(CDataCtl *) override {}
};

CNoEditors g_noEditors;
CEditorFactory *g_editorFactory = &g_noEditors;   // not owned

} // namespace

void SetEditorFactory(CEditorFactory *factory)
{
    g_editorFactory = factory ? factory : &g_noEditors;
}

CEditorFactory &GetEditorFactory()
{
    return *g_editorFactory;
}
