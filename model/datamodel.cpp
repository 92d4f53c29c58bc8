#include "model/datamodel.h"

#include "model/schema/customtypes.h"
#include "model/tree/datatree.h"
#include "model/values/atomnode.h"
#include "model/values/datenode.h"
#include "model/facts/factbinding.h"
#include "model/facts/factset.h"
#include "model/records/ancestryloops.h"
#include "model/records/famrec.h"
#include "model/records/filenode.h"
#include "model/gedcom/gedcomexport.h"
#include "model/gedcom/gedcomreader.h"
#include "model/gedcom/gedcomreaderlink.h"
#include "model/records/indrec.h"
#include "model/records/linking.h"
#include "model/values/namenode.h"
#include "model/tree/nodefactory.h"
#include "model/records/objrec.h"
#include "model/records/plarec.h"
#include "model/relations/relcache.h"
#include "model/schema/schema.h"
#include "model/schema/typenode.h"
#include "model/values/valuenode.h"

namespace {

struct ModelState
{
    bool ready = false;
    int resetHookId = 0;
};

ModelState &S()
{
    static ModelState state;
    return state;
}

// The individuals' spouse families, as the sex field asks for them.
class CRecordSpouseFamilies final : public CSpouseFamilySink
{
public:
    bool HasSpouseFamily(const CDataNode *node) override
    {
        const auto *individual = dynamic_cast<const CIndRec *>(node);
        return individual && individual->GetNextSpouseFamily() != nullptr;
    }
    void UpdateSpouseRoles(CDataNode *node) override
    {
        if (auto *individual = dynamic_cast<CIndRec *>(node))
            individual->UpdateSpouseRoles();
    }
};

CRecordSpouseFamilies g_spouseFamilies;

// A place entered in a field gets its Place record.
class CRecordPlaces final : public CPlaceRecordSink
{
public:
    void PlaceEntered(CPlaceNode *field) override
    {
        if (field)
            EnsurePlaceRecord(field->GetValue());
    }
    void PlaceRenamed(CAtomPlaceRNode *name, const QString &before) override
    {
        if (name)
            RenamePlaceFields(before, name->GetValue());
    }
    bool ExportCoordinates(const CPlaceNode *field, QString *latitude, QString *longitude) override
    {
        const GedcomExportState &export_ = GetGedcomExportState();
        if (!field || !export_.running || !export_.forOtherPrograms)
            return false;
        const CPlaRec *place = FindPlaceRecordByText(field->GetValue());
        double lat = 0, lon = 0;
        if (!place || !place->GetLatLong(&lat, &lon))
            return false;
        const QStringList parts = CPlaRec::FormatLatLong(lat, lon).split(u' ');
        if (parts.size() != 2)
            return false;
        *latitude = parts[0];
        *longitude = parts[1];
        return true;
    }
};

CRecordPlaces g_placeRecords;

// Services of the record classes that the lower layers reach through hooks.
void InstallRecordServices()
{
    // Individuals and families: classes, the dates' birth-date provider and the
    // GEDCOM reader's family repairs and link targets.
    RegisterRecordNodeClasses();
    // Notes, media and sources: the reader's per-note hook and the media
    // decode and upgrade passes.
    InstallMediaSourceLoadHooks();
    // Ancestry loops in a file read are reported (the records stay as read).
    InstallAncestryLoopCheck();
    InstallPartnerRoleReport();
    // The facts' coordinates are looked for beside those checks.
    InstallPlaceCoordinatesLookAhead();

    SetSpouseFamilySink(&g_spouseFamilies);
    SetPlaceRecordSink(&g_placeRecords);

    // Still to come from their owners (left unset, the callers skip them):
    // - SetAutoCitationSink: the automatic source citation;
    // - SetGedcomFileLoadSink: ReadNamedListsFromHeader and CheckFileMoved
    //   (named lists, media remapping).
}

void RemoveRecordServices()
{
    RemoveMediaSourceLoadHooks();
    RemoveAncestryLoopCheck();
    RemovePartnerRoleReport();
    SetGedcomLinkSink(nullptr);
    SetRecordLinkSink(nullptr);
    SetBirthDateSink(nullptr);
    if (&GetSpouseFamilySink() == &g_spouseFamilies)
        SetSpouseFamilySink(nullptr);
    if (&GetPlaceRecordSink() == &g_placeRecords)
        SetPlaceRecordSink(nullptr);
}

// Takes down what the model set up around the record tree: the fact types
// (they point at schema types), the fact sets, the schema tree, the services
// and the node classes - so that code building a bare record tree afterwards
// (InitDataTree alone) gets the bare classes, as in a fresh process.
void TakeDownModelParts()
{
    ClearTypeNodes();
    CFactSet::FreeAll();
    CTypeNode::FreeTree();
    UnregisterFactSetServices();
    RemoveRecordServices();
    NodeFactory::UnregisterAll();
}

} // namespace

void RegisterDataModelClasses()
{
    // Base, value and date nodes.
    RegisterStandardNodeClasses();
    // CIndRec, CFamRec and the family link classes.
    RegisterRecordNodeClasses();
    // File, format, keyword, number and rectangle nodes, and the note, media
    // and source records.
    RegisterFileNodeClasses();
    // The reader's own node class (undo snapshots make it by name).
    RegisterGedcomReaderClasses();
}

bool InitDataModel(CDataNodeSink *sink)
{
    ModelState &s = S();
    if (s.ready)
        FreeDataModel();

    RegisterDataModelClasses();
    InstallRecordServices();

    // The schema load reloads the fact sets and binds them, so their services
    // must be in place first.
    RegisterFactSetServices();
    // A half-built model is no use to anyone: what was set up goes again, so
    // that a later attempt starts clean.
    const auto takeDown = [] {
        TakeDownModelParts();
        return false;
    };
    CSchema &schema = CSchema::Global();
    if (!schema.IsLoaded() && !CTypeNode::CreateTree())
        return takeDown();
    // The record classes look up the schema types their fast field tests use;
    // a schema without them is a damaged installation, reported as the schema
    // reports its own load failure.
    if (!CIndRec::BindTypes(schema.IndividualType()) || !CFamRec::BindLinkTypes(schema.FamilyType())) {
        CSchema::ReportError(QString::fromLatin1(kSchemaInstallError));
        return takeDown();
    }
    if (!InitDataTree(sink, &schema))
        return takeDown();
    CNameNode::ResolveUsedType(schema.IndividualType());

    // Fact types that no fact set binds stay out of sight, now and after every
    // reset of the record tree (a load, a new project).
    HideUnboundFactTypes(&schema);
    s.resetHookId = AddDataResetHook([] {
        if (CSchema::Global().IsLoaded())
            HideUnboundFactTypes(&CSchema::Global());
    });
    s.ready = true;
    return true;
}

void FreeDataModel()
{
    ModelState &s = S();
    if (!s.ready)
        return;
    if (s.resetHookId) {
        RemoveDataResetHook(s.resetHookId);
        s.resetHookId = 0;
    }
    // The relationship caches point at individuals that are about to go.
    ClearRelCaches(true, false);
    FreeDataTree();
    CNameNode::ResolveUsedType(nullptr);
    TakeDownModelParts();
    s.ready = false;
}

bool IsDataModelReady()
{
    return S().ready;
}
