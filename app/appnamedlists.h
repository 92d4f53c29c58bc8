#pragma once

// The application's side of named lists: the lists' change notice
// (NamedListsChanged to every window, the document marked modified), the wait
// cursor the lists ask for, and the file load's hook that takes the lists out
// of the header once a file is read.
//
// BuildModel calls RegisterAppNamedLists after the data model is built (it
// also registers the lists' own services); ExitInstance calls
// UnregisterAppNamedLists before the model is freed, which deletes every list.
// User-interface thread only.

class CQkApp;

void RegisterAppNamedLists(CQkApp *app);   // app not owned
void UnregisterAppNamedLists();
