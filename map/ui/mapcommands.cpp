// The Map Window's commands: navigation, the home region, "Select Area to
// View", the time slider, the location search, the map types and web maps,
// the JPEG export and the printed pages.

#include "map/geocoder.h"
#include "map/ui/mapwindow.h"
#include "map/ui/markerset.h"

#include "core/ui/messageservice.h"
#include "core/ui/utshell.h"
#include "core/ui/modalservice.h"
#include "model/records/plarec.h"
#include "model/values/datenode.h"
#include "prefs/prefs.h"
#include "prefs/prefvalues.h"
#include "workspace/workspacehost.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {


constexpr int kMapMaxMatches = 12;
constexpr int kMapMatchZoom = 11;
constexpr int kMapHomeZoomMax = 18;

const QString kErrorText = QStringLiteral("An error has occurred.");
const QString kSliderRefused = QStringLiteral(
    "The Time Slider is used to hide or show places associated with Individuals and events at given dates.  To "
    "use it you must have at least one marker set of the 'Individuals & Places' type.  The Time Slider has no "
    "useful role with marker sets which just show the location of (undated) Place records.");

QJsonValue Member(const QJsonObject &object, const QString &name)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return QJsonValue();
}

// The matches of a lookup answer that the menu offers: objects with a
// non-empty "standard_text", at most twelve.
QList<QJsonObject> Matches(const QJsonObject &reply)
{
    QList<QJsonObject> out;
    const QJsonValue places = Member(reply, QStringLiteral("place"));
    if (!places.isArray())
        return out;
    for (const QJsonValue &v : places.toArray()) {
        if (out.size() >= kMapMaxMatches)
            break;
        if (v.isObject() && !Member(v.toObject(), QStringLiteral("standard_text")).toString().isEmpty())
            out.append(v.toObject());
    }
    return out;
}

bool InRange(double latitude, double longitude)
{
    return latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180;
}

void SetWait(bool on)
{
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace

// ---------------------------------------------------------------------------

const QList<int> &MapWindowCommands()
{
    static const QList<int> ids = {
        kMapCmdZoomIn,       kMapCmdZoomOut,      kMapCmdViewAllMarkers, kMapCmdViewWorld,  kMapCmdMarkerDragging,
        kMapCmdHomeRegion,   kMapCmdSelectArea,   kMapCmdTimeSlider,     kMapCmdSaveJpeg,   kMapCmdTypeOsm,
        kMapCmdTypeCyclemap, kMapCmdTypeMapquest, kMapCmdTypeAerial,     kMapCmdTypeHistorical,
        kMapCmdWebGoogle,    kMapCmdWebBing,      kMapCmdWebOsm,         kMapCmdUseAsHome,  kMapCmdResetHome,
        kMapCmdLocateInMap,  kMapCmdRefreshTiles, kMapCmdOptions,        kMapCmdLegend,     kMapCmdSearch,
        kMapCmdTypeMenu,     CommandId::MapMarkTentative, CommandId::MapUnmarkTentative,
        CommandId::MapRemoveGeocoding, CommandId::MapBlockGeocoding, CommandId::MapUnblockGeocoding,
        CommandId::MapRefreshGeocoding};
    return ids;
}

const QList<MapMenuEntry> &MapMenuLayout()
{
    static const char *const kSaveAs = "Save Map &As";
    static const char *const kType = "Map &Type";
    static const char *const kGeo = "&Geocoding";
    static const char *const kZoom = "&Zoom";
    static const QList<MapMenuEntry> layout = {
        {kMapCmdSaveJpeg, kSaveAs},
        {0, nullptr},
        {kMapCmdTypeOsm, kType},
        {kMapCmdTypeHistorical, kType},
        {0, kType},
        {kMapCmdWebGoogle, kType},
        {kMapCmdWebBing, kType},
        {kMapCmdWebOsm, kType},
        {0, nullptr},
        {kMapCmdHomeRegion, nullptr},
        {kMapCmdViewAllMarkers, nullptr},
        {kMapCmdViewWorld, nullptr},
        {kMapCmdSelectArea, nullptr},
        {kMapCmdLocateInMap, nullptr},
        {CommandId::MapMarkTentative, kGeo},
        {CommandId::MapUnmarkTentative, kGeo},
        {CommandId::MapRemoveGeocoding, kGeo},
        {0, kGeo},
        {CommandId::MapBlockGeocoding, kGeo},
        {CommandId::MapUnblockGeocoding, kGeo},
        {0, kGeo},
        {CommandId::MapRefreshGeocoding, kGeo},
        {kMapCmdLegend, nullptr},
        {0, nullptr},
        {kMapCmdZoomIn, kZoom},
        {kMapCmdZoomOut, kZoom},
        {kMapCmdTimeSlider, nullptr},
        {kMapCmdMarkerDragging, nullptr},
        {kMapCmdRefreshTiles, nullptr},
        {0, nullptr},
        {kMapCmdUseAsHome, nullptr},
        {kMapCmdResetHome, nullptr},
        {0, nullptr},
        {kMapCmdOptions, nullptr},
    };
    return layout;
}

QString MapCommandText(int id)
{
    switch (id) {
    case kMapCmdSaveJpeg: return QStringLiteral("JPEG File (.jpg)...");
    case kMapCmdTypeOsm: return QStringLiteral("OpenStreetMap");
    case kMapCmdTypeCyclemap: return QStringLiteral("Cycle Map");
    case kMapCmdTypeMapquest: return QStringLiteral("MapQuest OSM");
    case kMapCmdTypeAerial: return QStringLiteral("MapQuest Open Aerial");
    case kMapCmdTypeHistorical: return QStringLiteral("NLS Historical Maps for Great Britain (20s-40s)");
    case kMapCmdWebGoogle: return QStringLiteral("View in Google Maps (web)");
    case kMapCmdWebBing: return QStringLiteral("View in Bing Maps (web)");
    case kMapCmdWebOsm: return QStringLiteral("View in OpenStreetMap (web)");
    case kMapCmdHomeRegion: return QStringLiteral("View &Home Region");
    case kMapCmdViewAllMarkers: return QStringLiteral("&View All Markers");
    case kMapCmdViewWorld: return QStringLiteral("View &World");
    case kMapCmdSelectArea: return QStringLiteral("Select &Area to View");
    case kMapCmdLocateInMap: return QStringLiteral("&Locate in Map");
    case CommandId::MapMarkTentative: return QStringLiteral("&Mark as Tentative");
    case CommandId::MapUnmarkTentative: return QStringLiteral("&Unmark as Tentative");
    case CommandId::MapRemoveGeocoding: return QStringLiteral("&Remove Geocoding");
    case CommandId::MapBlockGeocoding: return QStringLiteral("&Block (no auto-geocoding)");
    case CommandId::MapUnblockGeocoding: return QStringLiteral("U&nblock");
    case CommandId::MapRefreshGeocoding: return QStringLiteral("Re&fresh Geocoding");
    case kMapCmdLegend: return QStringLiteral("View Legend...");
    case kMapCmdZoomIn: return QStringLiteral("&Zoom In\tNum+, Ctrl+L");
    case kMapCmdZoomOut: return QStringLiteral("Zoom &Out\tNum-, Ctrl+K");
    case kMapCmdTimeSlider: return QStringLiteral("Time &Slider");
    case kMapCmdMarkerDragging: return QStringLiteral("Enable Marker &Dragging");
    case kMapCmdRefreshTiles: return QStringLiteral("Refresh Map");
    case kMapCmdUseAsHome: return QStringLiteral("Use Current &Position as 'Home' Region");
    case kMapCmdResetHome: return QStringLiteral("&Reset 'Home' Region");
    case kMapCmdOptions: return QStringLiteral("&Options...");
    case kMapCmdSearch: return QStringLiteral("Find Location");
    case kMapCmdTypeMenu: return QStringLiteral("Map Type");
    default: return QString();
    }
}

int MapCmd::WorldZoom(int width, int height)
{
    const int n = qMin(width, height) / 256;
    return n < 2 ? 0 : n < 4 ? 1 : n < 8 ? 2 : n < 16 ? 3 : n < 32 ? 4 : 5;
}

double MapCmd::SteppedZoom(double zoom, bool in)
{
    const double whole = std::floor(zoom);
    return in ? qMin(18.0, whole + 1) : qMax(0.0, whole - 1);
}

QString MapCmd::WebMapAddress(int id, double latitude, double longitude, int zoom)
{
    switch (id) {
    case kMapCmdWebGoogle:
        return QStringLiteral("http://maps.google.com/maps?z=%1&t=m&ll=%2,%3")
            .arg(qBound(0, zoom, 19))
            .arg(latitude, 0, 'f', 6)
            .arg(longitude, 0, 'f', 6);
    case kMapCmdWebBing:
        return QStringLiteral("http://www.bing.com/maps/default.aspx?lvl=%1&cp=%2~%3")
            .arg(qBound(1, zoom, 20))
            .arg(latitude, 0, 'f', 6)
            .arg(longitude, 0, 'f', 6);
    case kMapCmdWebOsm:
        return QStringLiteral("http://www.openstreetmap.org/#map=%1/%2/%3&layers=M")
            .arg(qBound(1, zoom, 19))
            .arg(latitude, 0, 'f', 6)
            .arg(longitude, 0, 'f', 6);
    default: return QString();
    }
}

QSize MapCmd::PageGrid(const QSize &mapSize, int creditHeight, const QSize &pageSize)
{
    if (pageSize.width() <= 0 || pageSize.height() <= 0)
        return QSize(1, 1);
    const int w = mapSize.width(), h = mapSize.height() + creditHeight;
    return QSize(qMax(1, (w + pageSize.width() - 1) / pageSize.width()),
                 qMax(1, (h + pageSize.height() - 1) / pageSize.height()));
}

QPoint MapCmd::PageCell(int page, int across)
{
    across = qMax(1, across);
    return QPoint((page - 1) % across, (page - 1) / across);
}

QString MapCmd::PrintCreditLine(bool openMapSurfer)
{
    return openMapSurfer ? QStringLiteral("Map data \u00a9 OpenStreetMap contributors "
                                          "(https://www.openstreetmap.org/copyright); rendering GIScience Research "
                                          "Group @ Heidelberg University")
                         : QStringLiteral("\u00a9 OpenStreetMap contributors "
                                          "(https://www.openstreetmap.org/copyright)");
}

int MapCmd::MapTypeOfCommand(int id)
{
    switch (id) {
    case kMapCmdTypeCyclemap: return 1;
    case kMapCmdTypeMapquest: return 2;
    case kMapCmdTypeAerial: return 3;
    case kMapCmdTypeHistorical: return 4;
    default: return 0;
    }
}

QString MapCmd::NoTileServerText()
{
    return QStringLiteral("No tile server is set for this map style. Enter one under Tools > Preferences, "
                          "page \"Online Services\".");
}

void DrawRectOutline(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

int CMapDlg::ExecMenu(QMenu *menu, const QPoint &at)
{
    QAction *chosen = GetModalService().RunMenu(*menu, at);
    return chosen && chosen->isEnabled() ? chosen->data().toInt() : 0;
}

// ---------------------------------------------------------------------------
// Commands

bool CMapDlg::OnCommand(int id)
{
    const bool animate = Prefs::mapZoomAnimation;
    switch (id) {
    case kMapCmdZoomIn:
    case kMapCmdZoomOut:
        m_map->SetZoom(MapCmd::SteppedZoom(m_map->Zoom(), id == kMapCmdZoomIn), animate);
        return true;
    case kMapCmdViewAllMarkers: ViewAllMarkers(7, animate); return true;
    case kMapCmdViewWorld: ViewWorld(animate); return true;
    case kMapCmdMarkerDragging: m_map->ToggleMarkerDragging(); return true;
    case kMapCmdHomeRegion:
        CloseBalloon();
        GoHome(animate);
        return true;
    case kMapCmdUseAsHome: {
        const MapPosition c = m_map->Centre();
        const double zoom = m_map->Zoom();
        if (zoom < 0 || zoom > kMapHomeZoomMax || !InRange(c.latitude, c.longitude)) {
            UtMessageBox(this, QStringLiteral("Invalid Map Position"));
            return true;
        }
        Prefs::mapHrLat = c.latitude;
        Prefs::mapHrLong = c.longitude;
        Prefs::mapHrZoom = zoom;
        CPrefs::Save();
        return true;
    }
    case kMapCmdResetHome:
        Prefs::mapHrLat = 0;
        Prefs::mapHrLong = 0;
        Prefs::mapHrZoom = -1;
        CPrefs::Save();
        UtMessageBox(this, QStringLiteral("Home region has been reset"));
        return true;
    case kMapCmdSelectArea:
        CloseBalloon();
        m_selectArea = !m_selectArea;
        m_band = MapRubberBand();
        m_map->setCursor(m_selectArea ? Qt::CrossCursor : Qt::ArrowCursor);
        m_map->update();
        return true;
    case kMapCmdTimeSlider: ToggleTimeSlider(); return true;
    case kMapCmdLocateInMap: LocatePlace(GetSelectedPlace()); return true;
    case kMapCmdTypeOsm:
    case kMapCmdTypeCyclemap:
    case kMapCmdTypeMapquest:
    case kMapCmdTypeAerial:
    case kMapCmdTypeHistorical:
        if (m_providers[MapCmd::MapTypeOfCommand(id)]->HasServer())
            SelectMapType(MapCmd::MapTypeOfCommand(id));
        return true;
    case kMapCmdWebGoogle:
    case kMapCmdWebBing:
    case kMapCmdWebOsm: {
        const MapPosition c = m_map->Centre();
        UtOpenUrl(this, MapCmd::WebMapAddress(id, c.latitude, c.longitude, int(std::floor(m_map->Zoom()))));
        return true;
    }
    case kMapCmdRefreshTiles:
        SetWait(true);
        m_map->RefreshTiles();
        SetWait(false);
        return true;
    case kMapCmdOptions:
        if (CWorkspaceHost *host = WorkspaceHost())
            host->RequestWindow(WindowKind::Preferences, WindowVerb::Open, nullptr, 12);
        return true;
    case kMapCmdLegend:
        if (CWorkspaceHost *host = WorkspaceHost())
            host->ShowHelpTopic(QStringLiteral("mapwindow-legend.html"));
        return true;
    case kMapCmdSearch: OnGeocodeSearch(); return true;
    case kMapCmdTypeMenu: ShowMapTypeMenu(); return true;
    case kMapCmdSaveJpeg: {
        QString folder;
        if (CWorkspaceHost *host = WorkspaceHost())
            folder = host->DialogFolder(3);
        // The project's public folder may not be made yet: start in the
        // nearest folder that exists (the dialog would otherwise offer the
        // missing folder's name as the file name).
        while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            const QString parent = QFileInfo(folder).absolutePath();
            folder = parent == folder ? QString() : parent;
        }
        QString path;
        if (!UtPromptSaveFileName(this, QStringLiteral("Save Map as JPEG File"), QStringLiteral("jpg"),
                                  QStringLiteral("JPEG (*.jpg)|*.jpg||"), &path, folder))
            return true;
        if (!SaveJpeg(path)) {
            UtMessageBox(this, QStringLiteral("Unable to save map in this file format.  Image may be too large."));
            return true;
        }
        if (UtMessageBox(this, QStringLiteral("Do you wish to view the file?"), QString(), kMbYesNo) == kIdYes)
            UtShellExecute(this, QStringLiteral("open"), path, QString(), QFileInfo(path).absolutePath(), 1, nullptr);
        return true;
    }
    case CommandId::MapMarkTentative:
    case CommandId::MapUnmarkTentative:
    case CommandId::MapRemoveGeocoding:
    case CommandId::MapBlockGeocoding:
    case CommandId::MapUnblockGeocoding:
    case CommandId::MapRefreshGeocoding: {
        static const QHash<int, int> codes = {{CommandId::MapMarkTentative, 0},   {CommandId::MapUnmarkTentative, 1},
                                              {CommandId::MapRemoveGeocoding, 2}, {CommandId::MapBlockGeocoding, 3},
                                              {CommandId::MapUnblockGeocoding, 4}, {CommandId::MapRefreshGeocoding, 5}};
        if (m_current)
            m_current->ApplyGeocodingAction(codes.value(id));
        return true;
    }
    default: return false;
    }
}

bool CMapDlg::OnUpdateCommand(int id, bool *enabled, bool *checked)
{
    *checked = false;
    *enabled = true;
    switch (id) {
    // Zoom In and Out stay enabled at the limits: the step just keeps the
    // zoom where it is.
    case kMapCmdZoomIn:
    case kMapCmdZoomOut: return true;
    case kMapCmdViewAllMarkers: *enabled = m_map->Markers().Count() > 0; return true;
    case kMapCmdMarkerDragging: *checked = m_map->Markers().NewMarkersDraggable(); return true;
    case kMapCmdSelectArea: *checked = m_selectArea; return true;
    case kMapCmdTimeSlider: *checked = m_slider != nullptr; return true;
    case kMapCmdLocateInMap: {
        CPlaRec *place = GetSelectedPlace();
        *enabled = place && place->HasLatLong();
        return true;
    }
    case kMapCmdTypeOsm:
    case kMapCmdTypeCyclemap:
    case kMapCmdTypeMapquest:
    case kMapCmdTypeAerial:
    case kMapCmdTypeHistorical: {
        // A style without a tile server would show an empty map.
        const int type = MapCmd::MapTypeOfCommand(id);
        *checked = CurrentMapType() == type;
        *enabled = m_providers[type]->HasServer();
        return true;
    }
    case kMapCmdSearch: *enabled = !m_searching; return true;
    case CommandId::MapMarkTentative: *enabled = m_current && m_current->CanApplyGeocodingAction(0); return true;
    case CommandId::MapUnmarkTentative: *enabled = m_current && m_current->CanApplyGeocodingAction(1); return true;
    case CommandId::MapRemoveGeocoding: *enabled = m_current && m_current->CanApplyGeocodingAction(2); return true;
    case CommandId::MapBlockGeocoding: *enabled = m_current && m_current->CanApplyGeocodingAction(3); return true;
    case CommandId::MapUnblockGeocoding: *enabled = m_current && m_current->CanApplyGeocodingAction(4); return true;
    case CommandId::MapRefreshGeocoding: *enabled = m_current && m_current->CanApplyGeocodingAction(5); return true;
    default: return MapWindowCommands().contains(id);
    }
}

QString CMapDlg::UnavailableReason(int id)
{
    switch (id) {
    case kMapCmdLocateInMap: return QStringLiteral("Select one place with coordinates in the list first.");
    case kMapCmdViewAllMarkers: return QStringLiteral("The map shows no markers.");
    case kMapCmdSearch: return QStringLiteral("A place search is running.");
    case kMapCmdTypeOsm:
    case kMapCmdTypeCyclemap:
    case kMapCmdTypeMapquest:
    case kMapCmdTypeAerial:
    case kMapCmdTypeHistorical: return MapCmd::NoTileServerText();
    default:
        if (id >= CommandId::MapRefreshGeocoding - 6 && id <= CommandId::MapRefreshGeocoding)
            return QStringLiteral("Select places in the list to which this applies first.");
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Navigation

void CMapDlg::ViewAllMarkers(int zoomLimit, bool animate)
{
    CloseBalloon();
    if (m_map->Markers().Count() == 0)
        return;
    MapPosition nw, se;
    m_map->GetMarkerBounds(false, &nw, &se);
    m_map->ZoomToBounds(nw, se, animate, zoomLimit, 30);
}

void CMapDlg::ViewWorld(bool animate)
{
    CloseBalloon();
    m_map->SetCenterAndZoom(MapPosition(0, 0), MapCmd::WorldZoom(m_map->width(), m_map->height()), animate);
}

void CMapDlg::GoHome(bool animate)
{
    double lat = 0, lon = 0, zoom = -1;
    CPrefs::GetMapHomeRegion(&lat, &lon, &zoom);
    if (zoom >= 0 && zoom <= kMapHomeZoomMax && InRange(lat, lon))
        m_map->SetCenterAndZoom(MapPosition(lon, lat), zoom, animate);
}

CPlaRec *CMapDlg::GetSelectedPlace() const
{
    if (!m_current)
        return nullptr;
    const QList<CPlaRec *> places = m_current->SelectedPlaces();
    return places.size() == 1 ? places.first() : nullptr;
}

void CMapDlg::LocatePlace(CPlaRec *place)
{
    CloseBalloon();
    double lat = 0, lon = 0;
    if (!place || !place->GetLatLong(&lat, &lon))
        return;
    m_map->SetCenterAndZoom(MapPosition(lon, lat), qMax(m_map->Zoom(), 8.0), Prefs::mapZoomAnimation);
}

// ---------------------------------------------------------------------------
// Select Area to View: a drag state over press, move and release (Esc or the
// right button cancel), drawn as a dotted box over the map.

bool CMapDlg::OnLButtonDown(Qt::KeyboardModifiers, int x, int y)
{
    if (!m_selectArea)
        return false;
    CloseBalloon();
    m_band.active = true;
    m_band.start = m_band.end = QPoint(x, y);
    m_map->update();
    return true;
}

bool CMapDlg::OnMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!m_selectArea)
        return false;
    if (m_band.active) {
        m_band.end = QPoint(x, y);
        m_map->update();
    }
    return true;
}

bool CMapDlg::OnLButtonUp(Qt::KeyboardModifiers, int x, int y)
{
    if (!m_selectArea)
        return false;
    if (!m_band.active)
        return true;
    m_band.end = QPoint(x, y);
    m_band.active = false;
    m_map->update();
    if (!m_band.Counts()) {
        UtMessageBox(this, QStringLiteral("Click and drag on the map to draw a stretchy box around the area you wish "
                                          "to view.  Or, to cancel this action, click again on the 'Select Area to "
                                          "View' button on the Map Toolbar."));
        return true;
    }
    const QRect box = m_band.Box();
    m_band = MapRubberBand();
    m_selectArea = false;
    m_map->setCursor(Qt::ArrowCursor);
    MapPosition a, b;
    if (m_map->ClientToPosition(box.topLeft(), &a) && m_map->ClientToPosition(box.bottomRight(), &b))
        m_map->ZoomToBounds(a, b, false, -1, 0);
    return true;
}

bool CMapDlg::OnKeyDown(int key, int, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape && m_band.active)
        return CancelRubberBand();
    return false;
}

bool CMapDlg::CancelRubberBand()
{
    if (!m_band.active)
        return false;
    // The mode stays armed: the next press starts another box.
    m_band = MapRubberBand();
    m_map->update();
    return true;
}

void CMapDlg::PaintOverlay(QPainter &painter)
{
    if (!m_band.active)
        return;
    painter.save();
    QPen pen(Qt::black, 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    DrawRectOutline(painter, m_band.Box());
    painter.restore();
}

// ---------------------------------------------------------------------------
// Time slider

void CMapDlg::ToggleTimeSlider()
{
    if (m_slider) {
        // Its closing notice keeps the position and span.
        delete m_slider;
        Relayout();
        ApplyDateFilter();
        return;
    }
    bool individuals = false;
    for (const auto &set : m_sets)
        individuals = individuals || set->Kind() == CMarkerSet::Individuals;
    if (!individuals) {
        UtMessageBox(this, kSliderRefused);
        return;
    }
    auto *slider = new CUSlider(this);
    const QPalette pal = palette();
    auto colour = [](const QColor &c) { return Rgb(c.red(), c.green(), c.blue()); };
    const QFont f = font();
    if (!slider->Create(this, this, &f, colour(pal.color(QPalette::Window)), colour(pal.color(QPalette::Dark)),
                        colour(pal.color(QPalette::Light)), Rect{0, 0, 400, 40})) {
        delete slider;
        return;
    }
    slider->setObjectName(QStringLiteral("timeSlider"));
    m_slider = slider;
    if (m_sliderPosition >= 1 && m_sliderSpan >= 1) {
        UpdateSliderRange(false);
        m_slider->SetValueAndSpan(m_sliderPosition, m_sliderSpan, false);
    } else {
        m_slider->SetSpan(100, false);
        UpdateSliderRange(true);
    }
    m_slider->show();
    Relayout();
    ApplyDateFilter();
}

void CMapDlg::UpdateSliderRange(bool moveToNow)
{
    if (!m_slider || !m_map)
        return;
    const int now = QDate::currentDate().year();
    int first = 1800, last = now;
    for (const auto &set : m_sets) {
        if (set->Kind() != CMarkerSet::Individuals)
            continue;
        for (const auto &element : set->MarkerArray())
            for (CDataNode *fact : element->facts) {
                auto *date = fact ? dynamic_cast<CDateNode *>(fact->FindDate()) : nullptr;
                const int year = date ? date->GetYear() : 0;
                if (year > 0 && year < 10000) {
                    first = qMin(first, year);
                    last = qMax(last, year);
                }
            }
    }
    m_slider->SetRange(first, last);
    m_slider->RecalcLayout();
    if (moveToNow)
        m_slider->SetValue(now, false);
}

void CMapDlg::ApplyDateFilter()
{
    if (!m_map)
        return;
    if (m_slider)
        m_map->FilterMarkersByDate(m_slider->Value() - m_slider->Span(), m_slider->Value(),
                                   !Prefs::mapSliderHideUndated);
    else
        m_map->ShowAllMarkers();
    m_map->update();
}

void CMapDlg::OnSliderDestroyed(CUSlider *slider)
{
    if (slider != m_slider)
        return;
    m_sliderPosition = slider->Value();
    m_sliderSpan = slider->Span();
    m_slider = nullptr;
}

void CMapDlg::OnSliderChanged(CUSlider *)
{
    ApplyDateFilter();
}

// ---------------------------------------------------------------------------
// Location search

void CMapDlg::OnGeocodeSearch()
{
    const QString text = m_location->text().trimmed();
    if (text.isEmpty() || m_searching)
        return;
    if (!GeoIsConfigured()) {
        UtMessageBox(this, QStringLiteral("Place search is not available: no geocoding service is configured. ")
                               + GeoHowToConfigureText());
        return;
    }
    // The window keeps painting and taking input while the service answers;
    // a second search waits for the first.
    m_searching = true;
    SetWait(true);
    GeoSearch(text, true, this, [this](const GeoRequest &answer) {
        SetWait(false);
        m_searching = false;
        switch (answer.status) {
        case 1: break;
        case 2: UtMessageBox(this, QStringLiteral("No matches found")); return;
        case 3:
        case 4:
        case 7: UtMessageBox(this, QStringLiteral("Geocoding service is currently not available")); return;
        default: UtMessageBox(this, kErrorText); return;
        }
        GeoNoteCreditCode(answer.creditCode);
        ShowMatchMenu(answer.reply);
    });
}

void CMapDlg::ShowMatchMenu(const QJsonObject &reply)
{
    const QList<QJsonObject> matches = Matches(reply);
    if (matches.isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("matchMenu"));
    for (int i = 0; i < matches.size(); ++i) {
        QAction *action = menu.addAction(Member(matches[i], QStringLiteral("standard_text")).toString());
        action->setData(1001 + i);
    }
    const int chosen = ExecMenu(&menu, m_location->mapToGlobal(QPoint(0, m_location->height())));
    if (chosen < 1001 || chosen - 1001 >= matches.size())
        return;
    CentreOnMatch(matches[chosen - 1001]);
}

void CMapDlg::CentreOnMatch(const QJsonObject &match)
{
    CloseBalloon();
    const QJsonValue lat = Member(match, QStringLiteral("lat")), lon = Member(match, QStringLiteral("long"));
    if (lat.isDouble() && lon.isDouble() && InRange(lat.toDouble(), lon.toDouble())) {
        m_map->SetCenterAndZoom(MapPosition(lon.toDouble(), lat.toDouble()), kMapMatchZoom, Prefs::mapZoomAnimation);
        return;
    }
    // A match without coordinates: ask for them.
    m_searching = true;
    SetWait(true);
    GeoSearch(Member(match, QStringLiteral("standard_text")).toString(), false, this, [this](const GeoRequest &answer) {
        SetWait(false);
        m_searching = false;
        if (answer.status != 1) {
            UtMessageBox(this, kErrorText);
            return;
        }
        GeoNoteCreditCode(answer.creditCode);
        if (InRange(answer.latitude, answer.longitude))
            m_map->SetCenterAndZoom(MapPosition(answer.longitude, answer.latitude), kMapMatchZoom,
                                    Prefs::mapZoomAnimation);
    });
}

// ---------------------------------------------------------------------------
// Map types

void CMapDlg::FillMapTypeMenu(QMenu *menu)
{
    menu->clear();
    menu->setToolTipsVisible(true);
    auto add = [menu, this](const QString &text, int id, bool checked) {
        QAction *a = menu->addAction(text);
        a->setData(id);
        if (checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        bool enabled = true, ignored = false;
        if (OnUpdateCommand(id, &enabled, &ignored) && !enabled) {
            a->setEnabled(false);
            a->setToolTip(UnavailableReason(id));
        }
    };
    add(QStringLiteral("OpenStreetMap"), kMapCmdTypeOsm, CurrentMapType() == 0);
    add(QStringLiteral("NLS Historical Maps for Great Britain (20s-40s)"), kMapCmdTypeHistorical,
        CurrentMapType() == 4);
    menu->addSeparator();
    add(QStringLiteral("View in Google Maps (web)"), kMapCmdWebGoogle, false);
    add(QStringLiteral("View in Bing Maps (web)"), kMapCmdWebBing, false);
    add(QStringLiteral("View in OpenStreetMap (web)"), kMapCmdWebOsm, false);
    menu->addSeparator();
    add(QStringLiteral("Options..."), kMapCmdOptions, false);
}

void CMapDlg::ShowMapTypeMenu()
{
    // Under the tool bar's drop-down button; the button's own menu when it
    // is shown (its choice comes back through the menu's triggered).
    if (!GetModalService().AnswersMenus() && m_typeButton && m_typeButton->isVisible()) {
        m_typeButton->showMenu();
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mapTypeMenu"));
    FillMapTypeMenu(&menu);
    QPoint at = m_map->mapToGlobal(QPoint(0, 0));
    if (m_typeButton && m_typeButton->isVisible())
        at = m_typeButton->mapToGlobal(QPoint(0, m_typeButton->height()));
    if (const int id = ExecMenu(&menu, at))
        OnCommand(id);
}

// ---------------------------------------------------------------------------
// Export and printing

QImage CMapDlg::RenderMapImage()
{
    const QRect client = m_map->rect();
    QImage image(client.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96;
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setClipRect(client);
    m_map->ShowCentreCross(false);
    m_map->Draw(painter, client, &client, false, false, true, true);
    // The attribution box where the map shows it (bottom right, wrapped in a
    // narrow map; the scale bar was drawn clear of it).
    QString plain;
    m_map->GetAttributionText(&plain);
    const QLabel *link = m_map->AttributionLink();
    if (!plain.isEmpty() && link && !link->isHidden()) {
        painter.setFont(link->font());
        const QRect box = link->geometry();
        painter.fillRect(box, QColor(255, 255, 255, 200));
        painter.setPen(Qt::black);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, plain);
    }
    painter.end();
    m_map->ShowCentreCross(true);
    return image;
}

bool CMapDlg::SaveJpeg(const QString &path)
{
    const QImage image = RenderMapImage();
    if (image.isNull())
        return false;
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image.convertToFormat(QImage::Format_RGB888));
}

namespace {

// Fonts in screen pixels: the page is drawn in screen pixels scaled to the
// device, so a font in points would be scaled twice.
QFont MapPrintFont(const QFont &base)
{
    QFont f = base;
    f.setPointSize(9);
    f.setPixelSize(qMax(6, QFontInfo(f).pixelSize()));
    return f;
}

} // namespace

int CMapDlg::PrintPageCount(const QSize &pageScreenPixels) const
{
    const int credit = QFontMetrics(MapPrintFont(font())).height();
    const QSize grid = MapCmd::PageGrid(m_map->size(), credit, pageScreenPixels);
    return grid.width() * grid.height();
}

void CMapDlg::PrintMapPage(QPainter &painter, const QRect &pageRect, int page, const QSize &pageScreenPixels)
{
    const QFont creditFont = MapPrintFont(font());
    const int credit = QFontMetrics(creditFont).height();
    const QSize grid = MapCmd::PageGrid(m_map->size(), credit, pageScreenPixels);
    const QPoint cell = MapCmd::PageCell(page, grid.width());
    painter.save();
    // Screen pixels onto the page's device pixels; the page shows its cell of
    // the map.
    painter.translate(pageRect.topLeft());
    painter.scale(double(pageRect.width()) / qMax(1, pageScreenPixels.width()),
                  double(pageRect.height()) / qMax(1, pageScreenPixels.height()));
    painter.translate(-cell.x() * pageScreenPixels.width(), -cell.y() * pageScreenPixels.height());
    const QRect client = m_map->rect();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QFont mapFont = m_map->font();
    mapFont.setPixelSize(qMax(6, QFontInfo(mapFont).pixelSize()));
    painter.setFont(mapFont);
    painter.save();
    painter.setClipRect(client, Qt::IntersectClip);
    m_map->ShowCentreCross(false);
    m_map->SetPrinting(true);
    m_map->Draw(painter, client, &client, false, false, true, true);
    m_map->SetPrinting(false);
    m_map->ShowCentreCross(true);
    painter.restore();
    painter.setFont(creditFont);
    painter.setPen(Qt::black);
    const bool surfer = m_map->TileProvider() == m_providers[5].get();
    painter.drawText(QRect(client.left(), client.bottom() + 1, qMax(client.width(), 2000), credit),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, MapCmd::PrintCreditLine(surfer));
    painter.restore();
}
