#pragma once

// COSMCtrl: the slippy-map control. Shows the tiles of one provider around a
// centre at a fractional zoom (0 to 18), with markers, a navigation pad, a
// zoom slider, a scale bar, a centre cross and an attribution link over them.
// Tiles come only from the cache folder on disk (decoded once into a memory
// cache); missing ones are fetched in the background (CTileDownloader) and
// repainted as they arrive, so the window never waits for the network.
// Changes of zoom and centre can be animated (QVariantAnimation).
//
// Almost every step is virtual so that the program's control (CQkMapCtrl)
// and tests can change single steps. The owner may register an
// IOSMCtrlHandler that sees mouse and key events first.
//
// UI thread only.

#include "map/mapmarkers.h"
#include "map/mapposition.h"
#include "map/tilecache.h"
#include "map/tileprovider.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFontMetrics;

class CDataNode;
class CISImageEx;
class CTileDownloader;
class QLabel;
class QSlider;
class QVariantAnimation;

// The owner's first look at the control's input; true: handled, the control
// does nothing more with it.
class IOSMCtrlHandler
{
public:
    virtual ~IOSMCtrlHandler() = default;
    virtual bool OnLButtonDown(Qt::KeyboardModifiers flags, int x, int y) { return false; }
    virtual bool OnMouseMove(Qt::KeyboardModifiers flags, int x, int y) { return false; }
    virtual bool OnLButtonUp(Qt::KeyboardModifiers flags, int x, int y) { return false; }
    virtual bool OnKeyDown(int key, int repeat, Qt::KeyboardModifiers flags) { return false; }
    virtual bool OnLButtonDblClk(Qt::KeyboardModifiers flags, int x, int y) { return false; }
};

class COSMCtrl : public QWidget
{
    Q_OBJECT
public:
    // Corners of the overlays.
    enum Corner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };
    static constexpr QRgb kMissingTileColour = 0xffe5dec1;
    static constexpr QRgb kTileBackgroundColour = 0xffcddfe3;

    explicit COSMCtrl(QWidget *parent = nullptr);
    ~COSMCtrl() override;

    // ---- view ----
    MapPosition Centre() const { return m_centre; }
    double Zoom() const { return m_zoom; }
    double TargetZoom() const { return m_targetZoom; }
    bool SetZoom(double zoom, bool animate);
    bool SetCenterAndZoom(MapPosition position, double zoom, bool animate);
    bool SetCenter(const MapPosition &position, bool animate) { return SetCenterAndZoom(position, m_zoom, animate); }
    // padding: pixels kept free at the edges (room for marker icons).
    bool ZoomToBounds(const MapPosition &first, const MapPosition &second, bool animate, int highestZoom = -1,
                      int padding = 0);
    bool IsAnimating() const;
    void SetAnimationEnabled(bool on) { m_animationEnabled = on; }
    bool AnimationEnabled() const { return m_animationEnabled; }
    // Duration of the last animation started, in milliseconds (0 none).
    int LastAnimationMs() const { return m_lastAnimationMs; }

    bool PositionToClient(const MapPosition &position, QPointF *out) const;
    bool ClientToPosition(const QPointF &point, MapPosition *out) const;

    // ---- tiles ----
    void SetTileProvider(const IOSMCtrlTileProvider *provider);   // not owned; null: the built-in one
    const IOSMCtrlTileProvider *TileProvider() const { return m_provider; }
    void SetCacheFolder(const QString &path, bool clear = false);
    QString CacheFolder() const { return m_cacheFolder; }
    void SetDownloadTiles(bool on);
    bool DownloadTiles() const { return m_downloadsOn; }
    void RefreshTiles();   // fetch the visible tiles again, keeping backups
    void ReloadTiles();    // F5: drop the memory cache and fetch what is missing
    void SetUserAgent(const QString &agent);
    CTileDownloader *Downloader() const { return m_downloader; }
    void SetTileBackground(bool on) { m_tileBackground = on; update(); }
    // While printing, tiles are stretched and markers come from the printing
    // strip ("map_markers24_prn.bmp" in the program folder: the marker
    // pictures side by side, one cell of the icon size per icon index, the
    // first pixel's colour left out), each cell resized to the device's
    // resolution. The strip is read when printing starts; without it the
    // printout shows no markers.
    void SetPrinting(bool on);
    bool Printing() const { return m_printing; }
    // The strip's path; empty (the default) means the program folder's file.
    static QString &PrintStripOverride();
    static QString PrintStripPath();
    // The file name extension of the current provider's tiles (".png", ".jpg").
    QString TileExtension() const;
    void RestartDownloads();

    // ---- display switches ----
    void ShowCentreCross(bool on);
    bool ShowAttribution(bool on);
    void SetAttributionKind(int kind);
    // The attribution box takes the "Copyright Text" font setting (again
    // after the fonts changed).
    void ApplyCopyrightFont();
    int AttributionKind() const { return m_attributionKind; }
    void SetDistanceUnits(int units) { m_distanceUnits = units; update(); }   // 0 locale, 1 metric, 2 imperial
    void SetPanning(bool on) { m_panning = on; }
    void SetKeyboardNavigation(bool on) { m_keyboardNav = on; }
    void SetWheelZoom(bool on) { m_wheelZoom = on; }
    void SetHandler(IOSMCtrlHandler *handler) { m_handler = handler; }   // not owned
    QSlider *ZoomSlider() const { return m_slider; }
    QLabel *AttributionLink() const { return m_attribution; }

    // ---- markers ----
    CMapMarkerList &Markers() { return m_markers; }
    const CMapMarkerList &Markers() const { return m_markers; }
    int AddMarker(double latitude, double longitude, int icon, void *userData);
    void DeleteAllMarkers();
    MapMarker *FindMarkerByData(const void *userData);
    void SelectMarker(int index);
    void SelectAllMarkers();
    int DeleteSelectedItems();
    void ShowAllMarkers();
    // Shows the markers with a usable fact date in the years (both included);
    // markers without any dated fact are shown when showUndated is set.
    void FilterMarkersByDate(int firstYear, int lastYear, bool showUndated);
    void ToggleMarkerDragging();
    bool GetMarkerRect(int index, QRect *out) const;
    int HitTest(const QPoint &point, int *markerIndex, QRect *markerRect = nullptr) const;
    void GetMarkerBounds(bool selectedOnly, MapPosition *northWest, MapPosition *southEast) const;
    int HotMarker() const { return m_hotMarker; }

    // ---- drawing ----
    virtual bool Draw(QPainter &painter, const QRect &client, const QRect *clip, bool pad, bool zoomBar,
                      bool scaleBar, bool markers);
    // Round distance of the scale bar, its unit and its length in pixels.
    void GetScaleBarMetrics(double *distance, bool *metric, int *length) const;
    static QString FormatScaleText(double distance, bool metric);
    // Where the scale bar and its text are drawn in the client rectangle with
    // that font: the bottom-left corner, or above the attribution box where
    // the two would meet; empty when there is no bar.
    QRect ScaleBarArea(const QRect &client, const QFontMetrics &fm) const;
    // The width the scale text is centred in: the bar's, or the part of it
    // inside the map.
    static int ScaleTextWidth(const QRect &client, int x, int length);
    // Link text (with anchors) and plain text of the attribution.
    QString GetAttributionText(QString *plain = nullptr) const;
    // Memory cache size (decoded tiles).
    int MemoryCacheCount() const { return m_memory.Count(); }
    // True after a tile could not be downloaded, until the next one arrives;
    // the host it was asked of (empty: the map style has no tile server).
    bool TilesFailing() const { return m_tilesFailing; }
    QString TileFailureHost() const { return m_tileFailureHost; }

signals:
    void viewChanged();
    // TilesFailing() or TileFailureHost() changed.
    void tileLoadingChanged();

protected:
    // ---- steps a subclass may change ----
    virtual bool ScrollTileUp();
    virtual bool ScrollTileDown();
    virtual bool ScrollTileLeft();
    virtual bool ScrollTileRight();
    virtual bool ScrollUp();
    virtual bool ScrollDown();
    virtual bool ScrollLeft();
    virtual bool ScrollRight();
    virtual void DeselectAll();
    virtual void OnMarkersChanging() {}
    virtual QPoint GetAnchorPoint(int corner, const QPoint &offset, const QRect &rect) const;
    virtual void DrawMissingTile(QPainter &painter, const QRectF &rect);
    virtual bool DrawTile(QPainter &painter, const QRectF &rect, int x, int y);
    virtual bool DrawNavigationPad(QPainter &painter, const QRect &client);
    virtual bool DrawScaleBar(QPainter &painter, const QRect &client);
    virtual bool DrawCentreCross(QPainter &painter, const QRect &client);
    virtual int DrawMarkers(QPainter &painter, const QRect &paintRect, const QRect &client);
    // One marker from the printing strip, in device pixels.
    virtual void PrintMarker(QPainter &painter, const MapMarker &marker, const QRect &client);
    virtual QImage GetTileImage(int x, int y, int level);
    // The facts a marker stands for (the date filter reads their dates).
    virtual QList<CDataNode *> MarkerFacts(const MapMarker &marker) const { return {}; }
    virtual bool UseMetricUnits() const;
    virtual void BeginDrag(const QPoint &point, int kind, int index);
    virtual void OnPressControlArea(int hit);
    virtual void OnPressMarker(Qt::KeyboardModifiers flags, const QPoint &point, int index);
    virtual void OnPressMap(const QPoint &point);
    virtual void OnMarkerClicked(Qt::KeyboardModifiers flags, const QPoint &point, int index) {}
    virtual void OnMarkerDropped(const QPoint &point, int index) {}
    virtual void OnDragMap(const QPoint &point);
    virtual void OnDragMarker(const QPoint &point);
    virtual void OnDoubleClickMap(const QPoint &point);
    virtual void OnDoubleClickMarker(int index) {}
    virtual bool StartAnimation(double zoomFrom, double zoomTo, MapPosition from, MapPosition to);
    virtual void ApplyAnimation(double t);

    void SetHotMarker(int index, const QRect &rect);
    // The marker's position when its drag began (restored when a drop is refused).
    MapPosition DragStartPosition() const { return m_dragMarkerStart; }
    int DragMarker() const { return m_dragMarker; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ApplyView(double zoom, const MapPosition &centre);
    void UpdateSlider();
    void PlaceOverlays();
    void OnTileFinished(int level, int x, int y, bool ok, QRectF rect);
    void StopDownloads();
    void OnSliderMoved(int action);
    void ScrollByPixels(int dx, int dy);

    MapPosition m_centre{0, 0};
    double m_zoom = 3.0;
    double m_targetZoom = 0;
    MapPosition m_targetCentre;
    const IOSMCtrlTileProvider *m_provider = nullptr;   // not owned
    COSMCtrlMapnikTileProvider m_builtInProvider;
    bool m_downloadsOn = true;
    QString m_cacheFolder;
    int m_attributionKind = 1;
    bool m_showPad = true, m_showZoomBar = true, m_showScaleBar = true, m_showAttribution = true;
    bool m_showCentreCross = true;
    bool m_tileBackground = false;
    bool m_printing = false;
    std::unique_ptr<CISImageEx> m_printStrip;   // while printing; null when unreadable
    bool m_panning = true, m_keyboardNav = true, m_wheelZoom = true, m_doubleClickZoom = true;
    bool m_drawFromParent = true, m_drawFromChildren = true;
    int m_margin = 2;
    int m_arrowStep = 20;
    int m_memoryCacheSize = 100;
    int m_distanceUnits = 0;
    bool m_animationEnabled = true;
    int m_lastAnimationMs = 0;
    CMapMarkerList m_markers;
    QRect m_hitRects[4];   // north, south, east, west arrows of the pad
    // Drag state.
    bool m_dragging = false;
    int m_dragKind = 0;    // 1 pan, 9 marker
    int m_dragMarker = -1;
    QPoint m_lastPoint, m_pressPoint, m_grabOffset;
    MapPosition m_dragMarkerStart;
    MapPosition m_dragCentre;
    int m_hotMarker = -1;
    QRect m_hotRect;
    IOSMCtrlHandler *m_handler = nullptr;
    QVariantAnimation *m_animation = nullptr;   // child
    double m_animZoomFrom = 0, m_animZoomTo = 0;
    MapPosition m_animFrom, m_animTo;
    CTileDownloader *m_downloader = nullptr;    // child
    bool m_stoppingDownloads = false;
    bool m_tilesFailing = false;
    QString m_tileFailureHost;
    CTileMemoryCache m_memory;
    QSlider *m_slider = nullptr;                // child
    QLabel *m_attribution = nullptr;            // child
};
