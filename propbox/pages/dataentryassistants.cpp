#include "propbox/pages/dataentryassistants.h"

#include "model/tree/datanode.h"

namespace {

DataEntryAssistantServices &AssistantServices()
{
    static DataEntryAssistantServices services;
    return services;
}

std::function<void(bool)> &AutoCitationSwitch()
{
    static std::function<void(bool)> change;
    return change;
}

} // namespace

void SetDataEntryAssistantServices(const DataEntryAssistantServices &services)
{
    AssistantServices() = services;
}

const DataEntryAssistantServices &GetDataEntryAssistantServices()
{
    return AssistantServices();
}

void SetAutomaticCitationSwitch(std::function<void(bool on)> change)
{
    AutoCitationSwitch() = std::move(change);
}

void SetAutomaticCitation(bool on)
{
    if (AutoCitationSwitch())
        AutoCitationSwitch()(on);
    else
        CDataNode::SetAutoCitationOn(on);
}
