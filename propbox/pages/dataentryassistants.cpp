#include "propbox/pages/dataentryassistants.h"

#include "model/tree/datanode.h"

namespace {

DataEntryAssistantServices &AssistantServices()
{
    static DataEntryAssistantServices services;
    return services;
}

class CTreeAutoCitationSwitch final : public CAutoCitationSwitchSink
{
public:
    void SwitchAutoCitation(bool on) override { CDataNode::SetAutoCitationOn(on); }
};
CTreeAutoCitationSwitch g_treeAutoCitationSwitch;
CAutoCitationSwitchSink *g_autoCitationSwitch = &g_treeAutoCitationSwitch;   // not owned

} // namespace

void SetDataEntryAssistantServices(const DataEntryAssistantServices &services)
{
    AssistantServices() = services;
}

const DataEntryAssistantServices &GetDataEntryAssistantServices()
{
    return AssistantServices();
}

void SetAutoCitationSwitchSink(CAutoCitationSwitchSink *sink)
{
    g_autoCitationSwitch = sink ? sink : &g_treeAutoCitationSwitch;
}

CAutoCitationSwitchSink &GetAutoCitationSwitchSink()
{
    return *g_autoCitationSwitch;
}

void SetAutomaticCitation(bool on)
{
    g_autoCitationSwitch->SwitchAutoCitation(on);
}
