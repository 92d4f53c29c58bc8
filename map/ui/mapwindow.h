#pragma once

// The Map Window's content (CMapDlg): marker sets chosen with a combo box and
// managed through "Set Tasks", the side list of the current set on the left,
// the program's map control (CQkMapCtrl) on the right, and the marker balloon
// that opens when a marker is clicked.
//
// The application opens it as sub-view kind 6 and fills it through the entry
// points (all individuals, all places, or a set of chosen records); every
// change broadcast reaches it through OnUpdate. Marker sets live in memory
// only. Control ids of the dialog are the widgets' object names.
//
// UI thread only.

#include "core/broadcasthint.h"
#include "map/ui/markerset.h"
#include "map/ui/osmctrl.h"
#include "ui/commands/commandids.h"
#include "ui/rangeslider.h"

#include <QFrame>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CMapDlg;
class CRecordNode;
class QCheckBox;
class QComboBox;
class QJsonObject;
class QPainter;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPainterPath;
class QPushButton;
class QToolButton;

// The program's map control: ties markers to Place records (a marker drag or a
// dropped record gives a place its coordinates, as one undoable edit) and
// opens the marker balloon.
class CQkMapCtrl : public COSMCtrl
{
    Q_OBJECT
public:
    explicit CQkMapCtrl(CMapDlg *owner, QWidget *parent = nullptr);

    void ShowBalloonAtMarker(int index);
    // Gives the place the coordinates of a client point after asking (undo kinds
    // 188 "assign" / 189 "change"); false when refused or cancelled.
    bool AssignPlaceAt(CPlaRec *place, const QPoint &point, CDataNode *droppedNode);

protected:
    void DeselectAll() override;
    void OnMarkersChanging() override;
    void OnMarkerClicked(Qt::KeyboardModifiers flags, const QPoint &point, int index) override;
    void OnMarkerDropped(const QPoint &point, int index) override;
    QList<CDataNode *> MarkerFacts(const MapMarker &marker) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    CMapDlg *m_owner;   // not owned
};

// The balloon of a clicked marker: a shaped child of the window whose pointer
// touches the marker, with the place (a link to the Property Box), the events
// at that location, a small tool bar (find the event in the list, the place
// menu, the event in the Property Box) and a size grip. All balloons of a run
// share one size.
class CMapBalloon : public QFrame
{
    Q_OBJECT
public:
    explicit CMapBalloon(CMapDlg *owner);

    // Shows the balloon for the marker's element, its pointer at the point
    // (in the owner's coordinates).
    void ShowAt(CMarkerRec *element, const QPoint &point);
    CMarkerRec *Element() const { return m_element; }
    QPoint Point() const { return m_point; }
    // 1 the marker's selected events, 2 all events at the place.
    int Mode() const { return m_mode; }
    void SetMode(int mode);
    QListWidget *List() const { return m_list; }
    // The list's heading: "Selected Events" or "All Events".
    QLabel *Heading() const { return m_heading; }
    // Remembers the set and place across a rebuild of the markers.
    void Detach();
    CMarkerSet *RememberedSet() const { return m_set; }
    CPlaRec *RememberedPlace() const { return m_place; }
    // The place menu, built afresh: 3001 Find Place in List, 3002 Show Place
    // in Property Box, 3006 Centre Map Here, 3003 / 3004 the list modes.
    QMenu *PlaceMenu();
    // The body (without the pointer) and the size grip, in the balloon's coordinates.
    QRect BodyRect() const;
    QRect GripRect() const;
    bool PointerBelow() const { return m_pointerBelow; }
    // The smallest balloon, and the size every balloon of this run takes
    // (5/4 of the smallest until the user resizes one).
    static QSize MinimumBalloonSize();
    static QSize SharedSize();
    static void ResetSharedSize();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Fill();
    void Place();
    void Shape();
    void UpdateButtons();
    CDataNode *CurrentFact() const;
    QPainterPath OutlinePath() const;

    CMapDlg *m_owner;
    CMarkerRec *m_element = nullptr;
    CMarkerSet *m_set = nullptr;
    CPlaRec *m_place = nullptr;
    QPoint m_point;
    int m_mode = 0;
    bool m_pointerBelow = false;
    int m_pointerX = 0;              // the pointer's tip, in the balloon's coordinates
    bool m_resizing = false;
    QPoint m_resizePress;            // where the resize began, in the window
    QSize m_resizeStart;             // the size when it began
    QLabel *m_title = nullptr;
    QLabel *m_heading = nullptr;
    QListWidget *m_list = nullptr;
    QToolButton *m_findButton = nullptr;
    QToolButton *m_menuButton = nullptr;
    QToolButton *m_boxButton = nullptr;
    QMenu *m_menu = nullptr;         // child
};

// Command ids of the Map menu and the map tool bar.
enum MapCommandId {
    kMapCmdZoomIn = CommandId::ZoomIn,
    kMapCmdZoomOut = CommandId::ZoomOut,
    kMapCmdHomeRegion = CommandId::MapHomeRegion,
    kMapCmdViewAllMarkers = CommandId::MapViewAllMarkers,
    kMapCmdViewWorld = CommandId::MapViewWorld,
    kMapCmdSelectArea = CommandId::SelectArea,
    kMapCmdTimeSlider = CommandId::MapTimeSlider,
    kMapCmdMarkerDragging = CommandId::MapMarkerDragging,
    kMapCmdSaveJpeg = CommandId::MapSaveJpeg,
    kMapCmdTypeOsm = CommandId::MapTypeOsm,
    kMapCmdTypeCyclemap = CommandId::MapTypeCyclemap,
    kMapCmdTypeMapquest = CommandId::MapTypeMapquest,
    kMapCmdTypeAerial = CommandId::MapTypeAerial,
    kMapCmdTypeHistorical = CommandId::MapTypeHistorical,
    kMapCmdWebGoogle = CommandId::MapWebGoogle,
    kMapCmdWebBing = CommandId::MapWebBing,
    kMapCmdWebOsm = CommandId::MapWebOsm,
    kMapCmdUseAsHome = CommandId::MapUseAsHome,
    kMapCmdResetHome = CommandId::MapResetHome,
    kMapCmdLocateInMap = CommandId::MapLocateInMap,
    kMapCmdRefreshTiles = CommandId::MapRefreshTiles,
    kMapCmdOptions = CommandId::MapOptions,
    kMapCmdLegend = CommandId::MapLegend,
    kMapCmdSearch = CommandId::MapSearchLocation,
    kMapCmdTypeMenu = CommandId::MapTypeMenu,
};

// Every command the Map Window handles (its menu, tool bar and keys).
const QList<int> &MapWindowCommands();

// The Map menu, in order: an id 0 is a separator; an entry with a submenu
// title sits in that submenu (made where its first entry comes).
struct MapMenuEntry
{
    int id;
    const char *submenu;
};
const QList<MapMenuEntry> &MapMenuLayout();
// The menu text of a Map Window command (short-cut text after a tab).
QString MapCommandText(int id);

// Pure helpers of the Map Window's commands.
namespace MapCmd {
// The zoom of "View World" for a map of that size: n = the smaller side in
// whole tiles of 256 pixels; 0 when n < 2, 1 below 4, 2 below 8, 3 below 16,
// 4 below 32, else 5.
int WorldZoom(int width, int height);
// The whole zoom level one step in or out from the zoom (0..18).
double SteppedZoom(double zoom, bool in);
// The web map address of a command (kMapCmdWebGoogle / Bing / Osm) for the
// centre and whole zoom level; empty for another id.
QString WebMapAddress(int id, double latitude, double longitude, int zoom);
// The print grid: pages across and down for a map of mapSize with a credit
// line of creditHeight below it, on pages of pageSize (screen pixels); each
// at least 1.
QSize PageGrid(const QSize &mapSize, int creditHeight, const QSize &pageSize);
// Page (from 1) -> column and row in a grid of that many pages across.
QPoint PageCell(int page, int across);
// The printed credit line (the OpenMapSurfer style credits its renderers).
QString PrintCreditLine(bool openMapSurfer);
// The map type (0 standard .. 4 historical) of a map type command.
int MapTypeOfCommand(int id);
// Why a map style cannot be chosen: no tile server is set for it.
QString NoTileServerText();
} // namespace MapCmd

// The rubber band of "Select Area to View": a drag over the map control that
// a press starts and a release ends; Esc and the right button cancel.
struct MapRubberBand
{
    bool active = false;
    QPoint start;
    QPoint end;
    QRect Box() const
    {
        return QRect(qMin(start.x(), end.x()), qMin(start.y(), end.y()), qAbs(end.x() - start.x()),
                     qAbs(end.y() - start.y()));
    }
    // A box counts when it is more than 2 pixels wide and high.
    bool Counts() const { return Box().width() > 2 && Box().height() > 2; }
};

// Draws the outline of the rectangle with the painter's pen (no fill).
void DrawRectOutline(QPainter &painter, const QRect &rect);

// The saved window split (CUSplitMgr's slot) that holds the bar between the
// side list and the map.
constexpr int kMapSplitSlot = 3;

class CMapDlg : public QWidget, public CMapListOwner, public IOSMCtrlHandler, public CUSliderSink
{
    Q_OBJECT
public:
    explicit CMapDlg(QWidget *parent = nullptr);
    ~CMapDlg() override;

    // ---- entry points ----
    void ShowAllIndividuals();
    void ShowAllPlaces();
    void BeginIndividualsSet(const QString &name);
    void AddIndividual(CRecordNode *record);
    void EndIndividualsSet();
    void BeginPlacesSet(const QString &name);
    void AddPlace(CRecordNode *record);
    void EndPlacesSet();

    void OnUpdate(BroadcastHint hint);
    void ClearSets();
    CRecordNode *GetSelectedRecord() const;

    // ---- state ----
    CQkMapCtrl *MapCtrl() const { return m_map; }
    CMarkerSet *CurrentSet() const { return m_current; }
    int SetCount() const { return int(m_sets.size()); }
    CMarkerSet *SetAt(int index) const { return m_sets[size_t(index)].get(); }
    QComboBox *SetCombo() const { return m_combo; }
    CMapBalloon *Balloon() const { return m_balloon; }
    QLabel *GeocodingNote() const { return m_geoNote; }
    // The left edge of the map area as laid out (the bar between list and map).
    int SplitterPosition() const { return m_splitter; }
    // The least width of the set chooser: the longest name the program gives
    // a set, with its picture, shows whole.
    int SetComboLeastWidth() const;
    QString MakeUniqueSetName(const QString &wanted) const;
    int ChooseMarkerImage(int preferred) const;
    CMarkerSet *CreateMarkerSet(const QString &name, int kind, int image);
    void DeleteMarkerSet(CMarkerSet *set);
    // Moves the current set: 0 to the top, 1 one up, 2 one down, 3 to the bottom.
    void MoveCurrentSet(int how);
    void SelectSet(CMarkerSet *set);
    void RefreshMarkers();
    // Map types 0 (OpenStreetMap) .. 4 (historical maps); others act as 0.
    bool SelectMapType(int type, bool providerFirst = false);
    int CurrentMapType() const;
    COSMCtrlConfiguredProvider *Provider(int index) { return m_providers[index].get(); }
    void ShowBalloonFor(CMarkerRec *element);
    void ShowWorld();
    void FitMarkers();

    // The Map menu's and map tool bar's commands (kMapCmd...): true when the
    // id is one of them. UnavailableReason: the tip of one that is not built.
    bool OnCommand(int id);
    bool OnUpdateCommand(int id, bool *enabled, bool *checked);
    static QString UnavailableReason(int id);

    // ---- navigation ----
    void ViewAllMarkers(int zoomLimit, bool animate);
    void ViewWorld(bool animate);
    void GoHome(bool animate);
    // The selected place: the one selected Place record of a "Place Records"
    // set, the place of the selected fact row of an "Individuals & Places" set.
    CPlaRec *GetSelectedPlace() const;
    void LocatePlace(CPlaRec *place);

    // ---- select area ----
    bool IsSelectingArea() const { return m_selectArea; }
    const MapRubberBand &RubberBand() const { return m_band; }

    // ---- time slider ----
    CUSlider *TimeSlider() const { return m_slider; }
    void ToggleTimeSlider();
    void UpdateSliderRange(bool moveToNow);
    void ApplyDateFilter();

    // ---- location search ----
    // Runs the search for the location box's text; the match menu and the
    // messages follow when the answer comes.
    void OnGeocodeSearch();
    bool IsSearching() const { return m_searching; }
    QLineEdit *LocationBox() const { return m_location; }
    // The small tool bar beside the location box: the search button (2798)
    // and the map-type drop-down (3).
    QToolButton *SearchButton() const { return m_searchButton; }
    QToolButton *MapTypeButton() const { return m_typeButton; }
    // The map-type menu's items: the two map types (the current one
    // checked), the three web maps and Options..., their ids as data.
    void FillMapTypeMenu(QMenu *menu);

    // ---- export ----
    // Draws the map as the JPEG export and printing see it (no pad, no zoom
    // bar, no centre cross; scale bar, markers and the attribution box).
    QImage RenderMapImage();
    bool SaveJpeg(const QString &path);
    // The map's print pages: count for a page of that size in screen pixels
    // (the credit line's height added), and one page drawn.
    int PrintPageCount(const QSize &pageScreenPixels) const;
    void PrintMapPage(QPainter &painter, const QRect &pageRect, int page, const QSize &pageScreenPixels);

    // ---- CMapListOwner ----
    void OnMarkerArrayChanged(CMarkerSet *set) override;
    void SelectMarker(CMarkerRec *element) override;
    void CloseBalloon() override;
    void UpdateControls() override;
    QWidget *OwnerWidget() override { return this; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    // ---- IOSMCtrlHandler: the select-area drag ----
    bool OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) override;
    bool OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) override;
    bool OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) override;
    bool OnKeyDown(int key, int repeat, Qt::KeyboardModifiers flags) override;
    // ---- CUSliderSink ----
    void OnSliderDestroyed(CUSlider *slider) override;
    void OnSliderChanged(CUSlider *slider) override;

public:
    // The map control's overlay and its right button (select area).
    void PaintOverlay(QPainter &painter);
    bool CancelRubberBand();

private:
    void ShowMapTypeMenu();
    void ShowMatchMenu(const QJsonObject &reply);
    void CentreOnMatch(const QJsonObject &match);
    int ExecMenu(QMenu *menu, const QPoint &at);

    void UpdateTileNote();
    void Relayout();
    void NewSetFor(const QString &name, int kind, int preferredImage, bool fill);
    void FinishSet();
    void RebuildCombo();
    void OnComboChanged(int index);
    void OnSetTasks();
    void OnCheckAll();

    std::vector<std::unique_ptr<CMarkerSet>> m_sets;   // drawing order: first at the bottom
    CMarkerSet *m_current = nullptr;
    std::unique_ptr<COSMCtrlConfiguredProvider> m_providers[6];
    CQkMapCtrl *m_map = nullptr;
    QLabel *m_tileNote = nullptr;
    CMapBalloon *m_balloon = nullptr;
    QComboBox *m_combo = nullptr;
    QPushButton *m_tasks = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QPushButton *m_expand = nullptr;
    QPushButton *m_factTypes = nullptr;
    QPushButton *m_records = nullptr;
    QLabel *m_locationLabel = nullptr;
    QLineEdit *m_location = nullptr;
    QWidget *m_searchBar = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_typeButton = nullptr;
    QMenu *m_typeMenu = nullptr;   // the type button's
    QLabel *m_geoNote = nullptr;
    QString m_geoNotice;   // the geocoder's last notice in this window
    int m_splitter = 380;        // the bar as laid out (kept inside the window)
    int m_splitterWanted = 380;  // where the user put it, or the saved position
    bool m_splitDrag = false;
    bool m_inCombo = false;
    bool m_selectArea = false;
    MapRubberBand m_band;
    CUSlider *m_slider = nullptr;
    int m_sliderPosition = 0;
    int m_sliderSpan = 0;
    bool m_searching = false;
};
