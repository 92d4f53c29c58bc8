#include "model/values/controlfactory.h"

namespace {
CControlFactory *g_controlFactory = nullptr;   // not owned
}

void SetControlFactory(CControlFactory *factory)
{
    g_controlFactory = factory;
}

CControlFactory *GetControlFactory()
{
    return g_controlFactory;
}

CValueEditor *GetValueEditor(CDataCtl *control)
{
    if (!g_controlFactory || !control)
        return nullptr;
    return g_controlFactory->GetEditor(control);
}

void DestroyValueControl(CDataCtl *control)
{
    if (g_controlFactory && control)
        g_controlFactory->DestroyControl(control);
}
