#include "model/records/plarec.h"

#include "core/utstring.h"
#include "model/gedcom/gedcomreader.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/datatree.h"
#include "model/tree/recordchunks.h"
#include "model/tree/recordkind.h"
#include "model/values/atommgr.h"
#include "model/values/atomnode.h"
#include "model/values/linknodes.h"
#include "model/values/valuenode.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace {

QString PlaChildText(const CDataNode *record, int typeId)
{
    QString text;
    if (CDataNode *child = record->FindChild(typeId, nullptr, true))
        child->GetText(text);
    return text.trimmed();
}

} // namespace

QString CPlaRec::GetPlaceName() const
{
    return PlaChildText(this, TypeId::TEXT);
}

QString CPlaRec::GetStandardizedText() const
{
    return PlaChildText(this, TypeId::STAN);
}

int CPlaRec::GetDisplayText(QString &out, int mode) const
{
    ValueNode::StartDisplayText(this, out, mode != 0);
    const QString name = GetPlaceName();
    out += name.isEmpty() ? GetStandardizedText() : name;
    return int(out.size());
}

int CPlaRec::CountPlaceUses() const
{
    const CAtomMgr *places = CAtomMgr::Get(CAtomMgr::Places);
    if (!places)
        return 0;
    // The shared list counts every field holding a place text, this record's
    // own name fields among them when they belong to the list.
    int uses = 0;
    QString counted;
    for (int typeId : {int(TypeId::TEXT), int(TypeId::STAN)}) {
        const CDataNode *field = FindChild(typeId, nullptr, true);
        QString text;
        if (field)
            field->GetText(text);
        text = text.trimmed();
        if (text.isEmpty() || text.compare(counted, Qt::CaseInsensitive) == 0)
            continue;
        const QString value = places->FindExact(text);
        if (value.isEmpty())
            continue;
        uses += places->Uses(value);
        if (AtomListOfNode(field) == places)
            --uses;
        counted = text;
    }
    return std::max(uses, 0);
}

bool CPlaRec::MatchesFilter(const QString &name) const
{
    return name.isEmpty() || UtContainsWordNoCase(name, GetPlaceName())
           || UtContainsWordNoCase(name, GetStandardizedText());
}

bool CPlaRec::ParseLatLong(const QString &text, double *latitude, double *longitude)
{
    // One reading of coordinates for the field and the record: what the
    // field's editor takes, the map shows.
    return CLatLongNode::Parse(text, latitude, longitude);
}

QString CPlaRec::FormatLatLong(double latitude, double longitude)
{
    return QStringLiteral("%1%2 %3%4")
        .arg(latitude < 0 ? QLatin1Char('S') : QLatin1Char('N'))
        .arg(std::fabs(latitude), 0, 'f', 6)
        .arg(longitude < 0 ? QLatin1Char('W') : QLatin1Char('E'))
        .arg(std::fabs(longitude), 0, 'f', 6);
}

bool CPlaRec::GetLatLong(double *latitude, double *longitude) const
{
    double lat = 0, lon = 0;
    if (!ParseLatLong(PlaChildText(this, TypeId::LATLONG), &lat, &lon))
        return false;
    if (latitude)
        *latitude = lat;
    if (longitude)
        *longitude = lon;
    return true;
}

bool CPlaRec::HasLatLong() const
{
    return GetLatLong(nullptr, nullptr);
}

bool CPlaRec::SetLatLong(double latitude, double longitude, bool commit)
{
    if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0))
        return false;
    if (!SetChildText(TypeId::LATLONG, FormatLatLong(latitude, longitude)))
        return false;
    if (commit)
        CDataNode::BroadcastAndCommit();
    return true;
}

void CPlaRec::RemoveLatLong()
{
    DeleteFieldsOfType(TypeId::LATLONG);
}

int CPlaRec::GetGeocodingState() const
{
    if (m_queued)
        return -2;
    const QString stat = PlaChildText(this, TypeId::STAT).toUpper();
    if (stat == QLatin1String("NOTFOUND"))
        return 1;
    if (stat == QLatin1String("TENTATIVE"))
        return 2;
    if (stat == QLatin1String("BLOCKED"))
        return 3;
    if (stat == QLatin1String("OK"))
        return 0;
    return HasLatLong() ? 0 : -1;
}

void CPlaRec::SetGeocodingState(int state, bool commit)
{
    switch (state) {
    case 1: SetChildText(TypeId::STAT, QStringLiteral("NOTFOUND")); break;
    case 2: SetChildText(TypeId::STAT, QStringLiteral("TENTATIVE")); break;
    case 3: SetChildText(TypeId::STAT, QStringLiteral("BLOCKED")); break;
    default: DeleteFieldsOfType(TypeId::STAT); break;
    }
    if (commit)
        CDataNode::BroadcastAndCommit();
}

bool CPlaRec::IsGeocodingWanted() const
{
    return !m_wantedCleared && !m_queued && GetGeocodingState() == -1;
}

namespace {

// Place records by lower-case name and standardized name, rebuilt when the
// tree committed, the number of places changed or a found record no longer
// matches (a name edited without a commit yet).
struct PlaceTextIndex
{
    const CDataNode *root = nullptr;
    quint32 commit = 0;
    int count = -1;
    QHash<QString, CPlaRec *> byName;
    QHash<QString, CPlaRec *> byStandard;

    void Rebuild(CDataNode *placeRoot)
    {
        byName.clear();
        byStandard.clear();
        root = placeRoot;
        commit = CDataNode::GetCommitCounter();
        count = CDataNode::GetRecordCount(int(RecordKind::Place));
        for (CDataNode *n = placeRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
            auto *place = dynamic_cast<CPlaRec *>(n);
            if (!place || place->IsDeleted())
                continue;
            const QString name = place->GetPlaceName().toLower();
            if (!name.isEmpty() && !byName.contains(name))
                byName.insert(name, place);
            const QString standard = place->GetStandardizedText().toLower();
            if (!standard.isEmpty() && !byStandard.contains(standard))
                byStandard.insert(standard, place);
        }
    }
};

PlaceTextIndex &PlaceIndex()
{
    static PlaceTextIndex index;
    // Records discarded with the tree's data must never be answered.
    static const int hook = AddDataResetHook([]() {
        PlaceTextIndex &i = PlaceIndex();
        i.root = nullptr;
        i.count = -1;
        i.byName.clear();
        i.byStandard.clear();
    });
    Q_UNUSED(hook);
    return index;
}

} // namespace

CPlaRec *FindPlaceRecordByText(const QString &text)
{
    const QString wanted = text.trimmed().toLower();
    if (wanted.isEmpty())
        return nullptr;
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place));
    if (!root)
        return nullptr;
    PlaceTextIndex &index = PlaceIndex();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0 || index.root != root || index.commit != CDataNode::GetCommitCounter()
            || index.count != CDataNode::GetRecordCount(int(RecordKind::Place)))
            index.Rebuild(root);
        CPlaRec *place = index.byName.value(wanted);
        if (place && !place->IsDeleted() && place->GetPlaceName().toLower() == wanted)
            return place;
        if (!place) {
            place = index.byStandard.value(wanted);
            if (place && !place->IsDeleted() && place->GetStandardizedText().toLower() == wanted)
                return place;
            if (!place && attempt == 0 && index.commit == CDataNode::GetCommitCounter())
                return nullptr;   // the index is current: no such place
        }
    }
    return nullptr;
}

QString PlaceTextOfFact(const CDataNode *fact)
{
    if (!fact)
        return QString();
    QString text;
    if (CDataNode *plac = fact->FindChild(TypeId::PLAC, nullptr, true))
        plac->GetText(text);
    return text.trimmed();
}

CPlaRec *PlaceRecordOfFact(const CDataNode *fact)
{
    if (!fact)
        return nullptr;
    if (CDataNode *plac = fact->FindChild(TypeId::PLAC, nullptr, true)) {
        if (auto *linked = dynamic_cast<CPlaRec *>(plac->GetLinkedRecord()))
            return linked;
        QString text;
        plac->GetText(text);
        return FindPlaceRecordByText(text);
    }
    return nullptr;
}

bool FactPlaceCoordinates(const CDataNode *fact, double *latitude, double *longitude)
{
    const CDataNode *plac = fact ? fact->FindChild(TypeId::PLAC) : nullptr;
    const CDataNode *map = plac ? plac->FindChild(TypeId::MAP) : nullptr;
    if (!map)
        return false;
    const QString lati = PlaChildText(map, TypeId::LATI);
    const QString lon = PlaChildText(map, TypeId::LONG);
    if (lati.isEmpty() || lon.isEmpty() || lati.contains(QLatin1Char(' ')) || lon.contains(QLatin1Char(' ')))
        return false;
    return CLatLongNode::Parse(lati + QLatin1Char(' ') + lon, latitude, longitude);
}

namespace {

// The first fact with readable coordinates of each place name in a run of
// records (the name as the fact gives it, trimmed, and its lower-case key).
struct FactCoordinates
{
    QString key;
    QString name;
    double latitude;
    double longitude;
};

} // namespace

namespace {

// The first fact with readable coordinates of each place name, by runs of the
// individuals' and families' records.
std::vector<std::vector<FactCoordinates>> LookForFactCoordinates(CDataNode *individuals, CDataNode *families)
{
    // The people's and families' facts are looked at by runs side by side
    // (they are only read): each run keeps the first fact of each place name
    // whose coordinates read. A file gives the same place's coordinates under
    // every fact there (a hundred thousand facts name a few thousand places),
    // and the runs' finds, taken in order, are the ones a walk over the
    // records in order settles.
    const std::vector<CDataNode *> &records = RecordChunks::ListRecords({individuals, families});
    const int runs = RecordChunks::RunsFor(records.size());
    std::vector<std::vector<FactCoordinates>> found(static_cast<size_t>(runs));
    RecordChunks::ForEachRun(records.size(), runs, [&](int run, size_t begin, size_t end) {
        QSet<QString> seen;
        // The place texts as stored whose place is settled in this run: most
        // facts name a place met before in the same spelling, found here
        // without a string made.
        std::unordered_set<QAnyStringView, StoredTextHash, SameStoredText> settledTexts;
        std::vector<FactCoordinates> &list = found[size_t(run)];
        for (size_t i = begin; i < end; ++i) {
            for (CDataNode *fact = records[i]->GetFirstChild(); fact; fact = fact->GetNextSibling()) {
                const CTypeNode *type = fact->GetFieldType();
                if (!type || !type->IsFact())
                    continue;
                // Most facts with coordinates name a place met before: its
                // name is looked up before the coordinates are parsed.
                const CDataNode *plac = fact->FindChild(TypeId::PLAC);
                if (!plac || !plac->FindChild(TypeId::MAP))
                    continue;
                // A shared-value field's text is its stored value.
                const bool stored = plac->IsAtomNode();
                const QAnyStringView text = stored ? static_cast<const CAtomNode *>(plac)->ValueView() : QAnyStringView();
                if (stored && settledTexts.count(text))
                    continue;
                QString name;
                plac->GetText(name);
                name = name.trimmed();
                QString key = name.toLower();
                if (key.isEmpty())
                    continue;
                if (seen.contains(key)) {
                    if (stored)
                        settledTexts.insert(text);
                    continue;
                }
                double lat = 0, lon = 0;
                if (!FactPlaceCoordinates(fact, &lat, &lon))
                    continue;
                seen.insert(key);
                if (stored)
                    settledTexts.insert(text);
                list.push_back(FactCoordinates{std::move(key), std::move(name), lat, lon});
            }
        }
    });
    return found;
}

// The look above taken beside the load's last checks, for the open tree as
// the load left it; used once, by the walk that follows the load, while no
// person or family has joined or left its list since.
struct LookedAhead
{
    bool held = false;
    quint64 generations[2] = {0, 0};
    quint32 commit = 0;   // no edit since
    std::vector<std::vector<FactCoordinates>> found;
};
std::mutex g_lookAheadLock;
LookedAhead &PlaceLookAhead()
{
    static LookedAhead ahead;
    return ahead;
}
quint64 ListGeneration(RecordKind kind)
{
    return CDataTree::RecordListGeneration(int(kind));
}

} // namespace

void InstallPlaceCoordinatesLookAhead()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    GedcomLoadPass pass;
    pass.order = 110;   // after every pass that changes the tree
    pass.readsOnly = true;
    pass.run = [](GedcomLoadContext &context) {
        if (context.secondTree || !context.roots || !context.result || !context.result->placeMaps)
            return;
        CDataNode *individuals = context.roots[int(RecordKind::Individual)];
        CDataNode *families = context.roots[int(RecordKind::Family)];
        if (individuals != CDataNode::GetRecordRoot(int(RecordKind::Individual))
            || families != CDataNode::GetRecordRoot(int(RecordKind::Family)))
            return;
        LookedAhead ahead;
        ahead.generations[0] = ListGeneration(RecordKind::Individual);
        ahead.generations[1] = ListGeneration(RecordKind::Family);
        ahead.commit = CDataNode::GetCommitCounter();
        ahead.found = LookForFactCoordinates(individuals, families);
        if (context.Cancelled())
            return;
        ahead.held = true;
        std::lock_guard<std::mutex> guard(g_lookAheadLock);
        PlaceLookAhead() = std::move(ahead);
    };
    AddGedcomLoadPass(pass);
}

void ForgetPlaceCoordinatesLookAhead()
{
    std::lock_guard<std::mutex> guard(g_lookAheadLock);
    PlaceLookAhead() = LookedAhead();
}

int MakePlaceRecordsFromFactCoordinates(const std::function<bool()> &stop)
{
    CDataNode *placeRoot = CDataNode::GetRecordRoot(int(RecordKind::Place));
    if (!placeRoot)
        return 0;
    // The Place records by lower-case name and standardized name; a place
    // settled here (given coordinates, or found with them) is not looked at again.
    QHash<QString, CDataNode *> byName;
    size_t indexed = 0;
    for (CDataNode *n = placeRoot->GetFirstChild(); n; n = n->GetNextSibling()) {
        if (stop && ++indexed % 4096 == 0 && stop())
            return 0;
        if (n->IsDeleted())
            continue;
        for (int typeId : {int(TypeId::TEXT), int(TypeId::STAN)}) {
            const QString key = PlaChildText(n, typeId).toLower();
            if (!key.isEmpty() && !byName.contains(key))
                byName.insert(key, n);
        }
    }
    if (stop && stop())
        return 0;
    // What the load looked for beside its checks, when it still holds.
    std::vector<std::vector<FactCoordinates>> found;
    bool lookedAhead = false;
    {
        std::lock_guard<std::mutex> guard(g_lookAheadLock);
        LookedAhead &ahead = PlaceLookAhead();
        if (ahead.held && ahead.generations[0] == ListGeneration(RecordKind::Individual)
            && ahead.generations[1] == ListGeneration(RecordKind::Family)
            && ahead.commit == CDataNode::GetCommitCounter()) {
            found = std::move(ahead.found);
            lookedAhead = true;
        }
        ahead = LookedAhead();
    }
    if (!lookedAhead)
        found = LookForFactCoordinates(CDataNode::GetRecordRoot(int(RecordKind::Individual)),
                                       CDataNode::GetRecordRoot(int(RecordKind::Family)));
    QSet<QString> settled;
    int made = 0;
    // What is made here is marked: a save leaves it out until the user works
    // with the place (the commit that stamps the record clears the marks).
    auto setRaw = [](CDataNode *record, int typeId, const QString &text) {
        CDataNode *field = record->FindChild(typeId);
        if (!field)
            field = record->AddChildOfType(typeId, false, nullptr, false, false);
        if (!field || !field->SetFromGedcomValue(text))
            return false;
        field->SetFlag(kNodeFromCoordinates);
        record->SetFlag(kNodeFromCoordinates);
        return true;
    };
    size_t taken = 0;
    for (const std::vector<FactCoordinates> &list : found) {
        for (const FactCoordinates &f : list) {
            if (stop && ++taken % 4096 == 0 && stop())
                return made;
            if (settled.contains(f.key))
                continue;
            settled.insert(f.key);
            CDataNode *place = byName.value(f.key);
            if (place) {
                // A place the user blocked, or one with coordinates of its own, keeps them.
                if (!PlaChildText(place, TypeId::LATLONG).isEmpty() ||
                    PlaChildText(place, TypeId::STAT).compare(QLatin1String("BLOCKED"), Qt::CaseInsensitive) == 0)
                    continue;
            } else {
                place = placeRoot->AddChild(nullptr, false, nullptr, false, false);
                if (!place || !setRaw(place, TypeId::TEXT, f.name))
                    continue;
                byName.insert(f.key, place);
            }
            if (setRaw(place, TypeId::LATLONG, CLatLongNode::Format(f.latitude, f.longitude)))
                ++made;
        }
    }
    return made;
}

namespace {

// A place text as the Place records are matched by it.
QString PlaceKey(const QString &text)
{
    return text.trimmed().toLower();
}

// Calls visit(place field) for each place field outside the Place records;
// the fields of deleted records too when withDeleted.
template <typename Visit>
void ForEachPlaceField(bool withDeleted, Visit visit)
{
    for (int kind = 0; kind <= int(RecordKind::ResearchNote); ++kind) {
        if (kind == int(RecordKind::Place))
            continue;
        CDataNode *root = CDataNode::GetRecordRoot(kind);
        if (!root)
            continue;
        for (CDataNode *record = root->GetFirstChild(); record; record = record->GetNextSibling()) {
            if (!withDeleted && record->IsDeleted())
                continue;
            for (CDataNode *node = record->GetFirstChild(); node && node->IsDescendantOf(record);
                 node = node->NextInTree(false)) {
                if (auto *place = dynamic_cast<CPlaceNode *>(node))
                    visit(place);
            }
        }
    }
}

// The place fields outside the Place records that hold each text (by PlaceKey).
QHash<QString, int> CountPlaceFieldTexts()
{
    QHash<QString, int> uses;
    ForEachPlaceField(true, [&uses](const CPlaceNode *place) {
        const QString key = PlaceKey(place->GetValue());
        if (!key.isEmpty())
            ++uses[key];
    });
    return uses;
}

// Sets a place record's name as an edit; a shared-value name moves its use.
bool SetPlaceName(CDataNode *record, const QString &name)
{
    CDataNode *field = record->FindChild(TypeId::TEXT);
    if (!field)
        field = record->AddChildOfType(TypeId::TEXT);
    if (auto *atom = dynamic_cast<CAtomNode *>(field))
        return atom->SetAtomText(name);
    return field && field->SetTextValue(name);
}

} // namespace

CPlaRec *EnsurePlaceRecord(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return nullptr;
    if (CPlaRec *place = FindPlaceRecordByText(name))
        return place;
    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place));
    auto *made = root ? dynamic_cast<CPlaRec *>(root->AddChild()) : nullptr;
    if (made && !SetPlaceName(made, name)) {
        root->DeleteChild(made);
        return nullptr;
    }
    return made;
}

int RenamePlaceFields(const QString &oldText, const QString &newText)
{
    const QString key = PlaceKey(oldText);
    const QString name = newText.trimmed();
    if (key.isEmpty() || name.isEmpty() || name == oldText.trimmed())
        return 0;
    // Found first, changed afterwards: the walk stays a plain read.
    std::vector<CAtomNode *> fields;
    ForEachPlaceField(false, [&](CPlaceNode *place) {
        if (PlaceKey(place->GetValue()) == key)
            fields.push_back(place);
    });
    int changed = 0;
    for (CAtomNode *field : fields)
        changed += field->SetAtomText(name) ? 1 : 0;   // an edit: undo record and change mark
    return changed;
}

int FollowPlaceRenames(const QList<QPair<QString, QString>> &renames)
{
    // The new texts of each old one, in order, each once.
    QStringList olds;
    QHash<QString, QStringList> targets;
    for (const auto &[from, to] : renames) {
        const QString key = PlaceKey(from);
        const QString name = to.trimmed();
        if (key.isEmpty() || name.isEmpty() || PlaceKey(name) == key)
            continue;
        QStringList &list = targets[key];
        if (list.isEmpty())
            olds.append(key);
        bool known = false;
        for (const QString &t : list)
            known = known || PlaceKey(t) == PlaceKey(name);
        if (!known)
            list.append(name);
    }
    if (olds.isEmpty())
        return 0;

    // Decided first, while the place index answers for the records as they are.
    struct Step
    {
        CPlaRec *place;
        QString name;
        bool rename;
    };
    std::vector<Step> steps;
    const QHash<QString, int> uses = CountPlaceFieldTexts();
    QSet<QString> named;
    for (const QString &old : olds) {
        CPlaRec *place = FindPlaceRecordByText(old);
        if (!place)
            continue;
        QStringList wanted;
        for (const QString &name : targets.value(old)) {
            if (!named.contains(PlaceKey(name)) && !FindPlaceRecordByText(name))
                wanted.append(name);
        }
        const bool ownName = PlaceKey(place->GetPlaceName()) == old;
        for (int i = 0; i < wanted.size(); ++i) {
            const bool last = i == wanted.size() - 1;
            steps.push_back({place, wanted.at(i), last && ownName && uses.value(old) == 0});
            named.insert(PlaceKey(wanted.at(i)));
        }
    }

    CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place));
    int done = 0;
    for (const Step &step : steps) {
        if (step.rename) {
            done += SetPlaceName(step.place, step.name) ? 1 : 0;
            continue;
        }
        auto *made = root ? dynamic_cast<CPlaRec *>(root->AddChild()) : nullptr;
        if (!made || !SetPlaceName(made, step.name))
            continue;
        double latitude = 0, longitude = 0;
        if (step.place->GetLatLong(&latitude, &longitude) && made->SetLatLong(latitude, longitude)
            && step.place->GetGeocodingState() == 2)
            made->SetGeocodingState(2);
        ++done;
    }
    return done;
}
