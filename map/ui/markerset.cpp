#include "map/ui/markerset.h"

#include "map/geocoder.h"
#include "map/ui/mapuisink.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/records/witnesslinknode.h"
#include "model/relations/relatives.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordrefs.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "prefs/prefs.h"
#include "prefs/prefswndlayout.h"
#include "prefs/prefvalues.h"
#include "ui/clipformats.h"
#include "ui/colbox.h"
#include "ui/droptarget.h"
#include "ui/treebox.h"
#include "ui/commands/commandids.h"

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QDrag>
#include <QHash>
#include <QMenu>
#include <QMap>
#include <QWidget>

namespace MapRowState {

int FromPlace(CPlaRec *place)
{
    if (!place)
        return Blocked;
    switch (place->GetGeocodingState()) {
    case 0: return Checked;
    case 2: return CheckedTentative;
    case 3: return Blocked;
    case -2: return Waiting;
    case 1: return NotFound;
    default:
        GeoQueuePlace(place, false);
        return place->GetGeocodingState() == -1 ? NotFound : Waiting;
    }
}

bool IsChecked(int state)
{
    return state == Checked || state == CheckedTentative;
}

} // namespace MapRowState

namespace {

using namespace MapRowState;

int MapToggled(int state)
{
    switch (state) {
    case Unchecked:
    case Some: return Checked;
    case Checked: return Unchecked;
    case UncheckedTentative:
    case SomeTentative: return CheckedTentative;
    case CheckedTentative: return UncheckedTentative;
    default: return state;
    }
}

int MapWithCheck(int state, bool on)
{
    if (state == Unchecked || state == Checked)
        return on ? Checked : Unchecked;
    if (state == UncheckedTentative || state == CheckedTentative)
        return on ? CheckedTentative : UncheckedTentative;
    return state;
}

// The state of an individual row from its fact rows.
int MapIndividualState(const QList<int> &facts)
{
    bool checked = false, unchecked = false, tentative = false, waiting = false;
    for (int s : facts) {
        checked = checked || s == Checked || s == CheckedTentative;
        unchecked = unchecked || s == Unchecked || s == UncheckedTentative;
        tentative = tentative || s == UncheckedTentative || s == CheckedTentative;
        waiting = waiting || s == Waiting;
    }
    if (checked)
        return (unchecked ? Some : Checked) + (tentative ? 9 : 0);
    if (unchecked)
        return tentative ? UncheckedTentative : Unchecked;
    if (waiting)
        return Waiting;
    return NoFacts;
}

// What a side list's context menu offers besides the geocoding actions.
struct MapListMenuItems
{
    bool locateInMap = false;       // Locate in Map
    bool locateInBox = false;       // Locate in Property Box (fact rows)
    bool displayPlace = false;      // 1004 (fact rows)
    bool reverseOrder = false;      // Reverse Display Order (places list)
    bool reversed = false;
    bool properties = false;        // Properties
    bool single = false;            // exactly one row selected
    CPlaRec *place = nullptr;       // the clicked row's place
    CDataNode *node = nullptr;      // the clicked row's record or fact
};

// The context menu of a side list: the row's commands and the geocoding
// actions on the selected places, each enabled when at least one selected
// place qualifies.
void MapShowListMenu(CMarkerSet *set, QWidget *list, const QPoint &at, const MapListMenuItems &items)
{
    QMenu menu(list);
    menu.setObjectName(QStringLiteral("mapListMenu"));
    auto add = [&](QMenu *into, const QString &text, int id, bool enabled, const std::function<void()> &run) {
        QAction *action = into->addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, list, run);
        return action;
    };
    CPlaRec *place = items.place;
    CDataNode *node = items.node;
    if (items.locateInMap)
        add(&menu, QStringLiteral("Locate in Map"), CommandId::MapLocateInMap, items.single && place != nullptr,
            [set, place]() {
                for (const auto &e : set->MarkerArray())
                    if (e->place == place) {
                        set->Owner()->SelectMarker(e.get());
                        return;
                    }
            });
    if (items.locateInBox) {
        add(&menu, QStringLiteral("Locate in Property Box"), CommandId::LocateInPropertyBox,
            items.single && node != nullptr, [node]() { GetMapUiSink().ShowInPropertyBox(node); });
    }
    if (items.locateInMap && items.locateInBox)
        menu.addSeparator();
    QMenu *geo = menu.addMenu(QStringLiteral("Geocoding"));
    struct Item { const char *text; int code; int id; };
    const Item geoItems[] = {{"Mark as Tentative", 0, CommandId::MapMarkTentative},
                             {"Unmark as Tentative", 1, CommandId::MapUnmarkTentative},
                             {"Remove Geocoding", 2, CommandId::MapRemoveGeocoding},
                             {nullptr, -1, 0},
                             {"Block (no auto-geocoding)", 3, CommandId::MapBlockGeocoding},
                             {"Unblock", 4, CommandId::MapUnblockGeocoding},
                             {nullptr, -1, 0},
                             {"Refresh Geocoding", 5, CommandId::MapRefreshGeocoding}};
    for (const Item &item : geoItems) {
        if (!item.text) {
            geo->addSeparator();
            continue;
        }
        const int code = item.code;
        add(geo, QString::fromLatin1(item.text), item.id, set->CanApplyGeocodingAction(code),
            [set, code]() { set->ApplyGeocodingAction(code); });
    }
    if (items.reverseOrder) {
        QAction *reverse = add(&menu, QStringLiteral("Reverse Display Order"), CommandId::MapReverseOrder, true,
                               [set]() { set->SetReverseOrder(!set->IsReverseOrder()); });
        reverse->setCheckable(true);
        reverse->setChecked(items.reversed);
    }
    if (items.displayPlace) {
        menu.addSeparator();
        add(&menu, QStringLiteral("Display Place Record"), 1004, items.single && place != nullptr,
            [place]() { GetMapUiSink().ShowInPropertyBox(place); });
    }
    if (items.properties) {
        if (!items.reverseOrder)
            menu.addSeparator();
        add(&menu, QStringLiteral("Properties"), CommandId::ViewProperties, items.single && node != nullptr,
            [node]() { GetMapUiSink().ShowInPropertyBox(node); });
    }
    menu.exec(list->mapToGlobal(at));
}


// Dragging a row out: the data renders the record-list format on request.
void MapRunListDrag(QWidget *source, CUDataSourceSink *renderer)
{
    auto *data = new CUDataSource(renderer);
    data->DelayRenderData(UtClipboardFormatName(kClipDataNodeList));
    if (GetMapUiSink().RunListDrag(source, data))
        return;
    // Qt deletes the drag object when the drag has ended.
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::LinkAction, Qt::LinkAction);
}

// The record-list format for one node: the checked reference list every
// window of the program reads (no object address leaves the process).
QByteArray MapNodeListBytes(CDataNode *node)
{
    return EncodeNodeRefList({node});
}

// Press-and-move tracking of a side list: a drag starts once the pointer
// has moved the platform's drag distance from the press on a row.
struct MapDragTracker
{
    bool pressed = false;
    QPoint start;

    void Press(CTreeBoxItem *row, int part, int x, int y)
    {
        pressed = row && (part == CTreeBox::kPartImage || part == CTreeBox::kPartGap || part == CTreeBox::kPartText
                          || part == CTreeBox::kPartFirstColumn || part == CTreeBox::kPartRightColumns);
        start = QPoint(x, y);
    }
    bool Moved(int x, int y)
    {
        if (!pressed || !(QApplication::mouseButtons() & Qt::LeftButton)) {
            pressed = false;
            return false;
        }
        if ((QPoint(x, y) - start).manhattanLength() < QApplication::startDragDistance())
            return false;
        pressed = false;
        return true;
    }
};

bool MapIsFact(const CDataNode *node)
{
    return node && node->GetFieldType() && node->GetFieldType()->IsFact()
           && !node->FindChild(TypeId::QualRejected);
}

// A located fact of an individual: its own or its spouse families' fact, or
// a fact of another record that it witnesses (then the witness link).
struct MapFactEntry
{
    CDataNode *fact = nullptr;
    CDataNode *link = nullptr;
};

// The located facts of an individual: its own and those of the families in
// which it is a spouse in record order, then the facts it witnesses at their
// date positions (rejected facts left out).
QList<MapFactEntry> MapCollectFacts(CIndRec *person)
{
    QList<CDataNode *> facts;
    auto collect = [&](CDataNode *record) {
        for (CDataNode *c = record->GetFirstChild(); c; c = c->GetNextSibling())
            if (!c->IsDeleted() && MapIsFact(c) && !PlaceTextOfFact(c).isEmpty())
                facts.append(c);
    };
    collect(person);
    for (CFamRec *family : person->GetSpouseFamilies())
        if (family && !family->IsDeleted())
            collect(family);
    CollectFactsOptions options;
    options.skipRejected = true;
    AddWitnessedFacts(person, facts, options, false);
    QList<MapFactEntry> out;
    for (CDataNode *n : facts) {
        if (n->GetTypeId() != TypeId::Witness) {
            out.append(MapFactEntry{n, nullptr});
            continue;
        }
        CDataNode *fact = n->GetParent();
        if (n->IsDeleted() || !fact || fact->IsDeleted() || !MapIsFact(fact) || PlaceTextOfFact(fact).isEmpty())
            continue;
        if (CDataNode *owner = fact->GetOwnerRecord(); !owner || owner->IsDeleted())
            continue;
        out.append(MapFactEntry{fact, n});
    }
    return out;
}

QString MapFactTitle(const CDataNode *fact)
{
    QString text = fact->GetTypeLabel();
    if (text.isEmpty())
        text = QStringLiteral("fact/event");
    QString date;
    if (CDataNode *d = fact->FindDate())
        d->GetText(date);
    if (!date.trimmed().isEmpty())
        text += QLatin1Char(' ') + date.trimmed();
    const QString place = PlaceTextOfFact(fact);
    if (!place.isEmpty())
        text += QStringLiteral(", ") + place;
    if (auto *owner = fact->GetOwnerRecord(); owner && owner->GetRecordKind() == int(RecordKind::Family)) {
        QString couple;
        static_cast<CFamRec *>(owner)->GetCoupleText(couple, false);
        if (!couple.isEmpty())
            text += QStringLiteral(" (") + couple + QLatin1Char(')');
    }
    return text;
}

QString MapRecordText(const CDataNode *record)
{
    QString text;
    record->GetDisplayText(text);
    return text.trimmed();
}

// A row's text: the fact's title, or for a witnessed fact a one-line summary
// (the witness's role, the fact and whose it is).
QString MapEntryTitle(const MapFactEntry &entry)
{
    if (!entry.link)
        return MapFactTitle(entry.fact);
    QString role;
    if (auto *link = dynamic_cast<CWitnessLinkNode *>(entry.link))
        link->GetRoleLabel(role);
    if (role.trimmed().isEmpty())
        role = QStringLiteral("Witness");
    QString text = role.trimmed() + QStringLiteral(": ") + MapFactTitle(entry.fact);
    if (auto *owner = entry.fact->GetOwnerRecord(); owner && owner->GetRecordKind() == int(RecordKind::Individual))
        text += QStringLiteral(" (") + MapRecordText(owner) + QLatin1Char(')');
    return text;
}

// Row keys of the individuals list.
enum : quint32 { kMapRowIndividual = 1, kMapRowFact = 2, kMapRowWitnessed = 3 };

// ---------------------------------------------------------------------------
// Individuals list: one row per individual, one child row per located fact.

class CMapList_Inds : public CTreeBox, public CTreeBoxAdviseSink
{
public:
    CMapList_Inds(CMarkerSet *set) : m_set(set) { setObjectName(QStringLiteral("99")); }

    bool CreateList(QWidget *parent, const QRect &r)
    {
        if (!Create(kStyleTree | kStyleMultiSelect | kStyleCheckBoxes | kStyleBuiltInImages,
                    Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), parent, 99, this, 0, 0))
            return false;
        emptyText = QStringLiteral("No individuals");
        return true;
    }

    void AddIndividual(CIndRec *person)
    {
        CTreeBoxItem *row = InsertItem(nullptr, 1, 2, false, MapRecordText(person), 0, 0, quintptr(person), 1, true);
        FillFacts(row, person);
    }

    void FillFacts(CTreeBoxItem *row, CIndRec *person)
    {
        DeleteItem(row, false, true);
        QList<int> states;
        CTreeBoxItem *after = nullptr;
        for (const MapFactEntry &entry : MapCollectFacts(person)) {
            after = InsertFactRow(row, after, entry);
            const int state = FromPlace(PlaceRecordOfFact(entry.fact));
            SetItemCheck(after, state);
            states.append(state);
        }
        SetItemCheck(row, MapIndividualState(states));
        SetItem(row, nullptr, true, row->firstChild ? (row->expandState == 1 ? 1 : 2) : 0, false, 0, false, 0, false, 0, 0);
    }

    CTreeBoxItem *InsertFactRow(CTreeBoxItem *row, CTreeBoxItem *after, const MapFactEntry &entry)
    {
        const quint32 key = entry.link ? kMapRowWitnessed : kMapRowFact;
        const QString text = MapEntryTitle(entry);
        return after ? InsertItemAfter(row, after, 0, false, text, 0, 0, quintptr(entry.fact), key, true)
                     : InsertItem(row, 1, 0, false, text, 0, 0, quintptr(entry.fact), key, true);
    }

    static bool IsFactRow(const CTreeBoxItem *row) { return row && row->key != kMapRowIndividual; }

    void RecomputeIndividual(CTreeBoxItem *row)
    {
        QList<int> states;
        for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
            states.append(c->checkValue);
        SetItemCheck(row, MapIndividualState(states));
    }

    void Rebuild()
    {
        auto &array = m_set->MarkerArrayRef();
        array.clear();
        QHash<CPlaRec *, CMarkerRec *> byPlace;
        for (CTreeBoxItem *row = HeadItem(); row; row = row->nextSibling) {
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
                if (!IsChecked(c->checkValue))
                    continue;
                auto *fact = reinterpret_cast<CDataNode *>(c->data);
                CPlaRec *place = PlaceRecordOfFact(fact);
                if (!place || !place->HasLatLong())
                    continue;
                CMarkerRec *element = byPlace.value(place);
                if (!element) {
                    array.push_back(std::make_unique<CMarkerRec>());
                    element = array.back().get();
                    element->set = m_set;
                    element->place = place;
                    byPlace.insert(place, element);
                }
                element->facts.append(fact);
            }
        }
        viewport()->update();
    }

    bool OnLButtonDown(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int *part) override
    {
        m_drag.Press(row, part ? *part : kPartElsewhere, x, y);
        if (!row || !part || *part != kPartCheck)
            return true;
        Toggle(row);
        return false;
    }

    bool OnLButtonUp(CTreeBox *, CTreeBoxItem *, int, int, int, int) override
    {
        m_drag.pressed = false;
        return true;
    }

    void OnMouseMove(CTreeBox *, int, int x, int y) override
    {
        // Any single selected row may be dragged; only a fact row gives data.
        if (m_drag.Moved(x, y) && SelectedCount() == 1)
            MapRunListDrag(this, &m_render);
    }

    // A double click on a fact row's text shows the fact in the Property Box.
    bool OnLButtonDblClk(CTreeBox *, CTreeBoxItem *row, int part) override
    {
        if (row && IsFactRow(row) && part == kPartText) {
            GetMapUiSink().ShowInPropertyBox(reinterpret_cast<CDataNode *>(row->data));
            return false;
        }
        return true;
    }

    int SelectedCount() const
    {
        int count = 0;
        for (CTreeBoxItem *r = GetNextSelectedItem(); r; r = GetNextSelectedItem(r))
            ++count;
        return count;
    }

    // The drag's data: the fact of the one selected fact row.
    class CRender : public CUDataSourceSink
    {
    public:
        explicit CRender(CMapList_Inds *list) : m_list(list) {}
        bool RenderGlobalData(const QString &format, QByteArray *out) override
        {
            CTreeBoxItem *row = m_list->GetNextSelectedItem();
            if (format != UtClipboardFormatName(kClipDataNodeList) || !row || m_list->SelectedCount() != 1
                || !IsFactRow(row))
                return false;
            *out = MapNodeListBytes(reinterpret_cast<CDataNode *>(row->data));
            return true;
        }

    private:
        CMapList_Inds *m_list;
    };

    bool OnRButtonUp(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int *) override
    {
        if (!row)
            return true;
        if (!row->selected)
            SelectItem(row, true, true);
        MapListMenuItems items;
        items.single = SelectedCount() == 1;
        items.node = reinterpret_cast<CDataNode *>(row->data);
        if (IsFactRow(row)) {
            items.place = PlaceRecordOfFact(items.node);
            items.locateInMap = items.locateInBox = items.displayPlace = true;
        } else {
            items.properties = true;
        }
        MapShowListMenu(m_set, viewport(), QPoint(x, y), items);
        return false;
    }

    void Toggle(CTreeBoxItem *row)
    {
        const int next = MapToggled(row->checkValue);
        if (next == row->checkValue)
            return;
        if (row->key == 1) {
            const bool on = IsChecked(next) || next == Checked;
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                SetItemCheck(c, MapWithCheck(c->checkValue, on));
            RecomputeIndividual(row);
        } else {
            SetItemCheck(row, next);
            if (row->parent)
                RecomputeIndividual(row->parent);
        }
        Rebuild();
        m_set->Owner()->OnMarkerArrayChanged(m_set);
    }

    void OnSelChanged(CTreeBox *) override
    {
        GetMapUiSink().SelectionChanged();
        CTreeBoxItem *only = nullptr;
        int count = 0;
        for (CTreeBoxItem *r = GetNextSelectedItem(); r; r = GetNextSelectedItem(r)) {
            only = r;
            ++count;
        }
        if (count == 1 && IsFactRow(only) && IsChecked(only->checkValue)) {
            CPlaRec *place = PlaceRecordOfFact(reinterpret_cast<CDataNode *>(only->data));
            for (const auto &e : m_set->MarkerArray())
                if (e->place == place) {
                    m_set->Owner()->SelectMarker(e.get());
                    return;
                }
        }
        m_set->Owner()->CloseBalloon();
    }

    bool OnUpdate(BroadcastHint hint)
    {
        m_drag.pressed = false;
        bool changed = m_set->droppedNode != nullptr;
        std::vector<CTreeBoxItem *> gone;
        for (CTreeBoxItem *row = HeadItem(); row; row = row->nextSibling) {
            auto *person = reinterpret_cast<CIndRec *>(row->data);
            if (!person || person->IsDeleted()) {
                gone.push_back(row);
                changed = true;
                continue;
            }
            // Facts collected again: new facts come in, deleted ones go, and
            // rows of changed facts or places are re-evaluated (a user's check
            // is kept unless the fact or its place was just dropped on the map).
            QHash<CDataNode *, int> kept;
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                kept.insert(reinterpret_cast<CDataNode *>(c->data), c->checkValue);
            const QList<MapFactEntry> facts = MapCollectFacts(person);
            DeleteItem(row, false, true);
            QList<int> states;
            CTreeBoxItem *after = nullptr;
            for (const MapFactEntry &entry : facts) {
                CDataNode *fact = entry.fact;
                after = InsertFactRow(row, after, entry);
                CPlaRec *place = PlaceRecordOfFact(fact);
                int state = FromPlace(place);
                const auto old = kept.find(fact);
                const bool dropped = m_set->droppedNode && (m_set->droppedNode == fact || m_set->droppedNode == place);
                if (old != kept.end() && !dropped && hint != BroadcastHint::GeocodingFreed) {
                    if ((old.value() == Unchecked || old.value() == Checked) && state == Checked)
                        state = old.value();
                    else if ((old.value() == UncheckedTentative || old.value() == CheckedTentative)
                             && state == CheckedTentative)
                        state = old.value();
                }
                if (old == kept.end() || old.value() != state)
                    changed = true;
                SetItemCheck(after, state);
                states.append(state);
            }
            if (facts.size() != kept.size())
                changed = true;
            SetItemCheck(row, MapIndividualState(states));
            QString text = MapRecordText(person);
            if (text != row->text) {
                SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
                changed = true;
            }
        }
        for (CTreeBoxItem *row : gone)
            DeleteItem(row);
        m_set->droppedNode = nullptr;
        return RebuildAfterUpdate(changed);
    }

    // The marker array is made anew after every update (a place may have
    // moved without any row changing); the map's markers point at its
    // elements, so the window must add them again whenever there were or are
    // any, or it would hold freed elements.
    bool RebuildAfterUpdate(bool changed)
    {
        const bool had = !m_set->MarkerArray().empty();
        Rebuild();
        return changed || had || !m_set->MarkerArray().empty();
    }

    CMarkerSet *m_set;
    MapDragTracker m_drag;
    CRender m_render{this};
};

// ---------------------------------------------------------------------------
// Places list: one row per Place record.

class CMapList_Plas : public CColBox, public CColBoxSink
{
public:
    CMapList_Plas(CMarkerSet *set) : m_set(set) {}

    bool CreateList(QWidget *parent, const QRect &r)
    {
        if (!Create(CTreeBox::kStyleMultiSelect | CTreeBox::kStyleCheckBoxes | CTreeBox::kStyleBuiltInImages, false,
                    Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), parent, -1, this))
            return false;
        m_columns = qBound(1, Prefs::atomListPlaceCols, 10);
        QString headings;
        for (int i = 0; i < m_columns; ++i)
            headings += PartHeading(i) + QLatin1Char('\t');
        headings += QStringLiteral("Used\tMedia\tLatitude/Longitude\tNote\tUpdated");
        const int count = m_columns + 5;
        // Room for a place name part, the counts, the coordinates, a note and
        // a date; the list scrolls sideways when it is narrower.
        std::vector<int> edges;
        int right = 0;
        for (int i = 0; i < count - 1; ++i) {
            const int column = i < m_columns ? 110 : i - m_columns < 2 ? 48 : i - m_columns == 2 ? 160 : 140;
            right += column;
            edges.push_back(right);
        }
        edges.push_back(-1);
        SetColumns(headings, 0, count, edges.data());
        RestoreWidths();
        Tree()->emptyText = QStringLiteral("No places");
        Tree()->viewport()->installEventFilter(&m_render);
        return true;
    }

    // "Part 1", "Part 2" ...; in reverse order "Last", "2nd Last", "3rd Last" ...
    QString PartHeading(int column) const
    {
        const int n = column + 1;
        if (!m_reversed)
            return QStringLiteral("Part %1").arg(n);
        if (n == 1)
            return QStringLiteral("Last");
        const int tens = n % 100, units = n % 10;
        const char *suffix = (tens >= 11 && tens <= 13) ? "th" : units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
        return QStringLiteral("%1%2 Last").arg(n).arg(QLatin1String(suffix));
    }

    bool IsReversed() const { return m_reversed; }

    // Flips the order of the name parts: headings and every row's cells.
    void SetReversed(bool on)
    {
        if (on == m_reversed)
            return;
        m_reversed = on;
        for (int i = 0; i < m_columns; ++i)
            Header()->SetColumn(i, PartHeading(i), 0, true);
        const QHash<CPlaRec *, int> usage = Usage();
        for (CTreeBoxItem *row = Tree()->HeadItem(); row; row = row->nextSibling) {
            QString text = RowText(reinterpret_cast<CPlaRec *>(row->data), usage);
            Tree()->SetItem(row, &text, false, 0, false, 0, false, 0, false, 0, 0);
        }
        RestoreWidths();
        Header()->update();
        Tree()->viewport()->update();
    }

    // The widths the user last gave the columns of any places list (kept with
    // the preferences' window layouts); the built-in widths until then.
    static CPrefsWndLayout *WidthsLayout() { return CPrefs::GetWndLayout(kMapPlacesListLayout, 0); }
    void RestoreWidths()
    {
        CPrefsWndLayout *layout = WidthsLayout();
        if (layout && !layout->GetColumnWidths().isEmpty())
            RestoreColumnWidths(layout, -1);
    }
    void ColumnResized(CColBox *, CColumnHeader *, int) override { SaveColumnWidths(WidthsLayout(), -1); }

    // The name-part cells of a place, as its row shows them.
    QStringList NameCells(CPlaRec *place) const
    {
        QStringList parts = place->GetPlaceName().split(QLatin1Char(','));
        for (QString &part : parts)
            part = part.trimmed();
        // Reversed, the columns count the parts from the end; either way the
        // last column takes the parts that remain.
        if (m_reversed)
            std::reverse(parts.begin(), parts.end());
        QStringList cells;
        for (int i = 0; i < m_columns; ++i) {
            if (i == m_columns - 1) {
                QStringList rest = parts.mid(i);
                if (m_reversed)
                    std::reverse(rest.begin(), rest.end());
                cells << rest.join(QStringLiteral(", "));
            } else {
                cells << parts.value(i);
            }
        }
        return cells;
    }

    QString RowText(CPlaRec *place, const QHash<CPlaRec *, int> &usage) const
    {
        QStringList cells = NameCells(place);
        if (cells[0].isEmpty())
            cells[0] = QStringLiteral("<blank>");
        cells << QString::number(usage.value(place));
        const int media = place->CountMediaLinks();
        cells << (media > 0 ? QString::number(media) : QString());
        QString coords;
        if (CDataNode *ll = place->FindChild(TypeId::LATLONG, nullptr, true))
            ll->GetText(coords);
        cells << coords.trimmed();
        QString note;
        if (CDataNode *n = place->FindChild(TypeId::NOTE, nullptr, true))
            n->GetText(note);
        cells << note.left(500).simplified();
        QString updated;
        if (CDataNode *chan = place->FindChild(TypeId::CHAN))
            if (CDataNode *date = chan->FindDate())
                date->GetText(updated);
        cells << updated;
        return cells.join(QLatin1Char('\t'));
    }

    static QHash<CPlaRec *, int> Usage()
    {
        // Facts of individuals and families whose place is the record.
        QHash<CPlaRec *, int> usage;
        QHash<QString, CPlaRec *> byText;
        if (CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place)))
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
                if (auto *p = dynamic_cast<CPlaRec *>(n); p && !p->IsDeleted()) {
                    byText.insert(p->GetPlaceName().toLower(), p);
                }
        for (int kind : {int(RecordKind::Individual), int(RecordKind::Family)}) {
            CDataNode *root = CDataNode::GetRecordRoot(kind);
            for (CDataNode *r = root ? root->GetFirstChild() : nullptr; r; r = r->GetNextSibling())
                for (CDataNode *c = r->GetFirstChild(); c; c = c->GetNextSibling())
                    if (CPlaRec *p = byText.value(PlaceTextOfFact(c).toLower()))
                        ++usage[p];
        }
        return usage;
    }

    void AddPlace(CPlaRec *place, const QHash<CPlaRec *, int> &usage)
    {
        CTreeBoxItem *row = Tree()->InsertItem(nullptr, 1, 0, false, RowText(place, usage), 0, 0, quintptr(place), 0, true);
        Tree()->SetItemCheck(row, FromPlace(place));
    }

    void Rebuild()
    {
        auto &array = m_set->MarkerArrayRef();
        array.clear();
        for (CTreeBoxItem *row = Tree()->HeadItem(); row; row = row->nextSibling) {
            auto *place = reinterpret_cast<CPlaRec *>(row->data);
            if (IsChecked(row->checkValue) && place && place->HasLatLong()) {
                array.push_back(std::make_unique<CMarkerRec>());
                array.back()->set = m_set;
                array.back()->place = place;
            }
        }
        Tree()->viewport()->update();
    }

    // Header click: the column's sort code (one more with Alt held: the
    // other direction), the rows sorted by it, and a selection notice.
    bool HeaderClick(CColBox *, int column) override
    {
        const bool alt = ((QGuiApplication::queryKeyboardModifiers() | Header()->LastReleaseModifiers())
                          & Qt::AltModifier) != 0;
        SortBy(column, alt);
        SelChanged(this);
        return false;
    }

    void SortBy(int column, bool otherWay)
    {
        static const int kCodes[5] = {1, 7, 9, 11, 13};   // Used, Media, Latitude/Longitude, Note, Updated
        if (column < 0 || column >= m_columns + 5)
            return;
        m_sortColumn = column < m_columns ? column : -1;
        m_sortCode = (column < m_columns ? 3 : kCodes[column - m_columns]) + (otherWay ? 1 : 0);
        m_sortUsage = m_sortCode <= 2 ? Usage() : QHash<CPlaRec *, int>();
        Tree()->SortItems();
        m_sortUsage.clear();
        Tree()->viewport()->update();
    }
    int SortCode() const { return m_sortCode; }

    int CompareItems(CColBox *, quintptr a, quint32, quintptr b, quint32) override
    {
        return ComparePlaces(reinterpret_cast<CPlaRec *>(a), reinterpret_cast<CPlaRec *>(b));
    }

    int ComparePlaces(CPlaRec *a, CPlaRec *b) const
    {
        if (!a || !b)
            return a ? 1 : b ? -1 : 0;
        // Rows without a place name come first, whatever the order.
        const bool blankA = a->GetPlaceName().trimmed().isEmpty(), blankB = b->GetPlaceName().trimmed().isEmpty();
        if (blankA != blankB)
            return blankA ? -1 : 1;
        auto order = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
        switch (m_sortCode) {
        case 1: return order(m_sortUsage.value(b), m_sortUsage.value(a));   // higher usage first
        case 2: return order(m_sortUsage.value(a), m_sortUsage.value(b));
        case 3:
        case 4: {
            const QStringList ca = NameCells(a), cb = NameCells(b);
            for (int i = qMax(0, m_sortColumn); i < m_columns; ++i) {
                const QString pa = ca.value(i), pb = cb.value(i);
                if (pa.isEmpty() && pb.isEmpty())
                    break;
                const int c = pa.compare(pb, Qt::CaseInsensitive);
                if (c != 0)
                    return m_sortCode == 3 ? c : -c;
            }
            return 0;
        }
        case 7: return order(b->CountMediaLinks(), a->CountMediaLinks());
        case 8: return order(a->CountMediaLinks(), b->CountMediaLinks());
        case 9:
        case 10: {
            double la = 0, oa = 0, lb = 0, ob = 0;
            const bool hasA = a->GetLatLong(&la, &oa), hasB = b->GetLatLong(&lb, &ob);
            if (hasA != hasB)
                return hasA ? -1 : 1;   // places without coordinates last
            if (!hasA)
                return 0;
            // North to south, then west to east (reversed with code 10).
            int c = order(lb, la);
            if (c == 0)
                c = order(oa, ob);
            return m_sortCode == 9 ? c : -c;
        }
        case 11:
        case 12: {
            auto noteOf = [](CPlaRec *p) {
                QString note;
                if (CDataNode *n = p->FindChild(TypeId::NOTE, nullptr, true))
                    n->GetText(note);
                return note.left(500);
            };
            const QString na = noteOf(a), nb = noteOf(b);
            int c = 0;
            if (na.isEmpty() != nb.isEmpty())
                c = na.isEmpty() ? 1 : -1;   // missing notes last
            else {
                QCollator collator;
                collator.setCaseSensitivity(Qt::CaseInsensitive);
                c = collator.compare(na, nb);
            }
            return m_sortCode == 11 ? c : -c;
        }
        case 13:
        case 14: {
            const QDateTime ta = a->GetChangeTime(), tb = b->GetChangeTime();
            if (!ta.isValid() || !tb.isValid())
                return 0;
            return m_sortCode == 13 ? order(tb, ta) : order(ta, tb);
        }
        default: return 0;
        }
    }

    bool LButtonDblClk(CColBox *, CTreeBoxItem *row, int part) override
    {
        // On the row's picture, gap or text with one row selected: the Property Box.
        if (row && part >= CTreeBox::kPartImage && part <= CTreeBox::kPartText && SelectedCount() == 1) {
            GetMapUiSink().ShowInPropertyBox(reinterpret_cast<CPlaRec *>(row->data));
            return false;
        }
        return true;
    }

    int SelectedCount() const
    {
        int count = 0;
        for (CTreeBoxItem *r = Tree()->GetNextSelectedItem(); r; r = Tree()->GetNextSelectedItem(r))
            ++count;
        return count;
    }

    bool LButtonUp(CColBox *, CTreeBoxItem *, int, int, int, int) override
    {
        m_drag.pressed = false;
        return true;
    }

    bool RenderGlobalData(const QString &format, QByteArray *out)
    {
        CTreeBoxItem *row = Tree()->GetNextSelectedItem();
        if (format != UtClipboardFormatName(kClipDataNodeList) || !row || SelectedCount() != 1)
            return false;
        *out = MapNodeListBytes(reinterpret_cast<CPlaRec *>(row->data));
        return true;
    }

    bool LButtonDown(CColBox *, CTreeBoxItem *row, int, int x, int y, int part) override
    {
        m_drag.Press(row, part, x, y);
        if (!row || part != CTreeBox::kPartCheck)
            return true;
        const int next = MapToggled(row->checkValue);
        if (next != row->checkValue) {
            Tree()->SetItemCheck(row, next);
            Rebuild();
            m_set->Owner()->OnMarkerArrayChanged(m_set);
        }
        return false;
    }

    bool RButtonUp(CColBox *, CTreeBoxItem *row, int, int x, int y, int) override
    {
        if (!row)
            return true;
        if (!row->selected)
            Tree()->SelectItem(row, true, true);
        MapListMenuItems items;
        items.single = SelectedCount() == 1;
        items.place = reinterpret_cast<CPlaRec *>(row->data);
        items.node = items.place;
        items.locateInMap = items.reverseOrder = items.properties = true;
        items.reversed = m_reversed;
        MapShowListMenu(m_set, Tree()->viewport(), QPoint(x, y), items);
        return false;
    }

    void SelChanged(CColBox *) override
    {
        GetMapUiSink().SelectionChanged();
        CTreeBoxItem *only = nullptr;
        int count = 0;
        for (CTreeBoxItem *r = Tree()->GetNextSelectedItem(); r; r = Tree()->GetNextSelectedItem(r)) {
            only = r;
            ++count;
        }
        if (count == 1 && IsChecked(only->checkValue))
            for (const auto &e : m_set->MarkerArray())
                if (e->place == reinterpret_cast<CPlaRec *>(only->data)) {
                    m_set->Owner()->SelectMarker(e.get());
                    return;
                }
        m_set->Owner()->CloseBalloon();
    }

    bool OnUpdate(BroadcastHint hint)
    {
        bool changed = false;
        const QHash<CPlaRec *, int> usage = Usage();
        std::vector<CTreeBoxItem *> gone;
        for (CTreeBoxItem *row = Tree()->HeadItem(); row; row = row->nextSibling) {
            auto *place = reinterpret_cast<CPlaRec *>(row->data);
            if (!place || place->IsDeleted()) {
                gone.push_back(row);
                changed = true;
                continue;
            }
            int state = FromPlace(place);
            const int old = row->checkValue;
            const bool dropped = m_set->droppedNode == place;
            if (!dropped && hint != BroadcastHint::GeocodingFreed) {
                if ((old == Unchecked || old == Checked) && state == Checked)
                    state = old;
                else if ((old == UncheckedTentative || old == CheckedTentative) && state == CheckedTentative)
                    state = old;
            }
            const QString text = RowText(place, usage);
            if (state != old || text != row->text) {
                Tree()->SetItemCheck(row, state);
                QString t = text;
                Tree()->SetItem(row, &t, false, 0, false, 0, false, 0, false, 0, 0);
                changed = true;
            }
        }
        for (CTreeBoxItem *row : gone)
            Tree()->DeleteItem(row);
        m_set->droppedNode = nullptr;
        // As in the individuals list: the window re-adds the markers of the
        // array made anew.
        const bool had = !m_set->MarkerArray().empty();
        Rebuild();
        return changed || had || !m_set->MarkerArray().empty();
    }

    CMarkerSet *m_set;
    int m_columns = 1;
    bool m_reversed = false;
    int m_sortCode = 0;                    // 0: unsorted
    int m_sortColumn = -1;                 // the name-part column sorted from
    QHash<CPlaRec *, int> m_sortUsage;     // during a sort by usage
    MapDragTracker m_drag;

    // The places list's rows are in a child tree box, whose mouse moves reach
    // the list through this filter.
    class CRender : public QObject, public CUDataSourceSink
    {
    public:
        explicit CRender(CMapList_Plas *list) : m_list(list) {}
        bool RenderGlobalData(const QString &format, QByteArray *out) override
        {
            return m_list->RenderGlobalData(format, out);
        }

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseMove) {
                const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
                if (m_list->m_drag.Moved(at.x(), at.y()) && m_list->SelectedCount() == 1)
                    MapRunListDrag(m_list->Tree(), this);
            }
            return false;
        }

    private:
        CMapList_Plas *m_list;
    };
    CRender m_render{this};
};

// ---------------------------------------------------------------------------

// A marker set shown in one side list of its own kind: the list is made with
// the set and goes with it.
template <class List>
class CMarkerSetWithList : public CMarkerSet
{
public:
    CMarkerSetWithList(CMapListOwner *owner, int kind) : CMarkerSet(owner, kind) {}
    ~CMarkerSetWithList() override { delete m_list; }

    bool Create(QWidget *parent, const QRect &rect) override
    {
        m_list = new List(this);
        if (!m_list->CreateList(parent, rect)) {
            delete m_list;
            m_list = nullptr;
            return false;
        }
        return true;
    }
    QWidget *ListWidget() const override { return m_list; }

protected:
    List *m_list = nullptr;
};

// The records of a kind that are not deleted, in file order.
template <class Rec>
QList<Rec *> MarkerSetLiveRecords(RecordKind kind)
{
    QList<Rec *> out;
    if (CDataNode *root = CDataNode::GetRecordRoot(int(kind)))
        for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
            if (auto *r = dynamic_cast<Rec *>(n); r && !r->IsDeleted())
                out.append(r);
    return out;
}

class CMarkerSet_Ind : public CMarkerSetWithList<CMapList_Inds>
{
public:
    explicit CMarkerSet_Ind(CMapListOwner *owner) : CMarkerSetWithList(owner, Individuals) {}

    void FillAll() override
    {
        Clear();
        QList<CIndRec *> people = MarkerSetLiveRecords<CIndRec>(RecordKind::Individual);
        std::stable_sort(people.begin(), people.end(), [](CIndRec *a, CIndRec *b) {
            return MapRecordText(a).compare(MapRecordText(b), Qt::CaseInsensitive) < 0;
        });
        for (CIndRec *p : people)
            m_list->AddIndividual(p);
        m_list->Refresh();
        RebuildMarkerArray();
    }
    void Clear() override
    {
        m_list->DeleteAllItems();
        m_markers.clear();
    }
    void AddRecord(CRecordNode *record) override
    {
        if (auto *p = dynamic_cast<CIndRec *>(record)) {
            m_list->AddIndividual(p);
            m_list->Refresh();
        }
    }
    void RebuildMarkerArray() override { m_list->Rebuild(); }
    bool IsWaitingForGeocoding() const override
    {
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling)
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                if (c->checkValue == Waiting)
                    return true;
        return false;
    }
    void CheckAll(bool on) override
    {
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling) {
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                m_list->SetItemCheck(c, MapWithCheck(c->checkValue, on));
            m_list->RecomputeIndividual(row);
        }
        RebuildMarkerArray();
    }
    void GetCheckState(bool *anyChecked, bool *anyUnchecked) const override
    {
        *anyChecked = *anyUnchecked = false;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling) {
            const int s = row->checkValue;
            *anyChecked = *anyChecked || s == Checked || s == CheckedTentative || s == Some || s == SomeTentative;
            *anyUnchecked = *anyUnchecked || s == Unchecked || s == UncheckedTentative || s == Some || s == SomeTentative;
        }
    }
    void ExpandAll(bool on) override
    {
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling)
            if (row->firstChild && (row->expandState == 1) != on)
                m_list->ExpandItem(row, on);
    }
    void GetExpandState(bool *anyExpanded, bool *anyCollapsed) const override
    {
        *anyExpanded = *anyCollapsed = false;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling) {
            *anyExpanded = *anyExpanded || row->expandState == 1;
            *anyCollapsed = *anyCollapsed || row->expandState == 2;
        }
    }
    bool OnUpdate(BroadcastHint hint) override
    {
        if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::GeocodingFreed)
            return false;
        return m_list->OnUpdate(hint);
    }
    CRecordNode *GetSelectedRecord() const override
    {
        CTreeBoxItem *row = m_list->GetNextSelectedItem();
        if (!row)
            return nullptr;
        if (row->key == 1)
            return reinterpret_cast<CRecordNode *>(row->data);
        return reinterpret_cast<CDataNode *>(row->data)->GetOwnerRecord();
    }
    bool SelectByRecord(CDataNode *record, bool clearFirst) override
    {
        if (clearFirst)
            m_list->DeselectAll(nullptr, true, false);
        bool any = false;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling) {
            if (reinterpret_cast<CDataNode *>(row->data) == record) {
                m_list->SelectItem(row, true, false);
                m_list->EnsureVisible(row);
                any = true;
            }
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                if (reinterpret_cast<CDataNode *>(c->data) == record) {
                    m_list->ExpandItem(row, true);
                    m_list->SelectItem(c, true, false);
                    m_list->EnsureVisible(c);
                    any = true;
                }
        }
        return any;
    }
    bool SelectByPlace(CPlaRec *place, bool clearFirst) override
    {
        if (clearFirst)
            m_list->DeselectAll(nullptr, true, false);
        bool any = false;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling)
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling)
                if (PlaceRecordOfFact(reinterpret_cast<CDataNode *>(c->data)) == place) {
                    m_list->ExpandItem(row, true);
                    m_list->SelectItem(c, true, false);
                    m_list->EnsureVisible(c);
                    any = true;
                }
        return any;
    }
    QList<CPlaRec *> SelectedPlaces() const override
    {
        QList<CPlaRec *> places;
        auto add = [&](CTreeBoxItem *c) {
            if (CPlaRec *p = PlaceRecordOfFact(reinterpret_cast<CDataNode *>(c->data)); p && !places.contains(p))
                places.append(p);
        };
        for (CTreeBoxItem *r = m_list->GetNextSelectedItem(); r; r = m_list->GetNextSelectedItem(r)) {
            if (r->key == 1)
                for (CTreeBoxItem *c = r->firstChild; c; c = c->nextSibling)
                    add(c);
            else
                add(r);
        }
        return places;
    }

    QList<CRecordNode *> ListedRecords() const override
    {
        QList<CRecordNode *> records;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling)
            records.append(reinterpret_cast<CRecordNode *>(row->data));
        return records;
    }
    static bool FactTypeRowCounts(int s)
    {
        return s == Unchecked || s == Checked || s == Some || s == UncheckedTentative || s == CheckedTentative
               || s == SomeTentative;
    }
    QList<QPair<QString, int>> FactTypeStates() const override
    {
        QMap<QString, int> states;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling)
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
                if (!FactTypeRowCounts(c->checkValue))
                    continue;
                const QString label = reinterpret_cast<CDataNode *>(c->data)->GetTypeLabel();
                const int state = IsChecked(c->checkValue) ? 1 : 0;
                auto it = states.find(label);
                if (it == states.end())
                    states.insert(label, state);
                else if (it.value() != state)
                    it.value() = 2;
            }
        QList<QPair<QString, int>> out;
        for (auto it = states.begin(); it != states.end(); ++it)
            out.append({it.key(), it.value()});
        return out;
    }
    void ApplyFactTypes(const QHash<QString, int> &states) override
    {
        bool changed = false;
        for (CTreeBoxItem *row = m_list->HeadItem(); row; row = row->nextSibling) {
            bool rowChanged = false;
            for (CTreeBoxItem *c = row->firstChild; c; c = c->nextSibling) {
                if (!FactTypeRowCounts(c->checkValue))
                    continue;
                const int wanted = states.value(reinterpret_cast<CDataNode *>(c->data)->GetTypeLabel(), 2);
                if (wanted == 2)
                    continue;
                const int next = MapWithCheck(c->checkValue, wanted == 1);
                if (next != c->checkValue) {
                    m_list->SetItemCheck(c, next);
                    rowChanged = true;
                }
            }
            if (rowChanged) {
                m_list->RecomputeIndividual(row);
                changed = true;
            }
        }
        if (changed) {
            RebuildMarkerArray();
            m_owner->OnMarkerArrayChanged(this);
        }
    }
};

class CMarkerSet_Pla : public CMarkerSetWithList<CMapList_Plas>
{
public:
    explicit CMarkerSet_Pla(CMapListOwner *owner) : CMarkerSetWithList(owner, Places) {}

    void FillAll() override
    {
        Clear();
        QList<CPlaRec *> places = MarkerSetLiveRecords<CPlaRec>(RecordKind::Place);
        std::stable_sort(places.begin(), places.end(), [](CPlaRec *a, CPlaRec *b) {
            return a->GetPlaceName().compare(b->GetPlaceName(), Qt::CaseInsensitive) < 0;
        });
        const auto usage = CMapList_Plas::Usage();
        for (CPlaRec *p : places)
            m_list->AddPlace(p, usage);
        m_list->Tree()->Refresh();
        RebuildMarkerArray();
    }
    void Clear() override
    {
        m_list->Tree()->DeleteAllItems();
        m_markers.clear();
    }
    void AddRecord(CRecordNode *record) override
    {
        if (auto *p = dynamic_cast<CPlaRec *>(record)) {
            m_list->AddPlace(p, CMapList_Plas::Usage());
            m_list->Tree()->Refresh();
        }
    }
    void RebuildMarkerArray() override { m_list->Rebuild(); }
    bool IsWaitingForGeocoding() const override
    {
        for (CTreeBoxItem *row = m_list->Tree()->HeadItem(); row; row = row->nextSibling)
            if (row->checkValue == Waiting)
                return true;
        return false;
    }
    void CheckAll(bool on) override
    {
        for (CTreeBoxItem *row = m_list->Tree()->HeadItem(); row; row = row->nextSibling)
            m_list->Tree()->SetItemCheck(row, MapWithCheck(row->checkValue, on));
        RebuildMarkerArray();
    }
    void GetCheckState(bool *anyChecked, bool *anyUnchecked) const override
    {
        *anyChecked = *anyUnchecked = false;
        for (CTreeBoxItem *row = m_list->Tree()->HeadItem(); row; row = row->nextSibling) {
            *anyChecked = *anyChecked || IsChecked(row->checkValue);
            *anyUnchecked = *anyUnchecked || row->checkValue == Unchecked || row->checkValue == UncheckedTentative;
        }
    }
    bool OnUpdate(BroadcastHint hint) override
    {
        if (hint != BroadcastHint::DataChanged && hint != BroadcastHint::GeocodingFreed)
            return false;
        return m_list->OnUpdate(hint);
    }
    CRecordNode *GetSelectedRecord() const override
    {
        CTreeBoxItem *row = m_list->Tree()->GetNextSelectedItem();
        return row ? reinterpret_cast<CRecordNode *>(row->data) : nullptr;
    }
    bool SelectByPlace(CPlaRec *place, bool clearFirst) override
    {
        CTreeBox *tree = m_list->Tree();
        if (clearFirst)
            tree->DeselectAll(nullptr, true, false);
        bool any = false;
        for (CTreeBoxItem *row = tree->HeadItem(); row; row = row->nextSibling)
            if (reinterpret_cast<CPlaRec *>(row->data) == place) {
                tree->SelectItem(row, true, false);
                tree->EnsureVisible(row);
                any = true;
            }
        return any;
    }
    bool IsReverseOrder() const override { return m_list->IsReversed(); }
    void SetReverseOrder(bool on) override { m_list->SetReversed(on); }
    QList<CPlaRec *> SelectedPlaces() const override
    {
        QList<CPlaRec *> places;
        for (CTreeBoxItem *r = m_list->Tree()->GetNextSelectedItem(); r; r = m_list->Tree()->GetNextSelectedItem(r))
            places.append(reinterpret_cast<CPlaRec *>(r->data));
        return places;
    }

    QList<CRecordNode *> ListedRecords() const override
    {
        QList<CRecordNode *> records;
        for (CTreeBoxItem *row = m_list->Tree()->HeadItem(); row; row = row->nextSibling)
            records.append(reinterpret_cast<CRecordNode *>(row->data));
        return records;
    }
};

bool MapActionApplies(int code, CPlaRec *p)
{
    const int status = p->GetGeocodingState();
    switch (code) {
    case 0: return status == 0;
    case 1: return status == 2;
    case 2: return p->HasLatLong();
    case 3: return !p->HasLatLong() && status != 3;
    case 4: return status == 3;
    case 5: return status != 3;
    default: return false;
    }
}

} // namespace

CMarkerSet::~CMarkerSet() = default;

void CMarkerSet::MoveList(const QRect &rect)
{
    if (QWidget *w = ListWidget())
        w->setGeometry(rect);
}

void CMarkerSet::ShowList(bool on)
{
    if (QWidget *w = ListWidget())
        w->setVisible(on);
}

bool CMarkerSet::CanApplyGeocodingAction(int code) const
{
    for (CPlaRec *p : SelectedPlaces())
        if (MapActionApplies(code, p))
            return true;
    return false;
}

void CMarkerSet::ApplyGeocodingAction(int code)
{
    QList<CPlaRec *> places;
    for (CPlaRec *p : SelectedPlaces())
        if (MapActionApplies(code, p))
            places.append(p);
    if (code == 5) {
        if (!Prefs::mapAutoGeocoding) {
            if (UtMessageBox(m_owner->OwnerWidget(), QStringLiteral("Geocoding is disabled.  Do you wish to re-enable it?"),
                             QString(), kMbOkCancel) != kIdOk)
                return;
            Prefs::mapAutoGeocoding = true;
        }
        if (!GeoIsConfigured()) {
            UtMessageBox(m_owner->OwnerWidget(), GeoNotConfiguredText());
            return;
        }
        const QList<CPlaRec *> selected = SelectedPlaces();
        bool blocked = false, limited = false;
        places.clear();
        for (CPlaRec *p : selected) {
            const int s = p->GetGeocodingState();
            if (s == 3)
                blocked = true;
            else if (s == 0 && Prefs::mapLimitRefresh)
                limited = true;
            else
                places.append(p);
        }
        if (blocked || limited) {
            QString extra;
            if (blocked)
                extra += QStringLiteral(" Places which are flagged as 'blocked' for geocoding cannot be refreshed.");
            if (limited)
                extra += QStringLiteral(" Places which are geocoded and not marked as 'tentative' cannot be refreshed (see Preferences).");
            if (places.isEmpty()) {
                UtMessageBox(m_owner->OwnerWidget(),
                             QStringLiteral("The selection does not include any places which can have their geocoding refreshed.")
                                 + extra);
                return;
            }
            if (UtMessageBox(m_owner->OwnerWidget(),
                             QStringLiteral("Some of the selected places cannot have their geocoding refreshed and will be skipped.")
                                 + extra,
                             QString(), kMbOkCancel)
                != kIdOk)
                return;
        }
    }
    if (places.isEmpty())
        return;
    const bool undo = CUndoLog::IsRecording();
    if (undo)
        CUndoLog::BeginStep(190);
    for (CPlaRec *p : places) {
        switch (code) {
        case 0: p->SetGeocodingState(2); break;
        case 1: p->SetGeocodingState(0); break;
        case 2:
            p->RemoveLatLong();
            p->SetGeocodingState(-1);
            break;
        case 3: p->SetGeocodingState(3); break;
        case 4:
            p->SetGeocodingState(-1);
            p->RemoveLatLong();
            break;
        case 5:
            p->RemoveLatLong();
            p->SetGeocodingState(-1);
            p->SetGeocodingWanted(true);
            p->SetQueued(false);
            GeoQueuePlace(p, false);
            break;
        default: break;
        }
    }
    CDataNode::BroadcastAndCommit();
    if (undo)
        CUndoLog::EndStep();
}

std::unique_ptr<CMarkerSet> MakeMarkerSet(CMapListOwner *owner, int kind)
{
    if (kind == CMarkerSet::Individuals)
        return std::make_unique<CMarkerSet_Ind>(owner);
    return std::make_unique<CMarkerSet_Pla>(owner);
}
