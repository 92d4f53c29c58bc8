#include "app/appnamedlists.h"
#include "app/qkdoc.h"

#include "app/qkapp.h"
#include "media/ui/filelinks.h"
#include "model/gedcom/gedcomreader.h"
#include "model/schema/schematypeids.h"
#include "model/tree/datatree.h"
#include "model/tree/recordnode.h"
#include "recordlists/namedlist.h"

#include <QDir>
#include <QFileInfo>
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
    // A file of this program opened from another place than its header
    // names: the links to files in and below its old folder follow it to the
    // new folder (written as one change, without a message). A header that
    // names its file by name alone (a shipped sample, a copied project) has
    // no old folder to follow.
    bool CheckFileMoved(const QString &path) override
    {
        CRecordNode *header = GetHeaderRecord(false);
        CDataNode *file = header ? header->FindChild(TypeId::FILE) : nullptr;
        if (!file || path.isEmpty())
            return false;
        QString stored;
        file->GetDisplayText(stored, 0);
        stored = stored.trimmed();
        if (!IsRootedPath(stored))
            return false;
        const QString now = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (QDir::cleanPath(stored).compare(now, Qt::CaseInsensitive) == 0)
            return false;
        CFileLinkTree links(QFileInfo(now).absolutePath());
        links.AutoRemap(now, stored);
        return true;
    }

private:
    // "/home/...", "C:\...", "C:/..." or "\\server\share...".
    static bool IsRootedPath(const QString &path)
    {
        if (path.startsWith(u'/') || path.startsWith(QStringLiteral("\\\\")))
            return true;
        return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == u':' &&
               (path.at(2) == u'\\' || path.at(2) == u'/');
    }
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
