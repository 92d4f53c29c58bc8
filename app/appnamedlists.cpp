#include "app/appnamedlists.h"

#include "app/qkapp.h"
#include "model/gedcom/gedcomreader.h"
#include "records/namedlist.h"

namespace {

class CAppNamedListsSink final : public CNamedListsSink
{
public:
    CQkApp *app = nullptr;   // not owned

    void OnNamedListsChanged() override
    {
        // Every window showing lists refreshes; the change is the project's.
        if (app)
            app->Broadcast(nullptr, BroadcastHint::NamedListsChanged, nullptr, true);
    }
};

class CAppGedcomFileLoadSink final : public CGedcomFileLoadSink
{
public:
    void ReadNamedListsFromHeader() override { ::ReadNamedListsFromHeader(); }
    // Media remapping after a moved file is asked elsewhere (file links).
    bool CheckFileMoved(const QString &) override { return false; }
};

CAppNamedListsSink g_appNamedListsSink;
CAppGedcomFileLoadSink g_appGedcomFileLoadSink;

} // namespace

void RegisterAppNamedLists(CQkApp *app)
{
    RegisterNamedListServices();
    g_appNamedListsSink.app = app;
    SetNamedListsSink(&g_appNamedListsSink);
    SetGedcomFileLoadSink(&g_appGedcomFileLoadSink);
}

void UnregisterAppNamedLists()
{
    if (&GetGedcomFileLoadSink() == &g_appGedcomFileLoadSink)
        SetGedcomFileLoadSink(nullptr);
    if (&GetNamedListsSink() == &g_appNamedListsSink)
        SetNamedListsSink(nullptr);
    g_appNamedListsSink.app = nullptr;
    UnregisterNamedListServices();
}
