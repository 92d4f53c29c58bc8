#pragma once

// The main menus' commands of the record pickers, flags and record links:
// Edit > Add to Named List, Edit > Record Flags, Tools > Named Lists and
// Record Flags, View > Record Links. Called from RegisterRecordListsUi.

class CCommandRegistry;

void RegisterRecordPickerCommands(CCommandRegistry &registry);
