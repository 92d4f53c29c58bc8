#pragma once

// The one ordered list of the libraries' services: what each library installs
// for the libraries below it (Register<Lib>Services / Unregister<Lib>Services).
// Start-up walks it forwards, shut-down backwards. Each entry belongs to the
// moment of start-up at which its services can first answer; the application
// calls RegisterServices(stage) at that moment and UnregisterServices(stage)
// at the matching moment of shut-down (stages in reverse). Test fixtures that
// start the application go through the same calls.

#include <vector>

enum class ServiceStage
{
    Core,          // right after the core starts: messages, wait window
    Preferences,   // before the preferences load: the kit, the store's sinks
    Model,         // before the record tree is built: what the model asks
    Records,       // once the record tree exists: named lists, project tasks
    Frame,         // once the main frame exists: the record-hint client
};

struct ServiceListEntry
{
    const char *name;           // library and what it installs
    ServiceStage stage;
    void (*registerServices)();
    void (*unregisterServices)();
    // One flag per sink the entry installs: true while it is the registered one.
    std::vector<bool> (*inPlace)();
};

// Whether the sink in place is a registered one rather than the default: the
// getter's answer is compared with what it answers once reset; the
// registration is put back.
template <class Sink>
bool SinkInPlace(Sink &(*get)(), void (*set)(Sink *))
{
    Sink *current = &get();
    set(nullptr);
    const bool registered = &get() != current;
    set(registered ? current : nullptr);
    return registered;
}

// Start-up order.
const std::vector<ServiceListEntry> &ServiceList();
// Every entry of the stage, in list order.
void RegisterServices(ServiceStage stage);
// Every entry of the stage, in reverse list order.
void UnregisterServices(ServiceStage stage);
