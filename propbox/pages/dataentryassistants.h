#pragma once

// What the source tab needs from the program beyond the record tree: the
// Data Entry Assistants (plugins that help to enter the data of one kind of
// source) and the switch of automatic citation, which the application also
// shows as its Automatic Source Citations pane.
//
// The application installs both at start-up; without them (tests, tools)
// no assistant is installed and the switch only changes the record tree's
// state. UI thread only.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct DataEntryAssistantServices
{
    // The installed assistants for sources of the named template; a null
    // name lists every installed assistant.
    std::function<QStringList(const QString *templateName)> list;
    // An assistant's own description (its header); empty when unreadable.
    std::function<QString(const QString &name)> description;
    // Runs the assistant over the window.
    std::function<void(QWidget *parent, const QString &name)> run;
    // Opens the plugin store's list of assistants (modal).
    std::function<void(QWidget *parent)> browseStore;
};

void SetDataEntryAssistantServices(const DataEntryAssistantServices &services);
const DataEntryAssistantServices &GetDataEntryAssistantServices();

// What switches automatic citation on or off. The application's switch also
// opens or closes its pane; the default switches the record tree's state.
class CAutoCitationSwitchSink
{
public:
    virtual ~CAutoCitationSwitchSink() = default;
    virtual void SwitchAutoCitation(bool on) = 0;
};
void SetAutoCitationSwitchSink(CAutoCitationSwitchSink *sink);   // not owned; null resets to the default
CAutoCitationSwitchSink &GetAutoCitationSwitchSink();             // never null
// Switches through the registered sink.
void SetAutomaticCitation(bool on);
