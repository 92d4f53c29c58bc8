#include "app/appnamedlists.h"
#include "app/qkdoc.h"

#include "app/qkapp.h"
#include "model/gedcom/gedcomreader.h"
#include "recordlists/namedlist.h"

#include <QGuiApplication>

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
    void OnNamedListsEdited() override
    {
        if (CQkDoc *doc = app ? app->GetDocument() : nullptr)
            doc->SetModifiedFlag(true);
    }
};

class CAppGedcomFileLoadSink final : public CGedcomFileLoadSink
{
public:
    void ReadNamedListsFromHeader() override { ::ReadNamedListsFromHeader(); }
    // Media remapping after a moved file is asked elsewhere (file links).
    bool CheckFileMoved(const QString &) override { return false; }
};

// The wait cursor while every listed record is deleted.
class CAppNamedListUiSink final : public CNamedListUiSink
{
public:
    void BeginWait() override { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    void EndWait() override { QGuiApplication::restoreOverrideCursor(); }
};

CAppNamedListsSink g_appNamedListsSink;
CAppNamedListUiSink g_appNamedListUiSink;
CAppGedcomFileLoadSink g_appGedcomFileLoadSink;

} // namespace

void RegisterAppNamedLists(CQkApp *app)
{
    RegisterNamedListServices();
    g_appNamedListsSink.app = app;
    SetNamedListsSink(&g_appNamedListsSink);
    SetNamedListUiSink(&g_appNamedListUiSink);
    SetGedcomFileLoadSink(&g_appGedcomFileLoadSink);
}

void UnregisterAppNamedLists()
{
    if (&GetGedcomFileLoadSink() == &g_appGedcomFileLoadSink)
        SetGedcomFileLoadSink(nullptr);
    if (&GetNamedListsSink() == &g_appNamedListsSink)
        SetNamedListsSink(nullptr);
    if (&GetNamedListUiSink() == &g_appNamedListUiSink)
        SetNamedListUiSink(nullptr);
    g_appNamedListsSink.app = nullptr;
    UnregisterNamedListServices();
}
