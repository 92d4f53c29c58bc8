#pragma once

// Marker sets of the Map Window: one layer of markers each, with a name, a
// kind (1 individuals and places, 2 Place records), a marker image (0-11) and
// a side list that decides what the set shows. From its checked rows a list
// builds the set's marker array: one CMarkerRec per location, which the
// window turns into map markers (the element is the marker's user data).
//
// The lists reach their window only through CMapListOwner. Sets and their
// lists live in memory only. UI thread.

#include "core/broadcasthint.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CDataNode;
class CMarkerSet;
class CPlaRec;
class CRecordNode;
class QMimeData;
class QWidget;

// The window-layout kind (CPrefs::GetWndLayout) that keeps the column widths
// the user gave a places list; every places list starts with them.
constexpr int kMapPlacesListLayout = 8;

// One location of a set on the map.
struct CMarkerRec
{
    CMarkerSet *set = nullptr;       // the owning set
    CPlaRec *place = nullptr;        // the Place record of the location
    QList<CDataNode *> facts;        // individuals sets: the facts at the place, in row order
};

// What the side lists ask of their window.
class CMapListOwner
{
public:
    virtual ~CMapListOwner() = default;
    // The set's markers changed: rebuild the map's markers and the controls.
    virtual void OnMarkerArrayChanged(CMarkerSet *set) = 0;
    // A row of a located place was chosen: show that marker (its balloon).
    virtual void SelectMarker(CMarkerRec *element) = 0;
    virtual void CloseBalloon() = 0;
    virtual void UpdateControls() = 0;
    virtual QWidget *OwnerWidget() = 0;
};

// Row states: check box and geocoding state in one.
namespace MapRowState {
enum : int {
    Unchecked = 0, Checked = 1, Some = 2, Waiting = 6, NotFound = 7, Blocked = 8,
    UncheckedTentative = 9, CheckedTentative = 10, SomeTentative = 11, NoFacts = 19,
};
// The state of a place row from its place (queues a never-geocoded place).
int FromPlace(CPlaRec *place);
bool IsChecked(int state);
} // namespace MapRowState

class CMarkerSet
{
public:
    enum Kind : int { Individuals = 1, Places = 2 };

    explicit CMarkerSet(CMapListOwner *owner, int kind) : m_owner(owner), m_kind(kind) {}
    virtual ~CMarkerSet();

    QString name;
    int image = -1;
    CDataNode *droppedNode = nullptr;   // set by the map control before it commits

    int Kind() const { return m_kind; }
    CMapListOwner *Owner() const { return m_owner; }
    const std::vector<std::unique_ptr<CMarkerRec>> &MarkerArray() const { return m_markers; }
    std::vector<std::unique_ptr<CMarkerRec>> &MarkerArrayRef() { return m_markers; }

    virtual bool Create(QWidget *parent, const QRect &rect) = 0;
    virtual QWidget *ListWidget() const = 0;
    virtual void FillAll() = 0;                        // every individual / Place record
    virtual void Clear() = 0;                          // no rows, no markers
    virtual void AddRecord(CRecordNode *record) = 0;   // one more row
    virtual void RebuildMarkerArray() = 0;
    virtual bool IsWaitingForGeocoding() const = 0;
    virtual void CheckAll(bool on) = 0;
    virtual void GetCheckState(bool *anyChecked, bool *anyUnchecked) const = 0;
    virtual void ExpandAll(bool on) {}
    virtual void GetExpandState(bool *anyExpanded, bool *anyCollapsed) const
    {
        *anyExpanded = *anyCollapsed = false;
    }
    // After a broadcast; true when the map must be redrawn.
    virtual bool OnUpdate(BroadcastHint hint) = 0;
    virtual CRecordNode *GetSelectedRecord() const = 0;
    virtual bool SelectByRecord(CDataNode *record, bool clearFirst) { return false; }
    virtual bool SelectByPlace(CPlaRec *place, bool clearFirst) = 0;
    // Geocoding actions on the selected rows: check codes 0-5 (Mark as
    // Tentative, Unmark, Remove Geocoding, Block, Unblock, Refresh).
    virtual QList<CPlaRec *> SelectedPlaces() const = 0;
    // The records listed, in list order (the record chooser starts with them).
    virtual QList<CRecordNode *> ListedRecords() const = 0;
    // Fact types of the shown fact rows (individuals sets): label and check
    // state (0 unchecked, 1 checked, 2 mixed), sorted by label; applying checks
    // or unchecks the rows of each type (mixed entries change nothing).
    virtual QList<QPair<QString, int>> FactTypeStates() const { return {}; }
    virtual void ApplyFactTypes(const QHash<QString, int> &states) {}
    // Places sets: the name-part columns count from the last part.
    virtual bool IsReverseOrder() const { return false; }
    virtual void SetReverseOrder(bool on) {}
    bool CanApplyGeocodingAction(int code) const;
    void ApplyGeocodingAction(int code);

    void MoveList(const QRect &rect);
    void ShowList(bool on);

protected:
    CMapListOwner *m_owner;
    int m_kind;
    std::vector<std::unique_ptr<CMarkerRec>> m_markers;
};

std::unique_ptr<CMarkerSet> MakeMarkerSet(CMapListOwner *owner, int kind);

// A row dragged out of a side list offers the record-list format (a 32-bit
// count of 1 and the node: a fact row's fact, a Place record), rendered when
// a target asks, with the link effect only. The map's sink may run the drag
// in place of a QDrag (CMapUiSink::RunListDrag, for tests).
