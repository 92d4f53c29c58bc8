#include "model/values/atomnode.h"

#include "model/tree/nodefactory.h"
#include "model/values/atommgr.h"
#include "model/values/valueeditor.h"
#include "model/values/valuenode.h"

CAtomMgr *CAtomNode::GetAtomManager() const
{
    return AtomListOfNode(this);
}

bool CAtomNode::SetAtomText(const QString &text)
{
    const QString old = GetValue();
    if (text == old)
        return true;
    SetText(text);
    if (CAtomMgr *list = GetAtomManager())
        list->Change(old, text);
    return true;
}

bool CAtomNode::LoadEditor(CDataCtl *control, bool toNode, bool commit)
{
    QString shown;
    if (!toNode) {
        shown = GetValue();
        if (SpansLines())
            shown.replace(QLatin1Char('\n'), kAtomPilcrow);
    }
    bool done = false;
    CValueEditor *editor = ValueNode::EditorToSave(control, toNode, shown, done, true);
    if (done)
        return editor != nullptr;
    try {
        QString text = editor->GetText();
        text.remove(QLatin1Char('\r'));
        if (SpansLines()) {
            text.replace(kAtomPilcrow, QLatin1Char('\n'));
        } else {
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        text = text.trimmed();
        if (text == GetValue())
            return true;
        CValueEdit bracket;
        SetAtomText(text);
        CValueEdit::FinishEditorSave(this, editor, commit, true);
        return true;
    } catch (...) {
        return false;
    }
}

void RegisterAtomNodeClasses()
{
    RegisterNodeClass<CAtomNode>(QStringLiteral("CAtomNode"));
    RegisterNodeClass<CPlaceNode>(QStringLiteral("CPlaceNode"));
    RegisterNodeClass<CAtomPlaceRNode>(QStringLiteral("CAtomPlaceRNode"));
    RegisterNodeClass<CAddressNode>(QStringLiteral("CAddressNode"));
}
