#include "propbox/datactlfactory.h"

#include "core/geometry.h"
#include "model/records/linking.h"
#include "model/schema/typenode.h"
#include "model/tree/recordnode.h"
#include "model/tree/datanode.h"
#include "model/tree/editorfactory.h"
#include "model/tree/undolog.h"
#include "model/values/datenode.h"
#include "model/values/valuenode.h"
#include "model/values/textnode.h"
#include "propbox/datactlassoc.h"
#include "propbox/datactlatom.h"
#include "propbox/datactldate.h"
#include "propbox/datactledit.h"
#include "propbox/datactlrich.h"
#include "propbox/datactlenum.h"
#include "propbox/datactlenumedit.h"
#include "propbox/datactlenumquay.h"
#include "propbox/datactlenumsd.h"
#include "propbox/datactllist.h"
#include "propbox/datactlmisc.h"
#include "propbox/datactlname.h"
#include "propbox/datactlsex.h"
#include "propbox/datactlsrctitle.h"

namespace {

// Control classes that are a single line of plain text.
bool IsSingleLineTextClass(const QString &name)
{
    static const QStringList classes = {
        QStringLiteral("CDataCtlEdit"),
    };
    return classes.contains(name);
}

bool IsMultiLineTextClass(const QString &name)
{
    return name == QLatin1String("CDataCtlEditMulti");
}

// The date fields' exchange with their editor: loading shows the value in
// display form, saving parses the editor's text (one edit, nothing when the
// value is the same) and commits when asked.
bool LoadDateEditor(CDateNode *date, CDataCtl *control, bool toNode, bool commit)
{
    if (!control || control->IsBusy())
        return true;
    if (!toNode) {
        if (auto *dateCtl = dynamic_cast<CDataCtlDate *>(control)) {
            dateCtl->SetDateNode(date);
        } else {
            QString text;
            if (!date->IsEmpty())
                date->CDateValue::GetDisplayText(text, 7);
            control->SetText(text);
            control->ClearModified();
        }
        return true;
    }
    CValueEdit bracket;
    const CDateValue before = date->Value();
    if (!date->SaveEditorText(control->GetText().trimmed(), false))
        return false;
    if (commit && !date->Value().IsEqual(before))
        CValueEdit::CommitFromEditor(control);
    return true;
}

// A citation's quality is kept as its GEDCOM digit: the control shows its
// assessment; a picked level stores its digit, the clear entry removes the
// text. A stored text that is no level shows as it is and stays unless a
// level or the clear entry is picked.
bool LoadQuayEditor(CPlainTextNode *plain, CDataCtlEnumQuay *control, bool toNode, bool commit)
{
    if (control->IsBusy())
        return true;
    if (!toNode) {
        const int code = CDataCtlEnumQuay::CodeOfStored(plain->GetValue());
        if (code >= 0)
            control->SetAssessment(code);
        else
            control->SetText(plain->GetValue());
        control->ClearModified();
        return true;
    }
    const int picked = control->GetCurSel();
    if (picked == CDataCtlEnum::kCustomText)
        return true;
    const QString text = CDataCtlEnumQuay::StoredOfCode(control->GetAssessment());
    if (text == plain->GetValue())
        return true;
    CValueEdit bracket;
    CUndoLog::RecordNodeEdit(plain);
    plain->AssignValue(text);
    CValueEdit::FinishEditorSave(plain, control, commit, false);
    return true;
}

// A link field: the control shows the linked record; a new pick links the
// field to it (with the back-link the link type keeps in its target), a
// cleared control unlinks it. A link the model refuses shows the stored
// record again.
bool LoadAssocEditor(CAssocNode *link, CDataCtlAssoc *control, bool toNode, bool commit)
{
    if (control->IsBusy())
        return true;
    if (!toNode) {
        control->SetLinkedRecord(link->GetLinkedRecord());
        control->ClearModified();
        return true;
    }
    auto *target = dynamic_cast<CRecordNode *>(control->GetLinkedRecord());
    if (target == link->GetLinkedRecord())
        return true;
    CValueEdit bracket;
    bool ok = true;
    if (!target)
        link->ClearValue();
    else
        ok = link->LinkToRecord(target) != 0;
    if (!ok) {
        control->SetLinkedRecord(link->GetLinkedRecord());
        control->ClearModified();
        return false;
    }
    CValueEdit::FinishEditorSave(link, control, commit, false);
    return true;
}

class CDataCtlFactory final : public CEditorFactory
{
public:
    CDataCtl *CreateEditor(CDataNode *node, const Rect &rect, QWidget *parent, int controlId, const QFont *font,
                           CDataCtlSink *sink) override
    {
        const CTypeNode *type = node ? node->GetFieldType() : nullptr;
        if (!type)
            return nullptr;
        CDataCtl *ctl = CreateDataCtlByClass(type->ControlClassName());
        if (!ctl)
            return nullptr;
        if (!ctl->Create(false, rect, parent, node, controlId, font, sink, nullptr, CDataCtl::StyleNormal)) {
            delete ctl;
            return nullptr;
        }
        return ctl;
    }
    bool LoadEditor(CDataNode *node, CDataCtl *control, bool toNode, bool commit) override
    {
        // Rich text: markup and links go through the rich edit; a rich field
        // shown in a plain-text control exchanges its text as before.
        if (auto *rich = dynamic_cast<CEditRichNode *>(node)) {
            if (auto *richCtl = dynamic_cast<CDataCtlEditRich *>(control))
                return LoadRichEditor(rich, richCtl, toNode, commit);
            return rich->CEditMultiNode::LoadEditor(control, toNode, commit);
        }
        if (auto *date = dynamic_cast<CDateNode *>(node))
            return LoadDateEditor(date, control, toNode, commit);
        if (auto *link = dynamic_cast<CAssocNode *>(node)) {
            if (auto *assoc = dynamic_cast<CDataCtlAssoc *>(control))
                return LoadAssocEditor(link, assoc, toNode, commit);
            return true;
        }
        // Fields whose own value class is not built yet are kept as plain
        // text nodes; their text is edited as a single line. Other nodes
        // without a value have nothing to exchange.
        auto *plain = dynamic_cast<CPlainTextNode *>(node);
        if (!plain || !control)
            return true;
        if (auto *quay = dynamic_cast<CDataCtlEnumQuay *>(control))
            return LoadQuayEditor(plain, quay, toNode, commit);
        if (control->IsBusy())
            return true;
        if (!toNode) {
            control->SetText(plain->GetValue());
            control->ClearModified();
            return true;
        }
        QString text = control->GetText();
        text.remove(QLatin1Char('\r'));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text = text.trimmed();
        if (text == plain->GetValue())
            return true;
        CValueEdit bracket;
        CUndoLog::RecordNodeEdit(plain);
        plain->AssignValue(text);
        CValueEdit::FinishEditorSave(plain, control, commit, false);
        return true;
    }
    CDataCtl *CreateControl(const QString &controlClass, const CTypeNode *) override
    {
        return CreateDataCtlByClass(controlClass);
    }
    CValueEditor *GetEditor(CDataCtl *control) override { return control; }
    QWidget *GetWindow(CDataCtl *control) override { return control; }
    bool EndEditor(CDataCtl *control, int mode) override { return control && control->EndEdit(mode); }
    void DestroyControl(CDataCtl *control) override
    {
        if (control) {
            control->hide();
            control->deleteLater();
        }
    }
};

CDataCtlFactory &DataCtlFactory()
{
    static CDataCtlFactory factory;
    return factory;
}

} // namespace

CDataCtl *CreateDataCtlByClass(const QString &controlClass)
{
    if (IsSingleLineTextClass(controlClass))
        return new CDataCtlEdit;
    if (IsMultiLineTextClass(controlClass))
        return new CDataCtlEditMulti;
    if (controlClass == QLatin1String("CDataCtlSrcTitle"))
        return new CDataCtlSrcTitle;
    if (controlClass == QLatin1String("CDataCtlEditRich"))
        return new CDataCtlEditRich;
    if (controlClass == QLatin1String("CDataCtlDate"))
        return new CDataCtlDate;
    if (controlClass == QLatin1String("CDataCtlAge"))
        return new CDataCtlAge;
    if (controlClass == QLatin1String("CDataCtlAtom"))
        return new CDataCtlAtom;
    if (controlClass == QLatin1String("CDataCtlPlace"))
        return new CDataCtlPlace;
    if (controlClass == QLatin1String("CDataCtlPlaceR"))
        return new CDataCtlPlaceR;
    if (controlClass == QLatin1String("CDataCtlAddress"))
        return new CDataCtlAddress;
    if (controlClass == QLatin1String("CDataCtlUrl"))
        return new CDataCtlUrl;
    if (controlClass == QLatin1String("CDataCtlFile"))
        return new CDataCtlFile;
    if (controlClass == QLatin1String("CDataCtlKeywords"))
        return new CDataCtlKeywords;
    if (controlClass == QLatin1String("CDataCtlLatLong"))
        return new CDataCtlLatLong;
    if (controlClass == QLatin1String("CDataCtlFlag"))
        return new CDataCtlFlag;
    if (controlClass == QLatin1String("CDataCtlNumber"))
        return new CDataCtlNumber;
    if (controlClass == QLatin1String("CDataCtlEnumEdit"))
        return new CDataCtlEnumEdit;
    if (controlClass == QLatin1String("CDataCtlEnum"))
        return new CDataCtlEnum;
    if (controlClass == QLatin1String("CDataCtlSex"))
        return new CDataCtlSex;
    if (controlClass == QLatin1String("CDataCtlName"))
        return new CDataCtlName;
    if (controlClass == QLatin1String("CDataCtlEnumQuay"))
        return new CDataCtlEnumQuay;
    if (controlClass == QLatin1String("CDataCtlEnumLang"))
        return new CDataCtlEnumLang;
    if (controlClass == QLatin1String("CDataCtlAssoc"))
        return new CDataCtlAssoc;
    if (controlClass == QLatin1String("CDataCtlList"))
        return new CDataCtlList;
    if (controlClass == QLatin1String("CDataCtlEnumSd"))
        return new CDataCtlEnumSd;
    return nullptr;
}

void RegisterDataCtlFactory()
{
    SetEditorFactory(&DataCtlFactory());
    RegisterMediaFormControls();
}

void UnregisterDataCtlFactory()
{
    SetEditorFactory(nullptr);
    UnregisterMediaFormControls();
}
