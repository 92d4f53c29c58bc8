#pragma once

// The Records Window's commands of the main menus: View > More Workspace
// Windows > Records Window, the record lists (View > Other Record Lists,
// Research Notes), the special records (submitter, submission, header),
// Edit > Go To Record and the file root shown in its list, and Edit > Find
// (the Find window, a tool window over the record lists).

class CCommandRegistry;

void RegisterRecordListsUi(CCommandRegistry &registry);
// Its menu containers (ui/commands/menucontainers.h): View > Named Lists; from RegisterRecordListsUi.
void RegisterRecordListsMenuContainers(CCommandRegistry &registry);
// The service of the window's kind (the Records Window on a list or a record), from RegisterRecordListsUi.
void RegisterRecordsWindowService(CCommandRegistry &registry);

// The library's services: the node clipboard on the system clipboard
// (SetNodeClipboardSink) and the record-window colours of nodes
// (SetNodeColourSink). Registered once the record tree exists.
void RegisterRecordListsServices();
void UnregisterRecordListsServices();
void RegisterRecordListsNodeColours();
void UnregisterRecordListsNodeColours();
