#include "map/ui/markerset.h"

#include "map/geocoder.h"
#include "core/ui/messageservice.h"
#include "model/records/famrec.h"
#include "model/records/indrec.h"
#include "model/records/plarec.h"
#include "model/schema/schematypeids.h"
#include "model/schema/typenode.h"
#include "model/tree/datanode.h"
#include "model/tree/recordkind.h"
#include "model/tree/undolog.h"
#include "prefs/prefvalues.h"
#include "ui/colbox.h"
#include "ui/treebox.h"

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

// The context menu of a side list: the geocoding actions on the selected
// places, each enabled when at least one selected place qualifies.
void MapShowListMenu(CMarkerSet *set, QWidget *list, const QPoint &at, bool withLocate, CPlaRec *locatePlace)
{
    QMenu menu(list);
    if (withLocate) {
        QAction *locate = menu.addAction(QStringLiteral("Locate in Map"));
        locate->setData(33811);
        locate->setEnabled(locatePlace != nullptr);
        QObject::connect(locate, &QAction::triggered, list, [set, locatePlace]() {
            for (const auto &e : set->MarkerArray())
                if (e->place == locatePlace) {
                    set->Owner()->SelectMarker(e.get());
                    return;
                }
        });
        menu.addSeparator();
    }
    QMenu *geo = menu.addMenu(QStringLiteral("Geocoding"));
    struct Item { const char *text; int code; int id; };
    const Item items[] = {{"Mark as Tentative", 0, 33822}, {"Unmark as Tentative", 1, 33821},
                          {"Remove Geocoding", 2, 33823}, {nullptr, -1, 0},
                          {"Block (no auto-geocoding)", 3, 33824}, {"Unblock", 4, 33826},
                          {nullptr, -1, 0}, {"Refresh Geocoding", 5, 33827}};
    for (const Item &item : items) {
        if (!item.text) {
            geo->addSeparator();
            continue;
        }
        QAction *action = geo->addAction(QString::fromLatin1(item.text));
        action->setData(item.id);
        action->setEnabled(set->CanApplyGeocodingAction(item.code));
        const int code = item.code;
        QObject::connect(action, &QAction::triggered, list, [set, code]() { set->ApplyGeocodingAction(code); });
    }
    menu.exec(list->mapToGlobal(at));
}

bool MapIsFact(const CDataNode *node)
{
    return node && node->GetFieldType() && node->GetFieldType()->IsFact()
           && !node->FindChild(TypeId::QualRejected);
}

// The located facts of an individual: its own and those of the families in
// which it is a spouse (rejected facts left out), in record order.
QList<CDataNode *> MapCollectFacts(CIndRec *person)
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
    return facts;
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
        for (CDataNode *fact : MapCollectFacts(person)) {
            after = after ? InsertItemAfter(row, after, 0, false, MapFactTitle(fact), 0, 0, quintptr(fact), 2, true)
                          : InsertItem(row, 1, 0, false, MapFactTitle(fact), 0, 0, quintptr(fact), 2, true);
            const int state = FromPlace(PlaceRecordOfFact(fact));
            SetItemCheck(after, state);
            states.append(state);
        }
        SetItemCheck(row, MapIndividualState(states));
        SetItem(row, nullptr, true, row->firstChild ? (row->expandState == 1 ? 1 : 2) : 0, false, 0, false, 0, false, 0, 0);
    }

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

    bool OnLButtonDown(CTreeBox *, CTreeBoxItem *row, int, int, int, int *part) override
    {
        if (!row || !part || *part != kPartCheck)
            return true;
        Toggle(row);
        return false;
    }

    bool OnRButtonUp(CTreeBox *, CTreeBoxItem *row, int, int x, int y, int *) override
    {
        if (!row)
            return true;
        if (!row->selected)
            SelectItem(row, true, true);
        CPlaRec *place = row->key == 2 ? PlaceRecordOfFact(reinterpret_cast<CDataNode *>(row->data)) : nullptr;
        MapShowListMenu(m_set, viewport(), QPoint(x, y), row->key == 2, place);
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
        CTreeBoxItem *only = nullptr;
        int count = 0;
        for (CTreeBoxItem *r = GetNextSelectedItem(); r; r = GetNextSelectedItem(r)) {
            only = r;
            ++count;
        }
        if (count == 1 && only->key == 2 && IsChecked(only->checkValue)) {
            CPlaRec *place = PlaceRecordOfFact(reinterpret_cast<CDataNode *>(only->data));
            for (const auto &e : m_set->MarkerArray())
                if (e->place == place) {
                    m_set->Owner()->SelectMarker(e.get());
                    return;
                }
        }
        m_set->Owner()->CloseBalloon();
    }

    bool OnUpdate(int hint)
    {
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
            const QList<CDataNode *> facts = MapCollectFacts(person);
            DeleteItem(row, false, true);
            QList<int> states;
            CTreeBoxItem *after = nullptr;
            for (CDataNode *fact : facts) {
                after = after ? InsertItemAfter(row, after, 0, false, MapFactTitle(fact), 0, 0, quintptr(fact), 2, true)
                              : InsertItem(row, 1, 0, false, MapFactTitle(fact), 0, 0, quintptr(fact), 2, true);
                CPlaRec *place = PlaceRecordOfFact(fact);
                int state = FromPlace(place);
                const auto old = kept.find(fact);
                const bool dropped = m_set->droppedNode && (m_set->droppedNode == fact || m_set->droppedNode == place);
                if (old != kept.end() && !dropped && hint != 26) {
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
        Rebuild();
        return changed;
    }

    CMarkerSet *m_set;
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
        for (int i = 1; i <= m_columns; ++i)
            headings += QStringLiteral("Part %1\t").arg(i);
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
        Tree()->emptyText = QStringLiteral("No places");
        return true;
    }

    QString RowText(CPlaRec *place, const QHash<CPlaRec *, int> &usage) const
    {
        const QStringList parts = place->GetPlaceName().split(QLatin1Char(','));
        QStringList cells;
        for (int i = 0; i < m_columns; ++i) {
            if (i == m_columns - 1)
                cells << parts.mid(i).join(QLatin1Char(',')).trimmed();
            else
                cells << parts.value(i).trimmed();
        }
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

    bool LButtonDown(CColBox *, CTreeBoxItem *row, int, int, int, int part) override
    {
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
        MapShowListMenu(m_set, Tree()->viewport(), QPoint(x, y), true, reinterpret_cast<CPlaRec *>(row->data));
        return false;
    }

    void SelChanged(CColBox *) override
    {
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

    bool OnUpdate(int hint)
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
            if (!dropped && hint != 26) {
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
        Rebuild();
        return changed;
    }

    CMarkerSet *m_set;
    int m_columns = 1;
};

// ---------------------------------------------------------------------------

class CMarkerSet_Ind : public CMarkerSet
{
public:
    explicit CMarkerSet_Ind(CMapListOwner *owner) : CMarkerSet(owner, Individuals) {}
    ~CMarkerSet_Ind() override { delete m_list; }

    bool Create(QWidget *parent, const QRect &rect) override
    {
        m_list = new CMapList_Inds(this);
        if (!m_list->CreateList(parent, rect)) {
            delete m_list;
            m_list = nullptr;
            return false;
        }
        return true;
    }
    QWidget *ListWidget() const override { return m_list; }

    void FillAll() override
    {
        Clear();
        QList<CIndRec *> people;
        if (CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Individual)))
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
                if (auto *p = dynamic_cast<CIndRec *>(n); p && !p->IsDeleted())
                    people.append(p);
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
    bool OnUpdate(int hint) override
    {
        if (hint != 1 && hint != 26)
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

private:
    CMapList_Inds *m_list = nullptr;
};

class CMarkerSet_Pla : public CMarkerSet
{
public:
    explicit CMarkerSet_Pla(CMapListOwner *owner) : CMarkerSet(owner, Places) {}
    ~CMarkerSet_Pla() override { delete m_list; }

    bool Create(QWidget *parent, const QRect &rect) override
    {
        m_list = new CMapList_Plas(this);
        if (!m_list->CreateList(parent, rect)) {
            delete m_list;
            m_list = nullptr;
            return false;
        }
        return true;
    }
    QWidget *ListWidget() const override { return m_list; }
    void FillAll() override
    {
        Clear();
        QList<CPlaRec *> places;
        if (CDataNode *root = CDataNode::GetRecordRoot(int(RecordKind::Place)))
            for (CDataNode *n = root->GetFirstChild(); n; n = n->GetNextSibling())
                if (auto *p = dynamic_cast<CPlaRec *>(n); p && !p->IsDeleted())
                    places.append(p);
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
    bool OnUpdate(int hint) override
    {
        if (hint != 1 && hint != 26)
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

private:
    CMapList_Plas *m_list = nullptr;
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
