#pragma once

// CPlaRec: the record class of Place records ("_PLAC"). A place has a name
// (TEXT, 3125), an optional standardized version (STAN, 3156), coordinates
// (LATLONG, 3155) and a geocoding status (STAT, 3120: OK, NOTFOUND, TENTATIVE,
// BLOCKED). The coordinates are stored as text "N53.742100 W2.014300" (hemisphere
// letter, degrees with six decimals); reading also accepts "53.7421, -2.0143".
//
// Geocoding state as the map window knows it (GetGeocodingState):
//    0 geocoded (coordinates and no status, or OK), 2 tentative, 3 blocked,
//    1 could not be geocoded, -1 never geocoded, -2 waiting (queued in this run).
// "Waiting" and "wanted" are marks of this run, never stored.
//
// A fact's place field holds the place's text; the Place record that it stands
// for is the one whose name (or standardized name) equals that text, case
// ignored (FindPlaceRecordByText). A place entered through a field editor gets
// its record (EnsurePlaceRecord, called through CPlaceRecordSink).
//
// Owned by the record tree (list root of places). UI thread only.

#include "model/tree/recordnode.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class CPlaRec : public CRecordNode
{
public:
    CPlaRec() = default;
    explicit CPlaRec(const CTypeNode *type) : CRecordNode(type) {}
    const char *GetClassName() const override { return "CPlaRec"; }

    QString GetPlaceName() const;
    QString GetStandardizedText() const;
    // The record's name in lists, headings and captions: the place name, else
    // the standardized name (with the field's label first when asked).
    int GetDisplayText(QString &out, int mode = 0) const override;
    // The fields outside this record whose place text names it (its name or
    // standardized name, case ignored): the uses of the place. A fact's
    // place field holds text, not a link, so these are the place's links.
    int CountPlaceUses() const;

    // The coordinates; false (outputs untouched) when the field is missing,
    // empty or unreadable.
    bool GetLatLong(double *latitude, double *longitude) const;
    bool HasLatLong() const;
    // Sets the coordinates as an edit (inside the open undo step); commit asks
    // for BroadcastAndCommit afterwards. False for values outside +-90 / +-180.
    bool SetLatLong(double latitude, double longitude, bool commit = false);
    // Removes the coordinates field as an edit.
    void RemoveLatLong();

    int GetGeocodingState() const;
    // 0 removes the stored status (geocoded), 1, 2 and 3 store NOTFOUND,
    // TENTATIVE and BLOCKED; -1 removes it too. As an edit.
    void SetGeocodingState(int state, bool commit = false);

    // Marks of this run: the place waits for an answer; the place may be handed
    // to the geocoder (set for places never geocoded until they are queued).
    bool IsQueued() const { return m_queued; }
    void SetQueued(bool on) { m_queued = on; }
    bool IsGeocodingWanted() const;

    // The record lists' filter test: the text (empty: any) occurs at the start
    // of a word, case ignored, of the name or of the standardized name.
    bool MatchesFilter(const QString &name) const;
    void SetGeocodingWanted(bool on) { m_wantedCleared = !on; }

    // Text form of coordinates and its reading.
    static QString FormatLatLong(double latitude, double longitude);
    static bool ParseLatLong(const QString &text, double *latitude, double *longitude);

private:
    bool m_queued = false;
    bool m_wantedCleared = false;
};

// The Place record whose name or standardized name equals the text (case and
// surrounding blanks ignored); null when none.
CPlaRec *FindPlaceRecordByText(const QString &text);
// The Place record a fact's place field (PLAC, 3096) stands for; null when the
// fact has no place or no such record exists.
CPlaRec *PlaceRecordOfFact(const CDataNode *fact);
// The Place record that stands for the text, made (named by the trimmed
// text, as an edit of the open undo step) when there is none; null for an
// empty text or a tree without Place records.
CPlaRec *EnsurePlaceRecord(const QString &text);
// A Place record renamed from one text to another: every place field outside
// the Place records whose text is the old one (case and surrounding blanks
// ignored) takes the new text, as edits of the open undo step. The number of
// fields changed.
int RenamePlaceFields(const QString &oldText, const QString &newText);
// The place text of a fact (its PLAC field), empty when none.
QString PlaceTextOfFact(const CDataNode *fact);

// The coordinates a file gives a fact's place (PLAC > MAP > LATI and LONG,
// "N51.5" / "W0.12" or signed degrees); false when it gives none or they are
// out of range.
bool FactPlaceCoordinates(const CDataNode *fact, double *latitude, double *longitude);
// After a file is read: every place of an individual's or family's fact
// whose file coordinates (FactPlaceCoordinates) no Place record carries gets
// them in a Place record of that name: a new one, or the one of that name
// (or standardized name) that has no coordinates and is not blocked. The
// first coordinates of a place count. Raw changes (no undo, no change mark):
// they come from the file itself and are made again at every read. The
// number of Place records made or given coordinates. stop, when given, is
// asked every few thousand records: true ends the walk where it is (the load
// was cancelled and its tree goes).
int MakePlaceRecordsFromFactCoordinates(const std::function<bool()> &stop = {});
// The look for the facts' coordinates is taken by a load pass beside the
// load's last checks (a large file's open waits for them anyway); the walk
// above then only makes the records, when the people and families are still
// those the pass saw. Installed once with the record services.
void InstallPlaceCoordinatesLookAhead();
// Lets go of what the pass found (a load that makes no Place records from it).
void ForgetPlaceCoordinatesLookAhead();

// Place fields renamed from one text to another (Find and Replace; each pair
// old text, new text, in the order the fields changed): the Place record of
// each old text follows its fields, as edits of the open undo step. When no
// place field outside the Place records holds the old text any more, the
// record takes the new name; when some still do, a new Place record of the new
// name gets the old one's coordinates (and its geocoding status when that is
// tentative), so that the renamed fields keep their place on the map. A new text that has a
// Place record already, or an old text without one, changes nothing; a record
// found through its standardized name is never renamed. The number of Place
// records renamed or made.
int FollowPlaceRenames(const QList<QPair<QString, QString>> &renames);
