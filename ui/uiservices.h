#pragma once

// What the control kit provides to the libraries below it: the font settings
// table and the colour system that the preferences store loads and saves
// (prefs/prefssinks.h). The application's service list calls these at
// start-up and shut-down; test fixtures call the same functions.

#include <vector>

void RegisterUiServices();
void UnregisterUiServices();
// One flag per sink the kit installs: true while it is the registered one.
std::vector<bool> UiServicesInPlace();
