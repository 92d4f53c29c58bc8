#pragma once

// Start-up wiring of the project housekeeping that lives in separate parts
// of the application: the Project Window's backup, restore and snapshot
// buttons, and the installer that imported definition files go through.

class CProjectHost;

void RegisterProjectTasks(CProjectHost *app);
void UnregisterProjectTasks();
