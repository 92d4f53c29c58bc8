// The Media Window's record page on the Property Box's data-entry controls:
// the maker the page asks (media/ui/meformfields.h), registered with the
// control factory.

#include "media/ui/meformfields.h"

#include "core/geometry.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "propbox/datactl.h"
#include "propbox/datactlfactory.h"

#include <QPointer>

#include <memory>

namespace {

// One control and its host: the control reports the end of an edit, the
// page decides what is stored.
class CMeFormDataCtl final : public CMeFieldControl, private CDataCtlSink
{
public:
    CMeFormDataCtl(CDataCtl *control, const CMeFieldControlHost &host) : m_control(control), m_host(host)
    {
        m_control->SetSink(this);
    }
    ~CMeFormDataCtl() override
    {
        // The window belongs to the page; it no longer reports here.
        if (m_control)
            m_control->SetSink(nullptr);
    }

    QWidget *Widget() const override { return m_control; }
    void Load(CDataNode *field) override
    {
        m_control->SetNode(field);
        m_control->Clear();
        if (field)
            field->LoadEditor(m_control, false, false);
        m_control->ClearModified();
    }
    bool IsModified() const override { return m_control->IsModified(); }
    bool IsEmpty() const override
    {
        m_control->PrepareCommit();
        return m_control->IsEmpty();
    }
    void Store(CDataNode *field) override
    {
        m_control->PrepareCommit();
        m_control->SetNode(field);
        field->LoadEditor(m_control, true, false);
        m_control->ClearModified();
    }
    void SetReadOnly(bool readOnly) override { m_control->SetReadOnly(readOnly); }
    void Focus() override
    {
        QWidget *edit = m_control->GetEditWnd();
        (edit ? edit : m_control.data())->setFocus(Qt::OtherFocusReason);
    }

private:
    // CDataCtlSink
    void OnCtlCommit(CDataCtl *, QWidget *, bool applyNow, bool nodeChanged) override
    {
        if (m_host.editEnded)
            m_host.editEnded(applyNow && nodeChanged);
    }
    void GetRecordContext(CDataCtl *, CDataNode **record, const CTypeNode **factType) override
    {
        *record = m_host.record ? m_host.record() : nullptr;
        *factType = nullptr;
    }
    void GetTargetNode(CDataCtl *ctl, CDataNode **node, int *typeId, int *subTypeId) override
    {
        *node = m_host.field ? m_host.field() : nullptr;
        const CTypeNode *type = ctl->GetFieldType();
        *typeId = *node ? 0 : (type ? type->TypeId() : 0);
        *subTypeId = 0;
    }

    QPointer<CDataCtl> m_control;   // the page's child
    CMeFieldControlHost m_host;
};

class CMeFormControlMaker final : public CMeFieldControlMaker
{
public:
    std::unique_ptr<CMeFieldControl> Make(const CTypeNode *type, bool multiLine, int id, QWidget *parent,
                                          const CMeFieldControlHost &host) override
    {
        CDataCtl *ctl = type ? CreateDataCtlByClass(type->ControlClassName()) : nullptr;
        if (!ctl)
            return nullptr;
        if (!ctl->Create(true, Rect(0, 0, 200, multiLine ? 48 : 22), parent, nullptr, id, nullptr, nullptr, nullptr,
                         multiLine ? CDataCtl::StyleMultiLine : CDataCtl::StyleNormal)) {
            delete ctl;
            return nullptr;
        }
        ctl->setObjectName(QString::number(id));
        return std::make_unique<CMeFormDataCtl>(ctl, host);
    }
};

CMeFormControlMaker g_mediaFormMaker;

} // namespace

void RegisterMediaFormControls()
{
    SetMeFieldControlMaker(&g_mediaFormMaker);
}

void UnregisterMediaFormControls()
{
    if (GetMeFieldControlMaker() == &g_mediaFormMaker)
        SetMeFieldControlMaker(nullptr);
}
